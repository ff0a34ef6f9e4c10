/*
 * Builds the WSDL document that describes the published methods and sends it as a complete HTTP
 * reply. SendWsdl writes the sections in order: array types, messages, port type, binding and
 * service, which refer to each other by names put together from the service and method names. The
 * document goes into a memory stream first, and the HTTP head is written last because it needs the
 * converted length. Stream errors are gathered and tested once near the end, before anything is
 * sent. typesOpened is shared by SendWsdl and WriteArrayOfComplexType and belongs to one document
 * at a time.
 */
#include "web/soap/wsdl.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"
#include "web/http/header_values.h"
#include "web/http/http_body_parts.h"
#include "web/http/http_date.h"
#include "web/http/web_text.h"
#include "web/server/reply_sending.h"
#include "web/server/web_connection.h"
#include "web/server/web_log.h"
#include "web/server/web_server.h"
#include "web/server/web_settings.h"
#include "web/soap/published_methods.h"
#include "web/soap/soap_server.h"
#include "web/soap/soap_values.h"
#include "web/xml/xml_library.h"

namespace {

const char kWsdlSpace[] = "http://schemas.xmlsoap.org/wsdl/";
const char kWsdlHttp[] = "http://schemas.xmlsoap.org/wsdl/http/";
const char kWsdlSoap[] = "http://schemas.xmlsoap.org/wsdl/soap/";
const char kSoapHttpTransport[] = "http://schemas.xmlsoap.org/soap/http";
const char kEncodingSpace[] = "http://schemas.xmlsoap.org/soap/encoding/";
const char kXsdSpace[] = "http://www.w3.org/2001/XMLSchema";
const char kXsiSpace[] = "http://www.w3.org/2001/XMLSchema-instance";

// Set by the first complex type of a document.
bool typesOpened = false;

// Writes the text as it stands, so it is for fixed markup and fixed names. Names that come from
// settings or methods go through PutXml, which escapes them.
void Put(MemStream* s, const char* text) { MemStreamWriteCString(s, text); }
// The stream keeps its first error, checked once before the reply is sent.
void PutXml(MemStream* s, const std::string& text) { (void)WriteXmlText(s, text); }

std::string FromPascal(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Null for a tag that is no SOAP array. The distinct names are fewer than the tags: 15 and 16
// share "int", 18 and 21 share "string".
const char* ArrayElementSchemaName(uint8_t tag) {
  switch (tag) {
    case 14: return "float";
    case 15: case 16: return "int";
    case 17: return "date";
    case 18: case 21: return "string";
    case 22: return "boolean";
    default: return nullptr;
  }
}

// The type attribute of a message part.
void WritePartType(MemStream* s, uint8_t tag) {
  // Array types are declared in the document itself and carry "tns:", simple ones come from XML
  // Schema. Tag 16 is written "tns:ArrayOfint", a longint "xsd:int".
  if (IsSoapArrayTag(tag)) {
    Put(s, "tns:");
    PutXml(s, ArrayOfTypeName(tag));
  } else {
    Put(s, "xsd:");
    Put(s, XsdTypeName(tag, false));
  }
}

// One message per WSDL method with an entry, its parts of one direction;
// answers the number of WSDL methods met.
int32_t WriteMessages(MemStream* s, PublishedMethodTable* table, int32_t direction, const char* suffix) {
  int32_t counter = 0;
  MethodEntry entry;
  // The position of the walk is kept in the table, not here, so a second walk must not be started
  // inside this loop.
  for (int32_t n = table->FirstWsdlMethod(); n > 0; n = table->NextWsdlMethod()) {
    // Counted before the lookups, so methods skipped below count too. SendWsdl only compares the
    // sum with zero.
    ++counter;
    if (!GetMethodEntry(ProjectMethods, int16_t(n), &entry)) break;
    PublishedMethod* m = table->Find(entry.id, nullptr);
    if (!m) continue;
    Put(s, "\t<message name=\"");
    PutXml(s, m->name + suffix);
    Put(s, "\">\n");
    for (int32_t i = 0; i < m->count; ++i) {
      const SoapParameter* p = m->At(i);
      // A method without parts in this direction still gets its message, with nothing inside,
      // because the port type refers to both a request and a response message for each operation.
      if (!p || p->direction != direction) continue;
      std::string name = p->GetSoapName();
      // A part needs a name, so a parameter without one, such as an unnamed result, appears as
      // "res1".
      if (name.empty()) name = "res1";
      Put(s, "\t\t<part name=\"");
      PutXml(s, name);
      Put(s, "\" type=\"");
      WritePartType(s, p->tag);
      Put(s, "\"/>\n");
    }
    Put(s, "\t</message>\n");
  }
  return counter;
}

// Used for the input and the output of an operation alike, so both directions announce the same
// namespace and encoding.
void WriteBodyLine(MemStream* s, const std::string& space) {
  Put(s, "\t\t\t\t<soap:body use=\"encoded\" namespace=\"");
  PutXml(s, space);
  Put(s, "\" encodingStyle=\"");
  Put(s, kEncodingSpace);
  Put(s, "\"/>\n");
}

}  // namespace

OSErr WriteXmlText(MemStream* stream, const std::string& text) {
  // Nothing is written for an empty text, but an earlier error of the stream is still reported.
  if (text.empty()) return stream->firstError;
  return MemStreamWriteEscaped(stream, text.data(), int32_t(text.size()));
}

// The result has to match the name WriteArrayOfComplexType declares for the same tag, or the
// message part would refer to a type that does not exist. Tag 14 gives "ArrayOffloat".
std::string ArrayOfTypeName(uint8_t tag) {
  const char* name = ArrayElementSchemaName(tag);
  return std::string("ArrayOf") + (name ? name : "string");
}

void WriteArrayOfComplexType(MemStream* s, const std::string& space, const char* type) {
  // The first type also opens the <types> and <schema> elements. This function cannot know which
  // type is the last, so closing them is left to the caller, who looks at typesOpened.
  if (!typesOpened) {
    typesOpened = true;
    Put(s, "<types><schema targetNamespace=\"");
    PutXml(s, space);
    Put(s, "\"\t\t\txmlns=\"");
    Put(s, kXsdSpace);
    Put(s, "\"\t\t\txmlns:SOAP-ENC=\"");
    Put(s, kEncodingSpace);
    // SOAP-ENC:Array is a type of the encoding schema: it is imported, so
    // schema processors resolve the restriction's base.
    Put(s, "\">\n<import namespace=\"");
    Put(s, kEncodingSpace);
    Put(s, "\"/>\n");
  }
  Put(s, "<complexType name=\"ArrayOf");
  Put(s, type);
  Put(s, "\" xmlns:wsdl=\"");
  Put(s, kWsdlSpace);
  Put(s, "\">\t\t\t<complexContent>\t\t\t\t<restriction base=\"SOAP-ENC:Array\">\t\t\t\t\t<attribute ref=\"SOAP-ENC:arrayType\" wsdl:arrayType=\"xsd:");
  Put(s, type);
  Put(s, "[]\"/>\t\t\t\t</restriction>\t\t\t</complexContent>\t\t</complexType>\n");
}

int16_t SendWsdl(WebLogEntry* entry) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -108;
  WebReplySender sender = ReplySenderOf(CurrentProcessContext, f);
  // Without the XML library the client gets a bare status 500 with no body, and no document is
  // built.
  if (!XmlLibraryLoaded()) {
    WriteSoapHttpHead(&f->ReplyStream, 500, "XML parser not Loaded", 0, entry);
    return SendReplyStreamAtOnce(f);
  }
  HttpBodyParts parts;
  // Parts are sent in the order they are added, so the head is created first although it is filled
  // last. Only the document part is marked for conversion to UTF-8.
  MemStream* head = parts.AddStreamPart(kPartSentAsIs);
  MemStream* s = parts.AddStreamPart(kPartToConvert);
  if (!head || !s) return -108;
  // Left set from an earlier document, this would make the first array type skip the opening of
  // <types> and <schema>.
  typesOpened = false;
  const std::string service = FromPascal(vSoapServiceName);
  const std::string space = FromPascal(vSoapNamespace);

  Put(s, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!-- this WSDL file was automatically generated by QZ -->\n");
  Put(s, "<definitions name=\"");
  PutXml(s, service);
  Put(s, "\" targetNamespace=\"");
  PutXml(s, space);
  Put(s, "\" xmlns=\"");
  Put(s, kWsdlSpace);
  Put(s, "\" xmlns:http=\"");
  Put(s, kWsdlHttp);
  Put(s, "\" xmlns:SOAP-ENC=\"");
  Put(s, kEncodingSpace);
  Put(s, "\" xmlns:soap=\"");
  Put(s, kWsdlSoap);
  Put(s, "\" xmlns:tns=\"");
  PutXml(s, space);
  Put(s, "\" xmlns:xsd=\"");
  Put(s, kXsdSpace);
  Put(s, "\" xmlns:xsi=\"");
  Put(s, kXsiSpace);
  Put(s, "\">\n");

  PublishedMethodTable* table = gPublishedMethods;
  int32_t counter = 0;
  if (table) {
    // A true answer means that errors were logged. They do not stop the document; they are shown
    // in an XML comment near its top.
    if (table->CollectWsdlTypes()) {
      Put(s, "<!--\nSome errors were encountered when generating the WSDL:\n");
      // A comment cannot hold "--": the names logged are the methods'.
      std::string log = table->wsdlErrorLog;
      // The search goes on from the same place because a replacement can leave a new pair behind
      // it: "---" becomes "- --" and then "- - -".
      for (size_t at = log.find("--"); at != std::string::npos; at = log.find("--", at)) log.replace(at, 2, "- -");
      MemStreamWrite(s, log.data(), int32_t(log.size()));
      Put(s, "-->\n");
    }
    std::string written;
    // The used slots stand at the front of the array, so the first free one ends the list.
    for (int32_t i = 0; i < kArrayTagSlots && table->arrayTags[i] != kFreeArrayTagSlot; ++i) {
      const uint8_t tag = table->arrayTags[i];
      if (!IsSoapArrayTag(tag)) continue;
      const char* name = ArrayElementSchemaName(tag);
      // Different tags can share one element type, and a type name may be declared only once in a
      // schema. With tags 15 and 16 present, the second finds " int " already in `written` and is
      // skipped. The blanks on both sides make the search match whole names.
      const std::string key = std::string(" ") + name + " ";
      if (written.find(key) != std::string::npos) continue;
      written += key;
      WriteArrayOfComplexType(s, space, name);
    }
    if (typesOpened) Put(s, "</schema>\t\t\t\t\t\t\t\t\t </types>\n");
    counter = WriteMessages(s, table, kSoapDirectionIn, "Request");
    counter += WriteMessages(s, table, kSoapDirectionOut, "Response");
  }
  // A count above zero also means that the table exists, which the other branch relies on when it
  // uses `table` without testing it.
  if (counter == 0) {
    Put(s, "<!-- Sorry, no methods have been published on this server -->\n");
  } else {
    MethodEntry entry;
    Put(s, "\t<portType name=\"");
    PutXml(s, service + "PortType");
    Put(s, "\">\n");
    // This walk skips and stops under the same conditions as WriteMessages, so an operation is
    // written for the same methods that got their messages.
    for (int32_t n = table->FirstWsdlMethod(); n > 0; n = table->NextWsdlMethod()) {
      if (!GetMethodEntry(ProjectMethods, int16_t(n), &entry)) break;
      PublishedMethod* m = table->Find(entry.id, nullptr);
      if (!m) continue;
      Put(s, "\t\t<operation name=\"");
      PutXml(s, m->name);
      Put(s, "\">\n\t\t\t<input message=\"tns:");
      // These names must stay equal to the ones WriteMessages forms with its suffixes "Request"
      // and "Response".
      PutXml(s, m->name + "Request");
      Put(s, "\"/>\n\t\t\t<output message=\"tns:");
      PutXml(s, m->name + "Response");
      Put(s, "\"/>\n\t\t</operation>\n");
    }
    Put(s, "\t</portType>\n");

    Put(s, "\t<binding name=\"");
    PutXml(s, service + "Binding");
    Put(s, "\" type=\"tns:");
    PutXml(s, service + "PortType");
    Put(s, "\">\n\t<soap:binding style=\"rpc\" transport=\"");
    Put(s, kSoapHttpTransport);
    Put(s, "\"/>\n");
    for (int32_t n = table->FirstWsdlMethod(); n > 0; n = table->NextWsdlMethod()) {
      if (!GetMethodEntry(ProjectMethods, int16_t(n), &entry)) break;
      PublishedMethod* m = table->Find(entry.id, nullptr);
      if (!m) continue;
      Put(s, "\t\t<operation name=\"");
      PutXml(s, m->name);
      Put(s, "\">\n<documentation>");
      // The comment is an array that belongs to this code; the unique_ptr releases it at the end
      // of each round. A method without one gets the fixed sentence instead.
      std::unique_ptr<char[]> comment(ReadMethodComment(m->id));
      PutXml(s, comment ? std::string(comment.get()) : std::string("no documentation is available"));
      Put(s, "</documentation>\n\t\t\t<soap:operation soapAction=\"");
      // The action is service, "#" and method: service "Shop" with method "GetPrice" gives
      // "Shop#GetPrice".
      PutXml(s, service + "#" + m->name);
      Put(s, "\"/>\n\t\t\t<input>\n");
      WriteBodyLine(s, space);
      Put(s, "\t\t\t</input>\n\t\t\t<output>\n");
      WriteBodyLine(s, space);
      Put(s, "\t\t\t</output>\n\t\t</operation>\n");
    }
    Put(s, "\t</binding>\n");

    Put(s, "\t<service name=\"");
    PutXml(s, service);
    Put(s, "\">\n\t\t<documentation></documentation>\n\t\t<port name=\"");
    PutXml(s, service + "Port");
    Put(s, "\" binding=\"tns:");
    PutXml(s, service + "Binding");
    Put(s, "\">\n\t\t\t<soap:address location=\"");
    const bool secure = f->SecureConnection != 0;
    Put(s, secure ? "https://" : "http://");
    Handle host = GetHostHeader(&f->request);
    // The header's characters are copied out, since the handle is disposed of right after.
    std::string hostText = host ? std::string(*host, size_t(HandleByteSize(host))) : std::string();
    MemDisposeHandle(host);
    // Without a Host header (an HTTP/1.0 client) the address the request
    // arrived at is the one the client can reach again; a location with no
    // host would name no server at all.
    if (hostText.empty() && CurrentProcessContext) {
      Str255 address;
      AddressToText(uint32_t(CurrentProcessContext->web.peer[kPendingWordLocal]), address);
      hostText.assign(reinterpret_cast<const char*>(address + 1), address[0]);
    }
    PutXml(s, hostText);
    // An installed hook takes the place of the server's own port.
    const int32_t port = WebHooks().webPort ? WebHooks().webPort() : WebPort();
    // The port is added only to a plain connection, when the host text has no ":" yet and the port
    // is neither 80 nor 443. Host "myhost" on port 8080 gives "myhost:8080", while a Host header
    // that already says "myhost:8080" is left alone.
    if (!secure && hostText.find(':') == std::string::npos && port != 80 && port != 443) {
      char digits[16];
      std::snprintf(digits, sizeof digits, ":%d", int(uint16_t(port)));
      Put(s, digits);
    }
    Put(s, "/QZSOAP/\"/>\n\t\t</port>\n\t</service>\n");
  }
  Put(s, "</definitions>\n");
  // This test covers every write to the document so far. The conversion has to come before the
  // length is taken, as characters may need more bytes in UTF-8.
  if (s->firstError != 0 || parts.ConvertPartsToUtf8() != 0) return -108;
  // The head part is still empty here, so the total is the document alone, which is what
  // Content-Length must say.
  const int32_t length = parts.TotalLength();
  // The log entry is optional and is filled here; the later WriteSoapHttpHead call therefore gets
  // null for it.
  if (entry) {
    entry->Status = 200;
    entry->Length = length;
  }
  Put(head, "HTTP/1.0 200 OK\r\n");
  Str255 line;
  BuildServerHeader(line, 0);
  MemStreamWrite(head, line + 1, line[0]);
  Put(head, "\r\nPragma: no-cache\r\nDate: ");
  FormatHttpDate(line, kHttpDateNow, f->SessionTimeout);
  MemStreamWrite(head, line + 1, line[0]);
  char digits[24];
  std::snprintf(digits, sizeof digits, "%d", int(length));
  Put(head, "\r\nContent-Type: text/xml\r\nContent-Length: ");
  Put(head, digits);
  Put(head, "\r\n\r\n");
  if (head->firstError != 0) return -108;
  // What the log reads: the status line and the length.
  WriteSoapHttpHead(&f->ReplyStream, 200, "OK", length, nullptr);
  for (HttpBodyPart* part = parts.FirstPart(); part; part = HttpBodyParts::NextPart(part)) {
    const void* bytes;
    int32_t size;
    HttpBodyParts::PartData(part, &bytes, &size);
    // A failed write ends the sending, but the reply is still marked as sent and the answer is 0,
    // as part of it may already have gone out.
    if (size > 0 && WebConnectionWriteAll(&sender, bytes, size) < 0) break;
  }
  f->ReplySent = 1;
  return 0;
}
