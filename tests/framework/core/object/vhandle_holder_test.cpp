#include "framework/core/object/vhandle_holder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "framework/core/object/vblock_holder.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// A manager whose duplicates share one handle, counted per owner: the path
// that copy-on-write exists for.
class SharingMgr : public VToolboxMemoryMgr {
 public:
  Handle DuplicateHandle(Handle h) override {
    ++owners[h];
    return h;
  }
  Handle CloneHandle(Handle h) override {
    Handle copy = refuseCopies ? nullptr : VToolboxMemoryMgr::CloneHandle(h);
    if (copy) owners[copy] = 1;
    return copy;
  }
  void ReleaseHandle(Handle h) override {
    if (--owners[h] == 0) {
      owners.erase(h);
      DisposeHandle(h);
    }
  }
  int32_t IsHandle(Handle h) override { return owners.count(h) ? owners[h] : VMemoryMgr::IsHandle(h); }
  Handle NewHandle(int32_t n, int32_t hint) override {
    Handle h = VToolboxMemoryMgr::NewHandle(n, hint);
    if (h) owners[h] = 1;
    return h;
  }
  std::map<Handle, int32_t> owners;
  bool refuseCopies = false;
};

std::string HolderBytes(VHandleHolder& holder) {
  std::string out(size_t(holder.GetSize()), '\0');
  holder.Read(out.data(), holder.GetSize(), 0);
  return out;
}

class VHandleHolderTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
  VMemoryMgr& mgr_ = memory_.Manager();
};

TEST_F(VHandleHolderTest, ConstructorsFillCopyOrClear) {
  VHandleHolder sized(6, nullptr);
  EXPECT_EQ(sized.GetManager(), &mgr_);
  EXPECT_EQ(sized.GetSize(), 6);

  VHandleHolder copied("abc", 3, nullptr);
  EXPECT_EQ(HolderBytes(copied), "abc");

  VHandleHolder filled(4, uint8_t('z'), nullptr);
  EXPECT_EQ(HolderBytes(filled), "zzzz");
  VHandleHolder cleared(3, uint8_t(0), nullptr);
  EXPECT_EQ(HolderBytes(cleared), std::string(3, '\0'));

  // From a handle: a copy, whether the managers are the same or not.
  Handle source = mgr_.NewHandleFromBytes("xyz", 3);
  VToolboxMemoryMgr other;
  VHandleHolder same(source, nullptr, nullptr);
  VHandleHolder across(source, &other, nullptr);
  for (VHandleHolder* h : {&same, &across}) {
    EXPECT_NE(h->GetHandle(), source);
    EXPECT_EQ(HolderBytes(*h), "xyz");
  }
  mgr_.LockHandle(source);
  VHandleHolder fromLocked(source, &other, &other);
  EXPECT_TRUE(mgr_.IsHandleLocked(source));  // its lock state is kept
  EXPECT_EQ(fromLocked.GetManager(), &other);
  mgr_.DisposeHandle(source);
}

TEST_F(VHandleHolderTest, LocksAreCountedAndNeverGoBelowZero) {
  VHandleHolder holder(8, nullptr);
  Handle h = holder.GetHandle();
  void* address = holder.Lock();
  EXPECT_EQ(address, *h);
  EXPECT_EQ(holder.Lock(), address);
  holder.Unlock();
  EXPECT_TRUE(mgr_.IsHandleLocked(h));
  EXPECT_EQ(holder.GetAddress(), address);
  holder.Unlock();
  EXPECT_FALSE(mgr_.IsHandleLocked(h));
  EXPECT_EQ(holder.GetAddress(), nullptr);
  holder.Unlock();  // one too many: the next Lock still locks
  EXPECT_NE(holder.Lock(), nullptr);
  EXPECT_TRUE(mgr_.IsHandleLocked(h));
  holder.Unlock();
}

TEST_F(VHandleHolderTest, CopiesOwnSeparateBytesWithTheFrameworksManager) {
  VHandleHolder first("one", 3, nullptr);
  VHandleHolder second(first);
  EXPECT_NE(second.GetHandle(), first.GetHandle());
  Handle before = second.GetHandle();
  EXPECT_TRUE(second.MakeUnique());
  EXPECT_EQ(second.GetHandle(), before);  // nothing shared, nothing copied
  EXPECT_TRUE(second.Write("t", 1, 0));
  EXPECT_EQ(HolderBytes(first), "one");
  EXPECT_EQ(HolderBytes(second), "tne");
}

TEST_F(VHandleHolderTest, WritesCopyASharedHandleFirst) {
  SharingMgr sharing;
  VHandleHolder first("abcd", 4, &sharing);
  VHandleHolder second(first);
  ASSERT_EQ(second.GetHandle(), first.GetHandle());
  EXPECT_EQ(sharing.IsHandle(first.GetHandle()), 2);

  void* locked = second.Lock();
  EXPECT_TRUE(second.Write("XY", 2, 3));  // copies, then grows to 5 bytes
  EXPECT_NE(second.GetHandle(), first.GetHandle());
  EXPECT_EQ(HolderBytes(first), "abcd");
  EXPECT_EQ(HolderBytes(second), "abcXY");
  // The holder stayed locked across the copy, on its new handle.
  EXPECT_TRUE(sharing.IsHandleLocked(second.GetHandle()));
  EXPECT_EQ(second.GetAddress(), *second.GetHandle());
  EXPECT_NE(second.GetAddress(), locked);
  EXPECT_FALSE(sharing.IsHandleLocked(first.GetHandle()));
  second.Unlock();

  // When no copy can be made, nothing is written into the shared bytes.
  VHandleHolder third(first);
  sharing.refuseCopies = true;
  EXPECT_FALSE(third.SetSizeFilled(8, '!'));
  EXPECT_FALSE(third.Write("Q", 1, 0));
  EXPECT_EQ(HolderBytes(first), "abcd");
  sharing.refuseCopies = false;
}

TEST_F(VHandleHolderTest, SizeChangesFillOnlyWhatGrew) {
  VHandleHolder holder("ab", 2, nullptr);
  EXPECT_TRUE(holder.SetSizeFilled(5, '.'));
  EXPECT_EQ(HolderBytes(holder), "ab...");
  EXPECT_TRUE(holder.SetSizeFilled(1, '#'));
  EXPECT_EQ(HolderBytes(holder), "a");
  EXPECT_TRUE(holder.SetSize(3));
  EXPECT_EQ(holder.GetSize(), 3);
}

TEST_F(VHandleHolderTest, ReadsAndWritesStayInsideTheHandle) {
  VHandleHolder holder(0, nullptr);
  EXPECT_TRUE(holder.Write("end", 3, 4));  // grows to offset + count
  EXPECT_EQ(holder.GetSize(), 7);
  char out[4] = {};
  EXPECT_TRUE(holder.Read(out, 3, 4));
  EXPECT_EQ(std::string(out, 3), "end");

  struct Case {
    int32_t count, offset;
  };
  for (Case c : {Case{4, 4}, Case{1, 7}, Case{-1, 0}, Case{1, -1}, Case{8, 0}}) {
    std::memset(out, '-', sizeof out);
    EXPECT_FALSE(holder.Read(out, c.count, c.offset)) << c.count << "@" << c.offset;
    EXPECT_EQ(out[0], '-');
  }
  EXPECT_FALSE(holder.Write("x", 1, INT32_MAX));
  EXPECT_FALSE(holder.Write("x", -1, 0));
  EXPECT_EQ(holder.GetSize(), 7);
}

TEST_F(VHandleHolderTest, ResetAndEmptyReleaseTheHeldHandle) {
  int64_t before = MemoryInUse();
  {
    VHandleHolder holder(100, nullptr);
    Handle replacement = mgr_.NewHandleFromBytes("new", 3);
    holder.Reset(replacement, nullptr);
    EXPECT_EQ(holder.GetHandle(), replacement);
    EXPECT_EQ(holder.Empty(), replacement);
    EXPECT_EQ(holder.GetSize(), 0);
    EXPECT_NE(holder.GetHandle(), nullptr);
  }
  EXPECT_EQ(MemoryInUse(), before);
}

TEST_F(VHandleHolderTest, MovingToAnotherManagerKeepsTheBytesOrNothingChanges) {
  VToolboxMemoryMgr other;
  VHandleHolder holder("move me", 7, nullptr);
  EXPECT_TRUE(holder.MoveToManager(nullptr));  // already there
  Handle old = holder.GetHandle();

  SetMemoryBudget(MemoryInUse());
  EXPECT_FALSE(holder.MoveToManager(&other));
  SetMemoryBudget(-1);
  EXPECT_EQ(holder.GetHandle(), old);
  EXPECT_EQ(holder.GetManager(), &mgr_);

  EXPECT_TRUE(holder.MoveToManager(&other));
  EXPECT_EQ(holder.GetManager(), &other);
  EXPECT_NE(holder.GetHandle(), old);
  EXPECT_EQ(HolderBytes(holder), "move me");
}

TEST_F(VHandleHolderTest, WithoutAnyManagerTheHolderIsEmptyAndRefusesChanges) {
  gMemoryMgr = nullptr;
  VHandleHolder holder(16, nullptr);
  EXPECT_EQ(holder.GetHandle(), nullptr);
  EXPECT_EQ(holder.GetSize(), 0);
  EXPECT_EQ(holder.Lock(), nullptr);
  EXPECT_FALSE(holder.SetSize(4));
  EXPECT_FALSE(holder.Write("a", 1, 0));
  EXPECT_FALSE(holder.MoveToManager(&mgr_));
  gMemoryMgr = &mgr_;
}

TEST_F(VHandleHolderTest, BlockHolderFreesOrHandsOverItsBlock) {
  int64_t before = MemoryInUse();
  void* kept = nullptr;
  {
    VBlockHolder freed(mgr_.NewBlock(64), nullptr);
    VBlockHolder taken(mgr_.NewBlock(32), nullptr);
    EXPECT_EQ(taken.GetManager(), &mgr_);
    VMemoryMgr* owner = nullptr;
    kept = taken.Take(&owner);
    EXPECT_EQ(owner, &mgr_);
    EXPECT_EQ(taken.GetBlock(), nullptr);
    EXPECT_EQ(taken.GetManager(), nullptr);
  }
  EXPECT_GT(MemoryInUse(), before);  // the taken block is still alive
  mgr_.DisposeBlock(kept);
  EXPECT_EQ(MemoryInUse(), before);
}

}  // namespace
