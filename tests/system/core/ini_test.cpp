/*
 * Exercises reading and writing of settings through real files in a temporary home folder. A test
 * usually writes bytes directly, calls the Ini functions, and compares either the value read or
 * the whole file afterwards. Section and key names match in any case, and a section may occur more
 * than once in a file. The environment and the module state are shared by the process, so the
 * fixture points them at the temporary folder before starting the modules and puts the environment
 * back when a test ends.
 */
#include "system/core/ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lqiniXXXXXX";
    home = mkdtemp(name);
    // The old values are saved before they are overwritten; an optional left empty records that
    // the variable was not set.
    if (const char* old = std::getenv("LQ_HOME")) oldHome = old;
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig = old;
    // Both variables must be in place before the modules start, or the paths chosen then would not
    // lie in the temporary folder.
    setenv("LQ_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    DirModuleInit();
    IniModuleInit();
    settings = home + "/lq.ini";
  }
  void TearDown() override {
    IniModuleExit();
    Restore("LQ_HOME", oldHome);
    Restore("XDG_CONFIG_HOME", oldConfig);
    DirModuleExit();
    std::system(("rm -rf '" + home + "'").c_str());
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // lstat does not follow links, so a link counts as existing even when its target is gone.
  static bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
  }
  // A leading ! marks a value that was not found, so a default can be told from the same text read
  // out of the file.
  std::string Get(const char* section, const char* key, const char* def = "(default)") {
    CString text;
    const bool found = IniGetString(eIniSettings, section, key, def, text);
    return (found ? "" : "!") + text;
  }

  std::string home;
  std::string settings;
  std::optional<std::string> oldHome;
  std::optional<std::string> oldConfig;
};

// System occurs twice, as [ System ] and [SYSTEM], with [other] between them. The lines [] and
// [Other] x look like headers but start no section, so what follows them still belongs to the
// first System.
const char kSample[] =
    "; settings\n"
    "[ System ]   \n"
    "  ToolFolder  =  /opt/tools  \n"
    "; Font = \"Commented\" 8\n"
    "/Hidden = 1\n"
    "a\tb = tab before the equals sign\n"
    "Font=\"Arial\" Bold 10\n"
    "[] \n"
    "after = empty header is no header\n"
    "[Other] x\n"
    "junk = header with text after it is no header\n"
    "[other]\n"
    "key = first\n"
    "[SYSTEM]\n"
    "Second = in another occurrence\n"
    "font = not the first\n";

TEST_F(IniTest, ReadingFindsKeysOfEveryOccurrenceOfTheSection) {
  EXPECT_EQ(Get("System", "ToolFolder"), "!(default)");  // no file yet
  Write(settings, kSample);
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  } cases[] = {
      {"System", "ToolFolder", "/opt/tools"},
      {"system", "TOOLFOLDER", "/opt/tools"},
      {"System", "Font", "\"Arial\" Bold 10"},  // the first, not the comment's
      {"System", "Hidden", "!(default)"},
      {"System", "a\tb", "!(default)"},
      {"System", "after", "empty header is no header"},
      {"System", "junk", "header with text after it is no header"},
      {"System", "Second", "in another occurrence"},
      {"Other", "key", "first"},
      {"Other", "junk", "!(default)"},
      {"Missing", "key", "!(default)"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.key;
  CString text = "x";
  // Defaults are trimmed like values from the file, and a null default gives an empty text.
  EXPECT_FALSE(IniGetString(eIniSettings, nullptr, "key", " d ", text));
  EXPECT_EQ(text, "d");
  EXPECT_FALSE(IniGetString(eIniSettings, "System", nullptr, nullptr, text));
  EXPECT_EQ(text, "");
  char buffer[4];
  EXPECT_TRUE(IniGetString(eIniSettings, "System", "ToolFolder", "", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "/op");
  EXPECT_FALSE(IniGetString(eIniSettings, "System", "none", "  default  ", buffer, 4));
  EXPECT_STREQ(buffer, "def");
}

// Counting runs over both System sections: indexes 0 to 8 cover ToolFolder to junk, including the
// two lines that only look like headers, and 9 and 10 are Second and font.
TEST_F(IniTest, LinesOfASectionAreCountedWithCommentsAcrossOccurrences) {
  Write(settings, kSample);
  struct Case {
    int index;
    bool found;
    const char* key;
    const char* value;
  } cases[] = {
      {0, true, "ToolFolder", "/opt/tools"},
      {1, true, "", ""},  // a comment
      {4, true, "Font", "\"Arial\" Bold 10"},
      {5, true, "", ""},  // "[] " is no header, so it is a line of the section
      {6, true, "after", "empty header is no header"},
      {8, true, "junk", "header with text after it is no header"},
      {9, true, "Second", "in another occurrence"},
      {10, true, "font", "not the first"},
      {11, false, "", ""},
      {-1, false, "", ""},
  };
  for (const Case& c : cases) {
    CString key = "x";
    CString value = "y";
    EXPECT_EQ(IniGetLine(eIniSettings, "system", c.index, key, value), c.found) << c.index;
    EXPECT_EQ(key, c.key) << c.index;
    EXPECT_EQ(value, c.value) << c.index;
  }
  char key[3];
  char value[5];
  EXPECT_TRUE(IniGetLine(eIniSettings, "System", 0, key, sizeof key, value, sizeof value));
  EXPECT_STREQ(key, "To");
  EXPECT_STREQ(value, "/opt");
}

TEST_F(IniTest, WritingPutsTheKeyFirstInTheSectionAndKeepsEveryOtherByte) {
  // x=y begins 1025 characters into the comment, so a reader that cut lines into pieces of about
  // that size could take it for a key.
  const std::string longComment = "; " + std::string(1023, 'c') + "x=y " + std::string(5000, 'd');
  const std::string longValue = "long = " + std::string(3000, 'v');
  Write(settings, "; top\n[Other]\nkey = other\n  [ Sec ]\na = 1\nKey = old\n" + longComment +
                      "\n" + longValue + "\n[sec]\nKEY=old2\nb = 2");
  // The new line goes directly under the first matching header in the caller's spelling, and the
  // old Key and KEY lines both go away. A last line without a line end stays without one.
  ASSERT_TRUE(IniSetString(eIniSettings, "SEC", "key", "new"));
  EXPECT_EQ(Read(settings), "; top\n[Other]\nkey = other\n  [ Sec ]\nkey = new\na = 1\n" +
                                longComment + "\n" + longValue + "\n[sec]\nb = 2");
  EXPECT_EQ(Get("Sec", "key"), "new");
  EXPECT_EQ(Get("Sec", "x"), "!(default)");  // the long comment is not split into lines
  EXPECT_FALSE(Exists(home + "/lqnew96.ert"));
  EXPECT_FALSE(Exists(home + "/lqold96.ert"));
  // A missing section is appended after an empty line.
  ASSERT_TRUE(IniSetString(eIniSettings, "New", "k", "v"));
  // The last line had no line end, so it gets one before the empty line. The 21 characters
  // compared run from b = 2 to the end.
  EXPECT_EQ(Read(settings).substr(Read(settings).size() - 21), "b = 2\n\n[New]\n\nk = v\n\n");
}

TEST_F(IniTest, WritingCreatesAMissingFile) {
  ASSERT_TRUE(IniSetString(eIniState, "WindowPos", "Main", "1 2 3 4"));
  EXPECT_EQ(Read(home + "/lqstate.ini"), "\n[WindowPos]\n\nMain = 1 2 3 4\n\n");
  EXPECT_EQ(IniPathGet(eIniState), home + "/lqstate.ini");
}

TEST_F(IniTest, CrLfFilesReadWithoutCarriageReturnsAndStayCrLf) {
  Write(settings, "[System]\r\nFont = \"Arial\" 9\r\nLocalStateFile = yes\r\n");
  EXPECT_EQ(Get("System", "Font"), "\"Arial\" 9");
  bool local = false;
  EXPECT_TRUE(IniGetBool(eIniSettings, "System", "LocalStateFile", false, local));
  EXPECT_TRUE(local);
  // New lines take over the file's CrLf, both inside a section and in one appended at the end.
  ASSERT_TRUE(IniSetString(eIniSettings, "System", "ToolFolder", "/t"));
  ASSERT_TRUE(IniSetString(eIniSettings, "Other", "k", "v"));
  EXPECT_EQ(Read(settings),
            "[System]\r\nToolFolder = /t\r\nFont = \"Arial\" 9\r\nLocalStateFile = yes\r\n"
            "\r\n[Other]\r\n\r\nk = v\r\n\r\n");
}

// The table holds texts that would change meaning in the file: a line end would start another
// line, ] would close the header early, = would divide the key, and a leading ; or / would make
// the line a comment. Blank names and null texts are refused as well.
TEST_F(IniTest, TextsThatCouldNotBeReadBackAreRefusedAndTheFileStaysAsItWas) {
  const std::string before = "[S]\nk = 1\n";
  Write(settings, before);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "k", "two\nlines"}, {"S", "k", "cr\r"},  {"S", "a\nb", "v"}, {"S\n[T", "k", "v"},
      {"S]", "k", "v"},         {"S", "a=b", "v"},   {"S", "a\tb", "v"}, {"S", "; c", "v"},
      {"S", "/c", "v"},         {"S", "  ", "v"},    {" ", "k", "v"},    {nullptr, "k", "v"},
      {"S", nullptr, "v"},      {"S", "k", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IniSetString(eIniSettings, c.section, c.key, c.value))
        << (c.section ? c.section : "(null)") << " " << (c.key ? c.key : "(null)");
  }
  EXPECT_EQ(Read(settings), before);
  EXPECT_FALSE(IniSetFontParts(eIniSettings, "S", "Font", "A\"B", 10, 0));
  EXPECT_EQ(Read(settings), before);
}

TEST_F(IniTest, AnInterruptedRewriteLeavesTheFileWholeAndALeftoverCopyIsCleanedLater) {
  const std::string before = "[S]\nk = 1\n";
  Write(settings, before);
  // A write that died after making its new copy: the file itself is untouched and readable.
  const std::string leftover = home + "/lqnew96.ert";
  Write(leftover, "[S]\nk = half");
  Write(home + "/lqold96.ert", "stale");
  EXPECT_EQ(Get("S", "k"), "1");
  // While the copy is fresh it may belong to a writer at work: no second writer touches it.
  EXPECT_FALSE(IniSetString(eIniSettings, "S", "k", "2"));
  EXPECT_EQ(Read(settings), before);
  EXPECT_EQ(Read(leftover), "[S]\nk = half");
  // Once it is old, it is a leftover.
  utimbuf old{1000000000, 1000000000};
  // Only the age of the copy changes here, not its content, so age alone decides whether it is
  // discarded.
  ASSERT_EQ(utime(leftover.c_str(), &old), 0);
  ASSERT_TRUE(IniSetString(eIniSettings, "S", "k", "2"));
  EXPECT_EQ(Read(settings), "[S]\nk = 2\n");
  EXPECT_FALSE(Exists(leftover));
  EXPECT_FALSE(Exists(home + "/lqold96.ert"));
  // A link in place of the new copy is never followed.
  const std::string victim = home + "/victim";
  Write(victim, "keep");
  // Opening the new copy through this link would overwrite victim, so the write must fail instead.
  ASSERT_EQ(symlink(victim.c_str(), leftover.c_str()), 0);
  EXPECT_FALSE(IniSetString(eIniSettings, "S", "k", "3"));
  EXPECT_EQ(Read(victim), "keep");
  EXPECT_EQ(Read(settings), "[S]\nk = 2\n");
}

TEST_F(IniTest, TypedValuesReadAsTheirTextForms) {
  Write(settings,
        "[T]\non = On\none = 1\nno = FALSE\nint = -12\nbig = 99999999999\nword = x\n"
        "hex = 0x00FF00\nHEX = 0X00ff00\nlight = Light gray\nfg = Foreground\ndec = 255\n"
        "rect = 10 20 30 40\nhalf = 1 2\npath = /a/b.txt\nrel = sub/c.ini\n");
  bool b = false;
  EXPECT_TRUE(IniGetBool(eIniSettings, "T", "on", false, b));
  EXPECT_TRUE(b);
  // The result tells whether the key exists, not whether its text is valid: an unusable text
  // yields true together with the default.
  EXPECT_TRUE(IniGetBool(eIniSettings, "T", "one", false, b));
  EXPECT_FALSE(b);  // "1" is no Boolean: the default
  int i = 7;
  EXPECT_TRUE(IniGetBool(eIniSettings, "T", "no", true, i));
  EXPECT_EQ(i, 0);
  EXPECT_FALSE(IniGetBool(eIniSettings, "T", "missing", true, i));
  EXPECT_EQ(i, 1);
  struct IntCase {
    const char* key;
    bool found;
    int value;
  } ints[] = {{"int", true, -12}, {"big", true, 5}, {"word", true, 5}, {"none", false, 5}};
  // 99999999999 does not fit an int and word holds no number, so both give the default 5 although
  // the key is found.
  for (const IntCase& c : ints) {
    EXPECT_EQ(IniGetInt(eIniSettings, "T", c.key, 5, i), c.found) << c.key;
    EXPECT_EQ(i, c.value) << c.key;
  }
  EXPECT_FALSE(IniGetInt(eIniSettings, "T", "none", i));
  EXPECT_EQ(i, 0);
  struct ColorCase {
    const char* key;
    LONG value;
  } colors[] = {{"hex", 0xFF00}, {"HEX", 0xFF00},
                {"light", 10},   {"fg", static_cast<LONG>(0xAA000000u)},
                {"dec", -1},     {"none", -1}};
  // 0x00FF00 is read as hexadecimal in either case, while the decimal 255 is no color and gives
  // the default -1.
  for (const ColorCase& c : colors) {
    LONG color = 0;
    IniGetColor(eIniSettings, "T", c.key, -1, color);
    EXPECT_EQ(color, c.value) << c.key;
  }
  LRCT r;
  // LRCT lists top before left and bottom before right, so this is top 1, left 2, bottom 3, right
  // 4. The text in the file runs left, top, right, bottom.
  const LRCT def{1, 2, 3, 4};
  EXPECT_TRUE(IniGetRect(eIniSettings, "T", "rect", def, r));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  // Numbers missing from a rectangle that was found become 0; the default is not mixed in.
  EXPECT_TRUE(IniGetRect(eIniSettings, "T", "half", def, r));
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 0);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_FALSE(IniGetRect(eIniSettings, "T", "none", def, r));
  EXPECT_EQ(r.top, 1);
  FilePath p("/x/y.z");
  EXPECT_TRUE(IniGetFilePath(eIniSettings, "T", "path", p));
  EXPECT_STREQ(p.FileStringGet(), "/a/b.txt");
  EXPECT_TRUE(IniGetFilePath(eIniSettings, "T", "rel", p));  // relative to the path's folder
  EXPECT_STREQ(p.FileStringGet(), "/a/sub/c.ini");
  EXPECT_FALSE(IniGetFilePath(eIniSettings, "T", "none", p));
  EXPECT_STREQ(p.FileStringGet(), "/a/sub/c.ini");
  EXPECT_FALSE(IniGetFilePath(eIniSettings, "T", "none", "/d/e.f", p));
  EXPECT_STREQ(p.FileStringGet(), "/d/e.f");
  const FilePath fallback("/g/h");
  EXPECT_FALSE(IniGetFilePath(eIniSettings, "T", "none", fallback, p));
  EXPECT_STREQ(p.FileStringGet(), "/g/h");
}

TEST_F(IniTest, TypedValuesWriteTheirTextForms) {
  ASSERT_TRUE(IniSetBool(eIniSettings, "W", "b", true));
  ASSERT_TRUE(IniSetBool(eIniSettings, "W", "i", 0));
  ASSERT_TRUE(IniSetInt(eIniSettings, "W", "n", -42));
  ASSERT_TRUE(IniSetRect(eIniSettings, "W", "r", LRCT{20, 10, 40, 30}));
  FilePath p("/p/q.r");
  ASSERT_TRUE(IniSetFilePath(eIniSettings, "W", "p", p));
  ASSERT_TRUE(IniSetFontParts(eIniSettings, "W", "f", "Arial", 10, 1));
  EXPECT_EQ(Get("W", "b"), "True");
  EXPECT_EQ(Get("W", "i"), "False");
  EXPECT_EQ(Get("W", "n"), "-42");
  EXPECT_EQ(Get("W", "r"), "10 20 30 40");  // left, top, right, bottom
  EXPECT_EQ(Get("W", "p"), "/p/q.r");
  EXPECT_EQ(Get("W", "f"), "\"Arial\" Bold 10");
}

TEST_F(IniTest, FontTextsReadOverTheDefault) {
  // 63 letters and a terminator exceed kIniFaceCapacity, so the face is skipped, yet the size
  // after it is still read.
  const std::string longFace = "\"" + std::string(63, 'q') + "\" 7";
  struct Case {
    const char* text;
    const char* face;
    SHORT size;
    USHORT style;
  } cases[] = {
      {"\"Times New Roman\" 9", "Times New Roman", 9, 1},  // the default's bold stays
      {"\"Arial\" Italic bold 12", "Arial", 12, 3},
      {"Courier 11", "Courier", 11, 1},
      {longFace.c_str(), "Default", 7, 1},  // too long: skipped
      {"\"unterminated 8", "Default", 10, 1},
      {"-5, 99999", "Default", 32767, 1},
      {"", "Default", 10, 1},
  };
  for (const Case& c : cases) {
    // IniFontParse writes only what it recognizes over these values, so each case needs them
    // afresh. Style is a sum of bits, 1 for bold and 2 for italic: Italic bold gives 3. A size
    // above the SHORT range is capped, so 99999 becomes 32767.
    char face[kIniFaceCapacity] = "Default";
    SHORT size = 10;
    USHORT style = 1;
    IniFontParse(c.text, face, size, style);
    EXPECT_STREQ(face, c.face) << c.text;
    EXPECT_EQ(size, c.size) << c.text;
    EXPECT_EQ(style, c.style) << c.text;
  }
  Write(settings, "[System]\nFont = \"Liberation Sans\" 9\n");
  char face[kIniFaceCapacity] = "Arial";
  SHORT size = 10;
  USHORT style = 1;
  EXPECT_TRUE(IniGetFontParts(eIniSettings, "System", "Font", face, size, style));
  EXPECT_STREQ(face, "Liberation Sans");
  EXPECT_EQ(size, 9);
  EXPECT_EQ(style, 1);
}

TEST_F(IniTest, TheStateFileFollowsLocalStateFileAndNamesMatchInAnyCase) {
  Write(home + "/LQ.INI", "[System]\nLocalStateFile = True\n");
  // SetUp started the module before LQ.INI existed, so it must start again to find the file and
  // its LocalStateFile value.
  IniModuleInit();
  EXPECT_EQ(IniPathGet(eIniSettings), home + "/LQ.INI");
  EXPECT_EQ(IniPathGet(eIniState), home + "/config/lqstate.ini");
  // Nothing in the test makes the config folder, so the code under test has to create it.
  ASSERT_TRUE(IniSetInt(eIniState, "S", "n", 3));
  int n = 0;
  EXPECT_TRUE(IniGetInt(eIniState, "S", "n", n));
  EXPECT_EQ(n, 3);
}

}  // namespace
