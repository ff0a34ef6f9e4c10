/*
 * Checks the GDI layer by drawing through a device context and reading the pixels back from the
 * surface beneath it, and by looking at return values and handles. The drawing tests share a
 * fixture that counts live objects before the context exists and again after it is deleted, so
 * each test must deselect and delete what it makes. Tests of region data, module lookup and screen
 * capabilities need no surface and stand alone. Two of those flip process-wide switches and put
 * them back, since later tests would otherwise see the changed state.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/surface_compare.h"
#include "platform/mod/modules.h"

namespace {

using namespace win;

// A white 40 x 30 surface with a context drawing into it.
class GdiSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    liveBefore_ = gdi::LiveObjectCount();
    ASSERT_EQ(surface_.Create(40, 30, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(DeleteDC(dc_));
    EXPECT_EQ(gdi::LiveObjectCount(), liveBefore_);  // every object deleted
  }
  // Rect is ordered top, left, bottom, right, so 30 is the height and 40 the width; the win::RECT
  // values elsewhere start with left.
  int32_t Count(gfx::Color c) { return gfx::CountPixelsOfColor(surface_, Rect{0, 0, 30, 40}, c); }

  gfx::Surface surface_;
  HDC dc_ = nullptr;
  int32_t liveBefore_ = 0;
};

TEST_F(GdiSurface, SelectedObjectsAreNotDeletedAndStockObjectsSurviveDeletion) {
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  // SelectObject hands back the object it replaces. A fresh context holds the stock white brush,
  // which must be selected again before the new brush can be deleted.
  HGDIOBJ previous = SelectObject(dc_, brush);
  EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(brush));  // still selected
  SelectObject(dc_, previous);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));  // stale handle: refused, nothing touched
  // Deleting a stock object reports success but has no effect, so the next lookup still finds the
  // pen.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_NE(GetStockObject(BLACK_PEN), nullptr);
  // A value that was never a handle is refused with null, and the selection stays as it was.
  EXPECT_EQ(SelectObject(dc_, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
}

TEST_F(GdiSurface, GeometricPensGetFlatOrRoundEnds) {
  struct Case {
    uint32_t cap;
    gfx::Color beyondEnd;  // the pixel just past the end point, on the line
  };
  // The line ends at x 30. A flat end stops there, while a round one adds a half circle of radius
  // 3, half the width of 6, and so covers x 31.
  for (const Case c : {Case{PS_ENDCAP_FLAT, gfx::kWhite}, Case{PS_ENDCAP_ROUND, gfx::kBlack}}) {
    surface_.Fill(gfx::kWhite);
    LOGBRUSH lb{BS_SOLID, 0, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_JOIN_MITER | c.cap, 6, &lb, 0, nullptr);
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, 10, 15, nullptr);
    LineTo(dc_, 30, 15);
    // The pen has to leave the context first, because deleting a selected object fails.
    SelectObject(dc_, old);
    DeleteObject(pen);
    EXPECT_EQ(surface_.PixelAt(20, 12), gfx::kBlack);  // 6 rows: 12 to 17
    EXPECT_EQ(surface_.PixelAt(20, 17), gfx::kBlack);
    EXPECT_EQ(surface_.PixelAt(20, 18), gfx::kWhite);
    EXPECT_EQ(surface_.PixelAt(31, 15), c.beyondEnd) << c.cap;
  }
}

TEST_F(GdiSurface, MixModesAndHatchesFollowTheContextColours) {
  RECT all{0, 0, 40, 30};
  HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
  FillRect(dc_, &all, grey);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc_, red);
  HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
  // The mix works bit by bit on the colours: 0x808080 AND 0xFF0000 is 0x800000.
  SetROP2(dc_, R2_MASKPEN);  // grey AND red
  // With the null pen the filled area is one pixel smaller to the right and below: 0 to 9 here,
  // where a drawn border would reach 10.
  Rectangle(dc_, 0, 0, 11, 11);
  EXPECT_EQ(surface_.PixelAt(5, 5), gfx::Color(0x800000));
  EXPECT_EQ(surface_.PixelAt(10, 10), gfx::Color(0x808080));  // no pen: right and bottom left out
  // The inverse of the XOR: 0x808080 XOR 0xFF0000 is 0x7F8080, and inverted it is 0x807F7F.
  SetROP2(dc_, R2_NOTXORPEN);
  Rectangle(dc_, 20, 0, 31, 11);
  EXPECT_EQ(surface_.PixelAt(25, 5), gfx::Color(~(0x808080u ^ 0xFF0000u) & 0xFFFFFF));
  SetROP2(dc_, R2_COPYPEN);

  // A hatch draws its lines in the brush colour, the rest in the background
  // colour only when opaque.
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 255));
  // The hatch repeats every 8 pixels and the box starts at a multiple of 8, so its line falls on
  // row 19 and row 18 shows the background.
  RECT box{0, 16, 8, 24};
  SetBkColor(dc_, RGB(0, 255, 0));
  SetBkMode(dc_, OPAQUE);
  FillRect(dc_, &box, hatch);
  EXPECT_EQ(surface_.PixelAt(0, 19), gfx::Color(0x0000FF));
  EXPECT_EQ(surface_.PixelAt(0, 18), gfx::Color(0x00FF00));
  RECT box2{10, 16, 18, 24};
  SetBkMode(dc_, TRANSPARENT);
  FillRect(dc_, &box2, hatch);
  EXPECT_EQ(surface_.PixelAt(10, 18), gfx::Color(0x808080));
  // Both old objects go back in before the loop deletes the brushes, or the red one would be
  // refused and the count in TearDown would not match.
  SelectObject(dc_, oldBrush);
  SelectObject(dc_, oldPen);
  for (HGDIOBJ o : {grey, red, hatch}) DeleteObject(o);
}

TEST_F(GdiSurface, ClippingIsSavedAsARegionAndTurnedOff) {
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc_, probe), 0);  // no clip region yet
  EXPECT_EQ(IntersectClipRect(dc_, 5, 5, 15, 15), SIMPLEREGION);
  // Taking x 5 to 9 out of the 10 x 10 square leaves a single rectangle, x 10 to 14 and y 5 to 14,
  // hence still SIMPLEREGION.
  EXPECT_EQ(ExcludeClipRect(dc_, 5, 5, 10, 15), SIMPLEREGION);
  // GetClipRgn copies the clip into a region the caller already owns; it returns 1 when there is a
  // clip and 0 when there is none.
  EXPECT_EQ(GetClipRgn(dc_, probe), 1);
  RECT box;
  EXPECT_EQ(GetRgnBox(probe, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.right, 15);
  RECT outside{0, 0, 5, 5};
  EXPECT_FALSE(RectVisible(dc_, &outside));
  RECT all{0, 0, 40, 30};
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The fill covers the whole surface, but only the 5 x 10 clip takes it.
  EXPECT_EQ(Count(gfx::kBlack), 50);
  EXPECT_EQ(SelectClipRgn(dc_, nullptr), SIMPLEREGION);  // off: the whole surface
  EXPECT_EQ(GetClipRgn(dc_, probe), 0);
  EXPECT_TRUE(RectVisible(dc_, &outside));
  DeleteObject(probe);
}

// Scrolling moves the pixels inside both rectangles and the clip region,
// and the update region is what the move uncovered there.
TEST_F(GdiSurface, ScrollingMovesPixelsWithinTheClipAndReportsWhatItUncovered) {
  for (int32_t v = 0; v < 30; ++v) surface_.SetPixelAt(10, v, gfx::kBlack);  // a black column at x 10
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  HRGN clip = CreateRectRgn(0, 0, 40, 20);
  SelectClipRgn(dc_, clip);
  // The rectangle reaches down to row 30 but the clip ends at 20, so rows 20 to 29 must keep the
  // column at x 10.
  const RECT scroll{5, 0, 30, 30};
  RECT bounds{};
  EXPECT_TRUE(ScrollDC(dc_, 4, 0, &scroll, &scroll, update, &bounds));
  EXPECT_EQ(surface_.PixelAt(14, 5), gfx::kBlack) << "moved right by 4";
  EXPECT_EQ(surface_.PixelAt(10, 5), gfx::kWhite) << "copied from the white left of it";
  EXPECT_EQ(surface_.PixelAt(10, 25), gfx::kBlack) << "outside the clip nothing moves";
  EXPECT_EQ(surface_.PixelAt(14, 25), gfx::kWhite);
  // Moving right by 4 leaves columns 5 to 8 without a source inside the rectangle, and the clip
  // limits them to rows 0 to 19.
  EXPECT_EQ(bounds.left, 5);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 9);
  EXPECT_EQ(bounds.bottom, 20);
  HRGN expected = CreateRectRgn(5, 0, 9, 20);
  // The bounds alone could hide gaps, so the region itself is compared too.
  EXPECT_TRUE(EqualRgn(update, expected));
  EXPECT_FALSE(ScrollDC(nullptr, 1, 1, nullptr, nullptr, update, nullptr));
  SelectClipRgn(dc_, nullptr);
  DeleteObject(expected);
  DeleteObject(clip);
  DeleteObject(update);
}

// A bottom-up DIB's source rectangle stands on its bottom row: the top row
// of a 2 x 2 image is at y 1. A raster operation other than a copy applies.
TEST_F(GdiSurface, DibSourceRowsCountFromTheBottomOfABottomUpImage) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD masks[3];
  } info{};
  // The positive height of 2 makes the image bottom-up; a negative one would mean top row first.
  info.header = BITMAPINFOHEADER{40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Stored bottom row first: blue white, then red green (blue, green, red, 0).
  const uint8_t rows[] = {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0};
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
  // Source y 1 with height 1 picks the red and green row. Doubled both ways, red fills x 0 and 1,
  // green x 2 and 3.
  EXPECT_EQ(StretchDIBits(dc_, 0, 0, 4, 2, 0, 1, 2, 1, rows, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(surface_.PixelAt(1, 1) & gfx::kColorMask, 0xFF0000u);
  EXPECT_EQ(surface_.PixelAt(3, 0) & gfx::kColorMask, 0x00FF00u);
  EXPECT_EQ(SetDIBitsToDevice(dc_, 10, 10, 2, 2, 0, 0, 0, 2, rows, bmi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(surface_.PixelAt(10, 11) & gfx::kColorMask, 0x0000FFu);
  // DSTINVERT ignores the source and inverts what is there, so the blue pixel turns yellow.
  EXPECT_EQ(StretchDIBits(dc_, 10, 10, 2, 2, 0, 0, 2, 2, rows, bmi, DIB_RGB_COLORS, DSTINVERT), 2);
  EXPECT_EQ(surface_.PixelAt(10, 11) & gfx::kColorMask, 0xFFFF00u);
  // Part of the rows (a band), another colour use, and no header draw nothing.
  EXPECT_EQ(SetDIBitsToDevice(dc_, 20, 20, 2, 2, 0, 0, 0, 1, rows, bmi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(dc_, 20, 20, 2, 2, 0, 0, 2, 2, rows, bmi, 1, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(dc_, 20, 20, 2, 2, 0, 0, 2, 2, rows, nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(surface_.PixelAt(20, 20) & gfx::kColorMask, gfx::kWhite);
}

TEST(GdiRegions, RegionDataRoundTripsAndDamagedDataIsRefused) {
  const int32_t before = gdi::LiveObjectCount();
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 20, 12);
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  // The first call, without a buffer, only asks for the size: a 32-byte header and 16 bytes for
  // each rectangle, so three rectangles take 80 bytes.
  const uint32_t size = GetRegionData(a, 0, nullptr);
  std::vector<uint8_t> data(size);
  ASSERT_EQ(GetRegionData(a, size, data.data()), size);
  EXPECT_EQ(data[0], 32);  // header size, little-endian
  EXPECT_EQ(data[8], (size - 32) / 16);
  HRGN c = ExtCreateRegion(nullptr, size, data.data());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(EqualRgn(a, c));

  std::vector<uint8_t> shortData(data.begin(), data.end() - 1);  // count says more than there is
  EXPECT_EQ(ExtCreateRegion(nullptr, uint32_t(shortData.size()), shortData.data()), nullptr);
  std::vector<uint8_t> inverted = data;
  // Byte 32 is the low byte of the first rectangle's left edge, directly after the header.
  inverted[32] = 50;  // a left edge beyond its right edge
  EXPECT_EQ(ExtCreateRegion(nullptr, size, inverted.data()), nullptr);
  std::vector<uint8_t> wrongHeader = data;
  wrongHeader[0] = 31;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, wrongHeader.data()), nullptr);

  EXPECT_TRUE(PtInRegion(c, 15, 10));
  // The point lies within the bounding box but in neither of the joined rectangles, so a test
  // against the box alone would get it wrong.
  EXPECT_FALSE(PtInRegion(c, 15, 3));
  EXPECT_EQ(OffsetRgn(c, 100, 0), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(c, 115, 10));
  for (HRGN r : {a, b, c}) EXPECT_TRUE(DeleteObject(r));
  EXPECT_EQ(gdi::LiveObjectCount(), before);
}

TEST(GdiModules, TransparentBltIsBoundByNameWhilePresent) {
  HMODULE msimg = LoadLibraryA("msimg32.dll");
  ASSERT_NE(msimg, nullptr);
  // The lookup must give the very function that is linked in, so calls by name and direct calls
  // run the same code.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(msimg, "TransparentBlt")),
            reinterpret_cast<void*>(&TransparentBlt));
  // The module stays loaded while the name is gone, as callers that probe for the function must be
  // able to cope with.
  gdi::SetTransparentBltPresent(false);
  EXPECT_EQ(GetProcAddress(msimg, "TransparentBlt"), nullptr);
  gdi::SetTransparentBltPresent(true);
  FreeLibrary(msimg);
}

TEST(GdiScreen, PaletteScreenReportsAPaletteDevice) {
  HDC dc = CreateCompatibleDC(nullptr);
  // GetDeviceCaps gives -1 for a screen of more than 8 bits per pixel.
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  // The context made before the switch reports the new values, so capabilities are not fixed when
  // it is created.
  gdi::SetPaletteScreen(true);
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 20);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
  gdi::SetPaletteScreen(false);
  uint16_t entries = 0;
  // For a palette, GetObjectA stores just a 16-bit entry count, so 2 is both the buffer size and
  // the result.
  EXPECT_EQ(GetObjectA(gdi::GetEmulationPalette(), 2, &entries), 2);
  EXPECT_EQ(entries, 256);
  DeleteDC(dc);
}

}  // namespace
