#include "foundation/text/record_write.h"

#include <gtest/gtest.h>

namespace {

// A write that leaves early: the scope must still leave the bracket.
int16_t DepthSeenBy(bool leaveEarly) {
  RecordWriteScope scope;
  if (leaveEarly) return RecordWriteDepth;
  RecordWriteScope nested;
  return RecordWriteDepth;
}

TEST(RecordWriteBracket, CountsWritesInProgressOnEveryWayOut) {
  const int16_t before = RecordWriteDepth;
  EXPECT_EQ(DepthSeenBy(true), before + 1);
  EXPECT_EQ(DepthSeenBy(false), before + 2);
  EXPECT_EQ(RecordWriteDepth, before);
  BeforeRecordWrite();
  EnterRecordWrite();
  EXPECT_EQ(RecordWriteDepth, before + 1);
  LeaveRecordWrite();
  EXPECT_EQ(RecordWriteDepth, before);
}

}  // namespace
