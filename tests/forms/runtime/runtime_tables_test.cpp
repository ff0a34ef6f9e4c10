/*
 * Builds the runtime tables of an open form and checks the entries, scroll bars and area list that
 * result. A typical test stores the row form of Notes with RowForm, puts objects on page 1 with
 * Show, runs BuildRuntimeTables through Build and reads a copy of an entry with Entry. The row
 * tests change such a copy, write it back with PutSubformEntry and then cancel or commit the row.
 * ReleaseTables has to run before the form's objects are replaced, while bars of text objects are
 * disposed by the test that had them made. The last two tests look up forms by name and follow a
 * saved subtable path.
 */
#include "forms/runtime/runtime_tables.h"

#include "forms/scrolling/text_scroll.h"

#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "toolkit/ports/port_geometry.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// Turns text into a length-prefixed name in one static buffer: a call overwrites the result of the
// one before, so only one can be in use at a time. Text may have at most 63 characters, since the
// length byte takes the first of the 64.
const uint8_t* TablesName(const char* text) {
  static uint8_t buffer[64];
  buffer[0] = uint8_t(std::strlen(text));
  std::memcpy(buffer + 1, text, buffer[0]);
  return buffer;
}

// A form of People with a subform area of the related table Notes, whose
// rows use Notes' form "Row"; an open data file for the rows' records.
class RuntimeTables : public FormRunTest {
 protected:
  static constexpr int16_t kNotesTable = 2;

  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenEmptyDataFile());
    ASSERT_NO_FATAL_FAILURE(OpenPeopleForm(&window_, &form_));
  }
  // Goes from the dependent to what it depends on: entries with their bars, the form's objects,
  // the window, the data file, then the base class. The checks for null let a set-up that stopped
  // halfway be torn down too.
  void TearDown() override {
    ReleaseTables();
    if (form_.formHeader) {
      FormPageObjects(form_.formHeader, 0);
      (void)DisposeObjectList(form_.formHeader);  // tear-down, after the checks
    }
    if (window_) DisposeWindowRecord(window_);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    FormRunTest::TearDown();
  }
  // The handles are freed through a local copy of the entry, which is enough because the whole
  // entry block goes afterwards. Clearing the pointer and the count lets TearDown call this again
  // without a second free.
  void ReleaseTables() {
    for (int16_t i = 1; i <= form_.subformCount; ++i) {
      SubformEntry e;
      if (!GetSubformEntry(&form_, i, &e)) continue;
      if (e.scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(e.scrollBar));
      if (e.detailCode) MemDisposeHandleList(&e.detailCode, &e.detailCodeCount);
      if (e.tableCode) MemDisposeHandleList(&e.tableCode, &e.tableCodeCount);
      if (e.detailObjects) (void)DisposeObjectList(e.detailObjects);
    }
    if (form_.subforms) FreeHandle(form_.subforms);
    form_.subforms = nullptr;
    form_.subformCount = 0;
  }

  // Notes' form list: "Other", then "Row" stored as 601 with the markers.
  void RowForm(int16_t header, int16_t detail, int16_t footer, int16_t method = 0) {
    StoreForm(601, Bit(3), 2, 0, 0);
    SetFormList(TableDescriptorOf(kNotesTable), {{"Other", 0, 0}, {"Row", 601, method}});
    // Row is the second form in the list, so its entry starts after the list head and one whole
    // entry. The three markers are 16-bit little-endian numbers at offsets 228, 230 and 232 of it.
    uint8_t* entry = reinterpret_cast<uint8_t*>(*TableFormList(TableDescriptorOf(kNotesTable))) + kFormListHeadSize +
                     kFormEntrySize;
    StoreLE16(entry + 228, uint16_t(header));
    StoreLE16(entry + 230, uint16_t(detail));
    StoreLE16(entry + 232, uint16_t(footer));
  }
  // A negative reference names a related table, so -2 means Notes; a positive one names a field of
  // the form's own table.
  Handle Area(int16_t reference, Rect rect, const char* rowForm = "Row") {
    Handle area = Subform(reference, rowForm);
    ObjectHead(area)->rect = rect;
    return area;
  }
  void Show(std::vector<Handle> objects) {
    form_.formHeader = Form(0, {{}, objects});
    form_.objects = FormPageObjects(form_.formHeader, 1);
  }
  void Build() {
    FormEventContext context;
    EventRecord event{};
    InitFormEventContext(&context, &form_, &event);
    BuildRuntimeTables(&context);
  }
  SubformEntry Entry(int16_t n) {
    SubformEntry e{};
    EXPECT_TRUE(GetSubformEntry(&form_, n, &e));
    return e;
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
};

TEST_F(RuntimeTables, RowGeometryKeepsTheRowsInsideTheArea) {
  struct Case {
    const char* what;
    int16_t header, detail, footer, height;
    int16_t headerHeight, rowHeight, footerHeight;
  };
  // Heights are the distances between the markers: 10, 30 and 40 give a header of 10, a row of 20
  // and a footer of 10. Footer 20 above detail 30 gives 0, not -10. In an area 20 high the header
  // is cut to 15 and the row gets the remaining 5. Detail 20 above header 30 gives a row height of
  // 1 instead of -10, and the footer is still measured from the detail marker: 40 - 20 = 20.
  const Case cases[] = {
      {"plain", 10, 30, 40, 200, 10, 20, 10},
      {"footer above the detail", 10, 30, 20, 200, 10, 20, 0},
      {"area 20 high, header marker 40", 40, 50, 60, 20, 15, 5, 0},
      {"detail above the header", 30, 20, 40, 200, 30, 1, 20},
  };
  for (const Case& c : cases) {
    ReleaseTables();
    RowForm(c.header, c.detail, c.footer);
    Show({Area(-kNotesTable, Rect{10, 10, int16_t(10 + c.height), 110})});
    Build();
    ASSERT_EQ(form_.subformCount, 1) << c.what;
    const SubformEntry e = Entry(1);
    EXPECT_EQ(e.headerHeight, c.headerHeight) << c.what;
    EXPECT_EQ(e.rowHeight, c.rowHeight) << c.what;
    EXPECT_EQ(e.footerHeight, c.footerHeight) << c.what;
    EXPECT_EQ(e.detailFormIndex, 2) << c.what;
    EXPECT_EQ(e.currentRow, -1) << c.what;
    FormPageObjects(form_.formHeader, 0);
    ASSERT_EQ(0, DisposeObjectList(form_.formHeader));
    // Set to null so that TearDown does not dispose the same list again.
    form_.formHeader = nullptr;
  }
}

TEST_F(RuntimeTables, WhichAreasGetAnEntry) {
  RowForm(0, 20, 20);
  struct Case {
    const char* what;
    int16_t reference;
    const char* rowForm;
    bool listEditing;
    int16_t entries;
    bool inUse = false;
  };
  const Case cases[] = {
      {"a related table", -kNotesTable, "Row", false, 1},
      {"an unknown name takes the default form", -kNotesTable, "Nothing", false, 1},
      {"a field that is no subtable", 2, "Row", false, 0},
      {"no table", 0, "Row", false, 0},
      {"list editing builds no table", -kNotesTable, "Row", true, 0},
      {"a related table the process has in use", -kNotesTable, "Row", false, 0, true},
  };
  for (const Case& c : cases) {
    ReleaseTables();
    form_.listEditing = c.listEditing;
    InstallTableInUseTest(c.inUse ? +[](int16_t t) { return t == kNotesTable; } : TableInUseTest(nullptr));
    Show({Area(c.reference, Rect{0, 0, 100, 100}, c.rowForm)});
    Build();
    EXPECT_EQ(form_.subformCount, c.entries) << c.what;
    FormPageObjects(form_.formHeader, 0);
    ASSERT_EQ(0, DisposeObjectList(form_.formHeader));
    form_.formHeader = nullptr;
  }
  form_.listEditing = 0;
  // The installed test is not part of the form, so left in place it could still answer for Notes
  // in the tests that follow.
  InstallTableInUseTest(nullptr);
}

TEST_F(RuntimeTables, ADetailFormShowsItsOwnAreasWithoutRows) {
  // The row form holds an area of its own.
  FormElementPages row;
  row.pages.assign(2, nullptr);
  auto* inner = new SubformElement(nullptr);
  // Stored as -1, a related table. Loading the form as a detail form must turn this into 0, the
  // reference for which WhichAreasGetAnEntry expects no entry, so the nesting ends after one
  // level.
  inner->subformTable = -1;
  inner->rect = Rect{0, 0, 10, 10};
  AppendElement(&row.pages[1], inner, nullptr);
  Handle stored = nullptr;
  ASSERT_EQ(WriteFormElements(row, &stored), 0);
  // The structure file has to be current while the form is added to it; the earlier file is made
  // current again for the calls that follow.
  const int16_t previous = RFUseFile(StructureFileRefNum);
  ASSERT_EQ(RFAddResource(stored, kFormResourceType, 602), 0);
  RFUseFile(previous);
  SetFormList(TableDescriptorOf(kNotesTable), {{"Row", 602, 0}});
  Show({Area(-kNotesTable, Rect{0, 0, 100, 100})});
  Build();
  ASSERT_EQ(form_.subformCount, 1);
  Handle detail = Entry(1).detailObjects;
  ASSERT_NE(detail, nullptr);
  Handle nested = HandleFromBits(ObjectAs<FormHeader>(detail)->pages[1].first);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(ObjectAs<SubformObject>(nested)->subformTable, 0);
}

TEST_F(RuntimeTables, ARelatedSelectionShowsAtMost32000Rows) {
  RowForm(0, 20, 20);
  // 40000 exceeds the largest signed 16-bit number, 32767, as well as the row limit, so both the
  // entry and the bar have to carry the limit instead.
  ASSERT_EQ(SetSelectionSize(kNotesTable, 40000), 0);
  Show({Area(-kNotesTable, Rect{0, 0, 100, 100})});
  Build();
  ASSERT_EQ(form_.subformCount, 1);
  const SubformEntry e = Entry(1);
  EXPECT_EQ(e.rowCount, kMaxSubformRows);
  ASSERT_NE(e.scrollBar, nullptr);
  const ControlRecord* bar = reinterpret_cast<const ControlRecord*>(e.scrollBar);
  EXPECT_EQ(bar->maximum, kMaxSubformRows);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bar->title + 1), bar->title[0]), "\xC5\xB9\xBE");
  // The bar lies right of the area, one pixel longer at both ends.
  EXPECT_EQ(bar->rect.left, 100);
  EXPECT_EQ(bar->rect.right, 116);
  EXPECT_EQ(bar->rect.top, -1);
  EXPECT_EQ(bar->rect.bottom, 101);
  EXPECT_EQ(SubformRowsOfSelection(-5), 0);
  EXPECT_EQ(SubformRowsOfSelection(31999), 31999);
  // The snapshot takes the bar's maximum as the rows known.
  form_.entryObject = e.areaObject;
  SnapshotFormState(true, &form_);
  // The entry is read anew, since e is a copy taken before the snapshot and does not see what it
  // changed.
  EXPECT_EQ(Entry(1).knownRowCount, kMaxSubformRows);
  EXPECT_EQ(form_.lastEntryObject, e.areaObject);
  EXPECT_EQ(form_.valueUnconfirmed, 1);
  form_.entryObject = nullptr;
}

TEST_F(RuntimeTables, TablesAndTheirFormsGiveTheirMemoryBack) {
  RowForm(0, 20, 20, Step(3));
  DescSet16(TableDescriptorOf(kNotesTable), kDescMethodId, Step(2));
  // Loaded once first, so caches the loads fill are in place.
  Show({Area(-kNotesTable, Rect{0, 0, 100, 100})});
  Build();
  ReleaseTables();
  const int64_t before = HandleMemoryInUse();
  // Two builds run without a release between them: if the second did not free the first's code
  // lists and detail objects, the memory in use would end above the value taken here.
  Build();
  Build();  // a second build replaces the first's entries
  ASSERT_EQ(form_.subformCount, 1);
  // Both methods must have been loaded, otherwise the memory check would pass without any code to
  // free.
  EXPECT_NE(Entry(1).detailCode, nullptr);
  EXPECT_NE(Entry(1).tableCode, nullptr);
  ReleaseTables();
  EXPECT_EQ(HandleMemoryInUse(), before);
}

TEST_F(RuntimeTables, ACancelledRowHandsItsRecordBack) {
  RowForm(0, 20, 20);
  Show({Area(-kNotesTable, Rect{0, 0, 100, 100})});
  Build();
  form_.entrySubform = Entry(1).areaObject;
  ASSERT_EQ(GotoRecord(kNewRecordNumber, kNotesTable), 0);
  SubformEntry e = Entry(1);
  e.currentRow = 3;
  e.rowRecord = Record(kNotesTable);
  PutSubformEntry(&form_, 1, e);
  HandBackSubformRecord(&form_);
  EXPECT_EQ(Entry(1).currentRow, -1);
  EXPECT_EQ(Entry(1).rowRecord, nullptr);
  EXPECT_FALSE(CurrentTableState(kNotesTable)->loaded);
  HandBackSubformRecord(nullptr);  // no form: nothing
}

TEST_F(RuntimeTables, ANewRowRecordJoinsTheSelectionOnce) {
  RowForm(0, 20, 20, Step(3));
  Show({Area(-kNotesTable, Rect{0, 0, 100, 100})});
  Build();
  ASSERT_EQ(form_.subformCount, 1);
  form_.entrySubform = Entry(1).areaObject;
  form_.entryAllowed = 1;
  struct Case {
    const char* what;
    std::vector<int32_t> before;
    size_t count;
  };
  // The empty selection grows to one entry. In the second case the saved record takes the
  // placeholder's place, so the count stays 2; appending would give 3.
  const Case cases[] = {
      {"an empty selection", {}, 1},
      {"a selection ending with the placeholder", {7, kNewRecordNumber}, 2},
  };
  for (const Case& c : cases) {
    SetNumber("vLog", 0);
    ASSERT_EQ(SetSelectionSize(kNotesTable, int32_t(c.before.size())), 0);
    for (size_t i = 0; i < c.before.size(); ++i)
      ASSERT_EQ(SetSelectedRecord(int32_t(i), kNotesTable, c.before[i]), 0);
    ASSERT_EQ(GotoRecord(kNewRecordNumber, kNotesTable), 0);
    SubformEntry e = Entry(1);
    e.currentRow = 0;
    PutSubformEntry(&form_, 1, e);
    CommitSubformRow(kNotesTable, &form_);
    EXPECT_EQ(Number("vLog"), 3) << c.what;  // the row form's method ran for event 3
    const TableState* state = CurrentTableState(kNotesTable);
    ASSERT_EQ(state->recordCount, int32_t(c.count)) << c.what;
    const int32_t saved = GetSelectedRecord(state->recordCount - 1, kNotesTable);
    EXPECT_GE(saved, 0) << c.what;
    EXPECT_EQ(Entry(1).currentRow, -1) << c.what;
    EXPECT_EQ(Entry(1).rowRecord, nullptr) << c.what;
    EXPECT_FALSE(state->loaded) << c.what;
  }
}

TEST_F(RuntimeTables, TextObjectsGetTheirScrollBarsAndAreasTheirList) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line\r";
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  value.tag = kTagText;
  Handle chars = AllocHandle(int32_t(text.size()));
  std::memcpy(*chars, text.data(), text.size());
  SetValueTextHandle(&value, chars);
  SetValueTextLength(&value, uint16_t(text.size()));
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), 4, &value), 0);
  auto barOptions = [] {
    Handle o = NewObjectOptions();
    reinterpret_cast<ObjectOptions*>(*o)->optionC = 1;
    return BitsFromHandle(o);
  };
  Handle notes = Field(4, 0, 0, 10, 60);
  ObjectAs<FieldObject>(notes)->options = barOptions();
  Handle plain = Field(4, 0, 0, 70, 90);  // no scroll bar asked
  // A variable with no value yet has no text to measure; it still gets the bar its options ask
  // for, with a maximum of 0.
  Handle empty = Variable("vNothingYet", 0, 0);
  ObjectAs<VariableObject>(empty)->options = barOptions();
  Handle area = Variable("vArea", 0, 0);
  ObjectAs<VariableObject>(area)->displayType = 11;
  Handle other = Field(1, 0, 0);
  ObjectAs<FieldObject>(other)->tableNumber = kNotesTable;
  Show({notes, plain, empty, area, other});
  Build();
  const auto* bar = reinterpret_cast<const ControlRecord*>(static_cast<uintptr_t>(ObjectAs<FieldObject>(notes)->scrollBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->rect.left, 50);
  EXPECT_EQ(bar->rect.right, 50 + ScrollBarWidth());
  EXPECT_GT(bar->maximum, 20);  // 40 lines, a few of them shown
  EXPECT_LT(bar->maximum, 40);
  EXPECT_EQ(bar->refCon, reinterpret_cast<intptr_t>(notes));
  EXPECT_EQ(bar->title[0], 3);
  const uint64_t none = ObjectAs<FieldObject>(plain)->scrollBar;
  EXPECT_EQ(none, 0u);
  const auto* emptyBar =
      reinterpret_cast<const ControlRecord*>(static_cast<uintptr_t>(ObjectAs<VariableObject>(empty)->scrollBar));
  ASSERT_NE(emptyBar, nullptr);
  EXPECT_EQ(emptyBar->maximum, 0);
  ASSERT_EQ(form_.areaCount, 1);
  Handle listed = nullptr;
  std::memcpy(&listed, *form_.areas, sizeof listed);
  EXPECT_EQ(listed, area);
  // One bit stands for one table, eight to a byte: table 2 is bit 2 of byte 0, mask 4.
  EXPECT_TRUE(form_.fieldTables[kNotesTable / 8] & (1 << (kNotesTable % 8)));
  // A second build lists each area once and keeps the bars it made.
  Build();
  EXPECT_EQ(form_.areaCount, 1);
  EXPECT_EQ(HandleByteSize(form_.areas), int32_t(sizeof(Handle)));
  EXPECT_EQ(reinterpret_cast<const ControlRecord*>(static_cast<uintptr_t>(ObjectAs<FieldObject>(notes)->scrollBar)), bar);
  // ReleaseTables disposes only the bars held in subform entries, so those of the text objects go
  // here. Their fields are zeroed so that the objects keep no pointer to a disposed bar.
  DisposeControlRecord(const_cast<ControlRecord*>(bar));
  DisposeControlRecord(const_cast<ControlRecord*>(emptyBar));
  ObjectAs<FieldObject>(notes)->scrollBar = 0;
  ObjectAs<VariableObject>(empty)->scrollBar = 0;
  FreeHandle(form_.areas);
  form_.areas = nullptr;
}

// The bar a text object gets when the form opens is the one the text
// scrolling keeps: the same line count, and the first line its pixel offset
// shows.
TEST_F(RuntimeTables, ATextsBarIsMeasuredAsItsScrollingMeasuresIt) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line\r";  // the closing return starts a line of its own
  TaggedValue value;
  std::memset(&value, 0, sizeof value);
  value.tag = kTagText;
  Handle chars = AllocHandle(int32_t(text.size()));
  std::memcpy(*chars, text.data(), text.size());
  SetValueTextHandle(&value, chars);
  SetValueTextLength(&value, uint16_t(text.size()));
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), 4, &value), 0);
  Handle notes = Field(4, 0, 0, 10, 60);
  Handle o = NewObjectOptions();
  reinterpret_cast<ObjectOptions*>(*o)->optionC = 1;
  ObjectAs<FieldObject>(notes)->options = BitsFromHandle(o);
  // The offset counts pixels and has to be set before Build, which turns it into a line number for
  // the bar's value.
  ObjectAs<FieldObject>(notes)->scrollOffset = 30;
  Show({notes});
  Build();
  auto* bar = reinterpret_cast<ControlRecord*>(static_cast<uintptr_t>(ObjectAs<FieldObject>(notes)->scrollBar));
  ASSERT_NE(bar, nullptr);
  const FieldObject* f = ObjectAs<FieldObject>(notes);
  const Rect r = f->head.rect;
  int16_t first = -1, maximum = -1;
  MeasureTextLines(int32_t(text.size()), f->fontNumber, &r, reinterpret_cast<const uint8_t*>(text.data()), f->fontSize,
                   f->textStyle, 30, &first, &maximum);
  // With a first line of 0, the comparison below would also hold for a bar that ignores the
  // offset.
  ASSERT_GT(first, 0);
  EXPECT_EQ(bar->maximum, maximum);
  EXPECT_EQ(bar->value, first);
  DisposeControlRecord(bar);
  ObjectAs<FieldObject>(notes)->scrollBar = 0;
}

TEST_F(RuntimeTables, FormsAreFoundByTheirExactName) {
  SetFormList(People(), {{"Input", 1, 0}, {"input", 2, 0}, {"Output", 3, 0}});
  // Case counts: input is the second form although Input comes first. Results start at 1, and 0
  // stands for not found, which covers both Out, a mere beginning of Output, and a null table.
  EXPECT_EQ(FindFormByName(People(), TablesName("input")), 2);
  EXPECT_EQ(FindFormByName(People(), TablesName("Output")), 3);
  EXPECT_EQ(FindFormByName(People(), TablesName("Out")), 0);
  EXPECT_EQ(FindFormByName(nullptr, TablesName("Input")), 0);
}

TEST_F(RuntimeTables, TheSubrecordFormFollowsTheSavedPath) {
  RecordBuffer* kid = nullptr;
  ASSERT_NO_FATAL_FAILURE(MakeCurrentKid(&kid));
  form_.savedSubtableDepth = 1;
  const uint16_t field = kKids;
  // The path is a run of 16-bit field numbers kept as bytes; a depth of 1 means that only this
  // first one counts.
  std::memcpy(form_.savedSubtablePath, &field, 2);
  UpdateSubrecordFromPath(&form_);
  EXPECT_EQ(form_.record, kid);
  EXPECT_EQ(CurrentLanguageState()->subtablePathLength, 0);  // the process's path is back
  RecordBuffer* record = nullptr;
  RecordBuffer* parent = nullptr;
  form_.listMode = 1;
  EXPECT_FALSE(ResolveSubtablePath(&record, &parent, kPeople, &form_));
  EXPECT_EQ(record, nullptr);
}

}  // namespace
