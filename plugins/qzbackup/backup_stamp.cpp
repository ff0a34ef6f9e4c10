/*
 * Keeps the run's stamp in a resource of a file beside the structure, and writes the block that
 * heads an archive file. OpenStamp comes first, since it sets run->stampFile and loads run->stamp.
 * AdvanceStamp changes the stamp in memory, so SaveStamp must follow it for the new dates and
 * numbers to reach the disk. OpenStamp and SaveStamp put the caller's current resource file back
 * before they return. WriteBackInfo works on the run's archive file instead and reports a failure
 * through run->error and run->state.
 */
#include "plugins/qzbackup/backup_stamp.h"

#include <cstring>

#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_text.h"

namespace qzbackup {

namespace {

const ResType kStampType = FourCC("BKst");

Handle StampHandle(const BackupStamp& stamp) {
  Handle h = AllocHandle(kStampSize);
  if (h) EncodeStamp(stamp, reinterpret_cast<uint8_t*>(*h));
  return h;
}

// The stamp file beside the structure: opened, or created and opened.
int16_t OpenStampFile(const BackupRun& run) {
  Str255 name;
  CopyPString(run.structureName, name);
  SetNameExtension(name, "QZR");
  FileSpec spec;
  const OSErr made = MakeFileSpec(run.structureFolder, 0, name, &spec);
  // -43 is "file not found", as on a first run: the spec is still used below to create the file.
  if (made != 0 && made != -43) return -1;
  int16_t file = OpenResourceFileFromSpec(&spec, 3);
  if (file > 0) return file;
  std::string path;
  if (FullPathFromSpec(spec.volume, spec.folderId, spec.name, &path) != 0 || path.size() > 255) return -1;
  Str255 full;
  full[0] = uint8_t(path.size());
  std::memcpy(full + 1, path.data(), path.size());
  CreateResourceFile(full);
  file = OpenResourceFileFromSpec(&spec, 3);
  return file > 0 ? file : -1;
}

}  // namespace

void OpenStamp(BackupRun* run) {
  const int16_t kept = CurrentResourceFile();
  run->stampFile = OpenStampFile(*run);
  if (run->stampFile < 0) {
    // The stamp lives in memory only; an interactive run cannot go on.
    run->stamp = BackupStamp{};
    if (run->interactive) run->state = kRunFailed;
    SelectResourceFile(kept);
    return;
  }
  // The fetch below looks in the current resource file, so the selection has to come first.
  SelectResourceFile(run->stampFile);
  Handle stored = FetchResourceFromCurrent(kStampType, kStampId);
  bool fresh = true;
  if (stored && DecodeStamp(reinterpret_cast<const uint8_t*>(*stored), HandleByteSize(stored), &run->stamp)) {
    if (run->stamp.version <= kStampVersion) {
      // Raised in memory only: the stored record keeps its old version until SaveStamp encodes it
      // again.
      run->stamp.version = kStampVersion;
      fresh = false;
    } else {
      DebugTrace("old hstamp version");
      // The old entry goes before the new one is added, or the file would hold two resources of
      // the same type and id.
      RemoveResourceEntry(stored);
      FreeHandle(stored);
    }
  } else if (stored) {
    RemoveResourceEntry(stored);
    FreeHandle(stored);
  }
  if (fresh) {
    run->stamp = BackupStamp{};
    if (Handle h = StampHandle(run->stamp)) {
      Str255 name;
      SetPString(name, "Backup");
      AddResourceEntry(h, kStampType, kStampId, name);
      WriteResource(h);
    }
  }
  UpdateResFile(run->stampFile);
  SelectResourceFile(kept);
}

void SaveStamp(BackupRun* run) {
  if (run->stampFile < 0) return;
  const int16_t kept = CurrentResourceFile();
  SelectResourceFile(run->stampFile);
  Handle stored = FetchResourceFromCurrent(kStampType, kStampId);
  if (stored) {
    // A stored record may have another size; when it cannot be resized it is left as it was, since
    // encoding could run past its end.
    ResizeHandle(stored, kStampSize);
    if (LastMemoryError() == 0) {
      EncodeStamp(run->stamp, reinterpret_cast<uint8_t*>(*stored));
      ChangedResource(stored);
    }
  } else if (Handle h = StampHandle(run->stamp)) {
    DebugTrace("pas de stamp");
    Str255 name;
    SetPString(name, "Backup");
    AddResourceEntry(h, kStampType, kStampId, name);
  }
  UpdateResFile(run->stampFile);
  SelectResourceFile(kept);
}

// With nextFull at 5, a finished full copy of data and log sets logBase to 5 and nextFull to 6,
// and logCount stays. A log-only run that did not fail sets logDate and adds 1 to logCount.
void AdvanceStamp(BackupRun* run, bool fullCopyDone, uint32_t now) {
  BackupStamp& s = run->stamp;
  const bool failed = run->state == kRunFailed;
  if (run->withData && fullCopyDone) s.dataDate = now;
  if (run->withLog && !failed) {
    s.logDate = now;
    // Must precede the increment below, so that logBase takes the number before it goes up.
    if (run->withData) s.logBase = s.nextFull;
  }
  if (fullCopyDone && (run->withData || (run->withStructure && run->projectOption2))) ++s.nextFull;
  else if (run->withLog && !failed) ++s.logCount;
}

void WriteBackInfo(BackupRun* run, uint32_t now) {
  BackInfo info;
  info.built = now;
  info.full = run->fullBackup;
  info.withData = run->withData;
  info.withStructure = run->withStructure;
  info.segment = run->segmentNumber;
  info.usableSize = uint32_t(run->segmentSize);
  if (run->fullBackup) {
    // A file that is not open counts as 0, whatever length the run holds.
    info.dataLength = uint32_t(run->dataRef > 0 ? run->dataLength : 0);
    info.stampLength = uint32_t(run->stampLength);
    info.structureLength = uint32_t(run->structureRef1 > 0 ? run->structureLength1 : 0);
    info.structure2Length = uint32_t(run->structureRef2 > 0 ? run->structureLength2 : 0);
  } else {
    info.logLength = uint32_t(run->logLength);
  }
  info.setTag = run->setTag;
  CopyPString(run->structureName, info.structureName);
  CopyPString(run->dataName, info.dataName);
  CopyPString(run->logName, info.logName);
  info.dataSegmentCount = uint32_t(run->dataSegmentCount);
  // The data file's type and creator (files here carry no Finder flags).
  Str255 dataName;
  CopyPString(run->dataName, dataName);
  CatInfoBlock cat{};
  cat.name = dataName;
  cat.volume = run->dataFolder;
  // A failed lookup does not fail the run; type and creator then keep their initial values.
  if (PBGetCatInfo(&cat) == 0) {
    info.dataType = cat.fileType;
    info.dataCreator = cat.creator ? cat.creator : FourCC("????");
  }
  uint8_t block[kBackInfoSize];
  EncodeBackInfo(info, block);
  OSErr err = SetFPos(run->archiveRef, 1, 0);
  if (!CheckErr(err, "setFPos")) {
    run->error = err;
    run->state = kRunFailed;
    return;
  }
  int32_t count = kBackInfoSize;
  err = FSWrite(run->archiveRef, &count, block);
  if (!CheckErr(err, "fswrite")) {
    run->error = err;
    run->state = kRunFailed;
    return;
  }
  // Set, not added to: the block has to be the first thing written to a segment.
  run->archivePosition = kBackInfoSize;
  run->spaceLeft -= kBackInfoSize;
}

}  // namespace qzbackup
