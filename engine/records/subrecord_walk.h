// The subrecords of a subtable field, as callers above the engine count and
// reach them: the field's chain of all subrecords (its value), not the
// displayed chain of a subselection.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

// Subrecords in the chain of field `field`; 0 for a null buffer, a field
// outside the definition or a field that is no subtable field.
int32_t SubrecordCount(Handle descriptor, const RecordBuffer* record, int16_t field);
// Subrecord n (from 1) of that chain; null when there is no such subrecord.
RecordBuffer* NthSubrecord(Handle descriptor, const RecordBuffer* record, int16_t field, int32_t n);
