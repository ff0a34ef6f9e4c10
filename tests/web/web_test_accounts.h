// A user account block for the web's tests that check credentials: the name
// and, scrambled as the structure file keeps it, the password.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "platform/mem/handles.h"

// A 112-byte account with its 16-byte scrambled password slot; the caller's.
inline Handle WebTestAccount(const std::string& name, const std::string& password) {
  Handle h = AllocZeroedHandle(kUserAccountSize);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*h);
  bytes[kAccountName] = uint8_t(name.size());
  std::memcpy(bytes + kAccountName + 1, name.data(), name.size());
  Str255 clear = {uint8_t(password.size())};
  std::memcpy(clear + 1, password.data(), password.size());
  ScramblePassword(bytes + kAccountPassword, clear);
  return h;
}
