#include <gtest/gtest.h>

#include "../indexes/indexes_fixture.h"
#include "engine/relations/related_records.h"

namespace {

using RelatedByIndexTest = IndexesTest;

// The same lookups with the fields indexed and after their indexes went.
TEST_F(RelatedByIndexTest, TheIndexAndTheScanFindTheSameRecords) {
  BuildNoteIndexes();
  const char* titles[] = {"Rose", "tulip", "Iris", "Lily"};
  for (int32_t i = 0; i < 4; ++i) SaveNote(40 - i, titles[i]);
  TaggedValue id{};
  id.tag = kTagLongint;
  struct Case {
    TaggedValue value;
    int16_t field;
    int32_t expected;
  } cases[] = {
      {AlphaValue("rOSE"), kTitle, 0}, {AlphaValue("LILY"), kTitle, 3}, {AlphaValue("Daisy"), kTitle, -1},
      {id, kId, -1},  // id 0: none
  };
  SetValueLongint(&cases[3].value, 38);
  cases[3].expected = 2;
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases)
      EXPECT_EQ(FindRelatedRecord(&c.value, c.field, kNotes), c.expected) << (pass ? "scan" : "index");
    FieldSet16(TableDescriptorOf(kNotes), kId, kFieldFlags, 0);
    FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldFlags, 0);
    ASSERT_EQ(DeleteFieldIndex(kNotes, kId), 0);
    ASSERT_EQ(DeleteFieldIndex(kNotes, kTitle), 0);
    ASSERT_EQ(FieldIndexNumber(kNotes, kTitle), -1);
  }
}

}  // namespace
