/*
 * Moves typed bytes and text between the clipboard and framework handles, and counts which types
 * are registered for pasting. The text functions are built on ClipboardGetData and
 * ClipboardPutData. VClipboard keeps a presence mark per type: RefreshAvailable sets the marks and
 * GetAvailableType reads them without asking the clipboard, so a refresh must come first.
 */
#include "framework/core/io/vclipboard.h"

#include "foundation/memory/handle_lock.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vmac_string.h"
#include "platform/mem/handles.h"
#include "platform/ui/clipboard_store.h"

VClipboard* gClipboard = nullptr;

int32_t ClipboardGetSize(OSType type) {
  int32_t offset = 0;
  // With a null handle only the length is asked for.
  return ReadClipboard(nullptr, type, &offset);
}

Handle ClipboardGetData(OSType type) {
  int32_t length = ClipboardGetSize(type);
  if (length <= 0 || gMemoryMgr == nullptr) return nullptr;
  Handle handle = AllocHandle(length);
  if (handle == nullptr) return nullptr;
  int32_t offset = 0;
  // The length was taken by an earlier call, so the result is checked again and the new handle
  // freed if the data cannot be read.
  if (ReadClipboard(handle, type, &offset) <= 0) {
    FreeHandle(handle);
    return nullptr;
  }
  return gMemoryMgr->FromToolboxHandle(handle, 1);
}

bool ClipboardPutData(OSType type, const void* data, int32_t byteCount) {
  return WriteClipboard(byteCount, type, data) == 0;
}

void ClipboardClear() { ClearClipboard(); }

bool ClipboardPutText(const VString* text) {
  if (text == nullptr || gMemoryMgr == nullptr) return false;
  Handle handle = text->NewHandleWithText(kCharSetMac, false);
  if (handle == nullptr) return false;
  int32_t size = gMemoryMgr->GetHandleSize(handle);
  bool written;
  {
    // The lock keeps *handle in place while its bytes are written; the scope ends it before the
    // handle is disposed.
    HandleLock lock(handle);
    written = ClipboardPutData(FourCC("TEXT"), *handle, size);
  }
  gMemoryMgr->DisposeHandle(handle);
  return written;
}

bool ClipboardGetTextInto(VString* text) {
  if (text == nullptr) return false;
  Handle handle = ClipboardGetData(FourCC("TEXT"));
  if (handle == nullptr) return false;
  text->SetFromHandle(handle, kCharSetMac);
  gMemoryMgr->DisposeHandle(handle);
  return true;
}

VMacString* ClipboardGetText() {
  if (ClipboardGetSize(FourCC("TEXT")) <= 0) return nullptr;
  VMacString* text = new VMacString();
  if (text != nullptr && !ClipboardGetTextInto(text)) {
    delete text;
    return nullptr;
  }
  return text;
}

VClipboard::~VClipboard() { types_.RemoveAll(false); }

VClipboardType* VClipboard::Find(OSType type) const {
  for (int32_t i = 1; i <= types_.GetCount(); ++i) {
    VClipboardType* record = types_.GetAt(i);
    if (record != nullptr && record->type == type) return record;
  }
  return nullptr;
}

void VClipboard::RegisterType(OSType type) {
  VClipboardType* record = Find(type);
  if (record != nullptr) {
    ++record->useCount;
    return;
  }
  record = new VClipboardType(type);
  if (record != nullptr) types_.Append(record);
}

void VClipboard::UnregisterType(OSType type) {
  VClipboardType* record = Find(type);
  // A count of 2 drops to 1 and the type stays; the next call brings it to 0 and removes it.
  if (record == nullptr || --record->useCount > 0) return;
  types_.RemoveItem(record, false);
}

int32_t VClipboard::RefreshAvailable() {
  int32_t present = 0;
  for (int32_t i = 1; i <= types_.GetCount(); ++i) {
    VClipboardType* record = types_.GetAt(i);
    record->present = HasType(record->type) ? 1 : 0;
    present += record->present;
  }
  return present;
}

OSType VClipboard::GetAvailableType(int32_t n) {
  // n counts down over the present types only. With A present, B absent and C present, n = 2 falls
  // to 1 at A, passes B and reaches 0 at C, which is answered. An n of 0 or less answers 0.
  for (int32_t i = 1; i <= types_.GetCount() && n > 0; ++i) {
    VClipboardType* record = types_.GetAt(i);
    if (record->present && --n == 0) return record->type;
  }
  return 0;
}

bool VClipboard::HasType(OSType type) { return ClipboardGetSize(type) > 0; }
