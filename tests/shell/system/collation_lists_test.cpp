#include "shell/system/collation_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/message_strings.h"
#include "foundation/text/text_compare.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"
#include "platform/testkit/sandbox.h"
#include "platform/text/text_order.h"
#include "shell/processes/startup_sorts.h"

namespace {

std::vector<int16_t> Items(Handle list) {
  std::vector<int16_t> out;
  int16_t n;
  std::memcpy(&n, *list, 2);
  for (int16_t i = 0; i < n; ++i) {
    int16_t v;
    std::memcpy(&v, *list + 2 + 2 * i, 2);
    out.push_back(v);
  }
  return out;
}

class CollationListsTest : public SandboxTest {
 protected:
  void SetUp() override {
    handlesBefore_ = LiveHandleCount();
    const unsigned char name[] = "\x0C" "C:\\order.rsr";
    CreateResourceFile(name);
    resources_ = OpenResourceFile(name);
    ASSERT_GT(resources_, 0);
  }
  void TearDown() override {
    DisposeCollationLists();
    if (resources_ > 0) CloseResourceFile(resources_);
    TheStringListCache = StringListCache();
    EXPECT_EQ(LiveHandleCount(), handlesBefore_);
  }
  void Add(ResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    Handle data = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*data, bytes.data(), bytes.size());
    AddResourceEntry(data, type, id, reinterpret_cast<const unsigned char*>(""));
    ASSERT_EQ(LastResourceError(), 0);
  }
  void AddList(int16_t id, const std::vector<std::string>& items) {
    std::vector<uint8_t> b(2);
    const int16_t n = int16_t(items.size());
    std::memcpy(b.data(), &n, 2);
    for (const std::string& s : items) {
      b.push_back(uint8_t(s.size()));
      b.insert(b.end(), s.begin(), s.end());
    }
    Add(FourCC("STR#"), id, b);
  }
  int16_t resources_ = 0;
  int32_t handlesBefore_ = 0;
};

TEST_F(CollationListsTest, SystemOrderIsTheComparisonsOrder) {
  BuildCollationTables();
  ASSERT_NE(CharacterOrder, nullptr);
  EXPECT_FALSE(CollationFromResources);
  const uint8_t* rank = reinterpret_cast<const uint8_t*>(*CharacterOrder);
  EXPECT_EQ(rank[0], 0);
  // A permutation, whose rank 1 is the character other than 0 that sorts first.
  bool seen[256] = {};
  int firstOther = -1;
  for (int c = 0; c < 256; ++c) {
    EXPECT_FALSE(seen[rank[c]]) << c;
    seen[rank[c]] = true;
    if (rank[c] == 1) firstOther = c;
  }
  ASSERT_GT(firstOther, 0);
  for (int c = 1; c < 256; ++c) {
    const uint8_t a = uint8_t(c), b = uint8_t(firstOther);
    if (c != firstOther) {
      EXPECT_LT(CompareTextOrder(&b, &a, 1, 1), 0) << c;
    }
  }
  // Every pair of characters but 0 compares by rank exactly as the text
  // comparison sorts them, so no index changes its order.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const uint8_t x = uint8_t(a), y = uint8_t(b);
      const int16_t r = CompareText(&x, &y, 1, 1, kCompareForSort);
      const int16_t expected = a == b ? kTextsEqual : rank[a] < rank[b] ? kTextBefore : kTextAfter;
      ASSERT_EQ(r, expected) << a << " " << b;
    }
  }
  // The comparison mapping: letters by their upper case; the transform table
  // is the layer's mode-1 conversion.
  const uint8_t* mapping = reinterpret_cast<const uint8_t*>(*ComparisonMapping);
  EXPECT_EQ(mapping['a'], 'A');
  EXPECT_EQ(mapping['Z'], 'Z');
  EXPECT_EQ(mapping['1'], '1');
  const uint8_t* transform = reinterpret_cast<const uint8_t*>(*CharacterTransform);
  for (int c = 0; c < 256; ++c) EXPECT_EQ(transform[c], CharacterClass(uint8_t(c))) << c;
}

TEST_F(CollationListsTest, ResourceOrderIsTheInverseOfTric0) {
  std::vector<uint8_t> order(256);
  for (int i = 0; i < 256; ++i) order[size_t(i)] = uint8_t(255 - i);
  Add(FourCC("TRIC"), 0, order);
  Add(FourCC("TRIC"), 1, std::vector<uint8_t>(256, 1));
  Add(FourCC("TRIC"), 2, std::vector<uint8_t>(256, 2));
  Add(FourCC("TRI2"), 3, {7, 0});
  BuildCollationTables();
  EXPECT_TRUE(CollationFromResources);
  EXPECT_EQ(CollationNumber, 7);
  EXPECT_NE(CollationUpperTable, nullptr);
  EXPECT_NE(CollationClassTable, nullptr);
  const uint8_t* rank = reinterpret_cast<const uint8_t*>(*CharacterOrder);
  EXPECT_EQ(rank[255], 0);
  EXPECT_EQ(rank[0], 255);
  EXPECT_FALSE(HasCollationOverride());
  Add(FourCC("BROM"), 128, {0});
  EXPECT_TRUE(HasCollationOverride());
}

TEST_F(CollationListsTest, CommandsAndThemesSorted) {
  AddList(8, {"b cmd", "@hidden", "", "A cmd", "c", "d"});
  AddList(4, {"Zeta", "@private", "Empty", "alpha"});
  // Theme per command: 2 goes to a hidden theme, 6 to a theme past the list.
  Add(FourCC("FON#"), 4, {1, 4, 1, 0, 2, 9});
  BuildCollationTables();
  EXPECT_EQ(Items(SortedCommandList), (std::vector<int16_t>{4, 1, 5, 6}));
  // The unlisted commands (the hidden one, the empty name) lost their theme.
  Handle fon = FetchResource(FourCC("FON#"), 4);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(*fon)[1], 0);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(*fon)[2], 0);
  int16_t n;
  std::memcpy(&n, *CommandThemeTable, 2);
  ASSERT_EQ(n, 4);
  auto themeCommands = [](int16_t t) {
    std::vector<int16_t> out;
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*CommandThemeTable) + 2 + (t - 1) * kThemeEntryBytes;
    int16_t count;
    std::memcpy(&count, e, 2);
    for (int16_t i = 0; i < count; ++i) {
      int16_t v;
      std::memcpy(&v, e + 2 + 2 * i, 2);
      out.push_back(v);
    }
    return out;
  };
  EXPECT_EQ(themeCommands(1), (std::vector<int16_t>{1}));
  EXPECT_EQ(themeCommands(2), (std::vector<int16_t>{5}));
  EXPECT_EQ(themeCommands(3), (std::vector<int16_t>{}));
  EXPECT_EQ(themeCommands(4), (std::vector<int16_t>{}));
  // Themes with commands, not hidden, in text order: "Zeta" only (theme 2 is
  // hidden, 3 and 4 have none).
  EXPECT_EQ(Items(SortedThemeList), (std::vector<int16_t>{1}));
  EXPECT_EQ(Items(SortedNamesByBytes).size(), 0u);
  EXPECT_EQ(LanguageWordList, 8);
}

TEST_F(CollationListsTest, CommandsWithoutAPlaceInTheThemesAreSaid) {
  // 52 commands of theme 1 (two past its 50 slots), then one of theme 9 of 2.
  std::vector<std::string> names;
  for (int i = 1; i <= 53; ++i) names.push_back("cmd" + std::to_string(i));
  AddList(8, names);
  AddList(4, {"One", "Two"});
  std::vector<uint8_t> themes(52, 1);
  themes.push_back(9);
  Add(FourCC("FON#"), 4, themes);
  testing::internal::CaptureStderr();
  BuildCollationTables();
  const std::string said = testing::internal::GetCapturedStderr();
  for (const char* line : {"theme 1 is full (50 commands); command 51 left out\n",
                           "theme 1 is full (50 commands); command 52 left out\n",
                           "command 53 names theme 9, past the 2 themes; left out\n"}) {
    EXPECT_NE(said.find(line), std::string::npos) << line << said;
  }
  int16_t count;
  std::memcpy(&count, *CommandThemeTable + 2, 2);
  EXPECT_EQ(count, 50);
  // Every command is still listed by name.
  EXPECT_EQ(Items(SortedCommandList).size(), 53u);
}

TEST_F(CollationListsTest, MissingListsGiveEmptyTables) {
  BuildCollationTables();
  EXPECT_TRUE(Items(SortedCommandList).empty());
  EXPECT_TRUE(Items(SortedThemeList).empty());
  int16_t n = -1;
  std::memcpy(&n, *CommandThemeTable, 2);
  EXPECT_EQ(n, 0);
}

TEST(ListEntries, CopiesOnlyWhatIsThere) {
  const uint8_t bytes[] = {2, 0, 2, 'a', 'b', 1, 'c'};
  Handle list = AllocHandle(sizeof bytes);
  std::memcpy(*list, bytes, sizeof bytes);
  Str255 text = {3, 'x', 'y', 'z'};
  GetListEntry(text, list, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "c");
  GetListEntry(text, list, 3);  // beyond the list: left alone
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "c");
  GetListEntry(text, nullptr, 1);
  EXPECT_EQ(text[0], 0);
  // A count that claims more than the bytes hold copies nothing.
  const uint8_t damaged[] = {3, 0, 2, 'a', 'b', 9, 'c'};
  Handle bad = AllocHandle(sizeof damaged);
  std::memcpy(*bad, damaged, sizeof damaged);
  text[0] = 1;
  GetListEntry(text, bad, 2);
  EXPECT_EQ(text[0], 1);
  FreeHandle(list);
  FreeHandle(bad);
}

TEST(StartupSorts, CharactersAndCodes) {
  // Equal entries keep their order.
  struct Pair {
    uint8_t key;
    uint8_t tag;
  };
  Pair pairs[] = {{'b', 1}, {'a', 2}, {'b', 3}, {'A', 4}};
  SortEntries(pairs, 4, 2, CompareCharacters);
  EXPECT_EQ(pairs[0].tag, 4);
  EXPECT_EQ(pairs[1].tag, 2);
  EXPECT_EQ(pairs[2].tag, 1);
  EXPECT_EQ(pairs[3].tag, 3);
}

TEST(StartupSorts, MenuBarRebuiltFromTheTable) {
  ClearMenuList();
  for (int16_t i = 1; i <= 3; ++i) {
    Str255 title = {1, uint8_t('0' + i)};
    ProgramMenus[i] = NewMenuRecord(int16_t(500 + i), title);
  }
  RebuildMenuBar(3);
  EXPECT_EQ(ProgramMenusInBar, 2);
  EXPECT_NE(FindMenuById(501), nullptr);
  EXPECT_NE(FindMenuById(502), nullptr);
  EXPECT_EQ(FindMenuById(503), nullptr);
  ClearMenuList();
  for (int16_t i = 1; i <= 3; ++i) {
    DisposeMenuRecord(ProgramMenus[i]);
    ProgramMenus[i] = nullptr;
  }
}

}  // namespace
