// The service control calls, over a service table of our own.
//
// Services are keys under HKLM "SYSTEM\CurrentControlSet\Services" of the
// registry store (platform/config/registry.h) with the values "Type",
// "Start", "ErrorControl" (32-bit), "ImagePath" (the command line),
// "DisplayName", "DependOnService" and "ObjectName"; a key without "Type" is
// no service (the event log's key lives there too). The running state of a
// service is kept in a small status file of its own in the Windows folder,
// so the service process never rewrites the registry that the service tool
// may be changing; a state other than stopped whose process has gone reads
// as stopped.
//
// A service process is one started by the service tool (tools/qzsvc) or by
// systemd with QZ_SERVICE=<key name> in its environment. There,
// StartServiceCtrlDispatcherA runs the first entry's ServiceMain on the
// calling thread, then hands controls to the registered handler until the
// service reports SERVICE_STOPPED: SIGTERM is stop, SIGPWR shutdown, SIGUSR1
// pause and SIGUSR2 continue. Elsewhere it fails with
// ERROR_FAILED_SERVICE_CONTROLLER_CONNECT, as when a program is not started
// by the manager. SetServiceStatus also tells systemd, when NOTIFY_SOCKET is
// set: READY=1 on running, STOPPING=1 on stop pending (each once).
//
// CreateServiceA also writes a systemd unit for the service when the
// environment names a unit folder (QZ_SERVICE_UNIT_DIR), and keeps that
// folder with the service; DeleteService removes the unit from there, with
// or without the variable. A unit that cannot be written, or cannot be
// removed, fails the call with ERROR_CANTWRITE and leaves the service as it
// was. Nothing is ever written anywhere else.
//
// Handles are 32-bit tokens owned by the caller until CloseServiceHandle; a
// stale or made-up one is refused. Failures answer 0 (or null) and leave the
// reason in GetLastError (platform/fs/win_files.h). Access masks are accepted
// and not checked: the store has no security.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/win_files.h"

namespace win {

constexpr uint32_t ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr uint32_t ERROR_FAILED_SERVICE_CONTROLLER_CONNECT = 1063;
constexpr uint32_t ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr uint32_t ERROR_SERVICE_EXISTS = 1073;
constexpr uint32_t ERROR_SERVICE_MARKED_FOR_DELETE = 1072;
constexpr uint32_t ERROR_INVALID_SERVICE_CONTROL = 1052;

struct ServiceToken;  // never defined: handles are tokens
using SC_HANDLE = ServiceToken*;
using SERVICE_STATUS_HANDLE = uint32_t;

constexpr uint32_t SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr uint32_t SERVICE_ALL_ACCESS = 0xF01FF;
constexpr uint32_t DELETE_ACCESS = 0x10000;

constexpr uint32_t SERVICE_WIN32_OWN_PROCESS = 0x10;
constexpr uint32_t SERVICE_WIN32_SHARE_PROCESS = 0x20;
constexpr uint32_t SERVICE_WIN32 = 0x30;
constexpr uint32_t SERVICE_INTERACTIVE_PROCESS = 0x100;
constexpr uint32_t SERVICE_DEMAND_START = 3;
constexpr uint32_t SERVICE_ERROR_NORMAL = 1;
constexpr uint32_t SERVICE_NO_CHANGE = 0xFFFFFFFF;

constexpr uint32_t SERVICE_ACTIVE = 1;
constexpr uint32_t SERVICE_INACTIVE = 2;
constexpr uint32_t SERVICE_STATE_ALL = 3;

constexpr uint32_t SERVICE_STOPPED = 1;
constexpr uint32_t SERVICE_START_PENDING = 2;
constexpr uint32_t SERVICE_STOP_PENDING = 3;
constexpr uint32_t SERVICE_RUNNING = 4;
constexpr uint32_t SERVICE_PAUSED = 7;

constexpr uint32_t SERVICE_CONTROL_STOP = 1;
constexpr uint32_t SERVICE_CONTROL_PAUSE = 2;
constexpr uint32_t SERVICE_CONTROL_CONTINUE = 3;
constexpr uint32_t SERVICE_CONTROL_INTERROGATE = 4;
constexpr uint32_t SERVICE_CONTROL_SHUTDOWN = 5;

struct SERVICE_STATUS {
  uint32_t dwServiceType;
  uint32_t dwCurrentState;
  uint32_t dwControlsAccepted;
  uint32_t dwWin32ExitCode;
  uint32_t dwServiceSpecificExitCode;
  uint32_t dwCheckPoint;
  uint32_t dwWaitHint;
};

struct ENUM_SERVICE_STATUSA {
  char* lpServiceName;
  char* lpDisplayName;
  SERVICE_STATUS ServiceStatus;
};

struct QUERY_SERVICE_CONFIGA {
  uint32_t dwServiceType;
  uint32_t dwStartType;
  uint32_t dwErrorControl;
  char* lpBinaryPathName;
  char* lpLoadOrderGroup;
  uint32_t dwTagId;
  char* lpDependencies;
  char* lpServiceStartName;
  char* lpDisplayName;
};

using LPSERVICE_MAIN_FUNCTIONA = void (*)(uint32_t argc, char** argv);
using LPHANDLER_FUNCTION = void (*)(uint32_t control);

struct SERVICE_TABLE_ENTRYA {
  const char* lpServiceName;
  LPSERVICE_MAIN_FUNCTIONA lpServiceProc;
};

// Null machine and database: this machine's table.
SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName, uint32_t access);
BOOL CloseServiceHandle(SC_HANDLE handle);
// `dependencies` is a list of texts each ending with a zero, the list ending
// with an empty one; `password` is never stored. ERROR_SERVICE_EXISTS when
// the key name is taken, ERROR_INVALID_NAME for an empty key name or one with
// a backslash.
SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* serviceName, const char* displayName,
                         uint32_t access, uint32_t serviceType, uint32_t startType,
                         uint32_t errorControl, const char* binaryPathName,
                         const char* loadOrderGroup, uint32_t* tagId, const char* dependencies,
                         const char* serviceStartName, const char* password);
SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* serviceName, uint32_t access);
// Null texts and SERVICE_NO_CHANGE keep what is there.
BOOL ChangeServiceConfigA(SC_HANDLE service, uint32_t serviceType, uint32_t startType,
                          uint32_t errorControl, const char* binaryPathName,
                          const char* loadOrderGroup, uint32_t* tagId, const char* dependencies,
                          const char* serviceStartName, const char* password,
                          const char* displayName);
BOOL DeleteService(SC_HANDLE service);
// The configuration with its texts after the record in `config` (`size`
// bytes); ERROR_INSUFFICIENT_BUFFER with *bytesNeeded when it does not fit.
BOOL QueryServiceConfigA(SC_HANDLE service, QUERY_SERVICE_CONFIGA* config, uint32_t size,
                         uint32_t* bytesNeeded);
BOOL QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS* status);
// Services of `serviceType` in `serviceState` (SERVICE_ACTIVE, _INACTIVE or
// _STATE_ALL), ordered by key name, texts after the records. When they do
// not all fit: ERROR_MORE_DATA, *bytesNeeded for the rest, the ones that fit
// returned and *resumeHandle (may be null) where to go on.
BOOL EnumServicesStatusA(SC_HANDLE manager, uint32_t serviceType, uint32_t serviceState,
                         ENUM_SERVICE_STATUSA* services, uint32_t size, uint32_t* bytesNeeded,
                         uint32_t* servicesReturned, uint32_t* resumeHandle);

// Runs the service: see the top of this file. Answers when the service has
// stopped, or 0 at once outside a service process.
BOOL StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table);
// Only inside a running dispatcher, for its service's key name.
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandlerA(const char* serviceName,
                                                  LPHANDLER_FUNCTION handler);
BOOL SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS* status);

}  // namespace win

// For the service tool: the registry key of the services and the status file
// of one service (POSIX path).
constexpr const char* kServicesKey = "SYSTEM\\CurrentControlSet\\Services";
std::string ServiceStatusFile(const char* serviceName);
// The status a service last reported (state SERVICE_STOPPED when none, or
// when its process has gone) and that process's id (0 when none).
void ReadServiceStatus(const char* serviceName, win::SERVICE_STATUS* status, int32_t* processId);
