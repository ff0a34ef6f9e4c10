// VProcessWindow: a framework window run in a host process of its own, with
// its own event loop (or, without one, a loop of yields and idling).
//
// Start makes the process and waits for it to take the window: one start at
// a time in the whole program, through the gate in use (gStartGate). The
// process opens the window, runs its loop while the state is below 5, runs
// the window's close operation, and ends; with delete-on-close it deletes the
// window, otherwise it clears the window's process number. A window is idle
// (process number 0), started, closing (state 5 or more), then idle again.
//
// Stop, from another process, marks the window closing, resumes its process
// and yields until that process has let go of the window.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/views/vwindow_process.h"
#include "platform/tbx/events.h"

class VHostFrame;
class VProcessWindow;

// Default stack of a window process, in bytes.
constexpr int32_t kWindowProcessStack = 16000;

// Carries a starting window to its new process.
class VStartGate : public VObject {
 public:
  explicit VStartGate(VProcessWindow* window) : window(window) {}
  ~VStartGate() override;  // clears gStartGate when it is this gate

  VProcessWindow* window;
  uint8_t handshake = 0;
};

// The gate of the start in progress, null when none.
extern VStartGate* gStartGate;

class VProcessWindow : public VWindowProcess {
 public:
  // A zero stack size gives kWindowProcessStack. local: the process name
  // gets the prefix "$".
  VProcessWindow(intptr_t ownerValue, const VString* name, int32_t stackSize, bool local);
  ~VProcessWindow() override;

  void Delay(int32_t milliseconds) override;  // as ticks, x 6 / 100
  void Resume() override;
  void Start() override;
  void Pause() override;
  void Stop() override;
  void ShowWindows(bool show) override;
  // Appends the frame and attaches its host window to the window's process.
  void AddFrame(VHostFrame* frame) override;

  int32_t GetCreatorProcess() const { return creatorProcess_; }
  const VString* GetName() const { return &name_; }

 protected:
  VStr<255> name_;

 private:
  static void RunProcess();
  void RunEventLoop();
  void RunIdleLoop();
  void HandleEvent(const EventRecord& event);
  void HandleMouseDown(const EventRecord& event);
  VHostFrame* FrameAt(Point where) const;
  // The first frame whose host window is under the point.
  VHostFrame* WindowFrameAt(Point where) const;

  int32_t creatorProcess_;
  uint8_t local_;
  uint8_t* deletedMarker_ = nullptr;
  // Set by the destructor for a Stop waiting in another process.
  uint8_t* stopMarker_ = nullptr;
  VHostFrame* lastMouseFrame_ = nullptr;
};

// The window made for one frame: named by the frame, local, on the default
// stack, waiting 2 ticks for events.
class VFrameProcessWindow : public VProcessWindow {
 public:
  explicit VFrameProcessWindow(VHostFrame* frame);
  ~VFrameProcessWindow() override = default;
};

// Shows or hides the host window of each visible frame of the window.
void ShowFrameWindows(VWindowProcess* window, bool show);
