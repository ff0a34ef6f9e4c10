/*
 * Runs a toolbar whose menu buttons act like a menu bar, and can hand its menus over to a native
 * menu bar. A press goes from DispatchMouse to TrackMenu, which blocks while the menu is open.
 * Meanwhile a replaced window procedure watches the cursor and posts a press when it reaches
 * another button, so the menus slide from one to the next. That procedure and TrackMenu share one
 * global record, which has to be reset before the press is done with. Building the native bar
 * hides either the menu buttons or the whole toolbar, and dropping it undoes the same choice.
 */
#include "framework/views/docks/vmenu_bar_toolbar.h"
#include "platform/base/install_slots.h"

#include <algorithm>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/vhelp_tips.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/controls/vmenu_button_view.h"
#include "framework/views/docks/vdock_view.h"
#include "platform/base/types.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"

namespace {

NativeMenuBarMaker gNativeMenuBarMaker = nullptr;

// The close button's room from the bar's right edge, and its top.
constexpr int32_t kCloseRoom = 4;
constexpr int32_t kCloseTop = 3;
// Systems of this version kind and below report the button only through
// its key state while a menu is open.
constexpr int32_t kOldSystemKind = 2;

// What the sliding procedure needs while a menu bar's menu is open.
struct Sliding {
  // Points to a list on DispatchMouse's stack, so it is valid only until TrackMenu returns;
  // EndSliding clears it.
  VChainListOf<VMenuButtonView*>* others = nullptr;
  int32_t originX = 0, originY = 0;  // the bar in window coordinates
  win::HWND window = nullptr;        // the bar's native window
  win::HWND active = nullptr;        // the window whose procedure is replaced
  win::WNDPROC previous = nullptr;
  bool slid = false;
};
// Global because a window procedure is given no pointer to the bar; it therefore serves one open
// menu at a time.
Sliding gSliding;

// The point is in the bar's coordinates, as the frame's place is. Right and bottom edges are
// outside, so adjoining buttons never both match.
bool Inside(const VFrame* frame, int32_t px, int32_t py) {
  return px >= frame->GetX() && px < frame->GetX() + frame->GetWidth() && py >= frame->GetY() &&
         py < frame->GetY() + frame->GetHeight();
}

// Acts only on the idle message a window gets while a menu waits for input, and passes everything
// else to the replaced procedure.
win::LRESULT SlidingProcedure(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  if (message == win::WM_ENTERIDLE && wParam == win::MSGF_MENU) {
    const bool buttonDown = win::GetKeyState(win::VK_LBUTTON) != 0;
    if ((gSystemVersion > kOldSystemKind || buttonDown) && gSliding.others) {
      win::POINT cursor{};
      win::GetCursorPos(&cursor);
      if (win::WindowFromPoint(cursor) == gSliding.window) {
        win::POINT client = cursor;
        win::ScreenToClient(gSliding.window, &client);
        // The buttons are placed relative to the bar, the cursor relative to the window. With the
        // bar at (0, 30), a client point (50, 40) is tested as (50, 10).
        const int32_t bx = client.x - gSliding.originX, by = client.y - gSliding.originY;
        for (int32_t i = 1; i <= gSliding.others->GetCount(); ++i) {
          if (!Inside(gSliding.others->GetAt(i), bx, by)) continue;
          gSliding.slid = true;
          // Closes the open menu and clicks the other button.
          if (buttonDown) win::PostMessageA(gSliding.window, win::WM_LBUTTONUP, 0, 0);
          // Posted, not sent, so this procedure returns to the menu's loop before the press is
          // handled. The position stays in window coordinates, as for a real press.
          win::PostMessageA(gSliding.window, win::WM_LBUTTONDOWN, 1, win::MAKELPARAM(client.x, client.y));
          break;
        }
      }
    }
    return 0;
  }
  return win::CallWindowProcA(gSliding.previous, hwnd, message, wParam, lParam);
}

// The active window gets its own procedure back.
void EndSliding() {
  // Both are null when no window was active as the menu opened; then only the record is reset.
  if (gSliding.active && gSliding.previous) {
    win::SetWindowLongA(gSliding.active, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(gSliding.previous));
  }
  gSliding = Sliding();
}

// The button drawn now with its command's value.
void RedrawButton(VMenuButtonView* button) { button->Invalidate(kInvalDrawNow); }

}  // namespace

static InstallSlot nativeMenuBarMakerSlot("InstallNativeMenuBarMaker", SlotNeed::kFilledAtStart);
void InstallNativeMenuBarMaker(NativeMenuBarMaker maker) {
  nativeMenuBarMakerSlot.Fill(maker != nullptr);
  gNativeMenuBarMaker = maker;
}

// Without the resource the bar stays empty and is not inserted into the dock. Flag 0x10 asks for a
// close button, and 0x80 makes the bar both shown and available: 0x90 gives a shown bar with the
// button, 0x80 one without.
VMenuBarToolbar::VMenuBarToolbar(VDockView* dock, VPort* port, VResFileBase* resFile, int16_t id)
    : VToolbar(dock, id) {
  stretch_ = 1;
  ControlResource resource(resFile, FourCC("XMBA"), id);
  if (!resource.Exists()) return;
  const uint8_t flags = ReadHead(resource);
  hasCloseButton_ = (flags & 0x10) ? 1 : 0;
  resource.Title(42, &titleText_);
  resource.Title(74, &secondText_);
  itemsOff_ = kItemsBuilding;
  BuildItems(port, resFile, resource, 106);
  // Made after the items so that it is the last child, which is where CopyFrom looks for it.
  if (hasCloseButton_) MakeCloseButton(port);
  itemsOff_ = 0;
  LayoutItems();
  SetShown((flags & 0x80) != 0);
  SetAvailable((flags & 0x80) != 0);
  if (dock_) dock_->InsertBar(this, position_, x_, y_, false);
}

VMenuBarToolbar::VMenuBarToolbar(ForCopy, VView* parent, int32_t ownerProcess)
    : VToolbar(VToolbar::ForCopy{}, parent, ownerProcess) {
  stretch_ = 1;
}

VMenuBarToolbar::~VMenuBarToolbar() {
  // False because the buttons go with the bar, so making their pop-ups again would be wasted.
  DropNativeMenuBar(false);
  delete hiddenMenuButtons_;
}

void VMenuBarToolbar::MakeCloseButton(VPort* port) {
  closeButton_ = new VButtonView(this, port, gHostResFile, kMenuBarCloseButton, nullptr);
  closeButton_->SetToolbarStyle(true);
}

VFrame* VMenuBarToolbar::GetLayoutExtra() { return closeButton_; }

void VMenuBarToolbar::SetHasCloseButton(bool flag) {
  if ((hasCloseButton_ != 0) == flag) return;
  hasCloseButton_ = flag ? 1 : 0;
  if (flag && !closeButton_) {
    VPort* port = AcquirePort();
    MakeCloseButton(port);
    if (port) ReleasePort();
  } else if (!flag && closeButton_) {
    VButtonView* button = closeButton_;
    // Cleared before closing, so that GetLayoutExtra and LayoutItems no longer reach a button that
    // is going away.
    closeButton_ = nullptr;
    button->Close();
    delete button;
  }
  LayoutItems();
}

void VMenuBarToolbar::LayoutItems() {
  VToolbar::LayoutItems();
  // Runs after the base layout. With a bar 200 wide and a button 16 wide, x is 200 - 16 - 4 = 180.
  if (closeButton_) closeButton_->SetPosition(width_ - closeButton_->GetWidth() - kCloseRoom, kCloseTop, kInvalNone);
}

// The close button shows only on a top or bottom bar. The width is changed just for the buttons'
// measuring and put back afterwards; without a dock a horizontal bar measures with its present
// width.
void VMenuBarToolbar::SetDockPosition(uint8_t position) {
  VToolbar::SetDockPosition(position);
  if (children_.GetCount() == 0) return;
  const bool horizontal = position == kDockTop || position == kDockBottom;
  if (closeButton_) closeButton_->SetShown(horizontal);
  // The buttons measure their side with the width the bar will have.
  const int32_t kept = width_;
  width_ = horizontal ? (dock_ ? dock_->GetWidth() : width_) : GetColumnWidth();
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    auto* button = dynamic_cast<VMenuButtonView*>(children_.GetAt(i));
    if (button && button->IsVisible()) button->SetPopupSide(position);
  }
  width_ = kept;
}

// ---- the menus

bool VMenuBarToolbar::DispatchMouse(VMouseEvent& event) {
  if (event.IsButtonUp() || event.IsSecondary()) return VToolbar::DispatchMouse(event);
  // Taken and cleared on every press handled here, so a remembered button swallows one press at
  // most.
  VMenuButtonView* justClosed = lastMenuButton_;
  lastMenuButton_ = nullptr;
  VMenuButtonView* under = nullptr;
  VChainListOf<VMenuButtonView*> others;
  // Goes from the last child to the first, so where buttons overlap the later one is taken.
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    VFrame* child = children_.GetAt(i);
    auto* button = dynamic_cast<VMenuButtonView*>(child);
    const bool hit = child->IsEnabled() && child->IsVisible() && child->ContainsPoint(event);
    if (button) {
      if (hit && !under) under = button;
      else if (button->IsVisible()) others.Append(button);
      continue;
    }
    if (hit) {
      // Kept in locals so that the event can be moved back without asking the child again after
      // its dispatch.
      const int32_t dx = child->GetX(), dy = child->GetY();
      event.Offset(-dx, -dy);
      child->DispatchMouse(event);
      event.Offset(dx, dy);
      return true;
    }
  }
  if (!under) {
    VFrame::DispatchMouse(event);
    return true;
  }
  // The click that closed this button's menu does not open it again.
  if (under == justClosed) return true;
  TrackMenu(under, &others);
  return true;
}

// Returns only after the menu has closed. Every way out has to pass EndSliding, or the active
// window would keep the sliding procedure with a dangling list.
void VMenuBarToolbar::TrackMenu(VMenuButtonView* button, VChainListOf<VMenuButtonView*>* others) {
  gSliding.others = others;
  gSliding.originX = originX_, gSliding.originY = originY_;
  gSliding.window = GetNativeHandle();
  gSliding.active = win::GetActiveWindow();
  gSliding.slid = false;
  gSliding.previous = nullptr;
  if (gSliding.active) {
    gSliding.previous = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongA(gSliding.active, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(&SlidingProcedure)));
  }

  VCommand* command = button->GetCommand();
  // The pressed look is drawn before PopUp, which blocks until the menu closes.
  if (command) command->SetLongValue(nullptr, kValuePressed, kInvalNone);
  RedrawButton(button);
  int32_t sx = 0, sy = 0;
  button->GetScreenOrigin(&sx, &sy);
  const bool below = position_ == kDockTop || position_ == kDockBottom;
  // The menu opens on the button's last row or column. A button at screen (100, 50), 60 by 20,
  // opens it at (100, 69) on a top or bottom bar and at (159, 50) otherwise.
  const int32_t mx = below ? sx : sx + button->GetWidth() - 1;
  const int32_t my = below ? sy + button->GetHeight() - 1 : sy;
  if (VControlMenu* menu = button->GetMenu()) {
    // A choice may close the dock, and this bar and its button with it.
    VCallWatch watch(GetWatchHead());
    menu->PopUp(mx, my);
    // From here neither members nor the button may be touched; EndSliding uses only the global
    // record.
    if (watch.Stale()) {
      EndSliding();
      return;
    }
  }
  if (command) command->SetLongValue(nullptr, 0, kInvalNone);
  RedrawButton(button);

  // The mouse button still down over this button means that the press which ended the menu is on
  // it; DispatchMouse then ignores that press. After a slide nothing is remembered, as the posted
  // press is meant for another button.
  if ((win::GetAsyncKeyState(win::VK_LBUTTON) & 0x8000) != 0 && !gSliding.slid) {
    int32_t px = 0, py = 0;
    button->GetMousePosition(&px, &py);
    if (px >= 0 && py >= 0 && px < button->GetWidth() && py < button->GetHeight()) lastMenuButton_ = button;
  }

  EndSliding();
  if (gHelpTips) gHelpTips->SetDelayArmed(true);
  VFrame* hovered = nullptr;
  HandleMessage(this, kMsgHoveredFrame, reinterpret_cast<intptr_t>(&hovered));
  if (hovered) hovered->MouseLeft();
}

// ---- copies

VToolbar* VMenuBarToolbar::MakeCopy(VView* parent, int32_t ownerProcess, VPort* port) {
  auto* copy = new VMenuBarToolbar(ForCopy{}, parent, ownerProcess);
  copy->CopyFrom(parent, this, port);
  return copy;
}

void VMenuBarToolbar::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VToolbar::CopyFrom(newParent, source, port);
  auto* bar = dynamic_cast<VMenuBarToolbar*>(source);
  if (!bar) return;
  hasCloseButton_ = bar->hasCloseButton_;
  titleText_.SetString(&bar->titleText_);
  secondText_.SetString(&bar->secondText_);
  // Relies on the close button being the last child in the source and its copy; any other kind of
  // child there gives null.
  closeButton_ = bar->closeButton_ ? dynamic_cast<VButtonView*>(children_.GetAt(children_.GetCount())) : nullptr;
  LayoutItems();
}

// ---- the native menu bar

VNativeMenuBar* VMenuBarToolbar::BuildNativeMenuBar() {
  // Repeated calls answer the same bar. Null means no maker is installed or it made nothing, and
  // the toolbar is then left as it was.
  if (nativeMenuBar_) return nativeMenuBar_;
  if (!gNativeMenuBarMaker) return nullptr;
  nativeMenuBar_ = gNativeMenuBarMaker(this);
  if (!nativeMenuBar_) return nullptr;
  nativeMenuBar_->SetTexts(&titleText_, &secondText_);
  // The visible menu buttons by place (y first, then x); the other items.
  std::vector<VMenuButtonView*> buttons;
  // The grip and close button do not count, as they alone give no reason to keep the toolbar on
  // screen.
  int32_t otherItems = 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (!child->IsVisible() || !child->IsToolbarItem()) continue;
    if (auto* button = dynamic_cast<VMenuButtonView*>(child)) {
      buttons.push_back(button);
    } else if (child != closeButton_ && child != grip_) {
      ++otherItems;
    }
  }
  // Buttons at (80, 0), (0, 24) and (10, 0) come out as (10, 0), (80, 0), (0, 24): row by row,
  // left to right.
  std::stable_sort(buttons.begin(), buttons.end(), [](VMenuButtonView* a, VMenuButtonView* b) {
    return a->GetY() != b->GetY() ? a->GetY() < b->GetY() : a->GetX() < b->GetX();
  });
  if (otherItems > 0) {
    if (closeButton_) closeButton_->SetShown(false);
    // Made even when there are no buttons to hide: its presence tells DropNativeMenuBar that the
    // toolbar itself stayed shown.
    hiddenMenuButtons_ = new VChainListOf<VMenuButtonView*>();
    for (VMenuButtonView* button : buttons) {
      hiddenMenuButtons_->Append(button);
      button->SetShown(false);
    }
  } else {
    SetShown(false);
  }
  for (VMenuButtonView* button : buttons) {
    if (button->GetMenu()) nativeMenuBar_->AddMenu(button->GetMenu(), button->GetName());
  }
  nativeMenuBar_->Install();
  return nativeMenuBar_;
}

void VMenuBarToolbar::RemoveNativeMenuBar() { DropNativeMenuBar(true); }

void VMenuBarToolbar::DropNativeMenuBar(bool rebuildMenus) {
  if (!nativeMenuBar_) return;
  VNativeMenuBar* native = nativeMenuBar_;
  // Cleared first, so that the member never refers to a bar being removed or deleted.
  nativeMenuBar_ = nullptr;
  native->Remove();
  delete native;
  // The bar took the buttons' menus: each button makes its own pop-up again
  // (not while the bar is going, when its buttons go too).
  if (rebuildMenus) {
    for (int32_t i = 1; i <= children_.GetCount(); ++i) {
      if (auto* button = dynamic_cast<VMenuButtonView*>(children_.GetAt(i))) button->RebuildMenu();
    }
  }
  // With a list only the buttons hidden for the native bar come back, not ones that were hidden
  // before; without one the whole toolbar does.
  if (hiddenMenuButtons_) {
    for (int32_t i = 1; i <= hiddenMenuButtons_->GetCount(); ++i) hiddenMenuButtons_->GetAt(i)->SetShown(true);
    delete hiddenMenuButtons_;
    hiddenMenuButtons_ = nullptr;
    // On a side or floating bar the close button stays hidden, as SetDockPosition leaves it.
    if (closeButton_ && (position_ == kDockTop || position_ == kDockBottom)) closeButton_->SetShown(true);
  } else {
    SetShown(true);
  }
}
