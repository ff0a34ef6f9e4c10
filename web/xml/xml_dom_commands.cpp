#include "web/xml/xml_dom_commands.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "commands/commands.h"
#include "engine/engine.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/date_text.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/real_text.h"
#include "foundation/text/time_text.h"
#include "language/language.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "web/http/http_body_parts.h"
#include "web/http/http_client.h"
#include "web/xml/xml_document_record.h"
#include "web/xml/xml_glue.h"
#include "web/xml/xml_library.h"

namespace xmldom {
using namespace xercesc;

std::string ElementReferenceTextImpl(uint32_t entry, uint32_t element);
bool DecodeElementReferenceImpl(const char* text, int32_t length, uint32_t* entry, uint32_t* element);

namespace {

constexpr int16_t kItemParseError = 1;
constexpr int16_t kItemBadReference = 2;
constexpr int16_t kItemNoLibrary = 3;
constexpr int16_t kErrElementZero = 9925;
constexpr int16_t kErrNotRegistered = 9926;
constexpr int16_t kErrNotRoot = 9927;
constexpr int16_t kErrNoSuchChild = 9928;
constexpr int16_t kErrPosition = 9929;
constexpr int16_t kErrNoAttribute = 9930;
constexpr int16_t kErrNoAttributeAt = 9931;
constexpr int16_t kErrNoLibrary = 9932;
constexpr int16_t kErrParse = 9935;
constexpr int32_t kReferenceLength = 16;
constexpr XMLSize_t kDomEntityExpansionLimit = 100000;

// Raises the item of list 93 with the code (and a detail) and sets OK to 0.
void ParseError(int16_t item, int16_t code, const std::string& detail = std::string()) {
  Str255 text;
  const size_t n = detail.size() < 255 ? detail.size() : 255;
  text[0] = uint8_t(n);
  std::memcpy(text + 1, detail.data(), n);
  RaiseMessageListError(item, code, detail.empty() ? nullptr : text);
  SetOKValue(0);
}

bool LibraryReady() {
  if (XmlLibraryLoaded()) return true;
  ParseError(kItemNoLibrary, kErrNoLibrary);
  return false;
}

std::u16string MacToXml(const char* bytes, size_t length) {
  std::u16string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out.push_back(MacToUnicode(uint8_t(bytes[i])));
  return out;
}
const XMLCh* X(const std::u16string& text) { return reinterpret_cast<const XMLCh*>(text.c_str()); }

// Keeps the last report of a parse; an error or fatal error stops the parse
// and is raised in the running method.
class DomErrorHandler : public DOMErrorHandler {
 public:
  bool handleError(const DOMError& error) override {
    DOMLocator* where = error.getLocation();
    line = where ? int32_t(where->getLineNumber()) : 0;
    column = where ? int32_t(where->getColumnNumber()) : 0;
    message = error.getMessage() ? std::u16string(reinterpret_cast<const char16_t*>(error.getMessage())) : u"";
    reported = true;
    if (error.getSeverity() == DOMError::DOM_SEVERITY_WARNING) return true;
    failed = true;
    std::u16string text;
    FormatParseError(&text, line, column, error.getMessage());
    ParseError(kItemParseError, kErrParse, XmlToMacText(X(text)));
    return false;
  }
  std::u16string message;
  int32_t line = 0;
  int32_t column = 0;
  bool reported = false;
  bool failed = false;  // an error or fatal error was raised
};

// External entities of a DOM parse without a chosen DTD: local files only,
// relative to the document's own file; a URL is never fetched.
class LocalEntityResolver : public DOMLSResourceResolver {
 public:
  DOMLSInput* resolveResource(const XMLCh* const, const XMLCh* const, const XMLCh* const, const XMLCh* const systemId,
                              const XMLCh* const baseUri) override {
    const std::string id = XmlToMacText(systemId);
    if (id.empty() || id.find("://") != std::string::npos) return nullptr;
    const std::string base = XmlToMacText(baseUri);
    try {
      InputSource* source = nullptr;
      if (!base.empty() && base != "Blob" && base.find("://") == std::string::npos)
        source = new LocalFileInputSource(baseUri, systemId);
      else
        source = new LocalFileInputSource(systemId);
      return new Wrapper4InputSource(source, true);
    } catch (...) {
      return nullptr;
    }
  }
};

DomErrorHandler* HandlerOf(DOMLSParser* builder) {
  const void* h = builder->getDomConfig()->getParameter(XMLUni::fgDOMErrorHandler);
  return static_cast<DomErrorHandler*>(const_cast<DOMErrorHandler*>(static_cast<const DOMErrorHandler*>(h)));
}

void ReleaseBuilder(void* builder) {
  auto* parser = static_cast<DOMLSParser*>(builder);
  DomErrorHandler* handler = HandlerOf(parser);
  auto* security = static_cast<SecurityManager*>(
      const_cast<void*>(parser->getDomConfig()->getParameter(XMLUni::fgXercesSecurityManager)));
  parser->release();
  delete handler;
  delete security;
}

// Document tokens: handed out in order, never reused.
struct OpenDocument {
  uint32_t token;
  XMLDocumentRecord* record;
};
std::vector<OpenDocument>& OpenDocuments() {
  static std::vector<OpenDocument> documents;
  return documents;
}
uint32_t gNextDocumentToken = 1;

XMLDocumentRecord* RecordOf(uint32_t token) {
  if (token == 0) return nullptr;
  for (const OpenDocument& d : OpenDocuments())
    if (d.token == token) return d.record;
  return nullptr;
}

// The element's token in its document's list (entered when new).
uint32_t ElementToken(XMLDocumentRecord* record, DOMNode* node) {
  if (!record || !node || !record->nodes()) return 0;
  const uintptr_t key = reinterpret_cast<uintptr_t>(node);
  // The list is unique: a node already there answers its position.
  const intptr_t at = record->nodes()->Append(key);
  return at < 1 ? 0 : uint32_t(at);
}

DOMElement* ElementOf(XMLDocumentRecord* record, uint32_t token) {
  if (!record || !record->nodes() || token == 0 || int64_t(token) > record->nodes()->GetCount()) return nullptr;
  return reinterpret_cast<DOMElement*>(record->nodes()->GetAt(int32_t(token)));
}

// The result value takes the reference (see WriteElementReference below).
void WriteElementReference(TaggedValue* result, uint32_t entry, uint32_t element) {
  if (!result) return;
  const std::string text = ElementReferenceTextImpl(entry, element);
  if (result->tag == kTagUndefined || result->tag == kTagFixedString) {
    Str255 p;
    p[0] = kReferenceLength;
    std::memcpy(p + 1, text.data(), kReferenceLength);
    ClearValue(result);
    MakeFixedStringValue(result, p, kReferenceLength);
    return;
  }
  if (result->tag != kTagText) {
    ClearValue(result);
    MakeUndefinedValue(result);
  }
  SetValueTextBytes(result, text.data(), kReferenceLength);
}

void ReadElementReference(const TaggedValue* value, uint32_t* entry, uint32_t* element) {
  *entry = 0;
  *element = 0;
  if (!value) return;
  if (value->tag == kTagText) {
    Handle h = ValueTextHandle(value);
    const int32_t length = ValueTextLength(value);
    if (h && length >= kReferenceLength) DecodeElementReferenceImpl(*h, length, entry, element);
  } else if (value->tag == kTagFixedString || value->tag == kTagAlpha) {
    ConstStringPtr s = ValueString(value);
    if (s[0] >= kReferenceLength) DecodeElementReferenceImpl(reinterpret_cast<const char*>(s + 1), s[0], entry, element);
  }
}

// A text, alpha or fixed-length string value as bytes; false for another kind.
bool ValueName(const TaggedValue* value, std::string* out) {
  if (!value) return false;
  if (value->tag == kTagText) {
    Handle h = ValueTextHandle(value);
    out->assign(h ? *h : "", h ? size_t(ValueTextLength(value)) : 0);
    return true;
  }
  if (value->tag == kTagFixedString || value->tag == kTagAlpha) {
    ConstStringPtr s = ValueString(value);
    out->assign(reinterpret_cast<const char*>(s + 1), s[0]);
    return true;
  }
  return false;
}

// A real, integer or longint value as a whole number; false for another kind.
bool ValuePosition(const TaggedValue* value, int32_t* n) {
  if (!value) return false;
  switch (value->tag) {
    case kTagReal: {
      const double x = ValueReal(value);
      *n = x > 2147483647.0 ? 2147483647 : x < -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(x);
      return true;
    }
    case kTagInteger: *n = ValueInteger(value); return true;
    case kTagLongint: *n = ValueLongint(value); return true;
    default: return false;
  }
}

// The decoded reference of parameter 1 with its record and element; the
// checks of 9925 and 9926 made and raised.
struct Target {
  uint32_t entry = 0;
  uint32_t elementToken = 0;
  XMLDocumentRecord* record = nullptr;
  DOMElement* element = nullptr;
};

bool ReadTarget(CommandFrame* frame, Target* t) {
  ReadElementReference(CommandParamValue(frame, 1), &t->entry, &t->elementToken);
  if (t->elementToken == 0) {
    ParseError(kItemBadReference, kErrElementZero);
    return false;
  }
  t->record = RecordOf(t->entry);
  if (!t->record) {
    ParseError(kItemBadReference, kErrNotRegistered);
    return false;
  }
  t->element = ElementOf(t->record, t->elementToken);
  if (!t->element) {
    // A token beyond the document's list: no element of ours.
    ParseError(kItemBadReference, kErrElementZero);
    return false;
  }
  return true;
}

void AppendText(const DOMNode* node, std::u16string* into) {
  for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
    switch (c->getNodeType()) {
      case DOMNode::TEXT_NODE:
      case DOMNode::CDATA_SECTION_NODE:
        if (c->getNodeValue()) into->append(reinterpret_cast<const char16_t*>(c->getNodeValue()));
        break;
      case DOMNode::ENTITY_REFERENCE_NODE:
      case DOMNode::ENTITY_NODE: AppendText(c, into); break;
      default: break;
    }
  }
}

}  // namespace

std::string ElementText(const DOMNode* node) {
  std::u16string text;
  if (node) {
    // An attribute's value is its own text.
    if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      if (node->getNodeValue()) text = reinterpret_cast<const char16_t*>(node->getNodeValue());
    } else {
      AppendText(node, &text);
    }
  }
  return XmlToMacText(X(text));
}

namespace {

Handle TextHandle(const std::string& text) {
  Handle h = AllocHandle(int32_t(text.size()));
  if (h && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

void PStringOf(const std::string& text, StringPtr p) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  p[0] = uint8_t(n);
  std::memcpy(p + 1, text.data(), n);
}

// A number read with "." or "," as decimal separator when the text's last
// non-digit is one of them, else with the system's.
double TextNumber(const std::string& text) {
  std::string t = text;
  uint8_t usePeriod = 0;
  for (size_t i = t.size(); i-- > 0;) {
    const char c = t[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '.' || c == ',') {
      t[i] = '.';
      usePeriod = 1;
    }
    break;
  }
  Str255 p;
  PStringOf(t, p);
  double x = 0;
  TextToReal(p, &x, usePeriod);
  return x;
}

// The text stored into parameter n as the parameter's kind.
void StoreText(CommandFrame* frame, int16_t n, const std::string& text) {
  if (!CommandParamToken(frame, n)) return;
  Str255 p;
  PStringOf(text, p);
  switch (GetParamTargetKind(frame, n)) {
    case kTagReal: {
      const double x = TextNumber(text);
      uint64_t bits;
      std::memcpy(&bits, &x, sizeof bits);
      SetParamTargetReal(frame, n, uint32_t(bits), uint32_t(bits >> 32));
      break;
    }
    case kTagText:
    case kTagUndefined:
    case 12:
    case kTagAlpha:
    case kTagFixedString: {
      Handle h = TextHandle(text);
      if (!h) return;
      SetParamTargetTextHandle(frame, n, h);
      FreeHandle(h);
      break;
    }
    case kTagDate: {
      DateRec date{};
      TextToDate(p, &date);
      SetParamTargetDate(frame, n, &date);
      break;
    }
    case kTagBoolean: SetParamTargetBoolean(frame, n, uint8_t(TextToBoolean(p, nullptr))); break;
    case kTagInteger:
    case kTagLongint: {
      const double x = TextNumber(text);
      SetParamTargetLong(frame, n, x > 2147483647.0 ? 2147483647 : x < -2147483648.0 ? -2147483647 - 1 : int32_t(x));
      break;
    }
    case kTagTime: {
      int32_t seconds = 0;
      TextToTime(p, &seconds);
      SetParamTargetTime(frame, n, seconds);
      break;
    }
    default: break;
  }
}

void StoreNodeText(CommandFrame* frame, int16_t n, const DOMNode* node) {
  StoreText(frame, n, node ? ElementText(node) : std::string());
}

void StoreNodeName(CommandFrame* frame, int16_t n, const DOMNode* node) {
  if (!CommandParamToken(frame, n)) return;
  Handle h = TextHandle(node ? XmlToMacText(node->getNodeName()) : std::string());
  if (!h) return;
  SetParamTargetTextHandle(frame, n, h);
  FreeHandle(h);
}

std::string NodeName(const DOMNode* node) { return node ? XmlToMacText(node->getNodeName()) : std::string(); }

DOMElement* FirstElementFrom(DOMNode* node) {
  while (node && node->getNodeType() != DOMNode::ELEMENT_NODE) node = node->getNextSibling();
  return static_cast<DOMElement*>(node);
}

// --- Parsing -------------------------------------------------------------------

// Parses one input into a registered document; the reference goes to the result.
void ParseInto(CommandFrame* frame, DOMLSInput* input, bool validate, const std::string& dtd) {
  if (!StartXmlLibrary()) {
    delete input;
    ParseError(kItemNoLibrary, kErrNoLibrary);
    WriteElementReference(frame->result, 0, 0);
    return;
  }
  DOMLSParser* builder = nullptr;
  DomErrorHandler* handler = nullptr;
  SecurityManager* security = nullptr;
  std::unique_ptr<DOMLSResourceResolver> resolver;
  DOMDocument* document = nullptr;
  try {
    static const XMLCh kLs[] = {u'L', u'S', 0};
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(kLs);
    builder = implementation ? implementation->createLSParser(DOMImplementationLS::MODE_SYNCHRONOUS, nullptr)
                             : nullptr;
    if (builder) {
      DOMConfiguration* config = builder->getDomConfig();
      config->setParameter(XMLUni::fgDOMEntities, true);
      config->setParameter(XMLUni::fgXercesValidationErrorAsFatal, true);
      config->setParameter(XMLUni::fgXercesContinueAfterFatalError, false);
      config->setParameter(XMLUni::fgDOMValidate, validate);
      if (!validate) config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
      // Entities and DTDs are read from local files only, never fetched by the library.
      config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
      if (validate && !dtd.empty())
        resolver.reset(new DomEntityResolver(dtd));
      else
        resolver.reset(new LocalEntityResolver);
      config->setParameter(XMLUni::fgDOMResourceResolver, resolver.get());
      security = new SecurityManager;
      security->setEntityExpansionLimit(kDomEntityExpansionLimit);
      config->setParameter(XMLUni::fgXercesSecurityManager, security);
      handler = new DomErrorHandler;
      config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(handler));
      SetOKValue(1);
      if (input) document = builder->parse(input);
    }
  } catch (const XMLException& e) {
    if (!handler || !handler->failed) ParseError(kItemParseError, kErrParse, XmlToMacText(e.getMessage()));
    document = nullptr;
  } catch (const DOMException& e) {
    if (!handler || !handler->failed) ParseError(kItemParseError, kErrParse, XmlToMacText(e.getMessage()));
    document = nullptr;
  } catch (const OutOfMemoryException&) {
    document = nullptr;
  } catch (const std::bad_alloc&) {
    document = nullptr;
  }
  delete input;
  if (builder)
    builder->getDomConfig()->setParameter(XMLUni::fgDOMResourceResolver, static_cast<DOMLSResourceResolver*>(nullptr));
  resolver.reset();
  // A parse that raised an error keeps nothing: the method stops on the
  // error before the reference reaches a variable, so nothing could close it.
  DOMElement* root = document && handler && !handler->failed ? document->getDocumentElement() : nullptr;
  XMLDocumentRegistry* registry = root ? XMLDocumentRegistry::Get() : nullptr;
  XMLDocumentRecord* record = registry ? registry->RegisterXMLDocument(builder, document, root, handler) : nullptr;
  if (!record) {
    // No document to keep: a failure not yet said is said by OK.
    const bool said = handler && handler->failed;
    if (builder) builder->release();
    delete handler;
    delete security;
    StopXmlLibrary();
    if (!said) SetOKValue(0);
    WriteElementReference(frame->result, 0, 0);
    return;
  }
  const uint32_t token = gNextDocumentToken++;
  if (gNextDocumentToken == 0) gNextDocumentToken = 1;
  OpenDocuments().push_back({token, record});
  WriteElementReference(frame->result, token, ElementToken(record, root));
}

void ReadValidation(CommandFrame* frame, bool* validate, std::string* dtd) {
  uint8_t flag = 0;
  *validate = CommandParamBooleanIfGiven(frame, 2, &flag) && flag != 0;
  dtd->clear();
  if (frame->count >= 3) {
    Handle h = CommandParamTextHandle(frame, 3);
    if (h) {
      dtd->assign(*h, size_t(HandleByteSize(h)));
      FreeHandle(h);
    }
  }
  // A DTD named without a folder lives in the database's folder, as documents do.
  if (!dtd->empty() && dtd->compare(0, 5, "<?xml") != 0) {
    Str255 name;
    PStringOf(*dtd, name);
    int16_t volume = 0;
    int32_t folder = 0;
    DocumentFolder(name, &volume, &folder);
    FileSpec spec{};
    std::string posix;
    if (MakeFileSpec(volume, folder, name, &spec) == 0 && NativePathOfSpec(&spec, &posix) == 0) *dtd = posix;
  }
}

// 720: the document from a BLOB or a text.
void ParseBlobCommand(CommandFrame* frame) {
  if (!LibraryReady()) return WriteElementReference(frame->result, 0, 0);
  TaggedValue* value = CommandParamValue(frame, 1);
  Handle bytes = nullptr;
  // A text holds the language's characters, not the bytes of a document:
  // they reach the library as UTF-8, whatever encoding the text declares.
  bool isText = false;
  if (value && value->tag == kTagBlob) {
    Handle h = ValueDataHandle(value);
    bytes = AllocHandle(h ? int32_t(ValueDataSize(value)) : 0);
    if (bytes && h) std::memcpy(*bytes, *h, ValueDataSize(value));
  } else if (value && value->tag == kTagText) {
    Handle h = ValueTextHandle(value);
    const std::string_view text = h ? std::string_view(*h, size_t(ValueTextLength(value))) : std::string_view();
    bytes = TextHandle(MacToUtf8(text));
    isText = true;
  } else {
    std::string text;
    if (ValueName(value, &text)) {
      bytes = TextHandle(MacToUtf8(text));
      isText = true;
    }
  }
  if (!bytes) {
    SetOKValue(0);
    return WriteElementReference(frame->result, 0, 0);
  }
  bool validate = false;
  std::string dtd;
  ReadValidation(frame, &validate, &dtd);
  // An empty input is no document: the library says so.
  if (HandleByteSize(bytes) == 0) {
    FreeHandle(bytes);
    bytes = AllocHandle(1);
    if (bytes) **bytes = ' ';
  }
  LockHandle(bytes);
  DOMLSInput* input = bytes ? WrapMemoryBlock(bytes) : nullptr;
  if (input && isText) input->setEncoding(u"UTF-8");
  ParseInto(frame, input, validate, dtd);
  if (bytes) FreeHandle(bytes);
}

// The body of an http or https URL; false (raised) when it cannot be fetched.
bool FetchUrl(const std::string& url, Handle* body) {
  *body = nullptr;
  if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) {
    ParseError(kItemParseError, kErrParse, url + " : only http and https URLs are read");
    return false;
  }
  HttpRequest request(url.c_str(), false, nullptr, true, false, true);
  HttpBodyParts parts;
  request.bodyParts = &parts;
  const bool exchanged = !request.failed && parts.AddStreamPart(kPartSentAsIs) &&
                         request.WriteRequestText(false) == 0 && request.Exchange() == 0;
  request.bodyParts = nullptr;
  if (!exchanged) {
    ParseError(kItemParseError, kErrParse, url + " : the document could not be fetched");
    return false;
  }
  if (request.GetStatusCode() != 200 || !request.replyBody) {
    Str255 line;
    request.GetStatusLine(line);
    ParseError(kItemParseError, kErrParse, url + " : " + std::string(reinterpret_cast<char*>(line + 1), line[0]));
    return false;
  }
  *body = AllocHandle(request.replyBodyLength);
  if (*body) std::memcpy(**body, request.replyBody, size_t(request.replyBodyLength));
  return *body != nullptr;
}

// 719: the document from a file (or an http(s) URL).
void ParseFileCommand(CommandFrame* frame) {
  if (!LibraryReady()) return WriteElementReference(frame->result, 0, 0);
  Str255 name;
  CommandParamText(frame, 1, name);
  bool validate = false;
  std::string dtd;
  ReadValidation(frame, &validate, &dtd);
  const std::string given(reinterpret_cast<char*>(name + 1), name[0]);
  if (given.find('/') != std::string::npos) {
    Handle body = nullptr;
    if (!FetchUrl(given, &body)) return WriteElementReference(frame->result, 0, 0);
    LockHandle(body);
    DOMLSInput* input = WrapMemoryBlock(body);
    if (input) {
      const std::u16string id = MacToXml(given.data(), given.size());
      input->setSystemId(X(id));
    }
    ParseInto(frame, input, validate, dtd);
    FreeHandle(body);
    return;
  }
  FileSpec spec{};
  std::string posix;
  if (name[0] == 0) {
    // The file chooser, titled like the import's.
    static const char kFilter[] = "XML\0*.xml\0All\0*.*\0";
    if (!NamedOrChosenFileSpec(false, kFilter, name, &spec, "Import data XML") ||
        NativePathOfSpec(&spec, &posix) != 0) {
      SetOKValue(0);
      return WriteElementReference(frame->result, 0, 0);
    }
  } else {
    int16_t volume = 0;
    int32_t folder = 0;
    DocumentFolder(name, &volume, &folder);
    const OSErr err = MakeFileSpec(volume, folder, name, &spec);
    if ((err != 0 && err != -43) || NativePathOfSpec(&spec, &posix) != 0) {
      ParseError(kItemParseError, kErrParse, given + " : the file cannot be found");
      return WriteElementReference(frame->result, 0, 0);
    }
  }
  ParseInto(frame, InputSourceForPath(posix), validate, dtd);
}

// --- Reading -----------------------------------------------------------------

// 721: one of the document's six texts.
void DocumentInfoCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  uint32_t entry = 0, element = 0;
  ReadElementReference(CommandParamValue(frame, 1), &entry, &element);
  int32_t selector = 0;
  CommandParamWholeNumber(frame, 2, &selector);
  XMLDocumentRecord* record = RecordOf(entry);
  std::string text;
  auto* document = record ? static_cast<DOMDocument*>(record->document()) : nullptr;
  if (document) {
    const DOMDocumentType* type = document->getDoctype();
    switch (selector) {
      case 1: if (type) text = XmlToMacText(type->getPublicId()); break;
      case 2: if (type) text = XmlToMacText(type->getSystemId()); break;
      case 3: if (type) text = XmlToMacText(type->getName()); break;
      case 4: text = XmlToMacText(document->getXmlEncoding()); break;
      case 5: text = XmlToMacText(document->getXmlVersion()); break;
      case 6: text = XmlToMacText(document->getDocumentURI()); break;
      default: break;
    }
  }
  Handle h = TextHandle(text);
  SetResultTextHandle(frame, h);
  if (h) FreeHandle(h);
}

// 722: closes the document of a root element.
void CloseCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  if (t.record->rootElement() != t.element) {
    ParseError(kItemBadReference, kErrNotRoot);
    return;
  }
  void* builder = t.record->builder();
  XMLDocumentRegistry* registry = XMLDocumentRegistry::Get();
  if (!registry) return;
  std::vector<OpenDocument>& open = OpenDocuments();
  for (size_t i = open.size(); i-- > 0;) {
    if (open[i].record->builder() != builder) continue;
    XMLDocumentRecord* record = open[i].record;
    open.erase(open.begin() + ptrdiff_t(i));
    registry->RemoveRecord(record);
  }
  StopXmlLibrary();
  SetOKValue(1);
}

// 723 and 724: the first child element, or the next sibling element.
void WalkCommand(CommandFrame* frame, bool sibling) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return WriteElementReference(frame->result, t.entry, 0);
  DOMElement* found = FirstElementFrom(sibling ? t.element->getNextSibling() : t.element->getFirstChild());
  SetOKValue(found ? 1 : 0);
  if (frame->count >= 2) StoreNodeName(frame, 2, found);
  if (frame->count >= 3) StoreNodeText(frame, 3, found);
  WriteElementReference(frame->result, t.entry, ElementToken(t.record, found));
}
void FirstChildCommand(CommandFrame* frame) { WalkCommand(frame, false); }
void NextSiblingCommand(CommandFrame* frame) { WalkCommand(frame, true); }

// 725: the n-th child element of a name.
void ChildByNameCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return WriteElementReference(frame->result, t.entry, 0);
  std::string name;
  ValueName(CommandParamValue(frame, 2), &name);
  int32_t n = 0;
  ValuePosition(CommandParamValue(frame, 3), &n);
  if (n <= 0) {
    ParseError(kItemBadReference, kErrPosition);
    return WriteElementReference(frame->result, t.entry, 0);
  }
  DOMElement* found = nullptr;
  bool anyOfName = false;
  for (DOMNode* c = t.element->getFirstChild(); c; c = c->getNextSibling()) {
    if (c->getNodeType() != DOMNode::ELEMENT_NODE || NodeName(c) != name) continue;
    anyOfName = true;
    if (--n == 0) {
      found = static_cast<DOMElement*>(c);
      break;
    }
  }
  if (!found) {
    ParseError(kItemBadReference, anyOfName ? kErrPosition : kErrNoSuchChild);
    return WriteElementReference(frame->result, t.entry, 0);
  }
  SetOKValue(1);
  if (frame->count >= 4) StoreNodeText(frame, 4, found);
  WriteElementReference(frame->result, t.entry, ElementToken(t.record, found));
}

// 726: how many child elements have the name.
void CountChildrenCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  std::string name;
  int32_t count = 0;
  if (ValueName(CommandParamValue(frame, 2), &name)) {
    for (DOMNode* c = t.element->getFirstChild(); c; c = c->getNextSibling())
      if (c->getNodeType() == DOMNode::ELEMENT_NODE && NodeName(c) == name) ++count;
  }
  SetOKValue(1);
  SetResultLong(frame, count);
}

// 727: how many attributes the element has.
void CountAttributesCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  DOMNamedNodeMap* map = t.element->getAttributes();
  SetOKValue(1);
  SetResultLong(frame, map ? int32_t(map->getLength()) : 0);
}

// 728: an attribute's value by its name.
void AttributeByNameCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  std::string name;
  if (!ValueName(CommandParamValue(frame, 2), &name)) return;
  const std::u16string wide = MacToXml(name.data(), name.size());
  DOMAttr* attribute = t.element->getAttributeNode(X(wide));
  if (!attribute) {
    ParseError(kItemBadReference, kErrNoAttribute);
    return;
  }
  if (frame->count >= 3) StoreNodeText(frame, 3, attribute);
  SetOKValue(1);
}

// 729: an attribute's name and value by its position (from 1).
void AttributeAtCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  int32_t n = 0;
  if (!ValuePosition(CommandParamValue(frame, 2), &n)) return;
  DOMNamedNodeMap* map = t.element->getAttributes();
  DOMNode* attribute = map && n >= 1 && XMLSize_t(n) <= map->getLength() ? map->item(XMLSize_t(n - 1)) : nullptr;
  if (!attribute) {
    ParseError(kItemBadReference, kErrNoAttributeAt);
    return;
  }
  if (frame->count >= 3) StoreNodeName(frame, 3, attribute);
  if (frame->count >= 4) StoreNodeText(frame, 4, attribute);
  SetOKValue(1);
}

// 730 and 731: the element's name, or its text.
void ElementNameCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  StoreNodeName(frame, 2, t.element);
  SetOKValue(1);
}
void ElementValueCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  Target t;
  if (!ReadTarget(frame, &t)) return;
  StoreNodeText(frame, 2, t.element);
  SetOKValue(1);
}

// 732: the last parse report of the document.
void ParseErrorCommand(CommandFrame* frame) {
  if (!LibraryReady()) return;
  uint32_t entry = 0, element = 0;
  ReadElementReference(CommandParamValue(frame, 1), &entry, &element);
  XMLDocumentRecord* record = RecordOf(entry);
  if (!record) return;
  auto* handler = static_cast<DomErrorHandler*>(record->errorHandler());
  if (!handler) return;
  if (frame->count >= 2) {
    const std::string text = XmlToMacText(X(handler->message));
    Handle h = TextHandle(text);
    if (h) {
      SetParamTargetTextHandle(frame, 2, h);
      FreeHandle(h);
    }
  }
  if (frame->count >= 3) SetParamTargetLong(frame, 3, handler->line);
  if (frame->count >= 4) SetParamTargetLong(frame, 4, handler->column);
}

}  // namespace

std::string ElementReferenceTextImpl(uint32_t entry, uint32_t element) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text(kReferenceLength, '0');
  for (int i = 0; i < 8; ++i) {
    text[size_t(i)] = kHex[(entry >> (28 - 4 * i)) & 0xF];
    text[size_t(8 + i)] = kHex[(element >> (28 - 4 * i)) & 0xF];
  }
  return text;
}

bool DecodeElementReferenceImpl(const char* text, int32_t length, uint32_t* entry, uint32_t* element) {
  *entry = 0;
  *element = 0;
  if (!text || length < kReferenceLength) return false;
  uint64_t value = 0;
  for (int i = 0; i < kReferenceLength; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    value = (value << 4) | uint64_t(digit);
  }
  *entry = uint32_t(value >> 32);
  *element = uint32_t(value);
  return true;
}

int32_t OpenXmlDocumentCountImpl() { return int32_t(OpenDocuments().size()); }

void RegisterXmlCommandsImpl() {
  InstallXMLBuilderReleaser(ReleaseBuilder);
  SetCommandImplementation(719, ParseFileCommand);
  SetCommandImplementation(720, ParseBlobCommand);
  SetCommandImplementation(721, DocumentInfoCommand);
  SetCommandImplementation(722, CloseCommand);
  SetCommandImplementation(723, FirstChildCommand);
  SetCommandImplementation(724, NextSiblingCommand);
  SetCommandImplementation(725, ChildByNameCommand);
  SetCommandImplementation(726, CountChildrenCommand);
  SetCommandImplementation(727, CountAttributesCommand);
  SetCommandImplementation(728, AttributeByNameCommand);
  SetCommandImplementation(729, AttributeAtCommand);
  SetCommandImplementation(730, ElementNameCommand);
  SetCommandImplementation(731, ElementValueCommand);
  SetCommandImplementation(732, ParseErrorCommand);
}

}  // namespace xmldom

std::string ElementReferenceText(uint32_t entry, uint32_t element) {
  return xmldom::ElementReferenceTextImpl(entry, element);
}
bool DecodeElementReference(const char* text, int32_t length, uint32_t* entry, uint32_t* element) {
  return xmldom::DecodeElementReferenceImpl(text, length, entry, element);
}
int32_t OpenXmlDocumentCount() { return xmldom::OpenXmlDocumentCountImpl(); }
void RegisterXmlCommands() { xmldom::RegisterXmlCommandsImpl(); }
