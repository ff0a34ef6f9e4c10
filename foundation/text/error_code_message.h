// The message of an error code: the text the run-time error dialog shows
// beside its number, read from the message lists.
//
// Contract: ErrorCodeMessage never fails; a missing list entry gives an empty
// text. Codes are looked up by their absolute value; a code with no entry of
// its own reads entry 1 of list 90 followed by the code with its sign.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kSystemErrorList = 90;
constexpr int16_t kModuleErrorList = 14903;

// destination: 256 bytes.
void ErrorCodeMessage(int32_t code, StringPtr destination);
