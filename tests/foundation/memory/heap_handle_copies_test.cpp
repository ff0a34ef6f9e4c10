/*
 * Copies handles between the general memory layer and the private heap, in both directions and
 * within the heap, and checks the bytes, the block tag and which side each copy lives on. The
 * fixture gives the heap a fresh area for each test, and copies must be freed by the side that
 * made them.
 */
#include "foundation/memory/heap_handle_copies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory/private_heap.h"
#include "foundation/resources/os_error.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

class HeapHandleCopies : public ::testing::Test {
 protected:
  static constexpr int32_t kAreaSize = 32 * 1024;
  void SetUp() override {
    // Elements of 64 bits keep the area aligned to 8 bytes for the heap's blocks.
    area_.assign(kAreaSize / 8, 0);
    PrivateHeap = reinterpret_cast<Ptr>(area_.data());
    ASSERT_TRUE(HeapInit(kAreaSize));
  }
  void TearDown() override {
    // The global must let go of the area before the vector that holds it is destroyed.
    PrivateHeap = nullptr;
    HeapInit(0);
  }
  static bool InHeap(Handle h) { return HeapBlockFootprint(h) > 0; }
  static std::string Bytes(Handle h) {
    return (h && *h) ? std::string(*h, size_t(HeapGetHandleSize(h))) : "";
  }
  std::vector<uint64_t> area_;
};

}  // namespace

TEST_F(HeapHandleCopies, CopiesCrossBetweenTheLayerAndTheHeap) {
  Handle layer = AllocHandle(9);
  std::memcpy(*layer, "from tbx!", 9);

  Handle inHeap = nullptr;
  // EXPECT_EQ takes its arguments by reference, so inHeap is compared after the call has filled
  // it.
  EXPECT_EQ(HeapDupHandle(layer, &inHeap, 7), inHeap);
  ASSERT_TRUE(InHeap(inHeap));
  EXPECT_EQ(HeapBlockHeaderOf(*inHeap)->tag, 7);
  EXPECT_EQ(Bytes(inHeap), "from tbx!");
  EXPECT_EQ(LastOSError, 0);

  Handle second = nullptr;
  HeapDupHeapHandle(inHeap, &second, 9);
  ASSERT_TRUE(InHeap(second));
  EXPECT_NE(second, inHeap);
  EXPECT_EQ(HeapBlockHeaderOf(*second)->tag, 9);
  EXPECT_EQ(Bytes(second), "from tbx!");

  Handle back = nullptr;
  HeapHandleToMemHandle(second, &back);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(InHeap(back));
  EXPECT_EQ(Bytes(back), "from tbx!");

  for (Handle h : {inHeap, second}) HeapDisposeHandle(h);
  FreeHandle(back);
  FreeHandle(layer);
}

TEST_F(HeapHandleCopies, EmptyAndMissingSources) {
  Handle empty = AllocEmptyHandle();
  Handle copy = nullptr;
  HeapDupHandle(empty, &copy, 3);
  // An empty source still gives a real handle of size 0, not null.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(HeapGetHandleSize(copy), 0);
  HeapDisposeHandle(copy);
  HeapHandleToMemHandle(empty, &copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(HandleByteSize(copy), 0);
  FreeHandle(copy);
  FreeHandle(empty);

  copy = empty;  // stale
  // A null source must overwrite the output variable, so that no old handle value is left in it.
  EXPECT_EQ(HeapDupHandle(nullptr, &copy, 3), nullptr);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(LastOSError, qzerr::kNilHandle);
  copy = empty;
  EXPECT_EQ(HeapHandleToMemHandle(nullptr, &copy), nullptr);
  EXPECT_EQ(copy, nullptr);
}
