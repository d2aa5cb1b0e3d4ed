/*
 * Moves bytes and little-endian fields between callers and either a growing memory block or a
 * file, and can replace a file in one step. The field methods go through ReadBuffer and
 * WriteBuffer, which turn a short count from the virtual Read or Write into an exception. The file
 * stream keeps its own position and hands it to pread and pwrite; cached reads and pending writes
 * share one buffer, so a change of direction must flush or drop the other side first. The
 * replacing stream fills a temporary file, which Commit renames and the destructor otherwise
 * deletes.
 */
#include "platform/vcl/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace vcl {

// --- TStream ---------------------------------------------------------------------------------

std::int64_t TStream::Size() {
  // The end is found by seeking there, so the position is noted first and put back afterwards.
  const std::int64_t pos = Seek(0, soFromCurrent);
  const std::int64_t end = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return end;
}

std::int64_t TStream::Remaining() {
  const std::int64_t pos = Position();
  const std::int64_t size = Size();
  return pos < size ? size - pos : 0;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count < 0) throw EReadError("Stream read error: negative count");
  if (count == 0) return;
  // A short read has already moved the position past the bytes it did deliver; nothing here moves
  // it back.
  if (Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 0) throw EWriteError("Stream write error: negative count");
  if (count == 0) return;
  if (Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::uint8_t TStream::ReadByte() {
  std::uint8_t b;
  ReadBuffer(&b, 1);
  return b;
}

std::uint16_t TStream::ReadUInt16() {
  std::uint8_t b[2];
  ReadBuffer(b, 2);
  // The low byte comes first: 34 12 (hex) gives 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TStream::ReadUInt32() {
  std::uint8_t b[4];
  ReadBuffer(b, 4);
  // Each byte is widened before its shift, because b[3] << 24 as an int would reach the sign bit
  // from 0x80 up.
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}

float TStream::ReadFloat() {
  // The bits are reinterpreted, not converted: 0x3F800000 gives 1.0.
  return std::bit_cast<float>(ReadUInt32());
}

void TStream::WriteUInt16(std::uint16_t v) {
  const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
  WriteBuffer(b, 2);
}

void TStream::WriteUInt32(std::uint32_t v) {
  const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                             std::uint8_t(v >> 24)};
  WriteBuffer(b, 4);
}

void TStream::WriteFloat(float v) {
  WriteUInt32(std::bit_cast<std::uint32_t>(v));
}

// --- TMemoryStream ---------------------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t size = Size();
  // The position may lie past the end after a Seek or a shrinking SetSize; that reads as the end,
  // and size - pos_ below stays positive.
  if (count <= 0 || pos_ >= size) return 0;
  const std::int64_t n = std::min(count, size - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Tested by subtraction because pos_ + count itself could overflow. WriteBuffer turns the 0 into
  // an EWriteError.
  if (count > std::numeric_limits<std::int64_t>::max() - pos_) return 0;
  const std::int64_t end = pos_ + count;
  // Growing fills with zeros, gap included: with 4 bytes held and the position at 10, writing 2
  // makes 12 bytes, of which 4 to 9 are zero.
  if (end > Size()) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + pos_, buffer, static_cast<std::size_t>(count));
  pos_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  switch (origin) {
    case soFromBeginning:
      base = 0;
      break;
    case soFromCurrent:
      base = pos_;
      break;
    case soFromEnd:
      base = Size();
      break;
  }
  // base is never negative, so adding a negative offset cannot overflow; a positive one is
  // compared with the room left. From position 10, -10 gives 0 and -11 raises.
  if ((offset < 0 && base + offset < 0) ||
      (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base))
    throw EStreamError("Stream seek error: position out of range");
  pos_ = base + offset;
  return pos_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Stream size error: negative size");
  data_.resize(static_cast<std::size_t>(size));
}

void TMemoryStream::Clear() {
  data_.clear();
  // clear alone keeps the capacity; this asks the vector to give the memory back.
  data_.shrink_to_fit();
  pos_ = 0;
}

// --- TFileStream -----------------------------------------------------------------------------

namespace {
std::string SystemMessage(int err) {
  return std::strerror(err);
}

// Writes all bytes at the offset; false with errno set when the system refuses.
bool WriteAllAt(int fd, const std::uint8_t* p, std::int64_t count, std::int64_t offset) {
  while (count > 0) {
    // pwrite may take fewer bytes than offered, so the loop goes on with the rest at the advanced
    // offset.
    const ssize_t n = ::pwrite(fd, p, static_cast<std::size_t>(count), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write of 0 bytes sets no errno, so one is supplied for the caller's message; looping on
      // could go on forever.
      errno = EIO;
      return false;
    }
    p += n;
    count -= n;
    offset += n;
  }
  return true;
}
}  // namespace

TFileStream::TFileStream(const std::string& fileName, int mode) : fileName_(fileName) {
  // Compared whole and first: the low two bits of fmCreate are 0, so the mask below would take it
  // for fmOpenRead.
  if (mode == fmCreate) {
    fd_ = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
      throw EFCreateError("Cannot create file \"" + fileName + "\": " + SystemMessage(errno));
    writable_ = true;
    InitSize();
    return;
  }
  int flags = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  writable_ = flags != O_RDONLY;
  fd_ = ::open(fileName.c_str(), flags | O_CLOEXEC);
  if (fd_ < 0) throw EFOpenError("Cannot open file \"" + fileName + "\": " + SystemMessage(errno));
  struct stat st;
  // The system lets a folder be opened read-only, so it is turned away here. The destructor does
  // not run when a constructor throws, hence the close before the throw.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\": " + SystemMessage(EISDIR));
  }
  InitSize();
}

TFileStream::TFileStream(const std::string& fileName, int fd, bool writable)
    : fileName_(fileName), fd_(fd), writable_(writable) {
  InitSize();
}

void TFileStream::InitSize() {
  struct stat st;
  size_ = ::fstat(fd_, &st) == 0 ? st.st_size : 0;
}

TFileStream::~TFileStream() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const EStreamError&) {
    // Nothing can be reported from here; writers that must know call Flush themselves.
  }
  ::close(fd_);
}

void TFileStream::Flush() {
  if (writeLen_ == 0) return;
  const std::int64_t n = writeLen_;
  // Cleared before the write, since a failure throws past anything after it. The next buffered
  // Write sets writeStart_ anew.
  writeLen_ = 0;
  if (!WriteAllAt(fd_, buf_.data(), n, writeStart_))
    throw EWriteError("Stream write error in \"" + fileName_ + "\": " + SystemMessage(errno));
}

void TFileStream::CloseHandle() {
  if (fd_ < 0) return;
  const int fd = fd_;
  try {
    Flush();
  } catch (...) {
    ::close(fd);
    fd_ = -1;
    throw;
  }
  // Forgotten before the close, so that a failing close is not followed by a second one in the
  // destructor.
  fd_ = -1;
  if (::close(fd) != 0)
    throw EWriteError("Stream write error in \"" + fileName_ + "\": " + SystemMessage(errno));
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // The common case: a small field inside the bytes already read.
  if (pos_ >= readStart_ && count <= readStart_ + readLen_ - pos_) {
    std::memcpy(buffer, buf_.data() + (pos_ - readStart_), static_cast<std::size_t>(count));
    pos_ += count;
    return count;
  }
  // Pending bytes must leave the shared buffer before a refill overwrites it, and must be in the
  // file for pread to see them.
  Flush();
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    if (pos_ >= readStart_ && pos_ < readStart_ + readLen_) {
      const std::int64_t n = std::min(count - done, readStart_ + readLen_ - pos_);
      std::memcpy(out + done, buf_.data() + (pos_ - readStart_), static_cast<std::size_t>(n));
      done += n;
      pos_ += n;
      continue;
    }
    const std::int64_t want = count - done;
    // Requests of at least BufferSize skip the buffer. With 10 bytes cached, a read of 100000
    // copies those 10, then asks for 99990 straight into the caller's memory.
    const bool direct = want >= BufferSize;
    if (!direct && buf_.size() < std::size_t(BufferSize)) buf_.resize(BufferSize);
    std::uint8_t* dst = direct ? out + done : buf_.data();
    const std::size_t len = direct ? static_cast<std::size_t>(want) : buf_.size();
    const ssize_t n = ::pread(fd_, dst, len, static_cast<off_t>(pos_));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError("Stream read error in \"" + fileName_ + "\": " + SystemMessage(errno));
    }
    if (n == 0) break;
    if (direct) {
      done += n;
      pos_ += n;
    } else {
      // Nothing is counted as done yet; the next round copies from the refilled buffer.
      readStart_ = pos_;
      readLen_ = n;
    }
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  if (!writable_)
    throw EWriteError("Stream write error in \"" + fileName_ + "\": " + SystemMessage(EBADF));
  if (count > std::numeric_limits<std::int64_t>::max() - pos_) return 0;
  DropReadCache();
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  // The buffer holds one unbroken run of at most 65536 bytes. With 65000 waiting, 500 more are
  // appended, while 600 more force a flush first, as does a write that does not start where the
  // run ends.
  if (writeLen_ > 0 && (pos_ != writeStart_ + writeLen_ || writeLen_ + count > BufferSize)) Flush();
  if (count >= BufferSize) {
    if (!WriteAllAt(fd_, in, count, pos_))
      throw EWriteError("Stream write error in \"" + fileName_ + "\": " + SystemMessage(errno));
  } else {
    if (buf_.size() < std::size_t(BufferSize)) buf_.resize(BufferSize);
    if (writeLen_ == 0) writeStart_ = pos_;
    std::memcpy(buf_.data() + writeLen_, in, static_cast<std::size_t>(count));
    writeLen_ += count;
  }
  pos_ += count;
  // Overwriting bytes in the middle leaves the size alone; only a write ending past it raises it.
  size_ = std::max(size_, pos_);
  return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  // No system call is made: only pos_ moves, and soFromEnd counts buffered bytes through size_.
  // Pending bytes stay in the buffer until a later operation flushes them.
  const std::int64_t base = origin == soFromBeginning ? 0 : origin == soFromCurrent ? pos_ : size_;
  if ((offset < 0 && base + offset < 0) ||
      (offset > 0 && offset > std::numeric_limits<std::int64_t>::max() - base))
    throw EStreamError("Stream seek error in \"" + fileName_ + "\": position out of range");
  pos_ = base + offset;
  return pos_;
}

void TFileStream::SetSize(std::int64_t size) {
  // Flushed first, or bytes still waiting could lengthen the file again after the cut. Cached
  // reads are dropped because they may lie past the new end. The position stays.
  Flush();
  DropReadCache();
  if (size < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw EWriteError("Cannot set the size of \"" + fileName_ + "\"");
  size_ = size;
}

// --- TAtomicFileStream -----------------------------------------------------------------------

namespace {

// The file a write really replaces: the end of a chain of symbolic links, else the name itself.
std::string ReplacedFile(const std::string& target) {
  std::string name = target;
  // The limit ends a cycle of links. A name that does not exist is returned as it is, so a new
  // file can be made there.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    // Some file systems report a link size of 0, hence the fallback of 255. readlink adds no
    // terminator, so the string is built from its count.
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(name.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return name;
    std::string link(buf.data(), static_cast<std::size_t>(n));
    // A relative link counts from the folder holding it: /a/doc pointing to ../b/doc becomes
    // /a/../b/doc.
    if (link.front() != '/') {
      const auto slash = name.rfind('/');
      if (slash != std::string::npos) link = name.substr(0, slash + 1) + link;
    }
    name = link;
  }
  return name;
}

// Gives "." for "doc", "/" for "/doc" and "/a" for "/a/doc".
std::string FolderOf(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::pair<std::string, int> MakeTemporary(const std::string& target) {
  const std::string real = ReplacedFile(target);
  const auto slash = real.rfind('/');
  const std::string base = slash == std::string::npos ? real : real.substr(slash + 1);
  const std::string dir = slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
  // Kept beside the real file because rename cannot cross file systems: /a/doc gives
  // /a/.doc.XXXXXX, whose X's mkostemp replaces in place, so it needs a writable, terminated copy.
  std::string tmpl = dir + "." + base + ".XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + target + "\": " + SystemMessage(errno));
  // The new file gets the old file's permissions, or those of a file created the usual way.
  struct stat st;
  mode_t mode;
  if (::stat(real.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkostemp makes the file private to its owner, so the usual mode is worked out here: a mask
    // of 022 gives 0644.
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  return {std::string(buf.data()), fd};
}

}  // namespace

// The name and descriptor are made together and passed on as a pair, because the base class needs
// both before target_ exists.
TAtomicFileStream::TAtomicFileStream(const std::string& targetName)
    : TAtomicFileStream(targetName, MakeTemporary(targetName)) {}

TAtomicFileStream::TAtomicFileStream(const std::string& target, std::pair<std::string, int> temp)
    : TFileStream(temp.first, temp.second, true), target_(target) {}

TAtomicFileStream::~TAtomicFileStream() {
  if (committed_) return;
  try {
    // Closing here leaves the base destructor nothing to do. After a failed Commit the handle may
    // already be closed, and this then returns at once.
    CloseHandle();
  } catch (const EStreamError&) {
  }
  ::unlink(FileName().c_str());
}

void TAtomicFileStream::Commit() {
  if (committed_) return;
  const std::string real = ReplacedFile(target_);
  Flush();
  // The contents must be on the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (::fsync(Handle()) != 0)
    throw EWriteError("Stream write error in \"" + target_ + "\": " + SystemMessage(errno));
  CloseHandle();
  if (::rename(FileName().c_str(), real.c_str()) != 0)
    throw EWriteError("Cannot replace \"" + target_ + "\": " + SystemMessage(errno));
  // Set as soon as the rename succeeds, since the temporary name no longer exists to be removed.
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(FolderOf(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failures from here on are not reported: the target has already been replaced.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace vcl
