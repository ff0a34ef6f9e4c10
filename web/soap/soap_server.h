// The SOAP server behind "/QZSOAP": a posted SOAP 1.1 envelope is read,
// checked and parsed, the published method its Body names runs with the
// received arguments bound to its parameters, and the answer is a response
// envelope (RPC style, SOAP encoding) or a SOAP fault.
//
// Contract:
// - Every fault goes out with status 500; a refused authorization with 401
//   (no credentials, with the realm) or 403 (a name and a password given),
//   without a body.
// - The body is read in one piece of exactly its announced length, and never
//   one at or above the request size limit.
// - The response echoes the namespace of the request's method element as it
//   was received.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/memory/mem_stream.h"
#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

class SoapEnvelopeReader;
class PublishedMethod;
struct WebLogEntry;

// The serveSoap entry of the URL dispatch: a POST with a SOAPAction to a URL
// that begins with "/QZSOAP".
int16_t ReceiveSoapRequest(int32_t* readStatus, WebLogEntry* entry);
void DispatchSoapCall(SoapEnvelopeReader* message, WebLogEntry* entry);
// `space` null: the request's method element had no namespace.
void SendSoapResponse(const std::string* space, uint8_t resultTag, Handle result, WebLogEntry* entry);
// kind 1 VersionMismatch, 2 MustUnderstand, 3 Client, other Server; a null
// text says "Undefined error."; length 0 takes the text as a C text.
void SendSoapFault(int32_t kind, const char* text, int32_t length, WebLogEntry* entry);
void WriteSoapHttpHead(MemStream* stream, int32_t status, const char* reason, int32_t length, WebLogEntry* entry);
// The body's length (-1 without Content-Length); the body becomes the
// request's Query when it was read.
int32_t ReadSoapRequestBody(int32_t* readStatus);

// What RunWebMethod does for a SOAP call: the parameter block of n + 1
// undefined slots with the message's arguments bound (a new handle; null
// when memory runs out), and the result of slot 0 afterwards (its SOAP text,
// or the name of the variable a pointer points to).
Handle BindSoapArguments(SoapEnvelopeReader* message, PublishedMethod* method, int16_t* count);
Handle SoapResultOfSlot(const TaggedValue* slot, uint8_t* tag);

// Puts the SOAP and WSDL handlers into the URL dispatch.
void InstallSoapServer();
