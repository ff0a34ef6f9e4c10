/*
 * Turns the objects of a form into HTML on a MemStream: head and body tags, static text, fields,
 * variables, pictures and the background's address. The writers append in call order and share the
 * stream's error, so output order is page order. They read the current WebConnectionFields for
 * session and page numbers and for UseCookies, which decides whether addresses are relative.
 * WriteFormPageHead must run before the other writers, because it may switch relative addresses
 * off, and before WriteFormPageBody, which clears the FormShownFlag that both test.
 */
#include "web/formobjects/form_object_html.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/memory/mem_wrappers.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"
#include "web/formpages/field_checks.h"
#include "web/formpages/object_layout.h"
#include "web/formpages/picture_tags.h"
#include "web/formpages/text_metrics.h"
#include "web/http/header_values.h"
#include "web/http/web_text.h"
#include "web/pages/web_values.h"
#include "web/server/reply_writing.h"
#include "web/server/session_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_settings.h"
#include "web/sessions/web_sessions.h"

// Starts with no hooks set. The uses below test each hook for null first: without newWindowProcess
// the process number is 0, and without refreshDelay the shown form's own timerInterval serves.
WebFormPageHooks webFormPageHooks = {};

namespace {

// Bits of the textStyle byte, tested one by one, so styles combine: 5 is bold with underline.
constexpr uint8_t kHtmlBold = 1;
constexpr uint8_t kHtmlItalic = 2;
constexpr uint8_t kHtmlUnderline = 4;

void HtmlWrite(MemStream* s, const char* text) { MemStreamWriteCString(s, text); }
void HtmlCrLf(MemStream* s) { MemStreamWrite(s, "\r\n", 2); }

// The longest 64-bit number takes 20 characters with its sign, so 24 bytes hold it and the closing
// zero.
void HtmlNumber(MemStream* s, int64_t n) {
  char text[24];
  const int len = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
  MemStreamWrite(s, text, len);
}

// Bytes HTML-escaped (nothing written when memory fails).
void HtmlEscaped(MemStream* s, const void* bytes, int32_t length) {
  if (length <= 0) return;
  Handle escaped = HtmlEncodeText(bytes, length);
  if (!escaped) {
    // The first error on the stream is kept; the memory error is recorded only when none came
    // before it. Writers go on without testing each call, and the error is found in firstError at
    // the end.
    s->firstError = s->firstError ? s->firstError : OSErr(-108);
    return;
  }
  MemStreamWrite(s, *escaped, HandleByteSize(escaped));
  MemDisposeHandle(escaped);
}
void HtmlEscapedP(MemStream* s, ConstStringPtr text) {
  if (text) HtmlEscaped(s, text + 1, text[0]);
}
void HtmlEscapedHandle(MemStream* s, Handle h) {
  if (!h || !*h) return;
  // The block must stay in place while HtmlEncodeText allocates memory, since a raw pointer into
  // it is passed along.
  HandleLock lock(h);
  HtmlEscaped(s, *h, HandleByteSize(h));
}

// ' Name="value"' with the value escaped.
void HtmlAttribute(MemStream* s, const char* name, ConstStringPtr value) {
  HtmlWrite(s, " ");
  HtmlWrite(s, name);
  HtmlWrite(s, "=\"");
  HtmlEscapedP(s, value);
  HtmlWrite(s, "\"");
}

// Null text gives an empty handle, just as an empty string does, so a null answer means that
// memory failed.
Handle HtmlPStringHandle(ConstStringPtr text) {
  Handle h = MemNewHandleQuiet(text ? text[0] : 0);
  if (h && text && text[0]) std::memcpy(*h, text + 1, text[0]);
  return h;
}

// Cuts the text at 255 bytes, the most that the length byte can count; out must have room for 256.
void HtmlPStringOf(const std::string& text, StringPtr out) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// May be null when the process has no web connection fields. The callers test for it and then use
// session number 0, page number 0 and absolute addresses.
WebConnectionFields* HtmlFields() { return CurrentWebFields(); }

bool HtmlUseCookies() {
  const WebConnectionFields* f = HtmlFields();
  return f && f->UseCookies != 0;
}

// "/%23%23" + the session number + "." unless relative URLs are in use.
void HtmlMarkerStart(MemStream* s) {
  const WebConnectionFields* f = HtmlFields();
  if (HtmlUseCookies()) {
    HtmlWrite(s, "/");
    return;
  }
  HtmlWrite(s, "/%23%23");
  HtmlNumber(s, f ? f->request.SessionNumber : 0);
  HtmlWrite(s, ".");
}

int32_t HtmlPageNumber() {
  const WebConnectionFields* f = HtmlFields();
  return f ? f->request.PageNumber : 0;
}

// The image URL of an input name: "/QZimg/" (or "QZimg/"), the name, the
// marker, a number that changes with every page and the page number.
void HtmlImageUrl(MemStream* s, ConstStringPtr inputName, int32_t pictureNumber) {
  HtmlWrite(s, HtmlUseCookies() ? "QZimg/" : "/QZimg/");
  HtmlEscapedP(s, inputName);
  HtmlMarkerStart(s);
  HtmlNumber(s, pictureNumber);
  HtmlNumber(s, HtmlPageNumber());
}

// Without an object there is no alignment attribute; the rest of the tag is the same. The object's
// rectangle is read straight from its block.
void HtmlImgTag(MemStream* s, ConstStringPtr inputName, Handle object, int32_t pictureNumber) {
  HtmlWrite(s, "<IMG Src=\"");
  HtmlImageUrl(s, inputName, pictureNumber);
  HtmlWrite(s, "\"");
  if (object && *object) WriteAlignAttribute(s, ObjectHead(object)->rect, object);
  HtmlWrite(s, ">");
  HtmlCrLf(s);
}

// Reads a 16-bit group number from the table's entry in the structure header. `which` counts from
// 1, so the second right lies 2 bytes after the first. A table out of range, or an entry that
// would reach past the end of the header, gives 0.
int16_t HtmlTableGroup(int16_t table, int16_t which) {
  if (!StructureHeader || !*StructureHeader || table < 1 || table > HeaderTableCount(StructureHeader)) return 0;
  const int32_t at = HeaderEntryOffset(table) + kEntryAccessGroups + 2 * (which - 1);
  if (at + 2 > HandleByteSize(StructureHeader)) return 0;
  return int16_t(LoadLE16(reinterpret_cast<const uint8_t*>(*StructureHeader) + at));
}

// Groups 0 and -1 are granted without asking the host; any other group is looked up for the user.
// WriteFieldObject uses right 1 for showing a field and right 2 for letting it be changed.
bool HtmlUserMay(int16_t table, int16_t which) {
  const int16_t group = HtmlTableGroup(table, which);
  return group == 0 || group == -1 || Host().UserInGroup(group);
}

// The style tags of a field or of a variable shown as text, in the order
// bold, italic, underline, then TT; closed in reverse.
struct HtmlStyleTags {
  uint8_t style;
  bool tt;
};
// The tags must be closed by HtmlCloseStyle with the same HtmlStyleTags value, so that they nest
// properly. Callers build the value once and pass it to both.
void HtmlOpenStyle(MemStream* s, const HtmlStyleTags& t) {
  if (t.style & kHtmlBold) HtmlWrite(s, "<B>");
  if (t.style & kHtmlItalic) HtmlWrite(s, "<I>");
  if (t.style & kHtmlUnderline) HtmlWrite(s, "<U>");
  if (t.tt) HtmlWrite(s, "<TT>");
}
void HtmlCloseStyle(MemStream* s, const HtmlStyleTags& t) {
  if (t.tt) HtmlWrite(s, "</TT>");
  if (t.style & kHtmlUnderline) HtmlWrite(s, "</U>");
  if (t.style & kHtmlItalic) HtmlWrite(s, "</I>");
  if (t.style & kHtmlBold) HtmlWrite(s, "</B>");
}

// TT is used only with character set 0 and a monospaced form font; in other character sets the
// text keeps the browser's normal font.
bool HtmlMonospaced() { return WebCharSet == 0 && IsMonospaceFont(); }

// The number of text lines an object's height holds (at least 1).
int16_t HtmlLinesOf(const Rect& r, int16_t font, int16_t size) {
  int16_t line = LineHeight(font, size > 0 ? size : kFormPageDefaultSize);
  if (line <= 0) line = 16;
  const int32_t lines = (r.bottom - r.top) / line;
  return int16_t(lines < 1 ? 1 : lines > 500 ? 500 : lines);
}

// In FormPageMode 1 a character counts as 7 pixels, so a width of 70 gives 10 columns, and a width
// under 7 still gives 1. In the other modes CharsThatFit decides.
int16_t HtmlColumnsOf(const Rect& r) {
  const int16_t width = int16_t(r.right - r.left);
  const WebConnectionFields* f = HtmlFields();
  if (f && f->FormPageMode == 1) return int16_t(width / 7 > 0 ? width / 7 : 1);
  return CharsThatFit(width);
}

// The value goes between the tags in value mode, which writes line ends as CR LF. BR tags would
// show up as text inside a TEXTAREA.
void HtmlTextArea(MemStream* s, ConstStringPtr name, const Rect& r, int16_t font, int16_t size, Handle object,
                   FormPageContext* context, Handle value) {
  HtmlWrite(s, "<TEXTAREA");
  HtmlAttribute(s, "Name", name);
  HtmlWrite(s, " rows=");
  HtmlNumber(s, HtmlLinesOf(r, font, size));
  HtmlWrite(s, " cols=");
  HtmlNumber(s, HtmlColumnsOf(r));
  if (WebJSControl) WriteFieldCheckAttributes(s, object, context);
  HtmlWrite(s, ">");
  WriteTextAsHtml(s, value, kHtmlTextValue);
  HtmlWrite(s, "</TEXTAREA>");
}

// A null value leaves the Value attribute out altogether, which is how an undefined variable is
// shown. An empty handle writes Value="" instead.
void HtmlTextInput(MemStream* s, ConstStringPtr name, Handle value, int16_t size, int16_t maxLength,
                    Handle object, FormPageContext* context) {
  HtmlWrite(s, "<INPUT Type=\"text\"");
  HtmlAttribute(s, "Name", name);
  if (value) {
    HtmlWrite(s, " Value=\"");
    WriteTextAsHtml(s, value, kHtmlTextValue);
    HtmlWrite(s, "\"");
  }
  HtmlWrite(s, " Size=\"");
  HtmlNumber(s, size);
  HtmlWrite(s, "\" Maxlength=\"");
  HtmlNumber(s, maxLength);
  HtmlWrite(s, "\"");
  if (WebJSControl) WriteFieldCheckAttributes(s, object, context);
  HtmlWrite(s, ">");
}

// The context belongs to one object's output: it is built on the caller's stack and handed to the
// field checks by pointer. Session index 0 stands in when the process has no web fields.
FormPageContext HtmlContextFor(FormWindow* window) {
  const WebConnectionFields* f = HtmlFields();
  FormPageContext context = {};
  context.form = window;
  context.session = f ? f->request.SessionIndex : 0;
  context.evaluating = 0;
  context.noEvaluation = 0;
  return context;
}

// A variable's value (shares its handles: never cleared here).
void HtmlReadVariable(const VariableObject* v, TaggedValue* value) {
  MakeUndefinedValue(value);
  if (v->interprocess) {
    GetInterprocessVariable(v->variableName, value);
  } else {
    GetProcessVariable(v->variableName, value);
  }
}

// The input name carries whether the variable is interprocess, so that a post can tell two
// variables of the same name apart.
void HtmlInputNameOf(const VariableObject* v, StringPtr out) {
  VariableInputName(v->variableName, v->interprocess, out, 0);
}

// Decides whether a check box or radio button is marked: an undefined variable is not, a Boolean
// counts by its own value, and other types count when their number is not 0.
bool HtmlVariableIsSet(const TaggedValue* value) {
  switch (value->tag) {
    case kTagUndefined: return false;
    case kTagBoolean: return ValueBoolean(value) != 0;
    default: return ValueAsNumber(value) != 0;
  }
}

// The posted value is the element's place, counted from 1, not its text, so equal texts stay
// distinct. A current element of 0 marks no option. An element that cannot be read still gets its
// option, with an empty text, so the numbering stays in step with the array.
void HtmlOptions(MemStream* s, const TaggedValue* array, int32_t count, int16_t current) {
  for (int32_t i = 1; i <= count; ++i) {
    HtmlWrite(s, i == current ? "<OPTION Selected Value=\"" : "<OPTION Value=\"");
    HtmlNumber(s, i);
    HtmlWrite(s, "\">");
    TaggedValue item;
    MakeUndefinedValue(&item);
    if (GetArrayElement(array, i, -1, &item) == 0) {
      Handle text = WebValueToText(&item, 0, nullptr);
      WriteTextAsHtml(s, text, kHtmlTextValue);
      MemDisposeHandle(text);
    }
    ClearValue(&item);
    HtmlCrLf(s);
  }
}

// Writes one link per array element, with the element's number after "=". For name t, session 12,
// page 7 and the second tab the address is "/QZTAB/t=2/%23%2312.7". Relative addresses end after
// the "2".
void HtmlTabs(MemStream* s, ConstStringPtr inputName, const TaggedValue* array, FormWindow* window, bool placed) {
  int32_t count = 0;
  int16_t current = 0;
  GetArrayInfo(array, &count, &current);
  // The tab of the page shown has no link.
  const int32_t shownPage = window ? window->currentPage : current;
  // With a window, the page shown decides which tab is current and the array's own current element
  // is not used. The array's element counts only when there is no window.
  for (int32_t i = 1; i <= count; ++i) {
    const bool isCurrent = i == shownPage;
    if (!isCurrent) {
      HtmlWrite(s, "<A HREF=\"");
      HtmlWrite(s, HtmlUseCookies() ? "QZTAB/" : "/QZTAB/");
      HtmlEscapedP(s, inputName);
      HtmlWrite(s, "=");
      HtmlNumber(s, i);
      if (!HtmlUseCookies()) {
        const WebConnectionFields* f = HtmlFields();
        HtmlWrite(s, "/%23%23");
        HtmlNumber(s, f ? f->request.SessionNumber : 0);
        HtmlWrite(s, ".");
        HtmlNumber(s, HtmlPageNumber());
      }
      HtmlWrite(s, "\">");
    }
    TaggedValue item;
    MakeUndefinedValue(&item);
    // The text is made before the element is cleared, since it is built from the element's value.
    // The new handle is separate and is released after it is written.
    Handle label = GetArrayElement(array, i, -1, &item) == 0 ? WebValueToText(&item, 0, nullptr) : nullptr;
    ClearValue(&item);
    if (label && HandleByteSize(label) > 0) {
      WriteTextAsHtml(s, label, kHtmlTextValue);
    } else {
      // An unreadable or empty label would leave a link with nothing to click, so the tab's number
      // is shown instead.
      HtmlNumber(s, i);
    }
    MemDisposeHandle(label);
    HtmlWrite(s, isCurrent ? "  " : "</A>  ");
  }
  // A tab row with its own place on the page gets no rule under it, as breaks and a line would
  // disturb the layout around it.
  if (!placed) HtmlWrite(s, "<BR><HR><BR>");
}

}  // namespace

// Writes text in one of the kHtmlText modes and answers the stream's error. Null text writes
// nothing. In the other modes but the unchanged one, a leading byte 1 marks the text as HTML, and
// it is then neither escaped nor broken into lines.
int16_t WriteTextAsHtml(MemStream* stream, Handle text, int16_t mode) {
  if (!stream) return -50;
  if (!text || !*text) return stream->firstError;
  // The pointer into the text is used across calls that allocate memory, so the block is locked
  // for the whole method.
  HandleLock lock(text);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  const int32_t size = HandleByteSize(text);
  // Unchanged text is tested first, so that a leading byte 1 is written out here and is not taken
  // as the HTML mark.
  if (mode == kHtmlTextUnchanged) {
    MemStreamWrite(stream, bytes, size);
    return stream->firstError;
  }
  if (size > 0 && bytes[0] == 1) {
    // HTML by choice: the rest is a page whose tags are expanded.
    const bool ended = size > 1 && (bytes[size - 1] == '\r' || bytes[size - 1] == '\n');
    // The page handed on must end with a line end. The bytes 1, "ab" make a block of 3 holding
    // "ab" and a CR; if the text already ends in CR or LF, no byte is added and only the leading 1
    // is dropped.
    Handle page = MemNewHandleQuiet(size - 1 + (ended ? 0 : 1));
    if (!page) return -108;
    std::memcpy(*page, bytes + 1, size_t(size - 1));
    if (!ended) (*page)[size - 1] = '\r';
    SendHtmlFile(stream, nullptr, 1, page);
    MemDisposeHandle(page);
    return stream->firstError;
  }
  const bool escape = mode == kHtmlTextEscaped || mode == kHtmlTextValue;
  int32_t start = 0;
  // Runs one step past the end, so that the last line is written by the same code as the others.
  // At i equal to size no byte is read, and the loop leaves before a line end is added.
  for (int32_t i = 0; i <= size; ++i) {
    if (i < size && bytes[i] != '\r') continue;
    if (escape) {
      HtmlEscaped(stream, bytes + start, i - start);
    } else if (i > start) {
      MemStreamWrite(stream, bytes + start, i - start);
    }
    if (i == size) break;
    // Values stand in an attribute or a TEXTAREA, where a BR tag would be shown as text, so they
    // get a plain line end.
    if (mode == kHtmlTextValue) {
      HtmlCrLf(stream);
    } else {
      HtmlWrite(stream, "<BR>");
      HtmlCrLf(stream);
    }
    start = i + 1;
    // CR LF counts as one line end. In "a", CR, LF, "b" the CR at 1 moves start to 3 and i to 2,
    // so the loop goes on at "b". A lone LF is not a line end here and stays within its line.
    if (start < size && bytes[start] == '\n') ++start, ++i;
  }
  return stream->firstError;
}

// Escaped text goes through WriteTextAsHtml, so its rules for line ends and for a leading byte 1
// hold for short strings too. The encoded modes go through EncodeWebText with the current
// character set, and a mode not listed writes the bytes unchanged.
int16_t WriteEncodedPString(MemStream* stream, ConstStringPtr text, int16_t mode) {
  if (!stream) return -50;
  if (!text) return stream->firstError;
  switch (mode) {
    case kHtmlTextUnchanged: MemStreamWrite(stream, text + 1, text[0]); break;
    case kHtmlTextEscaped: {
      Handle h = HtmlPStringHandle(text);
      // When memory fails the answer is -108 and nothing is written for this text.
      if (!h) return -108;
      WriteTextAsHtml(stream, h, kHtmlTextEscaped);
      MemDisposeHandle(h);
      break;
    }
    case kHtmlTextUrlEncoded:
    case kHtmlTextEscapedWhole:
    case kHtmlTextCharset: {
      const int16_t how = mode == kHtmlTextUrlEncoded ? kWebEncodeUrl
                          : mode == kHtmlTextEscapedWhole ? kWebEncodeHtml
                                                          : kWebEncodePlain;
      Handle h = EncodeWebText(text + 1, text[0], how, WebCharSet);
      if (!h) return -108;
      MemStreamWrite(stream, *h, HandleByteSize(h));
      MemDisposeHandle(h);
      break;
    }
    default: MemStreamWrite(stream, text + 1, text[0]); break;
  }
  return stream->firstError;
}

// Writes only the color value, without quotes, and nothing for the two special colors. 0x0000FF
// comes out as "blue" and 0x123456 as "#123456".
void WriteHtmlColor(MemStream* stream, int32_t color) {
  if (!stream || color == kNoColor || color == kTransparentColor) return;
  static const struct {
    int32_t rgb;
    const char* name;
  } kNames[] = {
      {0x000000, "black"}, {0xC0C0C0, "silver"}, {0x808080, "gray"},  {0xFFFFFF, "white"},
      {0x800000, "maroon"}, {0xFF0000, "red"},   {0x800080, "purple"}, {0xFF00FF, "fushia"},
      {0x008000, "green"}, {0x00FF00, "lime"},   {0x808000, "olive"},  {0xFFFF00, "yellow"},
      {0x000080, "navy"},  {0x0000FF, "blue"},   {0x008080, "teal"},   {0x00FFFF, "aqua"},
  };
  const int32_t rgb = color & 0xFFFFFF;
  for (const auto& entry : kNames) {
    if (entry.rgb == color) {
      HtmlWrite(stream, entry.name);
      return;
    }
  }
  char text[8];
  // Only the low 24 bits are printed, so the result is at most seven characters and fits the 8
  // bytes with its closing zero.
  std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
  HtmlWrite(stream, text);
}

// Answers 1 when a tag was opened, else 0; the caller passes that answer to CloseFontTag, which
// keeps the tags paired. Black (0) opens no tag and so takes the page's text color.
int16_t WriteFontColorTag(MemStream* stream, int32_t color) {
  if (!stream || color == 0 || color == kNoColor || color == kTransparentColor) return 0;
  char text[32];
  std::snprintf(text, sizeof text, "<FONT color=\"#%06X\">", unsigned(color & 0xFFFFFF));
  HtmlWrite(stream, text);
  return 1;
}

// Leaves HEAD open, so the caller can add to it and must close it. Besides writing, it settles
// UseCookies for the rest of the page: it is cleared when no host name is known.
void WriteFormPageHead(MemStream* stream) {
  if (!stream) return;
  HtmlWrite(stream, "<HEAD>");
  HtmlCrLf(stream);
  WebConnectionFields* f = HtmlFields();
  if (!f) return;
  // The Host header: this request's, else that of the web process that
  // handed the request to this session process.
  Handle host = GetHostHeader(&f->request);
  uint8_t secure = f->SecureConnection;
  // The scheme is taken from the same connection as the host, so that the base address does not
  // mix one connection's host with the other's security.
  if (!host && f->SessionOwner > 0) {
    if (WebConnectionFields* owner = WebFieldsOf(f->SessionOwner)) {
      host = GetHostHeader(&owner->request);
      secure = owner->SecureConnection;
    }
  }
  // An empty host cannot form a base address, so it is released and treated like a missing one.
  if (host && HandleByteSize(host) == 0) {
    MemDisposeHandle(host);
    host = nullptr;
  }
  if (host) {
    const bool sessionWriter = f->OwnSessionNumber > 0 || f->request.SessionIndex >= 1;
    // The base ends in the session marker and "/", so that a relative link such as "QZTAB/..."
    // still reaches this session. It is written only for a session whose connection goes on after
    // the reply and which uses relative addresses.
    if (sessionWriter && !f->EndAfterReply && f->UseCookies) {
      HtmlWrite(stream, "<BASE HREF=\"");
      HtmlWrite(stream, secure ? "https://" : "http://");
      HtmlEscapedHandle(stream, host);
      HtmlWrite(stream, "/%23%23");
      Str255 marker;
      GetSessionMarker(marker);
      HtmlEscapedP(stream, marker);
      HtmlWrite(stream, "/\">");
      HtmlCrLf(stream);
    }
    MemDisposeHandle(host);
  } else {
    // Relative URLs need a base: without a host they are given up.
    f->UseCookies = 0;
    // The flag is cleared in the owning web process and in the session as well, since each keeps
    // its own copy and all must build the same kind of address.
    if (f->SessionOwner > 0) {
      if (WebConnectionFields* owner = WebFieldsOf(f->SessionOwner)) owner->UseCookies = 0;
    }
    if (f->request.SessionIndex >= 1) {
      if (WebConnectionFields* session = webSessionServices.fieldsOf(f->request.SessionIndex)) session->UseCookies = 0;
    }
  }
  // Opens a second window on the new process. The function is only defined here; WriteFormPageBody
  // calls it from onload when it finds the same flag set, so the two must run in this order with
  // the flag untouched between them.
  if (f->FormShownFlag) {
    const int32_t process = webFormPageHooks.newWindowProcess ? webFormPageHooks.newWindowProcess() : 0;
    static const char* const kLines[] = {"<script language=\"JavaScript\">", "function loadtwo() {"};
    for (const char* line : kLines) {
      HtmlWrite(stream, line);
      HtmlCrLf(stream);
    }
    HtmlWrite(stream, "sx = \"/QZProcess/%23%23");
    HtmlNumber(stream, process);
    HtmlWrite(stream, "\"");
    HtmlCrLf(stream);
    HtmlCrLf(stream);
    static const char* const kTail[] = {"newwind = window.open(sx)", "newwind.location.href = sx", "}",
                                        "</script>"};
    for (const char* line : kTail) {
      HtmlWrite(stream, line);
      HtmlCrLf(stream);
    }
  }
}

// Writes the BODY tag and, when the form has a timer, the script that reloads the page. Background
// and color are both optional. The tag is left open for the form's content.
void WriteFormPageBody(MemStream* stream, Handle background, ConstStringPtr color) {
  if (!stream) return;
  WebConnectionFields* f = HtmlFields();
  FormWindow* shown = CurrentProcessContext ? static_cast<FormWindow*>(CurrentProcessContext->forms.currentForm)
                                            : nullptr;
  // The refresh delay is the shown form's timer (ticks; -1, every idle
  // pass, is no delay a browser can keep).
  const int32_t ticks = webFormPageHooks.refreshDelay ? webFormPageHooks.refreshDelay(shown)
                        : shown                       ? shown->timerInterval
                                                      : 0;
  // A second has 60 ticks, so 90 ticks give 1500 milliseconds. The product is taken in 64 bits, as
  // a large tick count times 1000 would overflow 32. Zero and negative delays give 0, and then no
  // timer is written.
  const int64_t millis = ticks > 0 ? int64_t(ticks) * 1000 / 60 : 0;
  // Used twice: onload starts the first wait, and fdrefresh starts the next one after asking for
  // the page, so the refresh goes on if the request does not replace the page.
  auto writeTimer = [&] {
    HtmlWrite(stream, "wtimer=window.setTimeout('fdrefresh()',");
    HtmlNumber(stream, millis);
    HtmlWrite(stream, ")");
  };
  auto writeLooks = [&] {
    if (background) {
      HtmlWrite(stream, " BACKGROUND =\"");
      HtmlEscapedHandle(stream, background);
      HtmlWrite(stream, "\"");
    }
    if (color) HtmlAttribute(stream, "BGCOLOR", color);
  };
  if (f && f->FormShownFlag) {
    // Cleared as soon as it is used, so the new window opens with this page and not again at each
    // refresh.
    f->FormShownFlag = 0;
    HtmlWrite(stream, "<BODY onload=\"loadtwo();");
    if (ticks > 0) {
      HtmlWrite(stream, " ");
      writeTimer();
    }
    HtmlWrite(stream, "\"");
    writeLooks();
  } else {
    HtmlWrite(stream, "<BODY");
    writeLooks();
    if (ticks > 0) {
      HtmlWrite(stream, " onload=\"");
      writeTimer();
      HtmlWrite(stream, "\"");
    }
  }
  HtmlWrite(stream, ">");
  HtmlCrLf(stream);
  // The script defines fdrefresh, which only the timer calls, so without a delay the BODY tag is
  // the whole output.
  if (ticks <= 0) return;
  auto line = [&](const char* text) {
    HtmlWrite(stream, text);
    HtmlCrLf(stream);
  };
  line("<script language=\"JavaScript\">");
  line("window.onerror = null;");
  line("function fdrefresh()");
  line("{");
  HtmlWrite(stream, "\tlocation.href=\"");
  // The relative address relies on the BASE line for its session. The absolute one names the
  // session itself and has 0 in the place of the page number.
  if (HtmlUseCookies()) {
    HtmlWrite(stream, "QZREFRESH");
  } else {
    HtmlWrite(stream, "/QZREFRESH/%23%23");
    HtmlNumber(stream, f ? f->request.SessionNumber : 0);
    HtmlWrite(stream, ".0");
  }
  HtmlWrite(stream, "\";");
  HtmlCrLf(stream);
  HtmlWrite(stream, "\t");
  writeTimer();
  HtmlWrite(stream, ";");
  HtmlCrLf(stream);
  line("}");
  line("</script>");
}

// A label with a semicolon gives two radio buttons: "Yes;No" shows Yes with value on and No with
// value off. Any other label gives one check box. The radio pair always posts a value once one is
// chosen, while an unchecked box posts nothing.
void WriteBooleanInputs(MemStream* stream, ConstStringPtr name, ConstStringPtr label, bool checked) {
  if (!stream || !name) return;
  static const uint8_t kEmpty[1] = {0};
  if (!label) label = kEmpty;
  const std::string text(reinterpret_cast<const char*>(label + 1), label[0]);
  const size_t semicolon = text.find(';');
  Str255 part;
  if (semicolon != std::string::npos) {
    for (int i = 0; i < 2; ++i) {
      HtmlWrite(stream, "<INPUT Type=\"radio\"");
      HtmlAttribute(stream, "Name", name);
      HtmlWrite(stream, i == 0 ? " Value=\"on\"" : " Value=\"off\"");
      // Marks exactly one of the two: the first when checked is true, the second when it is false.
      if ((i == 0) == checked) HtmlWrite(stream, " checked");
      HtmlWrite(stream, ">");
      // Only the first semicolon divides, so "A;B;C" gives the labels "A" and "B;C".
      HtmlPStringOf(i == 0 ? text.substr(0, semicolon) : text.substr(semicolon + 1), part);
      WriteEncodedPString(stream, part, kHtmlTextEscaped);
      HtmlCrLf(stream);
    }
    return;
  }
  // No Value is given, and browsers then post "on" for a checked box, the same word as the first
  // radio button's.
  HtmlWrite(stream, "<INPUT Type=\"checkbox\"");
  HtmlAttribute(stream, "Name", name);
  if (checked) HtmlWrite(stream, " checked");
  HtmlWrite(stream, ">");
  WriteEncodedPString(stream, label, kHtmlTextEscaped);
  HtmlCrLf(stream);
}

// Text that begins with "{" names a page to include in its place, and the rest is shown with
// style, font and color tags. The block must be large enough for a TextObject before its fields
// are read; other kinds write nothing.
void WriteStaticText(MemStream* stream, Handle object, FormWindow*) {
  if (!stream || !object || !*object) return;
  const uint8_t kind = ObjectHead(object)->kind;
  if ((kind != kObjText && kind != kObjGroupBox) || HandleByteSize(object) < int32_t(sizeof(TextObject))) return;
  HandleLock lock(object);
  const auto* t = ObjectAs<TextObject>(object);
  Handle text = HandleFromBits(t->text);
  const int32_t size = text && *text ? HandleByteSize(text) : 0;
  if (size > 0 && (*text)[0] == '{') {
    // "{page}": the page of the web folder in include mode.
    int32_t end = 1;
    while (end < size && (*text)[end] != '}') ++end;
    // For "{a.htm}" the closing brace is at 6, so 5 bytes are copied. Anything after the brace is
    // ignored, and if there is no brace the name runs to the end of the text.
    Handle path = MemNewHandleQuiet(end - 1);
    const int16_t served = path ? (std::memcpy(*path, *text + 1, size_t(end - 1)), SendHtmlFile(stream, path, 0, nullptr))
                                : int16_t(-108);
    MemDisposeHandle(path);
    // A page that could not be served leaves a row of dashes, so the gap can be seen on the form.
    if (served != 0) HtmlWrite(stream, "------------------------");
    return;
  }
  const uint8_t style = t->textStyle;
  const bool tt = HtmlMonospaced();
  // The closing tags below run in exactly the reverse order, inside the FONT tag's end or outside
  // it as they were opened.
  if (style & kHtmlUnderline) HtmlWrite(stream, "<U>");
  if (style & kHtmlBold) HtmlWrite(stream, "<B>");
  if (style & kHtmlItalic) HtmlWrite(stream, "<I>");
  if (tt) HtmlWrite(stream, "<TT>");
  const int16_t colored = WriteFontColorTag(stream, t->foreColor);
  WriteTextAsHtml(stream, text, kHtmlTextEscaped);
  if (tt) HtmlWrite(stream, "</TT>");
  if (style & kHtmlItalic) HtmlWrite(stream, "</I>");
  if (style & kHtmlBold) HtmlWrite(stream, "</B>");
  if (style & kHtmlUnderline) HtmlWrite(stream, "</U>");
  CloseFontTag(stream, colored);
}

// Answers false when the field has nothing to show: wrong object, no such field, no right to read,
// or a subtable. An empty picture answers true with no output. A writable field becomes an input,
// and a read-only one is plain text, except for Booleans, which are inputs in both cases.
bool WriteFieldObject(FormWindow* window, MemStream* stream, Handle object, void* formRecord) {
  if (!stream || !object || !*object || ObjectHead(object)->kind != kObjField ||
      HandleByteSize(object) < int32_t(sizeof(FieldObject))) {
    return false;
  }
  HandleLock lock(object);
  const auto* fo = ObjectAs<FieldObject>(object);
  // A table number of 0 in the object means the form's own table.
  const int16_t table = fo->tableNumber != 0 ? fo->tableNumber : (window ? window->tableNumber : 0);
  const int16_t field = fo->fieldNumber;
  if (table < 1 || field < 1) return false;
  if (!HtmlUserMay(table, 1)) return false;  // not readable: nothing in its place
  // Either lack is enough: no right to change the table, or an object that is not enterable.
  const bool readOnly = !HtmlUserMay(table, 2) || !fo->enterable;
  Handle descriptor = TableDescriptorOf(table);
  if (!descriptor || field > DescriptorFieldCount(descriptor)) return false;
  const uint8_t type = FieldTypeOf(descriptor, field);
  Str255 name;
  FieldInputName(table, field, name);
  FormPageContext context = HtmlContextFor(window);
  const ConstStringPtr format = ObjectDisplayFormat(object);
  const bool listEntry = window && window->listEditing;
  switch (type) {
    case kTagPicture: {
      TaggedValue value;
      (void)GetWebFieldValue(table, field, &value);  // unread, it stays undefined and shows empty
      Handle data = value.tag == kTagPicture ? ValueDataHandle(&value) : nullptr;
      // The first 10 bytes are only the picture's header, so a block no longer than that holds no
      // image. This is decided before ClearValue, after which the data handle may no longer be
      // used.
      const bool holds = data && *data && HandleByteSize(data) > 10;
      ClearValue(&value);
      if (!holds) return true;
      if (listEntry && window) {
        // The record rides in the name: "*" and its number.
        char tail[24];
        // In a list each row shows the same field, so the name alone would not tell the rows
        // apart. Record 25 adds "*25", and the name's length byte grows by 3.
        const int n = std::snprintf(tail, sizeof tail, "*%d", int(window->recordNumber));
        std::memcpy(name + 1 + name[0], tail, size_t(n));
        name[0] = uint8_t(name[0] + n);
      }
      HtmlImgTag(stream, name, object, NextPictureNumber());
      return true;
    }
    case kTagBoolean: {
      TaggedValue value;
      (void)GetWebFieldValue(table, field, &value);  // unread, it stays undefined and shows empty
      // The value shown is read before the record is changed below; the other order would show
      // every box as unchecked.
      const bool checked = value.tag == kTagBoolean && ValueBoolean(&value) != 0;
      ClearValue(&value);
      WriteBooleanInputs(stream, name, format, checked);
      // A box left unchecked is not posted: the field starts false.
      // Only the form's own record is this table's buffer; a read-only field
      // is never posted back, so it keeps its value.
      if (formRecord && !readOnly && window && table == window->tableNumber) {
        TaggedValue no;
        MakeUndefinedValue(&no);
        no.tag = kTagBoolean;
        SetValueBoolean(&no, 0);
        // A field that refuses false keeps its value, as a read-only one.
        (void)SetFieldValue(descriptor, static_cast<RecordBuffer*>(formRecord), field, &no);
      }
      return true;
    }
    case kTagSubtable: return false;
    default: break;
  }
  int16_t shownType = -1;
  // The flag before the format says whether there is one to apply, since an empty format string
  // counts as none. The text belongs to this method and is released after the tags are written.
  Handle text = FormatFieldForWeb(table, field, format && format[0] ? 1 : 0, 0, format, &shownType);
  const int16_t colored = WriteFontColorTag(stream, fo->foreColor);
  const Rect r = fo->head.rect;
  if (readOnly) {
    const HtmlStyleTags tags{fo->textStyle, HtmlMonospaced()};
    HtmlOpenStyle(stream, tags);
    WriteTextAsHtml(stream, text, kHtmlTextEscaped);
    HtmlCloseStyle(stream, tags);
  } else if (type == kTagText && HtmlLinesOf(r, fo->fontNumber, fo->fontSize) >= 2) {
    // Only text fields tall enough for two lines get a multi-line input; other types stay on one
    // line whatever their height.
    HtmlTextArea(stream, name, r, fo->fontNumber, fo->fontSize, object, &context, text);
  } else {
    int16_t maxLength = 80, size = 15;
    InputSizeForType(type, &maxLength, &size, FieldGet16(descriptor, field, kFieldAlphaLength));
    const WebConnectionFields* f = HtmlFields();
    // The type's own size is kept in FormPageMode 1; otherwise the width of the object decides.
    // The maximum length always comes from the type.
    if (!f || f->FormPageMode != 1) size = CharsThatFit(int16_t(r.right - r.left));
    HtmlTextInput(stream, name, text ? text : nullptr, size, maxLength, object, &context);
  }
  MemDisposeHandle(text);
  CloseFontTag(stream, colored);
  return true;
}

// Chooses the HTML by display type and answers false when the variable cannot be shown that way.
// The object parameter serves only the plug-in area; the other types are read again from
// objectHandle once it is locked.
bool WriteActiveObject(const VariableObject* object, MemStream* stream, Handle objectHandle, FormWindow* window,
                       bool placed) {
  if (!object || !stream || !objectHandle || !*objectHandle) return false;
  if (ObjectAs<VariableObject>(objectHandle)->displayType == 11) {
    // The area may close its form while it is asked: no lock is held over it.
    WritePictureObject(stream, objectHandle, object, window);
    return true;
  }
  HandleLock lock(objectHandle);
  const VariableObject* v = ObjectAs<VariableObject>(objectHandle);
  Str255 inputName;
  HtmlInputNameOf(v, inputName);
  TaggedValue value;
  // The value shares its handles with the variable, so it is not cleared on any path below.
  HtmlReadVariable(v, &value);
  const ConstStringPtr label = ObjectDisplayFormat(objectHandle);
  FormPageContext context = HtmlContextFor(window);
  const Rect r = v->head.rect;
  const int16_t colored = WriteFontColorTag(stream, v->foreColor);
  bool written = true;
  switch (v->displayType) {
    case 0:
    case 1:
    case 10: {
      if (value.tag == kTagPicture || v->displayType == 10) {
        // A chart's picture number comes from the chart itself.
        HtmlImgTag(stream, inputName, objectHandle,
                   value.tag == kTagPicture ? NextPictureNumber() : ChartPictureNumber(&value));
        break;
      }
      Handle text = WebValueToText(&value, label && label[0] ? 1 : 0, label);
      // Display type 1 and variables that are not enterable are shown as text, so the browser
      // posts nothing back for them.
      if (v->displayType == 1 || !v->enterable) {
        const HtmlStyleTags tags{v->textStyle, HtmlMonospaced()};
        HtmlOpenStyle(stream, tags);
        WriteTextAsHtml(stream, text, kHtmlTextEscaped);
        HtmlCloseStyle(stream, tags);
      } else if ((value.tag == kTagText || value.tag == kTagUndefined) &&
                 HtmlLinesOf(r, v->fontNumber, v->fontSize) >= 2) {
        HtmlTextArea(stream, inputName, r, v->fontNumber, v->fontSize, objectHandle, &context, text);
      } else {
        int16_t maxLength = 80, size = 15;
        InputSizeForType(value.tag, &maxLength, &size, int16_t(value.tag == kTagAlpha ? ValueString(&value)[0] : 80));
        const WebConnectionFields* f = HtmlFields();
        if (!f || f->FormPageMode != 1) size = CharsThatFit(int16_t(r.right - r.left));
        HtmlTextInput(stream, inputName, value.tag == kTagUndefined ? nullptr : text, size, maxLength, objectHandle,
                       &context);
      }
      MemDisposeHandle(text);
      break;
    }
    case 2:
    case 28:
      HtmlWrite(stream, "<INPUT Type=\"submit\"");
      HtmlAttribute(stream, "Name", inputName);
      HtmlAttribute(stream, "Value", label);
      HtmlWrite(stream, ">");
      break;
    case 3: {
      // Radio buttons whose variables share their first letter form a group.
      Str255 group;
      const char* prefix = v->interprocess ? "qzradio-" : "qzradio.";
      group[0] = 8;
      std::memcpy(group + 1, prefix, 8);
      // The process variables bOne and bTwo both give "qzradio.b", so the browser lets only one of
      // them be chosen. The posted value is the name of the chosen variable.
      if (v->variableName[0] > 0) group[++group[0]] = v->variableName[1];
      HtmlWrite(stream, "<INPUT Type=\"radio\"");
      HtmlAttribute(stream, "Name", group);
      HtmlAttribute(stream, "Value", v->variableName);
      if (HtmlVariableIsSet(&value)) HtmlWrite(stream, " checked");
      HtmlWrite(stream, ">");
      WriteEncodedPString(stream, label, kHtmlTextEscaped);
      break;
    }
    case 4:
      HtmlWrite(stream, "<INPUT Type=\"checkbox\"");
      HtmlAttribute(stream, "Name", inputName);
      HtmlWrite(stream, " Value=\"on\"");
      if (HtmlVariableIsSet(&value)) HtmlWrite(stream, " checked");
      HtmlWrite(stream, ">");
      WriteEncodedPString(stream, label, kHtmlTextEscaped);
      break;
    case 5:
    case 6:
    case 21:
    case 25:
    case 26: {
      int32_t count = 0;
      int16_t current = 0;
      if (!GetArrayInfo(&value, &count, &current)) {
        // Leaves the switch and does not return, so that the FONT tag opened above is still
        // closed.
        written = false;
        break;
      }
      HtmlWrite(stream, "<SELECT");
      HtmlAttribute(stream, "Name", inputName);
      if (v->displayType == 6) {
        const int16_t rows = HtmlLinesOf(r, v->fontNumber, v->fontSize);
        HtmlWrite(stream, " Size=\"");
        // A SELECT of size 1 would be shown as a pop-up menu, so a scrolling list has at least 2
        // rows.
        HtmlNumber(stream, rows < 2 ? 2 : rows);
        HtmlWrite(stream, "\"");
      }
      HtmlWrite(stream, ">");
      HtmlCrLf(stream);
      HtmlOptions(stream, &value, count, current);
      HtmlWrite(stream, "</SELECT>");
      HtmlCrLf(stream);
      break;
    }
    case 16:
      if (!IsArrayValue(&value)) {
        written = false;
        break;
      }
      HtmlTabs(stream, inputName, &value, window, placed);
      break;
    default: written = false; break;
  }
  CloseFontTag(stream, colored);
  if (v->displayType == 3 || v->displayType == 4) HtmlCrLf(stream);
  return written;
}

// Asks the plug-in area what it is and writes an image, a clickable map or nothing. The caller
// must hold no lock on the object, and the object may be gone afterwards.
void WritePictureObject(MemStream* stream, Handle object, const VariableObject* record, FormWindow* window) {
  if (!stream || !object || !*object || !record) return;
  // What the links need is read before the area is asked: the area may
  // close its form (and free the object) during the call.
  Str255 inputName;
  HtmlInputNameOf(ObjectAs<VariableObject>(object), inputName);
  const Rect rect = ObjectHead(object)->rect;
  const uint32_t disposals = ObjectChainDisposals();
  // The area is asked for its web form: 2 an image, 3 a clickable image map.
  // An area's own HTML (answer 1) travels in the plug-in host's event record,
  // which the web does not reach: such an area shows nothing.
  const intptr_t answer = SendAreaEventToObject(window, object, 128, 0);
  if (answer != 2 && answer != 3) return;
  // If no object was released during the call, the handle is still good; otherwise the window must
  // still hold it. When neither is true, the alignment is left out and the rest is written from
  // the values read before.
  const bool objectLive = ObjectChainDisposals() == disposals || (window && FormWindowHoldsObject(window, object));
  // Read once, so the map's link and the image's source carry the same number.
  const int64_t ticks = int64_t(CurrentTicks());
  // The map's link has "/" before the page with relative URLs, the image's
  // source nothing.
  auto writeTail = [&](bool slashWithCookies) {
    HtmlEscapedP(stream, inputName);
    HtmlWrite(stream, "/");
    HtmlNumber(stream, ticks);
    if (!HtmlUseCookies() || slashWithCookies) HtmlMarkerStart(stream);
    HtmlNumber(stream, HtmlPageNumber());
  };
  if (answer == 3) {
    HtmlWrite(stream, "<A HREF=\"");
    HtmlWrite(stream, HtmlUseCookies() ? "QZmap/" : "/QZmap/");
    writeTail(true);
    HtmlWrite(stream, "/\"><IMG ISMAP Src=");
  } else {
    HtmlWrite(stream, "<IMG Src=");
  }
  HtmlWrite(stream, "\"");
  HtmlWrite(stream, HtmlUseCookies() ? "QZimg/" : "/QZimg/");
  writeTail(false);
  HtmlWrite(stream, "\" ");
  if (objectLive) WriteAlignAttribute(stream, rect, object);
  HtmlWrite(stream, ">");
  if (answer == 3) HtmlWrite(stream, "</A>");
}

// Writes a layout picture as a plain image, or as an image input when a button lies over it. The
// input's name is the object's id, and browsers post the click under that name with ".x" and ".y"
// added.
void WriteButtonImage(FormWindow*, MemStream* stream, Handle pictureObject, Handle pageObjects) {
  if (!stream || !pictureObject || !*pictureObject) return;
  const uint8_t kind = ObjectHead(pictureObject)->kind;
  if (kind != kObjPicture && kind != kObjLibraryPicture) return;
  HandleLock lock(pictureObject);
  const auto* p = ObjectAs<PictureObject>(pictureObject);
  const int32_t id = WebObjectId(pictureObject, pageObjects);
  Handle button = FindButtonOverRect(pictureObject, pageObjects);
  if (button) {
    HtmlWrite(stream, "<INPUT Type=\"image\" Src=\"");
  } else {
    HtmlWrite(stream, "<IMG Src=\"");
  }
  // A library picture is addressed by its number and has no session marker, while a layout picture
  // needs the session whose form holds it.
  if (kind == kObjLibraryPicture) {
    HtmlWrite(stream, "/QZimg/QZstatic/");
    HtmlNumber(stream, p->pictureNumber);
    HtmlWrite(stream, ".");
    HtmlNumber(stream, id);
  } else {
    HtmlWrite(stream, HtmlUseCookies() ? "QZimg/QZlayout/" : "/QZimg/QZlayout/");
    HtmlNumber(stream, id);
    if (!HtmlUseCookies()) {
      const WebConnectionFields* f = HtmlFields();
      HtmlWrite(stream, "/%23%23");
      HtmlNumber(stream, f ? f->request.SessionNumber : 0);
      HtmlWrite(stream, ".");
      HtmlNumber(stream, id);
    }
  }
  HtmlWrite(stream, "\"");
  if (button) {
    HtmlWrite(stream, " Name=\"");
    HtmlNumber(stream, id);
    HtmlWrite(stream, "\" Border=\"0\"");
  }
  // The frame of the picture: its own size when it has one, else the object's.
  Rect frame = p->head.rect;
  Handle picture = HandleFromBits(p->picture);
  // The picture's frame is four little-endian 16-bit numbers at bytes 2 to 9, so at least 10 bytes
  // must be there. A frame without width or height is ignored, and the object's rectangle stays.
  if (picture && *picture && HandleByteSize(picture) >= 10) {
    const auto* b = reinterpret_cast<const uint8_t*>(*picture);
    const Rect pf{int16_t(LoadLE16(b + 2)), int16_t(LoadLE16(b + 4)), int16_t(LoadLE16(b + 6)), int16_t(LoadLE16(b + 8))};
    if (pf.bottom > pf.top && pf.right > pf.left) frame = pf;
  }
  HtmlWrite(stream, " Width=\"");
  HtmlNumber(stream, frame.right - frame.left);
  HtmlWrite(stream, "\" Height=\"");
  HtmlNumber(stream, frame.bottom - frame.top);
  HtmlWrite(stream, "\"");
  // The alignment follows the object's place on the form, even when the size came from the
  // picture's own frame.
  WriteAlignAttribute(stream, p->head.rect, pictureObject);
  // Help texts of buttons are not kept in this form model: no ALT text.
  HtmlWrite(stream, ">");
  HtmlCrLf(stream);
}

// Builds the same kind of address as WriteButtonImage. The caller owns the handle it gets; null
// means there is no background or the stream failed.
Handle LayoutBackgroundUrl(Handle pageObjects) {
  Handle background = FindBackgroundPicture(pageObjects);
  if (!background || !*background) return nullptr;
  const uint8_t kind = ObjectHead(background)->kind;
  const int32_t id = WebObjectId(background, pageObjects);
  MemStream s;
  MemStreamOpen(&s, 0, 1);
  if (kind == kObjLibraryPicture) {
    HtmlWrite(&s, "/QZimg/QZstatic/");
    HtmlNumber(&s, ObjectAs<PictureObject>(background)->pictureNumber);
    HtmlWrite(&s, ".");
    HtmlNumber(&s, id);
  } else if (HtmlUseCookies()) {
    HtmlWrite(&s, "QZimg/QZlayout/");
    HtmlNumber(&s, id);
  } else {
    const WebConnectionFields* f = HtmlFields();
    HtmlWrite(&s, "/QZimg/QZlayout/");
    HtmlNumber(&s, id);
    HtmlWrite(&s, "/%23%23");
    HtmlNumber(&s, f ? f->request.SessionNumber : 0);
    HtmlWrite(&s, ".");
    HtmlNumber(&s, id);
  }
  // After an error the address may be cut short, so the stream is released and no address is
  // given.
  if (s.firstError) {
    MemStreamDispose(&s);
    return nullptr;
  }
  return MemStreamTrim(&s);
}
