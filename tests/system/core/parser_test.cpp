/*
 * Checks a character source that drops nested brace comments, turns control characters into blanks
 * unless told to keep them, and splits text into statements. Most tests load a string into a
 * RamArray, open a ParSource on it and then read by character, token or number. Reading halts at a
 * statement end until ParStmtNext steps over it, and ParFileEnd tells when nothing is left.
 * ParOpen returns 0 on success and -1 on failure.
 */
#include "system/core/parser.h"

#include <gtest/gtest.h>

#ifndef LQ_THROUGH_LIBRARY
#include <QDialog>

#include "platform/win/modal.h"
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/core/filepath.h"
#include "system/core/ramarray.h"

namespace {

// The text in an allocated array.
struct Array {
  RamArray array;
  explicit Array(const std::string& text) {
    // RamInit only sets the length, so RamAllocate has to come before the writes through the
    // index. An empty text gives length 0, which must allocate successfully too.
    array.RamInit(nullptr, static_cast<ULONG>(text.size()));
    EXPECT_TRUE(array.RamAllocate());
    for (std::size_t i = 0; i < text.size(); ++i) array[static_cast<ULONG>(i)] = text[i];
  }
};

// Every character ParCharNext delivers, "|" for each statement end, up to the file end.
std::string Stream(const std::string& text, ParMode mode, bool keepControls = false) {
  Array a(text);
  ParSource p(nullptr);
  EXPECT_EQ(p.ParOpen(nullptr, false, &a.array, mode, false, keepControls), 0);
  std::string out;
  // The counter stops the loop after 1000 steps, so a source that never reaches its end fails the
  // comparison instead of looping forever.
  for (int guard = 0; !p.ParFileEnd() && guard < 1000; ++guard) {
    if (p.ParStmtEnd()) {
      out += '|';
      p.ParStmtNext();
    } else {
      out += p.ParCharCurrent();
      p.ParCharNext();
    }
  }
  return out;
}

TEST(ParSource, FilteredStream) {
  struct Case {
    std::string text;
    ParMode mode;
    bool keep;
    std::string expected;
  };
  // A line holding just a comment leaves no statement: the two line ends around it in the first
  // row give one bar, while a truly empty line gives two. Mode 7 ends statements at the semicolon
  // and reads the line end as a blank.
  const Case cases[] = {
      {"a{x}b\n{only a comment}\nc", eParModeLineEnd, false, "ab|c"},
      {"{a{b}c}d", eParModeLineEnd, false, "d"},
      {"a{\n}b;c", eParModeSemicolon, false, "ab|c"},  // a comment spans the line end
      {"a\n\nb", eParModeLineEnd, false, "a||b"},      // an empty line is a statement
      {"a;b\nc", static_cast<ParMode>(7), false, "a|b c"},
      {"a\tb", eParModeLineEnd, false, "a b"},
      {"a\tb", eParModeLineEnd, true, "a\tb"},
      {std::string("a\0b", 3), eParModeLineEnd, true, "ab"},
      {"a\r\nb", eParModeLineEnd, true, "a|b"},
      {"a\rb", eParModeLineEnd, false, "a b"},
      {"", eParModeLineEnd, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Stream(c.text, c.mode, c.keep), c.expected) << c.text;
}

TEST(ParSource, NewAndClosedSourcesAreAtTheEnd) {
  ParSource p(nullptr);
  EXPECT_TRUE(p.ParFileEnd());
  EXPECT_TRUE(p.ParStmtEnd());
  EXPECT_EQ(p.ParCharCurrent(), 0);
  Array a("xy");
  ASSERT_EQ(p.ParOpen(nullptr, false, &a.array, eParModeLineEnd, false, false), 0);
  EXPECT_EQ(p.ParCharCurrent(), 'x');
  p.ParClose();
  EXPECT_TRUE(p.ParFileEnd());
  RamArray unallocated;
  // A length without RamAllocate means there is no storage to read, so the open is refused.
  unallocated.RamInit(nullptr, 10);
  EXPECT_EQ(p.ParOpen(nullptr, false, &unallocated, eParModeLineEnd, false, false), -1);
}

TEST(ParSource, Numbers) {
  // A capital H marks hexadecimal and a capital B binary; otherwise the leading decimal digits
  // count, so 1AB and 1fh both give 1. FFFFFFFFH fills all 32 bits and reads as -1. 100000000H
  // needs 33 bits and gives 0, its low 32 bits. A lone "-" or "H" still succeeds with 0.
  const std::pair<const char*, LONG> cases[] = {
      {"1FH", 31},       {"101B", 5}, {"-12", -12}, {"1AB", 1}, {"12x", 12},  {"1fh", 1},
      {"FFFFFFFFH", -1}, {"  7 ", 7}, {"-", 0},     {"H", 0},   {"-FH", -15}, {"100000000H", 0},
  };
  for (auto [text, value] : cases) {
    Array a(text);
    ParSource p(nullptr);
    ASSERT_EQ(p.ParOpen(nullptr, false, &a.array, eParModeLineEnd, false, false), 0);
    // No row expects 12345, so a ParLong that returned true without storing a value would be
    // noticed.
    LONG got = 12345;
    ASSERT_TRUE(p.ParLong(&got)) << text;
    EXPECT_EQ(got, value) << text;
  }
  Array a("1FH x");
  ParSource p(nullptr);
  ASSERT_EQ(p.ParOpen(nullptr, false, &a.array, eParModeLineEnd, false, false), 0);
  SHORT s = 0;
  // ParShort gives 1 for the text that ParLong reads as 31.
  ASSERT_TRUE(p.ParShort(&s));
  EXPECT_EQ(s, 1);
  EXPECT_FALSE(p.ParShort(&s));  // "x" is no number
}

TEST(ParSource, TokenBackspaceAndSeek) {
  Array a("  ab_1+c d;e");
  ParSource p(nullptr);
  ASSERT_EQ(p.ParOpen(nullptr, false, &a.array, eParModeSemicolon, false, false), 0);
  // The limit passed to ParToken leaves out the terminating zero, so a limit of 7 needs these 8
  // bytes.
  char token[8];
  ASSERT_TRUE(p.ParToken(token, p.ParCharsSrcNameGet(), 7));
  EXPECT_STREQ(token, "ab_1");
  EXPECT_EQ(p.ParCharCurrent(), '+');
  // This takes back the whole last token with its leading blanks, not one character, so the same
  // text can be read again with another limit.
  p.ParBackspace();
  EXPECT_EQ(p.ParTell(), 0);  // the first leading blank
  ASSERT_TRUE(p.ParToken(token, p.ParCharsSrcNameGet(), 2));
  EXPECT_STREQ(token, "ab");  // the rest stays unread
  EXPECT_EQ(p.ParCharCurrent(), '_');
  ASSERT_TRUE(p.ParToken(token, p.ParCharsAllGet(), 7));
  EXPECT_STREQ(token, "_1+c");
  ASSERT_TRUE(p.ParToken(token, p.ParCharsAllGet(), 7));
  EXPECT_STREQ(token, "d");  // stops at the statement end
  EXPECT_TRUE(p.ParStmtEnd());
  EXPECT_FALSE(p.ParToken(token, p.ParCharsAllGet(), 7));
  // Seeks are held within the text: -5 lands on 0 and 1000 on the file end. The text has 12
  // characters, so 11 is the last one, and seeking back from the end works.
  p.ParSeek(-5);
  EXPECT_EQ(p.ParTell(), 0);
  EXPECT_EQ(p.ParCharCurrent(), ' ');
  p.ParSeek(1000);
  EXPECT_TRUE(p.ParFileEnd());
  p.ParSeek(11);
  EXPECT_EQ(p.ParCharCurrent(), 'e');
}

TEST(ParSource, SeekIntoACommentReadsFreshly) {
  Array a("c{ab");  // the comment never closes
  ParSource p(nullptr);
  ASSERT_EQ(p.ParOpen(nullptr, false, &a.array, eParModeLineEnd, false, false), 0);
  EXPECT_EQ(p.ParCharCurrent(), 'c');
  p.ParCharNext();
  EXPECT_TRUE(p.ParFileEnd());
  // Position 2 lies inside the comment. The seek forgets the nesting, so the 'a' that reading on
  // from 'c' had skipped now comes out as plain text.
  p.ParSeek(2);
  EXPECT_EQ(p.ParCharCurrent(), 'a');
}

TEST(ParSource, CharacterSets) {
  ParSource p(nullptr);
  ParCharSet set;
  // The set is a bitmap with eight characters to a byte: 'a' is 97, which is bit 1 of byte 12.
  p.ParCharSetInit(&set, "ab\xe9", 10);
  EXPECT_FALSE(set.all);
  EXPECT_EQ(set.bits['a' / 8] & (1 << ('a' % 8)), 1 << ('a' % 8));
  p.ParCharSetInit(&set, "abc", 0);
  EXPECT_TRUE(set.all);
  EXPECT_TRUE(p.ParCharsAllGet().all);
  EXPECT_FALSE(p.ParCharsNumGet().all);
}

TEST(ParSource, ReadsAFileWhole) {
  char folder[] = "/tmp/parser_testXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string name = std::string(folder) + "/list.txt";
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "item" + std::to_string(i) + "\n";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  FilePath path(name.c_str());
  ParSource p(nullptr);
  ASSERT_EQ(p.ParOpen(&path, false, nullptr, eParModeLineEnd, true, false), 0);
  char token[32];
  int statements = 0;
  std::string last;
  while (!p.ParFileEnd()) {
    if (p.ParToken(token, p.ParCharsSrcNameGet(), 31)) last = token;
    // Counted even if no token was read, so an extra empty statement after the final line feed
    // would show up as 3001.
    ++statements;
    p.ParStmtNext();
  }
  EXPECT_EQ(statements, 3000);
  EXPECT_EQ(last, "item2999");
  // The furthest position is the index of the last character: the 3000 lines make 25890
  // characters, hence 25889.
  EXPECT_EQ(p.ParFurthestGet(), static_cast<LONG>(text.size() - 1));

  FilePath missing((std::string(folder) + "/none.txt").c_str());
  EXPECT_EQ(p.ParOpen(&missing, false, nullptr, eParModeLineEnd, false, false), -1);
  EXPECT_TRUE(p.ParFileEnd());
  FilePath asked(name.c_str());
#ifndef LQ_THROUGH_LIBRARY
  // Asking shows the open dialog; a cancel opens nothing. (Through the library alone there is no
  // application to show a dialog in.)
  {
    win::ScopedModalHandler cancel([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(p.ParOpen(&asked, true, nullptr, eParModeLineEnd, false, false), -1);
    EXPECT_EQ(cancel.Count(), 1);
  }
#endif
  std::remove(name.c_str());
  rmdir(folder);
}

}  // namespace
