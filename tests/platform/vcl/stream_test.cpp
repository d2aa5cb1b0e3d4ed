/*
 * Pins down the byte format and error behaviour of the memory, file and atomic file streams.
 * Values go in through the typed writers and are checked twice, as raw bytes and through the
 * matching readers, after the position has been set back or the file opened again. The file tests
 * share a fixture that gives each of them a fresh folder, and they read the disk through a
 * separate ifstream, so they see what has left the stream's buffer and not what the stream
 * reports. The atomic tests also list the folder, to show that no temporary file stays behind.
 */
#include "platform/vcl/stream.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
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
  // Low byte first: -2 is FE FF FF FF, and 1.0f, whose bits are 0x3F800000, becomes 00 00 80 3F.
  // No padding appears between fields of different size.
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
  // Minus zero compares equal to plus zero, so only the sign bit shows that it survived; NaN in
  // turn equals nothing, not even itself.
  EXPECT_TRUE(std::signbit(z));
  EXPECT_TRUE(std::isnan(s.ReadFloat()));
}

TEST(Stream, ShortReadCountsButReadBufferRaises) {
  TMemoryStream s;
  s.WriteUInt16(0x0102);
  s.WriteByte(3);
  s.SetPosition(0);
  std::uint8_t buf[8] = {};
  // Three bytes are there and eight are asked for: Read returns the count it got, then 0 at the
  // end, without raising.
  EXPECT_EQ(s.Read(buf, 8), 3);
  EXPECT_EQ(s.Read(buf, 8), 0);

  s.SetPosition(1);
  // Two bytes remain after position 1, so a request for four has to raise.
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
  // The refused seek leaves the position where it was.
  EXPECT_EQ(s.Position(), 4);
  s.SetSize(2);
  // The position was 4 and the size is now 2; what remains is reported as 0 and not as a negative
  // number.
  EXPECT_EQ(s.Remaining(), 0);
  std::uint8_t b;
  EXPECT_EQ(s.Read(&b, 1), 0);
  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
}

// Cuts at the last slash. A path without one comes back whole, because rfind then gives npos.
std::string FolderOf(const std::string& p) {
  return p.substr(0, p.rfind('/'));
}

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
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
    // The inner block matters: its end destroys the writer, which puts the buffered bytes into the
    // file before it is opened for reading.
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
  // -50 is 0xFFFFFFCE, stored low byte first, so CE leads and FF ends.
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
    // The message has to name the file, and the error is caught here as the general stream kind.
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
    // The first stream left four bytes; creating the file again has to start from none.
    EXPECT_EQ(f.Size(), 0);
    f.WriteByte(9);
  }
  TFileStream f(path, fmOpenRead);
  EXPECT_THROW(f.WriteByte(1), EWriteError);
  EXPECT_EQ(f.ReadByte(), 9);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted to make comparisons stable.
  std::sort(names.begin(), names.end());
  return names;
}

// The buffer must be invisible: any mix of small and large reads, writes and seeks gives what a
// memory stream gives, in the file and through the stream.
TEST_F(FileStreamTest, BufferedFileBehavesLikeMemory) {
  const std::string path = dir_ + "/mix.bin";
  // The fixed seed makes a failing step number repeatable.
  std::mt19937 rng(7);
  TFileStream f(path, fmCreate);
  TMemoryStream m;
  std::vector<std::uint8_t> chunk(3 * TFileStream::BufferSize);
  for (auto& b : chunk) b = std::uint8_t(rng());
  std::vector<std::uint8_t> a(chunk.size()), b(chunk.size());
  for (int step = 0; step < 3000; ++step) {
    const int op = int(rng() % 10);
    // Mostly small fields, now and then one larger than the buffer.
    const std::int64_t n = rng() % 20 == 0 ? std::int64_t(rng() % chunk.size()) : rng() % 9;
    if (op < 4) {
      // n is a remainder of chunk.size() or below 9, so the divisor is at least 1 and off + n
      // stays inside the chunk.
      const std::int64_t off = std::int64_t(rng() % (chunk.size() - n));
      ASSERT_EQ(f.Write(chunk.data() + off, n), m.Write(chunk.data() + off, n));
    } else if (op < 8) {
      const std::int64_t ra = f.Read(a.data(), n), rb = m.Read(b.data(), n);
      ASSERT_EQ(ra, rb) << "step " << step;
      ASSERT_TRUE(std::equal(a.begin(), a.begin() + ra, b.begin())) << "step " << step;
    } else {
      // Targets run from 0 to nine bytes past the end, so a later write may have to fill a gap.
      // The added 10 also keeps the divisor from being zero while the stream is empty.
      const std::int64_t to = std::int64_t(rng() % (m.Size() + 10));
      ASSERT_EQ(f.Seek(to, soFromBeginning), m.Seek(to, soFromBeginning));
    }
    // Compared after every step, so bytes still waiting in the buffer must already count in the
    // size and the position.
    ASSERT_EQ(f.Size(), m.Size());
    ASSERT_EQ(f.Position(), m.Position());
  }
  // FileBytes opens the file on its own and would miss bytes still held in the buffer.
  f.Flush();
  EXPECT_EQ(FileBytes(path), m.Bytes());
  f.SetSize(5);
  m.SetSize(5);
  // No Flush comes before this, so SetSize itself must bring the file to its new length.
  EXPECT_EQ(FileBytes(path), m.Bytes());
}

TEST_F(FileStreamTest, BufferedWritesReachTheFileAtDestruction) {
  const std::string path = dir_ + "/late.bin";
  {
    TFileStream f(path, fmCreate);
    for (int i = 0; i < 1000; ++i) f.WriteInt32(i);
  }
  const auto bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), 4000u);
  // The last value, 999 or 0x3E7, starts at byte 3996 with its low byte E7.
  EXPECT_EQ(bytes[4 * 999], 999 & 0xFF);
}

TEST_F(FileStreamTest, RefusedBytesRaiseAtFlushOnce) {
  // Linux refuses writes to this device with a disk full error, while opening it succeeds.
  TFileStream f("/dev/full", fmOpenWrite);
  f.WriteInt32(1);  // buffered
  EXPECT_THROW(f.Flush(), EWriteError);
  // The refused bytes are dropped after the first error; if they were kept, this flush would raise
  // again.
  EXPECT_NO_THROW(f.Flush());
  std::vector<std::uint8_t> big(TFileStream::BufferSize);
  // A block as large as the buffer reaches the device during the write itself, so the error comes
  // here and not at a later flush.
  EXPECT_THROW(f.WriteBuffer(big.data(), std::int64_t(big.size())), EWriteError);
}

TEST_F(FileStreamTest, AtomicFileReplacesTheTargetOnlyAtCommit) {
  const std::string path = dir_ + "/plan.tvx";
  PutFile(path, {1, 2, 3});
  ::chmod(path.c_str(), 0640);
  {
    TAtomicFileStream f(path);
    // The temporary file must share the target's folder: a rename replaces a file in one step only
    // within one file system.
    EXPECT_EQ(FolderOf(f.TemporaryName()), dir_);
    f.WriteInt32(42);
    EXPECT_EQ(FileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    f.Commit();
  }
  EXPECT_EQ(FileBytes(path), (std::vector<std::uint8_t>{42, 0, 0, 0}));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The replacement takes over the permissions of the file it replaces; those of a freshly made
  // temporary file could differ.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"plan.tvx"});

  // Abandoned: no commit (an exception on the way) keeps the old bytes and leaves no file behind.
  try {
    TAtomicFileStream f(path);
    f.WriteInt32(7);
    // The throw destroys f without a Commit, the same path a failing save takes.
    throw EWriteError("element failed");
  } catch (const EWriteError&) {
  }
  EXPECT_EQ(FileBytes(path), (std::vector<std::uint8_t>{42, 0, 0, 0}));
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"plan.tvx"});

  // A new file.
  {
    TAtomicFileStream f(dir_ + "/new.tvx");
    f.WriteByte(9);
    f.Commit();
  }
  EXPECT_EQ(FileBytes(dir_ + "/new.tvx"), std::vector<std::uint8_t>{9});
  EXPECT_THROW(TAtomicFileStream(dir_ + "/missing/x.tvx"), EFCreateError);
}

TEST_F(FileStreamTest, AtomicFileKeepsASymbolicLink) {
  const std::string real = dir_ + "/real.tvx", link = dir_ + "/link.tvx";
  PutFile(real, {1});
  // The link holds a relative name, which is resolved from the link's own folder.
  ASSERT_EQ(::symlink("real.tvx", link.c_str()), 0);
  TAtomicFileStream f(link);
  f.WriteByte(2);
  f.Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The new bytes land in the file behind the link, so Commit must not put a plain file in the
  // link's place.
  EXPECT_EQ(FileBytes(real), std::vector<std::uint8_t>{2});
}

// A disk that fills up half-way: the system refuses bytes in the middle of the file.
TEST_F(FileStreamTest, AtomicWriteThatFailsHalfWayLeavesTheOldFile) {
  const std::string path = dir_ + "/plan.tvx";
  std::vector<std::uint8_t> old(1000, 0x5A);
  PutFile(path, old);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. Once it is
  // ignored, the write fails with an error that the stream can report.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit drops, so it can be raised again afterwards. The loop offers 400000 bytes
  // against 102400, so the failure comes well inside the file. The limit holds for the whole
  // process and has to be restored before later tests write.
  small.rlim_cur = 100 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    TAtomicFileStream f(path);
    for (int i = 0; i < 100000; ++i) f.WriteInt32(i);
    f.Commit();
  } catch (const EWriteError&) {
    failed = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed);
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"plan.tvx"});
}

}  // namespace
}  // namespace vcl
