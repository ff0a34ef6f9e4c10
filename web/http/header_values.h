// Header values, found on demand by searching the received text for a line
// end followed by the name and a colon (letter case ignored). Nothing builds
// a table of headers: the text stays as it arrived.
//
// Contract: handles answered are new and the caller's; null when the header
// is absent, its line has no CR, or memory fails.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "web/http/http_date.h"

struct WebRequest;

// The value after "name:" and any spaces, up to the CR; the name is cut to
// 254 bytes. A body appended behind the header is searched too.
Handle GetHeaderValue(Handle text, const char* name);
Handle GetHostHeader(const WebRequest* request);
Handle GetUserAgent(const WebRequest* request);
// The User-Agent holds "Mozilla/4" or "Mozilla/5".
bool IsMozillaBrowser(const WebRequest* request);
// False when the header is absent or not an RFC 1123 date.
bool GetIfModifiedSince(const WebRequest* request, HttpDate* date);

// The digits of the Content-Length value (at most 80 bytes), read as a
// number that skips non-digits; -1 without the header or its CR.
int32_t GetContentLength(Handle text);
// What follows the first "=" after "Content-Type: multipart/form-data" up to
// the CR; null when absent or longer than 255 bytes.
Handle GetMultipartBoundary(Handle text);
