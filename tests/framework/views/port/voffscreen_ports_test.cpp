#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/pictures/picture_kinds.h"
#include "framework/views/geometry/vregion.h"
#include "framework/views/geometry/vshape.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/qd/pack_bits.h"
#include "tests/framework/views/views_fixture.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace offscreen_ports_test {

// A frame placed at (x, y) in the window, optionally scrolled.
class TestFrame : public VObject, public VBufferGeometry {
 public:
  TestFrame(int32_t x, int32_t y, int32_t w, int32_t h) : x_(x), y_(y), w_(w), h_(h) {}
  void GetBufferBounds(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
    *x = x_, *y = y_, *w = w_, *h = h_;
  }
  bool GetScrollPosition(int32_t* dx, int32_t* dy) override {
    *dx = dx_, *dy = dy_;
    return scrolled_;
  }
  int32_t x_, y_, w_, h_;
  int32_t dx_ = 0, dy_ = 0;
  bool scrolled_ = false;
};

class BufferedPort : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ASSERT_EQ(window_.Create(40, 30, gfx::kWhite), 0);
    dc_ = gdi::CreateSurfaceDC(&window_);
  }
  void TearDown() override {
    gdi::SetTrace(nullptr);
    win::DeleteDC(dc_);
    ViewsTest::TearDown();
  }
  int32_t CountOf(uint32_t rgb) const {
    int32_t n = 0;
    for (int32_t v = 0; v < window_.Height(); ++v)
      for (int32_t h = 0; h < window_.Width(); ++h) n += window_.PixelAt(h, v) == rgb;
    return n;
  }
  // Paints red through the port, in the window's coordinates as a frame
  // draws.
  static void PaintFrame(VPort& port, int32_t x, int32_t y, int32_t w, int32_t h) {
    port.SetFillRGB(255, 0, 0);
    port.PaintRect(x, y, w, h);
  }

  gfx::Surface window_;
  win::HDC dc_ = nullptr;
  std::vector<std::string> trace_;
};

TEST_F(BufferedPort, ComposesOffTheWindowAndCopiesAtTheFramesPlace) {
  TestFrame frame(10, 5, 8, 6);
  VBufferedPort port(dc_);
  port.BeginBuffering(&frame);
  ASSERT_TRUE(port.IsBuffering());
  PaintFrame(port, 10, 5, 8, 6);
  port.SetFillRGB(0, 0, 255);
  port.PaintRect(20, 20, 4, 4);  // outside the frame: clipped to the buffer
  EXPECT_EQ(CountOf(0xFFFFFF), 40 * 30) << "nothing reaches the window while buffering";
  port.EndBuffering(false);
  EXPECT_FALSE(port.IsBuffering());
  EXPECT_EQ(CountOf(0xFF0000), 48);
  EXPECT_EQ(window_.PixelAt(10, 5), 0xFF0000u);
  EXPECT_EQ(window_.PixelAt(17, 10), 0xFF0000u);
  EXPECT_EQ(window_.PixelAt(18, 10), 0xFFFFFFu);
  EXPECT_EQ(CountOf(0x0000FF), 0);
  // After buffering the port draws on the window at its own origin again.
  port.SetFillRGB(0, 255, 0);
  port.PaintRect(0, 0, 2, 2);
  EXPECT_EQ(window_.PixelAt(0, 0), 0x00FF00u);
}

TEST_F(BufferedPort, KeepGoesOnInTheSameBufferAndASecondBeginChangesNothing) {
  TestFrame frame(4, 4, 10, 10);
  TestFrame other(0, 0, 20, 20);
  VBufferedPort port(dc_);
  gdi::SetTrace(&trace_);
  port.BeginBuffering(&frame);
  port.BeginBuffering(&other);
  gdi::SetTrace(nullptr);
  int32_t made = 0;
  for (const std::string& line : trace_) made += line == "CreateCompatibleDC";
  EXPECT_EQ(made, 1);
  PaintFrame(port, 4, 4, 3, 3);
  port.EndBuffering(true);
  EXPECT_TRUE(port.IsBuffering());
  EXPECT_EQ(CountOf(0xFF0000), 9);
  port.SetFillRGB(0, 0, 255);
  port.PaintRect(8, 8, 2, 2);
  port.EndBuffering(false);
  EXPECT_FALSE(port.IsBuffering());
  EXPECT_EQ(CountOf(0xFF0000), 9) << "the kept buffer still holds the first drawing";
  EXPECT_EQ(window_.PixelAt(9, 9), 0x0000FFu);
}

TEST_F(BufferedPort, RectangleAndRegionFormsCopyOnlyThatPart) {
  struct Case {
    const char* name;
    bool region;
    bool scrolled;
    int32_t expectX, expectY;  // window pixel of the part's top-left
  } cases[] = {
      {"rect", false, false, 12, 7},
      {"region", true, false, 12, 7},
      {"rect scrolled by (1, 1)", false, true, 11, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_.Fill(gfx::kWhite);
    TestFrame frame(10, 5, 8, 6);
    frame.scrolled_ = c.scrolled;
    frame.dx_ = frame.dy_ = c.scrolled ? 1 : 0;
    // As a plug-in area updates: the caller saves and restores the clip
    // around the buffering, which leaves the region form's clip behind.
    VBufferedPort port(dc_);
    port.SaveClip(false);
    port.BeginBuffering(&frame);
    PaintFrame(port, 10, 5, 8, 6);
    if (c.region) {
      VRegion part(12, 7, 3, 2);
      port.EndBufferingInRegion(&part, false);
    } else {
      const VRect part(12, 7, 3, 2);
      port.EndBufferingInRect(&part, false);
    }
    port.RestoreClip();
    EXPECT_EQ(CountOf(0xFF0000), 6);
    EXPECT_EQ(window_.PixelAt(c.expectX, c.expectY), 0xFF0000u);
    EXPECT_EQ(window_.PixelAt(c.expectX + 3, c.expectY), 0xFFFFFFu);
  }
}

TEST_F(BufferedPort, CancelAndDestructionCopyNothingAndFreeTheBuffer) {
  TestFrame frame(0, 0, 10, 10);
  {
    VBufferedPort port(dc_);
    port.BeginBuffering(&frame);
    PaintFrame(port, 0, 0, 10, 10);
    port.CancelBuffering();
    EXPECT_FALSE(port.IsBuffering());
    port.BeginBuffering(&frame);
    PaintFrame(port, 0, 0, 10, 10);
  }  // destroyed while buffering
  EXPECT_EQ(CountOf(0xFF0000), 0);
  // A frame without geometry is not buffered: drawing goes to the window.
  VRegion plain;
  VBufferedPort port(dc_);
  port.BeginBuffering(&plain);
  EXPECT_FALSE(port.IsBuffering());
  PaintFrame(port, 0, 0, 2, 2);
  EXPECT_EQ(CountOf(0xFF0000), 4);
}

// ---- off-screen and measuring ports

class OffscreenPort : public ViewsTest {
 protected:
  // The picture's bytes as a file has them: header words big-endian.
  static std::vector<uint8_t> BigEndianBytes(const VPICTPicture& picture) {
    Handle data = picture.GetData();
    std::vector<uint8_t> bytes(*data, *data + picture.GetByteSize());
    for (size_t i = 0; i + 1 < 10; i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  }
  static std::string Hex(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    std::string out;
    char digits[4];
    for (size_t i = from; i < to && i < bytes.size(); ++i) {
      std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
      out += digits;
    }
    return out;
  }
};

// Header words, version, the header opcode and the clip, for a 5 x 2 frame.
const char kPictHead5x2[] =
    "00000000000000020005" "001102FF" "0C00" "FFFFFFFF" "00000000" "00000000" "00050000" "00020000"
    "00000000" "0001" "000A" "0000000000020005";

TEST_F(OffscreenPort, SizesAndColourTables) {
  VOffscreenPort thin(5, 0, 8);
  EXPECT_EQ(thin.GetWidth(), 5);
  EXPECT_EQ(thin.GetHeight(), 0);
  win::DIBSECTION ds{};
  ASSERT_EQ(win::GetObjectA(thin.GetBitmap(), int32_t(sizeof ds), &ds), int32_t(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmWidth, 8);
  EXPECT_EQ(ds.dsBm.bmHeight, 1);
  EXPECT_EQ(ds.dsBmih.biHeight, -1) << "rows run top-down";
  EXPECT_EQ(ds.dsBmih.biClrUsed, 256u);

  // One bit: colour 0 white, colour 1 black.
  VOffscreenPort mono(16, 2, 1);
  ASSERT_NE(mono.GetDC(), nullptr);
  mono.SetFillRGB(0, 0, 0);
  mono.PaintRect(0, 0, 3, 1);
  win::GdiFlush();
  const auto* bits = static_cast<const uint8_t*>(mono.GetPixels());
  EXPECT_EQ(bits[0], 0xE0);
  EXPECT_EQ(bits[4], 0x00) << "the second row stays white";

  // Depths the port does not make leave it without a context.
  VOffscreenPort odd(4, 4, 7);
  EXPECT_EQ(odd.GetDC(), nullptr);
  EXPECT_EQ(odd.MakePicture(), nullptr);
}

TEST_F(OffscreenPort, OneAndFourBitPicturesHaveTheirExactBytes) {
  VOffscreenPort mono(5, 2, 1);
  std::unique_ptr<VPICTPicture> picture(mono.MakePicture());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetWidth(), 5);
  EXPECT_EQ(picture->GetHeight(), 2);
  std::vector<uint8_t> bytes = BigEndianBytes(*picture);
  // No pixel data: header, clip, end.
  EXPECT_EQ(Hex(bytes, 0, bytes.size()), std::string(kPictHead5x2) + "00FF");

  // Four bits, 5 wide: the bitmap is 8 wide, its rows 4 bytes, written as
  // they are.
  VOffscreenPort nibbles(5, 2, 4);
  nibbles.SetFillRGB(255, 255, 255);
  nibbles.PaintRect(0, 0, 5, 2);
  nibbles.SetFillRGB(0, 0, 0);
  nibbles.PaintRect(1, 1, 1, 1);
  picture.reset(nibbles.MakePicture());
  ASSERT_NE(picture, nullptr);
  bytes = BigEndianBytes(*picture);
  const size_t head = (sizeof kPictHead5x2 - 1) / 2;
  ASSERT_EQ(Hex(bytes, 0, head), kPictHead5x2);
  EXPECT_EQ(Hex(bytes, head, head + 12), "0098" "8004" "0000000000020008");
  // Version, pack type, size, 72 dpi twice, type 0, size 4, 1 component of 4.
  EXPECT_EQ(Hex(bytes, head + 12, head + 48),
            "0000" "0000" "00000000" "00480000" "00480000" "0000" "0004" "0001" "0004" "00000000" "00000000"
            "00000000");
  // Colour table: seed, flags, 15, then 16 entries (index, red, green, blue).
  const size_t table = head + 48;
  EXPECT_EQ(Hex(bytes, table, table + 8), "000000000000000F");
  EXPECT_EQ(Hex(bytes, table + 8 + 15 * 8, table + 8 + 16 * 8), "000F" "0000" "6666" "9999");
  const size_t rects = table + 8 + 16 * 8;
  EXPECT_EQ(Hex(bytes, rects, rects + 18), "0000000000020005" "0000000000020005" "0000");
  // Rows of 4 bytes as they are: white is entry 15, black entry 0 (also the
  // bitmap's three columns beyond the port).
  EXPECT_EQ(Hex(bytes, rects + 18, bytes.size()), "FFFFF000" "F0FFF000" "00FF");
}

TEST_F(OffscreenPort, PackedRowCountsAreOneOrTwoBytes) {
  for (int32_t length : {8, 200, 250, 251, 300}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> row(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) row[size_t(i)] = uint8_t(i % 7 < 3 ? 9 : i);
    std::vector<uint8_t> out;
    AppendPackedPictRow(row.data(), length, &out);
    const size_t countBytes = length > 250 ? 2 : 1;
    const size_t count = countBytes == 2 ? size_t(out[0] << 8 | out[1]) : out[0];
    ASSERT_EQ(out.size(), countBytes + count);
    std::vector<uint8_t> back(static_cast<size_t>(length));
    ASSERT_TRUE(UnpackBitsChecked(out.data() + countBytes, count, back.data(), back.size()));
    EXPECT_EQ(back, row);
  }
}

// A reader written from the published format, for the pixel opcodes the
// port writes: it decodes a picture back to pixels (0x00RRGGBB).
class SmallPictDecoder {
 public:
  explicit SmallPictDecoder(std::vector<uint8_t> bytes) : b_(std::move(bytes)) {}
  bool Decode(int32_t* width, int32_t* height, std::vector<uint32_t>* pixels) {
    *height = Word(6), *width = Word(8);
    at_ = 10;
    if (Word() != 0x0011 || Word() != 0x02FF || Word() != 0x0C00) return false;
    at_ += 24;
    if (Word() != 0x0001) return false;
    at_ += size_t(Word() - 2);
    const int32_t op = Word();
    const bool direct = op == 0x009A;
    if (!direct && op != 0x0098) return false;
    if (direct) at_ += 4;
    const int32_t rowBytes = Word() & 0x3FFF;
    at_ += 4;
    const int32_t rows = Word(), columns = Word();
    at_ += 2;
    const int32_t packType = Word();
    at_ += 12;
    const int32_t pixelSize = (at_ += 2, Word());
    at_ += 16;
    std::vector<uint32_t> table;
    if (!direct) {
      at_ += 6;
      const int32_t count = Word() + 1;
      for (int32_t i = 0; i < count; ++i) {
        at_ += 2;
        const uint32_t r = uint32_t(Word() >> 8), g = uint32_t(Word() >> 8), bl = uint32_t(Word() >> 8);
        table.push_back(r << 16 | g << 8 | bl);
      }
    }
    at_ += 18;
    pixels->assign(size_t(*width * *height), 0);
    const int32_t unpacked = direct ? 3 * columns : rowBytes;
    std::vector<uint8_t> row(static_cast<size_t>(unpacked));
    for (int32_t v = 0; v < rows; ++v) {
      if (rowBytes < 8) {
        std::copy(b_.begin() + long(at_), b_.begin() + long(at_) + rowBytes, row.begin());
        at_ += size_t(rowBytes);
      } else {
        const size_t count = rowBytes > 250 ? size_t(Word()) : b_[at_++];
        if (at_ + count > b_.size() || !UnpackBitsChecked(&b_[at_], count, row.data(), row.size())) return false;
        at_ += count;
      }
      for (int32_t h = 0; h < columns && h < *width; ++h) {
        uint32_t c = 0;
        if (direct && packType == 4) {
          c = uint32_t(row[size_t(h)]) << 16 | uint32_t(row[size_t(columns + h)]) << 8 | row[size_t(2 * columns + h)];
        } else if (!direct) {
          const int32_t perByte = 8 / pixelSize, shift = 8 - pixelSize * (h % perByte + 1);
          c = table.at((row[size_t(h / perByte)] >> shift) & ((1 << pixelSize) - 1));
        }
        if (v < *height) (*pixels)[size_t(v * *width + h)] = c;
      }
    }
    if (at_ % 2) ++at_;
    return Word() == 0x00FF && at_ == b_.size();
  }

 private:
  int32_t Word(size_t at) const { return at + 1 < b_.size() ? b_[at] << 8 | b_[at + 1] : -1; }
  int32_t Word() {
    const int32_t w = Word(at_);
    at_ += 2;
    return w;
  }
  std::vector<uint8_t> b_;
  size_t at_ = 0;
};

class OffscreenDecoded : public OffscreenPort, public ::testing::WithParamInterface<int32_t> {};

TEST_P(OffscreenDecoded, PicturesDecodeToThePortsPixels) {
  const int32_t depth = GetParam();
  constexpr int32_t kW = 70, kH = 3;  // 70 x 4 = 280 row bytes: two-byte counts at 24 and 32 bits
  VOffscreenPort port(kW, kH, depth);
  // Colours of the emulation palette, so that 8 bits keep them exactly.
  port.SetFillRGB(255, 255, 255);
  port.PaintRect(0, 0, kW, kH);
  port.SetFillRGB(255, 0, 0);
  port.PaintRect(2, 0, 30, 2);
  port.SetFillRGB(51, 102, 153);
  port.PaintRect(40, 1, 5, 2);
  std::unique_ptr<VPICTPicture> picture(port.MakePicture());
  ASSERT_NE(picture, nullptr);
  int32_t w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(SmallPictDecoder(BigEndianBytes(*picture)).Decode(&w, &h, &pixels));
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  const gfx::Surface* drawn = win::DeviceSurface(port.GetDC());
  int32_t differing = 0;
  for (int32_t v = 0; v < h; ++v)
    for (int32_t x = 0; x < w; ++x) differing += pixels[size_t(v * w + x)] != (drawn->PixelAt(x, v) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(pixels[size_t(kW + 40)], 0x336699u);
  EXPECT_EQ(pixels[2], 0xFF0000u);
}

INSTANTIATE_TEST_SUITE_P(Depths, OffscreenDecoded, ::testing::Values(8, 24, 32));

// An icon of a mask and a colour image: its transparent pixels come out
// white, the others as the image; a handle that is no icon gives nothing.
TEST_F(OffscreenPort, PictureFromIconDrawsOverWhite) {
  constexpr int32_t kW = 8, kH = 2;
  // Mask rows (set bits transparent): the left half of row 0 shows.
  const uint8_t maskBits[] = {0x0F, 0x00, 0xFF, 0x00};
  const uint32_t colours[kW * kH] = {0xFF0000, 0x00FF00, 0x0000FF, 0x336699, 0, 0, 0, 0,
                                     0,        0,        0,        0,        0, 0, 0, 0};
  win::HBITMAP mask = win::CreateBitmap(kW, kH, 1, 1, maskBits);
  win::HBITMAP colour = win::CreateBitmap(kW, kH, 1, 32, colours);
  const win::ICONINFO info{1, 0, 0, mask, colour};
  win::HICON icon = win::CreateIconIndirect(&info);
  win::DeleteObject(mask);  // the icon keeps copies
  win::DeleteObject(colour);
  ASSERT_NE(icon, nullptr);

  VOffscreenPort port(kW, kH, 32);
  port.SetFillRGB(0, 0, 0);
  port.PaintRect(0, 0, kW, kH);
  Handle data = port.PictureFromIcon(icon);
  ASSERT_NE(data, nullptr);
  VPICTPicture picture;
  picture.SetData(data, true);
  int32_t w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(SmallPictDecoder(BigEndianBytes(picture)).Decode(&w, &h, &pixels));
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  for (int32_t i = 0; i < kW * kH; ++i)
    EXPECT_EQ(pixels[size_t(i)], i < 4 ? colours[i] : 0xFFFFFFu) << i;

  EXPECT_TRUE(win::DestroyIcon(icon));
  EXPECT_EQ(port.PictureFromIcon(icon), nullptr);  // destroyed
  EXPECT_EQ(port.PictureFromIcon(nullptr), nullptr);
}

TEST_F(OffscreenPort, MeasuringPortMeasuresWithoutAWindow) {
  VMeasuringPort port;
  ASSERT_NE(port.GetDC(), nullptr);
  const char text[] = "Measure";
  const float width = port.MeasureText(text, 7, 1);
  EXPECT_GT(width, 20.0f);
  EXPECT_GT(port.GetLineHeight(), 0);
  // Drawing on it costs nothing and touches nothing outside.
  port.SetFillRGB(255, 0, 0);
  port.PaintRect(0, 0, 100, 100);
}

}  // namespace offscreen_ports_test
