// The picture recorder: a port's picture output appended to a handle.
//
// After every write the picture's first word holds the used length
// (big-endian, modulo 65536) and, once it passes 32767, the 32-bit length
// stands big-endian 16 bytes into the picture as well. A write the handle
// cannot grow for is dropped; the picture keeps what it had.
#include <cstring>
#include <new>

#include "forms/lists/hlist_display.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"

namespace {

constexpr int32_t kGrowthBytes = 4096;
PictureRecorder* gRecorder = nullptr;  // the innermost recording

void StoreLength(PictureRecorder* r) {
  auto* bytes = reinterpret_cast<uint8_t*>(*r->picture);
  if (r->used >= 2) StoreBE16(bytes, uint16_t(r->used & 0xFFFF));
  if (r->used > 32767 && r->used >= 20) StoreBE32(bytes + 16, uint32_t(r->used));
}

void AppendPictureBytes(const void* data, int16_t byteCount) {
  PictureRecorder* r = gRecorder;
  if (r == nullptr || byteCount <= 0) return;
  const int32_t size = HandleByteSize(r->picture);
  if (r->used + byteCount > size) {
    ResizeHandle(r->picture, r->used + byteCount + kGrowthBytes);
    if (LastMemoryError() != 0) return;
  }
  std::memcpy(*r->picture + r->used, data, size_t(byteCount));
  r->used += byteCount;
  StoreLength(r);
}

}  // namespace

PictureRecorder* BeginPictureRecording() {
  const GrafPtr port = CurrentPort();
  if (port == nullptr) return nullptr;
  auto* r = new (std::nothrow) PictureRecorder{};
  if (r == nullptr) return nullptr;
  r->picture = AllocHandle(0);
  if (r->picture == nullptr) {
    delete r;
    return nullptr;
  }
  r->port = port;
  r->savedProcs = port->procs;
  if (port->procs != nullptr) {
    r->procs = *port->procs;
  } else {
    FillStandardProcs(&r->procs);
  }
  r->procs.putPicture = AppendPictureBytes;
  port->procs = &r->procs;
  r->enclosing = gRecorder;
  gRecorder = r;
  return r;
}

void EndPictureRecording(PictureRecorder** slot, PicHandle* picture) {
  PictureRecorder* r = slot != nullptr ? *slot : nullptr;
  if (picture != nullptr) *picture = nullptr;
  if (r == nullptr) return;
  r->port->procs = r->savedProcs;
  ResizeHandle(r->picture, r->used);
  if (picture != nullptr) {
    *picture = r->picture;
  } else {
    FreeHandle(r->picture);
  }
  // An inner recorder ending out of order leaves the chain whole.
  for (PictureRecorder** link = &gRecorder; *link != nullptr; link = &(*link)->enclosing) {
    if (*link == r) {
      *link = r->enclosing;
      break;
    }
  }
  delete r;
  *slot = nullptr;
}
