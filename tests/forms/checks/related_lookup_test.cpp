// A field entry that loads its related records: the lookup condition, the
// trailing wildcard of alpha fields, and the look-up after a refusal.
#include "forms/refresh/value_refresh.h"
#include "platform/tbx/window_records.h"
#include "tests/forms/checks/entry_check_fixture.h"

namespace {

class RelatedLookup : public EntryCheckTest {
 protected:
  void SetUp() override {
    EntryCheckTest::SetUp();
    for (const char* town : {"Rome", "Oslo", "Rotterdam"}) SaveTown(town);
    // The entries go into a new record: automatic relations follow only a
    // current record.
    UnloadRecord(kEntries);
    RecordBuffer* buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(TableDescriptorOf(kEntries), &buffer), 0);
    InstallCurrentRecord(kEntries, kNewRecord, buffer, false);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    SetAutomaticRelations(0, 0);
    Reset();
    FreeRelatedRecordList();
    EntryCheckTest::TearDown();
  }
  // No town current or selected, and Towns free to be loaded again.
  static void Reset() {
    UnloadRecord(kTowns);
    ASSERT_EQ(SetSelectionSize(kTowns, 0), 0);
    RestoreRelatedTables();
  }
  static std::string CurrentTown() {
    const TableState* state = CurrentTableState(kTowns);
    if (state->currentRecord < 0 || state->recordBuffer == nullptr) return "none";
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kTowns), state->recordBuffer, 1, &v));
    return Str(ValueString(&v));
  }
  static std::vector<int32_t> SelectedTowns() {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < CurrentTableState(kTowns)->recordCount; ++i)
      records.push_back(GetSelectedRecord(i, kTowns));
    return records;
  }
  static void SetTownFlags(uint16_t flags, uint16_t relationOptions) {
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldFlags, int16_t(flags));
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelationOptions, int16_t(relationOptions));
  }
};

TEST_F(RelatedLookup, AnEnteredValueLoadsItsRelatedRecord) {
  struct Case {
    uint16_t flags, options;
    uint8_t manyToOne;
    const char* typed;
    std::string stored;
    std::string town;  // Towns' current record afterwards
    std::vector<int32_t> towns;  // and its selection (Rome 0, Oslo 1, Rotterdam 2)
  } cases[] = {
      {0, 0, 0, "Oslo", "'Oslo'", "none", {}},                // no automatic relation: no look-up
      {0x0040, 0, 0, "Oslo", "'Oslo'", "Oslo", {1}},          // the field's flag
      {0, 0, 1, "Rome", "'Rome'", "Rome", {0}},               // the process's switch
      {0x0040, 0, 0, "Ro", "'Ro'", "none", {}},               // without the option: exact
      {0x0040, 0x8000, 0, "Ro", "'Ro@'", "Rome", {0, 2}},     // every town the wildcard finds
      {0x0040, 0x8000, 0, "Zz", "'Zz'", "none", {}},          // nothing found: as entered
      {0x0040, 0x8000, 0, "Os@", "'Os@'", "Oslo", {1}},       // the user's own wildcard
      {0x0040, 0x8000, 0, "", "''", "none", {}},
  };
  for (const Case& c : cases) {
    SetTownFlags(c.flags, c.options);
    SetAutomaticRelations(c.manyToOne, 0);
    Reset();
    const Outcome out = Enter(FieldObjectOf(kTown), c.typed);
    EXPECT_EQ(CurrentFormRunState()->eventLevel, 0) << c.typed;  // the refresh closed the level
    EXPECT_TRUE(out.accepted) << c.typed;
    EXPECT_TRUE(out.alerts.empty()) << c.typed;
    EXPECT_EQ("'" + Alpha(kTown) + "'", c.stored) << c.typed;
    EXPECT_EQ(CurrentTown(), c.town) << c.typed;
    EXPECT_EQ(SelectedTowns(), c.towns) << c.typed;
  }
}

// A refused value still loads the related record of the field's unchanged
// value; with checks off nothing is looked up.
TEST_F(RelatedLookup, TheLookUpRunsAfterARefusalButNotWithChecksOff) {
  ChoiceList(540, {"Oslo"});
  SetTownFlags(0x0040, 0);
  Handle town = FieldObjectOf(kTown, true);
  OptionsOf(town)->secondList = 540;
  ASSERT_TRUE(Enter(town, "Oslo").accepted);
  Reset();
  const Outcome out = Enter(town, "Rome");
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(out.alerts.size(), 1u);
  EXPECT_EQ(Alpha(kTown), "Oslo");
  EXPECT_EQ(CurrentTown(), "Oslo");
  Reset();
  EXPECT_TRUE(Enter(town, "Rome", 1).accepted);
  EXPECT_EQ(Alpha(kTown), "Rome");
  EXPECT_EQ(CurrentTown(), "none");
}

// The wildcard that cannot join the value (its block is locked and full)
// refuses the entry; the look-up still runs on the value as entered.
TEST_F(RelatedLookup, AWildcardThatCannotBeStoredRefusesTheEntry) {
  SetTownFlags(0x0040, 0x8000);
  const std::string sixteen = "Rotterdam-Centre";
  SetField(kTown, AlphaValue(sixteen));
  Handle block = Record(kEntries)->handles[kTown - 1];
  ASSERT_NE(block, nullptr);
  LockHandle(block);
  const Outcome out = Enter(FieldObjectOf(kTown), sixteen);
  UnlockHandle(block);
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(Alpha(kTown), sixteen);
  EXPECT_EQ(CurrentTown(), "none");
}

}  // namespace

namespace {

// Shown in a form window, the look-up leaves the process's form clip
// rectangle on the displayed form, and the refresh closes the level.
TEST_F(RelatedLookup, InAFormWindowTheClipIsTheDisplayedForm) {
  const Rect bounds{40, 40, 340, 440};
  WindowPtr window =
      NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), false, 0, nullptr, false, 0);
  ASSERT_NE(window, nullptr);
  FormWindow form{};
  form.window = window;
  form.table = TableDescriptorOf(kEntries);
  form.tableNumber = kEntries;
  form.record = Record(kEntries);
  form.contentRect = Rect{0, 0, 280, 380};
  SetTownFlags(0x0040, 0);
  SetFormClipRect(Rect{5, 5, 6, 6});
  Handle object = FieldObjectOf(kTown);
  EXPECT_EQ(CheckEnteredValue(object, form.table, form.table, Record(kEntries), Record(kEntries), object, 0,
                              kNewRecord, kEntries, kEntries, Area("Oslo"), nullptr, 0, &form),
            1);
  const Rect clip = FormClipRect();
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.bottom, 280);
  EXPECT_EQ(clip.right, 380);
  EXPECT_EQ(CurrentFormRunState()->eventLevel, 0);
  EXPECT_EQ(CurrentTown(), "Oslo");
  DisposeObjectQueue(&form);
  DisposeWindowRecord(window);
}

}  // namespace
