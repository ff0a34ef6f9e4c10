/*
 * Turns the bytes of a SOAP message into a SoapEnvelopeReader that callers query.
 * ParseSoapEnvelope sets up a Xerces SAX2 parser with the reader as its content, lexical and error
 * handler, and the callbacks move `state` down and up the element tree. startElement goes deeper
 * and picks the parameter slot, characters appends text to the place the state names, and
 * endElement steps back and advances `current` or `item`. Bad XML is reported through errorState
 * and messages, not by a null result, so ErrorState must be checked before the parameters are
 * used.
 */
#include "web/soap/soap_envelope.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "web/xml/xml_library.h"

namespace {

constexpr char kEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
// Both are kept in lower case because FindAttribute lowers an attribute's namespace before
// startElement compares it with ==.
constexpr char kSchemaInstance1999[] = "http://www.w3.org/1999/xmlschema-instance";
constexpr char kSchemaInstance2001[] = "http://www.w3.org/2001/xmlschema-instance";
// Entities a document may expand in all (it cannot declare any: no DOCTYPE).
constexpr XMLSize_t kEntityExpansionLimit = 100;

// Whether a namespace is SOAP's envelope namespace, in any case of letters.
bool IsEnvelopeNamespace(const XMLCh* uri) {
  const std::string text = XmlToMacText(uri);
  // The length test comes first so that a longer URI that merely begins with the namespace does
  // not pass.
  return text.size() == sizeof kEnvelopeNamespace - 1 &&
         strncasecmp(text.c_str(), kEnvelopeNamespace, sizeof kEnvelopeNamespace - 1) == 0;
}

// Changes ASCII letters alone ('A', 65, becomes 97); accented characters of the Mac set keep their
// bytes.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The attribute of that local name (any namespace), and its namespace.
bool FindAttribute(const xercesc::Attributes& attrs, const char* name, std::string* value, std::string* uri) {
  for (XMLSize_t i = 0; i < attrs.getLength(); ++i) {
    // `name` must be given in lower case, since the attribute's name is lowered first. On no
    // match, *value and *uri keep what they held.
    if (Lower(XmlToMacText(attrs.getLocalName(i))) != name) continue;
    *value = XmlToMacText(attrs.getValue(i));
    if (uri) *uri = Lower(XmlToMacText(attrs.getURI(i)));
    return true;
  }
  return false;
}

}  // namespace

// Tests for parts of names, so their order matters: "dateTime" holds both "time" and "date" and
// must meet the time test first. "xsd:dateTime" gives 11, or 16 for an array, while "xsd:date"
// gives 4 or 17. A name that matches nothing, such as "xsd:decimal", is taken as text, 2.
uint8_t SoapTypeFromName(const std::string& type, bool forArray) {
  const size_t colon = type.find(':');
  // Names compare in lower case ("unsignedInt" holds "int").
  const std::string t = Lower(colon == std::string::npos ? type : type.substr(colon + 1));
  if (forArray) {
    if (Has(t, "boolean")) return 22;
    if (Has(t, "int") || Has(t, "time")) return 16;
    if (Has(t, "float") || Has(t, "double")) return 14;
    if (Has(t, "date")) return 17;
    if (Has(t, "string")) return 18;
    return 2;
  }
  if (Has(t, "boolean")) return 6;
  if (Has(t, "int")) return 9;
  if (Has(t, "time")) return 11;
  if (Has(t, "float") || Has(t, "double")) return 1;
  if (Has(t, "date")) return 4;
  if (Has(t, "string")) return 2;
  if (Has(t, "base64binary")) return 30;
  return 2;
}

int32_t ArrayCountFromType(const std::string& type) {
  const size_t open = type.find('['), close = type.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return 0;
  int64_t n = 0;
  for (size_t i = open + 1; i < close; ++i) {
    // Anything but a digit is skipped, so "[ 3 ]" gives 3 and "[]" gives 0.
    if (type[i] < '0' || type[i] > '9') continue;
    n = n * 10 + (type[i] - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the number is.
    if (n > INT32_MAX) return INT32_MAX;
  }
  return int32_t(n);
}

// Used for an array written inside the call and for one sent apart from it; in the second case the
// slot was already named when its href was read.
void SoapEnvelopeReader::SetUpArray(SoapParameterSlot* slot, const std::string& arrayType) {
  slot->isArray = true;
  slot->tag = SoapTypeFromName(arrayType, true);
  const int32_t declared = ArrayCountFromType(arrayType);
  // The items are stored as they arrive: a large declared count costs nothing.
  slot->count = declared < kSoapArrayItemsMax ? declared : kSoapArrayItemsMax;
  slot->items.clear();
}

void SoapEnvelopeReader::Unsupported(const char* message) {
  // The message is added once however many elements offend, but the error state is set each time.
  if (!unsupportedSaid) AddMessage(message);
  unsupportedSaid = true;
  errorState = kSoapUnsupported;
}

void SoapEnvelopeReader::startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const,
                                      const xercesc::Attributes& attrs) {
  const std::string name = Lower(XmlToMacText(localname));
  const bool inEnvelope = IsEnvelopeNamespace(uri);
  std::string value, attrUri;
  // States: 0 outside the Envelope, 1 in it, 2 Header, 3 Body, 4 Fault, 5 its code, 6 a value
  // inside the code, 7 its string or reason, 8 the call or response element, 9 a parameter, 10 an
  // array sent apart, 11 an item of it, 12 a child of a parameter. A call with one scalar goes 0,
  // 1, 3, 8, 9 and back. Header entries match no case and leave the state at 2.
  switch (state) {
    case 0:
      if (name == "envelope" && inEnvelope) state = 1;
      break;
    case 1:
      if (name == "header" && inEnvelope) state = 2;
      else if (name == "body" && inEnvelope) state = 3;
      break;
    case 3: {
      if (name == "fault" && inEnvelope) {
        state = 4;
        break;
      }
      // An element whose id was named by an earlier href is that parameter's array, not a new call
      // element. The href's index leads to a parameter name, and the name to the slot that the
      // items then fill. An array placed before the call finds no href yet and is not recognised
      // here.
      if (FindAttribute(attrs, "id", &value, nullptr)) {
        for (int32_t h = 0; h < kSoapParameterSlots; ++h) {
          if (hrefTargets[h].empty() || hrefTargets[h] != value) continue;
          for (int32_t p = 0; p < kSoapParameterSlots; ++p) {
            if (slots[p].name.empty() || slots[p].name != hrefNames[h]) continue;
            current = p;
            state = 10;
            item = 0;
            if (FindAttribute(attrs, "arraytype", &value, nullptr)) SetUpArray(&slots[p], value);
            return;
          }
        }
      }
      state = 8;
      wrapperName = name;
      // Kept as received: the response echoes it, and namespaces compare exactly.
      wrapperNamespace = XmlToMacText(uri);
      break;
    }
    case 4:
      if (Has(name, "code")) state = 5;
      else if (Has(name, "reason") || Has(name, "string")) state = 7;
      break;
    case 5:
      if (Has(name, "value")) state = 6;
      break;
    case 8: {
      SoapParameterSlot& slot = slots[current];
      slot.name = name;
      state = 9;
      if (!overflow && FindAttribute(attrs, "arraytype", &value, nullptr)) SetUpArray(&slot, value);
      if (FindAttribute(attrs, "href", &value, nullptr)) {
        hrefNames[current] = name;
        // Drops the leading "#": href="#ref-1" is kept as "ref-1", the form the id attribute has.
        hrefTargets[current] = value.empty() ? value : value.substr(1);
      }
      // A `type` attribute counts only in a schema-instance namespace. It is read after arrayType
      // and has the last word on whether the slot is an array; an array without arrayType keeps a
      // count of 0 and so stores no items.
      if (!overflow && FindAttribute(attrs, "type", &value, &attrUri) &&
          (attrUri == kSchemaInstance1999 || attrUri == kSchemaInstance2001)) {
        if (Has(Lower(value), "array")) {
          slot.isArray = true;
        } else {
          slot.isArray = false;
          slot.tag = SoapTypeFromName(value, false);
        }
      }
      break;
    }
    case 9: state = 12; break;
    case 10: state = 11; break;
    case 11:
    case 12: Unsupported("Struct and bidimensionnals Arrays are not supported in this version."); break;
    default: break;
  }
}

void SoapEnvelopeReader::characters(const XMLCh* const chars, const XMLSize_t length) {
  // Once an error is set the values will not be used, so no more text is gathered.
  if (errorState != kSoapReadOk) return;
  switch (state) {
    case 9: {
      SoapParameterSlot& slot = slots[current];
      // Appended, not assigned: the parser may deliver one run of text in several calls.
      if (!slot.isArray && !overflow) slot.value += XmlToMacText(chars, length);
      break;
    }
    case 11:
    case 12: {
      if (overflow) break;
      SoapParameterSlot& slot = slots[current];
      if (!slot.isArray) {
        Unsupported("Complex types are not parsed in this version.");
        break;
      }
      // Items past the declared count are not stored.
      if (item >= slot.count) break;
      // An empty item brings no text and so no call here, yet endElement still counts it. In "a",
      // empty, "c" the third item resizes the vector from 1 to 3, which leaves an empty string at
      // index 1.
      if (int32_t(slot.items.size()) <= item) slot.items.resize(size_t(item) + 1);
      slot.items[size_t(item)] += XmlToMacText(chars, length);
      break;
    }
    case 5:
    case 6: {
      const std::string text = Lower(XmlToMacText(chars, length));
      // The tests are not exclusive and the last match wins. "SOAP-ENV:Server" gives
      // kSoapFaultServer.
      if (Has(text, "versionmismatch")) faultKind = kSoapFaultVersionMismatch;
      if (Has(text, "understand")) faultKind = kSoapFaultMustUnderstand;
      if (Has(text, "client") || Has(text, "sender")) faultKind = kSoapFaultClient;
      if (Has(text, "server") || Has(text, "receiver")) faultKind = kSoapFaultServer;
      if (Has(text, "encoding")) faultKind = kSoapFaultUnknownEncoding;
      break;
    }
    case 7: faultString += XmlToMacText(chars, length); break;
    default: break;
  }
}

void SoapEnvelopeReader::endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const) {
  const std::string name = Lower(XmlToMacText(localname));
  const bool inEnvelope = IsEnvelopeNamespace(uri);
  if (state == 1 && name == "envelope" && inEnvelope) {
    state = 0;
    return;
  }
  // Name and namespace must both match, so the end of an entry inside the Header does not close
  // the Header.
  if ((state == 2 && name == "header" && inEnvelope) || (state == 3 && name == "body" && inEnvelope)) {
    state = 1;
    return;
  }
  switch (state) {
    case 4: state = 8; break;
    case 5: state = 4; break;
    case 6: state = 5; break;
    case 7: state = 4; break;
    case 8: state = 3; break;
    case 9:
      state = 8;
      if (current + 1 >= kSoapParameterSlots) overflow = true;
      else ++current;
      ++parameterCount;
      item = 0;
      break;
    case 10:
      state = 3;
      item = 0;
      current = 0;
      break;
    case 11: state = 10; ++item; break;
    case 12: state = 9; ++item; break;
    default: break;
  }
}

void SoapEnvelopeReader::ignorableWhitespace(const XMLCh* const, const XMLSize_t length) {
  whitespace += int64_t(length);
}

void SoapEnvelopeReader::fatalError(const xercesc::SAXParseException& exception) {
  errorState = kSoapNotWellFormed;
  std::string message = XmlToMacText(exception.getMessage());
  // Keeps the message line short; the position is put in front after the cut and is not counted in
  // the 127 bytes.
  if (message.size() > 127) message.resize(127);
  char where[96];
  std::snprintf(where, sizeof where, "error at line %lld, column %lld: ",
                static_cast<long long>(exception.getLineNumber()), static_cast<long long>(exception.getColumnNumber()));
  AddMessage(where + message);
}

void SoapEnvelopeReader::startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) {
  SetNotWellFormed("error: a DOCTYPE is not accepted in a SOAP message.");
  throw SoapDoctypeRefused();
}

void SoapEnvelopeReader::SetFaultToSend(int32_t kind, Handle text) {
  // An empty text still sets the kind; DispatchSoapCall then sends the fault with the default
  // wording.
  if (!text) return;
  faultKindToSend = kind;
  faultTextToSend.assign(*text ? *text : "", size_t(HandleByteSize(text)));
}

SoapEnvelopeReader* ParseSoapEnvelope(const void* bytes, int32_t length) {
  if (!XmlLibraryLoaded() || length < 0) return nullptr;
  SoapEnvelopeReader* reader = new SoapEnvelopeReader;
  if (!reader) return nullptr;
  try {
    std::unique_ptr<xercesc::SAX2XMLReader> parser(xercesc::XMLReaderFactory::createXMLReader());
    // startElement and endElement rely on this for the namespace and local name they compare.
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    parser->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    parser->setFeature(xercesc::XMLUni::fgXercesSchemaFullChecking, false);
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    parser->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    // Untrusted bytes: no DOCTYPE at all (startDTD stops the parse), hence
    // no DTD and no external entity; nothing is ever fetched either way.
    parser->setFeature(xercesc::XMLUni::fgXercesLoadExternalDTD, false);
    parser->setFeature(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    // Without this registration startDTD would never be called.
    parser->setLexicalHandler(reader);
    xercesc::SecurityManager security;
    security.setEntityExpansionLimit(kEntityExpansionLimit);
    parser->setProperty(xercesc::XMLUni::fgXercesSecurityManager, &security);
    parser->setContentHandler(reader);
    parser->setErrorHandler(reader);
    // The last argument leaves the buffer with the caller: it is neither copied nor freed, and
    // must stay in place until parse returns.
    xercesc::MemBufInputSource source(static_cast<const XMLByte*>(bytes), XMLSize_t(length), "SoapXmlBuf", false);
    parser->parse(source);
  } catch (const xercesc::SAXParseException& e) {
    // Errors that are thrown get the same state and wording as those reported through the
    // callback.
    reader->fatalError(e);
  } catch (const xercesc::XMLException& e) {
    reader->SetNotWellFormed("error: " + XmlToMacText(e.getMessage()));
  } catch (const SoapDoctypeRefused&) {
    // startDTD said why.
  } catch (const std::bad_alloc&) {
    delete reader;
    return nullptr;
  }
  return reader;
}
