#include "plugins/qzbackup/backup_session.h"
#include "plugins/qzbackup/backup_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/mem/handles.h"
#include "platform/tbx/display_folder.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/mirror_link.h"
#include "plugins/qzbackup/backup_project.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_served.h"
#include "plugins/qzbackup/backup_scheduler.h"
#include "plugins/qzbackup/backup_stamp.h"
#include "plugins/qzbackup/backup_text.h"
#include "plugins/qzbackup/backup_volumes.h"
#include "plugins/qzbackup/copy_engine.h"
#include "plugins/qzbackup/mirror_info.h"

namespace qzbackup {

static_assert(offsetof(BackupEntryView, pendingValue) - offsetof(BackupEntryView, files) >= 430,
              "the slots follow the 426 bytes of files");

static_assert(offsetof(BackupPackData, runStatus) == offsetof(BackupPackData, replySlot) + sizeof(Handle),
              "the run status follows the reply slot");

int16_t& RunStatusAfterReplySlot(void** replySlot) {
  return *reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(replySlot) + sizeof(Handle));
}

namespace {

constexpr int16_t kUnitTexts = 10782;
constexpr int32_t kBackedUpByte = 27;  // of the data file's header (bit 0)

OSErr YieldToHost() {
  EntryParamBlock b{};
  return CallBackupHost(EX_PROCESS_YIELD, &b);
}

// One turn of a run fed through the block: time for the other processes,
// then its pending request. A requester gone fails the run; a request is
// taken from the slot (the slot emptied, which is what the requesting side
// waits for). False when the run ends.
bool ServeOneTurn(BackupRun* run, BackupEntryView* view, uint32_t now) {
  const OSErr refused = YieldToHost();
  if (view->pendingValue == nullptr) return true;
  const intptr_t pending = *view->pendingValue;
  if (pending == kRequesterGone) {
    DebugTrace("WS plantee");
    run->state = kRunFailed;
    run->error = int16_t(kRequesterGone);
    return false;
  }
  if (pending != 0 && pending != -1) {
    // The block is the run's once taken; the reply is the requester's.
    Handle request = reinterpret_cast<Handle>(pending);
    if (view->pendingShort) *view->pendingShort = 0;
    Handle reply = nullptr;
    const bool ends = ServeBackupRequest(run, request, &reply, now);
    FreeHandle(request);
    if (view->pendingPointer) *view->pendingPointer = reply;
    else if (reply) FreeHandle(reply);
    *view->pendingValue = 0;
    if (ends) return false;
  } else if (refused) {
    // Without turns no requester can ever send what the run waits for.
    CheckErr(refused, "EX_PROCESS_YIELD");
    run->state = kRunFailed;
    run->error = refused;
    return false;
  }
  return true;
}

// The data file as the run's one data segment.
void ReadDataSegment(BackupRun* run) {
  run->dataSegments = AllocZeroedHandle(kSegmentEntrySize);
  run->dataSegmentCount = 1;
  if (run->dataSegments == nullptr || run->dataRef == 0) return;
  uint8_t* entry = reinterpret_cast<uint8_t*>(*run->dataSegments);
  int32_t length = 0;
  CheckErr(GetEOF(run->dataRef, &length), "getEOF segment");
  std::memcpy(entry, &run->dataRef, 2);
  std::memcpy(entry + 2, &length, 4);
  const uint8_t n = run->dataName[0] < 31 ? run->dataName[0] : 31;
  entry[6] = n;
  std::memcpy(entry + 7, run->dataName + 1, n);
  FileSpec spec;
  if (MakeFileSpec(run->dataFolder, 0, run->dataName, &spec) == 0) std::memcpy(entry + 38, &spec.volume, 2);
}

int16_t StructureVolume(const BackupRun& run) {
  FileSpec spec;
  return MakeFileSpec(run.structureFolder, 0, run.structureName, &spec) == 0 ? spec.volume : int16_t(0);
}

// The default project file beside the structure; none makes a new project
// (the run's error is kept as it was).
void OpenDefaultProject(BackupRun* run) {
  Str255 name;
  BackupString(kRunTexts, kProjectFileItem, name);
  const int16_t error = run->error;
  FileSpec spec;
  Str255 path{};
  std::string full;
  if (name[0] && MakeFileSpec(run->structureFolder, 0, name, &spec) == 0 &&
      FullPathFromSpec(spec.volume, spec.folderId, spec.name, &full) == 0 && full.size() < 256)
    SetPString(path, full.c_str());
  if (path[0]) (void)OpenProject(run, path, 0);
  else NewProject(run);
  run->error = error;
}

// A full backup without a target: the first fixed volume that is not the
// structure's and has more room than the set needs; its root becomes the
// project's target.
void ChooseTargetVolume(BackupRun* run) {
  Str255 target;
  ProjectTarget(*run, target);
  if (target[0] || run->project == nullptr || HandleByteSize(run->project) < kProjectMinSize) return;
  VolumeTable table;
  EnumerateVolumes(&table);
  const int16_t structure = StructureVolume(*run);
  for (int16_t k = 0; k < table.count; ++k) {
    const uint8_t* e = table.entries + k * kVolumeEntrySize;
    int16_t volume, drive;
    uint32_t kilobytes;
    std::memcpy(&volume, e, 2);
    std::memcpy(&drive, e + 2, 2);
    std::memcpy(&kilobytes, e + 6, 4);
    if (volume == 0 || e[10] || volume == structure || drive < 1 || drive > 26) continue;
    if (int64_t(kilobytes) <= run->totalSize / 1024) continue;
    uint8_t* p = reinterpret_cast<uint8_t*>(*run->project) + kProjectTarget;
    p[0] = 3;
    p[1] = uint8_t('A' + drive - 1);
    p[2] = ':';
    p[3] = '\\';
    run->currentVolume = k;
    run->projectChanged = 1;
    return;
  }
}

// A client's run asks the server's run for what it holds; a request the
// server or the link refuses fails the run with its error.
bool AskServer(BackupRun* run, int16_t kind, intptr_t arg1, void* arg2) {
  if (run->state == kRunFailed) return false;
  const int16_t status = BackupRequest(kind, arg1, arg2, nullptr);
  if (status == 0) return true;
  run->state = kRunFailed;
  run->error = status;
  return false;
}

// On a client the files are the server's: its volumes and drives, the data
// segments, the stamp, the lengths and the project come from its run.
void PrepareFromServer(BackupRun* run) {
  const intptr_t self = reinterpret_cast<intptr_t>(run);
  (void)AskServer(run, 113, self, nullptr);
  (void)AskServer(run, 106, self, nullptr);
  (void)AskServer(run, 118, self, nullptr);
  (void)AskServer(run, 102, reinterpret_cast<intptr_t>(&run->stamp), nullptr);
  if (AskServer(run, 103, self, nullptr)) run->bytesLeft = run->fullBackup ? run->dataLength : run->logLength;
  if (run->project == nullptr) run->project = AllocZeroedHandle(kProjectMinSize);
  if (run->project == nullptr) {
    run->state = kRunFailed;
    run->error = qzerr::kMemFull;
    return;
  }
  if (!AskServer(run, 112, reinterpret_cast<intptr_t>(run->project), nullptr)) return;
  uint8_t names[38] = {};
  if (!AskServer(run, 119, reinterpret_cast<intptr_t>(names), nullptr)) return;
  // The server's project is too short to be one: nothing to apply.
  if (HandleByteSize(run->project) < kProjectHeadSize) {
    run->state = kRunFailed;
    run->error = kBackupBadProject;
    return;
  }
  const uint8_t n = names[3] < 31 ? names[3] : 31;
  run->projectName[0] = n;
  std::memcpy(run->projectName + 1, names + 4, n);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*run->project);
  std::memcpy(&run->currentVolume, p + kProjectVolumeIndex, 2);
  int16_t serverState = -1;
  std::memcpy(&serverState, p + kProjectServerState, 2);
  run->mirrorIndex = serverState == 0 ? int16_t(0) : int16_t(-1);
  if (!run->fullBackup) run->connected = run->mirrorIndex >= 0 ? 1 : 0;
  // The component the server's run speaks to its log server with.
  int16_t component = -1;
  std::memcpy(&component, names + 36, 2);
  for (int16_t k = 0; component >= 0 && k < ComponentCount(); ++k) {
    if (TakeComponent(run, k) && run->componentKind == component) break;
  }
  ApplyProject(run);
}

// Bit 0 of the data file's header byte 27: the database has been backed up.
void MarkDatabaseBackedUp() {
  EntryParamBlock b{};
  // Refused, the database is not marked; the trace says so.
  if (!CheckErr(CallBackupHost(EX_STRUCTURE_HANDLES, &b), "EX_STRUCTURE_HANDLES")) return;
  auto head = static_cast<Handle>(b.handle);
  if (head == nullptr || *head == nullptr || HandleByteSize(head) <= kBackedUpByte) return;
  reinterpret_cast<uint8_t*>(*head)[kBackedUpByte] |= 1;
  EntryParamBlock changed{};
  CheckErr(CallBackupHost(EX_HOST_FLAGS_RAISE, &changed), "EX_HOST_FLAGS_RAISE");
}

OSErr WriteReportLine(int16_t ref, const std::string& line) {
  const std::string text = line + "\r\n";
  int32_t count = int32_t(text.size());
  return FSWrite(ref, &count, text.data());
}

std::string RunItem(int16_t list, int16_t index) {
  Str255 s;
  BackupString(list, index, s);
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string TextOfP(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

std::string ReportDateTime(uint32_t seconds) {
  DateRecord d{};
  SecondsToDateRecord(seconds, &d);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  char time[24];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", d.hour, d.minute, d.second);
  return std::string(text) + "\t" + time;
}

}  // namespace

int16_t WriteReport(BackupRun* run, uint32_t now) {
  Str255 name;
  BackupString(kUnitTexts, 1, name);
  if (name[0] == 0) return 0;
  int16_t ref = 0;
  OSErr err = OpenFileByName(name, run->structureFolder, 3, &ref);
  int32_t length = 0;
  if (err == 0 && GetEOF(ref, &length) == 0 && length > kReportMaxBytes) {
    (void)FSClose(ref);
    ref = 0;
    // The next free numbered name, from one above the stamp's counter.
    int32_t number = run->stamp.reserved34;
    Str255 other;
    FileSpec spec;
    do {
      ++number;
      CopyPString(name, other);
      Str255 digits;
      LongToDecimalText(number, digits);
      AppendCText(other, ".");
      AppendText(other, digits);
    } while (MakeFileSpec(run->structureFolder, 0, other, &spec) == 0);
    run->stamp.reserved34 = number;
    if (MakeFileSpec(run->structureFolder, 0, name, &spec) == 0) err = RenameFile(&spec, other);
    if (err == 0) err = -43;  // the report starts anew below
  }
  if (err == -43) {
    err = CreateFileByName(name, run->structureFolder, FourCC("ttxt"), FourCC("TEXT"));
    if (err == 0) err = OpenFileByName(name, run->structureFolder, 3, &ref);
  }
  if (err == 0) err = SetFPos(ref, 2, 0);  // the end
  const bool full = run->fullBackup != 0 || run->withData;
  auto line = [&](const std::string& text) {
    if (err == 0) err = WriteReportLine(ref, text);
  };
  line("");
  line(RunItem(kRunTexts, 30));
  const uint32_t when = full ? (run->withData ? run->stamp.dataDate : now) : run->stamp.logDate;
  line(RunItem(kRunTexts, full ? 16 : 15) + "\t" + ReportDateTime(when ? when : now));
  if (full && !run->withData) line(RunItem(kRunTexts, 42));
  Str255 target;
  ProjectTarget(*run, target);
  if (full) line(RunItem(kRunTexts, 25) + TextOfP(target) + TextOfP(run->firstSegmentName));
  else line(RunItem(kRunTexts, 24) + TextOfP(run->serverName));
  line(run->projectRefnum > 0 ? RunItem(kRunTexts, 26) + TextOfP(run->projectName) : RunItem(kRunTexts, 27));
  if (full) {
    const int16_t further = FurtherFileCount(*run);
    line(RunItem(kRunTexts, further ? 29 : 32));
    for (int16_t f = 0; f < further; ++f) {
      const uint8_t* entry = FurtherEntry(*run, f);
      line(RunItem(kRunTexts, 31) + TextOfP(entry + kFurtherName) + (entry[kFurtherCopied] ? "" : RunItem(kRunTexts, 34)));
    }
  }
  if (ref > 0) {
    const OSErr closed = FSClose(ref);
    if (err == 0) err = closed;
  }
  if (err) {
    CheckErr(err, "report");
    run->error = err;
  }
  return err;
}

// The slots of a scheduled run: what is left in them at its end (its
// request when it never came to serve it, the reply) goes with them.
struct ScheduledSlots {
  intptr_t pending = 0;
  void* reply = nullptr;
  int16_t status = 0;
  ScheduledSlots() = default;
  ScheduledSlots(const ScheduledSlots&) = delete;
  ScheduledSlots& operator=(const ScheduledSlots&) = delete;
  ~ScheduledSlots() {
    if (pending != 0 && pending != -1 && pending != kRequesterGone) FreeHandle(reinterpret_cast<Handle>(pending));
    if (reply != nullptr) FreeHandle(static_cast<Handle>(reply));
  }
};

// The run's result and the stamp's dates and numbers for the scheduler,
// which waits for the state word to come back to idle.
void TellScheduler(Handle schedule, const BackupRun& run, int16_t error) {
  SetStateWordOf(schedule, run.fullBackup ? kFullResultWord : kLogResultWord, error);
  SetStateWordOf(schedule, 3, int32_t(run.stamp.dataDate));
  SetStateWordOf(schedule, 4, int32_t(run.stamp.logDate));
  SetStateWordOf(schedule, 5, run.stamp.nextFull);
  SetStateWordOf(schedule, 6, run.stamp.nextMirror);
  SetStateWordOf(schedule, kStateWord, kStateIdle);
}

int16_t RunBackup(BackupEntryView* view, uint32_t now) {
  uint8_t files[426];
  std::memcpy(files, view->files, sizeof files);
  if (ShiftKeyDown()) DebugTrace("debut backup");
  // A first turn refused only starts the run sooner.
  (void)YieldToHost();
  // The scheduler's state: a start it asked for is now its run; any other
  // run is marked as not scheduled while it goes. Every way out brings it
  // back to idle, or the scheduler would wait for ever.
  Handle schedule = ScheduleStateResource();
  const bool scheduled = schedule != nullptr && StateWordOf(schedule, kStateWord) == kStateRequested;
  if (schedule != nullptr) SetStateWordOf(schedule, kStateWord, scheduled ? kStateScheduledRun : kStateOtherRun);
  // A scheduled run is fed as a requester would feed it: one request to
  // back up to the end (41 full, 23 log) in slots of the run's own, which
  // take the place of any the host gave.
  ScheduledSlots own;
  BackupEntryView scheduledView;
  if (scheduled) {
    const int16_t kind = files[310] ? 41 : 23;
    Handle request = BuildRequest(kind, 0, nullptr, nullptr);
    if (request != nullptr) {
      ConvertRequest(kind, reinterpret_cast<uint8_t*>(*request), HandleByteSize(request));
      own.pending = reinterpret_cast<intptr_t>(request);
      std::memcpy(&scheduledView, view, sizeof scheduledView);
      scheduledView.pendingValue = &own.pending;
      scheduledView.pendingPointer = &own.reply;
      scheduledView.pendingShort = &own.status;
      view = &scheduledView;
    }
  }
  BackupRun* run = NewBackupRun();
  if (run == nullptr) {
    if (view->pendingShort) *view->pendingShort = kRunEnded;
    if (schedule != nullptr) {
      SetStateWordOf(schedule, files[310] ? kFullResultWord : kLogResultWord, qzerr::kMemFull);
      SetStateWordOf(schedule, kStateWord, kStateIdle);
    }
    return qzerr::kMemFull;
  }
  ReadRunBlock(files, run);
  run->interactive = view->pendingValue == nullptr ? 1 : 0;
  run->state = kRunNotStarted;
  run->error = 0;
  EntryParamBlock info{};
  // A host that does not say is taken for a single-user one: the run reads
  // its files itself and tells its end in its status word.
  CheckErr(CallBackupHost(EX_HOST_INFO, &info), "EX_HOST_INFO");
  run->serverHost = HostFlagSet(info.long1, kServerHostBit) ? 1 : 0;
  run->clientHost = HostFlagSet(info.long1, kClientHostBit) ? 1 : 0;
  run->localFiles = run->clientHost ? 0 : 1;
  // The word the run's end is told in: the host's, else the one after the
  // plug-in's reply slot (its own run status), else none.
  int16_t ownStatus = 0;
  int16_t* status = view->pendingShort;
  bool tellsEnd = !run->serverHost && !run->clientHost;
  if (status == nullptr) {
    status = view->pendingPointer ? &RunStatusAfterReplySlot(view->pendingPointer) : &ownStatus;
    tellsEnd = !run->clientHost;
  }
  run->hostLogRef = view->logFileRefAddress;
  run->hostLogHeader = static_cast<LogFileHeader*>(view->logHeaderAddress);
  // A client's segments are the server's (asked for below).
  if (run->fullBackup && run->localFiles) ReadDataSegment(run);
  run->withData = run->withStructure = run->fullBackup;
  run->withLog = run->fullBackup ? 0 : 1;
  run->phaseText = run->fullBackup ? 10805 : 10807;
  run->setTag = uint16_t(CurrentTicks() ^ LoadLE16(files));
  run->databaseHasLog = run->logRef != 0 || (run->hostLogRef && *run->hostLogRef) ? 1 : 0;

  // A block without its files names nothing to copy: nothing is touched.
  if (run->structureName[0] == 0 || (run->fullBackup && (run->dataRef == 0 || run->structureRef1 == 0))) {
    run->state = kRunFailed;
    run->error = kBackupCannotStart;
  } else if (!run->fullBackup && run->logRef == 0) {
    run->state = kRunFailed;
    run->error = kBackupNoLog;
  }
  if (run->state == kRunFailed) {
    const int16_t error = run->error;
    if (schedule != nullptr) TellScheduler(schedule, *run, error);
    DisposeBackupRun(run);
    if (tellsEnd) *status = kRunEnded;
    return error;
  }
  if (!run->fullBackup && run->localFiles) (void)PrepareLogBackup(run);
  if (run->clientHost) {
    PrepareFromServer(run);
  } else {
    OpenStamp(run);
    // The log's length, which the log server's room is checked against
    // when the project's server is reached.
    if (!run->fullBackup && run->state != kRunFailed && run->logRef > 0) {
      if (CheckErr(GetEOF(run->logRef, &run->logLength), "logrefnum")) run->bytesLeft = run->logLength;
    }
    OpenDefaultProject(run);
  }
  if (run->fullBackup && run->localFiles && run->state != kRunFailed) {
    UpdateListedFileLengths(run);
    ReadSourceLengths(run);
    if (run->state != kRunFailed) ComputeSizes(run);
    ChooseTargetVolume(run);
  }
  if (run->fullBackup && run->serverHost) {
    EntryParamBlock unlock{};
    // Refused, the structure stays locked until the host ends the run.
    (void)CallBackupHost(EX_STRUCTURE_UNLOCK, &unlock);
  }
  const int32_t number = run->stamp.nextFull;
  const bool windowShown = run->interactive && OpenBackupWindow(run, true);
  if (run->state != kRunFailed && view->pendingValue == nullptr && windowShown && DisplayFolderRunning()) {
    // The window waits for its Start (or its quit); once started, its
    // rounds and the copy's steps take turns until the copy is done or a
    // round ends the run.
    while (BackupWindowRound(run)) {
      if (run->state != kRunGoing) continue;
      if (!CopyStep(run, now)) break;
      DrawRunInfo(run);
      DrawProgress(run, false);
    }
    // Closed or quit while copying: the set is cut off.
    if (run->state == kRunGoing && run->bytesLeft > 0) {
      run->state = kRunFailed;
      run->error = kBackupCancelled;
    }
    // Closed before its start, the run made nothing: not a success.
    if (run->state == kRunNotStarted && run->error == 0) run->error = kBackupCancelled;
    if (run->archiveRef > 0) EndCopy(run, now);
  } else if (run->state != kRunFailed && view->pendingValue == nullptr) {
    // Without a display nobody sees the window, so nobody can press its
    // Start (a headless server's `qzadmin backup`): the run starts as if
    // pressed. Between steps its window shows the progress and takes its
    // events, whose stop, quit or close end it.
    const auto between = [](BackupRun* r, void*) {
      DrawRunInfo(r);
      DrawProgress(r, r->panels != nullptr && r->panels->progressCalls == 0);
      return BackupWindowRound(r);
    };
    if (!run->fullBackup && !run->toDisk) {
      // A log for the log server: sent when the server takes it.
      const int16_t refused = StartSendingLog(run, 2);
      if (refused != 0) {
        run->state = kRunFailed;
        run->error = refused;
      }
      while (run->state == kRunGoing && CopyStep(run, now)) {
        if (!between(run, nullptr)) {
          if (run->state != kRunFailed) {
            run->state = kRunFailed;
            run->error = kBackupCancelled;
          }
          break;
        }
      }
    } else {
      (void)CopyAll(run, now, between, nullptr);
    }
  } else if (run->state != kRunFailed) {
    // Fed through its slot, the run copies only as its requests say: it
    // waits for a start (18, 41, 23) and ends with 17, 41 or 23, or when
    // its requester leaves.
    while (ServeOneTurn(run, view, now)) {
    }
    // A copy cut off by the stop closes its archive all the same.
    if (run->archiveRef > 0) EndCopy(run, now);
  }

  // The log server says whether it took the whole log; the link ends.
  if (SendingToServer(*run) && run->connected) FinishSendingLog(run);
  if (run->state == kRunFailed) {
    // Nothing of a failed set stays behind.
    if (run->localFiles && run->fullBackup) DeleteArchiveSet(*run, number);
    if (run->localFiles && !run->fullBackup && run->hostLogRef) (void)RejoinAfterFailedLogBackup(run);
  } else if (run->state == kRunGoing) {
    if (!run->fullBackup && run->localFiles) (void)FinishSentLog(run);
    if (run->fullBackup && run->localFiles) MarkDatabaseBackedUp();
    if (run->localFiles) (void)WriteReport(run, now);
  }
  if (run->localFiles && (run->state == kRunGoing || run->finishedOk)) SaveStamp(run);
  if (run->projectRefnum > 0) CloseProject(run);
  if (run->clientHost) {
    // The server's run ends with the client's: its state, and the project
    // saved into its file.
    run->connected = 0;
    const int16_t closing = BackupRequest(17, run->state, reinterpret_cast<void*>(intptr_t(1)), nullptr);
    if (closing != 0 && run->error == 0 && run->state != kRunNotStarted) {
      run->state = kRunFailed;
      run->error = closing;
    }
  }

  // A start that was refused made nothing: its reason is the result.
  const int16_t error = run->state == kRunFailed ? (run->error ? run->error : int16_t(kBackupCannotStart))
                        : run->state == kRunNotStarted ? run->error
                                                        : int16_t(0);
  if (schedule != nullptr) TellScheduler(schedule, *run, error);
  DisposeBackupRun(run);
  if (tellsEnd) *status = kRunEnded;
  if (view != &scheduledView && view->pendingValue && *view->pendingValue != kRequesterGone) *view->pendingValue = 0;
  if (ShiftKeyDown()) DebugTrace("fin backup");
  return error;
}

}  // namespace qzbackup
