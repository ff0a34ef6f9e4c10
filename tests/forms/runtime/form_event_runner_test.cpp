#include "forms/runtime/form_event_runner.h"

#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/run_time_services.h"
#include "foundation/text/dialog_services.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// A People form in a window; its methods append digits to vLog: the object 1,
// the row form's table method 2 and form method 3, People's table method 4,
// the form method 5.
class FormEventRunner : public FormRunTest {
 protected:
  static constexpr int16_t kNotesTable = 2;

  void SetUp() override {
    FormRunTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenPeopleForm(&window_, &form_));
    form_.contentRect = Rect{0, 0, 300, 400};
    TableMethodInForms = 1;
  }
  void TearDown() override {
    TearDownForms();
    InstallFormRunTimeServices(nullptr);
    if (window_) DisposeWindowRecord(window_);
    FormRunTest::TearDown();
  }
  void TearDownForms() {
    for (Handle* code : {&form_.formCode, &form_.tableCode, &entry_.detailCode, &entry_.tableCode}) {
      int16_t count = code == &form_.formCode ? form_.formCodeCount
                      : code == &form_.tableCode ? form_.tableCodeCount
                      : code == &entry_.detailCode ? entry_.detailCodeCount
                                                   : entry_.tableCodeCount;
      if (*code) MemDisposeHandleList(code, &count);
      *code = nullptr;
    }
    if (entry_.detailObjects) (void)DisposeObjectList(entry_.detailObjects);
    entry_.detailObjects = nullptr;
    if (form_.subforms) FreeHandle(form_.subforms);
    form_.subforms = nullptr;
    if (form_.formHeader) {
      FormPageObjects(form_.formHeader, 0);
      ASSERT_EQ(0, DisposeObjectList(form_.formHeader));
    }
    form_.formHeader = nullptr;
  }

  static Handle Code(int16_t id, int16_t* count) { return LoadFormCCQZ(id, count, nullptr); }

  // The main form: page 1 holds the objects, the header takes `mask`.
  void MainForm(uint32_t mask, std::vector<Handle> objects) {
    form_.formHeader = Form(mask, {{}, objects});
    form_.objects = FormPageObjects(form_.formHeader, 1);
    form_.formCode = Code(Step(5), &form_.formCodeCount);
    form_.tableCode = Code(Step(4), &form_.tableCodeCount);
  }
  // One subform entry of Notes rows whose row form takes `mask`.
  void RowEntry(Handle area, uint32_t mask, Handle rowObject) {
    std::memset(&entry_, 0, sizeof entry_);
    entry_.areaObject = area;
    entry_.table = TableDescriptorOf(kNotesTable);
    entry_.detailObjects = Form(mask, {{}, {rowObject}});
    entry_.detailCode = Code(Step(3), &entry_.detailCodeCount);
    entry_.tableCode = Code(Step(2), &entry_.tableCodeCount);
    entry_.rowHeight = 20;
    entry_.headerHeight = 10;
    entry_.currentRow = -1;
    // The rows are counted from the related table's selection, as the
    // run-time tables note it.
    if (const TableState* state = CurrentTableState(kNotesTable)) entry_.selectionHandle = state->selection;
    form_.subforms = AllocHandle(int32_t(sizeof entry_));
    std::memcpy(*form_.subforms, &entry_, sizeof entry_);
    form_.subformCount = 1;
  }
  void Run(Handle object, int16_t method, int16_t event, int16_t subform = 0, int32_t row = -1) {
    SetNumber("vLog", 0);
    RunFormEvent(form_.table, Record(kPeople), method, subform, row, object, event, nullptr, &form_);
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  SubformEntry entry_{};
};

TEST_F(FormEventRunner, ASubformRowRunsItsMethodsThenTheMainFormsInOrder) {
  const int16_t objectMethod = Step(1);
  struct Case {
    const char* what;
    uint32_t mainMask;
    double log;
  };
  for (const Case c : {Case{"the main form has the event", Bit(4), 12345},
                       Case{"the main form lacks it", Bit(5), 123}}) {
    Handle area = Subform(-kNotesTable, "Row");
    ObjectHead(area)->rect = Rect{50, 10, 150, 200};
    Handle rowField = Field(2, objectMethod, Bit(4));
    MainForm(c.mainMask, {area});
    RowEntry(area, Bit(4), rowField);
    // Each place's methods run at an event level their refresh closes; the
    // level open around the event stays open.
    ASSERT_TRUE(PushEventLevel());
    Run(rowField, objectMethod, kEventClick, 1, 2);
    EXPECT_EQ(CurrentEventLevel(), 1) << c.what;
    EndEventLevel();
    EXPECT_EQ(Number("vLog"), c.log) << c.what;
    EXPECT_EQ(form_.inSubformMethod, 0) << c.what;
    EXPECT_EQ(form_.methodRunning, 0) << c.what;
    // The origin the row methods saw is given back.
    EXPECT_EQ(FormOriginH, 0) << c.what;
    EXPECT_EQ(FormOriginV, 0) << c.what;
    // The row's record is the related table's current record again.
    SubformEntry after;
    ASSERT_TRUE(GetSubformEntry(&form_, 1, &after));
    EXPECT_EQ(after.rowRecord, Record(kNotesTable)) << c.what;
    TearDownForms();
  }
}

TEST_F(FormEventRunner, ARowsMethodsDrawAtTheRowsOriginWithinItsBand) {
  // BEEP stands for a command that notes where it would draw.
  static Point origin;
  static Rect band;
  InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t {
    origin = Point{FormOriginV, FormOriginH};
    band = CurrentFormRunState()->drawClip;
    return 0;
  });
  const int16_t note = Method({"BEEP"});
  Handle area = Subform(-kNotesTable, "Row");
  ObjectHead(area)->rect = Rect{50, 10, 150, 200};
  Handle rowField = Field(2, note, Bit(4));
  MainForm(0, {area});
  RowEntry(area, 0, rowField);  // header 10, rows 20 high
  Run(rowField, note, kEventClick, 1, 2);
  // The row's objects lie below the detail form's header: the origin is
  // the area's top plus two rows, the band starts under the header.
  EXPECT_EQ(origin.v, 90);
  EXPECT_EQ(origin.h, 10);
  EXPECT_EQ(band.top, 100);
  EXPECT_EQ(band.bottom, 120);
  // A row far below the shown ones stays below the area: its origin does
  // not wrap round 16 bits back into view.
  Run(rowField, note, kEventClick, 1, 3277);
  EXPECT_GE(origin.v, 150);
  EXPECT_GE(band.top, 150);
}

TEST_F(FormEventRunner, MainFormEvents) {
  const int16_t objectMethod = Step(1);
  Handle field = Field(1, objectMethod, Bit(4) | Bit(13));
  MainForm(Bit(4) | Bit(13) | Bit(10) | Bit(20), {field});
  struct Case {
    const char* what;
    Handle object;
    int16_t event;
    double log;
  };
  const Case cases[] = {
      {"object, table and form methods", field, kEventClick, 145},
      {"a double click reaches a method asking for clicks", field, kEventDoubleClick, 145},
      {"the form level code turns into event 10", FormLevelObject(kFormLevelCode), kEventClick, 45},
      {"an object without the event: form level only", field, kEventDataChange, 45},
  };
  for (const Case& c : cases) {
    Run(c.object, objectMethod, c.event);
    EXPECT_EQ(Number("vLog"), c.log) << c.what;
    EXPECT_EQ(CurrentLanguageState()->subtablePathLength, 0) << c.what;
  }
  // Without table methods only the form method follows the object's.
  TableMethodInForms = 0;
  Run(field, objectMethod, kEventClick);
  EXPECT_EQ(Number("vLog"), 15);
}

TEST_F(FormEventRunner, AFormLevelClickRunsTheFormsMethodsForEvent4) {
  MainForm(Bit(4), {});
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  form_.closeRequested = 1;
  SetNumber("vLog", 0);
  RunClickEvent(&context);
  EXPECT_EQ(Number("vLog"), 45);  // the table's, then the form's method
  EXPECT_EQ(form_.closeRequested, 1);  // result 0 leaves the request
}

TEST_F(FormEventRunner, TheObjectNameComesBackByEvent) {
  Handle button = Variable("vOK", 0, Bit(4));
  SetP(ObjectHead(button)->name, "bOK");
  MainForm(Bit(4) | Bit(24), {button});
  SetP(form_.objectName, "before");
  Run(button, 0, kEventClick);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(form_.objectName + 1), form_.objectName[0]), "bOK");
  SetP(form_.objectName, "before");
  Run(button, 0, kEventClose);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(form_.objectName + 1), form_.objectName[0]), "before");
}

TEST_F(FormEventRunner, KeysTheFormKeepsAndTheHelpKey) {
  Handle shortcut = Variable("vB", 0, 0);
  ObjectAs<VariableObject>(shortcut)->displayType = 2;
  ObjectAs<VariableObject>(shortcut)->typeByte1 = 'q';
  Handle area = Variable("vArea", 0, 0);
  ObjectAs<VariableObject>(area)->displayType = 10;
  ObjectAs<VariableObject>(area)->typeByte1 = 'z';  // an area's own byte, no shortcut
  MainForm(0, {shortcut, area});
  KeySettings = FormKeySettings{'s', 0, 'a', 0, 27, 0};
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  BuildSpecialKeySet(&context);
  auto has = [&](uint8_t c) { return (form_.specialKeys[c / 8] >> (c % 8)) & 1; };
  for (uint8_t c : {uint8_t(3), uint8_t(9), uint8_t(13), uint8_t('s'), uint8_t('a'), uint8_t(27), uint8_t('Q')})
    EXPECT_TRUE(has(c)) << int(c);
  EXPECT_FALSE(has('q'));
  EXPECT_FALSE(has('z'));
  KeySettings = FormKeySettings{};

  static std::vector<int16_t> asked;
  asked.clear();
  FormRunTimeServices services{};
  services.showHelpForKey = [](int16_t, int16_t code, int16_t, FormWindow*) {
    asked.push_back(code);
    return true;
  };
  InstallFormRunTimeServices(&services);
  EventRecord f1{};
  f1.message = (122 << 8) | 16;
  EventRecord f2{};
  f2.message = (120 << 8) | 16;
  EXPECT_TRUE(HelpKey(&form_, f1, 0));
  EXPECT_TRUE(HelpKey(&form_, f2, 0));
  int dialog = 0;
  form_.dialog = &dialog;
  EXPECT_FALSE(HelpKey(&form_, f1, 0));
  form_.dialog = nullptr;
  EXPECT_EQ(asked, (std::vector<int16_t>{16, 0}));

  // Without a help system of its own the help key asks the shell for the
  // database's context help, event kind 16; another key with character 16
  // asks nothing.
  InstallFormRunTimeServices(nullptr);
  static std::vector<std::pair<int16_t, int32_t>> opened;
  opened.clear();
  FormShellHooks shell{};
  shell.openContextHelp = [](int16_t kind, int32_t topic) {
    opened.emplace_back(kind, topic);
    return true;
  };
  InstallFormShellHooks(&shell);
  EXPECT_TRUE(HelpKey(&form_, f1, 0));
  EXPECT_FALSE(HelpKey(&form_, f2, 0));
  EXPECT_EQ(opened, (std::vector<std::pair<int16_t, int32_t>>{{16, 0}}));
  InstallFormShellHooks(nullptr);
  EXPECT_FALSE(HelpKey(&form_, f1, 0)) << "no shell: no help";
}

TEST_F(FormEventRunner, ADropReachesTheAreaThenTheObjectsMethod) {
  const int16_t method = Step(1);
  Handle area = Variable("vArea", method, Bit(kEventDrop));
  ObjectAs<VariableObject>(area)->displayType = 10;
  MainForm(0, {area});
  static std::vector<int16_t> areaEvents;
  areaEvents.clear();
  FormRunTimeServices services{};
  services.sendAreaEventToObject = [](FormWindow*, Handle, int16_t, int16_t event, const void*) {
    areaEvents.push_back(event);
  };
  InstallFormRunTimeServices(&services);
  form_.dropRecord.dropObject = area;
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  SetNumber("vLog", 0);
  DeliverDrop(&context);
  EXPECT_EQ(areaEvents, (std::vector<int16_t>{kAreaDropEvent}));
  EXPECT_EQ(Number("vLog"), 1);
  // Leaving the object runs event 14 on the main form with the form's flag.
  ObjectAs<VariableObject>(area)->eventMask = Bit(kEventLeave);
  SetNumber("vLog", 0);
  RunLeaveEvent(0, area, &context);
  EXPECT_EQ(Number("vLog"), 1);
  EXPECT_EQ(CurrentFormRunState()->losingFocus, 0);
}

TEST_F(FormEventRunner, ThePlugInReceivesTheDropRecordItself) {
  // Through the run time's own services the area's data is the form's drop
  // record, not a word holding its address.
  Handle area = Variable("vArea", 0, 0);
  ObjectAs<VariableObject>(area)->displayType = 11;
  MainForm(0, {area});
  static const void* received;
  received = nullptr;
  FormShellHooks shell{};
  shell.sendAreaEvent = [](Handle, int16_t event, const void* data) -> intptr_t {
    if (event == kAreaDropEvent) received = data;
    return 0;
  };
  InstallFormShellHooks(&shell);
  form_.dropRecord.dropObject = area;
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  DeliverDrop(&context);
  EXPECT_EQ(received, &form_.dropRecord);
}

TEST_F(FormEventRunner, TheShellShowsAPendingWindowAfterTheMethods) {
  const int16_t method = Step(1);
  Handle button = Variable("vButton", method, Bit(kEventClick));
  MainForm(0, {button});
  static int shown;
  shown = 0;
  ShellDialogServices dialogs{};
  dialogs.FlushPendingWindow = [] { ++shown; };
  InstallShellDialogServices(&dialogs);
  Run(button, method, kEventClick);
  InstallShellDialogServices(nullptr);
  EXPECT_EQ(Number("vLog"), 1);  // the object's method ran
  EXPECT_GE(shown, 1);
}

TEST_F(FormEventRunner, AKeystrokeMethodMayRefuseTheKey) {
  // BEEP stands for the command that refuses the typed key.
  InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t {
    static_cast<FormWindow*>(ExecutionContext->formWindow)->keyAccepted = 0;
    return 0;
  });
  const int16_t refuse = Method({"BEEP"});
  Handle field = Field(1, refuse, Bit(kEventKeyBefore));
  MainForm(0, {field});
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  form_.entryObject = field;
  EXPECT_FALSE(RunKeystrokeEvent(1, false, &context));
  // After the key the object has no method: the key stays as given.
  EXPECT_TRUE(RunKeystrokeEvent(1, true, &context));
  form_.entryObject = nullptr;
}

TEST_F(FormEventRunner, AnUpdateBeforeTheFormIsReadyWaits) {
  FormUpdateHook(&form_, window_);
  EXPECT_EQ(form_.updatePending, 1);
}

// A form without objects still opens its places' levels: each is closed
// again and its saved counters freed, through the form run time's refresh,
// without one, and through the run time's prepare and refresh steps.
TEST_F(FormEventRunner, AnEventOnAFormWithoutObjectsLeavesTheLevelAsItWas) {
  MainForm(Bit(4), {});
  form_.objects = nullptr;
  FormRunTimeServices withoutRefresh = FormRunTime();
  withoutRefresh.refreshFormValues = nullptr;
  for (const FormRunTimeServices* services : {static_cast<const FormRunTimeServices*>(nullptr),
                                              static_cast<const FormRunTimeServices*>(&withoutRefresh)}) {
    InstallFormRunTimeServices(services);
    const int32_t handles = LiveHandleCount();
    ASSERT_TRUE(PushEventLevel());
    Run(nullptr, 0, kEventClick);
    EXPECT_EQ(Number("vLog"), 45) << (services != nullptr);  // the table's and the form's methods ran
    EXPECT_EQ(CurrentEventLevel(), 1) << (services != nullptr);
    EndEventLevel();
    EXPECT_EQ(LiveHandleCount(), handles) << (services != nullptr);
  }
  InstallFormRunTimeServices(nullptr);
  FormRunHandlers handlers{};
  FillFormDrawingHandlers(&handlers);
  FormEventContext context;
  EventRecord event{};
  InitFormEventContext(&context, &form_, &event);
  const int32_t handles = LiveHandleCount();
  ASSERT_TRUE(PushEventLevel());
  handlers.prepareValues(&context);   // opens the level the refresh closes
  handlers.refreshObjects(&context);
  EXPECT_EQ(CurrentEventLevel(), 1);
  handlers.refresh(&context);  // opens none: closes none of the caller's
  EXPECT_EQ(CurrentEventLevel(), 1);
  EndEventLevel();
  EXPECT_EQ(LiveHandleCount(), handles);
}

}  // namespace
