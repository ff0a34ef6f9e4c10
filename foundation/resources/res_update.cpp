// Updating a resource file: writing the changed resources, the map, the
// header, the bitmap pages and the page table.
//
// The rule that keeps a file whole. The header is the single switch between
// the old state and the new: it names the map and the data length, and the
// map names every resource's data. So nothing the new header or map points
// at may be written after them, and nothing the old ones point at may be
// given away before them:
//   1. the changed resources' data (into space no map on disk uses, except a
//      resource that kept its units and is rewritten in place);
//   2. a map that outgrew its blocks, into newly allocated blocks;
//   3. the bitmap pages, with every unit freed since the last update still
//      marked in use, and the page table; then a sync;
//   4. the header (flags 1): from here on the new map and length count;
//   5. a map that kept its blocks, in place, in one write; then a sync;
//   6. the old map blocks are freed, and the pages are written again with
//      the freed units clear.
// A crash before 4 leaves the old header, old map and old data (new data and
// pages only add units in use, which leaks space, never loses it); between 4
// and 5 the new header with the old map, whose entries all still stand; after
// 5 the new file with at worst units leaked. Freed units are not allocated
// again before step 6 (res_space.h), so step 1 never overwrites data the map
// on disk still uses. What no order can save is a crash inside one in-place
// write: the resource rewritten in place, or the map in step 5.
//
// A write error stops the update where it happens. The resource whose data
// failed keeps its changed bit, so a later update writes it again before any
// map names it.
#include <vector>

#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_map.h"
#include "foundation/resources/res_space.h"
#include "platform/base/errors.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"

namespace {

OSErr WriteAt(int16_t index, int32_t position, const void* bytes, int32_t count) {
  OSErr err = RFSetFilePos(index, position);
  int32_t n = count;
  if (!err) err = FSWrite(RFFileAt(index)->refNum, &n, bytes);
  RFIOError = err;
  return err;
}

// The data header and data of one entry as they go to the file.
void StoredImage(const ResFileRec* rec, ResType type, const ResEntry& e, std::vector<uint8_t>* out) {
  int32_t dataBytes = e.storedSize - kResDataHeaderSize;
  out->assign(size_t(e.storedSize), 0);
  EncodeDataHeader(type, e.id, rec->native, out->data());
  // A handle resized behind the map's back gives no more than it holds.
  int32_t have = HandleByteSize(e.handle);
  std::copy(*e.handle, *e.handle + (have < dataBytes ? have : dataBytes),
            out->begin() + kResDataHeaderSize);
  uint8_t* data = out->data() + kResDataHeaderSize;
  RFConvertData(rec, type, data, dataBytes, true);
  if (e.attributes & kResAttrProtected) {
    ResScramble(data, dataBytes, e.timeStamp, (e.attributes & kResAttrKeyVariant) != 0);
  }
}

}  // namespace

OSErr RFWriteChangedResources(int16_t index) {
  Handle map = RFFileAt(index)->map;
  for (int16_t t = 1; t <= MapTypeCount(map); ++t) {
    Handle block = MapBlock(map, t);
    for (int16_t e = 0; e < BlockCount(block); ++e) {
      if (!(BlockEntries(block)[e].attributes & kResAttrChanged)) continue;
      OSErr err = RFWriteEntryData(index, BlockType(block), e, block);
      if (err) return err;
    }
  }
  return 0;
}

namespace {

OSErr Sync(int16_t index) { return RFIOError = SegmentFileSync(RFFileAt(index)->refNum, 0); }

}  // namespace

OSErr RFWriteMap(int16_t index, int32_t position, const std::vector<uint8_t>& bytes) {
  return WriteAt(index, position, bytes.data(), int32_t(bytes.size()));
}

OSErr RFWriteEntryData(int16_t index, ResType type, int16_t entry, Handle block) {
  ResEntry e = BlockEntries(block)[entry];
  if (e.handle && e.storedSize >= kResDataHeaderSize) {
    std::vector<uint8_t> image;
    StoredImage(RFFileAt(index), type, e, &image);
    OSErr err = WriteAt(index, e.dataPosition, image.data(), int32_t(image.size()));
    if (err) return err;
  }
  BlockEntries(block)[entry].attributes &= uint16_t(~kResAttrChanged);
  return 0;
}

namespace {
RFUpdateNotice gUpdateNotice = nullptr;
}  // namespace

void RFSetUpdateNotice(RFUpdateNotice notice) { gUpdateNotice = notice; }

OSErr RFUpdateFile(int16_t refNum) {
  int16_t index = RFFileIndex(refNum);
  if (index < 1) return RFError = -4;
  if (gUpdateNotice) gUpdateNotice(refNum);
  OSErr err = RFWriteChangedResources(index);
  if (err) return RFError = err;

  ResFileRec* rec = RFFileAt(index);
  bool mapChanged = MapChanged(rec->map);
  // Nothing to write: no sync either.
  if (!mapChanged && !SpaceHasChanges(index) && rec->disk.flags == 1 &&
      rec->disk.dataLength == rec->dataLength && rec->disk.tag == rec->tag) {
    return RFError = 0;
  }
  int32_t oldPosition = rec->mapPosition, oldSize = rec->mapSize;
  int32_t newPosition = oldPosition, newSize = oldSize;
  bool moved = false;
  std::vector<uint8_t> mapBytes;
  if (mapChanged) {
    newSize = MapByteSize(rec->map);
    MapToBytes(rec->map, rec->native != 0, &mapBytes);
    moved = ResMapBlocksFor(newSize) != ResMapBlocksFor(oldSize);
    if (moved) {
      newPosition = RFAllocSpace(index, ResMapBlocksFor(newSize) * kResMapBlock - 1);
      if (newPosition < 0) return RFError;
      err = RFWriteMap(index, newPosition, mapBytes);
      if (err) {
        RFFreeSpace(index, newPosition, ResMapBlocksFor(newSize) * kResMapBlock - 1);
        return RFError = err;
      }
    }
  }
  err = SpaceWritePages(index, false);
  if (!err) err = SpaceWritePageTable(index);
  if (!err) err = Sync(index);
  if (err) return RFError = err;

  rec = RFFileAt(index);
  ResHeader h = rec->disk;
  h.tag = rec->tag;
  h.dataLength = rec->dataLength;
  h.mapPosition = newPosition;
  h.pageTablePosition = rec->pageTablePosition;
  h.mapSize = newSize;
  h.flags = 1;
  h.marker = kResMarker;
  err = RFWriteHeader(index, h);
  if (!err && mapChanged && !moved) err = RFWriteMap(index, oldPosition, mapBytes);
  if (!err) err = Sync(index);
  if (err) return RFError = err;

  rec = RFFileAt(index);
  rec->mapPosition = newPosition;
  rec->mapSize = newSize;
  MapSetChanged(rec->map, false);
  if (moved) RFFreeSpace(index, oldPosition, ResMapBlocksFor(oldSize) * kResMapBlock - 1);
  err = SpaceWritePages(index, true);
  return RFError = err;
}
