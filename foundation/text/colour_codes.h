// Colour codes: 24-bit RGB values (0xRRGGBB; negative asks the look), small
// codes (0-7 the classic colours, 256-511 the program's palette, 1000 and
// 1001 the look's defaults) and the layer's 16-bit colours, and setting the
// current port's colours from them.
//
// Contract: the program palette is 'pltt' 1010 of the program's resources,
// fetched once and kept. The look's part (default colours, object colour
// requests) is installed by the interface toolkit; without it the defaults
// are black on white and requests are dropped.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"

constexpr int16_t kProgramPaletteId = 1010;
constexpr int16_t kDefaultForegroundCode = 1000;
constexpr int16_t kDefaultBackgroundCode = 1001;

// The global colour table of the shell, and whether it is in use.
extern Handle GlobalColorTable;
extern uint8_t GlobalColorTableInUse;

void RGB24ToColor(int32_t value, RGBColor* destination);
// Red in the lowest byte, blue in the highest.
void ColorRefToColor(int32_t value, RGBColor* destination);
int32_t ColorToRGB24(const RGBColor* color);
Handle GetProgramPalette();
int32_t PaletteColor(int32_t index);
void ResolveColorCode(int16_t foreground, int16_t background, int32_t* foreColor,
                      int32_t* backColor);
int32_t FindColorIndex(int32_t value);
void SetColorsByCode(int16_t foreground, int16_t background);
void SetBlackOnWhite();
void ScrollRectWithLookBackground(const Rect* rect, int16_t dh, int16_t dv, bool useLook);

// The look's part: the record every look routine takes (the interface
// toolkit's looks draw, track and colour from it). The caller zero-fills it
// and owns it. Kind 5 asks for the colours of a part.
struct LookPart {
  int16_t kind;       // 0 start-up, 1 quit, 2 texts, 3 draw, 4 track, 5 colours, 6 query
  uint16_t notDrawn;  // out: 1 when the caller must draw the border style itself
  int16_t subKind;    // 0 to 17
  int16_t variant;    // line or border style 1 to 5
  Rect bounds;        // local coordinates of the current port
  uint8_t state;
  uint8_t state2;
  ConstStringPtr text;
  int16_t justification;
  int16_t value;
  uint8_t objectType;
  uint8_t lineRising;
  intptr_t result;    // 0 or 1; for indicators of kind 3 an IndicatorRange pointer
  int32_t foreColor;  // -1 default, -2 to -6 a role, else 0x00RRGGBB
  int32_t backColor;  // -2 default, -1 and -3 to -6 a role, else 0x00RRGGBB
  Handle textHandle;
  double currentValue;
};
using LookPartRecord = LookPart;
using LookRoutine = int32_t (*)(LookPart* part);
struct LookServices {
  int32_t (*LookDraw)(LookPart* part);
  // The current look's default colour (0xRRGGBB) of text (0) or background (1).
  int32_t (*LookDefaultColor)(int16_t background);
};
void InstallLookServices(const LookServices* services);

// A form object as SetObjectColors reads it.
struct ColorObject {
  uint8_t kind;          // 9 active object; fields and variables otherwise
  uint8_t type;          // active object type
  uint8_t booleanField;  // a field or variable object of boolean type
  LookRoutine look;      // the object's own look routine, or null
};
void SetObjectColors(int32_t foreground, int32_t background, const ColorObject* object,
                     const void* form);
void ApplyObjectColors(int32_t foreground, int32_t background, LookRoutine look);
// Kind 5 for the object type's part (sub-kind 8 passes the type on).
void SetObjectColorsTyped(int32_t foreground, int32_t background, int16_t objectType,
                          LookRoutine look);
