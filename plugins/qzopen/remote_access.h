// Dialling a remote-access phone-book entry before a session is opened.
// The layer has no remote-access library, so every operation answers
// kErrNoRemoteAccess; the one held connection and the codes a caller can
// meet stay as the commands expect them.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzopen {

constexpr int16_t kErrNoRemoteAccess = -10052;

int32_t RemoteAccessDial(ConstStringPtr entry, ConstStringPtr user, StringPtr password, bool returnAtOnce);
int32_t RemoteAccessHangUp();
int32_t RemoteAccessStatus(int32_t* state, int32_t* error, StringPtr deviceType, StringPtr deviceName);
int32_t RemoteAccessErrorText(int32_t code, StringPtr text);

}  // namespace qzopen
