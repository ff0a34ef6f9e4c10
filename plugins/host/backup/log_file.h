// The database's log file (journal, file type 'QLOG'): every change of the
// data is appended to it while one is open, so that a backup plus the log
// restores the database. One log per server.
//
// File (big-endian): a 36-byte header (records written, 0, change counter
// after the last record, change counter at creation, log number, data file
// identity, offset of the last record), then records: a 24-byte head
// (marker 0x04049999, seconds, kind, 0, process, user, record number,
// table, data length) and the data unchanged. The header is rewritten after
// every record, so the file always names its own last record.
//
// The log's fields of the data header (identity, 64-bit change counter, log
// number, log-stopped and log-may-start bytes) live in the head of the data
// directory (foundation/resources/data_segments.h); the log's full path is
// the data file's resource 'STR ' 13005 "LOG".
//
// Errors: file and resource errors are returned and left in EngineError. A
// log whose identity, log number or change counter does not match the data
// is refused (LogCheckHeader) and never written. A record whose write fails
// is cut off again; bytes after the last record the header names (a write
// cut short by a kill) are cut off when the log is opened.
#pragma once

#include <cstdint>

#include "platform/base/endian.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

// The log header in memory, in the machine's order (handed to the backup
// plug-in by address). 64-bit counters are kept high word first.
struct LogFileHeader {
  uint32_t recordCount;
  uint32_t reserved;
  uint32_t lastCounterHigh;
  uint32_t lastCounterLow;
  uint32_t firstCounterHigh;
  uint32_t firstCounterLow;
  uint32_t logNumber;
  uint32_t identity;
  uint32_t lastRecordOffset;
};
static_assert(sizeof(LogFileHeader) == 36, "the log header is 36 bytes");
constexpr int32_t kLogHeaderSize = 36;
constexpr int32_t kLogRecordHeadSize = 24;
constexpr uint32_t kLogRecordMarker = 0x04049999;
constexpr OSType kLogFileType = FourCC("QLOG");

// Record kinds.
enum : uint8_t {
  kLogKindNewRecord = 1,
  kLogKindDeleted = 2,
  kLogKindSaved = 3,
  kLogKindTransactionStart = 4,
  kLogKindTransactionValidated = 5,
  kLogKindTransactionCancelled = 6,
  kLogKindTableList = 7,
  kLogKindClosed = 8,
  kLogKindFlushBegins = 9,
  kLogKindFlushEnds = 10,
  kLogKindTablesChanged = 12
};

// The two 3-byte texts SelectLogFileByName takes as orders rather than
// names: create a new log at LogFileSpec, or open the one there.
extern const uint8_t kLogCreateMarker[4];
extern const uint8_t kLogOpenMarker[4];
// The log's string lists: 171 the log's alerts and prompts, 175 item 3 the
// structure requiring a log.
constexpr int16_t kLogStrings = 171;
constexpr int16_t kLogRequiredStrings = 175;
// The message of the run-time error of a new log file that cannot be opened.
constexpr int16_t kLogOpenErrorMessage = 91;
// The chooser's template (its extra button asks for a new file) and the
// form of the confirmation before the log stops.
constexpr const char* kLogChooserTemplate = "LOGCHOOSER";
constexpr const char* kStopLogForm = "OkStopLog";
// Result of SelectLogFileByName when the choice was cancelled.
constexpr OSErr kLogChoiceCancelled = 3;
// A new log file asked for while the data may not start one.
constexpr OSErr kLogMayNotStart = -4447;

// Log state (one per server).
extern FileSpec LogFileSpec;       // where the log file is
extern int16_t LogFileRef;         // open file; 0 = none
extern LogFileHeader LogHeader;    // copy of the file's header

// Appends one record (nothing without a log file or while the current
// process's changes are not logged, as while a validated transaction is
// copied). Data is written unchanged. Clears EngineError.
void LogWriteRecord(uint8_t kind, const void* data, int32_t length, int16_t table, int32_t record);
// A record of a change inside the engine's commit scope: its head and data
// are appended at once, the header that names them is written when the
// scope ends (LogScopeEnded: committed, or cut off again when rolled back).
// A kill before the commit leaves bytes past the header's last record (cut
// off at the next open); a kill after it leaves whole records past it while
// the data is ahead of the header: the open takes them into the header.
void LogWriteRecordInScope(uint8_t kind, const void* data, int32_t length, int16_t table, int32_t record);
void LogScopeEnded(bool committed);
// Appends a record of kind 7 (flag set) or 12 and the table list.
void LogWriteTableList(bool flag);
// Record of kind 8, header rewritten, file closed, volume flushed, ref 0.
void LogClose();
// LogClose, then the data's log-stopped byte set and the cache flushed;
// answers the flush's error.
OSErr LogCloseAndStop();
// LogCloseAndStop, then the stored path removed from the data file; a
// failed flush goes to the event log.
void StopLog();
// Closes the log file without a record of kind 8 (a backup copies it).
void LogCloseQuietly();
// Opens the log named by the stored path when the data is opened. A log
// that does not belong to the data is refused (its alerts, then STR# 171
// item 14) and another is chosen with ChooseLogFile; cancelled, the stored
// path is removed and the log stays stopped. A structure that requires a log
// (StructureRequiresLog) and has none stored alerts with STR# 175 item 3
// and goes to the chooser at once; when no log is open in the end it alerts
// again and the server quits (RequestServerQuit). Answers 0, or the reason
// no log is open (also 0 when none is set).
OSErr LogOpenAtStart();
// Chooses a log file by a text: a name (created in the data file's folder),
// one of the two markers, or empty (the chooser; cancelled gives 3 and no
// log is left open). Answers 0 or the error, also left in EngineError; a
// failure keeps the previous log file.
OSErr SelectLogFileByName(ConstStringPtr name);
// True when the header (as read from a file) does not belong to the data;
// the alert telling why has been shown (STR# 171 item 11 another data file,
// 12 another log number, 6 and 7 the log ahead of the data, 8 and 9 behind).
bool LogCheckHeader(int16_t fileRef, const LogFileHeader* header);
// The structure requires a log file: byte +6 of the structure header.
bool StructureRequiresLog();
// The log's file chooser: files of the log's type; its "New" button (the
// template's extra button) asks for a new file in a save dialog (prompt
// STR# 171 item 4, the data file's name with "QZL" for its extension, the
// name cut to 29 characters). The choice becomes LogFileSpec and *create
// says whether it is to be created. False when cancelled (also with no
// screen and no scripted answer).
bool ChooseLogFile(bool* create);
// The server window's choice of a log file: the chooser, then the chosen
// file opened (checked) or created (refused with STR# 171 item 13 while the
// data may not start a log; a file that cannot be made raises run-time
// error 91) as the log in place of the current one. Answers 0, 3 when
// cancelled, or the error; a failure changes nothing.
OSErr SelectLogFileFromMenu();
// The confirmation before the log stops: the dialog of the form "OkStopLog"
// until it closes; true when accepted. False without a screen or the form.
bool ConfirmStopLog();

// Reads and writes a header in the file's big-endian form. Inline, with the
// record head's codec below: the backup plug-in and the log server read and
// join logs with these same codecs.
inline void EncodeLogHeader(const LogFileHeader& h, uint8_t out[36]) {
  const uint32_t words[9] = {h.recordCount, h.reserved, h.lastCounterHigh, h.lastCounterLow, h.firstCounterHigh,
                             h.firstCounterLow, h.logNumber, h.identity, h.lastRecordOffset};
  for (int i = 0; i < 9; ++i) StoreBE32(out + 4 * i, words[i]);
}
inline void DecodeLogHeader(const uint8_t in[36], LogFileHeader* h) {
  uint32_t w[9];
  for (int i = 0; i < 9; ++i) w[i] = LoadBE32(in + 4 * i);
  *h = LogFileHeader{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
}

// The 24-byte head of a record, in the machine's order. `length` is the
// data that follows (0 for a table list, whose size is read from the list).
struct LogRecordHead {
  uint32_t marker = kLogRecordMarker;
  uint32_t seconds = 0;
  uint8_t kind = 0;
  uint8_t spare = 0;
  int16_t process = 0;
  int16_t user = 0;
  int32_t record = 0;
  int16_t table = 0;
  int32_t length = 0;
};
inline void EncodeLogRecordHead(const LogRecordHead& r, uint8_t out[24]) {
  StoreBE32(out, r.marker);
  StoreBE32(out + 4, r.seconds);
  out[8] = r.kind;
  out[9] = r.spare;
  StoreBE16(out + 10, uint16_t(r.process));
  StoreBE16(out + 12, uint16_t(r.user));
  StoreBE32(out + 14, uint32_t(r.record));
  StoreBE16(out + 18, uint16_t(r.table));
  StoreBE32(out + 20, uint32_t(r.length));
}
inline void DecodeLogRecordHead(const uint8_t in[24], LogRecordHead* r) {
  r->marker = LoadBE32(in);
  r->seconds = LoadBE32(in + 4);
  r->kind = in[8];
  r->spare = in[9];
  r->process = int16_t(LoadBE16(in + 10));
  r->user = int16_t(LoadBE16(in + 12));
  r->record = int32_t(LoadBE32(in + 14));
  r->table = int16_t(LoadBE16(in + 18));
  r->length = int32_t(LoadBE32(in + 20));
}

// Log backup's switch: closes the log quietly, renames it to its name plus
// ".2" and reopens that file (its reference in *previousRef), then creates
// a new log under the old name with the next log number and its table
// list. Answers 0, or 1 (rename failed, also when a file of the new name is
// still there: it is never overwritten), 2 (create), 3 (open); on failure
// the previous log is put back as the log file. After a switch the cache is
// flushed: its error (negative) is the answer then, the new log staying open
// and the previous one closed (*previousRef 0).
int16_t SwitchToNewLogFile(int16_t* previousRef);

// The data's log fields (0 / false while no data is open).
uint32_t DataLogNumber();
bool DataLogMayStart();
bool DataLogStopped();
