/*
 * Looks up a 'cicn' resource, keeps its bytes and turns such bytes into GDI bitmaps. Each loading
 * constructor settles on an id and passes it to Load, which tries the files in turn and hands the
 * detached handle to Adopt; Adopt reads the size from the header. Bitmaps come later and
 * separately: MakeBitmaps parses the bytes its caller passes in, not data_, and replaces whatever
 * bitmaps exist.
 */
#include "framework/views/geometry/vicon.h"

#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"
#include "framework/views/port/vport.h"
#include "platform/base/endian.h"

namespace {

constexpr ResType kIconType = FourCC("cicn");
// The pixel map, the mask and icon bit maps and the data handle before the
// bits: the pixel map's bounds lie at 6 (top, left, bottom, right).
constexpr int32_t kIconHeaderSize = 82;

VResFileBase* FrameworkFile() { return gHostResFile; }

}  // namespace

VIcon::VIcon(VPort*, VResFileBase* file, int16_t id) { Load(file, id); }

VIcon::VIcon(VPort*, VResFileBase* file, const VString* name) {
  // Only the id outlives the name lookup: Load then searches by number, the given file first.
  int16_t id = file && name ? file->GetNamedResourceIdV(kIconType, name) : int16_t(-1);
  if (id == -1 && name && FrameworkFile()) id = FrameworkFile()->GetNamedResourceIdV(kIconType, name);
  Load(file, id);
}

VIcon::VIcon(VPort*, VResFileBase* file, const char* name) {
  int16_t id = file && name ? file->GetNamedResourceIdC(kIconType, name) : int16_t(-1);
  if (id == -1 && name && FrameworkFile()) id = FrameworkFile()->GetNamedResourceIdC(kIconType, name);
  Load(file, id);
}

VIcon::VIcon(VPort*, VResFileBase* file, ConstStringPtr name) {
  int16_t id = file && name ? file->GetNamedResourceId(kIconType, name) : int16_t(-1);
  if (id == -1 && name && FrameworkFile()) id = FrameworkFile()->GetNamedResourceId(kIconType, name);
  Load(file, id);
}

// The bytes are cloned because each icon disposes of its own handle. The bitmaps stay null in the
// copy, since a shared one would be deleted twice. If cloning yields nothing, the size drops to 0
// to match the missing data.
VIcon::VIcon(const VIcon& other) : VShape(0, 0, other.width, other.height), resourceId_(other.resourceId_) {
  if (other.data_ && gMemoryMgr) data_ = gMemoryMgr->CloneHandle(other.data_);
  if (!data_) width = height = 0;
}

VIcon::~VIcon() {
  DeleteBitmaps();
  if (data_ && gMemoryMgr) gMemoryMgr->DisposeHandle(data_);
}

void VIcon::Load(VResFileBase* file, int16_t id) {
  resourceId_ = id;
  if (id == -1) return;
  // The first resource that Adopt accepts ends the search; a refused one lets the next file have
  // its turn.
  for (VResFileBase* source : {file, FrameworkFile()}) {
    if (!source) continue;
    uint8_t flag = 0;
    Handle resource = source->GetResource(kIconType, id, &flag);
    if (!resource) continue;
    // Detached first, because Adopt takes the handle over and disposes of it when it is too short.
    if (Adopt(source->DetachResource(resource))) return;
  }
}

bool VIcon::Adopt(Handle data) {
  if (!data || !gMemoryMgr) return false;
  if (gMemoryMgr->GetHandleSize(data) < kIconHeaderSize) {
    gMemoryMgr->DisposeHandle(data);
    return false;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(*data);
  // The bounds are signed and need not start at 0: top -2 and bottom 30 give a height of 32.
  const int16_t top = int16_t(LoadBE16(bytes + 6)), left = int16_t(LoadBE16(bytes + 8));
  const int16_t bottom = int16_t(LoadBE16(bytes + 10)), right = int16_t(LoadBE16(bytes + 12));
  data_ = data;
  x = y = 0;
  width = right - left;
  height = bottom - top;
  return true;
}

void VIcon::DeleteBitmaps() {
  // Nulling each handle makes a repeated call harmless, as when MakeBitmaps clears the cache and
  // the destructor comes later.
  for (win::HBITMAP* bitmap : {&bwBitmap, &maskBitmap, &colourBitmap}) {
    if (*bitmap) win::DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
}

namespace {

BitMap IconBitMap(const uint8_t* head) {
  BitMap map{};
  // The top two bits of the stored row length are flags, so they are masked off: 0x8010 gives 16
  // bytes a row.
  map.rowBytes = int16_t(LoadBE16(head + 4) & 0x3FFF);
  map.bounds.top = int16_t(LoadBE16(head + 6)), map.bounds.left = int16_t(LoadBE16(head + 8));
  map.bounds.bottom = int16_t(LoadBE16(head + 10)), map.bounds.right = int16_t(LoadBE16(head + 12));
  return map;
}

// Multiplied in 64 bits so that large bounds cannot overflow; upside-down or empty bounds count as
// no bytes.
int64_t BitMapBytes(const BitMap& map) {
  const int32_t rows = map.bounds.bottom - map.bounds.top;
  return rows > 0 ? int64_t(map.rowBytes) * rows : 0;
}

}  // namespace

void VIcon::MakeBitmaps(VPort* port, const uint8_t* bytes, int32_t size) {
  DeleteBitmaps();
  if (!port || !bytes || size < kIconHeaderSize) return;
  // The pixel map takes 50 bytes and each bit map 14, so they start at 50 and 64; the 4-byte data
  // handle at 78 completes the 82-byte header.
  BitMap mask = IconBitMap(bytes + 50), bits = IconBitMap(bytes + 64);
  PixMap pixels{};
  pixels.rowBytes = int16_t(LoadBE16(bytes + 4) & 0x3FFF);
  pixels.bounds.top = int16_t(LoadBE16(bytes + 6)), pixels.bounds.left = int16_t(LoadBE16(bytes + 8));
  pixels.bounds.bottom = int16_t(LoadBE16(bytes + 10)), pixels.bounds.right = int16_t(LoadBE16(bytes + 12));
  pixels.pmVersion = int16_t(LoadBE16(bytes + 14));
  pixels.packType = int16_t(LoadBE16(bytes + 16));
  pixels.packSize = int32_t(LoadBE32(bytes + 18));
  pixels.pixelType = int16_t(LoadBE16(bytes + 30));
  pixels.pixelSize = int16_t(LoadBE16(bytes + 32));
  pixels.cmpCount = int16_t(LoadBE16(bytes + 34));
  pixels.cmpSize = int16_t(LoadBE16(bytes + 36));

  // Mask rows, one-bit rows, the colour table, then the pixel rows.
  int64_t at = kIconHeaderSize;
  // With 32 rows of 4 bytes in both maps, the mask lies at 82, the one-bit rows at 210 and the
  // colour table at 338.
  const int64_t maskAt = at;
  at += BitMapBytes(mask);
  const int64_t bitsAt = at;
  at += BitMapBytes(bits);
  // Every early return leaves all three bitmaps null, as they were deleted at the start.
  if (at + 8 > size) return;
  // The table stores its last index, not its count: 255 means 256 entries, and -1 means none.
  const int32_t lastIndex = int16_t(LoadBE16(bytes + at + 6));
  const int32_t entries = lastIndex < 0 ? 0 : lastIndex + 1;
  at += 8;
  if (at + int64_t(entries) * 8 > size) return;
  std::vector<ColorSpec> table(static_cast<size_t>(entries));
  for (int32_t i = 0; i < entries; ++i, at += 8) {
    const uint8_t* e = bytes + at;
    table[size_t(i)] = ColorSpec{int16_t(LoadBE16(e)), RGBColor{LoadBE16(e + 2), LoadBE16(e + 4), LoadBE16(e + 6)}};
  }
  auto* base = const_cast<uint8_t*>(bytes);
  mask.baseAddr = reinterpret_cast<Ptr>(base + maskAt);
  bits.baseAddr = reinterpret_cast<Ptr>(base + bitsAt);
  pixels.baseAddr = reinterpret_cast<Ptr>(base + at);
  // The maps point into the caller's bytes and this local table, so they hold only until this
  // method returns.
  pixels.pmTable = table.data();
  pixels.pmTableCount = entries;
  // Whatever follows the colour table counts as pixel data; the port gets its length along with
  // the rows.
  pixels.dataSize = int32_t(size - at);

  maskBitmap = port->MakeMonoBitmap(mask);
  bwBitmap = port->MakeMonoBitmap(bits);
  colourBitmap = port->MakeColorBitmap(pixels);
}
