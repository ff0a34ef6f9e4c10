// The structure as the name lists show it: tables and fields with their
// hidden flags, the user's structure view (the tables and fields the user
// sees, in the user's order, under the registry's titles), the process that
// edits the structure, and the field lists of the structure list dialogs.
//
// The user view is kept in memory for the run (no stored form is defined);
// an empty view means there is none and everything is shown by number.
// Names are length-prefixed, at most 31 characters.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

// The view number of the user's structure view.
constexpr int32_t kUserViewNumber = 911;

struct ViewTableEntry {
  int16_t table;               // physical table number
  bool wholeTable;             // every field, in field order
  std::vector<int16_t> fields; // otherwise these, in this order
};

// The user view, in the order it shows tables; empty: no view.
extern std::vector<ViewTableEntry> UserStructureView;
// The process editing the structure, 0 when none.
extern int16_t StructureEditorProcess;

// ---- the description of the open structure ----
int16_t DescribedTableCount();
// False for a bad table.
bool DescribeTable(int16_t table, Str255 name, bool* hidden);
// False for a bad table or field. *type is the field's type code
// (kFieldSubtable for a subtable field).
bool DescribeField(int16_t table, int16_t field, Str255 name, uint8_t* type, bool* hidden);

// ---- StructureView, by view number ----
// Tables in the view; 0 when the number names no view or the view is empty.
int16_t StructureViewTableCount(int32_t view);
// View table n (1-based): its title, physical number and field count. False
// outside the view.
bool StructureViewTable(int32_t view, int16_t n, Str255 title, int16_t* table, int16_t* fieldCount);
// Field m (1-based) of view table n: its title and physical number.
bool StructureViewField(int32_t view, int16_t n, int16_t m, Str255 title, int16_t* field);

// ---- BuildFieldList ----
struct FieldListItem {
  Str31 title;
  int16_t table;  // the table, or the subtable field's table for subfields
  int16_t field;
  uint8_t type;
  std::vector<FieldListItem> sublist;  // a subtable's fields
};

// Options of the structure list dialogs, passed through as they come.
struct FieldListOptions {
  bool withSubtables;      // +2 > 0: a subtable field lists its subtable's fields
  uint8_t withHidden;      // +8: hidden fields are listed too
  bool inView;             // +284 is the user view and one is defined
  uint8_t subtablesOnly;   // +9: only subtable fields (and their fields)
  ConstStringPtr types;    // +276: the type codes taken, as a length-prefixed text; null or empty: all
};

// Fills `items` (cleared first) with the fields of a table's definitions that
// the options select, under their displayed titles, and answers how many
// fields were taken (subfields included).
int32_t BuildFieldList(Handle descriptor, std::vector<FieldListItem>* items, const FieldListOptions& options);

// The tip text of a field (or of a variable, field 0) shown by a form. The
// structure keeps no help texts of fields or variables, so it is empty.
void FieldHelpText(int16_t field, int16_t table, const void* variable, Handle descriptor, int16_t refNum,
                   Str255 text, int16_t maximum);
