#include "foundation/resources/data_segments.h"

#include "foundation/memory/wide_counter.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_format.h"
#include "foundation/resources/swap_templates.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/base/random_number.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

Handle DataSegmentTable = nullptr;
int16_t DataSegmentCount = 0;
int16_t CurrentSegment = 0;
int16_t CurrentSegmentFile = 0;
uint8_t NativeByteOrder = 1;
Handle DataDirectory = nullptr;
int32_t DataDirectoryAddress = 0;
uint8_t DirectoryChanged = 0;
uint8_t UnsavedChanges = 0;
int32_t LogFileReference = 0;

namespace {

// The segment's record, null when the table does not hold it.
const uint8_t* SegmentRecord(int16_t segment) {
  if (!DataSegmentTable || segment < 1 || segment > DataSegmentCount) return nullptr;
  int64_t end = int64_t(segment) * kSegmentRecordSize;
  if (end > HandleByteSize(DataSegmentTable)) return nullptr;
  return reinterpret_cast<const uint8_t*>(*DataSegmentTable) + (segment - 1) * kSegmentRecordSize;
}

uint8_t* DirectoryBytes(int32_t needed) {
  if (!DataDirectory || HandleByteSize(DataDirectory) < needed) return nullptr;
  return reinterpret_cast<uint8_t*>(*DataDirectory);
}

}  // namespace

int32_t SegmentEndPosition(int16_t segment) {
  const uint8_t* r = SegmentRecord(segment);
  return r ? int32_t(LoadLE32(r + kSegmentEndOffset)) : 0;
}

int16_t SegmentFileNumber(int16_t segment) {
  const uint8_t* r = SegmentRecord(segment);
  return r ? int16_t(LoadLE16(r + kSegmentFileNumberOffset)) : 0;
}

int32_t DataSegmentTableSize() { return DataSegmentTable ? HandleByteSize(DataSegmentTable) : 0; }

OSErr SeekDataAddress(int32_t address, int32_t offset) {
  int16_t segment = DataAddressSegment(address);
  if (segment > DataSegmentCount || !SegmentRecord(segment)) return LastOSError = qzerr::kEndOfFile;
  CurrentSegment = segment;
  CurrentSegmentFile = SegmentFileNumber(segment);
  return FileSetPos(DataAddressPosition(address) + offset, CurrentSegmentFile);
}

OSErr ReadDataAt(void* buffer, int32_t count, int32_t address, int32_t offset, bool seek) {
  if (seek) {
    OSErr err = SeekDataAddress(address, offset);
    if (err) return err;
  }
  int16_t file = SegmentFileNumber(DataAddressSegment(address));
  if (!file) return LastOSError = qzerr::kEndOfFile;
  return FileRead(buffer, count, file);
}

OSErr WriteDataDirectory() {
  if (!DataDirectory) return LastOSError = qzerr::kNilHandle;
  OSErr err = SeekDataAddress(DataDirectoryAddress, 0);
  if (err) return err;
  int32_t size = HandleByteSize(DataDirectory);
  if (NativeByteOrder) return FileWrite(*DataDirectory, size, CurrentSegmentFile);
  uint8_t state = GetHandleFlags(DataDirectory);
  LockHandle(DataDirectory);
  err = SwapByTemplateToFile(48, *DataDirectory, 0, nullptr, size);
  if (!err) err = FileWrite(*DataDirectory, size, CurrentSegmentFile);
  // Turns back what the first swap turned; a failure is the one kept above.
  (void)SwapByTemplate(48, *DataDirectory, 0, nullptr, size);
  SetHandleFlags(DataDirectory, state);
  return err;
}

int16_t MarkTableChanged(int16_t table) {
  int32_t at = kDirectoryHeadSize + kDirectoryEntrySize * (table - 1) + kDirectoryEntryChanged;
  uint8_t* dir = table >= 1 ? DirectoryBytes(at + 1) : nullptr;
  if (dir) {
    dir[at] = 1;
    DirectoryChanged = 1;
    UnsavedChanges = 1;
  }
  return 1;
}

void NoteDataWrite() {
  uint8_t* dir = DirectoryBytes(kDirectoryHeadSize);
  if (!dir) return;
  WideCounter counter{int32_t(LoadLE32(dir + kDirectoryWriteCounter)),
                      LoadLE32(dir + kDirectoryWriteCounter + 4)};
  WideIncrement(&counter);
  StoreLE32(dir + kDirectoryWriteCounter, uint32_t(counter.high));
  StoreLE32(dir + kDirectoryWriteCounter + 4, counter.low);
  if (!LogFileReference && dir[kDirectoryMarkDue]) {
    uint32_t mark = uint32_t(int32_t(RandomNumber())) * CurrentTicks();
    StoreLE32(dir + kDirectoryRandomMark, mark);
    dir[kDirectoryMarkDue] = 0;
  }
  dir[kDirectoryFreshLog] = 0;
}

OSErr WriteDataStamp(int16_t first, int16_t second) {
  int16_t file = SegmentFileNumber(1);
  if (!file) return LastOSError = qzerr::kEndOfFile;
  uint8_t tag[4] = {};
  OSErr err = SetFPos(file, 1, 0);
  if (!err) err = FileRead(tag, 4, file);
  if (!err && ResFileOrder(tag) >= 0) return LastOSError = qzerr::kParam;
  uint8_t bytes[4];
  StoreLE16(bytes, uint16_t(first));
  if (NativeByteOrder) StoreLE16(bytes + 2, uint16_t(second));
  else StoreBE16(bytes + 2, uint16_t(second));
  err = SetFPos(file, 1, 4);
  if (!err) err = FileWrite(bytes, 4, file);
  if (err) return err;
  // Every segment is synced; the first that fails answers for the stamp.
  for (int16_t s = 1; s <= DataSegmentCount; ++s) {
    int16_t f = SegmentFileNumber(s);
    if (!f) continue;
    const OSErr synced = SegmentFileSync(f, first == 0);
    if (!err) err = synced;
  }
  return LastOSError = err;
}
