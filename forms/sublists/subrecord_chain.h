// The displayed chain of a subtable field of a form's record (linked
// through each subrecord's `shown`, headed as GetSubtableField gives it),
// as the subform lists count and walk it, and the chain of all subrecords
// (linked through `next`). Field numbers below 1, a form without a record
// and a field that is no subtable field give an empty chain.
#pragma once

#include <cstdint>

struct FormWindow;
struct RecordBuffer;

// Number of subrecords in the displayed chain.
int32_t CountSubrecords(const FormWindow* form, int16_t field);
// Subrecord n (0-based) of the displayed chain; null past the end.
RecordBuffer* NthSubrecord(const FormWindow* form, int16_t field, int32_t n);
// 0-based position of the subrecord; the chain length when it is not there.
int32_t SubrecordIndex(const FormWindow* form, int16_t field, const RecordBuffer* subrecord);
// The subrecord whose next in the displayed chain is the given one; null
// when none (the given one is first or not in the chain).
RecordBuffer* SubrecordBefore(const FormWindow* form, int16_t field, const RecordBuffer* subrecord);
// Whether the subrecord is in the displayed chain of field n (false for n
// below 1).
bool SubrecordInList(const FormWindow* form, int16_t field, const RecordBuffer* subrecord);
// The last subrecord of the displayed chain, and of the chain of all
// subrecords; null when empty.
RecordBuffer* LastSubrecord(const FormWindow* form, int16_t field);
RecordBuffer* LastSubrecordOfAll(const FormWindow* form, int16_t field);
