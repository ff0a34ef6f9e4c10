/*
 * Turns a format's name into its number by searching the host's string lists first and the
 * package's format menus after them. VTDisplayFormatNumber picks the search by kind, and each
 * search has its own fallback and its own way of numbering custom formats. Nothing is stored
 * between calls.
 */
#include "plugins/vtpro/entry/vt_formats.h"

#include "platform/rsrc/string_lists.h"
#include "platform/tbx/menus.h"
#include "platform/text/text_order.h"
#include "plugins/vtpro/entry/vt_package.h"

namespace {

constexpr int16_t kDateList = 73, kTimeList = 148, kPictureList = 75;
constexpr int16_t kTitleList = 14511, kAlternativeDateItem = 22;
// The package's menu slots of the format submenus 224, 225 and 226.
constexpr int kDateMenuSlot = 18, kTimeMenuSlot = 19, kPictureMenuSlot = 20;

bool SameName(ConstStringPtr a, ConstStringPtr b) {
  // The length tests keep an empty name from matching an empty list entry.
  return a[0] != 0 && b[0] != 0 && EqualText(a + 1, b + 1, a[0], b[0]);
}

bool ListEntryIs(int16_t list, int16_t item, ConstStringPtr name) {
  Str255 entry;
  GetListString(entry, list, item);
  return SameName(entry, name);
}

// The item of the package's menu in `slot` named `name`, else 0.
int16_t MenuItemNamed(Handle package, int slot, ConstStringPtr name) {
  MenuHandle menu = package ? VTPackage(package)->menus[slot] : nullptr;
  if (menu == nullptr) return 0;
  const int16_t count = MenuItemCount(menu);
  for (int16_t item = 1; item <= count; ++item) {
    Str255 text;
    ReadMenuItemText(menu, item, text);
    if (SameName(text, name)) return item;
  }
  return 0;
}

int16_t DateFormat(Handle package, ConstStringPtr name) {
  for (int16_t n = 1; n <= 7; ++n) {
    if (ListEntryIs(kDateList, n, name)) return n;
  }
  // The alternative title shares number 4 with the standard entry.
  if (ListEntryIs(kTitleList, kAlternativeDateItem, name)) return 4;
  return MenuItemNamed(package, kDateMenuSlot, name);
}

int16_t TimeFormat(Handle package, ConstStringPtr name) {
  Str255 entry;
  int16_t found = 0;
  // Stops at the first match, leaving that entry's text in `entry` for the test below.
  for (int16_t n = 1; n <= 5 && found == 0; ++n) {
    GetListString(entry, kTimeList, n);
    if (SameName(entry, name)) found = n;
  }
  // The entry read last: the equal one, or entry 5.
  static const uint8_t kTwelveHour[] = "\x08" "12:24 pm";
  // If the name matched entry 2 and that entry reads "12:24 pm", the answer is 5, not 2.
  if (entry[0] == kTwelveHour[0] && EqualText(entry + 1, kTwelveHour + 1, entry[0], kTwelveHour[0])) return 5;
  if (found != 0) return found;
  const int16_t custom = MenuItemNamed(package, kTimeMenuSlot, name);
  return custom != 0 ? custom : 5;
}

int16_t PictureFormat(Handle package, ConstStringPtr name) {
  for (int16_t n = 1; n <= 6; ++n) {
    if (ListEntryIs(kPictureList, n, name)) return n;
  }
  // Custom formats are told from the standard ones by their sign.
  return int16_t(-MenuItemNamed(package, kPictureMenuSlot, name));
}

}  // namespace

// An empty name gives 0 for dates and pictures but 5 for times.
int16_t VTDisplayFormatNumber(Handle package, int16_t kind, ConstStringPtr name) {
  if (name == nullptr) return 0;
  switch (kind) {
    case kVTDateKind: return DateFormat(package, name);
    case kVTTimeKind: return TimeFormat(package, name);
    case kVTPictureKind: return PictureFormat(package, name);
    default: return 0;
  }
}
