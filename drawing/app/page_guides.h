#pragma once
// A page's guide lines as a page record stores them: their positions, in order, horizontal and
// vertical apart. Drawing pages and the library page are written and read through these.
#include <vector>

#include "drawing/editor/editor.h"

namespace tarvo {

// The positions of the lines, in their order on the page.
template <class Guides>
std::vector<float> GuidePositions(const Guides& guides) {
  std::vector<float> p;
  p.reserve(guides.size());
  for (const auto& g : guides) p.push_back(g.Position);
  return p;
}

// The page's guides become lines at the stored positions, each standing where it was put.
inline void SetGuides(TEditor& page, const std::vector<float>& h, const std::vector<float>& v) {
  page.HGuides.clear();
  page.VGuides.clear();
  for (float p : h) {
    THilfslinieH g;
    g.Position = g.PreviousPosition = p;
    page.HGuides.push_back(g);
  }
  for (float p : v) {
    THilfslinieV g;
    g.Position = g.PreviousPosition = p;
    page.VGuides.push_back(g);
  }
}

}  // namespace tarvo
