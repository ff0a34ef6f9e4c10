#include "framework/views/windows/popup_loop.h"

#include <algorithm>

#include "framework/core/host/host_processes.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"

namespace {

// Messages the loop's procedures know beyond the common ones.
constexpr win::UINT kMButtonDown = 519, kMButtonUp = 520;
constexpr win::UINT kNcRButtonDown = 164, kNcRButtonUp = 165;
constexpr win::UINT kNcMButtonDown = 167, kNcMButtonUp = 168;
constexpr win::UINT kImeKeyDown = 0x280;
constexpr win::WPARAM kInactive = 0;  // WA_INACTIVE
constexpr int32_t kWheelUnit = 120;
constexpr int16_t kArrowPart = 30;
constexpr int16_t kPressedState = -100;
// Mouse-down, key-down and key-up events.
constexpr int16_t kQueuedInputMask = 26;

// The loop's process-wide state: one loop at a time.
struct PopupLoopState {
  VPopupLoopOwner* owner = nullptr;
  win::HWND mainWindow = nullptr;
  win::HWND popupWindow = nullptr;
  win::WNDPROC mainProc = nullptr;
  win::WNDPROC popupProc = nullptr;
  win::HWND previousCapture = nullptr;
  win::HWND previousFocus = nullptr;
  uint8_t buttonDown = 0;
  uint8_t paintPending = 0;
  uint8_t wheelPending = 0;
  int16_t wheelDelta = 0;  // notches, signed
  // The loop's watch on its owner.
  const VCallWatch* ownerWatch = nullptr;
};

PopupLoopState gLoop;

// The loop's owner, null once it is going: a key that closed its window
// leaves the messages after it in the same turn without an owner.
VPopupLoopOwner* LiveOwner() {
  if (gLoop.ownerWatch && gLoop.ownerWatch->Stale()) return nullptr;
  return gLoop.owner;
}

void SendKey(char16_t character, uint16_t code) {
  VPopupLoopOwner* owner = LiveOwner();
  if (!owner) return;
  VKeyEvent key(character, code, 0, 0, 0);
  owner->GetPopupOwnerFrame()->HandleKey(key);
}

// The framework key code of a key the list takes (Return, Escape, the page,
// end, home and arrow keys, Execute); 0 for the others.
uint16_t PopupKeyCode(win::WPARAM vk) {
  switch (vk) {
    case 13: case 27: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 43:
      return FrameworkKeyOfVirtualKey(int32_t(vk));
    default:
      return 0;
  }
}

win::LRESULT MainWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // Switching to another application cancels the list.
  if (message == win::WM_ACTIVATEAPP) SendKey(0, kPopupCancelled);
  return win::CallWindowProcA(gLoop.mainProc, hwnd, message, wParam, lParam);
}

// A wheel notch waits until the loop takes it: another message arriving in
// the same turn (a paint, a key) does not drop it.
win::LRESULT PopupWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_ACTIVATE:
      if ((wParam & 0xFFFF) == kInactive) SendKey(0, kPopupCancelled);
      break;
    case win::WM_PAINT:
      gLoop.paintPending = 1;
      break;
    case win::WM_LBUTTONDOWN: case win::WM_RBUTTONDOWN: case kMButtonDown:
    case win::WM_NCLBUTTONDOWN: case kNcRButtonDown: case kNcMButtonDown:
      gLoop.buttonDown = 1;
      return 0;
    case win::WM_LBUTTONUP: case win::WM_RBUTTONUP: case kMButtonUp:
    case win::WM_NCLBUTTONUP: case kNcRButtonUp: case kNcMButtonUp:
      gLoop.buttonDown = 0;
      break;
    case win::WM_KEYDOWN:
    case kImeKeyDown: {
      const uint16_t code = PopupKeyCode(wParam);
      if (!code || !LiveOwner()) return win::DefWindowProcA(hwnd, message, wParam, lParam);
      SendKey(0, code);
      return 0;
    }
    case win::WM_KEYUP: case win::WM_SYSKEYDOWN: case win::WM_SYSKEYUP:
      return win::DefWindowProcA(hwnd, message, wParam, lParam);
    case win::WM_CHAR: {
      if (!LiveOwner()) break;
      const uint8_t ansi = uint8_t(wParam);
      char16_t character = ansi;
      if (gTextConverter) {
        const uint8_t* source = &ansi;
        char16_t* out = &character;
        gTextConverter->ToUnicodeFromAnsiChar(source, out, &character + 1);
      }
      SendKey(character, 0);
      return 0;
    }
    case win::WM_MOUSEWHEEL:
      gLoop.wheelPending = 1;
      gLoop.wheelDelta = int16_t(int16_t(win::HIWORD(wParam)) / kWheelUnit);
      return 0;
    default:
      break;
  }
  return win::CallWindowProcA(gLoop.popupProc, hwnd, message, wParam, lParam);
}

void InstallPopupProc() {
  gLoop.popupProc = reinterpret_cast<win::WNDPROC>(
      win::SetWindowLongA(gLoop.popupWindow, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(&PopupWindowProc)));
}

void RemovePopupProc() {
  win::SetWindowLongA(gLoop.popupWindow, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(gLoop.popupProc));
}

// The application's main window: the layer's desk, else the owner's window.
win::HWND MainWindowOf(VFrame* owner) {
  win::HWND desk = LayerDeskWindow();
  return desk ? desk : owner->GetNativeHandle();
}

void DrawPopupCompletely(VPopupWindow* popup) {
  VPort* port = popup->AcquirePort();
  if (!port) return;
  port->ClipToRect(VRect(0, 0, popup->GetWidth(), popup->GetHeight()), false);
  port->BeginBuffering(popup);
  popup->DrawIfVisible(port);
  port->EndBuffering(false);
  popup->ReleasePort();
}

void DrawArrow(VFrame* owner, VPort* port, const VRect& arrow, int16_t state) {
  port->BeginBuffering(owner);
  owner->DrawLookPart(port, kArrowPart, state, &arrow, 0);
  port->EndBufferingInRect(&arrow, false);
}

// The mouse in the frame's own coordinates.
void MouseIn(VFrame* frame, int32_t* x, int32_t* y) {
  win::POINT p{0, 0};
  win::GetCursorPos(&p);
  int32_t sx = 0, sy = 0;
  frame->GetScreenOrigin(&sx, &sy);
  *x = p.x - sx, *y = p.y - sy;
}

// Read without taking input, as the loop's procedures saw it.
bool ButtonHeld() {
  return win::GetKeyState(win::VK_LBUTTON) < 0 || win::GetKeyState(win::VK_RBUTTON) < 0;
}

// Places and sizes the pop-up against the main window's client area.
void PlacePopup(VPopupLoopOwner* owner, VFrame* frame, VPopupWindow* popup) {
  int32_t x = 0, y = 0;
  frame->GetScreenOrigin(&x, &y);
  win::RECT client{};
  win::HWND main = MainWindowOf(frame);
  if (!main || !win::GetClientRect(main, &client)) {
    client = win::RECT{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)};
  }
  const int32_t clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
  const int32_t menuBar = win::GetSystemMetrics(win::SM_CYMENU);
  const int32_t below = clientHeight - frame->GetHeight() - y - 4;
  const int32_t above = y - menuBar - 4;
  const int32_t width = owner->PopupWidth(clientWidth);
  const int32_t height = owner->PopupHeight(std::max(below, above));
  int32_t px = x + 2;
  if (x + width + 2 > clientWidth) px = x + frame->GetWidth() - width - 2;
  int32_t py = y + frame->GetHeight() + 2;
  if (y + frame->GetHeight() + height + 2 > clientHeight) py = y - height - 2;
  popup->SetPosition(px, py, kInvalNone);
  popup->SetSize(width, height, kInvalNone);
}

// Capture goes back only when some window had it before the loop; the
// focus always goes back.
void GiveBackCaptureAndFocus() {
  if (gLoop.previousCapture) win::SetCapture(gLoop.previousCapture);
  else win::ReleaseCapture();
  win::SetFocus(gLoop.previousFocus);
}

// A click inside the pop-up goes to its frames with the capture and the
// procedure taken off, so the list can track the mouse itself.
void DispatchInside(VPopupWindow* popup, VMouseEvent& event, int32_t* mx, int32_t* my) {
  event.SetTicks(gSystem ? gSystem->GetTicks() : CurrentTicks());
  SetCurrentPort(&popup->GetWindowRecord()->port);
  ClipToRect(&popup->GetWindowRecord()->port.portRect);
  RemovePopupProc();
  GiveBackCaptureAndFocus();
  popup->DispatchMouse(event);
  gLoop.buttonDown = IsButtonDown() ? 1 : 0;
  MouseIn(popup, mx, my);
  InstallPopupProc();
  win::SetCapture(gLoop.popupWindow);
  win::SetFocus(gLoop.popupWindow);
}

}  // namespace

VPopupLoopOwner* RunningPopupLoopOwner() { return LiveOwner(); }

void PopupLoopOwnerGoing(VPopupLoopOwner* owner) {
  VCallWatch::MarkAllStale(&owner->loopWatch);
  if (owner->popup) owner->popup->ForgetHostFrame();
  owner->popup = nullptr;
  if (owner->loopPort) {
    owner->loopPort = nullptr;
    owner->GetPopupOwnerFrame()->ReleasePort();
  }
}

int32_t RunPopupLoop(VPopupLoopOwner* owner, const VMouseEvent& mouseDown) {
  if (gLoop.owner) {
    owner->cancelled = 1;
    return kPopupCancelled;
  }
  VFrame* frame = owner->GetPopupOwnerFrame();
  VPort* port = frame->AcquirePort();
  if (!port) return 0;
  owner->loopPort = port;
  // The loop is taken from here on: filling or drawing the pop-up may let
  // another process ask for one.
  gLoop = PopupLoopState{};
  gLoop.owner = owner;
  VCallWatch watch(&owner->loopWatch);
  gLoop.ownerWatch = &watch;

  VRect arrow, text;
  owner->ArrowRect(&arrow);
  owner->TextRect(&text);
  bool pressed = false;
  if (arrow.Contains(mouseDown)) {
    DrawArrow(frame, port, arrow, kPressedState);
    pressed = true;
  }

  auto* popup = new VPopupWindow(frame);
  if (!popup->GetWindowRecord()) {
    // The layer made no window: the list cannot open, so the click ends as
    // a cancel, with the arrow and the owner's port given back.
    delete popup;
    if (pressed) DrawArrow(frame, port, arrow, 0);
    gLoop = PopupLoopState{};
    frame->ReleasePort();
    owner->loopPort = nullptr;
    owner->cancelled = 1;
    return kPopupCancelled;
  }
  owner->popup = popup;
  popup->SetLook(port->GetLookIndex());
  if (VFocusManager* manager = frame->GetFocusManager()) popup->SetFocusManager(manager);
  PlacePopup(owner, frame, popup);

  SetCurrentPort(&popup->GetWindowRecord()->port);
  owner->FillPopup(popup);
  popup->SetShown(true);
  DrawPopupCompletely(popup);

  owner->running = 1, owner->cancelled = 0, owner->accepted = 0;
  popup->SetHoveredFrame(nullptr);
  host::InstallTrapPatches();

  VMouseEvent event(mouseDown);
  int32_t lastX = 0, lastY = 0;
  MouseIn(popup, &lastX, &lastY);
  gLoop.buttonDown = ButtonHeld() ? 1 : 0;
  uint8_t previousDown = gLoop.buttonDown;
  gLoop.mainWindow = MainWindowOf(frame);
  gLoop.popupWindow = popup->GetNativeHandle();
  if (gLoop.mainWindow) {
    gLoop.mainProc = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongA(gLoop.mainWindow, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(&MainWindowProc)));
  }
  InstallPopupProc();
  gLoop.previousCapture = win::SetCapture(gLoop.popupWindow);
  gLoop.previousFocus = win::SetFocus(gLoop.popupWindow);

  while (owner->running) {
    ++owner->turns;
    RestoreTrapPatches();
    // With nothing left to read the layer hears that input ran out, so a
    // loop left without input is ended (cancelled) rather than spinning.
    if (!win::InputPending()) win::NoteInputIdle(1);
    GiveTimeToSystem();
    host::InstallTrapPatches();
    if (watch.Stale()) break;
    --owner->turns;
    if (!owner->running) break;

    if (gLoop.paintPending) {
      BeginWindowUpdate(popup->GetWindowRecord());
      DrawPopupCompletely(popup);
      EndWindowUpdate(popup->GetWindowRecord());
      gLoop.paintPending = 0;
    }
    if (VFrame* edit = owner->GetEditPart()) edit->Idle(0);
    if (pressed) {
      int32_t ox = 0, oy = 0;
      MouseIn(frame, &ox, &oy);
      if (!gLoop.buttonDown || !arrow.Contains(VPoint(ox, oy))) {
        DrawArrow(frame, port, arrow, 0);
        pressed = false;
      }
    }
    if (gLoop.wheelPending) {
      gLoop.wheelPending = 0;
      VMouseEvent wheel(event.x, event.y, event.GetTicks(), true, false, false, false, false, 0, gLoop.wheelDelta);
      frame->HandleWheel(wheel);
    }

    int32_t mx = 0, my = 0;
    MouseIn(popup, &mx, &my);
    if (gLoop.buttonDown != previousDown) {
      event.Set(mx, my);
      event.SetButtonUp(gLoop.buttonDown == 0);
      const bool inside = mx >= 0 && my >= 0 && mx < popup->GetWidth() && my < popup->GetHeight();
      if (inside) {
        DispatchInside(popup, event, &mx, &my);
        // The choice's command may have deleted the owner.
        if (watch.Stale()) break;
      } else if (gLoop.buttonDown) {
        owner->running = 0;
        owner->cancelled = 1;
      }
      previousDown = gLoop.buttonDown;
    } else if (mx != lastX || my != lastY) {
      SetCurrentPort(&popup->GetWindowRecord()->port);
      VMouseEvent over(event);
      over.Set(mx, my);
      // The hovered item lives in the pop-up's hover state: an item the
      // owner deletes meanwhile (a rebuilt list) is forgotten there.
      VFrame* under = popup->FindEventTarget(over, false);
      VFrame* hovered = popup->GetHoveredFrame();
      if (under && under != popup) {
        over.Offset(-under->GetOriginX(), -under->GetOriginY());
        if (under == hovered) {
          under->MouseOver(over, false);
        } else {
          popup->SetHoveredFrame(under);
          if (hovered) hovered->MouseLeft();
          if (popup->GetHoveredFrame() == under) under->MouseOver(over, true);
        }
      } else if (hovered) {
        popup->SetHoveredFrame(nullptr);
        hovered->MouseLeft();
      }
    }
    lastX = mx, lastY = my;
  }

  RemovePopupProc();
  if (gLoop.mainWindow) {
    win::SetWindowLongA(gLoop.mainWindow, win::GWL_WNDPROC, reinterpret_cast<intptr_t>(gLoop.mainProc));
  }
  GiveBackCaptureAndFocus();
  gLoop = PopupLoopState{};
  RestoreTrapPatches();
  // An owner deleted meanwhile gave back its port and let go of the pop-up
  // as it went: neither it nor its frame is touched.
  if (!watch.Stale()) {
    owner->PopupClosed();
    frame->ReleasePort();
    owner->loopPort = nullptr;
    owner->popup = nullptr;
  }
  popup->Close();
  delete popup;
  DiscardEvents(kQueuedInputMask);
  DiscardEvents(kQueuedInputMask);
  return 0;
}
