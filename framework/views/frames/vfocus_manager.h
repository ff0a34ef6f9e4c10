// VFocusManager: the focus chain of a framework window or plug-in area: the
// frame that has the keyboard focus, the frames that can take it (in the
// order they became active, which is the Tab order), the frames told of
// every move of the focus, and the frame that takes it by default.
//
// Frames reach it only through messages climbing the frame chain
// (kMsgGetFocusManager to kMsgLostFocus and kMsgFrameLeaving, vframe.h),
// which the window or area hands to HandleMessage. It holds the frames it
// lists without owning them; a frame leaves every list when it goes
// (kMsgFrameLeaving).
//
// Listeners may leave while they are being told: a leave during a
// notification is only recorded, and carried out once the outermost
// notification ends, so nobody is told after leaving and the list being
// walked never loses a node. A frame of a move that leaves (or is deleted)
// while the move is told drops out of it: it is neither given nor made to
// lose the focus afterwards. Each move of the focus is told once: when the
// manager moves it, the old frame's own "lost the focus" message finds the
// focus already moved and tells nobody again.
//
// A manager can be shared by several windows or areas: it starts with one
// reference, and the last to drop its reference deletes it. One manager is
// the active one program-wide (the last activated, or the one whose frame
// last took the focus); main thread only.
#pragma once

#include <cstdint>

#include "framework/core/values/vchain_list.h"
#include "framework/root/vobject.h"

class VFrame;
class VKeyEvent;

// HandleKey's answers besides a focused frame's own.
enum : int32_t {
  kKeyHandled = 0,
  kKeyNotHandled = 1,
  kKeyTabLeftForward = 2,
  kKeyTabLeftBackward = 3,
};

class VFocusManager : public VObject {
 public:
  explicit VFocusManager(VObject* owner);
  ~VFocusManager() override;
  VFocusManager(const VFocusManager&) = delete;
  VFocusManager& operator=(const VFocusManager&) = delete;

  static VFocusManager* GetActive();

  // The frame messages (codes -2000 to -1989 and -999) from the sender
  // frame; true for every code handled, false for any other. Values that
  // carry addresses are pointer-wide: -2000 a VFocusManager**, -1997 an
  // int32_t*, -1993 and -1991 a VFrame**. Merging (-1999) takes the other
  // manager in the value, since the sender slot holds frames.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value);
  // Every active frame and listener of the other manager moves into this
  // one (not its focus).
  void Merge(VFocusManager* other);

  // True without focus, else the focused frame's answer.
  bool CanLoseFocus();
  // Becomes the active manager; without a focused frame the default target
  // takes the focus. Answers the focused frame.
  VFrame* Activate();
  // The focused frame, or the default target's taking it, or (without a
  // default target) the next active frame's. Answers the focused frame.
  VFrame* EnsureFocus();
  // No longer the active manager; the focused frame loses the focus.
  void Deactivate();
  // The next frame that is active takes the focus, wrapping to the first.
  // The walk always goes forward; the direction is passed on only to a
  // manager nested in the focused frame (an area inside a window).
  void FocusNext(bool backwards);
  // The focused frame gets the key first (with its window's port current);
  // its answer other than kKeyNotHandled is final. Then Tab moves the
  // focus (kKeyHandled when it moved), or, when Tab may not move it here,
  // leaves the manager's frames (kKeyTabLeftForward / Backward).
  int32_t HandleKey(VKeyEvent& event, bool tabAllowed);
  // The focused frame's idle turn, with its window's port current.
  void FocusIdle();

  VObject* GetOwner() const { return owner_; }
  int32_t GetReferences() const { return references_; }
  VFrame* GetFocus() const { return focus_; }
  VFrame* GetDefaultTarget() const { return defaultTarget_; }
  const VChainListOf<VFrame*>& GetActiveFrames() const { return activeFrames_; }
  const VChainListOf<VFrame*>& GetListeners() const { return listeners_; }

 private:
  void NotifyListeners(VFrame* oldFocus, VFrame* newFocus);
  void RemoveListener(VFrame* frame);
  // Tells the listeners, moves the focus, then lets the old frame lose it
  // and the new one take it.
  void MoveFocus(VFrame* newFocus);
  void FocusRequest(VFrame* frame, bool* granted);
  void FocusTaken(VFrame* frame);
  void FocusLost(VFrame* frame);
  VFrame* NextActiveFrame();
  // A frame that leaves while a move is told drops out of that move.
  struct Move;
  void ForgetInMoves(VFrame* frame);

  VObject* owner_;
  int32_t references_ = 1;
  int32_t notifying_ = 0;
  VFrame* focus_ = nullptr;
  VFrame* defaultTarget_ = nullptr;
  VChainListOf<VFrame*> activeFrames_;
  VChainListOf<VFrame*> listeners_;
  VChainListOf<VFrame*> pendingRemovals_;
  Move* moves_ = nullptr;  // the moves under way, innermost first
};
