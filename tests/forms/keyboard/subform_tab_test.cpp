// Tab and Shift-Tab in the rows of a subform area listing People's Kids, run
// through the program's form handlers: past the row's last object the
// focus goes to the next row (the previous one going back), and out of the
// last (first) row it leaves the area for the main form's objects.
#include <vector>

#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/runtime_tables.h"
#include "forms/sublists/subform_lists.h"
#include "forms/sublists/subrecord_chain.h"
#include "forms/subrows/subform_rows.h"
#include "platform/tbx/window_records.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

class SubformTab : public FormRunTest {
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
    StoreForm(601, 0, 1, 0, 0);  // the row: Kids' name
    SetFormList(Kids(), {{"Row", 601, 0}});
    kids_ = MakeKids({"Ann", "Bob", "Cid"});
    area_ = Subform(kKids, "Row");
    ObjectHead(area_)->rect = Rect{10, 10, 110, 210};
    ObjectAs<SubformObject>(area_)->subformWord = int16_t(kSubformRowsEntered);
    // People's name before the area, enterable.
    name_ = Field(1, 0, 0, 120, 136);
    ObjectAs<FieldObject>(name_)->head.rect = Rect{120, 10, 136, 200};
    ObjectAs<FieldObject>(name_)->enterable = 1;
    ObjectAs<FieldObject>(name_)->modifiable = 1;
    FieldSet16(People(), 1, kFieldFlags, int16_t(FieldGet16(People(), 1, kFieldFlags) | 0x0C00));
    form_ = new FormWindow{};
    form_->window = window_;
    form_->table = People();
    form_->tableNumber = kPeople;
    form_->record = Record(kPeople);
    form_->entryAllowed = 1;
    form_->formHeader = Form(0, {{}, {name_, area_}});
    form_->objects = FormPageObjects(form_->formHeader, 1);
    form_->currentPage = 1;
    form_->opened = 1;
    form_->contentRect = Rect{0, 0, 300, 400};
    form_->requestedSelStart = form_->requestedSelEnd = -1;
    EventRecord open{};
    open.kind = kFormEventOpen;
    FormHandleEvent(form_, &open);
    InitFormEventContext(&context_, form_, &event_);
    BuildRuntimeTables(&context_);
    ASSERT_EQ(form_->subformCount, 1);
  }
  void TearDown() override {
    EventRecord close{};
    close.kind = kFormEventClose;
    FormHandleEvent(form_, &close);
    delete form_;
    ClearKids();
    if (window_) DisposeWindowRecord(window_);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    FormRunTest::TearDown();
  }

  SubformEntry Entry() {
    SubformEntry e{};
    EXPECT_TRUE(GetSubformEntry(form_, 1, &e));
    return e;
  }
  // The focus on the row object of the kid's row.
  void FocusRow(int32_t row) {
    DisposeEntryEditor(form_);  // the editor of the object entered before
    EnterSubformArea(area_, form_);
    SubformEntry e = Entry();
    e.rowRecord = kids_[size_t(row)];
    e.currentRow = row;
    PutSubformEntry(form_, 1, e);
    SetFormSubrecord(form_, kKids, kids_[size_t(row)]);
    form_->entrySubform = area_;
    form_->entryObject = e.detailObjects;
  }
  void Tab(uint16_t modifiers) {
    EventRecord key{};
    key.kind = kKeyDown;
    key.message = 9;
    key.modifiers = modifiers;
    FormHandleEvent(form_, &key);
  }

  WindowPtr window_ = nullptr;
  FormWindow* form_ = nullptr;
  Handle area_ = nullptr;
  Handle name_ = nullptr;
  std::vector<RecordBuffer*> kids_;
  FormEventContext context_{};
  EventRecord event_{};
};

TEST_F(SubformTab, TabGoesFromRowToRowAndOutOfTheLastRow) {
  struct Case {
    int32_t from;
    uint16_t modifiers;
    bool staysInArea;
    int32_t row;
  };
  for (const Case c : {Case{0, 0, true, 1}, Case{1, 0, true, 2}, Case{2, kModifierShift, true, 1},
                       Case{2, 0, false, -1}, Case{0, kModifierShift, false, -1}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.modifiers);
    FocusRow(c.from);
    ASSERT_NE(form_->entryObject, nullptr);
    Tab(c.modifiers);
    EXPECT_EQ(form_->entrySubform != nullptr, c.staysInArea);
    if (!c.staysInArea) {
      EXPECT_EQ(form_->entryObject, name_) << "the object of the main form, wrapping round";
    } else {
      EXPECT_EQ(Entry().currentRow, c.row);
      EXPECT_EQ(Entry().rowRecord, kids_[size_t(c.row)]);
      EXPECT_EQ(FormSubrecord(form_, kKids), kids_[size_t(c.row)]);
    }
  }
}

}  // namespace
