// Clicks on a subform area whose rows are selected by click (not entered in
// place): an area of People's form listing Notes records. A click selects
// the row under it, and a second one on the area within the double-click
// interval is a double click, whichever row it falls on.
#include "forms/clicks/object_clicks.h"

#include <gtest/gtest.h>

#include <vector>

#include "forms/runtime/form_geometry.h"
#include "forms/sublists/subform_lists.h"
#include "forms/subrows/subform_row_steps.h"
#include "platform/tbx/controls.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace subform_clicks_test {

class SubformClicks : public FormRunTest {
 protected:
  static constexpr int16_t kNotes = 2;
  // A 20-pixel header, rows of 20, a 20-pixel footer.
  static constexpr Rect kAreaRect{20, 20, 160, 220};

  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenEmptyDataFile());
    ASSERT_NO_FATAL_FAILURE(ShowPeopleForm(Rect{60, 40, 260, 340}, &form_));
    form_.currentPage = 1;
    form_.entryAllowed = 1;
    InstallFormRunHandlers(&run_);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    if (form_.subforms) {
      SubformEntry* e = SubformEntryAt(&form_, 1);
      if (e->scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(e->scrollBar));
      if (e->detailObjects) (void)DisposeObjectList(e->detailObjects);
      FreeHandle(form_.subforms);
    }
    if (header_) {
      FormPageObjects(header_, 0);
      (void)DisposeObjectList(header_);  // tear-down, after the checks
    }
    UnloadRecord(kNotes);
    EXPECT_EQ(LiveHandleCount(), handles_);
    CloseShownPeopleForm(&form_);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    FormRunTest::TearDown();
  }

  // The area of Notes rows selected by click, with its entry; each row
  // shows the Notes id.
  void ShowNotesArea() {
    area_ = NewSubformObject();
    ObjectHead(area_)->rect = kAreaRect;
    ObjectAs<SubformObject>(area_)->subformTable = -kNotes;
    ObjectAs<SubformObject>(area_)->subformWord = kSubformRowsSelectable;
    header_ = Form(0, {{}, {area_}});
    form_.formHeader = header_;
    form_.objects = FormPageObjects(header_, 1);
    form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
    ASSERT_NE(form_.subforms, nullptr);
    form_.subformCount = 1;
    SubformEntry* e = SubformEntryAt(&form_, 1);
    e->areaObject = area_;
    e->table = TableDescriptorOf(kNotes);
    Handle row = Form(0, {{}, {Field(1, 0, 0, 2, 18)}});
    ObjectHead(row)->next = ObjectAs<FormHeader>(row)->pages[1].first;
    e->detailObjects = row;
    e->headerHeight = 20;
    e->rowHeight = 20;
    e->footerHeight = 20;
    e->currentRow = -1;
    e->rowCount = int16_t(SubformRowCount(&form_, *e));
    e->knownRowCount = e->rowCount;
    e->selectionHandle = CurrentTableState(kNotes)->selection;
  }
  void SelectNotes(int count) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(GotoRecord(kNewRecordNumber, kNotes), 0);
      TaggedValue id;
      MakeLongintValue(&id, 101 + i);
      ASSERT_EQ(SetFieldValue(TableDescriptorOf(kNotes), Record(kNotes), 1, &id), 0);
      ASSERT_EQ(SaveNewRecord(kNotes), 0);
      numbers.push_back(CurrentTableState(kNotes)->currentRecord);
    }
    UnloadRecord(kNotes);
    ASSERT_EQ(SetSelectionSize(kNotes, count), 0);
    for (int i = 0; i < count; ++i) ASSERT_EQ(SetSelectedRecord(i, kNotes, numbers[size_t(i)]), 0);
  }
  // A point inside row n (0-based) of the area.
  static Point InRow(int n) { return Point{int16_t(kAreaRect.top + 20 + 20 * n + 8), int16_t(kAreaRect.left + 40)}; }
  void ClickAt(Point where, uint32_t ticks) {
    event_ = EventRecord{kMouseDown, 0, ticks, where, 0};
    InitFormEventContext(&context_, &form_, &event_);
    form_.doubleClick = 0;
    FormObjectClick(&context_);
  }

  FormWindow form_{};
  FormRunHandlers run_{};
  EventRecord event_{};
  FormEventContext context_{};
  Handle area_ = nullptr;
  Handle header_ = nullptr;
  int32_t handles_ = 0;
};

TEST_F(SubformClicks, AClickSelectsTheRowAndASecondOneIsADoubleClick) {
  SelectNotes(3);
  ShowNotesArea();
  ClickAt(InRow(1), 100);
  EXPECT_EQ(SubformEntryAt(&form_, 1)->selection, 2);
  EXPECT_EQ(form_.doubleClick, 0);
  EXPECT_EQ(form_.lastClickObject, area_) << "the area is the object of the click";
  ClickAt(InRow(2), 101);
  EXPECT_EQ(SubformEntryAt(&form_, 1)->selection, 3);
  EXPECT_EQ(form_.doubleClick, 1);
  ClickAt(InRow(0), 101 + 10 * DoubleClickTicks());
  EXPECT_EQ(SubformEntryAt(&form_, 1)->selection, 1);
  EXPECT_EQ(form_.doubleClick, 0);
}

}  // namespace subform_clicks_test

namespace subform_clicks_test {

// A double click on an area that opens its rows in full page: the row hit
// is shown in the detail form (its record current at its place), a double
// click below the last row opens a new record only when the area is
// enterable. The detail form is not made here: its preparation is noted.
TEST_F(SubformClicks, ADoubleClickOpensTheRowInFullPage) {
  static std::vector<int16_t> prepared;
  const SubformRowSteps kept = SubformRowStep();
  SubformRowSteps steps = kept;
  steps.prepareDetailForm = [](FormWindow*, int16_t entry) { prepared.push_back(entry); };
  InstallSubformRowSteps(&steps);
  SelectNotes(3);
  ShowNotesArea();
  struct Case {
    const char* what;
    int16_t word;
    Point where;
    bool opens;
    int32_t row;
  };
  const Point below{int16_t(kAreaRect.top + 20 + 20 * 3 + 8), int16_t(kAreaRect.left + 40)};
  const std::vector<Case> cases = {
      {"a row", int16_t(kSubformRowsSelectable | kSubformDoubleClickDetail), InRow(1), true, 1},
      {"below the rows, not enterable", int16_t(kSubformRowsSelectable | kSubformDoubleClickDetail), below, false, -1},
      {"below the rows, enterable", int16_t(kSubformRowsEntered | kSubformDoubleClickDetail), below, true, -1},
  };
  uint32_t ticks = 1000;
  for (const Case& c : cases) {
    prepared.clear();
    ObjectAs<SubformObject>(area_)->subformWord = c.word;
    form_.detailRowIndex = 0;
    form_.entrySubform = nullptr;
    SubformEntryAt(&form_, 1)->currentRow = -1;
    SubformEntryAt(&form_, 1)->areaClickTick = 0;
    ClickAt(c.where, ticks);
    EXPECT_TRUE(prepared.empty()) << c.what << ": one click opens nothing";
    ClickAt(c.where, ticks + 1);
    ticks += 100 * DoubleClickTicks();
    EXPECT_EQ(prepared.size(), c.opens ? 1u : 0u) << c.what;
    EXPECT_EQ(form_.detailRowIndex, c.opens ? 1 : 0) << c.what;
    if (c.row >= 0) {
      EXPECT_EQ(SubformEntryAt(&form_, 1)->currentRow, c.row) << c.what;
      EXPECT_NE(SubformEntryAt(&form_, 1)->rowRecord, nullptr) << c.what;
      EXPECT_EQ(CurrentTableState(kNotes)->position, c.row) << c.what;
    }
  }
  form_.entrySubform = nullptr;
  form_.detailRowIndex = 0;
  InstallSubformRowSteps(&kept);
}

}  // namespace subform_clicks_test
