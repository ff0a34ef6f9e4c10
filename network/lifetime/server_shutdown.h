// Quitting the server with clients connected: wait until every client has
// gone, or give them a number of minutes and quit regardless. The server
// window process owns the state; client processes learn of it through their
// notice fields, which the request loop pushes (kind 4) before their next
// reply. Without a screen there is no dialog: a preset of -2 (ask) is then
// taken as cancelled, and the countdown is kept as a page model that the
// administration channel reports.
#pragma once

#include <cstdint>

#include "network/network.h"
#include "platform/base/types.h"

constexpr int16_t kShutdownAsk = -2;
constexpr int16_t kShutdownWaitForClients = -1;
constexpr uint32_t kShutdownTicksPerMinute = 3600;
constexpr uint32_t kShutdownDisplayTicks = 300;
constexpr uint32_t kShutdownNoticeTicks = 1200;
// The alert when a backup runs: item 4 of this list.
constexpr int16_t kShutdownAlertList = 209;
constexpr int16_t kShutdownBackupItem = 4;

// The countdown window's content ("Shutting Down Server"), shown by
// whichever front end has a screen.
struct ShutdownPage {
  int32_t minutesLeft;    // "vMn"
  int32_t secondsLeft;    // "vSec"
  int32_t users;          // "vNbUsers"
  int32_t processes;      // "vNbProcesses"
};

struct ShutdownState {
  uint8_t windowOpen;     // the countdown window (kind 4, or kind 2 untimed)
  int16_t minutes;
  uint8_t waiting;
  uint8_t timeLimited;
  uint32_t limit;         // ticks
  uint32_t start;
  uint32_t lastNotice;
  uint32_t lastDisplay;
  ShutdownPage page;
};
extern ShutdownState shutdownState;

// -2 ask, -1 wait without limit, n >= 0 minutes; back to -2 after each use.
extern int16_t shutdownPreset;
extern uint8_t shutdownRequest;
// Set when the administrator confirmed; backups are refused meanwhile.
extern uint8_t shuttingDown;

// What the shutdown asks of the program above the network. A null routine
// is absent: no backup runs, no exit method, nothing logged.
struct ShutdownHooks {
  bool (*backupRunning)();
  // Runs the database's exit method and returns once it has ended.
  void (*runExitMethod)();
  // kind: 1 error, 2 warning, 4 information.
  void (*logEvent)(int16_t kind, const char* text);
  // The countdown window closing (front ends with a screen).
  void (*windowClosed)();
};
void InstallShutdownHooks(const ShutdownHooks* hooks);

// Asks the server window process to start a shutdown with `preset` at its
// next pass, and wakes it.
void RequestServerShutdown(int16_t preset);

// Asks the server window process to cancel a running wait (the countdown
// window's cancel, from the administration channel), and wakes it.
void RequestShutdownCancel();
extern uint8_t shutdownCancelRequest;

// Decides and starts the wait (the "ServerQuit" choice). Answers false when
// a backup runs (nothing happens but the alert).
bool ShutdownDialog(ShutdownState* state);
// The countdown window's cancel: clients are told -1 once and connections
// are accepted again.
void CancelShutdown(ShutdownState* state);
// The bookkeeping of one pass of the window loop while waiting.
void ShutdownWaitPass(ShutdownState* state);
// Whether the wait is over (time passed, or only the server's group left).
bool ShutdownWaitOver(const ShutdownState* state);
// The end of the window process after its loop: `byExitTest` when the wait
// ended it (then the processes are paused, the exit method run and the cache
// flushed). Sets quitFlag.
void EndServerWindowLoop(ShutdownState* state, bool byExitTest);

// Sets the notice of every live client process (numbered 4 and up).
void NoticeClients(int32_t value);
