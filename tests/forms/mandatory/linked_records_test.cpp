// Creation of linked records: when a typed value asks to create its related
// record, the question, the access refusal, the entry of the new record in
// its own window and what stays of the typed text.
#include <functional>

#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "language/interpreter/field_access.h"
#include "language/variables/language_state.h"
#include "platform/base/endian.h"
#include "tests/forms/mandatory/mandatory_fixture.h"

namespace {

// Drives the rules for a typed value whose related record may be missing, over a Town field
// related to a Towns table with two saved records. Tests put a text in the editor and the field,
// script the question through the shell and the entry of the new record through InstallEntry, then
// check the outcome, the dialogs, the remaining text and the records. The entry services and shell
// hooks are installed by pointer and stay in force until replaced, so the teardown takes them out
// before the base fixture ends.
constexpr uint16_t kEnterableModifiable = 0x0C00;

// The starting point is an automatic relation that offers creation, with Rome and Oslo saved: Rome
// is found, Paris is missing.
class LinkedRecords : public MandatoryTest {
 protected:
  void SetUp() override {
    MandatoryTest::SetUp();
    for (const char* town : {"Rome", "Oslo"}) SaveTown(town);
    // The field starts with the enterable and modifiable bits set, so that the accepted entry can
    // show them cleared during the entry and back afterwards.
    SetFlags(TableDescriptorOf(kTowns), 1, uint16_t(kFieldIndexed | kEnterableModifiable));
    SetTownRelation(kRelationAutomaticOne, kFieldOffersCreation);
    // The function is static and outlives a test, so one that refers to an earlier test's locals
    // must not remain.
    entering_ = nullptr;
    Recount();
    town_ = FieldObjectOf(kTown);
    ObjectHead(town_)->rect = Rect{10, 10, 30, 200};
    form_.entryObject = town_;
  }
  void TearDown() override {
    InstallLinkedRecordEntry(nullptr);
    InstallFormShellHooks(nullptr);
    // An accepted entry leaves Towns with a selection of one record, which is let go here while
    // the tables still exist.
    UnloadRecord(kTowns);
    (void)SetSelectionSize(kTowns, 0);  // tear-down, after the checks
    MandatoryTest::TearDown();
  }
  // Replaces the whole flags word, so a case passing only the mandatory flag is no longer
  // automatic. A follow value of 1 stands for a relation that is not followed, and then nothing is
  // asked.
  static void SetTownRelation(uint16_t flags, uint16_t options, int16_t follow = 0) {
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldFlags, int16_t(flags));
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelationOptions, int16_t(options));
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldFollowSwitch, follow);
  }
  // The user typed `text` into Town, and the value check stored it.
  void Typed(const std::string& text) {
    // The editor is needed as well as the field value: without one the rules accept at once.
    form_.entryEditor = reinterpret_cast<Handle>(Area(text));
    SetField(kTown, AlphaValue(text));
  }
  std::string EditorText() {
    // The text is not terminated, so its end comes from teLength; a missing handle reads as empty.
    Handle h = TextEditTextHandle(area_);
    return h ? std::string(*h, *h + area_->teLength) : std::string();
  }
  static std::string TownOf(RecordBuffer* record) {
    TaggedValue v;
    // A missing record or a failed read gives "none", which cannot be confused with an empty town.
    if (!record || GetFieldValue(TableDescriptorOf(kTowns), record, 1, &v) != 0) return "none";
    return Str(ValueString(&v));
  }
  // Looks the town up by field 1 of Towns; a negative result means that no record has it.
  static int32_t TownRecord(const std::string& town) {
    const TaggedValue v = AlphaValue(town);
    return FindRelatedRecord(&v, 1, kTowns);
  }
  // The entry of the new record runs `entry`, which answers accepted.
  void InstallEntry(std::function<bool(FormWindow*, int16_t, uint8_t)> entry) {
    entering_ = std::move(entry);
    // The services are static because the installed pointer is used after this call returns. The
    // two lambdas capture nothing and reach the test's function and the list of closed levels
    // through static members.
    static LinkedRecordServices services{};
    services.enterRecord = [](FormWindow* form, int16_t table, uint8_t bars) { return entering_(form, table, bars); };
    services.closeProcessWindows = [](int16_t level) { closedTo_.push_back(level); };
    InstallLinkedRecordEntry(&services);
  }
  static std::string Outcome(LinkedRecordOutcome o) {
    switch (o) {
      case LinkedRecordOutcome::kAccepted: return "accepted";
      case LinkedRecordOutcome::kRefused: return "refused";
      case LinkedRecordOutcome::kCreated: return "created";
    }
    return "?";
  }

  Handle town_ = nullptr;
  static inline std::function<bool(FormWindow*, int16_t, uint8_t)> entering_;
  static inline std::vector<int16_t> closedTo_;
};

TEST_F(LinkedRecords, TheQuestionIsAskedOnlyForAValueTrulyMissing) {
  const std::string ask = "CreateLinkedRecord: Towns";
  // An empty shown list means that no question came up. The typed text survives wherever nothing
  // is asked, and declining the question empties it.
  struct Case {
    const char* name;
    uint16_t flags, options;
    int16_t follow;
    int16_t relatedTable, relatedField;
    const char* typed;
    std::vector<std::string> shown;
    const char* outcome;
    const char* editor;  // the editor's text afterwards
  } cases[] = {
      {"a town that exists", kRelationAutomaticOne, kFieldOffersCreation, 0, kTowns, 1, "Rome", {}, "accepted", "Rome"},
      {"no offer to create", kRelationAutomaticOne, 0, 0, kTowns, 1, "Paris", {}, "accepted", "Paris"},
      {"a relation not followed", kRelationAutomaticOne, kFieldOffersCreation, 1, kTowns, 1, "Paris", {}, "accepted",
       "Paris"},
      {"automatic, not mandatory, empty", kRelationAutomaticOne, kFieldOffersCreation, 0, kTowns, 1, "", {},
       "accepted", ""},
      {"neither automatic nor mandatory", 0, kFieldOffersCreation, 0, kTowns, 1, "Paris", {}, "accepted", "Paris"},
      {"found by a scan (no index)", kRelationAutomaticOne, kFieldOffersCreation, 0, kPeople, 1, "Lyon", {},
       "accepted", "Lyon"},
      {"the form's own table", kRelationAutomaticOne, kFieldOffersCreation, 0, kEntries, kName, "Paris", {},
       "accepted", "Paris"},
      {"declined", kRelationAutomaticOne, kFieldOffersCreation, 0, kTowns, 1, "Paris", {ask}, "refused", ""},
      {"mandatory and empty", kFieldMandatory, kFieldOffersCreation, 0, kTowns, 1, "", {ask}, "refused", ""},
      {"mandatory, not automatic", kFieldMandatory, kFieldOffersCreation, 0, kTowns, 1, "Paris", {ask}, "refused",
       ""},
  };
  // People's Name has no index.
  ASSERT_EQ(GotoRecord(kNewRecord, kPeople), 0);
  // Lyon has to exist in People, or the scan case would ask its question and be refused.
  SetText(TableDescriptorOf(kPeople), CurrentTableState(kPeople)->recordBuffer, 1, "Lyon");
  ASSERT_EQ(SaveNewRecord(kPeople), 0);
  UnloadRecord(kPeople);
  // Every question is declined, so one asked by mistake changes the outcome as well as the list of
  // dialogs.
  shell_->cancel = true;
  for (const Case& c : cases) {
    SetTownRelation(c.flags, c.options, c.follow);
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelatedTable, c.relatedTable);
    FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelatedField, c.relatedField);
    Typed(c.typed);
    EXPECT_EQ(Outcome(ApplyRelatedFieldRules(&context_, 0)), c.outcome) << c.name;
    // Shown gives what appeared since its last call, so each case is compared with its own dialogs
    // only.
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(EditorText(), c.editor) << c.name;
    // The validating mark must be down again after refusals as well as acceptances.
    EXPECT_EQ(form_.validating, 0) << c.name;
  }
  EXPECT_EQ(CurrentTableState(kTowns)->currentRecord, kNoRecord);  // nothing was made
}

TEST_F(LinkedRecords, NothingIsAskedForACancelledFormOrAnObjectWithoutEditor) {
  // Paris is missing, so the question would come if the cancelled form or the absent editor did
  // not stop it.
  Typed("Paris");
  form_.cancelled = 1;
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kAccepted);
  form_.cancelled = 0;
  form_.entryEditor = nullptr;
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kAccepted);
  EXPECT_EQ(ApplyRelatedFieldRules(nullptr, 0), LinkedRecordOutcome::kAccepted);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(LinkedRecords, AUserOutsideTheRelatedTablesFirstGroupGetsAnAlertAndAnEmptiedField) {
  // Group 7 goes into the first access group of the Towns entry, and the port below denies
  // membership of that group alone.
  StoreLE16(reinterpret_cast<uint8_t*>(*StructureHeader) + HeaderEntryOffset(kTowns) + kEntryAccessGroups, 7);
  ProcessPort port{};
  port.userInGroup = [](int16_t group) { return group != 7; };
  InstallProcessPort(&port);
  Typed("Paris");
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kRefused);
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + Message(kLinkedRecordAccessList, kLinkedRecordNoAccessItem)});
  // With an empty message the comparison above would still hold, both sides being the bare prefix.
  EXPECT_FALSE(Message(kLinkedRecordAccessList, kLinkedRecordNoAccessItem).empty());
  EXPECT_EQ(EditorText(), "");
  // A value that exists is refused the same way: the right to create comes first.
  Typed("Rome");
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kRefused);
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(LinkedRecords, AnAcceptedEntrySavesTheNewRecordAsTheRelatedSelection) {
  // One path is pushed so that the depth can be seen to go from 1 to 0 for the entry and back to
  // 1.
  PushSubtablePath(kKids);
  form_.withScrollBars = 1;
  form_.stackLevel = 2;
  closedTo_.clear();
  // Records the state inside the entry, since it is restored by the time the call returns. The
  // depth starts at -1 because 0 is the value expected.
  struct During {
    int16_t table = 0;
    uint8_t bars = 0;
    std::string town;
    uint16_t relatedFlags = 0;
    uint8_t methodRunning = 0;
    int16_t pathDepth = -1;
    bool formTableMasked = false, rowTableMasked = false;
  } during;
  InstallEntry([&](FormWindow* form, int16_t table, uint8_t bars) {
    during.table = table;
    during.bars = bars;
    during.town = TownOf(CurrentTableState(kTowns)->recordBuffer);
    during.relatedFlags = uint16_t(FieldGet16(TableDescriptorOf(kTowns), 1, kFieldFlags));
    during.methodRunning = form->methodRunning;
    during.pathDepth = CurrentLanguageState()->subtablePathLength;
    during.formTableMasked = TableMasked(kEntries);
    during.rowTableMasked = TableMasked(kPeople);
    return true;
  });
  Typed("Paris");
  // People is passed as the second table, and is therefore masked during the entry along with the
  // form's own table, Entries.
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, kPeople), LinkedRecordOutcome::kCreated);
  EXPECT_EQ(Shown(), std::vector<std::string>{"CreateLinkedRecord: Towns"});
  // In the entry: the new record with the typed value, its field locked, the
  // calling form busy, no subtable path, the form's tables kept out of the
  // automatic relations.
  EXPECT_EQ(during.table, kTowns);
  EXPECT_EQ(during.bars, 1);
  EXPECT_EQ(during.town, "Paris");
  EXPECT_EQ(during.relatedFlags & kEnterableModifiable, 0);
  EXPECT_EQ(during.methodRunning, 1);
  EXPECT_EQ(during.pathDepth, 0);
  EXPECT_TRUE(during.formTableMasked);
  EXPECT_TRUE(during.rowTableMasked);
  // Afterwards: saved, the related table's only selected record; the text
  // stays; everything borrowed given back.
  const int32_t made = TownRecord("Paris");
  ASSERT_GE(made, 0);
  EXPECT_EQ(CurrentTableState(kTowns)->recordCount, 1);
  EXPECT_EQ(GetSelectedRecord(0, kTowns), made);
  EXPECT_EQ(EditorText(), "Paris");
  EXPECT_EQ(uint16_t(FieldGet16(TableDescriptorOf(kTowns), 1, kFieldFlags)) & kEnterableModifiable,
            kEnterableModifiable);
  EXPECT_EQ(form_.methodRunning, 0);
  EXPECT_EQ(CurrentLanguageState()->subtablePathLength, 1);
  EXPECT_FALSE(TableMasked(kEntries));
  EXPECT_FALSE(TableMasked(kPeople));
  // The process windows are closed once, down to the calling form's stack level of 2.
  EXPECT_EQ(closedTo_, std::vector<int16_t>{2});
  PopSubtablePath();
}

TEST_F(LinkedRecords, ACancelledEntryUnloadsTheNewRecordAndKeepsTheText) {
  // A missing entry service must act like an entry that answers false. The uninstalled case runs
  // first, because InstallEntry stays in force until the teardown.
  for (const bool installed : {false, true}) {
    if (installed) InstallEntry([](FormWindow*, int16_t, uint8_t) { return false; });
    Typed("Paris");
    EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kRefused) << installed;
    EXPECT_EQ(Shown(), std::vector<std::string>{"CreateLinkedRecord: Towns"}) << installed;
    // Unlike a declined question, a cancelled entry leaves the typed text in the editor.
    EXPECT_EQ(EditorText(), "Paris") << installed;
    EXPECT_LT(TownRecord("Paris"), 0) << installed;
    EXPECT_EQ(CurrentTableState(kTowns)->currentRecord, kNoRecord) << installed;
  }
}

// A record that cannot be saved (the user may not add Towns records, which
// the engine checks) is not left current and the typed value is refused.
TEST_F(LinkedRecords, ARecordThatCannotBeSavedIsUnloaded) {
  struct NoAdding : FakeEngineHost {
    bool UserInGroup(int16_t group) override { return group != 7; }
  } host;
  InstallEngineHost(&host);
  // This group lies four bytes after the first one, which stays unrestricted. The question and the
  // entry therefore go through, and only the save is refused.
  StoreLE16(reinterpret_cast<uint8_t*>(*StructureHeader) + HeaderEntryOffset(kTowns) + kEntryAccessGroups + 4, 7);
  bool entered = false;
  // The assignment is also the answer: it notes that the entry ran and accepts it.
  InstallEntry([&](FormWindow*, int16_t, uint8_t) { return entered = true; });
  Typed("Paris");
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kRefused);
  EXPECT_TRUE(entered);
  EXPECT_EQ(CurrentTableState(kTowns)->currentRecord, kNoRecord);
  EXPECT_LT(TownRecord("Paris"), 0);
  EXPECT_EQ(EditorText(), "Paris");
  // The host is a local of this test, so the fixture's own is put back before it goes out of
  // scope.
  InstallEngineHost(&host_);
}

TEST_F(LinkedRecords, TheTypedValueIsCutToTheRelatedFieldsLength) {
  // With a length of 4, "Paris" reaches the new record as "Pari".
  FieldSet16(TableDescriptorOf(kTowns), 1, kFieldAlphaLength, 4);
  std::string seen;
  InstallEntry([&](FormWindow*, int16_t, uint8_t) {
    seen = TownOf(CurrentTableState(kTowns)->recordBuffer);
    return false;
  });
  Typed("Paris");
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kRefused);
  EXPECT_EQ(seen, "Pari");
  // A related field of another type gets nothing.
  FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelatedTable, kPeople);
  FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelatedField, 2);  // Salary, a real
  SetField(kTown, AlphaValue("Paris"));
  // Starts at -1 so that the 0 expected below proves the entry read an untouched real field.
  double salary = -1;
  InstallEntry([&](FormWindow*, int16_t, uint8_t) {
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kPeople), CurrentTableState(kPeople)->recordBuffer, 2, &v));
    salary = ValueReal(&v);
    return false;
  });
  EXPECT_EQ(ApplyRelatedFieldRules(&context_, 0), LinkedRecordOutcome::kRefused);
  EXPECT_EQ(salary, 0);
  // Both calls asked their question, the one with the mismatched type included.
  EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(LinkedRecords, TheQuestionIsTrueOnlyWhenTheDialogWasAccepted) {
  struct Case {
    const char* name;
    bool noScreen, openFails, cancel;
    bool answer;
    std::vector<std::string> shown;
  } cases[] = {
      {"accepted", false, false, false, true, {"CreateLinkedRecord: Towns"}},
      {"cancelled", false, false, true, false, {"CreateLinkedRecord: Towns"}},
      {"no such form", false, true, false, false, {}},  // opened, never run
      {"no screen", true, false, false, false, {}},
  };
  for (const Case& c : cases) {
    shell_->process.noDialog = c.noScreen ? 1 : 0;
    shell_->openFails = c.openFails;
    shell_->cancel = c.cancel;
    // The counter runs on through the cases, so each one checks the difference. A form that fails
    // to open still gives its dialog record back; without a screen none is freed.
    const int freed = shell_->recordsFreed;
    EXPECT_EQ(AskCreateLinkedRecord(kTowns), c.answer) << c.name;
    std::vector<std::string> shown = Shown();
    if (c.openFails) shown.clear();  // the form was asked for but never ran
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(shell_->recordsFreed - freed, c.noScreen ? 0 : 1) << c.name;  // the dialog record goes back
  }
}

TEST_F(LinkedRecords, AProcessAskedToQuitLeavesTheQuestionUnanswered) {
  // The hooks are static because they stay installed until the teardown, after this function has
  // returned.
  static FormShellHooks hooks{};
  hooks = FormShellHooks{};
  hooks.stopping = [] { return true; };
  InstallFormShellHooks(&hooks);
  shell_->hit = "bOK";  // the dialog goes on until it is stopped
  // Being stopped counts as a no even though the dialog was never cancelled, and the dialog record
  // is still freed.
  EXPECT_FALSE(AskCreateLinkedRecord(kTowns));
  EXPECT_EQ(Shown(), std::vector<std::string>{"CreateLinkedRecord: Towns"});
  EXPECT_EQ(shell_->recordsFreed, 1);
}

}  // namespace
