// What the form run time needs from the layers above it, and the per-process
// state it keeps.
//
// Forms stand on the language: the shell's processes, windows and menus, the
// web form server and the plug-in areas sit above. The program installs
// FormShellHooks at start (like the command library's higher services); a
// hook left null answers as a process of a server without a screen: process
// 1, the owner of every form, not on the web, not stopping, no package
// windows, no dialog context, user 1, no pending error, nothing to call.
//
// FormRunHandlers are the steps of the run time that the event dispatch hands
// an event to: opening, drawing, clicks, keys, activation, layout, entry and
// checks. Each is installed by the code that provides it; a null one does
// nothing (leaving an entry and the checks then succeed, every object is
// enterable and no method touched the entry object).
//
// FormRunState is the run time's part of a process (current form window,
// whether a form event runs, dialog form mode, the object method running).
// It is kept per process number as the hooks answer it; its fields are
// saved and restored around every use, and the shell's end of a process
// clears it (ResetFormRunState, installed by the program), so a process
// starts from a clear one.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FormWindow;
struct FormEventContext;
struct AreaValueEvent;
struct AreaContext;
struct ObjectMethodReference;

// The process's form-event record: the code of the form event being handled
// and its two parameters, 12 bytes as the plug-ins read it.
#pragma pack(push, 1)
struct ProcessFormRecord {
  int16_t eventCode;
  int32_t parameter;
  int32_t secondParameter;
  int16_t spare;
};
#pragma pack(pop)
static_assert(sizeof(ProcessFormRecord) == 12);

// The saved state of one tracked event level (forms/refresh/event_levels.h):
// the form record it was opened for and, with change tracking on, a handle
// of one 32-bit change counter per table (owned by the slot).
struct EventLevelSlot {
  void* formRecord;  // RecordBuffer
  Handle tableCounters;
};

struct FormRunState {
  FormWindow* currentFormWindow;
  uint8_t inFormEvent;
  uint8_t dialogFormMode;  // a dialog form that belongs to no table is shown
  const ObjectMethodReference* runningObjectMethod;  // null while a form or table method runs
  uint8_t secondButton[2];  // set by the scheduler for a second-button mouse event
  int16_t formResourceId;   // the current form's resource, while a wheel is handled
  Handle subformBeingDrawn;
  uint8_t losingFocus;      // set while form event 14 runs
  Rect drawClip;            // where the process draws in the form's port
  uint8_t drawingRow;       // set while a subform row is drawn: no focus marks
  int16_t nestingLevel;     // begin-update events (31) not yet closed by an end (32)
  ProcessFormRecord formRecord;  // the form event being handled
  int16_t eventWord;             // beside it
  void* listContext;        // the subform list context of the row being drawn (not owned)
  int16_t listWord;         // the current list word while a table list is drawn
  int16_t eventLevel;       // form events being handled; levels 1..32 have a slot
  EventLevelSlot levels[32];
  uint8_t sendingObjectEvent;  // set while an event is sent to one object
  uint8_t deferredMethods;     // the process runs its form methods later (the deferred queue)
  uint8_t subformTransaction;  // the forms started the running transaction for subform rows
  // The size and title that the process's next record window takes (the
  // input form chosen with its window asked for); nextWindowSet 0: none.
  uint8_t nextWindowSet;
  int16_t nextWindowWidth;
  int16_t nextWindowHeight;
  uint8_t nextWindowTitle[32];  // PString of at most 31
};
// The running process's state (process number from the hooks; numbers below
// 1 share the state of process 0).
FormRunState* CurrentFormRunState();
// Clears a process's state when the process ends (its number is then
// given to new processes), freeing the counters of event levels it left
// open. The block itself stays where it is.
void ResetFormRunState(int16_t process);
// The state of a process by number; null when that process has none yet.
FormRunState* FormRunStateOf(int16_t process);

// What a command that runs a form window keeps of the running process's
// form-run state in its own frame: the form-event record and its word, and
// six of the run time's cells that a form run inside it changes (the current
// form window, the in-event and dialog-form flags, the object method
// running, the subform being drawn and the drawing clip).
struct FormEventState {
  ProcessFormRecord formRecord;
  int16_t eventWord;
  FormWindow* currentFormWindow;
  uint8_t inFormEvent;
  uint8_t dialogFormMode;
  const ObjectMethodReference* runningObjectMethod;
  Handle subformBeingDrawn;
  Rect drawClip;
};
// Copies the state into `saved` and clears the event word; the restore puts
// every part back. Null does nothing.
void KeepFormRunState(FormEventState* saved);
void RestoreFormRunState(const FormEventState* saved);

struct FormShellHooks {
  // The running process.
  int16_t (*processNumber)();
  int16_t (*ownerProcess)();  // the run time's shared owner number (sign ignored)
  bool (*webProcess)();       // serves a browser connection
  bool (*mainProcess)();      // the application's main process
  bool (*aborting)();         // the process is aborting
  bool (*stopping)();         // the server quits or the global stop flag is set
  bool (*inDialogContext)();
  int16_t (*userNumber)();
  int16_t (*pendingErrorCode)();  // the process's pending error code; 0 none

  // Windows and menus of the process.
  bool (*packageWindowsPresent)();
  bool (*packageWindowsEventHook)(EventRecord* event);  // true: consumed
  int16_t (*packageWindowsKeyTest)(WindowPtr window);
  WindowPtr (*firstFlaggedVisibleWindow)();
  bool (*frontOfProcessStack)(WindowPtr window);
  WindowPtr (*auxiliaryWindow)();
  bool (*formWindowOfProcess)(WindowPtr window);  // belongs to a form window of the stack
  FormWindow* (*formWindowOfWindow)(WindowPtr window);  // that form window; null when none
  void (*bringWindowForward)(WindowPtr window);
  void (*hiliteProcessMenu)(int16_t menu);
  void (*updateProcessMenus)();       // the running process's menus brought up to date
  int32_t (*quitMenuCommand)();       // the command of the quit menu item
  void (*highLevelEvent)(EventRecord* event);  // the shell's handler ("HELP" shows the help)
  bool (*isCacheFlushShortcut)(uint8_t character);  // upper case
  // Close step: the window stack and the window's registrations.
  bool (*headsProcessStack)(FormWindow* form);  // current window or top of the stack
  void (*popWindowStack)(FormWindow* form);     // restores the saved stack byte, value, window
  void (*removeTableInUse)(int16_t table);
  void (*removeWindowRegistration)(FormWindow* form);
  void (*removeWindowHooks)(FormWindow* form);
  void (*restoreMenuStates)(Handle states);
  void (*removeMenuBar)(FormWindow* form);
  void (*formsOpenedWhileStoppingDone)();  // the global count goes down by one
  // Open step, the counterparts of the close step's.
  void (*formsOpenedWhileStoppingBegun)();  // the global count goes up by one
  void (*installWindowHooks)(FormWindow* form);  // update and event forwarding; the saved ones in hookData
  int32_t (*registerWindow)(FormWindow* form);   // the window list's registration (windowRegistration)
  void (*flushWindowChanges)();                  // a flagged window-list refresh handed to the layer
  // The window stack at open: the stack's top entry takes the form (its value
  // into savedWindowValue, its byte into savedStackByte, previousWindow the
  // current form port), or, without a stack, the process's current record
  // form window is kept in savedWindowValue and the form takes its place.
  // Called only for the current form port or the auxiliary window.
  void (*enterWindowStack)(FormWindow* form);
  WindowPtr (*currentFormPort)();  // the process's current form window's window; null none
  // The menus of the window's menu bar disabled, their states saved as
  // (menu handle, enabled byte) entries ended by a null entry in a new
  // handle the form owns (restoreMenuStates takes it back); null: none.
  Handle (*saveAndDisableMenus)(FormWindow* form);
  void (*installMenuBar)(FormWindow* form);  // form->menuBar, not 0
  void (*addTableInUse)(int16_t table);
  int16_t (*windowStackCount)();            // the process's window stack count
  void (*closeProcessWindows)(int16_t level);  // the windows from the top down to that stack level (1-based)
  bool (*bannerShown)();                    // the process's information-banner option

  // The debugger's call chain around each method a form runs.
  void (*callChainPushObjectMethod)(Handle table, int16_t form, Handle object);
  void (*callChainPushObject)(Handle table, Handle objects, Handle object);
  void (*callChainPushContext)(Handle table);  // a table method
  void (*callChainPushItem)(Handle table, int16_t form);  // a form method
  void (*callChainPop)();

  // Plug-in areas (the plug-in host). sendAreaEvent hands the area its
  // event with the data given and answers the plug-in's reply.
  bool (*areaWantsEvents)(Handle area);
  intptr_t (*sendAreaEvent)(Handle area, int16_t event, const void* data);
  // The events whose records the forms fill: the set-up and value events
  // (16, 20) and the context events (602, 607); the host puts each value in
  // its field of the event. Null: they go through sendAreaEvent with the
  // record as its data.
  intptr_t (*sendAreaValues)(Handle area, int16_t event, const AreaValueEvent* values);
  intptr_t (*sendAreaContext)(Handle area, int16_t event, const AreaContext* context);
  // Whether the area's package takes the context events (602, 607) before
  // its set-up and value events. Null: every area takes them.
  bool (*areaTakesContext)(Handle area);
  uint8_t (*areaQueryFlag)(Handle area);
  void (*areaData)(Handle area, void** data, int32_t* size);
  int32_t (*lookColorRole)(Handle area);
  void (*setAreaPort)(Handle area, int16_t formWindowIndex);  // that window's port
  void (*beginOffscreenDrawing)(const Rect* area);
  void (*endOffscreenDrawing)();

  // The network's connection groups: the last group's number, the running
  // process's own group and QueueClientNotification (choice-list saves tell
  // the other clients).
  int16_t (*connectionGroupCount)();
  int16_t (*ownConnectionGroup)();
  void (*queueClientNotification)(int16_t group, uint32_t value, int16_t firstKey, int16_t secondKey,
                                  uint8_t kind);

  // The web form server.
  void (*openWebForm)(FormEventContext* context);
  void (*closeWebForm)(FormWindow* form);
  void (*webFormSubmitted)(FormWindow* form);
  void (*webFormCancelled)(FormWindow* form);
  // Waits until the browser answers the form: 3 accepted, 6 a list row was
  // chosen (its 0-based position in *chosenRow), 14 and 15 cancelled;
  // anything else ends nothing. Null, or -1: the form ends as cancelled.
  int16_t (*waitForWebForm)(FormWindow* form, int32_t* chosenRow);

  // Record windows and the process's window stack. processWindow: the
  // process's current window (its stack's top), null when none;
  // lastDialogWindow: the last dialog window it opened, null when none.
  // windowStackTop answers the top entry's kind (-1 for an empty stack),
  // with its window, the process's stack flag and the stack's depth;
  // pushProcessWindow puts a new window on top (the previous top keeps the
  // stack flag and its window's entry flag, which is then cleared; the
  // stack flag is reset), false when memory is short (closeProcessWindows,
  // above, closes the windows down to a level); activateWindow activates a
  // window for its process.
  WindowPtr (*processWindow)();
  WindowPtr (*lastDialogWindow)();
  // The server's own main window: a drawing port parked off screen, never
  // a window to show a form in. Null: there is none.
  WindowPtr (*serverMainWindow)();
  int16_t (*windowStackTop)(WindowPtr* window, int16_t* stackFlag, int32_t* depth);
  bool (*pushProcessWindow)(WindowPtr window);
  void (*activateWindow)(WindowPtr window);

  // The reply word the plug-in area left in the last area event (the drag
  // answers "OK" and "NO"); null: none.
  uint16_t (*areaReplyWord)();

  // The scheduler's window table: the kind of the window's entry (0 none)
  // and its flag that marks a window taking keyboard input.
  int16_t (*windowEntryKind)(WindowPtr window);
  void (*setWindowEntryFlag)(WindowPtr window, uint8_t flag);

  // Edit commands: the process's front window, the process that owns a
  // window and the event queue of a process, the clipboard window, and
  // whether a window is the server's own (its Edit menu is left alone).
  // Null: no front window, process 1, nothing posted or shown, no window is
  // the server's. A window floats when its entry is of kind 2.
  WindowPtr (*processFrontWindow)();
  int16_t (*windowProcess)(WindowPtr window);
  void (*postEventToProcess)(const EventRecord* event, int16_t process);
  void (*showClipboardWindow)();
  bool (*serverOwnsWindow)(WindowPtr window);

  // The application: whether the user may use the design environment (null:
  // no) and its 16-bit run mode, which must be 1 for the quit action (null:
  // 1).
  bool (*userHasDesignAccess)();
  int16_t (*applicationRunMode)();

  // Activation and idle. Null: no size box is drawn, no window is the
  // clipboard's, the stack and the current record form are empty, no
  // outside call is pending, no package windows, the stack is deep enough,
  // no form waits behind the front window, the run time is not suspended,
  // balloons are off.
  void (*drawSizeBox)(WindowPtr window);
  // The clipboard window's own activation; true when `window` is it.
  bool (*clipboardWindowActivate)(WindowPtr window, const EventRecord* event);
  FormWindow* (*stackTopFormWindow)();        // the form window of the window stack's top entry
  FormWindow* (*currentRecordFormWindow)();   // the process's current record form window
  // Make a stacked form window's process-level context current around a
  // nested FormHandleEvent, and restore it; `save` is the caller's block.
  void (*enterStackedFormContext)(FormWindow* form, FormWindow* stacked, void* save);
  void (*leaveStackedFormContext)(FormWindow* form, FormWindow* stacked, void* save);
  bool (*takeOutsideCall)();       // the process's pending outside-call flag, cleared
  void (*packageWindowsIdle)();
  int32_t (*stackSpaceLeft)();     // bytes of stack left to the running process
  bool (*modalWindowBehind)();     // a form of the process waits behind the front window
  bool (*runTimeSuspended)();      // the run time's suspension flags: form events wait
  bool (*balloonsOn)();            // tips as help balloons
  void (*showHelpBalloon)(ConstStringPtr text, Point at);
  // The open database's help at a topic (0: its start) for the event kind
  // of context help, 16; true when a help file was found.
  bool (*openContextHelp)(int16_t eventKind, int32_t topic);
  // The menus of the window's menu bar disabled while a page changes: the
  // states they had, given back through restoreMenuStates (the caller
  // frees them). Null: the menus are left alone.
  Handle (*disableWindowMenus)(FormWindow* form);
  // The area event record given whole (kind, message, time, place,
  // modifiers) to a plug-in area: mode 1 the record's own kind, mode 3 the
  // area sets the cursor. Answers the message the area left. Null: kinds
  // above 3 go through sendAreaEvent with the message alone, the others
  // (the null event of the idle pass, the cursor call) are not sent.
  intptr_t (*sendAreaEventRecord)(Handle area, const EventRecord* record, int16_t mode);

  // Mouse routing. The process's window stack: the 1-based entry of a
  // window (0 none), an entry's form window (null: none) and the name of its
  // close method (empty: none); the number of entries is windowStackCount,
  // above. Package windows' menu hook (true: taken). The clipboard window
  // and its own handling of a size, close or zoom part. Null: no stack,
  // nothing taken, no clipboard window.
  int16_t (*windowStackIndex)(WindowPtr window);
  FormWindow* (*stackedFormWindow)(int16_t index);
  void (*stackedCloseMethod)(int16_t index, StringPtr name);
  bool (*packageWindowsMenuHook)(int32_t command);
  WindowPtr (*clipboardWindow)();
  void (*clipboardWindowPart)(EventRecord* event, int16_t part);
};
// The size of the save block handed to enterStackedFormContext.
constexpr int32_t kStackedFormSaveSize = 64;
void InstallFormShellHooks(const FormShellHooks* hooks);  // copied; null: none
const FormShellHooks& FormShell();
// The process is asked to quit or is aborting: loops that wait for the user
// end, since nobody will answer them any more.
bool FormProcessEnding();

struct FormRunHandlers {
  void (*open)(FormEventContext* context);             // kind 16
  void (*update)(FormEventContext* context);           // redraw (6, deferred updates)
  void (*mouseDown)(FormEventContext* context);        // routed by window part
  void (*key)(FormEventContext* context);              // 3, 5
  void (*forgetTip)(FormEventContext* context);
  void (*activate)(FormEventContext* context);         // activation routing
  void (*idle)(FormEventContext* context);             // idle processing
  void (*recordLoaded)(FormEventContext* context);     // 21
  void (*recordUnloading)(FormEventContext* context);  // 22
  bool (*leaveEntry)(FormEventContext* context);       // including the subform row; true: left
  bool (*checkRecord)(FormEventContext* context);      // mandatory fields, related records; true: accepted
  bool (*validateEntry)(FormEventContext* context);    // 34; true: valid
  void (*prepareValues)(FormEventContext* context);    // 31
  void (*refreshObjects)(FormEventContext* context);   // 32
  void (*outsideCall)(FormEventContext* context);      // 33
  void (*layout)(FormEventContext* context);           // 35
  void (*menuCommand)(FormEventContext* context, int32_t command);  // 36, quit
  void (*menuStates)(FormEventContext* context);       // menu states at the prologue
  void (*wheel)(FormEventContext* context);            // 39
  void (*areasRefresh)(FormEventContext* context);     // 70
  void (*detailEvent)(FormEventContext* context);      // the full-page detail display
  void (*releaseLists)(FormEventContext* context);     // hierarchical lists of all pages
  void (*goToPage)(FormEventContext* context, int16_t page);
  bool (*objectNotTouched)(FormEventContext* context);  // the last method left the entry object alone
  bool (*enterable)(FormEventContext* context, Handle object);
  void (*enterObject)(FormEventContext* context, Handle object);
  void (*scrollToEntryObject)(FormEventContext* context);
  void (*objectClick)(FormEventContext* context);
  void (*deliverDrop)(FormEventContext* context);
  void (*selectText)(FormEventContext* context, int16_t start, int16_t end);
  void (*refresh)(FormEventContext* context);           // automatic buttons, menus, redraw
  bool (*commandStates)(FormEventContext* context);     // automatic buttons and menus; true: a button changed
  void (*runFormEvent)(FormEventContext* context, int16_t event);  // for the whole form
  void (*applyPendingObject)(FormWindow* form, void* object);  // then deleted by its owner
  void (*deletePendingObject)(void* object);
  void (*releaseFormObjects)(FormWindow* form);
  void (*deactivateTextEditor)(Handle editor);
  void (*disposeTextEditor)(Handle editor);  // null: the handle is freed
  Handle (*copyEditorText)(Handle editor);   // a new handle of the editor's text
  void (*endListItemEditing)(FormWindow* form);  // the focused hierarchical list's own editor
  void (*detachObjectLists)(FormWindow* form);   // lists shown by active objects of types 16, 23, 24
  void (*detachObjectControl)(FormWindow* form, Handle control);
  void (*drawFormObjects)(Handle objects, FormWindow* form);
  void (*disposeEntryFilter)(Handle filter);  // null: the handle is freed
};
void InstallFormRunHandlers(const FormRunHandlers* handlers);  // copied; null: none
const FormRunHandlers& FormRun();

// The form window the running process serves (null outside form events).
FormWindow* RunningFormWindow();
