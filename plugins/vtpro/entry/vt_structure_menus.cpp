/*
 * Builds two families of menus for a report area, tables with their fields and groups of
 * variables, and keeps a record list beside each that links menu items to what they stand for. A
 * family is made from the host's data or from the elements of a named text array. Both follow the
 * same order: free the old menus and list, add items together with their records, complete the
 * submenu links and missing records, trim the list, and hand everything to the linked twin area.
 * The lookup functions then search the records by item, by table and field, or by name.
 */
#include "plugins/vtpro/entry/vt_structure_menus.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/entry/vt_variable_lists.h"
#include "plugins/vtpro/model/vt_report.h"

namespace {

// A full list grows by this many records at a time, so that adding items one by one does not
// resize the handle each time.
constexpr int32_t kMenuMapGrowth = 50, kMenuListGrowth = 50;
// An item with this command key is a hierarchical one, and its mark then holds the id of the
// submenu to open.
constexpr uint8_t kMenuHierarchicalKey = 27;
constexpr uint8_t kMenuBold = 1, kMenuItalic = 2;
constexpr int16_t kMenuAttrItalic = 0x0100;
constexpr int16_t kMenuAttrBold = int16_t(0x8000);
constexpr int16_t kMenuBuiltInVariables = 4;
constexpr uint32_t kMenuFieldWaitTicks = 10;

const uint8_t kMenuNoTitle[] = {0};

// An item with exactly this text (no metacharacter is read); an empty text
// is shown as one space. Answers the item's number.
int16_t MenuAppendLiteral(MenuHandle menu, ConstStringPtr text) {
  static const uint8_t space[] = {1, ' '};
  // The item is added with a harmless text and renamed afterwards, because appending reads
  // characters such as ';' and '(' as instructions. A name containing them would otherwise produce
  // other items.
  AppendMenuItems(menu, space);
  // The new item is the last one, so the count is also its number.
  const int16_t item = MenuItemCount(menu);
  if (text[0] != 0) WriteMenuItemText(menu, item, text);
  return item;
}

// The id must fit into the one byte of the mark. Table submenus start at 130 and stay within a
// byte, and VTGetTableList reads the id back from here.
void MenuMakeHierarchical(MenuHandle menu, int16_t item, int16_t submenuId) {
  SetMenuItemKey(menu, item, kMenuHierarchicalKey);
  SetMenuItemMark(menu, item, uint8_t(submenuId));
}

// A style needs both the attribute of the field and the option that shows it. A marked, hidden
// field with both options on is bold and italic.
uint8_t MenuFieldStyle(int32_t options, int16_t attributes) {
  uint8_t style = 0;
  if ((attributes & kMenuAttrItalic) != 0 && (options & kVTListItalicHidden) != 0) style |= kMenuItalic;
  if ((attributes & kMenuAttrBold) != 0 && (options & kVTListBoldMarked) != 0) style |= kMenuBold;
  return style;
}

// The structure options with the host as the source.
int32_t MenuHostOptions(Handle context) {
  // Clearing these bits matters while the menus are being built: with the report bit set,
  // VTGetTableList would read the new menu and its map, which are still empty.
  return VTContext(context)->structureOptions & ~(kVTListReportMenu | kVTListAlternativeMenu);
}

// A table's name as the menus show it when the element gives none, and
// whether the table is invisible.
void MenuTableDisplayName(int16_t table, int32_t options, StringPtr out, bool* invisible) {
  // Both branches give a name and a flag but encode them differently: the view text arrives as
  // "[name]" with an invisible value of 1, and the plain call answers the flag in the lowest bit
  // of its result.
  if ((options & kVTListUserView) != 0) {
    int16_t flag = 0;
    (void)VTFieldReferenceText(table, 0, out, &flag);
    *invisible = flag == 1;
  } else {
    *invisible = (VTFieldNameText(table, 0, out) & 1) != 0;
  }
}

bool MenuTableInvisible(int16_t table) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  // A table the host cannot describe counts as visible, so its item keeps the normal style.
  return VTSendHost(EX_TABLE_PROPERTIES, &b) == 0 && (b.long1 & 1) != 0;
}

int16_t MenuFieldAttributes(int16_t table, int16_t field) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.first = table;
  b.second = field;
  // A failed request gives no attributes, and the field is then shown in plain style.
  return VTSendHost(EX_FIELD_PROPERTIES, &b) == 0 ? int16_t(b.long4) : int16_t(0);
}

// Room for `entries` records after a head, zero-filled.
Handle MenuNewRecords(int32_t head, int32_t record, int32_t entries) {
  // A negative number of entries is taken as none. The zero fill means a new list starts with a
  // count of 0 and no leftover handles in its head.
  return AllocZeroedHandle(head + record * std::max(entries, 0));
}

// Makes room for one more record; false when the handle cannot grow.
bool MenuRoomForOne(Handle h, int32_t head, int32_t record, int32_t count, int32_t growth) {
  // The test is made in bytes against the real size of the handle, so room left from an earlier
  // growth or from the first allocation is used up first.
  if (head + record * (count + 1) <= HandleByteSize(h)) return true;
  // Growing may move the block, so callers must work out record addresses after this call and not
  // before.
  ResizeHandle(h, HandleByteSize(h) + record * growth);
  // On failure the existing records are unchanged, and the callers leave the new one out.
  if (LastMemoryError() != 0) return false;
  // The bytes gained are cleared from the first unused record onward, which keeps the rule that
  // free records are zero.
  std::memset(*h + head + record * count, 0, size_t(HandleByteSize(h) - head - record * count));
  return true;
}

// The twin of a linked pair shares the menus and lists: it takes the new
// ones (its old ones were these same, already freed).
void MenuShareWithTwin(Handle context) {
  const VTAreaContext* c = VTContext(context);
  Handle twin = c->linkedPreview ? c->linkedPreview : c->linkedEditor;
  // The link alone is not enough: the other area may already be closed, and writing into it would
  // then touch freed memory.
  if (twin == nullptr || !VTIsLiveAreaContext(c->package, twin)) return;
  VTAreaContext* t = VTContext(twin);
  c = VTContext(context);
  // The handles themselves are copied, so both areas point to the same menus and lists and just
  // one of them may free them.
  t->tableMenu = c->tableMenu;
  std::memcpy(t->tableSubmenus, c->tableSubmenus, sizeof t->tableSubmenus);
  t->fieldSourceList = c->fieldSourceList;
  t->variablesMenu = c->variablesMenu;
  std::memcpy(t->variablesSubmenus, c->variablesSubmenus, sizeof t->variablesSubmenus);
  t->variableSourceList = c->variableSourceList;
}

// A structure element "menu;table;field[;label]"; false without two ';'.
struct MenuStructureElement {
  int32_t menu = 0, table = 0, field = 0;
  Str255 label{};
};

int32_t MenuNumber(ConstStringPtr s, int from, int to) {
  while (from < to && s[from] == ' ') ++from;
  // Reads an optional sign and digits from the range and stops at the first other character: " -1"
  // gives -1, "12x" gives 12 and an empty range gives 0.
  bool negative = false;
  if (from < to && (s[from] == '-' || s[from] == '+')) negative = s[from++] == '-';
  int32_t n = 0;
  // Holding the value at 99999 in each step keeps the next multiplication by ten far below the
  // 32-bit limit, however many digits there are.
  for (; from < to && s[from] >= '0' && s[from] <= '9'; ++from) n = std::min<int32_t>(n * 10 + (s[from] - '0'), 99999);
  return negative ? -n : n;
}

// Positions (1-based) of the ';' in s, at most `max`.
int MenuSeparators(ConstStringPtr s, int* at, int max) {
  int n = 0;
  // The search stops after max separators, so later ones remain part of the last piece. In
  // "1;2;3;a;b", with a limit of 3, the label is "a;b".
  for (int i = 1; i <= s[0] && n < max; ++i)
    if (s[i] == ';') at[n++] = i;
  return n;
}

// The end position is exclusive and a reversed range gives an empty string. The target needs room
// for max + 1 bytes.
void MenuSubText(ConstStringPtr s, int from, int to, StringPtr out, int max) {
  const int n = std::clamp(to - from, 0, max);
  out[0] = uint8_t(n);
  if (n > 0) std::memcpy(out + 1, s + from, size_t(n));
}

bool MenuParseStructure(ConstStringPtr s, MenuStructureElement* e) {
  int at[3];
  const int n = MenuSeparators(s, at, 3);
  if (n < 2) return false;
  // Characters start at index 1, so the position after the last one is the length plus one. For
  // "3;12;5;Price" the separators are at 2, 5 and 7 and the end is 13, giving menu 3, table 12,
  // field 5 and the label "Price".
  const int end = s[0] + 1;
  e->menu = MenuNumber(s, 1, at[0]);
  e->table = MenuNumber(s, at[0] + 1, at[1]);
  e->field = MenuNumber(s, at[1] + 1, n == 3 ? at[2] : end);
  e->label[0] = 0;
  if (n == 3) MenuSubText(s, at[2] + 1, end, e->label, 255);
  return true;
}

// A variables element "group[;label[;name[;kind[;value]]]]"; false without
// the first ';'.
struct MenuVariableElement {
  int32_t group = 0, value = 0;
  int16_t kind = 1;
  Str255 label{}, name{};
};

bool MenuParseVariable(ConstStringPtr s, MenuVariableElement* e) {
  int at[4];
  const int n = MenuSeparators(s, at, 4);
  if (n < 1) return false;
  const int end = s[0] + 1;
  // Lets the same code read short and full elements: a piece with no separator after it runs to
  // the end of the text.
  auto bound = [&](int k) { return k < n ? at[k] : end; };  // end of field k + 1
  e->group = MenuNumber(s, 1, at[0]);
  // For "2;Total;vTotal;3;4" the separators are at 2, 8, 15 and 17, which gives group 2, label
  // "Total", name "vTotal", kind 3 and value 4. The limits of 63 and 31 are the ones
  // VTAddVariableEntry applies.
  MenuSubText(s, at[0] + 1, bound(1), e->label, 63);
  e->name[0] = 0;
  if (n >= 2) MenuSubText(s, at[1] + 1, bound(2), e->name, 31);
  // A missing kind and an empty one both mean 1, whereas a written 0 stays 0.
  e->kind = n >= 3 && bound(3) > at[2] + 1 ? int16_t(MenuNumber(s, at[2] + 1, bound(3))) : int16_t(1);
  e->value = n >= 4 ? MenuNumber(s, at[3] + 1, end) : 0;
  // Kind 2 takes no value from the element; whatever was written there is replaced.
  if (e->kind == 2) e->value = -1;
  return true;
}

// Evaluates the named array: true for a text array (the caller clears it).
bool MenuEvaluateTextArray(ConstStringPtr name, TaggedValue* value) {
  // When the answer is false the value has already been cleared, so the caller can return at once.
  // When it is true the caller owns the value until it calls ClearValue.
  VTEvaluateName(name, value);
  if (value->tag == kTagFixedStringArray) return true;
  ClearValue(value);
  return false;
}

// Appends every field of the table to the submenu (`menuId`) with its
// map entries: 0 or the list error.
OSErr MenuAppendFields(Handle context, MenuHandle submenu, int16_t menuId, int16_t table, int32_t options) {
  Handle fields = nullptr;
  int16_t n = 0;
  // Starting from a null handle makes the list allocate its own, and on error it has freed it
  // again. Success with no fields can leave it null, hence the test before freeing.
  const OSErr err = VTGetFieldList(context, table, options, &fields, &n);
  if (err != 0) return err;
  for (int16_t j = 0; j < n; ++j) {
    const VTFieldEntry f = reinterpret_cast<const VTFieldEntry*>(*fields)[j];
    const int16_t item = MenuAppendLiteral(submenu, f.name);
    SetMenuItemStyle(submenu, item, MenuFieldStyle(options, f.attributes));
    // The item number returned by the menu goes straight into the map. An item without its entry
    // could not be traced back to a field when it is chosen.
    VTAddMapEntry(VTContext(context)->fieldSourceList, menuId, item, table, f.fieldNumber);
  }
  if (fields) FreeHandle(fields);
  return 0;
}

// Old menus and map out, a new map and two empty table menus in.
void MenuStartStructure(Handle context, int32_t entries) {
  // The linked twin still holds the handles freed here until MenuEndStructure gives it the new
  // ones, so a start must always be followed by that call, on errors too.
  VTDisposeStructureMenus(context);
  VTAreaContext* c = VTContext(context);
  VTDisposeStructureMap(&c->fieldSourceList);
  Handle map = VTNewStructureMap(entries);
  // Creating the map allocates memory, so the context is dereferenced again before its fields are
  // written.
  c = VTContext(context);
  c->fieldSourceList = map;
  c->option10 = 0;
  c->tableMenu = NewMenuRecord(kVTMainTableMenuId, kMenuNoTitle);
  // Both table menus have the same id. Map entries tell them apart by the field value, 0 for the
  // first and -1 for this one.
  c->tableSubmenus[0] = NewMenuRecord(kVTMainTableMenuId, kMenuNoTitle);
}

void MenuEndStructure(Handle context) {
  // Finishing can still add entries, so trimming has to come after it; in the opposite order the
  // map would grow again and keep unused room.
  VTFinishStructureMenus(context);
  VTTrimStructureMap(VTContext(context)->fieldSourceList);
  MenuShareWithTwin(context);
}

MenuHandle MenuVariablesMenuOf(const VTAreaContext& c, int16_t menuId) {
  const int slot = menuId - kVTMainVariablesMenuId;
  // An id without a submenu of its own falls back to the main variables menu.
  if (slot > 0 && slot < kVTVariablesSubmenus && c.variablesSubmenus[slot] != nullptr) return c.variablesSubmenus[slot];
  return c.variablesMenu;
}

// Chooses between the two menus with id 129 by the field value, then by slot. Unlike a lookup by
// id among installed menus, it stays within this area's own menus.
MenuHandle MenuStructureMenuOf(const VTAreaContext& c, int16_t menuId, int16_t field) {
  if (menuId == kVTMainTableMenuId) return field == -1 && c.tableSubmenus[0] ? c.tableSubmenus[0] : c.tableMenu;
  const int slot = menuId - kVTMainTableMenuId;
  if (slot > 0 && slot < kVTTableSubmenus && c.tableSubmenus[slot] != nullptr) return c.tableSubmenus[slot];
  return c.tableMenu;
}

// A main menu and its submenus freed and forgotten.
template <size_t N>
void MenuDisposeFamily(Handle* main, Handle (&submenus)[N]) {
  // Each handle is set to null after it is freed, so a second call finds nothing left to dispose
  // of.
  if (*main) DisposeMenuRecord(*main);
  *main = nullptr;
  for (Handle& m : submenus) {
    if (m) DisposeMenuRecord(m);
    m = nullptr;
  }
}

bool MenuHasEntry(Handle map, int16_t menuId, int16_t item, int16_t table, int16_t field) {
  const int32_t n = VTStructureMapCount(map);
  for (int32_t i = 0; i < n; ++i) {
    const VTStructureMapEntry& e = *VTStructureMapAt(map, i);
    // All four values must agree, so the same table under another item or in the alternative menu
    // does not count.
    if (e.menuId == menuId && e.item == item && e.tableNumber == table && e.fieldNumber == field) return true;
  }
  return false;
}

void MenuItemText(MenuHandle menu, int16_t item, StringPtr out) {
  out[0] = 0;
  // Item numbers start at 1. A null menu or a number outside the menu gives an empty text, which
  // callers take as "no name".
  if (menu != nullptr && item >= 1 && item <= MenuItemCount(menu)) ReadMenuItemText(menu, item, out);
}

}  // namespace

// ---------------------------------------------------------------------------
// The structure map.

Handle VTNewStructureMap(int32_t entries) {
  return MenuNewRecords(int32_t(sizeof(VTStructureMapHead)), int32_t(sizeof(VTStructureMapEntry)), entries);
}

void VTDisposeStructureMap(Handle* map) {
  if (*map == nullptr) return;
  // The map owns the cached hierarchical list, which has to go first because its handle is stored
  // inside the map. Replacing the map is therefore also what makes the cached list outdated.
  Handle cached = reinterpret_cast<VTStructureMapHead*>(**map)->cachedList;
  if (cached) FreeHandle(cached);
  FreeHandle(*map);
  *map = nullptr;
}

void VTTrimStructureMap(Handle map) {
  if (map == nullptr) return;
  // Just the counted entries stay. Adding one later still works, as MenuRoomForOne enlarges the
  // handle again.
  ResizeHandle(map, int32_t(sizeof(VTStructureMapHead)) + VTStructureMapCount(map) * int32_t(sizeof(VTStructureMapEntry)));
}

void VTAddMapEntry(Handle map, int16_t menuId, int16_t item, int16_t table, int16_t field) {
  if (map == nullptr) return;
  const int32_t n = VTStructureMapCount(map);
  // If memory runs out the entry is dropped without an error; the item stays in the menu but
  // cannot be looked up.
  if (!MenuRoomForOne(map, int32_t(sizeof(VTStructureMapHead)), int32_t(sizeof(VTStructureMapEntry)), n,
                      kMenuMapGrowth))
    return;
  *VTStructureMapAt(map, n) = VTStructureMapEntry{menuId, item, table, field};
  // The count goes up after the entry is in place, so a counted entry is always a filled one.
  reinterpret_cast<VTStructureMapHead*>(*map)->count = n + 1;
}

int32_t VTFindMapEntry(Handle map, int16_t table, int16_t field) {
  const int32_t n = VTStructureMapCount(map);
  // The first match wins and its index counts from 0. A field value of 0 finds the table in the
  // main menu, and -1 finds it in the alternative one.
  for (int32_t i = 0; i < n; ++i) {
    const VTStructureMapEntry& e = *VTStructureMapAt(map, i);
    if (e.tableNumber == table && e.fieldNumber == field) return i;
  }
  return -1;
}

int16_t VTFindMapEntryByItem(Handle map, int16_t menuId, int16_t item, int16_t* table, int16_t* field) {
  const int32_t n = VTStructureMapCount(map);
  for (int32_t i = 0; i < n; ++i) {
    const VTStructureMapEntry& e = *VTStructureMapAt(map, i);
    // The field argument is an input too: -1 selects entries of the alternative menu, and another
    // value selects those of the main menu and submenus. Without this test item 1 of either table
    // menu could match the other's entry. When nothing matches, both outputs are unchanged.
    if (e.menuId != menuId || e.item != item || (e.fieldNumber == -1) != (*field == -1)) continue;
    *table = e.tableNumber;
    *field = e.fieldNumber;
    return 1;
  }
  return 0;
}

void VTStructureItemText(Handle context, int32_t index, StringPtr out) {
  out[0] = 0;
  const VTAreaContext& c = *VTContext(context);
  // An index of -1, the "not found" answer of VTFindMapEntry, is accepted here and gives an empty
  // text.
  if (index < 0 || index >= VTStructureMapCount(c.fieldSourceList)) return;
  const VTStructureMapEntry e = *VTStructureMapAt(c.fieldSourceList, index);
  MenuItemText(MenuStructureMenuOf(c, e.menuId, e.fieldNumber), e.item, out);
}

int16_t VTStructureReferenceText(Handle context, int16_t table, int16_t field, StringPtr out) {
  out[0] = 0;
  const VTAreaContext& c = *VTContext(context);
  Handle map = c.fieldSourceList;
  Str255 tableText, fieldText;
  tableText[0] = fieldText[0] = 0;
  // A reference to a whole table takes its text from the alternative menu, and one with a field
  // takes the table's part from the main menu.
  const int32_t t = VTFindMapEntry(map, table, field != 0 ? 0 : -1);
  if (t >= 0) {
    const VTStructureMapEntry e = *VTStructureMapAt(map, t);
    MenuItemText(field != 0 ? c.tableMenu : MenuStructureMenuOf(c, e.menuId, e.fieldNumber), e.item, tableText);
  }
  if (field >= 1) {
    const int32_t f = VTFindMapEntry(map, table, field);
    if (f >= 0) {
      const VTStructureMapEntry e = *VTStructureMapAt(map, f);
      MenuItemText(MenuStructureMenuOf(c, e.menuId, e.fieldNumber), e.item, fieldText);
    }
  }
  // If either part has no menu text the whole reference comes from the host, so that labels and
  // host names are not mixed in one reference.
  if (tableText[0] == 0 || (field >= 1 && fieldText[0] == 0))
    return VTFieldReferenceText(table, field, out) == 0 ? 1 : 0;
  // A table item built from the host's structure already reads "[name]";
  // bracketing it again would give a reference that names no table.
  const bool bracketed = tableText[0] >= 2 && tableText[1] == '[' && tableText[tableText[0]] == ']';
  if (bracketed) {
    tableText[0] = std::min<uint8_t>(tableText[0], 255);
    VTAppendText(out, tableText);
  } else {
    out[0] = 1;
    out[1] = '[';
    // Two bytes are kept for the brackets: 253 characters plus 2 fill the 255 that the string can
    // hold.
    tableText[0] = std::min<uint8_t>(tableText[0], 253);
    VTAppendText(out, tableText);
    const uint8_t close[] = {1, ']'};
    VTAppendText(out, close);
  }
  // The field gets what the table part leaves. After "[Parts]", which is 7 long, up to 248
  // characters fit, and a longer field text is cut.
  const int room = 255 - out[0];
  fieldText[0] = uint8_t(std::min<int>(fieldText[0], room));
  VTAppendText(out, fieldText);
  return 1;
}

// ---------------------------------------------------------------------------
// The structure menus.

void VTClearStructureMenus(Handle context) {
  VTAreaContext* c = VTContext(context);
  // Forgets the menus without freeing them, unlike VTDisposeStructureMenus. The handles must still
  // be held elsewhere, as by the other area of a linked pair, or they are lost.
  c->tableMenu = nullptr;
  for (Handle& m : c->tableSubmenus) m = nullptr;
}

void VTDisposeStructureMenus(Handle context) {
  VTAreaContext* c = VTContext(context);
  MenuDisposeFamily(&c->tableMenu, c->tableSubmenus);
}

void VTFinishStructureMenus(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->tableMenu == nullptr) return;
  Handle map = c->fieldSourceList;
  MenuHandle alternative = c->tableSubmenus[0];
  // Decided once before the loop, because the loop itself adds items and the menu would stop being
  // empty after the first one.
  const bool alternativeEmpty = alternative != nullptr && MenuItemCount(alternative) == 0;
  int16_t k = 0;
  for (int16_t slot = 1; slot <= kVTMaxTableSubmenus; ++slot) {
    if (VTContext(context)->tableSubmenus[slot] == nullptr) continue;
    // Counts the submenus in use, and the count is taken as the item number in the main menu: with
    // slots 2 and 5 filled, they stand for items 1 and 2.
    ++k;
    int16_t table = 0, field = 0;
    // When the main menu's item has no table recorded, as for a group given with table 0, the
    // first item of the submenu supplies the table and the missing entry is added.
    if (VTFindMapEntryByItem(map, kVTMainTableMenuId, k, &table, &field) == 0) {
      field = 0;
      if (VTFindMapEntryByItem(map, int16_t(kVTMainTableMenuId + slot), 1, &table, &field) != 0)
        VTAddMapEntry(map, kVTMainTableMenuId, k, table, 0);
      else
        table = 0;
    }
    // An alternative menu without items of its own becomes a flat copy of the main menu. Its
    // entries get -1; an item whose table is unknown is shown without an entry.
    if (alternativeEmpty) {
      Str255 text;
      MenuItemText(VTContext(context)->tableMenu, k, text);
      const int16_t item = MenuAppendLiteral(alternative, text);
      if (table > 0) VTAddMapEntry(map, kVTMainTableMenuId, item, table, -1);
    }
  }
}

OSErr VTBuildStructureMenus(Handle context) {
  const int32_t options = MenuHostOptions(context);
  MenuStartStructure(context, 0);
  Handle tables = nullptr;
  int16_t count = 0;
  OSErr err = VTGetTableList(context, options, &tables, &count);
  // Tables beyond the number of submenu slots get no item. The limit also keeps the slot index
  // used below within its array.
  const int16_t n = std::min<int16_t>(count, kVTMaxTableSubmenus);
  for (int16_t i = 0; err == 0 && i < n; ++i) {
    const VTTableEntry t = reinterpret_cast<const VTTableEntry*>(*tables)[i];
    Handle fields = nullptr;
    int16_t fieldCount = 0;
    err = VTGetFieldList(context, t.tableNumber, options, &fields, &fieldCount);
    // The field list has freed its own handle on error, so just the table list remains to be
    // released after the loop.
    if (err != 0) break;
    VTAreaContext* c = VTContext(context);
    const int16_t item = int16_t(i + 1);
    Str255 text = {1, '['};
    VTAppendText(text, t.name);
    const uint8_t close[] = {1, ']'};
    VTAppendText(text, close);
    const bool italic = t.invisible == 1 && (options & kVTListItalicHidden) != 0;
    // Both menus receive the same items in the same order, so one item number is valid in both and
    // the two map entries below can share it.
    for (MenuHandle m : {c->tableMenu, c->tableSubmenus[0]}) {
      if (m == nullptr) continue;
      const int16_t at = MenuAppendLiteral(m, text);
      if (italic) SetMenuItemStyle(m, at, kMenuItalic);
    }
    VTAddMapEntry(c->fieldSourceList, kVTMainTableMenuId, item, t.tableNumber, -1);
    VTAddMapEntry(c->fieldSourceList, kVTMainTableMenuId, item, t.tableNumber, 0);
    // A table without listed fields stays a plain item: it gets no submenu and no hierarchical
    // mark.
    if (fieldCount > 0) {
      // The third table has item 3, slot 3 and id 132, so the slot can be found again by
      // subtracting the main menu's id.
      const int16_t id = int16_t(kVTMainTableMenuId + item);
      MenuHandle sub = NewMenuRecord(id, t.name);
      VTContext(context)->tableSubmenus[item] = sub;
      if (c->tableMenu) MenuMakeHierarchical(c->tableMenu, item, id);
      for (int16_t j = 0; sub != nullptr && j < fieldCount; ++j) {
        const VTFieldEntry f = reinterpret_cast<const VTFieldEntry*>(*fields)[j];
        const int16_t at = MenuAppendLiteral(sub, f.name);
        SetMenuItemStyle(sub, at, MenuFieldStyle(options, f.attributes));
        VTAddMapEntry(VTContext(context)->fieldSourceList, id, at, t.tableNumber, f.fieldNumber);
      }
    }
    if (fields) FreeHandle(fields);
  }
  if (tables) FreeHandle(tables);
  // Runs after an error as well, since the old menus are gone by then and the twin must receive
  // the new handles, even if they are incomplete.
  MenuEndStructure(context);
  return err;
}

// Replaces the structure menus with those described by a text array. An empty array or an empty
// name gives the host's structure instead. The array is checked before anything is freed, so a
// name that is not a text array leaves the present menus as they were.
OSErr VTStructureMenusFromArray(Handle context, ConstStringPtr arrayName) {
  // With an empty name the result is 0 whatever the build answers; with an empty array the build's
  // error is passed on.
  if (arrayName[0] == 0) {
    (void)VTBuildStructureMenus(context);
    return 0;
  }
  TaggedValue array;
  if (!MenuEvaluateTextArray(arrayName, &array)) return OSErr(kVTNotATextArray);
  const int32_t count = VTTextArrayCount(&array);
  if (count == 0) {
    ClearValue(&array);
    return VTBuildStructureMenus(context);
  }
  MenuStartStructure(context, count);
  const int32_t options = MenuHostOptions(context);
  OSErr result = 0;
  bool waited = false;
  for (int32_t i = 1; i <= count; ++i) {
    Str255 text;
    VTTextArrayElement(&array, i, text);
    MenuStructureElement e;
    // An element that cannot be read, or whose menu number is out of range, is skipped and the
    // following ones are still used.
    if (!MenuParseStructure(text, &e) || e.menu < 0 || e.menu > kVTMaxTableSubmenus) continue;
    VTAreaContext* c = VTContext(context);
    Handle map = c->fieldSourceList;
    // Clamping keeps a large number from wrapping to a different table: 99999 becomes 32767,
    // whereas a plain cast would give -31073.
    const int16_t table = int16_t(std::clamp<int32_t>(e.table, -32768, 32767));
    const int16_t field = int16_t(std::clamp<int32_t>(e.field, -32768, 32767));
    // Menu 0 addresses the alternative table menu, a flat list, so the element's field number is
    // not used.
    if (e.menu == 0) {
      MenuHandle alternative = c->tableSubmenus[0];
      if (table <= 0 || alternative == nullptr) continue;
      Str255 label;
      bool invisible = false;
      VTCopyText(label, e.label);
      if (label[0] == 0) MenuTableDisplayName(table, options, label, &invisible);
      else invisible = MenuTableInvisible(table);
      const int16_t item = MenuAppendLiteral(alternative, label);
      VTAddMapEntry(map, kVTMainTableMenuId, item, table, -1);
      if (invisible && (options & kVTListItalicHidden) != 0) SetMenuItemStyle(alternative, item, kMenuItalic);
      continue;
    }
    const int16_t slot = int16_t(e.menu), id = int16_t(kVTMainTableMenuId + slot);
    // The first element for a slot always opens the group. "1;5;0;Stock" creates submenu 130 and
    // an item "Stock", and a following "1;5;3;Price" adds field 3 of table 5 to it.
    if (c->tableSubmenus[slot] == nullptr) {
      // A group element: the submenu and its item in the main table menu.
      Str255 label;
      bool invisible = false;
      VTCopyText(label, e.label);
      if (label[0] == 0 && table >= 1) MenuTableDisplayName(table, options, label, &invisible);
      else if (table > 0) invisible = MenuTableInvisible(table);
      MenuHandle sub = NewMenuRecord(id, label);
      if (sub == nullptr) continue;
      c = VTContext(context);
      c->tableSubmenus[slot] = sub;
      if (c->tableMenu == nullptr) continue;
      const int16_t item = MenuAppendLiteral(c->tableMenu, label);
      MenuMakeHierarchical(c->tableMenu, item, id);
      if (invisible && (options & kVTListItalicHidden) != 0) SetMenuItemStyle(c->tableMenu, item, kMenuItalic);
      // A group without a table gets no entry yet; VTFinishStructureMenus tries to take the table
      // from the group's first item.
      if (table > 0) VTAddMapEntry(map, kVTMainTableMenuId, item, table, 0);
      continue;
    }
    if (table < 1 || field < 0) break;  // the rest of the array is not read
    MenuHandle sub = c->tableSubmenus[slot];
    if (field == 0) {
      // A failed field list does not stop the loop. The error is remembered, a later one replaces
      // it, and the caller gets it once the menus are complete.
      if (const OSErr err = MenuAppendFields(context, sub, id, table, options)) result = err;
      // The group element may have recorded the table's item already: once
      // is enough, or the table would be listed twice.
      if (!MenuHasEntry(map, kVTMainTableMenuId, slot, table, 0))
        VTAddMapEntry(map, kVTMainTableMenuId, slot, table, 0);
      continue;
    }
    if (!waited) {
      // The host gets a moment before the first of the field lookups.
      DelayTicks(kMenuFieldWaitTicks);
      waited = true;
    }
    // The label is used as given, with no lookup of the field's name; an empty one shows as a
    // single space.
    const int16_t item = MenuAppendLiteral(sub, e.label);
    VTAddMapEntry(map, id, item, table, field);
    SetMenuItemStyle(sub, item, MenuFieldStyle(options, MenuFieldAttributes(table, field)));
  }
  ClearValue(&array);
  MenuEndStructure(context);
  return result;
}

// ---------------------------------------------------------------------------
// The variables list and menus.

Handle VTNewVariableList(int32_t entries) {
  return MenuNewRecords(int32_t(sizeof(VTVariableListHead)), int32_t(sizeof(VTVariableEntry)), entries);
}

void VTFreeVariableList(Handle* list) {
  if (*list) FreeHandle(*list);
  *list = nullptr;
}

void VTTrimVariableList(Handle list) {
  if (list == nullptr) return;
  // The size follows the count, so room reserved for array elements that produced no entry is
  // given back.
  ResizeHandle(list, int32_t(sizeof(VTVariableListHead)) + VTVariableCount(list) * int32_t(sizeof(VTVariableEntry)));
}

void VTAddVariableEntry(Handle list, int16_t menuId, int16_t item, ConstStringPtr label, ConstStringPtr name,
                        int16_t kind, int32_t value) {
  if (list == nullptr) return;
  const int32_t n = VTVariableCount(list);
  if (!MenuRoomForOne(list, int32_t(sizeof(VTVariableListHead)), int32_t(sizeof(VTVariableEntry)), n,
                      kMenuListGrowth))
    return;
  VTVariableEntry e{};
  // The texts are cut to 63 and 31 characters to fit the record. The record is first filled in a
  // zeroed local, so unused bytes are zero.
  MenuSubText(label, 1, label[0] + 1, e.label, 63);
  MenuSubText(name, 1, name[0] + 1, e.variableName, 31);
  e.menuId = menuId;
  e.item = item;
  e.kind = kind;
  e.value = value;
  *VTVariableAt(list, n) = e;
  reinterpret_cast<VTVariableListHead*>(*list)->count = n + 1;
}

// Finds what a chosen item stands for. Outputs the caller does not need may be null, and with the
// answer 0 none of them is written.
int16_t VTFindVariableEntryByItem(Handle list, int16_t menuId, int16_t item, StringPtr label, StringPtr name,
                                  int16_t* kind, int32_t* value) {
  const int32_t n = VTVariableCount(list);
  for (int32_t i = 0; i < n; ++i) {
    const VTVariableEntry& e = *VTVariableAt(list, i);
    if (e.menuId != menuId || e.item != item) continue;
    if (label) VTCopyText(label, e.label);
    if (name) VTCopyText(name, e.variableName);
    if (kind) *kind = e.kind;
    if (value) *value = e.value;
    return 1;
  }
  return 0;
}

int32_t VTFindVariableEntryByName(Handle list, const VTObjectRecord& object, int16_t kind, int32_t element) {
  const int32_t n = VTVariableCount(list);
  for (int32_t i = 0; i < n; ++i) {
    const VTVariableEntry& e = *VTVariableAt(list, i);
    if (PStrCompare(e.variableName, object.objectName) != 0 || e.kind != kind) continue;
    // For kind 3 the value must match as well, so entries that share a name but differ in element
    // stay distinct. Other kinds ignore the element.
    if (kind == 3 && e.value != element) continue;
    return i;
  }
  return -1;
}

void VTVariableItemText(Handle context, int32_t index, StringPtr out) {
  out[0] = 0;
  const VTAreaContext& c = *VTContext(context);
  // An index of -1 from VTFindVariableEntryByName gives an empty text.
  if (index < 0 || index >= VTVariableCount(c.variableSourceList)) return;
  const VTVariableEntry& e = *VTVariableAt(c.variableSourceList, index);
  MenuItemText(MenuVariablesMenuOf(c, e.menuId), e.item, out);
}

void VTClearVariableMenus(Handle context) {
  VTAreaContext* c = VTContext(context);
  // Drops the handles without disposing of the menus, so another holder must still be responsible
  // for them.
  c->variablesMenu = nullptr;
  for (Handle& m : c->variablesSubmenus) m = nullptr;
}

void VTDisposeVariableMenus(Handle context) {
  VTAreaContext* c = VTContext(context);
  MenuDisposeFamily(&c->variablesMenu, c->variablesSubmenus);
}

void VTFinishVariableMenus(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->variablesMenu == nullptr) return;
  const int16_t items = MenuItemCount(c->variablesMenu);
  // Group g is taken to be item g of the main menu. For the marks to land on the right items, the
  // groups have to make their first appearance in the order 1, 2, 3 and so on.
  for (int16_t g = 1; g <= kVTMaxVariableGroups && g <= items; ++g)
    if (c->variablesSubmenus[g] != nullptr) MenuMakeHierarchical(c->variablesMenu, g, int16_t(kVTMainVariablesMenuId + g));
}

namespace {

void MenuStartVariables(Handle context, int32_t entries, bool withMenu) {
  // The old menus and list go first. As with the structure menus, the twin keeps the freed handles
  // until MenuEndVariables runs, so the two calls belong together.
  VTDisposeVariableMenus(context);
  VTFreeVariableList(&VTContext(context)->variableSourceList);
  Handle list = VTNewVariableList(entries);
  MenuHandle menu = withMenu ? NewMenuRecord(kVTMainVariablesMenuId, kMenuNoTitle) : nullptr;
  VTContext(context)->variableSourceList = list;
  VTContext(context)->variablesMenu = menu;
}

void MenuEndVariables(Handle context) {
  // The links are set before sharing, so both areas see finished menus.
  VTFinishVariableMenus(context);
  VTTrimVariableList(VTContext(context)->variableSourceList);
  MenuShareWithTwin(context);
}

}  // namespace

OSErr VTVariablesMenuFromArray(Handle context, ConstStringPtr arrayName) {
  // An empty name selects the built-in variables: they become plain items of the main menu, with
  // one text serving as both label and variable name, kind 1 and value 0.
  if (arrayName[0] == 0) {
    MenuStartVariables(context, kMenuBuiltInVariables, true);
    const VTAreaContext& c = *VTContext(context);
    const VTPackageGlobals* package = c.package ? VTPackage(c.package) : nullptr;
    for (int16_t i = 0; package != nullptr && c.variablesMenu != nullptr && i < kMenuBuiltInVariables; ++i) {
      const uint8_t* label = package->runVariableNames[i];
      const int16_t item = MenuAppendLiteral(c.variablesMenu, label);
      VTAddVariableEntry(c.variableSourceList, kVTMainVariablesMenuId, item, label, label, 1, 0);
    }
    MenuEndVariables(context);
    return 0;
  }
  TaggedValue array;
  if (!MenuEvaluateTextArray(arrayName, &array)) return OSErr(kVTNotATextArray);
  const int32_t count = VTTextArrayCount(&array);
  // An empty array leaves the area without a variables menu, and the finishing step then returns
  // early with an empty list.
  MenuStartVariables(context, count, count > 0);
  for (int32_t i = 1; i <= count; ++i) {
    Str255 text;
    VTTextArrayElement(&array, i, text);
    MenuVariableElement e;
    if (!MenuParseVariable(text, &e) || e.group <= 0) continue;
    // A group number of 0 or less skips one element, but a number above the limit ends the
    // reading, so the elements after it are ignored.
    if (e.group > kVTMaxVariableGroups) break;
    VTAreaContext* c = VTContext(context);
    if (c->variablesMenu == nullptr) break;
    const int16_t g = int16_t(e.group), id = int16_t(kVTMainVariablesMenuId + g);
    // The first element of a group gives just its label: it creates the submenu and the item in
    // the main menu, and its name, kind and value are not used.
    if (c->variablesSubmenus[g] == nullptr) {
      MenuHandle sub = NewMenuRecord(id, kMenuNoTitle);
      if (sub == nullptr) continue;
      c = VTContext(context);
      c->variablesSubmenus[g] = sub;
      (void)MenuAppendLiteral(c->variablesMenu, e.label);
      // The group's own entry has item 0. Menu items count from 1, so it cannot be mistaken for an
      // item of the submenu.
      VTAddVariableEntry(c->variableSourceList, id, 0, e.label, e.label, 0, 0);
    } else if (e.name[0] != 0) {
      const int16_t item = MenuAppendLiteral(c->variablesSubmenus[g], e.label);
      VTAddVariableEntry(c->variableSourceList, id, item, e.label, e.name, e.kind, e.value);
    }
  }
  ClearValue(&array);
  MenuEndVariables(context);
  return 0;
}
