#include "framework/views/controls/vbutton_view.h"

#include <tuple>

#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "tests/framework/views/controls/controls_fixture.h"

namespace {

using Messages = std::vector<std::pair<int32_t, intptr_t>>;

// Logs the state it is drawn in.
template <typename Base>
struct StateLogging : Base {
  template <typename... Args>
  explicit StateLogging(Args... args) : Base(args...) {}
  void Draw(VPort* port) override {
    states.push_back(this->DrawnState());
    Base::Draw(port);
  }
  std::vector<int16_t> states;
};
using LoggingButton = StateLogging<VButtonView>;
using LoggingCheckBox = StateLogging<VCheckBoxView>;

class ButtonViewTest : public ControlsTest {
 protected:
  LoggingButton* Button(int32_t number, int32_t x) {
    VCommand* command = panel_->Add(number);
    auto* button = new LoggingButton(panel_, nullptr, nullptr, nullptr, command);
    button->SetPosition(x, 10, kInvalNone);
    button->SetSize(30, 20, kInvalNone);
    return button;
  }
  // Buttons 101, 102 and 103 linked in a group of command 100.
  std::tuple<LoggingButton*, LoggingButton*, LoggingButton*> GroupOfThree() {
    panel_->Add(100);
    LoggingButton* a = Button(101, 10);
    LoggingButton* b = Button(102, 50);
    LoggingButton* c = Button(103, 90);
    a->SetNext(b), b->SetPrevious(a), b->SetNext(c), c->SetPrevious(b);
    for (VButtonView* member : {a, b, c}) member->SetGroup(100);
    return {a, b, c};
  }
};

// Dragged out, the button shows released; released outside, it sends
// nothing; released inside, its number once. The value is put back.
TEST_F(ButtonViewTest, APressedButtonFollowsTheMouseAndSendsOnlyWhenReleasedInside) {
  LoggingButton* button = Button(20, 10);
  Drag(button, 5, 5, {VPoint(5, 5), VPoint(50, 5), VPoint(5, 5), VPoint(60, 5)});
  // Outside, the tracked button shows released (hovered off), and plain
  // once the tracking ends.
  EXPECT_EQ(button->states, (std::vector<int16_t>{-100, 3, -100, 3, 0}));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(button->GetCommand()->GetLongValue(), 0);
  button->states.clear();
  Drag(button, 5, 5, {VPoint(50, 5), VPoint(6, 6)});
  EXPECT_EQ(Sent(), (Messages{{20, 0}}));
  EXPECT_FALSE(button->IsHovered());
  // A button without command sends nothing.
  auto* bare = new VButtonView(panel_);
  bare->SetSize(20, 20, kInvalNone);
  ClickOn(bare);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(bare->DrawnState(), kStateDisabled);
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

// Auto-repeat: once at once, then on each poll from the double-click
// interval on while the mouse is inside.
TEST_F(ButtonViewTest, AnAutoRepeatButtonSendsAtOnceThenEveryTurnAfterTheInterval) {
  LoggingButton* button = Button(21, 10);
  button->SetAutoRepeat(true);
  const uint32_t interval = DoubleClickTicks();
  Drag(button, 5, 5, Hold(5, 5, int32_t(interval) + 2));
  // At once, then at the polls at or past the interval (the release poll
  // included: the button is still down until it is taken).
  EXPECT_EQ(Sent().size(), 1u + 3u);
  std::vector<VPoint> path = Hold(5, 5, int32_t(interval) - 1);
  for (int32_t i = 0; i < 5; ++i) path.push_back(VPoint(80, 5));
  Drag(button, 5, 5, path);
  EXPECT_EQ(Sent().size(), 1u) << "outside after the interval: nothing more";
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

TEST_F(ButtonViewTest, AToggleFlipsOnReleaseInsideAndShowsAnOnButtonPressed) {
  panel_->Add(22);
  auto* toggle = new LoggingButton(panel_, nullptr, file_, 602, nullptr);
  VCommand* command = toggle->GetCommand();
  const struct {
    int32_t before, after;
    bool inside;
    int16_t pressed;
  } cases[] = {{0, 1, true, -100}, {1, 0, true, -99}, {1, 1, false, -99}, {0, 0, false, -100}};
  for (const auto& c : cases) {
    command->SetLongValue(nullptr, c.before, kInvalNone);
    toggle->states.clear();
    Drag(toggle, 5, 5, {VPoint(5, 5), VPoint(c.inside ? 6 : 300, 5)});
    EXPECT_EQ(command->GetLongValue(), c.after) << c.before;
    EXPECT_EQ(Sent().size(), c.inside ? 1u : 0u) << c.before;
    ASSERT_FALSE(toggle->states.empty());
    EXPECT_EQ(toggle->states.front(), c.pressed) << c.before;
  }
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

// Clicks cycle the value; every click inside sends the command.
TEST_F(ButtonViewTest, CheckBoxesAndRadioButtonsCycleTheirValues) {
  panel_->Add(30), panel_->Add(31), panel_->Add(32);
  auto* three = new VCheckBoxView(panel_, nullptr, file_, 610, nullptr);
  auto* two = new VCheckBoxView(panel_, nullptr, file_, 611, nullptr);
  auto* radio = new VRadioButtonView(panel_);
  radio->SetCommand(32);
  radio->SetPosition(0, 110, kInvalNone);
  radio->SetSize(100, 20, kInvalNone);
  const struct {
    const char* what;
    VCheckBase* control;
    std::vector<int32_t> values;
  } cases[] = {
      {"three-state", three, {1, 2, 0, 1}},
      {"two-state", two, {1, 0, 1}},
      {"radio", radio, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> seen;
    for (size_t i = 0; i < c.values.size(); ++i) {
      ClickOn(c.control);
      seen.push_back(c.control->GetCommand()->GetLongValue());
    }
    EXPECT_EQ(seen, c.values) << c.what;
    EXPECT_EQ(Sent().size(), c.values.size()) << c.what;
  }
  // Released outside: nothing changes, nothing is sent.
  Drag(two, 5, 5, {VPoint(5, 5), VPoint(5, 300)});
  EXPECT_EQ(two->GetCommand()->GetLongValue(), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

TEST_F(ButtonViewTest, CheckBoxesDrawPressedWhileInsideAndDisabledWithoutCommand) {
  panel_->Add(31);
  auto* box = new LoggingCheckBox(panel_, nullptr, file_, 611, nullptr);
  box->GetCommand()->SetLongValue(nullptr, 2, kInvalNone);
  Drag(box, 5, 5, {VPoint(5, 5), VPoint(5, 300), VPoint(5, 5)});
  EXPECT_EQ(box->states, (std::vector<int16_t>{-97, 2, -97, 0}));
  const struct {
    int32_t value;
    int16_t state;
  } disabled[] = {{0, -96}, {1, -95}, {2, -94}};
  for (const auto& c : disabled) {
    box->GetCommand()->SetLongValue(nullptr, c.value, kInvalNone);
    box->GetCommand()->SetEnabled(false, kInvalNone);
    EXPECT_EQ(box->DrawnState(), c.state);
    box->GetCommand()->SetEnabled(true, kInvalNone);
  }
  Sent();
}

// A group of three: the group command's value names the member that is on.
TEST_F(ButtonViewTest, ARadioGroupOfButtonsSwitchesMembersAndIgnoresTheOneThatIsOn) {
  auto [a, b, c] = GroupOfThree();
  VCommand* group = panel_->commands[100];
  EXPECT_EQ(group->GetLongValue(), 101) << "the first member is on";
  EXPECT_EQ(a->GetCommand()->GetLongValue(), 1);

  ClickOn(a);
  EXPECT_TRUE(Sent().empty()) << "already on";
  EXPECT_EQ(group->GetLongValue(), 101);

  // Pressed on b, dragged over c, released on c.
  Drag(b, 5, 5, {VPoint(5, 5), VPoint(45, 5)});
  EXPECT_EQ(Sent(), (Messages{{100, 103}}));
  EXPECT_EQ(group->GetLongValue(), 103);
  EXPECT_EQ(a->GetCommand()->GetLongValue(), 0);
  EXPECT_EQ(b->GetCommand()->GetLongValue(), 0);
  EXPECT_EQ(c->GetCommand()->GetLongValue(), 1);
  EXPECT_EQ(b->states.front(), -100);

  // A disabled member is never pressed.
  a->GetCommand()->SetEnabled(false, kInvalNone);
  ClickOn(a);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(group->GetLongValue(), 103);
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

// A member that leaves the group (deleted with the toolbar's editing) takes
// itself out of its neighbours' links: the others still work.
TEST_F(ButtonViewTest, AGroupMemberThatIsDeletedLeavesTheLinksOfTheOthers) {
  auto [a, b, c] = GroupOfThree();
  auto* copy = static_cast<VButtonView*>(c->Duplicate(panel_, nullptr));
  copy->SetPosition(130, 10, kInvalNone);
  b->Close();
  delete b;
  EXPECT_EQ(a->GetNext(), c);
  EXPECT_EQ(c->GetPrevious(), a);
  a->Close();
  delete a;
  EXPECT_EQ(copy->GetPrevious(), nullptr) << "the copy's link to the deleted member is gone too";
  ClickOn(copy);
  EXPECT_EQ(Sent(), (Messages{{100, 103}}));
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

// A command's handler may close and delete the control that sent it (a
// dialog's button that ends the dialog): the control touches nothing of
// itself afterwards, and an auto-repeat button stops sending.
class DeletingPanel : public VView {
 public:
  explicit DeletingPanel(VView* parent) : VView(parent, nullptr) { SetSize(400, 200, kInvalNone); }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    if (code <= 0) return VView::HandleMessage(sender, code, value);
    received.push_back(code);
    sender->Close();
    delete sender;
    return true;
  }
  std::vector<int32_t> received;
};

TEST_F(ButtonViewTest, AControlDeletedByItsCommandsHandlerIsLeftAlone) {
  panel_->Add(40), panel_->Add(41), panel_->Add(42), panel_->Add(43), panel_->Add(44);
  auto* deleting = new DeletingPanel(panel_);
  auto* plain = new VButtonView(deleting, nullptr, nullptr, nullptr, panel_->commands[40]);
  auto* repeat = new VButtonView(deleting, nullptr, nullptr, nullptr, panel_->commands[41]);
  repeat->SetAutoRepeat(true);
  auto* box = new VCheckBoxView(deleting);
  box->SetCommand(42);
  auto* label = new VLabelView(deleting);
  label->SetCommand(43);
  auto* group = new VButtonView(deleting, nullptr, nullptr, nullptr, panel_->commands[43]);
  const struct {
    const char* what;
    VControlView* control;
    int32_t code;
  } cases[] = {{"button", plain, 40},
               {"auto-repeat", repeat, 41},
               {"check box", box, 42},
               {"label", label, 43},
               {"group member", group, 44}};
  for (const auto& c : cases) {
    c.control->SetPosition(10, 10, kInvalNone);
    c.control->SetSize(30, 20, kInvalNone);
    c.control->SetShown(false);
  }
  group->SetGroup(44);
  panel_->commands[44]->SetLongValue(nullptr, 0, kInvalNone);  // no member on
  for (const auto& c : cases) {
    deleting->received.clear();
    c.control->SetShown(true);
    Drag(c.control, 5, 5, Hold(5, 5, int32_t(DoubleClickTicks()) + 3));
    EXPECT_EQ(deleting->received, std::vector<int32_t>{c.code}) << c.what;
    EXPECT_EQ(deleting->GetChildCount(), int32_t(std::size(cases) - (&c - cases) - 1)) << c.what;
  }
  Sent();
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

TEST_F(ButtonViewTest, ADuplicateKeepsFlagsGroupAndIconsOfItsOwn) {
  panel_->Add(20);
  auto* original = new VButtonView(panel_, nullptr, file_, 600, nullptr);
  original->SetAutoRepeat(true);
  auto* copy = static_cast<VButtonView*>(original->Duplicate(panel_, nullptr));
  EXPECT_EQ(copy->GetCommand(), original->GetCommand());
  EXPECT_TRUE(copy->GetAutoRepeat());
  ASSERT_NE(copy->GetIcon(), nullptr);
  EXPECT_NE(copy->GetIcon(), original->GetIcon());
  original->Close();
  delete original;
  VPort* port = root_->AcquirePort();
  copy->DrawIfVisible(port);  // its icon outlives the original
  root_->ReleasePort();
}

// The icon sits in the middle, one pixel right and down while the button
// shows on or pressed, two while an "on" toggle is pressed.
TEST_F(ButtonViewTest, AnIconMovesWithThePressedLook) {
  panel_->Add(20);
  auto* button = new VButtonView(panel_, nullptr, file_, 600, nullptr);
  VIcon* icon = button->GetIcon();
  ASSERT_NE(icon, nullptr);
  const int32_t cx = (button->GetWidth() - icon->width) / 2, cy = (button->GetHeight() - icon->height) / 2;
  const struct {
    int32_t value, moved;
  } cases[] = {{0, 0}, {1, 1}, {-100, 1}, {-99, 2}, {2, 0}};
  for (const auto& c : cases) {
    button->GetCommand()->SetLongValue(nullptr, c.value, kInvalNone);
    VPort* port = root_->AcquirePort();
    root_->DrawIfVisible(port);
    root_->ReleasePort();
    EXPECT_EQ(icon->x, cx + c.moved) << c.value;
    EXPECT_EQ(icon->y, cy + c.moved) << c.value;
  }
}

}  // namespace

namespace {

// Every state of the button, check box and radio button in each look: a
// row per look; columns: the button's states 0, 1, 2, hovered 3, 4, 5,
// pressed -100, -99, -97, disabled; then a toolbar button with an icon in
// the same states, then the check box and the radio button in 0, 1, 2,
// -100, -99, -97 and disabled off, on, mixed, each as wide as it makes
// itself for its title (the box, the gap and the title in its face).
class ControlSheetTest : public SurfaceViewsTest {};

TEST_F(ControlSheetTest, EveryStateOfButtonsCheckBoxesAndRadioButtonsPerLook) {
  VResFile* keptFile = gHostResFile;
  gHostResFile = new VResFile(CurrentResourceFile());  // the gem icon
  const int32_t cell = 34, toggleCell = 46, rowHeight = 24;
  Draw(cell * 20 + toggleCell * 18 + 2, rowHeight * 5 + 2);
  VPort port(dc_, true);
  auto* panel = new CommandPanel(nullptr);
  panel->SetSize(cell * 20 + toggleCell * 18, rowHeight * 5, kInvalNone);
  VCommand* command = panel->Add(1, "OK");
  const int32_t buttonValues[] = {0, 1, 2, 0, 1, 2, -100, -99, -97, 0};
  const int32_t checkValues[] = {0, 1, 2, -100, -99, -97, 0, 1, 2};
  VStr<255> title;
  title.SetCString("OK", 1);
  for (int16_t look = 0; look < 5; ++look) {
    int32_t x = 1;
    const int32_t y = 1 + look * rowHeight;
    auto drawAt = [&](VFrame* frame, int32_t value, bool enabled, int32_t width) {
      command->SetLongValue(nullptr, value, kInvalNone);
      command->SetEnabled(enabled, kInvalNone);
      frame->SetLook(look);
      port.SetLook(look);
      port.PushOriginOffset(x, y);
      frame->Draw(&port);
      port.PopOriginOffset();
      x += width;
    };
    for (int32_t toolbar = 0; toolbar < 2; ++toolbar) {
      for (size_t i = 0; i < std::size(buttonValues); ++i) {
        VIcon* icon = toolbar ? new VIcon(&port, nullptr, int16_t(131)) : nullptr;
        VButtonView button(panel, &port, icon, toolbar ? nullptr : &title, command);
        button.SetSize(cell - 2, rowHeight - 2, kInvalNone);
        button.SetToolbarStyle(toolbar != 0);
        if (i >= 3 && i <= 5) {
          VMouseEvent over(1, 1, 0, false, false, false, false, false, 0, 0);
          if (toolbar) button.MouseEntered(over);
          else button.SetToolbarStyle(true), button.MouseEntered(over), button.SetToolbarStyle(false);
        }
        drawAt(&button, buttonValues[i], i != std::size(buttonValues) - 1, cell);
      }
    }
    for (int16_t part : {kControlPartCheckBox, kControlPartRadioButton}) {
      for (size_t i = 0; i < std::size(checkValues); ++i) {
        VCheckBase box(panel, part);
        box.SetCommand(1);
        port.SetLook(look);
        const int32_t width = SystemFontTextWidth(&port, 2, &title) + 24;
        ASSERT_LE(width, toggleCell - 2);
        box.SetSize(width, rowHeight - 2, kInvalNone);
        box.SetName(&title);
        drawAt(&box, checkValues[i], i < 6, toggleCell);
      }
    }
  }
  delete panel;
  delete gHostResFile;
  gHostResFile = keptFile;
  EXPECT_TRUE(Matches("control_states"));
}

}  // namespace
