/*
 * Implements the language's web commands as functions that read their parameters from a
 * CommandFrame and act on the WebConnectionFields of the running process. WebFields is the common
 * gate: it gives null outside a web process, and the commands then do nothing, answer false or
 * empty, or change the program-wide setting instead. Whole-body replies go through SendBodyReply,
 * which leaves a pending body, type and page marker on the connection; redirections and header
 * lines are likewise stored there. List results are built in ArrayBuilder and moved into the
 * caller's variables. RegisterWebCommands must run before the language can reach the functions in
 * the anonymous namespace.
 */
#include "web/pages/web_commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/memory/engine_error.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "shell/shell.h"
#include "web/http/form_data.h"
#include "web/http/url_decode.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection.h"
#include "web/server/web_page_cache.h"
#include "web/soap/soap_envelope.h"
#include "web/server/web_settings.h"

namespace {

constexpr int32_t kNoTimeout = 0x7FFFFFFE;
// Longest text kept in one array element; a longer form value, header value or page name is cut to
// this many bytes without an error.
constexpr int32_t kFormValueMax = 31999;
// Header names are cut to this length before they are compared, so two names that differ only
// after byte 79 count as the same name.
constexpr int32_t kHeaderNameMax = 79;

bool InWebProcess() { return CurrentProcessContext && CurrentProcessContext->webFlag != 0; }

WebConnectionFields* WebFields() { return InWebProcess() ? CurrentWebFields() : nullptr; }

// The bytes are taken as unsigned, so accented characters from 0x80 up pass. Tab, CR, LF and zero
// are all below 0x20 and make the answer true.
bool HasControlByte(const uint8_t* bytes, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (bytes[i] < 0x20) return true;
  }
  return false;
}

// A text value of at most `maximum` bytes.
void MakeText(TaggedValue* value, const void* bytes, int32_t length, int32_t maximum) {
  MakeUndefinedValue(value);
  SetValueTextBytes(value, bytes, length < maximum ? length : maximum);
}

// An array variable built here and then given to the variable parameter n.
class ArrayBuilder {
 public:
  // ok_ turns true only once the array exists. Any later failure turns it false for good, which
  // makes further appends and StoreInto do nothing, so a half-built array never reaches the
  // caller's variable.
  explicit ArrayBuilder(uint8_t tag) {
    MakeUndefinedValue(&array_);
    ok_ = NewArrayValue(&array_, tag, 0);
  }
  // Frees an array that was never handed over. After StoreInto the tag is undefined, so the
  // variable's new contents are left alone.
  ~ArrayBuilder() {
    if (array_.tag != kTagUndefined) ClearValue(&array_);
  }
  void AppendText(const void* bytes, int32_t length) {
    if (!ok_) return;
    // Elements count from 1, so a new one goes in at count + 1: the first append to an empty array
    // writes element 1, since element 0 is not part of the count.
    const int32_t at = ValueArrayCount(&array_) + 1;
    if (ValueArrayInsert(&array_, at, 1) != 0) {
      ok_ = false;
      return;
    }
    TaggedValue text;
    MakeText(&text, bytes, length, kFormValueMax);
    SetArrayElement(&array_, at, -1, &text);
    ClearValue(&text);
  }
  void AppendNumber(double number) {
    if (ok_ && ValueArrayAppendReal(&array_, number) != 0) ok_ = false;
  }
  // The variable parameter n takes the array.
  void StoreInto(CommandFrame* frame, int16_t n) {
    // Ownership moves to the variable here. Marking array_ undefined afterwards is what keeps the
    // destructor from freeing handles that the variable now holds.
    Token* token = CommandParamToken(frame, n);
    VariableRef ref;
    if (!ok_ || !token || !TokenVariableRef(token, &ref)) return;
    ref.element = -1;
    ReplaceVariableValue(&ref, &array_);  // takes it
    MakeUndefinedValue(&array_);
  }

 private:
  TaggedValue array_;
  bool ok_ = false;
};

// Elements 1..count of a text array variable parameter, as texts.
bool ReadTextArray(CommandFrame* frame, int16_t n, std::vector<std::string>* out) {
  out->clear();
  Token* token = CommandParamToken(frame, n);
  VariableRef ref;
  if (!token || !TokenVariableRef(token, &ref)) return false;
  // Element -1 means the variable as a whole, not one element of it.
  ref.element = -1;
  TaggedValue array;
  MakeUndefinedValue(&array);
  // The array is only borrowed and so is never cleared here, while each element read from it below
  // is cleared after its bytes are copied.
  GetVariableByRef(&ref, &array);  // shares the variable's handles
  if (array.tag != kTagTextArray && array.tag != kTagFixedStringArray) return false;
  const int32_t count = ValueArrayCount(&array);
  for (int32_t i = 1; i <= count; ++i) {
    TaggedValue element;
    MakeUndefinedValue(&element);
    GetArrayElement(&array, i, -1, &element);
    if (element.tag == kTagText) {
      // A text element is copied by its stored length, so zero bytes inside it survive; an element
      // without a handle becomes an empty string. Fixed strings take the other branch, through a
      // Str255 of at most 255 bytes.
      Handle h = ValueTextHandle(&element);
      out->emplace_back(h ? *h : "", h ? size_t(ValueTextLength(&element)) : 0);
    } else {
      Str255 text;
      GetValueString(&element, text);
      out->emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    ClearValue(&element);
  }
  return true;
}

// 620: records per page; page links; button picture.
void ListDisplaySettings(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  if (!f) return;
  f->ListPageSize = CommandParamLong(frame, 1);
  int32_t links = 0, picture = 0;
  if (CommandParamLongIfGiven(frame, 2, &links)) f->MaxPageLinks = links;
  // Picture 0 sets the default flag and stores 996; any other number clears the flag and is stored
  // itself, cut to 16 bits. When the parameter is left out, both fields keep their values.
  if (CommandParamLongIfGiven(frame, 3, &picture)) {
    f->DefaultLinkPicture = picture == 0 ? 1 : 0;
    f->LinkPictureId = int16_t(picture == 0 ? 996 : picture);
  }
}

// 622: the session time-out in seconds.
void SessionTimeoutCommand(CommandFrame* frame) {
  const int32_t seconds = CommandParamLong(frame, 1);
  // The session time-out is kept in ticks, 60 to the second: 600 seconds give 36000. Zero,
  // negative and very large values mean no time-out. The largest accepted value, 35791394, gives
  // 2147483640, so the product cannot overflow 32 bits.
  const int32_t ticks = seconds <= 0 || seconds > kNoTimeout / 60 ? kNoTimeout : seconds * 60;
  if (WebConnectionFields* f = WebFields()) f->SessionTimeout = ticks;
  else if (!InWebProcess()) xtimeoutw = ticks;
}

// 634: the connection's web folder (never in a sessionless request).
void WebFolderCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  Handle path = CommandParamTextHandle(frame, 1);
  if (f && !f->request.Sessionless && path) {
    // ResolveWebFolder leaves its result in the program-wide WebFolderVolume and WebFolderId. They
    // are saved here and put back below whether or not it succeeds, so that only this connection
    // takes the new folder.
    const int16_t volume = WebFolderVolume;
    const int32_t folder = WebFolderId;
    const int16_t error = ResolveWebFolder(path);
    if (error == 0) {
      f->WebFolder.volume = WebFolderVolume;
      f->WebFolder.folder = WebFolderId;
    }
    WebFolderVolume = volume;
    WebFolderId = folder;
    // Raised only after the globals are back in place; the connection keeps its former folder.
    if (error != 0) RaiseCommandError(error, frame);
  }
  MemDisposeHandle(path);
}

// 639: the home page.
void HomePageCommand(CommandFrame* frame) {
  // Without a parameter the page stays empty, so the call clears the home page. The copies below
  // take the length byte and the text, hence the + 1.
  Str255 page = {};
  CommandParamTextIfGiven(frame, 1, page);
  if (WebConnectionFields* f = WebFields()) std::memcpy(f->HomePage, page, size_t(page[0]) + 1);
  else if (!InWebProcess()) std::memcpy(WebHomePage, page, size_t(page[0]) + 1);
}

// 654: a BLOB as the reply.
void SendBlobCommand(CommandFrame* frame) {
  TaggedValue* value = CommandParamValue(frame, 1);
  Str255 type = {};
  CommandParamTextIfGiven(frame, 2, type);
  uint8_t end = 0;
  CommandParamBooleanIfGiven(frame, 3, &end);
  // A value that is not a BLOB, or a BLOB without a handle, is sent as an empty body.
  // SendBodyReply copies what it gets and treats a null body as a failure, so a temporary empty
  // handle stands in, and only that one is freed here.
  Handle body = value && value->tag == kTagBlob ? ValueDataHandle(value) : nullptr;
  Handle empty = body ? nullptr : MemNewHandleQuiet(0);
  SendBodyReply(type, body ? body : empty, end);
  MemDisposeHandle(empty);
}

// 657: a web process with a session.
void WithSessionCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  SetResultBoolean(frame, f && !f->request.Sessionless ? 1 : 0);
}

// 658: the page cache's pages and hits.
void PageCacheCommand(CommandFrame* frame) {
  ArrayBuilder names(kTagTextArray);
  ArrayBuilder hits(kTagRealArray);
  int32_t count = 0, percent = 0;
  // With a maximum below 1024 the cache counts as unused: both arrays come back empty and the
  // third parameter is 0.
  const bool used = ThePageCache.maximum >= 1024;
  if (used) {
    PageCacheFillRatio(&count, &percent);
    // One walk of the list feeds both arrays, so element i of the hits belongs to element i of the
    // names.
    for (PageCacheEntry* e = ThePageCache.first; e; e = e->next) {
      names.AppendText(e->key.name + 1, e->key.name[0]);
      hits.AppendNumber(e->hits);
    }
  }
  names.StoreInto(frame, 1);
  hits.StoreInto(frame, 2);
  SetParamVariableLong(frame, 3, used ? PageCacheFillRatio(&count, &percent) : 0);
}

// 659: a redirection.
void RedirectCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  if (!f) return;
  Handle text = CommandParamTextHandle(frame, 1);
  uint8_t asGiven = 0;
  CommandParamBooleanIfGiven(frame, 2, &asGiven);
  Handle url = NormalizeRedirectUrl(text, asGiven);
  MemDisposeHandle(text);
  // The check runs on the finished URL, because with asGiven, or with no path to encode, the text
  // passes through unencoded. A refused URL leaves an earlier redirection standing.
  if (url && HasControlByte(reinterpret_cast<const uint8_t*>(*url), HandleByteSize(url))) {
    MemDisposeHandle(url);
    SetOKValue(0);
    return;
  }
  // An empty text arrives here with a null url: it removes the earlier redirection and sets OK to
  // 0.
  MemDisposeHandleVar(&f->RedirectTarget);
  f->RedirectTarget = url;
  SetOKValue(url ? 1 : 0);
}

// 660: the reply's header lines (sessionless requests).
void HeaderCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  if (!f || !f->request.Sessionless) return;
  Handle built = nullptr;
  bool refused = false;
  // With two parameters the header comes from parallel name and value arrays; with one it comes
  // from a single text that is split into lines. Both ways only build a handle, and the
  // connection's stored header is replaced at the end, once nothing was refused.
  if (frame->count >= 2) {
    std::vector<std::string> names, values;
    if (!ReadTextArray(frame, 1, &names) || !ReadTextArray(frame, 2, &values)) {
      RaiseCommandError(61, frame);
      return;
    }
    // Arrays of different lengths cannot be paired; the command ends with OK and the stored header
    // as they were.
    if (names.size() != values.size()) return;
    std::string text;
    size_t first = 0;
    // NameCompare works on length-prefixed strings, so both sides are copied into Str255 buffers,
    // the first cut to 255 bytes to fit the length byte.
    auto same = [](const std::string& a, const char* b) {
      Str255 pa, pb;
      pa[0] = uint8_t(a.size() > 255 ? 255 : a.size());
      std::memcpy(pa + 1, a.data(), pa[0]);
      pb[0] = uint8_t(std::strlen(b));
      std::memcpy(pb + 1, b, pb[0]);
      return NameCompare(pa, pb) == 0;
    };
    auto control = [](const std::string& s) {
      return HasControlByte(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()));
    };
    // These two names, in this order and at the front, form the status line instead of header
    // lines: values "HTTP/1.1" and "404 Not Found" give "HTTP/1.1 404 Not Found" and a CR. The
    // loop then starts at row 2.
    if (names.size() >= 2 && same(names[0], "X-VERSION") && same(names[1], "X-STATUS")) {
      refused = control(values[0]) || control(values[1]);
      text = values[0] + " " + values[1] + "\r";
      first = 2;
    }
    for (size_t i = first; i < names.size() && !refused; ++i) {
      std::string name = names[i].substr(0, kHeaderNameMax);
      if (name.empty() || values[i].empty()) continue;
      bool seen = false;
      // The first row of a name wins. Rows are compared by their cut names with all rows before
      // them, including rows that were skipped for an empty value.
      for (size_t j = 0; j < i && !seen; ++j) seen = same(names[j].substr(0, kHeaderNameMax), name.c_str());
      if (seen) continue;
      // A colon inside the name would move the point where the value begins, so it is refused like
      // a control byte. One bad row refuses the whole header, not just that row.
      if (control(name) || control(values[i]) || name.find(':') != std::string::npos) {
        refused = true;
        break;
      }
      text += name + ": " + values[i] + "\r";
    }
    if (!refused) {
      built = MemNewHandleQuiet(int32_t(text.size()));
      if (built) std::memcpy(*built, text.data(), text.size());
    }
  } else {
    TaggedValue* value = CommandParamValue(frame, 1);
    // A parameter passed as a variable has no plain value here, so its token is looked up and the
    // variable read through it.
    Token* token = value ? nullptr : CommandParamToken(frame, 1);
    Handle text = nullptr;
    if (value && (value->tag == kTagText || value->tag == kTagAlpha || value->tag == kTagFixedString)) {
      text = CommandParamTextHandle(frame, 1);
    } else if (token) {
      VariableRef ref;
      TaggedValue held;
      MakeUndefinedValue(&held);
      if (TokenVariableRef(token, &ref)) GetVariableByRef(&ref, &held);
      // The variable's handle is only shared, while text is disposed after the lines are built. A
      // copy is therefore made, or the variable would lose its contents.
      if (held.tag == kTagText) {
        Handle h = ValueTextHandle(&held);
        const int32_t n = h ? ValueTextLength(&held) : 0;
        text = MemNewHandleQuiet(n);
        if (text && n) std::memcpy(*text, *h, size_t(n));
      } else if (held.tag == kTagAlpha || held.tag == kTagFixedString) {
        text = PStrToHandle(ValueString(&held));
      } else {
        RaiseCommandError(8, frame);
        return;
      }
    } else {
      RaiseCommandError(8, frame);
      return;
    }
    built = HeaderTextFromLines(text, &refused);
    MemDisposeHandle(text);
  }
  if (refused) {
    MemDisposeHandle(built);
    SetOKValue(0);
    return;
  }
  // Each accepted call replaces the header lines of the one before; they do not add up.
  MemDisposeHandleVar(&f->ExtraHeaders);
  f->ExtraHeaders = built;
  SetOKValue(1);
}

// 673: a URL in the browser (outside web processes).
void OpenUrlCommand(CommandFrame* frame) {
  if (InWebProcess()) return;
  Handle text = CommandParamTextHandle(frame, 1);
  Handle url = NormalizeRedirectUrl(text, 0);
  MemDisposeHandle(text);
  if (!url) return;
  OpenUrlInBrowser(*url);
  MemDisposeHandle(url);
}

// 677: a text as the HTML reply.
void SendTextCommand(CommandFrame* frame) {
  Handle text = CommandParamTextHandle(frame, 1);
  uint8_t end = 0;
  CommandParamBooleanIfGiven(frame, 2, &end);
  Handle empty = text ? nullptr : MemNewHandleQuiet(0);
  // A length-prefixed string: the first byte, 9, is the length of "text/html".
  static const uint8_t kHtml[] = "\x09text/html";
  SendBodyReply(kHtml, text ? text : empty, end);
  MemDisposeHandle(text);
  MemDisposeHandle(empty);
}

// 619: a text (at most 255 characters) sent as the connection's page, its
// tags expanded; an empty text drops the page waiting to be sent. The page
// reply reads its text as web text (inward, then tags, then outward), so the
// language's text goes to it in the web character set: converted once in
// all, its tags expanded once.
void SendWebTextCommand(CommandFrame* frame) {
  // OK is 0 until something succeeds, so the early returns below for a parameter error or a
  // missing connection report failure without setting it again.
  SetOKValue(0);
  Str255 text = {};
  CommandParamText(frame, 1, text);
  uint8_t end = 0;
  CommandParamBooleanIfGiven(frame, 2, &end);
  WebConnectionFields* f = WebFields();
  if (LastRuntimeError || !f) return;
  // Clearing resets the body, its flag and its content type together with the page, so nothing of
  // an earlier BLOB reply is left to go with the next page.
  if (text[0] == 0) {
    MemDisposeHandleVar(&f->PendingPage);
    MemDisposeHandleVar(&f->PendingBody);
    f->PendingIsBlob = 0;
    f->PendingContentType[0] = 0;
    SetOKValue(1);
    return;
  }
  Handle web = ConvertToWebCharset(text + 1, text[0]);
  if (!web) {
    EngineError = -108;
    return;
  }
  static const uint8_t kHtml[] = "\x09text/html";
  SendBodyReply(kHtml, web, end);
  MemDisposeHandle(web);
}

// 519 and 520: a text into the web server's character set and back, by the
// web character set setting; an empty text when the text cannot be had.
void WebCharsetCommand(CommandFrame* frame, Handle (*convert)(Handle)) {
  Handle text = CommandParamTextHandle(frame, 1);
  if (LastRuntimeError) {
    MemDisposeHandle(text);
    return;
  }
  Handle converted = text ? convert(text) : nullptr;
  SetResultTextHandle(frame, converted);
  // The converter may hand back the very handle it was given; the comparison keeps that handle
  // from being disposed twice.
  if (converted != text) MemDisposeHandle(converted);
  MemDisposeHandle(text);
}
void MacToWebTextCommand(CommandFrame* frame) { WebCharsetCommand(frame, ConvertHandleToWebCharset); }
void WebToMacTextCommand(CommandFrame* frame) { WebCharsetCommand(frame, ConvertPageText); }

struct FormPairs {
  ArrayBuilder* names;
  ArrayBuilder* values;
};

// Called by ParseFormData for a name and value pair. It appends to both arrays, with an empty text
// for a missing name or value, so the two stay in step.
void CollectFormPair(Handle name, Handle value, uint8_t, void* data) {
  auto* pairs = static_cast<FormPairs*>(data);
  const int32_t nameSize = name ? HandleByteSize(name) : 0;
  int32_t valueSize = value ? HandleByteSize(value) : 0;
  const char* bytes = value ? *value : nullptr;
  // What a visitor posts is never HTML: no byte 1 may lead it.
  while (valueSize > 0 && uint8_t(bytes[0]) == 1) {
    ++bytes;
    --valueSize;
  }
  pairs->names->AppendText(name ? *name : nullptr, nameSize);
  pairs->values->AppendText(bytes, valueSize);
}

// 683: the request's form variables.
void FormVariablesCommand(CommandFrame* frame) {
  ArrayBuilder names(kTagTextArray);
  ArrayBuilder values(kTagTextArray);
  WebConnectionFields* f = WebFields();
  if (f && f->request.Query) {
    FormPairs pairs{&names, &values};
    ParseFormData(f->request.Query, f->request.Boundary, CollectFormPair, &pairs);
  }
  names.StoreInto(frame, 1);
  values.StoreInto(frame, 2);
}

// 697: the request's header, as one text or as name and value arrays.
void RequestHeaderCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  // Only a sessionless request gives its header. Otherwise the single text is empty, or both
  // arrays are stored without elements.
  Handle header = f && f->request.Sessionless ? f->request.HeaderText : nullptr;
  if (frame->count < 2) {
    const int32_t size = header ? HandleByteSize(header) : 0;
    TaggedValue text;
    MakeText(&text, size ? *header : nullptr, size, 65535);
    Token* token = CommandParamToken(frame, 1);
    VariableRef ref;
    // ReplaceVariableValue takes the text over, so it is cleared here only when there is no
    // variable to receive it.
    if (token && TokenVariableRef(token, &ref)) ReplaceVariableValue(&ref, &text);
    else ClearValue(&text);
    return;
  }
  ArrayBuilder names(kTagTextArray);
  ArrayBuilder values(kTagTextArray);
  if (header) {
    const WebRequest& r = f->request;
    const char* method = r.Method == kMethodGet ? "GET" : r.Method == kMethodPost ? "POST" : r.Method == kMethodHead ? "HEAD" : "";
    // Three rows made from the parsed request come first and stand for the request line, which the
    // loop below skips. A method other than GET, POST or HEAD gives an empty value.
    names.AppendText("X-METHOD", 8);
    values.AppendText(method, int32_t(std::strlen(method)));
    names.AppendText("X-URL", 5);
    values.AppendText(r.Url ? *r.Url : nullptr, r.Url ? HandleByteSize(r.Url) : 0);
    names.AppendText("X-VERSION", 9);
    values.AppendText(r.Protocol ? *r.Protocol : nullptr, r.Protocol ? HandleByteSize(r.Protocol) : 0);
    const char* bytes = *header;
    const int32_t size = HandleByteSize(header);
    int32_t at = 0;
    bool firstLine = true;
    // A line ends at CR, and an LF is skipped at the start of the next one. For "Host: a" the
    // colon is at offset 4, so the name is "Host"; the scan then passes the blank and the value is
    // "a".
    while (at < size) {
      if (bytes[at] == '\n') ++at;
      int32_t end = at;
      while (end < size && bytes[end] != '\r') ++end;
      if (firstLine) {
        firstLine = false;
      } else {
        // An empty line ends the header. A line without a colon ends it too, so the lines after it
        // are not listed.
        if (end == at) break;
        const void* colon = std::memchr(bytes + at, ':', size_t(end - at));
        if (!colon) break;
        const int32_t c = int32_t(static_cast<const char*>(colon) - bytes);
        int32_t v = c + 1;
        while (v < end && uint8_t(bytes[v]) < 33) ++v;
        names.AppendText(bytes + at, c - at);
        values.AppendText(bytes + v, end - v);
      }
      at = end + 1;
    }
  }
  names.StoreInto(frame, 1);
  values.StoreInto(frame, 2);
}

// 698: the connection uses SSL.
void SecureCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  SetResultBoolean(frame, f && f->SecureConnection ? 1 : 0);
}

// 781: the fault the current SOAP call answers with (kind 1 the client's,
// any other the server's); nothing outside a SOAP call.
void SoapFaultCommand(CommandFrame* frame) {
  const int32_t kind = CommandParamLong(frame, 1);
  Handle text = CommandParamTextHandle(frame, 2);
  WebConnectionFields* f = WebFields();
  // Nothing is sent at this point: the fault is only noted on the SOAP request being served. The
  // text is disposed below even when there is no such request.
  if (f && f->CurrentSoapRequest) f->CurrentSoapRequest->SetFaultToSend(kind == 1 ? 3 : 4, text);
  MemDisposeHandle(text);
}

// 782: the SOAP declaration is read from the method's text; it does nothing
// when the method runs.
void SoapDeclarationCommand(CommandFrame*) {}

// 783: true while the process serves a SOAP call.
void InSoapCallCommand(CommandFrame* frame) {
  WebConnectionFields* f = WebFields();
  SetResultBoolean(frame, f && f->CurrentSoapRequest ? 1 : 0);
}

// 784: what the current SOAP call carries: 1 the method element's name, 2 an
// empty text, 3 the request's body.
void SoapInfoCommand(CommandFrame* frame) {
  const int32_t selector = CommandParamLong(frame, 1);
  WebConnectionFields* f = WebFields();
  if (!f || !f->CurrentSoapRequest) return;
  if (selector == 1) {
    const std::string& name = f->CurrentSoapRequest->WrapperName();
    SetResultTextBytes(frame, name.data(), int32_t(name.size()));
  } else if (selector == 2) {
    SetResultTextBytes(frame, nullptr, 0);
  } else if (selector == 3) {
    // The body is given as it stands in the request, undecoded; without a body the result is an
    // empty text. A selector other than 1 to 3 sets no result.
    Handle body = f->request.Query;
    SetResultTextBytes(frame, body ? *body : nullptr, body ? HandleByteSize(body) : 0);
  }
}

}  // namespace

void SendBodyReply(ConstStringPtr type, Handle body, uint8_t endAfterReply) {
  // Checks come before changes: without a connection, or with a type that holds a control byte, OK
  // stays 0 and the reply already pending is left whole.
  SetOKValue(0);
  WebConnectionFields* f = WebFields();
  if (!f) return;
  char typeText[64] = {};
  // At most 63 bytes are taken, so the zero-filled buffer always keeps a final zero.
  const int32_t length = type[0] < 63 ? type[0] : 63;
  std::memcpy(typeText, type + 1, size_t(length));
  // A dot marks a file name or extension: "photo.jpg" is replaced by the MIME type GetMimeType
  // finds for it. If the name handle cannot be made, the type becomes empty.
  if (std::memchr(typeText, '.', size_t(length))) {
    Handle name = MemNewHandleQuiet(length);
    char mime[64] = {};
    if (name) {
      std::memcpy(*name, typeText, size_t(length));
      GetMimeType(name, mime);
      MemDisposeHandle(name);
    }
    std::memcpy(typeText, mime, sizeof typeText);
    typeText[63] = 0;
  }
  // A content type with a line break would end the header early.
  if (HasControlByte(reinterpret_cast<const uint8_t*>(typeText), int32_t(std::strlen(typeText)))) return;
  // The size copied is that of the destination, so PendingContentType must not be larger than the
  // 64 bytes of typeText.
  std::memcpy(f->PendingContentType, typeText, sizeof f->PendingContentType);
  MemDisposeHandleVar(&f->PendingBody);
  // The old body is already gone by now. If the copy fails, OK stays 0 and EngineError is -108.
  f->PendingBody = body ? MemDupHandleQuiet(body, nullptr) : nullptr;
  if (!f->PendingBody) {
    EngineError = -108;
    return;
  }
  SetOKValue(1);
  // A sessionless request ends after its reply whatever the caller asked for.
  f->EndAfterReply = f->request.Sessionless ? 1 : endAfterReply;
  f->PendingIsBlob = 1;
  MemDisposeHandleVar(&f->PendingPage);
  // A length-prefixed page name, 4 bytes long. The literal is in two parts because B is a
  // hexadecimal digit: written as one, "\x04B" would be read as a single escape.
  f->PendingPage = PStrToHandle(reinterpret_cast<ConstStringPtr>("\x04" "BLOB"));
}

Handle NormalizeRedirectUrl(Handle url, uint8_t asGiven) {
  const int32_t size = url ? HandleByteSize(url) : 0;
  if (size == 0) return nullptr;
  int32_t keep = size;
  if (!asGiven) {
    const int32_t scheme = FindBytes("://", 3, url, 0);
    const int32_t slash = scheme >= 0 ? FindBytes("/", 1, url, scheme + 3) : -1;
    keep = slash >= 0 ? slash + 1 : size;
  }
  Handle rest = keep < size ? HandleSlice(url, keep, size - 1) : nullptr;
  Handle encoded = rest ? UrlEncodeHandle(rest) : nullptr;
  MemDisposeHandle(rest);
  // There was a path to encode but no memory for it; null is returned rather than a URL cut after
  // its host.
  if (keep < size && !encoded) return nullptr;
  const int32_t encodedSize = encoded ? HandleByteSize(encoded) : 0;
  Handle result = MemNewHandleQuiet(keep + encodedSize + 1);
  if (result) {
    std::memcpy(*result, *url, size_t(keep));
    if (encodedSize) std::memcpy(*result + keep, *encoded, size_t(encodedSize));
    (*result)[keep + encodedSize] = 0;
    // Zero bytes at its end are not part of the URL.
    int32_t length = keep + encodedSize;
    while (length > 0 && (*result)[length - 1] == 0) --length;
    // Shrinking a handle cannot run out of memory.
    (void)MemSetHandleSizeQuiet(result, length);
  }
  MemDisposeHandle(encoded);
  return result;
}

Handle HeaderTextFromLines(Handle text, bool* refused) {
  *refused = false;
  const int32_t size = text ? HandleByteSize(text) : 0;
  const char* bytes = text ? *text : "";
  const char* separator = nullptr;
  // CR LF is looked for first, since a text with CR LF holds a CR as well. One separator serves
  // the whole text, so a lone CR or LF inside a CR LF text is a control byte and refuses it.
  if (FindBytes("\r\n", 2, text, 0) >= 0) separator = "\r\n";
  else if (FindBytes("\r", 1, text, 0) >= 0) separator = "\r";
  if (!separator) {
    if (HasControlByte(reinterpret_cast<const uint8_t*>(bytes), size)) {
      *refused = true;
      return nullptr;
    }
    // A single line is copied as it is, with no CR added at its end.
    return MemDupHandleQuiet(text, nullptr);
  }
  const int32_t step = int32_t(std::strlen(separator));
  std::string out;
  int32_t at = 0;
  // The separators are left out of the check, so only control bytes inside a line count. "A: 1",
  // CR LF, "B: 2" comes out as "A: 1", CR, "B: 2", CR: the last line gets its end even when the
  // text had none.
  while (at < size) {
    int32_t end = at;
    while (end < size && std::memcmp(bytes + end, separator, size_t(step > size - end ? size - end : step)) != 0) ++end;
    if (end == at) break;  // the first empty line ends the header
    if (HasControlByte(reinterpret_cast<const uint8_t*>(bytes + at), end - at)) {
      *refused = true;
      return nullptr;
    }
    out.append(bytes + at, size_t(end - at));
    out += '\r';
    at = end + step;
  }
  Handle result = MemNewHandleQuiet(int32_t(out.size()));
  if (result && !out.empty()) std::memcpy(*result, out.data(), out.size());
  return result;
}

bool ProcessWebFolderPath(Str255 path) {
  // The path is emptied first and filled only as the last step, so each false return leaves it
  // empty.
  path[0] = 0;
  WebConnectionFields* f = WebFields();
  int16_t volume = f ? f->WebFolder.volume : 0;
  int32_t folder = f ? f->WebFolder.folder : 0;
  // Volume 0 means that no folder was resolved yet. Outside a web process there is nowhere to keep
  // the result, so the setting is resolved again at each call.
  if (volume == 0) {
    Str255 setting = {};
    if (WebPathSetting(setting) != 0) return false;
    Handle text = MemNewHandleQuiet(setting[0]);
    if (!text) return false;
    std::memcpy(*text, setting + 1, setting[0]);
    // The resolver writes to the program-wide folder variables; they are restored below on success
    // and on failure alike.
    const int16_t savedVolume = WebFolderVolume;
    const int32_t savedFolder = WebFolderId;
    const int16_t error = ResolveWebFolder(text);
    MemDisposeHandle(text);
    if (error == 0) {
      volume = WebFolderVolume;
      folder = WebFolderId;
      if (f) f->WebFolder = {volume, folder};
    }
    // Only the process's own state takes the folder.
    WebFolderVolume = savedVolume;
    WebFolderId = savedFolder;
    if (error != 0) return false;
  }
  std::string native;
  // The length must fit the single length byte of a Str255, so a path above 255 bytes fails
  // instead of being cut.
  if (FullPathFromSpec(volume, folder, reinterpret_cast<ConstStringPtr>(""), &native) != 0 || native.empty() ||
      native.size() > 255)
    return false;
  // The length is set from the native bytes and the text converted over that same length, so the
  // two must have equal sizes.
  path[0] = uint8_t(native.size());
  TextFromNative(native.data(), path + 1, int32_t(native.size()));
  return true;
}

void RegisterWebCommands() {
  // Each number must agree with the one in the comment above its function; 519 and 520 share one
  // implementation and differ in the converter they pass.
  SetCommandImplementation(519, MacToWebTextCommand);
  SetCommandImplementation(520, WebToMacTextCommand);
  SetCommandImplementation(619, SendWebTextCommand);
  SetCommandImplementation(620, ListDisplaySettings);
  SetCommandImplementation(622, SessionTimeoutCommand);
  SetCommandImplementation(634, WebFolderCommand);
  SetCommandImplementation(639, HomePageCommand);
  SetCommandImplementation(654, SendBlobCommand);
  SetCommandImplementation(657, WithSessionCommand);
  SetCommandImplementation(658, PageCacheCommand);
  SetCommandImplementation(659, RedirectCommand);
  SetCommandImplementation(660, HeaderCommand);
  SetCommandImplementation(673, OpenUrlCommand);
  SetCommandImplementation(677, SendTextCommand);
  SetCommandImplementation(683, FormVariablesCommand);
  SetCommandImplementation(697, RequestHeaderCommand);
  SetCommandImplementation(698, SecureCommand);
  SetCommandImplementation(781, SoapFaultCommand);
  SetCommandImplementation(782, SoapDeclarationCommand);
  SetCommandImplementation(783, InSoapCallCommand);
  SetCommandImplementation(784, SoapInfoCommand);
}
