#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

// Stream and file errors of the class library. Readers of stored data let them propagate; the
// file readers and the undo and clipboard code catch EStreamError.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A read that could not deliver the bytes asked for (the stream ended).
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// A file that could not be opened, or could not be created.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

enum TSeekOrigin : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// A byte stream with a position. Multi-byte values are little-endian and are read and written
// field by field, so the layout never depends on the host or on struct padding.
class TStream {
 public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Read returns the number of bytes read (0 at the end); a negative count reads nothing.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Write returns the number of bytes written.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Returns the new position. Seeking before the start raises EStreamError; seeking past the
  // end is allowed (a later write extends the stream).
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t size) = 0;

  std::int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(std::int64_t pos) { Seek(pos, soFromBeginning); }
  // Bytes between the position and the end (0 when the position is past the end).
  std::int64_t Remaining();

  // All or nothing: a short read raises EReadError, a short write EWriteError.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  std::uint8_t ReadByte();
  bool ReadBool() { return ReadByte() != 0; }
  std::int16_t ReadInt16() { return static_cast<std::int16_t>(ReadUInt16()); }
  std::uint16_t ReadUInt16();
  std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadUInt32()); }
  std::uint32_t ReadUInt32();
  float ReadFloat();

  void WriteByte(std::uint8_t v) { WriteBuffer(&v, 1); }
  void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
  void WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }
  void WriteUInt16(std::uint16_t v);
  void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
  void WriteUInt32(std::uint32_t v);
  void WriteFloat(float v);
};

// A stream held in memory; it grows as it is written.
class TMemoryStream : public TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
  void SetSize(std::int64_t size) override;  // new bytes are zero; the position stays

  void Clear();  // size and position 0
  const std::uint8_t* Memory() const { return data_.data(); }
  std::uint8_t* Memory() { return data_.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t pos_ = 0;
};

// Open modes: fmCreate creates or truncates the file for reading and writing; the others open an
// existing file.
enum TFileMode : int { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmCreate = 0xFF00 };

// A stream over a file. Opening fails with EFOpenError (EFCreateError for fmCreate); read and
// write failures of the system raise EReadError and EWriteError.
//
// Reads and writes go through one buffer, so the many small fields of a record cost memory
// copies, not system calls. Written bytes reach the file at Flush, at a seek away from them, at
// a read, and at destruction; a failure at destruction cannot be reported, so a writer that needs
// to know calls Flush (TAtomicFileStream::Commit does).
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, int mode);
  ~TFileStream() override;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return size_; }
  void SetSize(std::int64_t size) override;

  // Writes the buffered bytes to the file; raises EWriteError when the system refuses them (the
  // bytes are then dropped, so a later flush does not repeat the failure).
  void Flush();

  const std::string& FileName() const { return fileName_; }

  static constexpr std::int64_t BufferSize = 64 * 1024;

 protected:
  // Takes an open descriptor (the temporary file of TAtomicFileStream).
  TFileStream(const std::string& fileName, int fd, bool writable);
  int Handle() const { return fd_; }
  void CloseHandle();  // flushes, then closes; raises on either failure

 private:
  void InitSize();
  void DropReadCache() { readLen_ = 0; }

  std::string fileName_;
  int fd_ = -1;
  bool writable_ = false;
  std::int64_t pos_ = 0;   // the stream position
  std::int64_t size_ = 0;  // the file's size including buffered bytes
  std::vector<std::uint8_t> buf_;
  // The buffer holds either bytes read from [readStart_, readStart_ + readLen_) or bytes waiting to
  // be written at [writeStart_, writeStart_ + writeLen_), never both.
  std::int64_t readStart_ = 0, readLen_ = 0;
  std::int64_t writeStart_ = 0, writeLen_ = 0;
};

// A file that replaces its target only when it is complete. The bytes go to a new temporary file
// in the target's folder; Commit flushes it to the disk and renames it over the target in one
// step. Without a Commit (an exception on the way, a failed write) the temporary file is removed
// and the target keeps its old bytes. A new file gets the permissions a created file would get; a
// replaced file keeps its own. A target that is a symbolic link has the file it points to
// replaced, and the link stays.
class TAtomicFileStream : public TFileStream {
 public:
  // Raises EFCreateError when the temporary file cannot be made (a missing or read-only folder).
  explicit TAtomicFileStream(const std::string& targetName);
  ~TAtomicFileStream() override;

  // Raises EWriteError when the bytes cannot be written or the rename fails; the target is then
  // unchanged. After Commit the stream is closed.
  void Commit();

  const std::string& TargetName() const { return target_; }
  const std::string& TemporaryName() const { return FileName(); }

 private:
  TAtomicFileStream(const std::string& target, std::pair<std::string, int> temp);
  std::string target_;
  bool committed_ = false;
};

}  // namespace vcl
