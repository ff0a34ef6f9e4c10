// Taking the request line apart: method, URL (with the session marker moved
// behind the path), protocol, the session marker itself and path elements.
//
// Contract: every handle answered is new and belongs to the caller; inputs
// are only read (ParseSessionMarker cuts the URL it is given). Malformed
// input is not an error: a missing space gives an empty URL, an unknown
// method gives kMethodOther. Null on a memory failure.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct WebRequest;

// 1 GET, 2 POST, 3 HEAD (a prefix test, any letter case), else 0. A null
// text means the request's Received; a length 0 its whole length.
int16_t GetRequestMethod(const WebRequest* request, const void* text, int32_t length);

// The URL of the request line of `text` (null: the request's Received), with
// a leading session marker ("/%23%23...") moved behind the path; with
// `decode`, percent-decoded and converted to the internal character set.
Handle GetRequestUrl(const WebRequest* request, Handle text, bool decode);

// The bytes between the first and the second space, or an empty handle.
Handle GetRequestUrlRaw(Handle text);

// From the first "HTTP/" (any case) to the byte before the first CR (or the
// end); null for an empty text or when "HTTP/" stands at 0 or nowhere.
Handle GetRequestProtocol(Handle text);

// Looks a session number up among the session processes: its 1-based
// process index, or 0.
using FindSessionProc = int32_t (*)(int32_t sessionNumber);

// Reads "##session[.page[?h,v]]" from a decoded URL and cuts it (with the "/"
// before it) off. Answers -2 for session -2, else findSession's index (0 when
// findSession is null or there is no marker). *sessionNumber (may be null)
// receives the number read, 0 without a marker.
int32_t ParseSessionMarker(Handle url, int32_t* page, Point* click, FindSessionProc findSession,
                           int32_t* sessionNumber);

// The bytes of a URL before its query (before the first "?"), the part in
// which method names and path elements are read.
int32_t UrlPathLength(const uint8_t* url, int32_t length);

// The next path element after *position (start with -1); a leading "/" is
// skipped. *position ends at the "/" after the element or at the length.
Handle NextUrlSegment(Handle url, int32_t* position);
