// How the language's values travel in SOAP bodies and WSDL documents: the XML
// Schema type of each value tag, the array tags and their element tags, and
// the conversions between a value and its text in a SOAP message.
//
// Schema names are given without their prefix; writers put "xsd:" (bound to
// the XML Schema 2001 namespace) in front.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

// The schema type of a tag; for a tag outside the table "string", or null when
// `noDefault` is set.
const char* XsdTypeName(uint8_t tag, bool noDefault);
// Real, integer, longint, date, text, alpha and boolean arrays (not time arrays).
bool IsSoapArrayTag(uint8_t tag);
// The element tag of an array tag; text (2) for every other tag.
uint8_t SoapArrayElementTag(uint8_t tag);

// A new handle holding the value's text (no terminator), owned by the caller;
// null when memory runs out. A format (display format of reals, integers and
// longints, or the time format) applies when `hasFormat` is set.
Handle ValueToSoapText(const TaggedValue* value, bool hasFormat, ConstStringPtr format);
// Reads a received text (null: none) into `value`, whose tag chooses the
// conversion. Unknown tags become a text value. Answers 0 or a memory error.
OSErr SoapTextToValue(Handle text, TaggedValue* value);
// The text of element n of an array value (an empty text for a position out
// of range or a value that is no array); null when memory runs out.
Handle ArrayElementToSoapText(const TaggedValue* array, int32_t n, bool hasFormat, ConstStringPtr format);

// Base64 of bytes as a new handle (no line breaks); null when the XML library
// is not loaded or memory runs out.
Handle EncodeBase64Handle(const void* bytes, int32_t length);
// The bytes behind a Base64 text as a new handle; an empty or missing text
// gives an empty handle. Null when the text is no Base64, the XML library is
// not loaded or memory runs out.
Handle DecodeBase64Handle(Handle text);

// The local offset from UTC that time texts carry is worked out on first use
// and kept; tests that change the zone forget it with this.
void ForgetSoapZoneOffset();
