// The menu model: items found by identifier in a depth-first walk, their flags, insertion,
// separators, deletion and copying into another menu.
#include <gtest/gtest.h>

#include <string>

#include "system/ui/menu.h"

namespace {

// The tree as text: identifiers in order, children in brackets, "-" for separators, "!" for a
// disabled item and "*" for a checked one.
std::string Shape(TreeElement* node) {
  // The cast is unchecked: each node put into these menus has to be a MenMenuItem.
  auto* item = static_cast<MenMenuItem*>(node);
  std::string s = (item->Flags() & kMenSeparator) ? "-" : std::to_string(item->Id());
  if (!(item->Flags() & kMenEnabled)) s += "!";
  if (item->Flags() & kMenChecked) s += "*";
  if (item->ChildCount() > 0) {
    s += "(";
    // The position of the walk is kept in the node itself. The recursion moves only the cursors of
    // the children, so the loop at this level goes on where it was.
    item->ChildReset();
    bool first = true;
    while (TreeElement* c = item->ChildNext()) {
      if (!first) s += " ";
      first = false;
      s += Shape(c);
    }
    s += ")";
  }
  return s;
}

std::string Shape(MenMenu& m) {
  std::string s;
  // The roots have a cursor of their own in the menu, which must be reset or a second call would
  // start where the last one ended.
  m.RootReset();
  while (TreeElement* e = m.RootNext()) {
    if (!s.empty()) s += " ";
    s += Shape(e);
  }
  return s;
}

// File(Open Save) Edit(Cut Copy)
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    menu.AttachChildAtTail(nullptr, new MenMenuItem(1, "File", 0, true, false, false));
    menu.AttachChildAtTail(nullptr, new MenMenuItem(2, "Edit", 0, true, false, false));
    ASSERT_TRUE(menu.MenAttachChild(1, 11, 0, "Open"));
    // The arguments are parent, new identifier, value, then a format with its arguments. The value
    // 5 is read back in a later test.
    ASSERT_TRUE(menu.MenAttachChild(1, 12, 5, "Save %d", 3));
    ASSERT_TRUE(menu.MenAttachChild(2, 21, 0, "Cut"));
    ASSERT_TRUE(menu.MenAttachChild(2, 22, 0, "Copy"));
  }
  MenMenu menu{nullptr};
};

bool gEnabled = false;
// Ignores the command number and reports gEnabled, so a test can make the answer differ from the
// item's own flag.
bool CommandState(int, bool* enabled) {
  *enabled = gEnabled;
  return true;
}

}  // namespace

TEST_F(Menu, ItemsAreInsertedByReference) {
  EXPECT_EQ(Shape(menu), "1(11 12) 2(21 22)");
  // The reference comes first and the new identifier second. Under 1 the children go from 11 12 to
  // 11 13 12, and the separator after 11 then makes 11 - 13 12.
  EXPECT_TRUE(menu.MenAttachBefore(12, 13, 0, "Save As"));
  EXPECT_TRUE(menu.MenAttachAfter(2, 3, 0, "Help"));
  EXPECT_TRUE(menu.MenAttachSeparatorAfter(11));
  EXPECT_TRUE(menu.MenAttachSeparatorBefore(22));
  EXPECT_TRUE(menu.MenAttachSeparatorChild(3));
  EXPECT_EQ(Shape(menu), "1(11 - 13 12) 2(21 - 22) 3(-)");
  // A missing reference makes nothing.
  EXPECT_FALSE(menu.MenAttachAfter(99, 4, 0, "x"));
  EXPECT_FALSE(menu.MenAttachSeparatorChild(99));
  EXPECT_EQ(Shape(menu), "1(11 - 13 12) 2(21 - 22) 3(-)");
  // Separators and items made with 0 carry 20.
  EXPECT_TRUE(menu.MenAttachChild(3, 0, 0, ""));
  int id = 0;
  SHORT value = 0;
  // The pointer starts as a non-null value so that the null expected below proves that the call
  // wrote it.
  char* text = reinterpret_cast<char*>(1);
  bool enabled = false, checked = true, separator = true;
  ASSERT_NE(menu.MenItemFind(20), nullptr);
  menu.MenItemFind(20)->MenMenuItemGet(&id, &text, &value, &enabled, &checked, &separator);
  EXPECT_EQ(id, 20);
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(separator);  // the separator under 3 comes first in the walk
  // Null may be passed for values that are not wanted. The flags still hold the separator's
  // values, so the checks below see them overwritten.
  menu.MenItemFind(12)->MenMenuItemGet(nullptr, nullptr, &value, &enabled, &checked, &separator);
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(checked);
  EXPECT_FALSE(separator);
  EXPECT_TRUE(menu.MenItemFind(12)->Flags() & kMenItem);
}

TEST_F(Menu, FlagsActOnTheFirstItemOfTheWalk) {
  ASSERT_TRUE(menu.MenAttachChild(2, 11, 0, "Open again"));  // a second 11, after the first
  EXPECT_TRUE(menu.MenDisable(11));
  EXPECT_TRUE(menu.MenCheckSet(11));
  EXPECT_TRUE(menu.MenCheckToggle(21));
  // Only the 11 under 1 changes; the second 11 under 2 keeps its state because each search stops
  // at the first match.
  EXPECT_EQ(Shape(menu), "1(11!* 12) 2(21* 22 11)");
  EXPECT_TRUE(menu.MenIsChecked(11));
  EXPECT_TRUE(menu.MenCheckToggle(11));
  EXPECT_TRUE(menu.MenCheckClear(21));
  EXPECT_TRUE(menu.MenEnable(11));
  EXPECT_EQ(Shape(menu), "1(11 12) 2(21 22 11)");
  EXPECT_FALSE(menu.MenIsChecked(21));
  // An unknown identifier gives false from each call. For MenIsChecked this is the same answer as
  // for an unchecked item.
  for (bool r : {menu.MenEnable(99), menu.MenDisable(99), menu.MenCheckSet(99),
                 menu.MenCheckClear(99), menu.MenCheckToggle(99), menu.MenIsChecked(99)})
    EXPECT_FALSE(r);

  // Whether a command is enabled is the command routing's answer, not the item's flag.
  MenCommandStateSet(nullptr);
  // Item 12 has its enabled flag set, yet without a routing function the answer is false.
  EXPECT_FALSE(menu.MenIsEnabled(12));
  MenCommandStateSet(CommandState);
  gEnabled = true;
  menu.MenDisable(12);
  EXPECT_TRUE(menu.MenIsEnabled(12));
  // The item is not looked up first: 99 is in no menu and still gets the routing's answer.
  EXPECT_TRUE(menu.MenIsEnabled(99));
  gEnabled = false;
  menu.MenEnable(12);
  EXPECT_FALSE(menu.MenIsEnabled(12));
  // The routing function is set for all menus, so it is removed again before other tests run.
  MenCommandStateSet(nullptr);
}

TEST_F(Menu, DeletingItemsAndTheirSeparators) {
  menu.MenAttachSeparatorAfter(11);
  menu.MenAttachSeparatorBefore(2);
  menu.MenAttachSeparatorAfter(2);
  EXPECT_EQ(Shape(menu), "1(11 - 12) - 2(21 22) -");
  // The walk meets a parent after its children: before 2 comes 22, which is no separator.
  EXPECT_TRUE(menu.MenDeleteSeparatorBefore(2));
  EXPECT_EQ(Shape(menu), "1(11 - 12) - 2(21 22) -");
  EXPECT_TRUE(menu.MenDeleteSeparatorBefore(12));
  // The walk is now 11 12 1 - 21 22 2 -, so the last separator directly follows 2 and is its
  // sibling.
  EXPECT_TRUE(menu.MenDeleteSeparatorAfter(2));
  EXPECT_EQ(Shape(menu), "1(11 12) - 2(21 22)");
  // After 1 comes the separator, a sibling: deleted.
  EXPECT_TRUE(menu.MenDeleteSeparatorAfter(1));
  EXPECT_EQ(Shape(menu), "1(11 12) 2(21 22)");
  // After the last child comes its parent: nothing.
  menu.MenAttachSeparatorAfter(2);
  // In the walk 22 is followed by its parent 2, not by the separator at root level, so that
  // separator stays.
  EXPECT_TRUE(menu.MenDeleteSeparatorAfter(22));
  EXPECT_EQ(Shape(menu), "1(11 12) 2(21 22) -");
  // Separators carry the identifier 20, so this removes the first one met. Only one is left at
  // this point.
  menu.MenDelete(20);
  menu.MenAttachSeparatorChild(1);
  EXPECT_TRUE(menu.MenDeleteSeparatorBefore(1));  // its own last child: not a sibling
  EXPECT_EQ(Shape(menu), "1(11 12 -) 2(21 22)");
  // Seen from 12 the same separator is the next sibling, so this call can remove what the one
  // before 1 could not.
  EXPECT_TRUE(menu.MenDeleteSeparatorAfter(12));
  EXPECT_EQ(Shape(menu), "1(11 12) 2(21 22)");
  EXPECT_FALSE(menu.MenDeleteSeparatorBefore(99));
  EXPECT_FALSE(menu.MenDeleteSeparatorAfter(99));

  EXPECT_TRUE(menu.MenDeleteChildren(1));
  EXPECT_EQ(Shape(menu), "1 2(21 22)");
  EXPECT_TRUE(menu.MenDelete(2));
  EXPECT_EQ(Shape(menu), "1");
  // Deleting 2 took its children along, so 21 can no longer be found.
  EXPECT_FALSE(menu.MenDelete(21));
  EXPECT_FALSE(menu.MenDeleteChildren(21));
  // The walk starts afresh after a deletion.
  EXPECT_TRUE(menu.MenAttachAfter(1, 5, 0, ""));
  EXPECT_EQ(Shape(menu), "1 5");
}

TEST_F(Menu, CopiesGoIntoAnotherMenuWithTheirState) {
  menu.MenDisable(12);
  menu.MenCheckSet(21);
  menu.MenAttachSeparatorAfter(21);
  // The offset 100 is added to the copied identifiers: 1 becomes 101 and 12 becomes 112. Flags and
  // separators come along, and the roots keep their order whether they land before or after 200.
  struct Case {
    bool before;
    const char* shape;
  } cases[] = {
      {true, "100 101(111 112!) 102(121* - 122) 200"},
      {false, "100 200 101(111 112!) 102(121* - 122)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    MenMenu other(nullptr);
    other.AttachChildAtTail(nullptr, new MenMenuItem(100, "", 0, true, false, false));
    other.AttachChildAtTail(nullptr, new MenMenuItem(200, "", 0, true, false, false));
    const int at = 200;
    EXPECT_TRUE(c.before ? menu.MenCopyToMenuBefore(at, &other, 100)
                         : menu.MenCopyToMenuAfter(at, &other, 100));
    EXPECT_EQ(Shape(other), c.shape);
    // Without the reference nothing is copied.
    MenMenu empty(nullptr);
    // The target has no item 200, so the call fails before anything is attached.
    EXPECT_FALSE(menu.MenCopyToMenuBefore(at, &empty, 100));
    EXPECT_EQ(empty.RootCount(), 0);
  }
  // Copying a menu into itself is refused, even though 1 is a valid reference, and leaves the menu
  // as it was.
  EXPECT_FALSE(menu.MenCopyToMenuAfter(1, &menu, 100));
  EXPECT_EQ(Shape(menu), "1(11 12!) 2(21* - 22)");
}

TEST_F(Menu, WhatTheModelLeavesToTheNativeMenu) {
  EXPECT_EQ(menu.MenCreateRes(5), eMenMenuOk);
  int chosen = 7;
  EXPECT_FALSE(menu.MenPopUp(LPNT{}, &chosen));
  char buffer[8] = "abcdefg";
  // Item 11 was attached as "Open", but the model gives back an empty text. The result only tells
  // whether the item exists.
  EXPECT_TRUE(menu.MenItemTextGet(11, buffer, sizeof buffer));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[7], '\0');
  EXPECT_FALSE(menu.MenItemTextGet(99, buffer, sizeof buffer));
  EXPECT_TRUE(menu.MenItemTextSet(11, "%s", "Open..."));
  EXPECT_FALSE(menu.MenItemTextSet(99, "x"));
  int handle = 0;
  EXPECT_EQ(menu.MenWindowGet(), nullptr);
  // Any address will do as the handle, since the menu just hands it back. It is detached before
  // the local variable goes away.
  menu.MenWindowAttach(&handle);
  menu.MenWindowUpdate();
  EXPECT_EQ(menu.MenWindowGet(), &handle);
  menu.MenWindowDetach();
  EXPECT_EQ(menu.MenWindowGet(), nullptr);
  // Serial numbers rise with each menu made, so the temporary one created here has the larger
  // number.
  EXPECT_LT(menu.MenSerialGet(), MenMenu(nullptr).MenSerialGet());
  EXPECT_TRUE(MenModuleInit());
  MenModuleExit();
}
