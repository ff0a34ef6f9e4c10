// Progress of long operations: start, update with a current value and a
// maximum, end. What a report does depends on the running process: a
// process serving a network client's request reports to the client inside
// the reply (ClientProgress), a process that may show windows gets a
// progress window (WindowProgress), any other process only yields. Starts
// nest: a start inside a running progress only renames it, and only the
// outermost end removes it.
//
// State: per process (kept here by process number, reset when a new process
// takes the number) the nesting level, the progress object (owned here),
// the reply-progress flag (on for a new process), the window flag, the
// messages-off flag, the window-open flag, the last window's rectangle and
// the tick of the last pause. Global: the count of starts in progress, the
// stop-requested flag (long operations test and clear it) and the
// installed drawing hook.
//
// Errors: none returned. An object that cannot be made leaves the process
// without display: updates only yield and nothing is reported.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "shell/progress/progress_indicator.h"

struct ProcessProgress {
  int32_t serial;  // of the process the state belongs to
  int16_t level;
  ProgressIndicator* object;
  uint8_t replyProgressOff;  // stored inverted: a new process reports to its client
  uint8_t windowAllowed;
  uint8_t messagesOff;
  uint8_t windowOpen;
  uint8_t hasSavedRect;
  Rect savedRect;
  uint32_t lastPauseTick;
};

// The running process's state (process 0 for code outside every process).
ProcessProgress& CurrentProcessProgress();

extern int32_t progressStartCount;
extern uint8_t progressStopRequested;

// Answers true when the progress reports to the process's client (the
// client then has had its reply when ProgressEnd returns).
bool ProgressStart(ConstStringPtr title, uint8_t kind, uint32_t flags, uint8_t look);
bool ProgressStartKind(ConstStringPtr title, uint8_t kind);
void ProgressUpdate(int32_t current, int32_t maximum, uint8_t valueOnly);
void ProgressEnd();
void ProgressSetTemporaryTitle(ConstStringPtr title);
void ProgressRestoreTitle();
// For long operations that find nothing to do: a process that reports to
// its client sends the plain empty reply now.
void ReplyNowForClient();

// The process's flags.
uint8_t ReplyProgress();
void SetReplyProgress(uint8_t flag);
void SetProgressWindowAllowed(uint8_t flag);
void SetProgressMessagesOff(uint8_t flag);
// Where the process's progress window opens from now on; an empty
// rectangle puts it back at the default place.
void SetProgressWindowRect(const Rect& rect);

// The plug-in hook that draws progress windows; refused (false) while a
// progress runs anywhere. Null removes it.
bool InstallProgressHook(ProgressHookProc hook, int16_t resourceFile);
ProgressHookProc InstalledProgressHook();

// The structure's look of progress bars, used for look 255.
extern uint8_t progressStructureLook;
