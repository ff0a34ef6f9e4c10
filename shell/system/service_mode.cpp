#include "shell/system/service_mode.h"
#include "platform/base/install_slots.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fs/volumes.h"
#include "platform/fs/win_files.h"
#include "platform/mod/modules.h"
#include "platform/svc/service_control.h"
#include "platform/text/charsets.h"
#include "shell/system/service_names.h"

namespace {

constexpr int32_t kStartWaitMs = 15000;
constexpr int32_t kAnswerWaitMs = 30000;
constexpr uint32_t kManagerRead = 0x80000000u;
constexpr uint32_t kManagerEnumerate = 4;
constexpr uint32_t kServiceRights = 0xF01BF;  // all but pause and continue
constexpr uint32_t kOwnInteractive = 0x110;
constexpr uint32_t kNoFileErrorBoxes = 0x8001;

// An auto-reset event between the two threads.
class Event {
 public:
  void Set() {
    std::lock_guard<std::mutex> hold(lock_);
    signalled_ = true;
    changed_.notify_all();
  }
  bool Wait(int32_t milliseconds) {
    std::unique_lock<std::mutex> hold(lock_);
    bool got = changed_.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return signalled_; });
    signalled_ = false;
    return got;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

// The twelve functions, bound by name.
struct ServiceApi {
  win::HMODULE library = nullptr;
  decltype(&win::CloseServiceHandle) CloseServiceHandle = nullptr;
  decltype(&win::CreateServiceA) CreateServiceA = nullptr;
  decltype(&win::ChangeServiceConfigA) ChangeServiceConfigA = nullptr;
  decltype(&win::DeleteService) DeleteService = nullptr;
  decltype(&win::OpenSCManagerA) OpenSCManagerA = nullptr;
  decltype(&win::OpenServiceA) OpenServiceA = nullptr;
  decltype(&win::QueryServiceConfigA) QueryServiceConfigA = nullptr;
  decltype(&win::QueryServiceStatus) QueryServiceStatus = nullptr;
  decltype(&win::RegisterServiceCtrlHandlerA) RegisterServiceCtrlHandlerA = nullptr;
  decltype(&win::SetServiceStatus) SetServiceStatus = nullptr;
  decltype(&win::StartServiceCtrlDispatcherA) StartServiceCtrlDispatcherA = nullptr;
  decltype(&win::EnumServicesStatusA) EnumServicesStatusA = nullptr;
};
ServiceApi api;

std::atomic<uint8_t> serviceFlag{0};
std::atomic<uint8_t> mayInteract{0};
std::atomic<win::SERVICE_STATUS_HANDLE> statusHandle{0};
std::atomic<uint32_t> currentStateCode{kServiceStateStartPending};
// Held by the main thread until its first wait, and by the service thread
// while it may signal it: a wait that timed out never frees it under the other.
std::shared_ptr<Event> startEvent;
std::shared_ptr<Event> serviceStartSignal;
std::thread* serviceThread = nullptr;

std::mutex exchangeLock;
std::mutex reportLock;
ServiceRequest exchange{0, 0, 0, 0};
Event* answerEvent = nullptr;

uint8_t installedAnswer = 0;  // 0 unknown, 1 installed, 2 not
ServiceShutdownProc shutdownProc = nullptr;

template <typename F>
bool Bind(F* slot, const char* name) {
  *slot = reinterpret_cast<F>(win::GetProcAddress(api.library, name));
  return *slot != nullptr;
}

void SignalStart() {
  if (serviceStartSignal) serviceStartSignal->Set();
}

// The Windows path of a structure's specification; false when it has none.
bool StructurePath(const FileSpec* structure, std::string* path) {
  if (!structure || structure->name[0] == 0) return false;
  Str63 name;
  std::memcpy(name, structure->name, sizeof name);
  TextToNative(name + 1, name + 1, name[0]);
  return FullPathFromSpec(structure->volume, structure->folderId, name, path) == 0 && path->size() <= 255;
}

// Every service in `state` (all Win32 types): key names and states. False
// when the size query failed with another error than "more data".
bool ListServices(win::SC_HANDLE manager, uint32_t state, std::vector<std::string>* names,
                  std::vector<uint32_t>* states) {
  uint32_t needed = 0, count = 0, resume = 0;
  if (api.EnumServicesStatusA(manager, win::SERVICE_WIN32, state, nullptr, 0, &needed, &count, &resume))
    return true;
  if (win::GetLastError() != win::ERROR_MORE_DATA) return false;
  std::vector<uint8_t> buffer(needed);
  auto* records = reinterpret_cast<win::ENUM_SERVICE_STATUSA*>(buffer.data());
  resume = 0;
  if (!api.EnumServicesStatusA(manager, win::SERVICE_WIN32, state, records, needed, &needed, &count, &resume))
    return true;
  for (uint32_t i = 0; i < count; ++i) {
    names->push_back(records[i].lpServiceName);
    if (states) states->push_back(records[i].ServiceStatus.dwCurrentState);
  }
  return true;
}

// A service's stored configuration (empty when it cannot be read).
std::vector<uint8_t> ReadConfig(win::SC_HANDLE service) {
  uint32_t needed = 0;
  std::vector<uint8_t> buffer;
  if (api.QueryServiceConfigA(service, nullptr, 0, &needed) ||
      win::GetLastError() != win::ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return buffer;
  buffer.resize(needed);
  if (!api.QueryServiceConfigA(service, reinterpret_cast<win::QUERY_SERVICE_CONFIGA*>(buffer.data()), needed,
                               &needed))
    buffer.clear();
  return buffer;
}

void ServiceThread() {
  const win::SERVICE_TABLE_ENTRYA table[] = {{"coucou", ServiceMain}, {nullptr, nullptr}};
  if (!api.StartServiceCtrlDispatcherA(table)) {
    serviceFlag = 0;
    SignalStart();
  }
}

}  // namespace

uint32_t SystemServiceState(uint32_t stateCode) {
  static const uint32_t states[] = {win::SERVICE_RUNNING, win::SERVICE_STOPPED, win::SERVICE_START_PENDING,
                                    win::SERVICE_STOP_PENDING, win::SERVICE_PAUSED};
  return stateCode < 5 ? states[stateCode] : win::SERVICE_RUNNING;
}

static InstallSlot serviceShutdownSlot("InstallServiceShutdown", SlotNeed::kRequired);
void InstallServiceShutdown(ServiceShutdownProc proc) {
  serviceShutdownSlot.Fill(proc != nullptr);
  shutdownProc = proc;
}

bool ServiceApiAvailable() { return api.library != nullptr; }

bool BindServiceApi() {
  if (api.library) return true;
  const uint32_t errorMode = win::SetErrorMode(kNoFileErrorBoxes);
  api.library = win::LoadLibraryA("ADVAPI32.DLL");
  win::SetErrorMode(errorMode);
  if (!api.library) return false;
  bool all = Bind(&api.CloseServiceHandle, "CloseServiceHandle") & Bind(&api.CreateServiceA, "CreateServiceA") &
             Bind(&api.ChangeServiceConfigA, "ChangeServiceConfigA") & Bind(&api.DeleteService, "DeleteService") &
             Bind(&api.OpenSCManagerA, "OpenSCManagerA") & Bind(&api.OpenServiceA, "OpenServiceA") &
             Bind(&api.QueryServiceConfigA, "QueryServiceConfigA") &
             Bind(&api.QueryServiceStatus, "QueryServiceStatus") &
             Bind(&api.RegisterServiceCtrlHandlerA, "RegisterServiceCtrlHandlerA") &
             Bind(&api.SetServiceStatus, "SetServiceStatus") &
             Bind(&api.StartServiceCtrlDispatcherA, "StartServiceCtrlDispatcherA") &
             Bind(&api.EnumServicesStatusA, "EnumServicesStatusA");
  win::SC_HANDLE manager = all ? api.OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS) : nullptr;
  if (manager) {
    api.CloseServiceHandle(manager);
    return true;
  }
  win::FreeLibrary(api.library);
  api = ServiceApi{};
  return false;
}

int32_t CountServerServices() {
  if (!api.library) return 0;
  win::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, kManagerEnumerate);
  if (!manager) return 0;
  std::vector<std::string> names;
  ListServices(manager, win::SERVICE_STATE_ALL, &names, nullptr);
  api.CloseServiceHandle(manager);
  int32_t count = 0;
  for (const std::string& name : names) count += IsServerServiceName(name.c_str());
  return count;
}

int32_t StartServiceMode(const char* commandLine) {
  if (api.library) return 0;
  const char* p = commandLine ? commandLine : "";
  while (*p) {
    while (*p == ' ') ++p;
    if (p[0] == '-' && p[1] == 's') serviceFlag = 1;
    while (*p && *p != ' ') ++p;
  }
  if (!BindServiceApi()) {
    serviceFlag = 0;
    return -1;
  }
  // Only a "-s" start looks through the installed services.
  if (serviceFlag && CountServerServices() == 0) {
    serviceFlag = 0;
    return 0;
  }
  if (serviceFlag) {
    startEvent = std::make_shared<Event>();
    serviceStartSignal = startEvent;
    serviceThread = new std::thread(ServiceThread);
  }
  return 0;
}

void ServiceMain(uint32_t argc, char** argv) {
  serviceFlag = 1;
  const char* keyName = argc > 0 && argv[0] ? argv[0] : "";
  statusHandle = api.RegisterServiceCtrlHandlerA(keyName, ServiceControlHandler);
  mayInteract = ServiceMayInteract(keyName);
  SignalStart();
  if (!PostServiceRequest(1)) return;
  ServiceRequest answer;
  {
    std::lock_guard<std::mutex> hold(exchangeLock);
    answer = exchange;
  }
  if (answer.code == 0)
    ReportServiceStatus(0, answer.state);
  else
    ReportServiceStatus(answer.code, kServiceStateStopPending);
}

void ServiceControlHandler(uint32_t control) {
  if (control < win::SERVICE_CONTROL_STOP || control > win::SERVICE_CONTROL_SHUTDOWN) return;
  if (!PostServiceRequest(control + 1)) return;
  ServiceRequest answer;
  {
    std::lock_guard<std::mutex> hold(exchangeLock);
    answer = exchange;
  }
  if (answer.code == 0) {
    ReportServiceStatus(0, answer.state);
  } else {
    ReportServiceStatus(answer.code, kServiceStateRunning);
    currentStateCode = kServiceStateRunning;
  }
}

bool PostServiceRequest(uint32_t request) {
  std::unique_lock<std::mutex> hold(exchangeLock);
  if (exchange.pending || answerEvent) return false;
  if (request == 5) {
    exchange.request = request;
    exchange.state = currentStateCode;
    exchange.code = 0;
    return true;
  }
  Event event;
  answerEvent = &event;
  exchange.code = 0;
  exchange.request = request;
  exchange.pending = 1;
  hold.unlock();
  bool answered = event.Wait(kAnswerWaitMs);
  hold.lock();
  answerEvent = nullptr;
  exchange.pending = 0;
  return answered;
}

void ReportServiceStatus(uint32_t code, uint32_t stateCode) {
  // Both threads report: the check of the current state and the report go
  // together, or a late start-pending could follow the running state.
  std::lock_guard<std::mutex> hold(reportLock);
  win::SERVICE_STATUS_HANDLE handle = statusHandle;
  if (!handle || (stateCode == kServiceStateStartPending && currentStateCode == kServiceStateRunning)) return;
  win::SERVICE_STATUS status{0x30, SystemServiceState(stateCode), 5, code, code, 0, 0};
  api.SetServiceStatus(handle, &status);
  currentStateCode = stateCode;
}

void WaitServiceStart() {
  if (!startEvent) return;
  startEvent->Wait(kStartWaitMs);
  startEvent.reset();
}

bool IsRunningAsService() {
  WaitServiceStart();
  return serviceFlag != 0;
}

bool CanShowDialogs() {
  WaitServiceStart();
  return serviceFlag ? mayInteract != 0 : true;
}

bool TakeServiceRequest(ServiceRequest* request) {
  std::lock_guard<std::mutex> hold(exchangeLock);
  if (!exchange.pending) return false;
  *request = exchange;
  return true;
}

void AnswerServiceRequest(const ServiceRequest& request) {
  std::lock_guard<std::mutex> hold(exchangeLock);
  exchange.pending = 0;
  if (answerEvent) {
    exchange.request = request.request;
    exchange.state = request.state;
    exchange.code = request.code;
    answerEvent->Set();
  }
}

void ServiceIdle() {
  ServiceRequest request;
  if (!TakeServiceRequest(&request)) return;
  request.code = 0;
  switch (request.request) {
    case 1:
      request.state = kServiceStateStartPending;
      break;
    case 2:
    case 6:
      if (shutdownProc) shutdownProc(request.request == 2 ? 1 : 0);
      request.state = kServiceStateStopPending;
      break;
    default:  // pause and continue keep the state
      break;
  }
  AnswerServiceRequest(request);
}

bool ReportServiceRunning() {
  installedAnswer = 0;
  if (IsRunningAsService() && statusHandle) ReportServiceStatus(0, kServiceStateRunning);
  return false;
}

void EndServiceMode() {
  WaitServiceStart();
  if (!api.library) return;
  if (statusHandle) ReportServiceStatus(0, kServiceStateStopped);
  if (serviceThread) {
    serviceThread->join();
    delete serviceThread;
    serviceThread = nullptr;
  }
  serviceStartSignal.reset();
  statusHandle = 0;
  serviceFlag = 0;
  currentStateCode = kServiceStateStartPending;
  win::FreeLibrary(api.library);
  api = ServiceApi{};
}

bool ServiceMayInteract(const char* keyName) {
  bool interact = true;
  win::SC_HANDLE manager = api.library ? api.OpenSCManagerA(nullptr, nullptr, 5) : nullptr;
  win::SC_HANDLE service = manager ? api.OpenServiceA(manager, keyName, 1) : nullptr;
  if (service) {
    std::vector<uint8_t> config = ReadConfig(service);
    if (!config.empty())
      interact = (reinterpret_cast<win::QUERY_SERVICE_CONFIGA*>(config.data())->dwServiceType &
                  win::SERVICE_INTERACTIVE_PROCESS) != 0;
    api.CloseServiceHandle(service);
  }
  if (manager) api.CloseServiceHandle(manager);
  return interact;
}

bool IsInstalledAsService(const FileSpec* structure) {
  if (IsRunningAsService()) return true;
  if (installedAnswer != 0) return installedAnswer == 1;
  std::string path, key;
  if (!api.library || !StructurePath(structure, &path) || !MakeServiceKeyName(path, &key)) return false;
  win::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, kManagerRead);
  if (!manager) return false;
  win::SC_HANDLE service = api.OpenServiceA(manager, key.c_str(), 4);
  if (service) {
    installedAnswer = 1;
    api.CloseServiceHandle(service);
  } else if (win::GetLastError() == win::ERROR_SERVICE_DOES_NOT_EXIST ||
             win::GetLastError() == win::ERROR_INVALID_NAME) {
    installedAnswer = 2;
  }
  api.CloseServiceHandle(manager);
  return installedAnswer == 1;
}

bool InstallAsService(const FileSpec* structure) {
  if (IsRunningAsService()) return true;
  std::string path, key, display;
  if (!StructurePath(structure, &path) || !MakeServiceKeyName(path, &key) || !MakeServiceName(path, &display))
    return false;
  int32_t result = InstallService(key.c_str(), display.c_str(), path.c_str());
  installedAnswer = 0;
  return result == 0;
}

int32_t InstallService(const char* keyName, const char* displayName, const char* structurePath) {
  if (!api.library) return -1;
  win::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
  if (!manager) return int32_t(win::GetLastError());
  char program[512];
  uint32_t length = win::GetModuleFileNameA(nullptr, program, sizeof program);
  if (length == 0 || length >= sizeof program) program[0] = 0;

  // A stopped service of this program file is replaced; a running one
  // refuses the installation (one copy runs per program folder).
  int32_t result = 0;
  std::vector<std::string> names;
  std::vector<uint32_t> states;
  ListServices(manager, win::SERVICE_STATE_ALL, &names, &states);
  for (size_t i = 0; i < names.size() && result == 0; ++i) {
    if (!IsServerServiceName(names[i].c_str())) continue;
    bool stopped = states[i] == win::SERVICE_STOPPED;
    win::SC_HANDLE service = api.OpenServiceA(manager, names[i].c_str(), stopped ? 0x10003 : 1);
    if (!service) continue;
    std::vector<uint8_t> config = ReadConfig(service);
    if (!config.empty() &&
        EqualAnsiIgnoringCase(
            StripServiceArguments(reinterpret_cast<win::QUERY_SERVICE_CONFIGA*>(config.data())->lpBinaryPathName),
            program)) {
      if (stopped)
        api.DeleteService(service);
      else
        result = -2;
    }
    api.CloseServiceHandle(service);
  }
  if (result == 0) {
    std::string line = ServiceCommandLine(program, structurePath);
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
      win::SC_HANDLE service =
          api.CreateServiceA(manager, keyName, displayName, kServiceRights, kOwnInteractive,
                             win::SERVICE_DEMAND_START, win::SERVICE_ERROR_NORMAL, line.c_str(), nullptr,
                             nullptr, "Spooler\0", nullptr, nullptr);
      if (service) {
        api.CloseServiceHandle(service);
        result = 0;
        break;
      }
      result = int32_t(win::GetLastError());
      if (result != int32_t(win::ERROR_SERVICE_EXISTS) || attempt == 1) break;
      DeleteServiceByName(keyName);
    }
  }
  api.CloseServiceHandle(manager);
  return result;
}

int32_t DeleteServiceByName(const char* keyName) {
  if (!api.library) return -1;
  win::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
  if (!manager) return int32_t(win::GetLastError());
  int32_t result = 0;
  win::SC_HANDLE service = api.OpenServiceA(manager, keyName, win::DELETE_ACCESS);
  if (!service || !api.DeleteService(service)) result = int32_t(win::GetLastError());
  if (service) api.CloseServiceHandle(service);
  api.CloseServiceHandle(manager);
  return result == int32_t(win::ERROR_SERVICE_DOES_NOT_EXIST) ? 0 : result;
}

bool RemoveThisService(const FileSpec* structure) {
  if (IsRunningAsService()) return false;
  std::string path, key;
  if (!StructurePath(structure, &path) || !MakeServiceKeyName(path, &key)) return false;
  int32_t result = DeleteServiceByName(key.c_str());
  installedAnswer = 0;
  return result == 0;
}

bool RemoveStoppedServerServices() {
  if (!api.library) return false;
  win::SC_HANDLE manager = api.OpenSCManagerA(nullptr, nullptr, win::SC_MANAGER_ALL_ACCESS);
  if (!manager) return false;
  std::vector<std::string> names;
  bool listed = ListServices(manager, win::SERVICE_INACTIVE, &names, nullptr);
  for (const std::string& name : names) {
    if (!IsServerServiceName(name.c_str())) continue;
    win::SC_HANDLE service = api.OpenServiceA(manager, name.c_str(), win::DELETE_ACCESS);
    if (!service) continue;
    api.DeleteService(service);
    api.CloseServiceHandle(service);
  }
  api.CloseServiceHandle(manager);
  installedAnswer = 0;
  return listed;
}
