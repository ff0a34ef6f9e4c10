/*
 * Converts real arrays between 10-byte and 8-byte elements, one-dimensional or as records holding
 * row handles. The one-dimensional routines either build a new handle or fill an existing one, and
 * the two-dimensional ones apply them row by row. Ownership differs by direction: going to doubles
 * consumes the source and its rows, while going to stored form leaves the old array and its rows
 * for the caller to free.
 */
#include "foundation/text/real_arrays.h"

#include <cstring>

#include "foundation/text/array_record.h"
#include "foundation/text/extended80.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kStoredSize = 10;
constexpr int32_t kDoubleSize = 8;

void StoredToDoubles(const uint8_t* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    Extended80 e;
    std::memcpy(e.bytes, in + i * kStoredSize, kStoredSize);
    double d;
    Extended80ToDouble(&e, &d);
    std::memcpy(out + i * kDoubleSize, &d, kDoubleSize);
  }
}

void DoublesToStored(const uint8_t* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    double d;
    std::memcpy(&d, in + i * kDoubleSize, kDoubleSize);
    Extended80 e;
    DoubleToExtended80(&d, &e);
    std::memcpy(out + i * kStoredSize, e.bytes, kStoredSize);
  }
}

using ConvertRun = void (*)(const uint8_t*, uint8_t*, int32_t);

// Sizes round down: 25 bytes of stored reals give 2 elements and a 16-byte result. *array is
// assigned only after the conversion, and the old handle is not freed, so a caller that wants it
// gone must keep a copy of it.
OSErr ReplaceByConverted(Handle* array, int32_t fromSize, int32_t toSize, ConvertRun convert) {
  if (!array || !*array) return qzerr::kNone;
  const int32_t count = HandleByteSize(*array) / fromSize;
  // Going to stored form the data grows from 8 to 10 bytes an element, so the new size could pass
  // 32 bits.
  if (count > INT32_MAX / toSize) return qzerr::kMemFull;
  Handle converted = AllocHandle(count * toSize);
  if (!converted) return LastMemoryError();
  // Nothing below allocates, so neither block can move while it is read.
  if (count > 0)
    convert(reinterpret_cast<const uint8_t*>(**array), reinterpret_cast<uint8_t*>(*converted), count);
  *array = converted;
  return qzerr::kNone;
}

uint8_t* RecordAt(Handle records, int32_t index) {
  return reinterpret_cast<uint8_t*>(*records) + index * kArrayRecordSize;
}

int32_t RecordCount(Handle records) { return records ? HandleByteSize(records) / kArrayRecordSize : 0; }

}  // namespace

OSErr RealArrayToDoubles(Handle* array) {
  return ReplaceByConverted(array, kStoredSize, kDoubleSize, StoredToDoubles);
}

OSErr DoublesToRealArray(Handle* array) {
  return ReplaceByConverted(array, kDoubleSize, kStoredSize, DoublesToStored);
}

// A null source counts as an empty array and leaves destination with 0 bytes. The data addresses
// are taken only after the resize, which may move the block.
OSErr RealArrayToDoublesInto(Handle source, Handle destination) {
  if (!destination) return qzerr::kNilHandle;
  const int32_t count = source ? HandleByteSize(source) / kStoredSize : 0;
  if (HandleByteSize(destination) != count * kDoubleSize) {
    ResizeHandle(destination, count * kDoubleSize);
    if (OSErr err = LastMemoryError()) return err;
  }
  if (count > 0)
    StoredToDoubles(reinterpret_cast<const uint8_t*>(*source), reinterpret_cast<uint8_t*>(*destination),
                    count);
  return qzerr::kNone;
}

OSErr RealArray2DToDoubles(Handle source, Handle destination) {
  if (source == destination) return qzerr::kNone;
  const int32_t rows = RecordCount(source);
  const int32_t formerRows = RecordCount(destination);
  // Surplus rows must go before the resize, which would cut off the records holding their handles.
  for (int32_t i = rows; i < formerRows; ++i)
    if (Handle surplus = LoadArrayRecord(RecordAt(destination, i)).elements) FreeHandle(surplus);
  OSErr result = qzerr::kNilHandle;
  if (destination) {
    ResizeHandle(destination, rows * kArrayRecordSize);
    result = LastMemoryError();
  }
  const bool resized = result == qzerr::kNone;
  // This loop runs even when destination is missing or could not be resized, because the source
  // rows still have to be freed.
  for (int32_t i = 0; i < rows; ++i) {
    const ArrayRecord from = LoadArrayRecord(RecordAt(source, i));
    if (resized) {
      if (i >= formerRows) std::memcpy(RecordAt(destination, i), RecordAt(source, i), kArrayRecordSize);
      ArrayRecord to = LoadArrayRecord(RecordAt(destination, i));
      // A new record was copied from source and still holds source's row handle, which is freed
      // below; it needs a row of its own.
      if (i >= formerRows || !to.elements) to.elements = AllocHandle(0);
      OSErr err = to.elements ? RealArrayToDoublesInto(from.elements, to.elements) : LastMemoryError();
      // The first error is kept and the remaining rows are still converted.
      if (err && result == qzerr::kNone) result = err;
      // The count is one less than the number of elements: 24 bytes hold 3 doubles and give 2, and
      // an empty row gives -1.
      to.count = (to.elements ? HandleByteSize(to.elements) / kDoubleSize : 0) - 1;
      StoreArrayRecord(RecordAt(destination, i), to);
    }
    if (from.elements) FreeHandle(from.elements);
  }
  if (source) FreeHandle(source);
  return result;
}

OSErr RealArray2DToStored(Handle* array) {
  if (!array || !*array) return qzerr::kNone;
  const int32_t rows = RecordCount(*array);
  // Only the first record's tag is examined; it speaks for all rows.
  if (rows == 0 || LoadArrayRecord(RecordAt(*array, 0)).tag != kRealArrayTag) return qzerr::kNone;
  Handle stored = AllocZeroedHandle(rows * kArrayRecordSize);
  if (!stored) return LastMemoryError();
  for (int32_t i = 0; i < rows; ++i) {
    std::memcpy(RecordAt(stored, i), RecordAt(*array, i), kArrayRecordSize);
    ArrayRecord row = LoadArrayRecord(RecordAt(stored, i));
    if (OSErr err = DoublesToRealArray(&row.elements)) {
      // Only rows before i own new copies. Record i still holds the original array's row handle,
      // so a failure at row 3 frees rows 0, 1 and 2 and no more.
      for (int32_t made = 0; made < i; ++made) {
        Handle copy = LoadArrayRecord(RecordAt(stored, made)).elements;
        if (copy) FreeHandle(copy);
      }
      FreeHandle(stored);
      return err;
    }
    StoreArrayRecord(RecordAt(stored, i), row);
  }
  *array = stored;
  return qzerr::kNone;
}
