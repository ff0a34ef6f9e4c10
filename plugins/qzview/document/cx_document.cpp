// The document's construction, resets, checks and errors.
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/dialogs/cx_small_dialogs.h"

#include <cstring>
#include <memory>

#include "framework/framework.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/package/cx_package.h"

namespace {

// 'Styl' 13000: two 136-byte records; the font name is a length-prefixed
// text at offset 36, the size a byte at offset 102.
constexpr int32_t kStyleRecordBytes = 136;
constexpr int32_t kStyleFontNameAt = 36;
constexpr int32_t kStyleFontSizeAt = 102;

// One side of a range: first <= last, the first inside the sheet, the last
// inside it too unless it means "to the end". A first line past the count
// is refused even when the last one runs to the end: the range would hold
// no line of the sheet.
bool ColumnsValid(int64_t first, int64_t last, int64_t count) {
  return first >= 1 && first <= last && first <= count && (last == kCXLastLine || last <= count);
}

}  // namespace

CXDocument::CXDocument(CXPackage* package, CXPlugIn* area)
    : CXSheetGrid(nullptr, true, true, false, false, 0, 0, false, false, false), package_(package), area_(area) {
  // Pass 1 under the cells, pass 2 the cells, pass 3 over them.
  SetPasses(3, 2, 2);
  store_.display.horizontalColour = store_.display.verticalColour = GetStandardColor(3);
  for (CXCellAttributes& set : defaults_) set.Clear();
  std::memset(actionSwitches_, 1, sizeof actionSwitches_);
  ReadDefaultFont();
  if (package_) package_->AddDocument(this);
}

CXDocument::~CXDocument() {
  // An open in-cell editor goes first: it tells the sheet as it goes, which
  // it can no longer do once the views below the sheet are torn down.
  if (editorFrame_) {
    VView* frame = editorFrame_;
    editorFrame_ = nullptr;
    delete frame;
  }
  delete cellEditor_;
  DropLinkedRows();
  DisposeAllCells();
  for (VHostMethod*& method : eventMethods_) {
    delete method;
    method = nullptr;
  }
  if (actionMethods_)
    for (int32_t i = 0; i < kCXActionCount; ++i) delete actionMethods_[size_t(i)];
  LeaveReferredDocuments();
  if (package_) package_->RemoveDocument(this);
}

void CXDocument::DisposeAllCells() {
  // Linked cells leave the host's watch lists before the grid deletes them.
  std::vector<std::pair<int32_t, int32_t>> linked;
  CXCellIterator cells(this, nullptr);
  int32_t column = 0, row = 0;
  while (VGridCell* cell = cells.Next(&column, &row))
    if (static_cast<CXCell*>(cell)->IsLinked()) linked.emplace_back(column, row);
  for (const auto& [c, r] : linked) static_cast<CXCell*>(GetCell(c, r))->DetachLinks(this);
  references_.Clear();
  LeaveReferredDocuments();
}

void CXDocument::ReadDefaultFont() {
  fontName_.SetCString("Courier", 1);
  fontSize_ = 9;
  VResFile* file = package_ ? package_->GetResFile() : nullptr;
  Handle style = file ? file->GetResource(FourCC("Styl"), kCXDefaultFontResource, nullptr) : nullptr;
  if (!style) return;
  if (file->GetResourceSize(style) >= kStyleRecordBytes) {
    const auto* bytes = static_cast<const uint8_t*>(file->LockResourceData(style));
    const uint8_t length = bytes[kStyleFontNameAt];
    if (length > 0 && kStyleFontNameAt + 1 + length <= kStyleFontSizeAt) {
      fontName_.SetPString(bytes + kStyleFontNameAt, 1);
      fontSize_ = bytes[kStyleFontSizeAt];
    }
    file->UnlockResourceData(style);
  }
  file->ReleaseResourceHandle(style);
}

void CXDocument::NewDocumentDefaults() {
  defaults_[0].MakeDefaults(this);
  defaults_[1] = defaults_[0];
  defaults_[2] = defaults_[0];
  ShowColumnHeaders(true, false);
  ShowRowHeaders(true, false);
  ShowSelection(true);
  ShowCurrentCellFrame(true);
  // Blocks of cells: dragged or extended with Shift, added one by one with
  // the control key.
  SetSelectionMode(9);
  // Arrows, tab and return move, plain, control and shift clicks select;
  // typing a character, the accept key and a plain double click edit.
  SetInteractionMasks(655, actionClickMask_, 19, actionMask_);
  // Heights follow the default font: its text height is taken as its size
  // plus a third for the ascent and descent.
  const int16_t textHeight = int16_t(fontSize_ + (fontSize_ + 2) / 3);
  SetColumnHeaderHeight(int16_t(textHeight + 6));
  SetRowHeaderWidth(int16_t(8 * (fontSize_ * 3 / 5 + 1) + 4));
  SetRowHeight(int16_t(textHeight + 3), 0, false);
  SetColumnWidth(kCXDefaultColumnWidth, 0, false);
  int32_t columns = kCXDefaultColumns, rows = kCXDefaultRows;
  if (package_) package_->NewDocumentSize(&columns, &rows);
  SetColumnCount(columns, true);
  SetRowCount(rows, true);
  if (columns > 0 && rows > 0) SetCurrentCellQuietly(1, 1);
  modified_ = 0;
  changed_ = 1;
  defaultsApplied_ = 1;
}

void CXDocument::ClearDocument() {
  referenceLog_.Clear();
  undoList_->Clear();
  DisposeAllCells();
  SetCurrentCellQuietly(0, 0);
  SetColumnCount(0, true);
  SetRowCount(0, true);
  while (names_.Count() > 0) {
    const CXCellNameEntry& entry = names_.At(1);
    names_.RemoveCell(entry.column, entry.row);
  }
  formats_.Clear();
  fonts_.Clear();
  styles_.Clear();
  ranges_.Clear();
  columnAttributes_.Clear();
  rowAttributes_.Clear();
  selection_.RemoveAll(false);
  pendingChanges_.clear();
  DropLinkedRows();
  store_.Clear();
  store_.display.horizontalColour = store_.display.verticalColour = GetStandardColor(3);
  SetChanged();
}

// --- closing ------------------------------------------------------------------

int16_t CXDocument::AskToSave(bool mayRefuse) {
  // A close that cannot be refused (the program quitting) never waits on
  // the user: the sheet goes unsaved, as it would after "Don't Save".
  if (!askToSave_ || !mayRefuse) return 2;
  VStr<255> name;
  if (area_) name.SetString(area_->GetAreaName());
  return CXAskDirtyDocument(this, &name, mayRefuse);
}

bool CXDocument::CanClose(bool mayRefuse) {
  if (!modified_) return true;
  switch (AskToSave(mayRefuse)) {
    case 2:
      return true;
    case 0:
      // Closed once saved; a save that fails or is cancelled keeps the
      // sheet open unless the close cannot be refused.
      return Save() || !mayRefuse;
    default:
      return !mayRefuse;
  }
}

// --- drawing --------------------------------------------------------------------

// --- errors -------------------------------------------------------------------

void CXDocument::RaiseError(int32_t code) {
  lastError_ = code;
  if (code == 0) return;
  if (package_) package_->SetLastErrorArea(area_ ? package_->AreaToken(area_) : 0);
  throw CXLanguageErrorKind{int16_t(code)};
}

// --- checks -------------------------------------------------------------------

void CXDocument::CheckColumn(int32_t column) {
  if (column == kCXLastLine) return;
  if (column < 1 || column > GetColumnCount()) RaiseError(kCXErrorBadColumn);
}

int32_t CXDocument::CheckRow(int32_t row) {
  if (row == kCXLastLine) return row;
  if (row < 1 || row > GetRowCount()) RaiseError(kCXErrorBadRow);
  return row;
}

void CXDocument::CheckCell(int32_t column, int32_t row) {
  if (column < 1 || column > GetColumnCount()) RaiseError(kCXErrorBadColumn);
  if (row < 1 || row > GetRowCount()) RaiseError(kCXErrorBadRow);
}

bool CXDocument::IsValidRange(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  const int64_t l = left, t = top, r = right, b = bottom;
  return ColumnsValid(l, r, GetColumnCount()) && ColumnsValid(t, b, GetRowCount());
}

void CXDocument::CheckRange(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const int64_t l = left, t = top, r = right, b = bottom;
  if (!ColumnsValid(l, r, GetColumnCount())) RaiseError(kCXErrorBadColumn);
  if (!ColumnsValid(t, b, GetRowCount())) RaiseError(kCXErrorBadRow);
}

void CXDocument::CheckWritableCell(int32_t column, int32_t row) {
  CheckCell(column, row);
  if (IsInLinkedRows(column, row)) RaiseError(kCXErrorInLinkedBlock);
}

// --- area events ----------------------------------------------------------------

VHostMethod* CXDocument::EventMethod(int32_t event) const {
  if (event < 0 || event >= kCXEventCount) return nullptr;
  if (eventMethods_[event]) return eventMethods_[event];
  return package_ ? package_->EventMethod(event) : nullptr;
}

bool CXDocument::SendAreaEvent(int32_t event, int32_t first, int32_t second, int16_t extra) {
  VHostMethod* method = EventMethod(event);
  if (!method) return false;
  int32_t keys = 0;
  if (gSystem) {
    if (gSystem->IsControlDown()) keys += 4096;
    if (gSystem->IsAltDown()) keys += 2048;
    if (gSystem->IsShiftDown()) keys += 512;
  }
  VLong area{HostAreaReference()}, number{event}, modifiers{keys}, one{first}, two{second};
  VWord last{extra};
  const VValue* values[6] = {&area, &number, &modifiers, &one, &two, &last};
  // The method may refuse what the area is handling (command 152).
  const uint8_t outer = refused_;
  refused_ = 0;
  std::unique_ptr<VValue> answer(CallMethod(method, values, 6));
  const bool refused = refused_ != 0;
  refused_ = outer;
  return refused || (answer && answer->GetValueKind() == kValueKindBoolean && answer->GetBoolean());
}

void CXDocument::SetEventMethod(int32_t event, VHostMethod* method) {
  if (event < 0 || event >= kCXEventCount) {
    delete method;
    return;
  }
  delete eventMethods_[event];
  eventMethods_[event] = method;
}

VHostMethod* CXDocument::OwnActionMethod(int32_t action) const {
  return actionMethods_ && action >= 0 && action < kCXActionCount ? actionMethods_[size_t(action)] : nullptr;
}

VHostMethod* CXDocument::ActionMethod(int32_t action) const {
  if (VHostMethod* own = OwnActionMethod(action)) return own;
  return package_ ? package_->ActionMethod(action) : nullptr;
}

void CXDocument::SetActionMethod(int32_t action, VHostMethod* method) {
  if (action < 0 || action >= kCXActionCount) {
    delete method;
    return;
  }
  if (!actionMethods_) actionMethods_ = std::make_unique<VHostMethod*[]>(size_t(kCXActionCount));
  delete actionMethods_[size_t(action)];
  actionMethods_[size_t(action)] = method;
}

// --- attribute sets and lists ------------------------------------------------------

bool CXDocument::GetAttributeSet(int32_t index, CXCellAttributes* out) const {
  if (index >= -3 && index <= -1) {
    *out = defaults_[-index - 1];
    return true;
  }
  return index >= 0 && index <= 0xFFFF && styles_.GetAttributes(uint16_t(index), out);
}

bool CXDocument::SetAttributeSet(int32_t index, const CXCellAttributes& attributes) {
  if (index >= -3 && index <= -1) {
    defaults_[-index - 1] = attributes;
  } else {
    if (index < 0 || index > 0xFFFF || !styles_.Find(uint16_t(index))) return false;
    styles_.SetAttributes(uint16_t(index), attributes);
  }
  SetChanged();
  SetModified();
  return true;
}

bool CXDocument::EntryText(int16_t list, int32_t number, VString* text) const {
  text->Empty(false);
  if (list == 0) {
    const CXStyleEntry* entry = number >= 0 && number <= 0xFFFF ? styles_.Find(uint16_t(number)) : nullptr;
    if (!entry) return false;
    text->SetString(&entry->name);
    return true;
  }
  if (list == 1) return number >= INT16_MIN && number <= INT16_MAX && formats_.TextOf(int16_t(number), text);
  return false;
}

// --- what the sheet model asks ------------------------------------------------

const CXCellAttributes& CXDocument::DefaultAttributes(int16_t which) const {
  return defaults_[which == 1 ? 1 : 0];
}

bool CXDocument::DefaultFont(VString* name, int16_t* size) const {
  name->SetString(&fontName_);
  *size = fontSize_;
  return true;
}

void CXDocument::EffectiveAttributes(int32_t column, int32_t row, CXCellAttributes* out) const {
  ResolveAttributes(out, column, row, true);
}

CXPixelRect CXDocument::CellRect(int32_t column, int32_t row) const {
  VRect rect;
  GetCellRect(column, row, &rect, true);
  return CXPixelRect{rect.x, rect.y, rect.width, rect.height};
}

void CXDocument::AddLink(CXLinkedCell* cell) {
  for (CXLinkedCell* held : links_)
    if (held == cell) return;
  links_.push_back(cell);
}

void CXDocument::RemoveLink(CXLinkedCell* cell) { std::erase(links_, cell); }

int32_t CXDocument::HostAreaReference() const {
  return package_ && area_ ? int32_t(package_->AreaToken(area_)) : 0;
}

void CXDocument::InterprocessPrefix(VString* prefix) const {
  if (package_)
    prefix->SetString(package_->InterprocessMark());
  else
    prefix->SetCString("<>", 1);
}

void CXDocument::PluginString(int16_t list, int16_t index, VString* text) const {
  if (package_)
    package_->PluginString(list, index, text);
  else
    text->Empty(false);
}
