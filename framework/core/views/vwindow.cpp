#include "framework/core/views/vwindow.h"

#include "framework/core/io/vsystem.h"
#include "framework/core/views/vframe_message.h"
#include "framework/core/views/view_layer.h"
#include "platform/tbx/frame_idling.h"
#include "platform/time/clock.h"

namespace {

uint32_t NowTicks() { return gSystem ? gSystem->GetTicks() : CurrentTicks(); }

}  // namespace

VWindow::VWindow() : VWindow(0, 0, true) { state_ = 2; }

VWindow::VWindow(intptr_t ownerValue, int32_t stackSize, bool eventLoop)
    : ownerValue_(ownerValue),
      state_(0),
      eventLoop_(eventLoop ? 1 : 0),
      stackSize_(stackSize),
      idleInterval_(MacToolboxCall1040()) {}

VWindow::~VWindow() = default;

void VWindow::Stop() { state_ = kWindowClosing; }
int32_t VWindow::GetStackSize() { return stackSize_; }
int32_t VWindow::Query() { return 0; }
bool VWindow::Test(intptr_t, intptr_t, intptr_t) { return false; }
void VWindow::QueueMessage(VFrameMessage* message) { messages_.Append(message); }
bool VWindow::Forward(intptr_t, intptr_t a, intptr_t b, intptr_t c) { return Test(a, b, c); }
int32_t VWindow::GetState() { return state_; }
void VWindow::ShowWindows(bool) {}
void VWindow::Open(intptr_t) {}
bool VWindow::SecondTest() { return false; }
void VWindow::AfterIdle() {}
void VWindow::CloseNotification() {}
void VWindow::AddFrame(VHostFrame* frame) { frames_.Append(frame); }
void VWindow::RemoveFrame(VHostFrame* frame) { frames_.RemoveItem(frame, true); }

void VWindow::IdleFrames() {
  for (int32_t i = 1; i <= frames_.GetCount(); ++i) {
    VHostFrame* frame = frames_.GetAt(i);
    if (frame->IsVisible()) frame->Idle(0);
  }
}

bool VWindow::Idle() {
  uint32_t now = NowTicks();
  // Either reading may be the later one once the counter has wrapped.
  uint32_t elapsed = now >= lastIdle_ ? now - lastIdle_ : lastIdle_ - now;
  if (elapsed <= idleInterval_) return false;
  lastIdle_ = now;
  IdleFrames();
  AfterIdle();
  return true;
}

bool VWindow::HasFrame(VHostFrame* frame) const { return frames_.IndexOf(frame) > 0; }
int32_t VWindow::FrameCount() const { return frames_.GetCount(); }

VFrameMessage* VWindow::NextMessage() {
  if (messages_.GetCount() == 0) return nullptr;
  VFrameMessage* message = messages_.GetFirst();
  messages_.RemoveAt(1, true);
  return message;
}
