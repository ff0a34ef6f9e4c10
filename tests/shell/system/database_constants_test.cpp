#include "shell/system/database_constants.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "foundation/resources/resource_byte_order.h"
#include "language/tokens/symbols.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_format.h"
#include "platform/rsrc/resource_swap.h"

namespace {

// A 'QZK#' list as a file stores it (count big-endian).
std::vector<uint8_t> StoredList(const std::vector<std::string>& texts) {
  std::vector<uint8_t> bytes = {uint8_t(texts.size() >> 8), uint8_t(texts.size())};
  for (const std::string& t : texts) {
    bytes.push_back(uint8_t(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
  }
  return bytes;
}

std::vector<uint8_t> Image(const std::vector<std::string>& list200, const std::vector<std::string>& list20000) {
  std::vector<ResourceMapEntry> entries(2);
  entries[0].type = entries[1].type = kConstantListType;
  entries[0].id = 200;
  entries[1].id = 20000;
  return EncodeResourceImage(0, &entries, {StoredList(list200), StoredList(list20000)});
}

std::string Lookup(const char* name, uint8_t* type) {
  Str255 pname, value;
  pname[0] = uint8_t(std::strlen(name));
  std::memcpy(pname + 1, name, pname[0]);
  if (!FindNamedConstant(pname, value, type)) return "(none)";
  return std::string(reinterpret_cast<char*>(value + 1), value[0]);
}

TEST(DatabaseConstants, ListsOfLowIdsCountOnceAndSharedIdsAlways) {
  InstallResourceTypeSwap(SwapApplicationResource, ApplicationSwapTypes);
  std::vector<uint8_t> lower = Image({"Pi:1:r", "Lower:7"}, {"Other:2:x"});
  std::vector<uint8_t> upper = Image({"Pi:3.14159:r", "Answer:42", "NoColon", "Label:a:b:t"}, {"Shared:one:T"});
  int16_t a = OpenResourceImage(lower.data(), uint32_t(lower.size()), "lower");
  int16_t b = OpenResourceImage(upper.data(), uint32_t(upper.size()), "upper");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  LoadDatabaseConstants();

  struct Case { const char* name; const char* value; uint8_t type; };
  const Case cases[] = {{"Pi", "3.14159", 'r'}, {"answer", "42", 'l'}, {"Label", "a", 'l'},
                        {"Shared", "one", 't'}, {"Other", "2", 'l'}, {"Lower", "(none)", 0}};
  for (const Case& c : cases) {
    uint8_t type = 0;
    EXPECT_EQ(Lookup(c.name, &type), c.value) << c.name;
    if (c.type) {
      EXPECT_EQ(type, c.type) << c.name;
    }
  }
  EXPECT_EQ(ConstantsList.size(), 5u);
  EXPECT_EQ(ConstantsList[1].item, 2);
  EXPECT_EQ(ConstantsList[1].resourceId, 200);

  DisposeConstants();
  uint8_t type = 0;
  EXPECT_EQ(Lookup("Pi", &type), "(none)");
  CloseResourceFile(b);
  CloseResourceFile(a);
  InstallResourceTypeSwap(nullptr, nullptr);
}

TEST(DatabaseConstants, DamagedListsKeepWhatWasWhole) {
  DisposeConstants();
  std::string longName(100, 'n');
  std::vector<uint8_t> bytes = {3, 0, 5, 'A', ':', '1', ':', 'i', uint8_t(longName.size() + 2)};
  bytes.insert(bytes.end(), longName.begin(), longName.end());
  bytes.push_back(':');
  bytes.push_back('9');
  bytes.push_back(40);  // a third text that runs past the end
  bytes.push_back('B');
  AddConstantList(300, bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(ConstantsList.size(), 2u);
  EXPECT_EQ(ConstantsList[0].type, 'l');
  EXPECT_EQ(ConstantsList[1].name[0], kConstantNameLimit);
  AddConstantList(301, bytes.data(), 1);
  EXPECT_EQ(ConstantsList.size(), 2u);
  DisposeConstants();
}

}  // namespace

namespace {

int32_t setUps = 0;

TEST(DatabaseFonts, WithoutTheResourceTheDefaultsStay) {
  InstallDefaultFontSetUp([](const int16_t*, int16_t) { ++setUps; });
  EXPECT_EQ(LoadDatabaseFonts(), -192);
  EXPECT_EQ(setUps, 0);
  InstallDefaultFontSetUp(nullptr);
}

}  // namespace
