// OPEN PACKAGE WINDOW(left; top; right; bottom; kind; title; area command):
// a window of its own holding the named package area command; the result
// is the reference the package gave the window at its load event, 0 when
// no window opened.
#include <algorithm>
#include <cstring>

#include "commands/commands.h"
#include "plugins/host/windows/package_windows.h"

namespace {

constexpr int16_t kOpenPackageWindowCommand = 309;

int16_t PackageWindowCoordinate(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

void CutPackageWindowText(StringPtr text, uint8_t most) { text[0] = std::min(text[0], most); }

void CMD_OPEN_PACKAGE_WINDOW(CommandFrame* f) {
  const Rect rect{PackageWindowCoordinate(CommandParamLong(f, 2)), PackageWindowCoordinate(CommandParamLong(f, 1)),
                  PackageWindowCoordinate(CommandParamLong(f, 4)), PackageWindowCoordinate(CommandParamLong(f, 3))};
  const int16_t kind = int16_t(std::clamp<int32_t>(CommandParamLong(f, 5), -32768, 32767));
  Str255 title = {0}, area = {0};
  CommandParamText(f, 6, title);
  CommandParamText(f, 7, area);
  CutPackageWindowText(title, uint8_t(kPackageTitleMax));
  CutPackageWindowText(area, uint8_t(kAreaNameMax));
  if (area[0] == 0) return SetResultLong(f, 0);
  WindowPtr window = OpenPackageWindow(area, &rect, title, kind, 0);
  const WindowListEntry* entry = window ? PackageWindowAt(FindPackageWindow(window)) : nullptr;
  SetResultLong(f, entry ? entry->reference : 0);
}

}  // namespace

void RegisterPackageWindowCommand() { SetCommandImplementation(kOpenPackageWindowCommand, CMD_OPEN_PACKAGE_WINDOW); }
