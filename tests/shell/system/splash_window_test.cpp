/*
 * Takes the splash window through its life: shown once, centred, shaped to an outline, painted and
 * closed. The window and its picture are state that the calls share without passing it, so the
 * tests that show the window first reset the native windows and close the splash before they end.
 * The bitmap decoder is tested apart from any window, on bytes built in memory. The last test sets
 * up a resource that must keep the window from appearing at all.
 */
#include "shell/system/splash_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"

namespace {

TEST(SplashWindow, CentredToolWindowClosedAnyNumberOfTimes) {
  win::ResetNativeWindows();
  ASSERT_TRUE(ShowSplashWindow(nullptr, 1));
  EXPECT_FALSE(ShowSplashWindow(nullptr, 1)) << "shown once";
  win::HWND splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  win::RECT rect{};
  win::GetWindowRect(splash, &rect);
  // On a 1280 by 1024 screen, half the 400-pixel window is taken from the middle, which gives left
  // 440 and top 312.
  EXPECT_EQ(rect.left, 1280 / 2 - 200);
  EXPECT_EQ(rect.top, 1024 / 2 - 200);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_TRUE(win::IsWindowVisible(splash));
  CloseSplashWindow();
  EXPECT_FALSE(win::IsWindow(splash));
  // The second close finds no window and must do nothing.
  CloseSplashWindow();
  EXPECT_EQ(SplashWindow(), nullptr);
}

TEST(SplashWindow, PictureIsPaintedAndTheOutlineShapesTheWindow) {
  win::ResetNativeWindows();
  ASSERT_TRUE(ShowSplashWindow(nullptr, 1));
  win::HWND splash = SplashWindow();
  // The outline is in client coordinates: as the window's shape it is moved
  // by the client area's offset inside the window.
  win::RECT frame{};
  win::POINT client{0, 0};
  win::GetWindowRect(splash, &frame);
  win::ClientToScreen(splash, &client);
  // GetWindowRgn copies into a region that already exists, so an empty one is made first. The test
  // owns that copy and deletes it itself.
  win::HRGN shape = win::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(win::GetWindowRgn(splash, shape), win::RGN_ERROR);
  win::RECT box{};
  win::GetRgnBox(shape, &box);
  EXPECT_EQ(box.left, 6 + client.x - frame.left);
  EXPECT_EQ(box.top, 6 + client.y - frame.top);
  EXPECT_EQ(box.right - box.left, 292);
  EXPECT_EQ(box.bottom - box.top, 208);
  // A rounded outline: its corner is outside, its middle inside.
  EXPECT_FALSE(win::PtInRegion(shape, box.left, box.top));
  EXPECT_TRUE(win::PtInRegion(shape, box.left + 100, box.top + 100));
  win::DeleteObject(shape);
  // The painted picture is the bitmap's: its top-left pixel is not the
  // null brush's nothing.
  win::HDC dc = win::GetDC(splash);
  ASSERT_TRUE(PaintSplashBitmap(dc));
  // The outline covers client pixels 6 to 298 across and 6 to 214 down. So (150, 30) lies inside
  // it and (350, 350) outside.
  EXPECT_NE(win::GetPixel(dc, 150, 30), win::GetPixel(dc, 350, 350));
  win::ReleaseDC(splash, dc);
  CloseSplashWindow();
  EXPECT_FALSE(PaintSplashBitmap(nullptr));  // the picture went with the window
  shape = win::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(win::GetWindowRgn(splash, shape), win::RGN_ERROR);
  win::DeleteObject(shape);
}

TEST(SplashWindow, DamagedBitmapsAreRefused) {
  // A 4-bit bitmap of 8 by 2: header, 16 colours, two rows of 4 bytes.
  std::vector<uint8_t> good(40 + 64 + 8, 0);
  StoreLE32(&good[0], 40);
  StoreLE32(&good[4], 8);
  StoreLE32(&good[8], 2);
  StoreLE16(&good[12], 1);
  StoreLE16(&good[14], 4);
  SplashBitmap out;
  ASSERT_TRUE(DecodeSplashBitmap(good.data(), uint32_t(good.size()), &out));
  EXPECT_EQ(out.width, 8);
  EXPECT_EQ(out.height, 2);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;  // 16 or 32 bits
    size_t size;
  };
  // Each case overwrites one header field, at byte offset "at", in a fresh copy of the good
  // bitmap. Height 3, for example, needs 12 bytes of rows where 8 are present. The first case
  // rewrites the header size with the 40 it already has, so its shortened length is the sole
  // damage.
  const Case cases[] = {
      {"one row byte short", 0, 40, 32, good.size() - 1},
      {"header size", 0, 12, 32, good.size()},
      {"rows beyond the bytes", 8, 3, 32, good.size()},
      {"top-down rows beyond the bytes", 8, uint32_t(-3), 32, good.size()},
      {"no width", 4, 0, 32, good.size()},
      {"colour count past the depth", 32, 17, 32, good.size()},
      {"compressed", 16, 2, 32, good.size()},
      {"depth 16", 14, 16, 16, good.size()},
      {"huge width", 4, 0x7FFFFFFF, 32, good.size()},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.width == 32) StoreLE32(&bad[c.at], c.value);
    else StoreLE16(&bad[c.at], uint16_t(c.value));
    EXPECT_FALSE(DecodeSplashBitmap(bad.data(), uint32_t(c.size), &out)) << c.what;
  }
  StoreLE32(&good[8], uint32_t(-2));  // top-down rows are fine
  EXPECT_TRUE(DecodeSplashBitmap(good.data(), uint32_t(good.size()), &out));
  // One byte less than the 40-byte header.
  EXPECT_FALSE(DecodeSplashBitmap(good.data(), 39, &out));
}

class SplashOffTest : public SandboxTest {};

TEST_F(SplashOffTest, AResourceScssOneTurnsTheSplashOff) {
  win::ResetNativeWindows();
  // The name is a Pascal string with length byte 11. The literal is split because C is a hex digit
  // and would otherwise be read as part of the \x escape.
  const unsigned char name[] = "\x0B" "C:\\scss.rsr";
  CreateResourceFile(name);
  const int16_t file = OpenResourceFile(name);
  ASSERT_GT(file, 0);
  Handle data = AllocHandle(0);
  // The entry's data is zero bytes long, so its presence is enough to turn the splash off.
  AddResourceEntry(data, FourCC("SCSS"), 1, reinterpret_cast<const unsigned char*>(""));
  EXPECT_FALSE(ShowSplashWindow(nullptr, 1));
  EXPECT_EQ(SplashWindow(), nullptr);
  CloseResourceFile(file);
}

}  // namespace
