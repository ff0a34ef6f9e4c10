// A chart document in a window of its own: its loop ended by the close box,
// the grow limits, double and triple clicks, updates of other windows, and
// the keys; the mouse and keys come from a scripted input.
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/chart_keys.h"
#include "chart/chart_window_events.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_drawing.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/sandbox.h"

namespace {

// A kind-8 window whose content is 400 x 300 at global (100, 80).
class ChartOwnWindow : public SandboxTest {
 protected:
  void SetUp() override {
    const Rect bounds{80, 100, 380, 500};
    // The title is a length-prefixed string: the leading 5 counts the letters that follow it.
    static const uint8_t kTitle[] = {5, 'C', 'h', 'a', 'r', 't'};
    // The window pointer of -1 asks for a place in front of every other window, by the Toolbox
    // convention.
    window_ = NewWindowRecord(nullptr, &bounds, kTitle, true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    window_->windowKind = kChartWindowKind;
    SetCurrentPort(&window_->port);
    // Zero-filled, so every field not set below starts at 0 or null; plain memory, which TearDown
    // gives back with free.
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    d_->displayMode = kChartOwnWindow;
    d_->ownWindow = reinterpret_cast<Handle>(window_);
    InitChartDisplay(d_, &window_->port.portRect);
    CreateScrollBars(d_, window_, &d_->innerRect, true, true, &d_->horizontalBar, &d_->verticalBar);
    UpdateScrollBars(d_);
    // The click state is kept outside the document, so a click left by an earlier test could
    // otherwise pair with the first one here.
    ResetChartClicks();
    // Creating the window can queue events of its own; they are taken out so that each test starts
    // from its scripted input.
    DrainEvents();
  }
  // The contents, bars and print record are reached through the document, so they go before it is
  // freed. The window goes after them, and the last drain discards events still queued.
  void TearDown() override {
    DisposeDocumentContents(d_);
    DisposeControlRecord(d_->horizontalBar);
    DisposeControlRecord(d_->verticalBar);
    DisposeChartHandle(d_->printRecord);
    ForgetChartDrawingState(d_);
    std::free(d_);
    DisposeWindowRecord(window_);
    DrainEvents();
  }
  // Polls without waiting until the queue is empty. An update event is reported again for as long
  // as the window's update region is not empty, so each is answered with a begin and end pair;
  // without it this loop would not finish.
  static void DrainEvents() {
    EventRecord e;
    while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
      if (e.kind == kUpdateEvent) {
        auto w = reinterpret_cast<WindowPtr>(e.message);
        BeginWindowUpdate(w);
        EndWindowUpdate(w);
      }
    }
  }
  // A global point as the script's screen point.
  static win::POINT Screen(int16_t h, int16_t v) { return GlobalToScreen(Point{v, h}); }
  // The first global point over the window's part.
  Point PartPoint(int16_t part) {
    // Scans row by row, so the topmost and then leftmost match is returned. The range reaches past
    // the content (80 to 380 down, 100 to 500 across) on every side to take in the title bar and
    // frame.
    for (int16_t v = 40; v < 400; ++v)
      for (int16_t h = 80; h < 520; ++h) {
        WindowPtr w = nullptr;
        if (FindWindowPart(Point{v, h}, &w) == part && w == window_) return Point{v, h};
      }
    ADD_FAILURE() << "no such part " << part;
    return Point{0, 0};
  }

  WindowPtr window_ = nullptr;
  ChartDocument* d_ = nullptr;
  InputScript input_;
};

TEST_F(ChartOwnWindow, TheCloseBoxEndsTheLoop) {
  const Point box = PartPoint(kInGoAway);
  const win::POINT at = Screen(box.h, box.v);
  input_.Click(at.x, at.y);
  ChartEventLoop(d_);
  EXPECT_EQ(d_->runLoop, 0);
  EXPECT_FALSE(IsButtonDown());
  EXPECT_EQ(input_.CancelsTyped(), 0);  // ended by the click, not by running dry
}

TEST_F(ChartOwnWindow, WithNoInputTheLoopEndsAfterABoundedTime) {
  ChartEventLoop(d_);  // the script runs dry: its Escape cancels the loop
  EXPECT_EQ(d_->runLoop, 0);
  // Exactly one: the first Escape has to be enough to end the loop.
  EXPECT_EQ(input_.CancelsTyped(), 1);
}

TEST_F(ChartOwnWindow, GrowingStopsAtTheLimits) {
  const Point grow = PartPoint(kInGrow);
  const win::POINT from = Screen(grow.h, grow.v);
  // The whole drag is queued before the handler runs, since the handler itself follows the mouse
  // until the release.
  input_.Press(from.x, from.y);
  // The 400 x 300 window would shrink to about 50 x 50 here, which is under both minimums.
  input_.MoveTo(from.x - 350, from.y - 250);
  input_.Release(from.x - 350, from.y - 250);
  EventRecord e{};
  // Takes only the press; the moves and the release stay behind for the tracking in
  // WindowMouseDown.
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  WindowMouseDown(d_, &e);
  const Rect& port = window_->port.portRect;
  EXPECT_EQ(port.right - port.left, kChartGrowMinimumWidth);
  EXPECT_EQ(port.bottom - port.top, kChartGrowMinimumHeight);
  // The area follows the window, the content and the bars with it.
  EXPECT_EQ(d_->innerRect.right - d_->innerRect.left, kChartGrowMinimumWidth);
  // The content stops 15 pixels above the window's bottom edge, while the horizontal bar runs one
  // pixel past it.
  EXPECT_EQ(d_->layout.contentRect.bottom, kChartGrowMinimumHeight - 15);
  EXPECT_EQ(d_->horizontalBar->rect.bottom, kChartGrowMinimumHeight + 1);
}

TEST_F(ChartOwnWindow, HoldingABarArrowScrollsUntilTheButtonComesUp) {
  ControlHandle bar = d_->verticalBar;
  const int16_t before = GetControlRecordValue(bar);
  int32_t x0 = 0, y0 = 0;
  GetDocOrigin(d_, &x0, &y0);
  // The down arrow at the bar's foot, held for a few passes.
  Point arrow{int16_t(bar->rect.bottom - 6), int16_t(bar->rect.left + 8)};
  // Converts through the current port, which SetUp made this window's.
  LocalToGlobalPoint(&arrow);
  const win::POINT at = Screen(arrow.h, arrow.v);
  input_.Press(at.x, at.y);
  // Moves to the same point keep the button held over the arrow, giving the tracking further
  // passes before the release.
  for (int i = 0; i < 3; ++i) input_.MoveTo(at.x, at.y);
  input_.Release(at.x, at.y);
  EventRecord e{};
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
  WindowMouseDown(d_, &e);
  const int16_t after = GetControlRecordValue(bar);
  EXPECT_GT(after, before);
  // One unit of the bar stands for 8 pixels, so a 32-pixel pass adds 4 units.
  EXPECT_EQ((after - before) % 4, 0);  // 32 pixels a pass
  int32_t x1 = 0, y1 = 0;
  GetDocOrigin(d_, &x1, &y1);
  EXPECT_EQ(x1, x0);
  // The origin counts 1024 units to a pixel and y falls as the bar advances: 8 bar units are 64
  // pixels, or 65,536 units.
  EXPECT_EQ(y0 - y1, (after - before) * 8 * 1024);
  EXPECT_FALSE(IsButtonDown());
}

TEST(ChartClicks, ThirdCloseClickIsTripleTheFourthSingle) {
  ResetChartClicks();
  ChartDocument* d = nullptr;
  const struct {
    uint32_t when;
    Point where;
    bool doubled, tripled;
  } clicks[] = {
      {100, {10, 10}, false, false}, {110, {12, 13}, true, false}, {118, {9, 14}, false, true},
      {125, {10, 10}, false, false}, {130, {10, 10}, true, false},  // a new pair begins
      {200, {10, 10}, false, false},                                // too late
      {205, {10, 15}, false, false},                                // 5 pixels off
  };
  // The clicks run in order on shared state, so each result depends on the rows before it: 110
  // pairs with 100, 118 makes the triple and is no longer a double, 125 starts afresh and 130
  // pairs with it. The click at 200 comes 70 after the last one.
  for (const auto& c : clicks) {
    DetectDoubleClick(d, c.when, c.where);
    EXPECT_EQ(ChartDoubleClicked(), c.doubled) << c.when;
    EXPECT_EQ(ChartTripleClicked(), c.tripled) << c.when;
  }
}

TEST_F(ChartOwnWindow, AnotherWindowsUpdateIsEmptiedWithoutDrawing) {
  // Lies below the fixture's window, which ends at 380, so that window does not cover it.
  const Rect bounds{400, 100, 450, 200};
  static const uint8_t kTitle[] = {1, 'X'};
  WindowPtr other = NewWindowRecord(nullptr, &bounds, kTitle, true, 0, nullptr, false, 0);
  ASSERT_NE(other, nullptr);
  EventRecord e{};
  e.kind = kUpdateEvent;
  e.message = reinterpret_cast<intptr_t>(other);
  // InvalRect works on the current port, so the other window's port is made current just for this
  // call. Going back to the document's port gives the final check its meaning: dispatching must
  // leave the port as it found it.
  SetCurrentPort(&other->port);
  InvalRect(&other->port.portRect);
  SetCurrentPort(&window_->port);
  ASSERT_FALSE(EmptyRegion(other->updateRgn));
  DispatchChartEvent(&e, d_);
  EXPECT_TRUE(EmptyRegion(other->updateRgn));
  EXPECT_EQ(CurrentPort(), &window_->port);
  DisposeWindowRecord(other);
}

TEST_F(ChartOwnWindow, Keys) {
  ControlHandle bar = d_->verticalBar;
  ASSERT_GT(GetControlRecordMaximum(bar), 0);
  const int16_t top = GetControlRecordMinimum(bar), end = GetControlRecordMaximum(bar);
  auto originY = [&] {
    int32_t x = 0, y = 0;
    GetDocOrigin(d_, &x, &y);
    return y;
  };
  const int32_t beeps = BeepCount();
  struct Case {
    const char* what;
    int16_t barBefore;
    uint8_t character, keyCode;
    bool handled;
    int16_t barAfter;
    bool scrolled;
  };
  // A key can be handled without moving anything, as Page Down at the end shows. The last two rows
  // share a character with different key codes, so the character alone cannot decide the result.
  const Case cases[] = {
      {"Page Down at the end scrolls nothing", end, kChartPageDownKey, 121, true, end, false},
      {"End from the top", top, kChartEndKey, 119, true, end, true},
      {"Home", end, kChartHomeKey, 115, true, top, true},
      {"Page Up at the top", top, kChartPageUpKey, 116, true, top, false},
      {"a letter with no text edited is the host's", top, 'a', 0, false, top, false},
      {"a taken function key", top, 0, 96, true, top, false},
      {"any other key", top, 0, 50, false, top, false},
      {"the help key without its resource", top, kChartHelpKey, 114, false, top, false},
      {"F5 comes as the help key's character and is a taken function key", top, kChartHelpKey, 96, true, top, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetControlRecordValue(bar, c.barBefore);
    // Read after the bar is set, so that only the key's own scrolling is counted.
    const int32_t before = originY();
    EXPECT_EQ(ChartKeyDown(d_, c.character, c.keyCode, 0), c.handled);
    EXPECT_EQ(GetControlRecordValue(bar), c.barAfter);
    EXPECT_EQ(originY() != before, c.scrolled);
  }
  // One beep over the whole table, so neither the paging keys at their limits nor the unhandled
  // letter makes a sound.
  EXPECT_EQ(BeepCount(), beeps + 1);  // the help key beeped

  // The arrows nudge the selection a pixel, a grid step with the control
  // key; with the command key they resize it (the right and bottom edges).
  Handle object = nullptr;
  // Coordinates are 1024 to a pixel with y growing upward: the top is 100, the bottom 50, and the
  // width from 100 to 150 is 50.
  ASSERT_EQ(NewRectangleObject(d_, ObjectRect{100 * 1024, 100 * 1024, 50 * 1024, 150 * 1024}, 0, &object), 0);
  ASSERT_EQ(AddObjectToChart(d_, object), 0);
  SetDrawingArea(d_, ChartArea{400 * 1024, 0, -400 * 1024, 400 * 1024});
  // A grid step of 8 pixels, clearly different from the one-pixel nudge.
  d_->view.gridStep = 8 * 1024;
  SetObjectSelected(true, object);
  RebuildSelection(d_);
  // Each row starts from the result of the one before. Right takes the left edge from 100 to 101
  // and down takes the top from 100 to 99; command-left narrows 50 to 49 with the left edge kept;
  // control-right gives 101 + 8 = 109 and control-up 99 + 8 = 107.
  const struct {
    uint8_t arrow;
    uint16_t modifiers;
    int32_t left, top, width;
  } nudges[] = {{29, 0, 101, 100, 50},
                {31, 0, 101, 99, 50},
                {28, kCommandKey, 101, 99, 49},
                {29, kControlKey, 109, 99, 49},
                {30, kControlKey, 109, 107, 49}};
  for (const auto& n : nudges) {
    EXPECT_TRUE(ChartKeyDown(d_, n.arrow, 0, n.modifiers));
    const ObjectRect b = GetStoredBounds(object);
    EXPECT_EQ(b.left, n.left * 1024) << int(n.arrow);
    EXPECT_EQ(b.top, n.top * 1024) << int(n.arrow);
    EXPECT_EQ(b.right - b.left, n.width * 1024) << int(n.arrow);
  }
  // Backspace deletes the selection with an undo step.
  EXPECT_TRUE(ChartKeyDown(d_, kChartForwardDeleteKey, 117, 0));
  EXPECT_EQ(ListCount(d_->objects), 0);
  EXPECT_EQ(d_->undo.kind, kChartUndoDelete);
  // Escape in the window's loop ends it, as its close box would.
  d_->runLoop = 1;
  // No loop is running here; the flag was set to 1 by hand, so finding 0 shows that the key
  // cleared it.
  EXPECT_TRUE(ChartKeyDown(d_, kChartEscapeKey, 53, 0));
  EXPECT_EQ(d_->runLoop, 0);
}

}  // namespace
