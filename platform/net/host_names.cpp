/*
 * Asks the system's resolver and reshapes its answers into a Windows-style host entry. Both
 * lookups gather IPv4 addresses in network order and hand them to one helper, which fills the
 * calling thread's record and points the entry into it. The next successful lookup on that thread
 * overwrites the record, so callers must copy what they want to keep.
 */
#include "platform/net/host_names.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/net/wsa_errors.h"

namespace {

constexpr int kMaxAddresses = 35;

// The entry answered to the calling thread, with everything it points at.
struct HostRecord {
  ws::hostent entry;
  std::string name;
  char* noAliases[1];
  uint32_t addresses[kMaxAddresses];
  // One slot more than the addresses, for the closing null.
  char* addressList[kMaxAddresses + 1];
};

thread_local HostRecord gHost;

int32_t WsaErrorFromResolver(int code) {
  switch (code) {
    case EAI_AGAIN: return ws::WSATRY_AGAIN;
    case EAI_NODATA: return ws::WSANO_DATA;
    case EAI_NONAME: return ws::WSAHOST_NOT_FOUND;
    // Every other resolver code, such as EAI_FAIL or EAI_MEMORY, ends here.
    default: return ws::WSANO_RECOVERY;
  }
}

// `count` must not exceed kMaxAddresses, as nothing here checks it.
ws::hostent* Answer(const std::string& name, const uint32_t* addresses, int count) {
  HostRecord& h = gHost;
  h.name = name;
  h.noAliases[0] = nullptr;
  for (int i = 0; i < count; ++i) {
    h.addresses[i] = addresses[i];
    h.addressList[i] = reinterpret_cast<char*>(&h.addresses[i]);
  }
  h.addressList[count] = nullptr;
  // Taken after the assignment above, which may move the string's buffer.
  h.entry.h_name = h.name.data();
  h.entry.h_aliases = h.noAliases;
  h.entry.h_addrtype = ws::kAfInet;
  h.entry.h_length = 4;
  h.entry.h_addr_list = h.addressList;
  return &h.entry;
}

}  // namespace

int32_t ws::gethostname(char* name, int32_t length) {
  if (!name || length <= 0) return FailWith(WSAEFAULT);
  // The zero fill and the byte held back keep the name terminated even if the system cuts it.
  char own[256] = {};
  if (::gethostname(own, sizeof own - 1) != 0) return FailWithErrno();
  size_t n = std::strlen(own);
  // A four-letter name needs length 5; with 4 the call fails and writes nothing.
  if (n + 1 > size_t(length)) return FailWith(WSAEFAULT);
  std::memcpy(name, own, n + 1);
  return 0;
}

ws::hostent* ws::gethostbyname(const char* name) {
  char own[256] = {};
  if (!name || !*name) {
    if (::gethostname(own, sizeof own - 1) != 0) {
      FailWithErrno();
      return nullptr;
    }
    name = own;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps the resolver from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (int code = getaddrinfo(name, nullptr, &hints, &found)) {
    FailWith(WsaErrorFromResolver(code));
    return nullptr;
  }
  uint32_t addresses[kMaxAddresses];
  int count = 0;
  for (addrinfo* a = found; a && count < kMaxAddresses; a = a->ai_next) {
    uint32_t v = reinterpret_cast<const ::sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
    bool seen = false;
    // Repeats are dropped and the resolver's order is kept: A, B, A gives A, B.
    for (int i = 0; i < count; ++i) seen = seen || addresses[i] == v;
    if (!seen) addresses[count++] = v;
  }
  // Copied before freeaddrinfo, which releases the canonical name with the list.
  std::string canonical = found->ai_canonname ? found->ai_canonname : name;
  freeaddrinfo(found);
  return Answer(canonical, addresses, count);
}

ws::hostent* ws::gethostbyaddr(const char* address, int32_t length, int32_t type) {
  if (type != kAfInet) {
    FailWith(WSAEAFNOSUPPORT);
    return nullptr;
  }
  if (!address || length < 4) {
    FailWith(WSAEFAULT);
    return nullptr;
  }
  ::sockaddr_in in{};
  in.sin_family = AF_INET;
  // Copied bytewise, since the caller's pointer need not be aligned for a 32-bit read.
  std::memcpy(&in.sin_addr.s_addr, address, 4);
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes an address without a name fail; otherwise its digits would come back as the
  // name.
  if (int code = getnameinfo(reinterpret_cast<::sockaddr*>(&in), sizeof in, host, sizeof host, nullptr, 0,
                             NI_NAMEREQD)) {
    FailWith(WsaErrorFromResolver(code));
    return nullptr;
  }
  uint32_t v = in.sin_addr.s_addr;
  return Answer(host, &v, 1);
}

uint32_t ws::inet_addr(const char* text) {
  ::in_addr parsed;
  // inet_aton also takes short forms: "127.1" is 127.0.0.1.
  if (!text || inet_aton(text, &parsed) == 0) return kInaddrNone;
  return parsed.s_addr;
}
