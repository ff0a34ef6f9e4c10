// The preferred fixed font (the fallback without style lists, and the
// record a style list gives natively or not) and the chained-list sort.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/vchain_list.h"
#include "impexp/support/chained_list_sort.h"
#include "impexp/support/preferred_fixed_font.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

// Both forms of the call are checked: the one giving the name as a string and the one giving a
// font number. The number is compared with what FontNumberByName finds for courier, so no fixed
// font number is assumed.
TEST(PreferredFixedFontTest, WithoutStyleListsTheFontIsCourier12Plain) {
  ConverterFixture converter;  // the name passes through a framework string
  VMacString name;
  // The style starts at 9 so that the 0 expected below must have been written by the call.
  uint8_t size = 0, style = 9;
  PreferredFixedFont(&name, &size, &style);
  Str255 text;
  name.GetPString(text, 255, kCharSetMac);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "courier");
  EXPECT_EQ(size, 12);
  EXPECT_EQ(style, 0);

  int16_t number = 0, wideSize = 0, wideStyle = 9;
  PreferredFixedFontNumber(&number, &wideSize, &wideStyle);
  int16_t courier = -1;
  // The literal is split after the length byte because "\x07c" would be read as the single hex
  // escape 0x7C.
  FontNumberByName(reinterpret_cast<const uint8_t*>("\x07" "courier"), &courier);
  EXPECT_EQ(number, courier);
  EXPECT_EQ(wideSize, 12);
  EXPECT_EQ(wideStyle, 0);
}

TEST(PreferredFixedFontTest, AStyleListGivesRecordFourNativelyAndRecordTwoOtherwise) {
  // A 40-byte header and five records of 68 bytes make 380 bytes; record four starts at 40 + 4 *
  // 68 = 312.
  Handle styles = AllocZeroedHandle(40 + 5 * 68);
  ASSERT_NE(styles, nullptr);
  auto put = [&](int record, const char* font, uint8_t size, uint8_t style) {
    // A record holds the name's length at 0, the name from 1, the size at 66 and the style at 67.
    uint8_t* r = reinterpret_cast<uint8_t*>(*styles) + 40 + record * 68;
    r[0] = uint8_t(std::strlen(font));
    std::memcpy(r + 1, font, r[0]);
    r[66] = size;
    r[67] = style;
  };
  put(2, "Monaco", 9, 1);
  put(4, "DejaVu Sans Mono", 11, 2);
  struct Case {
    bool native;
    const char* font;
    uint8_t size, style;
  } cases[] = {{true, "DejaVu Sans Mono", 11, 2}, {false, "Monaco", 9, 1}};
  for (const Case& c : cases) {
    Str255 name;
    uint8_t size = 0, style = 0;
    ASSERT_TRUE(ReadPreferredFontRecord(styles, c.native, name, &size, &style));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), c.font);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(style, c.style);
  }
  // A list without record four gives nothing natively.
  ResizeHandle(styles, 40 + 4 * 68);
  Str255 name;
  uint8_t size = 0, style = 0;
  // At 312 bytes the list ends exactly where record four would begin.
  EXPECT_FALSE(ReadPreferredFontRecord(styles, true, name, &size, &style));
  FreeHandle(styles);
}

struct Item {
  int key;
  int tag;  // the order of insertion, to see that equal keys keep it
};

// Gives 1 only for a strictly greater first key, so equal items never ask to change places. The
// data pointer carries the comparison counter.
int16_t CompareItems(void* first, void* second, void* data) {
  ++*static_cast<int*>(data);
  return static_cast<Item*>(first)->key > static_cast<Item*>(second)->key ? 1 : 0;
}

TEST(ChainedListSortTest, SortsInPlaceKeepingTheOrderOfEqualItems) {
  struct Case {
    std::vector<int> keys;
    std::vector<int> tags;  // expected order of insertion after the sort
    // The pass that finds nothing to move counts too: 3 1 2 1 becomes 1 2 1 3, then 1 1 2 3, and
    // the third pass changes nothing.
    int passes;
  } cases[] = {
      {{}, {}, 0},
      {{5}, {0}, 0},
      {{1, 2, 3}, {0, 1, 2}, 1},
      {{3, 1, 2, 1}, {1, 3, 2, 0}, 3},
      {{2, 2, 1, 2}, {2, 0, 1, 3}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    std::vector<Item> items;
    for (size_t i = 0; i < c.keys.size(); ++i) items.push_back({c.keys[i], int(i)});
    VChainListOf<Item*> list;
    // Addresses are taken only once the vector is full, since push_back may move the items.
    for (Item& item : items) list.Append(&item);
    const std::vector<VChainNode*> nodes = [&] {
      std::vector<VChainNode*> n;
      for (VChainNode* node = list.GetItems().GetHead(); node; node = node->next) n.push_back(node);
      return n;
    }();
    int comparisons = 0;
    EXPECT_EQ(SortChainedList(list.GetItems(), CompareItems, &comparisons), c.passes);
    std::vector<int> tags;
    size_t at = 0;
    for (VChainNode* node = list.GetItems().GetHead(); node; node = node->next, ++at) {
      // The nodes stay where they were; their payloads moved.
      EXPECT_EQ(node, nodes[at]);
      // GetAt counts from one, while at counts from zero.
      tags.push_back(list.GetAt(int32_t(at + 1))->tag);
    }
    EXPECT_EQ(tags, c.tags);
    if (c.keys.size() < 2) {
      EXPECT_EQ(comparisons, 0);
    }
  }
}

}  // namespace
