// FormWindow: the run-time record of one form shown in a window (a data
// entry form, a list through an output form, a dialog built on a form or a
// record window), shared by every step of the form run time, and
// SubformEntry, one per included subform area of the page shown.
//
// An in-process record: the fields keep their order, handles and pointers
// are native width. It never leaves the process; the window position it saves
// goes through the codec below.
//
// Ownership: the record owns entryEditor, entryFilter, entryTextCopy, subforms
// with everything each entry names, areas, objectControls, listFieldTexts,
// formCode, tableCode, the form (formHeader, objects, extraObjects),
// savedMenuStates, currentSubrecords, objectQueue and detailWindow; not
// window, table, record or dialog.
#pragma once

#include <cstdint>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"
#include "platform/tbx/window_records.h"

class PageControlList;

// One subform area of the page shown. detailObjects is the subform's object
// list, detailCode its form method and tableCode the second method run for
// each row, with their identification words (detailCodeId, tableCodeId) and
// flags (methodFlags) handed on to the methods unchanged. currentRow is the
// row whose record rowRecord is current, selectionStamp the listed table
// state's change stamp when it was made current, selection the selected row
// (1-based, 0 none). backupCopy and editedSubrecord belong to the detail
// form's editing of a subrecord; listContext (a SubformListContext, not
// owned) is made the process's list context while a row is drawn.
struct SubformEntry {
  Handle scrollBar;  // value = first visible row, maximum = row count
  Handle detailObjects;
  Handle detailCode;
  Handle tableCode;
  int16_t detailCodeCount;
  int16_t tableCodeCount;
  int16_t detailCodeId;
  int16_t tableCodeId;
  int16_t methodFlags[2];
  int16_t listWord;  // the process's current list word while a table list is drawn
  int16_t detailFormId;
  Handle table;
  void* rowRecord;  // RecordBuffer of the current row, null for none
  Handle areaObject;
  int16_t firstRow;
  int16_t rowHeight;
  int16_t headerHeight;
  int16_t footerHeight;
  int16_t rowCount;
  int16_t saveWord;  // handed to the save of a table row
  int16_t selection;
  int16_t knownRowCount;
  int16_t detailFormIndex;
  int16_t rowFlag;
  int32_t currentRow;  // -1 when none
  int32_t areaClickTick;
  int32_t selectionStamp;
  Handle selectionHandle;  // the related selection the rows were counted from
  void* backupCopy;        // RecordBuffer
  void* editedSubrecord;   // RecordBuffer
  void* listContext;
};

// A drop handed over by the window layer's drag and drop: 176 bytes of the
// process's drag record are copied into `dragData`.
struct FormDropRecord {
  uint8_t dropPending;
  uint8_t dropDelivering;
  Handle dropObject;
  Handle dropArea;
  int32_t dropSourceValue;
  uint8_t dragData[176];
};

constexpr int16_t kBannerHeight = 66;
constexpr int16_t kFormScrollBarWidth = 15;
constexpr int32_t kNewRecordNumber = -3;
constexpr int16_t kMinimisedIconDefault = 205;

// endReason values.
enum : uint8_t {
  kEndCancel = 1,
  kEndAccept = 2,
  kEndNextRecord = 3,
  kEndPreviousRecord = 4,
  kEndFirstRecord = 5,
  kEndLastRecord = 6,
  kEndDeleteRecord = 7,
};

struct FormWindow {
  WindowPtr window;
  WindowPtr previousWindow;
  Handle table;
  void* record;  // RecordBuffer
  Handle objects;
  Handle extraObjects;
  uint8_t entryAllowed;
  uint8_t subrecordForm;
  uint8_t hasNext;
  uint8_t hasPrevious;
  uint8_t existingRecord;
  uint8_t withScrollBars;
  uint8_t recordHadChanges;
  uint8_t fieldsLocked;
  uint8_t listMode;
  uint8_t listEditing;
  int16_t tableNumber;
  int32_t recordNumber;
  Handle entryEditor;
  int32_t noFocusHighlight;
  Handle entryFilter;
  Handle entryObject;
  Handle lastEnteredObject;
  Handle firstEntryObject;
  Handle requestedFocusObject;
  Handle subforms;  // SubformEntry array
  int16_t subformCount;
  uint8_t closeRequested;
  uint8_t recordModified;
  uint8_t cancelled;
  uint8_t opened;
  uint8_t endReason;
  Handle vScrollBar;
  Handle hScrollBar;
  int16_t scrollH;
  int16_t scrollV;
  int16_t originH;
  int16_t drawnScrollH;
  int16_t drawnScrollV;
  int16_t controlsScrollH;
  int16_t controlsScrollV;
  int16_t formNumber;
  Rect clipRects[6];
  Handle entrySubform;
  Handle formCode;
  Handle tableCode;
  int16_t formCodeCount;
  int16_t tableCodeCount;
  int16_t formCodeId;
  int16_t tableCodeId;
  Handle objectControls;
  int16_t objectControlCount;
  uint8_t noButtons;  // the page shown has no button-like object
  PageControlList* pageControls;  // controls attached to pages; made on first use
  uint8_t savedStackByte;
  Rect windowRect;
  Rect contentRect;
  Rect listHeaderRect;
  Rect listContentRect;
  int32_t listFirstRow;  // the list display's first row shown (forms/opening/list_display.h)
  int16_t stackLevel;
  uint8_t fieldTables[32];
  Rect lastPortRect;
  int32_t pictureClickTick;
  int32_t menuCommand;
  int16_t currentPage;
  int16_t requestedPage;
  Handle formHeader;
  int16_t detailRowIndex;
  uint8_t detailShown;
  FormWindow* detailWindow;  // made with new at open, deleted at close
  // Row editing of subform lists (forms/subrows/subform_rows.h). In the
  // list's form window:
  uint8_t inListTransaction;     // the rows are edited inside a list transaction
  uint8_t savedPageNumbers[12];  // the process's page block while a table row is open
  int16_t savedCurrentPage;
  int32_t pendingEntry[2];       // entry waiting in the area; cleared when a row goes
  // In a detail form window:
  uint8_t adding;          // the row shown is a new one
  uint8_t addAnother;      // accepting a new row opens another
  uint8_t detailStates[3];
  int16_t keepOpen;        // the detail form stays open after the action
  int16_t listHeaderBottom;
  int16_t listDetailBottom;
  int16_t formResourceId;
  int32_t selectionStamp;
  uint8_t tableWasInUse;
  uint8_t noWindowScrollBars;
  Handle listFieldTexts;
  int16_t menuBar;
  uint8_t refreshed;
  uint8_t inSubformMethod;
  int16_t requestedField;
  int16_t requestedFieldTable;
  int16_t requestedSelStart;
  int16_t requestedSelEnd;
  int16_t requestedPageNumber;
  Str31 requestedVariable;
  uint8_t previousMenuRefresh;
  uint8_t menuRefresh;
  uint8_t textCopyHeld;
  Handle lastEntryObject;
  uint8_t savedSubtablePath[12];
  int16_t savedSubtableDepth;
  Handle entryTextCopy;
  uint8_t eventFlag;
  uint8_t specialKeys[32];
  uint8_t entryStyle[8];
  int16_t areaCount;
  Handle areas;
  uint8_t needsRefresh;
  uint8_t dragIconPending;
  int32_t savedWindowValue;
  uint8_t methodRunning;
  int32_t areaSelectionStamp;
  TaggedValue scratchValue;
  uint8_t dataChanged;
  uint8_t showBanner;
  Rect tipRect;
  Handle tipObject;
  Handle tableInfo;
  uint8_t inTransactionAtOpen;
  Str31 objectName;
  uint8_t entryInList;
  int32_t keyAccepted;
  uint8_t resizingObjects;
  uint8_t doubleClick;
  void* filterProc;
  void* filterData;
  Handle lastClickObject;
  int32_t lastClickTick;
  Rect layoutRect;
  FormDropRecord dropRecord;
  int32_t windowRegistration;
  void* dialog;  // DialogRecord when shown as a dialog
  uint8_t resizableWidth;
  uint8_t resizableHeight;
  int16_t minWidth;
  int16_t minHeight;
  int16_t maxWidth;
  int16_t maxHeight;
  StringPtr okTitle;
  StringPtr cancelTitle;
  int32_t hookData[4];
  uint8_t validating;
  uint8_t leavingEntry;
  uint8_t readyForEvents;
  uint8_t updatePending;
  uint8_t drawFocus;
  uint8_t detailSettingUp;
  uint8_t openedWhileStopping;
  uint8_t takesKeyInput;
  uint8_t ownedByRunningProcess;
  uint8_t fullRedraw;
  uint8_t valueUnconfirmed;
  uint8_t resizePending;
  int16_t minimisedIcon;
  int16_t refreshDepth;
  int32_t timerInterval;  // 0 none, -1 every idle pass
  int32_t lastTimerTick;
  void* pendingObject;
  Handle savedMenuStates;
  // Subform lists.
  uint8_t subformMarkerShown;  // the marker of entrySubform is drawn
  uint8_t entrySuspended;      // entry is suspended while the form is redrawn
  Rect clickedObjectRect;      // the clicked row object's rectangle in its row
  Handle currentSubrecords;    // RecordBuffer* per subtable field (from 1), owned; made on first use
  Handle objectQueue;  // the refresh's type-29 queue (forms/refresh/value_refresh.h); null until used
  // A package's title for the window (PString, at most 31) and its value,
  // kept for the form's outside-call event that follows.
  uint8_t packageTitle[32];
  int32_t packageTitleValue;
};

struct FormEventContext;

// The close step, run by the event handler for the close event: the form's
// event 24 methods, the window position saved for the user, then, for a form
// that was opened, everything the record owns released. A form whose open
// failed releases only the position and the process's marks. The caller
// frees the record itself afterwards.
void CloseFormWindow(FormEventContext* context);
// Disposes every SubformEntry with what it names (scroll bar, methods,
// detail objects, backup copy) and the current subrecords; subforms null.
void ReleaseSubformEntries(FormWindow* form);
// Hides and disposes the focused object's text editor, its undo copy and its
// entry filter.
void DisposeEntryEditor(FormWindow* form);
// A fresh undo copy of the focused object's text (an earlier one released
// first); null when no object with an editor has the focus or memory is out.
Handle TakeEntryTextCopy(FormWindow* form);
// Brings the running process's menus up to date unless the form is its own.
void EnsureOwnProcess(FormWindow* form);
// Starts a transaction unless the process is in one (before a subform row is
// committed). Answers the engine's error.
OSErr EnsureTransaction(int32_t value);

// 66 with the information banner shown, else 0.
int16_t BannerHeight(const FormWindow* form);
// Frees the undo copy of the focused text when one is held.
void ReleaseEntryTextCopy(FormWindow* form);

// Saved window positions ("POSW"): 10-byte entries of a user byte, a spare
// byte and the rectangle top, left, bottom, right (16 bits each; the
// resource's byte order is the file's, machine order in memory).
constexpr int32_t kWindowPositionEntrySize = 10;
// Replaces the user's entry or appends one (the handle grows by 10 bytes).
// Users below 1 count as 1. A user above 255 has no byte of its own: nothing
// is written (answers 0) rather than overwriting another user's entry. A
// handle whose size is no multiple of 10 is damaged: -10502, nothing written.
// -108 when the handle cannot grow, -50 for no handle.
OSErr StoreWindowPosition(Handle positions, int16_t user, const Rect& rect);
// The user's saved rectangle; false when there is none (or for a damaged
// handle or a user above 255).
bool FindWindowPosition(Handle positions, int16_t user, Rect* rect);
