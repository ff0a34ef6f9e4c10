// The debugger window of a process, behind a seam: the debug state opens
// one at a stop, shows the stopped method in it and runs its modal loop
// until a command ends the stop. Until a real window is installed the
// scripted front stands in: its commands come from a script, and each stop
// it shows becomes one line of the stop log (process, method, statement,
// reason text, call chain newest first, separated by " | "); the window
// logs its stops the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MethodContext;

// What a stop shows.
struct DebugStop {
  int16_t process = 0;
  std::string processName;
  // STR# 77 item 1 and the process's name, or the label of the database
  // method that runs.
  std::string title;
  std::string method;      // the running frame's label
  int16_t statement = 0;   // the statement about to run (count + 1 at the end)
  std::string reason;
  std::vector<std::string> chain;  // labels, newest first
  MethodContext* context = nullptr;  // the stopped method
};

class DebuggerFront {
 public:
  virtual ~DebuggerFront() = default;
  virtual void ShowMethod(const DebugStop& stop) = 0;
  // Runs until a command ends the stop; *shift tells whether Shift was down.
  virtual int16_t RunModalLoop(bool* shift) = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
};

using DebuggerWindowMaker = DebuggerFront* (*)(MethodContext* context);
// test seam; default: the scripted front.
void InstallDebuggerWindowMaker(DebuggerWindowMaker maker);
DebuggerFront* MakeDebuggerWindow(MethodContext* context);
// The scripted front itself (the stops of a process without a screen).
DebuggerFront* MakeScriptedFront(MethodContext* context);

// The scripted front's commands, in order: numbers separated by blanks, an
// 's' after a number for Shift ("5 5 4 8s"). With the script used up a stop
// ends with no trace (8), as a modal loop without input ends with cancel.
void SetDebuggerScript(const std::string& script);
// Where the program writes each stop's line besides the log (its output,
// beside its other reports). test seam; default: none.
using StopLineSink = void (*)(const std::string& line);
void InstallStopLineSink(StopLineSink sink);
// Every front records each stop it shows: its line into the log and the
// sink.
void RecordStop(const DebugStop& stop);
// The last stops shown (at most 1000 lines, the oldest dropped first).
const std::vector<std::string>& DebuggerStopLog();
void ClearDebuggerStopLog();
std::string StopLogLine(const DebugStop& stop);
