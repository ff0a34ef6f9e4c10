// VSystem: construction, the locale read once, the boolean words, the OS
// kind and the forwarders to the text converter.
#include "framework/core/io/vsystem.h"

#include <cstdlib>

#include "framework/core/strings/vtext_converter.h"
#include "platform/base/random_number.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/colour_picker.h"
#include "platform/text/win_locale.h"

VSystem* gSystem = nullptr;
int32_t gSystemVersion = 0;

namespace {

// XP or later: the NT family, so the wide-character paths are taken.
constexpr int32_t kSystemVersionNT = 7;

constexpr uint32_t kInitialCustomColours[kCustomColourCount] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
    0x888888, 0x000088, 0x008800, 0x880000, 0x008888, 0x888800, 0x880088, 0xCCCCCC,
};

// The item's ANSI text, empty when the locale has none.
bool LocaleText(win::LCTYPE item, char* buffer, int32_t size) {
  return win::GetLocaleInfoA(win::LOCALE_USER_DEFAULT, item, buffer, size) > 1;
}

char16_t UnicodeOf(uint8_t c) {
  if (gTextConverter) return gTextConverter->AnsiCharToUnicode(c);
  return c < 0x80 ? char16_t(c) : 0;
}

// A separator's first character; an empty item leaves the old one.
void ReadSeparator(win::LCTYPE item, char16_t* separator) {
  char text[16];
  if (LocaleText(item, text, sizeof text)) *separator = UnicodeOf(uint8_t(text[0]));
}

// AM and PM texts start with a space so that they follow the digits.
void ReadDayHalfText(win::LCTYPE item, VString* out) {
  char text[80];
  out->Empty(false);
  if (!LocaleText(item, text, sizeof text)) return;
  if (text[0] != ' ') out->AppendAnsiChar(' ');
  out->AppendAnsiCString(text);
}

void SetLocaleText(win::LCTYPE item, VString* out) {
  char text[80];
  if (LocaleText(item, text, sizeof text)) out->SetAnsiCString(text);
  else out->SetAnsiCString("");
}

}  // namespace

VSystem::VSystem() {
  lastClickTicks_ = GetTicks();
  ReadLocale();
  // The layer always runs the NT family's paths; no version query needed.
  gSystemVersion = kSystemVersionNT;
  for (int32_t i = 0; i < kCustomColourCount; ++i) customColours_[i] = kInitialCustomColours[i];
  CreateLists();
}

VSystem::~VSystem() {
  SetFolderItemList(nullptr);
  DeleteLists();
}

void VSystem::ReadLocale() {
  ReadSeparator(win::LOCALE_SDECIMAL, &decimalSeparator_);
  ReadSeparator(win::LOCALE_STHOUSAND, &thousandsSeparator_);
  ReadSeparator(win::LOCALE_SDATE, &dateSeparator_);
  ReadSeparator(win::LOCALE_STIME, &timeSeparator_);
  char text[16];
  if (LocaleText(win::LOCALE_IDATE, text, sizeof text) && text[0] >= '0' && text[0] <= '2')
    dateOrder_ = text[0] - '0';
  ReadDayHalfText(win::LOCALE_S1159, &amText_);
  ReadDayHalfText(win::LOCALE_S2359, &pmText_);
  if (LocaleText(win::LOCALE_IFIRSTDAYOFWEEK, text, sizeof text) && text[0] >= '0' && text[0] <= '6')
    firstDayOfWeek_ = text[0] == '6' ? 0 : text[0] - '0' + 1;
}

void VSystem::GetDayName(int32_t day, bool abbreviated, VString* out) const {
  if (!out) return;
  if (day < 0 || day > 6) {
    out->SetAnsiCString("");
    return;
  }
  // The locale counts Monday as 1 and Sunday as 7.
  const win::LCTYPE first = abbreviated ? win::LOCALE_SABBREVDAYNAME1 : win::LOCALE_SDAYNAME1;
  SetLocaleText(first + win::LCTYPE(day == 0 ? 6 : day - 1), out);
}

void VSystem::GetMonthName(int32_t month, bool abbreviated, VString* out) const {
  if (!out) return;
  if (month < 1 || month > 12) {
    out->SetAnsiCString("");
    return;
  }
  const win::LCTYPE first = abbreviated ? win::LOCALE_SABBREVMONTHNAME1 : win::LOCALE_SMONTHNAME1;
  SetLocaleText(first + win::LCTYPE(month - 1), out);
}

void VSystem::GetListText(bool flag, VString* out) {
  if (!listTextsRead_) {
    uint8_t text[256];
    GetListString(text, kBooleanWordsList, 1);
    falseText_.SetMacPString(text);
    GetListString(text, kBooleanWordsList, 2);
    trueText_.SetMacPString(text);
    listTextsRead_ = true;
  }
  if (out) out->SetString(flag ? &trueText_ : &falseText_);
}

int32_t GetSystemVersion() {
  if (gSystemVersion == 0) gSystemVersion = kSystemVersionNT;
  return gSystemVersion;
}

int32_t VSystem::GetSystemVersion() const {
  if (gSystemVersion == 0) gSystemVersion = kSystemVersionNT;
  return gSystemVersion;
}

int32_t VSystem::RandomBetween(int32_t a, int32_t b) const {
  const int64_t span = std::llabs(int64_t(b) - int64_t(a));
  // Counted up from the lower bound, so bounds given high first still hold
  // the result.
  const int64_t low = a < b ? a : b;
  return int32_t(low + ((span * (int64_t(RandomNumber()) + 32768)) >> 16));
}

void VSystem::MapUpper(char16_t* text, int32_t count, bool accents) const {
  if (gTextConverter && text) gTextConverter->MapUpper(text, count, accents);
}

char16_t VSystem::AnsiCharToUnicode(uint8_t character) const { return UnicodeOf(character); }

bool VSystem::ChooseColor(uint32_t* colour) {
  if (!colour) return false;
  const uint32_t old = *colour & 0xFFFFFF;
  const RGBColor start{uint16_t((old & 0xFF) * 257), uint16_t(((old >> 8) & 0xFF) * 257),
                       uint16_t(((old >> 16) & 0xFF) * 257)};
  RGBColor chosen = start;
  if (!PickColourDialog(nullptr, start, &chosen)) return false;
  const uint32_t picked = uint32_t(chosen.red >> 8) | uint32_t(chosen.green >> 8) << 8 | uint32_t(chosen.blue >> 8) << 16;
  if (picked == old) return false;
  *colour = picked;
  return true;
}
