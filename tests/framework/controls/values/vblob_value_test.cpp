#include "framework/controls/values/vblob_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vlong.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

class VBlobValueTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(HandleMemoryInUse(), handlesBefore_) << "blob handles left behind"; }
  FrameworkMemory memory_;
  int64_t handlesBefore_ = HandleMemoryInUse();
};

TEST_F(VBlobValueTest, HoldsACopyOfTheBytesAndClonesIt) {
  char bytes[] = "\x01\x02\x00\x04zz";
  std::unique_ptr<VBlobValue> blob(new VBlobValue(bytes, 6));
  bytes[0] = 9;  // the blob has its own copy
  EXPECT_EQ(blob->GetSize(), 6);
  EXPECT_EQ(blob->GetValueKind(), kValueKindBinary);
  EXPECT_FALSE(blob->IsSingle());
  std::unique_ptr<VValue> clone(blob->Clone());
  auto* copy = dynamic_cast<VBlobValue*>(clone.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetSize(), 6);
  const void* original = blob->Lock();
  const void* copied = copy->Lock();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, original);
  EXPECT_EQ(std::memcmp(copied, "\x01\x02\x00\x04zz", 6), 0);
  copy->Unlock();
  blob->Unlock();
}

TEST_F(VBlobValueTest, ABlobWithoutDataClonesEmptyAndLocksToNull) {
  VBlobValue empty;
  std::unique_ptr<VValue> clone(empty.Clone());
  auto* copy = dynamic_cast<VBlobValue*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->HasData());
  EXPECT_EQ(copy->GetSize(), 0);
  EXPECT_EQ(copy->Lock(), nullptr);
  copy->Unlock();  // nothing to unlock
}

TEST_F(VBlobValueTest, WithoutMemoryTheBlobKeepsItsSizeButNoData) {
  const char bytes[64] = {};
  SetMemoryBudget(MemoryInUse());
  VBlobValue starved(bytes, 64);
  SetMemoryBudget(-1);
  EXPECT_FALSE(starved.HasData());
  EXPECT_EQ(starved.GetSize(), 64);
  EXPECT_EQ(starved.Lock(), nullptr);
}

TEST_F(VBlobValueTest, BlobsAreNeverOrdered) {
  const char bytes[] = "same";
  VBlobValue one(bytes, 4), other(bytes, 4), empty;
  VLong number(4);
  for (const VValue* against : {static_cast<const VValue*>(&other), static_cast<const VValue*>(&one),
                                static_cast<const VValue*>(&empty), static_cast<const VValue*>(&number),
                                static_cast<const VValue*>(nullptr)}) {
    EXPECT_EQ(one.CompareTo(against, 0), kCannotCompare);
  }
}

}  // namespace
