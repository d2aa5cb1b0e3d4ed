/*
 * Checks how a template with $SYS, $REG and $DIR lines is expanded into a report file, and the
 * functions that parse a log code, decide whether diagnostics are wanted and supply the standard
 * template. System facts and registry contents come from a FakeSource that a test fills before it
 * calls Expand(), while $DIR reads real files in a temporary folder. Expand() writes the report
 * with SysInfoWrite and reads it back, so reports are compared as text, down to tabs and line
 * ends. The test of the diagnostics start sets a real option, with XDG_CONFIG_HOME pointed at a
 * temporary folder.
 */
#include "system/core/diagnostics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "system/core/registry.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing report shows up as a text
// mismatch.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FakeSource : public SysInfoSource {
 public:
  Facts facts;
  std::map<std::string, std::vector<std::string>> subkeys;  // "root|path"
  std::map<std::string, std::vector<Value>> values;

  Facts SystemFacts() override { return facts; }
  // False means that the key is missing. A key without children therefore needs an entry with an
  // empty list, as B and Deep have in the dump test.
  bool Subkeys(const std::string& root, const std::string& path,
               std::vector<std::string>& names) override {
    auto it = subkeys.find(root + "|" + path);
    if (it == subkeys.end()) return false;
    names = it->second;
    return true;
  }
  // A key found only in `subkeys` exists but has no values: the result is true and `out` stays as
  // it came in.
  bool Values(const std::string& root, const std::string& path, std::vector<Value>& out) override {
    auto it = values.find(root + "|" + path);
    if (it == values.end()) return subkeys.count(root + "|" + path) > 0;
    out = it->second;
    return true;
  }
};

class SysInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // literal.
    char pattern[] = "/tmp/sysinfo_XXXXXX";
    dir_ = ::mkdtemp(pattern);
    file_ = dir_ + "/out.txt";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Expand(const std::string& text) {
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed write is recorded
    // and the file is read all the same.
    EXPECT_TRUE(SysInfoWrite(text, file_, source_));
    return ReadAll(file_);
  }
  std::string dir_, file_;
  FakeSource source_;
};

TEST_F(SysInfoTest, PlainTextAndUnknownDirectivesPassUnchanged) {
  // "$ABC" and "$ x" are copied like other text. The last input line has no line end, but the
  // report adds one.
  EXPECT_EQ(Expand("LQL4.04\n\n$ABC rest\n$ x\nend"), "LQL4.04\n\n$ABC rest\n$ x\nend\n");
  EXPECT_FALSE(::access((file_ + ".tmp").c_str(), F_OK) == 0);
}

TEST_F(SysInfoTest, SystemFactsLines) {
  auto& f = source_.facts;
  f.processors = 4;
  f.processorType = 586;
  f.processorLevel = 6;
  // Printed in decimal: 0x3a09 is 14857.
  f.processorRevision = 0x3a09;
  f.processorArchitecture = 0;
  // Entries 1 to 6 lie just above 5 * 2^30 = 5368709120 and do not fit in 32 bits, so a figure cut
  // short would show. Adding the index makes them differ, so a swapped pair shows too.
  for (int i = 0; i < 7; ++i) f.memory[i] = i == 0 ? 42 : (std::uint64_t{5} << 30) + i;
  f.osMajor = 6;
  f.osMinor = 1;
  // The report gives this as decimal 74565 and again as its upper and lower 16 bits in
  // hexadecimal, 1 and 2345.
  f.osBuild = 0x12345;
  f.osPlatform = 2;
  f.servicePack = "SP1";
  f.defaultPrinter = "lp0,cups,ipp";
  // The last field is printed in hexadecimal, so 0x40 appears as 40 and not as 64.
  f.printers = {{"lp0", "ipp://a", 0x40}, {"lp1", "usb", 0x2}};
  EXPECT_EQ(Expand("$SYS\nafter"),
            "Processor 4 586 6 14857 0\n"
            "Memory 42 5368709121 5368709122 5368709123 5368709124 5368709125 5368709126\n"
            "OS maj=6 min=1 bld=74565 bldH=1 bldL=2345 plt=2 ID=SP1\n\n"
            "Device lp0,cups,ipp\n"
            "Printer lp0\tipp://a\t40\nPrinter lp1\tusb\t2\n\nafter\n");
}

TEST_F(SysInfoTest, RegistryDumpOrderFormatsAndCap) {
  // Longer than the dump's cap: the report states the full size, c8 in hexadecimal, but shows just
  // the first 128 bytes.
  std::vector<std::uint8_t> big(200);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i);
  // Siblings come out last to first, so B precedes A, and a key's values precede its subkeys, so
  // Deep follows A. A line starts with the key's own name, not its full path.
  source_.subkeys["HKEY_CURRENT_USER|Software\\P"] = {"A", "B"};
  source_.subkeys["HKEY_CURRENT_USER|Software\\P\\A"] = {"Deep"};
  source_.subkeys["HKEY_CURRENT_USER|Software\\P\\A\\Deep"] = {};
  source_.subkeys["HKEY_CURRENT_USER|Software\\P\\B"] = {};
  // The starting key's own values are not listed.
  source_.values["HKEY_CURRENT_USER|Software\\P"] = {{"Own", REG_SZ, {'x', 0}}};
  // A value without a name is listed under the key name alone. The size counts the closing zero,
  // so "hi" has 3 bytes, and the number is dumped in stored byte order, 010000ff.
  source_.values["HKEY_CURRENT_USER|Software\\P\\A"] = {{"", REG_SZ, {'h', 'i', 0}},
                                                        {"Num", REG_DWORD, {1, 0, 0, 0xff}}};
  source_.values["HKEY_CURRENT_USER|Software\\P\\A\\Deep"] = {
      {"Path", REG_EXPAND_SZ, {'%', 'T', 0}}};
  source_.values["HKEY_CURRENT_USER|Software\\P\\B"] = {{"Blob", REG_BINARY, big}};
  std::string hex;
  // Byte i of the blob has the value i, so the counter gives the expected digits. The array has
  // room for two digits and the zero that snprintf adds.
  for (int i = 0; i < 128; ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", i);
    hex += two;
  }
  EXPECT_EQ(Expand("$REG HKEY_CURRENT_USER\\Software\\P\n"),
            "HKEY_CURRENT_USER\\Software\\P\n"
            "B\\Blob c8 " +
                hex +
                "\n"
                "A 3 hi\n"
                "A\\Num 4 010000ff\n"
                "Deep\\Path 3 %T\n"
                "\n");
}

TEST_F(SysInfoTest, RegistryArgumentOnlyWithoutBackslashOrKnownRoot) {
  // The source has data for the unknown root, so a report without "S\v" shows that the root name
  // was refused, not that there was nothing to list.
  source_.subkeys["HKEY_NOWHERE|X"] = {"S"};
  source_.values["HKEY_NOWHERE|X\\S"] = {{"v", REG_SZ, {'a', 0}}};
  // The third line also shows that a tab may separate the argument. The empty text behind the last
  // line end becomes one empty line.
  EXPECT_EQ(Expand("$REG HKEY_CURRENT_USER\n$REG HKEY_NOWHERE\\X\n$REG\tHKEY_USERS\\Missing\n"),
            "HKEY_CURRENT_USER\nHKEY_NOWHERE\\X\nHKEY_USERS\\Missing\n\n");
}

TEST_F(SysInfoTest, DirectoryListingRecursesWithoutFollowingLinks) {
  std::string tree = dir_ + "/tree";
  ASSERT_EQ(::mkdir(tree.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((tree + "/sub").c_str(), 0700), 0);
  std::ofstream(tree + "/a.txt") << "12345678901234567";  // 17 bytes
  std::ofstream(tree + "/sub/b.bin") << "x";
  // The link leads back to the top of the tree, so a listing that followed it would show the same
  // files again below "loop".
  ASSERT_EQ(::symlink(tree.c_str(), (tree + "/sub/loop").c_str()), 0);
  std::string out = Expand("$DIR " + tree + "\n");
  std::istringstream lines(out);
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  // Fields are separated by tabs. Cutting at the last one drops the time, which differs from run
  // to run, and leaves the size in hexadecimal: 17 bytes is 11.
  EXPECT_EQ(first.substr(0, first.rfind('\t')), tree + "/a.txt\t11");
  EXPECT_EQ(second.substr(0, second.rfind('\t')), tree + "/sub/b.bin\t1");
  // The link is listed as an entry, not entered.
  EXPECT_EQ(third.substr(0, third.find('\t')), tree + "/sub/loop");
  std::string when = first.substr(first.rfind('\t') + 1);
  EXPECT_EQ(when.size(), std::string("Jan 01, 2024 - 00:00:00").size()) << when;
}

TEST_F(SysInfoTest, UnwritableTargetFails) {
  EXPECT_FALSE(SysInfoWrite("x", dir_ + "/no/such/folder/file.txt", source_));
}

// Blanks around the number and a "0x" in front are accepted. Eight digits are the limit, so
// "ffffffff" passes and "123456789" does not.
TEST(DiagnosticsLogCode, HexadecimalFieldOnly) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> code;
  } cases[] = {{"1a2f0", 0x1A2F0},   {" 0x1A2F0 ", 0x1A2F0},      {"ffffffff", 0xFFFFFFFF},
               {"", std::nullopt},   {"zz", std::nullopt},        {"12 34", std::nullopt},
               {"0x", std::nullopt}, {"123456789", std::nullopt}, {"-1", std::nullopt}};
  for (const auto& c : cases) {
    // The 7 marks the variable as untouched: a refused text must leave it as it was.
    std::uint32_t code = 7;
    EXPECT_EQ(DiagnosticsParseLogCode(c.text, code), c.code.has_value()) << c.text;
    EXPECT_EQ(code, c.code.value_or(7)) << c.text;
  }
}

TEST(DiagnosticsStart, RegistryOptionOrMagicFile) {
  char pattern[] = "/tmp/diagstart_XXXXXX";
  std::string home = ::mkdtemp(pattern);
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied into a string, because the text behind the getenv pointer may change with the setenv
  // below.
  std::optional<std::string> oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);

  EXPECT_FALSE(DiagnosticsWanted(home));
  ASSERT_TRUE(SetRegOption(nullptr, "DiagnosticMode", true));
  EXPECT_TRUE(DiagnosticsWanted(home));
  ASSERT_TRUE(SetRegOption(nullptr, "DiagnosticMode", false));
  EXPECT_FALSE(DiagnosticsWanted(home));
  // The option is off at this point, so the file alone, even empty, is enough.
  std::ofstream(home + "/magic.txt") << "";
  EXPECT_TRUE(DiagnosticsWanted(home));

  if (oldConfig)
    setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  std::system(("rm -rf '" + home + "'").c_str());
}

}  // namespace

TEST(SysInfoTemplateText, NoticeVersionFactsFolderThenKeysInOrder) {
  std::string t = SysInfoTemplate("/opt/prog");
  // rfind from position 0 can match only at the very start, so this fixes how the template begins.
  EXPECT_EQ(t.rfind("This file is for temporary technical support information only and can be "
                    "discarded without affecting program operation.\n\nLQL4.04\n\n$SYS\n\n"
                    "$DIR /opt/prog\n\n$REG HKEY_CLASSES_ROOT\\CLSID\\{f414c260",
                    0),
            0u);
  EXPECT_NE(t.find("$REG HKEY_CLASSES_ROOT\\cctfile\n"
                   "$REG HKEY_CURRENT_USER\\Software\\Brantock\\LumicadLite4\n"),
            std::string::npos);
  // Counts the directives by their "$", so a key added to or dropped from the template changes
  // this number.
  EXPECT_EQ(std::count(t.begin(), t.end(), '$'), 12);
  EXPECT_EQ(t.back(), '\n');
}
