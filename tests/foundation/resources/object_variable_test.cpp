#include "foundation/resources/object_variable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"

namespace {

int16_t askedSelector = 0;
std::string askedName;

uint32_t Entry(int16_t selector, ConstStringPtr name) {
  askedSelector = selector;
  askedName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  return askedName.empty() ? 0 : 0x1234ABCDu;
}

ObjectVariable Object(const std::string& name, uint8_t interprocess) {
  ObjectVariable o{};
  o.interprocess = interprocess;
  o.name[0] = uint8_t(name.size());
  std::memcpy(o.name + 1, name.data(), name.size());
  return o;
}

class ObjectVariables : public ::testing::Test {
 protected:
  void TearDown() override { SetCompiledCodeEntry(nullptr); }
};

TEST_F(ObjectVariables, WithoutCompiledCodeNothingChanges) {
  ObjectVariable o = Object("vName", 0);
  const ObjectVariable before = o;
  EXPECT_FALSE(ResolveObjectVariable(&o));
  EXPECT_EQ(std::memcmp(&o, &before, sizeof o), 0);
}

TEST_F(ObjectVariables, NameBecomesADirectReference) {
  SetCompiledCodeEntry(Entry);
  for (uint8_t interprocess : {0, 1}) {
    ObjectVariable o = Object("vName", interprocess);
    ASSERT_TRUE(ResolveObjectVariable(&o));
    EXPECT_EQ(askedSelector, interprocess ? 13 : 4);
    EXPECT_EQ(o.name[0], 5);
    EXPECT_EQ(o.name[1], 3);
    EXPECT_EQ(LoadLE32(o.name + 2), 0x1234ABCDu);
    Str255 converted = {5, 'v', 'N', 'a', 'm', 'e'};
    ConvertTextInPlace(converted + 1, 5);
    EXPECT_EQ(o.name[6], converted[1]);
    EXPECT_EQ(askedName.size(), 5u) << "the length byte is kept";
  }
}

TEST_F(ObjectVariables, AVariableWithoutAddressLeavesTheObject) {
  SetCompiledCodeEntry(Entry);
  ObjectVariable o = Object("", 0);
  const ObjectVariable before = o;
  EXPECT_FALSE(ResolveObjectVariable(&o));
  EXPECT_EQ(std::memcmp(&o, &before, sizeof o), 0);
}

}  // namespace
