// Windows that belong to processes, and each process's own event queue.
//
// The layer has one window list and one event stream; this table says which
// process owns each window and of which kind it is, and the per-process
// queues hold what was routed to each process until its event call takes it.
//
// Invariants:
// - The window table is one block of WindowEntry that grows by 10 entries and
//   never shrinks while the server runs; an entry is found by a linear search.
//   A pointer to an entry is valid only until the next registration.
// - A process's queue (ProcessRecord::eventQueue) holds at most
//   kMaxQueuedEvents + 1 records for an instant: the post that passes the limit
//   drops the newest input event at once.
// - Activate events are never queued: the pending activation and deactivation
//   marks are handed out by NextProcessEvent.
#pragma once

#include <cstdint>

#include "platform/gfx/region.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

// Window kinds of the table (not the layer's window kinds).
constexpr int32_t kDocumentWindow = 1;
constexpr int32_t kFloatingWindow = 2;
constexpr int32_t kToolWindowKind = 3;
constexpr int32_t kModalWindow = 4;
constexpr int32_t kTipsWindowKind = 8;
// The layer's window kind of floating palettes (not a table kind).
constexpr int16_t kGroupedWindowKind = 14;

// The system's own event kinds.
constexpr int16_t kQuitProcessEvent = 33;
constexpr int16_t kActivationChangeEvent = 38;
constexpr int16_t kRoutedMouseEvent = 39;
constexpr int16_t kMenuCommandEvent = 40;

constexpr int16_t kMaxQueuedEvents = 200;
// Hiding the windows of a process that shows a layer dialog is refused with
// this engine error, reported as 55588 (-9948 in the 16-bit error word).
constexpr uint16_t kReportedHideRefused = 55588;
constexpr OSErr kHideRefusedError = OSErr(int32_t(kReportedHideRefused) - 65536);

using WindowDrawProc = void (*)(WindowPtr window, int32_t data);
using WindowTrackProc = void (*)(WindowPtr window, int32_t data);

struct WindowEntry {
  WindowPtr window = nullptr;
  int32_t reserved1 = 0;
  int16_t process = 0;
  int32_t kind = kDocumentWindow;
  int16_t limits[4] = {0, 0x7FFF, 0, 0x7FFF};
  int32_t userValue = 0;
  uint8_t reserved2 = 0;
  uint8_t registered = 1;  // 0 for the tool window
  int32_t reserved3[3] = {0, 0, 0};
  WindowDrawProc drawProc = nullptr;
  WindowTrackProc trackProc = nullptr;
  int32_t drawData = 0;
  int32_t trackData = 0;
  int16_t updateCount = 0;
  uint8_t active = 0;
  uint8_t activatable = 0;
  uint8_t showPending = 0;
  // The window's kind (window_kinds.h): registry index, design window flag,
  // group value and the one ReplaceWindowGroup saved, kind code, the kind's
  // update and click routines, hidden because of its group.
  int16_t kindIndex = 0;
  uint8_t designWindow = 0;
  int32_t groupValue = 0;
  int32_t savedGroupValue = 0;
  // The kind a plug-in's kind swap put aside (0 none), given back when the
  // swap is undone.
  int32_t savedKind = 0;
  uint32_t kindCode = 0;
  void (*kindUpdate)(WindowPtr window) = nullptr;
  void (*kindClick)(const EventRecord* event) = nullptr;
  uint8_t hiddenByGroup = 0;
};

// --- The window table -------------------------------------------------------

// kind 0 derives the kind from the window's definition (and the next-window
// kinds); a process outside 1..count is the current one. An existing entry
// only takes the new kind and process. Answers the entry, null when the
// table cannot grow (the window then stays unregistered).
WindowEntry* RegisterWindow(int32_t kind, WindowPtr window, int16_t process);
// 1-based index of the window's entry (0 none); with create, a window
// without an entry is registered for the current process.
int16_t FindWindowEntry(WindowPtr window, bool create, WindowEntry** entry);
// Drops the entry (the window itself is left alone).
void UnregisterWindow(WindowPtr window);
// Entries in table order, for the windows' commands and entry codes.
int16_t WindowEntryCount();
WindowEntry* WindowEntryAt(int16_t index);  // 1-based, null outside
// Drops the entries whose window is no longer in the layer's list.
void DropStaleWindowEntries();

// The owner: the tool window belongs to the current process, the server's
// main window to process 1, any other to its entry's process; 0 when there
// is no entry or that process is not alive.
int16_t GetWindowProcess(WindowPtr window);
void SetWindowProcess(WindowPtr window, int16_t process);
int32_t GetWindowKindOf(WindowPtr window);  // 0 without an entry
// Each answers the previous routine and stores the previous data in *data.
WindowDrawProc SetWindowDrawProc(WindowPtr window, WindowDrawProc proc, int32_t* data);
WindowTrackProc SetWindowTrackProc(WindowPtr window, WindowTrackProc proc, int32_t* data);
int32_t SetWindowUserValue(WindowPtr window, int32_t value);
int32_t GetWindowUserValue(WindowPtr window);
bool IsWindowActivatable(WindowPtr window);
bool IsWindowActive(WindowPtr window);
void SetShowPending(WindowPtr window, bool pending);
// Whether the window takes part in activation; cleared from the active
// window, the next window that may be activated becomes the active one.
void SetWindowEntryFlag(WindowPtr window, uint8_t flag);
void SetNextWindowKind(int32_t kind);
int32_t GetNextWindowKind();
// The two next-window flags, read (and cleared) when the next window is
// made: the first makes it float (entry kind 2, layer window kind 14); the
// second is only kept for that window's creation, which clears it.
void SetNextWindowFlags(uint8_t first, uint8_t second);
uint8_t NextWindowFlag(int16_t which);  // 1 or 2; 0 for any other
void TakeNextWindowFlags(uint8_t* first, uint8_t* second);
// The windows of other parts that the table treats apart (null: none).
void SetToolWindow(WindowPtr window);
void SetTipsWindow(WindowPtr window);
void SetServerMainWindow(WindowPtr window);
WindowPtr ToolWindow();
WindowPtr TipsWindow();
WindowPtr ServerMainWindow();
// Each visible window with an entry is highlighted exactly when it is the
// active one (none while the application is in the background).
void RefreshWindowHighlights();
// The application is behind other programs (suspend).
void SetApplicationInBackground(bool background);
bool ApplicationInBackground();

// --- Front windows ------------------------------------------------------------

// The first visible window, front first, that is neither the tool window nor
// the tips window nor of layer kind 14; else the first visible one other
// than those two.
WindowPtr FrontInputWindow();
// The first visible window, skipping the tool window.
WindowPtr FrontVisibleWindow();
// The first visible window of kind 1, 4, 5 or 6.
WindowPtr FrontDocumentWindow();
int32_t FindFrontWindowEntry();  // its kind, 1 when none
// The first entry active and activatable whose window is visible.
WindowPtr FirstFlaggedVisibleWindow();
bool IsDocumentWindow(WindowPtr window);
// False when a visible modal window lies in front of the window.
bool CanActivate(WindowPtr window);
// Where a new window of that kind goes: behind this window ((WindowPtr)-1
// for the front).
WindowPtr WindowInsertPosition(int32_t kind);

// --- Events -------------------------------------------------------------------

// Queues by the queue rules (merging, cancelling, the limit); events for a
// process that is not alive are dropped.
void PostEventToProcess(const EventRecord* event, int16_t process);
// Kind 40 to the process, or to the one whose menu bar is shown for 0.
void PostMenuCommand(int16_t process, intptr_t message, uint16_t modifiers);
// The next event of the mask for the process (see the rules in the source);
// true when it is not a null event.
bool NextProcessEvent(int16_t mask, int16_t process, EventRecord* event);
// The first event queued for the process whose kind is in the mask (-1
// also takes kinds above 15), copied when event is not null; it stays
// queued. False when there is none.
bool PeekProcessEvent(int16_t mask, int16_t process, EventRecord* event);
// Whether an activation or deactivation waits for one of its windows.
bool ActivationPendingFor(int16_t process);
// Forgets the last activated window, so that its next activation is posted
// anew (resume).
void ForgetLastActivated();
// Drops the current process's mouse, key and kind-38 events and the layer's
// pending mouse and key events.
void FlushProcessInputEvents();

// --- Activation and the process's windows --------------------------------------

// See the rules in the source. True when the window became active.
bool ActivateWindow(WindowPtr window, bool direct, bool force);
void SelectProcessWindow(WindowPtr window);
void ShowProcessWindow(WindowPtr window);
void BringProcessToFront(int16_t process);
void ShowProcessWindows(int16_t process);
// 0, or the engine error 55588 (as set in EngineError) when a window of the
// process is a layer dialog; numbers 0 and 1 do nothing.
OSErr HideProcessWindows(int16_t process);
// What the patched close trap does around the layer's close: the entry and
// the window's queued update and activation events go, the marks naming it
// are cleared; afterwards, when no window is active, the first one from the
// front that accepts activation becomes active.
void ForgetClosingWindow(WindowPtr window);
void ActivateAfterClose();
// Removes and disposes every window of the process but the server's main
// window (called when its record is removed).
void CloseWindowsOfProcess(int16_t process);

// --- Update handling ------------------------------------------------------------

// The program keeps the areas waiting to be redrawn itself, one node per
// window, in global coordinates (so that moving a port's origin needs no
// correction). Adding an area queues one update event for the window's
// process; a window of no process is left to the layer (false).
bool InvalWindowArea(WindowPtr window, const gfx::Region& globalArea);
// The node's area (empty when none), for the tests and DrawWindowNow.
gfx::Region PendingInvalArea(WindowPtr window);
// The update of the window begins: its count rises, the node's area joins
// the layer's update region (then the node goes), and the window's queued
// update events are removed. End lowers the count.
void NoteUpdateBegins(WindowPtr window);
void NoteUpdateEnds(WindowPtr window);
void FreeInvalList();
// The layer's begin and end update routines (the trap patches set them;
// BeginWindowUpdate/EndWindowUpdate until then).
void SetLayerUpdateRoutines(void (*begin)(WindowPtr), void (*end)(WindowPtr));
// The window the layer's update event is offered to: from the front, the
// next visible window with a non-empty update region not offered since the
// marks were last reset (all offered: the marks are reset). Null when none.
WindowPtr NextUpdateWindow(WindowPtr reported);

// --- Window callbacks -------------------------------------------------------------

// An update for a window with a drawProc whose update has not begun runs the
// routine in the owning process instead of being delivered: from the
// scheduler only when the process is idle (stored in the interrupt slot,
// run when the process returns from its yield), from the owning process at
// once. True when the routine ran or was handed to the process.
bool RunWindowDrawCall(WindowPtr window);
// The same for a window's trackProc (a click the layer reports at -1 with
// part -5).
bool RunWindowTrackCall(WindowPtr window);
// The running process takes (or, with drop, forgets) its pending calls.
void RunInterruptCalls(bool drop);
// 0 when the window was drawn, 1 when it is left to the layer.
int16_t DrawWindowNow(WindowPtr window);

// --- Modal interaction and the front window -------------------------------------

// The counting of a modal dialog's run: a process's modalDepth (it waits
// while it is hidden), or from the scheduler the global modal count.
void EnterModalRun();
void LeaveModalRun();
int16_t SchedulerModalCount();
// FrontWindow as processes see it (see the rules in the source). `creating`
// answers the layer's own front window.
WindowPtr ProcessFrontWindow(WindowPtr layerFront, bool creating);

// --- Small queries and wrappers ---------------------------------------------------

bool WindowKindIs14(WindowPtr window);
bool IsPortWindowActive();
bool IsFrontWindowOfCurrentProcess();
// Each saves the port, makes the window current, does its work and
// restores the port; rectangles and regions are the window's local ones.
void CopyWindowVisRegion(WindowPtr window, RgnHandle region);
void InvalWindowRectInPort(WindowPtr window, const Rect* rect);
void InvalWindowRgn(WindowPtr window, RgnHandle region);
void InvalWindowRect(WindowPtr window, const Rect* rect);
void WindowDispose(WindowPtr window);
void UpdateBegin(WindowPtr window);
void UpdateEnd(WindowPtr window);

// The process whose menu bar is shown (0 none yet).
int16_t FrontMenuProcess();
void SetFrontMenuProcess(int16_t process);

// Installs this file's routines in the scheduler's neighbour table (keeping
// the others), and empties the table, the marks and the queues' globals.
void InstallProcessWindowNeighbours();
void ResetProcessWindows();
