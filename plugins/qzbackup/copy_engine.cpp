#include "plugins/qzbackup/copy_engine.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_folders.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "platform/ui/message_box.h"
#include "plugins/qzbackup/backup_dialogs.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_parity.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_stamp.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/mirror_info.h"

namespace qzbackup {

namespace {

constexpr int32_t kPositionRecord = 12;
constexpr uint32_t kCreator = FourCC("QBk6");
constexpr uint32_t kFirstSegmentType = FourCC("QZfb");
constexpr uint32_t kLaterSegmentType = FourCC("QZf2");
constexpr int16_t kCompanionId = 10800;
constexpr int16_t kStructureUnlock = 140;
constexpr int16_t kStructureLock = 141;

void Fail(BackupRun* run, int16_t error) {
  run->state = kRunFailed;
  if (run->error == 0) run->error = error;
}

// Position `which` (0 first, 1 second) of record `record` of 'SOMM'.
void RecordPosition(BackupRun* run, int32_t record, int32_t which) {
  if (run->fileTable == nullptr) return;
  const int32_t at = record * kPositionRecord + which * 6;
  if (at + 6 > HandleByteSize(run->fileTable)) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(*run->fileTable) + at;
  std::memcpy(p, &run->segmentNumber, 2);
  std::memcpy(p + 2, &run->archivePosition, 4);
}

void NewFileTable(BackupRun* run) {
  const int32_t records = FurtherFileCount(*run) + run->dataSegmentCount + 2;
  if (run->fileTable) FreeHandle(run->fileTable);
  run->fileTable = AllocHandle(records * kPositionRecord);
  if (run->fileTable == nullptr) return;
  for (int32_t r = 0; r < records * 2; ++r) {
    uint8_t* p = reinterpret_cast<uint8_t*>(*run->fileTable) + r * 6;
    const int16_t one = 1;
    const int32_t start = kBackInfoSize;
    std::memcpy(p, &one, 2);
    std::memcpy(p + 2, &start, 4);
  }
}

int32_t SegmentLength(const BackupRun& run, int32_t k) {
  int32_t length = 0;
  if (run.dataSegments && k >= 1 && k * kSegmentEntrySize <= HandleByteSize(run.dataSegments))
    std::memcpy(&length, *run.dataSegments + (k - 1) * kSegmentEntrySize + 2, 4);
  return length;
}

int16_t SegmentRef(const BackupRun& run, int32_t k) {
  int16_t ref = 0;
  if (run.dataSegments && k >= 1 && k * kSegmentEntrySize <= HandleByteSize(run.dataSegments))
    std::memcpy(&ref, *run.dataSegments + (k - 1) * kSegmentEntrySize, 2);
  return ref;
}

void PathOf(ConstStringPtr folder, ConstStringPtr name, StringPtr path) {
  CopyPString(folder, path);
  AppendText(path, name);
}

// The data fork of the stamp's resource file, read while it is copied.
int16_t OpenStampBytes(const BackupRun& run) {
  Str255 name;
  CopyPString(run.structureName, name);
  SetNameExtension(name, "QZR");
  int16_t ref = 0;
  return OpenFileByName(name, run.structureFolder, 1, &ref) == 0 ? ref : int16_t(0);
}

void StartSource(BackupRun* run, Source source, int16_t ref, int32_t length) {
  run->source = source;
  run->sourceRef = ref;
  run->bytesLeft = ref > 0 ? length : 0;
  run->bytesDone = 0;
}

// The next further file's data part from the walk's place on; a part of
// length 0 is taken as copied with nothing to copy.
void NextEnclosure(BackupRun* run) {
  DebugTrace("next enclosure");
  if (run->otherDataRef > 0) (void)FSClose(run->otherDataRef);  // read only
  run->otherDataRef = 0;
  const int16_t count = FurtherFileCount(*run);
  while (run->otherFileIndex < count) {
    const int16_t f = run->otherFileIndex++;
    uint8_t* entry = FurtherEntry(*run, f);
    int32_t dataLength, resLength;
    std::memcpy(&dataLength, entry + kFurtherDataLength, 4);
    std::memcpy(&resLength, entry + kFurtherResLength, 4);
    // Files here have no resource part.
    if (resLength > 0) DebugTrace("should not happen");
    if (dataLength < 1) {
      entry[kFurtherCopied] = 1;
      continue;
    }
    Str255 path;
    PathOf(entry + kFurtherFolder, entry + kFurtherName, path);
    int16_t ref = 0;
    OSErr err = OpenFileByName(path, 0, 1, &ref);
    int32_t length = 0;
    if (err == 0) err = GetEOF(ref, &length);
    if (!CheckErr(err, "FSOpen Other")) {
      if (ref > 0) (void)FSClose(ref);
      entry[kFurtherCopied] = 0;
      continue;
    }
    std::memcpy(entry + kFurtherDataLength, &length, 4);
    entry[kFurtherCopied] = 1;
    run->otherDataRef = ref;
    StartSource(run, Source::kFurther, ref, length);
    RecordPosition(run, run->dataSegmentCount + 1 + f, 0);
    return;
  }
  StartSource(run, Source::kNone, 0, 0);
}

// After a finished source, the next one of a full backup.
void NextSource(BackupRun* run) {
  switch (run->source) {
    case Source::kStructure1:
      StartSource(run, Source::kStructure2, run->structureRef2, run->structureLength2);
      RecordPosition(run, 0, 0);
      return;
    case Source::kStructure2:
      if (run->serverHost) {
        EntryParamBlock b{};
        // A structure left locked is released by the host at the run's end.
        (void)CallBackupHost(kStructureUnlock, &b);
      }
      if (run->withData) {
        StartSource(run, Source::kData, run->dataRef, run->dataLength);
        RecordPosition(run, 1, 0);
        run->phaseText = 10806;
        return;
      }
      break;
    case Source::kData:
      if (run->stampSourceRef <= 0) run->stampSourceRef = OpenStampBytes(*run);
      StartSource(run, Source::kStamp, run->stampSourceRef, run->stampLength);
      RecordPosition(run, 1, 1);
      return;
    case Source::kStamp:
    case Source::kDataSegment: {
      const int16_t next = run->source == Source::kStamp ? 2 : int16_t(run->currentDataSegment + 1);
      if (next <= run->dataSegmentCount) {
        run->currentDataSegment = next;
        StartSource(run, Source::kDataSegment, SegmentRef(*run, next), SegmentLength(*run, next));
        RecordPosition(run, next, 0);
        return;
      }
      break;
    }
    case Source::kFurther:
      NextEnclosure(run);
      return;
    case Source::kLog:
      StartSource(run, Source::kNone, 0, 0);
      return;
    case Source::kNone:
      return;
  }
  run->phaseText = 10808;
  run->nextEnclosure = 1;
  NextEnclosure(run);
}

// Room left on the target volume in bytes, and its allocation block size.
int64_t TargetFree(ConstStringPtr target, uint32_t* blockBytes) {
  char root[4] = {char(target[0] > 0 ? target[1] : 'C'), ':', '\\', 0};
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  *blockBytes = 512;
  if (!win::GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &total)) return 0;
  *blockBytes = sectors * bytes;
  return int64_t(sectors) * bytes * freeClusters;
}

// The room kept on the first volume for the companion file.
int64_t CompanionRoom(const BackupRun& run, uint32_t blockBytes) {
  const int64_t b = blockBytes ? blockBytes : 512;
  const int64_t records = int64_t(run.dataSegmentCount + FurtherFileCount(run)) * 12;
  const int64_t segments = run.dataSegments ? HandleByteSize(run.dataSegments) : 0;
  const int64_t project = run.project ? HandleByteSize(run.project) : 0;
  return b * ((records + segments + project + 524) / b + 1);
}

// One chunk of the current source into the open segment.
void Chunk(BackupRun* run) {
  int64_t n = std::min<int64_t>(run->spaceLeft, kStepSpace) / kUnitOnDisk * kUnitBytes;
  n = std::min<int64_t>({n, run->bufferSize, run->bytesLeft});
  if (n < 1) return;
  uint8_t* buffer = run->buffer;
  OSErr err = SetFPos(run->sourceRef, 1, int32_t(run->bytesDone));
  int32_t count = int32_t(n);
  if (err == 0) err = FSRead(run->sourceRef, &count, buffer);
  if (err == 0 && count != n) err = -39;
  if (!CheckErr(err, "FSRead")) return Fail(run, err);
  const int32_t units = int32_t((n - 1) / kUnitBytes) + 1;
  // The last unit's tail is zero, whatever an earlier chunk left there.
  std::memset(buffer + n, 0, size_t(int64_t(units) * kUnitBytes - n));
  for (int32_t k = units - 1; k >= 0; --k) {
    uint8_t* unit = buffer + int64_t(k) * kUnitOnDisk;
    ComputeParity(buffer + int64_t(k) * kUnitBytes, run->columnParity, run->rowParity);
    std::memmove(unit, buffer + int64_t(k) * kUnitBytes, kUnitBytes);
    std::memcpy(unit + kUnitBytes, run->columnParity, kPieceBytes);
    std::memset(unit + kUnitBytes + kPieceBytes, 0, kPieceBytes);
    std::memcpy(unit + kUnitBytes + kPieceBytes, run->rowParity, kPiecesPerUnit * 4);
  }
  const int32_t length = units * kUnitOnDisk;
  err = SetFPos(run->archiveRef, 1, run->archivePosition);
  count = length;
  if (err == 0) err = FSWrite(run->archiveRef, &count, buffer);
  if (!CheckErr(err, "FSWrite")) return Fail(run, err);
  if (run->verifyWrites) {
    const uint8_t written = XorChecksum(buffer, length);
    err = SetFPos(run->archiveRef, 1, run->archivePosition);
    count = length;
    if (err == 0) err = FSRead(run->archiveRef, &count, buffer);
    if (err == 0 && XorChecksum(buffer, length) != written) err = qzerr::kIO;
    if (!CheckErr(err, "verify")) return Fail(run, err);
  }
  run->bytesDone += n;
  run->bytesLeft -= n;
  run->archivePosition += length;
  run->spaceLeft -= length;
  run->segmentOffsetCount += kPiecesPerUnit;
  run->bytesToWrite -= length;
}

}  // namespace

int64_t RoundToUnit(int64_t n) { return (n + kUnitBytes - 1) / kUnitBytes * kUnitBytes; }

int64_t UnitsOnDisk(int64_t n) {
  const int64_t rounded = RoundToUnit(n);
  return rounded + rounded / kUnitBytes * 1024;
}

int64_t CapacityOf(int64_t free) { return free <= kBackInfoSize ? 0 : (free - kBackInfoSize) / kUnitOnDisk * kUnitOnDisk; }

namespace {

// The number text, and for a log backup its letters, appended to the base.
void FinishName(StringPtr name, ConstStringPtr number, ConstStringPtr letters, bool full, int16_t segment,
                bool longNames) {
  AppendText(name, number);
  if (letters[0]) {
    AppendCText(name, "-");
    AppendText(name, letters);
  }
  if (!full) return SetNameExtension(name, "QBL");
  if (longNames && segment > 1) {
    Str255 text;
    LongToDecimalText(segment, text);
    AppendCText(name, "-");
    AppendText(name, text);
  }
  SetNameExtension(name, segment > 1 ? "QBS" : "QBK");
}

}  // namespace

void ArchiveName(BackupRun* run, StringPtr name, int32_t number, int16_t segment, bool longNames) {
  if (name[0] == 0) CopyPString(run->fullBackup ? run->dataName : run->logName, name);
  StripExtension(name);
  Str255 digits, letters;
  letters[0] = 0;
  if (run->fullBackup) {
    ThreeDigitText(number, digits);
  } else {
    // A log backup is named after the full backup its logs build on.
    ThreeDigitText(number == run->stamp.nextFull ? run->stamp.logBase : number - 1, digits);
    if (longNames && run->withData) run->stamp.logCount = 0;
    else if (longNames) NumberToLetters((run->stamp.logCount + 1) % (26 * 26 * 26 * 26), letters);
  }
  if (!longNames) ShortenName(name, 5);
  FinishName(name, digits, letters, run->fullBackup, segment, longNames);
}

void ArchiveName(const BackupRun& run, StringPtr name, int32_t number, int16_t segment) {
  if (name[0] == 0) CopyPString(run.dataName, name);
  StripExtension(name);
  Str255 digits, letters;
  letters[0] = 0;
  ThreeDigitText(number, digits);
  FinishName(name, digits, letters, true, segment, true);
}

void ReadSourceLengths(BackupRun* run) {
  struct Length {
    int16_t ref;
    int32_t* length;
    const char* name;
  };
  const Length lengths[] = {{run->dataRef, &run->dataLength, "datarefnum"},
                            {run->structureRef1, &run->structureLength1, "structrefnum1"},
                            {run->structureRef2, &run->structureLength2, "structrefnum2"},
                            {run->logRef, &run->logLength, "logrefnum"}};
  for (const Length& l : lengths) {
    *l.length = 0;
    if (l.ref <= 0) continue;
    const OSErr err = GetEOF(l.ref, l.length);
    if (!CheckErr(err, l.name)) Fail(run, err);
  }
  run->stampLength = 0;
  if (const int16_t ref = OpenStampBytes(*run)) {
    if (!CheckErr(GetEOF(ref, &run->stampLength), "datarefnum2")) Fail(run, qzerr::kIO);
    (void)FSClose(ref);
  }
}

void ComputeSizes(BackupRun* run) {
  if (!run->fullBackup) {
    // The log alone, into local archives.
    run->totalSize = run->bytesToWrite = UnitsOnDisk(run->logLength);
    StartSource(run, Source::kLog, run->logRef, run->logLength);
    return;
  }
  int64_t total = 0;
  if (run->withData) {
    total += RoundToUnit(run->dataLength) + RoundToUnit(run->stampLength);
    for (int32_t k = 2; k <= run->dataSegmentCount; ++k) total += RoundToUnit(SegmentLength(*run, k));
  }
  if (run->withStructure) total += RoundToUnit(run->structureLength1) + RoundToUnit(run->structureLength2);
  for (int16_t f = 0; f < FurtherFileCount(*run); ++f) {
    const uint8_t* entry = FurtherEntry(*run, f);
    int32_t dataLength, resLength;
    std::memcpy(&dataLength, entry + kFurtherDataLength, 4);
    std::memcpy(&resLength, entry + kFurtherResLength, 4);
    total += RoundToUnit(dataLength) + RoundToUnit(resLength);
  }
  total = UnitsOnDisk(total);
  run->totalSize = run->bytesToWrite = total;
  if (run->state == kRunNotStarted) {
    if (run->withStructure) StartSource(run, Source::kStructure1, run->structureRef1, run->structureLength1);
    else if (run->withData) StartSource(run, Source::kData, run->dataRef, run->dataLength);
    else StartSource(run, Source::kNone, 0, 0);
  }
}

int16_t OpenSegmentFile(BackupRun* run) {
  if (run->clientHost) {
    // The server opens the segment on its volume; its figures come back.
    uint8_t open = 0;
    const int16_t status = BackupRequest(110, 0, &open, nullptr);
    if (status != 0 || !open) {
      Fail(run, status != 0 ? status : kNoSegmentOpened);
      return 3;
    }
    const int16_t figures = BackupRequest(109, reinterpret_cast<intptr_t>(run), nullptr, nullptr);
    if (figures != 0) {
      Fail(run, figures);
      return 3;
    }
    run->state = kRunGoing;
    return 1;
  }
  Str255 target;
  ProjectTarget(*run, target);
  if (target[0] == 0) {
    Fail(run, kBackupNoTargetFolder);
    return 3;
  }
  ++run->segmentNumber;
  uint32_t blockBytes = 512;
  int64_t free = TargetFree(target, &blockBytes);
  if (run->segmentSizeMB > 0) free = std::min<int64_t>(free, int64_t(run->segmentSizeMB) * 1048576);
  // A file's positions stop at 2^31 - 1 bytes: a segment uses no more room,
  // whatever the volume and the segment size allow.
  free = std::min<int64_t>(free, 2147483647);
  run->archiveName[0] = 0;
  ArchiveName(run, run->archiveName, run->stamp.nextFull, run->segmentNumber, true);
  if (run->segmentNumber == 1) CopyPString(run->archiveName, run->firstSegmentName);
  Str255 path;
  PathOf(target, run->archiveName, path);
  OSErr err = CreateFileByName(path, 0, kCreator, run->segmentNumber == 1 ? kFirstSegmentType : kLaterSegmentType);
  if (err != 0) {
    CheckErr(err, "create");
    --run->segmentNumber;
    Fail(run, err);
    return 3;
  }
  free -= CompanionRoom(*run, blockBytes);
  int64_t capacity = CapacityOf(free) + kBackInfoSize;
  capacity = std::min<int64_t>(capacity, run->bytesToWrite + kBackInfoSize);
  int16_t ref = 0;
  if (capacity <= 10240 || (err = OpenFileByName(path, 0, 2, &ref)) != 0) {
    CheckErr(err, "fsopen");
    FileSpec spec;
    if (MakeFileSpec(0, 0, path, &spec) == 0) CheckErr(DeleteFileFromSpec(&spec), "delete");
    run->archiveRef = -1;
    --run->segmentNumber;
    Fail(run, err ? int16_t(err) : kNoSegmentOpened);
    return 3;
  }
  run->archiveRef = ref;
  run->archivePosition = 0;
  run->spaceLeft = run->segmentSize = capacity;
  run->state = kRunGoing;
  if (run->segmentNumber == 1) {
    NewFileTable(run);
    // No change of the structure while it is copied (released after it).
    if (run->fullBackup && run->serverHost && run->withStructure) {
      EntryParamBlock b{};
      // Refused, the structure stays as the suspension of the other
      // processes keeps it while the backup runs.
      (void)CallBackupHost(kStructureLock, &b);
    }
  }
  return 1;
}

int16_t NewArchiveFile(BackupRun* run, int16_t drive) {
  ++run->segmentNumber;
  if (!IsDisketteDrive(drive)) {
    --run->segmentNumber;
    return kNotADiskette;
  }
  const auto fail = [run](OSErr err) {
    --run->segmentNumber;
    return int16_t(err);
  };
  if (OSErr err = EraseDriveContents(drive)) return fail(err);
  run->archiveName[0] = 0;
  ArchiveName(run, run->archiveName, run->stamp.nextFull, run->segmentNumber, true);
  if (run->segmentNumber == 1) CopyPString(run->archiveName, run->firstSegmentName);
  Str255 root, path;
  const char letter = char('A' + drive - 1);
  const char rootText[] = {letter, ':', '\\', 0};
  SetPString(root, rootText);
  PathOf(root, run->archiveName, path);
  OSErr err = CreateFileByName(path, 0, kCreator, run->segmentNumber == 1 ? kFirstSegmentType : kLaterSegmentType);
  if (!CheckErr(err, "create")) return fail(err);
  int16_t ref = 0;
  if (!CheckErr(err = OpenFileByName(path, 0, 2, &ref), "fsopen")) return fail(err);
  // A file's length stops at 2^31 - 1 bytes: more room is not used.
  int64_t free = std::min<int64_t>(DriveFreeBytes64(drive), 2147483647);
  if (free == 0) free = 1400000;
  free -= 10240;
  if (!CheckErr(err = SetFileLength(ref, int32_t(free)), "fsopen")) {
    (void)FSClose(ref);
    return fail(err);
  }
  run->archiveRef = ref;
  run->archivePosition = 0;
  run->spaceLeft = run->segmentSize = CapacityOf(free) + kBackInfoSize;
  // The set's target becomes the diskette's root.
  if (run->project && HandleByteSize(run->project) >= kProjectMinSize)
    CopyPString(root, reinterpret_cast<uint8_t*>(*run->project) + kProjectTarget);
  if (run->segmentNumber == 1) NewFileTable(run);
  run->state = kRunGoing;
  return 0;
}

namespace {

// The target's drive (1 is A:), 0 when the target names none.
int16_t TargetDrive(const BackupRun& run) {
  Str255 target;
  ProjectTarget(run, target);
  if (target[0] < 2 || target[2] != ':') return 0;
  const char letter = char(target[1] >= 'a' && target[1] <= 'z' ? target[1] - 32 : target[1]);
  return letter >= 'A' && letter <= 'Z' ? int16_t(letter - 'A' + 1) : int16_t(0);
}

// The user is asked for the next disk of the set: the drive's alert, then
// the question with the volume's name. True when the disk is given.
bool AskForNextDisk(int16_t drive) {
  Str255 name{}, none{};
  name[0] = 2;
  name[1] = uint8_t('A' + drive - 1);
  name[2] = ':';
  (void)ShowBackupAlert(10813, name, none, none);
  Str255 ask{};
  BackupString(10801, 12, ask);
  std::string question(reinterpret_cast<const char*>(ask + 1), ask[0]);
  question += std::string(" ") + char('A' + drive - 1) + ":";
  return win::MessageBoxA(nullptr, question.c_str(), "QZ Backup", win::MB_OKCANCEL) == win::IDOK;
}

// A full segment: on removable media the next disk, asked for; otherwise
// the next segment file on the same volume, when a segment size leaves
// room for one. False when the run cannot go on.
bool NextVolume(BackupRun* run) {
  const int16_t drive = TargetDrive(*run);
  if (run->removableMedia && run->interactive && IsDisketteDrive(drive)) {
    if (!AskForNextDisk(drive)) {
      // Refused on the first disk, nothing was made: the run never started.
      if (run->segmentNumber <= 1) {
        run->state = kRunNotStarted;
        run->error = kBackupCancelled;
      } else {
        DebugTrace("alert 10803/3");
        Fail(run, kNextSegmentFailed);
      }
      return false;
    }
    if (const int16_t err = NewArchiveFile(run, drive)) {
      DebugTrace("alert 10803/3");
      Fail(run, err);
      return false;
    }
    return true;
  }
  // Without a segment size a volume that is full ends the run.
  if (run->segmentSizeMB <= 0 || OpenSegmentFile(run) != 1) {
    if (run->interactive) DebugTrace("alert 10803/3");
    Fail(run, kNextSegmentFailed);
    return false;
  }
  return true;
}

}  // namespace

bool CopyStep(BackupRun* run, uint32_t now) {
  if (run->state == kRunGoing && run->clientHost) {
    // The server copies; its figures come back for the window.
    // A step or its figures lost on the way fail the run.
    int16_t status = BackupRequest(108, 0, nullptr, nullptr);
    if (status == 0) status = BackupRequest(109, reinterpret_cast<intptr_t>(run), nullptr, nullptr);
    if (status != 0) {
      Fail(run, status);
      return false;
    }
    if (run->state != kRunGoing) return false;
    if (run->fileBytesLeft > 0) return true;
    if (!run->fullBackup || !run->toDisk) return false;
    // The server's full backup to disk goes on with its log into the same
    // set: the window shows the log phase from the server's figures.
    run->fullBackup = 0;
    run->withLog = 1;
    run->phaseText = 10807;
    run->progress = 0;
    run->bytesDone = 0;
    run->segmentNumber = 0;
    status = BackupRequest(109, reinterpret_cast<intptr_t>(run), nullptr, nullptr);
    if (status != 0) {
      Fail(run, status);
      return false;
    }
    run->segmentNumber = 1;
    return true;
  }
  // A log going to the log server is sent piece by piece.
  if (run->state == kRunGoing && SendingToServer(*run)) return SendLogStep(run);
  if (run->state != kRunGoing || run->archiveRef <= 0) return false;
  if (run->archivePosition == 0) WriteBackInfo(run, now);
  if (run->state == kRunGoing) Chunk(run);
  // A finished source hands over to the next; an empty one at once.
  while (run->state == kRunGoing && run->bytesLeft == 0 && run->source != Source::kNone) NextSource(run);
  if (run->state != kRunGoing || run->bytesLeft == 0) {
    if (run->state == kRunGoing) {
      if (run->localFiles && run->stamp.setsToKeep > 0)
        DeleteArchiveSet(*run, run->stamp.nextFull - run->stamp.setsToKeep);
      run->finishedOk = 1;
    }
    return false;
  }
  if (run->spaceLeft < kUnitOnDisk) {
    CheckErr(FSClose(run->archiveRef), "fsclose");
    run->archiveRef = -1;
    run->archivePosition = 0;
    if (!NextVolume(run)) return false;
  }
  return true;
}

namespace {

// The companion's records in their stored order, by the backup's swap
// procedure (the companion file is written without one installed).
void StoreProject(uint8_t* p, int32_t size) {
  BackupSwapProc(kSwapToFileOrder, FourCC("FLst"), size, reinterpret_cast<Ptr>(p));
}
void StorePositions(uint8_t* p, int32_t size) {
  BackupSwapProc(kSwapToFileOrder, FourCC("SOMM"), size, reinterpret_cast<Ptr>(p));
}
void StoreSegments(uint8_t* p, int32_t size) {
  BackupSwapProc(kSwapToFileOrder, FourCC("Segs"), size, reinterpret_cast<Ptr>(p));
}

Handle StoredCopy(Handle h, void (*store)(uint8_t*, int32_t)) {
  if (h == nullptr) return AllocHandle(0);
  Handle copy = h;
  if (CloneHandle(&copy) != 0) return nullptr;
  store(reinterpret_cast<uint8_t*>(*copy), HandleByteSize(copy));
  return copy;
}

// The project's record with only the further files copied by this run,
// and the position table to match.
void KeepCopiedFiles(BackupRun* run, Handle project, Handle positions) {
  uint8_t* p = reinterpret_cast<uint8_t*>(*project);
  uint8_t* table = reinterpret_cast<uint8_t*>(*positions);
  const int16_t count = FurtherFileCount(*run);
  int16_t kept = 0;
  for (int16_t f = 0; f < count; ++f) {
    uint8_t* entry = p + kProjectHeadSize + f * kFurtherEntrySize;
    if (!entry[kFurtherCopied]) continue;
    if (kept != f) {
      std::memmove(p + kProjectHeadSize + kept * kFurtherEntrySize, entry, kFurtherEntrySize);
      std::memmove(table + (run->dataSegmentCount + 1 + kept) * kPositionRecord,
                   table + (run->dataSegmentCount + 1 + f) * kPositionRecord, kPositionRecord);
    }
    ++kept;
  }
  std::memcpy(p + kProjectFurtherCount, &kept, 2);
  const int32_t projectSize = std::max(kProjectMinSize, kProjectHeadSize + kept * kFurtherEntrySize);
  ResizeHandle(project, std::min(projectSize, HandleByteSize(project)));
  ResizeHandle(positions, (run->dataSegmentCount + 2 + kept) * kPositionRecord);
}

bool WriteCompanion(BackupRun* run) {
  if (run->fileTable == nullptr || run->project == nullptr) return false;
  // The first part of the structure, or else the data file, starts the set.
  const int32_t first = run->withStructure ? 6 : run->withData ? kPositionRecord : -1;
  if (first >= 0) {
    uint8_t* p = reinterpret_cast<uint8_t*>(*run->fileTable) + first;
    const int16_t one = 1;
    const int32_t start = kBackInfoSize;
    std::memcpy(p, &one, 2);
    std::memcpy(p + 2, &start, 4);
  }
  Str255 target, path;
  ProjectTarget(*run, target);
  Str255 name;
  CopyPString(run->firstSegmentName, name);
  SetNameExtension(name, "QBR");
  PathOf(target, name, path);
  CreateResourceFile(path);
  const int16_t kept = CurrentResourceFile();
  const int16_t file = OpenResourceFile(path);
  if (file < 0) {
    DebugTrace("HOpenResFile failed");
    return false;
  }
  Handle project = run->project;
  Handle positions = run->fileTable;
  if (CloneHandle(&project) != 0) {
    CloseResourceFile(file);
    SelectResourceFile(kept);
    return false;
  }
  if (CloneHandle(&positions) != 0) {
    FreeHandle(project);
    CloseResourceFile(file);
    SelectResourceFile(kept);
    return false;
  }
  KeepCopiedFiles(run, project, positions);
  StoreProject(reinterpret_cast<uint8_t*>(*project), HandleByteSize(project));
  StorePositions(reinterpret_cast<uint8_t*>(*positions), HandleByteSize(positions));
  Handle segments = StoredCopy(run->dataSegments, StoreSegments);
  SelectResourceFile(file);
  // The file owns what it took and frees it as it closes; what it refused
  // is freed here.
  bool added = true;
  for (const auto& [h, type] : {std::pair{project, FourCC("FLst")}, std::pair{positions, FourCC("SOMM")},
                                std::pair{segments, FourCC("Segs")}}) {
    if (h == nullptr) {
      added = false;
      continue;
    }
    const uint8_t empty[1] = {0};
    AddResourceEntry(h, type, kCompanionId, empty);
    if (HomeResourceFile(h) != file) {
      FreeHandle(h);
      added = false;
    }
  }
  CloseResourceFile(file);
  const bool written = LastResourceError() == 0;
  SelectResourceFile(kept);
  return added && written;
}

}  // namespace

void DeleteArchiveSet(const BackupRun& run, int32_t number) {
  Str255 target;
  ProjectTarget(run, target);
  if (number < 1 || target[0] == 0) return;
  // Every segment of that set and its companion; errors are of no account
  // (a set already gone, a file in use).
  for (int16_t segment = 1;; ++segment) {
    Str255 name{}, path;
    ArchiveName(run, name, number, segment);
    PathOf(target, name, path);
    FileSpec spec;
    if (MakeFileSpec(0, 0, path, &spec) != 0 || DeleteFileFromSpec(&spec) != 0) break;
    if (segment == 1) {
      SetNameExtension(path, "QBR");
      if (MakeFileSpec(0, 0, path, &spec) == 0) (void)DeleteFileFromSpec(&spec);
    }
  }
}

void FinishArchive(BackupRun* run) {
  if (!run->fullBackup || !run->localFiles) return;
  if (run->segmentNumber == 1 && run->state != kRunFailed && run->archiveRef > 0) {
    const int64_t copied = run->totalSize - run->bytesToWrite;
    CheckErr(SetFileLength(run->archiveRef, int32_t(copied + kBackInfoSize)), "SetEOF");
  }
  if (run->archiveRef > 0) CheckErr(FSClose(run->archiveRef), "fsclose");
  run->archiveRef = -1;
  if (run->state == kRunFailed) return;
  if (!WriteCompanion(run)) Fail(run, kBackupNoTarget);
}

bool StartLogPhase(BackupRun* run) {
  EntryParamBlock b{};
  // The host renames its log, opens a new one and hands back the previous
  // one, open for reading (none when the database keeps no log).
  if (CallBackupHost(EX_LOG_OPEN, &b) != 0 || b.long4 == 0) return false;
  run->logRef = int16_t(b.long4);
  if (!CheckErr(GetEOF(run->logRef, &run->logLength), "GetEOF")) return false;
  run->savedSegmentNumber = run->segmentNumber;
  run->segmentNumber = run->segmentNumber > 0 ? int16_t(run->segmentNumber - 1) : int16_t(0);
  run->withLog = 1;
  run->fullBackup = 0;
  run->phaseText = 10807;
  ComputeSizes(run);
  return true;
}

void UpdateListedFileLengths(BackupRun* run) {
  if (!run->fullBackup) return;
  for (int16_t f = 0; f < FurtherFileCount(*run); ++f) {
    uint8_t* entry = FurtherEntry(*run, f);
    Str255 path;
    PathOf(entry + kFurtherFolder, entry + kFurtherName, path);
    int16_t ref = 0;
    int32_t length = 0;
    if (OpenFileByName(path, 0, 1, &ref) != 0) continue;
    if (GetEOF(ref, &length) == 0) {
      const int32_t none = 0;
      std::memcpy(entry + kFurtherDataLength, &length, 4);
      std::memcpy(entry + kFurtherResLength, &none, 4);
    }
    (void)FSClose(ref);  // read only
  }
}

int16_t CopyAll(BackupRun* run, uint32_t now) { return CopyAll(run, now, nullptr, nullptr); }

void PrepareCopy(BackupRun* run) {
  UpdateListedFileLengths(run);
  ReadSourceLengths(run);
  if (run->state == kRunFailed) return;
  ComputeSizes(run);
  std::memset(run->columnParity, 0, sizeof run->columnParity);
  std::memset(run->rowParity, 0, sizeof run->rowParity);
}

void EndCopy(BackupRun* run, uint32_t now) {
  if (run->copyEnded) return;
  run->copyEnded = 1;
  FinishArchive(run);
  if (run->state != kRunFailed) AdvanceStamp(run, run->finishedOk != 0, now);
}

int16_t CopyAll(BackupRun* run, uint32_t now, bool (*between)(BackupRun*, void*), void* context) {
  // A client's files are the server's: its run prepares and ends the copy.
  if (run->localFiles) PrepareCopy(run);
  if (run->state == kRunFailed) return run->error;
  if (OpenSegmentFile(run) != 1) return run->error;
  while (CopyStep(run, now)) {
    if (between && !between(run, context)) {
      if (run->state != kRunFailed) Fail(run, kBackupCancelled);
      break;
    }
  }
  if (run->localFiles) EndCopy(run, now);
  return run->state == kRunFailed ? run->error : 0;
}

bool TargetVolumeSpace(const BackupRun& run, int64_t* sizeKB, int64_t* freeKB) {
  *sizeKB = *freeKB = 0;
  Str255 target;
  ProjectTarget(run, target);
  if (target[0] < 2 || target[2] != ':') return false;
  const char root[4] = {char(target[1]), ':', '\\', 0};
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  if (!win::GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &total)) return false;
  const int64_t cluster = int64_t(sectors) * bytes;
  *sizeKB = cluster * total / 1024;
  *freeKB = cluster * freeClusters / 1024;
  return true;
}

int16_t StartTest(BackupRun* run) {
  if (run->clientHost) {
    // The target is the server's volume: its run answers. A request lost
    // on the way allows nothing.
    int16_t bits = 0;
    if (BackupRequest(123, reinterpret_cast<intptr_t>(&bits), nullptr, nullptr) != 0) bits = 0;
    if (run->toDisk) run->removableMedia = (bits & kStartRemovable) ? 1 : 0;
    return bits;
  }
  // A log backup to the log server needs a chosen, connected server.
  if (!run->toDisk) return run->connected && run->mirrorIndex >= 0 ? kStartAllowed : 0;
  Str255 target;
  ProjectTarget(*run, target);
  if (target[0] < 2 || target[2] != ':') return 0;
  const char letter = char(target[1] >= 'a' && target[1] <= 'z' ? target[1] - 32 : target[1]);
  const bool removable = letter >= 'A' && letter <= 'Z' && IsRemovableInTable(int16_t(letter - 'A' + 1));
  int16_t bits = removable ? kStartRemovable : 0;
  run->removableMedia = removable ? 1 : 0;
  const char root[4] = {letter, ':', '\\', 0};
  uint32_t sectors = 0, bytes = 0, freeClusters = 0, total = 0;
  // A volume that cannot be asked refuses the start (a removable one
  // without its disk is asked for later).
  if (!win::GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &total)) {
    DebugTrace("MyPBHGetVInfo");
    return bits;
  }
  const uint32_t blockBytes = sectors * bytes;
  int64_t free = int64_t(blockBytes) * freeClusters;
  free -= CompanionRoom(*run, blockBytes) + 22016;
  const uint8_t* e = run->volumes != nullptr && run->currentVolume >= 0 && run->currentVolume < run->volumes->count
                         ? run->volumes->entries + run->currentVolume * kVolumeEntrySize
                         : nullptr;
  bool allowed = run->withData || run->withStructure || run->withLog;
  int16_t volumeRef = 0;
  if (e != nullptr) std::memcpy(&volumeRef, e, 2);
  // A removable disk that has received nothing yet and holds no file in
  // use may be formatted (not offered by a server's run without window):
  // its size is not tested, since the disk may still change.
  const bool formattable = !(run->serverHost && !run->interactive) && e != nullptr && e[10] && !e[12] &&
                           !IsSegmentVolume(*run, volumeRef);
  if (formattable) {
    bits = int16_t(bits | kStartFormat | kStartEject);
    const int64_t b = blockBytes ? blockBytes : 1;
    if (free == b * (20992 / b + 1) && !removable) allowed = false;
  } else {
    if (run->fullBackup && run->withLog && (run->withData || run->withStructure))
      free -= UnitsOnDisk(run->logLength) + kBackInfoSize;
    DebugTrace("test totalsize");
    if (run->segmentSizeMB <= 0 && run->bytesToWrite >= free) allowed = false;
  }
  if (e != nullptr && (e[11] || (!removable && e[12]))) allowed = false;
  if (allowed) bits = int16_t(bits | kStartAllowed);
  return bits;
}

}  // namespace qzbackup
