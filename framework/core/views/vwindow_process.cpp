#include "framework/core/views/vwindow_process.h"

#include "framework/core/io/vsystem.h"
#include "framework/core/views/vframe_message.h"
#include "framework/core/views/view_layer.h"
#include "platform/tbx/frame_idling.h"
#include "platform/time/clock.h"

namespace {

uint32_t NowTicks() { return gSystem ? gSystem->GetTicks() : CurrentTicks(); }

}  // namespace

VWindowProcess::VWindowProcess() : VWindowProcess(0, 0, true) { state_ = 2; }

VWindowProcess::VWindowProcess(intptr_t ownerValue, int32_t stackSize, bool eventLoop)
    : ownerValue_(ownerValue),
      state_(0),
      eventLoop_(eventLoop ? 1 : 0),
      stackSize_(stackSize),
      idleInterval_(MacToolboxCall1040()) {}

VWindowProcess::~VWindowProcess() = default;

void VWindowProcess::Stop() { state_ = kWindowClosing; }
int32_t VWindowProcess::GetStackSize() { return stackSize_; }
int32_t VWindowProcess::Query() { return 0; }
bool VWindowProcess::Test(intptr_t, intptr_t, intptr_t) { return false; }
void VWindowProcess::QueueMessage(VFrameMessage* message) { messages_.Append(message); }
bool VWindowProcess::Forward(intptr_t, intptr_t a, intptr_t b, intptr_t c) { return Test(a, b, c); }
int32_t VWindowProcess::GetState() { return state_; }
void VWindowProcess::ShowWindows(bool) {}
void VWindowProcess::Open(intptr_t) {}
bool VWindowProcess::SecondTest() { return false; }
void VWindowProcess::AfterIdle() {}
void VWindowProcess::CloseNotification() {}
void VWindowProcess::AddFrame(VHostFrame* frame) { frames_.Append(frame); }
void VWindowProcess::RemoveFrame(VHostFrame* frame) { frames_.RemoveItem(frame, true); }

void VWindowProcess::IdleFrames() {
  for (int32_t i = 1; i <= frames_.GetCount(); ++i) {
    VHostFrame* frame = frames_.GetAt(i);
    if (frame->IsVisible()) frame->Idle(0);
  }
}

bool VWindowProcess::Idle() {
  uint32_t now = NowTicks();
  // Either reading may be the later one once the counter has wrapped.
  uint32_t elapsed = now >= lastIdle_ ? now - lastIdle_ : lastIdle_ - now;
  if (elapsed <= idleInterval_) return false;
  lastIdle_ = now;
  IdleFrames();
  AfterIdle();
  return true;
}

bool VWindowProcess::HasFrame(VHostFrame* frame) const { return frames_.IndexOf(frame) > 0; }
int32_t VWindowProcess::FrameCount() const { return frames_.GetCount(); }

VFrameMessage* VWindowProcess::NextMessage() {
  if (messages_.GetCount() == 0) return nullptr;
  VFrameMessage* message = messages_.GetFirst();
  messages_.RemoveAt(1, true);
  return message;
}
