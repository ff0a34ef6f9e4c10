/*
 * Walks the records of an Office drawing stream, finds the picture entries and turns their data
 * into framework pictures. Run opens the source and WalkRecords descends through the containers;
 * each picture entry goes to ReadBlipEntry, which picks the stream holding the data, and on to
 * ReadBlip, which sends it down the metafile or the bitmap path. Both paths end in SetResult,
 * which sets the shared holder_ and result_, so a later entry replaces what an earlier one left.
 * Positions are 64-bit, so adding a 32-bit record length cannot overflow.
 */
#include "plugins/qzwrite/convert/qzwrite_import_escher.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/picture_kinds.h"
#include "platform/base/endian.h"
#include "plugins/qzwrite/convert/qzwrite_picture_formats.h"

namespace qzescher {

constexpr int64_t kHeader = 8;
constexpr int64_t kEntry = 36;         // FBSE before its name
constexpr int64_t kIdentifier = 16;
constexpr int64_t kMetafileHeader = 34;
constexpr uint16_t kFirstContainer = 0xF000;
constexpr uint16_t kLastContainer = 0xF004;
constexpr uint16_t kBlipEntry = 0xF007;
// An entry with this offset has no data in the delayed stream; its blip follows the entry itself.
constexpr uint32_t kNoDelay = 0xFFFFFFFF;
// Marks metafile data kept as it is; with any other value the data is inflated.
constexpr uint8_t kStored = 0xFE;
// Limits the stack of ends, which includes the stream's own, so 63 containers can be open at once.
// A deeper one is stepped over whole.
constexpr size_t kMaxDepth = 64;

struct BlipType {
  uint16_t type;
  // For example, verInst 0x46A0 on type 0xF01D gives 0x6A after the shift by four, so one
  // identifier follows; 0x46B0 gives 0x6B, so there are two.
  uint8_t oneIdentifier;  // low byte of inst when a single identifier follows
  int32_t kind;           // picture kind of a metafile, or the bitmap kind
  bool metafile;
};
constexpr BlipType kBlipTypes[] = {
    {0xF01A, 0xD4, kPictureKindEMF, true},        {0xF01B, 0x16, kPictureKindWMF, true},
    {0xF01C, 0x42, kPictureKindPICT, true},       {0xF01D, 0x6A, QZWritePictureFormats::kJPEG, false},
    {0xF01E, 0xE0, QZWritePictureFormats::kPNG, false}, {0xF01F, 0xA8, QZWritePictureFormats::kDIB, false},
};

struct RecordHeader {
  uint16_t verInst = 0;
  uint16_t type = 0;
  uint32_t length = 0;
};

// count bytes at position; false when the stream cannot give them all.
bool ReadAt(VStream* stream, int64_t position, void* buffer, int64_t count) {
  // Checked before seeking, so a damaged length fails here and the buffer is not touched.
  if (position < 0 || count < 0 || position + count > stream->GetSize()) return false;
  if (stream->SetPosition(int32_t(position)) != 0) return false;
  // Zero bytes succeed without a read, so the buffer may then be null.
  return count == 0 || (stream->ReadBytes(buffer, int32_t(count)) == 0 && stream->GetError() == 0);
}

bool ReadHeader(VStream* stream, int64_t position, RecordHeader* header) {
  uint8_t bytes[kHeader];
  if (!ReadAt(stream, position, bytes, kHeader)) return false;
  header->verInst = LoadLE16(bytes);
  header->type = LoadLE16(bytes + 2);
  header->length = LoadLE32(bytes + 4);
  return true;
}

// A block of the framework's memory, freed when it goes out of scope.
class TempBlock {
 public:
  // Get answers null for size 0, for a size above INT32_MAX, without a memory manager or when
  // allocation fails, so callers must test it.
  explicit TempBlock(uint32_t size)
      : bytes_(size > 0 && size <= uint32_t(INT32_MAX) && gMemoryMgr
                   ? static_cast<uint8_t*>(gMemoryMgr->NewBlock(int32_t(size)))
                   : nullptr) {}
  ~TempBlock() { Free(); }
  TempBlock(const TempBlock&) = delete;
  TempBlock& operator=(const TempBlock&) = delete;
  uint8_t* Get() const { return bytes_; }
  // Clearing the pointer lets a caller free early without the destructor freeing the block again.
  void Free() {
    if (bytes_) gMemoryMgr->DisposeBlock(bytes_);
    bytes_ = nullptr;
  }

 private:
  uint8_t* bytes_;
};

}  // namespace qzescher

// What ReadBlip learns from a record header and hands to the two readers; position moves forward
// as parts are consumed, and end bounds them.
struct QZWriteImportEscher::Blip {
  int64_t position = 0;  // the next unread byte
  int64_t end = 0;       // the end of the blip's record
  int32_t kind = 0;
  bool metafile = false;
  bool twoIdentifiers = false;
};

QZWriteImportEscher::QZWriteImportEscher(VStream* source, VStream* delayed) : source_(source), delayed_(delayed) {}

QZWriteImportEscher::~QZWriteImportEscher() = default;

// Without a source the answer is 0. A source that was already open is used but left open; only one
// opened here is closed.
int16_t QZWriteImportEscher::Run() {
  result_ = 0;
  if (!source_) return result_;
  const int16_t opened = source_->OpenForRead();
  if (opened != 0 && opened != verr::kAlreadyOpen) return result_ = kBadData;
  WalkRecords(source_->GetSize());
  if (opened == 0) (void)source_->CloseRead();
  return result_;
}

// Iterative, with the ends of the containers entered, so deep nesting
// costs no stack.
void QZWriteImportEscher::WalkRecords(int64_t end) {
  using namespace qzescher;
  std::vector<int64_t> ends{end};
  int64_t position = 0;
  while (!ends.empty()) {
    const int64_t spanEnd = ends.back();
    // Too little is left for a header, so the span is done. This also catches a record that ran
    // past its span: with the end at 100 and position at 128 the difference is -28, and position
    // returns to 100.
    if (spanEnd - position < kHeader) {
      ends.pop_back();
      position = spanEnd;
      continue;
    }
    RecordHeader header;
    if (!ReadHeader(source_, position, &header)) return;
    const int64_t content = position + kHeader;
    const int64_t next = content + int64_t(header.length);
    if (header.type >= kFirstContainer && header.type <= kLastContainer && ends.size() < kMaxDepth) {
      // A container cannot reach beyond its parent, whatever length it claims.
      ends.push_back(std::min(next, spanEnd));
      position = content;
      continue;
    }
    if (header.type == kBlipEntry) ReadBlipEntry(content, std::min(next, spanEnd));
    position = next;
  }
}

void QZWriteImportEscher::ReadBlipEntry(int64_t start, int64_t end) {
  using namespace qzescher;
  uint8_t entry[kEntry];
  if (end - start < kEntry || !ReadAt(source_, start, entry, kEntry)) return SetResult(nullptr, kBadData);
  const uint32_t references = LoadLE32(entry + 24);
  const uint32_t delay = LoadLE32(entry + 28);
  const int64_t nameBytes = 2 * int64_t(entry[33]);
  // An entry nobody refers to leaves the picture and result as they were.
  if (references == 0) return;
  if (delayed_ && delay != kNoDelay) {
    // The delayed stream's position is put back afterwards, so its owner finds it unmoved.
    const int32_t kept = delayed_->GetPosition();
    ReadBlip(delayed_, delay, delayed_->GetSize());
    if (kept >= 0) (void)delayed_->SetPosition(kept);
    return;
  }
  ReadBlip(source_, start + kEntry + nameBytes, end);
}

void QZWriteImportEscher::ReadBlip(VStream* stream, int64_t start, int64_t limit) {
  using namespace qzescher;
  RecordHeader header;
  if (limit - start < kHeader || !ReadHeader(stream, start, &header)) return SetResult(nullptr, kBadData);
  Blip blip;
  blip.end = start + kHeader + int64_t(header.length);
  if (blip.end > limit) return SetResult(nullptr, kBadData);
  // A type missing from the table is tried as a bitmap of this kind with one identifier.
  blip.kind = QZWritePictureFormats::kDIB;
  const uint8_t instLow = uint8_t(header.verInst >> 4);
  for (const BlipType& type : kBlipTypes) {
    if (type.type != header.type) continue;
    blip.kind = type.kind;
    blip.metafile = type.metafile;
    blip.twoIdentifiers = instLow != type.oneIdentifier;
  }
  // A blip at 100 with two identifiers has its data at 100 + 8 + 32 = 140.
  blip.position = start + kHeader + kIdentifier * (blip.twoIdentifiers ? 2 : 1);
  if (blip.position > blip.end) return SetResult(nullptr, kBadData);
  if (blip.metafile)
    ReadMetafileBlip(stream, blip);
  else
    ReadBitmapBlip(stream, blip);
}

void QZWriteImportEscher::ReadMetafileBlip(VStream* stream, Blip& blip) {
  using namespace qzescher;
  uint8_t header[kMetafileHeader];
  if (blip.end - blip.position < kMetafileHeader || !ReadAt(stream, blip.position, header, kMetafileHeader))
    return SetResult(nullptr, kBadData);
  blip.position += kMetafileHeader;
  const uint32_t inflatedSize = LoadLE32(header);
  // Stored before the metafile is made, because MakeMetafileOf passes both sizes to a WMF.
  ptWidth_ = int32_t(LoadLE32(header + 20));
  ptHeight_ = int32_t(LoadLE32(header + 24));
  const uint32_t stored = LoadLE32(header + 28);
  const bool compressed = header[32] != kStored;
  if (int64_t(stored) > blip.end - blip.position) return SetResult(nullptr, kBadData);
  bool skipped = false;
  (void)MakeMetafile(stream, blip.position, stored, compressed, inflatedSize, blip.kind, &skipped);
  if (skipped) return;
  blip.position += stored;
  // What follows a PICT with two identifiers is its compressed
  // enhanced-metafile form, half as large again as the PICT.
  if (blip.twoIdentifiers && blip.kind == kPictureKindPICT && blip.end > blip.position) {
    // Drops the PICT just made; the outcome of the enhanced form takes its place.
    SetResult(nullptr, 0);
    // A PICT of 1000 bytes allows 1500. The 64-bit product cannot wrap, and the cap of one above
    // kMaxInflated still makes MakeMetafile refuse an oversized value.
    const uint64_t emfSize = uint64_t(inflatedSize) * 3 / 2;
    (void)MakeMetafile(stream, blip.position, uint32_t(blip.end - blip.position), true,
                       uint32_t(std::min<uint64_t>(emfSize, uint64_t(kMaxInflated) + 1)), kPictureKindEMF, &skipped);
  }
}

int16_t QZWriteImportEscher::MakeMetafile(VStream* stream, int64_t position, uint32_t count, bool compressed,
                                          uint32_t inflatedSize, int32_t kind, bool* skipped) {
  using namespace qzescher;
  *skipped = false;
  // The claimed size is checked before it is used to allocate; stored data ignores it.
  if (count == 0 || (compressed && (inflatedSize == 0 || inflatedSize > kMaxInflated))) {
    SetResult(nullptr, kBadData);
    return kBadData;
  }
  TempBlock stored(count);
  if (!stored.Get()) {
    *skipped = true;
    return 0;
  }
  if (!ReadAt(stream, position, stored.Get(), count)) {
    SetResult(nullptr, kBadData);
    return kBadData;
  }
  if (!compressed) return MakeMetafileOf(stored.Get(), count, kind);
  TempBlock inflated(inflatedSize);
  if (!inflated.Get()) {
    SetResult(nullptr, kNoMemory);
    return kNoMemory;
  }
  // Goes in as the room available and comes back as the bytes produced, which may be fewer; the
  // real length is passed on.
  uLongf length = inflatedSize;
  const int status = uncompress(inflated.Get(), &length, stored.Get(), count);
  // Released before the picture is built, so both blocks are not held during that step.
  stored.Free();
  if (status != Z_OK) {
    const int16_t result = status == Z_MEM_ERROR || status == Z_BUF_ERROR ? kNoMemory : kBadData;
    SetResult(nullptr, result);
    return result;
  }
  return MakeMetafileOf(inflated.Get(), uint32_t(length), kind);
}

int16_t QZWriteImportEscher::MakeMetafileOf(uint8_t* bytes, uint32_t count, int32_t kind) {
  constexpr uint32_t kPictHeader = 10;
  VPicture* picture = nullptr;
  bool made = false;
  if (kind == kPictureKindPICT) {
    // Mac PICT is big-endian; framework pictures keep the size word and
    // the frame in machine order.
    if (count >= kPictHeader) {
      // Swaps five words in place, the size and the four of the frame: bytes 00 48 become 48 00.
      // The caller's buffer is changed.
      for (uint32_t i = 0; i < kPictHeader; i += 2) StoreLE16(bytes + i, LoadBE16(bytes + i));
      auto* pict = new VPICTPicture(bytes, int32_t(count));
      made = pict->HasData();
      picture = pict;
    }
  } else if (kind == kPictureKindEMF) {
    auto* emf = new VEMFPicture;
    made = emf->SetFromBytes(bytes, int32_t(count));
    // Damaged data falls through to the common kBadData exit; any other failure counts as lack of
    // memory.
    if (!made && emf->GetLastError() != VEMFPicture::kDamagedMetafile) {
      delete emf;
      SetResult(nullptr, kNoMemory);
      return kNoMemory;
    }
    picture = emf;
  } else {
    auto* wmf = new VWMFPicture(nullptr);
    if (!wmf->SetMetafile(bytes, int32_t(count), ptWidth_, ptHeight_)) {
      delete wmf;
      SetResult(nullptr, kNoMemory);
      return kNoMemory;
    }
    made = true;
    picture = wmf;
  }
  if (!made) {
    // Still null when a PICT was shorter than its header, which delete accepts.
    delete picture;
    SetResult(nullptr, kBadData);
    return kBadData;
  }
  SetResult(picture, 0);
  return 0;
}

void QZWriteImportEscher::ReadBitmapBlip(VStream* stream, const Blip& blip) {
  using namespace qzescher;
  // The tag byte, then the image to the end of the record.
  const int64_t data = blip.position + 1;
  if (data > blip.end) return SetResult(nullptr, kBadData);
  const uint32_t count = uint32_t(blip.end - data);
  qzescher::TempBlock bytes(count);
  // An empty image has a null block too, so only a null with bytes to read means no memory.
  if (count > 0 && !bytes.Get()) return SetResult(nullptr, kNoMemory);
  if (!ReadAt(stream, data, bytes.Get(), count)) return SetResult(nullptr, kBadData);
  VPictureHolder bitmap(nullptr);
  if (!bitmap.SetData(bytes.Get(), int32_t(count), blip.kind)) return SetResult(nullptr, kNoMemory);
  bytes.Free();
  QZWritePictureFormats::Convert(&bitmap, blip.kind);
  // Tested before the missing picture, so that a failed conversion is reported as bad data and not
  // as lack of memory.
  if (bitmap.GetKind() == QZWritePictureFormats::kFailed) return SetResult(nullptr, kBadData);
  if (!bitmap.GetPicture()) return SetResult(nullptr, kNoMemory);
  SetResult(bitmap.TakePicture(), 0);
}

// Sets picture and result together, so a failure passes null and does not leave an earlier entry's
// picture beside its error code.
void QZWriteImportEscher::SetResult(VPicture* picture, int16_t result) {
  holder_.SetPicture(picture);
  result_ = result;
}
