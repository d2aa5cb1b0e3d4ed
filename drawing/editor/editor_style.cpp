// Copying the style just set on one element to the other selected elements of a kind that
// shares it.
#include "drawing/editor/editor.h"
#include "drawing/model/group.h"
#include "drawing/model/polyline.h"
#include "drawing/model/text.h"

namespace tarvo {
namespace {

bool IsLineKind(const TElement& e) {
  return e.Kind == ekLinie || e.Kind == ekPolyline;
}

bool IsTextKind(const TElement& e) {
  return e.Kind == ekText || e.Kind == ekKontakt;
}

void CopyAttributeWords(TElement& to, const TElement& from) {
  to.PenWidth = from.PenWidth;
  to.PenColor = from.PenColor;
  to.DashPattern = from.DashPattern;
  to.FillColor = from.FillColor;
  to.BrushStyle = from.BrushStyle;
}

}  // namespace

void TEditor::CopyStyleToSelected(TElementList& list, TElement& templ) {
  for (const auto& p : list) {
    TElement& e = *p;
    if (!e.Selected || &e == &templ) continue;
    if (IsLineKind(e)) {
      if (!IsLineKind(templ)) continue;
      InvalidateElement(e);
      CopyAttributeWords(e, templ);
      if (e.Kind == ekPolyline && templ.Kind == ekPolyline)
        static_cast<TPolyline&>(e).TwoColour = static_cast<const TPolyline&>(templ).TwoColour;
      InvalidateElement(e);
    } else if (IsTextKind(e)) {
      if (!IsTextKind(templ)) continue;
      InvalidateElement(e);
      auto& t = static_cast<TText&>(e);
      const auto& from = static_cast<const TText&>(templ);
      t.Font = from.Font;
      t.RightAligned = from.RightAligned;
      InvalidateElement(e);
    } else if (e.Kind == ekGruppe) {
      CopyStyleToSelected(static_cast<TGruppe&>(e).Members, templ);
    } else {
      // A pin label is a text too: its pen and fill words are no shape's style.
      if (IsTextKind(templ)) continue;
      InvalidateElement(e);
      CopyAttributeWords(e, templ);
      e.NoOutline = templ.NoOutline;
      e.NoFill = templ.NoFill;
      InvalidateElement(e);
    }
  }
}

}  // namespace tarvo
