// Fuzz target: menus of any 'MENU' resource. The input is 'MENU' 128; the
// menu made from it (or none, for a short or damaged resource) is read item
// by item and disposed. Its items are what the bytes hold, each text at most
// 255 bytes, and its title is the stored one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework_fuzz_world.h"
#include "platform/rsrc/resource_files.h"
#include "platform/tbx/menus.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  FrameworkFuzzUseWindow();
  FrameworkFuzzBegin(bytes, size);
  const std::string data(reinterpret_cast<const char*>(bytes), size);
  const int16_t file = FrameworkFuzzOpenResources({{"MENU", 128, data}});
  FrameworkFuzzMust(file > 0, "the resource image did not open");
  MenuHandle menu = NewMenuFromResource(128);
  FrameworkFuzzMust(menu == nullptr || size > 14, "a menu from a short resource");
  if (menu) {
    Str255 title;
    GetMenuTitle(menu, title);
    FrameworkFuzzMust(title[0] == bytes[14], "another title");
    const int16_t count = MenuItemCount(menu);
    FrameworkFuzzMust(count >= 0 && size_t(count) * 5 <= size, "more items than the bytes hold");
    for (int16_t item = 0; item <= count + 1; ++item) {
      Str255 text;
      ReadMenuItemText(menu, item, text);
      IsMenuItemEnabled(menu, item);
      GetMenuItemKey(menu, item);
      GetMenuItemMark(menu, item);
      GetMenuItemStyle(menu, item);
      GetMenuItemIcon(menu, item);
    }
    DisposeMenuRecord(menu);
  }
  CloseResourceFile(file);
  FrameworkFuzzEnd();
  return 0;
}
