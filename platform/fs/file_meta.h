// Information the system keeps with a file beyond its bytes: the Mac file type
// and creator, inside the 60-byte "AFP info" record that Windows keeps in the
// named stream ":AFP_AfpInfo", the Windows hidden flag and a creation time
// that was set on purpose.
//
// Each item is an extended attribute of the file ("user.qz.afpinfo" holds the
// record's bytes exactly as the stream has them; "user.qz.hidden" one byte).
// Where the file system refuses extended attributes, a hidden side file in the
// same folder holds the same bytes: ".qzmeta.afpinfo.<name>". Listings of the
// file module leave side files out; deleting, renaming and copying a file
// through the module carry its information along.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr int32_t kAfpInfoSize = 60;

// A fresh record: signature "AFP\0", version 1.0, backup time unset, the type
// and creator big-endian at 16 and 20, the byte 4 at 48.
std::vector<uint8_t> NewAfpInfo(OSType type, OSType creator);

// The stored record; false when the file has none (or it cannot be read).
// At most 4096 bytes are read.
bool ReadAfpInfo(const std::string& posixPath, std::vector<uint8_t>* bytes);
// Replaces the stored record. Errors: -43 no such file, -36 cannot store.
OSErr WriteAfpInfo(const std::string& posixPath, const std::vector<uint8_t>& bytes);

// Type and creator from the record; both 0 when the file has no valid record.
void GetTypeAndCreator(const std::string& posixPath, OSType* type, OSType* creator);
// Puts type and creator into the record, making one when there is none.
OSErr SetTypeAndCreator(const std::string& posixPath, OSType type, OSType creator);

bool GetHiddenFlag(const std::string& posixPath);
OSErr SetHiddenFlag(const std::string& posixPath, bool hidden);

// A creation time kept for the file (100-ns units since 1601, as a Windows
// file time); false when none was set.
bool GetCreationFileTime(const std::string& posixPath, uint64_t* fileTime);
OSErr SetCreationFileTime(const std::string& posixPath, uint64_t fileTime);
// The file system's own birth time of the file (statx), as a Windows file
// time; false where the file system keeps none.
bool GetBirthFileTime(const std::string& posixPath, uint64_t* fileTime);

// Carry the information of one file to another (rename, copy) or drop it.
void MoveFileMeta(const std::string& from, const std::string& to);
void CopyFileMeta(const std::string& from, const std::string& to);
void RemoveFileMeta(const std::string& posixPath);
// True for the name of a side file (never shown in listings).
bool IsFileMetaName(const std::string& name);

// Tests: store in side files even where extended attributes work.
void UseFileMetaSideFiles(bool always);
