// Styled text edit: a record holding up to 32,767 Mac-charset characters with
// style runs, laid out in lines that wrap at the destination rectangle's
// width, drawn through its port with the selection highlighted and a caret
// that blinks while the record is active.
//
// Coordinates are the port's local ones. The destination rectangle is where
// the text is laid out (its top is the first line's top); the view rectangle
// is what is shown: drawing is clipped to it. The framework moves both
// rectangles and the selection fields directly, so they are plain members.
//
// Every operation takes the record last and acts on the record's port; the
// current port is left as it was. Measuring uses the record's fonts even
// without a port.
//
// Styles: a run of characters shares one style (font number, face bits,
// size, colour). A new record takes its style from the current port. Style
// modes combine the bits below; kTextEditToggleFace with kTextEditFace sets
// a face bit on the selection unless it is already set throughout, in which
// case it clears it (face 0 clears every bit).
//
// The TE scrap: the clipboard's 'TEXT' (the characters) and 'styl' (a style
// scrap, see EncodeStyleScrap) that cut and copy write and paste reads.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_types.h"

// The longest text a record holds; inserts past it are cut short (a beep).
constexpr int32_t kTextEditMaxLength = 32767;

// Alignment values of TextEditSetAlignment.
constexpr int16_t kTextEditAlignLeft = -2;
constexpr int16_t kTextEditAlignCentre = 1;
constexpr int16_t kTextEditAlignRight = -1;

// Style modes.
constexpr int16_t kTextEditFont = 1;
constexpr int16_t kTextEditFace = 2;
constexpr int16_t kTextEditSize = 4;
constexpr int16_t kTextEditColor = 8;
constexpr int16_t kTextEditAll = 15;
constexpr int16_t kTextEditToggleFace = 32;  // with kTextEditFace: 34

// Keys TextEditKey knows besides the printable characters.
constexpr int16_t kTextEditBackspace = 8;
constexpr int16_t kTextEditTab = 9;
constexpr int16_t kTextEditReturn = 13;
constexpr int16_t kTextEditLeft = 28;
constexpr int16_t kTextEditRight = 29;
constexpr int16_t kTextEditUp = 30;
constexpr int16_t kTextEditDown = 31;

// The style of a run: font number, face bits, a pad byte, size, colour.
struct TextEditStyle {
  int16_t font;
  uint8_t face;
  uint8_t pad;
  int16_t size;
  RGBColor color;
};
bool operator==(const TextEditStyle& a, const TextEditStyle& b);

// One entry of the style table; runs refer to entries by index.
struct TextEditStyleEntry {
  TextEditStyle style;
  int16_t runCount;  // runs that use it
  int16_t lineHeight;
  int16_t ascent;
};

// A run: from `start` to the next run's start, in style `styleIndex`.
struct TextEditRun {
  int16_t start;
  int16_t styleIndex;
};

struct TextEditRecord;
// Called while TextEditClick tracks the mouse, once per poll; tracking ends
// when it answers false.
using TextEditClickLoop = bool (*)(TextEditRecord* te);

struct TextEditRecord {
  Rect destRect{};
  Rect viewRect{};
  Rect selRect{};  // the caret's or the selection's last drawn box
  int16_t selStart = 0;
  int16_t selEnd = 0;
  int16_t teLength = 0;
  int16_t nLines = 0;
  // nLines + 1 entries: line i holds [lineStarts[i], lineStarts[i + 1]).
  std::vector<int16_t> lineStarts;
  // The characters, teLength bytes; owned by the record.
  Handle hText = nullptr;
  GrafPtr inPort = nullptr;
  int16_t just = kTextEditAlignLeft;
  // Runs in increasing order of start; the first starts at 0. Always at
  // least one run, so an empty text still has a style.
  std::vector<TextEditRun> runs;
  std::vector<TextEditStyleEntry> styleTable;
  bool active = false;
  bool caretShown = false;     // the caret is drawn now
  uint32_t caretTicks = 0;     // when the caret last blinked
  TextEditClickLoop clickLoop = nullptr;
  bool autoView = false;
  // Lines break only after returns, never at the destination's width (a
  // one-line field).
  bool breakOnlyAtReturns = false;
  // Line tops (32-bit: many lines pass 32,767 pixels) and heights relative
  // to destRect.top, filled by the layout.
  std::vector<int32_t> lineTops;
  std::vector<int16_t> lineHeights;
  std::vector<int16_t> lineAscents;
  std::vector<int16_t> lineLefts;    // where each line's first character starts
  std::vector<int16_t> charWidths;   // teLength entries, in each one's style
  bool widthsMeasured = false;       // charWidths match the text and its styles
  // Double clicks and the anchor of an extended click.
  uint32_t clickTicks = 0;
  int16_t clickOffset = -1;
  int16_t anchorStart = 0;
  int16_t anchorEnd = 0;
  bool wordSelect = false;
  // The style set with an empty selection, for what is typed next there.
  bool hasNullStyle = false;
  TextEditStyle nullStyle{};
  // A private port that measures when the record has none; owned.
  GrafPtr measurePort = nullptr;
  // Kept for the records of form objects (text_edit_objects.h).
  int16_t fontAscent = 0;
  uint16_t clickState = 0;
};

// Record life. The rectangles are copied; the port is the current one.
// Null when no memory can be had.
TextEditRecord* TextEditNewStyled(const Rect* destination, const Rect* view);
void TextEditDispose(TextEditRecord* te);
// Recomputes the line breaks (after the framework moved the rectangles).
void TextEditRelayout(TextEditRecord* te);
// The names the sheet's text view knows these calls by. The layer has one
// kind of record: a plain one is a styled record kept in one style.
inline TextEditRecord* TextEditNew(const Rect* destination, const Rect* view) {
  return TextEditNewStyled(destination, view);
}

// Selection, activation, the caret.
void TextEditSelect(int32_t start, int32_t end, TextEditRecord* te);
void TextEditActivate(TextEditRecord* te);
void TextEditDeactivate(TextEditRecord* te);
void TextEditIdle(TextEditRecord* te);
// Tracks the mouse from a press at `point` (local) while the button is held:
// a drag selects, a double click selects words, extend stretches the
// selection from its anchor.
void TextEditClick(Point point, bool extend, TextEditRecord* te);
void TextEditSetClickLoop(TextEditClickLoop loop, TextEditRecord* te);

// Editing.
void TextEditKey(int16_t character, TextEditRecord* te);
void TextEditDelete(TextEditRecord* te);
// Replaces the selection with the bytes, in the style at the selection start;
// the caret ends after them.
void TextEditInsert(const void* text, int32_t length, TextEditRecord* te);
// Replaces the whole text (one run in the first run's style); caret at the end.
void TextEditSetText(const void* text, int32_t length, TextEditRecord* te);
// The record's own handle of the characters: read, never freed by callers.
Handle TextEditTextHandle(TextEditRecord* te);

// Drawing: the text inside `area` and the view rectangle, on the back colour.
void TextEditUpdate(const Rect* area, TextEditRecord* te);

// Styles.
void TextEditSetStyle(int16_t mode, const TextEditStyle* style, bool redraw, TextEditRecord* te);
// In: the mode bits to ask about; out: the bits whose value is the same over
// the whole selection (or, when it is empty, of the character before the
// caret), with those values in `style`. True when every asked bit is.
bool TextEditContinuousStyle(int16_t* mode, TextEditStyle* style, TextEditRecord* te);
void TextEditSetAlignment(int16_t just, TextEditRecord* te);
// A new handle (the caller's) holding the style scrap of the selection, its
// starts relative to the selection start; null when no memory can be had.
Handle TextEditStyleScrap(TextEditRecord* te);
// Applies a style scrap's entries to [start, end), each from its start
// (relative to `start`) to the next. A damaged scrap changes nothing.
void TextEditApplyStyleScrap(int32_t start, int32_t end, Handle scrap, bool redraw,
                             TextEditRecord* te);

// Measures and hit tests.
// Sum of the heights of lines first to last (clamped to the lines there are).
int32_t TextEditLineHeight(int32_t firstLine, int32_t lastLine, TextEditRecord* te);
// The character offset nearest to a local point.
int16_t TextEditOffsetAt(Point point, TextEditRecord* te);

// The clipboard. Each answers 0 or the clipboard store's error: a copy that
// could not write 'TEXT' or 'styl' answers the write's error, and a cut
// whose copy failed leaves the text as it was. A paste answers -102 when the
// clipboard holds no 'TEXT' and -108 when it cannot be read for want of
// memory; the text is then unchanged.
OSErr TextEditCut(TextEditRecord* te);
OSErr TextEditCopy(TextEditRecord* te);
// Pastes the clipboard's 'TEXT' in the style at the selection.
OSErr TextEditPaste(TextEditRecord* te);
// Pastes 'TEXT' with the styles of 'styl' when it is there and sound.
OSErr TextEditStylePaste(TextEditRecord* te);
inline OSErr TextEditPasteStyled(TextEditRecord* te) { return TextEditStylePaste(te); }

// Scrolling the selection into view.
void TextEditAutoView(bool on, TextEditRecord* te);
void TextEditSelView(TextEditRecord* te);
inline void TextEditShowSelection(TextEditRecord* te) { TextEditSelView(te); }
// Moves the text by (dh, dv) pixels within the view (positive dv: down,
// showing earlier lines) and redraws the view.
void TextEditScroll(int16_t dh, int16_t dv, TextEditRecord* te);

// The style scrap: a 16-bit count, then count entries of 20 bytes (start
// 32-bit, line height, ascent, font, face byte, pad byte, size, red, green,
// blue), all big-endian, as resources and the clipboard store it.
struct StyleScrapEntry {
  int32_t start;
  int16_t lineHeight;
  int16_t ascent;
  TextEditStyle style;  // font, face, pad, size, colour
};
constexpr int32_t kStyleScrapEntryBytes = 20;
std::vector<uint8_t> EncodeStyleScrap(const std::vector<StyleScrapEntry>& entries);
// False (and `out` empty) when the count is negative or the entries it
// announces run past `size`; trailing bytes are allowed.
bool DecodeStyleScrap(const void* data, int32_t size, std::vector<StyleScrapEntry>* out);
