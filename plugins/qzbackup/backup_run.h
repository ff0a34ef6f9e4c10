// `BackupRun`: the state of one backup run that the copy engine, the
// archive files and the stamp share. One per run, made from the block the
// server hands to BackupEntry (read by role: this server puts the data
// file's name first) and freed at its end; it owns its buffer, its handles
// and the files it opens (the archive segment, the stamp file, the further
// files), never the database's files, which the server lent it.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzbackup/backup_records.h"

struct LogFileHeader;
struct NetComponentBlock;

namespace qzbackup {
struct VolumeTable;
struct BackupWindowState;
}

namespace qzbackup {

// Run states.
constexpr int16_t kRunNotStarted = -1;
constexpr int16_t kRunGoing = 0;
constexpr int16_t kRunFailed = 3;

// The sources of a full backup in the order they are copied.
enum class Source : int16_t {
  kNone,
  kStructure1,
  kStructure2,
  kData,
  kStamp,
  kDataSegment,
  kFurther,
  kLog,
};

// A further file of the project (entries of 310 bytes in the project's
// record, machine order in memory).
constexpr int32_t kProjectHeadSize = 350;
constexpr int32_t kFurtherEntrySize = 310;
constexpr int32_t kFurtherFolder = 0;     // PString, 256
constexpr int32_t kFurtherName = 256;     // PString, 32
constexpr int32_t kFurtherCopied = 288;
constexpr int32_t kFurtherDataLength = 294;
constexpr int32_t kFurtherResLength = 298;
constexpr int32_t kProjectVersion = 18;
constexpr int32_t kProjectTarget = 4;     // PString, 256: the target folder's path
constexpr int32_t kProjectFurtherCount = 348;
constexpr int32_t kProjectMinSize = 660;

// A data segment of the database (40-byte entries).
constexpr int32_t kSegmentEntrySize = 40;

struct BackupRun {
  // Files of the run (the server's, lent) and their names.
  Str255 structureName{};
  Str255 dataName{};
  Str255 logName{};
  int16_t structureFolder = 0;  // working-directory references
  int16_t dataFolder = 0;
  int16_t structureRef1 = 0;
  int16_t structureRef2 = 0;
  int16_t dataRef = 0;
  int16_t logRef = 0;
  int16_t logFolder = 0;  // working-directory reference of the log's folder
  // The host's live log (its file reference and header, lent by the host's
  // block; null when the host gave none).
  int16_t* hostLogRef = nullptr;
  LogFileHeader* hostLogHeader = nullptr;
  int32_t structureLength1 = 0;
  int32_t structureLength2 = 0;
  int32_t dataLength = 0;
  int32_t stampLength = 0;
  int32_t logLength = 0;

  // Options and modes.
  uint8_t fullBackup = 1;
  uint8_t withData = 1;
  uint8_t withStructure = 1;
  uint8_t withLog = 0;
  uint8_t verifyWrites = 0;
  uint8_t removableMedia = 0;
  uint8_t deleteOldSets = 0;
  uint8_t projectOption2 = 0;  // a structure-only copy counts as a set
  uint8_t toDisk = 1;
  uint8_t localFiles = 1;
  uint8_t interactive = 0;
  uint8_t serverHost = 1;
  uint8_t nextEnclosure = 0;
  uint8_t finishedOk = 0;
  uint8_t copyEnded = 0;  // the archive closed after the last step
  int16_t phaseText = 10805;
  uint16_t setTag = 0;
  int16_t segmentSizeMB = 2048;

  // Data segments: handle of 40-byte entries (16-bit reference, 32-bit
  // length at 2, PString name of 32 bytes at 6, 16-bit volume at 38).
  Handle dataSegments = nullptr;
  int32_t dataSegmentCount = 1;
  int16_t currentDataSegment = 1;
  // The project's record (machine order): target folder, further files.
  Handle project = nullptr;
  // Its file (a resource file of type 'QBpr'; 0 none), its name as shown,
  // its further files (string list 'STR#' 10800), its note ('STR '), the
  // log server's address ('Mirr', up to 256 bytes, no length byte).
  int16_t projectRefnum = 0;
  Str255 projectName{};
  Handle otherFiles = nullptr;
  Str255 note{};
  uint8_t projectChanged = 0;
  uint8_t mirrorAddress[256] = {};
  int16_t mirrorAddressLength = 0;
  uint8_t databaseHasLog = 0;
  uint8_t clientHost = 0;
  uint8_t mirrorMode = 0;
  int16_t currentVolume = -1;
  // The target volumes as a client's window got them from the server (the
  // run's own, made at the first such reply; null before).
  VolumeTable* volumes = nullptr;
  int16_t componentKind = 0;  // the chosen network component's kind (0 none)
  int16_t otherFileIndex = 0;
  int16_t otherDataRef = 0;

  // The stamp and the resource file that holds it (open for the run).
  BackupStamp stamp;
  int16_t stampFile = -1;
  int16_t stampSourceRef = 0;  // its bytes, opened for reading while copied

  // Copy engine.
  uint8_t* buffer = nullptr;  // bufferSize + 10240 bytes
  int32_t bufferSize = 204800;
  uint32_t columnParity[128] = {};
  uint32_t rowParity[128] = {};  // 40 words used; the rest of the 512 bytes stays zero
  int32_t segmentOffsetCount = 0;
  Source source = Source::kNone;
  int16_t sourceRef = 0;
  int16_t segmentNumber = 0;
  int16_t savedSegmentNumber = 0;  // when the log phase began
  int16_t archiveRef = -1;
  int64_t spaceLeft = 0;
  int64_t segmentSize = 0;
  int64_t bytesToWrite = 0;
  int64_t totalSize = 0;
  int64_t bytesLeft = 0;
  int64_t bytesDone = 0;
  int32_t archivePosition = 0;
  // 'SOMM': 12-byte records of two {16-bit segment, 32-bit offset}
  // positions, machine order.
  Handle fileTable = nullptr;
  Str63 archiveName{};       // the current segment's name
  Str63 firstSegmentName{};  // the first segment's (the companion's stem)

  // The link to the log server (mirror_link.h, mirror_info.h).
  NetComponentBlock* ncBlock = nullptr;  // 60 zero bytes at first use, the run's
  void (*ncEntry)(NetComponentBlock*) = nullptr;
  int16_t componentCount = 0;
  int16_t componentIndex = -1;
  int32_t ncConnection = 0;
  int32_t ncContext = 0;
  uint8_t* addressText = nullptr;  // 256 bytes each, the run's
  uint8_t* selectName = nullptr;
  uint8_t* findName = nullptr;
  uint8_t* transfer = nullptr;     // kPieceSize + 1 bytes
  uint8_t connected = 0;
  uint8_t mirrorInfoRead = 0;
  uint8_t readingInfo = 0;
  int16_t mirrorIndex = -1;
  int16_t serverCount = 0;
  int16_t mirrorResult = 0;
  Str255 serverName{};
  intptr_t serverAddress = 0;
  uint8_t mirrorInfo[212] = {};
  uint32_t dataStamp = 0;
  int64_t readPosition = 0;   // in the file being sent
  int64_t fileBytesLeft = 0;
  int32_t bytesWritten = 0;
  int32_t progress = 0;

  // The window of an interactive run (backup_window.h; null without one).
  BackupWindowState* panels = nullptr;

  int16_t state = kRunNotStarted;
  int16_t error = 0;
};

// A run with its copy buffer; null when memory is short.
BackupRun* NewBackupRun();
// Closes what the run opened and frees what it owns.
void DisposeBackupRun(BackupRun* run);

// The server's backup block (the 426 bytes of files at its start, as the
// host lays them out: data name at 0, its folder at 82, structure name at
// 152, its folder at 234, references at 304 to 308, full at 310, log
// reference at 312, log name at 314, its folder at 356).
void ReadRunBlock(const uint8_t* files, BackupRun* run);
// The run's files in that layout again (426 bytes, the folders' unused
// bytes zero): what ReadRunBlock reads back into another run.
void WriteRunBlock(const BackupRun& run, uint8_t* files);

// The project's target folder (a Windows path ending with "\"), empty when
// none is set.
void ProjectTarget(const BackupRun& run, StringPtr path);
int16_t FurtherFileCount(const BackupRun& run);
uint8_t* FurtherEntry(const BackupRun& run, int16_t index);  // 0-based

}  // namespace qzbackup
