/*
 * Looks up one 66-byte field record in a table definition and answers its index number only if the
 * record lies wholly inside the handle and passes the type and flag tests. Refusals all answer -1.
 */
#include "foundation/resources/field_type_category.h"

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kHeadBytes = 30;
constexpr int32_t kFieldBytes = 66;
constexpr int32_t kFieldType = 32;
constexpr int32_t kFieldIndex = 44;
constexpr int32_t kFieldFlags = 48;
constexpr uint16_t kFlagExcluded = 0x200;

bool TypeExcluded(uint8_t type) {
  return type == 2 || type == 3 || type == 5 || type == 7 || type == 10 || (type >= 12 && type <= 23) ||
         type >= 26;
}

}  // namespace

int16_t FieldTypeCategory(Handle tableDescriptor, int16_t field) {
  if (!tableDescriptor || field < 1) return -1;
  const int32_t size = HandleByteSize(tableDescriptor);
  if (size < kHeadBytes) return -1;
  const int16_t count = int16_t(LoadLE16(*tableDescriptor));
  // Fields count from 1, so field 2 starts at 30 + 66 = 96 and needs a handle of at least 162
  // bytes.
  const int32_t at = kHeadBytes + kFieldBytes * (field - 1);
  if (field > count || at + kFieldBytes > size) return -1;
  const char* f = *tableDescriptor + at;
  const int16_t flags = int16_t(LoadLE16(f + kFieldFlags));
  // Read as signed, the flags word is negative only when its top bit is set: 0x8000 passes, 0x0200
  // and 0x8200 do not.
  if (TypeExcluded(uint8_t(f[kFieldType])) || flags >= 0 || (flags & kFlagExcluded) != 0) return -1;
  return int16_t(LoadLE16(f + kFieldIndex));
}
