// What the detail form and the in-place rows share: the steps on a table
// row's record and selection, and the bookkeeping of an entry's rows.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct FormEventContext;
struct FormWindow;
struct RecordBuffer;

// The object event a subform area gets after its detail form closed.
constexpr int16_t kEventAreaAfterDetail = 26;
// Display events of a row added in place.
constexpr int16_t kEventNewRow = 1;
constexpr int16_t kEventExistingRow = 2;

// Starts a transaction for the rows unless the process is in one, and marks
// it as the forms'.
OSErr StartSubformTransaction();
// The table's current record buffer; null when none is loaded.
RecordBuffer* TableRecord(int16_t table);
// Reads the entry's row count again and sets it as the scroll bar's maximum.
void RecountRows(FormWindow* form, int16_t index);
// Loads the record at the selection position and deletes it; on success the
// position leaves the selection (later records move one place up). A record
// another process holds shows the message of list 154, item 2. Answers the
// engine's error (the selection unchanged).
OSErr DeleteTableRow(int16_t table, int32_t position);
// Appends a saved record at the end of the table's selection.
void AppendSelectedRecord(int16_t table, int32_t record);
// Saves an accepted table row of the detail form (checked first when it
// exists), validates the transaction the detail form opened, and unloads it.
void AcceptTableRow(int16_t table, FormWindow* form, FormWindow* detail, FormEventContext* context);
