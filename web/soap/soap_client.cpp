/*
 * Lets a running process call a remote SOAP method through five commands that share one client
 * object per process. Command 777 collects arguments and 786 a user and password; 778 builds the
 * envelope from them, sends it over HTTP and parses the answer into named results, a raw XML body
 * or a fault. Command 779 then converts a result into a variable or method parameter, and 780
 * reports the last error, HTTP status and fault. So the calling order is 777 and 786 in either
 * order, then 778, then 779 and 780. State passes from one command to the next only through the
 * client object.
 */
#include "web/soap/soap_client.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "commands/commands.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "shell/shell.h"
#include "web/http/http_body_parts.h"
#include "web/http/http_client.h"
#include "web/soap/published_methods.h"
#include "web/soap/soap_envelope.h"
#include "web/soap/soap_values.h"
#include "web/xml/xml_library.h"

namespace soapclient {
using namespace xercesc;

namespace {

constexpr int16_t kErrSoapFault = 9910;
constexpr int16_t kErrSoapReply = 9911;
constexpr int16_t kErrSoapStatus = 9912;
constexpr int16_t kErrSoapNetwork = 9913;
constexpr int16_t kErrSoapValue = 9914;
constexpr int16_t kTimedOut = -10021;
// Upper bound on the results kept from one reply: with 130 parameters in the reply, ReadReply
// keeps the first 100.
constexpr int32_t kResultsMax = 100;
constexpr uint8_t kTokenParameterKind = 13;

// The messages of the client's errors, by their item number.
const char* SoapMessage(int16_t item) {
  switch (item) {
    case 2: return "The SOAP result could not be converted to or assigned to the variable";
    case 3: return "The SOAP reply holds no result of that name";
    case 4: return "A SOAP argument or method name is not a valid XML name";
    case 5: return "The SOAP request could not be built, sent or answered";
    case 6: return "The SOAP service answered with a redirection";
    case 7: return "The SOAP service answered with an unexpected status or an incomplete fault";
    case 8: return "The SOAP service answered with a fault";
    case 9: return "The SOAP reply could not be read";
    case 10: return "The SOAP service did not answer in time";
    case 11: return "A SOAP argument's type has no XML Schema name";
    default: return "SOAP error";
  }
}

// One argument waiting to be sent or one result received. For an array the texts are in items and
// value is not used by the senders and readers here; for a scalar it is the other way round.
struct SoapClientValue {
  std::string name;
  // For an array this is the tag of the array type, not of its elements; AssignArray derives the
  // element tag from it.
  uint8_t tag = kTagText;
  std::string typeName;  // empty: none given
  bool isArray = false;
  std::string value;               // scalar
  std::vector<std::string> items;  // array
};

class SoapClient {
 public:
  // Filled by 778 in the order of the reply; 779 searches it from the front, so the first of two
  // results with the same name wins.
  std::vector<SoapClientValue> results;
  // Index into the fault names of GetInfoCommand, 1 to 5; 0 when there is no fault.
  int32_t faultKind = 0;
  bool hasFault = false;
  std::string faultString;
  // Sent in the order they were added. Names are not checked for duplicates, so adding the same
  // name twice sends two elements.
  std::vector<SoapClientValue> arguments;
  std::string user;
  std::string password;
  // 0 to 3. Modes 1 and 3 send the argument texts as ready XML; modes 2 and 3 keep the reply's
  // body as XML instead of splitting it into results. Mode 3 therefore does both.
  int32_t mode = 0;
  bool hasRawReply = false;
  std::string rawReply;  // UTF-8
  // Set to 0 when a call starts, so a 0 afterwards means that no status was read for that call.
  int32_t httpStatus = 0;
  // Reset by StartOperation, while the fault fields are not; 780 needs both to choose between the
  // service's fault text and errorText.
  int32_t lastError = 0;
  std::string errorText;
};

// One client per process, made on first use; a process slot used again by a
// new process gets a new one.
struct ProcessClient {
  const ProcessContext* context;
  int16_t processNumber;
  std::unique_ptr<SoapClient> client;
};
// A function-local static, so the list exists from the first call on, whatever the order in which
// other files are initialised.
std::vector<ProcessClient>& Clients() {
  static std::vector<ProcessClient> clients;
  return clients;
}

// Finds the client by context address, then compares the process number, because a context may be
// used again by another process. The client itself lives on the heap, so the returned pointer
// stays valid when the vector grows; it ends with a Forget call or when the slot changes its
// number.
SoapClient* CurrentClient() {
  const ProcessContext* context = CurrentProcessContext;
  const int16_t number = context ? context->processNumber : 0;
  for (ProcessClient& c : Clients()) {
    if (c.context != context) continue;
    if (c.processNumber != number) c.client.reset(new SoapClient);
    c.processNumber = number;
    return c.client.get();
  }
  Clients().push_back({context, number, std::unique_ptr<SoapClient>(new SoapClient)});
  return Clients().back().client.get();
}

// Length-prefixed string to std::string: byte 0 is the length, the text follows without a
// terminator.
std::string PText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Byte 0 can count to 255 at most, so a longer text is cut: 300 bytes become 255. The caller's
// buffer needs room for 256 bytes.
void ClientPString(const std::string& text, StringPtr p) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  p[0] = uint8_t(n);
  std::memcpy(p + 1, text.data(), n);
}

std::string ClientHandleText(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

// OK 0, the code kept, and the run-time error raised with "message : detail".
void SetSoapError(SoapClient* client, int16_t code, int16_t item, const std::string& detail) {
  SetOKValue(0);
  client->lastError = code;
  // The detail is limited to 254 bytes, and the raised text is cut once more to 255 in all. For
  // item 6 the message and separator take 47 bytes, so errorText can reach 301 bytes while the
  // raised text holds 208 bytes of detail.
  client->errorText = std::string(SoapMessage(item)) + " : " + detail.substr(0, 254);
  Str255 text;
  ClientPString(client->errorText, text);
  RaiseErrorText(code, text);
}

// Clears only the outcome of the previous command. Results, fault and HTTP status stay, since 779
// and 780 still have to read what 778 left.
void StartOperation(SoapClient* client) {
  SetOKValue(1);
  client->lastError = 0;
  client->errorText.clear();
}

// Each command asks this before it touches the client, so a missing XML library sets OK to 0 but
// leaves the client's stored state, including lastError, as it was.
bool XmlReady() {
  if (XmlLibraryLoaded()) return true;
  RaiseMessageListError(3, 9932, nullptr);
  SetOKValue(0);
  return false;
}

// The XML text of a value: the double quote, "&", "'", "<" and ">" as
// entities, a tab as a character reference, other control characters but CR
// and LF left out.
void AppendEscaped(std::string* out, const std::string& text) {
  for (char ch : text) {
    switch (ch) {
      case '"': *out += "&quot;"; break;
      case '&': *out += "&amp;"; break;
      case '\'': *out += "&apos;"; break;
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '\t': *out += "&#9;"; break;
      default:
        // The cast matters where char is signed: a byte such as 0xE9 would be negative, count as
        // below 32 and be dropped from the text.
        if (uint8_t(ch) < 32 && ch != '\r' && ch != '\n') break;
        out->push_back(ch);
    }
  }
}

// The value a variable or method parameter token names; false for another kind.
bool ReadTokenValue(::Token* token, TaggedValue* value) {
  // Done before any return, so the caller holds a defined value even when the answer is false.
  MakeUndefinedValue(value);
  if (!token) return false;
  if (token->kind == kTokenParameterKind) {
    TaggedValue* slot = ContextParameter(ExecutionContext, TokenNumber(*token));
    if (!slot) return false;
    CopyValue(slot, value);
    return true;
  }
  VariableRef ref;
  if (!TokenVariableRef(token, &ref)) return false;
  TaggedValue read;
  // The flag returned here has to go back to DropParamRead, and the value is copied out before
  // that call gives up the read.
  const bool copy = ReadParamVariable(&ref, &read);
  CopyValue(&read, value);
  DropParamRead(&read, copy);
  return true;
}

// --- 777 ---------------------------------------------------------------------

void AddArgumentCommand(CommandFrame* frame) {
  if (!XmlReady()) return;
  SoapClient* client = CurrentClient();
  StartOperation(client);
  Str255 name;
  CommandParamText(frame, 1, name);
  // An empty name passes; the check applies only to a name that was given.
  if (name[0] != 0 && !IsXmlName(name)) {
    SetSoapError(client, kErrSoapValue, 4, PText(name));
    // Without an error method the whole argument list is dropped, not just the refused argument.
    // With one installed, the arguments added earlier stay for the next call.
    if (!CurrentLanguageState()->errorMethodInstalled) client->arguments.clear();
    return;
  }
  TaggedValue value;
  if (!ReadTokenValue(CommandParamToken(frame, 2), &value)) return;
  SoapClientValue argument;
  argument.name = PText(name);
  argument.tag = value.tag;
  Str255 type;
  // A type name given by the caller takes precedence over the one Envelope would derive from the
  // tag.
  if (CommandParamTextIfGiven(frame, 3, type)) argument.typeName = PText(type);
  if (IsArrayTag(value.tag)) {
    argument.isArray = true;
    const int32_t count = ValueArrayCount(&value);
    // Elements are numbered from 1, so element 0 of the array is not sent.
    for (int32_t i = 1; i <= count; ++i) {
      Handle h = ArrayElementToSoapText(&value, i, false, nullptr);
      argument.items.push_back(ClientHandleText(h));
      if (h) FreeHandle(h);
    }
  } else {
    // Escaping and Base64 are left to Envelope, because the mode that decides whether they apply
    // is known only when 778 runs.
    Handle h = ValueToSoapText(&value, false, nullptr);
    argument.value = ClientHandleText(h);
    if (h) FreeHandle(h);
  }
  ClearValue(&value);
  client->arguments.push_back(std::move(argument));
}

// --- 778 ---------------------------------------------------------------------

std::string Envelope(SoapClient* client, const std::string& method, const std::string& space) {
  std::string out =
      "<SOAP-ENV:Envelope SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
      "xmlns:xsd=\"http://www.w3.org/1999/XMLSchema\" xmlns:xsi=\"http://www.w3.org/1999/XMLSchema-instance\">\n"
      "<SOAP-ENV:Body>\n";
  // In the raw modes the argument texts are joined between the Body tags without escaping, so they
  // must already be well-formed XML. The method name, the namespace and the argument names do not
  // appear in the envelope.
  const bool raw = client->mode == 1 || client->mode == 3;
  if (raw) {
    for (const SoapClientValue& a : client->arguments) {
      if (a.isArray) {
        for (const std::string& item : a.items) out += item;
      } else {
        out += a.value;
      }
    }
    return out + "</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>";
  }
  out += "<mns:";
  AppendEscaped(&out, method);
  out += " xmlns:mns=\"";
  AppendEscaped(&out, space);
  out += "\">\n";
  for (const SoapClientValue& a : client->arguments) {
    const char* schema = a.typeName.empty() ? XsdTypeName(a.tag, true) : a.typeName.c_str();
    if (!schema) SetSoapError(client, kErrSoapValue, 11, a.name);
    out += "<";
    AppendEscaped(&out, a.name);
    if (a.isArray) {
      out += " SOAP-ENC:arrayType=\"xsd:";
      if (schema) out += schema;
      // The attribute carries the element count and the children are numbered from 0. Two items
      // with the given type name "string" yield arrayType "xsd:string[2]" and the elements item0
      // and item1.
      out += "[" + std::to_string(a.items.size()) + "]\">\n";
      for (size_t i = 0; i < a.items.size(); ++i) {
        const std::string tag = "item" + std::to_string(i);
        out += "\t<" + tag + ">";
        AppendEscaped(&out, a.items[i]);
        out += "</" + tag + ">\n";
      }
    } else {
      if (schema) out += std::string(" xsi:type=\"xsd:") + schema + "\"";
      out += ">";
      // Binary data cannot stand in XML as it is. The Base64 alphabet has no character that needs
      // an entity, so the encoded text skips AppendEscaped.
      if (a.tag == kTagBlob) {
        Handle encoded = EncodeBase64Handle(a.value.data(), int32_t(a.value.size()));
        out += ClientHandleText(encoded);
        if (encoded) FreeHandle(encoded);
      } else {
        AppendEscaped(&out, a.value);
      }
    }
    out += "</";
    AppendEscaped(&out, a.name);
    out += ">\n";
  }
  out += "</mns:";
  AppendEscaped(&out, method);
  return out + ">\n</SOAP-ENV:Body>\n</SOAP-ENV:Envelope>";
}

// The content of the reply's Body as UTF-8 XML: its one element child, or
// the Body itself when it has several; false when there is none.
bool ExtractBody(const char* bytes, int32_t length, std::string* into) {
  static const XMLCh kLs[] = {u'L', u'S', 0};
  static const XMLCh kEnvelope[] = u"http://schemas.xmlsoap.org/soap/envelope/";
  static const XMLCh kBody[] = u"Body";
  static const XMLCh kLineEnd[] = u"\r\n";
  static const XMLCh kUtf8[] = u"utf-8";
  try {
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(kLs);
    if (!implementation) return false;
    DOMLSParser* parser = implementation->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr);
    // Xerces objects made by the implementation are given back with release() and not with delete;
    // the holder does so on every return and on an exception. The writer and the output below are
    // held the same way.
    std::unique_ptr<DOMLSParser, void (*)(DOMLSParser*)> holdParser(parser, [](DOMLSParser* p) { p->release(); });
    DOMConfiguration* config = parser->getDomConfig();
    config->setParameter(XMLUni::fgDOMNamespaces, true);
    // A reply is untrusted: it loads nothing from outside.
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // The last argument leaves the bytes with the caller, so they must outlive the parse. The
    // wrapper in turn adopts the source and deletes it.
    MemBufInputSource* source =
        new MemBufInputSource(reinterpret_cast<const XMLByte*>(bytes), XMLSize_t(length), "SoapReply", false);
    Wrapper4InputSource input(source, true);
    // The document belongs to the parser, so its nodes are valid only while holdParser exists; the
    // result has to be serialized before this block ends.
    DOMDocument* document = parser->parse(&input);
    if (!document) return false;
    DOMNodeList* bodies = document->getElementsByTagNameNS(kEnvelope, kBody);
    DOMNode* body = bodies && bodies->getLength() > 0 ? bodies->item(0) : nullptr;
    if (!body) return false;
    DOMNode* only = nullptr;
    int32_t elements = 0;
    for (DOMNode* c = body->getFirstChild(); c; c = c->getNextSibling()) {
      // White space and comments between the elements are child nodes too, and must not count
      // towards the decision between the single child and the whole Body.
      if (c->getNodeType() != DOMNode::ELEMENT_NODE) continue;
      ++elements;
      only = c;
    }
    if (elements == 0) return false;
    DOMNode* result = elements == 1 ? only : body;
    DOMLSSerializer* writer = implementation->createLSSerializer();
    std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> holdWriter(writer,
                                                                             [](DOMLSSerializer* w) { w->release(); });
    writer->setNewLine(kLineEnd);
    DOMLSOutput* output = implementation->createLSOutput();
    std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> holdOutput(output, [](DOMLSOutput* o) { o->release(); });
    MemBufFormatTarget target(1023);
    output->setByteStream(&target);
    output->setEncoding(kUtf8);
    if (!writer->write(result, output)) return false;
    // The only place where the target string is written, so it keeps its content on each false
    // return.
    into->assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return true;
  } catch (...) {
    return false;
  }
}

void ReadReply(SoapClient* client, HttpRequest* request) {
  client->httpStatus = request->GetStatusCode();
  const int32_t status = client->httpStatus;
  if (status == 0) return;
  const std::string body(request->replyBody ? request->replyBody : "", size_t(request->replyBodyLength));
  // SOAP 1.1 delivers its faults with HTTP status 500, so the body is parsed for that status as
  // well as for 200.
  if (status == 200 || status == 500) {
    // A reply without a body leaves the call without results.
    if (!request->replyBody) return;
    std::unique_ptr<SoapEnvelopeReader> reader(ParseSoapEnvelope(body.data(), int32_t(body.size())));
    if (!reader) return;
    // A fault is also honoured under status 200. It is kept as a fault only when the envelope was
    // read without error and has both a kind and a text; a 500 without these is reported as an
    // unexpected status, with the body as the detail.
    if (status == 500 || reader->FaultKind() != kSoapFaultNone) {
      if (reader->ErrorState() == kSoapReadOk && reader->FaultKind() != kSoapFaultNone &&
          !reader->FaultString().empty()) {
        client->faultKind = reader->FaultKind();
        client->faultString = reader->FaultString();
        client->hasFault = true;
        SetSoapError(client, kErrSoapFault, 8, reader->FaultString());
      } else {
        SetSoapError(client, kErrSoapStatus, 7, body);
      }
      return;
    }
    // The order of the checks matters. Text that is not well formed is an error in every mode, but
    // content the reader does not support is refused only after the raw modes have returned, since
    // they hand out the XML without decoding it.
    if (reader->ErrorState() == kSoapNotWellFormed) return SetSoapError(client, kErrSoapReply, 9, reader->Messages());
    if (client->mode == 2 || client->mode == 3) {
      client->hasRawReply = ExtractBody(body.data(), int32_t(body.size()), &client->rawReply);
      return;
    }
    if (reader->ErrorState() == kSoapUnsupported) return SetSoapError(client, kErrSoapReply, 9, reader->Messages());
    const int32_t count = reader->ParameterCount() < kResultsMax ? reader->ParameterCount() : kResultsMax;
    for (int32_t i = 0; i < count; ++i) {
      const SoapParameterSlot& slot = reader->Slot(i);
      SoapClientValue result;
      result.name = slot.name;
      result.tag = slot.tag;
      result.isArray = slot.isArray;
      result.value = slot.value;
      result.items = slot.items;
      client->results.push_back(std::move(result));
    }
    return;
  }
  // Redirections are not followed here: the Location header, or an empty text when it is absent,
  // becomes the error detail. The header text is a new array that this function must delete.
  if (status >= 301 && status <= 399) {
    char* location = nullptr;
    request->GetReplyHeader("Location", &location);
    SetSoapError(client, kErrSoapStatus, 6, location ? location : "");
    delete[] location;
    return;
  }
  // Whatever is left, such as 404, is reported with the status line as the detail.
  Str255 line;
  request->GetStatusLine(line);
  SetSoapError(client, kErrSoapStatus, 7, PText(line));
}

void CallServiceCommand(CommandFrame* frame) {
  if (!XmlReady()) return;
  SoapClient* client = CurrentClient();
  Str255 url, action, method, space;
  CommandParamText(frame, 1, url);
  CommandParamText(frame, 2, action);
  CommandParamText(frame, 3, method);
  CommandParamText(frame, 4, space);
  int32_t mode = 0;
  CommandParamLongIfGiven(frame, 5, &mode);
  // A mode outside 1 to 3, such as 4, counts as 0, the same as an omitted one.
  client->mode = mode >= 1 && mode <= 3 ? mode : 0;
  client->httpStatus = 0;
  // The old outcome, fault and results are cleared before the method name is checked, so a refused
  // call cannot leave the previous call's results for 779 to find.
  StartOperation(client);
  client->faultKind = 0;
  client->faultString.clear();
  client->hasFault = false;
  client->results.clear();
  client->hasRawReply = false;
  client->rawReply.clear();
  if (!IsXmlName(method)) {
    SetSoapError(client, kErrSoapValue, 4, PText(method));
  } else {
    const std::string envelope = Envelope(client, PText(method), PText(space));
    const std::string urlText = PText(url);
    HttpRequest request(urlText.c_str(), false, "text/xml; charset=utf-8", true, false, true);
    HttpBodyParts parts;
    request.bodyParts = &parts;
    // From here the first error stops the chain: each later step runs only while error is 0, and
    // the value that stopped it picks the message below.
    int16_t error = request.failed ? -50 : 0;
    MemStream* first = parts.AddStreamPart(kPartSentAsIs);
    MemStream* text = parts.AddStreamPart(kPartToConvert);
    if (!first || !text) error = -108;
    if (error == 0) error = MemStreamWrite(text, envelope.data(), int32_t(envelope.size()));
    // The conversion must come after the envelope is written into its part and before the request
    // goes out, because the content type announces UTF-8.
    if (error == 0) error = parts.ConvertPartsToUtf8();
    // SOAP 1.1 wants the action as a quoted string, so an empty action is sent as a pair of
    // quotes.
    const std::string quoted = "\"" + PText(action) + "\"";
    if (error == 0) error = request.AddHeader("SoapAction", quoted.c_str());
    if (error == 0 && !client->user.empty())
      error = request.SetAuthorization(client->user.c_str(), client->password.c_str());
    if (error == 0) error = request.WriteRequestText(true);
    if (error == 0) error = request.Exchange();
    if (error != 0) {
      SetSoapError(client, kErrSoapNetwork, error == kTimedOut ? 10 : 5, request.host);
    } else {
      ReadReply(client, &request);
    }
    // The parts are declared after the request and so are destroyed before it; the pointer is
    // taken back so that the request does not keep one to a dead object.
    request.bodyParts = nullptr;
  }
  // User, password and arguments serve one call.
  client->user.clear();
  client->password.clear();
  client->arguments.clear();
}

// --- 779 ---------------------------------------------------------------------

// Gives the value to parameter n: a variable converted to its type, a
// method parameter copied or converted. False when that fails.
bool AssignToParameter(CommandFrame* frame, int16_t n, TaggedValue* value) {
  ::Token* token = CommandParamToken(frame, n);
  // An omitted parameter or one that names no target counts as success; the value is simply not
  // stored.
  if (!token) return true;
  if (token->kind == kTokenParameterKind) {
    TaggedValue* slot = ContextParameter(ExecutionContext, TokenNumber(*token));
    if (!slot) return true;
    // A slot with the same type, or one that has no type yet, takes the value directly. Otherwise
    // the slot keeps its type and the value is converted to it.
    if (slot->tag == value->tag || slot->tag == kTagUndefined) {
      SetContextParameter(ExecutionContext, TokenNumber(*token), value);
      return true;
    }
    TaggedValue converted;
    MakeUndefinedValue(&converted);
    converted.tag = slot->tag;
    if (!ConvertValue(value, &converted)) return false;
    SetContextParameter(ExecutionContext, TokenNumber(*token), &converted);
    ClearValue(&converted);
    return true;
  }
  VariableRef ref;
  if (!TokenVariableRef(token, &ref)) return true;
  return AssignVariableRef(&ref, value, true);
}

// The tag of what the variable parameter holds (5 when it holds nothing).
uint8_t HeldTag(CommandFrame* frame, int16_t n) { return GetParamTargetKind(frame, n); }

// Picks the type to convert to from what the target holds, then converts and assigns. The
// conversion runs first, so a text that cannot be converted leaves the target unchanged.
bool AssignResult(CommandFrame* frame, uint8_t tag, const std::string& text) {
  const uint8_t held = HeldTag(frame, 1);
  if (held == kTagBlob && (tag == kTagText || tag == kTagAlpha)) tag = kTagBlob;
  // A text variable takes the result's text as it came.
  if ((held == kTagText || held == kTagAlpha || held == kTagFixedString) && tag != kTagBlob) tag = kTagText;
  TaggedValue value;
  MakeUndefinedValue(&value);
  value.tag = tag;
  if (tag == kTagText) SetValueTextBytes(&value, "", 0);
  Handle h = AllocHandle(int32_t(text.size()));
  if (!h) return false;
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  const bool ok = SoapTextToValue(h, &value) == 0 && AssignToParameter(frame, 1, &value);
  FreeHandle(h);
  ClearValue(&value);
  return ok;
}

// Works only on a variable that already holds an array. The new array is built completely before
// the variable is touched, so a failing item leaves the old array in place.
bool AssignArray(CommandFrame* frame, const SoapClientValue& result) {
  ::Token* token = CommandParamToken(frame, 1);
  VariableRef ref;
  if (!token || !TokenVariableRef(token, &ref)) return false;
  // Addresses the array as a whole, even when the parameter named one of its elements.
  ref.element = -1;
  TaggedValue held;
  const bool copy = ReadParamVariable(&ref, &held);
  const uint8_t heldTag = held.tag;
  // Has to be read before DropParamRead, after which the held value may no longer be used.
  const int16_t stringLength = heldTag == kTagFixedStringArray ? int16_t(ValueStringLength(&held)) : 0;
  DropParamRead(&held, copy);
  if (!IsArrayTag(heldTag)) return false;
  const bool intoStrings = heldTag == kTagFixedStringArray;
  // A text array going into an array of fixed strings keeps the variable's string length, and its
  // elements are converted as alpha. In other cases the new array has the result's type.
  const uint8_t arrayTag = intoStrings && result.tag == kTagTextArray ? kTagFixedStringArray : result.tag;
  uint8_t elementTag = SoapArrayElementTag(result.tag);
  if (intoStrings && elementTag == kTagText) elementTag = kTagAlpha;
  TaggedValue array;
  MakeUndefinedValue(&array);
  if (!NewArrayValue(&array, arrayTag, stringLength)) return false;
  bool ok = true;
  for (const std::string& item : result.items) {
    TaggedValue element;
    MakeUndefinedValue(&element);
    element.tag = elementTag;
    if (elementTag == kTagText) SetValueTextBytes(&element, "", 0);
    Handle h = AllocHandle(int32_t(item.size()));
    if (!h) {
      ok = false;
      break;
    }
    if (!item.empty()) std::memcpy(*h, item.data(), item.size());
    // Appends: the first item finds a count of 0 and goes to element 1. The place has to be
    // inserted before the element can be set.
    const int32_t at = ValueArrayCount(&array) + 1;
    ok = SoapTextToValue(h, &element) == 0 && ValueArrayInsert(&array, at, 1) == 0 &&
         SetArrayElement(&array, at, -1, &element) == 0;
    FreeHandle(h);
    ClearValue(&element);
    if (!ok) break;
  }
  // On success the array is handed to the variable and must not be cleared here; only an array
  // that was never handed over is.
  if (ok) ok = ReplaceVariableValue(&ref, &array) == 0;
  else ClearValue(&array);
  return ok;
}

void GetResultCommand(CommandFrame* frame) {
  if (!XmlReady()) return;
  SoapClient* client = CurrentClient();
  StartOperation(client);
  Str255 name;
  const bool named = CommandParamTextIfGiven(frame, 2, name) && name[0] != 0;
  // Stored results are dropped unless the third parameter is the keyword, so a caller who wants
  // several results passes it on every call but the last.
  const bool clear = !CommandParamIsKeyword(frame, 3);
  if (client->hasFault) {
    // StartOperation has just reset the code, so it is set again; after a fault nothing is
    // assigned to the target.
    client->lastError = kErrSoapFault;
  } else if (client->mode == 2 || client->mode == 3) {
    // The name plays no part in picking a value here. When no body could be extracted, the target
    // receives an empty BLOB.
    if (!AssignResult(frame, kTagBlob, client->hasRawReply ? client->rawReply : std::string()))
      SetSoapError(client, kErrSoapValue, 2, named ? PText(name) : std::string());
  } else {
    const SoapClientValue* found = nullptr;
    for (const SoapClientValue& r : client->results) {
      // Without a name the first result is taken; with one, letter case is ignored.
      if (!named || EqualAnsiIgnoringCase(r.name, PText(name))) {
        found = &r;
        break;
      }
    }
    if (!found) {
      SetSoapError(client, kErrSoapValue, 3, named ? PText(name) : std::string());
    } else if (found->isArray) {
      if (!AssignArray(frame, *found)) SetSoapError(client, kErrSoapValue, 2, found->name);
    } else if (found->tag == kTagBlob) {
      // A scalar BLOB result is still Base64 text as it came in the reply, so it is decoded before
      // it is assigned.
      Handle text = AllocHandle(int32_t(found->value.size()));
      if (text && !found->value.empty()) std::memcpy(*text, found->value.data(), found->value.size());
      Handle bytes = text ? DecodeBase64Handle(text) : nullptr;
      if (text) FreeHandle(text);
      if (!bytes || !AssignResult(frame, kTagBlob, ClientHandleText(bytes)))
        SetSoapError(client, kErrSoapValue, 2, found->name);
      if (bytes) FreeHandle(bytes);
    } else if (!AssignResult(frame, found->tag, found->value)) {
      SetSoapError(client, kErrSoapValue, 2, found->name);
    }
  }
  // Must stay after the assignment, since found points into the results. The raw reply is not
  // dropped here and can be read again until the next 778.
  if (clear) {
    client->faultKind = 0;
    client->hasFault = false;
    client->faultString.clear();
    client->results.clear();
  }
}

// --- 780 and 786 -------------------------------------------------------------

void GetInfoCommand(CommandFrame* frame) {
  if (!XmlReady()) return;
  SoapClient* client = CurrentClient();
  int32_t kind = -1;
  CommandParamWholeNumber(frame, 1, &kind);
  std::string text;
  switch (kind) {
    case 0: text = std::to_string(client->lastError); break;
    case 1: text = client->lastError == kErrSoapFault ? client->faultString : client->errorText; break;
    case 2: text = std::to_string(client->httpStatus); break;
    case 3:
      if (client->lastError == kErrSoapFault) {
        static const char* const kNames[] = {"", "Version Mismatch", "Must Understand", "Client Fault",
                                             "Server Fault", "Unknown Encoding"};
        // The range check guards the table index: kind 3 gives "Client Fault", while a kind
        // outside 1 to 5 leaves the text empty.
        if (client->faultKind >= 1 && client->faultKind <= 5) text = kNames[client->faultKind];
      }
      break;
    default: break;
  }
  Handle h = AllocHandle(int32_t(text.size()));
  if (!h) return;
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  SetResultTextHandle(frame, h);
  // The handle stays with this function after the result is set, so it is freed here.
  FreeHandle(h);
}

void SetAuthenticationCommand(CommandFrame* frame) {
  if (!XmlReady()) return;
  SoapClient* client = CurrentClient();
  Str255 user, password;
  CommandParamText(frame, 1, user);
  CommandParamText(frame, 2, password);
  client->user = PText(user);
  // An empty user name withdraws the login: the password is dropped too, and 778 then sends no
  // authorization.
  client->password = client->user.empty() ? std::string() : PText(password);
}

}  // namespace

void RegisterSoapClientCommandsImpl() {
  SetCommandImplementation(777, AddArgumentCommand);
  SetCommandImplementation(778, CallServiceCommand);
  SetCommandImplementation(779, GetResultCommand);
  SetCommandImplementation(780, GetInfoCommand);
  SetCommandImplementation(786, SetAuthenticationCommand);
}

// Destroys the clients of all processes, so a pointer obtained from CurrentClient must not be used
// after it.
void ForgetSoapClientsImpl() { Clients().clear(); }

// Goes by the current context, so it has to run while the process concerned is still the current
// one. One match is enough, because CurrentClient adds an entry only when the context has none.
void ForgetCurrentSoapClientImpl() {
  std::vector<ProcessClient>& clients = Clients();
  for (size_t i = 0; i < clients.size(); ++i) {
    if (clients[i].context != CurrentProcessContext) continue;
    clients.erase(clients.begin() + ptrdiff_t(i));
    return;
  }
}

}  // namespace soapclient

void RegisterSoapClientCommands() { soapclient::RegisterSoapClientCommandsImpl(); }
void ForgetSoapClients() { soapclient::ForgetSoapClientsImpl(); }
void ForgetCurrentSoapClient() { soapclient::ForgetCurrentSoapClientImpl(); }

