// The modal pop-up loop of a drop-down: the framework's only mouse capture.
// The drop-down shows its list in a pop-up window, captures the mouse and
// the keyboard with two window procedures of its own (one on the main
// window, one on the pop-up) and runs a local event loop until the list
// closes: by a click outside the pop-up, by the owner's key handling
// (Return, Enter, Tab, Escape, or the cancel code 153 sent when the
// application or the pop-up is deactivated), or by the owner after a choice.
//
// The loop's procedures and flags are process-wide, so only one loop runs at
// a time: a second one, asked for while the first runs (from another
// cooperative process, which may run while the loop gives the system time),
// is refused, marks its owner cancelled and answers 153.
//
// While the loop gives the system time the host's trap patches are off, so
// other cooperative processes may run. After the loop the mouse-down and key
// events queued meanwhile are discarded.
//
// Another process (or an idle task) may delete the owner while the loop gives
// time, or a choice's command may while the loop dispatches a click: the
// owner's destructor calls PopupLoopOwnerGoing, and the loop, which watches
// its owner, then ends without touching the owner or its frame again.
#pragma once

#include <cstdint>

#include "framework/core/object/vcall_watch.h"
#include "framework/views/windows/vwindow.h"

class VKeyEvent;
class VMouseEvent;
class VPort;

// What the loop asks of its owner (the drop-down) besides the frame
// operations (AcquirePort, ReleasePort, HandleKey, HandleWheel), and the
// loop state the two share.
class VPopupLoopOwner {
 public:
  virtual ~VPopupLoopOwner() = default;
  // The drop-down as a frame.
  virtual VFrame* GetPopupOwnerFrame() = 0;
  // In the owner's coordinates.
  virtual void ArrowRect(VRect* rect) = 0;
  virtual void TextRect(VRect* rect) = 0;
  virtual int32_t PopupWidth(int32_t clientWidth) = 0;
  virtual int32_t PopupHeight(int32_t limit) = 0;
  // Puts the list view into the pop-up window.
  virtual void FillPopup(VPopupWindow* popup) = 0;
  virtual void PopupClosed() = 0;
  // The text field of an editable drop-down, null when none.
  virtual VFrame* GetEditPart() { return nullptr; }

  VPort* loopPort = nullptr;
  VPopupWindow* popup = nullptr;
  uint8_t running = 0;
  uint8_t cancelled = 0;
  uint8_t accepted = 0;
  uint8_t turns = 0;
  // The running loop's watch; marked stale by PopupLoopOwnerGoing.
  VCallWatch* loopWatch = nullptr;
};

// The framework key code of cancel.
constexpr int32_t kPopupCancelled = 153;

// Runs the loop for the mouse-down (in the owner's coordinates). Answers 0
// when the loop ran (or the owner had no port), 153 when refused because
// another loop runs or when the pop-up window could not be made (the owner
// is then marked cancelled).
int32_t RunPopupLoop(VPopupLoopOwner* owner, const VMouseEvent& mouseDown);
// The owner of the loop running now, null outside a loop (and once the
// owner is going).
VPopupLoopOwner* RunningPopupLoopOwner();
// For the owner's destructor, while its frame still stands in its parents:
// a loop running for it is told to end, the port the loop took through the
// owner's frame goes back through that frame, and the pop-up forgets the
// owner (the loop closes and deletes the pop-up itself). Nothing when no
// loop runs for the owner.
void PopupLoopOwnerGoing(VPopupLoopOwner* owner);
