/*
 * Edits text through a TextEdit-style record placed inside a scrolled view. The record works in
 * window coordinates, so moves, scrolls and resizes must carry its rectangles and line starts
 * along, and drawing shifts them for a moment into an offscreen world that is then copied to the
 * port. Input goes to a text hook first when one is set; otherwise it changes the record, after
 * which the content size and then the scroll position are brought up to date. The selection is
 * saved when focus is lost and restored when it returns. Calls into the record run with its port
 * made current.
 */
#include "plugins/qzview/view/cx_text_view.h"

#include <algorithm>
#include <cmath>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vstring.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/system/toolbox_shims.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/looks/vlooks.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/frames/vscroll_bar.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/port/vport.h"
#include "framework/views/text/vport_setter.h"
#include "framework/views/text/vtext_area.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/native_contexts.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/text/script_system.h"
#include "platform/ui/input.h"

// The first world made by a view becomes the shared one, and other views draw in it as long as
// they fit. View destructors leave it alone; DisposeSharedWorld frees it.
GrafPtr CXTextView::sharedOffscreenWorld_ = nullptr;

// Named: the plug-in's sources are compiled in batches.
namespace cx_text_view_internal {

// Rectangles hold 16-bit coordinates; this bottom lies far below the text yet stays under 32767.
constexpr int16_t kDestinationBottom = 32000;
// The largest 16-bit length: as a selection end it covers whatever a record can hold.
constexpr int32_t kWholeText = 32767;
// The content width while the horizontal bar is shown; without the bar the content is as wide as
// the view.
constexpr int32_t kWideContent = 32000;
constexpr int16_t kTextBackgroundColour = 27;
constexpr int32_t kClassicBlack = 33;
constexpr int32_t kTextCursor = 1;
constexpr uint8_t kReturn = 13;

// Framework key codes.
constexpr uint16_t kCodeHome = 138, kCodeEnd = 139, kCodePageUp = 140, kCodePageDown = 141;
constexpr uint16_t kCodeLeft = 142, kCodeRight = 143, kCodeUp = 144, kCodeDown = 145;
constexpr uint16_t kCodeBackspace = 149, kCodeDelete = 150;

// Windows language ids that type double-byte characters.
constexpr int32_t kJapanese = 1041, kKorean = 1042, kKoreanJohab = 2066;

// The view whose click is being tracked (a click is not re-entrant).
CXTextView* gTrackedView = nullptr;

// The sums are cut to 16 bits, so the moved rectangle must stay within that range.
void MoveRect(Rect* r, int32_t dh, int32_t dv) {
  r->left = int16_t(r->left + dh), r->right = int16_t(r->right + dh);
  r->top = int16_t(r->top + dv), r->bottom = int16_t(r->bottom + dv);
}

bool PointIn(Point p, const Rect& r) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

// Points into the handle's present block, so it must be fetched again after anything that edits
// the text or may move memory.
const uint8_t* TextOf(TextEditRecord* te) {
  Handle text = TextEditTextHandle(te);
  return text ? static_cast<const uint8_t*>(static_cast<void*>(*text)) : nullptr;
}

bool WorldFits(GrafPtr world, int32_t width, int32_t height) {
  const Rect& bounds = world->portRect;
  return bounds.right - bounds.left >= width && bounds.bottom - bounds.top >= height;
}

}  // namespace cx_text_view_internal

using namespace cx_text_view_internal;

// ---- construction

CXTextView::CXTextView(VView* parent, bool optionA, bool optionB, bool plainText)
    : VScrolledView(parent, nullptr), plainText_(plainText ? 1 : 0) {
  SetScrollBarH(true);
  VLook* look = GetLook();
  // Without a look the answer is -1 and the background members keep their initial values.
  const int32_t colour = look ? look->GetColor(kTextBackgroundColour) : -1;
  if (colour >= 0) {
    // Multiplying by 257 spreads 8 bits over 16: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. Red
    // sits in the low byte, blue in the third.
    backRed_ = uint16_t((colour & 0xFF) * 257);
    backGreen_ = uint16_t(((colour >> 8) & 0xFF) * 257);
    backBlue_ = uint16_t(((colour >> 16) & 0xFF) * 257);
  }
  if (optionA || optionB) VFrame::SetCursor(kTextCursor);
  // Rect lists top, left, bottom, right, so the y values come first here and in the other
  // rectangles below.
  Rect destination{int16_t(originY_ + 1), int16_t(originX_ + 1), kDestinationBottom, int16_t(originX_ + width_ - 1)};
  Rect view{int16_t(originY_ + marginV_), int16_t(originX_ + marginH_), int16_t(originY_ + height_ - marginV_),
            int16_t(originX_ + width_ - marginH_)};
  WindowPtr window = GetWindowRecord();
  {
    // The window's port is current and carries the view's colours while the record is made and
    // styled; both old colours are put back before the setter ends.
    VPortSetter setter(window ? &window->port : nullptr);
    RGBColor fore{}, back{};
    if (window) {
      GetForeRGB(&fore);
      GetBackRGB(&back);
      const RGBColor background{backRed_, backGreen_, backBlue_};
      SetBackRGB(&background);
      SetClassicForeColor(kClassicBlack);
    }
    textRecord_ = plainText ? TextEditNew(&destination, &view) : TextEditNewStyled(&destination, &view);
    if (textRecord_) {
      TextEditRelayout(textRecord_);
      TextEditSelect(1, 1, textRecord_);
      // A plain record is a styled one kept in a single style.
      const TextEditStyle style{1, 0, 0, 12, RGBColor{0, 0, 0}};
      TextEditSetStyle(kTextEditAll, &style, false, textRecord_);
      // The record starts inactive; TakeFocus or the window's activation turns it on.
      TextEditDeactivate(textRecord_);
    }
    if (window) {
      SetForeRGB(&fore);
      SetBackRGB(&back);
    }
  }
  optionA_ = optionA ? 1 : 0;
  optionB_ = optionB ? 1 : 0;
  if (optionA || optionB) {
    SetActive(true);
    VFrame::SetCursor(kTextCursor);
  }
}

CXTextView::~CXTextView() {
  // A view that goes away during its own click must not be found by AutoScrollStep.
  if (gTrackedView == this) gTrackedView = nullptr;
  if (textRecord_) TextEditDispose(textRecord_);
  textRecord_ = nullptr;
  // Only a world private to this view is freed, since other views may still draw in the shared
  // one.
  if (offscreenWorld_ && offscreenWorld_ != sharedOffscreenWorld_) DisposeOffscreenWorld(offscreenWorld_);
  offscreenWorld_ = nullptr;
  // The view owns its hook.
  delete textHook_;
  textHook_ = nullptr;
}

// Views that drew in the shared world keep their pointer to it and tell it from a private one by
// comparing with this member, so the call belongs after the last of them is gone.
void CXTextView::DisposeSharedWorld() {
  if (sharedOffscreenWorld_) DisposeOffscreenWorld(sharedOffscreenWorld_);
  sharedOffscreenWorld_ = nullptr;
}

// Sets no port: the callers here hold a VPortSetter on the record's port first.
void CXTextView::Select(int32_t start, int32_t end) { TextEditSelect(start, end, textRecord_); }

// ---- geometry

void CXTextView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  if (newWidth == width_ && newHeight == height_) return;
  VScrolledView::SetSize(newWidth, newHeight, mode);
  if (!textRecord_) return;
  // The text wraps at the view's width less both margins: 200 wide with margins of 2 gives 196.
  // The left edge stays, and with it the scroll offset.
  textRecord_->destRect.right = int16_t(textRecord_->destRect.left + width_ - 2 * marginH_);
  textRecord_->viewRect.right = int16_t(textRecord_->viewRect.left + width_ - 2 * marginH_);
  textRecord_->viewRect.bottom = int16_t(textRecord_->viewRect.top + height_ - 2 * marginV_);
  {
    VPortSetter setter(textRecord_->inPort);
    TextEditRelayout(textRecord_);
  }
  // The new width may have changed the number of lines, so the content height is measured after
  // the relayout.
  UpdateContentSize(false);
}

int32_t CXTextView::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  const int32_t answer = VScrolledView::SetPosition(newX, newY, mode);
  FollowOrigin();
  return answer;
}

// An ancestor's move moves the origin without SetPosition; the record, in
// window coordinates, must follow.
void CXTextView::UpdateOrigin(bool parentScrolled) {
  VScrolledView::UpdateOrigin(parentScrolled);
  FollowOrigin();
}

void CXTextView::FollowOrigin() {
  if (!textRecord_) return;
  // The distance between where the view rectangle should be and where it is: origin 50, margin 2
  // and a left of 40 give 12. A second call finds 0, so SetPosition and UpdateOrigin may both lead
  // here.
  const int32_t dh = originX_ + marginH_ - textRecord_->viewRect.left;
  const int32_t dv = originY_ + marginV_ - textRecord_->viewRect.top;
  MoveRect(&textRecord_->destRect, dh, dv);
  MoveRect(&textRecord_->viewRect, dh, dv);
  MoveRect(&textRecord_->selRect, dh, dv);
  // The line starts are moved by hand, which spares a relayout: a plain shift changes no line
  // break.
  for (int16_t& left : textRecord_->lineLefts) left = int16_t(left + dh);
  // MoveRect has shifted the bottom too; set back, it does not drift over many moves.
  textRecord_->destRect.bottom = kDestinationBottom;
}

void CXTextView::PlaceDestination() {
  if (!textRecord_) return;
  Rect& destination = textRecord_->destRect;
  // A view top of 10 scrolled down by 30 puts the text's top at -20. The destination keeps its
  // width.
  const int16_t left = int16_t(textRecord_->viewRect.left - scrollX_);
  const int16_t top = int16_t(textRecord_->viewRect.top - scrollY_);
  const int16_t right = int16_t(left + (destination.right - destination.left));
  const bool moved = destination.left != left || destination.top != top || destination.right != right;
  destination = Rect{top, left, kDestinationBottom, right};
  // Placed from the scroll position itself: an offset still waiting for the
  // next draw is in it now.
  pendingOffsetH_ = pendingOffsetV_ = 0;
  // An unmoved destination needs no relayout, so repeated scroll and size calls stay cheap.
  if (!moved) return;
  VPortSetter setter(textRecord_->inPort);
  TextEditRelayout(textRecord_);
}

void CXTextView::ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) {
  VScrolledView::ScrollTo(sx, sy, notify, value);
  // The base class has to run first: the destination is computed from the scroll position it sets.
  PlaceDestination();
}

void CXTextView::SetContentSize(int32_t width, int32_t height, bool notify, int16_t value) {
  VScrolledView::SetContentSize(width, height, notify, value);
  PlaceDestination();
}

void CXTextView::ScrollByRedraw(int32_t dx, int32_t dy) {
  // Stored before the base call, so a draw that comes out of it already finds the offset; Draw or
  // PlaceDestination uses it up.
  pendingOffsetH_ = int16_t(dx);
  pendingOffsetV_ = int16_t(dy);
  VScrolledView::ScrollByRedraw(dx, dy);
}

// Null for a parent that is no scroller, which callers take as having no bars.
VScroller* CXTextView::ScrollerOf(VView* parent) { return dynamic_cast<VScroller*>(parent); }

void CXTextView::UpdateContentSize(bool redraw) {
  if (!parent_ || !textRecord_) return;
  VScroller* scroller = ScrollerOf(parent_);
  VScrollBar* horizontal = scroller ? scroller->GetHorizontalBar() : nullptr;
  // With a horizontal bar the content is a fixed wide sheet to scroll over; without one it matches
  // the view.
  const int32_t width = horizontal && horizontal->IsShown() ? kWideContent : width_;
  VPortSetter setter(textRecord_->inPort);
  TextEditRecord* te = textRecord_;
  const int32_t lines = te->nLines;
  int32_t height = (te->teLength == 0 || lines == 0 ? TextEditLineHeight(0, 0, te)
                                                     : TextEditLineHeight(0, lines - 1, te)) +
                   2 * marginV_;
  if (height > kTextViewHeightLimit) height = kTextViewCappedHeight;
  // The caret line after a closing return must be reachable; the layer
  // counts that empty line itself, so only a layout without it is made up.
  const uint8_t* text = TextOf(te);
  // For a text of three bytes ending in a return, a last line that starts at 3 is already the
  // empty one; if it starts earlier, one more line height is added.
  if (text && te->teLength > 0 && text[te->teLength - 1] == kReturn && lines > 0 &&
      te->lineStarts[size_t(lines - 1)] != te->teLength)
    height += TextEditLineHeight(lines - 1, lines - 1, te);
  // Content lower than the view is raised to the view's height, so nothing is left to scroll.
  height = std::max(height, height_);
  // An unchanged size ends here, without a repaint even when redraw is set.
  if (width == contentWidth_ && height == contentHeight_) return;
  SetContentSize(width, height, true, kInvalNative);
  if (redraw) Invalidate(kInvalNative);
}

// ---- drawing

void CXTextView::Draw(VPort* port) {
  if (!CanShowText() || !port || width_ <= 0 || height_ <= 0) return;
  GrafPtr savedWorld = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedWorld, &savedDevice);
  // A world that has become too small is let go: a private one is freed, the shared one merely
  // forgotten by this view.
  if (offscreenWorld_ && !WorldFits(offscreenWorld_, width_, height_)) {
    if (offscreenWorld_ != sharedOffscreenWorld_) DisposeOffscreenWorld(offscreenWorld_);
    offscreenWorld_ = nullptr;
  }
  if (!offscreenWorld_ && sharedOffscreenWorld_ && WorldFits(sharedOffscreenWorld_, width_, height_))
    offscreenWorld_ = sharedOffscreenWorld_;
  if (!offscreenWorld_) {
    const Rect bounds{0, 0, int16_t(height_), int16_t(width_)};
    GrafPtr world = nullptr;
    // A failed allocation returns before the record or the current world has been touched, so
    // there is nothing to undo.
    if (NewOffscreenWorld(&world, 0, &bounds, nullptr, nullptr, 0) != 0 || !world) return;
    offscreenWorld_ = world;
    // From here on the destructor treats this world as shared and leaves it alive.
    if (!sharedOffscreenWorld_) sharedOffscreenWorld_ = world;
  }
  TextEditRecord* te = textRecord_;
  GrafPtr recordPort = te->inPort;
  // The record draws into the offscreen world until its own port is put back at the end. A return
  // in between would leave it pointing there.
  te->inPort = offscreenWorld_;
  SetCurrentWorld(offscreenWorld_, nullptr);
  const Rect target{0, 0, int16_t(height_), int16_t(width_)};
  ClipToRect(&target);
  const RGBColor background{backRed_, backGreen_, backBlue_};
  SetBackRGB(&background);
  EraseRectArea(&target);
  // A scroll still pending is settled now: an offset of 12 down moves the text up by 12. Clearing
  // it keeps the next draw from applying it again.
  if (pendingOffsetH_ != 0 || pendingOffsetV_ != 0) {
    MoveRect(&te->destRect, -pendingOffsetH_, -pendingOffsetV_);
    for (int16_t& left : te->lineLefts) left = int16_t(left - pendingOffsetH_);
    pendingOffsetH_ = pendingOffsetV_ = 0;
  }
  // The layout keeps where each line starts in window coordinates: those
  // move with the rectangles.
  MoveRect(&te->destRect, -originX_, -originY_);
  // View-local coordinates for the update, since the offscreen world starts at (0, 0). Each shift
  // by the origin has its opposite after the update.
  MoveRect(&te->viewRect, -originX_, -originY_);
  MoveRect(&te->selRect, -originX_, -originY_);
  for (int16_t& left : te->lineLefts) left = int16_t(left - originX_);
  TextEditUpdate(&te->viewRect, te);
  for (int16_t& left : te->lineLefts) left = int16_t(left + originX_);
  // The port stands at the content's origin: the frame's top-left is the
  // scroll position away from it.
  win::BitBlt(port->GetDC(), port->ToDeviceH(scrollX_), port->ToDeviceV(scrollY_), width_, height_,
              NativeDeviceContext(offscreenWorld_), 0, 0, win::SRCCOPY);
  MoveRect(&te->destRect, originX_, originY_);
  MoveRect(&te->viewRect, originX_, originY_);
  MoveRect(&te->selRect, originX_, originY_);
  // Edits and caret drawing outside Draw go to this port again.
  te->inPort = recordPort;
  SetCurrentWorld(savedWorld, savedDevice);
}

// ---- mouse

bool CXTextView::MouseDown(VMouseEvent& event) {
  // A hook takes the click whole, and its answer stands.
  if (textHook_) return textHook_->MouseDown(event, this);
  TrackClick(event);
  return true;
}

void CXTextView::TrackClick(VMouseEvent& event) {
  (void)event;
  if (!textRecord_ || !IsVisible()) return;
  // A view that cannot get the focus does not track the click, so no selection changes without
  // focus.
  if (!IsFocused() && !RequestFocus()) return;
  VPortSetter setter(textRecord_->inPort);
  // Read from the system rather than the event, by the same conversion that auto-scrolling uses.
  const Point where = MouseInWindow();
  // The high bit of the key state is set while the key is down.
  const bool extend = (win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0;
  // The click loop is handed only the record, so it finds the view through this global; both are
  // undone once the click ends.
  gTrackedView = this;
  TextEditSetClickLoop(&CXTextView::AutoScrollStep, textRecord_);
  TextEditClick(where, extend, textRecord_);
  TextEditSetClickLoop(nullptr, textRecord_);
  gTrackedView = nullptr;
}

// The layer's mouse in the window coordinates the record works in.
Point CXTextView::MouseInWindow() {
  win::POINT mouse{};
  win::GetCursorPos(&mouse);
  int32_t sx = 0, sy = 0;
  GetScreenOrigin(&sx, &sy);
  // Screen to view by the screen origin, then to window by the view's origin: y 300 with a screen
  // origin of 250 and originY_ 40 gives 90. Point takes v before h.
  return Point{int16_t(mouse.y - sy + originY_), int16_t(mouse.x - sx + originX_)};
}

// Called while the button is held: scrolls towards the side the mouse left
// the view by, where the parent shows a bar. Always goes on.
bool CXTextView::AutoScrollStep(TextEditRecord*) {
  CXTextView* view = gTrackedView;
  if (!view || !view->textRecord_) return true;
  const Rect& viewRect = view->textRecord_->viewRect;
  const Point where = view->MouseInWindow();
  // Inside the view rectangle there is nothing to scroll.
  if (PointIn(where, viewRect)) return true;
  VScroller* scroller = ScrollerOf(view->parent_);
  if (!scroller) return true;
  int32_t sx = view->scrollX_, sy = view->scrollY_;
  VScrollBar* vertical = scroller->GetVerticalBar();
  if (vertical && vertical->IsShown()) {
    const int32_t step = view->GetLineStepV(false);
    const int16_t start = view->textRecord_->selStart;
    // Scrolling down stops once the last part of the content is in view, scrolling up at 0.
    if (where.v >= viewRect.bottom && sy < view->contentHeight_ - view->height_) {
      view->Select(start, start);
      sy += step;
    } else if (where.v < viewRect.top && sy > 0) {
      view->Select(start, start);
      sy -= step;
    }
  }
  VScrollBar* horizontal = scroller->GetHorizontalBar();
  if (horizontal && horizontal->IsShown()) {
    if (where.h >= viewRect.right) sx += view->GetLineStepH(false);
    else if (where.h < viewRect.left) sx -= view->GetLineStepH(true);
  }
  // No bar shown or no direction to go: the redraw below is spared.
  if (sx == view->scrollX_ && sy == view->scrollY_) return true;
  // ScrollTo is told not to invalidate because the redraw is forced right below; while the button
  // is held, the view must be painted from inside this loop.
  view->ScrollTo(sx, sy, true, kInvalNone);
  RgnHandle clip = NewRegion();
  // The clip is kept across the immediate draw, so the click goes on with the clip it had.
  GetClipRegion(clip);
  view->Invalidate(kInvalDrawNow);
  SetClipRegion(clip);
  FreeRegion(clip);
  return true;
}

// ---- keys

int32_t CXTextView::HandleKey(VKeyEvent& event) {
  // The hook replaces the default handling and decides the answer.
  if (textHook_) return textHook_->HandleKey(event, this);
  return HandleKeyDefault(event);
}

int32_t CXTextView::HandleKeyDefault(VKeyEvent& event) {
  // 1 means not handled, so the caller may offer the key elsewhere.
  if (!textRecord_ || event.IsCommandKey() || !IsVisible() || !IsFocused()) return 1;
  VPortSetter setter(textRecord_->inPort);
  const bool shift = event.IsShiftKey();
  switch (event.GetKeyCode()) {
    case kReturn:
      TextEditKey(kReturn, textRecord_);
      break;
    case kCodeHome:
    case kCodeUp:
      ArrowUp(shift);
      break;
    case kCodeEnd:
    case kCodeDown:
      ArrowDown(shift);
      break;
    case kCodePageUp:
    case kCodePageDown:
      HandleScrollKey(event);
      // Paging leaves the caret where it is, so it returns before ScrollToSelection, which would
      // bring the view back to the caret.
      return 0;
    case kCodeLeft:
      ArrowLeft(shift);
      break;
    case kCodeRight:
      ArrowRight(shift);
      break;
    case kCodeBackspace:
      TextEditKey(kTextEditBackspace, textRecord_);
      // An edit leaves a bare caret, so the direction of an earlier shift selection no longer
      // applies.
      extendHorizontalBackward_ = extendVerticalBackward_ = 0;
      modified_ = 1;
      break;
    case kCodeDelete:
      // Delete works forward: the character after the caret is selected and then removed.
      WidenEmptySelection();
      TextEditDelete(textRecord_);
      extendHorizontalBackward_ = extendVerticalBackward_ = 0;
      modified_ = 1;
      break;
    default:
      // A character that could not be typed changed nothing, so size and scroll position are left
      // alone.
      if (TypeCharacter(event) != 0) return 1;
      break;
  }
  // Size before scroll: a line just added must be part of the content before the view can scroll
  // to it.
  UpdateContentSize(true);
  ScrollToSelection();
  return 0;
}

// The selection, when empty, takes the next character (none at the end).
void CXTextView::WidenEmptySelection() {
  const int16_t start = textRecord_->selStart;
  // A caret at 3 in a text of 10 becomes 3 to 4; at 10 the selection stays empty and the delete
  // removes nothing.
  if (start == textRecord_->selEnd && start < textRecord_->teLength) Select(start, start + 1);
}

void CXTextView::ArrowLeft(bool shift) {
  TextEditRecord* te = textRecord_;
  int32_t start = te->selStart, end = te->selEnd;
  if (!shift) {
    // Without shift a selection collapses to one before its start: 4 to 7 gives a caret at 3.
    extendHorizontalBackward_ = 0;
    if (start <= 0) {
      Select(0, 0);
      return;
    }
    int32_t caret = start - 1;
    // The second byte of a double-byte character goes with its first.
    const uint8_t* text = TextOf(te);
    // With a double-byte character at 2 and 3, moving left from 4 first lands on 3, its second
    // byte, and goes on to 2.
    if (caret > 0 && text && ByteKindInScript(text, caret, kSystemScript) == kByteSecond) --caret;
    Select(caret, caret);
    return;
  }
  // The first shifted move from a bare caret fixes the direction: from 5 it gives 4 to 5 with the
  // start moving. In a selection that was extended forward the end shrinks instead, 3 to 6
  // becoming 3 to 5.
  if (start == end) extendHorizontalBackward_ = 1;
  if (extendHorizontalBackward_ || extendVerticalBackward_) start = std::max(start - 1, 0);
  else end = end - 1;
  if (end < start) std::swap(start, end);
  Select(start, end);
}

void CXTextView::ArrowRight(bool shift) {
  TextEditRecord* te = textRecord_;
  int32_t start = te->selStart, end = te->selEnd;
  if (!shift) {
    extendHorizontalBackward_ = 0;
    // Moves on from the selection's end, not its start: 4 to 7 gives a caret at 8, held at the
    // text's length.
    int32_t caret = std::min<int32_t>(end + 1, te->teLength);
    const uint8_t* text = TextOf(te);
    // Landing on the second byte of a double-byte character steps over it, so the caret does not
    // split the pair.
    if (caret < te->teLength && text && ByteKindInScript(text, caret, kSystemScript) == kByteSecond) ++caret;
    Select(caret, caret);
    return;
  }
  if (start == end) extendHorizontalBackward_ = 0;
  if (extendHorizontalBackward_ || extendVerticalBackward_) start = start + 1;
  else end = std::min<int32_t>(end + 1, te->teLength);
  // A caret at 5 with extendVerticalBackward_ still set moves the start to 6 past the end at 5;
  // the swap makes that 5 to 6.
  if (end < start) std::swap(start, end);
  Select(start, end);
}

void CXTextView::ArrowUp(bool shift) {
  TextEditRecord* te = textRecord_;
  const int32_t oldStart = te->selStart, oldEnd = te->selEnd;
  if (!shift) {
    TextEditKey(kTextEditUp, te);
    extendVerticalBackward_ = 0;
    return;
  }
  // The start is the moving side: the selection is collapsed there, moved up a line by the record,
  // and stretched again to the old end.
  if (extendVerticalBackward_) {
    Select(oldStart, oldStart);
    TextEditKey(kTextEditUp, te);
    Select(te->selStart, oldEnd);
    return;
  }
  if (oldStart == oldEnd) extendVerticalBackward_ = 1;
  // Now the end moves. The record moves a bare caret by lines, so the selection is collapsed onto
  // the end first and rebuilt from where the caret lands.
  Select(oldEnd, oldEnd);
  TextEditKey(kTextEditUp, te);
  const int32_t point = te->selStart;
  Invalidate(kInvalNative);
  // The moving end has crossed the fixed start, so the selection turns backward: 10 to 12 with the
  // caret landing on 2 becomes 2 to 10. Landing on 20 from 10 to 30 merely shrinks it to 10 to 20.
  if (point < oldStart) {
    extendVerticalBackward_ = 1;
    Select(point, oldStart);
  } else {
    Select(oldStart, point);
  }
}

void CXTextView::ArrowDown(bool shift) {
  TextEditRecord* te = textRecord_;
  const int32_t oldStart = te->selStart, oldEnd = te->selEnd;
  if (!shift) {
    TextEditKey(kTextEditDown, te);
    extendVerticalBackward_ = 0;
    return;
  }
  if (extendVerticalBackward_) {
    // The start moves down towards the fixed end.
    Select(oldStart, oldStart);
    TextEditKey(kTextEditDown, te);
    const int32_t point = te->selStart;
    // Past the old end the selection turns forward: 5 to 12 with the caret landing on 15 becomes
    // 12 to 15, while landing on 9 gives 9 to 12.
    if (point > oldEnd) {
      extendVerticalBackward_ = 0;
      Select(oldEnd, point);
    } else {
      Select(point, oldEnd);
    }
    return;
  }
  if (oldStart == oldEnd) extendVerticalBackward_ = 0;
  // Extended forward, the end goes down a line and the start stays fixed.
  Select(oldEnd, oldEnd);
  TextEditKey(kTextEditDown, te);
  const int32_t point = te->selStart;
  Invalidate(kInvalNative);
  Select(oldStart, point);
}

// The key's character in the Mac set, each byte the key filter takes typed.
// 1 when nothing was typed.
int32_t CXTextView::TypeCharacter(VKeyEvent& event) {
  // The limit holds for typed characters; this check is not on the path of SetText or paste.
  if (textRecord_->teLength >= kTextViewTypingLimit) return 1;
  uint8_t bytes[8];
  int32_t count = 0;
  const char16_t character = event.GetCharacter();
  if (character != 0) {
    const char16_t* source = &character;
    uint8_t* destination = bytes;
    if (gTextConverter) {
      const int32_t language = gTextConverter->GetLanguage();
      // In these languages one character may need two bytes, so the converter gets the whole
      // buffer; in others it gets room for a single byte.
      if (language == kJapanese || language == kKorean || language == kKoreanJohab)
        gTextConverter->ToMacFromUnicode(source, destination, bytes + sizeof bytes, 1);
      else
        gTextConverter->ToMacFromUnicodeChar(source, destination, bytes + 1);
      // The converter moves the destination on, so the distance is the number of bytes written.
      count = int32_t(destination - bytes);
    } else if (character < 128) {
      bytes[count++] = uint8_t(character);
    }
  } else if (event.GetKeyCode() == kTextEditTab) {
    bytes[count++] = uint8_t(kTextEditTab);
  }
  bool typed = false;
  for (int32_t i = 0; i < count; ++i) {
    // Each byte is tested by itself, so some bytes of a character may be typed and others dropped.
    if (!VSystem::IsCharOfKind(bytes[i], 0)) continue;
    TextEditKey(bytes[i], textRecord_);
    typed = true;
  }
  // Nothing passed the filter: the key counts as not handled, and the modified mark and the
  // selection direction stay.
  if (!typed) return 1;
  modified_ = 1;
  extendHorizontalBackward_ = extendVerticalBackward_ = 0;
  return 0;
}

// ---- activation, focus, idle

void CXTextView::SetWindowActive(bool flag) {
  if (textRecord_ && IsVisible() && (flag || IsFocused())) {
    VPortSetter setter(textRecord_->inPort);
    VRecordClip clip(textRecord_);
    if (flag) TextEditActivate(textRecord_);
    else TextEditDeactivate(textRecord_);
  }
  VScrolledView::SetWindowActive(flag);
}

void CXTextView::TakeFocus() {
  // The base class first: the record is touched only if the view really has the focus afterwards.
  VScrolledView::TakeFocus();
  if (!CanShowText() || !IsFocused()) return;
  VPortSetter setter(textRecord_->inPort);
  VRecordClip clip(textRecord_);
  // Brings back what LoseFocus saved or what SetSelection set while the view had no focus.
  Select(savedSelStart_, savedSelEnd_);
  TextEditActivate(textRecord_);
}

void CXTextView::LoseFocus(VFrame* newFocus) {
  // Done before the base call, while the view still counts as focused.
  if (CanShowText() && IsFocused()) {
    VPortSetter setter(textRecord_->inPort);
    VRecordClip clip(textRecord_);
    TextEditDeactivate(textRecord_);
    savedSelStart_ = textRecord_->selStart;
    savedSelEnd_ = textRecord_->selEnd;
  }
  VScrolledView::LoseFocus(newFocus);
}

void CXTextView::Idle(int16_t flag) {
  VScrolledView::Idle(flag);
  // Only the focused view passes idle time to its record, so one caret blinks at a time.
  if (!CanShowText() || !IsFocused()) return;
  VPortSetter setter(textRecord_->inPort);
  VRecordClip clip(textRecord_);
  TextEditIdle(textRecord_);
}

// ---- edit commands

bool CXTextView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // Codes outside undo to select-all, and any code without a record, go to the base class; the
  // rest are answered here with true.
  if (code < kEditUndo || code > kEditSelectAll || !textRecord_)
    return VScrolledView::HandleMessage(sender, code, value);
  VPortSetter setter(textRecord_->inPort);
  switch (code) {
    case kEditCut:
      // A cut the clipboard refused leaves the text as it was.
      if (TextEditCut(textRecord_) != 0) {
        SysBeep(1);
        break;
      }
      UpdateContentSize(true);
      modified_ = 1;
      break;
    case kEditCopy:
      if (TextEditCopy(textRecord_) != 0) SysBeep(1);
      break;
    case kEditPaste:
      // A negative length means that the clipboard holds nothing of this type, and the paste ends
      // without a beep.
      if (ClipboardDataLength(kTextPasteType) < 0) break;
      if (TextEditPasteStyled(textRecord_) != 0) {
        SysBeep(1);
        break;
      }
      // Pasted styles may change line heights, so the layout is renewed before the content is
      // measured.
      TextEditRelayout(textRecord_);
      UpdateContentSize(true);
      modified_ = 1;
      break;
    case kEditClear:
      extendHorizontalBackward_ = extendVerticalBackward_ = 0;
      // With a bare caret, Clear removes the next character, as the Delete key does.
      WidenEmptySelection();
      TextEditDelete(textRecord_);
      UpdateContentSize(true);
      modified_ = 1;
      break;
    case kEditSelectAll:
      Select(0, kWholeText);
      break;
    default:  // undo and redo belong to the sheet
      break;
  }
  return true;
}

int32_t CXTextView::GetEditFlags() {
  if (!textRecord_ || textRecord_->teLength == 0) return kEditFlagPaste;
  int32_t flags = kEditFlagPaste | kEditFlagClear;
  // Select-all is not offered when the whole text is selected already.
  if (!(textRecord_->selStart == 0 && textRecord_->selEnd >= textRecord_->teLength)) flags |= kEditFlagSelectAll;
  if (textRecord_->selStart != textRecord_->selEnd) flags |= kEditFlagCut | kEditFlagCopy;
  return flags;
}

bool CXTextView::CanPasteType(uint32_t type) { return type == kTextPasteType; }

// ---- text and selection

void CXTextView::SetTextHook(VTextHook* hook) {
  // Setting the same hook again must not reach the delete, which would free the hook still in use.
  if (hook == textHook_) return;
  delete textHook_;
  textHook_ = hook;
}

int16_t CXTextView::GetTextLength(bool selectionOnly) const {
  if (!textRecord_) return 0;
  // Counts bytes, so a double-byte character counts as two.
  return selectionOnly ? int16_t(textRecord_->selEnd - textRecord_->selStart) : textRecord_->teLength;
}

void CXTextView::GetSelection(int16_t* start, int16_t* end) const {
  *start = textRecord_ ? textRecord_->selStart : 0;
  *end = textRecord_ ? textRecord_->selEnd : 0;
}

int16_t CXTextView::GetSelectionStart() const { return textRecord_ ? textRecord_->selStart : 0; }

uint8_t CXTextView::GetCaretPlace() const {
  // The same answer as for an empty text, where the selection's end 0 is both start (0x10) and end
  // (0x01).
  if (!textRecord_) return 0x11;
  uint8_t place = 0;
  if (textRecord_->selEnd == 0) place |= 0x10;
  if (textRecord_->selEnd >= textRecord_->teLength) place |= 0x01;
  return place;
}

void CXTextView::SetSelection(int32_t start, int32_t end) {
  if (!textRecord_) return;
  const int32_t length = textRecord_->teLength;
  // In a text of 10, asking for 8 to 20 gives 8 to 10, and 7 to 3 gives a caret at 7, as the end
  // is held at or above the start.
  savedSelStart_ = int16_t(std::clamp(start, 0, length));
  savedSelEnd_ = int16_t(std::clamp(end, int32_t(savedSelStart_), length));
  if (IsVisible() && IsFocused()) {
    VPortSetter setter(textRecord_->inPort);
    Select(savedSelStart_, savedSelEnd_);
  } else {
    // Kept for the next focus; the record shows it already.
    textRecord_->selStart = savedSelStart_;
    // Written straight into the record, without the drawing a selection call may do; TakeFocus
    // selects the saved pair later.
    textRecord_->selEnd = savedSelEnd_;
  }
}

char16_t CXTextView::CharAt(int32_t position) const {
  // Positions count from 1; 0, positions past the end and a missing record give 0.
  if (!textRecord_ || position < 1 || position > textRecord_->teLength) return 0;
  const uint8_t* text = TextOf(textRecord_);
  if (!text) return 0;
  const uint8_t byte = text[position - 1];
  if (gTextConverter) return gTextConverter->MacCharToUnicode(byte);
  return byte < 128 ? char16_t(byte) : 0;
}

int32_t CXTextView::CopyTextToBuffer(void* buffer, int32_t size, bool selectionOnly) const {
  if (!textRecord_ || !buffer || size <= 0) return 0;
  Handle handle = TextEditTextHandle(textRecord_);
  if (!handle) return 0;
  const int32_t from = selectionOnly ? textRecord_->selStart : 0;
  const int32_t to = selectionOnly ? textRecord_->selEnd : textRecord_->teLength;
  // At most size bytes are copied and no closing zero is added; the answer is the number copied.
  const int32_t count = std::min(std::max(to - from, 0), size);
  const uint8_t state = GetHandleFlags(handle);
  // Locked so the block stays in place during the copy. The earlier flags are put back rather than
  // a plain unlock, as the handle may have been locked before.
  LockHandle(handle);
  std::copy_n(reinterpret_cast<const uint8_t*>(*handle) + from, count, static_cast<uint8_t*>(buffer));
  SetHandleFlags(handle, state);
  return count;
}

void CXTextView::GetText(VString* text, bool selectionOnly) {
  if (!text) return;
  // A hook supplies its own text and is not told about selectionOnly.
  if (textHook_) {
    textHook_->GetText(text, this);
    return;
  }
  if (!textRecord_) {
    text->SetCString("", kCharSetMac);
    return;
  }
  const int32_t from = selectionOnly ? textRecord_->selStart : 0;
  const int32_t to = selectionOnly ? textRecord_->selEnd : textRecord_->teLength;
  const uint8_t* bytes = TextOf(textRecord_);
  if (!bytes || to <= from) {
    text->SetCString("", kCharSetMac);
    return;
  }
  text->SetFromBytes(bytes, from, to - from, kCharSetMac);
}

void CXTextView::SetText(const VValue* value, bool replaceAll) {
  if (textHook_) {
    textHook_->SetText(value, this);
    return;
  }
  if (!textRecord_) return;
  const auto* string = dynamic_cast<const VString*>(value);
  // Null, a value that is no string and an empty string all clear the whole text, whatever
  // replaceAll says.
  if (!string || string->GetLength() == 0) {
    ClearText(true);
    return;
  }
  // Bytes already in the Mac set go in without a copy; the string is locked only while they are
  // read.
  if (string->GetCharSet() == kCharSetMac && string->GetCharSize() == 1) {
    auto* mutableString = const_cast<VString*>(string);
    const void* bytes = mutableString->LockText();
    InsertText(bytes, string->GetLength(), replaceAll);
    mutableString->UnlockText();
    return;
  }
  // Any other set: through a buffer that a double-byte text always fits.
  const int32_t size = 2 * string->GetLength() + 100;
  Handle buffer = AllocHandle(size);
  if (!buffer) return;
  LockHandle(buffer);
  const int32_t count = string->GetTextBytes(*buffer, size - 1, kCharSetMac);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*buffer);
  // The text ends at the first zero byte or at count, whichever comes first; a negative count is
  // taken as 0.
  const int32_t length = std::max(int32_t(std::find(bytes, bytes + std::max(count, 0), 0) - bytes), 0);
  InsertText(bytes, length, replaceAll);
  FreeHandle(buffer);
}

void CXTextView::InsertText(const void* bytes, int32_t length, bool replaceAll) {
  if (!textRecord_) return;
  {
    VPortSetter setter(textRecord_->inPort);
    if (replaceAll) Select(0, kWholeText);
    // Deletes the selection, which is the whole text after replaceAll; otherwise the new bytes
    // take the place of what was selected.
    TextEditDelete(textRecord_);
    if (bytes && length > 0) TextEditInsert(bytes, length, textRecord_);
  }
  // A replaced text is shown from its beginning. The scroll comes before measuring, so the new
  // size is worked out from the top position.
  if (replaceAll && (scrollX_ != 0 || scrollY_ != 0)) ScrollTo(0, 0, true, kInvalNone);
  UpdateContentSize(false);
}

void CXTextView::ClearText(bool selectAll) {
  if (!textRecord_) return;
  {
    VPortSetter setter(textRecord_->inPort);
    if (selectAll) Select(0, kWholeText);
    // Without selectAll only the present selection goes, and the scroll position stays.
    TextEditDelete(textRecord_);
  }
  if (selectAll) ScrollTo(0, 0, true, kInvalNone);
  {
    VPortSetter setter(textRecord_->inPort);
    // The height is taken from the lines, so they are laid out anew before UpdateContentSize
    // measures them.
    TextEditRelayout(textRecord_);
  }
  UpdateContentSize(false);
  modified_ = 1;
}

// ---- styles

void CXTextView::AfterStyleChange() {
  {
    // A style may change line breaks and heights, hence the order: layout, content size, scroll to
    // the selection, repaint.
    VPortSetter setter(textRecord_->inPort);
    TextEditRelayout(textRecord_);
  }
  UpdateContentSize(true);
  ScrollToSelection();
  Invalidate(kInvalNative);
}

void CXTextView::ApplyStyle(int16_t mode, const TextEditStyle& style, bool redraw, bool keepSelection) {
  VPortSetter setter(textRecord_->inPort);
  // A plain text takes any style as a whole, so keepSelection counts only for styled text, where
  // true limits the change to the selection.
  const bool whole = plainText_ || !keepSelection;
  const int16_t start = textRecord_->selStart, end = textRecord_->selEnd;
  if (whole) {
    // Saved because selecting the whole text overwrites the user's selection, which comes back
    // after the style is set.
    savedSelStart_ = start, savedSelEnd_ = end;
    Select(0, kWholeText);
  }
  TextEditSetStyle(mode, &style, redraw, textRecord_);
  if (whole) Select(savedSelStart_, savedSelEnd_);
}

void CXTextView::ToggleFace(uint8_t face, bool keepSelection) {
  if (!textRecord_) return;
  if (plainText_) {
    // One style for the whole text: the bits are added, never taken away.
    uint8_t present = 0;
    {
      // The whole text is selected just to ask for its common style, then the selection is put
      // back.
      VPortSetter setter(textRecord_->inPort);
      const int16_t start = textRecord_->selStart, end = textRecord_->selEnd;
      Select(0, kWholeText);
      int16_t mode = kTextEditFace;
      TextEditStyle current{};
      // If the text has no single face, present stays 0 and only the new bits are set below.
      if (TextEditContinuousStyle(&mode, &current, textRecord_)) present = current.face;
      Select(start, end);
    }
    // A present face of 1 with 2 asked for gives 3.
    const TextEditStyle style{0, uint8_t(present | face), 0, 0, RGBColor{0, 0, 0}};
    ApplyStyle(kTextEditFace, style, true, false);
  } else {
    const TextEditStyle style{0, face, 0, 0, RGBColor{0, 0, 0}};
    // Styled text can lose a face as well: the toggle flag goes along with the face mode.
    ApplyStyle(int16_t(kTextEditToggleFace | kTextEditFace), style, true, keepSelection);
  }
  AfterStyleChange();
}

void CXTextView::ToggleBold(bool keepSelection) {
  // Face bits: 1 is bold, 2 italic and 4 underline, so they can be combined.
  ToggleFace(1, keepSelection);
  modified_ = 1;
}

void CXTextView::ToggleItalic(bool keepSelection) {
  ToggleFace(2, keepSelection);
  modified_ = 1;
}

void CXTextView::ToggleUnderline(bool keepSelection) {
  ToggleFace(4, keepSelection);
  modified_ = 1;
}

void CXTextView::SetFace(uint8_t face, bool keepSelection) {
  if (!textRecord_) return;
  const TextEditStyle style{0, face, 0, 0, RGBColor{0, 0, 0}};
  ApplyStyle(kTextEditFace, style, true, keepSelection);
  AfterStyleChange();
}

void CXTextView::SetSize(double size, bool keepSelection, bool inPixels) {
  if (!textRecord_) return;
  if (!inPixels) ConvertPointSize(&size, true);
  // The style keeps a 16-bit size of at least 1: 0.3 rounds to 0 and becomes 1.
  const int16_t pixels = int16_t(std::clamp(std::lround(size), 1L, 32767L));
  const TextEditStyle style{0, 0, 0, pixels, RGBColor{0, 0, 0}};
  ApplyStyle(kTextEditSize, style, true, keepSelection);
  AfterStyleChange();
  modified_ = 1;
}

bool CXTextView::SetFontByName(const VString* family, bool keepSelection) {
  // The name becomes a number through gSystem, so before that exists the font cannot be set.
  if (!textRecord_ || !family || !gSystem) return false;
  const int16_t number = gSystem->GetFontNumber(family);
  const TextEditStyle style{number, 0, 0, 0, RGBColor{0, 0, 0}};
  ApplyStyle(kTextEditFont, style, false, keepSelection);
  AfterStyleChange();
  modified_ = 1;
  return true;
}

void CXTextView::SetLineHeight(int16_t lineHeight, int16_t ascent) {
  if (!textRecord_) return;
  // Only the first style is changed, which in a plain text is the one style of all its characters.
  if (!textRecord_->styleTable.empty()) {
    textRecord_->styleTable.front().lineHeight = lineHeight;
    textRecord_->styleTable.front().ascent = ascent;
  }
  {
    VPortSetter setter(textRecord_->inPort);
    TextEditRelayout(textRecord_);
  }
  UpdateContentSize(false);
}

void CXTextView::SetMargins(int16_t horizontal, int16_t vertical) {
  if (!textRecord_ || (horizontal == marginH_ && vertical == marginV_)) return;
  // Working with differences keeps the scroll offset between the two rectangles: margins going
  // from 2 to 5 move the left in by 3 and the right by 3, so the text is 6 narrower.
  const int32_t dh = horizontal - marginH_, dv = vertical - marginV_;
  Rect& view = textRecord_->viewRect;
  view = Rect{int16_t(view.top + dv), int16_t(view.left + dh), int16_t(view.bottom - dv), int16_t(view.right - dh)};
  Rect& destination = textRecord_->destRect;
  destination.left = int16_t(destination.left + dh);
  destination.top = int16_t(destination.top + dv);
  destination.right = int16_t(destination.right - dh);
  destination.bottom = kDestinationBottom;
  // Updated before the content is measured, since the height includes both vertical margins.
  marginH_ = horizontal, marginV_ = vertical;
  {
    VPortSetter setter(textRecord_->inPort);
    TextEditRelayout(textRecord_);
  }
  UpdateContentSize(false);
}

void CXTextView::ConvertPointSize(double* size, bool toPixels) const {
  // Without device scaling or a port the size stays as given, so points count as pixels.
  if (!size || !deviceScaled_ || !textRecord_ || !textRecord_->inPort) return;
  VPortSetter setter(textRecord_->inPort);
  // At 96 pixels an inch 12 points become 16 pixels, and 16 pixels become 12 points again.
  const int32_t resolution = win::GetDeviceCaps(setter.GetDeviceContext(), win::LOGPIXELSY);
  if (resolution <= 0) return;
  *size = toPixels ? *size * resolution / 72.0 : *size * 72.0 / resolution;
}

// ---- scrolling the selection, paragraphs, ports

void CXTextView::ScrollToSelection() {
  if (!textRecord_) return;
  VPortSetter setter(textRecord_->inPort);
  // The record scrolls by moving its destination rectangle, so the distance it moved is read back
  // afterwards.
  const int16_t left = textRecord_->destRect.left, top = textRecord_->destRect.top;
  // Automatic scrolling is on only for this call; at other times the view alone decides the scroll
  // position.
  TextEditAutoView(true, textRecord_);
  TextEditShowSelection(textRecord_);
  TextEditAutoView(false, textRecord_);
  const int32_t dh = textRecord_->destRect.left - left, dv = textRecord_->destRect.top - top;
  if (dh != 0 || dv != 0) {
    // A destination top going from 10 to -2 is a change of -12, so scrollY_ grows by 12 and agrees
    // with the record again.
    scrollX_ -= dh, scrollY_ -= dv;
    UpdateOrigin(parent_ && parent_->IsScrolledView());
  }
  // The bars are laid out even when nothing moved, as the content size may have changed just
  // before.
  if (VScroller* scroller = ScrollerOf(parent_)) scroller->Layout(kInvalNative);
}

bool CXTextView::GetParagraphAt(VString* text, int32_t* position, int32_t* end) const {
  // position goes in as any place in the text and comes back as its paragraph's start; a place
  // outside the text gives false.
  if (!textRecord_ || !position || *position < 0 || *position > textRecord_->teLength) return false;
  const uint8_t* bytes = TextOf(textRecord_);
  const int32_t length = textRecord_->teLength;
  int32_t start = 0;
  int32_t at = 0;
  for (;; ++at) {
    const bool stop = at >= length || bytes[at] == kReturn;
    // In "ab", return, "cd", position 4 passes the return at 2, sets the start to 3 and stops at
    // the end, 5. Position 2, on the return itself, belongs to the first paragraph, 0 to 2. The
    // closing return is not part of the range.
    if (stop && at >= *position) break;
    if (stop) start = at + 1;
  }
  *position = start;
  if (end) *end = at;
  if (text) {
    if (at > start) text->SetFromBytes(bytes, start, at - start, kCharSetMac);
    else text->SetCString("", kCharSetMac);
  }
  return true;
}

void CXTextView::AttachToWindowPort(VFrame* frame) {
  if (!frame || !textRecord_) return;
  // Only the port is switched; the rectangles keep their coordinates. A frame without a window
  // leaves the old port in place.
  if (WindowPtr window = frame->GetWindowRecord()) textRecord_->inPort = &window->port;
}
