// Subform lists: an area of People's form listing either Notes records (the
// table's selection) or the Kids subrecords of People's current record,
// drawn into a layer window (golden images), hit-tested, selected, scrolled
// and entered; and the walks over a subtable's displayed chain.
#include "forms/sublists/subform_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/run_time_services.h"
#include "forms/sublists/subrecord_chain.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/golden_images.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

std::string SublistGoldenFolder() {
  std::string file = __FILE__;
  return file.substr(0, file.rfind('/')) + "/golden";
}

std::vector<Handle> gEntered;
void NoteEnterObject(FormEventContext*, Handle object) { gEntered.push_back(object); }

class SubformLists : public FormRunTest {
 protected:
  static constexpr int16_t kNotes = 2;
  // The area: a 20-pixel header, 5 rows of 20, a 20-pixel footer.
  static constexpr Rect kAreaRect{20, 20, 160, 220};

  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenEmptyDataFile());
    ASSERT_NO_FATAL_FAILURE(ShowPeopleForm(Rect{60, 40, 260, 340}, &form_));
    form_.currentPage = 1;
    gEntered.clear();
    run_.enterObject = NoteEnterObject;
    InstallFormRunHandlers(&run_);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    InstallFormRunTimeServices(nullptr);
    if (form_.subforms) {
      SubformEntry* e = SubformEntryAt(&form_, 1);
      if (e->scrollBar) DisposeControlRecord(reinterpret_cast<ControlHandle>(e->scrollBar));
      if (e->detailCode) MemDisposeHandleList(&e->detailCode, &e->detailCodeCount);
      if (e->detailObjects) (void)DisposeObjectList(e->detailObjects);
      FreeHandle(form_.subforms);
    }
    if (form_.currentSubrecords) FreeHandle(form_.currentSubrecords);
    if (form_.formCode) MemDisposeHandleList(&form_.formCode, &form_.formCodeCount);
    if (header_) {
      FormPageObjects(header_, 0);
      (void)DisposeObjectList(header_);  // tear-down, after the checks
    }
    UnloadRecord(kNotes);
    EXPECT_EQ(LiveHandleCount(), handles_);  // nothing drawn, tested or scrolled keeps memory
    CloseShownPeopleForm(&form_);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    FormRunTest::TearDown();
  }

  static Handle Shape(uint8_t kind, Rect r) {
    Handle h = NewShapeObject(kind);
    ObjectHead(h)->rect = r;
    ShapeObject* shape = ObjectAs<ShapeObject>(h);
    shape->penWidth = 1;
    shape->penHeight = 1;
    std::memset(shape->framePattern, 0xFF, sizeof shape->framePattern);
    shape->foreColor = 0x000000;
    shape->backColor = 0xFFFFFF;
    return h;
  }
  // The subform: a header rectangle, in each row a field (the value field)
  // and a rule at the row's foot, a rounded rectangle in the footer. The
  // rule is one pen height tall, as a loaded form keeps a horizontal line.
  static Handle RowForm(int16_t valueField, uint32_t mask = 0) {
    Handle field = Field(valueField, 0, 0, 22, 38);
    FieldObject* f = ObjectAs<FieldObject>(field);
    f->head.rect = Rect{22, 30, 38, 120};
    f->fontNumber = 3;
    f->fontSize = 10;
    f->foreColor = 0x000000;
    f->backColor = 0xFFFFFF;
    Handle header = Form(mask, {{}, {Shape(kObjRect, Rect{3, 4, 17, 120}), field, Shape(kObjLine, Rect{39, 0, 40, 200}),
                                     Shape(kObjRoundRect, Rect{43, 4, 57, 120})}});
    // As a loaded subform: the header leads into page 1's chain.
    ObjectHead(header)->next = ObjectAs<FormHeader>(header)->pages[1].first;
    return header;
  }
  // Loads a method's code once so that the caches it fills are counted
  // before the test measures memory.
  Handle Code(const std::vector<std::string>& lines, int16_t* count) {
    const int32_t start = LiveHandleCount();
    const int16_t id = Method(lines);
    int16_t n = 0;
    Handle warm = LoadFormCCQZ(id, &n, nullptr);
    MemDisposeHandleList(&warm, &n);
    handles_ += LiveHandleCount() - start;
    return LoadFormCCQZ(id, count, nullptr);
  }
  // Shows the area with its entry (list number below 0: Notes; above 0: Kids).
  void ShowList(int16_t listNumber, int16_t flags = kSubformInvertSelection, uint32_t rowMask = 0) {
    area_ = NewSubformObject();
    ObjectHead(area_)->rect = kAreaRect;
    ObjectAs<SubformObject>(area_)->subformTable = listNumber;
    ObjectAs<SubformObject>(area_)->subformWord = int16_t(flags | kSubformRowsSelectable);
    header_ = Form(0, {{}, {area_}});
    form_.formHeader = header_;
    form_.objects = FormPageObjects(header_, 1);
    form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
    ASSERT_NE(form_.subforms, nullptr);
    form_.subformCount = 1;
    SubformEntry* e = SubformEntryAt(&form_, 1);
    e->areaObject = area_;
    e->table = listNumber < 0 ? TableDescriptorOf(int16_t(-listNumber)) : SubtableDescriptor(People(), listNumber);
    e->detailObjects = RowForm(listNumber < 0 ? 1 : 2, rowMask);
    e->headerHeight = 20;
    e->rowHeight = 20;
    e->footerHeight = 20;
    e->currentRow = -1;
    e->rowCount = int16_t(SubformRowCount(&form_, *e));
    // As the run-time tables leave it: the refresh after a method sees no
    // new selection.
    e->knownRowCount = e->rowCount;
    if (listNumber < 0) e->selectionHandle = CurrentTableState(int16_t(-listNumber))->selection;
    const Rect bar{kAreaRect.top, kAreaRect.right, kAreaRect.bottom, int16_t(kAreaRect.right + 16)};
    e->scrollBar = reinterpret_cast<Handle>(NewControlRecord(form_.window, &bar, kRunTimeControlTitle, false, 0, 0,
                                                             e->rowCount, kScrollBarDefinition, 0));
  }
  SubformEntry& Entry() { return *SubformEntryAt(&form_, 1); }

  // Notes records with ids 101, 102, ... selected in that order.
  std::vector<int32_t> SelectNotes(int count) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(GotoRecord(kNewRecordNumber, kNotes), 0);
      TaggedValue id;
      MakeLongintValue(&id, 101 + i);
      EXPECT_EQ(SetFieldValue(TableDescriptorOf(kNotes), Record(kNotes), 1, &id), 0);
      EXPECT_EQ(SaveNewRecord(kNotes), 0);
      numbers.push_back(CurrentTableState(kNotes)->currentRecord);
    }
    UnloadRecord(kNotes);
    EXPECT_EQ(SetSelectionSize(kNotes, count), 0);
    for (int i = 0; i < count; ++i) EXPECT_EQ(SetSelectedRecord(i, kNotes, numbers[size_t(i)]), 0);
    return numbers;
  }
  // Kids of ages 7, 8, ... in the chain of all subrecords; the displayed
  // chain is `shown` (indexes into the kids), all of them when empty.
  std::vector<RecordBuffer*> MakeKids(int count, const std::vector<int>& shown = {}) {
    Handle kidsTable = SubtableDescriptor(People(), kKids);
    std::vector<RecordBuffer*> kids(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(NewRecordBuffer(kidsTable, &kids[size_t(i)]), 0);
      TaggedValue age;
      MakeLongintValue(&age, 7 + i);
      EXPECT_EQ(SetFieldValue(kidsTable, kids[size_t(i)], 2, &age), 0);
      if (i > 0) kids[size_t(i - 1)]->next = kids[size_t(i)];
    }
    TaggedValue chain;
    MakeUndefinedValue(&chain);
    chain.tag = kTagSubtable;
    RecordBuffer* first = count > 0 ? kids[0] : nullptr;
    std::memcpy(chain.payload, &first, sizeof first);
    EXPECT_EQ(SetFieldValue(People(), Record(kPeople), kKids, &chain), 0);
    if (!shown.empty()) {
      for (size_t i = 0; i < shown.size(); ++i)
        kids[size_t(shown[i])]->shown = i + 1 < shown.size() ? kids[size_t(shown[i + 1])] : nullptr;
      RecordBuffer* head = kids[size_t(shown[0])];
      EXPECT_EQ(SetSubtableDisplayChain(People(), Record(kPeople), kKids, &head), 0);
    }
    return kids;
  }

  void Draw() {
    const Rect all = form_.window->port.portRect;
    ClipToRect(&all);
    EraseRectArea(&all);
    DrawSubformArea(area_, true, &form_);
  }
  gfx::Surface& Pixels() { return *PortSurface(&form_.window->port); }
  ::testing::AssertionResult Golden(const char* name) {
    return testkit::MatchesGolden(Pixels(), SublistGoldenFolder(), QZ_FORMS_IMAGES, name,
                                  testkit::GoldenOptions{8, 40});
  }
  // The pixels of the area and its marker square, row by row.
  std::vector<uint32_t> AreaPixels() {
    std::vector<uint32_t> pixels;
    for (int y = kAreaRect.top; y < kAreaRect.bottom; ++y)
      for (int x = kAreaRect.left - 16; x < kAreaRect.right; ++x) pixels.push_back(Px(x, y));
    return pixels;
  }
  uint32_t Px(int h, int v) { return Pixels().Row(v)[h]; }
  SubformClick Click(int16_t v, int16_t h) { return SubformClick{&form_, Point{v, h}, 99}; }
  // A point inside the value field of visible row n.
  static Point InRow(int n) { return Point{int16_t(kAreaRect.top + 20 + 20 * n + 8), int16_t(kAreaRect.left + 40)}; }

  // Each scroll part leaves the area as a redraw at the new first row
  // shows it, the selected fourth row included.
  void ExpectScrollsAsRedrawn() {
    Entry().selection = 4;
    ControlHandle bar = reinterpret_cast<ControlHandle>(Entry().scrollBar);
    for (int16_t part : {kSubformPartDownArrow, kSubformPartDownArrow, kSubformPartUpArrow, kSubformPartPageDown,
                         kSubformPartPageUp}) {
      Draw();
      SubformScrollAction(bar, part, &form_);
      const std::vector<uint32_t> scrolled = AreaPixels();
      Draw();
      EXPECT_EQ(scrolled, AreaPixels()) << part << " to row " << Entry().firstRow;
    }
    EXPECT_EQ(Entry().firstRow, 1);  // 1, 2, 1, 6 (five rows fit), 1
  }

  FormRunHandlers run_{};
  FormWindow form_{};
  Handle header_ = nullptr;
  Handle area_ = nullptr;
  int32_t handles_ = 0;
};

TEST_F(SubformLists, TheDisplayedChainIsCountedAndWalkedApartFromTheChainOfAll) {
  ShowList(kKids);
  // Four kids; the displayed chain shows the fourth, the first, the third.
  const std::vector<RecordBuffer*> kids = MakeKids(4, {3, 0, 2});
  RecordBuffer* outsider = kids[1];
  EXPECT_EQ(CountSubrecords(&form_, kKids), 3);
  const RecordBuffer* nth[] = {kids[3], kids[0], kids[2], nullptr};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(NthSubrecord(&form_, kKids, n), nth[n]) << n;
  EXPECT_EQ(NthSubrecord(&form_, kKids, -1), nullptr);
  struct Case {
    const char* what;
    const RecordBuffer* subrecord;
    int32_t index;
    const RecordBuffer* before;
    bool inList;
  };
  const Case cases[] = {
      {"first shown", kids[3], 0, nullptr, true},
      {"second shown", kids[0], 1, kids[3], true},
      {"last shown", kids[2], 2, kids[0], true},
      {"in the chain of all only", outsider, 3, nullptr, false},
      {"none", nullptr, 3, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubrecordIndex(&form_, kKids, c.subrecord), c.index) << c.what;
    EXPECT_EQ(SubrecordBefore(&form_, kKids, c.subrecord), c.before) << c.what;
    EXPECT_EQ(SubrecordInList(&form_, kKids, c.subrecord), c.inList) << c.what;
  }
  EXPECT_EQ(LastSubrecord(&form_, kKids), kids[2]);
  EXPECT_EQ(LastSubrecordOfAll(&form_, kKids), kids[3]);
  // No subtable field, no record: empty chains.
  EXPECT_FALSE(SubrecordInList(&form_, 0, kids[3]));
  EXPECT_EQ(CountSubrecords(&form_, 1), 0);
  form_.record = nullptr;
  EXPECT_EQ(CountSubrecords(&form_, kKids), 0);
  EXPECT_EQ(LastSubrecordOfAll(&form_, kKids), nullptr);
  form_.record = Record(kPeople);
  // The entry is found from its area object only.
  EXPECT_EQ(SubformEntryIndex(area_, &form_), 1);
  EXPECT_EQ(SubformEntryIndex(header_, &form_), 0);
  form_.subformCount = 0;
  EXPECT_EQ(SubformEntryIndex(area_, &form_), 0);
  form_.subformCount = 1;
}

TEST_F(SubformLists, ATableListDrawsItsBandsRowsAndEmptyFramesAndKeepsNoRecord) {
  SelectNotes(3);
  ShowList(-kNotes);
  Entry().selection = 2;
  SetSelectionPosition(kNotes, 0);
  Draw();
  // 3 rows with 5 rows' room: three values, two empty frames; the second
  // row inverted.
  EXPECT_TRUE(Golden("table_list"));
  // Each row's rule runs straight along its foot, past the value field's box.
  const uint32_t ink = Px(kAreaRect.left, kAreaRect.top + 20 + 19);
  for (int row : {0, 2, 3}) {
    const int foot = kAreaRect.top + 20 + 20 * row + 19;
    for (int x = kAreaRect.left; x < kAreaRect.right; ++x) {
      EXPECT_EQ(Px(x, foot), ink) << "row " << row << " at " << x;
      EXPECT_NE(Px(x, foot - 1), ink) << "row " << row << " at " << x;
    }
  }
  EXPECT_FALSE(CurrentTableState(kNotes)->loaded);
  EXPECT_EQ(Entry().currentRow, -1);
  EXPECT_EQ(Entry().rowRecord, nullptr);
  EXPECT_EQ(FormDrawOffset().h, 0);
  EXPECT_EQ(FormDrawOffset().v, 0);
  // With the first row partly outside the update rectangle the empty frames
  // are drawn one by one: the rows below look the same.
  auto rowsBelowFirst = [&] {
    std::vector<uint32_t> pixels;
    for (int y = kAreaRect.top + 40; y < kAreaRect.bottom - 20; ++y)
      for (int x = kAreaRect.left; x < kAreaRect.right; ++x) pixels.push_back(Px(x, y));
    return pixels;
  };
  const std::vector<uint32_t> whole = rowsBelowFirst();
  form_.contentRect.top = int16_t(kAreaRect.top + 30);
  Draw();
  form_.contentRect = form_.window->port.portRect;
  EXPECT_EQ(rowsBelowFirst(), whole);
  // The same table in use by the process: an erased area, no bands.
  InstallTableInUseTest([](int16_t table) { return table == kNotes; });
  Draw();
  InstallTableInUseTest(nullptr);
  const uint32_t white = Px(kAreaRect.left + 1, kAreaRect.top + 1);
  for (const Point p : {Point{23, 30}, InRow(0), Point{int16_t(kAreaRect.bottom - 10), 30}})
    EXPECT_EQ(Px(p.h, p.v), white) << p.v;
}

TEST_F(SubformLists, ASubtableListDrawsItsDisplayedChainAndRestoresTheCurrentSubrecord) {
  const std::vector<RecordBuffer*> kids = MakeKids(3, {2, 0});
  ASSERT_EQ(SetCurrentSubrecord(Record(kPeople), kKids, kids[1]), 0);
  ShowList(kKids, 0);
  Draw();
  EXPECT_TRUE(Golden("subtable_list"));  // ages 9 and 7, three empty frames
  EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), kids[1]);
  EXPECT_EQ(FormSubrecord(&form_, kKids), nullptr);
  EXPECT_EQ(Entry().rowRecord, kids[0]);  // the last row drawn
  // A row past the chain and an entry index of 0 draw nothing (the third
  // row's place, painted black, stays black).
  const Rect third{int16_t(kAreaRect.top + 60), kAreaRect.left, int16_t(kAreaRect.top + 80), kAreaRect.right};
  PaintRectArea(&third);
  const std::vector<uint32_t> drawn = AreaPixels();
  DrawSubformRow(&form_, 1, 2);
  DrawSubformRow(&form_, 0, 0);
  EXPECT_EQ(AreaPixels(), drawn);
}

TEST_F(SubformLists, RowsRunTheDisplayEventAndAFailingMethodSwitchesItOff) {
  SelectNotes(3);
  ShowList(-kNotes, 0, Bit(8));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    size_t runs;
  };
  SubformListContext withoutRecords{0};
  const Case cases[] = {
      {"each row", {"BEEP"}, 3},
      {"rows without records", {"BEEP"}, 0},
      {"stopped by the first row", {"BEEP", "ABORT"}, 1},
  };
  for (const Case& c : cases) {
    SubformEntry& e = Entry();
    e.listContext = c.runs == 0 ? &withoutRecords : nullptr;
    if (e.detailCode) MemDisposeHandleList(&e.detailCode, &e.detailCodeCount);
    e.detailCode = Code(c.lines, &e.detailCodeCount);
    ObjectAs<FormHeader>(e.detailObjects)->eventsOff = 0;
    seen().clear();
    MethodAbortCode = 77;  // an enclosing method's stop code
    Draw();
    EXPECT_EQ(MethodAbortCode, 77) << c.what;
    MethodAbortCode = 0;
    size_t beeps = 0;
    for (const Seen& s : seen())
      if (s.command == "BEEP") {
        ++beeps;
        EXPECT_EQ(s.event, 8) << c.what;
        EXPECT_NE(s.record, nullptr) << c.what;
      }
    EXPECT_EQ(beeps, c.runs) << c.what;
    EXPECT_EQ(LastRuntimeError, 0) << c.what;
    EXPECT_FALSE(CurrentTableState(kNotes)->loaded) << c.what;
  }
  EXPECT_EQ(ObjectAs<FormHeader>(Entry().detailObjects)->eventsOff, 1);
}

TEST_F(SubformLists, AHitOnATableRowLoadsItsRecordAndFindsTheObject) {
  const std::vector<int32_t> numbers = SelectNotes(3);
  ShowList(-kNotes);
  Handle field = HandleFromBits(ObjectHead(HandleFromBits(ObjectHead(Entry().detailObjects)->next))->next);
  ASSERT_EQ(ObjectHead(field)->kind, kObjField);
  struct Case {
    const char* what;
    Point where;
    Handle object;
    int32_t row;
    int32_t loaded;  // record number loaded, -1 none
  };
  const Case cases[] = {
      {"the value of row 2", InRow(1), field, 1, numbers[1]},
      {"beside the value of row 3", Point{InRow(2).v, int16_t(kAreaRect.left + 2)}, nullptr, 2, numbers[2]},
      {"row 4, past the selection", InRow(3), nullptr, -1, -1},
      {"the header band", Point{int16_t(kAreaRect.top + 5), int16_t(kAreaRect.left + 40)}, nullptr, -1, -1},
  };
  for (const Case& c : cases) {
    UnloadRecord(kNotes);
    SubformClick click = Click(c.where.v, c.where.h);
    RecordBuffer* record = nullptr;
    Handle area = nullptr;
    EXPECT_EQ(SubformHitTest(c.where, &record, &area, &click), c.object) << c.what;
    EXPECT_EQ(area, area_) << c.what;
    EXPECT_EQ(click.row, c.row) << c.what;
    const TableState* state = CurrentTableState(kNotes);
    if (c.loaded < 0) {
      EXPECT_EQ(record, nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(state->currentRecord, c.loaded) << c.what;
    EXPECT_EQ(record, state->recordBuffer) << c.what;
    EXPECT_EQ(state->position, c.row) << c.what;
  }
  const Rect r = form_.clickedObjectRect;
  EXPECT_EQ(r.top, kAreaRect.top + 20 + 20 + 2);  // the field in the second row
  EXPECT_EQ(r.left, kAreaRect.left + 30);
  // -2 loads nothing; -3 answers the entry's record while its row and stamp hold.
  UnloadRecord(kNotes);
  SubformClick click = Click(InRow(0).v, InRow(0).h);
  RecordBuffer* record = SubformNoRecord();
  EXPECT_EQ(SubformHitTest(InRow(0), &record, nullptr, &click), nullptr);
  EXPECT_EQ(click.row, 0);
  EXPECT_FALSE(CurrentTableState(kNotes)->loaded);
  RecordBuffer marker;
  Entry().currentRow = 0;
  Entry().rowRecord = &marker;
  Entry().selectionStamp = CurrentTableState(kNotes)->changeCounter;
  record = SubformEntryRecord();
  EXPECT_EQ(SubformHitTest(InRow(0), &record, nullptr, &click), field);
  EXPECT_EQ(record, &marker);
  Entry().selectionStamp -= 1;
  record = SubformEntryRecord();
  EXPECT_EQ(SubformHitTest(InRow(0), &record, nullptr, &click), nullptr);
  EXPECT_EQ(record, nullptr);
  Entry().rowRecord = nullptr;
}

TEST_F(SubformLists, AHitOnASubtableRowMakesItsSubrecordCurrent) {
  const std::vector<RecordBuffer*> kids = MakeKids(2);
  ShowList(kKids);
  SubformClick click = Click(InRow(1).v, InRow(1).h);
  RecordBuffer* record = nullptr;
  EXPECT_NE(SubformHitTest(InRow(1), &record, nullptr, &click), nullptr);
  EXPECT_EQ(record, kids[1]);
  EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), kids[1]);
  // Row 3 has no subrecord: nothing, the current subrecord stays.
  click = Click(InRow(2).v, InRow(2).h);
  EXPECT_EQ(SubformHitTest(InRow(2), &record, nullptr, &click), nullptr);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), kids[1]);
  // Selecting the first row makes its subrecord the entry's and the form's;
  // a click past the rows selects none.
  const RecordBuffer* selected[] = {kids[0], nullptr};
  const Point where[] = {InRow(0), InRow(3)};
  for (int i = 0; i < 2; ++i) {
    click = Click(where[i].v, where[i].h);
    SelectSubformRow(&click);
    EXPECT_EQ(Entry().selection, selected[i] ? 1 : 0) << i;
    EXPECT_EQ(Entry().rowRecord, selected[i]) << i;
    EXPECT_EQ(FormSubrecord(&form_, kKids), selected[i]) << i;
    EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), selected[i]) << i;
  }
  EXPECT_EQ(CountSubrecords(&form_, kKids), 2);
  EXPECT_EQ(NthSubrecord(&form_, kKids, 1), kids[1]);
}

TEST_F(SubformLists, SelectingARowInvertsItLoadsItsRecordAndRunsTheClickEvent) {
  const std::vector<int32_t> numbers = SelectNotes(3);
  ShowList(-kNotes);
  form_.formCode = Code({"BEEP"}, &form_.formCodeCount);
  // The refresh after the click's methods redraws nothing here (it only
  // closes the event level the methods ran at): what is seen is the
  // selection's own inversion.
  FormRunTimeServices quiet{};
  quiet.refreshAfterRecordChange = [](bool, FormWindow*) {};
  quiet.refreshFormValues = [](FormWindow*, Handle, Handle, RecordBuffer*, Handle, Handle, int16_t) {
    EndEventLevel();
  };
  InstallFormRunTimeServices(&quiet);
  ObjectAs<FormHeader>(header_)->eventMask = Bit(4) | Bit(13);
  Draw();
  const std::vector<uint32_t> unselected = AreaPixels();
  struct Case {
    const char* what;
    Point where;
    uint8_t doubleClick;
    int16_t selection;
    int32_t loaded;
    int16_t event;
  };
  const Case cases[] = {
      {"row 2", InRow(1), 0, 2, numbers[1], 4},
      {"row 2 again, twice", InRow(1), 1, 2, numbers[1], 13},
      {"below the last row", InRow(4), 0, 0, -1, 4},
  };
  for (const Case& c : cases) {
    seen().clear();
    form_.doubleClick = c.doubleClick;
    SubformClick click = Click(c.where.v, c.where.h);
    SelectSubformRow(&click);
    EXPECT_EQ(Entry().selection, c.selection) << c.what;
    EXPECT_EQ(Entry().currentRow, c.selection - 1) << c.what;
    const TableState* state = CurrentTableState(kNotes);
    if (c.loaded >= 0) {
      EXPECT_EQ(state->currentRecord, c.loaded) << c.what;
      EXPECT_EQ(Entry().rowRecord, state->recordBuffer) << c.what;
      EXPECT_EQ(state->position, c.selection - 1) << c.what;
    } else {
      EXPECT_FALSE(state->loaded) << c.what;
      EXPECT_EQ(Entry().rowRecord, nullptr) << c.what;
      EXPECT_EQ(state->position, 3) << c.what;
    }
    ASSERT_EQ(seen().size(), 1u) << c.what;
    EXPECT_EQ(seen()[0].event, c.event) << c.what;
  }
  // The second row was inverted by the first click, left by the second and
  // put back by the click below the rows: the list looks as before.
  EXPECT_EQ(AreaPixels(), unselected);
  // The inverted row is what a redraw shows.
  SubformClick click = Click(InRow(2).v, InRow(2).h);
  SelectSubformRow(&click);
  const std::vector<uint32_t> selected = AreaPixels();
  Draw();
  EXPECT_EQ(AreaPixels(), selected);
  EXPECT_NE(selected, unselected);
}

TEST_F(SubformLists, ScrollingMovesTheFirstRowWithinItsEnds) {
  SelectNotes(10);
  ShowList(-kNotes);
  struct Case {
    const char* what;
    int16_t part;
    int16_t firstRow;
    int16_t after;
  };
  const Case cases[] = {
      {"down one row", kSubformPartDownArrow, 0, 1},
      {"down at the bar's maximum", kSubformPartDownArrow, 10, 10},
      {"up one row", kSubformPartUpArrow, 4, 3},
      {"up at the first row", kSubformPartUpArrow, 0, 0},
      {"page down", kSubformPartPageDown, 2, 7},
      {"page down near the end", kSubformPartPageDown, 8, 9},
      {"page down at the last row", kSubformPartPageDown, 9, 9},
      {"page up", kSubformPartPageUp, 7, 2},
      {"page up near the start", kSubformPartPageUp, 3, 0},
  };
  ControlHandle bar = reinterpret_cast<ControlHandle>(Entry().scrollBar);
  for (const Case& c : cases) {
    Entry().firstRow = c.firstRow;
    SetControlRecordValue(bar, c.firstRow);
    SubformScrollAction(bar, c.part, &form_);
    EXPECT_EQ(Entry().firstRow, c.after) << c.what;
    EXPECT_EQ(GetControlRecordValue(bar), c.after) << c.what;
    EXPECT_EQ(Entry().currentRow, -1) << c.what;
    EXPECT_FALSE(CurrentTableState(kNotes)->loaded) << c.what;
  }
  // Page down by the rows that fit: 4 visible rows from row 8 of 10 reach 9.
  ObjectHead(area_)->rect.bottom = int16_t(kAreaRect.bottom - 20);
  Entry().firstRow = 8;
  PageSubformDown(&form_, 1);
  EXPECT_EQ(Entry().firstRow, 9);
  ObjectHead(area_)->rect = kAreaRect;
  // The thumb takes the bar's value.
  SetControlRecordValue(bar, 6);
  SubformScrollAction(bar, kSubformPartThumb, &form_);
  EXPECT_EQ(Entry().firstRow, 6);
}

TEST_F(SubformLists, ATableRowScrolledInShowsWhatARedrawShows) {
  SelectNotes(8);
  ShowList(-kNotes);
  ExpectScrollsAsRedrawn();
}

TEST_F(SubformLists, ASubtableRowScrolledInShowsWhatARedrawShows) {
  const std::vector<RecordBuffer*> kids = MakeKids(8, {7, 6, 5, 4, 3, 2, 1, 0});
  ShowList(kKids);
  ExpectScrollsAsRedrawn();
  // Scrolling left the chain and the current subrecord alone.
  EXPECT_EQ(CountSubrecords(&form_, kKids), 8);
  EXPECT_EQ(NthSubrecord(&form_, kKids, 0), kids[7]);
  EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), nullptr);
}

TEST_F(SubformLists, EnteringAnAreaMakesItsFirstRowCurrentAndFocusesIt) {
  SelectNotes(3);
  ShowList(-kNotes);
  Entry().firstRow = 2;
  EnterSubformArea(area_, &form_);
  EXPECT_EQ(form_.entrySubform, area_);
  EXPECT_EQ(Entry().firstRow, 0);
  EXPECT_EQ(GetControlRecordValue(reinterpret_cast<ControlHandle>(Entry().scrollBar)), 0);
  EXPECT_EQ(Entry().currentRow, 0);
  EXPECT_EQ(Entry().rowRecord, CurrentTableState(kNotes)->recordBuffer);
  EXPECT_EQ(CurrentTableState(kNotes)->position, 0);
  ASSERT_EQ(gEntered.size(), 1u);
  EXPECT_EQ(ObjectHead(gEntered[0])->kind, kObjField);
  // Anything else leaves the area.
  EnterSubformArea(header_, &form_);
  EXPECT_EQ(form_.entrySubform, nullptr);
}

TEST_F(SubformLists, EnteringASubtableAreaWithoutSubrecordsLeavesNoRowAndNoFocus) {
  ShowList(kKids);
  EnterSubformArea(area_, &form_);
  EXPECT_EQ(form_.entrySubform, area_);
  EXPECT_EQ(Entry().currentRow, -1);
  EXPECT_EQ(Entry().rowRecord, nullptr);
  EXPECT_TRUE(gEntered.empty());
  // With kids the first shown becomes current.
  const std::vector<RecordBuffer*> kids = MakeKids(2, {1, 0});
  EnterSubformArea(area_, &form_);
  EXPECT_EQ(Entry().rowRecord, kids[1]);
  EXPECT_EQ(FormSubrecord(&form_, kKids), kids[1]);
  EXPECT_EQ(CurrentSubrecord(Record(kPeople), kKids), kids[1]);
  EXPECT_EQ(gEntered.size(), 1u);
  // Entered again once the displayed chain is empty: the row made current
  // before is current no more.
  RecordBuffer* none = nullptr;
  ASSERT_EQ(SetSubtableDisplayChain(People(), Record(kPeople), kKids, &none), 0);
  EnterSubformArea(area_, &form_);
  EXPECT_EQ(Entry().currentRow, -1);
  EXPECT_EQ(Entry().rowRecord, nullptr);
  EXPECT_EQ(gEntered.size(), 1u);
}

TEST_F(SubformLists, TheMarkerIsDrawnByExclusiveOrAndRemovedWhenTheAreaIsLeft) {
  SelectNotes(1);
  ShowList(-kNotes);
  Draw();
  const std::vector<uint32_t> before = AreaPixels();
  form_.entrySubform = area_;
  DrawSubformMarker(&form_);
  EXPECT_EQ(form_.subformMarkerShown, 1);
  EXPECT_NE(AreaPixels(), before);
  // Only the square left of the area's corner changes.
  EXPECT_NE(Px(kAreaRect.left - 16 + 6, kAreaRect.top + 7), Px(kAreaRect.left - 16 + 6, kAreaRect.top + 20));
  HideSubformMarker(&form_);
  EXPECT_EQ(form_.subformMarkerShown, 0);
  EXPECT_EQ(AreaPixels(), before);
  HideSubformMarker(&form_);  // not shown: nothing
  EXPECT_EQ(AreaPixels(), before);
  DrawSubformMarker(&form_);
  EnterSubformArea(nullptr, &form_);  // leaving removes it
  EXPECT_EQ(form_.subformMarkerShown, 0);
  EXPECT_EQ(form_.entrySubform, nullptr);
  EXPECT_EQ(AreaPixels(), before);
}

}  // namespace
