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

// The formatting forms take typed arguments (a LONG shows its 32 bits, a native long its 64),
// cut at 1023 characters and leave the strings' flag as it was.
TEST(Seams, FormattingFormsCutAndKeepTheFlag) {
  SeamsRecorder fake;
  char b[2];
  StrAssign("ABC", 3, b, 2);  // flag set
  ModuleTracef("Err", "Set:    Mod: '%s'  Num: 0x%lx (%ld)  0x%lx", "M", LONG{-2}, LONG{-2},
               PrintLong{-2});
  std::string wide(2000, 'w');
  EXPECT_EQ(MsgAlertf(1, 11, 1, "Internal Error", "%s|%d", wide.c_str(), 1), 5);
  EXPECT_TRUE(StrStringError());
  ASSERT_EQ(fake.traces.size(), 1u);
  EXPECT_EQ(fake.traces[0].second, "Set:    Mod: 'M'  Num: 0xfffffffe (-2)  0xfffffffffffffffe");
  ASSERT_EQ(fake.alerts.size(), 1u);
  EXPECT_EQ(fake.alerts[0].text, std::string(1023, 'w'));
}
