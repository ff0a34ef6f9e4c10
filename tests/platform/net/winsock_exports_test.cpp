#include "platform/net/winsock_exports.h"

#include <gtest/gtest.h>

#include "platform/mod/modules.h"
#include "platform/net/host_names.h"

namespace {

// The names the TCP/IP component binds, in its order.
const char* const kBoundNames[] = {
    "gethostbyname", "getsockopt", "socket",      "closesocket",   "shutdown",        "bind",
    "getsockname",   "sendto",     "recvfrom",    "listen",        "connect",         "accept",
    "send",          "recv",       "ioctlsocket", "inet_addr",     "gethostbyaddr",   "WSAGetLastError",
    "WSACleanup",    "WSAStartup", "select",      "setsockopt",    "gethostname"};

TEST(WinsockExports, BothLibraryNamesBindEveryFunctionByName) {
  for (const char* library : {"ws2_32.dll", "wsock32.dll"}) {
    win::HMODULE m = win::LoadLibraryA(library);
    ASSERT_NE(m, nullptr) << library;
    for (const char* name : kBoundNames) EXPECT_NE(win::GetProcAddress(m, name), nullptr) << name;
    auto inetAddr = reinterpret_cast<uint32_t (*)(const char*)>(win::GetProcAddress(m, "inet_addr"));
    EXPECT_EQ(inetAddr("10.0.0.1"), ws::inet_addr("10.0.0.1"));
    win::FreeLibrary(m);
  }
}

}  // namespace
