/*
 * Checks what the value base class does by itself and how the null value differs from it. Bare
 * overrides a few methods and notes the calls that reach it, so the behaviour of the base shows in
 * its fields. RecordingStream does the same for numbers written to a stream. Base getters answer
 * zero and base setters do nothing, while the null value also refuses to become anything but null.
 */
#include "framework/core/values/vvalue.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/object/vstream.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vnull_value.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

// The least a value class must answer; everything else is the base's.
class Bare : public VValue {
 public:
  VValue* Clone() const override { return nullptr; }
  bool IsSingle() const override { return true; }
  int32_t GetValueKind() const override { return 3; }
  int32_t CompareTo(const VValue*, int32_t, int32_t) const override { return 0; }
  void ChangedHook(uint8_t flag) override { hooks.push_back(flag); }
  void Clear() override { ++clears; }
  // Keeps only the address, enough to tell which source arrived.
  void Assign(const VValue* source, int32_t) override { assignedFrom = source; }

  std::vector<uint8_t> hooks;
  int32_t clears = 0;
  const VValue* assignedFrom = nullptr;
};

// Records the numbers written through it.
class RecordingStream : public VStream {
 public:
  int16_t OpenForRead() override { return 0; }
  int16_t OpenForWrite() override { return 0; }
  int16_t CloseRead() override { return 0; }
  int16_t CloseWrite(bool) override { return 0; }
  int16_t PutLong(int32_t value) override {
    longs.push_back(value);
    return 0;
  }
  std::vector<int32_t> longs;
};

TEST(VValue, BaseAnswersZerosAndNotifiesNullChanges) {
  Bare value;
  EXPECT_FALSE(value.IsNull());
  value.SetNull(1);
  EXPECT_TRUE(value.IsNull());
  // The hook gets 1 both times: neither the new null state nor the 4 reaches it.
  value.SetNull(0, 4);
  EXPECT_FALSE(value.IsNull());
  EXPECT_EQ(value.hooks, (std::vector<uint8_t>{1, 1}));

  EXPECT_FALSE(value.IsArray());
  EXPECT_FALSE(value.IsNumber());
  EXPECT_FALSE(value.ReservedFlag());
  EXPECT_FALSE(value.GetBoolean());
  EXPECT_EQ(value.GetWord(), 0);
  EXPECT_EQ(value.GetLong(), 0);
  EXPECT_EQ(value.GetLong8(), 0);
  EXPECT_EQ(value.GetTime(), 0);
  EXPECT_EQ(value.GetReal(), 0.0);
  VDateRecord date{5, 6, 7};
  // The record passed in is zeroed as well as the one answered.
  VDateRecord answered = value.GetDate(&date);
  EXPECT_EQ(date.day + date.month + date.year, 0);
  EXPECT_EQ(answered.year, 0);
  EXPECT_EQ(value.GetDataSize(), 0);

  // Setters of the base change nothing, not even the null flag.
  value.SetNull(1);
  value.SetLong(5);
  value.SetReal(2.5);
  value.SetDate(VDateRecord{1, 1, 2000});
  EXPECT_TRUE(value.IsNull());

  char bytes[4] = {};
  // With a data size of 0 the pointer does not advance: both calls answer the address they were
  // given.
  EXPECT_EQ(value.WriteToPtr(bytes), bytes);
  EXPECT_EQ(value.ReadFromPtr(bytes), bytes);
}

TEST(VValue, CopiesGoThroughTheTarget) {
  Bare source;
  Bare target;
  // The target's own Assign takes the value, so the target's class decides how. CopyToValue does
  // not call Clear and CopyToValue2 calls it once, as the count of 1 shows. A null target is
  // ignored.
  source.CopyToValue(&target);
  EXPECT_EQ(target.assignedFrom, &source);
  source.CopyToValue2(&target);
  EXPECT_EQ(target.clears, 1);
  source.CopyToValue(nullptr);
  source.CopyToValue2(nullptr);
}

class VNullValueTest : public ::testing::Test {
 protected:
  FrameworkMemory memory_;
};

TEST_F(VNullValueTest, StaysNullAndCannotCompare) {
  VNullValue value;
  EXPECT_EQ(value.GetValueKind(), kValueKindNone);
  EXPECT_TRUE(value.IsNull());
  value.SetNull(0);
  value.SetLong(9);
  EXPECT_TRUE(value.IsNull());
  EXPECT_EQ(value.GetLong(), 0);
  EXPECT_FALSE(value.IsSingle());
  // Not even the value itself compares as equal.
  EXPECT_EQ(value.CompareTo(&value, 0), kCannotCompare);

  // The copy is a new object that the caller deletes.
  VValue* copy = value.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetValueKind(), kValueKindNone);
  EXPECT_TRUE(copy->IsNull());
  EXPECT_NE(copy, &value);
  delete copy;
}

TEST_F(VNullValueTest, StreamsOnlyItsKind) {
  VNullValue value;
  RecordingStream stream;
  EXPECT_EQ(value.WriteToStream(&stream, kValueTag), 0);
  EXPECT_EQ(stream.longs, (std::vector<int32_t>{0}));
  // Without kValueTag nothing goes out, and reading adds nothing either, so the count stays 1. A
  // null stream is answered with an error.
  EXPECT_EQ(value.WriteToStream(&stream, 0), 0);
  EXPECT_EQ(value.ReadFromStream(&stream, kValueTag), 0);
  EXPECT_EQ(stream.longs.size(), 1u);
  EXPECT_NE(value.WriteToStream(nullptr, kValueTag), 0);
}

}  // namespace
