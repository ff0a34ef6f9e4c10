// What the built-in commands ask of the shell (the running process and its
// cells, the scheduler, the process table, the program's resources, the
// users' accounts, the system's event log and folders), as one table of
// routines that the program's main installs at start, as it installs the
// higher services. The command library stands above the shell but includes
// none of its headers: this table is its only door.
//
// The table is copied. Until one is installed, and for every routine a table
// leaves null, the commands see a server of one process and nothing else:
// there are no process cells (the commands keep one set for everybody), no
// process number, transaction, web process or user; yields and waits do
// nothing; no other process exists or can be made; no resource file, user
// change, password module or event log is there.
#pragma once

#include <cstdint>
#include <string>

#include "language/language.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct LanguageState;
struct WindowRecord;
struct Rect;

// Closes the documents of a process when it ends, or every document at the
// quit (every true, process unused).
using CommandDocumentsCloser = void (*)(bool every, int16_t process);

struct CommandShellServices {
  // The running process: its command cells (null outside any process), its
  // number as its context notes it and as the scheduler runs it (0 for the
  // scheduler), whether it is inside a transaction, serves a web visitor,
  // and its user (0 none).
  CommandProcessBlock* (*commandBlock)();
  int16_t (*processNumber)();
  int16_t (*runningProcess)();
  bool (*inTransaction)();
  bool (*webProcess)();
  int16_t (*processUser)();
  // The first thing a process made by newProcess does: its creator stops
  // waiting and its context takes the scheduler's number at once.
  void (*processStarted)();

  // The scheduler.
  void (*yield)();
  void (*yieldIfDue)();
  int32_t (*stackSpaceLeft)();  // bytes left on the running stack
  void (*delayProcess)(int16_t process, int32_t ticks);
  void (*pauseProcess)(int16_t process);
  void (*resumeProcess)(int16_t process);  // a negative number: as the scheduler's ResumeProcess
  int16_t (*waitOnFlag)(int16_t* flag);    // null ends the wait
  int16_t (*processState)(int16_t process);
  int32_t (*processTime)(int16_t process, int32_t* counter);
  bool (*processVisible)(int16_t process);  // it has a scheduler record that is not hidden
  int16_t (*cacheFlushProcess)();           // 0 none

  // The process table. newProcess starts a language process running entry
  // (which ends with endProcess(-its number)) on a stack of that size, named
  // name; 0 when none could be made. setLanguageProcess marks a process made
  // for a method as a language process.
  int16_t (*newProcess)(void (*entry)(), int32_t stackSize, ConstStringPtr name);
  void (*setLanguageProcess)(int16_t process);
  void (*endProcess)(int16_t process);
  int16_t (*findProcessByName)(ConstStringPtr name);
  int16_t (*processSlotCount)();
  int16_t (*liveProcessCount)();
  // The name and serial of a slot's process (ended ones too); false outside
  // the table.
  bool (*processNameAndSerial)(int16_t slot, Str31 name, int32_t* serial);
  // The language state of a live process; null when the slot has ended.
  LanguageState* (*liveLanguageState)(int16_t slot);
  // Called with each ending process's number, and once at the quit.
  void (*installDocumentsCloser)(CommandDocumentsCloser closer);

  // The program's resource file (0 none).
  int16_t (*applicationResourceFile)();

  // Users: a change of users, groups or passwords is counted for the
  // clients; the outside password module; membership by the stored accounts.
  void (*usersChanged)();
  bool (*passwordModuleInUse)();
  bool (*groupContainsUser)(int32_t group, int16_t user);

  // The system: a message for the event log (0, or 0xFFFF when nothing was
  // reported); a program folder's Windows path by kind (program_folders).
  int32_t (*logSystemEvent)(uint32_t eventId, ConstStringPtr text);
  std::string (*folderPath)(int16_t kind, bool create);

  // Windows of processes: the running process's current window (its window
  // stack's top) and the server's own window (null none); a window pushed
  // over the current one (false when memory is short); the scheduler's
  // window table (owner process, 0 none; kind, 0 without an entry;
  // registration for the running process); showing (not while its process
  // is hidden), bringing to the front and marking for redrawing through
  // the scheduler; the tip windows that are never reported.
  WindowRecord* (*currentWindow)();
  WindowRecord* (*serverWindow)();
  bool (*pushProcessWindow)(WindowRecord* window);
  int16_t (*windowProcess)(WindowRecord* window);
  int32_t (*windowEntryKind)(WindowRecord* window);
  void (*registerWindow)(WindowRecord* window, int32_t kind);
  void (*showProcessWindow)(WindowRecord* window);
  void (*selectProcessWindow)(WindowRecord* window);
  void (*invalWindowRect)(WindowRecord* window, const Rect* rect);
  bool (*isTipWindow)(WindowRecord* window);
  // Processes' windows: hide (0, or the engine error when a window of the
  // process is a layer dialog), show, bring to the front; the owner of the
  // front visible window other than the server's (notFloating: nor of layer
  // kind 14, the front window when none is left), 0 none.
  int16_t (*hideProcessWindows)(int16_t process);
  void (*showProcessWindows)(int16_t process);
  void (*bringProcessToFront)(int16_t process);
  int16_t (*frontmostProcess)(bool notFloating);
  // Runs the routine on the scheduler's own stack with the argument (at
  // once where there is no scheduler); the caller waits meanwhile.
  void (*callOnSchedulerStack)(void (*routine)(intptr_t), intptr_t argument);
  // The main frame window's native handle (null: none).
  void* (*frameWindow)();
  // Menus: whether the running process has a menu bar of its own.
  bool (*processHasMenuBar)();

  // The running process's message window cell (null: no window) and its
  // pen position (horizontal, vertical, pixels) in its context; false
  // outside any process (the commands then keep one cell for everybody).
  bool (*messageWindow)(WindowRecord*** window, int16_t** pen);
  // The running process's current window level (its window stack's depth,
  // 0 none); closing its windows from the top down to and including a level;
  // closing a package's window (false when it is none).
  int32_t (*processWindowLevel)();
  void (*closeProcessWindows)(int32_t level);
  bool (*closePackageWindow)(WindowRecord* window);
  // Posted events: one queued for a process (nothing for one out of range
  // or ended); the process that has suspended all others (0 none); the
  // owner of the window keyboard events go to now (0 none); a window's
  // owner (0 none).
  void (*postEventToProcess)(const EventRecord* event, int16_t process);
  int16_t (*suspendingProcess)();
  int16_t (*keyTargetProcess)();
  // The stop a person asked of a progress display, which sorting and
  // indexing read: set to the flag given; answers the flag it replaced.
  uint8_t (*swapProgressStop)(uint8_t flag);
};

// Null restores none. The table is copied.
void InstallCommandShellServices(const CommandShellServices* services);
// The installed table, every routine present.
const CommandShellServices& CommandShell();
