/*
 * Runs the web server on the cooperative scheduler: one server process accepts connections and
 * hands each to a connection process. Connections come either from the network component, through
 * the acceptWebComponent and acceptWebWords mailbox, or from an installed outside transport.
 * HandOffWebConnection gives a connection to an idle process, starts a new one, or refuses and
 * closes it. StartWebServer and StopWebServer talk to the server process through the shared
 * `webServer` state and wait for it by yielding, so the order in which those fields are set
 * matters.
 */
#include "web/server/web_server.h"
#include "platform/base/install_slots.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/res_access.h"
#include "foundation/text/message_strings.h"
#include "network/network.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection.h"
#include "web/server/web_connection_limits.h"
#include "web/server/web_log.h"
#include "web/server/web_page_cache.h"

// ServerProcess is 0 while no server runs, -1 while the port is being published and the process
// slot once it accepts. Stopping holds off new work, and StopRequested ends the server's loop.
WebServerState webServer = {};
// Set while the server process hands off a connection from the mailbox, so that IdleAllWithWebPort
// leaves the mailbox alone.
uint8_t HandOffInProgress = 0;
// A non-null Accept switches the whole server to this transport; the network component is then
// neither published nor polled.
ExternalWebTransport externalWebTransport = {};


namespace {

// All members are null until hooks are installed, so each use tests its hook first and several
// fall back to a built-in function.
WebServerHooks hooks = {};

constexpr int16_t kServerNameList = 401;
constexpr int16_t kServerNameItem = 1;
constexpr int16_t kNoComponentList = 406;
constexpr int16_t kPublishFailedList = 90;
constexpr int32_t kWebServerStack = 22000;
constexpr int32_t kWebProcessSlice = 1;
// The leading byte is the length, 14, and counts the space after it. It must be changed together
// with the text.
const unsigned char kPublishName[] = "\x0e QZ Web Server";
constexpr ResType kServerHtmlType = FourCC("Html");
constexpr ResType kBackendType = FourCC("Qbkt");
// How often the scheduler's pass looks for headers that came late (ticks).
constexpr uint32_t kLateRequestCheckTicks = 30;
const char kRefusedBody[] = "<H1>HTTP/1.0 503 Service Unavailable<H1>";

bool UsesOutsideTransport() { return externalWebTransport.Accept != nullptr; }

// A web connection process: live, IsWebProcess set, not the server process.
ProcessContext* WebProcessAt(int16_t slot) {
  ProcessContext* context = LiveProcessContext(slot);
  if (!context || !context->webFlag || slot == webServer.ServerProcess) return nullptr;
  return context;
}

// A positive status means pending, 0 done and a negative value an error. The wait address is
// cleared before returning because callers pass a local variable, which would otherwise be watched
// after it is gone.
int16_t WaitOnStatus(int32_t* status) {
  while (*status > 0) {
    SetProcessNetWait(status);
    Yield();
  }
  SetProcessNetWait(nullptr);
  return int16_t(*status);
}

// The length must fit in one byte; the callers pass short literals.
void SetPString(Str255 destination, const char* text) {
  const size_t length = std::strlen(text);
  destination[0] = uint8_t(length);
  std::memcpy(destination + 1, text, length);
}

// Message 67 of its list with the code, through the alert hook.
void ReportPublishFailure(int16_t code) {
  if (!hooks.showAlert || code == 0) return;
  Str255 message;
  GetIndexedString(message, kPublishFailedList, 67);
  char number[16];
  const int length = std::snprintf(number, sizeof(number), " %d", int(code));
  // Only what fits behind the message is added. With 253 characters already there, room is 2 and "
  // -43" is cut to " -".
  const int room = 255 - message[0];
  const int add = length < room ? length : room;
  std::memcpy(message + 1 + message[0], number, size_t(add));
  message[0] = uint8_t(message[0] + add);
  hooks.showAlert(message);
}

bool ServerLoopGoesOn() {
  return !quitFlag && !webServer.StopRequested && !CurrentProcessContext->abortRequested;
}

// The scheduler's raw listen poll: a new connection on the web port.
bool ListenForWebConnection(int16_t* component, int32_t words[4]) {
  if (webServer.ServerProcess <= 0 || UsesOutsideTransport() || webServer.WebComponent == 0) return false;
  int32_t connection = 0;
  intptr_t record = 0;
  uint32_t peer = 0;
  uint32_t local = 0;
  const int16_t result = NcAltListen(&connection, &record, webServer.WebComponent, &peer, &local);
  // Result 0 with connection 0 means that nobody is waiting. The component and words are written
  // only for a real connection.
  if (result != 0 || connection == 0) return false;
  *component = webServer.WebComponent;
  words[kPendingWordConnection] = connection;
  words[kPendingWordPeer] = int32_t(peer);
  words[kPendingWordLocal] = int32_t(local);
  words[3] = 0;
  return true;
}

int16_t WebAltIdle(int16_t) { return NcAltIdle(); }

// The scheduler idles the web port's raw operations and polls it once a
// tick, so each read, write and accept of a web request would wait for the
// next tick. The network's idle of every pass takes them along while the
// web server runs: a waiting web process then resumes in the next pass.
int16_t (*networkIdleAll)() = nullptr;
// Tick of the last look for late headers.
uint32_t lateRequestsChecked = 0;
int16_t IdleAllWithWebPort() {
  // The level of the wrapped idle function is returned unchanged at the end; the web port's work
  // does not alter it.
  const int16_t level = networkIdleAll ? networkIdleAll() : 0;
  if (webServer.ServerProcess <= 0 || UsesOutsideTransport() || webServer.WebComponent == 0) return level;
  // The server process sleeps while nothing is pending, so the pass looks
  // for late headers itself.
  const uint32_t now = CurrentTicks();
  // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x0000000E
  // it is 30, so the check is due.
  if (now - lateRequestsChecked >= kLateRequestCheckTicks) {
    lateRequestsChecked = now;
    CloseLateWebRequests(now);
  }
  NcAltIdle();
  // The mailbox holds a single connection, and a non-zero component marks it as full. Polling
  // while it is full or being handed off would overwrite a connection not yet dealt with.
  if (acceptWebComponent == 0 && !HandOffInProgress && !webServer.Stopping) {
    int16_t component = 0;
    int32_t words[4] = {};
    if (ListenForWebConnection(&component, words)) {
      // The words go in before the component, because the component is what tells the server
      // process that they are ready.
      for (int32_t k = 0; k < 4; ++k) acceptWebWords[k] = words[k];
      acceptWebComponent = component;
    }
  }
  return level;
}
bool WebServerStopping() { return webServer.Stopping || webServer.StopRequested; }
// With the outside transport the server process sleeps on its Accept status.
bool WebServerRunsAnyway() { return UsesOutsideTransport(); }
bool OutsideTransportInstalled() { return UsesOutsideTransport() && webServer.ServerProcess > 0; }
int16_t TickOutsideTransport() {
  if (externalWebTransport.Tick) externalWebTransport.Tick();
  return 0;
}

// The status and connection that Accept answers into: a transport may still
// write them after the server gave up waiting, so they outlive the loop.
int32_t acceptStatus = 0;
int32_t acceptConnection = 0;

// The server process runs every pass here, so it polls the status instead of
// sleeping on it: a stop is then seen even while Accept stays pending.
void RunOutsideTransportLoop(int16_t own) {
  webServer.ServerProcess = own;
  // The transport is tested on each round, so removing its Accept ends the loop as a stop does.
  while (ServerLoopGoesOn() && UsesOutsideTransport()) {
    // Set to pending before the call, so that a transport that answers at once is not overwritten
    // and one that answers later is waited for.
    acceptStatus = 1;
    acceptConnection = 0;
    externalWebTransport.Accept(&acceptStatus, &acceptConnection);
    // One turn is given up even if Accept answered immediately, so a steady stream of connections
    // cannot starve the other processes.
    Yield();
    while (int16_t(acceptStatus) > 0 && ServerLoopGoesOn()) Yield();
    // Only the low 16 bits of the status count. The loop condition is tested again because a stop
    // may have come in during the wait.
    if (int16_t(acceptStatus) == 0 && acceptConnection != 0 && ServerLoopGoesOn()) {
      HandOffWebConnection(acceptConnection);
    }
  }
}

void RunComponentLoop(int16_t own) {
  // Not 0, so StartWebServer sees that the process has begun, and not positive, so the polls keep
  // off the port until it is published.
  webServer.ServerProcess = -1;
  NcSetWebPort(hooks.webPort ? hooks.webPort() : WebPort());
  NcSetWebAddress(WebListenAddress);
  // The port and address have to be set before this call. A failure does not leave the loop: the
  // result is kept for StartWebServer, which then stops the server.
  webServer.PublishResult = NcAltPublish(kPublishName, webServer.WebComponent);
  EngineError = webServer.PublishResult;
  webServer.PublishDetail = webPublishResult;
  webServer.ServerProcess = own;
  webServerProcess = own;
  while (ServerLoopGoesOn()) {
    Yield();
    // The scheduler polls the port once per tick; between its polls the
    // process takes the next pending connection itself, so that a burst of
    // connections is not held to one a tick.
    if (acceptWebComponent != 0) {
      // The flag is raised and the component stays set for the whole hand-off, so the words cannot
      // be replaced should it yield halfway. Both are released only afterwards.
      HandOffInProgress = 1;
      HandOffWebConnection(0);
      acceptWebComponent = 0;
      HandOffInProgress = 0;
    }
  }
  // A connection accepted while stopping is closed unanswered.
  if (acceptWebComponent != 0) {
    NcAltClose(acceptWebWords[kPendingWordConnection], acceptWebComponent);
    acceptWebComponent = 0;
  }
  webServerProcess = 0;
  // StopWebServer waits for this 0. The mailbox has been emptied by then, so no accepted
  // connection is left behind.
  webServer.ServerProcess = 0;
  webServer.StopRequested = 0;
  webServer.Stopping = 0;
  EngineError = NcAltUnpublish(kPublishName, webServer.WebComponent);
}

}  // namespace

static InstallSlot webServerHooksSlot("InstallWebServerHooks", SlotNeed::kRequired);
// The structure is copied, so the caller need not keep it. A null pointer removes all hooks.
void InstallWebServerHooks(const WebServerHooks* newHooks) {
  webServerHooksSlot.Fill(newHooks != nullptr);
  hooks = newHooks ? *newHooks : WebServerHooks{};
}
const WebServerHooks& WebHooks() { return hooks; }

void FillWebServerNeighbours(SchedulerNeighbours* neighbours) {
  neighbours->webAltListen = ListenForWebConnection;
  neighbours->webAltIdle = WebAltIdle;
  // The previous idle function is remembered so that it can be called first. The test matters when
  // this runs twice on the same structure: IdleAllWithWebPort would otherwise store itself and
  // recurse without end.
  if (neighbours->idleAll != IdleAllWithWebPort) networkIdleAll = neighbours->idleAll;
  neighbours->idleAll = IdleAllWithWebPort;
  neighbours->webServerStopping = WebServerStopping;
  neighbours->webServerRunsAnyway = WebServerRunsAnyway;
  neighbours->webListenerInstalled = OutsideTransportInstalled;
  neighbours->callWebListener = TickOutsideTransport;
}

// Answers 0 only when the port could not be published. An automatic start that the settings do not
// ask for answers 1 without starting anything.
uint8_t StartWebServer(uint8_t autoStart) {
  // The counters and start time are reset on each call, before it is known whether a server
  // already runs.
  webServer.RequestCount = webServer.SessionCount = webServer.SpareCount = 0;
  webServer.RefusedLogins = webServer.PeakWebProcesses = 0;
  (void)ReadClockSeconds(&webServer.StartTime);  // reading the clock never fails
  webServer.BackendMarker = RFGetResourceQuiet(kBackendType, 0) != nullptr;
  if (autoStart && !WebAutoStart()) return 1;
  if (webServer.ServerProcess == 0) {
    // Settings come first, since the limits, the web folder and later the cache budget and port
    // are taken from them.
    if (hooks.loadSettings) hooks.loadSettings();
    else LoadWebSettings();
    ClampWebProcessLimits();
    SetUpWebFolder(1);
    webServer.WebComponent = FindNetComponent(kProtocolTcpIp);
    if (webServer.WebComponent == 0 && !UsesOutsideTransport()) {
      // An automatic start stays silent about a missing network component; only a start by hand
      // shows the alert.
      if (!autoStart && hooks.showAlert) {
        Str255 message;
        GetIndexedString(message, kNoComponentList, 1);
        hooks.showAlert(message);
      }
    } else {
      Str255 name;
      GetIndexedString(name, kServerNameList, kServerNameItem);
      const int16_t process =
          NewProcess(WebServerProcess, kWebProcessSlice, kWebServerStack, name, 0, kProcessTypeWeb);
      if (process) {
        while (webServer.ServerProcess == 0) Yield();
        JoinServerGroup(process);
      }
    }
    if (hooks.redrawMenuBar) hooks.redrawMenuBar();
  }
  // The server process keeps running after a failed publish and has to be stopped before the
  // failure is shown. The result is then cleared so that the next start does not take it for its
  // own.
  if (webServer.PublishResult != 0) {
    const int16_t code = webServer.PublishResult;
    StopWebServer();
    ReportPublishFailure(code);
    webServer.PublishResult = webServer.PublishDetail = 0;
    return 0;
  }
  webServer.PublishDetail = 0;
  return 1;
}

// Works in two phases: first the connection processes are ended, then the server process. It
// returns once ServerProcess is 0, so it must not be called from the server process, which would
// wait for itself.
void StopWebServer() {
  if (webServer.ServerProcess == 0 || webServer.StopRequested) return;
  // From here on HandOffWebConnection takes no connection and WebTransportWrite sends nothing, so
  // no new connection process appears while the loop below waits for the old ones.
  webServer.Stopping = 1;
  for (;;) {
    bool found = false;
    for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
      ProcessContext* context = WebProcessAt(slot);
      // A connection process that calls this is skipped, as it could not end while the loop waits
      // for it.
      if (!context || slot == currentProcess) continue;
      found = true;
      context->abortRequested = 1;
      // The network wrappers give up a pending wait on this mark.
      context->closeRequested = 1;
      // The delay, the web waits and the process flag are reset so that a sleeping process gets to
      // run and sees the marks set above.
      DelayProcess(slot, 0);
      if (WebConnectionFields* fields = WebFieldsOf(slot)) {
        fields->SessionHandshake = {};
        fields->AuthRefused = fields->AuthPending = fields->AuthState = 0;
        fields->IdleWait = 0;
      }
      SetFlagOfProcess(slot, 0, nullptr);
      ClearWaitFlag(slot);
    }
    // Marking is repeated after each yield until a full pass over the slots finds no other web
    // process.
    if (!found) break;
    Yield();
  }
  // Set only now, so that the server process outlives the connection processes.
  webServer.StopRequested = 1;
  const int16_t server = webServer.ServerProcess;
  LeaveServerGroup(server);
  while (webServer.ServerProcess != 0) Yield();
  if (hooks.redrawMenuBar) hooks.redrawMenuBar();
}

// Body of the server process. It opens the log and prepares the cache, stays in one of the two
// accept loops until a stop, then undoes this and ends itself.
void WebServerProcess() {
  ProcessContext* context = CurrentProcessContext;
  context->creatorWaits = 0;
  // Both strings carry a length byte, 2 and 4.
  SetPString(webServer.LineEnd, "\r\n");
  SetPString(webServer.BlankLine, "\r\n\r\n");
  Yield();
  webServer.StopRequested = 0;
  if (hooks.openLog) hooks.openLog();
  else OpenWebLogFile();
  // The cache takes its budget from the settings that StartWebServer has loaded before creating
  // this process.
  PageCacheReset();
  webServer.Stopping = 0;
  const int16_t own = currentProcess;
  if (UsesOutsideTransport()) {
    RunOutsideTransportLoop(own);
    // RunComponentLoop resets these fields itself; the outside loop leaves it to its caller.
    // StopWebServer is released by ServerProcess turning 0.
    webServer.ServerProcess = 0;
    webServer.StopRequested = 0;
    webServer.Stopping = 0;
  } else {
    RunComponentLoop(own);
  }
  if (hooks.closeLog) hooks.closeLog();
  else CloseWebLogFile();
  PageCacheClear();
  ForgetWebFolderPath();
  EndProcess(int16_t(-own));
  ExitToScheduler();
}

// With `onlyBusy` the processes waiting for a connection are left out. One without connection
// fields counts as busy.
int32_t CountWebProcesses(uint8_t onlyBusy) {
  int32_t count = 0;
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    if (!WebProcessAt(slot)) continue;
    if (onlyBusy) {
      const WebConnectionFields* fields = WebFieldsOf(slot);
      if (fields && fields->IdleWait) continue;
    }
    ++count;
  }
  return count;
}

// With five web processes of which three are busy, this gives 2.
int32_t CountIdleWebProcesses() { return CountWebProcesses(0) - CountWebProcesses(1); }

// Picks the process that has been waiting longest, or 0 when none is idle. Processes already told
// to abort are passed over, since they would not serve the connection.
int16_t FindIdleWebProcess() {
  int16_t chosen = 0;
  uint32_t earliest = 0;
  const uint32_t now = CurrentTicks();
  for (int16_t slot = 1; slot <= ProcessSlotCount(); ++slot) {
    ProcessContext* context = WebProcessAt(slot);
    const WebConnectionFields* fields = context ? WebFieldsOf(slot) : nullptr;
    const ProcessRecord* record = LiveProcessRecord(slot);
    if (!fields || !record || !fields->IdleWait || context->abortRequested) continue;
    // Ages, not raw ticks, so that the tick counter's wrap does not matter;
    // on equal ages the later process wins.
    const uint32_t age = now - record->delayStart;
    if (chosen == 0 || age >= earliest) {
      chosen = slot;
      earliest = age;
    }
  }
  return chosen;
}

void EndIdleWebProcesses() {
  for (int16_t slot = 1; slot <= ProcessSlotCount() && slot != currentProcess; ++slot) {
    ProcessContext* context = WebProcessAt(slot);
    WebConnectionFields* fields = context ? WebFieldsOf(slot) : nullptr;
    if (!fields || !fields->IdleWait) continue;
    context->abortRequested = 1;
    // Without the mark FindIdleWebProcess no longer offers the process, and it counts as busy
    // until it is gone.
    fields->IdleWait = 0;
    DelayProcess(slot, 0);
  }
}

void GetWebProcessCounts(int32_t* current, int32_t* peak) {
  *current = CountWebProcesses(0);
  // The peak is otherwise raised only at hand-offs, so it is brought up to date here to keep it
  // from being below the current number.
  if (webServer.PeakWebProcesses < *current) webServer.PeakWebProcesses = *current;
  *peak = webServer.PeakWebProcesses;
}

// The argument matters only for the outside transport; for the network component the connection is
// read from the mailbox. Whatever no process takes over is closed before returning.
void HandOffWebConnection(int32_t connection) {
  const bool outside = UsesOutsideTransport();
  int16_t component = outside ? 0 : acceptWebComponent;
  if (outside) {
    // The mailbox words are filled here as well, with peer and local address 0, because the idle
    // process below gets its data from them in both cases.
    acceptWebComponent = 0;
    acceptWebWords[kPendingWordConnection] = connection;
    acceptWebWords[kPendingWordPeer] = acceptWebWords[kPendingWordLocal] = 0;
  } else {
    connection = acceptWebWords[kPendingWordConnection];
  }
  bool taken = false;
  if (!webServer.Stopping) {
    // Cleared so that the test at the end sees only errors of this hand-off.
    EngineError = 0;
    const int16_t idle = FindIdleWebProcess();
    const int32_t count = CountWebProcesses(0);
    if (webServer.PeakWebProcesses < count) webServer.PeakWebProcesses = count;
    const uint32_t peer = outside ? 0 : uint32_t(acceptWebWords[kPendingWordPeer]);
    // A WebMaxTasks of 0 or less sets no limit on processes; the connection limits for the peer
    // apply regardless.
    const bool full = (WebMaxTasks > 0 && count >= WebMaxTasks) || WebConnectionOverLimits(peer);
    if (!full && idle) {
      ProcessContext* context = LiveProcessContext(idle);
      context->web.component = component;
      context->web.connection = connection;
      for (int k = 0; k < 4; ++k) context->web.peer[k] = acceptWebWords[k];
      SetProcessType(idle, kProcessTypeWeb);
      // Cleared after the connection is stored, so the process loses its idle mark only when its
      // data is complete, and the next hand-off will not choose it again.
      WebFieldsOf(idle)->IdleWait = 0;
      taken = true;
    } else if (!full) {
      Str31 name;
      GetIndexedString(name, kServerNameList, 26);
      const int16_t made = NewProcess(WebConnectionProcess, kWebProcessSlice, GetProcessStackSize(kStackKindWeb),
                                      name, 0, kProcessTypeWeb);
      taken = made != 0;
      // The new process holds its connection from now on, before it first
      // runs, so that the next hand-off counts it.
      if (ProcessContext* context = taken ? LiveProcessContext(made) : nullptr) {
        context->webFlag = 1;
        context->web.connection = connection;
      }
    }
    // Only a full server answers with a page. While stopping, or when no process could be created,
    // the connection is closed without a word.
    if (full) RefuseWebConnection(connection, component);
  }
  // An error raised during the hand-off closes the connection even if a process was found.
  if (taken && EngineError == 0) return;
  WebTransportClose(connection, component);
}

int16_t WebTransportWrite(int32_t connection, int16_t component, const void* data, int32_t length) {
  // During a stop the data is dropped and success reported, so that a connection process does not
  // get held up by a write.
  if (webServer.Stopping) return 0;
  if (UsesOutsideTransport() && externalWebTransport.Write) {
    // Starts as pending, and the transport sets it when done. Since this function waits for that,
    // both `data` and the local status stay valid throughout the write.
    int32_t status = 1;
    externalWebTransport.Write(connection, data, length, &status);
    return WaitOnStatus(&status);
  }
  return NcAltWrite(connection, data, length, component);
}

void WebTransportClose(int32_t connection, int16_t component) {
  if (UsesOutsideTransport()) {
    if (!externalWebTransport.Close) return;
    int32_t status = 1;
    externalWebTransport.Close(connection, &status);
    WaitOnStatus(&status);
    return;
  }
  // Component 0 means there is no network connection to close, and EngineError is left as it was.
  // With the outside transport the result of the close is not kept either.
  if (component != 0) EngineError = NcAltClose(connection, component);
}

uint8_t WebTransportIsSecure(int32_t connection, int16_t component) {
  if (UsesOutsideTransport() || component == 0 || connection == 0) return 0;
  uint8_t secure = 0;
  // A failed query counts as not secure.
  if (NcAltIsSecure(connection, component, &secure) != 0) return 0;
  return secure != 0 ? 1 : 0;
}

// Builds the whole reply in memory and sends it with a single write. Closing the connection is
// left to HandOffWebConnection.
void RefuseWebConnection(int32_t connection, int16_t component) {
  Handle page = RFGetResourceQuiet(kServerHtmlType, kPageTooManyProcesses);
  // The size of the literal includes its final NUL, which is not sent; the built-in text gives a
  // Content-Length of 40.
  const int32_t bodyLength = page ? HandleByteSize(page) : int32_t(sizeof(kRefusedBody) - 1);
  MemStream stream;
  MemStreamOpen(&stream, 0, 0);
  Str255 line;
  MemStreamWriteCString(&stream, "HTTP/1.0 503 Service Unavailable\r\n");
  BuildServerHeader(line, 0);
  MemStreamWrite(&stream, line + 1, line[0]);
  // This begins with a line break because it has to end the server header line written just
  // before.
  MemStreamWriteCString(&stream, "\r\nContent-Length: ");
  char number[16];
  std::snprintf(number, sizeof(number), "%d", int(bodyLength));
  MemStreamWriteCString(&stream, number);
  MemStreamWriteCString(&stream, "\r\n");
  WriteHtmlContentType(&stream);
  MemStreamWriteCString(&stream, "\r\n");
  if (page) {
    // Locked while it is copied, so that memory taken by the growing stream cannot move the page.
    MemLockHandle(page);
    MemStreamWrite(&stream, *page, bodyLength);
    MemUnlockHandle(page);
  } else {
    MemStreamWrite(&stream, kRefusedBody, bodyLength);
  }
  // If any write to the stream failed, nothing is sent, as the length announced would not match
  // the body.
  if (stream.firstError == 0) WebTransportWrite(connection, component, MemStreamLock(&stream), MemStreamLength(&stream));
  MemStreamDispose(&stream);
}
