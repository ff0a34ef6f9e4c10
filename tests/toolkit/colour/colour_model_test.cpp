/*
 * Checks the conversions between 16-bit RGB and HSL in three ways: against a fixed table, by
 * sending greys there and back, and against python3's colorsys. The other tests check the two
 * ramps, shading and the packing of colours into 32-bit values. No state is shared between the
 * tests, so they can run in any order. Equality is exact where the result is fixed; a difference
 * of a unit or two is allowed where rounding on the way can show.
 */
#include "toolkit/colour/colour_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The hue circle spans 65535 units: green at a third is 21845, and magenta at five sixths is
// 54612.5, cut to 54612. A pure colour's lightness is half of 65535, cut to 32767.
struct HslCase {
  const char* name;
  RGBColor rgb;
  HSLColor hsl;
};

TEST(ColourModel, RGBToHSLKnownColours) {
  const HslCase cases[] = {
      {"red", {0xFFFF, 0, 0}, {0, 65535, 32767}},
      {"green", {0, 0xFFFF, 0}, {21845, 65535, 32767}},
      {"blue", {0, 0, 0xFFFF}, {43690, 65535, 32767}},
      {"magenta by the blue rule", {0xFFFF, 0, 0xFFFF}, {54612, 65535, 32767}},
      // The red rule gives a negative hue, brought into range by 360 degrees.
      {"red with half blue", {0xFFFF, 0, 0x8000}, {60073, 65535, 32767}},
      {"black", {0, 0, 0}, {0, 0, 0}},
      {"white", {0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 65535}},
  };
  for (const auto& c : cases) {
    HSLColor out;
    RGBToHSL(&c.rgb, &out);
    EXPECT_EQ(out.hue, c.hsl.hue) << c.name;
    EXPECT_EQ(out.saturation, c.hsl.saturation) << c.name;
    EXPECT_EQ(out.lightness, c.hsl.lightness) << c.name;
  }
}

TEST(ColourModel, GreysStayGreyBothWays) {
  // The step is a seventeenth of 0xFFFF, so the loop ends exactly on white. The counter is 32 bits
  // wide because a 16-bit one would wrap and never pass 0xFFFF.
  for (uint32_t v = 0; v <= 0xFFFF; v += 0x0F0F) {
    RGBColor grey{uint16_t(v), uint16_t(v), uint16_t(v)};
    HSLColor hsl;
    RGBToHSL(&grey, &hsl);
    EXPECT_EQ(hsl.hue, 0) << v;
    EXPECT_EQ(hsl.saturation, 0) << v;
    RGBColor back;
    HSLToRGB(&hsl, &back);
    // With no saturation every channel must equal the lightness exactly; only the way from RGB to
    // lightness may lose a unit.
    EXPECT_EQ(back.red, hsl.lightness) << v;
    EXPECT_EQ(back.green, hsl.lightness) << v;
    EXPECT_EQ(back.blue, hsl.lightness) << v;
    EXPECT_LE(std::abs(int(back.red) - int(v)), 1) << v;
  }
}

// The conversions against python3's colorsys over a grid of colours; both
// truncate the same products, so they may differ by a unit only where the
// two orders of floating operations round differently.
TEST(ColourModel, MatchesColorsysOverAGrid) {
  const char* script =
      "import colorsys\n"
      "steps=[0,0x1111,0x3333,0x6363,0x8000,0x9C9C,0xCECE,0xEFEF,0xFFFF]\n"
      "for r in steps:\n"
      " for g in steps:\n"
      "  for b in steps:\n"
      "   h,l,s=colorsys.rgb_to_hls(r/65535,g/65535,b/65535)\n"
      "   H,S,L=int(h*65535),int(s*65535),int(l*65535)\n"
      "   R,G,B=colorsys.hls_to_rgb(H/65535,L/65535,S/65535)\n"
      "   print(r,g,b,H,S,L,int(R*65535),int(G*65535),int(B*65535))\n";
  // The shell gets the script inside single quotes, so the script itself must not contain one.
  std::string command = "python3 -c '" + std::string(script) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int rows = 0;
  unsigned r, g, b, h, s, l, rr, gg, bb;
  // Reading stops at the first row without nine numbers, so output that breaks off ends the loop
  // quietly and shows only in the row count below.
  while (fscanf(pipe, "%u %u %u %u %u %u %u %u %u", &r, &g, &b, &h, &s, &l, &rr, &gg, &bb) == 9) {
    ++rows;
    RGBColor in{uint16_t(r), uint16_t(g), uint16_t(b)};
    HSLColor hsl;
    RGBToHSL(&in, &hsl);
    std::string where = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    // Hue wraps: 65535 and 0 are the same red.
    int dh = std::abs(int(hsl.hue) - int(h));
    EXPECT_TRUE(dh <= 1 || dh >= 65534) << where << " hue " << hsl.hue << " vs " << h;
    EXPECT_LE(std::abs(int(hsl.saturation) - int(s)), 1) << where;
    EXPECT_LE(std::abs(int(hsl.lightness) - int(l)), 1) << where;
    // Back from python's own truncated HSL, so both start from the same values.
    HSLColor given{uint16_t(h), uint16_t(s), uint16_t(l)};
    RGBColor back;
    HSLToRGB(&given, &back);
    EXPECT_LE(std::abs(int(back.red) - int(rr)), 1) << where;
    EXPECT_LE(std::abs(int(back.green) - int(gg)), 1) << where;
    EXPECT_LE(std::abs(int(back.blue) - int(bb)), 1) << where;
  }
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(rows, 9 * 9 * 9);
}

TEST(ColourModel, RampsAndShades) {
  RGBColor c;
  // From index 1 the expected greys fall by 0x1111 a step: index 8 is 0xFFFF - 7 * 0x1111 =
  // 0x8888. Index 0 is black and stands outside that run.
  GreyRampColor(0, &c);
  EXPECT_EQ(c.red, 0);
  GreyRampColor(1, &c);
  EXPECT_EQ(c.green, 0xFFFF);
  GreyRampColor(8, &c);
  EXPECT_EQ(c.blue, 0x8888);
  GreyRampColor(15, &c);
  EXPECT_EQ(c.red, 0x1111);

  BlueRampColor(12, &c);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.blue, 0x8C8C);
  BlueRampColor(4, &c);
  EXPECT_EQ(c.red, 0xCECE);
  EXPECT_EQ(c.blue, 0xFFFF);

  // Index 13: the hue of (0x6363, 0x6363, 0xCECE) at lightness 0x3333.
  RGBColor accent{0x6363, 0x6363, 0xCECE};
  HSLColor accentHsl, darkHsl;
  RGBToHSL(&accent, &accentHsl);
  BlueRampColor(13, &c);
  RGBToHSL(&c, &darkHsl);
  // Two units are allowed because the dark colour's hue has been through RGB and back once more
  // than the accent's.
  EXPECT_LE(std::abs(int(darkHsl.hue) - int(accentHsl.hue)), 2);
  EXPECT_LE(std::abs(int(darkHsl.lightness) - 0x3333), 1);
  EXPECT_EQ(c.red, c.green);
  EXPECT_GT(c.blue, c.red);

  RGBColor grey{0x4000, 0x4000, 0x4000};
  // The grey's own lightness, 0x4000, does not survive: index 8 gives the 0x8888 that the grey
  // ramp has there.
  ShadeOf(&grey, 8, &c);
  EXPECT_EQ(c.red, c.green);
  EXPECT_EQ(c.green, c.blue);
  EXPECT_LE(std::abs(int(c.red) - 0x8888), 1);
}

TEST(ColourModel, PackedColoursRepeatEachByte) {
  RGBColor c = RGBFromPacked(PackedRGB(0x00FF0000));
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_EQ(c.green, 0);
  EXPECT_EQ(c.blue, 0);
  c = RGBFromPacked(PackedRGB(0x00AB12CD));
  EXPECT_EQ(c.red, 0xABAB);
  EXPECT_EQ(c.green, 0x1212);
  EXPECT_EQ(c.blue, 0xCDCD);
  // The same bits as 0x00BBGGRR name blue.
  c = RGBFromPacked(PackedBGR(0x00FF0000));
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.blue, 0xFFFF);
  EXPECT_EQ(uint32_t(PackedRGBOf(RGBColor{0xABAB, 0x1212, 0xCDCD})), 0x00AB12CDu);
  EXPECT_EQ(uint32_t(PackedBGROf(RGBColor{0xABAB, 0x1212, 0xCDCD})), 0x00CD12ABu);
}

}  // namespace
