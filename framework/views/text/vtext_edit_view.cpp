/*
 * Hosts the text-edit record inside a scroller: it keeps the record's rectangles in step with the
 * view's origin, size and scroll position, draws through an offscreen buffer, and turns keys,
 * mouse and edit commands into calls on the record. The record works in window coordinates, and
 * its destination rectangle carries the scroll offset, so moves and scrolls end by correcting
 * those rectangles. Edits run between BeginChange and EndChange, which keep one earlier state;
 * UndoToggle swaps that state with the present one. Reporting a modification to the area can
 * delete this view, so code that goes on afterwards has to test the answer first.
 */
#include "framework/views/text/vtext_edit_view.h"

#include <algorithm>

#include "framework/core/io/vsystem.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/system/toolbox_shims.h"
#include "framework/core/views/view_layer.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/vport.h"
#include "framework/views/text/vport_setter.h"
#include "framework/views/text/vtext_edit_area.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"

namespace {

// The destination rectangle runs to the bottom of the 16-bit plane: the
// text is never cut off below.
constexpr int16_t kDestinationBottom = 0x7FFF;
constexpr int32_t kWholeTextEnd = 0x7FFF;
constexpr int16_t kTextBackgroundColor = 27;
constexpr int32_t kClassicBlack = 33;
constexpr int16_t kIBeamCursor = 1;
// The scroll step used when there is no record or no matching line to measure.
constexpr int32_t kDefaultLineStep = 20;

// The view whose click is being tracked (a click is not re-entrant).
VTextEditView* gClickedView = nullptr;

void MoveRect(Rect* r, int16_t dh, int16_t dv) {
  r->left = int16_t(r->left + dh), r->right = int16_t(r->right + dh);
  r->top = int16_t(r->top + dv), r->bottom = int16_t(r->bottom + dv);
}

// The right and bottom edges count as outside, which agrees with the >= tests that AutoScrollStep
// makes once a point is not inside.
bool PointIn(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

}  // namespace

// ---- construction

VTextEditView::VTextEditView(VView* parent) : VScrolledView(parent, nullptr) {
  Rect destination, view;
  // Both rectangles are in window coordinates and begin one pixel inside the view. They differ in
  // their bottom alone: the view rectangle ends with the view, the destination does not.
  destination.left = view.left = int16_t(originX_ + 1);
  destination.top = view.top = int16_t(originY_ + 1);
  destination.right = view.right = int16_t(originX_ + width_ - 2);
  destination.bottom = kDestinationBottom;
  view.bottom = int16_t(originY_ + height_ - 2);
  WindowPtr window = GetWindowRecord();
  if (!window) {
    // Without a window there is no port to prepare, so the colours, the cursor and the first
    // layout are left out.
    record_ = TextEditNewStyled(&destination, &view);
    if (record_) TextEditSelect(1, 1, record_);
    return;
  }
  VPortSetter setter(&window->port);
  RGBColor fore, back;
  GetForeRGB(&fore);
  GetBackRGB(&back);
  VLook* look = GetLook();
  const int32_t color = look ? look->GetColor(kTextBackgroundColor) : -1;
  // A look that is missing, or that answers a negative colour, gives a white background.
  SetBackgroundColor(color < 0 ? 0xFFFFFF : color);
  const RGBColor background{backRed_, backGreen_, backBlue_};
  // The record is created while the port has black on the text background; the port's own two
  // colours are put back afterwards.
  SetBackRGB(&background);
  SetClassicForeColor(kClassicBlack);
  record_ = TextEditNewStyled(&destination, &view);
  if (record_) {
    TextEditRelayout(record_);
    TextEditSelect(1, 1, record_);
    // A new record starts inactive; TakeFocus activates it.
    TextEditDeactivate(record_);
  }
  SetForeRGB(&fore);
  SetBackRGB(&back);
  SetCursor(kIBeamCursor);
}

VTextEditView::~VTextEditView() {
  // AutoScrollStep reaches the view through this pointer and finds null if the view is deleted
  // during a click.
  if (gClickedView == this) gClickedView = nullptr;
  if (record_) TextEditDispose(record_);
  record_ = nullptr;
  DisposeHandleVar(&textBefore_);
  DisposeHandleVar(&stylesBefore_);
  // A change can still be open here, because a parent that hears of an edit may delete the area in
  // the middle of it. The state being saved is therefore freed as well as the kept one.
  DisposeHandleVar(&textBeingSaved_);
  DisposeHandleVar(&stylesBeingSaved_);
}

VTextEditArea* VTextEditView::GetArea() const { return dynamic_cast<VTextEditArea*>(parent_); }

bool VTextEditView::CanDraw() { return record_ && IsVisible(); }

// False means that this view has been deleted too, and the caller must return without touching a
// member. Without an area there is nobody to tell, and the edit goes on.
bool VTextEditView::MarkAreaModified() {
  VTextEditArea* area = GetArea();
  return !area || area->MarkModified();
}

void VTextEditView::SetBackgroundColor(int32_t color) {
  backRed_ = uint16_t((color & 0xFF) * 257);
  backGreen_ = uint16_t(((color >> 8) & 0xFF) * 257);
  backBlue_ = uint16_t(((color >> 16) & 0xFF) * 257);
}

// ---- geometry

int32_t VTextEditView::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  const int32_t answer = VScrolledView::SetPosition(newX, newY, mode);
  FollowOrigin();
  return answer;
}

// The record works in window coordinates: when an ancestor moves, the
// view's origin moves without SetPosition, and the text must move too.
void VTextEditView::UpdateOrigin(bool parentScrolled) {
  VScrolledView::UpdateOrigin(parentScrolled);
  FollowOrigin();
}

// Shifts the rectangles so that the view rectangle's top-left is again one
// pixel inside the view's window origin.
void VTextEditView::FollowOrigin() {
  if (!record_) return;
  // With the origin at 40 and the view rectangle's left at 31, everything moves by 41 - 31 = 10.
  // Once the rectangles are in place the shift is 0, so calling this again does no harm.
  const int16_t dh = int16_t(int16_t(originX_ + 1) - record_->viewRect.left);
  const int16_t dv = int16_t(int16_t(originY_ + 1) - record_->viewRect.top);
  MoveRect(&record_->destRect, dh, dv);
  MoveRect(&record_->viewRect, dh, dv);
  MoveRect(&record_->selRect, dh, dv);
  // The move shifted the bottom as well, and 32767 plus a positive shift would wrap to a negative
  // 16-bit value.
  record_->destRect.bottom = kDestinationBottom;
}

void VTextEditView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  if (newWidth == width_ && newHeight == height_) return;
  VScrolledView::SetSize(newWidth, newHeight, mode);
  if (!record_) return;
  record_->destRect.right = int16_t(record_->destRect.left + newWidth - 2);
  record_->viewRect.right = int16_t(record_->viewRect.left + newWidth - 2);
  record_->viewRect.bottom = int16_t(record_->viewRect.top + newHeight - 2);
  {
    VPortSetter setter(record_->inPort);
    TextEditRelayout(record_);
  }
  // A new width can break the lines differently, so the content height is worked out again after
  // the layout.
  FitContent(false);
}

// The destination follows the scroll position: its top-left is the view
// rectangle's shifted back by the scroll.
void VTextEditView::SetUpRectangles(bool laidOut) {
  if (!record_) return;
  Rect& destination = record_->destRect;
  // With the view rectangle's top at 21 and a scroll position of 100, the destination's top is
  // -79. The right edge moves by the same amount as the left, which leaves the line width as it
  // was.
  const int16_t left = int16_t(record_->viewRect.left - scrollX_);
  const int16_t top = int16_t(record_->viewRect.top - scrollY_);
  const bool changed = destination.left != left || destination.top != top;
  destination.right = int16_t(destination.right + (left - destination.left));
  destination.left = left, destination.top = top;
  destination.bottom = kDestinationBottom;
  if (changed && !laidOut) {
    VPortSetter setter(record_->inPort);
    TextEditRelayout(record_);
  }
}

void VTextEditView::ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) {
  VScrolledView::ScrollTo(sx, sy, notify, value);
  SetUpRectangles(false);
}

void VTextEditView::SetContentSize(int32_t width, int32_t height, bool notify, int16_t value) {
  VScrolledView::SetContentSize(width, height, notify, value);
  SetUpRectangles(false);
}

void VTextEditView::ScrollByRedraw(int32_t dx, int32_t dy) {
  // Stored before the base call, so that a Draw made during it already finds the shift. Draw
  // applies the shift once and zeroes it. SetUpRectangles sets the corner outright from the scroll
  // position, so a shift already applied is not added again there.
  pendingShiftH_ = int16_t(dx);
  pendingShiftV_ = int16_t(dy);
  VScrolledView::ScrollByRedraw(dx, dy);
}

int32_t VTextEditView::GetLength(bool all) {
  if (!record_) return 0;
  return all ? record_->teLength : record_->selEnd - record_->selStart;
}

int32_t VTextEditView::GetLengthAfterReplace() {
  if (!record_) return 0;
  return record_->teLength - (record_->selEnd - record_->selStart);
}

void VTextEditView::FitContent(bool redraw) {
  (void)redraw;
  if (!record_) return;
  VPortSetter setter(record_->inPort);
  TextEditRelayout(record_);
  VTextEditArea* area = GetArea();
  VScrollBar* horizontal = area ? area->GetHorizontalBar() : nullptr;
  // A shown horizontal bar gets the widest 16-bit content to scroll over; otherwise the content is
  // as wide as the view.
  const int32_t width = horizontal && horizontal->IsShown() ? 0x7FFF : width_;
  const int32_t lines = record_->nLines;
  int32_t height = (lines == 0 ? TextEditLineHeight(0, 0, record_) : TextEditLineHeight(0, lines - 1, record_)) + 2;
  height = std::max(std::min(height, 0x7FFF), height_);
  if (width != contentWidth_ || height != contentHeight_) SetContentSize(width, height, true, kInvalNative);
  if (IsVisible()) Invalidate(kInvalDrawNow);
}

// ---- drawing

void VTextEditView::Draw(VPort* port) {
  if (!CanDraw()) return;
  Rect& viewRect = record_->viewRect;
  Rect& destination = record_->destRect;
  // The text rectangle has to be 2 pixels smaller than the view each way, 98 for a width of 100.
  // If it is not, it is corrected and the lines are laid out again before drawing.
  if (viewRect.right - viewRect.left != width_ - 2 || viewRect.bottom - viewRect.top != height_ - 2) {
    viewRect.right = int16_t(viewRect.left + width_ - 2);
    viewRect.bottom = int16_t(viewRect.top + height_ - 2);
    destination.right = int16_t(destination.left + width_ - 2);
    VPortSetter setter(record_->inPort);
    TextEditRelayout(record_);
  }
  GrafPtr savedWorld = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedWorld, &savedDevice);
  if (gTextEditOffscreen) {
    // The buffer outlives this call and is reused while it is large enough: one of 300 by 200
    // serves a view of 250 by 180, but one of 250 by 220 needs a new buffer.
    const Rect bounds = gTextEditOffscreen->portRect;
    if (bounds.right - bounds.left < width_ || bounds.bottom - bounds.top < height_) DisposeSharedOffscreen();
  }
  if (!gTextEditOffscreen) {
    const Rect bounds{0, 0, int16_t(height_), int16_t(width_)};
    if (NewOffscreenWorld(&gTextEditOffscreen, 0, &bounds, nullptr, nullptr, 0) != 0) gTextEditOffscreen = nullptr;
  }
  // Left before the record or the current world has been changed, so there is nothing to restore.
  if (!gTextEditOffscreen) return;
  GrafPtr recordPort = record_->inPort;
  // The record draws into its own port, so it is pointed at the buffer for the update and given
  // its port back at the end.
  record_->inPort = gTextEditOffscreen;
  SetCurrentWorld(gTextEditOffscreen, nullptr);
  const Rect bufferBounds = gTextEditOffscreen->portRect;
  ClipToRect(&bufferBounds);
  const RGBColor background{backRed_, backGreen_, backBlue_};
  SetBackRGB(&background);
  EraseRectArea(&bufferBounds);
  if (pendingShiftH_ != 0 || pendingShiftV_ != 0) {
    // Scrolling on by 20 moves the text up by 20, hence the negated shift.
    MoveRect(&destination, int16_t(-pendingShiftH_), int16_t(-pendingShiftV_));
    pendingShiftH_ = pendingShiftV_ = 0;
  }
  // Moves the view's origin to the buffer's corner, so the text rectangle starts at 1, 1 there.
  // The same shift is undone after the copy, because clicks and FollowOrigin count on window
  // coordinates.
  const int16_t dh = int16_t(-originX_), dv = int16_t(-originY_);
  MoveRect(&destination, dh, dv);
  MoveRect(&viewRect, dh, dv);
  MoveRect(&record_->selRect, dh, dv);
  TextEditUpdate(&viewRect, record_);
  // The frame's top-left on the device: the port stands at the content's
  // origin, the scroll position away from it.
  win::BitBlt(port->GetDC(), port->ToDeviceH(scrollX_), port->ToDeviceV(scrollY_), width_, height_,
              NativeDeviceContext(gTextEditOffscreen), 0, 0, win::SRCCOPY);
  MoveRect(&destination, int16_t(-dh), int16_t(-dv));
  MoveRect(&viewRect, int16_t(-dh), int16_t(-dv));
  MoveRect(&record_->selRect, int16_t(-dh), int16_t(-dv));
  record_->inPort = recordPort;
  SetCurrentWorld(savedWorld, savedDevice);
}

// ---- keys

int32_t VTextEditView::HandleKey(VKeyEvent& event) {
  // The answer is 0 for a key taken up here and 1 for one left alone.
  if (!record_ || !IsFocused() || !IsVisible() || event.IsCommandKey()) return 1;
  VPortSetter setter(record_->inPort);
  const bool shift = event.IsShiftKey();
  const int32_t start = record_->selStart, end = record_->selEnd;
  switch (event.GetKeyCode()) {
    case 140:
    case 141:
      // Paging moves the view, not the caret: bringing the selection back
      // into view would undo it.
      HandleScrollKey(event);
      FitContent(true);
      return 0;
    case 142:
      if (shift) {
        HandleShiftArrow(142);
      } else {
        // Without Shift the caret steps from the matching end of the selection: with 5 to 9
        // selected, Left goes to 4 and Right to 10.
        anchorAtStart_ = 0;
        if (start >= 1) SelectRange(start - 1, start - 1);
      }
      break;
    case 143:
      if (shift) {
        HandleShiftArrow(143);
      } else {
        anchorAtStart_ = 0;
        SelectRange(end + 1, end + 1);
      }
      break;
    case 144:
      KeyUp(shift);
      break;
    case 145:
      KeyDown(shift);
      break;
    case 149:
      // The parent hears of the change first and may delete the area.
      if (!MarkAreaModified()) return 0;
      anchorAtStart_ = wordMove_ = 0;
      BeginChange(false);
      TextEditKey(8, record_);
      EndChange(true);
      break;
    case 150:
      if (!MarkAreaModified()) return 0;
      DeleteSelectionOrNext();
      break;
    default:
      return TypeKey(event);
  }
  // The layout and content size are brought up to date first, then the caret is scrolled into
  // view. TypeKey does both for itself.
  FitContent(true);
  ShowSelection();
  return 0;
}

void VTextEditView::SelectRange(int32_t start, int32_t end) { TextEditSelect(start, end, record_); }

// Shift with Left or Right grows or shrinks the selection at the end the
// anchor flag and the up flag name.
int32_t VTextEditView::HandleShiftArrow(int16_t code) {
  int32_t start = record_->selStart, end = record_->selEnd;
  if (code == 142) {
    // From a caret at 5, Shift-Left sets the flag and gives 4 to 5, then 3 to 5. Shift-Right then
    // moves the same end back, to 4 to 5 and to 5 to 5. The next one starts from a caret, clears
    // the flag and gives 5 to 6.
    if (start == end) anchorAtStart_ = 1;
    if (anchorAtStart_ || wordMove_) --start;
    else --end;
  } else {
    if (start == end) anchorAtStart_ = 0;
    if (!anchorAtStart_ && !wordMove_) ++end;
    else ++start;
  }
  start = std::max(start, 0);
  // Keeps the range valid when the moving end has passed the other one; the caret then stands at
  // start.
  end = std::max(end, start);
  SelectRange(start, end);
  return 0;
}

void VTextEditView::KeyUp(bool shift) {
  const int32_t oldStart = record_->selStart, oldEnd = record_->selEnd;
  if (!shift) {
    TextEditKey(30, record_);
    wordMove_ = 0;
    return;
  }
  // When wordMove_ is set, the selection has been extended upwards and its start is the moving
  // end: 20 to 30 with the caret landing on 8 becomes 8 to 30.
  if (wordMove_) {
    TextEditKey(30, record_);
    SelectRange(record_->selStart, oldEnd);
    return;
  }
  if (oldStart == oldEnd) wordMove_ = 1;
  SelectRange(oldEnd, oldEnd);
  TextEditKey(30, record_);
  const int32_t caret = record_->selStart;
  SelectRange(caret, caret);
  Invalidate(kInvalDrawNow);
  // Here the end was moving. From 20 to 50, landing on 35 shrinks the selection to 20 to 35.
  // Landing on 12 crosses the fixed end at 20, so the selection becomes 12 to 20 and its start
  // moves from now on.
  if (caret < oldStart) {
    SelectRange(caret, oldStart);
    wordMove_ = 1;
  } else {
    SelectRange(oldStart, caret);
  }
}

void VTextEditView::KeyDown(bool shift) {
  const int32_t oldStart = record_->selStart, oldEnd = record_->selEnd;
  if (!shift) {
    TextEditKey(31, record_);
    wordMove_ = 0;
    return;
  }
  if (wordMove_) {
    SelectRange(oldStart, oldStart);
    TextEditKey(31, record_);
    const int32_t caret = record_->selStart;
    // The start moves down towards the end. From 8 to 30, landing on 20 leaves 20 to 30; landing
    // on 36 crosses over and gives 30 to 36, and the end moves from now on.
    if (caret > oldEnd) {
      wordMove_ = 0;
      SelectRange(oldEnd, caret);
    } else {
      SelectRange(caret, oldEnd);
    }
    return;
  }
  if (oldStart == oldEnd) wordMove_ = 0;
  SelectRange(oldEnd, oldEnd);
  TextEditKey(31, record_);
  SelectRange(oldStart, record_->selStart);
}

void VTextEditView::DeleteSelectionOrNext() {
  anchorAtStart_ = wordMove_ = 0;
  // Opened before the selection is widened, so that undo restores the caret: at 5 the range 5 to 6
  // is deleted, and undo returns to 5.
  BeginChange(false);
  if (record_->selStart == record_->selEnd) SelectRange(record_->selStart, record_->selStart + 1);
  TextEditDelete(record_);
  EndChange(true);
}

int32_t VTextEditView::TypeKey(VKeyEvent& event) {
  uint8_t characters[8];
  int32_t count = 0;
  const char16_t character = event.GetCharacter();
  if (character != 0) {
    if (gTextConverter) {
      const char16_t* source = &character;
      uint8_t* destination = characters;
      // The converter moves destination past the bytes it wrote, and the difference gives their
      // count. Without a converter, characters below 128 alone are taken.
      gTextConverter->ToMacFromUnicode(source, destination, characters + sizeof characters, 1);
      count = int32_t(destination - characters);
    } else if (character < 128) {
      characters[count++] = uint8_t(character);
    }
  } else if (event.GetKeyCode() == 9 || event.GetKeyCode() == 13) {
    characters[count++] = uint8_t(event.GetKeyCode());
  }
  // Asks for room for one more byte after the selection has been replaced, so a full text with
  // something selected can still be typed into.
  if (GetLengthAfterReplace() + 1 > kTextAreaMaxLength) return 1;
  BeginChange(false);
  bool typed = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t c = characters[i];
    // Lets through tab, return, 32 to 126 and everything from 128 up; 27 and 127, for example, are
    // dropped.
    if (c != 9 && c != 13 && !(c >= 32 && c <= 126) && c < 128) continue;
    if (!VSystem::IsCharOfKind(c, 0)) continue;
    if (!MarkAreaModified()) return 0;
    anchorAtStart_ = wordMove_ = 0;
    TextEditKey(c, record_);
    typed = true;
  }
  // If nothing was typed the saved state is thrown away, and the previous undo step stays
  // available.
  EndChange(typed);
  if (!typed) {
    SysBeep(0);
    return 1;
  }
  FitContent(true);
  ShowSelection();
  return 0;
}

// ---- mouse

bool VTextEditView::MouseDown(VMouseEvent& event) {
  VTextEditArea* area = GetArea();
  if (!record_ || !IsVisible() || !area || !area->IsActive()) return false;
  if (!IsFocused() && !RequestFocus()) return false;
  int32_t mx = 0, my = 0;
  GetMousePosition(&mx, &my);
  VPortSetter setter(record_->inPort);
  // The mouse position is relative to the scrolled content, the record's points to the window: 130
  // at scroll position 100 in a view whose origin is 20 becomes 50.
  const Point where{int16_t(my - scrollY_ + originY_), int16_t(mx - scrollX_ + originX_)};
  (void)event;
  // The click loop is handed the record alone, so the view is left here for it to find.
  gClickedView = this;
  TextEditSetClickLoop(&VTextEditView::AutoScrollStep, record_);
  TextEditClick(where, gSystem && gSystem->IsShiftDown(), record_);
  TextEditSetClickLoop(nullptr, record_);
  gClickedView = nullptr;
  return true;
}

// Called while the button is held in a click: scrolls the text when the
// mouse has left the view rectangle towards a side with a shown bar.
bool VTextEditView::AutoScrollStep(TextEditRecord*) {
  VTextEditView* view = gClickedView;
  if (!view || !view->record_) return true;
  VTextEditArea* area = view->GetArea();
  if (!area) return true;
  int32_t mx = 0, my = 0;
  view->GetMousePosition(&mx, &my);
  const Rect& viewRect = view->record_->viewRect;
  const Point where{int16_t(my - view->scrollY_ + view->originY_), int16_t(mx - view->scrollX_ + view->originX_)};
  if (PointIn(where, viewRect)) return true;
  int32_t sx = view->scrollX_, sy = view->scrollY_;
  VScrollBar* vertical = area->GetVerticalBar();
  if (vertical && vertical->IsShown()) {
    // Downwards it scrolls while content remains below the view, upwards while the scroll position
    // is above 0.
    if (where.v >= viewRect.bottom && sy < view->contentHeight_ - view->height_) {
      view->SelectRange(view->record_->selStart, view->record_->selStart);
      sy += view->GetLineStepV(false);
    } else if (where.v < viewRect.top && sy > 0) {
      sy -= view->GetLineStepV(false);
    }
  }
  VScrollBar* horizontal = area->GetHorizontalBar();
  if (horizontal && horizontal->IsShown()) {
    if (where.h >= viewRect.right) sx += view->GetLineStepH(false);
    else if (where.h < viewRect.left) sx -= view->GetLineStepH(true);
  }
  if (sx == view->scrollX_ && sy == view->scrollY_) return true;
  view->ScrollTo(sx, sy, true, kInvalNone);
  // The drawing happens in the middle of the record's click tracking, so the clip region is saved
  // and put back around it.
  RgnHandle clip = NewRegion();
  GetClipRegion(clip);
  area->Invalidate(kInvalDrawNow);
  SetClipRegion(clip);
  FreeRegion(clip);
  return true;
}

bool VTextEditView::HandleWheel(VMouseEvent& event) {
  const int32_t count = event.GetWheelCount();
  // A positive count scrolls towards the top: 2 steps with a line of 16 pixels lower the scroll
  // position by 32.
  ScrollTo(scrollX_, scrollY_ - GetLineStepV(count > 0) * count, true, kInvalDrawNow);
  return true;
}

int32_t VTextEditView::GetLineStepV(bool down) {
  if (!record_) return kDefaultLineStep;
  VPortSetter setter(record_->inPort);
  const Rect& viewRect = record_->viewRect;
  const Point at{int16_t(down ? viewRect.top - 5 : viewRect.top + 5), viewRect.left};
  const int32_t offset = TextEditOffsetAt(at, record_);
  for (int32_t line = 0; line < record_->nLines; ++line) {
    if (record_->lineStarts[line] >= offset) return TextEditLineHeight(line, line, record_);
  }
  return kDefaultLineStep;
}

bool VTextEditView::RightMouseDown(VMouseEvent& event) {
  VTextEditArea* area = GetArea();
  if (!area || !area->IsActive()) return false;
  // Comes before the menu, whose items are tied to the published style.
  area->ReportStyle();
  PopUpMenuAt(gHostResFile, kTextAreaMenuId, event.x, event.y, 0, true);
  return true;
}

// ---- focus, activation, idle

void VTextEditView::TakeFocus() {
  if (CanDraw()) {
    VPortSetter setter(record_->inPort);
    VRecordClip clip(record_);
    TextEditActivate(record_);
  }
  VScrolledView::TakeFocus();
}

void VTextEditView::LoseFocus(VFrame* newFocus) {
  if (IsFocused() && CanDraw()) {
    VPortSetter setter(record_->inPort);
    VRecordClip clip(record_);
    TextEditDeactivate(record_);
  }
  // A selection saved when the window went inactive must not be set again once the focus has moved
  // on.
  selectionSaved_ = 0;
  VScrolledView::LoseFocus(newFocus);
}

void VTextEditView::SetWindowActive(bool flag) {
  VScrolledView::SetWindowActive(flag);
  if (!IsFocused() || !CanDraw()) return;
  VPortSetter setter(record_->inPort);
  if (flag) {
    // A first activation has nothing saved: the selection stays.
    if (selectionSaved_) SelectRange(savedSelStart_, savedSelEnd_);
    selectionSaved_ = 0;
    TextEditActivate(record_);
  } else {
    TextEditDeactivate(record_);
    savedSelStart_ = int16_t(record_->selStart);
    savedSelEnd_ = int16_t(record_->selEnd);
    selectionSaved_ = 1;
  }
}

void VTextEditView::Idle(int16_t flag) {
  VScrolledView::Idle(flag);
  if (!IsFocused() || !CanDraw()) return;
  VPortSetter setter(record_->inPort);
  TextEditIdle(record_);
}

// ---- edit commands

bool VTextEditView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // Other messages, and all of them when there is no record, go to the base. A command handled
  // here answers true even if it could not be carried out.
  if (code < kEditUndo || code > kEditSelectAll || !record_) return VScrolledView::HandleMessage(sender, code, value);
  VPortSetter setter(record_->inPort);
  VTextEditArea* area = GetArea();
  switch (code) {
    case kEditCut: {
      // A cut the clipboard refused leaves the text, and no undo, behind.
      BeginChange(false);
      const OSErr err = TextEditCut(record_);
      EndChange(err == 0);
      if (err != 0) {
        SysBeep(1);
        break;
      }
      FitContent(false);
      // Told last: the parent may delete the area and this view, and nothing of the view is used
      // after it.
      if (area) area->SetModified(true);
      break;
    }
    case kEditCopy:
      BeginChange(false);
      if (TextEditCopy(record_) != 0) SysBeep(1);
      EndChange(true);
      break;
    case kEditPaste: {
      // A negative answer from the clipboard counts as length 0. A text that would exceed the
      // maximum is not pasted, and no change is opened for it.
      const int32_t clipboard = std::max(ClipboardDataLength(kTextPasteType), 0);
      if (clipboard > kTextAreaMaxLength - GetLengthAfterReplace()) break;
      BeginChange(false);
      const OSErr err = TextEditStylePaste(record_);
      EndChange(err == 0);
      if (err != 0) {
        SysBeep(1);
        break;
      }
      TextEditRelayout(record_);
      FitContent(false);
      if (area) area->SetModified(true);
      break;
    }
    case kEditClear:
      DeleteSelectionOrNext();
      FitContent(false);
      if (area) area->SetModified(true);
      break;
    case kEditSelectAll:
      SelectRange(0, kWholeTextEnd);
      break;
    default:  // undo and redo are one toggle
      UndoToggle();
      if (!MarkAreaModified()) return true;
      FitContent(true);
      break;
  }
  return true;
}

bool VTextEditView::CanPasteType(uint32_t type) { return type == kTextPasteType; }

int32_t VTextEditView::GetEditFlags() {
  if (!record_ || record_->teLength == 0) return kEditFlagPaste | (HandlesUndo() ? kEditFlagUndo | kEditFlagRedo : 0);
  // With all 10 of 10 characters selected and nothing to undo, the flags are cut 4, copy 8, paste
  // 16 and clear 32, together 60. Select-all is left out because nothing would change.
  const bool whole = record_->selStart == 0 && record_->selEnd >= record_->teLength;
  int32_t flags = kEditFlagPaste | kEditFlagClear | (whole ? 0 : kEditFlagSelectAll);
  if (record_->selStart != record_->selEnd) flags |= kEditFlagCut | kEditFlagCopy;
  if (HandlesUndo()) flags |= kEditFlagUndo | kEditFlagRedo;
  return flags;
}

// ---- undo

// The style scrap of a range, the selection put back after.
Handle VTextEditView::TakeStyles(int32_t start, int32_t end) {
  const int32_t selStart = record_->selStart, selEnd = record_->selEnd;
  if (start == selStart && end == selEnd) return TextEditStyleScrap(record_);
  SelectRange(start, end);
  Handle styles = TextEditStyleScrap(record_);
  SelectRange(selStart, selEnd);
  return styles;
}

// On failure one of the two blocks may already have been made; both belong to the caller, who must
// dispose them. For styles alone, text is left untouched.
bool VTextEditView::TakeState(bool stylesOnly, Handle* text, Handle* styles) {
  if (stylesOnly) {
    *styles = TakeStyles(styleRangeAtBeginStart_, styleRangeAtBeginEnd_);
    return *styles != nullptr;
  }
  *styles = TakeStyles(0, kWholeTextEnd);
  *text = CloneHandleChecked(TextEditTextHandle(record_));
  return *styles != nullptr && *text != nullptr;
}

// With stylesOnly the styles of the selection are saved, otherwise the whole text and its styles.
// EndChange has to follow unless the view was deleted meanwhile.
bool VTextEditView::BeginChange(bool stylesOnly) { return OpenChange(stylesOnly, false); }

bool VTextEditView::BeginStyleChangeOfAll() { return OpenChange(true, true); }

// Changes nest whether undo is on or off, so that switching it in the
// middle of a change (a parent may, hearing of it) cannot leave the count
// open; only an outermost change opened with undo on takes the state.
bool VTextEditView::OpenChange(bool stylesOnly, bool wholeText) {
  bool taken = true;
  if (changeNesting_ == 0) changeTaking_ = undoEnabled_ && record_ ? 1 : 0;
  if (changeNesting_ == 0 && changeTaking_) {
    VPortSetter setter(record_->inPort);
    selAtBeginStart_ = record_->selStart;
    selAtBeginEnd_ = record_->selEnd;
    styleRangeAtBeginStart_ = wholeText ? 0 : selAtBeginStart_;
    styleRangeAtBeginEnd_ = wholeText ? kWholeTextEnd : selAtBeginEnd_;
    taken = TakeState(stylesOnly, &textBeingSaved_, &stylesBeingSaved_);
    openChangeKind_ = stylesOnly ? 1 : 0;
  }
  // Counted even if the state could not be taken, so that the matching EndChange still balances.
  ++changeNesting_;
  return taken;
}

void VTextEditView::EndChange(bool keep) {
  if (changeNesting_ <= 0) return;
  if (changeNesting_ == 1 && changeTaking_) {
    if (keep && undoEnabled_) {
      undoKind_ = openChangeKind_;
      // A style change leaves an older textBefore_ in place; undoKind_ 1 keeps UndoToggle from
      // using it.
      if (!openChangeKind_) {
        DisposeHandleVar(&textBefore_);
        textBefore_ = textBeingSaved_;
        textBeingSaved_ = nullptr;
      }
      DisposeHandleVar(&stylesBefore_);
      stylesBefore_ = stylesBeingSaved_;
      // The block now belongs to stylesBefore_. Without the null, the disposal below would free
      // it.
      stylesBeingSaved_ = nullptr;
      selBeforeStart_ = selAtBeginStart_;
      selBeforeEnd_ = selAtBeginEnd_;
      styleRangeStart_ = styleRangeAtBeginStart_;
      styleRangeEnd_ = styleRangeAtBeginEnd_;
    }
    DisposeHandleVar(&textBeingSaved_);
    DisposeHandleVar(&stylesBeingSaved_);
    changeTaking_ = 0;
  }
  // After an edit the next toggle is an undo again, not a redo.
  if (undoEnabled_) redoState_ = 0;
  --changeNesting_;
}

bool VTextEditView::HandlesUndo() { return stylesBefore_ && (textBefore_ || undoKind_ == 1); }

void VTextEditView::ClearUndo() {
  DisposeHandleVar(&textBefore_);
  DisposeHandleVar(&stylesBefore_);
}

void VTextEditView::UndoToggle() {
  if (!HandlesUndo() || !record_) return;
  VPortSetter setter(record_->inPort);
  const int32_t start = record_->selStart, end = record_->selEnd;
  if (undoKind_ == 1) {
    // The present styles are taken before anything is altered, so a failure leaves both the text
    // and the undo step as they were. The text branch does the same.
    Handle current = TakeStyles(styleRangeStart_, styleRangeEnd_);
    if (!current) return;
    TextEditApplyStyleScrap(styleRangeStart_, styleRangeEnd_, stylesBefore_, false, record_);
    DisposeHandleVar(&stylesBefore_);
    stylesBefore_ = current;
  } else {
    Handle currentText = nullptr, currentStyles = nullptr;
    if (!TakeState(false, &currentText, &currentStyles)) {
      DisposeHandleVar(&currentText);
      DisposeHandleVar(&currentStyles);
      return;
    }
    void* bytes = gMemoryMgr->LockHandle(textBefore_);
    TextEditSetText(bytes, gMemoryMgr->GetHandleSize(textBefore_), record_);
    gMemoryMgr->UnlockHandle(textBefore_);
    // The styles follow the text, because their ranges refer to the characters just put back.
    TextEditApplyStyleScrap(0, kWholeTextEnd, stylesBefore_, false, record_);
    DisposeHandleVar(&textBefore_);
    DisposeHandleVar(&stylesBefore_);
    textBefore_ = currentText;
    stylesBefore_ = currentStyles;
  }
  TextEditRelayout(record_);
  // Suppose typing moved the caret from 5 to 6. Undo selects 5 and stores 6 in selAtBeginStart_
  // and selAtBeginEnd_; the next toggle is the redo and selects 6 again.
  if (redoState_ == 0) {
    // Into the undone state: the selection of before the change, keeping
    // the present one for the way back.
    SelectRange(selBeforeStart_, selBeforeEnd_);
    selAtBeginStart_ = start, selAtBeginEnd_ = end;
  } else {
    SelectRange(selAtBeginStart_, selAtBeginEnd_);
  }
  redoState_ = redoState_ ? 0 : 1;
}

// ---- selection

void VTextEditView::ShowSelection() {
  if (!record_) return;
  VPortSetter setter(record_->inPort);
  const int16_t left = record_->destRect.left, top = record_->destRect.top;
  // The record may scroll by itself just for this call. It does so by moving its destination
  // rectangle, and the distance moved is read from the corner kept above.
  TextEditAutoView(true, record_);
  TextEditSelView(record_);
  TextEditAutoView(false, record_);
  const int32_t dh = record_->destRect.left - left, dv = record_->destRect.top - top;
  if (dh == 0 && dv == 0) return;
  // Text that moved up by 16 has dv = -16, so the scroll position grows by 16. The scroller is
  // then laid out to match.
  scrollX_ -= dh, scrollY_ -= dv;
  UpdateOrigin(parent_ && parent_->IsScrolledView());
  if (auto* scroller = dynamic_cast<VScroller*>(parent_)) scroller->Layout(kInvalNative);
}
