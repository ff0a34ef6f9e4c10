/*
 * Tests how records are found and selected through relations between fields, from a single lookup
 * to selections carried over several tables and the records that follow when one is loaded. Every
 * case starts from the same sample records, and the expected numbers are record numbers, not ids.
 * Many tests first put a recognisable record or selection in a table, so that the result shows
 * whether the call replaced it or left it alone. Automatic relations are off until a test turns
 * them on, through the settings or through a field's flags.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/relations/automatic_relations.h"
#include "engine/relations/field_relation.h"
#include "engine/relations/related_records.h"
#include "engine/relations/relation_path.h"
#include "foundation/memory/engine_error.h"
#include "foundation/text/text_compare.h"
#include "platform/base/endian.h"
#include "relations_fixture.h"

namespace {

TaggedValue LongintKey(int32_t x) {
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, x);
  return v;
}
// Builds a length-prefixed string: s[0] holds the length and the characters follow without a final
// zero. The length is one byte, so the text must not exceed 255 characters.
TaggedValue Alpha(const char* text) {
  TaggedValue v{};
  v.tag = kTagAlpha;
  StringPtr s = ValueString(&v);
  s[0] = uint8_t(std::strlen(text));
  std::memcpy(s + 1, text, s[0]);
  SetValueStringLength(&v, s[0]);
  return v;
}

// Tests that save more records get the numbers after these: a new region is record 2.
class RelationsCases : public RelationsTest {
 protected:
  void SetUp() override {
    RelationsTest::SetUp();
    AddSampleRecords();
  }
};

// The answer is a record number, so id 3 gives 2. Text ignores capitals, but the text "3" is not
// converted to match a longint. Fields or tables that do not exist give -1, like a value that is
// not found.
TEST_F(RelationsCases, FindRelatedRecordMatchesTheFieldsValueOnly) {
  struct Case {
    const char* name;
    TaggedValue value;
    int16_t field, table;
    int32_t expected;
  } cases[] = {
      {"longint found", LongintKey(3), 1, kCustomers, 2},
      {"longint missing", LongintKey(7), 1, kCustomers, -1},
      {"other capitals", Alpha("sOUTH"), 2, kRegions, 1},
      {"value of another type", Alpha("3"), 1, kCustomers, -1},
      {"field past the table", LongintKey(3), 4, kCustomers, -1},
      {"no such table", LongintKey(3), 1, 40, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindRelatedRecord(&c.value, c.field, c.table), c.expected) << c.name;
}

TEST_F(RelationsCases, SelectRelatedRecordsTakesTheRelatedTablesSelection) {
  Select(kCustomers, {0, 2});  // customers 1 and 3
  ASSERT_EQ(SelectRelatedRecords(kInvoices, kInvoiceCustomer), 0);
  // The invoices name customers 1, 1, 2, 3, 9, 3; those of 1 and 3 are records 0, 1, 3 and 5.
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{0, 1, 3, 5}));
  EXPECT_EQ(CurrentTableState(kInvoices)->position, 0);

  Select(kCustomers, {3});  // Dee has no invoice
  // Finding nothing is a success that empties the selection, not an error that keeps the four
  // invoices above.
  ASSERT_EQ(SelectRelatedRecords(kInvoices, kInvoiceCustomer), 0);
  EXPECT_TRUE(Selected(kInvoices).empty());
}

TEST_F(RelationsCases, ARelatedSelectionReportsItsProgressAndEndsIt) {
  // A host that records each progress call in order, so the first and last can be checked.
  struct ProgressHost : FakeEngineHost {
    std::vector<std::pair<int32_t, int32_t>> calls;
    void Progress(int32_t done, int32_t total) override { calls.push_back({done, total}); }
  } progress;
  InstallEngineHost(&progress);
  Select(kCustomers, {0});
  ASSERT_EQ(SelectRelatedRecords(kInvoices, kInvoiceCustomer), 0);
  InstallEngineHost(&host_);
  ASSERT_GE(progress.calls.size(), 2u);
  // The total is the six invoices searched, not the one customer selected. A final call of 0 of 0
  // marks the end of the progress.
  EXPECT_EQ(progress.calls.front(), std::make_pair(0, 6)) << "over the invoices' slots";
  EXPECT_EQ(progress.calls.back(), std::make_pair(0, 0));
}

TEST_F(RelationsCases, AFieldWithoutARelationIsRefusedAndChangesNothing) {
  Select(kInvoices, {4});
  // Cleared so that the values below can only come from this call.
  EngineError = 0;
  EngineReportedError = 0;
  EXPECT_EQ(SelectRelatedRecords(kInvoices, 3), kNoRelation);
  // Both numbers have the same 16 bits: 65536 - 9951 = 55585.
  EXPECT_EQ(EngineError, -9951);
  EXPECT_EQ(EngineReportedError, 55585);
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{4}));
  // A relation whose follow switch is set is not in use.
  FieldSet16(TableDescriptorOf(kInvoices), kInvoiceCustomer, kFieldFollowSwitch, 1);
  EXPECT_EQ(SelectRelatedRecords(kInvoices, kInvoiceCustomer), kNoRelation);
}

// A path lists its links from the start table outwards, each naming the table and field that point
// to the next. The target itself has no link, so invoices to regions takes two.
TEST_F(RelationsCases, RelationPathsFollowFieldsTowardsTheOneSide) {
  std::vector<RelationLink> path;
  ASSERT_TRUE(FindRelationPath(kInvoices, kRegions, &path));
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].table, kInvoices);
  EXPECT_EQ(path[0].field, kInvoiceCustomer);
  EXPECT_EQ(path[1].table, kCustomers);
  EXPECT_EQ(path[1].field, kCustomerRegion);
  EXPECT_FALSE(FindRelationPath(kRegions, kInvoices, &path)) << "only towards the one side";
  EXPECT_FALSE(FindRelationPath(kInvoices, kNotes, &path));
  // A table reaches itself by an empty path, so the return value, not the path's length, tells
  // whether one was found.
  EXPECT_TRUE(FindRelationPath(kCustomers, kCustomers, &path));
  EXPECT_TRUE(path.empty());
}

TEST_F(RelationsCases, ASelectionIsCarriedThroughThreeTablesBothWays) {
  Select(kRegions, {0});  // North: customers 1 and 3
  ASSERT_TRUE(SelectThroughRelationPath(kRegions, kInvoices));
  // The table in between gets its selection replaced too: region 10 gives customers 0 and 2, whose
  // ids 1 and 3 then give the invoices.
  EXPECT_EQ(Selected(kCustomers), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{0, 1, 3, 5}));

  Select(kInvoices, {2, 4});  // customer 2 (South) and a customer that does not exist
  ASSERT_TRUE(SelectThroughRelationPath(kInvoices, kRegions));
  // Invoice 4 names customer 9 and drops out without failing the call; invoice 2 leads to Bob
  // (record 1), whose region 20 is record 1.
  EXPECT_EQ(Selected(kCustomers), (std::vector<int32_t>{1}));
  EXPECT_EQ(Selected(kRegions), (std::vector<int32_t>{1}));

  Select(kNotes, {});
  EXPECT_FALSE(SelectThroughRelationPath(kInvoices, kNotes));
  EXPECT_FALSE(SelectThroughRelationPath(kInvoices, 77));
}

TEST_F(RelationsCases, APathMayGoUpToTheOneSideAndDownAgain) {
  // Notes' text names a region: invoices -> customers -> regions <- notes.
  FieldSet16(TableDescriptorOf(kNotes), 1, kFieldRelatedTable, kRegions);
  // Field 2 of Regions is the name, so this relation matches text rather than ids.
  FieldSet16(TableDescriptorOf(kNotes), 1, kFieldRelatedField, 2);
  for (const char* text : {"north", "SOUTH", "East", "South"}) Save(kNotes, {StoredField::Alpha(text)});
  Select(kInvoices, {2});  // customer 2, South
  ASSERT_TRUE(SelectThroughRelationPath(kInvoices, kNotes));
  EXPECT_EQ(Selected(kRegions), (std::vector<int32_t>{1}));
  // South matches "SOUTH" and "South", notes 1 and 3; "north" and "East" stay out.
  EXPECT_EQ(Selected(kNotes), (std::vector<int32_t>{1, 3}));
}

TEST_F(RelationsCases, LoadingAnInvoiceLoadsItsCustomerAndRegion) {
  // The first switch makes a record load the one it points to, the second makes it select those
  // pointing to it.
  SetAutomaticRelations(1, 0);
  ASSERT_EQ(GotoRecord(3, kInvoices, 1), 0);  // invoice 103 of customer 3, North
  // Loading is followed link by link: invoice record 3 names customer 3, record 2, whose region 10
  // is record 0. The two tables reached this way are masked, while the one asked for is not.
  EXPECT_EQ(Current(kCustomers), 2);
  EXPECT_EQ(Selected(kCustomers), (std::vector<int32_t>{2}));
  EXPECT_EQ(Current(kRegions), 0);
  EXPECT_TRUE(TableMasked(kCustomers));
  EXPECT_TRUE(TableMasked(kRegions));
  EXPECT_FALSE(TableMasked(kInvoices));

  // Without the load-related flag nothing follows; with no record nothing
  // is related and the other tables keep theirs.
  RestoreRelatedTables();
  ASSERT_EQ(GotoRecord(-1, kInvoices, 1), 0);
  EXPECT_EQ(Current(kCustomers), 2);
  EXPECT_EQ(Selected(kCustomers), (std::vector<int32_t>{2}));
  ASSERT_EQ(GotoRecord(-1, kCustomers), 0);
  ASSERT_EQ(GotoRecord(0, kInvoices), 0);
  // Invoice 0 has a customer, but without the flag the customer dropped just above is not loaded
  // again.
  EXPECT_EQ(Current(kCustomers), -1);
}

TEST_F(RelationsCases, AnInvoiceOfAMissingCustomerLeavesNoCustomer) {
  SetAutomaticRelations(1, 0);
  // Makes a customer current first, so that -1 below shows it was removed.
  ASSERT_EQ(GotoRecord(0, kCustomers), 0);
  ASSERT_EQ(GotoRecord(4, kInvoices, 1), 0);  // customer 9
  EXPECT_EQ(Current(kCustomers), -1);
  EXPECT_TRUE(Selected(kCustomers).empty());
}

TEST_F(RelationsCases, LoadingACustomerSelectsItsInvoices) {
  SetAutomaticRelations(0, 1);
  ASSERT_EQ(GotoRecord(0, kCustomers, 1), 0);
  // Going towards the many side selects records without loading one, which is why the invoices
  // stay unmasked.
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Current(kRegions), -1) << "many-to-one is off";
  EXPECT_FALSE(TableMasked(kInvoices)) << "no invoice record was loaded";
}

TEST_F(RelationsCases, TheFieldsFlagsAndTheMaskDecideWhatFollows) {
  // The general switches are both off here, so whatever follows comes from these flags.
  SetRelationFlags(kCustomers, kCustomerRegion, kRelationAutomaticOne);
  SetRelationFlags(kInvoices, kInvoiceCustomer, kRelationAutomaticMany);
  ASSERT_EQ(GotoRecord(1, kCustomers, 1), 0);  // Bob, South, invoice 102
  EXPECT_EQ(Current(kRegions), 1);
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{2}));

  uint8_t mask[kTableMaskBytes] = {};
  // The mask runs backwards: tables 0 to 7 are in byte 31, and table 1 is bit 1 there. The plain
  // shift works because kRegions is below 8.
  mask[31 - kRegions / 8] = uint8_t(1 << kRegions);
  SetTableMask(mask);
  ASSERT_EQ(GotoRecord(-1, kRegions), 0);
  ASSERT_EQ(GotoRecord(0, kCustomers, 1), 0);
  // Ada's region would be record 0; the mask keeps it from loading, yet her invoices are still
  // selected.
  EXPECT_EQ(Current(kRegions), -1) << "a masked table is left alone";
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{0, 1}));
}

TEST_F(RelationsCases, ANotedChangedFieldIsTheOnlyRelationFollowed) {
  SetAutomaticRelations(1, 1);
  ASSERT_EQ(GotoRecord(2, kCustomers), 0);  // Cy, North
  Select(kInvoices, {4});
  // The note limits the next load to the region field. Without it, the second switch would select
  // Cy's invoices 3 and 5 over the {4} set above.
  NoteLastChangedField(TableDescriptorOf(kCustomers), CurrentTableState(kCustomers)->recordBuffer, kCustomerRegion);
  // kKeepRecord stays on Cy and only has the relations followed.
  ASSERT_EQ(GotoRecord(kKeepRecord, kCustomers, 1), 0);
  EXPECT_EQ(Current(kRegions), 0);
  EXPECT_EQ(Selected(kInvoices), (std::vector<int32_t>{4})) << "the invoices stay";
  EXPECT_EQ(LastChangedField.field, 0) << "the note is used up";
}

TEST_F(RelationsCases, TheRelatedRecordListNamesEachTableChanged) {
  SetAutomaticRelations(1, 1);
  // The last argument asks for the list of related records to be filled.
  ASSERT_EQ(GotoRecord(0, kCustomers, 1, 1), 0);  // Ada: North, invoices 100 and 101
  const RelatedRecordList& list = RelatedRecords();
  ASSERT_NE(list.entries, nullptr);
  ASSERT_EQ(list.count, 2);
  // Entries are packed little-endian: table at byte 0, record at 2, read-only at 6 and count at 8.
  // The record is not aligned to four bytes, so it is read through the load helpers rather than a
  // struct.
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*list.entries);
  struct Entry {
    int16_t table;
    int32_t record;
    int16_t readOnly;
    // The invoices are selected but none is loaded, hence record -1 with a count of 2.
    int32_t count;
  } expected[] = {{kRegions, 0, 0, 1}, {kInvoices, -1, 0, 2}};
  for (const Entry& x : expected) {
    EXPECT_EQ(int16_t(LoadLE16(e)), x.table);
    EXPECT_EQ(int32_t(LoadLE32(e + 2)), x.record);
    EXPECT_EQ(int16_t(LoadLE16(e + 6)), x.readOnly);
    EXPECT_EQ(int32_t(LoadLE32(e + 8)), x.count);
    e += kRelatedEntryBytes;
  }
  FreeRelatedRecordList();
  EXPECT_EQ(RelatedRecords().entries, nullptr);
  EXPECT_EQ(RelatedRecords().count, 0);
}

// Notes' text names regions by a pattern: loading a note selects every
// region that matches, makes the first current and follows the region's own
// relations from it; an exact text (or a middle wildcard that the database
// counts only at the ends) relates as before.
TEST_F(RelationsCases, APatternRelatesToEveryRecordItMatches) {
  FieldSet16(TableDescriptorOf(kNotes), 1, kFieldRelatedTable, kRegions);
  FieldSet16(TableDescriptorOf(kNotes), 1, kFieldRelatedField, 2);
  Save(kRegions, {StoredField::Longint(30), StoredField::Alpha("Northwest")});
  SetAutomaticRelations(1, 1);
  struct Case {
    const char* text;
    uint8_t atEndsOnly;
    std::vector<int32_t> regions;
    int32_t current;
    std::vector<int32_t> customers;  // of the current region
  } cases[] = {
      {"nor@", 0, {0, 2}, 0, {0, 2}},
      {"@TH", 0, {0, 1}, 0, {0, 2}},
      {"@west", 0, {2}, 2, {}},
      {"S@h", 0, {1}, 1, {1}},
      {"S@h", 1, {}, -1, {}},  // a middle "@" is a character
      {"Sou@", 1, {1}, 1, {1}},
      {"south", 0, {1}, 1, {1}},
      {"Zz@", 0, {}, -1, {}},
  };
  for (const Case& c : cases) {
    WildcardAtEndsOnly = c.atEndsOnly;
    RestoreRelatedTables();
    // Dee has no region, so {3} cannot result from any of the cases.
    Select(kCustomers, {3});
    ASSERT_EQ(GotoRecord(-1, kNotes), 0);
    int32_t note = Save(kNotes, {StoredField::Alpha(c.text)});
    ASSERT_EQ(GotoRecord(note, kNotes, 1, 1), 0) << c.text;
    EXPECT_EQ(Selected(kRegions), c.regions) << c.text;
    EXPECT_EQ(Current(kRegions), c.current) << c.text;
    EXPECT_EQ(CurrentTableState(kRegions)->position, 0) << c.text;
    // With no region current the customers keep theirs.
    EXPECT_EQ(Selected(kCustomers), c.current >= 0 ? c.customers : std::vector<int32_t>{3}) << c.text;
    const RelatedRecordList& list = RelatedRecords();
    // Further entries may follow for the customers; only the first, for the regions, is checked.
    // It is there even when nothing matched, with record -1 and count 0.
    ASSERT_GE(list.count, 1) << c.text;
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*list.entries);
    EXPECT_EQ(int16_t(LoadLE16(e)), kRegions) << c.text;
    EXPECT_EQ(int32_t(LoadLE32(e + 2)), c.current) << c.text;
    EXPECT_EQ(int32_t(LoadLE32(e + 8)), int32_t(c.regions.size())) << c.text;
  }
  // This switch is global, so it is put back for the tests that follow.
  WildcardAtEndsOnly = 0;
  FreeRelatedRecordList();
}

}  // namespace
