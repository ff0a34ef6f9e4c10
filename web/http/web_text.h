// Outgoing web text: the conversion from the internal character set to the
// web one, with the HTML and URL escapes, and the small text writers that the
// web server, the SOAP server and the report output share.
//
// Contract:
// - The tables come from the current process (its copies of the settings'
//   tables, made for every web request) through CurrentWebTextTables; outside
//   a web process the settings' own tables serve.
// - Each Handle answered is new and the caller's; null when memory fails
//   (callers test for null). An empty input gives an empty handle.
// - The ISO tables pair the internal Mac Roman set with ISO-8859-1; a
//   character the other set lacks keeps its byte.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"
#include "web/web.h"

constexpr int16_t kWebEncodeHtml = 1;
constexpr int16_t kWebEncodeUrl = 2;
constexpr int16_t kWebEncodePlain = 5;

struct WebTextTables {
  const uint8_t* in;   // web to internal, 256 bytes
  const uint8_t* out;  // internal to web, 256 bytes
  int32_t extChars;    // bytes above 126 pass unescaped in HTML text
};
// The running process's tables (see the contract).
WebTextTables CurrentWebTextTables();

// 'ISO ' 0 (internal to web) and 'ISO ' 1 (web to internal).
const uint8_t* IsoOutTable();
const uint8_t* IsoInTable();

// Flags of the bytes that begin a double-byte character; empty on our
// Roman-only layer, so every byte is a character of its own.
extern uint8_t LeadByteTable[256];
void InitLeadByteTable(int16_t script);

Handle EncodeWebText(const void* data, int32_t length, int16_t mode, int32_t charSet);
Handle HtmlEncodeText(const void* data, int32_t length);
Handle HtmlEncodeHandle(Handle text);
Handle UrlEncodeHandle(Handle text);
Handle ConvertHandleToWebCharset(Handle text);
// The second entry of ConvertPageText (url_decode.h).
Handle ConvertPageTextHandle(Handle text);
// The decimal number that begins a text sent by a browser (at most its first
// 80 characters), held to 32 bits: past them the nearest end, never a
// wrapped (and valid) number; 0 when it begins with none.
int32_t ClampedNumberOfText(const void* bytes, int32_t length);

// Dotted decimal, most significant byte first.
void AddressToText(uint32_t address, StringPtr destination);

// The text, then CR LF when that succeeded; the stream's error.
int16_t WriteLine(MemStream* stream, const char* text);
// The text with the XML entities; nothing for an empty text.
int16_t WriteXmlEscapedText(MemStream* stream, const char* text);
// "</FONT>" unless state is 0, -1 or -2, which is answered unchanged.
int16_t CloseFontTag(MemStream* stream, int16_t state);
// The next token from *position: a run of letters and digits (upper-cased,
// at most 255) or one other character; blanks, tabs, CR and LF skipped.
// Answers the text's length.
int32_t NextHtmlToken(Handle text, StringPtr token, int32_t* position);
