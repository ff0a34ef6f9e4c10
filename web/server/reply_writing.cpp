/*
 * Composes the HTTP replies of a web connection process: generated pages, data blocks, files,
 * status pages and the output of CGI programs. The functions work on the fields of the current
 * process and build the header in its ReplyStream. Generated bodies are expanded into a stream of
 * their own first, because the header in front of them states their length. Their header then goes
 * through SendWebReply and the body follows in a direct write, while files and CGI output are
 * written directly throughout. Page text comes from the page cache or the web folder, has its tags
 * expanded, and gets its links rewritten for a session.
 */
#include "web/server/reply_writing.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "shell/shell.h"
#include "web/http/header_values.h"
#include "web/http/http_date.h"
#include "web/http/url_decode.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/pages/web_tags.h"
#include "web/server/link_rewriting.h"
#include "web/server/session_dispatch.h"
#include "web/server/reply_sending.h"
#include "web/server/web_connection.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_path.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"

namespace {

constexpr ResType kStatusPageType = FourCC("Html");
constexpr int16_t kCharsetNameList = 874;
constexpr int32_t kCharsetWithoutName = 4;
// Larger files go out in a second write instead of joining the header.
constexpr int32_t kJoinedBodyMax = 65536;


// The label brings its own colon and space. Label and number must fit in 63 characters, or the
// line is cut.
void WriteReplyNumberLine(MemStream* stream, const char* label, int64_t value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s%lld", label, static_cast<long long>(value));
  WriteLine(stream, line);
}

// Writes a stored time, such as a file's date, where WriteDateLine writes the present one. The
// line end follows only when label and date were both written.
void WriteReplyDateAt(MemStream* stream, const char* label, int64_t unixSeconds) {
  Str255 date;
  FormatHttpDateAt(unixSeconds, date);
  if (MemStreamWriteCString(stream, label) == 0 && MemStreamWrite(stream, date + 1, date[0]) == 0) {
    WriteLineEnd(stream);
  }
}

// Can be null, so the reply functions below test it before they use the fields.
WebConnectionFields* ReplyFields() { return CurrentWebFields(); }

// The status line of the language's header text (sessionless requests) or 200.
void WriteStatusLine(WebConnectionFields* f, MemStream* stream) {
  // CopyStatusLine has already appended the line when it answers true and has written nothing when
  // it answers false, so exactly one status line is attempted either way.
  if (!(f->request.Sessionless && CopyStatusLine(f->ExtraHeaders, stream))) WriteLine(stream, "HTTP/1.0 200 OK");
}

void WriteLanguageHeaders(WebConnectionFields* f, MemStream* stream) {
  if (f->request.Sessionless) CopyHeaderLines(f->ExtraHeaders, stream);
}

int64_t HttpDateSeconds(const HttpDate& date) {
  // Both day counts start from the same day, so the base cancels out and Unix days remain. 2
  // January 1970, 01:00:00 gives 1 * 86400 + 3600 = 90000, which can be compared with a file's
  // date.
  const int64_t days = DaysFrom1904(date.year, date.month, date.day) - DaysFrom1904(1970, 1, 1);
  return days * 86400 + date.hour * 3600 + date.minute * 60 + date.second;
}

// Reads a whole open file; -108 when the buffer cannot be had.
int16_t ReadWholeFile(int fd, int64_t size, Handle* bytes) {
  *bytes = nullptr;
  // A handle's size is 32 bits wide, so a larger file is refused. The test for a negative size
  // also catches the -1 of a failed lseek in SendHtmlFile.
  if (size < 0 || size > 0x7FFFFFFE) return -108;
  Handle buffer = MemNewHandleQuiet(int32_t(size));
  if (!buffer) return -108;
  int64_t got = 0;
  while (got < size) {
    // pread takes its own position and ignores the descriptor's, which SendHtmlFile has moved to
    // the end to measure the file. A short read just goes round again, and the data pointer is
    // taken afresh from the handle each time.
    const ssize_t n = pread(fd, *buffer + got, size_t(size - got), got);
    if (n < 0) {
      MemDisposeHandle(buffer);
      return -36;
    }
    if (n == 0) break;
    got += n;
  }
  // A file that shrank while it was read is sent as it now is.
  // shrinking a handle cannot run out of memory
  if (got < size) (void)MemSetHandleSizeQuiet(buffer, int32_t(got));
  *bytes = buffer;
  return 0;
}

// The header of a page or data block made for this request: dated now.
void WriteGeneratedHeader(WebConnectionFields* f, bool html, const char* contentType, int32_t length) {
  MemStream* reply = &f->ReplyStream;
  WriteStatusLine(f, reply);
  WriteServerLine(reply);
  WriteLanguageHeaders(f, reply);
  WriteDateLine(reply, "Date: ");
  WriteDateLine(reply, "Last-Modified: ");
  WriteExpiresHeader(reply, kHttpDateDayOn);
  // HTML gets the content type line that can name the character set. Other types are written as
  // given, and an empty type leaves the line out.
  if (html) {
    WriteHtmlContentType(reply);
  } else if (contentType[0]) {
    MemStreamWriteCString(reply, "Content-Type: ");
    WriteLine(reply, contentType);
  }
  WriteReplyNumberLine(reply, "Content-Length: ", length);
  WriteLineEnd(reply);
}

// A 304 reply ends with its header, so no length or type is written and the file's bytes are not
// used.
int16_t SendNotModified(WebConnectionFields* f) {
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 304 Not Modified");
  WriteServerLine(reply);
  WriteDateLine(reply, "Date: ");
  WriteLineEnd(reply);
  return SendReplyStreamAtOnce(f);
}

// The header of a generated reply, then the body through SendWebReply.
int16_t SendHeaderAndBody(WebConnectionFields* f, const void* body, int32_t length, bool convert) {
  // SendWebReply sends what ReplyStream holds, here just the header, so a reply filter does not
  // see the body. The body follows only when the header went out with status 0. It is converted by
  // ConvertToWebCharset directly, whatever webCharsetConversion is set to, or sent byte for byte
  // when convert is false.
  WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
  int16_t status = SendWebReply(&sender);
  if (status != 0 || length <= 0) return status;
  if (!convert) return WebConnectionWriteAll(&sender, body, length);
  Handle converted = ConvertToWebCharset(body, length);
  if (!converted) return -108;
  MemLockHandle(converted);
  status = WebConnectionWriteAll(&sender, *converted, HandleByteSize(converted));
  MemDisposeHandle(converted);
  return status;
}

}  // namespace

Handle GetWebPageResource(int16_t id) {
  // The quiet lookup comes first and EmuGetResource serves as the fallback. The answer can still
  // be null, which SendStatusPage handles.
  Handle page = RFGetResourceQuiet(kStatusPageType, id);
  return page ? page : EmuGetResource(kStatusPageType, id);
}

// Pages not listed here are ordinary answers with status 200, so a new error page needs its own
// case.
const char* StatusOfPage(int16_t page) {
  switch (page) {
    case 45: return "404 Not Found";
    case 46: case 48: case 50: case 51: case 52: return "500 Internal Server Error";
    // Only a CGI program that ran out of time gets page 53: the status says so.
    case 53: return "504 Gateway Timeout";
    case 54: return "403 Forbidden";
    case 55: return "502 Bad Gateway";
    case 56: return "503 Service Unavailable";
    default: return "200 OK";
  }
}

void WriteDateLine(MemStream* stream, const char* label) {
  Str255 date;
  const WebConnectionFields* f = ReplyFields();
  FormatHttpDate(date, kHttpDateNow, f ? f->SessionTimeout : 0);
  // Without a date the whole line is left out, so no label stands in the header without a value.
  if (date[0] == 0) return;
  if (MemStreamWriteCString(stream, label) == 0 && MemStreamWrite(stream, date + 1, date[0]) == 0) WriteLineEnd(stream);
}

void WriteHtmlContentType(MemStream* stream) {
  if (MemStreamWriteCString(stream, "Content-Type: text/html") != 0) return;
  // The list counts from 1, so character set 0 has its name in item 1. Set 4 sends the type
  // without a character set.
  if (WebCharSet != kCharsetWithoutName) {
    Str255 name;
    GetIndexedString(name, kCharsetNameList, int16_t(WebCharSet + 1));
    int32_t length = name[0];
    const void* paren = length > 0 ? std::memchr(name + 1, '(', size_t(length)) : nullptr;
    // Position counts from 1, since name[0] is the length byte. In a name such as "ISO-8859-1
    // (Latin)" the parenthesis is at 12, so length becomes 10 and the space before it goes too. A
    // parenthesis before position 3 leaves the name whole.
    const int32_t position = paren ? int32_t(static_cast<const uint8_t*>(paren) - name) : 0;
    if (position >= 3) length = position - 2;
    if (length > 0) {
      MemStreamWriteCString(stream, ";Charset=");
      MemStreamWrite(stream, name + 1, length);
    }
  }
  WriteLineEnd(stream);
}

void WriteExpiresHeader(MemStream* stream, int16_t kind) {
  // Only a reply whose language headers ask for an expiry gets one.
  WebConnectionFields* f = ReplyFields();
  if (!f || !f->ExtraHeaders || FindTextInHandle("Expires: ", f->ExtraHeaders) != 0) return;
  Str255 date;
  FormatHttpDate(date, kind, f->SessionTimeout);
  if (date[0] == 0) return;
  if (MemStreamWriteCString(stream, "Expires: ") == 0 && MemStreamWrite(stream, date + 1, date[0]) == 0) {
    WriteLineEnd(stream);
  }
}

void WritePageHeaders(MemStream* stream, int32_t length) {
  WriteLine(stream, "HTTP/1.0 200 OK");
  WriteServerLine(stream);
  WriteDateLine(stream, "Date: ");
  WriteDateLine(stream, "Last-Modified: ");
  WriteExpiresHeader(stream, kHttpDateDayOn);
  WriteLine(stream, "Pragma: no-cache");
  // A negative length means that the size is not known yet, and the line is left out.
  if (length >= 0) WriteReplyNumberLine(stream, "Content-Length: ", length);
  WriteHtmlContentType(stream);
  WriteLineEnd(stream);
}

int16_t SendStatusPage(int16_t page) {
  WebConnectionFields* f = ReplyFields();
  if (!f) return -108;
  Handle stored = GetWebPageResource(page);
  // The body is made first so that Content-Length is what is sent.
  MemStream body;
  MemStreamOpen(&body, 0, 0);
  // A session's status page has its tags expanded like any other page, while a sessionless request
  // gets the stored bytes as they are. A missing resource leaves the body empty, but the status
  // line is still sent.
  if (stored && !f->request.Sessionless) {
    MemLockHandle(stored);
    SendHtmlFile(&body, nullptr, 1, stored);
    MemUnlockHandle(stored);
  } else if (stored) {
    MemStreamWrite(&body, *stored, HandleByteSize(stored));
  }
  MemStream* reply = &f->ReplyStream;
  char line[64];
  std::snprintf(line, sizeof line, "HTTP/1.0 %s", StatusOfPage(page));
  WriteLine(reply, line);
  WriteServerLine(reply);
  WriteReplyNumberLine(reply, "Content-Length: ", MemStreamLength(&body));
  WriteHtmlContentType(reply);
  WriteLineEnd(reply);
  int16_t status = 0;
  // Sessionless replies join header and body in one stream and send it at once. The others send
  // the header through SendWebReply and then the converted body.
  if (f->request.Sessionless) {
    MemStreamWrite(reply, MemStreamLock(&body), MemStreamLength(&body));
    status = SendReplyStreamAtOnce(f);
  } else {
    status = SendHeaderAndBody(f, MemStreamLock(&body), MemStreamLength(&body), true);
  }
  MemStreamDispose(&body);
  return status;
}

// A null path, or a process without web fields, answers 0 with nothing sent. ReplySent is set here
// after a successful write, unlike in SendWebReply, which sets it before it tries.
int16_t SendStaticFile(Handle path, MemStream* stream) {
  WebConnectionFields* f = ReplyFields();
  if (!path || !f) return 0;
  const int32_t size = HandleByteSize(path);
  // One leading slash is dropped, so "/a/b.gif" becomes "a/b.gif". HandleSlice takes the index of
  // the last byte, not a length.
  const int32_t skip = size > 0 && (*path)[0] == '/' ? 1 : 0;
  Handle name = HandleSlice(path, skip, size - 1);
  if (!name) return -108;
  char contentType[64];
  const int32_t kind = GetMimeType(name, contentType);
  PageCacheKey key = {};
  int16_t error = NormalizeWebPath(*name, HandleByteSize(name), key.name);
  MemDisposeHandle(name);
  if (error) return error;
  CurrentWebFolder(&key.volume, &key.folder);
  // Only tagged pages and images use the cache, and only while it is enabled and has room
  // configured. Other files are read on each request.
  const bool cacheable = (kind & (kMimeTaggedPage | kMimeImage)) != 0 && ThePageCache.enabled && ThePageCache.maximum > 0;

  const uint8_t* bytes = nullptr;
  int32_t length = 0;
  int64_t modDate = 0;
  Handle read = nullptr;
  bool justCached = false;
  if (cacheable) {
    if (PageCacheEntry* entry = PageCacheLookup(&key, &ThePageCache)) {
      uint32_t now = 0;
      (void)ReadClockSeconds(&now);  // reading the clock never fails
      // Within the recheck time an entry is served without looking at the disk, so a changed file
      // can appear late by that much. After it, only the file's date is fetched, and a file that
      // can no longer be opened answers -43.
      if (now - entry->lastCheck > uint32_t(kPageCacheRecheckSeconds)) {
        entry->lastCheck = now;
        int64_t date = 0;
        if (OpenWebFile(key.volume, key.folder, key.name, nullptr, &date, nullptr) != 0) return -43;
        // A changed file is read again below; the stale copy goes.
        if (date != entry->key.modDate) PageCacheRemove(entry, &ThePageCache);
      }
      // After a removal this finds nothing and bytes stays null, which leads into the read below.
      PageCacheFind(&key, &bytes, &length, &ThePageCache);
      modDate = key.modDate;
    }
  }
  if (!bytes) {
    int fd = -1;
    int64_t fileSize = 0;
    error = OpenWebFile(key.volume, key.folder, key.name, &fd, &modDate, &fileSize);
    if (error) return error;
    error = ReadWholeFile(fd, fileSize, &read);
    // Closed before the error is tested, so a failed read does not leak the descriptor.
    close(fd);
    if (error) return error;
    length = HandleByteSize(read);
    bytes = reinterpret_cast<const uint8_t*>(*read);
    key.modDate = modDate;
    // Only images have a size limit here. The lookup after the add tells whether the cache really
    // took the file.
    if (cacheable && !((kind & kMimeImage) && length > kLargestCachedImage)) {
      PageCacheAdd(&key, bytes, length, &ThePageCache);
      justCached = PageCacheLookup(&key, &ThePageCache) != nullptr;
    }
  }
  HttpDate since;
  int16_t status = 0;
  // A file that has just entered the cache is sent in full without looking at If-Modified-Since.
  // Otherwise a date equal to the browser's counts as unchanged.
  if (!justCached && GetIfModifiedSince(&f->request, &since) && modDate <= HttpDateSeconds(since)) {
    status = SendNotModified(f);
  } else {
    WriteStatusLine(f, stream);
    WriteServerLine(stream);
    if (contentType[0]) {
      MemStreamWriteCString(stream, "Content-Type: ");
      WriteLine(stream, contentType);
    }
    WriteReplyNumberLine(stream, "Content-Length: ", length);
    WriteDateLine(stream, "Date: ");
    WriteReplyDateAt(stream, "Last-Modified: ", modDate);
    WriteLanguageHeaders(f, stream);
    WriteLineEnd(stream);
    WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
    if (stream->firstError) {
      status = stream->firstError;
    } else if (length <= kJoinedBodyMax || !read) {
      // Bytes lent by the cache are copied before the first write can yield:
      // another process may evict their entry meanwhile.
      MemStreamWrite(stream, bytes, length);
      status = stream->firstError ? int16_t(stream->firstError)
                                  : WebConnectionWriteAll(&sender, MemStreamLock(stream), MemStreamLength(stream));
    } else {
      // Only a large file read into its own handle comes here. That handle belongs to this call,
      // so its bytes stay valid while the writes yield.
      status = WebConnectionWriteAll(&sender, MemStreamLock(stream), MemStreamLength(stream));
      if (status == 0) status = WebConnectionWriteAll(&sender, bytes, length);
    }
    if (status == 0) f->ReplySent = 1;
  }
  MemDisposeHandle(read);
  return status;
}

int16_t SendFileAt(Handle url, int32_t* start) {
  if (!url) return -109;
  // start holds the index just before the path: 3 slices from 4, and -1 or a null pointer slices
  // from 0.
  const int32_t from = start ? *start + 1 : 0;
  Handle path = HandleSlice(url, from, HandleByteSize(url) - 1);
  if (!path) return -108;
  WebConnectionFields* f = ReplyFields();
  const int16_t status = f ? SendStaticFile(path, &f->ReplyStream) : -108;
  MemDisposeHandle(path);
  return status;
}

int16_t SendHtmlFile(MemStream* stream, Handle path, uint8_t wholePage, Handle text) {
  Handle page = nullptr;
  Str255 pagePath = {};
  // Text handed in has no path, so pagePath stays empty. That later skips the folder lookup and
  // the link rewriting.
  if (text) {
    page = ConvertPageText(text);
  } else {
    PageCacheKey key = {};
    int fd = -1;
    int16_t error = ResolveWebPath(path, &fd, &key, nullptr);
    if (error) return error;
    std::memcpy(pagePath, key.name, size_t(key.name[0]) + 1);
    Handle raw = nullptr;
    const uint8_t* cached = nullptr;
    int32_t cachedLength = 0;
    // The search works on a copy, so key keeps the name and date that ResolveWebPath gave. The
    // date is compared on every call here, with no recheck time as in SendStaticFile.
    PageCacheKey found = key;
    if (PageCacheEntry* entry = PageCacheLookup(&key, &ThePageCache)) {
      if (entry->key.modDate == key.modDate) PageCacheFind(&found, &cached, &cachedLength, &ThePageCache);
      else PageCacheRemove(entry, &ThePageCache);
    }
    if (cached) {
      // The cached bytes belong to the cache, and the conversion needs a handle, so they are
      // copied into one that is disposed below.
      raw = MemNewHandleQuiet(cachedLength);
      if (raw) std::memcpy(*raw, cached, size_t(cachedLength));
      error = raw ? 0 : -108;
    } else {
      const off_t end = lseek(fd, 0, SEEK_END);
      error = ReadWholeFile(fd, end, &raw);
      // The cache gets the file's raw bytes, before conversion and tag expansion. SendStaticFile
      // uses the same cache for raw bytes, so storing expanded text here would send one request's
      // result to another.
      if (error == 0) PageCacheAdd(&key, *raw, HandleByteSize(raw), &ThePageCache);
    }
    close(fd);
    if (error) return error;
    page = ConvertPageText(raw);
    MemDisposeHandle(raw);
  }
  if (!page) return -108;
  IncludeContext include = {};
  include.isInclude = wholePage ? 0 : 1;
  std::memcpy(include.name, pagePath, size_t(pagePath[0]) + 1);
  if (pagePath[0]) CurrentWebFolder(&include.volume, &include.folder);
  ExpandWebTags(page, &include);
  Handle expanded = page;
  const WebConnectionFields* f = ReplyFields();
  // A whole page of the web folder served to a session names every file it
  // links to from the web folder, with the session's marker.
  const WebConnectionFields* session =
      f && wholePage && pagePath[0] && f->request.SessionIndex > 0 && !f->EndAfterReply
          ? webSessionServices.fieldsOf(f->request.SessionIndex)
          : nullptr;
  // Null when the page is an included part, came as text, has no session index, or ends its
  // session's use with EndAfterReply; the links then stay as they are. If the rewriting fails,
  // nothing is written to the stream.
  if (session) {
    Str255 marker;
    GetSessionMarker(session, marker);
    Handle rewritten = RewritePageLinks(expanded, pagePath, marker, uint8_t(session->UseCookies));
    MemDisposeHandle(expanded);
    if (!rewritten) return -108;
    expanded = rewritten;
  }
  const int32_t size = HandleByteSize(expanded);
  int32_t from = 0;
  int32_t to = size;
  // A sessionless include keeps only what lies inside the body. In "<HTML><BODY>Hi</BODY></HTML>"
  // the tag is at 6 and its ">" at 11, so from is 12; the end tag is at 2 in the rest, so to is 14
  // and "Hi" remains. Without an end tag the rest is kept, and a BODY tag without ">" leaves
  // nothing.
  if (!wholePage && f && f->request.Sessionless) {
    const int32_t body = FindTextInHandle("<BODY", expanded);
    if (body >= 0) {
      const int32_t close = FindByte('>', expanded, body);
      from = close >= 0 ? close + 1 : size;
      Handle rest = HandleSlice(expanded, from, size - 1);
      const int32_t endTag = rest ? FindTextInHandle("</BODY", rest) : -1;
      const int32_t nextTag = rest ? FindTextInHandle("<BODY", rest) : -1;
      int32_t stop = endTag;
      if (nextTag >= 0 && (stop < 0 || nextTag < stop)) stop = nextTag;
      if (stop >= 0) to = from + stop;
      MemDisposeHandle(rest);
    }
  }
  MemStreamWrite(stream, *expanded + from, to - from);
  // This line end belongs to the body, and callers count it because they measure the stream
  // afterwards.
  MemStreamWrite(stream, "\r\n", 2);
  MemDisposeHandle(expanded);
  return stream->firstError;
}

int16_t SendPageFile(Handle path, int32_t* start) {
  WebConnectionFields* f = ReplyFields();
  if (!path || !f) return -109;
  const int32_t from = start && *start >= 0 ? *start + 1 : 0;
  Handle name = HandleSlice(path, from, HandleByteSize(path) - 1);
  if (!name) return -108;
  char contentType[64];
  const int32_t kind = GetMimeType(name, contentType);
  // Files without tags go out unchanged through SendFileAt, which slices the original path again,
  // so path and start are passed on as they came.
  if (!(kind & kMimeTaggedPage)) {
    MemDisposeHandle(name);
    return SendFileAt(path, start);
  }
  MemStream page;
  MemStreamOpen(&page, 0, 0);
  const int16_t error = SendHtmlFile(&page, name, 1, nullptr);
  MemDisposeHandle(name);
  // Expanding the tags can already have sent a reply. The page is then dropped and 0 answered,
  // since a second header must not follow. An error is returned with nothing sent.
  if (f->ReplySent || error) {
    MemStreamDispose(&page);
    return f->ReplySent ? 0 : error;
  }
  WriteGeneratedHeader(f, !(kind & kMimeXml), contentType, MemStreamLength(&page));
  const int16_t status = SendHeaderAndBody(f, MemStreamLock(&page), MemStreamLength(&page), true);
  MemStreamDispose(&page);
  return status;
}

int16_t SendHomePage(WebConnectionFields* process) {
  Handle page = PStrToHandle(process->HomePage);
  if (!page) return -108;
  process->LastPageFolderRef = {};
  // Index -1 makes SendPageFile take the path from its first byte.
  int32_t start = -1;
  const int16_t status = SendPageFile(page, &start);
  MemDisposeHandle(page);
  return status;
}

int16_t SendBlobReply(Handle data, const char* contentType) {
  WebConnectionFields* f = ReplyFields();
  if (!data) return -109;
  if (!f) return -108;
  const bool html = strcasecmp(contentType, "text/html") == 0;
  // The comparison covers the whole string, so a type with parameters after "text/html" does not
  // match and the data goes out unexpanded and unconverted.
  const bool tagged = html || strcasecmp(contentType, "text/xml") == 0 || strcasecmp(contentType, "text/xsl") == 0;
  MemStream expanded;
  MemStreamOpen(&expanded, 0, 0);
  if (tagged) SendHtmlFile(&expanded, nullptr, 1, data);
  const int32_t length = tagged ? MemStreamLength(&expanded) : HandleByteSize(data);
  WriteGeneratedHeader(f, html, contentType, length);
  int16_t status;
  if (tagged) {
    status = SendHeaderAndBody(f, MemStreamLock(&expanded), length, true);
  } else {
    MemLockHandle(data);
    status = SendHeaderAndBody(f, *data, length, false);
    MemUnlockHandle(data);
  }
  MemStreamDispose(&expanded);
  return status;
}

int16_t ReplyFromCgiOutput(Handle output) {
  WebConnectionFields* f = ReplyFields();
  if (!output) return -109;
  if (!f) return -108;
  const int32_t size = HandleByteSize(output);
  // The header ends at the first blank line, looked for with CR LF, then LF, then CR; the kind
  // found also splits the lines. In "Content-Type: text/plain" LF LF "Hi" headerEnd is 24,
  // bodyStart 26 and the body 2 bytes long. Output without a blank line is answered with page 55,
  // a 502.
  int32_t headerEnd = FindBytes("\r\n\r\n", 4, output, 0);
  int32_t blank = 4;
  const char* lineEnd = "\r\n";
  if (headerEnd < 0 && (headerEnd = FindBytes("\n\n", 2, output, 0)) >= 0) {
    blank = 2;
    lineEnd = "\n";
  } else if (headerEnd < 0 && (headerEnd = FindBytes("\r\r", 2, output, 0)) >= 0) {
    blank = 2;
    lineEnd = "\r";
  }
  if (headerEnd < 0) return SendStatusPage(55);
  const int32_t lineEndLength = int32_t(std::strlen(lineEnd));
  const int32_t bodyStart = headerEnd + blank;
  // The header's lines, each without its end.
  struct CgiLine {
    int32_t at;
    int32_t length;
  };
  CgiLine lines[128];
  int32_t lineCount = 0;
  for (int32_t at = 0; at <= headerEnd && lineCount < 128;) {
    int32_t end = FindBytes(lineEnd, lineEndLength, output, at);
    // The search can run past the header into the body, so the end is clipped. The last line then
    // moves at beyond headerEnd, which ends the loop. Lines after the 128th are not taken over.
    if (end < 0 || end > headerEnd) end = headerEnd;
    lines[lineCount++] = {at, end - at};
    at = end + lineEndLength;
  }
  const char* bytes = *output;
  auto begins = [&](const CgiLine& line, const char* word) {
    const int32_t n = int32_t(std::strlen(word));
    return line.length >= n && strncasecmp(bytes + line.at, word, size_t(n)) == 0;
  };
  int32_t status = -1;
  int32_t location = -1;
  bool hasType = false;
  for (int32_t i = 0; i < lineCount; ++i) {
    // The first Status line and the first Location line count; later ones do not replace them.
    if (begins(lines[i], "status:") && status < 0) status = i;
    if (begins(lines[i], "Content-Type:")) hasType = true;
    if (begins(lines[i], "Location:") && location < 0) location = i;
  }
  MemStream* reply = &f->ReplyStream;
  // Whatever was already in the reply stream is discarded, so the program's header starts on an
  // empty one.
  MemStreamDispose(reply);
  MemStreamOpen(reply, 0, 0);
  // Location wins over Status: the reply is a 302 carrying that one line of the program's header
  // and no body.
  if (location >= 0) {
    WriteLine(reply, "HTTP/1.0 302 Moved Temporarily");
  } else if (status >= 0) {
    // Skips the 7 characters of "status:" and the spaces after it, so "Status: 404 Not Found"
    // becomes "HTTP/1.0 404 Not Found".
    int32_t at = lines[status].at + 7;
    const int32_t end = lines[status].at + lines[status].length;
    while (at < end && bytes[at] == ' ') ++at;
    MemStreamWriteCString(reply, "HTTP/1.0 ");
    MemStreamWrite(reply, bytes + at, end - at);
    WriteLineEnd(reply);
  } else {
    WriteLine(reply, "HTTP/1.0 200 OK");
  }
  WriteServerLine(reply);
  WriteDateLine(reply, "Date: ");
  // The length is counted from the bytes after the blank line, not taken from the program. HTML is
  // assumed when the program names no type.
  if (location < 0) {
    if (!hasType) WriteHtmlContentType(reply);
    WriteReplyNumberLine(reply, "Content-Length: ", size - bodyStart);
  }
  for (int32_t i = 0; i < lineCount; ++i) {
    const CgiLine& line = lines[i];
    if (line.length == 0) continue;
    // A redirect passes on just the chosen Location line. Otherwise the four lines already written
    // above are held back, so they do not appear twice.
    if (location >= 0 ? i != location
                      : (begins(line, "status:") || begins(line, "Server:") || begins(line, "Date:") ||
                         begins(line, "Content-Length:"))) {
      continue;
    }
    MemStreamWrite(reply, bytes + line.at, line.length);
    WriteLineEnd(reply);
  }
  WriteLineEnd(reply);
  WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
  int16_t result = reply->firstError ? int16_t(reply->firstError)
                                      : WebConnectionWriteAll(&sender, MemStreamLock(reply), MemStreamLength(reply));
  // The body goes out as the program wrote it, with no character conversion and no filter, and
  // only after the header was written without error.
  if (result == 0 && location < 0 && size > bodyStart) {
    MemLockHandle(output);
    result = WebConnectionWriteAll(&sender, *output + bodyStart, size - bodyStart);
    MemUnlockHandle(output);
  }
  if (result == 0) f->ReplySent = 1;
  return result;
}
