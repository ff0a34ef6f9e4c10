// The framework's clipboard: typed data, text and the registry of the types
// that framework areas can paste (VClipboard, one instance in gClipboard made
// at framework start).
//
// Data goes through the layer's typed scrap (platform/ui/clipboard_store.h).
// A length of 0 or below counts as no data of the type, so empty text put on
// the clipboard reads back as absent. Handles and strings answered here are
// new and belong to the caller; data handed in stays the caller's.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/values/vchain_list.h"
#include "platform/base/types.h"

class VString;
class VMacString;
class VPicture;
class VPICTPicture;

// Length of the clipboard's data of the type; 0 or below when absent.
int32_t ClipboardGetSize(OSType type);
// A new framework handle holding the type's data, or null (absent, empty or
// no memory).
Handle ClipboardGetData(OSType type);
// Adds the bytes under the type (does not empty the clipboard first).
bool ClipboardPutData(OSType type, const void* data, int32_t byteCount);
void ClipboardClear();
// The text in the Mac character set as 'TEXT'; false when no handle could be
// made.
bool ClipboardPutText(const VString* text);
// A new Mac-set string from the 'TEXT' data, or null when there is none.
VMacString* ClipboardGetText();
// Sets the string from the 'TEXT' data; false (string unchanged) when none.
bool ClipboardGetTextInto(VString* text);
// The picture's PICT bytes as 'PICT', converted first when it has another
// kind; false without data or a route to PICT (vclipboard_pictures.cpp).
bool ClipboardPutPicture(const VPicture* picture);
// A new PICT picture from the 'PICT' data, or null when there is none.
VPICTPicture* ClipboardGetPicture();

// One registered type: how many areas registered it and whether the
// clipboard held it at the last refresh.
class VClipboardType : public VObject {
 public:
  explicit VClipboardType(OSType type) : type(type) {}
  ~VClipboardType() override = default;

  OSType type;
  int16_t useCount = 1;
  uint8_t present = 0;
};

class VClipboard : public VObject {
 public:
  VClipboard() = default;
  ~VClipboard() override;
  VClipboard(const VClipboard&) = delete;
  VClipboard& operator=(const VClipboard&) = delete;

  // Raises the type's use count; a new type is appended with count 1.
  virtual void RegisterType(OSType type);
  // Lowers the use count; at 0 the type is dropped. Unknown types: nothing.
  virtual void UnregisterType(OSType type);
  // Marks each registered type present or not; answers how many are present.
  virtual int32_t RefreshAvailable();
  // The n-th (1-based, registration order) type present at the last refresh;
  // 0 when fewer are present.
  virtual OSType GetAvailableType(int32_t n);
  virtual bool HasType(OSType type);

  int32_t CountTypes() const { return types_.GetCount(); }

 private:
  VClipboardType* Find(OSType type) const;

  VChainListPtrOf<VClipboardType*> types_;
};

extern VClipboard* gClipboard;
