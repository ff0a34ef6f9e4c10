// VHostFrame: what the framework core's window processes ask of the frames
// they run (VWindowProcess, VProcessWindow): visibility, idling, the name, the host
// window and hit testing by global point, and clicks, moves and keys as
// toolbox events. The views' frames (VFrame) answer these; the core holds
// its frames through this class only, so it never depends on the views.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

class VString;
struct AreaEventBlock;

class VHostFrame : public VObject {
 public:
  ~VHostFrame() override;

  virtual bool IsVisible() = 0;
  // flag 0: periodic idling; 1: a click somewhere in the window.
  virtual void Idle(int16_t flag) = 0;
  // Null when the frame has no name.
  virtual VString* GetName() = 0;
  // The host window the frame is shown in, or null.
  virtual WindowPtr GetHostWindow() = 0;
  // Whether the global point lies in the frame.
  virtual bool ContainsGlobalPoint(Point where) = 0;
  virtual bool TakesClicks() = 0;
  virtual void BecomeActive() = 0;
  virtual void MouseEvent(const EventRecord& event) = 0;
  virtual void HostMouseMoved(const EventRecord& event) = 0;
  virtual void KeyEvent(const EventRecord& event) = 0;
  // Every idle turn, for the frame whose host window is under the mouse.
  virtual void TrackMouse(const EventRecord& event) { (void)event; }
  // A mouse-down in a part of the host window other than its content:
  // title bar, grow box, close box or zoom box (the layer's window parts).
  virtual void WindowPartDown(int16_t part, const EventRecord& event) {
    (void)part;
    (void)event;
  }
  // Draws the frame's host window between the layer's begin and end of an
  // update, in the host's interface look.
  virtual void UpdateWindow(int32_t look) { (void)look; }
  // An area event for a frame that is a plug-in area on a host form (made
  // by its dialog's CreateArea); other frames ignore it.
  virtual void HandleAreaEvent(AreaEventBlock* block) { (void)block; }
};
