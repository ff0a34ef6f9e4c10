/*
 * Shows a method's lines in a scrollable pane with breakpoint marks and an arrow, and lets one
 * line at a time be edited as text. Layout turns the rectangles, the line count and the current
 * line into scroll state; RowTop and LineAt convert between lines and pixels from that state, and
 * drawing and hit-testing both build on them. Token text, parsing, breakpoints, icons and tips
 * come through one table of function pointers shared by the views. BuildLineEdit makes the text
 * records, one for the line being edited and one cached for drawing and value tips. Changed tokens
 * reach the method when EndEdit succeeds, and Layout must run again whenever the number of lines
 * changes.
 */
#include "foundation/resources/method_lines_view.h"
#include "platform/base/install_slots.h"

#include <algorithm>

#include "foundation/resources/font_prefs.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/time/clock.h"
#include "platform/ui/clipboard_store.h"

namespace {

// Shared by the views in the program. Entries may be null, so calls through it test the pointer
// first.
MethodLinesServices gLinesServices{};

constexpr int16_t kMarkLeft = 0;
constexpr int16_t kArrowLeft = 12;
constexpr int16_t kLineSeparatorOffset = 24;
constexpr int16_t kTextLeft = 27;
constexpr int16_t kIconTop = 2;
constexpr int16_t kIconBottom = 14;
// The same 12 is the step between the mark, arrow and separator columns (0, 12, 24), so these
// constants change together. A wider box would let DrawBreakMark erase part of the arrow next to
// it.
constexpr int16_t kIconWidth = 12;
// Pixels moved by one click on a horizontal scroll arrow.
constexpr int16_t kHorizontalLineStep = 10;
constexpr int16_t kMinimumSize = 20;
// Breakpoint numbers that stand for no mark of their own.
constexpr int16_t kNoMarkA = -3;
// DrawBreakMark treats both numbers like 0: it clears the mark's box and draws no icon.
constexpr int16_t kNoMarkB = -4;

// How a line's first token changes the level of the lines after it.
int16_t LevelChange(int16_t token) {
  // The change takes effect from the next line on; what the line itself shows is settled by
  // ShownLess. A code not listed leaves the level alone.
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
  // Codes 17 and 20 appear here but not in LevelChange: such a line steps out by one level while
  // the lines after it keep the running level.
  switch (token) {
    case 15: case 18: case 30: case 32: case 17: case 20: return 1;
    case 21: return 2;
    default: return 0;
  }
}

// Between an expression and its value in a tip.
constexpr char kTipSeparator[] = " = ";
// A press that moves no further than this stays a click.
constexpr int16_t kDragSlop = 2;
// In the styled mode a line's text shows at most this many levels.
constexpr int16_t kStyledMaxLevel = 2;

// A missing service or a null line gives 0, which neither changes nor reduces the indentation.
int16_t FirstToken(Handle line) { return gLinesServices.firstToken && line ? gLinesServices.firstToken(line) : 0; }

// Low wins when the range is empty, so a high below low still yields low.
int16_t Clamp(int32_t value, int32_t low, int32_t high) {
  return int16_t(std::max(low, std::min(high, value)));
}

}  // namespace

static InstallSlot methodLinesServicesSlot("InstallMethodLinesServices", SlotNeed::kTestSeam);
void InstallMethodLinesServices(const MethodLinesServices* services) {
  methodLinesServicesSlot.Fill(services != nullptr);
  // The table is copied, so the caller's struct need not outlive the call. Null puts back a table
  // of null entries, which turns the services off again.
  gLinesServices = services ? *services : MethodLinesServices{};
}

MethodLinesView::~MethodLinesView() {
  // The view owns both text records; the method record is left alone because the debugger owns it.
  DropEdit();
  DropCachedLine();
}

MethodLinesView::MethodLinesView(MethodRecord* record) {
  GetFontPrefs(&fontNumber, &fontSize);
  TakeFontMetrics();
  method = record;
  if (method) {
    currentLine = method->currentLine;
    // Computes the layout without drawing; the first picture comes from a later DrawAll or
    // SetMethod.
    Layout();
  }
}

void MethodLinesView::TakeFontMetrics() {
  GetFontPrefs(&fontNumber, &fontSize);
  FontInfo info{0, 0, 0, 0};
  if (CurrentPort()) {
    // The preferred font has to be set in the port before measuring, since the metrics are those
    // of the port's font.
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
  // An open edit is discarded, not stored. Both records hold text of the old method, so they go
  // before the pointer changes.
  DropEdit();
  DropCachedLine();
  // Must come before Layout, which divides the text height by the line height.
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
  // The extra one is the end line. The cap keeps the count within 16 bits.
  lineCount = int16_t(std::min<size_t>(method->lines.size() + 1, 32767));
  const int16_t textHeight = int16_t(method->textRect.bottom - method->textRect.top);
  visibleCount = int16_t(std::max(0, textHeight / LineHeight()));
  int32_t first = currentLine - visibleCount / 2;
  if (first + visibleCount > lineCount) first = lineCount - visibleCount;
  firstVisible = int16_t(std::max(0, first));
  vertical = ScrollBarState{firstVisible, 0, int16_t(std::max(0, lineCount - visibleCount))};
  horizontal = ScrollBarState{horizontalOffset, 0, maxHorizontalOffset};
}

// Sums the level changes of the lines before this one, then takes off what its own first token
// hides. For lines starting with 19, 20, 0 and 21 the levels are 0, 2 - 1 = 1, 2 and 2 - 2 = 0.
// Nothing is stored, so the cost grows with the line number, but an edited line needs no
// bookkeeping here.
int16_t MethodLinesView::IndentLevel(int16_t line) const {
  if (!method) return 0;
  int32_t level = 0;
  const int32_t last = std::min<int32_t>(line - 1, int32_t(method->lines.size()));
  for (int32_t n = 1; n <= last; ++n) level += LevelChange(FirstToken(method->lines[size_t(n - 1)]));
  if (line >= 1 && size_t(line) <= method->lines.size()) level -= ShownLess(FirstToken(method->lines[size_t(line - 1)]));
  // Unbalanced closing tokens could push the sum below zero; the line then sits at the left edge.
  return int16_t(std::max(0, level));
}

int16_t MethodLinesView::BreakpointOf(int16_t line) const {
  if (!method || line < 1) return 0;
  // The end line has no handle, so its number lives in the record. The test relies on lineCount
  // from Layout and comes before the size check, which would otherwise answer 0.
  if (line == lineCount) return method->endLineBreakpoint;
  if (size_t(line) > method->lines.size()) return 0;
  Handle h = method->lines[size_t(line - 1)];
  // The number is signed, which is how negative values such as kNoMarkA come back intact. Data
  // shorter than two bytes counts as no breakpoint.
  return h && HandleByteSize(h) >= 2 ? int16_t(LoadLE16(*h)) : 0;
}

void MethodLinesView::SetBreakpointOf(int16_t line, int16_t number) {
  if (!method || line < 1) return;
  if (line == lineCount) {
    method->endLineBreakpoint = number;
    return;
  }
  Handle h = method->lines[size_t(line - 1)];
  // Overwrites just the two leading bytes in place; the tokens behind them stay as they are.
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
  // Erasing comes before the early returns, so a call with number 0 removes a mark that was there.
  EraseRectArea(&box);
  if (number == 0 || number == kNoMarkA || number == kNoMarkB) return;
  bool first = false;
  bool second = false;
  if (!gLinesServices.breakpointFlags || !gLinesServices.breakpointFlags(number, &first, &second)) return;
  // The first flag wins when both are set.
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

// Draws tokens straight to the port, without a text record. The caller must have ruled out a null
// method and the end line, because the handle is fetched unchecked.
void MethodLinesView::DrawLineText(int16_t line, int16_t level) {
  Handle h = method->lines[size_t(line - 1)];
  SetTextStyle(0);
  SetTextFont(fontNumber);
  SetTextSize(fontSize);
  // One level is as wide as two spaces in the view's font, so this is measured after the font and
  // size are set.
  const int16_t indentWidth = MeasureTextRun("  ", 0, 2);
  const int16_t x = int16_t(method->drawRect.left + kTextLeft - horizontalOffset + level * indentWidth);
  MovePenTo(x, int16_t(RowTop(line) + leading + ascent));
  const int16_t count = gLinesServices.tokenCount ? gLinesServices.tokenCount(h) : 0;
  for (int16_t i = 0; i < count && gLinesServices.tokenText; ++i) {
    Str255 text;
    text[0] = 0;
    // The text is a Pascal string: its length is in byte 0 and its characters start at byte 1.
    // Setting the length to 0 beforehand makes a token the service leaves untouched draw nothing.
    gLinesServices.tokenText(method->tokenContext, h, i, text);
    DrawTextRun(text + 1, 0, text[0]);
  }
}

void MethodLinesView::DrawLine(int16_t line) {
  if (!method || line < 1 || line > lineCount) return;
  const int16_t top = RowTop(line);
  const Rect row{top, method->drawRect.left, int16_t(top + LineHeight()), method->drawRect.right};
  EraseRectArea(&row);
  // The erased row spans the whole width, so its piece of the separator has to be drawn again.
  DrawSeparator(row.top, row.bottom);
  if (showArrow && line == currentLine) DrawArrow(line);
  const int16_t number = BreakpointOf(line);
  if (number != 0) DrawBreakMark(line, number);
  // The end line can carry an arrow and a mark but has no text.
  if (line == lineCount) return;
  // The open edit comes before the cached record and the stored tokens, so unsaved typing survives
  // a redraw.
  if (line == editedLine && editRecord) {
    PlaceRecord(editRecord, line);
    TextEditUpdate(&row, editRecord);
    return;
  }
  if (StyledTextMode) {
    if (line != cachedLine) {
      // There is one cached record, so drawing several lines in the styled mode rebuilds it for
      // each. If building fails, cachedLine stays -1 and the line falls through to the plain
      // drawing.
      DropCachedLine();
      cachedRecord = BuildLineEdit(line, &cachedStarts);
      if (cachedRecord) cachedLine = line;
    }
    if (cachedRecord) {
      PlaceRecord(cachedRecord, line);
      TextEditUpdate(&row, cachedRecord);
      return;
    }
  }
  DrawLineText(line, IndentLevel(line));
}

void MethodLinesView::DrawAll() {
  if (!method) return;
  EraseRectArea(&method->drawRect);
  // Runs the full height, so the separator also shows below the last line.
  DrawSeparator(method->drawRect.top, method->drawRect.bottom);
  const int16_t last = int16_t(std::min(firstVisible + visibleCount, int32_t(lineCount)));
  for (int16_t n = int16_t(firstVisible + 1); n <= last; ++n) DrawLine(n);
}

// The position is read for the thumb part alone, but on return it holds the position really
// reached. An unknown part changes nothing and still returns true.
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
  // The largest first position that still fills the pane, or 0 when the lines fit.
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
    // Stored before any drawing, because RowTop works from firstVisible.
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
  // Needed before the division, which rounds toward zero and would count a point just above the
  // text as being in the first row.
  if (!method || point.v < method->textRect.top) return 0;
  // With a text top of 4, a line height of 12 and firstVisible 12, v = 20 gives 12 + 16 / 12 + 1 =
  // 14. Neither the horizontal position nor the bottom of the text area is tested; callers that
  // care use InTextArea first.
  const int32_t line = firstVisible + (point.v - method->textRect.top) / LineHeight() + 1;
  return line > lineCount ? 0 : int16_t(line);
}

// In the current context a press adds a breakpoint or removes the existing one. Option alone opens
// the dialog instead, for a new breakpoint or an existing one. In another context the number is
// written back unchanged and its mark redrawn.
void MethodLinesView::ToggleBreakpoint(Point point, int16_t modifiers) {
  const int16_t line = LineAt(point);
  if (line == 0) return;
  const bool option = (modifiers & kLinesModifierOption) != 0;
  const bool control = (modifiers & kLinesModifierControl) != 0;
  const bool optionAlone = option && !control;
  int16_t number = BreakpointOf(line);
  if (gLinesServices.inCurrentContext && gLinesServices.inCurrentContext(method)) {
    if (number == 0) {
      // The last argument is false just when option and control are held together.
      number = gLinesServices.newBreakpoint ? gLinesServices.newBreakpoint(method, line, !(option && control)) : 0;
      // Cancelling the dialog for a new breakpoint takes it back, so the line ends with 0 and no
      // mark.
      if (number != 0 && optionAlone && gLinesServices.breakpointDialog && !gLinesServices.breakpointDialog(number)) {
        if (gLinesServices.removeBreakpoint) gLinesServices.removeBreakpoint(number);
        number = 0;
      }
    } else if (optionAlone) {
      // The dialog's answer is ignored here: an existing breakpoint keeps its number either way.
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
  // Scrolls before the line is looked up, so the arrow lands on the line that is under the point
  // after the move.
  if (point.v < method->textRect.top + LineHeight()) Scroll(kPartLineUp, &position, false);
  else if (point.v >= method->textRect.bottom - LineHeight()) Scroll(kPartLineDown, &position, false);
  // LineAt answers 0 above the text, so the point is moved down to its top edge and the arrow
  // follows the first visible line while the mouse is above. Below the end line the answer is 0
  // and the arrow stays put.
  const Point inside{int16_t(std::max<int32_t>(point.v, method->textRect.top)), point.h};
  const int16_t line = LineAt(inside);
  if (line != 0 && line != currentLine) {
    const int16_t old = currentLine;
    // Must change before the old line is redrawn, or DrawLine would put the arrow back there.
    currentLine = line;
    DrawLine(old);  // erases the arrow's old place
    DrawLine(line);
  }
  // Until the drag is done the new position is known to the view alone.
  if (done) method->currentLine = currentLine;
}

void MethodLinesView::Resize() {
  DropCachedLine();
  // Layout centres on the current line again, so an earlier scroll position is lost. Nothing is
  // drawn here.
  Layout();
}

bool MethodLinesView::SizeAcceptable() const {
  if (!method) return false;
  return method->drawRect.right - method->drawRect.left >= kMinimumSize &&
         method->drawRect.bottom - method->drawRect.top >= kMinimumSize;
}

// ---- line editing

int16_t MethodLinesView::TextLeft() const { return int16_t(method->drawRect.left + kTextLeft); }

bool MethodLinesView::InTextArea(Point point) const {
  // The left bound leaves out the mark and arrow columns. The method test comes first because
  // TextLeft reads through the pointer.
  return method && point.h >= TextLeft() && point.h < method->drawRect.right && point.v >= method->textRect.top &&
         point.v < method->textRect.bottom;
}

void MethodLinesView::PlaceRecord(TextEditRecord* record, int16_t line) const {
  const int16_t top = RowTop(line);
  // Scrolling shifts the destination and not the view rectangle. With a drawing left of 0 and an
  // offset of 100, the text starts at 27 - 100 = -73 while the visible part still begins at 27.
  const int16_t left = int16_t(TextLeft() - horizontalOffset);
  // A line never wraps: the destination reaches past any line's width.
  record->destRect = Rect{top, left, int16_t(top + LineHeight()), int16_t(std::min(32000, left + 30000))};
  record->viewRect = Rect{top, TextLeft(), int16_t(top + LineHeight()), method->drawRect.right};
  TextEditRelayout(record);
}

// The caller owns the returned record. The starts get one entry per token and a closing one at the
// end of the text, so token i covers starts[i] up to starts[i + 1]. At level 1 the tokens "x", " =
// " and "5" give "  x = 5" with starts 2, 3, 6, 7; the indentation belongs to no token.
TextEditRecord* MethodLinesView::BuildLineEdit(int16_t line, std::vector<int16_t>* starts) {
  if (!method || line < 1 || size_t(line) > method->lines.size()) return nullptr;
  Handle h = method->lines[size_t(line - 1)];
  int16_t level = IndentLevel(line);
  if (StyledTextMode) level = std::min(level, kStyledMaxLevel);
  std::vector<uint8_t> text(size_t(level) * 2, uint8_t(' '));
  std::vector<int16_t> tokenStarts;
  const int16_t count = gLinesServices.tokenCount && h ? gLinesServices.tokenCount(h) : 0;
  for (int16_t i = 0; i < count && gLinesServices.tokenText; ++i) {
    Str255 piece;
    piece[0] = 0;
    gLinesServices.tokenText(method->tokenContext, h, i, piece);
    // Stops at a token boundary, so the starts never point past the text.
    if (text.size() + piece[0] > size_t(kTextEditMaxLength)) break;
    tokenStarts.push_back(int16_t(text.size()));
    text.insert(text.end(), piece + 1, piece + 1 + piece[0]);
  }
  tokenStarts.push_back(int16_t(text.size()));

  const Rect none{0, 0, 0, 0};
  TextEditRecord* record = TextEditNewStyled(&none, &none);
  if (!record) return nullptr;
  PlaceRecord(record, line);
  TextEditSetText(text.data(), int32_t(text.size()), record);
  TextEditStyle plain{fontNumber, 0, 0, fontSize, RGBColor{0, 0, 0}};
  TextEditSelect(0, kTextEditMaxLength, record);
  // The plain style goes over the whole text first; the loop below then changes the face of single
  // tokens, which the reverse order would wipe out.
  TextEditSetStyle(kTextEditAll, &plain, false, record);
  if (StyledTextMode && gLinesServices.tokenStyle) {
    // The closing entry is not a token, hence the bound of one less.
    for (int16_t i = 0; i + 1 < int16_t(tokenStarts.size()); ++i) {
      TextStyleRun run = DefaultStyleRun();
      if (!gLinesServices.tokenStyle(method->tokenContext, h, i, &run)) continue;
      TextEditStyle face = plain;
      face.face = run.style;
      TextEditSelect(tokenStarts[size_t(i)], tokenStarts[size_t(i) + 1], record);
      TextEditSetStyle(kTextEditFace, &face, false, record);
    }
  }
  // Styling works through the selection, so it is put back to the start before the record is
  // handed over.
  TextEditSelect(0, 0, record);
  TextEditRelayout(record);
  if (starts) *starts = std::move(tokenStarts);
  return record;
}

// Clears the record, the line and the flag together; other methods count on them being set or
// unset as one. No line has the number -1, so it matches none.
void MethodLinesView::DropEdit() {
  if (editRecord) TextEditDispose(editRecord);
  editRecord = nullptr;
  editedLine = -1;
  editing = 0;
}

void MethodLinesView::DropCachedLine() {
  if (cachedRecord) TextEditDispose(cachedRecord);
  cachedRecord = nullptr;
  cachedLine = -1;
  cachedStarts.clear();
}

// Replaces the line's handle with the number it had plus the newly parsed tokens. The old handle
// is freed after the parse and the allocation have both worked, so a failure leaves the line and
// the open edit untouched.
bool MethodLinesView::EndEdit() {
  if (!editing || !editRecord || !gLinesServices.parseLine) return false;
  const int16_t line = editedLine;
  Handle text = TextEditTextHandle(editRecord);
  OSErr error = 0;
  Handle tokens = gLinesServices.parseLine(method->tokenContext, text ? reinterpret_cast<const uint8_t*>(*text) : nullptr,
                                           editRecord->teLength, &error);
  if (!tokens) return false;  // the line stays open for the user to mend
  const int32_t tokenBytes = HandleByteSize(tokens);
  // Two bytes for the breakpoint number go in front: 6 bytes of tokens make a handle of 8.
  Handle replaced = AllocHandle(2 + tokenBytes);
  if (!replaced) {
    FreeHandle(tokens);
    return false;
  }
  // Read from the old handle, so this must precede its release.
  StoreLE16(*replaced, uint16_t(BreakpointOf(line)));
  if (tokenBytes > 0) std::copy(*tokens, *tokens + tokenBytes, *replaced + 2);
  FreeHandle(tokens);
  FreeHandle(method->lines[size_t(line - 1)]);
  method->lines[size_t(line - 1)] = replaced;
  DropEdit();
  // The cached record may hold the line's old text, which DrawAll would show in the styled mode.
  DropCachedLine();
  // A new first token can change the indentation of the lines below, so one row is not enough.
  DrawAll();
  return true;
}

// Needs an open edit record; HandleCommand checks for it.
void MethodLinesView::CopySelection() {
  Handle text = TextEditTextHandle(editRecord);
  const int32_t start = editRecord->selStart, end = editRecord->selEnd;
  ClearClipboard();
  // A copy the clipboard refuses leaves it empty, which the next paste shows.
  if (text && end > start) (void)WriteClipboard(end - start, FourCC("TEXT"), *text + start);
}

bool MethodLinesView::HandleCommand(int16_t command) {
  switch (command) {
    case kCommandEditLine: {
      // The end line is refused because it has no tokens to edit.
      if (!showArrow || !method || currentLine < 1 || size_t(currentLine) > method->lines.size()) return false;
      DropEdit();
      editRecord = BuildLineEdit(currentLine);
      if (!editRecord) return false;
      editedLine = currentLine;
      editing = 1;
      TextEditActivate(editRecord);
      DrawLine(editedLine);
      return true;
    }
    case kCommandEndEdit: return EndEdit();
    case kCommandCancelEdit: {
      if (!editing) return false;
      // Saved first because DropEdit resets editedLine. Drawing after the drop shows the stored
      // tokens again.
      const int16_t line = editedLine;
      DropEdit();
      DrawLine(line);
      return true;
    }
    case kLinesCommandCopy:
      if (!editing || !editRecord) return false;
      CopySelection();
      return true;
    default: return false;
  }
}

Handle MethodLinesView::DragData(ResType type) const {
  // The type must match in case: the clipboard copy is "TEXT", the drag asks for "text".
  if (type != FourCC("text") || !editRecord || editRecord->selEnd <= editRecord->selStart) return nullptr;
  Handle text = TextEditTextHandle(editRecord);
  const int32_t count = editRecord->selEnd - editRecord->selStart;
  Handle block = text ? AllocHandle(count) : nullptr;
  // The block holds the bare characters with no length or terminator; a selection from 2 to 6
  // gives 4 bytes.
  if (block) std::copy(*text + editRecord->selStart, *text + editRecord->selEnd, *block);
  return block;
}

// False covers both a release and a timeout, and the press is then handled as a click. A move of 2
// pixels is still a click, one of 3 is a drag.
bool MethodLinesView::WaitForDrag(Point press) const {
  const uint32_t start = CurrentTicks();
  while (MouseStillDown() && CurrentTicks() - start < kDragWaitTicks) {
    Point now{};
    GetMousePoint(&now);
    if (std::abs(now.h - press.h) > kDragSlop || std::abs(now.v - press.v) > kDragSlop) return true;
    DelayTicks(1);
  }
  return false;
}

// In the open line a press inside the selection is tried as a command-click, then as a drag, and
// last as a plain click, which would change the selection. On another line the open edit must be
// stored before a new one starts.
bool MethodLinesView::MouseDown(Point point, int16_t modifiers) {
  if (!InTextArea(point)) return false;
  const int16_t line = LineAt(point);
  if (line < 1 || size_t(line) > method->lines.size()) return false;
  const bool extend = (CurrentModifiers() & 0x0200) != 0;
  if (editing && editRecord && line == editedLine) {
    const int16_t offset = TextEditOffsetAt(point, editRecord);
    // The end offset counts as inside, so a press just after the last selected character can still
    // start a drag.
    const bool inSelection = editRecord->selStart < editRecord->selEnd && offset >= editRecord->selStart &&
                             offset <= editRecord->selEnd;
    if (inSelection && (modifiers & kLinesModifierCommand)) {
      if (gLinesServices.ownerCommand) gLinesServices.ownerCommand(kOwnerCommandSelection);
      return true;
    }
    if (inSelection && WaitForDrag(point)) {
      if (gLinesServices.dragText) gLinesServices.dragText(this);
      return true;
    }
    TextEditClick(point, extend, editRecord);
    return true;
  }
  // Another line: the open one is stored first, and stays open when it does not parse.
  if (editing && !EndEdit()) return true;
  // No record is left open at this point: EndEdit has dropped the old one, or none was being
  // edited.
  editRecord = BuildLineEdit(line);
  if (!editRecord) return true;
  editedLine = line;
  editing = 1;
  TextEditActivate(editRecord);
  DrawLine(line);
  TextEditClick(point, extend, editRecord);
  return true;
}

int16_t MethodLinesView::CursorAt(Point point) {
  // The end line is left out, since pressing there opens no edit.
  const int16_t cursor = InTextArea(point) && LineAt(point) >= 1 && LineAt(point) < lineCount ? kCursorText : kCursorArrow;
  if (gLinesServices.setCursor) gLinesServices.setCursor(cursor);
  return cursor;
}

// Finds the token under the point, using the stored tokens and not the text of an open edit. The
// record is rebuilt when the line differs from the cached one. The box is written on success
// alone.
bool MethodLinesView::ExpressionAt(Point point, Str255 text, Rect* box) {
  text[0] = 0;
  if (!InTextArea(point)) return false;
  const int16_t line = LineAt(point);
  if (line < 1 || size_t(line) > method->lines.size()) return false;
  if (line != cachedLine) {
    DropCachedLine();
    cachedRecord = BuildLineEdit(line, &cachedStarts);
    if (!cachedRecord) return false;
    cachedLine = line;
  }
  // A cached record may date from before a scroll, so it is put on its present row before the hit
  // test.
  PlaceRecord(cachedRecord, line);
  const int16_t offset = TextEditOffsetAt(point, cachedRecord);
  Handle characters = TextEditTextHandle(cachedRecord);
  for (size_t i = 0; characters && i + 1 < cachedStarts.size(); ++i) {
    const int16_t start = cachedStarts[i], end = cachedStarts[i + 1];
    // With starts 2, 3, 6, 7, offset 4 falls in the second token (3 to 6). Offsets 0 and 1 are
    // indentation and 7 is past the end, so they match nothing.
    if (offset < start || offset >= end) continue;
    // A Pascal string's length byte holds at most 255.
    const int16_t length = int16_t(std::min(255, end - start));
    std::copy(*characters + start, *characters + start + length, reinterpret_cast<char*>(text + 1));
    text[0] = uint8_t(length);
    const int16_t top = RowTop(line);
    // The destination's left already includes the horizontal scroll, and the measured run from 0
    // includes the indentation.
    const int16_t left = int16_t(cachedRecord->destRect.left + MeasureTextRun(*characters, 0, start));
    *box = Rect{top, left, int16_t(top + LineHeight()), int16_t(left + MeasureTextRun(*characters, start, length))};
    return true;
  }
  return false;
}

void MethodLinesView::ShowValueTip(Point point) {
  if (!method || !InTextArea(point) || !gLinesServices.evaluate || !gLinesServices.showTip) return;
  Str255 expression;
  expression[0] = 0;
  Rect box{};
  const int16_t line = LineAt(point);
  bool found = false;
  // A selection under the pointer wins over the single token, so an expression of several tokens
  // can be evaluated. It comes from the edit record and may contain text not yet stored.
  if (editing && editRecord && line == editedLine && editRecord->selStart < editRecord->selEnd) {
    const int16_t offset = TextEditOffsetAt(point, editRecord);
    Handle characters = TextEditTextHandle(editRecord);
    if (characters && offset >= editRecord->selStart && offset <= editRecord->selEnd) {
      const int16_t length = int16_t(std::min(255, editRecord->selEnd - editRecord->selStart));
      std::copy(*characters + editRecord->selStart, *characters + editRecord->selStart + length,
                reinterpret_cast<char*>(expression + 1));
      expression[0] = uint8_t(length);
      box = editRecord->selRect;
      found = true;
    }
  }
  // Reached also when the pointer is outside the selection; the token there is used instead.
  if (!found && !ExpressionAt(point, expression, &box)) return;
  Str255 value;
  value[0] = 0;
  if (!gLinesServices.evaluate(method->tokenContext, expression + 1, expression[0], value)) return;
  // The tip: the expression, the separator and at most 64 characters of the value.
  Str255 tip;
  tip[0] = 0;
  auto append = [&tip](const uint8_t* bytes, int32_t count) {
    // Cuts to the room left. After an expression of 250 characters and the 3 of the separator, 2
    // characters of the value still fit.
    count = std::min<int32_t>(count, 255 - tip[0]);
    std::copy(bytes, bytes + count, tip + 1 + tip[0]);
    tip[0] = uint8_t(tip[0] + count);
  };
  append(expression + 1, expression[0]);
  append(reinterpret_cast<const uint8_t*>(kTipSeparator), int32_t(sizeof(kTipSeparator) - 1));
  append(value + 1, std::min<int32_t>(value[0], kTipValueLength));
  gLinesServices.showTip(tip, &box);
}
