#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/gfx/surface_compare.h"
#include "platform/qd/port.h"

namespace gdi_native_test {

class NativeContexts : public ::testing::Test {
 protected:
  void SetUp() override { objectsBefore_ = gdi::LiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(gdi::LiveObjectCount(), objectsBefore_); }
  int32_t objectsBefore_ = 0;
};

// A port's context draws in the port's local coordinates into its pixels,
// within its visible region, and follows the port when it moves.
TEST_F(NativeContexts, APortsContextDrawsIntoItsPixels) {
  gfx::Surface pixels;
  ASSERT_EQ(pixels.Create(20, 10, gfx::kWhite), 0);
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  AttachPortSurface(&port, &pixels, Point{0, 0});
  SetPortOrigin(10, 5);
  *port.visRegion = gfx::Region(Rect{5, 10, 15, 25});  // local: the left half of the pixels
  win::HDC dc = NativeDeviceContext(&port);
  ASSERT_NE(dc, nullptr);
  EXPECT_NE(dc, FallbackDeviceContext());
  win::HBRUSH red = win::CreateSolidBrush(win::RGB(255, 0, 0));
  const win::RECT everything{0, 0, 40, 20};
  win::FillRect(dc, &everything, red);
  EXPECT_EQ(gfx::CountPixelsOfColor(pixels, Rect{0, 0, 10, 15}, 0xFF0000), 15 * 10);
  EXPECT_EQ(gfx::CountPixelsOfColor(pixels, Rect{0, 15, 10, 20}, gfx::kWhite), 5 * 10);
  // Moved back to (0, 0) with all its pixels visible: the same context
  // draws at the new place.
  SetPortOrigin(0, 0);
  *port.visRegion = gfx::Region(port.portRect);
  EXPECT_EQ(NativeDeviceContext(&port), dc);
  win::HBRUSH blue = win::CreateSolidBrush(win::RGB(0, 0, 255));
  const win::RECT corner{18, 8, 20, 10};
  win::FillRect(dc, &corner, blue);
  EXPECT_EQ(pixels.PixelAt(19, 9), 0x0000FFu);
  win::DeleteObject(red);
  win::DeleteObject(blue);
  ReleaseNativeDeviceContext(&port);
  ClosePortRecord(&port);
  SetCurrentPort(saved);
}

TEST_F(NativeContexts, APortWithoutPixelsHasTheFallback) {
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  win::HDC fallback = FallbackDeviceContext();
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(NativeDeviceContext(&port), fallback);
  EXPECT_EQ(NativeDeviceContext(nullptr), fallback);
  EXPECT_EQ(win::GetDeviceCaps(fallback, win::BITSPIXEL), 32);
  ReleaseNativeDeviceContext(&port);  // it has none of its own: nothing happens
  EXPECT_EQ(FallbackDeviceContext(), fallback);
  ClosePortRecord(&port);
  SetCurrentPort(saved);
}

}  // namespace gdi_native_test
