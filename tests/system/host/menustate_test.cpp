// The menu model's command state comes from the main frame's command routing.
#include <gtest/gtest.h>

#include "system/host/mainframe.h"
#include "system/host/menustate.h"
#include "system/host/services.h"
#include "system/ui/menu.h"

TEST(MenuState, ComesFromTheRoutingNotFromTheItem) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(5));
  struct Case {
    int id;
    bool enabled;
  } cases[] = {{57665, true}, {57606, false}};  // exit is handled, page setup is not
  for (const Case& c : cases) {
    bool enabled = !c.enabled;
    ASSERT_TRUE(HostMenuCommandStateOf(&frame, c.id, &enabled));
    EXPECT_EQ(enabled, c.enabled) << c.id;
  }
  const int keep[] = {57606, 0};
  TskDisableMenus(keep);  // the update request disables every other command
  bool enabled = true;
  ASSERT_TRUE(HostMenuCommandStateOf(&frame, 57665, &enabled));
  EXPECT_FALSE(enabled);
  TskEnableMenus();
  EXPECT_FALSE(HostMenuCommandStateOf(nullptr, 57665, &enabled));

  // Without the application's main frame: false.
  MenCommandStateSet(HostMenuCommandState);
  MenMenu menu(nullptr);
  EXPECT_EQ(WinMainFrameGet(), nullptr);
  EXPECT_FALSE(menu.MenIsEnabled(57665));
  MenCommandStateSet(nullptr);
}
