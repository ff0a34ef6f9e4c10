/*
 * Edits the text of one sheet cell in a text view and decides, key by key, whether the sheet or
 * the text gets the key. Attributes set up font and entry filter, Put loads the value and Take
 * hands the text back. A key may first go out as an area event, then SheetTakesKey sorts it, and
 * what remains reaches the text through EditKey, by way of the filter if there is one. Answer 1
 * from HandleKey leaves the key to the sheet.
 */
#include "plugins/qzview/view/cx_cell_editor.h"

#include "framework/controls/grid/vgrid.h"
#include "framework/core/entry/ventry_mask.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/plugin/vplugin.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_text_layout.h"

CXCellEditor::CXCellEditor(VView* parent, CXDocument* sheet)
    : CXTextView(parent, true, true, false), sheet_(sheet) {
  if (sheet_) sheet_->SetCellEditor(this);
}

CXCellEditor::~CXCellEditor() {
  // Another editor may have registered with the sheet since; its registration must survive this
  // destructor.
  if (sheet_ && sheet_->CellEditor() == this) sheet_->SetCellEditor(nullptr);
  delete filter_;
}

// Undefined style parts are skipped, so the view keeps what it had for them. The size follows the
// sheet's zoom: 12 at a factor of 1.5 is set as 18.
void CXCellEditor::SetUpFromCell(const CXCellAttributes& attributes) {
  if (!sheet_) return;
  if (attributes.filterId > 0) {
    VUniString format;
    if (sheet_->InputFilters().GetText(uint16_t(attributes.filterId), &format) && format.GetLength() > 0) {
      delete filter_;
      filter_ = new VEntryMask(&format);
    }
  }
  const CXTextStyle& style = attributes.text;
  VUniString family;
  if (style.fontId != kCXIdUndefined && sheet_->Fonts() && sheet_->Fonts()->TextOf(style.fontId, &family))
    (void)SetFontByName(&family, false);
  if (style.size != kCXSizeUndefined && style.size > 0)
    CXTextView::SetSize(double(style.size) * sheet_->ZoomFactor(), false, false);
  if (style.styleWord != kCXStyleWordUndefined) SetFace(CXStyleWordToMacStyle(style.styleWord), false);
}

// ---- content

VValue* CXCellEditor::Take() {
  if (GetTextLength(false) == 0) return nullptr;
  auto* text = new VUniString();
  GetText(text, false);
  return text;
}

void CXCellEditor::Put(CXDocument* sheet, const CXCellAttributes& attributes, const VValue* value) {
  if (!value) {
    ClearText(true);
    return;
  }
  if (value->GetValueKind() == kValueKindString) {
    SetText(value, true);
    return;
  }
  VUniString text;
  attributes.formats.FormatValue(sheet ? sheet : sheet_, value, &text);
  SetText(&text, true);
}

// ---- keys

int32_t CXCellEditor::HandleKey(VKeyEvent& event) {
  if (!sheet_) return CXTextView::HandleKey(event);
  const bool inPlace = sheet_->Area() && sheet_->Area()->GetMode() == kAreaModeInPlace;
  if (inPlace) {
    if (sheet_->KeyEventFlag()) {
      int32_t column = 0, row = 0;
      sheet_->GetCurrentCell(&column, &row);
      // The event has one place for the key: the character typed, or the
      // key's code for a key that types none.
      const int16_t key = int16_t(event.GetCharacter() != 0 ? event.GetCharacter() : event.GetKeyCode());
      if (sheet_->SendAreaEvent(kCXEventEditorKey, column, row, key)) return 0;
    } else {
      // With the flag off, this one key passes without an event and turns the flag on for the
      // next.
      sheet_->SetKeyEventFlag(true);
    }
  }
  bool grow = false;
  if (SheetTakesKey(event, &grow)) {
    if (inPlace) sheet_->SetKeyEventFlag(false);
    return 1;
  }
  const int32_t answer = EditKey(event);
  if (answer != 0) return answer;
  if (grow) GrowByLine();
  // Read anew after each key the text handled, so deleting the leading equals sign also ends
  // formula entry.
  sheet_->SetFormulaEntry(CharAt(1) == u'=');
  return 0;
}

// True leaves the key to the sheet. Needs a non-null sheet, which HandleKey checks first.
bool CXCellEditor::SheetTakesKey(VKeyEvent& event, bool* grow) {
  const bool inPlace = sheet_->Area() && sheet_->Area()->GetMode() == kAreaModeInPlace;
  int16_t start = 0, end = 0;
  GetSelection(&start, &end);
  const bool atStart = start == 0;
  // Compares the selection's start, not its end. With five characters all selected (0 to 5),
  // atStart holds and atEnd doesn't, so Left can leave the cell while Right stays in the text. In
  // empty text both hold.
  const bool atEnd = start == GetTextLength(false);
  // 1 keeps Left and Right in the text, 2 keeps Up and Down, 3 keeps all four, even at the text's
  // ends.
  const int16_t arrows = sheet_->ArrowKeySetting();
  const bool sideways = arrows == 1 || arrows == 3;
  const bool upright = arrows == 2 || arrows == 3;
  switch (event.GetKeyCode()) {
    case kCXKeyTab:
    case kCXKeyEnter:
      return true;
    case kCXKeyReturn: {
      bool line = false;
      switch (sheet_->ReturnKeySetting()) {
        case 1: line = true; break;
        case 2: line = event.IsCommandKey(); break;
        case 3: line = event.IsShiftKey(); break;
        case 4: line = event.IsOptionKey(); break;
        default: break;
      }
      if (!line) return true;
      // A plain return for the text: the command key would keep it out.
      event.SetCommandKey(false);
      *grow = true;
      return false;
    }
    case kCXKeyHome:
    case kCXKeyEnd:
    case kCXKeyBackspace:
    case kCXKeyDelete:
      return false;
    case kCXKeyLeft:
      return inPlace && atStart && !sideways;
    case kCXKeyRight:
      return inPlace && atEnd && !sideways;
    case kCXKeyUp:
      return inPlace && atStart && !upright;
    case kCXKeyDown:
      return inPlace && atEnd && !upright;
    default:
      return event.IsCommandKey() || event.GetCharacter() == 0;
  }
}

void CXCellEditor::GrowByLine() {
  int32_t column = 0, row = 0;
  sheet_->GetCurrentCell(&column, &row);
  CXCellAttributes attributes;
  sheet_->EffectiveAttributes(column, row, &attributes);
  VMeasuringPort port;
  CXApplyTextStyle(attributes.text, sheet_, &port, false, 1, true);
  const int32_t line = port.GetFontAscent() + port.GetFontDescent();
  VGridAreaView* area = sheet_->GetActiveArea();
  if (!area || line <= 0) return;
  // No growth past the area's bottom edge: an editor at 100, 16 high, with a 16 line needs that
  // edge at 132 or lower down.
  if (GetOriginY() + GetHeight() + line > area->GetOriginY() + area->GetHeight()) return;
  VView* parent = GetParent();
  // A parent between editor and area grows by the same line, so the taller editor still fits in
  // it; the area itself keeps its size.
  if (parent && parent != area) parent->SetSize(parent->GetWidth(), parent->GetHeight() + line, kInvalNative);
  SetSize(GetWidth(), GetHeight() + line, int16_t(kInvalNative));
}

int32_t CXCellEditor::EditKey(VKeyEvent& event) {
  if (!filter_) return CXTextView::HandleKey(event);
  // A refused key, or one with no input place left, stays with the editor:
  // the sheet sent its own keys on before.
  (void)filter_->HandleKey(event, this);
  return 0;
}

// ---- the filter's view of the text

void CXCellEditor::GetEntrySelection(int32_t* start, int32_t* end) {
  int16_t from = 0, to = 0;
  GetSelection(&from, &to);
  *start = from, *end = to;
}

void CXCellEditor::SelectEntryRange(int32_t start, int32_t end) { SetSelection(start, end); }
void CXCellEditor::SetEntryText(const VString* text) { SetText(text, true); }
void CXCellEditor::GetEntryText(VString* text) { GetText(text, false); }
// Goes straight to the text view: this class's own HandleKey would send the key through the event
// and the filter again.
int32_t CXCellEditor::HandleEntryKey(VKeyEvent& event) { return CXTextView::HandleKey(event); }
