#include "foundation/text/colour_codes.h"
#include "platform/base/install_slots.h"

#include <algorithm>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/palette_colors.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"

Handle GlobalColorTable = nullptr;
uint8_t GlobalColorTableInUse = 0;

namespace {

constexpr int32_t kClassic[8] = {0x000000, 0xFFFFFF, 0xDD0806, 0x008011,
                                 0x0000D4, 0x02ABEA, 0xF20884, 0xFCF305};
constexpr int32_t kClassicCodes[8] = {33, 30, 205, 341, 409, 273, 137, 69};
constexpr int16_t kColorRequest = 5;
constexpr int16_t kActiveObject = 9;

Handle gPalette = nullptr;
LookServices gLook = {};

int32_t PaletteCount(Handle palette) {
  if (!palette || !*palette || HandleByteSize(palette) < kPaletteHeadBytes) return 0;
  int32_t stored = LoadBE16(*palette);
  int32_t room = (HandleByteSize(palette) - kPaletteHeadBytes) / kPaletteEntryBytes;
  return std::min(stored, room);
}

int32_t LookDefault(int16_t background) {
  if (gLook.LookDefaultColor) return gLook.LookDefaultColor(background);
  return background ? 0xFFFFFF : 0x000000;
}

void SendColorRequest(int32_t fg, int32_t bg, int16_t partKind, LookRoutine look,
                      uint8_t objectType = 0) {
  LookPart part{};
  part.kind = kColorRequest;
  part.subKind = partKind;
  part.foreColor = fg;
  part.backColor = bg;
  part.objectType = objectType;
  if (look)
    look(&part);
  else if (gLook.LookDraw)
    gLook.LookDraw(&part);
}

void SetPortColors(int32_t fg, int32_t bg) {
  RGBColor c;
  RGB24ToColor(fg, &c);
  SetForeRGB(&c);
  RGB24ToColor(bg, &c);
  SetBackRGB(&c);
}

int16_t ActivePartKind(int16_t type) {
  switch (type) {
    case 2: case 28: return 4;
    case 3: return 5;
    case 4: return 6;
    case 21: case 24: case 26: return 14;
    case 29: return 17;
    default: return 8;
  }
}

}  // namespace

static InstallSlot lookServicesSlot("InstallLookServices", SlotNeed::kRequired);
void InstallLookServices(const LookServices* services) {
  lookServicesSlot.Fill(services != nullptr);
  gLook = services ? *services : LookServices{};
}

void RGB24ToColor(int32_t value, RGBColor* destination) {
  *destination = RGBColor{uint16_t(((value >> 16) & 0xFF) * 257),
                          uint16_t(((value >> 8) & 0xFF) * 257), uint16_t((value & 0xFF) * 257)};
}

void ColorRefToColor(int32_t value, RGBColor* destination) {
  *destination = RGBColor{uint16_t((value & 0xFF) * 257), uint16_t(((value >> 8) & 0xFF) * 257),
                          uint16_t(((value >> 16) & 0xFF) * 257)};
}

int32_t ColorToRGB24(const RGBColor* color) {
  return int32_t((color->red >> 8) << 16 | (color->green >> 8) << 8 | (color->blue >> 8));
}

Handle GetProgramPalette() {
  if (gPalette) return gPalette;
  // A copy of our own: the resource's handle goes when its file closes.
  Handle resource = FetchResource(FourCC("pltt"), kProgramPaletteId);
  if (!resource || !*resource) return nullptr;
  Handle copy = resource;
  if (CloneHandle(&copy) == 0) gPalette = copy;
  return gPalette;
}

int32_t PaletteColor(int32_t index) {
  Handle palette = GetProgramPalette();
  int32_t count = PaletteCount(palette);
  if (count == 0) return 0;
  if (index < 0 || index >= count) index = count - 1;
  RGBColor c;
  GetEntryColor(palette, int16_t(index), &c);
  return ColorToRGB24(&c);
}

void ResolveColorCode(int16_t foreground, int16_t background, int32_t* foreColor,
                      int32_t* backColor) {
  if (foreground >= 0 && foreground <= 7)
    *foreColor = kClassic[foreground];
  else if (foreground == kDefaultForegroundCode)
    *foreColor = -1;
  else
    *foreColor = PaletteColor(foreground - 256);
  if (background == 0 || background == 1)
    *backColor = kClassic[1 - background];
  else if (background >= 2 && background <= 7)
    *backColor = kClassic[background];
  else if (background == kDefaultBackgroundCode)
    *backColor = -2;
  else
    *backColor = PaletteColor(background - 256);
}

int32_t FindColorIndex(int32_t value) {
  if (value < 0) return -1;
  int32_t count = PaletteCount(GlobalColorTable);
  for (int32_t i = 0; i < count; ++i) {
    RGBColor c;
    GetEntryColor(GlobalColorTable, int16_t(i), &c);
    if (ColorToRGB24(&c) == value) return i;
  }
  return -1;
}

namespace {

// One side of SetColorsByCode.
void SetSideByCode(int16_t code, bool background) {
  if (code >= 0 && code < 8) {
    int16_t classic = background && code < 2 ? int16_t(1 - code) : code;
    background ? SetClassicBackColor(kClassicCodes[classic])
               : SetClassicForeColor(kClassicCodes[classic]);
    return;
  }
  if (code == kDefaultForegroundCode || code == kDefaultBackgroundCode) {
    RGBColor c;
    RGB24ToColor(LookDefault(background ? 1 : 0), &c);
    background ? SetBackRGB(&c) : SetForeRGB(&c);
    return;
  }
  int16_t index = int16_t(std::clamp<int32_t>(code, 256, 511) - 256);
  if (GlobalColorTableInUse && GlobalColorTable) {
    RGBColor c;
    GetEntryColor(GlobalColorTable, index, &c);
    background ? SetBackRGB(&c) : SetForeRGB(&c);
  } else {
    background ? SetBackPaletteIndex(index) : SetForePaletteIndex(index);
  }
}

}  // namespace

void SetColorsByCode(int16_t foreground, int16_t background) {
  SetSideByCode(foreground, false);
  SetSideByCode(background, true);
}

void SetObjectColors(int32_t foreground, int32_t background, const ColorObject* object,
                     const void*) {
  if (foreground >= 0 && background >= 0) return SetPortColors(foreground, background);
  int16_t partKind = 8;
  if (object)
    partKind = object->kind == kActiveObject ? ActivePartKind(object->type)
                                             : (object->booleanField ? 7 : 8);
  SendColorRequest(foreground, background, partKind, object ? object->look : nullptr);
}

void ApplyObjectColors(int32_t foreground, int32_t background, LookRoutine look) {
  if (foreground >= 0 && background >= 0) return SetPortColors(foreground, background);
  SendColorRequest(foreground, background, 0, look);
}

void SetObjectColorsTyped(int32_t foreground, int32_t background, int16_t objectType,
                          LookRoutine look) {
  if (foreground >= 0 && background >= 0) return SetPortColors(foreground, background);
  int16_t partKind;
  switch (objectType) {
    case 2: case 28: partKind = 4; break;
    case 3: partKind = 5; break;
    case 4: partKind = 6; break;
    case 24: partKind = 14; break;
    case 29: partKind = 17; break;
    default: partKind = 8; break;
  }
  SendColorRequest(foreground, background, partKind, look, uint8_t(objectType));
}

void SetBlackOnWhite() {
  RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  SetForeRGB(&black);
  SetBackRGB(&white);
}

void ScrollRectWithLookBackground(const Rect* rect, int16_t dh, int16_t dv, bool useLook) {
  RGBColor fore, back;
  if (useLook) {
    GetForeRGB(&fore);
    GetBackRGB(&back);
    RGBColor c;
    RGB24ToColor(LookDefault(1), &c);
    SetBackRGB(&c);
  }
  ScrollRectArea(rect, dh, dv, nullptr);
  if (useLook) {
    SetForeRGB(&fore);
    SetBackRGB(&back);
  }
}
