// VView: a frame that contains frames. The child list is the stacking
// order: the first child is at the bottom, the last on top. Drawing goes
// first to last (later children cover earlier ones); hit testing and event
// routing go last to first.
//
// Ownership: the view owns its children. A child enters the list through
// its own constructor or SetParent (AddChild) and leaves it through its own
// destructor or SetParent (RemoveChild, which never deletes). Close closes
// and deletes every descendant depth first; the destructor deletes what is
// still listed.
#pragma once

#include <cstdint>

#include "framework/core/values/vchain_list.h"
#include "framework/views/frames/vframe.h"

class VView : public VFrame {
 public:
  // Without a rectangle the view takes its parent's whole size at (0, 0).
  explicit VView(VView* parent = nullptr, const VRect* bounds = nullptr);
  ~VView() override;

  void UpdateOrigin(bool parentScrolled) override;
  bool IsView() override { return true; }
  VFrame* FindFrameAt(const VPoint& point) override;
  VFrame* FindDropTargetAt(const VPoint& point, void* data, int32_t kind) override;
  VFrame* FindEventTarget(const VPoint& point, bool needEnabled) override;
  void Close() override;
  void SetWindowActive(bool flag) override;
  void DrawIfVisible(VPort* port) override;
  void Idle(int16_t flag) override;
  bool DispatchMouse(VMouseEvent& event) override;
  bool DispatchWheel(VMouseEvent& event) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  void SetHidden(bool flag) override;
  void SetAvailable(bool flag) override;

  // Appends the frame on top; a frame already listed is not added again.
  virtual void AddChild(VFrame* frame);
  // Takes the frame out of the list without deleting it.
  virtual void RemoveChild(VFrame* frame);

  // Takes from the region (window coordinates) the rectangle of every
  // visible child listed after the given one, until the region is empty.
  void SubtractLaterSiblings(VFrame* child, VRegion* region);
  const VChainListPtrOf<VFrame*>& GetChildren() const { return children_; }
  int32_t GetChildCount() const { return children_.GetCount(); }
  // 1-based; null past the end.
  VFrame* GetChild(int32_t index) const { return children_.GetAt(index); }

 protected:
  // Each visible child at its position, first to last, in the look.
  void DrawChildren(VPort* port, int16_t look);

  VChainListPtrOf<VFrame*> children_;
};

// Walks the frames of a view in list order; with the recursive flag a child
// view with children is followed by its own frames, depth first. Accept
// filters what the walk answers (everything by default).
class VFrameIterator : public VObject {
 public:
  VFrameIterator(VView* root, bool recursive);
  ~VFrameIterator() override;
  VFrameIterator(const VFrameIterator&) = delete;
  VFrameIterator& operator=(const VFrameIterator&) = delete;

  virtual bool Accept(VFrame* frame);

  VFrame* First();
  VFrame* Next();
  VFrame* Previous();
  VFrame* Current() const { return current_; }

 private:
  // One unfiltered step; null at the end.
  VFrame* StepForward();
  VFrame* StepBackward();
  static bool HasChildren(VFrame* frame);

  VView* root_;
  uint8_t recursive_;
  VFrame* current_ = nullptr;
  int32_t index_ = 0;  // 1-based place of the current child in the root's list
  VFrameIterator* nested_ = nullptr;  // inside the current child view, owned
};
