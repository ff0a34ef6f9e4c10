#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/views_fixture.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace vport_icons_test {

// The gems of the test resources: 8 x 8, a 4-bit indexed one (131) and the
// same colours as direct pixels packed by planes (132) and unpacked (133).
class PortIcons : public SurfaceViewsTest {
 protected:
  void SetUp() override {
    SurfaceViewsTest::SetUp();
    file_ = new VResFile(CurrentResourceFile());
  }
  void TearDown() override {
    gSystemVersion = 0;
    delete file_;
    SurfaceViewsTest::TearDown();
  }
  // The icon's bytes copied into a block of exactly size bytes, so that a
  // read past them is caught.
  static std::vector<uint8_t> Bytes(const VIcon& icon) {
    const auto* p = reinterpret_cast<const uint8_t*>(*icon.GetData());
    return std::vector<uint8_t>(p, p + gMemoryMgr->GetHandleSize(icon.GetData()));
  }
  gfx::Color At(int32_t x, int32_t y) const { return surface_.Row(y)[x] & 0xFFFFFF; }

  VResFile* file_ = nullptr;
};

// Rows: the indexed gem, the packed direct gem, and the size box; columns:
// modes 0 to 3, each at three times the size over stripes, so that the mask
// and the shadow show.
TEST_F(PortIcons, ModesFromIndexedAndDirectPixelMaps) {
  Draw(4 * 30 + 20, 2 * 30 + 20);
  VPort port(dc_, true);
  for (int32_t x = 0; x < 4 * 30; x += 4) {
    port.SetFillRGB(x % 8 ? 120 : 250, 200, x % 8 ? 250 : 90);
    port.PaintRect(x, 0, 2, 60);
  }
  VIcon indexed(&port, file_, int16_t(131)), packed(&port, file_, int16_t(132));
  ASSERT_EQ(indexed.width, 8);
  ASSERT_EQ(packed.height, 8);
  port.PushScale(3.0, 3.0);
  VIcon* icons[] = {&indexed, &packed};
  for (int32_t row = 0; row < 2; ++row)
    for (int16_t mode = 0; mode < 4; ++mode) {
      icons[row]->SetPosition(1 + mode * 10, 1 + row * 10);
      port.DrawIcon(*icons[row], mode);
    }
  port.PopScale();

  VResFile* keptHost = gHostResFile;
  gHostResFile = file_;  // the size box's icon comes from the framework's file
  port.DrawSizeBox(4 * 30, 60);
  gHostResFile = keptHost;
  EXPECT_TRUE(Matches("icon_modes"));
}

// Planes packed with counted runs, unpacked direct rows and the indexed
// table all give the same pixels; the mask keeps the ground outside.
TEST_F(PortIcons, PackedUnpackedAndIndexedAgree) {
  Draw(30, 10);
  VPort port(dc_, true);
  port.SetFillRGB(0, 128, 128);
  port.PaintRect(0, 0, 30, 10);
  const int16_t ids[] = {131, 132, 133};
  for (int32_t i = 0; i < 3; ++i) {
    VIcon icon(&port, file_, ids[i]);
    icon.SetPosition(i * 10, 0);
    port.DrawIcon(icon, 0);
  }
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(At(x, y), At(10 + x, y)) << x << "," << y;
      EXPECT_EQ(At(x, y), At(20 + x, y)) << x << "," << y;
    }
  EXPECT_EQ(At(0, 0), 0x008080u);  // outside the mask
  EXPECT_EQ(At(3, 1), 0xFF0000u);  // red band
  EXPECT_EQ(At(3, 2), 0x00C000u);  // green band (high bytes of 0xC000)
  EXPECT_EQ(At(0, 3), 0x000000u);  // outline
}

// The Windows 95 family gives the bitmaps back after each drawing and
// builds them again; the NT family keeps them until the icon goes.
TEST_F(PortIcons, BitmapsGivenBackByVersion) {
  Draw(10, 10);
  VPort port(dc_, true);
  VIcon icon(&port, file_, int16_t(131));
  gSystemVersion = 3;
  port.DrawIcon(icon, 0);
  EXPECT_EQ(icon.colourBitmap, nullptr);
  EXPECT_EQ(icon.maskBitmap, nullptr);
  port.SetFillRGB(255, 255, 255);
  port.PaintRect(0, 0, 10, 10);
  port.DrawIcon(icon, 0);
  EXPECT_EQ(At(3, 1), 0xFF0000u);
  gSystemVersion = 4;
  port.DrawIcon(icon, 0);
  EXPECT_NE(icon.colourBitmap, nullptr);
  EXPECT_NE(icon.bwBitmap, nullptr);
}

// Every truncation of an icon's bytes: what lies past the end gets no
// bitmap, nothing is read beyond it, and drawing draws nothing.
TEST_F(PortIcons, TruncatedIconsGetNoBitmaps) {
  Draw(10, 10);
  VPort port(dc_, true);
  for (int16_t id : {int16_t(131), int16_t(132)}) {
    VIcon icon(&port, file_, id);
    const std::vector<uint8_t> full = Bytes(icon);
    icon.MakeBitmaps(&port, full.data(), int32_t(full.size()));
    EXPECT_NE(icon.colourBitmap, nullptr);
    for (size_t size = 0; size < full.size(); ++size) {
      std::vector<uint8_t> cut(full.begin(), full.begin() + std::ptrdiff_t(size));
      cut.shrink_to_fit();
      icon.MakeBitmaps(&port, cut.data(), int32_t(size));
      EXPECT_EQ(icon.colourBitmap, nullptr) << id << " cut to " << size;
    }
    icon.DeleteBitmaps();
  }
}

// Bit maps: each toolbox byte inverted into the GDI rows, however wide the
// source rows; pixel maps the bitmap cannot take are refused.
TEST_F(PortIcons, MonoAndColourMapForms) {
  Draw(4, 4);
  VPort port(dc_, true);
  uint8_t rows[] = {0x81, 0xAA, 0xBB, 0xCC, 0x00, 0x55, 0xDD, 0xEE};  // 4-byte rows, 2 used
  BitMap map{reinterpret_cast<Ptr>(rows), int16_t(0x8004), {0, 0, 2, 16}};
  win::HBITMAP mono = port.MakeMonoBitmap(map);
  ASSERT_NE(mono, nullptr);
  win::HDC memory = win::CreateCompatibleDC(dc_);
  win::HGDIOBJ kept = win::SelectObject(memory, mono);
  const int32_t set[2][16] = {{1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0},
                              {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(win::GetPixel(memory, x, y), set[y][x] ? 0u : 0xFFFFFFu) << x << "," << y;
  win::SelectObject(memory, kept);
  win::DeleteDC(memory);
  win::DeleteObject(mono);

  uint8_t pixels[64] = {};
  struct Case {
    const char* what;
    int16_t pixelType, pixelSize, cmpCount, packType;
    int32_t dataSize;
    bool made;
  } cases[] = {
      {"indexed 8 bits", 0, 8, 1, 0, 16, true},
      {"indexed with three components", 0, 8, 3, 0, 16, false},
      {"direct 24 bits", 16, 24, 3, 0, 64, false},
      {"direct 32 bits unpacked", 16, 32, 3, 1, 64, true},
      {"rows past the data", 0, 8, 1, 0, 15, false},
      {"packed runs short of the row", 16, 32, 3, 4, 64, false},
  };
  for (const Case& c : cases) {
    PixMap p{};
    p.baseAddr = reinterpret_cast<Ptr>(pixels);
    p.rowBytes = int16_t(0x8000 | (c.pixelSize == 8 ? 8 : 16));
    p.bounds = {0, 0, 2, 4};
    p.pixelType = c.pixelType, p.pixelSize = c.pixelSize, p.cmpCount = c.cmpCount, p.packType = c.packType;
    p.dataSize = c.dataSize;
    win::HBITMAP made = port.MakeColorBitmap(p);
    EXPECT_EQ(made != nullptr, c.made) << c.what;
    if (made) win::DeleteObject(made);
  }
}

}  // namespace vport_icons_test
