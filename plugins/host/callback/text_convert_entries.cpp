// Entry code 424: text between UTF-16, the program's character set and the
// Windows character set, every output bounded.
//
// The buffer forms (+276 = 1 to 4) work on two buffers of the caller's whose
// sizes pack_init_block.h states: nothing is read or written past them. The
// handle form (+276 = 0) works on the handle at +266, locked while it is read
// and its state put back afterwards. Mac <-> Windows goes through the layer's
// one table; a character that the Mac set lacks becomes '?', and a pair of
// UTF-16 surrogates counts as one character.
#include <algorithm>
#include <cstring>

#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "plugins/host/callback/entry_families.h"
#include "plugins/host/loader/pack_init_block.h"

namespace {

constexpr uint8_t kNoMacCharacter = '?';

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

char16_t UnitAt(const uint8_t* units, int32_t i) {
  char16_t u;
  std::memcpy(&u, units + 2 * i, 2);
  return u;
}

// `count` UTF-16 code units (any alignment) to Mac bytes; answers the bytes
// written, never more than `count`. `out` may be `units`: byte j is written
// only once units 0 to j have been read.
int32_t Utf16ToMac(const uint8_t* units, int32_t count, uint8_t* out) {
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t u = UnitAt(units, i);
    if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(UnitAt(units, i + 1))) {
      ++i;
      out[written++] = kNoMacCharacter;
      continue;
    }
    const int32_t mac = UnicodeToMac(u);
    out[written++] = mac < 0 ? kNoMacCharacter : uint8_t(mac);
  }
  return written;
}

void MacToUtf16(const uint8_t* mac, int32_t count, uint8_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    const char16_t u = MacToUnicode(mac[i]);
    std::memcpy(out + 2 * i, &u, 2);
  }
}

// Mode 0 of the buffer forms. The source is rewritten as a 16-bit unit count
// and the units: 2 + 2 * 127 bytes at most, within its 256.
void BufferUtf16ToMac(uint8_t* source, uint8_t* destination) {
  const int32_t count = source[0] / 2;
  uint8_t units[2 * kTextConvertMaxUnits];
  std::memcpy(units, source + 1, size_t(2 * count));
  const uint16_t count16 = uint16_t(count);
  std::memcpy(source, &count16, 2);
  std::memcpy(source + 2, units, size_t(2 * count));
  destination[0] = uint8_t(Utf16ToMac(units, count, destination + 1));
}

// Mode 1 of the buffer forms: at most 127 units, after their byte count.
void BufferMacToUtf16(const uint8_t* source, uint8_t* destination) {
  const int32_t count = std::min<int32_t>(source[0], kTextConvertMaxUnits);
  uint8_t text[kTextConvertMaxUnits];
  std::memcpy(text, source + 1, size_t(count));
  destination[0] = uint8_t(2 * count);
  MacToUtf16(text, count, destination + 1);
}

// Modes 2 to 4 of the buffer forms.
void BufferSingleByte(int32_t mode, int32_t form, const uint8_t* source, uint8_t* destination) {
  if (form < kTextPStringToPString || form > kTextCStringToCString) return;
  const bool fromPString = form == kTextPStringToPString || form == kTextPStringToCString;
  const bool toPString = form == kTextPStringToPString || form == kTextCStringToPString;
  uint8_t text[kTextConvertMaxChars];
  int32_t length = 0;
  if (fromPString) {
    length = source[0];
    std::memcpy(text, source + 1, size_t(length));
  } else {
    while (length < kTextConvertMaxChars && source[length] != 0) ++length;
    std::memcpy(text, source, size_t(length));
  }
  if (mode == kTextMacToWindows) TextToNative(text, text, length);
  else if (mode == kTextWindowsToMac) TextFromNative(text, text, length);
  if (toPString) {
    destination[0] = uint8_t(length);
    std::memcpy(destination + 1, text, size_t(length));
  } else {
    std::memcpy(destination, text, size_t(length));
    destination[length] = 0;
  }
}

void ConvertBuffers(EntryParamBlock* block) {
  const intptr_t mode = block->long1;
  auto* source = reinterpret_cast<uint8_t*>(block->long3);
  auto* destination = reinterpret_cast<uint8_t*>(block->long4);
  if (mode >= kTextUtf16ToMac && mode <= kTextCopy && (source == nullptr || destination == nullptr))
    return;  // no buffer to read or to write: the error stays -1
  switch (mode) {
    case kTextUtf16ToMac: BufferUtf16ToMac(source, destination); break;
    case kTextMacToUtf16: BufferMacToUtf16(source, destination); break;
    case kTextMacToWindows:
    case kTextWindowsToMac:
    case kTextCopy: BufferSingleByte(int32_t(mode), int32_t(block->long2), source, destination); break;
    default: break;
  }
  block->error = 0;
}

// Handle form, mode 0: the handle's UTF-16 text becomes Mac text in place.
void HandleUtf16ToMac(EntryParamBlock* block, Handle h) {
  const uint8_t state = GetHandleFlags(h);
  LockHandle(h);
  auto* data = reinterpret_cast<uint8_t*>(*h);
  const int32_t bytes = data ? Utf16ToMac(data, HandleByteSize(h) / 2, data) : 0;
  SetHandleFlags(h, state);
  ResizeHandle(h, bytes);
  if (LastMemoryError() == 0) block->error = 0;
}

// Handle form, mode 1: grown to two bytes a character first (refused, and
// the handle left as it was, when it cannot grow), then widened in place
// from the last character back.
void HandleMacToUtf16(EntryParamBlock* block, Handle h) {
  const int32_t count = HandleByteSize(h);
  if (count > INT32_MAX / 2) return;
  const uint8_t state = GetHandleFlags(h);
  ResizeHandle(h, 2 * count);
  if (LastMemoryError() != 0) return;
  LockHandle(h);
  auto* data = reinterpret_cast<uint8_t*>(*h);
  for (int32_t i = count - 1; i >= 0; --i) MacToUtf16(data + i, 1, data + 2 * i);
  SetHandleFlags(h, state);
  block->error = 0;
}

// Handle form, modes 2 and 4: into the caller's buffer (when there is one)
// and the length into +284.
void HandleToBuffer(EntryParamBlock* block, Handle h, bool toWindows) {
  const uint8_t state = GetHandleFlags(h);
  LockHandle(h);
  const int32_t size = HandleByteSize(h);
  auto* destination = reinterpret_cast<uint8_t*>(block->long3);
  if (destination != nullptr && size > 0) {
    if (toWindows) TextToNative(*h, destination, size);
    else std::memcpy(destination, *h, size_t(size));
  }
  SetHandleFlags(h, state);
  block->long4 = size;
}

// Handle form, mode 3: a new handle of at most 32000 bytes from the Windows
// text at +280; no handle and a length of 0 when memory is short.
void WindowsToNewHandle(EntryParamBlock* block) {
  const auto* source = reinterpret_cast<const uint8_t*>(block->long3);
  const int32_t length = int32_t(std::clamp<intptr_t>(block->long4, 0, kTextConvertMaxHandleText));
  block->handle = nullptr;
  block->long4 = 0;
  if (source == nullptr) return;
  Handle h = AllocHandle(length);
  if (h == nullptr) return;
  if (length > 0) TextFromNative(source, *h, length);
  block->handle = h;
  block->long4 = length;
}

// Handle form, mode 5: a new handle of +284 bytes, from +280 or zeroed.
void BytesToNewHandle(EntryParamBlock* block) {
  const auto* source = reinterpret_cast<const uint8_t*>(block->long3);
  block->handle = nullptr;
  if (block->long4 < 0 || block->long4 > INT32_MAX) return;
  const int32_t length = int32_t(block->long4);
  Handle h = source ? AllocHandle(length) : AllocZeroedHandle(length);
  if (h == nullptr) return;
  if (source != nullptr && length > 0) std::memcpy(*h, source, size_t(length));
  block->handle = h;
}

// Modes 2 to 5 leave the error at -1 even when they did their work: the
// results are the length at +284 and the handle at +266.
void ConvertHandle(EntryParamBlock* block) {
  auto h = static_cast<Handle>(block->handle);
  switch (block->long1) {
    case kTextUtf16ToMac: if (h) HandleUtf16ToMac(block, h); break;
    case kTextMacToUtf16: if (h) HandleMacToUtf16(block, h); break;
    case kTextMacToWindows: if (h) HandleToBuffer(block, h, true); break;
    case kTextWindowsToMac: WindowsToNewHandle(block); break;
    case kTextCopy: if (h) HandleToBuffer(block, h, false); break;
    case kTextNewHandle: BytesToNewHandle(block); break;
    default: break;
  }
}

}  // namespace

bool TextConvertEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_TEXT_CONVERT) return false;
  block->error = -1;
  if (block->long2 != 0) ConvertBuffers(block);
  else ConvertHandle(block);
  return true;
}
