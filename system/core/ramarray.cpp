/*
 * Holds a byte array as equal power-of-two blocks, so a byte is found with one shift and one
 * subtraction. RamInit chooses the geometry and comes first; RamAllocate then builds the table
 * that block access, indexing and duplication go through. The scratch areas live apart from the
 * blocks: a new RamInit leaves them alone and RamDuplicate does not copy them.
 */
#include "system/core/ramarray.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "system/core/err.h"
#include "system/core/util.h"

namespace {

constexpr SHORT kShiftMin = 4;
constexpr SHORT kShiftMax = 15;
constexpr std::uint64_t kCountMax = 0xFFFF;
constexpr std::uint64_t kReserve = 30000;

}  // namespace

RamArray::~RamArray() {
  FreeBlocks();
  ::operator delete(scratch_);
  for (void* area : oldScratch_) ::operator delete(area);
}

// Walks the table by count_, so it must run before count_ changes; RamInit therefore calls it
// before choosing a new geometry. Entries whose block was never allocated are null, which delete[]
// accepts.
void RamArray::FreeBlocks() {
  if (table_ != nullptr) {
    for (USHORT i = 0; i < count_; ++i) delete[] table_[i];
    delete[] table_;
    table_ = nullptr;
  }
}

bool RamArray::RamInit(TskKovaModule* module, ULONG length) {
  FreeBlocks();
  module_ = module;
  const std::uint64_t total = length;
  SHORT shift = kShiftMin;
  if (total > 16) {
    while ((std::uint64_t{1} << shift) < total && shift < kShiftMax) ++shift;
  }
  std::uint64_t count = 0;
  // Halves the block size until the unused tail costs at most four bytes per block. A length of
  // 1000 starts at one block of 1024 with 24 bytes unused; 1, 2 and 4 blocks allow only 4, 8 and
  // 16, so it ends at 8 blocks of 128, which allow 32.
  for (;;) {
    const std::uint64_t size = std::uint64_t{1} << shift;
    count = (total + size - 1) / size;
    const std::uint64_t slack = count * size - total;
    if (shift == kShiftMin || count > 4096 || 4 * count >= slack) break;
    --shift;
  }
  if (count > kCountMax) {
    // The count would wrap and the blocks would hold less than the length.
    length_ = 0;
    shift_ = kShiftMin;
    count_ = 0;
    refused_ = true;
    return false;
  }
  length_ = length;
  shift_ = shift;
  count_ = static_cast<USHORT>(count);
  refused_ = false;
  return true;
}

bool RamArray::RamAllocate() {
  if (refused_) return false;
  if (UtlMemoryFree() < std::uint64_t{length_} + kReserve) return false;
  FreeBlocks();
  // The zero fill lets a half-built table be freed and queried, and the single entry for an empty
  // array keeps table_ non-null, the mark of an allocated array.
  table_ = new (std::nothrow) unsigned char*[count_ == 0 ? 1 : count_]();
  if (table_ == nullptr) return false;
  const std::size_t size = std::size_t{1} << shift_;
  for (USHORT i = 0; i < count_; ++i) {
    table_[i] = new (std::nothrow) unsigned char[size]();
    if (table_[i] == nullptr) return false;
  }
  return true;
}

bool RamArray::RamGetBuffer(USHORT block, void*& data, USHORT& length) {
  if (table_ == nullptr || block >= count_ || table_[block] == nullptr) return false;
  const std::uint64_t size = std::uint64_t{1} << shift_;
  const std::uint64_t rest = std::uint64_t{length_} - std::uint64_t{block} * size;
  data = table_[block];
  // With 1000 bytes in blocks of 128, block 7 starts at 896 and has 104 bytes left; the blocks
  // before it report 128.
  length = static_cast<USHORT>(rest < size ? rest : size);
  return true;
}

ULONG RamArray::RamGetTypeSize() {
  const std::uint64_t size = (std::uint64_t{1} << shift_) + sizeof(void*);
  return static_cast<ULONG>(std::uint64_t{count_} * size + sizeof(RamArray));
}

ULONG RamArray::RamGetTotalDataLength() {
  return length_;
}

USHORT RamArray::RamGetNumBlocks() {
  return count_;
}

RamArray* RamArray::RamDuplicate() {
  auto* copy = new (std::nothrow) RamArray;
  if (copy == nullptr) return nullptr;
  // The same length leads RamInit to the same geometry, so block i has equal length on both sides
  // and n bytes fit the target.
  if (!copy->RamInit(module_, length_) || !copy->RamAllocate()) {
    delete copy;
    return nullptr;
  }
  if (table_ != nullptr) {
    for (USHORT i = 0; i < count_; ++i) {
      void* from = nullptr;
      void* to = nullptr;
      USHORT n = 0;
      USHORT m = 0;
      if (!RamGetBuffer(i, from, n) || !copy->RamGetBuffer(i, to, m)) {
        delete copy;
        return nullptr;
      }
      std::memcpy(to, from, n);
    }
  }
  return copy;
}

bool RamArray::RamScratchAreaExist() {
  return scratch_ != nullptr;
}

void* RamArray::RamScratchAreaAllocate(SHORT size) {
  if (size < 0) return nullptr;
  void* area = ::operator new(static_cast<std::size_t>(size), std::nothrow);
  if (area == nullptr) return nullptr;
  // The old area is filed away before scratch_ changes; if the list cannot grow, the new area is
  // released and the current one stays in place.
  if (scratch_ != nullptr) {
    try {
      oldScratch_.push_back(scratch_);
    } catch (const std::bad_alloc&) {
      ::operator delete(area);
      return nullptr;
    }
  }
  scratch_ = area;
  return scratch_;
}

void* RamArray::RamScratchAreaGet() {
  return scratch_;
}

void RamArray::RamScratchAreaDelete() {
  ::operator delete(scratch_);
  scratch_ = nullptr;
}

unsigned char& RamArray::operator[](ULONG index) {
  const ULONG block = index >> shift_;
  if (table_ == nullptr || block >= count_ || table_[block] == nullptr) {
    ErrSet(module_, static_cast<LONG>(index), 0, nullptr);
    // Cleared on each miss, so a value written through an earlier bad index is not read back.
    dummy_ = 0;
    return dummy_;
  }
  return table_[block][index - (block << shift_)];
}
