#pragma once
#include <string>

#include "drawing/model/text.h"

namespace tarvo {

// The pin label of component graphics: a text with a pin name, an optional frame, and a second
// text held while the component editor shows the pin name in the text's place.
class TKontakt : public TText {
 public:
  TKontakt();

  bool Framed = false;  // a solid frame around the text; not stored
  std::string PinName;  // at most 255 bytes; stored
  std::string PinText;  // the label's own text while the component editor works; not stored

  void SaveToStream(vcl::TStream& s) override;
  void LoadFromStream(vcl::TStream& s) override;

 protected:
  // The label shows its own Text, not DisplayText.
  void DrawContent(gdi::Canvas& canvas, gdi::Point p) override;
};

}  // namespace tarvo
