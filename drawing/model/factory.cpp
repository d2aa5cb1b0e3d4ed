#include "drawing/model/factory.h"

#include <string>

#include "drawing/model/errors.h"
#include "drawing/model/group.h"
#include "drawing/model/line.h"
#include "drawing/model/polyline.h"

namespace tarvo {

std::unique_ptr<TElement> CreateElement(std::uint8_t kind) {
  switch (kind) {
    case ekLinie:
      return std::make_unique<TLinie>();
    case ekPolyline:
      return std::make_unique<TPolyline>();
    case ekPolygon:
      return std::make_unique<TPolygon>();
    case ekGruppe:
      return std::make_unique<TGruppe>();
    case ekKreis:
    case ekRechteck:
    case ekText:
    case ekBauteil:
    case ekLPunkt:
    case ekPixelBitmap:
    case ekTextRect:
    case ekKontakt:
      throw EFormatError("Element kind " + std::to_string(kind) + " cannot be read yet");
    default:
      return nullptr;
  }
}

}  // namespace tarvo
