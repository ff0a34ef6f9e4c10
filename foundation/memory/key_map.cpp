#include "foundation/memory/key_map.h"

namespace {

constexpr int32_t kKeyMapEntries = 10;

struct KeyMapEntry {
  uintptr_t key;
  uintptr_t value;
};

KeyMapEntry gKeyMap[kKeyMapEntries];

// Index of the key's entry, or of the first free entry (key 0) when absent,
// or kKeyMapEntries when neither exists.
int32_t FindEntry(uintptr_t key) {
  int32_t i = 0;
  while (i < kKeyMapEntries && gKeyMap[i].key != 0 && gKeyMap[i].key != key) ++i;
  return i;
}

}  // namespace

bool KeyMapSet(uintptr_t key, uintptr_t value) {
  if (key == 0) return false;
  int32_t i = FindEntry(key);
  if (i == kKeyMapEntries) return value == 0;
  if (value != 0) {
    gKeyMap[i] = KeyMapEntry{key, value};
    return true;
  }
  if (gKeyMap[i].key == 0) return true;
  int32_t last = i;
  while (last + 1 < kKeyMapEntries && gKeyMap[last + 1].key != 0) ++last;
  gKeyMap[i] = gKeyMap[last];
  gKeyMap[last] = KeyMapEntry{0, 0};
  return true;
}

uintptr_t KeyMapGet(uintptr_t key) {
  if (key == 0) return 0;
  int32_t i = FindEntry(key);
  return i < kKeyMapEntries ? gKeyMap[i].value : 0;
}
