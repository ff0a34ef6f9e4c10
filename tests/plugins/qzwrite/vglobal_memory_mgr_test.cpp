// The plug-in build's movable memory: references counted down from
// 0x7FFFFFFF, free entries reused from the last, the growth-step rule of
// allocation and resizing, and the errors 100 to 102.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "framework/plugin/vglobal_memory_mgr.h"
#include "platform/mem/handles.h"

namespace {

// The n-th entry of the table carries the reference 0x7FFFFFFF - n, so entry 1 is 0x7FFFFFFE and
// entry 3 is 0x7FFFFFFC. A reference belongs to the entry rather than to the block, which is why a
// new block in a freed entry answers to the old number.
TEST(VGlobalMemoryMgrTest, ReferencesCountDownAndFreeEntriesAreReusedFromTheLast) {
  VGlobalMemoryMgr memory;
  Handle first = memory.NewHandle(8, 0);
  Handle second = memory.NewHandle(8, 0);
  EXPECT_EQ(memory.ReferenceOf(first), 0x7FFFFFFEu);
  EXPECT_EQ(memory.ReferenceOf(second), 0x7FFFFFFDu);
  EXPECT_EQ(memory.HandleOf(0x7FFFFFFDu), second);

  // The only free entry is taken again.
  memory.DisposeHandle(first);
  EXPECT_EQ(memory.ReferenceOf(memory.NewHandle(8, 0)), 0x7FFFFFFEu);
  // Entries 1 and 3 free: the last free one is taken first.
  Handle third = memory.NewHandle(8, 0);
  EXPECT_EQ(memory.ReferenceOf(third), 0x7FFFFFFCu);
  memory.DisposeHandle(memory.HandleOf(0x7FFFFFFEu));
  memory.DisposeHandle(third);
  EXPECT_EQ(memory.ReferenceOf(memory.NewHandle(8, 0)), 0x7FFFFFFCu);
  EXPECT_EQ(memory.ReferenceOf(memory.NewHandle(8, 0)), 0x7FFFFFFEu);
  // Six blocks were made above, but reuse kept the table at three entries.
  EXPECT_EQ(memory.EntryCount(), 3);

  // A stale or foreign reference names nothing.
  for (uint32_t stale : {0u, 0x7FFFFFFFu, 0x7FFFFFFBu}) {
    // The three values are zero, the base that no entry uses, and the number a fourth entry would
    // have.
    EXPECT_EQ(memory.HandleOf(stale), nullptr) << std::hex << stale;
    EXPECT_EQ(memory.GetLastError(), VGlobalMemoryMgr::kUnknownReference);
  }
  EXPECT_EQ(memory.GetHandleSize(reinterpret_cast<Handle>(&memory)), 0);
  EXPECT_EQ(memory.GetLastError(), VGlobalMemoryMgr::kUnknownReference);
}

TEST(VGlobalMemoryMgrTest, HandlesStayValidAcrossTableGrowth) {
  VGlobalMemoryMgr memory;
  Handle first = memory.NewHandleFromBytes("kept", 4);
  // One entry is already taken, so the loop carries the table past three chunks; the first handle
  // and its reference must both survive that.
  for (int i = 0; i < 3 * VGlobalMemoryMgr::kEntryChunk; ++i) ASSERT_NE(memory.NewHandle(1, 0), nullptr);
  EXPECT_EQ(std::memcmp(*first, "kept", 4), 0);
  EXPECT_EQ(memory.ReferenceOf(first), 0x7FFFFFFEu);
}

TEST(VGlobalMemoryMgrTest, GrowthStepDecidesWhenABlockMoves) {
  struct Case {
    const char* name;
    int32_t size, step, resize;
    int32_t allocatedAfter;
  };
  const Case cases[] = {
      {"a multiple still gets one more step", 100, 50, 100, 150},
      {"growing inside the allocation keeps it", 100, 50, 120, 150},
      {"growing past it reallocates by steps", 100, 50, 220, 250},
      {"shrinking by less than a step keeps it", 100, 50, 101, 150},
      {"shrinking by more than a step reallocates", 100, 50, 90, 100},
      {"no step: exact sizes", 100, 0, 120, 120},
      {"no step: shrinking reallocates", 100, 0, 99, 99},
  };
  for (const Case& c : cases) {
    VGlobalMemoryMgr memory;
    Handle h = memory.NewHandle(c.size, c.step);
    // With a step the allocation is step * (size / step + 1) in whole division: 100 by 50 gives
    // 150, and a later resize to 220 gives 250. Without one it equals the size.
    EXPECT_EQ(memory.AllocatedSize(h), c.step ? c.step * (c.size / c.step + 1) : c.size) << c.name;
    std::memset(*h, 0x5A, size_t(c.size));
    EXPECT_TRUE(memory.SetHandleSize(h, c.resize)) << c.name;
    EXPECT_EQ(memory.GetHandleSize(h), c.resize) << c.name;
    // Shrinking is measured from the allocation, not from the old size. From 150, a resize to 101
    // leaves 49 spare and stays, and 100 leaves exactly one step and stays too, but 90 leaves 60
    // and reallocates to 100.
    EXPECT_EQ(memory.AllocatedSize(h), c.allocatedAfter) << c.name;
    // The last byte common to both sizes, such as index 89 for 100 to 90, shows that the contents
    // came along when the block moved.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(*h)[std::min(c.size, c.resize) - 1], 0x5A) << c.name;
  }
}

TEST(VGlobalMemoryMgrTest, LocksRefuseResizingAndEmptyBlocksDoNotLock) {
  VGlobalMemoryMgr memory;
  Handle empty = memory.NewHandle(0, 0);
  EXPECT_EQ(memory.LockHandle(empty), nullptr);
  EXPECT_FALSE(memory.IsHandleLocked(empty));

  Handle h = memory.NewHandle(10, 0);
  EXPECT_EQ(memory.LockHandle(h), *h);
  // Locks are counted: after two of them a single unlock still leaves the block locked.
  EXPECT_EQ(memory.LockHandle(h), *h);
  EXPECT_FALSE(memory.SetHandleSize(h, 40));
  EXPECT_EQ(memory.GetLastError(), VGlobalMemoryMgr::kLocked);
  EXPECT_FALSE(memory.SetHandleSizeCleared(h, 40));
  EXPECT_EQ(memory.GetHandleSize(h), 10);
  memory.UnlockHandle(h);
  EXPECT_TRUE(memory.IsHandleLocked(h));
  memory.UnlockHandle(h);
  memory.UnlockHandle(h);  // below zero: nothing
  EXPECT_FALSE(memory.IsHandleLocked(h));
  // The surplus unlock must not leave a count behind, or this resize would be refused.
  EXPECT_TRUE(memory.SetHandleSize(h, 40));
}

TEST(VGlobalMemoryMgrTest, ClearedGrowthReadsZeroAndCopiesKeepLogicalSize) {
  VGlobalMemoryMgr memory;
  Handle h = memory.NewHandle(4, 8);
  // Step 8 gives 8 * (4 / 8 + 1) = 8 bytes, so bytes 4 to 7 are dirty before the growth. Clearing
  // has to start at the old logical size; clearing only the newly allocated bytes would leave
  // these at 0xFF.
  std::memset(*h, 0xFF, 8);  // the whole allocation, past the logical size
  ASSERT_TRUE(memory.SetHandleSizeCleared(h, 10));
  const uint8_t* bytes = reinterpret_cast<uint8_t*>(*h);
  EXPECT_EQ(bytes[3], 0xFF);
  for (int i = 4; i < 10; ++i) EXPECT_EQ(bytes[i], 0) << i;

  Handle copy = memory.CloneHandle(h);
  EXPECT_EQ(memory.GetHandleSize(copy), 10);
  EXPECT_EQ(memory.AllocatedSize(copy), memory.AllocatedSize(h));
  EXPECT_FALSE(memory.IsHandleLocked(copy));
  void* block = memory.NewBlockFromHandle(h);
  EXPECT_EQ(std::memcmp(block, *h, 10), 0);
  memory.DisposeBlock(block);
}

TEST(VGlobalMemoryMgrTest, BlocksLeaveAndEnterAsLayerHandles) {
  VGlobalMemoryMgr memory;
  Handle h = memory.NewHandleFromBytes("abcdef", 6);
  // The second argument chooses the form: 1 gives a layer handle, 0 a plain block that the caller
  // releases with free. Either way the manager gives up its entry, so the old handle must not be
  // used afterwards.
  Handle layer = memory.ToToolboxHandle(h, 1);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(HandleByteSize(layer), 6);
  EXPECT_EQ(std::memcmp(*layer, "abcdef", 6), 0);
  EXPECT_EQ(memory.ReferenceOf(h), 0u);  // the entry is free again

  Handle back = memory.FromToolboxHandle(layer, 1);  // the layer handle is freed
  EXPECT_EQ(memory.GetHandleSize(back), 6);
  EXPECT_EQ(memory.ReferenceOf(back), 0x7FFFFFFEu);
  void* raw = memory.ToToolboxHandle(back, 0);
  EXPECT_EQ(std::memcmp(raw, "abcdef", 6), 0);
  std::free(raw);
}

TEST(VGlobalMemoryMgrTest, LoadFromFileReadsTheWholeFile) {
  const std::string path = testing::TempDir() + "/movable_memory_file";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // fputs writes no terminating zero, so the file and the loaded block are both exactly 12 bytes.
  std::fputs("twelve bytes", f);
  std::fclose(f);
  VGlobalMemoryMgr memory;
  // Loading returns a reference rather than a handle, with 0 for failure, so it goes through
  // HandleOf before use.
  const uint32_t reference = memory.LoadFromFile(path.c_str());
  EXPECT_EQ(memory.GetLastError(), 0);
  Handle h = memory.HandleOf(reference);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(memory.GetHandleSize(h), 12);
  EXPECT_EQ(std::memcmp(*h, "twelve bytes", 12), 0);
  EXPECT_EQ(memory.LoadFromFile((path + ".missing").c_str()), 0u);
  EXPECT_EQ(memory.GetLastError(), VGlobalMemoryMgr::kNoMemory);
  std::remove(path.c_str());
}

}  // namespace
