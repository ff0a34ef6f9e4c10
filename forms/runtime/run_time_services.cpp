#include "forms/runtime/run_time_services.h"
#include "platform/base/install_slots.h"

#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_update.h"
#include "foundation/text/dialog_services.h"

namespace {

// The form run time's own drawing and layout steps; tests install others.
void DefaultRefreshFormValues(FormWindow* form, Handle objects, Handle table, RecordBuffer* record, Handle focused,
                              Handle editor, int16_t tableNumber) {
  RefreshFormValues(form, objects, table, record, focused, editor, tableNumber);
}
bool DefaultPrepareObjectValues(Handle objects, Handle table, RecordBuffer* record) {
  return PrepareObjectValues(objects, table, record);
}
void DefaultMoveFormObject(FormWindow* form, Handle object, const Rect& rect, bool redraw) {
  // The caller invalidates the old and the new place itself; what belongs
  // to the object (its area, list or control) follows only on the shown
  // page, so an area of another page is not told to draw.
  MoveFormObject(form, object, rect, redraw);
}
void DefaultSendAreaEventToObject(FormWindow* form, Handle area, int16_t, int16_t event, const void* argument) {
  // A record given goes to the area as its data; without one the argument
  // is 0.
  if (argument)
    SendAreaEventRecord(form, area, event, argument);
  else
    SendAreaEventToObject(form, area, event, 0);
}

// The shell's scheduler shows the window a process has pending.
void DefaultFlushPendingWindow() {
  if (DialogServices().FlushPendingWindow) DialogServices().FlushPendingWindow();
}

// The help key (code 16) asks for the database's context help. Form objects
// keep no help topic here, so the help opens at its start (topic 0).
constexpr int16_t kContextHelpCode = 16;
bool DefaultShowHelpForKey(int16_t, int16_t code, int16_t, FormWindow*) {
  if (code != kContextHelpCode || !FormShell().openContextHelp) return false;
  return FormShell().openContextHelp(kContextHelpCode, 0);
}

FormRunTimeServices DefaultServices() {
  FormRunTimeServices s{};
  s.refreshAfterRecordChange = RefreshAfterRecordChange;
  s.refreshFormValues = DefaultRefreshFormValues;
  s.prepareObjectValues = DefaultPrepareObjectValues;
  s.moveFormObject = DefaultMoveFormObject;
  s.sendAreaEventToObject = DefaultSendAreaEventToObject;
  s.flushPendingWindow = DefaultFlushPendingWindow;
  s.showHelpForKey = DefaultShowHelpForKey;
  return s;
}

FormRunTimeServices gRunTimeServices = DefaultServices();

}  // namespace

static InstallSlot formRunTimeServicesSlot("InstallFormRunTimeServices", SlotNeed::kRequired);
void InstallFormRunTimeServices(const FormRunTimeServices* services) {
  formRunTimeServicesSlot.Fill(services != nullptr);
  gRunTimeServices = services ? *services : DefaultServices();
}
const FormRunTimeServices& FormRunTime() { return gRunTimeServices; }
