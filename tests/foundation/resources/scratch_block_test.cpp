#include "foundation/resources/scratch_block.h"

#include <gtest/gtest.h>

namespace {

TEST(ScratchBlock, SharedBlockIsReusedAndASecondUserGetsItsOwn) {
  Ptr first = nullptr;
  ASSERT_TRUE(AcquireScratchBlock(&first));
  Ptr second = nullptr;
  ASSERT_TRUE(AcquireScratchBlock(&second));
  EXPECT_NE(first, second);
  first[kScratchBlockBytes - 1] = 1;   // both are whole blocks (checked by the sanitizer)
  second[kScratchBlockBytes - 1] = 2;
  ReleaseScratchBlock(second);         // freed: the sanitizer reports a leak otherwise
  ReleaseScratchBlock(first);
  Ptr again = nullptr;
  ASSERT_TRUE(AcquireScratchBlock(&again));
  EXPECT_EQ(again, first);
  ReleaseScratchBlock(again);
}

}  // namespace
