/*
 * Holds the process-wide standard colours and the packed system table, and saves, changes and
 * restores the current port's two colours. InitStandardColours has to run before the table is read
 * for real values. The save and restore pairs set a colour only after comparing it with the
 * port's, and count each set they make. The ColorRef setters write to the port directly,
 * uncounted.
 */
#include "toolkit/colour/standard_colours.h"

#include "platform/qd/port.h"
#include "platform/ui/system_settings.h"

RGBColor StdBlackRGB = {0, 0, 0};
RGBColor StdDarkRGB = {0, 0, 0};
RGBColor StdWhiteRGB = {0xFFFF, 0xFFFF, 0xFFFF};
RGBColor StdShadowRGB = {0x8888, 0x8888, 0x8888};
RGBColor StdFaceRGB = {0xDDDD, 0xDDDD, 0xDDDD};
RGBColor StdHighlightRGB = {0xFFFF, 0xFFFF, 0xFFFF};
RGBColor StdLightRGB = {0xFFFF, 0xFFFF, 0xFFFF};

// All zero, which reads as black, until InitStandardColours fills it.
PackedBGR SystemColorTable[kSystemColorCount] = {};

namespace {

bool g_colorDrawing = true;
int32_t g_colourSets = 0;

bool SameColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void SetForeIfDifferent(const RGBColor& c) {
  RGBColor now;
  GetForeRGB(&now);
  if (SameColour(now, c)) return;
  SetForeRGB(&c);
  ++g_colourSets;
}

void SetBackIfDifferent(const RGBColor& c) {
  RGBColor now;
  GetBackRGB(&now);
  if (SameColour(now, c)) return;
  SetBackRGB(&c);
  ++g_colourSets;
}

}  // namespace

void InitStandardColours() {
  StdBlackRGB = {0, 0, 0};
  StdDarkRGB = {0, 0, 0};
  StdWhiteRGB = {0xFFFF, 0xFFFF, 0xFFFF};
  StdShadowRGB = {0x8888, 0x8888, 0x8888};
  StdFaceRGB = {0xDDDD, 0xDDDD, 0xDDDD};
  StdHighlightRGB = {0xFFFF, 0xFFFF, 0xFFFF};
  StdLightRGB = {0xFFFF, 0xFFFF, 0xFFFF};
  const RGBColor* derived[kSystemColorCount] = {&StdDarkRGB, &StdShadowRGB, &StdFaceRGB,
                                                &StdLightRGB, &StdDarkRGB, &StdShadowRGB,
                                                &StdLightRGB};
  // Matched by position with the table: entry 2, the button face, takes platform colour 15.
  // GetSysColor returns 0x00BBGGRR, the layout of PackedBGR, so no bytes are swapped.
  const int32_t platformIndex[kSystemColorCount] = {6, 16, 15, 14, 18, 17, 20};
  for (int16_t i = 0; i < kSystemColorCount; ++i) {
    SystemColorTable[i] = PackedBGROf(*derived[i]);
    SystemColorTable[i] = PackedBGR(win::GetSysColor(platformIndex[i]));
  }
}

bool ColorDrawingAvailable() { return g_colorDrawing; }
void SetColorDrawingAvailable(bool available) { g_colorDrawing = available; }

int32_t PortColourSetCount() { return g_colourSets; }

void SavePortColorPair(PortColorPair* record) {
  GetBackRGB(&record->back);
  GetForeRGB(&record->fore);
}

void RestorePortColorPair(const PortColorPair* record) {
  SetBackIfDifferent(record->back);
  SetForeIfDifferent(record->fore);
}

// The record is written only while colour drawing is on. The flag must not change between this
// call and RestorePortColors: switched on in between, the restore would apply a record that was
// never filled.
void SavePortColors(PortColorPair* record) {
  if (!g_colorDrawing) return;
  SavePortColorPair(record);
  SetBackIfDifferent(StdWhiteRGB);
  SetForeIfDifferent(StdBlackRGB);
}

void RestorePortColors(const PortColorPair* record) {
  if (!g_colorDrawing) return;
  RestorePortColorPair(record);
}

void UnpackColorRef(PackedBGR packed, RGBColor* rgb) { *rgb = RGBFromPacked(packed); }

void SetForeColorRef(PackedBGR packed) {
  RGBColor c = RGBFromPacked(packed);
  SetForeRGB(&c);
}

void SetBackColorRef(PackedBGR packed) {
  RGBColor c = RGBFromPacked(packed);
  SetBackRGB(&c);
}

PackedBGR SystemColorAt(int16_t index) {
  if (index < 0 || index >= kSystemColorCount) return PackedBGR(0);
  return SystemColorTable[index];
}
