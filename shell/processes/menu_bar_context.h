// A process's menu bar: a menu list of the layer, use-counted, that becomes
// the layer's current list when its process's windows come to the front.
//
// Each operation that names the bar makes the object's list current for the
// call and puts the previous context back. The destructor frees the list
// unless the layer has it current at that moment.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/tbx/menus.h"

class MenuBarContext : public VObject {
 public:
  // 0: a new empty list; 1: a copy of the layer's current list; 2: the
  // current list itself (shared).
  explicit MenuBarContext(int16_t kind);
  ~MenuBarContext() override;

  MenuHandle MenuAt(int16_t position);
  void InsertMenu(MenuHandle menu, int16_t beforeId);
  MenuHandle FindMenu(int16_t id);
  void RemoveMenu(int16_t id);
  void DisposeMenu(MenuHandle menu);
  // The list becomes 6 zero bytes; the context is left alone.
  void Clear();
  bool IsCurrent() const;
  // Makes the list the layer's current one; the list it replaces is left
  // intact.
  void Install();
  // Each answers the new count (0 for a null object); Release destroys the
  // object at 0.
  static int32_t Retain(MenuBarContext* object);
  static int32_t Release(MenuBarContext* object);
  // Dims every menu but `keep` (of menu 1 only item 1) and redraws when the
  // bar is the one on screen; EnableAll undims the same way.
  void DisableAllExcept(int16_t keep);
  void EnableAll();

  Handle menuList() const { return list_; }
  int32_t useCount() const { return useCount_; }

 private:
  Handle list_ = nullptr;
  int32_t useCount_ = 1;
  uint8_t flag_ = 1;
  bool owned_ = true;
};

// The current process's bar: when the process owns the bar on screen the
// layer's list is used directly, else the process's own list.
void SetCurrentProcessMenuBar(MenuBarContext* object);
void InsertProcessMenu(MenuHandle menu, int16_t beforeId);
void RemoveProcessMenu(int16_t id);
MenuHandle FindProcessMenu(int16_t id);
void DisposeProcessMenu(MenuHandle menu);
void ClearProcessMenuBar();
// Only while the current process owns the bar on screen.
void DrawProcessMenuBar();
void RedrawProcessMenuBar();
void HiliteProcessMenu(int16_t titleId);

// The bar on screen follows processes and their windows.
void SwitchMenuBarToProcess(int16_t process);
void SwitchMenuBarToFrontWindow();
bool OwnsMenuBar();
void SetProcessMenuBar(int16_t process, MenuBarContext* object);
MenuBarContext* GetProcessMenuBar(int16_t process);

// Around a modal dialog: every menu of the current process's bar but
// `keep` is dimmed (of menu 1 only its first item), and undimmed after.
void DimMenusForModal(int16_t keep, int32_t unused1, int32_t unused2);
void RestoreMenusAfterModal(int32_t unused);

// The application's own menus, changed by command (menu id << 16 | item).
// The start-up hands over its bar (for menu 262) and menus 400 to 404.
void SetApplicationMenus(MenuBarContext* applicationBar, const MenuHandle menus[5]);
// The menu of an accepted command (menus 262 to 404, item 1 to the count),
// else null; *item is the item, 0 with null.
MenuHandle CommandMenu(int32_t command, int16_t* item);
void EnableCommand(int32_t command, bool enable);
bool IsCommandEnabled(int32_t command);
void CheckCommand(int32_t command, bool checked);
void SetCommandText(int32_t command, ConstStringPtr text);
// Menu 400 item 8; 0 when `test` is set and the item is dimmed.
int32_t QuitCommand(bool test);

// The scheduler's menu-bar neighbours (one empty bar per process, the bar
// follows the front window).
void InstallMenuBarNeighbours();
