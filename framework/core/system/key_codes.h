// Key codes of the framework: Apple virtual key codes (as the layer reports
// them in keyboard events) translated into the framework's 16-bit key codes
// and its special-key numbers, and the value of a hexadecimal digit.
//
// Framework key codes: printable characters keep their code; keypad digits
// are 128-137, navigation and editing keys 138-154, F13-F15 155-157 and F1-F12
// 158-169. Nothing here fails: an unknown key answers 0.
#pragma once

#include <cstdint>

// Only the low 7 bits of the key code count. Keys outside the fixed table
// go through the layer's keyboard layout and count only as a digit or an
// upper-case letter (their character code); any other key answers 0.
uint16_t MacKeyToKeyCode(uint16_t keyCode);
// 0 for codes that are not special keys.
int16_t KeyCodeToSpecialKey(uint16_t keyCode);
int16_t MacKeyToSpecialKey(uint16_t keyCode);
// The names the views use: the framework key of a toolbox key code, and the
// index of a framework key's name in the key-name list ('STR#' 9000).
inline uint16_t MacKeyToFrameworkKey(uint16_t keyCode) { return MacKeyToKeyCode(keyCode); }
inline int16_t FrameworkKeyNameIndex(uint16_t keyCode) { return KeyCodeToSpecialKey(keyCode); }
// 0-15 for 0-9, A-F, a-f; -1 below 0 (never for a byte); 255 otherwise.
int16_t HexDigitValue(int16_t character);
