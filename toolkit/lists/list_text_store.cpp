/*
 * Texts sit at 1-based array positions while callers hold 0-based ids, so id 0 is position 1.
 * Removing a text writes back an empty entry and raises freeEntries_. Add searches for such an
 * entry only while that count is above zero, and appends otherwise.
 */
#include "toolkit/lists/list_text_store.h"

#include <algorithm>
#include <cstring>

namespace {

ListTextEntry MakeEntry(const char* text, int32_t length) {
  ListTextEntry entry{};
  entry.used = 1;
  // The clamp must come before the narrowing to uint8_t: a length of 300 is stored as 255, where a
  // bare cast would store 44. Null text gives a used entry of length 0.
  length = std::clamp<int32_t>(length, 0, 255);
  if (!text) length = 0;
  entry.length = uint8_t(length);
  if (length > 0) std::memcpy(entry.text, text, size_t(length));
  return entry;
}

}  // namespace

int32_t ListTextStore::Add(const char* text, int32_t length) {
  ListTextEntry entry = MakeEntry(text, length);
  int32_t count = entries_.GetCount();
  for (int32_t position = 1; freeEntries_ > 0 && position <= count; ++position) {
    if (entries_.GetAt(position).used) continue;
    entries_.SetAt(entry, position);
    --freeEntries_;
    return position - 1;
  }
  // Anything but position count + 1 from Append counts as failure.
  if (entries_.Append(entry) != count + 1) return -1;
  return count;
}

bool ListTextStore::Replace(int32_t id, const char* text, int32_t length) {
  if (id < 0 || id >= entries_.GetCount() || !entries_.GetAt(id + 1).used) return false;
  entries_.SetAt(MakeEntry(text, length), id + 1);
  return true;
}

void ListTextStore::Remove(int32_t id) {
  if (id < 0 || id >= entries_.GetCount() || !entries_.GetAt(id + 1).used) return;
  ++freeEntries_;
  ListTextEntry empty{};
  entries_.SetAt(empty, id + 1);
}

bool ListTextStore::Get(int32_t id, char* buffer, int32_t maximum, int32_t* length) const {
  *length = 0;
  if (id < 0 || id >= entries_.GetCount()) return false;
  ListTextEntry entry = entries_.GetAt(id + 1);
  if (!entry.used) return false;
  *length = std::min<int32_t>(entry.length, std::max<int32_t>(maximum, 0));
  if (*length > 0) std::memcpy(buffer, entry.text, size_t(*length));
  return true;
}

int32_t ListTextStore::Count() const {
  int32_t used = 0;
  for (int32_t position = 1; position <= entries_.GetCount(); ++position) used += entries_.GetAt(position).used;
  return used;
}
