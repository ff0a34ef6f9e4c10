// Error codes of the layer. Negative codes follow the classic convention the
// whole system tests for; callers compare against these numbers.
#pragma once

#include "platform/base/types.h"

namespace qzerr {
constexpr OSErr kNone = 0;
constexpr OSErr kQueueEmpty = -1;        // end of data
constexpr OSErr kParam = -50;            // bad parameter
// Files
constexpr OSErr kDirFull = -33;
constexpr OSErr kDiskFull = -34;
constexpr OSErr kNoSuchVolume = -35;
constexpr OSErr kIO = -36;
constexpr OSErr kBadName = -37;
constexpr OSErr kFileNotOpen = -38;
constexpr OSErr kEndOfFile = -39;
constexpr OSErr kPosition = -40;         // position before the start of the file
constexpr OSErr kTooManyFiles = -42;
constexpr OSErr kFileNotFound = -43;
constexpr OSErr kWriteProtected = -44;
constexpr OSErr kFileLocked = -45;
constexpr OSErr kVolumeLocked = -46;
constexpr OSErr kFileBusy = -47;
constexpr OSErr kDuplicateName = -48;
constexpr OSErr kOpenWrite = -49;        // already open with write permission
constexpr OSErr kBadRefNum = -51;
constexpr OSErr kWritePermission = -61;
constexpr OSErr kDirNotFound = -120;
constexpr OSErr kAccessDenied = -5000;
// Memory
constexpr OSErr kMemFull = -108;         // not enough memory
constexpr OSErr kNilHandle = -109;
constexpr OSErr kMemWrongZone = -111;
constexpr OSErr kMemPurged = -112;
constexpr OSErr kMemLocked = -117;       // block is locked
// Resources
constexpr OSErr kResourceNotFound = -192;
constexpr OSErr kResourceFileNotFound = -193;
constexpr OSErr kAddResourceFailed = -194;
constexpr OSErr kRemoveResourceFailed = -196;
constexpr OSErr kResourceAttributes = -198;
constexpr OSErr kMapRead = -199;         // damaged resource map
}  // namespace qzerr

// Result codes of the Windows-style calls: what GetLastError answers and what
// the registry calls return.
namespace win {
constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr uint32_t ERROR_ACCESS_DENIED = 5;
constexpr uint32_t ERROR_INVALID_HANDLE = 6;
constexpr uint32_t ERROR_NOT_SAME_DEVICE = 17;
constexpr uint32_t ERROR_NO_MORE_FILES = 18;
constexpr uint32_t ERROR_WRITE_PROTECT = 19;
constexpr uint32_t ERROR_GEN_FAILURE = 31;
constexpr uint32_t ERROR_SHARING_VIOLATION = 32;
constexpr uint32_t ERROR_HANDLE_EOF = 38;
constexpr uint32_t ERROR_HANDLE_DISK_FULL = 39;
constexpr uint32_t ERROR_FILE_EXISTS = 80;
constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr uint32_t ERROR_INVALID_NAME = 123;
constexpr uint32_t ERROR_MOD_NOT_FOUND = 126;
constexpr uint32_t ERROR_PROC_NOT_FOUND = 127;
constexpr uint32_t ERROR_NEGATIVE_SEEK = 131;
constexpr uint32_t ERROR_DIR_NOT_EMPTY = 145;
constexpr uint32_t ERROR_ALREADY_EXISTS = 183;
constexpr uint32_t ERROR_BAD_EXE_FORMAT = 193;
constexpr uint32_t ERROR_MORE_DATA = 234;
constexpr uint32_t ERROR_NO_MORE_ITEMS = 259;
constexpr uint32_t ERROR_CANTWRITE = 1013;
constexpr uint32_t ERROR_KEY_DELETED = 1018;
}  // namespace win
