#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "system/core/seams.h"
#include "system/core/str.h"
#include "system/core/str_bounded.h"

namespace {

// Formats into a buffer with a guard pattern, so a missing terminator and overruns show.
struct Out {
  char buffer[512];
  int result;
  Out() { std::memset(buffer, '#', sizeof buffer); }
  std::string Text() const { return std::string(buffer, strnlen(buffer, sizeof buffer)); }
};

template <class... A>
Out Print(const char* format, A... args) {
  Out out;
  out.result = Strsprintf(out.buffer, format, args...);
  return out;
}

#define EXPECT_PRINT(expected, format, ...)                                                  \
  do {                                                                                       \
    Out o = Print(format, __VA_ARGS__);                                                      \
    EXPECT_EQ(o.Text(), expected) << "format " << format;                                    \
    EXPECT_EQ(o.result, static_cast<int>(std::strlen(expected)) + 1) << "format " << format; \
  } while (0)

}  // namespace

TEST(StrPrint, ExampleWithWidthsPrecisionAndFlags) {
  Out o = Print("%5.3d|%-4x|%#o|%+d", 7, 255, 8, 5);
  EXPECT_EQ(o.Text(), "  007|ff  |010|+5");
  EXPECT_EQ(o.result, 18);
}

TEST(StrPrint, Integers) {
  EXPECT_PRINT("42", "%d", 42);
  EXPECT_PRINT("-42", "%d", -42);
  EXPECT_PRINT("-2147483648", "%d", INT_MIN);
  EXPECT_PRINT("4294967295", "%u", -1);
  EXPECT_PRINT("37777777777", "%o", -1);
  EXPECT_PRINT("ffffffff|FFFFFFFF", "%x|%X", -1, -1);
  EXPECT_PRINT("0", "%.0d", 0);
  EXPECT_PRINT("0x0|0X1F|00", "%#x|%#X|%#o", 0, 31, 0);
  EXPECT_PRINT("12", "%#u", 12);  // no prefix for decimal
  // Zero padding pads with zeros even with a precision.
  EXPECT_PRINT("00000007", "%08.3d", 7);
  EXPECT_PRINT("-0007|+0007| 0007", "%05d|%+05d|% 05d", -7, 7, 7);
  EXPECT_PRINT("0x00ff", "%#06x", 255);
  // Otherwise blanks, then sign or prefix, then precision zeros.
  EXPECT_PRINT("  -007|  0x0ff", "%6.3d|%#7.3x", -7, 255);
  EXPECT_PRINT("-007  |0x0ff  |+5", "%-6.3d|%-#7.3x|%-+d", -7, 255, 5);
  // "-" cancels "0" and "0" is ignored once "-" is set; "+" wins over " ".
  EXPECT_PRINT("7    |7    ", "%0-5d|%-05d", 7, 7);
  EXPECT_PRINT("+7|+7", "%+ d|% +d", 7, 7);
  EXPECT_PRINT(" 7", "% d", 7);
  // Width and precision from arguments; a negative width pads nothing.
  EXPECT_PRINT("   42|042|42", "%*d|%.*d|%*d", 5, 42, 3, 42, -5, 42);
  EXPECT_PRINT("42  ", "%-*d", 4, 42);  // "*" ends the flags: the "-" before it counts
  // Length letters: "l" then "h"; "h" has no effect.
  EXPECT_PRINT("5|5", "%hd|%lhd", 5, 5L);
}

TEST(StrPrint, LongArgumentsAreNative) {
  // The "l" modifier reads a native long, so a pointer printed with %lx is whole.
  long big = 0x123456789abcdefL;
  EXPECT_PRINT("123456789abcdef|-81985529216486895", "%lx|%ld", big, -big);
  EXPECT_PRINT("-9223372036854775808", "%ld", LONG_MIN);
  int object = 0;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%lx", static_cast<unsigned long>(PrintPtr(&object)));
  EXPECT_PRINT(expected, "%lx", PrintPtr(&object));
  // Without "l" a plain int is read.
  EXPECT_PRINT("ffffffff", "%x", static_cast<int>(-1));
}

TEST(StrPrint, CharactersAndStrings) {
  EXPECT_PRINT("A|  A|A  |00A", "%c|%3c|%-3c|%03c", 'A', 'A', 'A', 'A');
  EXPECT_PRINT("abc|  abc|abc  |ab|00abc", "%s|%5s|%-5s|%.2s|%05s", "abc", "abc", "abc", "abc",
               "abc");
  // A null string prints nothing at all, not even its padding.
  EXPECT_PRINT("[]|[]|[]", "[%s]|[%2s]|[%-02.1s]", static_cast<const char*>(nullptr),
               static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
  // A precision never reads past its count: the text need not be terminated.
  const char unterminated[3] = {'x', 'y', 'z'};
  EXPECT_PRINT("xy", "%.2s", unterminated);
  // A text printed into itself is appended to.
  char self[32] = "R";
  EXPECT_EQ(Strsprintf(self, "%s%d", self, 12), 4);
  EXPECT_STREQ(self, "R12");
}

TEST(StrPrint, LengthByteStrings) {
  unsigned char pas[256];
  pas[0] = 200;
  std::memset(pas + 1, 'q', 200);
  Out o = Print("%p", pas);
  EXPECT_EQ(o.Text(), std::string(200, 'q'));
  EXPECT_EQ(o.result, 201);
  const unsigned char hello[] = {5, 'H', 'e', 'l', 'l', 'o', '!'};
  EXPECT_PRINT("Hello|  Hel|Hello   ", "%p|%5.3p|%-8p", hello, hello, hello);
  EXPECT_PRINT("[]|[]|5", "[%p]|[%5p]|%d", static_cast<const unsigned char*>(nullptr),
               static_cast<const unsigned char*>(nullptr), 5);
}

TEST(StrPrint, StringResources) {
  SeamsRecorder fake;
  auto* module = reinterpret_cast<TskKovaModule*>(&fake);
  fake.resources[{module, 12}] = "Module text";
  fake.resources[{nullptr, 3}] = "Library";
  EXPECT_PRINT("<Module text>", "<%r>", module, 12);
  EXPECT_PRINT("<  Lib>", "<%5.3r>", static_cast<TskKovaModule*>(nullptr), 3);
  // A missing resource prints as the empty string, padded like any string; the arguments after
  // it are still in step.
  EXPECT_PRINT("<>|<   >|7", "<%r>|<%3r>|%d", module, 99, module, 99, 7);
}

TEST(StrPrint, Percent) {
  EXPECT_PRINT("100%", "100%%", 0);
  EXPECT_PRINT("    %|%    |0000%", "%5%|%-5%|%05%", 0);
}

TEST(StrPrint, UnknownConversionStopsWithoutTerminator) {
  for (const char* format : {"ab%i", "ab%", "ab%e", "ab%f", "ab%n", "ab%hld", "ab%lld"}) {
    Out o = Print(format, 1, 2);
    EXPECT_EQ(o.result, -1) << format;
    EXPECT_EQ(std::string(o.buffer, 3), "ab#") << format;  // output so far, no terminator
  }
}

TEST(StrPrint, StreamVariants) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Strfprintf(f, "%s=%04d", "n", 42), 6);
  // Longer than the engine's own stream buffer, to cross its flushes.
  EXPECT_EQ(Strfprintf(f, "|%1500d|", 1), 1502);
  EXPECT_EQ(Strfprintf(f, "x%i"), -1);
  std::rewind(f);
  char back[2048] = {};
  std::size_t n = std::fread(back, 1, sizeof back, f);
  std::fclose(f);
  EXPECT_EQ(n, 6u + 1502u + 1u);  // the "x" before the bad conversion stays
  EXPECT_EQ(std::string(back, 6), "n=0042");
  EXPECT_EQ(back[6 + 1502], 'x');
  EXPECT_EQ(Strfprintf(nullptr, "abc"), -1);
}

TEST(StrPrint, BoundedVariantCutsAndTerminates) {
  struct Case {
    std::size_t capacity;
    const char* expected;
    int result;
    bool cut;
  } cases[] = {
      {16, "value 12345", 12, false},
      {12, "value 12345", 12, false},  // exactly fits with its terminator
      {11, "value 1234", 11, true},
      {3, "va", 3, true},
      {1, "", 1, true},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Strsnprintf(buffer, c.capacity, "%s %d", "value", 12345), c.result) << c.capacity;
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.capacity], '#');  // nothing past the capacity
    EXPECT_EQ(StrStringError(), c.cut) << c.capacity;
  }
  // Padding is cut as well, and a bad conversion still leaves a terminated buffer.
  char buffer[8];
  EXPECT_EQ(Strsnprintf(buffer, sizeof buffer, "%100d", 1), 8);
  EXPECT_STREQ(buffer, "       ");
  EXPECT_TRUE(StrStringError());
  EXPECT_EQ(Strsnprintf(buffer, sizeof buffer, "ab%icd", 1), -1);
  EXPECT_STREQ(buffer, "ab");
  // Capacity 0 stores nothing and still tells whether something was lost.
  EXPECT_EQ(Strsnprintf(buffer, 0, "x"), 0);
  EXPECT_TRUE(StrStringError());
  EXPECT_EQ(Strsnprintf(buffer, 0, "%s", ""), 0);
  EXPECT_FALSE(StrStringError());
}
