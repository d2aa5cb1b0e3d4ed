/*
 * Checks autosaving from its pure helpers up to its dialog. Backup names and interval conversions
 * are compared with fixed values. Ticks run with lambdas in place of the real writer and reporter,
 * so no drawing is saved and the paths need not exist. The dialog test hands a real timer to the
 * dialog and plays the user from a modal handler.
 */
#include "drawing/app/autosave.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <stdexcept>

#include "drawing/model/globals.h"
#include "platform/vcl/stream.h"
#include "platform/vcl/timer.h"
#include "platform/win/modal.h"

namespace tarvo {
namespace {

TEST(AutoSave, BackupPaths) {
  // An empty result means no backup name: for a file that is itself a .bak in any case, an empty
  // name or a bare folder.
  const std::pair<const char*, const char*> table[] = {
      {"/d/Plan.tvx", "/d/Plan.bak"},  // case kept for the file system
      {"/d/plan.TVX", "/d/plan.bak"},
      {"/d/x.bak", ""},
      {"/d/X.BAK", ""},
      {"", ""},
      {"/d/noext", "/d/noext.bak"},
      {"/d.v2/noext", "/d.v2/noext.bak"},  // a dot in a folder is no extension
      {"/d/a.b.tvx", "/d/a.b.bak"},
      {"/d/", ""},
  };
  for (const auto& [in, out] : table) EXPECT_EQ(BackupFileName(in), out) << in;
}

TEST(AutoSave, IntervalConversions) {
  EXPECT_EQ(IntervalMinutes(300000), 5);
  EXPECT_EQ(IntervalMs(5), 300000u);
  EXPECT_EQ(IntervalMs(1), 60000u);
  EXPECT_EQ(IntervalMinutes(59999), 1);  // below the dialog's minimum
  // 4000000 ms is 66 whole minutes, cut to the upper limit of 60.
  EXPECT_EQ(IntervalMinutes(4000000), 60);
}

TEST(AutoSave, TickWritesTheBackupOnlyForANamedDrawingAndNotWhileSuspended) {
  TAutoSave a;
  std::vector<std::string> written;
  const auto write = [&](const std::string& f) { written.push_back(f); };
  EXPECT_EQ(a.Tick("", write, nullptr), TAutoSave::Result::Skipped);
  EXPECT_EQ(a.Tick("/d/old.BAK", write, nullptr), TAutoSave::Result::Skipped);
  {
    // The suspension lasts as long as this object, so the same autosaver writes again after the
    // block.
    TAutoSave::Suspension replacing(a);
    EXPECT_EQ(a.Tick("/d/plan.tvx", write, nullptr), TAutoSave::Result::Skipped);
  }
  EXPECT_EQ(a.Tick("/d/Plan.tvx", write, nullptr), TAutoSave::Result::Written);
  EXPECT_EQ(written, std::vector<std::string>{"/d/Plan.bak"});
  // A tick inside the write (a modal loop of the writer) does not write again.
  const auto nested = [&](const std::string&) {
    EXPECT_EQ(a.Tick("/d/plan.tvx", write, nullptr), TAutoSave::Result::Skipped);
  };
  EXPECT_EQ(a.Tick("/d/plan.tvx", nested, nullptr), TAutoSave::Result::Written);
  // The nested writer records nothing, so the single entry is still the one from the earlier tick.
  EXPECT_EQ(written.size(), 1u);
}

TEST(AutoSave, AFailingBackupIsReportedOnce) {
  TAutoSave a;
  int reports = 0;
  bool fail = true;
  const auto write = [&](const std::string&) {
    if (fail) throw vcl::EFCreateError("read-only folder");
  };
  const auto report = [&](const std::string& f, const std::string& why) {
    ++reports;
    EXPECT_EQ(f, "/ro/plan.bak");
    EXPECT_NE(why.find("read-only"), std::string::npos);
  };
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(a.Tick("/ro/plan.tvx", write, report), TAutoSave::Result::Failed);
  EXPECT_EQ(reports, 1);
  fail = false;
  // One success re-arms the report; without it the next failure would stay silent like the second
  // and third above.
  EXPECT_EQ(a.Tick("/ro/plan.tvx", write, report), TAutoSave::Result::Written);
  fail = true;
  a.Tick("/ro/plan.tvx", write, report);
  EXPECT_EQ(reports, 2);  // it failed again after it had worked
}

TEST(AutoSaveDialog, ShowsTheTimerAndSetsItOnOkOnly) {
  // Language is a global, so the last line sets it to 0 for the tests that follow.
  Language = 1;
  vcl::TTimer timer(300000, false);
  {
    // The handler's return value serves as the dialog's result, so Accepted here must carry 1
    // minute to the timer as 60000 ms.
    win::ScopedModalHandler h([](QDialog& d) {
      auto& dlg = static_cast<TAutoSaveDlg&>(d);
      EXPECT_EQ(dlg.windowTitle(), "AutoSave");
      EXPECT_EQ(dlg.SE_Zyklus->value(), 5);
      EXPECT_FALSE(dlg.RB_AutoSave->isChecked());
      EXPECT_FALSE(dlg.SE_Zyklus->isEnabled());
      EXPECT_FALSE(dlg.L_Zyklus->isEnabled());
      dlg.Label1Click();  // the explanation switches it on
      EXPECT_TRUE(dlg.RB_AutoSave->isChecked());
      EXPECT_TRUE(dlg.SE_Zyklus->isEnabled());
      dlg.SE_Zyklus->setValue(1);
      return int(QDialog::Accepted);
    });
    RunAutoSaveDialog(timer, nullptr);
  }
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 60000u);
  {
    win::ScopedModalHandler h([](QDialog& d) {
      auto& dlg = static_cast<TAutoSaveDlg&>(d);
      EXPECT_EQ(dlg.SE_Zyklus->value(), 1);
      // Switches autosaving off and asks for 9 minutes, then cancels: the timer must stay enabled
      // at 60000 ms.
      dlg.RB_AutoSave->click();
      dlg.SE_Zyklus->setValue(9);
      return int(QDialog::Rejected);
    });
    RunAutoSaveDialog(timer, nullptr);
  }
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 60000u);
  Language = 0;
}

}  // namespace
}  // namespace tarvo
