/*
 * Turns pop-up menu items into colours, font sizes and line kinds, turns colours and sizes back
 * into items, maps key codes, and builds or reads names with a braced number. Colours and sizes
 * each go through one table used in both directions, so a table's order is the menu's order and
 * its index 0 is item 1. The variants with a "no colour" entry reuse the plain lookups, shifted by
 * one. The state kept between calls is two replaceable callbacks, one that picks a colour and one
 * that asks for a number.
 */
#include "plugins/qzview/document/cx_view_routines.h"

#include <string>

#include "framework/framework.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzview/model/cx_attributes.h"

namespace {

// The standard colours of menu items 1 to 8.
constexpr int16_t kMenuColours[8] = {10, 13, 12, 16, 11, 15, 14, 0};

CXColorPicker gPicker = nullptr;

// A cancelled request leaves answer untouched.
bool HostNumberRequest(const VString* prompt, int32_t current, int32_t* answer) {
  VUniString value;
  value.SetCString(std::to_string(current).c_str(), 1);
  if (!RequestText(prompt, &value, nullptr, nullptr, true)) return false;
  *answer = value.GetLong();
  return true;
}

CXNumberRequest gNumberRequest = HostNumberRequest;

// Compares the resolved colours, not the table numbers, so the first match wins if two entries
// resolve to the same colour. 0 means not a standard colour.
int16_t StandardIndexOf(int32_t colour) {
  for (int16_t i = 0; i < 8; ++i)
    if (GetStandardColor(kMenuColours[i]) == colour) return int16_t(i + 1);
  return 0;
}

}  // namespace

void CXSetColorPicker(CXColorPicker picker) { gPicker = picker; }
// Null brings back the default request, so the size item keeps working.
void CXSetNumberRequest(CXNumberRequest request) { gNumberRequest = request ? request : HostNumberRequest; }

bool ColorFromMenuItem(int16_t item, int32_t* colour) {
  if (item >= 1 && item <= 8) {
    *colour = GetStandardColor(kMenuColours[item - 1]);
    return true;
  }
  // colour is read as well as written here: it must hold the current colour before the call, as
  // the picker receives it.
  if (item == 9 && gPicker) return gPicker(*colour, colour);
  return false;
}

bool ColorFromMenuItemWithNone(int16_t item, int32_t* colour) {
  if (item == 1) {
    *colour = kCXNoBackground;
    return true;
  }
  // Item 2 becomes plain item 1, and item 10 becomes item 9, the picker.
  if (item >= 2 && item <= 10) return ColorFromMenuItem(int16_t(item - 1), colour);
  return false;
}

int16_t MenuItemFromColor(int32_t colour) {
  if (colour == -1) return 0;
  const int16_t index = StandardIndexOf(colour);
  return index ? index : 9;
}

int16_t MenuItemFromColorWithNone(int32_t colour) {
  if (colour == -1) return 0;
  if (colour == kCXNoBackground) return 1;
  const int16_t index = StandardIndexOf(colour);
  return index ? int16_t(index + 1) : 10;
}

namespace {
constexpr int16_t kMenuSizes[7] = {9, 10, 12, 14, 18, 24, 36};
}

bool FontSizeFromMenuItem(int16_t item, int16_t currentSize, int16_t* size) {
  if (item >= 1 && item <= 7) {
    *size = kMenuSizes[item - 1];
    return true;
  }
  if (item != 8 || !gNumberRequest) return false;
  VUniString prompt;
  prompt.SetCString("Font size:", 1);
  int32_t answer = 0;
  if (!gNumberRequest(&prompt, currentSize, &answer)) return false;
  // A corrected answer still counts as success: 200 is stored as 127 and the caller gets true.
  if (answer < 0) {
    SysBeep(1);
    answer = 0;
  } else if (answer >= 128) {
    SysBeep(1);
    answer = 127;
  }
  *size = int16_t(answer);
  return true;
}

int16_t MenuItemFromFontSize(int16_t size) {
  for (int16_t i = 0; i < 7; ++i)
    if (kMenuSizes[i] == size) return int16_t(i + 1);
  // Size 14 is item 4 and 11 is item 8, the one that asks; 255 selects no item.
  return size == 255 ? 0 : 8;
}

uint8_t LineKindFromMenuItem(int16_t item) {
  // The kinds do not follow the item order: items 1 and 2 give 13 and 14, and from item 3 on the
  // kind is the item less 2.
  static constexpr uint8_t kKinds[15] = {0, 13, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  return item >= 0 && item <= 14 ? kKinds[item] : 255;
}

// Codes from 155 up to 169 map to negative numbers, so callers must keep the sign. No listed key
// maps to 0.
int16_t HostKeyCode(int32_t key) {
  switch (key) {
    case 9: return 9;
    case 13: return 13;
    case 138: return 1;
    case 139: return 4;
    case 140: return 11;
    case 141: return 12;
    case 142: return 28;
    case 143: return 29;
    case 144: return 30;
    case 145: return 31;
    case 149: return 8;
    case 150: return 127;
    case 152: return 3;
    case 153: return 27;
    case 154: return 5;
    case 155: return -5;
    case 156: return -107;
    case 157: return -113;
    case 158: return -122;
    case 159: return -120;
    case 160: return -99;
    case 161: return -118;
    case 162: return -96;
    case 163: return -97;
    case 164: return -98;
    case 165: return -100;
    case 166: return -101;
    case 167: return -109;
    case 168: return -103;
    case 169: return -111;
    default: return 0;
  }
}

// The kept part is copied before out is emptied, so out may be the name itself. "a{3}" with 12
// gives "a{12}".
void SetNameSuffixNumber(const VString* name, int32_t number, VString* out) {
  std::u16string kept;
  for (int32_t i = 1; i <= name->GetLength(); ++i) {
    const char16_t c = name->GetUniChar(i);
    if (c == u'{') break;
    kept.push_back(c);
  }
  out->Empty(false);
  for (char16_t c : kept) out->AppendUniChar(c);
  out->AppendUniChar(u'{');
  out->AppendCString(std::to_string(number).c_str(), 1);
  out->AppendUniChar(u'}');
}

bool GetNameSuffixNumber(const VString* name, VString* outName, int32_t* number) {
  const int32_t length = name->GetLength();
  int32_t open = 0;
  for (int32_t i = 1; i <= length && !open; ++i)
    if (name->GetUniChar(i) == u'{') open = i;
  if (!open) return false;
  // A bounded signed decimal up to the closing brace.
  int32_t at = open + 1;
  bool negative = false;
  if (at <= length && (name->GetUniChar(at) == u'-' || name->GetUniChar(at) == u'+'))
    negative = name->GetUniChar(at++) == u'-';
  int64_t value = 0;
  int32_t digits = 0;
  for (; at <= length && name->GetUniChar(at) >= u'0' && name->GetUniChar(at) <= u'9'; ++at, ++digits) {
    value = value * 10 + (name->GetUniChar(at) - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the digits run.
    // The extra 1 lets -2147483648 through.
    if (value > int64_t(INT32_MAX) + (negative ? 1 : 0)) return false;
  }
  if (digits == 0 || at > length || name->GetUniChar(at) != u'}') return false;
  // Both outputs are written after the whole suffix is accepted, so a refusal changes neither;
  // outName may be null.
  if (outName) {
    outName->Empty(false);
    for (int32_t i = 1; i < open; ++i) outName->AppendUniChar(name->GetUniChar(i));
  }
  *number = int32_t(negative ? -value : value);
  return true;
}

VValue* MakeValueOfKind(int32_t kind) {
  switch (kind) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7:
    case 100: case 101: case 102: case 104: case 105: case 106: case 107:
      return VValue::CreateByKind(kind);
    case 8: return new VStr<255>();
    default: return nullptr;
  }
}
