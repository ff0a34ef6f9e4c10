#include "framework/core/system/standard_colors.h"

#include "framework/core/views/view_layer.h"

namespace {

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16;
}

constexpr uint32_t kStandardColors[] = {
    Rgb(255, 255, 255), Rgb(230, 230, 230), Rgb(204, 204, 204), Rgb(179, 179, 179),
    Rgb(153, 153, 153), Rgb(128, 128, 128), Rgb(104, 104, 104), Rgb(77, 77, 77),
    Rgb(52, 52, 52),    Rgb(26, 26, 26),    Rgb(0, 0, 0),       Rgb(255, 0, 0),
    Rgb(0, 255, 0),     Rgb(0, 0, 255),     Rgb(255, 255, 0),   Rgb(255, 15, 255),
    Rgb(0, 255, 255),
};

}  // namespace

int32_t GetStandardColor(int16_t index) {
  if (VLook* look = GetCurrentLook()) {
    const int32_t color = look->GetColor(index);
    if (color != -1) return color;
  }
  if (index < 0 || index >= int16_t(sizeof kStandardColors / sizeof kStandardColors[0])) return -1;
  return int32_t(kStandardColors[index]);
}

uint32_t GrayLevelColor(uint8_t level) { return Rgb(level, level, level); }

int32_t CallLookElement(void* deviceContext, int16_t element, const char* text, const void* rect,
                        uint8_t* flagA, uint8_t* flagB) {
  // Looks draw standard items through a port; a bare context has none.
  (void)deviceContext, (void)element, (void)text, (void)rect, (void)flagA, (void)flagB;
  return 0;
}
