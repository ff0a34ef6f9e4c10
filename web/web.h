// The web server as the layers above it use it: where each of its settings
// is kept in a structure, and the SOAP declarations of a published method
// written as the server reads them at open (the database maker's needs);
// the web character set that pages written outside the web use (the quick
// reports' HTML output).
// Code above the web includes only this header (the program's composition,
// which installs the web's parts, and the tests reach further).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Where a setting is kept, by the name of its global ("WebNoContext",
// "vSoapAllow"; case aside): its resource in the structure (negative ids)
// and the form of its bytes: a 32-bit value, a 256-byte length-prefixed
// text, or the four bytes of 'webl' in network order. False for a name that
// is none of the settings the server reads.
enum class WebSettingForm : uint8_t { kLong, kText, kAddress };
struct WebSettingPlace {
  ResType type;
  int16_t id;
  WebSettingForm form;
};
bool FindWebSetting(const char* name, WebSettingPlace* place);

// Reads the SOAP parameters from the declarations of the stored text of
// project method `methodId` (named `name`) and stores them as its 'PrTo' in
// the current resource file, as saving the method does, so that the WSDL
// offers the method with them. Needs the framework's memory pool.
OSErr WritePublishedDeclarations(int16_t methodId, ConstStringPtr name);

// The web character set chosen by the settings: 0 ISO (Windows) text, 1 to 3
// double-byte sets passed unconverted, others through the process's tables.
extern int32_t WebCharSet;
// Internal (Mac Roman) text in the web character set, through the running
// process's tables (the settings' own outside a web process): a new handle
// of the caller's, null when memory fails; an empty input gives an empty
// handle.
Handle ConvertToWebCharset(const void* data, int32_t length);
