// The server's event source in the system's event log
// (platform/svc/event_log.h), its functions bound by name from
// "advapi32.dll" so that a system without them reports nothing.
//
// One EventLogSource, owned by the global below, made by OpenEventLog at
// start-up and deleted by CloseEventLog in the quit sequence. Main thread only.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

// Event ids (severity in the top two bits) and their event types.
constexpr uint32_t kEventTransactionProblem = 0x80000001u;
constexpr uint32_t kEventDatabaseOpened = 0x00000002u;
constexpr uint32_t kEventWebServerStarted = 0x00000003u;
constexpr uint32_t kEventWebServer = 0x00000004u;
constexpr uint32_t kEventCommandWarning = 0x80000006u;
constexpr uint32_t kEventCommandError = 0xC0000007u;
constexpr uint32_t kEventCommandInformation = 0x40000008u;
constexpr uint32_t kEventPublicationFailed = 0xC0000009u;
uint16_t EventTypeOfId(uint32_t eventId);

constexpr const char* kEventMessageFile = "QZMSG.DLL";
constexpr const char* kEventLogKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";
constexpr const char* kMouseExceptionsKey = "Control Panel\\Microsoft Input Devices\\Mouse\\Exceptions";

class EventLogSource : public VObject {
 public:
  ~EventLogSource() override;
  // Loads "advapi32.dll" and takes its three functions.
  void Bind();
  // 0 registered, -1 otherwise.
  int32_t Register(ConstStringPtr sourceName);
  // An argument above 255 is a length-prefixed text (Mac set), one of 255 or
  // less a number; the list ends at the first null. 0, or 0xFFFF when nothing
  // could be reported.
  int32_t Report(uint16_t type, uint32_t eventId, uint32_t dataSize, const uintptr_t* arguments);

  void* library = nullptr;
  void* source = nullptr;
  int32_t available = 0;
  void* reportEvent = nullptr;
  void* registerEventSource = nullptr;
  void* deregisterEventSource = nullptr;
};

extern EventLogSource* EventLog;

// Both texts length-prefixed (Mac set).
void OpenEventLog(ConstStringPtr sourceName, ConstStringPtr messageFile);
void RegisterEventSourceKeys(ConstStringPtr sourceName, ConstStringPtr messageFile);
// The arguments: length-prefixed texts or numbers up to 255, ending with a
// null (pass them as uintptr_t). 0, or 0xFFFF when nothing was reported.
int32_t LogSystemEventList(uint32_t eventId, const uintptr_t* arguments);
template <typename... Args>
int32_t LogSystemEvent(uint32_t eventId, Args... arguments) {
  const uintptr_t list[] = {uintptr_t(arguments)..., 0};
  return LogSystemEventList(eventId, list);
}
void CloseEventLog();
