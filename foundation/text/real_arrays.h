// Real arrays in their two forms, each a handle of consecutive elements:
// stored (Extended80, 10 bytes each: records, streams, the language's arrays)
// and plug-in (doubles, 8 bytes each). A two-dimensional real array is a handle
// of array records (array_record.h) whose rows are real arrays.
//
// Element counts come from the handle's size; spare bytes at the end are
// ignored. Errors are the layer's memory codes (-108 not enough memory, -109
// for a missing destination handle).
#pragma once

#include "platform/base/types.h"

// Replaces *array by a new handle of doubles converted from its Extended80
// elements. The old handle stays the caller's. A null handle gives 0 and no
// change; on a memory error *array is left as it was.
OSErr RealArrayToDoubles(Handle* array);
// The reverse: a new handle of Extended80 elements from a handle of doubles.
OSErr DoublesToRealArray(Handle* array);

// Sizes destination to 8 bytes per element of source and converts into it; on
// a memory error returns before converting.
OSErr RealArrayToDoublesInto(Handle source, Handle destination);

// Converts a stored-form two-dimensional array into an existing plug-in-form
// one: destination takes source's record count (surplus rows freed, new
// records get new rows with source's tag and current element) and each row's
// doubles, with its count set to match. source, its rows included, is always
// freed (nothing when both are one handle); the answer is the first memory
// error, after which destination rows may be short.
OSErr RealArray2DToDoubles(Handle source, Handle destination);

// When the first record's tag is the real array tag: replaces *array by a new
// handle of the same records whose rows are stored-form copies. Other arrays
// are left alone (0). On an error nothing made is kept and *array is unchanged.
OSErr RealArray2DToStored(Handle* array);
