// EngineHost: what the engine asks of the rest of the server (the process
// scheduler, the language, the plug-in host's log, the request server and the
// shell), behind one interface so that the engine builds and is tested before
// those exist. The engine holds one host; without one installed it uses a
// default host that answers as a single process with nothing else running.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct TaggedValue;

// Kinds of the engine's event-log messages.
constexpr int16_t kEngineEventError = 1;
constexpr int16_t kEngineEventWarning = 2;
constexpr int16_t kEngineEventInformation = 4;

// Answer of the language's hooks while no language is installed.
constexpr OSErr kFormulaNotAvailable = -4;

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // The running process's number (1-based; 0 outside any process).
  virtual int16_t CurrentProcess() { return 1; }
  // Gives way to the other processes (a cooperative yield).
  virtual void Yield() {}
  // True while a backup runs: structure changes are refused then.
  virtual bool BackupRunning() { return false; }
  // Whether the current user belongs to an access group (0 and -1: everyone).
  virtual bool UserInGroup(int16_t group) { return true; }
  // Runs a table trigger (kind 1 save new, 2 save, 3 delete, 4 load);
  // answers 0, or a non-zero code that refuses the operation.
  virtual int16_t RunTableTrigger(int16_t table, int16_t kind) { return 0; }
  // Progress of a long operation: done of total (total 0 ends it).
  virtual void Progress(int32_t done, int32_t total) {}
  // Whether the user or the client asked the running long operation to
  // stop; answering true also clears the request (it is taken once).
  virtual bool StopRequested() { return false; }
  // The title of the progress that follows ("Checking index").
  virtual void ProgressTitle(const char* title) {}
  // A record of the database's log (kinds 1 new record, 2 deleted, 3 saved,
  // 4..6 transactions, 9/10 cache flush).
  virtual void LogWrite(int16_t kind, const void* data, int32_t length, int16_t table, int32_t record) {}
  // A record of a change made inside a commit scope: it reaches the log
  // before the scope commits, and the log's header names it once the
  // outermost scope has ended (LogScopeEnded), so that a change is in the
  // log before its commit is acknowledged and a rolled-back one is not.
  virtual void LogWriteInScope(int16_t kind, const void* data, int32_t length, int16_t table, int32_t record) {
    LogWrite(kind, data, length, table, record);
  }
  // The outermost directory scope ended: committed, or rolled back.
  virtual void LogScopeEnded(bool committed) {}
  // A message for the server's event log (damage found and what was done
  // about it, what an open recovered or dropped). Without a host: stderr.
  virtual void LogEvent(int16_t kind, const char* text);
  // Tells the connected clients that a structure resource changed (kind 1
  // replaced, 2 added, 3 removed).
  virtual void NotifyStructureChange(ResType type, int16_t id, int16_t kind) {}
  // A new structure file was made and opened (its tables of published
  // things start empty with it).
  virtual void StructureCreated() {}
  // The stem of a new table's name (the shell's string list 22, item 15),
  // as a length-prefixed text; the table number is appended to it.
  virtual void DefaultTableNameStem(Str255 stem);
  // The program's folder, where named structures are looked for; false when
  // it is not known.
  virtual bool ProgramFolder(int16_t* volume, int32_t* folderId) { return false; }
  // The shared folder of all users of the machine; false when not known.
  virtual bool SharedFolder(int16_t* volume, int32_t* folderId) { return false; }
  // Database parameters kept outside the engine: the scheduler settings
  // (selectors 9..11: the preset of 'schd' 0..2) and the network time-outs
  // (13, 14, in seconds). *refused when the request is not taken.
  virtual int32_t OuterDatabaseParameter(int16_t selector, bool set, int32_t value, bool* refused) {
    *refused = true;
    return 0;
  }
  // The opening's choice of code (OpenModeSetting): 0 none, 1 interpreted,
  // 2 compiled.
  virtual int16_t OpenModeSetting() { return 0; }
  // Adds a menu at the end of the menu bar and of the program's menu table,
  // under the given title when it is not empty.
  virtual void InsertProgramMenu(int16_t menu, ConstStringPtr title) {}
  // Prepares the copies of a menu's items (menu 400, before menu 262 joins).
  virtual void PrepareMenuItemCopies(int16_t menu) {}
  // Evaluates a formula (the language's token stream) for a record of a
  // table (queries and sorts by formula): 0 and its value, or an error.
  virtual OSErr EvaluateFormula(Handle tokens, int16_t table, int32_t record, TaggedValue* result) {
    return kFormulaNotAvailable;
  }
};

// The installed host (never null). Installing null puts the default back.
EngineHost& Host();
void InstallEngineHost(EngineHost* host);
