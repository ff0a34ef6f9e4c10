/*
 * Answers the SOAP calls a web connection receives. ReceiveSoapRequest checks the settings and
 * URL, reads and parses the body, and passes the message to DispatchSoapCall, which runs the
 * published method and picks the reply: an HTTP refusal, a fault or a response. Refusals and
 * faults are composed in the connection's ReplyStream, while SendSoapResponse writes its parts to
 * the connection itself. CurrentSoapRequest ties the stages together and must stay set from before
 * the method runs until the response is built. BindSoapArguments and SoapResultOfSlot convert
 * between message text and language values.
 */
#include "web/soap/soap_server.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <xercesc/util/Base64.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "shell/shell.h"
#include "web/http/header_values.h"
#include "web/http/http_body_parts.h"
#include "web/http/http_date.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/pages/web_methods.h"
#include "web/server/reply_sending.h"
#include "web/server/url_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_log.h"
#include "web/server/web_settings.h"
#include "web/soap/published_methods.h"
#include "web/soap/soap_envelope.h"
#include "web/soap/soap_values.h"
#include "web/soap/wsdl.h"
#include "web/xml/xml_library.h"

namespace {

const char kSoapEncoding[] = "http://schemas.xmlsoap.org/soap/encoding/";
const char kSoapEnvelope[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kSchemaSpace[] = "http://www.w3.org/2001/XMLSchema";
const char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";

// Leaves the Body and Envelope open: whoever calls it must write both closing tags. The SOAP-ENC,
// xsd and xsi prefixes that ResponseBuilder uses are declared here, so its elements are valid only
// after this head.
void WriteSoapEnvelopeHead(MemStream* s) {
  MemStreamWriteCString(s, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<SOAP-ENV:Envelope SOAP-ENV:encodingStyle=\"");
  MemStreamWriteCString(s, kSoapEncoding);
  MemStreamWriteCString(s, "\" xmlns:SOAP-ENV=\"");
  MemStreamWriteCString(s, kSoapEnvelope);
  MemStreamWriteCString(s, "\" xmlns:SOAP-ENC=\"");
  MemStreamWriteCString(s, kSoapEncoding);
  MemStreamWriteCString(s, "\" xmlns:xsd=\"");
  MemStreamWriteCString(s, kSchemaSpace);
  MemStreamWriteCString(s, "\" xmlns:xsi=\"");
  MemStreamWriteCString(s, kSchemaInstance);
  MemStreamWriteCString(s, "\">\n<SOAP-ENV:Body>\n");
}

void WriteEscaped(MemStream* s, const std::string& text) {
  if (!text.empty()) MemStreamWriteEscaped(s, text.data(), int32_t(text.size()));
}

// A null or empty handle writes nothing, which leaves an empty element between the caller's tags.
void WriteEscapedHandle(MemStream* s, Handle text) {
  if (text && HandleByteSize(text) > 0) MemStreamWriteEscaped(s, *text, HandleByteSize(text));
}

void WriteDecimal(MemStream* s, int64_t n) {
  // Room for the longest 64-bit number, 20 characters with its sign, and the terminating zero.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
  MemStreamWriteCString(s, digits);
}

std::string SoapHandleText(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

// Frees what Xerces' Base64 encoder gave.
void ReleaseXercesBytes(void* bytes) {
  char* owned = static_cast<char*>(bytes);
  // The bytes must go back to the memory manager that AddBase64 gave the encoder.
  xercesc::XMLString::release(&owned, xercesc::XMLPlatformUtils::fgMemoryManager);
}

// The message is deleted and CurrentSoapRequest cleared however the call ends.
struct CallScope {
  SoapEnvelopeReader* message;
  WebConnectionFields* fields;
  ~CallScope() {
    if (fields && fields->CurrentSoapRequest == message) fields->CurrentSoapRequest = nullptr;
    delete message;
  }
};

// The response while it is built: the head part, the current text part and
// the trailer of arrays sent by reference.
struct ResponseBuilder {
  // Parts go out in the order they were added. The head is added first, though it is filled last,
  // when the length of the rest is known.
  HttpBodyParts parts;
  MemStream* head = nullptr;
  MemStream* text = nullptr;
  MemStream trailer = {};
  int32_t references = 0;
  // Stays set once set: the writers below then do nothing, and SendSoapResponse drops the
  // half-built response and sends a fault.
  bool failed = false;

  ResponseBuilder() {
    head = parts.AddStreamPart(kPartSentAsIs);
    text = parts.AddStreamPart(kPartToConvert);
    MemStreamOpen(&trailer, 0, 0);
    failed = !head || !text;
  }
  ~ResponseBuilder() { MemStreamDispose(&trailer); }

  // Base64 bytes go in a part of their own, neither copied nor converted.
  void AddBase64(const void* bytes, int32_t length) {
    // Three outcomes: encoded bytes become a part, a length of 0 adds no bytes and is no error,
    // and a positive length without a result is a failure.
    XMLSize_t size = 0;
    XMLByte* encoded = length > 0 && XmlLibraryLoaded()
                           ? xercesc::Base64::encode(static_cast<const XMLByte*>(bytes), XMLSize_t(length), &size,
                                                     xercesc::XMLPlatformUtils::fgMemoryManager)
                           : nullptr;
    if (encoded) {
      // The part takes the encoded bytes along with the function that frees them. If it could not
      // be added, they are still owned here and are freed at once.
      if (!parts.AddBufferPart(encoded, int32_t(size), kPartSentAsIs, false, ReleaseXercesBytes)) {
        ReleaseXercesBytes(encoded);
        failed = true;
        return;
      }
    } else if (length > 0) {
      failed = true;
      return;
    }
    // A new text part is opened so that what follows, starting with the closing tag, lands after
    // the bytes. `text` therefore changes during this call, and a copy of the pointer taken
    // earlier would write in front of them.
    text = parts.AddStreamPart(kPartToConvert);
    if (!text) failed = true;
  }

  // Writes <name xsi:type="xsd:...">text</name>. The handle stays the caller's. For a blob it must
  // hold the raw bytes, since the Base64 encoding is done here.
  void WriteScalar(const std::string& name, uint8_t tag, Handle valueText) {
    if (failed) return;
    MemStreamWriteCString(text, "\t<");
    WriteEscaped(text, name);
    MemStreamWriteCString(text, " xsi:type=\"xsd:");
    MemStreamWriteCString(text, XsdTypeName(tag, false));
    MemStreamWriteCString(text, "\">");
    if (tag == kTagBlob) {
      AddBase64(valueText ? *valueText : nullptr, valueText ? HandleByteSize(valueText) : 0);
      if (failed) return;
    } else {
      WriteEscapedHandle(text, valueText);
    }
    MemStreamWriteCString(text, "</");
    WriteEscaped(text, name);
    MemStreamWriteCString(text, ">\n");
  }

  // Writes an array in two places: an empty element with a reference where the parameter stands,
  // and the items in the trailer. The first array gives <name href="#ref-1"/> in the text and
  // <SOAP-ENC:Array id="ref-1" ...> in the trailer, so both sides must use the same number.
  void WriteArray(const std::string& name, const TaggedValue* array) {
    if (failed) return;
    const int32_t r = ++references;
    MemStreamWriteCString(text, "\t<");
    WriteEscaped(text, name);
    MemStreamWriteCString(text, " href=\"#ref-");
    WriteDecimal(text, r);
    MemStreamWriteCString(text, "\"/>");
    const int32_t count = ValueArraySize(array);
    MemStreamWriteCString(&trailer, "<SOAP-ENC:Array id=\"ref-");
    WriteDecimal(&trailer, r);
    MemStreamWriteCString(&trailer, "\" SOAP-ENC:arrayType=\"xsd:");
    MemStreamWriteCString(&trailer, XsdTypeName(array->tag, false));
    MemStreamWriteCString(&trailer, "[");
    WriteDecimal(&trailer, count);
    MemStreamWriteCString(&trailer, "]\">");
    // Elements are numbered from 1, in the array as in the tags: three elements give item1, item2
    // and item3.
    for (int32_t i = 1; i <= count; ++i) {
      Handle item = ArrayElementToSoapText(array, i, false, nullptr);
      // The trailer is left with its Array tag open; this does no harm because a failed response
      // is never sent.
      if (!item) {
        failed = true;
        return;
      }
      MemStreamWriteCString(&trailer, "<item");
      WriteDecimal(&trailer, i);
      MemStreamWriteCString(&trailer, ">");
      WriteEscapedHandle(&trailer, item);
      MemStreamWriteCString(&trailer, "</item");
      WriteDecimal(&trailer, i);
      MemStreamWriteCString(&trailer, ">\n");
      MemDisposeHandle(item);
    }
    MemStreamWriteCString(&trailer, "</SOAP-ENC:Array>");
  }

  // A variable's value: an array by reference, else its text.
  void WriteVariable(const std::string& name, ConstStringPtr variable) {
    TaggedValue value;
    MakeUndefinedValue(&value);
    GetVariable(variable, &value);  // shares the variable's handles
    if (IsSoapArrayTag(value.tag)) {
      WriteArray(name, &value);
      return;
    }
    Handle valueText = nullptr;
    // An undefined variable, or an array of a kind not sent by reference, goes out as an empty
    // element. A null from the conversion itself is a failure, so the two cases are kept apart.
    if (value.tag != kTagUndefined && !IsArrayTag(value.tag)) {
      valueText = ValueToSoapText(&value, false, nullptr);
      if (!valueText) {
        failed = true;
        return;
      }
    }
    WriteScalar(name, value.tag, valueText);
    MemDisposeHandle(valueText);
  }
};

void SoapNameToPString(const std::string& text, StringPtr out) {
  // The length must fit in the one byte at the front, so longer text is cut to 255; `out` needs
  // room for 256 bytes.
  const size_t n = text.size() < 255 ? text.size() : 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// The current web process's sender, for replies written part by part.
WebReplySender CurrentSender(WebConnectionFields* f) { return ReplySenderOf(CurrentProcessContext, f); }

// The entry point for the URL handlers. They pass no log entry, and the read status is dropped
// because the reply already tells the client of the problem.
int16_t ServeSoap() {
  int32_t status = 0;
  return ReceiveSoapRequest(&status, nullptr);
}

}  // namespace

// Writes the status line and headers up to and including the blank line, so the body must follow
// directly. `length` is the body's size in bytes after conversion to UTF-8; with 0 there are no
// content headers. A null `entry` leaves the log untouched, which lets SendSoapResponse write the
// head twice and log it once.
void WriteSoapHttpHead(MemStream* stream, int32_t status, const char* reason, int32_t length, WebLogEntry* entry) {
  if (entry) {
    entry->Status = int16_t(status);
    entry->Length = length;
  }
  if (!reason) {
    switch (status) {
      case 400: reason = "Bad Request."; break;
      case 401: reason = "Authorization Required."; break;
      case 403: reason = "Forbidden."; break;
      case 500: reason = "Server Internal Error."; break;
      default: reason = "Arg.";
    }
  }
  MemStreamWriteCString(stream, "HTTP/1.1 ");
  WriteDecimal(stream, status);
  MemStreamWriteCString(stream, " ");
  MemStreamWriteCString(stream, reason);
  MemStreamWriteCString(stream, "\r\n");
  Str255 line;
  BuildServerHeader(line, 0);
  // `line` is a Pascal string: its first byte is the length and the text starts at the second. The
  // buffer is used again for the date once this is written.
  MemStreamWrite(stream, line + 1, line[0]);
  MemStreamWriteCString(stream, "\r\nDate: ");
  WebConnectionFields* f = CurrentWebFields();
  FormatHttpDate(line, kHttpDateNow, f ? f->SessionTimeout : 0);
  MemStreamWrite(stream, line + 1, line[0]);
  MemStreamWriteCString(stream, "\r\n");
  // The connection closes after this reply; an HTTP/1.1 client not told so
  // would send its next call on it and lose that call.
  MemStreamWriteCString(stream, "Connection: close\r\n");
  if (status == 401) {
    MemStreamWriteCString(stream, "WWW-Authenticate: Basic realm=\"");
    // The name is HTML-encoded because it stands inside a quoted header value.
    Handle realm = HtmlEncodeText(StructureFileSpec.name + 1, StructureFileSpec.name[0]);
    if (realm) MemStreamWrite(stream, *realm, HandleByteSize(realm));
    MemDisposeHandle(realm);
    MemStreamWriteCString(stream, "\"\r\n");
  }
  if (length > 0) {
    MemStreamWriteCString(stream, "Content-type: text/xml\r\nContent-Length: ");
    WriteDecimal(stream, length);
    MemStreamWriteCString(stream, "\r\n");
  }
  MemStreamWriteCString(stream, "\r\n");
}

// Composes a fault in the ReplyStream and does not send it. A `length` of 0 means "measure the
// text", so the text must then end in a zero byte; a null text gets the default wording. If the
// body could not be built in memory, nothing is written at all.
void SendSoapFault(int32_t kind, const char* text, int32_t length, WebLogEntry* entry) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return;
  if (!text) {
    text = "Undefined error.";
    length = 0;
  }
  if (length == 0) length = int32_t(std::strlen(text));
  // Kinds outside 1 to 3 are sent as "Server", kSoapFaultUnknownEncoding (5) among them.
  const char* code = kind == 1 ? "VersionMismatch" : kind == 2 ? "MustUnderstand" : kind == 3 ? "Client" : "Server";
  MemStream body;
  MemStreamOpen(&body, 0, 0);
  WriteSoapEnvelopeHead(&body);
  MemStreamWriteCString(&body, "\t<SOAP-ENV:Fault>\n\t\t<faultcode>SOAP-ENV:");
  MemStreamWriteCString(&body, code);
  MemStreamWriteCString(&body, "</faultcode>\n\t\t<faultstring>");
  MemStreamWriteEscaped(&body, text, length);
  MemStreamWriteCString(&body, "</faultstring>\n\t</SOAP-ENV:Fault>\n</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>");
  if (body.firstError == 0) {
    // Converted before the head is written, because the size can grow: an "é" is one byte in the
    // Mac set and two in UTF-8.
    const std::string utf8 = MacToUtf8(std::string_view(reinterpret_cast<const char*>(*body.handle),
                                                        size_t(MemStreamLength(&body))));
    // SOAP 1.1 over HTTP sends a fault with status 500, whichever side caused it.
    WriteSoapHttpHead(&f->ReplyStream, 500, nullptr, int32_t(utf8.size()), entry);
    MemStreamWrite(&f->ReplyStream, utf8.data(), int32_t(utf8.size()));
  }
  MemStreamDispose(&body);
}

// Returns the announced content length even when it did not read the body, which happens for a
// length of 0 or less and for one at or above the limit. *readStatus is written only when a read
// takes place, so the caller must set it to 0 beforehand.
int32_t ReadSoapRequestBody(int32_t* readStatus) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -1;
  WebRequest* r = &f->request;
  const int32_t n = GetContentLength(r->HeaderText);
  // The server's own ceiling stands below the setting: a body is held whole.
  const int32_t limit = MaxRequestSize > 0 && MaxRequestSize < kLargestPostBody ? MaxRequestSize : kLargestPostBody;
  if (n > 0 && n < limit) {
    // `Received` holds the header and is also where ReadWebRequest puts what it reads. The header
    // is set aside and the field emptied, so that the body arrives alone; the body then becomes
    // Query and the header goes back.
    MemStream header = r->Received;
    r->Received = {};
    WebRequestSource source = CurrentRequestSource();
    source.maxRequestSize = n;
    *readStatus = ReadWebRequest(r, &source, kBlankLineMarker, n);
    MemDisposeHandle(r->Query);
    r->Query = r->Received.handle;
    r->Received = header;
    // The size it already has: nothing changes.
    if (r->Query) (void)MemSetHandleSizeQuiet(r->Query, HandleByteSize(r->Query));
  }
  return n;
}

// Returns 0 whenever a reply was prepared, faults included, and -108 when there is no current
// connection. The tests that need no body come first, so a refused call is answered without
// reading one.
int16_t ReceiveSoapRequest(int32_t* readStatus, WebLogEntry* entry) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  WebRequest* r = &f->request;
  if (!XmlLibraryLoaded()) {
    SendSoapFault(kSoapFaultServer, "Xerces dll not loaded.", 0, entry);
    return 0;
  }
  if (!vSoapAllow) {
    SendSoapFault(kSoapFaultServer, "SOAP is not activated on this Server.", 0, entry);
    return 0;
  }
  if (!r->Url) {
    SendSoapFault(kSoapFaultClient, "Bad Url.", 0, entry);
    return 0;
  }
  // The result is a position: 0 means that the URL begins with this text.
  if (FindTextInHandle("/QZSOAP", r->Url) != 0) {
    SendSoapFault(kSoapFaultClient, "SOAP Urls must start with /QZSOAP", 0, entry);
    return 0;
  }
  const int32_t n = ReadSoapRequestBody(readStatus);
  // Must be worked out as in ReadSoapRequestBody. That function leaves a body of this size or more
  // unread and reports only its length, which is compared with the limit below.
  const int32_t limit = MaxRequestSize > 0 && MaxRequestSize < kLargestPostBody ? MaxRequestSize : kLargestPostBody;
  if (*readStatus != 0) {
    SendSoapFault(kSoapFaultServer, "Connection Problem.", 0, entry);
    *readStatus = 0;  // the fault still goes out
    r->ReadStatus = 0;
    return 0;
  }
  if (n >= limit) {
    SendSoapFault(kSoapFaultClient, "Request too big. Processing denied.", 0, entry);
    return 0;
  }
  // A body that was announced but came out empty gets the same fault as no body at all.
  if (n <= 0 || !r->Query || HandleByteSize(r->Query) == 0) {
    SendSoapFault(kSoapFaultClient, "No XML was provided.", 0, entry);
    return 0;
  }
  SoapEnvelopeReader* message = ParseSoapEnvelope(*r->Query, HandleByteSize(r->Query));
  if (!message) {
    SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
    return 0;
  }
  // From here on the message has an owner, so the paths below can return without deleting it.
  CallScope scope{message, f};
  // Covers both XML that is not well formed and content the reader does not support; the reader's
  // collected messages become the fault's text.
  if (message->ErrorState() != kSoapReadOk) {
    const std::string& said = message->Messages();
    SendSoapFault(kSoapFaultClient, said.empty() ? nullptr : said.c_str(), int32_t(said.size()), entry);
    return 0;
  }
  DispatchSoapCall(message, entry);
  return 0;
}

// Does not own `message`: ReceiveSoapRequest deletes it afterwards. Each path from here on leaves
// one reply, unless there is no connection.
void DispatchSoapCall(SoapEnvelopeReader* message, WebLogEntry* entry) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return;
  // The wrapper name is empty when the Body held no call element, for example when it held just a
  // Fault.
  if (message->WrapperName().empty()) {
    SendSoapFault(kSoapFaultClient, "Bad Request.", 0, entry);
    return;
  }
  PublishedMethod* method =
      message->WrapperName().size() <= 31 && gPublishedMethods ? gPublishedMethods->FindByName(message->WrapperName().c_str())
                                                              : nullptr;
  if (!method) {
    SendSoapFault(kSoapFaultClient, "No such function is published on this server.", 0, entry);
    return;
  }
  message->method = method;
  // The reader lower-cased the name, so a call to GetPrice runs under "/QZSOAP/getprice".
  const std::string url = "/QZSOAP/" + message->WrapperName();
  Handle urlHandle = MemNewHandleQuiet(int32_t(url.size()));
  if (!urlHandle) {
    SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
    return;
  }
  std::memcpy(*urlHandle, url.data(), url.size());
  // Set before the method runs, and read again by SendSoapResponse, which sends nothing without
  // it.
  f->CurrentSoapRequest = message;
  Handle result = nullptr;
  uint8_t resultTag = kTagUndefined;
  const int16_t status = RunWebMethod(urlHandle, &result, &resultTag);
  MemDisposeHandle(urlHandle);
  // The order of these tests matters. A refusal comes first, as the method's result then has no
  // meaning. A missing result is next, since the following branch reads the error text from it. A
  // fault asked for by the language replaces a result that is otherwise good.
  if (f->AuthRefused) {
    // Cleared so that the refusal does not carry over to a later call that looks at the same
    // fields.
    f->AuthRefused = 0;
    // 401 asks the client for a name and password when either is missing; when both were given and
    // still refused, asking again would not help, so it is 403.
    const int32_t code = f->WebUserName[0] > 0 && f->WebPassword[0] > 0 ? 403 : 401;
    WriteSoapHttpHead(&f->ReplyStream, code, nullptr, 0, entry);
  } else if (!result) {
    SendSoapFault(kSoapFaultServer, "A problem occurred while calling the remote method.", 0, entry);
  } else if (status != 0) {
    const std::string text = SoapHandleText(result);
    SendSoapFault(kSoapFaultServer, text.c_str(), int32_t(text.size()), entry);
  } else if (message->FaultKindToSend() != 0) {
    const std::string& text = message->FaultTextToSend();
    SendSoapFault(message->FaultKindToSend(), text.empty() ? nullptr : text.c_str(), int32_t(text.size()), entry);
  } else {
    SendSoapResponse(message->WrapperNamespace().empty() ? nullptr : &message->WrapperNamespace(), resultTag, result,
                     entry);
  }
  MemDisposeHandle(result);
  f->CurrentSoapRequest = nullptr;
}

// `result` stays the caller's. Up to the first write to the connection, a failure can still be
// turned into a fault; after that the reply can only be cut short.
void SendSoapResponse(const std::string* space, uint8_t resultTag, Handle result, WebLogEntry* entry) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f || !f->CurrentSoapRequest || !f->CurrentSoapRequest->method) return;
  const PublishedMethod* method = f->CurrentSoapRequest->method;
  ResponseBuilder out;
  if (out.failed) {
    SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
    return;
  }
  WriteSoapEnvelopeHead(out.text);
  // Without a namespace the element stays in none, as the request's was: an
  // empty prefix binding is not allowed in XML.
  const std::string element = (space ? "ns1:" : "") + method->name + "Response";
  MemStreamWriteCString(out.text, "<");
  WriteEscaped(out.text, element);
  if (space) {
    MemStreamWriteCString(out.text, " xmlns:ns1=\"");
    WriteEscaped(out.text, *space);
    MemStreamWriteCString(out.text, "\"");
  }
  MemStreamWriteCString(out.text, " SOAP-ENV:encodingStyle=\"");
  MemStreamWriteCString(out.text, kSoapEncoding);
  MemStreamWriteCString(out.text, "\">\n");
  // The parameters are written in the order they were published, and those that are not output are
  // passed over.
  for (int32_t i = 0; i < method->count && !out.failed; ++i) {
    const SoapParameter* p = method->At(i);
    if (!p || p->direction != kSoapDirectionOut) continue;
    std::string name = p->GetSoapName();
    if (name.empty()) name = "res1";
    // 0 marks the method's own result; the other outputs are read from the variables they name.
    if (p->dollar == 0) {
      // For a pointer, SoapResultOfSlot put the variable's name in `result`, not a value, so the
      // variable is read now. This is how a method can return an array.
      if (resultTag == kTagPointer) {
        Str255 variable;
        SoapNameToPString(SoapHandleText(result), variable);
        out.WriteVariable(name, variable);
      } else {
        out.WriteScalar(name, resultTag, result);
      }
    } else {
      Str255 variable;
      SoapNameToPString(p->GetVariableName(), variable);
      out.WriteVariable(name, variable);
    }
  }
  if (out.failed) {
    SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
    return;
  }
  MemStreamWriteCString(out.text, "</");
  WriteEscaped(out.text, element);
  MemStreamWriteCString(out.text, ">\n");
  // The arrays must stand inside the Body but after the response element, so they are placed
  // between its closing tag and the Body's. The text part opened after them takes the last closing
  // tags.
  if (MemStreamLength(&out.trailer) > 0) {
    MemStream* trailer = out.parts.AddStreamPart(kPartToConvert);
    if (!trailer) {
      SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
      return;
    }
    MemStreamWrite(trailer, *out.trailer.handle, MemStreamLength(&out.trailer));
    out.text = out.parts.AddStreamPart(kPartToConvert);
    if (!out.text) {
      SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
      return;
    }
  }
  MemStreamWriteCString(out.text, "</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>");
  // Stream writes report no error where they are made, so each stream's first error is looked up
  // here, before the text is converted. Kind 1 is the kind of part whose `stream` is in use.
  bool streamsWell = true;
  for (HttpBodyPart* part = out.parts.FirstPart(); part; part = HttpBodyParts::NextPart(part))
    if (part->kind == 1 && part->stream.firstError != 0) streamsWell = false;
  if (!streamsWell || out.parts.ConvertPartsToUtf8() != 0) {
    SendSoapFault(kSoapFaultServer, "Out Of Memory.", 0, entry);
    return;
  }
  // Taken after the conversion, for the UTF-8 sizes, and while the head part is still empty, so
  // that Content-Length counts the body alone.
  const int32_t length = out.parts.TotalLength();
  WriteSoapHttpHead(out.head, 200, "OK", length, entry);
  // What the log reads: the status line and the length the head announced.
  WriteSoapHttpHead(&f->ReplyStream, 200, "OK", length, nullptr);
  WebReplySender sender = CurrentSender(f);
  for (HttpBodyPart* part = out.parts.FirstPart(); part; part = HttpBodyParts::NextPart(part)) {
    const void* bytes;
    int32_t size;
    HttpBodyParts::PartData(part, &bytes, &size);
    if (size > 0 && WebConnectionWriteAll(&sender, bytes, size) < 0) break;
  }
  // Also set when the loop stopped early, since some of the reply may have gone out by then.
  f->ReplySent = 1;
}

// Builds the values for a call: a handle of n + 1 tagged values, where a numbered parameter takes
// the slot of its number. With a highest input number of 2 there are slots 0, 1 and 2. Arguments
// are matched by name, not by position; unknown ones are ignored and absent ones stay undefined.
// Returns null when the block cannot be allocated.
Handle BindSoapArguments(SoapEnvelopeReader* message, PublishedMethod* method, int16_t* count) {
  const int16_t n = method->HighestInputNumber() > 0 ? method->HighestInputNumber() : 0;
  *count = n;
  Handle parameters = AllocZeroedHandle(int32_t(n + 1) * kTaggedValueSize);
  if (!parameters) return nullptr;
  for (int32_t k = 0; k <= n; ++k) MakeUndefinedValue(reinterpret_cast<TaggedValue*>(*parameters) + k);
  for (int32_t a = 0; a < message->ParameterCount(); ++a) {
    const SoapParameterSlot& argument = message->Slot(a);
    const SoapParameter* p = method->FindInputBySoapName(argument.name.c_str());
    if (!p) continue;
    if (!argument.isArray) {
      Handle text = MemNewHandleQuiet(int32_t(argument.value.size()));
      if (!text) continue;
      if (!argument.value.empty()) std::memcpy(*text, argument.value.data(), argument.value.size());
      TaggedValue value;
      std::memset(&value, 0, sizeof value);
      // The published type decides how the text is read, not the xsi:type the client sent.
      value.tag = p->tag;
      if (p->tag == kTagBlob) {
        Handle bytes = DecodeBase64Handle(text);
        value.tag = kTagBlob;
        SetValueDataHandle(&value, bytes);
        // If decoding gave nothing, the blob is passed on with a size of 0.
        SetValueDataSize(&value, bytes ? uint32_t(HandleByteSize(bytes)) : 0);
      } else {
        // Only memory can fail here; as with a text that could not be
        // copied above, the argument then arrives as far as it was read.
        (void)SoapTextToValue(text, &value);
      }
      MemDisposeHandle(text);
      if (p->dollar > 0 && p->dollar <= n) {
        TaggedValue* slot = reinterpret_cast<TaggedValue*>(*parameters) + p->dollar;
        // If an argument was sent twice, the slot already holds a value, which is released before
        // the later one takes its place. The new value moves into the slot and so is not cleared
        // here.
        ClearValue(slot);
        *slot = value;
      } else if (p->dollar < 0) {
        Str255 name;
        SoapNameToPString(p->GetVariableName(), name);
        VariableRef ref;
        MakeNamedVariableRef(name, kScopeProcess, &ref);
        SetVariableByRef(&ref, &value);  // takes the value
      } else {
        // The number is 0 or beyond the slots, so nothing takes the value and it must be released
        // here.
        ClearValue(&value);
      }
    } else if (p->dollar < 0) {
      Str255 name;
      SoapNameToPString(p->GetVariableName(), name);
      TaggedValue held;
      MakeUndefinedValue(&held);
      GetVariable(name, &held);
      // An array is accepted by a named variable that already holds an array, whose type also
      // decides how the items are read. Otherwise the variable stays as it was.
      if (!IsArrayTag(held.tag)) continue;
      TaggedValue copy;
      MakeUndefinedValue(&copy);
      // `held` shares the variable's handles, so the items are added to a copy that replaces the
      // variable's value at the end.
      if (!CopyArrayStorage(&held, &copy)) continue;
      const uint8_t elementTag = SoapArrayElementTag(copy.tag);
      for (const std::string& item : argument.items) {
        Handle text = MemNewHandleQuiet(int32_t(item.size()));
        if (!text) break;
        if (!item.empty()) std::memcpy(*text, item.data(), item.size());
        TaggedValue element;
        std::memset(&element, 0, sizeof element);
        element.tag = elementTag;
        (void)SoapTextToValue(text, &element);  // as for a single argument above
        MemDisposeHandle(text);
        // Each item goes one past the copy's present size: after 2 elements it becomes element 3.
        // The array must grow before the element is set.
        const int32_t at = ValueArraySize(&copy) + 1;
        if (ResizeArrayValue(&copy, copy.tag, at, 0) == 0) SetArrayElement(&copy, at, -1, &element);
        ClearValue(&element);
      }
      VariableRef ref;
      MakeNamedVariableRef(name, kScopeProcess, &ref);
      ReplaceVariableValue(&ref, &copy);  // takes the copy
    }
  }
  return parameters;
}

// Gives the method's result as text, with its type in *tag. For a pointer to a variable the text
// is the variable's name and the tag still says pointer, which tells SendSoapResponse to read that
// variable. Null means memory ran out or the conversion gave nothing, which DispatchSoapCall
// answers with a fault.
Handle SoapResultOfSlot(const TaggedValue* slot, uint8_t* tag) {
  *tag = slot->tag;
  if (slot->tag == kTagPointer) {
    VariableRef ref;
    if (PointerVariableRef(slot, &ref)) {
      const uint8_t length = ref.body[0] > 31 ? 31 : ref.body[0];
      // The prefix marks an interprocess variable: "total" becomes "<>total", 2 + 5 = 7 bytes. The
      // name itself is cut to 31 characters.
      const int32_t prefix = ref.scope == kScopeInterprocess ? 2 : 0;
      Handle name = MemNewHandleQuiet(prefix + length);
      if (!name) return nullptr;
      if (prefix) std::memcpy(*name, "<>", 2);
      if (length > 0) std::memcpy(*name + prefix, ref.body + 1, length);
      return name;
    }
  }
  return ValueToSoapText(slot, false, nullptr);
}

// Connects this code to the URL handlers, so it must run before they are asked for a SOAP or WSDL
// address. The WSDL handler ignores the handle it is given.
void InstallSoapServer() {
  webUrlHandlers.serveSoap = ServeSoap;
  webUrlHandlers.sendWsdl = [](Handle) { return SendWsdl(nullptr); };
}
