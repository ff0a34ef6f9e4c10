/*
 * Keeps one block of query settings in force at a time and uses its destination to dispose of a
 * finished result bitmap. The accessors go through ProcessQuerySettings, so they act on the block
 * that CurrentQuerySettings points to at that moment, or on the shared default when it is null.
 * The destination must be set before a query delivers, and a counting query's number is read
 * afterwards from the same block.
 */
#include "engine/queries/query_settings.h"

#include <algorithm>
#include <cstring>

#include "engine/selections/current_selection.h"
#include "engine/sets/named_sets.h"
#include "foundation/memory/private_heap.h"

QuerySettings* CurrentQuerySettings = nullptr;

namespace {
QuerySettings DefaultSettings() {
  QuerySettings s;
  ResetQuerySettings(&s);
  return s;
}
QuerySettings gDefault = DefaultSettings();

int32_t CountBits(Handle bitmap) {
  int32_t bytes = HeapGetHandleSize(bitmap);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*bitmap);
  int32_t n = 0;
  // Counts whole bytes, so spare bits past the last slot must be clear.
  for (int32_t i = 0; i < bytes; ++i) n += __builtin_popcount(p[i]);
  return n;
}
}  // namespace

QuerySettings& ProcessQuerySettings() { return CurrentQuerySettings ? *CurrentQuerySettings : gDefault; }

void ResetQuerySettings(QuerySettings* s) {
  std::memset(s, 0, sizeof(*s));
  // Zero bytes already mean selection, no name and no limit; only count needs another start value.
  s->count = -1;
}

int32_t QueryLimit() { return ProcessQuerySettings().limit; }
void SetQueryLimit(int32_t limit) { ProcessQuerySettings().limit = limit; }

void SetQueryDestination(int16_t kind, ConstStringPtr name) {
  QuerySettings& s = ProcessQuerySettings();
  uint8_t length = name ? std::min<uint8_t>(name[0], 80) : 0;
  s.name[0] = length;
  if (length) std::memcpy(s.name + 1, name + 1, length);
  bool named = kind == kDestinationSet || kind == kDestinationNamedSelection;
  bool plain = (named && length == 0) || kind < 0 || kind > kDestinationCount;
  s.destination = plain ? int16_t(kDestinationSelection) : kind;
}

OSErr DeliverQueryResult(int16_t table, Handle bitmap) {
  QuerySettings& s = ProcessQuerySettings();
  switch (s.destination) {
    case kDestinationSet: return CreateSetFromBitmap(s.name, table, bitmap, -1);
    case kDestinationCount: s.count = CountBits(bitmap); return 0;
    case kDestinationNamedSelection:
      // The current selection is replaced first, then copied under the name; if the first step
      // fails, the name is not touched.
      if (OSErr err = SelectionFromBitmap(bitmap, table)) return err;
      return CopyNamedSelection(table, s.name);
    default: return SelectionFromBitmap(bitmap, table);
  }
}
