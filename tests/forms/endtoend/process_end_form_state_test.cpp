// A process that ends inside a form event, its form window still open: the
// shell's end of the process clears what the form run time kept for its
// number (wired as the program wires it), so neither a reader of the ended
// process's state nor the next process given the number finds the freed
// form window, the open event level or the next window's settings.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "platform/tbx/layer_traps.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_neighbours.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_table.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/processes/window_stack.h"
#include "shell/wiring/screen_wiring.h"

namespace {

FormWindow* endingForm = nullptr;
int16_t endedNumber = 0;

// The form's opening event: a level opened, the next record window's size
// and title chosen, then the process ends there (its frames never return).
void EndInsideOpenEvent(FormEventContext*) {
  PushEventLevel();
  FormRunState* state = CurrentFormRunState();
  state->nextWindowSet = 1;
  state->nextWindowWidth = 300;
  state->nextWindowHeight = 200;
  std::memcpy(state->nextWindowTitle, "\x05" "Stale", 6);
  state->dialogFormMode = 1;
  endedNumber = currentProcess;
  EndProcess(int16_t(-currentProcess));
}

void ShowFormAndEnd() {
  CurrentProcessContext->creatorWaits = 0;
  EventRecord event{};
  event.kind = kFormEventOpen;
  FormHandleEvent(endingForm, &event);
  ADD_FAILURE() << "the process came back from its end";
  EndProcess(int16_t(-currentProcess));
}

// What the next process of the number finds at its start.
struct FoundState {
  bool ran;
  FormWindow* currentForm;
  bool inRecordWindow;
  uint8_t inFormEvent;
  uint8_t dialogFormMode;
  int16_t eventLevel;
  uint8_t nextWindowSet;
  uint8_t nextTitleLength;
};
FoundState found{};

void LookAtFormState() {
  CurrentProcessContext->creatorWaits = 0;
  const FormRunState* state = CurrentFormRunState();
  found = FoundState{true,
                     RunningFormWindow(),
                     InRecordWindow(),
                     state->inFormEvent,
                     state->dialogFormMode,
                     CurrentEventLevel(),
                     state->nextWindowSet,
                     state->nextWindowTitle[0]};
  EndProcess(int16_t(-currentProcess));
}

class ProcessEndFormState : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ResetSchedulerState();
    InstallSchedulerNeighbours(nullptr);
    ReadSchedulerSettings();
    FormShellHooks shell{};
    shell.processNumber = [] { return currentProcess; };
    InstallFormShellHooks(&shell);
    FormRunHandlers run{};
    run.open = EndInsideOpenEvent;
    InstallFormRunHandlers(&run);
    InstallProcessFormStateReset(ResetFormRunState);  // as the program does
    endedNumber = 0;
    found = FoundState{};
  }
  void TearDown() override {
    DisposeProcessTable();
    ResetSchedulerState();
    InstallProcessFormStateReset(nullptr);
    SetProcessWindowClosers(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    SandboxTest::TearDown();
  }
  static int16_t Start(ProcessEntryRoutine entry) {
    return NewProcess(entry, 1, 0, reinterpret_cast<ConstStringPtr>("\x04" "form"), 0, kProcessTypeUnset);
  }
  static void Passes(int n) {
    for (int i = 0; i < n; ++i) SchedulerPass(0);
  }
};

void EndAtOnce() {
  CurrentProcessContext->creatorWaits = 0;
  EndProcess(int16_t(-currentProcess));
}

TEST_F(ProcessEndFormState, TheNextProcessOfTheNumberStartsWithAFreshFormState) {
  // The table's own handle is made by its first process.
  const int16_t number = Start(EndAtOnce);
  Passes(2);
  ASSERT_NE(number, 0);
  const int32_t handlesBefore = LiveHandleCount();
  endingForm = new FormWindow{};
  ASSERT_EQ(Start(ShowFormAndEnd), number);
  Passes(3);
  ASSERT_EQ(endedNumber, number);
  ASSERT_EQ(LiveProcessContext(number), nullptr);
  // Its window goes after it, as the closing of an orphaned form would.
  delete endingForm;
  endingForm = nullptr;

  // Between the end and the reuse, a reader by number (the web's form pages)
  // finds no form: the state is there but clear.
  const FormRunState* left = FormRunStateOf(number);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->currentFormWindow, nullptr);
  EXPECT_EQ(left->inFormEvent, 0);
  EXPECT_EQ(left->eventLevel, 0);
  // The level's saved counters went with the process.
  EXPECT_EQ(LiveHandleCount(), handlesBefore);

  ASSERT_EQ(Start(LookAtFormState), number);
  Passes(3);
  ASSERT_TRUE(found.ran);
  EXPECT_EQ(found.currentForm, nullptr);
  EXPECT_FALSE(found.inRecordWindow);
  EXPECT_EQ(found.inFormEvent, 0);
  EXPECT_EQ(found.dialogFormMode, 0);
  EXPECT_EQ(found.eventLevel, 0);
  EXPECT_EQ(found.nextWindowSet, 0);
  EXPECT_EQ(found.nextTitleLength, 0);
}

// A process still running when the table goes (the quit's end of every
// process) leaves nothing of its form state to the table made after it.
bool holdForm = false;
void HoldFormState() {
  CurrentProcessContext->creatorWaits = 0;
  CurrentFormRunState()->currentFormWindow = endingForm;
  CurrentFormRunState()->inFormEvent = 1;
  uint8_t mask[kTableMaskBytes];
  std::memset(mask, 0xA5, sizeof mask);
  SetTableMask(mask);  // the process's own relation settings
  while (holdForm) Yield();
  EndProcess(int16_t(-currentProcess));
}

TEST_F(ProcessEndFormState, DisposingTheTableClearsTheStateOfItsLiveProcesses) {
  uint8_t defaults[kTableMaskBytes];
  GetTableMask(defaults);
  FormWindow form{};
  endingForm = &form;
  holdForm = true;
  const int16_t number = Start(HoldFormState);
  Passes(2);
  ASSERT_NE(number, 0);
  ASSERT_EQ(FormRunStateOf(number)->currentFormWindow, &form);
  DisposeProcessTable();
  ResetSchedulerState();
  holdForm = false;
  endingForm = nullptr;
  EXPECT_EQ(FormRunStateOf(number)->currentFormWindow, nullptr);
  EXPECT_EQ(FormRunStateOf(number)->inFormEvent, 0);
  // Nor does the engine keep the running process's settings, which went
  // with its context: the defaults are read again.
  uint8_t mask[kTableMaskBytes];
  GetTableMask(mask);
  EXPECT_EQ(std::memcmp(mask, defaults, sizeof mask), 0);
}


// A process that ends with its windows open: below, the window a record
// window leaves for the next one; on top, a record window with its form
// still open; its message window; and a form shown in a window that is not
// its own (a dialog's, which outlives it).
struct EndPcsOpenWindows {
  WindowPtr leftForNext;
  WindowPtr record;
  WindowPtr message;
};
EndPcsOpenWindows endPcsLeft{};
FormWindow* endPcsRecordForm = nullptr;
FormWindow* endPcsDialogForm = nullptr;
WindowPtr endPcsDialogWindow = nullptr;

WindowPtr EndPcsNewWindow() {
  const Rect bounds{60, 20, 260, 320};
  return NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "rec."), false, 0,
                         reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
}

void EndPcsEndWithWindowsOpen() {
  CurrentProcessContext->creatorWaits = 0;
  endPcsLeft.leftForNext = EndPcsNewWindow();
  endPcsLeft.record = EndPcsNewWindow();
  ASSERT_TRUE(PushProcessWindowOnTop(endPcsLeft.leftForNext));
  ASSERT_TRUE(PushProcessWindowOnTop(endPcsLeft.record));
  // What the open built and the close releases.
  endPcsRecordForm->window = endPcsLeft.record;
  endPcsRecordForm->opened = 1;
  endPcsRecordForm->areas = AllocZeroedHandle(32);
  FormShell().registerWindow(endPcsRecordForm);
  endPcsDialogForm->window = endPcsDialogWindow;
  FormShell().registerWindow(endPcsDialogForm);
  endPcsLeft.message = EndPcsNewWindow();
  CurrentProcessContext->forms.messageWindow = endPcsLeft.message;
  endedNumber = currentProcess;
  EndProcess(int16_t(-currentProcess));
}

// The next process shows the dialog's window on its stack: the ended
// process's form must not be found in it.
FormWindow* endPcsFoundInDialogWindow = nullptr;
void EndPcsLookInDialogWindow() {
  CurrentProcessContext->creatorWaits = 0;
  found.ran = true;
  if (PushProcessWindowOnTop(endPcsDialogWindow))
    endPcsFoundInDialogWindow = FormShell().formWindowOfWindow(endPcsDialogWindow);
  EndProcess(int16_t(-currentProcess));
}

TEST_F(ProcessEndFormState, TheEndClosesTheWindowsOfItsStackTheirFormsAndItsMessageWindow) {
  FormShellHooks shell{};
  FillFormWindowShellHooks(&shell);  // as the program does
  shell.processNumber = [] { return currentProcess; };
  InstallFormShellHooks(&shell);
  InstallProcessWindowClosers();
  const int16_t number = Start(EndAtOnce);
  Passes(2);
  ASSERT_NE(number, 0);
  endPcsDialogWindow = EndPcsNewWindow();
  endPcsRecordForm = new FormWindow{};
  endPcsDialogForm = new FormWindow{};
  const int32_t handlesBefore = LiveHandleCount();
  const int64_t memoryBefore = MemoryInUse();
  const size_t poolBefore = gMemPool ? gMemPool->GetUsedBytes() : 0;

  ASSERT_EQ(Start(EndPcsEndWithWindowsOpen), number);
  Passes(3);
  ASSERT_EQ(endedNumber, number);
  ASSERT_EQ(LiveProcessContext(number), nullptr);
  EXPECT_FALSE(IsLiveWindowRecord(endPcsLeft.record));
  EXPECT_FALSE(IsLiveWindowRecord(endPcsLeft.leftForNext));
  EXPECT_FALSE(IsLiveWindowRecord(endPcsLeft.message));
  // The form went through its own close: what its open built is released.
  EXPECT_EQ(endPcsRecordForm->opened, 0);
  EXPECT_EQ(endPcsRecordForm->areas, nullptr);
  EXPECT_EQ(LiveHandleCount(), handlesBefore);
  EXPECT_EQ(MemoryInUse(), memoryBefore);
  if (gMemPool) {
    EXPECT_EQ(gMemPool->GetUsedBytes(), poolBefore);
  }
  // The frames that owned the forms never come back: the test frees them.
  delete endPcsRecordForm;
  endPcsRecordForm = nullptr;
  delete endPcsDialogForm;
  endPcsDialogForm = nullptr;

  found = FoundState{};
  ASSERT_EQ(Start(EndPcsLookInDialogWindow), number);
  Passes(3);
  ASSERT_TRUE(found.ran);
  EXPECT_EQ(endPcsFoundInDialogWindow, nullptr);
  if (IsLiveWindowRecord(endPcsDialogWindow)) DisposeWindowRecord(endPcsDialogWindow);
  endPcsDialogWindow = nullptr;
}

}  // namespace
