#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vlong8.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vword.h"
#include "platform/time/clock.h"
#include "tests/framework/core/values/value_stream_fixture.h"

namespace {

using ValuePtr = std::unique_ptr<VValue>;

class ScalarValuesTest : public ::testing::Test, public ValueStreamFixture {};

TEST_F(ScalarValuesTest, NarrowingAndWideningFollowEachClass) {
  VBoolean boolean(0);
  boolean.SetBoolean(2);
  EXPECT_EQ(boolean.GetLong(), 2);  // the byte is kept as given
  EXPECT_TRUE(boolean.GetBoolean());
  boolean.SetLong(2);
  EXPECT_EQ(boolean.GetLong(), 1);
  boolean.SetReal(0.5);
  EXPECT_EQ(boolean.GetWord(), 1);

  VWord word(0);
  word.SetLong(70000);
  EXPECT_EQ(word.GetWord(), 4464);
  word.SetReal(-2.7);
  EXPECT_EQ(word.GetWord(), -2);
  word.SetWord(-5);
  EXPECT_EQ(word.GetLong(), -5);
  EXPECT_EQ(word.GetLong8(), -5);
  word.SetBoolean(0xFF);
  EXPECT_EQ(word.GetWord(), 255);  // zero-extended

  VLong8 wide(5, 1);
  EXPECT_EQ(wide.GetLong8(), (int64_t(1) << 32) + 5);
  EXPECT_EQ(wide.GetLong(), 5);
  EXPECT_TRUE(wide.GetBoolean());
  EXPECT_DOUBLE_EQ(wide.GetReal(), 4294967301.0);
  wide.SetLong(-7);
  EXPECT_EQ(wide.GetLong8(), -7);

  VReal real(3.99);
  EXPECT_EQ(real.GetWord(), 3);
  EXPECT_EQ(real.GetLong(), 3);
  real.SetReal(-3.99);
  EXPECT_EQ(real.GetLong(), -3);
  EXPECT_EQ(real.GetLong8(), -3);

  VHour hour(3725);
  EXPECT_FALSE(hour.GetBoolean());
  EXPECT_FALSE(hour.IsNumber());
  hour.SetBoolean(1);
  EXPECT_EQ(hour.GetTime(), 3725);  // booleans do not set a time
  hour.SetLong8((int64_t(1) << 32) + 9);
  EXPECT_EQ(hour.GetLong(), 9);
}

TEST_F(ScalarValuesTest, RealsBeyondARangeAndNaNNeverMakeGarbage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  VLong value(1);
  value.SetReal(1e30);
  EXPECT_EQ(value.GetLong(), INT32_MAX);
  value.SetReal(-1e30);
  EXPECT_EQ(value.GetLong(), INT32_MIN);
  value.SetReal(nan);
  EXPECT_EQ(value.GetLong(), 0);

  VReal real(1e300);
  EXPECT_EQ(real.GetLong8(), std::numeric_limits<int64_t>::max());
  real.SetReal(nan);
  EXPECT_EQ(real.GetWord(), 0);
}

TEST_F(ScalarValuesTest, SettersClearTheNullFlagAndAssignCopiesIt) {
  VLong target(8);
  target.SetNull(1);
  target.SetWord(3);
  EXPECT_FALSE(target.IsNull());

  VLong nullSource(42);
  nullSource.SetNull(1);
  target.Assign(&nullSource);
  EXPECT_TRUE(target.IsNull());
  EXPECT_EQ(target.GetLong(), 42);  // Assign still copies the contents

  target.SetLong(5);
  target.SetFromValue(&nullSource);
  EXPECT_TRUE(target.IsNull());
  EXPECT_EQ(target.GetLong(), 5);  // SetFromValue leaves them from a null source

  VReal source(2.75);
  target.SetFromValue(&source);
  EXPECT_FALSE(target.IsNull());
  EXPECT_EQ(target.GetLong(), 2);
}

TEST_F(ScalarValuesTest, CompareToReadsTheOtherAsThisKind) {
  VBoolean two(2);
  VBoolean one(1);
  EXPECT_EQ(two.CompareTo(&one, 0), 0);  // both true
  VBoolean no(0);
  EXPECT_EQ(no.CompareTo(&one, 0), -1);
  EXPECT_EQ(one.CompareTo(&no, 0), 1);

  VLong8 negative(0, -1);  // -2^32
  VLong8 small(1, 0);
  EXPECT_EQ(negative.CompareTo(&small, 0), -1);

  VWord word(-3);
  VLong longValue(-3);
  EXPECT_EQ(word.CompareTo(&longValue, 0), 0);
  VReal real(2.5);
  VLong two32(2);
  EXPECT_EQ(real.CompareTo(&two32, 0), 1);
  EXPECT_EQ(two32.CompareTo(&real, 0), 0);  // the real is read as a long
  EXPECT_EQ(real.CompareTo(nullptr, 0), kCannotCompare);
}

TEST_F(ScalarValuesTest, CopyToValueAndCopyToValue2PickTheTargetsSetter) {
  VHour hour(7200);
  VBoolean flag(0);
  hour.CopyToValue(&flag);  // SetLong: stored as != 0
  EXPECT_EQ(flag.GetLong(), 1);
  VReal real(0);
  hour.CopyToValue2(&real);
  EXPECT_DOUBLE_EQ(real.GetReal(), 7200.0);

  VBoolean seven(7);
  VWord word(0);
  seven.CopyToValue2(&word);
  EXPECT_EQ(word.GetWord(), 7);
}

TEST_F(ScalarValuesTest, InMemValuesWorkOnTheCallersBytes) {
  struct Record {
    uint8_t pad;
    int32_t count;
  } record{9, 77};
  VLongInMem kept(&record.count, false);
  EXPECT_EQ(kept.GetLong(), 77);
  kept.SetLong(-4);
  EXPECT_EQ(record.count, -4);

  VLongInMem cleared(&record.count, true);
  EXPECT_EQ(record.count, 0);
  EXPECT_FALSE(cleared.IsNull());

  cleared.SetNull(1);
  ValuePtr clone(cleared.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->IsNull());  // clones start not null
  clone->SetLong(3);
  EXPECT_EQ(record.count, 0);  // and own their storage

  uint8_t byte = 5;
  VBoolInMem flag(&byte, false);
  flag.SetReal(0.0);
  EXPECT_EQ(byte, 0);
}

TEST_F(ScalarValuesTest, RawFormsMoveExactlyTheDataSize) {
  VWord word(0x1234);
  VLong8 wide(0x89ABCDEF, 0x01234567);
  VDate date;
  date.SetDate(VDateRecord{24, 12, 1999});
  const struct {
    VValue* value;
    int32_t size;
  } cases[] = {{&word, 2}, {&wide, 8}, {&date, 6}};
  for (const auto& c : cases) {
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(c.value->GetDataSize(), c.size);
    uint8_t* end = static_cast<uint8_t*>(c.value->WriteToPtr(buffer));
    EXPECT_EQ(end - buffer, c.size);
    EXPECT_EQ(buffer[c.size], 0xEE);
    ValuePtr copy(c.value->Clone());
    copy->Clear();
    copy->SetNull(1);
    EXPECT_EQ(static_cast<const uint8_t*>(copy->ReadFromPtr(buffer)) - buffer, c.size);
    EXPECT_FALSE(copy->IsNull());
    EXPECT_EQ(copy->CompareTo(c.value, 0), 0);
  }
  const uint8_t dayMonthYear[] = {24, 0, 12, 0, 0xCF, 0x07};
  uint8_t buffer[6];
  date.WriteToPtr(buffer);
  EXPECT_EQ(0, std::memcmp(buffer, dayMonthYear, 6));

  // Without storage the form is written as zeros.
  VWordInMem none(nullptr, false);
  uint8_t two[2] = {1, 1};
  none.WriteToPtr(two);
  EXPECT_EQ(two[0] | two[1], 0);
}

TEST_F(ScalarValuesTest, TaggedStreamsAreExactAndReadNewValueMakesEveryScalar) {
  VBoolean boolean(3);
  VWord word(-2);
  VLong longValue(0x01020304);
  VLong8 wide(2, 1);
  VReal real(1.5);
  VHour hour(-1);
  VDate date;
  date.SetDate(VDateRecord{24, 12, 1999});
  const struct {
    VValue* value;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {&boolean, {0, 0, 0, 1, 0, 3}},
      {&word, {0, 0, 0, 2, 0xFF, 0xFE}},
      {&longValue, {0, 0, 0, 3, 1, 2, 3, 4}},
      {&wide, {0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 2}},
      {&real, {0, 0, 0, 5, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {&hour, {0, 0, 0, 6, 0xFF, 0xFF, 0xFF, 0xFF}},
      {&date, {0, 0, 0, 7, 0x07, 0xCF, 0, 12, 0, 24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value->GetValueKind());
    EXPECT_EQ(Write(c.value, true), c.bytes);
    ValuePtr read(ReadNew(c.bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetValueKind(), c.value->GetValueKind());
    EXPECT_EQ(read->CompareTo(c.value, 0), 0);
    EXPECT_FALSE(read->IsNull());
    // Untagged: the contents alone.
    EXPECT_EQ(Write(c.value, false), std::vector<uint8_t>(c.bytes.begin() + 4, c.bytes.end()));
  }
  ValuePtr boolRead(ReadNew(cases[0].bytes));
  EXPECT_EQ(boolRead->GetLong(), 1);  // read back as word != 0
}

TEST_F(ScalarValuesTest, ValuesWithoutStorageWriteZerosAndSkipTheirBytes) {
  VLongInMem none(nullptr, false);
  EXPECT_EQ(Write(&none, true), (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 0}));
  EXPECT_EQ(ReadInto(&none, {1, 2, 3, 4}), 0);
  EXPECT_EQ(none.GetLong(), 0);

  VDateInMem noDate(static_cast<VDateRecord*>(nullptr), false);
  EXPECT_EQ(Write(&noDate, false), std::vector<uint8_t>(6, 0));

  // A short stream leaves the value alone and answers end of data.
  VLong value(9);
  EXPECT_EQ(ReadInto(&value, {1, 2}), verr::kEndOfData);
  EXPECT_EQ(value.GetLong(), 9);
}

TEST_F(ScalarValuesTest, CreateByKindGivesEachScalarItsStartingValue) {
  const struct {
    int32_t kind;
    double real;
  } cases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {6, -1}, {7, 0}};
  for (const auto& c : cases) {
    ValuePtr value(VValue::CreateByKind(c.kind));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValueKind(), c.kind);
    EXPECT_FALSE(value->IsNull()) << c.kind;
    EXPECT_EQ(value->GetReal(), c.real) << c.kind;
  }
  ValuePtr time(VValue::CreateByKind(kValueKindTime));
  EXPECT_EQ(time->GetTime(), -1);
}

TEST_F(ScalarValuesTest, HourPartsRebuildTheValueAndKeepTheNullFlag) {
  VHour hour(3725);
  EXPECT_EQ(hour.GetHours(), 1);
  EXPECT_EQ(hour.GetMinutes(), 2);
  EXPECT_EQ(hour.GetSeconds(), 5);
  hour.SetNull(1);
  hour.SetMinutes(10);
  EXPECT_EQ(hour.GetTime(), 4205);
  EXPECT_TRUE(hour.IsNull());

  VHour negative(-3725);
  EXPECT_EQ(negative.GetHours(), -1);
  EXPECT_EQ(negative.GetMinutes(), -2);

  UseVirtualClock(true);
  SetVirtualUnixTime(86400 * 3 + 3600 * 13 + 60 * 4 + 7);
  hour.SetToNow();
  VDate today;
  today.SetToToday();
  UseVirtualClock(false);
  EXPECT_FALSE(hour.IsNull());
  EXPECT_GE(hour.GetTime(), 0);
  EXPECT_LT(hour.GetTime(), 86400);
  EXPECT_TRUE(today.IsValid());
}

}  // namespace
