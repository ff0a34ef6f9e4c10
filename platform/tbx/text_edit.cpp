// The record, its text and runs, and the line layout.
#include "platform/tbx/text_edit.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/text_edit_internal.h"
#include "platform/tbx/text_edit_selection_keys.h"

bool operator==(const TextEditStyle& a, const TextEditStyle& b) {
  return a.font == b.font && a.face == b.face && a.size == b.size && a.color.red == b.color.red &&
         a.color.green == b.color.green && a.color.blue == b.color.blue;
}

namespace text_edit {

// Measuring sets fonts in the record's own port, so the caller's port keeps
// its text state.
RecordPort::RecordPort(TextEditRecord* te, bool measureOnly) : saved_(CurrentPort()) {
  SetCurrentPort(measureOnly || !te->inPort ? te->measurePort : te->inPort);
}

RecordPort::~RecordPort() { SetCurrentPort(saved_); }

const uint8_t* TextBytes(const TextEditRecord* te) {
  return te->hText && *te->hText ? reinterpret_cast<const uint8_t*>(*te->hText) : nullptr;
}

std::vector<StyledRun> GetRuns(const TextEditRecord* te) {
  std::vector<StyledRun> out;
  out.reserve(te->runs.size());
  for (const TextEditRun& r : te->runs) out.push_back({r.start, te->styleTable[size_t(r.styleIndex)].style});
  return out;
}

void MeasureStyle(TextEditRecord* te, const TextEditStyle& style, int16_t* height, int16_t* ascent) {
  RecordPort scope(te, true);
  UsePortStyle(style);
  FontInfo info{};
  GetFontMetrics(&info);
  *height = int16_t(info.ascent + info.descent + info.leading);
  *ascent = info.ascent;
}

void PutRuns(TextEditRecord* te, std::vector<StyledRun> runs) {
  std::vector<StyledRun> kept;
  for (size_t i = 0; i < runs.size(); ++i) {
    int32_t end = i + 1 < runs.size() ? runs[i + 1].start : te->teLength;
    bool empty = end <= runs[i].start;
    // An empty text keeps its one run; otherwise empty runs go.
    if (empty && !(te->teLength == 0 && kept.empty() && i + 1 == runs.size())) continue;
    if (!kept.empty() && kept.back().style == runs[i].style) continue;
    kept.push_back(runs[i]);
  }
  if (kept.empty()) kept.push_back({0, runs.empty() ? te->nullStyle : runs.back().style});
  kept.front().start = 0;
  std::vector<TextEditStyleEntry> table;
  te->runs.clear();
  for (const StyledRun& r : kept) {
    size_t k = 0;
    while (k < table.size() && !(table[k].style == r.style)) ++k;
    if (k == table.size()) {
      TextEditStyleEntry e{r.style, 0, 0, 0};
      MeasureStyle(te, r.style, &e.lineHeight, &e.ascent);
      table.push_back(e);
    }
    ++table[k].runCount;
    te->runs.push_back({int16_t(r.start), int16_t(k)});
  }
  te->styleTable = std::move(table);
  te->widthsMeasured = false;  // styles may have changed under the characters
}

TextEditStyle StyleAt(const TextEditRecord* te, int32_t offset) {
  if (offset >= te->teLength && te->teLength > 0) offset = te->teLength - 1;
  auto after = std::upper_bound(te->runs.begin(), te->runs.end(), offset,
                                [](int32_t at, const TextEditRun& r) { return at < r.start; });
  size_t k = after == te->runs.begin() ? 0 : size_t(after - te->runs.begin()) - 1;
  return te->styleTable[size_t(te->runs[k].styleIndex)].style;
}

TextEditStyle InsertStyle(const TextEditRecord* te) {
  if (te->hasNullStyle) return te->nullStyle;
  return StyleAt(te, te->selStart > 0 ? te->selStart - 1 : 0);
}

void UsePortStyle(const TextEditStyle& style) {
  SetTextFont(style.font);
  SetTextSize(style.size);
  SetTextStyle(style.face);
  SetForeRGB(&style.color);
}

void SplitRuns(std::vector<StyledRun>* runs, int32_t a, int32_t b) {
  for (int32_t at : {a, b}) {
    for (size_t i = 0; i < runs->size(); ++i) {
      int32_t end = i + 1 < runs->size() ? (*runs)[i + 1].start : INT32_MAX;
      if ((*runs)[i].start < at && at < end) {
        runs->insert(runs->begin() + std::ptrdiff_t(i) + 1, StyledRun{at, (*runs)[i].style});
        break;
      }
    }
  }
}

namespace {
void MeasureSpan(TextEditRecord* te, const TextEditStyle& style, int32_t start, int32_t end);
}  // namespace

int32_t ReplaceText(TextEditRecord* te, int32_t a, int32_t b, const uint8_t* bytes, int32_t n,
                    const TextEditStyle& style) {
  a = std::clamp<int32_t>(a, 0, te->teLength);
  b = std::clamp<int32_t>(b, a, te->teLength);
  int32_t room = kTextEditMaxLength - (te->teLength - (b - a));
  if (n > room) {
    SysBeep(1);
    n = std::max<int32_t>(room, 0);
  }
  if (n < 0) n = 0;
  int32_t oldLength = te->teLength;
  int32_t newLength = oldLength - (b - a) + n;
  std::vector<uint8_t> text(TextBytes(te), TextBytes(te) + oldLength);
  text.erase(text.begin() + a, text.begin() + b);
  text.insert(text.begin() + a, bytes, bytes + n);
  if (newLength > HandleByteSize(te->hText)) {
    ResizeHandle(te->hText, newLength);
    if (HandleByteSize(te->hText) < newLength) {
      SysBeep(1);  // no memory: the text stays as it was
      return 0;
    }
  }
  if (newLength > 0) std::memcpy(*te->hText, text.data(), size_t(newLength));
  ResizeHandle(te->hText, newLength);

  std::vector<StyledRun> runs = GetRuns(te);
  SplitRuns(&runs, a, b);
  std::vector<StyledRun> out;
  for (size_t i = 0; i < runs.size(); ++i) {
    int32_t start = runs[i].start;
    if (start < a) out.push_back(runs[i]);
  }
  if (n > 0 || newLength == 0) out.push_back({a, style});
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].start >= b && runs[i].start < oldLength) out.push_back({runs[i].start - (b - a) + n, runs[i].style});
  }
  te->teLength = int16_t(newLength);
  // Only the new characters need measuring: the others keep their styles.
  bool measured = te->widthsMeasured && int32_t(te->charWidths.size()) == oldLength;
  PutRuns(te, std::move(out));
  if (measured) {
    te->charWidths.erase(te->charWidths.begin() + a, te->charWidths.begin() + b);
    te->charWidths.insert(te->charWidths.begin() + a, size_t(n), int16_t(0));
    RecordPort scope(te, true);
    MeasureSpan(te, style, a, a + n);
    te->widthsMeasured = true;
  }
  Layout(te);
  return n;
}

namespace {

constexpr int32_t kMeasureChunk = 256;

// Widths of the characters [start, end), all in one style. The caller has
// made the measuring port current.
void MeasureSpan(TextEditRecord* te, const TextEditStyle& style, int32_t start, int32_t end) {
  const uint8_t* text = TextBytes(te);
  UsePortStyle(style);
  int16_t space = MeasureTextRun(" ", 0, 1);
  std::vector<int16_t> positions;
  // Positions are 16-bit and stop growing at 32,767 pixels: a long run is
  // measured in pieces that stay well below that.
  for (int32_t from = start; from < end; from += kMeasureChunk) {
    int32_t count = std::min(end - from, kMeasureChunk);
    positions.assign(size_t(count) + 1, 0);
    MeasureCharPositions(int16_t(count), text + from, positions.data());
    for (int32_t k = from; k < from + count; ++k) {
      int16_t w = int16_t(positions[size_t(k - from + 1)] - positions[size_t(k - from)]);
      // A tab shows as a space and a return as nothing.
      if (text[k] == 9) w = space;
      if (text[k] == 13) w = 0;
      te->charWidths[size_t(k)] = w;
    }
  }
}

// Character widths, one run at a time in its style.
void MeasureWidths(TextEditRecord* te) {
  int32_t length = te->teLength;
  te->charWidths.assign(size_t(length), 0);
  RecordPort scope(te, true);
  for (size_t i = 0; i < te->runs.size(); ++i) {
    int32_t start = te->runs[i].start;
    int32_t end = i + 1 < te->runs.size() ? te->runs[i + 1].start : length;
    if (end > start) MeasureSpan(te, te->styleTable[size_t(te->runs[i].styleIndex)].style, start, end);
  }
  te->widthsMeasured = true;
}

// Lines: break after a return, or at the last space before the width runs
// out (a word longer than a line is broken where it must be); with
// breakOnlyAtReturns only after a return.
void BreakLines(TextEditRecord* te) {
  const uint8_t* text = TextBytes(te);
  int32_t length = te->teLength;
  int32_t width = te->destRect.right - te->destRect.left;
  te->lineStarts.assign(1, 0);
  int32_t start = 0;
  while (start < length) {
    int32_t x = 0;
    int32_t lastBreak = -1;
    int32_t i = start;
    int32_t next = length;
    for (; i < length; ++i) {
      uint8_t c = text[i];
      if (c == 13) {
        next = i + 1;
        break;
      }
      if (c == ' ') {
        lastBreak = i + 1;
        x += te->charWidths[size_t(i)];
        continue;  // spaces hang past the edge
      }
      if (!te->breakOnlyAtReturns && x + te->charWidths[size_t(i)] > width && i > start) {
        next = lastBreak > start ? lastBreak : i;
        break;
      }
      x += te->charWidths[size_t(i)];
    }
    // Spaces after the break point stay on the line they follow.
    while (next < length && next > start && text[next] == ' ' && text[next - 1] == ' ') ++next;
    te->lineStarts.push_back(int16_t(next));
    start = next;
  }
  if (length > 0 && text[length - 1] == 13) te->lineStarts.push_back(int16_t(length));
  te->nLines = int16_t(te->lineStarts.size() - 1);
}

// Heights from the runs on each line, tops and alignment.
void PlaceLines(TextEditRecord* te) {
  const uint8_t* text = TextBytes(te);
  int32_t length = te->teLength;
  int32_t width = te->destRect.right - te->destRect.left;
  int32_t count = LineCountForDrawing(te);
  te->lineTops.assign(size_t(count), 0);
  te->lineHeights.assign(size_t(count), 0);
  te->lineAscents.assign(size_t(count), 0);
  te->lineLefts.assign(size_t(count), 0);
  int32_t top = 0;
  size_t firstRun = 0;  // the run holding the line's start; lines go forward
  for (int32_t line = 0; line < count; ++line) {
    int32_t a = line < te->nLines ? te->lineStarts[size_t(line)] : length;
    int32_t b = line < te->nLines ? te->lineStarts[size_t(line) + 1] : length;
    // The tallest ascent above the baseline, the deepest descent (with
    // leading) below it.
    int16_t ascent = 0;
    int16_t below = 0;
    if (a == b) {
      // An empty line is as tall as what would be typed on it.
      TextEditStyle style = te->hasNullStyle && te->selStart == a ? te->nullStyle : StyleAt(te, std::max(a - 1, 0));
      int16_t h = 0;
      MeasureStyle(te, style, &h, &ascent);
      below = int16_t(h - ascent);
    }
    while (firstRun + 1 < te->runs.size() && te->runs[firstRun + 1].start <= a) ++firstRun;
    for (size_t i = firstRun; i < te->runs.size() && a < b; ++i) {
      int32_t rs = te->runs[i].start;
      int32_t re = i + 1 < te->runs.size() ? te->runs[i + 1].start : length;
      if (rs >= b) break;
      if (re <= a) continue;
      const TextEditStyleEntry& e = te->styleTable[size_t(te->runs[i].styleIndex)];
      ascent = std::max(ascent, e.ascent);
      below = std::max(below, int16_t(e.lineHeight - e.ascent));
    }
    int16_t height = int16_t(ascent + below);
    te->lineTops[size_t(line)] = top;
    te->lineHeights[size_t(line)] = height;
    te->lineAscents[size_t(line)] = ascent;
    int32_t used = 0;
    int32_t visibleEnd = b;
    while (visibleEnd > a && (text[visibleEnd - 1] == ' ' || text[visibleEnd - 1] == 13)) --visibleEnd;
    for (int32_t k = a; k < visibleEnd; ++k) used += te->charWidths[size_t(k)];
    int32_t left = te->destRect.left;
    if (te->just == kTextEditAlignCentre) left += (width - used) / 2;
    if (te->just == kTextEditAlignRight) left += width - used;
    te->lineLefts[size_t(line)] = int16_t(left);
    top += height;
  }
}

}  // namespace

void Layout(TextEditRecord* te) {
  if (!te->widthsMeasured || int32_t(te->charWidths.size()) != te->teLength) MeasureWidths(te);
  BreakLines(te);
  PlaceLines(te);
}

int32_t LineCountForDrawing(const TextEditRecord* te) { return std::max<int32_t>(te->nLines, 1); }

int32_t LineOf(const TextEditRecord* te, int32_t offset) {
  if (te->nLines < 2) return 0;
  auto first = te->lineStarts.begin() + 1;
  auto last = te->lineStarts.begin() + te->nLines;
  return int32_t(std::upper_bound(first, last, offset) - first);
}

int32_t LineEnd(const TextEditRecord* te, int32_t line) {
  if (line >= te->nLines) return te->teLength;
  return te->lineStarts[size_t(line) + 1];
}

int16_t OffsetX(const TextEditRecord* te, int32_t offset) {
  int32_t line = LineOf(te, offset);
  int32_t a = line < te->nLines ? te->lineStarts[size_t(line)] : 0;
  int32_t x = te->lineLefts[size_t(line)];
  for (int32_t k = a; k < offset && k < te->teLength; ++k) x += te->charWidths[size_t(k)];
  // Spaces hanging past a line's end can reach beyond 16 bits.
  return int16_t(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX));
}

Rect LineBox(const TextEditRecord* te, int32_t line) {
  Rect r;
  int32_t top = te->destRect.top + te->lineTops[size_t(line)];
  r.top = int16_t(std::clamp<int32_t>(top, INT16_MIN, INT16_MAX));
  r.bottom = int16_t(std::clamp<int32_t>(top + te->lineHeights[size_t(line)], INT16_MIN, INT16_MAX));
  r.left = te->destRect.left;
  r.right = te->destRect.right;
  return r;
}

void KeepSelectionInText(TextEditRecord* te) {
  int16_t start = std::clamp<int16_t>(te->selStart, 0, te->teLength);
  int16_t end = std::clamp<int16_t>(te->selEnd, 0, te->teLength);
  te->selStart = std::min(start, end);
  te->selEnd = std::max(start, end);
}

void SetSelection(TextEditRecord* te, int32_t start, int32_t end) {
  start = std::clamp<int32_t>(start, 0, te->teLength);
  end = std::clamp<int32_t>(end, 0, te->teLength);
  if (end < start) std::swap(start, end);
  if (start != te->selStart || end != te->selEnd) te->hasNullStyle = false;
  te->selStart = int16_t(start);
  te->selEnd = int16_t(end);
}

bool IsWordChar(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c >= 128;
}

}  // namespace text_edit

using namespace text_edit;

TextEditRecord* TextEditNewStyled(const Rect* destination, const Rect* view) {
  auto* te = new (std::nothrow) TextEditRecord;
  if (!te) return nullptr;
  te->hText = AllocEmptyHandle();
  te->measurePort = reinterpret_cast<GrafPtr>(AllocBlock(kPortRecordBytes));
  if (!te->hText || !te->measurePort) {
    if (te->hText) FreeHandle(te->hText);
    if (te->measurePort) FreeBlock(reinterpret_cast<Ptr>(te->measurePort));
    delete te;
    return nullptr;
  }
  std::memset(te->measurePort, 0, size_t(kPortRecordBytes));
  GrafPtr current = CurrentPort();
  OpenPortRecord(te->measurePort);
  SetCurrentPort(current);
  if (destination) te->destRect = *destination;
  if (view) te->viewRect = *view;
  te->inPort = current;
  TextEditStyle style{0, 0, 0, 12, {0, 0, 0}};
  if (current) {
    style.font = current->textFont;
    style.face = current->textFace;
    style.size = current->textSize;
    GetForeRGB(&style.color);
  }
  te->nullStyle = style;
  PutRuns(te, {{0, style}});
  Layout(te);
  return te;
}

void TextEditDispose(TextEditRecord* te) {
  if (!te) return;
  ForgetSelectionAnchor(te);  // a new record at this address starts afresh
  FreeHandle(te->hText);
  GrafPtr current = CurrentPort();
  ClosePortRecord(te->measurePort);
  SetCurrentPort(current == te->measurePort ? nullptr : current);
  FreeBlock(reinterpret_cast<Ptr>(te->measurePort));
  delete te;
}

void TextEditRelayout(TextEditRecord* te) {
  if (!te) return;
  Layout(te);
}

void TextEditSelect(int32_t start, int32_t end, TextEditRecord* te) {
  if (!te) return;
  SetSelection(te, start, end);
  Redraw(te);
}

void TextEditDelete(TextEditRecord* te) {
  if (!te) return;
  text_edit::KeepSelectionInText(te);
  if (te->selStart == te->selEnd) return;
  TextEditStyle style = StyleAt(te, te->selStart);
  ReplaceText(te, te->selStart, te->selEnd, nullptr, 0, style);
  SetSelection(te, te->selStart, te->selStart);
  Redraw(te);
}

void TextEditInsert(const void* text, int32_t length, TextEditRecord* te) {
  if (!te || length < 0 || (!text && length > 0)) return;
  text_edit::KeepSelectionInText(te);
  TextEditStyle style = InsertStyle(te);
  int32_t put = ReplaceText(te, te->selStart, te->selEnd, static_cast<const uint8_t*>(text), length, style);
  int32_t caret = te->selStart + put;
  te->hasNullStyle = false;
  SetSelection(te, caret, caret);
  Redraw(te);
}

void TextEditSetText(const void* text, int32_t length, TextEditRecord* te) {
  if (!te || length < 0 || (!text && length > 0)) return;
  TextEditStyle style = StyleAt(te, 0);
  ReplaceText(te, 0, te->teLength, static_cast<const uint8_t*>(text), length, style);
  te->hasNullStyle = false;
  SetSelection(te, te->teLength, te->teLength);
  Redraw(te);
}

Handle TextEditTextHandle(TextEditRecord* te) { return te ? te->hText : nullptr; }

int32_t TextEditLineHeight(int32_t firstLine, int32_t lastLine, TextEditRecord* te) {
  if (!te) return 0;
  int32_t count = LineCountForDrawing(te);
  firstLine = std::clamp<int32_t>(firstLine, 0, count - 1);
  lastLine = std::clamp<int32_t>(lastLine, 0, count - 1);
  int32_t sum = 0;
  for (int32_t i = firstLine; i <= lastLine; ++i) sum += te->lineHeights[size_t(i)];
  return sum;
}

int16_t TextEditOffsetAt(Point point, TextEditRecord* te) {
  if (!te) return 0;
  int32_t count = LineCountForDrawing(te);
  int32_t y = point.v - te->destRect.top;
  if (te->nLines == 0) return 0;
  auto tops = te->lineTops.begin();
  int32_t line = std::max<int32_t>(int32_t(std::upper_bound(tops, tops + count, y) - tops) - 1, 0);
  int32_t a = te->lineStarts[size_t(line)];
  int32_t b = LineEnd(te, line);
  const uint8_t* text = TextBytes(te);
  // A return ends the line: the caret goes before it, as before the space a
  // line broken at a space ends with. A line broken inside a word ends after
  // its last letter.
  int32_t last = b;
  if (last > a && text[last - 1] == 13) --last;
  else if (line + 1 < te->nLines && last > a && text[last - 1] == ' ') --last;
  int32_t x = te->lineLefts[size_t(line)];
  for (int32_t k = a; k < last; ++k) {
    int32_t w = te->charWidths[size_t(k)];
    if (point.h < x + w / 2 + (w & 1)) return int16_t(k);
    x += w;
  }
  return int16_t(last);
}
