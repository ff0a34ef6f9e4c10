// Display format numbers by name, for the language (command 77): a date,
// time or picture format named as the host names its standard formats
// (its string lists 73, 148 and 75 of the resource chain) or as the items
// of the package's format menus (custom formats). Names compare as the
// layer compares texts (case and diacritics ignored); an empty entry names
// nothing.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kVTPictureKind = 3, kVTDateKind = 4, kVTTimeKind = 11;

// Dates: the standard format's number (1 to 7), 4 for the host's
// alternative name of that format, a custom format's menu item, else 0.
// Times: the standard format's number (1 to 5), a custom item, else 5;
// a name equal to the entry "12:24 pm" gives 5. Pictures: the standard
// format's number (1 to 6), minus a custom format's item, else 0. Any
// other kind: 0.
int16_t VTDisplayFormatNumber(Handle package, int16_t kind, ConstStringPtr name);
