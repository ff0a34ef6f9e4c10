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

#include "foundation/resources/log_format.h"
#include "platform/base/endian.h"
#include "platform/base/types.h"
#include "platform/fs/file_locations.h"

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
