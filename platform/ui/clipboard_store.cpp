/*
 * Keeps typed blocks of bytes in one shared list and, when a hook is set, ties them to the
 * system's clipboard. A read first lets the hook supply a type the list lacks, then searches the
 * list, so fetched and written data take the same path out. A write stores its copy before telling
 * the hook, and clearing empties the list before the system's clipboard.
 */
#include "platform/ui/clipboard_store.h"

#include <cstring>
#include <vector>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/ui/win_clipboard.h"

namespace {

struct ScrapEntry {
  OSType type;
  std::vector<uint8_t> bytes;
};

std::vector<ScrapEntry>& Scrap() {
  static std::vector<ScrapEntry> scrap;
  return scrap;
}

constexpr int32_t kNoTypeError = -102;

ScrapHook scrapHook = nullptr;
int16_t scrapChangeCount = 0;

// Asks the hook for the type from each format on the system's clipboard in
// turn; the first that serves it is kept in the scrap.
bool ScrapFromSystem(OSType type) {
  // A scratch handle for the hook to fill. Its bytes are copied into the scrap, so it is freed
  // whether or not a format served.
  Handle h = AllocHandle(0);
  if (!h) return false;
  bool found = false;
  for (win::UINT f = win::EnumClipboardFormats(0); f != 0 && !found; f = win::EnumClipboardFormats(f)) {
    int32_t length = 0;
    // The hook's answer counts only if the length it reports matches the handle's size. Length 0
    // with an empty handle passes and keeps an empty block.
    if (scrapHook(0, f, nullptr, h, type, nullptr, &length) && length >= 0 && length == HandleByteSize(h)) {
      std::vector<uint8_t> bytes(*h, *h + length);
      Scrap().push_back(ScrapEntry{type, std::move(bytes)});
      found = true;
    }
  }
  FreeHandle(h);
  return found;
}

}  // namespace

void SetScrapHook(ScrapHook hook) { scrapHook = hook; }

int16_t ClipboardChangeCount() { return scrapChangeCount; }

int32_t ScrapClipboardChanged(uint32_t format) {
  ++scrapChangeCount;
  if (!scrapHook) return 0;
  int32_t length = 0;
  return scrapHook(2, format, nullptr, nullptr, 0, nullptr, &length);
}

int32_t ReadClipboard(Handle handle, OSType type, int32_t* offset) {
  if (scrapHook) {
    bool there = false;
    for (const ScrapEntry& entry : Scrap()) there = there || entry.type == type;
    if (!there) ScrapFromSystem(type);
  }
  // Adds up the blocks passed on the way. A 5-byte block ahead takes 8 + 5 + 1 = 14 bytes, so the
  // data of the next one lies at offset 22.
  int64_t place = 0;
  for (const ScrapEntry& entry : Scrap()) {
    int64_t size = int64_t(entry.bytes.size());
    if (entry.type != type) {
      place += 8 + size + (size & 1);
      continue;
    }
    if (offset != nullptr) *offset = int32_t(place + 8);
    int32_t length = int32_t(size);
    if (handle != nullptr) {
      ResizeHandle(handle, length);
      // Whether the resize worked is judged by the size reached. The offset has been set by then,
      // even when this fails.
      if (HandleByteSize(handle) != length) return qzerr::kMemFull;
      if (length > 0) std::memcpy(*handle, entry.bytes.data(), size_t(length));
    }
    return length;
  }
  if (offset != nullptr) *offset = 0;
  return kNoTypeError;
}

OSErr WriteClipboard(int32_t byteCount, OSType type, const void* data) {
  if (byteCount < 0 || (byteCount > 0 && data == nullptr)) return qzerr::kParam;
  const uint8_t* from = static_cast<const uint8_t*>(data);
  // Copied before the scrap is touched; the caller keeps its own data.
  std::vector<uint8_t> bytes(from, from + byteCount);
  bool replaced = false;
  for (ScrapEntry& entry : Scrap()) {
    if (entry.type == type) {
      // Swapping the bytes in leaves the entry at its place, so the order of types holds.
      entry.bytes.swap(bytes);
      replaced = true;
      break;
    }
  }
  if (!replaced) Scrap().push_back(ScrapEntry{type, std::move(bytes)});
  if (scrapHook) {
    int32_t length = byteCount;
    // The hook's answer is not used: the write has succeeded once the scrap holds the data. The
    // change count stays as it was.
    scrapHook(1, 0, nullptr, nullptr, type, data, &length);
  }
  return qzerr::kNone;
}

void ClearClipboard() {
  Scrap().clear();
  // Moved on before the hook runs, so a hook that asks for the count sees the new one.
  ++scrapChangeCount;
  if (scrapHook) {
    win::OpenClipboard(nullptr);
    win::EmptyClipboard();
    win::CloseClipboard();
    int32_t length = 0;
    scrapHook(-1, 0, nullptr, nullptr, 0, nullptr, &length);
  }
}
