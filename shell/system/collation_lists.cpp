#include "shell/system/collation_lists.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/foundation.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/text/text_order.h"
#include "platform/text/text_transform.h"
#include "shell/processes/startup_sorts.h"
#include "shell/start/application_main.h"

Handle CharacterOrder = nullptr;
Handle CharacterTransform = nullptr;
Handle ComparisonMapping = nullptr;
bool CollationFromResources = false;
int16_t CollationNumber = 0;
Handle CollationUpperTable = nullptr;
Handle CollationClassTable = nullptr;
Handle SortedCommandList = nullptr;
Handle CommandThemeTable = nullptr;
Handle SortedThemeList = nullptr;
Handle SortedNamesByBytes = nullptr;
Handle SortedNamesByCode = nullptr;

namespace {

void FreeCollationHandle(Handle* h) {
  if (*h) FreeHandle(*h);
  *h = nullptr;
}

Handle Table256() {
  Handle h = AllocHandle(256);
  if (h) std::memset(*h, 0, 256);
  return h;
}

uint8_t* TableBytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

int16_t ListGet16(Handle h, int32_t at) {
  int16_t v;
  std::memcpy(&v, TableBytes(h) + at, 2);
  return v;
}

void ListPut16(Handle h, int32_t at, int16_t v) { std::memcpy(TableBytes(h) + at, &v, 2); }

// The item count of a string list (its first 16-bit value), 0 when missing.
int16_t ThemeListCount(int16_t list) {
  Handle h = FetchResource(FourCC("STR#"), list);
  if (!h || !*h || HandleByteSize(h) < 2) return 0;
  const int16_t n = ListGet16(h, 0);
  return n > 0 ? n : 0;
}

// A count followed by the given item numbers.
Handle CountedItems(const std::vector<int16_t>& items) {
  Handle h = AllocHandle(int32_t(2 + 2 * items.size()));
  if (!h) return nullptr;
  ListPut16(h, 0, int16_t(items.size()));
  for (size_t i = 0; i < items.size(); ++i) ListPut16(h, int32_t(2 + 2 * i), items[i]);
  return h;
}

Handle SortedItems(std::vector<int16_t> items, EntryCompare compare) {
  SortEntries(items.data(), int32_t(items.size()), 2, compare);
  return CountedItems(items);
}

void BuildSystemOrder() {
  uint8_t sorted[256];
  for (int i = 0; i < 256; ++i) sorted[i] = uint8_t(i);
  // Character 0 stays first whatever the layer says of it.
  SortEntries(sorted + 1, 255, 1, CompareCharacters);
  for (int i = 0; i < 256; ++i) TableBytes(CharacterOrder)[sorted[i]] = uint8_t(i);
  for (int c = 0; c < 256; ++c) {
    uint8_t t = uint8_t(c);
    TransformText(&t, 1, kTransformBaseForm);
    TableBytes(CharacterTransform)[c] = t;
  }
  static const uint8_t kA = 'A', kZ = 'z';
  for (int c = 0; c < 256; ++c) {
    const uint8_t ch = uint8_t(c);
    uint8_t mapped = CharToUpper(ch);
    if (mapped >= 'A' && mapped <= 'Z' &&
        (CompareTextOrder(&ch, &kA, 1, 1) < 0 || CompareTextOrder(&ch, &kZ, 1, 1) > 0)) {
      mapped = TableBytes(CharacterTransform)[c];
    }
    TableBytes(ComparisonMapping)[c] = mapped;
  }
}

void BuildResourceOrder(Handle order) {
  CollationFromResources = true;
  Handle number = FetchResource(FourCC("TRI2"), 3);
  CollationNumber = number && *number && HandleByteSize(number) >= 2 ? ListGet16(number, 0) : 0;
  CollationUpperTable = FetchResource(FourCC("TRIC"), 1);
  CollationClassTable = FetchResource(FourCC("TRIC"), 2);
  for (int i = 0; i < 256; ++i) TableBytes(CharacterOrder)[TableBytes(order)[i]] = uint8_t(i);
}

void BuildCommandLists() {
  LanguageWordList = kCommandNameList;
  Handle themes = FetchResource(FourCC("FON#"), kCommandThemesId);
  const int32_t themeBytes = themes && *themes ? HandleByteSize(themes) : 0;
  const int16_t commands = ThemeListCount(kCommandNameList);
  std::vector<int16_t> listed;
  for (int16_t i = 1; i <= commands && i > 0; ++i) {
    Str255 name;
    GetIndexedString(name, kCommandNameList, i);
    if (name[0] > 0 && name[1] != '@') {
      listed.push_back(i);
    } else if (i <= themeBytes) {
      TableBytes(themes)[i - 1] = 0;  // an unlisted command has no theme
    }
  }
  SortedCommandList = SortedItems(listed, CompareListEightText);

  const int16_t n = ThemeListCount(kCommandThemeList);
  CommandThemeTable = AllocHandle(2 + n * kThemeEntryBytes);
  if (!CommandThemeTable) {
    std::fprintf(stderr, "QZServer: no memory for the command themes; the themes stay empty\n");
    return;
  }
  std::memset(*CommandThemeTable, 0, size_t(2 + n * kThemeEntryBytes));
  ListPut16(CommandThemeTable, 0, n);
  for (int32_t i = 1; i <= themeBytes && i <= 32767; ++i) {
    const uint8_t t = TableBytes(themes)[i - 1];
    if (t == 0) continue;
    // A theme past the list, or a command past a theme's slots, has no
    // place: said, so a changed resource does not lose commands unseen.
    if (t > n) {
      std::fprintf(stderr, "QZServer: command %d names theme %d, past the %d themes; left out\n", int(i), int(t), int(n));
      continue;
    }
    const int32_t entry = 2 + (t - 1) * kThemeEntryBytes;
    const int16_t count = ListGet16(CommandThemeTable, entry);
    if (count >= kThemeSlots) {
      std::fprintf(stderr, "QZServer: theme %d is full (%d commands); command %d left out\n", int(t), int(kThemeSlots), int(i));
      continue;
    }
    ListPut16(CommandThemeTable, entry, int16_t(count + 1));
    ListPut16(CommandThemeTable, entry + 2 + 2 * count, int16_t(i));
  }
  std::vector<int16_t> shown;
  for (int16_t j = 1; j <= n; ++j) {
    Str255 name;
    GetIndexedString(name, kCommandThemeList, j);
    if (name[0] > 0 && name[1] != '@' && ListGet16(CommandThemeTable, 2 + (j - 1) * kThemeEntryBytes) > 0) {
      shown.push_back(j);
    }
  }
  SortedThemeList = SortedItems(shown, CompareListFourText);
}

void BuildNameOrders() {
  std::vector<int16_t> all;
  if (DoubleByteSystem) {
    const int16_t m = ThemeListCount(kNameList104);
    for (int16_t i = 1; i <= m && i > 0; ++i) all.push_back(i);
  }
  SortedNamesByBytes = SortedItems(all, CompareListNameBytes);
  SortedNamesByCode = SortedItems(all, CompareListCodeValue);
}

}  // namespace

void BuildCollationTables() {
  DisposeCollationLists();
  const int16_t saved = CurrentResourceFile();
  if (ApplicationResourceFile > 0) SelectResourceFile(ApplicationResourceFile);
  CharacterOrder = Table256();
  CharacterTransform = Table256();
  ComparisonMapping = Table256();
  if (CharacterOrder && CharacterTransform && ComparisonMapping) {
    Handle order = DoubleByteSystem ? nullptr : FetchResource(FourCC("TRIC"), 0);
    if (order && *order && HandleByteSize(order) >= 256) {
      BuildResourceOrder(order);
    } else {
      BuildSystemOrder();
    }
  }
  BuildCommandLists();
  BuildNameOrders();
  SelectResourceFile(saved);
}

void DisposeCollationLists() {
  FreeCollationHandle(&CharacterOrder);
  FreeCollationHandle(&CharacterTransform);
  FreeCollationHandle(&ComparisonMapping);
  FreeCollationHandle(&SortedCommandList);
  FreeCollationHandle(&CommandThemeTable);
  FreeCollationHandle(&SortedThemeList);
  FreeCollationHandle(&SortedNamesByBytes);
  FreeCollationHandle(&SortedNamesByCode);
  // The resources stay with their file.
  CollationUpperTable = nullptr;
  CollationClassTable = nullptr;
  CollationFromResources = false;
  CollationNumber = 0;
}

bool HasCollationOverride() {
  const int16_t saved = CurrentResourceFile();
  if (ApplicationResourceFile > 0) SelectResourceFile(ApplicationResourceFile);
  const bool found = FetchResource(FourCC("BROM"), 128) != nullptr;
  SelectResourceFile(saved);
  return found;
}

void GetListEntry(StringPtr text, Handle list, int16_t n) {
  if (!list || !*list) {
    text[0] = 0;
    return;
  }
  const int32_t size = HandleByteSize(list);
  if (size < 2 || n < 1) return;
  const uint8_t* b = TableBytes(list);
  int16_t count;
  std::memcpy(&count, b, 2);
  if (count < n) return;
  int32_t at = 2;
  for (int16_t i = 1; i < n; ++i) {
    if (at >= size) return;
    at += 1 + b[at];
  }
  if (at >= size || at + 1 + b[at] > size) return;  // a damaged list copies nothing
  std::memcpy(text, b + at, size_t(1 + b[at]));
}
