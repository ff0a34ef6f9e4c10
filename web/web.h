// The web server as the layers above it use it: where each of its settings
// is kept in a structure, and the SOAP declarations of a published method
// written as the server reads them at open (the database maker's needs).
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
