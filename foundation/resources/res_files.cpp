// The table of open resource files and the life of a file in it.
//
// A record exists only for a file whose header, page table and map were read
// and checked whole; nothing is written to a file before that. `disk` is
// always the header as it stands on disk, so marking a file open (flags 1,
// when RFOpenFile returns) or closed (flags 0, when RFCloseFile returns)
// never makes it name structures that were not written. Between updates the
// map, the data length and the pages live in memory only (res_update.cpp).
#include "foundation/resources/res_files.h"

#include <cstring>
#include <vector>

#include "foundation/memory/engine_error.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/os_error.h"
#include "foundation/resources/res_change_log.h"
#include "foundation/resources/res_map.h"
#include "foundation/resources/res_space.h"
#include "foundation/resources/resource_byte_order.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

OSErr RFError = 0;
OSErr RFIOError = 0;
uint8_t RFLoadSwitch = 1;
uint8_t RFOneFileSwitch = 0;

namespace {

constexpr OSErr kNotResourceFile = -1;
constexpr OSErr kVersion0InUse = 4;
constexpr OSErr kDamaged = -2;
constexpr OSErr kUnknownFile = -4;

struct Manager {
  bool initialised = false;
  Handle table = nullptr;  // ResFileRec per open file
  int16_t count = 0;
  // A 1-based index into the table, as is the default below. Any value under 1 means none: -1 at
  // the start, and 0 after file 1 closes while it was current and others stay open.
  int16_t current = -1;
  int16_t fallback = -1;   // the default file
};

Manager& M() {
  static Manager m;
  return m;
}

// Points into the table's handle, so take it afresh after the table has been resized. The table is
// null until the first record is added; callers check the index against the count first.
ResFileRec* Records() { return reinterpret_cast<ResFileRec*>(*M().table); }

OSErr ReadAt(int16_t ref, int32_t position, void* buffer, int32_t count) {
  OSErr err = SetFPos(ref, 1, position);
  int32_t n = count;
  if (!err) err = FSRead(ref, &n, buffer);
  RFIOError = err;
  return err;
}

// The common exit of a failed open or create: records the error and answers -1 in place of a
// reference number. A ref of 0 means there is no fork left to close.
int16_t Fail(OSErr err, int16_t ref) {
  RFError = err;
  if (ref) (void)FSClose(ref);  // the open already failed with `err`
  return -1;
}

bool Busy(OSErr err) { return err == qzerr::kFileBusy || err == qzerr::kOpenWrite; }

// Opens the data fork: read-only when asked or when the file cannot be
// written, but never beside another writer.
OSErr OpenFork(const FileSpec* spec, bool* readOnly, int16_t* ref) {
  // A nonzero probe means writing was refused. The errors listed end the open; any other turns
  // *readOnly on, and the caller copies that into the record, where it keeps RFWriteHeader from
  // writing.
  if (!*readOnly && ProbeFileWrite(spec, false)) {
    if (Busy(LastOSError) || LastOSError == qzerr::kFileNotFound ||
        LastOSError == qzerr::kDirNotFound || LastOSError == qzerr::kNoSuchVolume) {
      return LastOSError;
    }
    *readOnly = true;
  }
  return OpenDataForkFromSpec(spec, *readOnly ? 1 : 3, ref);
}

// Reads and checks the page table and the map of an opened file into `rec`.
OSErr LoadStructures(ResFileRec* rec, int32_t fileLength, uint32_t now, bool keepStamps) {
  int32_t pages = ResPagesFor(rec->dataLength);
  // The order of the tests matters: pages is bounded before 4 * pages is formed, and the position
  // is widened to 64 bits so that a damaged value near INT32_MAX cannot wrap round and pass.
  if (rec->dataLength < kResUnit || rec->dataLength % kResUnit != 0 || pages > kResMaxPages ||
      rec->pageTablePosition < kResHeaderSize ||
      int64_t(rec->pageTablePosition) + 4 * pages > fileLength) {
    return kDamaged;
  }
  std::vector<uint8_t> table(size_t(pages) * 4);
  if (ReadAt(rec->refNum, rec->pageTablePosition, table.data(), pages * 4)) return kDamaged;
  if (!SpaceInit(rec, pages)) return qzerr::kMemFull;
  for (int32_t j = 0; j < pages; ++j) {
    int32_t at = int32_t(LoadFile32(&table[size_t(j) * 4], rec->native));
    // Each bitmap page must start on a unit boundary past the first unit and lie wholly inside the
    // file.
    if (at < kResUnit || at % kResUnit != 0 || int64_t(at) + kResPageBytes > fileLength) {
      return kDamaged;
    }
    SpaceSetPagePosition(rec, j, at);
  }
  // The map is read within its blocks: an update that stopped between the
  // header and an in-place map leaves a size that differs within them.
  if (rec->mapSize < 2 || rec->mapPosition < kResHeaderSize || rec->mapPosition >= fileLength) {
    return kDamaged;
  }
  int64_t span = int64_t(ResMapBlocksFor(rec->mapSize)) * kResMapBlock;
  // The last map block may be cut short by the end of the file. With the map at 4096 in a file of
  // 5000 bytes, at most 904 bytes are read.
  if (span > fileLength - rec->mapPosition) span = fileLength - rec->mapPosition;
  std::vector<uint8_t> bytes(static_cast<size_t>(span));
  if (ReadAt(rec->refNum, rec->mapPosition, bytes.data(), int32_t(span))) return kDamaged;
  // The parser gets the smaller of the recorded data length and the real file length as the end of
  // the data.
  int32_t dataEnd = rec->dataLength < fileLength ? rec->dataLength : fileLength;
  int32_t used = 0;
  OSErr err = MapFromBytes(bytes.data(), int32_t(span), rec->native, dataEnd, now, keepStamps,
                           &rec->map, &used);
  if (err) return err == qzerr::kMemFull ? err : kDamaged;
  // The bytes the map really took must need as many blocks as the size in the header; within that,
  // the parsed size replaces the recorded one.
  if (ResMapBlocksFor(used) != ResMapBlocksFor(rec->mapSize)) return kDamaged;
  rec->mapSize = used;
  return 0;
}

// Also called on a record whose loading stopped part way. It neither closes the fork nor takes the
// record out of the table; both are left to the caller.
void FreeRecord(ResFileRec* rec) {
  SpaceFree(rec);
  RFFreeMap(rec->map);
  rec->map = nullptr;
}

// Appends the record to the table and makes it current.
bool AddRecord(const ResFileRec& rec) {
  // The record is copied bytewise, handles included, so after success the table owns them and the
  // caller must not free its copy. After a failure the count is unchanged and the caller still
  // owns them. With two files open, the new record goes to slot 2 and becomes current as index 3.
  Manager& m = M();
  if (!m.table) m.table = AllocHandle(0);
  if (!m.table) return false;
  ResizeHandle(m.table, (m.count + 1) * int32_t(sizeof(ResFileRec)));
  if (LastMemoryError()) return false;
  Records()[m.count] = rec;
  m.count = int16_t(m.count + 1);
  m.current = m.count;
  return true;
}

// The one path behind all opens of existing files: fork, header, structures, table record, and the
// open mark last. With version0 set it insists on the exact first tag in little-endian order,
// ignores the open mark, keeps the time stamps and writes nothing to the file.
int16_t Open(const FileSpec* spec, bool readOnly, bool evenIfInUse, bool version0) {
  if (!M().initialised) RFInit();
  uint32_t now = 0;
  EngineError = ReadClockSeconds(&now);
  int16_t ref = 0;
  OSErr err = OpenFork(spec, &readOnly, &ref);
  EngineError = RFIOError = err;
  if (err) return Fail(err, 0);

  uint8_t bytes[kResHeaderSize] = {};
  int32_t fileLength = 0;
  err = GetEOF(ref, &fileLength);
  int32_t n = kResHeaderSize;
  if (!err) err = ReadAt(ref, 0, bytes, n);
  int16_t order = ResFileOrder(bytes);
  if (version0 && LoadLE32(bytes) != kResTagFirst) order = -1;
  // Judged before err, so a header that could not be read and whose bytes name no byte order is
  // answered as not a resource file, not with the read error.
  if (order < 0) {
    RFIOError = kNotResourceFile;
    return Fail(kNotResourceFile, ref);
  }
  if (err) return Fail(err, ref);

  ResFileRec rec{};
  rec.refNum = ref;
  rec.native = uint8_t(order);
  rec.swapMode = order ? -1 : 0;
  rec.readOnly = readOnly ? 1 : 0;
  DecodeResHeader(bytes, rec.native, &rec.disk);
  // Without the marker the flags field is not relied on: the file counts as not open, and the
  // marker reaches the disk with the next header written.
  if (!version0 && rec.disk.marker != kResMarker) {
    rec.disk.flags = 0;
    rec.disk.marker = kResMarker;
  }
  bool wasOpen = (rec.disk.flags & 1) != 0;
  if (!version0 && wasOpen && !evenIfInUse) {
    return Fail(rec.disk.tag == kResTagFirst ? kVersion0InUse : kNotResourceFile, ref);
  }
  rec.tag = rec.disk.tag;
  rec.dataLength = rec.disk.dataLength;
  rec.mapPosition = rec.disk.mapPosition;
  rec.pageTablePosition = rec.disk.pageTablePosition;
  rec.mapSize = rec.disk.mapSize;
  err = LoadStructures(&rec, fileLength, now, version0);
  if (err) {
    FreeRecord(&rec);
    return Fail(err, ref);
  }
  if (!AddRecord(rec)) {
    FreeRecord(&rec);
    return Fail(qzerr::kMemFull, ref);
  }
  if (version0) {
    // The record now lives in the table, so the local copy must not be changed instead. Only the
    // working tag becomes the new one; `disk` keeps the old tag, so a header written from it
    // before an update still describes the old file.
    ResFileRec* r = RFFileAt(M().count);
    r->tag = kResTagNew;
    MapSetChanged(r->map, true);
  } else if (!readOnly && !wasOpen) {
    // Nothing is written before the whole file has been read and checked.
    err = RFWriteHeaderFlags(M().count, 1);
    if (err) {
      // Closing releases the fork and the record, hence the 0 passed to Fail. Fail must come
      // second because RFCloseFile sets RFError itself.
      RFCloseFile(ref, false);
      return Fail(err, 0);
    }
  }
  RFNoteResourcesChanged();
  RFError = 0;
  return ref;
}

}  // namespace

// Drops the table without closing forks or freeing the maps of its records, so files must be
// closed before it is called again. Opening or creating a file calls it when it has not run yet.
void RFInit() {
  Manager& m = M();
  if (m.table) FreeHandle(m.table);
  m = Manager{};
  m.initialised = true;
  RFError = RFIOError = 0;
  RFLoadSwitch = 1;
  RFOneFileSwitch = 0;
  RFChangeLogClear();
}

int16_t RFFileCount() { return M().count; }
int16_t RFCurrentIndex() { return M().current; }
int16_t RFDefaultIndex() { return M().fallback; }

ResFileRec* RFFileAt(int16_t index) {
  // An index of -1 from RFFileIndex gives null here, so callers may chain the two calls and test
  // only the result.
  if (index < 1 || index > M().count) return nullptr;
  return &Records()[index - 1];
}

int16_t RFTargetIndex() {
  Manager& m = M();
  // The fallback is stored, not just answered: after this call the default file is the current
  // one. With no default either, the result stays below 1.
  if (m.current < 1) m.current = m.fallback;
  return m.current;
}

int16_t RFFileIndex(int16_t refNum) {
  for (int16_t i = 1; i <= M().count; ++i) {
    if (Records()[i - 1].refNum == refNum) return i;
  }
  return -1;
}

int16_t RFOpenFile(const FileSpec* spec, bool readOnly, bool openEvenIfInUse) {
  return Open(spec, readOnly, openEvenIfInUse, false);
}

int16_t RFOpenVersion0File(const FileSpec* spec) { return Open(spec, false, true, true); }

int16_t RFOpenFileByPath(const char* path) {
  FileSpec spec;
  OSErr err = FileSpecFromPath(path, &spec);
  if (err) return Fail(err, 0);
  return RFOpenFile(&spec, false, true);
}

int16_t RFCreateFile(const FileSpec* spec, OSType creator, OSType fileType) {
  if (!M().initialised) RFInit();
  OSErr err = CreateFileFromSpec(spec, creator, fileType, -1);
  if (err == qzerr::kDuplicateName) {
    // The existing file is opened even when marked open. RFError is then nonzero although the call
    // succeeded, so callers must judge by the reference number.
    int16_t ref = RFOpenFile(spec, false, true);
    if (ref != -1) RFError = qzerr::kDuplicateName;
    return ref;
  }
  if (err) return Fail(err, 0);
  bool readOnly = false;
  int16_t ref = 0;
  err = OpenFork(spec, &readOnly, &ref);
  EngineError = RFIOError = err;
  if (err) return Fail(err, 0);

  static uint8_t image[kNewResFileLength];
  NewResFileImage(image);
  int32_t n = kNewResFileLength;
  err = SetFPos(ref, 1, 0);
  if (!err) err = FSWrite(ref, &n, image);
  RFIOError = err;
  if (err) return Fail(err, ref);

  // Built from the image just written instead of reading the file back: the decoded header, an
  // empty map and a single bitmap page at its fixed position.
  ResFileRec rec{};
  DecodeResHeader(image, true, &rec.disk);
  rec.tag = rec.disk.tag;
  rec.dataLength = rec.disk.dataLength;
  rec.mapPosition = rec.disk.mapPosition;
  rec.pageTablePosition = rec.disk.pageTablePosition;
  rec.mapSize = rec.disk.mapSize;
  rec.refNum = ref;
  rec.native = 1;
  rec.swapMode = -1;
  rec.readOnly = readOnly ? 1 : 0;
  rec.map = MapNew();
  if (!rec.map || !SpaceInit(&rec, 1)) {
    FreeRecord(&rec);
    return Fail(qzerr::kMemFull, ref);
  }
  SpaceSetPagePosition(&rec, 0, kNewResFirstPage);
  if (!AddRecord(rec)) {
    FreeRecord(&rec);
    return Fail(qzerr::kMemFull, ref);
  }
  RFError = 0;
  return ref;
}

int16_t RFCloseFile(int16_t refNum, bool updateFirst) {
  Manager& m = M();
  int16_t index = RFFileIndex(refNum);
  if (index < 1) {
    RFError = kUnknownFile;
    return m.count ? 0 : -1;
  }
  RFChangeLogClear();
  // A failed update does not stop the close; its error is put in RFError on the next line, which
  // is 0 when no update was asked for.
  OSErr kept = updateFirst ? RFUpdateFile(refNum) : OSErr(0);
  RFError = kept;
  ResFileRec* rec = RFFileAt(index);
  // Must precede FSClose, as it writes through the open fork. It starts from the header last
  // written, so after a failed update the file still names its earlier structures.
  const OSErr flagged = RFWriteHeaderFlags(index, 0);
  RFIOError = FSClose(rec->refNum);
  if (!RFIOError) RFIOError = flagged;
  FreeRecord(rec);
  std::memmove(Records() + index - 1, Records() + index,
               size_t(m.count - index) * sizeof(ResFileRec));
  m.count = int16_t(m.count - 1);
  ResizeHandle(m.table, m.count * int32_t(sizeof(ResFileRec)));
  // Indexes above the gap move down with their records. Closing file 2 of 3 turns a current 3 into
  // 2, the same file; a current 2 becomes 1, the file before it; a current 1 is untouched.
  if (m.current >= index) m.current = int16_t(m.current - 1);
  if (m.fallback >= index) m.fallback = int16_t(m.fallback - 1);
  if (m.count == 0) {
    m.current = m.fallback = -1;
    return -1;
  }
  return 0;
}

int16_t RFCurrentFile() {
  ResFileRec* rec = RFFileAt(M().current);
  return rec ? rec->refNum : 0;
}

namespace {

// Points the current or the default file at a reference number: -1 is
// refused, any other unknown number gives none. A current file left unset
// then falls back to the default.
int16_t PointAt(int16_t refNum, int16_t* slot) {
  // The answer is the 1-based index held in the slot, not a reference number. As the fallback
  // below runs for either slot, setting a default file while none is current makes it current too.
  if (refNum == -1) {
    RFError = kUnknownFile;
    return *slot;
  }
  RFError = 0;
  *slot = RFFileIndex(refNum);
  if (M().current < 1) M().current = M().fallback;
  return *slot;
}

}  // namespace

int16_t RFUseFile(int16_t refNum) { return PointAt(refNum, &M().current); }

int16_t RFSetDefaultFile(int16_t refNum) { return PointAt(refNum, &M().fallback); }

OSErr RFSetFileVersion(int16_t refNum, uint32_t tag) {
  int16_t index = RFFileIndex(refNum);
  if (index < 1) return RFError = kUnknownFile;
  if (!ResTagValid(tag)) return RFError = qzerr::kParam;
  ResFileRec* rec = RFFileAt(index);
  uint8_t bytes[4];
  // Only the first four bytes of the header are rewritten, in the file's own order. Both tags in
  // memory follow only once the write has succeeded, so they keep matching the disk.
  StoreFile32(bytes, tag, rec->native);
  OSErr err = RFSetFilePos(index, 0);
  int32_t n = 4;
  if (!err) err = FSWrite(rec->refNum, &n, bytes);
  RFIOError = err;
  if (!err) rec->tag = rec->disk.tag = tag;
  return RFError = err;
}

int16_t RFFileIsNative(int16_t refNum) {
  ResFileRec* rec = RFFileAt(RFFileIndex(refNum));
  if (!rec) {
    RFError = kUnknownFile;
    return 0;
  }
  return rec->native;
}

int16_t RFWantsCopies(int16_t) { return 1; }

Handle RFMapSummary(int16_t refNum) {
  ResFileRec* rec = RFFileAt(RFFileIndex(refNum));
  if (!rec) return nullptr;
  Handle map = rec->map;
  int32_t size = 2;
  // Each type takes 6 bytes for its count and type, and each entry 6 for its id and stamp. One
  // type with three entries gives 2 + 6 + 18 = 26 bytes.
  for (int16_t t = 1; t <= MapTypeCount(map); ++t) size += 6 + 6 * BlockCount(MapBlock(map, t));
  Handle summary = AllocHandle(size);
  if (!summary) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*summary);
  StoreLE16(p, uint16_t(MapTypeCount(map)));
  p += 2;
  for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
    Handle block = MapBlock(map, t);
    int16_t n = BlockCount(block);
    StoreLE16(p, uint16_t(n));
    StoreLE32(p + 2, BlockType(block));
    p += 6;
    for (int16_t e = 0; e < n; ++e) StoreLE16(p + 2 * e, uint16_t(BlockEntries(block)[e].id));
    p += 2 * n;
    for (int16_t e = 0; e < n; ++e) StoreLE32(p + 4 * e, BlockEntries(block)[e].timeStamp);
    p += 4 * n;
  }
  return summary;
}

int32_t RFPurge(int32_t bytesWanted) {
  if (!M().initialised) return bytesWanted;
  Handle growing = GrowZoneHandle();
  int64_t total = 0;
  for (int16_t i = 1; i <= M().count; ++i) {
    Handle map = RFFileAt(i)->map;
    for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
      Handle block = MapBlock(map, t);
      for (int16_t e = 0; e < BlockCount(block); ++e) {
        // Changed data is kept because the file does not hold it yet, and the handle the memory
        // manager is growing must not vanish under it. A freed entry stays in the map with a null
        // handle.
        ResEntry& entry = BlockEntries(block)[e];
        // A locked handle may have pointers into it; it is never freed here.
        if (!entry.handle || entry.handle == growing || !(entry.attributes & kResAttrPurgeable) ||
            (entry.attributes & (kResAttrChanged | kResAttrLocked))) {
          continue;
        }
        total += HandleByteSize(entry.handle);
        FreeHandle(entry.handle);
        entry.handle = nullptr;
        // The product is formed in 64 bits so that a large request cannot overflow. For 1000 bytes
        // wanted, the walk stops once more than 4000 are freed.
        if (total > int64_t(bytesWanted) * 4) return int32_t(total);
      }
    }
  }
  return int32_t(total > INT32_MAX ? INT32_MAX : total);
}

OSErr RFSetFilePos(int16_t index, int32_t position) {
  ResFileRec* rec = RFFileAt(index);
  OSErr err = SetFPos(rec->refNum, 1, position);
  int32_t end = 0;
  // Seeking past the end fails, but space the data length already counts may not be in the file
  // yet. Only positions less than 512 bytes beyond that length may grow the file; others keep the
  // error.
  if (err == qzerr::kEndOfFile && int64_t(position) < int64_t(rec->dataLength) + 512 &&
      GetEOF(rec->refNum, &end) == 0 && position > end) {
    static const uint8_t zeros[512] = {};
    // Rounded up to whole blocks: with the end at 1000 and position 1300, one block is written,
    // the file grows to 1512 and the position is then set again.
    int32_t blocks = (position - end + 511) / 512;
    err = SetFPos(rec->refNum, 2, 0);
    for (int32_t b = 0; b < blocks && !err; ++b) {
      int32_t n = 512;
      err = FSWrite(rec->refNum, &n, zeros);
    }
    if (!err) err = SetFPos(rec->refNum, 1, position);
  }
  RFIOError = err;
  return err;
}

OSErr RFWriteHeaderFlags(int16_t index, int32_t flags) {
  ResHeader h = RFFileAt(index)->disk;
  h.flags = flags;
  return RFWriteHeader(index, h);
}

void RFConvertData(const ResFileRec* rec, ResType type, void* data, int32_t size, bool toFile) {
  // The conversion works in place, so a buffer turned to the file's order must be turned back
  // before it is used as machine data.
  if (rec->native || !data || size <= 0) return;
  if (toFile) SwapResourceToFile(type, static_cast<Ptr>(data), size);
  else SwapResourceToMachine(type, static_cast<Ptr>(data), size);
}

OSErr RFWriteHeader(int16_t index, const ResHeader& h) {
  ResFileRec* rec = RFFileAt(index);
  // Answers success without touching `disk`, so callers need no test of their own for read-only
  // files.
  if (rec->readOnly) return 0;
  uint8_t bytes[kResHeaderSize];
  EncodeResHeader(h, rec->native, bytes);
  OSErr err = RFSetFilePos(index, 0);
  int32_t n = kResHeaderSize;
  if (!err) err = FSWrite(rec->refNum, &n, bytes);
  RFIOError = err;
  if (!err) rec->disk = h;
  return err;
}
