#include "engine/structure/table_descriptor.h"

#include <cstring>

#include "engine/structure/field_types.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {
uint8_t* DescriptorBytes(Handle d) { return reinterpret_cast<uint8_t*>(*d); }
}  // namespace

int16_t DescGet16(Handle d, int32_t offset) { return int16_t(LoadLE16(DescriptorBytes(d) + offset)); }
void DescSet16(Handle d, int32_t offset, int16_t value) { StoreLE16(DescriptorBytes(d) + offset, uint16_t(value)); }
int16_t DescriptorFieldCount(Handle d) { return DescGet16(d, kDescFieldCount); }
int16_t DescriptorTableNumber(Handle d) { return DescGet16(d, kDescTableNumber); }

int16_t FieldGet16(Handle d, int16_t field, int32_t offset) {
  return int16_t(LoadLE16(DescriptorBytes(d) + FieldOffset(field) + offset));
}
void FieldSet16(Handle d, int16_t field, int32_t offset, int16_t value) {
  StoreLE16(DescriptorBytes(d) + FieldOffset(field) + offset, uint16_t(value));
}
uint8_t FieldTypeOf(Handle d, int16_t field) { return DescriptorBytes(d)[FieldOffset(field) + kFieldTypeByte]; }

Handle NewTableDescriptor(int16_t tableNumber, int16_t formListId, const Rect& box) {
  Handle d = AllocZeroedHandle(kDescriptorHeadSize);
  if (!d) return nullptr;
  DescSet16(d, kDescFormListId, formListId);
  DescSet16(d, kDescTableNumber, tableNumber);
  DescSet16(d, kDescBox + 0, box.top);
  DescSet16(d, kDescBox + 2, box.left);
  DescSet16(d, kDescBox + 4, box.bottom);
  DescSet16(d, kDescBox + 6, box.right);
  return d;
}

int16_t AppendFieldDescriptor(Handle d, const char* name, uint8_t type, int16_t alphaLength) {
  int16_t count = DescriptorFieldCount(d);
  if (count >= kMaxFields) return 0;
  int32_t size = kDescriptorHeadSize + (count + 1) * kFieldDescriptorSize;
  ResizeHandle(d, size);
  if (HandleByteSize(d) != size) return 0;
  int16_t field = int16_t(count + 1);
  uint8_t* f = DescriptorBytes(d) + FieldOffset(field);
  std::memset(f, 0, kFieldDescriptorSize);
  size_t n = std::strlen(name);
  if (n > 31) n = 31;
  f[kFieldName] = uint8_t(n);
  std::memcpy(f + kFieldName + 1, name, n);
  f[kFieldTypeByte] = type;
  DescSet16(d, kDescFieldCount, field);
  FieldSet16(d, field, kFieldAlphaLength, type == kFieldAlpha ? alphaLength : 0);
  FieldSet16(d, field, kFieldIndexNumber, -1);
  FieldSet16(d, field, kFieldChoiceList, -1);
  ComputeFieldOffsets(d);
  return field;
}

void ComputeFieldOffsets(Handle d) {
  int16_t count = DescriptorFieldCount(d);
  int32_t offset = 0;
  uint8_t hasHandles = 0;
  uint8_t hasSubtables = 0;
  for (int16_t field = 1; field <= count; ++field) {
    uint8_t type = FieldTypeOf(d, field);
    FieldSet16(d, field, kFieldDataOffset, int16_t(offset));
    offset += FieldDataSize(type);
    if (IsHandleFieldType(type)) hasHandles = 1;
    if (type == kFieldSubtable) hasSubtables = 1;
  }
  DescriptorBytes(d)[kDescHasHandles] = hasHandles;
  DescriptorBytes(d)[kDescHasSubtables] = hasSubtables;
  DescSet16(d, kDescDataSize, int16_t(offset));
}

OSErr CheckTableDescriptor(const uint8_t* bytes, int32_t size) {
  constexpr OSErr kDamaged = -10502;
  if (!bytes || size < kDescriptorHeadSize) return kDamaged;
  int16_t count = int16_t(LoadLE16(bytes + kDescFieldCount));
  if (count < 0 || count > kMaxFields) return kDamaged;
  if (size != kDescriptorHeadSize + count * kFieldDescriptorSize) return kDamaged;
  for (int16_t field = 1; field <= count; ++field) {
    const uint8_t* f = bytes + FieldOffset(field);
    if (f[kFieldName] > 31) return kDamaged;
    if (!IsKnownFieldType(f[kFieldTypeByte])) return kDamaged;
  }
  return 0;
}
