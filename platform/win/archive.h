#pragma once
// A document archive (header-only, so that modules can make one): the bytes a document's objects
// store and load in order. Values are written least significant byte first. A load that runs past
// the end fails and stays failed, so a reader of a short or corrupt archive stops instead of
// reading on.

#include <QByteArray>
#include <cstdint>
#include <cstring>

class CArchive {
 public:
  // An archive that stores into an empty buffer.
  CArchive();
  // An archive that loads from these bytes.
  explicit CArchive(const QByteArray& bytes);

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  void Write(const void* data, std::size_t size);
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);

  // False (and nothing read) when fewer bytes are left, and from then on.
  bool Read(void* data, std::size_t size);
  bool ReadU16(std::uint16_t& v);
  bool ReadU32(std::uint32_t& v);
  bool Skip(std::size_t size);

  bool Failed() const { return failed_; }
  // Marks a load as failed (a reader that met a corrupt value).
  void Fail() { failed_ = true; }
  std::size_t Remaining() const {
    return failed_ ? 0 : static_cast<std::size_t>(bytes_.size()) - pos_;
  }
  std::size_t Position() const { return pos_; }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  std::size_t pos_ = 0;
  bool storing_;
  bool failed_ = false;
};

inline CArchive::CArchive() : storing_(true) {}

inline CArchive::CArchive(const QByteArray& bytes) : bytes_(bytes), storing_(false) {}

inline void CArchive::Write(const void* data, std::size_t size) {
  bytes_.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  pos_ = static_cast<std::size_t>(bytes_.size());
}

inline void CArchive::WriteU16(std::uint16_t v) {
  const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  Write(b, 2);
}

inline void CArchive::WriteU32(std::uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  Write(b, 4);
}

inline bool CArchive::Read(void* data, std::size_t size) {
  if (storing_ || failed_ || size > Remaining()) {
    failed_ = true;
    return false;
  }
  if (size) std::memcpy(data, bytes_.constData() + pos_, size);
  pos_ += size;
  return true;
}

inline bool CArchive::ReadU16(std::uint16_t& v) {
  unsigned char b[2];
  if (!Read(b, 2)) return false;
  v = static_cast<std::uint16_t>(b[0] | b[1] << 8);
  return true;
}

inline bool CArchive::ReadU32(std::uint32_t& v) {
  unsigned char b[4];
  if (!Read(b, 4)) return false;
  v = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
      std::uint32_t(b[3]) << 24;
  return true;
}

inline bool CArchive::Skip(std::size_t size) {
  if (storing_ || failed_ || size > Remaining()) {
    failed_ = true;
    return false;
  }
  pos_ += size;
  return true;
}
