// VMenuBase: what every framework menu is. A menu has exactly one owner (a
// view, a menu for a sub-menu, a menu bar or the host object), a command
// whose enabled state enables the whole menu, a title, and, between
// BuildNative and DestroyNative, a native menu handle.
//
// The owner chain answers everything a menu needs from outside: its
// commands by number, the native window, a drawing port, shortcuts, and the
// notification of a choice (HandleMessage(menu, number, value)). A sub-menu
// asks its owner menu, a bar's menu asks the bar's view, the host object
// answers for itself.
//
// Ownership: the menu owns neither its owner nor its command. It holds the
// command for its whole life, not only while listening, so a command that
// goes first leaves it with none. Self-drawn menus (colour, pattern, font)
// draw into a port the caller gives and keep a hot item (-1 none).
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "framework/views/frames/vcommand.h"
#include "framework/root/vobject.h"
#include "platform/ui/native_types.h"

class VFrame;
class VMenuBase;
class VMenuItem;
class VPort;
class VShortcut;

// What a menu bar offers the menus it owns: the view that owns the bar
// (commands, shortcuts, the window, the notifications go there) and a
// measuring port of its own. The native bridge's menu bar derives from it.
class VMenuBarOwner : public VObject {
 public:
  explicit VMenuBarOwner(VFrame* ownerView) : ownerView_(ownerView) {}
  VFrame* GetOwnerView() const { return ownerView_; }
  // A port the bar makes for measuring; given back through ReleasePort.
  virtual VPort* AcquirePort() = 0;
  virtual void ReleasePort() = 0;

 protected:
  VFrame* ownerView_;
};

// The host object as a menu's owner: the host bridge answers through it.
class VMenuHostOwner {
 public:
  virtual VCommand* FindCommand(int32_t number) = 0;
  virtual void HandleMessage(VMenuBase* menu, int32_t message, int32_t value) = 0;
  virtual win::HWND GetWindowHandle() = 0;
  virtual VPort* AcquirePort() = 0;
  virtual void ReleasePort() = 0;
  virtual VShortcut* FindShortcut(int32_t number) = 0;

 protected:
  ~VMenuHostOwner() = default;
};

// The look index of a menu that has none chosen yet.
constexpr uint8_t kNoMenuLook = 255;

// A menu listens to its command while its native menu exists (a bar's menus
// register with it when built): a change refreshes the native items.
class VMenuBase : public VObject, public VCommandMenuBridge {
 public:
  // Each stores the owner, empties the title and finds the command by
  // number through the owner (0: none).
  VMenuBase(VFrame* owner, int32_t commandNumber);
  VMenuBase(VMenuBase* owner, int32_t commandNumber);
  VMenuBase(VMenuBarOwner* owner, int32_t commandNumber);
  VMenuBase(VMenuHostOwner* owner, int32_t commandNumber);
  ~VMenuBase() override;
  VMenuBase(const VMenuBase&) = delete;
  VMenuBase& operator=(const VMenuBase&) = delete;

  // Makes or refreshes the native menu (the native bridge).
  virtual void BuildNative(VPort* port, bool popup, bool nested) = 0;
  // Destroys the native menu with its registrations and stops listening to
  // the command.
  virtual void DestroyNative(bool flag);
  virtual VCommand* GetCommand();
  virtual void UpdateNative();
  virtual VCommand* FindCommand(int32_t number);
  // Applies the choice of an item: here the command's value becomes the
  // index and the owner hears (command number, 0).
  virtual void Choose(int16_t index);
  virtual void SetSmall(bool flag);
  // Size of the self-drawn content; height in: the room available.
  virtual void Measure(VPort* port, int32_t* width, int32_t* height);
  virtual void DrawContent(VPort* port, int32_t width, int32_t height);
  virtual void DrawFrame(VPort* port, int32_t width, int32_t height);
  // The item under (x, y), highlighted; 0 for none.
  virtual int16_t Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y,
                        int16_t previous);
  virtual void GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
  virtual void SetLook(int16_t look);
  virtual bool HasItems();
  virtual int16_t GetItemCount();
  // 1-based; null out of range.
  virtual VMenuItem* GetItem(int16_t index);
  virtual int32_t GetTotalWidth();
  virtual void DrawItem(VPort* port, VMenuItem* item, int32_t width, bool selected);
  virtual bool TracksMouse();

  // VCommandMenuBridge: the command changed (refresh) or goes (forget it).
  void UpdateTitle(VCommand* command) override;
  void ForgetCommand(VCommand* command) override;

  // Shows the menu as a native pop-up at the screen point (to the left of
  // x when shifted) and applies the choice, if any. Answers the chosen
  // item's index in its menu (0: nothing chosen).
  int16_t PopUp(int32_t x, int32_t y, bool shifted);
  // The same after the arrow cursor is set for item menus.
  int16_t PopUpWithArrow(int32_t x, int32_t y, bool shifted);

  // The owner chain.
  win::HWND GetWindowHandle();
  VPort* AcquirePort();
  void ReleasePort();
  VShortcut* FindShortcut(int32_t number);
  void NotifyOwner(int32_t message, int32_t value);

  VFrame* GetOwnerView() const { return ownerView_; }
  VMenuBase* GetOwnerMenu() const { return ownerMenu_; }
  VMenuBarOwner* GetOwnerBar() const { return ownerBar_; }
  VMenuHostOwner* GetOwnerHost() const { return ownerHost_; }
  // The command is enabled (the whole menu is).
  bool IsCommandEnabled() const;
  // The menu holds the new command (and listens to it when it listened to
  // the old one).
  void SetCommand(VCommand* command);
  const VString* GetTitle() const { return &title_; }
  void SetTitle(const VString* title) { title_.SetString(title); }
  win::HMENU GetNativeMenu() const { return nativeMenu_; }
  void SetNativeMenu(win::HMENU menu) { nativeMenu_ = menu; }
  uint8_t GetLook() const { return look_; }
  bool IsSmall() const { return small_ != 0; }
  int16_t GetHotItem() const { return hotItem_; }
  void SetHotItem(int16_t item) { hotItem_ = item; }

 protected:
  VFrame* ownerView_ = nullptr;
  VMenuBase* ownerMenu_ = nullptr;
  VMenuBarOwner* ownerBar_ = nullptr;
  VMenuHostOwner* ownerHost_ = nullptr;
  VCommand* command_ = nullptr;
  VStr<255> title_;
  win::HMENU nativeMenu_ = nullptr;
  uint8_t look_ = kNoMenuLook;
  uint8_t small_ = 0;
  int16_t hotItem_ = -1;
};

// The native side of the menus (the native bridge builds it): the pop-up of
// a built menu at a screen point. True with the chosen menu and item.
bool TrackNativePopUp(VMenuBase* menu, int32_t x, int32_t y, VMenuBase** chosen, int16_t* item);
// Rows of a native menu column for a menu of that many items: as many as
// the screen holds; when the items need more columns, balanced over them.
int32_t NativeRowsPerColumn(int32_t itemCount);
