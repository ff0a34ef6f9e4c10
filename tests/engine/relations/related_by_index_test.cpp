#include <gtest/gtest.h>

#include "../indexes/indexes_fixture.h"
#include "engine/relations/related_records.h"
#include "engine/selections/current_selection.h"
#include "platform/mem/handles.h"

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

// Notes' titles relate to People's names: the notes of the selected people,
// found along the Title index and then by a scan, agree.
TEST_F(RelatedByIndexTest, RelatedSelectionsAlongTheIndexEqualThoseOfAScan) {
  BuildNoteIndexes();
  FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldRelatedTable, kPeople);
  FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldRelatedField, 1);
  const char* titles[] = {"Rose", "ROSE", "tulip", "rose", "Iris", "Lily", "iris"};
  for (int32_t i = 0; i < 7; ++i) SaveNote(i, titles[i]);
  for (const char* name : {"rose", "Iris", "Daisy"}) {
    StoredRecordImage image{{StoredField::Alpha(name)}};
    std::vector<uint8_t> form;
    ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
    SaveNew(kPeople, form);
  }
  ASSERT_EQ(SetSelectionSize(kPeople, 2), 0);
  ASSERT_EQ(SetSelectedRecord(0, kPeople, 0), 0);  // rose
  ASSERT_EQ(SetSelectedRecord(1, kPeople, 1), 0);  // Iris
  for (const char* way : {"index", "scan"}) {
    ASSERT_EQ(SelectRelatedRecords(kNotes, kTitle), 0);
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < CurrentTableState(kNotes)->recordCount; ++i)
      selected.push_back(GetSelectedRecord(i, kNotes));
    EXPECT_EQ(selected, (std::vector<int32_t>{0, 1, 3, 4, 6})) << way;
    FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldFlags, 0);
    ASSERT_EQ(DeleteFieldIndex(kNotes, kTitle), 0);
  }
}

// A pattern selects the same titles along the Title index and, after the
// index went, by a scan; the first of them is the answer.
TEST_F(RelatedByIndexTest, APatternSelectsTheSameRecordsAlongTheIndexAndByAScan) {
  BuildNoteIndexes();
  const char* titles[] = {"Rose", "ROSE", "tulip", "rose", "Iris", "Lily", "iris", "Rosemary"};
  for (int32_t i = 0; i < 8; ++i) SaveNote(i, titles[i]);
  struct Case {
    const char* pattern;
    std::vector<int32_t> selected;
  } cases[] = {
      {"ros@", {0, 1, 3, 7}}, {"@IS", {4, 6}}, {"@li@", {2, 5}}, {"@", {0, 1, 2, 3, 4, 5, 6, 7}}, {"Daisy@", {}},
  };
  for (const char* way : {"index", "scan"}) {
    for (const Case& c : cases) {
      ASSERT_EQ(SelectOneRecord(kNotes, 4), 0);
      const TaggedValue value = AlphaValue(c.pattern);
      EXPECT_EQ(SelectRelatedPattern(&value, kTitle, kNotes), c.selected.empty() ? -1 : c.selected[0])
          << way << " " << c.pattern;
      std::vector<int32_t> selected;
      for (int32_t i = 0; i < CurrentTableState(kNotes)->recordCount; ++i)
        selected.push_back(GetSelectedRecord(i, kNotes));
      EXPECT_EQ(selected, c.selected) << way << " " << c.pattern;
    }
    FieldSet16(TableDescriptorOf(kNotes), kTitle, kFieldFlags, 0);
    ASSERT_EQ(DeleteFieldIndex(kNotes, kTitle), 0);
  }
  // A value of another kind than the field's relates to nothing and leaves
  // the selection.
  ASSERT_EQ(SelectOneRecord(kNotes, 4), 0);
  const TaggedValue title = AlphaValue("ros@");
  EXPECT_EQ(SelectRelatedPattern(&title, kId, kNotes), -1);
  EXPECT_EQ(CurrentTableState(kNotes)->recordCount, 1);
}

// A text value is a pattern for a text field: People's notes.
TEST_F(RelatedByIndexTest, ATextValueMatchesTextsAsAPattern) {
  constexpr int16_t kPeopleNotes = 4;
  for (const char* notes : {"garden party", "swim", "Gardening"}) {
    StoredRecordImage image{{StoredField::Alpha("Ann"), StoredField::Real(0), StoredField::Date(1, 1, 2000),
                             StoredField::Bytes(kFieldText, notes)}};
    std::vector<uint8_t> form;
    ASSERT_EQ(EncodeStoredRecord(image, &form), 0);
    SaveNew(kPeople, form);
  }
  Handle text = AllocHandle(5);
  ASSERT_NE(text, nullptr);
  std::memcpy(*text, "gard@", 5);
  TaggedValue value{};
  value.tag = kTagText;
  SetValueTextLength(&value, 5);
  SetValueTextHandle(&value, text);
  EXPECT_TRUE(IsRelationPattern(value));
  EXPECT_EQ(SelectRelatedPattern(&value, kPeopleNotes, kPeople), 0);
  EXPECT_EQ(CurrentTableState(kPeople)->recordCount, 2);
  EXPECT_EQ(GetSelectedRecord(1, kPeople), 2);
  // An alpha value is of another kind than a text field's.
  const TaggedValue alpha = AlphaValue("gard@");
  EXPECT_EQ(SelectRelatedPattern(&alpha, kPeopleNotes, kPeople), -1);
  std::memcpy(*text, "garde", 5);
  EXPECT_FALSE(IsRelationPattern(value));
  FreeHandle(text);
}

}  // namespace
