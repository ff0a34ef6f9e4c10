/*
 * Moves the keyboard focus between frames in answer to the messages those frames send.
 * HandleMessage sorts a message to the lists or to the focus steps. A granted request runs through
 * MoveFocus, which calls LoseFocus and TakeFocus on the frames, and these send messages back into
 * HandleMessage before the move is over. focus_ is therefore set before the old frame is told, so
 * that the returning messages meet the new state. The Move records and the notifying_ count carry
 * the bookkeeping for such nested calls.
 */
#include "framework/views/frames/vfocus_manager.h"

#include "framework/core/views/vkey_event.h"
#include "framework/views/frames/vframe.h"
#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

namespace {

// Not an owning pointer: the destructor and Deactivate clear it when it names the manager
// concerned.
VFocusManager* gActiveFocusManager = nullptr;

constexpr uint16_t kTabKey = 9;

// The window port of a frame current and clipped to the window, for the
// length of a scope; the previous port comes back at its end.
class FocusPortScope {
 public:
  explicit FocusPortScope(VFrame* frame) : saved_(CurrentPort()) {
    // With a null frame, or one without a window, the current port stays as it was and the
    // destructor merely sets it again.
    WindowPtr window = frame ? frame->GetWindowRecord() : nullptr;
    if (!window) return;
    SetCurrentPort(&window->port);
    ClipToRect(&window->port.portRect);
  }
  ~FocusPortScope() { SetCurrentPort(saved_); }
  FocusPortScope(const FocusPortScope&) = delete;
  FocusPortScope& operator=(const FocusPortScope&) = delete;

 private:
  GrafPtr saved_;
};

// The value of a query message is the address of the sender's variable; zero means no answer is
// wanted. T sets how many bytes are written, so callers name it explicitly and it must match the
// variable behind the address.
template <typename T>
void WriteOut(intptr_t value, T answer) {
  if (value) *reinterpret_cast<T*>(value) = answer;
}

}  // namespace

// The two frames of a move of the focus, for as long as it runs: listeners,
// LoseFocus and TakeFocus may delete either, which nulls it here.
struct VFocusManager::Move {
  Move(VFocusManager* manager, VFrame* fromFrame, VFrame* toFrame)
      : owner(manager), from(fromFrame), to(toFrame), outer(manager->moves_) {
    // Moves nest when a listener or frame starts another one, so they form a stack through outer.
    // They have to be locals that end in reverse order, since the destructor simply puts outer
    // back on top.
    owner->moves_ = this;
  }
  ~Move() { owner->moves_ = outer; }
  Move(const Move&) = delete;
  Move& operator=(const Move&) = delete;

  VFocusManager* owner;
  VFrame* from;
  VFrame* to;
  Move* outer;
};

void VFocusManager::ForgetInMoves(VFrame* frame) {
  for (Move* move = moves_; move; move = move->outer) {
    if (move->from == frame) move->from = nullptr;
    if (move->to == frame) move->to = nullptr;
  }
}

VFocusManager::VFocusManager(VObject* owner) : owner_(owner) {
  activeFrames_.SetNoDuplicates(true);
  listeners_.SetNoDuplicates(true);
  pendingRemovals_.SetNoDuplicates(true);
}

VFocusManager::~VFocusManager() {
  if (gActiveFocusManager == this) gActiveFocusManager = nullptr;
  activeFrames_.RemoveAll(true);
  listeners_.RemoveAll(true);
  pendingRemovals_.RemoveAll(true);
}

VFocusManager* VFocusManager::GetActive() { return gActiveFocusManager; }

// ---- messages

bool VFocusManager::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  switch (code) {
    case kMsgGetFocusManager:
      WriteOut<VFocusManager*>(value, this);
      return true;
    case kMsgMergeFocusManager:
      Merge(reinterpret_cast<VFocusManager*>(value));
      return true;
    case kMsgFocusManagerUse:
      // Only counts; reaching zero deletes nothing here.
      references_ += value != 0 ? 1 : -1;
      return true;
    case kMsgFocusManagerCount:
      WriteOut<int32_t>(value, references_);
      return true;
    case kMsgSetActive:
      if (!sender) return true;
      if (value != 0) activeFrames_.Append(sender);
      else activeFrames_.RemoveItem(sender, true);
      return true;
    case kMsgWatchFocus:
      if (!sender) return true;
      if (value != 0) {
        // Joining again during a notification cancels a leave recorded earlier in it. Otherwise
        // the frame would be skipped now and dropped at the end.
        pendingRemovals_.RemoveItem(sender, true);
        listeners_.Append(sender);
      } else {
        RemoveListener(sender);
      }
      return true;
    case kMsgMakeDefaultTarget:
      defaultTarget_ = sender;
      return true;
    case kMsgGetDefaultTarget:
      WriteOut<VFrame*>(value, defaultTarget_);
      return true;
    case kMsgRequestFocus: {
      bool granted = false;
      FocusRequest(sender, &granted);
      return granted;
    }
    case kMsgGetFocus:
      WriteOut<VFrame*>(value, focus_);
      return true;
    case kMsgTookFocus:
      FocusTaken(sender);
      return true;
    case kMsgLostFocus:
      FocusLost(sender);
      return true;
    case kMsgFrameLeaving:
      if (!sender) return true;
      // The moves under way forget the frame first, because FocusLost tells listeners and may
      // start further moves. Afterwards no list, focus or default target names the frame, except a
      // listener entry waiting for the running notification to end.
      ForgetInMoves(sender);
      FocusLost(sender);
      if (defaultTarget_ == sender) defaultTarget_ = nullptr;
      activeFrames_.RemoveItem(sender, true);
      RemoveListener(sender);
      return true;
    default:
      return false;
  }
}

void VFocusManager::Merge(VFocusManager* other) {
  if (!other || other == this) return;
  while (other->activeFrames_.GetCount() > 0) {
    activeFrames_.Append(other->activeFrames_.GetFirst());
    other->activeFrames_.RemoveAt(1, true);
  }
  while (other->listeners_.GetCount() > 0) {
    VFrame* frame = other->listeners_.GetFirst();
    other->listeners_.RemoveAt(1, true);
    // One that was leaving the other manager does not join this one.
    if (!other->pendingRemovals_.Find(frame)) listeners_.Append(frame);
  }
  other->pendingRemovals_.RemoveAll(true);
}

void VFocusManager::NotifyListeners(VFrame* oldFocus, VFrame* newFocus) {
  if (listeners_.GetCount() == 0) return;
  ++notifying_;
  // By place, re-reading the count: listeners may join meanwhile, and the
  // ones that leave stay listed until the end.
  for (int32_t i = 1; i <= listeners_.GetCount(); ++i) {
    VFrame* listener = listeners_.GetAt(i);
    if (!pendingRemovals_.Find(listener)) listener->FocusChanged(oldFocus, newFocus);
  }
  // A listener may move the focus from FocusChanged and so start an inner notification. With
  // notifying_ at 2 the inner one leaves at 1 and removes nothing, as the outer loop still walks
  // the list by place; the outer one reaches 0 and carries out the removals.
  if (--notifying_ > 0) return;
  while (pendingRemovals_.GetCount() > 0) {
    VFrame* frame = pendingRemovals_.GetFirst();
    pendingRemovals_.RemoveAt(1, true);
    listeners_.RemoveItem(frame, true);
  }
}

void VFocusManager::RemoveListener(VFrame* frame) {
  if (!listeners_.Find(frame)) return;
  if (notifying_ > 0) pendingRemovals_.Append(frame);
  else listeners_.RemoveItem(frame, true);
}

// ---- moving the focus

void VFocusManager::MoveFocus(VFrame* newFocus) {
  Move move(this, focus_, newFocus);
  NotifyListeners(focus_, newFocus);
  // Taken from the record, not from newFocus: if the new frame left while the listeners were told,
  // this is null and the focus ends up nowhere.
  focus_ = move.to;
  if (move.from) move.from->LoseFocus(move.to);
  // LoseFocus can itself move the focus. The new frame takes it only if it is still the one in
  // focus_.
  if (move.to && focus_ == move.to) move.to->TakeFocus();
}

void VFocusManager::FocusRequest(VFrame* frame, bool* granted) {
  if (!frame) return;
  if (frame == focus_) {
    *granted = true;  // already has it
    return;
  }
  if (focus_ && !focus_->CanLoseFocus()) return;
  MoveFocus(frame);
  *granted = true;
}

void VFocusManager::FocusTaken(VFrame* frame) {
  if (!frame) return;
  Move move(this, focus_, frame);
  // Covers a frame that took the focus without a request. After MoveFocus the frame is already in
  // focus_, so this part is skipped. With no earlier focus nobody is told here, hence Activate and
  // EnsureFocus notify before they call TakeFocus.
  if (focus_ && focus_ != frame) {
    NotifyListeners(focus_, frame);
    focus_ = move.to;
    if (move.from) move.from->LoseFocus(move.to);
  }
  gActiveFocusManager = this;
  focus_ = move.to;
}

void VFocusManager::FocusLost(VFrame* frame) {
  if (!frame || frame != focus_) return;
  NotifyListeners(frame, nullptr);
  // A listener may have given the focus to another frame meanwhile; that one keeps it.
  if (focus_ == frame) focus_ = nullptr;
}

bool VFocusManager::CanLoseFocus() { return !focus_ || focus_->CanLoseFocus(); }

VFrame* VFocusManager::Activate() {
  gActiveFocusManager = this;
  if (focus_) return focus_;
  if (defaultTarget_) {
    NotifyListeners(nullptr, defaultTarget_);
    if (!focus_ && defaultTarget_) defaultTarget_->TakeFocus();
  }
  return focus_;
}

VFrame* VFocusManager::EnsureFocus() {
  if (focus_) return focus_;
  if (!defaultTarget_) {
    FocusNext(false);
  } else {
    NotifyListeners(nullptr, defaultTarget_);
    if (defaultTarget_) defaultTarget_->TakeFocus();
  }
  return focus_;
}

void VFocusManager::Deactivate() {
  if (gActiveFocusManager == this) gActiveFocusManager = nullptr;
  if (!focus_) return;
  Move move(this, focus_, nullptr);
  NotifyListeners(focus_, nullptr);
  focus_ = nullptr;
  if (move.from) move.from->LoseFocus(nullptr);
}

VFrame* VFocusManager::NextActiveFrame() {
  const int32_t count = activeFrames_.GetCount();
  // Places count from 1, and 0 stands for no focus. With 3 frames and the focus at place 2, the
  // steps give 3, 1, 2; without focus they give 1, 2, 3.
  const int32_t focusPlace = focus_ ? activeFrames_.IndexOf(focus_) : 0;
  // From the one after the focused frame to the end, then from the first,
  // so the focused frame itself comes last.
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t place = (focusPlace + step - 1) % count + 1;
    VFrame* frame = activeFrames_.GetAt(place);
    if (frame->IsActive()) return frame;
  }
  return nullptr;
}

void VFocusManager::FocusNext(bool backwards) {
  if (focus_) {
    if (!focus_->CanLoseFocus()) return;
    VFocusManager* nested = nullptr;
    // A focused area with its own manager answers with that one, and the step happens inside it.
    // An ordinary frame's message climbs to this manager, and the step happens here.
    focus_->HandleMessage(focus_, kMsgGetFocusManager, reinterpret_cast<intptr_t>(&nested));
    if (nested && nested != this) {
      nested->FocusNext(backwards);
      return;
    }
  }
  VFrame* found = NextActiveFrame();
  // Without an active frame, found is null and the focused frame loses the focus. When the walk
  // comes round to the focused frame, nothing moves.
  if (found != focus_) MoveFocus(found);
}

// ---- keys and idle turns

int32_t VFocusManager::HandleKey(VKeyEvent& event, bool tabAllowed) {
  if (focus_) {
    int32_t answer;
    {
      // The inner block brings the previous port back before Tab is handled, so a move of the
      // focus does not run in this frame's port.
      FocusPortScope port(focus_);
      answer = focus_->HandleKeyChain(event);
    }
    if (answer != kKeyNotHandled) return answer;
  }
  if (event.GetKeyCode() != kTabKey) return kKeyNotHandled;
  if (tabAllowed) {
    VFrame* before = focus_;
    FocusNext(event.IsShiftKey());
    return focus_ != before ? kKeyHandled : kKeyNotHandled;
  }
  // Deactivate does not ask the focused frame, so its consent is checked first.
  if (!CanLoseFocus()) return kKeyNotHandled;
  Deactivate();
  return event.IsShiftKey() ? kKeyTabLeftBackward : kKeyTabLeftForward;
}

void VFocusManager::FocusIdle() {
  if (!focus_) return;
  FocusPortScope port(focus_);
  focus_->FocusIdle();
}
