/*
 * Sends events to FormHandleEvent and checks which handlers and hooks run, and in what order.
 * SetUp installs routines that mostly just write to the shared log calls and answer from switches
 * such as leaveSucceeds and web, which it resets for each test. Send builds a fresh event for
 * form_, and Calls joins the log into one string for comparison. Many tests leave a request in the
 * FormWindow, such as a page, an object, a selection or a drop, and then send an event. They
 * expect the request to be served after the event's own routine, and to be cleared or kept as the
 * case demands.
 */
#include "forms/runtime/form_dispatch.h"

#include "foundation/text/dialog_services.h"
#include "platform/qd/port.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// What the run time's handlers and the shell's hooks were asked, in order.
std::vector<std::string> calls;
Handle entered = nullptr;
Point clickedAt{};
// Starts at a value no test sends, so reading 0 later proves that the click handler ran and was
// given no modifiers.
uint16_t clickModifiers = 0xFFFF;
bool leaveSucceeds = true;
bool checkAccepts = true;
bool mainProcess = false;
bool stopping = false;
bool aborting = false;
bool web = false;
int16_t pendingError = 0;
FormWindow* seenInHandler = nullptr;
FormWindow* nested = nullptr;

void Note(const std::string& what) { calls.push_back(what); }

class FormDispatch : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    calls.clear();
    entered = nullptr;
    clickedAt = Point{};
    clickModifiers = 0xFFFF;
    leaveSucceeds = checkAccepts = true;
    mainProcess = stopping = aborting = web = false;
    pendingError = 0;
    seenInHandler = nested = nullptr;

    FormRunHandlers run{};
    run.open = [](FormEventContext* c) {
      Note("open");
      seenInHandler = RunningFormWindow();
      // With nested set, another form's event is handled while this one is still in progress. The
      // note afterwards records whether the outer form is again the running one.
      if (nested) {
        EventRecord inner{};
        inner.kind = kFormEventServeRequests;
        FormHandleEvent(nested, &inner);
        Note(RunningFormWindow() == c->formWindow ? "outer again" : "outer lost");
      }
    };
    run.mouseDown = [](FormEventContext*) { Note("mouse"); };
    run.key = [](FormEventContext*) { Note("key"); };
    run.activate = [](FormEventContext*) { Note("activate"); };
    run.idle = [](FormEventContext*) { Note("idle"); };
    run.layout = [](FormEventContext* c) {
      Note("layout");
      // Leaves the mark of a changed size, as the resize case needs: it expects form event 29
      // after the layout.
      c->formWindow->resizePending = 1;
    };
    run.leaveEntry = [](FormEventContext*) {
      Note("leave");
      return leaveSucceeds;
    };
    run.checkRecord = [](FormEventContext*) {
      Note("check");
      return checkAccepts;
    };
    run.goToPage = [](FormEventContext*, int16_t page) { Note("page " + std::to_string(page)); };
    run.enterObject = [](FormEventContext*, Handle object) {
      Note("enter");
      entered = object;
    };
    run.objectClick = [](FormEventContext* c) {
      Note("click");
      // The point and modifiers are copied out here because the event seen by the click is not the
      // one the test sent: its modifiers differ.
      clickedAt = c->event->point;
      clickModifiers = c->event->modifiers;
    };
    run.refresh = [](FormEventContext*) { Note("refresh"); };
    run.menuCommand = [](FormEventContext*, int32_t command) { Note("menu " + std::to_string(command)); };
    run.runFormEvent = [](FormEventContext*, int16_t event) { Note("form event " + std::to_string(event)); };
    run.detailEvent = [](FormEventContext*) { Note("detail"); };
    run.deliverDrop = [](FormEventContext* c) {
      // The handler must run while dropDelivering is set. The tests check separately that it is
      // back to 0 afterwards.
      Note(c->formWindow->dropRecord.dropDelivering ? "drop" : "drop outside delivery");
    };
    run.applyPendingObject = [](FormWindow*, void*) { Note("apply"); };
    run.deletePendingObject = [](void*) { Note("delete"); };
    run.selectText = [](FormEventContext*, int16_t start, int16_t end) {
      Note("select " + std::to_string(start) + "-" + std::to_string(end));
    };
    run.update = [](FormEventContext* c) {
      // An update event has to carry the form's own window in its message, including one that the
      // dispatcher makes up itself for an update that waited.
      Note(c->event->message == reinterpret_cast<intptr_t>(c->formWindow->window) ? "update" : "update elsewhere");
    };
    InstallFormRunHandlers(&run);

    FormShellHooks shell{};
    shell.mainProcess = [] { return mainProcess; };
    shell.stopping = [] { return stopping; };
    shell.aborting = [] { return aborting; };
    shell.webProcess = [] { return web; };
    shell.pendingErrorCode = [] { return pendingError; };
    // In decimal this is 29097991, which is how the menu handler logs it in the quit case.
    shell.quitMenuCommand = [] { return int32_t(0x01BC0007); };
    shell.highLevelEvent = [](EventRecord*) { Note("high level"); };
    shell.openWebForm = [](FormEventContext*) { Note("web open"); };
    shell.removeTableInUse = [](int16_t table) { Note("not in use " + std::to_string(table)); };
    InstallFormShellHooks(&shell);

    // Page 0 holds a field of People and two variables, page 1 and 2 one box each.
    field_ = Field(2, 0, 0);
    other_ = Variable("vOther", 0, 0);
    target_ = Variable("vTarget", 0, 0);
    shared_ = Variable("vShared", 0, 0);
    // Marks vShared as interprocess, so a request finds it only under the name "<>vShared".
    ObjectAs<VariableObject>(shared_)->interprocess = 1;
    header_ = Form(0, {{field_, other_, target_, shared_}, {NewShapeObject(kObjRect)}, {NewShapeObject(kObjRect)}});
    Open(&form_);
  }
  void TearDown() override {
    FormPageObjects(header_, 0);
    (void)DisposeObjectList(header_);  // tear-down, after the checks
    FormRunTest::TearDown();
  }
  void Open(FormWindow* form) {
    form->formHeader = header_;
    form->objects = FormPageObjects(header_, 1);
    form->table = People();
    form->tableNumber = kPeople;
    form->opened = 1;
    form->subformCount = 0;
    form->currentPage = 1;
    // -1 means that no selection is requested. 0 would not do, since it is a valid text position.
    form->requestedSelStart = form->requestedSelEnd = -1;
  }
  void Send(int16_t kind, intptr_t message = 0, uint16_t modifiers = 0) {
    // Starting from an empty event keeps the previous one from leaking in. The event is a member
    // because a handler may answer through it, as the validate query does in message.
    event_ = EventRecord{};
    event_.kind = kind;
    event_.message = message;
    event_.modifiers = modifiers;
    FormHandleEvent(&form_, &event_);
  }
  static std::string Calls() {
    std::string all;
    // An empty log gives an empty string, so comparing with "" means that nothing was called.
    for (const std::string& c : calls) all += (all.empty() ? "" : ", ") + c;
    return all;
  }

  Handle header_ = nullptr, field_ = nullptr, other_ = nullptr, target_ = nullptr, shared_ = nullptr;
  FormWindow form_{};
  EventRecord event_{};
};

TEST_F(FormDispatch, AFormWithoutObjectsTakesOnlyOpenAndClose) {
  form_.objects = nullptr;
  form_.valueUnconfirmed = 0;
  for (int16_t kind : {0, 1, 3, 6, 8, 18, 19, 37, 39, 40}) {
    Send(kind);
    EXPECT_EQ(Calls(), "") << kind;
    EXPECT_EQ(form_.valueUnconfirmed, 0) << kind;  // not even the prologue ran
  }
  Send(kFormEventOpen);
  EXPECT_EQ(calls.front(), "open");
  calls.clear();
  form_.opened = 0;  // nothing was built: the close releases only the marks
  // Only the table's removal is hooked in this fixture, not the window stack or the registration,
  // so the close shows up in the log through that one entry.
  Send(kFormEventClose);
  EXPECT_EQ(Calls(), "not in use 1");
}

TEST_F(FormDispatch, RequestedPagesInRangeAreServedAndEveryRequestIsCleared) {
  struct Case {
    int16_t requested;
    bool leaves;
    const char* calls;
    int16_t after;
  };
  // A request of 0 means none and stays 0. Any other number is reset to -1 whether or not it was
  // served, so a refused page is not tried again at the next event.
  const Case cases[] = {
      {0, true, "", 0},
      {3, true, "", -1},  // beyond the two pages: dropped without a change
      {2, true, "leave, page 2, refresh", -1},
      {1, false, "leave", -1},  // the entry could not be left: dropped, not retried
  };
  for (const Case& c : cases) {
    calls.clear();
    leaveSucceeds = c.leaves;
    // The page handler only logs, so form_ stays on page 1 for all four cases.
    form_.requestedPageNumber = c.requested;
    Send(kFormEventServeRequests);
    EXPECT_EQ(Calls(), c.calls) << c.requested;
    EXPECT_EQ(form_.requestedPageNumber, c.after) << c.requested;
  }
}

TEST_F(FormDispatch, GoToObjectFocusesTheNamedObjectAsAProgramClick) {
  Send(kFormEventServeRequests);
  EXPECT_EQ(Calls(), "");  // nothing pending: nothing happens

  struct Case {
    const char* what;
    int16_t field;
    const char* variable;
    Handle expected;
  };
  // A nonzero field number selects a field of the form's table. With 0 the variable name decides,
  // and a leading "<>" restricts the search to interprocess variables.
  const Case cases[] = {
      {"variable", 0, "vTarget", target_},
      {"interprocess variable by its prefix", 0, "<>vShared", shared_},
      {"field of the form's table", 2, "", field_},
  };
  for (const Case& c : cases) {
    calls.clear();
    entered = nullptr;
    form_.requestedField = c.field;
    SetP(form_.requestedVariable, c.variable);
    // Shift is sent on purpose. The click made for the request must show modifiers 0, so it does
    // not inherit those of the event being handled.
    Send(kFormEventServeRequests, 0, kModifierShift);
    EXPECT_EQ(Calls(), "leave, enter, click") << c.what;
    EXPECT_EQ(entered, c.expected) << c.what;
    // The horizontal position carries a marker value in place of a real mouse coordinate, which
    // tells the click handler that the entry object is meant.
    EXPECT_EQ(clickedAt.h, kWhereEntryObject) << c.what;
    EXPECT_EQ(clickModifiers, 0) << c.what;
    // Both parts of the request are emptied, otherwise the next event would move the focus again.
    EXPECT_EQ(form_.requestedField, 0);
    EXPECT_EQ(form_.requestedVariable[0], 0);
  }
  // A name no object has only leaves the entry; so does an interprocess
  // object asked for without its prefix.
  for (const char* name : {"vNobody", "vShared"}) {
    calls.clear();
    SetP(form_.requestedVariable, name);
    Send(kFormEventServeRequests);
    EXPECT_EQ(Calls(), "leave") << name;
  }
}

// Counts how often the process error code is cleared. The test takes that as the sign that the
// error method's path was followed.
int16_t processErrorCleared = 0;

TEST_F(FormDispatch, PendingErrorsArePublishedAndAbortsRunNoErrorMethod) {
  ShellDialogServices services{};
  services.SetProcessErrorCode = [](int16_t) { ++processErrorCleared; };
  InstallShellDialogServices(&services);
  LanguageState* language = CurrentLanguageState();
  language->errorMethodInstalled = 1;
  SetP(language->errorMethodName, "On error");
  struct Case {
    int16_t code;
    bool aborting;
    bool runs;
  };
  // The code is published in all five cases. The path to the error method is taken only for -43
  // without an abort: 10001, 2000 and 2001 never take it, and an abort keeps -43 from it too.
  for (const Case c : {Case{10001, false, false}, Case{2000, false, false}, Case{2001, false, false},
                       Case{-43, true, false}, Case{-43, false, true}}) {
    processErrorCleared = 0;
    // Cleared on each pass, because the last two cases share a code and the earlier result would
    // otherwise satisfy the check.
    RuntimeErrorCode = 0;
    pendingError = c.code;
    aborting = c.aborting;
    Send(kFormEventServeRequests);
    EXPECT_EQ(RuntimeErrorCode, c.code);
    EXPECT_EQ(processErrorCleared != 0, c.runs) << c.code;
  }
  InstallShellDialogServices(nullptr);
}

TEST_F(FormDispatch, AStopClosesOnlyFormsOpenedBeforeIt) {
  stopping = true;
  // Without this exception a form opened during the stop would be told to close at its first idle
  // event.
  form_.openedWhileStopping = 1;
  Send(kFormEventIdle);
  EXPECT_FALSE(form_.closeRequested);
  form_.openedWhileStopping = 0;
  Send(kFormEventIdle);
  EXPECT_TRUE(form_.closeRequested);
  EXPECT_TRUE(form_.cancelled);
}

TEST_F(FormDispatch, KindsReachTheirRoutines) {
  struct Case {
    const char* what;
    int16_t kind;
    intptr_t message;
    uint16_t modifiers;
    const char* calls;
  };
  // A mouse or key event is followed by a refresh. The quit event becomes a menu command only with
  // modifiers 0, other high-level events go to the shell's hook, and a kind without a routine ends
  // quietly.
  const Case cases[] = {
      {"mouse down", kMouseDown, 0, 0, "mouse, refresh"},
      {"key", kKeyDown, 'a', 0, "key, refresh"},
      {"activate", kActivateEvent, 0, 0, "activate, idle"},
      {"quit in a process", kFormEventHighLevel, FourCC("QUIT"), 0, "menu 29097991"},
      {"quit with modifiers 1", kFormEventHighLevel, FourCC("QUIT"), 1, ""},
      {"help", kFormEventHighLevel, FourCC("HELP"), 0, "high level"},
      {"resize runs event 29", kFormEventResized, 0, 0, "layout, form event 29"},
      {"no case", 57, 0, 0, ""},
  };
  for (const Case& c : cases) {
    calls.clear();
    Send(c.kind, c.message, c.modifiers);
    EXPECT_EQ(Calls(), c.calls) << c.what;
  }
  calls.clear();
  // In the main process the same quit event has no effect, although its modifiers are 0 as in the
  // case that did send the command.
  mainProcess = true;
  Send(kFormEventHighLevel, FourCC("QUIT"));
  EXPECT_EQ(Calls(), "");
}

TEST_F(FormDispatch, RequestsLeftInTheFormAreServedAfterTheEvent) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below capture nothing and reach the form only
    // through their parameter.
    void (*set)(FormWindow*);
    int16_t kind;
    const char* calls;
  };
  // Only the address is used, to make pendingObject or entryEditor non-null. The handlers
  // installed here do not read through it.
  static int dummy;
  const Case cases[] = {
      {"drop", [](FormWindow* f) { f->dropRecord.dropPending = 1; }, kFormEventIdle, "idle, drop"},
      {"no drop from kind 30 on", [](FormWindow* f) { f->dropRecord.dropPending = 1; }, kFormEventServeRequests, ""},
      {"drop while editing a list", [](FormWindow* f) { f->dropRecord.dropPending = 1, f->listEditing = 1; },
       kFormEventIdle, "idle"},
      {"no drop at an update", [](FormWindow* f) { f->dropRecord.dropPending = 1; }, kUpdateEvent, "update"},
      {"pending object", [](FormWindow* f) { f->pendingObject = &dummy; }, kFormEventServeRequests, "apply, delete"},
      {"selection", [](FormWindow* f) { f->requestedSelStart = 2, f->requestedSelEnd = 5; f->entryEditor = reinterpret_cast<Handle>(&dummy); },
       kFormEventServeRequests, "select 2-5"},
      {"selection ending before it starts", [](FormWindow* f) { f->requestedSelStart = 5, f->requestedSelEnd = 2; f->entryEditor = reinterpret_cast<Handle>(&dummy); },
       kFormEventServeRequests, ""},
      {"nothing while a method of the form runs",
       [](FormWindow* f) { f->methodRunning = 1, f->pendingObject = &dummy, f->requestedPageNumber = 2; },
       kFormEventServeRequests, ""},
      {"an update that waited", [](FormWindow* f) { f->updatePending = 1, f->readyForEvents = 1; },
       kFormEventServeRequests, "update"},
  };
  WindowRecord window{};
  OpenPortRecord(&window.port);
  for (const Case& c : cases) {
    // Each case gets its own form, so a request kept by one case can't be served in the next.
    FormWindow form{};
    Open(&form);
    c.set(&form);
    // Only this case needs a window: the update made by the dispatcher must name it in the
    // message, or the handler logs "update elsewhere".
    if (std::string(c.what) == "an update that waited") form.window = &window;
    calls.clear();
    event_ = EventRecord{};
    event_.kind = c.kind;
    FormHandleEvent(&form, &event_);
    EXPECT_EQ(Calls(), c.calls) << c.what;
    EXPECT_EQ(form.dropRecord.dropDelivering, 0) << c.what;
    // A selection that ends before it starts, such as 5 to 2, is cleared without a call. While a
    // method of the form runs nothing is served or cleared, so page 2 must still be waiting.
    if (!form.methodRunning) {
      EXPECT_EQ(form.pendingObject, nullptr) << c.what;
      EXPECT_EQ(form.requestedSelStart, -1) << c.what;
      EXPECT_EQ(form.requestedSelEnd, -1) << c.what;
    } else {
      EXPECT_EQ(form.requestedPageNumber, 2) << c.what;
    }
    // The field may hold the address of dummy, which is not a real handle, so it is taken out
    // before the form goes away.
    form.entryEditor = nullptr;
  }
  ClosePortRecord(&window.port);
}

TEST_F(FormDispatch, PackageWindowsSeeLowKindsFirstAndMayConsumeThem) {
  static bool consume;
  consume = true;  // a repeated run starts again consuming
  // These hooks take the place of the fixture's, while the run handlers stay installed. That is
  // why "mouse" and "refresh" still appear in the log.
  FormShellHooks shell{};
  shell.packageWindowsPresent = [] { return true; };
  shell.packageWindowsEventHook = [](EventRecord* e) {
    Note("packages " + std::to_string(e->kind));
    return consume;
  };
  shell.hiliteProcessMenu = [](int16_t) { Note("menu off"); };
  InstallFormShellHooks(&shell);
  Send(kMouseDown);
  EXPECT_EQ(Calls(), "packages 1");  // consumed: no handling, no menu step
  calls.clear();
  consume = false;
  Send(kMouseDown);
  // The package windows are asked before the form's own handling, and the process menu is reset as
  // the last step, after the refresh.
  EXPECT_EQ(Calls(), "packages 1, mouse, refresh, menu off");
  calls.clear();
  Send(kFormEventServeRequests);
  EXPECT_EQ(Calls(), "menu off");  // kinds from 16 on pass them by
}

TEST_F(FormDispatch, AKeyBetweenTwoClicksPreventsTheDoubleClick) {
  form_.lastClickTick = 1234;
  Send(kKeyDown, 'x');
  // The time of the last click is wiped, so a click after the key has no earlier one to pair with.
  EXPECT_EQ(form_.lastClickTick, 0);
}

TEST_F(FormDispatch, ValidateQueryAnswersInTheMessage) {
  struct Case {
    bool leaves, accepts, cancelled;
    intptr_t answer;
    const char* calls;
  };
  // The answer 0 means the form may be left and 1 means it may not. The record is checked only
  // after the entry was left, so a failed leave ends the query early.
  const Case cases[] = {
      {true, true, false, 0, "leave, check"},
      {false, true, false, 1, "leave"},
      {true, false, false, 1, "leave, check"},
      {true, false, true, 0, "leave"},  // a cancel skips the checks
  };
  for (const Case& c : cases) {
    calls.clear();
    leaveSucceeds = c.leaves;
    checkAccepts = c.accepts;
    form_.cancelled = c.cancelled;
    // The message starts at 77, which is neither possible answer, so an answer that was never
    // written would be noticed.
    Send(kFormEventValidateQuery, 77);
    EXPECT_EQ(event_.message, c.answer);
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(FormDispatch, NestedCallsRestoreTheOuterForm) {
  FormWindow inner{};
  Open(&inner);
  nested = &inner;
  // The inner form has nothing pending, so its event adds no entry of its own. The log shows just
  // the outer open and the note made after the inner call returned.
  Send(kFormEventOpen);
  EXPECT_EQ(seenInHandler, &form_);
  EXPECT_EQ(Calls(), "open, outer again");
  EXPECT_EQ(RunningFormWindow(), nullptr);
  // After the outermost call both the running form and the inFormEvent mark must be back at rest,
  // or later events would look nested.
  EXPECT_EQ(CurrentFormRunState()->inFormEvent, 0);
}

TEST_F(FormDispatch, DetailAndUnopenedFormsPassOnlyTheirKinds) {
  // While a detail form is shown the mouse event goes to the detail handler alone, without the
  // usual mouse routine and refresh.
  form_.detailShown = 1;
  Send(kMouseDown);
  EXPECT_EQ(Calls(), "detail");
  calls.clear();
  form_.detailShown = 0;
  form_.opened = 0;
  Send(kMouseDown);
  EXPECT_EQ(Calls(), "");
}

TEST_F(FormDispatch, AWebProcessOpensTheWebFormAndServesNoRequests) {
  web = true;
  // The shell's openWebForm takes the place of the open handler, which therefore leaves no entry.
  Send(kFormEventOpen);
  EXPECT_EQ(Calls(), "web open");
  calls.clear();
  SetP(form_.requestedVariable, "vTarget");
  form_.requestedPageNumber = 2;
  Send(kFormEventServeRequests);
  EXPECT_EQ(Calls(), "page 2");  // a page change needs no leave on the web
  // The first byte is the length of "vTarget", so 7 means the name is untouched: the page request
  // was served, but the object request was not.
  EXPECT_EQ(form_.requestedVariable[0], 7);  // still pending
}

TEST_F(FormDispatch, LanguagePageAndCancelRequests) {
  // These calls only leave requests in the form. No event is sent here, so no page changes and
  // nothing is closed yet.
  FormSetRequestedPage(&form_, true);
  EXPECT_EQ(form_.requestedPageNumber, 2);
  FormSetRequestedPage(&form_, false);
  EXPECT_EQ(form_.requestedPageNumber, 1);
  FormCancelEntry(&form_);
  EXPECT_TRUE(form_.closeRequested && form_.cancelled);
  EXPECT_EQ(form_.endReason, kEndCancel);
}

}  // namespace
