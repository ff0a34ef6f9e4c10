// Character, paragraph and tab commands: the selection's attributes by
// code, by font name and in the older packed form (font, size, style word
// and colour in points), the paragraph's indents, spacing and alignment,
// and its tab stops by the older ten-tab array and by tab number.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/memory/array_elements.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_attribute_commands {

// The first three are the refusals of SetIndents, which also answers 1076 for a right edge beyond
// the column; all four are found before anything is set.
constexpr int16_t kIndentsLeftBeyond = 1003, kIndentsFirstBefore = 1004, kIndentsFirstBeyond = 1005;
// The first refuses positions or a kind given to ChangeOldTab, the second an array of the wrong
// shape given to GetOldTabs.
constexpr int16_t kBadOldTab = 1006, kBadTabArray = 1007;
constexpr int16_t kOutOfRange = 1055, kTooManyTabs = 1066, kTabBeyondWidth = 1067, kBadTabKind = 1068;
constexpr int16_t kBadAttributeValue = 1076, kFontNotFound = 1077, kBadTabNumber = 1084;
// The undo step of a change of several attributes.
constexpr int16_t kAttributesGroup = 17;
// The older tab array: at most this many tabs.
constexpr int32_t kOldTabs = 10;

// Style word bits of the older commands.
constexpr int32_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4, kStyleShadow = 16, kStyleSuper = 32,
                  kStyleSub = 64;

// The product is taken in 64 bits and the quotient is truncated towards zero. At a resolution of
// 96, 10 points give 960 / 72 = 13 pixels.
int32_t PointsToPixels(const QZWriteDocument* document, int32_t points) {
  return int32_t(int64_t(points) * QZWriteResolution(document) / 72);
}
// Truncates as well, so a value may lose a point on the way there and back: at a resolution of 96,
// 10 points become 13 pixels, and 13 pixels become 936 / 96 = 9 points. ChangeOldTab allows for
// this when it looks for a tab.
int32_t PixelsToPoints(const QZWriteDocument* document, int32_t pixels) {
  return int32_t(int64_t(pixels) * 72 / QZWriteResolution(document));
}

// Swaps the first and third bytes, so 0x123456 becomes 0x563412. The top byte is dropped, which
// keeps the result from being negative and leaves -1 free to mean a mixed colour in
// GetPackedStyle.
int32_t ReverseColour(int32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Older tab kinds 0 to 3 stand for internal kinds 1, 3, 4 and 2; the bar
// tab (5), which they cannot name, reads as 4.
constexpr uint8_t kOldToKind[4] = {1, 3, 4, 2};
// Searches the table backwards: internal kind 2 is found at index 3 and reads as 3. The answer 4
// is for reading only, since ChangeOldTab takes kinds 0 to 3.
int16_t OldKindOf(uint8_t kind) {
  for (int16_t old = 0; old < 4; ++old)
    if (kOldToKind[old] == kind) return old;
  return 4;
}
// Older leaders: 0 none, 1 full stop, 2 hyphen, 3 underscore, else the
// character itself.
uint8_t LeaderOfOld(int32_t old) {
  switch (old) {
    case 0: return 0;
    case 1: return '.';
    case 2: return '-';
    case 3: return '_';
    // Only the low byte is kept: 42 gives an asterisk, and 300 gives 44, a comma.
    default: return uint8_t(old);
  }
}
// The reverse of LeaderOfOld. No leader (0) takes the default branch and stays 0.
int16_t OldLeaderOf(uint8_t leader) {
  switch (leader) {
    case '.': return 1;
    case '-': return 2;
    case '_': return 3;
    default: return leader;
  }
}
// A leader given as a string: its first character when it is 33 to 127.
uint8_t LeaderOfString(const std::u16string& text) {
  // A space (32) is below the range and so counts as no leader, like an empty string. Characters
  // after the first are ignored.
  return !text.empty() && text[0] >= 33 && text[0] <= 127 ? uint8_t(text[0]) : 0;
}

// The host's name of a font number, and the number of a name (-1 when the
// host does not know it).
std::u16string HostFontName(int16_t number) {
  // Without a host the name is empty, which SetPackedStyle refuses as a bad value.
  if (gSystem == nullptr) return {};
  VStr<255> name;
  gSystem->GetFontName(number, &name);
  return QZWriteStringText(name);
}
int16_t HostFontNumber(const std::u16string& name) {
  // GetPackedStyle also answers -1 for a mixed font, so its caller cannot tell an unknown font
  // from a mixed one.
  if (gSystem == nullptr || name.empty()) return -1;
  VStr<255> text;
  text.SetUniCString(name.c_str());
  return gSystem->GetFontNumber(&text);
}

// One change of the current text: laid out around it, one undo step, the
// views updated after. The change answers an error. Character attributes
// of an empty selection go to the typing attributes, which are not logged:
// no undo step then.
template <typename Change>
int16_t Changed(QZWriteDocument* document, QZWriteEngine* engine, bool paragraphs, Change&& change) {
  // A null undo means that no group is opened. Paragraph changes are logged even at a bare
  // insertion point, character changes only over a real selection.
  QZWriteUndo* undo = paragraphs || engine->HasSelection() ? document->GetUndo() : nullptr;
  document->RelayoutBefore();
  if (undo) undo->BeginGroup(kAttributesGroup);
  // The error is held, not returned at once: a change of several attributes may fail after setting
  // some of them, so the group must still be closed and the text laid out and redrawn.
  const int16_t error = change();
  if (undo) undo->EndGroup();
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

// The attributes of the paragraph at the selection's start when `mixed`,
// read by `read` with the selection put back after.
template <typename Read>
void ReadAtStart(QZWriteEngine* engine, bool mixed, Read&& read) {
  // With uniform attributes the whole selection gives the same answer as its start, so the
  // selection is left alone.
  if (!mixed) {
    read();
    return;
  }
  int32_t start = 0, end = 0;
  engine->SaveSelection(&start, &end);
  // Collapsing the selection to its start makes the engine answer for one paragraph instead of a
  // mixture. The reader must return normally, since the saved selection is restored only after it.
  engine->SetSelection(start, start);
  read();
  engine->RestoreSelection();
}

// The attribute in the language's value: checked and converted, then set.
int16_t SetByCode(QZWriteDocument* document, QZWriteEngine* engine, int16_t code, double value) {
  int32_t stored = 0;
  // The check comes before Changed, so a refused value opens no undo group and causes no new
  // layout. The converted value in `stored`, not the language's own, is what gets set.
  if (int16_t error = document->CheckAttributeValue(code, value, &stored, nullptr)) return error;
  // A style sheet is applied by the document as a whole and not as one engine property, so it
  // bypasses Changed and its undo group. The views are updated here even when applying it fails.
  if (code == qzattr::kStyleSheet) {
    const int16_t error = document->ApplyStyleSheet(int16_t(stored));
    document->Update(true, false, false);
    return error;
  }
  // Codes from kFirstParagraph upwards are paragraph attributes, which Changed logs even when the
  // selection is empty.
  return Changed(document, engine, code >= qzattr::kFirstParagraph,
                 [&] { return engine->SetProperty(code, stored); });
}

// 102, 103: an attribute by code.
void GetAttribute(QZWriteCommandCall& call) {
  // The results are cleared before the area is opened, so a wrong area or a refused code leaves
  // zeros and not the caller's old values.
  call.ResultReal(0);
  call.SetInteger(3, 0);
  const int16_t code = call.Integer(2);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  double value = 0;
  int16_t error = 0;
  // The tab code stands for one change to the tabs and has no value to read back, so the number of
  // tab stops is answered instead.
  if (code == qzattr::kTabChange)
    value = engine->SelectionTabs().GetCount();
  else
    error = document->GetAttributeValue(code, engine->GetProperty(code), &value);
  if (error == 0) {
    call.ResultReal(value);
    // A mixed selection still answers a value; 0 here tells the caller that it does not hold for
    // the whole selection.
    call.SetInteger(3, engine->IsUniform(code) ? 1 : 0);
  }
  call.CloseArea(error);
}

void SetAttribute(QZWriteCommandCall& call) {
  const int16_t code = call.Integer(2);
  const double value = call.Real(3);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  // The pattern of every command here: when OpenArea fails the command just returns, and after it
  // succeeds each path ends in exactly one CloseArea carrying the error, or 0.
  if (!call.OpenArea(&document, &engine)) return;
  call.CloseArea(SetByCode(document, engine, code, value));
}

// 104, 105: the font by name.
void GetFontName(QZWriteCommandCall& call) {
  call.ResultString(std::u16string());
  call.SetInteger(2, 0);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  std::u16string name;
  bool installed = false;
  (void)document->GetFontTable()->GetFontName(engine->GetProperty(qzattr::kFont), &name, &installed);
  // The command closes with 0 whether or not the table found the name or the font is installed;
  // neither is reported to the caller.
  call.ResultString(name);
  call.SetInteger(2, engine->IsUniform(qzattr::kFont) ? 1 : 0);
  call.CloseArea(0);
}

void SetFontName(QZWriteCommandCall& call) {
  VStr<255> text;
  call.String(2, &text);
  const std::u16string name = QZWriteStringText(text);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  // The host's font lists are loaded on first need, ahead of the test for an installed font.
  if (gSystem != nullptr && gSystem->GetFontList(true) == nullptr) gSystem->LoadFontLists();
  // An empty or uninstalled name is refused before the document's font table is asked for an
  // index.
  if (name.empty() || QZWriteFontTable::Installed(name).empty()) {
    call.CloseArea(kFontNotFound);
    return;
  }
  // The font attribute holds an index into the document's own font table, not the host's font
  // number. The packed commands therefore go from one to the other by way of the name.
  const int32_t index = document->GetFontTable()->GetFontIndex(name);
  call.CloseArea(Changed(document, engine, false, [&] { return engine->SetProperty(qzattr::kFont, index); }));
}

// 11, 12, 63: the older packed form.
void GetPackedStyle(QZWriteCommandCall& call) {
  for (int n = 2; n <= 4; ++n) call.SetInteger(n, 0);
  call.SetLong(5, 0);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  // Stays -1 when the selection mixes fonts or the table cannot name the font.
  int16_t font = -1;
  if (engine->IsUniform(qzattr::kFont)) {
    std::u16string name;
    bool installed = false;
    if (document->GetFontTable()->GetFontName(engine->GetProperty(qzattr::kFont), &name, &installed))
      font = HostFontNumber(name);
  }
  call.SetInteger(2, font);
  call.SetInteger(3, int16_t(engine->IsUniform(qzattr::kSize) ? engine->GetProperty(qzattr::kSize) : -1));
  int32_t style = 0;
  bool uniform = true;
  // The style word is all or nothing: if bold is uniform but italic is mixed, the whole word is
  // answered as -1.
  for (int16_t code : {qzattr::kBold, qzattr::kItalic, qzattr::kUnderline, qzattr::kShadow, qzattr::kVertical})
    uniform = uniform && engine->IsUniform(code);
  // Each attribute adds its bit, so bold superscript text gives 1 + 32 = 33. Superscript and
  // subscript are two values of one attribute and never appear together.
  if (uniform) {
    if (engine->GetProperty(qzattr::kBold)) style |= kStyleBold;
    if (engine->GetProperty(qzattr::kItalic)) style |= kStyleItalic;
    if (engine->GetProperty(qzattr::kUnderline)) style |= kStyleUnderline;
    if (engine->GetProperty(qzattr::kShadow)) style |= kStyleShadow;
    if (engine->GetProperty(qzattr::kVertical) == 1) style |= kStyleSuper;
    if (engine->GetProperty(qzattr::kVertical) == 2) style |= kStyleSub;
  }
  call.SetInteger(4, int16_t(uniform ? style : -1));
  call.SetLong(5, engine->IsUniform(qzattr::kColor) ? ReverseColour(engine->GetProperty(qzattr::kColor)) : -1);
  call.CloseArea(0);
}

// The five style attributes as a style word says (clear bits clear them).
int16_t SetStyleWord(QZWriteEngine* engine, int32_t style) {
  // Superscript wins when both bits are set: a style word of 96 sets the vertical attribute to 1.
  const int32_t vertical = (style & kStyleSuper) ? 1 : (style & kStyleSub) ? 2 : 0;
  const std::pair<int16_t, int32_t> values[] = {{qzattr::kBold, (style & kStyleBold) ? 1 : 0},
                                                {qzattr::kItalic, (style & kStyleItalic) ? 1 : 0},
                                                {qzattr::kUnderline, (style & kStyleUnderline) ? 1 : 0},
                                                {qzattr::kShadow, (style & kStyleShadow) ? 1 : 0},
                                                {qzattr::kVertical, vertical}};
  // Stops at the first error; the attributes before it have been set by then.
  for (const auto& [code, value] : values)
    if (int16_t error = engine->SetProperty(code, value)) return error;
  return 0;
}

void SetPackedStyle(QZWriteCommandCall& call) {
  // A negative font, style or colour leaves that attribute as it is, so the -1 that GetPackedStyle
  // gives for a mixed value can be passed back unchanged. A style of 0 is different: it clears all
  // five style attributes.
  const int16_t font = call.Integer(2), size = call.Integer(3), style = call.Integer(4);
  const int32_t colour = call.Long(5);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  // All the parts share one undo step. The return type is spelled out because the lambda returns
  // both int16_t errors and a plain 0, which could not be deduced together.
  const int16_t error = Changed(document, engine, false, [&]() -> int16_t {
    if (font >= 0) {
      const std::u16string name = HostFontName(font);
      if (name.empty()) return kBadAttributeValue;
      if (int16_t e = engine->SetProperty(qzattr::kFont, document->GetFontTable()->GetFontIndex(name))) return e;
    }
    // A size outside 1 to 254 is skipped without an error, so 0 and -1 both mean no change.
    if (size >= 1 && size <= 254)
      if (int16_t e = engine->SetProperty(qzattr::kSize, size)) return e;
    if (style >= 0)
      if (int16_t e = SetStyleWord(engine, style)) return e;
    if (colour >= 0) {
      int32_t stored = 0;
      if (int16_t e = document->CheckAttributeValue(qzattr::kColor, colour, &stored, nullptr)) return e;
      return engine->SetProperty(qzattr::kColor, stored);
    }
    return 0;
  });
  call.CloseArea(error);
}

void ChangeStyles(QZWriteCommandCall& call) {
  const int32_t remove = call.Integer(2), add = call.Integer(3);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  const int16_t error = Changed(document, engine, false, [&]() -> int16_t {
    // Superscript and subscript share one entry because they share one attribute. Removing either
    // bit resets it to 0, so removing superscript (32) also returns subscript text to the
    // baseline.
    const std::pair<int32_t, int16_t> bits[] = {{kStyleBold, qzattr::kBold},
                                                {kStyleItalic, qzattr::kItalic},
                                                {kStyleUnderline, qzattr::kUnderline},
                                                {kStyleShadow, qzattr::kShadow},
                                                {kStyleSuper | kStyleSub, qzattr::kVertical}};
    for (const auto& [bit, code] : bits)
      if (remove & bit)
        if (int16_t e = engine->SetProperty(code, 0)) return e;
    // Adding comes after removing, so a bit in both words ends up set: remove 1 with add 1 leaves
    // the text bold.
    for (const auto& [bit, code] : bits) {
      if (!(add & bit)) continue;
      // Superscript wins when both vertical bits are added.
      const int32_t value = code != qzattr::kVertical ? 1 : (add & kStyleSuper) ? 1 : 2;
      if (int16_t e = engine->SetProperty(code, value)) return e;
    }
    return 0;
  });
  call.CloseArea(error);
}

// 13, 14: the indents in points.
void GetIndents(QZWriteCommandCall& call) {
  for (int n = 2; n <= 4; ++n) call.SetInteger(n, 0);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  const bool mixed = !engine->IsUniform(qzattr::kLeftIndent) || !engine->IsUniform(qzattr::kFirstIndent) ||
                     !engine->IsUniform(qzattr::kRightIndent);
  const int32_t width = document->TextColumnWidth(engine);
  // The engine keeps the first line relative to the left indent and the right indent from the
  // right edge, but the language measures all three from the column's left edge. At a resolution
  // of 72, with a width of 500 and stored indents of 36, -18 and 50, the answers are 36, 18 and
  // 450.
  ReadAtStart(engine, mixed, [&] {
    const int32_t left = PixelsToPoints(document, engine->GetProperty(qzattr::kLeftIndent));
    call.SetInteger(2, int16_t(left));
    call.SetInteger(3, int16_t(left + PixelsToPoints(document, engine->GetProperty(qzattr::kFirstIndent))));
    call.SetInteger(4, int16_t(PixelsToPoints(document, width - engine->GetProperty(qzattr::kRightIndent))));
  });
  call.CloseArea(0);
}

void SetIndents(QZWriteCommandCall& call) {
  const int16_t leftPoints = call.Integer(2), firstPoints = call.Integer(3), rightPoints = call.Integer(4);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  const int32_t width = document->TextColumnWidth(engine);
  // A negative parameter keeps the engine's present indent, in pixels, without a rounding trip
  // through points.
  const int32_t left = leftPoints >= 0 ? PointsToPixels(document, leftPoints) : engine->GetProperty(qzattr::kLeftIndent);
  const int32_t right =
      rightPoints >= 0 ? width - PointsToPixels(document, rightPoints) : engine->GetProperty(qzattr::kRightIndent);
  // Stored relative to the left indent chosen above, so that one must be worked out first. When
  // the first line is not given its offset is kept, and it moves with the left indent: an offset
  // of 18 puts it at 90 when left becomes 72.
  const int32_t first =
      firstPoints >= 0 ? PointsToPixels(document, firstPoints) - left : engine->GetProperty(qzattr::kFirstIndent);
  // At least 50 pixels must remain for text. With a width of 500 and a right indent of 50 the
  // limit is 400, and both the left indent and the first line may reach it but not pass it.
  const int32_t limit = width - 50 - right;
  int16_t error = 0;
  if (left > limit)
    error = kIndentsLeftBeyond;
  else if (left + first < 0)
    error = kIndentsFirstBefore;
  else if (left + first > limit)
    error = kIndentsFirstBeyond;
  else if (right < 0)
    error = kBadAttributeValue;
  if (error == 0)
    error = Changed(document, engine, true, [&]() -> int16_t {
      // The first failing attribute ends the loop, and its error becomes the command's.
      for (auto [code, value] : {std::pair<int16_t, int32_t>{qzattr::kLeftIndent, left},
                                 {qzattr::kFirstIndent, first},
                                 {qzattr::kRightIndent, right}})
        if (int16_t e = engine->SetProperty(code, value)) return e;
      return 0;
    });
  call.CloseArea(error);
}

// 15, 16, 61: spacing and alignment.
void SetParagraphChoice(QZWriteCommandCall& call, int16_t code, int32_t highest, int32_t stored) {
  // The caller works out `stored` from the same parameter before it is checked. That does no harm,
  // because `stored` is used only once the choice has passed the range test.
  const int32_t choice = call.Integer(2);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  if (choice < 0 || choice > highest) {
    call.CloseArea(kOutOfRange);
    return;
  }
  call.CloseArea(Changed(document, engine, true, [&] { return engine->SetProperty(code, stored); }));
}

void GetSpacingAndAlignment(QZWriteCommandCall& call) {
  call.SetInteger(2, 0);
  call.SetInteger(3, 0);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  const bool mixed = !engine->IsUniform(qzattr::kInterline) || !engine->IsUniform(qzattr::kAlignment);
  ReadAtStart(engine, mixed, [&] {
    // Undoes the 10 + 5 * choice of command 15: a stored 20 reads as 2. A value between the steps
    // is truncated, so 23 also reads as 2.
    call.SetInteger(2, int16_t((engine->GetProperty(qzattr::kInterline) - 10) / 5));
    call.SetInteger(3, int16_t(engine->GetProperty(qzattr::kAlignment)));
  });
  call.CloseArea(0);
}

// The area's context and tab number n (1-based) of the selection's
// paragraph; false when either is missing (the context closed with 1084).
bool OpenTab(QZWriteCommandCall& call, int32_t number, QZWriteDocument** document, QZWriteEngine** engine,
             uint32_t* tab) {
  // On false the context is either not open or already closed, so callers return without calling
  // CloseArea. The tab is handed out by value and stays usable after the tab list changes.
  if (!call.OpenArea(document, engine)) return false;
  const QZWriteTabs& tabs = (*engine)->SelectionTabs();
  if (number < 1 || number > tabs.GetCount()) {
    call.CloseArea(kBadTabNumber);
    return false;
  }
  *tab = tabs.GetAt(number - 1);
  return true;
}

// A tab added (kind 1 to 5) or removed (kind 0) in the selected paragraphs.
int16_t PutTab(QZWriteEngine* engine, int32_t position, uint8_t kind, uint8_t leader = 0) {
  // Position, kind and leader travel packed in one property value. The position is cut to 16 bits
  // here, so callers must bound it first, as TabPixels does with 0x7FFF.
  return engine->SetProperty(qzattr::kTabChange, int32_t(MakeTab(int16_t(position), kind, leader)));
}

// A leader string parameter.
uint8_t LeaderParam(const QZWriteCommandCall& call, int n) {
  VStr<255> text;
  call.String(n, &text);
  return LeaderOfString(QZWriteStringText(text));
}

// 17, 18: the older tab commands.
bool IsOldTabArray(const TaggedValue* array) {
  // Accepts only three rows of integers with ten elements each, and a null pointer is refused too.
  // GetOldTabs relies on this when it loads the rows and writes elements 0 to 10 without further
  // tests.
  if (array == nullptr || array->tag != kTagArray2D || ArrayCount(array) != 3) return false;
  for (int32_t row = 1; row <= 3; ++row) {
    const uint8_t* element = ElementAddress(array, row);
    if (element == nullptr) return false;
    const TaggedValue values = LoadRow(element);
    if (values.tag != kTagIntegerArray || Array2DRowCount(array, row) != kOldTabs) return false;
  }
  return true;
}

void GetOldTabs(QZWriteCommandCall& call) {
  auto* array = static_cast<TaggedValue*>(call.At(2));
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  // Tested only once the area is open, so that the error can be reported through its context.
  if (!IsOldTabArray(array)) {
    call.CloseArea(kBadTabArray);
    return;
  }
  QZWriteTabs tabs;
  // The tabs are copied because the selection is put back before they are used. Passing true
  // always reads the paragraph at the selection's start, mixed or not.
  ReadAtStart(engine, true, [&] { tabs.CopyFrom(engine->SelectionTabs()); });
  TaggedValue rows[3];
  for (int32_t row = 0; row < 3; ++row) rows[row] = LoadRow(ElementAddress(array, row + 1));
  // A paragraph with more than ten tabs answers its first ten and a count of 10.
  const int32_t count = std::min(tabs.GetCount(), kOldTabs);
  // Element 0 of the first row carries the count; the tabs themselves start at element 1.
  ArraySetWord(&rows[0], 0, int16_t(count));
  // All ten elements are written, with zeros after the last tab, so nothing from an earlier call
  // remains in the array.
  for (int32_t i = 1; i <= kOldTabs; ++i) {
    const bool given = i <= count;
    const uint32_t tab = given ? tabs.GetAt(i - 1) : 0;
    ArraySetWord(&rows[0], i, int16_t(given ? PixelsToPoints(document, TabPosition(tab)) : 0));
    ArraySetWord(&rows[1], i, int16_t(given ? OldKindOf(TabKind(tab)) : 0));
    ArraySetWord(&rows[2], i, int16_t(given ? OldLeaderOf(TabLeader(tab)) : 0));
  }
  call.CloseArea(0);
}

void ChangeOldTab(QZWriteCommandCall& call) {
  // The signs of the two positions choose the action: old only removes a tab, new only adds one,
  // both together move one, and two negative positions are refused.
  const int16_t oldPoints = call.Integer(2), newPoints = call.Integer(3), leader = call.Integer(4),
                kind = call.Integer(5);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  const int32_t width = document->TextColumnWidth(engine);
  const int32_t oldPixels = PointsToPixels(document, oldPoints), newPixels = PointsToPixels(document, newPoints);
  // A position must lie strictly inside the column here, while TabPixels also accepts one exactly
  // at its width. The pixel value of a negative position is not looked at.
  if ((oldPoints >= 0 && oldPixels >= width) || (newPoints >= 0 && newPixels >= width) ||
      (oldPoints < 0 && newPoints < 0) || kind < 0 || kind > 3) {
    call.CloseArea(kBadOldTab);
    return;
  }
  const QZWriteTabs& tabs = engine->SelectionTabs();
  const int32_t count = tabs.GetCount();
  int32_t removed = -1;
  // The position given is the one command 17 gave, in points truncated: a
  // tab whose pixels do not convert back exactly is found by its points.
  for (int32_t i = 0; oldPoints >= 0 && i < count && removed < 0; ++i) {
    // At a resolution of 96 a tab at pixel 13 was reported as 9 points, and 9 points convert to
    // pixel 12. The pixels differ, but 13 converts to 9 points again, so the tab is found. The
    // first match ends the search.
    const int16_t position = TabPosition(tabs.GetAt(i));
    if (uint16_t(position) == uint16_t(oldPixels) || PixelsToPoints(document, position) == oldPoints)
      removed = position;
  }
  const int16_t error = Changed(document, engine, true, [&]() -> int16_t {
    // Removal goes first because a tab is removed by its position: done after the addition, it
    // could take away a new tab put at the same place. When no tab matched, nothing is removed and
    // the new one is simply added.
    if (removed >= 0)
      if (int16_t e = PutTab(engine, removed, 0)) return e;
    if (newPoints < 0 || count >= kOldTabs) return 0;
    return PutTab(engine, newPixels, kOldToKind[kind], LeaderOfOld(leader));
  });
  call.CloseArea(error);
}

// 130 to 133: tabs by number in the document's unit.
void GetTab(QZWriteCommandCall& call) {
  const int32_t number = call.Long(2);
  call.SetReal(3, 0);
  call.SetInteger(4, 0);
  call.SetString(5, std::u16string());
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  uint32_t tab = 0;
  if (!OpenTab(call, number, &document, &engine, &tab)) return;
  call.SetReal(3, document->Params().PixelsToUnits(TabPosition(tab)));
  // These commands give the internal kinds 1 to 5 directly, not the older numbering of commands 17
  // and 18.
  call.SetInteger(4, TabKind(tab));
  if (TabLeader(tab) != 0) call.SetString(5, std::u16string(1, char16_t(TabLeader(tab))));
  call.CloseArea(0);
}

// A new tab's position in pixels, or the error of one outside the text.
int16_t TabPixels(const QZWriteDocument* document, const QZWriteEngine* engine, double units, int32_t* pixels) {
  // NaN and infinity must be refused before the conversion, since they have no pixel value.
  if (!std::isfinite(units) || units < 0) return kTabBeyondWidth;
  *pixels = document->Params().UnitsToPixels(units);
  // The second bound exists because a tab's position is stored as a signed 16-bit number. The
  // pixel value is written even when it is refused, so callers must test the error before using
  // it.
  return *pixels > document->TextColumnWidth(engine) || *pixels > 0x7FFF ? kTabBeyondWidth : 0;
}

void ChangeTab(QZWriteCommandCall& call) {
  const int32_t number = call.Long(2);
  const double units = call.Real(3);
  const int16_t kind = call.Integer(4);
  const uint8_t leader = LeaderParam(call, 5);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  uint32_t tab = 0;
  if (!OpenTab(call, number, &document, &engine, &tab)) return;
  const uint32_t old = tab;
  int32_t pixels = TabPosition(old);
  // A negative position keeps the old one, already in `pixels`, and skips the width check.
  int16_t error = units >= 0 ? TabPixels(document, engine, units, &pixels) : 0;
  if (error == 0 && kind >= 6) error = kBadTabKind;
  if (error == 0) {
    // A negative kind keeps the tab's own and 0 means kind 1, as in AddTab. The leader has no such
    // keep value: an empty string gives a tab without one.
    const uint8_t newKind = kind < 0 ? TabKind(old) : kind == 0 ? 1 : uint8_t(kind);
    error = Changed(document, engine, true, [&]() -> int16_t {
      // The old tab goes first, because the new one may have the same position when only the kind
      // or leader changes.
      if (int16_t e = PutTab(engine, TabPosition(old), 0)) return e;
      return PutTab(engine, pixels, newKind, leader);
    });
  }
  call.CloseArea(error);
}

void AddTab(QZWriteCommandCall& call) {
  const double units = call.Real(2);
  const int16_t kind = call.Integer(3);
  const uint8_t leader = LeaderParam(call, 4);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  if (!call.OpenArea(&document, &engine)) return;
  int32_t pixels = 0;
  int16_t error = TabPixels(document, engine, units, &pixels);
  // Unlike ChangeTab, a negative kind is an error here, as there is no earlier tab to take it
  // from.
  if (error == 0 && (kind < 0 || kind > 5)) error = kBadTabKind;
  // A paragraph with 255 tabs may still get another; one with 256 is refused.
  if (error == 0 && engine->SelectionTabs().GetCount() > 255) error = kTooManyTabs;
  if (error == 0) {
    const uint8_t newKind = kind == 0 ? 1 : uint8_t(kind);
    error = Changed(document, engine, true, [&] { return PutTab(engine, pixels, newKind, leader); });
  }
  call.CloseArea(error);
}

void RemoveTab(QZWriteCommandCall& call) {
  const int32_t number = call.Long(2);
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  uint32_t tab = 0;
  if (!OpenTab(call, number, &document, &engine, &tab)) return;
  // The number only serves to find the tab; the removal itself names its position, with kind 0.
  call.CloseArea(Changed(document, engine, true, [&] { return PutTab(engine, TabPosition(tab), 0); }));
}

}  // namespace qzwrite_attribute_commands

// True means that the command number belongs to this group, even if the command failed, since
// errors are reported through CloseArea. False leaves the call untouched for the caller to try
// elsewhere.
bool QZWriteAttributeCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_attribute_commands;
  switch (call.command) {
    case 102: GetAttribute(call); return true;
    case 103: SetAttribute(call); return true;
    case 104: GetFontName(call); return true;
    case 105: SetFontName(call); return true;
    case 11: GetPackedStyle(call); return true;
    case 12: SetPackedStyle(call); return true;
    case 63: ChangeStyles(call); return true;
    case 13: GetIndents(call); return true;
    case 14: SetIndents(call); return true;
    case 15: {
      const int32_t choice = call.Integer(2);
      // The choices 0 to 17 are stored as 10 to 95 in steps of 5, so choice 2 stores 20.
      SetParagraphChoice(call, qzattr::kInterline, 17, 10 + 5 * choice);
      return true;
    }
    // Alignment needs no conversion: the choices 0 to 3 are stored as they are.
    case 16: SetParagraphChoice(call, qzattr::kAlignment, 3, call.Integer(2)); return true;
    case 61: GetSpacingAndAlignment(call); return true;
    case 17: GetOldTabs(call); return true;
    case 18: ChangeOldTab(call); return true;
    case 130: GetTab(call); return true;
    case 131: ChangeTab(call); return true;
    case 132: AddTab(call); return true;
    case 133: RemoveTab(call); return true;
    default: return false;
  }
}
