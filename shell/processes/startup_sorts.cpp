/*
 * Supplies a stable sort for fixed-width entries, the comparisons that go with it, and the
 * rebuilding of the menu bar. The list comparisons receive item numbers, not text: they look up
 * both strings on each call, so a sort moves just the 16-bit numbers.
 */
#include "shell/processes/startup_sorts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/text/text_order.h"

MenuHandle ProgramMenus[kProgramMenuSlots];
int16_t ProgramMenusInBar = 0;

namespace {

int16_t SortItemOf(const void* entry) {
  int16_t item;
  // Copied out bytewise, so an entry needs no alignment.
  std::memcpy(&item, entry, 2);
  return item;
}

int16_t CompareListText(int16_t list, const void* first, const void* second) {
  Str255 a, b;
  GetIndexedString(a, list, SortItemOf(first));
  GetIndexedString(b, list, SortItemOf(second));
  const int16_t r = CompareText(a + 1, b + 1, a[0], b[0], kCompareWithPattern);
  return r == kTextsEqual ? 0 : r == kTextBefore ? -1 : 1;
}

// The first four characters as a big-endian code (missing ones as 0).
int32_t ListCodeOf(ConstStringPtr s) {
  // "AB" gives 0x41420000. The result is signed, so a first byte of 0x80 or more makes the code
  // negative and sorts it before ASCII text.
  uint8_t bytes[4] = {};
  std::memcpy(bytes, s + 1, std::min<int32_t>(s[0], 4));
  return int32_t(LoadBE32(bytes));
}

}  // namespace

int16_t CompareListEightText(const void* first, const void* second) {
  return CompareListText(8, first, second);
}

int16_t CompareListFourText(const void* first, const void* second) {
  return CompareListText(4, first, second);
}

int16_t CompareListNameBytes(const void* first, const void* second) {
  Str255 a, b;
  GetIndexedString(a, 104, SortItemOf(first));
  GetIndexedString(b, 104, SortItemOf(second));
  const int16_t r = PStrCompare(a, b);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int16_t CompareListCodeValue(const void* first, const void* second) {
  Str255 a, b;
  GetIndexedString(a, 104, SortItemOf(first));
  GetIndexedString(b, 104, SortItemOf(second));
  // Compared rather than subtracted, so that codes far apart cannot wrap.
  const int32_t x = ListCodeOf(a), y = ListCodeOf(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

int16_t CompareCharacters(const void* first, const void* second) {
  return CompareTextOrder(first, second, 1, 1);
}

void SortEntries(void* entries, int32_t count, int32_t width, EntryCompare compare) {
  if (count < 2 || width <= 0) return;
  uint8_t* base = static_cast<uint8_t*>(entries);
  // Indexes are sorted instead of entries, because the width is known only at run time. Entries C,
  // A, B give the order 1, 2, 0; the copy loop then gathers A, B, C in a second buffer, since
  // writing in place would overwrite entries still to be read.
  std::vector<int32_t> order(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) order[size_t(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
    return compare(base + size_t(x) * size_t(width), base + size_t(y) * size_t(width)) < 0;
  });
  std::vector<uint8_t> sorted(size_t(count) * size_t(width));
  for (int32_t i = 0; i < count; ++i) {
    std::memcpy(&sorted[size_t(i) * size_t(width)], base + size_t(order[size_t(i)]) * size_t(width),
                size_t(width));
  }
  std::memcpy(base, sorted.data(), sorted.size());
}

void RebuildMenuBar(int16_t count) {
  ClearMenuList();
  // A count of 5 inserts menus 1 to 4. Slot 0 is never inserted, and the cap keeps the index
  // inside the array.
  const int16_t last = std::min<int16_t>(int16_t(count - 1), kProgramMenuSlots - 1);
  for (int16_t i = 1; i <= last; ++i) {
    if (ProgramMenus[i]) InsertMenuIntoBar(ProgramMenus[i], 0);
  }
  ProgramMenusInBar = int16_t(std::max<int16_t>(int16_t(count - 1), 0));
}
