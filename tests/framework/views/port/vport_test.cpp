/*
 * Checks the state a VPort keeps and what it makes of it: looks, colours, origins, scales, clips,
 * brushes, pens and fonts. Most tests attach a port to the fixture's context and ask the port, the
 * context or the surface for the outcome; brush and pen choices are read from recorded GDI calls.
 * Saved state is tested in push and pop pairs, including pops from an empty stack. The palette
 * test needs a different screen kind and therefore starts and ends the graphics layer itself.
 */
#include "framework/views/port/vport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "tests/framework/views/views_fixture.h"

namespace {

class Ports : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_EQ(surface_.Create(32, 16, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
  }
  void TearDown() override {
    // The trace refers to a member of this fixture, so it has to be released even when a test
    // stopped halfway.
    gdi::SetTrace(nullptr);
    win::DeleteDC(dc_);
    ViewsTest::TearDown();
  }
  // Trace lines that start with the prefix.
  int32_t Traced(const std::string& prefix) const {
    int32_t n = 0;
    for (const std::string& line : trace_) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  gfx::Surface surface_;
  win::HDC dc_ = nullptr;
  std::vector<std::string> trace_;
};

// Only looks 2 and 3 ever result: here 0, 3 and 4 give 3, while -1, 1, 2 and 7 give 2. Note that
// -1 sets a look but -2 merely returns the current one.
TEST_F(Ports, LookIndexesMapOntoTheSystemAndPictureLooks) {
  VPort port(dc_, true);
  struct Case {
    int16_t given, index;
  } cases[] = {{-1, 2}, {0, 3}, {1, 2}, {2, 2}, {3, 3}, {4, 3}, {7, 2}};
  for (const Case& c : cases) {
    port.SetLook(c.given);
    EXPECT_EQ(port.GetLookIndex(), c.index) << c.given;
    EXPECT_EQ(port.GetLook(), GetLook(c.index));
  }
  port.SetLook(3);
  EXPECT_EQ(port.SetLook(-2), 3);  // only reads
  EXPECT_EQ(port.GetLookIndex(), 3);
  // Colours by index come from the port's look.
  port.SetFillColor(37);
  EXPECT_EQ(port.GetFillRGB(), 0xEEEEEEu);
}

// A newly attached port must not depend on what the context held before, so colours, pen, font,
// text alignment and pattern all have fixed starting values.
TEST_F(Ports, AttachingSetsTheStandardState) {
  VPort port(dc_, true);
  EXPECT_EQ(port.GetBackRGB(), 0xFFFFFFu);
  EXPECT_EQ(port.GetPenColor(), 0u);
  EXPECT_EQ(port.GetPenWidth(), 1.0);
  EXPECT_EQ(port.GetTextMode(), 1);
  EXPECT_EQ(port.GetCopyBackRGB(), 0xFFFFFFu);
  VStr<80> face;
  port.GetFontName(&face);
  char name[32];
  face.GetCString(name, 32, 1);
  EXPECT_STREQ(name, "MS Sans Serif");  // the system look's message font
  EXPECT_EQ(port.GetTextSize(), 8.0);
  // Text is placed by its baseline, and GDI moves the current position along as it draws.
  EXPECT_EQ(win::GetTextAlign(dc_), win::TA_BASELINE | win::TA_UPDATECP);
  uint8_t rows[8];
  port.GetFillPattern(rows);
  EXPECT_EQ(rows[0], 0xFF);
  port.SetFillPattern(13);  // no such pattern: unchanged
  port.GetFillPattern(rows);
  EXPECT_EQ(rows[7], 0xFF);
  port.SetFillPattern(3);
  port.GetFillPattern(rows);
  EXPECT_EQ(rows[0], 0x55);
}

// Device coordinates are cut toward zero, while the text position is rounded to the nearest unit:
// 19 comes from 19.0 and 0 from -0.5, but 10.8 becomes 11.
TEST_F(Ports, OriginsScalesAndTheTextAdvance) {
  VPort port(dc_, true);
  int32_t h, v;
  port.PopOriginOffset();  // empty: subtracts nothing
  port.GetOrigin(&h, &v);
  EXPECT_EQ(h, 0);
  port.PushOriginOffset(3, 5);
  port.PushScale(1.5, 2.0);
  port.GetOrigin(&h, &v);
  EXPECT_EQ(h, 4);  // trunc(3 x 1.5)
  EXPECT_EQ(v, 10);
  EXPECT_EQ(port.ToDeviceH(10), 19);  // trunc(4 + 10 x 1.5)
  EXPECT_EQ(port.ToDeviceH(-3), -0);  // trunc(4 - 4.5) toward zero
  // The origin has to be stored, not computed back: 4 / 1.5 cut to a whole number would give 2 and
  // not 3.
  port.PopScale();  // the pushed origin comes back
  port.GetOrigin(&h, &v);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(v, 5);
  port.PopOriginOffset();

  port.MoveTextTo(10, 0, true);
  double x, y;
  port.AdvanceText(0.4f);
  port.GetTextPosition(&x, &y);
  EXPECT_EQ(x, 10);
  // The fraction must be carried between calls. Rounding each advance by itself would add 0 twice
  // and leave the text at 10.
  port.AdvanceText(0.4f);  // the carried fraction makes 10.8
  port.GetTextPosition(&x, &y);
  EXPECT_EQ(x, 11);
  port.PushTextPosition();
  port.MoveTextBy(5, 2);
  port.PopTextPosition();
  port.GetTextPosition(&x, &y);
  EXPECT_EQ(x, 11);

  port.SetCallerFlag(4);
  // Setting the flag also stacks the previous value, so one pop returns to 4.
  port.SetCallerFlag(9);
  port.PopCallerFlag();
  EXPECT_EQ(port.GetCallerFlag(), 4);
}

TEST_F(Ports, ClipsAreSavedAndRestoredIncludingNoClip) {
  VPort port(dc_, true);
  // GetClipRgn copies into a region that already exists; its result is 1 with a clip region and 0
  // without one.
  win::HRGN probe = win::CreateRectRgn(0, 0, 0, 0);
  port.SaveClip(false);  // no clip region: a null entry
  port.ClipToRect(VRect(2, 2, 5, 5), false);
  EXPECT_EQ(win::GetClipRgn(dc_, probe), 1);
  port.RestoreClip();
  EXPECT_EQ(win::GetClipRgn(dc_, probe), 0);  // back to no clipping

  // Excluding the saved box from a clip of that same box leaves nothing visible until the first
  // restore brings the box back.
  port.ClipToRect(VRect(2, 2, 5, 5), false);
  port.SaveClip(true);  // saved, and its box excluded
  EXPECT_FALSE(port.IsDeviceRectVisible(VRect(3, 3, 1, 1)));
  port.RestoreClip();
  EXPECT_TRUE(port.IsDeviceRectVisible(VRect(3, 3, 1, 1)));
  port.RestoreClip();  // empty stack: clipping off
  EXPECT_EQ(win::GetClipRgn(dc_, probe), 0);

  VRegion region;
  port.GetClipRegion(&region);  // none: the whole plane
  EXPECT_EQ(region.x, -32768);
  EXPECT_EQ(region.width, 65535);
  EXPECT_FALSE(port.ClipIntersects(region));  // no clip region at all
  port.PushOriginOffset(10, 0);
  // The region is moved by the origin and covers 10 to 14 across. ClipIntersects takes device
  // coordinates without adding the origin, so 12 is a hit and 0 to 4 is a miss.
  port.ClipToRegion(VRegion(0, 0, 4, 4), false);
  EXPECT_TRUE(port.ClipIntersects(VRegion(12, 0, 1, 1)));
  EXPECT_FALSE(port.ClipIntersects(VRegion(0, 0, 4, 4)));
  win::DeleteObject(probe);
}

// Solid and empty patterns and those matching a GDI hatch get a ready-made brush; the rest need a
// pattern brush. The three greys, with a quarter, half and three quarters of their bits set,
// become stock greys on a device-scaled port. A hatch must match row for row: the same diagonal
// begun four rows later no longer counts.
TEST_F(Ports, TheBrushIsChosenFromThePattern) {
  struct Case {
    std::vector<uint8_t> rows;
    bool deviceScaled;
    std::string traced;
  } cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, "CreateSolidBrush 563412"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, false, "GetStockObject 0"},
      {{0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88}, false, "CreatePatternBrush"},
      {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}, true, "GetStockObject 1"},
      {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, true, "GetStockObject 2"},
      {{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, true, "GetStockObject 3"},
      {{0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44}, false, "CreateHatchBrush 1 563412"},
      {{0, 0, 0xFF, 0, 0, 0, 0xFF, 0}, false, "CreateHatchBrush 0"},
      {{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, false, "CreateHatchBrush 2"},
      {{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, false, "CreateHatchBrush 3"},
      {{0x01, 0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82}, false, "CreateHatchBrush 5"},
      {{0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88}, false, "CreateHatchBrush 4"},
      // The table's diagonal patterns start on another row: pattern brushes,
      // whose bitmap holds the inverted rows (set bits draw in the text colour).
      {{0x08, 0x04, 0x02, 0x01, 0x80, 0x40, 0x20, 0x10}, false, "CreatePatternBrush 08 04 02 01 80 40 20 10"},
  };
  // A new port for each case keeps one case's device scale out of the next.
  for (const Case& c : cases) {
    VPort port(dc_, true);
    if (c.deviceScaled) port.SetDeviceScale(2.0, 2.0);
    trace_.clear();
    gdi::SetTrace(&trace_);
    win::HBRUSH brush = port.CreatePatternBrush(c.rows.data(), 0x563412);
    gdi::SetTrace(nullptr);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(Traced(c.traced), 1) << c.traced << " / " << (trace_.empty() ? "" : trace_.back());
    // The caller owns a created brush; for the stock objects some cases return, DeleteObject does
    // no harm.
    win::DeleteObject(brush);
  }
}

TEST_F(Ports, PenEndsAndWidthsFollowThePortWidthAndScales) {
  struct Case {
    double width;
    double deviceScale;
    // The closing space keeps a width of 1 from matching 10 or more.
    std::string traced;
  } cases[] = {
      {1.9, 1.0, "ExtCreatePen 0x12000 1 "},   // round ends below 2
      {2.0, 1.0, "ExtCreatePen 0x12200 2 "},   // flat from 2
      {1.0, 6.25, "ExtCreatePen 0x12000 6 "},  // printer scale 6.25: width 6
  };
  for (const Case& c : cases) {
    VPrinterPort port(dc_, c.deviceScale, c.deviceScale);
    EXPECT_TRUE(port.IsPrinting());
    port.SetPenWidth(c.width);
    trace_.clear();
    gdi::SetTrace(&trace_);
    port.BeginPen(false);
    port.EndPen(false);
    gdi::SetTrace(nullptr);
    EXPECT_EQ(Traced(c.traced), 1) << c.traced << " / " << (trace_.empty() ? "" : trace_.front());
  }
}

TEST_F(Ports, PatternPensDrawTheirSetBitsInThePenColour) {
  VPort port(dc_, true);
  const uint8_t columns[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  port.SetPenPatternBytes(columns);
  port.SetPenRGB(0x0000FF);  // red
  port.BeginPen(true);
  // Plain GDI calls draw this line, so the pen that BeginPen selected into the context is what
  // gets tested.
  win::MoveToEx(dc_, 0, 4, nullptr);
  win::LineTo(dc_, 16, 4);
  port.EndPen(true);
  EXPECT_EQ(surface_.PixelAt(0, 4), gfx::Color(0xFF0000));  // bit 7 set: pen colour
  EXPECT_EQ(surface_.PixelAt(1, 4), gfx::kWhite);          // clear: back colour
  EXPECT_FALSE(port.IsPenDrawnByPixels());

  // The Windows 95 family draws such pens point by point instead.
  gSystemVersion = 5;
  port.SetPenWidth(1.0);
  port.BeginPen(false);
  EXPECT_TRUE(port.IsPenDrawnByPixels());
  port.EndPen(false);
  // The fixture does not restore the version. With no ASSERT in this test, this line is reached
  // even when a check fails.
  gSystemVersion = 0;
}

// BeginPen and BeginFill are deliberately left without their ends, so the port goes away with its
// own objects still selected and must put the caller's pen back.
TEST_F(Ports, DetachingPutsBackTheContextsOwnObjects) {
  win::HPEN callers = win::CreatePen(win::PS_SOLID, 1, 0);
  win::SelectObject(dc_, callers);
  {
    VPort port(dc_, false);  // does not manage the context
    port.SetPenRGB(0x00FF00);
    port.BeginPen(false);
    EXPECT_NE(win::GetCurrentObject(dc_, 1), callers);
    port.SetFillRGB(0x00FF00);
    port.BeginFill(false);
    port.UpdateFont(7);
  }
  EXPECT_EQ(win::GetCurrentObject(dc_, 1), callers);
  // GDI does not delete a pen that is still selected, so a stock pen takes its place first.
  win::SelectObject(dc_, win::GetStockObject(win::BLACK_PEN));
  EXPECT_TRUE(win::DeleteObject(callers));
}

// Bits 1, 2 and 4 mark the steps still to do, 7 being all of them. Step 1 leaves 6; asking for 4
// also does 2, which leaves 0. A real change of style marks all three again.
TEST_F(Ports, FontsAreBuiltInFlaggedSteps) {
  VPort port(dc_, true);
  EXPECT_EQ(port.GetFontRebuildBits(), 7);
  VPortFont* font = port.UpdateFont(1);  // the object only
  ASSERT_NE(font, nullptr);
  // 8 x 96 / 72 is 10.67, rounded to 11; the ascent stays at -1 until the metrics step has run.
  EXPECT_EQ(font->GetHeight(), 11);  // 8 points at 96 per inch
  EXPECT_EQ(font->GetAscent(), -1);
  EXPECT_EQ(port.GetFontRebuildBits(), 6);
  font = port.UpdateFont(4);  // metrics imply the GDI font
  EXPECT_EQ(port.GetFontRebuildBits(), 0);
  EXPECT_GT(font->GetAscent(), 0);
  EXPECT_EQ(font->GetRecord()->lfHeight, -11);
  port.SetBold(true);
  EXPECT_EQ(port.GetFontRebuildBits(), 7);
  EXPECT_EQ(port.SetBold(true), 1);  // unchanged: nothing marked again
  port.UpdateFont(7);
  EXPECT_EQ(port.UpdateFont(7)->GetRecord()->lfWeight, win::FW_BOLD);
  int16_t* page = port.UpdateFont(1)->WidthPage(0, true);
  ASSERT_NE(page, nullptr);
  // Creating the page does not fill in this entry, which starts at -1 as the ascent did.
  EXPECT_EQ(page[65], -1);
}

TEST(PortPalette, ColoursCarryThePaletteFlagOnAPaletteScreen) {
  ConverterFixture converter;
  StartGraphics();
  // Any palette kept from an ordinary screen has to go before the port is made, or the 256 entries
  // could not be expected.
  ForgetPortPalette();
  gdi::SetPaletteScreen(true);
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  {
    VPort port(dc, true);
    EXPECT_EQ(PortPaletteCount(), 256);
    ASSERT_NE(PortPaletteEntries(), nullptr);
    port.SetFillRGB(0x123456);
    EXPECT_EQ(port.GetFillRGB(), 0x123456u);
    port.SetPenRGB(0x123456);
    // The pen colour carries 0x2000000 on top of the RGB value, GDI's mark for matching through
    // the palette, while GetFillRGB returns the plain value.
    EXPECT_EQ(port.GetPenColor(), 0x2123456u);
  }
  win::DeleteDC(dc);
  gdi::SetPaletteScreen(false);
  EndGraphics();
  // The palette outlives the port and is released when the graphics layer ends.
  EXPECT_EQ(PortPaletteCount(), 0);
}

}  // namespace
