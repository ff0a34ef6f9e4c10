/*
 * Keeps a table of the handles the chart package owns, and locks, resizes, clones or disposes of a
 * handle only when the table holds it. NewChartHandle, GuardChartHandle and CloneChartHandle add
 * entries and DisposeChartHandle removes them, so a handle made elsewhere must be guarded before
 * the other calls act on it. The rest are small number and string helpers and the reading of the
 * default text style.
 */
#include "chart/chart_memory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"

namespace {

struct Guarded {
  uint32_t generation;
  bool resource;
};

// Keyed by the handle's value alone: looking a value up never reads it.
std::unordered_map<Handle, Guarded>& Table() {
  static std::unordered_map<Handle, Guarded> table;
  return table;
}
uint32_t gGeneration = 0;

void Enter(Handle h, bool resource) {
  // Generation 0 is skipped when the counter wraps, because ChartHandleGeneration answers 0 for a
  // handle that is not in the table.
  if (++gGeneration == 0) gGeneration = 1;
  Table()[h] = {gGeneration, resource};
}

constexpr ResType kStyleResource = FourCC("Stlx");
constexpr int16_t kStyleResourceId = 430;
constexpr int32_t kStyleFontName = 176;
constexpr int32_t kStyleSize = 242;
constexpr int32_t kStyleFace = 243;

}  // namespace

Handle NewChartHandle(int32_t byteCount) {
  Handle h = AllocZeroedHandle(byteCount < 0 ? 0 : byteCount);
  if (h == nullptr) return nullptr;
  LockHandle(h);
  Enter(h, false);
  return h;
}

void GuardChartHandle(Handle h) {
  // Guarding a handle twice keeps its first entry, so a generation noted earlier still matches.
  if (h == nullptr || IsChartHandle(h)) return;
  Enter(h, (GetHandleFlags(h) & kHandleResource) != 0);
}

bool IsChartHandle(Handle h) { return h != nullptr && Table().count(h) != 0; }

uint32_t ChartHandleGeneration(Handle h) {
  if (h == nullptr) return 0;
  auto it = Table().find(h);
  return it == Table().end() ? 0 : it->second.generation;
}

int32_t GuardedChartHandleCount() { return int32_t(Table().size()); }

void DisposeChartHandle(Handle h) {
  if (h == nullptr) return;
  auto it = Table().find(h);
  if (it == Table().end()) return;
  // The flag is copied out first, since erasing the entry makes the iterator invalid.
  const bool resource = it->second.resource;
  Table().erase(it);
  if (ChartHandleIsLocked(h)) UnlockHandle(h);
  if (resource) ReleaseResourceData(h);
  else FreeHandle(h);
}

void LockChartHandle(Handle h) {
  if (IsChartHandle(h)) LockHandle(h);
}

void UnlockChartHandle(Handle h) {
  if (IsChartHandle(h)) UnlockHandle(h);
}

OSErr ResizeChartHandle(Handle h, int32_t byteCount) {
  if (!IsChartHandle(h)) return 0;
  // A locked block may not move, which could make growing it fail, so the lock is lifted for the
  // resize.
  UnlockHandle(h);
  ResizeHandle(h, byteCount < 0 ? 0 : byteCount);
  const int16_t error = LastMemoryError();
  LockHandle(h);
  return error;
}

OSErr CloneChartHandle(Handle* h) {
  if (h == nullptr || !IsChartHandle(*h)) return kChartInvalidHandle;
  Handle copy = *h;
  const int16_t error = CloneHandle(&copy);
  if (error != 0) return error;
  LockHandle(copy);
  // The copy is entered as an ordinary block even when the source is a resource, so it is freed
  // later, not released. The source stays in the table, and a caller that still needs to dispose
  // of it must have kept its value, because *h is overwritten.
  Enter(copy, false);
  *h = copy;
  return 0;
}

void CopyChartBytes(const void* source, void* destination, int32_t count) {
  if (source == nullptr || destination == nullptr || count <= 0) return;
  CopyMemoryBlock(source, destination, count);
}

bool ChartHandleIsLocked(Handle h) {
  if (!IsChartHandle(h)) return false;
  const uint8_t flags = GetHandleFlags(h);
  // The flags count only if reading them left no memory error.
  return LastMemoryError() == 0 && (flags & kHandleLocked) != 0;
}

bool ChartHandleIsResource(Handle h) {
  auto it = h == nullptr ? Table().end() : Table().find(h);
  return it != Table().end() && it->second.resource;
}

// The negation is done unsigned so that the lowest 32-bit value does not overflow; that value
// comes back unchanged and still negative.
int32_t AbsInt(int32_t value) { return value < 0 ? int32_t(0u - uint32_t(value)) : value; }
double AbsReal(double value) { return value < 0 ? -value : value; }

void AppendPString(ConstStringPtr source, StringPtr destination) {
  // With 250 characters already there and 10 to add, room is 5 and only the first 5 are appended.
  const int32_t room = 255 - destination[0];
  const int32_t n = source[0] < room ? source[0] : room;
  std::memmove(destination + 1 + destination[0], source + 1, size_t(n));
  destination[0] = uint8_t(destination[0] + n);
}

void DefaultTextStyle(int16_t* font, int16_t* size, int16_t* style) {
  *font = 22;
  *size = 12;
  *style = 0;
  Handle h = FetchResource(kStyleResource, kStyleResourceId);
  if (h == nullptr) return;
  // The block must reach past the last byte read, at 243. The name's length is also cut to what
  // the block holds: in a block of 244 bytes, room is 67.
  if (HandleByteSize(h) > kStyleFace) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
    Str255 name;
    const int32_t room = HandleByteSize(h) - kStyleFontName - 1;
    name[0] = uint8_t(bytes[kStyleFontName] < room ? bytes[kStyleFontName] : room);
    std::memcpy(name + 1, bytes + kStyleFontName + 1, name[0]);
    FontNumberByName(name, font);
    *size = bytes[kStyleSize];
    *style = bytes[kStyleFace];
  }
  ReleaseResourceData(h);
}

int32_t ReturnZero(intptr_t) { return 0; }
