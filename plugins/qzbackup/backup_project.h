// A backup project: the settings of a backup in a resource file of type
// 'QBpr' ('FLst' 10800 the record, 'Mirr' the log server's address, 'STR#'
// the further files, 'STR ' the note, 'Fidr' 10801/10802 the database's
// files, 'Parm' 10779 the schedule). The record is version 18 in memory:
// 350 bytes, then 310 per further file (their count at 348), machine order;
// stored big-endian through BackupSwapProc, installed on every project file
// opened or made here.
//
// Errors kept in the run's `error`: 1101 an old (or unknown) version, 1102
// not a project or no settings (also a record whose further-file count
// overruns it), resource errors as they come. A failed open leaves the run
// with a new project.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/qzbackup/backup_run.h"

namespace qzbackup {

constexpr OSType kProjectFileType = FourCC("QBpr");
constexpr int16_t kProjectResourceId = 10800;
constexpr int16_t kScheduleResourceId = 10779;
constexpr int32_t kScheduleSize = 60;
constexpr int32_t kFileRecordSize = 68;
// Record fields beyond those of backup_run.h.
constexpr int32_t kProjectDeleteOldSets = 260;
constexpr int32_t kProjectOption2 = 261;
constexpr int32_t kProjectSegmentMB = 262;
constexpr int32_t kProjectFolderId = 264;
constexpr int32_t kProjectVolumeRef = 268;
constexpr int32_t kProjectVolumeIndex = 270;
constexpr int32_t kProjectServerState = 272;
constexpr int32_t kProjectComponent = 308;
constexpr int32_t kProjectToServer = 340;
constexpr int32_t kProjectWithData = 341;
constexpr int32_t kProjectWithStructure = 342;
constexpr int32_t kProjectWithLog = 343;
constexpr int32_t kProjectVerify = 344;
constexpr int32_t kProjectRemovable = 345;
constexpr int32_t kProjectMirrorMode = 346;
// The run's texts (STR# 10802): the default project name, the project
// file's proposed names.
constexpr int16_t kUntitledProjectItem = 23;
constexpr int16_t kProjectFileItem = 18;

// Brings a record of version 15, 16 or 17 up to 18 in place (the handle
// grows): 15 -> 16 two option bytes (0) at 32; 16 -> 17 228 bytes from 32,
// so what was at 32 is at 260; 17 -> 18 a segment size below 1 becomes
// 2048. Answers 0, 1101 for another version, 1102 for a record too short
// for its fields or whose further-file count overruns it.
int16_t UpgradeProjectRecord(Handle record);

// Opens the project file `path` (a full Windows path; `volume` 0 for one
// with a drive) into the run, upgrading and applying it; any failure makes
// a new project and is kept in the run's error (also answered).
int16_t OpenProject(BackupRun* run, ConstStringPtr path, int16_t volume);
// The settings of a new project, applied to the run.
void NewProject(BackupRun* run);
// Closes the project's file; the run keeps its settings.
void CloseProject(BackupRun* run);
// Takes the run's options from its project.
void ApplyProject(BackupRun* run);

// Saves the project into the resource file `name` on `volume` (made when
// missing); an empty name saves into the open project file. Resource errors
// are traced and the save goes on; a file that cannot be opened or made
// leaves the project unsaved (no project file).
void SaveProject(BackupRun* run, ConstStringPtr name, int16_t volume);

// Asks for a project file's name (a save dialog in the structure's
// folder) and saves there; false when cancelled.
bool ChooseProjectFile(BackupRun* run);
// From a client: the options record (10 bytes: data, structure, log,
// removable, verify, -, 16-bit sets to keep at 6, 16-bit segment size in
// MB at 8) sent to the server as request 120.
void SendOptionsToServer(BackupRun* run);

// The run's list of paths (its further files): count, path i (1-based; an
// empty text past the count), and path i replaced, or appended as count + 1
// (any other i changes nothing).
int16_t PathCount(const BackupRun& run);
void GetPath(const BackupRun& run, StringPtr out, int16_t i);
void SetPath(BackupRun* run, ConstStringPtr path, int16_t i);

}  // namespace qzbackup
