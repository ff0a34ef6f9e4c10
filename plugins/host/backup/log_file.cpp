#include "plugins/host/backup/log_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "network/network.h"
#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/base/random_number.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/volumes.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/text/charsets.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "shell/shell.h"

const uint8_t kLogCreateMarker[4] = {3, 0xC5, 0xA9, 0xC4};
const uint8_t kLogOpenMarker[4] = {3, 0xC5, 0xA9, 0xD7};

FileSpec LogFileSpec{};
int16_t LogFileRef = 0;
LogFileHeader LogHeader{};

namespace {

// Records of an open commit scope: where they start in the file (-1 none)
// and the header as it was before them.
int32_t pendingFrom = -1;
LogFileHeader committedHeader{};


constexpr ResType kStringType = FourCC("STR ");
constexpr int16_t kStoredPathId = 13005;
constexpr uint8_t kStoredPathName[] = {3, 'L', 'O', 'G'};
constexpr uint32_t kFlushEveryTicks = 3600;
constexpr int32_t kStructureLogRequiredByte = 6;
constexpr int32_t kChosenNameLimit = 29;
constexpr char kLogFileFilter[] = "Log files (*.QZL)\0*.QZL\0All files (*.*)\0*.*\0";

uint32_t lastFlushTicks = 0;

// An alert with an item of one of the log's string lists.
void LogAlert(int16_t list, int16_t item) {
  Str255 text{};
  GetIndexedString(text, list, item);
  AlertDialog(text);
}

// The data header's bytes (the directory head), null while no data is open.
uint8_t* DataHead() {
  if (!DataDirectory || HandleByteSize(DataDirectory) < kDirectoryHeadSize) return nullptr;
  return reinterpret_cast<uint8_t*>(*DataDirectory);
}

// Changes the data header durably: the directory is written in a commit
// scope of its own (or the caller's). Answers the scope's error.
OSErr ChangeDataHead(const std::function<void(uint8_t*)>& change) {
  if (!DataHead()) return 0;
  OSErr err = RunDirectoryScope([&] {
    change(DataHead());
    return OSErr(0);
  });
  DirectoryChanged = 1;
  return err;
}

// Paths whose callers answer nothing (engine hooks, data open) report a
// failed log or data-header write here rather than lose it.
void ReportLogFailure(const char* what, OSErr err) {
  if (!err) return;
  char text[128];
  std::snprintf(text, sizeof text, "The log could not %s (error %d).", what, int(err));
  Host().LogEvent(kEngineEventError, text);
}

void SetLogOpenState(int16_t ref) {
  if (ref != LogFileRef) pendingFrom = -1;
  LogFileRef = ref;
  LogFileReference = ref;
}

OSErr WriteAll(int16_t ref, const void* bytes, int32_t count) {
  int32_t n = count;
  OSErr err = FSWrite(ref, &n, bytes);
  return err ? err : (n == count ? OSErr(0) : OSErr(qzerr::kIO));
}

OSErr WriteHeaderAt0(int16_t ref, const LogFileHeader& header) {
  uint8_t bytes[kLogHeaderSize];
  EncodeLogHeader(header, bytes);
  OSErr err = SetFPos(ref, 1, 0);
  return err ? err : WriteAll(ref, bytes, kLogHeaderSize);
}

void FlushLogVolume() {
  lastFlushTicks = CurrentTicks();
  OSErr err = LogFileRef ? SegmentFileSync(LogFileRef, 0) : OSErr(0);
  OSErr flushed = FlushVolume(LogFileSpec.volume);
  ReportLogFailure("reach the disk", err ? err : flushed);
}

int16_t CurrentUserNumber(int16_t process) {
  ProcessContext* context = CurrentProcessContext;
  if (!process || !context || context->processNumber != process) return 0;
  return context->request.userNumber > 0 ? context->request.userNumber : 0;
}

// Appends the 24-byte head of a record at the mark, keeping the header.
OSErr AppendRecordHead(uint8_t kind, int32_t length, int16_t table, int32_t record) {
  int32_t position = 0;
  OSErr err = GetFilePosition(LogFileRef, &position);
  if (err) return err;
  LogHeader.lastRecordOffset = uint32_t(position);
  LogHeader.recordCount += 1;
  if (const uint8_t* head = DataHead()) {
    LogHeader.lastCounterHigh = LoadLE32(head + kDirectoryWriteCounter);
    LogHeader.lastCounterLow = LoadLE32(head + kDirectoryWriteCounter + 4);
  }
  uint32_t seconds = 0;
  // Without a clock the record is stamped 0, which replay ignores.
  (void)ReadClockSeconds(&seconds);
  int16_t process = Host().CurrentProcess();
  LogRecordHead head;
  head.seconds = seconds;
  head.kind = kind;
  head.process = process;
  head.user = CurrentUserNumber(process);
  head.record = record;
  head.table = table;
  head.length = length;
  uint8_t bytes[kLogRecordHeadSize];
  EncodeLogRecordHead(head, bytes);
  return WriteAll(LogFileRef, bytes, kLogRecordHeadSize);
}

// Rewrites the header and puts the mark back after the last record.
OSErr CloseRecord() {
  int32_t end = 0;
  OSErr err = GetFilePosition(LogFileRef, &end);
  if (!err) err = WriteHeaderAt0(LogFileRef, LogHeader);
  if (!err) err = SetFPos(LogFileRef, 1, end);
  return err;
}

// Appends a whole record at the mark (kept at the end of the file): its head
// (naming `headLength`), `length` bytes of body, then the header. A record
// that does not reach the file whole is cut off again, so that the header
// never names a torn record and the next one follows cleanly.
OSErr AppendRecord(uint8_t kind, int32_t headLength, const void* body, int32_t length, int16_t table,
                   int32_t record) {
  LogFileHeader kept = LogHeader;
  // Records go after the last one whatever moved the mark (the backup
  // package is handed the open log's file).
  int32_t start = 0;
  OSErr err = GetEOF(LogFileRef, &start);
  if (!err) err = SetFPos(LogFileRef, 1, start);
  if (err) return err;
  err = AppendRecordHead(kind, headLength, table, record);
  if (!err && length) err = WriteAll(LogFileRef, body, length);
  if (!err) err = CloseRecord();
  if (err) {
    // Undoing a torn record after a failed write: the write's error is the
    // one answered, and the next record starts from `start` in any case.
    LogHeader = kept;
    (void)SetFileLength(LogFileRef, start);
    (void)WriteHeaderAt0(LogFileRef, LogHeader);
    (void)SetFPos(LogFileRef, 1, start);
  }
  return err;
}

// A definition in its stored big-endian form: field count, head, fields,
// then each subtable field's definition in field order.
void AppendDefinition(Handle descriptor, std::vector<uint8_t>* out, int32_t depth) {
  int16_t count = descriptor ? DescriptorFieldCount(descriptor) : 0;
  int32_t size = kDescriptorHeadSize + count * kFieldDescriptorSize;
  if (!descriptor || HandleByteSize(descriptor) < size) {
    count = 0;
    size = kDescriptorHeadSize;
  }
  size_t at = out->size();
  out->resize(at + 2 + size_t(size));
  uint8_t* p = out->data() + at;
  StoreBE16(p, uint16_t(count));
  if (descriptor) std::memcpy(p + 2, *descriptor, size_t(size));
  else std::memset(p + 2, 0, size_t(size));
  uint8_t* d = p + 2;
  // Head words; the bytes at +8..+13 and +24..+29 stay as they are.
  for (int32_t offset : {0, 2, 4, 6, 14, 16, 18, 20, 22}) StoreBE16(d + offset, LoadLE16(d + offset));
  for (int16_t f = 1; f <= count; ++f) {
    uint8_t* field = d + FieldOffset(f);
    for (int32_t offset = kFieldAlphaLength; offset < kFieldDescriptorSize; offset += 2)
      StoreBE16(field + offset, LoadLE16(field + offset));
  }
  if (depth >= kMaxSubtableDepth) return;
  for (int16_t f = 1; f <= count; ++f)
    if (FieldTypeOf(descriptor, f) == 7) AppendDefinition(SubtableDescriptor(descriptor, f), out, depth + 1);
}

// Deletes, creates and opens a new log file at `spec` and writes its header
// (the data's log number raised by one), handed back in `created`. Answers 2
// (create) or 3 (open) on failure with the file error in EngineError.
int16_t CreateLogFileAtSpec(FileSpec* spec, int16_t* ref, LogFileHeader* created) {
  // A file left in the way makes the create below fail, which is answered.
  (void)DeleteFileFromSpec(spec);
  OSErr err = CreateFileFromSpec(spec, kServerCreator, kLogFileType, 0);
  if (err) {
    EngineError = err;
    return 2;
  }
  err = OpenDataForkFromSpec(spec, 3, ref);
  if (err) {
    EngineError = err;
    return 3;
  }
  const uint8_t* head = DataHead();
  LogFileHeader header{};
  if (head) {
    header.identity = LoadLE32(head + kDirectoryRandomMark);
    header.lastCounterHigh = header.firstCounterHigh = LoadLE32(head + kDirectoryWriteCounter);
    header.lastCounterLow = header.firstCounterLow = LoadLE32(head + kDirectoryWriteCounter + 4);
    header.logNumber = LoadLE32(head + kDirectoryLogNumber) + 1;
  }
  err = WriteHeaderAt0(*ref, header);
  if (err) {
    (void)FSClose(*ref);  // the write's error is answered
    *ref = 0;
    EngineError = err;
    return 3;
  }
  ReportLogFailure("note its number in the data file",
                   ChangeDataHead([&](uint8_t* h) { StoreLE32(h + kDirectoryLogNumber, header.logNumber); }));
  *created = header;
  return 0;
}

// Bytes a table list takes (after its record head), walked from `p`; -1 when
// it runs past `size` bytes.
int32_t DefinitionSize(const uint8_t* p, int32_t size, int32_t at, int32_t depth) {
  if (depth > kMaxSubtableDepth || at + 2 + kDescriptorHeadSize > size) return -1;
  int32_t count = LoadBE16(p + at);
  if (count > kMaxFields) return -1;
  int32_t fields = at + 2 + kDescriptorHeadSize;
  int32_t next = fields + count * kFieldDescriptorSize;
  if (next > size) return -1;
  for (int32_t f = 0; f < count; ++f)
    if (p[fields + f * kFieldDescriptorSize + kFieldTypeByte] == 7) {
      next = DefinitionSize(p, size, next, depth + 1);
      if (next < 0) return -1;
    }
  return next;
}

int32_t TableListEnd(const uint8_t* p, int32_t size) {
  if (size < 2) return -1;
  int32_t tables = LoadBE16(p);
  int32_t at = 2;
  for (int32_t t = 0; t < tables && at >= 0; ++t) at = DefinitionSize(p, size, at + kTableNameSize, 0);
  return at;
}

// Where the last record the header names ends; -50 when the header names
// something the file does not hold.
OSErr LoggedEnd(int16_t ref, const LogFileHeader& header, int32_t* end) {
  int32_t length = 0;
  if (OSErr err = GetEOF(ref, &length)) return err;
  if (header.recordCount == 0) {
    *end = kLogHeaderSize;
    return 0;
  }
  uint32_t at = header.lastRecordOffset;
  if (at < uint32_t(kLogHeaderSize) || at + kLogRecordHeadSize > uint32_t(length)) return qzerr::kParam;
  std::vector<uint8_t> tail(size_t(length) - at);
  int32_t count = int32_t(tail.size());
  if (OSErr err = SetFPos(ref, 1, int32_t(at))) return err;
  if (OSErr err = FSRead(ref, &count, tail.data())) return err;
  if (LoadBE32(tail.data()) != kLogRecordMarker) return qzerr::kParam;
  uint8_t kind = tail[8];
  int64_t size;
  if (kind == kLogKindTableList || kind == kLogKindTablesChanged)
    size = TableListEnd(tail.data() + kLogRecordHeadSize, count - kLogRecordHeadSize);
  else
    size = LoadBE32(tail.data() + 20);
  if (size < 0 || kLogRecordHeadSize + size > count) return qzerr::kParam;
  *end = int32_t(at + kLogRecordHeadSize + size);
  return 0;
}

// Whole records of changes past the header's last record while the data's
// counter is ahead of the header's: their scope committed but the header
// that names them was not written (the server was killed in between).
// They are taken into the header, which then matches the data.
OSErr AdoptCommittedRecords(int16_t ref, LogFileHeader* header) {
  const uint8_t* head = DataHead();
  if (!head || header->identity != LoadLE32(head + kDirectoryRandomMark) ||
      header->logNumber != LoadLE32(head + kDirectoryLogNumber))
    return 0;
  const uint64_t data =
      (uint64_t(LoadLE32(head + kDirectoryWriteCounter)) << 32) | LoadLE32(head + kDirectoryWriteCounter + 4);
  const uint64_t logged = (uint64_t(header->lastCounterHigh) << 32) | header->lastCounterLow;
  int32_t end = 0, length = 0;
  // A header that names no whole record is left for the check to refuse.
  if (data <= logged || LoggedEnd(ref, *header, &end) || GetEOF(ref, &length)) return 0;
  LogFileHeader h = *header;
  while (end + kLogRecordHeadSize <= length) {
    uint8_t bytes[kLogRecordHeadSize];
    int32_t count = kLogRecordHeadSize;
    if (SetFPos(ref, 1, end) || FSRead(ref, &count, bytes) || count != kLogRecordHeadSize) break;
    LogRecordHead r;
    DecodeLogRecordHead(bytes, &r);
    const bool change = r.kind == kLogKindNewRecord || r.kind == kLogKindDeleted || r.kind == kLogKindSaved;
    if (r.marker != kLogRecordMarker || !change || r.length < 0 || r.length > length - end - kLogRecordHeadSize) break;
    h.lastRecordOffset = uint32_t(end);
    h.recordCount += 1;
    end += kLogRecordHeadSize + r.length;
  }
  if (h.recordCount == header->recordCount) return 0;
  h.lastCounterHigh = uint32_t(data >> 32);
  h.lastCounterLow = uint32_t(data);
  if (OSErr err = WriteHeaderAt0(ref, h)) return err;
  *header = h;
  return 0;
}

// Opens the log file at `spec` and checks it; the mark goes to its end.
OSErr OpenExistingLog(FileSpec* spec, int16_t* ref, LogFileHeader* header) {
  OSErr err = OpenDataForkFromSpec(spec, 3, ref);
  if (err) return err;
  uint8_t bytes[kLogHeaderSize];
  int32_t count = kLogHeaderSize;
  err = FSRead(*ref, &count, bytes);
  if (!err && count != kLogHeaderSize) err = qzerr::kEndOfFile;
  if (!err) {
    DecodeLogHeader(bytes, header);
    err = AdoptCommittedRecords(*ref, header);
    if (!err && LogCheckHeader(*ref, header)) err = qzerr::kParam;
  }
  int32_t end = 0;
  if (!err) err = LoggedEnd(*ref, *header, &end);
  // Bytes past the last record the header names are a write the server did
  // not finish: they are cut off so that new records follow the last whole one.
  if (!err) err = SetFileLength(*ref, end);
  if (!err) err = SetFPos(*ref, 1, end);
  if (err) {
    (void)FSClose(*ref);  // the open's error is answered
    *ref = 0;
  }
  return err;
}

// The stored path of the data file's resources.
bool ReadStoredPath(Str255 path) {
  int16_t file = storage::SegmentRefNum(1);
  if (!file) return false;
  CurrentFile current(file);
  Handle h = RFGetResourceQuiet(kStringType, kStoredPathId);
  if (!h) return false;
  int32_t size = HandleByteSize(h);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  bool ok = size >= 1 && p[0] + 1 <= size;
  if (ok) std::memcpy(path, p, size_t(p[0]) + 1);
  return ok;
}

void WriteStoredPath(const uint8_t* path) {
  int16_t file = storage::SegmentRefNum(1);
  if (!file) return;
  {
    CurrentFile current(file);
    // Absent before the first log: nothing to remove is no failure.
    (void)RFRemoveResourceByID(kStringType, kStoredPathId, true);
    if (path) {
      Handle h = AllocHandle(int32_t(path[0]) + 1);
      if (h) {
        std::memcpy(*h, path, size_t(path[0]) + 1);
        if (RFAddResource(h, kStringType, kStoredPathId)) FreeHandle(h);
        else RFSetResourceName(kStringType, kStoredPathId, kStoredPathName, true);
      }
    }
  }
  OSErr err = RFUpdateFile(file);
  OSErr flushed = FlushVolume(DataFileSpec.volume);
  ReportLogFailure("store its path in the data file", err ? err : flushed);
}

void StoreLogPath() {
  std::string full;
  Str255 path{};
  if (FullPathFromSpec(LogFileSpec.volume, LogFileSpec.folderId, LogFileSpec.name, &full)) return;
  size_t n = full.size() > 255 ? 255 : full.size();
  path[0] = uint8_t(n);
  std::memcpy(path + 1, full.data(), n);
  WriteStoredPath(path);
}

// Log open: clears log-stopped and writes the table list.
void LogBecameOpen(int16_t ref) {
  SetLogOpenState(ref);
  ReportLogFailure("clear the data file's log-stopped mark",
                   ChangeDataHead([](uint8_t* h) { h[kDirectoryMarkDue] = 0; }));
  LogWriteTableList(true);
}

// A data file whose directory never got an identity (made before the log
// existed) gets one now, and may then start a log while it has no change.
void EnsureDataIdentity() {
  const uint8_t* head = DataHead();
  if (!head || LoadLE32(head + kDirectoryRandomMark)) return;
  bool fresh = !LoadLE32(head + kDirectoryWriteCounter) && !LoadLE32(head + kDirectoryWriteCounter + 4);
  uint32_t identity = uint32_t(int32_t(RandomNumber())) * CurrentTicks();
  if (!identity) identity = 0x51A7E001;
  ReportLogFailure("give the data file its identity", ChangeDataHead([&](uint8_t* h) {
                     StoreLE32(h + kDirectoryRandomMark, identity);
                     if (fresh) h[kDirectoryFreshLog] = 1;
                   }));
}

}  // namespace

uint32_t DataLogNumber() {
  const uint8_t* h = DataHead();
  return h ? LoadLE32(h + kDirectoryLogNumber) : 0;
}
bool DataLogMayStart() {
  const uint8_t* h = DataHead();
  return h && h[kDirectoryFreshLog];
}
bool DataLogStopped() {
  const uint8_t* h = DataHead();
  return !h || h[kDirectoryMarkDue];
}

void LogWriteRecord(uint8_t kind, const void* data, int32_t length, int16_t table, int32_t record) {
  if (!LogFileRef || TransactionCopyInProgress()) return;
  if (length < 0 || (length && !data)) length = 0;
  // A failed record is cut off again; the hook answers nothing, so the
  // failure goes to the event log.
  ReportLogFailure("write a record", AppendRecord(kind, length, data, length, table, record));
  if (CurrentTicks() - lastFlushTicks > kFlushEveryTicks) FlushLogVolume();
  EngineError = 0;
}

void LogWriteRecordInScope(uint8_t kind, const void* data, int32_t length, int16_t table, int32_t record) {
  if (!LogFileRef || TransactionCopyInProgress()) return;
  if (length < 0 || (length && !data)) length = 0;
  int32_t start = 0;
  OSErr err = GetEOF(LogFileRef, &start);
  if (!err && pendingFrom < 0) {
    pendingFrom = start;
    committedHeader = LogHeader;
  }
  if (!err) err = SetFPos(LogFileRef, 1, start);
  if (!err) err = AppendRecordHead(kind, length, table, record);
  if (!err && length) err = WriteAll(LogFileRef, data, length);
  if (err) {
    // This record is cut off again; the scope's earlier ones stay pending.
    LogHeader = pendingFrom == start ? committedHeader : LogHeader;
    if (pendingFrom == start) pendingFrom = -1;
    (void)SetFileLength(LogFileRef, start);
    (void)SetFPos(LogFileRef, 1, start);
    ReportLogFailure("write a record", err);
  }
  EngineError = 0;
}

void LogScopeEnded(bool committed) {
  if (pendingFrom < 0) return;
  const int32_t from = pendingFrom;
  pendingFrom = -1;
  if (!LogFileRef) return;
  if (committed) {
    ReportLogFailure("write a record", CloseRecord());
    if (CurrentTicks() - lastFlushTicks > kFlushEveryTicks) FlushLogVolume();
    return;
  }
  // Rolled back: the records of the scope were never made.
  LogHeader = committedHeader;
  OSErr err = SetFileLength(LogFileRef, from);
  if (!err) err = SetFPos(LogFileRef, 1, from);
  ReportLogFailure("cut a rolled-back record", err);
}

void LogWriteTableList(bool flag) {
  if (!LogFileRef) return;
  std::vector<uint8_t> list(2);
  int16_t tables = TableCount();
  StoreBE16(list.data(), uint16_t(tables));
  for (int16_t t = 1; t <= tables; ++t) {
    Str255 name{};
    TableName(t, name);
    uint8_t field[kTableNameSize] = {};
    size_t n = name[0] < kTableNameSize ? name[0] : kTableNameSize - 1;
    field[0] = uint8_t(n);
    std::memcpy(field + 1, name + 1, n);
    list.insert(list.end(), field, field + kTableNameSize);
    AppendDefinition(TableDescriptorOf(t), &list, 0);
  }
  // A table list's head carries no length: its size is read from the list.
  ReportLogFailure("write the table list", AppendRecord(flag ? kLogKindTableList : kLogKindTablesChanged, 0,
                                                        list.data(), int32_t(list.size()), 0, 0));
}

void LogCloseQuietly() {
  if (!LogFileRef) return;
  OSErr err = FSClose(LogFileRef);
  OSErr flushed = FlushVolume(LogFileSpec.volume);
  SetLogOpenState(0);
  ReportLogFailure("be closed", err ? err : flushed);
}

void LogClose() {
  if (!LogFileRef) return;
  // Every record rewrites the header, which is thus current.
  LogWriteRecord(kLogKindClosed, nullptr, 0, 0, 0);
  LogCloseQuietly();
}

OSErr LogCloseAndStop() {
  LogClose();
  OSErr err = ChangeDataHead([](uint8_t* h) { h[kDirectoryMarkDue] = 1; });
  OSErr flushed = FlushCache(1);
  return err ? err : flushed;
}

void StopLog() {
  OSErr err = LogCloseAndStop();
  WriteStoredPath(nullptr);
  // The stop's callers answer a done command; the data file's note of the
  // stop is what failed to reach the disk.
  if (err) {
    char text[96];
    std::snprintf(text, sizeof text, "The log stopped, but the cache flush after it failed (error %d).", int(err));
    Host().LogEvent(kEngineEventError, text);
  }
}

bool LogCheckHeader(int16_t, const LogFileHeader* header) {
  const uint8_t* head = DataHead();
  if (!head) return true;
  if (header->identity != LoadLE32(head + kDirectoryRandomMark)) {
    LogAlert(kLogStrings, 11);
    return true;
  }
  if (header->logNumber != LoadLE32(head + kDirectoryLogNumber)) {
    LogAlert(kLogStrings, 12);
    return true;
  }
  const int32_t dataHigh = int32_t(LoadLE32(head + kDirectoryWriteCounter));
  const uint32_t dataLow = LoadLE32(head + kDirectoryWriteCounter + 4);
  const int32_t logHigh = int32_t(header->lastCounterHigh);
  if (logHigh == dataHigh && header->lastCounterLow == dataLow) return false;
  // The log ran ahead of the data (items 6 and 7) or stays behind it (8 and 9).
  const bool ahead = logHigh != dataHigh ? logHigh > dataHigh : header->lastCounterLow > dataLow;
  LogAlert(kLogStrings, ahead ? 6 : 8);
  LogAlert(kLogStrings, ahead ? 7 : 9);
  return true;
}

bool StructureRequiresLog() {
  return StructureHeader && HandleByteSize(StructureHeader) > kStructureLogRequiredByte &&
         (*StructureHeader)[kStructureLogRequiredByte] != 0;
}

namespace {

bool gLogNewFileAsked = false;

// The chooser's "New" button (the extra button of its template).
intptr_t LogChooserHook(void*, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == win::WM_COMMAND && (wParam & 0xFFFF) == win::kFileDialogExtraButton) gLogNewFileAsked = true;
  return 0;
}

std::string LogNativeText(ConstStringPtr text) {
  std::string native(text[0], '\0');
  TextToNative(text + 1, native.data(), text[0]);
  return native.substr(0, native.find('\0'));
}

// The data file's name with its extension replaced by "QZL".
std::string DefaultLogName() {
  std::string name(reinterpret_cast<const char*>(DataFileSpec.name + 1), DataFileSpec.name[0]);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".QZL";
}

// Opens (or creates) the chosen file as the log file in place of the current
// one; a refusal to create alerts with item 13 when asked. The chosen file's
// full path becomes the stored path. Answers 0 or the error (EngineError).
OSErr AttachLogFile(FileSpec chosen, bool create, bool alertRefusal, bool raiseOpenError) {
  int16_t ref = 0;
  OSErr err = 0;
  LogFileHeader header{};
  if (create) {
    if (!DataLogMayStart()) {
      if (alertRefusal) LogAlert(kLogStrings, 13);
      return EngineError = kLogMayNotStart;
    }
    if (int16_t code = CreateLogFileAtSpec(&chosen, &ref, &header)) {
      err = EngineError ? EngineError : OSErr(code);
      if (raiseOpenError) RaiseError(kLogOpenErrorMessage, err);
    }
  } else {
    err = OpenExistingLog(&chosen, &ref, &header);
    if (!err) err = ChangeDataHead([](uint8_t* h) { h[kDirectoryFreshLog] = 1; });
  }
  if (err) return EngineError = err;
  // The previous log is closed with its own header; the new log is open
  // before the data header is written again.
  LogClose();
  LogFileSpec = chosen;
  LogHeader = header;
  StoreLogPath();
  LogBecameOpen(ref);
  return EngineError = FlushCache(1);
}

// The log-required server cannot run without its log.
void QuitForMissingLog() {
  LogAlert(kLogRequiredStrings, 3);
  RequestServerQuit();
}

}  // namespace

bool ChooseLogFile(bool* create) {
  *create = false;
  gLogNewFileAsked = false;
  char path[1024] = {};
  win::OPENFILENAMEA open{};
  open.structSize = sizeof open;
  open.filter = kLogFileFilter;
  open.filterIndex = 1;
  open.file = path;
  open.maxFile = sizeof path;
  open.flags = win::OFN_EXPLORER | win::OFN_FILEMUSTEXIST | win::OFN_HIDEREADONLY | win::OFN_ENABLEHOOK |
               win::OFN_ENABLETEMPLATE;
  open.hook = LogChooserHook;
  open.templateName = kLogChooserTemplate;
  FileSpec spec{};
  if (win::GetOpenFileNameA(&open)) {
    if (SpecFromNativePath(path, &spec)) return false;
    LogFileSpec = spec;
    return true;
  }
  if (!gLogNewFileAsked) return false;
  gLogNewFileAsked = false;
  Str255 prompt{};
  GetIndexedString(prompt, kLogStrings, 4);
  const std::string title = LogNativeText(prompt);
  const std::string name = DefaultLogName();
  std::memset(path, 0, sizeof path);
  std::memcpy(path, name.data(), std::min(name.size(), sizeof path - 1));
  win::OPENFILENAMEA save{};
  save.structSize = sizeof save;
  save.filter = kLogFileFilter;
  save.filterIndex = 1;
  save.file = path;
  save.maxFile = sizeof path;
  save.title = title.c_str();
  save.flags = win::OFN_EXPLORER | win::OFN_HIDEREADONLY | win::OFN_PATHMUSTEXIST;
  save.defaultExtension = "QZL";
  if (!win::GetSaveFileNameA(&save)) return false;
  const OSErr err = SpecFromNativePath(path, &spec);
  if (err && err != qzerr::kFileNotFound) return false;
  if (spec.name[0] > kChosenNameLimit) spec.name[0] = kChosenNameLimit;
  LogFileSpec = spec;
  *create = true;
  return true;
}

OSErr SelectLogFileFromMenu() {
  const FileSpec kept = LogFileSpec;
  bool create = false;
  if (!ChooseLogFile(&create)) {
    LogFileSpec = kept;
    return EngineError = kLogChoiceCancelled;
  }
  const OSErr err = AttachLogFile(LogFileSpec, create, true, true);
  if (err) LogFileSpec = kept;
  return err;
}

bool ConfirmStopLog() {
  const ShellDialogServices& shell = DialogServices();
  if (!ProcessShowsDialogs() || !shell.DlgNew || !shell.DlgOpen || !shell.DlgModalDialog) return false;
  DialogRecord* record = shell.DlgNew();
  if (!record) return false;
  FormDialog dialog = shell.DlgOpen(kStopLogForm, nullptr, 0, 0, 0, record, 0);
  if (!dialog) {
    // The form is missing: nothing to confirm with.
    if (shell.DlgFreeRecord) shell.DlgFreeRecord(record);
    return false;
  }
  Str255 hit{};
  uint8_t cancelled = 1;
  while (!shell.DlgModalDialog(dialog, hit, &cancelled, nullptr)) {
  }
  if (shell.DlgClose) shell.DlgClose(dialog);
  return cancelled == 0;
}

OSErr LogOpenAtStart() {
  EnsureDataIdentity();
  if (LogFileRef) return 0;
  const bool required = StructureRequiresLog();
  Str255 path{};
  OSErr failure = 0;
  if (!ReadStoredPath(path)) {
    if (!required) {
      ReportLogFailure("set the data file's log-stopped mark",
                       ChangeDataHead([](uint8_t* h) { h[kDirectoryMarkDue] = 1; }));
      return 0;
    }
    LogAlert(kLogRequiredStrings, 3);
  } else {
    char text[256];
    std::memcpy(text, path + 1, path[0]);
    text[path[0]] = 0;
    FileSpec spec{};
    OSErr err = SpecFromNativePath(text, &spec);
    int16_t ref = 0;
    LogFileHeader header{};
    if (!err) err = OpenExistingLog(&spec, &ref, &header);
    if (!err) {
      LogFileSpec = spec;
      LogHeader = header;
      ReportLogFailure("note a fresh log in the data file",
                       ChangeDataHead([](uint8_t* h) { h[kDirectoryFreshLog] = 1; }));
      LogBecameOpen(ref);
      return 0;
    }
    // A log that does not belong to the data is never written: another is
    // chosen in its place.
    failure = err;
    LogAlert(kLogStrings, 14);
  }
  const FileSpec kept = LogFileSpec;
  bool create = false;
  if (!ChooseLogFile(&create)) {
    LogFileSpec = kept;
    WriteStoredPath(nullptr);
  } else if (OSErr err = AttachLogFile(LogFileSpec, create, true, false)) {
    LogFileSpec = kept;
    failure = err;
  }
  if (LogFileRef) return 0;
  SetLogOpenState(0);
  ReportLogFailure("set the data file's log-stopped mark",
                   ChangeDataHead([](uint8_t* h) { h[kDirectoryMarkDue] = 1; }));
  if (required) QuitForMissingLog();
  return EngineError = failure;
}

OSErr SelectLogFileByName(ConstStringPtr name) {
  const FileSpec kept = LogFileSpec;
  bool create = true;
  bool byName = false;
  FileSpec chosen = LogFileSpec;
  if (!name || name[0] == 0) {
    if (!ChooseLogFile(&create)) {
      LogFileSpec = kept;
      // No log is left: an open one is closed rather than dropped.
      OSErr err = LogFileRef ? LogCloseAndStop() : OSErr(0);
      SetLogOpenState(0);
      return EngineError = err ? err : kLogChoiceCancelled;
    }
    chosen = LogFileSpec;
  } else if (std::memcmp(name, kLogOpenMarker, 4) == 0) {
    create = false;
  } else if (std::memcmp(name, kLogCreateMarker, 4) != 0) {
    byName = true;
    OSErr err = MakeFileSpec(DataFileSpec.volume, DataFileSpec.folderId, name, &chosen);
    if (err && err != qzerr::kFileNotFound) return EngineError = err;
  }
  const OSErr err = AttachLogFile(chosen, create, !byName, false);
  if (err) LogFileSpec = kept;
  return err;
}

int16_t SwitchToNewLogFile(int16_t* previousRef) {
  *previousRef = 0;
  if (!LogFileRef) return 0;
  uint32_t keptNumber = DataLogNumber();
  LogFileHeader keptHeader = LogHeader;
  LogCloseQuietly();
  Str63 previousName{};
  uint8_t n = LogFileSpec.name[0] > 61 ? 61 : LogFileSpec.name[0];
  std::memcpy(previousName + 1, LogFileSpec.name + 1, n);
  previousName[n + 1] = '.';
  previousName[n + 2] = '2';
  previousName[0] = uint8_t(n + 2);
  FileSpec previous = LogFileSpec;
  std::memcpy(previous.name, previousName, size_t(previousName[0]) + 1);
  bool renamed = RenameFile(&LogFileSpec, previousName) == 0;
  int16_t oldRef = 0;
  if (OpenDataForkFromSpec(renamed ? &previous : &LogFileSpec, 3, &oldRef)) oldRef = 0;
  LogFileHeader created{};
  int16_t code = renamed ? CreateLogFileAtSpec(&LogFileSpec, previousRef, &created) : int16_t(1);
  if (code) {
    // Going back to the previous log after a failed create: the create's
    // code is answered; each step below is the best that is left.
    if (*previousRef) (void)FSClose(*previousRef);
    if (renamed) {
      (void)DeleteFileFromSpec(&LogFileSpec);
      if (oldRef) (void)FSClose(oldRef);
      oldRef = 0;
      if (!RenameFile(&previous, LogFileSpec.name) && !OpenDataForkFromSpec(&LogFileSpec, 3, &oldRef)) {
        int32_t end = 0;
        if (!GetEOF(oldRef, &end)) (void)SetFPos(oldRef, 1, end);
      }
    } else if (oldRef) {
      int32_t end = 0;
      if (!GetEOF(oldRef, &end)) (void)SetFPos(oldRef, 1, end);
    }
    LogHeader = keptHeader;
    SetLogOpenState(oldRef);
    (void)ChangeDataHead([&](uint8_t* h) { StoreLE32(h + kDirectoryLogNumber, keptNumber); });
    *previousRef = 0;
    return code;
  }
  int16_t fresh = *previousRef;
  *previousRef = oldRef;
  LogHeader = created;
  LogBecameOpen(fresh);
  if (OSErr err = FlushCache(1)) {
    // A failed switch hands nothing over: the previous log is closed here.
    if (oldRef) (void)FSClose(oldRef);
    *previousRef = 0;
    return err;
  }
  return 0;
}
