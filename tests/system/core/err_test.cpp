/*
 * Exercises the error module from recording to display. ErrSet and ErrOverride store one pending
 * error, ErrReport offers it to the module's handler and then shows an alert if the handler
 * declines, and ErrImmediate does the same for a passed error while leaving the pending one for
 * later. Alerts, handler calls and trace lines land in a recorder, which the tests read back. The
 * pending error outlives a single test, so the fixture flushes it before a test body runs.
 */
#include "system/core/err.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "system/core/seams.h"

namespace {

// A recorder whose alert can run a test's code while it is "shown".
class Fake : public SeamsRecorder {
 public:
  // Runs after the alert is recorded and before its answer is returned; an empty function is
  // skipped.
  std::function<void()> whileShown;
  int MsgAlert(int icon, int buttons, SHORT def, const char* title, const char* text) override {
    // Recording comes first, so an alert still counts when whileShown throws;
    // AThrowingAlertDoesNotLeaveTheReportStuck relies on that for its three alerts.
    const int answer = SeamsRecorder::MsgAlert(icon, buttons, def, title, text);
    if (whileShown) whileShown();
    return answer;
  }
};

class ErrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrReport();  // nothing may be left over from another test
    // The flush above may itself have shown an alert in this recorder, so the lists are emptied
    // after it.
    fake.alerts.clear();
    fake.traces.clear();
    fake.names[moduleA] = "Alpha";
    fake.names[moduleB] = "Beta";
  }

  Fake fake;
  // These integers only lend their addresses. The module pointers made from them serve as distinct
  // keys and must not be dereferenced as modules.
  int a = 0, b = 0;
  TskKovaModule* moduleA = reinterpret_cast<TskKovaModule*>(&a);
  TskKovaModule* moduleB = reinterpret_cast<TskKovaModule*>(&b);
};

TEST_F(ErrTest, TheFirstErrorSinceTheLastReportWins) {
  // ErrSet returns whether an error was already pending, so the second call returns true and its
  // error is dropped.
  EXPECT_FALSE(ErrSet(moduleA, 7, 0x1230, nullptr));
  EXPECT_TRUE(ErrSet(moduleB, 8, 0x4560, nullptr));
  EXPECT_TRUE(ErrReport());
  ASSERT_EQ(fake.alerts.size(), 1u);
  const SeamsRecorder::Alert& shown = fake.alerts[0];
  EXPECT_EQ(shown.icon, 1);
  EXPECT_EQ(shown.buttons, 11);
  EXPECT_EQ(shown.defaultButton, 1);
  EXPECT_EQ(shown.title, "Internal Error");
  EXPECT_EQ(shown.text,
            "Unknown error occurred. Kova Module 'Alpha'  Location 0x1230 (4656)  "
            "Reference 0x0 (0)");
  // Reported once; the values stay readable, the flag is down.
  EXPECT_FALSE(ErrReport());
  EXPECT_EQ(fake.alerts.size(), 1u);
  LONG number = 0;
  // The return value is the pending flag, and a null pointer skips that output.
  EXPECT_FALSE(ErrGet(nullptr, &number, nullptr, nullptr));
  EXPECT_EQ(number, 7);
}

TEST_F(ErrTest, AnOverrideReplacesThePendingError) {
  EXPECT_FALSE(ErrOverride(moduleB, 1, 2, nullptr));  // nothing was pending
  // The override above is itself pending now, so this error is dropped, and the next override
  // replaces number 1 rather than 7.
  ErrSet(moduleA, 7, 0x10, nullptr);
  EXPECT_TRUE(ErrOverride(moduleB, 9, 0x20, nullptr));
  TskKovaModule* module = nullptr;
  LONG number = 0, location = 0;
  // Starts non-null, so the null read below proves that ErrGet wrote it.
  void* reference = &a;
  EXPECT_TRUE(ErrGet(&module, &number, &location, &reference));
  EXPECT_EQ(module, moduleB);
  EXPECT_EQ(number, 9);
  EXPECT_EQ(location, 0x20);
  EXPECT_EQ(reference, nullptr);
  ErrReport();
  ASSERT_EQ(fake.alerts.size(), 1u);
  EXPECT_NE(fake.alerts[0].text.find("'Beta'  Location 0x20 (32)"), std::string::npos);
}

TEST_F(ErrTest, TheAlertTextsByNumber) {
  int object = 0;
  void* ref = &object;
  const std::string refText = [&] {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Reference 0x%lx (%ld)", reinterpret_cast<unsigned long>(ref),
                  reinterpret_cast<long>(ref));
    return std::string(buf);
  }();
  EXPECT_FALSE(ErrIfNull(moduleA, &object, 5, nullptr));
  EXPECT_FALSE(ErrReport());
  EXPECT_TRUE(ErrIfNull(moduleA, nullptr, -1, ref));
  ErrReport();
  ErrSet(nullptr, -1, 0, nullptr);
  ErrReport();
  ErrSet(nullptr, 0x7FFFFFFF, 0x00ABCDEF, ref);
  ErrReport();
  ASSERT_EQ(fake.alerts.size(), 3u);
  EXPECT_EQ(fake.alerts[0].icon, 2);
  EXPECT_EQ(fake.alerts[0].title, "Out of Memory");
  // A negative location shows its 32 bits in hexadecimal; the reference is shown whole.
  EXPECT_EQ(fake.alerts[0].text,
            "Unable to complete operation as system memory has been exhausted. Kova Module "
            "'Alpha'  Location 0xffffffff (-1)  " +
                refText);
  EXPECT_EQ(fake.alerts[1].icon, 1);
  EXPECT_EQ(fake.alerts[1].title, "Low Memory");
  EXPECT_EQ(fake.alerts[1].text, "Available memory is getting low.");
  // A null module has an empty name and no handler; the number itself is not shown.
  EXPECT_EQ(fake.alerts[2].text,
            "Unknown error occurred. Kova Module ''  Location 0xabcdef (11259375)  " + refText);
  // Only the first report had a module to ask; it declined, having no entry in handlerResults, and
  // the alert followed.
  EXPECT_EQ(fake.handlerCalls, std::vector{moduleA});
}

TEST_F(ErrTest, AModuleThatHandlesItsErrorGetsNoAlert) {
  LONG seen = 0;
  // Recorded before reader exists: the pending error is not kept in the recorder, and reader
  // receives the report as the recorder built last.
  ErrSet(moduleA, 42, 1, nullptr);
  // The handler reads the error through ErrGet.
  struct Reader : Fake {
    LONG* seen;
    bool TskErrHandler(TskKovaModule* m) override {
      ErrGet(nullptr, seen, nullptr, nullptr);
      return Fake::TskErrHandler(m);
    }
  } reader;
  reader.seen = &seen;
  reader.handlerResults[moduleA] = true;
  EXPECT_TRUE(ErrReport());
  EXPECT_EQ(seen, 42);
  EXPECT_TRUE(reader.alerts.empty());
  EXPECT_FALSE(ErrGet(nullptr, nullptr, nullptr, nullptr));
  // A module that declines gets the standard alert.
  ErrSet(moduleB, 1, 1, nullptr);
  ErrReport();
  EXPECT_EQ(reader.handlerCalls, (std::vector{moduleA, moduleB}));
  EXPECT_EQ(reader.alerts.size(), 1u);
}

// The module's own handler gets the immediate error first; when it shows it, no alert follows.
TEST_F(ErrTest, AnImmediateErrorGoesToTheModulesHandler) {
  fake.handlerResults[moduleA] = true;
  EXPECT_TRUE(ErrImmediate(moduleA, 5, 6, nullptr));
  EXPECT_EQ(fake.handlerCalls, std::vector{moduleA});
  EXPECT_TRUE(fake.alerts.empty());
  EXPECT_TRUE(ErrImmediate(moduleB, 5, 6, nullptr));  // declines: the standard alert
  EXPECT_EQ(fake.handlerCalls, (std::vector{moduleA, moduleB}));
  EXPECT_EQ(fake.alerts.size(), 1u);
}

TEST_F(ErrTest, AnImmediateErrorLeavesThePendingOneForLater) {
  ErrSet(moduleA, 7, 1, nullptr);
  LONG duringReport = 0;
  // While the immediate error is shown, ErrGet must give 99; afterwards it must give the pending 7
  // again.
  fake.whileShown = [&] { ErrGet(nullptr, &duringReport, nullptr, nullptr); };
  EXPECT_TRUE(ErrImmediate(moduleB, 99, 2, nullptr));
  EXPECT_EQ(duringReport, 99);
  ASSERT_EQ(fake.alerts.size(), 1u);
  EXPECT_NE(fake.alerts[0].text.find("'Beta'"), std::string::npos);
  LONG number = 0;
  EXPECT_TRUE(ErrGet(nullptr, &number, nullptr, nullptr));
  EXPECT_EQ(number, 7);
  fake.whileShown = nullptr;
  EXPECT_TRUE(ErrReport());
  ASSERT_EQ(fake.alerts.size(), 2u);
  EXPECT_NE(fake.alerts[1].text.find("'Alpha'"), std::string::npos);
}

// An inner ErrReport that showed an alert would run whileShown again and recurse without end. The
// error on display still counts as pending, which is why the inner ErrSet returns true and is
// dropped.
TEST_F(ErrTest, AReportInsideAReportReturnsAtOnce) {
  bool nested = false;
  fake.whileShown = [&] {
    // Idle processing inside the alert's modal loop; what is recorded meanwhile is dropped.
    nested = ErrReport();
    EXPECT_TRUE(ErrSet(moduleB, 2, 2, nullptr));
  };
  ErrSet(moduleA, 1, 1, nullptr);
  EXPECT_TRUE(ErrReport());
  EXPECT_TRUE(nested);
  EXPECT_EQ(fake.alerts.size(), 1u);
  EXPECT_FALSE(ErrReport());
}

TEST_F(ErrTest, AThrowingAlertDoesNotLeaveTheReportStuck) {
  fake.whileShown = [] { throw std::runtime_error("alert failed"); };
  ErrSet(moduleA, 1, 1, nullptr);
  EXPECT_THROW(ErrReport(), std::runtime_error);
  EXPECT_THROW(ErrImmediate(moduleA, 2, 2, nullptr), std::runtime_error);
  fake.whileShown = nullptr;
  // The exception has not kept the error pending, so it is not shown a second time.
  EXPECT_FALSE(ErrGet(nullptr, nullptr, nullptr, nullptr));
  ErrSet(moduleB, 3, 3, nullptr);
  EXPECT_TRUE(ErrReport());
  EXPECT_EQ(fake.alerts.size(), 3u);
}

// The mark (*) means that an error was already pending at the call: a dropped ErrSet is still
// traced, as is a replacing ErrOverride. Numbers print as 32 bits, so -2 appears as 0xfffffffe.
TEST_F(ErrTest, EachCallLeavesATraceLine) {
  int object = 0;
  ErrSet(moduleA, -2, 0x40, nullptr);
  ErrSet(nullptr, 5, 6, nullptr);
  ErrOverride(moduleB, 7, 8, nullptr);
  ErrReport();
  ErrOverride(moduleB, 9, 10, nullptr);
  ErrReport();
  ErrImmediate(moduleA, 0x12345678, 0, &object);
  char ref[64];
  std::snprintf(ref, sizeof ref, "Ref: 0x%lx (%ld)", reinterpret_cast<unsigned long>(&object),
                reinterpret_cast<long>(&object));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Err", "Set:    Mod: 'Alpha'  Num: 0xfffffffe (-2)  Loc: 0x40 (64)  Ref: 0x0 (0)"},
      {"Err", "Set(*):    Mod: ''  Num: 0x5 (5)  Loc: 0x6 (6)  Ref: 0x0 (0)"},
      {"Err", "Ovr(*):    Mod: 'Beta'  Num: 0x7 (7)  Loc: 0x8 (8)  Ref: 0x0 (0)"},
      {"Err", "Error Report:    Mod: 'Beta'  Num: 0x7 (7)  Loc: 0x8 (8)  Ref: 0x0 (0)"},
      {"Err", "Ovr:    Mod: 'Beta'  Num: 0x9 (9)  Loc: 0xa (10)  Ref: 0x0 (0)"},
      {"Err", "Error Report:    Mod: 'Beta'  Num: 0x9 (9)  Loc: 0xa (10)  Ref: 0x0 (0)"},
      {"Err",
       std::string("Imm:    Mod: 'Alpha'  Num: 0x12345678 (305419896)  Loc: 0x0 (0)  ") + ref},
  };
  EXPECT_EQ(fake.traces, expected);
}

}  // namespace
