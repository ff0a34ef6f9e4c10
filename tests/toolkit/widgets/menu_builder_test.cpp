// The pop-up menu builder over the program's menus 852 to 855 and string
// lists of the test's own resource file, with scripted pop-up answers.
#include "toolkit/widgets/menu_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/root/vmem_pool.h"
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

TEST_F(MenuBuilders, AnEmptyListGivesAnEmptyMenuThatChoosesNothing) {
  MenuBuilder builder;
  builder.Fill(kEmptyList);
  EXPECT_EQ(MenuItemCount(builder.mainMenu), 0);
  int16_t kind = 5;
  EXPECT_EQ(builder.PopUp({0, 0}, &kind), 0);
  EXPECT_EQ(kind, 0);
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
