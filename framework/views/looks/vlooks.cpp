#include "framework/views/looks/vlooks.h"

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vstring.h"
#include "platform/text/win_locale.h"
#include "platform/ui/native_windows.h"

namespace {

constexpr int32_t Hex(uint32_t rgb) {  // written 0xRRGGBB, answered 0x00BBGGRR
  return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

// Indexes 0-16, the same in every look. Colour 15 is (255, 15, 255).
constexpr int32_t kCommon[17] = {
    Hex(0xFFFFFF), Hex(0xE6E6E6), Hex(0xCCCCCC), Hex(0xB3B3B3), Hex(0x999999), Hex(0x808080),
    Hex(0x686868), Hex(0x4D4D4D), Hex(0x343434), Hex(0x1A1A1A), Hex(0x000000), Hex(0xFF0000),
    Hex(0x00FF00), Hex(0x0000FF), Hex(0xFFFF00), Hex(0xFF0FFF), Hex(0x00FFFF)};

// 17-36 of the plain look and the picture look (28 of the picture look is
// decided apart).
constexpr int32_t kPlain[20] = {
    Hex(0xDDDDDD), Hex(0xDDDDDD), Hex(0xEEEEEE), Hex(0xEEEEEE), Hex(0x666666),
    Hex(0x666666), Hex(0x999999), Hex(0xFFFFFF), Hex(0x000000), Hex(0x000000),
    Hex(0xFFFFFF), Hex(0x000000), Hex(0x888888), Hex(0x99CCFF), Hex(0x000000),
    Hex(0xFFFFFF), Hex(0xDDDDDD), Hex(0x666666), Hex(0xFFFFFF), Hex(0xFFFFAA)};
constexpr int32_t kPicture[20] = {
    Hex(0xDDDDDD), Hex(0xDDDDDD), Hex(0xEEEEEE), Hex(0xFFFFFF), Hex(0x888888),
    Hex(0x666666), Hex(0x999999), Hex(0xFFFFFF), Hex(0x000000), Hex(0x000000),
    Hex(0xFFFFFF), 0,             Hex(0x888888), Hex(0x99CCFF), Hex(0x000000),
    Hex(0xFFFFFF), Hex(0xDDDDDD), Hex(0x333399), Hex(0xFFFFFF), Hex(0xFFFFAA)};
// 37-58 of the picture look.
constexpr int32_t kPictureGreys[22] = {
    Hex(0xEEEEEE), Hex(0xDDDDDD), Hex(0xCCCCCC), Hex(0xBBBBBB), Hex(0xAAAAAA), Hex(0x999999),
    Hex(0x888888), Hex(0x777777), Hex(0x666666), Hex(0x555555), Hex(0x444444), Hex(0x222222),
    Hex(0xEEEEEE), Hex(0xCCCCFF), Hex(0x9999FF), Hex(0x6666CC), Hex(0x333399), Hex(0x000088),
    Hex(0x000055), Hex(0x000000), Hex(0x6666CC), Hex(0x000088)};

uint16_t gLayerRed = 0, gLayerGreen = 0, gLayerBlue = 0;


// Fonts of the plain and picture looks.
bool FixedFont(int16_t kind, VString* face, int16_t* size, uint8_t* bold, uint8_t* italic) {
  const char* name = nullptr;
  int16_t points = 0;
  uint8_t heavy = 0;
  switch (kind) {
    case 0: case 2: name = "Arial", points = 10, heavy = 1; break;
    case 1: case 4: case 5: name = "MS Sans Serif", points = 8; break;
    case 6: name = "Times New Roman", points = 10; break;
    case 7: name = "Arial", points = 10; break;
    default: return false;
  }
  if (face) face->SetCString(name, 1);
  if (size) *size = points;
  if (bold) *bold = heavy;
  if (italic) *italic = 0;
  return true;
}

bool FromLogFont(win::DeviceContext* dc, const win::LOGFONTA& lf, VString* face, int16_t* size,
                 uint8_t* bold, uint8_t* italic) {
  win::HDC context = dc;
  win::HDC made = nullptr;
  if (!context) context = made = win::CreateCompatibleDC(nullptr);
  const int32_t dpi = context ? win::GetDeviceCaps(context, win::LOGPIXELSY) : 96;
  if (made) win::DeleteDC(made);
  char name[32];
  for (int32_t i = 0; i < 32; ++i) name[i] = lf.lfFaceName[i];
  name[31] = 0;
  if (face) face->SetCString(name, 1);
  const int32_t height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // MulDiv: rounded to the nearest.
  if (size) *size = int16_t(dpi ? (int64_t(height) * 72 + dpi / 2) / dpi : 0);
  if (bold) *bold = lf.lfWeight > 500 ? 1 : 0;
  if (italic) *italic = lf.lfItalic;
  return true;
}

bool MessageFont(win::DeviceContext* dc, int32_t which, VString* face, int16_t* size,
                 uint8_t* bold, uint8_t* italic) {
  win::NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!win::SystemParametersInfoA(win::SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return false;
  return FromLogFont(dc, which == 0 ? metrics.lfMenuFont : metrics.lfMessageFont, face, size, bold,
                     italic);
}

bool WesternUser() {
  const int32_t primary = win::GetUserDefaultLangID() & 0x3FF;
  return primary == 0 || primary == 7 || primary == 9 || primary == 12;
}

}  // namespace

void SetLayerColorRGB(uint16_t red, uint16_t green, uint16_t blue) {
  gLayerRed = red, gLayerGreen = green, gLayerBlue = blue;
}

int32_t VPlainLook::GetColor(int16_t index) {
  if (index >= 0 && index <= 16) return kCommon[index];
  if (index >= 17 && index <= 36) return kPlain[index - 17];
  return -1;
}

bool VPlainLook::GetSystemFont(win::DeviceContext*, int16_t kind, VString* face, int16_t* size,
                               uint8_t* bold, uint8_t* italic) {
  return FixedFont(kind, face, size, bold, italic);
}

int32_t VPlainLook::GetItemMetric(int16_t kind) { return kind >= 1 && kind <= 6 && kind != 4 ? 16 : 0; }

int32_t VSystemLook::GetColor(int16_t index) {
  if (index >= 0 && index <= 16) return kCommon[index];
  int32_t sys = -1;
  switch (index) {
    case 17: case 18: sys = win::COLOR_BTNFACE; break;
    case 19: sys = win::COLOR_3DLIGHT; break;
    case 20: sys = win::COLOR_BTNHIGHLIGHT; break;
    case 21: sys = win::COLOR_BTNSHADOW; break;
    case 22: sys = win::COLOR_3DDKSHADOW; break;
    case 23: sys = win::COLOR_SCROLLBAR; break;
    case 24: sys = win::COLOR_CAPTIONTEXT; break;
    case 25: sys = win::COLOR_WINDOWTEXT; break;
    case 26: sys = win::COLOR_BTNTEXT; break;
    case 27: sys = win::COLOR_WINDOW; break;
    case 28: sys = win::COLOR_HIGHLIGHTTEXT; break;
    case 29: sys = win::COLOR_GRAYTEXT; break;
    case 30: sys = win::COLOR_HIGHLIGHT; break;
    case 31: sys = GetSystemVersion() == 4 ? win::COLOR_MENUTEXT : win::COLOR_BTNTEXT; break;
    case 32: sys = win::COLOR_HIGHLIGHTTEXT; break;
    case 33: sys = GetSystemVersion() == 7 ? win::COLOR_BTNFACE : win::COLOR_MENU; break;
    case 34: sys = win::COLOR_HIGHLIGHT; break;
    case 35: sys = win::COLOR_INFOTEXT; break;
    case 36: sys = win::COLOR_INFOBK; break;
    default: return -1;
  }
  return int32_t(win::GetSysColor(sys));
}

bool VSystemLook::GetSystemFont(win::DeviceContext* dc, int16_t kind, VString* face, int16_t* size,
                                uint8_t* bold, uint8_t* italic) {
  switch (kind) {
    case 0: case 1: case 2: case 3: return MessageFont(dc, 0, face, size, bold, italic);
    case 4: {
      win::LOGFONTA lf{};
      if (!win::SystemParametersInfoA(win::SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) return false;
      return FromLogFont(dc, lf, face, size, bold, italic);
    }
    case 5: return MessageFont(dc, 1, face, size, bold, italic);
    case 6: case 7:
      if (WesternUser()) return FixedFont(kind, face, size, bold, italic);
      return MessageFont(dc, 1, face, size, bold, italic);
    default: return false;
  }
}

int32_t VSystemLook::GetItemMetric(int16_t kind) {
  switch (kind) {
    case 0: return 1;
    case 1: return win::GetSystemMetrics(win::SM_CXHSCROLL);
    case 2: case 5: case 6: return win::GetSystemMetrics(win::SM_CXVSCROLL);
    case 3: return win::GetSystemMetrics(win::SM_CXHTHUMB);
    default: return 0;
  }
}

int32_t VPictureLook::GetColor(int16_t index) {
  if (index >= 0 && index <= 16) return kCommon[index];
  if (index == 28) {
    const bool black = gLayerRed == 0 && gLayerGreen == 0 && gLayerBlue == 0;
    const bool white = gLayerRed == 0xFFFF && gLayerGreen == 0xFFFF && gLayerBlue == 0xFFFF;
    return black || white ? Hex(0xFFFFFF) : Hex(0x000000);
  }
  if (index >= 17 && index <= 36) return kPicture[index - 17];
  if (index >= 37 && index <= 58) return kPictureGreys[index - 37];
  return -1;
}

bool VPictureLook::GetSystemFont(win::DeviceContext*, int16_t kind, VString* face, int16_t* size,
                                 uint8_t* bold, uint8_t* italic) {
  return FixedFont(kind, face, size, bold, italic);
}

int32_t VPictureLook::GetItemMetric(int16_t kind) {
  switch (kind) {
    case 1: case 2: case 3: return 16;
    case 5: return 24;
    case 6: return 22;
    default: return 0;
  }
}
