// The report area's context (`VTAreaContext`): everything the report writer
// knows about one area: its report, its window and port, its view mode and
// editor parts, the dirty flags of the drawing pass, its menus and lists,
// the running report, its off-screen buffer and the links to a preview.
//
// Identity: the context is a handle; the host and the language know it by
// its 32-bit token (`reference`), valid while the package's area list holds
// it, so a stale or made-up reference finds nothing. The context enters the
// list at the end of its creation and leaves it in its disposal.
//
// Ownership: the context owns its document, command table, structure map,
// variables list, menus, off-screen world and undo snapshot, except that a
// linked preview shares its editor's menus and lists and never frees them.
// `package`, `port`, `linkedPreview` and `linkedEditor` are not owned.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int16_t kVTDesignView = 1, kVTPreviewView = 2;
constexpr int16_t kVTTableSubmenus = 126, kVTVariablesSubmenus = 32;

struct VTAreaContext {
  uint8_t areaName[256];
  uint8_t fileName[256];
  uint8_t defaultFont[256];
  uint8_t lastFont[256];
  uint8_t previewFileName[256];
  int16_t previewState[11];  // the preview's page and display state
  uint8_t eventMethodName[32];
  VTRect toolBarRects[4];  // the menu strip's and palette's zones
  VTRect areaRect, innerRect, contentRect;
  VTRect hScrollRect, vScrollRect, hRulerRect, vRulerRect;
  VTRect offscreenRect;
  VTRect previewPageRect;  // a run outlines it as its progress box
  VTRect zoneRects[4];
  VTRGB defaultForeColor, defaultBackColor, lastForeColor, lastBackColor;
  Handle document;  // the area's VTReportDocument
  Handle tableMenu;
  Handle tableSubmenus[kVTTableSubmenus];
  Handle variablesMenu;
  Handle variablesSubmenus[kVTVariablesSubmenus];
  Handle commandTable;
  Handle package;
  GrafPtr offscreen;  // the content's off-screen world; null when none
  GrafPtr savedPort;
  void* savedDevice;
  GrafPtr port;  // the window port the area draws in
  Handle fieldSourceList, variableSourceList;
  Handle runRecord;  // the running report's VTRunRecord; null when none
  Handle parkedPicture;  // a recording of the world set aside (VTEndOffscreen)
  Handle pagePicture;
  Handle undoSnapshot;
  Handle selfHandle;
  Point lastClickPoint;
  uint32_t lastClickTime;  // ticks
  int32_t menuStamp;
  Handle linkedPreview;  // in an editor: the preview's context
  Handle linkedEditor;   // in a preview: the editor's context
  uint32_t focusTime;    // ticks
  int16_t previewButtons[6];
  int16_t viewMode, previewZoom, option10;
  int16_t defaultFramePattern, defaultFillPattern, lastFramePattern, lastFillPattern;
  int16_t focusShown, showMenuStrip, menuKeysEnabled, showPalette, showPreviewButton, showVScroll, showHScroll;
  int16_t hScrollEnabled, vScrollEnabled;
  int32_t hScroll[4], vScroll[4];  // minimum, value, maximum, thumb
  int16_t showRulers, drawingEnabled, eraseFirst, redrawAll;
  int16_t menuStripDirty, paletteDirty, vScrollDirty, hScrollDirty, hRulerDirty, vRulerDirty, contentDirty;
  int16_t takesKeys, active, focusStyle, leaveKey;
  int16_t displayOnly, editable;
  // 0 in a form; 1 in a window of its own; 2 such a window titled at
  // creation; 3 such a window titled with the file name.
  int16_t ownWindow;
  int16_t closePreviewPending, deepColor, fileVolume, inputLocked, eraseBackground, setUp, portCaptured;
  int16_t currentTool;
  int16_t defaultFontSize, defaultFontStyle, lastFontSize, lastFontStyle;
  int16_t defaultLineWidth, lastLineWidth, defaultTextAlign, lastTextAlign;
  int16_t deletePreviewCache, showObjectNumbers, showSourceNames, colorDepth, undoKind, contentChanged;
  // 0 unchanged, 1 changed, 2 freshly loaded or created (3 during a run's
  // value pass).
  int16_t modified;
  // Text output: the low bytes written after each item and each band; the
  // scope (1 all sections, 2 the detail only); text objects written too.
  int16_t fieldDelimiter, recordDelimiter, textScope, includeStaticText;
  int16_t duplicateOffsetH, duplicateOffsetV, lastDuplicate;
  int16_t closeRequest;  // 1 close the area's window, 2 hide it
  int16_t showFourthMenu, optionScriptEdit, pendingPreview, eventMethodOption;
  int32_t outputOptions;  // 1 HTML, 2 items in object-list order
  int32_t areaOptions;
  int16_t showAboutMenu, reliefValue;
  uint8_t commandArrayName[34];
  int32_t previewControl;
  int16_t stickyTool;
  int32_t runOptions;  // 4: no progress window
  int16_t closeValue;
  uint8_t objectMethodName[32];
  int16_t objectMethodMark;
  int16_t pagesInProduction;
  int32_t commandListOptions;
  intptr_t openDialog;  // the running dialog's context, 0 when none
  uint8_t themeExclusionName[34], commandExclusionName[34];
  int32_t structureOptions;
  int16_t formTable;
  uint8_t windowTitle[32];
  uint8_t scriptMethodName[32];
  int32_t scriptMethod;  // project method of the scripts; 0 runs them line by line
  uint32_t reference;    // the area reference: token of the package's table
};

// The area's field source list (`fieldSourceList`): a 32-bit count, the
// cached structure list, then one entry per menu item of the structure
// menus: field 0 a table of the main menu, -1 of the other one, above 0 a
// field of the table's submenu.
struct VTStructureMapEntry {
  int16_t menuId, item, tableNumber, fieldNumber;
};
struct VTStructureMapHead {
  int32_t count;
  Handle cachedList;
};
// Entries a map says it has, no more than its handle holds.
int32_t VTStructureMapCount(Handle map);
inline VTStructureMapEntry* VTStructureMapAt(Handle map, int32_t i) {
  return reinterpret_cast<VTStructureMapEntry*>(*map + sizeof(VTStructureMapHead)) + i;
}
// The variables list (`variableSourceList`): a 32-bit count, then entries.
struct VTVariableEntry {
  uint8_t label[64];
  uint8_t variableName[32];
  int16_t menuId, item;
  int32_t value;
  int16_t kind;
};
struct VTVariableListHead {
  int32_t count;
};
int32_t VTVariableCount(Handle list);
inline VTVariableEntry* VTVariableAt(Handle list, int32_t i) {
  return reinterpret_cast<VTVariableEntry*>(*list + sizeof(VTVariableListHead)) + i;
}

constexpr int32_t kVTOutputHTML = 1;
constexpr int32_t kVTOutputObjectOrder = 2;

inline VTAreaContext* VTContext(Handle h) { return reinterpret_cast<VTAreaContext*>(*h); }

// A new context, registered in the package, locked. The creation record
// says what kind of area it is: message -1 display-only, modifiers exactly
// 1 editable, time -1 in a window of its own, time -2 a port still to be
// captured; the low 16 bits of the time are the form's table. With
// `pageSetUp` the report takes the printer's default page set-up. Null
// when memory is short (nothing is left behind then).
Handle VTNewAreaContext(const EventRecord& creation, VTRect areaRect, ConstStringPtr areaName, Handle package,
                        bool pageSetUp);
// An area without window or form, rectangle (0, 0, 100, 100), a new report
// of the printer's defaults.
Handle VTNewOffscreenArea(Handle package);
// The first set-up, at the area's first idle event: colour depth from the
// port, the editor parts of a display-only or read-only area off, the area
// rectangle taken, the layout and the off-screen buffer made.
void VTSetUpArea(Handle context, VTRect areaRect);
// Brings the page metrics and the redraw state in line with the document.
void VTApplyDocumentSettings(Handle context);
// A new empty report with the printer's defaults in place of the area's.
// 0, or -8001 when it cannot be made (the old report is kept then).
int16_t VTReplaceDocument(Handle context);
// Whether `h` is a live context of the package (found without reading it).
bool VTIsLiveAreaContext(Handle package, Handle h);
// Back to the design view from the preview: the editor parts the preview
// set aside come back and the area is laid out again. Nothing in design.
void VTLeavePreview(Handle context);
// Unlinks the twins, ends a run, frees everything the context owns and
// removes it from the package's list.
void VTDisposeAreaContext(Handle context);

// The off-screen buffer of the content: made over the report's paper (or,
// in design view without paper, its page, with room around it); at 8 bits
// when the asked depth cannot be had. `offscreen` stays null when no world
// can be made at all. Begin makes the world current (resuming a parked
// picture); End parks a picture the world records and restores the port.
void VTMakeOffscreen(Handle context);
void VTBeginOffscreen(Handle context);
void VTEndOffscreen(Handle context);

// The report and the view state of one twin copied into the other. 0, or
// the error of writing or reading the report (a beep: nothing or only the
// report's parts read so far were copied then).
int16_t VTCopyToTwin(Handle source, Handle destination);
// Closes the editor's linked preview window.
void VTCloseLinkedPreview(Handle context);

// Closes the area's window after the current event: against hosts below
// 0x680 at once; otherwise a cooperative process "$VTP Close Window Helper"
// takes the area from a queue of the package (each request queued, each
// helper taking the oldest), lets the host close the window whose key is
// the area's reference, hands the report back to a linked editor when the
// preview's window was in front, and disposes of the area when it is still
// registered then.
void VTRequestClose(Handle context);
// Closes the area's window at once and disposes of the area, for the
// process that runs the window itself (its close is then the owner's).
void VTCloseAreaWindowNow(Handle context);
// The helper process's routine (for the host's process start).
void VTCloseWindowHelper();
// Requests not yet taken by a helper; dropped at the package's teardown.
int32_t VTPendingCloseRequests();
void VTDropCloseRequests();
