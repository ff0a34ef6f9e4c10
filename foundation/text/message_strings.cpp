#include "foundation/text/message_strings.h"

#include <cstring>

#include "foundation/resources/os_error.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/intl_resources.h"

int16_t DoubleByteSystem = 0;
int16_t LanguageWordList = 8;
StringListCache TheStringListCache;

namespace {

constexpr ResType kStringListType = FourCC("STR#");
constexpr int16_t kDatePatternList = 73;
constexpr int16_t kDoubleByteDateList = -18000;

PackageRecordReader packageReader = nullptr;

// Where an entry of a list lies, the walk checked against the list's size so
// a damaged list never reads past its data.
struct ListWalk {
  const uint8_t* data;
  int32_t size;
  int16_t count;
};

bool OpenWalk(Handle list, ListWalk* walk) {
  if (!list || !*list) return false;
  walk->data = reinterpret_cast<const uint8_t*>(*list);
  walk->size = HandleByteSize(list);
  if (walk->size < 2) return false;
  walk->count = int16_t(LoadLE16(walk->data));  // machine order: the layer converted it
  return true;
}

// Skips `skip` entries from the entry at `offset`; false when the list ends
// first or the entry found does not fit.
bool SkipEntries(const ListWalk& walk, int32_t* offset, int32_t skip) {
  int32_t at = *offset;
  for (int32_t k = 0; k < skip; ++k) {
    if (at >= walk.size) return false;
    at += 1 + walk.data[at];
  }
  if (at >= walk.size || at + 1 + walk.data[at] > walk.size) return false;
  *offset = at;
  return true;
}

// Entry `index` (below 1 reads the first) of a list in a handle, cut to
// maxLength characters; empty when absent.
void CopyEntry(Handle list, int16_t index, StringPtr destination, int16_t maxLength) {
  destination[0] = 0;
  ListWalk walk;
  if (!OpenWalk(list, &walk) || walk.count < 1 || index > walk.count) return;
  int32_t offset = 2;
  if (!SkipEntries(walk, &offset, index > 1 ? index - 1 : 0)) return;
  uint8_t n = walk.data[offset];
  if (n > maxLength) n = uint8_t(maxLength);
  std::memcpy(destination + 1, walk.data + offset + 1, n);
  destination[0] = n;
}

void DatePattern(StringPtr destination) {
  Handle intl = GetIntlResource(0);
  if (!intl || HandleByteSize(intl) <= kIntlDateSeparator) return;
  static const char* const kOrders[6][3] = {{"MM", "DD", "YY"}, {"DD", "MM", "YY"},
                                            {"YY", "MM", "DD"}, {"MM", "YY", "DD"},
                                            {"DD", "YY", "MM"}, {"YY", "DD", "MM"}};
  uint8_t order = uint8_t((*intl)[kIntlDateOrder]);
  if (order > 5) return;
  uint8_t separator = uint8_t((*intl)[kIntlDateSeparator]);
  uint8_t n = 0;
  for (int piece = 0; piece < 3; ++piece) {
    if (piece > 0) destination[++n] = separator;
    destination[++n] = uint8_t(kOrders[order][piece][0]);
    destination[++n] = uint8_t(kOrders[order][piece][1]);
  }
  destination[0] = n;
}

// The handle is asked of the layer before it is touched: closing the list's
// file frees it, and a freed handle must never be read.
bool StillAttached(Handle list, int16_t listId) {
  int16_t id = 0;
  ResType type = 0;
  GetResourceInfo(list, &id, &type, nullptr);
  return LastResourceError() == 0 && type == kStringListType && id == listId;
}

bool CacheValid(const StringListCache& c, int16_t listId) {
  return c.listId == listId && c.list && c.resourceFile == CurrentResourceFile() &&
         StillAttached(c.list, listId) && *c.list;
}

}  // namespace

void GetIndexedString(StringPtr destination, int16_t listId, int16_t index) {
  destination[0] = 0;
  if (DoubleByteSystem && listId == kDatePatternList) {
    if (index == 4) return DatePattern(destination);
    if (index <= 3) listId = kDoubleByteDateList;
  }
  StringListCache& c = TheStringListCache;
  if (!CacheValid(c, listId)) {
    c.list = FetchResource(kStringListType, listId);
    c.listId = listId;
    c.offset = 2;
    c.index = 0;
    c.resourceFile = CurrentResourceFile();
  }
  if (!c.list) return GetListString(destination, listId, index);
  ListWalk walk;
  if (!OpenWalk(c.list, &walk) || walk.count < 1 || index > walk.count) return;
  int32_t offset = 2;
  int32_t skip = index > 1 ? index - 1 : 0;
  if (c.index < index) {
    offset = c.offset;
    skip = index - c.index - 1;
  }
  if (!SkipEntries(walk, &offset, skip)) {
    c.offset = 2;  // a damaged list: forget the position, keep nothing of it
    c.index = 0;
    return;
  }
  uint8_t n = walk.data[offset];
  std::memcpy(destination + 1, walk.data + offset + 1, n);
  destination[0] = n;
  c.index = int16_t(index > 1 ? index - 1 : 0);
  c.offset = offset;
}

void GetStringByReference(StringPtr destination, int16_t reference) {
  destination[0] = 0;
  if (reference > 2048) {
    GetListString(destination, int16_t(reference / 256), int16_t(reference % 256));
    return;
  }
  Handle h = FetchResource(FourCC("STR "), reference);
  if (!h || !*h) return;
  int32_t size = HandleByteSize(h);
  if (size < 1) return;
  int32_t n = uint8_t((*h)[0]);
  if (n > size - 1) n = size - 1;  // a short resource gives what it holds
  std::memcpy(destination + 1, *h + 1, size_t(n));
  destination[0] = uint8_t(n);
}

void SetPackageRecordReader(PackageRecordReader reader) { packageReader = reader; }

void GetPackageThemeString(StringPtr destination, int16_t package, int16_t index) {
  destination[0] = 0;
  int16_t listId = 0, file = -1;
  if (!packageReader || !packageReader(package, &listId, &file)) return;
  constexpr ResType kThemeListType = FourCC("THM#");
  int16_t saved = CurrentResourceFile();
  Handle list = nullptr;
  if (file != -1) {
    SelectResourceFile(file);
    if (LastResourceError() == 0) list = FetchResourceFromCurrent(kThemeListType, listId);
    SelectResourceFile(saved);
  }
  if (!list) list = FetchResource(kThemeListType, listId);
  SelectResourceFile(saved);
  CopyEntry(list, index, destination, 80);
}

void GetResourceNameText(StringPtr destination, ResType type, int16_t id) {
  destination[0] = 0;
  Handle h = FetchResource(type, id);
  LastOSError = LastResourceError();
  if (!h) return;
  Str255 name;
  name[0] = 0;
  GetResourceInfo(h, nullptr, nullptr, name);
  LastOSError = LastResourceError();
  uint8_t n = name[0] > 80 ? 80 : name[0];
  std::memcpy(destination + 1, name + 1, n);
  destination[0] = n;
}
