// The steps of the form run time and of the shell that row editing calls by
// their role: preparing and releasing the detail form, handing it its form
// events, the locked-record message, the redraw of an area after its detail
// form closed, the restoring of the form's entry state, the area's object
// events, the new-row step of a row added in place, the entry focus, the
// window settings kept around an added row, the process's page block, the
// event object of a subtable row and the messages shown to the user.
//
// The program installs them at start; a null step answers as the run time of
// a server without a screen: the detail form window is made as a bare form
// window record (new, owned by the list's form window, which deletes it when
// it closes), events go through FormHandleEvent, messages through
// ListAlert, an area is redrawn by DrawSubformArea, the event object is the
// process's subtable path taken one field down, a row added in place runs
// its methods as a drawn row does and takes its objects' default values;
// the rest does nothing.
// A step that prepares or releases the detail form never deletes
// form->detailWindow, and a prepared detail form starts with no action, not
// cancelled and not ended.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FormWindow;

struct SubformRowSteps {
  // Makes form->detailWindow ready to show a row of the entry (0: the form's
  // own table) and lays it out; the default makes a bare record once.
  void (*prepareDetailForm)(FormWindow* form, int16_t entryIndex);
  // The detail form is done with (after its event 17).
  void (*releaseDetailForm)(FormWindow* form);
  // An event for the detail form window: the form events 16, 17, 21, 22 and
  // 70 this code sends, or an event of the list's window handed on.
  void (*detailEvent)(FormWindow* detail, EventRecord* event);
  // The redraw switch of the run time, set around events 22 and 21 of a
  // detail form reloaded for another row.
  void (*setRedrawSwitch)(bool on);
  // The table becomes the form's current list table.
  void (*setCurrentListTable)(FormWindow* form, int16_t table);
  // The message that the table's current record is held by another process.
  void (*lockedRecordMessage)(FormWindow* form, int16_t table);
  // The form's entry state after its detail form closed.
  void (*restoreEntryState)(FormWindow* form);
  // Redraws a subform area after its detail form closed.
  void (*redrawArea)(FormWindow* form, Handle area);
  // An object event of a subform area (26 after the detail form, 4 and 13
  // clicks); the default runs the area's method through RunFormEvent.
  void (*areaEvent)(FormWindow* form, Handle area, int16_t event);
  // The display event of a row added in place (1 new row, 2 existing row),
  // with the row's clip and offset already set.
  void (*rowDisplayEvent)(FormWindow* form, int16_t entryIndex, int32_t row, int16_t event);
  // The new-row step of a row added in place, in the row's band.
  void (*newRowStep)(FormWindow* form, int16_t entryIndex, int32_t row);
  // Draws the row's objects (with its record) or, with record false, the
  // empty row frame at the row given.
  void (*drawRow)(FormWindow* form, int16_t entryIndex, int32_t row, bool record);
  // Gives the first enterable object of the row the entry focus.
  void (*enterRow)(FormWindow* form, int16_t entryIndex, int32_t row);
  // Stores two 32-bit settings in the window's entry, giving back the old
  // ones (0 when the window is not registered).
  void (*swapWindowSettings)(WindowPtr window, int32_t first, int32_t second, int32_t* oldFirst,
                             int32_t* oldSecond);
  // The process's 12-byte page-numbers block and its current-page word.
  void (*readPageBlock)(uint8_t block[12], int16_t* currentPage);
  void (*writePageBlock)(const uint8_t block[12], int16_t currentPage);
  // The subtable field of a row pushed as the event object, and popped.
  void (*pushEventObject)(FormWindow* form, int16_t field);
  void (*popEventObject)(FormWindow* form);
  // Item `item` of string list `list` shown to the user.
  void (*showMessage)(int16_t list, int16_t item);
};
// test seam; default: none: each step takes the default stated with it.
void InstallSubformRowSteps(const SubformRowSteps* steps);  // copied; null: none
const SubformRowSteps& SubformRowStep();
