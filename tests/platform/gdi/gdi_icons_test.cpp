/*
 * Draws a small monochrome icon into an off-screen surface and compares single pixels with what
 * the mask and image bits should give. The fixture builds the surface, its context and the icon
 * for each test, and its live object count, taken first and compared last, shows whether an object
 * was left behind. One test varies the drawing flags and the background brush, the other stretches
 * the icon and passes arguments that must be refused.
 */
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace gdi_icons_test {

using namespace win;

// A one-bit icon of four pixels, one of each mask and image pair: shown
// black, shown white, transparent, and inverting.
class GdiIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    liveBefore_ = gdi::LiveObjectCount();
    ASSERT_EQ(surface_.Create(16, 4, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
    // Rows of a one-bit bitmap are padded to 16 bits, hence the zero bytes. The leading bits are
    // 0011 for the mask and 0101 for the image, so the pairs from left to right are 00, 01, 10 and
    // 11.
    const uint8_t bits[] = {0x30, 0x00, 0x50, 0x00};  // mask row, image row
    HBITMAP mask = CreateBitmap(4, 2, 1, 1, bits);
    // With no colour bitmap, the mask bitmap holds both halves, mask above image, so its two rows
    // make an icon one pixel high.
    const ICONINFO info{1, 0, 0, mask, nullptr};
    icon_ = CreateIconIndirect(&info);
    // The icon has its own copy of the bits, so the caller still owns the mask bitmap and must
    // delete it.
    DeleteObject(mask);
    ASSERT_NE(icon_, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(DestroyIcon(icon_));
    // A second destroy must fail on the stale handle.
    EXPECT_FALSE(DestroyIcon(icon_));
    EXPECT_TRUE(DeleteDC(dc_));
    EXPECT_EQ(gdi::LiveObjectCount(), liveBefore_);
  }
  void Ground(COLORREF c) {
    HBRUSH brush = CreateSolidBrush(c);
    const RECT all{0, 0, 16, 4};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  gfx::Color At(int32_t x, int32_t y) const { return surface_.Row(y)[x] & 0xFFFFFF; }

  gfx::Surface surface_;
  HDC dc_ = nullptr;
  HICON icon_ = nullptr;
  int32_t liveBefore_ = 0;
};

TEST_F(GdiIcons, MaskAndImageCombineByFlags) {
  constexpr gfx::Color kRed = 0xFF0000, kCyan = 0x00FFFF, kBlue = 0x0000FF, kYellow = 0xFFFF00;
  constexpr gfx::Color kBlack = 0, kWhite = 0xFFFFFF;
  struct Case {
    const char* what;
    UINT flags;
    bool brush;
    // Each pixel is (ground AND mask) XOR image. On red, pair 11 gives red XOR white, which is
    // cyan; over the blue brush it gives yellow.
    gfx::Color expected[4];
  } cases[] = {
      {"normal", DI_NORMAL, false, {kBlack, kWhite, kRed, kCyan}},
      {"mask only", DI_MASK, false, {kBlack, kBlack, kRed, kRed}},
      {"image only", DI_IMAGE, false, {kBlack, kWhite, kBlack, kWhite}},
      {"over a blue flicker-free brush", DI_NORMAL, true, {kBlack, kWhite, kBlue, kYellow}},
  };
  for (const Case& c : cases) {
    // A COLORREF keeps red in its low byte, while surface colours keep it in the high one, so
    // 0x0000FF here is read back as 0xFF0000.
    Ground(0x0000FF);  // red
    SetBkColor(dc_, 0x00FF00), SetTextColor(dc_, 0xFF0000);  // the context's colours play no part
    HBRUSH blue = c.brush ? CreateSolidBrush(0xFF0000) : nullptr;
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, so it covers x 1 to 4
    // and leaves columns 0 and 5 red.
    EXPECT_TRUE(DrawIconEx(dc_, 1, 1, icon_, 0, 0, 0, blue, c.flags)) << c.what;
    if (blue) DeleteObject(blue);
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(At(1 + x, 1), c.expected[x]) << c.what << " " << x;
    EXPECT_EQ(At(0, 1), kRed) << c.what;
    EXPECT_EQ(At(5, 1), kRed) << c.what;
  }
}

TEST_F(GdiIcons, StretchedAndRefused) {
  Ground(0xFFFFFF);
  EXPECT_TRUE(DrawIconEx(dc_, 0, 0, icon_, 8, 2, 0, nullptr, DI_NORMAL));
  // Each icon pixel becomes two wide and two high. On white the transparent pair stays white and
  // the inverting pair turns black.
  const gfx::Color row[8] = {0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), row[x]) << x << "," << y;
  EXPECT_FALSE(DrawIconEx(dc_, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DrawIconEx(nullptr, 0, 0, icon_, 0, 0, 0, nullptr, DI_NORMAL));
  // Flags of 0 ask for neither mask nor image, which counts as a failure.
  EXPECT_FALSE(DrawIconEx(dc_, 0, 0, icon_, 0, 0, 0, nullptr, 0));
  // A mask of one row cannot hold mask and image; sizes must agree.
  HBITMAP one = CreateBitmap(4, 1, 1, 1, nullptr), wide = CreateBitmap(5, 1, 1, 32, nullptr);
  const ICONINFO noImage{1, 0, 0, one, nullptr}, mismatched{1, 0, 0, one, wide};
  EXPECT_EQ(CreateIconIndirect(&noImage), nullptr);
  EXPECT_EQ(CreateIconIndirect(&mismatched), nullptr);
  DeleteObject(one);
  DeleteObject(wide);
}

}  // namespace gdi_icons_test
