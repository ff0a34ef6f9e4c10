// Fuzz target: toolbars of any bytes. The first input byte marks the items
// before which a second bar has a group entry (bit n: item n); the rest is
// an 'XBAR' (stored big-endian, as the framework's files are), from which
// the resource file takes:
//   'XBAR' 128  the bytes as they are (a toolbar),
//   'XMBA' 129  the same head and items, the name's 32 bytes as both texts
//               (the menu-bar toolbar),
//   'XBAR' 130  the bytes with an 'XGRP' entry (the item's own id) before
//               each marked item,
//   'XBAR' 131  the bytes again, as the status bar,
//   'XDOK' 128  the dock of them all.
// Item kinds and ids are the input's; their own resources are absent. The
// dock loads; each bar is laid out at each dock position and floating, put
// back at its own place, and its state saved into a copy of its resource;
// the copy loads to a bar of the same place, flags, name and items. Then the
// dock closes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vmenu_bar_toolbar.h"
#include "framework/views/docks/vstatus_bar.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vcommand.h"
#include "framework_fuzz_world.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resource_files.h"
#include "tests/platform/rsrc/rsrc_fixture.h"

namespace {

constexpr int16_t kBarId = 128, kMenuBarId = 129, kGroupedBarId = 130, kStatusBarId = 131, kDockId = 128;
// The 'XBAR' head before the item count, and the 'XMBA' texts after it.
constexpr size_t kBarHead = 42;
constexpr size_t kTextBytes = 32;

std::string MenuBarOf(const std::string& bar) {
  if (bar.size() <= kBarHead) return bar;
  const std::string name = bar.substr(10, kTextBytes);
  return bar.substr(0, kBarHead) + name + name + bar.substr(kBarHead);
}

std::string GroupedOf(const std::string& bar, uint8_t marks) {
  if (bar.size() < kBarHead + 2) return bar;
  const auto* stored = reinterpret_cast<const uint8_t*>(bar.data());
  const int16_t count = int16_t(LoadBE16(stored + kBarHead));
  const size_t held = std::min<size_t>(std::max<int16_t>(count, 0), (bar.size() - kBarHead - 2) / 6);
  std::string entries;
  int16_t added = 0;
  for (size_t i = 0; i < held; ++i) {
    const std::string entry = bar.substr(kBarHead + 2 + 6 * i, 6);
    if (i < 8 && (marks >> i) & 1) {
      entries += "XGRP" + entry.substr(4, 2);
      ++added;
    }
    entries += entry;
  }
  const auto grown = uint16_t(count + added);
  return bar.substr(0, kBarHead) + char(grown >> 8) + char(grown & 0xFF) + entries +
         bar.substr(kBarHead + 2 + 6 * held);
}

std::string DockOf() {
  const uint8_t dock[] = {0, kMenuBarId, 0, kStatusBarId, 0, 2, 0, kBarId, 0, kGroupedBarId};
  return std::string(reinterpret_cast<const char*>(dock), sizeof dock);
}

// What a saved bar must load to.
struct BarState {
  uint8_t position = 0;
  int32_t x = 0, y = 0;
  bool available = false, movable = false, stretched = false;
  std::string name;
  std::vector<uint32_t> kinds;
};

std::string NameOf(VFrame* frame) {
  std::string text;
  if (VString* name = frame->GetName()) {
    for (int32_t i = 1; i <= name->GetLength(); ++i) text += std::to_string(name->GetUniChar(i)) + ",";
  }
  return text;
}

// As SaveState keeps it: a floating bar at its docked place.
BarState SavedState(VToolbar* bar) {
  BarState s;
  s.position = bar->GetDockPosition();
  s.x = bar->GetX(), s.y = bar->GetY();
  if (s.position == kDockFloating) {
    s.position = bar->GetPreviousPosition();
    bar->GetDockedPlace(&s.x, &s.y);
  }
  s.available = bar->IsAvailable();
  s.movable = bar->IsMovable();
  s.stretched = bar->IsStretched();
  s.name = NameOf(bar);
  for (int32_t i = 1; i <= bar->GetChildCount(); ++i) s.kinds.push_back(bar->GetChild(i)->GetKind());
  return s;
}

BarState LoadedState(VToolbar* bar) {
  BarState s;
  s.position = bar->GetDockPosition();
  s.x = bar->GetX(), s.y = bar->GetY();
  if (s.position == kDockFloating) bar->GetDockedPlace(&s.x, &s.y);
  s.available = bar->IsAvailable();
  s.movable = bar->IsMovable();
  s.stretched = bar->IsStretched();
  s.name = NameOf(bar);
  for (int32_t i = 1; i <= bar->GetChildCount(); ++i) s.kinds.push_back(bar->GetChild(i)->GetKind());
  return s;
}

void MustMatch(const BarState& saved, const BarState& loaded) {
  FrameworkFuzzMust(saved.position == loaded.position, "a saved bar loads at another dock position");
  // A stretched bar across the dock stands at x 0 whatever its resource says.
  const bool across = saved.stretched && (saved.position == kDockTop || saved.position == kDockBottom);
  FrameworkFuzzMust((across || saved.x == loaded.x) && saved.y == loaded.y, "a saved bar loads at another place");
  FrameworkFuzzMust(saved.available == loaded.available, "a saved bar loads shown otherwise");
  FrameworkFuzzMust(saved.movable == loaded.movable && saved.stretched == loaded.stretched,
                    "a saved bar loads with other flags");
  FrameworkFuzzMust(saved.name == loaded.name, "a saved bar loads with another name");
  FrameworkFuzzMust(saved.kinds == loaded.kinds, "a saved bar loads with other items");
}

VDockView* MakeDock(VView* root) {
  const VRect bounds(0, 0, 400, 300);
  auto* dock = new VDockView(root, &bounds);
  dock->SetInnerView(new VView(dock, nullptr));
  return dock;
}

// Each docked position, then floating, then the bar's own place again.
void Tour(VDockView* dock, VToolbar* bar) {
  const uint8_t own = bar->GetDockPosition();
  int32_t x = bar->GetX(), y = bar->GetY();
  if (own == kDockFloating) bar->GetDockedPlace(&x, &y);
  for (uint8_t position : {kDockLeft, kDockTop, kDockRight, kDockBottom, kDockFloating}) {
    dock->RemoveBar(bar, false);
    dock->InsertBar(bar, position, position == kDockFloating ? 500 : x, position == kDockFloating ? 400 : y, true);
    dock->SetSize(120, 90, kInvalNone);
    dock->SetSize(400, 300, kInvalNone);
  }
  if (own != kDockFloating) {
    dock->RemoveBar(bar, false);
    dock->InsertBar(bar, own, x, y, true);
  }
}

// The loaded (machine order) resource copied into the container.
void CopyResource(VResFile* from, VHandleResFile* to, ResType type, int16_t id) {
  uint8_t flag = 0;
  Handle h = from->GetResource(type, id, &flag);
  if (!h) return;
  to->AddResource(type, id, nullptr, *h, from->GetResourceSize(h));
  from->ReleaseResourceHandle(h);
}

int32_t SizeOf(VResFileBase* file, ResType type, int16_t id) {
  uint8_t flag = 0;
  Handle h = file->GetResource(type, id, &flag);
  if (!h) return -1;
  const int32_t size = file->GetResourceSize(h);
  file->ReleaseResourceHandle(h);
  return size;
}

void RoundTrip(VToolbar* bar, VResFile* from, ResType type, int16_t id) {
  // Shorter than the head's place, a bar keeps nothing.
  if (SizeOf(from, type, id) < 10) return;
  Handle image = gMemoryMgr->NewHandle(0, 0);
  {
    VHandleResFile saved(image, true);
    CopyResource(from, &saved, type, id);
    const BarState state = SavedState(bar);
    bar->SaveState(&saved);
    FuzzCommandPanel root;
    VDockView* dock = MakeDock(&root);
    VToolbar* again = type == FourCC("XMBA") ? new VMenuBarToolbar(dock, nullptr, &saved, id)
                                             : new VToolbar(dock, nullptr, &saved, id);
    MustMatch(state, LoadedState(again));
    dock->Layout();
    dock->Close();
    delete dock;
  }
  gMemoryMgr->DisposeHandle(image);
}

void UseDock(VResFile* file) {
  FuzzCommandPanel root;
  VDockView* dock = MakeDock(&root);
  InstallDockBarMaker(nullptr);
  dock->Load(nullptr, file, kDockId);
  FrameworkFuzzMust(dock->GetId() == kDockId, "the dock did not take its id");
  VToolbar* bars[] = {dock->FindBar(kBarId), dock->FindBar(kGroupedBarId), dock->GetMenuBar()};
  for (VToolbar* bar : bars) {
    if (bar && bar->GetDock() == dock) Tour(dock, bar);
  }
  dock->Layout();
  if (bars[0]) RoundTrip(bars[0], file, FourCC("XBAR"), kBarId);
  if (bars[1]) RoundTrip(bars[1], file, FourCC("XBAR"), kGroupedBarId);
  if (bars[2]) RoundTrip(bars[2], file, FourCC("XMBA"), kMenuBarId);
  if (VStatusBar* status = dock->GetStatusBar()) {
    status->LayoutItems();
    status->SetSize(120, status->GetHeight(), kInvalNone);
  }
  dock->Close();
  delete dock;
}

// A stored bar: position, flags, place, name, then the items.
std::string StoredBar(uint8_t position, uint8_t flags, int32_t x, int32_t y, const char* name,
                      const std::vector<std::pair<const char*, int16_t>>& items) {
  std::string bytes(kBarHead + 2, '\0');
  auto* at = reinterpret_cast<uint8_t*>(bytes.data());
  at[0] = position, at[1] = flags;
  StoreBE32(at + 2, uint32_t(x));
  StoreBE32(at + 6, uint32_t(y));
  const size_t length = std::min<size_t>(std::char_traits<char>::length(name), kTextBytes - 1);
  at[10] = uint8_t(length);
  std::copy(name, name + length, bytes.begin() + 11);
  StoreBE16(at + kBarHead, uint16_t(items.size()));
  for (const auto& [kind, id] : items) {
    bytes.append(kind, 4);
    bytes += char(uint16_t(id) >> 8);
    bytes += char(id & 0xFF);
  }
  return bytes;
}

// With QZ_FRAMEWORK_FUZZ_SEEDS_OUT set: bars written here, as
// <folder>/toolbars/<name>.
void WriteSeeds() {
  const char* folder = std::getenv("QZ_FRAMEWORK_FUZZ_SEEDS_OUT");
  if (!folder) return;
  // Forty items: rows that wrap while floating, a long floating-size search.
  std::vector<std::pair<const char*, int16_t>> many;
  const char* kinds[] = {"XBUT", "XCHK", "XSPC", "XMBU", "XTSP", "XICO", "XTXT", "XEDT"};
  for (int16_t i = 0; i < 40; ++i) many.push_back({kinds[i % 8], int16_t(101 + i % 6)});
  struct Seed {
    const char* file;
    uint8_t marks;
    std::string bar;
  } seeds[] = {
      {"top-movable", 0x00, StoredBar(kDockTop, 0xA0, 40, 0, "Tools", {{"XBUT", 101}, {"XSPC", 0}, {"XCHK", 102}})},
      {"left-group", 0x01, StoredBar(kDockLeft, 0x80, 0, 30, "Shapes", {{"XBUT", 103}, {"XBUT", 104}, {"XCHK", 105}})},
      {"stretched-bottom", 0x06,
       StoredBar(kDockBottom, 0x90, 50, 200, ":9100,1",
                 {{"XTSP", 0}, {"XMBU", 110}, {"XTAB", 0}, {"XEDT", 111}, {"XDRP", 112}, {"XCCH", 113}})},
      {"floating-choosers", 0xFF,
       StoredBar(kDockFloating, 0xE0, 300, 250, "Pens",
                 {{"XPCH", 120}, {"XLCH", 121}, {"XICO", 122}, {"XKLI", 123}, {"XTXT", 124}, {"ZZZZ", -1}})},
      {"count-beyond-data", 0x03, StoredBar(kDockRight, 0xA0, -5, 70000, "", {{"XBUT", 101}}).replace(kBarHead, 2, "\x7F\xFF")},
      {"many-items-floating", 0x55, StoredBar(kDockFloating, 0xA0, 20, 20, "Many", many)},
      {"far-place", 0x00, StoredBar(kDockTop, 0xB0, INT32_MAX, INT32_MIN, "Far", {{"XBUT", 101}, {"XBUT", 102}})},
  };
  for (const Seed& seed : seeds) {
    std::ofstream(std::string(folder) + "/toolbars/" + seed.file, std::ios::binary)
        << char(seed.marks) << seed.bar;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  FrameworkFuzzUseGraphics();
  static const bool seeded = (WriteSeeds(), true);
  (void)seeded;
  FrameworkFuzzBegin(bytes, size);
  const std::string bar(reinterpret_cast<const char*>(bytes + 1), size - 1);
  const int16_t number = FrameworkFuzzOpenResources({{"XBAR", kBarId, bar},
                                                     {"XMBA", kMenuBarId, MenuBarOf(bar)},
                                                     {"XBAR", kGroupedBarId, GroupedOf(bar, bytes[0])},
                                                     {"XBAR", kStatusBarId, bar},
                                                     {"XDOK", kDockId, DockOf()}});
  FrameworkFuzzMust(number > 0, "the resource image did not open");
  {
    VResFile file(number);
    UseDock(&file);
  }
  CloseResourceFile(number);
  FrameworkFuzzEnd();
  return 0;
}
