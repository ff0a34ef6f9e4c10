/*
 * Pairs function names with addresses in one fixed table, so that a lookup by name can reach
 * functions of different signatures through a single pointer type.
 */
#include "platform/svc/advapi_exports.h"

#include "platform/svc/event_log.h"
#include "platform/svc/service_control.h"

namespace {

// Erases the signature so that every function fits the same table column; whoever binds one has to
// cast it back to its true type before the call.
template <typename F>
win::FARPROC Proc(F f) {
  return reinterpret_cast<win::FARPROC>(f);
}

}  // namespace

const SystemExport* AdvapiExports(int32_t* count) {
  // Static storage keeps the returned pointer valid after the return. The count is derived from
  // the array, so a new row needs no second edit.
  static const SystemExport exports[] = {
      {"CloseServiceHandle", Proc(&win::CloseServiceHandle)},
      {"CreateServiceA", Proc(&win::CreateServiceA)},
      {"ChangeServiceConfigA", Proc(&win::ChangeServiceConfigA)},
      {"DeleteService", Proc(&win::DeleteService)},
      {"OpenSCManagerA", Proc(&win::OpenSCManagerA)},
      {"OpenServiceA", Proc(&win::OpenServiceA)},
      {"QueryServiceConfigA", Proc(&win::QueryServiceConfigA)},
      {"QueryServiceStatus", Proc(&win::QueryServiceStatus)},
      {"RegisterServiceCtrlHandlerA", Proc(&win::RegisterServiceCtrlHandlerA)},
      {"SetServiceStatus", Proc(&win::SetServiceStatus)},
      {"StartServiceCtrlDispatcherA", Proc(&win::StartServiceCtrlDispatcherA)},
      {"EnumServicesStatusA", Proc(&win::EnumServicesStatusA)},
      {"RegisterEventSourceA", Proc(&win::RegisterEventSourceA)},
      {"ReportEventA", Proc(&win::ReportEventA)},
      {"DeregisterEventSource", Proc(&win::DeregisterEventSource)},
  };
  *count = int32_t(sizeof exports / sizeof exports[0]);
  return exports;
}
