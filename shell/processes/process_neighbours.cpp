#include "shell/processes/process_neighbours.h"

#include "shell/processes/process_context.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/window_stack.h"

namespace {
PackageNoticeCall gPackageNotice = nullptr;
ProcessDocumentsCloser gDocumentsCloser = nullptr;
PackageWindowsCloser gWindowsCloser = nullptr;
ProcessFormStateReset gFormStateReset = nullptr;
ProcessWindowClosers gWindowClosers{nullptr, nullptr};
}  // namespace

void InstallPackageNoticeCall(PackageNoticeCall call) { gPackageNotice = call; }
void InstallProcessDocumentsCloser(ProcessDocumentsCloser closer) { gDocumentsCloser = closer; }
void InstallPackageWindowsCloser(PackageWindowsCloser closer) { gWindowsCloser = closer; }
void InstallProcessFormStateReset(ProcessFormStateReset reset) { gFormStateReset = reset; }
void SetProcessWindowClosers(const ProcessWindowClosers* closers) {
  gWindowClosers = closers ? *closers : ProcessWindowClosers{nullptr, nullptr};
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
void DisposeWindowStack(ProcessContext* context) {
  if (!context) return;
  WindowPtr message = context->forms.messageWindow;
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
