// The serialised form of language values and variable references in a
// MemStream: an interchange format (client requests, stored request blocks,
// variables packed into BLOBs, variable import and export), exact byte for
// byte in both byte orders.
//
// A value is its tag byte, then a payload by tag; every number follows the
// stream's byte order, reals are 10-byte extended reals (in little-endian
// x87 order, or the classic big-endian one when the swap flag is set).
//   1 real            the extended real
//   2 text            16-bit length n (read as signed), n bytes
//   4 date            day, month, year, 16 bits each
//   6 boolean         1 byte
//   9 longint, 11 time  32 bits
//   10 picture, 30 BLOB 32-bit length n, n bytes (a picture of 11 bytes or
//                     more has its 10-byte header swapped as five 16-bit
//                     values when the swap flag is set)
//   24 fixed string   16-bit maximum, then the PString
//   14..19, 21, 22 arrays  32-bit count c, 32-bit current element, elements
//                     0..c (none for a negative count); see value_stream.cpp
//   other tags        nothing after the tag
// A variable reference is 42 bytes: the 32-byte body, the element index and
// second index in the stream's order, the 16-bit scope always in machine
// order (it was never swapped, and stored data keep it so).
//
// Reading checks every length and count against the bytes left before it
// allocates. A failed read answers -1 (data too short), -50 (a negative
// length) or -108 (memory), and leaves the value undefined with nothing
// allocated. Writes answer the stream's first error (sticky, mem_stream.h).
// The value read belongs to the caller (ClearValue frees it).
#pragma once

#include "foundation/memory/mem_stream.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/memory/variable_ref.h"

// Bytes of a variable reference in a stream.
constexpr int32_t kVariableRefSize = 42;

OSErr MemStreamWriteValue(MemStream* stream, const TaggedValue* value);
OSErr MemStreamReadValue(MemStream* stream, TaggedValue* value);
// Writes the reference (resolving it first while compiled code is loaded)
// and, when a value is given and the reference was written, the value.
OSErr MemStreamWriteVariable(MemStream* stream, VariableRef* ref, const TaggedValue* value);
OSErr MemStreamReadVariable(MemStream* stream, VariableRef* ref, TaggedValue* value);
// Reads 16 bytes into a block value (tag 3), swapped as eight 16-bit numbers
// with the swap flag; the value is undefined when they are not there.
OSErr MemStreamReadShortBlock(MemStream* stream, TaggedValue* value);
