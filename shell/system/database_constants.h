// What the open database adds to the server's defaults: the named constants
// of its 'QZK#' lists (and of the program's), and its default fonts ('xfon' 0).
//
// Constants: each text of a 'QZK#' list is "name:value" or "name:value:type"
// (type i or l longint, r real, s fixed string, t text; none a longint). The
// language asks for a constant by name (language/tokens/symbols.h,
// NamedConstantLookup) and makes its value from the text and the type;
// LoadDatabaseConstants installs that lookup over the list and
// DisposeConstants takes it out. Lists of an id below 15000 count once (the
// first found: the structure's before the program's); ids from 15000 up are
// all used. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

constexpr ResType kConstantListType = FourCC("QZK#");
constexpr int16_t kSharedConstantIds = 15000;
constexpr int32_t kConstantNameLimit = 80;
constexpr ResType kDatabaseFontsType = FourCC("xfon");

struct ConstantEntry {
  Str255 name;
  Str255 value;
  uint8_t type;  // i l r s t, lower case
  int16_t resourceId;
  int16_t item;  // 1-based in its list
};
extern std::vector<ConstantEntry> ConstantsList;

// Adds the constants of one list's bytes (a 16-bit count in machine order,
// then length-prefixed texts); a list cut short keeps what was whole.
void AddConstantList(int16_t resourceId, const uint8_t* bytes, int32_t size);
void LoadDatabaseConstants();
void DisposeConstants();

// The five default font settings of the database (default font, regular
// size, large size, message font, message size) and their size mode, handed
// to the default-font set-up installed by its owner.
using DefaultFontSetUp = void (*)(const int16_t settings[5], int16_t sizeMode);
void InstallDefaultFontSetUp(DefaultFontSetUp setUp);
// 0, or the resource error when the database has no 'xfon' 0.
OSErr LoadDatabaseFonts();
