/*
 * Moves a backup project between its resource file and the run. Opening detaches the project
 * record from the file, brings an old layout up to date, reads the texts and the log server's
 * address, tries to reach that server and then copies the record's flags into the run's options.
 * Saving goes the other way, from the options into the record and from there to the file. Both
 * make the project file the current resource file while they work and then put the former one
 * back. A failed opening falls back to a new project. The path list is edited in memory and
 * reaches the file with the next save.
 */
#include "plugins/qzbackup/backup_project.h"

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/mirror_info.h"
#include "plugins/qzbackup/mirror_link.h"
#include "platform/fs/win_file_dialogs.h"

namespace qzbackup {

namespace {

constexpr OSType kBackupCreator = FourCC("QZBK");
// Both growths go in at offset 32, and a version 15 record gets both: the bytes that stood at 32
// end at 32 + 2 + 228 = 262.
constexpr int32_t kV16Growth = 228;
constexpr int32_t kV15Growth = 2;
constexpr int32_t kOldLayoutEnd = 32;

// Fields of the record in memory (machine order).
uint8_t* ProjBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }
int16_t ProjGet16(Handle h, int32_t at) { return int16_t(LoadLE16(ProjBytes(h) + at)); }
int32_t ProjGet32(Handle h, int32_t at) { return int32_t(LoadLE32(ProjBytes(h) + at)); }
void ProjPut16(Handle h, int32_t at, int16_t v) { StoreLE16(ProjBytes(h) + at, uint16_t(v)); }
void ProjPut32(Handle h, int32_t at, int32_t v) { StoreLE32(ProjBytes(h) + at, uint32_t(v)); }

// Inserts `count` zero bytes at `at`, moving what follows.
bool InsertZeros(Handle h, int32_t at, int32_t count) {
  const int32_t size = HandleByteSize(h);
  ResizeHandle(h, size + count);
  // The size is read back to learn whether the resize worked; on failure no byte has moved yet.
  // The caller must make sure that `at` is not past the end, or the length of the move would be
  // negative and turn into a huge size_t.
  if (HandleByteSize(h) != size + count) return false;
  std::memmove(ProjBytes(h) + at + count, ProjBytes(h) + at, size_t(size - at));
  std::memset(ProjBytes(h) + at, 0, size_t(count));
  return true;
}

void RunText(int16_t item, StringPtr text) { BackupString(kRunTexts, item, text); }

void UntitledName(StringPtr name) {
  RunText(kUntitledProjectItem, name);
  // A missing or empty text falls back to the built-in word, so a project always has a name.
  if (name[0] == 0) {
    static const char kUntitled[] = "Untitled";
    name[0] = uint8_t(sizeof kUntitled - 1);
    std::memcpy(name + 1, kUntitled, sizeof kUntitled - 1);
  }
}

// The part of a path after its last backslash (the whole text without one).
void LastPart(ConstStringPtr path, StringPtr name) {
  int32_t from = 1;
  for (int32_t i = 1; i <= path[0]; ++i)
    if (path[i] == '\\') from = i + 1;
  // In C:\A\XY the last backslash is character 5, so `from` is 6 and the length 7 - 6 + 1 = 2. A
  // path that ends in a backslash gives an empty name.
  name[0] = uint8_t(path[0] - from + 1);
  std::memcpy(name + 1, path + from, name[0]);
}

Handle EmptyStringList() {
  // Two zero bytes are a complete list: a count of 0 and no texts. If the allocation fails the
  // list is null, which PathCount also counts as 0.
  Handle h = AllocZeroedHandle(2);
  return h;
}

// The project's target folder looked up again: its folder number at 264,
// or 0 and an empty path when it is not found.
void LookUpTarget(BackupRun* run) {
  Handle p = run->project;
  if (ProjGet32(p, kProjectFolderId) == 2) return;
  Str255 path{};
  std::memcpy(path, ProjBytes(p) + kProjectTarget, size_t(ProjBytes(p)[kProjectTarget]) + 1);
  CatInfoBlock info{};
  info.name = path;
  info.index = 0;
  // An empty path counts as a failed look-up without asking the catalog, so it takes the branch
  // below. So does a path that leads to a file instead of a folder.
  OSErr err = path[0] ? PBGetCatInfo(&info) : OSErr(-43);
  if (!CheckErr(err, "PBGetCatInfo") || !(info.attributes & kCatFolder)) {
    ProjPut32(p, kProjectFolderId, 0);
    ProjBytes(p)[kProjectTarget] = 0;
    return;
  }
  ProjPut32(p, kProjectFolderId, info.folderId);
}

// Fetches `type` 10800 from the current file alone, detached (the caller's).
Handle TakeResource(ResType type) {
  Handle h = FetchResourceFromCurrent(type, kProjectResourceId);
  // Detached, the handle outlives the closing of the project file. Left attached, it would be
  // freed with the file while the run still pointed at it.
  if (h) DetachResource(h);
  return h;
}

// The project file must be the current resource file here, since the fetches look nowhere else.
// What the file lacks is reset in the run, so nothing of the former project's texts or address
// stays behind.
void ReadProjectTexts(BackupRun* run) {
  if (run->otherFiles) FreeHandle(run->otherFiles);
  run->otherFiles = TakeResource(FourCC("STR#"));
  if (run->otherFiles == nullptr) run->otherFiles = EmptyStringList();
  run->note[0] = 0;
  if (Handle note = FetchResourceFromCurrent(FourCC("STR "), kProjectResourceId)) {
    const int32_t size = HandleByteSize(note);
    if (size > 0) {
      int32_t n = ProjBytes(note)[0];
      // The length byte is not taken at its word: a 5-byte resource whose first byte says 20 gives
      // a note of 4 characters.
      if (n > size - 1) n = size - 1;
      run->note[0] = uint8_t(n);
      std::memcpy(run->note + 1, ProjBytes(note) + 1, size_t(n));
    }
    ReleaseResourceData(note);
  }
  run->mirrorAddressLength = 0;
  if (Handle mirror = FetchResourceFromCurrent(FourCC("Mirr"), kProjectResourceId)) {
    int32_t n = HandleByteSize(mirror);
    if (n > 256) {
      DebugTrace("mirror adresse > 256 char");
      n = 256;
    }
    std::memcpy(run->mirrorAddress, ProjBytes(mirror), size_t(n));
    run->mirrorAddressLength = int16_t(n);
    ReleaseResourceData(mirror);
  }
}

void CloseProjectFile(BackupRun* run) {
  if (run->projectRefnum > 0) CloseResourceFile(run->projectRefnum);
  run->projectRefnum = 0;
}

// Keeps a failure in the run and starts over with a new project.
int16_t FailOpen(BackupRun* run, int16_t error) {
  // NewProject sets the file number to 0 without closing anything, so the file has to be closed
  // first or it would stay open. The error is stored last, after all that NewProject sets off.
  CloseProjectFile(run);
  NewProject(run);
  run->error = error;
  return error;
}

// A log backup that goes to a log server: the component the project names
// (the built-in one), its address cleared, then the stored address
// resolved; offset 272 tells whether it connected.
void ResolveProjectServer(BackupRun* run) {
  // The early returns leave the server state in the record as it was stored; it is rewritten only
  // when a component was there to try.
  if (run->fullBackup || run->toDisk || run->connected) return;
  if (run->ncEntry == nullptr) LoadComponents(run);
  if (run->ncEntry == nullptr || run->ncBlock == nullptr) return;
  ForgetMirrorAddress(run);
  if (run->mirrorAddressLength > 0) {
    NcCall(c_Idle, run);
    NcCall(c_Idle, run);
    ResolveMirrorAddress(run);
  }
  ProjPut16(run->project, kProjectServerState, run->connected ? 0 : -1);
}

}  // namespace

int16_t UpgradeProjectRecord(Handle record) {
  // Changes the record in memory, one version after the other, so that each step can rely on the
  // layout the one before it left. The file keeps its old layout until the project is saved. After
  // an error the record may be partly converted and should be dropped, as OpenProject does.
  if (record == nullptr || *record == nullptr || HandleByteSize(record) < 4) return kBackupBadProject;
  int32_t version = ProjGet32(record, 0);
  if (version < 15 || version > kProjectVersion) return kBackupOldProject;
  // The insertions below start at offset 32; in a shorter record the count of bytes to move would
  // be negative.
  if (version < 17 && HandleByteSize(record) < kOldLayoutEnd) return kBackupBadProject;
  if (version == 15) {
    if (!InsertZeros(record, kOldLayoutEnd, kV15Growth)) return kBackupBadProject;
    version = 16;
  }
  if (version == 16) {
    if (!InsertZeros(record, kOldLayoutEnd, kV16Growth)) return kBackupBadProject;
    version = 17;
  }
  if (HandleByteSize(record) < kProjectHeadSize) return kBackupBadProject;
  if (version == 17) {
    // A size of 0 or less, such as a field that the insertion has just filled with zeros, becomes
    // 2048 MB.
    if (ProjGet16(record, kProjectSegmentMB) < 1) ProjPut16(record, kProjectSegmentMB, 2048);
    version = 18;
  }
  ProjPut32(record, 0, version);
  const int16_t count = ProjGet16(record, kProjectFurtherCount);
  // The entries start behind the head, so the record must hold the head and `count` entries.
  // Without this check a damaged count would lead readers of the entries past the end of the
  // block; the 64-bit product keeps the sum from overflowing.
  if (count < 0 || kProjectHeadSize + int64_t(count) * kFurtherEntrySize > HandleByteSize(record))
    return kBackupBadProject;
  return 0;
}

// The former project's file is closed before the new path is looked at, and a failure replaces the
// record too: a wrong path costs the run its open project and any unsaved changes. The result is 0
// or the value kept in run->error.
int16_t OpenProject(BackupRun* run, ConstStringPtr path, int16_t volume) {
  run->error = 0;
  CloseProjectFile(run);
  FileSpec spec{};
  OSErr err = MakeFileSpec(volume, 0, path, &spec);
  CatInfoBlock info{};
  if (!err) {
    info.name = spec.name;
    info.volume = spec.volume;
    info.folderId = spec.folderId;
    err = PBGetCatInfo(&info);
  }
  if (err) return FailOpen(run, err);
  if (info.fileType != kProjectFileType) return FailOpen(run, kBackupBadProject);
  const int16_t kept = CurrentResourceFile();
  const int16_t ref = OpenResourceFileFromSpec(&spec, 3);
  if (ref <= 0) {
    const OSErr failure = LastResourceError();
    // An open that failed without an error number, or with -39, is reported as a bad project, so
    // the caller never gets 0 for a failure. Other errors pass through.
    return FailOpen(run, failure == 0 || failure == -39 ? kBackupBadProject : int16_t(failure));
  }
  // Set before the first fetch, so that the record arrives in the machine order that ProjGet16 and
  // ProjGet32 read.
  SetResourceSwapProc(ref, BackupSwapProc);
  run->projectRefnum = ref;
  SelectResourceFile(ref);
  Handle record = TakeResource(FourCC("FLst"));
  if (record == nullptr) {
    SelectResourceFile(kept);
    return FailOpen(run, kBackupBadProject);
  }
  if (int16_t bad = UpgradeProjectRecord(record)) {
    if (bad == kBackupOldProject) DebugTrace("old project version");
    // The record is detached and not yet in the run, so closing the file would not free it.
    FreeHandle(record);
    SelectResourceFile(kept);
    return FailOpen(run, bad);
  }
  if (run->project) FreeHandle(run->project);
  run->project = record;
  run->projectChanged = 0;
  ReadProjectTexts(run);
  SelectResourceFile(kept);
  // Needs the address that ReadProjectTexts has just read, and comes before ApplyProject, which
  // offers a choice of log servers when the run is still not connected.
  ResolveProjectServer(run);
  LastPart(path, run->projectName);
  LookUpTarget(run);
  if (ProjGet16(record, kProjectSegmentMB) < 1) ProjPut16(record, kProjectSegmentMB, 2048);
  // ApplyProject does not carry the segment size over. Without this copy the run would keep the
  // former project's size, and SaveProject could write that into this one.
  run->segmentSizeMB = ProjGet16(record, kProjectSegmentMB);
  ApplyProject(run);
  return 0;
}

// An open project file must be closed by the caller, because its number is simply dropped here.
// Without memory for the record, run->project stays null, which ApplyProject and SaveProject both
// check for.
void NewProject(BackupRun* run) {
  run->projectRefnum = 0;
  UntitledName(run->projectName);
  if (run->project) FreeHandle(run->project);
  run->project = AllocZeroedHandle(kProjectMinSize);
  if (run->otherFiles) FreeHandle(run->otherFiles);
  run->otherFiles = EmptyStringList();
  run->projectChanged = 0;
  run->mirrorAddressLength = 0;
  Handle p = run->project;
  if (p == nullptr) return;
  ProjPut32(p, 0, kProjectVersion);
  ProjPut16(p, kProjectVolumeIndex, -1);
  ProjPut16(p, kProjectServerState, -1);
  ProjPut16(p, kProjectSegmentMB, 2048);
  ProjBytes(p)[kProjectToServer] = run->fullBackup ? 0 : 1;
  ProjBytes(p)[kProjectWithData] = 1;
  ProjBytes(p)[kProjectWithStructure] = 1;
  ProjBytes(p)[kProjectWithLog] = run->databaseHasLog ? 1 : 0;
  ProjPut16(p, kProjectComponent, run->componentKind);
  run->segmentSizeMB = 2048;
  ApplyProject(run);
}

// The record and its options stay in the run; they can still be saved, but then under a name,
// since no file is open.
void CloseProject(BackupRun* run) {
  CloseProjectFile(run);
  UntitledName(run->projectName);
}

void ApplyProject(BackupRun* run) {
  Handle p = run->project;
  if (p == nullptr || HandleByteSize(p) < kProjectHeadSize) return;
  // `b` points into the handle's block and is good only while that block stays in place. After the
  // options are read the code goes through ProjBytes again.
  const uint8_t* b = ProjBytes(p);
  if (run->fullBackup) {
    run->withData = b[kProjectWithData];
    run->withStructure = b[kProjectWithStructure];
    run->withLog = b[kProjectWithLog];
    // The log is left out of a full backup when the database has none or when the project sends
    // its log to a server.
    if (!run->databaseHasLog || b[kProjectToServer]) run->withLog = 0;
  } else {
    run->withData = 0;
    run->withStructure = 0;
    run->withLog = 1;
  }
  run->verifyWrites = b[kProjectVerify];
  run->removableMedia = b[kProjectRemovable];
  run->deleteOldSets = b[kProjectDeleteOldSets];
  run->projectOption2 = b[kProjectOption2];
  if (run->fullBackup) {
    run->toDisk = 1;
  } else {
    // A log backup run overrides what the project says: the record is marked as going to a server
    // even if it was saved by a full backup. The user is asked for a server only when the stored
    // address gave no connection, the run is interactive and a component is loaded.
    ProjBytes(p)[kProjectToServer] = 1;
    if (!run->connected && run->interactive && run->ncEntry) run->serverCount = ChooseLogServer(run);
    run->toDisk = 0;
  }
  // A client's window asks the server to check its log server again.
  if (!run->fullBackup && run->clientHost && run->connected) {
    run->mirrorInfoRead = 0;
    CheckMirrorInfo(run);
  }
  // Here the run decides, not the project: the volume index read from the file, or the -1 of
  // NewProject, is replaced.
  ProjPut16(p, kProjectVolumeIndex, run->currentVolume);
  if (run->projectRefnum == 0 && !run->clientHost) UntitledName(run->projectName);
}

namespace {

// The 68-byte file record of a database file: its catalogue information,
// big-endian (type, creator, lengths, dates, folder ids).
Handle FileRecordOf(ConstStringPtr name, int16_t folder) {
  CatInfoBlock info{};
  Str255 n{};
  std::memcpy(n, name, size_t(name[0]) + 1);
  info.name = n;
  info.volume = folder;
  if (name[0] == 0 || PBGetCatInfo(&info) != 0) return nullptr;
  Handle h = AllocZeroedHandle(kFileRecordSize);
  if (h == nullptr) return nullptr;
  uint8_t* r = ProjBytes(h);
  StoreBE32(r, info.fileType);
  StoreBE32(r + 4, info.creator);
  StoreBE32(r + 8, uint32_t(info.dataLength));
  StoreBE32(r + 12, uint32_t(info.resourceLength));
  StoreBE32(r + 16, info.created);
  StoreBE32(r + 20, info.modified);
  StoreBE32(r + 24, uint32_t(info.folderId));
  StoreBE32(r + 28, uint32_t(info.parentId));
  r[32] = info.attributes;
  // The name is cut to 31 characters, which with its length byte at 36 fills the record exactly:
  // 37 + 31 = 68.
  const uint8_t n31 = name[0] < 31 ? name[0] : 31;
  r[36] = n31;
  std::memcpy(r + 37, name + 1, n31);
  return h;
}

void ReplaceFileRecord(int16_t id, const char* label, ConstStringPtr name, int16_t folder, bool fresh) {
  Handle record = FileRecordOf(name, folder);
  // A file that cannot be looked up leaves the stored record as it is, because the old one is
  // removed only once its replacement exists.
  if (record == nullptr) return;
  if (!fresh)
    if (Handle old = FetchResourceFromCurrent(FourCC("Fidr"), id)) {
      RemoveResourceEntry(old);
      FreeHandle(old);
    }
  Str255 resName{};
  resName[0] = uint8_t(std::strlen(label));
  std::memcpy(resName + 1, label, resName[0]);
  AddResourceEntry(record, FourCC("Fidr"), id, resName);
  // Once added, the handle belongs to the resource file. If its home is another file, the addition
  // failed and the handle is still ours to free.
  if (HomeResourceFile(record) != CurrentResourceFile()) FreeHandle(record);
}

// Replaces (or adds) `type` 10800 of the current file with a copy of `size`
// bytes of `bytes`, written at once.
void ReplaceWith(ResType type, const void* bytes, int32_t size) {
  Handle stored = FetchResourceFromCurrent(type, kProjectResourceId);
  if (stored) {
    // An existing entry is resized in place, so it keeps its number and name; if the new size
    // cannot be had, nothing is copied or written.
    ResizeHandle(stored, size);
    if (HandleByteSize(stored) != size) return;
    if (size) std::memcpy(*stored, bytes, size_t(size));
    ChangedResource(stored);
  } else {
    stored = AllocHandle(size);
    if (stored == nullptr) return;
    if (size) std::memcpy(*stored, bytes, size_t(size));
    const uint8_t empty[1] = {0};
    AddResourceEntry(stored, type, kProjectResourceId, empty);
    if (HomeResourceFile(stored) != CurrentResourceFile()) {
      FreeHandle(stored);
      return;
    }
  }
  CheckErr(LastResourceError(), "ChangedResource");
  WriteResource(stored);
  CheckErr(LastResourceError(), "WriteResource");
}

}  // namespace

// With a name, the project moves to that file, which is created if it cannot be opened; without
// one, it goes to the file already open. There is no result: callers look at run->projectRefnum,
// which is 0 when no file could be opened.
void SaveProject(BackupRun* run, ConstStringPtr name, int16_t volume) {
  const int16_t kept = CurrentResourceFile();
  bool fresh = false;
  if (name && name[0]) {
    CloseProjectFile(run);
    FileSpec spec{};
    int16_t ref = -1;
    const OSErr found = MakeFileSpec(volume, 0, name, &spec);
    // Not found is no failure here: the spec still names the place where the file is to be
    // created.
    if (found == 0 || found == qzerr::kFileNotFound) {
      ref = OpenResourceFileFromSpec(&spec, 3);
      if (ref <= 0) {
        std::string native;
        if (NativePathOfSpec(&spec, &native) == 0) {
          CreateResourceFile(name);
          (void)SetTypeAndCreator(native, kProjectFileType, kBackupCreator);
          ref = OpenResourceFileFromSpec(&spec, 3);
          fresh = ref > 0;
        }
      }
    }
    if (ref > 0) {
      SetResourceSwapProc(ref, BackupSwapProc);
      LastPart(name, run->projectName);
    }
    run->projectRefnum = ref > 0 ? ref : 0;
  } else if (run->projectRefnum > 0) {
    SetResourceSwapProc(run->projectRefnum, BackupSwapProc);
  }
  if (run->projectRefnum <= 0 || run->project == nullptr) {
    SelectResourceFile(kept);
    return;
  }
  SelectResourceFile(run->projectRefnum);
  Handle p = run->project;
  // The flags of the record from the run's options.
  if (!run->fullBackup && run->mirrorMode) {
    ProjBytes(p)[kProjectToServer] = 1;
  } else {
    ProjBytes(p)[kProjectWithData] = run->withData;
    ProjBytes(p)[kProjectWithStructure] = run->withStructure;
    ProjBytes(p)[kProjectWithLog] = run->withLog;
    ProjBytes(p)[kProjectRemovable] = run->removableMedia;
    // A log that goes into the backup is not also sent to a server. ApplyProject keeps the same
    // rule from the other side, so both flags must be changed together.
    if (run->withLog) ProjBytes(p)[kProjectToServer] = 0;
    ProjPut16(p, kProjectSegmentMB, run->segmentSizeMB);
  }
  ProjBytes(p)[kProjectVerify] = run->verifyWrites;
  ProjBytes(p)[kProjectMirrorMode] = run->mirrorMode;
  ProjBytes(p)[kProjectOption2] = run->projectOption2;
  ProjBytes(p)[kProjectDeleteOldSets] = run->deleteOldSets;
  if (!run->fullBackup && run->mirrorMode) {
    // With no address in the run, the one already in the file is kept.
    if (run->mirrorAddressLength > 0) ReplaceWith(FourCC("Mirr"), run->mirrorAddress, run->mirrorAddressLength);
    ProjPut16(p, kProjectComponent, run->componentKind);
  }
  // The data file's record under "Structure" and the structure's under
  // "Data", as the two slots of the server's block name them.
  ReplaceFileRecord(10801, "Structure", run->dataName, run->dataFolder, fresh);
  ReplaceFileRecord(10802, "Data", run->structureName, run->structureFolder, fresh);
  // Only a newly created file gets this schedule; saving over an existing project leaves the
  // schedule stored there alone.
  if (fresh) {
    Handle schedule = AllocZeroedHandle(kScheduleSize);
    if (schedule) {
      ProjPut16(schedule, 2, 1);
      ProjPut16(schedule, 4, 3);
      ProjPut16(schedule, 32, 1);
      ProjPut16(schedule, 34, 3);
      const uint8_t empty[1] = {0};
      AddResourceEntry(schedule, FourCC("Parm"), kScheduleResourceId, empty);
      if (HomeResourceFile(schedule) != run->projectRefnum) FreeHandle(schedule);
    }
  }
  // Written after the flags above are set, so that the file gets their new values. The detached
  // record is copied into the file's own resource and stays the run's.
  ReplaceWith(FourCC("FLst"), *p, HandleByteSize(p));
  if (run->otherFiles) ReplaceWith(FourCC("STR#"), *run->otherFiles, HandleByteSize(run->otherFiles));
  // An empty note is still stored, as its single length byte of 0, so that it replaces an older
  // text.
  ReplaceWith(FourCC("STR "), run->note, int32_t(run->note[0]) + 1);
  UpdateResFile(run->projectRefnum);
  CheckErr(LastResourceError(), "UpdateResFile");
  run->projectChanged = 0;
  SelectResourceFile(kept);
}

bool ChooseProjectFile(BackupRun* run) {
  Str255 proposed{};
  if (run->projectRefnum > 0) std::memcpy(proposed, run->projectName, size_t(run->projectName[0]) + 1);
  else RunText(run->mirrorMode ? int16_t(21) : kProjectFileItem, proposed);
  char file[512] = {};
  // The buffers start as zeros and are longer than the 255 characters a text can have, so the
  // copies end in a zero without one being added.
  std::memcpy(file, proposed + 1, proposed[0]);
  Str255 prompt{};
  RunText(17, prompt);
  char title[256] = {};
  std::memcpy(title, prompt + 1, prompt[0]);
  // The structure's folder: its path up to the last backslash.
  std::string folder(reinterpret_cast<const char*>(run->structureName + 1), run->structureName[0]);
  const size_t slash = folder.rfind('\\');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  win::OPENFILENAMEA dialog{};
  dialog.structSize = uint32_t(sizeof dialog);
  // Windows reads the filter as pairs of strings up to an empty one; the written zero and the
  // literal's own make that end.
  dialog.filter = "Backup projects\0*.*\0";
  dialog.filterIndex = 1;
  dialog.file = file;
  dialog.maxFile = uint32_t(sizeof file);
  dialog.initialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.title = title;
  if (!win::GetSaveFileNameA(&dialog)) return false;
  Str255 chosen{};
  // The path has to fit a length byte, so at most 255 bytes are taken.
  const size_t n = std::strlen(file) < 255 ? std::strlen(file) : 255;
  chosen[0] = uint8_t(n);
  std::memcpy(chosen + 1, file, n);
  SaveProject(run, chosen, 0);
  return run->projectRefnum > 0;
}

void SendOptionsToServer(BackupRun* run) {
  if (!run->clientHost) return;
  // Ten bytes in machine order: five flags, an unused byte, then two 16-bit values. Data and log
  // switched on, 2 sets to keep and 2048 MB give 1 0 1 0 0 0 2 0 0 8.
  uint8_t options[10] = {};
  options[0] = run->withData;
  options[1] = run->withStructure;
  options[2] = run->withLog;
  options[3] = run->removableMedia;
  options[4] = run->verifyWrites;
  std::memcpy(options + 6, &run->stamp.setsToKeep, 2);
  std::memcpy(options + 8, &run->segmentSizeMB, 2);
  // The two switches of the settings dialog go in the value.
  int32_t switches = (run->deleteOldSets ? 1 : 0) | (run->projectOption2 ? 2 : 0);
  (void)BackupRequest(120, reinterpret_cast<intptr_t>(options), &switches, nullptr);
}

int16_t PathCount(const BackupRun& run) {
  if (run.otherFiles == nullptr || HandleByteSize(run.otherFiles) < 2) return 0;
  return int16_t(LoadLE16(ProjBytes(run.otherFiles)));
}

namespace {

// The offset of text i (1-based) in the list, -1 past its end.
int32_t PathOffset(Handle list, int16_t i) {
  const int32_t size = HandleByteSize(list);
  // The texts follow the 16-bit count, each behind its own length byte. In 2 0 2 'A' 'B' 1 'C',
  // text 2 is at 2 + 1 + 2 = 5. There is no index, so reaching a text means walking over those
  // before it.
  int32_t at = 2;
  for (int16_t k = 1; k < i; ++k) {
    if (at >= size) return -1;
    at += 1 + ProjBytes(list)[at];
  }
  return at < size ? at : -1;
}

}  // namespace

void GetPath(const BackupRun& run, StringPtr out, int16_t i) {
  out[0] = 0;
  if (i < 1 || i > PathCount(run)) return;
  const int32_t at = PathOffset(run.otherFiles, i);
  if (at < 0) return;
  int32_t n = ProjBytes(run.otherFiles)[at];
  // A last text whose length byte reaches past the end of the list is cut to the bytes that are
  // there.
  if (at + 1 + n > HandleByteSize(run.otherFiles)) n = HandleByteSize(run.otherFiles) - at - 1;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, ProjBytes(run.otherFiles) + at + 1, size_t(n));
}

// Replaces text i or adds one directly behind the last. `path` must not point into the list
// itself, whose block may move when it is resized.
void SetPath(BackupRun* run, ConstStringPtr path, int16_t i) {
  const int16_t count = PathCount(*run);
  if (run->otherFiles == nullptr || count == 0) {
    // Only traced: the path still becomes text 1, whatever number was asked for.
    if (i != 1) DebugTrace("should add first path first !");
    if (run->otherFiles) FreeHandle(run->otherFiles);
    run->otherFiles = AllocZeroedHandle(2 + 1 + path[0]);
    if (run->otherFiles == nullptr) return;
    StoreLE16(ProjBytes(run->otherFiles), 1);
    std::memcpy(ProjBytes(run->otherFiles) + 2, path, size_t(path[0]) + 1);
    run->projectChanged = 1;
    return;
  }
  Handle list = run->otherFiles;
  const int32_t size = HandleByteSize(list);
  if (i > count) {
    // A gap cannot be expressed in the list, so a path further on is dropped and the list stays as
    // it was.
    if (i != count + 1) {
      DebugTrace("should add new path just at the end !");
      return;
    }
    ResizeHandle(list, size + 1 + path[0]);
    if (HandleByteSize(list) != size + 1 + path[0]) return;
    std::memcpy(ProjBytes(list) + size, path, size_t(path[0]) + 1);
    StoreLE16(ProjBytes(list), uint16_t(count + 1));
    run->projectChanged = 1;
    return;
  }
  if (i < 1) return;
  const int32_t at = PathOffset(list, i);
  if (at < 0) return;
  const int32_t oldLength = 1 + ProjBytes(list)[at];
  const int32_t newLength = 1 + path[0];
  const int32_t tail = size - at - oldLength;
  if (tail < 0) return;
  // A longer text needs its room before the tail moves; a shorter one gives room back only
  // afterwards, or the tail would be cut off. Replacing AB by ABCD in the 7-byte list above grows
  // it to 9, and the 2-byte tail moves from 5 to 7.
  if (newLength > oldLength) {
    ResizeHandle(list, size + newLength - oldLength);
    if (HandleByteSize(list) != size + newLength - oldLength) return;
  }
  std::memmove(ProjBytes(list) + at + newLength, ProjBytes(list) + at + oldLength, size_t(tail));
  std::memcpy(ProjBytes(list) + at, path, size_t(newLength));
  if (newLength < oldLength) ResizeHandle(list, size + newLength - oldLength);
  run->projectChanged = 1;
}

}  // namespace qzbackup
