/*
 * Checks the trace ring, its dumps to the error log, the notes and the faults raised with ERR, by
 * reading back the file they leave in the working folder. The trace state is global and reached
 * through free functions, so the fixture resets the ring, the switches and the deferred fault
 * around each test, and gives each one its own folder and a SeamsRecorder for strings and alerts.
 * A typical test stores values, provokes a dump and passes the log text to DumpEntries, which
 * expects one well-formed dump and returns its values.
 */
#include "system/core/trace.h"

#include "system/core/seams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The error log goes to the working folder: each test gets a fresh temporary one.
class WorkFolder {
 public:
  WorkFolder() {
    old_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "trace_test.XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so it needs the string's own
    // writable buffer, and tmpl is the real path only after the call.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
    std::filesystem::current_path(path_);
  }
  ~WorkFolder() {
    // Go back first, so that the process is not left standing in a folder that no longer exists.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  // A file that cannot be opened reads as an empty string, so a test that must tell a missing log
  // from an empty one asks Exists instead.
  std::string Read(const char* name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* name) const { return std::filesystem::exists(path_ / name); }

 private:
  std::filesystem::path old_, path_;
};

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TraceInit();
    TraceLoggingSet(true);
    // No test here traces 0xFFFFFFFF, so TraceCode causes no dump of its own until a test sets
    // another log code.
    TraceLogCodeSet(0xFFFFFFFF);
    TraceDeferredClear();
  }
  void TearDown() override {
    TraceLoggingSet(false);
    TraceLogCodeSet(0);
    TraceDeferredClear();
  }
  std::string Log() { return folder.Read(kTraceLogFile); }
  bool LogExists() { return folder.Exists(kTraceLogFile); }

  // Members are built before SetUp and destroyed after TearDown, so the temporary folder is
  // already current when TraceInit runs and stays so until logging is off again.
  WorkFolder folder;
  SeamsRecorder fake;
};

// The 256 entries of the one dump in the log, in the order written.
std::vector<unsigned> DumpEntries(const std::string& log, std::string* header = nullptr) {
  std::istringstream in(log);
  std::string line;
  std::getline(in, line);
  if (header) *header = line;
  std::vector<unsigned> out;
  // 32 lines of 8 values make up the 256. Mismatches are reported with EXPECT because gtest's
  // ASSERT macros cannot be used in a function that returns a value.
  for (int i = 0; i < 32 && std::getline(in, line); ++i) {
    EXPECT_TRUE(std::regex_match(line, std::regex("([0-9a-f]{8} ){7}[0-9a-f]{8}"))) << line;
    std::istringstream fields(line);
    std::string f;
    while (fields >> f) out.push_back(static_cast<unsigned>(std::stoul(f, nullptr, 16)));
  }
  std::getline(in, line);
  EXPECT_EQ(line, "$ENDDUMP");
  EXPECT_FALSE(std::getline(in, line)) << "more than one dump: " << line;
  return out;
}

TEST_F(TraceTest, DumpAfterTheRingWrappedStartsWithTheOldestValue) {
  for (unsigned v = 1; v <= 300; ++v) TraceData(v);
  EXPECT_EQ(LastTrace(), 300u);
  TraceDump("After wrap");
  std::string header;
  const std::vector<unsigned> e = DumpEntries(Log(), &header);
  // The number in brackets is the count of values stored since the start, in hex: 300 is 0x12c.
  // The ring keeps the last 256 of them, so the oldest left is 300 - 256 + 1 = 45.
  EXPECT_EQ(header, "$STARTDUMP(12c) After wrap");
  ASSERT_EQ(e.size(), 256u);
  EXPECT_EQ(e.front(), 45u);  // stored 256 values ago
  EXPECT_EQ(e.back(), 300u);
  for (size_t i = 1; i < e.size(); ++i) EXPECT_EQ(e[i], e[i - 1] + 1);
}

TEST_F(TraceTest, DumpOfAFreshRingShowsZerosFirst) {
  // Three stored values leave 253 places unused. They are dumped too, as zeros at entries 0 to
  // 252, so the newest value is at the end however full the ring is.
  TraceData(0xA);
  TraceData(0xDEADBEEF);
  TraceCode(0x12345);
  TraceDump("");  // an empty title is left out
  std::string header;
  const std::vector<unsigned> e = DumpEntries(Log(), &header);
  EXPECT_EQ(header, "$STARTDUMP(3)");
  ASSERT_EQ(e.size(), 256u);
  for (int i = 0; i < 253; ++i) ASSERT_EQ(e[i], 0u) << i;
  EXPECT_EQ(e[253], 0xAu);
  EXPECT_EQ(e[254], 0xDEADBEEFu);
  EXPECT_EQ(e[255], 0x12345u);
  EXPECT_NE(Log().find("0000000a deadbeef 00012345\n"), std::string::npos);
}

TEST_F(TraceTest, TheLogCodeDumpsAtEachOccurrence) {
  TraceLogCodeSet(0x1230);
  // Neither a neighbouring code nor the watched number stored as data writes a file, but both take
  // a place in the ring. That is why the first dump below is headed 3 and the second 4.
  TraceCode(0x1231);
  TraceData(0x1230);  // only codes trigger
  EXPECT_FALSE(LogExists());
  TraceCode(0x1230);
  TraceCode(0x1230);
  const std::string log = Log();
  size_t dumps = 0;
  for (size_t p = log.find("$STARTDUMP("); p != std::string::npos;
       p = log.find("$STARTDUMP(", p + 1))
    ++dumps;
  EXPECT_EQ(dumps, 2u);
  EXPECT_EQ(log.find("$STARTDUMP(3)\n"), 0u);  // no title
  EXPECT_NE(log.find("$STARTDUMP(4)\n"), std::string::npos);
}

TEST_F(TraceTest, NotesAppendLines) {
  TraceNote("first");
  TraceNote("second ", "part");
  // Null parts add no text, but the line end is still written, hence the empty third line.
  TraceNote(nullptr, nullptr);
  EXPECT_EQ(Log(), "first\nsecond part\n\n");
}

// A day before the 10th: March 5, 2026, 07:08:09 local time.
std::time_t FifthOfMarch() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  // -1 lets mktime work out daylight saving itself. The note is written in local time as well, so
  // the expected text holds in any time zone.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST_F(TraceTest, DatedNotesPadWithZeros) {
  TraceClockSet(FifthOfMarch);
  TraceNoteDate("Hello!");
  TraceClockSet(nullptr);
  EXPECT_EQ(Log(), "Mar 05, 2026 - 07:08:09 - Hello!\n");
}

TEST_F(TraceTest, DatedNotesUseEnglishMonthsWhateverTheLocale) {
  // The user's locale must not leak into the log.
  const char* old = std::setlocale(LC_TIME, nullptr);
  // A later setlocale call may overwrite the string behind the returned pointer, so the name is
  // copied before the locale changes.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_TIME, "de_DE.UTF-8") && !std::setlocale(LC_TIME, "de_DE"))
    GTEST_SKIP() << "no German locale installed (de_DE.UTF-8): nothing to set against";
  TraceClockSet(FifthOfMarch);  // "Mär" in German
  TraceNoteDate("Hello!");
  TraceClockSet(nullptr);
  std::setlocale(LC_TIME, saved.c_str());
  EXPECT_EQ(Log(), "Mar 05, 2026 - 07:08:09 - Hello!\n");
}

TEST_F(TraceTest, InitClearsTheRingAndTheLastValue) {
  TraceData(0x1234);
  TraceCode(0x5678);
  ASSERT_NE(LastTrace(), 0u);
  TraceInit();
  EXPECT_EQ(LastTrace(), 0u);
  TraceDump("after init");
  const std::vector<unsigned> e = DumpEntries(Log());
  ASSERT_EQ(e.size(), 256u);
  for (unsigned v : e) EXPECT_EQ(v, 0u);
}

TEST_F(TraceTest, NothingIsWrittenWhileLoggingIsOff) {
  TraceLoggingSet(false);
  TraceNote("x");
  TraceNote("x", "y");
  TraceNoteDate("x");
  TraceDump("x");
  TraceLogCodeSet(7);
  TraceCode(7);
  EXPECT_FALSE(LogExists());
}

TEST_F(TraceTest, TheLogIsAppendedToAndCanBeCleared) {
  TraceNote("one");
  TraceNote("two");
  EXPECT_EQ(Log(), "one\ntwo\n");
  TraceLogClear();
  EXPECT_FALSE(LogExists());
}

TEST_F(TraceTest, AnUnwritableLogIsSkippedSilently) {
  // A folder under the log's name makes opening the file fail even for root, which read-only
  // permissions would not.
  std::filesystem::create_directory(kTraceLogFile);  // a folder where the file should be
  TraceNote("lost");
  TraceDump("lost");
  EXPECT_TRUE(std::filesystem::is_directory(kTraceLogFile));
}

TEST_F(TraceTest, ErrTracesDumpsAndDefersTheFault) {
  int object = 0;
  ERR(eErrorLevelSevere, 5, 3, 0x10, &object, 0);
  std::string header;
  const std::vector<unsigned> e = DumpEntries(Log(), &header);
  EXPECT_EQ(header, "$STARTDUMP(3) Error dump module 5 file 3 loc 10");
  ASSERT_EQ(e.size(), 256u);
  // Level 2 sits at bit 28, the extra flag at bit 24, module 5 at bit 18, file 3 at bit 12 and the
  // location at bit 0: 0x20000000 + 0x01000000 + 0x140000 + 0x3000 + 0x10.
  EXPECT_EQ(e[253], 0x21143010u);  // with the extra flag
  EXPECT_EQ(e[254], static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&object)));
  EXPECT_EQ(e[255], 0u);
  std::uint32_t code = 0, extra = 0;
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  EXPECT_EQ(code, 0x20143010u);  // without it
  EXPECT_EQ(extra, e[254]);
  TraceDeferredClear();
  EXPECT_FALSE(TraceDeferredGet(code, extra));
  // With no fault pending the call overwrites both outputs with zero, so the values read above do
  // not survive in them.
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(extra, 0u);
}

// The parts are not masked: a location wider than its field shows whole in the dump and spills
// into the code, as the callers' rule leaves it.
TEST_F(TraceTest, ErrCombinesThePartsWithoutMasking) {
  ERR(eErrorLevelLow, 1, 20, 0x1005, nullptr, 0);
  std::string header;
  const std::vector<unsigned> e = DumpEntries(Log(), &header);
  EXPECT_EQ(header, "$STARTDUMP(3) Error dump module 1 file 14 loc 1005");
  ASSERT_EQ(e.size(), 256u);
  // Module 1 gives 0x40000, file 20 gives 0x14000 and the location adds 0x1005, so the code now
  // reads as file 21, location 5. The null object leaves the extra flag unset.
  EXPECT_EQ(e[253], 0x55005u);
  std::uint32_t code = 0, extra = 0;
  EXPECT_TRUE(TraceDeferredGet(code, extra));
  EXPECT_EQ(code, 0x55005u);
}

TEST_F(TraceTest, OnlyAFaultAsSevereReplacesTheDeferredOne) {
  struct Step {
    eErrorLevel level;
    std::uint32_t location;
    std::uint32_t deferredAfter;  // the location of the deferred fault
  };
  // An equal level replaces the pending fault (1 to 2, 3 to 6) and a lower one leaves it alone (4
  // and 5 after 3), so the latest of the most severe faults is the one kept.
  const Step steps[] = {{eErrorLevelLow, 1, 1},    {eErrorLevelLow, 2, 2},
                        {eErrorLevelSevere, 3, 3}, {eErrorLevelLow, 4, 3},
                        {eErrorLevelMedium, 5, 3}, {eErrorLevelSevere, 6, 6}};
  for (const Step& s : steps) {
    ERR(s.level, 1, 2, s.location, nullptr, 0);
    std::uint32_t code = 0, extra = 0;
    TraceDeferredGet(code, extra);
    EXPECT_EQ(code & 0xFFF, s.deferredAfter) << s.location;
  }
}

TEST_F(TraceTest, ErrTakesItsTitleFromTheLibrarysStrings) {
  fake.resources[{nullptr, 300}] = "Picture stream damaged";
  ERR(eErrorLevelLow, 1, 20, 0x5, nullptr, 300);
  ERR(eErrorLevelLow, 1, 20, 0x6, nullptr, 301);  // missing: the standard title
  const std::string log = Log();
  EXPECT_EQ(log.find("$STARTDUMP(3) Picture stream damaged\n"), 0u);
  // Each ERR stores three values, so the second dump is headed 6. The standard title gives its
  // numbers in hex: file 20 appears as 14.
  EXPECT_NE(log.find("$STARTDUMP(6) Error dump module 1 file 14 loc 6\n"), std::string::npos);
}

TEST_F(TraceTest, AnExceptionIsShownAsTextAndDumped) {
  TraceException("Exception in 100% of %s%n cases");
  TraceException(nullptr);
  ASSERT_EQ(fake.alerts.size(), 2u);
  EXPECT_EQ(fake.alerts[0].text, "Exception in 100% of %s%n cases");
  EXPECT_EQ(fake.alerts[0].buttons, 11);
  EXPECT_EQ(fake.alerts[1].text, "Undefined exception");
  const std::string log = Log();
  // Nothing was put in the ring, hence the count 0. The percent signs must come through untouched,
  // so the text may not be used as a format. For null the alert has a substitute text while the
  // dump has no title.
  EXPECT_EQ(log.find("$STARTDUMP(0) Exception in 100% of %s%n cases\n"), 0u);
  EXPECT_NE(log.find("$ENDDUMP\n$STARTDUMP(0)\n"), std::string::npos);
}

TEST(TracePackedCode, FieldsKeepToTheirWidths) {
  EXPECT_EQ(TracePackedCode(2, 5, 3, 0x10, true), 0x21143010u);
  // File 20 is 0x14, which lands at bit 12 as 0x14000. In the next case level 0x1F is cut to 0xF,
  // module and file 0x41 both to 1 and location 0x1001 to 1, which gives 0xF0041001.
  EXPECT_EQ(TracePackedCode(0, 1, 20, 0x7FF), 0x000547FFu);
  // Too wide a field is cut, not spilled into the next one.
  EXPECT_EQ(TracePackedCode(0x1F, 0x41, 0x41, 0x1001), 0xF0041001u);
  EXPECT_EQ(TraceCodeLevel(0x21143010u), 2u);
}

}  // namespace
