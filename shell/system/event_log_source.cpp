/*
 * Writes messages to the Windows event log through functions looked up at run time. OpenEventLog
 * makes the one object, binds the functions, writes the registry keys and registers the source;
 * LogSystemEventList then works out the type from the event id and passes the arguments to Report.
 * If the object, the functions or the source are missing, a report returns 0xFFFF and nothing else
 * happens. The registry step also enters the program in a per-user list of mouse exceptions.
 */
#include "shell/system/event_log_source.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/config/registry.h"
#include "platform/mod/modules.h"
#include "platform/svc/event_log.h"
#include "platform/text/charsets.h"

EventLogSource* EventLog = nullptr;

namespace {

using ReportEventProc = decltype(&win::ReportEventA);
using RegisterEventSourceProc = decltype(&win::RegisterEventSourceA);
using DeregisterEventSourceProc = decltype(&win::DeregisterEventSource);

// A length-prefixed Mac text as a zero-terminated Windows one.
std::string WindowsText(ConstStringPtr text) {
  std::string out(reinterpret_cast<const char*>(text + 1), text[0]);
  TextToNative(out.data(), out.data(), int32_t(out.size()));
  return out;
}

void SetText(win::HKEY key, const char* name, uint32_t type, const std::string& text) {
  win::RegSetValueExA(key, name, 0, type, reinterpret_cast<const uint8_t*>(text.c_str()),
                      uint32_t(text.size() + 1));
}

}  // namespace

// The top two bits pick the type: 0xC0000007 >> 30 is 3, an error, and 0x80000006 >> 30 is 2, a
// warning. The shift cannot give more than 3, so the table needs no range check.
uint16_t EventTypeOfId(uint32_t eventId) {
  static const uint16_t types[] = {win::EVENTLOG_SUCCESS, win::EVENTLOG_INFORMATION_TYPE,
                                   win::EVENTLOG_WARNING_TYPE, win::EVENTLOG_ERROR_TYPE};
  return types[eventId >> 30];
}

// The source is given back before the library is freed, since the function that does it lives in
// that library.
EventLogSource::~EventLogSource() {
  if (source && deregisterEventSource)
    reinterpret_cast<DeregisterEventSourceProc>(deregisterEventSource)(source);
  if (library) win::FreeLibrary(static_cast<win::HMODULE>(library));
}

void EventLogSource::Bind() {
  auto* module = win::LoadLibraryA("advapi32.dll");
  library = module;
  if (!module) return;
  reportEvent = reinterpret_cast<void*>(win::GetProcAddress(module, "ReportEventA"));
  registerEventSource = reinterpret_cast<void*>(win::GetProcAddress(module, "RegisterEventSourceA"));
  deregisterEventSource = reinterpret_cast<void*>(win::GetProcAddress(module, "DeregisterEventSource"));
  // One missing function turns reporting off as a whole; the library stays loaded until the
  // destructor frees it.
  available = reportEvent && registerEventSource && deregisterEventSource ? 1 : 0;
}

int32_t EventLogSource::Register(ConstStringPtr sourceName) {
  if (!available) return -1;
  source = reinterpret_cast<RegisterEventSourceProc>(registerEventSource)(nullptr, WindowsText(sourceName).c_str());
  return source ? 0 : -1;
}

int32_t EventLogSource::Report(uint16_t type, uint32_t eventId, uint32_t dataSize, const uintptr_t* arguments) {
  if (!available || !source) return 0xFFFF;
  std::vector<std::string> texts;
  for (const uintptr_t* argument = arguments; argument && *argument; ++argument) {
    if (*argument > 255)
      texts.push_back(WindowsText(reinterpret_cast<ConstStringPtr>(*argument)));
    else
      texts.push_back(std::to_string(*argument));
  }
  std::vector<const char*> pointers;
  // Pointers are taken once the texts are complete, because a growing vector moves its strings and
  // would leave earlier pointers dangling.
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  bool reported = reinterpret_cast<ReportEventProc>(reportEvent)(
      source, type, 0, eventId, nullptr, uint16_t(pointers.size()), dataSize,
      pointers.empty() ? nullptr : pointers.data(), nullptr);
  return reported ? 0 : 0xFFFF;
}

void RegisterEventSourceKeys(ConstStringPtr sourceName, ConstStringPtr messageFile) {
  std::string name = WindowsText(sourceName);
  win::HKEY application = 0, key = 0;
  if (win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, kEventLogKey, 0, win::KEY_READ, &application) != 0) return;
  // The result is checked after the parent key is closed, so that key is not leaked on failure.
  int32_t opened = win::RegCreateKeyExA(application, name.c_str(), 0, nullptr, 0, win::KEY_ALL_ACCESS, nullptr,
                                        &key, nullptr);
  win::RegCloseKey(application);
  if (opened != 0) return;
  SetText(key, "EventMessageFile", win::REG_EXPAND_SZ, WindowsText(messageFile));
  win::RegCloseKey(key);

  char program[512];
  uint32_t length = win::GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) return;
  const char* slash = std::strrchr(program, '\\');
  std::string fileName = slash ? slash + 1 : program;

  // The list keeps 16 bytes of the name: a longer name is compared as kept,
  // or every start would add another entry.
  fileName = fileName.substr(0, 15);
  win::HKEY exceptions = 0;
  if (win::RegCreateKeyExA(win::HKEY_CURRENT_USER, kMouseExceptionsKey, 0, nullptr, 0, win::KEY_ALL_ACCESS,
                           nullptr, &exceptions, nullptr) != 0)
    return;
  // A new entry is numbered one above the largest, not by how many there are: with subkeys 1, 2
  // and 5 it becomes 6 and overwrites none. A subkey that is not a number counts as 0.
  int32_t largest = 0;
  char subkey[256];
  for (uint32_t i = 0; win::RegEnumKeyA(exceptions, i, subkey, sizeof subkey) == 0; ++i) {
    largest = std::max(largest, int32_t(std::strtol(subkey, nullptr, 10)));
    win::HKEY entry = 0;
    if (win::RegOpenKeyExA(exceptions, subkey, 0, win::KEY_READ, &entry) != 0) continue;
    // Zero-filled and read one byte short of its size, so the text ends in a zero even if the
    // stored value has none.
    char listed[260] = {};
    uint32_t size = sizeof listed - 1;
    bool same = win::RegQueryValueExA(entry, "Filename", nullptr, nullptr, reinterpret_cast<uint8_t*>(listed),
                                      &size) == 0 &&
                fileName == listed;
    win::RegCloseKey(entry);
    if (same) {
      win::RegCloseKey(exceptions);
      return;
    }
  }
  win::HKEY entry = 0;
  if (win::RegCreateKeyExA(exceptions, std::to_string(largest + 1).c_str(), 0, nullptr, 0, win::KEY_ALL_ACCESS,
                           nullptr, &entry, nullptr) == 0) {
    SetText(entry, "Description", win::REG_SZ, name);
    uint8_t field[16] = {};
    // At most 15 bytes are copied into the 16 zeroed ones, which leaves a terminator.
    std::memcpy(field, fileName.c_str(), fileName.size());
    win::RegSetValueExA(entry, "Filename", 0, win::REG_SZ, field, sizeof field);
    win::RegCloseKey(entry);
  }
  win::RegCloseKey(exceptions);
}

// A second call does nothing until CloseEventLog has run. The keys are written even when binding
// failed, and before the source of that name is registered.
void OpenEventLog(ConstStringPtr sourceName, ConstStringPtr messageFile) {
  if (EventLog) return;
  EventLog = new EventLogSource;
  if (!EventLog) return;
  EventLog->Bind();
  RegisterEventSourceKeys(sourceName, messageFile);
  EventLog->Register(sourceName);
}

int32_t LogSystemEventList(uint32_t eventId, const uintptr_t* arguments) {
  if (!EventLog) return 0xFFFF;
  return EventLog->Report(EventTypeOfId(eventId), eventId, 0, arguments);
}

void CloseEventLog() {
  delete EventLog;
  EventLog = nullptr;
}
