#include "framework/core/object/vptr_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// Records the sizes the stack asks of its manager.
class RecordingMgr : public VToolboxMemoryMgr {
 public:
  Handle NewClearedHandle(int32_t n, int32_t hint) override {
    log += "new " + std::to_string(n) + " ";
    return last = VToolboxMemoryMgr::NewClearedHandle(n, hint);
  }
  bool SetHandleSize(Handle h, int32_t n) override {
    log += "size " + std::to_string(n) + " ";
    return VToolboxMemoryMgr::SetHandleSize(h, n);
  }
  std::string log;
  Handle last = nullptr;
};

class VPtrStackTest : public ::testing::Test {
 protected:
  void SetUp() override { gMemoryMgr = &recorder_; }
  FrameworkMemory memory_;
  RecordingMgr recorder_;
};

TEST_F(VPtrStackTest, GrowsTenItemsAtATimeInOneLockedHandle) {
  int64_t before = MemoryInUse();
  {
    VLongStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(recorder_.log, "");  // no handle before the first push
    EXPECT_EQ(stack.PushLong(100), 1);
    EXPECT_EQ(recorder_.log, "new 40 ");
    for (int32_t i = 2; i <= 11; ++i) EXPECT_EQ(stack.PushLong(i * 100), i);
    EXPECT_EQ(recorder_.log, "new 40 size 80 ");
    EXPECT_TRUE(recorder_.IsHandleLocked(recorder_.last));
    for (int32_t i = 11; i >= 1; --i) EXPECT_EQ(stack.PopLong(), i * 100);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.PopLong(), 0);

    // Popping and clearing keep the memory: refilling asks for nothing.
    for (int32_t i = 0; i < 20; ++i) stack.PushLong(i);
    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(recorder_.log, "new 40 size 80 ");
  }
  EXPECT_EQ(MemoryInUse(), before);
}

TEST_F(VPtrStackTest, EachWidthComesBackInReverseOrder) {
  VByteStack bytes;
  VShortStack shorts;
  VDoubleStack doubles;
  VPtrStack pointers(int32_t(sizeof(void*)));
  int32_t a = 0, b = 0;
  for (int32_t i = 0; i < 12; ++i) {
    EXPECT_NE(bytes.PushByte(uint8_t(200 + i)), nullptr);
    EXPECT_EQ(shorts.PushShort(int16_t(-1000 - i)), i + 1);
    EXPECT_EQ(doubles.PushDouble(i + 0.25), i + 1);
    EXPECT_EQ(pointers.Push(i % 2 ? &a : &b), i + 1);
  }
  for (int32_t i = 11; i >= 0; --i) {
    EXPECT_EQ(bytes.PopByte(), 200 + i);
    EXPECT_EQ(shorts.PopShort(), -1000 - i);
    EXPECT_EQ(doubles.PopDouble(), i + 0.25);
    EXPECT_EQ(pointers.Pop(), i % 2 ? &a : &b);
  }
  EXPECT_EQ(pointers.Pop(), nullptr);
  EXPECT_EQ(bytes.PopByte(), 0);
  EXPECT_EQ(shorts.PopShort(), 0);
  EXPECT_EQ(doubles.PopDouble(), 0.0);
  // A narrower item sits in the low bytes of a wider slot.
  doubles.PushLong(-7);
  EXPECT_EQ(doubles.PopLong(), -7);
}

TEST_F(VPtrStackTest, ItemsWiderThanTheSlotAreRefused) {
  VShortStack stack;
  int32_t x = 0;
  EXPECT_EQ(stack.PushLong(1), 0);
  EXPECT_EQ(stack.PushDouble(1.0), 0);
  EXPECT_EQ(stack.Push(&x), 0);
  EXPECT_TRUE(stack.IsEmpty());
  stack.PushShort(9);
  EXPECT_EQ(stack.PopLong(), 0);  // refused: the item stays
  EXPECT_EQ(stack.PopShort(), 9);
}

TEST_F(VPtrStackTest, APushWithoutMemoryLeavesTheStackAsItWas) {
  VLongStack stack;
  for (int32_t i = 0; i < 10; ++i) stack.PushLong(i);
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(stack.PushLong(10), 10);
  SetMemoryBudget(-1);
  EXPECT_EQ(stack.PopLong(), 9);

  gMemoryMgr = nullptr;
  VByteStack orphan;
  EXPECT_EQ(orphan.PushByte(1), nullptr);
  EXPECT_TRUE(orphan.IsEmpty());
  gMemoryMgr = &recorder_;
}

}  // namespace
