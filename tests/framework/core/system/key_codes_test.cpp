#include "framework/core/system/key_codes.h"

#include <gtest/gtest.h>

TEST(KeyCodes, MacKeysTranslateThroughBothTables) {
  struct Case {
    uint16_t macKey;
    uint16_t keyCode;
    int16_t special;
  };
  const Case cases[] = {
      {122, 158, 5},   // F1
      {111, 169, 16},  // F12
      {105, 155, 17},  // F13
      {113, 157, 19},  // F15
      {114, 154, 20},  // Help
      {117, 150, 21},  // forward delete
      {115, 138, 22},  // Home
      {119, 139, 23},  // End
      {116, 140, 24},  {121, 141, 25}, {123, 142, 26}, {124, 143, 27},
      {126, 144, 28},  {125, 145, 29},  // Up, Down
      {48, 9, 30},     {49, 32, 31},   {51, 149, 33},
      {52, 152, 34},   {76, 152, 34},  // both Enter keys
      {53, 153, 35},   {36, 13, 37},
      {82, 128, 0},    {89, 135, 0},   {91, 136, 0}, {92, 137, 0},  // keypad digits
      {22, '6', 0},    {23, '5', 0},   {29, '0', 0}, {44, 61, 0},   {65, '.', 0},
      {122 + 128, 158, 5},  // only the low 7 bits count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.macKey);
    EXPECT_EQ(MacKeyToKeyCode(c.macKey), c.keyCode);
    EXPECT_EQ(KeyCodeToSpecialKey(c.keyCode), c.special);
    EXPECT_EQ(MacKeyToSpecialKey(c.macKey), c.special);
  }
}

TEST(KeyCodes, LettersComeFromTheLayoutAndOtherKeysAnswerZero) {
  EXPECT_EQ(MacKeyToKeyCode(0), 'A');   // through the layer's keyboard layout
  EXPECT_EQ(MacKeyToKeyCode(1), 'S');
  EXPECT_EQ(MacKeyToKeyCode(6), 'Z');
  EXPECT_EQ(MacKeyToKeyCode(58), 0);    // the option key types nothing
  EXPECT_EQ(MacKeyToKeyCode(102), 0);   // no key at all
  EXPECT_EQ(MacKeyToSpecialKey(0), 0);
  EXPECT_EQ(KeyCodeToSpecialKey('A'), 0);
  EXPECT_EQ(KeyCodeToSpecialKey(170), 0);
}

TEST(KeyCodes, HexDigitValues) {
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('A'), 10);
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('g'), 255);
  EXPECT_EQ(HexDigitValue(' '), 255);
  EXPECT_EQ(HexDigitValue(-3), -1);
}
