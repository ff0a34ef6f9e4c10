// Opening a form window over People: the form chosen from the table's form
// list, the user's access to the form and the table, the menus of the bar
// while the form is open, the load event and an update arriving during it,
// the window scroll bars, the next record shown in the same form and the
// record left; every open and close driven through FormHandleEvent on a
// visible window of the layer.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "forms/activation/form_activation.h"
#include "forms/elements/form_element.h"
#include "forms/focus/page_focus.h"
#include "forms/opening/form_opening.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/text/message_strings.h"
#include "language/variables/runtime_error.h"
#include "framework/views/looks/vlooks.h"
#include "platform/testkit/golden_images.h"
#include "platform/tbx/menus.h"
#include "toolkit/colour/standard_colours.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

class FormOpening : public FormRunTest {
 protected:
  struct ListedForm {
    int16_t resource;
    int16_t method;
    int16_t accessGroup;
    int16_t menuBar;
  };

  void SetUp() override {
    FormRunTest::SetUp();
    if (HasFatalFailure()) return;
    ShowPeopleForm(Rect{60, 40, 360, 440}, &form_);
    window_ = form_.window;
    form_.entryAllowed = 1;
    form_.recordNumber = kNewRecordNumber;
    // People's name and salary take entry.
    for (int16_t field : {1, 2})
      FieldSet16(People(), field, kFieldFlags, int16_t(FieldGet16(People(), field, kFieldFlags) | 0x0C00));
    InstallProgramFormHandlers();
    static FormRunHandlers run{};
    run = FormRun();
    AddOpeningHandlers(&run);
    InstallFormRunHandlers(&run);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.addTableInUse = [](int16_t table) { inUse().insert(table); };
    shell.removeTableInUse = [](int16_t table) { inUse().erase(table); };
    InstallFormShellHooks(&shell);
    InstallTableInUseTest([](int16_t table) { return inUse().count(table) != 0; });
    static ProcessPort port{};
    port = ProcessPort{};
    port.userInGroup = [](int16_t group) { return groups().count(group) != 0; };
    InstallProcessPort(&port);
    groups().clear();
    inUse().clear();
    onCommand() = nullptr;
    InstallCommandDispatcher(FormOpeningCommand);
    RuntimeErrorCode = 0;
    LastRuntimeError = 0;
  }
  void TearDown() override {
    InstallTableInUseTest(nullptr);
    onCommand() = nullptr;
    if (window_) CloseShownPeopleForm(&form_);
    FormRunTest::TearDown();
  }

  static std::set<int16_t>& groups() {
    static std::set<int16_t> g;
    return g;
  }
  static std::set<int16_t>& inUse() {
    static std::set<int16_t> t;
    return t;
  }
  // What a test does when its methods run a command (the fixture's notes
  // are taken as well).
  static std::function<void(const std::string&)>& onCommand() {
    static std::function<void(const std::string&)> f;
    return f;
  }
  static int16_t FormOpeningCommand(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
    const int16_t answer = NoteCommand(block, start, end, result);
    if (onCommand()) onCommand()(seen().back().command);
    return answer;
  }

  // People's form list: the entries given, the default input and output
  // forms in the head.
  static void SetPeopleForms(const std::vector<ListedForm>& forms, int16_t input, int16_t output) {
    Handle list = TableFormList(People());
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + int32_t(forms.size()) * kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, uint16_t(forms.size()));
    StoreLE16(*list + 2, uint16_t(input));
    StoreLE16(*list + 4, uint16_t(output));
    for (size_t i = 0; i < forms.size(); ++i) {
      uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + i * kFormEntrySize;
      SetP(entry + 4, ("Form" + std::to_string(i + 1)).c_str());
      StoreLE16(entry + 36, uint16_t(forms[i].resource));
      StoreLE16(entry + 38, uint16_t(forms[i].menuBar));
      StoreLE16(entry + 44, uint16_t(forms[i].method));
      StoreLE16(entry + 50, uint16_t(forms[i].accessGroup));
    }
  }
  static void SetTableGroup(int16_t group) {
    StoreLE16(reinterpret_cast<uint8_t*>(*StructureHeader) + HeaderEntryOffset(kPeople) + kEntryAccessGroups,
              uint16_t(group));
  }

  // A stored form of People: page `page` holds the fields given, one below the
  // other from `top`, 20 high; the header takes `mask`.
  static void StorePeopleForm(int16_t id, const std::vector<int16_t>& fields, uint32_t mask = 0, int16_t top = 10,
                              int16_t pages = 1, int16_t page = 1) {
    FormElementPages form;
    form.properties.eventMask = mask;
    form.pages.assign(size_t(pages) + 1, nullptr);
    int16_t at = top;
    for (int16_t field : fields) {
      auto* element = new FieldElement(nullptr);
      element->fieldNumber = field;
      element->rect = Rect{at, 10, int16_t(at + 20), 200};
      SetP(element->name, ("Field" + std::to_string(field)).c_str());
      AppendElement(&form.pages[size_t(page)], element, nullptr);
      at = int16_t(at + 30);
    }
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, id), 0);
    RFUseFile(previous);
  }

  void Send(int16_t kind) {
    EventRecord event{};
    event.kind = kind;
    FormHandleEvent(&form_, &event);
  }
  void Open(int16_t formNumber, bool listMode = false) {
    form_.formNumber = formNumber;
    form_.listMode = listMode ? 1 : 0;
    Send(kFormEventOpen);
  }
  void Close() { Send(kFormEventClose); }

  FormWindow form_{};
  WindowPtr window_ = nullptr;
};

// The form number given, else the form the process chose for the table
// (input, or output for a list), else the table's default one.
TEST_F(FormOpening, FormNumberZeroOpensTheProcesssFormOrTheTablesDefault) {
  StorePeopleForm(3001, {1});
  StorePeopleForm(3002, {1, 2});
  StorePeopleForm(3003, {1, 2, 3});
  SetPeopleForms({{3001, 0, 0, 0}, {3002, 0, 0, 0}, {3003, 0, 0, 0}}, 2, 3);
  form_.tableNumber = kPeople;
  ProcessTableForms* chosen = ProcessTableInfo(kPeople);
  ASSERT_NE(chosen, nullptr);
  struct Case {
    int16_t formNumber;
    bool listMode;
    int16_t chosenInput, chosenOutput;
    int16_t opened;
  } cases[] = {
      {0, false, 0, 0, 2}, {0, true, 0, 0, 3}, {1, false, 0, 0, 1}, {1, true, 0, 0, 1},
      // The process's choice; the other kind's choice leaves the default.
      {0, false, 3, 2, 3}, {0, true, 3, 1, 1}, {0, false, 0, 1, 2}, {0, true, 1, 0, 3},
      {2, false, 3, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.formNumber) + (c.listMode ? " list" : "") + " chosen " +
                 std::to_string(c.chosenInput) + "/" + std::to_string(c.chosenOutput));
    chosen->inputForm = c.chosenInput;
    chosen->outputForm = c.chosenOutput;
    form_.currentPage = 0;
    Open(c.formNumber, c.listMode);
    EXPECT_EQ(form_.opened, 1);
    EXPECT_EQ(form_.closeRequested, 0);
    EXPECT_EQ(form_.formNumber, c.opened);
    EXPECT_EQ(form_.formResourceId, 3000 + c.opened);
    Close();
    EXPECT_EQ(form_.opened, 0);
  }
  *chosen = ProcessTableForms{};
}

// The form's group guards the form; the table's first group guards its
// forms except for a list. A refused open is reported, opens nothing and
// asks the caller's loop to close as cancelled.
TEST_F(FormOpening, AccessToTheFormAndTheTable) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 7, 0}}, 1, 1);
  SetTableGroup(8);
  struct Case {
    std::set<int16_t> userGroups;
    bool listMode;
    bool opens;
    int16_t runtimeCode;  // the form refused
    int16_t recordCode;   // the table refused
  } cases[] = {
      {{7, 8}, false, true, 0, 0},
      {{7}, false, false, 0, kFormAccessRefusedCode},
      {{7}, true, true, 0, 0},
      {{8}, false, false, kFormAccessRefusedCode, 0},
      {{8}, true, false, kFormAccessRefusedCode, 0},
  };
  // What the first opens load for good (the form's resource, the alerts'
  // strings) stays: the count starts after them.
  for (const Case& c : cases) {
    groups() = c.userGroups;
    form_.currentPage = 0;
    Open(1, c.listMode);
    Close();
  }
  const int32_t handles = LiveHandleCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.userGroups.size()) + (c.listMode ? " list" : ""));
    groups() = c.userGroups;
    RuntimeErrorCode = 0;
    LastRuntimeError = 0;
    form_.currentPage = 0;
    Open(1, c.listMode);
    EXPECT_EQ(form_.opened, c.opens ? 1 : 0);
    EXPECT_EQ(form_.closeRequested, c.opens ? 0 : 1);
    EXPECT_EQ(form_.cancelled, c.opens ? 0 : 1);
    EXPECT_EQ(RuntimeErrorCode, c.runtimeCode);
    EXPECT_EQ(LastRuntimeError, c.recordCode);
    Close();
    EXPECT_EQ(LiveHandleCount(), handles);
  }
}

TEST_F(FormOpening, ATableWithoutFormsOpensNothing) {
  SetPeopleForms({}, 0, 0);
  Open(0);
  Close();
  const int32_t handles = LiveHandleCount();
  Open(0);
  EXPECT_EQ(form_.opened, 0);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 1);
  Close();
  EXPECT_EQ(LiveHandleCount(), handles);
}

TEST_F(FormOpening, AFormThatCannotBeLoadedIsReported) {
  SetPeopleForms({{3999, 0, 0, 0}}, 1, 1);
  Open(1);
  EXPECT_EQ(form_.opened, 0);
  EXPECT_EQ(form_.cancelled, 1);
  EXPECT_EQ(RuntimeErrorCode, kFormNotLoadedCode);
  Close();
}

// A form that does not open marks no table in use, so its close must not
// take away the mark another form of the process holds on the table.
TEST_F(FormOpening, AFailedOpenLeavesTheTablesMarkAlone) {
  StorePeopleForm(3001, {1});
  SetTableGroup(8);
  struct Case {
    const char* name;
    std::vector<ListedForm> forms;
    std::set<int16_t> userGroups;
  } cases[] = {
      {"no form", {}, {8}},
      {"form refused", {{3001, 0, 7, 0}}, {8}},
      {"table refused", {{3001, 0, 7, 0}}, {7}},
      {"not loadable", {{3999, 0, 0, 0}}, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPeopleForms(c.forms, 1, 1);
    groups() = c.userGroups;
    inUse() = {kPeople};
    form_.currentPage = 0;
    Open(1);
    ASSERT_EQ(form_.opened, 0);
    Close();
    EXPECT_EQ(inUse().count(kPeople), 1u);
  }
}

// A form for list editing keeps one text slot per field of the table and
// runs no load event; its close frees the slots.
TEST_F(FormOpening, ListEditingKeepsATextSlotPerFieldAndRunsNoLoadEvent) {
  StorePeopleForm(3001, {1}, Bit(1));
  const int16_t method = Method({"vLoaded:=vLoaded+1"});
  SetPeopleForms({{3001, method, 0, 0}}, 1, 1);
  SetNumber("vLoaded", 0);
  form_.listEditing = 1;
  Open(1);
  Close();
  const int32_t handles = LiveHandleCount();
  form_.currentPage = 0;
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  ASSERT_NE(form_.listFieldTexts, nullptr);
  EXPECT_EQ(HandleByteSize(form_.listFieldTexts), DescriptorFieldCount(People()) * int32_t(sizeof(Handle)));
  EXPECT_EQ(Number("vLoaded"), 0);
  Close();
  EXPECT_EQ(form_.listFieldTexts, nullptr);
  EXPECT_EQ(LiveHandleCount(), handles);
}

// The menus of the bar are dimmed while the form is open and each gets back
// its own state at the close; the Edit menu (262) stays usable throughout.
TEST_F(FormOpening, TheMenusAreDisabledWhileTheFormIsOpen) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  MenuHandle file = NewMenuRecord(501, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  MenuHandle edit = NewMenuRecord(502, reinterpret_cast<ConstStringPtr>("\x04" "Edit"));
  MenuHandle editing = NewMenuRecord(262, reinterpret_cast<ConstStringPtr>("\x04" "Edit"));
  DimMenuItem(edit, 0);
  InsertMenuIntoBar(file, 0);
  InsertMenuIntoBar(edit, 0);
  InsertMenuIntoBar(editing, 0);
  static WindowPtr current;
  current = window_;
  static FormShellHooks shell{};
  shell = FormShell();
  shell.currentFormPort = [] { return current; };
  shell.saveAndDisableMenus = [](FormWindow*) { return SaveMenuBarStates(); };
  shell.restoreMenuStates = RestoreMenuBarStates;
  shell.headsProcessStack = [](FormWindow*) { return true; };
  InstallFormShellHooks(&shell);
  Open(1);
  Close();
  const int32_t handles = LiveHandleCount();

  form_.currentPage = 0;
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  EXPECT_FALSE(IsMenuItemEnabled(file, 0));
  EXPECT_FALSE(IsMenuItemEnabled(edit, 0));
  EXPECT_TRUE(IsMenuItemEnabled(editing, 0));
  Close();
  EXPECT_TRUE(IsMenuItemEnabled(file, 0));
  EXPECT_FALSE(IsMenuItemEnabled(edit, 0));
  EXPECT_TRUE(IsMenuItemEnabled(editing, 0));
  EXPECT_EQ(LiveHandleCount(), handles);
  ClearMenuList();
  DisposeMenuRecord(file);
  DisposeMenuRecord(edit);
  DisposeMenuRecord(editing);
}

// The form's window heads the process's stack; the windows the load methods
// opened above the stack's level at the load are closed.
TEST_F(FormOpening, TheWindowStackTakesTheFormAndLosesWhatTheLoadOpened) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  static WindowPtr current;
  static std::vector<std::string> calls;
  current = window_;
  calls.clear();
  static FormShellHooks shell{};
  shell = FormShell();
  shell.currentFormPort = [] { return current; };
  shell.enterWindowStack = [](FormWindow* form) { calls.push_back(form->window == current ? "enter" : "enter?"); };
  shell.windowStackCount = [] { return int16_t(2); };
  shell.closeProcessWindows = [](int16_t level) { calls.push_back("close from " + std::to_string(level)); };
  InstallFormShellHooks(&shell);
  Open(1);
  EXPECT_EQ(form_.stackLevel, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "close from 3"}));
  Close();
}

// A window that is not the process's form port is not stacked: the menus
// stay as they are.
TEST_F(FormOpening, AWindowOutsideTheStackLeavesTheMenus) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  MenuHandle file = NewMenuRecord(501, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  InsertMenuIntoBar(file, 0);
  static FormShellHooks shell{};
  shell = FormShell();
  shell.currentFormPort = [] { return WindowPtr(nullptr); };
  shell.saveAndDisableMenus = [](FormWindow*) { return SaveMenuBarStates(); };
  InstallFormShellHooks(&shell);
  Open(1);
  EXPECT_TRUE(IsMenuItemEnabled(file, 0));
  EXPECT_EQ(form_.savedMenuStates, nullptr);
  Close();
  ClearMenuList();
  DisposeMenuRecord(file);
}

// The load event runs the form method with the record shown; the table is
// marked in use for the time the form is open, unless it already was.
TEST_F(FormOpening, TheLoadEventRunsAndTheTableIsInUseWhileOpen) {
  StorePeopleForm(3001, {1}, Bit(1));
  const int16_t method = Method({"vLoaded:=vLoaded+1"});
  SetPeopleForms({{3001, method, 0, 0}}, 1, 1);
  SetNumber("vLoaded", 0);
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  EXPECT_EQ(Number("vLoaded"), 1);  // once
  EXPECT_EQ(form_.record, Record(kPeople));
  EXPECT_EQ(inUse().count(kPeople), 1u);
  EXPECT_EQ(form_.readyForEvents, 1);
  Close();
  EXPECT_EQ(inUse().count(kPeople), 0u);

  inUse().insert(kPeople);
  form_.currentPage = 0;
  Open(1);
  Close();
  EXPECT_EQ(inUse().count(kPeople), 1u);
}

// An update that arrives while the load event runs is drawn once at the end
// of the open; a page change asked for meanwhile does the drawing itself.
TEST_F(FormOpening, AnUpdateDuringTheLoadEventIsDrawnOnceAtTheEnd) {
  StorePeopleForm(3001, {1}, Bit(1), 10, 2);
  const int16_t method = Method({"BEEP"});
  SetPeopleForms({{3001, method, 0, 0}}, 1, 1);
  static int updates;
  static bool askPage;
  static FormWindow* form;
  form = &form_;
  static FormRunHandlers run{};
  run = FormRun();
  run.update = [](FormEventContext* c) {
    ++updates;
    HandleFormUpdate(c);
  };
  InstallFormRunHandlers(&run);
  onCommand() = [](const std::string& command) {
    if (command != "BEEP") return;
    FormUpdateHook(form, form->window);
    if (askPage) form->requestedPageNumber = 2;
  };
  for (bool page : {false, true}) {
    SCOPED_TRACE(page ? "page change" : "no page change");
    askPage = page;
    updates = 0;
    form_.currentPage = 0;
    Open(1);
    ASSERT_EQ(form_.opened, 1);
    EXPECT_EQ(updates, page ? 0 : 1);
    EXPECT_EQ(form_.updatePending, 0);
    Close();
  }
}

// With scroll bars the content loses 15 pixels at the right and the bottom
// and the vertical bar reaches as far as the objects lie below it; without,
// both bars are parked off the window.
TEST_F(FormOpening, TheWindowScrollBarsFollowTheObjects) {
  StorePeopleForm(3001, {1, 2, 3}, 0, 300);  // the last field ends at 380
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  const Rect port = window_->port.portRect;  // 300 high, 400 wide
  for (bool bars : {true, false}) {
    SCOPED_TRACE(bars ? "scroll bars" : "none");
    form_.withScrollBars = bars ? 1 : 0;
    form_.currentPage = 0;
    Open(1);
    ASSERT_EQ(form_.opened, 1);
    ControlHandle v = reinterpret_cast<ControlHandle>(form_.vScrollBar);
    ControlHandle h = reinterpret_cast<ControlHandle>(form_.hScrollBar);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    const int16_t content = int16_t(port.bottom - (bars ? 15 : 0));
    EXPECT_EQ(form_.contentRect.bottom, content);
    EXPECT_EQ(form_.contentRect.right, int16_t(port.right - (bars ? 15 : 0)));
    EXPECT_EQ(GetControlRecordMaximum(v), 380 - content);
    EXPECT_EQ(GetControlRecordMaximum(h), 0);
    if (bars) {
      EXPECT_EQ(v->rect.left, port.right - 15);
      EXPECT_EQ(h->rect.top, port.bottom - 15);
    } else {
      EXPECT_EQ(v->rect.top, -1010);
      EXPECT_EQ(h->rect.top, -1010);
    }
    Close();
    EXPECT_EQ(form_.vScrollBar, nullptr);
  }
}

// A form opened while the process is aborting counts among the forms opened
// while stopping until its close, and the event's epilogue does not close
// it; a form opened before the stop is closed by it.
TEST_F(FormOpening, AFormOpenedWhileStoppingStaysOpen) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  static bool aborting;
  static int openedWhileStopping;
  static FormShellHooks shell{};
  shell = FormShell();
  shell.aborting = [] { return aborting; };
  shell.formsOpenedWhileStoppingBegun = [] { ++openedWhileStopping; };
  shell.formsOpenedWhileStoppingDone = [] { --openedWhileStopping; };
  InstallFormShellHooks(&shell);
  openedWhileStopping = 0;

  aborting = true;
  Open(1);
  EXPECT_EQ(form_.opened, 1);
  EXPECT_EQ(form_.openedWhileStopping, 1);
  EXPECT_EQ(openedWhileStopping, 1);
  EXPECT_EQ(form_.closeRequested, 0);
  Close();
  EXPECT_EQ(openedWhileStopping, 0);

  aborting = false;
  form_.currentPage = 0;
  Open(1);
  EXPECT_EQ(form_.openedWhileStopping, 0);
  aborting = true;
  Send(kFormEventIdle);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(form_.cancelled, 1);
  Close();
  EXPECT_EQ(openedWhileStopping, 0);
}

// The focus is on the first enterable object of the page, with its editor.
TEST_F(FormOpening, TheFocusIsOnTheFirstEnterableObject) {
  StorePeopleForm(3001, {3, 2, 1});  // Born takes no entry
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  const Handle born = HandleFromBits(ObjectAs<FormHeader>(form_.formHeader)->pages[1].first);
  const Handle salary = HandleFromBits(ObjectHead(born)->next);
  EXPECT_EQ(form_.entryObject, salary);
  EXPECT_NE(form_.entryEditor, nullptr);
  Close();
  EXPECT_EQ(form_.entryEditor, nullptr);
}

// The form as the open leaves it once its window's update is drawn: the
// fields of page 1, the focus in the first one, the window scroll bars at the
// right and bottom edges.
TEST_F(FormOpening, TheOpenedFormIsDrawnWithItsScrollBars) {
  StartGraphics();
  InitStandardColours();
  StorePeopleForm(3001, {1, 2}, 0, 20);
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  form_.withScrollBars = 1;
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(window_);
  FormHandleEvent(&form_, &update);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&window_->port), QZ_OPENING_GOLDEN, QZ_FORMS_IMAGES, "opened_form",
                                     testkit::GoldenOptions{8, 40}));
  Close();
  EndGraphics();
}

// The window is titled with the table's name after the title message; a
// form whose fields are locked keeps the caller's title.
TEST_F(FormOpening, TheWindowIsTitledWithTheTable) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "fields locked" : "entry");
    SetWindowTitle(window_, reinterpret_cast<ConstStringPtr>("\x06" "Caller"));
    form_.fieldsLocked = locked ? 1 : 0;
    form_.currentPage = 0;
    Open(1);
    Str255 title;
    GetWindowTitle(window_, title);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), locked ? "Caller" : "Entry: People");
    Close();
  }
}

// The next record keeps the page shown, runs the load event again and puts
// every subform area back at its first row with no current row.
TEST_F(FormOpening, TheNextRecordKeepsThePageAndResetsTheSubformAreas) {
  StorePeopleForm(3001, {3, 1}, Bit(1), 10, 2, 2);  // Born takes no entry
  const int16_t method = Method({"vLoads:=vLoads+1"});
  SetPeopleForms({{3001, method, 0, 0}}, 1, 1);
  SetNumber("vLoads", 0);
  form_.currentPage = 2;
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  Handle area = Subform(kKids, "Kids");
  MakeKids({"Ann", "Bob", "Cid"});
  SubformEntry entry{};
  entry.areaObject = area;
  entry.firstRow = 2;
  entry.currentRow = 1;
  entry.rowFlag = 1;
  entry.rowRecord = Record(kPeople);
  form_.subforms = AllocZeroedHandle(sizeof(SubformEntry));
  PutSubformEntry(&form_, 1, entry);

  Send(kFormEventRecordUnloading);
  Send(kFormEventRecordLoaded);
  EXPECT_EQ(form_.currentPage, 2);
  EXPECT_EQ(Number("vLoads"), 2);
  SubformEntry after{};
  ASSERT_TRUE(GetSubformEntry(&form_, 1, &after));
  EXPECT_EQ(after.firstRow, 0);
  EXPECT_EQ(after.currentRow, -1);
  EXPECT_EQ(after.rowRecord, nullptr);
  EXPECT_EQ(after.rowFlag, 0);
  EXPECT_EQ(after.rowCount, 3);
  EXPECT_EQ(form_.closeRequested, 0);
  // The focus goes to the page's first enterable object.
  const Handle born = HandleFromBits(ObjectAs<FormHeader>(form_.formHeader)->pages[2].first);
  EXPECT_EQ(form_.firstEntryObject, HandleFromBits(ObjectHead(born)->next));
  Close();
  ClearKids();
  ASSERT_EQ(0, DisposeObjectList(area));
}

// A record shown over the one with the focus gives the new record the focus
// and its editor; the old editor is freed, not dropped.
TEST_F(FormOpening, TheNextRecordTakesTheFocusWithANewEditor) {
  StorePeopleForm(3001, {1});
  SetPeopleForms({{3001, 0, 0, 0}}, 1, 1);
  Open(1);
  Close();
  const int32_t handles = LiveHandleCount();
  form_.currentPage = 0;
  Open(1);
  ASSERT_NE(form_.entryEditor, nullptr);
  const Handle field = form_.entryObject;
  Send(kFormEventRecordLoaded);
  EXPECT_EQ(form_.entryObject, field);
  EXPECT_NE(form_.entryEditor, nullptr);
  Close();
  EXPECT_EQ(LiveHandleCount(), handles);
  // The table the open marked in use is let go by the close all the same.
  EXPECT_EQ(inUse().count(kPeople), 0u);
}

// Leaving the record runs the form's event 24 and lets the table go.
TEST_F(FormOpening, LeavingTheRecordRunsItsUnloadEvent) {
  StorePeopleForm(3001, {1}, Bit(24));
  const int16_t method = Method({"vUnloaded:=vUnloaded+1"});
  SetPeopleForms({{3001, method, 0, 0}}, 1, 1);
  SetNumber("vUnloaded", 0);
  Open(1);
  ASSERT_EQ(form_.opened, 1);
  Send(kFormEventRecordUnloading);
  EXPECT_EQ(Number("vUnloaded"), 1);
  EXPECT_EQ(inUse().count(kPeople), 0u);
  EXPECT_NE(form_.objects, nullptr);
  Send(kFormEventRecordLoaded);
  EXPECT_EQ(inUse().count(kPeople), 1u);
  Close();
}

}  // namespace
