#include "forms/focus/data_entry.h"

#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "forms/runtime/run_time_services.h"

namespace {
TextScrollBarUpdate gTextScrollBarUpdate = nullptr;
}  // namespace

bool ObjectIsEnterable(Handle, Handle, bool, FormWindow*, bool* isPicture, bool* isBoolean) {
  if (isPicture) *isPicture = false;
  if (isBoolean) *isBoolean = false;
  return true;
}
bool ObjectAcceptsClick(Handle, FormEventContext*) { return true; }
bool ObjectCanHoldFocus(Handle) { return true; }
Handle FindEnterableObject(Handle, Handle, Handle, bool, FormWindow*) { return nullptr; }
Handle FirstEnterableObject(FormWindow*, bool) { return nullptr; }
bool ObjectNotTouchedByMethod(Handle, FormEventContext*) { return true; }
bool ValidateEntryValue(Handle, RecordBuffer*, Handle, Handle, int16_t, int32_t, Handle, int16_t, bool,
                        FormEventContext*) {
  return true;
}
bool LeaveEntry(bool, FormEventContext*) { return true; }
bool ValidateEntryInPlace(FormEventContext*) { return true; }
void EndListItemEditing(Handle) {}
void MarkEntryModified(FormEventContext*) {}
void ComputeRecordModified(FormWindow*) {}
void UpdateWindowKeyInput(FormWindow*) {}
int16_t DateEntryStyle(Handle, ConstStringPtr) { return 4; }
void InstallTextScrollBarUpdate(TextScrollBarUpdate update) { gTextScrollBarUpdate = update; }
void AddDataEntryHandlers(FormRunHandlers*) {}
void AddDataEntryServices(FormRunTimeServices*) {}
