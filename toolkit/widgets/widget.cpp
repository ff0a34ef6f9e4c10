/*
 * Gives toolkit widgets their common state and default behaviour: placement in a window, drawing,
 * hit testing, focus, drag feedback, scroll bars and pop-up menus. Init stores the settings, lets
 * Create build the widget's own parts and then adds it to the owner window. Draw paints frame and
 * focus ring first, then the content, and many other methods are neutral defaults that do nothing
 * or decline. Areas to repaint derive from bounds, which is kept well formed, and from
 * GetFrameBounds, which adds the margin and any attached bars.
 */
#include "toolkit/widgets/widget.h"

#include "foundation/text/port_saver.h"
#include "platform/gfx/pattern.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/widgets/menu_builder.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_services.h"

namespace {

constexpr int16_t kFrameOutset = 5;
constexpr int16_t kBarWidth = 16;
constexpr int16_t kWatchCursor = 4;

// Bottom raised to top, right raised to left.
Rect WellFormed(const Rect& r) {
  Rect out = r;
  if (out.bottom < out.top) out.bottom = out.top;
  if (out.right < out.left) out.right = out.left;
  return out;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void InsetBy(Rect* r, int16_t d) {
  r->top = int16_t(r->top + d);
  r->left = int16_t(r->left + d);
  r->bottom = int16_t(r->bottom - d);
  r->right = int16_t(r->right - d);
}

LookPart BlankLookPart() {
  LookPart part{};
  return part;
}

// The toolkit draws its frames through the dialog look (a constant routine).
void DrawThroughDialogLook(LookPart* part) { DialogLookRoutine(part); }

void OutlineInXorGrey(const Rect* r) {
  PenState pen;
  SavePenState(&pen);
  SetPenSize(2, 2);
  SetPenPattern(&gfx::kGrayPattern);
  // In exclusive-or mode a second drawing of the same rectangle restores the pixels, so an outline
  // can be removed without a repaint.
  SetPenMode(gfx::kPatXor);
  OutlineRect(r);
  RestorePenState(&pen);
}

}  // namespace

ItemStyle DefaultItemStyle() {
  ItemStyle style{};
  style.font = ShellGlobals.defaultFontNumber;
  style.size = ShellGlobals.defaultFontSize;
  style.maxLength = -1;
  style.hasMaxLength = 0;
  style.styleValueA = -1;
  style.styleValueB = -1;
  style.tag = 0;
  return style;
}

Widget::Widget() : font(ShellGlobals.defaultFontNumber), size(ShellGlobals.defaultFontSize) {}

Widget::~Widget() = default;

bool Widget::DoCommand(intptr_t, int32_t, int32_t) { return false; }

// Answers -1 when Create fails or there is no owner, otherwise what AddItem answers. A null style
// keeps the constructor's font and size, and a null rect keeps the present bounds.
int32_t Widget::Init(ToolkitWindow* window, const Rect* rect, bool isEnabled, const void* data,
                     const ItemStyle* style, int32_t position) {
  owner = window;
  // The length limits in the style are not stored here; Create can read them from the style it is
  // given.
  if (style != nullptr) {
    tag = style->tag;
    styleValueA = style->styleValueA;
    styleValueB = style->styleValueB;
    font = style->font;
    size = style->size;
    face = style->face;
    justification = style->justification;
  }
  if (rect != nullptr) bounds = WellFormed(*rect);
  // Runs after owner, style and bounds are set, so an override can rely on them. On failure the
  // widget is never added to the window.
  if (!Create(data, style)) return -1;
  SetEnabled(isEnabled, true);
  if (owner == nullptr) return -1;
  return owner->AddItem(this, position);
}

void Widget::DrawDecorations() {
  Rect frame;
  GetFrameBounds(&frame);
  // Draw does not reset this clip before DrawContent and DrawAfter, so by default they too are
  // limited to the frame area.
  ClipToRect(&frame);
  if (frameStyle != kFrameNone) DrawFrame();
  // The test for a non-negative itemIndex keeps a widget without a place in the window from
  // matching a focusIndex that is negative as well.
  if (drawsFocusRing && acceptsFocus && owner != nullptr && itemIndex >= 0 &&
      owner->focusIndex == itemIndex)
    DrawFocusRing();
}

void Widget::DrawAfter() {}

void Widget::Draw() {
  if (IsShown()) {
    DrawDecorations();
    DrawContent();
    DrawAfter();
    return;
  }
  // A widget that is not shown still paints: it wipes its bounds with the window's background, so
  // nothing of its earlier picture remains.
  RGBColor savedBack;
  GetBackRGB(&savedBack);
  // White is the colour used if ToolkitWindowBackground leaves the value unchanged.
  RGBColor windowBack = {0xFFFF, 0xFFFF, 0xFFFF};
  ToolkitWindowBackground(&windowBack);
  SetBackRGB(&windowBack);
  ClipToRect(&bounds);
  EraseRectArea(&bounds);
  SetBackRGB(&savedBack);
}

void Widget::DrawContent() {}

void Widget::AdjustCursor(Point, int16_t) { SetArrowCursor(); }

bool Widget::HitTest(Point where) {
  // The right and bottom edges are outside: with left 10 and right 50, positions 10 to 49 hit and
  // 50 does not, so two adjoining widgets never claim the same point. Disabled or inactive widgets
  // are never hit.
  return enabled && active && where.v >= bounds.top && where.v < bounds.bottom &&
         where.h >= bounds.left && where.h < bounds.right;
}

bool Widget::Idle() { return false; }

void Widget::Invalidate() {
  if (owner == nullptr || owner->toolboxWindow == nullptr) return;
  // InvalRect works on the current port, so the owner's port is made current for the call and the
  // earlier one comes back when saver goes out of scope.
  PortSaver saver(&owner->toolboxWindow->port);
  InvalRect(&bounds);
}

void Widget::Click(Point, int16_t, bool) {}

void Widget::MouseMoved(Point) {}

void Widget::BeginDrag(Point, DragTracker*) {}

void Widget::DrawDragFeedback(Point where, DragTracker* tracker, bool) {
  if (tracker == nullptr) return;
  // The outline moves by the distance from lastPoint: from h 100 to h 107 it shifts 7 to the
  // right. lastPoint is only read here, so the caller must advance it between calls.
  int16_t dh = int16_t(where.h - tracker->lastPoint.h);
  int16_t dv = int16_t(where.v - tracker->lastPoint.v);
  tracker->outline.top = int16_t(tracker->outline.top + dv);
  tracker->outline.bottom = int16_t(tracker->outline.bottom + dv);
  tracker->outline.left = int16_t(tracker->outline.left + dh);
  tracker->outline.right = int16_t(tracker->outline.right + dh);
  OutlineInXorGrey(&tracker->outline);
}

void Widget::EndDrag(Point, DragTracker*) {}

FourCharCode Widget::DropAction(Point, FourCharCode, RgnHandle, DragTracker*) {
  return kDropRefused;
}

bool Widget::GetDragData(FourCharCode, void**, int32_t*) { return false; }

int32_t Widget::ReceiveDrop(ToolkitWindow*, Point, const void*, int32_t, FourCharCode) {
  return 0;
}

void Widget::FreeDragData(FourCharCode, void* data) {
  // Data is released with FreeBlock, so a widget that hands out drag data allocated in another way
  // must override this.
  if (data != nullptr) FreeBlock(Ptr(data));
}

bool Widget::ScrollRequest(int16_t, int16_t, int16_t*, bool) { return true; }

bool Widget::HandleKey(int16_t character, int16_t) {
  // Keys only scroll here, so without a vertical bar, or for a character not listed, false tells
  // the caller that the key was not used.
  if (verticalBar == nullptr) return false;
  int16_t part;
  switch (character) {
    case 1: part = 1; break;    // Home: to the start
    case 4: part = 2; break;    // End: to the end
    case 11: part = 22; break;  // Page Up
    case 12: part = 23; break;  // Page Down
    default: return false;
  }
  verticalBar->ScrollByPart(part);
  return true;
}

bool Widget::CanFocus() { return enabled && active && acceptsFocus; }

// Unlike Invalidate, this does not switch ports: the widget's window must already be the current
// port.
void Widget::InvalidateFrame() {
  Rect frame;
  GetFrameBounds(&frame);
  InvalRect(&frame);
}

bool Widget::Cut() { return false; }
bool Widget::Copy() { return false; }
bool Widget::Paste() { return false; }
bool Widget::Clear() { return false; }
bool Widget::SelectAll() { return false; }

bool Widget::IsEnabled() { return enabled != 0; }

void Widget::SetEnabled(bool flag, bool redraw) {
  enabled = flag ? 1 : 0;
  if (redraw) Invalidate();
}

bool Widget::IsActive() { return active != 0; }

void Widget::SetActive(bool flag) {
  active = flag ? 1 : 0;
  Invalidate();
}

void Widget::GetFrameBounds(Rect* rect) {
  Rect r = bounds;
  // A negative inset grows the rectangle by 5 on each side. Bounds of top 10, left 10, bottom 50,
  // right 110 with a vertical bar give 5, 5, 55, 131, the right edge being 110 + 5 + 16.
  InsetBy(&r, int16_t(-kFrameOutset));
  if (horizontalBar != nullptr) r.bottom = int16_t(r.bottom + kBarWidth);
  if (verticalBar != nullptr) r.right = int16_t(r.right + kBarWidth);
  if (r.right < r.left) r.left = r.right;
  if (r.bottom < r.top) r.top = r.bottom;
  *rect = r;
}

void Widget::SetBounds(const Rect* rect, bool redraw) {
  Rect r = WellFormed(*rect);
  // Compared after the rectangle is made well formed, so setting equal bounds causes no repaint.
  if (SameRect(r, bounds)) return;
  // Invalidate works from bounds, so it is called before the change for the old area and after it
  // for the new one.
  if (redraw) Invalidate();
  bounds = r;
  if (redraw) Invalidate();
}

bool Widget::GetRegion(RgnHandle region) {
  SetRectRegion(region, &bounds);
  return true;
}

void Widget::SetText(ConstStringPtr) {}
void Widget::GetText(StringPtr, int16_t) {}

void Widget::SetFrameStyle(int32_t style) { frameStyle = style; }
void Widget::SetTag(int16_t value) { tag = value; }
int16_t Widget::GetTag() { return tag; }

void Widget::SetTextStyle(int16_t fontNumber, int16_t, uint8_t fontFace) {
  font = fontNumber;
  face = fontFace;
}

void Widget::GetTextStyle(int16_t* fontNumber, int16_t* fontSize, uint8_t* fontFace) {
  if (fontNumber != nullptr) *fontNumber = font;
  if (fontSize != nullptr) *fontSize = size;
  if (fontFace != nullptr) *fontFace = face;
}

void Widget::SetValue(int32_t) {}
int32_t Widget::GetValue() { return -1; }
void Widget::SetReference(int32_t) {}
int32_t Widget::GetReference() { return 0; }

Widget* Widget::AttachVerticalBar(Widget* bar) {
  verticalBar = bar;
  // The link goes both ways: the bar is told which widget it scrolls. A null bar only clears this
  // widget's side.
  if (bar != nullptr) bar->SetScrolledWidget(this);
  return bar;
}

Widget* Widget::AttachHorizontalBar(Widget* bar) {
  horizontalBar = bar;
  if (bar != nullptr) bar->SetScrolledWidget(this);
  return bar;
}

void Widget::ContextClick(Point) {}

intptr_t Widget::PopUpMenuAt(Point where, int16_t listId, int16_t* choiceKind) {
  if (Handle watch = LoadCursorResource(kWatchCursor)) SetCursorShape(watch);
  // popupBuilder is set only while this call runs, which is how an override of PrepareMenu reaches
  // the menu.
  popupBuilder = new MenuBuilder;
  if (popupBuilder == nullptr) {
    SetArrowCursor();
    if (choiceKind != nullptr) *choiceKind = 0;
    return 0;
  }
  popupBuilder->Fill(listId);
  // Must stay between Fill and PopUp: the items exist by now, while the formats sub-menu is still
  // empty and follows the valueType set here.
  PrepareMenu();
  SetArrowCursor();
  intptr_t choice = popupBuilder->PopUp(where, choiceKind);
  // Deleting the builder disposes its menus. The choice remains valid, as it is a number or a
  // separate block that the caller must free when the kind is kSubMenuFormats.
  delete popupBuilder;
  popupBuilder = nullptr;
  return choice;
}

void Widget::MarkChanged() {}
ControlHandle Widget::GetControl() { return nullptr; }
bool Widget::GetExtraUpdateRegion(RgnHandle) { return false; }
// The answer of Hit is dropped, so a caller that needs to know whether the press was handled must
// call Hit itself.
void Widget::Press(Point where, int16_t modifiers) { Hit(where, modifiers); }
void Widget::Open(Point where, int16_t modifiers) { DoubleClick(where, modifiers); }
bool Widget::DoubleClick(Point, int16_t) { return false; }
bool Widget::Hit(Point, int16_t) { return false; }
void Widget::PrepareMenu() {}

void Widget::DrawFrame() {
  Rect r = bounds;
  if (horizontalBar != nullptr) r.bottom = int16_t(r.bottom + kBarWidth);
  if (verticalBar != nullptr) r.right = int16_t(r.right + kBarWidth);
  RGBColor savedFore, savedBack;
  GetForeRGB(&savedFore);
  GetBackRGB(&savedBack);
  if (frameStyle == kFrameBlack) {
    RGBColor black = {0, 0, 0};
    SetForeRGB(&black);
    // The black line lies one pixel outside the bounds and any bars, so it does not cover the
    // content.
    InsetBy(&r, -1);
    OutlineRect(&r);
  } else if (frameStyle == kFrameLook) {
    LookPart part = BlankLookPart();
    part.kind = kLookDrawPart;
    part.subKind = 8;
    part.variant = 4;
    part.bounds = r;
    // The look is given a rectangle one pixel inside the area, unlike the black frame, which goes
    // outside it.
    InsetBy(&part.bounds, 1);
    part.foreColor = kToolkitFrameForeColor;
    part.backColor = kToolkitFrameBackColor;
    DrawThroughDialogLook(&part);
  }
  SetForeRGB(&savedFore);
  SetBackRGB(&savedBack);
}

void Widget::DrawFocusRing() {
  PenState pen;
  SavePenState(&pen);
  Rect r;
  GetFrameBounds(&r);
  RGBColor black = {0, 0, 0};
  RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
  SetForeRGB(&black);
  SetBackRGB(&white);
  ResetPen();
  // The frame lies 5 outside the bounds, so an inset of 4 leaves the ring 1 outside: with left 10
  // the frame is at 5 and the ring at 9. The fallback outline below moves back out by 3, to 6,
  // still within the frame area that DrawDecorations clips to.
  InsetBy(&r, 4);
  LookPart part = BlankLookPart();
  part.kind = kLookDrawPart;
  part.subKind = 8;
  part.bounds = r;
  part.state = kLookEnabled | kLookFocused;
  part.objectType = 23;
  DrawThroughDialogLook(&part);
  if (part.notDrawn) {
    // A look that draws entry frames only in a border style leaves the
    // ring to its caller: the one-pixel black outline the looks give a
    // focused entry area.
    InsetBy(&r, -3);
    OutlineRect(&r);
  }
  RestorePenState(&pen);
}

void Widget::ToggleDropHilite(DragTracker*) {
  Rect frame;
  GetFrameBounds(&frame);
  // Calling this twice with unchanged bounds and bars removes the highlight, so calls must come in
  // pairs.
  OutlineInXorGrey(&frame);
}

void Widget::DropLeave(RgnHandle) {}
void Widget::ActivateChanged(bool) {}
void Widget::FocusChanged(bool) {}
bool Widget::Create(const void*, const ItemStyle*) { return true; }
bool Widget::IsShown() { return true; }
void Widget::SetScrolledWidget(Widget*) {}
void Widget::ScrollByPart(int16_t) {}

void Widget::SetFocusState(bool flag) {
  // Gaining focus draws the ring at once. Losing it only marks the frame area for repainting,
  // since what lay under the ring must be drawn again. FocusChanged is told afterwards in both
  // cases.
  if (drawsFocusRing) {
    if (flag)
      DrawFocusRing();
    else
      InvalidateFrame();
  }
  FocusChanged(flag);
}

WindowPtr Widget::WidgetGetOwnerData() {
  return owner != nullptr ? owner->toolboxWindow : nullptr;
}

void Widget::GetDrawnBounds(Rect* rect) {
  // A widget that can show a ring reports the larger area even while it has no focus, so the
  // answer does not change as focus comes and goes.
  if ((drawsFocusRing && acceptsFocus) || frameStyle != kFrameNone)
    GetFrameBounds(rect);
  else
    *rect = bounds;
}
