// The tool bar and tips on the layer's windows, with the program's 'Micn',
// 'MENU' and colour icons, a scripted mouse and the virtual clock.
#include "toolkit/toolbar/tool_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/dialog_services.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/time/clock.h"
#include "tests/toolkit/layer_window_fixture.h"

namespace tool_bar_tests {

using namespace win;

constexpr int16_t kFile = 128, kEdit = 129, kView = 300, kSub = 201;

Rect screenRect{0, 0, 600, 800};
int16_t nextKind = 0;  // the kind last asked of the shell

// The strip's content sits at global (0, 20): strip-local (h, v) is screen
// (h + 50, v + 60).
class ToolBars : public LayerWindowTest {
 protected:
  ToolBars() : LayerWindowTest(Rect{20, 0, 52, 400}, "\x00", 2) {}
  void SetUp() override {
    LayerWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_GT(program_, 0);
    ToolBarWindow = window_;
    ShellDialogServices shell{};
    shell.GetMainScreenRect = [](Rect* r, bool) { *r = screenRect; };
    shell.SetNextWindowKind = [](int16_t kind) { nextKind = kind; };
    nextKind = 0;
    shell.GetProcessFields = [](ProcessFields* f) {
      *f = ProcessFields{};
      f->noDialog = 0;
    };
    InstallShellDialogServices(&shell);

    file_ = Menu(kFile, "File", "New;Open...;Close;Save;-;Quit");
    view_ = Menu(kView, "View", "Zoom");  // no 'Micn'
    edit_ = Menu(kEdit, "Edit", "Undo;-;Cut;Copy;Paste;Clear");
  }
  void TearDown() override {
    ToolBarClose();
    ResetToolBar();
    ClearMenuList();
    for (MenuHandle m : {file_, view_, edit_, sub_})
      if (m) DisposeMenuRecord(m);
    InstallShellDialogServices(nullptr);
    LayerWindowTest::TearDown();
  }
  static MenuHandle Menu(int16_t id, const char* title, const char* items) {
    Str255 t, i;
    t[0] = uint8_t(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    i[0] = uint8_t(std::strlen(items));
    std::memcpy(i + 1, items, i[0]);
    MenuHandle menu = NewMenuRecord(id, t);
    AppendMenuItems(menu, i);
    InsertMenuIntoBar(menu, 0);
    return menu;
  }
  static void Advance(uint32_t ticks) { AdvanceClock(int64_t(ticks) * 1000000 / 60); }
  // The first idle check builds the bar.
  void Build() {
    Advance(kToolBarCheckTicks);
    ToolBarIdleCheck();
    ASSERT_GT(ToolBar.count, 0);
  }
  struct Placed {
    int16_t menu, item, left, right;
    bool button, enabled;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> Layout() {
    std::vector<Placed> out;
    for (int16_t i = 0; i < ToolBar.count; ++i) {
      const ToolButton& b = ToolButtons()[i];
      out.push_back({b.menuId, b.item, b.left, b.right, b.isButton != 0, b.enabled != 0});
    }
    return out;
  }
  // Presses at strip-local `down`, moves through `path`, releases at `up`,
  // and hands the mouse-down to the tool bar.
  EventRecord Click(Point down, Point up, std::initializer_list<Point> path = {}) {
    input_.Press(down.h + kScreenH, down.v + kScreenV);
    for (Point p : path) input_.MoveTo(p.h + kScreenH, p.v + kScreenV);
    input_.Release(up.h + kScreenH, up.v + kScreenV);
    EventRecord e{};
    EXPECT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    ToolBarClick(&e);
    DrainEvents();
    return e;
  }
  // Moves the mouse to strip-local (h, v) and hands the null event on.
  void MoveAndIdle(int16_t h, int16_t v) {
    input_.MoveTo(h + kScreenH, v + kScreenV);
    Idle();
  }
  void Idle() {
    EventRecord e{};
    WaitForEvent(kEveryEvent, &e, 0, nullptr);
    ToolBarEvent(&e);
  }
  std::string TipText() { return std::string(reinterpret_cast<const char*>(Tips.text + 1), Tips.text[0]); }

  MenuHandle file_ = nullptr, view_ = nullptr, edit_ = nullptr, sub_ = nullptr;
};

TEST_F(ToolBars, ButtonsArePlacedFromTheMenuIcons) {
  DimMenuItem(file_, 2);
  Build();
  // File: New, Open (dimmed), a gap, Save; View has no table; Edit's first
  // button keeps the 7 pixels before another menu's buttons.
  EXPECT_EQ(Layout(), (std::vector<Placed>{{kFile, 1, 7, 31, true, true},
                                           {kFile, 2, 30, 54, true, false},
                                           {kFile, 0, 53, 57, false, true},
                                           {kFile, 4, 57, 81, true, true},
                                           {kEdit, 3, 87, 111, true, true},
                                           {kEdit, 4, 110, 134, true, true},
                                           {kEdit, 5, 133, 157, true, true}}));
  EXPECT_NE(ToolBar.redrawStamp, 0u);
  DrawToolBar();
  EXPECT_EQ(ToolBar.redrawStamp, 0u);
  // A rebuild frees what the last build made.
  const int32_t built = LiveHandleCount();
  BuildToolBar();
  EXPECT_EQ(LiveHandleCount(), built);

  // An item that opens a submenu takes no button, only 4 pixels, and keeps
  // the submenu's handle.
  sub_ = NewMenuRecord(kSub, reinterpret_cast<ConstStringPtr>("\x03Sub"));
  SetMenuItemKey(edit_, 4, 27);
  SetMenuItemMark(edit_, 4, uint8_t(kSub));
  InsertMenuIntoBar(sub_, 0);
  BuildToolBar();
  ASSERT_EQ(ToolBar.count, 7);
  const ToolButton* b = ToolButtons();
  EXPECT_EQ(b[5].isButton, 0);
  EXPECT_EQ(b[5].icon, reinterpret_cast<intptr_t>(sub_));
  EXPECT_EQ(b[5].left, 110);
  EXPECT_EQ(b[5].right, 114);
  EXPECT_EQ(b[6].left, 114);
  EXPECT_EQ(b[6].right, 138);
  ToolBarClose();
  EXPECT_EQ(ToolBarWindow, nullptr);
  EXPECT_EQ(ToolBar.buttons, nullptr);
  EXPECT_EQ(ToolBar.menuList, nullptr);
}

TEST_F(ToolBars, IdleChecksFollowTheMenusAtMostEvery30Ticks) {
  Build();
  const std::vector<Placed> built = Layout();
  DrawToolBar();
  DimMenuItem(edit_, 4);
  Advance(10);
  ToolBarIdleCheck();
  EXPECT_TRUE(ToolButtons()[5].enabled);  // too soon
  EXPECT_EQ(ToolBar.redrawStamp, 0u);
  Advance(20);
  ToolBarIdleCheck();
  EXPECT_FALSE(ToolButtons()[5].enabled);
  EXPECT_TRUE(ToolButtons()[4].enabled);
  EXPECT_NE(ToolBar.redrawStamp, 0u);
  // The whole menu dimmed: all of its buttons.
  DrawToolBar();
  UndimMenuItem(edit_, 4);
  DimMenuItem(edit_, 0);
  Advance(30);
  ToolBarIdleCheck();
  for (int16_t i : {4, 5, 6}) EXPECT_FALSE(ToolButtons()[i].enabled) << i;
  EXPECT_TRUE(ToolButtons()[0].enabled);

  // Removing a menu from the bar rebuilds; unregistering its icons does not.
  UnregisterMenuIcons(kFile);
  EXPECT_EQ(ToolBar.count, 7);
  RemoveMenuFromBar(kFile);
  Advance(30);
  ToolBarIdleCheck();
  ASSERT_EQ(ToolBar.count, 3);
  EXPECT_EQ(ToolButtons()[0].left, 7);
  EXPECT_NE(built, Layout());
  InsertMenuIntoBar(file_, 0);
}

TEST_F(ToolBars, ReleasingInsideChoosesTheItem) {
  Build();
  // Save: 57 to 81.
  EventRecord chosen = Click(Point{12, 60}, Point{14, 62});
  EXPECT_EQ(chosen.message, intptr_t(kToolEventMessage));
  EXPECT_EQ(chosen.kind, kMouseDown);
  EXPECT_EQ(chosen.point.h, -1);
  EXPECT_EQ(chosen.point.v, -1);
  EXPECT_EQ(GetToolEntryId(&chosen), kFile * 65536 + 4);
  EXPECT_EQ(ToolBar.hovered, ToolBar.count - 3);

  struct Case {
    const char* what;
    Point down, up;
    std::vector<Point> path;
    int32_t choice;
  } cases[] = {
      {"released outside", {12, 60}, {12, 200}, {{12, 150}}, 0},
      {"left and came back", {12, 90}, {14, 92}, {{40, 92}, {12, 92}}, kEdit * 65536 + 3},
      {"on a gap", {12, 54}, {12, 54}, {}, 0},
      {"below the buttons", {29, 60}, {29, 60}, {}, 0},
  };
  for (const Case& c : cases) {
    input_.Press(c.down.h + kScreenH, c.down.v + kScreenV);
    for (Point p : c.path) input_.MoveTo(p.h + kScreenH, p.v + kScreenV);
    input_.Release(c.up.h + kScreenH, c.up.v + kScreenV);
    EventRecord e{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    const intptr_t message = e.message;
    ToolBarClick(&e);
    DrainEvents();
    if (c.choice == 0) {
      EXPECT_EQ(e.message, message) << c.what;
      EXPECT_EQ(GetToolEntryId(&e), 0) << c.what;  // no menu under the point
    } else {
      EXPECT_EQ(GetToolEntryId(&e), c.choice) << c.what;
    }
  }
  // A dimmed button does not react.
  DimMenuItem(file_, 4);
  Advance(30);
  ToolBarIdleCheck();
  EventRecord dimmed = Click(Point{12, 60}, Point{12, 60});
  EXPECT_NE(dimmed.message, intptr_t(kToolEventMessage));
}

TEST_F(ToolBars, ButtonTipsAfterTheMouseRests) {
  Build();
  // Over Save, resting: no tip until more than 45 ticks have passed.
  MoveAndIdle(62, 12);
  Advance(40);
  Idle();
  EXPECT_EQ(Tips.window, nullptr);
  Advance(10);
  Idle();
  ASSERT_NE(Tips.window, nullptr);
  EXPECT_EQ(TipText(), "Save");  // from 'MENU' 128
  EXPECT_EQ(Tips.hot.left, 57);
  // Still inside the button: it stays; outside it goes.
  MoveAndIdle(70, 14);
  EXPECT_NE(Tips.window, nullptr);
  MoveAndIdle(70, 200);
  EXPECT_EQ(Tips.window, nullptr);
  EXPECT_EQ(Tips.tracked.h, -1000);

  // A shown tip lasts 300 ticks, then waits for the mouse to move.
  MoveAndIdle(95, 12);  // Cut
  Advance(46);
  Idle();
  ASSERT_NE(Tips.window, nullptr);
  EXPECT_EQ(TipText(), "Cut");
  Advance(301);
  Idle();
  EXPECT_EQ(Tips.window, nullptr);
  Advance(100);
  Idle();
  EXPECT_EQ(Tips.window, nullptr);

  // After a click, nothing until the mouse moves and rests for 45 ticks.
  EventRecord key{};
  key.kind = kKeyDown;
  ToolBarEvent(&key);
  Advance(100);
  Idle();
  EXPECT_EQ(Tips.window, nullptr);
  MoveAndIdle(96, 12);
  Advance(46);
  Idle();
  EXPECT_NE(Tips.window, nullptr);
  // Switched off: no tips at all.
  HideToolTip(false);
  Tips.off = 1;
  MoveAndIdle(97, 12);
  Advance(46);
  Idle();
  EXPECT_EQ(Tips.window, nullptr);
}

TEST_F(ToolBars, TipsOpenFullyOnTheDisplay) {
  struct Case {
    const char* what;
    int16_t h, v;
    int16_t expectLeft, expectTop;  // -1: the right or bottom edge decides
  } cases[] = {
      {"in the middle", 300, 300, 300, 300},
      {"past the right edge", 790, 300, -1, 300},
      {"past the bottom", 300, 595, 300, -1},
      {"under the menu bar", 300, 5, 300, 20},
      {"left of the display", -30, 300, 0, 300},
  };
  const uint8_t text[] = {15, 'O', 'p', 'e', 'n', 's', ' ', 'a', ' ', 'd', 'o', 'c', 'u', 'm', 'e', 'n'};
  const Rect hot{0, 0, 10, 10};
  for (const Case& c : cases) {
    HideToolTip(false);
    ShowToolTip(text, &hot, c.h, c.v);
    ASSERT_NE(Tips.window, nullptr) << c.what;
    EXPECT_EQ(nextKind, kTipWindowKind) << c.what;  // a tip, not a document window
    const Rect r = Tips.window->port.portRect;
    Point at{0, 0};
    GrafPtr saved = nullptr;
    GetCurrentPort(&saved);
    SetCurrentPort(reinterpret_cast<GrafPtr>(Tips.window));
    LocalToGlobalPoint(&at);
    SetCurrentPort(saved);
    const int16_t width = int16_t(r.right - r.left), height = int16_t(r.bottom - r.top);
    EXPECT_GT(width, 4) << c.what;
    EXPECT_GT(height, 0) << c.what;
    EXPECT_EQ(at.h, c.expectLeft >= 0 ? c.expectLeft : int16_t(800 - width)) << c.what;
    EXPECT_EQ(at.v, c.expectTop >= 0 ? c.expectTop : int16_t(600 - height)) << c.what;
  }
  HideToolTip(false);
}

// A 'Micn' of its own for View, in front of the program's: a count past its
// bytes, an item number that no menu has (-32768) and Zoom.
TEST_F(ToolBars, ADamagedMenuIconTableBuildsNoButtonForAnImpossibleItem) {
  const uint8_t name[] = {9, 'i', 'c', 'o', 'n', 's', '.', 'r', 's', 'r'};
  CreateResourceFile(name);
  const int16_t file = OpenResourceFile(name);
  ASSERT_GT(file, 0);
  const uint8_t bytes[] = {0x7F, 0xFF, 0x80, 0x00, 0, 130, 0, 1, 0, 130};
  Handle icons = AllocHandle(sizeof bytes);
  std::memcpy(*icons, bytes, sizeof bytes);
  AddResourceEntry(icons, kMenuIconsType, kView, reinterpret_cast<ConstStringPtr>("\x00"));
  Build();
  std::vector<Placed> view;
  for (const Placed& p : Layout())
    if (p.menu == kView) view.push_back(p);
  ASSERT_EQ(view.size(), 2u);
  EXPECT_FALSE(view[0].button);
  EXPECT_TRUE(view[1].button);
  EXPECT_EQ(view[1].item, 1);
  Advance(kToolBarCheckTicks);
  ToolBarIdleCheck();
  DrawToolBar();
  ResetToolBar();
  CloseResourceFile(file);
}

// The window list closes the windows of an ending process, a tip or the strip
// among them: the tool bar forgets them instead of touching them again.
TEST_F(ToolBars, WindowsClosedByOthersAreNotTouchedAgain) {
  int32_t moves = 0, moved = 0;
  static int32_t* movesSeen;
  static int32_t* movedBy;
  movesSeen = &moves;
  movedBy = &moved;
  ToolBarShell shell{};
  shell.moveFrameWindowTop = [](int16_t delta) {
    ++*movesSeen;
    *movedBy += delta;
  };
  InstallToolBarShell(&shell);
  Build();
  const uint8_t text[] = {3, 'T', 'i', 'p'};
  const Rect hot{0, 0, 10, 10};
  ShowToolTip(text, &hot, 100, 100);
  ASSERT_NE(Tips.window, nullptr);
  DisposeWindowRecord(Tips.window);
  ShowToolTip(text, &hot, 100, 100);  // a new tip may open
  EXPECT_TRUE(IsLiveWindow(Tips.window));
  DisposeWindowRecord(Tips.window);
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(Tips.window);
  ToolBarEvent(&update);
  EventRecord down{};
  down.kind = kMouseDown;
  ToolBarEvent(&down);
  EXPECT_EQ(Tips.window, nullptr);

  DisposeWindowRecord(ToolBarWindow);
  DrawToolBar();
  ToolBarHover(&down);
  Advance(kToolBarCheckTicks);
  ToolBarIdleCheck();
  ToolBarClose();  // the strip's pixels still come back, once
  ToolBarClose();
  EXPECT_EQ(ToolBarWindow, nullptr);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(moved, -kToolBarStripHeight);
  InstallToolBarShell(nullptr);
}

TEST_F(ToolBars, TheStripAsDrawn) {
  DimMenuItem(file_, 2);
  Build();
  MoveAndIdle(95, 12);
  EventRecord move{};
  move.kind = kNullEvent;
  move.point = Point{32, 95};  // global: Cut
  ToolBarHover(&move);
  EXPECT_EQ(ToolBar.hovered, ToolBar.count - 4);
  DrawToolBar();
  gfx::Surface* pixels = PortSurface(reinterpret_cast<GrafPtr>(ToolBarWindow));
  ASSERT_NE(pixels, nullptr);
  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 20;
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_TOOLKIT_TOOLBAR_GOLDEN, QZ_TOOLKIT_IMAGES, "tool_bar", options));
  // Leaving the button draws it flat again.
  move.point = Point{32, 300};
  ToolBarHover(&move);
  EXPECT_EQ(ToolBar.hovered, 0);
}

TEST_F(ToolBars, TheProgramsButtonAndExpandPicturesLoad) {
  struct Case {
    int16_t id, width, height;
  } cases[] = {{138, 9, 9},  {139, 9, 9},   {140, 10, 10}, {141, 10, 10}, {858, 9, 9},   {859, 9, 9},
               {1400, 16, 16}, {1401, 16, 16}, {1402, 16, 16}, {1403, 16, 16}, {1404, 16, 16}, {1405, 16, 16}};
  for (const Case& c : cases) {
    PixmapRef icon(c.id, false);
    ASSERT_TRUE(icon.HasIcon()) << c.id;
    int16_t w = 0, h = 0;
    icon.GetSize(&w, &h);
    EXPECT_EQ(w, c.width) << c.id;
    EXPECT_EQ(h, c.height) << c.id;
  }
}

}  // namespace tool_bar_tests
