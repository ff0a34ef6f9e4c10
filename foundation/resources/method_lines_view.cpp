#include "foundation/resources/method_lines_view.h"

#include <algorithm>

#include "foundation/resources/font_prefs.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"

namespace {

MethodLinesServices gLinesServices{};

constexpr int16_t kMarkLeft = 0;
constexpr int16_t kArrowLeft = 12;
constexpr int16_t kLineSeparatorOffset = 24;
constexpr int16_t kTextLeft = 27;
constexpr int16_t kIconTop = 2;
constexpr int16_t kIconBottom = 14;
constexpr int16_t kIconWidth = 12;
constexpr int16_t kHorizontalLineStep = 10;
constexpr int16_t kMinimumSize = 20;
// Breakpoint numbers that stand for no mark of their own.
constexpr int16_t kNoMarkA = -3;
constexpr int16_t kNoMarkB = -4;

// How a line's first token changes the level of the lines after it.
int16_t LevelChange(int16_t token) {
  switch (token) {
    case 14: case 16: case 29: case 31: return 1;
    case 15: case 18: case 30: case 32: return -1;
    case 19: return 2;
    case 21: return -2;
    default: return 0;
  }
}

// How much less than the running level a line starting with the token shows.
int16_t ShownLess(int16_t token) {
  switch (token) {
    case 15: case 18: case 30: case 32: case 17: case 20: return 1;
    case 21: return 2;
    default: return 0;
  }
}

int16_t FirstToken(Handle line) { return gLinesServices.firstToken && line ? gLinesServices.firstToken(line) : 0; }

int16_t Clamp(int32_t value, int32_t low, int32_t high) {
  return int16_t(std::max(low, std::min(high, value)));
}

}  // namespace

void InstallMethodLinesServices(const MethodLinesServices* services) {
  gLinesServices = services ? *services : MethodLinesServices{};
}

MethodLinesView::MethodLinesView(MethodRecord* record) {
  GetFontPrefs(&fontNumber, &fontSize);
  TakeFontMetrics();
  method = record;
  if (method) {
    currentLine = method->currentLine;
    Layout();
  }
}

void MethodLinesView::TakeFontMetrics() {
  GetFontPrefs(&fontNumber, &fontSize);
  FontInfo info{0, 0, 0, 0};
  if (CurrentPort()) {
    UseFontPrefs();
    GetFontMetrics(&info);
  }
  ascent = info.ascent;
  descent = info.descent;
  leading = info.leading;
}

int16_t MethodLinesView::LineHeight() const {
  // Without a port there are no metrics; one pixel keeps the arithmetic sound.
  return int16_t(std::max(1, ascent + descent + leading));
}

int16_t MethodLinesView::RowTop(int16_t line) const {
  const int16_t textTop = method ? method->textRect.top : 0;
  return int16_t(textTop + LineHeight() * (line - firstVisible - 1));
}

int16_t MethodLinesView::TextAreaWidth() const {
  return method ? int16_t(method->textRect.right - method->textRect.left) : 0;
}

void MethodLinesView::SetMethod(MethodRecord* record) {
  editedLine = -1;
  editing = 0;
  cachedLine = -1;
  TakeFontMetrics();
  method = record;
  currentLine = method ? method->currentLine : 0;
  if (!method) return;
  Layout();
  showArrow = gLinesServices.isCurrentMethod && gLinesServices.isCurrentMethod(method) ? 1 : 0;
  DrawAll();
}

void MethodLinesView::Layout() {
  if (!method) return;
  lineCount = int16_t(std::min<size_t>(method->lines.size() + 1, 32767));
  const int16_t textHeight = int16_t(method->textRect.bottom - method->textRect.top);
  visibleCount = int16_t(std::max(0, textHeight / LineHeight()));
  int32_t first = currentLine - visibleCount / 2;
  if (first + visibleCount > lineCount) first = lineCount - visibleCount;
  firstVisible = int16_t(std::max(0, first));
  vertical = ScrollBarState{firstVisible, 0, int16_t(std::max(0, lineCount - visibleCount))};
  horizontal = ScrollBarState{horizontalOffset, 0, maxHorizontalOffset};
}

int16_t MethodLinesView::IndentLevel(int16_t line) const {
  if (!method) return 0;
  int32_t level = 0;
  const int32_t last = std::min<int32_t>(line - 1, int32_t(method->lines.size()));
  for (int32_t n = 1; n <= last; ++n) level += LevelChange(FirstToken(method->lines[size_t(n - 1)]));
  if (line >= 1 && size_t(line) <= method->lines.size()) level -= ShownLess(FirstToken(method->lines[size_t(line - 1)]));
  return int16_t(std::max(0, level));
}

int16_t MethodLinesView::BreakpointOf(int16_t line) const {
  if (!method || line < 1) return 0;
  if (line == lineCount) return method->endLineBreakpoint;
  if (size_t(line) > method->lines.size()) return 0;
  Handle h = method->lines[size_t(line - 1)];
  return h && HandleByteSize(h) >= 2 ? int16_t(LoadLE16(*h)) : 0;
}

void MethodLinesView::SetBreakpointOf(int16_t line, int16_t number) {
  if (!method || line < 1) return;
  if (line == lineCount) {
    method->endLineBreakpoint = number;
    return;
  }
  Handle h = method->lines[size_t(line - 1)];
  if (h && HandleByteSize(h) >= 2) StoreLE16(*h, uint16_t(number));
}

void MethodLinesView::DrawSeparator(int16_t top, int16_t bottom) {
  const int16_t x = int16_t(method->drawRect.left + kLineSeparatorOffset);
  MovePenTo(x, top);
  DrawLineTo(x, bottom);
}

void MethodLinesView::DrawBreakMark(int16_t line, int16_t number) {
  if (!method) return;
  const int16_t top = RowTop(line);
  const int16_t left = int16_t(method->drawRect.left + kMarkLeft);
  const Rect box{int16_t(top + kIconTop), left, int16_t(top + kIconBottom), int16_t(left + kIconWidth)};
  EraseRectArea(&box);
  if (number == 0 || number == kNoMarkA || number == kNoMarkB) return;
  bool first = false;
  bool second = false;
  if (!gLinesServices.breakpointFlags || !gLinesServices.breakpointFlags(number, &first, &second)) return;
  const int16_t icon = first ? kIconBreakFirst : second ? kIconBreakSecond : kIconBreakPlain;
  if (gLinesServices.drawIcon) gLinesServices.drawIcon(icon, &box);
}

void MethodLinesView::DrawArrow(int16_t line) {
  if (!method) return;
  const int16_t top = RowTop(line);
  const int16_t left = int16_t(method->drawRect.left + kArrowLeft);
  const Rect box{int16_t(top + kIconTop), left, int16_t(top + kIconBottom), int16_t(left + kIconWidth)};
  if (gLinesServices.drawIcon) gLinesServices.drawIcon(kIconArrow, &box);
}

void MethodLinesView::DrawLineText(int16_t line, int16_t level) {
  Handle h = method->lines[size_t(line - 1)];
  SetTextStyle(0);
  SetTextFont(fontNumber);
  SetTextSize(fontSize);
  const int16_t indentWidth = MeasureTextRun("  ", 0, 2);
  const int16_t x = int16_t(method->drawRect.left + kTextLeft - horizontalOffset + level * indentWidth);
  MovePenTo(x, int16_t(RowTop(line) + leading + ascent));
  const int16_t count = gLinesServices.tokenCount ? gLinesServices.tokenCount(h) : 0;
  for (int16_t i = 0; i < count && gLinesServices.tokenText; ++i) {
    Str255 text;
    text[0] = 0;
    gLinesServices.tokenText(method->tokenContext, h, i, text);
    DrawTextRun(text + 1, 0, text[0]);
  }
}

void MethodLinesView::DrawLine(int16_t line) {
  if (!method || line < 1 || line > lineCount) return;
  const int16_t top = RowTop(line);
  const Rect row{top, method->drawRect.left, int16_t(top + LineHeight()), method->drawRect.right};
  EraseRectArea(&row);
  DrawSeparator(row.top, row.bottom);
  if (showArrow && line == currentLine) DrawArrow(line);
  const int16_t number = BreakpointOf(line);
  if (number != 0) DrawBreakMark(line, number);
  if (line == lineCount) return;
  DrawLineText(line, IndentLevel(line));
}

void MethodLinesView::DrawAll() {
  if (!method) return;
  EraseRectArea(&method->drawRect);
  DrawSeparator(method->drawRect.top, method->drawRect.bottom);
  const int16_t last = int16_t(std::min(firstVisible + visibleCount, int32_t(lineCount)));
  for (int16_t n = int16_t(firstVisible + 1); n <= last; ++n) DrawLine(n);
}

bool MethodLinesView::Scroll(int16_t part, int16_t* position, bool isHorizontal) {
  if (isHorizontal) {
    const int16_t page = TextAreaWidth();
    int32_t offset = horizontalOffset;
    if (part == kPartLineUp) offset -= kHorizontalLineStep;
    if (part == kPartLineDown) offset += kHorizontalLineStep;
    if (part == kPartPageUp) offset -= page;
    if (part == kPartPageDown) offset += page;
    if (part == kPartThumb) offset = *position;
    const int16_t next = Clamp(offset, 0, maxHorizontalOffset);
    if (next != horizontalOffset) {
      horizontalOffset = next;
      horizontal.value = next;
      DrawAll();
    }
    *position = horizontalOffset;
    return true;
  }
  const int16_t lastFirst = int16_t(std::max(0, lineCount - visibleCount));
  int32_t first = firstVisible;
  if (part == kPartLineUp && firstVisible > 0) first -= 1;
  if (part == kPartLineDown && firstVisible + visibleCount < lineCount) first += 1;
  if (part == kPartPageUp) first = std::max(0, firstVisible - visibleCount);
  if (part == kPartPageDown) first = std::min<int32_t>(lastFirst, firstVisible + visibleCount);
  if (part == kPartThumb) first = *position;
  const int16_t next = Clamp(first, 0, std::max(firstVisible, lastFirst));
  if (next != firstVisible) {
    const int16_t moved = int16_t(next - firstVisible);
    firstVisible = next;
    vertical.value = next;
    if (method && (moved == 1 || moved == -1)) {
      // Shift what stays visible and draw only the uncovered row.
      ScrollRectArea(&method->drawRect, 0, int16_t(-moved * LineHeight()), nullptr);
      DrawLine(moved == 1 ? int16_t(firstVisible + visibleCount) : int16_t(firstVisible + 1));
    } else {
      DrawAll();
    }
  }
  *position = firstVisible;
  return true;
}

int16_t MethodLinesView::LineAt(Point point) const {
  if (!method || point.v < method->textRect.top) return 0;
  const int32_t line = firstVisible + (point.v - method->textRect.top) / LineHeight() + 1;
  return line > lineCount ? 0 : int16_t(line);
}

void MethodLinesView::ToggleBreakpoint(Point point, int16_t modifiers) {
  const int16_t line = LineAt(point);
  if (line == 0) return;
  const bool option = (modifiers & kModifierOption) != 0;
  const bool control = (modifiers & kModifierControl) != 0;
  const bool optionAlone = option && !control;
  int16_t number = BreakpointOf(line);
  if (gLinesServices.inCurrentContext && gLinesServices.inCurrentContext(method)) {
    if (number == 0) {
      number = gLinesServices.newBreakpoint ? gLinesServices.newBreakpoint(method, line, !(option && control)) : 0;
      if (number != 0 && optionAlone && gLinesServices.breakpointDialog && !gLinesServices.breakpointDialog(number)) {
        if (gLinesServices.removeBreakpoint) gLinesServices.removeBreakpoint(number);
        number = 0;
      }
    } else if (optionAlone) {
      if (gLinesServices.breakpointDialog) gLinesServices.breakpointDialog(number);
    } else {
      if (gLinesServices.removeBreakpoint) gLinesServices.removeBreakpoint(number);
      number = 0;
    }
  }
  SetBreakpointOf(line, number);
  DrawBreakMark(line, number);
}

void MethodLinesView::DragArrow(Point point, bool done) {
  if (!method) return;
  int16_t position = firstVisible;
  if (point.v < method->textRect.top + LineHeight()) Scroll(kPartLineUp, &position, false);
  else if (point.v >= method->textRect.bottom - LineHeight()) Scroll(kPartLineDown, &position, false);
  const Point inside{int16_t(std::max<int32_t>(point.v, method->textRect.top)), point.h};
  const int16_t line = LineAt(inside);
  if (line != 0 && line != currentLine) {
    const int16_t old = currentLine;
    currentLine = line;
    DrawLine(old);  // erases the arrow's old place
    DrawLine(line);
  }
  if (done) method->currentLine = currentLine;
}

void MethodLinesView::Resize() {
  cachedLine = -1;
  Layout();
}

bool MethodLinesView::SizeAcceptable() const {
  if (!method) return false;
  return method->drawRect.right - method->drawRect.left >= kMinimumSize &&
         method->drawRect.bottom - method->drawRect.top >= kMinimumSize;
}
