// The toolkit's standard colours, the packed system colours and the save and
// restore of the port's colours around drawing.
//
// The standard colours are process-wide globals set at start-up
// (InitStandardColours) and read by icons, disabled drawing and the looks.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "toolkit/colour/colour_model.h"

extern RGBColor StdBlackRGB;      // icons and plain drawing: foreground
extern RGBColor StdDarkRGB;       // darkest shade of disabled and look-coloured drawing
extern RGBColor StdWhiteRGB;      // icons and plain drawing: background
extern RGBColor StdShadowRGB;     // shape colour of disabled drawing
extern RGBColor StdFaceRGB;       // erase colour of disabled drawing; the face grey
extern RGBColor StdHighlightRGB;  // blended with the face grey
extern RGBColor StdLightRGB;      // light shade of look-coloured drawing

// Indexes of SystemColorTable.
enum : int16_t {
  kSysWindowFrame = 0,
  kSysButtonShadow = 1,
  kSysButtonFace = 2,
  kSysHighlightText = 3,
  kSysButtonText = 4,
  kSysGreyText = 5,
  kSysButtonHighlight = 6,
  kSystemColorCount = 7,
};
extern PackedBGR SystemColorTable[kSystemColorCount];

// Sets the standard colours to their start values, derives the system table
// from them and then takes the platform's system colours 6, 16, 15, 14, 18, 17
// and 20.
void InitStandardColours();

// Whether colour drawing is available (a start-up flag; on by default).
bool ColorDrawingAvailable();
void SetColorDrawingAvailable(bool available);

// 12 bytes as callers keep it: background first, then foreground.
struct PortColorPair {
  RGBColor back;
  RGBColor fore;
};
void SavePortColorPair(PortColorPair* record);
// Sets each colour only where it differs from the port's.
void RestorePortColorPair(const PortColorPair* record);
// With colour drawing: saves, then sets white on black's standard pair
// (each only where it differs). Without it, both do nothing.
void SavePortColors(PortColorPair* record);
void RestorePortColors(const PortColorPair* record);
// How many colour sets the two restores and SavePortColors made (for tests
// that check that a restore in place touches nothing).
int32_t PortColourSetCount();

// Each byte times 257, red from the low byte.
void UnpackColorRef(PackedBGR packed, RGBColor* rgb);
void SetForeColorRef(PackedBGR packed);
void SetBackColorRef(PackedBGR packed);
// Entry 0 to 6 of SystemColorTable; black for another index.
PackedBGR SystemColorAt(int16_t index);
