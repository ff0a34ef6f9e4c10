// What the widget base draws: its frames (black, and the dialog look's entry
// frame reaching past attached bars), the focus ring, the drop hilite and the
// erased area of a hidden widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/views/looks/vlooks.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/core/object/framework_memory.h"
#include "tests/toolkit/drawing_fixture.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/widgets/widget.h"

namespace {

class Hidden : public Widget {
 public:
  bool IsShown() override { return false; }
};

class WidgetDrawing : public DrawingTest {
 protected:
  void SetUp() override {
    StartGraphics();
    MakeWorld(220, 90);
    UseProgramIcons();
  }
  void TearDown() override {
    DrawingTest::TearDown();
    EndGraphics();
  }
  void Place(Widget* w, Rect r) { w->SetBounds(&r, false); }
  void Unclip() {
    Rect all{0, 0, 90, 220};
    ClipToRect(&all);
  }
  std::vector<uint32_t> Snapshot() {
    std::vector<uint32_t> pixels;
    for (int16_t v = 0; v < 90; ++v)
      for (int16_t h = 0; h < 220; ++h) pixels.push_back(Pixels().PixelAt(h, v));
    return pixels;
  }
  FrameworkMemory memory_;
};

TEST_F(WidgetDrawing, FramesFocusRingHiliteAndHiddenArea) {
  Widget black, looked, ring, hilited, hBar, vBar;
  Hidden hidden;
  Place(&black, {12, 12, 40, 60});
  black.SetFrameStyle(kFrameBlack);
  Place(&looked, {12, 80, 40, 120});
  looked.SetFrameStyle(kFrameLook);
  looked.AttachHorizontalBar(&hBar);
  looked.AttachVerticalBar(&vBar);
  Place(&ring, {60, 12, 78, 60});
  Place(&hilited, {60, 160, 78, 200});
  Place(&hidden, {10, 160, 40, 200});

  black.Draw();
  Unclip();
  looked.Draw();
  Unclip();
  ring.DrawFocusRing();
  Unclip();
  Rect ink{10, 150, 45, 210};
  PaintRectArea(&ink);
  hidden.Draw();  // erases its own bounds out of the black
  Unclip();

  const std::vector<uint32_t> before = Snapshot();
  hilited.ToggleDropHilite(nullptr);
  EXPECT_NE(Snapshot(), before);
  hilited.ToggleDropHilite(nullptr);
  EXPECT_EQ(Snapshot(), before);  // drawn twice, the hilite is gone
  hilited.ToggleDropHilite(nullptr);

  testkit::GoldenOptions options;
  options.channelThreshold = 8;
  options.pixelBudget = 20;
  EXPECT_TRUE(testkit::MatchesGolden(Pixels(), QZ_TOOLKIT_WIDGETS_GOLDEN, QZ_TOOLKIT_IMAGES,
                                     "widget_decorations", options));
}

// A hidden widget erases to the dialog look's window background, which is
// the face colour of the standard colours (not a grey of the ramp looks).
TEST_F(WidgetDrawing, AHiddenWidgetErasesToTheDialogLooksBackground) {
  const RGBColor savedFace = StdFaceRGB;
  StdFaceRGB = RGBColor{0xC0C0, 0xB0B0, 0xA0A0};
  Hidden hidden;
  Place(&hidden, {10, 10, 30, 30});
  hidden.Draw();
  StdFaceRGB = savedFace;
  EXPECT_EQ(Pixels().PixelAt(20, 20) & 0xFFFFFF, 0xC0B0A0u);
}

}  // namespace
