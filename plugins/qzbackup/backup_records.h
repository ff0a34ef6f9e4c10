// The two records that tie a database's archives together, as they are
// stored: the backup stamp ('BKst' 10800, 38 bytes, big-endian, in the
// resource file beside the structure) and `BackInfo`, the 512 bytes at the
// start of every archive file. Values are in machine order in memory; the
// codecs here are the one place that knows the stored bytes.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

namespace qzbackup {

constexpr int32_t kStampSize = 38;
constexpr int32_t kStampVersion = 18;
constexpr int16_t kStampId = 10800;

struct BackupStamp {
  int32_t version = kStampVersion;
  int16_t setsToKeep = 3;     // 0: no set is deleted
  int32_t nextFull = 1;       // the number of the next (or running) full backup
  int32_t logBase = 0;        // the full backup the log backups build on
  int32_t logCount = 0;       // log backups since that full backup
  uint32_t dataDate = 0;      // last backup with the data file, toolbox seconds
  uint32_t logDate = 0;       // last backup with the log
  int16_t reserved26 = 0;
  int16_t mirrorSetsToKeep = 3;  // 0 to 100
  int32_t nextMirror = 1;
  int32_t reserved34 = 0;
};

void EncodeStamp(const BackupStamp& stamp, uint8_t out[kStampSize]);
// False when fewer than 38 bytes are given.
bool DecodeStamp(const uint8_t* bytes, int32_t size, BackupStamp* stamp);

constexpr int32_t kBackInfoSize = 512;
constexpr uint32_t kBackInfoMagic = 6020;
constexpr uint32_t kBackInfoVersion = 18;

struct BackInfo {
  uint32_t built = 0;        // toolbox seconds
  uint8_t full = 0;          // a full backup (else log only)
  uint8_t withData = 0;
  uint8_t withStructure = 0;
  int16_t segment = 1;       // this file's number in the set
  uint32_t usableSize = 0;   // the file's capacity in bytes
  uint32_t dataLength = 0;
  uint32_t stampLength = 0;  // the resource file beside the structure
  uint32_t structureLength = 0;
  uint32_t structure2Length = 0;
  uint32_t logLength = 0;
  uint16_t setTag = 0;
  Str255 structureName{};    // at most 81 characters kept
  Str255 dataName{};         // at most 81
  Str255 logName{};          // at most 41
  uint16_t dataFinderFlags = 0;
  uint16_t structureFinderFlags = 0;
  uint32_t dataCreator = 0;  // "????" is stored as 'QZ>6'
  uint32_t dataType = 0;
  uint32_t dataSegmentCount = 0;
};

// A 32-bit value as the block stores most of them: the low 16 bits first,
// each half big-endian (74565 is 23 45 00 01).
void StoreHalfSwapped(uint8_t* at, uint32_t value);
uint32_t LoadHalfSwapped(const uint8_t* at);

void EncodeBackInfo(const BackInfo& info, uint8_t out[kBackInfoSize]);

}  // namespace qzbackup
