/*
 * Builds a pop-up menu from a string list, hangs sub-menus from some of its items and translates
 * the selection into a value and a kind. Fill comes first and calls AddSubMenu for items that
 * match a sub-menu code; PopUp then fills the formats sub-menu, shows the menu and passes the raw
 * selection to ChoiceOf. Between the two calls the owner can still set valueType, which decides
 * the formats offered. The menu fields tell ChoiceOf where a selection came from, while subMenus
 * records what the destructor must dispose.
 */
#include "toolkit/widgets/menu_builder.h"
#include "platform/base/install_slots.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resources/res_access.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/real_text.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/cursors.h"

namespace {

constexpr uint8_t kHierarchicalKey = 0x1B;
constexpr int16_t kFontsMenuResource = 855;
constexpr int16_t kSizesMenuResource = 854;
constexpr int16_t kStylesMenuResource = 853;
constexpr int16_t kColoursMenuResource = 852;
constexpr int16_t kFirstValueGroupMenu = 10;
constexpr int16_t kFormatTitleList = 852;
constexpr int16_t kFormatTitleIndex = 32;
constexpr int16_t kFormatFamilyNames = 72;
constexpr int16_t kFamilyCount = 5;
constexpr int32_t kNamedFormatEntryBytes = 114;
constexpr int32_t kFormatChoiceBytes = 256;
constexpr int16_t kMaxListEntries = 32767;

ValueGroupMenuServices gValueGroups = {nullptr, nullptr};

const unsigned char kEmptyTitle[1] = {0};
const unsigned char kPlaceholder[2] = {1, ' '};

// Appends one item whose text stays literal (menu metacharacters included).
void AppendLiteralItem(MenuHandle menu, ConstStringPtr text) {
  // The item is created from a one-space string and then renamed, because AppendMenuItems gives
  // some characters in its text a special meaning. The item count after the append is the number
  // of the new item.
  AppendMenuItems(menu, kPlaceholder);
  WriteMenuItemText(menu, MenuItemCount(menu), text);
}

void AppendLiteralItem(MenuHandle menu, const std::string& text) {
  unsigned char p[256];
  // A Pascal string keeps its length in one byte, so longer text is cut at 255 bytes.
  const size_t n = text.size() > 255 ? 255 : text.size();
  p[0] = uint8_t(n);
  std::memcpy(p + 1, text.data(), n);
  AppendLiteralItem(menu, p);
}

bool SamePString(ConstStringPtr a, ConstStringPtr b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The format list of a family (0 for none).
int16_t FormatListOf(int16_t family) {
  switch (family) {
    case 1: return 74;
    case 2: return 73;
    case 3: return 75;
    case 4: return 148;
    case 5: return 156;
    default: return 0;
  }
}

// The formats family of a value type; 0 disables the formats item, -1 asks
// for the five family sub-menus.
int16_t FormatFamilyOf(uint8_t valueType) {
  // Value type 4 gives family 2, for example, and type 5 gives 0. Type 12, the builder's initial
  // valueType, is not listed and so gets -1, the choice of all five families.
  switch (valueType) {
    case 0: case 2: case 18: case 21: case 24: return 5;
    case 1: case 8: case 9: case 14: case 15: case 16: case 25: case 26: case 27: case 28: case 29:
      return 1;
    case 3: case 10: case 19: return 3;
    case 4: case 17: return 2;
    case 11: return 4;
    case 5: return 0;
    default: return -1;
  }
}

void AppendNamedFormats(MenuHandle menu) {
  for (const std::string& item : NamedDisplayFormats()) AppendLiteralItem(menu, item);
}

}  // namespace

// 'STQZ' 0: a 16-bit count in machine order, then 114-byte entries that
// start with the name.
std::vector<std::string> NamedDisplayFormats() {
  std::vector<std::string> items;
  Handle stqz = RFGetResource(FourCC("STQZ"), 0, false);
  if (stqz == nullptr || *stqz == nullptr) return items;
  const uint8_t state = GetHandleFlags(stqz);
  // Locked so that the block stays in place while names are copied from it; the saved flags are
  // put back at the end, so a handle that was already locked stays locked.
  LockHandle(stqz);
  const int32_t size = HandleByteSize(stqz);
  int16_t count = 0;
  if (size >= 2) std::memcpy(&count, *stqz, 2);
  // The stored count is limited to the whole entries that fit in the resource. With 230 bytes,
  // (230 - 2) / 114 is 2, so a count of 5 becomes 2. A negative count makes the loop run zero
  // times.
  const int32_t entries = size < 2 ? 0 : (size - 2) / kNamedFormatEntryBytes;
  if (count > entries) count = int16_t(entries);
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* entry = reinterpret_cast<const uint8_t*>(*stqz) + 2 + i * kNamedFormatEntryBytes;
    uint8_t nameLength = entry[0];
    // At most 113 name bytes follow the length byte within an entry, so a larger length cannot
    // read into the next one.
    if (nameLength > kNamedFormatEntryBytes - 1) nameLength = kNamedFormatEntryBytes - 1;
    std::string item(1, '|');
    item.append(reinterpret_cast<const char*>(entry + 1), nameLength);
    items.push_back(std::move(item));
  }
  SetHandleFlags(stqz, state);
  return items;
}

static InstallSlot valueGroupMenuServicesSlot("InstallValueGroupMenuServices", SlotNeed::kTestSeam);
void InstallValueGroupMenuServices(const ValueGroupMenuServices* services) {
  valueGroupMenuServicesSlot.Fill(services != nullptr);
  // The structure is copied, so the caller need not keep its own alive.
  gValueGroups = services != nullptr ? *services : ValueGroupMenuServices{nullptr, nullptr};
}

MenuBuilder::MenuBuilder()
    : mainMenu(NewMenuRecord(kBuilderMenuId, kEmptyTitle)),
      subMenus(int16_t(sizeof(MenuHandle)), 4, 0),
      valueGroupMenus_(int16_t(sizeof(MenuHandle)), 4, 0) {}

MenuBuilder::~MenuBuilder() {
  const int32_t count = subMenus.GetCount();
  // Each menu leaves the menu list before it is disposed, so the list never holds a dead handle.
  // The main menu goes last, after the sub-menus that hang from it.
  for (int32_t i = count - 1; i >= 0; --i) {
    MenuHandle menu = nullptr;
    subMenus.GetAt(i, &menu);
    if (menu == nullptr) continue;
    RemoveMenuFromBar(MenuRecordId(menu));
    DisposeMenuRecord(menu);
  }
  if (mainMenu != nullptr) {
    RemoveMenuFromBar(MenuRecordId(mainMenu));
    DisposeMenuRecord(mainMenu);
  }
}

int16_t MenuBuilder::FindSubMenuCode(ConstStringPtr text) {
  std::vector<std::string> entries;
  // The first empty string ends the list, so entries after a gap are not seen.
  for (int16_t n = 1; n < kMaxListEntries; ++n) {
    unsigned char entry[256];
    GetIndexedString(entry, kSubMenuCodeList, n);
    if (entry[0] == 0) break;
    // The length byte is kept in front of the text, which lets SamePString compare the entry
    // directly.
    entries.emplace_back(reinterpret_cast<const char*>(entry), size_t(entry[0]) + 1);
  }
  // Going backwards makes the highest number win: with the same text at entries 2 and 5 the answer
  // is 5.
  for (size_t i = entries.size(); i > 0; --i) {
    if (SamePString(reinterpret_cast<const unsigned char*>(entries[i - 1].data()), text))
      return int16_t(i);
  }
  return 0;
}

void MenuBuilder::Fill(int16_t id) {
  listId = id;
  if (mainMenu == nullptr) return;
  for (int16_t n = 1; n < kMaxListEntries; ++n) {
    unsigned char text[256];
    GetIndexedString(text, id, n);
    if (text[0] == 0) break;
    const int16_t code = FindSubMenuCode(text);
    if (code >= 1) {
      unsigned char shown[256];
      // Drops the first character: a string of length 6 is shown with length 5, copied from its
      // second character on. The length is at least 1 here because an empty string has already
      // ended the loop.
      shown[0] = uint8_t(text[0] - 1);
      std::memcpy(shown + 1, text + 2, shown[0]);
      AppendLiteralItem(mainMenu, shown);
      // The string number n serves as the item number, so the main menu must start empty and each
      // string must make exactly one item. The item is appended first because attaching sets its
      // key and mark.
      AddSubMenu(code, n);
    } else if (std::memchr(text + 1, ';', text[0]) != nullptr) {
      // One string is one item: a ";" would split it and shift the items.
      AppendLiteralItem(mainMenu, text);
    } else {
      AppendMenuItems(mainMenu, text);
    }
  }
}

bool MenuBuilder::AttachSubMenu(MenuHandle parent, int16_t item, MenuHandle menu) {
  // A menu entered twice would be disposed twice by the destructor, so one already held is not
  // added again.
  bool held = false;
  for (int32_t i = 0; i < subMenus.GetCount() && !held; ++i) {
    MenuHandle entry = nullptr;
    subMenus.GetAt(i, &entry);
    held = entry == menu;
  }
  if (!held && subMenus.Add(&menu) < 0) {
    // Without a place in the array the builder could not dispose it later.
    DisposeMenuRecord(menu);
    return false;
  }
  SetMenuItemKey(parent, item, kHierarchicalKey);
  // The mark is a single byte that carries the sub-menu's id, so ids must stay at 255 or below.
  // The formats menu (248) and the family menus (231 to 235 with the default base) fit.
  SetMenuItemMark(parent, item, uint8_t(MenuRecordId(menu)));
  InsertHierarchicalMenu(menu);
  return true;
}

// An unavailable resource or service gives null and leaves the item in the main menu without a
// sub-menu.
MenuHandle MenuBuilder::AddSubMenu(int16_t code, int16_t item, MenuHandle given) {
  if (mainMenu == nullptr) return nullptr;
  MenuHandle menu = nullptr;
  switch (code) {
    case kSubMenuFonts:
      menu = NewMenuFromResource(kFontsMenuResource);
      if (menu != nullptr)
        for (const std::string& name : FontNameList()) AppendLiteralItem(menu, name);
      fontMenu = menu;
      break;
    case kSubMenuSizes:
      menu = sizeMenu = NewMenuFromResource(kSizesMenuResource);
      break;
    case kSubMenuStyles:
      menu = styleMenu = NewMenuFromResource(kStylesMenuResource);
      break;
    case kSubMenuColours:
      menu = colourMenu = NewMenuFromResource(kColoursMenuResource);
      break;
    case kSubMenuNamedValues:
      if (gValueGroups.BuildValueGroupMenus != nullptr) {
        menu = gValueGroups.BuildValueGroupMenus(kFirstValueGroupMenu, &valueGroupMenus_);
        // Every group menu is the builder's to dispose, the first one too.
        for (int32_t i = 0; i < valueGroupMenus_.GetCount(); ++i) {
          MenuHandle group = nullptr;
          valueGroupMenus_.GetAt(i, &group);
          // The first group menu is skipped because AttachSubMenu adds and inserts it below. The
          // others have no item in the main menu, so they are recorded and inserted here.
          if (group != nullptr && group != menu && subMenus.Add(&group) >= 0)
            InsertHierarchicalMenu(group);
        }
      }
      namedValuesMenu = menu;
      break;
    case kSubMenuFormats: {
      unsigned char title[256];
      GetIndexedString(title, kFormatTitleList, kFormatTitleIndex);
      // The menu is left empty and its item number remembered; PrepareFormats fills it at the
      // first pop-up, once valueType is settled.
      menu = formatMenu = NewMenuRecord(kFormatsMenuId, title);
      formatItem = item;
      break;
    }
    default:
      menu = given;
      break;
  }
  if (menu == nullptr) return nullptr;
  if (!AttachSubMenu(mainMenu, item, menu)) {
    // A failed attach has already disposed the menu. A field still pointing to it would make
    // ChoiceOf or PrepareFormats use a dead handle.
    for (MenuHandle* field : {&fontMenu, &sizeMenu, &styleMenu, &colourMenu, &namedValuesMenu, &formatMenu})
      if (*field == menu) *field = nullptr;
    return nullptr;
  }
  return menu;
}

void MenuBuilder::FillFormats(MenuHandle menu, int16_t item, MenuHandle subMenu, int16_t family) {
  unsigned char name[256];
  GetIndexedString(name, kFormatFamilyNames, family);
  // The item that opens the sub-menu is renamed to the family's name, even when there are no
  // formats to add.
  WriteMenuItemText(menu, item, name);
  const int16_t list = FormatListOf(family);
  if (list == 0 || subMenu == nullptr) return;
  // Lists 74 and 156 belong to families 1 and 5; only these offer the named formats, placed ahead
  // of the built-in ones.
  if (list == 74 || list == 156) AppendNamedFormats(subMenu);
  // The built-in formats follow from their first string, whatever number
  // of named formats came before.
  for (int16_t n = 1; n < kMaxListEntries; ++n) {
    unsigned char format[256];
    GetIndexedString(format, list, n);
    if (format[0] == 0) break;
    AppendLiteralItem(subMenu, format);
  }
}

void MenuBuilder::PrepareFormats() {
  // The formats are prepared once: a second pop-up finds them made.
  if (formatMenu == nullptr || MenuItemCount(formatMenu) > 0) return;
  const int16_t family = FormatFamilyOf(valueType);
  if (family > 0) {
    FillFormats(mainMenu, formatItem, formatMenu, family);
  } else if (family == 0) {
    // The item stays in place but cannot be chosen, so the numbers of the items after it do not
    // change.
    DimMenuItem(mainMenu, formatItem);
  } else {
    for (int16_t i = 1; i <= kFamilyCount; ++i) {
      // The item is added before its sub-menu is made, so item i stands for family i even if an
      // earlier sub-menu could not be created.
      AppendMenuItems(formatMenu, kPlaceholder);
      // ChoiceOf recognises these menus by the same range, formatMenuBase + 1 to formatMenuBase +
      // 5, so both places must change together.
      MenuHandle sub = NewMenuRecord(int16_t(formatMenuBase + i), kEmptyTitle);
      if (sub == nullptr) continue;
      FillFormats(formatMenu, i, sub, i);
      if (!AttachSubMenu(formatMenu, i, sub)) continue;
    }
  }
}

intptr_t MenuBuilder::PopUp(Point where, int16_t* choiceKind) {
  PrepareFormats();
  if (choiceKind != nullptr) *choiceKind = 0;
  if (mainMenu == nullptr) return 0;
  InsertHierarchicalMenu(mainMenu);
  LocalToGlobalPoint(&where);
  SetArrowCursor();
  // The menu opens two pixels below and to the right of the point: (100, 50) becomes (102, 52).
  Point at = {int16_t(where.v + 2), int16_t(where.h + 2)};
  const intptr_t result = PopUpMenuChoice(mainMenu, at, 0, 0, 0, false);
  // Without choiceKind the caller gets the raw selection, and no format block is allocated.
  if (choiceKind == nullptr) return result;
  return ChoiceOf(result, choiceKind);
}

intptr_t MenuBuilder::ChoiceOf(intptr_t result, int16_t* choiceKind) {
  // The menu id is in the high 16 bits and the item in the low 16: 0x00F80003 is item 3 of menu
  // 248, the formats menu. A selection in the main menu matches none of the tests below and is
  // returned raw with kind 0.
  const int16_t menuId = int16_t(result >> 16);
  const int16_t item = int16_t(result & 0xFFFF);
  if (result == 0) return 0;
  auto is = [menuId](MenuHandle menu) { return menu != nullptr && MenuRecordId(menu) == menuId; };
  unsigned char text[256];
  if (is(fontMenu)) {
    ReadMenuItemText(fontMenu, item, text);
    int16_t number = 0;
    FontNumberByName(text, &number);
    *choiceKind = kSubMenuFonts;
    return number;
  }
  if (is(sizeMenu)) {
    ReadMenuItemText(sizeMenu, item, text);
    // The size comes from the item's text, not its position. Text that gives less than 1 is
    // answered as the raw selection, so the caller can still tell which item was chosen.
    const int32_t points = PStrToLong(text);
    if (points < 1) {
      *choiceKind = -1;
      return result;
    }
    *choiceKind = kSubMenuSizes;
    return points;
  }
  if (is(colourMenu)) {
    *choiceKind = kSubMenuColours;
    // A negative answer means that the colour was already marked: item 3 gives -3 when it has a
    // mark and 3 when it has none.
    return GetMenuItemMark(colourMenu, item) != 0 ? -item : item;
  }
  if (is(styleMenu)) {
    *choiceKind = kSubMenuStyles;
    return item;
  }
  // Formats come either straight from the formats menu or, when all families are offered, from one
  // of the five family menus.
  if (menuId == kFormatsMenuId || (menuId > formatMenuBase && menuId <= formatMenuBase + kFamilyCount)) {
    MenuHandle menu = FindMenuById(menuId);
    // The family menus have no fields of their own, so the menu is found by id in the menu list,
    // where AttachSubMenu inserted it.
    Ptr block = AllocBlock(kFormatChoiceBytes);
    if (menu == nullptr || block == nullptr) {
      if (block != nullptr) FreeBlock(block);
      return result;
    }
    ReadMenuItemText(menu, item, reinterpret_cast<StringPtr>(block));
    *choiceKind = kSubMenuFormats;
    // The text is a copy in its own block, so it outlives the builder and its menus. The 256 bytes
    // hold the longest Pascal string with its length byte.
    return reinterpret_cast<intptr_t>(block);
  }
  if (gValueGroups.ValueGroupChoice != nullptr) {
    const int32_t value = gValueGroups.ValueGroupChoice(&valueGroupMenus_, int32_t(result));
    if (value > 0) {
      *choiceKind = kSubMenuNamedValues;
      return value;
    }
  }
  return result;
}
