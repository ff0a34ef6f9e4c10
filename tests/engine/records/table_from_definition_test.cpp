/*
 * Checks that CreateTableFromDefinition stores a definition as a third table with numbers, offsets
 * and flags worked out afresh, and that a refused definition leaves table counts and notices as
 * they were. Both tests start from one helper that fills the descriptor with values that must not
 * survive. The first looks at the new table after Reopen(), and the second feeds in definitions
 * that each have one reason to be refused.
 */
#include "engine/structure/table_from_definition.h"

#include <gtest/gtest.h>

#include "foundation/resources/res_access.h"
#include "platform/mem/handles.h"
#include "records_fixture.h"

namespace {

class TableFromDefinition : public RecordsTest {
 protected:
  // A client's definition: offsets, sizes, flags and index numbers of its own.
  static Handle ClientDefinition() {
    // The stored table must get number 3 and a form list id other than 77.
    Handle d = NewTableDescriptor(99, 77, Rect{0, 0, 0, 0});
    AppendFieldDescriptor(d, "Code", kFieldLongint, 0);
    AppendFieldDescriptor(d, "Label", kFieldAlpha, 20);
    AppendFieldDescriptor(d, "Scan", kFieldPicture, 0);
    // Set after the fields are appended, so these values replace whatever the append put there.
    for (int16_t f = 1; f <= 3; ++f) {
      FieldSet16(d, f, kFieldDataOffset, 1234);
      FieldSet16(d, f, kFieldFlags, int16_t(0xFFFF));
      FieldSet16(d, f, kFieldIndexNumber, 5);
      FieldSet16(d, f, kFieldRelatedTable, 1);
    }
    // Both values contradict the three fields: the stored table must say 6 and 1 instead.
    DescSet16(d, kDescDataSize, 1);
    (*d)[kDescHasHandles] = 0;
    return d;
  }
};

TEST_F(TableFromDefinition, ClientDefinitionBecomesANormalisedTable) {
  Handle definition = ClientDefinition();
  ASSERT_EQ(CreateTableFromDefinition(definition), 0);
  // The definition stays the caller's after the call, and the checks below do not need it.
  FreeHandle(definition);
  ASSERT_EQ(host_.notices.size(), 4u);
  EXPECT_EQ(host_.notices[0].type, kDescriptorType);
  EXPECT_EQ(host_.notices[0].kind, 2);
  Reopen();
  ASSERT_EQ(TableCount(), 3);
  ASSERT_EQ(DirectoryTableCount(), 3);
  Handle d = TableDescriptorOf(3);
  EXPECT_EQ(DescriptorTableNumber(d), 3);
  EXPECT_NE(DescGet16(d, kDescFormListId), 77);
  EXPECT_EQ(DescGet16(d, kDescDataSize), 6);
  EXPECT_EQ((*d)[kDescHasHandles], 1);
  // The longint at 0 puts Label at 4 and Label puts Scan at 6, in place of 1234 three times.
  const int16_t offsets[] = {0, 4, 6};
  for (int16_t f = 1; f <= 3; ++f) {
    EXPECT_EQ(FieldGet16(d, f, kFieldDataOffset), offsets[f - 1]);
    // 0xFFFF comes back without bits 3, 7, 8 and 9 (0x0388). The cast keeps the sign of the 16-bit
    // field out of the comparison.
    EXPECT_EQ(uint16_t(FieldGet16(d, f, kFieldFlags)), 0xFC77);
    EXPECT_EQ(FieldGet16(d, f, kFieldIndexNumber), -1);
  }
  EXPECT_EQ(FieldGet16(d, 1, kFieldRelatedTable), 1);
  EXPECT_EQ(FieldGet16(d, 3, kFieldRelatedTable), 0);  // pictures relate to nothing
  EXPECT_EQ(SaveNew(3, Note(1)), 0);
  ExpectVerified();
}

TEST_F(TableFromDefinition, RefusalsAddNothing) {
  Handle good = ClientDefinition();
  Handle shortOne = ClientDefinition();
  // One byte short of a complete descriptor is enough for a refusal.
  ResizeHandle(shortOne, HandleByteSize(shortOne) - 1);
  Handle badSubtable = ClientDefinition();
  int16_t f = AppendFieldDescriptor(badSubtable, "Kids", kFieldSubtable, 0);
  FieldSet16(badSubtable, f, kFieldSubtableId, 999);
  Handle tableAsSubtable = ClientDefinition();
  f = AppendFieldDescriptor(tableAsSubtable, "Kids", kFieldSubtable, 0);
  int16_t id = 0;
  ResType type = 0;
  // Takes the resource id of table 2's own descriptor: the id exists, unlike 999 above, but
  // belongs to a table and so cannot serve as a subtable.
  RFGetResInfo(TableDescriptorOf(2), &id, &type);
  FieldSet16(tableAsSubtable, f, kFieldSubtableId, id);

  host_.backup = true;
  // The definition itself is acceptable; only the running backup refuses it. 55560 is the unsigned
  // reading of the 16-bit value -9976.
  EXPECT_EQ(uint16_t(CreateTableFromDefinition(good)), 55560);
  host_.backup = false;
  EXPECT_EQ(CreateTableFromDefinition(shortOne), kStructureDamaged);
  EXPECT_EQ(CreateTableFromDefinition(badSubtable), kStructureDamaged);
  EXPECT_EQ(CreateTableFromDefinition(tableAsSubtable), kStructureDamaged);
  EXPECT_EQ(TableCount(), 2);
  EXPECT_EQ(DirectoryTableCount(), 2);
  EXPECT_TRUE(host_.notices.empty());
  for (Handle h : {good, shortOne, badSubtable, tableAsSubtable}) FreeHandle(h);
}

}  // namespace
