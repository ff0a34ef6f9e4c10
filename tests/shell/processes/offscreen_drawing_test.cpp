/*
 * Checks buffered drawing by its pixels on an emulated desk. The tests place windows at known
 * global positions, begin buffering, paint black rectangles in window-local coordinates and read
 * the desk back from a saved PNG. Depth, owner and mode are shared between windows and processes,
 * so the fixture resets them before and after each test. Ownership follows currentProcess, which a
 * test changes by hand to play a second process.
 */
#include "shell/processes/offscreen_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/png_io.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/desktop.h"
#include "platform/ui/native_windows.h"
#include "shell/processes/process_context.h"
#include "shell/processes/scheduler.h"

namespace {

class OffscreenDrawingTest : public SandboxTest {
 protected:
  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    ResetOffscreenDrawing();
    // Begins are recorded under this number, so the owner expected below is 1; -1 stands for no
    // owner.
    currentProcess = 1;
  }
  void TearDown() override {
    currentProcess = 0;
    ResetOffscreenDrawing();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  static WindowPtr Window(int16_t top, int16_t left) {
    // Each window is 100 high and 200 wide. Window(100, 100) and Window(300, 400) therefore do not
    // overlap, and a local point becomes global by adding top and left.
    Rect bounds{top, left, int16_t(top + 100), int16_t(left + 200)};
    return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 2,
                           reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  }
  // The desk's pixel at a global point, read back from a saved PNG.
  uint32_t Pixel(int32_t x, int32_t y) {
    const std::string path = sandbox_.Path("desk.png");
    gfx::Surface desk;
    // A failed save or read gives 1 in place of a pixel. The arguments are horizontal first, the
    // reverse of Rect and Window.
    if (win::SaveDesktopPng(path.c_str()) != 0 || gfx::ReadPngFile(path.c_str(), &desk) != 0) return 1;
    return desk.PixelAt(x, y);
  }
};

TEST_F(OffscreenDrawingTest, NestedBeginsReachTheWindowOnceAtTheOutermostEnd) {
  WindowPtr w = Window(100, 100);
  SetCurrentPort(&w->port);
  const Rect area{0, 0, 50, 80};
  const Rect spot{10, 10, 20, 20};  // global (110, 110)
  // Only the first begin switches the port to a buffer; the later ones raise the depth, so three
  // ends are needed before anything is copied.
  for (int i = 0; i < 3; ++i) BeginOffscreenDrawing(&area);
  EXPECT_EQ(OffscreenDepth(), 3);
  EXPECT_EQ(OffscreenActive(), 3);
  ASSERT_NE(GetOffscreenWorld(), nullptr);
  EXPECT_EQ(CurrentPort(), GetOffscreenWorld());
  EXPECT_EQ(RealPortOf(GetOffscreenWorld()), &w->port);
  PaintRectArea(&spot);
  EndOffscreenDrawing();
  EndOffscreenDrawing();
  EXPECT_EQ(Pixel(115, 115), gfx::kWhite);  // still in the buffer
  EndOffscreenDrawing();
  EXPECT_EQ(Pixel(115, 115), gfx::kBlack);
  // The spot ends at global 120 while the buffered area runs on to 180 across and 150 down, so
  // this pixel is copied but was never painted.
  EXPECT_EQ(Pixel(125, 125), gfx::kWhite);
  EXPECT_EQ(OffscreenOwner(), -1);
  EXPECT_EQ(CurrentPort(), &w->port);
}

TEST_F(OffscreenDrawingTest, TheFormWindowIsBufferedOverTheProcessDrawingClip) {
  WindowPtr w = Window(100, 100);
  ProcessContext* c = AllocProcessContext();
  ProcessContext* saved = CurrentProcessContext;
  CurrentProcessContext = c;
  BeginFormOffscreen();  // no current form window: nothing
  EXPECT_EQ(OffscreenOwner(), -1);
  c->forms.currentForm = w;
  const Rect clip{0, 0, 30, 40};
  SetProcessDrawingClip(&clip);
  BeginFormOffscreen();
  ASSERT_NE(GetOffscreenWorld(), nullptr);
  EXPECT_EQ(RealPortOf(CurrentPort()), &w->port);
  const Rect inside{5, 5, 15, 15};     // global (105, 105)
  const Rect outside{50, 50, 60, 60};  // global (150, 150), beyond the clip
  PaintRectArea(&inside);
  PaintRectArea(&outside);
  // One end is enough, because the begin without a form window opened nothing.
  EndOffscreenDrawing();
  EXPECT_EQ(Pixel(110, 110), gfx::kBlack);
  EXPECT_EQ(Pixel(155, 155), gfx::kWhite);  // only the clip is copied
  // The global is put back before the context is freed, so it does not point at released memory.
  CurrentProcessContext = saved;
  FreeProcessContext(c);
}

TEST_F(OffscreenDrawingTest, AnotherProcessDrawsStraightToItsWindowAndLeavesTheOwnersBuffer) {
  WindowPtr a = Window(100, 100);
  WindowPtr b = Window(300, 400);
  const Rect area{0, 0, 50, 80};
  const Rect spot{10, 10, 20, 20};
  SetCurrentPort(&a->port);
  BeginOffscreenDrawing(&area);
  GrafPtr buffer = GetOffscreenWorld();
  ASSERT_NE(buffer, nullptr);
  // From here the calls come from process 2, while the buffer still belongs to process 1.
  currentProcess = 2;
  SetCurrentPort(&b->port);
  BeginOffscreenDrawing(&area);
  EXPECT_EQ(GetOffscreenWorld(), nullptr);
  EXPECT_EQ(CurrentPort(), &b->port);
  PaintRectArea(&spot);
  // Window B starts at top 300 and left 400, so local (15, 15) is read at x 415, y 315.
  EXPECT_EQ(Pixel(415, 315), gfx::kBlack);  // at once, in B's window
  EndOffscreenDrawing();                    // not B's to end
  EXPECT_EQ(OffscreenOwner(), 1);
  EXPECT_EQ(OffscreenDepth(), 1);
  currentProcess = 1;
  EXPECT_EQ(GetOffscreenWorld(), buffer);
  CancelOffscreenDrawing();  // dropped without a copy
  EXPECT_EQ(Pixel(115, 115), gfx::kWhite);
  EXPECT_EQ(OffscreenOwner(), -1);
}

TEST_F(OffscreenDrawingTest, Modes) {
  EXPECT_EQ(SetOffscreenMode(-4), 0);
  EXPECT_EQ(GetRequestedOffscreenMode(), 0);  // -4 is stored as 0
  SetOffscreenMode(kOffscreenNone);
  WindowPtr w = Window(100, 100);
  SetCurrentPort(&w->port);
  const Rect area{0, 0, 50, 80};
  BeginOffscreenDrawing(&area);
  EXPECT_EQ(OffscreenOwner(), -1);
  EXPECT_EQ(GetOffscreenWorld(), nullptr);
  // With buffering off the begin took no ownership, so this end has nothing to close and must
  // still be harmless to a caller that pairs the two.
  EndOffscreenDrawing();
  // The shared buffer: made only while a keep request is open, then kept.
  SetOffscreenMode(kOffscreenShared);
  BeginOffscreenDrawing(&area);
  EXPECT_EQ(GetOffscreenWorld(), nullptr);  // no keep request: straight drawing
  EXPECT_EQ(OffscreenOwner(), -1);
  EXPECT_EQ(KeepOffscreenBegin(), kOffscreenShared);
  BeginOffscreenDrawing(&area);
  GrafPtr shared = GetOffscreenWorld();
  ASSERT_NE(shared, nullptr);
  EndOffscreenDrawing();
  BeginOffscreenDrawing(&area);
  // The same pointer after an end shows that the buffer outlives a single drawing while the keep
  // request is open.
  EXPECT_EQ(GetOffscreenWorld(), shared);
  EndOffscreenDrawing();
  // The mode passed here becomes the current one: handing over something other than the returned
  // kOffscreenShared changes the mode.
  KeepOffscreenEnd(kOffscreenEachDrawing);
  EXPECT_EQ(GetOffscreenMode(), kOffscreenEachDrawing);
}

}  // namespace

namespace {

TEST_F(OffscreenDrawingTest, TiledPictureFillsOnlyTheRectangle) {
  WindowPtr w = Window(100, 100);
  SetCurrentPort(&w->port);
  // A 10 by 10 picture whose top-left quarter is black.
  const Rect frame{0, 0, 10, 10};
  // Painting up to the close goes into the picture, in the coordinates of its frame.
  PicHandle picture = OpenPictureRecording(&frame);
  ASSERT_NE(picture, nullptr);
  const Rect quarter{0, 0, 5, 5};
  PaintRectArea(&quarter);
  ClosePictureRecording();
  const Rect target{20, 20, 45, 45};  // global (120..145)
  DrawTiledPicture(picture, &target, false);
  // Tiles start at global 120, 130 and 140, the last cut off at 145. Thus 122, 132 and 142 lie 2
  // into a tile, in the black quarter, and 127 lies 7 in, in the white part; 147 and 115 are
  // outside the target.
  struct Case { int32_t x, y; uint32_t pixel; } cases[] = {
      {122, 122, gfx::kBlack}, {127, 122, gfx::kWhite}, {132, 132, gfx::kBlack},
      {142, 142, gfx::kBlack}, {147, 142, gfx::kWhite}, {115, 115, gfx::kWhite}};
  for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.pixel) << c.x << "," << c.y;
  // A null picture has to be tolerated; returning normally is the whole check.
  DrawTiledPicture(nullptr, &target, false);
  FreeHandle(picture);
}

}  // namespace
