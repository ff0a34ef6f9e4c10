// The storage checks. Read-only: pages not in the cache are read straight
// from their files, so the walk neither fills nor flushes the cache.
#include "engine/storage/storage_check.h"

#include <cstring>

#include "engine/storage/cache_frames.h"
#include "engine/storage/data_storage.h"
#include "engine/storage/segment_head.h"
#include "engine/storage/space_map.h"
#include "engine/storage/storage_errors.h"
#include "foundation/resources/data_segments.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_space.h"
#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"

namespace storage {

namespace {

void Note(std::vector<StorageProblem>* out, PageAddress address, const std::string& what) {
  out->push_back({address, what});
}

// The page as it stands (cached or in its file), checked.
OSErr CheckedCopy(PageAddress address, uint8_t* copy) {
  // A cached page may be newer than its file, so the frame is preferred. Sealing is done on the
  // copy, which leaves the frame itself unchanged.
  int32_t frame = FindFrame(address);
  if (frame >= 0) {
    std::memcpy(copy, FrameBytes(frame), kPageSize);
    SealPage(copy);
  } else {
    OSErr err = ReadNewestImage(address, copy);
    if (err) return err;
  }
  return CheckPage(copy, kPageAny, address, DataIdentityLow());
}

// Problems are noted and the walk goes on, so one run reports as many as it can find. Only a
// missing head or file record ends it early, because the checks below need both.
void CheckSegment(int16_t segment, std::vector<StorageProblem>* out) {
  Segment& s = Store().segments[segment - 1];
  uint8_t* head = HeadBytes(segment);
  int32_t length = 0;
  if (GetEOF(s.refNum, &length)) Note(out, s.head, "segment file length unknown");
  int16_t index = RFFileIndex(s.refNum);
  ResFileRec* rec = RFFileAt(index);
  if (!head || !rec) {
    Note(out, s.head, "segment head missing");
    return;
  }
  if (CheckHeadPage(head, segment, length, rec->dataLength)) Note(out, s.head, "head page extents unsound");
  for (const Extent& x : s.extents) {
    // Turns the extent into resource units and looks up its two end units. An extent that starts
    // at unit 4 and spans 8 units gives 4 and 11; without the -1 the unit after the extent would
    // be tested.
    int32_t first = x.position / kResUnit;
    int32_t last = (x.position + x.pages * kPageSize) / kResUnit - 1;
    if (!SpaceUnitInUse(index, first) || !SpaceUnitInUse(index, last))
      Note(out, MakeDataAddress(x.position, segment), "extent not allocated in the resource file");
  }
  if (PageMapState(s.head) != kMapWhole) Note(out, s.head, "head page not marked in use");
  for (PageAddress m : s.mapPages)
    if (PageMapState(m) != kMapWhole) Note(out, m, "map page not marked in use");
  std::vector<uint8_t> copy(kPageSize);
  int32_t total = SegmentPageCount(segment);
  for (int32_t n = 0; n < total; ++n) {
    PageAddress a = SegmentPageAddress(segment, n);
    // A free page may hold anything, or never have been written, so its contents are not judged.
    if (PageMapState(a) == kMapFree) continue;
    OSErr err = CheckedCopy(a, copy.data());
    if (err == kErrForeign) Note(out, a, "page of another database");
    else if (err == kErrStalePage) Note(out, a, "older copy of the page than the one last written (a lost write)");
    else if (err) Note(out, a, "page unreadable or failing its checksum");
  }
}

}  // namespace

// 0 means that the walk ran, not that nothing was found: the findings are in the list, which is
// emptied first even when no storage is open.
OSErr CheckDataStorage(std::vector<StorageProblem>* problems) {
  problems->clear();
  if (!DataStorageOpen()) return kErrNotOpen;
  for (int16_t i = 1; i <= Store().segmentCount; ++i) CheckSegment(i, problems);
  const uint8_t* head = HeadBytes(1);
  int32_t tables = LoadLE16(head + kHeadTablePageCount);
  for (int32_t i = 0; i < tables; ++i) {
    PageAddress a = PageAddress(LoadLE32(head + kHeadTablePages + 4 * i));
    if (PageMapState(a) != kMapWhole) Note(problems, a, "segment-table page not marked in use");
  }
  // A slot of 0 is unset and passes. Unlike a segment-table page, a root may carry any map state
  // except free.
  for (int32_t slot : {kRootDirectory, kRootIndexHeaders}) {
    PageAddress a = PageAddress(GetStorageRoot(slot));
    if (a && PageMapState(a) == kMapFree) Note(problems, a, "root slot names a free page");
  }
  return 0;
}

}  // namespace storage
