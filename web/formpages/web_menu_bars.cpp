#include "web/formpages/web_menu_bars.h"

#include <cstring>

#include "foundation/resources/default_menu_bar.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kWebMenuBarEntryBytes = 6;
constexpr int32_t kWebMenuTitleAt = 2;
constexpr int32_t kWebMenuTitleBytes = 16;

int16_t WebMenusGet16(const uint8_t* at) {
  int16_t v = 0;
  std::memcpy(&v, at, 2);
  return v;
}

// A PString kept in `capacity` bytes; a length past them is cut.
void WebMenusPString(const uint8_t* source, int32_t capacity, StringPtr out, int32_t outCapacity) {
  int32_t length = source[0];
  if (length > capacity - 1) length = capacity - 1;
  if (length > outCapacity - 1) length = outCapacity - 1;
  out[0] = uint8_t(length);
  std::memcpy(out + 1, source + 1, size_t(length));
}

void WebMenusRead(Handle menu, WebMenu* out) {
  const int32_t size = HandleByteSize(menu);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*menu);
  out->title[0] = 0;
  if (size >= kWebMenuTitleAt + kWebMenuTitleBytes)
    WebMenusPString(bytes + kWebMenuTitleAt, kWebMenuTitleBytes, out->title, 256);
  const int16_t stated = size >= 2 ? WebMenusGet16(bytes) : 0;
  for (int16_t k = 0; k < stated; ++k) {
    const int32_t at = kMenuRecordHeadBytes + kMenuItemRecordBytes * int32_t(k);
    if (at + kMenuItemRecordBytes > size) break;
    const uint8_t* record = bytes + at;
    WebMenuItem item{};
    WebMenusPString(record, 32, item.text, 32);
    WebMenusPString(record + kMenuItemMethodAt, 32, item.method, 32);
    std::memcpy(&item.flags, record + kMenuItemFlagsAt, 2);
    item.accessGroup = WebMenusGet16(record + kMenuItemAccessGroupAt);
    out->items.push_back(item);
  }
}

}  // namespace

int16_t WebMenuBarCount() { return MenuBarCount; }

bool GetMenuBar(int16_t bar, WebMenuBar* out) {
  out->number = 0;
  out->menus.clear();
  if (bar < 1 || bar > MenuBarCount) return false;
  Handle instance = UseMenuBar(bar, false);
  if (!instance) return false;
  const int32_t size = HandleByteSize(instance);
  const int16_t stated = size >= 2 ? WebMenusGet16(reinterpret_cast<const uint8_t*>(*instance)) : 0;
  for (int16_t j = 0; j < stated; ++j) {
    const int32_t at = kMenuBarHeadBytes + kWebMenuBarEntryBytes * int32_t(j);
    if (at + kWebMenuBarEntryBytes > size) break;
    uint32_t token = 0;
    std::memcpy(&token, *instance + at + 2, 4);
    auto menu = static_cast<Handle>(GlobalRefTable().Lookup(token));
    WebMenu m;
    m.title[0] = 0;
    if (menu && *menu) WebMenusRead(menu, &m);
    out->menus.push_back(std::move(m));
  }
  out->number = bar;
  return true;
}

void ReleaseWebMenuBar(WebMenuBar* bar) {
  if (bar->number >= 1) ReleaseMenuBar(bar->number);
  bar->number = 0;
  bar->menus.clear();
}
