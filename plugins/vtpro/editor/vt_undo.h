// The editor's one level of undo: before a change of the report's objects,
// sections or guides the area keeps a copy of that part (the snapshot);
// undo trades the copy and the report's part, so a second undo redoes.
//
// Ownership: the area context owns the snapshot (`undoSnapshot`, its kind
// in `undoKind`); a snapshot of objects owns copies of their handles, one
// of sections copies of their texts.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr int16_t kVTUndoNone = 0, kVTUndoObjects = 1, kVTUndoSections = 2, kVTUndoGuides = 3;

// Takes the snapshot of part `kind` (1 objects, 2 sections, 3 guides). 1
// when the change may go on: the copy was made, or there were no objects
// to copy. Short of memory the user is asked whether to go on without
// undo: 1 OK, 0 cancel (the change must not happen), -1 when the box could
// not be shown (go on).
int16_t VTSaveUndo(Handle context, int16_t kind);
// Trades the snapshot and the report's part; 1 when done, else a beep and 0.
int16_t VTUndo(Handle context);
// Releases the snapshot; the kind becomes none.
void VTDisposeUndo(Handle context);
