// Backup and log entry codes: plug-in backups, the suspension of the
// processes around a copy of the files, switching and choosing log files and
// reading the log's state.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/base/errors.h"
#include "platform/fs/file_locations.h"
#include "plugins/host/backup/backup_run.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/loader/package_loader.h"
#include "shell/shell.h"

namespace {

// +272 of codes 443 and 444: close the log with the suspension, reopen it
// with the resumption.
constexpr uint32_t kLogReopenMarker = 0xCBBCF4AA;
constexpr int32_t kFullPathTag = FourCC("MMMM");
constexpr int16_t kLogNameLimit = 40;
constexpr OSErr kNoLogForBackup = -4;
constexpr OSErr kCallerInTransaction = -2;
constexpr int16_t kEntryLogSwitchStrings = 211;

// The package's own log backup could not switch log files: item (code + 1)
// of the switch's texts, and item 1 when the previous log could not be put
// back either (no log file is left).
void AlertLogSwitchFailure(int16_t code) {
  Str255 text{};
  GetIndexedString(text, kEntryLogSwitchStrings, int16_t(code + 1));
  AlertDialog(text);
  if (LogFileRef) return;
  GetIndexedString(text, kEntryLogSwitchStrings, 1);
  AlertDialog(text);
}

bool HasReopenMarker(const EntryParamBlock* block) { return uint32_t(block->long1) == kLogReopenMarker; }

// A log file's name from a package: one name, never a path, so that the
// log stays in the folder the code names.
bool PlainName(ConstStringPtr name) {
  if (name[0] == 0 || name[0] > 63) return false;
  for (int i = 1; i <= name[0]; ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') return false;
  return !(name[0] <= 2 && name[1] == '.' && (name[0] == 1 || name[2] == '.'));
}

// Codes 142 and 152: the named file becomes the log file (opened or created).
void ChooseNamedLog(EntryParamBlock* block, int16_t volume, int32_t folder, const uint8_t* marker) {
  if (!PlainName(block->text)) {
    block->error = qzerr::kBadName;
    return;
  }
  FileSpec spec{};
  OSErr err = MakeFileSpec(volume, folder, block->text, &spec);
  if (err && err != qzerr::kFileNotFound) {
    block->error = err;
    return;
  }
  // The stored path is replaced by the chosen log's, and only forgotten
  // when none could be opened.
  if (OSErr flushed = LogCloseAndStop()) {
    block->error = flushed;
    return;
  }
  LogFileSpec = spec;
  block->error = SelectLogFileByName(marker);
  if (block->error) StopLog();
}

void SwitchLogForPackage(EntryParamBlock* block) {
  block->long4 = 0;
  if (!LogFileRef) return;
  int16_t previous = 0;
  int16_t code = SwitchToNewLogFile(&previous);
  if (code) {
    block->error = code == 1 && EngineError ? int16_t(EngineError) : code;
    return;
  }
  block->long4 = previous;
}

void GetLogInfo(EntryParamBlock* block) {
  block->handle = &LogHeader;
  block->long1 = reinterpret_cast<intptr_t>(&LogFileRef);
  uint8_t n = LogFileSpec.name[0] > kLogNameLimit ? uint8_t(kLogNameLimit) : LogFileSpec.name[0];
  block->text[0] = n;
  std::memcpy(block->text + 1, LogFileSpec.name + 1, n);
  if (int32_t(block->long2) != kFullPathTag || !block->long3 || block->long4 <= 0) return;
  std::string path;
  if (FullPathFromSpec(LogFileSpec.volume, LogFileSpec.folderId, LogFileSpec.name, &path)) path.clear();
  size_t room = size_t(block->long4) - 1;
  size_t count = path.size() < room ? path.size() : room;
  auto buffer = reinterpret_cast<char*>(block->long3);
  std::memcpy(buffer, path.data(), count);
  buffer[count] = 0;
}

// Code 138's routine and block, kept until its process has made the call.
BackupEntryProc deferredRoutine = nullptr;
BackupEntryBlock deferredBlock{};
constexpr int32_t kDeferredProcessType = -9;

void DeferredBackupProcess() {
  CurrentProcessContext->creatorWaits = 0;
  BackupEntryProc routine = deferredRoutine;
  deferredRoutine = nullptr;
  if (routine) routine(deferredBlock.files, HostEntryDispatch);
  EndProcess(int16_t(-currentProcess));
}

// Codes 123 and 138: a backup the package runs itself, at once (123) or in
// a process of its own with the processes held until code 139 (138).
void StartPackageBackup(EntryParamBlock* block, bool deferred) {
  if (BackupRunningFlag) {
    block->error = kBackupIsRunning;
    return;
  }
  block->long4 = 0;
  if (!storage::DataStorageOpen()) {
    block->error = kBackupDatabaseClosed;
    return;
  }
  // Without a routine there is nobody to copy the files: nothing is
  // suspended for it.
  if (!block->handle) {
    block->error = qzerr::kParam;
    return;
  }
  intptr_t pendingValue = block->long2, pendingPointer = block->long3;
  if (!deferred) block->long2 = block->long3 = 0;
  bool logBackup = block->long1 == 1;
  if (logBackup && !LogFileRef) {
    block->error = kNoLogForBackup;
    return;
  }
  block->long4 = 1;
  if (InTransaction()) {
    block->error = kCallerInTransaction;
    return;
  }
  OSErr flushed = SuspendProcessesForBackup();
  BackupRunningFlag = 1;
  int16_t logRef = LogFileRef;
  int16_t code = flushed;
  if (logBackup && !code) code = SwitchToNewLogFile(&logRef);
  if (code) {
    // A failed flush (negative) is the package's to report; the switch's
    // own failures (1 to 3) have their alerts.
    block->error = code;
    if (!deferred) {
      if (code > 0) AlertLogSwitchFailure(code);
      ResumeProcessesAfterBackup();
    }
    return;
  }
  auto routine = reinterpret_cast<BackupEntryProc>(block->handle);
  if (deferred) {
    FillBackupBlock(&deferredBlock, !logBackup, logRef);
    // The block's pending fields carry the package's own two values.
    deferredBlock.pendingValue = reinterpret_cast<intptr_t*>(pendingValue);
    deferredBlock.pendingPointer = reinterpret_cast<void**>(pendingPointer);
    deferredBlock.pendingShort = nullptr;
    deferredRoutine = routine;
    int32_t stack = block->objectValue < 0 ? int32_t(block->objectValue) : -int32_t(block->objectValue);
    int16_t slot = NewProcess(DeferredBackupProcess, -1, stack, block->text, 0, kDeferredProcessType);
    block->shortValue = slot;
    if (!slot) {
      deferredRoutine = nullptr;
      block->error = qzerr::kMemFull;
    }
    return;
  }
  static BackupEntryBlock backup;
  FillBackupBlock(&backup, !logBackup, logRef);
  backup.pendingValue = nullptr;
  backup.pendingPointer = nullptr;
  backup.pendingShort = nullptr;
  CallBackupRoutine(routine, &backup);
  ResumeProcessesAfterBackup();
}

// Code 106: one record of a log file replayed into the data. The head
// comes from the package's own image of the log; the data handle holds the
// record in stored form and is checked before use.
void ReplayLogRecord(EntryParamBlock* block) {
  auto head = reinterpret_cast<const uint8_t*>(block->long1);
  block->error = head ? ReplayLogChange(head, static_cast<Handle>(block->handle)) : OSErr(qzerr::kParam);
}

// Codes 128, 150 and 151: one field of a logged record image, decoded with
// the table's definition (128) or with the image's own field entries.
bool LoggedImage(EntryParamBlock* block, bool ownEntries, StoredRecordImage* image) {
  auto head = reinterpret_cast<const uint8_t*>(block->long1);
  auto data = static_cast<Handle>(block->handle);
  if (!head || !data || !*data) {
    block->error = qzerr::kParam;
    return false;
  }
  auto bytes = reinterpret_cast<const uint8_t*>(*data);
  int32_t size = HandleByteSize(data);
  OSErr err;
  if (ownEntries) {
    err = DecodeStoredRecord(bytes, size, image);
  } else {
    Handle descriptor = TableDescriptorOf(int16_t(LoadBE16(head + 18)));
    if (!descriptor) {
      block->error = kHostBadTable;
      return false;
    }
    RecordBuffer* buffer = nullptr;
    err = ReadStoredRecord(descriptor, &buffer, bytes, size);
    if (!err) err = RecordBufferImage(descriptor, buffer, image);
    if (buffer) DisposeRecordBuffer(descriptor, buffer);
  }
  if (err) block->error = err;
  else if (block->long2 < 1 || block->long2 > intptr_t(image->fields.size())) block->error = kHostBadField;
  return block->error == 0;
}

void PutText(EntryParamBlock* block, const std::string& text) {
  size_t n = text.size() > 80 ? 80 : text.size();
  block->text2[0] = uint8_t(n);
  std::memcpy(block->text2 + 1, text.data(), n);
}

void LoggedFieldValue(EntryParamBlock* block, bool ownEntries) {
  StoredRecordImage image;
  if (!LoggedImage(block, ownEntries, &image)) return;
  const StoredField& f = image.fields[size_t(block->long2 - 1)];
  const std::vector<uint8_t>& v = f.value;
  switch (f.type) {
    case 0:
      PutText(block, std::string(v.begin(), v.end()));
      break;
    case 1: {
      double real = f.AsReal();
      Extended80 extended;
      DoubleToExtended80(&real, &extended);
      std::memcpy(block->text2, extended.bytes, sizeof extended.bytes);
      break;
    }
    case 2:
    case 3: {
      Handle copy = AllocHandle(int32_t(v.size()));
      if (!copy) {
        block->error = qzerr::kMemFull;
        return;
      }
      if (!v.empty()) std::memcpy(*copy, v.data(), v.size());
      block->dataSize = int32_t(v.size());
      block->data = copy;
      break;
    }
    case 4:
    case 25:
      std::memcpy(block->text2, v.data(), v.size() < 10 ? v.size() : 10);
      break;
    case 6:
    case 8:
    case 9:
      PutText(block, std::to_string(f.type == 9 ? f.AsInt32() : int16_t(f.AsInt32())));
      break;
    case 11: {
      int32_t t = f.AsInt32();
      char text[16];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
      PutText(block, text);
      break;
    }
    case 30:
      block->dataSize = 0;
      PutText(block, "");
      break;
    default:
      break;
  }
}

}  // namespace

bool BackupLogEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_LOG_RECORD_REPLAY:
      ReplayLogRecord(block);
      return true;
    case EX_StartBackup:
    case EX_StartBackupDiffere:
      StartPackageBackup(block, code == EX_StartBackupDiffere);
      return true;
    case EX_LOG_OPEN:
      SwitchLogForPackage(block);
      return true;
    case EX_LOGGED_FIELD_VALUE:
    case EX_LOGGED_FIELD_VALUE_RAW:
      LoggedFieldValue(block, code == EX_LOGGED_FIELD_VALUE_RAW);
      return true;
    case Ex_GetLogInfo:
      GetLogInfo(block);
      return true;
    case EX_BACKUP_END:
      ResumeProcessesAfterBackup();
      return true;
    case EX_LOG_FILE_OPEN_NAMED:
      ChooseNamedLog(block, DataFileSpec.volume, DataFileSpec.folderId, kLogOpenMarker);
      return true;
    case EX_BACKUP_STATE:
      block->long1 = BackupRunningFlag || BackupWaitingForIdle ? 1 : 0;
      return true;
    case EX_LOGGED_FIELD_TYPE: {
      StoredRecordImage image;
      if (LoggedImage(block, true, &image)) block->long3 = image.fields[size_t(block->long2 - 1)].type;
      return true;
    }
    case EX_LOG_FILE_CREATE_IN:
      ChooseNamedLog(block, int16_t(block->long1), 0, kLogCreateMarker);
      return true;
    case EX_StartIntegral:
      block->error = StartBackupByType(int32_t(block->long1));
      return true;
    case EX_PROCESSES_SUSPEND:
      if (!BackupRunningFlag) {
        if (OSErr err = SuspendProcessesForBackup()) {
          // Files that do not hold the committed state are not to be copied.
          ResumeProcessesAfterBackup();
          block->error = err;
          return true;
        }
        if (HasReopenMarker(block)) LogCloseQuietly();
        BackupRunningFlag = 1;
      }
      block->long4 = 1;
      return true;
    case EX_PROCESSES_RESUME:
      ResumeProcessesAfterBackup();
      if (HasReopenMarker(block)) ReportEntryError(block, LogOpenAtStart());
      return true;
    default:
      return false;
  }
}
