// A local stream channel over a UNIX socket, for a program and the tools of
// the same user on this machine. Who may use it is checked twice: the socket
// lies in a folder only its owner can enter (mode 0700, refused when another
// user owns it or it is open to others), and every accepted peer's
// credentials are read from the kernel (SO_PEERCRED): only the same user and
// root are let in.
//
// Errors are errno values (0 on success).
#pragma once

#include <cstdint>
#include <string>

// The channel's folder: $XDG_RUNTIME_DIR/<name> when that variable names an
// absolute path, else /tmp/<name>-<uid>.
std::string LocalChannelFolder(const char* name);

// Makes `folder` (mode 0700) or checks the one there: a real folder (not a
// link) owned by this user; a mode open to others is narrowed to 0700.
// EPERM when another user owns it, ENOTDIR when it is no folder.
int32_t PrepareLocalChannelFolder(const std::string& folder);

// Listens on `path` (mode 0600, non-blocking, close-on-exec). A socket left
// there by a program that is gone is replaced; EADDRINUSE when a live one
// answers on it.
int32_t LocalListen(const std::string& path, int32_t* listener);

// Takes one pending connection (non-blocking). *fd is -1 when none waits.
// A peer other than this user or root is closed at once: then *fd is -1 and
// *refusedUid holds its user.
int32_t LocalAccept(int32_t listener, int32_t* fd, int64_t* refusedUid);

// Connects to `path` (blocking, close-on-exec).
int32_t LocalConnect(const std::string& path, int32_t* fd);

// The user id of a connected peer, from the kernel.
int32_t LocalPeerUid(int32_t fd, uint32_t* uid);

// Whether `uid` may use a channel of this process: the same user, or root.
bool LocalPeerAllowed(uint32_t uid);
