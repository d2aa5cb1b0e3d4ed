/*
 * Exercises the string routines that take a buffer with an explicit capacity, plus their CString,
 * length-prefixed, name, pattern and tokenizer relatives. A result that fills its capacity has no
 * terminator, so expectations on full buffers compare a counted number of bytes instead of a C
 * string. The routines share one error flag, and StrStringError clears it on reading, so a test
 * must read it once, straight after the call it judges. Most table loops set the flag first, or
 * run a call that clears it, so that a stale value cannot pass for a result.
 */
#include "system/core/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#ifndef LQ_THROUGH_LIBRARY
#include "system/core/seams.h"
#endif

namespace {

// A buffer of a given capacity inside a guard of '#', so what an operation stores past its
// capacity, and whether it wrote a terminator, both show.
struct Buf {
  char raw[64];
  // Leaves eight guard bytes in front and the rest of raw behind: with a capacity of 8 the tail
  // guard is 48 bytes. A capacity above 56 would run past raw.
  char* b = raw + 8;
  SHORT cap;
  Buf(const char* init, SHORT capacity) : cap(capacity) {
    std::memset(raw, '#', sizeof raw);
    // The terminator is copied only when it fits: "ABCD" with capacity 4 copies four bytes and
    // leaves the buffer full, while "AB" with capacity 8 copies three. The capacity must not be
    // negative here, since the cast would turn it into a huge size.
    std::memcpy(b, init, std::min(std::strlen(init) + 1, static_cast<std::size_t>(capacity)));
  }
  // The bytes inside the capacity, up to the first zero.
  std::string Text() const { return std::string(b, strnlen(b, static_cast<std::size_t>(cap))); }
  // Searches only inside the capacity, so a zero stored beyond it does not count. The '#' fill is
  // what makes a missing terminator visible, and a capacity of 0 gives false.
  bool Terminated() const { return std::memchr(b, 0, static_cast<std::size_t>(cap)) != nullptr; }
  bool GuardsIntact() const {
    for (int i = 0; i < 8; ++i)
      if (raw[i] != '#') return false;
    // The tail guard starts at the first byte past the capacity, so even a terminator written one
    // position too far is caught.
    for (char* p = b + cap; p < raw + sizeof raw; ++p)
      if (*p != '#') return false;
    return true;
  }
};

}  // namespace

TEST(Str, InitOnlyOnce) {
  // The first call may have happened in another test of this binary; after it, later calls are
  // refused and leave the flag alone.
  StrInit();
  char b[4];
  // Six characters into four bytes lose two, which sets the flag. If the refused StrInit below
  // cleared it, the last check would fail.
  StrAssign("ABCDEF", 6, b, 4);
  EXPECT_FALSE(StrInit());
  EXPECT_TRUE(StrStringError());
}

// The first call is seen only in a fresh process: the death test runs it in one of its own.
TEST(StrDeathTest, TheFirstInitClearsTheFlagAndSaysSo) {
  // The threadsafe style runs the test binary anew for the child, so no StrInit from another test
  // has happened there. A plain fork would inherit that state from the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child would not reach the parent, so the three observations are
  // folded into the exit code: 0 only if the first call succeeds, the flag is clear and the second
  // call is refused.
  EXPECT_EXIT(
      {
        char b[4];
        StrAssign("ABCDEF", 6, b, 4);  // sets the flag
        const bool first = StrInit();
        const bool flag = StrStringError();
        const bool second = StrInit();
        std::exit(first && !flag && !second ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Each operation that reports through the flag clears it when nothing was lost, and the name
// increment touches it only when it inserts or deletes a digit: the flag is set before each.
TEST(Str, TheFlagIsClearedOrKeptAsEachOperationSays) {
  // Losing the "C" of "ABC" in a two-byte buffer is the simplest way to raise the flag.
  const auto flagged = [] {
    char b[2];
    StrAssign("ABC", 3, b, 2);
  };
  // Declared outside the table so that the in-place case changes it by reference and its new text
  // can be checked after the loop.
  char name[8] = "C1";
  const struct {
    const char* what;
    std::function<void()> call;
    // True means that the call did not clear the flag raised beforehand; it need not mean that the
    // call itself lost anything.
    bool flagAfter;
  } cases[] = {
      {"StrLength", [] { StrLength("abc", 3); }, false},
      {"StrLength of null", [] { StrLength(nullptr, 3); }, true},
      {"StrPos", [] { StrPos("b", 1, "abc", 3); }, false},
      {"StrCompare", [] { StrCompare("a", 1, "b", 1); }, false},
      {"StrEqualStr", [] { StrEqualStr("a", 1, "A", 1, false); }, false},
      {"StrIncName in place", [&] { StrIncName(name, 8, 1, false); }, true},
      {"StrIncName with a digit more",
       [] {
         char nine[8] = "C9";
         StrIncName(nine, 8, 1, false);
       },
       false},
      {"StrIncName dropping a zero",
       [] {
         char ten[8] = "C10";
         StrIncName(ten, 8, -1, false);
       },
       false},
  };
  for (const auto& c : cases) {
    // Needed before each case, because the StrStringError of the previous round has cleared the
    // flag.
    flagged();
    c.call();
    EXPECT_EQ(StrStringError(), c.flagAfter) << c.what;
  }
  EXPECT_STREQ(name, "C2");
}

TEST(Str, AssignKeepsWhatFitsAndFlagsOnce) {
  char b[8];
  // The fill shows whether a terminator was written at index 4, one past the capacity given below.
  std::memset(b, '#', sizeof b);
  StrAssign("ABCDEF", 7, b, 4);
  EXPECT_EQ(std::string(b, 5), "ABCD#");  // no terminator: the buffer is full
  EXPECT_TRUE(StrStringError());
  // The second read gives false because the first one cleared the flag.
  EXPECT_FALSE(StrStringError());
  EXPECT_EQ(StrLength(b, 4), 4);  // a full buffer has the capacity as its length
  EXPECT_EQ(StrLength(nullptr, 4), 0);
}

// Every capacity-bounded edit: result, terminator, and the flag it leaves.
TEST(Str, CapacityAndTruncationTable) {
  // Append, concat and copy keep what fits: "AB" plus "CDE" in four bytes becomes "ABCD". Insert
  // is all or nothing, so the same "CDE" put into "AB" leaves "AB". Delete shortens a count that
  // reaches past the end without complaint, but a position at the end, or a negative position or
  // count, is refused with the flag set.
  struct Case {
    const char* name;
    const char* init;
    SHORT cap;
    // A plain function pointer, so the lambdas capture nothing and reach the buffer and its
    // capacity only through their argument.
    void (*op)(Buf&);
    const char* expected;
    // False when the text fills the capacity exactly, which is no error in itself: "assign exact"
    // expects no terminator and a clear flag.
    bool terminated;
    bool flag;
  } cases[] = {
      {"assign fits", "", 8, [](Buf& x) { StrAssign("ABC", 10, x.b, x.cap); }, "ABC", true, false},
      {"assign exact", "", 3, [](Buf& x) { StrAssign("ABC", 10, x.b, x.cap); }, "ABC", false,
       false},
      {"assign bounded source", "", 8, [](Buf& x) { StrAssign("ABCDEF", 2, x.b, x.cap); }, "AB",
       true, false},
      {"assign capacity 0", "", 0, [](Buf& x) { StrAssign("A", 1, x.b, x.cap); }, "", false, true},
      {"assign negative capacity", "", 0, [](Buf& x) { StrAssign("A", 1, x.b, -3); }, "", false,
       true},
      {"append fits", "AB", 8, [](Buf& x) { StrAppend("CD", 2, x.b, x.cap); }, "ABCD", true, false},
      {"append cut", "AB", 4, [](Buf& x) { StrAppend("CDE", 3, x.b, x.cap); }, "ABCD", false, true},
      {"append to full", "ABCD", 4, [](Buf& x) { StrAppend("E", 1, x.b, x.cap); }, "ABCD", false,
       true},
      {"append stops at zero", "A", 8, [](Buf& x) { StrAppend("BC\0D", 4, x.b, x.cap); }, "ABC",
       true, false},
      {"concat", "", 8, [](Buf& x) { StrConcat("AB", 2, "CD", 9, x.b, x.cap); }, "ABCD", true,
       false},
      {"concat cut", "", 3, [](Buf& x) { StrConcat("AB", 2, "CD", 9, x.b, x.cap); }, "ABC", false,
       true},
      {"concat into first", "AB", 8, [](Buf& x) { StrConcat(x.b, x.cap, "CD", 2, x.b, x.cap); },
       "ABCD", true, false},
      {"concat into second", "CD", 8, [](Buf& x) { StrConcat("AB", 2, x.b, x.cap, x.b, x.cap); },
       "ABCD", true, false},
      {"insert middle", "ABEF", 8, [](Buf& x) { StrInsert("CD", 2, x.b, x.cap, 2); }, "ABCDEF",
       true, false},
      {"insert end, exact", "AB", 4, [](Buf& x) { StrInsert("CD", 2, x.b, x.cap, 2); }, "ABCD",
       false, false},
      {"insert too long", "AB", 4, [](Buf& x) { StrInsert("CDE", 3, x.b, x.cap, 1); }, "AB", true,
       true},
      {"insert past end", "AB", 8, [](Buf& x) { StrInsert("C", 1, x.b, x.cap, 3); }, "AB", true,
       true},
      {"insert negative", "AB", 8, [](Buf& x) { StrInsert("C", 1, x.b, x.cap, -1); }, "AB", true,
       true},
      {"insert itself", "AB", 8, [](Buf& x) { StrInsert(x.b, x.cap, x.b, x.cap, 1); }, "AABB", true,
       false},
      {"delete middle", "ABCDEF", 8, [](Buf& x) { StrDelete(x.b, x.cap, 1, 2); }, "ADEF", true,
       false},
      {"delete from full", "ABCD", 4, [](Buf& x) { StrDelete(x.b, x.cap, 1, 1); }, "ACD", true,
       false},
      {"delete past end cuts", "ABCDEF", 8, [](Buf& x) { StrDelete(x.b, x.cap, 2, 100); }, "AB",
       true, false},
      {"delete at end", "AB", 8, [](Buf& x) { StrDelete(x.b, x.cap, 2, 1); }, "AB", true, true},
      {"delete negative position", "AB", 8, [](Buf& x) { StrDelete(x.b, x.cap, -1, 1); }, "AB",
       true, true},
      {"delete negative count", "AB", 8, [](Buf& x) { StrDelete(x.b, x.cap, 0, -1); }, "AB", true,
       true},
      {"copy", "", 8, [](Buf& x) { StrCopy("ABCDEF", 1, 3, x.b, x.cap); }, "BCD", true, false},
      {"copy exact", "", 3, [](Buf& x) { StrCopy("ABCDEF", 1, 3, x.b, x.cap); }, "BCD", false,
       false},
      {"copy cut", "", 2, [](Buf& x) { StrCopy("ABCDEF", 1, 3, x.b, x.cap); }, "BC", false, true},
      {"copy negative start", "XY", 8, [](Buf& x) { StrCopy("ABCDEF", -1, 3, x.b, x.cap); }, "XY",
       true, true},
      {"copy negative count", "XY", 8, [](Buf& x) { StrCopy("ABCDEF", 1, -3, x.b, x.cap); }, "XY",
       true, true},
      {"pas to mod", "", 8,
       [](Buf& x) { StrPas2Mod(reinterpret_cast<const unsigned char*>("\3ABC"), x.b, x.cap); },
       "ABC", true, false},
      {"pas to mod cut", "", 2,
       [](Buf& x) { StrPas2Mod(reinterpret_cast<const unsigned char*>("\3ABC"), x.b, x.cap); },
       "AB", false, true},
      {"bin to dec", "", 8, [](Buf& x) { StrBin2Dec(42, false, x.b, x.cap); }, "42", true, false},
      {"bin to dec padded", "", 8, [](Buf& x) { StrBin2Dec(42, true, x.b, x.cap); }, "00042", true,
       false},
      {"bin to dec cut", "", 3, [](Buf& x) { StrBin2Dec(-1234, false, x.b, x.cap); }, "-12", false,
       true},
  };
  for (const Case& c : cases) {
    Buf x(c.init, c.cap);
    StrAssign("", 1, x.b, 0);  // leaves the flag set: each case must clear or set it itself
    c.op(x);
    EXPECT_EQ(x.Text(), c.expected) << c.name;
    EXPECT_EQ(x.Terminated(), c.terminated) << c.name;
    EXPECT_EQ(StrStringError(), c.flag) << c.name;
    EXPECT_TRUE(x.GuardsIntact()) << c.name;
  }
}

TEST(Str, NullTextsReadAsEmpty) {
  // Nothing may reach the C library with a null pointer, not even for an empty edit.
  StrInsert("", 0, nullptr, 0, 0);
  EXPECT_FALSE(StrStringError());
  // One character does not fit into a capacity of 0, so this is refused, unlike the empty insert
  // above.
  StrInsert("A", 1, nullptr, 0, 0);
  EXPECT_TRUE(StrStringError());
  char b[4] = "xy";
  StrInsert(nullptr, 0, b, 4, 1);
  EXPECT_STREQ(b, "xy");
  EXPECT_FALSE(StrStringError());
}

TEST(Str, CStringForms) {
  CString s;
  StrAssign("ABCDEF", 3, s);
  EXPECT_EQ(s, "ABC");
  // The count of 7 would reach "GH", but the embedded zero ends the source first.
  StrAppend("DEF\0GH", 7, s);
  EXPECT_EQ(s, "ABCDEF");
  EXPECT_EQ(StrToCString("XYZ", 2), "XY");
  char b[4];
  StrAssign(CString("ABCDE"), b, 4);
  EXPECT_EQ(std::string(b, 4), "ABCD");
  EXPECT_TRUE(StrStringError());
  StrAssign(CString("AB"), b, 4);
  EXPECT_STREQ(b, "AB");
  EXPECT_FALSE(StrStringError());
}

TEST(Str, NewAndResourcesAreHeapCopies) {
  // The caller owns the copy and releases it with delete[], hence the array form of unique_ptr.
  std::unique_ptr<char[]> copy(StrNew("text"));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy.get(), "text");
  EXPECT_EQ(StrNew(nullptr), nullptr);

#ifndef LQ_THROUGH_LIBRARY  // the resources come from a fake of the library's seams
  SeamsRecorder fake;
  // Only id 500 is registered, so the lookup of 501 below takes the path of a missing resource and
  // yields null.
  fake.resources[{nullptr, 500}] = "Zentrik";
  std::unique_ptr<char[]> res(StrRes(nullptr, 500));
  ASSERT_NE(res, nullptr);
  EXPECT_STREQ(res.get(), "Zentrik");
  EXPECT_EQ(StrRes(nullptr, 501), nullptr);
#endif
}

TEST(Str, SearchAndCompare) {
  EXPECT_EQ(StrPos("", 0, "abc", 3), 0);
  EXPECT_EQ(StrPos("abcd", 4, "abc", 3), -1);
  // The pattern occurs at 1 and at 3; the first place is returned.
  EXPECT_EQ(StrPos("bc", 2, "abcbc", 5), 1);
  EXPECT_EQ(StrPos("bc", 2, "abcbc", 2), -1);  // the text's capacity bounds the search
  EXPECT_EQ(StrPos("x", 1, "abc", 3), -1);

  EXPECT_LT(StrCompare("abc", 3, "abd", 3), 0);
  EXPECT_GT(StrCompare("abc", 3, "ab", 2), 0);
  EXPECT_EQ(StrCompare("abc", 3, "abcdef", 3), 0);
  // As a signed byte \x80 is -128, below 'A' at 65; an unsigned comparison would give the opposite
  // order.
  EXPECT_LT(StrCompare("\x80", 1, "A", 1), 0);  // characters compare as signed bytes

  EXPECT_TRUE(StrEqualStr("Abc", 3, "aBC", 3, false));
  EXPECT_FALSE(StrEqualStr("Abc", 3, "aBC", 3, true));
  EXPECT_FALSE(StrEqualStr("ab", 2, "abc", 3, false));
  // These two differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone would wrongly
  // make them equal.
  EXPECT_FALSE(StrEqualStr("[", 1, "{", 1, false));  // only letters fold

  // The result is the index of the first character outside the given set, or the text's length
  // when there is none, as the next line shows.
  EXPECT_EQ(StrVerify("  ab", 4, " ", 1), 2);
  EXPECT_EQ(StrVerify("aba", 3, "ab", 2), 3);
  EXPECT_EQ(StrVerify("", 0, "ab", 2), 0);
}

TEST(Str, Dec2Bin) {
  // Leading spaces are skipped and a space after the digits ends the number quietly, so "  -12 x"
  // gives -12 unflagged. Any other character there raises the flag but keeps the value read so
  // far: "12x" gives 12. A lone "-" counts as 0 without an error.
  struct Case {
    const char* text;
    SHORT value;
    bool flag;
  } cases[] = {
      {"  -12 x", -12, false}, {"12x", 12, true},        {"  ", 0, false}, {"", 0, false},
      {"32767", 32767, false}, {"32768", -32768, false},  // wraps as a 16-bit value
      {"-", 0, false},         {"7 ", 7, false},         {"-x", 0, true},
  };
  for (const Case& c : cases) {
    StrAssign("AB", 2, nullptr, 0);  // flag set beforehand
    EXPECT_EQ(StrDec2Bin(c.text, static_cast<SHORT>(std::strlen(c.text))), c.value) << c.text;
    EXPECT_EQ(StrStringError(), c.flag) << c.text;
  }
  EXPECT_EQ(StrDec2Bin("123", 2), 12);  // bounded by the capacity
}

TEST(Str, Mod2PasNeverWrapsItsLength) {
  unsigned char pas[400];
  std::string long_text(300, 'z');
  StrMod2Pas(long_text.c_str(), 400, pas, 400);
  // Byte 0 holds the length, so 300 characters are cut to 255; storing 300 in a byte would give
  // 44.
  EXPECT_EQ(pas[0], 255);
  StrMod2Pas("ABCDEF", 10, pas, 4);  // capacity - 1 characters
  EXPECT_EQ(pas[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pas + 1), 3), "ABC");
  StrMod2Pas("ABCDEF", 0, pas, 10);
  EXPECT_EQ(pas[0], 0);
  StrMod2Pas("AB\0CD", 5, pas, 10);
  EXPECT_EQ(pas[0], 2);
}

TEST(Str, SplitName) {
  // The number is the last run of digits, taken leftwards only while its value stays within 32767.
  // For "X32768" the leading 3 goes to the prefix and 2768 remains. The digit count includes
  // leading zeros, so "R007" gives 7 with 3 digits. A name without digits goes wholly to the
  // suffix.
  struct Case {
    const char* name;
    const char* prefix;
    SHORT number;
    const char* suffix;
    SHORT digits;
  } cases[] = {
      {"R12a", "R", 12, "a", 2},     {"X32767", "X", 32767, "", 5},   {"X32768", "X3", 2768, "", 4},
      {"X99999", "X9", 9999, "", 4}, {"Q132767", "Q1", 32767, "", 5}, {"abc", "", 0, "abc", 0},
      {"R007", "R", 7, "", 3},       {"1a2b", "1a", 2, "b", 1},       {"", "", 0, "", 0},
  };
  for (const Case& c : cases) {
    char prefix[16], suffix[16];
    // Starting at -1 lets the cases that expect 0 prove that the outputs were written.
    SHORT number = -1, digits = -1;
    StrSplitName(c.name, 16, prefix, 16, suffix, 16, &number, &digits);
    EXPECT_STREQ(prefix, c.prefix) << c.name;
    EXPECT_STREQ(suffix, c.suffix) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    EXPECT_EQ(digits, c.digits) << c.name;
  }
}

TEST(Str, IncName) {
  // Stepping below zero wraps within the digits present: "X5" less 7 is -2, which becomes 8 modulo
  // 10. With keep set the width stays, so "C10" steps down to "C09" instead of "C9". A name with
  // no number gets one appended.
  struct Case {
    const char* name;
    SHORT step;
    bool keep;
    const char* expected;
  } cases[] = {
      {"C9", 1, false, "C10"},      {"C10", -1, false, "C9"}, {"C10", -1, true, "C09"},
      {"abc", 1, false, "abc1"},    {"", 1, false, "1"},      {"C99", 1, false, "C100"},
      {"R01", 1, false, "R2"},      {"R01", 1, true, "R02"},  {"R0", -1, false, "R9"},
      {"A1B2x", 1, false, "A1B3x"}, {"X5", 3, false, "X8"},   {"X5", -7, false, "X8"},
  };
  for (const Case& c : cases) {
    char b[16];
    // Every name fits, so this also clears the flag before the increment is judged.
    StrAssign(c.name, 16, b, 16);
    StrIncName(b, 16, c.step, c.keep);
    EXPECT_STREQ(b, c.expected) << c.name << " " << c.step;
    EXPECT_FALSE(StrStringError()) << c.name;
  }
  // A carry that needs a digit more than the buffer holds changes nothing.
  char full[3] = {'C', '9', '9'};
  // "C100" needs four bytes and the buffer has three, so the increment is refused whole.
  StrIncName(full, 3, 1, false);
  EXPECT_EQ(std::string(full, 3), "C99");
  EXPECT_TRUE(StrStringError());

  CString s = "U9";
  StrIncName(s, 1, false);
  EXPECT_EQ(s, "U10");
  CString huge(40000, 'n');  // longer than a buffer capacity: left whole
  StrIncName(huge, 1, false);
  EXPECT_EQ(huge.size(), 40000u);
  EXPECT_TRUE(StrStringError());
}

TEST(Str, ComparePattern) {
  // "#" stands for one or more digits and "?" for one character. A star inside the pattern may
  // match nothing, so "a*b" matches "ab", but a final star needs at least one character, so "a*"
  // rejects "a". In "#2" against "122" the "#" must settle for "12" so that the 2 can match.
  struct Case {
    const char* pattern;
    const char* text;
    bool caseSensitive;
    bool match;
  } cases[] = {
      {"R#", "R12", true, true},   {"R#", "R", true, false},   {"R#", "Ra", true, false},
      {"a*", "a", true, false},    {"a*", "ab", true, true},   {"*", "", true, false},
      {"?b", "Ab", true, true},    {"?b", "aB", false, true},  {"?b", "aB", true, false},
      {"R#a", "R12a", true, true}, {"#2", "122", true, true},  // "#" gives digits back
      {"#", "12x", true, false},   {"*x*", "axb", true, true}, {"a*b", "ab", true, true},
      {"a**", "ab", true, true},   {"", "", true, true},       {"", "a", true, false},
      {"r#", "R1", false, true},   {"[", "{", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrComparePattern(c.pattern, 32, c.text, 32, c.caseSensitive), c.match)
        << c.pattern << " / " << c.text;
  }
  // Many stars against a long text that fails late stays quick.
  std::string text(2000, 'a');
  // The text has no "b", so the mismatch shows only at the end, and a matcher that retried every
  // split between the stars would take far too long. No time is measured; a regression shows as a
  // test that hangs.
  EXPECT_FALSE(StrComparePattern("*a*a*a*a*a*a*a*a*b", 32, text.c_str(), 2000, true));
}

TEST(Str, CompareName) {
  // Digit runs compare by value, so "R2" precedes "R10"; at equal value the run with more zeros
  // comes first. An empty name sorts after a filled one. Ignoring case only postpones it: "abc"
  // and "ABC" still differ, by 1, so distinct names do not tie.
  struct Case {
    const char* a;
    const char* b;
    bool ignoreCase;
    int result;
  } cases[] = {
      {"R2", "R10", false, -1},
      {"R10", "R2", false, 1},
      {"", "R1", false, 1},
      {"R1", "", false, -1},
      {"", "", false, 0},
      {"a01", "a1", false, -1},
      {"a1", "a01", false, 1},
      {"abc", "ABD", true, -1},
      {"abc", "ABC", true, 1},
      {"R1", "R1a", false, -1},
      {"x", "x", false, 0},
      // Digit runs far longer than any integer still compare by value.
      {"n123456789012345678901234567890", "n123456789012345678901234567891", false, -1},
      {"n000000000000000000000000000009", "n10", false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrCompareName(c.a, 64, c.b, 64, c.ignoreCase), c.result) << c.a << " / " << c.b;
  }
}

TEST(Str, Tokenizer) {
  // Holds the progress between calls: the first call passes the text, later ones pass null with
  // the same cursor. Calling on until null comes back is what releases the state.
  StrTokState* cursor = nullptr;
  char* t = StrTok("a,,b", ',', &cursor);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "a");
  // Adjacent separators yield an empty token instead of being skipped, unlike the C library's
  // strtok.
  EXPECT_STREQ(StrTok(nullptr, ',', &cursor), "");
  EXPECT_STREQ(StrTok(nullptr, ',', &cursor), "b");
  EXPECT_EQ(StrTok(nullptr, ',', &cursor), nullptr);
  EXPECT_EQ(cursor, nullptr);  // the state is freed (the leak check would tell otherwise)
  EXPECT_EQ(StrTok(nullptr, ',', &cursor), nullptr);

  // A trailing separator gives a final empty token; tokens live in a private copy.
  char text[] = "x;";
  EXPECT_STREQ(StrTok(text, ';', &cursor), "x");
  text[0] = 'y';
  EXPECT_STREQ(StrTok(nullptr, ';', &cursor), "");
  EXPECT_EQ(StrTok(nullptr, ';', &cursor), nullptr);

  // Empty text still counts as one empty token before the end is reported.
  EXPECT_STREQ(StrTok("", ';', &cursor), "");
  EXPECT_EQ(StrTok(nullptr, ';', &cursor), nullptr);
  EXPECT_STREQ(StrTok("ab", '\0', &cursor), "ab");  // a zero separator ends nothing early
  EXPECT_EQ(StrTok(nullptr, '\0', &cursor), nullptr);
  // With no cursor there is nowhere to keep the state, so not even the first token is returned.
  EXPECT_EQ(StrTok("a", ',', nullptr), nullptr);
}
