/*
 * Turns the database structure into hierarchical lists of tables and fields, sorts table and field
 * numbers by name, and adds a few small helpers for token handles, bit masks and cached icons.
 * FillStructureList clears the list, then takes one of four paths: the field picker's result, one
 * table's fields, the user's view, or the structure's tables. The paths end in AppendField or
 * AppendPicked, which add an item to the chain held by a first and a last handle and recurse for a
 * subtable. A child chain grows in local handles and is hung under its parent item once it is
 * built.
 */
#include "debugger/structure_lists.h"

#include <cstring>
#include <vector>

#include "debugger/pstring_text.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/text/text_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kTableIcon = 500;
constexpr int16_t kFieldIconBase = 1150;
constexpr uint8_t kTypeText = 2;
constexpr uint8_t kTypePicture = 3;
constexpr uint8_t kTypeSubtable = 7;
constexpr uint8_t kTypeBlob = 30;
constexpr int16_t kSymbolOpenField = 2;
constexpr int16_t kSymbolCloseField = 3;
// A subtable holds subtables five levels deep at most: the walks stop there.
constexpr int32_t kMostSubtableLevels = 5;

// List items keep their links as 64-bit integers, so a null handle becomes 0, which stands for no
// parent or no child.
uint64_t Bits(Handle h) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)); }

void Bracketed(ConstStringPtr name, StringPtr out) {
  out[0] = 0;
  AppendPString(out, LanguageSymbol(kSymbolOpenField), 255);
  AppendPString(out, name, 255);
  AppendPString(out, LanguageSymbol(kSymbolCloseField), 255);
}

// Makes no range check: the number must lie between 1 and the descriptor's field count, as the
// callers ensure.
void FieldName(Handle table, int16_t field, StringPtr out) {
  const uint8_t* name = reinterpret_cast<const uint8_t*>(*table) + FieldOffset(field) + kFieldName;
  CopyPString(out, name, 31);
}

// Tells whether the flags leave a field out. kListNoSubtableChildren is not looked at, because a
// subtable field stays in the list and only loses its children. With flags 0x18, for example, a
// visible text field is skipped for its type and an invisible number field for its visibility.
bool Skipped(Handle table, int16_t field, int16_t flags) {
  const uint8_t type = FieldTypeOf(table, field);
  const uint16_t fieldFlags = uint16_t(FieldGet16(table, field, kFieldFlags));
  if ((flags & kListVisibleOnly) != 0) {
    // Subtable fields keep their invisibility in a byte of their own, so the flag bit counts for
    // the other types only.
    if (type != kTypeSubtable && (fieldFlags & kFieldInvisible) != 0) return true;
    if (type == kTypeSubtable && (*table)[FieldOffset(field) + kFieldSubtableInvisible] != 0) return true;
  }
  return ((flags & kListNoTexts) != 0 && type == kTypeText) || ((flags & kListNoPictures) != 0 && type == kTypePicture) ||
         ((flags & kListNoBlobs) != 0 && type == kTypeBlob);
}

void AppendFields(HList* list, Handle table, int16_t flags, Handle parent, Handle* first, Handle* last,
                  int32_t level);

// One field's item (its subtable's fields as children); false when the list
// cannot grow.
bool AppendField(HList* list, Handle table, int16_t field, ConstStringPtr title, int16_t flags, Handle parent,
                 Handle* first, Handle* last, int32_t level) {
  const uint8_t type = FieldTypeOf(table, field);
  Str255 name;
  CopyPString(name, title, 31);
  // With kListNoSubtableChildren a subtable field is treated like a plain one: no brackets, no
  // style 2 and no children.
  const bool subtable = type == kTypeSubtable && (flags & kListNoSubtableChildren) == 0;
  if (subtable) {
    // Bracketed empties its output before it reads the name, so it needs a second buffer and
    // cannot work in place.
    Str255 bracketed;
    Bracketed(name, bracketed);
    CopyPString(name, bracketed, 255);
  }
  // Style 2 marks a subtable, 1 an indexed field, 0 the rest; the icon follows the type, so a
  // subtable of type 7 gets icon 1157.
  const uint8_t style =
      subtable ? 2 : (uint16_t(FieldGet16(table, field, kFieldFlags)) & kFieldIndexed) != 0 ? 1 : 0;
  Handle item = HListAppendItem(list, name, field, int16_t(kFieldIconBase + type), 0, 0, 1, 0, style, first, last);
  if (item == nullptr) return false;
  if (parent != nullptr) HItem(item)->parent = Bits(parent);
  // Main table fields are at level 0 and each subtable adds one. A subtable field at level 5 still
  // gets its item, hence true, but its own fields are not listed.
  if (!subtable || level >= kMostSubtableLevels) return true;
  Handle sub = SubtableDescriptor(table, field);
  if (sub == nullptr) return true;
  Handle childFirst = nullptr, childLast = nullptr;
  // A failure among the children does not reach the caller: the fields added so far stay as a
  // shorter chain and this field still counts as added.
  AppendFields(list, sub, int16_t(flags & ~kListSortByName), item, &childFirst, &childLast, level + 1);
  // The first child is known only after the recursion; it stays null, stored as 0, when the flags
  // skipped every field of the subtable.
  HItem(item)->firstChild = Bits(childFirst);
  return true;
}

// The fields of a table into a chain (first, last), children of parent.
void AppendFields(HList* list, Handle table, int16_t flags, Handle parent, Handle* first, Handle* last,
                  int32_t level) {
  const int16_t count = DescriptorFieldCount(table);
  for (int16_t field = 1; field <= count; ++field) {
    if (Skipped(table, field, flags)) continue;
    Str255 name;
    FieldName(table, field, name);
    // A failed append ends the loop instead of skipping the field, so the chain holds the leading
    // fields without gaps.
    if (!AppendField(list, table, field, name, flags, parent, first, last, level)) return;
  }
}

// The user's visible subset is in use: flag 8 with a prepared view.
bool SubsetInUse(int16_t flags) { return (flags & kListVisibleOnly) != 0 && !UserStructureView.empty(); }

// A main table's fields as the user's view titles them: in the order of
// the table's title overrides, without the fields they make invisible;
// structure order and names without overrides.
void AppendViewFields(HList* list, Handle table, int16_t flags, Handle parent, Handle* first, Handle* last) {
  TitleEntry* titles = FindTitleOverrides(table);
  // An override entry without field titles says nothing about order or visibility, so the table
  // falls back to its structure order.
  if (titles == nullptr || titles->fieldTitles.empty()) {
    AppendFields(list, table, flags, parent, first, last, 0);
    return;
  }
  const int16_t count = DescriptorFieldCount(table);
  for (const FieldTitle& t : titles->fieldTitles) {
    // The range tests must come before Skipped, which reads the descriptor at the field's offset.
    // A field of the table that has no entry among the titles is not listed at all.
    if (t.field < 1 || t.field > count || t.invisible != 0 || Skipped(table, t.field, flags)) continue;
    // Only this top level uses the override titles; the fields of a subtable come from
    // AppendFields with their structure names and order.
    if (!AppendField(list, table, t.field, t.title, flags, parent, first, last, 0)) return;
  }
}

// The number must belong to a table with a descriptor, since it is used here without a test;
// FillStructureList checks this before both of its calls.
void AppendTable(HList* list, int16_t number, ConstStringPtr name, int16_t flags) {
  Str255 bracketed;
  Bracketed(name, bracketed);
  Handle item = HListAppendItem(list, bracketed, number, kTableIcon, 0, 0, 1, 0, 0, &list->firstItem, &list->lastItem);
  if (item == nullptr) return;
  Handle first = nullptr, last = nullptr;
  const int16_t fieldFlags = int16_t(flags & ~kListSortByName);
  if (SubsetInUse(flags))
    AppendViewFields(list, TableDescriptorOf(number), fieldFlags, item, &first, &last);
  else
    AppendFields(list, TableDescriptorOf(number), fieldFlags, item, &first, &last, 0);
  HItem(item)->firstChild = Bits(first);
}

// Sorted 16-bit numbers by the names a function gives them.
class NameOrderList : public HandleArray {
 public:
  using Namer = void (*)(int16_t number, Str255 name, const void* context);
  // Holds 2-byte items. The context is kept as a bare pointer and handed to the namer at every
  // comparison, so it must stay valid for as long as the array may be sorted.
  NameOrderList(Namer namer, const void* context) : HandleArray(2, 1, 0), namer_(namer), context_(context) {}
  int32_t Compare(const void* a, const void* b) override {
    int16_t x, y;
    // Items are raw bytes in the array's block, so they are copied out instead of being read
    // through a 16-bit pointer.
    std::memcpy(&x, a, 2);
    std::memcpy(&y, b, 2);
    Str255 first, second;
    namer_(x, first, context_);
    namer_(y, second, context_);
    const int16_t order = ComparePStrTextMode1(first, second);
    // Turns the text comparison's codes into a sign: 2 puts the first name ahead (-1), 1 puts it
    // behind (1), and any other code counts as equal.
    return order == 2 ? -1 : order == 1 ? 1 : 0;
  }

 private:
  Namer namer_;
  const void* context_;
};

HandleArray* Ordered(int16_t count, NameOrderList::Namer namer, const void* context) {
  auto* list = new NameOrderList(namer, context);
  if (list == nullptr) return nullptr;  // the framework's pool is out of memory
  // When the array cannot grow, the caller gets an empty array, not null; a count of 0 gives the
  // same.
  if (count > 0 && list->AddCount(count, true) >= 0) {
    // Fills in the numbers 1 to count before sorting, number 3 at byte offset 4 for instance, so
    // the sorted array is a permutation of them.
    for (int16_t n = 1; n <= count; ++n) std::memcpy(static_cast<uint8_t*>(list->Items()) + 2 * (n - 1), &n, 2);
    list->Sort(true);
  }
  return list;
}

// The picker's items as list items (subtable fields bracketed, style 2,
// their fields as children), children of parent.
void AppendPicked(HList* list, Handle table, const std::vector<FieldListItem>& items, Handle parent, Handle* first,
                  Handle* last) {
  for (const FieldListItem& picked : items) {
    const bool subtable = picked.type == kTypeSubtable;
    Str255 name;
    CopyPString(name, picked.title, 31);
    if (subtable) {
      Str255 bracketed;
      Bracketed(name, bracketed);
      CopyPString(name, bracketed, 255);
    }
    // Items may come without a descriptor, when a subtable's could not be found; they are then
    // listed as not indexed. The count test keeps the flag read inside the descriptor.
    const bool indexed = table != nullptr && picked.field <= DescriptorFieldCount(table) &&
                         (uint16_t(FieldGet16(table, picked.field, kFieldFlags)) & kFieldIndexed) != 0;
    const uint8_t style = subtable ? 2 : indexed ? 1 : 0;
    Handle item = HListAppendItem(list, name, picked.field, int16_t(kFieldIconBase + picked.type), 0, 0, 1, 0, style,
                                  first, last);
    if (item == nullptr) return;
    if (parent != nullptr) HItem(item)->parent = Bits(parent);
    if (picked.sublist.empty()) continue;
    Handle childFirst = nullptr, childLast = nullptr;
    // Field numbers of a sublist count within the subtable, so the recursion has to move to the
    // subtable's descriptor along with the items.
    AppendPicked(list, table != nullptr ? SubtableDescriptor(table, picked.field) : nullptr, picked.sublist, item,
                 &childFirst, &childLast);
    HItem(item)->firstChild = Bits(childFirst);
  }
}

// Kind 2: the structure's field picker, given the types the flags leave
// out (texts, pictures, BLOBs, subtables) as the types it may take.
void PickedFields(Handle table, int16_t flags, HList* list) {
  static const uint8_t kFieldTypes[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 30};
  // A counted list: byte 0 holds the number of types and the types follow, hence the one extra
  // byte. Flags 0x14 leave out texts and BLOBs, so 9 of the 11 types remain and byte 0 is 9.
  uint8_t taken[sizeof kFieldTypes + 1] = {0};
  for (uint8_t type : kFieldTypes) {
    if (((flags & kListNoTexts) != 0 && type == kTypeText) || ((flags & kListNoPictures) != 0 && type == kTypePicture) ||
        ((flags & kListNoBlobs) != 0 && type == kTypeBlob) ||
        ((flags & kListNoSubtableChildren) != 0 && type == kTypeSubtable))
      continue;
    // The increment raises the count and gives the slot of the new type in one step.
    taken[++taken[0]] = type;
  }
  FieldListOptions options{};
  options.withSubtables = (flags & kListNoSubtableChildren) == 0;
  options.withHidden = (flags & kListVisibleOnly) != 0 ? 0 : 1;
  options.inView = SubsetInUse(flags);
  // The options only point at this local array, so they must not be used after this function
  // returns.
  options.types = taken;
  std::vector<FieldListItem> items;
  (void)BuildFieldList(table, &items, options);
  AppendPicked(list, table, items, nullptr, &list->firstItem, &list->lastItem);
}

}  // namespace

void FillStructureList(Handle table, int16_t kind, int16_t flags, HList* list) {
  if (list == nullptr) return;
  // Cleared before the test for a structure, so that without one the list ends up empty instead of
  // keeping old items.
  HListClear(list);
  if (StructureHeader == nullptr) return;
  if (table != nullptr && kind == kStructurePickedFields) {
    PickedFields(table, flags, list);
  } else if (table != nullptr && kind != kStructureTables) {
    // Any kind other than 2 and 3 lands here when a table is given; without a table each kind
    // lists tables.
    FieldsOfTable(table, flags, list);
  } else if (SubsetInUse(flags)) {
    // The view's tables in its order under their titles, never sorted.
    for (const ViewTableEntry& view : UserStructureView) {
      Str255 name;
      bool hidden = false;
      // A view is in use only with kListVisibleOnly set, so hidden tables are dropped here without
      // asking the flag again.
      if (!DescribeTable(view.table, name, &hidden) || hidden || TableDescriptorOf(view.table) == nullptr) continue;
      if (const TitleEntry* titles = FindTitleOverrides(view.table)) CopyPString(name, titles->title, 31);
      AppendTable(list, view.table, name, flags);
    }
  } else {
    for (int16_t t = TableCount(); t >= 1; --t) {
      Str255 name;
      bool hidden = false;
      if (!DescribeTable(t, name, &hidden) || TableDescriptorOf(t) == nullptr) continue;
      if (hidden && (flags & kListVisibleOnly) != 0) continue;
      // DescribeTable is needed for the table's existence and its hidden state; the name it wrote
      // is replaced by the one from TableName.
      TableName(t, name);
      AppendTable(list, t, name, flags);
    }
    if ((flags & kListSortByName) != 0) HListSort(list, true);
  }
  HListMarkForRebuild(list);
}

Handle FieldsOfTable(Handle table, int16_t flags, HList* list) {
  if (table == nullptr) return nullptr;
  // Subtables keep their structure order; a main table takes its view's.
  const bool view = SubsetInUse(flags) && DescriptorTableNumber(table) > 0;
  if (list != nullptr) {
    if (view)
      AppendViewFields(list, table, flags, nullptr, &list->firstItem, &list->lastItem);
    else
      AppendFields(list, table, flags, nullptr, &list->firstItem, &list->lastItem, 0);
    // The view's own order wins over the sort flag.
    if ((flags & kListSortByName) != 0 && !view) HListSort(list, true);
    // Nothing is cleared here, so this may be an item that was in the list before the call.
    return list->firstItem;
  }
  // Without a list the items form a free chain; the sort flag has no effect on it.
  Handle first = nullptr, last = nullptr;
  if (view)
    AppendViewFields(nullptr, table, flags, nullptr, &first, &last);
  else
    AppendFields(nullptr, table, flags, nullptr, &first, &last, 0);
  return first;
}

void FieldNameText(Handle table, int16_t field, StringPtr out, int16_t max, bool full) {
  // Emptied first, so every refusal below leaves an empty string.
  out[0] = 0;
  if (table == nullptr || (uint16_t(field) & 0x8000) != 0 || field < 1 || field > DescriptorFieldCount(table)) return;
  Str255 name;
  FieldName(table, field, name);
  if (full) {
    Str255 text = {0};
    const int16_t number = DescriptorTableNumber(table);
    // Only main tables have a number above 0; a subtable's field gets its bare name even when the
    // full one is asked for.
    if (number > 0) {
      Str255 tableName;
      TableName(number, tableName);
      AppendPString(text, LanguageSymbol(kSymbolOpenField), 255);
      AppendPString(text, tableName, 255);
      AppendPString(text, LanguageSymbol(kSymbolCloseField), 255);
    }
    AppendPString(text, name, 255);
    // The whole text is put together first and cut to max only here, so a long table name can push
    // the field name out.
    CopyPString(out, text, max);
    return;
  }
  CopyPString(out, name, max);
}

// A subtable descriptor carries no table number, so its owner is found by searching each main
// table depth first and comparing handles. Null means that no table holds it.
Handle ParentTableOf(Handle descriptor) {
  if (descriptor == nullptr || StructureHeader == nullptr) return nullptr;
  if (DescriptorTableNumber(descriptor) > 0) return descriptor;
  for (int16_t t = 1; t <= TableCount(); ++t) {
    Handle main = TableDescriptorOf(t);
    std::vector<std::pair<Handle, int32_t>> work{{main, 0}};
    while (!work.empty()) {
      auto [d, level] = work.back();
      work.pop_back();
      // Allows the main table at level 0 and subtables down to level 5, the same depth the lists
      // show; the limit also bounds the walk should descriptors lead back to each other.
      if (d == nullptr || level > kMostSubtableLevels) continue;
      if (d == descriptor) return main;
      for (int16_t f = 1; f <= DescriptorFieldCount(d); ++f)
        if (FieldTypeOf(d, f) == kTypeSubtable) work.push_back({SubtableDescriptor(d, f), level + 1});
    }
  }
  return nullptr;
}

HandleArray* FieldOrderList(int16_t table) {
  // A number out of range or an absent structure leads to an empty array, not to null.
  Handle descriptor = StructureHeader != nullptr && table >= 1 && table <= TableCount() ? TableDescriptorOf(table) : nullptr;
  return Ordered(descriptor != nullptr ? DescriptorFieldCount(descriptor) : 0,
                 [](int16_t n, Str255 name, const void* d) { FieldName(static_cast<Handle>(const_cast<void*>(d)), n, name); },
                 descriptor);
}

HandleArray* TableOrderList() {
  return Ordered(StructureHeader != nullptr ? TableCount() : 0, [](int16_t n, Str255 name, const void*) { TableName(n, name); },
                 nullptr);
}

// Compares instead of subtracting, because an unsigned difference wraps: 1 - 2 would give
// 0xFFFFFFFF.
int16_t CompareLongs(uint32_t a, uint32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

bool RefreshHandleCopy(int16_t, Handle* tokens, int16_t) {
  if (*tokens == nullptr) {
    // Made and dropped again: the variable stays none.
    DisposeTokenStream(NewTokenStream(0));
    return false;
  }
  const int32_t size = HandleByteSize(*tokens);
  Handle copy = AllocHandle(size);
  // Without memory the variable keeps its block as it was.
  if (copy == nullptr) return false;
  // The bytes go out and back into the same block, so the variable's handle and contents are the
  // same afterwards.
  std::memcpy(*copy, **tokens, size_t(size));
  std::memcpy(**tokens, *copy, size_t(size));
  FreeHandle(copy);
  return false;
}

bool MaskPixelAt(Point point, const BitMap& mask, int16_t dh, int16_t dv) {
  // The top bit of a row-bytes word is a flag, not part of the count.
  const int32_t rowBytes = mask.rowBytes & 0x3FFF;
  if (mask.baseAddr == nullptr || rowBytes == 0) return false;
  // Moves the point into the mask's own coordinates. With bounds starting at 0, a shift of (10, 5)
  // and the point h 13, v 7, this gives h 3 and v 2; at 4 bytes a row the bit is 0x10 of byte 8.
  const int32_t h = int32_t(point.h) - mask.bounds.left - dh;
  const int32_t v = int32_t(point.v) - mask.bounds.top - dv;
  // The last test covers bounds wider than a row's bits, where the column would otherwise run into
  // the next row.
  if (h < 0 || v < 0 || h >= mask.bounds.right - mask.bounds.left || v >= mask.bounds.bottom - mask.bounds.top ||
      h >= rowBytes * 8)
    return false;
  const auto* bits = reinterpret_cast<const uint8_t*>(mask.baseAddr);
  return (bits[v * rowBytes + h / 8] & (0x80 >> (h % 8))) != 0;
}

OSErr DrawCachedIcon(const Rect& rect, int16_t id) {
  // Held while drawn: the cache keeps the icon until the last reference goes.
  PixmapRef icon(id, false);
  // -192 is the classic Mac OS code for a resource that was not found.
  if (!icon.HasIcon()) return -192;
  icon.Draw(rect, false, false);
  return 0;
}
