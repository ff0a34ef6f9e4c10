/*
 * Breaks plain text into lines that fit a pixel width, then draws or measures them with the
 * current port's font. FindLineBreak decides where a line ends: FitTextCount gives it the
 * character positions up to the first count that is too wide, and it backs up from there to a word
 * break. DrawWrappedText and MeasureWrappedText both walk the text through it, one paragraph at a
 * time. The port and its font must be set before a call, and nothing is kept between calls.
 */
#include "toolkit/text/wrapped_text.h"

#include <algorithm>
#include <cstring>

#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/script_system.h"

namespace {

constexpr int32_t kPieceBytes = 1000;     // bytes of a paragraph looked at once
constexpr int32_t kStackPositions = 256;  // longer position tables are allocated

// A table of count + 1 positions: on the stack when small, else a block.
class PositionTable {
 public:
  explicit PositionTable(int32_t count) {
    if (count <= kStackPositions) {
      table_ = stack_;
    } else {
      // Two bytes for each of count + 1 entries: 300 characters need 602 bytes. If the allocation
      // fails, get() answers null, so callers test it first.
      block_ = AllocBlock(2 * count + 2);
      table_ = reinterpret_cast<int16_t*>(block_);
    }
  }
  ~PositionTable() {
    if (block_) FreeBlock(block_);
  }
  PositionTable(const PositionTable&) = delete;
  PositionTable& operator=(const PositionTable&) = delete;
  int16_t* get() const { return table_; }

 private:
  int16_t stack_[kStackPositions + 1];
  Ptr block_ = nullptr;
  int16_t* table_ = nullptr;
};

int16_t ByteKindAt(const uint8_t* text, int32_t offset) {
  return ByteKindInScript(text, offset, kSystemScript);
}

// A line may end before a space or a control byte.
bool IsBreakAt(const uint8_t* text, int32_t offset) { return text[offset] <= ' '; }

int16_t Measure(const uint8_t* text, int32_t count) {
  return MeasureTextRun(text, 0, int16_t(std::min<int32_t>(count, 32767)));
}

int16_t LineHeight(FontInfo* info) {
  GetFontMetrics(info);
  return int16_t(info->ascent + info->descent + info->leading + 1);
}

// The pen offset of a line of width w in a rectangle of width W.
int16_t LineOffset(int16_t justification, int32_t W, int32_t w, int16_t previous) {
  bool rightToLeft = SystemTextDirection() == -1;
  switch (justification) {
    case kJustifyLeft: return 1;
    case kJustifyDefault: return rightToLeft ? int16_t(W - w) : int16_t(1);
    case kJustifyRight: return int16_t(W - w);
    // Centring 41 pixels in 100 gives 59 >> 1 = 29; text wider than the rectangle gets a negative
    // offset.
    case kJustifyCentre: return int16_t((W - w) >> 1);
    default: return previous;
  }
}

int32_t ParagraphLength(const uint8_t* text, int32_t remaining) {
  const uint8_t* cr = static_cast<const uint8_t*>(memchr(text, '\r', size_t(remaining)));
  return cr ? int32_t(cr - text) : remaining;
}

void DrawSingleLine(const uint8_t* text, int32_t length, const Rect& rect, int16_t justification,
                    const FontInfo& info) {
  int32_t count = std::min(ParagraphLength(text, length), kPieceBytes);
  int32_t W = rect.right - rect.left;
  int16_t w = Measure(text, count);
  if (w > W) {
    PositionTable positions(count);
    if (positions.get()) {
      int32_t fit = FitTextCount(count, text, positions.get(), int16_t(W));
      while (fit > 1 && positions.get()[fit] > W) --fit;
      count = fit;
    } else {
      while (count > 1 && Measure(text, count) > W) --count;
    }
    // A double-byte character is never cut in two.
    while (DoubleByteSystem && count > 1) {
      int16_t kind = ByteKindInScript(text, count - 1, kSystemScript);
      // Stop once the last byte ends a character; a lone first byte at the end is dropped.
      if (kind == kByteSingle || kind == kByteSecond) break;
      --count;
    }
    w = Measure(text, count);
  }
  int16_t offset = LineOffset(justification, W, w, 0);
  MovePenTo(int16_t(rect.left + offset), int16_t(rect.top + info.ascent));
  DrawTextRun(text, 0, int16_t(count));
}

bool IsSingleByteSpace(const uint8_t* text, int32_t offset) {
  return text[offset] == ' ' && (!DoubleByteSystem || ByteKindAt(text, offset) == kByteSingle);
}

}  // namespace

// Binary search that keeps lo at a count that fits and hi at one that is too wide, or at the
// length. With 10-pixel characters, length 11 and width 80, mid goes 5, 8, 9 and hi ends at 9.
int32_t FitTextCount(int32_t length, const uint8_t* text, int16_t* positions, int16_t width) {
  int32_t lo = 0, hi = length;
  while (lo + 1 < hi) {
    int32_t mid = (lo + hi) / 2;
    if (DoubleByteSystem) {
      while (mid > lo && ByteKindAt(text, mid) == kByteSecond) --mid;
      // Backing up to a character start can bring mid down to lo; without this exit the loop would
      // repeat the same step for ever.
      if (mid <= lo) break;
    }
    if (width < Measure(text, mid))
      hi = mid;
    else
      lo = mid;
  }
  // Positions are filled only up to hi, so callers may not read past the returned count.
  MeasureCharPositions(int16_t(hi), text, positions);
  return std::min(hi, length);
}

int32_t FindLineBreak(const uint8_t* text, int32_t length, int16_t width) {
  if (length <= 0 || !text) return 0;
  int32_t considered = std::min(length, kPieceBytes);
  PositionTable table(considered);
  int16_t* positions = table.get();
  // Without a table no break can be found, so the whole paragraph becomes one line.
  if (!positions) return length;
  int32_t n = FitTextCount(considered, text, positions, width);
  // Whole widths are compared: a line wider than 4096 pixels is still wide.
  if (positions[n] > width) {
    // For "hello world" at 10 pixels a character and width 80, n drops from 9 to 8; the scan below
    // then stops at the space at offset 5, and the line is "hello".
    do --n;
    while (n > 0 && positions[n] > width);
    if (!DoubleByteSystem) {
      // The scan starts at the first byte off the line, so a word that ends exactly at the edge
      // stays whole. If k reaches 0, the cut inside the word stands.
      int32_t k = n;
      while (k > 0 && !IsBreakAt(text, k)) --k;
      if (k > 0) n = k;
    } else if (n > 0) {
      int32_t k = n;
      while (k > 0) {
        int16_t kind = ByteKindAt(text, k);
        if (kind == kByteSecond) {
          --k;
          continue;
        }
        // A line may also end just before or just after a double-byte character, with no space
        // needed.
        if (kind == kByteFirst || IsBreakAt(text, k) || ByteKindAt(text, k - 1) != kByteSingle)
          break;
        --k;
      }
      if (k > 0) n = k;
    }
  }
  // Taking at least one byte keeps the callers' loops moving when not even one character fits.
  return n == 0 ? 1 : n;
}

void DrawWrappedText(const uint8_t* text, int32_t length, const Rect& rect, int16_t justification) {
  if (!text || length < 1) return;
  FontInfo info;
  int16_t lineHeight = LineHeight(&info);
  if (rect.bottom - rect.top <= 3 * lineHeight / 2) {
    DrawSingleLine(text, length, rect, justification, info);
    return;
  }
  // The own layout: there is no platform text layout to hand the lines to.
  if (rect.bottom <= rect.top - info.leading) return;
  const int32_t W = rect.right - rect.left;
  const bool rightToLeft = SystemTextDirection() == -1;
  // Starting one leading above the top cancels the leading added at MovePenTo, so the first
  // baseline is at top + ascent.
  int32_t y = rect.top - info.leading;
  int32_t at = 0;
  int16_t offset = 0;
  bool firstLine = true;
  while (at < length) {
    const uint8_t* line = text + at;
    int32_t paragraph = ParagraphLength(line, length - at);
    if (paragraph > 0) {
      int32_t n = FindLineBreak(line, paragraph, int16_t(std::min<int32_t>(W, 32767)));
      int32_t shown = n;
      bool wholeTextFits = firstLine && n == length;
      // Trailing spaces would shift centred or right-aligned text, so they are left out of the
      // width, except when the whole text is this one line.
      if (justification != kJustifyLeft && !wholeTextFits &&
          (justification != kJustifyDefault || rightToLeft)) {
        while (shown > 0 && IsSingleByteSpace(line, shown - 1)) --shown;
      }
      int16_t w = Measure(line, shown);
      offset = LineOffset(justification, W, w, offset);
      MovePenTo(int16_t(rect.left + offset), int16_t(y + info.leading + info.ascent));
      DrawTextRun(line, 0, int16_t(shown));
      at += n;
    }
    firstLine = false;
    y += lineHeight;
    if (at < length) {
      // One return is used up per line, so two in a row leave a blank line. After a wrap, the
      // blanks at the break are skipped instead.
      if (text[at] == '\r') {
        ++at;
      } else {
        while (at < length && text[at] < '!' && text[at] != '\r') {
          if (DoubleByteSystem && ByteKindAt(text, at) != kByteSingle) break;
          ++at;
        }
      }
    }
    if (y >= rect.bottom) break;
  }
}

int16_t MeasureWrappedText(const uint8_t* text, int32_t length, int16_t* maxWidth, int16_t* height,
                           int16_t width) {
  *maxWidth = 0;
  *height = 0;
  FontInfo info;
  int16_t lineHeight = LineHeight(&info);
  if (width < 1 || length <= 0 || !text) return lineHeight;
  int32_t at = 0, total = 0, widest = 0;
  while (true) {
    total += lineHeight;
    const uint8_t* line = text + at;
    int32_t n = FindLineBreak(line, ParagraphLength(line, length - at), width);
    widest = std::max<int32_t>(widest, Measure(line, n) + 1);
    at += n;
    if (at < length && text[at] == '\r') {
      // A return as the last byte adds no line: "a\r" counts one line, "a\r\rb" three.
      if (at == length - 1) break;
      ++at;
    }
    if (at >= length) break;
  }
  *maxWidth = int16_t(std::min<int32_t>(widest, 32767));
  *height = int16_t(std::min<int32_t>(total, 32767));
  return lineHeight;
}

int16_t MeasureWrappedPString(ConstStringPtr string, int16_t* maxWidth, int16_t* height,
                              int16_t width) {
  return MeasureWrappedText(string ? string + 1 : nullptr, string ? string[0] : 0, maxWidth, height,
                            width);
}

void DrawTruncatedText(const uint8_t* text, int32_t length, int16_t width) {
  if (!text || length <= 0 || width <= 0) return;
  length = std::min<int32_t>(length, 32767);
  if (Measure(text, length) < width) {
    DrawTextRun(text, 0, int16_t(length));
    return;
  }
  static const uint8_t kEllipsis[] = {3, '.', '.', '.'};
  // With width 50 and dots 12 pixels wide, room is 38. A negative room runs count down to 0 and
  // nothing is drawn.
  int32_t room = width - Measure(kEllipsis + 1, 3);
  int32_t count = length - 1;
  while (count > 0 && Measure(text, count) > room) --count;
  if (count <= 0) return;
  DrawTextRun(text, 0, int16_t(count));
  DrawTextRun(kEllipsis + 1, 0, 3);
}

void DrawTruncatedPString(ConstStringPtr string, int16_t width) {
  if (string) DrawTruncatedText(string + 1, string[0], width);
}

int16_t CountReturns(ConstStringPtr string) {
  if (!string) return 0;
  return int16_t(std::count(string + 1, string + 1 + string[0], uint8_t('\r')));
}
