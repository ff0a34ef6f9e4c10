#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/core/host/host_field_value.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vnull_value.h"
#include "framework/core/values/vreal.h"
#include "framework/core/values/vword.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_call_fixture.h"

namespace {

class HostFieldValueTest : public HostCallTest {
 protected:
  void SetUp() override {
    HostCallTest::SetUp();
    host_.answers[12] = [this](EntryParamBlock* b) { b->long1 = fieldType; };
    // The host takes the data handle of what it stores.
    host_.answers[18] = [this](EntryParamBlock* b) {
      stored = b->data ? std::string(*b->data, size_t(b->dataSize)) : "";
      if (b->data) FreeHandle(b->data);
    };
  }
  const EntryParamBlock* Sent() const { return &host_.calls.back().block; }

  int16_t fieldType = 0;
  std::string stored;
};

TEST_F(HostFieldValueTest, ValuesGoIntoTheBlockByFieldType) {
  VReal real(2.5);
  VLong longValue(70000);
  VWord word(-3);
  VBoolean boolean(1);
  VHour hour(3600);
  VDate date;
  date.SetDate(VDateRecord{5, 6, 2027});
  Text text("some text");
  struct Case {
    int16_t type;
    const VValue* value;
    std::function<void(const EntryParamBlock*, const std::string&)> check;
  };
  const Case cases[] = {
      {0, &longValue, [](const EntryParamBlock* b, const std::string&) {
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->text2 + 1), b->text2[0]), "70000");
       }},
      {2, &text, [](const EntryParamBlock* b, const std::string& data) {
         EXPECT_EQ(b->dataSize, 9);
         EXPECT_EQ(data, "some text");
       }},
      {1, &text, [](const EntryParamBlock* b, const std::string&) { EXPECT_EQ(b->value.real, 0.0); }},
      {1, &real, [](const EntryParamBlock* b, const std::string&) { EXPECT_EQ(b->value.real, 2.5); }},
      {4, &date, [](const EntryParamBlock* b, const std::string&) {
         int16_t year;
         std::memcpy(&year, b->date + 4, 2);
         EXPECT_EQ(b->date[0], 5);
         EXPECT_EQ(year, 2027);
       }},
      {6, &boolean, [](const EntryParamBlock* b, const std::string&) { EXPECT_EQ(b->shortValue, 1); }},
      {8, &word, [](const EntryParamBlock* b, const std::string&) { EXPECT_EQ(b->shortValue, -3); }},
      {9, &longValue, [](const EntryParamBlock* b, const std::string&) { EXPECT_EQ(b->objectValue, 70000); }},
      {11, &hour, [](const EntryParamBlock* b, const std::string&) { EXPECT_EQ(b->objectValue, 3600); }},
      {3, &longValue, [](const EntryParamBlock* b, const std::string&) {
         EXPECT_EQ(b->data, nullptr);
         EXPECT_EQ(b->dataSize, 0);
       }},
  };
  for (const Case& c : cases) {
    fieldType = c.type;
    stored.clear();
    EXPECT_TRUE(SetFieldValue(c.value, 3, 4, true)) << c.type;
    const EntryParamBlock* b = Sent();
    EXPECT_EQ(host_.calls.back().sentCode, -18) << c.type;
    EXPECT_EQ(b->first, 3);
    EXPECT_EQ(b->second, 4);
    EXPECT_EQ(b->long4, 911);
    c.check(b, stored);
  }
  SetFieldValue(&real, 3, 4, false);
  EXPECT_EQ(Sent()->long4, 0);
}

TEST_F(HostFieldValueTest, PicturesGoInTheHostPictureForm) {
  fieldType = 3;
  VPICTPicture picture(HandleOf("PICT"), true);
  EXPECT_TRUE(SetFieldValue(&picture, 1, 2, false));
  EXPECT_EQ(stored, std::string("PICT\0\0\0\0\0\0", 10));
  // Only a picture field takes a value that is not single; it is cleared.
  VNullValue multiple;
  EXPECT_TRUE(SetFieldValue(&multiple, 1, 2, false));
  EXPECT_EQ(Sent()->data, nullptr);
}

TEST_F(HostFieldValueTest, RefusedValuesSendNothingAndHostErrorsAnswerFalse) {
  VNullValue multiple;
  VLong value(1);
  struct Case {
    int16_t type;
    const VValue* value;
  };
  for (const Case& c : {Case{9, &multiple}, Case{0, &multiple}, Case{5, &value}, Case{30, &value}}) {
    fieldType = c.type;
    size_t before = host_.calls.size();
    EXPECT_FALSE(SetFieldValue(c.value, 1, 1, false)) << c.type;
    EXPECT_EQ(host_.calls.size(), before + 1) << c.type;  // only the type was asked
  }
  host_.answers.erase(12);
  size_t before = host_.calls.size();
  EXPECT_FALSE(SetFieldValue(&value, 1, 1, false));
  EXPECT_EQ(host_.calls.size(), before + 1);

  // The handle of a text the host refused is not left behind.
  host_.answers[12] = [](EntryParamBlock* b) { b->long1 = 2; };
  host_.answers[18] = [](EntryParamBlock* b) { b->error = kHostBadField; };
  Text text("lost?");
  int64_t inUse = MemoryInUse();
  EXPECT_FALSE(SetFieldValue(&text, 1, 99, false));
  EXPECT_NE(Sent()->data, nullptr);
  EXPECT_EQ(MemoryInUse(), inUse);
}

}  // namespace
