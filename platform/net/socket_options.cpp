/*
 * Translates Windows option numbers through a small table and carries 4-byte integers to and from
 * the system's socket calls. Both directions find the row first and check the buffer second, so an
 * unknown option is reported even when the buffer is bad too.
 */
#include "platform/net/socket_options.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>

#include "platform/net/wsa_errors.h"

namespace {

struct OptionRow {
  int32_t level;
  int32_t option;
  int systemLevel;
  int systemOption;
};

// A new row suits only options whose system value is a plain int, since both calls pass exactly
// that.
constexpr OptionRow kOptions[] = {
    {ws::kSolSocket, ws::kSoBroadcast, SOL_SOCKET, SO_BROADCAST},
    {ws::kIpProtoTcp, ws::kTcpNoDelay, IPPROTO_TCP, TCP_NODELAY},
};

// The row for a level and option, or null with the error set.
const OptionRow* FindOption(int32_t level, int32_t option) {
  bool levelKnown = false;
  for (const OptionRow& row : kOptions) {
    if (row.level != level) continue;
    levelKnown = true;
    if (row.option == option) return &row;
  }
  // Level 0xFFFF with an unlisted option gives WSAENOPROTOOPT; a level found in no row gives
  // WSAEINVAL.
  ws::FailWith(levelKnown ? ws::WSAENOPROTOOPT : ws::WSAEINVAL);
  return nullptr;
}

}  // namespace

int32_t ws::setsockopt(SOCKET s, int32_t level, int32_t option, const char* value, int32_t valueLength) {
  const OptionRow* row = FindOption(level, option);
  if (!row) return kSocketError;
  if (!value || valueLength < int32_t(sizeof(int32_t))) return FailWith(WSAEFAULT);
  int32_t v;
  // The caller's bytes may be unaligned, hence the copy; anything past the first 4 is ignored.
  std::memcpy(&v, value, sizeof v);
  int systemValue = v;
  if (::setsockopt(s, row->systemLevel, row->systemOption, &systemValue, sizeof systemValue) != 0)
    return FailWithErrno();
  return 0;
}

int32_t ws::getsockopt(SOCKET s, int32_t level, int32_t option, char* value, int32_t* valueLength) {
  const OptionRow* row = FindOption(level, option);
  if (!row) return kSocketError;
  if (!value || !valueLength || *valueLength < int32_t(sizeof(int32_t))) return FailWith(WSAEFAULT);
  int systemValue = 0;
  socklen_t length = sizeof systemValue;
  if (::getsockopt(s, row->systemLevel, row->systemOption, &systemValue, &length) != 0)
    return FailWithErrno();
  int32_t v = systemValue;
  // A caller that offers 8 bytes gets 4 written and the length set to 4; the rest stays untouched.
  std::memcpy(value, &v, sizeof v);
  *valueLength = sizeof v;
  return 0;
}
