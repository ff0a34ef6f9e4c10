// The server run: the scheduler's driver from the start of serving to the
// end. It starts the three system processes (server window, database, cache
// flush), passes the scheduler until the quit flag is raised, then ends the
// client processes (those asked to end themselves get a grace period), the
// system processes, and the components' publications.
//
// Contract: returns at once when no network component is registered. Client
// processes live in slots 4 and up; slots 1 to 3 are the system processes.
// The grace period runs from the pass that first sees the quit flag.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

constexpr int16_t kServerProcessNamesList = 204;
constexpr int16_t kPublishErrorList = 214;
constexpr int16_t kFirstClientSlot = 4;
constexpr uint32_t kQuitGraceTicks = 600;
constexpr ResType kTimeoutType = FourCC("tim!");
constexpr ResType kSecureType = FourCC("eSSL");
// Quit marker of a process that may end itself at a quit.
constexpr int32_t kQuitMarkerIdle = -2;

// What the run asks of the program around it, installed at start. A null
// routine is absent: no secure connections (a run that asks for them ends),
// no exit method, the service state is "not a service".
struct ServerRunHooks {
  bool (*enableSecureConnections)();
  bool (*isRunningAsService)();
  void (*logSystemEvent)(uint32_t id, ConstStringPtr message);
  void (*alert)(ConstStringPtr message);
  // Runs the database's exit method and returns once it has ended (once per
  // start: a second call returns at once).
  void (*runExitMethod)();
  // Closes every package window, from the last (the quit, after the exit
  // method, while the packages are still loaded).
  void (*closePackageWindows)();
};
void InstallServerRunHooks(const ServerRunHooks* hooks);

void ServerRun();

// Takes a pending connection of a component and starts its process; a
// connection taken over by an earlier one of the same client starts nothing.
void AcceptConnection(int16_t componentIndex);

// QuitApplication and RequestServerQuit: network/network.h.
extern uint8_t serverQuitRequested;

// A message of the run: to the event log (id kPublishFailedEvent) when the
// server runs as a service, else to an alert; nowhere when neither is there.
constexpr uint32_t kPublishFailedEvent = 0xC0000009u;
void ReportServerMessage(ConstStringPtr message);

// State of the run, for the system processes and the administration window.
extern uint8_t serverStarted[2];
extern int16_t serverWindowProcess;
extern uint32_t serverStartSeconds;
extern uint32_t serverRunStartTick;
extern uint8_t quitInProgress;
// Lets the cache flush process end itself once quitFlag is set.
extern uint8_t flushMayEnd;
// The publication name of the server on every component.
extern Str31 publicationName;
