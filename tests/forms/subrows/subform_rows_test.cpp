/*
 * Opens, edits, adds and deletes the rows of a subform area on a People form and checks the row
 * chains, the Notes selection, the entry's counters and the order of the run time's steps. A test
 * calls List to build the area and its entry, picks a row with SelectKid or SelectRow, and opens
 * it with EditSelectedSubformRow, which leaves the detail window in form_.detailWindow. End then
 * plays a button by setting the window's end fields and calling EndSubformDetailAction. The entry
 * lives in a handle and is read and written as a copy, so a copy taken before an action is stale
 * after it. The step log outlives a test and is cleared in SetUp, and again wherever a test wants
 * just the steps of one action.
 */
#include "forms/runtime/form_update.h"
#include "forms/subrows/subform_rows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/runtime/form_geometry.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "forms/subrows/subform_row_steps.h"
#include "foundation/text/dialog_services.h"
#include "language/values/value_ops.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/controls.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// What the run time's steps were asked to do, in order.
std::vector<std::string>& Steps() {
  // A function-local static, because the recording lambdas below are plain function pointers and
  // have no object through which to reach a log.
  static std::vector<std::string> steps;
  return steps;
}
void NoteRowStep(const std::string& text) { Steps().push_back(text); }

// The initialisers are positional, so their order must follow the members of SubformRowSteps. A
// null entry is a step the tests leave out. The texts are compared as whole strings, so changing a
// wording here breaks the expected orders further down.
const SubformRowSteps kRecordingSteps = {
    nullptr,  // prepareDetailForm: the bare record
    [](FormWindow*) { NoteRowStep("release"); },
    [](FormWindow*, EventRecord* event) { NoteRowStep("detail " + std::to_string(event->kind)); },
    nullptr,
    nullptr,
    [](FormWindow*, int16_t table) { NoteRowStep("locked " + std::to_string(table)); },
    nullptr,
    [](FormWindow*, Handle) { NoteRowStep("redraw"); },
    [](FormWindow*, Handle, int16_t event) { NoteRowStep("area " + std::to_string(event)); },
    [](FormWindow*, int16_t, int32_t row, int16_t event) {
      NoteRowStep("display " + std::to_string(event) + " row " + std::to_string(row));
    },
    [](FormWindow*, int16_t, int32_t row) { NoteRowStep("new row " + std::to_string(row)); },
    [](FormWindow*, int16_t, int32_t row, bool record) {
      // The flag tells a row that has a record from an empty frame, so "draw row 5" in a log also
      // proves that row 5 was drawn with its record.
      NoteRowStep((record ? "draw row " : "draw frame ") + std::to_string(row));
    },
    [](FormWindow*, int16_t, int32_t row) { NoteRowStep("enter row " + std::to_string(row)); },
    nullptr,
    nullptr,
    nullptr,
    [](FormWindow*, int16_t field) { NoteRowStep("push " + std::to_string(field)); },
    [](FormWindow*) { NoteRowStep("pop"); },
    [](int16_t list, int16_t item) { NoteRowStep("message " + std::to_string(list) + "." + std::to_string(item)); },
};

// A form of People whose page shows one subform area, listing either its
// Kids or the selection of Notes; the detail form's actions are played by
// setting what the run time sets before it calls EndSubformDetailAction.
class SubformRows : public FormRunTest {
 protected:
  // List takes this number negated: -2 lists the Notes selection, while a positive number such as
  // kKids names a subtable field of People.
  static constexpr int16_t kNotesTable = 2;

  // The data file must be open before the form, which needs People's record. A fatal failure
  // inside a helper returns from that helper alone, so the wrappers are what stop SetUp here. The
  // transaction mark belongs to the form run state and not to the fixture, so one left by an
  // earlier test is cleared.
  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenEmptyDataFile());
    ASSERT_NO_FATAL_FAILURE(OpenPeopleForm(&window_, &form_));
    form_.entryAllowed = 1;
    InstallSubformRowSteps(&kRecordingSteps);
    Steps().clear();
    CurrentFormRunState()->subformTransaction = 0;
  }
  // A transaction left running is cancelled first, while the data file is still open. The entry is
  // then read into a local copy, and what it owns (scroll bar, backup copy, area, detail code and
  // objects) is disposed of before the handle that holds the entry. The detail window was made by
  // the code under test but is deleted here.
  void TearDown() override {
    if (InTransaction()) CancelTransaction();
    InstallSubformRowSteps(nullptr);
    SubformEntry e{};
    if (GetSubformEntry(&form_, 1, &e)) {
      if (e.scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
      DisposeRecordBuffer(e.table, static_cast<RecordBuffer*>(e.backupCopy));
      (void)DisposeObjectList(e.areaObject);  // tear-down, after the checks
      if (e.detailCode) MemDisposeHandleList(&e.detailCode, &e.detailCodeCount);
      if (e.detailObjects) (void)DisposeObjectList(e.detailObjects);
    }
    if (form_.subforms) FreeHandle(form_.subforms);
    if (form_.currentSubrecords) FreeHandle(form_.currentSubrecords);
    delete form_.detailWindow;
    if (window_) DisposeWindowRecord(window_);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    FormRunTest::TearDown();
  }

  // The area (20-pixel rows, 100 high: 5 rows visible) and its entry.
  void List(int16_t list) {
    // The area has no header or footer band, so its height of 100 divided by rows of 20 gives the
    // five visible rows. kSubformDetailModifies lets the detail form change a row; a test that
    // wants a read-only one sets the word to 0.
    Handle area = Subform(list, "Row");
    ObjectHead(area)->rect = Rect{10, 10, 110, 210};
    ObjectAs<SubformObject>(area)->subformWord = kSubformDetailModifies;
    SubformEntry e{};
    e.areaObject = area;
    e.currentRow = -1;
    e.rowHeight = 20;
    e.table = list < 0 ? TableDescriptorOf(int16_t(-list)) : SubtableDescriptor(People(), list);
    const Rect bar{10, 210, 110, 226};
    e.scrollBar = reinterpret_cast<Handle>(
        NewControlRecord(window_, &bar, kRunTimeControlTitle, false, 0, 0, 0, kScrollBarDefinition, 0));
    // The entry goes into the form before its rows are counted, since SubformRowCount is given the
    // form as well as the entry. The count is then set in the local copy, which is written back a
    // second time.
    form_.subforms = AllocHandle(sizeof e);
    std::memcpy(*form_.subforms, &e, sizeof e);
    form_.subformCount = 1;
    form_.entrySubform = area;
    e.rowCount = int16_t(SubformRowCount(&form_, e));
    PutSubformEntry(&form_, 1, e);
  }
  SubformEntry Entry() {
    SubformEntry e{};
    EXPECT_TRUE(GetSubformEntry(&form_, 1, &e));
    return e;
  }
  // Reads the entry, edits the copy and puts it back. The edit is a plain function pointer, so a
  // lambda passed here cannot capture; callers hand a value over through a static variable.
  void Change(void (*edit)(SubformEntry*)) {
    SubformEntry e = Entry();
    edit(&e);
    PutSubformEntry(&form_, 1, e);
  }
  // Prepares the one shared context anew for each call. Calls within a test therefore share
  // context_ and event_, and an event kind set in event_ beforehand reaches the handler.
  FormEventContext* Context() {
    InitFormEventContext(&context_, &form_, &event_);
    return &context_;
  }
  FormWindow* Detail() { return form_.detailWindow; }
  // The detail form ends by an action, as its buttons end it.
  void End(uint8_t action, bool cancelled = false, bool ended = true) {
    // The defaults describe a form that closes without being cancelled. Cancel and delete pass
    // cancelled as true; accept-and-continue, navigation and page actions pass ended as false
    // because the detail form stays open. The assertion returns from this helper alone, so the
    // calling test goes on after a failure.
    ASSERT_NE(Detail(), nullptr);
    Detail()->endReason = action;
    Detail()->cancelled = cancelled;
    Detail()->closeRequested = ended;
    EndSubformDetailAction(22, Context());
  }
  // List creates the bar with a maximum of 0 even when rows exist, so a maximum equal to the row
  // count shows that the action under test updated the bar.
  int32_t BarMaximum() { return GetControlRecordMaximum(reinterpret_cast<ControlHandle>(Entry().scrollBar)); }

  // A subtable row is chosen by its buffer and not by its index: the entry's rowRecord and
  // People's current subrecord must both point at it. The entry's currentRow stays as it was, -1
  // after List.
  void SelectKid(RecordBuffer* kid) {
    static RecordBuffer* chosen;
    chosen = kid;
    Change([](SubformEntry* e) { e->rowRecord = chosen; });
    ASSERT_EQ(0, SetCurrentSubrecord(Record(kPeople), kKids, kid));
  }

  // Stored Notes records, selected in order.
  std::vector<int32_t> MakeNotes(const std::vector<const char*>& titles) {
    // The number is read after the save, because until then the record carries kNewRecordNumber.
    // The record is unloaded before the next one is made. As the selection follows the order of
    // the titles, element 1 of the result is also the record of row 1.
    std::vector<int32_t> numbers;
    for (const char* title : titles) {
      EXPECT_EQ(GotoRecord(kNewRecordNumber, kNotesTable), 0);
      SetFieldText(TableDescriptorOf(kNotesTable), CurrentTableState(kNotesTable)->recordBuffer, 2, title);
      EXPECT_EQ(SaveNewRecord(kNotesTable), 0);
      numbers.push_back(CurrentTableState(kNotesTable)->currentRecord);
      UnloadRecord(kNotesTable);
    }
    Select(numbers);
    return numbers;
  }
  // Replaces the whole selection: the size is set first and then each slot is filled. Records made
  // by an earlier pass of a loop stay stored but drop out of the list.
  static void Select(const std::vector<int32_t>& numbers) {
    ASSERT_EQ(SetSelectionSize(kNotesTable, int32_t(numbers.size())), 0);
    for (size_t i = 0; i < numbers.size(); ++i)
      ASSERT_EQ(SetSelectedRecord(int32_t(i), kNotesTable, numbers[i]), 0);
  }
  static std::vector<int32_t> Selection() {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < CurrentTableState(kNotesTable)->recordCount; ++i)
      numbers.push_back(GetSelectedRecord(i, kNotesTable));
    return numbers;
  }
  // Loads the record anew and so sees what was stored, not an edited buffer. A record that cannot
  // be loaded gives "(none)", which is how the tests recognise a deleted one. The call replaces
  // and then unloads the current Notes record, so checks on the loaded record belong before it.
  static std::string StoredTitle(int32_t number) {
    if (GotoRecord(number, kNotesTable) != 0) return "(none)";
    std::string title = FieldText(TableDescriptorOf(kNotesTable), CurrentTableState(kNotesTable)->recordBuffer, 2);
    UnloadRecord(kNotesTable);
    return title;
  }
  // A table row is chosen by its zero-based place in the selection. Its record is not loaded here;
  // that is left to the code under test.
  void SelectRow(int32_t row) {
    static int32_t chosen;
    chosen = row;
    Change([](SubformEntry* e) { e->currentRow = chosen; });
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  FormEventContext context_{};
  EventRecord event_{};
};

// Opening the row makes a backup copy, and cancelling puts that copy into both chains in place of
// the edited buffer. The pointer kids[1] must not be used after the cancel, which is why the
// restored row is fetched through CurrentSubrecord.
TEST_F(SubformRows, ACancelledSubrecordIsExactlyAsBeforeTheDetailFormOpened) {
  std::vector<RecordBuffer*> kids = MakeKids({"Ann", "Bob", "Cid"});
  List(kKids);
  SelectKid(kids[1]);
  EditSelectedSubformRow(Context());
  ASSERT_NE(Detail(), nullptr);
  EXPECT_EQ(Detail()->record, kids[1]);  // the detail form edits the listed subrecord
  EXPECT_EQ(Detail()->existingRecord, 1);
  EXPECT_EQ(Detail()->hasNext, 1);
  EXPECT_EQ(Detail()->hasPrevious, 1);
  ASSERT_NE(Entry().backupCopy, nullptr);
  SetFieldText(Kids(), kids[1], 1, "Bert");
  std::memset(Record(kPeople)->changed, 0, kChangedBitmapBytes);  // as stored
  Steps().clear();

  End(kEndCancel, true);
  EXPECT_FALSE(FieldChanged(Record(kPeople), kKids));  // nothing changed for the record
  EXPECT_EQ(AllKidNames(), "Ann,Bob,Cid,");
  EXPECT_EQ(ShownKidNames(), "Ann,Bob,Cid,");
  RecordBuffer* restored = CurrentSubrecord(Record(kPeople), kKids);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(FieldText(Kids(), restored, 1), "Bob");
  // Either the restored row or no row is accepted as the form's subrecord. What this rules out is
  // a pointer still leading to the buffer that the copy replaced.
  EXPECT_EQ(FormSubrecord(&form_, kKids) == restored || FormSubrecord(&form_, kKids) == nullptr, true);
  EXPECT_EQ(Entry().backupCopy, nullptr);
  EXPECT_EQ(Entry().currentRow, -1);
  EXPECT_EQ(Entry().selection, 0);
  EXPECT_EQ(form_.detailRowIndex, 0);
  // The order matters as well as the set: the detail form is released and the subtable field
  // popped before the area is redrawn. The matching push was logged during the opening and removed
  // by the clear above.
  const std::vector<std::string> order = {"detail 17", "detail 70", "detail 17", "release", "pop", "redraw", "area 26"};
  EXPECT_EQ(Steps(), order);
}

// Bit 0 of changed is the mark of a new row. It is set by hand before the accept to show that
// accepting clears it here and in eventChanged. Accepting keeps the edited buffer in the chain, so
// kids[0] remains valid afterwards.
TEST_F(SubformRows, AnAcceptedSubrecordKeepsItsEditsAndDropsTheBackup) {
  std::vector<RecordBuffer*> kids = MakeKids({"Ann", "Bob"});
  List(kKids);
  SelectKid(kids[0]);
  EditSelectedSubformRow(Context());
  SetFieldText(Kids(), kids[0], 1, "Anna");
  kids[0]->changed[0] |= 1;
  End(kEndAccept);
  EXPECT_EQ(ShownKidNames(), "Anna,Bob,");
  EXPECT_EQ(Entry().backupCopy, nullptr);
  EXPECT_EQ(kids[0]->changed[0] & 1, 0);
  EXPECT_EQ(kids[0]->eventChanged[0] & 1, 0);
}

TEST_F(SubformRows, ANewSubrecordIsAppendedAndGoesAgainWhenCancelled) {
  MakeKids({"Ann", "Bob"});
  List(kKids);
  EditSelectedSubformRow(Context());  // no current subrecord: a new row
  ASSERT_NE(Detail(), nullptr);
  RecordBuffer* made = static_cast<RecordBuffer*>(Detail()->record);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Detail()->adding, 1);
  EXPECT_EQ(Detail()->existingRecord, 0);
  // A row made through the detail form carries its new mark in eventChanged, while one added in
  // place carries it in changed. This mark tells a later cancel to remove the row instead of
  // restoring a copy.
  EXPECT_EQ(made->eventChanged[0] & 1, 1);
  SetFieldText(Kids(), made, 1, "Cid");
  EXPECT_EQ(AllKidNames(), "Ann,Bob,Cid,");
  EXPECT_EQ(ShownKidNames(), "Ann,Bob,Cid,");

  End(kEndCancel, true);
  EXPECT_EQ(AllKidNames(), "Ann,Bob,");
  EXPECT_EQ(ShownKidNames(), "Ann,Bob,");
  EXPECT_EQ(DeletedSubrecordList(Record(kPeople), kKids), nullptr);  // never stored: freed
  EXPECT_EQ(Entry().rowCount, 2);
  EXPECT_EQ(BarMaximum(), 2);
}

TEST_F(SubformRows, ACancelledNewSubrecordGoesEvenWhenTheDetailFormMayNotModify) {
  MakeKids({"Ann"});
  List(kKids);
  // The area object is reached through a handle, so writing through the copied entry changes the
  // object the form uses. With the word at 0 the detail form is read-only, but a cancel must still
  // unlink the blank row made for it.
  ObjectAs<SubformObject>(Entry().areaObject)->subformWord = 0;
  EditSelectedSubformRow(Context());
  ASSERT_NE(Detail()->record, nullptr);
  EXPECT_EQ(Detail()->entryAllowed, 0);
  End(kEndCancel, true);
  EXPECT_EQ(AllKidNames(), "Ann,");  // no blank row is left behind
  EXPECT_EQ(ShownKidNames(), "Ann,");
}

// The stray buffer is in neither chain although the entry and People's record both point at it.
// Opening must therefore look the row up in the list before using it. The test owns the buffer and
// frees it after the detail form is done with it.
TEST_F(SubformRows, ARowNoLongerInTheListIsNotOpened) {
  MakeKids({"Ann"});
  List(kKids);
  RecordBuffer* stray = nullptr;
  ASSERT_EQ(NewRecordBuffer(Kids(), &stray), 0);
  SelectKid(stray);
  EditSelectedSubformRow(Context());
  EXPECT_EQ(Detail()->adding, 1);  // a new row instead
  EXPECT_NE(Detail()->record, stray);
  End(kEndCancel, true);
  EXPECT_EQ(AllKidNames(), "Ann,");
  DisposeRecordBuffer(Kids(), stray);
}

TEST_F(SubformRows, AcceptingANewSubrecordOpensTheNextNewOne) {
  MakeKids({"Ann"});
  List(kKids);
  EditSelectedSubformRow(Context());
  RecordBuffer* first = static_cast<RecordBuffer*>(Detail()->record);
  SetFieldText(Kids(), first, 1, "Bob");
  Steps().clear();
  // Accepting while adding, without closing, goes straight on to another blank row. The name lists
  // end each name with a comma, so "Ann,Bob,," is three rows, the last with an empty name. The
  // first row's new mark must be cleared, or the cancel that follows could take it for an
  // unfinished row.
  End(kEndAccept, false, false);
  RecordBuffer* second = static_cast<RecordBuffer*>(Detail()->record);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(AllKidNames(), "Ann,Bob,,");
  EXPECT_EQ(first->eventChanged[0] & 1, 0);  // kept
  const std::vector<std::string> order = {"detail 17", "detail 70", "detail 22", "detail 21"};
  EXPECT_EQ(Steps(), order);
  End(kEndCancel, true);  // the blank one goes
  EXPECT_EQ(AllKidNames(), "Ann,Bob,");
}

TEST_F(SubformRows, DeletingInTheDetailFormPutsAStoredSubrecordAside) {
  std::vector<RecordBuffer*> kids = MakeKids({"Ann", "Bob", "Cid"});
  List(kKids);
  SelectKid(kids[1]);
  EditSelectedSubformRow(Context());
  // The action is flagged as cancelled too, yet the backup must not be put back: the deletion
  // decides. A stored row moves to the record's deleted list and marks the Kids field changed,
  // unlike a new row, which is simply freed.
  End(kEndDeleteRecord, true);
  EXPECT_EQ(AllKidNames(), "Ann,Cid,");
  EXPECT_EQ(ShownKidNames(), "Ann,Cid,");
  RecordBuffer* removed = DeletedSubrecordList(Record(kPeople), kKids);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(FieldText(Kids(), removed, 1), "Bob");
  EXPECT_EQ(Entry().backupCopy, nullptr);
  EXPECT_TRUE(FieldChanged(Record(kPeople), kKids));
}

// The starting row is a zero-based index into the displayed chain. Next from row 1 shows Cid; next
// from row 2 has nowhere to go and stays on Cid, and previous from row 0 likewise stays on Ann.
// The row arrived at needs a backup copy of its own, or cancelling there could not restore it.
TEST_F(SubformRows, NavigationMovesAlongTheDisplayedChain) {
  struct Case {
    uint8_t action;
    int from;
    const char* to;
  };
  const Case cases[] = {
      {kEndNextRecord, 1, "Cid"},  {kEndPreviousRecord, 1, "Ann"}, {kEndFirstRecord, 2, "Ann"},
      {kEndLastRecord, 0, "Cid"},  {kEndNextRecord, 2, "Cid"},     {kEndPreviousRecord, 0, "Ann"},
  };
  MakeKids({"Ann", "Bob", "Cid"});
  List(kKids);
  for (const Case& c : cases) {
    // A cancel puts each row's copy in its place: rows are found anew.
    SelectKid(NthSubrecord(&form_, kKids, c.from));
    EditSelectedSubformRow(Context());
    End(c.action, false, false);
    ASSERT_NE(Detail()->record, nullptr);
    EXPECT_EQ(FieldText(Kids(), static_cast<RecordBuffer*>(Detail()->record), 1), c.to) << int(c.action) << " " << c.from;
    EXPECT_EQ(Entry().rowRecord, Detail()->record);
    EXPECT_NE(Entry().backupCopy, nullptr);  // the row shown has its copy
    End(kEndCancel, true);
  }
  EXPECT_EQ(AllKidNames(), "Ann,Bob,Cid,");
}

TEST_F(SubformRows, DeletingTheSelectedSubrecord) {
  struct Case {
    const char* what;
    std::vector<const char*> kids;
    int selected;
    bool addedInPlace;
    const char* left;
    bool putAside;
  };
  // The new mark decides where the removed row goes. Bob in the first case has no mark and is put
  // aside; in the second he carries bit 0 of changed, was not stored, and leaves the deleted list
  // empty. The last case takes the counters down to 0.
  const Case cases[] = {
      {"a stored one goes aside", {"Ann", "Bob", "Cid"}, 1, false, "Ann,Cid,", true},
      {"one added in place is freed", {"Ann", "Bob"}, 1, true, "Ann,", false},
      {"the only one leaves an empty list", {"Ann"}, 0, false, "", true},
  };
  for (const Case& c : cases) {
    ClearKids();
    std::vector<RecordBuffer*> kids = MakeKids(c.kids);
    // From the second case on, the previous case's list has to be taken down before List builds
    // another. The handle is not reset to null because List assigns a new one straight away.
    if (form_.subforms) {
      SubformEntry e = Entry();
      DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
      ASSERT_EQ(0, DisposeObjectList(e.areaObject));
      FreeHandle(form_.subforms);
    }
    List(kKids);
    if (c.addedInPlace) kids[size_t(c.selected)]->changed[0] |= 1;
    SelectKid(kids[size_t(c.selected)]);
    DeleteSelectedSubformRow(Context());
    EXPECT_EQ(AllKidNames(), c.left) << c.what;
    EXPECT_EQ(ShownKidNames(), c.left) << c.what;
    EXPECT_EQ(DeletedSubrecordList(Record(kPeople), kKids) != nullptr, c.putAside) << c.what;
    EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), nullptr) << c.what;
    EXPECT_EQ(Entry().rowRecord, nullptr) << c.what;
    EXPECT_EQ(Entry().currentRow, -1) << c.what;
    EXPECT_EQ(Entry().rowCount, int16_t(c.kids.size() - 1)) << c.what;
    EXPECT_EQ(BarMaximum(), int32_t(c.kids.size() - 1)) << c.what;
  }
}

TEST_F(SubformRows, ASubrecordAddedInPlaceIsAppendedDrawnAndEntered) {
  MakeKids({"Ann", "Bob", "Cid", "Dan", "Eve"});
  List(kKids);
  std::memset(Record(kPeople)->changed, 0, kChangedBitmapBytes);  // as stored
  // Five rows fill the area, so the sixth, at index 5, lies just below it. Moving firstRow from 0
  // to 1 makes rows 1 to 5 visible and brings it into view before it is drawn and entered.
  AddSubformRow(Context());
  EXPECT_TRUE(FieldChanged(Record(kPeople), kKids));  // the record's save takes the new row
  RecordBuffer* made = CurrentSubrecord(Record(kPeople), kKids);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->changed[0] & 1, 1);  // the new mark
  EXPECT_EQ(Entry().rowRecord, made);
  EXPECT_EQ(Entry().currentRow, 5);
  EXPECT_EQ(Entry().rowCount, 6);
  EXPECT_EQ(BarMaximum(), 6);
  EXPECT_EQ(LastSubrecord(&form_, kKids), made);
  EXPECT_EQ(Entry().firstRow, 1);  // scrolled: the new row is the last one visible
  // The display and new-row events run between push and pop, while the subtable is the current
  // level. Drawing and entering follow once the level is closed again.
  const std::vector<std::string> order = {"push 6", "display 1 row 5", "new row 5", "pop", "draw row 5",
                                          "enter row 5"};
  EXPECT_EQ(Steps(), order);
}

TEST_F(SubformRows, TheListWindowsEventsReachTheDetailFormAndAnActionActsOnce) {
  // These are static because the service is a plain function pointer and its lambda cannot
  // capture. They keep their values if the test is repeated in one process, hence the reset on the
  // next line.
  static int modal = 0, deepest = 0;
  modal = deepest = 0;
  ShellDialogServices services{};
  services.CountProcessModal = [](int16_t, int16_t leaving) {
    modal += leaving ? -1 : 1;
    deepest = std::max(deepest, modal);
  };
  InstallShellDialogServices(&services);
  MakeKids({"Ann", "Bob", "Cid"});
  List(kKids);
  SelectKid(NthSubrecord(&form_, kKids, 1));
  EditSelectedSubformRow(Context());
  FormRunHandlers handlers{};
  AddSubformRowHandlers(&handlers);
  ASSERT_NE(handlers.detailEvent, nullptr);
  Steps().clear();
  event_.kind = kKeyDown;
  // The end reason is set once but the handler runs twice. The first call passes on the key, moves
  // from Bob to Cid and must use the reason up; the second then logs nothing but the key. If the
  // reason stayed set, the move would be made again.
  Detail()->endReason = kEndNextRecord;
  handlers.detailEvent(Context());
  handlers.detailEvent(Context());  // the same key again: no second move
  EXPECT_EQ(FieldText(Kids(), static_cast<RecordBuffer*>(Detail()->record), 1), "Cid");
  const std::vector<std::string> order = {"detail 3", "detail 70", "detail 22", "detail 21", "detail 3"};
  EXPECT_EQ(Steps(), order);
  EXPECT_EQ(deepest, 1);  // the process was in a modal interaction while rows opened
  EXPECT_EQ(modal, 0);
  InstallShellDialogServices(nullptr);
  End(kEndCancel, true);
}

TEST_F(SubformRows, ARowAddedInPlaceRunsItsMethodsOnTheNewSubrecordOneLevelDown) {
  MakeKids({"Ann"});
  List(kKids);
  InstallSubformRowSteps(nullptr);  // the run time's own steps
  // The method's code and the header are put into the entry, which owns them from then on;
  // TearDown disposes of them through it. The header's mask holds the bit for event 1, so the
  // subform's method takes that event.
  SubformEntry e = Entry();
  e.detailCode = LoadFormCCQZ(Method({"BEEP"}), &e.detailCodeCount, nullptr);
  ASSERT_NE(e.detailCode, nullptr);
  e.detailObjects = Form(Bit(1), {{}});  // the subform's header takes the new-row event
  PutSubformEntry(&form_, 1, e);
  AddSubformRowInPlace(Context());
  RecordBuffer* made = CurrentSubrecord(Record(kPeople), kKids);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, ::NthSubrecord(People(), Record(kPeople), kKids, 1));
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].event, 1);  // a new row
  EXPECT_EQ(seen()[0].depth, 1);  // in the subtable
  EXPECT_EQ(seen()[0].record, made);
  // An empty path shows that the level entered for the new row's methods was left again.
  EXPECT_EQ(CurrentLanguageState()->subtablePathLength, 0);
  // A method that fails leaves an enclosing method's stop code and switches
  // the subform's events off, as for a drawn row.
  e = Entry();
  MemDisposeHandleList(&e.detailCode, &e.detailCodeCount);
  e.detailCode = LoadFormCCQZ(Method({"ABORT"}), &e.detailCodeCount, nullptr);
  PutSubformEntry(&form_, 1, e);
  // A stop code of 7 stands for an enclosing method that is already stopping. The failing row
  // method must put it back rather than leave its own code or 0, and its failure shows instead in
  // eventsOff.
  MethodAbortCode = 7;
  AddSubformRowInPlace(Context());
  EXPECT_EQ(MethodAbortCode, 7);
  EXPECT_EQ(ObjectAs<FormHeader>(e.detailObjects)->eventsOff, 1);
  MethodAbortCode = 0;
}

TEST_F(SubformRows, PageActionsReopenTheRowAtTheirPage) {
  struct Case {
    uint8_t action;
    int16_t from;
    int16_t to;
  };
  // Moves are held within the form's three pages: next from page 1 gives 2, but next from page 3
  // stays on 3, and previous from page 1 stays on 1.
  const Case cases[] = {
      {kEndNextPage, 1, 2},     {kEndNextPage, 3, 3},  {kEndPreviousPage, 2, 1}, {kEndPreviousPage, 1, 1},
      {kEndFirstPage, 3, 1},    {kEndLastPage, 1, 3},
  };
  const std::vector<int32_t> notes = MakeNotes({"A", "B"});
  List(-kNotesTable);
  SelectRow(1);
  EditSelectedSubformRow(Context());
  Handle pages = Form(0, {{}, {}, {}, {}});  // three pages
  // The header is lent to the detail window for this test alone. It is taken out again before it
  // is disposed of, so that the closing cancel does not meet a freed header.
  Detail()->formHeader = pages;
  for (const Case& c : cases) {
    Detail()->currentPage = c.from;
    Steps().clear();
    End(c.action, false, false);
    EXPECT_EQ(Detail()->currentPage, c.to) << int(c.action) << " from " << c.from;
    ASSERT_TRUE(CurrentTableState(kNotesTable)->loaded);
    // A page action ends the row and opens it again, so the record has to be loaded anew and the
    // detail window must point at the buffer loaded now, not at an earlier one.
    EXPECT_EQ(CurrentTableState(kNotesTable)->currentRecord, notes[1]);
    EXPECT_EQ(Detail()->record, CurrentTableState(kNotesTable)->recordBuffer);
    const std::vector<std::string> order = {"detail 17", "detail 70", "detail 17", "release", "redraw", "area 26",
                                            "detail 16"};
    EXPECT_EQ(Steps(), order);
  }
  Detail()->formHeader = nullptr;
  ASSERT_EQ(0, DisposeObjectList(pages));
  End(kEndCancel, true);
}

TEST_F(SubformRows, SubtableRowsInsideATransactionLeaveItRunning) {
  (*StructureHeader)[kHeaderFlags] = char(uint8_t((*StructureHeader)[kHeaderFlags]) | 0x80);
  // The transaction is started by the test, so the subform has no mark on it. Cancelling Ann's
  // edit, adding Cid and deleting Bob turns "Ann,Bob," into "Ann,Cid," without ending the
  // transaction or marking it.
  ASSERT_EQ(StartTransaction(), 0);
  MakeKids({"Ann", "Bob"});
  List(kKids);
  SelectKid(NthSubrecord(&form_, kKids, 0));
  EditSelectedSubformRow(Context());
  SetFieldText(Kids(), static_cast<RecordBuffer*>(Detail()->record), 1, "Anna");
  End(kEndCancel, true);
  EXPECT_EQ(ShownKidNames(), "Ann,Bob,");
  AddSubformRowInPlace(Context());
  SetFieldText(Kids(), CurrentSubrecord(Record(kPeople), kKids), 1, "Cid");
  SelectKid(NthSubrecord(&form_, kKids, 1));
  DeleteSelectedSubformRow(Context());
  EXPECT_EQ(AllKidNames(), "Ann,Cid,");
  EXPECT_TRUE(InTransaction());  // the parent record's save ends it, not its rows
  EXPECT_FALSE(SubformTransactionMarked());
}

TEST_F(SubformRows, ASubrecordWithoutMemoryForItsCopyIsShownReadOnly) {
  MakeKids({"Ann", "Bob"});
  List(kKids);
  SelectKid(NthSubrecord(&form_, kKids, 1));
  // A budget equal to the memory in use makes the next budgeted allocation fail, here the backup
  // copy. The limit is lifted directly after the opening so that the rest of the test can
  // allocate.
  SetMemoryBudget(MemoryInUse());
  EditSelectedSubformRow(Context());
  SetMemoryBudget(-1);
  ASSERT_NE(Detail(), nullptr);
  EXPECT_EQ(Entry().backupCopy, nullptr);
  EXPECT_EQ(Detail()->entryAllowed, 0);  // a cancel could not put it back
  End(kEndCancel, true);
  EXPECT_EQ(ShownKidNames(), "Ann,Bob,");
}

// A host whose running process is 2: locks taken under it are another
// process's.
struct SubrowsOtherProcessHost : FakeEngineHost {
  int16_t CurrentProcess() override { return 2; }
};

TEST_F(SubformRows, AcceptingANewTableRowAppendsItsRecordToTheSelection) {
  const std::vector<int32_t> notes = MakeNotes({"One", "Two"});
  List(-kNotesTable);
  EditSelectedSubformRow(Context());  // no current row: a new record
  ASSERT_NE(Detail(), nullptr);
  EXPECT_EQ(Detail()->adding, 1);
  EXPECT_EQ(Detail()->recordNumber, kNewRecordNumber);
  ASSERT_EQ(Detail()->record, CurrentTableState(kNotesTable)->recordBuffer);
  SetFieldText(TableDescriptorOf(kNotesTable), static_cast<RecordBuffer*>(Detail()->record), 2, "Three");
  // The accept saves the record, adds its number to the end of the selection and goes on with a
  // new record. That second record has no place in the selection yet, so cancelling it leaves the
  // three entries as they are.
  End(kEndAccept, false, false);
  const std::vector<int32_t> selected = Selection();
  ASSERT_EQ(selected.size(), 3u);
  EXPECT_EQ(selected[0], notes[0]);
  EXPECT_EQ(selected[1], notes[1]);
  EXPECT_GE(selected[2], 0);
  // The detail form goes on with a new record; cancelling it adds nothing.
  EXPECT_EQ(CurrentTableState(kNotesTable)->currentRecord, kNewRecordNumber);
  End(kEndCancel, true);
  EXPECT_EQ(Selection(), selected);
  EXPECT_FALSE(CurrentTableState(kNotesTable)->loaded);
  EXPECT_EQ(StoredTitle(selected[2]), "Three");
}

TEST_F(SubformRows, TableRowsAreKeptWhenAcceptedAndLeftAsStoredWhenCancelled) {
  struct Case {
    uint8_t action;
    bool cancelled;
    bool checkRefuses;
    const char* stored;
  };
  const Case cases[] = {
      {kEndAccept, false, false, "Changed"},
      {kEndCancel, true, false, "Two"},
      {kEndAccept, false, true, "Two"},  // the run time's entry check refuses the record
  };
  for (const Case& c : cases) {
    FormRunHandlers handlers{};
    if (c.checkRefuses) handlers.checkRecord = [](FormEventContext*) { return false; };
    // The handlers are local to one pass of the loop, so they are uninstalled before the pass
    // ends. A check that answers false turns the accept into a refusal: the edit is dropped and
    // "Two" stays stored.
    InstallFormRunHandlers(&handlers);
    const std::vector<int32_t> notes = MakeNotes({"One", "Two"});
    List(-kNotesTable);
    SelectRow(1);
    EditSelectedSubformRow(Context());
    ASSERT_NE(Detail()->record, nullptr);
    EXPECT_EQ(Detail()->existingRecord, 1);
    EXPECT_EQ(Detail()->hasNext, 0);
    EXPECT_EQ(Detail()->hasPrevious, 1);
    SetFieldText(TableDescriptorOf(kNotesTable), static_cast<RecordBuffer*>(Detail()->record), 2, "Changed");
    End(c.action, c.cancelled);
    EXPECT_FALSE(CurrentTableState(kNotesTable)->loaded) << int(c.action);
    EXPECT_EQ(Detail()->record, nullptr) << int(c.action);
    EXPECT_EQ(Selection(), notes) << int(c.action);
    EXPECT_EQ(StoredTitle(notes[1]), c.stored) << int(c.action);
    InstallFormRunHandlers(nullptr);
    SubformEntry e = Entry();
    DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
    ASSERT_EQ(0, DisposeObjectList(e.areaObject));
    FreeHandle(form_.subforms);
    // TearDown frees this handle when it is not null, so after the last pass it must be reset to
    // prevent a second free.
    form_.subforms = nullptr;
  }
}

TEST_F(SubformRows, NavigationMovesAlongTheTableSelection) {
  struct Case {
    uint8_t action;
    int32_t from;
    int32_t to;  // the position shown afterwards
  };
  const Case cases[] = {
      {kEndNextRecord, 0, 1},  {kEndPreviousRecord, 1, 0}, {kEndFirstRecord, 2, 0}, {kEndLastRecord, 0, 2},
      // At the ends the row is ended and the detail form stays on it.
      {kEndNextRecord, 2, 2},  {kEndPreviousRecord, 0, 0},
  };
  const std::vector<int32_t> notes = MakeNotes({"A", "B", "C"});
  List(-kNotesTable);
  for (const Case& c : cases) {
    SelectRow(c.from);
    EditSelectedSubformRow(Context());
    End(c.action, false, false);
    const TableState* state = CurrentTableState(kNotesTable);
    EXPECT_EQ(state->position, c.to) << int(c.action) << " from " << c.from;
    ASSERT_TRUE(state->loaded);
    EXPECT_EQ(state->currentRecord, notes[size_t(c.to)]);
    EXPECT_EQ(Detail()->record, state->recordBuffer);
    // With three records the last position is 2, so a next row exists at positions 0 and 1. The
    // cancel that follows ends the row, and the next case starts from a row of its own.
    EXPECT_EQ(Detail()->hasNext, c.to < 2);
    End(kEndCancel, true);
  }
}

TEST_F(SubformRows, DeletingTableRows) {
  struct Case {
    const char* what;
    bool inDetailForm;
    int32_t row;
    std::vector<size_t> left;
  };
  const Case cases[] = {
      {"the selected row", false, 0, {1, 2}},
      {"the row of the detail form", true, 1, {0, 2}},
  };
  for (const Case& c : cases) {
    const std::vector<int32_t> notes = MakeNotes({"A", "B", "C"});
    List(-kNotesTable);
    SelectRow(c.row);
    if (c.inDetailForm) {
      EditSelectedSubformRow(Context());
      End(kEndDeleteRecord, true);
    } else {
      DeleteSelectedSubformRow(Context());
    }
    // Each pass stores three fresh records, so the expected numbers are built from this pass's
    // list: deleting row 0 leaves indexes 1 and 2, which become notes[1] and notes[2].
    std::vector<int32_t> expected;
    for (size_t i : c.left) expected.push_back(notes[i]);
    EXPECT_EQ(Selection(), expected) << c.what;
    EXPECT_EQ(StoredTitle(notes[size_t(c.row)]), "(none)") << c.what;
    EXPECT_EQ(Entry().currentRow, -1) << c.what;
    EXPECT_EQ(Entry().rowCount, 2) << c.what;
    EXPECT_EQ(BarMaximum(), 2) << c.what;
    SubformEntry e = Entry();
    DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
    ASSERT_EQ(0, DisposeObjectList(e.areaObject));
    FreeHandle(form_.subforms);
    form_.subforms = nullptr;
  }
}

TEST_F(SubformRows, DeletingANewTableRowInTheDetailFormDeletesNoStoredRecord) {
  const std::vector<int32_t> notes = MakeNotes({"A", "B"});
  List(-kNotesTable);
  // The selection position points at record A while the detail form holds an unsaved record.
  // Deleting by position would remove A; the action has to notice the new record number and drop
  // just the buffer.
  SetSelectionPosition(kNotesTable, 0);  // where the list was before
  EditSelectedSubformRow(Context());     // no current row: a new record
  ASSERT_EQ(Detail()->recordNumber, kNewRecordNumber);
  End(kEndDeleteRecord, true);
  EXPECT_EQ(Selection(), notes);
  EXPECT_EQ(StoredTitle(notes[0]), "A");
  EXPECT_FALSE(CurrentTableState(kNotesTable)->loaded);
}

TEST_F(SubformRows, ARecordAnotherProcessHoldsIsShownReadOnlyAndNotDeleted) {
  const std::vector<int32_t> notes = MakeNotes({"A", "B"});
  SubrowsOtherProcessHost other;
  // The lock is taken while the host reports process 2, and the fixture's own host is put back at
  // once. To the code under test the lock then belongs to someone else. Locks outlast the host
  // change, so the test resets them at the end.
  InstallEngineHost(&other);
  ASSERT_TRUE(LockRecord(kNotesTable, notes[1]));
  InstallEngineHost(&host_);
  List(-kNotesTable);
  SelectRow(1);
  EditSelectedSubformRow(Context());
  EXPECT_EQ(Detail()->entryAllowed, 0);
  ASSERT_NE(std::find(Steps().begin(), Steps().end(), "locked 2"), Steps().end());
  End(kEndCancel, true);
  Steps().clear();
  // The cancel has left the list without a current row, so the row is chosen again. The refused
  // deletion must log its message and nothing else, which also shows that no redraw took place.
  SelectRow(1);
  DeleteSelectedSubformRow(Context());
  EXPECT_EQ(Steps(), std::vector<std::string>{"message 154.2"});
  EXPECT_EQ(Selection(), notes);
  EXPECT_EQ(Entry().currentRow, 1);  // the list is as it was
  ResetRecordLocks();
}

TEST_F(SubformRows, ATableRowAddedInPlaceIsSavedAtOnceUnlessCreationIsRefused) {
  const std::vector<int32_t> notes = MakeNotes({"A"});
  List(-kNotesTable);
  // Creating Notes records asks for group 7, which the user is not in.
  StoreLE16(reinterpret_cast<uint8_t*>(*StructureHeader) + HeaderEntryOffset(kNotesTable) + kEntryAccessGroups + 4, 7);
  ProcessPort port{};
  // Group 7 was just stored as the one needed to create Notes records, so this answer refuses
  // creation. The refusal must come before a record is loaded or the selection grows. Later the
  // test is removed and the same call succeeds.
  port.userInGroup = [](int16_t group) { return group != 7; };
  InstallProcessPort(&port);
  AddSubformRowInPlace(Context());
  EXPECT_EQ(Steps(), std::vector<std::string>{"message 160.5"});
  for (const int16_t list : {kSubformAccessList, kSubformDeleteList}) {
    Str255 text;
    GetListString(text, list, list == kSubformAccessList ? kSubformNoCreateAccessItem : kSubformRecordLockedItem);
    EXPECT_GT(text[0], 0) << list;  // the program's resources hold the message
  }
  EXPECT_EQ(Selection(), notes);
  EXPECT_FALSE(CurrentTableState(kNotesTable)->loaded);

  port.userInGroup = nullptr;
  InstallProcessPort(&port);
  Steps().clear();
  AddSubformRowInPlace(Context());
  const TableState* state = CurrentTableState(kNotesTable);
  // The added record is saved at once but stays loaded, because entry goes on in its row.
  // Selection slot 1, the table's position, the entry's current row and its record must all agree
  // on it.
  ASSERT_TRUE(state->loaded);
  ASSERT_EQ(Selection().size(), 2u);
  EXPECT_EQ(Selection()[1], state->currentRecord);
  EXPECT_GE(state->currentRecord, 0);
  EXPECT_EQ(state->position, 1);
  EXPECT_EQ(Entry().currentRow, 1);
  EXPECT_EQ(Entry().rowRecord, state->recordBuffer);
  EXPECT_EQ(Entry().rowCount, 2);
  // A table row logs no push or pop, since no subtable level is entered for it.
  const std::vector<std::string> order = {"display 1 row 1", "new row 1", "draw row 1", "enter row 1"};
  EXPECT_EQ(Steps(), order);
}

TEST_F(SubformRows, RowsInsideATransaction) {
  const std::vector<int32_t> notes = MakeNotes({"A", "B"});
  (*StructureHeader)[kHeaderFlags] = char(uint8_t((*StructureHeader)[kHeaderFlags]) | 0x80);
  List(-kNotesTable);
  // A row added in place starts the transaction its record lives in.
  AddSubformRowInPlace(Context());
  EXPECT_TRUE(InTransaction());
  EXPECT_TRUE(SubformTransactionMarked());
  EXPECT_GE(CurrentTableState(kNotesTable)->currentRecord, 18000000);
  UnloadRecord(kNotesTable);
  // A detail form that found the transaction running leaves it alone.
  SelectRow(0);
  EditSelectedSubformRow(Context());
  // The detail form remembers at opening whether a transaction was running. If one was, accepting
  // leaves it open; if it began later, as in the next part, accepting validates it and the edit
  // becomes stored.
  EXPECT_EQ(Detail()->inTransactionAtOpen, 1);
  End(kEndAccept);
  EXPECT_TRUE(InTransaction());
  // One that started outside validates what it saved.
  CancelTransaction();
  // The plain CancelTransaction is called here, so the test clears the subform's mark itself. The
  // selection is also rebuilt from the two stored records, since the row added above belonged to
  // the cancelled transaction.
  CurrentFormRunState()->subformTransaction = 0;
  Select(notes);
  SelectRow(1);
  EditSelectedSubformRow(Context());
  EXPECT_EQ(Detail()->inTransactionAtOpen, 0);
  ASSERT_EQ(StartTransaction(), 0);
  SetFieldText(TableDescriptorOf(kNotesTable), static_cast<RecordBuffer*>(Detail()->record), 2, "Kept");
  End(kEndAccept);
  EXPECT_FALSE(InTransaction());
  EXPECT_EQ(StoredTitle(notes[1]), "Kept");
  // A cancel inside a list transaction cancels it.
  form_.inListTransaction = 1;
  SelectRow(0);
  EditSelectedSubformRow(Context());
  ASSERT_EQ(StartTransaction(), 0);
  // The test starts the transaction directly and sets the mark by hand, as if a subform row had
  // started it. The cancel must then end the transaction and clear the mark together.
  CurrentFormRunState()->subformTransaction = 1;
  End(kEndCancel, true);
  EXPECT_FALSE(InTransaction());
  EXPECT_FALSE(SubformTransactionMarked());
}

TEST_F(SubformRows, AutomaticRelationsFillANewRecord) {
  // Notes' Title relates to People's Name; its Id to Name as well, but the
  // types differ.
  Handle notes = TableDescriptorOf(kNotesTable);
  // Both fields point at People's Name, but Id holds a long integer and Name a text. Id must
  // therefore stay 0 in every case, while Title takes "Ann" if its relation is automatic, it has
  // no value yet and entry is not suspended.
  for (int16_t field : {1, 2}) {
    FieldSet16(notes, field, kFieldRelatedTable, kPeople);
    FieldSet16(notes, field, kFieldRelatedField, 1);
    FieldSet16(notes, field, kFieldFlags, int16_t(kRelationAutomaticOne));
  }
  SetFieldText(People(), Record(kPeople), 1, "Ann");
  struct Case {
    const char* what;
    bool automatic;
    bool ownDefault;
    bool suspended;
    const char* title;
  };
  const Case cases[] = {
      {"copied", true, false, false, "Ann"},
      {"not automatic", false, false, false, ""},
      {"a default stays", true, true, false, "Default"},
      {"suspended", true, false, true, ""},
  };
  for (const Case& c : cases) {
    FieldSet16(notes, 2, kFieldFlags, int16_t(c.automatic ? kRelationAutomaticOne : 0));
    ASSERT_EQ(GotoRecord(kNewRecordNumber, kNotesTable), 0);
    RecordBuffer* record = CurrentTableState(kNotesTable)->recordBuffer;
    if (c.ownDefault) SetFieldText(notes, record, 2, "Default");
    form_.entrySuspended = c.suspended;
    FillAutomaticRelations(kNotesTable, Context());
    EXPECT_EQ(FieldText(notes, record, 2), c.title) << c.what;
    TaggedValue id;
    ASSERT_EQ(0, GetFieldValue(notes, record, 1, &id));
    EXPECT_EQ(ValueLongint(&id), 0) << c.what;
    UnloadRecord(kNotesTable);
  }
  form_.entrySuspended = 0;
}

TEST_F(SubformRows, ATableRowEditedInPlaceIsSavedAfterEntry) {
  const std::vector<int32_t> notes = MakeNotes({"A"});
  List(-kNotesTable);
  // Inside a list transaction nothing is saved.
  ASSERT_EQ(GotoRecord(kNewRecordNumber, kNotesTable), 0);
  form_.inListTransaction = 1;
  // During a list transaction the call does nothing, which shows in the number still being
  // kNewRecordNumber. Once the flag is off the same call saves the record and appends it, taking
  // the selection from one to two.
  SaveSubformTableRow(kNotesTable, &form_);
  EXPECT_EQ(CurrentTableState(kNotesTable)->currentRecord, kNewRecordNumber);
  form_.inListTransaction = 0;
  SaveSubformTableRow(kNotesTable, &form_);
  EXPECT_GE(CurrentTableState(kNotesTable)->currentRecord, 0);
  EXPECT_EQ(Selection().size(), 2u);
  UnloadRecord(kNotesTable);
  // A changed row, with transactions for subform rows: one is started.
  (*StructureHeader)[kHeaderFlags] = char(uint8_t((*StructureHeader)[kHeaderFlags]) | 0x80);
  ASSERT_EQ(GotoRecord(notes[0], kNotesTable), 0);
  SetFieldText(TableDescriptorOf(kNotesTable), CurrentTableState(kNotesTable)->recordBuffer, 2, "Edited");
  SaveSubformTableRow(kNotesTable, &form_);
  EXPECT_TRUE(InTransaction());
  EXPECT_TRUE(SubformTransactionMarked());
  // The record is unloaded before the transaction is validated, and the title is read last, so
  // that "Edited" comes from storage and not from the buffer that was edited.
  UnloadRecord(kNotesTable);
  ValidateSubformTransaction(nullptr);
  EXPECT_FALSE(InTransaction());
  EXPECT_FALSE(SubformTransactionMarked());
  EXPECT_EQ(StoredTitle(notes[0]), "Edited");
}

}  // namespace
