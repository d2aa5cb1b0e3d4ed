#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/editor/editor.h"
#include "drawing/model/component.h"
#include "drawing/model/group.h"
#include "tests/drawing/editor/editor_fixture.h"

namespace tarvo {
namespace {

using test::MakeRect;

// A component whose bounds are exactly the 20 x 20 square around (cx, cy): labels hidden.
std::unique_ptr<TBauteil> Comp(const std::string& prefix, float cx, float cy,
                               bool autoNumber = true, std::int32_t number = 0) {
  auto c = std::make_unique<TBauteil>();
  c->Graphics->Members.push_back(MakeRect(cx - 10, cy - 10, cx + 10, cy + 10));
  c->Prefix = prefix;
  c->ShowName = false;
  c->ShowValue = false;
  c->AutoNumber = autoNumber;
  c->SetNumber(number);
  return c;
}

std::vector<std::int32_t> Numbers(TEditor& ed) {
  std::vector<std::int32_t> out;
  for (TBauteil* c : ed.CollectComponents(ed.Elements)) out.push_back(c->Number);
  return out;
}

// Centre, group {top right, bottom left}, top left, bottom right on an A4 landscape page.
void FillCornersPage(TEditor& ed) {
  ed.Elements.push_back(Comp("R", 1485, 1050));
  auto g = std::make_unique<TGruppe>();
  g->Members.push_back(Comp("R", 2900, 50));
  g->Members.push_back(Comp("R", 50, 2050));
  ed.Elements.push_back(std::move(g));
  ed.Elements.push_back(Comp("R", 50, 50));
  ed.Elements.push_back(Comp("R", 2900, 2050));
}

TEST(AutoNumber, OrdersNumberInTheirGeometricOrder) {
  struct Row {
    std::uint8_t order;
    std::vector<std::int32_t> expected;  // centre, top right, bottom left, top left, bottom right
  };
  const std::vector<Row> rows = {
      {0, {1, 2, 3, 4, 5}},  // list order, the group expanded in place
      {1, {3, 4, 2, 1, 5}},  // columns: bottom left before top right
      {2, {3, 2, 4, 1, 5}},  // rows: top right before bottom left
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.order));
    TEditor ed;
    FillCornersPage(ed);
    ed.NumberOrder = r.order;
    TUsedPrefixList used;
    ed.AutoNumber(used);
    EXPECT_EQ(Numbers(ed), r.expected);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].Next, 6);
    EXPECT_EQ(ed.UndoList.size(), 1u);
  }
}

TEST(AutoNumber, BoundariesExclusionsAndSharedList) {
  TEditor ed;
  ed.NumberOrder = 1;
  ed.Elements.push_back(Comp("R", 150, 50));            // cell (1, 0)
  ed.Elements.push_back(Comp("R", 100, 50));            // on the edge of cells 0 and 1
  ed.Elements.push_back(Comp("R", -500, 50, true, 7));  // off the page
  ed.Elements.push_back(Comp("R", 300, 50, false, 1));  // numbered by hand
  ed.Elements.push_back(Comp("r", 400, 50));            // another prefix
  TUsedPrefixList used = {{"C", 4}};
  ed.AutoNumber(used);
  EXPECT_EQ(Numbers(ed), (std::vector<std::int32_t>{2, 1, 7, 1, 1}));
  ASSERT_EQ(used.size(), 3u);
  EXPECT_EQ(used[1].Prefix, "R");
  EXPECT_EQ(used[1].Next, 3);
  EXPECT_EQ(used[2].Prefix, "r");

  // The next page continues the shared list.
  TEditor page2;
  page2.Elements.push_back(Comp("C", 50, 50));
  page2.Elements.push_back(Comp("R", 60, 60));
  page2.AutoNumber(used);
  EXPECT_EQ(Numbers(page2), (std::vector<std::int32_t>{4, 3}));
  EXPECT_EQ(used[0].Next, 5);
  EXPECT_EQ(used[1].Next, 4);
}

TEST(AutoNumber, NumbersAreNamesAndOneUndoStep) {
  TEditor ed;
  ed.Elements.push_back(Comp("R", 50, 50, true, 9));
  TUsedPrefixList used;
  ed.AutoNumber(used);
  auto& c = static_cast<TBauteil&>(*ed.Elements[0]);
  EXPECT_EQ(c.NameLabel->Text, "R1");
  ed.Undo();
  EXPECT_EQ(static_cast<TBauteil&>(*ed.Elements[0]).Number, 9);
}

TEST(AutoNumber, ProgressAfterEveryCell) {
  for (std::uint8_t order : {1, 2}) {
    TEditor ed;
    ed.NumberOrder = order;
    ed.NumberGrid = 0;  // used as the smallest grid, 50: 60 x 43 cells
    std::vector<int> seen;
    TUsedPrefixList used;
    ed.AutoNumber(used, [&](int p) { seen.push_back(p); });
    ASSERT_EQ(seen.size(), 60u * 43u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);  // round(100 * 2579 / 2580)
  }
  TEditor ed;
  ed.NumberGrid = 1000;  // 4 x 3 cells
  ed.NumberOrder = 1;
  std::vector<int> seen;
  TUsedPrefixList used;
  ed.AutoNumber(used, [&](int p) { seen.push_back(p); });
  // round(100 * k / 12): 8.33, 16.67, 25, 33.3, 41.67, 50, 58.3, 66.67, 75, 83.3, 91.67
  EXPECT_EQ(seen, (std::vector<int>{0, 8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92}));
}

TEST(HighestNumber, TopLevelComponentsWithTheExactPrefix) {
  TEditor ed;
  EXPECT_EQ(ed.HighestNumber("R"), 0);
  ed.Elements.push_back(Comp("R", 50, 50, true, -1));
  EXPECT_EQ(ed.HighestNumber("R"), 0);
  auto g = std::make_unique<TGruppe>();
  g->Members.push_back(Comp("R", 50, 50, true, 12));
  ed.Elements.push_back(std::move(g));
  ed.Elements.push_back(Comp("r", 50, 50, true, 8));
  ed.Elements.push_back(Comp("R", 50, 50, false, 3));
  EXPECT_EQ(ed.HighestNumber("R"), 3);
  EXPECT_EQ(ed.HighestNumber("r"), 8);
  EXPECT_EQ(ed.HighestNumber("R1"), 0);
}

}  // namespace
}  // namespace tarvo
