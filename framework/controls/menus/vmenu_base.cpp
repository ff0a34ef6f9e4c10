/*
 * Holds what the menu kinds share: the link to an owner, the bond with a command and the life of
 * the native menu. Questions to the outside climb the owner links, from sub-menu to parent, until
 * a view, a bar or the host answers. PopUp runs the whole cycle: build, measure, track, destroy
 * the native menu, then apply the choice. The command knows the menu in two ways, as a holder for
 * as long as they are tied and as a bridge while the menu listens, and both ties must be cut
 * before the menu is freed.
 */
#include "framework/controls/menus/vmenu_base.h"

#include "framework/controls/menus/vmenu_registration.h"

#include "framework/core/values/vlong.h"
#include "framework/core/views/vcursor.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"

// The owner is stored before the lookup because FindCommand goes through it. Inside a constructor
// the virtual call reaches this class's version, so an override in a derived menu takes no part.
VMenuBase::VMenuBase(VFrame* owner, int32_t commandNumber) : ownerView_(owner) {
  SetCommand(FindCommand(commandNumber));
}

VMenuBase::VMenuBase(VMenuBase* owner, int32_t commandNumber) : ownerMenu_(owner) {
  SetCommand(FindCommand(commandNumber));
}

VMenuBase::VMenuBase(VMenuBarOwner* owner, int32_t commandNumber) : ownerBar_(owner) {
  SetCommand(FindCommand(commandNumber));
}

VMenuBase::VMenuBase(VMenuHostOwner* owner, int32_t commandNumber) : ownerHost_(owner) {
  SetCommand(FindCommand(commandNumber));
}

VMenuBase::~VMenuBase() {
  // Registrations, a native menu or a command still pointing at a deleted
  // menu would answer a later choice with freed memory.
  VMenuRegistration::RemoveRegistrations(this);
  if (nativeMenu_) win::DestroyMenu(nativeMenu_);
  if (command_) {
    command_->RemoveMenuBridge(this);
    command_->RemoveMenuHolder(this);
  }
}

// The command and its holder entry stay, so the menu can be built again later. Clearing the handle
// keeps the destructor from destroying the same native menu twice.
void VMenuBase::DestroyNative(bool flag) {
  (void)flag;
  VMenuRegistration::RemoveRegistrations(this);
  if (nativeMenu_) {
    win::DestroyMenu(nativeMenu_);
    nativeMenu_ = nullptr;
  }
  if (command_) command_->RemoveMenuBridge(this);
}

VCommand* VMenuBase::GetCommand() { return command_; }

void VMenuBase::SetCommand(VCommand* command) {
  if (command == command_) return;
  bool listening = false;
  if (command_) {
    // Read before the bridge is removed, since it decides whether the new command gets one too. A
    // change to null drops the listening state: a command set after that starts without a bridge.
    listening = command_->GetMenuBridges().Find(this) != nullptr;
    command_->RemoveMenuBridge(this);
    command_->RemoveMenuHolder(this);
  }
  command_ = command;
  if (!command_) return;
  command_->AddMenuHolder(this);
  if (listening) command_->AddMenuBridge(this);
}

void VMenuBase::UpdateNative() {}

// The first owner link that is set answers. From a sub-menu two levels down the call climbs twice
// and ends at the top menu's owner.
VCommand* VMenuBase::FindCommand(int32_t number) {
  if (number == 0) return nullptr;
  if (ownerView_) return ownerView_->GetAttachedObject(number);
  if (ownerMenu_) return ownerMenu_->FindCommand(number);
  if (ownerBar_) return ownerBar_->GetOwnerView() ? ownerBar_->GetOwnerView()->GetAttachedObject(number) : nullptr;
  if (ownerHost_) return ownerHost_->FindCommand(number);
  return nullptr;
}

void VMenuBase::Choose(int16_t index) {
  if (!command_) return;
  // The value changes before the owner is told, so a handler that reads the command finds the new
  // index.
  command_->SetValue(nullptr, new VLong(index), true, kInvalNative);
  NotifyOwner(command_->GetNumber(), 0);
}

void VMenuBase::SetSmall(bool flag) { small_ = flag ? 1 : 0; }

void VMenuBase::Measure(VPort* port, int32_t* width, int32_t* height) { (void)port, (void)width, (void)height; }

void VMenuBase::DrawContent(VPort* port, int32_t width, int32_t height) { (void)port, (void)width, (void)height; }

void VMenuBase::DrawFrame(VPort* port, int32_t width, int32_t height) {
  port->SetFillColor(33);
  port->SetPenColor(33);
  port->FillFrameRectValues(0, 0, width, height);
  port->SetPenColor(0);
  port->DrawLine(0, height - 1, 0, 0);
  port->DrawLine(0, 0, width - 1, 0);
  port->SetPenColor(42);
  port->DrawLine(width - 1, 1, width - 1, height - 1);
  port->DrawLine(1, height - 1, width - 1, height - 1);
}

int16_t VMenuBase::Track(VPort* port, int32_t width, int32_t height, int32_t x, int32_t y, int16_t previous) {
  (void)port, (void)width, (void)height, (void)x, (void)y, (void)previous;
  return 0;
}

void VMenuBase::GetItemRect(int16_t index, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  (void)index, (void)x, (void)y, (void)width, (void)height;
}

// Narrowing to a byte turns -1 into 255, which is kNoMenuLook.
void VMenuBase::SetLook(int16_t look) { look_ = uint8_t(look); }
bool VMenuBase::HasItems() { return false; }
int16_t VMenuBase::GetItemCount() { return 0; }
VMenuItem* VMenuBase::GetItem(int16_t index) { (void)index; return nullptr; }
int32_t VMenuBase::GetTotalWidth() { return 0; }
void VMenuBase::DrawItem(VPort* port, VMenuItem* item, int32_t width, bool selected) {
  (void)port, (void)item, (void)width, (void)selected;
}
bool VMenuBase::TracksMouse() { return false; }

void VMenuBase::UpdateTitle(VCommand* command) {
  (void)command;
  if (nativeMenu_) UpdateNative();
}

// Clearing the pointer also keeps the destructor and SetCommand from calling into a command that
// is gone.
void VMenuBase::ForgetCommand(VCommand* command) {
  if (command_ == command) command_ = nullptr;
}

// A menu without a command counts as disabled, and VMenuItem::IsEnabled then disables its items as
// well.
bool VMenuBase::IsCommandEnabled() const { return command_ && command_->IsEnabled(); }

int16_t VMenuBase::PopUp(int32_t x, int32_t y, bool shifted) {
  SetLook(look_);
  // Built and measured over the owner's drawing context; an owner that lends
  // no port still gets its menu, measured without a screen.
  VPort* port = nullptr;
  if (VPort* current = AcquirePort()) {
    port = new VBufferedPort(current->GetDC());
    ReleasePort();
  } else {
    port = new VMeasuringPort();
  }
  BuildNative(port, true, false);
  int32_t width = 0, height = 0;
  Measure(port, &width, &height);
  delete port;
  if (!nativeMenu_) return 0;
  // Shifted puts the right edge at x: with x 300 and a total width of 120 the menu starts at 180.
  // A menu that keeps the base GetTotalWidth of 0 does not move.
  if (shifted) x -= GetTotalWidth();
  VMenuBase* chosen = nullptr;
  int16_t item = 0;
  const bool tracked = TrackNativePopUp(this, x, y, &chosen, &item) && chosen;
  // The native menu goes before the choice: the choice may delete this menu
  // (its owner's command closes what holds it).
  DestroyNative(true);
  if (!tracked) return 0;
  // The chosen menu may be a sub-menu, and its own Choose gives the index its meaning. The return
  // reads a local, so no member is touched after the choice.
  chosen->Choose(item);
  return item;
}

int16_t VMenuBase::PopUpWithArrow(int32_t x, int32_t y, bool shifted) {
  if (HasItems() && gCursor) gCursor->Set(VCursor::kArrow);
  return PopUp(x, y, shifted);
}

win::HWND VMenuBase::GetWindowHandle() {
  if (ownerView_) return ownerView_->GetNativeHandle();
  if (ownerMenu_) return ownerMenu_->GetWindowHandle();
  if (ownerBar_) return ownerBar_->GetOwnerView() ? ownerBar_->GetOwnerView()->GetNativeHandle() : nullptr;
  if (ownerHost_) return ownerHost_->GetWindowHandle();
  return nullptr;
}

VPort* VMenuBase::AcquirePort() {
  if (ownerView_) return ownerView_->AcquirePort();
  if (ownerMenu_) return ownerMenu_->AcquirePort();
  if (ownerBar_) return ownerBar_->AcquirePort();
  if (ownerHost_) return ownerHost_->AcquirePort();
  return nullptr;
}

// Tests the links in the same order as AcquirePort, so the port goes back to the owner that lent
// it. Call it once for each port received, as PopUp does, and not after a null answer.
void VMenuBase::ReleasePort() {
  if (ownerView_) ownerView_->ReleasePort();
  else if (ownerMenu_) ownerMenu_->ReleasePort();
  else if (ownerBar_) ownerBar_->ReleasePort();
  else if (ownerHost_) ownerHost_->ReleasePort();
}

VShortcut* VMenuBase::FindShortcut(int32_t number) {
  if (ownerView_) return ownerView_->FindShortcut(number);
  if (ownerMenu_) return ownerMenu_->FindShortcut(number);
  if (ownerBar_) return ownerBar_->GetOwnerView() ? ownerBar_->GetOwnerView()->FindShortcut(number) : nullptr;
  if (ownerHost_) return ownerHost_->FindShortcut(number);
  return nullptr;
}

// A sub-menu passes the message up through its parent, so the host receives the topmost menu as
// sender, not the sub-menu in which the choice was made.
void VMenuBase::NotifyOwner(int32_t message, int32_t value) {
  // A view's messages come from frames: the menu is not one, so it goes
  // without a sender.
  if (ownerView_) ownerView_->HandleMessage(nullptr, message, value);
  else if (ownerMenu_) ownerMenu_->NotifyOwner(message, value);
  else if (ownerBar_ && ownerBar_->GetOwnerView()) ownerBar_->GetOwnerView()->HandleMessage(nullptr, message, value);
  else if (ownerHost_) ownerHost_->HandleMessage(this, message, value);
}

int32_t NativeRowsPerColumn(int32_t itemCount) {
  const int32_t rowHeight = win::GetSystemMetrics(win::SM_CYMENU);
  // Without a usable row height all items go into one column. The lower limit of 1 keeps the
  // divisions below from dividing by zero.
  int32_t rows = rowHeight > 0 ? win::GetSystemMetrics(win::SM_CYSCREEN) / rowHeight : itemCount;
  if (rows < 1) rows = 1;
  if (itemCount <= rows) return rows;
  // With room for 54 rows, 110 items need (110 + 53) / 54 = 3 columns. Then q is 36, the remainder
  // of 2 adds a row, and the answer is 37. For 100 items it is 2 columns of 50.
  const int32_t columns = (itemCount + rows - 1) / rows;
  const int32_t q = itemCount / columns;
  return itemCount % q != 0 ? q + 1 : q;
}
