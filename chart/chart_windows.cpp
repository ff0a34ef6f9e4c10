#include "chart/chart_windows.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/system_settings.h"

void SystemColourRGB(int32_t index, RGBColor* rgb) {
  const uint32_t colour = win::GetSysColor(index);
  rgb->red = uint16_t((colour & 0xFF) * 257);
  rgb->green = uint16_t(((colour >> 8) & 0xFF) * 257);
  rgb->blue = uint16_t(((colour >> 16) & 0xFF) * 257);
}

bool IsWindows4OrLater() { return (win::GetVersion() & 0xFF) > 3; }

void DefaultGuiFontName(StringPtr name) {
  win::LOGFONTA font{};
  name[0] = 0;
  const int32_t stock = IsWindows4OrLater() ? win::DEFAULT_GUI_FONT : win::SYSTEM_FONT;
  if (win::GetObjectA(win::GetStockObject(stock), int32_t(sizeof font), &font) == 0) return;
  const size_t n = strnlen(font.lfFaceName, sizeof font.lfFaceName);
  name[0] = uint8_t(n);
  std::memcpy(name + 1, font.lfFaceName, n);
}

int16_t FontSizeForHeight(int32_t h) {
  if (h >= 8 && h <= 9) return int16_t(h - 2);
  if (h >= 10 && h <= 12) return int16_t(h - 3);
  if (h >= 13 && h <= 16) return int16_t(h - 4);
  if (h >= 17 && h <= 20) return int16_t(h - 5);
  if (h >= 21 && h <= 24) return int16_t(h - 6);
  return int16_t(double(h) * 0.5714285714285714);
}

int16_t DefaultGuiFontSize() {
  win::HWND window = win::GetForegroundWindow();
  win::HDC dc = win::GetDC(window);
  int16_t size = 0;
  if (IsWindows4OrLater()) {
    win::LOGFONTA font{};
    if (win::GetObjectA(win::GetStockObject(win::DEFAULT_GUI_FONT), int32_t(sizeof font), &font) != 0)
      size = FontSizeForHeight(std::abs(font.lfHeight));
  } else {
    win::TEXTMETRICA metrics{};
    if (win::GetTextMetricsA(dc, &metrics)) size = int16_t(metrics.tmAscent);
  }
  if (dc != nullptr) win::ReleaseDC(window, dc);
  return size;
}
