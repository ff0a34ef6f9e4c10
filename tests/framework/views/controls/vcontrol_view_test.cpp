#include "framework/views/controls/vcontrol_view.h"

#include <cmath>

#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "platform/ui/input.h"
#include "tests/framework/views/controls/controls_fixture.h"

namespace {

class ControlViewTest : public ControlsTest {
 protected:
  VMouseEvent At(int32_t x, int32_t y) { return VMouseEvent(x, y, CurrentTicks(), false, false, false, false, false, 0, 0); }
  // One idle turn of the window after the clock moved on by the ticks.
  void IdleAfter(uint32_t ticks) {
    for (uint32_t i = 0; i < ticks; ++i) DelayTicks(1);
    root_->Idle(0);
  }
};

// Every item class takes its place, size, command and fields from its
// resource; a missing resource gives the class's default.
TEST_F(ControlViewTest, ItemsAreBuiltFromTheirResources) {
  for (int32_t n : {20, 21, 22, 23, 24, 25, 30, 31, 40, 50, -900}) panel_->Add(n);
  VPort* port = root_->AcquirePort();
  auto* go = new VButtonView(panel_, port, file_, 600, nullptr);
  auto* repeat = new VButtonView(panel_, port, file_, 601, nullptr);
  auto* toggle = new VButtonView(panel_, port, file_, 602, nullptr);
  auto* set = new VButtonView(panel_, port, file_, 603, nullptr);
  auto* bold = new VButtonView(panel_, port, file_, 604, nullptr);
  auto* lost = new VButtonView(panel_, port, file_, 605, nullptr);
  auto* none = new VButtonView(panel_, port, file_, 999, nullptr);
  auto* three = new VCheckBoxView(panel_, port, file_, 610, nullptr);
  auto* two = new VCheckBoxView(panel_, port, file_, 611, nullptr);
  auto* noBox = new VCheckBoxView(panel_, port, file_, 999, nullptr);
  auto* icon = new VStateIconView(panel_, port, file_, 620, nullptr);
  auto* label = new VLabelView(panel_, port, file_, 630, nullptr);
  auto* light = new VKeyLockView(panel_, port, file_, 640, nullptr);
  port->UseSystemFont(2);
  VStr<255> go2;
  go2.SetCString("Go", 1);
  const int32_t goWidth = int32_t(std::ceil(port->GetTextWidth(go2)));
  const int32_t line = port->GetLineHeight();
  root_->ReleasePort();

  struct Case {
    const char* what;
    VControlView* control;
    int32_t command, x, y, width, height;
  } cases[] = {
      {"icon and title", go, 20, 10, 10, 8 + 4 + goWidth + 16, std::max(12, line + 4)},
      {"fixed size", repeat, 21, 0, 0, 40, 20},
      {"toggle", toggle, 22, 50, 0, 40, 20},
      {"icon set: the normal icon's size", set, 23, 0, 30, 8, 8},
      {"missing icon set", lost, 25, 0, 0, 16, 16},
      {"missing button", none, 0, 0, 0, 60, 20},
      {"fixed check box", two, 31, 0, 80, 200, 18},
      {"missing check box", noBox, 0, 0, 0, 120, 20},
      {"label", label, 50, 0, 0, 300, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.control->GetCommandNumber(), c.command) << c.what;
    EXPECT_EQ(Text(VRect(c.control->GetX(), c.control->GetY(), c.control->GetWidth(), c.control->GetHeight())),
              Text(VRect(c.x, c.y, c.width, c.height)))
        << c.what;
  }
  EXPECT_TRUE(repeat->GetAutoRepeat());
  EXPECT_TRUE(toggle->IsToggle());
  EXPECT_EQ(lost->GetIcon(), nullptr);
  EXPECT_NE(set->GetIcon(), nullptr);
  EXPECT_TRUE(three->IsThreeState());
  EXPECT_FALSE(two->IsThreeState());
  EXPECT_GE(three->GetWidth(), 24) << "title width + 24";
  EXPECT_EQ(label->GetColumnWidth(), 100);
  EXPECT_EQ(light->GetKeyKind(), kKeyLockCaps);
  EXPECT_EQ(light->GetCommandNumber(), -900);
  auto name = [](VFrame* frame) {
    std::string out;
    for (int32_t i = 1; i <= frame->GetName()->GetLength(); ++i) out += char(frame->GetName()->GetUniChar(i));
    return out;
  };
  EXPECT_EQ(name(bold), "Bold") << "a reference into the string list";
  EXPECT_EQ(name(icon), "A title of thirty-one character") << "31 characters survive the loading";
  EXPECT_EQ(name(light), "CAPS");
}

// Places and sizes beyond 16 bits, negative sizes included, are held in
// range: drawing adds them to origins.
TEST_F(ControlViewTest, SizesOutOfRangeInAResourceAreHeldInRange) {
  VPort* port = root_->AcquirePort();
  port->UseSystemFont(2);
  VStr<255> x;
  x.SetCString("X", 1);
  const int32_t xWidth = int32_t(std::ceil(port->GetTextWidth(x)));
  const struct {
    const char* what;
    VControlView* control;
    int32_t width, height;
  } cases[] = {
      {"label: -50 x 2^31 - 1", new VLabelView(panel_, port, file_, 650, nullptr), 60, 32767},
      {"button: -50 x 2^31 - 1", new VButtonView(panel_, port, file_, 651, nullptr), 16, 32767},
      {"check box: -2^31 x -50", new VCheckBoxView(panel_, port, file_, 652, nullptr), xWidth + 24, 20},
      {"state icon: 2^31 - 1 x -2^31", new VStateIconView(panel_, port, file_, 653, nullptr), 32767,
       SystemFontLineHeight(port, 5)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.control->GetWidth(), c.width) << c.what;
    EXPECT_EQ(c.control->GetHeight(), c.height) << c.what;
  }
  // The look keeps a picture per check-box size it drew: this one is left
  // out of the drawing.
  cases[2].control->SetShown(false);
  root_->DrawIfVisible(port);
  root_->ReleasePort();
}

// A head beyond any window is kept to the coordinates one holds (a negative
// size reads as none): drawn, such a control overflowed the port's sums.
TEST_F(ControlViewTest, AHeadBeyondAnyWindowIsKeptToTheCoordinateRange) {
  panel_->Add(32);
  panel_->Add(33);
  VPort* port = root_->AcquirePort();
  auto* huge = new VCheckBoxView(panel_, port, file_, 612, nullptr);
  auto* small = new VButtonView(panel_, port, file_, 606, nullptr);
  root_->ReleasePort();
  constexpr int32_t kMax = 32767;
  EXPECT_EQ(Text(VRect(huge->GetX(), huge->GetY(), huge->GetWidth(), huge->GetHeight())),
            Text(VRect(kMax, kMax, kMax, kMax)));
  EXPECT_EQ(small->GetX(), -kMax - 1);
  EXPECT_EQ(small->GetY(), -kMax - 1);
  EXPECT_GT(small->GetWidth(), 0) << "the title's width, not the negative one";
  EXPECT_GT(small->GetHeight(), 0);
  for (VFrame* control : {static_cast<VFrame*>(huge), static_cast<VFrame*>(small)}) {
    VOffscreenPort offscreen(64, 32, 32);
    offscreen.SetLook(2);
    control->Draw(&offscreen);
  }
}

TEST_F(ControlViewTest, AStateIconShowsTheIconOfItsValueAndNoneForOthers) {
  VCommand* command = panel_->Add(40);
  auto* item = new VStateIconView(panel_, nullptr, file_, 620, nullptr);
  const struct {
    int32_t value;
    int16_t icon;
  } cases[] = {{1, 131}, {2, 133}, {0, 0}, {7, 0}};
  for (const auto& c : cases) {
    command->SetLongValue(nullptr, c.value, kInvalNone);
    EXPECT_EQ(item->CurrentIconId(), c.icon) << c.value;
    VPort* port = root_->AcquirePort();
    root_->DrawIfVisible(port);
    root_->ReleasePort();
    EXPECT_EQ(item->GetIcon() ? item->GetIcon()->GetResourceId() : 0, c.icon) << c.value;
  }
}

// A control that cannot find its command draws disabled and a click sends
// nothing; with the command bound a click sends its number.
TEST_F(ControlViewTest, AClickSendsTheCommandNumberOnlyWithACommand) {
  auto* lone = new VControlView(panel_, 77);
  VMouseEvent click = At(1, 1);
  EXPECT_TRUE(lone->MouseDown(click));
  EXPECT_TRUE(Sent().empty());
  panel_->Add(77);
  lone->SetCommand(77);
  lone->MouseDown(click);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, intptr_t>>{{77, 0}}));
  // A command deleted first leaves the control without one.
  delete panel_->commands[77];
  panel_->commands.erase(77);
  EXPECT_EQ(lone->GetCommand(), nullptr);
  lone->MouseDown(click);
  EXPECT_TRUE(Sent().empty());
}

// Tips: after the delay, with the window active; gone 300 ticks after the
// start or when the mouse leaves; none after a click until the mouse has
// left and come back; never for a control whose tips are off.
TEST_F(ControlViewTest, TipsShowAfterTheDelayAndHideByTimeLeavingOrClick) {
  panel_->Add(60, "Print");
  auto* control = new VControlView(panel_, 60);
  control->SetPosition(20, 20, kInvalNone);
  control->SetSize(40, 20, kInvalNone);
  root_->answer = true;  // the window is the active one
  MoveMouse(30, 30);
  gHelpTips->SetDelayArmed(true);
  VMouseEvent over = At(10, 10);
  control->MouseOver(over, true);
  const uint32_t start = control->GetTipStart();
  IdleAfter(29);
  control->MouseOver(over, false);  // resting: the clock runs on
  EXPECT_TRUE(tips.empty()) << "29 ticks";
  IdleAfter(1);
  EXPECT_EQ(tips, std::vector<std::string>{"Print"});
  EXPECT_EQ(control->GetTipState(), kTipShown);
  IdleAfter(300 - (CurrentTicks() - start));
  EXPECT_EQ(control->GetTipState(), kTipShown) << "300 ticks after the start";
  IdleAfter(1);
  EXPECT_EQ(control->GetTipState(), kTipDone);
  EXPECT_FALSE(gHelpTips->IsDelayArmed()) << "the next tip shows at once";
  control->MouseLeft();

  // Without the delay armed the tip shows at the first idle turn; leaving
  // hides it.
  tips.clear();
  control->MouseOver(over, true);
  root_->Idle(0);
  EXPECT_EQ(tips.size(), 1u);
  MoveMouse(150, 120);
  root_->Idle(0);
  EXPECT_EQ(control->GetTipState(), kTipIdle);

  // A click ends the tip until the mouse leaves and comes back.
  tips.clear();
  MoveMouse(30, 30);
  control->MouseOver(over, true);
  control->MouseDown(over);
  gHelpTips->SetDelayArmed(true);
  control->MouseOver(over, false);
  IdleAfter(100);
  EXPECT_TRUE(tips.empty());
  control->MouseLeft();
  control->MouseOver(over, true);
  IdleAfter(30);
  EXPECT_EQ(tips.size(), 1u);
  control->MouseLeft();

  // Switched off: 255 through enter, leave and click.
  tips.clear();
  control->EnableTips(false);
  control->MouseOver(over, true);
  control->MouseDown(over);
  IdleAfter(40);
  control->MouseLeft();
  EXPECT_EQ(control->GetTipState(), kTipsOff);
  EXPECT_TRUE(tips.empty());
  Sent();
}

TEST_F(ControlViewTest, NoTipForAnInactiveWindow) {
  panel_->Add(60, "Print");
  auto* control = new VControlView(panel_, 60);
  VMouseEvent over = At(1, 1);
  control->MouseOver(over, true);
  IdleAfter(60);
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(control->GetTipState(), kTipWaiting);
}

// A label cuts its text at tabs: segment i starts at column width x i + 5.
TEST_F(ControlViewTest, ALabelDrawsEachTabbedSegmentInItsColumn) {
  VCommand* command = panel_->Add(50);
  VStr<255> text;
  text.SetCString("l\tl", 1);
  command->SetStringValue(nullptr, &text, kInvalNone);
  auto* label = new VLabelView(panel_, nullptr, file_, 630, nullptr);
  label->SetSize(200, 20, kInvalNone);
  VPort* port = root_->AcquirePort();
  root_->DrawIfVisible(port);
  root_->ReleasePort();
  // The background at the middle of a column, then the first inked column
  // of each segment.
  const uint32_t paper = Pixel(50, 10);
  auto firstInk = [&](int32_t from, int32_t to) {
    for (int32_t h = from; h < to; ++h)
      for (int32_t v = 2; v < 18; ++v)
        if (Pixel(h, v) != paper) return h;
    return -1;
  };
  const int32_t first = firstInk(2, 50), second = firstInk(60, 150);
  EXPECT_GE(first, 5);
  EXPECT_LE(first, 6);
  EXPECT_EQ(second - first, 100);
}

// The light redraws only when its lock changes.
TEST_F(ControlViewTest, AKeyLockLightRedrawsOnlyWhenTheLockChanges) {
  struct CountingLight : VKeyLockView {
    CountingLight(VView* parent, VResFileBase* file) : VKeyLockView(parent, nullptr, file, 640, nullptr) {}
    void Invalidate(int16_t mode) override {
      ++invalidations;
      VKeyLockView::Invalidate(mode);
    }
    int32_t invalidations = 0;
  };
  panel_->Add(-900);
  auto* light = new CountingLight(panel_, file_);
  auto pump = [] { TakeInput(); };
  const int32_t before = light->invalidations;
  root_->Idle(0);
  root_->Idle(0);
  EXPECT_EQ(light->invalidations, before) << "unchanged";
  input_.Key(win::VK_CAPITAL);
  pump();
  root_->Idle(0);
  root_->Idle(0);
  EXPECT_EQ(light->invalidations, before + 1);
  EXPECT_TRUE(light->GetLastState());
  input_.Key(win::VK_NUMLOCK);  // another lock
  pump();
  root_->Idle(0);
  EXPECT_EQ(light->invalidations, before + 1);
  input_.Key(win::VK_CAPITAL);
  input_.Key(win::VK_NUMLOCK);
  pump();
}

TEST_F(ControlViewTest, AStatusLineFitsItsTextAndFillsItsBox) {
  VPort* port = root_->AcquirePort();
  auto* status = new VStatusLine(panel_, port, file_, 9200, 1, root_);
  VStr<255> bold;
  bold.SetCString("Bold", 1);
  port->UseSystemFont(1);
  const int32_t width = int32_t(std::ceil(port->GetTextWidth(bold)));
  root_->ReleasePort();
  EXPECT_EQ(status->GetWidth(), width + 169);
  EXPECT_EQ(status->GetLinked(), root_);
  status->SetFull();
  EXPECT_EQ(status->GetFillWidth(), 158);
}

}  // namespace
