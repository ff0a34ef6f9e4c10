// The WSDL 1.1 document of GET /QZWSDL: every published method offered in
// the WSDL as an RPC-style, SOAP-encoded operation of one service whose
// endpoint is this server's "/QZSOAP/". It is written anew for each request
// from the published-method table and the SOAP settings.
//
// Contract:
// - Every name, the namespace and the Host value are written XML-escaped, so
//   a request's Host header cannot change the document's structure.
// - A method whose name is no XML name is left out (and named in a comment);
//   it stays callable by SOAP.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct WebLogEntry;

int16_t SendWsdl(WebLogEntry* entry);
// The text with the XML escapes (tab as "&#009;", control characters other
// than CR and LF left out).
OSErr WriteXmlText(MemStream* stream, const std::string& text);
// The schema's complex type "ArrayOf" + type for SOAP-encoded arrays of
// xsd:type; the first call of a document opens the types section.
void WriteArrayOfComplexType(MemStream* stream, const std::string& space, const char* type);
// The WSDL type name of an array tag ("ArrayOfint", ...).
std::string ArrayOfTypeName(uint8_t tag);
