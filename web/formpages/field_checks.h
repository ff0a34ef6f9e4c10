// Input sizes by value type and the JavaScript entry checks of the inputs of
// a form page: the script block written once per page and the onBlur
// attribute of each input.
//
// Contract:
// - The script's alert texts come from the web server's string lists (the
//   check messages 122 and the mandatory-field message 146); a message is
//   written JavaScript-safe: quotes, backslashes and control bytes escaped,
//   so no text of the lists can end the string or the script.
// - The writers answer the stream's error (0 when all went in).
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

struct FormPageContext;

// By value type (the tags of TaggedValue): alpha: both the field's length;
// real, integer, longint: 80 and 15; text, undefined, fixed-length string:
// 32700 and 30; date and time: 80 and 10; other types leave both as they are.
void InputSizeForType(uint8_t type, int16_t* maxLength, int16_t* size, int16_t length);

// The SCRIPT block with check_min_num, check_max_num and check_null.
int16_t WriteFieldCheckScript(MemStream* stream);

// " onBlur="..."" for a field object or an active object with entry checks;
// nothing for other objects, an undefined value type, or no check to make.
int16_t WriteFieldCheckAttributes(MemStream* stream, Handle object, FormPageContext* context);

// String lists of the checks' texts (resources of the web server).
constexpr int16_t kCheckMessagesList = 122;   // 2 maximum, 3 minimum
constexpr int16_t kMandatoryMessageList = 146;  // 1 and 5: the mandatory entry
constexpr int16_t kWebButtonTitlesList = 26;    // 4: the title of "zzzdone"
