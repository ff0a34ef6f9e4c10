// VScrolledView: a view whose content is larger than the view. It keeps a
// scroll position and a content size, shifts its children and its own
// drawing by the scroll position, maps mouse points into content
// coordinates and gives the line and page steps. Its scroller (VScroller)
// pairs it with scroll bars.
//
// Content coordinates: a point (cx, cy) of the content is shown at
// (cx - scroll x, cy - scroll y) of the view's frame coordinates. Children
// are positioned in content coordinates.
//
// The fit flags make the content width or height follow the view's own.
#pragma once

#include <cstdint>

#include "framework/views/frames/vview.h"

class VKeyEvent;
class VResFile;

class VScrolledView : public VView {
 public:
  explicit VScrolledView(VView* parent = nullptr, const VRect* bounds = nullptr);
  ~VScrolledView() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Invalidate(int16_t mode) override;
  // The rectangle is in content coordinates.
  void InvalidateRect(int32_t rx, int32_t ry, int32_t rw, int32_t rh, int16_t mode) override;
  void MouseOver(VMouseEvent& event, bool entered) override;
  VFrame* FindFrameAt(const VPoint& point) override;
  VFrame* FindDropTargetAt(const VPoint& point, void* data, int32_t kind) override;
  bool DispatchMouse(VMouseEvent& event) override;
  bool DispatchWheel(VMouseEvent& event) override;
  void DispatchMouseMoved(VMouseEvent& event) override;
  // Searches with need enabled off, whatever the caller asks.
  VFrame* FindEventTarget(const VPoint& point, bool needEnabled) override;
  void DrawIfVisible(VPort* port) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  // The port comes back standing at the content's origin.
  VPort* AcquirePort() override;
  // The update region comes back in content coordinates.
  void ScrollPixels(int32_t dx, int32_t dy, VRegion* update) override;
  void GetMousePosition(int32_t* mx, int32_t* my) override;
  bool IsScrolledView() override { return true; }
  bool GetScrollPosition(int32_t* dx, int32_t* dy) override;

  // Home, End, Page Up, Page Down and the four arrows become scroll
  // messages to the parent; answers whether the key was one of them.
  virtual bool HandleScrollKey(VKeyEvent& event);
  virtual int32_t GetLineStepV(bool towardsStart);
  virtual int32_t GetLineStepH(bool towardsStart);
  virtual int32_t GetPageStepH(bool towardsStart);
  virtual int32_t GetPageStepV(bool towardsStart);
  virtual void ScrollToH(int32_t sx, bool notify, int16_t value);
  virtual void ScrollToV(int32_t sy, bool notify, int16_t value);
  // Clamped to 0..content size (not content size less the view); with
  // notify the scroller lays out again with the value as its mode.
  virtual void ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value);
  virtual void SetFitWidth(bool flag);
  virtual void SetFitHeight(bool flag);
  virtual void SetContentHeight(int32_t height, bool notify, int16_t value);
  virtual void SetContentWidth(int32_t width, bool notify, int16_t value);
  // -1 for a size (with notify) makes it follow the view's.
  virtual void SetContentSize(int32_t width, int32_t height, bool notify, int16_t value);
  // A subclass snaps a scroll amount here, for example to whole rows.
  virtual int32_t ConstrainScrollV(int32_t delta);
  virtual int32_t ConstrainScrollH(int32_t delta);
  // Moves the scroll position and the children's origins; draws nothing
  // (a subclass moves its pixels itself).
  virtual void ScrollBy(VPort* port, int32_t dx, int32_t dy);
  // Moves the scroll position and invalidates the whole view.
  virtual void ScrollByRedraw(int32_t dx, int32_t dy);
  // The point is in content coordinates.
  virtual int32_t PopUpMenuAt(VResFile* resFile, int16_t menuId, int32_t px, int32_t py, int16_t checkedItem,
                              bool small = false);
  // Moves the view back so that the last page is shown when it scrolled
  // beyond it; answers the position, the largest position and the page.
  virtual void GetScrollInfoH(int32_t* position, int32_t* maximum, int32_t* page);
  virtual void GetScrollInfoV(int32_t* position, int32_t* maximum, int32_t* page);
  // The part of a scroll by delta that will really be scrolled.
  virtual int32_t LineScrollH(int32_t delta);
  virtual int32_t LineScrollV(int32_t delta);
  // Points pass between frame and content coordinates unchanged here; a
  // subclass that zooms or flips its content maps them.
  virtual VPoint MapIn(const VPoint& point) { return point; }
  virtual VPoint MapOut(const VPoint& point) { return point; }
  // Whether the scroller around the view shows a bar in that direction. A
  // change is kept and the scroller lays out again with its bar made or
  // removed.
  virtual void SetScrollBarH(bool flag);
  virtual void SetScrollBarV(bool flag);

  // A new view of this kind under the parent, copied from this one.
  VFrame* NewChild(VView* newParent, VPort* port) { return Duplicate(newParent, port); }
  bool GetScrollBarH() const { return showBarH_ != 0; }
  bool GetScrollBarV() const { return showBarV_ != 0; }

  bool GetFitWidth() const { return fitWidth_ != 0; }
  bool GetFitHeight() const { return fitHeight_ != 0; }
  void SetFitHeightFlag(bool flag) { fitHeight_ = flag ? 1 : 0; }
  int32_t GetContentHeight() const { return contentHeight_; }
  int32_t GetContentWidth() const { return contentWidth_; }
  int32_t GetScrollX() const { return scrollX_; }
  int32_t GetScrollY() const { return scrollY_; }
  // Only the position: the grid uses it while it moves pixels itself.
  void OffsetScrollPosition(int32_t dx, int32_t dy) { scrollX_ += dx, scrollY_ += dy; }

 protected:
  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int32_t contentWidth_ = 0;
  int32_t contentHeight_ = 0;
  uint8_t fitWidth_ = 0;
  uint8_t fitHeight_ = 0;
  uint8_t showBarH_ = 0;
  uint8_t showBarV_ = 0;

 private:
  // The scroller around the view, when the parent is one.
  void RelayoutScroller(int16_t mode);
  int32_t LineScroll(int32_t delta, bool horizontal);
  void GetScrollInfo(bool horizontal, int32_t* position, int32_t* maximum, int32_t* page);
};
