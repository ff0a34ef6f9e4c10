/*
 * Exercises windows, their frame trees and the pop-up loop against an emulated toolbox and native
 * window layer, with input taken from scripts. A test queues its whole script first, then calls a
 * tracking loop, which blocks until the script has fed it a release, a cancel or a choice. Results
 * are read back from the frame tree, the native window, the window's pixels or a log of strings.
 * The host side is a global entry procedure swapped for the life of the fixture. Each test deletes
 * its own windows, because teardown counts windows, framework memory and GDI objects against what
 * was there before.
 */
#include "framework/views/windows/vwindow.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/frames/vfocus_manager.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vcursor.h"
#include "framework/views/frames/vdrop_dragger.h"
#include "framework/views/frames/vdrop_site.h"
#include "framework/views/frames/vscroller.h"
#include "platform/rsrc/resource_files.h"
#include "platform/time/clock.h"
#include "framework/views/windows/popup_loop.h"
#include "framework/core/views/vkey_event.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/regions.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/layer_traps.h"
#include "platform/tbx/trap_table.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/window_tracking.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

// Gives the place as one string, such as "100,120 200x150", so that a single comparison covers all
// four numbers and a failure prints them together.
std::string Bounds(const VFrame& f) {
  return std::to_string(f.GetX()) + "," + std::to_string(f.GetY()) + " " + std::to_string(f.GetWidth()) + "x" +
         std::to_string(f.GetHeight());
}

// Stands in for the server's window side: answers the entry codes windows
// send (server mode, the process object flag, the trap patches, the
// interface look) and keeps them in order as "code:value".
class WindowHost {
 public:
  // Entry is static and gets no object, so current_ has to be set before gHostEntry points at it.
  // One static pointer serves one WindowHost at a time.
  WindowHost() {
    current_ = this;
    saved_ = gHostEntry;
    gHostEntry = &Entry;
  }
  // The old procedure goes back first. Were current_ cleared before that, a call arriving in
  // between would go through a null pointer.
  ~WindowHost() {
    gHostEntry = saved_;
    current_ = nullptr;
  }
  // A code and its negative are served alike: -418 is logged as "418:" too. The error is cleared
  // before the switch, so served codes answer success and the default case alone reports a
  // failure.
  static void Entry(int16_t code, EntryParamBlock* block) {
    const int16_t positive = code < 0 ? int16_t(-code) : code;
    block->error = 0;
    switch (positive) {
      // Answered without being logged, so the expected lists in the tests need not count how often
      // the look is asked for.
      case 164: block->long1 = current_->look; return;  // the interface look
      case 357: current_->sent.push_back("357:" + std::to_string(block->long1)); return;
      // This code carries its value in flag, while 357 carries it in long1. Reading the wrong
      // field would log an unrelated number.
      case 418: current_->sent.push_back("418:" + std::to_string(block->flag)); return;
      case 143: case 144: current_->sent.push_back(std::to_string(positive)); return;
      default: block->error = kHostCodeNotServed; return;
    }
  }
  std::vector<std::string> sent;
  // Matches the index that the base fixture restores in its teardown. A test that changes it sees
  // the new look once the window asks for it.
  int32_t look = 2;

 private:
  static inline WindowHost* current_ = nullptr;
  HostEntryProc saved_ = nullptr;
};

// Logs what the hover pass and the messages tell it.
class HoverFrame : public VFrame {
 public:
  // The log is borrowed and has to outlive the frame, since MouseLeft may still write to it late
  // in the window's life.
  HoverFrame(VView* parent, VRect bounds, std::vector<std::string>* log, const char* tag, uint32_t color = 0)
      : VFrame(parent, &bounds), log_(log), tag_(tag), color_(color) {}
  void MouseEntered(VMouseEvent& e) override { Note("entered", e); }
  void MouseWithin(VMouseEvent& e) override { Note("within", e); }
  void MouseLeft() override { log_->push_back(tag_ + " left"); }
  bool MouseDown(VMouseEvent& e) override {
    Note("down", e);
    return true;
  }
  // The colour is in COLORREF order, with red in the lowest byte: 0x0000FF paints red, which Pixel
  // reports as 0xFF0000.
  void Draw(VPort* port) override {
    port->SetFillRGB(color_);
    port->SetPenRGB(color_);
    port->FillFrameRectValues(0, 0, width_, height_);
  }

 private:
  // The numbers are the event's own, which arrive relative to the frame. A mouse at 20,20 in the
  // window over a frame at 10,10 is logged as "10,10".
  void Note(const char* what, VMouseEvent& e) {
    log_->push_back(tag_ + " " + what + " " + std::to_string(e.x) + "," + std::to_string(e.y));
  }
  std::vector<std::string>* log_;
  std::string tag_;
  uint32_t color_;
};

// Counts the moves asked of it and keeps the messages the window passes on.
class CountingWindow : public VWindow {
 public:
  using VWindow::VWindow;
  // Counts before forwarding, so a call that changes nothing counts as well. Document places the
  // window through this method, so a test sets moves to 0 before the part it measures.
  int32_t SetPosition(int32_t x, int32_t y, int16_t mode) override {
    ++moves;
    return VWindow::SetPosition(x, y, mode);
  }
  int32_t moves = 0;
};

// Takes the host's place for a window. It answers true to whatever arrives and passes nothing on
// to VFrame, so codes holds exactly what the window sent, in order.
class MessageFrame : public VFrame {
 public:
  bool HandleMessage(VFrame*, int32_t code, intptr_t) override {
    codes.push_back(code);
    return true;
  }
  std::vector<int32_t> codes;
};

// Adds the native windows and the toolbox layer to the graphics start. Setup goes from the base
// outwards and teardown goes back in reverse, with the leak checks made while the layer still
// runs.
class VWindowTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    // Taken last, so that what the graphics and the layer allocate for themselves is not counted
    // against the test.
    usedBefore_ = gMemPool->GetUsedBytes();
  }
  void TearDown() override {
    // Both checks come before the clean-up below, which disposes of leftover records and would
    // otherwise hide a window the test forgot.
    EXPECT_EQ(VWindow::CountWindows(), 0);
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "framework memory left in use";
    // Events go before the records, and the records before the layer that holds them. A mouse-up
    // left by a tracking loop would otherwise stay queued.
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ViewsTest::TearDown();
  }
  // A document window placed at the screen point with the client size.
  template <typename W = VWindow>
  W* Document(int32_t x, int32_t y, int32_t width, int32_t height, bool resizable = true, bool zoomable = true) {
    // The window is made hidden and off-screen, so it is placed and sized before it is shown. The
    // position is that of the client area, with the title bar above it. The caller owns the window
    // and deletes it.
    auto* w = new W(static_cast<VFrame*>(nullptr), kWindowKindDocument, resizable, zoomable, true);
    w->SetPosition(x, y, kInvalNone);
    w->SetSize(width, height, kInvalNone);
    w->SetShown(true);
    return w;
  }
  // A client pixel of the window as 0xRRGGBB.
  static uint32_t Pixel(VWindow* w, int32_t h, int32_t v) {
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    // A colour in 0xRRGGBB form has an empty top byte, so this value equals none of them and a
    // window without a draw target fails the comparison.
    if (!win::NativeDrawTarget(w->GetNativeHandle(), &surface, &origin, &visible)) return 0xDEADBEEF;
    // The surface may hold more than the client area. The origin says where client point 0,0 lies
    // in it.
    return surface->PixelAt(origin.x + h, origin.y + v);
  }
  // The first screen point of the window's outer rectangle whose part is the
  // one asked for.
  static bool FindPart(VWindow* w, int16_t part, int32_t* sx, int32_t* sy) {
    // Scans row by row from the top left with the layer's own hit test, so tests need no knowledge
    // of where the frame draws its boxes. The right and bottom edges are outside the rectangle.
    win::RECT outer{};
    win::GetWindowRect(w->GetNativeHandle(), &outer);
    for (int32_t y = outer.top; y < outer.bottom; ++y) {
      for (int32_t x = outer.left; x < outer.right; ++x) {
        WindowPtr hit = nullptr;
        // Comparing the record as well as the part keeps a title bar or box of an overlapping
        // window from being taken for this one's.
        if (FindWindowPart(ScreenToGlobal(win::POINT{x, y}), &hit) == part && hit == w->GetWindowRecord()) {
          *sx = x, *sy = y;
          return true;
        }
      }
    }
    // The two outputs are left as they were, so callers assert on the result before using them.
    return false;
  }
  // Events carry global points while scripts use screen points, hence the conversion. The
  // remaining fields stay zero.
  static EventRecord DownAt(int32_t sx, int32_t sy) {
    EventRecord e{};
    e.kind = kMouseDown;
    e.point = ScreenToGlobal(win::POINT{sx, sy});
    return e;
  }

  // As a member, it is installed before SetUp makes a window and removed after TearDown has
  // finished with the layer, so no window call reaches the old procedure.
  WindowHost host_;
  int32_t usedBefore_ = 0;
};

// Each case asks for a kind with some options and checks which of them the kind honours, what
// definition number the record gets and what the host is told during construction.
TEST_F(VWindowTest, EachKindGetsItsDefinitionFlagsAndServerMode) {
  struct Case {
    int16_t kind;
    bool resizable, zoomable, closeBox;
    int16_t definition;
    bool titleBar, closeBoxKept;
    std::vector<std::string> sent;
  };
  // For a document the two size options pick the definition: neither gives 4, both 8, resizable
  // alone 0, zoomable alone 12. Plain windows, boxes and pop-ups drop a close box that was asked
  // for. Floating and pop-up kinds send an extra 357 first, with 2 or 8, and 357:0 ends each list.
  // A kind outside the named ones is used as the definition itself, as 16 shows.
  const Case cases[] = {
      {kWindowKindPlain, true, true, true, 1, false, false, {"418:0", "357:0"}},
      {kWindowKindDialog, true, true, true, 5, true, true, {"418:0", "357:0"}},
      {kWindowKindPlainBox, false, false, false, 2, false, false, {"418:0", "357:0"}},
      {kWindowKindShadowBox, false, false, false, 3, false, false, {"418:0", "357:0"}},
      {kWindowKindDocument, false, false, false, 4, true, false, {"418:0", "357:0"}},
      {kWindowKindDocument, true, true, true, 8, true, true, {"418:0", "357:0"}},
      {kWindowKindDocument, true, false, false, 0, true, false, {"418:0", "357:0"}},
      {kWindowKindDocument, false, true, false, 12, true, false, {"418:0", "357:0"}},
      {kWindowKindFloating, true, true, true, 720, true, true, {"357:2", "418:0", "357:0"}},
      {kWindowKindPopup, true, true, true, 2, false, false, {"357:8", "418:0", "357:0"}},
      {kWindowKindPopupOther, true, true, true, 2, false, false, {"357:8", "418:0", "357:0"}},
      {16, true, true, true, 16, false, false, {"418:0", "357:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " definition " + std::to_string(c.definition));
    // The host is shared by the cases, so the log of the one before has to go.
    host_.sent.clear();
    auto* w = new VWindow(static_cast<VFrame*>(nullptr), c.kind, c.resizable, c.zoomable, c.closeBox);
    // Stops the test here, because the next line reads through the record.
    ASSERT_NE(w->GetWindowRecord(), nullptr);
    EXPECT_EQ(w->GetWindowRecord()->definition, c.definition);
    EXPECT_EQ(w->HasTitleBar(), c.titleBar);
    EXPECT_EQ(w->HasCloseBox(), c.closeBoxKept);
    EXPECT_EQ(host_.sent, c.sent);
    EXPECT_FALSE(w->IsShown()) << "made hidden";
    EXPECT_FALSE(win::IsWindowVisible(w->GetNativeHandle()));
    EXPECT_EQ(w->GetX(), GlobalToScreen(Point{-500, -500}).x) << "made off-screen";
    EXPECT_EQ(VWindow::FindByHandle(w->GetNativeHandle()), w);
    // Copied now, as the window cannot be asked for its handle once it is deleted and the two
    // checks after that need it.
    win::HWND handle = w->GetNativeHandle();
    delete w;
    EXPECT_EQ(VWindow::FindByHandle(handle), nullptr);
    EXPECT_FALSE(win::IsWindow(handle)) << "the record is disposed of";
  }
}

// The fill rule looks at the number of children at the moment of the resize. The frames are not
// deleted here: deleting the window takes its children along.
TEST_F(VWindowTest, ASingleChildFillsTheResizedWindowWhileTwoKeepTheirBounds) {
  VWindow* w = Document(100, 120, 200, 150);
  // Starts at 10,10 with 20 by 20 and ends at 0,0 with 300 by 200, so both its place and its size
  // are replaced.
  auto* only = new VFrame(w, Place(VRect(10, 10, 20, 20)));
  w->SetSize(300, 200, kInvalNone);
  EXPECT_EQ(Bounds(*only), "0,0 300x200");
  EXPECT_EQ(w->GetWidth(), 300);
  win::RECT client{};
  win::GetClientRect(w->GetNativeHandle(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);

  // From here the window has two children and the resize leaves both alone. The first keeps 300 by
  // 200 although the window shrinks to 250 by 180.
  auto* second = new VFrame(w, Place(VRect(5, 6, 7, 8)));
  w->SetSize(250, 180, kInvalNone);
  EXPECT_EQ(Bounds(*only), "0,0 300x200");
  EXPECT_EQ(Bounds(*second), "5,6 7x8");
  delete w;
}

// Zooming leaves a margin of 10 on each side. The top also clears the menu bar and 20 for a title
// bar, so the height comes to the main window's height less 40 and less the menu bar.
TEST_F(VWindowTest, ZoomingTwiceRestoresTheExactPlace) {
  VWindow* w = Document(100, 120, 200, 150);
  VRect main;
  GetMainWindowRect(&main);
  w->ToggleZoom();
  EXPECT_TRUE(w->IsZoomed());
  const int32_t menu = win::GetSystemMetrics(win::SM_CYMENU);
  EXPECT_EQ(w->GetX(), main.x + 10);
  EXPECT_EQ(w->GetY(), main.y + 10 + menu + 20) << "below the menu bar and a title bar";
  EXPECT_EQ(w->GetWidth(), main.width - 20);
  EXPECT_EQ(w->GetY() + w->GetHeight(), main.y + main.height - 10);
  EXPECT_TRUE(w->IsShown());
  w->ToggleZoom();
  EXPECT_FALSE(w->IsZoomed());
  EXPECT_EQ(Bounds(*w), "100,120 200x150");
  // The frame's numbers could be right while the native window stayed behind, so the client origin
  // is read from the native side too.
  win::POINT client{0, 0};
  win::ClientToScreen(w->GetNativeHandle(), &client);
  EXPECT_EQ(client.x, 100);
  EXPECT_EQ(client.y, 120);
  delete w;
}

// The three drags run in turn on one window, and each block relies on where the one before left
// it.
TEST_F(VWindowTest, ATitleDragMovesByTheOffsetAndOneEndingWhereItBeganMovesNothing) {
  auto* w = Document<CountingWindow>(100, 120, 200, 150);
  int32_t sx = 0, sy = 0;
  // Gives a point in the title bar. The later blocks derive their points from it by adding the
  // distance the window has moved.
  ASSERT_TRUE(FindPart(w, kInDrag, &sx, &sy));
  {
    // The loop takes its input from this script, so the steps have to be queued before DragByTitle
    // is called.
    InputScript input;
    input.Press(sx, sy);
    input.MoveTo(sx + 30, sy + 12);
    input.MoveTo(sx, sy);
    input.Release(sx, sy);
    // Clears the count left by Document, which placed the window through the same method.
    w->moves = 0;
    w->DragByTitle();
    EXPECT_EQ(w->moves, 0);
    EXPECT_EQ(Bounds(*w), "100,120 200x150");
  }
  DiscardEvents(kEveryEvent);  // the mouse-up the loop left for the event loop
  {
    InputScript input;
    input.Press(sx, sy);
    input.MoveTo(sx + 15, sy + 5);
    // The release point counts, not the last move: 30,12 is applied rather than 15,5, and 100,120
    // becomes 130,132. The count of 1 shows that the moves on the way did not shift the window.
    input.Release(sx + 30, sy + 12);
    w->DragByTitle();
    EXPECT_EQ(w->moves, 1);
    EXPECT_EQ(Bounds(*w), "130,132 200x150");
  }
  DiscardEvents(kEveryEvent);
  {
    // Released over the menu bar strip: the drag is abandoned.
    InputScript input;
    // A Point lists the vertical part first, so this is 2 down and 300 across, inside the menu
    // bar.
    const win::POINT menu = GlobalToScreen(Point{2, 300});
    // The window now lies 30,12 further on, and so does the title bar point.
    input.Press(sx + 30, sy + 12);
    input.Release(menu.x, menu.y);
    w->moves = 0;
    w->DragByTitle();
    // The release at the menu bar is far from the press, so a loop that did not check its limit
    // would have moved the window.
    EXPECT_EQ(w->moves, 0);
    EXPECT_EQ(Bounds(*w), "130,132 200x150");
    EXPECT_FALSE(MouseStillDown()) << "the whole script was taken";
  }
  delete w;
}

// The vertical offset sits in the upper 16 bits and the horizontal one in the lower. For 25,10
// that is 10 * 65536 + 25 = 655385.
TEST_F(VWindowTest, DragRegionOutlinePacksTheOffsetAndAnswersAbandonedOutsideTheLimit) {
  RgnHandle limit = DesktopRegion();
  // Vertical first: 200 down and 300 across. The last case goes up by 190 and so ends 10 from the
  // top.
  const Point start{200, 300};
  const win::POINT s = GlobalToScreen(start);
  struct Case {
    int32_t dx, dy;
    int32_t expected;
  };
  // For -3,-4 each half is cut to 16 bits on its own: -4 gives 0xFFFC above and -3 gives 0xFFFD
  // below, with no borrow between them.
  const Case cases[] = {
      {0, 0, 0},
      {25, 10, (10 << 16) | 25},
      {-3, -4, int32_t(0xFFFCFFFDu)},
      {0, -190, kDragAbandoned},  // over the menu bar strip
  };
  for (const Case& c : cases) {
    InputScript input;
    input.Press(s.x, s.y);
    // No move lies between press and release, so the offset has to come from the release point
    // alone.
    input.Release(s.x + c.dx, s.y + c.dy);
    EXPECT_EQ(DragRegionOutline(nullptr, start, limit), c.expected) << c.dx << "," << c.dy;
  }
  // The limit region still belongs to the caller after the calls.
  FreeRegion(limit);
  DiscardEvents(kEveryEvent);
}

// The window grows by the distance from press to release: 200 + 40 and 150 + 30. Its one child
// follows by the rule for single children.
TEST_F(VWindowTest, TheGrowBoxResizesWithinTheMainWindow) {
  VWindow* w = Document(100, 120, 200, 150);
  auto* child = new VFrame(w, Place(VRect(0, 0, 10, 10)));
  int32_t sx = 0, sy = 0;
  ASSERT_TRUE(FindPart(w, kInGrow, &sx, &sy));
  {
    InputScript input;
    input.Press(sx, sy);
    input.MoveTo(sx + 20, sy + 20);
    input.Release(sx + 40, sy + 30);
    w->WindowPartDown(kInGrow, DownAt(sx, sy));
  }
  EXPECT_EQ(Bounds(*w), "100,120 240x180");
  EXPECT_EQ(Bounds(*child), "0,0 240x180");
  DiscardEvents(kEveryEvent);
  {
    // Far beyond the main window: the size stops at its client area.
    VRect main;
    GetMainWindowRect(&main);
    InputScript input;
    input.Press(sx + 40, sy + 30);
    input.Release(sx + 40 + 5000, sy + 30);
    // The corner moved by 40,30 with the first resize, so the press does too. The size is then
    // held to the main window instead of growing by 5000.
    w->WindowPartDown(kInGrow, DownAt(sx + 40, sy + 30));
    EXPECT_EQ(w->GetWidth(), main.width);
  }
  delete w;
}

// The close box asks and does not delete: the window still exists after the message, and the test
// deletes it.
TEST_F(VWindowTest, TheCloseBoxReleasedInsideSendsCloseToTheHostFrame) {
  MessageFrame host;
  auto* w = new VWindow(&host, kWindowKindDocument, false, false, true);
  w->SetPosition(100, 120, kInvalNone);
  w->SetSize(200, 150, kInvalNone);
  w->SetShown(true);
  int32_t sx = 0, sy = 0;
  ASSERT_TRUE(FindPart(w, kInGoAway, &sx, &sy));
  {
    InputScript input;
    input.Press(sx, sy);
    // The press began on the box but ends well away from it, which takes the click back.
    input.Release(sx + 100, sy + 60);  // off the box: nothing
    w->WindowPartDown(kInGoAway, DownAt(sx, sy));
  }
  EXPECT_TRUE(host.codes.empty());
  {
    InputScript input;
    input.Press(sx, sy);
    input.Release(sx, sy);
    w->WindowPartDown(kInGoAway, DownAt(sx, sy));
  }
  EXPECT_EQ(host.codes, std::vector<int32_t>{kMsgClose});
  delete w;
  // The host frame is on the stack. It is closed after the window that sends messages to it has
  // gone.
  host.Close();
}

// A child has no port of its own. It borrows the window's, so while the child holds it the window
// itself gets null.
TEST_F(VWindowTest, AWindowPortIsLentOnceAtATimeAndKeptAfterRelease) {
  VWindow* w = Document(100, 120, 200, 150);
  auto* child = new VFrame(w, Place(VRect(10, 10, 50, 50)));
  // Set before the port is asked for, because the look is fetched from the host on that path. The
  // base teardown puts the default look back.
  host_.look = 3;
  VPort* port = child->AcquirePort();
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(w->AcquirePort(), nullptr) << "lent out already";
  EXPECT_EQ(GetHostLook(), GetLook(3)) << "the host's look becomes the interface look";
  child->ReleasePort();
  w->ReleasePort();  // nothing left to release: no effect
  // Getting the same pointer again shows two things: the release reached the window through the
  // child, and the port was not deleted by it.
  EXPECT_EQ(w->AcquirePort(), port) << "the port is kept for the next drawing";
  w->ReleasePort();
  delete w;
}

TEST_F(VWindowTest, HoverSendsEnteredWithinAndExactlyOneLeftAsTheMouseMoves) {
  VWindow* w = Document(100, 120, 200, 150);
  std::vector<std::string> log;
  auto* a = new HoverFrame(w, VRect(10, 10, 50, 50), &log, "a");
  new HoverFrame(w, VRect(100, 10, 50, 50), &log, "b");
  // In turn: into a, on within a, across to b, out of the window, further out, and back into a.
  // The step from -5 to -10 has no frame on either side and logs nothing, so six steps give six
  // lines, with a's leaving and b's entering both coming from the third.
  const int32_t path[][2] = {{20, 20}, {30, 25}, {120, 20}, {-5, 20}, {-10, 20}, {30, 30}};
  for (const auto& p : path) {
    VMouseEvent e(p[0], p[1], 0, true, false, false, false, false, 0, 0);
    w->TrackHover(e);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a entered 10,10", "a within 20,15", "a left", "b entered 20,10",
                                           "b left", "a entered 20,20"}));
  EXPECT_EQ(w->GetHoveredFrame(), a);
  VFrame* hovered = nullptr;
  // The value carries the address of a frame pointer, and the answer is written there. The true
  // result says that the message was answered.
  EXPECT_TRUE(a->HandleMessage(a, kMsgHoveredFrame, reinterpret_cast<intptr_t>(&hovered)));
  EXPECT_EQ(hovered, a);

  // The hovered frame going away is forgotten before anything else hears it.
  a->Close();
  // A frame is closed before it is deleted. Closing is the moment the window has to drop its
  // pointer to it.
  delete a;
  EXPECT_EQ(w->GetHoveredFrame(), nullptr);
  VMouseEvent e(-1, 0, 0, true, false, false, false, false, 0, 0);
  w->TrackHover(e);  // nothing left to tell
  // Still six lines: no "a left" was sent to the deleted frame, neither when it closed nor on the
  // next hover pass.
  EXPECT_EQ(log.size(), 6u);
  delete w;
}

// Leaving it takes a companion frame away, as a hover-revealed button goes.
class RevealingFrame : public HoverFrame {
 public:
  using HoverFrame::HoverFrame;
  // The companion is cleared after deletion, so a second leave finds nothing to delete. The log
  // line comes first, which puts "left" before any effect of the deletion.
  void MouseLeft() override {
    HoverFrame::MouseLeft();
    if (!companion) return;
    companion->Close();
    delete companion;
    companion = nullptr;
  }
  VFrame* companion = nullptr;
};

// At x 20 the mouse is in a, at x 70 in b, which spans 60 to 110. Telling a that the mouse left
// deletes b, so the hover pass has to make sure b still exists before it enters it. Otherwise the
// call would go to freed memory.
TEST_F(VWindowTest, AFrameEnteredAsTheOldOneLeavesAndTakesItAwayIsNotEntered) {
  VWindow* w = Document(100, 120, 200, 150);
  std::vector<std::string> log;
  auto* a = new RevealingFrame(w, VRect(10, 10, 50, 50), &log, "a");
  a->companion = new HoverFrame(w, VRect(60, 10, 50, 50), &log, "b");
  for (const int32_t x : {20, 70}) {
    VMouseEvent e(x, 20, 0, true, false, false, false, false, 0, 0);
    w->TrackHover(e);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a entered 10,10", "a left"}));
  EXPECT_EQ(w->GetHoveredFrame(), nullptr);
  delete w;
}

// Two states are checked here: the focus, which follows showing and the activation messages, and
// the active flag, which is reported to the host as 418.
TEST_F(VWindowTest, ActivationFollowsShowingAndIsReportedToTheHost) {
  VWindow* w = Document(100, 120, 200, 150);
  EXPECT_TRUE(w->IsFocused()) << "showing takes the focus";
  EXPECT_TRUE(w->HandleMessage(w, kMsgIsWindowActive, 0));
  // The false is the message's answer and not a failure, since the focus is dropped all the same.
  EXPECT_FALSE(w->HandleMessage(w, kMsgWindowInactive, 0));
  EXPECT_FALSE(w->IsFocused());
  EXPECT_TRUE(w->HandleMessage(w, kMsgWindowActive, 0));
  EXPECT_TRUE(w->IsFocused());
  // Construction and showing have already sent codes, which would stand in front of the ones
  // looked for.
  host_.sent.clear();
  w->SetActive(true);
  // The repeat changes nothing, so it is not reported and the log holds one 418:1.
  w->SetActive(true);
  w->SetActive(false);
  EXPECT_EQ(host_.sent, (std::vector<std::string>{"418:1", "418:0"}));
  w->SetShown(false);
  EXPECT_FALSE(w->IsFocused()) << "hiding drops the focus";
  EXPECT_FALSE(win::IsWindowVisible(w->GetNativeHandle()));
  delete w;
}

TEST_F(VWindowTest, AnAdoptedWindowReadsItsRecordAndNeverMovesOrDisposesOfIt) {
  // A Rect lists top, left, bottom, right. That makes the client area 300 - 100 = 200 wide and 270
  // - 120 = 150 high.
  const Rect bounds{120, 100, 270, 300};
  // The title is a Pascal string with its length, 3, in front. The literal is split because
  // "\x03D" would be read as one hexadecimal escape. The -1 as the window behind puts the new one
  // in front, and definition 8 is the resizable, zoomable document of the table above.
  WindowPtr record = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x03" "Doc"), true, 8,
                                     reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  ASSERT_NE(record, nullptr);
  auto* w = new VWindow(static_cast<VFrame*>(nullptr), record);
  EXPECT_TRUE(w->IsAdopted());
  EXPECT_EQ(w->GetWindowKind(), kWindowKindDocument);
  EXPECT_TRUE(w->HasCloseBox());
  EXPECT_TRUE(w->IsZoomable());
  EXPECT_EQ(w->GetWidth(), 200);
  EXPECT_EQ(w->GetHeight(), 150);
  ASSERT_NE(w->GetName(), nullptr);
  char name[16];
  w->GetName()->GetCString(name, 16, 1);
  EXPECT_STREQ(name, "Doc");
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  w->GetInsets(&left, &top, &right, &bottom);
  EXPECT_GT(top, 0) << "the title bar lies above the client area";
  // A length byte can hold at most 255, so 300 characters are more than the native title can take.
  const std::string longTitle(300, 'T');
  w->SetNameCString(longTitle.c_str());
  char native[400];
  EXPECT_EQ(win::GetWindowTextA(w->GetNativeHandle(), native, 400), 255) << "the native title is cut at 255";

  const int32_t x = w->GetX();
  w->SetPosition(x + 50, 10, kInvalNone);
  EXPECT_EQ(w->GetX(), x) << "only the record's owner moves it";
  VPort* port = w->AcquirePort();
  ASSERT_NE(port, nullptr);
  w->ReleasePort();  // an adopted window's port goes at once
  // Deleting the window leaves its record alive, as the next line checks. The test made the record
  // and disposes of it.
  delete w;
  EXPECT_TRUE(IsLiveWindow(record));
  DisposeWindowRecord(record);
}

// Compares a frame fitted to the main window with one fitted below the menu bar, where the insets
// of the given window count as well.
TEST_F(VWindowTest, FitBelowMenuInsetsByTheWindowTheMenuBarAndTheMargin) {
  VWindow* w = Document(100, 120, 200, 150);
  VFrame frame;
  VRect main;
  GetMainWindowRect(&main);
  FitToMainWindow(&frame);
  EXPECT_EQ(Bounds(frame), Text(main));
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  w->GetInsets(&left, &top, &right, &bottom);
  FitBelowMenu(w, &frame);
  const int32_t menu = win::GetSystemMetrics(win::SM_CYMENU);
  EXPECT_EQ(frame.GetX(), main.x + left + 5);
  EXPECT_EQ(frame.GetY(), main.y + top + menu + 5);
  // The margin of 5 is taken on both sides, hence 10 off the size while the origin moves by 5.
  EXPECT_EQ(frame.GetWidth(), main.width - left - right - 10);
  EXPECT_EQ(frame.GetHeight(), main.height - top - bottom - 10);
  // This frame has no parent to take it along, so the test closes it before it goes out of scope.
  frame.Close();
  delete w;
}

TEST_F(VWindowTest, InvalidationEndsInTheNativeWindowByRectangleAndRegion) {
  VWindow* w = Document(100, 120, 200, 150);
  win::HWND h = w->GetNativeHandle();
  // Showing the window may have left it in need of drawing. Emptying that first makes the box
  // below come from this call alone.
  win::ValidateRect(h, nullptr);
  const VRect r(10, 20, 30, 40);
  // The last argument chooses the direction: false adds the area to what needs drawing, true takes
  // it out again.
  InvalidateNativeRect(h, &r, false);
  win::RECT box{};
  ASSERT_TRUE(win::GetUpdateRect(h, &box, 0));
  EXPECT_EQ(box.left, 10);
  // A VRect holds a size, so the bottom edge is 20 + 40 = 60.
  EXPECT_EQ(box.bottom, 60);
  InvalidateNativeRect(h, &r, true);
  EXPECT_FALSE(win::GetUpdateRect(h, &box, 0));

  // CreateRectRgn takes edges and not a size, so the region is 20 wide and 30 high and its right
  // edge is 70.
  VRegion region(win::CreateRectRgn(50, 60, 70, 90), true);
  InvalidateNativeRegion(h, &region, false);
  ASSERT_TRUE(win::GetUpdateRect(h, &box, 0));
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.right, 70);
  InvalidateNativeRegion(h, &region, true);
  EXPECT_FALSE(win::GetUpdateRect(h, &box, 0));
  InvalidateNativeRegion(h, nullptr, false);
  ASSERT_TRUE(win::GetUpdateRect(h, &box, 0));
  EXPECT_EQ(box.right, 200) << "no region: the whole client area";
  delete w;
}

// Runs one update as the layer would and reads the result from the window's own pixels, first at
// two points and then as a whole image.
TEST_F(VWindowTest, AnUpdateDrawsTheTreeOffScreenAndCopiesItToTheWindow) {
  VWindow* w = Document(100, 120, 160, 100);
  std::vector<std::string> log;
  // The window draws nothing of its own: a plain view fills it.
  auto* content = new VView(w, Place(VRect(0, 0, 160, 100)));
  new HoverFrame(content, VRect(10, 10, 80, 50), &log, "a", 0x0000FF);
  new HoverFrame(content, VRect(60, 40, 90, 50), &log, "b", 0xFF8000);
  WindowPtr record = w->GetWindowRecord();
  // InvalRect works on the current port, so the window's port has to be made current first.
  SetCurrentPort(&record->port);
  InvalRect(&record->port.portRect);  // as the layer does for a window shown
  // The drawing belongs between this call and EndWindowUpdate, which bracket the area that needs
  // drawing. That is why the area is marked before and not after.
  BeginWindowUpdate(record);
  w->UpdateWindow(2);
  EndWindowUpdate(record);
  // The surface gives red first where the frame was given a COLORREF, so 0x0000FF comes back as
  // 0xFF0000 and 0xFF8000 as 0x0080FF. The two points lie in one frame each. The overlap, from
  // 60,40 to 90,60, shows in the reference image.
  EXPECT_EQ(Pixel(w, 20, 20), 0xFF0000u);
  EXPECT_EQ(Pixel(w, 100, 80), 0x0080FFu) << "the later child on top";

  // Copied point by point through Pixel, so the image holds the client area alone and no title
  // bar.
  gfx::Surface drawn;
  ASSERT_EQ(drawn.Create(160, 100, gfx::kWhite), 0);
  for (int32_t v = 0; v < 100; ++v)
    for (int32_t h = 0; h < 160; ++h) drawn.SetPixelAt(h, v, Pixel(w, h, v));
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "window_update"));
  delete w;
}

// A scripted press with no release: the tracking loop must not read the
// script's end as a release.
void TrackWithoutRelease() {
  InputScript input;
  input.Press(300, 300);
  // The cap ends the loop when the button goes on reading as down, so the test cannot hang on a
  // script without a release.
  int32_t polls = 0;
  while (MouseStillDown() && polls < 10) ++polls;
}

TEST_F(VWindowTest, AScriptThatRunsDryWithTheButtonDownFailsTheTest) {
  VWindow* w = Document(250, 250, 200, 150);
  // The failure raised inside the call is expected here: the test passes if exactly one non-fatal
  // failure with this text is reported and fails if there is none.
  EXPECT_NONFATAL_FAILURE(TrackWithoutRelease(), "input starved");
  DiscardEvents(kEveryEvent);
  delete w;
}

// A frame that can hold the focus, may refuse to give it up, and logs clicks.
class FocusLoggingFrame : public VFrame {
 public:
  FocusLoggingFrame(VView* parent, VRect bounds, std::vector<std::string>* log, const char* tag)
      : VFrame(parent, &bounds), log_(log), tag_(tag) {}
  // Answers from a flag that the test flips, so one frame can first hold on to the focus and then
  // give it up.
  bool CanLoseFocus() override { return letsGo; }
  bool MouseDown(VMouseEvent& e) override {
    log_->push_back(tag_ + " down " + std::to_string(e.x) + "," + std::to_string(e.y));
    return true;
  }
  bool letsGo = true;

 private:
  std::vector<std::string>* log_;
  std::string tag_;
};

// With the focus held by a, a click on b is reported as handled yet does not reach b. A click on a
// itself still gets through.
TEST_F(VWindowTest, AFocusedFrameThatWillNotLetGoSwallowsClicksElsewhere) {
  VWindow* w = Document(100, 120, 200, 150);
  std::vector<std::string> log;
  auto* a = new FocusLoggingFrame(w, VRect(10, 10, 50, 50), &log, "a");
  auto* b = new FocusLoggingFrame(w, VRect(100, 10, 50, 50), &log, "b");
  // Both frames are made active before the focus is asked for. The focus manager keeps its own
  // list of active frames, and Tab moves within it.
  a->SetActive(true);
  b->SetActive(true);
  ASSERT_TRUE(a->RequestFocus());
  a->letsGo = false;
  VMouseEvent onB(110, 20, 0, false, false, false, false, false, 1, 0);
  EXPECT_TRUE(w->DispatchMouse(onB)) << "swallowed";
  VMouseEvent onA(20, 20, 0, false, false, false, false, false, 1, 0);
  w->DispatchMouse(onA);
  EXPECT_EQ(log, std::vector<std::string>{"a down 10,10"});
  a->letsGo = true;
  VMouseEvent again(110, 20, 0, false, false, false, false, false, 1, 0);
  // The same point as before, now let through: 110 - 100 and 20 - 10 give 10,10 in b.
  w->DispatchMouse(again);
  EXPECT_EQ(log.back(), "b down 10,10");

  // Tab through the window's focus manager moves on to the next frame.
  VKeyEvent tab(9, 9, 0, 0, 0);
  EXPECT_EQ(w->HandleKey(tab), kKeyHandled);
  EXPECT_EQ(w->GetFocusManager()->GetFocus(), b);
  delete w;
}

// The manager is counted and not owned by one window. If the first window deleted it outright, the
// second would be left with a dangling pointer.
TEST_F(VWindowTest, ASharedFocusManagerLivesUntilTheLastWindowGoes) {
  VWindow* first = Document(100, 120, 200, 150);
  VWindow* second = Document(320, 120, 200, 150);
  std::vector<std::string> log;
  auto* inSecond = new FocusLoggingFrame(second, VRect(10, 10, 50, 50), &log, "s");
  // Done while the second window still has its own manager, so the change below has an active
  // frame to carry over.
  inSecond->SetActive(true);
  VFocusManager* shared = first->GetFocusManager();
  second->SetFocusManager(shared);
  EXPECT_EQ(second->GetFocusManager(), shared);
  EXPECT_EQ(shared->GetReferences(), 2);
  EXPECT_EQ(shared->GetActiveFrames().IndexOf(inSecond), 1) << "the frames move into the shared manager";
  delete first;
  EXPECT_EQ(shared->GetReferences(), 1) << "alive for the other window";
  // Works only with a living manager, so it checks more than the count does.
  EXPECT_TRUE(inSecond->RequestFocus());
  delete second;  // the last one: the memory check sees it deleted
}

TEST_F(VWindowTest, ToolboxEventsBecomeClicksKeysHoverAndZoomOnTheTree) {
  VWindow* w = Document(100, 120, 200, 150);
  std::vector<std::string> log;
  auto* a = new FocusLoggingFrame(w, VRect(10, 10, 50, 50), &log, "a");
  a->SetActive(true);
  auto* hover = new HoverFrame(w, VRect(100, 10, 50, 50), &log, "h");
  // Like DownAt, but for any kind of event, with the point given in screen coordinates.
  const auto at = [](int16_t kind, int32_t sx, int32_t sy) {
    EventRecord e{};
    e.kind = kind;
    e.point = ScreenToGlobal(win::POINT{sx, sy});
    return e;
  };
  // An inactive window takes the focus and nothing else.
  w->LoseFocus(nullptr);
  EXPECT_FALSE(w->TakesClicks());
  // The first click on a window without the focus is spent on taking it. The same event sent again
  // below reaches the frame: 125 - 100 - 10 = 15 and 135 - 120 - 10 = 5.
  w->MouseEvent(at(kMouseDown, 125, 135));
  EXPECT_TRUE(w->IsFocused());
  EXPECT_TRUE(log.empty());
  // Active: the click reaches the frame in its own coordinates.
  EXPECT_TRUE(w->TakesClicks());
  w->MouseEvent(at(kMouseDown, 125, 135));
  EXPECT_EQ(log, std::vector<std::string>{"a down 15,5"});

  // Tab typed on the window moves the focus to the frame that can take it.
  EventRecord tab{};
  tab.kind = kKeyDown;
  tab.message = KeyMessage(9, 48);
  a->RequestFocus();
  w->KeyEvent(tab);
  EXPECT_EQ(w->GetFocusManager()->GetFocus(), a) << "the only active frame keeps it";

  log.clear();
  // A null event is enough to drive the hover pass, with no button or key involved: 210 - 100 -
  // 100 = 10 and 140 - 120 - 10 = 10.
  w->TrackMouse(at(kNullEvent, 210, 140));
  EXPECT_EQ(log, std::vector<std::string>{"h entered 10,10"});
  EXPECT_EQ(w->GetHoveredFrame(), hover);

  int32_t sx = 0, sy = 0;
  // The box answers with one part code or the other. Either search may be the one that succeeded,
  // so the code is read again from the point found.
  ASSERT_TRUE(FindPart(w, kInZoomOut, &sx, &sy) || FindPart(w, kInZoomIn, &sx, &sy));
  WindowPtr hit = nullptr;
  const int16_t part = FindWindowPart(ScreenToGlobal(win::POINT{sx, sy}), &hit);
  {
    InputScript input;
    input.Press(sx, sy);
    input.Release(sx, sy);
    w->WindowPartDown(part, at(kMouseDown, sx, sy));
  }
  EXPECT_TRUE(w->IsZoomed());
  delete w;
}

// A drop-down stand-in: records where its pop-up went and what the loop
// sent it; cancel, Return and a chosen item end the loop.
class PopupOwner : public VView, public VPopupLoopOwner {
 public:
  // The rectangles below split the owner into text on the left and a 16 pixel strip for the arrow
  // on the right.
  PopupOwner(VView* parent, VRect bounds) : VView(parent, &bounds) {}
  VFrame* GetPopupOwnerFrame() override { return this; }
  void ArrowRect(VRect* r) override { *r = VRect(width_ - 16, 2, 14, height_ - 4); }
  void TextRect(VRect* r) override { *r = VRect(1, 1, width_ - 17, height_ - 2); }
  // With an owner 120 wide the pop-up gets 116, which leaves 2 free at each side.
  int32_t PopupWidth(int32_t) override { return width_ - 4; }
  // Asks for 70 but respects the room offered, so the pop-up is not made higher than the limit
  // passed in.
  int32_t PopupHeight(int32_t limit) override { return std::min(limit, 70); }
  // The pop-up already has its place and size when it is filled, so the bounds noted here are the
  // final ones and the list can cover it fully.
  void FillPopup(VPopupWindow* p) override {
    placed = Bounds(*p);
    list = new HoverFrame(p, VRect(0, 0, p->GetWidth(), p->GetHeight()), &log, "list");
    // Starts a second loop while this one is running. The answer is kept for the test, which
    // expects a refusal.
    if (nested) nestedAnswer = RunPopupLoop(nested, VMouseEvent(1, 1, 0, false, false, false, false, false, 1, 0));
  }
  void PopupClosed() override { log.push_back("closed"); }
  int32_t HandleKey(VKeyEvent& e) override {
    // Typed characters (code 0) follow their keys; only the codes count here.
    if (e.GetKeyCode() == 0) return 1;
    keys.push_back(e.GetKeyCode());
    // Clearing running is how an owner ends its loop. Cancel arrives as a key as well, so an owner
    // that ignored it would leave the loop going.
    if (e.GetKeyCode() == kPopupCancelled || e.GetKeyCode() == 13) running = 0;
    // Page Down rebuilds the list: the old one goes, the new one waits.
    if (e.GetKeyCode() == 141 && list) {
      // The list dies while the mouse may still be over it, which the hover test below depends on.
      // The pointer is cleared so that a second Page Down deletes nothing.
      list->Close();
      delete list;
      list = nullptr;
    }
    return 0;
  }
  bool HandleWheel(VMouseEvent& e) override {
    wheels.push_back(e.GetWheelCount());
    return true;
  }

  std::string placed;
  std::vector<int32_t> keys;
  std::vector<int32_t> wheels;
  std::vector<std::string> log;
  HoverFrame* list = nullptr;
  // Borrowed. While it is null no second loop is started, which also keeps the nested owner from
  // nesting further.
  PopupOwner* nested = nullptr;
  int32_t nestedAnswer = -1;
};

// The point 5,5 lies in the text part: for an owner 120 wide the text starts at 1,1 and the arrow
// at x 104.
VMouseEvent TextClick() { return VMouseEvent(5, 5, 0, false, false, false, false, false, 1, 0); }

// Below: the owner's corner is at 30,60, so the pop-up starts at 30 + 2 = 32 and 60 + 22 + 2 = 84.
// Above: the owner's top is at 290, so the pop-up starts at 290 - 2 - 70 = 218. At the right edge,
// aligning to the right gives 310 + 120 - 2 - 116 = 312.
TEST_F(VWindowTest, APopupOpensBelowAboveOrRightAlignedAsTheMainWindowAllows) {
  VWindow* w = Document(10, 40, 400, 300);
  struct Case {
    VRect owner;
    const char* placed;
  };
  // The owner's screen origin is (10 + x, 40 + y); the main window's client
  // area is 400 x 300.
  const Case cases[] = {
      {VRect(20, 20, 120, 22), "32,84 116x70"},     // below
      {VRect(20, 250, 120, 22), "32,218 116x70"},   // would cross the bottom: above
      {VRect(300, 20, 120, 22), "312,84 116x70"},   // would cross the right edge
  };
  for (const Case& c : cases) {
    auto* owner = new PopupOwner(w, c.owner);
    InputScript input;
    input.Key(win::VK_ESCAPE);
    // Cancelling from within still answers 0. The answer kPopupCancelled is kept for a loop that
    // could not run at all.
    EXPECT_EQ(RunPopupLoop(owner, TextClick()), 0);
    EXPECT_EQ(owner->placed, c.placed);
    EXPECT_EQ(owner->keys, std::vector<int32_t>{kPopupCancelled}) << "Escape arrives as cancel";
    EXPECT_EQ(owner->log, std::vector<std::string>{"closed"});
    // The running owner is a global, and a pointer left in it would block the next case.
    EXPECT_EQ(RunningPopupLoopOwner(), nullptr);
    owner->Close();
    delete owner;
  }
  delete w;
}

TEST_F(VWindowTest, SwitchingApplicationsCancelsThePopupAndQueuedClicksAreDiscarded) {
  VWindow* w = Document(10, 40, 400, 300);
  auto* owner = new PopupOwner(w, VRect(20, 20, 120, 22));
  InputScript input;
  // A zero first parameter says that the application is being deactivated. The message waits in
  // the queue until the loop reads it.
  win::PostMessageA(w->GetNativeHandle(), win::WM_ACTIVATEAPP, 0, 0);
  // Queued before the loop starts. If it survived, the click that closed the pop-up would act on
  // the window behind it as well.
  ASSERT_EQ(PostEventRecord(kMouseDown, 0), 0);
  EXPECT_EQ(RunPopupLoop(owner, TextClick()), 0);
  EXPECT_EQ(owner->keys, std::vector<int32_t>{kPopupCancelled});
  EXPECT_FALSE(EventAvailable(EventMaskOf(kMouseDown), nullptr)) << "the click queued meanwhile is gone";
  owner->Close();
  delete owner;
  delete w;
}

TEST_F(VWindowTest, WheelNotchesClicksAndASecondLoopReachTheOwner) {
  VWindow* w = Document(10, 40, 400, 300);
  // Kept for comparison, because the loop puts its own procedure in front of the window's while it
  // runs.
  const intptr_t mainProc = win::GetWindowLongA(w->GetNativeHandle(), win::GWL_WNDPROC);
  auto* owner = new PopupOwner(w, VRect(20, 20, 120, 22));
  // It has no parent and lives on the stack, so the test closes it itself at the end.
  PopupOwner other(nullptr, VRect(0, 0, 10, 10));
  owner->nested = &other;
  {
    InputScript input;
    // The pop-up's client area starts at the screen point (32, 84).
    input.Wheel(60, 100, 1);
    input.Wheel(60, 100, -1);
    input.Click(60, 100);
    // Return ends the first run. Without it the loop would go on past the click, as the list takes
    // clicks without ending anything.
    input.Key(win::VK_RETURN);
    EXPECT_EQ(RunPopupLoop(owner, TextClick()), 0);
  }
  EXPECT_EQ(owner->wheels, (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(owner->keys, std::vector<int32_t>{13});
  // Searched for and not compared as a whole, since hover lines may stand around it. The point is
  // 60 - 32 = 28 and 100 - 84 = 16.
  EXPECT_NE(std::find(owner->log.begin(), owner->log.end(), "list down 28,16"), owner->log.end())
      << "a click inside goes to the list";
  EXPECT_EQ(owner->nestedAnswer, kPopupCancelled) << "one loop at a time";
  EXPECT_TRUE(other.cancelled);
  EXPECT_EQ(owner->cancelled, 0);
  EXPECT_EQ(win::GetWindowLongA(w->GetNativeHandle(), win::GWL_WNDPROC), mainProc) << "the procedure is put back";
  // A click outside the pop-up cancels it.
  {
    InputScript input;
    // The pop-up covers 32 to 148 across and 84 to 154 down, so this point is outside it.
    input.Click(300, 250);
    // FillPopup runs again for the second loop, and with the other owner still set it would start
    // a nested one once more.
    owner->nested = nullptr;
    EXPECT_EQ(RunPopupLoop(owner, TextClick()), 0);
  }
  EXPECT_EQ(owner->cancelled, 1);
  // The one key is the Return of the first run. The outside click cancelled through the flag and
  // sent none.
  EXPECT_TRUE(owner->keys.size() == 1u) << "no key was needed";
  other.Close();
  owner->Close();
  delete owner;
  delete w;
}

// The first move enters the list, then Page Down deletes it. The move to 70,110 would have been
// "within" and the one to 300,250 "left", so either line in the log would mean a call on a deleted
// frame.
TEST_F(VWindowTest, AHoveredListItemDeletedDuringThePopupLoopIsToldNothingMore) {
  VWindow* w = Document(10, 40, 400, 300);
  auto* owner = new PopupOwner(w, VRect(20, 20, 120, 22));
  {
    InputScript input;
    // The pop-up's client area starts at the screen point (32, 84).
    input.MoveTo(60, 100);
    input.Key(win::VK_NEXT);
    input.MoveTo(70, 110);
    input.MoveTo(300, 250);
    input.Key(win::VK_ESCAPE);
    EXPECT_EQ(RunPopupLoop(owner, TextClick()), 0);
  }
  EXPECT_EQ(owner->log, (std::vector<std::string>{"list entered 28,16", "closed"}));
  owner->Close();
  delete owner;
  delete w;
}

// The layer out of windows: every new window record fails.
WindowPtr NoWindowRecord(void*, const Rect*, ConstStringPtr, bool, int16_t, WindowPtr, bool, intptr_t) {
  return nullptr;
}

TEST_F(VWindowTest, AWindowWithoutARecordStaysUsableAndLeavesTheListWhenDeleted) {
  // Kept so that the layer's own routine can go back once the window has been made.
  const TrapRoutine kept = GetTrapRoutine(trap::kNewWindow, TrapKind::kToolboxTrap);
  // The cast drops the type, so NoWindowRecord has to take the same arguments as the routine it
  // replaces, in the same order.
  SetTrapRoutine(trap::kNewWindow, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&NoWindowRecord));
  auto* w = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, true, true, true);
  // Put back before the checks, so that only this one window is made without a record.
  SetTrapRoutine(trap::kNewWindow, TrapKind::kToolboxTrap, kept);
  EXPECT_EQ(w->GetWindowRecord(), nullptr);
  // A window without a record has no handle either. A lookup with null must not match it, although
  // it is in the list.
  EXPECT_EQ(VWindow::FindByHandle(nullptr), nullptr);
  // Gives the resize below a single child to fit, so that path runs without a native window too.
  new VFrame(w, Place(VRect(0, 0, 10, 10)));
  w->SetPosition(100, 120, kInvalNone);
  w->SetSize(200, 150, kInvalNone);
  w->SetShown(true);
  EXPECT_EQ(w->AcquirePort(), nullptr) << "nothing to draw into";
  EXPECT_TRUE(w->HandleMessage(w, kMsgWindowActive, 0));
  // This call and the two after it have nothing to compare. Each has to return without reaching
  // through the missing record.
  w->UpdateWindow(2);
  w->ToggleZoom();
  w->DragByTitle();
  delete w;
  EXPECT_EQ(VWindow::CountWindows(), 0);
}

// The failure happens after the loop has begun to set itself up, so what it took by then has to be
// handed back: the running owner, the window list entry and the port.
TEST_F(VWindowTest, APopupWhoseWindowCannotBeMadeEndsTheLoopAsCancelled) {
  VWindow* w = Document(10, 40, 400, 300);
  auto* owner = new PopupOwner(w, VRect(20, 20, 120, 22));
  const TrapRoutine kept = GetTrapRoutine(trap::kNewWindow, TrapKind::kToolboxTrap);
  SetTrapRoutine(trap::kNewWindow, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(&NoWindowRecord));
  InputScript input;
  // Would end a loop that did start, since the owner stops on Return. The test then fails on the
  // answer and does not wait.
  input.Key(win::VK_RETURN);
  EXPECT_EQ(RunPopupLoop(owner, TextClick()), kPopupCancelled);
  SetTrapRoutine(trap::kNewWindow, TrapKind::kToolboxTrap, kept);
  EXPECT_EQ(owner->cancelled, 1);
  EXPECT_TRUE(owner->placed.empty()) << "nothing to fill";
  EXPECT_EQ(RunningPopupLoopOwner(), nullptr) << "the next loop may start";
  // The one counted is the document window.
  EXPECT_EQ(VWindow::CountWindows(), 1) << "the failed pop-up is not listed";
  VPort* port = w->AcquirePort();
  EXPECT_NE(port, nullptr) << "the owner's port was given back";
  // The check above does not stop the test, so a null port is possible here and must not be
  // released.
  if (port) w->ReleasePort();
  DiscardEvents(kEveryEvent);
  owner->Close();
  delete owner;
  delete w;
}

TEST_F(VWindowTest, APopupLoopLeftWithoutInputEndsAsCancelled) {
  VWindow* w = Document(10, 40, 400, 300);
  auto* owner = new PopupOwner(w, VRect(20, 20, 120, 22));
  // Left empty. When the loop asks for input and the script has none, the script types a cancel by
  // itself and counts it, so the loop ends as if Escape had been pressed.
  InputScript input;
  EXPECT_EQ(RunPopupLoop(owner, TextClick()), 0);
  EXPECT_EQ(owner->keys, std::vector<int32_t>{kPopupCancelled});
  EXPECT_EQ(input.CancelsTyped(), 1);
  owner->Close();
  delete owner;
  delete w;
}


// ---- a window hosting a scroller, both bars and a drop target

// The scrolled content: bands of colour every 40 content pixels, a source
// of drags of the object kind, and the arrow keys as scroll keys.
class BandedContent : public VScrolledView {
 public:
  // Registers the kind as a source, where FeedbackTarget registers the same string as a target. If
  // the two strings or the flags differed, the drag would find no taker.
  explicit BandedContent(VView* parent) : VScrolledView(parent, nullptr) {
    VUniString kind;
    kind.SetAnsiCString("__OBJECTQZ__");
    site.AddKind(true, false, &kind);
    site.SetFlags(1024);
  }
  VDropSite* GetDropSite() override { return &site; }
  // Both steps are 10, which is the unit of the scroll tests: one arrow key or one click on a bar
  // arrow moves the content by this much.
  int32_t GetLineStepV(bool) override { return 10; }
  int32_t GetLineStepH(bool) override { return 10; }
  // Keys that do not scroll are passed back as 1, so someone else can handle them.
  int32_t HandleKey(VKeyEvent& e) override { return HandleScrollKey(e) ? kKeyHandled : 1; }
  void Draw(VPort* port) override {
    static const uint32_t colors[] = {0xE0E0FF, 0xFFE0C0, 0xC0FFC0, 0xFFFFA0};
    // A content 300 high takes eight bands. The last starts at 280 and would end at 320, past the
    // content's edge.
    for (int32_t band = 0; band * 40 < contentHeight_; ++band) {
      port->SetFillRGB(colors[band % 4]);
      port->SetPenRGB(colors[band % 4]);
      port->FillFrameRectValues(0, band * 40, contentWidth_, 40);
    }
    port->SetPenRGB(uint32_t(0x000000));
    port->SetFillRGB(uint32_t(0x000000));
    // A line every 50 pixels, so a horizontal scroll shows in the picture as well; the bands alone
    // would look the same.
    for (int32_t x = 0; x < contentWidth_; x += 50) port->FillFrameRectValues(x, 0, 1, contentHeight_);
  }
  VDropSite site;
};

// A drop target that draws the last feedback state it was given on the next
// update: entered (0) a thick blue frame, moving within (2) the frame and a
// mark at the point, left or dropped (1) plain grey.
class FeedbackTarget : public VView {
 public:
  FeedbackTarget(VView* parent, VRect bounds, std::vector<std::string>* log) : VView(parent, &bounds), log_(log) {
    VUniString kind;
    kind.SetAnsiCString("__OBJECTQZ__");
    site.AddKind(false, true, &kind);
    site.SetFlags(1024);
  }
  VDropSite* GetDropSite() override { return &site; }
  // Draws nothing into the port it is given. It stores the state and asks for an update, so the
  // feedback appears with the window's normal drawing. The whole view is marked because both the
  // old mark and the new one may have to change.
  void DrawDropFeedback(VDropSite*, int32_t, const VRect*, const VPoint& point, int16_t s, VPort*) override {
    log_->push_back("target " + std::to_string(s));
    state = s;
    mark = point;
    InvalidateRect(0, 0, width_, height_, kInvalNative);
  }
  void Drop(void*, int32_t kind, const VPoint& point) override {
    log_->push_back("drop " + std::to_string(kind) + " at " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  void Draw(VPort* port) override {
    port->SetFillRGB(uint32_t(0xC0C0C0));
    port->SetPenRGB(uint32_t(0xC0C0C0));
    port->FillFrameRectValues(0, 0, width_, height_);
    // Entered and moving within share the frame below. Only the second adds the mark.
    if (state == 1) return;
    port->SetFillRGB(uint32_t(0xFF0000));  // COLORREF: blue
    port->SetPenRGB(uint32_t(0xFF0000));
    port->FillFrameRectValues(0, 0, width_, 4);
    port->FillFrameRectValues(0, height_ - 4, width_, 4);
    port->FillFrameRectValues(0, 0, 4, height_);
    port->FillFrameRectValues(width_ - 4, 0, 4, height_);
    // Seven pixels square and centred: a point at 25,60 fills 22 to 28 across and 57 to 63 down.
    if (state == 2) port->FillFrameRectValues(mark.x - 3, mark.y - 3, 7, 7);
  }
  VDropSite site;
  // Starts in the plain state, so an update before any drag draws grey.
  int16_t state = 1;
  VPoint mark;

 private:
  std::vector<std::string>* log_;
};

// Drags an outline from the content; the targets draw the feedback.
class ContentDragger : public VDropDragger {
 public:
  using VDropDragger::VDropDragger;
  void DrawFeedback(VPort*, bool) override {}
};

// Notes the close message the close box sends.
class ClosingWindow : public VWindow {
 public:
  using VWindow::VWindow;
  // Counts and then passes the message on, so the window behaves as usual. The message arrives at
  // the window itself here, because Document gives it no host frame.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    if (code == kMsgClose) ++closes;
    return VWindow::HandleMessage(sender, code, value);
  }
  int32_t closes = 0;
};

// Adds what scroll bars and drags need: a system object, a cursor, the resource file and a clock
// that the test controls. SetUp deletes its trial window, so a test calls MakeWindow before it
// uses any of the pointers.
class WindowTreeTest : public VWindowTest {
 protected:
  static constexpr int32_t kClientW = 220, kClientH = 130;
  void SetUp() override {
    // Switched on before the base setup and off after the base teardown, so the window layer sees
    // one clock for its whole life.
    UseVirtualClock(true);
    VWindowTest::SetUp();
    // Made after the memory baseline was taken, like the cursor and the file. TearDown has to
    // delete them before the base compares.
    gSystem = new VSystem();
    savedCursor_ = gCursor;
    gCursor = new VCursor();
    keptFile_ = gHostResFile;
    file_ = new VResFile(CurrentResourceFile());
    gHostResFile = file_;
    // The looks keep the bars' arrow pictures from their first drawing to
    // the graphics end: drawn once here, they are not counted as left.
    const int32_t atStart = gMemPool->GetUsedBytes();
    MakeWindow();
    Update();
    delete window_;
    // Adds what the first drawing left behind to the baseline. A real leak in a test still shows,
    // as it comes on top of this.
    usedBefore_ += gMemPool->GetUsedBytes() - atStart;
  }
  void TearDown() override {
    // The global goes back to the earlier file before the one it points at is deleted.
    gHostResFile = keptFile_;
    delete file_;
    delete gCursor;
    gCursor = savedCursor_;
    delete gSystem;
    gSystem = nullptr;
    VWindowTest::TearDown();
    UseVirtualClock(false);
  }
  // A document window: a scroller with both bars over a 400x300 content on
  // the left, the drop target on the right.
  void MakeWindow() {
    window_ = Document<ClosingWindow>(120, 140, kClientW, kClientH);
    // Takes 150 of the 220 pixels. The target starts at 160, so a gap of 10 separates the two.
    scroller_ = new VScroller(window_, true, true, Place(VRect(0, 0, 150, kClientH)));
    content_ = new BandedContent(scroller_);
    // Larger than the scroller both ways, so both bars have something to scroll.
    content_->SetContentSize(400, 300, false, 0);
    scroller_->SetContent(content_, true);
    target_ = new FeedbackTarget(window_, VRect(160, 20, 50, 90), &log_);
  }
  // The window's update as the window process runs it.
  void Update() {
    WindowPtr record = window_->GetWindowRecord();
    SetCurrentPort(&record->port);
    // Marks the whole client area and not just what changed, since the tests read pixels anywhere
    // in it.
    InvalRect(&record->port.portRect);
    BeginWindowUpdate(record);
    window_->UpdateWindow(2);
    EndWindowUpdate(record);
  }
  // Hands the window the mouse and key events the layer has, as the window
  // process does: clicks in a window part go to its tracking.
  void Pump() {
    EventRecord e{};
    // Mouse-ups are taken out as well, so they do not stay queued for the next call.
    const int16_t mask = int16_t(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp) | EventMaskOf(kKeyDown));
    while (NextEvent(mask, &e)) {
      if (e.kind == kKeyDown) {
        window_->KeyEvent(e);
        continue;
      }
      WindowPtr hit = nullptr;
      // Only a press is looked up. A release counts as content wherever it falls, as the tracking
      // of a window part reads its own release from the script.
      const int16_t part = e.kind == kMouseDown ? FindWindowPart(e.point, &hit) : kInContent;
      if (part == kInContent) window_->MouseEvent(e);
      else window_->WindowPartDown(part, e);
    }
  }
  // A client point of the window as a screen point.
  void Screen(int32_t h, int32_t v, int32_t* sx, int32_t* sy) const {
    *sx = window_->GetX() + h, *sy = window_->GetY() + v;
  }
  std::string Scroll() const {
    return std::to_string(content_->GetScrollX()) + "," + std::to_string(content_->GetScrollY());
  }

  ClosingWindow* window_ = nullptr;
  VScroller* scroller_ = nullptr;
  BandedContent* content_ = nullptr;
  FeedbackTarget* target_ = nullptr;
  std::vector<std::string> log_;
  // The dragger is given its address, so it is a member and outlives the drag. The value agrees
  // with the flags of both drop sites.
  int32_t dragKind_ = 1024;
  VCursor* savedCursor_ = nullptr;
  VResFile* file_ = nullptr;
  VResFile* keptFile_ = nullptr;
};

TEST_F(WindowTreeTest, TheUpdateDrawsTheScrollerBarsAndEachDropFeedbackState) {
  MakeWindow();
  // Scrolled both ways, so the picture would show content drawn without its offset: the second
  // band is now at the top.
  content_->ScrollTo(30, 40, true, 0);
  gfx::Surface drawn;
  // Three client areas side by side, 660 by 130, so that one reference image covers all three
  // states.
  ASSERT_EQ(drawn.Create(3 * kClientW, kClientH, gfx::kWhite), 0);
  int32_t panel = 0;
  // Entered, moving within at a point, left.
  for (int16_t state : {int16_t(0), int16_t(2), int16_t(1)}) {
    target_->ShowDropFeedback(&content_->site, 1024, nullptr, VPoint(25, 60), state, nullptr);
    // Each pass starts with nothing to draw, because the update before it cleared that. A result
    // here therefore comes from the feedback call.
    EXPECT_FALSE(win::GetUpdateRect(window_->GetNativeHandle(), nullptr, 0) == 0) << "the target asked for drawing";
    Update();
    for (int32_t v = 0; v < kClientH; ++v)
      for (int32_t h = 0; h < kClientW; ++h) drawn.SetPixelAt(panel * kClientW + h, v, Pixel(window_, h, v));
    ++panel;
  }
  EXPECT_EQ(log_, (std::vector<std::string>{"target 0", "target 2", "target 1"}));
  EXPECT_TRUE(testkit::MatchesGolden(drawn, QZ_VIEWS_GOLDEN, QZ_VIEWS_IMAGES, "window_scroller_drop_states"));
  delete window_;
}

TEST_F(WindowTreeTest, ANativeWindowHostsATreeThroughEveryKindOfInput) {
  MakeWindow();
  Update();
  // The band's colour 0xE0E0FF is a COLORREF, so it reads back with red first as 0xFFE0E0.
  EXPECT_EQ(Pixel(window_, 5, 5), 0xFFE0E0u) << "the first band, drawn on update";
  EXPECT_EQ(Pixel(window_, 170, 30), 0xC0C0C0u) << "the target";
  InputScript input;
  int32_t sx = 0, sy = 0;

  // With the focus on the content, the down arrow key scrolls a line.
  content_->SetActive(true);
  ASSERT_TRUE(content_->RequestFocus());
  EXPECT_EQ(window_->GetFocusManager()->GetFocus(), content_);
  input.Key(win::VK_DOWN);
  Pump();
  EXPECT_EQ(Scroll(), "0,10") << "one line by the key";

  // The wheel: one notch down.
  VMouseEvent wheel(20, 20, 0, false, false, false, false, false, 0, -1);
  // A count of -1 is a notch downwards and raises the scroll position by kWheelStep on top of the
  // 10 from the key.
  EXPECT_TRUE(window_->DispatchWheel(wheel));
  EXPECT_EQ(Scroll(), "0," + std::to_string(10 + kWheelStep));

  // The vertical bar's bottom arrow, clicked: one line.
  VScrollBar* bar = scroller_->GetVerticalBar();
  // Four pixels above the bar's lower end, in the middle of its width, is inside the bottom arrow.
  // The bar's place can be used as a window place because the scroller starts at 0,0.
  const int32_t arrowX = bar->GetX() + bar->GetWidth() / 2, arrowY = bar->GetY() + bar->GetHeight() - 4;
  Screen(arrowX, arrowY, &sx, &sy);
  input.Press(sx, sy);
  input.MoveTo(sx, sy);  // read with the press by the event loop
  input.Release(sx, sy);
  Pump();
  EXPECT_EQ(Scroll(), "0," + std::to_string(20 + kWheelStep));

  // A drag from the content: it scrolls the content up while held above it,
  // then the target sees it enter, move and take the drop.
  content_->ScrollTo(0, 100, true, 0);
  log_.clear();
  {
    InputScript drag;
    Screen(40, 30, &sx, &sy);
    drag.Press(sx, sy);
    int32_t ax = 0, ay = 0;
    Screen(40, -10, &ax, &ay);  // 10 pixels above the content: a line a turn
    drag.MoveTo(ax, ay);
    drag.MoveTo(ax, ay);
    int32_t tx = 0, ty = 0;
    // Inside the target, which covers 160 to 210 across and 20 to 110 down. The point 180,50 is
    // 20,30 in the target's own coordinates.
    Screen(180, 50, &tx, &ty);
    drag.MoveTo(tx, ty);
    drag.MoveTo(tx + 5, ty + 10);
    drag.Release(tx + 5, ty + 10);
    // The start is given in content coordinates: client y 30 plus the scroll of 100 gives 130, the
    // same spot as the scripted press.
    ContentDragger dragger(content_, VMouseEvent(40, 130, 0, false, false, false, false, false, 1, 0));
    dragger.SetDragData(&dragKind_);
    // The outline is in screen coordinates, a square of 10 centred on the press.
    dragger.SetOutline(VRect(sx - 5, sy - 5, 10, 10));
    dragger.SetAutoScroll(content_, true, false);
    dragger.Track();
    EXPECT_EQ(dragger.GetTarget(), target_);
  }
  DiscardEvents(kEveryEvent);
  EXPECT_LT(content_->GetScrollY(), 100) << "scrolled up while held above";
  // Stops the test if the log is too short, since front and back below need entries to read.
  ASSERT_GE(log_.size(), 3u);
  EXPECT_EQ(log_.front(), "target 0");
  // The target is told to go plain at the very end, so the next update removes the blue frame.
  EXPECT_EQ(log_.back(), "target 1");
  Update();
  EXPECT_EQ(Pixel(window_, 170, 30), 0xC0C0C0u) << "plain again after the drop";

  // The title drag moves the window by the offset; the grow box resizes it
  // and the scroller, its only-but-one sibling, keeps its place.
  ASSERT_TRUE(FindPart(window_, kInDrag, &sx, &sy));
  input.Press(sx, sy);
  input.MoveTo(sx, sy);
  input.MoveTo(sx + 10, sy + 5);
  input.Release(sx + 20, sy + 10);
  Pump();
  // Moved by the release point again: 120 + 20 and 140 + 10.
  EXPECT_EQ(Bounds(*window_), "140,150 220x130");
  DiscardEvents(kEveryEvent);
  ASSERT_TRUE(FindPart(window_, kInGrow, &sx, &sy));
  input.Press(sx, sy);
  input.MoveTo(sx, sy);
  input.Release(sx + 30, sy + 20);
  Pump();
  // With two children in the window neither is stretched to the new size of 220 + 30 by 130 + 20.
  EXPECT_EQ(Bounds(*window_), "140,150 250x150");
  DiscardEvents(kEveryEvent);

  // Zoomed and back to the exact place.
  window_->ToggleZoom();
  EXPECT_TRUE(window_->IsZoomed());
  window_->ToggleZoom();
  EXPECT_EQ(Bounds(*window_), "140,150 250x150");

  // The close box asks for closing; the window's owner deletes it.
  ASSERT_TRUE(FindPart(window_, kInGoAway, &sx, &sy));
  input.Press(sx, sy);
  input.MoveTo(sx, sy);
  input.Release(sx, sy);
  Pump();
  // One request, and the window still stands. Deleting it is left to the test.
  EXPECT_EQ(window_->closes, 1);
  DiscardEvents(kEveryEvent);
  delete window_;
}

}  // namespace
