#include "framework/core/host/vengine_object_dialog.h"

#include <cstring>

#include "framework/core/host/host_language.h"
#include "framework/core/host/host_structure.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vres_file.h"
#include "platform/mem/handles.h"

// The form's setters answer the host's error. A refused one leaves an object
// the form does not have (or no longer shows) as it was, and the values
// read back on OK come from the getters, which answer empty then: the
// dialog's loads ignore the answers ((void)).

namespace {

constexpr int16_t kAlphaFormatList = 156;
constexpr int16_t kNumberFormatList = 74;
constexpr int16_t kDateFormatList = 73;
constexpr int16_t kTimeFormatList = 148;
constexpr int16_t kBooleanFormatList = 450;
constexpr int16_t kTabTitlesList = 11003;
constexpr FourCharCode kStringListType = FourCC("STR#");

constexpr int16_t kFieldPage = 1;
constexpr int16_t kFormulaPage = 2;

// Host field types as the format lists group them.
constexpr int16_t kEngineFieldAlpha = 0;
constexpr int16_t kEngineFieldReal = 1;
constexpr int16_t kEngineFieldText = 2;
constexpr int16_t kEngineFieldDate = 4;
constexpr int16_t kEngineFieldBoolean = 6;
constexpr int16_t kEngineFieldInteger = 8;
constexpr int16_t kEngineFieldLongint = 9;
constexpr int16_t kEngineFieldTime = 11;
constexpr int16_t kEngineFieldAlphaLike = 24;

bool IsObject(const char* name, const char* object) { return name && std::strcmp(name, object) == 0; }

bool IsAlphaType(int16_t type) { return type == kEngineFieldAlpha || type == kEngineFieldText || type == kEngineFieldAlphaLike; }
bool IsNumberType(int16_t type) { return type == kEngineFieldReal || type == kEngineFieldInteger || type == kEngineFieldLongint; }

// The 1-based place of the text in the list, 0 when it is not there.
int32_t PositionIn(const VStringArray& list, const VString& text) {
  const int32_t found = list.Find(&text, 1, true, kFindEqual);
  return found > 0 ? found : 0;
}

void LoadList(VStringArray* list, int16_t id) {
  if (gHostResFile) list->ReplaceFromResource(gHostResFile, id);
}

}  // namespace

VEngineObjectDialog::VEngineObjectDialog(VDialogOwner* owner, VHostExpression* record)
    : VDialQZ(owner, "EditEngineObject"), record_(record) {
  if (record_) {
    table_ = record_->GetTable();
    field_ = record_->GetField();
  }
  if (table_ < 1) table_ = 1;
  if (field_ < 1) field_ = 1;
  // A table or field deleted since the record was made is not offered: the
  // list starts on the first, as for a record without one. A host that
  // gives no count leaves the numbers as they are.
  const int16_t tables = CountTables(false);
  if (tables > 0 && table_ > tables) table_ = field_ = 1;
  const int16_t fields = CountFields(table_, false);
  if (fields > 0 && field_ > fields) field_ = 1;
  // The dialog shows the user's structure view; the record keeps the
  // physical numbers and maps them back when it is saved.
  RealFieldToView(&table_, &field_);
  if (record_) {
    if (Handle tokens = record_->GetTokens()) {
      formula_ = tokens;
      if (CloneHandle(&formula_) != 0) formula_ = nullptr;
    }
    displayFormat_.SetString(record_->GetFormat());
    timeFormat_ = record_->GetTimeFormat();
    dateFormat_ = record_->GetDateFormat();
  }
  LoadList(&alphaFormats_, kAlphaFormatList);
  LoadList(&numberFormats_, kNumberFormatList);
  LoadList(&dateFormats_, kDateFormatList);
  LoadList(&timeFormats_, kTimeFormatList);
  LoadList(&booleanFormats_, kBooleanFormatList);
  for (int16_t id : {kAlphaFormatList, kNumberFormatList, kDateFormatList, kTimeFormatList, kBooleanFormatList})
    if (gHostResFile) allFormats_.AppendFromResource(gHostResFile, id);
}

VEngineObjectDialog::~VEngineObjectDialog() {
  if (formula_) FreeHandle(formula_);
}

bool VEngineObjectDialog::PrepareDialog() {
  (void)FillObjectFromResource("vTab", kStringListType, kTabTitlesList);
  (void)SetObjectLong("bOK", 0);
  (void)SetObjectLong("bCancel", 0);
  (void)SetObjectLong("bEdit", 0);
  if (record_) (void)SetObjectText("vFormula", record_->GetText());
  (void)SetObjectText("vFormat", &displayFormat_);
  (void)ClearObjectText("vFormats");
  return true;
}

bool VEngineObjectDialog::LoadValues() {
  (void)BindObjectToField("vFields", table_, field_, 0, true);
  (void)SetObjectCallback("vFields");
  const bool holdsFormula = record_ && !(record_->GetTable() > 0 && record_->GetField() > 0);
  if (holdsFormula) SetDialogOption(kFormulaPage);
  formulaMode_ = holdsFormula;
  FillFormats(formulaMode_);
  return true;
}

bool VEngineObjectDialog::SaveValues() {
  if (!record_) return true;
  record_->TakeTokens(nullptr);
  record_->SetFormat(&displayFormat_);
  record_->SetTimeFormat(timeFormat_);
  record_->SetDateFormat(dateFormat_);
  if (!formulaMode_) {
    record_->SetTable(table_);
    record_->SetField(field_);
  } else {
    record_->SetTable(0);
    record_->SetField(0);
    record_->TakeTokens(formula_);
    formula_ = nullptr;
  }
  record_->CheckEdited();
  return true;
}

int16_t VEngineObjectDialog::FieldType() const { return GetFieldType(table_, field_, true); }

const VStringArray* VEngineObjectDialog::FieldModeList(int16_t type) const {
  if (IsAlphaType(type)) return &alphaFormats_;
  if (IsNumberType(type)) return &numberFormats_;
  switch (type) {
    case kEngineFieldDate: return &dateFormats_;
    case kEngineFieldTime: return &timeFormats_;
    case kEngineFieldBoolean: return &booleanFormats_;
    default: return nullptr;
  }
}

void VEngineObjectDialog::FillFormats(bool formulaMode) {
  if (formulaMode) {
    (void)SetTextArray("vFormats", &allFormats_);
    (void)SetObjectLong("vFormats", PositionIn(allFormats_, displayFormat_));
    return;
  }
  const int16_t type = FieldType();
  const VStringArray* list = FieldModeList(type);
  if (!list) {
    (void)ClearObjectText("vFormats");
    (void)SetObjectLong("vFormats", 0);
    return;
  }
  (void)SetTextArray("vFormats", list);
  int32_t selected = PositionIn(*list, displayFormat_);
  if (type == kEngineFieldDate) selected = dateFormat_;
  if (type == kEngineFieldTime) selected = timeFormat_;
  // A stored index may come from other format lists: outside this one
  // nothing is selected.
  if (selected < 0 || selected > list->GetCount()) selected = 0;
  (void)SetObjectLong("vFormats", selected);
}

void VEngineObjectDialog::ApplyFormat(int32_t position) {
  if (formulaMode_) {
    const int32_t plain = alphaFormats_.GetCount() + numberFormats_.GetCount();
    const int32_t d = position - plain;
    if (position > plain && d <= dateFormats_.GetCount() + timeFormats_.GetCount()) {
      // A date or a time format: kept as its index, the other index as it was.
      if (d > dateFormats_.GetCount()) {
        timeFormat_ = d - dateFormats_.GetCount();
      } else {
        dateFormat_ = d;
      }
      displayFormat_.SetAnsiCString("");
    } else {
      // A plain or a boolean format (past the times) stays as text.
      timeFormat_ = dateFormat_ = 0;
    }
    return;
  }
  const int16_t type = FieldType();
  if (type == kEngineFieldDate) {
    dateFormat_ = position;
    timeFormat_ = 0;
    displayFormat_.SetAnsiCString("");
  } else if (type == kEngineFieldTime) {
    timeFormat_ = position;
    dateFormat_ = 0;
    displayFormat_.SetAnsiCString("");
  } else {
    timeFormat_ = dateFormat_ = 0;
    if (!FieldModeList(type)) displayFormat_.SetAnsiCString("");
  }
}

void VEngineObjectDialog::PickedField() {
  intptr_t object = 0;
  int16_t table = 0, field = 0;
  GetObjectField("vFields", &table, &field, &object, true);
  if (table > 0 && field > 0) {
    table_ = table;
    field_ = field;
  }
  FillFormats(false);
}

void VEngineObjectDialog::EditFormula() {
  VStr<255> text;
  GetObjectText("vFormula", &text);
  EnableDialog(false);
  Handle tokens = ::EditFormula(&text, table_);
  EnableDialog(true);
  // Closing the host's editor without a result keeps the formula.
  if (!tokens) return;
  if (formula_) FreeHandle(formula_);
  formula_ = tokens;
  (void)SetObjectText("vFormula", &text);
}

void VEngineObjectDialog::ObjectHit(const char* name, int16_t option) {
  if (IsObject(name, "vTab")) {
    formulaMode_ = option == kFormulaPage;
    FillFormats(formulaMode_);
  } else if (IsObject(name, "vFormat")) {
    GetObjectText("vFormat", &displayFormat_);
    const VStringArray* list = formulaMode_ ? &allFormats_ : FieldModeList(FieldType());
    const int32_t position = list ? PositionIn(*list, displayFormat_) : 0;
    ApplyFormat(position);
    (void)SetObjectLong("vFormats", position);
  } else if (IsObject(name, "vFormats")) {
    const int32_t position = option;
    // A pick outside the list shown (none, or a stale index) changes nothing.
    const VStringArray* list = formulaMode_ ? &allFormats_ : FieldModeList(FieldType());
    if (!list || position < 1 || position > list->GetCount()) return;
    VStr<255> text;
    GetObjectItemText("vFormats", position, &text);
    (void)SetObjectText("vFormat", &text);
    displayFormat_.SetString(&text);
    ApplyFormat(position);
  } else if (IsObject(name, "vFields")) {
    PickedField();
  } else if (IsObject(name, "bEdit")) {
    EditFormula();
  }
}

intptr_t VEngineObjectDialog::ObjectCallback(const char* name, int32_t) {
  if (!IsObject(name, "vFields")) return 0;
  PickedField();
  AcknowledgeObject();
  return 0;
}

bool VHostBridge::EditEngineObject(VHostExpression* record) {
  VEngineObjectDialog* dialog = new VEngineObjectDialog(nullptr, record);
  if (!dialog) return false;
  const bool accepted = dialog->DoModal(0);
  delete dialog;
  return accepted;
}

bool EditHostExpression(VHostExpression* record) { return VHostBridge::EditEngineObject(record); }
