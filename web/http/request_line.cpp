/*
 * Cuts a request line into method, URL and protocol by searching for spaces and fixed texts,
 * working on pointer-and-length views and copying each result into a new handle. A session marker
 * at the front of the URL is first moved behind the path, in its escaped form; after decoding, the
 * marker parser finds it as "##", reads its numbers and shortens the URL to the bare path. That
 * path can then be walked element by element, with the caller holding the position between calls.
 */
#include "web/http/request_line.h"

#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/real_text.h"
#include "foundation/text/text_compare.h"
#include "platform/mem/handles.h"
#include "web/http/url_decode.h"
#include "web/http/web_request.h"
#include "web/http/web_text_search.h"

namespace {

struct Bytes {
  const uint8_t* data;
  int32_t length;
};

// The view points into the handle's block, so it holds only until the handle is resized, moved or
// disposed. A null handle gives length 0, which the searches answer with -1.
Bytes BytesOf(Handle text) {
  if (!text || !*text) return {nullptr, 0};
  return {reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text)};
}

Bytes ReceivedBytes(const WebRequest* request) {
  const MemStream& received = request->Received;
  if (!received.handle || !*received.handle) return {nullptr, 0};
  // The stream's own length counts here, not the size of its handle, which may have spare
  // capacity.
  return {reinterpret_cast<const uint8_t*>(*received.handle), received.length};
}

int32_t IndexOf(Bytes text, uint8_t byte, int32_t from) {
  for (int32_t i = from < 0 ? 0 : from; i < text.length; ++i) {
    if (text.data[i] == byte) return i;
  }
  return -1;
}

Handle NewHandleWith(const uint8_t* bytes, int32_t count) {
  if (count < 0) count = 0;
  Handle result = MemNewHandle(count);
  if (result && count > 0) std::memcpy(*result, bytes, size_t(count));
  return result;
}

// The bytes after the method: the run of spaces after the first space counts
// as one; the URL ends at the next space.
Handle UrlOfRequestLine(Bytes text) {
  // "GET  /a HTTP/1.1" has spaces at 3 and 4; c advances to 4, the next space is at 7, and the URL
  // is the 2 bytes "/a".
  int32_t c = IndexOf(text, ' ', 0);
  if (c < 0) return MemNewHandle(0);
  while (c + 1 < text.length && text.data[c + 1] == ' ') ++c;
  const int32_t b = IndexOf(text, ' ', c + 1);
  if (b < 0) return MemNewHandle(0);
  return NewHandleWith(text.data + c + 1, b - c - 1);
}

// A URL that starts with "/%23%23" and the session text: that part goes
// behind the path (before any query), so the path comes first. Without a "/"
// after the session text the URL stays as it is.
void MoveSessionMarker(Handle url) {
  static const char kEscapedMarker[] = "%23%23";
  // "/%23%23123.4/page?x=1" becomes "/page/%23%23123.4?x=1": end is 17 (the "?"), g is 12 (the
  // second "/"), and the two pieces before the query change places.
  Bytes text = BytesOf(url);
  if (text.length < 7 || std::memcmp(text.data + 1, kEscapedMarker, 6) != 0) return;
  int32_t end = IndexOf(text, '?', 1);
  if (end < 0) end = text.length;
  const int32_t g = IndexOf(Bytes{text.data, end}, '/', 1);
  if (g < 0) return;
  Handle moved = MemNewHandle(text.length);
  if (!moved) return;
  uint8_t* out = reinterpret_cast<uint8_t*>(*moved);
  // The pointer is fetched again in case the allocation moved the block; the offsets g and end
  // still hold. The total length does not change, so the result fits back into the same handle.
  text = BytesOf(url);
  std::memcpy(out, text.data + g, size_t(end - g));
  std::memcpy(out + (end - g), text.data, size_t(g));
  std::memcpy(out + end, text.data + end, size_t(text.length - end));
  std::memcpy(*url, *moved, size_t(text.length));
  MemDisposeHandle(moved);
}

int32_t NumberOf(const uint8_t* bytes, int32_t count) {
  Str255 text;
  BytesSliceToPStr(bytes, 0, count - 1, text);
  return PStrToLong(text);
}

}  // namespace

int16_t GetRequestMethod(const WebRequest* request, const void* text, int32_t length) {
  Bytes bytes{static_cast<const uint8_t*>(text), length};
  // With a null text the length argument is ignored and the received length is used.
  if (!text) bytes = ReceivedBytes(request);
  if (bytes.length <= 0) return kMethodOther;
  static const char* const kPatterns[] = {"get@", "post@", "head@"};
  static const int16_t kMethods[] = {kMethodGet, kMethodPost, kMethodHead};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t patternLength = int32_t(std::strlen(kPatterns[i]));
    // The patterns end in "@", which makes this a prefix match: nothing after the method's letters
    // is checked.
    if (CompareTextMode1(bytes.data, kPatterns[i], bytes.length, patternLength) == kTextsEqual) {
      return kMethods[i];
    }
  }
  return kMethodOther;
}

Handle GetRequestUrl(const WebRequest* request, Handle text, bool decode) {
  Handle url = UrlOfRequestLine(text ? BytesOf(text) : ReceivedBytes(request));
  if (!url) return nullptr;
  // The move must come before decoding: it looks for the escaped "%23%23", and a decoded "%2F" or
  // "%3F" would pass for a real separator.
  MoveSessionMarker(url);
  if (!decode) return url;
  Handle decoded = UrlDecodeToInternal(url);
  MemDisposeHandle(url);
  return decoded;
}

int32_t UrlPathLength(const uint8_t* url, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (url[i] == '?') return i;
  }
  return length < 0 ? 0 : length;
}

Handle GetRequestUrlRaw(Handle text) {
  Bytes bytes = BytesOf(text);
  // Unlike GetRequestUrl, a run of spaces is not skipped: two spaces after the method give an
  // empty URL. The session marker stays where it was sent.
  const int32_t first = IndexOf(bytes, ' ', 0);
  const int32_t second = first < 0 ? -1 : IndexOf(bytes, ' ', first + 1);
  if (second < 0) return MemNewHandle(0);
  return NewHandleWith(bytes.data + first + 1, second - first - 1);
}

Handle GetRequestProtocol(Handle text) {
  Bytes bytes = BytesOf(text);
  if (bytes.length == 0) return nullptr;
  // FindText answers a 1-based position, so 1 is taken off for the offset; not found ends up below
  // 0.
  const int32_t at = FindText("HTTP/", bytes.data, 5, bytes.length) - 1;
  if (at <= 0) return nullptr;
  int32_t end = IndexOf(bytes, '\r', at);
  if (end < 0) end = bytes.length;
  return NewHandleWith(bytes.data + at, end - at);
}

int32_t ParseSessionMarker(Handle url, int32_t* page, Point* click, FindSessionProc findSession,
                           int32_t* sessionNumber) {
  *page = 0;
  *click = Point{-1, -1};
  if (sessionNumber) *sessionNumber = 0;
  const int32_t a = FindTextInHandle("##", url);
  // The cut below also takes the byte before "##", so a marker at offset 0 counts as none.
  if (a < 1) return 0;
  Bytes text = BytesOf(url);

  // The marker: session[.page[?h,v]], at most 255 bytes.
  Str255 marker;
  // The marker is copied out, so the views into it stay valid when the URL is shortened.
  // "/page/##12.3?40,50" gives the copy "12.3?40,50": session 12, page 3, click h 40 and v 50, and
  // leaves "/page".
  BytesSliceToPStr(text.data, a + 2, text.length - 1, marker);
  const Bytes m{marker + 1, marker[0]};
  const int32_t dot = IndexOf(m, '.', 0);
  int32_t sessionEnd = m.length;
  // Page and click are read only when there is a dot; without one the whole marker is taken as the
  // session.
  if (dot >= 0) {
    const int32_t question = IndexOf(m, '?', 0);
    int32_t pageEnd = m.length;
    if (question >= 0) {
      int32_t afterLength = m.length - question - 1;
      if (afterLength > 79) afterLength = 79;
      const Bytes after{m.data + question + 1, afterLength};
      const int32_t comma = IndexOf(after, ',', 0);
      if (comma >= 1) {
        click->h = int16_t(NumberOf(after.data, comma));
        click->v = int16_t(NumberOf(after.data + comma + 1, after.length - comma - 1));
      }
      pageEnd = question;
    }
    *page = pageEnd > dot + 1 ? NumberOf(m.data + dot + 1, pageEnd - dot - 1) : 0;
    sessionEnd = dot;
  }
  const int32_t session = NumberOf(m.data, sessionEnd);
  if (sessionNumber) *sessionNumber = session;

  // Shrinking a handle cannot run out of memory.
  (void)MemSetHandleSize(url, a - 1);
  // -2 is answered as it is, without a lookup. The URL has been cut by now, whether or not a
  // session is found.
  if (session == -2) return -2;
  return findSession ? findSession(session) : 0;
}

// For "/a/b" the calls give "a" (position 2), then "b" (position 4, the length), then empty
// handles with the position staying at 4. An empty element also comes from "//", so the end is
// told by the position, not by an empty result. A query is not excluded.
Handle NextUrlSegment(Handle url, int32_t* position) {
  const Bytes text = BytesOf(url);
  int32_t start = *position + 1;
  if (start < 0) start = 0;
  int32_t slash = IndexOf(text, '/', start);
  if (slash == 0) {
    start = 1;
    slash = IndexOf(text, '/', 1);
  }
  if (slash < 0) slash = text.length;
  *position = slash;
  return start < slash ? NewHandleWith(text.data + start, slash - start) : MemNewHandle(0);
}
