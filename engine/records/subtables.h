// Subtable fields of a record buffer: besides the chain of all subrecords
// (the field's value, linked through each subrecord's `next`), each subtable
// field has
//   - a displayed chain, the subselection: some of the same subrecords in the
//     order shown, linked through `shown`. Until it is first set, the
//     displayed chain is every subrecord in chain order; the first call that
//     reads or changes it fixes that order in the `shown` links.
//   - a current subrecord (null for none), which field references follow.
//   - the removed-subrecords list: subrecords taken out of the chain that had
//     already been stored, linked through `next`; the save of the record
//     takes it (DeletedSubrecordList / SetDeletedSubrecordList).
// These live in the buffer's subtableLinks block (one entry per field, made
// on first use). The buffer owns the removed subrecords and the block;
// DisposeRecordBuffer frees both, DuplicateRecordBuffer copies neither. The
// displayed chain and the current subrecord point into the chain: a caller
// that stores a new chain (SetFieldValue) sets them again.
//
// A subrecord counts as already stored unless bit 0 of its second changed
// bitmap (the record's "new, never saved" mark) is set.
//
// Fields are numbered from 1. Errors: -50 (kBadFieldRequest) a null buffer,
// a field outside it or not a subtable field; -108 no memory.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct RecordBuffer;

struct SubtableLinks {
  RecordBuffer* shownHead;  // the displayed chain
  RecordBuffer* current;
  RecordBuffer* removed;    // removed stored subrecords, owned
  uint8_t shownSet;         // 0 until the displayed chain is first fixed
};

// The head of the displayed chain in *first; null when the buffer is null,
// the number exceeds its fields, the field is no subtable field or the
// chain is empty.
void GetSubtableField(Handle descriptor, RecordBuffer* buffer, int16_t field, RecordBuffer** first);
// Makes *subrecord the head of the field's displayed chain (a negative field
// is taken as positive); nothing when the buffer is null.
OSErr SetSubtableDisplayChain(Handle descriptor, RecordBuffer* buffer, int16_t field, RecordBuffer** subrecord);

RecordBuffer* CurrentSubrecord(const RecordBuffer* buffer, int16_t field);
OSErr SetCurrentSubrecord(RecordBuffer* buffer, int16_t field, RecordBuffer* subrecord);

// Takes the current subrecord out of the chain and the displayed chain,
// leaves no current subrecord and marks the field changed in both bitmaps.
// A stored subrecord goes to the head of the removed list; any other is
// freed. Nothing happens without a current subrecord; one that is not in
// the field's chain is refused (-50) and left alone.
OSErr DeleteCurrentSubrecord(Handle descriptor, RecordBuffer* buffer, int16_t field);

// The removed stored subrecords of a field (null when none).
RecordBuffer* DeletedSubrecordList(const RecordBuffer* buffer, int16_t field);
// Replaces the list's head; the buffer takes over the new list and no longer
// owns the old one (the caller that took it frees it).
OSErr SetDeletedSubrecordList(RecordBuffer* buffer, int16_t field, RecordBuffer* head);

// One level of a subrecord sort: a field of the subtable and its direction.
struct SubrecordSortLevel {
  int16_t field;
  uint8_t descending;
};
struct SubrecordSort {
  Handle descriptor;                 // the subtable's definition
  RecordBuffer* const* subrecords;   // the subrecords being sorted
  const SubrecordSortLevel* levels;
  int16_t levelCount;
};
// Whether subrecords[j] sorts at or after subrecords[k]. The first level on
// which the two differ decides; alpha fields (text order of the server)
// answer true only when strictly after, reals, dates, booleans, integers,
// longints and times also when equal; other types are skipped; a descending
// level inverts its answer. When no level differs, the last compared level's
// answer for equal values stands (true when none compares).
bool CompareSubrecords(int32_t j, int32_t k, const SubrecordSort* criteria);

// For DisposeRecordBuffer: frees the removed subrecords and the block.
void DisposeSubtableLinks(Handle descriptor, RecordBuffer* buffer);
