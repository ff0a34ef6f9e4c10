/*
 * Draws, hit-tests and tracks the buttons, check boxes, radio buttons and scroll bars of a window.
 * Each control is a heap record linked into its owner's controlList, newest first, until
 * DisposeControlRecord unlinks and frees it. Changes go into the record first, and
 * DrawControlRecord then paints the control from it in the owner's port. ScrollBarLayout is the
 * one source of scroll bar geometry for drawing, hits and dragging. The creation and range calls
 * keep minimum <= value <= maximum, which clamping and the thumb's position rely on.
 */
#include "platform/tbx/controls.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/time/clock.h"
#include "platform/tbx/events.h"
#include "platform/tbx/trap_table.h"

namespace {

// Both the button's outline and its pressed inversion use this corner size; they must agree or the
// inversion would not follow the frame.
constexpr int16_t kCorner = 8;
constexpr int16_t kMarkSide = 12;  // a check box's square, a radio button's circle

// Draws with the window's port current and restores the caller's.
class OwnerPort {
 public:
  // Reads the owner at once, so the window must be live: callers check IsLiveWindow before they
  // create one. Nesting works, since each object restores the port it found.
  explicit OwnerPort(WindowPtr owner) : saved_(CurrentPort()) { SetCurrentPort(&owner->port); }
  ~OwnerPort() { SetCurrentPort(saved_); }
  OwnerPort(const OwnerPort&) = delete;
  OwnerPort& operator=(const OwnerPort&) = delete;

 private:
  GrafPtr saved_;
};

// Clears the control's present rectangle, so it must run before the rectangle is changed or the
// record freed. It makes no check of the owner itself.
void EraseControl(ControlHandle c) {
  OwnerPort port(c->owner);
  Rect r = c->rect;
  EraseRectArea(&r);
}

// Scroll bar geometry: the arrows are squares of the bar's thickness at its
// ends, the thumb a square of the same side on the track between them.
struct ScrollBarParts {
  bool vertical;
  int16_t thickness;
  Rect upArrow, downArrow, track, thumb;
  bool live;  // an active bar with a range: arrows, pages and thumb answer
};

ScrollBarParts ScrollBarLayout(ControlHandle c) {
  ScrollBarParts p{};
  const Rect r = c->rect;
  // The longer side decides the direction; a square bar counts as horizontal.
  p.vertical = (r.bottom - r.top) > (r.right - r.left);
  p.thickness = int16_t(p.vertical ? r.right - r.left : r.bottom - r.top);
  const int16_t length = int16_t(p.vertical ? r.bottom - r.top : r.right - r.left);
  // Half the length at most, so the two arrows of a very short bar never overlap.
  const int16_t arrow = std::min<int16_t>(p.thickness, int16_t(length / 2));
  if (p.vertical) {
    p.upArrow = Rect{r.top, r.left, int16_t(r.top + arrow), r.right};
    p.downArrow = Rect{int16_t(r.bottom - arrow), r.left, r.bottom, r.right};
    p.track = Rect{p.upArrow.bottom, r.left, p.downArrow.top, r.right};
  } else {
    p.upArrow = Rect{r.top, r.left, r.bottom, int16_t(r.left + arrow)};
    p.downArrow = Rect{r.top, int16_t(r.right - arrow), r.bottom, r.right};
    p.track = Rect{r.top, p.upArrow.right, r.bottom, p.downArrow.left};
  }
  const int16_t trackLength = int16_t(p.vertical ? p.track.bottom - p.track.top : p.track.right - p.track.left);
  const int16_t thumbSide = std::min<int16_t>(p.thickness, trackLength);
  // The thumb needs room to move. A bar 16 thick and 48 long has a track of 16, filled by the
  // thumb, and is not live; the thumb rectangle then stays empty. In a live bar the thumb's side
  // equals the thickness, which TrackScrollThumb relies on.
  p.live = c->hilite != kControlInactive && c->maximum > c->minimum && trackLength > thumbSide;
  if (!p.live) return p;
  const int32_t span = int32_t(trackLength) - thumbSide;
  // A vertical bar 16 wide and 100 high has a track of 68 and a span of 52, so value 50 in 0..100
  // puts the thumb 26 below the track's top. A live bar has maximum above minimum, so the divisor
  // is not zero, and the widest 16-bit range times the longest span still fits in 32 bits.
  const int32_t at = span * (int32_t(c->value) - c->minimum) / (int32_t(c->maximum) - c->minimum);
  if (p.vertical)
    p.thumb = Rect{int16_t(p.track.top + at), r.left, int16_t(p.track.top + at + thumbSide), r.right};
  else
    p.thumb = Rect{r.top, int16_t(p.track.left + at), r.bottom, int16_t(p.track.left + at + thumbSide)};
  return p;
}

// Right and bottom edges are outside, so a point on the border between an arrow and the track
// belongs to just one of them.
bool ControlInRect(Point pt, const Rect& r) {
  return pt.h >= r.left && pt.h < r.right && pt.v >= r.top && pt.v < r.bottom;
}

int16_t ScrollBarPartAt(ControlHandle c, Point pt) {
  const ScrollBarParts p = ScrollBarLayout(c);
  if (!p.live || !ControlInRect(pt, c->rect)) return 0;
  if (ControlInRect(pt, p.upArrow)) return kInUpArrowPart;
  if (ControlInRect(pt, p.downArrow)) return kInDownArrowPart;
  if (ControlInRect(pt, p.thumb)) return kInThumbPart;
  // Arrows and thumb are ruled out by now, which leaves the track. With a thumb from 42 to 58 in a
  // vertical bar, a press at 30 pages up and one at 70 pages down.
  const bool before = p.vertical ? pt.v < p.thumb.top : pt.h < p.thumb.left;
  return before ? kInPageUpPart : kInPageDownPart;
}

int16_t ControlPartAt(ControlHandle c, Point pt) {
  if (!c->visible || c->hilite == kControlInactive || !ControlInRect(pt, c->rect)) return 0;
  // The scroll bar's definition is compared whole before the low three bits are read as the
  // variant of the other controls.
  if (c->definition == kScrollBarDefinition) return ScrollBarPartAt(c, pt);
  return (c->definition & 7) == 0 ? kInButtonPart : kInCheckBoxPart;
}

// An arrow: a filled triangle pointing away from the track's middle, in
// the pen's colour.
void DrawScrollArrow(const Rect& box, bool vertical, bool up) {
  const int16_t cx = int16_t((box.left + box.right) / 2);
  const int16_t cy = int16_t((box.top + box.bottom) / 2);
  for (int16_t i = 0; i < 4; ++i) {
    // An up arrow has its lines at offsets -2, -1, 0 and 1 from the centre, a down arrow at 2, 1,
    // 0 and -1. Line i reaches i to each side, so the first is the tip. In a horizontal bar "up"
    // points left.
    const int16_t tip = int16_t(up ? -2 + i : 2 - i);
    if (vertical) {
      MovePenTo(int16_t(cx - i), int16_t(cy + tip));
      DrawLineTo(int16_t(cx + i), int16_t(cy + tip));
    } else {
      MovePenTo(int16_t(cx + tip), int16_t(cy - i));
      DrawLineTo(int16_t(cx + tip), int16_t(cy + i));
    }
  }
}

// The arrows of a bar that cannot scroll (inactive, or without a range) are
// drawn in this grey; its track keeps its pattern but has no thumb.
constexpr RGBColor kDisabledArrowColour = {0x8080, 0x8080, 0x8080};

// Expects the owner's port to be current and the pen to be reset, as DrawControlRecord does before
// calling it.
void DrawScrollBar(ControlHandle c) {
  const ScrollBarParts p = ScrollBarLayout(c);
  Rect r = c->rect;
  EraseRectArea(&r);
  OutlineRect(&r);
  Rect up = p.upArrow, down = p.downArrow;
  OutlineRect(&up);
  OutlineRect(&down);
  Rect track = p.track;
  // The track is narrowed by one on its long sides so the pattern does not paint over the bar's
  // outline.
  if (p.vertical) {
    ++track.left;
    --track.right;
  } else {
    ++track.top;
    --track.bottom;
  }
  if (track.bottom > track.top && track.right > track.left) FillRectPattern(&track, &gfx::kLightGrayPattern);
  // The grey is meant for the arrows alone, so the port's foreground colour is kept here and put
  // back before the early return and before the thumb is framed.
  RGBColor pen{};
  GetForeRGB(&pen);
  if (!p.live) SetForeRGB(&kDisabledArrowColour);
  DrawScrollArrow(up, p.vertical, true);
  DrawScrollArrow(down, p.vertical, false);
  SetForeRGB(&pen);
  if (!p.live) return;
  Rect thumb = p.thumb;
  EraseRectArea(&thumb);
  OutlineRect(&thumb);
  // hilite holds the code of the pressed part. The page parts have no picture of their own and
  // fall to the default.
  switch (c->hilite) {
    case kInUpArrowPart: InvertRectArea(&up); break;
    case kInDownArrowPart: InvertRectArea(&down); break;
    case kInThumbPart: InvertRectArea(&thumb); break;
    default: break;
  }
}

// A check box's square or a radio button's circle, vertically centred at the
// control's left, marked by the value; a pressed one gets a second frame
// inside the first.
void DrawMarkedBox(ControlHandle c, bool round) {
  // In a control 20 high the 12-high mark starts 4 below the top.
  const int16_t top = int16_t(c->rect.top + (c->rect.bottom - c->rect.top - kMarkSide) / 2);
  const Rect box{top, c->rect.left, int16_t(top + kMarkSide), int16_t(c->rect.left + kMarkSide)};
  const Rect inner{int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 1)};
  // kControlInactive is also a nonzero hilite, so it has to be excluded or a disabled box would
  // look pressed.
  const bool pressed = c->hilite != 0 && c->hilite != kControlInactive;
  if (round) {
    OutlineOval(&box);
    if (pressed) OutlineOval(&inner);
    // A radio button shows its dot for any nonzero value, while the square below tells 1 (a cross)
    // from 2 (a bar) and stays empty for others.
    if (c->value != 0) {
      const Rect dot{int16_t(box.top + 3), int16_t(box.left + 3), int16_t(box.bottom - 3), int16_t(box.right - 3)};
      PaintOvalArea(&dot);
    }
    return;
  }
  OutlineRect(&box);
  if (pressed) OutlineRect(&inner);
  if (c->value == 1) {
    MovePenTo(box.left, box.top);
    DrawLineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
    MovePenTo(box.left, int16_t(box.bottom - 1));
    DrawLineTo(int16_t(box.right - 1), box.top);
  } else if (c->value == 2) {
    const int16_t mid = int16_t((box.top + box.bottom) / 2);
    MovePenTo(int16_t(box.left + 3), mid);
    DrawLineTo(int16_t(box.right - 4), mid);
  }
}

void RedrawControlIfVisible(ControlHandle c) {
  if (c->visible && IsLiveWindow(c->owner)) DrawControlRecord(c);
}

void UnlinkWindowControl(ControlHandle c) {
  if (!IsLiveWindow(c->owner)) return;
  // link points at the pointer that leads to the control, first the list head and then each
  // nextControl, so removing the first control needs no special case. A control that is not in the
  // list changes nothing.
  auto** link = reinterpret_cast<ControlRecord**>(&c->owner->controlList);
  while (*link && *link != c) link = &(*link)->nextControl;
  if (*link) *link = c->nextControl;
}

}  // namespace

// Answers null for a dead window, a null rectangle or failed memory. The new control goes to the
// front of the list, so where controls overlap FindControlPart meets the newest first.
ControlHandle NewControlRecord(WindowPtr owner, const Rect* rect, ConstStringPtr title, bool visible, int16_t value,
                               int16_t minimum, int16_t maximum, int16_t definition, intptr_t refCon) {
  if (!IsLiveWindow(owner) || !rect) return nullptr;
  auto* c = new (std::nothrow) ControlRecord{};
  if (!c) return nullptr;
  c->owner = owner;
  c->rect = *rect;
  c->minimum = minimum;
  // The maximum is raised to the minimum before the value is clamped, because std::clamp needs
  // ordered bounds. A range of 5 to 3 becomes 5 to 5, and any value becomes 5.
  c->maximum = std::max(minimum, maximum);
  c->value = std::clamp(value, c->minimum, c->maximum);
  c->definition = definition;
  c->refCon = refCon;
  SetControlTitleText(c, title);
  c->visible = visible ? 1 : 0;
  // The chain head sits in the record's handle-typed field, as a control.
  c->nextControl = reinterpret_cast<ControlRecord*>(owner->controlList);
  owner->controlList = reinterpret_cast<Handle>(c);
  DrawControlRecord(c);
  return c;
}

// Erasing and unlinking both read the record, so they come before the delete. When the window has
// gone only the memory is freed. The caller must drop its handle afterwards.
void DisposeControlRecord(ControlHandle control) {
  if (!control) return;
  if (control->visible && IsLiveWindow(control->owner)) EraseControl(control);
  UnlinkWindowControl(control);
  delete control;
}

void DrawControlRecord(ControlHandle c) {
  if (!c || !c->visible || !IsLiveWindow(c->owner)) return;
  // The port is switched before the pen is saved, so the saved state is that of the owner's port.
  // Each way out below must restore it.
  OwnerPort port(c->owner);
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  if (c->definition == kScrollBarDefinition) {
    DrawScrollBar(c);
    RestorePenState(&pen);
    return;
  }
  Rect r = c->rect;
  EraseRectArea(&r);
  FontInfo info{};
  GetFontMetrics(&info);
  // Baseline that centres the text by its ascent and descent: with height 20, ascent 9 and descent
  // 2 it lies (20 + 9 - 2) / 2 = 13 below the top.
  const int16_t v = int16_t(r.top + (r.bottom - r.top + info.ascent - info.descent) / 2);
  const int16_t variant = int16_t(c->definition & 7);
  if (variant == 1 || variant == 2) {
    DrawMarkedBox(c, variant == 2);
    MovePenTo(int16_t(r.left + kMarkSide + 5), v);
  } else {
    OutlineRoundRect(&r, kCorner, kCorner);
    // The title's first byte is its length, and the text starts at title + 1.
    const int16_t width = MeasureTextRun(c->title + 1, 0, c->title[0]);
    MovePenTo(int16_t(r.left + (r.right - r.left - width) / 2), v);
  }
  DrawTextRun(c->title + 1, 0, c->title[0]);
  if (c->hilite == kControlInactive) {
    // Dimmed: every other pixel of the control goes back to the background.
    SetPenPattern(&gfx::kGrayPattern);
    SetPenMode(gfx::kPatBic);
    PaintRectArea(&r);
  } else if (c->hilite && variant == 0) {
    InvertRoundRectArea(&r, kCorner, kCorner);
  }
  RestorePenState(&pen);
}

void HiliteControlRecord(ControlHandle c, uint8_t hilite) {
  // An unchanged hilite draws nothing, so LayerTrackControl can call this on every pass without
  // repainting the control.
  if (!c || c->hilite == hilite) return;
  c->hilite = hilite;
  DrawControlRecord(c);
}

void ShowControlRecord(ControlHandle c) {
  if (!c || c->visible) return;
  // Must be set first, since DrawControlRecord ignores a hidden control.
  c->visible = 1;
  DrawControlRecord(c);
}

void HideControlRecord(ControlHandle c) {
  if (!c || !c->visible) return;
  c->visible = 0;
  if (IsLiveWindow(c->owner)) EraseControl(c);
}

void GetControlTitleText(ControlHandle c, StringPtr title) {
  if (!title) return;
  title[0] = 0;
  // Copies the length byte and the text, so the buffer must have room for up to 256 bytes. A null
  // control gives an empty title.
  if (c) std::memcpy(title, c->title, size_t(c->title[0]) + 1);
}

// A null title empties the text. Nothing is redrawn here; a caller that wants the new title seen
// must draw the control.
void SetControlTitleText(ControlHandle c, ConstStringPtr title) {
  if (!c) return;
  c->title[0] = 0;
  if (title) std::memcpy(c->title, title, size_t(title[0]) + 1);
}

// Waits for the button to go up and answers the wanted content size without resizing the window. 0
// means a dead window or no change.
int32_t TrackWindowGrow(WindowPtr window, Point start, const Rect* limits) {
  if (!IsLiveWindow(window)) return 0;
  while (MouseStillDown()) {
  }
  Point end;
  GrafPtr saved = CurrentPort();
  // The mouse is read with no port current, and start must be in the same coordinates, since the
  // growth is the difference of the two points. The caller's port is put back straight after.
  SetCurrentPort(nullptr);
  GetMousePoint(&end);
  SetCurrentPort(saved);
  const Rect content = window->contRgn->Bounds();
  const int32_t oldWidth = content.right - content.left;
  const int32_t oldHeight = content.bottom - content.top;
  int32_t width = oldWidth + (end.h - start.h);
  int32_t height = oldHeight + (end.v - start.v);
  if (limits) {
    // limits is not an area: left and right are the least and greatest width, top and bottom those
    // of the height. An upper bound below the lower one is raised to it, so the clamp stays valid.
    width = std::clamp<int32_t>(width, limits->left, std::max(limits->left, limits->right));
    height = std::clamp<int32_t>(height, limits->top, std::max(limits->top, limits->bottom));
  }
  if (width == oldWidth && height == oldHeight) return 0;
  // Height in the high 16 bits, width in the low: 200 high and 300 wide gives 200 * 65536 + 300 =
  // 13107500.
  return int32_t(uint32_t(height & 0xFFFF) << 16 | uint32_t(width & 0xFFFF));
}

int16_t GetControlRecordValue(ControlHandle c) { return c ? c->value : int16_t(0); }
int16_t GetControlRecordMinimum(ControlHandle c) { return c ? c->minimum : int16_t(0); }
int16_t GetControlRecordMaximum(ControlHandle c) { return c ? c->maximum : int16_t(0); }

void SetControlRecordValue(ControlHandle c, int16_t value) {
  if (!c) return;
  // Clamped before the comparison, so setting 150 on a control already at its maximum of 100
  // repaints nothing.
  value = std::clamp(value, c->minimum, c->maximum);
  if (value == c->value) return;
  c->value = value;
  RedrawControlIfVisible(c);
}

void SetControlRecordMinimum(ControlHandle c, int16_t minimum) {
  if (!c) return;
  c->minimum = minimum;
  // The new minimum wins and pushes the others up: with 0..10 and value 4, a minimum of 20 gives
  // 20..20 and value 20.
  c->maximum = std::max(minimum, c->maximum);
  c->value = std::clamp(c->value, c->minimum, c->maximum);
  RedrawControlIfVisible(c);
}

void SetControlRecordMaximum(ControlHandle c, int16_t maximum) {
  if (!c) return;
  // Here the minimum wins instead: with a minimum of 0, asking for -5 gives a maximum of 0. A
  // scroll bar left without a range is drawn without a thumb.
  c->maximum = std::max(c->minimum, maximum);
  c->value = std::clamp(c->value, c->minimum, c->maximum);
  RedrawControlIfVisible(c);
}

int16_t GetControlRecordViewSize(ControlHandle c) { return c ? c->viewSize : 0; }

void SetControlRecordViewSize(ControlHandle c, int16_t viewSize) {
  // Only stored, with negatives taken as 0; ScrollBarLayout does not use it, so no redraw is
  // needed.
  if (c) c->viewSize = std::max<int16_t>(viewSize, 0);
}

void MoveControlRecord(ControlHandle c, int16_t h, int16_t v) {
  if (!c || (c->rect.left == h && c->rect.top == v)) return;
  // The old place is erased while the rectangle still names it.
  if (c->visible && IsLiveWindow(c->owner)) EraseControl(c);
  const int16_t width = int16_t(c->rect.right - c->rect.left);
  const int16_t height = int16_t(c->rect.bottom - c->rect.top);
  c->rect = Rect{v, h, int16_t(v + height), int16_t(h + width)};
  RedrawControlIfVisible(c);
}

void SizeControlRecord(ControlHandle c, int16_t width, int16_t height) {
  if (!c) return;
  if (c->visible && IsLiveWindow(c->owner)) EraseControl(c);
  // The top left corner stays, and a negative size becomes 0 so the rectangle cannot turn inside
  // out.
  c->rect.right = int16_t(c->rect.left + std::max<int16_t>(width, 0));
  c->rect.bottom = int16_t(c->rect.top + std::max<int16_t>(height, 0));
  RedrawControlIfVisible(c);
}

ControlHandle FirstWindowControl(WindowPtr window) {
  return IsLiveWindow(window) ? reinterpret_cast<ControlRecord*>(window->controlList) : nullptr;
}

// Reads the record, so when disposing of controls in a loop, fetch the next one first.
ControlHandle NextWindowControl(ControlHandle c) { return c ? c->nextControl : nullptr; }

// The first visible control under the point ends the search even when it is inactive. *control is
// then set while the answer is 0, so callers must test the part as well.
int16_t FindControlPart(Point point, WindowPtr window, ControlHandle* control) {
  if (control) *control = nullptr;
  for (ControlHandle c = FirstWindowControl(window); c; c = c->nextControl) {
    if (!c->visible || !ControlInRect(point, c->rect)) continue;
    if (control) *control = c;
    return ControlPartAt(c, point);
  }
  return 0;
}

int16_t TrackControlPart(ControlHandle control, Point start, ControlActionProc action) {
  using TrackProc = int16_t (*)(ControlHandle, Point, ControlActionProc);
  TrackProc routine = ToolboxTrap<TrackProc>(trap::kTrackControl);
  // A routine installed for the trap takes over the whole call. LayerTrackControl does not look at
  // the trap, so such a routine can call it without coming back here.
  return routine ? routine(control, start, action) : LayerTrackControl(control, start, action);
}

namespace {

// The thumb follows the mouse; the value is set from where it ends.
int16_t TrackScrollThumb(ControlHandle c, Point start) {
  const ScrollBarParts p = ScrollBarLayout(c);
  const int16_t from = p.vertical ? p.thumb.top : p.thumb.left;
  int16_t offset = 0;
  // Starts at the press, so a button already released moves the thumb by nothing.
  Point mouse = start;
  while (MouseStillDown()) GetMousePoint(&mouse);
  offset = int16_t(p.vertical ? mouse.v - start.v : mouse.h - start.h);
  const int32_t trackLength = p.vertical ? p.track.bottom - p.track.top : p.track.right - p.track.left;
  const int32_t span = trackLength - p.thickness;
  const int32_t at = std::clamp<int32_t>(from + offset - (p.vertical ? p.track.top : p.track.left), 0, span);
  // The reverse of the layout's formula, rounded by adding half the span. With a span of 52 and
  // range 0..100, a thumb dragged from 26 to 39 gives (3900 + 26) / 52 = 75.
  const int32_t value = c->minimum + (span > 0 ? (at * (int32_t(c->maximum) - c->minimum) + span / 2) / span : 0);
  SetControlRecordValue(c, int16_t(value));
  return kInThumbPart;
}

}  // namespace

int16_t LayerTrackControl(ControlHandle c, Point start, ControlActionProc action) {
  if (!c || !IsLiveWindow(c->owner)) return 0;
  OwnerPort port(c->owner);
  const int16_t part = ControlPartAt(c, start);
  if (part == 0) return 0;
  // The thumb has its own tracking: the action is not called for it, and the caller reads the new
  // value afterwards.
  if (part == kInThumbPart) return TrackScrollThumb(c, start);
  // A page part ends where the thumb now is; the part under the mouse decides.
  auto insideAt = [&](Point mouse) {
    return ControlPartAt(c, mouse) == part ||
           (c->hilite == part && ControlInRect(mouse, c->rect) && part == kInButtonPart);
  };
  // The first highlight and action come before the mouse is polled, so even a very short click
  // acts once. The control is used after each action, so the action must not dispose of it.
  HiliteControlRecord(c, uint8_t(part));
  if (action) action(c, part);
  while (MouseStillDown()) {
    Point mouse;
    GetMousePoint(&mouse);
    const bool inside = insideAt(mouse);
    // Leaving the part takes the highlight off and pauses the action; coming back resumes both.
    HiliteControlRecord(c, inside ? uint8_t(part) : uint8_t(0));
    if (inside && action) action(c, part);
    DelayTicks(1);  // one pass a tick: a held arrow repeats on the clock
  }
  // Judged where the button went up, also when it was up before the first
  // pass (the release already waiting in the queue).
  Point released;
  GetMousePoint(&released);
  const bool inside = insideAt(released);
  // Cleared only after insideAt, which reads the highlight.
  HiliteControlRecord(c, 0);
  return inside ? part : int16_t(0);
}
