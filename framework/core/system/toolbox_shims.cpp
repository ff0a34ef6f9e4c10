#include "framework/core/system/toolbox_shims.h"

#include <algorithm>
#include <cstring>

#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vstring.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/time/clock.h"
#include "platform/ui/clipboard_store.h"

namespace {

// Print record offsets (bytes).
constexpr int32_t kPrintRecordSize = 120;
constexpr int32_t kVerticalResolution = 4;
constexpr int32_t kHorizontalResolution = 6;
constexpr int32_t kPageRect = 8;
constexpr int32_t kPaperRect = 16;
constexpr int32_t kDeviceWord = 24;
constexpr int32_t kPageHeight = 26;
constexpr int32_t kPageWidth = 28;
constexpr int32_t kFirstPage = 62;
constexpr int32_t kLastPage = 64;
constexpr int32_t kIdleProc = 70;
constexpr int32_t kMenuTitle = 14;
constexpr int32_t kPictureFrame = 2;

uint8_t patterns[5][8];
uint8_t flagA = 0;
uint8_t flagB = 0;
uint32_t savedIdleProc = 0;

// A print record's field, or null when the record is null or short.
const uint8_t* PrintField(Handle record, int32_t offset, int32_t size) {
  if (!record || !*record || HandleByteSize(record) < offset + size) return nullptr;
  return reinterpret_cast<const uint8_t*>(*record) + offset;
}

int16_t PrintWord(Handle record, int32_t offset) {
  const uint8_t* p = PrintField(record, offset, 2);
  return p ? int16_t(LoadLE16(p)) : 0;
}

void ReadRect(const uint8_t* p, Rect* out) {
  if (!p) {
    *out = Rect{0, 0, 0, 0};
    return;
  }
  out->top = int16_t(LoadLE16(p));
  out->left = int16_t(LoadLE16(p + 2));
  out->bottom = int16_t(LoadLE16(p + 4));
  out->right = int16_t(LoadLE16(p + 6));
}

Handle NextInChain(Handle block) {
  if (!*block || HandleByteSize(block) < int32_t(sizeof(Handle))) return nullptr;
  Handle next;
  std::memcpy(&next, *block, sizeof next);
  return next;
}

}  // namespace

uint8_t* GetPattern1() { return patterns[0]; }
uint8_t* GetPattern2() { return patterns[1]; }
uint8_t* GetDrawPattern() { return patterns[2]; }
uint8_t* GetNormalPattern() { return patterns[3]; }
uint8_t* GetRuntimePattern() { return patterns[4]; }

int32_t ClipboardDataLength(OSType type) {
  int32_t offset = 0;
  return ReadClipboard(nullptr, type, &offset);
}

int32_t ReadClipboardType(Handle handle, OSType type) {
  int32_t offset = 0;
  return ReadClipboard(handle, type, &offset);
}

bool ClipboardHasType(OSType type) { return ClipboardDataLength(type) > 0; }

void DoClearClipboard() { ClearClipboard(); }

Handle CloneHandleChecked(Handle handle) {
  if (!handle) return nullptr;
  Handle copy = handle;
  return CloneHandle(&copy) == 0 ? copy : nullptr;
}

void DisposeHandleVar(Handle* handle) {
  if (!handle) return;
  Handle h = *handle;
  *handle = nullptr;
  if (h) FreeHandle(h);
}

OSErr DisposeHandleChecked(Handle handle) {
  FreeHandle(handle);
  return LastMemoryError();
}

void ClearPrintRecord(void* record) {
  if (record) std::memset(record, 0, kPrintRecordSize);
}

void CopyPrintRecord(Handle record, void* destination) {
  if (!destination || !PrintField(record, 0, kPrintRecordSize)) return;
  const uint8_t flags = GetHandleFlags(record);
  LockHandle(record);
  std::memcpy(destination, *record, kPrintRecordSize);
  SetHandleFlags(record, flags);
}

Handle NewPrintRecord() { return AllocZeroedHandle(kPrintRecordSize); }

Handle NewPrintRecordFrom(const void* record) {
  Handle h = AllocHandle(kPrintRecordSize);
  if (!h) return nullptr;
  if (record)
    std::memcpy(*h, record, kPrintRecordSize);
  else
    std::memset(*h, 0, kPrintRecordSize);
  return h;
}

void GetPageRect(Handle record, Rect* out) { ReadRect(PrintField(record, kPageRect, 8), out); }
void GetPaperRect(Handle record, Rect* out) { ReadRect(PrintField(record, kPaperRect, 8), out); }

void GetPageSizeRect(Handle record, Rect* out) {
  *out = Rect{0, 0, PrintWord(record, kPageHeight), PrintWord(record, kPageWidth)};
}

int16_t GetHorizontalResolution(Handle record) { return PrintWord(record, kHorizontalResolution); }
int16_t GetVerticalResolution(Handle record) { return PrintWord(record, kVerticalResolution); }
int16_t GetFirstPage(Handle record) { return PrintWord(record, kFirstPage); }
int16_t GetLastPage(Handle record) { return PrintWord(record, kLastPage); }

bool IsDeviceKind3(Handle record) {
  return !record || (uint16_t(PrintWord(record, kDeviceWord)) >> 8) == 3;
}

void SetPrintIdleProc(Handle record, uint32_t procedureToken) {
  if (!PrintField(record, kIdleProc, 4)) return;
  uint8_t* p = reinterpret_cast<uint8_t*>(*record) + kIdleProc;
  savedIdleProc = LoadLE32(p);
  StoreLE32(p, procedureToken);
}

void RestorePrintIdleProc(Handle record) {
  if (!PrintField(record, kIdleProc, 4)) return;
  StoreLE32(reinterpret_cast<uint8_t*>(*record) + kIdleProc, savedIdleProc);
}

void GetPictureFrame(const VPicture* picture, Rect* out) {
  if (!picture || !out) return;
  Handle data = picture->GetData();
  if (!data || !*data || HandleByteSize(data) < kPictureFrame + 8) return;
  ReadRect(reinterpret_cast<const uint8_t*>(*data) + kPictureFrame, out);
}

void RectToLocal(Rect* rect) {
  Point topLeft{rect->top, rect->left};
  Point bottomRight{rect->bottom, rect->right};
  GlobalToLocalPoint(&topLeft);
  GlobalToLocalPoint(&bottomRight);
  *rect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

void DoInvertRect(const Rect* rect) { InvertRectArea(rect); }

void DrawTextAt(const void* text, int16_t length, int16_t h, int16_t v) {
  MovePenTo(h, v);
  DrawTextRun(text, 0, length);
}

void GetGlobalMousePoint(Point* out) {
  GetMousePoint(out);
  LocalToGlobalPoint(out);
}

OSErr CountChainedBlocks(Handle first, int32_t* count) {
  if (!count) return -50;
  int32_t n = 0;
  for (Handle h = first; h; h = NextInChain(h)) ++n;
  *count = n;
  return 0;
}

OSErr GetChainedBlock(Handle first, int32_t index, Handle* out) {
  if (!out || index < 1) return -50;
  Handle h = first;
  for (int32_t i = 1; h && i < index; ++i) h = NextInChain(h);
  *out = h;
  return h ? 0 : -50;
}

namespace {
constexpr uint8_t kHierarchicalKey = 27;
}  // namespace

void AttachSubmenu(Handle menu, int16_t item, int16_t submenuId) {
  SetMenuItemKey(menu, item, kHierarchicalKey);
  SetMenuItemMark(menu, item, uint8_t(submenuId));
}

void InsertSubmenu(Handle menu, int16_t item, Handle submenu) {
  if (!submenu) return;
  InsertMenuIntoBar(submenu, -1);
  AttachSubmenu(menu, item, MenuRecordId(submenu));
}

OSErr SetMenuTitle(Handle menu, ConstStringPtr title) {
  if (!menu || !*menu || !title) return -50;
  const int32_t size = HandleByteSize(menu);
  if (size <= kMenuTitle) return -50;
  const int32_t oldLength = uint8_t((*menu)[kMenuTitle]);
  const int32_t oldEnd = kMenuTitle + 1 + oldLength;
  if (oldEnd > size) return -50;
  const int32_t newEnd = kMenuTitle + 1 + title[0];
  const int32_t tail = size - oldEnd;
  if (newEnd > oldEnd) {
    ResizeHandle(menu, size + newEnd - oldEnd);
    if (LastMemoryError() != 0) return -50;
  }
  std::memmove(*menu + newEnd, *menu + oldEnd, size_t(tail));
  std::memcpy(*menu + kMenuTitle, title, size_t(title[0]) + 1);
  if (newEnd < oldEnd) ResizeHandle(menu, size + newEnd - oldEnd);
  return 0;
}

HandleLocker::HandleLocker(Handle handle) : handle_(handle) {
  if (!handle_) return;
  flags_ = GetHandleFlags(handle_);
  LockHandle(handle_);
}

HandleLocker::~HandleLocker() {
  if (handle_) SetHandleFlags(handle_, flags_);
}

void NewPortRecord(GrafPort** out) {
  auto* port = reinterpret_cast<GrafPort*>(AllocBlock(int32_t(sizeof(GrafPort))));
  if (port) {
    std::memset(static_cast<void*>(port), 0, sizeof(GrafPort));
    OpenPortRecord(port);
  }
  *out = port;
}

void DisposePortRecord(GrafPort** port) {
  if (!port || !*port) return;
  ClosePortRecord(*port);
  FreeBlock(reinterpret_cast<Ptr>(*port));
  *port = nullptr;
}

void Swap16(void* address) { Swap16InPlace(address); }
void Swap32(void* address) { Swap32InPlace(address); }

void SetFlagA(uint8_t value) {
  if (flagA != value) flagA = value;
}

int32_t SetFlagB(int32_t value) {
  const uint8_t stored = value == 1;
  if (flagB != stored) flagB = stored;
  return value;
}

uint8_t GetFlagB() { return flagB; }

int16_t GetWindowTopOffset() { return 30; }
uint32_t DoubleClickInterval() { return DoubleClickTicks(); }
bool AlwaysTrue() { return true; }

bool CopyIfSameKind(const void* data, int32_t length, int32_t kindA, void* destination,
                    int32_t* inOutLength, int32_t kindB) {
  if (kindA != kindB || !inOutLength) return false;
  const int32_t count = std::max(0, std::min(length, *inOutLength));
  if (count > 0) std::memcpy(destination, data, size_t(count));
  *inOutLength = count;
  return true;
}

void SetAnsiBytes(VString* string, const void* address, int32_t count) {
  if (string) string->SetAnsiBytes(address, 0, count);
}
