/*
 * Records GDI drawing into enhanced metafiles and checks both the records and the pixels they
 * replay to. One scene function draws on any device context, so the same calls can go straight to
 * a surface and into a recording; playing the recording onto a second surface must then match the
 * first pixel for pixel. Helpers copy out the metafile's bytes and count its record types, which
 * shows whether drawing was kept as shapes or turned into a bitmap. The fixture compares the
 * number of live GDI objects before and after each test, so every handle has to be released.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <set>
#include <vector>

#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface_compare.h"

namespace gdi_emf_test {

constexpr int32_t kW = 72, kH = 40;

// Pens of two widths and a patterned one, solid, hatched and patterned
// brushes, every shape call, regions, text (plain, clipped, spaced), pixels,
// copies of colour and one-bit bitmaps, a mix mode, clip changes and a
// moved window origin.
void Scene(win::HDC dc) {
  win::HPEN red = win::CreatePen(0, 1, win::RGB(255, 0, 0));
  win::LOGBRUSH blue{win::BS_SOLID, win::RGB(0, 0, 255), 0};
  win::HPEN wide = win::ExtCreatePen(win::PS_GEOMETRIC | win::PS_ENDCAP_FLAT, 3, &blue, 0, nullptr);
  win::HBRUSH green = win::CreateSolidBrush(win::RGB(0, 160, 0));
  win::HBRUSH hatch = win::CreateHatchBrush(win::HS_CROSS, win::RGB(128, 0, 128));
  // CreateBitmap takes rows padded to 16 bits, so each of the 8 rows is one byte of pixels and one
  // byte of padding.
  const uint8_t checks[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  win::HBITMAP pattern = win::CreateBitmap(8, 8, 1, 1, checks);
  win::HBRUSH checked = win::CreatePatternBrush(pattern);
  // For a patterned brush the last field carries the bitmap's handle as an integer.
  win::LOGBRUSH dotted{win::BS_PATTERN, 0, reinterpret_cast<uintptr_t>(pattern)};
  win::HPEN dots = win::ExtCreatePen(win::PS_GEOMETRIC, 2, &dotted, 0, nullptr);

  // The context's first pen and brush are kept, to be selected again before the scene's own
  // objects are deleted.
  win::HGDIOBJ keptPen = win::SelectObject(dc, red);
  win::HGDIOBJ keptBrush = win::SelectObject(dc, green);
  win::Rectangle(dc, 1, 1, 12, 9);
  win::SelectObject(dc, wide);
  win::MoveToEx(dc, 14, 2, nullptr);
  win::LineTo(dc, 26, 8);
  win::SelectObject(dc, hatch);
  win::Ellipse(dc, 28, 1, 44, 12);
  // Without a pen, the rounded rectangle below is fill only.
  win::SelectObject(dc, win::GetStockObject(win::NULL_PEN));
  win::SelectObject(dc, checked);
  // A one-bit pattern has no colours of its own: it is painted in the context's text and
  // background colours, so this must come before the shape that uses it.
  win::SetTextColor(dc, win::RGB(200, 100, 0));
  win::RoundRect(dc, 46, 1, 60, 12, 6, 6);
  win::SelectObject(dc, red);
  const win::POINT triangle[] = {{62, 2}, {70, 2}, {66, 11}};
  win::Polygon(dc, triangle, 3);
  win::SelectObject(dc, dots);
  // Between BeginPath and EndPath the line is collected, not drawn; StrokePath then draws it with
  // the patterned pen selected above.
  win::BeginPath(dc);
  win::MoveToEx(dc, 1, 13, nullptr);
  win::LineTo(dc, 30, 13);
  win::EndPath(dc);
  win::StrokePath(dc);
  win::HRGN region = win::CreateRectRgn(1, 16, 9, 24);
  win::HRGN second = win::CreateRectRgn(5, 20, 14, 27);
  win::CombineRgn(region, region, second, win::RGN_OR);
  win::FillRgn(dc, region, hatch);
  win::FrameRgn(dc, region, green, 2, 1);
  // The mix mode applies to whatever is drawn next, so it is put back right after the one region
  // meant to use it.
  win::SetROP2(dc, win::R2_XORPEN);
  win::PaintRgn(dc, second);
  win::SetROP2(dc, win::R2_COPYPEN);
  const win::RECT band{16, 16, 30, 22};
  win::FillRect(dc, &band, green);
  win::InvertRect(dc, &band);
  win::SetPixel(dc, 33, 17, win::RGB(255, 0, 255));
  win::SetPixel(dc, 34, 18, win::RGB(0, 255, 255));

  win::LOGFONTA lf{};
  // A negative height asks for the height of the characters rather than of the whole line cell.
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "Helvetica");
  win::HFONT font = win::CreateFontIndirectA(&lf);
  win::HGDIOBJ keptFont = win::SelectObject(dc, font);
  win::SetTextColor(dc, 0);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextAlign(dc, win::TA_BASELINE);
  win::TextOutW(dc, 36, 26, u"Vector", 6);
  const win::RECT box{2, 28, 22, 38};
  win::SetBkMode(dc, win::OPAQUE);
  win::SetBkColor(dc, win::RGB(255, 255, 0));
  win::ExtTextOutW(dc, 2, 37, win::ETO_CLIPPED, &box, u"Clipped text", 12, nullptr);
  // The distances replace the font's own advances, so the letters start at x = 24, 33 and 42.
  const int32_t spaced[] = {9, 9, 9};
  win::ExtTextOutW(dc, 24, 37, 0, nullptr, u"abc", 3, spaced);

  // A colour bitmap and a one-bit one, copied.
  win::HDC memory = win::CreateCompatibleDC(dc);
  win::HBITMAP colour = win::CreateCompatibleBitmap(dc, 6, 4);
  win::HGDIOBJ keptBitmap = win::SelectObject(memory, colour);
  win::HBRUSH orange = win::CreateSolidBrush(win::RGB(255, 128, 0));
  const win::RECT all{0, 0, 3, 4};
  win::FillRect(memory, &all, orange);
  win::BitBlt(dc, 56, 16, 6, 4, memory, 0, 0, win::SRCCOPY);
  win::StretchBlt(dc, 56, 22, 12, 8, memory, 0, 0, 6, 4, win::SRCINVERT);
  // Selecting the one-bit bitmap also releases the colour one. In a copy to a colour context its 0
  // bits take the text colour and its 1 bits the background colour, hence the two colours set
  // before the BitBlt.
  win::SelectObject(memory, pattern);
  win::SetTextColor(dc, win::RGB(0, 0, 128));
  win::SetBkColor(dc, win::RGB(255, 255, 255));
  win::BitBlt(dc, 46, 30, 8, 8, memory, 0, 0, win::SRCCOPY);
  // Puts the memory context's first bitmap back, so that the pattern is no longer selected when it
  // is deleted.
  win::SelectObject(memory, keptBitmap);

  // A clip, and drawing through a moved window origin.
  win::IntersectClipRect(dc, 60, 30, 70, 38);
  // Drawing is shifted by the negative of the origin, so the ellipse at 54, 26 lands at 58, 28.
  // The clip was set before the move and stays where it was, cutting the ellipse to 60..70 by
  // 30..38.
  win::SetWindowOrgEx(dc, -4, -2, nullptr);
  win::SelectObject(dc, green);
  win::Ellipse(dc, 54, 26, 70, 40);
  win::SetWindowOrgEx(dc, 0, 0, nullptr);
  win::SelectClipRgn(dc, nullptr);

  win::SelectObject(dc, keptPen);
  win::SelectObject(dc, keptBrush);
  win::SelectObject(dc, keptFont);
  for (win::HGDIOBJ o : {static_cast<win::HGDIOBJ>(red), wide, green, hatch, checked, dots, region, second, font,
                         colour, orange, pattern})
    win::DeleteObject(o);
  win::DeleteDC(memory);
}

class EnhancedMetafiles : public ::testing::Test {
 protected:
  void SetUp() override { objectsBefore_ = gdi::LiveObjectCount(); }
  // A handle leaked by the scene, a recording or a replay shows up here as a higher count.
  void TearDown() override { EXPECT_EQ(gdi::LiveObjectCount(), objectsBefore_) << "GDI objects left behind"; }

  // The scene recorded into a metafile of kW x kH pixels.
  static win::HENHMETAFILE Record(void (*more)(win::HDC) = nullptr) {
    // The frame is measured in hundredths of a millimetre, 2540 to the inch, at 96 pixels per
    // inch: 72 pixels give 1905, and 40 give 1058 after the division drops the rest.
    const win::RECT frame{0, 0, kW * 2540 / 96, kH * 2540 / 96};
    // The description is two texts, each ended by a null, with one more null to close the list;
    // the literal's own terminator supplies that last one.
    win::HDC dc = win::CreateEnhMetaFileA(nullptr, nullptr, &frame, "Test\0Scene\0");
    Scene(dc);
    if (more) more(dc);
    // Closing ends the recording context and yields the metafile, which the caller must delete.
    return win::CloseEnhMetaFile(dc);
  }
  static std::vector<uint8_t> Bytes(win::HENHMETAFILE metafile) {
    // The first call, without a buffer, only returns the size; the second fills the vector.
    std::vector<uint8_t> bytes(win::GetEnhMetaFileBits(metafile, 0, nullptr));
    win::GetEnhMetaFileBits(metafile, uint32_t(bytes.size()), bytes.data());
    return bytes;
  }
  static std::multiset<uint32_t> Types(const std::vector<uint8_t>& bytes) {
    std::multiset<uint32_t> types;
    // Each record starts with its type and its size in bytes, both 32-bit little-endian, and the
    // size leads to the next record. The bound keeps the 8 bytes of that header inside the vector.
    for (size_t at = 0; at + 8 <= bytes.size(); at += LoadLE32(&bytes[at + 4])) types.insert(LoadLE32(&bytes[at]));
    return types;
  }
  int32_t objectsBefore_ = 0;
};

TEST_F(EnhancedMetafiles, ARecordingIsDrawingRecordsThatReplayToTheSamePixels) {
  gfx::Surface direct, replayed;
  ASSERT_EQ(direct.Create(kW, kH, gfx::kWhite), 0);
  ASSERT_EQ(replayed.Create(kW, kH, gfx::kWhite), 0);
  win::HDC directDC = gdi::CreateSurfaceDC(&direct);
  Scene(directDC);
  win::HENHMETAFILE metafile = Record();
  ASSERT_NE(metafile, nullptr);
  win::HDC target = gdi::CreateSurfaceDC(&replayed);
  const win::RECT all{0, 0, kW, kH};
  // A colour that the scene never sets, so finding it again after playing shows that it was
  // restored and not just left by the last record.
  win::SetTextColor(target, win::RGB(1, 2, 3));
  ASSERT_TRUE(win::PlayEnhMetaFile(target, metafile, &all));
  EXPECT_EQ(gfx::CountDifferentPixels(direct, replayed, Rect{0, 0, int16_t(kH), int16_t(kW)}), 0);
  EXPECT_EQ(win::GetTextColor(target), win::RGB(1, 2, 3)) << "the context's state is put back";
  // GetClipRgn copies into a region that must already exist, so an empty one is made first; 0
  // means there is no clip.
  win::HRGN clip = win::CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(win::GetClipRgn(target, clip), 0) << "and it has no clip, as before";
  win::DeleteObject(clip);

  const std::multiset<uint32_t> types = Types(Bytes(metafile));
  for (uint32_t type : {43u, 42u, 44u, 3u, 54u, 64u, 71u, 72u, 73u, 74u, 15u, 84u, 82u, 93u, 95u, 75u, 10u})
    EXPECT_GT(types.count(type), 0u) << "record type " << type;
  // The scene copies three times: the colour bitmap with BitBlt and StretchBlt, and the one-bit
  // one with BitBlt.
  EXPECT_EQ(types.count(81u), 3u) << "a bitmap record for each copy, none for the rest";
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(directDC);
  win::DeleteDC(target);
}

// The records read as shapes and text by another program.
TEST_F(EnhancedMetafiles, Emf2svgReadsTheRecords) {
  win::HENHMETAFILE metafile = Record();
  const std::vector<uint8_t> bytes = Bytes(metafile);
  win::DeleteEnhMetaFile(metafile);
  const std::string emf = ::testing::TempDir() + "gdi_emf_scene.emf", svg = ::testing::TempDir() + "gdi_emf_scene.svg";
  {
    // The inner block closes the stream, so the whole file is on disk before the converter opens
    // it.
    std::ofstream out(emf, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Removes any result of an earlier run, which could otherwise be read as the output of this one.
  std::remove(svg.c_str());
  const std::string command = "emf2svg-conv -i " + emf + " -o " + svg + " > /dev/null 2>&1";
  // The converter has to be installed and on the search path; if the shell cannot find it, the
  // status is not 0 and the test stops here.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("Vector"), std::string::npos) << "the text";
  EXPECT_NE(text.find("<ellipse"), std::string::npos);
  EXPECT_NE(text.find("<rect"), std::string::npos);
  EXPECT_NE(text.find("<image"), std::string::npos) << "the copied bitmaps";
  std::remove(emf.c_str());
  std::remove(svg.c_str());
}

// What has no record of its own makes the picture so far one bitmap record;
// what follows is recorded again, and the whole replays the same.
TEST_F(EnhancedMetafiles, AFloodFillTurnsThePictureSoFarIntoABitmap) {
  auto more = [](win::HDC dc) {
    win::HBRUSH teal = win::CreateSolidBrush(win::RGB(0, 128, 128));
    win::HGDIOBJ kept = win::SelectObject(dc, teal);
    // Fills outward from 40, 30 for as long as the pixels are white, so the result depends on
    // everything drawn before it.
    win::ExtFloodFill(dc, 40, 30, win::RGB(255, 255, 255), win::FLOODFILLSURFACE);
    win::Rectangle(dc, 2, 2, 6, 6);
    win::SelectObject(dc, kept);
    win::DeleteObject(teal);
  };
  gfx::Surface direct, replayed;
  ASSERT_EQ(direct.Create(kW, kH, gfx::kWhite), 0);
  ASSERT_EQ(replayed.Create(kW, kH, gfx::kWhite), 0);
  win::HDC directDC = gdi::CreateSurfaceDC(&direct);
  Scene(directDC);
  more(directDC);
  win::HENHMETAFILE metafile = Record(more);
  const std::multiset<uint32_t> types = Types(Bytes(metafile));
  // The three copies of the scene are part of the single bitmap now, so the count falls from three
  // to one.
  EXPECT_EQ(types.count(81u), 1u);
  EXPECT_EQ(types.count(43u), 1u) << "only the rectangle after the fill";
  win::HDC target = gdi::CreateSurfaceDC(&replayed);
  const win::RECT all{0, 0, kW, kH};
  ASSERT_TRUE(win::PlayEnhMetaFile(target, metafile, &all));
  EXPECT_EQ(gfx::CountDifferentPixels(direct, replayed, Rect{0, 0, int16_t(kH), int16_t(kW)}), 0);
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(directDC);
  win::DeleteDC(target);
}

// Pixels written into the canvas other than by drawing calls are not lost:
// the metafile becomes the canvas as a bitmap.
TEST_F(EnhancedMetafiles, PixelsWrittenStraightIntoTheCanvasAreKept) {
  const win::RECT frame{0, 0, 20 * 2540 / 96, 10 * 2540 / 96};
  win::HDC dc = win::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  win::HBRUSH red = win::CreateSolidBrush(win::RGB(255, 0, 0));
  const win::RECT left{0, 0, 5, 5};
  win::FillRect(dc, &left, red);
  win::DeleteObject(red);
  // The recording context draws on a surface of its own; writing to it directly passes by the
  // calls that make records.
  gfx::Surface* canvas = win::DeviceSurface(dc);
  ASSERT_NE(canvas, nullptr);
  canvas->SetPixelAt(15, 7, 0x00FF00);
  win::HENHMETAFILE metafile = win::CloseEnhMetaFile(dc);
  EXPECT_EQ(Types(Bytes(metafile)).count(81u), 1u);
  gfx::Surface s;
  // Starts black, so the white expected at 10, 2 must come from the metafile: the bitmap covers
  // the untouched part of the canvas as well.
  ASSERT_EQ(s.Create(20, 10, gfx::kBlack), 0);
  win::HDC target = gdi::CreateSurfaceDC(&s);
  const win::RECT all{0, 0, 20, 10};
  ASSERT_TRUE(win::PlayEnhMetaFile(target, metafile, &all));
  EXPECT_EQ(s.PixelAt(2, 2), 0xFF0000u);
  EXPECT_EQ(s.PixelAt(15, 7), 0x00FF00u);
  EXPECT_EQ(s.PixelAt(10, 2), 0xFFFFFFu);
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(target);
}

// Played into a rectangle twice the size, shapes land at twice their place
// and size, inside the rectangle's offset.
TEST_F(EnhancedMetafiles, PlayingScalesToTheRectangle) {
  auto one = [](win::HDC dc) {
    win::HBRUSH red = win::CreateSolidBrush(win::RGB(255, 0, 0));
    const win::RECT r{10, 5, 20, 15};
    win::FillRect(dc, &r, red);
    win::DeleteObject(red);
  };
  const win::RECT frame{0, 0, 40 * 2540 / 96, 20 * 2540 / 96};
  win::HDC dc = win::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  one(dc);
  win::HENHMETAFILE metafile = win::CloseEnhMetaFile(dc);
  gfx::Surface s;
  ASSERT_EQ(s.Create(100, 60, gfx::kWhite), 0);
  win::HDC target = gdi::CreateSurfaceDC(&s);
  // 80 by 40 pixels for a picture of 40 by 20. The square from 10, 5 to 20, 15 thus goes to 5 + 20
  // = 25 and 7 + 10 = 17, and ends before 45, 37.
  const win::RECT twice{5, 7, 85, 47};
  ASSERT_TRUE(win::PlayEnhMetaFile(target, metafile, &twice));
  EXPECT_EQ(gfx::CountPixelsOfColor(s, Rect{0, 0, 60, 100}, 0xFF0000), 20 * 20);
  EXPECT_EQ(s.PixelAt(25, 17), 0xFF0000u);
  EXPECT_EQ(s.PixelAt(44, 36), 0xFF0000u);
  // The first pixel past the corner; together with the count of 400 it fixes the size of the
  // square exactly.
  EXPECT_EQ(s.PixelAt(45, 37), 0xFFFFFFu);
  win::DeleteEnhMetaFile(metafile);
  win::DeleteDC(target);
}

}  // namespace gdi_emf_test
