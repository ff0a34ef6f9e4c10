/*
 * Turns binary descriptions or paired lists into the lines of a file dialog's type menu, and those
 * lines into the zero-separated text the dialog takes. Both readers go through ReadHead, which
 * empties the object first, and then make one filter per line and hand it to AddFilter. Types
 * missing from the type map of gSystem get a row there, and addedTypes_ remembers them until Clear
 * takes the rows out. The filter texts look up extensions in that same map, so they must be made
 * while the description still holds its rows.
 */
#include "framework/core/files/vfile_dialog_desc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/core/files/vfile_type_filter.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"

namespace {

// Flags, two values, 32 bytes of title, default line and line count: 2 + 4 + 32 + 2 + 2 = 42.
constexpr int32_t kHeadSize = 42;
constexpr int32_t kTextSize = 32;  // a PString of up to 31 characters
// 32 bytes of name and three 4-byte values: override type at 32, type at 36 and the number passed
// to AddType at 40.
constexpr int32_t kSaveLineSize = 44;
constexpr FourCharCode kImporters = FourCC("grip");

// A 32-byte text field: plain text or a list reference.
void ReadText(VResFileBase* source, const uint8_t* field, VString* out) {
  uint8_t text[kTextSize];
  std::memcpy(text, field, kTextSize);
  // The field is copied because the length byte may need changing. Capped at 31, the length and
  // its characters stay inside the 32 copied bytes whatever the data says.
  if (text[0] > kTextSize - 1) text[0] = kTextSize - 1;
  if (source)
    source->GetStringFromSpec(out, text);
  else
    out->SetMacPString(text);
}

}  // namespace

VFileDialogDesc::~VFileDialogDesc() { Clear(); }

// Leaves the title, flags and default line as they are. The extra button texts do go, so they have
// to be set after a description is read, not before.
void VFileDialogDesc::Clear() {
  filters_.RemoveAll(false);
  if (gSystem)
    for (int32_t i = 1; i <= addedTypes_.GetCount(); ++i)
      gSystem->RemoveTypeMapRow(FourCharCode(addedTypes_.GetLong(i)));
  // Emptied only after the loop has used it. If the entries stayed, the next Clear, at the latest
  // the destructor's, would remove the same rows a second time.
  addedTypes_.DeleteElements(1, addedTypes_.GetCount());
  delete customText1_;
  delete customText2_;
  customText1_ = customText2_ = nullptr;
}

VFileTypeFilter* VFileDialogDesc::GetFilter(int32_t index) const {
  return index >= 1 && index <= filters_.GetCount() ? filters_.GetAt(index) : nullptr;
}

// SetDefaultFilter stores any number unchecked, so the range check in GetFilter is what turns a
// bad position into 0 here.
FourCharCode VFileDialogDesc::GetChosenType() const {
  const VFileTypeFilter* filter = GetFilter(defaultFilter_);
  return filter ? filter->GetMainType() : 0;
}

bool VFileDialogDesc::GetExtraButtonText(int32_t which, VString* out) const {
  const VString* text = which == 1 ? customText1_ : which == 2 ? customText2_ : nullptr;
  if (!text) return false;
  if (out) out->SetString(text);
  return true;
}

void VFileDialogDesc::SetExtraButtonText(int32_t which, const VString* text) {
  VStr<80>** slot = which == 1 ? &customText1_ : which == 2 ? &customText2_ : nullptr;
  if (!slot) return;
  delete *slot;
  *slot = nullptr;
  if (!text || text->GetLength() == 0) return;
  *slot = new VStr<80>();
  if (*slot) (*slot)->SetString(text);
}

bool VFileDialogDesc::SelectKindOfType(FourCharCode type) {
  const int32_t count = CountFilters();
  const int32_t start = defaultFilter_ >= 1 && defaultFilter_ <= count ? defaultFilter_ : 1;
  for (int32_t step = 0; step < count; ++step) {
    // Walks the lines in a circle: with 5 lines and start 4 the order is 4, 5, 1, 2, 3, since step
    // 2 gives (4 - 1 + 2) % 5 + 1 = 1. Without lines the loop never runs, so there is no division
    // by zero.
    const int32_t index = (start - 1 + step) % count + 1;
    const VFileTypeFilter* kind = GetFilter(index);
    for (int32_t t = 1; t <= kind->CountTypes(); ++t) {
      if (kind->GetType(t) == type) {
        defaultFilter_ = int16_t(index);
        return true;
      }
    }
  }
  return false;
}

// Takes ownership even when the append fails, so a caller must not use or delete the filter
// afterwards.
void VFileDialogDesc::AddFilter(VFileTypeFilter* filter) {
  if (filters_.Append(filter) == 0) delete filter;
}

// Uses gSystem without a check; callers must have made sure it is there.
FourCharCode VFileDialogDesc::TypeForMac(FourCharCode macType) {
  FourCharCode type = gSystem->TypeForMacType(macType, false, nullptr);
  if (type != 0 && type != kUnknownFileType && gSystem->IsKnownType(type)) return type;
  type = gSystem->AddRowForUnknownType(macType);
  // Only rows added here are noted. A type the map already knew must stay in it when this
  // description goes.
  if (type != 0) addedTypes_.AppendLong(int32_t(type), false);
  return type;
}

bool VFileDialogDesc::ReadHead(VResFileBase* source, const uint8_t* data, int32_t size,
                               int32_t flagBits, int16_t* count) {
  Clear();
  if (!data || size < kHeadSize) return false;
  const uint16_t flags = LoadLE16(data);
  // flagBits must not exceed 8, the size of flags_. A flags word of 5 sets entries 0 and 2.
  for (int32_t bit = 0; bit < flagBits; ++bit) flags_[bit] = (flags >> bit) & 1;
  value1_ = int16_t(LoadLE16(data + 2));
  value2_ = int16_t(LoadLE16(data + 4));
  ReadText(source, data + 6, &title_);
  defaultFilter_ = int16_t(LoadLE16(data + 38));
  *count = int16_t(LoadLE16(data + 40));
  // The count is read as signed, so 0xFFFF becomes -1 and the description is refused.
  return *count >= 0;
}

// A line is 32 bytes of name, a 4-byte main type, a 2-byte count and 4 bytes per extra type, so
// lines differ in length and have to be walked one by one.
bool VFileDialogDesc::ReadOpenDescription(VResFileBase* source, const uint8_t* data,
                                          int32_t size) {
  int16_t count = 0;
  if (!gSystem || !ReadHead(source, data, size, 8, &count)) return false;
  // Every line's length is checked before any line is made.
  int32_t offset = kHeadSize;
  for (int16_t i = 0; i < count; ++i) {
    if (size - offset < 38) return false;
    const int32_t extras = LoadLE16(data + offset + 36);
    // Dividing the bytes left avoids multiplying a count not yet checked: with 50 bytes left, (50
    // - 38) / 4 = 3 extra types fit, and a count of 4 is refused.
    if (extras > (size - offset - 38) / 4) return false;
    offset += 38 + 4 * extras;
  }
  offset = kHeadSize;
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* line = data + offset;
    const FourCharCode main = LoadLE32(line + 32);
    const int32_t extras = LoadLE16(line + 36);
    // Moved on before the skip below, so that a skipped line does not stop the next one from being
    // found.
    offset += 38 + 4 * extras;
    if (main == kImporters) continue;  // the importer list, empty in this build
    VStr<255> name;
    ReadText(source, line, &name);
    auto* filter = new VFileTypeFilter(&name, 0);
    // A main type the map does not know only labels the line and adds no pattern to the open
    // filter text; the extra types then supply the patterns.
    if (gSystem->IsKnownType(main))
      filter->AddType(main, 0);
    else
      filter->SetMainType(main);
    for (int32_t e = 0; e < extras; ++e) {
      const FourCharCode type = LoadLE32(line + 38 + 4 * e);
      // A code that is not a known framework type is taken for a Mac type and mapped, with a new
      // row if need be.
      filter->AddType(gSystem->IsKnownType(type) ? type : TypeForMac(type), 0);
    }
    AddFilter(filter);
  }
  if (defaultFilter_ < 1 || defaultFilter_ > CountFilters()) defaultFilter_ = 1;
  return true;
}

bool VFileDialogDesc::ReadSaveDescription(VResFileBase* source, const uint8_t* data,
                                          int32_t size) {
  int16_t count = 0;
  if (!gSystem || !ReadHead(source, data, size, 3, &count)) return false;
  // Save lines all have the same length, so one division checks them together: 130 bytes hold (130
  // - 42) / 44 = 2 lines.
  if (count > (size - kHeadSize) / kSaveLineSize) {
    Clear();
    return false;
  }
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t* line = data + kHeadSize + i * kSaveLineSize;
    VStr<255> name;
    ReadText(source, line, &name);
    auto* filter = new VFileTypeFilter(&name, 0);
    filter->AddType(LoadLE32(line + 36), int32_t(LoadLE32(line + 40)));
    // The override changes what GetChosenType reports, while GetFilterText still takes the
    // extension from the type added above.
    if (const FourCharCode override = LoadLE32(line + 32)) filter->SetMainType(override);
    AddFilter(filter);
  }
  if (defaultFilter_ < 1 || defaultFilter_ > CountFilters()) defaultFilter_ = 1;
  return true;
}

void VFileDialogDesc::SetFromLists(const VLongArray* types, const VStringArray* names,
                                   int32_t mode) {
  Clear();
  if (!types || !names || !gSystem) return;
  // Types and names are paired by position; entries beyond the shorter list are ignored.
  const int32_t n = std::min(types->GetCount(), names->GetCount());
  for (int32_t i = 1; i <= n; ++i) {
    VStr<255> name;
    names->GetString(&name, nullptr, i);
    FourCharCode type = FourCharCode(types->GetLong(i));
    if (type == kUnknownFileType) {
      auto* filter = new VFileTypeFilter(&name, 0);
      filter->SetMainType(kUnknownFileType);
      AddFilter(filter);
      continue;
    }
    // Any mode other than 0 and 1 uses the type as it stands.
    if (mode == 0) {
      type = TypeForMac(type);
    } else if (mode == 1) {
      FourCharCode extension = type;
      VSystem::NormalizeExtension(&extension);
      type = gSystem->TypeForExtension(extension);
      if (type == 0 || type == kUnknownFileType || !gSystem->IsKnownType(type)) {
        type = gSystem->AddRowForUnknownExtension(extension);
        if (type != 0) addedTypes_.AppendLong(int32_t(type), false);
      }
    }
    AddFilter(new VFileTypeFilter(&name, type));
  }
  defaultFilter_ = 1;
}

std::string VFileDialogDesc::ExtensionPattern(FourCharCode extension) {
  if (extension == 0) return "*.*";
  std::string pattern = "*.";
  // Goes from the high byte down: 'TXT ' gives t, x, t and stops at the space, for "*.txt". Only A
  // to Z are lowered, independent of the locale.
  for (int32_t shift = 24; shift >= 0; shift -= 8) {
    const char c = char((extension >> shift) & 0xFF);
    if (c == 0 || c == ' ') break;
    pattern += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return pattern;
}

namespace {

// Adds the display text and then the pattern, each ended by a zero: "Text" with "*.txt" becomes
// "Text (*.txt)", 0, "*.txt", 0. Because of these zeros the length of out is its size(), not what
// strlen finds.
void AppendFilterLine(const VFileTypeFilter* filter, const std::string& pattern, std::string* out) {
  char name[256];
  filter->GetName()->GetCString(name, sizeof name, 1);
  *out += std::string(name) + " (" + pattern + ")";
  *out += '\0';
  *out += pattern;
  *out += '\0';
}

}  // namespace

void VFileDialogDesc::GetFilterText(std::string* out) const {
  out->clear();
  // Each filter gives exactly one entry, in order, so the dialog's 1-based filter index is also
  // the position GetFilter expects.
  for (int32_t i = 1; i <= CountFilters(); ++i) {
    const VFileTypeFilter* filter = GetFilter(i);
    const FourCharCode type = filter->GetType(1);
    const FourCharCode extension =
        type && type != kUnknownFileType && gSystem ? gSystem->ExtensionForType(type) : 0;
    AppendFilterLine(filter, ExtensionPattern(extension), out);
  }
  *out += '\0';
}

void VFileDialogDesc::GetOpenFilterText(std::string* out) const {
  out->clear();
  for (int32_t i = 1; i <= CountFilters(); ++i) {
    const VFileTypeFilter* filter = GetFilter(i);
    const int32_t count = filter->CountTypes();
    std::string patterns;
    for (int32_t t = 1; t <= count; ++t) {
      const FourCharCode type = filter->GetType(t);
      std::string pattern;
      if (type == kUnknownFileType) {
        if (count == 1) pattern = "*.*";
      } else if (const FourCharCode extension = gSystem ? gSystem->ExtensionForType(type) : 0) {
        pattern = ExtensionPattern(extension);
      }
      if (pattern.empty()) continue;
      // The separator goes in only before a further pattern, so skipped types leave no stray
      // semicolons: txt, a type without extension, and rtf give "*.txt;*.rtf".
      if (!patterns.empty()) patterns += ';';
      patterns += pattern;
    }
    // No pattern (no types, or none with an extension) would leave an empty
    // pattern, whose zero byte ends the whole filter early: "*.*" instead.
    if (patterns.empty()) patterns = "*.*";
    AppendFilterLine(filter, patterns, out);
  }
  *out += '\0';
}
