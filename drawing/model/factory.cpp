/*
 * Turns a raw kind code into a newly built element of the matching class. The caller becomes the
 * sole owner and still has to fill the element, since nothing but the constructor has run when it
 * is returned.
 */
#include "drawing/model/factory.h"

#include "drawing/model/bitmap.h"
#include "drawing/model/component.h"
#include "drawing/model/ellipse.h"
#include "drawing/model/group.h"
#include "drawing/model/junction.h"
#include "drawing/model/line.h"
#include "drawing/model/pinlabel.h"
#include "drawing/model/polyline.h"
#include "drawing/model/rectangle.h"
#include "drawing/model/text.h"
#include "drawing/model/textblock.h"

namespace tarvo {

std::unique_ptr<TElement> CreateElement(std::uint8_t kind) {
  switch (kind) {
    case ekLinie:
      return std::make_unique<TLinie>();
    case ekKreis:
      return std::make_unique<TKreis>();
    case ekRechteck:
      return std::make_unique<TRechteck>();
    case ekText:
      return std::make_unique<TText>();
    case ekPolyline:
      return std::make_unique<TPolyline>();
    case ekPolygon:
      return std::make_unique<TPolygon>();
    case ekGruppe:
      return std::make_unique<TGruppe>();
    case ekBauteil:
      return std::make_unique<TBauteil>();
    case ekLPunkt:
      return std::make_unique<TLPunkt>();
    case ekPixelBitmap:
      return std::make_unique<TPixelBitmap>();
    case ekTextRect:
      return std::make_unique<TTextRect>();
    case ekKontakt:
      return std::make_unique<TKontakt>();
    // The parameter is a plain byte rather than an enumeration, so a code without a case above is
    // possible and ends here. Callers must test the result before they use it.
    default:
      return nullptr;
  }
}

}  // namespace tarvo
