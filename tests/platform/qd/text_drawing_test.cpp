#include "platform/qd/text_drawing.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// The colours a run of text leaves in a port's pixels: smooth text adds the
// shades of its edges; one-bit ports and worlds of fewer than 16 bits keep
// black and white only.
int32_t ColoursAfterText(GrafPtr port, const gfx::Surface& pixels) {
  SetCurrentPort(port);
  SetTextFont(0);
  SetTextSize(18);
  MovePenTo(4, 24);
  DrawTextRun("Smooth", 0, 6);
  std::set<gfx::Color> colours;
  for (int v = 0; v < pixels.Height(); ++v)
    for (int h = 0; h < pixels.Width(); ++h) colours.insert(pixels.PixelAt(h, v) & gfx::kColorMask);
  return int32_t(colours.size());
}

TEST(TextDrawingTest, TextIsSmoothOnlyInPortsOfSixteenBitsOrMore) {
  for (const bool colour : {false, true}) {
    gfx::Surface pixels;
    ASSERT_EQ(pixels.Create(90, 32, gfx::kWhite), 0);
    GrafPort port;
    if (colour) OpenColorPortRecord(&port);
    else OpenPortRecord(&port);
    AttachPortSurface(&port, &pixels, Point{0, 0});
    const int32_t colours = ColoursAfterText(&port, pixels);
    if (colour) EXPECT_GT(colours, 4);
    else EXPECT_EQ(colours, 2);
    SetCurrentPort(nullptr);
    ClosePortRecord(&port);
  }
  const Rect bounds{0, 0, 32, 90};
  for (const int16_t depth : {1, 8, 16, 32}) {
    GrafPtr world = nullptr;
    ASSERT_EQ(NewOffscreenWorld(&world, depth, &bounds, nullptr, nullptr, 0), 0);
    const gfx::Surface& pixels = *PortSurface(world);
    const int32_t colours = ColoursAfterText(world, pixels);
    if (depth >= 16) EXPECT_GT(colours, 4) << depth;
    else EXPECT_EQ(colours, 2) << depth;
    SetCurrentPort(nullptr);
    DisposeOffscreenWorld(world);
  }
}

}  // namespace
