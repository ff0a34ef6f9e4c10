#include "plugins/vtpro/entry/vt_area.h"

#include "platform/mem/handles.h"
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
