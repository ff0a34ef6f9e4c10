#include "network/tcpclient/winsock_binding.h"

#include <cstring>

#include "platform/mod/modules.h"
#include "platform/net/wsa_errors.h"

namespace {

struct BindingEntry {
  ws::SOCKET socket;
  int32_t protocol;
};

win::HMODULE winsockLibrary = nullptr;
int32_t startCount = 0;
WinsockCalls calls = {};
int32_t lastError = 0;
BindingEntry table[kSocketTableSize];
int32_t used = 0;
uint32_t anyAddress = ws::kInaddrAny;

template <typename F>
void Bind(F*& slot, const char* name) {
  slot = reinterpret_cast<F*>(win::GetProcAddress(winsockLibrary, name));
}

// Binds every function by name, in the library's documented order; only a
// missing WSAStartup is fatal.
void BindAll() {
  Bind(calls.gethostbyname, "gethostbyname");
  Bind(calls.getsockopt, "getsockopt");
  Bind(calls.socket, "socket");
  Bind(calls.closesocket, "closesocket");
  Bind(calls.shutdown, "shutdown");
  Bind(calls.bind, "bind");
  Bind(calls.getsockname, "getsockname");
  Bind(calls.sendto, "sendto");
  Bind(calls.recvfrom, "recvfrom");
  Bind(calls.listen, "listen");
  Bind(calls.connect, "connect");
  Bind(calls.accept, "accept");
  Bind(calls.send, "send");
  Bind(calls.recv, "recv");
  Bind(calls.ioctlsocket, "ioctlsocket");
  Bind(calls.inet_addr, "inet_addr");
  Bind(calls.gethostbyaddr, "gethostbyaddr");
  Bind(calls.WSAGetLastError, "WSAGetLastError");
  Bind(calls.WSACleanup, "WSACleanup");
  Bind(calls.WSAStartup, "WSAStartup");
  Bind(calls.select, "select");
  Bind(calls.setsockopt, "setsockopt");
  Bind(calls.gethostname, "gethostname");
}

void Unbind() {
  if (winsockLibrary) win::FreeLibrary(winsockLibrary);
  winsockLibrary = nullptr;
  calls = {};
}

}  // namespace

int16_t SocketLayerStart() {
  if (startCount++ > 0) return 0;
  for (BindingEntry& e : table) e = {ws::kInvalidSocket, 0};
  used = 0;
  lastError = 0;
  winsockLibrary = win::LoadLibraryA("ws2_32.dll");
  if (!winsockLibrary) winsockLibrary = win::LoadLibraryA("wsock32.dll");
  if (!winsockLibrary) {
    lastError = ws::WSAENETUNREACH;
  } else {
    BindAll();
    if (!calls.WSAStartup) {
      lastError = ws::WSAENETUNREACH;
      Unbind();
    } else {
      ws::WSADATA data;
      int32_t error = calls.WSAStartup(0x0101, &data);
      if (error != 0) {
        lastError = error;
        Unbind();
      }
    }
  }
  if (lastError != 0) {
    --startCount;
    return -1;
  }
  return 0;
}

void SocketLayerStop() {
  if (startCount <= 0 || --startCount > 0) return;
  if (calls.WSACleanup) calls.WSACleanup();
  Unbind();
}

bool SocketLayerStarted() { return startCount > 0; }
const WinsockCalls& Winsock() { return calls; }
int32_t SocketLastError() { return lastError; }
void ClearSocketError() { lastError = 0; }

int32_t NoteSocketError() {
  lastError = calls.WSAGetLastError ? calls.WSAGetLastError() : 0;
  return lastError;
}

namespace {

int32_t FreeEntry() {
  int32_t index = 1;
  while (index < kSocketTableSize && table[index].socket != ws::kInvalidSocket) ++index;
  if (index < kSocketTableSize) return index;
  lastError = ws::WSAENOBUFS;
  return -1;
}

}  // namespace

int32_t SocketTableCreate(int32_t family, int32_t type, int32_t protocol) {
  if (!calls.socket) return -1;
  int32_t index = FreeEntry();
  if (index < 0) return -1;
  ws::SOCKET s = calls.socket(family, type, protocol);
  if (s == ws::kInvalidSocket) {
    NoteSocketError();
    return -1;
  }
  table[index] = {s, protocol};
  ++used;
  return index;
}

int32_t SocketTableAdopt(ws::SOCKET socket, int32_t protocol) {
  int32_t index = FreeEntry();
  if (index < 0) return -1;
  table[index] = {socket, protocol};
  ++used;
  return index;
}

ws::SOCKET SocketOfEntry(int32_t index) {
  if (index <= 0 || index >= kSocketTableSize) return ws::kInvalidSocket;
  return table[index].socket;
}

void SocketTableRelease(int32_t index) {
  if (index <= 0 || index >= kSocketTableSize || table[index].socket == ws::kInvalidSocket) return;
  table[index] = {ws::kInvalidSocket, 0};
  --used;
}

int32_t SocketTableUsed() { return used; }

void SetSocketLayerAnyAddress(uint32_t address) { anyAddress = address; }
uint32_t SocketLayerAnyAddress() { return anyAddress; }

uint32_t NumericAddress(const char* text) {
  if (!text || !*text || !calls.inet_addr) return ws::kInaddrNone;
  for (const char* p = text; *p; ++p) {
    if ((*p < '0' || *p > '9') && *p != '.') return ws::kInaddrNone;
  }
  return calls.inet_addr(text);
}

const ws::hostent* HostLookup(const char* text, int16_t family) {
  if (family != ws::kAfInet || !text || std::strchr(text, '\t') || !calls.gethostbyname) return nullptr;
  ws::hostent* entry = calls.gethostbyname(text);
  NoteSocketError();
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return nullptr;
  uint32_t first;
  std::memcpy(&first, entry->h_addr_list[0], 4);
  return first == 0xFFFFFFFFu ? nullptr : entry;
}

int32_t InterfaceAddresses(uint32_t* addresses, int32_t capacity) {
  if (!calls.gethostname || !calls.gethostbyname) return 0;
  char name[80];
  if (calls.gethostname(name, int32_t(sizeof name)) != 0) return 0;
  ws::hostent* entry = calls.gethostbyname(name);
  if (!entry || !entry->h_addr_list) return 0;
  int32_t n = 0;
  while (n < capacity && entry->h_addr_list[n]) {
    uint8_t bytes[4];
    std::memcpy(bytes, entry->h_addr_list[n], 4);
    addresses[n] = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    ++n;
  }
  return n;
}
