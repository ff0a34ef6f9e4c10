// The debugger's view of a traced method: its lines as text with block
// indentation, a column of breakpoint marks, and an arrow at the line about
// to run. Lines are numbered from 1; the end line (the place after the last
// line, number lines + 1) can hold the arrow and a breakpoint too.
//
// Rows: line n's row starts at text-area top + line height × (n - first
// visible - 1). From the drawing rectangle's left: the mark at 0..12 and the
// arrow at 12..24 (both from row top + 2 to + 14), a separator at 24, and the
// text from 27 minus the horizontal offset, on the baseline top + leading +
// ascent. Scroll positions and layout are plain state, so they are tested
// without pixels; drawing goes to the current port.
//
// The method record belongs to the debugger; the view reads it and writes
// breakpoint numbers into it. What the view needs of the language (tokens as
// text) and the debugger (breakpoints, icons) comes through
// InstallMethodLinesServices; an entry left null answers "none".
//
// Editing: one line at a time is open in a text-edit record of the layer
// (the tokens' texts with the indentation); ending the edit parses the text
// back into tokens through the language. The record of the last line that
// was hit-tested is kept too, so that value tips do not rebuild it on every
// mouse move.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/resources/font_prefs.h"
#include "platform/base/types.h"

struct TextEditRecord;
class MethodLinesView;

// A line's data: a signed 16-bit breakpoint number (machine order, 0 for
// none), then the line's tokens in the language's form.
struct MethodRecord {
  std::vector<Handle> lines;
  int16_t endLineBreakpoint = 0;
  int16_t currentLine = 1;
  Rect drawRect{};
  Rect textRect{};
  void* tokenContext = nullptr;  // the method's token-to-text context
};

struct MethodLinesServices {
  // The language: the code of a line's first token (0 for none), the count
  // of its tokens and one token's text.
  int16_t (*firstToken)(Handle line);
  int16_t (*tokenCount)(Handle line);
  void (*tokenText)(void* context, Handle line, int16_t index, Str255 text);
  // The debugger: the state flags of a breakpoint, false when none has the number.
  bool (*breakpointFlags)(int16_t number, bool* first, bool* second);
  bool (*isCurrentMethod)(const MethodRecord* method);
  bool (*inCurrentContext)(const MethodRecord* method);
  // A new breakpoint's number (0 when none was made).
  int16_t (*newBreakpoint)(MethodRecord* method, int16_t line, bool plain);
  void (*removeBreakpoint)(int16_t number);
  // The breakpoint dialog; false when cancelled.
  bool (*breakpointDialog)(int16_t number);
  // Draws a colour icon of the program's resources in a box.
  void (*drawIcon)(int16_t id, const Rect* box);
  // The language again: an edited line's text parsed into a new handle of
  // token data (what follows the breakpoint number); null with the error.
  Handle (*parseLine)(void* context, const uint8_t* text, int32_t length, OSErr* error);
  // The style of a token in the styled mode; false keeps the default run.
  bool (*tokenStyle)(void* context, Handle line, int16_t index, TextStyleRun* run);
  // The debugger: an expression's value as text; false when the expression
  // shows no tip.
  bool (*evaluate)(void* context, const uint8_t* text, int32_t length, Str255 value);
  // The toolkit: a tip at a rectangle, a command to the view's owner, a drag
  // of the view's selected text (its DragData), the cursor (kCursorText or
  // kCursorArrow).
  void (*showTip)(ConstStringPtr text, const Rect* box);
  void (*ownerCommand)(int16_t command);
  void (*dragText)(MethodLinesView* view);
  void (*setCursor)(int16_t cursor);
};
// test seam; default: none: an entry left null answers none.
void InstallMethodLinesServices(const MethodLinesServices* services);

struct ScrollBarState {
  int16_t value;
  int16_t minimum;
  int16_t maximum;
};

constexpr ResType kMethodLinesKind = FourCC("code");
constexpr int16_t kMaxHorizontalOffset = 15000;
constexpr int16_t kLinesModifierCommand = 0x100;
constexpr int16_t kLinesModifierControl = 0x200;
constexpr int16_t kLinesModifierOption = 0x800;

// Scroll-bar parts.
constexpr int16_t kPartLineUp = 20;
constexpr int16_t kPartLineDown = 21;
constexpr int16_t kPartPageUp = 22;
constexpr int16_t kPartPageDown = 23;
constexpr int16_t kPartThumb = 129;

// Commands.
constexpr int16_t kCommandEditLine = 100;
constexpr int16_t kCommandEndEdit = 101;
constexpr int16_t kCommandCancelEdit = 102;
constexpr int16_t kLinesCommandCopy = -3;
constexpr int16_t kOwnerCommandSelection = 26;
// Ticks a click in the selection waits to see whether it becomes a drag.
constexpr uint32_t kDragWaitTicks = 29;
constexpr int16_t kCursorArrow = 0;
constexpr int16_t kCursorText = 1;
// Value tips show at most this many characters of the value.
constexpr int32_t kTipValueLength = 64;

// Icons.
constexpr int16_t kIconArrow = 852;
constexpr int16_t kIconBreakFirst = 878;
constexpr int16_t kIconBreakSecond = 851;
constexpr int16_t kIconBreakPlain = 879;

class MethodLinesView {
 public:
  explicit MethodLinesView(MethodRecord* method);
  ~MethodLinesView();
  MethodLinesView(const MethodLinesView&) = delete;
  MethodLinesView& operator=(const MethodLinesView&) = delete;

  void SetMethod(MethodRecord* method);
  void Layout();
  int16_t IndentLevel(int16_t line) const;
  void DrawAll();
  void DrawLine(int16_t line);
  void DrawBreakMark(int16_t line, int16_t number);
  void DrawArrow(int16_t line);
  bool Scroll(int16_t part, int16_t* position, bool horizontal);
  void ToggleBreakpoint(Point point, int16_t modifiers);
  // Moves the arrow to the line under the point (scrolling by a line near
  // the top or bottom); with `done` the method's current line follows it.
  void DragArrow(Point point, bool done);
  // The drawing and text-area rectangles changed.
  void Resize();
  bool SizeAcceptable() const;
  // The line whose row holds the point, 0 past the last line or above the first.
  int16_t LineAt(Point point) const;

  // 100 opens the current line (only while the arrow shows), 101 stores the
  // edited text as the line's tokens, 102 drops the edit, -3 copies the
  // selected text. False when the command did nothing (a line that does not
  // parse stays open).
  bool HandleCommand(int16_t command);
  // A new record of the line's text, placed on its row; the token starts
  // (offsets in the text) go to `starts` when given. Null without memory.
  TextEditRecord* BuildLineEdit(int16_t line, std::vector<int16_t>* starts = nullptr);
  // A press in the text area: opens the line under it and passes the click,
  // starts a drag of the selection, or sends the owner command 26 for a
  // command-click in it. False outside any line's text.
  bool MouseDown(Point point, int16_t modifiers);
  // The cursor for the point (also set through the services).
  int16_t CursorAt(Point point);
  // The expression under the point: its text and box; false when none.
  bool ExpressionAt(Point point, Str255 text, Rect* box);
  // The mouse moved with no button down: a tip of the expression's value.
  void ShowValueTip(Point point);
  TextEditRecord* EditRecord() const { return editRecord; }
  // The selected text for dragging out: a new handle (the caller's) for
  // type 'text', null for any other type or without a selection.
  Handle DragData(ResType type) const;

  ResType kind = kMethodLinesKind;
  MethodRecord* method = nullptr;
  int16_t currentLine = 0;
  int16_t firstVisible = 0;
  int16_t visibleCount = 10;
  int16_t lineCount = 0;
  int16_t horizontalOffset = 0;
  int16_t maxHorizontalOffset = kMaxHorizontalOffset;
  int16_t fontNumber = 0;
  int16_t fontSize = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t leading = 0;
  int16_t editedLine = -1;
  TextEditRecord* editRecord = nullptr;
  int16_t cachedLine = -1;
  TextEditRecord* cachedRecord = nullptr;
  std::vector<int16_t> cachedStarts;
  uint8_t showArrow = 1;
  uint8_t editing = 0;
  ScrollBarState vertical{0, 0, 0};
  ScrollBarState horizontal{0, 0, kMaxHorizontalOffset};

  int16_t LineHeight() const;
  int16_t RowTop(int16_t line) const;
  // A line's breakpoint number (the end line's from the record).
  int16_t BreakpointOf(int16_t line) const;

 private:
  void TakeFontMetrics();
  void SetBreakpointOf(int16_t line, int16_t number);
  void DrawLineText(int16_t line, int16_t level);
  void DrawSeparator(int16_t top, int16_t bottom);
  int16_t TextAreaWidth() const;
  int16_t TextLeft() const;
  bool InTextArea(Point point) const;
  // Puts a line's record on the line's row.
  void PlaceRecord(TextEditRecord* record, int16_t line) const;
  void DropEdit();
  void DropCachedLine();
  bool EndEdit();
  void CopySelection();
  // Waits up to kDragWaitTicks for the mouse to leave a small box around
  // the press; true when it did (a drag).
  bool WaitForDrag(Point press) const;
};
