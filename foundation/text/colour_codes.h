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

// The look's part. A part record as the look draws it: kind 5 asks it to set
// the colours of a part kind.
struct LookPartRecord {
  int16_t request;
  int16_t partKind;
  int32_t foreground;
  int32_t background;
};
using LookRoutine = void (*)(LookPartRecord* record);
struct LookServices {
  void (*LookDraw)(LookPartRecord* record);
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
void SetObjectColorsTyped(int32_t foreground, int32_t background, int16_t objectType,
                          LookRoutine look);
