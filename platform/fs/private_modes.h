// The modes the server gives what it creates: files and folders that only
// its own user can read (a database's structure holds the password keys, its
// data and journal the records, the logs who asked for what).
//
// Contract: used at creation only; a file that exists keeps its mode when it
// is rewritten.
#pragma once

#include <sys/types.h>

constexpr mode_t kPrivateFileMode = 0600;
constexpr mode_t kPrivateFolderMode = 0700;
