// Service mode: the server run as a service of the system's service manager
// (platform/svc/service_control.h), one service per structure file.
//
// Started with "-s" by the manager, the server runs on its main thread as
// usual while a service thread runs the manager's dispatcher: ServiceMain
// and ServiceControlHandler post requests to the main thread, which takes and
// answers them in its scheduler pass (TakeServiceRequest, AnswerServiceRequest)
// and reports the states. The service functions are bound by name from
// "ADVAPI32.DLL", so a system without them runs the program as an application.
//
// Threads: everything here is main-thread only except ServiceThread,
// ServiceMain, ServiceControlHandler and PostServiceRequest, which run on the
// service thread; the two share only the request exchange, the flags and the
// start event.
#pragma once

#include <cstdint>

#include "platform/fs/file_locations.h"

// The program's own state codes, and what they report to the manager.
constexpr uint32_t kServiceStateRunning = 0;
constexpr uint32_t kServiceStateStopped = 1;
constexpr uint32_t kServiceStateStartPending = 2;
constexpr uint32_t kServiceStateStopPending = 3;
constexpr uint32_t kServiceStatePaused = 4;
uint32_t SystemServiceState(uint32_t stateCode);

// Requests from the service thread: 1 start, 2 stop, 3 pause, 4 continue,
// 5 interrogate, 6 shutdown.
struct ServiceRequest {
  uint32_t request;
  uint32_t state;
  uint32_t code;
  uint8_t pending;
};

// What a stop or shutdown does on the main thread: raises the quit request of
// the administration window with this shutdown preset (1: the clients get a
// minute; 0: no time). Installed by the program; none does nothing.
using ServiceShutdownProc = void (*)(int16_t shutdownPreset);
void InstallServiceShutdown(ServiceShutdownProc proc);

// Decides the mode from the command line (pieces starting with "-s") and
// starts the service thread. 0; -1 after a failed binding.
int32_t StartServiceMode(const char* commandLine);
bool BindServiceApi();
bool ServiceApiAvailable();
int32_t CountServerServices();

void ServiceMain(uint32_t argc, char** argv);
void ServiceControlHandler(uint32_t control);
bool PostServiceRequest(uint32_t request);
void ReportServiceStatus(uint32_t code, uint32_t stateCode);

void WaitServiceStart();
bool IsRunningAsService();
bool CanShowDialogs();

// Main thread, once per idle pass of the scheduler: answers a waiting request
// (ServiceIdle does both steps).
bool TakeServiceRequest(ServiceRequest* request);
void AnswerServiceRequest(const ServiceRequest& request);
void ServiceIdle();

// When the database process starts to open the database. Always false.
bool ReportServiceRunning();
// At the end of the quit sequence: reports stopped, releases the functions and
// lets the service thread end.
void EndServiceMode();

// Installing and removing the service of a structure file (its specification).
bool IsInstalledAsService(const FileSpec* structure);
bool InstallAsService(const FileSpec* structure);
bool RemoveThisService(const FileSpec* structure);
bool RemoveStoppedServerServices();
// 0, -1 functions not bound, -2 a service of this program file is running,
// or the system's error.
int32_t InstallService(const char* keyName, const char* displayName, const char* structurePath);
int32_t DeleteServiceByName(const char* keyName);
bool ServiceMayInteract(const char* keyName);
