#include <gtest/gtest.h>

#include "platform/vcl/scrollbox.h"
#include "shell_fixture.h"

namespace tarvo {
namespace {

class ScrollingTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    form_->resize(900, 700);
    // A page larger than the drawing area, so that both bars have a range.
    Page().SetZoom(2.0f);
    form_->ScrollBox_Editor->UpdateScrollRange();
  }
};

TEST_F(ScrollingTest, AScrollMessageKeepsThePositionWithThePageAndErasesTheCrossHair) {
  vcl::TScrollBoxEx& box = *form_->ScrollBox_Editor;
  ASSERT_GT(box.HorzRange(), 100);
  ASSERT_GT(box.VertRange(), 100);
  struct Step {
    bool horz;
    std::uint16_t code;
    int thumb;
  } const steps[] = {{true, vcl::SB_THUMBPOSITION, 40},
                     {false, vcl::SB_THUMBPOSITION, 30},
                     {false, vcl::SB_LINEDOWN, 0},
                     {true, vcl::SB_THUMBTRACK, 60},
                     {true, vcl::SB_ENDSCROLL, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    Page().CrossHair.Enabled = true;
    Page().CrossHair.Shown = true;
    box.ScrollMessage(s.horz, s.code, s.thumb);
    // Thumb tracking moves the content after the notification: that position is taken next time.
    if (s.code != vcl::SB_THUMBTRACK) {
      EXPECT_EQ(Page().StoredScrollX, box.HorzPosition());
      EXPECT_EQ(Page().StoredScrollY, box.VertPosition());
    }
    EXPECT_FALSE(Page().CrossHair.Shown);
    EXPECT_TRUE(Page().CrossHair.Enabled);
  }
  EXPECT_EQ(box.HorzPosition(), 60);  // smooth scrolling followed the thumb
  EXPECT_EQ(Page().StoredScrollX, 60);
  // The page shown next time comes back where it was left.
  form_->CreatePage("Zwei");
  form_->Blatt_TabsChange(0);
  EXPECT_EQ(box.HorzPosition(), 60);
}

}  // namespace
}  // namespace tarvo
