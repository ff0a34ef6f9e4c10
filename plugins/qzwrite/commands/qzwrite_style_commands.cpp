// Style sheet commands: the document's style sheets listed, read, made,
// changed, deleted and applied. The language numbers them 1 to the count
// in the collection's order (the older 73 to 76 take the number less one);
// each command loads a working copy from the chunk, changes it and writes
// it back into the same chunk.
#include <cmath>
#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_style_commands {

// A command reports failure by handing one of these to CloseArea, and success by handing it 0.
// Where a helper such as Open or OpenSheetTab returns false, the call is already finished, so its
// caller just returns.
constexpr int16_t kBadStyleSheet = 1038, kTabBeyondWidth = 1067, kBadTabKind = 1068, kBadCode = 1075,
                  kFontNotFound = 1077, kNoStyleToApply = 1078, kBadTabNumber = 1084, kStandardSheet = 1094;
// Undo steps: a style sheet applied, and runs given another style sheet.
constexpr int16_t kFormatGroup = 17, kReplaceStylesGroup = 16;

// Style word bits of the older commands.
constexpr int32_t kBold = 1, kItalic = 2, kUnderline = 4, kShadow = 16, kSuper = 32, kSub = 64;

// Swapping is its own inverse, so the same function serves reading and writing: 0x112233 gives
// 0x332211 and back. The top byte is dropped, so a marker such as -1 has to be tested before the
// call.
int32_t SwapRedBlue(int32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

std::u16string StringParam(const QZWriteCommandCall& call, int n) {
  VStr<255> text;
  call.String(n, &text);
  return QZWriteStringText(text);
}

// The area's document with the style sheet at a 1-based number loaded; on
// false the context is closed (1022, or `missing` for no such sheet).
struct StyleSheetAt {
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  // The sheet's chunk number, which differs from its 1-based place in the list; 0 stands for no
  // such sheet.
  int16_t id = 0;
  // A working copy: changes made here reach the document only through Store.
  QZWriteStyleSheet sheet;

  // After true the caller owes one CloseArea on every path it can take.
  bool Open(const QZWriteCommandCall& call, int32_t number, int16_t missing = kBadStyleSheet) {
    // When OpenArea itself fails nothing is closed here; CloseArea belongs only to an area that
    // was opened.
    if (!call.OpenArea(&document, &engine)) return false;
    id = document->GetListItem(number);
    if (id == 0 || !sheet.Load(document, document->GetChunks(), id)) {
      call.CloseArea(missing);
      return false;
    }
    return true;
  }
  // The working copy written back into its chunk.
  int16_t Store(const std::u16string& newName = std::u16string()) {
    // Commands that change attributes, fonts or tabs pass no name; 74 and 149 pass the one from
    // their parameters.
    return sheet.Update(document, document->GetChunks(), id, newName) ? 0 : kBadStyleSheet;
  }
};

// The host's font numbers and names.
std::u16string HostFont(int16_t number) {
  // Without a host the name is empty, and SetPacked then leaves the font unset.
  if (gSystem == nullptr) return {};
  VStr<255> name;
  gSystem->GetFontName(number, &name);
  return QZWriteStringText(name);
}
// 0 answers both an empty name and the lack of a host, so command 73 reports font 0 when the
// sheet's font cannot be named.
int16_t HostFontOf(const std::u16string& name) {
  if (gSystem == nullptr || name.empty()) return 0;
  VStr<255> text;
  text.SetUniCString(name.c_str());
  return gSystem->GetFontNumber(&text);
}

// A shortcut from a string parameter: its first character, 0 for none.
char16_t ShortcutParam(const QZWriteCommandCall& call, int n) {
  const std::u16string text = StringParam(call, n);
  return text.empty() ? char16_t(0) : text[0];
}

// Value and state go together: the value alone would not count as defined, since GetSheetFont, for
// one, looks at the state before it reads the value.
void Define(QZWriteStyleSheet& sheet, int16_t code, int32_t value) {
  sheet.Attributes().Set(code, value);
  sheet.States().SetState(code, 1);
}

// 74 and 76: the sheet emptied, then the older packed attributes set.
void SetPacked(QZWriteDocument* document, QZWriteStyleSheet& sheet, int16_t font, int16_t size, int16_t style,
               int32_t colour) {
  // The standard mark is read before Reset and put back after it, so replacing the standard sheet
  // leaves it standard and command 150 still refuses to delete it.
  const bool standard = sheet.IsStandard();
  sheet.Reset();
  sheet.SetStandard(standard);
  // A clear bit is stored as a defined 0, so the sheet sets plain text explicitly instead of
  // leaving bold open. The same holds for the next three.
  Define(sheet, qzattr::kBold, (style & kBold) ? 1 : 0);
  Define(sheet, qzattr::kItalic, (style & kItalic) ? 1 : 0);
  Define(sheet, qzattr::kShadow, (style & kShadow) ? 1 : 0);
  Define(sheet, qzattr::kUnderline, (style & kUnderline) ? 1 : 0);
  // Superscript wins when both bits are set: a style of 96 (32 + 64) gives 1, while 64 alone gives
  // 2.
  Define(sheet, qzattr::kVertical, (style & kSuper) ? 1 : (style & kSub) ? 2 : 0);
  const std::u16string name = HostFont(font);
  if (!name.empty()) Define(sheet, qzattr::kFont, document->GetFontTable()->GetFontIndex(name));
  // A size outside 1 to 254 is skipped without an error, and the rest of the sheet is still
  // stored.
  if (size >= 1 && size <= 254) Define(sheet, qzattr::kSize, size);
  Define(sheet, qzattr::kColor, SwapRedBlue(colour & 0xFFFFFF));
}

// 72
void CountSheets(QZWriteCommandCall& call) {
  // Set ahead of OpenArea, so a call that fails to open still answers 0.
  call.ResultLong(0);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  // The result is the highest number in the older counting from 0: three sheets give 2.
  call.ResultLong(int32_t(document->GetStyleNumbers().size()) - 1);
  call.CloseArea(0);
}

// 73
void GetPackedSheet(QZWriteCommandCall& call) {
  // The older number 0 is the first sheet, so 0 becomes 1 for Open.
  const int32_t number = call.Integer(2) + 1;
  // Every output is cleared first, so a bad number leaves empty values and not the caller's old
  // ones.
  call.SetString(3, std::u16string());
  for (int n = 4; n <= 6; ++n) call.SetInteger(n, 0);
  call.SetLong(7, 0);
  StyleSheetAt at;
  if (!at.Open(call, number)) return;
  const QZWriteProperties& a = at.sheet.Attributes();
  std::u16string font;
  bool installed = false;
  // A font index the table cannot name yields an empty name, which HostFontOf turns into 0.
  if (!at.document->GetFontTable()->GetFontName(a.Get(qzattr::kFont), &font, &installed)) font.clear();
  int32_t style = 0;
  if (a.Get(qzattr::kBold)) style |= kBold;
  if (a.Get(qzattr::kItalic)) style |= kItalic;
  if (a.Get(qzattr::kUnderline)) style |= kUnderline;
  if (a.Get(qzattr::kShadow)) style |= kShadow;
  if (a.Get(qzattr::kVertical) == 1) style |= kSuper;
  if (a.Get(qzattr::kVertical) == 2) style |= kSub;
  call.SetString(3, at.document->GetStyleSheetName(at.id));
  call.SetInteger(4, HostFontOf(font));
  call.SetInteger(5, int16_t(a.Get(qzattr::kSize)));
  call.SetInteger(6, int16_t(style));
  const int32_t colour = a.Get(qzattr::kColor);
  // -1 is passed through untouched, because the swap would mask it to 0xFFFFFF, an ordinary white.
  call.SetLong(7, colour == -1 ? -1 : SwapRedBlue(colour));
  call.CloseArea(0);
}

// 74
void ReplacePackedSheet(QZWriteCommandCall& call) {
  const int32_t number = call.Integer(2) + 1;
  const std::u16string name = StringParam(call, 3);
  StyleSheetAt at;
  if (!at.Open(call, number)) return;
  SetPacked(at.document, at.sheet, call.Integer(4), call.Integer(5), call.Integer(6), call.Long(7));
  const int16_t error = at.Store(name);
  at.document->RefreshStylePopup();
  call.CloseArea(error);
}

// A new sheet stored after the others; its 1-based number, 0 when it
// could not be stored.
int32_t AddSheet(QZWriteDocument* document, QZWriteStyleSheet& sheet, const std::u16string& name) {
  int16_t stored = 0;
  // An empty name is refused before anything is stored, and a failed store returns before the
  // document is marked modified.
  if (name.empty() || !sheet.Store(document, document->GetChunks(), name, &stored, -1)) return 0;
  document->MarkModified();
  document->RefreshStylePopup();
  // Store hands back a chunk number; callers need the place in the list, so it is looked up again.
  return document->StyleSheetIndex(stored);
}

// 76
void AddPackedSheet(QZWriteCommandCall& call) {
  const int32_t number = call.Integer(2) + 1;
  const std::u16string name = StringParam(call, 3);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  const int32_t count = int32_t(document->GetStyleNumbers().size());
  // With three sheets the older numbers 1 to 3 pass, which are 2 to 4 after the addition. The
  // number is only checked: AddSheet stores the sheet after the others whichever was given.
  if (number < 2 || number > count + 1 || name.empty()) {
    call.CloseArea(kBadStyleSheet);
    return;
  }
  QZWriteStyleSheet sheet;
  SetPacked(document, sheet, call.Integer(4), call.Integer(5), call.Integer(6), call.Long(7));
  call.CloseArea(AddSheet(document, sheet, name) != 0 ? 0 : kBadStyleSheet);
}

// 75 and 150: the chunk removed, the texts that named it back on the
// standard style. The sheet itself cannot come back by an undo, so no step
// may give its texts its number again: the history is emptied, as the
// style sheet dialog's deletion does.
int16_t DeleteSheet(QZWriteDocument* document, int16_t id) {
  // The removal comes first, so when it fails the texts, the history and the modified mark are
  // left as they were.
  if (!document->GetChunks()->RemoveChunk(kQZWriteStyleSheetChunk, id)) return kBadStyleSheet;
  document->MarkModified();
  document->RefreshStylePopup();
  const int16_t error = document->RelabelStyleSheet(id, 1);
  // Emptied after the relabelling, so that a step recorded by it cannot survive either.
  if (QZWriteUndo* undo = document->GetUndo()) undo->Reset(false);
  document->Update(true, false, false);
  return error;
}

// Command 75 passes false for keepStandard and may delete the standard sheet; command 150 passes
// true and gets 1094 for it.
void DeleteSheetCommand(QZWriteCommandCall& call, int32_t number, bool keepStandard) {
  StyleSheetAt at;
  if (!at.Open(call, number)) return;
  if (keepStandard && at.sheet.IsStandard()) {
    call.CloseArea(kStandardSheet);
    return;
  }
  call.CloseArea(DeleteSheet(at.document, at.id));
}

// 107
void ApplySheet(QZWriteCommandCall& call) {
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2), kNoStyleToApply)) return;
  QZWriteUndo* undo = at.document->GetUndo();
  // The group makes the whole application one undo step. The error is held until the end so that
  // EndGroup runs on failure too.
  undo->BeginGroup(kFormatGroup);
  const int16_t error = at.document->ApplyStyleSheet(at.id);
  undo->EndGroup();
  at.document->Update(true, false, false);
  call.CloseArea(error);
}

// 148
void GetSheetInfo(QZWriteCommandCall& call) {
  call.SetString(3, std::u16string());
  call.SetInteger(4, 0);
  call.SetInteger(5, 0);
  call.SetString(6, std::u16string());
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  call.SetString(3, at.document->GetStyleSheetName(at.id));
  call.SetInteger(4, at.sheet.AppliesToParagraphs() ? 1 : 0);
  call.SetInteger(5, at.sheet.IsStandard() ? 1 : 0);
  const char16_t shortcut = at.sheet.GetShortcut();
  // A sheet without a shortcut leaves P6 as the empty string set above.
  if (shortcut != 0) call.SetString(6, std::u16string(1, shortcut));
  call.CloseArea(0);
}

// 149
void SetSheetInfo(QZWriteCommandCall& call) {
  const std::u16string name = StringParam(call, 3);
  const int16_t paragraphs = call.Integer(4);
  const char16_t shortcut = ShortcutParam(call, 5);
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  // A negative P4 keeps the present setting; 0 clears it and any positive number sets it.
  if (paragraphs >= 0) at.sheet.SetAppliesToParagraphs(paragraphs != 0);
  // The shortcut has no such "keep" value: an empty P5 gives 0 and removes it.
  at.sheet.SetShortcut(shortcut);
  const int16_t error = at.Store(name);
  at.document->RefreshStylePopup();
  call.CloseArea(error);
}

// 151
void NewSheet(QZWriteCommandCall& call) {
  // -1 stays the result unless a sheet was really stored, since 0 is AddSheet's own sign of
  // failure.
  call.ResultLong(-1);
  const std::u16string name = StringParam(call, 2);
  // Left out, P3 counts as 1, a sheet for paragraphs; a negative value leaves a new sheet's own
  // default.
  const int16_t paragraphs = call.Has(3) ? call.Integer(3) : int16_t(1);
  const char16_t shortcut = ShortcutParam(call, 4);
  QZWriteDocument* document = nullptr;
  if (!call.OpenArea(&document)) return;
  QZWriteStyleSheet sheet;
  if (paragraphs >= 0) sheet.SetAppliesToParagraphs(paragraphs != 0);
  sheet.SetShortcut(shortcut);
  const int32_t number = AddSheet(document, sheet, name);
  if (number != 0) call.ResultLong(number);
  call.CloseArea(number != 0 ? 0 : kBadStyleSheet);
}

// 152
void SetSheetAttribute(QZWriteCommandCall& call) {
  const int16_t code = call.Integer(3);
  const double value = call.Real(4);
  const bool defined = call.Flag(5);
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  int16_t error = 0;
  if (defined) {
    int32_t stored = 0;
    // The check also converts the caller's real number into the stored integer, and the sheet is
    // touched only when it succeeds.
    error = at.document->CheckAttributeValue(code, value, &stored, &at.sheet.Attributes());
    if (error == 0) Define(at.sheet, code, stored);
  } else if (code < 0 || code >= qzattr::kTabChange || code == qzattr::kReference) {
    // Undefining does not pass through CheckAttributeValue, so the code's range is tested here
    // before it reaches the states.
    error = kBadCode;
  } else {
    // Only the state is cleared; the value stays behind in the attributes.
    at.sheet.States().SetState(code, 0);
  }
  // After an error the changed copy is dropped and the chunk keeps its former content.
  if (error == 0) error = at.Store();
  call.CloseArea(error);
}

// 153
void GetSheetAttribute(QZWriteCommandCall& call) {
  call.ResultReal(0);
  call.SetInteger(4, 0);
  const int16_t code = call.Integer(3);
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  double value = 0;
  int16_t error = 0;
  if (code == qzattr::kTabChange)
    value = at.sheet.Tabs().GetCount();
  else
    error = at.document->GetAttributeValue(code, at.sheet.Attributes().Get(code), &value);
  if (error == 0) {
    call.ResultReal(value);
    // The value is returned even when the sheet does not define it; P4 tells the two cases apart.
    call.SetInteger(4, at.sheet.States().Get(code) ? 1 : 0);
  }
  call.CloseArea(error);
}

// 154
void SetSheetFont(QZWriteCommandCall& call) {
  const std::u16string name = StringParam(call, 3);
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  if (name.empty()) {
    // An empty name makes the sheet leave the font open.
    at.sheet.States().SetState(qzattr::kFont, 0);
  } else {
    // The host's font lists are loaded on first need, ahead of the test for an installed font.
    if (gSystem != nullptr && gSystem->GetFontList(true) == nullptr) gSystem->LoadFontLists();
    if (QZWriteFontTable::Installed(name).empty()) {
      call.CloseArea(kFontNotFound);
      return;
    }
    Define(at.sheet, qzattr::kFont, at.document->GetFontTable()->GetFontIndex(name));
  }
  call.CloseArea(at.Store());
}

// 155
void GetSheetFont(QZWriteCommandCall& call) {
  call.ResultString(std::u16string());
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  std::u16string name;
  bool installed = false;
  // Unlike command 153, an undefined font gives an empty result and not the value left in the
  // attributes.
  if (at.sheet.States().Get(qzattr::kFont) &&
      at.document->GetFontTable()->GetFontName(at.sheet.Attributes().Get(qzattr::kFont), &name, &installed))
    call.ResultString(name);
  call.CloseArea(0);
}

// The sheet and its tab P3 (1-based), for 157, 158 and 160; on false the
// context is closed (1084 for a bad number or a sheet without tabs).
bool OpenSheetTab(const QZWriteCommandCall& call, StyleSheetAt* at, int32_t* index) {
  const int32_t number = call.Long(3);
  if (!at->Open(call, call.Long(2))) return false;
  if (!at->sheet.SetsTabs() || number < 1 || number > at->sheet.Tabs().GetCount()) {
    call.CloseArea(kBadTabNumber);
    return false;
  }
  *index = number - 1;
  return true;
}

// Only the first character counts, and only from 33 to 127: "." gives 46, while a space or an
// accented letter gives 0, no leader.
uint8_t LeaderOf(const std::u16string& text) {
  return !text.empty() && text[0] >= 33 && text[0] <= 127 ? uint8_t(text[0]) : 0;
}

// A tab position in the document's unit as pixels; 1067 unless it lies
// from 0 to the text width (`inside`) or left of it.
int16_t SheetTabPixels(const StyleSheetAt& at, double units, bool inside, int32_t* pixels) {
  // NaN compares false with 0, so it needs the finite test to be refused before the conversion.
  if (!std::isfinite(units) || units < 0) return kTabBeyondWidth;
  *pixels = at.document->Params().UnitsToPixels(units);
  const int32_t width = at.document->TextColumnWidth(at.engine);
  const bool beyond = inside ? *pixels > width : *pixels >= width;
  // The second limit is there because MakeTab is given the position as an int16_t.
  return beyond || *pixels > 0x7FFF ? kTabBeyondWidth : 0;
}

// Removing the last tab also comes through here, so an empty list is stored with its state set.
int16_t StoreTabs(StyleSheetAt& at) {
  at.sheet.States().SetState(qzattr::kTabChange, 1);
  return at.Store();
}

// 157
void GetSheetTab(QZWriteCommandCall& call) {
  call.SetReal(4, 0);
  call.SetInteger(5, 0);
  call.SetString(6, std::u16string());
  StyleSheetAt at;
  int32_t index = 0;
  if (!OpenSheetTab(call, &at, &index)) return;
  const uint32_t tab = at.sheet.Tabs().GetAt(index);
  call.SetReal(4, at.document->Params().PixelsToUnits(TabPosition(tab)));
  call.SetInteger(5, TabKind(tab));
  if (TabLeader(tab) != 0) call.SetString(6, std::u16string(1, char16_t(TabLeader(tab))));
  call.CloseArea(0);
}

// 158
void ChangeSheetTab(QZWriteCommandCall& call) {
  const double units = call.Real(4);
  const int16_t kind = call.Integer(5);
  const uint8_t leader = LeaderOf(StringParam(call, 6));
  StyleSheetAt at;
  int32_t index = 0;
  if (!OpenSheetTab(call, &at, &index)) return;
  const uint32_t old = at.sheet.Tabs().GetAt(index);
  int32_t pixels = TabPosition(old);
  // A negative position keeps the old one, already in pixels, and skips the width check.
  int16_t error = units >= 0 ? SheetTabPixels(at, units, false, &pixels) : 0;
  if (error == 0 && kind > 5) error = kBadTabKind;
  if (error == 0) {
    // A negative kind keeps the old one, 0 becomes 1, and 1 to 5 are taken as given. The leader
    // has no "keep" value: an empty P6 removes it.
    const uint8_t newKind = kind < 0 ? TabKind(old) : kind == 0 ? 1 : uint8_t(kind);
    // The old tab goes first, since the new one may stand elsewhere and would otherwise be added
    // beside it.
    at.sheet.Tabs().RemoveAt(index);
    at.sheet.Tabs().SetTab(MakeTab(int16_t(pixels), newKind, leader));
    error = StoreTabs(at);
  }
  call.CloseArea(error);
}

// 159
void AddSheetTab(QZWriteCommandCall& call) {
  const double units = call.Real(3);
  const int16_t kind = call.Integer(4);
  const uint8_t leader = LeaderOf(StringParam(call, 5));
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  int32_t pixels = 0;
  // A new tab may stand exactly at the text width; with a width of 400 pixels, 400 passes here,
  // but a tab moved by command 158 stops at 399.
  int16_t error = SheetTabPixels(at, units, true, &pixels);
  // There is no earlier tab to take a kind from, so a negative kind is an error here.
  if (error == 0 && (kind < 0 || kind > 5)) error = kBadTabKind;
  if (error == 0) {
    at.sheet.Tabs().SetTab(MakeTab(int16_t(pixels), kind == 0 ? 1 : uint8_t(kind), leader));
    error = StoreTabs(at);
  }
  call.CloseArea(error);
}

// 160
void RemoveSheetTab(QZWriteCommandCall& call) {
  StyleSheetAt at;
  int32_t index = 0;
  if (!OpenSheetTab(call, &at, &index)) return;
  at.sheet.Tabs().RemoveAt(index);
  call.CloseArea(StoreTabs(at));
}

// 161
void ReapplySheet(QZWriteCommandCall& call) {
  StyleSheetAt at;
  if (!at.Open(call, call.Long(2))) return;
  QZWriteUndo* undo = at.document->GetUndo();
  // One undo step covers every run that is given the sheet again, as in ApplySheet.
  undo->BeginGroup(kReplaceStylesGroup);
  const int16_t error = at.document->ReapplyStyleSheet(at.id, false);
  undo->EndGroup();
  at.document->EditBody();
  at.document->Update(true, false, false);
  call.CloseArea(error);
}

}  // namespace qzwrite_style_commands

// True means the number belongs to this group, even when the command failed; its error has gone
// through CloseArea. False leaves the call untouched.
bool QZWriteStyleCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_style_commands;
  switch (call.command) {
    case 72: CountSheets(call); return true;
    case 73: GetPackedSheet(call); return true;
    case 74: ReplacePackedSheet(call); return true;
    // The two deletions count differently: 75 takes the older number and adds one, 150 takes the
    // 1-based number as it is.
    case 75: DeleteSheetCommand(call, call.Integer(2) + 1, false); return true;
    case 76: AddPackedSheet(call); return true;
    case 107: ApplySheet(call); return true;
    case 148: GetSheetInfo(call); return true;
    case 149: SetSheetInfo(call); return true;
    case 150: DeleteSheetCommand(call, call.Long(2), true); return true;
    case 151: NewSheet(call); return true;
    case 152: SetSheetAttribute(call); return true;
    case 153: GetSheetAttribute(call); return true;
    case 154: SetSheetFont(call); return true;
    case 155: GetSheetFont(call); return true;
    case 157: GetSheetTab(call); return true;
    case 158: ChangeSheetTab(call); return true;
    case 159: AddSheetTab(call); return true;
    case 160: RemoveSheetTab(call); return true;
    case 161: ReapplySheet(call); return true;
    default: return false;
  }
}
