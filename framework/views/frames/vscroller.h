// VScroller: the frame around one scrolled view (its content) with an
// optional horizontal and an optional vertical scroll bar. It lays them
// out, turns the scroll messages (-989 horizontal, -988 vertical, -987
// packed: horizontal in the high half, vertical in the low, both signed)
// into scrolling of the content and keeps the bars in step.
//
// The content and the bars are its children and go with it. While a bar is
// dragged (between -972 and -971) the scroller holds a live port, buffered
// over the scroller, into which every scroll step draws; AcquirePort lends
// it out then.
#pragma once

#include <cstdint>

#include "framework/views/frames/vscroll_bar.h"
#include "framework/views/frames/vscrolled_view.h"

// The port a frame keeps through a bar drag (messages -972 and -971):
// acquired, clipped to the frame and buffered over it, so that every scroll
// step draws into it and copies out what it drew; null when the frame has
// none. Given back with its buffer dropped.
VPort* TakeLivePort(VFrame* frame);
void GiveBackLivePort(VFrame* frame, VPort* port);

class VScroller : public VView {
 public:
  VScroller(VView* parent, bool verticalBar, bool horizontalBar, const VRect* bounds = nullptr);
  ~VScroller() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void Close() override;
  VPort* AcquirePort() override;
  void ReleasePort() override;

  virtual void SetHorizontalBar(bool flag, bool relayout);
  virtual void SetVerticalBar(bool flag, bool relayout);
  // Mode 2 draws at once (through the live port while a bar is dragged);
  // any other mode invalidates the content.
  virtual void ScrollContentBy(int32_t dx, int32_t dy, int16_t mode);
  // Deep: the content that holds the focus (a pane may hold several).
  virtual VScrolledView* GetContent(bool deep = false);
  virtual void Layout(int16_t mode);
  // Lets the content move its own pixels (ScrollBy) under the port.
  virtual void DrawScrolled(VPort* port, int32_t dx, int32_t dy);
  virtual void ScrollContentByRedraw(int32_t dx, int32_t dy);

  // A different content is closed and deleted; the view moves into the
  // scroller.
  void SetContent(VScrolledView* view, bool relayout);
  // Draws the bar at once: into the live port when one is held.
  void RedrawBar(VScrollBar* bar);

  VScrollBar* GetHorizontalBar() const { return horizontalBar_; }
  VScrollBar* GetVerticalBar() const { return verticalBar_; }
  bool HasLivePort() const { return livePort_ != nullptr; }
  bool IsGrowBoxCorner() const { return growBoxCorner_ != 0; }
  bool GetRedrawChildrenOnScroll() const { return redrawChildren_ != 0; }
  // With the flag, a scroll step lets the content move its own pixels and
  // draws only the children still marked for redrawing.
  void SetRedrawChildrenOnScroll(bool flag) { redrawChildren_ = flag ? 1 : 0; }

 protected:
  // Makes or closes and deletes the bar in the slot.
  void SetBar(VScrollBar** slot, bool horizontal, bool flag, bool relayout);
  void PlaceBar(VScrollBar* bar, int32_t position, int32_t maximum, int32_t page);

  VScrolledView* content_ = nullptr;
  VScrollBar* horizontalBar_ = nullptr;
  VScrollBar* verticalBar_ = nullptr;
  uint8_t growBoxCorner_ = 0;
  uint8_t redrawChildren_ = 0;

 private:
  // The port a scroll step draws into: the live port, or one acquired and
  // prepared (clipped to the visible region, buffered); null when none.
  VPort* TakeStepPort();
  void GiveBackStepPort(VPort* port);
  void PlainRedrawScroll(int32_t dx, int32_t dy);
  void LiveScrollWithMarks(int32_t dx, int32_t dy);
  int16_t DrawingLook(VPort* port) const;

  VPort* livePort_ = nullptr;
};
