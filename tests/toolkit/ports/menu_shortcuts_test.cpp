/*
 * Checks pop-up menus and command keys against a two-item menu in the menu bar, with a scripted
 * responder standing in for the user. The responder supplies the choice and records the questions
 * put to it, so tests can check both the answer and what was asked. A choice packs the menu id
 * into the high 16 bits and the item number into the low 16.
 */
#include "toolkit/ports/menu_shortcuts.h"

#include <gtest/gtest.h>

#include "../drawing_fixture.h"
#include "platform/testkit/menu_responder.h"

namespace {

ConstStringPtr ShortcutText(const char* s) { return reinterpret_cast<ConstStringPtr>(s); }

class MenuShortcuts : public DrawingTest {
 protected:
  void SetUp() override {
    menu_ = NewMenuRecord(700, ShortcutText("\x04" "Pick"));
    // A semicolon separates items and a slash precedes the command key: item 1 answers to 1, item
    // 2 to T.
    AppendMenuItems(menu_, ShortcutText("\x0b" "One/1;Two/T"));
    InsertMenuIntoBar(menu_, 0);
  }
  void TearDown() override {
    // The bar lets go of the menu before its record is disposed of.
    ClearMenuList();
    DisposeMenuRecord(menu_);
    ResetMenuManager();
    DrawingTest::TearDown();
  }
  MenuHandle menu_ = nullptr;
  MenuResponder responder_;
};

TEST_F(MenuShortcuts, PopUpForObjectShowsTheBarMenuAtTheGlobalPoint) {
  MakeWorld(100, 80);
  SetPortOrigin(15, 25);  // local (25, 15) is the world's top-left
  responder_.ChoosePopUpItem(2);
  // Point holds v before h. Less the origin, v is 30 - 25 = 5 and h is 40 - 15 = 25.
  EXPECT_EQ(PopUpMenuForObject(Point{30, 40}, 700, 1, 3, 12, true), (700 << 16) | 2);
  const MenuResponder::Asked& asked = responder_.Questions().back();
  EXPECT_EQ(asked.question.menu, menu_);
  EXPECT_EQ(asked.question.where.v, 5);
  EXPECT_EQ(asked.question.where.h, 25);
  EXPECT_EQ(asked.marks[0], 0x12);
  // An id not in the bar and a menu without items ask nobody.
  const size_t asked_before = responder_.Questions().size();
  EXPECT_EQ(PopUpMenuForObject(Point{0, 0}, 701, 1, 3, 12, false), 0);
  MenuHandle empty = NewMenuRecord(702, ShortcutText("\x01" "E"));
  EXPECT_EQ(PopUpMenuAtPoint(empty, Point{0, 0}, 1, 3, 12, false), 0);
  EXPECT_EQ(PopUpMenuAtPoint(nullptr, Point{0, 0}, 1, 3, 12, false), 0);
  EXPECT_EQ(responder_.Questions().size(), asked_before);
  DisposeMenuRecord(empty);
}

TEST_F(MenuShortcuts, CommandKeyChoiceNeedsTheCommandKey) {
  // Letter case does not matter, but without the command key other modifiers choose nothing.
  struct Case { uint16_t modifiers; uint8_t key; int32_t choice; } cases[] = {
      {kCommandKey, 't', (700 << 16) | 2},
      {kCommandKey | kShiftKey, 'T', (700 << 16) | 2},
      {kCommandKey, '1', (700 << 16) | 1},
      {0, 't', 0},
      {kShiftKey | kOptionKey | kControlKey, 't', 0},
      {kCommandKey, 'x', 0},
  };
  for (const Case& c : cases) {
    EventRecord event{};
    event.kind = kKeyDown;
    event.message = KeyMessage(c.key, 0x11);
    event.modifiers = c.modifiers;
    EXPECT_EQ(CommandKeyMenuChoice(event), c.choice) << c.modifiers << " " << c.key;
  }
  // Shift and option reach the layer.
  responder_.AnswerKey(5);
  EventRecord event{};
  event.message = KeyMessage('t', 0x11);
  event.modifiers = kCommandKey | kOptionKey;
  // The 5 is the responder's scripted answer, not an item of this menu, so the choice must have
  // come through it.
  EXPECT_EQ(CommandKeyMenuChoice(event), 5);
  EXPECT_TRUE(responder_.Questions().back().question.option);
  EXPECT_FALSE(responder_.Questions().back().question.shift);
}

}  // namespace
