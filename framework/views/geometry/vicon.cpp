#include "framework/views/geometry/vicon.h"

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vstring.h"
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
  for (VResFileBase* source : {file, FrameworkFile()}) {
    if (!source) continue;
    uint8_t flag = 0;
    Handle resource = source->GetResource(kIconType, id, &flag);
    if (!resource) continue;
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
  const int16_t top = int16_t(LoadBE16(bytes + 6)), left = int16_t(LoadBE16(bytes + 8));
  const int16_t bottom = int16_t(LoadBE16(bytes + 10)), right = int16_t(LoadBE16(bytes + 12));
  data_ = data;
  x = y = 0;
  width = right - left;
  height = bottom - top;
  return true;
}

void VIcon::DeleteBitmaps() {
  for (win::HBITMAP* bitmap : {&bwBitmap, &maskBitmap, &colourBitmap}) {
    if (*bitmap) win::DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
}
