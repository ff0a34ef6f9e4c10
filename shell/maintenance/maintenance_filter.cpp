/*
 * Passes events on to the dialogs' router and tells a maintenance run when to stop, judged by the
 * shared progress dialog pointer.
 */
#include "shell/maintenance/maintenance_filter.h"

#include "foundation/foundation.h"

DialogRecord* MaintenanceProgressDialog = nullptr;

uint8_t MaintenanceEventFilter(const EventRecord* event, bool* stop) {
  const ShellDialogServices& services = DialogServices();
  uint8_t answer = 0;
  if (event && services.DlgRouteEvent) {
    // The router may change the record it is given; the caller's stays.
    EventRecord copy = *event;
    answer = services.DlgRouteEvent(&copy);
  }
  // Checked after routing, because the event just routed may itself have closed the dialog.
  if (stop) {
    DialogRecord* dialog = MaintenanceProgressDialog;
    *stop = dialog == nullptr || (services.DialogIsLive && !services.DialogIsLive(dialog));
  }
  return answer;
}

void MaintenanceFilterReset() { MaintenanceProgressDialog = nullptr; }
