// The editing view, its caret and its horizontal ruler: the caret's blink
// on the virtual clock and its slant, the pages centred in the view, the
// wheel, the caret kept in sight, keys and clicks, the edit menu's state,
// and the ruler's cursor and drags with the scripted mouse. Reviewed
// pictures show the view and the ruler.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/root/swap_rsrc.h"
#include "framework/views/plugin/vplugin.h"
#include "platform/fs/volumes.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resource_swap.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/time/clock.h"
#include "plugins/qzwrite/editing/qzwrite_frame.h"
#include "plugins/qzwrite/editing/qzwrite_rulers.h"
#include "plugins/qzwrite/editing/qzwrite_window_hit.h"
#include "plugins/qzwrite/model/qzwrite_caret.h"
#include "plugins/qzwrite/model/qzwrite_tabs.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"
// Both macros stand ahead of the include of editing_fixture.h, so that header is read with this
// area's golden and image folders; defined below it they would come too late for it.
#define QZ_VIEWS_GOLDEN QZ_QZWRITE_EDITING_GOLDEN
#define QZ_VIEWS_IMAGES QZ_PLUGINS_IMAGES
#include "tests/plugins/qzwrite/editing/editing_fixture.h"

namespace qzwrite_frame_test {

using P = QZWriteDocParams;

// Fixture for tests of one view in the window. MakeFrame lays the document out on a small page and
// hangs the view under a scroll frame; the helpers then draw the view off screen or play mouse
// scripts against its ruler. The numbers in the tests build on that page: 200 by 240 with margins
// of 20, so the text is 160 wide.
class QZWriteFrameTest : public QZWriteEditingTest {
 protected:
  void SetUp() override {
    QZWriteEditingTest::SetUp();
    // Caret blinking depends on elapsed time, so the clock stands still here until a test calls
    // AdvanceClock. TearDown turns it off again, or later tests would run on a stopped clock.
    UseVirtualClock(true);
  }
  void TearDown() override {
    // The scroll frame takes the view with it, and the view puts the document's editing site back
    // as it goes. That has to happen before the base class's TearDown, while the document is still
    // there. Deleting null is harmless for tests that made no frame.
    delete scroll_;
    scroll_ = nullptr;
    UseVirtualClock(false);
    QZWriteEditingTest::TearDown();
  }
  // The document on a page 200 pixels wide (margins of 20) in a scroll
  // frame of the given size in the window.
  QZWriteFrame* MakeFrame(int32_t width, int32_t height, int16_t viewMode = 0, const std::u16string& text = kText) {
    // The document is built first because the page settings below live in it. RecomputeLines has
    // to follow them, or the lines would keep the breaks of the page the document was made with.
    Make(text);
    P& p = document_->Params();
    p.viewMode_ = viewMode;
    p.unit_ = 2;
    p.SetPaper(200, 240);
    p.leftMargin_ = p.rightMargin_ = 20;
    p.margins_[P::kTop] = p.margins_[P::kBottom] = 20;
    // With headers and footers off the text starts right at the top margin. Tests rely on it when
    // they reach the first line at y 4 + 20 + 4: the gap above the page, the margin, and 4 pixels
    // into the line.
    p.headerShown_ = p.footerShown_ = p.firstHeaderShown_ = p.firstFooterShown_ = 0;
    document_->RecomputeLines();
    scroll_ = new QZWriteScrollFrame(root_, Place(VRect(0, 0, width, height)));
    // The view is a child of the scroll frame. The null arguments mean no area and no resource
    // file; tests that need either build the view themselves.
    frame_ = new QZWriteFrame(scroll_, document_.get(), nullptr, &site_, nullptr, 12100);
    return frame_;
  }
  // The same with the view itself that wide.
  QZWriteFrame* MakeFrameOfViewWidth(int32_t viewWidth, int16_t viewMode = 0, const std::u16string& text = kText) {
    // A test may call this several times, and MakeFrame overwrites scroll_ without deleting it.
    // The old view also has to go before Make runs, since its teardown still reaches the document
    // it was made for.
    delete scroll_;
    scroll_ = nullptr;
    QZWriteFrame* frame = MakeFrame(viewWidth, 150, viewMode, text);
    // The view comes out narrower than the scroll frame around it, so the frame is widened by the
    // shortfall: a view of 280 where 300 is wanted adds 20 to the frame. After four rounds the
    // loop gives up without an error, which is why tests that need the exact width assert it.
    for (int32_t i = 0; i < 4 && frame->GetWidth() != viewWidth; ++i)
      scroll_->SetSize(scroll_->GetWidth() + viewWidth - frame->GetWidth(), 150, kInvalNone);
    // Points to the same view through the resizing; it stays valid until the next call of this
    // helper or TearDown.
    return frame;
  }
  // Forty short paragraphs: four pages.
  static std::u16string LongText() {
    std::u16string text;
    // The bar separates paragraphs and the first line gets none in front, so 40 lines carry 39
    // bars and no empty paragraph.
    for (int32_t i = 0; i < 40; ++i) text += i == 0 ? u"line" : u"|line";
    return text;
  }
  // The view as drawn, into a surface of its own size.
  std::unique_ptr<VOffscreenPort> Snapshot(QZWriteFrame* frame) {
    auto port = std::make_unique<VOffscreenPort>(frame->GetWidth(), frame->GetHeight(), 32);
    // Shifts the origin by the scroll position so that the part in sight lands at 0,0 of the
    // surface. Scrolled to y 96, the document's row 96 becomes row 0 of the picture.
    port->PushOriginOffset(-frame->GetScrollX(), -frame->GetScrollY());
    frame->Draw(port.get());
    port->PopOriginOffset();
    // Drawing calls may still wait in a batch; they have to be finished before the pixels are read
    // straight from the surface.
    win::GdiFlush();
    return port;
  }
  static const gfx::Surface& SurfaceOf(VOffscreenPort& port) { return *win::DeviceSurface(port.GetDC()); }
  // A press at a ruler point, moves through the others, the release at the
  // last, then the press delivered to the ruler.
  void DragOnRuler(QZWriteHRuler* ruler, const std::vector<std::pair<int32_t, int32_t>>& points) {
    // The whole gesture is queued before MouseDown is called, because the ruler follows the mouse
    // inside that call and needs the moves and the release waiting for it. The list must not be
    // empty; a single point gives a press and release on the spot.
    InputScript script;
    int32_t ox = 0, oy = 0;
    ruler->GetScreenOrigin(&ox, &oy);
    const win::POINT origin = GlobalToScreen(Point{int16_t(kTop), int16_t(kLeft)});
    // The ruler's origin relative to the window's content, the form in which ScreenPoint is given
    // its points. Adding a ruler point to it gives the place the scripted mouse goes to.
    const int32_t rx = ox - origin.x, ry = oy - origin.y;
    int32_t sx = 0, sy = 0;
    ScreenPoint(rx + points.front().first, ry + points.front().second, &sx, &sy);
    script.Press(sx, sy);
    for (size_t i = 1; i < points.size(); ++i) {
      ScreenPoint(rx + points[i].first, ry + points[i].second, &sx, &sy);
      script.MoveTo(sx, sy);
    }
    script.Release(sx, sy);
    // The event carries ruler coordinates while the script carries screen coordinates; both have
    // to name the same point, or the drag would start with a jump.
    VMouseEvent down = Click(points.front().first, points.front().second);
    ruler->MouseDown(down);
  }

  // Owned by the fixture and deleted in TearDown. A test that deletes it earlier must set it to
  // null.
  QZWriteScrollFrame* scroll_ = nullptr;
  // Belongs to scroll_ and dies with it, so it is not deleted separately and must not be used once
  // scroll_ is gone.
  QZWriteFrame* frame_ = nullptr;
};

// A word-processor area on the framework's area class: it holds the
// document's view in its scroll frame, holds back the commands it is told
// to and logs the menu commands the view sends it.
class QZWriteTestArea : public VPlugIn {
 public:
  // The scroll frame is a child of the area and the view a child of the scroll frame, so deleting
  // the area removes both. Passing this as the view's area is what makes the view ask
  // IsCommandDisabled and send its commands here.
  QZWriteTestArea(QZWriteDocument* document, QZWriteEditingSite* site) : VPlugIn(nullptr, nullptr, nullptr) {
    scroll = new QZWriteScrollFrame(this, Place(VRect(0, 0, GetWidth(), GetHeight())));
    frame = new QZWriteFrame(scroll, document, this, site, nullptr, 12100);
  }
  // A command is held back while its number is in held, so a test can change the permissions of a
  // living view by assigning the list.
  bool IsCommandDisabled(int32_t command) override {
    return std::find(held.begin(), held.end(), command) != held.end();
  }
  // Reports each command as done and appends its number; sender and value are dropped. The log is
  // never cleared here, so a test compares the whole sequence since the area was made.
  bool DoCommand(VFrame* sender, int32_t command, intptr_t value) override {
    commands.push_back(command);
    return true;
  }
  QZWriteScrollFrame* scroll = nullptr;
  QZWriteFrame* frame = nullptr;
  std::vector<int32_t> held, commands;
};

// A 40 x 30 picture: a filled, framed box.
VPICTPicture* QZWriteFrameTestPicture() {
  // The current port is kept and put back at the end, so that the recording leaves no drawing
  // state behind for the window under test.
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  // Rect lists top, left, bottom, right, so these numbers make the box 40 wide and 30 high.
  const Rect frame{0, 0, 30, 40};
  PicHandle pic = OpenPictureRecording(&frame);
  RGBColor blue{0x2222, 0x4444, 0xDDDD};
  SetForeRGB(&blue);
  PaintRectArea(&frame);
  // The recording ends before its port is closed, since the port is what the picture is being
  // recorded through.
  ClosePictureRecording();
  ClosePortRecord(&port);
  SetCurrentPort(saved);
  return new VPICTPicture(reinterpret_cast<Handle>(pic), true);
}

// BlinkStep returns true when the caret has to be drawn once more, a drawing that either inks or
// wipes it; IsShown tells the state after that step. No fixture is used, so the test switches the
// virtual clock on and off itself.
TEST(QZWriteCaretTest, BlinksOnTheVirtualClockAndHidesWhenForced) {
  UseVirtualClock(true);
  AdvanceClock(1000000);
  QZWriteCaret caret;
  EXPECT_FALSE(caret.BlinkStep(false)) << "a new caret is disabled";
  caret.Reset();
  EXPECT_TRUE(caret.BlinkStep(false)) << "shown at once after Reset";
  EXPECT_TRUE(caret.IsShown());
  EXPECT_FALSE(caret.BlinkStep(false)) << "nothing before the blink interval passed";
  // Ticks are sixtieths of a second and the clock counts in millionths. One tick more than the
  // interval is added, and the extra 1000 covers the fraction lost in the division: for an
  // interval of 30 ticks, 31 * 1000000 / 60 = 516666, and 517666 in all.
  AdvanceClock(int64_t(CaretBlinkTicks() + 1) * 1000000 / 60 + 1000);
  EXPECT_TRUE(caret.BlinkStep(false));
  EXPECT_FALSE(caret.IsShown());
  AdvanceClock(int64_t(CaretBlinkTicks() + 1) * 1000000 / 60 + 1000);
  EXPECT_TRUE(caret.BlinkStep(false));
  // Forced hidden: one erase, then nothing.
  EXPECT_TRUE(caret.BlinkStep(true));
  // The caret is hidden already. A second true would make the view draw it again, and since
  // drawing inverts the pixels that would bring it back.
  EXPECT_FALSE(caret.BlinkStep(true));
  EXPECT_FALSE(caret.IsShown());
  // Hiding by force also drops the pending blink time, leaving 0 instead of a tick one interval
  // ahead.
  EXPECT_EQ(caret.GetNextTick(), 0u);
  caret.Disable();
  EXPECT_FALSE(caret.BlinkStep(false));
  UseVirtualClock(false);
}

TEST(QZWriteCaretTest, SlantsByAnEighthOfItsHeightInItalic) {
  struct Case {
    int32_t height;
    bool italic;
    int32_t x1, y1, x2, y2;
  };
  // The ends lie height / 8 to either side of x, in whole pixels, and the lower end is on the
  // caret's last row. Height 16 at 10,5 gives a shift of 2, so 12,5 to 8,20; height 7 gives 0 and
  // stands upright; height 17 still shifts by 2 but ends at 21.
  for (const Case& c : {Case{16, true, 12, 5, 8, 20}, Case{7, true, 10, 5, 10, 11}, Case{16, false, 10, 5, 10, 20},
                        Case{17, true, 12, 5, 8, 21}}) {
    QZWriteCaret caret;
    caret.Set(10, 5, c.height, c.italic);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    caret.GetLine(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{c.x1, c.y1, c.x2, c.y2}))
        << c.height << (c.italic ? " italic" : "");
  }
}

TEST_F(QZWriteFrameTest, TheItalicCaretDrawsAsReviewedAndDrawingItTwiceRestoresThePixels) {
  VOffscreenPort port(40, 30, 32);
  // A white ground over the whole port: the checks below take any other colour for caret ink, and
  // the final loop expects this white again.
  port.SetFillRGB(0xFFFFFF);
  port.SetFillPattern(5);
  port.PaintRect(0, 0, 40, 30);
  QZWriteCaret caret;
  // Height 16 leans by 2. With the offset of 10 passed to Draw, x 10 becomes 20, so the line runs
  // from 22,6 to 18,21.
  caret.Set(10, 6, 16, true);
  caret.Reset();
  caret.Draw(&port, 10);
  win::GdiFlush();
  EXPECT_TRUE(testkit::MatchesGolden(SurfaceOf(port), QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES,
                                     "qzwrite_caret_italic"));
  // From (x + 2, top) to (x - 2, top + 15), the offset added.
  EXPECT_NE(SurfaceOf(port).PixelAt(22, 6) & gfx::kColorMask, 0xFFFFFFu);
  EXPECT_NE(SurfaceOf(port).PixelAt(18, 21) & gfx::kColorMask, 0xFFFFFFu);
  // Two rows below the caret's last row, 21, to catch a line drawn too long.
  EXPECT_EQ(SurfaceOf(port).PixelAt(20, 23) & gfx::kColorMask, 0xFFFFFFu);
  // Drawing inverts, so a second pass over the same pixels has to restore them exactly. The view's
  // blinking rests on this: it wipes the caret without repainting the text under it.
  caret.Draw(&port, 10);
  win::GdiFlush();
  for (int32_t v = 0; v < 30; ++v)
    for (int32_t h = 0; h < 40; ++h) ASSERT_EQ(SurfaceOf(port).PixelAt(h, v) & gfx::kColorMask, 0xFFFFFFu) << h << "," << v;
}

TEST_F(QZWriteFrameTest, ThePagesStandCentredInPageViewAndAtTheLeftOtherwise) {
  struct Case {
    int32_t width;
    int16_t viewMode;
    int32_t offset;
  };
  // In mode 0 the offset is half of what the page leaves free, but at least 4: (300 - 200) / 2 =
  // 50, (210 - 200) / 2 = 5, while 207 would give 3 and is raised to 4. In mode 1 it is 0 whatever
  // the width.
  for (const Case& c : {Case{300, 0, 50}, Case{207, 0, 4}, Case{208, 0, 4}, Case{210, 0, 5}, Case{300, 1, 0}}) {
    QZWriteFrame* frame = MakeFrameOfViewWidth(c.width, c.viewMode);
    ASSERT_EQ(frame->GetWidth(), c.width);
    EXPECT_EQ(frame->GetPageOffset(), c.offset) << c.width << " wide, mode " << c.viewMode;
  }
  // The view 300 wide: the page of 200 from x 50, the desk beside it.
  QZWriteFrame* frame = MakeFrameOfViewWidth(300);
  ASSERT_EQ(frame->GetWidth(), 300);
  auto port = Snapshot(frame);
  EXPECT_TRUE(testkit::MatchesGolden(SurfaceOf(*port), QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES,
                                     "qzwrite_frame_centred"));
  // The page covers x 50 to 249, so 60 lies on it and 40 beside it.
  EXPECT_EQ(SurfaceOf(*port).PixelAt(60, 100) & gfx::kColorMask, 0xFFFFFFu) << "the page";
  EXPECT_NE(SurfaceOf(*port).PixelAt(40, 100) & gfx::kColorMask, 0xFFFFFFu) << "the desk";
}

TEST_F(QZWriteFrameTest, AWheelStepScrolls48PixelsAgainstItsSign) {
  // A view narrower than the page, on four pages.
  QZWriteFrame* frame = MakeFrameOfViewWidth(100, 0, LongText());
  struct Case {
    int16_t notches;
    bool horizontal;
    int32_t x, y;
  };
  frame->ScrollTo(100, 300, true, 0);
  // The steps below are counted from this place, so the view must really have reached it and not
  // been stopped at an edge of the document.
  ASSERT_EQ(frame->GetScrollY(), 300);
  ASSERT_EQ(frame->GetScrollX(), 100);
  // The cases build on one another: 300 - 2 * 48 = 204, then 204 + 48 = 252, and sideways 100 - 2
  // * 48 = 4 with the height left at 252.
  for (const Case& c : {Case{2, false, 100, 204}, Case{-1, false, 100, 252}, Case{2, true, 4, 252}}) {
    VMouseEvent wheel = Wheel(40, 60, c.notches, c.horizontal);
    // Sent through the root instead of the view, so finding the view under the point is tested
    // too.
    root_->DispatchWheel(wheel);
    EXPECT_EQ(frame->GetScrollX(), c.x) << c.notches;
    EXPECT_EQ(frame->GetScrollY(), c.y) << c.notches;
  }
  // Back to the top left corner, so that the reviewed picture does not depend on the cases above.
  frame->ScrollTo(0, 0, true, 0);
  VMouseEvent wheel = Wheel(40, 60, -2, false);
  root_->DispatchWheel(wheel);
  EXPECT_EQ(frame->GetScrollY(), 96);
  auto port = Snapshot(frame);
  EXPECT_TRUE(testkit::MatchesGolden(SurfaceOf(*port), QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES,
                                     "qzwrite_frame_wheel"));
}

TEST_F(QZWriteFrameTest, TheCaretIsKeptInSight) {
  // A view narrower than the page, on four pages.
  QZWriteFrame* frame = MakeFrameOfViewWidth(100, 0, LongText());
  struct Case {
    int32_t x, top, height;
    int32_t dx, dy;
  };
  // ScrollToCaret takes page coordinates while the edges of the sight are in view coordinates,
  // hence the page offset e is taken off each x below.
  const int32_t w = frame->GetWidth(), ht = frame->GetHeight(), e = frame->GetPageOffset();
  // Sideways the view goes 20 further than needed: 30 outside on the right scrolls 50, and 10
  // outside on the left scrolls -30. Below, a caret of 16 moves up by 16 + 5, leaving 5 pixels
  // under it. Above, the new scroll position is 95 + 16 - ht, which puts the caret's bottom at the
  // lower edge of the view.
  for (const Case& c : {Case{30 + w + 30 - e, 150, 16, 50, 0},        // 30 right of the view
                        Case{30 - 10 - e, 150, 16, -30, 0},           // 10 left of it
                        Case{50 - e, 100 + ht, 16, 0, 16 + 5},        // below
                        Case{50 - e, 95, 16, 0, 95 + 16 - 100 - ht},  // above
                        Case{50 - e, 150, 16, 0, 0}}) {
    // Each case starts from 30,100 again, as the expected values are differences from there.
    frame->ScrollTo(30, 100, true, 0);
    ASSERT_EQ(frame->GetScrollX(), 30);
    frame->ScrollToCaret(c.x, c.top, c.height);
    EXPECT_EQ(frame->GetScrollX() - 30, c.dx) << c.x << "," << c.top;
    EXPECT_EQ(frame->GetScrollY() - 100, c.dy) << c.x << "," << c.top;
  }
}

TEST_F(QZWriteFrameTest, TheIdleTickBlinksTheCaretInTheWindow) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  Engine()->SetSelection(2, 2);
  frame->UpdateCaret();
  // Wipes the caret that UpdateCaret has just drawn, leaving the screen and the caret's state
  // opposed on purpose: from here on ink means hidden and white means shown.
  ClearScreen();
  const QZWriteCaret& caret = document_->GetCaret();
  ASSERT_TRUE(caret.IsEnabled());
  int32_t ox = 0, oy = 0;
  frame->GetScreenOrigin(&ox, &oy);
  const win::POINT origin = GlobalToScreen(Point{int16_t(kTop), int16_t(kLeft)});
  // From page to window coordinates: the page offset is added and the scrolling taken off. The row
  // below is the middle of the caret, away from its ends.
  const int32_t h = ox - origin.x + caret.GetX() + frame->GetPageOffset() - frame->GetScrollX();
  const int32_t v = oy - origin.y + caret.GetTop() + caret.GetHeight() / 2 - frame->GetScrollY();
  // The caret may cover the pixel on either side of its position, so ink on one of the two is
  // enough.
  auto inked = [&] { return Pixel(h, v) != 0xFFFFFFu || Pixel(h - 1, v) != 0xFFFFFFu; };
  // Placed, the caret shows at once; the screen was cleared after, so the
  // next blink step inks it and the one after wipes it.
  ASSERT_TRUE(caret.IsShown());
  ASSERT_FALSE(inked());
  AdvanceClock(int64_t(CaretBlinkTicks() + 1) * 1000000 / 60 + 1000);
  // The argument stays 0 throughout; what makes the step due is the virtual clock that was moved
  // just before.
  frame->OnIdle(0);
  EXPECT_FALSE(caret.IsShown());
  EXPECT_TRUE(inked()) << "drawn once";
  frame->OnIdle(0);
  EXPECT_TRUE(inked()) << "nothing before the blink interval";
  AdvanceClock(int64_t(CaretBlinkTicks() + 1) * 1000000 / 60 + 1000);
  frame->OnIdle(0);
  EXPECT_TRUE(caret.IsShown());
  EXPECT_FALSE(inked()) << "drawn again, the pixels are back";
}

TEST_F(QZWriteFrameTest, InAnAreaTheViewFollowsItsPermissionsAndSendsItMenuCommands) {
  Make();
  // Declared after the document is made and local to the test, so the view in it is gone before
  // TearDown takes the document away.
  auto area = std::make_unique<QZWriteTestArea>(document_.get(), &site_);
  QZWriteFrame* frame = area->frame;
  EXPECT_EQ(frame->GetArea(), area.get());
  // Normal view: the horizontal ruler above the view, no vertical one.
  EXPECT_TRUE(frame->GetHRuler()->IsShown());
  EXPECT_FALSE(frame->GetVRuler()->IsShown());
  EXPECT_EQ(frame->GetX(), 0);
  EXPECT_EQ(frame->GetY(), QZWriteScrollFrame::kRulerHeight);
  EXPECT_EQ(frame->GetHRuler()->GetWidth(), frame->GetWidth());
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(frame->GetEditFlags(), 4 | 8 | 16 | 32 | 64);
  // Command 3 takes away flag 4 and command 5 flag 16: 124 - 20 = 104, which is 8 | 32 | 64. The
  // flags are worked out at the call, so no update is needed in between.
  area->held = {3, 5};
  EXPECT_EQ(frame->GetEditFlags(), 8 | 32 | 64) << "cut and paste held back";
  // A menu command ends the typing step and reaches the area; other
  // messages go up the tree.
  EXPECT_TRUE(frame->HandleMessage(frame, 702, 0));
  EXPECT_EQ(area->commands, std::vector<int32_t>{702});
  // A double click on a tab stop of the ruler sends the tab stops' command.
  Engine()->SetSelection(2, 2);
  QZWriteTabs tabs;
  tabs.SetTab(MakeTab(40, 1));
  // The tabs are set on the engine directly, so the relayout calls have to enclose the change;
  // they let the document lay out again what it touched.
  document_->RelayoutBefore();
  Engine()->SetTabs(tabs);
  document_->RelayoutAfter();
  Engine()->SetSelection(2, 2);
  const QZWriteHRuler::Geometry g = frame->GetHRuler()->ComputeGeometry();
  // The 2 is the click count. The point is the stop set above, 40 pixels from the left edge of the
  // text.
  VMouseEvent twice(g.textLeft + 40, 14, 0, false, false, false, false, false, 2, 0);
  frame->GetHRuler()->MouseDown(twice);
  EXPECT_EQ(area->commands, (std::vector<int32_t>{702, 753}));
  EXPECT_EQ(Engine()->SelectionTabs().GetCount(), 1) << "the stop stays";
  // The view leaves the document as it found it.
  EXPECT_NE(document_->GetEditingSite(), &site_);
  // Deleting the area deletes the view under it. While the view lives the document has another
  // editing site, and its teardown puts site_ back.
  area.reset();
  EXPECT_EQ(document_->GetEditingSite(), &site_);
}

TEST_F(QZWriteFrameTest, TheUndoAndRedoItemsNameTheStepFromThePlugInsTexts) {
  // Maps drive F to the folder of the built plug-ins, so the path below opens the plug-in's own
  // resource file.
  ASSERT_EQ(SetDriveRoot('F', QZ_BUILT_PLUGINS), 0);
  VStr<255> path;
  path.SetCString("F:\\QZWrite.RSR", 0);
  VResFile resources(&path, false);
  ASSERT_TRUE(resources.IsOpen());
  // Set before the view reads its first text, since the file's resources go through this procedure
  // as they are loaded.
  SetResourceSwapProc(resources.GetFileNumber(), SwapRsrcProc);
  // Make reads setup_, so the flag has to be set before the document is built.
  setup_.hasArea = true;
  Make();
  // MakeFrame passes no resource file, so the scroll frame and the view are built by hand here.
  scroll_ = new QZWriteScrollFrame(root_, Place(VRect(0, 0, kWidth, kHeight)));
  frame_ = new QZWriteFrame(scroll_, document_.get(), nullptr, &site_, &resources, 12100);
  auto text = [](QZWriteFrame* frame, bool redo) {
    VStr<255> s;
    if (redo)
      frame->GetRedoText(&s);
    else
      frame->GetUndoText(&s);
    char buffer[256] = {};
    s.GetCString(buffer, sizeof buffer, 0);
    return std::string(buffer);
  };
  EXPECT_TRUE(frame_->HandlesUndo());
  EXPECT_EQ(text(frame_, false), "Cannot undo") << "no prefix";
  EXPECT_EQ(text(frame_, true), "Cannot redo");
  Engine()->SetSelection(0, 0);
  document_->TypeChar(u'x');
  // Typed characters gather in an open step; closing it turns them into one finished step that the
  // menu text can name and Undo can take back.
  document_->GetUndo()->CloseTypingStep();
  EXPECT_EQ(text(frame_, false), "Undo Typing");
  document_->GetUndo()->Undo();
  EXPECT_EQ(text(frame_, true), "Redo Typing");
  // The view holds a pointer to resources, a local that is gone before TearDown runs, so the view
  // must go first. Setting scroll_ to null keeps TearDown from deleting it twice.
  delete scroll_;
  scroll_ = nullptr;
}

TEST_F(QZWriteFrameTest, KeysReachTheKeyHandlerOnlyWhileTheViewIsShown) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  Engine()->SetSelection(0, 0);
  EventRecord event{};
  auto deliver = [&](int32_t key) {
    // Takes up to 20 waiting events off the queue first, so that the key read below is the
    // scripted one and not a leftover.
    for (int32_t i = 0; i < 20 && NextEvent(kEveryEvent, &event); ++i) {
    }
    InputScript script;
    script.Key(key);
    for (int32_t tries = 0; tries < 50; ++tries) {
      // Other kinds of events may come before the key; they are skipped, for at most 50 tries, so
      // a lost key fails the test instead of hanging it.
      if (!NextEvent(kEveryEvent, &event) || event.kind != kKeyDown) continue;
      VKeyEvent keyEvent(event);
      // 0 means that the view used the key, 1 that it left it to others.
      return frame->HandleKey(keyEvent);
    }
    ADD_FAILURE() << "no key came";
    // Neither of the two real answers, so the caller's comparison fails as well.
    return -1;
  };
  EXPECT_EQ(deliver('X'), 0);
  EXPECT_EQ(Text().substr(0, 6), u"xhello");
  EXPECT_TRUE(document_->GetCaret().IsEnabled());
  EXPECT_TRUE(document_->GetCaret().IsShown()) << "a handled key shows the caret at once";
  EXPECT_EQ(Selection(), std::make_pair(1, 1));
  frame->SetShown(false);
  EXPECT_EQ(deliver('Y'), 1);
  EXPECT_EQ(Text().substr(0, 6), u"xhello") << "a hidden view passes the key on";
}

TEST_F(QZWriteFrameTest, TheEditMenuStateFollowsTheSelectionAndTheLock) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  Engine()->SetSelection(0, 0);
  // With nothing selected, paste (16) and select all (64) remain; a selection adds cut (4), copy
  // (8) and 32.
  EXPECT_EQ(frame->GetEditFlags(), 16 | 64);
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(frame->GetEditFlags(), 4 | 8 | 16 | 32 | 64);
  document_->Infos().locked = 1;
  EXPECT_EQ(frame->GetEditFlags(), 8 | 64) << "locked: copy and select all only";
  // Unlocked again, so that the next check sees the effect of site_.noEntry alone.
  document_->Infos().locked = 0;
  site_.noEntry = true;
  EXPECT_EQ(frame->GetEditFlags(), 8 | 64) << "an area without entry is locked too";
  EXPECT_TRUE(frame->CanPasteType(0x71577237));
  EXPECT_FALSE(frame->CanPasteType(0x4A504547));
  EXPECT_EQ(frame->GetKind(), 0x515A5752u);
}

TEST_F(QZWriteFrameTest, ClicksPlaceTheCaretAndASecondaryClickInTheSelectionKeepsIt) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  const int32_t e = frame->GetPageOffset();
  // A click at the start of the first line of the page's text.
  const int32_t lineY = 4 + 20 + 4;
  // One pixel into the text: page offset, left margin of 20, then 1. The caret's x is checked as
  // 20 because it is kept in page coordinates, without e.
  VMouseEvent click = Click(e + 20 + 1, lineY);
  frame->MouseDown(click);
  EXPECT_EQ(Selection(), std::make_pair(0, 0));
  EXPECT_TRUE(document_->GetCaret().IsEnabled());
  EXPECT_EQ(document_->GetCaret().GetX(), 20);
  Engine()->SetSelection(0, 5);
  VMouseEvent right(e + 22, lineY, 0, false, true, false, false, false, 1, 0);
  frame->RightMouseDown(right);
  EXPECT_EQ(Selection(), std::make_pair(0, 5)) << "the context click kept the selection";
  EXPECT_EQ(Text().substr(0, 5), u"hello") << "the host gave no choice: nothing inserted";
  // In the band left of the second line: the line with its paragraph end,
  // then with a double click its paragraph's text.
  const int32_t second = lineY + document_->GetBodyLines()->LockRecords()[0].Height;
  // Ten pixels left of the text, inside the margin. The first paragraph has 15 characters and its
  // end, so the second starts at 16; its 6 characters and end give 16 to 23, and the double click
  // leaves the end out.
  VMouseEvent band = Click(e + 20 - 10, second);
  frame->MouseDown(band);
  EXPECT_EQ(Selection(), std::make_pair(16, 23));
  VMouseEvent bandTwice(e + 20 - 10, second, 0, false, false, false, false, false, 2, 0);
  frame->MouseDown(bandTwice);
  EXPECT_EQ(Selection(), std::make_pair(16, 22));
  Engine()->SetSelection(0, 5);
  // The same click outside the selection moves the caret there.
  VMouseEvent outside(e + 20 + 1, lineY + 20, 0, false, true, false, false, false, 1, 0);
  frame->RightMouseDown(outside);
  // Equal ends mean that the old selection is gone and a bare caret stands in its place.
  EXPECT_EQ(Selection().first, Selection().second);
  EXPECT_GT(Selection().first, 5);
}

TEST_F(QZWriteFrameTest, TheCursorFollowsWhatLiesUnderThePoint) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  // "hello" in italic.
  Engine()->SetSelection(0, 5);
  document_->RelayoutBefore();
  Engine()->SetProperty(qzattr::kItalic, 1);
  document_->RelayoutAfter();
  // Set after the italic, which applies to the selection of the moment. From here on the selection
  // lies at the start of the second line, as the cases below expect.
  Engine()->SetSelection(16, 19);
  const int32_t e = frame->GetPageOffset(), text = e + 20, first = 4 + 20 + 4;
  // Line heights are read after the relayout, since the italic text may have changed them.
  const int32_t second = first + document_->GetBodyLines()->LockRecords()[0].Height;
  const int32_t third = second + document_->GetBodyLines()->LockRecords()[1].Height;
  struct Case {
    int32_t x, y, cursor;
    const char* what;
  };
  // The page ends at e + 200, so e + 205 is just past it. The band gives its own cursor beside the
  // third line but the plain one beside the selected second line.
  for (const Case& c : {Case{text + 10, first, 12100, "italic text"}, Case{text + 80, first, 1, "upright text"},
                        Case{text + 5, second, 0, "inside the selection"},
                        Case{text - 10, third, 12101, "the selection band"},
                        Case{text - 10, second, 0, "the band beside the selection"},
                        Case{e + 205, first, 0, "right of the page"}}) {
    VMouseEvent event = Click(c.x, c.y);
    EXPECT_EQ(frame->GetCursorAt(event), c.cursor) << c.what;
  }
}

TEST_F(QZWriteFrameTest, AClickOnAPictureInPageSelectsIt) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  QZWritePagePicture front;
  front.x = 100, front.y = 30, front.page = -1, front.behindText = 0;
  ASSERT_EQ(document_->PagePictures().AddPicture(document_->GetChunks(), QZWriteFrameTestPicture(), front), 0);
  const int32_t e = frame->GetPageOffset();
  // The picture of 40 by 30 stands at 100,30 on the page, so page point 110,40 lies inside it; the
  // 4 is the gap above the page.
  VMouseEvent over = Click(e + 110, 4 + 40);
  EXPECT_EQ(frame->GetCursorAt(over), 3);
  frame->MouseDown(over);
  EXPECT_TRUE(document_->PagePictures().HasSelection());
  EXPECT_EQ(frame->GetEditFlags() & (4 | 8), 4 | 8) << "a selected picture can be cut and copied";
  // A click on the text leaves it.
  VMouseEvent text = Click(e + 30, 4 + 24);
  frame->MouseDown(text);
  EXPECT_FALSE(document_->PagePictures().HasSelection());
}

// The selected picture in page, once drawn with its handles: a press on a
// handle resizes it by that handle's edges, a press inside moves it, and in
// a locked document neither happens.
TEST_F(QZWriteFrameTest, APictureInPageIsResizedByItsHandlesAndMovedFromInside) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  QZWritePagePicture front;
  front.x = 100, front.y = 30, front.page = -1, front.behindText = 0;
  ASSERT_EQ(document_->PagePictures().AddPicture(document_->GetChunks(), QZWriteFrameTestPicture(), front), 0);
  const int32_t e = frame->GetPageOffset(), pageTop = 4;
  // A press at a view point, moves to the others, the release at the last,
  // then the press delivered to the view.
  const auto drag = [&](const std::vector<std::pair<int32_t, int32_t>>& points) {
    // Queued in full before MouseDown, which follows the mouse until the release, as in
    // DragOnRuler but with view coordinates.
    InputScript script;
    int32_t ox = 0, oy = 0;
    frame->GetScreenOrigin(&ox, &oy);
    const win::POINT origin = GlobalToScreen(Point{int16_t(kTop), int16_t(kLeft)});
    int32_t sx = 0, sy = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      ScreenPoint(ox - origin.x + points[i].first, oy - origin.y + points[i].second, &sx, &sy);
      if (i == 0) script.Press(sx, sy);
      else script.MoveTo(sx, sy);
    }
    script.Release(sx, sy);
    VMouseEvent down = Click(points.front().first, points.front().second);
    frame->MouseDown(down);
  };
  const auto bounds = [&] {
    const QZWritePagePicture& p = document_->PagePictures().At(0);
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height);
  };
  VMouseEvent select = Click(e + 110, pageTop + 40);
  frame->MouseDown(select);
  ASSERT_TRUE(document_->PagePictures().HasSelection());
  Snapshot(frame);  // draws the handles

  // Each case starts from the bounds the one before it left. From 100,30 40x30 the corner moves by
  // 20,10 and gives 60x40; the opposite corner then moves by -10,10 and gives 90,40 70x30. The
  // side handles follow one direction: the right one takes 10 off the width and ignores the 25
  // downwards, the bottom one adds 20 to the height. The last case shifts by 20,-5 and keeps the
  // size.
  struct Case {
    const char* name;
    std::pair<int32_t, int32_t> from, to;  // page coordinates
    const char* bounds;
  } cases[] = {
      {"the bottom right corner", {140, 60}, {160, 70}, "100,30 60x40"},
      {"the top left corner keeps the bottom right", {100, 30}, {90, 40}, "90,40 70x30"},
      {"the right side handle", {160, 55}, {150, 80}, "90,40 60x30"},
      {"the bottom side handle", {120, 70}, {130, 90}, "90,40 60x50"},
      {"a press inside moves it", {110, 50}, {130, 45}, "110,35 60x50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so exactly one notice per drag is expected.
    site_.offered.clear();
    drag({{e + c.from.first, pageTop + c.from.second}, {e + c.to.first, pageTop + c.to.second}});
    EXPECT_EQ(bounds(), c.bounds);
    EXPECT_EQ(site_.offered, std::vector<int32_t>{1}) << "the area hears the change";
    // Draws the handles at the new bounds, where the next case presses.
    Snapshot(frame);
  }

  // Locked: the press only selects the picture again.
  document_->Infos().locked = 1;
  // Starts inside the picture, now 110 to 170 by 35 to 85, so it would be a move if the document
  // were not locked.
  drag({{e + 120, pageTop + 50}, {e + 60, pageTop + 100}});
  EXPECT_EQ(bounds(), "110,35 60x50");
  EXPECT_TRUE(document_->PagePictures().HasSelection());
}

TEST_F(QZWriteFrameTest, WithTheFocusElsewhereTheSelectionShowsAsAnOutline) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  Engine()->SetSelection(0, 15);
  const int32_t e = frame->GetPageOffset();
  const int32_t top = 4 + 20, height = document_->GetBodyLines()->LockRecords()[0].Height;
  // The share of inked pixels inside the first line's selected part.
  auto inked = [&] {
    // The measured area stays 2 pixels inside the line and starts 2 pixels into the text, so the
    // outline itself is not counted. Inverted, the ground is ink and the share passes one half;
    // with an outline the letters alone stay below it.
    auto port = Snapshot(frame);
    int32_t count = 0, all = 0;
    for (int32_t v = top + 2; v < top + height - 2; ++v)
      for (int32_t h = e + 22; h < e + 60; ++h, ++all)
        if ((SurfaceOf(*port).PixelAt(h, v) & gfx::kColorMask) != 0xFFFFFFu) ++count;
    return double(count) / all;
  };
  EXPECT_GT(inked(), 0.5) << "inverted while the view is active";
  VFrame other(root_, Place(VRect(0, 0, 10, 10)));
  // The receiving frame is passed along because it matters which kind takes the focus; a plain
  // VFrame makes the view inactive.
  frame->LoseFocus(&other);
  EXPECT_TRUE(frame->IsInactive());
  EXPECT_LT(inked(), 0.5) << "only its outline once another kind of frame has the focus";
  frame->TakeFocus();
  EXPECT_FALSE(frame->IsInactive());
  EXPECT_GT(inked(), 0.5);
}

TEST_F(QZWriteFrameTest, TheRulerShowsResizeAtTheTextEdgesButNotOverAMarker) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  QZWriteHRuler* ruler = frame->GetHRuler();
  ASSERT_NE(ruler, nullptr);
  ASSERT_TRUE(ruler->IsShown());
  document_->RelayoutBefore();
  Engine()->SetProperty(qzattr::kLeftIndent, 20);
  document_->RelayoutAfter();
  // Read after the indent is laid out. The width is the paper less both margins: 200 - 20 - 20 =
  // 160.
  const QZWriteHRuler::Geometry g = ruler->ComputeGeometry();
  EXPECT_EQ(g.pageLeft, frame->GetPageOffset());
  EXPECT_EQ(g.textLeft, g.pageLeft + 20);
  EXPECT_EQ(g.textWidth, 160);
  struct Case {
    int32_t x, y, cursor;
  };
  // An edge can be gripped up to 3 pixels to either side: -3 and 3 give the resize cursor, -4 does
  // not, and the right edge at 160 still answers at 163. The height counts too: 10 hits, 2 and 18
  // miss.
  for (const Case& c : {Case{g.textLeft - 4, 10, 0}, Case{g.textLeft - 3, 10, 9003}, Case{g.textLeft + 3, 10, 9003},
                        Case{g.textLeft + g.textWidth + 3, 10, 9003}, Case{g.textLeft + 20, 14, 0},
                        Case{g.textLeft - 3, 2, 0}, Case{g.textLeft - 3, 18, 0}, Case{g.textLeft + 60, 10, 0}}) {
    VMouseEvent event = Click(c.x, c.y);
    EXPECT_EQ(ruler->GetCursorAt(event), c.cursor) << c.x - g.textLeft << "," << c.y;
  }
}

TEST_F(QZWriteFrameTest, TheLeftIndentsUpperPartMovesTheLeftIndentAndKeepsTheFirstLine) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  QZWriteHRuler* ruler = frame->GetHRuler();
  Engine()->SetSelection(0, 0);
  document_->RelayoutBefore();
  Engine()->SetProperty(qzattr::kLeftIndent, 20);
  Engine()->SetProperty(qzattr::kFirstIndent, 10);
  document_->RelayoutAfter();
  // Computed once for both drags, as moving indents changes neither the page nor its margins.
  const QZWriteHRuler::Geometry g = ruler->ComputeGeometry();
  // At y 13 the upper part is gripped, at y 17 the lower. The first indent counts from the left
  // indent, so the first line stands at 20 + 10 = 30; with the left indent dragged to 30 it has to
  // become 0 to stay there.
  DragOnRuler(ruler, {{g.textLeft + 20, 13}, {g.textLeft + 25, 13}, {g.textLeft + 30, 13}});
  EXPECT_EQ(Engine()->GetProperty(qzattr::kLeftIndent), 30);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kFirstIndent), 0) << "the first line stays at 30";
  // The drag ends within MouseDown and must leave nothing gripped for the next press.
  EXPECT_EQ(ruler->GetDraggedKind(), qzmark::kNone);
  // The lower part moves both.
  DragOnRuler(ruler, {{g.textLeft + 30, 17}, {g.textLeft + 40, 17}});
  EXPECT_EQ(Engine()->GetProperty(qzattr::kLeftIndent), 40);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kFirstIndent), 0);
}

TEST_F(QZWriteFrameTest, TabStopsAreMadeMovedAndRemovedByDraggingOffTheRuler) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  QZWriteHRuler* ruler = frame->GetHRuler();
  Engine()->SetSelection(2, 2);
  // Stays valid for the whole test, since tab stops do not move the text edges.
  const QZWriteHRuler::Geometry g = ruler->ComputeGeometry();
  // A press on the empty ruler makes a stop of the selector's kind.
  frame->GetTabSelector()->SetTabKind(3);
  DragOnRuler(ruler, {{g.textLeft + 60, 14}});
  ASSERT_EQ(Engine()->SelectionTabs().GetCount(), 1);
  EXPECT_EQ(TabPosition(Engine()->SelectionTabs().GetAt(0)), 60);
  EXPECT_EQ(TabKind(Engine()->SelectionTabs().GetAt(0)), 3);
  // Dragged along the ruler it moves.
  DragOnRuler(ruler, {{g.textLeft + 61, 14}, {g.textLeft + 75, 15}, {g.textLeft + 91, 14}});
  // The stop was gripped at 61, one pixel beside its place, and let go at 91; it lands on 90, and
  // the press made no second stop.
  ASSERT_EQ(Engine()->SelectionTabs().GetCount(), 1);
  EXPECT_EQ(TabPosition(Engine()->SelectionTabs().GetAt(0)), 90);
  auto port = std::make_unique<VOffscreenPort>(ruler->GetWidth(), ruler->GetHeight(), 32);
  ruler->Draw(port.get());
  win::GdiFlush();
  EXPECT_TRUE(testkit::MatchesGolden(SurfaceOf(*port), QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES,
                                     "qzwrite_hruler"));
  // Dragged below the ruler it is removed.
  DragOnRuler(ruler, {{g.textLeft + 90, 14}, {g.textLeft + 90, 30}, {g.textLeft + 92, 50}});
  EXPECT_EQ(Engine()->SelectionTabs().GetCount(), 0);
}

TEST_F(QZWriteFrameTest, InNormalViewTheRulerOffersNoMarginDrag) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight, 1);
  QZWriteHRuler* ruler = frame->GetHRuler();
  const QZWriteHRuler::Geometry g = ruler->ComputeGeometry();
  // Kept to compare with after the drag, which would take 20 pixels in if the margin could be
  // moved.
  const int32_t right = document_->Params().rightMargin_;
  // The right edge of the text, where the ruler shows the resize cursor in page view.
  VMouseEvent event = Click(g.textLeft + g.textWidth, 10);
  EXPECT_EQ(ruler->GetCursorAt(event), 0);
  DragOnRuler(ruler, {{g.textLeft + g.textWidth, 10}, {g.textLeft + g.textWidth - 20, 10}});
  EXPECT_EQ(document_->Params().rightMargin_, right);
}

}  // namespace qzwrite_frame_test

namespace qzwrite_frame_test {

// The language's hit test: a point of the window reaches the document's
// view under it and the layout, with the view's scrolling.
TEST_F(QZWriteFrameTest, APointOfTheWindowIsLookedUpInTheDocumentsViewUnderIt) {
  QZWriteFrame* frame = MakeFrame(kWidth, kHeight);
  const int32_t e = frame->GetPageOffset();
  const int32_t lineY = 4 + 20 + 4;
  const int32_t second = lineY + document_->GetBodyLines()->LockRecords()[0].Height;
  auto hitAt = [&](int32_t x, int32_t y, QZWriteDocument* document, QZWriteWindowHit* hit) {
    // The hit test takes points of the root, so the view's origin is added to view coordinates.
    // The document is a parameter so that one without a view can be asked for too.
    return QZWriteHitTestWindow(root_, document, frame->GetOriginX() + x, frame->GetOriginY() + y, hit);
  };
  // A point 21 from the page's edge is one pixel into the text, one at 10 is in the margin and is
  // reported as before the line, at that line's first position, 16.
  const struct {
    int32_t x, y;
    bool found;
    int32_t position;
    bool beforeLine;
  } points[] = {
      {e + 21, lineY, true, 0, false},
      {e + 10, second, true, 16, true},  // the band left of the second line
      {e + 21, -5, false, 0, false},     // on the ruler above the view
  };
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    QZWriteWindowHit hit;
    // No valid position, so a hit that left the fields unset would not pass for position 0.
    hit.from = hit.to = -1;
    EXPECT_EQ(hitAt(p.x, p.y, document_.get(), &hit), p.found);
    if (!p.found) continue;
    EXPECT_EQ(std::make_pair(hit.from, hit.to), std::make_pair(p.position, p.position));
    EXPECT_EQ(hit.beforeLine, p.beforeLine);
  }
  // Scrolled by the first line, the same point of the window is on the second.
  frame->ScrollTo(0, second - lineY, false, 0);
  QZWriteWindowHit hit;
  ASSERT_TRUE(hitAt(e + 21, lineY, document_.get(), &hit));
  // The second paragraph's first position: the hit test has added the scrolled distance to the
  // same window point that gave 0 before.
  EXPECT_EQ(hit.from, 16);
  // Outside every view, and a view of another document: nothing.
  EXPECT_FALSE(QZWriteHitTestWindow(root_, document_.get(), -50, -50, &hit));
  // Built from the same setup but shown in no view, so the point finds a view and still must not
  // count.
  QZWriteDocument other(setup_);
  EXPECT_FALSE(hitAt(e + 21, lineY, &other, &hit));
}

}  // namespace qzwrite_frame_test
