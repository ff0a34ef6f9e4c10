// The port's text: drawing characters at the text position, strings in a
// rectangle (ellipsis on one line, breaks at spaces on several), measuring
// and font metrics, and the rotation of bitmaps for turned text.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"

namespace {

// Casting a double that is NaN or outside the int32_t range is undefined in C++, so NaN becomes 0
// and larger values are held at the limits. Everything else is cut toward zero: 7.9 gives 7 and
// -7.9 gives -7.
int32_t TextTrunc(double v) {
  if (v != v) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// The buffer is sized for two units per byte plus one, then trimmed to how far the write pointer
// has moved. The result can therefore differ in length from count, and callers must use its size.
// Without a converter each byte becomes the unit of the same value.
std::u16string MacToUtf16(const uint8_t* chars, int32_t count) {
  std::u16string out(size_t(count) * 2 + 1, u'\0');
  char16_t* to = out.data();
  const uint8_t* from = chars;
  if (gTextConverter) {
    gTextConverter->ToUnicodeFromMac(from, to, out.data() + out.size(), count);
  } else {
    for (int32_t i = 0; i < count; ++i) *to++ = char16_t(chars[i]);
  }
  out.resize(size_t(to - out.data()));
  return out;
}

// Works one byte at a time, so the result has exactly count units. A byte the converter maps to
// zero keeps its own value instead of putting a null into the text.
std::u16string AnsiToUtf16(const uint8_t* chars, int32_t count) {
  std::u16string out;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t u = gTextConverter ? gTextConverter->AnsiCharToUnicode(chars[i]) : char16_t(chars[i]);
    out.push_back(u ? u : char16_t(chars[i]));
  }
  return out;
}

// Leaves room for three bytes per unit plus one and trims to the bytes written, so offsets into
// the result need not match offsets into the UTF-16 text. Without a converter, units of 256 and
// above become a question mark.
std::string Utf16ToAnsi(const char16_t* chars, int32_t count) {
  std::string out(size_t(count) * 3 + 1, '\0');
  auto* to = reinterpret_cast<uint8_t*>(out.data());
  const char16_t* from = chars;
  if (gTextConverter) {
    gTextConverter->ToAnsiFromUnicode(from, to, reinterpret_cast<uint8_t*>(out.data()) + out.size(), count);
  } else {
    for (int32_t i = 0; i < count; ++i) *to++ = chars[i] < 256 ? uint8_t(chars[i]) : uint8_t('?');
  }
  out.resize(size_t(to - reinterpret_cast<uint8_t*>(out.data())));
  return out;
}

// These codes are the kind argument used by the measuring and drawing methods: 2 is UTF-16, 1 is
// ANSI, and every other character set falls to 0 and is read as Mac text.
int32_t KindOf(const VString& s) {
  const int32_t set = s.GetCharSet();
  return set == kCharSetUnicode ? 2 : set == kCharSetAnsi ? 1 : 0;
}

// The text of a string as UTF-16, whatever its kind.
std::u16string Utf16Of(VString& s) {
  const int32_t n = s.GetLength();
  // The pointer is used only while the string is locked. The returned text is a copy, so callers
  // can go on using it after the unlock.
  void* text = s.LockText();
  std::u16string out;
  switch (KindOf(s)) {
    case 2: out.assign(static_cast<const char16_t*>(text), size_t(n)); break;
    case 1:
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<const uint8_t*>(text)[i];
        const char16_t u = gTextConverter ? gTextConverter->AnsiCharToUnicode(c) : char16_t(c);
        out.push_back(u ? u : char16_t(c));
      }
      break;
    default: out = MacToUtf16(static_cast<const uint8_t*>(text), n); break;
  }
  s.UnlockText();
  return out;
}

}  // namespace

void VPort::PrepareText() {
  UpdateFont(2);
  SetDrawMode(4);
}

// ---- measuring

float VPort::MeasureText(const void* chars, int32_t count, int32_t kind) {
  // Null, empty text and a port without a device context all measure 0, so callers need no test of
  // their own.
  if (count < 1 || !chars || !currentDC_) return 0;
  UpdateFont(2);
  win::SIZE size{0, 0};
  // A reference context takes precedence over the drawing context. Its extent is divided by the
  // ratio between the two: 600 at a ratio of 6 gives 100.
  if (referenceDC_) {
    if (kind == 2) {
      win::GetTextExtentPoint32W(referenceDC_, static_cast<const char16_t*>(chars), count, &size);
    } else {
      const std::u16string wide = kind == 1 ? AnsiToUtf16(static_cast<const uint8_t*>(chars), count)
                                            : MacToUtf16(static_cast<const uint8_t*>(chars), count);
      // The length passed is that of the converted text, since conversion can change the number of
      // units.
      win::GetTextExtentPoint32W(referenceDC_, wide.data(), int32_t(wide.size()), &size);
    }
    return float(size.cx / refRatioH_);
  }
  if (kind == 2) {
    win::GetTextExtentPoint32W(currentDC_, static_cast<const char16_t*>(chars), count, &size);
  } else if (kind == 1) {
    win::GetTextExtentPoint32A(currentDC_, static_cast<const char*>(chars), count, &size);
  } else {
    const std::u16string wide = MacToUtf16(static_cast<const uint8_t*>(chars), count);
    win::GetTextExtentPoint32W(currentDC_, wide.data(), int32_t(wide.size()), &size);
  }
  // The user scale stays in: widths are in the port's drawn units.
  return deviceFlag_ ? float(size.cx / deviceScaleH_) : float(size.cx);
}

float VPort::GetTextWidth(VString& text) {
  const int32_t n = text.GetLength();
  const int32_t kind = KindOf(text);
  const void* chars = text.LockText();
  const float w = MeasureText(chars, n, kind);
  text.UnlockText();
  return w;
}

float VPort::MeasureChar(char16_t character, int32_t kind) {
  if (kind == 2) return MeasureText(&character, 1, 2);
  // For byte kinds only the low byte counts: 0x0141 is measured as byte 0x41.
  const uint8_t byte = uint8_t(character);
  return MeasureText(&byte, 1, kind);
}

int16_t VPort::GetCharWidth(char16_t character) {
  VPortFont* font = UpdateFont(2);
  if (!font || !currentDC_) return 0;
  // Widths are cached in the font, in pages chosen by the character's high byte: 0x20AC is slot
  // 0xAC of page 0x20. A negative slot has not been measured yet. If no page is available the
  // width is still measured, just not kept.
  int16_t* page = font->WidthPage(uint8_t(character >> 8), true);
  int16_t* slot = page ? &page[character & 0xFF] : nullptr;
  if (slot && *slot >= 0) return *slot;
  win::SIZE size{0, 0};
  int32_t w = 0;
  if (referenceDC_) {
    // With a reference context the whole-number width is the exact one cut down, so 7.6 is cached
    // and returned as 7.
    w = TextTrunc(GetCharWidthExact(character));
  } else {
    win::GetTextExtentPoint32W(currentDC_, &character, 1, &size);
    w = size.cx;
    if (deviceFlag_) w = TextTrunc(w / deviceScaleH_);
  }
  if (slot) *slot = int16_t(w);
  return int16_t(w);
}

float VPort::GetCharWidthExact(char16_t character) {
  // The two width methods call each other under opposite conditions: this one hands over only
  // without a reference context, GetCharWidth only with one. Changing one test without the other
  // could make them recurse without end.
  if (!referenceDC_) return GetCharWidth(character);
  VPortFont* font = UpdateFont(2);
  if (!font) return 0;
  // Reference widths have float pages of their own, so fractions survive and do not mix with the
  // whole widths cached by GetCharWidth.
  float* page = font->ReferenceWidthPage(uint8_t(character >> 8), true);
  float* slot = page ? &page[character & 0xFF] : nullptr;
  if (slot && *slot >= 0) return *slot;
  win::SIZE size{0, 0};
  win::GetTextExtentPoint32W(referenceDC_, &character, 1, &size);
  const float w = float(size.cx / refRatioH_);
  if (slot) *slot = w;
  return w;
}

int16_t VPort::GetFontAscent() {
  VPortFont* f = UpdateFont(4);
  return f ? f->GetAscent() : 0;
}
int16_t VPort::GetFontDescent() {
  VPortFont* f = UpdateFont(4);
  return f ? f->GetDescent() : 0;
}
int16_t VPort::GetFontLeading() {
  VPortFont* f = UpdateFont(4);
  return f ? f->GetLeading() : 0;
}
int16_t VPort::GetFontHeight() {
  VPortFont* f = UpdateFont(4);
  // Leading is left out: an ascent of 12 and a descent of 3 give 15. GetLineHeight asks the font
  // for its own line height instead.
  return f ? int16_t(f->GetAscent() + f->GetDescent()) : 0;
}
int16_t VPort::GetLineHeight() {
  VPortFont* f = UpdateFont(4);
  return f ? f->GetLineHeight() : 0;
}

// ---- drawing at the text position

void VPort::DrawChars(const void* chars, int32_t count, int32_t kind) {
  if (!chars || count < 1 || !currentDC_) return;
  // Mac text is converted and sent through this method again as kind 2, with the converted length.
  // It then passes the metafile test below like any other UTF-16 text.
  if (kind == 0) {
    const std::u16string wide = MacToUtf16(static_cast<const uint8_t*>(chars), count);
    if (!wide.empty()) DrawChars(wide.data(), int32_t(wide.size()), 2);
    return;
  }
  const int32_t version = GetSystemVersion();
  // For a metafile under these system versions UTF-16 text is drawn as ANSI. The second call has
  // kind 1, which this test does not match, so the recursion stops there.
  if (kind == 2 && IsMetafile() && (version == 3 || version == 5)) {
    const std::string ansi = Utf16ToAnsi(static_cast<const char16_t*>(chars), count);
    if (!ansi.empty()) DrawChars(ansi.data(), int32_t(ansi.size()), 1);
    return;
  }
  PrepareText();
  if (textAngle_ != 0) {
    DrawRotatedChars(chars, count, kind);
    return;
  }
  // When the context's alignment includes TA_UPDATECP, TextOut ignores its 0, 0 arguments, starts
  // at the current position set here and leaves that position at the end of the run. The lines
  // after the drawing rely on this to advance the text position.
  win::MoveToEx(currentDC_, TextTrunc(originH_ + textH_), TextTrunc(originV_ + textV_), nullptr);
  if (kind == 1) win::TextOutA(currentDC_, 0, 0, static_cast<const char*>(chars), count);
  else win::TextOutW(currentDC_, 0, 0, static_cast<const char16_t*>(chars), count);
  // MoveToEx returns the previous position, so the first call reads it while moving to 0, 0 and
  // the second puts it back.
  win::POINT now{0, 0};
  win::MoveToEx(currentDC_, 0, 0, &now);
  win::MoveToEx(currentDC_, now.x, now.y, nullptr);
  // The text position is kept relative to the port's origin: a current position of 150 with an
  // origin of 100 stores 50.
  textH_ = now.x - originH_;
  textV_ = now.y - originV_;
}

void VPort::DrawString(VString& text) {
  const int32_t n = text.GetLength();
  const int32_t kind = KindOf(text);
  const void* chars = text.LockText();
  DrawChars(chars, n, kind);
  text.UnlockText();
}

// Turned text: drawn black on white into a one-bit bitmap, rotated, and
// laid onto the port in two passes so that only the ink changes it; the text
// position moves along the turned baseline by the text's width.
void VPort::DrawRotatedChars(const void* chars, int32_t count, int32_t kind) {
  std::u16string wide;
  if (kind == 1) {
    for (int32_t i = 0; i < count; ++i) wide.push_back(char16_t(static_cast<const uint8_t*>(chars)[i]));
  } else {
    // In both branches wide ends up with exactly count units, so count remains its valid length in
    // the calls below. Kind 0 does not arrive from DrawChars, which converts it first.
    wide.assign(static_cast<const char16_t*>(chars), size_t(count));
  }
  win::SIZE size{0, 0};
  win::TEXTMETRICA tm;
  if (!win::GetTextExtentPoint32W(currentDC_, wide.data(), count, &size) || !win::GetTextMetricsA(currentDC_, &tm))
    return;
  const int32_t w = TextTrunc(size.cx * FactorH() / (deviceFlag_ || scaleFlag_ ? FactorH() : 1.0));
  const int32_t h = tm.tmAscent + tm.tmDescent;
  if (w < 1 || h < 1) return;
  win::HDC memory = win::CreateCompatibleDC(currentDC_);
  win::HBITMAP flat = memory ? win::CreateBitmap(w, h, 1, 1, nullptr) : nullptr;
  win::HGDIOBJ keptBitmap = flat ? win::SelectObject(memory, flat) : nullptr;
  // One test covers every failure above, because each step yields null when the one before it did.
  // Only what was really created is deleted.
  if (!keptBitmap) {
    if (flat) win::DeleteObject(flat);
    if (memory) win::DeleteDC(memory);
    return;
  }
  const win::RECT all{0, 0, w, h};
  // A bitmap created without initial data has undefined contents, so it must be filled before the
  // text is drawn on it.
  win::FillRect(memory, &all, win::GetStockObject(win::WHITE_BRUSH));
  // The font still belongs to the port's context. It is only borrowed here and is deselected again
  // before the memory context goes away.
  win::HGDIOBJ keptFont = win::SelectObject(memory, win::GetCurrentObject(currentDC_, 6));
  win::SetTextColor(memory, 0);
  win::SetBkMode(memory, win::TRANSPARENT);
  win::SetTextAlign(memory, win::TA_TOP);
  win::TextOutW(memory, 0, 0, wide.data(), count);
  if (keptFont) win::SelectObject(memory, keptFont);
  // Read the bits back: rows of 2-byte alignment, most significant bit left.
  const int32_t rowBytes = (w + 15) / 16 * 2;
  std::vector<uint8_t> bits(size_t(rowBytes) * size_t(h), 0);
  // White pixels set a bit and ink leaves it 0, the polarity RotateBitmap expects at depth 1.
  // Pixel 10 of a row is mask 0x20 in byte 1.
  for (int32_t v = 0; v < h; ++v)
    for (int32_t x = 0; x < w; ++x)
      if (win::GetPixel(memory, x, v) != 0) bits[size_t(v * rowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // first.
  win::SelectObject(memory, keptBitmap);
  win::DeleteObject(flat);
  RotatedBits turned;
  // The alignment of 2 matches the 16-bit row padding that CreateBitmap requires of the bits it is
  // given below.
  if (!RotateBitmap(bits.data(), rowBytes, w, h, 1, textAngle_, 2, 0xFF, &turned)) {
    win::DeleteDC(memory);
    return;
  }
  win::HBITMAP rotated = win::CreateBitmap(turned.width, turned.height, 1, 1, turned.bits.data());
  win::HGDIOBJ keptRotated = rotated ? win::SelectObject(memory, rotated) : nullptr;
  if (keptRotated) {
    // The offsets run from the turning point to the corner of the turned box and can be negative,
    // as when text runs upward.
    const int32_t x = TextTrunc(originH_ + textH_) + turned.offsetH, y = TextTrunc(originV_ + textV_) + turned.offsetV;
    const win::COLORREF back = win::SetBkColor(currentDC_, backColor_), text = win::SetTextColor(currentDC_, 0);
    // For a one-bit source GDI paints 0 bits in the target's text colour and 1 bits in its
    // background colour. With black as text colour, MERGEPAINT turns the ink pixels white, and
    // SRCAND then leaves textColor_ there. When backColor_ is white, neither pass alters the
    // pixels around the ink.
    win::BitBlt(currentDC_, x, y, turned.width, turned.height, memory, 0, 0, win::MERGEPAINT);
    win::SetTextColor(currentDC_, textColor_);
    win::BitBlt(currentDC_, x, y, turned.width, turned.height, memory, 0, 0, win::SRCAND);
    win::SetBkColor(currentDC_, back);
    win::SetTextColor(currentDC_, text);
    win::SelectObject(memory, keptRotated);
    // The next run goes on where this one ends: its width along the turned
    // direction, in port units.
    const double radians = double(textAngle_) * 0.017453292519943295;
    // At 90 degrees the cosine is 0 and the sine 1, so the position moves up by the whole width
    // and not sideways. The vertical part is subtracted because v grows downward. Dividing by the
    // factors returns to port units: 80 pixels at a factor of 2 move it by 40.
    textH_ += double(w) * std::cos(radians) / FactorH();
    textV_ -= double(w) * std::sin(radians) / FactorV();
  }
  if (rotated) win::DeleteObject(rotated);
  win::DeleteDC(memory);
}

// ---- rotation

bool VPort::RotateBitmap(const uint8_t* source, int32_t rowBytes, int32_t width, int32_t height, int32_t depth,
                         double degrees, int32_t alignment, uint8_t fill, RotatedBits* out) {
  // Each false return happens before out is written, so a failed call leaves the caller's result
  // as it was.
  if (!source || !out || width < 1 || height < 1 || rowBytes < 1) return false;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  if (alignment != 2 && alignment != 4 && alignment != 8 && alignment != 16) return false;
  while (degrees > 360) degrees -= 360;
  // A small negative angle becomes its positive equal, so -90 turns into 270 and is recognised as
  // a quarter turn below.
  if (degrees < 0) degrees += 360;
  const double radians = degrees * 0.017453292519943295;
  const double c = std::cos(radians), s = std::sin(radians);
  auto roundAway = [](double v) { return int32_t(v < 0 ? v - 0.5 : v + 0.5); };
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  const double corners[4][2] = {{0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
  // Turns the four source corners to find the bounding box. A 100 by 20 source at 90 degrees spans
  // x from 0 to 20 and y from -100 to 0, giving a size of 20 by 100 and an offset of 0, -100.
  for (const auto& p : corners) {
    const int32_t x = roundAway(p[0] * c + p[1] * s), y = roundAway(-p[0] * s + p[1] * c);
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  int32_t w = maxX - minX, h = maxY - minY;
  int32_t quarter = 0;
  // Angles within a hundredth of a degree of a quarter turn use whole-number mapping, which copies
  // each pixel exactly once and avoids rounding errors from sine and cosine.
  if (degrees > 89.99 && degrees < 90.01) quarter = 1;
  else if (degrees > 179.99 && degrees < 180.01) quarter = 2;
  else if (degrees > 269.99 && degrees < 270.01) quarter = 3;
  if (quarter == 1 || quarter == 3) w = height, h = width;
  else if (quarter == 2) w = width, h = height;
  // Row and total sizes are computed in 64 bits so that a large image cannot overflow before the
  // limit of 2^30 bytes is tested.
  int64_t row = 0;
  switch (depth) {
    case 1: row = (int64_t(w) + 7) / 8; break;
    case 2: row = (int64_t(w) + 3) / 4; break;
    case 4: row = (int64_t(w) + 1) / 2; break;
    default: row = int64_t(w) * (depth / 8); break;
  }
  // Rounds the row up to the alignment: 5 bytes at an alignment of 4 become 8.
  row = (row + alignment - 1) / alignment * alignment;
  if (w < 1 || h < 1 || row * h > (int64_t(1) << 30)) return false;
  // At depth 1 the fill argument is ignored and all bits start as 1, because setPixel only clears
  // bits there. At other depths the fill remains wherever no source pixel lands.
  out->bits.assign(size_t(row * h), depth == 1 ? uint8_t(0xFF) : fill);
  out->width = w, out->height = h, out->rowBytes = int32_t(row);
  out->offsetH = minX, out->offsetV = minY;
  auto pixelAt = [&](int32_t x, int32_t y) -> uint32_t {
    const uint8_t* r = source + int64_t(y) * rowBytes;
    switch (depth) {
      case 1: return (r[x / 8] >> (7 - x % 8)) & 1;
      case 2: return (r[x / 4] >> (6 - 2 * (x % 4))) & 3;
      case 4: return (r[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      // Bytes are gathered first to last, and setPixel writes them back from the last one, so a
      // pixel keeps its byte order. Changing one loop alone would swap colour channels.
      default: {
        uint32_t v = 0;
        for (int32_t b = 0; b < depth / 8; ++b) v = v << 8 | r[x * (depth / 8) + b];
        return v;
      }
    }
  };
  auto setPixel = [&](int32_t x, int32_t y, uint32_t v) {
    uint8_t* r = out->bits.data() + int64_t(y) * row;
    switch (depth) {
      case 1: if (v == 0) r[x / 8] &= uint8_t(~(0x80 >> (x % 8))); break;  // only ink is copied
      case 2: r[x / 4] = uint8_t((r[x / 4] & ~(3 << (6 - 2 * (x % 4)))) | (v << (6 - 2 * (x % 4)))); break;
      case 4: r[x / 2] = uint8_t((r[x / 2] & ~(15 << (x % 2 ? 0 : 4))) | (v << (x % 2 ? 0 : 4))); break;
      default:
        for (int32_t b = depth / 8 - 1; b >= 0; --b, v >>= 8) r[x * (depth / 8) + b] = uint8_t(v);
    }
  };
  // Goes over the target and looks up the source for each pixel, so turning leaves no holes.
  // Target pixels whose source falls outside the image keep their initial value.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      int32_t sx, sy;
      // In a quarter turn of a source 100 wide, target pixel 0, 0 comes from source pixel 99, 0:
      // the last column becomes the top row.
      switch (quarter) {
        // Counter-clockwise turns, as the angles of text run.
        case 1: sx = width - 1 - y, sy = x; break;
        case 2: sx = width - 1 - x, sy = height - 1 - y; break;
        case 3: sx = y, sy = height - 1 - x; break;
        // Applies the inverse of the turn used for the corners. Adding minX and minY first moves
        // the target pixel back into coordinates around the turning point.
        default: {
          const double dx = x + minX, dy = y + minY;
          sx = roundAway(dx * c - dy * s);
          sy = roundAway(dx * s + dy * c);
        }
      }
      if (sx >= 0 && sx < width && sy >= 0 && sy < height) setPixel(x, y, pixelAt(sx, sy));
    }
  }
  return true;
}

// ---- text in a rectangle

void VPort::DrawTextInRect(VString& text, int16_t hAlign, int16_t vAlign, int32_t x, int32_t y, int32_t width,
                           int32_t height, bool singleLine) {
  if (width < 1 || height <= 0 || text.GetLength() == 0 || !currentDC_) return;
  VPortFont* font = UpdateFont(7);
  PrepareText();
  if (!font) return;
  const std::u16string wide = Utf16Of(text);
  const int32_t count = int32_t(wide.size());
  int32_t w = TextTrunc(MeasureText(wide.data(), count, 2));
  int32_t v = font->GetLineHeight(), ascent = font->GetAscent();
  // Text width and font metrics are in port units at this point, while the GDI calls below need
  // device units. All sizes are scaled together, since comparing w with width is meaningful only
  // in one unit.
  if (deviceFlag_) {
    v = TextTrunc(v * FactorV()), ascent = TextTrunc(ascent * FactorV()), w = TextTrunc(w * FactorH());
    width = TextTrunc(width * FactorH()), x = TextTrunc(x * FactorH()), y = TextTrunc(y * FactorV());
    height = TextTrunc(height * FactorV());
  }
  if (singleLine) {
    int32_t fit = count;
    std::u16string ellipsis;
    // Text exactly as wide as the rectangle also takes this path. With a width of 100 and an
    // ellipsis of 12, only the characters that fit into 88 are drawn before it.
    if (w >= width) {
      ellipsis = u"\u2026";
      win::SIZE e{0, 0};
      win::GetTextExtentPoint32W(currentDC_, ellipsis.data(), 1, &e);
      // If the single ellipsis character measures 4 or less, three full stops replace it. They are
      // measured anew because their width is taken off the room for the text.
      if (e.cx <= 4) {
        ellipsis = u"...";
        win::GetTextExtentPoint32W(currentDC_, ellipsis.data(), 3, &e);
      }
      win::SIZE all{0, 0};
      win::GetTextExtentExPointW(currentDC_, wide.data(), count, width - e.cx, &fit, nullptr, &all);
      // Text and ellipsis now count as filling the rectangle, so right and centre alignment add no
      // shift.
      w = width;
    }
    // Alignment 0 is left with an inset of one, 2 is right, and any other value centres.
    int32_t left = x + originH_;
    if (hAlign == 0) left += 1;
    else if (hAlign == 2) left += width - w;
    else left += (width - w) >> 1;
    int32_t top = y + originV_;
    // 2 places the line at the bottom, 1 and 3 in the middle one unit lower, anything else at the
    // top. A line of 16 in a height of 40 starts 13 down.
    if (vAlign == 2) top += height - v;
    else if (vAlign == 1 || vAlign == 3) top += ((height - v) >> 1) + 1;
    // The start is given as a baseline, hence the added ascent. The ellipsis is drawn with the
    // same 0, 0 as the text and relies on the current position having moved to the text's end.
    win::MoveToEx(currentDC_, left, top + ascent, nullptr);
    win::TextOutW(currentDC_, 0, 0, wide.data(), fit);
    if (!ellipsis.empty()) win::TextOutW(currentDC_, 0, 0, ellipsis.data(), int32_t(ellipsis.size()));
    return;
  }
  // Several lines, broken after spaces.
  const std::string ansi = Utf16ToAnsi(wide.data(), count);
  // From here on positions are byte offsets into the ANSI text and must not be used with the
  // UTF-16 text or its count.
  const int32_t n = int32_t(ansi.size());
  win::UINT align = win::TA_BASELINE | win::TA_LEFT;
  int32_t startX = x + originH_;
  // startX becomes the right edge or the centre, and GDI aligns each line to it, so no line has to
  // be measured for its horizontal place.
  if (hAlign == 2) startX += width, align = win::TA_BASELINE | win::TA_RIGHT;
  else if (hAlign == 1 || hAlign == 3) startX += width >> 1, align = win::TA_BASELINE | win::TA_CENTER;
  // This replaces the whole alignment, so ExtTextOut below uses the coordinates it is given rather
  // than the current position. The old value is restored at the end.
  const win::UINT keptAlign = win::SetTextAlign(currentDC_, align);
  int32_t block = v;
  // Estimates the number of lines for vertical placement only: a width of 250 in 100 gives three
  // lines, 48 high at a line height of 16. The real breaks are found in the loop below.
  if (2 * v < height && w > width) block = v * (w / width + 1);
  if (block > height) block = height;
  int32_t top = y + originV_;
  if (vAlign == 2) top += height - block;
  else if ((vAlign == 1 || vAlign == 3) && block < height) top += (height - block) >> 1;
  int32_t baseline = top + ascent;
  const int32_t keptMode = win::SetBkMode(currentDC_, win::TRANSPARENT);
  // The clip starts at the top of the block and ends at the rectangle's bottom, so surplus lines
  // and words that are too wide are cut off.
  const win::RECT clip{x + originH_, top, x + originH_ + width, y + originV_ + height};
  // Holds roughly how much text width is left. Once it is no more than the rectangle's width, the
  // rest is drawn as one line without searching for a break.
  int32_t estimate = w, start = 0;
  while (start < n) {
    int32_t end = n, measured = 0;
    if (estimate > width) {
      int32_t lastFit = -1;
      // Each candidate is measured up to and including its space, so the space stays at the end of
      // the line. If "one two " fits and nothing beyond does, lastFit is 8 and the next line
      // begins at offset 8.
      for (int32_t i = start; i < n; ++i) {
        if (ansi[size_t(i)] != ' ') continue;
        win::SIZE e{0, 0};
        win::GetTextExtentPoint32A(currentDC_, ansi.data() + start, i + 1 - start, &e);
        measured = e.cx;
        if (e.cx <= width) lastFit = i + 1;
        else break;
      }
      // If no space lies within the width, end stays at n and the remaining text goes onto one
      // clipped line. Either way start moves forward, so the loop ends.
      if (lastFit > start) end = lastFit;
    }
    win::ExtTextOutA(currentDC_, startX, baseline, win::ETO_CLIPPED, &clip, ansi.data() + start, end - start, nullptr);
    baseline += v;
    estimate -= measured;
    start = end;
  }
  win::SetBkMode(currentDC_, keptMode);
  win::SetTextAlign(currentDC_, keptAlign);
}

// ---- text boxes drawn by the system's text layout

void VPort::DrawTextBox(VString& text, int16_t justification, int16_t vAlign, const VRect& r) {
  if (text.GetLength() == 0 || !currentDC_) return;
  UpdateFont(7);
  PrepareText();
  const std::u16string wide = Utf16Of(text);
  const std::string ansi = Utf16ToAnsi(wide.data(), int32_t(wide.size()));
  win::RECT box;
  box.left = ToDeviceH(r.x);
  box.top = ToDeviceV(r.y);
  box.right = TextTrunc(r.width * FactorH() + box.left);
  box.bottom = TextTrunc(r.height * FactorV() + box.top);
  if (deviceFlag_) {
    // Insets the left, right and bottom edges by one port unit, scaled to the device. The top edge
    // is left alone.
    box.bottom -= TextTrunc(deviceScaleV_), box.left += TextTrunc(deviceScaleH_), box.right -= TextTrunc(deviceScaleH_);
  } else {
    box.bottom -= 1, box.left += 1, box.right -= 1;
  }
  const win::UINT format = win::DT_EDITCONTROL | (justification == 1   ? win::DT_CENTER
                                                  : justification == 2 ? win::DT_RIGHT
                                                                       : win::DT_LEFT);
  // DrawText lays out lines itself and requires left, top alignment without updating the current
  // position, so the port's own setting is put aside until the end.
  const win::UINT keptAlign = win::SetTextAlign(currentDC_, 0);
  // Copied before box.top is moved. Text 60 high, aligned to the bottom of a box from 10 to 50,
  // starts at -10, and this clip still cuts it at 10.
  const win::RECT clip = box;
  if (vAlign == 1 || vAlign == 2) {
    // DT_CALCRECT draws nothing but overwrites the rectangle it is given, so it works on a copy.
    win::RECT measured = box;
    const int32_t textHeight =
        win::DrawTextExA(currentDC_, ansi.data(), int32_t(ansi.size()), &measured, format | win::DT_CALCRECT, nullptr);
    // Vertical alignment 1 centres and 2 goes to the bottom. Text 20 high in a box from 10 to 50
    // starts at 20 when centred.
    box.top = vAlign == 1 ? box.top + (box.bottom - textHeight - box.top) / 2 : box.bottom - textHeight;
  }
  // GetClipRgn copies into a region that must already exist, and returns 1 only when the context
  // has a clip region.
  win::HRGN kept = win::CreateRectRgn(0, 0, 0, 0);
  const bool hadClip = kept && win::GetClipRgn(currentDC_, kept) == 1;
  if (win::HRGN area = win::CreateRectRgnIndirect(&clip)) {
    // An existing clip is intersected so that drawing stays inside it. The context takes a copy of
    // the region, which is why area can be deleted at once.
    win::ExtSelectClipRgn(currentDC_, area, hadClip ? win::RGN_AND : win::RGN_COPY);
    win::DeleteObject(area);
  }
  win::DrawTextExA(currentDC_, ansi.data(), int32_t(ansi.size()), &box, format, nullptr);
  // Passing null removes the clip, which restores a context that had none before.
  win::SelectClipRgn(currentDC_, hadClip ? kept : nullptr);
  if (kept) win::DeleteObject(kept);
  win::SetTextAlign(currentDC_, keptAlign);
}

void VPort::MeasureWrappedText(VString& text, int32_t* width, int32_t* height) {
  *width = *height = 0;
  if (text.GetLength() == 0 || !currentDC_) return;
  UpdateFont(7);
  PrepareText();
  const std::u16string wide = Utf16Of(text);
  const std::string ansi = Utf16ToAnsi(wide.data(), int32_t(wide.size()));
  // No word-break flag is passed, so lines end only at the breaks in the text itself. The origin
  // cancels out when the sizes are taken as differences.
  win::RECT box{originH_, originV_, originH_ + 10000, originV_ + 10000};
  const win::UINT keptAlign = win::SetTextAlign(currentDC_, 0);
  win::DrawTextExA(currentDC_, ansi.data(), int32_t(ansi.size()), &box,
                   win::DT_CALCRECT | win::DT_NOPREFIX | win::DT_EDITCONTROL, nullptr);
  win::SetTextAlign(currentDC_, keptAlign);
  *width = box.right - box.left;
  *height = box.bottom - box.top;
  if (deviceFlag_) *width = TextTrunc(*width / deviceScaleH_), *height = TextTrunc(*height / deviceScaleV_);
}

void VPort::DrawTextInVRect(VString& text, int16_t hAlign, int16_t vAlign, const VRect& r, bool singleLine) {
  DrawTextInRect(text, hAlign, vAlign, r.x, r.y, r.width, r.height, singleLine);
}

void VPort::DrawBoxedText(int16_t kind, int16_t state, int32_t x, int32_t y, int32_t width, int32_t height,
                          VString* text, int32_t extra) {
  // The look gets the first chance to draw. The plain version below is used only when there is no
  // look or it returns false.
  if (look_ && look_->DrawStandardItem(this, kind, state, x, y, width, height, text, extra)) return;
  SetFillColor(0);
  SetPenColor(10);
  FillFrameRectValues(x, y, width, height);
  if (text) {
    SetTextColor(10);
    // The text comes after the filled frame, which would otherwise cover it. It is left-aligned,
    // vertically centred and may break over several lines.
    DrawTextInRect(*text, 0, 1, x, y, width, height, false);
  }
}
