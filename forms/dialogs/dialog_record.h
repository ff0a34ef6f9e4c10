// Dialogs built from forms: a 'FOQZ' form of the open resource files shown in
// a window of its own and driven by the forms run time (FormHandleEvent).
// DialogRecord is a FormWindow with the dialog's fields after the form
// window's; a DialogRecord* is handed to FormHandleEvent as it is.
//
// Where the form window already keeps a dialog field, the dialog uses it:
//   window            FormWindow::window
//   active entry text FormWindow::entryEditor, its object entryObject
//   ended             FormWindow::closeRequested (set by accept and cancel)
//   cancelled         FormWindow::cancelled
//   companion blocks  formCode, formCodeCount, formCodeId
//   current page      currentPage; pending page requestedPageNumber
//   form              formHeader (objects: the list of the page shown)
//   object to select  requestedVariable (served after the next event)
//   hit name          objectName
//   active list flag  entryInList; resize-objects flag resizingObjects
//   filter            filterProc; dialog back-pointer dialog
//
// Ownership: a DialogRecord is made by DlgNew or DlgOpen and freed by
// DlgFreeRecord (or DlgClose), which frees every variable of its table with
// its value, the table and what the form window owns. Main thread only; a
// dialog is driven by the process that opened it.
#pragma once

#include <cstdint>

#include "forms/dragdrop/drag_info.h"
#include "forms/runtime/form_window.h"
#include "language/language.h"
#include "platform/base/types.h"
#include "platform/tbx/events.h"

struct DialogRecord;
struct DialogContextSave;
struct HList;

// Answers whether it handled the event.
using DialogModelessCallback = bool (*)(DialogRecord* dialog, EventRecord* event);

// Dialog types.
constexpr int16_t kDialogNeverRemembered = 1;  // alerts, confirmations
constexpr int16_t kDialogFloating = 2;

// The window kind of dialog windows in the window kinds registry.
constexpr uint32_t kDialogRegistryKind = FourCC("DLQZ");
// Saved positions: one per form, named by the form, in the auxiliary
// preferences file; 8 bytes top, left, bottom, right (16 bits, big-endian).
constexpr ResType kDialogPositionType = FourCC("x001");
constexpr int32_t kDialogPositionSize = 8;
// The platform fonts: 136-byte entries, font name at byte 36, size at 102,
// style at 103 (0-based).
constexpr ResType kPlatformFontsType = FourCC("Styl");
constexpr int16_t kPlatformFontsId = 804;
// A rectangle with this right edge keeps its top-left corner: no centring.
constexpr int16_t kKeepCornerRight = -10000;
// Hit name of a modal loop stopped by a resize of the window.
inline constexpr unsigned char kResizedHitName[] = "\x03+++";

struct DialogRecord : FormWindow {
  Handle currentTable;   // table 1's definition when a database with tables is open
  // The forms run time's state at opening: three longs 0, 1, -1; nine flag
  // bytes 1, 0, 0, 0, 0, 0, 1, 0, 0; a 16-bit 0.
  int32_t stateLongs[3];
  uint8_t stateFlags[9];
  int16_t stateWord;
  uint8_t closeFlag;     // cleared just before the close event
  int16_t firstPage;     // page shown at opening; 1 after DlgNew
  uint8_t selectPending; // cleared with the object to select
  Handle currentObject;  // the object that has the focus
  EventRecord* currentEvent;  // null between events
  int16_t displaySetting;
  int32_t timerMode;     // 0 none; -1 and 1 to 3 make the modal loop poll
  uint32_t timerStart;   // ticks
  VariableTable variables;  // the dialog's own variables
  DialogModelessCallback modelessCallback;
  DialogRecord* modelessNext;
  DialogRecord* modelessPrevious;
  uint8_t modelessListed;
  int16_t dialogType;
  int16_t sizePage;      // page whose "Limit"n":" object sizes the window; 0 none
  uint8_t sizePageWidth;  // -1 given as size page: the form's stored width
  uint8_t sizePageHeight; // -2: its stored height
  uint8_t notOpen;
  uint8_t keepFlag;
  uint8_t hasTitle;
  uint8_t dimsMenus;
  uint8_t menusDimmed;
  int16_t updateLevel;   // -1 none
  int16_t resourceFile;  // current while the dialog's code runs
  int16_t formId;
  Str31 formName;
  DialogContextSave* contextChain;  // newest first
  intptr_t userValue;    // a package's value for the dialog (entry codes 258, 259)
};

// What DialogEnterContext saves; kept by the caller on its stack.
struct DialogContextSave {
  VariableTable variables;  // the process's
  int16_t resourceFile;
  uint8_t dialogMode;
  uint8_t compiledMode;
  void* compiledEntry;
  uint8_t entered;          // 0: nothing was switched
  DialogContextSave* previous;
};

// Globals. While the nesting depth is not 0 the scheduler runs no window draw
// routine and refuses immediate drawing of other windows.
extern int16_t DialogNestingDepth;
extern EventRecord LastDialogEvent;  // the last event seen by DlgModalDialog
extern const Rect kDialogEmptyRect;  // leave the placement to DlgOpen
extern DialogRecord* ModelessDialogs;  // head of the modeless list, newest first

// Life cycle.
DialogRecord* DlgNew();
// True for a record made by DlgNew or DlgOpen and not yet freed (pointers
// handed in from outside the server are checked with it).
bool DialogRecordIsLive(const DialogRecord* dialog);
DialogRecord* DlgOpen(const char* form, const Rect* rect, int16_t dialogType, int16_t windowDefinition,
                      int16_t closeBox, DialogRecord* record, int16_t hidden);
DialogRecord* DlgOpenTitled(const char* form, ConstStringPtr title, const Rect* rect, int16_t dialogType,
                            int16_t windowDefinition, int16_t closeBox, DialogRecord* record, int16_t hidden);
uint8_t DlgModalDialog(DialogRecord* dialog, StringPtr hitName, uint8_t* cancelled, void* filter);
uint8_t DlgHandleEvent(DialogRecord* dialog, EventRecord* event, StringPtr hitName, uint8_t* done,
                       void* filter);
void DlgClose(DialogRecord* dialog);
void DlgCloseWindow(DialogRecord* dialog);
void DlgFreeRecord(DialogRecord* dialog);

void DialogEnterContext(DialogRecord* dialog, DialogContextSave* save);
void DialogLeaveContext(DialogRecord* dialog, DialogContextSave* save);
void DialogSuspendContext(DialogRecord* dialog, DialogContextSave* save);
void DialogResumeContext(DialogRecord* dialog, DialogContextSave* save);
void FormEnterDialogContext(FormWindow* left, FormWindow* entered, DialogContextSave* save);
void FormLeaveDialogContext(FormWindow* left, FormWindow* entered, DialogContextSave* save);

DialogRecord* DlgRegisterModeless(DialogRecord* dialog, DialogModelessCallback callback);
void DlgUnregisterModeless(DialogRecord* dialog);
uint8_t DlgRouteEvent(EventRecord* event);

void DlgSavePosition(DialogRecord* dialog, Rect* rect);
void DlgSavePositionRect(DialogRecord* dialog, const Rect* rect);

// The packed form of DlgHandleEvent: filter is replaced by the done flag.
struct DlgHandleEventBlock {
  DialogRecord* dialog;
  EventRecord* event;
  void* filter;
  uint8_t ended;
};
uint8_t DlgHandleEventPacked(DlgHandleEventBlock* block);

// Window helpers.
int16_t GetWindowKindValue(WindowPtr window);
WindowPtr FrontWindowSkippingKind14();
bool IsZeroBlock(const void* block, int16_t count);
void ShowOrHideProcessWindow(WindowPtr window, bool show);

// Dialog-wide operations.
bool DlgHitIs(ConstStringPtr hitName, const char* name);
bool DlgMatchName(ConstStringPtr name, const char* pattern);
DialogRecord* DialogOfWindow(WindowPtr window);
void DlgSelectObject(DialogRecord* dialog, const char* name);
void DlgSelectObjectText(DialogRecord* dialog, const char* name);
void DlgSelectText(DialogRecord* dialog, int16_t start, int16_t end);
Handle DlgGetEditText(DialogRecord* dialog);  // a copy, the caller's; null when none
void DlgGetFocusName(DialogRecord* dialog, StringPtr name);
void DlgGotoPage(DialogRecord* dialog, int16_t page);
int16_t DlgGetCurrentPage(DialogRecord* dialog);
void DlgBeginUpdate(DialogRecord* dialog);
void DlgEndUpdate(DialogRecord* dialog);
void DlgEndUpdateLevel(DialogRecord* dialog);
void DlgPostEvent33(DialogRecord* dialog);
bool DlgCheckEntry(DialogRecord* dialog, StringPtr hitName);
void DlgPostMenuCommand(DialogRecord* dialog, int32_t command);
void DlgPostActivate(DialogRecord* dialog, int16_t flag);
void DlgRedraw(DialogRecord* dialog);
void DlgSetTimer(DialogRecord* dialog, int32_t period, uint32_t startTick);
void DlgSetSizePage(DialogRecord* dialog, int16_t page, uint8_t keep);
// An open dialog's window gets that content size (when the process's window
// table holds it) and its form the resize event (35).
void DlgResizeWindow(DialogRecord* dialog, int16_t width, int16_t height);
// Names are at most 79 characters plus the length byte (80 bytes).
void DlgGetDropReport(DialogRecord* dialog, StringPtr targetName, int32_t* viewOrigin, int32_t* targetElement,
                      FormWindow** sourceForm, StringPtr sourceName, int32_t* sourceElement);
void DlgForgetList(DialogRecord* dialog, HList* list);
void DlgApplyPlatformFonts(DialogRecord* dialog);

// Content size of the dialog's window: width and height.
void DlgComputeSize(DialogRecord* dialog, int16_t* width, int16_t* height);
void DlgComputeSizeForPage(DialogRecord* dialog, int16_t page, int16_t* width, int16_t* height);
