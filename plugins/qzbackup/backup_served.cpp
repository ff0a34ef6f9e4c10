#include "plugins/qzbackup/backup_served.h"

#include <cstring>
#include <new>

#include "platform/mem/handles.h"
#include "framework/framework.h"
#include "platform/fs/file_locations.h"
#include "platform/time/clock.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_records.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/copy_engine.h"
#include "plugins/qzbackup/mirror_info.h"
#include "plugins/qzbackup/mirror_link.h"

namespace qzbackup {

namespace {

constexpr int32_t kReplyMin = 10;
constexpr int32_t kRequestHead = 6;
constexpr int16_t kAlreadyRunning = 1301;
constexpr int16_t kNotFound = 1204;
constexpr int16_t kNoServerChosen = 1402;
// Kind 23's pause for the log server before the log is announced.
constexpr int32_t kServerWaitTicks = 200;
constexpr int16_t kStopValueKeepState = 99;
constexpr int16_t kWrongBackupKind = 1303;
constexpr int16_t kNoVolume = -35;
constexpr int16_t kLogPhaseFailed = 1405;
constexpr int16_t kNothingChosen = 1103;
constexpr int16_t kIsADatabaseFile = 1201;
constexpr int16_t kAlreadyListed = 1202;
constexpr int16_t kTooManyFiles = 1203;
constexpr int16_t kFileMissing = -43;
constexpr int16_t kBadVolumeIndex = -21;
constexpr int16_t kFilesInUse = -47;

int16_t LoadVolumeRef(const uint8_t* e) {
  int16_t v;
  std::memcpy(&v, e, 2);
  return v;
}

int16_t Get16(const uint8_t* b, int32_t size, int32_t at) {
  if (at + 2 > size) return -1;
  int16_t v;
  std::memcpy(&v, b + at, 2);
  return v;
}

int32_t Get32(const uint8_t* b, int32_t size, int32_t at) {
  if (at + 4 > size) return 0;
  int32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}

void Put32(Handle reply, int32_t at, int32_t value) { std::memcpy(*reply + at, &value, 4); }

// Grows the reply to `size` bytes (new bytes zero); false when memory is short.
bool Room(Handle reply, int32_t size) {
  const int32_t had = HandleByteSize(reply);
  if (had >= size) return true;
  ResizeHandle(reply, size);
  if (HandleByteSize(reply) < size) return false;
  std::memset(*reply + had, 0, size_t(size - had));
  return true;
}

void PutName(Handle reply, int32_t at, ConstStringPtr name) {
  const uint8_t n = name[0] < 31 ? name[0] : 31;
  (*reply)[at] = char(n);
  std::memcpy(*reply + at + 1, name + 1, n);
}

// Kind 10: each parameter that is not -1 sets its option.
void SetOptions(BackupRun* run, const uint8_t* b, int32_t size) {
  auto option = [&](int32_t at, uint8_t* field) {
    const int16_t v = Get16(b, size, at);
    if (v != -1) *field = v != 0 ? 1 : 0;
  };
  if (run->fullBackup) {
    option(6, &run->withData);
    option(8, &run->withStructure);
  } else {
    run->withData = run->withStructure = 0;
  }
  option(10, &run->withLog);
  if (!run->databaseHasLog) run->withLog = 0;
  option(12, &run->verifyWrites);
  option(14, &run->removableMedia);
  option(18, &run->deleteOldSets);
  option(20, &run->projectOption2);
  const int32_t sets = Get32(b, size, 2);
  if (sets != -1) {
    if (run->fullBackup) run->stamp.setsToKeep = int16_t(sets > 100 ? 100 : sets < 1 ? 1 : sets);
    else run->stamp.mirrorSetsToKeep = int16_t(sets < 0 ? 0 : sets > 0x7FFF ? 0x7FFF : sets);
  }
  run->projectChanged = 1;
  // Before the copy the sizes follow the options; a running copy keeps its own.
  if (run->state == kRunNotStarted) ComputeSizes(run);
  (void)StartTest(run);
}

// Kind 40: the last further file of that name leaves the list.
void RemoveFurtherFile(BackupRun* run, const uint8_t* b, int32_t size) {
  if (size < kRequestHead + 1 || b[kRequestHead] > size - kRequestHead - 1) {
    run->error = kNotFound;
    return;
  }
  const uint8_t* name = b + kRequestHead;
  const int16_t count = FurtherFileCount(*run);
  for (int16_t i = int16_t(count - 1); i >= 0; --i) {
    const uint8_t* entry = FurtherEntry(*run, i);
    if (std::memcmp(entry + kFurtherName, name, size_t(name[0]) + 1) != 0) continue;
    uint8_t* at = FurtherEntry(*run, i);
    std::memmove(at, at + kFurtherEntrySize, size_t(count - 1 - i) * kFurtherEntrySize);
    const int16_t left = int16_t(count - 1);
    std::memcpy(*run->project + kProjectFurtherCount, &left, 2);
    ResizeHandle(run->project, kProjectHeadSize + left * kFurtherEntrySize > kProjectMinSize
                                   ? kProjectHeadSize + left * kFurtherEntrySize
                                   : kProjectMinSize);
    run->projectChanged = 1;
    return;
  }
  run->error = kNotFound;
}

// Kinds 21 and 22: how far the copy has come, overall and on the volume.
int16_t OverallPercent(const BackupRun& run, bool wide) {
  const int64_t total = run.totalSize, done = run.totalSize - run.bytesLeft;
  if (total <= 0) return 100;
  if (wide && total >= 10001) return int16_t(done / (total / 100));
  return int16_t(done * 100 / total);
}

// How full the target volume is, from its own size and free space.
int16_t VolumePercent(const BackupRun& run, bool wide) {
  int64_t v = 0, free = 0;
  if (!run.fullBackup && !run.toDisk) {
    // A log backup fills the log server's volume, whose room the record
    // told and the sending counts down.
    MirrorInfo info;
    DecodeMirrorInfo(run.mirrorInfo, &info);
    v = info.volumeKB;
    free = run.spaceLeft / 1024;
  } else {
    (void)TargetVolumeSpace(run, &v, &free);
  }
  if (v <= 0) return 100;
  const int64_t used = v - free;
  if (wide && v >= 10001) return int16_t(used / (v / 100));
  return int16_t(used * 100 / v);
}

bool HasTarget(const BackupRun& run) {
  Str255 target;
  ProjectTarget(run, target);
  return target[0] != 0;
}

// Kind 22's phase: 7 failed, 5 copied, 4 copying; before the start 1 (no
// volume) or 3 (ready).
int32_t Phase(const BackupRun& run) {
  if (run.state == kRunFailed) return 7;
  if (run.state == kRunGoing) return run.bytesLeft > 0 ? 4 : 5;
  return run.toDisk && !HasTarget(run) ? 1 : 3;
}

void GiveWayBetweenSteps() {
  EntryParamBlock b{};
  // Refused, the copy only goes on to its end sooner.
  (void)CallBackupHost(EX_PROCESS_YIELD, &b);
}

// Kind 23 before its start: the log goes to the project's log server,
// resolved and connected when it is not yet, given a moment to answer.
void PrepareSendingToServer(BackupRun* run) {
  run->toDisk = 0;
  if (run->project && HandleByteSize(run->project) > kProjectToServer)
    reinterpret_cast<uint8_t*>(*run->project)[kProjectToServer] = 1;
  if (!run->connected) {
    if (run->ncEntry == nullptr) LoadComponents(run);
    ResolveMirrorAddress(run);
  }
  EntryParamBlock self{};
  if (CallBackupHost(EX_PROCESS_CURRENT, &self) == 0) {
    EntryParamBlock delay{};
    delay.long1 = self.long1;
    delay.long2 = kServerWaitTicks;
    // Refused, the server is only asked sooner.
    (void)CallBackupHost(EX_PROCESS_DELAY, &delay);
    GiveWayBetweenSteps();
  }
  IdleAllComponents();
}

bool SendingToServerAsked(const BackupRun& run) { return !run.fullBackup && !run.toDisk; }

// One copy step into the open segment; the last one closes the archive.
void Step(BackupRun* run, uint32_t now) {
  if (SendingToServer(*run)) {
    // The last piece sent, the server says whether it took the log.
    if (run->state == kRunGoing && run->connected && !SendLogStep(run)) FinishSendingLog(run);
    return;
  }
  if (run->state != kRunGoing || run->copyEnded || run->archiveRef <= 0) return;
  if (!CopyStep(run, now)) EndCopy(run, now);
}

// Kind 11: a file of the machine joins the further files.
int16_t AddFurtherFile(BackupRun* run, const uint8_t* b, int32_t size) {
  if (size < kRequestHead + 1 || b[kRequestHead] == 0 || b[kRequestHead] > size - kRequestHead - 1)
    return kFileMissing;
  const uint8_t* path = b + kRequestHead;
  const int16_t count = FurtherFileCount(*run);
  if (count >= kMostFurtherFiles) return kTooManyFiles;
  Str255 name;
  int16_t volume = 0;
  int32_t folder = 0;
  if (SplitPath(path, name, &volume, &folder) != 0 || name[0] == 0 || name[0] > 31) return kFileMissing;
  FileSpec spec;
  if (const OSErr err = MakeFileSpec(volume, folder, name, &spec)) {
    CheckErr(err, "PBHGetFInfo");
    return err;
  }
  const uint8_t folderLength = uint8_t(path[0] - name[0]);
  Str255 folderPath{};
  folderPath[0] = folderLength;
  std::memcpy(folderPath + 1, path + 1, folderLength);
  // The database's own files are copied anyway.
  const uint8_t* listed = count > 0 ? FurtherEntry(*run, 0) : nullptr;
  const int16_t where = ClassifyFile(*run, listed, count, spec.volume, folderPath, name);
  if (where == kDatabaseOwnFile) return kIsADatabaseFile;
  if (where != kNotListed) return kAlreadyListed;
  const int32_t need = kProjectHeadSize + (count + 1) * kFurtherEntrySize;
  if (HandleByteSize(run->project) < need) {
    ResizeHandle(run->project, need);
    if (HandleByteSize(run->project) < need) return kTooManyFiles;
  }
  uint8_t* e = reinterpret_cast<uint8_t*>(*run->project) + kProjectHeadSize + count * kFurtherEntrySize;
  std::memset(e, 0, kFurtherEntrySize);
  e[kFurtherFolder] = folderLength;
  std::memcpy(e + kFurtherFolder + 1, path + 1, folderLength);
  std::memcpy(e + kFurtherName, name, size_t(name[0]) + 1);
  const int16_t more = int16_t(count + 1);
  std::memcpy(*run->project + kProjectFurtherCount, &more, 2);
  run->projectChanged = 1;
  UpdateListedFileLengths(run);
  if (run->state == kRunNotStarted) ComputeSizes(run);
  return 0;
}

// The run's own volume table (made at the first question), rebuilt when
// asked; answers whether it changed. Null when memory is short.
VolumeTable* Volumes(BackupRun* run, bool rebuild, bool* changed = nullptr) {
  if (run->volumes == nullptr) {
    run->volumes = new (std::nothrow) VolumeTable;
    if (run->volumes == nullptr) return nullptr;
    rebuild = true;
  }
  if (rebuild) {
    VolumeTable fresh;
    EnumerateVolumes(&fresh);
    const bool differs = fresh.count != run->volumes->count ||
                         std::memcmp(fresh.entries, run->volumes->entries, sizeof fresh.entries) != 0;
    if (changed) *changed = differs;
    std::memcpy(run->volumes->entries, fresh.entries, sizeof fresh.entries);
    run->volumes->count = fresh.count;
  }
  return run->volumes;
}

// Entry `index` of the table, null when out of range.
const uint8_t* VolumeEntry(BackupRun* run, int32_t index) {
  VolumeTable* t = Volumes(run, false);
  if (t == nullptr || index < 0 || index >= t->count) return nullptr;
  return t->entries + index * kVolumeEntrySize;
}

int16_t EntryDrive(const uint8_t* e) {
  int16_t drive;
  std::memcpy(&drive, e + 2, 2);
  return drive;
}

// A volume is named by its drive: "C:".
void VolumeName(const uint8_t* e, StringPtr name) {
  const int16_t drive = EntryDrive(e);
  name[0] = 2;
  name[1] = uint8_t(drive >= 1 && drive <= 26 ? 'A' + drive - 1 : '?');
  name[2] = ':';
}

// Size, used and free space of a volume in KB.
void VolumeSpaceKB(const uint8_t* e, uint32_t* size, uint32_t* used, uint32_t* free) {
  const int16_t drive = EntryDrive(e);
  std::memcpy(size, e + 6, 4);
  const int64_t freeKB = drive >= 1 && drive <= 26 ? DriveFreeBytes64(drive) / 1024 : 0;
  *free = uint32_t(freeKB < 0 ? 0 : freeKB > 0xFFFFFFFF ? 0xFFFFFFFF : freeKB);
  *used = *size > *free ? *size - *free : 0;
}

// The icon number of the volume at `index` as the window draws it (the
// chosen target's own); 0 for an index that names no volume.
int16_t IconOfVolume(BackupRun* run, int32_t index) {
  VolumeTable* t = Volumes(run, false);
  if (t == nullptr || index < 0 || index >= t->count) return 0;
  t->current = run->currentVolume;
  return VolumeIcon(*t, int16_t(index), false);
}

// Kind 101: the run's block as the host laid it out, its files from the
// run; the slots' addresses mean nothing to another machine and stay 0.
void PutRunBlock(const BackupRun& run, Handle reply) {
  uint8_t* b = reinterpret_cast<uint8_t*>(*reply);
  WriteRunBlock(run, b);
  const int16_t version = 3;
  std::memcpy(b + kRunBlockBytes - 2, &version, 2);
}

// Kind 29: a folder's path becomes the target (ending with "\\").
void SetTargetFolder(BackupRun* run, ConstStringPtr path) {
  if (run->project == nullptr || HandleByteSize(run->project) < kProjectMinSize) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(*run->project) + kProjectTarget;
  uint8_t n = path[0] > 254 ? 254 : path[0];
  std::memcpy(p + 1, path + 1, n);
  if (n > 0 && p[n] != '\\') p[++n] = '\\';
  p[0] = n;
  run->projectChanged = 1;
}

// Kind 117: a log server's address from a client's window. The components
// of identifiers 29 and 4 separate the parts of an address with tabs, not
// "@". Answers whether the server is connected.
bool TakeServerAddress(BackupRun* run, const uint8_t* a) {
  Str255 address;
  const uint8_t n = a[0];
  address[0] = n;
  std::memcpy(address + 1, a + 1, n);
  int16_t identifier;
  std::memcpy(&identifier, a + 256, 2);
  if (identifier == 29 || identifier == 4)
    for (int i = 1; i <= n; ++i)
      if (address[i] == '@') address[i] = '\t';
  if (run->connected) DisconnectFromServer(run);
  run->connected = 0;
  std::memcpy(run->mirrorAddress, address + 1, n);
  run->mirrorAddressLength = n;
  std::memcpy(run->serverName, address, size_t(n) + 1);
  ResolveMirrorAddress(run);
  return run->connected != 0;
}

}  // namespace

// Kind 31: the volume's root becomes the target.
void SelectVolume(BackupRun* run, int32_t index) {
  DebugTrace("select volume");
  const uint8_t* e = VolumeEntry(run, index);
  if (e == nullptr || run->project == nullptr || HandleByteSize(run->project) < kProjectMinSize) {
    run->error = kWrongBackupKind;
    return;
  }
  Str255 name;
  VolumeName(e, name);
  if (name[0] == 2) name[++name[0]] = '\\';
  uint8_t* p = reinterpret_cast<uint8_t*>(*run->project) + kProjectTarget;
  std::memcpy(p, name, size_t(name[0]) + 1);
  run->projectChanged = 1;
  run->removableMedia = 0;
  run->currentVolume = int16_t(index);
  (void)StartTest(run);
}


// Kinds 18 and 41: the copy begins (state 0, the first segment open) or
// the reason it does not.
int16_t StartBackupCopy(BackupRun* run, int16_t kind) {
  if (run->state != kRunNotStarted) return run->state == kRunGoing && kind == 18 ? kAlreadyRunning : kNoSegmentOpened;
  // A log backup goes to its log server once the server takes it.
  if (!run->fullBackup && !run->toDisk) return StartSendingLog(run, 0);
  if ((run->fullBackup || run->toDisk) && !HasTarget(*run)) return kind == 18 ? kNoVolume : kWrongBackupKind;
  if (run->fullBackup && !run->withData && !run->withStructure) {
    if (!run->withLog) {
      run->state = kRunFailed;
      return kNothingChosen;
    }
    // A client's server switches its own run to the log phase.
    const bool switched = run->clientHost ? BackupRequest(18, 0, nullptr, nullptr) == 0 : StartLogPhase(run);
    if (!switched) {
      run->state = kRunFailed;
      return kLogPhaseFailed;
    }
  }
  // A client's files are the server's: its run prepares them.
  if (run->localFiles) PrepareCopy(run);
  if (run->state == kRunFailed) return run->error ? run->error : kWrongBackupKind;
  if ((StartTest(run) & kStartAllowed) == 0) return kWrongBackupKind;
  if (OpenSegmentFile(run) != 1) return run->error ? run->error : kNoSegmentOpened;
  run->state = kRunGoing;
  run->segmentNumber = 1;
  return 0;
}

bool ServeBackupRequest(BackupRun* run, Handle request, Handle* reply, uint32_t now) {
  *reply = AllocZeroedHandle(kReplyMin);
  const int32_t size = request && *request ? HandleByteSize(request) : 0;
  if (size < kRequestHead) return false;  // no kind to serve: an empty reply
  if (now == 0) (void)ReadClockSeconds(&now);
  auto* b = reinterpret_cast<uint8_t*>(*request);
  // The kind as sent (big-endian) says how the rest is turned.
  ConvertRequest(int16_t(b[0] << 8 | b[1]), b, size);
  const int16_t kind = Get16(b, size, 0);
  const int32_t value = Get32(b, size, 2);
  if (kind < 100 && kind != 38) run->error = 0;
  Handle r = *reply;
  bool ends = false;
  auto text = [&](StringPtr out) {
    out[0] = 0;
    if (size > kRequestHead && b[kRequestHead] <= size - kRequestHead - 1)
      std::memcpy(out, b + kRequestHead, size_t(b[kRequestHead]) + 1);
  };
  if (r != nullptr) {
    switch (kind) {
      case 5: {
        Str255 path;
        text(path);
        if (path[0] == 0) break;
        if (run->projectRefnum > 0) CloseProject(run);
        (void)OpenProject(run, path, 0);  // a failure is kept in `error`
        break;
      }
      case 6: {
        Str255 path;
        text(path);
        SaveProject(run, path, 0);
        break;
      }
      case 7:
        if (!Room(r, 104)) break;
        PutName(r, 8, run->structureName);
        PutName(r, 40, run->dataName);
        PutName(r, 72, run->logName);
        break;
      case 8: {
        const uint8_t bits = uint8_t(run->withData | run->withStructure << 1 | run->withLog << 2 |
                                     run->verifyWrites << 3 | run->removableMedia << 4 |
                                     run->deleteOldSets << 5 | run->projectOption2 << 6);
        (*r)[8] = char(bits);
        Put32(r, 0, run->stamp.setsToKeep);
        break;
      }
      case 9: {
        const int16_t count = FurtherFileCount(*run);
        if (!Room(r, 8 + count * 32)) break;
        std::memcpy(*r + 6, &count, 2);
        for (int16_t i = 0; i < count; ++i) PutName(r, 8 + 32 * i, FurtherEntry(*run, i) + kFurtherName);
        break;
      }
      case 10: SetOptions(run, b, size); break;
      case 11: run->error = AddFurtherFile(run, b, size); break;
      case 12: Put32(r, 0, run->stamp.nextFull); break;
      case 13: {
        if (!Room(r, 20)) break;
        int64_t further = 0;
        for (int16_t i = 0; i < FurtherFileCount(*run); ++i) {
          const uint8_t* e = FurtherEntry(*run, i);
          int32_t data, res;
          std::memcpy(&data, e + kFurtherDataLength, 4);
          std::memcpy(&res, e + kFurtherResLength, 4);
          further += int64_t(data) + res;
        }
        const int64_t total = run->totalSize;
        Put32(r, 0, run->dataLength + run->stampLength);
        Put32(r, 4, run->structureLength1 + run->structureLength2);
        Put32(r, 8, run->logLength);
        Put32(r, 12, int32_t(further));
        Put32(r, 16, int32_t((total + 512) / 1024 * 1024 + 2048));
        break;
      }
      case 14: case 35: Put32(r, 0, int32_t(run->fullBackup ? run->stamp.dataDate : run->stamp.logDate)); break;
      case 17:
        if (value != kStopValueKeepState) run->state = int16_t(value);
        if (run->connected) DisconnectFromServer(run);
        run->connected = 0;
        if (size > kRequestHead && b[kRequestHead] == 1 && run->projectRefnum > 0) SaveProject(run, reinterpret_cast<ConstStringPtr>(""), 0);
        if (run->bytesLeft > 0 && run->state != kRunNotStarted) run->state = kRunFailed;
        ends = true;
        break;
      case 18:
        run->error = StartBackupCopy(run, 18);
        Put32(r, 0, run->error);
        break;
      case 21: {
        const int16_t overall = OverallPercent(*run, false), volume = VolumePercent(*run, false);
        std::memcpy(*r, &overall, 2);
        std::memcpy(*r + 8, &volume, 2);
        break;
      }
      case 22: {
        Step(run, now);
        Put32(r, 0, Phase(*run));
        const int16_t overall = OverallPercent(*run, true), volume = VolumePercent(*run, true);
        std::memcpy(*r + 6, &overall, 2);
        std::memcpy(*r + 8, &volume, 2);
        break;
      }
      case 24: {
        const uint8_t* e = VolumeEntry(run, value);
        if (e == nullptr || LoadVolumeRef(e) == 0) run->error = kBadVolumeIndex;
        else if (IsSegmentVolume(*run, LoadVolumeRef(e))) run->error = kFilesInUse;
        else EjectVolume(EntryDrive(e));
        break;
      }
      case 25: {
        bool changed = false;
        VolumeTable* t = Volumes(run, true, &changed);
        if (t == nullptr || !Room(r, 8 + t->count * 32)) break;
        (*r)[4] = changed ? 1 : 0;
        std::memcpy(*r + 6, &t->count, 2);
        for (int16_t k = 0; k < t->count; ++k) {
          Str255 name;
          VolumeName(t->entries + k * kVolumeEntrySize, name);
          PutName(r, 8 + 32 * k, name);
        }
        break;
      }
      case 26: {
        if (!Room(r, 42)) break;
        const uint8_t* e = VolumeEntry(run, value);
        if (e == nullptr) {
          run->error = kWrongBackupKind;
          break;
        }
        const int16_t number = int16_t(value + 1);
        std::memcpy(*r, &number, 2);
        Str255 name;
        VolumeName(e, name);
        (*r)[2] = char(name[0]);
        std::memcpy(*r + 3, name + 1, name[0]);
        (*r)[32] = char(e[12] ? 0 : e[11]);
        (*r)[33] = char(e[10]);
        (*r)[34] = char(e[12] ? 0 : 1);
        const int16_t kind36 = e[10] ? 3 : 1;
        std::memcpy(*r + 36, &kind36, 2);
        uint32_t size32, used, free;
        VolumeSpaceKB(e, &size32, &used, &free);
        std::memcpy(*r + 38, &free, 4);
        break;
      }
      case 27: {
        // The one-bit image of the volume's icon at 8; none blank.
        if (!Room(r, 8 + kIconBitsSize)) break;
        const int16_t icon = IconOfVolume(run, value);
        if (icon == 0) {
          run->error = kNoVolume;
          break;
        }
        (void)VolumeIconBits(icon, reinterpret_cast<uint8_t*>(*r) + 8);
        break;
      }
      case 28: {
        const uint8_t* e = VolumeEntry(run, value);
        if (e == nullptr || !Room(r, 12)) break;
        uint32_t size32, used, free;
        VolumeSpaceKB(e, &size32, &used, &free);
        Put32(r, 0, int32_t(size32));
        Put32(r, 4, int32_t(used));
        Put32(r, 8, int32_t(free));
        break;
      }
      case 29: {
        Str255 path;
        text(path);
        SetTargetFolder(run, path);
        break;
      }
      case 31: SelectVolume(run, value); break;
      case 30: {
        if (!Room(r, 8 + 64)) break;
        Str255 name{};
        ArchiveName(run, name, run->stamp.nextFull, 1, true);
        const uint8_t n = name[0] < 63 ? name[0] : 63;
        (*r)[8] = char(n);
        std::memcpy(*r + 9, name + 1, n);
        break;
      }
      case 32: Put32(r, 0, run->fullBackup ? run->currentVolume + 1 : 0); break;
      case 34: {
        if (!Room(r, 8 + 264)) break;
        const bool chosen = ChooseLogServer(run) != 0;
        (*r)[6] = chosen || run->serverName[0] ? 1 : 0;
        std::memcpy(*r + 8, run->serverName, size_t(run->serverName[0]) + 1);
        break;
      }
      case 36: run->error = kNoServerChosen; break;
      case 38: Put32(r, 0, run->error); break;
      case 40: RemoveFurtherFile(run, b, size); break;
      case 23:
        if (run->fullBackup) {
          run->error = kWrongBackupKind;
          Put32(r, 0, run->error);
          break;
        }
        if (run->state == kRunNotStarted) PrepareSendingToServer(run);
        [[fallthrough]];
      case 41: {
        // Run to the end, giving way between steps; the requester waits. A
        // copy already under way is not cut off by a second start.
        const bool wasGoing = run->state == kRunGoing;
        run->error = StartBackupCopy(run, kind);
        if (run->error == 0) {
          while (run->state == kRunGoing && !run->copyEnded && (run->archiveRef > 0 || run->connected)) {
            Step(run, now);
            GiveWayBetweenSteps();
          }
        } else if (!wasGoing && SendingToServerAsked(*run)) {
          // No server took the log: the run fails (and the log is kept).
          run->state = kRunFailed;
        }
        if (run->state == kRunGoing && run->error == 0) {
          (*r)[4] = 1;
        } else {
          if (run->error == 0) run->error = kWrongBackupKind;
          Put32(r, 0, run->error);
        }
        ends = !wasGoing;
        break;
      }
      case 101:
        if (Room(r, kRunBlockBytes)) PutRunBlock(*run, r);
        break;
      case 102:
        // In the machine's order, as the reply's conversion expects it.
        if (!Room(r, kStampSize)) break;
        EncodeStamp(run->stamp, reinterpret_cast<uint8_t*>(*r));
        (void)BackupSwapProc(0, FourCC("BKst"), kStampSize, *r);
        break;
      case 103:
        if (!Room(r, 16)) break;
        Put32(r, 0, run->dataLength);
        Put32(r, 4, run->structureLength1);
        Put32(r, 8, run->structureLength2);
        Put32(r, 12, run->logRef ? run->logLength : 0);
        break;
      case 105: {
        if (!Room(r, 8 + 32)) break;
        const uint8_t* e = VolumeEntry(run, value);
        if (e == nullptr) {
          const int16_t result = kNoVolume;
          std::memcpy(*r + 6, &result, 2);
          break;
        }
        uint32_t size32, used, free;
        VolumeSpaceKB(e, &size32, &used, &free);
        Put32(r, 0, int32_t(free));
        Str255 name;
        VolumeName(e, name);
        PutName(r, 8, name);
        break;
      }
      case 106: {
        VolumeTable* t = Volumes(run, true);
        if (t == nullptr) break;
        const int32_t bytes = t->count * kVolumeEntrySize;
        ResizeHandle(r, bytes);
        if (HandleByteSize(r) != bytes) break;
        if (bytes) std::memcpy(*r, t->entries, size_t(bytes));
        break;
      }
      case 107: {
        // The icon's number: the requester loads the icon itself. A volume
        // that has none gets a blank icon.
        const int16_t icon = IconOfVolume(run, value);
        if (icon == 0) {
          (void)Room(r, kIconBitsSize);
          break;
        }
        ResizeHandle(r, 2);
        if (HandleByteSize(r) == 2) std::memcpy(*r, &icon, 2);
        break;
      }
      case 108: Step(run, now); break;
      case 109: {
        if (!Room(r, 58)) break;
        Put32(r, 0, run->progress);
        std::memcpy(*r + 4, &run->segmentNumber, 2);
        const int64_t values[6] = {run->spaceLeft, run->segmentSize, run->bytesToWrite,
                                   run->totalSize, run->bytesLeft, run->bytesDone};
        for (int i = 0; i < 6; ++i) std::memcpy(*r + 6 + 8 * i, &values[i], 8);
        Put32(r, 54, run->archivePosition);
        break;
      }
      case 110:
        if (run->state == kRunFailed) break;
        (*r)[4] = OpenSegmentFile(run) == 1 ? 1 : 0;
        if ((*r)[4]) run->state = kRunGoing;
        break;
      case 111:
        // Each unit's two parity blocks are written with the unit by the
        // copy step itself; none is ever owed here, and writing them again
        // would put 1024 stray bytes into the archive.
        break;
      case 112: {
        const int32_t bytes = run->project ? HandleByteSize(run->project) : 0;
        ResizeHandle(r, bytes > kReplyMin ? bytes : kReplyMin);
        if (HandleByteSize(r) < bytes) break;
        if (bytes) std::memcpy(*r, *run->project, size_t(bytes));
        break;
      }
      case 113: {
        BuildDriveTable();
        int16_t count = 0;
        const uint8_t* drives = DriveTableEntries(&count);
        const int32_t bytes = count * kDriveEntrySize;
        ResizeHandle(r, bytes);
        if (HandleByteSize(r) != bytes) break;
        if (bytes) std::memcpy(*r, drives, size_t(bytes));
        break;
      }
      case 114:
        if (run->connected) DisconnectFromServer(run);
        run->mirrorIndex = int16_t(value);
        (*r)[4] = Connect2Server(run) ? 1 : 0;
        break;
      case 115:
        if (run->connected) DisconnectFromServer(run);
        run->mirrorIndex = -1;
        break;
      case 116:
        if (!Room(r, 212)) break;
        if (run->connected) (void)CheckMirrorInfo(run);
        std::memcpy(*r, run->mirrorInfo, 212);
        break;
      case 117: {
        // The address text (256), whether the client had one (32), the
        // client's component identifier (16).
        if (size < kRequestHead + 262) break;
        uint8_t a[258];
        std::memcpy(a, b + kRequestHead, 256);
        std::memcpy(a + 256, b + kRequestHead + 260, 2);
        if (!TakeServerAddress(run, a)) {
          ResizeHandle(r, 2);
          break;
        }
        if (!Room(r, 264)) break;
        std::memcpy(*r, run->serverName, size_t(run->serverName[0]) + 1);
        const int32_t one = 1;
        std::memcpy(*r + 256, &one, 4);
        std::memcpy(*r + 260, &run->componentKind, 2);
        break;
      }
      case 118: {
        const int32_t bytes = run->dataSegments ? HandleByteSize(run->dataSegments) : 0;
        ResizeHandle(r, bytes);
        if (HandleByteSize(r) != bytes) break;
        if (bytes) std::memcpy(*r, *run->dataSegments, size_t(bytes));
        break;
      }
      case 119: {
        if (!Room(r, 38)) break;
        (*r)[0] = run->projectRefnum > 0 ? 1 : 0;
        PutName(r, 3, run->projectName);
        const int16_t component = run->componentIndex >= 0 ? run->componentKind : int16_t(-1);
        std::memcpy(*r + 36, &component, 2);
        break;
      }
      case 120: {
        // Ten option bytes: the five switches, the sets kept and the segment size.
        if (size < kRequestHead + 10) break;
        const uint8_t* o = b + kRequestHead;
        run->withData = o[0] ? 1 : 0;
        run->withStructure = o[1] ? 1 : 0;
        run->withLog = o[2] ? 1 : 0;
        run->removableMedia = o[3] ? 1 : 0;
        run->verifyWrites = o[4] ? 1 : 0;
        std::memcpy(&run->stamp.setsToKeep, o + 6, 2);
        std::memcpy(&run->segmentSizeMB, o + 8, 2);
        run->deleteOldSets = value & 1 ? 1 : 0;
        run->projectOption2 = value & 2 ? 1 : 0;
        run->projectChanged = 1;
        if (run->state == kRunNotStarted) ComputeSizes(run);
        break;
      }
      case 121: {
        const uint8_t* e = VolumeEntry(run, value);
        (*r)[4] = e != nullptr && IsSegmentVolume(*run, LoadVolumeRef(e)) ? 1 : 0;
        break;
      }
      case 122: {
        Str255 target;
        ProjectTarget(*run, target);
        const int16_t volume = target[0] ? VolumeOfLetter(target) : int16_t(0);
        (*r)[4] = volume != 0 && IsSegmentVolume(*run, volume) ? 1 : 0;
        break;
      }
      case 123: {
        const int16_t bits = StartTest(run);
        std::memcpy(*r + 6, &bits, 2);
        break;
      }
      case 124:
        run->stamp.mirrorSetsToKeep = int16_t(value);
        if (run->connected) SendMess(run, 4, value);  // the settings message
        break;
      default: break;
    }
    ConvertReply(kind, reinterpret_cast<uint8_t*>(*r), HandleByteSize(r));
  }
  return ends;
}

}  // namespace qzbackup
