// The structure as lists for the pickers of the debugger's neighbours
// (formula editor, query editor, runtime explorer): tables with their
// fields, or the fields of one table, in structure order or by name; and a
// few small helpers of those pickers.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "platform/qd/qd_types.h"
#include "platform/base/types.h"

struct HList;

// FillStructureList kinds and flags.
constexpr int16_t kStructureFieldsOfTable = 1;
constexpr int16_t kStructurePickedFields = 2;
constexpr int16_t kStructureTables = 3;
constexpr int16_t kListSortByName = 0x01;
constexpr int16_t kListNoSubtableChildren = 0x02;
constexpr int16_t kListNoBlobs = 0x04;
constexpr int16_t kListVisibleOnly = 0x08;
constexpr int16_t kListNoTexts = 0x10;
constexpr int16_t kListNoPictures = 0x20;

// Clears the list and fills it: the fields of `table` (kinds 1 and 2), or
// every table with its fields as children (kind 3, also when no table is
// given). Items carry the field number as id and icon 1150 + type; tables
// icon 500 and their name between the field-reference brackets.
void FillStructureList(Handle table, int16_t kind, int16_t flags, HList* list);
// Appends one item per field of the table to the list's top level (list
// given) or to a new chain (list none) whose first item is answered.
Handle FieldsOfTable(Handle table, int16_t flags, HList* list);
// The field's name (its full name with full set), empty for a number with
// bit 15 set or beyond the table's fields.
void FieldNameText(Handle table, int16_t field, StringPtr out, int16_t max, bool full);
// The main table's definition that holds a table or subtable definition.
Handle ParentTableOf(Handle descriptor);
// Numbers sorted by name: the table's fields, every table; the caller owns
// the array (none when memory is short).
HandleArray* FieldOrderList(int16_t table);
HandleArray* TableOrderList();
// Unsigned comparison: 1, 0 or -1.
int16_t CompareLongs(uint32_t a, uint32_t b);
// The formula editor's entry for a token-stream variable: rewrites the
// handle's block from a fresh copy of itself (nothing when it has none).
// Always false: the formula was not changed.
bool RefreshHandleCopy(int16_t table, Handle* tokens, int16_t mode);

// Whether the 1-bit mask, moved by (dh, dv), has its bit under the point
// set; false outside the mask (and for a mask without bits).
bool MaskPixelAt(Point point, const BitMap& mask, int16_t dh, int16_t dv);
// Draws icon `id` of the program's shared icon cache in the rectangle: 0, or
// -192 when the cache has no such icon (nothing is drawn then).
OSErr DrawCachedIcon(const Rect& rect, int16_t id);
