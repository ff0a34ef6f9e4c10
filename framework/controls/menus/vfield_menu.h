// The host's tables and fields as a framework menu: one sub-menu per table
// the host shows, titled with the table's name, holding its fields. Every
// item carries the command given; a field item's value is its table in the
// high 16 bits and its field in the low 16 bits (the host's own numbers,
// not those of the user's structure view).
#pragma once

#include <cstdint>

class VMenu;
class VString;

// A field item's value and back.
inline int32_t TableFieldItemValue(int16_t table, int16_t field) {
  return int32_t((uint32_t(uint16_t(table)) << 16) | uint16_t(field));
}
inline int16_t TableOfItemValue(int32_t value) { return int16_t(uint32_t(value) >> 16); }
inline int16_t FieldOfItemValue(int32_t value) { return int16_t(uint32_t(value) & 0xFFFFu); }

// Appends the tables to the menu and gives it the title (none: kept).
// Hidden tables and fields are left out, and so are the fields whose host
// type is in leftOutTypes (ended by 0; null for none); a table left with no
// field makes no sub-menu. Answers the number of tables appended.
int16_t AppendTableFieldMenus(VMenu* menu, int32_t commandNumber, const VString* title,
                              const int16_t* leftOutTypes);
