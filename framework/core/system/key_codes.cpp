#include "framework/core/system/key_codes.h"

#include "platform/tbx/events.h"

namespace {

struct KeyPair {
  uint8_t macKey;
  uint16_t keyCode;
};

// The Apple extended keyboard's fixed keys.
constexpr KeyPair kMacKeys[] = {
    {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {22, '6'}, {23, '5'}, {25, '9'}, {26, '7'},
    {28, '8'}, {29, '0'}, {36, 13},  {44, 61},  {48, 9},   {49, 32},  {51, 149}, {52, 152},
    {76, 152}, {53, 153}, {65, 46},  {67, 42},  {69, 43},  {75, 47},  {78, 45},  {82, 128},
    {83, 129}, {84, 130}, {85, 131}, {86, 132}, {87, 133}, {88, 134}, {89, 135}, {91, 136},
    {92, 137}, {96, 162}, {97, 163}, {98, 164}, {99, 160}, {100, 165}, {101, 166}, {103, 168},
    {105, 155}, {107, 156}, {109, 167}, {111, 169}, {113, 157}, {114, 154}, {115, 138},
    {116, 140}, {117, 150}, {118, 161}, {119, 139}, {120, 159}, {121, 141}, {122, 158},
    {123, 142}, {124, 143}, {125, 145}, {126, 144},
};

uint16_t FixedKeyCode(uint16_t keyCode) {
  const uint16_t key = keyCode & 0x7F;
  for (const KeyPair& pair : kMacKeys)
    if (pair.macKey == key) return pair.keyCode;
  return 0;
}

}  // namespace

uint16_t MacKeyToKeyCode(uint16_t keyCode) {
  if (const uint16_t fixed = FixedKeyCode(keyCode)) return fixed;
  // The layout's character counts only as a digit or an upper-case letter.
  uint8_t c = KeyLayoutCharacter(uint8_t(keyCode & 0x7F));
  if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ? c : 0;
}

int16_t KeyCodeToSpecialKey(uint16_t keyCode) {
  switch (keyCode) {
    case 9: return 30;
    case 13: return 37;
    case 32: return 31;
    case 149: return 33;
    case 150: return 21;
    case 152: return 34;
    case 153: return 35;
    case 154: return 20;
    default: break;
  }
  if (keyCode >= 138 && keyCode <= 145) return int16_t(22 + keyCode - 138);
  if (keyCode >= 155 && keyCode <= 157) return int16_t(17 + keyCode - 155);
  if (keyCode >= 158 && keyCode <= 169) return int16_t(5 + keyCode - 158);
  return 0;
}

int16_t MacKeyToSpecialKey(uint16_t keyCode) { return KeyCodeToSpecialKey(FixedKeyCode(keyCode)); }

int16_t HexDigitValue(int16_t character) {
  if (character < 0) return -1;
  if (character >= '0' && character <= '9') return int16_t(character - '0');
  if (character >= 'A' && character <= 'F') return int16_t(character - 'A' + 10);
  if (character >= 'a' && character <= 'f') return int16_t(character - 'a' + 10);
  return 255;
}
