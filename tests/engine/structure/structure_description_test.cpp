// The structure as name lists and the user view show it, the menu order the
// program's resources list, the compiled-code choice and the special methods.
#include "engine/structure/structure_description.h"

#include <gtest/gtest.h>

#include "engine/structure/menu_order.h"
#include "engine/structure/structure_header.h"
#include "engine/structure/table_form_list.h"
#include "engine/structure/structure_services.h"
#include "engine/structure/table_titles.h"
#include "engine_fixture.h"
#include "foundation/resources/res_access.h"
#include "tests/foundation/text/layer_image.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

std::string Str(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

class StructureDescription : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    AddTwoTables();
  }
  void TearDown() override {
    UserStructureView.clear();
    ReleaseTableTitles();
    EngineTest::TearDown();
  }
  static void AddResource(ResType type, int16_t id, const std::vector<uint8_t>& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    ASSERT_EQ(RFAddResource(h, type, id), 0);
  }
  static std::vector<std::string> Titles(const std::vector<FieldListItem>& items) {
    std::vector<std::string> titles;
    for (const FieldListItem& item : items) {
      titles.push_back(Str(item.title));
      for (const FieldListItem& sub : item.sublist) titles.push_back("  " + Str(sub.title));
    }
    return titles;
  }
};

TEST_F(StructureDescription, TablesAndFieldsWithTheirHiddenFlags) {
  EXPECT_EQ(DescribedTableCount(), 2);
  (*StructureHeader)[HeaderEntryOffset(2) + kEntryInvisible] = 1;
  Handle people = TableDescriptorOf(1);
  FieldSet16(people, 2, kFieldFlags, int16_t(kFieldInvisible));
  Str255 name;
  bool hidden = false;
  ASSERT_TRUE(DescribeTable(2, name, &hidden));
  EXPECT_TRUE(hidden);
  ASSERT_TRUE(DescribeTable(1, name, &hidden));
  EXPECT_FALSE(hidden);
  uint8_t type = 0;
  ASSERT_TRUE(DescribeField(1, 2, name, &type, &hidden));
  EXPECT_EQ(Str(name), "Salary");
  EXPECT_EQ(type, kFieldReal);
  EXPECT_TRUE(hidden);
  ASSERT_TRUE(DescribeField(1, 6, name, &type, &hidden));
  EXPECT_EQ(type, kFieldSubtable);
  EXPECT_FALSE(hidden);
  EXPECT_FALSE(DescribeField(1, 7, name, &type, &hidden));
  EXPECT_FALSE(DescribeField(3, 1, name, &type, &hidden));
  EXPECT_FALSE(DescribeTable(0, name, &hidden));
}

TEST_F(StructureDescription, TheUserViewShowsItsTablesAndFieldsInItsOrderUnderTitles) {
  EXPECT_EQ(StructureViewTableCount(kUserViewNumber), 0);
  NewTableTitles();
  TitleEntry* notes = AddTitleEntry(2);
  std::memcpy(notes->title, "\x05Memos", 6);
  notes->fieldTitles.push_back({2, "\x07Heading", 0});
  UserStructureView = {{2, false, {2, 1}}, {1, true, {}}};
  EXPECT_EQ(StructureViewTableCount(912), 0);
  ASSERT_EQ(StructureViewTableCount(kUserViewNumber), 2);
  Str255 title;
  int16_t table = 0, count = 0, field = 0;
  ASSERT_TRUE(StructureViewTable(kUserViewNumber, 1, title, &table, &count));
  EXPECT_EQ(Str(title), "Memos");
  EXPECT_EQ(table, 2);
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(StructureViewField(kUserViewNumber, 1, 1, title, &field));
  EXPECT_EQ(Str(title), "Heading");
  EXPECT_EQ(field, 2);
  ASSERT_TRUE(StructureViewField(kUserViewNumber, 1, 2, title, &field));
  EXPECT_EQ(Str(title), "Id");
  ASSERT_TRUE(StructureViewTable(kUserViewNumber, 2, title, &table, &count));
  EXPECT_EQ(count, 6);
  EXPECT_FALSE(StructureViewField(kUserViewNumber, 1, 3, title, &field));
  EXPECT_FALSE(StructureViewTable(kUserViewNumber, 3, title, &table, &count));
}

TEST_F(StructureDescription, FieldListsFollowTheOptions) {
  Handle people = TableDescriptorOf(1);
  FieldSet16(people, 4, kFieldFlags, int16_t(kFieldInvisible));
  const unsigned char alphaAndLongint[] = {2, kFieldAlpha, kFieldLongint};
  const unsigned char reals[] = {1, kFieldReal};
  struct Case {
    FieldListOptions options;
    int32_t taken;
    std::vector<std::string> titles;
  } cases[] = {
      {{false, 0, false, 0, nullptr}, 5, {"Name", "Salary", "Born", "Photo", "Kids"}},
      {{false, 1, false, 0, nullptr}, 6, {"Name", "Salary", "Born", "Notes", "Photo", "Kids"}},
      {{true, 0, false, 0, nullptr}, 7, {"Name", "Salary", "Born", "Photo", "Kids", "  Child", "  Age"}},
      {{true, 0, false, 0, alphaAndLongint}, 3, {"Name", "Kids", "  Child", "  Age"}},
      {{true, 0, false, 1, nullptr}, 3, {"Kids", "  Child", "  Age"}},
      {{false, 0, false, 0, reals}, 1, {"Salary"}},
  };
  std::vector<FieldListItem> items;
  for (const Case& c : cases) {
    EXPECT_EQ(BuildFieldList(people, &items, c.options), c.taken);
    EXPECT_EQ(Titles(items), c.titles);
  }
  // In the user view: the view's fields only, in its order; a table the view
  // leaves out lists nothing.
  UserStructureView = {{1, false, {3, 1}}};
  EXPECT_EQ(BuildFieldList(people, &items, {false, 0, true, 0, nullptr}), 2);
  EXPECT_EQ(Titles(items), (std::vector<std::string>{"Born", "Name"}));
  EXPECT_EQ(BuildFieldList(TableDescriptorOf(2), &items, {false, 0, true, 0, nullptr}), 0);
  EXPECT_TRUE(items.empty());
}

class MenuHost : public FakeEngineHost {
 public:
  std::vector<std::pair<int16_t, std::string>> inserted;
  std::vector<int16_t> prepared;
  void InsertProgramMenu(int16_t menu, ConstStringPtr title) override { inserted.emplace_back(menu, Str(title)); }
  void PrepareMenuItemCopies(int16_t menu) override { prepared.push_back(menu); }
};

TEST_F(StructureDescription, MenusGoInTheListedOrderAndCommandsConvertBothWays) {
  MenuHost menus;
  InstallEngineHost(&menus);
  // The program's string lists 220 (order) and 230 (titles).
  LayerImage lists({{"STR#", kMenuOrderList, StringList({"3", "", "1", "9", "1"})},
                    {"STR#", kMenuTitleList, StringList({"Records", "", "", "", ""})}});
  ResetMenuOrder();
  InsertMenusInListedOrder();
  EXPECT_EQ(menus.inserted,
            (std::vector<std::pair<int16_t, std::string>>{{402, "Records"}, {400, ""}, {262, ""}}));
  EXPECT_EQ(menus.prepared, std::vector<int16_t>{400});
  EXPECT_EQ(MenuCommandNumber((2 << 16) | 5, true), (402 << 16) | 5);
  EXPECT_EQ(MenuCommandNumber((4 << 16) | 1, true), (262 << 16) | 1);
  EXPECT_EQ(MenuCommandNumber((400 << 16) | 7, false), (3 << 16) | 7);
  EXPECT_EQ(MenuCommandNumber((401 << 16) | 7, false), (401 << 16) | 7);
  ResetMenuOrder();
  EXPECT_EQ(MenuCommandNumber((2 << 16) | 5, true), (2 << 16) | 5);
  InstallEngineHost(&host_);
}

class ModeHost : public FakeEngineHost {
 public:
  int16_t openMode = 0;
  int16_t OpenModeSetting() override { return openMode; }
};

TEST_F(StructureDescription, CompiledModeFollowsTheCodeStateAndTheChoice) {
  ModeHost mode;
  InstallEngineHost(&mode);
  EXPECT_EQ(CompiledModeFlag(), 0);  // no 'VART' 0: state 0
  AddResource(FourCC("VART"), 0, {0});
  EXPECT_EQ(CompiledModeFlag(), 1);  // no method code: state 1
  AddResource(FourCC("CCQZ"), 1, {0});
  EXPECT_EQ(CompiledModeFlag(), 0);  // code without machine code: state 0
  AddResource(FourCC("MX86"), 1, {0});
  struct Case {
    int16_t openMode;
    int32_t defaultMode;  // -1: no 'QZQZ' 4
    uint8_t compiled;
  } cases[] = {{0, -1, 0}, {0, 0, 0}, {0, 1, 1}, {1, 1, 0}, {2, 0, 1}, {2, -1, 1}};
  for (const Case& c : cases) {
    (void)RFRemoveResourceByID(FourCC("QZQZ"), 4, true);  // absent before the first case
    if (c.defaultMode >= 0) {
      std::vector<uint8_t> bytes(4);
      StoreLE32(bytes.data(), uint32_t(c.defaultMode));
      AddResource(FourCC("QZQZ"), 4, bytes);
    }
    mode.openMode = c.openMode;
    EXPECT_EQ(CompiledModeFlag(), c.compiled) << c.openMode << " " << c.defaultMode;
    EXPECT_EQ(CompiledDatabaseFlag, c.compiled != 0);
  }
  CompiledDatabaseFlag = false;
  InstallEngineHost(&host_);
}

TEST_F(StructureDescription, SpecialMethodIdsLoadFromTheStructure) {
  DatabaseMethodTable = {5, 5, 5, 5, 5, 5};
  EXPECT_EQ(LoadDatabaseMethodTable(), 0);
  EXPECT_EQ(DatabaseMethodTable.startup, 0);
  AddResource(kMethodTableType, 0, {3, 0, 0xFF, 0xFF, 7, 0, 9, 0});
  EXPECT_EQ(LoadDatabaseMethodTable(), 0);
  EXPECT_EQ(DatabaseMethodTable.startup, 3);
  EXPECT_EQ(DatabaseMethodTable.exit, -1);
  EXPECT_EQ(DatabaseMethodTable.connection, 7);
  EXPECT_EQ(DatabaseMethodTable.disconnection, 9);
  // Eight bytes name no web methods; twelve hold them.
  EXPECT_EQ(DatabaseMethodTable.webConnection, 0);
  EXPECT_EQ(DatabaseMethodTable.webAuthentication, 0);
  ASSERT_EQ(0, RFRemoveResourceByID(kMethodTableType, 0, true));
  AddResource(kMethodTableType, 0, {3, 0, 0xFF, 0xFF, 7, 0, 9, 0, 11, 0, 12, 0});
  EXPECT_EQ(LoadDatabaseMethodTable(), 0);
  EXPECT_EQ(DatabaseMethodTable.webConnection, 11);
  EXPECT_EQ(DatabaseMethodTable.webAuthentication, 12);
  ASSERT_EQ(0, RFRemoveResourceByID(kMethodTableType, 0, true));
  AddResource(kMethodTableType, 0, {3, 0, 4});
  EXPECT_EQ(LoadDatabaseMethodTable(), kStructureDamaged);
  EXPECT_EQ(DatabaseMethodTable.startup, 0);
}

TEST_F(StructureDescription, FormListsAreReadOnlyAsFarAsTheyHold) {
  Handle list = TableFormList(TableDescriptorOf(1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(FormListCount(list), 0);
  // Two entries, the second named "Output"; the head claims three.
  ResizeHandle(list, kFormListHeadSize + 2 * kFormEntrySize);
  std::memset(*list, 0, size_t(HandleByteSize(list)));
  StoreLE16(*list, 3);
  StoreLE16(*list + 2, 1);
  StoreLE16(*list + 4, 2);
  uint8_t* second = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + kFormEntrySize;
  std::memcpy(second + 4, "\x06Output", 7);
  StoreLE16(second + 36, 1201);
  StoreLE16(second + 50, 3);
  StoreLE16(second + 232, 90);
  EXPECT_EQ(FormListCount(list), 2);
  EXPECT_EQ(DefaultInputForm(list), 1);
  EXPECT_EQ(DefaultOutputForm(list), 2);
  FormListEntry entry{};
  ASSERT_TRUE(GetFormListEntry(list, 2, &entry));
  EXPECT_EQ(Str(entry.name), "Output");
  EXPECT_EQ(entry.resource, 1201);
  EXPECT_EQ(entry.accessGroup, 3);
  EXPECT_EQ(entry.markers[2], 90);
  EXPECT_FALSE(GetFormListEntry(list, 3, &entry));
  EXPECT_FALSE(GetFormListEntry(list, 0, &entry));
  StoreLE16(*list, uint16_t(-1));
  EXPECT_EQ(FormListCount(list), 0);
  ResizeHandle(list, 4);
  EXPECT_EQ(FormListCount(list), 0);
  EXPECT_EQ(DefaultOutputForm(list), 0);
  EXPECT_EQ(FormListCount(nullptr), 0);
}

}  // namespace
