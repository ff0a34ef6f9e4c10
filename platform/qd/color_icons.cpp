/*
 * Decodes a big-endian colour icon into one pixel value, mask bit and one-bit pixel per position,
 * and plots such records scaled into a rectangle of the current port. DecodeColorIcon checks every
 * size before it reads, which the plotting code relies on when it indexes the arrays by v * width
 * + h. The plotting methods differ only in the small function they give PlotRuns, which says
 * whether a pixel is drawn and in what colour. PlotRuns draws with the port's pen and colour and
 * puts both back afterwards.
 */
#include "platform/qd/color_icons.h"

#include <algorithm>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"

namespace {

// The fixed part: the pixel map's fields, then the mask's bit map at 50 and the one-bit map at 64.
// The variable data starts right after it.
constexpr int32_t kIconHead = 82;

int32_t RowBytesAt(const uint8_t* p) { return LoadBE16(p) & 0x3FFF; }

// The highest bit is the leftmost pixel: h = 10 reads byte 1, shifted right by 5.
bool Bit(const std::vector<uint8_t>& rows, int32_t rowBytes, int32_t h, int32_t v) {
  return (rows[size_t(v * rowBytes + h / 8)] >> (7 - h % 8)) & 1;
}

// Runs of one colour along each row of the rectangle, each drawn as a line.
template <typename ColourAt>
void PlotRuns(const Rect* rect, int16_t width, int16_t height, ColourAt colourAt) {
  GrafPtr port = CurrentPort();
  if (!port || !rect || width <= 0 || height <= 0) return;
  int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) return;
  RGBColor keptFore;
  GetForeRGB(&keptFore);
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  for (int32_t y = 0; y < h; ++y) {
    // Scales by rounding down: a 32-row icon in 16 rows uses rows 0, 2, 4 and so on, and a 16-row
    // icon in 32 uses each row twice.
    int32_t sv = y * height / h;
    int32_t x = 0;
    while (x < w) {
      RGBColor c;
      // A pixel that is not to be drawn ends no line and leaves what is already in the port.
      if (!colourAt(int32_t(x * width / w), sv, &c)) {
        ++x;
        continue;
      }
      int32_t end = x + 1;
      RGBColor next;
      while (end < w && colourAt(int32_t(end * width / w), sv, &next) && next.red == c.red &&
             next.green == c.green && next.blue == c.blue)
        ++end;
      SetForeRGB(&c);
      MovePenTo(int16_t(rect->left + x), int16_t(rect->top + y));
      // The run covers x to end - 1, so a single pixel gives a line that ends where it starts.
      DrawLineTo(int16_t(rect->left + end - 1), int16_t(rect->top + y));
      x = end;
    }
  }
  RestorePenState(&pen);
  SetForeRGB(&keptFore);
}

}  // namespace

OSErr DecodeColorIcon(const uint8_t* bytes, int32_t size, ColorIconRecord* icon) {
  *icon = ColorIconRecord{};
  if (!bytes || size < kIconHead) return qzerr::kParam;
  const int32_t pixelRowBytes = RowBytesAt(bytes + 4);
  const int16_t top = int16_t(LoadBE16(bytes + 6)), left = int16_t(LoadBE16(bytes + 8));
  const int16_t bottom = int16_t(LoadBE16(bytes + 10)), right = int16_t(LoadBE16(bytes + 12));
  const int32_t depth = LoadBE16(bytes + 32);
  const int32_t maskRowBytes = RowBytesAt(bytes + 50 + 4);
  const int32_t bitsRowBytes = RowBytesAt(bytes + 64 + 4);
  const int32_t width = right - left, height = bottom - top;
  if (width < 1 || height < 1 || width > 256 || height > 256) return qzerr::kParam;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return qzerr::kParam;
  // Each row must be long enough for the width, which keeps the pixel loops below inside their
  // rows. At depth 4 a width of 32 needs 16 bytes.
  if (pixelRowBytes * 8 < width * depth || maskRowBytes * 8 < width || bitsRowBytes * 8 < width)
    return qzerr::kParam;
  int64_t at = kIconHead;
  // Hands out the next n bytes, or null without moving on when they would pass the end. The calls
  // must follow the order of the data: mask, one-bit image, table head, table, pixels.
  auto take = [&](int64_t n) -> const uint8_t* {
    if (n < 0 || at + n > size) return nullptr;
    const uint8_t* p = bytes + at;
    at += n;
    return p;
  };
  const uint8_t* mask = take(int64_t(maskRowBytes) * height);
  const uint8_t* bits = take(int64_t(bitsRowBytes) * height);
  const uint8_t* tableHead = take(8);
  if (!mask || !bits || !tableHead) return qzerr::kParam;
  const int32_t lastIndex = int16_t(LoadBE16(tableHead + 6));
  // The table stores its last index and not its count, so -1 is an empty table.
  if (lastIndex < -1 || lastIndex > 255) return qzerr::kParam;
  const uint8_t* table = take(int64_t(lastIndex + 1) * 8);
  const uint8_t* pixels = take(int64_t(pixelRowBytes) * height);
  if (!table || !pixels) return qzerr::kParam;

  ColorIconRecord out;
  out.width = int16_t(width);
  out.height = int16_t(height);
  std::vector<RGBColor>& byValue = out.colours;
  // One colour for each value the depth can hold; values the table does not name stay black.
  byValue.assign(size_t(1) << depth, RGBColor{0, 0, 0});
  for (int32_t i = 0; i <= lastIndex; ++i) {
    const uint8_t* e = table + i * 8;
    RGBColor c{LoadBE16(e + 2), LoadBE16(e + 4), LoadBE16(e + 6)};
    // The entry's value names the pixel value it colours (an index table
    // numbers them in order).
    int32_t value = (LoadBE16(tableHead + 4) & 0x8000) ? i : LoadBE16(e);
    // Entries for values beyond the depth are dropped, and the last of several entries for one
    // value wins.
    if (value >= 0 && size_t(value) < byValue.size()) byValue[size_t(value)] = c;
  }
  std::vector<uint8_t> maskRows(mask, mask + maskRowBytes * height);
  std::vector<uint8_t> bitRows(bits, bits + bitsRowBytes * height);
  out.values.resize(size_t(width * height));
  out.mask.resize(size_t(width * height));
  out.oneBit.resize(size_t(width * height));
  for (int32_t v = 0; v < height; ++v) {
    for (int32_t h = 0; h < width; ++h) {
      int32_t bit = h * depth;
      uint8_t byte = pixels[v * pixelRowBytes + bit / 8];
      // Pixels are packed from the high bits down. At depth 4, h = 3 starts at bit 12, so byte 1
      // is shifted by 0 and its low four bits are the value.
      int32_t value = (byte >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
      out.values[size_t(v * width + h)] = uint8_t(value);
      out.mask[size_t(v * width + h)] = Bit(maskRows, maskRowBytes, h, v) ? 1 : 0;
      out.oneBit[size_t(v * width + h)] = Bit(bitRows, bitsRowBytes, h, v) ? 1 : 0;
    }
  }
  *icon = std::move(out);
  return qzerr::kNone;
}

void PlotColorIcon(const Rect* rect, const ColorIconRecord* icon) {
  if (icon) PlotColorIconWithTable(rect, icon, icon->colours);
}

void PlotColorIconWithTable(const Rect* rect, const ColorIconRecord* icon,
                            const std::vector<RGBColor>& colours) {
  if (!icon) return;
  PlotRuns(rect, icon->width, icon->height, [&](int32_t h, int32_t v, RGBColor* c) {
    size_t i = size_t(v * icon->width + h);
    // The given table may be shorter than the icon's own; pixels whose value it lacks are not
    // drawn.
    if (!icon->mask[i] || icon->values[i] >= colours.size()) return false;
    *c = colours[icon->values[i]];
    return true;
  });
}

void PlotIconBits(const Rect* rect, const ColorIconRecord* icon, bool useMask) {
  if (!icon) return;
  RGBColor fore;
  // Read before plotting, since the whole shape is drawn in the port's present foreground colour.
  GetForeRGB(&fore);
  PlotRuns(rect, icon->width, icon->height, [&](int32_t h, int32_t v, RGBColor* c) {
    size_t i = size_t(v * icon->width + h);
    if (!(useMask ? icon->mask[i] : icon->oneBit[i])) return false;
    *c = fore;
    return true;
  });
}
