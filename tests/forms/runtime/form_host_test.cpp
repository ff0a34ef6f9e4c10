// The process's form-run state kept around a form run inside it: what is
// kept, the event word cleared for the inner run, everything put back after.
#include <gtest/gtest.h>

#include "forms/runtime/form_host.h"
#include "forms/runtime/form_methods.h"
#include "forms/runtime/form_window.h"

namespace {

int16_t gRunStateProcess = 3;

class FormRunStateKeep : public ::testing::Test {
 protected:
  void SetUp() override {
    FormShellHooks shell{};
    shell.processNumber = [] { return gRunStateProcess; };
    InstallFormShellHooks(&shell);
    gRunStateProcess = 3;
  }
  void TearDown() override {
    ResetFormRunState(3);
    ResetFormRunState(4);
    InstallFormShellHooks(nullptr);
  }
};

TEST_F(FormRunStateKeep, AnInnerRunChangesTheStateAndTheOuterGetsItsOwnBack) {
  FormWindow outer{}, inner{};
  static const ObjectMethodReference method{};
  Handle drawn = reinterpret_cast<Handle>(intptr_t(0x40));
  FormRunState* state = CurrentFormRunState();
  state->formRecord = ProcessFormRecord{4, 11, 12, 0};
  state->eventWord = 7;
  state->currentFormWindow = &outer;
  state->inFormEvent = 1;
  state->dialogFormMode = 1;
  state->runningObjectMethod = &method;
  state->subformBeingDrawn = drawn;
  state->drawClip = Rect{1, 2, 3, 4};
  state->nestingLevel = 2;  // not one of the six: the inner run leaves it balanced

  FormEventState kept{};
  KeepFormRunState(&kept);
  EXPECT_EQ(state->eventWord, 0);  // the inner run starts without it
  EXPECT_EQ(kept.eventWord, 7);
  EXPECT_EQ(state->formRecord.eventCode, 4);  // the rest stays until the inner run changes it

  // The inner form runs its own events; another process's state is apart.
  *state = FormRunState{};
  state->formRecord = ProcessFormRecord{16, 0, 0, 0};
  state->eventWord = 3;
  state->currentFormWindow = &inner;
  state->drawClip = Rect{9, 9, 9, 9};
  state->nestingLevel = 2;
  gRunStateProcess = 4;
  CurrentFormRunState()->eventWord = 55;
  gRunStateProcess = 3;

  RestoreFormRunState(&kept);
  EXPECT_EQ(state->formRecord.eventCode, 4);
  EXPECT_EQ(state->formRecord.parameter, 11);
  EXPECT_EQ(state->formRecord.secondParameter, 12);
  EXPECT_EQ(state->eventWord, 7);
  EXPECT_EQ(state->currentFormWindow, &outer);
  EXPECT_EQ(state->inFormEvent, 1);
  EXPECT_EQ(state->dialogFormMode, 1);
  EXPECT_EQ(state->runningObjectMethod, &method);
  EXPECT_EQ(state->subformBeingDrawn, drawn);
  EXPECT_EQ(state->drawClip.bottom, 3);
  EXPECT_EQ(FormRunStateOf(4)->eventWord, 55);
  EXPECT_EQ(FormRunStateOf(3), state);
  EXPECT_EQ(FormRunStateOf(30000), nullptr);  // a process never seen has none
  KeepFormRunState(nullptr);
  RestoreFormRunState(nullptr);
}

}  // namespace
