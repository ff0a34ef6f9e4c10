/*
 * Checks how colour codes become RGB values and how object colours are applied to the current
 * port. The fixture opens a colour port in its own memory, and Fore and Back read the result from
 * there as 24-bit numbers. Negative colours go to an installed look routine, which a recording
 * stub replaces here.
 */
#include "foundation/text/colour_codes.h"

#include <gtest/gtest.h>

#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"

namespace {

class ColourCodesTest : public ::testing::Test {
 protected:
  ColourCodesTest() : program_(OpenProgramResources()) {
    // The port lives in this vector's storage, so the vector must not be resized until the
    // destructor has closed the port.
    record_.resize(size_t(kPortRecordBytes));
    port_ = reinterpret_cast<GrafPtr>(record_.data());
    OpenColorPortRecord(port_);
  }
  ~ColourCodesTest() override {
    ClosePortRecord(port_);
    CloseResourceFile(program_);
  }
  static int32_t Fore() {
    RGBColor c;
    GetForeRGB(&c);
    return ColorToRGB24(&c);
  }
  static int32_t Back() {
    RGBColor c;
    GetBackRGB(&c);
    return ColorToRGB24(&c);
  }
  int16_t program_;
  std::vector<char> record_;
  GrafPtr port_;
};

TEST_F(ColourCodesTest, ConversionsRepeatTheByte) {
  RGBColor c;
  RGB24ToColor(0x123456, &c);
  EXPECT_EQ(c.red, 0x1212);
  EXPECT_EQ(c.green, 0x3434);
  EXPECT_EQ(c.blue, 0x5656);
  // A ColorRef keeps red in the low byte, so 0x123456 has red 0x56 and reads back in RGB order as
  // 0x563412.
  ColorRefToColor(0x123456, &c);
  EXPECT_EQ(c.red, 0x5656);
  EXPECT_EQ(ColorToRGB24(&c), 0x563412);
}

TEST_F(ColourCodesTest, CodesResolveToClassicPaletteAndLookColours) {
  // Codes 0 and 1 depend on the role: as foreground 0 is black and 1 white, as background the
  // reverse. Codes from 256 index the palette, so 511 is entry 255, and 1000 and 1001 become the
  // look colours -1 and -2.
  struct Case { int16_t fg, bg; int32_t fore, back; } cases[] = {
      {1, 0, 0xFFFFFF, 0xFFFFFF}, {0, 1, 0, 0}, {1000, 1001, -1, -2},
      {2, 7, 0xDD0806, 0xFCF305}, {256, 511, 0xFFFFFF, 0},
  };
  for (const Case& c : cases) {
    int32_t fore, back;
    ResolveColorCode(c.fg, c.bg, &fore, &back);
    EXPECT_EQ(fore, c.fore) << c.fg;
    EXPECT_EQ(back, c.back) << c.bg;
  }
  EXPECT_EQ(PaletteColor(300), PaletteColor(255));
  EXPECT_EQ(PaletteColor(-1), 0);
}

TEST_F(ColourCodesTest, SetColorsByCodeUsesClassicCodesAndThePalette) {
  SetColorsByCode(2, 0);
  EXPECT_EQ(Back(), 0xFFFFFF);
  // 600 - 256 = 344 lies past the palette and is held at entry 255.
  SetColorsByCode(600, 1);
  EXPECT_EQ(Fore(), 0);  // palette entry 255 is black
  EXPECT_EQ(Back(), 0);
  SetColorsByCode(256, 300);
  EXPECT_EQ(Fore(), 0xFFFFFF);
  SetBlackOnWhite();
  EXPECT_EQ(Fore(), 0);
  EXPECT_EQ(Back(), 0xFFFFFF);
}

TEST_F(ColourCodesTest, NegativeObjectColoursGoToTheLookWithThePartKind) {
  // Static storage lets the lambda write here without a capture, which it needs to convert to a
  // plain routine pointer.
  static LookPart seen;
  LookRoutine own = [](LookPart* r) {
    seen = *r;
    return int32_t(0);
  };
  ColorObject field{3, 0, 1, nullptr}, active{9, 21, 0, own};
  LookServices look{own, nullptr};
  InstallLookServices(&look);
  SetObjectColors(-1, 0, &field, nullptr);
  EXPECT_EQ(seen.subKind, 7);
  SetObjectColors(-1, 0, &active, nullptr);
  EXPECT_EQ(seen.subKind, 14);
  SetObjectColorsTyped(-1, -2, 21, own);
  EXPECT_EQ(seen.subKind, 8);
  EXPECT_EQ(seen.kind, 5);
  EXPECT_EQ(seen.objectType, 21);  // sub-kind 8 colours by object type
  ApplyObjectColors(-1, 0, nullptr);
  EXPECT_EQ(seen.subKind, 0);
  // A colour that is not negative is set directly as RGB.
  SetObjectColors(0x112233, 0, nullptr, nullptr);
  EXPECT_EQ(Fore(), 0x112233);
  InstallLookServices(nullptr);
  EXPECT_EQ(FindColorIndex(-5), -1);
}

}  // namespace
