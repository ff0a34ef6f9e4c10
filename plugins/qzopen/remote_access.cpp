#include "plugins/qzopen/remote_access.h"

#include <cstring>

namespace qzopen {

int32_t RemoteAccessDial(ConstStringPtr, ConstStringPtr, StringPtr password, bool) {
  // The password is not kept for a dial that cannot happen.
  if (password != nullptr) explicit_bzero(password, size_t(password[0]) + 1);
  return kErrNoRemoteAccess;
}

int32_t RemoteAccessHangUp() { return kErrNoRemoteAccess; }

int32_t RemoteAccessStatus(int32_t* state, int32_t* error, StringPtr deviceType, StringPtr deviceName) {
  if (state != nullptr) *state = 2;
  if (error != nullptr) *error = 0;
  if (deviceType != nullptr) deviceType[0] = 0;
  if (deviceName != nullptr) deviceName[0] = 0;
  return kErrNoRemoteAccess;
}

int32_t RemoteAccessErrorText(int32_t, StringPtr text) {
  text[0] = 0;
  return kErrNoRemoteAccess;
}

}  // namespace qzopen
