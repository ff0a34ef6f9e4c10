/*
 * Keeps the calls that the program installs for the start and end of a process, and forwards the
 * shell's requests to them. An installer replaces the earlier call, and a request with nothing
 * installed is passed over. DisposeWindowStack does more than forward: it also settles who
 * disposes of the message window.
 */
#include "shell/processes/process_neighbours.h"
#include "platform/base/install_slots.h"

#include "shell/processes/process_context.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/window_stack.h"

namespace {
PackageNoticeCall gPackageNotice = nullptr;
ProcessDocumentsCloser gDocumentsCloser = nullptr;
PackageWindowsCloser gWindowsCloser = nullptr;
ProcessFormStateReset gFormStateReset = nullptr;
// The two members may be null independently of each other, so having one says nothing about the
// other.
ProcessWindowClosers gWindowClosers{nullptr, nullptr};
ProcessDebugging gDebugging{nullptr, nullptr};
}  // namespace

// The slot is told whether a call is present, so installing null marks it unfilled again.
static InstallSlot packageNoticeCallSlot("InstallPackageNoticeCall", SlotNeed::kRequired);
void InstallPackageNoticeCall(PackageNoticeCall call) {
  packageNoticeCallSlot.Fill(call != nullptr);
  gPackageNotice = call;
}
static InstallSlot processDocumentsCloserSlot("InstallProcessDocumentsCloser", SlotNeed::kRequired);
void InstallProcessDocumentsCloser(ProcessDocumentsCloser closer) {
  processDocumentsCloserSlot.Fill(closer != nullptr);
  gDocumentsCloser = closer;
}
static InstallSlot packageWindowsCloserSlot("InstallPackageWindowsCloser", SlotNeed::kRequired);
void InstallPackageWindowsCloser(PackageWindowsCloser closer) {
  packageWindowsCloserSlot.Fill(closer != nullptr);
  gWindowsCloser = closer;
}
static InstallSlot processFormStateResetSlot("InstallProcessFormStateReset", SlotNeed::kRequired);
void InstallProcessFormStateReset(ProcessFormStateReset reset) {
  processFormStateResetSlot.Fill(reset != nullptr);
  gFormStateReset = reset;
}
// Unlike the other installers here, this one reports to no slot.
void SetProcessWindowClosers(const ProcessWindowClosers* closers) {
  gWindowClosers = closers ? *closers : ProcessWindowClosers{nullptr, nullptr};
}

static InstallSlot processDebuggingSlot("InstallProcessDebugging", SlotNeed::kRequired);
void InstallProcessDebugging(const ProcessDebugging* calls) {
  processDebuggingSlot.Fill(calls != nullptr);
  gDebugging = calls ? *calls : ProcessDebugging{nullptr, nullptr};
}
// begin takes no argument and so cannot be told which process is meant; it is called only when the
// context is the current one. end is given its context and needs no such test.
void DebuggerProcessStart(ProcessContext* context) {
  if (gDebugging.begin != nullptr && context == CurrentProcessContext) gDebugging.begin();
}
void DebuggerProcessEnd(ProcessContext* context) {
  if (gDebugging.end != nullptr) gDebugging.end(context);
}

void TellPackages(int16_t selector) {
  if (gPackageNotice != nullptr) gPackageNotice(selector, 0);
}
void CloseProcessDocuments(ProcessContext* context) {
  if (gDocumentsCloser != nullptr) gDocumentsCloser(context);
}
void ClosePackageWindowsOf(int16_t process) {
  if (gWindowsCloser != nullptr) gWindowsCloser(process);
}
// Takes down the stack, then a message window that was not on it, and last the forms' remaining
// entries for the process.
void DisposeWindowStack(ProcessContext* context) {
  if (!context) return;
  WindowPtr message = context->forms.messageWindow;
  // Cleared first, so that nothing running during the teardown finds the window through the
  // context.
  context->forms.messageWindow = nullptr;
  // A message window shown on the stack goes with the stack.
  if (message && WindowStackLevelIn(context, message) > 0) message = nullptr;
  DisposeWindowStackOf(context, gWindowClosers.closeFormsIn);
  if (message) {
    UnregisterWindow(message);
    DisposeWindowRecord(message);
  }
  if (gWindowClosers.forgetProcess) gWindowClosers.forgetProcess(context->slot);
}
void ResetProcessFormState(int16_t process) {
  if (gFormStateReset != nullptr) gFormStateReset(process);
}
