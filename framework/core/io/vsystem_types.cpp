// VSystem: the type map, four parallel columns with one row per file type:
// framework type, Mac type, normalized extension code, primary flag. Rows
// are 1-based; a lookup takes the first row that matches.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"

namespace {

constexpr ResType kTypeMapResource = FourCC("FMAP");
constexpr FourCharCode kTextType = FourCC("TEXT");
constexpr int32_t kTypeMapEntrySize = 14;
constexpr uint8_t kPrimaryBit = 0x80;
// First byte of the types made up for unknown Mac types and extensions.
constexpr uint8_t kMadeUpTypeMark = 8;

uint8_t ByteAt(FourCharCode code, int32_t i) { return uint8_t(code >> (24 - 8 * i)); }

FourCharCode Pack(const uint8_t bytes[4]) {
  return FourCharCode(bytes[0]) << 24 | FourCharCode(bytes[1]) << 16 | FourCharCode(bytes[2]) << 8 | bytes[3];
}

bool IsPlainExtensionByte(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

uint8_t UpperByte(uint8_t c) {
  if (!gTextConverter) return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
  char16_t unit = gTextConverter->AnsiCharToUnicode(c);
  if (unit == 0) return c;
  gTextConverter->MapUpper(&unit, 1, true);
  const char16_t* source = &unit;
  uint8_t upper = c;
  uint8_t* destination = &upper;
  if (!gTextConverter->ToAnsiFromUnicodeChar(source, destination, &upper + 1)) return c;
  return upper;
}

uint8_t AnsiByteOf(char16_t c) {
  if (c < 0x80 || !gTextConverter) return uint8_t(c);
  const char16_t* source = &c;
  uint8_t byte = '?';
  uint8_t* destination = &byte;
  gTextConverter->ToAnsiFromUnicodeChar(source, destination, &byte + 1);
  return byte;
}

}  // namespace

void VSystem::CreateLists() {
  types_ = new VLongArray();
  macTypes_ = new VLongArray();
  extensions_ = new VLongArray();
  primaryFlags_ = new VBooleanArray();
}

void VSystem::DeleteLists() {
  delete types_;
  delete macTypes_;
  delete extensions_;
  delete primaryFlags_;
  delete allFonts_;
  delete scalableFonts_;
  types_ = macTypes_ = extensions_ = nullptr;
  primaryFlags_ = nullptr;
  allFonts_ = scalableFonts_ = nullptr;
}

int32_t VSystem::CountTypeMapRows() const {
  if (!types_ || !macTypes_ || !extensions_ || !primaryFlags_) return 0;
  return types_->GetCount();
}

int32_t VSystem::FindTypeRow(FourCharCode type) const {
  const int32_t rows = CountTypeMapRows();
  for (int32_t row = 1; row <= rows; ++row)
    if (FourCharCode(types_->GetLong(row)) == type) return row;
  return 0;
}

int32_t VSystem::AppendTypeRow(FourCharCode type, FourCharCode macType, FourCharCode extension,
                               bool primary) {
  if (!types_ || !macTypes_ || !extensions_ || !primaryFlags_) return 0;
  // The four columns grow together or not at all.
  const int32_t row = types_->GetCount() + 1;
  if (types_->AppendLong(int32_t(type), false) != row || macTypes_->AppendLong(int32_t(macType), false) != row ||
      extensions_->AppendLong(int32_t(extension), false) != row ||
      primaryFlags_->AppendBoolean(primary ? 1 : 0, false) != row) {
    types_->SetCount(row - 1, false);
    macTypes_->SetCount(row - 1, false);
    extensions_->SetCount(row - 1, false);
    primaryFlags_->SetCount(row - 1, false);
    return 0;
  }
  return row;
}

FourCharCode VSystem::ExtensionForType(FourCharCode type) const {
  if (type == kUnknownFileType) return kUnknownFileType;
  const int32_t row = FindTypeRow(type);
  return row ? FourCharCode(extensions_->GetLong(row)) : 0;
}

FourCharCode VSystem::TypeForExtension(FourCharCode extension) const {
  if (extension == kUnknownFileType) return kUnknownFileType;
  const int32_t rows = CountTypeMapRows();
  for (int32_t row = 1; row <= rows; ++row)
    if (FourCharCode(extensions_->GetLong(row)) == extension) return FourCharCode(types_->GetLong(row));
  return 0;
}

FourCharCode VSystem::MacTypeForType(FourCharCode type) const {
  const int32_t row = FindTypeRow(type);
  return row ? FourCharCode(macTypes_->GetLong(row)) : 0;
}

bool VSystem::IsPrimaryType(FourCharCode type) const {
  if (type == kUnknownFileType) return false;
  const int32_t row = FindTypeRow(type);
  return row && primaryFlags_->GetBoolean(row);
}

bool VSystem::IsKnownType(FourCharCode type) const { return FindTypeRow(type) != 0; }

FourCharCode VSystem::TypeForMacType(FourCharCode macType, bool flag, const VString* path) const {
  if (macType == kUnknownFileType) return kUnknownFileType;
  const int32_t rows = CountTypeMapRows();
  if (macType == kTextType && path) {
    const FourCharCode extension = ExtensionOfPath(path);
    if (extension == 0) return kTextType;
    for (int32_t row = 1; row <= rows; ++row) {
      if (FourCharCode(extensions_->GetLong(row)) != extension) continue;
      if (primaryFlags_->GetBoolean(row) != flag) return kTextType;
      return FourCharCode(types_->GetLong(row));
    }
    return kTextType;
  }
  int32_t first = 0;
  for (int32_t row = 1; row <= rows; ++row) {
    if (FourCharCode(macTypes_->GetLong(row)) != macType) continue;
    if (first == 0) {
      first = row;
      if (primaryFlags_->GetBoolean(row) == flag) return FourCharCode(types_->GetLong(row));
    } else {
      return FourCharCode(types_->GetLong(row));
    }
  }
  return 0;
}

FourCharCode VSystem::ExtensionOfPath(const VString* path) {
  if (!path) return 0;
  const int32_t length = path->GetLength();
  int32_t dot = 0;
  for (int32_t i = std::max(1, length - 4); i <= length - 1; ++i) {
    if (path->GetUniChar(i) == u'.') {
      dot = i;
      break;
    }
  }
  if (dot == 0) return 0;
  uint8_t bytes[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 4 && dot + 1 + i <= length; ++i) bytes[i] = AnsiByteOf(path->GetUniChar(dot + 1 + i));
  FourCharCode code = Pack(bytes);
  NormalizeExtension(&code);
  return code;
}

void VSystem::NormalizeExtension(FourCharCode* code) {
  if (!code) return;
  uint8_t bytes[4];
  for (int32_t i = 0; i < 4; ++i) bytes[i] = ByteAt(*code, i);
  for (int32_t i = 3; i >= 0 && bytes[i] == ' '; --i) bytes[i] = 0;
  if (bytes[0] == '.') {
    bytes[0] = bytes[1];
    bytes[1] = bytes[2];
    bytes[2] = bytes[3];
    bytes[3] = 0;
  }
  bool plain = true;
  for (uint8_t c : bytes)
    if (!IsPlainExtensionByte(c)) plain = false;
  if (!plain)
    for (uint8_t& c : bytes) c = UpperByte(c);
  *code = Pack(bytes);
}

void VSystem::AddTypeMapRow(FourCharCode type, FourCharCode extension, FourCharCode macType) {
  if (FindTypeRow(type) != 0) return;
  NormalizeExtension(&extension);
  AppendTypeRow(type, macType, extension, false);
}

FourCharCode VSystem::NewUnknownType() const {
  // The mark byte, then the new row's number in decimal, as many digits as fit.
  uint8_t bytes[4] = {kMadeUpTypeMark, 0, 0, 0};
  const std::string digits = std::to_string(CountTypeMapRows() + 1);
  for (size_t i = 0; i < 3 && i < digits.size(); ++i) bytes[i + 1] = uint8_t(digits[i]);
  return Pack(bytes);
}

FourCharCode VSystem::AddRowForUnknownType(FourCharCode macType) {
  const FourCharCode type = NewUnknownType();
  return AppendTypeRow(type, macType, type, false) ? type : 0;
}

FourCharCode VSystem::AddRowForUnknownExtension(FourCharCode extension) {
  NormalizeExtension(&extension);
  const FourCharCode type = NewUnknownType();
  return AppendTypeRow(type, type, extension, false) ? type : 0;
}

void VSystem::RemoveTypeMapRow(FourCharCode type) {
  const int32_t row = FindTypeRow(type);
  if (row == 0) return;
  types_->DeleteElements(row, 1);
  macTypes_->DeleteElements(row, 1);
  extensions_->DeleteElements(row, 1);
  primaryFlags_->DeleteElements(row, 1);
}

void VSystem::LoadTypeMap() {
  struct Found {
    int16_t id;
    Handle data;
  };
  std::vector<Found> maps;
  const int16_t count = CountResourcesOfType(kTypeMapResource);
  for (int16_t index = 1; index <= count; ++index) {
    Handle data = FetchIndexedResource(kTypeMapResource, index);
    if (!data) continue;
    int16_t id = 0;
    ResType type = 0;
    GetResourceInfo(data, &id, &type, nullptr);
    maps.push_back(Found{id, data});
  }
  std::stable_sort(maps.begin(), maps.end(), [](const Found& a, const Found& b) { return a.id < b.id; });
  for (const Found& map : maps) {
    // The framework's byte-order call-back has put the numbers in machine order.
    const int32_t size = HandleByteSize(map.data);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*map.data);
    if (!bytes || size < 2) continue;
    const int32_t entries = LoadLE16(bytes);
    for (int32_t i = 0; i < entries && 2 + (i + 1) * kTypeMapEntrySize <= size; ++i) {
      const uint8_t* entry = bytes + 2 + i * kTypeMapEntrySize;
      FourCharCode extension = LoadLE32(entry + 8);
      NormalizeExtension(&extension);
      AppendTypeRow(LoadLE32(entry), LoadLE32(entry + 4), extension, (entry[12] & kPrimaryBit) != 0);
    }
  }
}
