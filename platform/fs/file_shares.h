// Inside the file module: who has which file open, so that the Mac-style file
// numbers and the Windows-style handles keep one set of sharing rules within
// the process (another process of ours is not seen), and the mapping of
// system error numbers to the layer's codes.
//
// An opener states what it does with the file (read, write) and what it lets
// others do; an open that clashes with one already there is refused.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/base/types.h"

constexpr uint32_t kShareRead = 1;
constexpr uint32_t kShareWrite = 2;

// Registers an opener of the file `st` describes; answers its id, or 0 when it
// clashes with an opener already registered. `writeClash` (when given) tells
// whether the clash was with someone writing.
int32_t AddFileShare(const struct stat& st, uint32_t access, uint32_t share,
                     bool* writeClash = nullptr);
void RemoveFileShare(int32_t id);
// True while anyone in the process has the file open.
bool IsFileInUse(const struct stat& st);

// The layer's code for a failed system call's errno: -43 not found, -120 no
// such folder, -5000 access denied, -44 read-only volume, -34 disk full, -42
// too many open files, -37 bad name, -48 exists, -47 busy or not empty, -36
// for anything else.
OSErr ErrorFromErrno(int error);
