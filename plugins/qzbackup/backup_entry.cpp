// QZBackup's two exports. `QuzenPack` keeps the plug-in's private data in
// the host's data slot from initialisation to teardown and answers the
// language's backup commands; `BackupEntry` is what the server's backup
// process calls with the open database's files.
//
// Inside the server the plug-in keeps nothing but its private data: every
// backup there runs in the server's own backup process. A command that is
// meant for a running backup (any number the table below does not name) is
// answered here while no backup runs: 18, 22 and 38 say "no backup is
// running" (1302), the others 0.
#include <cstdio>
#include <cstring>

#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/mod/plugin_export.h"
#include "platform/rsrc/resource_files.h"
#include "platform/svc/event_log.h"
#include "platform/time/clock.h"
#include "plugins/host/loader/pack_init_block.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_log.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_scheduler.h"
#include "plugins/qzbackup/backup_session.h"
#include "plugins/qzbackup/backup_swap.h"
#include "plugins/qzbackup/mirror_link.h"

using namespace qzbackup;

namespace {

constexpr int16_t kRunBlockSize = 448;
constexpr int16_t kRequestListSize = 10;

void RunBackupProc(void* files, HostEntryProc hostEntry);

BackupPackData* DataOf(Handle* slot) {
  return slot && *slot ? reinterpret_cast<BackupPackData*>(**slot) : nullptr;
}

void Initialise(PackInitBlock* init, Handle* slot, intptr_t* result) {
  Handle data = AllocZeroedHandle(int32_t(sizeof(BackupPackData)));
  if (data == nullptr) {
    *result = kPackWantsMemoryNotices;  // the host's "did not initialise"
    return;
  }
  LockHandle(data);
  *slot = data;
  BackupPackData* d = DataOf(slot);
  d->resFile = CurrentResourceFile();
  KeepBackupHost(init->hostEntry, d->resFile);
  EntryParamBlock info{};
  const OSErr asked = CallBackupHost(EX_HOST_INFO, &info);
  d->serverHost = asked == 0 && HostFlagSet(info.long1, kServerHostBit) ? 1 : 0;
  // The server runs its backups in a process of its own through
  // BackupEntry; here the plug-in only starts its scheduler.
  if (d->serverHost) {
    StartSchedulerProcess();
    return;
  }
  // A host that does not tell its version is not one backups run on.
  d->hostUnsupported = asked == 0 && IsHostVersionSupported(uint32_t(info.long2)) ? 0 : 1;
  d->clientHost = HostFlagSet(info.long1, kClientHostBit) ? 1 : 0;
  *result = reinterpret_cast<intptr_t>(&RunBackupProc);
  d->requestList = AllocZeroedHandle(kRequestListSize);
  d->runBlock = reinterpret_cast<uint8_t*>(AllocBlock(kRunBlockSize));
  if (d->runBlock) std::memset(d->runBlock, 0, kRunBlockSize);
  if (!d->clientHost) {
    EntryParamBlock log{};
    if (CallBackupHost(Ex_GetLogInfo, &log) == 0) {
      d->hostLogRefnum = reinterpret_cast<int16_t*>(log.long1);
      d->hostLogHeader = log.handle;
    }
  }
}

void Teardown(Handle* slot) {
  ForgetComponentTable();
  // The scheduler may still live when the server stops: its window goes
  // with the plug-in.
  DisposeSchedulerWindow();
  BackupPackData* d = DataOf(slot);
  if (d == nullptr) return;
  if (d->runBlock) FreeBlock(reinterpret_cast<Ptr>(d->runBlock));
  if (d->requestList) FreeHandle(d->requestList);
  UnlockHandle(*slot);
  FreeHandle(*slot);
  *slot = nullptr;
}

// A command for a running backup, answered while none runs.
void AnswerWithoutRun(int16_t selector, intptr_t* result) {
  *result = selector == 18 || selector == 22 || selector == 38 ? kBackupNotRunningCode : 0;
}

OSErr YieldUntilRunEnded(BackupPackData* d) {
  while (d->runStatus != kRunEnded) {
    EntryParamBlock y{};
    // Without turns the run never ends: the wait would never end either.
    if (const OSErr refused = CallBackupHost(EX_PROCESS_YIELD, &y)) {
      CheckErr(refused, "EX_PROCESS_YIELD");
      return refused;
    }
  }
  d->runStatus = 0;
  return 0;
}

OSErr EndBackupOnHost() {
  EntryParamBlock end{};
  return CallBackupHost(EX_BACKUP_END, &end);
}

// The result of a start the server refused, by its error (alerts for the
// interactive commands go to the trace).
int16_t ServerRefusal(OSErr error, bool interactive) {
  DebugTrace("EX_StartIntegral");
  if (ShiftKeyDown()) DebugTrace("bkp process cannot be launched");
  const int magnitude = error < 0 ? -int(error) : int(error);
  auto alert = [&](const char* which) {
    if (interactive) DebugTrace(which);
  };
  if (magnitude >= 1 && magnitude <= 3) {
    alert("alert 211");
    return int16_t(1405 + magnitude);
  }
  if (magnitude == 9953) return alert("alert 10803/27"), kBackupNoLog;
  if (magnitude == 9959) return alert("alert 10804/6"), kBackupAlreadyRunning;
  if (magnitude == 9960) return alert("alert 10803/30"), kBackupServerRefused;
  alert("alert 10803/17");
  if (error == -9962 || error > 0) return kBackupCannotStart;
  return error;
}

// A client's start: the server starts its backup process (109 full, 110
// log); the run's block comes back by request 101. Commands 3 and 4 then
// run the backup window here, driving the server's run by requests; 15 and
// 16 leave the run to the language's later requests.
void StartOnServer(int16_t command, int16_t kind, bool interactive, BackupPackData* d, intptr_t* result) {
  const bool log = kind == 4 || kind == 16;
  EntryParamBlock b{};
  const OSErr started = CallBackupHost(log ? kEntryRemoteLogBackup : kEntryRemoteFullBackup, &b);
  if (started != 0) {
    *result = ServerRefusal(started, interactive);
    return;
  }
  d->running = 1;
  if (d->runBlock == nullptr) {
    *result = qzerr::kMemFull;
    d->running = 0;
    return;
  }
  const int16_t status = BackupRequest(101, reinterpret_cast<intptr_t>(d->runBlock), nullptr, d);
  if (status != 0) {
    *result = status;
    d->running = 0;
    return;
  }
  if (command == 15 || command == 16 || command == 23 || command == 41) return;
  // The window's run, fed by nobody here: its slots are the plug-in's.
  BackupEntryView view{};
  std::memcpy(view.files, d->runBlock, sizeof view.files);
  view.pendingPointer = reinterpret_cast<void**>(&d->replySlot);
  view.version = 3;
  uint32_t now = 0;
  if (ReadClockSeconds(&now) != 0) now = 0;
  const int16_t kept = CurrentResourceFile();
  if (BackupResourceFile() > 0) SelectResourceFile(BackupResourceFile());
  const int16_t error = RunBackup(&view, now);
  SelectResourceFile(kept);
  if (error != 0) *result = error;
}

// Commands 3, 4, 15, 16, 23 and 41: a backup started now (3, 4: in this
// process, with alerts) or in a process of its own (15, 16; 41 and 23 then
// wait for its end).
void StartCommand(int16_t command, BackupPackData* d, intptr_t* result) {
  const bool interactive = command == 3 || command == 4;
  EntryParamBlock info{};
  const OSErr asked = CallBackupHost(EX_HOST_INFO, &info);
  if (asked != 0 || d->hostUnsupported) {
    if (interactive) DebugTrace("alert 10803/13");
    *result = kBackupCannotStart;
    return;
  }
  if (d->running && d->runStatus == kRunEnded) d->running = 0, d->runStatus = 0;
  if (d->running) {
    if (interactive) DebugTrace("alert 10804/6");
    else *result = kBackupAlreadyRunning;
    return;
  }
  const int16_t kind = command == 23 ? 16 : command == 41 ? 15 : command;
  const bool log = kind == 4 || kind == 16;
  *result = 0;
  if (d->clientHost) {
    StartOnServer(command, kind, interactive, d, result);
  } else if (interactive) {
    EntryParamBlock b{};
    b.handle = reinterpret_cast<void*>(&RunBackupProc);
    b.long1 = log ? 1 : 0;
    const OSErr started = CallBackupHost(EX_StartBackup, &b);
    if (started == 0) d->running = 1;
    else if (b.long4 == 0) {
      DebugTrace("no log file");
      *result = kBackupNoLog;
    } else if (started == -2) {
      DebugTrace("trans. in same process");
      *result = kBackupInTransaction;
    } else {
      *result = started;
    }
  } else {
    EntryParamBlock b{};
    b.long1 = log ? 1 : 0;
    b.long2 = reinterpret_cast<intptr_t>(&d->requestSlot);
    b.long3 = reinterpret_cast<intptr_t>(&d->replySlot);
    b.objectValue = 16000;
    b.handle = reinterpret_cast<void*>(&RunBackupProc);
    BackupString(kRunTexts, log ? 15 : 16, b.text);
    d->running = 1;
    d->runStatus = 0;
    const OSErr started = CallBackupHost(EX_StartBackupDiffere, &b);
    if (started != 0) {
      d->running = 0;
      *result = started == -4 ? kBackupNoLog
                : started == -2 ? kBackupInTransaction
                : started >= 1 && started <= 3 ? int16_t(1405 + started)
                                               : kBackupCannotStart;
      // The start failed already; the host's answer to its end adds nothing.
      (void)EndBackupOnHost();
    }
  }
  if ((command == 41 || command == 23) && d->running) {
    // The run's result comes back in the reply; a request that could not
    // be delivered, or a wait the host cut short, is the result instead.
    const int16_t status = BackupRequest(command, 0, result, d);
    if (status != 0) *result = status;
    // A client's request returns at the end of the server's run.
    if (d->clientHost) {
      d->running = 0;
      return;
    }
    const OSErr waited = YieldUntilRunEnded(d);
    if (waited != 0 && *result == 0) *result = waited;
    // The run has ended: the host's answer to its end changes nothing here.
    (void)EndBackupOnHost();
    d->running = 0;
  }
  if (command != 15 && command != 16) d->running = 0;
}

// Command 17: the running backup is told to stop and waited for.
void StopCommand(BackupPackData* d) {
  if (!d->running) return;
  // A stop that cannot be delivered leaves nothing to wait for.
  const int16_t status = BackupRequest(17, 99, nullptr, d);
  d->running = 0;
  // A client's server ends its own run.
  if (d->clientHost) return;
  if (status == 0) CheckErr(YieldUntilRunEnded(d), "EX_PROCESS_YIELD");
  // Nothing is left to do with the host's answer to the end.
  if (!OptionKeyDown()) (void)EndBackupOnHost();
}

}  // namespace

QZ_PLUGIN_EXPORT void QuzenPack(int16_t selector, void* block, Handle* slot, intptr_t* result) {
  intptr_t local = -1;
  if (result == nullptr) result = &local;
  switch (selector) {
    case kPackInit:
    case kPackInitOther:
      Initialise(static_cast<PackInitBlock*>(block), slot, result);
      return;
    case kPackTeardown:
      Teardown(slot);
      return;
    case kPackClientTable:
      *result = 1;
      return;
    case kPackClientEnd:
    case -220:
      return;
    case 39: {
      // The text goes into the host's string buffer, whose address the
      // result holds.
      void** params = static_cast<void**>(block);
      const int16_t code = params && params[0] ? *static_cast<int16_t*>(params[0]) : 0;
      if (*result != 0 && *result != -1)
        BackupString(kBackupMessageList, BackupMessageItem(code), reinterpret_cast<StringPtr>(*result));
      return;
    }
    case 1:
    case 2: {
      // A start area: a click (an initialise event with time -1 and a real
      // message) is the command of its kind.
      auto** area = static_cast<EventRecord**>(block);
      const EventRecord* event = area ? area[0] : nullptr;
      if (event && event->kind == 16 && event->ticks == uint32_t(-1) && event->message != -1) {
        if (BackupPackData* d = DataOf(slot)) StartCommand(selector == 1 ? 3 : 4, d, result);
        return;
      }
      break;
    }
    case 3:
    case 4:
    case 15:
    case 16:
    case 23:
    case 41:
      if (BackupPackData* d = DataOf(slot)) StartCommand(selector, d, result);
      return;
    case 17:
      if (BackupPackData* d = DataOf(slot)) StopCommand(d);
      return;
    default:
      break;
  }
  BackupPackData* d = DataOf(slot);
  if (d == nullptr || !d->running) {
    AnswerWithoutRun(selector, result);
    return;
  }
  // The reply fills the command's result; a failed request is the result.
  const int16_t status = BackupRequest(selector, reinterpret_cast<intptr_t>(block), result, d);
  if (status) *result = status;
}

// The byte order of the backup's resources, for the loader to bind to the
// plug-in's own resource file.
QZ_PLUGIN_EXPORT int32_t SwapRsrcProc(int16_t direction, ResType type, int32_t byteSize, Ptr data) {
  return BackupSwapProc(direction, type, byteSize, data);
}

// The server's backup process calls this with the open database's files
// and the user processes held; the run makes the set and returns.
QZ_PLUGIN_EXPORT void BackupEntry(void* files, HostEntryProc hostEntry) {
  if (files == nullptr) return;
  if (!HasBackupHost()) KeepBackupHost(hostEntry, CurrentResourceFile());
  uint32_t now = 0;
  if (ReadClockSeconds(&now) != 0) now = 0;
  const int16_t error = RunBackup(ViewOfFiles(files), now);
  if (error == 0) return;
  // Nobody waits on a run the server started itself: its failure is logged.
  if (win::HANDLE log = win::RegisterEventSourceA(nullptr, "QZBackup")) {
    char text[96];
    std::snprintf(text, sizeof text, "The backup was not made: error %d.", int(error));
    const char* texts[1] = {text};
    (void)win::ReportEventA(log, win::EVENTLOG_ERROR_TYPE, 0, 1, nullptr, 1, 0, texts, nullptr);
    (void)win::DeregisterEventSource(log);
  }
}

namespace {

// The run routine handed to a host that runs its backups itself: the
// plug-in's resources current, then what BackupEntry does.
void RunBackupProc(void* files, HostEntryProc hostEntry) {
  const int16_t kept = CurrentResourceFile();
  if (BackupResourceFile() > 0) SelectResourceFile(BackupResourceFile());
  BackupEntry(files, hostEntry);
  SelectResourceFile(kept);
}

}  // namespace
