/*
 * Opens, accepts and connects UNIX stream sockets, answering errno values and handing descriptors
 * out through pointers that are set to -1 first. A server prepares the folder before it listens on
 * a path inside, because listening neither makes nor checks that folder; it then takes peers one
 * call at a time. Listening itself uses the connect function as a probe, to tell a live socket
 * from a leftover one.
 */
#include "platform/net/local_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // The path must fit with its closing zero: Linux has 108 bytes here, so 107 characters at most.
  // Callers report an empty path as ENAMETOOLONG too.
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string LocalChannelFolder(const char* name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name;
  // The user id keeps users apart in the shared folder: "demo" for user 1000 gives
  // "/tmp/demo-1000".
  return std::string("/tmp/") + name + "-" + std::to_string(geteuid());
}

int32_t PrepareLocalChannelFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  struct stat s;
  // lstat does not follow links, so a link planted under this name shows as a link and ends as
  // ENOTDIR.
  if (lstat(folder.c_str(), &s) != 0) return errno;
  if (!S_ISDIR(s.st_mode)) return ENOTDIR;
  // In a shared folder such as /tmp another user may have made it first.
  if (s.st_uid != geteuid()) return EPERM;
  // Mode 0750 masked with 077 leaves 050 and is narrowed; 0700 leaves 0 and is not touched.
  if ((s.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) return errno;
  return 0;
}

int32_t LocalListen(const std::string& path, int32_t* listener) {
  *listener = -1;
  sockaddr_un address;
  if (!FillAddress(path, &address)) return ENAMETOOLONG;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    int32_t err = errno;
    if (err == EADDRINUSE) {
      // A socket file is there: in use when something answers on it, else
      // left by a program that ended without removing it.
      int32_t probe = -1;
      if (LocalConnect(path, &probe) == 0) {
        close(probe);
        close(fd);
        return EADDRINUSE;
      }
      struct stat s;
      if (lstat(path.c_str(), &s) != 0) {
        err = errno;
      } else if (!S_ISSOCK(s.st_mode)) {
        err = EADDRINUSE;  // some other file: never removed
      } else if (unlink(path.c_str()) != 0) {
        err = errno;
      } else {
        // The failed bind left the descriptor unbound, so it can be used again once the old file
        // is gone.
        err = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
      }
    }
    if (err != 0) {
      close(fd);
      return err;
    }
  }
  // Clients cannot connect before listen, so the mode is already narrowed when the first one gets
  // in.
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
    // Saved first, as close and unlink may change errno.
    const int32_t err = errno;
    close(fd);
    unlink(path.c_str());
    return err;
  }
  *listener = fd;
  return 0;
}

int32_t LocalPeerUid(int32_t fd, uint32_t* uid) {
  ucred credentials = {};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return errno;
  if (length != sizeof credentials) return EPROTO;
  *uid = credentials.uid;
  return 0;
}

bool LocalPeerAllowed(uint32_t uid) { return uid == geteuid() || uid == 0; }

int32_t LocalAccept(int32_t listener, int32_t* fd, int64_t* refusedUid) {
  *fd = -1;
  if (refusedUid) *refusedUid = -1;
  const int taken = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // No waiting peer, or one that left before it was taken, answers 0 with *fd at -1, so callers
  // must test *fd as well as the result.
  if (taken < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED ? 0 : errno;
  uint32_t uid = 0;
  const int32_t err = LocalPeerUid(taken, &uid);
  if (err != 0 || !LocalPeerAllowed(uid)) {
    close(taken);
    // 64 bits wide so that -1 differs from every 32-bit user id. A refused peer answers 0 with its
    // id here; unreadable credentials answer the error and leave -1.
    if (refusedUid) *refusedUid = err != 0 ? -1 : int64_t(uid);
    return err;
  }
  *fd = taken;
  return 0;
}

int32_t LocalConnect(const std::string& path, int32_t* fd) {
  *fd = -1;
  sockaddr_un address;
  if (!FillAddress(path, &address)) return ENAMETOOLONG;
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return errno;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int32_t err = errno;
    close(s);
    return err;
  }
  *fd = s;
  return 0;
}
