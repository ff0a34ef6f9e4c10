// The rulers and the tab selector: the scale drawn at 96 dpi in each unit
// (reviewed pictures), the dragger's snapping, limits and Control, a tab
// dragged off the ruler and back, and a margin dragged on the vertical
// ruler with the scripted mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "plugins/qzwrite/editing/qzwrite_rulers.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
// The window fixture of the frames' tests; its pictures would be this
// folder's.
#define QZ_VIEWS_GOLDEN QZ_QZWRITE_EDITING_GOLDEN
#define QZ_VIEWS_IMAGES QZ_PLUGINS_IMAGES
#include "tests/framework/views/frames/frames_fixture.h"

namespace qzwrite_rulers_test {

using P = QZWriteDocParams;

class RulersTest : public FramesTest {
 protected:
  void SetUp() override {
    FramesTest::SetUp();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    setup_.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup_);
    document_->LoadParts();
    document_->Params().viewMode_ = 0;
  }
  void TearDown() override {
    document_.reset();
    delete gSystem;
    gSystem = savedSystem_;
    FramesTest::TearDown();
  }
  // The Control key held (or let go) as the layer reads it.
  static void HoldControl(bool down) {
    win::InjectInput({down ? win::InputKind::kKeyDown : win::InputKind::kKeyUp, {0, 0}, win::VK_CONTROL});
    win::MSG m;
    for (int32_t i = 0; i < 4 && win::PeekMessageA(&m, nullptr, win::WM_KEYDOWN, win::WM_KEYUP, win::PM_REMOVE); ++i) {
    }
    ASSERT_EQ(win::GetAsyncKeyState(win::VK_CONTROL) < 0, down);
  }
  static uint32_t Ink(const gfx::Surface& s, int32_t h, int32_t v) { return s.PixelAt(h, v) & gfx::kColorMask; }

  VSystem* savedSystem_ = nullptr;
  QZWriteDocument::Setup setup_;
  std::unique_ptr<QZWriteDocument> document_;
};

TEST_F(RulersTest, TheScaleOfEachUnitDrawsAsReviewed) {
  VOffscreenPort port(420, 320, 32);
  ASSERT_NE(port.GetDC(), nullptr);
  port.SetFillRGB(0xFFFFFF);
  port.SetFillPattern(5);
  port.PaintRect(0, 0, 420, 320);
  QZWriteVRuler vertical(root_, Place(VRect(0, 0, 20, 320)), document_.get(), nullptr);
  // Four horizontal bands of 20 rows from x 30: centimetres forward,
  // inches, pixels, then centimetres backward from x 400 with x 325 kept
  // free (the number 2 is left out).
  for (int32_t unit = 0; unit < 4; ++unit) {
    document_->Params().unit_ = unit == 3 ? 0 : unit;
    port.PushOriginOffset(0, unit * 24);
    vertical.DrawScale(&port, VRect(30, 0, 370, 20), unit != 3, false, unit == 3 ? 325 : -32000);
    port.PopOriginOffset();
  }
  document_->Params().unit_ = 0;
  vertical.Draw(&port);
  win::GdiFlush();
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_rulers"));

  // The centimetre scale at 96 dpi: marks at 9, 18 (the longer middle one)
  // and 28 pixels, the number 1 centred on 37 (96 x 0.3937 truncated).
  const int32_t zero = 30;
  EXPECT_NE(Ink(*surface, zero + 9, 11), 0xFFFFFFu);
  EXPECT_NE(Ink(*surface, zero + 9, 12), 0xFFFFFFu);
  EXPECT_EQ(Ink(*surface, zero + 9, 10), 0xFFFFFFu);
  EXPECT_EQ(Ink(*surface, zero + 9, 13), 0xFFFFFFu);
  EXPECT_NE(Ink(*surface, zero + 18, 10), 0xFFFFFFu);
  EXPECT_NE(Ink(*surface, zero + 18, 13), 0xFFFFFFu);
  EXPECT_NE(Ink(*surface, zero + 28, 11), 0xFFFFFFu);
  int32_t left = 1000, right = -1;
  for (int32_t h = zero + 29; h < zero + 46; ++h)
    for (int32_t v = 0; v < 20; ++v)
      if (Ink(*surface, h, v) != 0xFFFFFFu) left = std::min(left, h), right = std::max(right, h);
  ASSERT_GE(right, left) << "the number 1 is drawn";
  EXPECT_NEAR((left + right) / 2.0 - zero, 37, 2.0);
  EXPECT_EQ(Ink(*surface, zero, 11), 0xFFFFFFu) << "no number and no mark at zero";
}

TEST_F(RulersTest, TheDraggerSnapsToTheUnitKeepsItsLimitsAndMovesByPixelsWithControl) {
  struct Case {
    int32_t unit;
    int16_t direction;
    int32_t start, minimum, maximum;
    std::vector<int32_t> deltas;
    std::vector<int32_t> values;
    bool control;
  };
  const Case cases[] = {
      // Quarter centimetres: 9, 18, 28, 37 pixels.
      {0, 1, 0, 0, 500, {20, 3, 5, 9}, {18, 18, 28, 37}, false},
      // Eighths of an inch: 12, 24 pixels.
      {1, 1, 0, 0, 500, {13, 4, 7}, {12, 12, 24}, false},
      // Tens of pixels, rounded.
      {2, 1, 0, 0, 500, {14, 1, 40}, {10, 20, 60}, false},
      // A start value is snapped and clamped at once.
      {2, 1, 47, 0, 500, {0}, {50}, false},
      {2, 1, 47, 0, 30, {}, {}, false},
      // The value shrinks as the mouse goes on for direction 0.
      {2, 0, 100, 0, 500, {20, -5}, {80, 90}, false},
      // Stopped at the limits.
      {0, 1, 50, 30, 120, {200, -400}, {120, 30}, false},
      // With Control held the value moves pixel by pixel.
      {0, 1, 0, 0, 500, {20, 3, 1}, {20, 23, 24}, true},
  };
  QZWriteRuler ruler(root_, Place(VRect(0, 0, 20, 150)), document_.get(), nullptr);
  auto* view = new VView(root_, Place(VRect(20, 0, 180, 150)));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << c.unit << " start " << c.start);
    HoldControl(c.control);
    QZWriteRulerDragger dragger(view, Click(0, 0), &ruler, qzmark::kTopMargin, false, c.start, c.direction, c.unit,
                                60, c.minimum, c.maximum);
    if (c.deltas.empty()) {
      EXPECT_EQ(dragger.GetValue(), 30);
      EXPECT_EQ(dragger.GetGuide().y, 60 - 17) << "the guide line moves with the first value";
    }
    for (size_t i = 0; i < c.deltas.size(); ++i) {
      const int32_t before = dragger.GetValue();
      const int32_t change = dragger.Move(c.deltas[i]);
      EXPECT_EQ(dragger.GetValue(), c.values[i]) << "step " << i;
      EXPECT_EQ(change, c.direction ? c.values[i] - before : before - c.values[i]);
      EXPECT_EQ(ruler.GetDraggedPosition(), c.values[i]);
    }
    // A move through the tracking operation moves the guide line by the
    // change, so it stops where the value stops.
    dragger.DragMoved(nullptr, nullptr, nullptr, 0, 1000);
    const int32_t stopped = dragger.GetGuide().y;
    dragger.DragMoved(nullptr, nullptr, nullptr, 0, 1000);
    EXPECT_EQ(dragger.GetGuide().y, stopped) << "at the limit the guide line stays";
    EXPECT_EQ(dragger.GetValue(), c.direction ? c.maximum : c.minimum);
  }
  HoldControl(false);
}

TEST_F(RulersTest, ATabDraggedOffTheRulerLosesItsGuideLineAndGetsItBackWithin20Pixels) {
  QZWriteRuler ruler(root_, Place(VRect(0, 0, 200, 20)), document_.get(), nullptr);
  auto* view = new VView(root_, Place(VRect(0, 20, 200, 130)));
  VOffscreenPort port(200, 150, 32);
  port.SetFillRGB(0xFFFFFF);
  port.SetFillPattern(5);
  port.PaintRect(0, 0, 200, 150);
  document_->Params().unit_ = 2;
  QZWriteRulerDragger tab(view, Click(50, 10), &ruler, qzmark::kTab, true, 50, 1, 2, 50, 0, 190);
  tab.BeginDrag(&port);
  tab.DrawFeedback(&port, false);
  struct Step {
    int32_t dy;
    bool onRuler;
  };
  for (const Step& s : {Step{15, true}, Step{5, true}, Step{1, false}, Step{30, false}, Step{-30, false},
                        Step{-1, true}, Step{-41, false}, Step{20, true}}) {
    tab.DragMoved(&port, nullptr, nullptr, 0, s.dy);
    EXPECT_EQ(tab.IsTabOnRuler(), s.onRuler);
    EXPECT_EQ(ruler.IsTabDraggedOff(), !s.onRuler);
  }
  tab.DrawFeedback(&port, true);
  tab.EndDrag(&port, nullptr);
  win::GdiFlush();
  // Every line drawn was erased again: the inverted feedback left nothing.
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  int32_t ink = 0;
  for (int32_t v = 0; v < 150; ++v)
    for (int32_t h = 0; h < 200; ++h) ink += Ink(*surface, h, v) != 0xFFFFFFu;
  EXPECT_EQ(ink, 0);
  EXPECT_EQ(ruler.GetDraggedKind(), qzmark::kNone);

  // Kind 10 shows no guide line at all.
  ink = 0;
  QZWriteRulerDragger plain(view, Click(50, 10), &ruler, qzmark::kNoGuide, true, 50, 1, 2, 50, 0, 190);
  plain.BeginDrag(&port);
  plain.DrawFeedback(&port, false);
  win::GdiFlush();
  for (int32_t v = 0; v < 150; ++v)
    for (int32_t h = 0; h < 200; ++h) ink += Ink(*surface, h, v) != 0xFFFFFFu;
  EXPECT_EQ(ink, 0);
}

TEST_F(RulersTest, ScrollingDuringADragMovesTheValueByWhatTheViewScrolled) {
  auto* view = new VScrolledView(root_, Place(VRect(20, 0, 180, 150)));
  view->SetContentSize(180, 400, false, 0);
  QZWriteRuler ruler(root_, Place(VRect(0, 0, 20, 150)), document_.get(), view);
  QZWriteRulerDragger dragger(view, Click(0, 0), &ruler, qzmark::kTopMargin, false, 100, 1, 2, 100, 0, 450);
  struct Step {
    int32_t dv, scrollY, value, guide;
  };
  // The guide stays under the mouse while the value follows the content;
  // at its limit the value stops and the guide goes with the content.
  for (const Step& s : {Step{20, 20, 120, 100}, Step{0, 20, 120, 100}, Step{200, 220, 320, 100},
                        Step{-60, 160, 260, 100}, Step{90, 250, 350, 100}, Step{150, 400, 450, 50}}) {
    dragger.AutoScroll(nullptr, 0, s.dv);
    EXPECT_EQ(view->GetScrollY(), s.scrollY);
    EXPECT_EQ(dragger.GetValue(), s.value);
    EXPECT_EQ(dragger.GetGuide().y, s.guide);
  }
}

TEST_F(RulersTest, TheVerticalRulerDragsTheCurrentTextsMarginsWithTheMouse) {
  auto* vertical = new QZWriteVRuler(root_, Place(VRect(0, 0, 20, 150)), document_.get(), nullptr);
  P& params = document_->Params();
  params.unit_ = 0;
  const int32_t bottom = params.margins_[P::kBottom];
  params.margins_[P::kTop] = 75;
  int32_t top = 0, height = 0;
  vertical->GetBand(&top, &height);
  EXPECT_EQ(top, 4 + 75);
  EXPECT_EQ(height, params.GetPaperHeight() - bottom - 75);

  // The cursor shows over the band's edges of the strip only.
  struct Where {
    int32_t x, y, cursor;
  };
  for (const Where& w : {Where{10, top, QZWriteVRuler::kEdgeCursor}, Where{3, top - 4, QZWriteVRuler::kEdgeCursor},
                         Where{17, top + 4, QZWriteVRuler::kEdgeCursor}, Where{10, top + 5, 0}, Where{2, top, 0},
                         Where{18, top, 0}}) {
    VMouseEvent event = Click(w.x, w.y);
    EXPECT_EQ(vertical->GetCursorAt(event), w.cursor) << w.x << "," << w.y;
  }

  // Pressed on the band's top edge and dragged 20 pixels down: the top
  // margin snaps to the quarter centimetre (75 + 20 = 95 -> 2.5 cm = 94).
  auto drag = [&](int32_t fromY, int32_t toY) {
    InputScript script;
    int32_t sx = 0, sy = 0;
    ScreenPoint(10, fromY, &sx, &sy);
    script.Press(sx, sy);
    ScreenPoint(10, (fromY + toY) / 2, &sx, &sy);
    script.MoveTo(sx, sy);
    ScreenPoint(10, toY, &sx, &sy);
    script.MoveTo(sx, sy);
    script.Release(sx, sy);
    VMouseEvent down = Click(10, fromY);
    vertical->MouseDown(down);
  };
  drag(top, top + 20);
  EXPECT_EQ(params.margins_[P::kTop], 94);
  EXPECT_TRUE(document_->IsModified());
  EXPECT_EQ(vertical->GetDraggedKind(), qzmark::kNone);

  // Dragged far down the top margin stops at its limit: 50 pixels of body
  // stay above the bottom margin.
  params.margins_[P::kBottom] = params.GetPaperHeight() - 170;
  int32_t minimum = 0, maximum = 0;
  document_->GetMarginLimits(P::kTop, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 120);
  vertical->GetBand(&top, &height);
  drag(top, 145);
  EXPECT_EQ(params.margins_[P::kTop], 120);

  // A read-only document takes nothing from its ruler.
  const int32_t kept = params.margins_[P::kTop];
  document_->SetReadOnly(true);
  vertical->GetBand(&top, &height);
  drag(top, top + 30);
  EXPECT_EQ(params.margins_[P::kTop], kept);
}

TEST_F(RulersTest, TheTabSelectorKeepsItsKindAndDrawsItsBox) {
  QZWriteTabSelector selector(root_, Place(VRect(0, 0, 21, 21)), document_.get(), nullptr, nullptr, 12100);
  EXPECT_EQ(selector.GetTabKind(), 1);
  for (int16_t kind : {int16_t(3), int16_t(0), int16_t(6), int16_t(5)}) selector.SetTabKind(kind);
  EXPECT_EQ(selector.GetTabKind(), 5) << "kinds outside 1 to 5 are refused";
  // A press outside the box is handled and opens nothing.
  VMouseEvent outside = Click(2, 10);
  EXPECT_TRUE(selector.MouseDown(outside));
  EXPECT_EQ(selector.GetLastChoice(), 0);

  VOffscreenPort port(21, 21, 32);
  port.SetFillRGB(0xFFFFFF);
  port.SetFillPattern(5);
  port.PaintRect(0, 0, 21, 21);
  selector.SetTabKind(1);
  selector.Draw(&port);
  win::GdiFlush();
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES,
                                     "qzwrite_tab_selector"));
}

}  // namespace qzwrite_rulers_test
