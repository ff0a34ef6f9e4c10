#include "plugins/vtpro/entry/vt_area.h"

#include <cstring>
#include <deque>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"

Handle VTNewOffscreenArea(Handle package) {
  Handle context = AllocZeroedHandle(int32_t(sizeof(VTAreaContext)));
  if (context == nullptr) return nullptr;
  Handle document = VTNewReport(true, VTPackage(package)->defaultSectionLabels);
  const uint32_t reference = document ? VTNewAreaToken(context) : 0;
  if (reference == 0 || VTRegisterArea(package, reference) != 0) {
    if (reference != 0) VTReleaseAreaToken(reference);
    VTDisposeReport(document);
    FreeHandle(context);
    return nullptr;
  }
  VTAreaContext* c = VTContext(context);
  c->reference = reference;
  c->package = package;
  c->document = document;
  c->rect = {0, 0, 100, 100};
  c->offscreen = 1;
  c->modified = 2;
  c->fieldDelimiter = 9;
  c->recordDelimiter = 13;
  c->textScope = 2;
  return context;
}

void VTDisposeAreaContext(Handle context) {
  if (context == nullptr) return;
  VTEndRun(context, 1);
  VTAreaContext* c = VTContext(context);
  VTUnregisterArea(c->package, c->reference);
  VTReleaseAreaToken(c->reference);
  VTDisposeReport(c->document);
  FreeHandle(context);
}

namespace {

// The close requests not yet taken: a queue, so that two requests made
// before a helper ran each get their window closed and their area freed.
struct CloseRequest {
  Handle package;
  uint32_t reference;
};
std::deque<CloseRequest> gCloseRequests;

void Yield(int32_t times) {
  for (int32_t i = 0; i < times; ++i) {
    EntryParamBlock b;
    VTClearParamBlock(&b);
    VTSendHost(EX_PROCESS_YIELD, &b);
  }
}

void CloseHostWindow(uint32_t reference) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = reinterpret_cast<void*>(uintptr_t(reference));
  VTSendHost(EX_WINDOW_CLOSE, &b);
}

}  // namespace

void VTRequestClose(Handle context) {
  if (context == nullptr) return;
  const VTAreaContext* c = VTContext(context);
  if (VTHostVersion() < 0x680) {
    CloseHostWindow(c->reference);
    return;
  }
  gCloseRequests.push_back({c->package, c->reference});
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = reinterpret_cast<void*>(&VTCloseWindowHelper);
  b.long3 = -16384;  // the host takes the stack size's magnitude
  std::memcpy(b.text2, "\x18$VTP Close Window Helper", 25);
  VTSendHost(EX_PROCESS_NEW_LOCAL, &b);
  // A helper that could not be started leaves nothing queued for later.
  if (b.long1 <= 0 && !gCloseRequests.empty()) {
    const CloseRequest request = gCloseRequests.back();
    gCloseRequests.pop_back();
    CloseHostWindow(request.reference);
    if (Handle alive = VTFindAreaContext(request.package, request.reference)) VTDisposeAreaContext(alive);
  }
}

void VTCloseWindowHelper() {
  if (!gCloseRequests.empty()) {
    const CloseRequest request = gCloseRequests.front();
    gCloseRequests.pop_front();
    Yield(3);
    CloseHostWindow(request.reference);
    Yield(9);
    // Other processes may have disposed of the area meanwhile.
    if (Handle alive = VTFindAreaContext(request.package, request.reference)) {
      VTDisposeAreaContext(alive);
      Yield(3);
    }
  }
  EntryParamBlock b;
  VTClearParamBlock(&b);
  VTSendHost(EX_TERMINATE_PROCESS, &b);
}

int32_t VTPendingCloseRequests() { return int32_t(gCloseRequests.size()); }
void VTDropCloseRequests() { gCloseRequests.clear(); }
