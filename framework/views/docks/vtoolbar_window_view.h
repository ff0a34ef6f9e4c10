// VToolbarWindowView: the window of a floating toolbar. It shows a copy of
// the docked bar (its child) and is run by the dock's floating window
// process, while the docked bar and its dock belong to the owner process.
// The messages that must reach the owner's frames (commands, focus changes,
// the close box) are handed over to the docked bar, which answers them in
// its owner's idle turn; the others go straight to the docked bar.
#pragma once

#include "framework/views/windows/vwindow.h"

class VToolbar;

class VToolbarWindowView : public VWindow {
 public:
  // Kind 6, resizable, not zoomable, with a close box; the docked bar is the
  // host frame (not owned).
  explicit VToolbarWindowView(VToolbar* bar);
  // Leaves the floating window process.
  ~VToolbarWindowView() override;

  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // The docked bar and the dock's containers get their idle turn first.
  bool DispatchMouse(VMouseEvent& event) override;

  VToolbar* GetBar() const { return bar_; }
  // The docked bar going away (or taking the window down itself).
  void ForgetBar() { bar_ = nullptr; }

 private:
  VToolbar* bar_;
};
