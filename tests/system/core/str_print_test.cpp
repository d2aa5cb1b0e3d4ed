#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "system/core/str.h"
#ifndef LQ_THROUGH_LIBRARY  // the library's internals
#include "system/core/seams.h"
#include "system/core/str_bounded.h"
#endif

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

TEST(StrPrint, ThirtyTwoBitValuesPrintInTheirWidthWithOrWithoutL) {
  // The library's own texts print 32-bit LONGs with %lx and %ld.
  const LONG minusOne = -1, location = 0x1005;
  EXPECT_PRINT("Location 0xffffffff (-1)", "Location 0x%lx (%ld)", minusOne, minusOne);
  EXPECT_PRINT("Location 0x1005 (4101)", "Location 0x%lx (%ld)", location, location);
  EXPECT_PRINT("-1|ffffffff|FFFFFFFF|4294967295|37777777777", "%d|%x|%lX|%lu|%lo", minusOne,
               minusOne, minusOne, minusOne, minusOne);
  EXPECT_PRINT("-1|-1|ffffffff", "%hd|%lhd|%lhx", minusOne, minusOne, minusOne);
  // A ULONG read by %d gives the signed value of its 32 bits; narrower types count as int.
  EXPECT_PRINT("-1|4294967295", "%ld|%lu", ULONG{0xffffffff}, ULONG{0xffffffff});
  EXPECT_PRINT("ffffffff|65535|A", "%lx|%lu|%lc", SHORT{-1}, USHORT{0xffff}, 'A');
  EXPECT_PRINT("1|0", "%ld|%d", true, false);
}

TEST(StrPrint, SixtyFourBitValuesAndPointersPrintWhole) {
  const long big = 0x123456789abcdefL;
  EXPECT_PRINT("123456789abcdef|123456789abcdef|-81985529216486895", "%lx|%x|%d", big, big, -big);
  EXPECT_PRINT("-9223372036854775808|18446744073709551615", "%ld|%u", LONG_MIN,
               std::uint64_t{~0ull});
  int object = 0;
  const void* address = &object;
  char expected[128];
  const auto whole = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address));
  std::snprintf(expected, sizeof expected, "%lx|%lx|%lX|%lu", whole, whole, whole, whole);
  EXPECT_PRINT(expected, "%lx|%x|%X|%u", &object, address, &object, PrintPtr(address));
  EXPECT_PRINT("0|0", "%x|%lx", nullptr, static_cast<int*>(nullptr));
}

int kAnyObject = 0;

// An argument that does not suit its conversion, or a missing one, stops the engine as an unknown
// conversion does: nothing is read as a type it was not passed as.
TEST(StrPrint, ArgumentsThatDoNotSuitTheirConversionStopTheEngine) {
  struct Case {
    Out out;
    const char* so_far;
  } cases[] = {
      {Print("ab%s", 5), "ab"},
      {Print("ab%p", 5L), "ab"},
      {Print("ab%c", "x"), "ab"},
      {Print("ab%*d", "x", 1), "ab"},
      {Print("ab%.*d", &kAnyObject, 1), "ab"},
      {Print("ab%s", static_cast<const void*>("x")), "ab"},
      {Print("ab%r", 1, 2), "ab"},
      {Print("ab%d|%d", 1), "ab1|"},
      {Print("ab%d%s", 1), "ab1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.out.result, -1) << c.so_far;
    const std::size_t n = std::strlen(c.so_far);
    EXPECT_EQ(std::string(c.out.buffer, n + 1), std::string(c.so_far) + "#");
  }
  // Arguments left over are ignored, as in C.
  EXPECT_PRINT("1", "%d", 1, 2, "three");
}

TEST(StrPrint, TextsTakeCharPointersCStringsAndNull) {
  const CString text = "cstring";
  char buffer[8] = "buffer";
  const unsigned char pas[] = {3, 'a', 'b', 'c'};
  EXPECT_PRINT("cstring|buffer|abc|[]|[]", "%s|%s|%.3s|[%4s]|[%p]", text, buffer,
               reinterpret_cast<const char*>(pas + 1), nullptr, nullptr);
  EXPECT_PRINT("abc|abc", "%p|%.3s", pas, pas + 1);
}

// The C forms read the arguments as C passes them: an int without "l", a native long with it.
int PrintC(char* buffer, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = Strvsprintf(buffer, format, ap);
  va_end(ap);
  return n;
}

TEST(StrPrint, TheCFormsKeepTheirRule) {
  char buffer[128];
  const LONG minusOne = -1;
  EXPECT_EQ(
      PrintC(buffer, "0x%lx (%ld)|%x", static_cast<unsigned long>(static_cast<ULONG>(minusOne)),
             static_cast<long>(minusOne), minusOne),
      25);
  EXPECT_STREQ(buffer, "0xffffffff (-1)|ffffffff");
  int object = 0;
  char expected[64];
  std::snprintf(expected, sizeof expected, "%lx", static_cast<unsigned long>(PrintPtr(&object)));
  PrintC(buffer, "%lx", PrintPtr(&object));
  EXPECT_STREQ(buffer, expected);
  // The exported ... form is the C one too.
  int (*cForm)(char*, const char*, ...) = &Strsprintf;
  EXPECT_EQ(cForm(buffer, "%s %d", "c", 3), 4);
  EXPECT_STREQ(buffer, "c 3");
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

#ifndef LQ_THROUGH_LIBRARY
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
#endif

// Where the engine does not do what C's printf does.
TEST(StrPrint, WhereTheEngineDiffersFromC) {
  EXPECT_PRINT("0010", "%#.3o", 8);               // the prefix comes on top of the precision
  EXPECT_PRINT("0x0000ff", "%#08.3x", 255);       // zero padding is kept with a precision
  EXPECT_PRINT("   007", "%*.*d", 6, 3, 7);       // the width argument comes first
  EXPECT_PRINT("5|5", "%+u|% u", 5, 5);           // sign flags only for d
  EXPECT_PRINT("x|  x", "%.0c|%3.0c", 'x', 'x');  // a precision does not cut a character
  EXPECT_PRINT("7|7", "%*d|%-*d", -3, 7, -3, 7);  // a negative width pads nothing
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

#ifndef LQ_THROUGH_LIBRARY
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
#endif
