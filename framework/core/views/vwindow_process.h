// VWindowProcess: the frames shown in one host window, the window's state, the
// values its host process is started with, the periodic idling of its frames
// and the queue of messages that frames of other processes send to them.
//
// The window lists its frames and queued messages but owns neither: its
// destructor frees the lists only. States: 2 for a window made with the
// default constructor, 0 otherwise; 5 or more means closing. The process
// operations (Start, Stop, Pause, Resume, Delay) are those of the process
// windows (host/vprocess_window.h); the base only marks itself closing.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/values/vchain_list.h"

class VHostFrame;
class VFrameMessage;

// A state of 5 or more: the window is closing.
constexpr int32_t kWindowClosing = 5;
// Messages with this code are the window's own (a click in its close box);
// they are never delivered to its frames.
constexpr int32_t kCloseBoxMessage = -994;

class VWindowProcess : public VObject {
 public:
  // Owner value 0, stack size 0, with an event loop; state 2.
  VWindowProcess();
  // State 0.
  VWindowProcess(intptr_t ownerValue, int32_t stackSize, bool eventLoop);
  ~VWindowProcess() override;
  VWindowProcess(const VWindowProcess&) = delete;
  VWindowProcess& operator=(const VWindowProcess&) = delete;

  virtual void Delay(int32_t milliseconds) = 0;
  virtual void Resume() = 0;
  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Stop();
  virtual int32_t GetStackSize();
  virtual int32_t Query();
  virtual bool Test(intptr_t a, intptr_t b, intptr_t c);
  virtual void QueueMessage(VFrameMessage* message);
  virtual bool Forward(intptr_t x, intptr_t a, intptr_t b, intptr_t c);
  virtual int32_t GetState();
  virtual void ShowWindows(bool show);
  virtual void Open(intptr_t value);
  virtual bool SecondTest();
  virtual void AfterIdle();
  virtual void CloseNotification();
  virtual void AddFrame(VHostFrame* frame);
  virtual void RemoveFrame(VHostFrame* frame);
  // Every visible frame gets its idle call with 0.
  virtual void IdleFrames();

  // When more than the idle interval has passed since the last idle run:
  // idles the frames, runs AfterIdle and answers true; otherwise false.
  bool Idle();
  bool HasFrame(VHostFrame* frame) const;
  int32_t FrameCount() const;
  // The n-th frame (1-based), null past the end.
  VHostFrame* GetFrame(int32_t n) const { return frames_.GetAt(n); }
  // The first queued message, taken off the queue; null when none.
  VFrameMessage* NextMessage();

  intptr_t GetOwnerValue() const { return ownerValue_; }
  int32_t GetProcessNumber() const { return processNumber_; }
  void SetDeleteOnClose(bool on) { deleteOnClose_ = on ? 1 : 0; }

 protected:
  VChainListOf<VHostFrame*> frames_;
  intptr_t ownerValue_;
  VChainListOf<VFrameMessage*> messages_;
  int32_t sleepValue_ = 0;  // ticks; set by the process windows
  int32_t state_;
  int32_t processNumber_ = 0;  // set by the process windows
  uint8_t eventLoop_;
  uint8_t deleteOnClose_ = 0;
  int32_t stackSize_;
  uint32_t lastIdle_ = 0;  // ticks
  uint32_t idleInterval_;  // ticks
};
