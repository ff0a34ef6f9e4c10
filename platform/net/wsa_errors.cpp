#include "platform/net/wsa_errors.h"

#include <cerrno>

namespace {

thread_local int32_t gLastError = 0;

struct ErrnoRow {
  int errnoValue;
  int32_t wsaError;
};

constexpr ErrnoRow kErrnoRows[] = {
    {EINTR, ws::WSAEINTR},
    {EACCES, ws::WSAEACCES},
    {EPERM, ws::WSAEACCES},
    {EFAULT, ws::WSAEFAULT},
    {EINVAL, ws::WSAEINVAL},
    {EMFILE, ws::WSAEMFILE},
    {ENFILE, ws::WSAEMFILE},
    {EAGAIN, ws::WSAEWOULDBLOCK},
    {EINPROGRESS, ws::WSAEINPROGRESS},
    {EALREADY, ws::WSAEALREADY},
    {EBADF, ws::WSAENOTSOCK},
    {ENOTSOCK, ws::WSAENOTSOCK},
    {EDESTADDRREQ, ws::WSAEDESTADDRREQ},
    {EMSGSIZE, ws::WSAEMSGSIZE},
    {EPROTOTYPE, ws::WSAEPROTOTYPE},
    {ENOPROTOOPT, ws::WSAENOPROTOOPT},
    {EPROTONOSUPPORT, ws::WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, ws::WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, ws::WSAEOPNOTSUPP},
    {EAFNOSUPPORT, ws::WSAEAFNOSUPPORT},
    {EADDRINUSE, ws::WSAEADDRINUSE},
    {EADDRNOTAVAIL, ws::WSAEADDRNOTAVAIL},
    {ENETDOWN, ws::WSAENETDOWN},
    {ENETUNREACH, ws::WSAENETUNREACH},
    {ENETRESET, ws::WSAENETRESET},
    {ECONNABORTED, ws::WSAECONNABORTED},
    {ECONNRESET, ws::WSAECONNRESET},
    {EPIPE, ws::WSAECONNRESET},  // sending after the connection went away
    {ENOBUFS, ws::WSAENOBUFS},
    {ENOMEM, ws::WSAENOBUFS},
    {EISCONN, ws::WSAEISCONN},
    {ENOTCONN, ws::WSAENOTCONN},
    {ESHUTDOWN, ws::WSAESHUTDOWN},
    {ETIMEDOUT, ws::WSAETIMEDOUT},
    {ECONNREFUSED, ws::WSAECONNREFUSED},
    {ENAMETOOLONG, ws::WSAENAMETOOLONG},
    {EHOSTDOWN, ws::WSAEHOSTDOWN},
    {EHOSTUNREACH, ws::WSAEHOSTUNREACH},
};

int32_t WsaErrorFromErrno(int e, bool connecting) {
  if (connecting && e == EINPROGRESS) return ws::WSAEWOULDBLOCK;
  for (const ErrnoRow& row : kErrnoRows)
    if (row.errnoValue == e) return row.wsaError;
  return ws::WSAEINVAL;
}

}  // namespace

int32_t ws::WSAGetLastError() { return gLastError; }

int32_t ws::FailWith(int32_t wsaError) {
  gLastError = wsaError;
  return -1;
}

int32_t ws::FailWithErrno(bool connecting) { return FailWith(WsaErrorFromErrno(errno, connecting)); }
