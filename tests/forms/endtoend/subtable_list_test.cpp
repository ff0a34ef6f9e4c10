// A People form whose page lists the record's Kids in a subform area, run
// through the program's form run time inside a transaction: a row added,
// one edited in the detail form, one edit cancelled, one deleted; then the
// window closes and gives back every handle and control it held.
#include <string>
#include <vector>

#include "forms/entry/entry_filter.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "forms/subrows/subform_rows.h"
#include "language/values/value_ops.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

class SubtableListRun : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenEmptyDataFile());
    // The form is handed its header: the stored-form open stays out.
    InstallProgramFormHandlersForGivenForms();
    const Rect bounds{40, 40, 340, 440};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    CurrentFormRunState()->subformTransaction = 0;
  }
  void TearDown() override {
    if (InTransaction()) CancelTransaction();
    ClearKids();
    if (window_) DisposeWindowRecord(window_);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    FormRunTest::TearDown();
  }

  static std::string Name(const RecordBuffer* kid) { return FieldText(Kids(), kid, 1); }
  static void SetName(RecordBuffer* kid, const char* text) { SetFieldText(Kids(), kid, 1, text); }
  SubformEntry Entry() {
    SubformEntry e{};
    EXPECT_TRUE(GetSubformEntry(form_, 1, &e));
    return e;
  }
  // The form window over People's record, its page listing the Kids
  // (20-pixel rows, 5 visible), opened by the run time; its areas listed as
  // the open step lists them.
  void OpenList() {
    area_ = Subform(kKids, "Row");
    ObjectHead(area_)->rect = Rect{10, 10, 110, 210};
    // Rows are entered (the run time then lets rows be added), in the
    // detail form.
    ObjectAs<SubformObject>(area_)->subformWord = int16_t(kSubformDetailModifies | kSubformRowsEntered);
    form_ = new FormWindow{};
    form_->window = window_;
    form_->table = People();
    form_->tableNumber = kPeople;
    form_->record = Record(kPeople);
    form_->entryAllowed = 1;
    form_->formHeader = Form(0, {{}, {area_}});
    form_->objects = FormPageObjects(form_->formHeader, 1);
    form_->currentPage = 1;
    form_->opened = 1;
    form_->contentRect = Rect{0, 0, 300, 400};
    form_->requestedSelStart = form_->requestedSelEnd = -1;
    EventRecord event{};
    event.kind = kFormEventOpen;
    FormHandleEvent(form_, &event);
    BuildRuntimeTables(Context());
  }
  // The run time closes the window: the areas' entries, bars and detail
  // window go with it.
  void CloseList() {
    EventRecord event{};
    event.kind = kFormEventClose;
    FormHandleEvent(form_, &event);
    EXPECT_EQ(form_->subforms, nullptr);
    EXPECT_EQ(form_->detailWindow, nullptr);
    delete form_;
    form_ = nullptr;
  }
  // The list entered and the row of the subrecord made current, as a click
  // on it does (a detail form that ends leaves the list).
  void Select(RecordBuffer* kid) {
    EnterSubformArea(area_, form_);
    ASSERT_EQ(form_->entrySubform, area_);
    SubformEntry e = Entry();
    e.rowRecord = kid;
    PutSubformEntry(form_, 1, e);
    SetFormSubrecord(form_, kKids, kid);
  }
  FormEventContext* Context() {
    InitFormEventContext(&context_, form_, &event_);
    return &context_;
  }
  // The detail form ends by an action, as its buttons end it.
  void End(uint8_t action, bool cancelled = false) {
    FormWindow* detail = form_->detailWindow;
    ASSERT_NE(detail, nullptr);
    detail->endReason = action;
    detail->cancelled = cancelled;
    detail->closeRequested = 1;
    EndSubformDetailAction(22, Context());
  }

  WindowPtr window_ = nullptr;
  FormWindow* form_ = nullptr;
  Handle area_ = nullptr;
  FormEventContext context_{};
  EventRecord event_{};
};

TEST_F(SubtableListRun, RowsAddedEditedCancelledAndDeletedInATransactionThenTheWindowCloses) {
  StoreForm(601, 0, 1, 0, 0);  // Kids' row and detail form: its name
  SetFormList(Kids(), {{"Row", 601, 0}});
  std::vector<RecordBuffer*> kids = MakeKids({"Ann", "Bob", "Cid"});
  (*StructureHeader)[kHeaderFlags] = char(uint8_t((*StructureHeader)[kHeaderFlags]) | 0x80);
  ASSERT_EQ(StartTransaction(), 0);

  OpenList();
  ASSERT_EQ(form_->subformCount, 1);
  ASSERT_NE(Entry().scrollBar, nullptr);
  EXPECT_EQ(Entry().rowCount, 3);

  // Bob edited in the detail form and kept.
  Select(kids[1]);
  EditSelectedSubformRow(Context());
  ASSERT_NE(form_->detailWindow, nullptr);
  ASSERT_EQ(form_->detailWindow->record, kids[1]);
  SetName(static_cast<RecordBuffer*>(form_->detailWindow->record), "Bert");
  End(kEndAccept);
  // Cid's edit cancelled: the backup copy puts him back as he was.
  Select(kids[2]);
  EditSelectedSubformRow(Context());
  ASSERT_EQ(form_->detailWindow->record, kids[2]);
  SetName(static_cast<RecordBuffer*>(form_->detailWindow->record), "Carl");
  End(kEndCancel, true);
  // A new row added in the detail form; the next new one cancelled.
  Select(nullptr);
  EditSelectedSubformRow(Context());
  ASSERT_NE(form_->detailWindow, nullptr);
  SetName(static_cast<RecordBuffer*>(form_->detailWindow->record), "Dan");
  End(kEndAccept);
  // Accepting a new row opens the next new one: cancelled, it goes again.
  ASSERT_NE(form_->detailWindow, nullptr);
  EXPECT_EQ(form_->detailWindow->adding, 1);
  End(kEndCancel, true);
  // Ann deleted.
  Select(kids[0]);
  DeleteSelectedSubformRow(Context());

  EXPECT_EQ(AllKidNames(), "Bert,Cid,Dan,");
  EXPECT_EQ(ShownKidNames(), "Bert,Cid,Dan,");
  EXPECT_EQ(Entry().backupCopy, nullptr);
  EXPECT_EQ(Entry().rowCount, 3);
  EXPECT_TRUE(InTransaction());  // the parent record's save ends it, not its rows
  EXPECT_EQ(CurrentEventLevel(), 0);

  CloseList();
  // What stays is the record's: its subrecords, and Ann put aside for the save.
  ASSERT_NE(DeletedSubrecordList(Record(kPeople), kKids), nullptr);
  EXPECT_EQ(Name(DeletedSubrecordList(Record(kPeople), kKids)), "Ann");

  // Once the records and the loaded row form are as the first run left
  // them, a second run of the list gives back every handle it took.
  const int32_t handles = LiveHandleCount();
  OpenList();
  Select(kids[1]);
  EditSelectedSubformRow(Context());
  ASSERT_NE(form_->detailWindow, nullptr);
  End(kEndAccept);
  CloseList();
  EXPECT_EQ(LiveHandleCount(), handles);
}

}  // namespace
