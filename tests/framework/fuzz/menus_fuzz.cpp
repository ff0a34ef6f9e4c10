// Fuzz target: the menus' resources of any bytes. The input is cut into
// parts (FrameworkFuzzParts): 'XMNU' 128, 'XMBR' 128, 'pltt' 9000,
// 'PAT#' 9000, then 'XMNU' 129, 130, ... (sub-menus and the bar's menus).
// The file is also the framework's resource file, so the grid menus read
// their palette and patterns there. Every command number a menu names
// exists (an owner that makes them on request), so sub-menus are built.
// The menu is measured, drawn self-drawn into an off-screen port, tracked,
// built natively and chosen from; the bar is made and its menus built; the
// colour and pattern menus are built, drawn, tracked and chosen from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_bar.h"
#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework_fuzz_world.h"
#include "platform/rsrc/resource_files.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

// Answers every command number with a command of its own, made on request.
class FuzzMenuOwner : public VFrame {
 public:
  FuzzMenuOwner() : VFrame(nullptr, nullptr) {}
  ~FuzzMenuOwner() override {
    for (auto& entry : commands_) delete entry.second;
  }
  VCommand* GetAttachedObject(int32_t id) override {
    VCommand*& command = commands_[id];
    if (!command) command = new VCommand(id);
    return command;
  }
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override {
    (void)sender, (void)code, (void)value;
    return true;
  }

 private:
  std::map<int32_t, VCommand*> commands_;
};

// Measured in a height that may not hold it all, drawn into an off-screen
// port of that size, tracked at a few points, each item's place asked.
void DrawAndTrack(VMenuBase* menu, VPort* measuring, int32_t availableHeight) {
  int32_t width = 0, height = availableHeight;
  menu->Measure(measuring, &width, &height);
  FrameworkFuzzMust(width >= 0 && height >= 0, "a negative menu size");
  width = std::clamp(width, 8, 2000);
  height = std::clamp(height, 8, 2000);
  {
    VOffscreenPort port(width + 2, height + 2, 32);
    menu->DrawFrame(&port, width + 2, height + 2);
    port.PushOriginOffset(1, 1);
    menu->DrawContent(&port, width, height);
    int16_t hot = 0;
    for (int32_t y : {0, 1, height / 2, height - 1, height, -1})
      hot = menu->Track(&port, width, height, width / 2, y, hot);
    port.PopOriginOffset();
  }
  for (int16_t i = 0; i <= menu->GetItemCount() + 1 && i < 300; ++i) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    menu->GetItemRect(i, &x, &y, &w, &h);
  }
}

void BuildChooseDestroy(VMenuBase* menu, VPort* port) {
  menu->BuildNative(port, true, false);
  DrawAndTrack(menu, port, 300);
  menu->DestroyNative(true);
  FrameworkFuzzMust(menu->GetNativeMenu() == nullptr, "a native menu kept after it was destroyed");
}

void UseMenus(VResFile* file) {
  FuzzMenuOwner owner;
  VMeasuringPort port;
  {
    VMenu menu(&owner, &port, 0, file, 128);
    DrawAndTrack(&menu, &port, 120);
    BuildChooseDestroy(&menu, &port);
    for (int16_t i = 0; i <= std::min<int16_t>(menu.GetItemCount(), 40) + 1; ++i) menu.Choose(i);
  }
  {
    VMenuBar bar(&owner, file, 128);
    const auto& menus = bar.GetMenus();
    for (int32_t i = 1; i <= menus.GetCount(); ++i) BuildChooseDestroy(menus.GetAt(i), &port);
  }
  {
    VColorMenu colours(&owner, 40);
    DrawAndTrack(&colours, &port, 0);
    BuildChooseDestroy(&colours, &port);
    colours.BuildNative(&port, true, false);
    for (int16_t index : {1, 2, 256, 257, 258, 300, 0, -1}) colours.Choose(index);
    colours.SetSmall(true);
    DrawAndTrack(&colours, &port, 0);
    colours.DestroyNative(true);
  }
  {
    VPatternMenu patterns(&owner, 50);
    BuildChooseDestroy(&patterns, &port);
    patterns.BuildNative(&port, true, false);
    uint8_t rows[8];
    for (int16_t index : {1, 2, 36, 37, 0, -1}) {
      patterns.GetPattern(index, rows);
      patterns.Choose(index);
    }
    DrawAndTrack(&patterns, &port, 0);
    patterns.DestroyNative(true);
  }
  FrameworkFuzzMust(MenuRegistrationCount() == 0, "menu registrations left behind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size > 1 << 16) return 0;
  FrameworkFuzzUseGraphics();
  FrameworkFuzzBegin(bytes, size);
  const std::vector<std::string> parts = FrameworkFuzzParts(bytes, size, 12);
  std::vector<Res> list;
  for (size_t i = 0; i < parts.size(); ++i) {
    switch (i) {
      case 0: list.push_back({"XMNU", 128, parts[i]}); break;
      case 1: list.push_back({"XMBR", 128, parts[i]}); break;
      case 2: list.push_back({"pltt", 9000, parts[i]}); break;
      case 3: list.push_back({"PAT#", 9000, parts[i]}); break;
      default: list.push_back({"XMNU", int16_t(129 + i - 4), parts[i]}); break;
    }
  }
  const int16_t number = FrameworkFuzzOpenResources(list);
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    VResFile* kept = gHostResFile;
    gHostResFile = &file;
    UseMenus(&file);
    FreeMenuMarkIcons();
    FreeMenuRegistry();
    DeleteMenuBarList();
    gHostResFile = kept;
  }
  CloseResourceFile(number);
  FrameworkFuzzEnd();
  return 0;
}
