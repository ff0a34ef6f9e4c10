// Small routines the area, its dialogs and the commands share: the colour,
// font-size and line-kind pop-up menus, the host's key codes, names with a
// number suffix ("name{3}"), and the empty values of each kind.
#pragma once

#include <cstdint>

class VString;
class VValue;

// The system colour picker: the current colour in, the chosen one out;
// false when the user cancels. None is installed by default, and item 9
// (10 with "no colour") then answers not ok.
using CXColorPicker = bool (*)(int32_t current, int32_t* chosen);
void CXSetColorPicker(CXColorPicker picker);
// The number the size item asks for: the prompt and the current size in,
// the typed number out; false when cancelled. The default asks the host.
using CXNumberRequest = bool (*)(const VString* prompt, int32_t current, int32_t* answer);
void CXSetNumberRequest(CXNumberRequest request);

// Items 1 to 8: the standard colours 10, 13, 12, 16, 11, 15, 14, 0; 9 the
// picker; others not ok.
bool ColorFromMenuItem(int16_t item, int32_t* colour);
// Item 1 no colour, 2 to 9 the eight standard colours, 10 the picker.
bool ColorFromMenuItemWithNone(int16_t item, int32_t* colour);
// -1 gives 0; the eight standard colours 1 to 8; any other colour 9.
int16_t MenuItemFromColor(int32_t colour);
// -1 gives 0; no colour 1; the standard colours 2 to 9; any other 10.
int16_t MenuItemFromColorWithNone(int32_t colour);
// Items 1 to 7: 9, 10, 12, 14, 18, 24, 36; item 8 asks for a size (below 0
// beeps and gives 0, 128 or more beeps and gives 127); others not ok.
bool FontSizeFromMenuItem(int16_t item, int16_t currentSize, int16_t* size);
int16_t MenuItemFromFontSize(int16_t size);
// Items 0 to 14 to the line kinds; any other item 255.
uint8_t LineKindFromMenuItem(int16_t item);
// The framework's key code to the host's key code of area key events; 0
// for a key the host has no code for.
int16_t HostKeyCode(int32_t key);
// out = the name up to its first "{", then "{number}".
void SetNameSuffixNumber(const VString* name, int32_t number, VString* out);
// For a name holding "{": the part before it and the number between the
// braces (a number that does not fit 32 bits is refused). False without a
// suffix or with a bad one.
bool GetNameSuffixNumber(const VString* name, VString* outName, int32_t* number);
// A new empty value of the kind, the caller's; null for a kind the sheet
// makes no value of.
VValue* MakeValueOfKind(int32_t kind);
