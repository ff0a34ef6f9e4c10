// Pictures on the clipboard travel as PICT data.
#include "foundation/memory/handle_lock.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"

bool ClipboardPutPicture(const VPicture* picture) {
  if (picture == nullptr || gMemoryMgr == nullptr) return false;
  const VPicture* pict = picture;
  VPICTPicture* converted = nullptr;
  if (picture->GetKind() != kPictureKindPICT) {
    // Only another kind needs a temporary copy; converted stays null for a PICT picture, and the
    // delete at the end then does nothing.
    converted = new VPICTPicture(picture);
    if (converted == nullptr) return false;
    pict = converted;
  }
  bool written = false;
  Handle data = pict->GetData();
  if (data != nullptr) {
    int32_t size = gMemoryMgr->GetHandleSize(data);
    HandleLock lock(data);
    written = size > 0 && ClipboardPutData(FourCC("PICT"), *data, size);
  }
  // Deleted only after the write, because the bytes written may come from this copy.
  delete converted;
  return written;
}

VPICTPicture* ClipboardGetPicture() {
  Handle data = ClipboardGetData(FourCC("PICT"));
  if (data == nullptr) return nullptr;
  VPICTPicture* picture = nullptr;
  {
    HandleLock lock(data);
    // The picture is built from a locked pointer and a length, and the handle is disposed right
    // after.
    picture = new VPICTPicture(*data, gMemoryMgr->GetHandleSize(data));
  }
  gMemoryMgr->DisposeHandle(data);
  // Bytes that gave no usable picture are answered like an absent one.
  if (picture != nullptr && !picture->HasData()) {
    delete picture;
    return nullptr;
  }
  return picture;
}
