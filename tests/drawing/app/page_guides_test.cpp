#include "drawing/app/page_guides.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

// Guides come back from their stored positions in their order, each standing where it was put
// (no drag outline elsewhere), and replace the lines the page had.
TEST(PageGuides, StoredPositionsBecomeThePagesLinesAndBack) {
  TEditor page;
  page.HGuides.emplace_back();
  page.VGuides.emplace_back();
  page.VGuides.emplace_back();
  SetGuides(page, {120.0f}, {80.0f, 95.5f, 10.0f});
  ASSERT_EQ(page.HGuides.size(), 1u);
  ASSERT_EQ(page.VGuides.size(), 3u);
  for (const TGuideLine* g : {static_cast<const TGuideLine*>(&page.HGuides[0]),
                              static_cast<const TGuideLine*>(&page.VGuides[1])})
    EXPECT_EQ(g->PreviousPosition, g->Position);
  EXPECT_EQ(GuidePositions(page.HGuides), (std::vector<float>{120.0f}));
  EXPECT_EQ(GuidePositions(page.VGuides), (std::vector<float>{80.0f, 95.5f, 10.0f}));

  SetGuides(page, {}, {});
  EXPECT_TRUE(page.HGuides.empty());
  EXPECT_TRUE(page.VGuides.empty());
}

}  // namespace
}  // namespace tarvo
