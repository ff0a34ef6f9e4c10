#include "platform/text/intl_resources.h"

#include <gtest/gtest.h>

#include "platform/mem/handles.h"

TEST(IntlResources, NumbersAreUnitedStatesConventionsInOneKeptHandle) {
  Handle h = GetIntlResource(0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(HandleByteSize(h), kIntlNumbersBytes);
  EXPECT_EQ((*h)[kIntlDecimalSeparator], '.');
  EXPECT_EQ((*h)[kIntlThousandsSeparator], ',');
  EXPECT_EQ((*h)[kIntlDateOrder], 0);
  EXPECT_EQ((*h)[kIntlDateSeparator], '/');
  EXPECT_EQ((*h)[kIntlTimeSeparator], ':');
  // The settings in force are the handle's bytes: a change is seen by all.
  (*h)[kIntlDateSeparator] = '.';
  EXPECT_EQ((*GetIntlResource(0))[kIntlDateSeparator], '.');
  (*h)[kIntlDateSeparator] = '/';
  EXPECT_EQ(GetIntlResource(5), nullptr);
}
