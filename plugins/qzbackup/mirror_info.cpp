/*
 * Finds the server that receives the log, checks that it can take it, and sends the log in steps.
 * ResolveMirrorAddress (from a stored address) and ChooseLogServer (from the component's
 * selection) both connect and then call CheckMirrorInfo, which clears `connected` when the server
 * does not fit. StartSendingLog, repeated SendLogStep calls and FinishSendingLog follow in that
 * order and need that link. Everything they share is kept in the run, so callers must look at
 * `connected`, `state` and `error`, not just at return values.
 */
#include "plugins/qzbackup/mirror_info.h"

#include <cstdio>
#include <cstring>

#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "plugins/host/backup/log_file.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"
#include "plugins/qzbackup/backup_request.h"
#include "plugins/qzbackup/backup_window_dialogs.h"
#include "plugins/qzbackup/mirror_link.h"

namespace qzbackup {

namespace {

// The chooser answers 2 when another component is asked for; with the one
// built-in component it is asked again, a bounded number of times.
constexpr int32_t kChooserRounds = 16;
constexpr int16_t kChooseAnotherComponent = 2;
constexpr int16_t kNoServerChosen = 1402;

// Can be called again without harm, as the disconnect depends on `connected`. The server's name
// and the last result stay in the run.
void MirrorDropLink(BackupRun* run) {
  if (run->connected) DisconnectFromServer(run);
  run->connected = 0;
  run->mirrorIndex = -1;
  run->serverCount = 0;
}

// The 256-byte address text the component reads and fills; a run that
// found the component already started has none yet.
bool HasAddressText(BackupRun* run) {
  // The block is made once and then kept in the run: a length byte and up to 255 characters.
  if (run->addressText == nullptr) {
    run->addressText = reinterpret_cast<uint8_t*>(AllocBlock(256));
    if (run->addressText == nullptr) return false;
    std::memset(run->addressText, 0, 256);
  }
  return true;
}

int16_t MirrorFail(BackupRun* run, int16_t result) {
  MirrorDropLink(run);
  run->mirrorResult = result;
  return result;
}

}  // namespace

int16_t CheckMirrorInfo(BackupRun* run) {
  // The flag is set before the work, so a failed check is remembered too: while it is set, later
  // calls repeat the stored result without asking the server.
  if (run->mirrorInfoRead) return run->mirrorResult;
  run->mirrorInfoRead = 1;
  if (run->clientHost) {
    // The server reads and checks the record; its result comes back.
    int32_t result = 0;
    const int16_t status = BackupRequest(116, reinterpret_cast<intptr_t>(run), &result, nullptr);
    // A failed request outranks the server's own result; only when both are 0 does the run count
    // as connected.
    const int16_t answer = status ? status : int16_t(result);
    run->mirrorResult = answer;
    if (answer) {
      run->connected = 0;
      run->mirrorIndex = -1;
    } else {
      run->connected = 1;
      run->mirrorIndex = 0;
    }
    return answer;
  }
  NetComponentBlock* b = run->ncBlock;
  uint8_t bytes[kMirrorInfoSize] = {};
  bool read = false;
  if (b && run->ncEntry) {
    run->readingInfo = 1;
    b->buffer = bytes;
    b->length = kMirrorInfoSize;
    b->activity = 0;
    NcCall(c_Read, run);
    // `bytes` lives on this function's stack, so the block must not keep pointing at it after the
    // call.
    b->buffer = nullptr;
    run->readingInfo = 0;
    read = b->result == 0;
  }
  MirrorInfo info;
  DecodeMirrorInfo(bytes, &info);
  if (!read || info.version != kMirrorInfoVersion) {
    if (read) {
      DebugTrace("mirror and backup have different versions !");
      DebugTrace("please install the new version completely.");
    }
    CheckErr(99, "dspRead Info");
    // An interactive run keeps its state here and only gets the result; a run without a user is
    // failed outright.
    if (!run->interactive) run->state = kRunFailed;
    return MirrorFail(run, kMirrorNone);
  }
  std::memcpy(run->mirrorInfo, bytes, kMirrorInfoSize);
  run->stamp.nextMirror = int32_t(info.stampValue);
  uint8_t head[kLogHeaderSize];
  int32_t count = kLogHeaderSize;
  LogFileHeader log{};
  // Without an open log the error is preset, which skips the read below; a short header is refused
  // in the same way.
  OSErr err = run->logRef ? SetFPos(run->logRef, 1, 0) : OSErr(-51);
  if (!err) err = FSRead(run->logRef, &count, head);
  if (err || count != kLogHeaderSize) return MirrorFail(run, kMirrorOtherDatabase);
  DecodeLogHeader(head, &log);
  // A server that mirrors nothing yet takes any database's log; else it
  // must hold this database up to the log's start at least.
  const uint64_t integrated = (uint64_t(info.integratedHigh) << 32) | info.integratedLow;
  const uint64_t start = (uint64_t(log.firstCounterHigh) << 32) | log.firstCounterLow;
  // With 500 integrated, a log starting at 500 or earlier passes, while one starting at 501 would
  // leave a gap and is refused.
  if (integrated != 0 && (info.identity != log.identity || integrated < start))
    return MirrorFail(run, kMirrorOtherDatabase);
  if (info.dataStamp != run->dataStamp) return MirrorFail(run, kMirrorOtherData);
  // Only the part of the log the server lacks counts, plus the whole data file. A 10 MB log with 4
  // MB held and 100 MB of data needs 106 MB plus the margin. The sum is signed, so a held length
  // above the log's lowers it instead of wrapping.
  const int64_t need = int64_t(run->logLength) - int64_t(info.heldLogBytes) + int64_t(run->dataLength) +
                       kMirrorRoomMargin;
  char text[96];
  std::snprintf(text, sizeof text, "need %lld KB avaible %u KB", static_cast<long long>(need / 1024),
                unsigned(info.freeBytes / 1024));
  DebugTrace(text);
  if (int64_t(info.freeBytes) <= need) return MirrorFail(run, info.volumeKB ? kMirrorNoRoom : kMirrorNoRoomUnknownVolume);
  SendMess(run, k_setInfos, 0);
  run->spaceLeft = run->segmentSize = info.freeBytes;
  run->mirrorResult = 0;
  return 0;
}

void ResolveMirrorAddress(BackupRun* run) {
  if (run->connected) return;
  NetComponentBlock* b = run->ncBlock;
  if (b == nullptr) return;
  if (!HasAddressText(run)) return;
  // A longer address is cut to 255, which with the length byte just fills the 256-byte block.
  const int16_t n = run->mirrorAddressLength < 255 ? run->mirrorAddressLength : 255;
  run->addressText[0] = uint8_t(n);
  std::memcpy(run->addressText + 1, run->mirrorAddress, size_t(n));
  DebugTrace("ResolveAddr;g");
  ForgetMirrorAddress(run);
  b->data = run->addressText;
  NcCall(c_FindAddr, run);
  if (b->result != 0 || run->ncEntry == nullptr) {
    // A missing entry with result 0 is reported as -1, since 0 would read as success.
    CheckErr(int16_t(b->result ? b->result : -1), "ResolveAddr");
    ForgetMirrorAddress(run);
    run->mirrorIndex = -1;
    run->connected = 0;
    return;
  }
  run->serverCount = 1;
  run->serverAddress = b->address;
  std::memcpy(run->serverName, run->addressText, size_t(run->addressText[0]) + 1);
  run->mirrorIndex = 0;
  if (Connect2Server(run)) {
    run->connected = 1;
    CheckMirrorInfo(run);
    // CheckMirrorInfo may have dropped the link, so the count follows `connected` as it stands
    // now.
    run->serverCount = run->connected ? 1 : 0;
    return;
  }
  run->mirrorIndex = -1;
  run->connected = 0;
  run->serverCount = 0;
  run->serverAddress = 0;
}

int16_t ChooseLogServer(BackupRun* run) {
  DebugTrace("GetLogServers;g");
  NetComponentBlock* b = run->ncBlock;
  if (b == nullptr || run->ncEntry == nullptr || !HasAddressText(run)) return 0;
  ForgetMirrorAddress(run);
  int32_t result = kChooseAnotherComponent;
  // The preset result lets the first round in, and that round skips ChooseComponent. After a
  // cancel or the last round the result is still 2, which is handled below as nothing chosen.
  for (int32_t round = 0; round < kChooserRounds && result == kChooseAnotherComponent; ++round) {
    // The component asks for another one to be chosen: cancelled, nothing is.
    if (round > 0 && !ChooseComponent(run)) break;
    b = run->ncBlock;
    if (b == nullptr || run->ncEntry == nullptr) return 0;
    b->optionCode = 0;
    b->optionValue = run->componentCount < 2 ? -1 : 1;
    b->buffer = nullptr;
    b->data = run->addressText;
    NcCall(c_SelectAddr, run);
    result = b->result;
  }
  for (int i = 0; i < 4; ++i) NcCall(c_Idle, run);
  if (result != 0) {
    run->mirrorIndex = -1;
    run->serverCount = 0;
    return 0;
  }
  run->serverAddress = b->address;
  std::memcpy(run->serverName, run->addressText, size_t(run->addressText[0]) + 1);
  if (run->clientHost) {
    // The server connects to the chosen address for the client's window.
    (void)BackupRequest(117, reinterpret_cast<intptr_t>(run), nullptr, nullptr);
    // The request's status is not used: a non-zero address counts as connected until
    // CheckMirrorInfo has asked the server.
    run->connected = run->serverAddress ? 1 : 0;
  } else {
    run->mirrorIndex = 0;
    run->connected = Connect2Server(run) ? 1 : 0;
  }
  if (run->connected) CheckMirrorInfo(run);
  if (run->connected) {
    run->serverCount = 1;
    return 1;
  }
  run->mirrorIndex = -1;
  run->serverCount = 0;
  return 0;
}

int16_t StartSendingLog(BackupRun* run, int16_t idles) {
  if (!run->connected) return run->serverCount == 0 && run->serverName[0] == 0 ? kNoServerChosen : kBackupNoTarget;
  int32_t length = 0;
  if (run->logRef <= 0 || !CheckErr(GetEOF(run->logRef, &length), "GetEOF")) return kBackupNoTarget;
  // The length is read once here, and all the counters of the transfer start from it.
  run->logLength = length;
  run->sourceRef = run->logRef;
  run->readPosition = 0;
  run->fileBytesLeft = run->bytesLeft = length;
  run->bytesDone = 0;
  run->totalSize = run->bytesToWrite = length;
  SendMess(run, k_sendfiles, length);
  for (int16_t i = 0; i < idles; ++i) IdleAllComponents();
  // The server must confirm the announced length before any data goes out. Without that the run is
  // not set going, and the dropped link makes a later SendLogStep fail.
  if (!ReadConfirm(run)) {
    MirrorDropLink(run);
    return kLogNotTaken;
  }
  run->mirrorMode = 1;
  run->state = kRunGoing;
  run->segmentNumber = 1;
  return 0;
}

// False means either finished or failed; `state` tells which.
bool SendLogStep(BackupRun* run) {
  if (!run->connected || run->ncBlock == nullptr || run->ncEntry == nullptr) {
    run->state = kRunFailed;
    run->error = kBackupNoTarget;
    return false;
  }
  SendPetitBout(run);
  if (run->state == kRunGoing && run->ncBlock->result < 0) {
    run->state = kRunFailed;
    run->error = int16_t(run->ncBlock->result);
  }
  if (run->state == kRunFailed) {
    // An error already recorded is kept; this code is only the default.
    if (run->error == 0) run->error = kLogNotTaken;
    MirrorDropLink(run);
    return false;
  }
  return run->fileBytesLeft > 0;
}

void FinishSendingLog(BackupRun* run) {
  if (!run->connected) return;
  // The confirmation is awaited only for a run still going. After a failed step the link is
  // already gone and the function has returned above.
  const bool taken = run->state == kRunGoing && ReadConfirm(run);
  if (run->state == kRunGoing && !taken) {
    DebugTrace("log not confirmed");
    run->state = kRunFailed;
    run->error = kLogNotTaken;
  }
  DisconnectFromServer(run);
  run->connected = 0;
}

}  // namespace qzbackup
