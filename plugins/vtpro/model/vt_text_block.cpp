#include "plugins/vtpro/model/vt_text_block.h"

#include <cstring>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// A new handle of the bytes; null when memory is short.
Handle BlockHandle(const uint8_t* bytes, int32_t n) {
  Handle h = AllocHandle(n);
  if (h != nullptr && n > 0) std::memcpy(*h, bytes, size_t(n));
  return h;
}

// Replaces the handle's bytes; 0 or the memory error.
int16_t SetBlockBytes(Handle h, const std::vector<uint8_t>& bytes) {
  ResizeHandle(h, int32_t(bytes.size()));
  if (LastMemoryError() != 0) return LastMemoryError();
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return 0;
}

std::vector<uint8_t> BlockBytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + HandleByteSize(h));
}

bool PartsFit(const uint8_t* bytes, int32_t size) {
  int64_t total = kVTTextBlockHead;
  for (int32_t i = 1; i <= 4; ++i) {
    const int32_t n = int32_t(LoadLE32(bytes + 4 * i));
    if (n < 0) return false;
    total += n;
  }
  return total <= size;
}

}  // namespace

OSErr VTNormalizeTextBlock(Handle* h) {
  if (*h == nullptr) {
    *h = AllocZeroedHandle(4);
    if (*h == nullptr) return LastMemoryError();
  }
  const int32_t size = HandleByteSize(*h);
  auto* bytes = reinterpret_cast<uint8_t*>(**h);
  if (size >= 4 && LoadLE32(bytes) == kVTTextBlockMarker) {
    return size >= kVTTextBlockHead && PartsFit(bytes, size) ? 0 : kVTDamaged;
  }
  if (size >= 4 && LoadBE32(bytes) == kVTTextBlockMarker) {
    if (size < kVTTextBlockHead) return kVTDamaged;
    Swap32Run(bytes, kVTTextBlockHead);
    return PartsFit(bytes, size) ? 0 : kVTDamaged;
  }
  const bool empty = size == 4 && LoadLE32(bytes) == 0;
  const int32_t n = empty ? 0 : size;
  std::vector<uint8_t> block(size_t(kVTTextBlockHead + n), 0);
  StoreLE32(block.data(), kVTTextBlockMarker);
  StoreLE32(block.data() + 4, uint32_t(n));
  if (n > 0) std::memcpy(block.data() + kVTTextBlockHead, bytes, size_t(n));
  return SetBlockBytes(*h, block);
}

int32_t VTUnpackTextBlock(Handle* h, Handle parts[4]) {
  for (int32_t i = 0; i < 4; ++i) parts[i] = nullptr;
  int16_t err = VTNormalizeTextBlock(h);
  if (err != 0) return err;
  const std::vector<uint8_t> block = BlockBytes(*h);
  int32_t at = kVTTextBlockHead;
  int32_t sizes = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t n = int32_t(LoadLE32(block.data() + 4 + 4 * i));
    parts[i] = BlockHandle(block.data() + at, n);
    if (parts[i] == nullptr) {
      VTFreeTextParts(parts);
      return -8001;
    }
    at += n;
    if (i < 3) sizes += n;
  }
  err = VTConvertLineEnds(parts[0], kVTToMemory);
  if (err == 0) err = SetBlockBytes(*h, BlockBytes(parts[0]));
  if (err != 0) {
    VTFreeTextParts(parts);
    return err;
  }
  return sizes;
}

OSErr VTPackTextBlock(Handle* h, Handle parts[4], bool storage) {
  std::vector<uint8_t> block(kVTTextBlockHead, 0);
  StoreLE32(block.data(), kVTTextBlockMarker);
  for (int32_t i = 0; i < 4; ++i) {
    const std::vector<uint8_t> part = parts[i] ? BlockBytes(parts[i]) : std::vector<uint8_t>();
    StoreLE32(block.data() + 4 + 4 * i, uint32_t(part.size()));
    block.insert(block.end(), part.begin(), part.end());
  }
  VTFreeTextParts(parts);
  if (storage) Swap32Run(block.data(), kVTTextBlockHead);
  if (*h == nullptr) {
    *h = BlockHandle(block.data(), int32_t(block.size()));
    return *h ? int16_t(0) : int16_t(LastMemoryError());
  }
  return SetBlockBytes(*h, block);
}

void VTSetTextPart(Handle parts[4], Handle text) {
  if (parts[0] != nullptr) FreeHandle(parts[0]);
  parts[0] = nullptr;
  if (text != nullptr) {
    parts[0] = text;
    if (CloneHandle(&parts[0]) != 0) parts[0] = nullptr;
  }
}

void VTFreeTextParts(Handle parts[4]) {
  for (int32_t i = 0; i < 4; ++i) {
    if (parts[i] != nullptr) FreeHandle(parts[i]);
    parts[i] = nullptr;
  }
}

int32_t VTFindFontTag(Handle part1, Handle part2, int16_t which) {
  Handle part = which == 1 ? part1 : part2;
  if (part == nullptr) return -1;
  int32_t n = HandleByteSize(part);
  if (n > 255) n = 255;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*part);
  for (int32_t i = 0; i + 5 <= n; ++i)
    if (std::memcmp(bytes + i, "<font", 5) == 0) return i;
  return -1;
}

int16_t VTConvertLineEnds(Handle text, int16_t direction) {
  if (text == nullptr) return 0;
  const std::vector<uint8_t> in = BlockBytes(text);
  std::vector<uint8_t> out;
  out.reserve(in.size() + in.size() / 8);
  for (size_t i = 0; i < in.size() && in[i] != 0; ++i) {
    const uint8_t b = in[i];
    const bool nextIsLF = i + 1 < in.size() && in[i + 1] == 10;
    if (direction == kVTToStorage && b == 10 && i > 0 && in[i - 1] == 13) continue;
    out.push_back(b);
    if (direction == kVTToMemory && b == 13 && !nextIsLF) out.push_back(10);
  }
  return SetBlockBytes(text, out);
}

int16_t VTConvertIPMarks(Handle text, int16_t direction) {
  if (text == nullptr) return 0;
  const std::vector<uint8_t> in = BlockBytes(text);
  std::vector<uint8_t> out;
  out.reserve(in.size() + 8);
  for (size_t i = 0; i < in.size(); ++i) {
    if (direction == kVTToMemory && in[i] == kVTInterprocessMark) {
      out.push_back('<');
      out.push_back('>');
    } else if (direction == kVTToStorage && in[i] == '<' && i + 1 < in.size() && in[i + 1] == '>') {
      out.push_back(kVTInterprocessMark);
      ++i;
    } else {
      out.push_back(in[i]);
    }
  }
  return SetBlockBytes(text, out);
}
