/*
 * Carries a server quit from the request to the raised quit flag. A request only sets flags and
 * wakes the window process; ShutdownDialog then turns the preset into a waiting state and makes
 * the components reject connections. While waiting is set, ShutdownWaitPass keeps notices and
 * countdown current and ShutdownWaitOver tells when to stop. CancelShutdown undoes the wait, while
 * EndServerWindowLoop settles the database work and ends the processes.
 */
#include "network/lifetime/server_shutdown.h"
#include "platform/base/install_slots.h"

#include "engine/engine.h"
#include "network/component/net_registry.h"
#include "network/component/net_wrappers.h"
#include "network/lifetime/connection_groups.h"
#include "network/lifetime/server_run.h"
#include "network/lifetime/server_screen.h"
#include "network/lifetime/system_processes.h"
#include "network/requests/client_messages.h"
#include "shell/shell.h"
#include "platform/time/clock.h"

ShutdownState shutdownState = {};
int16_t shutdownPreset = kShutdownAsk;
uint8_t shutdownRequest = 0;
uint8_t shuttingDown = 0;

bool ShutdownConfirmed() { return shuttingDown != 0; }
uint8_t shutdownCancelRequest = 0;

namespace {

ShutdownHooks shutdownHooks = {};

void ShutdownLog(int16_t kind, const char* text) {
  if (shutdownHooks.logEvent) shutdownHooks.logEvent(kind, text);
}

void ToggleRejectAll(int16_t flag) {
  for (int16_t i = 1; i <= NcCount(); ++i) NcToggleReject(i, flag);
}

uint32_t TicksSince(uint32_t tick) {
  const uint32_t now = CurrentTicks();
  return now >= tick ? now - tick : tick - now;
}

// Clearing windowOpen first makes a second call do nothing, so windowClosed runs once per opening,
// with or without a screen.
void CloseShutdownWindow(ShutdownState* state) {
  if (!state->windowOpen) return;
  state->windowOpen = 0;
  if (ServerScreenUsable()) ServerScreen().closeShutdownWindow();
  if (shutdownHooks.windowClosed) shutdownHooks.windowClosed();
}

// windowOpen is set even without a screen, because ShutdownWaitPass fills the page only while it
// is set.
void OpenShutdownWindow(ShutdownState* state) {
  state->windowOpen = 1;
  if (ServerScreenUsable()) ServerScreen().openShutdownWindow(state->timeLimited);
}

}  // namespace

static InstallSlot shutdownHooksSlot("InstallShutdownHooks", SlotNeed::kRequired);
void InstallShutdownHooks(const ShutdownHooks* hooks) {
  shutdownHooksSlot.Fill(hooks != nullptr);
  shutdownHooks = hooks ? *hooks : ShutdownHooks{};
}

void RequestServerShutdown(int16_t preset) {
  shutdownPreset = preset;
  shutdownRequest = 1;
  if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
}

void RequestShutdownCancel() {
  shutdownCancelRequest = 1;
  if (serverWindowProcess) DelayProcess(serverWindowProcess, 0);
}

void NoticeClients(int32_t value) {
  for (int16_t slot = kFirstClientSlot; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = LiveProcessContext(slot);
    if (context == nullptr) continue;
    context->request.shutdownNoticed = 1;
    context->request.shutdownNoticeValue = value;
  }
}

bool ShutdownDialog(ShutdownState* state) {
  CloseShutdownWindow(state);
  if (shutdownHooks.backupRunning && shutdownHooks.backupRunning()) {
    ShutdownLog(2, "The server cannot quit while a backup is running.");
    shutdownPreset = kShutdownAsk;
    return false;
  }
  // Taken and reset at once, so that a later shutdown asks again unless it brings its own preset.
  const int16_t preset = shutdownPreset;
  shutdownPreset = kShutdownAsk;
  if (preset == kShutdownAsk) {
    // "ServerQuit" on the screen; without one the choice ends as cancelled.
    int16_t minutes = 0;
    uint8_t timeLimited = 0;
    if (!ServerScreenUsable() || !ServerScreen().askQuit(&minutes, &timeLimited)) {
      state->waiting = 0;
      return true;
    }
    state->waiting = 1;
    shuttingDown = 1;
    state->minutes = minutes;
    state->timeLimited = timeLimited ? 1 : 0;
  } else {
    state->waiting = 1;
    state->timeLimited = preset >= 0;
    if (preset >= 0) state->minutes = preset;
  }
  ToggleRejectAll(1);
  // The server's own group counts as one, so a single group means no client and no countdown
  // window.
  const bool clients = CountConnectedClients() > 1;
  const uint32_t now = CurrentTicks();
  if (state->timeLimited) {
    if (clients) OpenShutdownWindow(state);
    state->start = now;
    state->lastDisplay = 0;
    // Five minutes give a limit of 5 * 3600 = 18000 ticks; zero minutes give 0, which
    // ShutdownWaitOver finds exceeded one tick later.
    if (state->minutes >= 1) {
      state->limit = uint32_t(state->minutes) * kShutdownTicksPerMinute;
      state->lastNotice = 0;  // the first notice goes out at the next pass
    } else {
      state->limit = 0;
      state->lastNotice = now;  // quits at the next pass, without a notice
    }
    ShutdownLog(4, "Server shutdown started: the clients have a time limit.");
  } else {
    if (clients) OpenShutdownWindow(state);
    state->start = now;
    state->lastDisplay = 0;
    ShutdownLog(4, "Server shutdown started: waiting for the clients to disconnect.");
  }
  return true;
}

void CancelShutdown(ShutdownState* state) {
  if (!state->waiting) return;
  shuttingDown = 0;
  state->waiting = 0;
  NoticeClients(-1);
  CloseShutdownWindow(state);
  ToggleRejectAll(0);
  ShutdownLog(4, "Server shutdown cancelled.");
}

void ShutdownWaitPass(ShutdownState* state) {
  if (!state->waiting) return;
  const uint32_t now = CurrentTicks();
  // A lastDisplay of 0 lets the first pass through at once; later passes do the work only after
  // more than 300 ticks.
  if (state->lastDisplay != 0 && now - state->lastDisplay <= kShutdownDisplayTicks) return;
  if (state->timeLimited) {
    const uint32_t passed = TicksSince(state->start);
    // Whole seconds left: with a limit of 18000 and 3700 ticks passed, 14300 / 60 gives 238, shown
    // as 3 minutes 58 seconds. The test for a passed limit comes first because the unsigned
    // subtraction would wrap.
    const int32_t left = passed >= state->limit ? 0 : int32_t((state->limit - passed) / 60);
    if (state->lastNotice == 0 || now - state->lastNotice > kShutdownNoticeTicks) {
      state->lastNotice = now;
      NoticeClients(left);
    }
    if (state->windowOpen) {
      state->page.minutesLeft = left / 60;
      state->page.secondsLeft = left % 60;
    }
  }
  if (state->windowOpen) {
    state->page.users = connectionGroupCount - 1;
    // The three system processes, a running indexing and a running backup are left out of the
    // number shown.
    int32_t processes = LiveProcessCount() - 3;
    if (IndexingRunning()) --processes;
    if (shutdownHooks.backupRunning && shutdownHooks.backupRunning()) --processes;
    state->page.processes = processes;
    if (ServerScreenUsable()) ServerScreen().drawShutdownWindow(&state->page);
  }
  // Tick 0 is stored as 1, since 0 means not displayed yet.
  state->lastDisplay = now ? now : 1;
}

bool ShutdownWaitOver(const ShutdownState* state) {
  if (!state->waiting) return false;
  if (state->timeLimited && TicksSince(state->start) > state->limit) return true;
  return CountConnectedClients() <= 1;
}

void EndServerWindowLoop(ShutdownState* state, bool byExitTest) {
  if (byExitTest) {
    if (databaseProcess > 0) PauseProcess(databaseProcess);
    // Queued jobs that have not started are just dropped; a running one is asked to stop and
    // waited for, yielding so that it can reach its end.
    if (IndexJobCount > 0 && !IndexingRunning()) {
      ClearIndexJobs();
    } else if (IndexingRunning()) {
      IndexingStopRequested = true;
      while (IndexingRunning()) Yield();
    }
    if (shutdownHooks.runExitMethod) shutdownHooks.runExitMethod();
    for (int16_t slot = kFirstClientSlot; slot <= ProcessSlotCount(); ++slot) {
      if (LiveProcessContext(slot) != nullptr) PauseProcess(slot);
    }
    if (ServerDatabaseOpen()) {
      if (CacheFlushRunning) {
        while (CacheFlushRunning) Yield();
      } else {
        // The flush process is held while this process writes the cache, then resumed, because
        // ServerRun's quit loop waits for flushProcess to become 0.
        if (flushProcess) PauseProcess(flushProcess);
        const OSErr err = FlushCache(1);
        if (err) ShutdownLog(1, "The cache could not be written at the server's quit.");
        if (flushProcess) ResumeProcess(flushProcess);
      }
    }
    ShutdownLog(4, "Server shutdown: the server quits.");
    CloseShutdownWindow(state);
    DeleteAllClientMessages();
    state->waiting = 0;
    shuttingDown = 0;
    // Raises quitFlag, tells the idle clients, ends the rest and closes the
    // database (its pages were written just above).
    QuitApplication(true);
  }
  CloseShutdownWindow(state);
  DeleteAllClientMessages();
  state->waiting = 0;
  shuttingDown = 0;
  for (int16_t i = 1; i <= NcCount(); ++i) NcUnpublish(publicationName, i);
  // QuitApplication puts quitFlag back to 0 when it closes the database, so it is raised again
  // here for ServerRun to sweep the clients and end.
  quitFlag = 1;
}
