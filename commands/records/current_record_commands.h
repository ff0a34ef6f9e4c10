// Current record and selection commands (NEW RECORD, SAVE RECORD, the moves
// through the selection, DELETE RECORD, DELETE SELECTION, PUSH RECORD, POP
// RECORD, READ ONLY, DUPLICATE RECORD, OLD FIELD VALUE and the record and
// list windows of a web connection process).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

constexpr int16_t kCmdAddRecord = 56;
constexpr int16_t kCmdModifyRecord = 57;

// Marks every field of the record changed (both bitmaps), and those of its
// subrecords with their subtable's definition: a record received from a
// client is then written whole.
void MarkAllFieldsChanged(Handle descriptor, RecordBuffer* buffer);

void RegisterCurrentRecordCommands();
