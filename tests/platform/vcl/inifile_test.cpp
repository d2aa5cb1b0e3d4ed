/*
 * Tests the INI file class against real files: lenient reading, conversion with defaults, and
 * writes that leave unrelated lines alone. A test usually puts raw bytes on disk, works through a
 * TIniFile and then compares the bytes or reads them through a second TIniFile. That second object
 * matters, because the first could answer from memory without anything having reached the disk.
 */
#include "platform/vcl/inifile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Gives each test its own temporary folder, removed afterwards. The INI file itself does not exist
// until a test calls Put or writes through the class.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/inifile-XXXXXX";
    dir_ = mkdtemp(tmpl);
    path_ = dir_ + "/TEST.INI";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  // The temporary stream closes at the end of the statement, so the bytes are on file before a
  // reader opens it. Binary mode here and in Get keeps line ends exact.
  void Put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Get() {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_, path_;
};

TEST_F(IniFileTest, NamesIgnoreCaseAndCrLfLinesRead) {
  // The quoted path ends in a backslash right before the closing quote: the quotes are stripped
  // and the backslash stays, as it is no escape.
  Put("; comment\r\n[General]\r\n  WindowX = 25 \r\nPath=\"C:\\a b\\\"\r\n[MRU]\r\nMRU0=x\r\n");
  vcl::TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("general", "WINDOWX", 0), 25);
  EXPECT_EQ(ini.ReadString("GENERAL", "path", ""), "C:\\a b\\");
  EXPECT_EQ(ini.ReadString("mru", "mru0", ""), "x");
  EXPECT_TRUE(ini.ValueExists("Mru", "Mru0"));
  EXPECT_FALSE(ini.ValueExists("Mru", "Mru1"));
  EXPECT_EQ(ini.ReadString("MRU", "MRU1", "none"), "none");
  EXPECT_FALSE(ini.SectionExists("Other"));
}

TEST_F(IniFileTest, IntegersAndBooleansReadAsTheClassLibraryConvertsThem) {
  // Both $1F and 0x10 are hexadecimal, giving 31 and 16. Empty text, trailing characters as in
  // 12x, and 99999999999, which exceeds 32 bits, all give the default, while the lowest 32-bit
  // value still reads.
  Put("[S]\na=12\nb=-7\nc=abc\nd=$1F\ne=0x10\nf=5\ng=0\nh=\ni=99999999999\nj=12x\nk=-2147483648\n");
  vcl::TIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("S", "a", 3), 12);
  EXPECT_EQ(ini.ReadInteger("S", "b", 3), -7);
  EXPECT_EQ(ini.ReadInteger("S", "c", 3), 3);
  EXPECT_EQ(ini.ReadInteger("S", "d", 3), 31);
  EXPECT_EQ(ini.ReadInteger("S", "e", 3), 16);
  EXPECT_EQ(ini.ReadInteger("S", "h", 3), 3);
  EXPECT_EQ(ini.ReadInteger("S", "i", 3), 3);
  EXPECT_EQ(ini.ReadInteger("S", "j", 3), 3);
  EXPECT_EQ(ini.ReadInteger("S", "k", 3), INT32_MIN);
  EXPECT_TRUE(ini.ReadBool("S", "f", false));
  EXPECT_FALSE(ini.ReadBool("S", "g", true));
  EXPECT_TRUE(ini.ReadBool("S", "c", true));  // no integer: the default
  EXPECT_FALSE(ini.ReadBool("S", "missing", false));
}

TEST_F(IniFileTest, WritesReachTheFileAtOnceAndKeepTheOtherLines) {
  Put("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
  vcl::TIniFile ini(path_);
  EXPECT_TRUE(ini.WriteInteger("a", "X", 5));  // existing key keeps its spelling
  // The new key goes in after x and before the blank line, so the gap between the sections
  // survives.
  EXPECT_TRUE(ini.WriteBool("A", "z", true));  // new key after the last entry
  EXPECT_TRUE(ini.WriteString("C", "w", "v"));
  EXPECT_EQ(Get(), "; keep me\r\n[A]\r\nx=5\r\nz=1\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=v\r\n");
  // Removes the header and entries of B; the blank line above it counts as part of A and stays.
  EXPECT_TRUE(ini.EraseSection("b"));
  EXPECT_EQ(Get(), "; keep me\r\n[A]\r\nx=5\r\nz=1\r\n\r\n[C]\r\nw=v\r\n");
  EXPECT_EQ(vcl::TIniFile(path_).ReadSection("A"), (std::vector<std::string>{"x", "z"}));
}

TEST_F(IniFileTest, AFileReadAndWrittenUnchangedKeepsItsBytes) {
  const std::string text = "[General]\nWindowX=10\n;note\nodd line\n\n[MRU]\nMRU0=/a/b.tvx\n";
  Put(text);
  vcl::TIniFile ini(path_);
  // The text mixes LF line ends, a note and a line without an equals sign; all must come back byte
  // for byte.
  EXPECT_TRUE(ini.UpdateFile());
  EXPECT_EQ(Get(), text);
}

TEST_F(IniFileTest, ValuesWithLineBreaksStayOneLine) {
  vcl::TIniFile ini(path_);
  // Each CR or LF turns into one space, so CR LF leaves two. Otherwise the rest of the value would
  // read back as a key and a section of its own.
  ini.WriteString("S", "k", "a\nb=c\r\n[X]");
  vcl::TIniFile again(path_);
  EXPECT_EQ(again.ReadString("S", "k", ""), "a b=c  [X]");
  EXPECT_FALSE(again.SectionExists("X"));
}

TEST_F(IniFileTest, AFailedWriteKeepsTheValueInMemoryAndIsFlagged) {
  // A target that is a folder cannot be replaced, as a file in a missing folder cannot be made.
  for (const std::string& target : {dir_ + "/missing/TEST.INI", dir_}) {
    vcl::TIniFile ini(target);
    EXPECT_FALSE(ini.WriteString("S", "k", "new"));
    // A second failure must not drop the first value: k is still read back as new below.
    EXPECT_FALSE(ini.WriteString("S", "j", "more"));
    EXPECT_TRUE(ini.Failed());
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
    ini.ClearError();
    EXPECT_FALSE(ini.Failed());
  }
  // No temporary file is left behind.
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir_ + "')\"").c_str()), 0);
}

TEST_F(IniFileTest, MissingFileIsEmptyAndCreatedOnFirstWrite) {
  vcl::TIniFile ini(dir_ + "/new.ini");
  EXPECT_EQ(ini.ReadInteger("S", "k", 42), 42);
  EXPECT_TRUE(ini.WriteInteger("S", "k", 1));
  EXPECT_EQ(vcl::TIniFile(dir_ + "/new.ini").ReadInteger("S", "k", 0), 1);
}

TEST_F(IniFileTest, FindFileNoCasePrefersTheExactName) {
  // An empty file is enough, as only its name is searched for.
  Put("");
  EXPECT_EQ(vcl::FindFileNoCase(dir_, "test.ini"), path_);
  EXPECT_EQ(vcl::FindFileNoCase(dir_ + "/", "TEST.INI"), path_);
  // With no match the result is the folder joined with the name as asked, which a caller can use
  // to create the file.
  EXPECT_EQ(vcl::FindFileNoCase(dir_, "OTHER.INI"), dir_ + "/OTHER.INI");
}

}  // namespace
