/*
 * Draws packed DIBs into a small grey surface through a device context and reads the pixels back.
 * PackedDib assembles header, colour table and rows without checking that they agree, so the same
 * builder gives good blocks and damaged ones. DrawDIBToDC takes over the handle it is given,
 * whether or not it draws, so tests build a new one for each call and never free it. The fixture's
 * surface has to outlive its context, which TearDown deletes first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/pictures/quicktime.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace dib_drawing_test {

constexpr gfx::Color kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

// A packed DIB: the 40-byte header, then the table (or masks), then rows.
Handle PackedDib(int32_t width, int32_t height, uint16_t depth, uint32_t compression, uint32_t colorsUsed,
                 const std::vector<uint8_t>& table, const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> b(40, 0);
  StoreLE32(&b[0], 40);
  StoreLE32(&b[4], uint32_t(width));
  StoreLE32(&b[8], uint32_t(height));
  StoreLE16(&b[12], 1);
  StoreLE16(&b[14], depth);
  StoreLE32(&b[16], compression);
  // 0 stands for the full table of the depth: 16 entries at 4 bits, 256 at 8.
  StoreLE32(&b[32], colorsUsed);
  b.insert(b.end(), table.begin(), table.end());
  b.insert(b.end(), rows.begin(), rows.end());
  Handle h = AllocHandle(int32_t(b.size()));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

// Table entries: blue, green, red, 0.
std::vector<uint8_t> Table(std::initializer_list<gfx::Color> colors, size_t entries) {
  std::vector<uint8_t> t;
  for (gfx::Color c : colors) t.insert(t.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
  // Pads with black entries, so a full 16-entry table can be given by its first few colours.
  t.resize(entries * 4, 0);
  return t;
}

class DibDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(surface_.Create(8, 6, kGrey), 0);
    dc_ = gdi::CreateSurfaceDC(&surface_);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override { win::DeleteDC(dc_); }
  gfx::Color At(int32_t h, int32_t v) const { return surface_.PixelAt(h, v) & gfx::kColorMask; }
  gfx::Surface surface_;
  win::HDC dc_ = nullptr;
};

// Every form, 2 x 2: red green over blue white, drawn at (3, 2) unscaled.
TEST_F(DibDrawing, EachFormDrawsItsPixels) {
  // Little-endian masks 0xF800, 0x07E0 and 0x001F for red, green and blue.
  const std::vector<uint8_t> masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  // Rows are padded to four bytes and, for positive heights, start with the bottom one. In the
  // 4-bit case 0x34 gives entries 3 and 4, blue and white, for the lower row, and 0x12 gives red
  // and green above it. In 24 bits two pixels take six bytes and two of padding.
  struct Case {
    const char* name;
    int32_t height;  // negative: top row first
    uint16_t depth;
    uint32_t compression, used;
    std::vector<uint8_t> table, rows;
  } cases[] = {
      {"4 bits, full table, bottom-up", 2, 4, win::BI_RGB, 0, Table({0, kRed, kGreen, kBlue, gfx::kWhite}, 16),
       {0x34, 0, 0, 0, 0x12, 0, 0, 0}},
      {"8 bits, four colours used, top-down", -2, 8, win::BI_RGB, 4,
       Table({kRed, kGreen, kBlue, gfx::kWhite}, 4), {0, 1, 0, 0, 2, 3, 0, 0}},
      {"16 bits 5-5-5", 2, 16, win::BI_RGB, 0, {}, {0x1F, 0, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03}},
      {"16 bits with 5-6-5 fields", 2, 16, win::BI_BITFIELDS, 0, masks565,
       {0x1F, 0, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07}},
      {"24 bits", 2, 24, win::BI_RGB, 0, {}, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0}},
      {"32 bits", -2, 32, win::BI_RGB, 0, {}, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each form on grey, or a form that draws nothing would pass on the pixels of the one
    // before.
    surface_.Fill(kGrey);
    // Right and bottom are exclusive: columns 3 and 4, rows 2 and 3, the same size as the image.
    const win::RECT at{3, 2, 5, 4};
    EXPECT_TRUE(DrawDIBToDC(dc_, PackedDib(2, c.height, c.depth, c.compression, c.used, c.table, c.rows), &at));
    EXPECT_EQ(At(3, 2), kRed);
    EXPECT_EQ(At(4, 2), kGreen);
    EXPECT_EQ(At(3, 3), kBlue);
    EXPECT_EQ(At(4, 3), gfx::kWhite);
    EXPECT_EQ(At(2, 2), kGrey);
    EXPECT_EQ(At(5, 3), kGrey);
  }
}

// Another size stretches colour on colour and leaves the mode as it was.
TEST_F(DibDrawing, AnotherSizeStretches) {
  // HALFTONE would blend neighbours; setting it first shows that the drawing switches away from it
  // for exact colours and then puts it back.
  win::SetStretchBltMode(dc_, win::HALFTONE);
  const win::RECT at{0, 0, 4, 4};
  ASSERT_TRUE(DrawDIBToDC(dc_, PackedDib(2, -2, 8, win::BI_RGB, 4, Table({kRed, kGreen, kBlue, gfx::kWhite}, 4),
                                         {0, 1, 0, 0, 2, 3, 0, 0}),
                          &at));
  const gfx::Color expected[2][2] = {{kRed, kGreen}, {kBlue, gfx::kWhite}};
  for (int32_t v = 0; v < 4; ++v)
    for (int32_t h = 0; h < 4; ++h) EXPECT_EQ(At(h, v), expected[v / 2][h / 2]) << h << "," << v;
  EXPECT_EQ(At(4, 0), kGrey);
  EXPECT_EQ(win::GetStretchBltMode(dc_), win::HALFTONE);
}

// Blocks that do not hold what their header describes, and forms not drawn,
// draw nothing; the block is freed all the same (the leak check sees it).
TEST_F(DibDrawing, DamagedBlocksDrawNothing) {
  // 16 bytes of table and 8 of rows make a sound block of 64 bytes with the header. Some cases
  // then claim more: 300 colours need 1200 bytes, a full 8-bit table 1024 and 90000 rows 360000.
  const std::vector<uint8_t> table = Table({kRed, kGreen}, 4);
  const std::vector<uint8_t> rows = {0, 1, 0, 0, 1, 0, 0, 0};
  // Overwrites only the header's own size, the first field, in an otherwise good block.
  auto withHeaderSize = [&](uint32_t size) {
    Handle h = PackedDib(2, 2, 8, win::BI_RGB, 4, table, rows);
    StoreLE32(reinterpret_cast<uint8_t*>(*h), size);
    return h;
  };
  struct Case {
    const char* name;
    Handle dib;
  } cases[] = {
      {"rows cut short", PackedDib(2, 2, 8, win::BI_RGB, 4, table, {0, 1, 0, 0})},
      {"more colours used than the block holds", PackedDib(2, 2, 8, win::BI_RGB, 300, table, rows)},
      {"full table missing", PackedDib(2, 2, 8, win::BI_RGB, 0, table, rows)},
      {"header size past the block", withHeaderSize(4000)},
      {"header size under 40", withHeaderSize(12)},
      {"height past the rows", PackedDib(2, 90000, 8, win::BI_RGB, 4, table, rows)},
      {"run-length compressed", PackedDib(2, 2, 8, 1, 4, table, rows)},
      {"three bits a pixel", PackedDib(2, 2, 3, win::BI_RGB, 4, table, rows)},
      {"no width", PackedDib(0, 2, 8, win::BI_RGB, 4, table, rows)},
      {"shorter than a header", [] {
         Handle h = AllocHandle(20);
         std::memset(*h, 0, 20);
         return h;
       }()},
  };
  const win::RECT at{0, 0, 2, 2};
  for (const Case& c : cases) {
    EXPECT_FALSE(DrawDIBToDC(dc_, c.dib, &at)) << c.name;
    EXPECT_EQ(At(0, 0), kGrey) << c.name;
  }
  EXPECT_FALSE(DrawDIBToDC(dc_, nullptr, &at));
}

// Without QuickTime an image draws nothing and the context keeps its clip.
TEST_F(DibDrawing, QuickTimeImagesNeedQuickTime) {
  win::HRGN clip = win::CreateRectRgn(1, 1, 5, 5);
  win::SelectClipRgn(dc_, clip);
  Handle image = AllocHandle(16);
  std::memset(*image, 0, 16);
  const win::RECT at{0, 0, 8, 6};
  // The image stays the caller's here, unlike a DIB, and is freed below.
  EXPECT_EQ(DrawQTImageClipped(image, dc_, &at), kQuickTimeAbsent);
  win::HRGN now = win::CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(win::GetClipRgn(dc_, now), 1);
  EXPECT_TRUE(win::EqualRgn(now, clip));
  // (2, 2) lies inside the clip, so a drawn image would show there.
  EXPECT_EQ(At(2, 2), kGrey);
  FreeHandle(image);
  win::DeleteObject(now);
  win::DeleteObject(clip);
}

}  // namespace dib_drawing_test
