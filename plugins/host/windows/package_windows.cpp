#include "plugins/host/windows/package_windows.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "commands/commands.h"
#include "foundation/foundation.h"
#include "framework/root/vobject.h"
#include "language/language.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "platform/tbx/window_tracking.h"
#include "plugins/host/loader/area_events.h"
#include "plugins/host/loader/package_tables.h"
#include "shell/shell.h"

int16_t LastClosedByProcess = 0;

namespace {

std::vector<WindowListEntry>& List() {
  static std::vector<WindowListEntry> list;
  return list;
}

PackageWindowAreas gAreas = {};
// Closes under way (between event 41 and the removal or the refusal): only
// these keep the quit waiting; a close refused earlier leaves its entry
// closing with nothing happening.
int32_t gClosesUnderWay = 0;
PackageWindowClosedHook gClosedHook = nullptr;
MenuHandle gWindowsMenu = nullptr;
int16_t gFixedItems = 0;
// The windows of the package items that follow the separator, in item
// order. A window gets its item only once loaded, and another may close
// while it loads: items go by window, not by list index.
std::vector<WindowPtr> gItemWindows;

// A package may close its own window from inside one of that window's
// events (codes 68 and 380): the area object, the entry and the window are
// in use until the event has returned, so the close waits until then. The
// windows in use, innermost last, and the closes asked for meanwhile.
struct DeferredClose {
  WindowPtr window;
  bool forced;
};
std::vector<WindowPtr> gInUse;
std::vector<DeferredClose> gDeferred;
// Windows whose close is under way: a close asked again meanwhile is that
// one.
std::vector<WindowPtr> gClosing;

bool Holds(const std::vector<WindowPtr>& windows, WindowPtr window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void Forget(std::vector<WindowPtr>& windows, WindowPtr window) {
  const auto found = std::find(windows.rbegin(), windows.rend(), window);
  if (found != windows.rend()) windows.erase(std::next(found).base());
}

// Holds the window in use for its scope; the last scope of a window does
// the close asked for during it.
class WindowInUse {
 public:
  explicit WindowInUse(WindowPtr window) : window_(window) { gInUse.push_back(window); }
  ~WindowInUse() {
    Forget(gInUse, window_);
    if (Holds(gInUse, window_)) return;
    const auto found = std::find_if(gDeferred.begin(), gDeferred.end(),
                                    [this](const DeferredClose& d) { return d.window == window_; });
    if (found == gDeferred.end()) return;
    const bool forced = found->forced;
    gDeferred.erase(found);
    ClosePackageWindow(window_, forced);
  }
  WindowInUse(const WindowInUse&) = delete;
  WindowInUse& operator=(const WindowInUse&) = delete;

 private:
  WindowPtr window_;
};

constexpr int16_t kIdleEvent = 18;
constexpr int16_t kEditMenu = 262;
constexpr int16_t kOtherEditMenu = 259;
constexpr int32_t kFirstPackageCommand = 536870912;   // 0x20000000
constexpr int32_t kPastPackageCommands = 553648128;   // 0x21000000

WindowListEntry* EntryAt(int16_t index) {
  auto& list = List();
  return index >= 1 && index <= int16_t(list.size()) ? &list[size_t(index - 1)] : nullptr;
}

int16_t OwnerOf(WindowPtr window) {
  WindowEntry* entry = nullptr;
  return FindWindowEntry(window, false, &entry) && entry ? entry->process : int16_t(0);
}

bool OwnedHere(WindowPtr window) { return OwnerOf(window) == currentProcess; }

// The current process's current form window: the package window while it
// is worked on, so that the shell's grow and zoom act on it.
WindowPtr SwapCurrentForm(WindowPtr window) {
  ProcessContext* c = CurrentProcessContext;
  if (!c) return nullptr;
  auto* previous = static_cast<WindowPtr>(c->forms.currentForm);
  c->forms.currentForm = window;
  return previous;
}

// Sets the record and sends it as the record's own kind (mode 1).
void SendKind(int16_t index, int16_t kind, intptr_t message) {
  PluginAreaEvent.kind = kind;
  PluginAreaEvent.message = message;
  PluginAreaEvent.ticks = CurrentTicks();
  PluginAreaEvent.modifiers = 0;
  SendPackageWindowEvent(index, 1);
}

void SendEventAs(int16_t index, const EventRecord* event) {
  PluginAreaEvent = *event;
  SendPackageWindowEvent(index, 1);
}

// The front visible window when it is a package window of this process.
int16_t FrontOwnedIndex() {
  WindowPtr front = FrontVisibleWindow();
  const int16_t index = FindPackageWindow(front);
  return index != 0 && OwnedHere(front) ? index : int16_t(0);
}

bool StartsHidden(const CommandEntry& command) {
  const PackageRecord* package = PackageAt(command.packageNumber);
  const int16_t savedFile = CurrentResourceFile();
  SetResourceAutoLoad(0);
  Handle found = nullptr;
  if (package && package->resourceFile > 0) {
    SelectResourceFile(package->resourceFile);
    found = FetchResourceFromCurrent(kHiddenWindowResource, command.commandNumber);
  } else {
    found = FetchResource(kHiddenWindowResource, command.commandNumber);
  }
  SetResourceAutoLoad(1);
  SelectResourceFile(savedFile);
  return found != nullptr;  // only its presence counts
}

void FreeEntryObjects(WindowListEntry& entry) {
  if (entry.areaObject && gAreas.disposeArea) gAreas.disposeArea(entry.areaObject);
  entry.areaObject = nullptr;
  delete entry.frameworkObject;
  entry.frameworkObject = nullptr;
  delete entry.dragTypes;
  entry.dragTypes = nullptr;
  delete entry.dataLink;
  entry.dataLink = nullptr;
}

// The Windows menu item of the window; 0 when it has none.
int16_t MenuItemOf(WindowPtr window) {
  const auto found = std::find(gItemWindows.begin(), gItemWindows.end(), window);
  if (!gWindowsMenu || found == gItemWindows.end()) return 0;
  return int16_t(gFixedItems + 2 + (found - gItemWindows.begin()));
}

void AddMenuItem(WindowPtr window, ConstStringPtr title) {
  if (!gWindowsMenu) return;
  if (gItemWindows.empty()) AppendMenuItems(gWindowsMenu, reinterpret_cast<ConstStringPtr>("\x02(-"));
  // A placeholder read with metacharacters, then the title as it is.
  AppendMenuItems(gWindowsMenu, reinterpret_cast<ConstStringPtr>("\x01 "));
  WriteMenuItemText(gWindowsMenu, MenuItemCount(gWindowsMenu), title);
  gItemWindows.push_back(window);
}

// The window's item and, with the last item, the separator go.
void RemoveMenuItemOf(WindowPtr window) {
  const int16_t item = MenuItemOf(window);
  if (item == 0) return;
  gItemWindows.erase(gItemWindows.begin() + (item - gFixedItems - 2));
  if (item <= MenuItemCount(gWindowsMenu)) RemoveMenuItem(gWindowsMenu, item);
  const int16_t separator = int16_t(gFixedItems + 1);
  if (gItemWindows.empty() && separator <= MenuItemCount(gWindowsMenu)) RemoveMenuItem(gWindowsMenu, separator);
}

void DrawCallback(WindowPtr window, int32_t) {
  GrafPtr saved = CurrentPort();
  DrawPackageWindow(window);
  SetCurrentPort(saved);
}

void GrowCallback(WindowPtr window, int32_t) {
  Point mouse{};
  GetMousePoint(&mouse);
  // The grow tracks from a global point.
  GrafPtr saved = CurrentPort();
  if (saved) LocalToGlobalPoint(&mouse);
  EventRecord event{};
  event.kind = kMouseDown;
  event.point = mouse;
  GrowPackageWindow(window, &event);
}

void DragPackageWindow(WindowPtr window, Point start) {
  RgnHandle desk = DesktopRegion();
  const int32_t offset = DragRegionOutline(window->strucRgn, start, desk);
  FreeRegion(desk);
  if (offset == 0 || offset == kDragAbandoned) return;
  const Rect content = window->contRgn->Bounds();
  MoveWindowRecord(window, int16_t(content.left + int16_t(offset & 0xFFFF)), int16_t(content.top + int16_t(offset >> 16)),
                   false);
}

bool RouteMouseDown(const EventRecord* event) {
  WindowPtr window = nullptr;
  const int16_t part = FindWindowPart(event->point, &window);
  const int16_t index = FindPackageWindow(window);
  if (index == 0) return false;
  switch (part) {
    case kInContent: {
      SetCurrentPort(&window->port);
      EventRecord local = *event;
      GlobalToLocalPoint(&local.point);
      SendEventAs(index, &local);
      break;
    }
    case kInDrag: DragPackageWindow(window, event->point); break;
    case kInGrow: GrowPackageWindow(window, event); break;
    case kInGoAway:
      if (TrackCloseBox(window, event->point)) ClosePackageWindow(window, false);
      break;
    default: ZoomPackageWindow(window); break;
  }
  return true;
}

bool RouteActivate(const EventRecord* event) {
  auto* window = reinterpret_cast<WindowPtr>(event->message);
  const int16_t index = FindPackageWindow(window);
  if (index == 0) return false;
  const bool activating = (event->modifiers & kActiveFlag) != 0;
  // The first event may close the window (or change the list).
  if (activating && !EntryAt(index)->active) {
    SendKind(index, kAreaKindBeginA, 0);
    if (const int16_t now = FindPackageWindow(window)) SendKind(now, kAreaKindBeginB, 0);
  } else if (!activating && EntryAt(index)->active) {
    SendKind(index, kPackageDeactivated, 0);
    if (const int16_t now = FindPackageWindow(window)) SendKind(now, kAreaKindEndB, 0);
  }
  return true;
}

bool RouteIdle(const EventRecord* event) {
  const int16_t index = FrontOwnedIndex();
  if (index != 0) {
    WindowPtr window = EntryAt(index)->window;
    const Rect& content = window->contRgn->Bounds();
    const Point p = event->point;
    if (p.v >= content.top && p.v < content.bottom && p.h >= content.left && p.h < content.right) {
      SendEventAs(index, event);
      return true;
    }
  }
  SetCursorForWindow(nullptr, nullptr);
  return index != 0;
}

}  // namespace

static InstallSlot packageWindowAreasSlot("InstallPackageWindowAreas", SlotNeed::kRequired);
void InstallPackageWindowAreas(const PackageWindowAreas* areas) {
  packageWindowAreasSlot.Fill(areas != nullptr);
  gAreas = areas ? *areas : PackageWindowAreas{};
}

static InstallSlot packageWindowsMenuSlot("InstallPackageWindowsMenu", SlotNeed::kTestSeam);
void InstallPackageWindowsMenu(MenuHandle menu, int16_t fixedItems) {
  packageWindowsMenuSlot.Fill(menu != nullptr);
  gWindowsMenu = menu;
  gFixedItems = fixedItems;
  gItemWindows.clear();
}

int16_t PackageWindowCount() { return int16_t(List().size()); }

WindowListEntry* PackageWindowAt(int16_t index) { return EntryAt(index); }

int16_t FindWindowByKey(int32_t reference) {
  for (int16_t i = PackageWindowCount(); i >= 1; --i)
    if (EntryAt(i)->reference == reference) return i;
  return 0;
}

WindowPtr PackageWindowOfKey(int32_t reference) {
  if (reference == 0) return nullptr;  // a window the package has not named yet
  const WindowListEntry* entry = PackageWindowAt(FindWindowByKey(reference));
  return entry ? entry->window : nullptr;
}

void InstallPackageWindowReferences() {
  static const PackageWindowKeys keys = {PackageWindowOfKey, IsPackageWindow};
  InstallPackageWindowKeys(&keys);
}

int16_t FindPackageWindow(WindowPtr window) {
  if (!window) return 0;
  for (int16_t i = 1; i <= PackageWindowCount(); ++i)
    if (EntryAt(i)->window == window) return i;
  return 0;
}

bool IsPackageWindow(WindowPtr window) { return FindPackageWindow(window) != 0; }

bool IsPackageWindowArea(Handle area) {
  if (!area) return false;
  for (int16_t i = 1; i <= PackageWindowCount(); ++i)
    if (EntryAt(i)->areaObject == area) return true;
  return false;
}

namespace {

WindowPtr OpenWindowEntry(ConstStringPtr areaName, const Rect* rect, ConstStringPtr title, int16_t definition,
                          uint8_t placement) {
  if (!areaName || !rect || !gAreas.newArea) return nullptr;
  uint8_t name[32] = {0};
  name[0] = uint8_t(std::min<int>(areaName[0], kAreaNameMax));
  std::memcpy(name + 1, areaName + 1, name[0]);
  Str255 windowTitle = {0};
  if (title) {
    windowTitle[0] = uint8_t(std::min<int>(title[0], kPackageTitleMax));
    std::memcpy(windowTitle + 1, title + 1, windowTitle[0]);
  }
  const int16_t command = FindPluginCommand(name, false);
  CommandEntry commandEntry{};
  if (command == 0 || !GetPackageCommand(command, &commandEntry)) return nullptr;
  // The default title is the area's name.
  if (windowTitle[0] == 0) std::memcpy(windowTitle, name, size_t(name[0]) + 1);

  const bool visible = !StartsHidden(commandEntry);
  WindowPtr window = NewProcessWindow(rect, placement, windowTitle, visible, definition, 0,
                                      reinterpret_cast<WindowPtr>(-1), true, 0);
  if (!window) return nullptr;
  WindowEntry* tableEntry = nullptr;
  FindWindowEntry(window, true, &tableEntry);

  Handle area = gAreas.newArea(name, command);
  if (!area) {
    WindowDispose(window);
    return nullptr;
  }
  WindowListEntry entry{};
  entry.window = window;
  std::memcpy(entry.areaName, name, sizeof name);
  entry.commandNumber = command;
  Rect screen{0, 0, 0, 0};
  const ShellDialogServices& shell = DialogServices();
  if (shell.GetMainScreenRect) shell.GetMainScreenRect(&screen, false);
  entry.zoomRect = screen;
  entry.areaObject = area;
  List().push_back(entry);
  const int16_t index = PackageWindowCount();
  // A close the package asks for while the window opens waits until it is
  // whole (its menu item and draw procedures in place).
  WindowInUse opening(window);

  PluginAreaEvent = EventRecord{};
  PluginAreaEvent.kind = kAreaKindSetUp;
  PluginAreaEvent.ticks = uint32_t(-1);
  PluginAreaEvent.point = Point{0, 1};
  PluginAreaEvent.modifiers = 1;
  SendPackageWindowEvent(index, 0);
  const int16_t loaded = FindPackageWindow(window);
  // Whatever took the entry out of the list freed the window with it.
  if (loaded == 0) return nullptr;
  if (EntryAt(loaded)->reference == 0) {
    // The package refused the window.
    FreeEntryObjects(*EntryAt(loaded));
    List().erase(List().begin() + (loaded - 1));
    gDeferred.erase(std::remove_if(gDeferred.begin(), gDeferred.end(),
                                   [window](const DeferredClose& d) { return d.window == window; }),
                    gDeferred.end());
    WindowDispose(window);
    return nullptr;
  }
  AddMenuItem(window, windowTitle);
  SendKind(loaded, kPackageLoaded, 0);
  if (WindowListEntry* e = EntryAt(FindPackageWindow(window)))
    if (((PluginAreaEvent.message >> 8) & 0xFF) == 1) e->offscreen = 1;
  int32_t previous = 0;
  SetWindowDrawProc(window, DrawCallback, &previous);
  SetWindowTrackProc(window, GrowCallback, &previous);
  return window;
}

}  // namespace

WindowPtr OpenPackageWindow(ConstStringPtr areaName, const Rect* rect, ConstStringPtr title, int16_t definition,
                            uint8_t placement) {
  WindowPtr window = OpenWindowEntry(areaName, rect, title, definition, placement);
  // The package may have closed it while it opened.
  return FindPackageWindow(window) != 0 ? window : nullptr;
}

bool RenamePackageWindow(int16_t index, ConstStringPtr title) {
  WindowListEntry* entry = EntryAt(index);
  if (!entry) return false;
  Str255 windowTitle = {0};
  if (title) {
    windowTitle[0] = uint8_t(std::min<int>(title[0], kPackageTitleMax));
    std::memcpy(windowTitle + 1, title + 1, windowTitle[0]);
  }
  if (windowTitle[0] == 0) std::memcpy(windowTitle, entry->areaName, size_t(entry->areaName[0]) + 1);
  SetWindowTitle(entry->window, windowTitle);
  const int16_t item = MenuItemOf(entry->window);
  if (item != 0 && item <= MenuItemCount(gWindowsMenu)) WriteMenuItemText(gWindowsMenu, item, windowTitle);
  return true;
}

void SendPackageWindowEvent(int16_t index, int16_t mode) {
  WindowListEntry* entry = EntryAt(index);
  if (!entry || !OwnedHere(entry->window)) return;
  WindowPtr window = entry->window;
  Handle area = entry->areaObject;
  WindowInUse inEvent(window);
  const PluginAreaAccess& access = InstalledPluginAreaAccess();
  if (access.setPrivateData) access.setPrivateData(area, entry->reference);
  if (access.setStateByte) {
    access.setStateByte(area, 0, entry->active);
    access.setStateByte(area, 1, entry->secondState);
  }
  const bool update = mode == 1 && PluginAreaEvent.kind == kAreaKindUpdate;
  if (!update) SetCurrentPort(&window->port);
  // The window is the current form window for the call only.
  WindowPtr previousForm = update ? nullptr : SwapCurrentForm(window);
  const Rect port = window->port.portRect;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  ClipToRect(&port);
  SetCurrentPort(saved);
  SetProcessDrawingClip(&port);
  if (gAreas.placeArea) gAreas.placeArea(area, &port);
  SendAreaEvent(area, mode);
  if (!update) SwapCurrentForm(previousForm);
  // The package may have changed the list meanwhile.
  const int16_t now = FindPackageWindow(window);
  if (WindowListEntry* after = EntryAt(now); after && after->areaObject == area) {
    if (access.privateData) after->reference = access.privateData(area);
    if (access.stateByte) {
      after->active = access.stateByte(area, 0);
      after->secondState = access.stateByte(area, 1);
    }
  }
}

bool DrawPackageWindow(WindowPtr window) {
  const int16_t index = FindPackageWindow(window);
  if (index == 0) return false;
  // A close asked for during the update waits until the update has ended.
  WindowInUse drawing(window);
  WindowPtr previousForm = SwapCurrentForm(window);
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  UpdateBegin(window);
  const Rect port = window->port.portRect;
  ClipToRect(&port);
  SetProcessDrawingClip(&port);
  const bool offscreen = EntryAt(index)->offscreen != 0;
  if (offscreen) BeginFormOffscreen();
  SendKind(index, kAreaKindUpdate, reinterpret_cast<intptr_t>(window));
  if (offscreen) EndOffscreenDrawing();
  UpdateEnd(window);
  SetCurrentPort(saved);
  SwapCurrentForm(previousForm);
  return true;
}

namespace {

bool CloseWindowEntry(WindowPtr window, bool forced) {
  int16_t index = FindPackageWindow(window);
  if (index == 0) return false;
  SendKind(index, kAreaKindEndB, 0);
  index = FindPackageWindow(window);
  if (index == 0) return true;  // the package closed it itself
  EntryAt(index)->closeState = kClosing;
  PluginAreaEvent.message = forced ? kForcedCloseMessage : 0;
  SendPackageWindowEvent(index, 2);
  index = FindPackageWindow(window);
  if (index == 0) return true;
  if (int32_t(PluginAreaEvent.message) == kPackageRefusesClose) {
    SendKind(index, kAreaKindBeginB, 0);
    return false;
  }
  LastClosedByProcess = currentProcess;
  FreeEntryObjects(*EntryAt(index));
  List().erase(List().begin() + (index - 1));
  ProcessContext* c = CurrentProcessContext;
  if (c && c->forms.currentForm == window) c->forms.currentForm = nullptr;
  if (gClosedHook) gClosedHook(window);
  WindowDispose(window);
  RemoveMenuItemOf(window);
  return true;
}

}  // namespace

static InstallSlot packageWindowClosedHookSlot("InstallPackageWindowClosedHook", SlotNeed::kRequired);
void InstallPackageWindowClosedHook(PackageWindowClosedHook hook) {
  packageWindowClosedHookSlot.Fill(hook != nullptr);
  gClosedHook = hook;
}

bool ClosePackageWindow(WindowPtr window, bool forced) {
  if (FindPackageWindow(window) == 0) return false;
  if (Holds(gClosing, window)) return true;
  if (Holds(gInUse, window)) {
    const auto found = std::find_if(gDeferred.begin(), gDeferred.end(),
                                    [window](const DeferredClose& d) { return d.window == window; });
    if (found == gDeferred.end()) gDeferred.push_back(DeferredClose{window, forced});
    else found->forced = found->forced || forced;
    return true;
  }
  ++gClosesUnderWay;
  gClosing.push_back(window);
  const bool closed = CloseWindowEntry(window, forced);
  Forget(gClosing, window);
  --gClosesUnderWay;
  return closed;
}

bool CloseOrRequestPackageWindow(WindowPtr window, bool forced) {
  const int16_t index = FindPackageWindow(window);
  if (index == 0) return false;
  const int16_t owner = OwnerOf(window);
  if (owner != currentProcess && LiveProcessContext(owner)) {
    EntryAt(index)->closeState = kCloseRequested;
    return true;
  }
  return ClosePackageWindow(window, forced);
}

void IdlePackageWindows() {
  // A package may close windows during its idle event: the pass takes the
  // windows as they stood, from the last, each once while still listed.
  std::vector<WindowPtr> windows;
  for (int16_t i = PackageWindowCount(); i >= 1; --i) windows.push_back(EntryAt(i)->window);
  for (WindowPtr window : windows) {
    const int16_t i = FindPackageWindow(window);
    WindowListEntry* entry = EntryAt(i);
    if (!entry || !OwnedHere(window)) continue;
    if (entry->closeState == kCloseRequested) {
      ClosePackageWindow(window, true);
    } else {
      // The idle kind goes as the record's own kind: argument 0 would be
      // the set-up.
      SendKind(i, kPackageIdle, 0);
    }
  }
}

bool PackageWindowMenuCommand(int32_t command) {
  const int16_t index = FrontOwnedIndex();
  if (index == 0) return false;
  if (command > kFirstPackageCommand - 1 && command < kPastPackageCommands) {
    SendKind(index, kPackageCommand, command);
    return true;
  }
  const int16_t menu = int16_t(command >> 16);
  const int16_t item = int16_t(command & 0xFFFF);
  if (menu != kEditMenu && menu != kOtherEditMenu) return false;
  static constexpr int16_t kItems[] = {1, 3, 4, 5, 6, 7};
  for (int16_t k = 0; k < 6; ++k) {
    if (kItems[k] == item) {
      SendKind(index, int16_t(kPackageEditFirst + k), 0);
      return true;
    }
  }
  return false;
}

void PackageWindowMenuChosen(int16_t menu) {
  const int16_t index = FrontOwnedIndex();
  if (index != 0 && FindMenuById(menu)) SendKind(index, kPackageMenu, menu);
}

bool RoutePackageWindowEvent(const EventRecord* event) {
  if (!event) return false;
  switch (event->kind) {
    case kMouseDown: return RouteMouseDown(event);
    case kKeyDown:
    case kAutoKey: {
      WindowPtr keys = FrontInputWindow();
      const int16_t index = FindPackageWindow(keys);
      if (index == 0) return false;
      SendEventAs(index, event);
      return PluginAreaEvent.modifiers != kPackageKeyNotHandled;
    }
    case kUpdateEvent: return DrawPackageWindow(reinterpret_cast<WindowPtr>(event->message));
    case kActivateEvent: return RouteActivate(event);
    case kIdleEvent: return RouteIdle(event);
    case kMouseWheelEvent: {
      WindowPtr window = nullptr;
      if (FindWindowPart(event->point, &window) != kInContent) return false;
      const int16_t index = FindPackageWindow(window);
      if (index == 0) return false;
      SendEventAs(index, event);
      return true;
    }
    case kMenuCommandEvent: return false;
    default: {
      const int16_t index = FrontOwnedIndex();
      if (index == 0) return false;
      SendEventAs(index, event);
      return true;
    }
  }
}

void CloseAllPackageWindows() {
  for (int16_t i = PackageWindowCount(); i >= 1; --i) {
    WindowListEntry* entry = EntryAt(i);
    if (!entry) continue;
    if (OwnedHere(entry->window)) ClosePackageWindow(entry->window, true);
    else entry->closeState = kCloseRequested;
  }
  uint32_t start = CurrentTicks();
  while (PackageWindowCount() > 0 && CurrentTicks() - start < kQuitCloseTicks) {
    if (currentProcess == 0) SchedulerPass(0);
    else Yield();
    if (gClosesUnderWay == 0) continue;
    for (int16_t i = 1; i <= PackageWindowCount(); ++i)
      if (EntryAt(i)->closeState == kClosing) start = CurrentTicks();
  }
}

void ClosePackageWindowsOfProcess(int16_t process) {
  // The ending process's context is current; its windows are its own.
  const int16_t saved = currentProcess;
  currentProcess = process;
  for (int16_t i = PackageWindowCount(); i >= 1; --i) {
    WindowListEntry* entry = EntryAt(i);
    if (!entry || OwnerOf(entry->window) != process) continue;
    // An ended process never returns into an event it was in: its windows
    // close now, and no mark of that event is left to hold them.
    WindowPtr window = entry->window;
    gInUse.erase(std::remove(gInUse.begin(), gInUse.end(), window), gInUse.end());
    gDeferred.erase(std::remove_if(gDeferred.begin(), gDeferred.end(),
                                   [window](const DeferredClose& d) { return d.window == window; }),
                    gDeferred.end());
    ClosePackageWindow(window, true);
  }
  currentProcess = saved;
}

bool PackageWindowSmallestSize(int16_t index, int16_t* width, int16_t* height) {
  *width = kDefaultSmallestWidth;
  *height = kDefaultSmallestHeight;
  SendKind(index, kPackageSmallestSize, 0);
  if (PluginAreaEvent.modifiers != kPackageReplyInMessage) return true;
  const int32_t answer = int32_t(PluginAreaEvent.message);
  if (answer == -1) return false;
  *width = int16_t(answer & 0xFFFF);
  *height = int16_t(answer >> 16);
  return true;
}

bool GrowPackageWindow(WindowPtr window, const EventRecord* event) {
  int16_t index = FindPackageWindow(window);
  if (index == 0 || !event) return false;
  int16_t width = 0, height = 0;
  if (!PackageWindowSmallestSize(index, &width, &height)) return false;
  if (FindPackageWindow(window) == 0) return false;  // the package closed it
  const Rect limits{height, width, kLargestGrowSize, kLargestGrowSize};
  WindowPtr previous = SwapCurrentForm(window);
  const bool grown = GrowCurrentWindow(event, &limits);
  SwapCurrentForm(previous);
  index = FindPackageWindow(window);
  if (grown && index != 0) {
    SendKind(index, kPackageResized, 0);
    SendKind(index, kPackageZoomed, 0);
  }
  return grown;
}

bool ZoomPackageWindow(WindowPtr window) {
  int16_t index = FindPackageWindow(window);
  if (index == 0) return false;
  int16_t width = 0, height = 0;
  if (!PackageWindowSmallestSize(index, &width, &height)) return false;
  index = FindPackageWindow(window);
  if (index == 0) return false;  // the package closed it
  WindowPtr previous = SwapCurrentForm(window);
  Rect other = EntryAt(index)->zoomRect;
  ZoomCurrentWindow(&other);
  SwapCurrentForm(previous);
  index = FindPackageWindow(window);
  if (index == 0) return true;
  EntryAt(index)->zoomRect = other;
  DrawPackageWindow(window);
  SendKind(index, kPackageResized, 0);
  SendKind(index, kPackageZoomed, 0);
  return true;
}

void DisposePackageWindows() {
  gDeferred.clear();
  gInUse.clear();
  gItemWindows.clear();
  auto& list = List();
  while (!list.empty()) {
    WindowListEntry entry = list.back();
    list.pop_back();
    FreeEntryObjects(entry);
    if (gClosedHook) gClosedHook(entry.window);
    WindowDispose(entry.window);
  }
}
