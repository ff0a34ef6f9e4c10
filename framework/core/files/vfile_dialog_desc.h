// VFileDialogDesc: what a file dialog offers: a title, the lines of its type
// menu (VFileTypeFilter, owned, in menu order), the default line (1-based;
// after a dialog, the chosen one) and the option flags of its resource.
//
// Built from an open description ('FGET'), a save description ('FPUT'), or
// lists of types and names. Resource data is read in machine order (the
// resource source converts it); every count and length is checked against
// the data's size, and a description that does not fit is refused whole
// (false, no lines). Types that the description adds to the type map of
// gSystem are removed from it again when the description is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/varray_list.h"
#include "platform/base/types.h"

class VFileTypeFilter;
class VResFileBase;
class VStringArray;

class VFileDialogDesc : public VObject {
 public:
  VFileDialogDesc() = default;
  ~VFileDialogDesc() override;

  // The source (may be null) reads list references in texts (":list,index").
  bool ReadOpenDescription(VResFileBase* source, const uint8_t* data, int32_t size);
  bool ReadSaveDescription(VResFileBase* source, const uint8_t* data, int32_t size);
  // Mode 0: Mac types, 1: extension codes, 2: framework types. A type
  // '????' makes a line with that main type and no types.
  void SetFromLists(const VLongArray* types, const VStringArray* names, int32_t mode);

  // The dialog's filter text: per line its name, " (", the pattern, ")", 0,
  // the pattern, 0; one more 0 at the end. The pattern is "*." and the first
  // type's extension in lower case, or "*.*".
  void GetFilterText(std::string* out) const;

  // The open dialog's filter text: per line its name, " (", the patterns,
  // ")", 0, the patterns, 0; one more 0 at the end. A pattern per type: "*."
  // and the type's extension in lower case; types without one are left out,
  // and '????' gives "*.*" as a line's only type and is left out beside
  // others; patterns are separated by ";"; a line without types gives "*.*".
  void GetOpenFilterText(std::string* out) const;
  // "*." and the extension code in lower case (up to its first space or 0),
  // or "*.*" for no extension.
  static std::string ExtensionPattern(FourCharCode extension);

  int32_t CountFilters() const { return filters_.GetCount(); }
  // 1-based; null outside.
  VFileTypeFilter* GetFilter(int32_t index) const;
  int16_t GetDefaultFilter() const { return defaultFilter_; }
  void SetDefaultFilter(int16_t index) { defaultFilter_ = index; }
  // The main type of the default line, 0 without one.
  FourCharCode GetChosenType() const;
  const VString* GetTitle() const { return &title_; }
  uint8_t GetFlag(int32_t bit) const { return bit >= 0 && bit < 8 ? flags_[bit] : 0; }
  const VString* GetCustomText1() const { return customText1_; }
  uint8_t GetOptionFlag() const { return optionFlag_; }

  // The pickers' names for the same members: the selected kind is the
  // default line; the extra button's flag is the option flag; extra button
  // text 1 belongs to the open dialog, 2 to the save dialog.
  int16_t GetSelectedKind() const { return defaultFilter_; }
  void SetSelectedKind(int16_t kind) { defaultFilter_ = kind; }
  uint8_t WasExtraButtonPressed() const { return optionFlag_; }
  void SetExtraButtonPressed(uint8_t pressed) { optionFlag_ = pressed; }
  // False when that text is absent or the number is not 1 or 2.
  bool GetExtraButtonText(int32_t which, VString* out) const;
  // A null or empty text removes it.
  void SetExtraButtonText(int32_t which, const VString* text);
  // The line at the selected position, or null.
  VFileTypeFilter* GetCurrentKind() const { return GetFilter(defaultFilter_); }
  // Selects the first line, from the selected one on and then from the
  // first, whose types hold the type; false (nothing changed) when none.
  bool SelectKindOfType(FourCharCode type);
  // The selected line's main type; 0 without one.
  FourCharCode GetCurrentKindValue() const { return GetChosenType(); }

 private:
  // The head shared by both resources: flags, two values, title, default
  // line and line count; false when the data is shorter than the head.
  bool ReadHead(VResFileBase* source, const uint8_t* data, int32_t size, int32_t flagBits,
                int16_t* count);
  void AddFilter(VFileTypeFilter* filter);
  // The framework type for a Mac type, adding a row when the map has none.
  FourCharCode TypeForMac(FourCharCode macType);
  void Clear();

  int16_t value1_ = 0;
  int16_t value2_ = 0;
  VStr<255> title_;
  VStr<255> secondText_;
  VArrayListPtrOf<VFileTypeFilter*> filters_;
  int16_t defaultFilter_ = 1;
  uint8_t optionFlag_ = 0;
  VStr<80>* customText1_ = nullptr;
  VStr<80>* customText2_ = nullptr;
  uint8_t flags_[8] = {};
  VLongArray addedTypes_;
};

// The hook procedures of the open and save dialogs (file_pickers.cpp): the
// extra button of template 6701 (its text, its place at the template's right
// edge, its press ending the dialog as cancelled) and, for the save dialog,
// the kind and the typed name following the type menu. Begin before the
// dialog with the description and the number of its extra-button text (1
// open, 2 save); End after it, which sets the description's pressed flag.
constexpr uintptr_t kFileDialogTemplate = 6701;
intptr_t OpenDialogHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SaveDialogHook(void* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
void BeginFileDialogHook(VFileDialogDesc* description, int32_t which);
void EndFileDialogHook(VFileDialogDesc* description);

// The names the pickers give these classes.
using VFileDialogSpec = VFileDialogDesc;
using VFileKind = VFileTypeFilter;
