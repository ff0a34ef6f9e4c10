// Editing the rows of a subform list: in the row itself (added in place) or
// in the list's detail form, a full form opened over the list for one row at
// a time with its navigation actions; deleting the selected row; filling the
// automatic relation fields of new table records; saving edited table rows
// and ending the transaction a detail form opened.
//
// A table list works on the records of the listed table and its current
// selection; a subtable list on the subrecords of the form's current record,
// in two chains (all subrecords, through `next`, and the displayed chain,
// through `shown`). The detail form edits a subrecord in place; the entry's
// backup copy (backupCopy), made with DuplicateRecordBuffer when the row
// opens, is put back in the edited subrecord's (editedSubrecord) place when
// the detail form is cancelled and dropped when it is accepted, so nothing
// half-edited is kept.
//
// Marks on record buffers: bit 0 of the first changed bitmap marks a row
// added in place and not yet stored (the new mark), bit 0 of the second a new
// row opened in the detail form (the engine's "new, never saved" mark).
//
// The list's form window holds the detail form window (detailWindow), the
// current area (entrySubform) with its entry index (detailRowIndex; 0 when
// the detail form shows the form's own table), the list mark (detailShown)
// and the opening mark (detailSettingUp). The detail form window holds the
// row: record, tableNumber, table, recordNumber (-3 new), entryAllowed (may
// modify), adding, addAnother, cancelled, closeRequested (ended), endReason
// (the last action, acted on once), currentPage, keepOpen, the navigation
// flags and inTransactionAtOpen: a transaction already running when the row
// opened is not the detail form's to validate or cancel.
//
// Every operation takes the event context of the list's form window (the
// event object). Errors are the engine's, left where it leaves them; a
// refused save or deletion leaves the list as it was.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;
struct FormWindow;
struct RecordBuffer;

// Actions that end a detail form (its endReason), beside form_window.h's 1
// to 7.
enum : uint8_t {
  kEndNextPage = 8,
  kEndPreviousPage = 9,
  kEndFirstPage = 10,
  kEndLastPage = 11,
};

// Messages: no creation access to the listed table; a record that another
// process holds could not be deleted.
constexpr int16_t kSubformAccessList = 160;
constexpr int16_t kSubformNoCreateAccessItem = 5;
constexpr int16_t kSubformDeleteList = 154;
constexpr int16_t kSubformRecordLockedItem = 2;

// The running process's mark that the forms started its transaction for
// the rows of a subform list (FormRunState::subformTransaction); the
// validation or cancel of that transaction clears it.
bool SubformTransactionMarked();

// Opens a row in the detail form: a record number, -3 for a new row, or 0
// for the current subrecord of a subtable list. With `open` the detail form
// is opened (event 16), without it the open detail form is reloaded for the
// row (events 22 then 21).
void OpenSubformDetail(int32_t record, int16_t page, bool open, FormEventContext* context);
// Opens the selected row of the current area; a table list without a current
// row and a subtable list without a current subrecord open a new row when
// the area may be added to.
void EditSelectedSubformRow(FormEventContext* context);
// Ends the detail form's row: keeps or drops what was edited, and with
// `close` closes the detail form and redraws the list.
void CloseSubformDetail(uint8_t action, bool close, FormEventContext* context);
// Closes and opens the current row again (after a page change).
void ReopenSubformDetail(FormEventContext* context);
// The detail form's handling after one of its events ended an action.
void EndSubformDetailAction(int16_t event, FormEventContext* context);

// The run time hands the events of a list's form window whose detail form
// is shown to EndSubformDetailAction (FormRunHandlers::detailEvent).
struct FormRunHandlers;
void AddSubformRowHandlers(FormRunHandlers* handlers);

// Adds a row to the current area and starts entry in it.
void AddSubformRow(FormEventContext* context);
void AddSubformRowInPlace(FormEventContext* context);
// Deletes the selected row of the current area.
void DeleteSelectedSubformRow(FormEventContext* context);

// Copies into the table's current (new) record the related values of its
// automatic relation fields.
void FillAutomaticRelations(int16_t table, FormEventContext* context);
// Saves the current record of a table list after entry.
void SaveSubformTableRow(int16_t table, FormWindow* form);
// End the transaction a detail form opened (not one it found running).
void ValidateSubformTransaction(FormWindow* detail);
void CancelSubformTransaction(FormWindow* detail);

// The subrecord chains of a subtable field of a parent record, as row editing
// changes them. Append: at the end of both chains (or as the field's first
// subrecord). Unlink: out of both chains, the field's heads updated; false
// when the subrecord is not in the chain of all subrecords. Replace: `by`
// takes `old`'s place in both chains; false when `old` is not there.
OSErr AppendSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* subrecord);
bool UnlinkSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* subrecord);
bool ReplaceSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* old, RecordBuffer* by);
// Removes a subrecord a row deletion took out: freed when it was never
// stored (bit 0 of the first or second changed bitmap), else put at the head
// of the field's removed-subrecords list for the record's save.
void DropRemovedSubrecord(Handle descriptor, RecordBuffer* parent, int16_t field, RecordBuffer* subrecord);
