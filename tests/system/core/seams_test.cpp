#include "system/core/seams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "system/core/str.h"

// The recorder replaces the services while it lives and restores them after; nested recorders
// unwind in order.
TEST(Seams, RecorderInstallsAndRestores) {
  Seams* defaults = &SeamsGet();
  EXPECT_EQ(SeamsGet().TskResStr(nullptr, 1), nullptr);
  EXPECT_STREQ(SeamsGet().TskKovaName(nullptr), "");
  EXPECT_FALSE(SeamsGet().TskErrHandler(nullptr));
  {
    SeamsRecorder outer;
    EXPECT_EQ(&SeamsGet(), &outer);
    {
      SeamsRecorder inner;
      EXPECT_EQ(&SeamsGet(), &inner);
    }
    EXPECT_EQ(&SeamsGet(), &outer);
  }
  EXPECT_EQ(&SeamsGet(), defaults);
}

TEST(Seams, RecorderAnswersAndRecords) {
  SeamsRecorder fake;
  auto* module = reinterpret_cast<TskKovaModule*>(&fake);  // any distinct address
  fake.resources[{module, 7}] = "Seven";
  fake.resources[{nullptr, 8}] = "";  // an empty string counts as missing
  fake.names[module] = "Mod";
  fake.handlerResults[module] = true;

  std::unique_ptr<char[]> s(SeamsGet().TskResStr(module, 7));
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s.get(), "Seven");
  EXPECT_EQ(SeamsGet().TskResStr(module, 8), nullptr);
  EXPECT_EQ(SeamsGet().TskResStr(nullptr, 8), nullptr);
  EXPECT_STREQ(SeamsGet().TskKovaName(module), "Mod");
  EXPECT_TRUE(SeamsGet().TskErrHandler(module));
  EXPECT_FALSE(SeamsGet().TskErrHandler(nullptr));
  EXPECT_EQ(SeamsGet().MsgAlert(1, 11, 1, "Title", "Text %s"), 5);
  SeamsGet().ModuleTrace("Err", "line");
  SeamsGet().TskIdleDisable();
  EXPECT_FALSE(fake.idleEnabled);
  SeamsGet().TskIdleEnable();

  ASSERT_EQ(fake.alerts.size(), 1u);
  EXPECT_EQ(fake.alerts[0].text, "Text %s");
  EXPECT_EQ(fake.alerts[0].buttons, 11);
  ASSERT_EQ(fake.traces.size(), 1u);
  EXPECT_EQ(fake.traces[0].first, "Err");
  EXPECT_EQ(fake.handlerCalls.size(), 2u);
  EXPECT_TRUE(fake.idleEnabled);
  EXPECT_EQ(fake.idleDisables, 1);
  EXPECT_EQ(fake.idleEnables, 1);
}

// The formatting forms cut at 1023 characters and leave the strings' flag as it was.
TEST(Seams, FormattingFormsCutAndKeepTheFlag) {
  SeamsRecorder fake;
  char b[2];
  StrAssign("ABC", 3, b, 2);  // flag set
  ModuleTracef("Err", "Set:    Mod: '%s'  Num: 0x%lx (%ld)", "M", PrintLong{-2}, PrintLong{-2});
  std::string wide(2000, 'w');
  EXPECT_EQ(MsgAlertf(1, 11, 1, "Internal Error", "%s|%d", wide.c_str(), 1), 5);
  EXPECT_TRUE(StrStringError());
  ASSERT_EQ(fake.traces.size(), 1u);
  EXPECT_EQ(fake.traces[0].second, "Set:    Mod: 'M'  Num: 0xfffffffffffffffe (-2)");
  ASSERT_EQ(fake.alerts.size(), 1u);
  EXPECT_EQ(fake.alerts[0].text, std::string(1023, 'w'));
}
