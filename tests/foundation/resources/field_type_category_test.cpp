/*
 * Checks that a field's index number is returned only for certain types with suitable flags, and
 * -1 otherwise.
 */
#include "foundation/resources/field_type_category.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

Handle Definition(uint8_t type, uint16_t flags, int16_t index) {
  // A 30-byte head and one 66-byte field, with the field count in the first two bytes.
  Handle h = AllocHandle(30 + 66);
  std::memset(*h, 0, 96);
  StoreLE16(*h, 1);
  (*h)[30 + 32] = char(type);
  StoreLE16(*h + 30 + 44, uint16_t(index));
  StoreLE16(*h + 30 + 48, flags);
  return h;
}

TEST(FieldTypeCategory, IndexNumberOnlyForIndexableTypesAndFlags) {
  struct Case {
    uint8_t type;
    uint16_t flags;
    int16_t expected;
  } cases[] = {
      {0, 0x8000, 4}, {1, 0x8000, 4},  {4, 0x8001, 4},  {6, 0x8000, 4},  {8, 0x8000, 4},
      {9, 0x8000, 4}, {11, 0x8000, 4}, {24, 0x8000, 4}, {25, 0x8000, 4},
      {2, 0x8000, -1}, {3, 0x8000, -1}, {5, 0x8000, -1}, {7, 0x8000, -1}, {10, 0x8000, -1},
      {12, 0x8000, -1}, {23, 0x8000, -1}, {26, 0x8000, -1}, {255, 0x8000, -1},
      {0, 0x0000, -1}, {0, 0x7FFF, -1}, {0, 0x8200, -1},
  };
  // Bit 0x8000 must be set and 0x0200 clear: 0x8001 passes, while 0x7FFF and 0x8200 give -1 even
  // for type 0.
  for (const Case& c : cases) {
    Handle h = Definition(c.type, c.flags, 4);
    EXPECT_EQ(FieldTypeCategory(h, 1), c.expected) << int(c.type) << " " << c.flags;
    FreeHandle(h);
  }
}

TEST(FieldTypeCategory, FieldsOutsideTheDefinitionAreNone) {
  Handle h = Definition(0, 0x8000, 4);
  EXPECT_EQ(FieldTypeCategory(h, 0), -1);
  EXPECT_EQ(FieldTypeCategory(h, 2), -1);
  StoreLE16(*h, 5);  // a count beyond the data
  // Field 3 would start at 30 + 2 * 66 = 162, past the 96 bytes, so the count alone must not be
  // believed.
  EXPECT_EQ(FieldTypeCategory(h, 3), -1);
  EXPECT_EQ(FieldTypeCategory(nullptr, 1), -1);
  FreeHandle(h);
}

}  // namespace
