// Mandatory fields and the creation of linked records: two rules of the data
// model that the form run time enforces rather than the engine.
//
// - Before a record is accepted every mandatory value must be present: a
//   field whose definition has the mandatory flag (the record's fields, and
//   the fields of each subrecord of its subtables), or a field object whose
//   ObjectOptions ask for a value. A missing one is named in an alert (string
//   list 146) and the acceptance is withdrawn.
// - A field related to another table's field with a relation that offers to
//   create missing records: a typed value with no related record asks
//   ("CreateLinkedRecord") whether to create it, and the user then enters
//   the new record in the related table's input form before the value is
//   accepted.
//
// Nothing here keeps state beyond a call, except the installed entry of a
// linked record (InstallLinkedRecordEntry), which the program sets once.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;
struct FormRunHandlers;
struct FormWindow;
struct RecordBuffer;
struct TaggedValue;

// String lists of the messages.
constexpr int16_t kFormOpenMessagesList = 91;
constexpr int16_t kFormNotLoadedItem = 14;
constexpr int16_t kMandatoryMessagesList = 146;
constexpr int16_t kMandatoryLeadItem = 1;       // before the field's name
constexpr int16_t kMandatoryAfterFieldItem = 2;  // after it
constexpr int16_t kMandatorySubtableItem = 3;    // before the subtable field's name
constexpr int16_t kMandatoryTableItem = 4;       // before the table's name
constexpr int16_t kMandatoryEndItem = 5;
constexpr int16_t kLinkedRecordAccessList = 160;
constexpr int16_t kLinkedRecordNoAccessItem = 2;

// The relation byte of a field (the low byte of its relation options):
// bit 6 offers to create a related record that a typed value lacks.
constexpr uint16_t kFieldOffersCreation = 0x0040;

// The run-time error code of a form that could not be loaded.
constexpr int16_t kFormNotLoadedError = -9988;

// Reads the field's value from the record into `out` (its text, picture or
// BLOB handle is the record's own: not to be freed) and tells whether it is
// empty for the mandatory test:
// alpha an empty text; real, integer, longint, time and eight-byte number 0;
// text and picture size 0; date with day, month and year 0. Boolean,
// subtable and BLOB values are never empty; neither is a field that does
// not exist.
bool FieldValueIsEmpty(int16_t field, TaggedValue* out, Handle table, RecordBuffer* record);

// True when a mandatory value is missing (the alert has been shown); false
// otherwise, and always when the form's fields are locked, it shows a list
// or a list is being edited. The record's fields (subtables recursively)
// are checked first, then the field objects of every page whose options ask
// for a value; the form's current page is restored.
bool CheckMandatoryFields(FormWindow* form, FormEventContext* context);

// Asks whether to create a record in the related table (its name shown in
// the dialog's "mess0"); true only when the dialog was accepted. False when
// the process cannot show dialogs, the dialog cannot be opened, or the
// process is asked to quit while it waits.
bool AskCreateLinkedRecord(int16_t relatedTable);

// The alert of a form that could not be loaded (list 91, item 14);
// RuntimeErrorCode becomes -9988.
void ReportFormNotLoaded();

// What the linked-record step answers for an accepted value.
enum class LinkedRecordOutcome : uint8_t {
  kAccepted,  // no rule applies, or a related record exists: the value stands
  kRefused,   // not accepted; the focus stays in the object
  kCreated,   // the related record was created: the value stands
};

// The linked-record step for the value just typed into the form's focused
// field object (entryObject, with its editor) and accepted by the data
// entry check; run by the value check unless the form was cancelled.
// `rowTable` is the table of the subform row being handled (0 when none).
// Refused: no access to the related table (list 160's alert, the editor's
// text deleted), the creation declined (the editor's text emptied), or the
// entry of the new record cancelled (the text kept as formatted).
LinkedRecordOutcome ApplyRelatedFieldRules(FormEventContext* context, int16_t rowTable);

// What the linked-record step needs of the record windows and the shell
// above the forms. enterRecord lets the user enter the related table's
// current (new) record in its input form, in a record window of its own
// with scroll bars as the calling form has them, and answers true when the
// entry was accepted; closeProcessWindows closes the process's windows
// stacked above a window-stack level. A null entry: the entry answers
// cancelled, no window is closed.
struct LinkedRecordServices {
  bool (*enterRecord)(FormWindow* callingForm, int16_t table, uint8_t withScrollBars);
  void (*closeProcessWindows)(int16_t level);
};
void InstallLinkedRecordEntry(const LinkedRecordServices* services);  // copied; null: none

// Fills FormRunHandlers.checkRecord: accepting a record answers false when
// a mandatory value is missing.
void AddMandatoryFieldHandlers(FormRunHandlers* handlers);
