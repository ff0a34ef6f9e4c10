// The sheet's small dialogs (see cx_small_dialogs.h).
#include "plugins/qzview/dialogs/cx_small_dialogs.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/host/host_language.h"
#include "framework/core/host/host_structure.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzview/document/cx_document.h"

namespace {

// A message of the plug-in's lists; empty without a document to ask.
void SmallDialogText(CXDocument* owner, int16_t list, int16_t item, VString* text) {
  text->Empty(false);
  if (owner) owner->PluginString(list, item, text);
}

void SmallDialogSetNumber(VDialQZ* dialog, const char* name, int32_t number) {
  VStr<31> text;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", int(number));
  text.SetCString(digits, 1);
  (void)dialog->SetObjectText(name, &text);
}

// dd/mm/yyyy and the host's time form 2.
void SmallDialogStamp(VDate& date, VHour& time, VString* text) {
  VDateRecord day{};
  date.GetDate(&day);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%02d/%02d/%04d ", int(day.day), int(day.month), int(day.year));
  text->SetCString(digits, 1);
  VStr<63> clock;
  ValueToTimeText(time.GetTime(), 2, &clock);
  text->AppendString(&clock);
}

}  // namespace

// --- About ---------------------------------------------------------------------------

bool CXAboutDialog::LoadValues() {
  // The plug-in's own file is the current one. 'vers': four version bytes,
  // two region bytes, the short text, the long.
  if (Handle vers = FetchResourceFromCurrent(FourCC("vers"), 1)) {
    const int32_t size = HandleByteSize(vers);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*vers);
    if (size > 6 && 7 + bytes[6] < size) {
      const int32_t at = 7 + bytes[6];
      const int32_t length = bytes[at];
      if (at + 1 + length <= size) {
        Str255 text;
        text[0] = uint8_t(length);
        std::memcpy(text + 1, bytes + at + 1, size_t(length));
        (void)SetObjectPString("vVersion", text);
      }
    }
    ReleaseResourceData(vers);
  }
  return true;
}

// --- older-document conversion notice -------------------------------------------------

bool CXConvertNoticeDialog::PrepareDialog() {
  VStr<255> text;
  SmallDialogText(owner_, kCXDialogNotices, kCXConversionNotice, &text);
  (void)SetObjectText("txtWarning", &text);
  return true;
}

bool CXConvertNoticeDialog::LoadValues() {
  (void)SetObjectLong("chkDisplayNextTime", 1);
  return true;
}

bool CXConvertNoticeDialog::SaveValues() {
  doNotShowAgain_ = GetObjectLong("chkDisplayNextTime") == 0;
  return true;
}

bool CXAskConversionNotice(CXDocument* owner, bool* showAgain) {
  CXConvertNoticeDialog dialog(owner);
  if (!dialog.DoModal(0)) return false;
  if (dialog.DoNotShowAgain()) *showAgain = false;
  return true;
}

// --- unsaved changes --------------------------------------------------------------------

CXDirtyDocumentDialog::CXDirtyDocumentDialog(CXDocument* owner, const VString* windowName, bool mayCancel)
    : VDialQZ(nullptr, "CXDirtyDocument"), owner_(owner), mayCancel_(mayCancel) {
  if (windowName) windowName_.SetString(windowName);
}

bool CXDirtyDocumentDialog::PrepareDialog() {
  VStr<255> prompt;
  SmallDialogText(owner_, kCXDialogMessages, kCXDirtyPrompt, &prompt);
  VStr<3> dollar;
  dollar.SetCString("$", 1);
  prompt.ReplaceAll(&dollar, &windowName_, 1, 255);
  (void)SetObjectText("vPrompt", &prompt);
  return true;
}

bool CXDirtyDocumentDialog::LoadValues() {
  if (!mayCancel_) (void)EnableObject("b1", false);
  return true;
}

void CXDirtyDocumentDialog::ObjectHit(const char* name, int16_t) {
  if (!NameMatches(name, "b@")) return;
  const char digit = name[1];
  if (digit < '0' || digit > '2' || name[2] != 0) return;
  // A refused "do not close" is no answer, whatever reaches the dialog.
  if (digit == '1' && !mayCancel_) return;
  answer_ = int16_t(digit - '0');
  CancelDialog();
}

int16_t CXAskDirtyDocument(CXDocument* owner, const VString* windowName, bool mayCancel) {
  CXDirtyDocumentDialog dialog(owner, windowName, mayCancel);
  (void)dialog.DoModal(0);
  return dialog.Answer();
}

// --- document information ----------------------------------------------------------------

namespace {
const char* const kDocInfoFields[DocumentInfo::kTextCount] = {"vTitle", "vSubject", "vAuthor", "vCompany", "vNote"};
}

bool CXDocInfoDialog::PrepareDialog() {
  if (!owner_) return false;
  DocumentInfo& info = owner_->Information();
  for (int32_t i = 0; i < DocumentInfo::kTextCount; ++i) (void)SetObjectText(kDocInfoFields[i], &info.Text(i));
  VStr<127> stamp;
  SmallDialogStamp(info.Created(), info.CreatedTime(), &stamp);
  (void)SetObjectText("vCreated", &stamp);
  SmallDialogStamp(info.Modified(), info.ModifiedTime(), &stamp);
  (void)SetObjectText("vModified", &stamp);
  return true;
}

void CXDocInfoDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "bOK") != 0 || !owner_) return;
  DocumentInfo copy;
  copy.CopyFrom(owner_->Information());
  for (int32_t i = 0; i < DocumentInfo::kTextCount; ++i) GetObjectText(kDocInfoFields[i], &copy.Text(i));
  owner_->Information().CopyFrom(copy);
  owner_->SetModified();
  owner_->SetChanged();
}

// --- clipboard options ---------------------------------------------------------------------

namespace {
const char* const kClipBoardBoxes[4] = {"chkValues", "chkFormulas", "chkFormats", "chkBorders"};
}

CXClipBoardDialog::CXClipBoardDialog(CXDocument* owner, int16_t prompt)
    : VDialQZ(nullptr, "CXClipBoard"), owner_(owner), prompt_(prompt) {}

bool CXClipBoardDialog::PrepareDialog() {
  VStr<255> prompt;
  SmallDialogText(owner_, kCXDialogMessages, prompt_, &prompt);
  (void)SetObjectText("vPrompt", &prompt);
  return true;
}

bool CXClipBoardDialog::LoadValues() {
  for (int32_t i = 0; i < 4; ++i) {
    if (i == 0 && owner_ && owner_->SelectionCrossesLinkedRows()) {
      (void)EnableObject(kClipBoardBoxes[0], false);
      continue;
    }
    (void)SetObjectLong(kClipBoardBoxes[i], options_[i] ? 1 : 0);
  }
  return true;
}

void CXClipBoardDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "bOK") != 0) return;
  for (int32_t i = 0; i < 4; ++i) options_[i] = GetObjectLong(kClipBoardBoxes[i]) != 0;
}

bool CXAskClipboardOptions(CXDocument* owner, int16_t prompt, bool flags[4]) {
  CXClipBoardDialog dialog(owner, prompt);
  for (int32_t i = 0; i < 4; ++i) flags[i] = true;
  if (!dialog.DoModal(0)) return false;
  flags[0] = dialog.Values();
  flags[1] = dialog.Formulas();
  flags[2] = dialog.Formats();
  flags[3] = dialog.Borders();
  return true;
}

// --- column width and row height ------------------------------------------------------------

CXColRowSizeDialog::CXColRowSizeDialog(CXDocument* owner, int32_t current, int32_t standard, int16_t kind)
    : VDialQZ(nullptr, "CXColRowSize"), owner_(owner), current_(current), standard_(standard), kind_(kind) {}

void CXColRowSizeDialog::ShowSize(int32_t size) {
  if (size >= 0)
    SmallDialogSetNumber(this, "vValue", size);
  else
    (void)SetObjectEmptyText("vValue");
}

bool CXColRowSizeDialog::PrepareDialog() {
  VStr<255> message;
  SmallDialogText(owner_, kCXDialogMessages, kind_ == 0 ? kCXRowHeightPrompt : kCXColumnWidthPrompt, &message);
  (void)SetObjectText("vMessage", &message);
  // Empty unless the chosen lines agree on a size.
  ShowSize(current_ > 0 ? current_ : -1);
  return true;
}

void CXColRowSizeDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "bRestore") == 0) {
    ShowSize(current_);
  } else if (std::strcmp(name, "bStandard") == 0) {
    ShowSize(standard_);
  } else if (std::strcmp(name, "bOK") == 0) {
    VStr<255> typed;
    GetObjectText("vValue", &typed);
    char text[64];
    typed.GetCString(text, sizeof text, 0);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Anything but a whole number of pixels, 0 to 32767, is no size: a
    // stray letter must not hide the lines.
    result_ = (end == text || (end && *end != 0) || value < 0 || value > 32767) ? -1 : int32_t(value);
  }
}

// --- insert and delete cells ---------------------------------------------------------------

CXShiftCellsDialog::CXShiftCellsDialog(CXDocument* owner, bool insertion)
    : VDialQZ(nullptr, insertion ? "CXInsertCells" : "CXDeleteCells"),
      owner_(owner),
      insertion_(insertion),
      answer_(insertion ? 3 : 2) {}

bool CXShiftCellsDialog::LoadValues() {
  (void)SetObjectLong("r1", 1);
  (void)SetObjectLong("r2", 0);
  return true;
}

void CXShiftCellsDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "r1") == 0) answer_ = insertion_ ? 3 : 2;
  if (std::strcmp(name, "r2") == 0) answer_ = insertion_ ? 4 : 1;
}

// --- table choice ---------------------------------------------------------------------------

CXChooseTableDialog::CXChooseTableDialog(CXDocument* owner, int16_t* table)
    : VDialQZ(nullptr, "CXChooseTable"), owner_(owner), table_(table) {}

bool CXChooseTableDialog::PrepareDialog() {
  (void)ClearObjectTextArray("ListTables");
  const int16_t count = CountTables(true);
  for (int16_t table = 1; table <= count; ++table) {
    if (!IsTableVisible(table, true)) continue;
    VStr<255> name;
    GetTableName(&name, table, true);
    if (FillTextArray("ListTables", -1, &name) != 0) break;
  }
  return true;
}

void CXChooseTableDialog::EnableChoice() { (void)EnableObject("bOK", GetObjectLong("ListTables") > 0); }

bool CXChooseTableDialog::LoadValues() {
  // The caller's table is the one preselected.
  int16_t viewTable = table_ ? *table_ : 0;
  int32_t chosen = 0;
  (void)RealTableToView(&viewTable);
  if (viewTable > 0 && IsTableVisible(viewTable, true)) {
    VStr<255> wanted;
    GetTableName(&wanted, viewTable, true);
    const int32_t items = GetListObjectValue("ListTables");
    for (int32_t item = 1; item <= items && chosen == 0; ++item) {
      VStr<255> text;
      GetObjectItemText("ListTables", item, &text);
      if (text.CompareTo(&wanted, 0) == 0) chosen = item;
    }
  }
  (void)SetObjectLong("ListTables", chosen);
  EnableChoice();
  return true;
}

void CXChooseTableDialog::ObjectHit(const char* name, int16_t) {
  if (std::strcmp(name, "ListTables") == 0) {
    EnableChoice();
    return;
  }
  if (std::strcmp(name, "bOK") != 0 || !table_) return;
  const int32_t chosen = GetObjectLong("ListTables");
  if (chosen <= 0) return;
  VStr<255> text, reference;
  GetObjectItemText("ListTables", chosen, &text);
  reference.SetCString("[", 1);
  reference.AppendString(&text);
  reference.AppendCString("]", 1);
  int16_t table = TableOfFieldReference(&reference, true);
  if (table <= 0) return;
  (void)ViewTableToReal(&table);
  *table_ = table;
  AcceptDialog();
}
