/*
 * Keeps service configurations as registry keys and lets a process run as one of those services.
 * The manager calls turn a handle into a key name, read the whole configuration, and write or
 * report it; with a unit folder configured, creation and removal also handle a systemd unit. The
 * running service publishes its state in a small file, which status queries in other processes
 * read back and check against the process id. Its dispatcher runs the service's main function,
 * then takes control codes from a pipe fed by signals until the service reports that it has
 * stopped.
 */
#include "platform/svc/service_control.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/config/atomic_file.h"
#include "platform/config/registry.h"
#include "platform/config/windows_folder.h"
#include "platform/svc/service_units.h"
#include "platform/text/charsets.h"

namespace {

constexpr uint32_t REG_MULTI_SZ = 7;

// Handles: a manager, or one service by key name. Tokens are never reused.
struct OpenHandle {
  // A manager handle carries an empty name. A service handle keeps just the key name, so each call
  // reads the configuration afresh and notices a service deleted through another handle.
  bool manager;
  std::string name;
};

std::mutex handlesLock;
std::map<uint32_t, OpenHandle> handles;
// Starts at 1, since 0 would be the null handle that means failure.
uint32_t nextToken = 1;

win::SC_HANDLE NewHandle(bool manager, const std::string& name) {
  std::lock_guard<std::mutex> hold(handlesLock);
  uint32_t token = nextToken++;
  handles[token] = OpenHandle{manager, name};
  return reinterpret_cast<win::SC_HANDLE>(uintptr_t(token));
}

// Succeeds only when the handle is of the wanted kind, so a service handle given where a manager
// is expected fails with ERROR_INVALID_HANDLE. The name is copied out while the lock is held,
// which keeps it usable even if another thread closes the handle right afterwards.
bool FindHandle(win::SC_HANDLE handle, bool manager, std::string* name) {
  std::lock_guard<std::mutex> hold(handlesLock);
  auto found = handles.find(uint32_t(reinterpret_cast<uintptr_t>(handle)));
  if (found == handles.end() || found->second.manager != manager ||
      reinterpret_cast<uintptr_t>(handle) > 0xFFFFFFFFu) {
    win::SetLastError(win::ERROR_INVALID_HANDLE);
    return false;
  }
  if (name) *name = found->second.name;
  return true;
}

bool ValidServiceName(const char* name) {
  // The name becomes one registry key below the services key; a backslash would split it into
  // nested keys. A name of exactly 256 bytes still passes.
  if (!name || !*name || std::strlen(name) > 256 || std::strchr(name, '\\')) return false;
  for (const char* c = name; *c; ++c)
    if (uint8_t(*c) < 0x20) return false;
  return true;
}

// The services key, made when `create`; 0 when it is not there.
win::HKEY OpenServicesKey(bool create) {
  win::HKEY key = 0;
  // Whoever gets a non-zero key has to close it.
  int32_t result = create ? win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, kServicesKey, 0, nullptr, 0,
                                                 win::KEY_ALL_ACCESS, nullptr, &key, nullptr)
                          : win::RegOpenKeyExA(win::HKEY_LOCAL_MACHINE, kServicesKey, 0,
                                               win::KEY_READ, &key);
  return result == 0 ? key : 0;
}

// A service's stored configuration.
struct Config {
  uint32_t type = 0, start = 0, errorControl = 0;
  std::string imagePath, displayName, objectName, group;
  std::string dependencies;  // texts with their zeros, ending with an empty one
  // The folder the service's systemd unit was written to (POSIX, absolute),
  // so that the removal finds it; empty when none was written.
  std::string unitFolder;
};

// Puts the number together from its low byte up, whatever the machine's own order: bytes 10 01 00
// 00 (hex) give 0x110. On a missing value or another size *out is left alone, so the caller's
// default stands.
bool ReadDword(win::HKEY key, const char* value, uint32_t* out) {
  uint32_t type = 0, size = 4;
  uint8_t bytes[4] = {};
  if (win::RegQueryValueExA(key, value, nullptr, &type, bytes, &size) != 0 || size != 4) return false;
  *out = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return true;
}

std::string ReadBytes(win::HKEY key, const char* value) {
  uint32_t size = 0;
  // The first query asks for the size alone, the second fetches the data. A missing value and an
  // empty one both give an empty result.
  if (win::RegQueryValueExA(key, value, nullptr, nullptr, nullptr, &size) != 0 || size == 0) return {};
  std::string bytes(size, '\0');
  if (win::RegQueryValueExA(key, value, nullptr, nullptr, reinterpret_cast<uint8_t*>(bytes.data()),
                            &size) != 0)
    return {};
  // The second query reports the size really read, which may be smaller if the value changed in
  // between.
  bytes.resize(size);
  return bytes;
}

std::string ReadText(win::HKEY key, const char* value) {
  std::string bytes = ReadBytes(key, value);
  // Cuts at the first zero byte, which drops the stored terminator; the raw bytes would otherwise
  // carry it into every comparison and join.
  return std::string(bytes.c_str());
}

// False when there is no such service (ERROR_SERVICE_DOES_NOT_EXIST set).
bool ReadConfig(const std::string& name, Config* config) {
  win::HKEY services = OpenServicesKey(false), key = 0;
  bool found = services && win::RegOpenKeyExA(services, name.c_str(), 0, win::KEY_READ, &key) == 0;
  if (services) win::RegCloseKey(services);
  if (found) {
    // Type alone decides whether the key counts as a service. Other values that are missing leave
    // their defaults: 0 for numbers, empty for texts.
    found = ReadDword(key, "Type", &config->type);
    ReadDword(key, "Start", &config->start);
    ReadDword(key, "ErrorControl", &config->errorControl);
    config->imagePath = ReadText(key, "ImagePath");
    config->displayName = ReadText(key, "DisplayName");
    config->objectName = ReadText(key, "ObjectName");
    config->group = ReadText(key, "Group");
    config->dependencies = ReadBytes(key, "DependOnService");
    config->unitFolder = ReadText(key, "UnitFolder");
    // Readers walk this list until an empty text, so even an empty list needs its two zeros.
    if (config->dependencies.size() < 2) config->dependencies = std::string(2, '\0');
    win::RegCloseKey(key);
  }
  if (!found) win::SetLastError(win::ERROR_SERVICE_DOES_NOT_EXIST);
  return found;
}

void WriteDword(win::HKEY key, const char* value, uint32_t number) {
  // Low byte first, the order that ReadDword expects.
  const uint8_t bytes[4] = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16),
                            uint8_t(number >> 24)};
  win::RegSetValueExA(key, value, 0, win::REG_DWORD, bytes, 4);
}

void WriteText(win::HKEY key, const char* value, uint32_t type, const std::string& text) {
  // The terminating zero is stored too: "abc" takes 4 bytes.
  win::RegSetValueExA(key, value, 0, type, reinterpret_cast<const uint8_t*>(text.c_str()),
                      uint32_t(text.size() + 1));
}

// A zero-separated list ending with an empty text, as the caller gave it.
std::string MultiText(const char* list) {
  // Each text is copied with its zero, then one more zero ends the list: A, B gives the 5 bytes A
  // 0 B 0 0. A null or empty list has no text to supply the first zero, so it is padded to two.
  std::string out;
  if (list)
    for (const char* p = list; *p; p += std::strlen(p) + 1) out.append(p, std::strlen(p) + 1);
  out.push_back('\0');
  if (out.size() < 2) out.push_back('\0');
  return out;
}

// Creates the service's key or opens the existing one, so creation and change both come through
// here. The result is 0 or a Win32 error code, which the caller passes to SetLastError.
int32_t WriteConfig(const std::string& name, const Config& config) {
  win::HKEY services = OpenServicesKey(true), key = 0;
  if (!services) return int32_t(win::ERROR_CANTWRITE);
  int32_t result = win::RegCreateKeyExA(services, name.c_str(), 0, nullptr, 0, win::KEY_ALL_ACCESS,
                                        nullptr, &key, nullptr);
  win::RegCloseKey(services);
  if (result != 0) return result;
  WriteDword(key, "Type", config.type);
  WriteDword(key, "Start", config.start);
  WriteDword(key, "ErrorControl", config.errorControl);
  WriteText(key, "ImagePath", win::REG_EXPAND_SZ, config.imagePath);
  WriteText(key, "DisplayName", win::REG_SZ, config.displayName);
  WriteText(key, "ObjectName", win::REG_SZ, config.objectName);
  WriteText(key, "Group", win::REG_SZ, config.group);
  win::RegSetValueExA(key, "DependOnService", 0, REG_MULTI_SZ,
                      reinterpret_cast<const uint8_t*>(config.dependencies.data()),
                      uint32_t(config.dependencies.size()));
  // An empty folder leaves a stored one as it is; that record is what lets DeleteService find the
  // unit.
  if (!config.unitFolder.empty()) WriteText(key, "UnitFolder", win::REG_SZ, config.unitFolder);
  win::RegCloseKey(key);
  return 0;
}

// Undoes WriteConfig when CreateServiceA cannot write the unit.
void DeleteConfig(const std::string& name) {
  win::HKEY services = OpenServicesKey(false);
  if (!services) return;
  win::RegDeleteKeyA(services, name.c_str());
  win::RegCloseKey(services);
}

// The unit folder of the environment, absolute: the removal may run from
// another working folder.
std::string AbsoluteUnitFolder() {
  std::string folder = ConfiguredUnitFolder();
  // Empty means that no units are wanted and stays empty. A relative "units" with the working
  // folder /srv becomes "/srv/units"; if the working folder cannot be read, the relative path is
  // returned.
  if (folder.empty() || folder[0] == '/') return folder;
  char here[4096];
  return getcwd(here, sizeof here) ? std::string(here) + "/" + folder : folder;
}

// The key names of every service, in the store's order (by name).
std::vector<std::string> ServiceNames() {
  std::vector<std::string> names;
  win::HKEY services = OpenServicesKey(false);
  if (!services) return names;
  char name[512];
  // Names are collected before anything else is done with them, so the caller's own registry calls
  // do not disturb the numbering. The buffer exceeds the 256 bytes that ValidServiceName allows.
  for (uint32_t i = 0; win::RegEnumKeyA(services, i, name, sizeof name) == 0; ++i) names.push_back(name);
  win::RegCloseKey(services);
  return names;
}

void WriteStatusFile(const std::string& name, const win::SERVICE_STATUS& status) {
  char text[256];
  // ReadServiceStatus parses exactly this layout, so the two formats have to change together. The
  // process id lets a reader tell a live state from one left by a process that has ended.
  std::snprintf(text, sizeof text, "state %u\ncontrols %u\nexit %u\nspecific %u\npid %d\n",
                status.dwCurrentState, status.dwControlsAccepted, status.dwWin32ExitCode,
                status.dwServiceSpecificExitCode, int32_t(getpid()));
  ReplaceFile(ServiceStatusFile(name.c_str()), text, true);
}

// Tells systemd, when it watches us (a plain datagram to $NOTIFY_SOCKET).
void NotifySystemd(const char* message) {
  const char* path = std::getenv("NOTIFY_SOCKET");
  // A leading '/' is a path in the file system, a leading '@' a Linux abstract name. Without the
  // variable, or with another form, nothing is sent.
  if (!path || (path[0] != '/' && path[0] != '@')) return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  size_t length = std::strlen(path);
  if (length >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path, length);
  // The '@' stands for the zero byte that begins an abstract name.
  if (path[0] == '@') address.sun_path[0] = '\0';
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // The address length covers just the name: in an abstract address, trailing zeros would count as
  // part of it and no socket would match. Sending is best effort, and a failure does not reach the
  // service.
  sendto(fd, message, std::strlen(message), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
         socklen_t(offsetof(sockaddr_un, sun_path) + length));
  close(fd);
}

// The dispatcher of this process. Controls come from signal handlers through
// a pipe, so the handler runs on the dispatcher's thread, never in a signal.
struct Dispatcher {
  std::mutex lock;
  bool running = false;
  std::string name;
  win::LPHANDLER_FUNCTION handler = nullptr;
  // Each message goes to systemd at most once per dispatcher run, however often the service
  // repeats a state.
  bool toldReady = false, toldStopping = false;
  int pipeRead = -1;
};
Dispatcher dispatcher;
// The write end, read by the signal handlers (lock-free, so safe there).
std::atomic<int> controlPipe{-1};
// Travels through the same pipe as the control codes, so it has to differ from the four that
// OnControlSignal writes.
constexpr uint8_t kWakeStopped = 0xFF;
// One process runs one service at a time, so a constant is enough; it is non-zero because 0 means
// failure.
constexpr uint32_t kStatusHandle = 1;

// Turns the signal into a one-byte control code and leaves the rest to the dispatcher's loop. Only
// calls allowed inside a signal handler are used here, so no lock, allocation or logging may be
// added. SIGPWR takes the last branch and becomes a shutdown.
void OnControlSignal(int signal) {
  uint8_t control = signal == SIGTERM  ? uint8_t(win::SERVICE_CONTROL_STOP)
                    : signal == SIGUSR1 ? uint8_t(win::SERVICE_CONTROL_PAUSE)
                    : signal == SIGUSR2 ? uint8_t(win::SERVICE_CONTROL_CONTINUE)
                                        : uint8_t(win::SERVICE_CONTROL_SHUTDOWN);
  // The signal may land between a failed call and the check of its errno, and write could
  // overwrite that value.
  int saved = errno;
  int fd = controlPipe.load();
  if (fd >= 0) (void)!write(fd, &control, 1);
  errno = saved;
}

// Positions match those of `previous` in StartServiceCtrlDispatcherA, where the length 4 is
// written out as well; a new signal needs both changed.
const int kControlSignals[] = {SIGTERM, SIGPWR, SIGUSR1, SIGUSR2};

}  // namespace

std::string ServiceStatusFile(const char* serviceName) {
  char leaf[64];
  // The name is hashed because it may hold characters that do not suit a file name. The leaf takes
  // 14 + 16 + 7 = 37 characters.
  std::snprintf(leaf, sizeof leaf, "/services/svc-%016llx.status",
                static_cast<unsigned long long>(ServiceNameHash(serviceName)));
  return WindowsFolder() + leaf;
}

// Starts from "stopped, no process" and raises that only for a well-formed file whose process is
// alive. A missing or damaged file therefore reads as a stopped service, not as an error.
void ReadServiceStatus(const char* serviceName, win::SERVICE_STATUS* status, int32_t* processId) {
  *status = win::SERVICE_STATUS{};
  status->dwServiceType = win::SERVICE_WIN32_OWN_PROCESS;
  status->dwCurrentState = win::SERVICE_STOPPED;
  *processId = 0;
  std::string text;
  if (!ReadWholeFile(ServiceStatusFile(serviceName), &text)) return;
  uint32_t state = 0, controls = 0, exitCode = 0, specific = 0;
  int32_t pid = 0;
  // All five numbers must be present. A process id of 0 or below is refused because kill would
  // take it as a process group.
  if (std::sscanf(text.c_str(), "state %u\ncontrols %u\nexit %u\nspecific %u\npid %d", &state,
                  &controls, &exitCode, &specific, &pid) != 5 ||
      state < 1 || state > 7 || pid <= 0)
    return;
  // Signal 0 delivers nothing and only tests whether the process exists; EPERM means that it does,
  // under another user.
  bool alive = pid == int32_t(getpid()) || kill(pid, 0) == 0 || errno == EPERM;
  // Exit codes are passed on even for a stopped or vanished process. If the file says running with
  // pid 812 and 812 is gone, the caller sees stopped, pid 0 and the last codes written.
  status->dwWin32ExitCode = exitCode;
  status->dwServiceSpecificExitCode = specific;
  if (state == win::SERVICE_STOPPED || !alive) return;
  status->dwCurrentState = state;
  status->dwControlsAccepted = controls;
  *processId = pid;
}

namespace win {

SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName, uint32_t access) {
  // Only this machine and the active database can be opened; null and empty texts both stand for
  // them. The access mask is not looked at.
  if ((machineName && *machineName) ||
      (databaseName && *databaseName && std::strcmp(databaseName, "ServicesActive") != 0)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  return NewHandle(true, std::string());
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  std::lock_guard<std::mutex> hold(handlesLock);
  // Serves both kinds of handle. Just the token goes: the service and its stored configuration
  // stay, and closing the same handle twice gives ERROR_INVALID_HANDLE.
  if (handles.erase(uint32_t(reinterpret_cast<uintptr_t>(handle))) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return 1;
}

// Checks everything first, then writes the registry key and after it the unit, taking the key back
// if the unit fails. The new service is stored but not started.
SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* serviceName, const char* displayName,
                         uint32_t access, uint32_t serviceType, uint32_t startType,
                         uint32_t errorControl, const char* binaryPathName,
                         const char* loadOrderGroup, uint32_t* tagId, const char* dependencies,
                         const char* serviceStartName, const char* password) {
  if (!FindHandle(manager, true, nullptr)) return nullptr;
  if (!ValidServiceName(serviceName) || !binaryPathName || !*binaryPathName) {
    // A bad name is reported ahead of a missing program path when both are wrong.
    SetLastError(ValidServiceName(serviceName) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME);
    return nullptr;
  }
  // A unit could not name such an account: refused before anything is kept.
  if (AccountIsUser(serviceStartName) && !ValidServiceUser(serviceStartName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Config config;
  // Used as an existence test. A failed read may still have filled some fields, which is why every
  // field is assigned below.
  if (ReadConfig(serviceName, &config)) {
    SetLastError(ERROR_SERVICE_EXISTS);
    return nullptr;
  }
  config.type = serviceType;
  config.start = startType;
  config.errorControl = errorControl;
  config.imagePath = binaryPathName;
  config.displayName = displayName && *displayName ? displayName : serviceName;
  config.objectName = serviceStartName ? serviceStartName : "LocalSystem";
  config.group = loadOrderGroup ? loadOrderGroup : "";
  config.dependencies = MultiText(dependencies);
  if (tagId) *tagId = 0;
  config.unitFolder = AbsoluteUnitFolder();
  if (int32_t result = WriteConfig(serviceName, config)) {
    SetLastError(uint32_t(result));
    return nullptr;
  }
  // A service whose unit is missing would not start under systemd: it is
  // not kept.
  if (!config.unitFolder.empty() &&
      !WriteServiceUnit(config.unitFolder, serviceName, config.displayName.c_str(), config.imagePath.c_str(),
                        config.objectName.c_str())) {
    DeleteConfig(serviceName);
    SetLastError(ERROR_CANTWRITE);
    return nullptr;
  }
  return NewHandle(false, serviceName);
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* serviceName, uint32_t access) {
  if (!FindHandle(manager, true, nullptr)) return nullptr;
  if (!ValidServiceName(serviceName)) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  Config config;
  // The read only proves that the service exists; it sets the error itself when it does not.
  if (!ReadConfig(serviceName, &config)) return nullptr;
  return NewHandle(false, serviceName);
}

// Reads the stored configuration, replaces what the caller gave and writes all of it back.
// SERVICE_NO_CHANGE or a null text keeps the old value, while an empty text replaces it: changing
// only the start type from 3 to 2 leaves the path and account as they were.
BOOL ChangeServiceConfigA(SC_HANDLE service, uint32_t serviceType, uint32_t startType,
                          uint32_t errorControl, const char* binaryPathName,
                          const char* loadOrderGroup, uint32_t* tagId, const char* dependencies,
                          const char* serviceStartName, const char* password,
                          const char* displayName) {
  std::string name;
  Config config;
  if (!FindHandle(service, false, &name) || !ReadConfig(name, &config)) return 0;
  if (serviceType != SERVICE_NO_CHANGE) config.type = serviceType;
  if (startType != SERVICE_NO_CHANGE) config.start = startType;
  if (errorControl != SERVICE_NO_CHANGE) config.errorControl = errorControl;
  if (binaryPathName) config.imagePath = binaryPathName;
  if (loadOrderGroup) config.group = loadOrderGroup;
  if (dependencies) config.dependencies = MultiText(dependencies);
  if (serviceStartName) config.objectName = serviceStartName;
  if (displayName) config.displayName = displayName;
  if (tagId) *tagId = 0;
  if (int32_t result = WriteConfig(name, config)) {
    SetLastError(uint32_t(result));
    return 0;
  }
  return 1;
}

BOOL DeleteService(SC_HANDLE service) {
  std::string name;
  Config config;
  if (!FindHandle(service, false, &name) || !ReadConfig(name, &config)) return 0;
  // The unit goes first: a unit left behind keeps its service, so that the
  // removal can be tried again. One already gone counts as removed.
  std::string units = config.unitFolder.empty() ? AbsoluteUnitFolder() : config.unitFolder;
  // errno is looked at only after a failed removal. With no unit folder, stored or configured,
  // this step is skipped.
  if (!units.empty() && !RemoveServiceUnit(units, name.c_str()) && errno != ENOENT) {
    SetLastError(ERROR_CANTWRITE);
    return 0;
  }
  win::HKEY services = OpenServicesKey(false);
  int32_t result = services ? RegDeleteKeyA(services, name.c_str()) : int32_t(ERROR_FILE_NOT_FOUND);
  if (services) RegCloseKey(services);
  if (result != 0) {
    // The key can vanish after the configuration was read, for instance by a removal in another
    // process; that is reported as a missing service.
    SetLastError(result == int32_t(ERROR_FILE_NOT_FOUND) ? ERROR_SERVICE_DOES_NOT_EXIST : uint32_t(result));
    return 0;
  }
  win::SERVICE_STATUS status;
  int32_t pid = 0;
  ReadServiceStatus(name.c_str(), &status, &pid);
  // A process that is still running keeps its status file, since its state and process id are read
  // from there.
  if (pid == 0) unlink(ServiceStatusFile(name.c_str()).c_str());
  return 1;
}

BOOL QueryServiceConfigA(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, uint32_t size,
                         uint32_t* bytesNeeded) {
  std::string name;
  Config stored;
  if (!FindHandle(service, false, &name) || !ReadConfig(name, &stored)) return 0;
  const std::string* texts[] = {&stored.imagePath, &stored.group, &stored.objectName,
                                &stored.displayName};
  // The dependency list already includes its zeros, so it gets no extra byte. With path "a.exe",
  // no group, account "LocalSystem", display name "Svc" and no dependencies, the texts add 6 + 1 +
  // 12 + 4 + 2 = 25 bytes to the structure.
  uint32_t needed = uint32_t(sizeof(QUERY_SERVICE_CONFIGA) + stored.dependencies.size());
  for (const std::string* text : texts) needed += uint32_t(text->size() + 1);
  if (bytesNeeded) *bytesNeeded = needed;
  // The size was stored just above, so a caller can ask with a null buffer, allocate and call
  // again.
  if (!config || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Texts are packed right behind the structure and its pointers lead into the same buffer, so
  // they last as long as the caller's buffer does.
  char* place = reinterpret_cast<char*>(config + 1);
  auto put = [&place](const std::string& bytes, size_t count) {
    char* start = place;
    std::memcpy(place, bytes.data(), count);
    place += count;
    return start;
  };
  config->dwServiceType = stored.type;
  config->dwStartType = stored.start;
  config->dwErrorControl = stored.errorControl;
  config->dwTagId = 0;
  config->lpBinaryPathName = put(stored.imagePath, stored.imagePath.size() + 1);
  config->lpLoadOrderGroup = put(stored.group, stored.group.size() + 1);
  config->lpDependencies = put(stored.dependencies, stored.dependencies.size());
  config->lpServiceStartName = put(stored.objectName, stored.objectName.size() + 1);
  config->lpDisplayName = put(stored.displayName, stored.displayName.size() + 1);
  return 1;
}

BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status) {
  std::string name;
  Config config;
  if (!FindHandle(service, false, &name) || !ReadConfig(name, &config)) return 0;
  if (!status) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int32_t pid = 0;
  ReadServiceStatus(name.c_str(), status, &pid);
  // The status file does not hold the type, so the configured one is used, without the interactive
  // flag.
  status->dwServiceType = config.type & ~SERVICE_INTERACTIVE_PROCESS;
  return 1;
}

// Builds the filtered list anew on each call, skips to the resume index and returns as many whole
// records as fit. A follow-up call has to repeat the same filters, because the index counts
// positions in that filtered list.
BOOL EnumServicesStatusA(SC_HANDLE manager, uint32_t serviceType, uint32_t serviceState,
                         ENUM_SERVICE_STATUSA* services, uint32_t size, uint32_t* bytesNeeded,
                         uint32_t* servicesReturned, uint32_t* resumeHandle) {
  if (!FindHandle(manager, true, nullptr)) return 0;
  if (!bytesNeeded || !servicesReturned || serviceState < 1 || serviceState > 3) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  struct Found {
    std::string name, display;
    SERVICE_STATUS status;
  };
  std::vector<Found> found;
  for (const std::string& name : ServiceNames()) {
    Config config;
    if (!ReadConfig(name, &config) || (config.type & serviceType) == 0) continue;
    Found entry{name, config.displayName, {}};
    int32_t pid = 0;
    ReadServiceStatus(name.c_str(), &entry.status, &pid);
    entry.status.dwServiceType = config.type & ~SERVICE_INTERACTIVE_PROCESS;
    bool active = entry.status.dwCurrentState != SERVICE_STOPPED;
    // The state argument is a bit set: one bit for active, one for inactive, both for all. Pending
    // and paused services count as active.
    if ((active && !(serviceState & SERVICE_ACTIVE)) || (!active && !(serviceState & SERVICE_INACTIVE)))
      continue;
    found.push_back(entry);
  }
  uint32_t first = resumeHandle ? *resumeHandle : 0;
  auto bytesOf = [](const Found& f) {
    // The 2 covers the terminating zeros of both texts.
    return uint32_t(sizeof(ENUM_SERVICE_STATUSA) + f.name.size() + f.display.size() + 2);
  };
  // Records from the front of the buffer, their texts from its back.
  uint32_t used = 0, count = 0, index = first;
  char* textEnd = reinterpret_cast<char*>(services) + size;
  for (; index < found.size() && services; ++index) {
    const Found& f = found[index];
    // `used` counts a record together with its texts, so the front and the back of the buffer
    // cannot meet. With 100 bytes and two entries of 60, the first fits and the second would need
    // 120: one record is returned, 60 bytes are reported as still needed and the resume index is
    // 1.
    if (used + bytesOf(f) > size) break;
    used += bytesOf(f);
    ENUM_SERVICE_STATUSA& record = services[count++];
    textEnd -= f.display.size() + 1;
    std::memcpy(textEnd, f.display.c_str(), f.display.size() + 1);
    record.lpDisplayName = textEnd;
    textEnd -= f.name.size() + 1;
    std::memcpy(textEnd, f.name.c_str(), f.name.size() + 1);
    record.lpServiceName = textEnd;
    record.ServiceStatus = f.status;
  }
  *servicesReturned = count;
  uint32_t rest = 0;
  for (uint32_t i = index; i < found.size(); ++i) rest += bytesOf(found[i]);
  *bytesNeeded = rest;
  // Back to 0 once the list is finished, so the next call starts over.
  if (resumeHandle) *resumeHandle = index < found.size() ? index : 0;
  if (rest != 0) {
    SetLastError(ERROR_MORE_DATA);
    return 0;
  }
  return 1;
}

// Blocks the calling thread for the service's whole run. Only the first table entry is used, and
// the service's name comes from the environment, not from the table. Without that variable the
// process was not started as a service and gets an error it can test for.
BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table) {
  const char* name = std::getenv("QZ_SERVICE");
  if (!table || !table[0].lpServiceProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!name || !*name) {
    SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    return 0;
  }
  int fds[2];
  {
    std::lock_guard<std::mutex> hold(dispatcher.lock);
    if (dispatcher.running) {
      SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
      return 0;
    }
    if (pipe2(fds, O_CLOEXEC) != 0) {
      SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
      return 0;
    }
    // A signal handler must not wait: if the pipe is full, the write fails and that control is
    // dropped.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    dispatcher.running = true;
    dispatcher.name = name;
    dispatcher.handler = nullptr;
    dispatcher.toldReady = dispatcher.toldStopping = false;
    dispatcher.pipeRead = fds[0];
    // Set before the signal handlers are installed, so the first signal already finds the pipe.
    controlPipe = fds[1];
  }
  struct sigaction action {}, previous[4];
  action.sa_handler = OnControlSignal;
  sigemptyset(&action.sa_mask);
  // Lets many interrupted system calls of the service resume by themselves instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 4; ++i) sigaction(kControlSignals[i], &action, &previous[i]);

  std::string argument = name;
  char* argv[] = {argument.data(), nullptr};
  // Runs on this same thread, so it has to return before controls are delivered; until then their
  // bytes wait in the pipe. If it reports SERVICE_STOPPED before returning, the waiting wake byte
  // ends the loop below.
  table[0].lpServiceProc(1, argv);
  bool registered;
  {
    std::lock_guard<std::mutex> hold(dispatcher.lock);
    registered = dispatcher.handler != nullptr;
  }

  // A ServiceMain that registered no handler has nothing to control.
  while (registered) {
    uint8_t control = 0;
    ssize_t got = read(fds[0], &control, 1);
    if (got < 0 && errno == EINTR) continue;
    // Closed pipe, read error and the stop mark all end the loop.
    if (got != 1 || control == kWakeStopped) break;
    LPHANDLER_FUNCTION handler;
    {
      std::lock_guard<std::mutex> hold(dispatcher.lock);
      // Copied under the lock but called without it: handlers commonly call SetServiceStatus,
      // which takes the same mutex and would deadlock. Reading it each time also picks up a
      // handler registered later.
      handler = dispatcher.handler;
    }
    if (handler) handler(control);
  }

  // The earlier signal actions return first, then the pipe's write end is hidden and only then
  // closed, so later signals and status calls do not find a closed descriptor.
  for (int i = 0; i < 4; ++i) sigaction(kControlSignals[i], &previous[i], nullptr);
  std::lock_guard<std::mutex> hold(dispatcher.lock);
  controlPipe = -1;
  close(fds[1]);
  close(fds[0]);
  dispatcher.pipeRead = -1;
  dispatcher.running = false;
  dispatcher.handler = nullptr;
  return 1;
}

// Has to be called while the dispatcher runs, normally from the service's main function, and with
// the running service's name in any letter case. A second call replaces the handler.
// SetServiceStatus refuses its work until a handler is set.
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(const char* serviceName, LPHANDLER_FUNCTION handler) {
  std::lock_guard<std::mutex> hold(dispatcher.lock);
  if (!dispatcher.running || !serviceName || !EqualAnsiIgnoringCase(serviceName, dispatcher.name)) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return 0;
  }
  dispatcher.handler = handler;
  return kStatusHandle;
}

BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS* status) {
  // Held through the file write and the notifications, so reports from several threads reach
  // readers one after another.
  std::unique_lock<std::mutex> hold(dispatcher.lock);
  if (handle != kStatusHandle || !dispatcher.running || !dispatcher.handler) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!status || status->dwCurrentState < SERVICE_STOPPED || status->dwCurrentState > SERVICE_PAUSED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Written before systemd is told, so that whoever reacts to the message already finds the new
  // state.
  WriteStatusFile(dispatcher.name, *status);
  uint32_t state = status->dwCurrentState;
  if (state == SERVICE_RUNNING && !dispatcher.toldReady) {
    dispatcher.toldReady = true;
    NotifySystemd("READY=1");
  }
  // A service that reports stop pending and then stopped sends this once.
  if ((state == SERVICE_STOP_PENDING || state == SERVICE_STOPPED) && !dispatcher.toldStopping) {
    dispatcher.toldStopping = true;
    NotifySystemd("STOPPING=1");
  }
  int fd = controlPipe.load();
  // The dispatcher may be blocked in its read; the byte wakes it, and it returns after handling
  // the controls queued earlier.
  if (state == SERVICE_STOPPED && fd >= 0) {
    uint8_t wake = kWakeStopped;
    (void)!write(fd, &wake, 1);
  }
  return 1;
}

}  // namespace win
