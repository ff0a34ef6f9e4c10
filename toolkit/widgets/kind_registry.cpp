/*
 * Turns a four-character kind into a new widget or window through two levels of indirection. The
 * registries map a kind to a fixed factory, and that factory looks up the installed maker each
 * time it is called, so replacing a maker never touches a registry. The makers and the two
 * registry pointers are file-wide state. The creation functions test the pointers first, which
 * makes them answer null before ToolkitStart and after ToolkitStop.
 */
#include "toolkit/widgets/kind_registry.h"

#include <array>
#include <optional>
#include <utility>

#include "foundation/text/command_target.h"
#include "toolkit/widgets/widget.h"
#include "toolkit/windows/toolkit_window.h"

namespace {

// The item kinds in the order of registration; "hScr" takes the maker of
// "vScr", so it has no slot of its own.
constexpr FourCharCode kItemKinds[] = {
    kKindCheckBox,    kKindRadioButton, kKindPushButton, kKindStaticText, kKindEditText,
    kKindPicture,     kKindIcon,        kKindLine,       kKindRect,       kKindPopupMenu,
    kKindUserItem,    kKindVerticalBar, kKindHorizontalBar, kKindList,    kKindListView,
    kKindSeparator,   kKindPixmapButton,
};
constexpr int kItemKindCount = int(sizeof kItemKinds / sizeof kItemKinds[0]);
constexpr FourCharCode kStandardWindowKind = FourCC("stdw");

KindFactory gItemMakers[kItemKindCount] = {};
KindFactory gStandardWindowMaker = nullptr;
// The registries live in static storage, not in the framework's block pool:
// the server starts them before the framework and stops them after it.
std::optional<KindRegistry> gItemKinds;
std::optional<KindRegistry> gWindowKinds;
KindRegistry* gItemKindRegistry = nullptr;
KindRegistry* gWindowKindRegistry = nullptr;

// Folds "hScr" onto "vScr" before searching, so both answer 11, the index of the vertical bar in
// kItemKinds. Index 12, the horizontal bar's own place, is therefore never answered and its entry
// in gItemMakers stays null. An unknown kind gives -1, which callers must test before indexing.
int MakerSlot(FourCharCode kind) {
  if (kind == kKindHorizontalBar) kind = kKindVerticalBar;
  for (int i = 0; i < kItemKindCount; ++i)
    if (kItemKinds[i] == kind) return i;
  return -1;
}

// The factory registered for the item kind at slot i: whatever maker is
// installed when a widget is asked for.
template <int i>
CommandTarget* MakeInstalledItem() {
  KindFactory maker = gItemMakers[i];
  return maker != nullptr ? maker() : nullptr;
}

// "stdw" makes a plain toolkit window unless a layer above installs its own.
CommandTarget* MakeInstalledWindow() {
  if (gStandardWindowMaker != nullptr) return gStandardWindowMaker();
  return new ToolkitWindow;  // the pool's operator new answers null when full
}

template <int... i>
constexpr auto FactoryTable(std::integer_sequence<int, i...>) {
  // A KindFactory takes no argument, so it cannot be told which slot to read. Instantiating one
  // function per index builds the slot number into its address: entry 3 of the table always reads
  // gItemMakers[3].
  return std::array<KindFactory, sizeof...(i)>{&MakeInstalledItem<i>...};
}
constexpr auto kItemFactories = FactoryTable(std::make_integer_sequence<int, kItemKindCount>{});

}  // namespace

KindRegistry::KindRegistry()
    : kinds_(int16_t(sizeof(FourCharCode)), 1, 0), factories_(int16_t(sizeof(KindFactory)), 1, 0) {}

KindRegistry::~KindRegistry() = default;

bool KindRegistry::Register(FourCharCode kind, KindFactory factory) {
  if (kinds_.Add(&kind) < 0) return false;
  // The two arrays are matched by index alone. If the factory cannot be added, the kind just added
  // is taken back, or every later pair would be shifted by one.
  if (factories_.Add(&factory) < 0) {
    kinds_.RemoveLast();
    return false;
  }
  return true;
}

void KindRegistry::Lookup(FourCharCode kind, KindFactory* factory) {
  *factory = nullptr;
  int32_t count = kinds_.GetCount();
  // The scan runs from the front and returns at the first match, so a later duplicate is stored
  // but never reached.
  for (int32_t i = 0; i < count; ++i) {
    FourCharCode entry = 0;
    kinds_.GetAt(i, &entry);
    if (entry == kind) {
      factories_.GetAt(i, factory);
      return;
    }
  }
}

int32_t KindRegistry::Count() const { return kinds_.GetCount(); }

FourCharCode KindRegistry::KindAt(int32_t index) const {
  if (index < 0 || index >= kinds_.GetCount()) return 0;
  FourCharCode entry = 0;
  // The cast only allows the call from a const method; the entry is copied out and the array is
  // left as it was.
  const_cast<HandleArray&>(kinds_).GetAt(index, &entry);
  return entry;
}

KindRegistry* ItemKindRegistry() { return gItemKindRegistry; }
KindRegistry* WindowKindRegistry() { return gWindowKindRegistry; }

void ToolkitStart() {
  if (gItemKindRegistry != nullptr) return;
  gItemKindRegistry = &gItemKinds.emplace();
  gWindowKindRegistry = &gWindowKinds.emplace();
  for (int i = 0; i < kItemKindCount; ++i) {
    // The factory is chosen by maker slot, not by i. For "hScr" i is 12 but slot is 11, so it gets
    // the factory that reads the vertical bar's maker.
    int slot = MakerSlot(kItemKinds[i]);
    gItemKindRegistry->Register(kItemKinds[i], kItemFactories[size_t(slot)]);
  }
  gWindowKindRegistry->Register(kStandardWindowKind, &MakeInstalledWindow);
}

void ToolkitStop() {
  // The pointers go null before the registries are destroyed, so the accessors cannot hand out a
  // registry that is being torn down.
  gItemKindRegistry = nullptr;
  gWindowKindRegistry = nullptr;
  gItemKinds.reset();
  gWindowKinds.reset();
}

bool InstallItemKindMaker(FourCharCode kind, KindFactory maker) {
  int slot = MakerSlot(kind);
  if (slot < 0) return false;
  gItemMakers[slot] = maker;
  return true;
}

KindFactory InstalledItemKindMaker(FourCharCode kind) {
  int slot = MakerSlot(kind);
  return slot < 0 ? nullptr : gItemMakers[slot];
}

KindFactory InstalledWindowKindMaker(FourCharCode kind) {
  return kind == kStandardWindowKind ? gStandardWindowMaker : nullptr;
}

bool InstallWindowKindMaker(FourCharCode kind, KindFactory maker) {
  if (kind != kStandardWindowKind) return false;
  gStandardWindowMaker = maker;
  return true;
}

Widget* NewWidgetOfKind(FourCharCode kind) {
  if (gItemKindRegistry == nullptr) return nullptr;
  KindFactory factory = nullptr;
  gItemKindRegistry->Lookup(kind, &factory);
  // The cast is unchecked: a maker installed for an item kind must really answer a Widget,
  // although its type only promises a CommandTarget.
  return factory != nullptr ? static_cast<Widget*>(factory()) : nullptr;
}

ToolkitWindow* CreateWindowOfKind(FourCharCode kind) {
  if (gWindowKindRegistry == nullptr) return nullptr;
  KindFactory factory = nullptr;
  gWindowKindRegistry->Lookup(kind, &factory);
  return factory != nullptr ? static_cast<ToolkitWindow*>(factory()) : nullptr;
}
