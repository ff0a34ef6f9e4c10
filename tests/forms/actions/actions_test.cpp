// Command states and the buttons that follow them, page actions, button
// releases, radio button groups, check boxes, boolean fields in list
// editing and the custom titles of a dialog's buttons, on a People form in a
// hidden window. The objects' look is a stand-in that answers a tracking as
// the real looks do (a hit sets a radio button, steps a check box) so that
// what the form does with the answer is what is checked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/actions/box_clicks.h"
#include "forms/actions/button_actions.h"
#include "forms/actions/command_states.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/lists/hlist.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_update.h"
#include "forms/runtime/run_time_services.h"
#include "forms/runtime/runtime_tables.h"
#include "foundation/resources/resource_values.h"
#include "language/values/array_value.h"
#include "platform/qd/regions.h"
#include "platform/qd/text_drawing.h"
#include "tests/forms/runtime/form_run_fixture.h"
#include "toolkit/looks/look_parts.h"

namespace actions_test {

// The test sets hit before a click to say how the tracking ends; SteppingLook fills in tracked and
// last, which the test reads afterwards.
struct LookScript {
  bool hit = true;
  int32_t tracked = 0;
  LookPart last{};
};
// Global because SteppingLook is reached as a plain function address and can't carry a pointer to
// the fixture. It outlives each test's fixture object, so SetUp puts it back to its defaults.
LookScript gLook;

// Tracking: a hit sets a radio button to 1, steps a three-state box through
// 0, 1, 2 and toggles a two-state box or a boolean.
int32_t SteppingLook(LookPart* part) {
  // Messages of any other kind are neither counted nor copied, so tracked stays 0 when a click is
  // turned down before the look is asked.
  if (part->kind != kLookTrackPart) return 0;
  ++gLook.tracked;
  // The copy is taken before value is stepped, so last.value is what the form handed to the look,
  // not the look's answer. A first click on a radio button leaves 0 here while the variable ends
  // at 1.
  gLook.last = *part;
  // A miss still counts as a tracking, and leaves part's result and value as they came.
  if (!gLook.hit) return 0;
  part->result = 1;
  // A radio button goes to 1 whatever it held, so a click on a set button can't clear it; clearing
  // the rest of the group is left to the form.
  if (part->subKind == kPartRadioButton) part->value = 1;
  else if (part->state & kLookThreeState) part->value = int16_t((part->value + 1) % 3);
  else part->value = part->value ? 0 : 1;
  return 0;
}

// The application state that the hooks answer with. The hooks are lambdas without captures, so
// what they read has to live outside the fixture.
bool gInDialog = false;
WindowPtr gFront = nullptr;
bool gDesign = false;
int16_t gRunMode = 1;
// Pages asked of the goToPage handler, in order. An empty list shows that no change was requested,
// which currentPage alone could not tell from a request for the page already shown.
std::vector<int16_t> gPagesShown;

// Fixture for these tests: SetUp opens the People form, installs hooks that answer from the
// globals above and prepares one mouse press. A test then builds objects with Active, places them
// with ShowForm, gives their variables values, and calls the action code directly with context_ or
// press_.
class Actions : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    // A fatal assertion in a helper returns from that helper alone; the wrapper makes SetUp stop
    // as well, before it works on a form that was not opened.
    ASSERT_NO_FATAL_FAILURE(OpenPeopleForm(&window_, &form_));
    form_.contentRect = Rect{0, 0, 300, 400};
    form_.entryAllowed = 1;
    gLook = LookScript{};
    gInDialog = gDesign = false;
    gRunMode = 1;
    gPagesShown.clear();
    FormShellHooks shell{};
    shell.inDialogContext = [] { return gInDialog; };
    shell.userHasDesignAccess = [] { return gDesign; };
    shell.applicationRunMode = [] { return gRunMode; };
    InstallFormShellHooks(&shell);
    FormRunHandlers run{};
    // Besides noting the page, the handler moves the form there, so states computed afterwards see
    // the new page. RunPageAction for the previous page from page 2 leaves {1} in gPagesShown and
    // 1 in currentPage.
    run.goToPage = [](FormEventContext* context, int16_t page) {
      gPagesShown.push_back(page);
      context->formWindow->currentPage = page;
      context->formWindow->objects = FormPageObjects(context->formWindow->formHeader, page);
    };
    InstallFormRunHandlers(&run);
    event_ = EventRecord{kMouseDown, 0, 0, Point{5, 5}, 0};
    // The context refers to form_ itself: what the tested code writes through context->formWindow
    // is what the tests read back from form_.
    InitFormEventContext(&context_, &form_, &event_);
    press_ = PressRecord{0, 1, 0, &context_};
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a fatal failure, and a test may never call
    // ShowForm, so each pointer is checked before it is released.
    if (form_.formHeader) {
      FormPageObjects(form_.formHeader, 0);
      (void)DisposeObjectList(form_.formHeader);  // tear-down, after the checks
    }
    if (form_.listFieldTexts) FreeHandle(form_.listFieldTexts);
    if (window_) DisposeWindowRecord(window_);
    // A global that RequestQuit sets. A test that fails between the request and its own reset
    // would otherwise leave it set for the next one.
    QuitRequested = 0;
    FormRunTest::TearDown();
  }

  // An active object of the type bound to the variable, tracked by the
  // stepping look.
  static Handle Active(uint8_t type, const char* variable, uint8_t action = 0, int16_t top = 10) {
    // Objects passed on to ShowForm are released with the form header in TearDown. An object kept
    // out of the form belongs to the test, which has to dispose of it.
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    SetP(v->variableName, variable);
    v->displayType = type;
    v->action = action;
    // Every object is 20 high and 100 wide. The default top of 10 gives top 10, left 10, bottom
    // 30, right 110; tests that look at redrawn areas pass different tops to keep the objects
    // apart.
    v->head.rect = Rect{top, 10, int16_t(top + 20), 110};
    v->fontNumber = 1;
    v->fontSize = 12;
    // The object holds its look as a 64-bit integer, so the function's address goes through
    // uintptr_t. Whoever calls it relies on SteppingLook keeping exactly this signature.
    v->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&SteppingLook));
    return h;
  }
  // The form of `pages` pages, shown at `page`; every object on page 1
  // unless given per page.
  void ShowForm(const std::vector<std::vector<Handle>>& pages, int16_t page) {
    // The first list is page 0 and the numbered pages follow, so {{}, {}, {}, {}} is a form of
    // three pages and {{}, {}} a form of one. Meant for one call a test, as TearDown releases the
    // header held last.
    form_.formHeader = Form(0, pages);
    form_.currentPage = page;
    form_.objects = FormPageObjects(form_.formHeader, page);
  }

  // Looks the name up in the process's variable table and answers null when it isn't there. The
  // lookup adds nothing, so a test can use it to show that no variable was created.
  static Handle VariableHandle(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    const int32_t at = FindInVariableTable(ProcessVariableTable(), p);
    return at > 0 ? VariableEntry(ProcessVariableTable(), at) : nullptr;
  }
  // False for a variable that doesn't exist as well as for an enabled one; where the difference
  // matters, check VariableHandle too.
  static bool Disabled(const char* name) {
    Handle v = VariableHandle(name);
    return v && (VariableAttributes(v) & kVariableDisabled) != 0;
  }
  static void SetValue(const char* name, TaggedValue value) {
    uint8_t p[64];
    SetP(p, name);
    SetProcessVariable(p, &value);
  }
  static void SetReal(const char* name, double x) {
    TaggedValue v;
    MakeRealValue(&v, x);
    SetValue(name, v);
  }
  // The lower half gets 77 so that a test can see it being cleared: code that wrote just the upper
  // half would leave 77 behind.
  static void SetEightByte(const char* name, int32_t high) {
    TaggedValue v;
    std::memset(&v, 0, sizeof v);
    v.tag = kTagEightByte;
    SetValueEightByteHigh(&v, high);
    SetValueEightByteLow(&v, 77);
    SetValue(name, v);
  }
  static void SetText(const char* name, const char* text) {
    TaggedValue v;
    std::memset(&v, 0, sizeof v);
    uint8_t p[64];
    SetP(p, text);
    SetValueText(&v, p);
    SetValue(name, v);
  }
  // Gives the whole value with its tag, for tests that check whether a variable kept its kind of
  // number as well as its amount.
  static TaggedValue Read(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue v;
    GetProcessVariable(p, &v);
    return v;
  }
  // Computed afresh from form_ on each call, so a test can change one field and ask again. The
  // table isn't cleared first: entries expected to be kCommandStateLeave must be written by
  // ComputeCommandStates itself.
  std::vector<uint8_t> States() {
    uint8_t table[kCommandStateTableSize];
    ComputeCommandStates(&form_, table);
    return std::vector<uint8_t>(table, table + kCommandStateTableSize);
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  EventRecord event_{};
  FormEventContext context_{};
  PressRecord press_{};
};

// --- Command states ----------------------------------------------------------

TEST_F(Actions, TheTableFollowsNavigationPagesAndLocks) {
  // Three numbered pages, so page 3 is the last one.
  ShowForm({{}, {}, {}, {}}, 1);
  struct Case {
    const char* name;
    int16_t page;
    uint8_t hasNext, hasPrevious, listMode, fieldsLocked;
    uint8_t next, previous, del, nextPage, previousPage;
  };
  // List mode turns everything off, even with records both ways and on page 2, where both page
  // directions exist. Locked fields turn off the record moves and deletion, but the page states
  // still follow the page: on page 3 next is 0 and previous is 1.
  const Case cases[] = {
      {"first page, records both ways", 1, 1, 1, 0, 0, 1, 1, 1, 1, 0},
      {"middle page", 2, 0, 1, 0, 0, 0, 1, 1, 1, 1},
      {"last page", 3, 1, 0, 0, 0, 1, 0, 1, 0, 1},
      {"list mode", 2, 1, 1, 1, 0, 0, 0, 0, 0, 0},
      {"fields locked", 3, 1, 1, 0, 1, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.currentPage = c.page;
    form_.hasNext = c.hasNext;
    form_.hasPrevious = c.hasPrevious;
    form_.listMode = c.listMode;
    form_.fieldsLocked = c.fieldsLocked;
    const std::vector<uint8_t> t = States();
    // Going to the last record shares the state of going to the next, since both need a record
    // ahead; first and previous pair up in the same way, and so do the page actions below.
    EXPECT_EQ(t[kActionNextRecord], c.next);
    EXPECT_EQ(t[kActionLastRecord], c.next);
    EXPECT_EQ(t[kActionPreviousRecord], c.previous);
    EXPECT_EQ(t[kActionFirstRecord], c.previous);
    EXPECT_EQ(t[kActionDeleteRecord], c.del);
    EXPECT_EQ(t[kActionNextPage], c.nextPage);
    EXPECT_EQ(t[kActionLastPage], c.nextPage);
    EXPECT_EQ(t[kActionPreviousPage], c.previousPage);
    EXPECT_EQ(t[kActionFirstPage], c.previousPage);
    // Left as they are, or always enabled.
    for (int i : {0, 1, 2, 15, 27}) EXPECT_EQ(t[i], kCommandStateLeave) << i;
    EXPECT_EQ(t[26], 1);
    // The hidden window is not the front window: no Edit menu states.
    for (int i = 16; i <= 23; ++i) EXPECT_EQ(t[i], kCommandStateLeave) << i;
  }
}

// In a dialog the entries must say "leave", which differs from 0: a 0 would disable the command.
// hasNext is set so that the record entries would have had something to enable.
TEST_F(Actions, ADialogLeavesRecordAndRowStatesAlone) {
  ShowForm({{}, {}}, 1);
  form_.hasNext = 1;
  gInDialog = true;
  const std::vector<uint8_t> t = States();
  for (int i : {3, 4, 5, 6, 7, 12, 13, 14}) EXPECT_EQ(t[i], kCommandStateLeave) << i;
  EXPECT_EQ(t[kActionNextPage], 0);  // pages still count: page 1 of 1
}

TEST_F(Actions, RowActionsNeedAFocusInARowThatIsEntered) {
  ShowForm({{}, {}}, 1);
  // The area and the field are never put into the form header, so the test sets them as the focus
  // by hand and disposes of them at the end.
  Handle area = Subform(-2, "Rows");
  Handle field = Field(1, 0, 0);
  struct Case {
    const char* name;
    int16_t areaWord;
    bool focus;
    uint8_t allowed;
    uint8_t edit, third;
  };
  // The second case separates the actions: with an area but no focused object, editing a row and
  // action 13 are off while action 14 stays on. The bit 0x0400 in the area's word, or entry not
  // being allowed, turns off all three.
  const Case cases[] = {
      {"object in an entered row", 0, true, 1, 1, 1},
      {"area without a focused object", 0, false, 1, 0, 1},
      {"rows selected, not entered", 0x0400, true, 1, 0, 0},
      {"entry not allowed", 0, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectAs<SubformObject>(area)->subformWord = c.areaWord;
    form_.entrySubform = area;
    form_.entryObject = c.focus ? field : nullptr;
    form_.entryAllowed = c.allowed;
    const std::vector<uint8_t> t = States();
    EXPECT_EQ(t[kActionEditRow], c.edit);
    EXPECT_EQ(t[kActionRowAction13], c.edit);
    EXPECT_EQ(t[kActionRowAction14], c.third);
  }
  // The form lets go of both objects before they are disposed of. The states computed here also
  // show that without an area action 14 is off.
  form_.entrySubform = nullptr;
  form_.entryObject = nullptr;
  const std::vector<uint8_t> t = States();
  EXPECT_EQ(t[kActionRowAction14], 0);
  ASSERT_EQ(0, DisposeObjectList(area));
  ASSERT_EQ(0, DisposeObjectList(field));
}

TEST_F(Actions, TheFrontWindowGetsTheEditStatesAndAFocusedAreaTheSixteenth) {
  ShowForm({{}, {}}, 1);
  // This set of hooks has the front window alone; the three that SetUp filled in are null in it.
  FormShellHooks shell{};
  shell.processFrontWindow = [] { return gFront; };
  InstallFormShellHooks(&shell);
  gFront = window_;
  std::vector<uint8_t> t = States();
  // Checks that these entries were decided, not which way they were decided.
  for (int i = 17; i <= 22; ++i) EXPECT_NE(t[i], kCommandStateLeave) << i;
  EXPECT_EQ(t[kActionShowClipboard], 1);
  EXPECT_EQ(t[kActionSplitter], kCommandStateLeave);
  Handle area = Active(11, "vArea");
  // Giving the area the focus is enough to enable the entry; it needn't be on a page of the form.
  form_.entryObject = area;
  EXPECT_EQ(States()[kActionSplitter], 1);
  // Behind another window: neither.
  gFront = nullptr;
  // The area still has the focus here, so the entry falls back to "leave" because of the window
  // alone.
  t = States();
  EXPECT_EQ(t[kActionSplitter], kCommandStateLeave);
  EXPECT_EQ(t[kActionShowClipboard], kCommandStateLeave);
  form_.entryObject = nullptr;
  ASSERT_EQ(0, DisposeObjectList(area));
}

// The quit entry and RequestQuit have to agree: in both cases where the entry is 0, a direct
// request must leave QuitRequested at 0 too.
TEST_F(Actions, DesignAndQuitFollowTheApplication) {
  ShowForm({{}, {}}, 1);
  EXPECT_EQ(States()[kActionDesign], 0);
  gDesign = true;
  EXPECT_EQ(States()[kActionDesign], 1);
  EXPECT_EQ(States()[kActionQuitRequest], 1);

  RequestQuit(&context_);
  EXPECT_EQ(QuitRequested, 1);
  QuitRequested = 0;
  gRunMode = 2;
  EXPECT_EQ(States()[kActionQuitRequest], 0);
  RequestQuit(&context_);
  EXPECT_EQ(QuitRequested, 0);
  // Back to the mode that allows quitting, so the refusal that follows can only come from the
  // running form event.
  gRunMode = 1;
  CurrentFormRunState()->inFormEvent = 1;
  EXPECT_EQ(States()[kActionQuitRequest], 0);
  RequestQuit(&context_);
  EXPECT_EQ(QuitRequested, 0);
  // Cleared by hand because this state isn't part of the fixture and TearDown doesn't touch it.
  CurrentFormRunState()->inFormEvent = 0;
}

// --- Automatic buttons and page actions --------------------------------------

TEST_F(Actions, ANextPageButtonIsDisabledOnTheLastPageAndEnabledAfterAPageChange) {
  // The four objects share a page 2 of 2, where next page is off, and differ in one respect each:
  // the action, the object type or the existence of a variable. They sit on page 0, so the update
  // has to reach that page's objects while page 2 is shown.
  Handle next = Active(2, "bNext", kActionNextPage);
  Handle plain = Active(2, "bPlain");                          // no action
  Handle radio = Active(kRadioButtonType, "rPage", kActionNextPage);  // no button type
  Handle missing = Active(2, "bMissing", kActionNextPage);     // no variable
  SetNumber("bNext", 0);
  SetNumber("bPlain", 0);
  SetNumber("rPage", 0);
  ShowForm({{next, plain, radio, missing}, {}, {}}, 2);
  SetVariableChangeWord(VariableHandle("bNext"), 0);

  // True means that at least one button changed. The second pass below finds bNext already
  // disabled, answers false and leaves its change word at 0, so repeated updates don't mark
  // variables for nothing.
  EXPECT_TRUE(UpdateActionButtons(&context_));
  EXPECT_TRUE(Disabled("bNext"));
  EXPECT_EQ(VariableChangeWord(VariableHandle("bNext")), kVariableChanged);
  EXPECT_FALSE(Disabled("bPlain"));
  EXPECT_FALSE(Disabled("rPage"));
  // The update must not create a variable for a button that has none.
  EXPECT_EQ(VariableHandle("bMissing"), nullptr);
  // Nothing changes on a second pass.
  SetVariableChangeWord(VariableHandle("bNext"), 0);
  EXPECT_FALSE(UpdateActionButtons(&context_));
  EXPECT_EQ(VariableChangeWord(VariableHandle("bNext")), 0u);

  // The page change runs through the fixture's goToPage. On page 1 of 2 there is a next page
  // again, so the following update enables bNext.
  RunPageAction(kActionPreviousPage, &context_);
  EXPECT_EQ(form_.currentPage, 1);
  EXPECT_TRUE(UpdateActionButtons(&context_));
  EXPECT_FALSE(Disabled("bNext"));
}

// Reaches the button update through the form's refresh instead of calling it directly, which shows
// that the handlers are connected.
TEST_F(Actions, TheFormsRefreshBringsTheButtonsUpToDate) {
  Handle next = Active(2, "bNext", kActionNextPage);
  SetNumber("bNext", 0);
  ShowForm({{next}, {}, {}}, 2);
  FormRunHandlers run{};
  FillFormDrawingHandlers(&run);
  AddActionHandlers(&run);
  ASSERT_NE(run.commandStates, nullptr);
  ASSERT_NE(run.menuStates, nullptr);
  InstallFormRunHandlers(&run);
  FormRun().refresh(&context_);
  EXPECT_TRUE(Disabled("bNext"));
  // The page is set directly, because the handler table installed above takes the place of the
  // fixture's.
  form_.currentPage = 1;
  FormRun().refresh(&context_);
  EXPECT_FALSE(Disabled("bNext"));
}

TEST_F(Actions, PageActionsStayWithinTheForm) {
  struct Case {
    const char* name;
    int16_t action, from, to;  // to 0: no page change
  };
  const Case cases[] = {
      {"next", kActionNextPage, 1, 2},      {"next on the last page", kActionNextPage, 3, 0},
      {"previous", kActionPreviousPage, 3, 2}, {"previous on page 1", kActionPreviousPage, 1, 0},
      {"first", kActionFirstPage, 3, 1},    {"last", kActionLastPage, 1, 3},
      {"not a page action", kActionGoToPage, 1, 0},
  };
  ShowForm({{}, {}, {}, {}}, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list grows with each request, so it is emptied for each case; otherwise the page asked
    // for in an earlier case would still be in it.
    gPagesShown.clear();
    form_.currentPage = c.from;
    form_.needsRefresh = 0;
    RunPageAction(c.action, &context_);
    // kActionGoToPage belongs to this branch as well: RunPageAction ignores it, since its page
    // comes from the object's value through GetPageActionValue.
    if (c.to == 0) {
      EXPECT_TRUE(gPagesShown.empty());
      EXPECT_EQ(form_.currentPage, c.from);
    } else {
      EXPECT_EQ(gPagesShown, std::vector<int16_t>{c.to});
      EXPECT_EQ(form_.needsRefresh, 1);
    }
  }
}

TEST_F(Actions, AGoToPageObjectRequestsThePageItsValueNames) {
  Handle number = Active(2, "vPage", kActionGoToPage);
  Handle choices = Active(5, "aPages", kActionGoToPage);
  Handle other = Active(2, "vOther", kActionNextPage);
  ShowForm({{}, {number, choices, other}}, 1);
  // A page number that no object here asks for, so the 3 found below must have been written by the
  // call.
  form_.requestedPageNumber = -1;

  SetNumber("vPage", 3);
  EXPECT_EQ(GetPageActionValue(number, &context_), 3);
  EXPECT_EQ(form_.requestedPageNumber, 3);

  TaggedValue array;
  ASSERT_TRUE(NewArrayValue(&array, kTagRealArray, 0));
  for (double x : {10.0, 20.0, 30.0}) ValueArrayAppendReal(&array, x);
  // The page is the position of the current element and not its content: element 2 holds 20.0, and
  // the answer is 2.
  SetValueArrayCurrent(&array, 2);
  SetValue("aPages", array);
  EXPECT_EQ(GetPageActionValue(choices, &context_), 2);
  EXPECT_EQ(form_.requestedPageNumber, 2);

  // A tab control asks for its current tab: the current row of the list
  // its number names, or its array's current element.
  HList list{};
  HListInit(&list, 0, 255);
  for (const char* text : {"One", "Two", "Three", "Four"}) {
    uint8_t p[16];
    SetP(p, text);
    HListAppendItem(&list, p, 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
  }
  HListRebuildRows(&list);
  list.currentRow = 4;
  Handle listTabs = Active(16, "vTabs", kActionGoToPage);
  Handle arrayTabs = Active(16, "aPages", kActionGoToPage);
  // The variable holds the list's token, not its address. That is why the test can dispose of the
  // list and ask again with the same number still in vTabs.
  SetNumber("vTabs", int32_t(list.token));
  EXPECT_EQ(GetPageActionValue(listTabs, &context_), 4);
  EXPECT_EQ(form_.requestedPageNumber, 4);
  // Bound to the same variable as choices, so the tab type and the other object type must answer
  // the same current element, 2.
  EXPECT_EQ(GetPageActionValue(arrayTabs, &context_), 2);
  HListDispose(&list);
  EXPECT_EQ(GetPageActionValue(listTabs, &context_), 0) << "a list no longer live names no tab";
  ASSERT_EQ(0, DisposeObjectList(listTabs));
  ASSERT_EQ(0, DisposeObjectList(arrayTabs));
  // A known request to start from: neither of the two calls below may overwrite the 2.
  form_.requestedPageNumber = 2;

  // Zero asks for nothing; an object without action 15 is no page action.
  SetNumber("vPage", 0);
  EXPECT_EQ(GetPageActionValue(number, &context_), 0);
  SetNumber("vOther", 4);
  EXPECT_EQ(GetPageActionValue(other, &context_), 0);
  EXPECT_EQ(form_.requestedPageNumber, 2);
}

TEST_F(Actions, AReleasedButtonRunsItsEventAndIsSetBackToZero) {
  // The button's method notes its digit; it asks for event 4 only, or for
  // event 20 only.
  Handle clicked = Active(2, "bGo");
  ObjectAs<VariableObject>(clicked)->methodId = Step(1);
  // The mask has one bit for each event number; a method runs only for the events whose bit is
  // set.
  ObjectAs<VariableObject>(clicked)->eventMask = 1u << kEventClick;
  Handle changed = Active(2, "bChange");
  ObjectAs<VariableObject>(changed)->methodId = Step(2);
  ObjectAs<VariableObject>(changed)->eventMask = 1u << kEventDataChange;
  ShowForm({{}, {clicked, changed}}, 1);
  SetNumber("bGo", 1);
  SetEightByte("bChange", 1);

  context_.hitObject = clicked;
  press_.pressed = 0;
  RunButtonAction(&press_, &context_);
  EXPECT_EQ(Number("vLog"), 0);  // not pressed: nothing
  EXPECT_EQ(Number("bGo"), 1);

  press_.pressed = 1;
  RunButtonAction(&press_, &context_);
  EXPECT_EQ(Number("vLog"), 1);
  EXPECT_EQ(Number("bGo"), 0);

  context_.hitObject = changed;
  // With valueChanged at 0 the press is reported as a click, which bChange's mask lacks, so vLog
  // stays at 1.
  RunButtonAction(&press_, &context_);  // event 4: its method does not run
  EXPECT_EQ(Number("vLog"), 1);
  press_.valueChanged = 1;
  RunButtonAction(&press_, &context_);
  // Each step adds its digit at the end of vLog: 1 from bGo, then 1 * 10 + 2 = 12 from bChange.
  EXPECT_EQ(Number("vLog"), 12);
  // The reset keeps the variable an eight-byte number and clears both halves, including the 77
  // that SetEightByte left in the lower one.
  const TaggedValue reset = Read("bChange");
  EXPECT_EQ(reset.tag, kTagEightByte);
  EXPECT_EQ(ValueEightByteHigh(&reset), 0);
  EXPECT_EQ(ValueEightByteLow(&reset), 0);

  // Nothing while a list is edited.
  form_.listEditing = 1;
  RunButtonAction(&press_, &context_);
  EXPECT_EQ(Number("vLog"), 12);
}

TEST_F(Actions, AMethodAnsweringThreeWithdrawsTheCloseRequest) {
  Handle accept = Active(2, "bAccept", kActionAccept);
  ObjectAs<VariableObject>(accept)->methodId = Method({"vLog:=vLog+1"});
  ObjectAs<VariableObject>(accept)->eventMask = 1u << kEventClick;
  ShowForm({{}, {accept}}, 1);
  SetNumber("bAccept", 1);
  context_.hitObject = accept;
  form_.closeRequested = 1;
  // A leftover from some earlier method. The button's method sets no result of its own, so the 3
  // must not be taken for its answer: resultCode ends at 0 and the close request stands.
  MethodResultCode = 3;  // cleared before the method runs
  RunButtonAction(&press_, &context_);
  EXPECT_EQ(press_.resultCode, 0);
  EXPECT_EQ(form_.closeRequested, 1);
  EXPECT_EQ(Number("bAccept"), 1);  // the form closes: the value stays
}

// --- Radio buttons, check boxes, boolean fields -----------------------------

TEST_F(Actions, ARadioButtonClearsItsGroupByUpperCasedFirstLetter) {
  // Three radio buttons whose names begin with a or A form the group. bOther differs by letter and
  // aCheck by type, and both start at 1 so that a wrong clearing would show.
  Handle clicked = Active(kRadioButtonType, "aOne", 0, 10);
  Handle sameUpper = Active(kRadioButtonType, "Atwo", 0, 40);
  Handle sameLower = Active(kRadioButtonType, "athree", 0, 70);
  Handle otherLetter = Active(kRadioButtonType, "bOther", 0, 100);
  Handle checkBox = Active(kCheckBoxType, "aCheck", 0, 130);
  ShowForm({{}, {clicked, sameUpper, sameLower, otherLetter, checkBox}}, 1);
  SetNumber("aOne", 0);
  // A real among longints: clearing must set it to 0 without changing its kind.
  SetReal("Atwo", 1);
  SetNumber("athree", 0);
  SetNumber("bOther", 1);
  SetNumber("aCheck", 1);
  // The focus is on a button of the group: it moves to the clicked one.
  form_.entryObject = sameLower;
  // The focus is kept in two places, the form's entryObject and the object's own state word, and
  // both are expected to move to the clicked button.
  SetActiveStateWord(sameLower, 1);

  EXPECT_TRUE(ClickRadioButton(clicked, &press_));
  EXPECT_EQ(press_.valueChanged, 1);
  EXPECT_EQ(gLook.last.subKind, kPartRadioButton);
  EXPECT_EQ(gLook.last.value, 0);
  EXPECT_EQ(gLook.last.state & kLookEnabled, kLookEnabled);
  EXPECT_EQ(Read("aOne").tag, kTagLongint);
  EXPECT_EQ(Number("aOne"), 1);
  EXPECT_EQ(Read("Atwo").tag, kTagReal);
  EXPECT_EQ(Number("Atwo"), 0);
  EXPECT_EQ(Number("athree"), 0);
  EXPECT_EQ(Number("bOther"), 1);
  EXPECT_EQ(Number("aCheck"), 1);
  EXPECT_EQ(form_.entryObject, clicked);
  EXPECT_EQ(ActiveStateWord(clicked), 1);
  EXPECT_EQ(ActiveStateWord(sameLower), 0);
  // The clicked button and the one cleared are drawn again, grown by 2
  // (the update region is global: the window's content starts at 40, 40).
  RgnHandle update = window_->updateRgn;
  ASSERT_NE(update, nullptr);
  // The button's corner is at 10, 10, so at 50, 50 in global terms, and at 48, 48 once grown: the
  // point 49, 49 is inside thanks to the growth. Likewise 79 lies just above Atwo, whose top is 40
  // + 40 = 80. The last point is in the middle of bOther, which didn't change.
  EXPECT_TRUE(PointInRegion(Point{49, 49}, update));
  EXPECT_TRUE(PointInRegion(Point{79, 49}, update));
  EXPECT_FALSE(PointInRegion(Point{145, 90}, update));
}

TEST_F(Actions, ARadioButtonLeftAloneByTheLookOrDisabledChangesNothing) {
  Handle a = Active(kRadioButtonType, "aOne");
  Handle b = Active(kRadioButtonType, "aTwo", 0, 40);
  Handle ghost = Active(kRadioButtonType, "aGhost", 0, 70);
  ShowForm({{}, {a, b, ghost}}, 1);
  SetNumber("aOne", 0);
  SetNumber("aTwo", 1);

  gLook.hit = false;
  EXPECT_FALSE(ClickRadioButton(a, &press_));
  EXPECT_EQ(Number("aOne"), 0);
  EXPECT_EQ(Number("aTwo"), 1);

  gLook.hit = true;
  // The miss above was counted, so the counter starts again; it must stay at 0 for the disabled
  // button and for the one without a variable.
  gLook.tracked = 0;
  Handle variable = VariableHandle("aOne");
  // Adds the disabled bit to the attributes already there, so that nothing else about the variable
  // changes.
  SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  EXPECT_FALSE(ClickRadioButton(a, &press_));
  EXPECT_EQ(gLook.tracked, 0);
  EXPECT_EQ(Number("aOne"), 0);
  EXPECT_EQ(Number("aTwo"), 1);

  // A button without a variable is not tracked.
  EXPECT_FALSE(ClickRadioButton(ghost, &press_));
  EXPECT_EQ(gLook.tracked, 0);
  EXPECT_EQ(press_.valueChanged, 0);
}

TEST_F(Actions, AThreeStateCheckBoxCyclesAndStoresTwo) {
  Handle box = Active(kCheckBoxType, "cBox");
  ObjectAs<VariableObject>(box)->typeByte1 = 1;  // three states
  ShowForm({{}, {box}}, 1);
  SetNumber("cBox", 0);
  // Each pass starts from the value the previous one stored: 0 to 1, 1 to 2, then (2 + 1) % 3 = 0,
  // and 1 again. The 2 must be stored as it is for the cycle to come back to 0.
  for (int32_t expected : {1, 2, 0, 1}) {
    EXPECT_TRUE(ClickCheckBox(box, &press_));
    EXPECT_EQ(gLook.last.subKind, kPartCheckBox);
    EXPECT_EQ(gLook.last.state & kLookThreeState, kLookThreeState);
    EXPECT_EQ(Read("cBox").tag, kTagLongint);
    EXPECT_EQ(Number("cBox"), expected);
  }
}

TEST_F(Actions, ACheckBoxKeepsTheVariablesNumberKind) {
  Handle box = Active(kCheckBoxType, "cBox");
  ShowForm({{}, {box}}, 1);
  // An eight-byte number holds the value in its upper half.
  SetEightByte("cBox", 0);
  EXPECT_TRUE(ClickCheckBox(box, &press_));
  TaggedValue v = Read("cBox");
  ASSERT_EQ(v.tag, kTagEightByte);
  EXPECT_EQ(ValueEightByteHigh(&v), 1);
  EXPECT_EQ(ValueEightByteLow(&v), 0);
  // A two-state box shows 2 as off and toggles to 1.
  SetNumber("cBox", 2);
  EXPECT_TRUE(ClickCheckBox(box, &press_));
  // The form turns the 2 into 0 before tracking. Passed on as 2, the look would have taken it for
  // checked and toggled it to 0 instead of 1.
  EXPECT_EQ(gLook.last.value, 0);
  EXPECT_EQ(Number("cBox"), 1);
  // A text becomes a real.
  SetText("cBox", "yes");
  // The text counts as unchecked, so the click checks the box.
  EXPECT_TRUE(ClickCheckBox(box, &press_));
  v = Read("cBox");
  EXPECT_EQ(v.tag, kTagReal);
  EXPECT_EQ(ValueReal(&v), 1.0);
  // A disabled variable ignores the click.
  Handle variable = VariableHandle("cBox");
  SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  gLook.tracked = 0;
  EXPECT_FALSE(ClickCheckBox(box, &press_));
  EXPECT_EQ(gLook.tracked, 0);
  EXPECT_EQ(ValueReal(&v), 1.0);
}

TEST_F(Actions, ABooleanFieldInListEditingKeepsItsValueInTheListTexts) {
  // Field number 2 uses slot 1 of the list texts: field numbers count from 1, slots from 0.
  Handle field = Field(2, 0, 0);
  ObjectAs<FieldObject>(field)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&SteppingLook));
  ShowForm({{}, {field}}, 1);
  form_.listEditing = 1;
  // Three slots of pointer size, zeroed, so each field starts with no value. TearDown frees the
  // block through form_.
  form_.listFieldTexts = AllocZeroedHandle(3 * int32_t(sizeof(uintptr_t)));
  auto entry = [&] { return reinterpret_cast<uintptr_t*>(*form_.listFieldTexts)[1]; };
  // None and false both show unchecked: a click makes them true; true
  // becomes false.
  for (uintptr_t before : {uintptr_t(0), uintptr_t(2), uintptr_t(1)}) {
    // A slot holds 1 for true and 2 for false, with 0 for none. The clicks give 0 to 1, 2 to 1 and
    // 1 to 2, so unchecking stores 2 and doesn't go back to none.
    reinterpret_cast<uintptr_t*>(*form_.listFieldTexts)[1] = before;
    form_.dataChanged = 0;
    ClickBooleanField(&context_, field);
    EXPECT_EQ(entry(), before == 1 ? 2u : 1u) << before;
    EXPECT_EQ(form_.dataChanged, 1);
    EXPECT_EQ(ObjectAs<FieldObject>(field)->modified, 1);
  }
  // A field past the texts is left alone.
  ObjectAs<FieldObject>(field)->fieldNumber = 9;
  // Field 9 would need slot 8 of a block of three. The click must stop before the look is even
  // asked, not just before the store.
  gLook.tracked = 0;
  ClickBooleanField(&context_, field);
  EXPECT_EQ(gLook.tracked, 0);
}

TEST_F(Actions, ABooleanFieldStoresItsValueAndRunsItsClickEvent) {
  Handle table = NewTableDescriptor(1, 0, Rect{0, 0, 100, 100});
  AppendFieldDescriptor(table, "Paid", kFieldBoolean, 0);
  ComputeFieldOffsets(table);
  RecordBuffer* record = nullptr;
  ASSERT_EQ(NewRecordBuffer(table, &record), 0);
  Handle field = Field(1, Step(7), 1u << kEventClick);
  ObjectAs<FieldObject>(field)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&SteppingLook));
  ShowForm({{}, {field}}, 1);
  // The form borrows a table and a record made here. Its own are kept aside and put back before
  // the borrowed ones are released, so that the tear-down never meets freed memory.
  Handle savedTable = form_.table;
  void* savedRecord = form_.record;
  // The form is refreshed only when the methods flagged changes to it (the
  // run's last step stands in for a method that does).
  static bool flags = false;
  const FormRunTimeServices savedServices = FormRunTime();
  // A copy of the current services with one entry replaced, so that the others go on working
  // during the click.
  FormRunTimeServices services = savedServices;
  services.refreshFormValues = [](FormWindow*, Handle, Handle, RecordBuffer*, Handle, Handle, int16_t) {
    EndEventLevel();
    FormChanges.pendingFormFlags = flags ? 1 : 0;
  };
  InstallFormRunTimeServices(&services);
  struct Case {
    bool flagged;
    uint8_t value;
  };
  // The record isn't reset between the cases: the first click turns false into true, the second
  // turns that back to false. Only the second run flags a change, so only then may needsRefresh be
  // set.
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    // The form's own table stands in for People's (the method's run takes
    // the process's current record again).
    form_.table = table;
    form_.record = record;
    form_.needsRefresh = 0;
    flags = c.flagged;
    ClickBooleanField(&context_, field);
    TaggedValue value;
    ASSERT_EQ(GetFieldValue(table, record, 1, &value), 0);
    EXPECT_EQ(value.tag, kTagBoolean);
    EXPECT_EQ(ValueBoolean(&value), c.value);
    EXPECT_EQ(form_.dataChanged, 1);
    EXPECT_EQ(form_.needsRefresh, c.flagged ? 1 : 0);
    // Outside list editing the value goes straight into the record and the field isn't left marked
    // as modified, unlike in the test above.
    EXPECT_EQ(ObjectAs<FieldObject>(field)->modified, 0);
  }
  InstallFormRunTimeServices(&savedServices);
  FormChanges = FormChangeTrackers{};
  // The click method ran once for each case: 7, then 7 * 10 + 7.
  EXPECT_EQ(Number("vLog"), 77);
  form_.table = savedTable;
  form_.record = savedRecord;
  DisposeRecordBuffer(table, record);
  FreeHandle(table);
}

// In a related table's row the click method runs in the focus row: at its
// origin and with its record, not as an event of the whole area.
TEST_F(Actions, ABooleanFieldInASubformRowRunsItsClickInThatRow) {
  Handle table = NewTableDescriptor(1, 0, Rect{0, 0, 100, 100});
  AppendFieldDescriptor(table, "Paid", kFieldBoolean, 0);
  ComputeFieldOffsets(table);
  RecordBuffer* record = nullptr;
  ASSERT_EQ(NewRecordBuffer(table, &record), 0);
  static Point origin;
  static void* seenRecord;
  // BEEP is the whole method, so the dispatcher is called while the click method runs. It notes
  // the origin and the record in force at that moment, which may no longer be there when
  // ClickBooleanField returns.
  InstallCommandDispatcher([](TokenStream, int32_t, int32_t, TaggedValue*) -> int16_t {
    origin = Point{FormOriginV, FormOriginH};
    seenRecord = ExecutionContext->record;
    return 0;
  });
  // Statics keep their values, so they are set to something no row can give; a method that never
  // ran would then fail the checks below.
  origin = Point{-1, -1};
  seenRecord = nullptr;
  Handle field = Field(1, Method({"BEEP"}), 1u << kEventClick);
  ObjectAs<FieldObject>(field)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(&SteppingLook));
  ShowForm({{}, {field}}, 1);
  Handle area = NewSubformObject();
  ObjectAs<SubformObject>(area)->subformTable = -2;  // the Notes table's rows
  ObjectHead(area)->rect = Rect{50, 10, 150, 200};
  SubformEntry entry{};
  entry.areaObject = area;
  entry.table = table;
  entry.rowRecord = record;
  entry.rowHeight = 20;
  entry.currentRow = 2;
  // The block has room for exactly one entry, and subformCount has to say the same. The entry is
  // copied in, so the row values must be set before this point.
  form_.subforms = AllocZeroedHandle(int32_t(sizeof entry));
  std::memcpy(*form_.subforms, &entry, sizeof entry);
  form_.subformCount = 1;
  form_.entrySubform = area;
  form_.entryObject = field;

  ClickBooleanField(&context_, field);
  TaggedValue value;
  ASSERT_EQ(GetFieldValue(table, record, 1, &value), 0);
  EXPECT_EQ(ValueBoolean(&value), 1);
  // The area's top plus two rows of 20 gives 90: currentRow counts from 0, and row 2 has two rows
  // above it. The horizontal origin is the area's left edge.
  EXPECT_EQ(origin.v, 50 + 2 * 20);
  EXPECT_EQ(origin.h, 10);
  EXPECT_EQ(seenRecord, record);

  // The lambda would otherwise stay installed after this test and answer the commands of later
  // ones.
  InstallCommandDispatcher(NoteCommand);
  // The form is cut off from the area, the row and the block before they are released. The field
  // stays, since it belongs to the form header and goes with it in TearDown.
  form_.entrySubform = nullptr;
  form_.entryObject = nullptr;
  form_.subformCount = 0;
  FreeHandle(form_.subforms);
  form_.subforms = nullptr;
  ASSERT_EQ(0, DisposeObjectList(area));
  DisposeRecordBuffer(table, record);
  FreeHandle(table);
}

TEST_F(Actions, AdjacentRadioButtonsWrapWithinTheGroup) {
  Handle a1 = Active(kRadioButtonType, "a1");
  Handle b1 = Active(kRadioButtonType, "b1");
  Handle a2 = Active(kRadioButtonType, "a2");
  Handle box = Active(kCheckBoxType, "a9");
  Handle a3 = Active(kRadioButtonType, "A3");
  ShowForm({{}, {a1, b1, a2, box, a3}}, 1);
  struct Case {
    Handle from;
    bool previous;
    Handle to;
  };
  // The group in list order is a1, a2, A3; b1 and the check box a9 lie between them and are
  // skipped. Going on from A3 wraps to a1, and going back from a1 wraps to A3. A button alone in
  // its group gets null, not itself.
  const Case cases[] = {
      {a1, false, a2}, {a2, false, a3}, {a3, false, a1},
      {a1, true, a3},  {a3, true, a2},  {b1, false, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(AdjacentRadioButton(c.from, form_.objects, c.previous), c.to);
  // A check box has no neighbours even though its name starts with the group's letter.
  EXPECT_EQ(AdjacentRadioButton(box, form_.objects, false), nullptr);
}

// --- Custom titles ------------------------------------------------------------

TEST_F(Actions, AWideOkTitleWidensTheButtonLeftAndMovesCancel) {
  Handle ok = Active(2, "vOK", 0);
  Handle cancel = Active(2, "vCancel", 0, 40);
  // The title code finds the two buttons by object name, bOK and bCancel; their variables are
  // called differently here.
  SetP(ObjectHead(ok)->name, "bOK");
  SetP(ObjectHead(cancel)->name, "bCancel");
  // Both buttons are 60 wide with a gap of 20 between them.
  ObjectHead(ok)->rect = Rect{200, 300, 220, 360};
  ObjectHead(cancel)->rect = Rect{200, 220, 220, 280};
  ShowForm({{}, {cancel, ok}}, 1);
  uint8_t title[128];
  SetP(title, "Save the changes now");
  form_.okTitle = title;

  ApplyCustomButtonTitles(&form_);  // not a dialog: nothing
  EXPECT_EQ(ObjectHead(ok)->rect.left, 300);
  EXPECT_EQ(ActiveData(ok)->displayFormat[0], 0);

  gInDialog = true;
  ApplyCustomButtonTitles(&form_);
  // Text is measured in the current port with its font settings, so they are set to what Active
  // gave the buttons, font 1 at size 12. Otherwise the expected width would belong to another
  // font.
  SetCurrentPort(&window_->port);
  SetTextFont(1);
  SetTextSize(12);
  SetTextStyle(0);
  // The title's first byte is its length, so the text starts one byte later. The 20 is the margin
  // added to the text's width.
  const int16_t wanted = int16_t(MeasureTextRun(title + 1, 0, title[0]) + 20);
  ASSERT_GT(wanted, 60);
  EXPECT_EQ(ObjectHead(ok)->rect.right, 360);
  EXPECT_EQ(ObjectHead(ok)->rect.left, 360 - wanted);
  // The right edge stays, the left one moves out, and Cancel moves by the same amount, keeping its
  // width and the gap. With a wanted width of 140, OK would run from 220 to 360 and Cancel would
  // move by 80, to 140 to 200.
  const int16_t moved = int16_t(wanted - 60);
  EXPECT_EQ(ObjectHead(cancel)->rect.left, 220 - moved);
  EXPECT_EQ(ObjectHead(cancel)->rect.right, 280 - moved);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ActiveData(ok)->displayFormat + 1),
                        ActiveData(ok)->displayFormat[0]),
            "Save the changes now");
}

TEST_F(Actions, ANarrowTitleKeepsTheButtonAndALongOneIsCut) {
  Handle cancel = Active(2, "vCancel", 0);
  SetP(ObjectHead(cancel)->name, "bCancel");
  ShowForm({{}, {cancel}}, 1);
  gInDialog = true;
  uint8_t title[256];
  // The length byte is written by hand, followed by 120 equal letters, so that the width of any
  // part of the title depends on its length alone.
  title[0] = 120;
  std::memset(title + 1, 'i', 120);
  form_.cancelTitle = title;
  // The button is a little wider than 80 of the letters and the margin.
  SetCurrentPort(&window_->port);
  SetTextFont(1);
  SetTextSize(12);
  SetTextStyle(0);
  const int16_t fits = int16_t(MeasureTextRun(title + 1, 0, 80) + 20);
  ObjectHead(cancel)->rect = Rect{200, 10, 220, int16_t(10 + fits + 2)};
  ApplyCustomButtonTitles(&form_);
  // The 120 letters are cut to 80. Those with the margin need the width in fits, 2 less than the
  // button has, so the button isn't widened and its left edge stays at 10.
  EXPECT_EQ(ActiveData(cancel)->displayFormat[0], 80);
  // The title is stored inside the object's own block, so the block must reach at least 81 bytes
  // past the start of displayFormat: one for the length and 80 for the letters.
  EXPECT_GE(HandleByteSize(cancel), int32_t(offsetof(VariableObject, displayFormat)) + 81);
  EXPECT_EQ(ObjectHead(cancel)->rect.left, 10);
}

}  // namespace actions_test
