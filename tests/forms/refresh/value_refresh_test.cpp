#include "forms/refresh/value_refresh.h"

#include <string>
#include <vector>

#include "forms/refresh/event_levels.h"
#include "forms/drawing/form_object_drawing.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/run_time_services.h"
#include "foundation/text/dialog_services.h"
#include "language/interpreter/field_access.h"
#include "language/values/array_value.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

int16_t gProcess = 1;
std::vector<std::string> gDrawn;
int gInvalidated = 0;

// People's fields (the parser tests' structure) and the Notes table.
constexpr int16_t kName = 1, kNotesText = 4, kKids = 6;
constexpr int16_t kNotesTable = 2, kTitle = 2;

std::string FieldName(Handle field) {
  const FieldObject* f = ObjectAs<FieldObject>(field);
  return "F" + std::to_string(f->tableNumber) + "." + std::to_string(f->fieldNumber);
}
std::string VariableName(Handle object) {
  const uint8_t* n = ObjectAs<VariableObject>(object)->variableName;
  return std::string(reinterpret_cast<const char*>(n + 1), n[0]);
}

// A People form in a window; the refresh's drawing calls are recorded, each
// object by its field ("F0.1") or its variable's name.
class ValueRefresh : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    FormShellHooks shell{};
    shell.processNumber = [] { return gProcess; };
    InstallFormShellHooks(&shell);
    ShellDialogServices services{};
    services.GetProcessFields = [](ProcessFields* f) { f->number = gProcess; };
    InstallShellDialogServices(&services);
    InstallEventLevelReader();
    RefreshDrawing drawing{};
    drawing.drawField = [](Handle field, Handle, RecordBuffer*, FormWindow*) { gDrawn.push_back(FieldName(field)); };
    drawing.drawActive = [](Handle object, Handle) { gDrawn.push_back(VariableName(object)); };
    drawing.invalidate = [](FormWindow*, const Rect&) { ++gInvalidated; };
    InstallRefreshDrawing(&drawing);
    gDrawn.clear();
    gInvalidated = 0;
    const Rect bounds{40, 40, 340, 440};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), false, 0, nullptr,
                              false, 0);
    ASSERT_NE(window_, nullptr);
    form_.window = window_;
    form_.table = People();
    form_.tableNumber = kPeople;
    form_.record = Record(kPeople);
    form_.currentPage = 1;
    form_.contentRect = Rect{0, 0, 300, 400};
    SetFormClipRect(form_.contentRect);
    gProcess = 1;
  }
  void TearDown() override {
    if (form_.formHeader) {
      FormPageObjects(form_.formHeader, 0);
      DisposeObjectList(form_.formHeader);
    }
    DisposeObjectQueue(&form_);
    InstallRefreshDrawing(nullptr);
    InstallShellDialogServices(nullptr);
    for (int16_t p : {1, 3, 5}) {
      gProcess = p;
      EXPECT_EQ(CurrentEventLevel(), 0) << "process " << p;
      ResetFormRunState(p);
    }
    gProcess = 1;
    ClearVariableTable(&InterprocessVariables);
    if (window_) DisposeWindowRecord(window_);
    FormRunTest::TearDown();
  }

  // Page 1 of a form shows the objects.
  void Show(const std::vector<Handle>& objects) {
    form_.formHeader = Form(Bit(kEventClick), {{}, objects});
    form_.objects = FormPageObjects(form_.formHeader, 1);
  }
  static Handle RelatedField(int16_t table, int16_t field) {
    Handle h = Field(field, 0, 0);
    ObjectAs<FieldObject>(h)->tableNumber = uint8_t(table);
    return h;
  }
  static Handle Shared(const char* name) {
    Handle h = Variable(name, 0, 0);
    ObjectAs<VariableObject>(h)->interprocess = 1;
    return h;
  }
  void Refresh(FormWindow* form = nullptr) {
    RefreshFormValues(form ? form : &form_, form_.objects, form_.table, form_.record, nullptr, nullptr, kPeople);
  }
  // A level opened for the page, then its refresh: what it drew.
  std::vector<std::string> Pass(void (*during)() = nullptr) {
    gDrawn.clear();
    SetFormClipRect(form_.contentRect);  // each process keeps its own
    BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
    if (during) during();
    Refresh();
    return gDrawn;
  }
  static void SetShared(const char* name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    uint8_t p[64];
    SetP(p, name);
    SetInterprocessVariable(p, &v);
  }
  static Handle Variable(const char* name, int16_t method, uint32_t mask) {
    return FormRunTest::Variable(name, method, mask);
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
};

using Drawn = std::vector<std::string>;

std::vector<int16_t> Sides(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

TEST(EventLevelMasks, EachLevelOwnsTheBitsBelowItsOwn) {
  struct Case {
    int16_t level;
    uint32_t test;
  };
  for (const Case c : {Case{0, 0xFFFFFFFFu}, Case{1, 0x7FFFFFFFu}, Case{2, 0x3FFFFFFFu}, Case{31, 1u}, Case{32, 0u}}) {
    EXPECT_EQ(LevelTestMask(c.level), c.test) << c.level;
    EXPECT_EQ(LevelClearMask(c.level), ~c.test) << c.level;
  }
}

TEST_F(ValueRefresh, ThirtyTwoLevelsAreTrackedAndDeeperOnesOnlyCounted) {
  SetNumber("vA", 1);
  Handle object = Variable("vA", 0, 0);
  const int32_t handles = LiveHandleCount();
  for (int16_t n = 1; n <= 32; ++n) ASSERT_TRUE(PushEventLevel()) << n;
  int32_t counter = -1;
  EXPECT_TRUE(LevelTableCounter(kPeople, &counter));
  EXPECT_EQ(counter, CurrentTableState(kPeople)->changeCounter);
  EXPECT_FALSE(PushEventLevel());
  EXPECT_EQ(CurrentEventLevel(), 33);
  EXPECT_FALSE(LevelTableCounter(kPeople, &counter));
  // Above 31 every process variable counts as changed, marks are kept.
  ClearLevelMarks(reinterpret_cast<ConstStringPtr>("\x02vA"));
  bool changed = false;
  GetObjectValue(object, nullptr, nullptr, nullptr, &changed, true);
  EXPECT_TRUE(changed);
  for (int n = 0; n < 33; ++n) EndEventLevel();
  EXPECT_EQ(CurrentEventLevel(), 0);
  EndEventLevel();  // never below 0
  EXPECT_EQ(CurrentEventLevel(), 0);
  EXPECT_EQ(LiveHandleCount(), handles);  // every level's counters freed
  DisposeObjectList(object);
  // With tracking off no counters are kept.
  SetTableChangeTracking(false);
  ASSERT_TRUE(PushEventLevel());
  EXPECT_FALSE(LevelTableCounter(kPeople, &counter));
  EndEventLevel();
  SetTableChangeTracking(true);
}

TEST_F(ValueRefresh, AVariableIsChangedAtItsLevelUntilTheLevelOpensAgain) {
  SetNumber("vA", 0);
  Handle object = Variable("vA", 0, 0);
  auto changed = [&] {
    bool c = false;
    GetObjectValue(object, nullptr, nullptr, nullptr, &c, true);
    return c;
  };
  ASSERT_TRUE(PushEventLevel());  // level 1
  BeginEventLevel(object, nullptr, nullptr);  // level 2, vA's marks cleared
  EXPECT_FALSE(changed());
  SetNumber("vA", 7);  // assigned once by a level-2 method
  EXPECT_TRUE(changed());
  EXPECT_TRUE(changed());  // reading does not use the change up
  EndEventLevel();
  EXPECT_TRUE(changed());  // level 1 sees what level 2 changed
  BeginEventLevel(object, nullptr, nullptr);  // level 2 again
  EXPECT_FALSE(changed());
  SetNumber("vA", 8);
  EXPECT_TRUE(changed());
  EndEventLevel();
  EndEventLevel();
  DisposeObjectList(object);
}

// The run time runs an object's method at the level it opens; outer levels
// already open put it at 2 or 3. Exactly the variable and the field the
// method changed are drawn; a subtable field never is.
TEST_F(ValueRefresh, MethodsRunAtLevelsOneToThreeRedrawWhatTheyChanged) {
  const int16_t method = Method({"vA:=vA+1", "[People]Name:=\"Ann\""});
  for (int16_t outer = 0; outer <= 2; ++outer) {
    SetNumber("vA", 0);
    SetNumber("vB", 0);
    Handle name = Field(kName, method, Bit(kEventClick));
    Handle notes = Field(kNotesText, 0, 0, 20, 40);
    Handle kids = Field(kKids, 0, 0, 50, 60);
    Handle a = Variable("vA", 0, 0);
    Handle b = Variable("vB", 0, 0);
    ObjectHead(a)->rect = Rect{70, 0, 80, 50};
    ObjectHead(b)->rect = Rect{90, 0, 100, 50};
    Show({name, notes, kids, a, b});
    ClearEventChangeBits(Record(kPeople));
    for (int16_t n = 0; n < outer; ++n) ASSERT_TRUE(PushEventLevel());
    gDrawn.clear();
    RunFormEvent(form_.table, Record(kPeople), method, 0, -1, name, kEventClick, nullptr, &form_);
    EXPECT_EQ(gDrawn, (Drawn{"F0.1", "vA"})) << "outer levels " << outer;
    EXPECT_EQ(Number("vA"), 1) << outer;
    EXPECT_EQ(CurrentEventLevel(), outer);  // the refresh closed the method's level
    for (int16_t n = 0; n < outer; ++n) EndEventLevel();
    FormPageObjects(form_.formHeader, 0);
    DisposeObjectList(form_.formHeader);
    form_.formHeader = nullptr;
  }
}

TEST_F(ValueRefresh, ARelatedFieldIsRedrawnWhenItsTablesCurrentRecordChanged) {
  Show({RelatedField(kNotesTable, kTitle), Field(kName, 0, 0, 20, 30)});
  ClearEventChangeBits(Record(kPeople));
  EXPECT_EQ(Pass(), Drawn{});
  // The same record loaded again: another current record for the level,
  // though the value shown is the same.
  EXPECT_EQ(Pass([] {
              ASSERT_EQ(PushRecord(kNotesTable), 0);
              ASSERT_EQ(PopRecord(kNotesTable), 0);
            }),
            Drawn{"F2.2"});
  // The form's own table's fields follow their own table's changes.
  EXPECT_EQ(Pass([] {
              ASSERT_EQ(PushRecord(kPeople), 0);
              ASSERT_EQ(PopRecord(kPeople), 0);
            }),
            Drawn{"F0.1"});
}

TEST_F(ValueRefresh, AnInterprocessVariableIsRedrawnOnceInEachOtherProcess) {
  Show({Shared("gX")});
  gProcess = 3;
  SetShared("gX", 1);
  gProcess = 5;
  EXPECT_EQ(Pass(), Drawn{"gX"});
  EXPECT_EQ(Pass(), Drawn{});  // seen
  gProcess = 3;
  EXPECT_EQ(Pass(), Drawn{"gX"});  // its own bit is its own
  SetShared("gX", 2);
  gProcess = 5;
  EXPECT_EQ(Pass(), Drawn{"gX"});
  // A process above 31 has no bit: it always redraws.
  gProcess = 40;
  EXPECT_EQ(Pass(), Drawn{"gX"});
  EXPECT_EQ(Pass(), Drawn{"gX"});
  ResetFormRunState(40);
}

TEST_F(ValueRefresh, WithoutAWindowOrForAMarkedObjectOnlyTheRectangleIsInvalidated) {
  SetNumber("vA", 0);
  Handle a = Variable("vA", 0, 0);
  Handle name = Field(kName, 0, 0, 20, 30);
  Show({a, name});
  ClearEventChangeBits(Record(kPeople));
  BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
  SetNumber("vA", 1);
  RefreshFormValues(nullptr, form_.objects, form_.table, form_.record, nullptr, nullptr, kPeople);
  EXPECT_EQ(gDrawn, Drawn{});
  EXPECT_EQ(gInvalidated, 1);
  // Hidden or shown since the last drawing: invalidated, the mark cleared.
  gInvalidated = 0;
  ObjectHead(name)->runByte2 = 1;
  EXPECT_EQ(Pass(), Drawn{});
  EXPECT_EQ(gInvalidated, 1);
  EXPECT_EQ(ObjectHead(name)->runByte2, 0);
  EXPECT_EQ(Pass(), Drawn{});
}

TEST_F(ValueRefresh, ChangedQueuedObjectsWaitInTheFormWindowFirstInFirstOut) {
  SetNumber("vQ", 0);
  SetNumber("vR", 0);
  Handle q = Variable("vQ", 0, 0);
  Handle r = Variable("vR", 0, 0);
  ObjectAs<VariableObject>(q)->displayType = 29;
  ObjectAs<VariableObject>(r)->displayType = 29;
  Show({q, r});
  EXPECT_EQ(Pass([] {
              SetNumber("vR", 12);
              SetNumber("vQ", 11);
            }),
            (Drawn{"vQ", "vR"}));
  EXPECT_EQ(Pass(), Drawn{});  // unchanged: nothing more queued
  ASSERT_EQ(QueuedObjectCount(&form_), 2);
  QueuedObjectValue entry{};
  ASSERT_TRUE(TakeQueuedObjectValue(&form_, &entry));
  EXPECT_EQ(entry.object, q);
  EXPECT_EQ(entry.value, 11);
  ASSERT_TRUE(TakeQueuedObjectValue(&form_, &entry));
  EXPECT_EQ(entry.object, r);
  EXPECT_EQ(entry.value, 12);
  EXPECT_FALSE(TakeQueuedObjectValue(&form_, &entry));
  // The form's next event hands what is queued to the run time, objects
  // the form no longer holds left out.
  static std::vector<std::pair<Handle, int32_t>> handed;
  handed.clear();
  RefreshRunTimeSteps steps{};
  steps.queuedObjectValue = [](FormWindow*, Handle object, int32_t value) { handed.emplace_back(object, value); };
  InstallRefreshRunTimeSteps(&steps);
  Handle stray = Variable("vQ", 0, 0);
  ASSERT_TRUE(QueueObjectValue(&form_, q, 1));
  ASSERT_TRUE(QueueObjectValue(&form_, stray, 2));
  ASSERT_TRUE(QueueObjectValue(&form_, r, 3));
  form_.opened = 1;
  EventRecord idle{};
  idle.kind = kFormEventIdle;
  FormHandleEvent(&form_, &idle);
  form_.opened = 0;
  EXPECT_EQ(handed, (std::vector<std::pair<Handle, int32_t>>{{q, 1}, {r, 3}}));
  EXPECT_EQ(QueuedObjectCount(&form_), 0);
  InstallRefreshRunTimeSteps(nullptr);
  DisposeObjectList(stray);
}

// 40 lines in an entry area showing 10 give a scroll maximum of 30; a text
// that fits, or none, gives 0.
TEST_F(ValueRefresh, ATextFieldsScrollBarTakesItsLinesBeyondTheVisibleOnes) {
  FontInfo info{};
  SetTextFont(1);
  SetTextSize(12);
  GetFontMetrics(&info);
  const int16_t lineHeight = int16_t(info.ascent + info.descent + 1 + info.leading);
  const Rect area{0, 0, int16_t(11 * lineHeight), 300};  // 10 visible lines
  struct Case {
    int lines;
    int16_t maximum;
  };
  for (const Case c : {Case{40, 30}, Case{5, 0}, Case{0, 0}}) {
    Handle notes = Field(kNotesText, 0, 0);
    FieldObject* f = ObjectAs<FieldObject>(notes);
    f->head.rect = area;
    f->fontNumber = 1;
    f->fontSize = 12;
    ControlHandle bar = NewControlRecord(window_, &area, reinterpret_cast<ConstStringPtr>("\x00"), true, 5, 0, 99,
                                         16, 0);
    ASSERT_NE(bar, nullptr);
    f->scrollBar = uint64_t(reinterpret_cast<uintptr_t>(bar));
    Show({notes});
    std::string text;
    for (int n = 0; n < c.lines; ++n) text += (n ? "\r" : "") + std::string("line");
    EXPECT_EQ(TextLineCount(Bytes(text), int32_t(text.size()), area, 1, 12, 0), c.lines);
    TaggedValue value{};
    Handle h = AllocHandle(int32_t(text.size()));
    if (!text.empty()) std::memcpy(*h, text.data(), text.size());
    value.tag = kTagText;
    SetValueTextLength(&value, uint16_t(text.size()));
    SetValueTextHandle(&value, h);
    BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
    Handle old = nullptr;
    TaggedValue before{};
    if (GetFieldValue(People(), Record(kPeople), kNotesText, &before) == 0 && before.tag == kTagText)
      old = ValueTextHandle(&before);
    ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kNotesText, &value), 0);
    if (old) FreeHandle(old);
    gDrawn.clear();
    Refresh();
    EXPECT_EQ(gDrawn, Drawn{"F0.4"}) << c.lines;
    EXPECT_EQ(GetControlRecordMaximum(bar), c.maximum) << c.lines;
    ObjectAs<FieldObject>(notes)->scrollBar = 0;
    DisposeControlRecord(bar);
    FormPageObjects(form_.formHeader, 0);
    DisposeObjectList(form_.formHeader);
    form_.formHeader = nullptr;
  }
}

TEST_F(ValueRefresh, TheCurrentRecordFollowsTheProcesssSubtablePath) {
  RecordBuffer* record = nullptr;
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), Record(kPeople));
  EXPECT_EQ(record, Record(kPeople));
  Handle kidsTable = SubtableDescriptor(People(), kKids);
  RecordBuffer* kid = nullptr;
  ASSERT_EQ(NewRecordBuffer(kidsTable, &kid), 0);
  TaggedValue chain;
  MakeUndefinedValue(&chain);
  chain.tag = kTagSubtable;
  std::memcpy(chain.payload, &kid, sizeof kid);
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kKids, &chain), 0);
  SetCurrentSubrecord(Record(kPeople), kKids, kid);
  PushSubtablePath(kKids);
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), kid);
  SetCurrentSubrecord(Record(kPeople), kKids, nullptr);
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), nullptr);  // no current subrecord
  PopSubtablePath();
  // The process's form window shows no record: none.
  form_.record = nullptr;
  CurrentFormRunState()->currentFormWindow = &form_;
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), nullptr);
  EXPECT_EQ(record, nullptr);
  CurrentFormRunState()->currentFormWindow = nullptr;
}

TEST_F(ValueRefresh, AnObjectIsSentTheEventWithItsMethodsOrOnlyToItsArea) {
  static std::vector<std::string> notes;
  notes.clear();
  RefreshRunTimeSteps steps{};
  steps.deferObjectEvent = [](FormWindow*, Handle, int16_t kind) { notes.push_back("deferred " + std::to_string(kind)); };
  InstallRefreshRunTimeSteps(&steps);
  FormShellHooks shell{};
  shell.processNumber = [] { return gProcess; };
  shell.sendAreaEvent = [](Handle, int16_t event, const void*) -> intptr_t {
    notes.push_back("area " + std::to_string(event) + (CurrentFormRunState()->sendingObjectEvent ? " sending" : ""));
    return 0;
  };
  InstallFormShellHooks(&shell);
  SetNumber("vA", 0);
  const int16_t method = Method({"vA:=vA+1"});
  Handle area = Variable("vA", method, Bit(kEventClick));
  ObjectAs<VariableObject>(area)->displayType = 11;
  Show({area});
  // Without a form window only the area hears it.
  SendObjectEvent(nullptr, area, kEventClick);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 4"}));
  EXPECT_EQ(Number("vA"), 0);
  // With one, the object's method runs too and the refresh follows.
  notes.clear();
  SendObjectEvent(&form_, area, kEventClick);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 4 sending"}));
  EXPECT_EQ(Number("vA"), 1);
  EXPECT_EQ(CurrentFormRunState()->sendingObjectEvent, 0);
  EXPECT_EQ(gInvalidated, 1);  // the area's variable changed
  // A process that runs its methods later queues the event.
  notes.clear();
  CurrentFormRunState()->deferredMethods = 1;
  SendObjectEvent(&form_, area, kEventClick);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 4 sending", "deferred 4"}));
  EXPECT_EQ(Number("vA"), 1);
  EXPECT_EQ(CurrentFormRunState()->deferredMethods, 0);
  InstallRefreshRunTimeSteps(nullptr);
}

TEST_F(ValueRefresh, AnObjectsWindowRectangleTakesItsOffsetAndItsScrollBar) {
  Handle plain = Variable("vA", 0, 0);
  Handle area = Variable("vB", 0, 0);
  ObjectAs<VariableObject>(area)->displayType = 11;
  ObjectHead(plain)->rect = ObjectHead(area)->rect = Rect{10, 20, 30, 60};
  SetFormDrawOffset(-5, -7);
  // Moved by the offset, grown by the frame the object paints outside (1).
  EXPECT_EQ(Sides(ObjectWindowRect(&form_, plain)), Sides(Rect{2, 14, 24, 56}));
  EXPECT_EQ(Sides(ObjectWindowRect(&form_, area)), Sides(Rect{2, 14, 24, 72}));  // room for its scroll bar
  // A hidden object's rectangle is where it would be shown.
  ObjectHead(plain)->runByte1 = 1;
  SetApparentObjectRect(plain, Rect{10, 20, 30, 60});
  EXPECT_NE(ObjectRect(plain).top, 10);
  EXPECT_EQ(Sides(ObjectWindowRect(&form_, plain)), Sides(Rect{2, 14, 24, 56}));
  SetFormDrawOffset(0, 0);
  DisposeObjectList(plain);
  DisposeObjectList(area);
}

// A page selector follows the page shown: an array's current element, at
// most its size, stored back in the variable.
TEST_F(ValueRefresh, APageSelectorsArrayTakesTheCurrentPage) {
  uint8_t name[8];
  SetP(name, "aPages");
  TaggedValue pages;
  ASSERT_TRUE(DeclareArray(&pages, kTagLongintArray, 3, true, 0));
  SetProcessVariable(name, &pages);
  Handle selector = Variable("aPages", 0, 0);
  ObjectAs<VariableObject>(selector)->displayType = 25;
  ObjectAs<VariableObject>(selector)->action = 15;
  Show({selector});
  for (const auto& [page, current] : {std::pair<int16_t, int16_t>{2, 2}, {7, 3}}) {
    form_.currentPage = page;
    Pass();
    TaggedValue now;
    GetProcessVariable(name, &now);
    EXPECT_EQ(ValueArrayCurrent(&now), current) << page;
  }
}

// With the forms' own drawing: the form's own table is drawn in place; the
// objects of another table (a subform's rows) are only marked for the
// window's next update.
TEST_F(ValueRefresh, DirectDrawingLeavesNoUpdateAndClippedDrawingMarksOne) {
  InstallRefreshDrawing(nullptr);
  win::ResetNativeWindows();
  StartToolboxEmulation(512000);
  const Rect bounds{60, 40, 360, 440};
  WindowPtr shown = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(shown, nullptr);
  form_.window = shown;
  SetNumber("vA", 0);
  Handle a = Variable("vA", 0, 0);
  ObjectHead(a)->rect = Rect{10, 10, 30, 90};
  Show({a});
  for (const bool own : {true, false}) {
    SetCurrentPort(&shown->port);
    ValidateRectArea(&shown->port.portRect);
    SetFormClipRect(form_.contentRect);
    BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
    SetNumber("vA", own ? 1 : 2);
    RefreshFormValues(&form_, form_.objects, own ? form_.table : TableDescriptorOf(kNotesTable), form_.record,
                      nullptr, nullptr, own ? kPeople : kNotesTable);
    EXPECT_EQ(EmptyRegion(shown->updateRgn), own) << own;
  }
  form_.window = window_;
  DisposeWindowRecord(shown);
  StopToolboxEmulation();
  win::ResetNativeWindows();
}

// Opening a level clears, for each process variable the page shows, the
// level's change bits and the attribute's bit 14; a scrollable area's row
// count ("name" + "0") too. Interprocess variables keep theirs.
TEST_F(ValueRefresh, OpeningALevelClearsThePagesMarksOfItsLevelOnly) {
  SetNumber("aRows", 0);
  SetNumber("aRows0", 0);
  SetNumber("vA", 0);
  SetShared("gX", 0);
  Handle list = Variable("aRows", 0, 0);
  ObjectAs<VariableObject>(list)->displayType = 6;
  Show({list, Variable("vA", 0, 0), Shared("gX")});
  auto entry = [](VariableTable* table, const char* name) {
    uint8_t p[64];
    SetP(p, name);
    return VariableEntry(table, FindInVariableTable(table, p));
  };
  Handle a = entry(ProcessVariableTable(), "vA");
  SetVariableAttributes(a, uint16_t(VariableAttributes(a) | kVariableLevelMark | kVariableDisabled));
  ASSERT_TRUE(PushEventLevel());
  BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));  // level 2
  for (const char* name : {"aRows", "aRows0", "vA"})
    EXPECT_EQ(VariableChangeWord(entry(ProcessVariableTable(), name)), 0xC0000000u) << name;
  EXPECT_EQ(VariableAttributes(a) & (kVariableLevelMark | kVariableDisabled), kVariableDisabled);
  EXPECT_EQ(VariableChangeWord(entry(&InterprocessVariables, "gX")), 0xFFFFFFFFu);
  EndEventLevel();
  EndEventLevel();
}

}  // namespace
