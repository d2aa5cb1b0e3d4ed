#pragma once
// A large byte array cut into equal power-of-two blocks (16 to 32768 bytes, at most 65535 of them),
// so that no single allocation grows large.

#include <vector>

#include "system/core/export.h"
#include "system/core/types.h"

class LQ_API RamArray {
 public:
  RamArray() = default;
  RamArray(const RamArray&) = delete;
  RamArray& operator=(const RamArray&) = delete;
  // Frees every block, the table and the scratch areas.
  virtual ~RamArray();

  // Keeps the module (it receives the error of an index out of range) and the length and chooses
  // the block geometry; blocks allocated before are freed. False, and an array that cannot be
  // allocated, for a length beyond what 65535 blocks of 32768 bytes hold.
  virtual bool RamInit(TskKovaModule* module, ULONG length);
  // Allocates the table and every block. False when the free memory is less than the length plus
  // 30000 bytes (nothing allocated) or an allocation fails (the blocks allocated stay until the
  // array goes).
  virtual bool RamAllocate();
  // The block and its length (the last block: the bytes that remain). False when nothing is
  // allocated or the index is not below the block count.
  virtual bool RamGetBuffer(USHORT block, void*& data, USHORT& length);
  // The memory footprint: every block with its table pointer, plus the object.
  virtual ULONG RamGetTypeSize();
  virtual ULONG RamGetTotalDataLength();
  virtual USHORT RamGetNumBlocks();
  // A new allocated array of the same module and length with each block copied; null when any
  // step fails. Without blocks in the source the copy is allocated and nothing is copied.
  virtual RamArray* RamDuplicate();
  virtual bool RamScratchAreaExist();
  // A new scratch area of that size (null for a negative size or no memory). An area allocated
  // before stays valid until the array goes, since callers may still hold it.
  virtual void* RamScratchAreaAllocate(SHORT size);
  virtual void* RamScratchAreaGet();
  // Frees the current scratch area; RamScratchAreaGet is null afterwards.
  virtual void RamScratchAreaDelete();
  // Byte `index`. An index whose block does not exist (or an array not allocated) records an error
  // with the module, the index as its number and location 0, and gives a dummy byte that the
  // caller must not rely on.
  virtual unsigned char& operator[](ULONG index);

  // log2 of the block size (4 to 15).
  SHORT RamGetBlockShift() const { return shift_; }

 private:
  LQ_HIDDEN void FreeBlocks();

  TskKovaModule* module_ = nullptr;
  ULONG length_ = 0;
  SHORT shift_ = 4;
  USHORT count_ = 0;
  bool refused_ = false;
  unsigned char** table_ = nullptr;
  void* scratch_ = nullptr;
  std::vector<void*> oldScratch_;
  unsigned char dummy_ = 0;
};
