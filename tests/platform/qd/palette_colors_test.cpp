/*
 * Reads colours from a palette handle and from the layer's built-in palette, then selects built-in
 * entries as a port's foreground and background. Indexes beyond either palette are tried as well.
 */
#include "platform/qd/palette_colors.h"

#include <gtest/gtest.h>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

namespace {

TEST(PaletteColors, EntriesAreReadWithinThePaletteOnly) {
  // Room for two entries, so index 1 is the last valid one and 2 is just past the end.
  Handle pal = AllocZeroedHandle(kPaletteHeadBytes + 2 * kPaletteEntryBytes);
  char* e = *pal + kPaletteHeadBytes + kPaletteEntryBytes;
  StoreBE16(e, 0x1234);
  StoreBE16(e + 2, 0x5678);
  StoreBE16(e + 4, 0x9ABC);
  RGBColor c;
  GetEntryColor(pal, 1, &c);
  EXPECT_EQ(c.red, 0x1234);
  EXPECT_EQ(c.blue, 0x9ABC);
  GetEntryColor(pal, 2, &c);
  // `c` still held 0x1234 in red, so the refused read must have written zero.
  EXPECT_EQ(c.red, 0);
  GetEntryColor(nullptr, 0, &c);
  EXPECT_EQ(c.green, 0);
  FreeHandle(pal);
}

TEST(PaletteColors, LayerPaletteRunsFromWhiteToBlackAndSetsThePort) {
  RGBColor c;
  LayerPaletteColor(0, &c);
  EXPECT_EQ(c.red, 0xFFFF);
  LayerPaletteColor(215, &c);
  EXPECT_EQ(c.blue, 0);
  LayerPaletteColor(600, &c);
  EXPECT_EQ(c.red | c.green | c.blue, 0);

  std::vector<char> record(kPortRecordBytes, 0);
  GrafPtr port = reinterpret_cast<GrafPtr>(record.data());
  OpenColorPortRecord(port);
  SetForePaletteIndex(5);  // white red and green, blue at its lowest step
  GetForeRGB(&c);
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_EQ(c.blue, 0);
  SetBackPaletteIndex(255);
  GetBackRGB(&c);
  EXPECT_EQ(c.red, 0);
  // Closed while `record` still owns the bytes the port lives in.
  ClosePortRecord(port);
}

}  // namespace
