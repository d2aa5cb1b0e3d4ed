#include "system/core/seams.h"

#include <gtest/gtest.h>

#include <memory>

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
