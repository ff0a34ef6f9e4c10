// VScrollBar: the scroll bar of the framework's scrollers, drawn by the
// framework itself through the look: two arrows, two page areas and a
// proportional thumb. A bar scrolls nothing itself: it sends -989
// (horizontal) or -988 (vertical) with a pixel amount to its scroller,
// which scrolls the content and sets the bar's value back.
//
// Along the bar: thickness t is the height of a horizontal bar (the width of
// a vertical one) and always the look's size 2; length L is the other
// dimension. Parts: 1 arrow towards the start, 2 arrow towards the end, 3
// page area towards the start, 4 page area towards the end, 5 thumb.
//
// MouseDown runs the bar's own tracking loop. It polls the mouse until the
// button is released and does not yield: on a running server the other
// cooperative processes wait while a bar is held. Each poll is one tick of
// the virtual clock in tests, so the auto-repeat pause plays out by script.
#pragma once

#include <cstdint>

#include "framework/views/frames/vframe.h"

class VScrollBar : public VFrame {
 public:
  enum Part : int16_t {
    kNoPart = 0,
    kStartArrow = 1,
    kEndArrow = 2,
    kStartPage = 3,
    kEndPage = 4,
    kThumb = 5,
    kWholeBar = 6,
  };

  // Made off-screen at (-1000, -1000); the scroller places it.
  VScrollBar(VView* parent, bool horizontal);
  ~VScrollBar() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  // Answers true in every case: a bar that cannot scroll swallows the click.
  bool MouseDown(VMouseEvent& event) override;
  void SetLook(int16_t index) override;
  void OnWindowActivated(bool flag) override;
  virtual void SetScrollable(bool flag, int16_t mode);

  void SetValue(int32_t value, int16_t mode);
  void SetPage(int32_t page, int16_t mode);
  void SetMaximum(int32_t maximum, int16_t mode);
  void SetInactive(bool flag);
  // A COLORREF; redrawn by the caller.
  void SetTrackColor(int32_t color) { trackColor_ = color; }
  // Along the bar; without a thumb the whole track.
  void GetThumbRect(int16_t* start, int16_t* end);
  // The part under a point of the bar (frame coordinates).
  int16_t HitTest(const VPoint& point);
  // Whether the bar is long enough for its arrows and thumb.
  bool CanTrack();
  void DrawPart(VPort* port, int16_t part);

  int32_t GetValue() const { return value_; }
  int32_t GetMaximum() const { return maximum_; }
  int32_t GetPage() const { return page_; }
  int32_t GetThumbLength() const { return thumbLength_; }
  int32_t GetFreeTrack() const { return freeTrack_; }
  int16_t GetPressedPart() const { return pressedPart_; }
  bool IsHorizontal() const { return horizontal_ != 0; }
  bool IsScrollable() const { return scrollable_ != 0; }
  bool IsInactive() const { return inactive_ != 0; }
  int32_t GetTrackColor() const { return trackColor_; }

 private:
  int32_t Thickness() const { return horizontal_ ? height_ : width_; }
  int32_t Length() const { return horizontal_ ? width_ : height_; }
  int32_t LookSize(int16_t kind);
  void RecomputeThumb();
  // A rectangle from a stretch along the bar.
  VRect Along(int32_t start, int32_t end) const;
  // The scroller's line or page step for a part, signed by its direction.
  int32_t StepFor(int16_t part);
  void Redraw();
  void Step(int32_t delta);
  void TrackThumb(const VPoint& down);
  void TrackRepeating(uint32_t downTicks);

  int32_t maximum_ = 0;
  int32_t value_ = 0;
  int32_t page_ = 0;
  int32_t thumbLength_ = 0;
  int32_t freeTrack_ = 0;
  int16_t pressedPart_ = 0;
  uint8_t horizontal_ = 0;
  uint8_t showPressed_ = 1;
  uint8_t scrollable_ = 0;
  uint8_t inactive_ = 0;
  uint8_t arrowsTogether_ = 0;
  int32_t trackColor_ = 0;
};
