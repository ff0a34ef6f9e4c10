#include "chart/chart_alerts.h"

#include <cstring>

#include "chart/chart_dialogs.h"
#include "chart/chart_dispatch.h"
#include "chart/chart_globals.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/text/number_text.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/ui/system_settings.h"

namespace {

constexpr int16_t kMainScreenAllowance = 12;
constexpr int16_t kDialogFrameGrowth = 8;
constexpr int16_t kChartCancelledCode = 20;
constexpr int32_t kButtonFaceColour = 15;  // the system colour index

// The file system's codes and their item of STR# 14520.
struct SystemErrorItem {
  int16_t code;
  int16_t item;
};
constexpr SystemErrorItem kSystemErrorItems[] = {
    {-42, 2},  {-34, 3},  {-44, 4},  {-47, 5},  {-39, 6},   {-49, 7},   {-43, 8},
    {-45, 9},  {-35, 10}, {-37, 11}, {-46, 12}, {-61, 13},  {-120, 14}, {-36, 15},
    {-19, 16}, {-53, 17}, {-48, 18}, {-54, 19}, {-108, 20}, {-109, 21},
};

Rect AlertScreenBounds(const GDevice* device, bool* main) {
  *main = true;
  if (gChart != nullptr && !gChart->colourAvailable) return gChart->screenBounds;
  const GDevice* screen = device != nullptr ? device : MainDisplayDevice();
  if (screen == nullptr) return gChart != nullptr ? gChart->screenBounds : Rect{0, 0, 0, 0};
  *main = screen == MainDisplayDevice();
  // A device's bounds hold their right and bottom pixels.
  Rect r = screen->pixels.bounds;
  ++r.bottom;
  ++r.right;
  return r;
}

}  // namespace

void PlaceOnScreen(const GDevice* device, Rect* rect) {
  bool main = true;
  const Rect screen = AlertScreenBounds(device, &main);
  const int32_t allowance = main ? kMainScreenAllowance : 0;
  const int32_t height = rect->bottom - rect->top, width = rect->right - rect->left;
  const int32_t free = screen.bottom - screen.top - allowance;
  const int32_t top = screen.top + allowance + (height > free ? 1 : (free - height) / 3);
  const int32_t left = screen.left + (screen.right - screen.left - width) / 2;
  rect->top = int16_t(top);
  rect->left = int16_t(left);
  rect->bottom = int16_t(top + height);
  rect->right = int16_t(left + width);
}

void PlaceDialogResource(const GDevice* device, ResType type, int16_t id, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  if (type != FourCC("DLOG") && type != FourCC("ALRT")) return;
  Handle h = FetchResource(type, id);
  if (h == nullptr || *h == nullptr || HandleByteSize(h) < 8) return;
  auto* p = reinterpret_cast<uint8_t*>(*h);
  Rect r{int16_t(LoadBE16(p)), int16_t(LoadBE16(p + 2)), int16_t(LoadBE16(p + 4)), int16_t(LoadBE16(p + 6))};
  r.top = int16_t(r.top - kDialogFrameGrowth);
  r.left = int16_t(r.left - kDialogFrameGrowth);
  r.bottom = int16_t(r.bottom + kDialogFrameGrowth);
  r.right = int16_t(r.right + kDialogFrameGrowth);
  PlaceOnScreen(device, &r);
  r.top = int16_t(r.top + kDialogFrameGrowth);
  r.left = int16_t(r.left + kDialogFrameGrowth);
  r.bottom = int16_t(r.bottom - kDialogFrameGrowth);
  r.right = int16_t(r.right - kDialogFrameGrowth);
  StoreBE16(p, uint16_t(r.top));
  StoreBE16(p + 2, uint16_t(r.left));
  StoreBE16(p + 4, uint16_t(r.bottom));
  StoreBE16(p + 6, uint16_t(r.right));
  *rect = r;
}

OSErr DialogResourcesExist(int16_t id) {
  if (FetchResource(FourCC("DLOG"), id) == nullptr) return LastResourceError() != 0 ? LastResourceError() : OSErr(-192);
  if (FetchResource(FourCC("DITL"), id) == nullptr) return LastResourceError() != 0 ? LastResourceError() : OSErr(-192);
  return 0;
}

void ColorRefToRGB(uint32_t colour, RGBColor* rgb) {
  rgb->red = uint16_t((colour & 0xFF) * 257);
  rgb->green = uint16_t(((colour >> 8) & 0xFF) * 257);
  rgb->blue = uint16_t(((colour >> 16) & 0xFF) * 257);
}

void FixDialogPixels(uint32_t* pixels, int32_t count) {
  RGBColor face{};
  ColorRefToRGB(win::GetSysColor(kButtonFaceColour), &face);
  const uint32_t replacement = uint32_t(face.red >> 8) << 16 | uint32_t(face.green >> 8) << 8 | (face.blue >> 8);
  for (int32_t i = 0; i < count; ++i)
    if ((pixels[i] & 0xFFFFFF) == 0xFF00FF) pixels[i] = (pixels[i] & 0xFF000000u) | replacement;
}

void FixDialogColourTable(RGBColor* entries, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i].red == 65535 && entries[i].blue == 65535 && entries[i].green != 0) {
      ColorRefToRGB(win::GetSysColor(kButtonFaceColour), &entries[i]);
      return;
    }
  }
}

void EnableDialogControl(WindowPtr dialog, int16_t item, bool enable) {
  SetDialogItemHilite(dialog, item, enable ? 0 : 255);
}

int16_t ChartAlert(ChartDocument*, int16_t alert, ConstStringPtr text) {
  if (alert == kChartConfirmAlert) return ChartHostConfirm(text) ? 1 : 2;
  if (alert == kChartNoteAlert) ChartHostAlert(text);
  return 2;
}

int16_t ChartAlertItem(ChartDocument* document, int16_t alert, int16_t item) {
  Str255 text;
  GetIndexedString(text, kChartAlertStrings, item);
  return ChartAlert(document, alert, text);
}

void ChartErrorMessage(int16_t code, StringPtr text) {
  text[0] = 0;
  if (code >= 1 && code <= kChartLastErrorText) {
    ChartErrorText(code, text);
    return;
  }
  for (const SystemErrorItem& e : kSystemErrorItems) {
    if (e.code != code) continue;
    GetIndexedString(text, kChartSystemErrorTexts, e.item);
    return;
  }
  GetIndexedString(text, kChartSystemErrorTexts, 1);
  Str255 number;
  NumberToString(code, number);
  const int32_t n = text[0] + number[0] > 255 ? 255 - text[0] : number[0];
  std::memcpy(text + 1 + text[0], number + 1, size_t(n));
  text[0] = uint8_t(text[0] + n);
}

void ChartErrorAlert(ChartDocument* document, int16_t code) {
  if (code == 0 || code == kChartCancelledCode) return;
  Str255 text;
  ChartErrorMessage(code, text);
  (void)ChartAlert(document, kChartNoteAlert, text);
}
