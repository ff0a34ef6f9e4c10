// The open-database dialog's memory between starts, kept in the auxiliary
// preferences file: the recently opened structures ('TXT#' 128) and the
// dialog's two options ('bprf' 128 "CreateFolder", 'bprf' 129
// "WebCompanion").
//
// 'TXT#' 128: a big-endian 16-bit count, then count length-prefixed paths
// (full Windows paths of structure files, Mac set, at most 255 characters),
// most recent first, at most 50. Paths are compared without regard to case.
// A resource whose count or strings overrun its bytes is read as far as it
// is whole and is not extended by the writers (they rewrite it whole from
// what was read).
//
// A missing preferences file, or a resource that cannot be read or written,
// leaves the list and the options as they are: readers answer the defaults.
// Every call leaves the current resource file as it found it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

constexpr ResType kRecentDatabasesType = FourCC("TXT#");
constexpr int16_t kRecentDatabasesId = 128;
constexpr int32_t kRecentDatabasesLimit = 50;
constexpr ResType kOpenDialogOptionType = FourCC("bprf");
constexpr int16_t kCreateFolderOptionId = 128;
constexpr int16_t kWebCompanionOptionId = 129;

// The list's bytes and back; decoding stops at the first entry that does not
// fit, so a damaged resource gives its whole entries only.
std::vector<std::string> DecodeRecentDatabases(const uint8_t* bytes, int32_t size);
std::vector<uint8_t> EncodeRecentDatabases(const std::vector<std::string>& paths);

// Equal paths, letter case aside (the user's upper case of each character).
bool SameDatabasePath(const std::string& a, const std::string& b);

// RecentDatabases as it stands in the preferences file; empty without one.
std::vector<std::string> RecentDatabases();
// Puts the structure's path first (moved up when listed, else added, the
// oldest dropped past 50). Nothing for a file given without a path.
void AddRecentDatabase(const FileSpec* structure);
// The same by path (Mac set).
void AddRecentDatabasePath(const std::string& path);
// Removes the first entry equal to the path.
void RemoveRecentDatabase(const char* path);

// An option's byte: created with the default (and its name) when missing;
// the default when the preferences file is not there.
uint8_t ReadOpenDialogOption(int16_t id, uint8_t defaultValue);
void WriteOpenDialogOption(int16_t id, uint8_t value);
