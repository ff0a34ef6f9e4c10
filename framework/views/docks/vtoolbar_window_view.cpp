/*
 * Routes what happens in a floating bar's window to the docked bar it stands for. A message either
 * goes to the bar directly or, when its code needs the owner and another process is running,
 * through the bar's hand-over, which waits for the answer. Once the bar is forgotten, the window
 * handles messages as a plain one.
 */
#include "framework/views/docks/vtoolbar_window_view.h"

#include "framework/core/host/host_processes.h"
#include "framework/core/host/vprocess_window.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vtoolbar.h"

namespace {

// The messages that only the owner process may handle.
bool NeedsHandOver(int32_t code) {
  constexpr int32_t kMsgNotHandedOver = 209;
  // Codes 31 and 32 pass the first test, while 209 fails it.
  return (code >= 1 && code != kMsgNotHandedOver) || code == kMsgTookFocus || code == kMsgLostFocus ||
         code == kMsgRequestFocus || code == kMsgClose;
}

}  // namespace

VToolbarWindowView::VToolbarWindowView(VToolbar* bar)
    : VWindow(static_cast<VFrame*>(bar), kWindowKindFloating, true, false, true), bar_(bar) {}

VToolbarWindowView::~VToolbarWindowView() {
  VToolbar* bar = bar_;
  // Cleared first, so a message arriving during the removal no longer reaches the bar.
  bar_ = nullptr;
  if (bar) {
    bar->ForgetFloatingWindow();
    VDockView* dock = bar->GetDock();
    if (VProcessWindow* process = dock ? dock->GetFloatingWindowProcess() : nullptr) process->RemoveFrame(this);
  }
}

bool VToolbarWindowView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (!bar_) return VWindow::HandleMessage(sender, code, value);
  // Only the owner process may touch the bar's dock; from there the call is
  // direct.
  if (NeedsHandOver(code) && HostCurrentProcess() != bar_->GetOwnerProcess()) {
    return bar_->HandOver(sender, code, value);
  }
  return bar_->HandleMessage(sender, code, value);
}

bool VToolbarWindowView::DispatchMouse(VMouseEvent& event) {
  // The answer is not used; the click is dispatched whatever it is.
  HandleMessage(this, kMsgIdleBeforeClick, 0);
  return VWindow::DispatchMouse(event);
}
