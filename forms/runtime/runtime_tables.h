// The run-time tables a form builds when it opens (text scroll bars, plug-in
// areas, one SubformEntry per included subform area with its detail form,
// code, row geometry and scroll bar), the process's subtable path kept in
// step with a subrecord form, the snapshot that later refreshes compare
// against, and the commit of a related subform row when the focus leaves it.
//
// Ownership: the FormWindow owns everything built here (its close step
// releases it). Errors: an area whose detail form is missing gets no entry;
// when memory runs out the arrays stay as far as they were built.
#pragma once

#include <cstdint>

#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_update.h"
#include "platform/base/types.h"
#include "platform/tbx/controls.h"

struct FormWindow;
struct FormEventContext;
struct RecordBuffer;
struct SubformEntry;

// The run-time control title, the subform flags and the row cap are the
// geometry's and the update's (form_geometry.h, form_update.h); the scroll
// bar definition the layer's.

// What the last methods changed: the last field assigned (field and table),
// the result and name of the last variable assigned, and the language's
// pending requests for the displayed form. SnapshotFormState clears them.
struct FormChangeTrackers {
  int16_t field;
  int16_t table;
  int16_t result;
  Str31 name;
  uint8_t pendingFormFlags;
};
extern FormChangeTrackers FormChanges;

// What the tables need of the shell: whether the process marks a table as
// in use (null: none is).
using TableInUseTest = bool (*)(int16_t table);
void InstallTableInUseTest(TableInUseTest test);
bool ProcessTableInUse(int16_t table);

// Access group `which` (1 read and create through relations, 2 modify, 3
// add) of a table's structure entry; 0 (everybody) when there is none.
int16_t TableAccessGroup(int16_t table, int16_t which);
// The structure asks for transactions while subform rows are entered.
bool SubformRowTransactions();

void BuildRuntimeTables(FormEventContext* context);
// 1-based index of the form of that name (exact comparison) in the table's
// form list; 0 when none or no list.
int16_t FindFormByName(Handle table, ConstStringPtr name);
void SnapshotFormState(bool clearTrackers, FormWindow* form);
// The record reached from the table's current record through the process's
// subtable path, and the record above it; false (both null) in list mode, in
// a dialog context, or when the path cannot be followed.
bool ResolveSubtablePath(RecordBuffer** record, RecordBuffer** parent, int16_t tableNumber,
                         FormWindow* form);
void UpdateSubrecordFromPath(FormWindow* form);
void MarkRecordsForDrawing(Handle table, RecordBuffer* record, FormWindow* form);
// Settles the table's row before another becomes current: saved as
// SaveSubformTableRow saves it (forms/subrows), then unloaded, the current
// area's entry left without a current row.
void CommitSubformRow(int16_t table, FormWindow* form);

// The n-th (1-based) entry, copied out and back; false outside the table.
bool GetSubformEntry(const FormWindow* form, int16_t n, SubformEntry* entry);
void PutSubformEntry(FormWindow* form, int16_t n, const SubformEntry& entry);
// 1-based index of the entry of an area object; 0 when none.
int16_t SubformEntryOfArea(const FormWindow* form, Handle area);
// The number of rows a related selection shows (capped).
int16_t SubformRowsOfSelection(int32_t selected);

// The command library's higher service: before a cancelled transaction the
// record of a related subform row being entered goes back (its row is left
// without a save).
void HandBackSubformRecord(void* window);
