#include "plugins/qzbackup/backup_served.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/mirror_link.h"

namespace qzbackup {

namespace {

constexpr int32_t kReplyMin = 10;
constexpr int32_t kRequestHead = 6;
constexpr int16_t kAlreadyRunning = 1301;
constexpr int16_t kNotFound = 1204;
constexpr int16_t kNoServerChosen = 1402;
constexpr int16_t kStopValueKeepState = 99;
constexpr int16_t kWrongBackupKind = 1303;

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

// The target volume's size in KB (0 when there is none).
int64_t TargetVolumeKB(const BackupRun& run) {
  if (run.volumes == nullptr || run.currentVolume < 0 || run.currentVolume >= run.volumes->count) return 0;
  uint32_t kb;
  std::memcpy(&kb, run.volumes->entries + run.currentVolume * kVolumeEntrySize + 6, 4);
  return kb;
}

// Kinds 21 and 22: how far the copy has come, overall and on the volume.
int16_t OverallPercent(const BackupRun& run, bool wide) {
  const int64_t total = run.totalSize, done = run.totalSize - run.bytesLeft;
  if (total <= 0) return 100;
  if (wide && total >= 10001) return int16_t(done / (total / 100));
  return int16_t(done * 100 / total);
}

int16_t VolumePercent(const BackupRun& run, bool wide) {
  const int64_t v = TargetVolumeKB(run), used = v - run.spaceLeft / 1024;
  if (v <= 0) return 100;
  if (wide && v >= 10001) return int16_t(used / (v / 100));
  return int16_t(used * 100 / v);
}

// Kind 22's phase: 7 failed, 5 copied, 4 copying; before the start 1 (no
// volume) or 3 (ready).
int32_t Phase(const BackupRun& run) {
  if (run.state == kRunFailed) return 7;
  if (run.state == kRunGoing) return run.bytesLeft > 0 ? 4 : 5;
  return run.currentVolume < 0 && run.toDisk ? 1 : 3;
}

}  // namespace

bool ServeBackupRequest(BackupRun* run, Handle request, Handle* reply) {
  *reply = AllocZeroedHandle(kReplyMin);
  const int32_t size = request && *request ? HandleByteSize(request) : 0;
  if (size < kRequestHead) return false;  // no kind to serve: an empty reply
  auto* b = reinterpret_cast<uint8_t*>(*request);
  // The kind as sent (big-endian) says how the rest is turned.
  ConvertRequest(int16_t(b[0] << 8 | b[1]), b, size);
  const int16_t kind = Get16(b, size, 0);
  const int32_t value = Get32(b, size, 2);
  if (kind < 100 && kind != 38) run->error = 0;
  Handle r = *reply;
  bool ends = false;
  if (r != nullptr) {
    switch (kind) {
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
      case 10: SetOptions(run, b, size); break;
      case 12: Put32(r, 0, run->stamp.nextFull); break;
      case 14: Put32(r, 0, int32_t(run->fullBackup ? run->stamp.dataDate : run->stamp.logDate)); break;
      case 17:
        if (value != kStopValueKeepState) run->state = int16_t(value);
        if (run->connected) DisconnectFromServer(run);
        if (run->bytesLeft > 0) run->state = kRunFailed;
        ends = true;
        break;
      case 18:
        // Served between copy steps: a copy is running.
        run->error = run->state == kRunGoing ? kAlreadyRunning : kRequestKindMissing;
        Put32(r, 0, run->error);
        break;
      case 21: {
        const int16_t overall = OverallPercent(*run, false), volume = VolumePercent(*run, false);
        std::memcpy(*r, &overall, 2);
        std::memcpy(*r + 8, &volume, 2);
        break;
      }
      case 22: {
        // The copy step itself is the run's loop's, right after this.
        Put32(r, 0, Phase(*run));
        const int16_t overall = OverallPercent(*run, true), volume = VolumePercent(*run, true);
        std::memcpy(*r + 6, &overall, 2);
        std::memcpy(*r + 8, &volume, 2);
        break;
      }
      case 36: run->error = kNoServerChosen; break;
      case 38: Put32(r, 0, run->error); break;
      case 40: RemoveFurtherFile(run, b, size); break;
      case 23: case 41:
        // A copy cannot start again while one runs; this one goes on.
        run->error = kind == 23 && run->fullBackup ? kWrongBackupKind : kRequestKindMissing;
        Put32(r, 0, run->error);
        break;
      default: break;
    }
    ConvertReply(kind, reinterpret_cast<uint8_t*>(*r), HandleByteSize(r));
  }
  return ends;
}

}  // namespace qzbackup
