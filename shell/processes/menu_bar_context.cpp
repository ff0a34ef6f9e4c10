/*
 * Keeps a menu list for each process and makes the front process's list the current one. Menu
 * calls of a process go straight to the current list while it owns the bar on screen, and
 * otherwise to its stored list, which is made current just for the call. Bars are shared by use
 * count, and a process record holds one use of its bar. Application commands take a separate path,
 * through the menus registered with SetApplicationMenus.
 */
#include "shell/processes/menu_bar_context.h"

#include <cstring>

#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"
#include "shell/processes/scheduler_neighbours.h"

namespace {

// Set while SwitchMenuBarToProcess works, so a nested call returns at once instead of switching
// halfway through.
bool switchingMenuBar = false;
MenuBarContext* applicationBar = nullptr;
MenuHandle applicationMenus[5] = {};
// Menu id in the high 16 bits, item number in the low 16: menu 400, item 8 gives 26214408.
// CommandMenu takes it apart again.
constexpr int32_t kQuitCommand = (400 << 16) | 8;
constexpr int16_t kEditMenuId = 262;

// Makes a list current for the life of the object.
class MenuContextScope {
 public:
  // The previous list is saved before the switch; the scope owns neither list. Scopes may nest, as
  // each puts back what it found.
  explicit MenuContextScope(Handle list) : saved_(CurrentMenuContext()) { SetMenuContext(list); }
  ~MenuContextScope() { SetMenuContext(saved_); }

 private:
  Handle saved_;
};

MenuBarContext* CurrentBar() {
  ProcessRecord* r = LiveProcessRecord(currentProcess);
  return r ? r->menuBar : nullptr;
}

MenuHandle ApplicationEditMenu() { return applicationBar ? applicationBar->FindMenu(kEditMenuId) : nullptr; }

// A new process's bar holds the application's Edit menu (shared, not
// copied): with a form of the process in front, the Edit menu's command
// keys find their items and reach the object with the focus.
MenuBarContext* NewProcessBar() {
  MenuBarContext* bar = new MenuBarContext(0);
  if (MenuHandle edit = ApplicationEditMenu()) bar->InsertMenu(edit, 0);
  return bar;
}

// The application's Edit menu is going away: no process's bar may keep it.
void TakeEditMenuFromProcessBars() {
  // The menu is looked up through applicationBar, so this has to run before that pointer changes.
  MenuHandle edit = ApplicationEditMenu();
  if (!edit) return;
  for (int16_t n = 1; n <= ProcessRecordCount(); ++n) {
    ProcessRecord* r = GetProcessRecord(n);
    // The handles are compared, not just the ids: a process's own menu numbered 262 stays in its
    // bar.
    if (r && r->menuBar && r->menuBar != applicationBar && r->menuBar->FindMenu(kEditMenuId) == edit)
      r->menuBar->RemoveMenu(kEditMenuId);
  }
}
void ReleaseBar(MenuBarContext* bar) { MenuBarContext::Release(bar); }

// Menu 1 keeps its other items: only its first item follows the modal state.
int16_t ItemToDim(MenuHandle menu) { return MenuRecordId(menu) == 1 ? 1 : 0; }

}  // namespace

// Kind 1 starts from a copy of the current list, kind 2 borrows the current list itself, and any
// other kind starts with an empty one. A borrowed list is marked as not owned, so the destructor
// leaves it alone.
MenuBarContext::MenuBarContext(int16_t kind) {
  if (kind == 1) {
    list_ = CopyMenuList();
  } else if (kind == 2) {
    list_ = CurrentMenuContext();
    owned_ = false;
  } else {
    list_ = NewMenuList();
  }
}

MenuBarContext::~MenuBarContext() {
  // A list that is still current is not freed even when owned, because the menu layer is still
  // working on it.
  if (owned_ && list_ && list_ != CurrentMenuContext()) FreeHandle(list_);
}

MenuHandle MenuBarContext::MenuAt(int16_t position) {
  MenuContextScope scope(list_);
  return MenuAtIndex(position);
}

void MenuBarContext::InsertMenu(MenuHandle menu, int16_t beforeId) {
  MenuContextScope scope(list_);
  InsertMenuIntoBar(menu, beforeId);
}

MenuHandle MenuBarContext::FindMenu(int16_t id) {
  MenuContextScope scope(list_);
  return FindMenuById(id);
}

void MenuBarContext::RemoveMenu(int16_t id) {
  MenuContextScope scope(list_);
  RemoveMenuFromBar(id);
}

void MenuBarContext::DisposeMenu(MenuHandle menu) {
  MenuContextScope scope(list_);
  DisposeMenuRecord(menu);
}

// Cuts the list back to a zeroed header. The menu records it named are not disposed of here.
void MenuBarContext::Clear() {
  if (!list_) return;
  ResizeHandle(list_, kMenuListHeaderBytes);
  std::memset(*list_, 0, kMenuListHeaderBytes);
}

bool MenuBarContext::IsCurrent() const { return list_ && list_ == CurrentMenuContext(); }

void MenuBarContext::Install() {
  if (!list_ || IsCurrent()) return;
  // The layer empties the bar it leaves; a copy takes that emptying so the
  // old list keeps its menus for its owner.
  Handle copy = CurrentMenuContext();
  // CloneHandle replaces the handle in `copy` with the duplicate's. If it fails, `copy` is not
  // used and the lists are switched directly.
  if (CloneHandle(&copy) == 0) {
    SetMenuContext(copy);
    ClearMenuList();
    SetMenuContext(list_);
    // Freed last, once list_ has replaced it as the current list.
    FreeHandle(copy);
  } else {
    SetMenuContext(list_);
  }
}

int32_t MenuBarContext::Retain(MenuBarContext* object) {
  if (!object) return 0;
  return ++object->useCount_;
}

// Gives up one use and returns what is left. From 2 it returns 1 and the bar lives on; from 1 it
// returns 0 and the bar is gone, so the caller must not touch the pointer again.
int32_t MenuBarContext::Release(MenuBarContext* object) {
  if (!object) return 0;
  const int32_t count = --object->useCount_;
  if (count <= 0) delete object;
  return count;
}

// Positions count from 1 and the first null menu ends the walk. `keep` is the id of the menu left
// as it is; the final draw shows nothing unless the current process owns the bar.
void MenuBarContext::DisableAllExcept(int16_t keep) {
  for (int16_t p = 1;; ++p) {
    MenuHandle menu = MenuAt(p);
    if (!menu) break;
    if (MenuRecordId(menu) != keep) DimMenuItem(menu, ItemToDim(menu));
  }
  DrawProcessMenuBar();
}

// No earlier state is recorded, so the walk undims each menu, including one that DisableAllExcept
// was told to keep.
void MenuBarContext::EnableAll() {
  for (int16_t p = 1;; ++p) {
    MenuHandle menu = MenuAt(p);
    if (!menu) break;
    UndimMenuItem(menu, ItemToDim(menu));
  }
  DrawProcessMenuBar();
}

// --- the current process's bar ---------------------------------------------------------

void SetCurrentProcessMenuBar(MenuBarContext* object) { SetProcessMenuBar(currentProcess, object); }

// The owner's change goes to the current list. A process without a live record or a bar has no
// list of its own and also falls back to the current one; the four functions below choose the same
// way.
void InsertProcessMenu(MenuHandle menu, int16_t beforeId) {
  MenuBarContext* bar = CurrentBar();
  if (OwnsMenuBar() || !bar) InsertMenuIntoBar(menu, beforeId);
  else bar->InsertMenu(menu, beforeId);
}

void RemoveProcessMenu(int16_t id) {
  MenuBarContext* bar = CurrentBar();
  if (OwnsMenuBar() || !bar) RemoveMenuFromBar(id);
  else bar->RemoveMenu(id);
}

MenuHandle FindProcessMenu(int16_t id) {
  MenuBarContext* bar = CurrentBar();
  return OwnsMenuBar() || !bar ? FindMenuById(id) : bar->FindMenu(id);
}

void DisposeProcessMenu(MenuHandle menu) {
  MenuBarContext* bar = CurrentBar();
  if (OwnsMenuBar() || !bar) DisposeMenuRecord(menu);
  else bar->DisposeMenu(menu);
}

void ClearProcessMenuBar() {
  MenuBarContext* bar = CurrentBar();
  if (OwnsMenuBar() || !bar) ClearMenuList();
  else bar->Clear();
}

// Drawing by a process that does not own the bar is dropped, so background work cannot repaint the
// screen's menus.
void DrawProcessMenuBar() {
  if (OwnsMenuBar()) RefreshMenuBar();
}

void RedrawProcessMenuBar() {
  if (OwnsMenuBar()) RedrawMenuBar();
}

void HiliteProcessMenu(int16_t titleId) {
  if (OwnsMenuBar()) HighlightMenuTitle(titleId);
}

// --- the bar on screen ---------------------------------------------------------------

void SwitchMenuBarToProcess(int16_t process) {
  if (switchingMenuBar) return;
  // Process 0 means process 1 here, matching OwnsMenuBar, which treats process 1 as the owner
  // while no front process is set.
  if (process == 0) process = 1;
  if (process == FrontMenuProcess()) return;
  ProcessRecord* r = LiveProcessRecord(process);
  // An ended process never gets the bar; a record that has no context yet may.
  if (!r || (r->context && r->context->ended)) return;
  switchingMenuBar = true;
  // A process without a bar still becomes the front one, with the current list left in place.
  if (r->menuBar) r->menuBar->Install();
  // The tool window's buttons follow the bar once the tool window exists.
  SetFrontMenuProcess(process);
  switchingMenuBar = false;
}

void SwitchMenuBarToFrontWindow() {
  WindowPtr front = FrontDocumentWindow();
  if (!front) return;
  const int16_t process = GetWindowProcess(front);
  // A window that belongs to no process changes nothing; passing its 0 on would select process 1.
  if (process) SwitchMenuBarToProcess(process);
}

bool OwnsMenuBar() {
  const int16_t front = FrontMenuProcess();
  return front ? front == currentProcess : currentProcess == 1;
}

void SetProcessMenuBar(int16_t process, MenuBarContext* object) {
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return;
  // Retained before the old bar is released, so setting the same bar again is harmless: a count of
  // 1 goes to 2 and back to 1. A bar created here for a null argument is not retained again.
  if (object) MenuBarContext::Retain(object);
  else object = new MenuBarContext(0);
  if (!object) return;
  MenuBarContext* old = r->menuBar;
  r->menuBar = object;
  // With no front process yet, the one owning the front document window is chosen, which need not
  // be `process`.
  if (FrontMenuProcess() == 0) {
    WindowPtr front = FrontDocumentWindow();
    WindowEntry* entry = nullptr;
    if (front && FindWindowEntry(front, false, &entry)) SwitchMenuBarToProcess(GetWindowProcess(front));
  }
  if (FrontMenuProcess() == process) object->Install();
  // Released after the new list is installed: a bar whose list is still current would be deleted
  // without freeing that list.
  MenuBarContext::Release(old);
}

MenuBarContext* GetProcessMenuBar(int16_t process) {
  ProcessRecord* r = LiveProcessRecord(process);
  return r ? r->menuBar : nullptr;
}

void DimMenusForModal(int16_t keep, int32_t, int32_t) {
  if (MenuBarContext* bar = CurrentBar()) bar->DisableAllExcept(keep);
}

void RestoreMenusAfterModal(int32_t) {
  if (MenuBarContext* bar = CurrentBar()) bar->EnableAll();
}

// Passing the same bar again refreshes the five menus and leaves the process bars alone. A null
// `menus` clears all five, after which commands of menus 400 to 404 find nothing.
void SetApplicationMenus(MenuBarContext* bar, const MenuHandle menus[5]) {
  if (bar != applicationBar) TakeEditMenuFromProcessBars();
  applicationBar = bar;
  for (int i = 0; i < 5; ++i) applicationMenus[i] = menus ? menus[i] : nullptr;
}

// For (400 << 16) | 8 the id is 400 and the item 8, so slot 0 is used. If that menu had 7 items,
// the answer would be null with *item 0. The setters below rely on this to ignore commands that do
// not resolve.
MenuHandle CommandMenu(int32_t command, int16_t* item) {
  const int16_t id = int16_t(command >> 16);
  const int16_t number = int16_t(command & 0xFFFF);
  MenuHandle menu = nullptr;
  if (id == 262 && applicationBar) menu = applicationBar->FindMenu(262);
  else if (id >= 400 && id <= 404) menu = applicationMenus[id - 400];
  if (menu && (number < 1 || number > MenuItemCount(menu))) menu = nullptr;
  if (item) *item = menu ? number : 0;
  return menu;
}

void EnableCommand(int32_t command, bool enable) {
  int16_t item = 0;
  if (MenuHandle menu = CommandMenu(command, &item)) {
    if (enable) UndimMenuItem(menu, item);
    else DimMenuItem(menu, item);
  }
}

bool IsCommandEnabled(int32_t command) {
  int16_t item = 0;
  MenuHandle menu = CommandMenu(command, &item);
  return menu && IsMenuItemEnabled(menu, item);
}

void CheckCommand(int32_t command, bool checked) {
  int16_t item = 0;
  if (MenuHandle menu = CommandMenu(command, &item)) SetMenuItemCheck(menu, item, checked);
}

void SetCommandText(int32_t command, ConstStringPtr text) {
  int16_t item = 0;
  if (MenuHandle menu = CommandMenu(command, &item)) WriteMenuItemText(menu, item, text);
}

// With `test`, the answer is 0 while the Quit item is dimmed or its menu is not registered;
// without it the command comes back unconditionally.
int32_t QuitCommand(bool test) {
  if (test && !IsCommandEnabled(kQuitCommand)) return 0;
  return kQuitCommand;
}

void InstallMenuBarNeighbours() {
  // Starts from the set already installed, so entries other than these three keep their values.
  SchedulerNeighbours n = Neighbours();
  n.newMenuBar = NewProcessBar;
  n.releaseMenuBar = ReleaseBar;
  n.switchMenuBarToFrontWindow = SwitchMenuBarToFrontWindow;
  InstallSchedulerNeighbours(&n);
}
