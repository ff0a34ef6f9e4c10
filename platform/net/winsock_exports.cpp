#include "platform/net/winsock_exports.h"

#include "platform/net/host_names.h"
#include "platform/net/socket_options.h"
#include "platform/net/sockets.h"
#include "platform/net/wsa_errors.h"

namespace {

template <typename F>
win::FARPROC Proc(F* f) {
  return reinterpret_cast<win::FARPROC>(f);
}

}  // namespace

const SystemExport* WinsockExports(int32_t* count) {
  static const SystemExport table[] = {
      {"WSAStartup", Proc(&ws::WSAStartup)},     {"WSACleanup", Proc(&ws::WSACleanup)},
      {"WSAGetLastError", Proc(&ws::WSAGetLastError)},
      {"socket", Proc(&ws::socket)},             {"closesocket", Proc(&ws::closesocket)},
      {"shutdown", Proc(&ws::shutdown)},         {"bind", Proc(&ws::bind)},
      {"listen", Proc(&ws::listen)},             {"accept", Proc(&ws::accept)},
      {"connect", Proc(&ws::connect)},           {"send", Proc(&ws::send)},
      {"recv", Proc(&ws::recv)},                 {"sendto", Proc(&ws::sendto)},
      {"recvfrom", Proc(&ws::recvfrom)},         {"select", Proc(&ws::select)},
      {"ioctlsocket", Proc(&ws::ioctlsocket)},   {"getsockname", Proc(&ws::getsockname)},
      {"setsockopt", Proc(&ws::setsockopt)},     {"getsockopt", Proc(&ws::getsockopt)},
      {"gethostname", Proc(&ws::gethostname)},   {"gethostbyname", Proc(&ws::gethostbyname)},
      {"gethostbyaddr", Proc(&ws::gethostbyaddr)}, {"inet_addr", Proc(&ws::inet_addr)},
  };
  *count = int32_t(sizeof table / sizeof table[0]);
  return table;
}
