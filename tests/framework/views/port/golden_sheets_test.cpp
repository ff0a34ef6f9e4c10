#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/views/port/vport.h"
#include "platform/testkit/golden_images.h"
#include "tests/framework/views/views_fixture.h"

namespace {

class GoldenSheets : public SurfaceViewsTest {
 protected:
  // A filled square through the port's fill set-up; no pen, so the right
  // column and bottom row of the given box stay out.
  void Swatch(VPort& port, int32_t x, int32_t y, int32_t side) {
    port.BeginFill(true);
    win::Rectangle(dc_, x, y, x + side + 1, y + side + 1);
    port.EndFill(true);
  }
  void Text(VPort& port, int32_t x, int32_t baseline, const std::string& text) {
    port.UpdateFont(7);
    port.SetDrawMode(4);
    win::MoveToEx(dc_, x, baseline, nullptr);
    win::TextOutA(dc_, 0, 0, text.data(), int32_t(text.size()));
  }

  void DrawFontSheet();

};

// Every colour index of every look: a row per look, a column per index; an
// index the look has no colour for shows the diagonal cross.
TEST_F(GoldenSheets, ColourIndexesOfEveryLook) {
  Draw(59 * 9 + 1, 5 * 9 + 1);
  VPort port(dc_, true);
  for (int16_t look = 0; look < 5; ++look) {
    for (int16_t index = 0; index < 59; ++index) {
      const int32_t color = GetLook(look)->GetColor(index);
      if (color == -1) {
        port.SetFillPattern(12);
        port.SetFillRGB(0);
      } else {
        port.SetFillPattern(6);
        port.SetFillRGB(uint32_t(color));
      }
      Swatch(port, 1 + index * 9, 1 + look * 9, 8);
    }
  }
  EXPECT_TRUE(Matches("look_colours"));
}

// The system fonts of each kind in the two looks a port can use.
TEST_F(GoldenSheets, SystemFontsOfThePortLooks) {
  DrawFontSheet();
  EXPECT_TRUE(Matches("look_fonts"));
}

// The machine's fontconfig settings play no part: an empty configuration
// named before the first text gives the same sheet (a suite of its own, so
// that its process starts its fonts after the variable is set).
class GoldenSheetsWithEmptyFontconfig : public GoldenSheets {};

TEST_F(GoldenSheetsWithEmptyFontconfig, SystemFontsAreTheSame) {
  const std::string empty = std::string(QZ_VIEWS_IMAGES) + "/empty-fonts.conf";
  std::filesystem::create_directories(QZ_VIEWS_IMAGES);
  std::ofstream(empty) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  setenv("FONTCONFIG_FILE", empty.c_str(), 1);
  DrawFontSheet();
  unsetenv("FONTCONFIG_FILE");
  EXPECT_TRUE(Matches("look_fonts"));
}

void GoldenSheets::DrawFontSheet() {
  Draw(360, 8 * 18 + 6);
  VPort port(dc_, true);
  for (int16_t column = 0; column < 2; ++column) {
    port.SetLook(column == 0 ? 2 : 3);
    for (int16_t kind = 0; kind < 8; ++kind) {
      port.UseSystemFont(kind);
      VStr<80> face;
      port.GetFontName(&face);
      char name[32];
      face.GetCString(name, sizeof name, 1);
      Text(port, 4 + column * 180, 16 + kind * 18,
           std::to_string(kind) + " " + name + " " + std::to_string(int32_t(port.GetTextSize())));
    }
  }
}

// The thirteen patterns in the fill colour over the back colour, pens of
// several widths with their ends, a not-xor pen over a fill, and a pattern
// pen.
TEST_F(GoldenSheets, PatternsAndPens) {
  Draw(13 * 14 + 2, 100);
  VPort port(dc_, true);
  port.SetBackRGB(0x00FFFF);  // yellow
  port.SetFillRGB(0x0000C0);  // dark red
  for (int16_t pattern = 0; pattern < 13; ++pattern) {
    port.SetFillPattern(pattern);
    Swatch(port, 2 + pattern * 14, 2, 12);
  }
  port.SetBackRGB(0xFFFFFF);
  const double widths[] = {1.0, 1.9, 2.0, 3.0, 6.0};
  for (int32_t i = 0; i < 5; ++i) {
    port.SetPenWidth(widths[i]);
    port.BeginPen(true);
    win::MoveToEx(dc_, 10, 26 + i * 10, nullptr);
    win::LineTo(dc_, 70, 26 + i * 10);
    win::MoveToEx(dc_, 80, 26 + i * 10, nullptr);
    win::LineTo(dc_, 110, 20 + i * 12);
    port.EndPen(true);
  }
  port.SetFillRGB(0xC08000);
  port.SetFillPattern(6);
  Swatch(port, 120, 20, 50);
  port.SetPenMode(2);  // not-xor
  port.SetPenRGB(0x00FF00);
  port.SetPenWidth(4.0);
  port.BeginPen(true);
  win::MoveToEx(dc_, 115, 30, nullptr);
  win::LineTo(dc_, 178, 60);
  port.EndPen(true);
  port.SetPenMode(0);
  port.SetPenWidth(1.0);
  port.SetPenPattern(3);
  port.SetPenRGB(0xFF0000);
  port.BeginPen(true);
  win::MoveToEx(dc_, 10, 90, nullptr);
  win::LineTo(dc_, 180, 90);
  port.EndPen(true);
  EXPECT_TRUE(Matches("patterns_and_pens"));
}

}  // namespace
