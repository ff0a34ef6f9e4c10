// A form shown through FormHandleEvent inside a cooperative process: its
// methods yield to another process, which draws elsewhere meanwhile.
#include "platform/qd/port.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "tests/forms/runtime/form_run_fixture.h"

namespace {

// Process entry points and the handlers below take no test object, so the test and its processes
// share their state through these globals.
FormWindow* shown = nullptr;
bool done = false;
int32_t turns = 0;
int32_t turnsAtStart = 0, turnsAtEnd = 0;
GrafPtr portAfter = nullptr;
GrafPort elsewhere{};

void ShowForm() {
  EventRecord event{};
  event.kind = kFormEventOpen;
  FormHandleEvent(shown, &event);
  // Set only once the whole form event has returned, so the test's loop cannot stop while a method
  // is still suspended.
  done = true;
  ExitToScheduler();
}

// Another process that draws into a port of its own at each turn.
void Drawer() {
  for (;;) {
    ++turns;
    // Left current across the yield on purpose: the form's process resumes with a foreign port
    // unless its own is set again.
    SetCurrentPort(&elsewhere);
    Yield();
  }
}

class FormInProcess : public FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    ProcessPort port{};
    port.yield = Yield;
    port.stackLeft = [] { return int32_t(1) << 20; };
    InstallProcessPort(&port);
    FormShellHooks shell{};
    shell.processNumber = [] { return currentProcess; };
    InstallFormShellHooks(&shell);
    FormRunHandlers run{};
    // The turn count is taken on both sides of the run. A difference means that Drawer ran in
    // between, and the port is read before anything else can change it.
    run.open = [](FormEventContext* c) {
      turnsAtStart = turns;
      RecordBuffer* record = static_cast<RecordBuffer*>(c->formWindow->record);
      RunLoadedFormEventMethods(c->formWindow->table, &record, 1, 1, kPeople, kOnLoad,
                                c->formWindow->formHeader, c->formWindow);
      portAfter = CurrentPort();
      turnsAtEnd = turns;
    };
    InstallFormRunHandlers(&run);
    OpenPortRecord(&elsewhere);
    OpenPortRecord(&window_.port);
    done = false;
    turns = 0;
    portAfter = nullptr;
  }
  void TearDown() override {
    // Drawer never returns and is still suspended here, so the processes go before the port it
    // draws into is closed.
    DisposeProcessRecordTable();
    ResetSchedulerState();
    ClosePortRecord(&window_.port);
    ClosePortRecord(&elsewhere);
    FormRunTest::TearDown();
  }
  WindowRecord window_{};
};

TEST_F(FormInProcess, MethodsRunInOrderAcrossYieldsAndTheFormsPortComesBack) {
  SetFormList(People(), {{"Input", 401, Step(4)}});
  DescSet16(People(), kDescMethodId, Step(3));
  TableMethodInForms = 1;
  // The loop gives 1, 11, 111, the variable 1112, the table method 11123 and the form method
  // 111234. A loop broken off or restarted by a yield would change the number.
  Handle header = Form(Bit(1), {{Field(1, Method({"For ($i;1;3)", "vLog:=vLog*10+1", "End for"}), Bit(1))},
                                {Variable("vX", Step(2), Bit(1))}});
  FormWindow form{};
  form.window = &window_;
  form.table = People();
  form.tableNumber = kPeople;
  form.record = Record(kPeople);
  form.formHeader = header;
  form.currentPage = 1;
  form.objects = FormPageObjects(header, 1);
  form.subformCount = -1;
  shown = &form;

  ASSERT_GT(CreateProcessRecord(Drawer, 1, 0, false), 0);
  ASSERT_GT(CreateProcessRecord(ShowForm, 1, 0, false), 0);
  // The limit of 200 passes turns a form that never finishes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 200 && !done; ++i) SchedulerPass(0);
  ASSERT_TRUE(done);
  EXPECT_EQ(Number("vLog"), 11123 * 10 + 4);  // three rounds, the variable, table, form
  EXPECT_GT(turnsAtEnd, turnsAtStart);        // the methods did yield
  EXPECT_EQ(portAfter, &window_.port);        // and the form's port was set again
  EXPECT_EQ(form.objects, FormPageObjects(header, 1));  // the page shown is linked again
  EXPECT_FALSE(form.methodRunning);
  FormPageObjects(header, 0);
  ASSERT_EQ(0, DisposeObjectList(header));
}

}  // namespace
