/*
 * Lays out, draws and tracks a scroll bar, horizontal or vertical, with its arrows at both ends or
 * together at the far end. Size, page, maximum and look feed RecomputeThumb, whose cached lengths
 * GetThumbRect turns into a thumb position for drawing, hit testing and dragging. A press runs a
 * loop until the button is released, and each step goes up the parent chain as a scroll message.
 * The bar does not change its own value while tracking; it relies on the receiver to call
 * SetValue, and the next step is computed from the value found then.
 */
#include "framework/views/frames/vscroll_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/core/system/standard_colors.h"
#include "framework/core/views/view_layer.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/port/vport.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"

namespace {

// Ticks a held arrow or page area waits after its first step.
constexpr uint32_t kRepeatDelayTicks = 10;
// How far across the bar the mouse may stray while it drags the thumb.
constexpr int32_t kThumbSlack = 32;
// The look's item sizes the bar uses.
constexpr int16_t kSizeProportional = 0;
constexpr int16_t kSizeThickness = 2;
constexpr int16_t kSizeMinimumThumb = 3;
constexpr int16_t kSizeArrowsTogether = 4;
// Without a look the bar keeps the common thickness.
constexpr int32_t kFallbackThickness = 16;

// Cannot equal a clamped mouse position, so the first pass of a drag is never taken for an unmoved
// mouse.
constexpr int32_t kNoPosition = std::numeric_limits<int32_t>::max();

// Where a new bar waits until its scroller places it.
const VRect* OffScreenBarBounds() {
  static const VRect bounds(-1000, -1000, 100, 100);
  return &bounds;
}

}  // namespace

VScrollBar::VScrollBar(VView* parent, bool horizontal)
    : VFrame(parent, OffScreenBarBounds()), horizontal_(horizontal ? 1 : 0) {
  trackColor_ = GetStandardColor(17);
  // Replaces the placeholder size, so that the thickness comes from the look and the thumb lengths
  // are computed before first use.
  SetSize(100, 100, kInvalNone);
}

VScrollBar::~VScrollBar() = default;

int32_t VScrollBar::LookSize(int16_t kind) {
  VLook* look = GetLook();
  // Without a look the proportional and arrows-together metrics are 0, which gives a thumb of
  // fixed length and an arrow at each end.
  if (!look) return kind == kSizeThickness || kind == kSizeMinimumThumb ? kFallbackThickness : 0;
  return look->GetItemMetric(kind);
}

// ---- geometry

void VScrollBar::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  int32_t thickness = LookSize(kSizeThickness);
  if (thickness <= 0) thickness = kFallbackThickness;
  // The size across the bar is always the thickness, whatever the caller passes; only the length
  // is free.
  if (horizontal_) newHeight = thickness;
  else newWidth = thickness;
  // The old area must be invalidated before the fields change, or a shrinking bar would leave its
  // former pixels behind.
  if (IsVisible() && mode != kInvalNone && (newWidth != width_ || newHeight != height_))
    Invalidate(kInvalNative);
  width_ = newWidth, height_ = newHeight;
  RecomputeThumb();
  Invalidate(mode);
}

void VScrollBar::SetLook(int16_t index) {
  VFrame::SetLook(index);
  // Another look may have another thickness and other thumb metrics, so the current size is run
  // through SetSize again.
  SetSize(width_, height_, kInvalNative);
}

void VScrollBar::OnWindowActivated(bool) {}

void VScrollBar::RecomputeThumb() {
  const int32_t t = Thickness();
  // Each arrow box overlaps the track by one pixel.
  const int32_t track = Length() - 2 * t + 2;
  const int32_t minimum = LookSize(kSizeMinimumThumb);
  thumbLength_ = minimum;
  const int64_t whole = int64_t(maximum_) + page_;
  if (page_ != 0 && whole > 0 && LookSize(kSizeProportional) == 1)
    thumbLength_ = std::max(int32_t(int64_t(track) * page_ / whole), minimum);
  freeTrack_ = track - thumbLength_;
  arrowsTogether_ = LookSize(kSizeArrowsTogether) != 0 ? 1 : 0;
}

void VScrollBar::GetThumbRect(int16_t* start, int16_t* end) {
  const int32_t t = Thickness(), length = Length();
  int32_t from = 0, to = 0;
  if (scrollable_ && !inactive_) {
    // A value left beyond a maximum lowered since still puts the thumb at
    // the end of the track.
    from = maximum_ > 0 ? int32_t(int64_t(freeTrack_) * std::min(value_, maximum_) / maximum_) : 0;
    // The track starts on the last pixel of the start arrow. With 128 free, thickness 16 and value
    // 150 of 300, the thumb starts at 64 + 15 = 79.
    if (!arrowsTogether_) from += t - 1;
    to = from + thumbLength_;
  } else if (arrowsTogether_) {
    from = 0, to = length - 2 * t;
  } else {
    from = t, to = length - t;
  }
  *start = int16_t(from), *end = int16_t(to);
}

// There must be room for both arrows and the whole thumb. This also keeps the drag limits in
// TrackThumb in order, as std::clamp requires.
bool VScrollBar::CanTrack() {
  int16_t start = 0, end = 0;
  GetThumbRect(&start, &end);
  return Length() >= 2 * Thickness() + (end - start);
}

int16_t VScrollBar::HitTest(const VPoint& point) {
  const int32_t p = horizontal_ ? point.x : point.y;
  const int32_t q = horizontal_ ? point.y : point.x;
  const int32_t t = Thickness(), length = Length();
  if (p < 0 || q < 0 || p > length || q > t) return kNoPart;
  // The end arrow is tested first because, with the arrows together, the start arrow's test also
  // holds there. At length 200 and thickness 16 the end arrow begins at 184 and the start arrow at
  // 168.
  if (p >= length - t) return kEndArrow;
  if (arrowsTogether_ ? p >= length - 2 * t : p <= t) return kStartArrow;
  int16_t start = 0, end = 0;
  GetThumbRect(&start, &end);
  if (p < start) return kStartPage;
  if (p <= end) return kThumb;
  return kEndPage;
}

// ---- values

void VScrollBar::SetScrollable(bool flag, int16_t mode) {
  if ((scrollable_ != 0) == flag) return;
  scrollable_ = flag ? 1 : 0;
  Invalidate(mode);
}

void VScrollBar::SetValue(int32_t value, int16_t mode) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  value_ = std::clamp(value, 0, std::max(maximum_, 0));
  Invalidate(mode);
}

void VScrollBar::SetPage(int32_t page, int16_t mode) {
  if (page == page_) return;
  page_ = page;
  RecomputeThumb();
  Invalidate(mode);
}

void VScrollBar::SetMaximum(int32_t maximum, int16_t mode) {
  maximum = std::max(maximum, 0);
  if (maximum == maximum_) return;
  // The value is not lowered along with the maximum; GetThumbRect and Step both cope with a value
  // beyond it.
  maximum_ = maximum;
  RecomputeThumb();
  Invalidate(mode);
}

void VScrollBar::SetInactive(bool flag) {
  if ((inactive_ != 0) == flag) return;
  inactive_ = flag ? 1 : 0;
  Invalidate(kInvalNative);
}

// ---- drawing

VRect VScrollBar::Along(int32_t start, int32_t end) const {
  const int32_t t = Thickness();
  return horizontal_ ? VRect(start, 0, end - start, t) : VRect(0, start, t, end - start);
}

void VScrollBar::Draw(VPort* port) {
  if (scrollable_ && !inactive_) {
    DrawPart(port, kStartPage);
    DrawPart(port, kEndPage);
  }
  // The arrows follow the track and thumb because they share a pixel with the track, and the
  // element for the whole bar goes on top. A disabled bar skips the page areas, since its thumb
  // part fills the entire track.
  DrawPart(port, kThumb);
  DrawPart(port, kStartArrow);
  DrawPart(port, kEndArrow);
  DrawPart(port, kWholeBar);
}

void VScrollBar::DrawPart(VPort* port, int16_t part) {
  const bool enabled = scrollable_ && !inactive_;
  // A part looks pressed only while showPressed_ is set too, so TrackRepeating can release it
  // visually without forgetting which part was pressed.
  const int16_t state = enabled && showPressed_ && part == pressedPart_ ? -100 : enabled ? 0 : -96;
  const int32_t t = Thickness(), length = Length();
  const int32_t trackStart = arrowsTogether_ ? 0 : t - 1;
  const int32_t trackEnd = trackStart + length - 2 * t + 2;
  int16_t thumbStart = 0, thumbEnd = 0;
  GetThumbRect(&thumbStart, &thumbEnd);
  int16_t element = 0;
  VRect area;
  switch (part) {
    case kStartArrow: {
      element = horizontal_ ? 26 : 28;
      const int32_t at = arrowsTogether_ ? length - 2 * t + 1 : 0;
      area = Along(at, at + t);
      break;
    }
    case kEndArrow:
      element = horizontal_ ? 27 : 29;
      area = Along(length - t, length);
      break;
    case kStartPage:
      element = horizontal_ ? 19 : 20;
      area = Along(trackStart, thumbStart);
      break;
    case kEndPage:
      element = horizontal_ ? 19 : 20;
      area = Along(thumbEnd, trackEnd);
      break;
    case kThumb:
      if (enabled) {
        element = horizontal_ ? 21 : 22;
        area = Along(thumbStart, thumbEnd);
      } else {
        element = horizontal_ ? 19 : 20;
        area = Along(trackStart, trackEnd);
      }
      break;
    case kWholeBar:
      element = 23;
      area = VRect(0, 0, width_, height_);
      break;
    case 7:
      element = 7;
      area = VRect(0, 0, width_, height_);
      return DrawLookPart(port, element, pressedPart_ != kNoPart ? int16_t(-100) : state, &area, 0);
    default:
      return;
  }
  DrawLookPart(port, element, state, &area, 0);
}

void VScrollBar::Redraw() {
  if (auto* scroller = dynamic_cast<VScroller*>(parent_)) scroller->RedrawBar(this);
  else Invalidate(kInvalDrawNow);
}

// ---- tracking

int32_t VScrollBar::StepFor(int16_t part) {
  auto* scroller = dynamic_cast<VScroller*>(parent_);
  VScrolledView* content = scroller ? scroller->GetContent() : nullptr;
  if (!content) return 0;
  switch (part) {
    // Line and page steps come from the content as distances; the sign for moving towards the
    // start is added here.
    case kStartArrow: return -(horizontal_ ? content->GetLineStepH(true) : content->GetLineStepV(true));
    case kEndArrow: return horizontal_ ? content->GetLineStepH(false) : content->GetLineStepV(false);
    case kStartPage: return -(horizontal_ ? content->GetPageStepH(true) : content->GetPageStepV(true));
    case kEndPage: return horizontal_ ? content->GetPageStepH(false) : content->GetPageStepV(false);
    default: return 0;
  }
}

void VScrollBar::Step(int32_t delta) {
  if ((value_ <= 0 && delta < 0) || (value_ >= maximum_ && delta > 0)) return;
  // Limits the step to what is left: 40 from 290 with maximum 300 becomes 10. From a stale 350, a
  // step of -10 becomes -50 and lands on the maximum.
  delta = int32_t(std::clamp<int64_t>(int64_t(value_) + delta, 0, maximum_) - value_);
  HandleMessage(this, horizontal_ ? kMsgScrollH : kMsgScrollV, delta);
}

bool VScrollBar::MouseDown(VMouseEvent& event) {
  // A bar that cannot scroll still answers true, so the click is consumed.
  if (inactive_ || !scrollable_ || !CanTrack()) return true;
  const VPoint down(event.x, event.y);
  const int16_t part = HitTest(down);
  if (part == kNoPart) return true;
  pressedPart_ = part;
  const uint32_t downTicks = CurrentTicks();
  if (part == kThumb) {
    // Shown pressed once before the drag starts.
    Redraw();
    pressedPart_ = kNoPart;
  }
  // The live port is taken for the whole loop and must be given back after it, so no early return
  // may come between the two messages.
  HandleMessage(this, kMsgTakeLivePort, 0);
  if (part == kThumb) TrackThumb(down);
  else TrackRepeating(downTicks);
  HandleMessage(this, kMsgReleaseLivePort, 0);
  pressedPart_ = kNoPart;
  Invalidate(kInvalDrawNow);
  return true;
}

void VScrollBar::TrackThumb(const VPoint& down) {
  const int32_t t = Thickness(), length = Length();
  const int32_t startAlong = horizontal_ ? down.x : down.y;
  const int32_t startValue = value_;
  const int32_t low = arrowsTogether_ ? 0 : t - 1;
  const int32_t high = arrowsTogether_ ? length - 2 * t + 1 : length - t + 1;
  int32_t lastAlong = kNoPosition;
  while (IsButtonDown()) {
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    const int32_t along = std::clamp(horizontal_ ? mx : my, low, high);
    // Only the position along the bar is clamped; the one across stays raw for the slack test.
    const int32_t across = horizontal_ ? my : mx;
    // Far beside the bar the thumb stays where it is until the mouse returns.
    if (across < -kThumbSlack || across > t + kThumbSlack || along == lastAlong) continue;
    if (freeTrack_ <= 0) continue;
    // Measured from the press, not from the last pass, so rounding does not add up. With 128 free
    // and maximum 300, moving 16 pixels from value 150 gives 37; at 32 pixels it is 75 - 37 = 38,
    // reaching 225.
    const double exact = double(along - startAlong) * maximum_ / freeTrack_ + (startValue - value_);
    const int32_t delta = int32_t(std::trunc(exact));
    const bool first = lastAlong == kNoPosition;
    // A step against the direction of the mouse is dropped, so the content does not jump back
    // during a steady drag.
    if (!first && along > lastAlong && delta < 0) continue;
    if (!first && along < lastAlong && delta > 0) continue;
    lastAlong = along;
    // MouseDown cleared this after its first redraw; it is set again so that redraws caused by the
    // step show the thumb pressed.
    pressedPart_ = kThumb;
    Step(delta);
  }
}

void VScrollBar::TrackRepeating(uint32_t downTicks) {
  const int32_t t = Thickness(), length = Length();
  const int16_t pressed = pressedPart_;
  const bool paging = pressed == kStartPage || pressed == kEndPage;
  // Whether the part is drawn pressed now: unknown until the first pass.
  int8_t drawnPressed = -1;
  int32_t passes = 0;
  while (IsButtonDown()) {
    // The first step comes at once, the next only after the repeat delay.
    if (passes++ > 0 && CurrentTicks() - downTicks < kRepeatDelayTicks) continue;
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    int16_t under = HitTest(VPoint(mx, my));
    if (paging && arrowsTogether_ && under == kThumb) {
      // The thumb slides under a mouse that pages: near enough to the end
      // being paged towards, the mouse still counts as on the page area.
      const int32_t along = horizontal_ ? mx : my;
      // With thickness 16, thumb 42 and length 200, paging to the start goes on up to 58, and
      // paging to the end beyond 126. Otherwise the thumb arriving under the mouse would stop it.
      if (pressed == kStartPage && along <= thumbLength_ + t) under = pressed;
      if (pressed == kEndPage && along > length - 2 * t - thumbLength_) under = pressed;
    }
    const int8_t on = under == pressed ? 1 : 0;
    // Redraws only when the mouse enters or leaves the pressed part; the initial -1 forces a
    // redraw on the first pass.
    if (drawnPressed != on) {
      drawnPressed = on;
      showPressed_ = on;
      Redraw();
    }
    // Off the part the loop idles without stepping, and it resumes when the mouse comes back.
    if (!on) continue;
    Step(StepFor(pressed));
  }
  // Restored because the loop may end with the mouse off the part, and a later thumb press relies
  // on it to be drawn pressed.
  showPressed_ = 1;
}
