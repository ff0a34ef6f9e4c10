// What the shell hands the foundation about its processes at start-up: the
// routines of the foundation's process table (yield, waits, delays, a
// process's facts), the running process's number for the resource manager,
// the language's per-process state (kept in each process context), and the
// system-task trap, so the layer's system-task calls yield when due; and the
// open structure's file for the small settings of the database
// (resource_values.h).
#pragma once

#include "engine/engine.h"

// What the engine asks of the shell: the running process, the way to give
// way to the others, progress and its stop, and formulas run by the
// language for a record (queries and sorts by formula). The program derives
// from it for what higher subsystems answer (notices to clients) and
// installs its own.
class ShellEngineHost : public EngineHost {
 public:
  int16_t CurrentProcess() override;
  void Yield() override;
  void Progress(int32_t done, int32_t total) override;
  bool StopRequested() override;
  OSErr EvaluateFormula(Handle tokens, int16_t table, int32_t record, TaggedValue* result) override;
  // To the system's event log when it is open (a service), else stderr.
  void LogEvent(int16_t kind, const char* text) override;
  // The server's menus in the order the program's resources list.
  void InsertProgramMenu(int16_t menu, ConstStringPtr title) override;
  // Database parameter 13, the network time-out in seconds: 0 or more is
  // the server-wide value (given to the network through
  // NetworkTimeoutChanged; read back when not set), a negative value the
  // running process's own time-out for its reads, of that many seconds.
  // The other outer parameters are the engine host's.
  int32_t OuterDatabaseParameter(int16_t selector, bool set, int32_t value, bool* refused) override;
  // The folder of the running program (its plug-ins' "WinQZX" is in it).
  bool ProgramFolder(int16_t* volume, int32_t* folderId) override;

 protected:
  // The program hands the server-wide time-out to its network components.
  virtual void NetworkTimeoutChanged(int32_t seconds) {}

 private:
  int32_t serverTimeout_ = 0;
};

void InstallShellProcessServices();
