// The web server's life cycle: its one global state, the start and the stop,
// the web server process that publishes the web port on the TCP/IP
// component, the hand-off of each accepted connection to a web connection
// process (an idle one of the pool first), and the 503 refusal past the limit
// of web processes.
//
// Contract:
// - Everything runs on the main thread under the cooperative scheduler; the
//   web code takes no locks. The pending connection is the scheduler's
//   acceptWebComponent/acceptWebWords (filled through the neighbours that
//   FillWebServerNeighbours installs); its words are kPendingWord*.
// - StartWebServer answers 1 unless the publication of the web port failed
//   (then the server is stopped again and 0 comes back). StopWebServer ends
//   every web connection process, then the web server process; a second call
//   does nothing.
// - The web settings (web_settings.h) are read at each start, the web folder
//   is set up (created when missing) and the page cache is emptied.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "web/server/web_settings.h"

struct SchedulerNeighbours;

struct WebServerState {
  int16_t ServerProcess;   // 0 stopped, -1 while publishing, else its number
  uint8_t Stopping;        // hand-offs refuse silently and sends do nothing
  uint8_t StopRequested;   // ends the web server process's loop
  int16_t PublishResult;
  int16_t PublishDetail;
  int16_t WebComponent;    // 1-based index of the TCP/IP component, 0 none
  uint32_t StartTime;      // clock seconds
  int32_t RequestCount;
  int32_t SessionCount;
  int32_t SpareCount;
  int32_t RefusedLogins;
  int32_t PeakWebProcesses;
  uint8_t BackendMarker;
  Str255 LineEnd;
  Str255 BlankLine;
};
extern WebServerState webServer;
extern uint8_t HandOffInProgress;

// The words of a pending web connection (scheduler's acceptWebWords, copied
// into a new process's web block at its creation).
constexpr int32_t kPendingWordConnection = 0;
constexpr int32_t kPendingWordPeer = 1;   // IPv4, host order
constexpr int32_t kPendingWordLocal = 2;  // IPv4, host order

// Hooks of an outside web transport; while Accept is set the web server uses
// them and not the network component. Statuses are preset to 1 and stay
// above 0 while the call is pending.
struct ExternalWebTransport {
  void (*Accept)(int32_t* status, int32_t* connection);
  void (*Close)(int32_t connection, int32_t* status);
  void (*Read)(int32_t connection, void* buffer, int32_t* count, int32_t* status);
  void (*Write)(int32_t connection, const void* data, int32_t count, int32_t* status);
  void (*Tick)();
  void (*SessionRefused)(int32_t connection, int16_t error);
};
extern ExternalWebTransport externalWebTransport;

// Hooks of the web server's start and stop; a null one runs the server's own
// routine (settings, web log) or nothing (menu bar, alert). The web port is
// the structure header's unless webPort is set.
struct WebServerHooks {
  void (*loadSettings)();
  void (*openLog)();
  void (*closeLog)();
  void (*redrawMenuBar)();
  void (*showAlert)(ConstStringPtr message);
  int16_t (*webPort)();
};
void InstallWebServerHooks(const WebServerHooks* hooks);
const WebServerHooks& WebHooks();

uint8_t StartWebServer(uint8_t autoStart);
void StopWebServer();
void WebServerProcess();
void HandOffWebConnection(int32_t connection);
void RefuseWebConnection(int32_t connection, int16_t component);

int32_t CountWebProcesses(uint8_t onlyBusy);
int32_t CountIdleWebProcesses();
int16_t FindIdleWebProcess();
void EndIdleWebProcesses();
void GetWebProcessCounts(int32_t* current, int32_t* peak);

// Sends a block on a web connection through the outside transport or the
// component; nothing while the server stops (status 0).
int16_t WebTransportWrite(int32_t connection, int16_t component, const void* data, int32_t length);
void WebTransportClose(int32_t connection, int16_t component);
// Whether the connection came through the secure (SSL) listener; the
// outside transport does not say, and counts as plain.
uint8_t WebTransportIsSecure(int32_t connection, int16_t component);

// Fills the scheduler's web routines: the raw listen poll, the raw idle call
// and the stopping test.
void FillWebServerNeighbours(SchedulerNeighbours* neighbours);
