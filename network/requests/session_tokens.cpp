/*
 * Tokens live in one in-process map keyed by component index and client key; issuing fills an
 * entry from the kernel's random source, checking looks it up, and forgetting erases it.
 */
#include "network/requests/session_tokens.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace {

using ClientId = std::pair<int16_t, int32_t>;  // component index, client key

std::map<ClientId, SessionToken>& Tokens() {
  static std::map<ClientId, SessionToken> tokens;
  return tokens;
}

bool RandomBytes(uint8_t* out, size_t size) {
  while (size > 0) {
    // May fill only part of the request: after 10 of 16 bytes, the next pass asks for 6.
    const ssize_t n = getrandom(out, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool IssueSessionToken(int16_t component, int32_t clientKey, SessionToken* token) {
  SessionToken made;
  // Failing here leaves the map and *token untouched, so an earlier token still matches.
  if (!RandomBytes(made.bytes, sizeof made.bytes)) return false;
  Tokens()[{component, clientKey}] = made;
  *token = made;
  return true;
}

bool CheckSessionToken(int16_t component, int32_t clientKey, const SessionToken& shown) {
  const auto found = Tokens().find({component, clientKey});
  if (found == Tokens().end()) return false;
  uint8_t difference = 0;
  // OR keeps every differing bit: 0x41 against 0x43 leaves 0x02, which later equal bytes cannot
  // clear.
  for (int32_t i = 0; i < kSessionTokenSize; ++i) difference |= found->second.bytes[i] ^ shown.bytes[i];
  return difference == 0;
}

void ForgetSessionToken(int16_t component, int32_t clientKey) { Tokens().erase({component, clientKey}); }

void ForgetAllSessionTokens() { Tokens().clear(); }
