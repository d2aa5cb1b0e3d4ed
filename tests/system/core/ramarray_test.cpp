/*
 * Checks a byte array kept in blocks of equal, power-of-two size: the geometry chosen for a
 * length, allocation against a faked amount of free memory, indexing, copying and scratch areas.
 * RamInit sets the geometry and RamAllocate supplies the blocks; until that succeeds, buffers are
 * refused and indexing records an error, which the tests clear with ErrReport.
 */
#include "system/core/ramarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "system/core/err.h"
#include "system/core/memory.h"
#include "system/core/seams.h"
#include "system/core/util.h"

namespace {

struct Geometry {
  ULONG length;
  bool ok;
  USHORT count;
  SHORT shift;
};

TEST(RamArray, BlockGeometry) {
  // A block holds 1 << shift bytes and the count is rounded up: 100 bytes at shift 4 take 7 blocks
  // of 16, and 1000 at shift 7 take 8 of 128. The count is a USHORT, so 65535 blocks of 32768
  // bytes set the greatest length.
  const Geometry cases[] = {
      {0, true, 0, 4},
      {16, true, 1, 4},
      {17, true, 2, 4},
      {100, true, 7, 4},
      {1000, true, 8, 7},
      {1000000, true, 489, 11},
      {65535u * 32768u, true, 65535, 15},
      {65535u * 32768u + 1, false, 0, 4},  // the count would wrap
      {0xFFFFFFFFu, false, 0, 4},
  };
  for (const Geometry& c : cases) {
    RamArray a;
    EXPECT_EQ(a.RamInit(nullptr, c.length), c.ok) << c.length;
    EXPECT_EQ(a.RamGetNumBlocks(), c.count) << c.length;
    EXPECT_EQ(a.RamGetBlockShift(), c.shift) << c.length;
    if (!c.ok) {
      EXPECT_FALSE(a.RamAllocate());
    }
  }
}

std::uint64_t g_free = 0;
std::uint64_t FakeFree() {
  return g_free;
}

class RamArrayMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    g_free = std::uint64_t{1} << 40;
    UtlMemoryFreeOverride(FakeFree);
  }
  // The override is global and would otherwise reach into later tests.
  void TearDown() override { UtlMemoryFreeOverride(nullptr); }
};

TEST_F(RamArrayMemory, AllocateNeedsTheLengthAndAReserve) {
  RamArray a;
  a.RamInit(nullptr, 1000);
  void* data = nullptr;
  USHORT length = 0;
  // The array needs its 1000 bytes plus 30000 to spare, so 30999 is one too few and 31000 is
  // enough.
  g_free = 1000 + 29999;
  EXPECT_FALSE(a.RamAllocate());
  EXPECT_FALSE(a.RamGetBuffer(0, data, length));  // the table stays null
  // With so little free, subtracting the reserve in unsigned arithmetic would wrap to a huge
  // amount and let the allocation through.
  g_free = 10;                                    // below the reserve itself
  EXPECT_FALSE(a.RamAllocate());
  g_free = 1000 + 30000;
  EXPECT_TRUE(a.RamAllocate());
  EXPECT_TRUE(a.RamGetBuffer(7, data, length));
}

TEST_F(RamArrayMemory, BuffersIndexAndDuplicate) {
  RamArray a;
  a.RamInit(nullptr, 100);
  ASSERT_TRUE(a.RamAllocate());
  void* data = nullptr;
  USHORT length = 0;
  ASSERT_TRUE(a.RamGetBuffer(6, data, length));
  EXPECT_EQ(length, 4);
  ASSERT_TRUE(a.RamGetBuffer(0, data, length));
  EXPECT_EQ(length, 16);
  EXPECT_FALSE(a.RamGetBuffer(7, data, length));
  for (ULONG i = 0; i < 100; ++i) a[i] = static_cast<unsigned char>(i * 3);
  // The refused request for block 7 must leave data pointing at block 0, where index 5 holds 5 *
  // 3.
  EXPECT_EQ(static_cast<unsigned char*>(data)[5], 15);  // block 0
  std::unique_ptr<RamArray> copy(a.RamDuplicate());
  ASSERT_TRUE(copy);
  // Changing the original after the copy shows that the copy owns its blocks: its index 99 still
  // holds 297 - 256 = 41.
  a[99] = 0;
  EXPECT_EQ(copy->RamGetTotalDataLength(), 100u);
  for (ULONG i = 0; i < 100; ++i) EXPECT_EQ((*copy)[i], static_cast<unsigned char>(i * 3));
  EXPECT_EQ(a.RamGetTypeSize(), 7 * (16 + sizeof(void*)) + sizeof(RamArray));
}

TEST_F(RamArrayMemory, IndexOutOfRangeRecordsTheIndex) {
  SeamsRecorder seams;
  ErrReport();
  int m = 0;
  auto* module = reinterpret_cast<TskKovaModule*>(&m);
  RamArray a;
  a.RamInit(module, 100);
  a[3] = 1;  // not allocated yet
  TskKovaModule* who = nullptr;
  LONG number = 0, location = -1;
  void* reference = nullptr;
  ASSERT_TRUE(ErrGet(&who, &number, &location, &reference));
  EXPECT_EQ(who, module);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(location, 0);
  ErrReport();
  ASSERT_TRUE(a.RamAllocate());
  // Seven blocks of 16 give 112 bytes, so 111 is the last index with storage although the length
  // is 100.
  a[111] = 9;  // inside the last block: allocated, no error
  EXPECT_FALSE(ErrGet(&who, &number, &location, &reference));
  a[112] = 9;
  ASSERT_TRUE(ErrGet(&who, &number, &location, &reference));
  EXPECT_EQ(number, 112);
  ErrReport();
}

TEST(RamArrayScratch, EarlierAreasStayValid) {
  RamArray a;
  EXPECT_FALSE(a.RamScratchAreaExist());
  auto* first = static_cast<char*>(a.RamScratchAreaAllocate(8));
  ASSERT_NE(first, nullptr);
  auto* second = static_cast<char*>(a.RamScratchAreaAllocate(8));
  first[7] = 1;  // still the caller's to use (ASan would object otherwise)
  EXPECT_EQ(a.RamScratchAreaGet(), second);
  EXPECT_EQ(a.RamScratchAreaAllocate(-1), nullptr);
  a.RamScratchAreaDelete();
  EXPECT_FALSE(a.RamScratchAreaExist());
}

TEST(SysMem, AllocAndFree) {
  void* p = SysMemAlloc(64);
  ASSERT_NE(p, nullptr);
  SysMemFree(p);
}

}  // namespace
