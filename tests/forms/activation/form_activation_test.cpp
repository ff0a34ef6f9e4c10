// Activation and idle processing of a form window driven through
// FormHandleEvent on the virtual clock: timers, activation and deactivation
// with their form events, the plug-in area's activation, outside calls
// waiting for the front form, a resize noticed at idle, and tips.
#include "tests/forms/activation/activation_fixture.h"

#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/form_call_parameter.h"
#include "platform/qd/regions.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/input_script.h"

namespace {

constexpr int16_t kTimerEvent = 27;

using FormActivation = ActivationRun;

TEST_F(FormActivation, TimersFireByTheirIntervalOnTheVirtualClock) {
  struct Case {
    int32_t interval;
    int32_t low, high;  // fires over 10 seconds of passes 10 ticks apart
  };
  for (const Case c : {Case{-1, 60, 60}, Case{60, 9, 10}, Case{0, 0, 0}}) {
    SetCount("vTicks", 0);
    const int16_t method = Counter("vTicks");
    Open(Form({{}, {Field(kName, 0)}}));
    GiveFormMethod(method, Bit(kTimerEvent));
    form_->timerInterval = c.interval;
    form_->lastTimerTick = int32_t(CurrentTicks());
    for (int pass = 0; pass < 60; ++pass) {
      AdvanceClock(10 * 1000000 / 60);
      Send(kFormEventIdle);
    }
    EXPECT_GE(Count("vTicks"), c.low) << c.interval;
    EXPECT_LE(Count("vTicks"), c.high) << c.interval;
    Close();
  }
}

TEST_F(FormActivation, ActivationLightsAndDimsTheFormAndTellsItsMethods) {
  const int16_t method = Counter("vEvents");
  SetCount("vEvents", 0);
  Handle name = Field(kName, 0);
  Open(Form({{}, {name}}));
  GiveFormMethod(method, Bit(kFormEventActivated) | Bit(kFormEventDeactivated));
  GiveScrollBars(500);
  EnterObject(form_->table, form_->record, name, Context());
  auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor);
  ASSERT_NE(editor, nullptr);
  const auto bar = [&] { return reinterpret_cast<ControlHandle>(form_->vScrollBar)->hilite; };

  Activate(false);
  EXPECT_FALSE(editor->active);
  EXPECT_EQ(bar(), 255);
  EXPECT_EQ(Count("vEvents"), 1);
  Activate(true);
  EXPECT_TRUE(editor->active);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(Count("vEvents"), 2);
  // The methods saw no editor; it is the focus's again afterwards.
  EXPECT_EQ(form_->entryEditor, reinterpret_cast<Handle>(editor));

  // With the stack nearly used up the controls still follow, the methods
  // are not run.
  answers().stackLeft = 15000;
  Activate(false);
  EXPECT_EQ(bar(), 255);
  Activate(true);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(Count("vEvents"), 2);

  // An idle pass in front with the bar still dimmed repairs the missed
  // activation as the activate event it should have been.
  HiliteControlRecord(reinterpret_cast<ControlHandle>(form_->vScrollBar), 255);
  answers().stackLeft = 100000;
  Send(kFormEventIdle);
  EXPECT_EQ(bar(), 0);
  EXPECT_EQ(Count("vEvents"), 3);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vEvents"), 3);
}

// The focus frame of an object in a subform row is drawn again where the
// row shows it, not where the object stands in the row's own layout.
TEST_F(FormActivation, TheFocusFrameOfASubformRowIsRedrawnInTheRow) {
  Handle area = NewSubformObject();
  ObjectHead(area)->rect = Rect{200, 10, 300, 300};
  Open(Form({{}, {Field(kName, 0), area}}));
  form_->subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
  ASSERT_NE(form_->subforms, nullptr);
  form_->subformCount = 1;
  SubformEntry* entry = SubformEntryAt(form_, 1);
  entry->areaObject = area;
  entry->table = form_->table;
  entry->rowHeight = 20;
  entry->currentRow = 1;
  entry->detailObjects = Field(kTotal, 0);  // the row's object, freed with the entry
  ValidWindowContent();
  form_->entrySubform = area;
  form_->entryObject = entry->detailObjects;
  ActivateFormWindow(Context(), true, false);
  Rect bounds;
  RegionBounds(window_->updateRgn, &bounds);  // global
  SetCurrentPort(&window_->port);
  Point origin{0, 0};
  LocalToGlobalPoint(&origin);
  bounds = ShiftedRect(bounds, int16_t(-origin.h), int16_t(-origin.v));
  EXPECT_GE(bounds.top, 220) << "the second row";
  EXPECT_LE(bounds.bottom, 240);
  EXPECT_GE(bounds.left, 10);
  form_->entryObject = nullptr;
  form_->entrySubform = nullptr;
}

TEST_F(FormActivation, AnotherWindowOfTheProcessIsActivatedByItsOwnForm) {
  Open(Form({{}, {Field(kName, 0)}}));
  const Rect bounds{100, 100, 300, 300};
  WindowPtr second = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x06" "Second"), true, 0,
                                     reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(second, nullptr);
  static FormWindow* stacked = nullptr;
  Handle header = Form({{}, {Field(kName, 0)}});
  FormWindow other{};
  other.window = second;
  other.formHeader = header;
  other.objects = FormPageObjects(header, 1);
  other.opened = 1;
  other.currentPage = 1;
  other.requestedPageNumber = -1;
  other.requestedSelStart = other.requestedSelEnd = -1;
  const Rect bar{0, 185, 185, 201};
  other.vScrollBar = reinterpret_cast<Handle>(
      NewControlRecord(second, &bar, reinterpret_cast<ConstStringPtr>(""), true, 0, 0, 100, kScrollBarDefinition, 0));
  stacked = &other;
  FormShellHooks shell = FormShell();
  shell.formWindowOfWindow = [](WindowPtr window) { return stacked->window == window ? stacked : nullptr; };
  InstallFormShellHooks(&shell);
  const auto hilite = [&] { return reinterpret_cast<ControlHandle>(other.vScrollBar)->hilite; };
  // Not ready for events yet: left alone.
  Send(kActivateEvent, reinterpret_cast<intptr_t>(second), 0);
  EXPECT_EQ(hilite(), 0);
  other.readyForEvents = 1;
  Send(kActivateEvent, reinterpret_cast<intptr_t>(second), 0);
  EXPECT_EQ(hilite(), 255);
  Send(kActivateEvent, reinterpret_cast<intptr_t>(second), kModifierActivate);
  EXPECT_EQ(hilite(), 0);
  DisposeControlRecord(reinterpret_cast<ControlHandle>(other.vScrollBar));
  FormPageObjects(header, 0);
  ASSERT_EQ(0, DisposeObjectList(header));
  DisposeWindowRecord(second);
}

TEST_F(FormActivation, AFocusedPluginAreaHearsOfEachChangeOnce) {
  Handle area = Active(10, "vArea", 0);
  Open(Form({{}, {area}}));
  form_->entryObject = area;
  form_->lastEnteredObject = area;
  FormEventContext& context = *Context();
  answers().areaEvents.clear();
  ActivateFormWindow(&context, true, false);
  ActivateFormWindow(&context, true, false);
  EXPECT_EQ(AreaEventsOf(kAreaEventActivate), 1);
  // A real activate event is passed on even without a change.
  ActivateFormWindow(&context, true, true);
  EXPECT_EQ(AreaEventsOf(kAreaEventActivate), 2);
  EXPECT_EQ(answers().areaEvents.back().second.ticks, 1u);
  ActivateFormWindow(&context, false, false);
  ActivateFormWindow(&context, false, false);
  EXPECT_EQ(AreaEventsOf(kAreaEventDeactivate), 1);
}

TEST_F(FormActivation, AnAreaIsKeptAliveAtIdleAndSetsItsOwnCursor) {
  const int16_t method = Counter("vAsked");
  SetCount("vAsked", 0);
  Handle area = Active(10, "vArea", 0, method, Bit(kEventClick));
  Open(Form({{}, {area}}));
  BuildRuntimeTables(Context());
  ASSERT_EQ(form_->areaCount, 1);
  // The mouse over the area: the area sets the cursor and asks for its
  // click event once.
  static bool ask = true;
  FormShellHooks shell = FormShell();
  shell.sendAreaEventRecord = [](Handle, const EventRecord* record, int16_t mode) -> intptr_t {
    answers().areaEvents.push_back({mode == kAreaCallCursor ? int16_t(-1) : record->kind, *record});
    if (mode != kAreaCallCursor || !ask) return 0;
    ask = false;
    AreaCursorFormEvent = kEventClick;
    return kAreaAsksFormEvent;
  };
  InstallFormShellHooks(&shell);
  InputScript input;
  MoveMouseOver(input, Point{10, 50});
  TakeMouseMoves();
  answers().areaEvents.clear();
  Send(kFormEventIdle);
  Send(kFormEventIdle);
  EXPECT_EQ(AreaEventsOf(-1), 2);
  EXPECT_EQ(AreaEventsOf(0), 2);  // the area's idle call of each pass
  EXPECT_EQ(Count("vAsked"), 1);
  EXPECT_EQ(AreaCursorFormEvent, kAreaFormEventNone);
}

// An area may leave the event of its answer 301 in the one-shot byte (the
// quick reports' editor commands ask for event 18 so); it is used once.
TEST_F(FormActivation, AnAreaNamesItsFormEventThroughTheOneShotByte) {
  const int16_t method = Counter("vMenu");
  SetCount("vMenu", 0);
  Handle area = Active(10, "vArea", 0, method, Bit(kEventMenuToDialog));
  Open(Form({{}, {area}}));
  BuildRuntimeTables(Context());
  static bool ask = true;
  FormShellHooks shell = FormShell();
  shell.sendAreaEventRecord = [](Handle, const EventRecord*, int16_t mode) -> intptr_t {
    if (mode != kAreaCallCursor || !ask) return 0;
    ask = false;
    SetFormCallParameter(uint8_t(kEventMenuToDialog));
    return kAreaAsksFormEvent;
  };
  InstallFormShellHooks(&shell);
  InputScript input;
  MoveMouseOver(input, Point{10, 50});
  TakeMouseMoves();
  Send(kFormEventIdle);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vMenu"), 1);
  EXPECT_EQ(TakeFormCallParameter(), kDefaultFormCallParameter);
}

TEST_F(FormActivation, AnOutsideCallWaitsForTheFormToBeInFront) {
  SetCount("vCalls", 0);
  const int16_t method = Counter("vCalls");
  Open(Form({{}, {Field(kName, 0)}}));
  GiveFormMethod(method, Bit(kFormEventOutsideCallRun));
  FormWindow other{};
  answers().stackTop = &other;
  answers().outsideCall = true;
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vCalls"), 0);
  EXPECT_TRUE(answers().outsideCall);
  // In a dialog form the call runs at once.
  CurrentFormRunState()->dialogFormMode = 1;
  Send(kFormEventIdle);
  CurrentFormRunState()->dialogFormMode = 0;
  EXPECT_EQ(Count("vCalls"), 1);
  answers().outsideCall = true;
  answers().stackTop = form_;
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vCalls"), 2);
  EXPECT_FALSE(answers().outsideCall);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vCalls"), 2);
}

TEST_F(FormActivation, AWindowResizedFromOutsideIsLaidOutAtTheNextIdlePass) {
  SetCount("vResized", 0);
  const int16_t method = Counter("vResized");
  Open(Form({{}, {Field(kName, 0)}}));
  GiveFormMethod(method, Bit(kFormEventResize));
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vResized"), 0);
  ResizeWindowRecord(window_, 300, 200, true);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vResized"), 1);
  EXPECT_EQ(form_->layoutRect.right - form_->layoutRect.left, 300);
  EXPECT_EQ(form_->contentRect.bottom, 200);
  Send(kFormEventIdle);
  EXPECT_EQ(Count("vResized"), 1);
}

TEST_F(FormActivation, NoTipShowsOverAnObjectWithoutHelp) {
  Handle name = Field(kName, 0);
  Open(Form({{}, {name}}));
  // The mouse rests over the field longer than the tip delay.
  InputScript input;
  MoveMouseOver(input, Point{10, 50});
  for (int pass = 0; pass < 8; ++pass) {
    AdvanceClock(30 * 1000000 / 60);
    Send(kFormEventIdle);
    EXPECT_EQ(form_->tipObject, nullptr) << pass;
  }
}

}  // namespace

namespace {

// The cursor shown now against 'CURS' data (big-endian rows).
bool ShowsCursor(Handle data) {
  Cursor shown;
  GetCurrentCursor(&shown);
  if (!data || HandleByteSize(data) < kCursorResourceBytes) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*data);
  for (int row = 0; row < 16; ++row)
    if (shown.data[row] != uint16_t(bytes[2 * row] << 8 | bytes[2 * row + 1])) return false;
  return true;
}
bool ShowsArrow() {
  Cursor shown;
  GetCurrentCursor(&shown);
  return std::memcmp(shown.data, ArrowCursor().data, sizeof shown.data) == 0;
}

TEST_F(FormActivation, TheCursorFollowsTheObjectUnderTheMouse) {
  Open(Form({{}, {Field(kName, 0), Field(kDone, 40)}}));
  struct Case {
    const char* what;
    Point local;
    bool text;  // the I-beam, else the arrow
  };
  for (const Case c : {Case{"text field", Point{10, 50}, true}, Case{"boolean field", Point{50, 50}, false},
                       Case{"no object", Point{200, 300}, false}}) {
    InputScript input;
    MoveMouseOver(input, c.local);
    TakeMouseMoves();
    Send(kFormEventIdle);
    EXPECT_EQ(ShowsCursor(LoadCursorResource(1)), c.text) << c.what;
    if (!c.text) {
      EXPECT_TRUE(ShowsArrow()) << c.what;
    }
  }
  // Behind another window, a form waiting for the front one says so.
  static bool waiting = true;
  FormShellHooks shell = FormShell();
  shell.modalWindowBehind = [] { return waiting; };
  InstallFormShellHooks(&shell);
  const Rect bounds{60, 60, 200, 200};
  WindowPtr front = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x05" "Front"), true, 0,
                                    reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  ASSERT_NE(front, nullptr);
  form_->tipObject = form_->objects;
  Send(kFormEventIdle);
  EXPECT_EQ(form_->tipObject, nullptr);
  EXPECT_TRUE(ShowsCursor(EmuGetResource(FourCC("CURS"), kCursorFormWaitsBehind)));
  DisposeWindowRecord(front);
}

}  // namespace
