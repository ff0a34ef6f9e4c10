/*
 * Takes the log files through a log backup: sets the live log aside under a temporary name,
 * deletes or renumbers it once sent, or gives it back to the host after a failed run. Setting
 * aside and giving back both use JoinLogs to append a newer log to an older one. The steps share
 * the BackupRun, whose logRef is the open file the run holds, 0 for none. A file's name and place
 * are looked up from its reference before it is closed, since renaming and deleting need them.
 * Failed joins and renames stop a step; failed closes and flushes are only traced.
 */
#include "plugins/qzbackup/backup_log.h"

#include <cstdio>
#include <cstring>

#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "plugins/qzbackup/backup_host.h"
#include "plugins/qzbackup/backup_messages.h"

namespace qzbackup {

namespace {

constexpr int8_t kReadWrite = 3;

bool Traced(OSErr err, const char* name) { return CheckErr(int16_t(err), name); }

OSErr ReadAt(int16_t ref, int32_t at, void* bytes, int32_t count) {
  OSErr err = SetFPos(ref, 1, at);
  if (!Traced(err, "SetFPos")) return err;
  int32_t n = count;
  err = FSRead(ref, &n, bytes);
  // A short read without an error becomes -39, end of file, so callers may take 0 to mean that the
  // full count was read.
  if (!err && n != count) err = -39;
  Traced(err, "FSRead");
  return err;
}

OSErr WriteAt(int16_t ref, int32_t at, const void* bytes, int32_t count) {
  OSErr err = SetFPos(ref, 1, at);
  if (!Traced(err, "SetFPos")) return err;
  int32_t n = count;
  err = FSWrite(ref, &n, bytes);
  if (!err && n != count) err = -34;
  Traced(err, "FSWrite");
  return err;
}

OSErr ReadHeader(int16_t ref, LogFileHeader* header) {
  uint8_t bytes[kLogHeaderSize];
  OSErr err = ReadAt(ref, 0, bytes, kLogHeaderSize);
  if (!err) DecodeLogHeader(bytes, header);
  return err;
}

OSErr WriteHeader(int16_t ref, const LogFileHeader& header) {
  uint8_t bytes[kLogHeaderSize];
  EncodeLogHeader(header, bytes);
  return WriteAt(ref, 0, bytes, kLogHeaderSize);
}

void TemporaryLogName(StringPtr name) {
  BackupString(kRunTexts, kTemporaryLogItem, name);
  if (name[0] == 0) {
    static const char kDefault[] = "log.temp";
    name[0] = uint8_t(sizeof kDefault - 1);
    std::memcpy(name + 1, kDefault, sizeof kDefault - 1);
  }
}


void FailRun(BackupRun* run, int16_t error) {
  run->state = kRunFailed;
  run->error = error;
}

void FlushLogVolume(const FileSpec& spec) { Traced(FlushVolume(spec.volume), "FlushVol"); }

// The data file's header (the host's, through entry code 113) takes the
// live log's number, and the host is told that its header changed (114).
// A refusal is traced: the header keeps its old number.
void SetDataLogNumber(uint32_t number) {
  EntryParamBlock block{};
  if (!CheckErr(CallBackupHost(EX_STRUCTURE_HANDLES, &block), "EX_STRUCTURE_HANDLES")) return;
  auto head = static_cast<Handle>(block.handle);
  // The number takes four bytes at offset 22, hence the least size of 26. Without such a header
  // nothing is stored, but the host is still told of a change.
  if (head && *head && HandleByteSize(head) >= 26) StoreLE32(reinterpret_cast<uint8_t*>(*head) + 22, number);
  EntryParamBlock changed{};
  CheckErr(CallBackupHost(EX_HOST_FLAGS_RAISE, &changed), "EX_HOST_FLAGS_RAISE");
}

}  // namespace

bool IsLogEndMarker(uint8_t kind) { return kind == 7 || kind == 11 || kind == 12 || kind == 13; }

int16_t JoinLogs(int16_t a, int16_t b, uint8_t* buffer, LogFileHeader* joined) {
  LogFileHeader ha{}, hb{};
  OSErr err = ReadHeader(a, &ha);
  if (!err) err = ReadHeader(b, &hb);
  if (err) return err;
  // Log b continues a only when both carry the same identity and a's last counter, in both halves,
  // is b's first. A log ending at 120 is joined by one starting at 120, not at 121.
  const bool follows = ha.identity == hb.identity && ha.lastCounterHigh == hb.firstCounterHigh &&
                       ha.lastCounterLow == hb.firstCounterLow;
  int32_t aLength = 0, bLength = 0;
  if (!follows) return kBackupNoLog;
  if (!Traced(err = GetEOF(a, &aLength), "GetEOF") || !Traced(err = GetEOF(b, &bLength), "GetEOF")) return err;
  // The last record must lie inside a, and b must hold its header.
  if (ha.lastRecordOffset < uint32_t(kLogHeaderSize) ||
      int64_t(ha.lastRecordOffset) + kLogRecordHeadSize > aLength || bLength < kLogHeaderSize ||
      hb.lastRecordOffset < uint32_t(kLogHeaderSize) || int64_t(hb.lastRecordOffset) > bLength)
    return kBackupNoLog;
  uint8_t bytes[kLogRecordHeadSize];
  if ((err = ReadAt(a, int32_t(ha.lastRecordOffset), bytes, kLogRecordHeadSize)) != 0) return err;
  LogRecordHead last;
  DecodeLogRecordHead(bytes, &last);
  const bool overwrite = IsLogEndMarker(last.kind);
  int64_t at = ha.lastRecordOffset;
  // The length is taken as unsigned and summed in 64 bits, so a damaged length of -1 adds
  // 4294967295 and fails the test against a's length below instead of wrapping.
  if (!overwrite) at += kLogRecordHeadSize + int64_t(uint32_t(last.length));
  if (at > aLength || at + (bLength - kLogHeaderSize) > INT32_MAX) return kBackupNoLog;
  // Only what follows b's header is copied, in pieces of up to kLogCopyPiece bytes that the
  // caller's buffer must hold. The header of a is rewritten after the loop and describes a alone
  // until then.
  for (int32_t from = kLogHeaderSize; from < bLength;) {
    const int32_t n = bLength - from < kLogCopyPiece ? bLength - from : kLogCopyPiece;
    if ((err = ReadAt(b, from, buffer, n)) != 0) return err;
    if ((err = WriteAt(a, int32_t(at), buffer, n)) != 0) return err;
    from += n;
    at += n;
  }
  // Writing over an end marker can leave bytes of a beyond the joined end, as when b holds no
  // records; they are cut off here.
  if (!Traced(err = SetFileLength(a, int32_t(at)), "SetEOF")) return err;
  LogFileHeader h = ha;
  h.recordCount = ha.recordCount + hb.recordCount;
  h.reserved = hb.reserved;
  h.lastCounterHigh = hb.lastCounterHigh;
  h.lastCounterLow = hb.lastCounterLow;
  // The first byte after b's header lands where the copy began, so b's offsets shift: with a's end
  // marker at 5000 and b's last record 300 bytes past its header, the joined last record is at
  // 5300. A last record that is kept, with length 100, adds 100 and the size of its head.
  h.lastRecordOffset = ha.lastRecordOffset + hb.lastRecordOffset - uint32_t(kLogHeaderSize);
  if (!overwrite) h.lastRecordOffset += uint32_t(last.length) + uint32_t(kLogRecordHeadSize);
  if ((err = WriteHeader(a, h)) != 0) return err;
  if (joined) *joined = h;
  return 0;
}

int16_t PrepareLogBackup(BackupRun* run) {
  if (run->logRef == 0 || run->logName[0] == 0) {
    FailRun(run, kBackupNoLog);
    return kBackupNoLog;
  }
  LogFileHeader sent{};
  if (ReadHeader(run->logRef, &sent) == 0) {
    char text[96];
    std::snprintf(text, sizeof text, "log num %u debut log %u fin log %u", unsigned(sent.logNumber),
                  unsigned(sent.firstCounterLow), unsigned(sent.lastCounterLow));
    DebugTrace(text);
  }
  // The block names the live log: the file handed over is found from its
  // reference.
  FileSpec logSpec{};
  OSErr err = GetForkFileSpec(run->logRef, &logSpec);
  if (!Traced(err, "PBGetFCBInfo")) {
    FailRun(run, err);
    return err;
  }
  Str255 temp{};
  TemporaryLogName(temp);
  FileSpec tempSpec = logSpec;
  std::memcpy(tempSpec.name, temp, size_t(temp[0]) + 1);
  int16_t tempRef = 0;
  // The outcome of this open picks the path. No such file means that the live log is renamed and
  // stays open under logRef; a file that opens is an earlier temporary log, to which the live one
  // is appended.
  err = OpenDataForkFromSpec(&tempSpec, kReadWrite, &tempRef);
  if (err == qzerr::kFileNotFound) {
    DebugTrace("rename log.2 => log.temp");
    if (!Traced(err = RenameFile(&logSpec, temp), "HRename")) {
      FailRun(run, err);
      return err;
    }
    std::memcpy(run->logName, temp, size_t(temp[0]) + 1);
    return 0;
  }
  if (err) {
    FailRun(run, err);
    return err;
  }
  DebugTrace("concat log.2 at the end of a previous log.temp");
  LogFileHeader joined{};
  int16_t result = JoinLogs(tempRef, run->logRef, run->buffer, &joined);
  if (result) {
    Traced(FSClose(tempRef), "FSClose");
    FailRun(run, result);
    return result;
  }
  DebugTrace("close log.2");
  // Closed and deleted only after the join succeeded, since until then this file holds the only
  // copy of its records.
  Traced(FSClose(run->logRef), "FSClose");
  DebugTrace("delete log.2");
  Traced(DeleteFileFromSpec(&logSpec), "FSDelete");
  run->logRef = tempRef;
  std::memcpy(run->logName, temp, size_t(temp[0]) + 1);
  // A joined log keeps the older file's number: with a temporary log numbered 7, the joined file
  // stays 7, and the host's log header and the data file's header take 8.
  const uint32_t next = joined.logNumber + 1;
  if (run->hostLogHeader) run->hostLogHeader->logNumber = next;
  SetDataLogNumber(next);
  DebugTrace("concat log finished");
  FlushLogVolume(tempSpec);
  return 0;
}

int16_t FinishSentLog(BackupRun* run) {
  if (run->logRef == 0) return 0;
  FileSpec spec{};
  OSErr err = GetForkFileSpec(run->logRef, &spec);
  if (!Traced(err, "PBGetFCBInfo")) return err;
  Traced(FSClose(run->logRef), "FSClose");
  run->logRef = 0;
  Handle fate = FetchResource(FourCC("LgXX"), kSentLogResourceId);
  if (fate == nullptr || *fate == nullptr || HandleByteSize(fate) < 2) return 0;
  const int16_t n = int16_t(LoadBE16(reinterpret_cast<const uint8_t*>(*fate)));
  if (n == -1) return Traced(err = DeleteFileFromSpec(&spec), "HDelete") ? int16_t(0) : int16_t(err);
  char digits[8];
  const int length = std::snprintf(digits, sizeof digits, "%d", int(n));
  Str255 name{};
  name[0] = uint8_t(length);
  std::memcpy(name + 1, digits, size_t(length));
  // A stored 41 names the file "41" and then becomes 42. The number moves on only after the rename
  // succeeded, so a failed rename leaves 41 for the next call.
  if (!Traced(err = RenameFile(&spec, name), "HRename")) return err;
  const int16_t following = int16_t(n + 1);
  StoreBE16(reinterpret_cast<uint8_t*>(*fate), uint16_t(following));
  ChangedResource(fate);
  WriteResource(fate);
  std::memcpy(run->logName, name, size_t(name[0]) + 1);
  return 0;
}

int16_t RejoinAfterFailedLogBackup(BackupRun* run) {
  if (run->hostLogRef == nullptr || run->hostLogHeader == nullptr || *run->hostLogRef == 0 || run->logRef == 0)
    return 0;
  DebugTrace("concat the current log at the end of log.temp");
  const int16_t live = *run->hostLogRef;
  LogFileHeader liveHeader{};
  if (ReadHeader(live, &liveHeader) != 0) return kBackupNoLog;
  LogFileHeader joined{};
  int16_t result = JoinLogs(run->logRef, live, run->buffer, &joined);
  if (result) return result;
  FileSpec liveSpec{}, runSpec{};
  OSErr err = GetForkFileSpec(live, &liveSpec);
  if (!err) err = GetForkFileSpec(run->logRef, &runSpec);
  if (!Traced(err, "PBGetFCBInfo")) return err;
  Traced(FSClose(live), "FSClose");
  // The live log's name has to be free before the run's file can take it.
  Traced(DeleteFileFromSpec(&liveSpec), "HDelete");
  DebugTrace("Rename log.temp ==> base.data.log");
  if (!Traced(err = RenameFile(&runSpec, liveSpec.name), "HRename")) return err;
  std::memcpy(run->logName, liveSpec.name, size_t(liveSpec.name[0]) + 1);
  SetDataLogNumber(joined.logNumber);
  *run->hostLogHeader = joined;
  *run->hostLogRef = run->logRef;
  int32_t end = 0;
  Traced(GetEOF(run->logRef, &end), "GetEOF");
  // JoinLogs wrote the header last, which left the position just behind it; the end is where
  // further records belong.
  Traced(SetFPos(run->logRef, 1, end), "Avance (SetFPos)");
  run->logRef = 0;  // the host's now
  // The log is joined and the host's again: a cache the host did not flush
  // now is flushed at its next checkpoint.
  Traced(FlushQZCache(), "FlushQZCache");
  DebugTrace("concat log finished");
  FlushLogVolume(liveSpec);
  return 0;
}

}  // namespace qzbackup
