// The request record of a web process and the reading of a request from its
// connection.
//
// Contract:
// - A WebRequest belongs to one web process; ReadWebRequest fills Received
//   anew for each call. Handles in the record belong to the record's owner
//   (the web connection process), which disposes them between requests.
// - Bytes come from a WebRequestSource: the web connection process wraps the
//   network component's read or an outside transport, tests feed bytes. A
//   source never writes past the capacity it is given.
// - ReadWebRequest answers 0 (done, also when the connection delivered
//   nothing more), 1 (the request would pass the maximum size; the bytes of
//   that read are not kept), a stream error, or the source's error. It sends
//   nothing.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

constexpr int16_t kMethodOther = 0;
constexpr int16_t kMethodGet = 1;
constexpr int16_t kMethodPost = 2;
constexpr int16_t kMethodHead = 3;

constexpr int32_t kReadStatusTooLarge = 1;
// The network component's "nothing more for now" status; reads treat it as 0.
constexpr int16_t kReadStatusPending = 1024;
// Until the settings say otherwise, a request may be as large as 32 bits allow.
constexpr int32_t kDefaultMaxRequestSize = 2147483647;
// Read until this marker (CR LF CR LF ends the header); the limit argument.
constexpr int32_t kReadUntilMarker = -1;

struct WebRequest {
  MemStream Received;
  int32_t ReadStatus;
  int16_t Method;
  Handle RawUrl;
  Handle Url;
  Handle Protocol;
  Handle Query;
  Handle Boundary;
  Handle HeaderText;
  Handle SoapAction;
  int32_t SessionIndex;
  int32_t SessionNumber;
  int32_t PageNumber;
  Point ClickPoint;  // v, h; -1, -1 without a click
  int32_t Sessionless;
};

// One read from the connection. *count is 0 to ask for one line with its
// CR LF (the network component's line mode), or the most bytes wanted; it
// comes back as the bytes delivered (0 at the end of the connection). At most
// `capacity` bytes are written into `buffer`, also in line mode (a longer
// line arrives in pieces). The answer is 0, kReadStatusPending or an error;
// a source that must wait for the network yields inside this call.
using WebRequestReadProc = int16_t (*)(void* connection, uint8_t* buffer, int32_t capacity,
                                       int32_t* count);

struct WebRequestSource {
  WebRequestReadProc read;
  void* connection;
  // The MaxRequestSize setting, in bytes; 0 or below counts as the default.
  int32_t maxRequestSize;
};

// Clears every field: handles null, SessionIndex/Number 0, ClickPoint -1,-1.
// The caller has disposed what the record held.
void WebRequestInit(WebRequest* request);

// Reads into a fresh Received: with limit kReadUntilMarker line by line until
// Received holds `marker` (bytes compared exactly), so nothing after the
// blank line is consumed; otherwise exactly `limit` bytes (lowered to the
// maximum size; 0 or less reads nothing), or fewer when the connection ends.
// The stream Received held before is not disposed: the caller frees it or
// keeps it aside (the header stream, while a body is read). Received comes
// back trimmed to its bytes. Also stores the status in ReadStatus.
int16_t ReadWebRequest(WebRequest* request, const WebRequestSource* source,
                       ConstStringPtr marker, int32_t limit);

// "\r\n\r\n" as a PString, the marker of the end of a header.
extern const unsigned char kBlankLineMarker[5];

// A plug-in's request filter and its release hook (installed by the reply
// sending side); either may be null.
using RequestFilterProc = void (*)(const uint8_t* bytes, int32_t length, uint8_t** newBytes,
                                   int32_t* newLength);
using FilterReleaseProc = void (*)(uint8_t* bytes, int32_t length);

// Passes Received through `filter` when it is non-null and the request
// belongs to a session (SessionIndex >= 1); new bytes replace Received and are
// then handed to `release`. Making the session's context current around the
// call is the caller's. Answers 0 or the stream error of the refill.
int16_t ApplyRequestFilter(WebRequest* request, RequestFilterProc filter,
                           FilterReleaseProc release);
