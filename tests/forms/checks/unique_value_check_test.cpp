// The duplicate check of a unique indexed field.
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

using UniqueValueCheck = EntryCheckTest;

TEST_F(UniqueValueCheck, AnotherRecordsValueIsRefusedWithTheFieldsName) {
  const int32_t first = SaveEntry("A1");
  const int32_t second = SaveEntry("B2");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  Handle code = FieldObjectOf(kCode);
  const std::string duplicate = Message(24, 4, "Code");
  ASSERT_NE(duplicate.find("Code"), std::string::npos);
  struct Case {
    const char* typed;
    int32_t record;  // the record being edited
    bool accepted;
  } cases[] = {
      {"A1", kNewRecord, false},  // a new record's number is no stored record's
      {"a1", kNewRecord, false},  // equal as the database compares texts
      {"A1", first, true},        // the record's own value
      {"A1", second, false},
      {"C3", kNewRecord, true},
  };
  for (const Case& c : cases) {
    FreshRecord();
    SetField(kCode, AlphaValue("Z9"));  // marks the field changed
    const Outcome out = Enter(code, c.typed, 0, c.record);
    EXPECT_EQ(out.accepted, c.accepted) << c.typed << " " << c.record;
    EXPECT_EQ(out.alerts, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{duplicate}) << c.typed;
    EXPECT_EQ(Alpha(kCode), c.accepted ? c.typed : "Z9") << c.typed;
    if (!c.accepted) {
      // All of the typed text is selected; the field's bit of the second
      // changed-field bitmap is clear.
      EXPECT_EQ(area_->selStart, 0);
      EXPECT_EQ(area_->selEnd, area_->teLength);
      EXPECT_EQ(Record(kEntries)->eventChanged[kCode / 8] & (1 << (kCode % 8)), 0);
    }
  }
  // With checks off, or with bit 9 of the flags set, nothing is looked up.
  FreshRecord();
  EXPECT_TRUE(Enter(code, "A1", 1).accepted);
  FreshRecord();
  FieldSet16(TableDescriptorOf(kEntries), kCode, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique | 0x0200));
  EXPECT_TRUE(Enter(code, "A1").accepted);
}

}  // namespace
