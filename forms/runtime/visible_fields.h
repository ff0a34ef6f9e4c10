// The tables and fields that the dialogs picking tables and fields show: only
// what the designer left visible, in the titles registry's order when asked
// and the registry has one.
//
// A field is visible when it is no subtable field (type 7) and its invisible
// flag is clear; a table when its structure entry's invisible byte is 0.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// One table of a visible table list. The list is a handle of these, in place;
// `fields` is a handle of 16-bit field numbers, slot 0 unused, slots 1 to
// `fieldCount` the visible fields, one slot per field of the table and one
// more. Both handles belong to the list (DisposeTableFieldLists).
struct TableFieldsEntry {
  int16_t table;
  int16_t fieldCount;
  Handle fields;
};

// True when no field of the table is visible, also for a table without
// fields or a number that names no table.
bool TableHasNoVisibleField(int16_t table);
// True when the structure marks the table invisible (or names no such table).
bool TableIsInvisible(int16_t table);

// Makes the field-number list of a table definition. With `registryOrder`
// and a registry entry for the table, the entry's order and invisible flags
// decide; otherwise the definition's. 0 or -108 (then *list is null and
// *count 0).
OSErr VisibleFieldNumbers(Handle descriptor, Handle* list, int16_t* count, bool registryOrder);

// The visible tables, each with its visible fields. With `registryOrder`
// and a registry, in the registry's order (a table without a visible field or
// hidden itself is kept only for the shell's special process); otherwise in
// table order, leaving out hidden tables and tables without a visible field.
// 0 or -108 (then nothing is kept: *list null, *count 0).
OSErr BuildVisibleTableList(Handle* list, int16_t* count, bool registryOrder);
// The entry n (0-based) of a list.
TableFieldsEntry VisibleTableEntry(Handle list, int16_t n);
// Frees every entry's field list, then the list. A null list is nothing.
void DisposeTableFieldLists(Handle list, int16_t count);
