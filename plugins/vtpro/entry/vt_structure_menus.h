// The report area's structure and variables menus, from which the editor
// picks fields and variables, and the lists that record them item by item
// (`fieldSourceList`, `variableSourceList`).
//
// Structure menus: the main table menu (id 129, `tableMenu`), the
// alternative table menu (also id 129, `tableSubmenus[0]`) and up to 125
// fields submenus (slot n in `tableSubmenus[n]`, id n + 129). Variables
// menus: the main menu (id 193, `variablesMenu`) and up to 31 group
// submenus (slot g in `variablesSubmenus[g]`, id g + 193; slot 0 empty).
// Both families are built from the host's structure or from a text array
// of the host language that the database's developer fills:
//
//   structure element  "menu;table;field[;label]"   (two ';' at least)
//   variables element  "group[;label[;name[;kind[;value]]]]"
//
// A linked preview shares its editor's menus and lists: every build here
// hands the new ones to a live twin, so neither keeps stale ones.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct VTObjectRecord;

constexpr int16_t kVTMaxTableSubmenus = 125;
constexpr int16_t kVTMaxVariableGroups = 31;
constexpr int32_t kVTNotATextArray = -8002;

// From the host's structure with the area's structure options (the host,
// never the report's menu, is the source). 0 or the first list error; the
// menus built so far stay.
OSErr VTBuildStructureMenus(Handle context);
// Command 28. An empty name, or an array without elements, builds from the
// host. -8002 (nothing changed) when the name gives no text array; else
// the last field-list error, or 0.
OSErr VTStructureMenusFromArray(Handle context, ConstStringPtr arrayName);
// Command 30 and the area's creation. An empty name gives the four
// built-in entries; an array without elements no menus at all. -8002
// (nothing changed) when the name gives no text array.
OSErr VTVariablesMenuFromArray(Handle context, ConstStringPtr arrayName);

// The structure map. A new map has room for `entries` (grows by 50 when
// full; an entry that cannot be added is dropped). Disposing frees the
// cached structure list too.
Handle VTNewStructureMap(int32_t entries);
void VTDisposeStructureMap(Handle* map);
void VTTrimStructureMap(Handle map);
void VTAddMapEntry(Handle map, int16_t menuId, int16_t item, int16_t table, int16_t field);
// The first entry of the table and field; -1 when none (or no map).
int32_t VTFindMapEntry(Handle map, int16_t table, int16_t field);
// The first entry of that menu item whose field is -1 exactly when *field
// is -1: 1 with its table and field, else 0.
int16_t VTFindMapEntryByItem(Handle map, int16_t menuId, int16_t item, int16_t* table, int16_t* field);
// The text of entry `index`'s menu item; empty for an index out of range.
void VTStructureItemText(Handle context, int32_t index, StringPtr out);
// "[table item]field item" from the menus, 1; when the menus lack a text,
// the host's names (`VTFieldReferenceText`) and whether they were found.
int16_t VTStructureReferenceText(Handle context, int16_t table, int16_t field, StringPtr out);
// Clear forgets the menus (a new context); Dispose frees them.
void VTClearStructureMenus(Handle context);
void VTDisposeStructureMenus(Handle context);
// Gives every submenu's table an entry in the main table menu and fills an
// empty alternative table menu from the main one.
void VTFinishStructureMenus(Handle context);

// The variables list: room for `entries` (grows by 50 when full).
Handle VTNewVariableList(int32_t entries);
void VTFreeVariableList(Handle* list);
void VTTrimVariableList(Handle list);
void VTAddVariableEntry(Handle list, int16_t menuId, int16_t item, ConstStringPtr label, ConstStringPtr name,
                        int16_t kind, int32_t value);
// 1 with the first record of the menu item copied out, else 0.
int16_t VTFindVariableEntryByItem(Handle list, int16_t menuId, int16_t item, StringPtr label, StringPtr name,
                                  int16_t* kind, int32_t* value);
// The record of a variable object: its name, the kind and, for kind 3, the
// element. -1 when none.
int32_t VTFindVariableEntryByName(Handle list, const VTObjectRecord& object, int16_t kind, int32_t element);
void VTVariableItemText(Handle context, int32_t index, StringPtr out);
void VTClearVariableMenus(Handle context);
void VTDisposeVariableMenus(Handle context);
// Main-menu item g opens the submenu of group g.
void VTFinishVariableMenus(Handle context);
