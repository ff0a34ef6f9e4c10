// The pop-up menu builder over the program's menus 852 to 855 and string
// lists of the test's own resource file, with scripted pop-up answers.
#include "toolkit/widgets/menu_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "framework/root/vmem_pool.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/menu_responder.h"
#include "platform/testkit/sandbox.h"
#include "toolkit/widgets/widget.h"

namespace {

constexpr int16_t kPopUpList = 500;
constexpr int16_t kEmptyList = 501;
constexpr int32_t Choice(int16_t menu, int16_t item) { return (int32_t(menu) << 16) | item; }

std::string ItemText(MenuHandle menu, int16_t item) {
  unsigned char text[256];
  ReadMenuItemText(menu, item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class MenuBuilders : public SandboxTest {
 protected:
  void SetUp() override {
    savedPool_ = gMemPool;
    gMemPool = &pool_;
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    const uint8_t name[] = {9, 'm', 'e', 'n', 'u', 's', '.', 'r', 's', 'r'};
    CreateResourceFile(name);
    file_ = OpenResourceFile(name);
    ASSERT_GT(file_, 0);
    // The sub-menu names, each behind its marker character.
    AddList(658, {"*Fonts", "*Sizes", "*Styles", "*Colours", "*Values", "*Formats"});
    AddList(kPopUpList, {"Copy", "*Sizes", "*Colours", "(Dimmed", "*Styles", "*Formats"});
    AddList(kEmptyList, {});
    std::vector<std::string> titles(32, "x");
    titles[31] = "Display formats";
    AddList(852, titles);
    AddList(72, {"Numbers", "Dates", "Times", "Pictures", "Texts"});
    AddList(75, {"hh:mm", "hh:mm:ss", "(literal;kept"});
    AddList(73, {"Short", "Long"});
    AddList(74, {"###", "#,##0.00"});
    // No picture or text formats, whatever the program's resources offer.
    AddList(148, {});
    AddList(156, {});
    Rect bounds{0, 0, 10, 10};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    // The layer's own menu list and watch cursor are made on first use and
    // kept: made here, they are part of what the test starts with.
    ResetMenuManager();
    FindMenuById(1);
    LoadCursorResource(4);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(LiveHandleCount(), handles_);
    ResetMenuManager();
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    CloseResourceFile(file_);
    CloseResourceFile(program_);
    EXPECT_EQ(pool_.GetUsedBytes(), 0);
    gMemPool = savedPool_;
  }
  // A 'STR#' in machine order, as the layer holds a loaded list.
  void AddList(int16_t id, const std::vector<std::string>& texts) {
    std::vector<uint8_t> bytes(2);
    const int16_t count = int16_t(texts.size());
    std::memcpy(bytes.data(), &count, 2);
    for (const std::string& t : texts) {
      bytes.push_back(uint8_t(t.size()));
      bytes.insert(bytes.end(), t.begin(), t.end());
    }
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResourceEntry(h, FourCC("STR#"), id, reinterpret_cast<ConstStringPtr>("\x00"));
  }

  VMemPool pool_;
  VMemPool* savedPool_ = nullptr;
  int16_t program_ = -1, file_ = -1;
  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
  int32_t handles_ = 0;
  MenuResponder responder_;
};

TEST_F(MenuBuilders, NamedItemsLoseTheirMarkerAndOpenTheirSubMenus) {
  {
    MenuBuilder builder;
    builder.Fill(kPopUpList);
    MenuHandle main = builder.mainMenu;
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(MenuRecordId(main), 992);
    ASSERT_EQ(MenuItemCount(main), 6);
    const char* shown[] = {"Copy", "Sizes", "Colours", "Dimmed", "Styles", "Formats"};
    for (int16_t i = 1; i <= 6; ++i) EXPECT_EQ(ItemText(main, i), shown[i - 1]) << i;
    EXPECT_FALSE(IsMenuItemEnabled(main, 4));
    struct Hung {
      int16_t item;
      int16_t menuId;
    };
    for (const Hung& h : {Hung{2, 3}, Hung{3, 6}, Hung{5, 2}, Hung{6, kFormatsMenuId}}) {
      SCOPED_TRACE(h.item);
      EXPECT_EQ(GetMenuItemKey(main, h.item), 0x1B);
      EXPECT_EQ(GetMenuItemMark(main, h.item), h.menuId);
      MenuHandle sub = FindMenuById(h.menuId);
      ASSERT_NE(sub, nullptr);
      EXPECT_TRUE(IsHierarchicalMenu(sub));
    }
    EXPECT_EQ(GetMenuItemKey(main, 1), 0);
    EXPECT_EQ(builder.subMenus.GetCount(), 4);
    EXPECT_EQ(MenuItemCount(builder.sizeMenu), 9);  // menu 854 of the program
    EXPECT_EQ(builder.formatItem, 6);
    EXPECT_EQ(builder.FindSubMenuCode(reinterpret_cast<ConstStringPtr>("\x07*Values")), 5);
    EXPECT_EQ(builder.FindSubMenuCode(reinterpret_cast<ConstStringPtr>("\x06Values")), 0);
    EXPECT_EQ(MenuAtIndex(1), nullptr);  // none of them is in the bar
  }
  for (int16_t id : {int16_t(2), int16_t(3), int16_t(6), kFormatsMenuId, kBuilderMenuId})
    EXPECT_EQ(FindMenuById(id), nullptr) << id;
}

TEST_F(MenuBuilders, TheChoiceKindTellsWhichSubMenuAnswered) {
  struct Case {
    const char* name;
    int32_t answer;
    int16_t kind;
    intptr_t choice;
  };
  const Case cases[] = {
      {"main menu", Choice(992, 1), 0, Choice(992, 1)},
      {"size 12", Choice(3, 3), kSubMenuSizes, 12},
      {"size that is no number", Choice(3, 9), -1, Choice(3, 9)},
      {"colour", Choice(6, 3), kSubMenuColours, 3},
      {"marked colour", Choice(6, 2), kSubMenuColours, -2},
      {"style", Choice(2, 4), kSubMenuStyles, 4},
      {"nothing chosen", 0, 0, 0},
      {"a menu the pop-up does not show", Choice(4, 1), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBuilder builder;
    builder.valueType = 10;
    builder.Fill(kPopUpList);
    SetMenuItemMark(builder.colourMenu, 2, 0x12);
    responder_.AnswerPopUp(c.answer);
    int16_t kind = 99;
    EXPECT_EQ(builder.PopUp({5, 7}, &kind), c.choice);
    EXPECT_EQ(kind, c.kind);
  }
  ASSERT_FALSE(responder_.Questions().empty());
  const MenuQuestion& asked = responder_.Questions().back().question;
  EXPECT_EQ(asked.where.v, 7);  // 2 pixels right of and below the point
  EXPECT_EQ(asked.where.h, 9);
}

TEST_F(MenuBuilders, FormatsShowTheFamilyFromItsFirstStringAndAnswerTheirText) {
  MenuBuilder builder;
  builder.valueType = 10;  // times: family 3, format list 75
  builder.Fill(kPopUpList);
  responder_.AnswerPopUp(Choice(kFormatsMenuId, 3));
  int16_t kind = 0;
  const intptr_t choice = builder.PopUp({0, 0}, &kind);
  EXPECT_EQ(ItemText(builder.mainMenu, 6), "Times");
  ASSERT_EQ(MenuItemCount(builder.formatMenu), 3);
  EXPECT_EQ(ItemText(builder.formatMenu, 1), "hh:mm");
  EXPECT_EQ(ItemText(builder.formatMenu, 3), "(literal;kept");  // metacharacters stay text
  ASSERT_EQ(kind, kSubMenuFormats);
  auto* text = reinterpret_cast<unsigned char*>(choice);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "(literal;kept");
  FreeBlock(reinterpret_cast<Ptr>(text));
}

// The structure's named formats come first, and the built-in ones still
// start at their first string.
TEST_F(MenuBuilders, NamedFormatsPrecedeEveryBuiltInFormat) {
  // A table of open files of the test's own, which the manager keeps.
  RFInit();
  FileSpec spec;
  (void)SpecFromNativePath("C:\\formats.QZB", &spec);  // -43 for a file still to be made
  const int16_t structure = RFCreateFile(&spec, FourCC("QZ06"), FourCC("BAS5"));
  ASSERT_GT(structure, 0);
  Handle stqz = AllocZeroedHandle(2 + 2 * 114);
  const int16_t two = 2;
  std::memcpy(*stqz, &two, 2);
  for (int i = 0; i < 2; ++i) {
    uint8_t* entry = reinterpret_cast<uint8_t*>(*stqz) + 2 + i * 114;
    entry[0] = 5;
    std::memcpy(entry + 1, i == 0 ? "Money" : "Phone", 5);
  }
  ASSERT_EQ(RFAddResource(stqz, FourCC("STQZ"), 0), 0);
  const int32_t withStructure = LiveHandleCount();
  {
    MenuBuilder builder;
    builder.valueType = 1;  // reals: family 1, format list 74
    builder.Fill(kPopUpList);
    builder.PopUp({0, 0}, nullptr);
    EXPECT_EQ(ItemText(builder.mainMenu, 6), "Numbers");
    ASSERT_EQ(MenuItemCount(builder.formatMenu), 4);
    const char* shown[] = {"|Money", "|Phone", "###", "#,##0.00"};
    for (int16_t i = 1; i <= 4; ++i) EXPECT_EQ(ItemText(builder.formatMenu, i), shown[i - 1]) << i;
  }
  EXPECT_EQ(LiveHandleCount(), withStructure);
  RFCloseFile(structure, false);
  handles_ = LiveHandleCount();  // the manager keeps its table of files
}

TEST_F(MenuBuilders, AnyOtherValueTypeHangsFiveFamiliesFromTheFormats) {
  MenuBuilder builder;  // value type 12
  builder.Fill(kPopUpList);
  responder_.AnswerPopUp(Choice(232, 2));
  int16_t kind = 0;
  const intptr_t choice = builder.PopUp({0, 0}, &kind);
  ASSERT_EQ(MenuItemCount(builder.formatMenu), 5);
  EXPECT_EQ(ItemText(builder.formatMenu, 2), "Dates");
  EXPECT_EQ(GetMenuItemMark(builder.formatMenu, 2), 232);
  EXPECT_EQ(MenuItemCount(FindMenuById(233)), 3);
  ASSERT_EQ(kind, kSubMenuFormats);
  auto* text = reinterpret_cast<unsigned char*>(choice);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Long");
  FreeBlock(reinterpret_cast<Ptr>(text));

  MenuBuilder pictures;
  pictures.valueType = 5;  // pictures have no formats
  pictures.Fill(kPopUpList);
  pictures.PopUp({0, 0}, &kind);
  EXPECT_FALSE(IsMenuItemEnabled(pictures.mainMenu, 6));
}

// A sub-menu the builder cannot remember (no memory for its array) is not
// hung from the item and does not outlive the call.
TEST_F(MenuBuilders, ASubMenuThatCannotBeRememberedIsDisposedAtOnce) {
  MenuBuilder builder;
  builder.Fill(kEmptyList);
  AppendMenuItems(builder.mainMenu, reinterpret_cast<ConstStringPtr>("\x04" "Mine"));
  MenuHandle given = NewMenuRecord(77, reinterpret_cast<ConstStringPtr>("\x00"));
  SetMemoryBudget(MemoryInUse());
  EXPECT_EQ(builder.AddSubMenu(9, 1, given), nullptr);
  SetMemoryBudget(-1);
  EXPECT_EQ(builder.subMenus.GetCount(), 0);
  EXPECT_EQ(GetMenuItemKey(builder.mainMenu, 1), 0);
  EXPECT_EQ(FindMenuById(77), nullptr);
}

TEST_F(MenuBuilders, AnEmptyListGivesAnEmptyMenuThatChoosesNothing) {
  MenuBuilder builder;
  builder.Fill(kEmptyList);
  EXPECT_EQ(MenuItemCount(builder.mainMenu), 0);
  int16_t kind = 5;
  EXPECT_EQ(builder.PopUp({0, 0}, &kind), 0);
  EXPECT_EQ(kind, 0);
}

// The debugger's value groups: two menus from id 10, whose items are worth
// ten times their number.
MenuHandle BuildTwoGroups(int16_t first, HandleArray* menus) {
  MenuHandle made[2];
  for (int16_t i = 0; i < 2; ++i) {
    made[i] = NewMenuRecord(int16_t(first + i), reinterpret_cast<ConstStringPtr>("\x00"));
    AppendMenuItems(made[i], reinterpret_cast<ConstStringPtr>("\x03" "a;b"));
    menus->Add(&made[i]);
  }
  SetMenuItemKey(made[0], 2, 0x1B);  // the second group hangs from the first
  SetMenuItemMark(made[0], 2, uint8_t(first + 1));
  return made[0];
}
int32_t GroupValue(HandleArray* menus, int32_t selection) {
  for (int32_t i = 0; i < menus->GetCount(); ++i) {
    MenuHandle m = nullptr;
    menus->GetAt(i, &m);
    if (MenuRecordId(m) == int16_t(selection >> 16)) return 10 * (selection & 0xFFFF);
  }
  return 0;
}

TEST_F(MenuBuilders, NamedValuesComeFromTheDebuggersGroupsWhenItIsThere) {
  AddList(502, {"*Values"});
  handles_ = LiveHandleCount();  // the list stays with the test's file
  {
    MenuBuilder builder;  // no value groups installed: no sub-menu
    builder.Fill(502);
    EXPECT_EQ(builder.namedValuesMenu, nullptr);
    EXPECT_EQ(GetMenuItemKey(builder.mainMenu, 1), 0);
  }
  const ValueGroupMenuServices groups = {&BuildTwoGroups, &GroupValue};
  InstallValueGroupMenuServices(&groups);
  {
    MenuBuilder builder;
    builder.Fill(502);
    ASSERT_NE(builder.namedValuesMenu, nullptr);
    EXPECT_EQ(GetMenuItemMark(builder.mainMenu, 1), 10);
    EXPECT_EQ(builder.subMenus.GetCount(), 2);  // both groups are the builder's
    responder_.AnswerPopUp(Choice(11, 2));
    int16_t kind = 0;
    EXPECT_EQ(builder.PopUp({0, 0}, &kind), 20);
    EXPECT_EQ(kind, kSubMenuNamedValues);
  }
  InstallValueGroupMenuServices(nullptr);
  EXPECT_EQ(FindMenuById(10), nullptr);
  EXPECT_EQ(FindMenuById(11), nullptr);
}

// The widget's pop-up lives only while PopUpMenuAt runs, and its subclass
// may adjust it first.
TEST_F(MenuBuilders, AWidgetPopsUpItsMenuThroughABuilderOfItsOwn) {
  class Adjusting : public Widget {
   public:
    void PrepareMenu() override {
      adjusted = popupBuilder != nullptr && MenuItemCount(popupBuilder->mainMenu) == 6;
      popupBuilder->valueType = 10;
    }
    bool adjusted = false;
  } widget;
  responder_.AnswerPopUp(Choice(3, 6));
  int16_t kind = 0;
  EXPECT_EQ(widget.PopUpMenuAt({1, 1}, kPopUpList, &kind), 24);
  EXPECT_EQ(kind, kSubMenuSizes);
  EXPECT_TRUE(widget.adjusted);
  EXPECT_EQ(widget.popupBuilder, nullptr);
}

}  // namespace
