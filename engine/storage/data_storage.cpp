// The data file and its segments.
//
// Invariants kept here:
// - A file is written only after it passed every check of the open: the
//   resource file's own, the root resource, the identity, the head page and
//   its extents. A refused file is closed untouched.
// - An extent is on disk in the resource file's space bitmap (update +
//   sync) before any head page names it, so after a crash an extent may be
//   leaked, never given twice.
// - Every segment's head page stays pinned while the storage is open; the
//   Segment mirrors (extents, map pages) always equal the head pages in the
//   cache, rollbacks included.
// - Segment creation writes its head and map pages straight to the new file
//   and syncs before anything names the segment.
#include "engine/storage/data_storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include "engine/storage/cache_frames.h"
#include "engine/storage/checkpoint.h"
#include "engine/storage/commit_scope.h"
#include "engine/storage/data_root.h"
#include "engine/storage/journal.h"
#include "engine/storage/page_cache.h"
#include "engine/storage/page_seals.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/data_segments.h"
#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_space.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

uint16_t DataChangeCount = 0;

namespace storage {

namespace {

constexpr OSType kCreator = 0x515A3036;      // 'QZ06'
constexpr OSType kDataType = 0x64617435;     // 'dat5'
constexpr OSType kSegmentType = 0x64617835;  // 'dax5'
// Segment-table page: +16 u16 entries in this page, entries from +20.
constexpr int32_t kTableEntriesAt = 20;
constexpr int32_t kTableEntriesPerPage = (kPageSize - kTableEntriesAt) / kSegmentRecordSize;
constexpr int32_t kSegmentPathOffset = 40;

// Joins two 32-bit draws and draws again on 0, which DecodeDataRoot refuses. Page headers are
// stamped with the low half; the root and the head pages hold all 64 bits.
uint64_t NewIdentity() {
  std::random_device device;
  uint64_t id = 0;
  while (id == 0) id = (uint64_t(device()) << 32) ^ uint64_t(device());
  return id;
}

// Segments count from 1, array slots from 0. Nothing is checked here, so the caller must hold a
// number in range.
Segment& Seg(int16_t segment) { return Store().segments[segment - 1]; }

OSErr ReadAtPosition(int16_t ref, int32_t position, uint8_t* buffer, int32_t count) {
  OSErr err = SetFPos(ref, 1, position);
  int32_t n = count;
  if (!err) err = FSRead(ref, &n, buffer);
  // FSRead puts the bytes really read in n. A short read becomes an error, so 0 means the whole
  // count is in the buffer.
  if (!err && n != count) err = qzerr::kEndOfFile;
  return err;
}

OSErr WriteAtPosition(int16_t ref, int32_t position, const uint8_t* buffer, int32_t count) {
  OSErr err = SetFPos(ref, 1, position);
  int32_t n = count;
  if (!err) err = FSWrite(ref, &n, buffer);
  return err;
}

int32_t RfDataLength(int16_t ref) {
  ResFileRec* rec = RFFileAt(RFFileIndex(ref));
  return rec ? rec->dataLength : 0;
}

// Opens a resource file, keeping the manager's current file as it was.
int16_t OpenResFile(const FileSpec* spec, bool readOnly, OSErr* err) {
  int16_t previous = RFCurrentFile();
  int16_t ref = RFOpenFile(spec, readOnly, true);
  *err = ref > 0 ? OSErr(0) : (RFError ? RFError : OSErr(qzerr::kIO));
  if (previous > 0) RFUseFile(previous);
  return ref > 0 ? ref : 0;
}

void CloseResFile(int16_t ref, bool update) {
  int16_t previous = RFCurrentFile();
  RFCloseFile(ref, update);
  if (previous > 0 && previous != ref) RFUseFile(previous);
}

// What the read-only check of a segment file found.
struct CheckedSegment {
  DataRoot root{};
  uint8_t head[kPageSize];
  std::vector<uint8_t> tablePages;  // segment 1: the segment-table pages
};

// Checks one file read-only and leaves what it read in out. Ownership comes first, from the root,
// then the head page's place, the page itself, its contents, and for segment 1 the segment-table
// pages. The first error skips the later steps but not the close at the end. An identity of 0
// accepts any database.
OSErr CheckSegmentFile(const FileSpec* spec, int16_t segment, uint64_t identity, CheckedSegment* out) {
  OSErr err = 0;
  int16_t ref = OpenResFile(spec, true, &err);
  if (!ref) return err == qzerr::kQueueEmpty || err == -2 ? kErrDamaged : err;
  err = ReadDataRoot(ref, &out->root);
  if (!err && identity && out->root.identity != identity) err = kErrForeign;
  if (!err && out->root.segment != segment) err = kErrForeign;
  int32_t fileLength = 0;
  if (!err) err = GetEOF(ref, &fileLength);
  int32_t headPos = DataAddressPosition(out->root.headAddress);
  // The sum is widened to 64 bits because a damaged address may lie within a page of the int32
  // limit.
  if (!err && (DataAddressSegment(out->root.headAddress) != segment || headPos < kResUnit ||
               int64_t(headPos) + kPageSize > fileLength))
    err = kErrDamaged;
  if (!err) err = ReadAtPosition(ref, headPos, out->head, kPageSize);
  if (err == qzerr::kEndOfFile) err = kErrDamaged;
  if (!err) err = CheckPage(out->head, kPageSegmentHead, out->root.headAddress, uint32_t(out->root.identity));
  // CheckPage was given just the low 32 bits of the identity; this tells apart two databases that
  // share them.
  if (!err && LoadLE64(out->head + kHeadIdentity) != out->root.identity) err = kErrForeign;
  if (!err) err = CheckHeadPage(out->head, segment, fileLength, RfDataLength(ref));
  if (!err && segment == 1) {
    int32_t count = LoadLE16(out->head + kHeadTablePageCount);
    out->tablePages.assign(size_t(count) * kPageSize, 0);
    for (int32_t i = 0; i < count && !err; ++i) {
      PageAddress a = PageAddress(LoadLE32(out->head + kHeadTablePages + 4 * i));
      uint8_t* page = out->tablePages.data() + size_t(i) * kPageSize;
      if (DataAddressSegment(a) != 1 || int64_t(DataAddressPosition(a)) + kPageSize > fileLength) {
        err = kErrDamaged;
        break;
      }
      err = ReadAtPosition(ref, DataAddressPosition(a), page, kPageSize);
      if (!err) err = CheckPage(page, kPageSegmentTable, a, uint32_t(out->root.identity));
      if (err == qzerr::kEndOfFile) err = kErrDamaged;
    }
  }
  CloseResFile(ref, false);
  return err;
}

// The segment table in its pages -> DataSegmentTable (machine order).
void LoadSegmentTableMirror(const std::vector<uint8_t>& pages, int16_t count) {
  if (DataSegmentTable) FreeHandle(DataSegmentTable);
  // Zeroed, because the pages may hold fewer entries than count: a new store has no table pages
  // yet, and its entry 1 stays blank until CreateDataStorage fills it.
  DataSegmentTable = AllocZeroedHandle(int32_t(count) * kSegmentRecordSize);
  DataSegmentCount = count;
  int32_t n = 0;
  for (size_t p = 0; p * kPageSize < pages.size() && n < count; ++p) {
    const uint8_t* page = pages.data() + p * kPageSize;
    int32_t here = LoadLE16(page + 16);
    for (int32_t i = 0; i < here && n < count; ++i, ++n)
      std::memcpy(*DataSegmentTable + n * kSegmentRecordSize,
                  page + kTableEntriesAt + i * kSegmentRecordSize, kSegmentRecordSize);
  }
}

// The path a segment-table entry names, as a specification.
OSErr SegmentSpecFromTable(int16_t segment, FileSpec* spec) {
  if (!DataSegmentTable || segment > DataSegmentCount) return qzerr::kFileNotFound;
  const uint8_t* e = reinterpret_cast<const uint8_t*>(*DataSegmentTable) + (segment - 1) * kSegmentRecordSize;
  char path[256];
  uint8_t length = e[kSegmentPathOffset];
  std::memcpy(path, e + kSegmentPathOffset + 1, length);
  // The length came from one byte, so it is at most 255 and the terminator fits in path[256].
  path[length] = 0;
  OSErr err = FileSpecFromPath(path, spec);
  if (err == qzerr::kFileNotFound || err == qzerr::kDirNotFound) {
    // A database folder moved as a whole: the segment beside the data file.
    FileSpec beside = Store().dataSpec;
    // Keeps the data file's folder and takes the name from the failed lookup, so FileSpecFromPath
    // must fill in the name even when it finds no file.
    std::memcpy(beside.name, spec->name, sizeof(beside.name));
    *spec = beside;
    return 0;
  }
  return err;
}

void FillSegmentEntry(int16_t segment) {
  Segment& s = Seg(segment);
  uint8_t* e = reinterpret_cast<uint8_t*>(*DataSegmentTable) + (segment - 1) * kSegmentRecordSize;
  int32_t end = 0;
  // Extents need not lie in rising order, so the furthest end counts. Two pages at 8192 end at
  // 24576, one page at 40960 ends at 49152, and 49152 is stored.
  for (const Extent& x : s.extents) end = std::max(end, x.position + x.pages * kPageSize);
  StoreLE32(e + kSegmentEndOffset, uint32_t(end));
  StoreLE16(e + kSegmentFileNumberOffset, uint16_t(s.refNum));
}

void SetSegmentPath(int16_t segment, const FileSpec* spec) {
  uint8_t* e = reinterpret_cast<uint8_t*>(*DataSegmentTable) + (segment - 1) * kSegmentRecordSize;
  char path[kPathTextLimit] = {};
  // The FileSpec names a file just made or opened, so its path is known; a path
  // that does not fit would be refused when the segment is opened again.
  (void)PathFromFileSpec(spec, path, kPathTextLimit);
  size_t length = std::min<size_t>(std::strlen(path), 255);
  e[kSegmentPathOffset] = uint8_t(length);
  std::memcpy(e + kSegmentPathOffset + 1, path, length);
}

// A new segment file: the resource file, its first extent, its head and map
// pages written and synced, then its root resource. Leaves it open.
OSErr MakeSegmentFile(const FileSpec* spec, int16_t segment, OSType type, uint64_t identity, int16_t* refOut) {
  int16_t probe = 0;
  // Looks before RFCreateFile is called, so a file already there is left as it is.
  if (OpenDataForkFromSpec(spec, 1, &probe) == 0) {
    (void)FSClose(probe);  // opened read only to learn that it exists
    return qzerr::kDuplicateName;
  }
  int16_t previous = RFCurrentFile();
  int16_t ref = RFCreateFile(spec, kCreator, type);
  OSErr err = RFError;
  if (previous > 0) RFUseFile(previous);
  if (ref <= 0) return err ? err : OSErr(qzerr::kIO);
  if (err == qzerr::kDuplicateName) {
    CloseResFile(ref, false);
    return qzerr::kDuplicateName;
  }
  const int32_t bytes = kFirstExtentPages * kPageSize;
  int32_t position = RFAllocSpace(RFFileIndex(ref), bytes);
  err = position < 0 ? (RFError ? RFError : OSErr(qzerr::kDiskFull)) : OSErr(0);
  if (!err) err = SetFileLength(ref, position + bytes);
  if (!err) err = RFUpdateFile(ref);

  PageAddress head = MakeDataAddress(position, segment);
  PageAddress map = MakeDataAddress(position + kPageSize, segment);
  std::vector<uint8_t> page(kPageSize, 0);
  if (!err) {
    StampPageHeader(page.data(), kPageSegmentHead, head, uint32_t(identity));
    StoreLE32(page.data() + kHeadVersion, kStorageVersion);
    StoreLE16(page.data() + kHeadSegment, uint16_t(segment));
    StoreLE16(page.data() + kHeadSegmentCount, segment == 1 ? 1 : 0);
    StoreLE64(page.data() + kHeadIdentity, identity);
    StoreLE16(page.data() + kHeadExtentCount, 1);
    StoreLE16(page.data() + kHeadMapCount, 1);
    StoreLE32(page.data() + kHeadExtents, uint32_t(position));
    StoreLE32(page.data() + kHeadExtents + 4, uint32_t(kFirstExtentPages));
    StoreLE32(page.data() + kHeadMapPages, uint32_t(map));
    SealPage(page.data());
    err = WriteAtPosition(ref, position, page.data(), kPageSize);
  }
  if (!err) {
    std::memset(page.data(), 0, kPageSize);
    StampPageHeader(page.data(), kPageSpaceMap, map, uint32_t(identity));
    std::memset(page.data() + kPageHeaderSize, kMapFree, kPagePayload);
    // The first two bytes stand for the head and this map page, so allocation does not hand them
    // out.
    page[kPageHeaderSize] = kMapWhole;
    page[kPageHeaderSize + 1] = kMapWhole;
    SealPage(page.data());
    err = WriteAtPosition(ref, position + kPageSize, page.data(), kPageSize);
  }
  if (!err) err = SegmentFileSync(ref, 1);
  // The root goes last: without it ReadDataRoot refuses the file, so one left half made is not
  // taken for a segment.
  if (!err) err = WriteDataRoot(ref, DataRoot{kStorageVersion, uint32_t(kPageSize), head, identity, uint16_t(segment)});
  if (err) {
    CloseResFile(ref, false);
    return err;
  }
  *refOut = ref;
  return 0;
}

// Opens a checked segment for writing and takes its mirror.
OSErr AttachSegment(const FileSpec* spec, int16_t segment, const CheckedSegment& checked) {
  OSErr err = 0;
  int16_t ref = OpenResFile(spec, false, &err);
  if (!ref) return err;
  Segment& s = Seg(segment);
  s = Segment();
  s.refNum = ref;
  s.spec = *spec;
  s.head = checked.root.headAddress;
  // The mirror comes from the checked bytes because the head is pinned later, and ReadPageFromFile
  // accepts an address only if PageAddressValid finds it in this mirror.
  LoadHeadMirror(&s, checked.head);
  if (segment > Store().segmentCount) Store().segmentCount = segment;
  return 0;
}

// Unpins every head before it closes a file or clears a slot: clearing first would lose the
// PageRef and leave the frame pinned. A slot without a file is passed over, so this also cleans up
// a half-done open.
void DetachAll(bool update) {
  StorageState& st = Store();
  for (int16_t i = st.segmentCount; i >= 1; --i) {
    Segment& s = Seg(i);
    if (s.headRef.valid()) UnpinPage(&s.headRef);
  }
  for (int16_t i = st.segmentCount; i >= 1; --i) {
    Segment& s = Seg(i);
    if (s.refNum) CloseResFile(s.refNum, update);
    s = Segment();
  }
  st.segmentCount = 0;
}

// Runs after the replay, which may have changed the head pages in the files, so each mirror is
// taken again from the pinned page. On an error the heads already pinned stay so; DetachAll lets
// them go.
OSErr PinHeads() {
  for (int16_t i = 1; i <= Store().segmentCount; ++i) {
    Segment& s = Seg(i);
    OSErr err = PinPage(s.head, kPageSegmentHead, &s.headRef);
    if (err) return err;
    LoadHeadMirror(&s, PageData(s.headRef));
  }
  return 0;
}

// The segment-table pages of the open store, read through the cache.
OSErr ReadTablePages(std::vector<uint8_t>* pages) {
  const uint8_t* head = HeadBytes(1);
  int32_t count = LoadLE16(head + kHeadTablePageCount);
  pages->assign(size_t(count) * kPageSize, 0);
  for (int32_t i = 0; i < count; ++i) {
    PinnedPage p;
    OSErr err = p.Pin(PageAddress(LoadLE32(head + kHeadTablePages + 4 * i)), kPageSegmentTable);
    if (err) return err;
    std::memcpy(pages->data() + size_t(i) * kPageSize, p.Data(), kPageSize);
  }
  return 0;
}

void ResetState() {
  StorageState& st = Store();
  st.open = false;
  st.identity = 0;
  st.segmentCount = 0;
  ClearPageSeals();
}

}  // namespace

StorageState& Store() {
  static StorageState state;
  return state;
}

// Null means a number out of range or a head not pinned, as when the storage is closed;
// GetStorageRoot and ReadDataHeaderBytes rely on that instead of asking for the open flag.
uint8_t* HeadBytes(int16_t segment) {
  if (segment < 1 || segment > Store().segmentCount) return nullptr;
  Segment& s = Seg(segment);
  return s.headRef.valid() ? PageData(s.headRef) : nullptr;
}

void LoadHeadMirror(Segment* s, const uint8_t* head) {
  // Counts are cut to the limits so that reading stays within the two lists even for a head
  // changed by replay since CheckHeadPage saw it.
  int32_t extents = std::min<int32_t>(LoadLE16(head + kHeadExtentCount), kMaxExtents);
  int32_t maps = std::min<int32_t>(LoadLE16(head + kHeadMapCount), kMaxMapPages);
  s->extents.clear();
  for (int32_t i = 0; i < extents; ++i)
    s->extents.push_back({int32_t(LoadLE32(head + kHeadExtents + 8 * i)),
                          int32_t(LoadLE32(head + kHeadExtents + 8 * i + 4))});
  s->mapPages.clear();
  for (int32_t i = 0; i < maps; ++i) s->mapPages.push_back(PageAddress(LoadLE32(head + kHeadMapPages + 4 * i)));
}

void ReloadHeadMirrors() {
  for (int16_t i = 1; i <= Store().segmentCount; ++i) {
    Segment& s = Seg(i);
    // Copied first because LoadHeadMirror empties the list. If a growth from A to A, B is rolled
    // back, the head names A again and B goes to spare, where GrowSegment finds it; the resource
    // file still counts B as taken.
    std::vector<Extent> before = s.extents;
    if (const uint8_t* head = HeadBytes(i)) LoadHeadMirror(&s, head);
    // Extents a rolled-back growth took from the file stay ours for reuse.
    for (const Extent& x : before) {
      bool kept = false;
      for (const Extent& y : s.extents) kept = kept || y.position == x.position;
      if (!kept) s.spare.push_back(x);
    }
  }
}

void AfterRollBack() {
  ReloadHeadMirrors();
  // Pages put back may have more room than the hints say, and the pages the
  // scope took are free again below the rover.
  for (int16_t i = 1; i <= Store().segmentCount; ++i) {
    Seg(i).roomFrom.fill(0);
    Seg(i).roomEnd = -1;
    Seg(i).rover = 0;
  }
}

// Proves that the counts, extents and map pages in a head can be used before anything follows
// them. The caller passes both the file's length and the length the resource file records; an
// extent must end within each.
OSErr CheckHeadPage(const uint8_t* head, int16_t segment, int32_t fileLength, int32_t rfDataLength) {
  if (LoadLE32(head + kHeadVersion) != kStorageVersion || LoadLE16(head + kHeadSegment) != segment)
    return kErrDamaged;
  int32_t extents = LoadLE16(head + kHeadExtentCount);
  int32_t maps = LoadLE16(head + kHeadMapCount);
  if (extents < 1 || extents > kMaxExtents || maps < 1 || maps > kMaxMapPages) return kErrDamaged;
  if (segment == 1) {
    int32_t segments = LoadLE16(head + kHeadSegmentCount);
    int32_t tables = LoadLE16(head + kHeadTablePageCount);
    if (segments < 1 || segments > kMaxDataSegments || tables > kMaxTablePages) return kErrDamaged;
  }
  int64_t pages = 0;
  std::vector<Extent> seen;
  for (int32_t i = 0; i < extents; ++i) {
    // The unsigned fields go into 64 bits, so a value above the int32 limit stays large and fails
    // the bounds instead of turning negative or wrapping.
    int64_t position = LoadLE32(head + kHeadExtents + 8 * i);
    int64_t count = LoadLE32(head + kHeadExtents + 8 * i + 4);
    if (position < kResUnit || position % kResUnit || count < 1 || count > kLargestExtentPages) return kErrDamaged;
    int64_t end = position + count * kPageSize;
    if (end > fileLength || end > rfDataLength) return kErrDamaged;
    // Extents are half-open ranges: one ending at 24576 and one starting there are neighbours, not
    // an overlap.
    for (const Extent& x : seen)
      if (position < int64_t(x.position) + int64_t(x.pages) * kPageSize && x.position < end) return kErrDamaged;
    seen.push_back({int32_t(position), int32_t(count)});
    pages += count;
  }
  // Each page of the segment needs its byte in a map page, so the map pages must cover the sum of
  // all extents; room to spare is allowed.
  if (int64_t(maps) * kPagesPerMapPage < pages) return kErrDamaged;
  for (int32_t i = 0; i < maps; ++i) {
    PageAddress a = PageAddress(LoadLE32(head + kHeadMapPages + 4 * i));
    bool inside = DataAddressSegment(a) == segment;
    bool found = false;
    for (const Extent& x : seen) {
      int32_t p = DataAddressPosition(a);
      // A map page must start a whole number of pages into an extent. With four pages at 8192,
      // position 16384 passes as page 1, while 12288 leaves a remainder of 4096 and fails.
      found = found || (p >= x.position && (p - x.position) % kPageSize == 0 &&
                        (p - x.position) / kPageSize < x.pages);
    }
    if (!inside || !found) return kErrDamaged;
  }
  return 0;
}

// Adds one extent to a segment: a spare one from a rolled-back growth if there is any, else new
// space in the resource file. The head page then records it, along with the map pages the larger
// total needs. A rollback undoes the page changes but not the space taken, which is why
// ReloadHeadMirrors keeps such extents. A segment flagged full is refused at once.
OSErr GrowSegment(int16_t segment) {
  if (segment < 1 || segment > Store().segmentCount) return qzerr::kParam;
  Segment& s = Seg(segment);
  if (s.full) return qzerr::kDiskFull;
  uint8_t* head = HeadBytes(segment);
  int32_t count = int32_t(s.extents.size());
  // Extents double: with one extent the next has 2 times kFirstExtentPages, with five or more 32
  // times, before the cap below. The limit on the shift also keeps the value from overflowing as
  // the list grows.
  int32_t pages = kFirstExtentPages << std::min(count, 5);
  if (pages > kLargestExtentPages) pages = kLargestExtentPages;
  int32_t total = SegmentPageCount(segment);
  Extent e{0, 0};
  if (!s.spare.empty()) {
    // Just looked at here and removed further down, once the head page is ready for change; an
    // error before that keeps it for the next try.
    e = s.spare.back();
  } else {
    // Rounds up: a total that fills its map pages exactly needs no more, one page beyond needs
    // another. Tested before RFAllocSpace, so a segment at its limit takes no space from the file.
    int32_t mapsAfter = (total + pages + kPagesPerMapPage - 1) / kPagesPerMapPage;
    if (count >= kMaxExtents || mapsAfter > kMaxMapPages) {
      s.full = true;
      return qzerr::kDiskFull;
    }
    int32_t position = RFAllocSpace(RFFileIndex(s.refNum), pages * kPageSize);
    if (position < 0) {
      if (RFError == qzerr::kDiskFull) s.full = true;
      return RFError ? RFError : OSErr(qzerr::kDiskFull);
    }
    int32_t length = 0;
    OSErr err = GetEOF(s.refNum, &length);
    // Grows the file but does not cut it: the space given may end before the present end of the
    // file.
    if (!err && length < position + pages * kPageSize) err = SetFileLength(s.refNum, position + pages * kPageSize);
    if (!err) err = RFUpdateFile(s.refNum);
    if (err) return err;
    e = {position, pages};
  }
  // Counted again because a spare extent may differ in size from the step just computed.
  int32_t mapsAfter = (total + e.pages + kPagesPerMapPage - 1) / kPagesPerMapPage;
  if (count >= kMaxExtents || mapsAfter > kMaxMapPages) {
    s.full = true;
    return qzerr::kDiskFull;
  }
  // Comes before the first store, so that the scope keeps the head as it was; after an error
  // nothing of the head has changed.
  OSErr err = MarkPageDirty(s.headRef);
  if (err) return err;
  if (!s.spare.empty() && s.spare.back().position == e.position) s.spare.pop_back();
  StoreLE32(head + kHeadExtents + 8 * count, uint32_t(e.position));
  StoreLE32(head + kHeadExtents + 8 * count + 4, uint32_t(e.pages));
  StoreLE16(head + kHeadExtentCount, uint16_t(count + 1));
  // New map pages come from the front of the new extent.
  int32_t maps = int32_t(s.mapPages.size());
  int32_t taken = 0;
  for (int32_t m = maps; m < mapsAfter; ++m, ++taken) {
    StoreLE32(head + kHeadMapPages + 4 * m, uint32_t(MakeDataAddress(e.position + taken * kPageSize, segment)));
  }
  StoreLE16(head + kHeadMapCount, uint16_t(std::max(maps, mapsAfter)));
  // The mirror must show the new extent and map addresses first: the loop below indexes mapPages
  // with them, and PageAddressValid refuses an address outside the mirrored extents.
  LoadHeadMirror(&s, head);
  for (int32_t m = maps; m < mapsAfter; ++m) {
    PageRef ref;
    err = CreatePageAt(s.mapPages[size_t(m)], kPageSpaceMap, &ref);
    if (err) return err;
    // The whole page is set free, also for pages the segment does not have yet. So a later extent
    // that fits under the existing map pages finds its bytes ready.
    std::memset(PageData(ref) + kPageHeaderSize, kMapFree, kPagePayload);
    UnpinPage(&ref);
  }
  // The map pages themselves are in use. This waits until all of them exist, since the byte for a
  // page of this extent may lie in an old or a new map page.
  for (int32_t t = 0; t < taken && !err; ++t) err = SetMapByte(MakeDataAddress(e.position + t * kPageSize, segment), kMapWhole);
  if (!err && DataSegmentTable && segment <= DataSegmentCount) FillSegmentEntry(segment);
  return err;
}

// Makes the file, closes it, opens it through OpenDataStorage so that it passes the same checks as
// any other, then writes the first segment table and runs a checkpoint. A failure after the open
// closes the storage again.
OSErr CreateDataStorage(const FileSpec* spec, const StorageOptions& options) {
  if (Store().open) return kErrAlreadyOpen;
  StorageState& st = Store();
  ResetState();
  st.identity = NewIdentity();
  st.syncMode = options.syncMode;
  st.dataSpec = *spec;
  RemovePageSeals(spec);  // a table left behind is another file's: refused as foreign
  int16_t ref = 0;
  OSErr err = MakeSegmentFile(spec, 1, kDataType, st.identity, &ref);
  if (err) return err;
  CloseResFile(ref, true);
  // From here the file is a sound empty store: open it the ordinary way.
  StorageOptions again = options;
  // OpenDataStorage resets the state, so the new identity travels in the options and is checked
  // against the file.
  again.expectedIdentity = st.identity;
  err = OpenDataStorage(spec, again);
  if (err) return err;
  if (DataSegmentTable) FreeHandle(DataSegmentTable);
  DataSegmentTable = AllocZeroedHandle(kSegmentRecordSize);
  DataSegmentCount = 1;
  SetSegmentPath(1, spec);
  FillSegmentEntry(1);
  err = RunInCommitScope([] { return WriteDataSegmentTable(); });
  if (!err) err = Checkpoint();
  if (err) (void)CloseDataStorage(true);  // a discarding close writes nothing
  return err;
}

// Opens in stages: check the files read-only, attach them for writing, replay the journal, pin the
// heads, reread the table, then check the space maps. The way out depends on the stage: at first
// nothing is attached, then DetachAll closes the files, and once the open flag is set
// CloseDataStorage does the whole cleanup.
OSErr OpenDataStorage(const FileSpec* spec, const StorageOptions& options) {
  if (Store().open) return kErrAlreadyOpen;
  StorageState& st = Store();
  ResetState();
  st.syncMode = options.syncMode;
  st.dataSpec = *spec;

  // Every file is checked read-only before any is written.
  auto first = std::make_unique<CheckedSegment>();
  OSErr err = CheckSegmentFile(spec, 1, options.expectedIdentity, first.get());
  if (err) return err;
  st.identity = first->root.identity;
  int16_t count = int16_t(LoadLE16(first->head + kHeadSegmentCount));
  LoadSegmentTableMirror(first->tablePages, count);
  std::vector<std::unique_ptr<CheckedSegment>> others;
  std::vector<FileSpec> specs;
  for (int16_t i = 2; i <= count; ++i) {
    FileSpec segmentSpec{};
    err = SegmentSpecFromTable(i, &segmentSpec);
    auto checked = std::make_unique<CheckedSegment>();
    if (!err) err = CheckSegmentFile(&segmentSpec, i, st.identity, checked.get());
    if (err) return err;
    others.push_back(std::move(checked));
    specs.push_back(segmentSpec);
  }

  err = AttachSegment(spec, 1, *first);
  for (int16_t i = 2; i <= count && !err; ++i) err = AttachSegment(&specs[size_t(i - 2)], i, *others[size_t(i - 2)]);
  if (!err) err = JournalSpecFor(spec, &st.journalSpec);
  if (err) {
    DetachAll(false);
    return err;
  }
  // Set before the replay because CloseDataStorage, the way out of the later errors, answers
  // kErrNotOpen without it.
  st.open = true;
  SetCacheFrameLimit(options.cacheFrameLimit);
  // Before the replay: the pages it writes are sealed as any write.
  LoadPageSeals(spec, st.identity);
  RecoveryReport report;
  err = RecoverJournal(&st.journalSpec, st.identity, options.repairJournal, &report);
  // Must follow the replay: that writes pages to the files, and a head pinned earlier could stay
  // in the cache in its old form.
  if (!err) err = PinHeads();
  std::vector<uint8_t> tablePages;
  if (!err) err = ReadTablePages(&tablePages);
  if (!err) {
    // A segment added by a replayed commit is opened now, checked as the others.
    int16_t nowCount = int16_t(LoadLE16(HeadBytes(1) + kHeadSegmentCount));
    LoadSegmentTableMirror(tablePages, nowCount);
    for (int16_t i = int16_t(st.segmentCount + 1); i <= nowCount && !err; ++i) {
      FileSpec segmentSpec{};
      CheckedSegment checked;
      err = SegmentSpecFromTable(i, &segmentSpec);
      if (!err) err = CheckSegmentFile(&segmentSpec, i, st.identity, &checked);
      if (!err) err = AttachSegment(&segmentSpec, i, checked);
      // PinHeads ran before this segment was attached, so its head is pinned here.
      if (!err) err = PinPage(Seg(i).head, kPageSegmentHead, &Seg(i).headRef);
    }
  }
  int32_t mapsRebuilt = 0;
  if (!err) err = CheckSpaceMaps(&mapsRebuilt);
  if (err) {
    (void)CloseDataStorage(true);  // a discarding close writes nothing
    return err;
  }
  for (int16_t i = 1; i <= st.segmentCount; ++i) FillSegmentEntry(i);
  InstallCacheRelease(true);
  CacheFlags.lastFlushTick = CurrentTicks();
  // Replayed pages are on the disk only once a checkpoint syncs them: the
  // periodic one comes for them as for any change.
  if (report.pagesWritten) UnsavedChanges = 1;
  return 0;
}

// Goes on after an error, so the storage is closed even when the answer is not 0. A normal close
// rolls back open scopes and runs a checkpoint; a discarding one does neither. Heads are unpinned
// before the cache is dropped, and the state is reset last because the earlier steps read it.
OSErr CloseDataStorage(bool discard) {
  StorageState& st = Store();
  if (!st.open) return kErrNotOpen;
  OSErr err = 0;
  if (!discard) {
    while (InCommitScope()) RollBackScope();
    err = Checkpoint();
  }
  const OSErr closed = JournalClose(!discard && !err);
  if (!err && !discard) err = closed;
  if (discard) AbandonCommitScope();
  InstallCacheRelease(false);
  DetachAll(!discard);
  DropCache();
  ResetState();
  return err;
}

namespace {
StorageEventNotice gEventNotice = nullptr;
}  // namespace

void SetStorageEventNotice(StorageEventNotice notice) { gEventNotice = notice; }

// With no notice set the text goes to stderr and the kind is dropped; text must then be a valid
// string.
void ReportStorageEvent(int16_t kind, const char* text) {
  if (gEventNotice) return gEventNotice(kind, text);
  std::fprintf(stderr, "%s\n", text);
}

bool DataStorageOpen() { return Store().open; }
uint64_t DataIdentity() { return Store().identity; }
uint32_t DataIdentityLow() { return uint32_t(Store().identity); }
int16_t StorageSegmentCount() { return Store().segmentCount; }
bool AnySegmentFull() {
  for (int16_t segment = 1; segment <= Store().segmentCount; ++segment)
    if (Seg(segment).full) return true;
  return false;
}
int16_t SegmentRefNum(int16_t segment) {
  return segment >= 1 && segment <= Store().segmentCount ? Seg(segment).refNum : 0;
}

// Answers 0 for a closed storage or a bad slot, just as for a slot holding 0; a caller that must
// tell them apart asks DataStorageOpen first.
uint32_t GetStorageRoot(int32_t slot) {
  const uint8_t* head = HeadBytes(1);
  if (!head || slot < 0 || slot >= kRootSlotCount) return 0;
  return LoadLE32(head + kHeadRootSlots + 4 * slot);
}

OSErr SetStorageRoot(int32_t slot, uint32_t value) {
  if (!Store().open) return kErrNotOpen;
  if (slot < 0 || slot >= kRootSlotCount) return qzerr::kParam;
  OSErr err = MarkPageDirty(Seg(1).headRef);
  if (!err) StoreLE32(HeadBytes(1) + kHeadRootSlots + 4 * slot, value);
  return err;
}

// The 64 bytes go in and out unconverted, so their layout and byte order are the caller's matter.
OSErr ReadDataHeaderBytes(uint8_t out[64]) {
  const uint8_t* head = HeadBytes(1);
  if (!head) return kErrNotOpen;
  std::memcpy(out, head + kHeadDataHeader, 64);
  return 0;
}

OSErr WriteDataHeaderBytes(const uint8_t bytes[64]) {
  if (!Store().open) return kErrNotOpen;
  OSErr err = MarkPageDirty(Seg(1).headRef);
  if (!err) std::memcpy(HeadBytes(1) + kHeadDataHeader, bytes, 64);
  return err;
}

// The new file is made, synced, checked, attached and pinned before one commit names it in the
// head's count and in the table together, so neither shows the segment without the other. On an
// error the slot is cleared and the count goes back.
OSErr AddDataSegment(const FileSpec* spec, int16_t* segment) {
  StorageState& st = Store();
  if (!st.open) return kErrNotOpen;
  // The commit below must be the outermost: an inner one would not reach the journal, and an outer
  // rollback could not take back the new file.
  if (InCommitScope()) return kErrNoScope;
  if (st.segmentCount >= kMaxDataSegments) return qzerr::kParam;
  int16_t number = int16_t(st.segmentCount + 1);
  int16_t ref = 0;
  OSErr err = MakeSegmentFile(spec, number, kSegmentType, st.identity, &ref);
  if (err) return err;
  CloseResFile(ref, true);
  CheckedSegment checked;
  err = CheckSegmentFile(spec, number, st.identity, &checked);
  if (!err) err = AttachSegment(spec, number, checked);
  if (!err) err = PinPage(Seg(number).head, kPageSegmentHead, &Seg(number).headRef);
  if (err) {
    if (Seg(number).refNum) {
      if (Seg(number).headRef.valid()) UnpinPage(&Seg(number).headRef);
      CloseResFile(Seg(number).refNum, false);
      Seg(number) = Segment();
      st.segmentCount = int16_t(number - 1);
    }
    return err;
  }
  Handle table = DataSegmentTable;
  int16_t oldCount = DataSegmentCount;
  ResizeHandle(DataSegmentTable, int32_t(number) * kSegmentRecordSize);
  std::memset(*DataSegmentTable + (number - 1) * kSegmentRecordSize, 0, kSegmentRecordSize);
  DataSegmentCount = number;
  SetSegmentPath(number, spec);
  FillSegmentEntry(number);
  err = RunInCommitScope([number] {
    OSErr e = MarkPageDirty(Seg(1).headRef);
    if (!e) StoreLE16(HeadBytes(1) + kHeadSegmentCount, uint16_t(number));
    if (!e) e = WriteDataSegmentTable();
    return e;
  });
  // The next open must find the segment in the file, not only in the journal.
  if (!err) err = Checkpoint();
  if (err) {
    (void)table;
    DataSegmentCount = oldCount;
    UnpinPage(&Seg(number).headRef);
    CloseResFile(Seg(number).refNum, false);
    Seg(number) = Segment();
    st.segmentCount = int16_t(number - 1);
    return err;
  }
  *segment = number;
  return 0;
}

bool PageAddressValid(PageAddress address) {
  int16_t segment = DataAddressSegment(address);
  if (address == 0 || segment > Store().segmentCount) return false;
  int32_t p = DataAddressPosition(address);
  for (const Extent& x : Seg(segment).extents)
    if (p >= x.position && (p - x.position) % kPageSize == 0 && (p - x.position) / kPageSize < x.pages) return true;
  return false;
}

// A file too short for the page counts as damage, a page that does not match its seal as stale.
// The buffer is filled even in the stale case, so go by the answer.
OSErr ReadPageFromFile(PageAddress address, uint8_t* page) {
  if (!PageAddressValid(address)) return kErrDamaged;
  OSErr err = ReadAtPosition(Seg(DataAddressSegment(address)).refNum, DataAddressPosition(address), page, kPageSize);
  if (!err && !PageSealCurrent(address, page)) err = kErrStalePage;
  return err == qzerr::kEndOfFile ? kErrDamaged : err;
}

// Reads a run of pages in one call and answers how many from the first are good. 0 covers every
// failure; ReadPageFromFile on the same address gives the reason.
int32_t ReadPagesFromFile(PageAddress first, int32_t most, uint8_t* pages) {
  if (!PageAddressValid(first) || most < 1) return 0;
  int16_t segment = DataAddressSegment(first);
  int32_t p = DataAddressPosition(first);
  for (const Extent& x : Seg(segment).extents) {
    if (p < x.position || (p - x.position) / kPageSize >= x.pages) continue;
    // A run ends with its extent: from page 2, counted from 0, of a 4-page extent with most at 8,
    // 2 pages are read.
    int32_t n = std::min(most, x.pages - (p - x.position) / kPageSize);
    if (ReadAtPosition(Seg(segment).refNum, p, pages, n * kPageSize)) return 0;
    // The run ends before an old copy; a read of that page alone reports it.
    for (int32_t k = 0; k < n; ++k)
      if (!PageSealCurrent(first + k * kPageSize, pages + size_t(k) * kPageSize)) return k;
    return n;
  }
  return 0;
}

OSErr WritePageToFile(PageAddress address, const uint8_t* page) {
  if (!PageAddressValid(address)) return kErrDamaged;
  OSErr err = WriteAtPosition(Seg(DataAddressSegment(address)).refNum, DataAddressPosition(address), page, kPageSize);
  // Noted after a successful write; noted earlier, a failed write would make the old page on disk
  // look stale.
  if (!err) NotePageWritten(address, page);
  return err;
}

OSErr WriteReplayedPage(PageAddress address, const uint8_t* page) {
  int16_t segment = DataAddressSegment(address);
  if (address == 0 || segment > Store().segmentCount) return kErrDamaged;
  // Replay may name an extent that only the replayed head page records: the
  // resource file's space, on disk before the head named it, is the bound.
  int32_t p = DataAddressPosition(address);
  int16_t ref = Seg(segment).refNum;
  if (p < kResUnit || int64_t(p) + kPageSize > RfDataLength(ref)) return kErrDamaged;
  OSErr err = WriteAtPosition(ref, p, page, kPageSize);
  if (!err) NotePageWritten(address, page);
  return err;
}

// Gives replay a page to build on, without the seal test of ReadPageFromFile. What lies past the
// end of the file reads as zeros: with 3000 bytes left the other 5192 are 0, and a page wholly
// beyond the end answers 0 with a zeroed buffer.
OSErr ReadReplayBase(PageAddress address, uint8_t* page) {
  int16_t segment = DataAddressSegment(address);
  if (address == 0 || segment > Store().segmentCount) return kErrDamaged;
  int32_t p = DataAddressPosition(address);
  int16_t ref = Seg(segment).refNum;
  if (p < kResUnit || int64_t(p) + kPageSize > RfDataLength(ref)) return kErrDamaged;
  std::memset(page, 0, kPageSize);
  int32_t length = 0;
  OSErr err = GetEOF(ref, &length);
  if (err || p >= length) return err;
  return ReadAtPosition(ref, p, page, std::min<int32_t>(kPageSize, length - p));
}

// Goes on after a failure so that the other files are still synced, and answers the first error.
OSErr SyncSegmentFiles() {
  OSErr first = 0;
  for (int16_t i = 1; i <= Store().segmentCount; ++i) {
    OSErr err = SegmentFileSync(Seg(i).refNum, 0);
    if (err && !first) first = err;
  }
  // The seals follow the pages they name onto the disk, never ahead of them.
  return first ? first : SavePageSeals();
}

}  // namespace storage

using namespace storage;

// Works from the resource manager's list, not from the store. Read-only files and empty places are
// passed over, and a failure does not keep the rest from being synced.
OSErr FlushDatabaseFiles() {
  // Every open resource file: the structure file, the data file, the segments.
  OSErr first = 0;
  for (int16_t i = 1; i <= RFFileCount(); ++i) {
    ResFileRec* rec = RFFileAt(i);
    if (!rec || rec->readOnly) continue;
    OSErr err = SegmentFileSync(rec->refNum, 1);
    if (err && !first) first = err;
  }
  return first;
}

// Copies the table in memory to its pages: the first loop adds pages that are missing, the second
// rewrites those needed. The scope joins the caller's if one is open, so AddDataSegment commits
// the table together with the segment count.
OSErr WriteDataSegmentTable() {
  if (!Store().open) return kErrNotOpen;
  if (!DataSegmentTable) return qzerr::kParam;
  return RunInCommitScope([] {
    int32_t entries = std::min<int32_t>(DataSegmentCount, kMaxDataSegments);
    // Rounds up, with at least one page: with n entries per page, 0 and n entries need 1 page, n +
    // 1 need 2.
    int32_t pagesNeeded = std::max<int32_t>(1, (entries + kTableEntriesPerPage - 1) / kTableEntriesPerPage);
    uint8_t* head = HeadBytes(1);
    int32_t have = LoadLE16(head + kHeadTablePageCount);
    OSErr err = 0;
    for (int32_t i = have; i < pagesNeeded && !err; ++i) {
      PinnedPage p;
      err = p.New(kPageSegmentTable, 1);
      if (!err) err = MarkPageDirty(Seg(1).headRef);
      if (!err) {
        head = HeadBytes(1);
        StoreLE32(head + kHeadTablePages + 4 * i, uint32_t(p.Address()));
        StoreLE16(head + kHeadTablePageCount, uint16_t(i + 1));
      }
    }
    for (int32_t i = 0; i < pagesNeeded && !err; ++i) {
      PinnedPage p;
      err = p.Pin(PageAddress(LoadLE32(HeadBytes(1) + kHeadTablePages + 4 * i)), kPageSegmentTable);
      if (!err) err = p.Dirty();
      if (err) break;
      int32_t from = i * kTableEntriesPerPage;
      int32_t here = std::max(0, std::min(kTableEntriesPerPage, entries - from));
      // Cleared first, so entries of an earlier, longer table do not stay behind the new ones.
      std::memset(p.Data() + kPageHeaderSize, 0, kPagePayload);
      StoreLE16(p.Data() + 16, uint16_t(here));
      std::memcpy(p.Data() + kTableEntriesAt, *DataSegmentTable + from * kSegmentRecordSize,
                  size_t(here) * kSegmentRecordSize);
    }
    return err;
  });
}

// Frees the pages that start within the given range, in one scope, so an error partway frees none.
// A page counts by its first byte: 10000 bytes from 8192 reach to 18192 and take in the pages at
// 8192 and 16384. A length of 0 or less does nothing.
OSErr FreeDataBlocks(int32_t address, int32_t length) {
  if (!Store().open) return kErrNotOpen;
  if (length <= 0) return 0;
  int16_t segment = DataAddressSegment(address);
  int32_t from = DataAddressPosition(address);
  int64_t to = int64_t(from) + length;
  return RunInCommitScope([&] {
    if (segment > Store().segmentCount) return OSErr(qzerr::kEndOfFile);
    for (const Extent& x : Seg(segment).extents) {
      for (int32_t k = 0; k < x.pages; ++k) {
        int64_t p = int64_t(x.position) + int64_t(k) * kPageSize;
        if (p < from || p >= to) continue;
        PageAddress a = MakeDataAddress(int32_t(p), segment);
        bool own = a == Seg(segment).head;
        for (PageAddress m : Seg(segment).mapPages) own = own || a == m;
        // The segment's head and map pages are kept even when the range covers them, and a page
        // already free is passed over, so freeing a range twice is no error.
        if (own || PageMapState(a) == kMapFree) continue;
        OSErr err = FreePageAddress(a);
        if (err) return err;
      }
    }
    return OSErr(0);
  });
}
