// URL dispatch of requests served without a session process, the statistics
// and test pages, and the end of a reply from what the language left pending.
//
// Contract:
// - The dispatchers work on the current web process's fields; results are 0
//   (served, or nothing to say), -43, -108, -109, -1 or what a handler
//   answered; the web connection process turns them into status pages.
// - Handlers that later parts of the web server fill (WSDL, SOAP, CGI, field
//   pictures, web methods, session starts) sit in
//   webUrlHandlers and answer -43 until then.
// - A POST body is read as it arrives, capped by MaxRequestSize and by
//   kLargestPostBody, never sized from Content-Length alone.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct WebLogEntry;

// The server's own ceiling for a request body (bytes), below MaxRequestSize.
constexpr int32_t kLargestPostBody = 64 << 20;
// Received never grows past this with the body appended.
constexpr int32_t kReceivedWithBodyMax = 32767;

struct WebUrlHandlers {
  int16_t (*sendWsdl)(Handle url);
  int16_t (*runCgiRequest)(const char* method);
  int16_t (*sendFieldPicture)(Handle url);
  int16_t (*runPostedMethod)(Handle url, Handle query, Handle boundary, uint8_t action);
  int16_t (*runWebMethod)(Handle url);
  int16_t (*startSessionForUrl)(Handle url);
  int16_t (*serveSoap)();
  // The form of a tunnelled request: the compiled web method, then the
  // posted variables, then OK published; answers the assignment's result.
  int16_t (*assignTunnelledForm)(Handle query, Handle boundary);
};
extern WebUrlHandlers webUrlHandlers;
// Puts every handler back to its "not found" stand-in.
void ResetWebUrlHandlers();

int16_t DispatchGetWithoutSession(Handle url, WebLogEntry* entry);
int16_t DispatchPostWithoutSession(Handle url, int32_t* status);
int16_t FinishSessionlessReply();
// A request carried in the body of a POST to /QZSSI: "LA\tLB\tLC\t" then LA
// bytes of header, LB of body and LC of reply page; 403 unless allowed and
// well formed.
int16_t ServeTunnelledRequest(Handle url);
void SendStatisticsPage(uint8_t pagesOnly);
// Step 13's check of /QZSTATS, /QZHTMLSTATS and /QZCACHECLEAR: true when the
// request may see the statistics (else AuthRefused is set).
bool StatisticsAllowed();
