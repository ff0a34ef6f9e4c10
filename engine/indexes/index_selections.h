// Selections made along an index: the first or last n records in key
// order, the selection sorted in key order, and the records whose key
// answers a comparison marked in a record bitmap.
//
// Each call takes the index for the time of the walk (BeginIndexAccess)
// and releases it. Only stored records are in an index: the running
// transaction's new records are left out of the first-n selections and
// keep their places after the stored records when a selection is sorted.
//
// Errors (returned, left in EngineError): -9970 (55566 in
// EngineReportedError) when the field has no index or it cannot be taken;
// 55564 a table without a state in this process; -108; a page error of
// the walk. A failed call leaves the selection or bitmap as it was.
#pragma once

#include <cstdint>

#include "engine/indexes/index_key.h"
#include "platform/base/types.h"

// The table's selection becomes the first n records in the field's key
// order (a negated table: the last n), made through a record bitmap, so in
// record order; n <= 0 empties it.
OSErr SelectFirstByIndex(int16_t table, int16_t field, int32_t n);
// The same, true when done.
bool SelectByIndexRange(int16_t table, int16_t field, int32_t n);

// Sorts the table's current selection in the order of the field's index
// (position 0).
OSErr IndexSort(int16_t table, int16_t field, bool ascending);

// Query comparators and how a search combines its matches with the bitmap
// (the logic of a query line: the first line and "or" set the bits of the
// matches, "and" keeps only them, "except" clears them).
enum IndexComparator : int16_t { kCompareEqual = 1, kCompareNotEqual, kCompareGreater, kCompareGreaterOrEqual,
                                 kCompareLess, kCompareLessOrEqual };
enum IndexSearchMode : int16_t { kSearchFirst = 0, kSearchAnd = 1, kSearchOr = 2, kSearchExcept = 3 };

// Marks in `bits` (a record bitmap of the index's table) the records whose
// key compares with `key` as the comparator says (equality as the database
// compares texts: other capitals are equal; an alpha key holding the
// wildcard "@" matches as a pattern for = and #), combined by mode.
OSErr IndexSearch(int32_t index, const SearchKey& key, int16_t comparator, int16_t mode, Handle bits);
