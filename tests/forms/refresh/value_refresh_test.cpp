#include "forms/refresh/value_refresh.h"

#include <utility>

#include "forms/drawing/form_object_drawing.h"
#include "forms/entry/entry_area.h"
#include "forms/lists/hlist.h"
#include "forms/loadvars/form_variables.h"
#include "forms/runtime/current_form_event.h"
#include "forms/runtime/form_dispatch.h"
#include "language/interpreter/field_access.h"
#include "language/values/array_value.h"
#include "platform/gdi/gdi.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/refresh/refresh_fixture.h"

namespace {

class ValueRefresh : public RefreshTest {};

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
    drawn_.clear();
    RunFormEvent(form_.table, Record(kPeople), method, 0, -1, name, kEventClick, nullptr, &form_);
    EXPECT_EQ(drawn_, (Drawn{"F0.1", "vA"})) << "outer levels " << outer;
    EXPECT_EQ(Number("vA"), 1) << outer;
    EXPECT_EQ(CurrentEventLevel(), outer);  // the refresh closed the method's level
    for (int16_t n = 0; n < outer; ++n) EndEventLevel();
    FormPageObjects(form_.formHeader, 0);
    ASSERT_EQ(0, DisposeObjectList(form_.formHeader));
    form_.formHeader = nullptr;
  }
}

TEST_F(ValueRefresh, ARelatedFieldIsRedrawnWhenItsTablesCurrentRecordChanged) {
  Show({RelatedField(kNotesTable, kTitle), Field(kName, 0, 0, 20, 30), Field(kKids, 0, 0, 40, 60)});
  ClearEventChangeBits(Record(kPeople));
  // The subtable field is marked changed and its table changes below: it is
  // never drawn all the same.
  Record(kPeople)->eventChanged[kKids / 8] |= uint8_t(1 << (kKids % 8));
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
  process_ = 3;
  SetShared("gX", 1);
  process_ = 5;
  EXPECT_EQ(Pass(), Drawn{"gX"});
  EXPECT_EQ(Pass(), Drawn{});  // seen
  process_ = 3;
  EXPECT_EQ(Pass(), Drawn{"gX"});  // its own bit is its own
  SetShared("gX", 2);
  process_ = 5;
  EXPECT_EQ(Pass(), Drawn{"gX"});
  // A process above 31 has no bit: it always redraws.
  process_ = 40;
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
  EXPECT_EQ(drawn_, Drawn{});
  EXPECT_EQ(invalidated_, 1);
  // Hidden or shown since the last drawing: invalidated, the mark cleared.
  invalidated_ = 0;
  ObjectHead(name)->runByte2 = 1;
  EXPECT_EQ(Pass(), Drawn{});
  EXPECT_EQ(invalidated_, 1);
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
  ASSERT_EQ(0, DisposeObjectList(stray));
}

// Without a step of the run time, a hierarchical list whose variable now
// names another list shows that list, set up over the object.
TEST_F(ValueRefresh, AChangedHierarchicalListShowsTheListItsVariableNames) {
  static HList list;
  HListInit(&list, 0, 80);
  HListAppendItem(&list, reinterpret_cast<ConstStringPtr>("\x03One"), 0, 0, 0, 0, 0, 0, 0, &list.firstItem,
                  &list.lastItem);
  SetNumber("vTree", 0);
  Handle tree = Variable("vTree", 0, 0);
  ObjectAs<VariableObject>(tree)->displayType = 23;
  ObjectHead(tree)->rect = Rect{30, 10, 90, 110};
  Show({tree});
  Pass([] { SetNumber("vTree", int32_t(list.token)); });
  EXPECT_EQ(ObjectShownList(tree), &list);
  EXPECT_EQ(list.ownerObject, tree);
  EXPECT_EQ(list.objectRect.top, 30);
  ObjectAs<VariableObject>(tree)->areaObject = 0;
  HListDispose(&list);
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
    if (text.empty()) FreeHandle(h);  // an empty text leaves the field without a handle
    drawn_.clear();
    Refresh();
    EXPECT_EQ(drawn_, Drawn{"F0.4"}) << c.lines;
    EXPECT_EQ(GetControlRecordMaximum(bar), c.maximum) << c.lines;
    ObjectAs<FieldObject>(notes)->scrollBar = 0;
    DisposeControlRecord(bar);
    FormPageObjects(form_.formHeader, 0);
    ASSERT_EQ(0, DisposeObjectList(form_.formHeader));
    form_.formHeader = nullptr;
  }
}

TEST_F(ValueRefresh, TheCurrentRecordFollowsTheProcesssSubtablePath) {
  RecordBuffer* record = nullptr;
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), Record(kPeople));
  EXPECT_EQ(record, Record(kPeople));
  RecordBuffer* kid = nullptr;
  ASSERT_NO_FATAL_FAILURE(MakeCurrentKid(&kid));
  PushSubtablePath(kKids);
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), kid);
  ASSERT_EQ(0, SetCurrentSubrecord(Record(kPeople), kKids, nullptr));
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), nullptr);  // no current subrecord
  PopSubtablePath();
  // The process's form window shows no record: none.
  form_.record = nullptr;
  CurrentFormRunState()->currentFormWindow = &form_;
  EXPECT_EQ(CurrentRecordOfPath(&record, kPeople), nullptr);
  EXPECT_EQ(record, nullptr);
  CurrentFormRunState()->currentFormWindow = nullptr;
}

TEST_F(ValueRefresh, AnObjectIsSentTheCurrentEventWithItsMethodsOrOnlyToItsArea) {
  static std::vector<std::string> notes;
  notes.clear();
  RefreshRunTimeSteps steps{};
  steps.deferObjectEvent = [](FormWindow*, Handle, int16_t event) {
    notes.push_back("deferred " + std::to_string(event));
  };
  InstallRefreshRunTimeSteps(&steps);
  FormShellHooks shell{};
  shell.processNumber = [] { return process_; };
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
  const ProcessFormRecord savedEvent = CurrentFormEvent();
  CurrentFormEvent().eventCode = kEventClick;
  // Without a form window only the area hears it.
  SendObjectEvent(nullptr, area, kSendCurrentEvent);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 4"}));
  EXPECT_EQ(Number("vA"), 0);
  // With one, the object's method runs for the current event too and the
  // refresh follows.
  notes.clear();
  SendObjectEvent(&form_, area, kSendCurrentEvent);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 4 sending"}));
  EXPECT_EQ(Number("vA"), 1);
  EXPECT_EQ(CurrentFormRunState()->sendingObjectEvent, 0);
  EXPECT_EQ(invalidated_, 1);  // the area's variable changed
  // Another kind goes to the area as its own (2: release); the methods
  // still hear the current event.
  notes.clear();
  SendObjectEvent(&form_, area, 2);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 2 sending"}));
  EXPECT_EQ(Number("vA"), 2);
  // An event the object's method does not take runs no method.
  notes.clear();
  CurrentFormEvent().eventCode = 22;
  SendObjectEvent(&form_, area, kSendCurrentEvent);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 22 sending"}));
  EXPECT_EQ(Number("vA"), 2);
  // A process that runs its methods later queues the event.
  notes.clear();
  CurrentFormRunState()->deferredMethods = 1;
  SendObjectEvent(&form_, area, kSendCurrentEvent);
  EXPECT_EQ(notes, (std::vector<std::string>{"area 22 sending", "deferred 22"}));
  EXPECT_EQ(Number("vA"), 2);
  EXPECT_EQ(CurrentFormRunState()->deferredMethods, 0);
  CurrentFormEvent() = savedEvent;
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
  ASSERT_EQ(0, DisposeObjectList(plain));
  ASSERT_EQ(0, DisposeObjectList(area));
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
  ASSERT_EQ(0, StartToolboxEmulation(512000));
  const Rect bounds{60, 40, 360, 440};
  WindowPtr shown = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(shown, nullptr);
  form_.window = shown;
  SetNumber("vA", 0);
  Handle a = Variable("vA", 0, 0);
  ObjectHead(a)->rect = Rect{10, 10, 30, 90};
  // A text field with a scroll bar too: its lines are counted each time.
  Handle notes = Field(kNotesText, 0, 0, 40, 200);
  ObjectAs<FieldObject>(notes)->fontNumber = 1;
  ObjectAs<FieldObject>(notes)->fontSize = 12;
  const Rect barRect = ObjectRect(notes);
  ControlHandle bar = NewControlRecord(shown, &barRect, reinterpret_cast<ConstStringPtr>("\x00"), true, 0, 0, 9, 16, 0);
  ASSERT_NE(bar, nullptr);
  ObjectAs<FieldObject>(notes)->scrollBar = uint64_t(reinterpret_cast<uintptr_t>(bar));
  TaggedValue text{};
  SetValueTextBytes(&text, "one\rtwo\rthree", 13);
  ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kNotesText, &text), 0);  // the record takes the text
  Show({a, notes});
  const int32_t handles = LiveHandleCount();
  const int32_t gdiObjects = gdi::LiveObjectCount();
  for (const bool own : {true, false}) {
    SetCurrentPort(&shown->port);
    ValidateRectArea(&shown->port.portRect);
    SetFormClipRect(form_.contentRect);
    BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
    SetNumber("vA", own ? 1 : 2);
    Record(kPeople)->eventChanged[kNotesText / 8] |= uint8_t(1 << (kNotesText % 8));
    RefreshFormValues(&form_, form_.objects, own ? form_.table : TableDescriptorOf(kNotesTable), form_.record,
                      nullptr, nullptr, own ? kPeople : kNotesTable);
    EXPECT_EQ(EmptyRegion(shown->updateRgn), own) << own;
  }
  // Clips, regions and text records of the passes are all given back.
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(gdi::LiveObjectCount(), gdiObjects);
  EXPECT_EQ(GetControlRecordMaximum(bar), 0);  // three lines fit
  ObjectAs<FieldObject>(notes)->scrollBar = 0;
  DisposeControlRecord(bar);
  form_.window = window_;
  DisposeWindowRecord(shown);
  StopToolboxEmulation();
  win::ResetNativeWindows();
}

// A picture shown in display format 3 is scaled to its whole rectangle: the
// refresh only invalidates it. The code is the format's first character
// below 32 (its low 4 bits), else the format's length.
TEST_F(ValueRefresh, APictureInFormatThreeIsOnlyInvalidated) {
  struct Case {
    const char* format;
    bool drawn;
  };
  for (const Case c : {Case{"\x03", false}, Case{"\x13", false}, Case{"abc", false}, Case{"\x04", true},
                       Case{"ab", true}}) {
    TaggedValue picture{};
    picture.tag = kTagPicture;
    SetValueDataSize(&picture, 16);
    SetValueDataHandle(&picture, AllocZeroedHandle(16));
    uint8_t name[8];
    SetP(name, "vPic");
    SetProcessVariable(name, &picture);
    Str255 format;
    SetP(format, c.format);
    Handle object = NewVariableObject(format);
    SetP(ObjectAs<VariableObject>(object)->variableName, "vPic");
    ObjectHead(object)->rect = Rect{0, 0, 40, 40};
    Show({object});
    invalidated_ = 0;
    EXPECT_EQ(Pass([] {
                TaggedValue old;
                uint8_t n[8];
                SetP(n, "vPic");
                GetProcessVariable(n, &old);
                SetProcessVariable(n, &old);  // assigned again: changed
              }),
              c.drawn ? Drawn{"vPic"} : Drawn{})
        << c.format;
    EXPECT_EQ(invalidated_, c.drawn ? 0 : 1) << c.format;
    FormPageObjects(form_.formHeader, 0);
    ASSERT_EQ(0, DisposeObjectList(form_.formHeader));
    form_.formHeader = nullptr;
    ClearVariableTable(ProcessVariableTable());
  }
}

// An object hidden or shown since it was drawn takes its scroll bar along
// at the next refresh.
TEST_F(ValueRefresh, AMarkedObjectsScrollBarFollowsItsHiddenFlag) {
  Handle notes = Field(kNotesText, 0, 0, 20, 60);
  const Rect r = ObjectRect(notes);
  ControlHandle bar = NewControlRecord(window_, &r, reinterpret_cast<ConstStringPtr>("\x00"), true, 0, 0, 10, 16, 0);
  ASSERT_NE(bar, nullptr);
  ObjectAs<FieldObject>(notes)->scrollBar = uint64_t(reinterpret_cast<uintptr_t>(bar));
  Show({notes});
  for (const bool hidden : {true, false}) {
    ObjectHead(notes)->runByte1 = hidden ? 1 : 0;
    ObjectHead(notes)->runByte2 = 1;
    EXPECT_EQ(Pass(), Drawn{}) << hidden;
    EXPECT_EQ(bar->visible, hidden ? 0 : 1) << hidden;
    EXPECT_EQ(ObjectHead(notes)->runByte2, 0) << hidden;
  }
  ObjectAs<FieldObject>(notes)->scrollBar = 0;
  DisposeControlRecord(bar);
}

// The object being entered is not drawn: its entry area takes the new value,
// drawn in place, or only filled when the refresh is not direct.
TEST_F(ValueRefresh, TheEditedObjectsEntryAreaTakesTheNewValue) {
  Handle name = Field(kName, 0, 0, 20, 40);
  Show({name});
  const Rect r = ObjectRect(name);
  TextEditRecord* area = NewEntryArea(&r, 1, 12, 0, 0, 0, 0);
  ASSERT_NE(area, nullptr);
  form_.entryObject = name;
  for (const bool direct : {true, false}) {
    const std::string text = direct ? "Ann" : "Bo";
    BeginEventLevel(form_.objects, form_.table, static_cast<RecordBuffer*>(form_.record));
    TaggedValue value{};
    Str255 p;
    SetP(p, text.c_str());
    SetValueText(&value, p);
    ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kName, &value), 0);
    ClearValue(&value);
    drawn_.clear();
    invalidated_ = 0;
    RefreshFormValues(&form_, form_.objects, direct ? form_.table : TableDescriptorOf(kNotesTable), form_.record,
                      name, reinterpret_cast<Handle>(area), kPeople);
    EXPECT_EQ(drawn_, Drawn{}) << direct;
    EXPECT_EQ(invalidated_, direct ? 0 : 1) << direct;
    Handle chars = TextEditTextHandle(area);
    EXPECT_EQ(std::string(*chars, *chars + area->teLength), text) << direct;
  }
  form_.entryObject = nullptr;
  TextEditDispose(area);
}

}  // namespace
