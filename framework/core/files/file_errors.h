// Result codes of the file, folder and file-stream operations, and the
// mapping of the system's last error onto them. Codes shared with the
// streams (200 end of data, 201 not open, 202 busy, 208 not found) are those
// of vstream.h.
#pragma once

#include <cstdint>

#include "framework/core/object/vstream.h"

namespace verr {
constexpr int16_t kDiskFull = 203;
constexpr int16_t kFileNotFound = 208;
constexpr int16_t kFolderNotCreated = 209;
constexpr int16_t kDeleteFailed = 210;
constexpr int16_t kCannotOpen = 211;
constexpr int16_t kCloseFailed = 212;
constexpr int16_t kReadOnlyAccess = 213;
constexpr int16_t kCloseRefused = 215;
constexpr int16_t kFolderNotEmpty = 216;
constexpr int16_t kAlreadyExists = 217;
constexpr int16_t kNameHasBackslash = 219;
constexpr int16_t kNoVolumeInfo = 401;
constexpr int16_t kSystemError = -1;
}  // namespace verr

// The code for the system's last error right after a failed call: 0 stays 0,
// 38 (end of file) is 200, 39 (disk full) is 203, anything else -1.
int16_t FileErrorFromSystem(uint32_t lastError);
// The same for win::GetLastError().
int16_t LastFileError();
