// A RecordBuffer in its stored form (stored_record.h) and back: what the data
// file, the network and the log carry of a record.
//
// Writing takes the buffer's fields in the definition's order, subrecords
// included. Reading checks the whole form first and builds nothing from a
// form that is not sound: the caller's buffer pointer is left as it was, the
// reported-error word holds 55034 and the call answers -10502. A form read
// against the present definition gives each field the definition's type:
// a stored value of another type is converted where the types are akin
// (numbers among numbers, alpha and text) and left empty otherwise; fields
// the form does not hold (a field added since it was stored) are empty;
// stored fields past the definition's count are dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/records/record_buffer.h"
#include "engine/records/stored_record.h"

// Bytes of the record's stored form, or -10502. The table and mode (-2)
// arguments are kept for callers that pass them.
int32_t StoredRecordSize(Handle descriptor, const RecordBuffer* buffer, int16_t table = 0, int16_t mode = -2);
// Appends the stored form to *out: 0, or -10502 with nothing appended.
OSErr WriteStoredRecord(Handle descriptor, const RecordBuffer* buffer, std::vector<uint8_t>* out);
// Builds a new buffer from the stored form at the start of `bytes` (`size`
// bytes available, the form may be followed by others). *used gets the
// form's size when given.
OSErr ReadStoredRecord(Handle descriptor, RecordBuffer** buffer, const uint8_t* bytes, int32_t size,
                       int32_t* used = nullptr);

// The neutral image of a buffer, and a buffer from an image (converted to
// the definition as above).
OSErr RecordBufferImage(Handle descriptor, const RecordBuffer* buffer, StoredRecordImage* image);
OSErr RecordBufferFromImage(Handle descriptor, const StoredRecordImage& image, RecordBuffer** buffer);
