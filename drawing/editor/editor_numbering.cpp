// Automatic numbering of the page's components over a grid of cells.
#include <algorithm>
#include <cmath>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"

namespace tarvo {

namespace {

void Collect(TElementList& list, std::vector<TBauteil*>& out) {
  for (auto& e : list) {
    if (e->Kind == ekBauteil) {
      out.push_back(static_cast<TBauteil*>(e.get()));
    } else if (e->Kind == ekGruppe) {
      Collect(static_cast<TGruppe&>(*e).Members, out);
    }
  }
}

int Percent(double done, double total) {
  return int(std::nearbyint(100.0 * done / total));
}

}  // namespace

std::vector<TBauteil*> TEditor::CollectComponents(TElementList& list) {
  std::vector<TBauteil*> out;
  Collect(list, out);
  return out;
}

void TEditor::AutoNumberCollect(const TFloatRect& cell, const std::vector<TBauteil*>& c,
                                TUsedPrefixList& used) {
  gdi::Canvas& canvas = Canvas();
  for (TBauteil* comp : c) {
    if (comp->Scratch || !comp->AutoNumber) continue;
    const TFloatRect b = comp->GetBounds(canvas);
    const float cx = (b.x2 - b.x1) / 2 + b.x1;
    const float cy = (b.y2 - b.y1) / 2 + b.y1;
    if (!(cell.x1 <= cx && cx <= cell.x2 && cell.y1 <= cy && cy <= cell.y2)) continue;
    std::int32_t n = 1;
    bool known = false;
    for (const auto& r : used) {
      if (r.Prefix == comp->Prefix) {
        n = r.Next;  // the last matching record holds
        known = true;
      }
    }
    comp->SetNumber(n);
    comp->Scratch = true;
    if (known) {
      for (auto& r : used)
        if (r.Prefix == comp->Prefix) r.Next = n + 1;
    } else {
      used.push_back({comp->Prefix, n + 1});
    }
  }
}

void TEditor::AutoNumber(TUsedPrefixList& used, const TProgressEvent& progress) {
  PushUndo();
  const std::vector<TBauteil*> c = CollectComponents(Elements);
  for (TBauteil* comp : c) comp->Scratch = false;
  // Name and value labels measure their text, so every order needs the screen mapping.
  SetupCanvas();
  const float w = float(UsedPageWidth()) * 10;
  const float h = float(UsedPageHeight()) * 10;
  // The renumbering dialog offers 5 to 50 mm; a smaller grid (none at all divides by zero, a tiny
  // one makes millions of cells) is used as its smallest.
  const std::int32_t g = std::max<std::int32_t>(NumberGrid, MinNumberGrid);
  if (NumberOrder != 1 && NumberOrder != 2) {
    AutoNumberCollect({0, 0, w, h}, c, used);
    return;
  }
  const std::int64_t nx = std::int64_t(std::nearbyint(double(w) / g));
  const std::int64_t ny = std::int64_t(std::nearbyint(double(h) / g));
  const double cells = double(nx + 1) * double(ny + 1);
  auto cell = [g](std::int64_t i, std::int64_t j) {
    return TFloatRect{float(i * g), float(j * g), float((i + 1) * g), float((j + 1) * g)};
  };
  if (NumberOrder == 1) {
    for (std::int64_t i = 0; i <= nx; ++i) {
      for (std::int64_t j = 0; j <= ny; ++j) {
        AutoNumberCollect(cell(i, j), c, used);
        if (progress) progress(Percent(double(i * (ny + 1) + j), cells));
      }
    }
  } else {
    for (std::int64_t j = 0; j <= ny; ++j) {
      for (std::int64_t i = 0; i <= nx; ++i) {
        AutoNumberCollect(cell(i, j), c, used);
        if (progress) progress(Percent(double(j * (nx + 1) + i), cells));
      }
    }
  }
}

}  // namespace tarvo
