/*
 * Walks the opcodes of a PICT held in a stream, to find given ones or to inspect and adjust
 * picture bytes in memory. The finders read an opcode, have OpcodeDataLength measure its data
 * through a PictWalk, and step to the next one. The stream's position is the state they share: a
 * search goes on from where the last one stopped, and position 0 stands for a fresh start. A
 * reader must be opened before it searches. An opcode that cannot be measured ends the walk, since
 * the place of the next one is then unknown.
 */
#include "framework/core/pictures/pict_reader.h"

#include <initializer_list>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/object/vstream.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/root/verrors.h"
#include "platform/base/endian.h"

namespace {

constexpr int32_t kReaderFileHeader = 512;
constexpr int32_t kReaderPictHeader = 10;
constexpr uint16_t kReaderEndOpcode = 0x00FF;

// Sequential big-endian reads over a stream that fail once and stay failed;
// skips are checked against the stream's size.
class PictWalk {
 public:
  explicit PictWalk(VStream* stream) : s_(stream), size_(stream->GetSize()) {}
  bool ok() const { return ok_; }
  int64_t Position() { return s_->GetPosition(); }
  // Takes at most 4 bytes, the size of the buffer. A failed read answers 0, which may also be real
  // data, so callers have to test ok().
  uint32_t Read(int32_t bytes) {
    uint8_t buffer[4] = {};
    if (!ok_ || s_->ReadBytes(buffer, bytes) != 0) {
      ok_ = false;
      return 0;
    }
    uint32_t v = 0;
    for (int32_t i = 0; i < bytes; ++i) v = v << 8 | buffer[i];
    return v;
  }
  // Sign-extends, so 0xFFFF reads as -1; UWord gives 65535 for the same bytes.
  int32_t Word() { return int16_t(Read(2)); }
  uint32_t UWord() { return Read(2); }
  uint32_t Long() { return Read(4); }
  // A negative count marks the walk as failed; the helpers below pass -1 on purpose to report
  // malformed data.
  void Skip(int64_t bytes) {
    const int64_t to = Position() + bytes;
    if (!ok_ || bytes < 0 || to > size_ || s_->SetPosition(int32_t(to)) != 0) ok_ = false;
  }

 private:
  VStream* s_;
  int64_t size_;
  bool ok_ = true;
};

// Rows of pixel data: unpacked when the row bytes are below 8, else each
// row's packed bytes after a count of 1 byte (2 above 250 row bytes).
void SkipRows(PictWalk* w, int32_t rowBytes, int32_t rows, bool packed) {
  if (rows < 0 || rowBytes < 0) return w->Skip(-1);
  if (!packed || rowBytes < 8) return w->Skip(int64_t(rowBytes) * rows);
  // The count is read before Skip runs, so the skip starts behind it. Testing ok() ends the loop
  // early when a damaged picture claims a huge number of rows.
  for (int32_t v = 0; v < rows && w->ok(); ++v) w->Skip(rowBytes > 250 ? w->UWord() : w->Read(1));
}

void SkipColorTable(PictWalk* w) {
  w->Skip(6);  // seed, flags
  // The stored number is the entry count less one: 255 means 256 entries of 8 bytes, 2048 in all,
  // and -1 an empty table.
  const int32_t size = w->Word();
  if (size < -1) return w->Skip(-1);
  w->Skip(int64_t(size + 1) * 8);
}

// The rows of a bounds rectangle (top, left, bottom, right).
int32_t BoundsRows(PictWalk* w) {
  const int32_t top = w->Word();
  w->Skip(2);
  const int32_t bottom = w->Word();
  w->Skip(2);
  // A bottom above the top gives a negative count, which SkipRows turns into a failure.
  return bottom - top;
}

// An indexed pixel map or a bit map (0x0098) and its rows.
void SkipPackBitsRect(PictWalk* w) {
  const uint32_t rowWord = w->UWord();
  const bool pixMap = rowWord & 0x8000;
  // The upper two bits are flags and not part of the row length.
  const int32_t rowBytes = int32_t(rowWord & 0x3FFF);
  const int32_t rows = BoundsRows(w);
  if (pixMap) {
    // The rest of the pixel map after its bounds; a plain bit map has neither this nor a colour
    // table.
    w->Skip(36);
    SkipColorTable(w);
  }
  w->Skip(18);  // source and destination rectangles, mode
  SkipRows(w, rowBytes, rows, true);
}

// A direct pixel map (0x009A, and 0x009B with its mask region) and its rows.
void SkipDirectBits(PictWalk* w, bool withRegion) {
  w->Skip(4);  // base address
  const int32_t rowBytes = int32_t(w->UWord() & 0x3FFF);
  const int32_t rows = BoundsRows(w);
  // These 2 bytes, the pack type and the 32 after it are the same 36 bytes that SkipPackBitsRect
  // skips in one step.
  w->Skip(2);
  const int32_t packType = w->Word();
  w->Skip(32);
  w->Skip(18);
  if (withRegion) {
    const int32_t size = w->Word();
    // The region's size counts its own 2 bytes, which are already read.
    w->Skip(size < 2 ? -1 : size - 2);
  }
  if (packType == 1) return SkipRows(w, rowBytes, rows, false);
  // Pack type 2 leaves out the unused byte of each 4-byte pixel: 400 row bytes are stored as 300.
  if (packType == 2) return SkipRows(w, rowBytes / 4 * 3, rows, false);
  SkipRows(w, rowBytes, rows, true);
}

// Pixel patterns (0x0012-0x0014): the old pattern, then a pixel map with
// its colour table and rows (type 1) or an RGB colour (type 2).
void SkipPixPat(PictWalk* w) {
  const int32_t type = w->Word();
  w->Skip(8);
  if (type == 2) return w->Skip(6);
  if (type != 1) return w->Skip(-1);
  // Unlike a direct pixel map, the one in a pattern starts with its row bytes, with no base
  // address before them.
  const int32_t rowBytes = int32_t(w->UWord() & 0x3FFF);
  const int32_t rows = BoundsRows(w);
  w->Skip(36);
  SkipColorTable(w);
  SkipRows(w, rowBytes, rows, true);
}

// The data length of the opcode, measured by reading it; -1 when unknown.
int64_t MeasureOpcode(PictWalk* w, uint16_t op) {
  const int64_t start = w->Position();
  // For data with a 16-bit length after some fixed bytes. A long comment (0x00A1) with 100 bytes
  // of text gives 2 + 2 + 100 = 104.
  auto lengthWord = [&](int64_t before) {
    w->Skip(before);
    const int64_t n = w->UWord();
    return before + 2 + n;
  };
  switch (op) {
    case 0x0001:
    case 0x0070: case 0x0071: case 0x0072: case 0x0073: case 0x0074: case 0x0075: case 0x0076: case 0x0077:
    case 0x0080: case 0x0081: case 0x0082: case 0x0083: case 0x0084: case 0x0085: case 0x0086: case 0x0087: {
      const int64_t size = w->UWord();  // counts itself
      return size < 2 ? -1 : size;
    }
    case 0x0003: case 0x0004: case 0x0005: case 0x0008: case 0x000D: case 0x0011: case 0x0015: case 0x0016:
    case 0x0023: case 0x00A0: case 0x0100: case 0x01FF: case 0x02FF:
      return 2;
    case 0x0006: case 0x0007: case 0x000B: case 0x000C: case 0x000E: case 0x000F: case 0x0021: case 0x0200:
      return 4;
    case 0x001A: case 0x001B: case 0x001D: case 0x001F: case 0x0022:
      return 6;
    case 0x0002: case 0x0009: case 0x000A: case 0x0010: case 0x0020:
      return 8;
    case 0x0012: case 0x0013: case 0x0014:
      SkipPixPat(w);
      return w->Position() - start;
    case 0x0024: case 0x0025: case 0x0026: case 0x0027: case 0x002C: case 0x002E: case 0x002F:
    case 0x0092: case 0x0093: case 0x0094: case 0x0095: case 0x0096: case 0x0097:
    case 0x009C: case 0x009D: case 0x009E: case 0x009F: case 0x00A2: case 0x00AF:
      return lengthWord(0);
    // The comma makes the skip happen before the count is read. Five characters of text give 4 + 1
    // + 5 = 10.
    case 0x0028: return 4 + 1 + (w->Skip(4), int64_t(w->Read(1)));
    case 0x0029: case 0x002A: return 1 + 1 + (w->Skip(1), int64_t(w->Read(1)));
    case 0x002B: return 2 + 1 + (w->Skip(2), int64_t(w->Read(1)));
    case 0x002D: return 10;
    case 0x0060: case 0x0061: case 0x0062: case 0x0063: case 0x0064: case 0x0067: return 12;
    case 0x0098:
      SkipPackBitsRect(w);
      return w->Position() - start;
    case 0x009A: case 0x009B:
      SkipDirectBits(w, op == 0x009B);
      return w->Position() - start;
    case 0x00A1: return lengthWord(2);
    // Widened before use, so a length near 4 GB cannot wrap to a small number; the check against
    // the stream's size rejects it later.
    case 0x00D0: case 0x00FE: case 0x8100: case 0x8201: case 0xFFFF: return 4 + int64_t(w->Long());
    case 0x0BFF: return 22;
    case 0x0C00: case 0x0C01: return 24;
    case 0x7F00: case 0x7FFF: return 254;
    case kReaderEndOpcode: case 0x0B00: case 0x00CF: case 0x8000: case 0x80FF: return 0;
    default: break;
  }
  // Ranges of operations without data.
  if (op <= 0x0064) {
    if (op == 0x0000 || (op >= 0x0017 && op <= 0x0019) || op == 0x001C || op == 0x001E) return 0;
    // The first eight of each group carry an 8-byte rectangle; the next eight repeat the last
    // shape and carry nothing.
    if ((op >= 0x0030 && op <= 0x0037) || (op >= 0x0040 && op <= 0x0047) || (op >= 0x0050 && op <= 0x0057))
      return 8;
    if ((op >= 0x0038 && op <= 0x003F) || (op >= 0x0048 && op <= 0x004F) || (op >= 0x0058 && op <= 0x005F))
      return 0;
  }
  // Repeated arcs still carry their two angles, 4 bytes.
  if (op >= 0x0068 && op <= 0x006F) return 4;
  if ((op >= 0x0078 && op <= 0x007F) || (op >= 0x0088 && op <= 0x008F)) return 0;
  return -1;
}

// Reads picture bytes through a reader over memory.
template <typename Visit>
void ScanBytes(const uint8_t* bytes, int32_t size, Visit visit) {
  // The reader is declared after the stream and so destroyed first, which matters because its
  // destructor may still close the stream.
  VBlockStream stream(bytes, size);
  VPICTReader reader(&stream, false);
  if (reader.Open() != 0) return;
  visit(reader);
  reader.Close();
}

// Accepts the kinds for which NewForKind makes a VPICTReader, and makes sure the callers may
// dereference the data and gMemoryMgr.
bool IsPictLike(const VPicture& picture) {
  return (picture.GetKind() == 1 || picture.GetKind() == 105) && picture.GetData() && *picture.GetData() &&
         gMemoryMgr;
}

}  // namespace

// The caller gets a new object to delete, or null for an unknown kind. The kinds that get the base
// reader answer kNotSupported from Open.
VPictureReader* VPictureReader::NewForKind(int32_t kind, VStream* stream, bool fromFile) {
  switch (kind) {
    case 1:
    case 105: return new VPICTReader(stream, fromFile);
    case 2: case 3: case 4: case 5: case 100: case 101: case 102: case 103: case 104: case 106:
      return new VPictureReader(stream, fromFile);
    default: return nullptr;
  }
}

int16_t VPictureReader::Open() { return int16_t(verr::kNotSupported); }

VPICTReader::~VPICTReader() { Close(); }

int16_t VPICTReader::Open() {
  if (IsOpen()) return verr::kAlreadyOpen;
  if (!stream_) return verr::kNoHandle;
  const int16_t err = stream_->OpenForRead();
  if (err != 0) return err;
  // Set only once the stream has opened, so a failed Open is not followed by a CloseRead.
  reference_ = 1;
  stream_->SetByteOrder(kSetOrderBig, kKeepOrder);
  return 0;
}

void VPICTReader::Close() {
  if (!IsOpen()) return;
  stream_->CloseRead();
  reference_ = -1;
}

// Expects the stream at the opcode's data, just behind the opcode, and puts it back there whatever
// the outcome.
int32_t VPICTReader::OpcodeDataLength(VStream* stream, uint16_t opcode) {
  if (!stream) return -1;
  const int32_t start = stream->GetPosition();
  PictWalk walk(stream);
  int64_t length = MeasureOpcode(&walk, opcode);
  const bool ok = walk.ok() && length >= 0 && start >= 0 && start + length <= stream->GetSize();
  // Going back also clears an end-of-data error that measuring may have left on the stream.
  stream->SetPosition(start);
  if (!ok || length > INT32_MAX - 1) return -1;
  // Opcodes start at even offsets, so odd data is followed by a pad byte: data of 5 bytes at
  // offset 12 ends at 17 and is answered as 6. The limit above leaves room for this increment.
  if ((start + length) % 2 != 0) ++length;
  return int32_t(length);
}

// On success the stream stands just behind the opcode found, at its data.
bool VPICTReader::FindAnyOpcode(const uint16_t* opcodes, int32_t count) {
  if (!IsOpen() || !opcodes || count <= 0) return false;
  const int32_t size = stream_->GetSize();
  if (stream_->GetPosition() == 0) stream_->SetPosition(fromFile_ ? kReaderFileHeader + kReaderPictHeader : kReaderPictHeader);
  for (;;) {
    const int32_t at = stream_->GetPosition();
    if (at < 0 || at + 2 > size) return false;
    PictWalk walk(stream_);
    const uint16_t op = uint16_t(walk.UWord());
    if (!walk.ok() || op == kReaderEndOpcode) return false;
    // The match is tested before measuring, so an opcode of unknown length, such as 0x8200, can
    // still be found.
    for (int32_t i = 0; i < count; ++i)
      if (opcodes[i] == op) return true;
    const int32_t length = OpcodeDataLength(stream_, op);
    if (length < 0 || stream_->SetPosition(at + 2 + length) != 0) return false;
  }
}

// Answers the offset of the opcode itself but leaves the stream past its data, so repeated calls
// give one occurrence after another until -1.
int32_t VPICTReader::FindOpcode(uint16_t opcode) {
  if (!IsOpen()) return -1;
  const int32_t size = stream_->GetSize();
  if (stream_->GetPosition() == 0) stream_->SetPosition(fromFile_ ? kReaderFileHeader + kReaderPictHeader : kReaderPictHeader);
  for (;;) {
    const int32_t at = stream_->GetPosition();
    if (at < 0 || at + 2 > size) return -1;
    PictWalk walk(stream_);
    const uint16_t op = uint16_t(walk.UWord());
    if (!walk.ok() || op == kReaderEndOpcode) return -1;
    const int32_t length = OpcodeDataLength(stream_, op);
    if (op == opcode) {
      // An occurrence whose data cannot be measured ends the walk: the next
      // call answers -1 rather than a position inside that data.
      stream_->SetPosition(length < 0 ? size : at + 2 + length);
      return at;
    }
    if (length < 0 || stream_->SetPosition(at + 2 + length) != 0) return -1;
  }
}

bool VPICTReader::NormalizeComponentSizes(Handle picture) {
  if (!picture || !*picture || !gMemoryMgr) return false;
  const int32_t size = gMemoryMgr->GetHandleSize(picture);
  // Nothing is allocated during the scan, so the bytes stay where they are.
  auto* bytes = reinterpret_cast<uint8_t*>(*picture);
  bool changed = false;
  // Each opcode needs its own scan from the start, because a search passes over everything it does
  // not look for.
  for (uint16_t op : {uint16_t(0x009A), uint16_t(0x009B)}) {
    ScanBytes(bytes, size, [&](VPICTReader& reader) {
      for (int32_t p = reader.FindOpcode(op); p >= 0; p = reader.FindOpcode(op)) {
        if (p <= 0 || p + 38 + 2 > size) continue;
        // Offset 38 from the opcode is the pixel map's component size. Cutting it to 8 in place
        // changes no length, so the walk in progress stays valid.
        if (LoadBE16(bytes + p + 38) > 8) {
          StoreBE16(bytes + p + 38, 8);
          changed = true;
        }
      }
    });
  }
  return changed;
}

bool VPICTReader::IsStamped(const VPicture& picture) {
  if (!IsPictLike(picture)) return false;
  Handle data = picture.GetData();
  const int32_t size = gMemoryMgr->GetHandleSize(data);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*data);
  bool stamped = false;
  ScanBytes(bytes, size, [&](VPICTReader& reader) {
    for (int32_t p = reader.FindOpcode(0x00A1); p >= 0 && !stamped; p = reader.FindOpcode(0x00A1)) {
      // The checks below read 10 bytes: the opcode, the comment's kind, its length and the first
      // four bytes of its data.
      if (p + 10 > size) break;
      stamped = LoadBE16(bytes + p + 2) == 100 && LoadBE16(bytes + p + 4) >= 4 &&
                LoadBE32(bytes + p + 6) == FourCC("QZ05");
    }
  });
  return stamped;
}

bool VPICTReader::HasQuickTimeData(const VPicture& picture) {
  if (!IsPictLike(picture)) return false;
  Handle data = picture.GetData();
  bool found = false;
  static const uint16_t kQuickTimeOps[] = {0x8200, 0x8201};
  ScanBytes(reinterpret_cast<const uint8_t*>(*data), gMemoryMgr->GetHandleSize(data),
            [&](VPICTReader& reader) { found = reader.FindAnyOpcode(kQuickTimeOps, 2); });
  return found;
}
