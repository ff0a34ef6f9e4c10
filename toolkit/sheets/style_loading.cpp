// Loading the style sheets: the structure's list, converted from an older
// one or started from the application's default when it has none, and the
// lists of other resource files while their dialogs are open.
#include <cstring>
#include <string>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/resource_values.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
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

// A lookup confined to the current file for the time of one call.
class OneFileLookup {
 public:
  OneFileLookup() : saved_(RFOneFileSwitch) { RFOneFileSwitch = 1; }
  ~OneFileLookup() { RFOneFileSwitch = saved_; }

 private:
  uint8_t saved_;
};

}  // namespace

bool StyleAddOnFileSpec(FileSpec* spec) {
  char program[1024];
  const uint32_t length = win::GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return false;
  std::string path(program, length);
  const size_t folderEnd = path.rfind('\\');
  if (folderEnd == std::string::npos) return false;
  path.resize(folderEnd + 1);
  path += kStyleAddOnFileName;
  const OSErr err = PathToFileSpec(path.c_str(), spec);
  return err == 0 || err == -43;  // a missing file is for the open to find
}

OSErr CopyAddOnStyleSheets(const FileSpec* addOn) {
  const ResType stlx = FourCC("Stlx");
  const int16_t structure = RFCurrentFile();
  const int16_t addOnFile = RFOpenFile(addOn, true, true);
  if (addOnFile <= 0) return 0;  // no add-on file: nothing to copy
  Handle list = nullptr;
  {
    OneFileLookup onlyTheAddOn;
    RFUseFile(addOnFile);
    list = RFGetResource(stlx, kStructureStylesId, false);
    // The list leaves the add-on file's map: it becomes the structure's.
    if (list && RFDetachResource(list) != 0) list = nullptr;
    // A damaged list would take the place of a sound one: it is not copied.
    if (list && !IsCurrentStyleList(list)) {
      FreeHandle(list);
      list = nullptr;
    }
    RFUseFile(structure);
  }
  RFCloseFile(addOnFile, false);
  if (!list) return 0;

  OSErr err = 0;
  {
    OneFileLookup onlyTheStructure;
    // The add-on's list takes the place of the structure's own.
    if (Handle own = RFGetResource(stlx, kStructureStylesId, true)) {
      err = RFRemoveResource(own);
      if (err == 0) FreeHandle(own);
    }
  }
  if (err == 0) err = RFAddResource(list, stlx, kStructureStylesId);
  if (err != 0) {
    FreeHandle(list);
    return err;
  }
  err = RFChangedResource(list);
  // Detaching writes the changed list into the structure first; the map
  // then reads it again as the structure's list.
  if (err == 0) err = RFDetachResource(list);
  if (err == 0) FreeHandle(list);
  return err;
}

Handle LoadStyleSheets() {
  if (Handle cached = CurrentStyleSheets()) return cached;
  const ResType stlx = FourCC("Stlx");
  FileSpec addOn;
  // An add-on that cannot be copied leaves the structure's own list, which
  // is loaded below as if there were no add-on.
  if (StyleAddOnFileSpec(&addOn)) (void)CopyAddOnStyleSheets(&addOn);
  Handle list = RFGetResource(stlx, kStructureStylesId, false);
  if (list && !IsCurrentStyleList(list)) list = nullptr;  // a damaged list is not used
  if (!list) {
    bool converted = false;
    Handle old = RFGetResource(FourCC("Styl"), kStructureStylesId, false);
    list = UsableList(old, &converted);
    if (!list) list = DefaultList();
    // Kept in the structure from now on (the map owns the handle).
    // A list that cannot be written is still used; it is converted again at
    // the next load.
    if (list && RFAddResource(list, stlx, kStructureStylesId) == 0) (void)RFChangedResource(list);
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
