/*
 * Makes and frees the state of one backup run and moves file names and references between it and
 * the server's block. ReadRunBlock fills a run and WriteRunBlock lays it out again, so the offsets
 * in the two must change together. The block's numbers are little-endian whatever the machine. The
 * last three functions read the project record in memory: two of them answer empty or 0 when it is
 * missing or too short, while FurtherEntry relies on its caller for that.
 */
#include "plugins/qzbackup/backup_run.h"

#include <cstring>

#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/backup_window.h"
#include "plugins/qzbackup/mirror_link.h"

namespace qzbackup {

namespace {

constexpr int32_t kBufferSpare = 10240;

// A length byte above `most` is cut to it: with 80, a name of 100 gives 80 characters. `to` needs
// most + 1 bytes, and what lies behind the copied text stays as it was.
void CopyName(const uint8_t* from, uint8_t most, StringPtr to) {
  const uint8_t n = from[0] < most ? from[0] : most;
  to[0] = n;
  std::memcpy(to + 1, from + 1, n);
}

}  // namespace

BackupRun* NewBackupRun() {
  BackupRun* run = new BackupRun();
  run->buffer = reinterpret_cast<uint8_t*>(AllocBlock(run->bufferSize + kBufferSpare));
  if (run->buffer == nullptr) {
    delete run;
    return nullptr;
  }
  std::memset(run->buffer, 0, size_t(run->bufferSize + kBufferSpare));
  return run;
}

// Null is accepted. archiveRef and stampFile start at -1 and the other references at 0, so only a
// number above 0 counts as open. Lent files such as dataRef stay open.
void DisposeBackupRun(BackupRun* run) {
  if (run == nullptr) return;
  ForgetMirrorAddress(run);
  // Closing a file only read, or one whose run already failed, has no error
  // left to report.
  if (run->archiveRef > 0) (void)FSClose(run->archiveRef);
  if (run->otherDataRef > 0) (void)FSClose(run->otherDataRef);
  if (run->stampSourceRef > 0) (void)FSClose(run->stampSourceRef);
  if (run->stampFile > 0) CloseResourceFile(run->stampFile);
  DisposeBackupWindow(run);
  if (run->fileTable) FreeHandle(run->fileTable);
  if (run->dataSegments) FreeHandle(run->dataSegments);
  if (run->project) FreeHandle(run->project);
  if (run->otherFiles) FreeHandle(run->otherFiles);
  delete run->volumes;
  if (run->projectRefnum > 0) CloseResourceFile(run->projectRefnum);
  if (run->buffer) FreeBlock(reinterpret_cast<Ptr>(run->buffer));
  for (uint8_t* block : {reinterpret_cast<uint8_t*>(run->ncBlock), run->addressText, run->selectName,
                         run->findName, run->transfer})
    if (block) FreeBlock(reinterpret_cast<Ptr>(block));
  delete run;
}

void ReadRunBlock(const uint8_t* f, BackupRun* run) {
  CopyName(f + 0, 80, run->dataName);
  run->dataFolder = int16_t(LoadLE16(f + 82));
  CopyName(f + 152, 80, run->structureName);
  run->structureFolder = int16_t(LoadLE16(f + 234));
  run->dataRef = int16_t(LoadLE16(f + 304));
  run->structureRef1 = int16_t(LoadLE16(f + 306));
  run->structureRef2 = int16_t(LoadLE16(f + 308));
  run->fullBackup = f[310] ? 1 : 0;
  run->logRef = int16_t(LoadLE16(f + 312));
  CopyName(f + 314, 40, run->logName);
  run->logFolder = int16_t(LoadLE16(f + 356));
  // A log name without a file, or a file without a name, is no log.
  if (run->logName[0] == 0) run->logRef = 0;
  if (run->logRef == 0) run->logName[0] = 0;
}

void WriteRunBlock(const BackupRun& run, uint8_t* f) {
  // CopyName writes just the used part of a name, so clearing first keeps old bytes out of the
  // gaps.
  std::memset(f, 0, 426);
  CopyName(run.dataName, 80, f + 0);
  StoreLE16(f + 82, uint16_t(run.dataFolder));
  CopyName(run.structureName, 80, f + 152);
  StoreLE16(f + 234, uint16_t(run.structureFolder));
  StoreLE16(f + 304, uint16_t(run.dataRef));
  StoreLE16(f + 306, uint16_t(run.structureRef1));
  StoreLE16(f + 308, uint16_t(run.structureRef2));
  f[310] = run.fullBackup ? 1 : 0;
  StoreLE16(f + 312, uint16_t(run.logRef));
  CopyName(run.logName, 40, f + 314);
  StoreLE16(f + 356, uint16_t(run.logFolder));
}

void ProjectTarget(const BackupRun& run, StringPtr path) {
  path[0] = 0;
  if (run.project == nullptr || HandleByteSize(run.project) < kProjectMinSize) return;
  std::memcpy(path, *run.project + kProjectTarget, size_t(uint8_t((*run.project)[kProjectTarget])) + 1);
}

int16_t FurtherFileCount(const BackupRun& run) {
  if (run.project == nullptr || HandleByteSize(run.project) < kProjectMinSize) return 0;
  int16_t count;
  std::memcpy(&count, *run.project + kProjectFurtherCount, 2);
  // Only whole entries count: a record of 970 bytes has 620 behind its head, room for 2, so a
  // stored count of 5 gives 2.
  const int32_t room = (HandleByteSize(run.project) - kProjectHeadSize) / kFurtherEntrySize;
  return count < 0 ? 0 : count > room ? int16_t(room) : count;
}

// `index` must lie below FurtherFileCount. Entry 1 starts at 350 + 310 = 660; the pointer goes
// stale once the handle's block moves.
uint8_t* FurtherEntry(const BackupRun& run, int16_t index) {
  return reinterpret_cast<uint8_t*>(*run.project) + kProjectHeadSize + index * kFurtherEntrySize;
}

}  // namespace qzbackup
