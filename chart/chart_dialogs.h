// The chart forms' dialog layer: one small operation per host dialog entry
// code. Each builds a cleared ChartHostBlock, stores exactly the fields it
// names, calls the host once and hands back one field. None examines the
// host's error word: a code the host does not serve leaves the cleared
// answer (0, an empty text, false).
//
// A dialog is the address of the host's dialog record (ChartDlgNew,
// ChartDlgOpen), 0 for none. Object and form names are zero-terminated;
// texts are length-prefixed and cut to the field they travel in (255
// characters at +10, 81 at +310).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct ChartDocument;

using ChartDialog = intptr_t;
// The marker of a native routine passed with code 203.
constexpr int32_t kNativeRoutineMark = 0x4D414348;  // 'MACH'

// The key of the chart's user areas with the host, and the area routine
// the host calls for them: the area's event kind (6 draw, 1 click) and
// rectangle go to the routine given for the area's name; its answer, when
// not 0, becomes the event's message (102 for an area without a routine).
constexpr int32_t kChartUserAreaKey = 14500;
constexpr int32_t kChartUserAreaNotHandled = 102;
void ChartUserAreaRoutine(int32_t* privateData, ConstStringPtr areaName, const Rect* areaRect,
                          EventRecord* event);

// Dialog life cycle.
ChartDialog ChartDlgNew();
ChartDialog ChartDlgOpen(const char* form, ConstStringPtr title, const Rect* rect, int16_t kind, int16_t windowType,
                         uint8_t flag, ChartDialog record);
void ChartDlgClose(ChartDialog dialog);
bool ChartDlgModal(ChartDialog dialog, StringPtr hitName, uint8_t* cancelled);
bool ChartDlgModalFiltered(ChartDialog dialog, intptr_t filter, StringPtr hitName, uint8_t* cancelled);
void ChartDlgEnterContext(ChartDialog dialog, intptr_t* context);
void ChartDlgLeaveContext(ChartDialog dialog, intptr_t context);
void ChartDlgBeginUpdate(ChartDialog dialog);
void ChartDlgEndUpdate(ChartDialog dialog);
bool ChartDlgHitIs(ConstStringPtr hitName, const char* name);
// A new dialog record whose objects `fill` sets in the record's own
// variable context, before the form opens on it.
template <typename Fill>
ChartDialog ChartDlgNewFilled(Fill fill) {
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  fill(record);
  ChartDlgLeaveContext(record, context);
  return record;
}

// Object state.
void ChartDlgEnable(ChartDialog dialog, const char* name, uint8_t enable);
void ChartDlgSetObjectFlag(ChartDialog dialog, const char* name, uint8_t flag);
void ChartDlgRedrawObject(ChartDialog dialog, const char* name);
// Gives the user area `name` its routine (a void (*)(ChartUserAreaEvent*);
// 0 takes it away). The host serves a form's user areas through its area
// routines: the area's "name#" variable is set to kChartUserAreaKey and
// ChartUserAreaRoutine, registered under it, hands the events on.
void ChartDlgSetObjectProc(ChartDialog dialog, const char* name, intptr_t routine);
void ChartDlgSetObjectOption(ChartDialog dialog, const char* name, uint8_t option);
void ChartDlgSetActiveIndex(ChartDialog dialog, int16_t index);
int32_t ChartDlgGetActiveIndex(ChartDialog dialog);
void ChartDlgClearMinimum(ChartDialog dialog, const char* name);
void ChartDlgSetMinimumReal(ChartDialog dialog, const char* name, double minimum);
// Shows (flag non-zero) or hides the object.
void ChartDlgShowObject(ChartDialog dialog, const char* name, uint8_t flag);

// Values by name.
int32_t ChartDlgGetLong(ChartDialog dialog, const char* name);
void ChartDlgSetLong(ChartDialog dialog, const char* name, int32_t value);
double ChartDlgGetReal(ChartDialog dialog, const char* name);
void ChartDlgSetReal(ChartDialog dialog, const char* name, double value);
void ChartDlgGetText(ChartDialog dialog, const char* name, StringPtr text);
void ChartDlgSetText(ChartDialog dialog, const char* name, ConstStringPtr text);
// Loads 'PICT' id and hands the host a copy 6 bytes longer; the host copies
// it into the variable. Nothing happens without the resource.
void ChartDlgSetPicture(ChartDialog dialog, const char* name, int16_t pictureId);
void ChartDlgSetValue(ChartDialog dialog, const char* name, struct TaggedValue* value);
void ChartDlgGetDate(ChartDialog dialog, const char* name, uint8_t date[6]);
void ChartDlgSetDate(ChartDialog dialog, const char* name, const uint8_t date[6]);

// Array variables (lists, pop-up menus and picture lists).
void ChartDlgNewTextArray(ChartDialog dialog, const char* name);
void ChartDlgNewLongArray(ChartDialog dialog, const char* name);
int32_t ChartDlgArraySize(ChartDialog dialog, const char* name);
void ChartDlgSetArrayRange(ChartDialog dialog, const char* name, int16_t first, int16_t second);
void ChartDlgGetTextElement(ChartDialog dialog, const char* name, int32_t element, StringPtr text);
int32_t ChartDlgGetNumberElement(ChartDialog dialog, const char* name, int32_t element);
// An element number past the end, or negative, appends.
void ChartDlgSetTextElement(ChartDialog dialog, const char* name, int32_t element, ConstStringPtr text);
void ChartDlgSetNumberElement(ChartDialog dialog, const char* name, int32_t element, int32_t value);
void ChartDlgFillList(ChartDialog dialog, const char* name, ResType kind, int16_t id);
// split: 0 at carriage returns, 1 at tabs.
void ChartDlgFillListFromText(ChartDialog dialog, const char* name, Handle text, int32_t split);
void ChartDlgFillTableList(ChartDialog dialog, const char* name, int32_t value, bool everyTable);
void ChartDlgFillFieldList(ChartDialog dialog, const char* name, int16_t table, bool everyField, intptr_t pointer);
// The two object names of the form's last drag (80 characters each); true
// when this dialog was the drag's source.
bool ChartDlgDragReport(ChartDialog dialog, intptr_t* third, intptr_t* fourth, StringPtr source, StringPtr target);

// Host dialogs and other services.
void ChartHostAlert(ConstStringPtr message);
bool ChartHostConfirm(ConstStringPtr message);
// The host's formula editor on text (read and written); true when accepted.
bool ChartFormulaEditor(StringPtr text);
void ChartShowTip(ConstStringPtr tip, const Rect* rect);
// Free stack of the current process in bytes; the host sets its error when
// it is below minimum.
int32_t ChartStackLeft(int32_t minimum);

// The chart area's own small windows made from its 'DLOG' and 'DITL'
// resources (the progress window of printing). The dialog is placed on the
// screen given (the main screen for none) as PlaceOnScreen places its frame
// (chart_alerts.h): centred across, a third of the free height down. Opened in the storage given (a zeroed WindowRecord, or null for
// the layer's own), shown, and answered; null when the resources cannot be
// read or the window cannot be made.
WindowPtr OpenChartDialogWindow(ChartDocument* document, const GDevice* screen, int16_t id, void* storage);
// Closes the window and discards the mouse and key events still waiting.
void CloseChartDialogWindow(WindowPtr dialog);
