/*
 * Carries out the cache flush's writes and keeps its byte count and error words. Plain writes go
 * to a file's current mark, while block writes work out file and position from a data-file
 * address. The header write-back first seeks, which selects the segment file, and then writes
 * there, converting a copy when the file's byte order differs. Segment entries go before the
 * directory, and an error among them keeps the directory from being written in that call.
 */
#include "foundation/resources/flush_writes.h"

#include <cstring>

#include "foundation/resources/data_file.h"
#include "foundation/resources/data_segments.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"

int32_t flushedBytes = 0;
int16_t dataWritten = 0;
uint8_t SegmentTableChanged = 0;
int32_t DataSegmentTableAddress = 0;
OSErr FlushError = 0;

namespace {

constexpr int16_t kSegmentEntryTemplate = 45;
constexpr int16_t kDirectoryTemplate = 48;

void CountFlushed(int32_t count) {
  if (count > 0) flushedBytes += count;
  dataWritten = 1;
}

// Writes the first `size` of the `whole` bytes at the mark of the current
// segment, through a copy converted to the file's order when it is not ours
// (the whole structure is converted, since its template may span it all).
OSErr WriteInFileOrder(const uint8_t* bytes, int32_t whole, int32_t size, int16_t swapTemplate) {
  // The target is whichever file SeekDataAddress selected last, so a seek must come directly
  // before this call.
  if (NativeByteOrder) return WriteCounted(bytes, size, CurrentSegmentFile);
  // A copy keeps the memory in machine order even when the write fails.
  Handle copy = AllocHandle(whole);
  if (!copy) return LastOSError = qzerr::kMemFull;
  std::memcpy(*copy, bytes, size_t(whole));
  OSErr err = SwapByTemplateToFile(swapTemplate, *copy, 0, nullptr, whole);
  if (!err) err = WriteCounted(*copy, size, CurrentSegmentFile);
  FreeHandle(copy);
  return err;
}

int32_t Field(const void* entry, int index) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(entry) + 4 * index, 4);
  return v;
}

// The difference, held to 32 bits so that far-apart values keep their order.
int32_t Difference(int32_t a, int32_t b) {
  // Taken in 64 bits: 2000000000 minus -2000000000 is 4000000000, which is held to INT32_MAX;
  // wrapped to 32 bits it would turn negative and reverse the order.
  int64_t d = int64_t(a) - int64_t(b);
  if (d > INT32_MAX) return INT32_MAX;
  if (d < INT32_MIN) return INT32_MIN;
  return int32_t(d);
}

}  // namespace

OSErr WriteCounted(const void* buffer, int32_t count, int16_t file) {
  OSErr err = FileWrite(buffer, count, file);
  CountFlushed(count);
  return err;
}

// Address 130 has 2 in its low six bits, so it means segment 3 at position 128, and the offset is
// added to that.
OSErr WriteSegmentBlock(int32_t address, int32_t offset, const void* buffer, int32_t count) {
  CountFlushed(count);
  int16_t segment = DataAddressSegment(address);
  int16_t file = SegmentFileNumber(segment);
  if (segment > DataSegmentCount || file == 0) return LastOSError = qzerr::kEndOfFile;
  OSErr err = SetFPos(file, 1, DataAddressPosition(address) + offset);
  int32_t n = count;
  if (!err) err = FSWrite(file, &n, buffer);
  // A write that reports no error but stored fewer bytes than asked is turned into a disk-full
  // error.
  if (!err && n != count) err = qzerr::kDiskFull;
  return LastOSError = err;
}

OSErr WriteSegmentHeaders() {
  // Put back at the end, so writing headers alone does not mark data as written; the bytes still
  // add to flushedBytes.
  const int16_t written = dataWritten;
  OSErr err = 0;
  if (SegmentTableChanged && DataSegmentTable) {
    for (int16_t s = 1; s <= DataSegmentCount && !err; ++s) {
      // Segment 3 needs 3 * 326 = 978 bytes in the handle; a shorter table ends the loop before
      // its entry is touched.
      if (int64_t(s) * kSegmentRecordSize > HandleByteSize(DataSegmentTable)) break;
      uint8_t* entry = reinterpret_cast<uint8_t*>(*DataSegmentTable) + (s - 1) * kSegmentRecordSize;
      if (!entry[kSegmentChangedOffset] || !entry[kSegmentOpenOffset]) continue;
      if (!DataSegmentTableAddress) continue;
      // Cleared before the write so that the record stored in the file carries a zero changed
      // byte.
      entry[kSegmentChangedOffset] = 0;
      err = SeekDataAddress(DataSegmentTableAddress, (s - 1) * kSegmentRecordSize);
      if (!err) err = WriteInFileOrder(entry, kSegmentRecordSize, kSegmentRecordSize, kSegmentEntryTemplate);
      // A failed write leaves the entry changed for the next flush.
      if (err) entry[kSegmentChangedOffset] = 1;
    }
    // Kept set after an error, so the next call walks the table again; entries already written
    // have a zero changed byte and are passed over.
    if (!err) SegmentTableChanged = 0;
  }
  if (!err && DataDirectory && DataDirectoryAddress) {
    int32_t have = HandleByteSize(DataDirectory);
    int32_t size = kDirectoryHeadSize;
    if (DirectoryChanged && have >= 2) {
      int32_t tables = int16_t(LoadLE16(*DataDirectory + kDirectoryTableCount));
      // With 3 tables the size is 42 + 3 * 32 = 138 bytes; with DirectoryChanged clear only the
      // 42-byte head goes out.
      size = kDirectoryHeadSize + kDirectoryEntrySize * (tables > 0 ? tables : 0);
    }
    if (size > have) {
      err = qzerr::kParam;
    } else {
      err = SeekDataAddress(DataDirectoryAddress, 0);
      if (!err) err = WriteInFileOrder(reinterpret_cast<const uint8_t*>(*DataDirectory), have, size,
                                        kDirectoryTemplate);
      if (!err && size > kDirectoryHeadSize) DirectoryChanged = 0;
    }
  }
  dataWritten = written;
  FlushError = err;
  return LastOSError = err;
}

int32_t CompareFlushFirst(const void* a, const void* b) { return Difference(Field(a, 0), Field(b, 0)); }
int32_t CompareFlushSecond(const void* a, const void* b) { return Difference(Field(a, 1), Field(b, 1)); }
int32_t CompareFlushThird(const void* a, const void* b) { return Difference(Field(a, 2), Field(b, 2)); }
