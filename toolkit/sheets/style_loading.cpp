// Loading the style sheets: the structure's list, converted from an older
// one or started from the application's default when it has none, and the
// lists of other resource files while their dialogs are open.
#include <cstring>

#include "foundation/resources/res_access.h"
#include "foundation/resources/resource_values.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "toolkit/sheets/counted_array.h"
#include "toolkit/sheets/style_sheets.h"

namespace {

constexpr int16_t kStructureStylesId = 128;
constexpr int16_t kDefaultStylesId = 803;

// The list as the program uses it: current records (converted into a new
// handle when old; null when neither), fonts resolved.
Handle UsableList(Handle stored, bool* converted) {
  *converted = false;
  if (!stored) return nullptr;
  if (IsCurrentStyleList(stored)) return stored;
  Handle list = ConvertStyleList(stored);
  *converted = list != nullptr;
  return list;
}

// A new list holding the first record of the application's default list.
Handle DefaultList() {
  Handle list = NewCountedArray(kStyleSheetRecordSize);
  if (!list) return nullptr;
  Handle defaults = FetchResource(FourCC("Styl"), kDefaultStylesId);
  bool converted = false;
  Handle usable = UsableList(defaults, &converted);
  if (usable && CountedItemCount(usable) > 0) {
    ResolveStyleFonts(usable);
    AppendCountedItem(list);
    if (CountedItemCount(list) == 1)
      memcpy(CountedItem(list, 0), CountedItem(usable, 0), kStyleSheetRecordSize);
  }
  if (converted) FreeHandle(usable);
  return list;
}

}  // namespace

Handle LoadStyleSheets() {
  if (Handle cached = CurrentStyleSheets()) return cached;
  const ResType stlx = FourCC("Stlx");
  Handle list = RFGetResource(stlx, kStructureStylesId, false);
  if (list && !IsCurrentStyleList(list)) list = nullptr;  // a damaged list is not used
  if (!list) {
    bool converted = false;
    Handle old = RFGetResource(FourCC("Styl"), kStructureStylesId, false);
    list = UsableList(old, &converted);
    if (!list) list = DefaultList();
    // Kept in the structure from now on (the map owns the handle).
    if (list && RFAddResource(list, stlx, kStructureStylesId) == 0) RFChangedResource(list);
  }
  if (!list) return nullptr;
  SetCountedItemSize(list, kStyleSheetRecordSize);
  ResolveStyleFonts(list);
  SetStyleSheets(list);
  return list;
}

Handle LoadStyleSheetsFrom(int16_t id, Handle* loaded) {
  *loaded = nullptr;
  Handle stored = RFGetResource(FourCC("Stlx"), id, false);
  if (!stored) stored = RFGetResource(FourCC("Stl#"), id, false);
  bool converted = false;
  Handle list = UsableList(stored, &converted);
  if (!list) return CurrentStyleSheets();
  ResolveStyleFonts(list);
  if (converted) *loaded = list;  // the caller frees the converted copy
  return SetStyleSheets(list);
}
