/*
 * Turns a report document, its object list and its section table into nested chunk containers and
 * back. A container is a count, a directory and the chunk bytes. Chunks are added and fetched
 * while the directory is in machine order, so writers of the stored form swap it as their last
 * step, and readers swap it first and swap it back before returning. Handles become chunk numbers
 * counted from 1, with 0 for none. The object and section containers keep their record table as
 * the last chunk, behind the texts and contents it refers to. VTWriteReport and VTReadReport carry
 * each such container as one chunk of the outer one.
 */
#include "plugins/vtpro/model/vt_storage.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/gfx/fonts.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

// An entry is a 32-bit offset from the start of the container, a 32-bit length, a 16-bit type and
// a 16-bit number equal to the index plus 1: 4 + 4 + 2 + 2 = 12 bytes.
constexpr int32_t kDirectoryEntry = 12;
constexpr int32_t kListHead = 16;
// Name 32, marker rectangle 8, extras number 4, options 4 and ten 16-bit words 20 make 68. The
// extras number takes 4 bytes whatever the size of a native handle.
constexpr int32_t kSectionRecordBytes = 68;
constexpr int32_t kLabelBytes = 40;
constexpr int16_t kPictureKind = kVTPicture;

// 16- and 32-bit numbers in storage (big-endian) or clipboard (machine) order.
struct Order {
  // With true the number 258 is written as 01 02, with false as 02 01.
  bool big;
  uint16_t U16(const uint8_t* p) const { return big ? LoadBE16(p) : LoadLE16(p); }
  uint32_t U32(const uint8_t* p) const { return big ? LoadBE32(p) : LoadLE32(p); }
  // Only the low 16 bits of `v` are kept: -1 goes out as FF FF and S16 reads it back as -1.
  void Put16(uint8_t* p, int32_t v) const { big ? StoreBE16(p, uint16_t(v)) : StoreLE16(p, uint16_t(v)); }
  void Put32(uint8_t* p, int32_t v) const { big ? StoreBE32(p, uint32_t(v)) : StoreLE32(p, uint32_t(v)); }
  int16_t S16(const uint8_t* p) const { return int16_t(U16(p)); }
  int32_t S32(const uint8_t* p) const { return int32_t(U32(p)); }
  void PutRect(uint8_t* p, const VTRect& r) const {
    Put16(p, r.top), Put16(p + 2, r.left), Put16(p + 4, r.bottom), Put16(p + 6, r.right);
  }
  VTRect Rect(const uint8_t* p) const { return {S16(p), S16(p + 2), S16(p + 4), S16(p + 6)}; }
};
constexpr Order kStored{true};

// A PString field of `width` bytes whose length byte is cut to width - 1.
void TakeText(uint8_t* field, const uint8_t* bytes, int32_t width) {
  std::memcpy(field, bytes, size_t(width));
  // A length byte of 200 in a 32-byte field becomes 31, so loops that trust the length byte stay
  // inside the field.
  if (field[0] > width - 1) field[0] = uint8_t(width - 1);
}

// Returns a private copy, which stays valid when the handle's block later moves or is freed. A
// null handle gives no bytes.
std::vector<uint8_t> BytesOf(Handle h) {
  if (h == nullptr) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

// 16-bit fields from 76 to 116 of the header, in order.
int16_t* HeaderWords(VTReportDocument* doc) { return &doc->reserved76; }
constexpr int32_t kHeaderWordCount = 21;
// The words are reached by index from `reserved76`, so these fields must stay adjacent, 16 bits
// wide and in this order. Word 12 lands at 76 + 2 * 12 = 100, which is `reserved100`.
static_assert(offsetof(VTReportDocument, showObjectFrames) - offsetof(VTReportDocument, reserved76) ==
              2 * (kHeaderWordCount - 1));

// Record bytes 208 to 249: twenty-one 16-bit fields from `selected`.
constexpr int32_t kObjectWordCount = 21;
// The same rule for object records: word 8 lands at 208 + 2 * 8 = 224, which is `reserved224`. A
// field inserted between the two ends stops the build here instead of shifting the stored layout.
static_assert(offsetof(VTObjectRecord, recordMode) - offsetof(VTObjectRecord, selected) == 2 * (kObjectWordCount - 1));
constexpr int32_t kSectionWordCount = 10;
static_assert(offsetof(VTSectionRecord, minSpace) - offsetof(VTSectionRecord, sectionKind) ==
              2 * (kSectionWordCount - 1));

// `content` and `extras` are the chunk numbers that stand in the bytes where the record has its
// handles; no handle value is written. The links are taken from the record as they are, so the
// caller sets them for the compacted list first.
void StoreObject(const VTObjectRecord& r, int32_t content, int32_t extras, const Order& o, uint8_t* out) {
  std::memcpy(out, r.objectName, 32);
  std::memcpy(out + 32, r.displayFilter, 64);
  std::memcpy(out + 96, r.fontName, 32);
  std::memcpy(out + 128, r.recordVariable, 32);
  // Colours are stored as in memory.
  std::memcpy(out + 160, &r.foreColor, 6);
  std::memcpy(out + 166, &r.backColor, 6);
  o.PutRect(out + 172, r.bounds);
  o.Put32(out + 180, r.kind);
  o.Put32(out + 184, r.objectFlags);
  o.Put32(out + 188, r.reserved188);
  o.Put32(out + 192, r.order);
  o.Put32(out + 196, r.sourceIndex);
  o.Put32(out + 200, content);
  o.Put32(out + 204, extras);
  const int16_t* words = &r.selected;
  for (int32_t i = 0; i < kObjectWordCount; ++i) o.Put16(out + 208 + 2 * i, words[i]);
}

// The memset leaves both handle fields null. The chunk numbers come back separately, so that the
// caller can fetch the chunks and attach real handles afterwards.
void LoadObject(const uint8_t* in, const Order& o, VTObjectRecord* r, int32_t* content, int32_t* extras) {
  std::memset(r, 0, sizeof *r);
  TakeText(r->objectName, in, 32);
  TakeText(r->displayFilter, in + 32, 64);
  TakeText(r->fontName, in + 96, 32);
  TakeText(r->recordVariable, in + 128, 32);
  std::memcpy(&r->foreColor, in + 160, 6);
  std::memcpy(&r->backColor, in + 166, 6);
  r->bounds = o.Rect(in + 172);
  r->kind = o.S32(in + 180);
  r->objectFlags = o.S32(in + 184);
  r->reserved188 = o.S32(in + 188);
  r->order = o.S32(in + 192);
  r->sourceIndex = o.S32(in + 196);
  *content = o.S32(in + 200);
  *extras = o.S32(in + 204);
  int16_t* words = &r->selected;
  for (int32_t i = 0; i < kObjectWordCount; ++i) words[i] = o.S16(in + 208 + 2 * i);
}

// Takes no byte order, unlike StoreObject: a section table is written in storage order only.
// `extras` is a chunk number, 0 for a section without texts.
void StoreSection(const VTSectionRecord& r, int32_t extras, uint8_t* out) {
  std::memcpy(out, r.sectionName, 32);
  kStored.PutRect(out + 32, r.markerRect);
  kStored.Put32(out + 40, extras);
  kStored.Put32(out + 44, r.sectionOptions);
  const int16_t* words = &r.sectionKind;
  for (int32_t i = 0; i < kSectionWordCount; ++i) kStored.Put16(out + 48 + 2 * i, words[i]);
}

void LoadSection(const uint8_t* in, VTSectionRecord* r, int32_t* extras) {
  std::memset(r, 0, sizeof *r);
  TakeText(r->sectionName, in, 32);
  r->markerRect = kStored.Rect(in + 32);
  *extras = kStored.S32(in + 40);
  r->sectionOptions = kStored.S32(in + 44);
  int16_t* words = &r->sectionKind;
  for (int32_t i = 0; i < kSectionWordCount; ++i) words[i] = kStored.S16(in + 48 + 2 * i);
}

void StoreLabel(const VTSectionLabel& l, uint8_t* out) {
  // Labels are stored as in memory; their numbers are measured again on reading.
  std::memcpy(out, l.text, 32);
  std::memcpy(out + 32, &l.width, 2);
  std::memcpy(out + 34, &l.height, 2);
  std::memcpy(out + 36, &l.offsetA, 2);
  std::memcpy(out + 38, &l.offsetB, 2);
}

void LoadLabel(const uint8_t* in, VTSectionLabel* l) {
  // The cut length byte matters here, as VTMeasureSectionLabels later walks the text by it.
  TakeText(l->text, in, 32);
  std::memcpy(&l->width, in + 32, 2);
  std::memcpy(&l->height, in + 34, 2);
  std::memcpy(&l->offsetA, in + 36, 2);
  std::memcpy(&l->offsetB, in + 38, 2);
}

// A text block in stored form from a memory block (or plain text): part 1
// for storage (CR LF to CR, "<>" to 215) when `convertPart1`.
int16_t StoreTextBlock(Handle source, bool convertPart1, bool storageHead, Handle* out) {
  *out = VTDuplicate(source);
  // The work is done on a duplicate, so the source block keeps its memory form. A null source ends
  // here too and looks like a memory shortage, which is why the callers test for null before
  // calling.
  if (*out == nullptr) return kVTNoMemory;
  Handle parts[4];
  const int32_t n = VTUnpackTextBlock(out, parts);
  if (n < 0) {
    VTFreeHandle(out);
    return int16_t(n);
  }
  int16_t err = 0;
  // Objects' texts and scripts ask for this conversion, section texts do not. The other parts are
  // packed again as they were unpacked.
  if (convertPart1) {
    err = VTConvertLineEnds(parts[0], kVTToStorage);
    if (err == 0) err = VTConvertIPMarks(parts[0], kVTToStorage);
  }
  if (err != 0) {
    VTFreeTextParts(parts);
    VTFreeHandle(out);
    return err;
  }
  err = VTPackTextBlock(out, parts, storageHead);
  if (err != 0) VTFreeHandle(out);
  return err;
}

// The memory form of a stored text block: part 1 with CR LF and "<>".
int16_t LoadTextBlock(Handle* block) {
  // On an error the caller still has `*block` to free; both callers do so.
  Handle parts[4];
  const int32_t n = VTUnpackTextBlock(block, parts);
  if (n < 0) return int16_t(n);
  if (const int16_t err = VTConvertIPMarks(parts[0], kVTToMemory)) {
    VTFreeTextParts(parts);
    return err;
  }
  return VTPackTextBlock(block, parts, false);
}

int32_t DirectoryCount(Handle container) {
  // A block too short for a count gives -1, so the index tests of the callers refuse every index
  // in it.
  return HandleByteSize(container) >= 4 ? int32_t(LoadLE32(*container)) : -1;
}

const uint8_t* Entry(Handle container, int32_t index) {
  return reinterpret_cast<const uint8_t*>(*container) + 4 + kDirectoryEntry * index;
}

// The last chunk of a sub-container in memory order; -8888 when there is none.
int16_t LastChunk(Handle container, Handle* out) {
  *out = nullptr;
  // The table is found by position, not by type, because the writers append it after everything it
  // refers to. Only the low 16 bits of the count are used: 40000 becomes -25536 and is refused as
  // damaged.
  const int32_t count = DirectoryCount(container);
  const int32_t last = int32_t(int16_t(uint16_t(count))) - 1;
  if (count < 1 || last < 0 || last > kVTMaxChunks) return kVTDamaged;
  const int16_t err = VTGetChunk(container, last, out);
  if (err == 0 && *out == nullptr) return kVTDamaged;
  return err;
}

}  // namespace

// Four zero bytes are a count of 0 with no directory, which reads the same in both byte orders.
Handle VTNewChunkContainer() { return AllocZeroedHandle(4); }

int32_t VTChunkCount(Handle container) { return DirectoryCount(container); }

int16_t VTChunkType(Handle container, int32_t index) {
  // 0 is the answer for an index outside the directory. The directory must be in machine order.
  if (index < 0 || index >= DirectoryCount(container)) return 0;
  return int16_t(LoadLE16(Entry(container, index) + 8));
}

// Grows the container by one directory entry and the chunk. `bytes` must lie outside the
// container, whose block may move and whose contents shift. On failure the container is as before.
// `index` receives the position counted from 0; records store it plus 1.
OSErr VTAppendChunk(Handle* container, const void* bytes, int32_t length, int16_t type, int32_t* index) {
  const int32_t count = DirectoryCount(*container);
  if (count < 0 || count >= kVTMaxChunks) return kVTTooManyChunks;
  // A null pointer gives an entry of length 0, which VTGetChunk later returns as a null handle
  // without an error.
  if (bytes == nullptr) length = 0;
  const int32_t oldSize = HandleByteSize(*container);
  ResizeHandle(*container, oldSize + length + kDirectoryEntry);
  if (LastMemoryError() != 0) return LastMemoryError();
  // The address is taken only after the resize, which may have moved the block.
  auto* p = reinterpret_cast<uint8_t*>(**container);
  const int32_t directoryEnd = 4 + kDirectoryEntry * count;
  // The directory sits in front of the data, so all data moves up 12 bytes to make room. With one
  // chunk of 10 bytes the container has 4 + 12 + 10 = 26 bytes. Adding 5 bytes gives 43: the old
  // data moves from 16 to 28 and the new data starts at 26 + 12 = 38.
  std::memmove(p + directoryEnd + kDirectoryEntry, p + directoryEnd, size_t(oldSize - directoryEnd));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = p + 4 + kDirectoryEntry * i;
    // Offsets count from the start of the container, so each older chunk's offset grows by the
    // same 12 bytes its data moved.
    StoreLE32(e, LoadLE32(e) + kDirectoryEntry);
  }
  uint8_t* e = p + directoryEnd;
  StoreLE32(e, uint32_t(oldSize + kDirectoryEntry));
  StoreLE32(e + 4, uint32_t(length));
  StoreLE16(e + 8, uint16_t(type));
  StoreLE16(e + 10, uint16_t(count + 1));
  if (length > 0) std::memcpy(p + oldSize + kDirectoryEntry, bytes, size_t(length));
  StoreLE32(p, uint32_t(count + 1));
  if (index) *index = count;
  return 0;
}

// Hands out a new block that the caller owns, so two records that name one chunk get separate
// copies. An empty chunk is a success with `*out` null, and callers have to allow for that.
OSErr VTGetChunk(Handle container, int32_t index, Handle* out) {
  *out = nullptr;
  const int32_t count = DirectoryCount(container);
  const int64_t size = HandleByteSize(container);
  if (index < 0 || index >= count || 4 + int64_t(kDirectoryEntry) * (index + 1) > size) return kVTDamaged;
  const uint8_t* e = Entry(container, index);
  const uint32_t offset = LoadLE32(e), length = LoadLE32(e + 4);
  if (length == 0) return 0;
  // The sum is formed in 64 bits. In 32 bits an offset of FFFFFFF0 (hex) plus a length of 32 would
  // wrap to 16 and pass the test.
  if (int64_t(offset) + int64_t(length) > size) return kVTDamaged;
  *out = AllocHandle(int32_t(length));
  if (*out == nullptr) return LastMemoryError();
  std::memcpy(**out, *container + offset, length);
  return 0;
}

// Swaps the count and the entries in place; chunk contents are not touched. Everything is checked
// before the first byte changes, so false means the container is as it was.
bool VTSwapDirectory(Handle container, int16_t direction) {
  const int64_t size = HandleByteSize(container);
  if (size < 4) return false;
  auto* p = reinterpret_cast<uint8_t*>(*container);
  // The count must be read in the order the bytes have now, hence the direction. A machine-order
  // count of 3 read as storage order would be 50331648.
  const int32_t count = int32_t(direction == kVTToMemory ? LoadBE32(p) : LoadLE32(p));
  if (count < 0 || count > kVTMaxChunks || 4 + int64_t(kDirectoryEntry) * count > size) return false;
  Swap32InPlace(p);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = p + 4 + kDirectoryEntry * i;
    Swap32InPlace(e);
    Swap32InPlace(e + 4);
    Swap16InPlace(e + 8);
    Swap16InPlace(e + 10);
  }
  return true;
}

void VTSwapGuideList(Handle guides, int16_t direction) {
  if (guides == nullptr || HandleByteSize(guides) < 4) return;
  auto* p = reinterpret_cast<uint8_t*>(*guides);
  const int32_t room = (HandleByteSize(guides) - 4) / 4;
  int32_t count = int32_t(direction == kVTToMemory ? LoadBE32(p) : LoadLE32(p));
  if (count < 0) count = 0;
  // The count is held to the entries that fit: a 20-byte block has room for (20 - 4) / 4 = 4, so
  // with a count of 9 only 4 entries are swapped. The limit applies to the loop of swaps, not to
  // the count field itself.
  if (count > room) count = room;
  Swap32InPlace(p);
  Swap16Run(p + 4, count * 4);
}

// Needs no direction: the positions are fixed and a second call undoes the first. The rectangles
// at 8, 16 and 38 are four 16-bit numbers each. Bytes outside the listed positions stay as they
// are, and a record below 120 bytes is left alone.
void VTSwapPrintRecord(Handle printRecord) {
  if (printRecord == nullptr || HandleByteSize(printRecord) < kVTPrintRecordBytes) return;
  static constexpr int32_t kWords[] = {0, 2, 4, 6, 24, 26, 28, 32, 34, 36, 46, 48, 50, 52, 54, 62, 64, 66, 78};
  auto* p = reinterpret_cast<uint8_t*>(*printRecord);
  for (int32_t at : kWords) Swap16InPlace(p + at);
  for (int32_t rect : {8, 16, 38}) Swap16Run(p + rect, 8);
}

void VTSwapPictureHeader(Handle picture) {
  if (picture == nullptr || HandleByteSize(picture) < 10) return;
  // Ten bytes are five 16-bit numbers; the rest of the picture data is not swapped.
  Swap16Run(*picture, 10);
}

void VTStoreReportHeader(const VTReportDocument& doc, uint8_t out[kVTHeaderBytes]) {
  // Bytes 48 to 75 and those from 118 on, where handles would stand, remain zero. The chunks carry
  // those parts instead.
  std::memset(out, 0, kVTHeaderBytes);
  std::memcpy(out, doc.sourceName, 32);
  kStored.PutRect(out + 32, doc.layoutBounds);
  uint64_t bits;
  // The double goes through its 64-bit pattern, so it can be stored in big-endian order without
  // changing its value.
  std::memcpy(&bits, &doc.unitStep, 8);
  StoreBE64(out + 40, bits);
  const int16_t* words = &doc.reserved76;
  for (int32_t i = 0; i < kHeaderWordCount; ++i) kStored.Put16(out + 76 + 2 * i, words[i]);
}

int16_t VTLoadReportHeader(const uint8_t* bytes, int32_t size, VTReportDocument* doc) {
  // The size alone tells the form. 110 and 102 are 126 and 118 less the 16 bytes by which the name
  // grew, so after the move below all four have their fields at the same offsets. For 102 the 86
  // bytes from 16 on move to 32 and end at 118, just behind the last word.
  if (size != 126 && size != 118 && size != 110 && size != 102) return kVTDamaged;
  uint8_t h[kVTHeaderBytes] = {};
  std::memcpy(h, bytes, size_t(size));
  // The older headers had a 16-byte name: the rest moves up behind a
  // 32-byte one. Bytes 16 to 31 keep what lay behind the short name.
  if (size == 110 || size == 102) std::memmove(h + 32, h + 16, size_t(size - 16));
  TakeText(doc->sourceName, h, 32);
  doc->layoutBounds = kStored.Rect(h + 32);
  const uint64_t bits = LoadBE64(h + 40);
  std::memcpy(&doc->unitStep, &bits, 8);
  int16_t* words = HeaderWords(doc);
  for (int32_t i = 0; i < kHeaderWordCount; ++i) words[i] = kStored.S16(h + 76 + 2 * i);
  return 0;
}

// `list` must not be null. With `stored` false the numbers, picture headers and directory keep
// machine order, for the clipboard. The list itself is not changed: links are renumbered in a copy
// of each record.
int16_t VTWriteObjectList(Handle list, bool stored, Handle* out) {
  *out = VTNewChunkContainer();
  if (*out == nullptr) return kVTNoMemory;
  const Order o{stored};
  const VTObjectList head = *VTObjects(list);
  std::vector<int32_t> used;
  // Besides the range test, `n` limits the walk to `capacity` steps, so a chain that loops still
  // ends.
  for (int32_t i = head.firstObject, n = 0; i >= 0 && i < head.capacity && n < head.capacity;
       i = VTObjectAt(list, i)->next, ++n)
    used.push_back(i);
  // The stored list is compacted: its records are the used ones in order.
  const int32_t count = int32_t(used.size());
  std::vector<uint8_t> bytes(size_t(kListHead + kVTObjectRecordBytes * count), 0);
  o.Put32(bytes.data(), count);
  // An empty list stores -1 as first and last object. The free chain is always stored as -1, since
  // the compacted list has no free slots.
  o.Put32(bytes.data() + 4, count ? 0 : -1);
  o.Put32(bytes.data() + 8, count - 1);
  o.Put32(bytes.data() + 12, -1);
  int16_t err = 0;
  for (int32_t k = 0; k < count && err == 0; ++k) {
    VTObjectRecord r = *VTObjectAt(list, used[size_t(k)]);
    int32_t content = 0, extras = 0, index = 0;
    if (r.contentHandle != nullptr) {
      std::vector<uint8_t> data = BytesOf(r.contentHandle);
      // The swap is made in the copied bytes; the picture in the list keeps machine order.
      if (stored && r.kind == kPictureKind && data.size() >= 10) Swap16Run(data.data(), 10);
      err = VTAppendChunk(out, data.data(), int32_t(data.size()), kVTChunkContent, &index);
      // Stored as index plus 1, so that 0 can mean no content. An empty content block still gets a
      // chunk, but comes back as a null handle.
      content = index + 1;
    }
    if (err == 0 && r.extrasHandle != nullptr) {
      Handle text = nullptr;
      err = StoreTextBlock(r.extrasHandle, true, stored, &text);
      if (err == 0) {
        err = VTAppendChunk(out, *text, HandleByteSize(text), kVTChunkText, &index);
        extras = index + 1;
        FreeHandle(text);
      }
    }
    // The links follow the new positions. A used chain 3, 0, 4 is stored as records 0, 1, 2: the
    // record from slot 3 gets next 1 and prev -1, the one from slot 4 next -1 and prev 1.
    r.next = int16_t(k + 1 < count ? k + 1 : -1);
    r.prev = int16_t(k - 1);
    StoreObject(r, content, extras, o, bytes.data() + kListHead + kVTObjectRecordBytes * k);
  }
  // The table goes in last, because it holds the chunk numbers given out above and LastChunk looks
  // for it there.
  if (err == 0) err = VTAppendChunk(out, bytes.data(), int32_t(bytes.size()), kVTChunkObjectList, nullptr);
  if (err == 0 && stored && !VTSwapDirectory(*out, kVTToStorage)) err = kVTTooManyChunks;
  if (err != 0) VTFreeHandle(out);
  return err;
}

// Reads the table first, checks it and its chain, then attaches contents and texts. On success the
// caller owns the list; on an error `*out` is null.
int16_t VTReadObjectList(Handle container, bool stored, Handle* out) {
  *out = nullptr;
  if (stored && !VTSwapDirectory(container, kVTToMemory)) return kVTDamaged;
  Handle chunk = nullptr;
  int16_t err = LastChunk(container, &chunk);
  const Order o{stored};
  std::vector<uint8_t> bytes = BytesOf(chunk);
  VTFreeHandle(&chunk);
  int32_t capacity = 0, stride = 0;
  if (err == 0) {
    const int64_t size = int64_t(bytes.size());
    capacity = size >= kListHead ? o.S32(bytes.data()) : -1;
    // The size has to match the count exactly, for the present or the older record length. The
    // limit of 32767 records comes from the links, which are 16-bit indexes.
    if (capacity >= 0 && capacity < 32768 && size == kListHead + int64_t(kVTObjectRecordBytes) * capacity)
      stride = kVTObjectRecordBytes;
    else if (capacity >= 0 && capacity < 32768 && size == kListHead + int64_t(kVTOldObjectRecordBytes) * capacity)
      stride = kVTOldObjectRecordBytes;
    else
      err = kVTDamaged;
  }
  // Nothing is sized from a count the bytes do not bear out.
  if (err != 0) capacity = 0;
  if (err == 0) {
    *out = AllocZeroedHandle(VTObjectListBytes(capacity));
    if (*out == nullptr) err = kVTNoMemory;
  }
  std::vector<int32_t> contents(size_t(capacity > 0 ? capacity : 0)), texts(contents.size());
  if (err == 0) {
    VTObjectList* head = VTObjects(*out);
    head->capacity = capacity;
    head->firstObject = o.S32(bytes.data() + 4);
    head->lastObject = o.S32(bytes.data() + 8);
    head->firstFree = -1;
    for (int32_t i = 0; i < capacity; ++i) {
      uint8_t record[kVTObjectRecordBytes] = {};
      const uint8_t* in = bytes.data() + kListHead + stride * i;
      if (stride == kVTObjectRecordBytes) {
        // The record is first brought into the present layout, so LoadObject needs to know only
        // one form.
        std::memcpy(record, in, kVTObjectRecordBytes);
      } else {
        // Older records lacked the display filter's last 32 bytes.
        std::memcpy(record, in, 64);
        // 64 and 154 bytes are copied from an older record; bytes 64 to 95 of the new layout stay
        // zero from the initializer. The length byte of the filter is in the first part and is
        // kept.
        std::memcpy(record + 96, in + 64, 154);
      }
      LoadObject(record, o, VTObjectAt(*out, i), &contents[size_t(i)], &texts[size_t(i)]);
    }
  }
  // The used chain must visit each slot at most once inside the list.
  if (err == 0) {
    // A slot met twice would mean a loop, so it is refused as damaged, like an index outside the
    // list. Only the stored `next` links are believed: `prev` and `lastObject` are rebuilt from
    // the walk.
    std::vector<bool> seen(size_t(capacity), false);
    int32_t prev = -1, last = -1;
    for (int32_t i = VTObjects(*out)->firstObject; i != -1; i = VTObjectAt(*out, i)->next) {
      if (i < 0 || i >= capacity || seen[size_t(i)]) {
        err = kVTDamaged;
        break;
      }
      seen[size_t(i)] = true;
      VTObjectAt(*out, i)->prev = int16_t(prev);
      prev = last = i;
    }
    if (err == 0) {
      VTObjects(*out)->lastObject = last;
      if (last == -1) VTObjects(*out)->firstObject = -1;
      // Slots the chain does not reach are kept as free ones.
      for (int32_t i = capacity - 1; i >= 0; --i) {
        if (seen[size_t(i)]) continue;
        VTObjectAt(*out, i)->next = int16_t(VTObjects(*out)->firstFree);
        VTObjectAt(*out, i)->prev = -1;
        VTObjects(*out)->firstFree = i;
      }
    }
  }
  for (int32_t i = 0; i < capacity && err == 0; ++i) {
    VTObjectRecord* r = VTObjectAt(*out, i);
    if (contents[size_t(i)] > 0) {
      Handle h = nullptr;
      err = VTGetChunk(container, contents[size_t(i)] - 1, &h);
      // Fetched again because the allocation in VTGetChunk may have moved the list's block.
      r = VTObjectAt(*out, i);
      if (err == 0 && stored && r->kind == kPictureKind) VTSwapPictureHeader(h);
      r->contentHandle = h;
    }
    if (err == 0 && texts[size_t(i)] > 0) {
      Handle h = nullptr;
      err = VTGetChunk(container, texts[size_t(i)] - 1, &h);
      if (err == 0 && h != nullptr) err = LoadTextBlock(&h);
      if (err != 0) VTFreeHandle(&h);
      VTObjectAt(*out, i)->extrasHandle = h;
    }
  }
  // Gives the caller back a container in storage order, also after an error found further up.
  if (stored) VTSwapDirectory(container, kVTToStorage);
  // Handles already attached belong to the list by now and are freed with it.
  if (err != 0 && *out != nullptr) {
    VTDisposeObjectList(*out);
    *out = nullptr;
  }
  return err;
}

int16_t VTWriteSectionTable(Handle table, Handle* out) {
  *out = VTNewChunkContainer();
  if (*out == nullptr) return kVTNoMemory;
  const VTSectionTable* t = VTSections(table);
  int32_t extras[kVTSectionCount] = {};
  int16_t err = 0;
  // Texts are appended from section 15 down to 0. If only sections 7 and 0 have texts, section 7
  // gets chunk number 1, section 0 number 2, and the table follows as the third chunk.
  for (int32_t s = kVTSectionCount - 1; s >= 0 && err == 0; --s) {
    if (t->records[s].sectionExtras == nullptr) continue;
    Handle text = nullptr;
    // Section texts keep CR LF and "<>" in storage.
    err = StoreTextBlock(t->records[s].sectionExtras, false, true, &text);
    int32_t index = 0;
    if (err == 0) err = VTAppendChunk(out, *text, HandleByteSize(text), kVTChunkText, &index);
    VTFreeHandle(&text);
    // The table address is taken again, as the allocations above may have moved the block.
    t = VTSections(table);
    extras[s] = index + 1;
  }
  std::vector<uint8_t> bytes(kVTSectionTableBytes, 0);
  for (int32_t s = 0; s < kVTSectionCount; ++s) {
    StoreSection(t->records[s], extras[s], bytes.data() + kSectionRecordBytes * s);
    // The labels start where the older table ended, so the record part is the same in both forms.
    StoreLabel(t->labels[s], bytes.data() + kVTOldSectionTableBytes + kLabelBytes * s);
  }
  if (err == 0) err = VTAppendChunk(out, bytes.data(), int32_t(bytes.size()), kVTChunkSectionTable, nullptr);
  if (err == 0 && !VTSwapDirectory(*out, kVTToStorage)) err = kVTTooManyChunks;
  if (err != 0) VTFreeHandle(out);
  return err;
}

// `labels` serves only the older form, which has records but no labels; when it is null, those
// labels stay zero. The container is returned in storage order once the first swap has succeeded.
int16_t VTReadSectionTable(Handle container, const VTSectionLabel* labels, Handle* out) {
  *out = nullptr;
  if (!VTSwapDirectory(container, kVTToMemory)) return kVTDamaged;
  Handle chunk = nullptr;
  int16_t err = LastChunk(container, &chunk);
  const std::vector<uint8_t> bytes = BytesOf(chunk);
  VTFreeHandle(&chunk);
  if (err == 0 && bytes.size() != size_t(kVTSectionTableBytes) && bytes.size() != size_t(kVTOldSectionTableBytes))
    err = kVTDamaged;
  if (err == 0) {
    *out = AllocZeroedHandle(int32_t(sizeof(VTSectionTable)));
    if (*out == nullptr) err = kVTNoMemory;
  }
  int32_t extras[kVTSectionCount] = {};
  if (err == 0) {
    VTSectionTable* t = VTSections(*out);
    for (int32_t s = 0; s < kVTSectionCount; ++s) {
      LoadSection(bytes.data() + kSectionRecordBytes * s, &t->records[s], &extras[s]);
      if (bytes.size() == size_t(kVTSectionTableBytes))
        LoadLabel(bytes.data() + kVTOldSectionTableBytes + kLabelBytes * s, &t->labels[s]);
      else if (labels != nullptr)
        t->labels[s] = labels[s];
    }
  }
  for (int32_t s = kVTSectionCount - 1; s >= 0 && err == 0; --s) {
    if (extras[s] <= 0) continue;
    Handle h = nullptr;
    err = VTGetChunk(container, extras[s] - 1, &h);
    // Checked before it is kept: its parts must lie inside it.
    if (err == 0 && h != nullptr) err = VTNormalizeTextBlock(&h);
    if (err != 0) VTFreeHandle(&h);
    VTSections(*out)->records[s].sectionExtras = h;
  }
  VTSwapDirectory(container, kVTToStorage);
  if (err != 0 && *out != nullptr) {
    VTDisposeSectionTable(*out);
    *out = nullptr;
  }
  return err;
}

// Overwrites the stored label numbers and fits each section's marker to its label.
void VTMeasureSectionLabels(VTSectionTable* table) {
  // Measured with the layer's fonts directly, so that a process without a
  // port (a server) gets the same widths as the editor's screen.
  const gfx::Font* font = nullptr;
  if (gfx::FindFont("MS Sans Serif", 9, 0, &font) != 0) font = nullptr;
  for (int32_t s = 0; s < kVTSectionCount; ++s) {
    VTSectionLabel& l = table->labels[s];
    std::u16string text;
    for (int32_t i = 1; i <= l.text[0]; ++i) text.push_back(MacToUnicode(l.text[i]));
    const int32_t width = font ? gfx::MeasureText(*font, text) : 0;
    // The text width plus 8 points; without a font the width is 8.
    l.width = int16_t(width + 8);
    l.height = 12;
    l.offsetA = 4;
    l.offsetB = 3;
    VTRect& m = table->records[s].markerRect;
    // The marker keeps its top-left corner and takes the label's size: a top of 100 gives a bottom
    // of 112.
    m.bottom = int16_t(m.top + 12);
    m.right = int16_t(m.left + l.width);
  }
}

// Collects the parts as chunks, with the header last, and hands the finished container to the
// caller. `*out` is set only on success.
int16_t VTWriteReport(Handle document, Handle* out) {
  *out = nullptr;
  // A working copy whose sub-handles are all private: the conversions below
  // change them in place.
  Handle copy = VTCopyReport(document);
  if (copy == nullptr) return kVTNoMemory;
  Handle c = VTNewChunkContainer();
  int16_t err = c ? 0 : kVTNoMemory;
  VTReportDocument* doc = VTDoc(copy);
  if (err == 0 && doc->guideList != nullptr) {
    // Swapped in place in the copy, which is thrown away at the end; the caller's guide list stays
    // in machine order. The print record below is treated the same way.
    VTSwapGuideList(doc->guideList, kVTToStorage);
    err = VTAppendChunk(&c, *doc->guideList, HandleByteSize(doc->guideList), kVTChunkGuides, nullptr);
  }
  if (err == 0 && doc->objectList != nullptr) {
    Handle objects = nullptr;
    err = VTWriteObjectList(doc->objectList, true, &objects);
    if (err == 0) err = VTAppendChunk(&c, *objects, HandleByteSize(objects), kVTChunkObjects, nullptr);
    VTFreeHandle(&objects);
  }
  doc = VTDoc(copy);
  if (err == 0 && doc->sectionTable != nullptr) {
    Handle sections = nullptr;
    err = VTWriteSectionTable(doc->sectionTable, &sections);
    if (err == 0) err = VTAppendChunk(&c, *sections, HandleByteSize(sections), kVTChunkSections, nullptr);
    VTFreeHandle(&sections);
  }
  const int16_t scriptTypes[3] = {kVTChunkStartScript, kVTChunkStepScript, kVTChunkEndScript};
  for (int32_t k = 0; k < 3 && err == 0; ++k) {
    doc = VTDoc(copy);
    // Indexing from `startScript` needs the three script handles to stay adjacent and in the order
    // of `scriptTypes`.
    Handle script = (&doc->startScript)[k];
    if (script == nullptr) continue;
    Handle text = nullptr;
    err = StoreTextBlock(script, true, true, &text);
    if (err == 0) err = VTAppendChunk(&c, *text, HandleByteSize(text), scriptTypes[k], nullptr);
    VTFreeHandle(&text);
  }
  doc = VTDoc(copy);
  if (err == 0 && doc->printRecord != nullptr) {
    VTSwapPrintRecord(doc->printRecord);
    err = VTAppendChunk(&c, *doc->printRecord, HandleByteSize(doc->printRecord), kVTChunkPrintRecord, nullptr);
  }
  doc = VTDoc(copy);
  if (err == 0 && doc->printExtraA != nullptr)
    err = VTAppendChunk(&c, *doc->printExtraA, HandleByteSize(doc->printExtraA), kVTChunkExtraA, nullptr);
  doc = VTDoc(copy);
  if (err == 0 && doc->printExtraB != nullptr)
    err = VTAppendChunk(&c, *doc->printExtraB, HandleByteSize(doc->printExtraB), kVTChunkExtraB, nullptr);
  if (err == 0) {
    uint8_t header[kVTHeaderBytes];
    VTStoreReportHeader(*VTDoc(copy), header);
    err = VTAppendChunk(&c, header, kVTHeaderBytes, kVTChunkHeader, nullptr);
  }
  // Must come after the last append, because VTAppendChunk reads the count and offsets in machine
  // order.
  if (err == 0) VTSwapDirectory(c, kVTToStorage);
  VTDisposeReport(copy);
  if (err != 0) {
    VTFreeHandle(&c);
    return err;
  }
  *out = c;
  return 0;
}

namespace {

// Replaces a document's handle field by a new one, freeing the old.
void Install(Handle document, Handle VTReportDocument::*field, Handle value) {
  // Ownership of `value` passes to the document, and null clears the field. It fits single blocks
  // only: object lists and section tables own further handles and are replaced through their own
  // dispose functions.
  VTReportDocument* doc = VTDoc(document);
  VTFreeHandle(&(doc->*field));
  doc->*field = value;
}

int16_t ReadChunk(Handle document, Handle container, int32_t index, int16_t type, const VTSectionLabel* labels,
                  bool* scriptsRead) {
  // Each case either installs the chunk in the document or frees it. A new part is checked and
  // converted before the old one is given up, so a damaged chunk leaves the document's present
  // part in place.
  Handle chunk = nullptr;
  int16_t err = VTGetChunk(container, index, &chunk);
  if (err != 0) return err;
  switch (type) {
    case kVTChunkHeader:
      // An empty chunk is passed as size 0, which VTLoadReportHeader refuses before it looks at
      // the null pointer.
      err = VTLoadReportHeader(chunk ? reinterpret_cast<const uint8_t*>(*chunk) : nullptr,
                               chunk ? HandleByteSize(chunk) : 0, VTDoc(document));
      VTFreeHandle(&chunk);
      return err;
    case kVTChunkGuides:
      // The count must account for the whole chunk: 3 guides need exactly 3 * 4 + 4 = 16 bytes. It
      // is read as big-endian because the swap comes only afterwards.
      if (chunk == nullptr || HandleByteSize(chunk) < 4 ||
          int64_t(LoadBE32(*chunk)) * 4 + 4 != HandleByteSize(chunk)) {
        VTFreeHandle(&chunk);
        return kVTDamaged;
      }
      VTSwapGuideList(chunk, kVTToMemory);
      Install(document, &VTReportDocument::guideList, chunk);
      return 0;
    case kVTChunkSections: {
      Handle table = nullptr;
      err = chunk ? VTReadSectionTable(chunk, labels, &table) : kVTDamaged;
      VTFreeHandle(&chunk);
      if (err != 0) return err;
      // Done before the table is installed, so the document never holds labels with the widths of
      // the stored form.
      VTMeasureSectionLabels(VTSections(table));
      VTDisposeSectionTable(VTDoc(document)->sectionTable);
      VTDoc(document)->sectionTable = table;
      return 0;
    }
    case kVTChunkObjects: {
      Handle list = nullptr;
      err = chunk ? VTReadObjectList(chunk, true, &list) : kVTDamaged;
      VTFreeHandle(&chunk);
      if (err != 0) return err;
      VTRenumberObjects(list);
      // Resolved against the area's structure and variable lists when an
      // area takes the report.
      for (int32_t i = 0; i < VTObjects(list)->capacity; ++i) VTObjectAt(list, i)->sourceIndex = -1;
      VTDisposeObjectList(VTDoc(document)->objectList);
      VTDoc(document)->objectList = list;
      return 0;
    }
    case kVTChunkPrintRecord:
      if (chunk == nullptr || HandleByteSize(chunk) != kVTPrintRecordBytes) {
        VTFreeHandle(&chunk);
        return kVTDamaged;
      }
      VTSwapPrintRecord(chunk);
      Install(document, &VTReportDocument::printRecord, chunk);
      return 0;
    case kVTChunkStartScript:
    case kVTChunkStepScript:
    case kVTChunkEndScript: {
      // An empty script chunk counts as read and installs a null script.
      if (chunk != nullptr) err = LoadTextBlock(&chunk);
      if (err != 0) {
        VTFreeHandle(&chunk);
        return err;
      }
      // Gives 0, 1 or 2 for the start, step and end script, which relies on the three chunk types
      // being consecutive.
      const int32_t k = type - kVTChunkStartScript;
      Handle VTReportDocument::*fields[3] = {&VTReportDocument::startScript, &VTReportDocument::stepScript,
                                             &VTReportDocument::endScript};
      Install(document, fields[k], chunk);
      scriptsRead[k] = true;
      return 0;
    }
    case kVTChunkExtraA: Install(document, &VTReportDocument::printExtraA, chunk); return 0;
    case kVTChunkExtraB: Install(document, &VTReportDocument::printExtraB, chunk); return 0;
    // A type not listed here is dropped without an error, and reading goes on with the next chunk.
    default: VTFreeHandle(&chunk); return 0;
  }
}

}  // namespace

int16_t VTReadReport(Handle document, Handle container, int16_t refresh, const VTSectionLabel* labels) {
  (void)refresh;  // names are refreshed from the structure by the area that takes the report
  // A directory that cannot be converted leaves nothing to read.
  if (container == nullptr || !VTSwapDirectory(container, kVTToMemory)) return kVTDamaged;
  // `scriptsRead` remembers which scripts were installed; a damaged script chunk leaves its entry
  // false.
  bool damaged = false, scriptsRead[3] = {false, false, false};
  int16_t err = 0;
  const int32_t count = VTChunkCount(container);
  for (int32_t i = 0; i < count; ++i) {
    err = ReadChunk(document, container, i, VTChunkType(container, i), labels, scriptsRead);
    // Damage in one chunk does not stop the others from being read; any other error, such as a
    // lack of memory, ends the loop.
    if (err == kVTDamaged) {
      damaged = true;
      err = 0;
    } else if (err != 0) {
      break;
    }
  }
  if (err == 0) {
    Handle VTReportDocument::*fields[3] = {&VTReportDocument::startScript, &VTReportDocument::stepScript,
                                           &VTReportDocument::endScript};
    // A script that was absent or damaged is cleared, so none remains from the document's earlier
    // contents. The other parts keep what the document had when their chunk is absent or damaged.
    for (int32_t k = 0; k < 3; ++k)
      if (!scriptsRead[k]) Install(document, fields[k], nullptr);
  }
  // Waits until the loop is over, since the metrics depend on both the print record and the
  // header's `usePaperRect`, which come from different chunks.
  VTComputePageMetrics(VTDoc(document));
  VTSwapDirectory(container, kVTToStorage);
  // kVTDamaged can therefore come with a document that did take its readable chunks.
  return damaged ? kVTDamaged : err;
}
