// The replies that are not generated pages: status pages by number, files of
// the web folder (with the page cache and the 304 reply), page files whose
// tags are expanded, data blocks, and the reply made of a CGI program's
// output; and the common header writers.
//
// Contract:
// - Each writes into the current web process's ReplyStream and sends it;
//   results are 0, -108 (memory), -109 (no data), -43 (no such file) or the
//   send result. ReplySent is set once a reply went out.
// - A header line is its text and the web server's LineEnd. Dates are GMT in
//   the RFC 1123 form.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct WebConnectionFields;

// A page resource 'Html' by number: the database's first, then the
// program's own. The handle stays its resource map's.
Handle GetWebPageResource(int16_t id);
// The HTTP status text of a status page number ("404 Not Found").
const char* StatusOfPage(int16_t page);
int16_t SendStatusPage(int16_t page);
void WriteHtmlContentType(MemStream* stream);
void WritePageHeaders(MemStream* stream, int32_t length);
void WriteExpiresHeader(MemStream* stream, int16_t kind);
// "Date: " now, when the date could be formatted.
void WriteDateLine(MemStream* stream, const char* label);

// Files of the web folder: pages and images go through the page cache, which
// checks a cached file's date again after 60 seconds and reads it anew when
// the date changed. A request whose If-Modified-Since is not before the
// file's date gets 304 (not when the file was just read into the cache).
constexpr int32_t kPageCacheRecheckSeconds = 60;
constexpr int32_t kLargestCachedImage = 0x20000;
int16_t SendStaticFile(Handle path, MemStream* stream);
int16_t SendFileAt(Handle url, int32_t* start);
int16_t SendPageFile(Handle path, int32_t* start);
int16_t SendHomePage(WebConnectionFields* process);
int16_t SendBlobReply(Handle data, const char* contentType);
int16_t ReplyFromCgiOutput(Handle output);

// A page into a stream: `text` (when given) or the file of `path`, in the
// internal character set with its tags expanded; with wholePage 0 (include
// mode in a sessionless request) only the BODY part. A CR LF follows.
int16_t SendHtmlFile(MemStream* stream, Handle path, uint8_t wholePage, Handle text);
