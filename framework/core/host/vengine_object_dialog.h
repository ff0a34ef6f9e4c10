// VEngineObjectDialog: the dialog on the host form "EditEngineObject" that
// edits an engine object (a VHostExpression): either a table's field (page 1
// of "vTab") or a formula (page 2), with the display format its values are
// shown with. The format lists come from string lists of the framework's
// resource file: alpha and text formats (156), numbers (74), dates (73),
// times (148), booleans (450), and all five appended in that order.
//
// The dialog works on copies: the table and field (in the user's structure
// view), a copy of the record's tokens, the display format and the date and
// time format indexes (1-based items of lists 73 and 148; 0 none). A date or
// time format is kept as its index with an empty display format. Only an
// accepted run writes the record; cancel leaves it as it was.
//
// Form objects: "vTab", "bOK", "bCancel", "bEdit", "vFormula", "vFields" (the
// table's field list), "vFormats" (the format list) and "vFormat" (the
// chosen format's text).
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"

class VHostExpression;

class VEngineObjectDialog : public VDialQZ {
 public:
  VEngineObjectDialog(VDialogOwner* owner, VHostExpression* record);
  ~VEngineObjectDialog() override;

  int16_t GetTable() const { return table_; }
  int16_t GetField() const { return field_; }
  int32_t GetDateFormat() const { return dateFormat_; }
  int32_t GetTimeFormat() const { return timeFormat_; }
  const VString* GetDisplayFormat() const { return &displayFormat_; }
  Handle GetFormula() const { return formula_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  intptr_t ObjectCallback(const char* name, int32_t event) override;

 private:
  // The host's type of the chosen field, -1 when it has none.
  int16_t FieldType() const;
  // The list that field mode shows for the type; null for other types.
  const VStringArray* FieldModeList(int16_t type) const;
  void FillFormats(bool formulaMode);
  // The display format has just been typed or picked; position is its
  // 1-based place in the list shown (0 when it is not there).
  void ApplyFormat(int32_t position);
  void PickedField();
  void EditFormula();

  VStringArray alphaFormats_;
  VStringArray numberFormats_;
  VStringArray dateFormats_;
  VStringArray timeFormats_;
  VStringArray booleanFormats_;
  VStringArray allFormats_;
  VStr<80> displayFormat_;
  VHostExpression* record_;
  int32_t timeFormat_ = 0;
  int32_t dateFormat_ = 0;
  int16_t table_ = 1;
  int16_t field_ = 1;
  Handle formula_ = nullptr;
  bool formulaMode_ = false;
};

// Runs the dialog modally on the record, without an owner; true when the
// user accepted it (the record then holds the choice).
bool EditHostExpression(VHostExpression* record);
