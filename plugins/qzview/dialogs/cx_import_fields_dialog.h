// "CXImportFields": the fields whose values go into the sheet, one column
// per field from the current cell to the right, each over the chosen
// table's current selection. The user picks a table in "popTables" and
// orders full field names ("[Table]Field") in "arFields"; the host may
// query or sort the table first. Nothing reaches the document before OK.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"

class CXDocument;
class VString;

class CXImportFields : public VDialQZ {
 public:
  explicit CXImportFields(CXDocument* owner) : VDialQZ(nullptr, "CXImportFields"), owner_(owner) {}

  // The field "bCopy" took (user-view numbers; 0 and 0 before).
  int16_t CopiedTable() const { return copiedTable_; }
  int16_t CopiedField() const { return copiedField_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  // A drop on "arFields" inserts the field the host finds under the point.
  void OnClick4(const char* name, int16_t option, Point where, uint16_t modifiers) override;

 private:
  void ButtonState();
  // The full name of (table, field) at the chosen item (pushing it down),
  // or after the last item when none is chosen or atEnd; it is chosen.
  void Insert(int16_t table, int16_t field, bool atEnd);
  // The table chosen in "popTables" (user view), 0 for none.
  int16_t ChosenTable();
  // Item n of "arFields" read back as user-view numbers, 0 and 0 when the
  // host does not find the name.
  void ItemField(int32_t n, int16_t* table, int16_t* field);

  CXDocument* owner_;
  int16_t copiedTable_ = 0;
  int16_t copiedField_ = 0;
};
