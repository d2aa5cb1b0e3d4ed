#include "platform/vcl/stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

namespace vcl {
namespace {

TEST(Stream, MultiByteValuesAreLittleEndianFieldByField) {
  TMemoryStream s;
  s.WriteByte(0xAB);
  s.WriteUInt16(0x1234);
  s.WriteInt32(-2);
  s.WriteUInt32(0x11223344);
  s.WriteFloat(1.0f);
  s.WriteBool(true);
  const std::vector<std::uint8_t> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x44,
                                              0x33, 0x22, 0x11, 0x00, 0x00, 0x80, 0x3F, 0x01};
  EXPECT_EQ(s.Bytes(), expected);

  s.SetPosition(0);
  EXPECT_EQ(s.ReadByte(), 0xAB);
  EXPECT_EQ(s.ReadUInt16(), 0x1234);
  EXPECT_EQ(s.ReadInt32(), -2);
  EXPECT_EQ(s.ReadUInt32(), 0x11223344u);
  EXPECT_EQ(s.ReadFloat(), 1.0f);
  EXPECT_TRUE(s.ReadBool());
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(Stream, FloatBitsSurviveIncludingNaN) {
  TMemoryStream s;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  s.WriteFloat(-0.0f);
  s.WriteFloat(nan);
  s.SetPosition(0);
  const float z = s.ReadFloat();
  EXPECT_TRUE(std::signbit(z));
  EXPECT_TRUE(std::isnan(s.ReadFloat()));
}

TEST(Stream, ShortReadCountsButReadBufferRaises) {
  TMemoryStream s;
  s.WriteUInt16(0x0102);
  s.WriteByte(3);
  s.SetPosition(0);
  std::uint8_t buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 3);
  EXPECT_EQ(s.Read(buf, 8), 0);

  s.SetPosition(1);
  EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
  s.SetPosition(1);
  EXPECT_THROW(s.ReadInt32(), EReadError);
  s.SetPosition(3);
  EXPECT_THROW(s.ReadByte(), EReadError);
  // A short read is also a stream error for callers that catch the general kind.
  s.SetPosition(2);
  EXPECT_THROW(s.ReadUInt16(), EStreamError);
}

TEST(Stream, MemorySeekSizeAndGrowth) {
  TMemoryStream s;
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Seek(4, soFromBeginning), 4);
  s.WriteByte(7);  // writing past the end fills the gap with zeros
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 7}));
  EXPECT_EQ(s.Seek(-2, soFromEnd), 3);
  EXPECT_EQ(s.Seek(1, soFromCurrent), 4);
  EXPECT_EQ(s.Remaining(), 1);
  EXPECT_THROW(s.Seek(-1, soFromBeginning), EStreamError);
  EXPECT_EQ(s.Position(), 4);
  s.SetSize(2);
  EXPECT_EQ(s.Remaining(), 0);
  std::uint8_t b;
  EXPECT_EQ(s.Read(&b, 1), 0);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vcl_stream_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(FileStreamTest, WritesAndReadsBackTheSameBytes) {
  const std::string path = dir_ + "/a.bin";
  {
    TFileStream f(path, fmCreate);
    f.WriteInt32(-50);
    f.WriteFloat(2.5f);
    EXPECT_EQ(f.Size(), 8);
  }
  TFileStream f(path, fmOpenRead);
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.ReadInt32(), -50);
  EXPECT_EQ(f.ReadFloat(), 2.5f);
  EXPECT_THROW(f.ReadByte(), EReadError);
  f.SetPosition(0);
  std::uint8_t b[4];
  f.ReadBuffer(b, 4);
  EXPECT_EQ(b[0], 0xCE);
  EXPECT_EQ(b[3], 0xFF);
}

TEST_F(FileStreamTest, OpenFailuresRaiseLayerExceptions) {
  EXPECT_THROW(TFileStream(dir_ + "/missing.bin", fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir_, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(dir_ + "/no/such/dir/x.bin", fmCreate), EFCreateError);
  try {
    TFileStream f(dir_ + "/missing.bin", fmOpenRead);
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.bin"), std::string::npos);
  }
}

TEST_F(FileStreamTest, CreateTruncatesAndReadOnlyRefusesWrites) {
  const std::string path = dir_ + "/b.bin";
  {
    TFileStream f(path, fmCreate);
    f.WriteUInt32(1);
  }
  {
    TFileStream f(path, fmCreate);
    EXPECT_EQ(f.Size(), 0);
    f.WriteByte(9);
  }
  TFileStream f(path, fmOpenRead);
  EXPECT_THROW(f.WriteByte(1), EWriteError);
  EXPECT_EQ(f.ReadByte(), 9);
}

}  // namespace
}  // namespace vcl
