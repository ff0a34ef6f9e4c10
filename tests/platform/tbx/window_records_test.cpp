/*
 * Exercises window records from drawing to events: windows are made with the fixture's Document,
 * drawn into through their ports, and checked by reading pixels of the composed desktop, by hit
 * testing or by taking events from the queue. Coordinates come in two orders: Rect and Point put
 * the vertical value first, while PixelAt and win::RECT put the horizontal one first. Events stay
 * queued until taken, so tests that expect a certain event first use up those caused by making the
 * window.
 */
#include "platform/tbx/window_records.h"

#include <gtest/gtest.h>

#include "platform/gfx/png_io.h"
#include "platform/qd/shapes.h"
#include "platform/ui/desktop.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "tbx_fixture.h"

namespace {

using WindowRecordsTest = TbxTest;

TEST_F(WindowRecordsTest, DrawingThroughThePortReachesTheWindowAndTheDesktop) {
  WindowPtr w = Document(Rect{100, 200, 200, 360});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->port.portRect.right, 160);
  EXPECT_EQ(w->port.portRect.bottom, 100);
  // PaintRectArea takes no port, so the window's port has to be current before the call.
  SetCurrentPort(&w->port);
  Rect r{10, 10, 20, 30};
  PaintRectArea(&r);
  std::string path = sandbox_.Path("desk.png");
  ASSERT_EQ(win::SaveDesktopPng(path.c_str()), 0);
  gfx::Surface desk;
  ASSERT_EQ(gfx::ReadPngFile(path.c_str(), &desk), 0);
  // Content (0, 0) is global (200, 100).
  EXPECT_EQ(desk.PixelAt(215, 115), gfx::kBlack);
  // The paint covers global x 210 to 230 and y 110 to 120; x 235 is past its right edge but still
  // inside the content, which keeps its white background.
  EXPECT_EQ(desk.PixelAt(235, 115), gfx::kWhite);
  EXPECT_EQ(desk.PixelAt(100, 100), 0x808080u);
  EXPECT_EQ(WindowFromNative(NativeWindowHandle(w)), w);
}

TEST_F(WindowRecordsTest, FindWindowPartAnswersByPlace) {
  WindowPtr back = Document(Rect{100, 100, 300, 300});
  WindowPtr front = Document(Rect{200, 500, 260, 600}, false, 4);
  // Points are global. The back window's content spans 100 to 300 both ways, so v 90 falls in the
  // title bar above it, and (290, 290) is in the grow corner, ten short of the bottom right. The
  // menu bar and the bare desk must give a null window.
  struct Case { int16_t v, h, part; WindowPtr window; } cases[] = {
      {5, 50, kInMenuBar, nullptr},
      {500, 900, kInDesk, nullptr},
      {150, 150, kInContent, back},
      {290, 290, kInGrow, back},
      {90, 150, kInDrag, back},
      {90, 293, kInGoAway, back},
      {90, 277, kInZoomOut, back},
      {230, 550, kInContent, front},
      {190, 595, kInDrag, front},  // no close box without the flag
  };
  for (const Case& c : cases) {
    WindowPtr hit = nullptr;
    EXPECT_EQ(FindWindowPart(Point{c.v, c.h}, &hit), c.part) << c.v << "," << c.h;
    EXPECT_EQ(hit, c.window) << c.v << "," << c.h;
  }
}

TEST_F(WindowRecordsTest, SelectingAWindowBringsItFrontWithActivateEvents) {
  WindowPtr a = Document(Rect{100, 100, 200, 200});
  WindowPtr b = Document(Rect{150, 150, 250, 250});
  EXPECT_EQ(FrontWindow(), b);
  DiscardEvents(kEveryEvent);
  EventRecord e;
  // Takes the activate events left from making the two windows, so that the reads below see only
  // what SelectWindowRecord causes.
  while (NextEvent(EventMaskOf(kActivateEvent), &e)) {}
  SelectWindowRecord(a);
  EXPECT_EQ(FrontWindow(), a);
  WindowPtr hit = nullptr;
  // The point (180, 180) lies in both windows, so the hit tells which one is on top.
  FindWindowPart(Point{180, 180}, &hit);
  EXPECT_EQ(hit, a);
  // The window losing the front is told first, with kActiveFlag clear; the newly selected one
  // follows with the flag set.
  ASSERT_TRUE(NextEvent(EventMaskOf(kActivateEvent), &e));
  EXPECT_EQ(e.message, reinterpret_cast<intptr_t>(b));
  EXPECT_EQ(e.modifiers & kActiveFlag, 0);
  ASSERT_TRUE(NextEvent(EventMaskOf(kActivateEvent), &e));
  EXPECT_EQ(e.message, reinterpret_cast<intptr_t>(a));
  EXPECT_EQ(e.modifiers & kActiveFlag, kActiveFlag);
  HideWindowRecord(a);
  EXPECT_EQ(FrontWindow(), b);
  // Window a still exists but is hidden, so once b is gone no window counts as front.
  DisposeWindowRecord(b);
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(WindowRecordsTest, UpdateEventLimitsDrawingToTheInvalidArea) {
  WindowPtr w = Document(Rect{100, 100, 200, 200});
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kUpdateEvent), &e, 0, nullptr));  // first showing
  // A begin and end pair uses up the pending update even with no drawing between, which is why the
  // next wait finds nothing.
  BeginWindowUpdate(w);
  EndWindowUpdate(w);
  EXPECT_FALSE(WaitForEvent(EventMaskOf(kUpdateEvent), &e, 0, nullptr));
  SetCurrentPort(&w->port);
  Rect part{0, 0, 10, 10};
  InvalRect(&part);
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kUpdateEvent), &e, 0, nullptr));
  EXPECT_EQ(e.message, reinterpret_cast<intptr_t>(w));
  BeginWindowUpdate(w);
  Rect all{0, 0, 100, 100};
  // Paints the whole content, but between begin and end only the invalid 10 by 10 corner takes it:
  // content (5, 5) turns black, (50, 50) stays white.
  PaintRectArea(&all);
  EndWindowUpdate(w);
  gfx::Surface desk;
  ASSERT_EQ(0, win::ComposeDesktop(&desk));
  EXPECT_EQ(desk.PixelAt(105, 105), gfx::kBlack);
  EXPECT_EQ(desk.PixelAt(150, 150), gfx::kWhite);  // outside the update
}

TEST_F(WindowRecordsTest, ANativeInvalidationWithoutErasingKeepsThePixelsUntilDrawn) {
  WindowPtr w = Document(Rect{100, 100, 200, 200});
  EventRecord e;
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kUpdateEvent), &e, 0, nullptr));  // first showing
  BeginWindowUpdate(w);
  Rect all{0, 0, 100, 100};
  PaintRectArea(&all);
  EndWindowUpdate(w);
  win::HWND native = NativeWindowHandle(w);
  struct Case {
    win::BOOL firstErase, secondErase;
    gfx::Color left, right;  // at (105, 105) and (150, 150) of the desk after the update
  };
  // The left half is invalidated first, then the whole window.
  for (const Case& c : {Case{0, 0, gfx::kBlack, gfx::kBlack}, Case{1, 0, gfx::kWhite, gfx::kBlack},
                        Case{0, 1, gfx::kWhite, gfx::kWhite}}) {
    const win::RECT left{0, 0, 50, 100};
    win::InvalidateRect(native, &left, c.firstErase);
    win::InvalidateRect(native, nullptr, c.secondErase);
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kUpdateEvent), &e, 0, nullptr));
    gfx::Surface desk;
    // Composed before BeginWindowUpdate and the repaint, so the pixels show what invalidation
    // alone did.
    ASSERT_EQ(0, win::ComposeDesktop(&desk));
    EXPECT_EQ(desk.PixelAt(105, 105), c.left) << c.firstErase << c.secondErase;
    EXPECT_EQ(desk.PixelAt(150, 150), c.right) << c.firstErase << c.secondErase;
    BeginWindowUpdate(w);
    // Turns the content black again, the state the next case starts from.
    PaintRectArea(&all);
    EndWindowUpdate(w);
  }
  win::InvalidateRect(native, nullptr, 0);
  win::ValidateRect(native, nullptr);
  EXPECT_TRUE(win::NativeEraseRegion(native).IsEmpty());
}

// A reset of the native windows forgets the window classes; the layer's
// next window is still made.
TEST_F(WindowRecordsTest, AWindowIsMadeAfterTheNativeWindowsWereReset) {
  WindowPtr before = Document(Rect{100, 100, 200, 200});
  ASSERT_NE(before, nullptr);
  DisposeWindowRecord(before);
  win::ResetNativeWindows();
  const Rect bounds{60, 40, 160, 240};
  // A Pascal string of length 1. The literal is in two pieces because "\x01A" would be read as the
  // single hex escape 0x1A.
  WindowPtr after = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01" "A"), true, 4,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(after, nullptr);
  DisposeWindowRecord(after);
}

TEST_F(WindowRecordsTest, MoveResizeAndTitle) {
  WindowPtr w = Document(Rect{100, 100, 200, 200});
  MoveWindowRecord(w, 300, 250, false);
  ResizeWindowRecord(w, 50, 40, true);
  // The move takes horizontal before vertical and the resize width before height: left is 300, and
  // bottom is 250 + 40 = 290.
  EXPECT_EQ(w->contRgn->Bounds().left, 300);
  EXPECT_EQ(w->contRgn->Bounds().bottom, 290);
  WindowPtr hit = nullptr;
  EXPECT_EQ(FindWindowPart(Point{270, 320}, &hit), kInContent);
  Str255 title;
  SetWindowTitle(w, reinterpret_cast<ConstStringPtr>("\x02" "Hi"));
  GetWindowTitle(w, title);
  EXPECT_EQ(title[0], 2);
  EXPECT_EQ(title[1], 'H');
  SetWindowReference(w, -1111);
  EXPECT_EQ(WindowReference(w), -1111);
}

}  // namespace
