// The plug-in's result codes and the item of their text in the message list
// (STR# 10804) that command 39 reads.
#pragma once

#include <cstdint>

namespace qzbackup {

constexpr int16_t kBackupMessageList = 10804;
// The run's own codes.
constexpr int16_t kBackupOldProject = 1101;
constexpr int16_t kBackupBadProject = 1102;
constexpr int16_t kBackupAlreadyRunning = 1301;
constexpr int16_t kBackupNotRunningCode = 1302;
constexpr int16_t kBackupVolumeOutOfRange = 1303;
constexpr int16_t kBackupCannotStart = 1304;
constexpr int16_t kBackupServerRefused = 1305;
constexpr int16_t kBackupNoTargetFolder = 1306;
constexpr int16_t kBackupNoTarget = 1401;
constexpr int16_t kBackupNoLog = 1403;
constexpr int16_t kBackupInTransaction = 1404;

// The item of a code's text; 13 for a code the list does not know.
int16_t BackupMessageItem(int16_t code);

}  // namespace qzbackup
