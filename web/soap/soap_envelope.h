// Reading a SOAP 1.1 envelope (a call the server receives or a reply the
// client receives) with the XML library's SAX2 reader and a small state
// machine: the Body's first element (method or response), up to 100
// parameters with their type and text or array items, multi-reference
// arrays, a fault's kind and string, and messages for XML errors and content
// this reader does not take (structures, arrays of arrays).
//
// The bytes are untrusted: a DOCTYPE is refused (so no DTD or external entity
// is ever loaded), entity expansion is bounded, and an array's declared count
// is capped; item storage grows only with the items actually present.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <xercesc/sax2/DefaultHandler.hpp>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class PublishedMethod;

constexpr int32_t kSoapParameterSlots = 100;
// Most items an array parameter can hold, whatever its arrayType says.
constexpr int32_t kSoapArrayItemsMax = 1 << 20;

enum SoapFaultKind : int32_t {
  kSoapFaultNone = 0,
  kSoapFaultVersionMismatch = 1,
  kSoapFaultMustUnderstand = 2,
  kSoapFaultClient = 3,
  kSoapFaultServer = 4,
  kSoapFaultUnknownEncoding = 5,
};

enum SoapErrorState : int32_t { kSoapReadOk = 0, kSoapNotWellFormed = 1, kSoapUnsupported = 2 };

struct SoapParameterSlot {
  uint8_t tag = 2;
  std::string name;    // lower-cased local name
  bool isArray = false;
  std::string value;   // scalar text, Mac character set
  int32_t count = 0;   // declared items (capped)
  std::vector<std::string> items;  // the items present, at most `count`
};

// Thrown by the reader's handler to stop a parse that met a DOCTYPE.
struct SoapDoctypeRefused {};

class SoapEnvelopeReader : public VObject, public xercesc::DefaultHandler {
 public:
  SoapEnvelopeReader() = default;
  ~SoapEnvelopeReader() override = default;
  // Made from the framework's pool, as every framework object.
  using VObject::operator new;
  using VObject::operator delete;

  void characters(const XMLCh* const chars, const XMLSize_t length) override;
  void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                    const xercesc::Attributes& attrs) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
  void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException&) override {}
  void fatalError(const xercesc::SAXParseException& exception) override;
  // A DOCTYPE ends the parse: untrusted XML never declares entities.
  void startDTD(const XMLCh* const name, const XMLCh* const publicId, const XMLCh* const systemId) override;

  int32_t FaultKind() const { return faultKind; }
  const std::string& FaultString() const { return faultString; }
  int32_t ErrorState() const { return errorState; }
  const std::string& Messages() const { return messages; }
  const std::string& WrapperName() const { return wrapperName; }
  const std::string& WrapperNamespace() const { return wrapperNamespace; }
  int32_t ParameterCount() const { return parameterCount; }
  const SoapParameterSlot& Slot(int32_t i) const { return slots[i]; }
  bool Overflow() const { return overflow; }

  // Server side: the fault the language asks to send (a null text changes nothing).
  void SetFaultToSend(int32_t kind, Handle text);
  int32_t FaultKindToSend() const { return faultKindToSend; }
  const std::string& FaultTextToSend() const { return faultTextToSend; }

  // Server side: the published method the call names (set by the server).
  PublishedMethod* method = nullptr;

  // Adds a message line (the reader's own and its caller's).
  void AddMessage(const std::string& line) { messages += line + "\r"; }
  // The library failed outside a parse error of its own.
  void SetNotWellFormed(const std::string& message) {
    errorState = kSoapNotWellFormed;
    AddMessage(message);
  }

 private:
  void SetUpArray(SoapParameterSlot* slot, const std::string& arrayType);
  void Unsupported(const char* message);

  std::string messages;
  std::string wrapperName;
  std::string wrapperNamespace;
  int32_t faultKind = kSoapFaultNone;
  std::string faultString;
  SoapParameterSlot slots[kSoapParameterSlots];
  bool overflow = false;
  int64_t whitespace = 0;
  int32_t errorState = kSoapReadOk;
  std::string faultTextToSend;
  int32_t faultKindToSend = 0;
  int32_t state = 0;
  int32_t current = 0;
  int32_t parameterCount = 0;
  int32_t item = 0;
  std::string hrefNames[kSoapParameterSlots];
  std::string hrefTargets[kSoapParameterSlots];
  int32_t hrefCount = 0;
  bool unsupportedSaid = false;
};

// Parses the bytes; null when memory runs out or the XML library is not
// loaded. The caller deletes the reader.
SoapEnvelopeReader* ParseSoapEnvelope(const void* bytes, int32_t length);

// The value tag an XML type name stands for (an array's element type when
// `forArray`): "dateTime" is a time, "unsignedInt" a longint.
uint8_t SoapTypeFromName(const std::string& type, bool forArray);
// The number between the first "[" and the first "]" ("xsd:int[3]" gives 3); 0 without one.
int32_t ArrayCountFromType(const std::string& type);
