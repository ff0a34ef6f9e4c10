/*
 * Lays out, scrolls and splits a pane that shows one content view with its scroll bars, split
 * boxes, borders and corners. A pane is either a leaf holding those parts or a split node holding
 * two sub-panes and a bar, so panes form a binary tree linked upward by parentPane_. Splitting
 * moves the parts into a new first sub-pane and duplicates it for the second; unsplitting deletes
 * one side and moves the other side's parts back up. Presses on a box or bar reach HandleMessage,
 * which runs the drag that splits, moves or unsplits. Content changes climb to the root and come
 * back down to the leaves.
 */
#include "framework/views/split/vpane.h"

#include <algorithm>

#include "framework/core/views/view_layer.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "framework/views/split/vsplit_bar.h"
#include "framework/views/split/vsplitter_dragger.h"

namespace {

constexpr int32_t kPaneBarThickness = VPane::kSplitThickness;
// The look's scroll-bar thickness.
constexpr int16_t kPaneScrollBarMetric = 2;
// The smallest side of a sub-pane, and the room a visible scroll bar adds.
constexpr int32_t kPaneMinimumSide = 16;

// Layout gives room by availability, not by visibility: an absent or unavailable part counts with
// thickness 0 and the content takes its place.
bool PanePartAvailable(const VFrame* frame) { return frame && frame->IsAvailable(); }

// Gives null for an empty slot and for a plain frame, so callers can pass a border slot unchecked
// and only scrolled borders follow the content.
VScrolledView* PaneScrolledPart(VFrame* frame) {
  return frame && frame->IsScrolledView() ? static_cast<VScrolledView*>(frame) : nullptr;
}

// The size of a corner by its rule from the thickness of the border above
// or below it (t) and of the border beside it (l); false when not shown.
bool PaneCornerSize(int16_t rule, int32_t t, int32_t l, int32_t* w, int32_t* h) {
  // With t = 20 and l = 0, rules 0, 2 and 4 give 20 by 20 and rules 1, 3 and 5 show nothing. With
  // t = 20 and l = 15, rules 0, 1, 4 and 5 give 15 by 20 and rules 2 and 3 show nothing. On false,
  // w and h are left untouched.
  switch (rule) {
    case 0:
      if (t <= 0) return false;
      *w = l ? l : t, *h = t;
      return true;
    case 1:
      if (l <= 0) return false;
      *w = l, *h = t ? t : l;
      return true;
    case 2:
      if (t <= 0 || l != 0) return false;
      *w = t, *h = t;
      return true;
    case 3:
      if (l <= 0 || t != 0) return false;
      *w = l, *h = l;
      return true;
    // Rule 0 applies while t is above 0; without it the border beside gives a square, so t = 0 and
    // l = 15 come out as 15 by 15.
    case 4:
      if (t > 0) return PaneCornerSize(0, t, l, w, h);
      if (l <= 0) return false;
      *w = l, *h = l;
      return true;
    case 5:
      if (t <= 0 || l <= 0) return false;
      *w = l, *h = t;
      return true;
    // SetCornerRule stores the number as given, so an unknown rule ends here and hides the corner.
    default:
      return false;
  }
}

}  // namespace

VPane::VPane(VView* parent, bool verticalBar, bool horizontalBar, bool vSplitBox, bool hSplitBox,
             const VRect* bounds)
    : VScroller(parent, verticalBar, horizontalBar, bounds) {
  // The wishes come after the base constructor has had the bar flags, because PlaceBoxByWish makes
  // a box only beside a bar that exists.
  SetVSplitBox(vSplitBox, true);
  SetHSplitBox(hSplitBox, true);
}

// Every part is a child: the view's destructor deletes them.
VPane::~VPane() = default;

// ---- small helpers

void VPane::PutOffView(VFrame* frame) {
  // Takes a part out of sight without touching its shown or available flags. It stays a child of
  // the pane, and a later layout that has room for it places it again.
  if (!frame) return;
  frame->SetPosition(-1000, -1000, kInvalNone);
  frame->SetSize(0, 0, kInvalNone);
}

// Works on the address of the member so that the pointer is already null when the box closes; code
// that runs during Close cannot reach the dying box through the pane.
void VPane::DropBox(VSplitBox** slot) {
  VSplitBox* box = *slot;
  if (!box) return;
  *slot = nullptr;
  box->Close();
  delete box;
}

// Only clears pointers and deletes nothing: the view is on its way out or changing parent. Every
// slot is compared, so a view that is not one of these parts changes nothing.
void VPane::ForgetChild(VFrame* frame) {
  if (frame == firstPane_) firstPane_ = nullptr;
  if (frame == secondPane_) secondPane_ = nullptr;
  if (frame == splitBar_) splitBar_ = nullptr;
  if (frame == hSplitBox_) hSplitBox_ = nullptr;
  if (frame == vSplitBox_) vSplitBox_ = nullptr;
  for (VFrame*& border : borders_)
    if (border == frame) border = nullptr;
}

bool VPane::IsHScrollBarVisible() const { return horizontalBar_ && horizontalBar_->IsVisible(); }
bool VPane::IsVScrollBarVisible() const { return verticalBar_ && verticalBar_->IsVisible(); }

void VPane::SetHScrollBarColor(int32_t rgb) {
  if (horizontalBar_) horizontalBar_->SetTrackColor(rgb);
}

// Climbs the parentPane_ links, which are set only for sub-panes; an unsplit top pane returns
// itself.
VPane* VPane::GetRootPane() {
  VPane* pane = this;
  while (pane->parentPane_) pane = pane->parentPane_;
  return pane;
}

// Appends depth first, first pane before second, so the order is top to bottom or left to right
// within each split. The list is not cleared here, and a leaf adds just itself.
void VPane::CollectLeafPanes(VListOf<VPane*>* list) {
  if (!IsSplit()) {
    list->Append(this);
    return;
  }
  if (firstPane_) firstPane_->CollectLeafPanes(list);
  if (secondPane_) secondPane_->CollectLeafPanes(list);
}

// Compares origins, so the depth of the leaf in the tree does not matter. A split pane answers
// false and leaves the question to its leaves.
bool VPane::TouchesRootTop() { return !IsSplit() && originY_ == GetRootPane()->originY_; }
bool VPane::TouchesRootLeft() { return !IsSplit() && originX_ == GetRootPane()->originX_; }

bool VPane::TouchesRootBottom() {
  VPane* root = GetRootPane();
  return !IsSplit() && originY_ + height_ == root->originY_ + root->height_;
}

bool VPane::TouchesRootRight() {
  VPane* root = GetRootPane();
  return !IsSplit() && originX_ + width_ == root->originX_ + root->width_;
}

// ---- border views

void VPane::SetBorder(int16_t slot, VFrame* view, bool relayout) {
  // A split pane has handed its border slots to its sub-panes, so it takes no border itself; the
  // view passed in then stays untouched with the caller.
  if (IsSplit() || slot < 0 || slot >= kBorderCount) return;
  // Passing the view already in the slot must not delete it. A different one is closed and
  // deleted, because the pane owns its borders, and a null view just empties the slot.
  if (VFrame* old = borders_[slot]; old && old != view) {
    borders_[slot] = nullptr;
    old->Close();
    delete old;
  }
  borders_[slot] = view;
  if (view) view->SetParent(this);
  // SetParent reports the view leaving its old place, which may be a slot
  // of this pane: it belongs to this slot now.
  borders_[slot] = view;
  if (relayout) Layout(kInvalNative);
}

// Empties the slot and hands the view out without closing, deleting or reparenting it. A slot out
// of range or an empty one gives null.
VFrame* VPane::TakeBorder(int16_t slot, bool relayout) {
  if (slot < 0 || slot >= kBorderCount) return nullptr;
  VFrame* view = borders_[slot];
  borders_[slot] = nullptr;
  if (relayout) Layout(kInvalNative);
  return view;
}

bool VPane::IsBorderVisible(int16_t slot) const {
  VFrame* view = GetBorder(slot);
  return view && view->IsVisible();
}

void VPane::ShowBorder(int16_t slot, bool flag, bool relayout) {
  VFrame* view = GetBorder(slot);
  if (!view) return;
  // Both flags change together: the layout measures a border by its availability, so clearing only
  // the shown flag would leave an empty strip where it was.
  view->SetShown(flag);
  view->SetAvailable(flag);
  if (relayout) Layout(kInvalNative);
}

void VPane::SetCornerRule(int16_t corner, int16_t rule) {
  // An unchanged rule returns early and saves a layout; corner numbers index cornerRules_ and are
  // not the border slot numbers.
  if (corner < 0 || corner >= kCornerCount || cornerRules_[corner] == rule) return;
  cornerRules_[corner] = rule;
  Layout(kInvalNative);
}

// Only stores the limits. LayoutBars uses them to decide whether a box is shown, Split and
// MoveSplit to hold the bar back; kNoMinimum switches the limit of its direction off.
void VPane::SetMinimumPaneSizes(int32_t width, int32_t height) { minimumWidth_ = width, minimumHeight_ = height; }

// These are the distances at which DragSplitBar closes a pane, apart from the limits set above.
// With a visible vertical bar the right side needs 16 + 16 = 32, otherwise 16.
void VPane::GetMinimumPaneSizes(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  *left = kPaneMinimumSide, *top = kPaneMinimumSide;
  *right = kPaneMinimumSide + (IsVScrollBarVisible() ? kPaneMinimumSide : 0);
  *bottom = kPaneMinimumSide + (IsHScrollBarVisible() ? kPaneMinimumSide : 0);
}

// ---- scroll bars and split boxes

void VPane::SetHorizontalBar(bool flag, bool relayout) { SetBarWithBox(true, flag, relayout); }
void VPane::SetVerticalBar(bool flag, bool relayout) { SetBarWithBox(false, flag, relayout); }
void VPane::SetHSplitBox(bool flag, bool relayout) { SetBoxWish(true, flag, relayout); }
void VPane::SetVSplitBox(bool flag, bool relayout) { SetBoxWish(false, flag, relayout); }

void VPane::SetBarWithBox(bool horizontal, bool flag, bool relayout) {
  // A split pane has no bars of its own, so the call goes down the tree until it reaches the
  // leaves, each of which lays itself out.
  if (IsSplit()) {
    for (VPane* sub : {firstPane_, secondPane_}) {
      if (!sub) continue;
      if (horizontal) sub->SetHorizontalBar(flag, relayout);
      else sub->SetVerticalBar(flag, relayout);
    }
    return;
  }
  // The box goes with its bar; the wish stays, so it comes back with it.
  SetBar(horizontal ? &horizontalBar_ : &verticalBar_, horizontal, flag, false);
  // Runs after the bar was made or removed, since it looks at the bar pointer; the layout waits
  // until both are settled.
  PlaceBoxByWish(horizontal);
  if (relayout) Layout(kInvalNative);
}

void VPane::SetBoxWish(bool horizontal, bool flag, bool relayout) {
  if (IsSplit()) {
    for (VPane* sub : {firstPane_, secondPane_}) {
      if (!sub) continue;
      if (horizontal) sub->SetHSplitBox(flag, relayout);
      else sub->SetVSplitBox(flag, relayout);
    }
    return;
  }
  uint8_t& wish = horizontal ? hBoxWanted_ : vBoxWanted_;
  // An unchanged wish needs neither a box nor a layout. The wish is kept even while the bar is
  // missing, and SetBarWithBox reads it when the bar returns.
  if ((wish != 0) == flag) return;
  wish = flag ? 1 : 0;
  PlaceBoxByWish(horizontal);
  if (relayout) Layout(kInvalNative);
}

// Brings the box in line with wish and bar: made when both are there, dropped when either is
// missing, and left alone when it already exists, so repeated calls are harmless.
void VPane::PlaceBoxByWish(bool horizontal) {
  VSplitBox** box = horizontal ? &hSplitBox_ : &vSplitBox_;
  const bool wanted = (horizontal ? hBoxWanted_ : vBoxWanted_) != 0;
  const bool barThere = (horizontal ? horizontalBar_ : verticalBar_) != nullptr;
  // A box beside the horizontal bar divides side by side (orientation 0).
  if (wanted && barThere && !*box) *box = new VSplitBox(this, horizontal ? 0 : 1);
  else if (!(wanted && barThere)) DropBox(box);
}

// ---- content

VScrolledView* VPane::GetContent(bool deep) {
  // The message climbs to the root, which then asks its leaves, so even a sub-pane gets the
  // focused content of the whole tree, or null when none has the focus. The shallow form gives the
  // content of the first leaf below this pane.
  if (deep) {
    VScrolledView* found = nullptr;
    HandleMessage(this, kMsgFocusedContent, reinterpret_cast<intptr_t>(&found));
    return found;
  }
  if (IsSplit()) return firstPane_ ? firstPane_->GetContent(false) : nullptr;
  return content_;
}

// ---- layout

void VPane::Layout(int16_t mode) {
  if (IsSplit()) LayoutSplit(mode);
  else LayoutLeaf(mode);
}

void VPane::LayoutSplit(int16_t mode) {
  // The bars belong to the leaves, so a split pane itself never has to leave room for the grow
  // box.
  growBoxCorner_ = 0;
  // Nothing can be shared out until both panes and the bar exist, as in the middle of Split.
  if (!firstPane_ || !secondPane_ || !splitBar_) return;
  const bool above = orientation_ == 1;
  const int32_t extent = above ? height_ : width_;
  // No ratio is stored: the current sizes of the sub-panes are the share, so they must be read
  // before either is resized.
  const int32_t e1 = above ? firstPane_->height_ : firstPane_->width_;
  const int32_t e2 = above ? secondPane_->height_ : secondPane_->width_;
  // The first pane keeps its share of the old extent (truncated). Neither
  // side goes below 0, so the share survives a pane shrunk to nothing.
  const int64_t total = int64_t(e1) + e2 + kPaneBarThickness;
  // What is left for both panes once the bar has its thickness; 0 when the extent is smaller than
  // the bar.
  const int32_t room = std::max(extent - kPaneBarThickness, 0);
  // Taking a bar of 4 with panes of 100 and 200, growing from 304 to 404 gives 100 + 100 * 100 /
  // 304 = 132 for the first pane and 400 - 132 = 268 for the second. The product is formed in 64
  // bits because two large extents would overflow 32.
  const int32_t first = int32_t(std::clamp<int64_t>(e1 + (int64_t(extent) - total) * e1 / total, 0, room));
  firstPane_->SetPosition(0, 0, kInvalNone);
  if (above) {
    firstPane_->SetSize(width_, first, mode);
    splitBar_->SetPosition(0, first, kInvalNone);
    splitBar_->SetSize(width_, kPaneBarThickness, kInvalNone);
    secondPane_->SetPosition(0, first + kPaneBarThickness, kInvalNone);
    secondPane_->SetSize(width_, room - first, mode);
  } else {
    firstPane_->SetSize(first, height_, mode);
    splitBar_->SetPosition(first, 0, kInvalNone);
    splitBar_->SetSize(kPaneBarThickness, height_, kInvalNone);
    secondPane_->SetPosition(first + kPaneBarThickness, 0, kInvalNone);
    secondPane_->SetSize(room - first, height_, mode);
  }
  if (IsShown() && !IsHidden()) Invalidate(mode);
}

void VPane::LayoutCorners(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t sv, int32_t sh,
                          int32_t sizes[kCornerCount][2]) {
  struct Place {
    int16_t slot;
    int32_t t, l;
  };
  // The row number is also the index into cornerRules_ and sizes, and LayoutBorders reads sizes by
  // the corner constants, so the rows must stay in the order of those constants.
  const Place places[kCornerCount] = {{kTopLeftCorner, top, left},
                                      {kTopRightCorner, top, right},
                                      {kBottomLeftCorner, bottom, left},
                                      {kBottomRightCorner, bottom, right}};
  for (int16_t c = 0; c < kCornerCount; ++c) {
    VFrame* corner = borders_[places[c].slot];
    int32_t w = 0, h = 0;
    // A corner that is not shown still reports size 0, because the borders beside it use these
    // numbers to find where they start and end.
    if (!corner || !corner->IsAvailable() || !PaneCornerSize(cornerRules_[c], places[c].t, places[c].l, &w, &h)) {
      PutOffView(corner);
      sizes[c][0] = sizes[c][1] = 0;
      continue;
    }
    sizes[c][0] = w, sizes[c][1] = h;
    const bool rightSide = c == kTopRight || c == kBottomRight;
    const bool bottomSide = c == kBottomLeft || c == kBottomRight;
    // Right and bottom corners are set in from the scroll bars, so they end where the bars begin.
    corner->SetPosition(rightSide ? width_ - sv - w : 0, bottomSide ? height_ - sh - h : 0, kInvalNone);
    corner->SetSize(w, h, kInvalNone);
  }
}

void VPane::LayoutLeaf(int16_t mode) {
  // A leaf without content, such as one under construction or just emptied by TakeOverParts, has
  // nothing to arrange.
  if (!content_) return;
  LeafSizes z;
  z.W = width_, z.H = height_;
  VFrame* top = borders_[kTopBorder];
  VFrame* left = borders_[kLeftBorder];
  VFrame* right = borders_[kRightBorder];
  VFrame* bottom = borders_[kBottomBorder];
  z.T = PanePartAvailable(top) ? top->GetHeight() : 0;
  z.L = PanePartAvailable(left) ? left->GetWidth() : 0;
  z.R = PanePartAvailable(right) ? right->GetWidth() : 0;
  z.B = PanePartAvailable(bottom) ? bottom->GetHeight() : 0;
  z.SH = horizontalBar_ ? horizontalBar_->GetHeight() : 0;
  z.SV = verticalBar_ ? verticalBar_->GetWidth() : 0;

  // With one bar at the window's grow box, the bar stops short of the box.
  growBoxCorner_ = IsAtWindowCorner() ? 1 : 0;
  // Equal thicknesses mean that both bars or neither are there; with both, the corner between them
  // already keeps the bars off the grow box, so G stays 0.
  if (z.SH != z.SV && growBoxCorner_) {
    VLook* look = GetLook();
    z.G = look ? look->GetItemMetric(kPaneScrollBarMetric) : 0;
  }

  // With H = 200, SH = 15, T = 20 and B = 10 the content is 200 - 15 - 10 - 20 = 155 high. In a
  // pane too small for its parts it becomes 0, not negative.
  z.CH = std::max(z.H - z.SH - z.B - z.T, 0);
  z.CW = std::max(z.W - z.SV - z.R - z.L, 0);
  content_->SetPosition(z.L, z.T, kInvalNone);
  content_->SetSize(z.CW, z.CH, kInvalNone);
  // Content that fits the pane takes its width from it and has no sideways scroll to keep;
  // otherwise only a negative scroll position is put back to 0. The height below works the same
  // way.
  if (content_->GetFitWidth()) {
    content_->SetContentWidth(z.CW, false, 0);
    content_->ScrollToH(0, false, 0);
  } else if (content_->GetScrollX() < 0) {
    content_->ScrollToH(0, false, 0);
  }
  if (content_->GetFitHeight()) {
    content_->SetContentHeight(z.CH, false, 0);
    content_->ScrollToV(0, false, 0);
  } else if (content_->GetScrollY() < 0) {
    content_->ScrollToV(0, false, 0);
  }
  // Comes after the content has its size and scroll position, because the bars take position,
  // maximum and page from it.
  LayoutBars(z);
  LayoutBorders(z);

  // Borders that scroll follow the content in their one direction.
  for (VFrame* across : {top, bottom})
    if (VScrolledView* view = PaneScrolledPart(across)) {
      // Set before the scroll, so that the border has the content's full width when it is moved to
      // the content's position.
      view->SetContentWidth(content_->GetContentWidth(), false, 0);
      view->ScrollToH(content_->GetScrollX(), false, 0);
    }
  for (VFrame* along : {left, right})
    if (VScrolledView* view = PaneScrolledPart(along)) {
      view->SetContentHeight(content_->GetContentHeight(), false, 0);
      view->ScrollToV(content_->GetScrollY(), false, 0);
    }

  if (IsShown() && !IsHidden()) Invalidate(mode);
}

void VPane::LayoutBars(const LeafSizes& z) {
  const int32_t W = z.W, H = z.H, SH = z.SH, SV = z.SV;
  // The companions of the bars and the corner between them.
  VFrame* vCompanion = borders_[kVCompanion];
  // The companion sits at the top of the vertical bar's column and pushes box and bar down by this
  // height; an unavailable one takes no room.
  const int32_t vch = PanePartAvailable(vCompanion) ? vCompanion->GetHeight() : 0;
  if (vCompanion && verticalBar_) {
    vCompanion->SetPosition(W - SV, 0, kInvalNone);
    vCompanion->SetSize(SV, vch, kInvalNone);
  } else {
    PutOffView(vCompanion);
  }
  VFrame* hCompanion = borders_[kHCompanion];
  const int32_t hcw = PanePartAvailable(hCompanion) ? hCompanion->GetWidth() : 0;
  if (hCompanion && horizontalBar_) {
    hCompanion->SetPosition(0, H - SH, kInvalNone);
    hCompanion->SetSize(hcw, SH, kInvalNone);
  } else {
    PutOffView(hCompanion);
  }
  if (VFrame* scrollCorner = borders_[kScrollCorner]) {
    // The square exists only where two bars meet; with a single bar, that bar runs to the edge
    // instead.
    if (horizontalBar_ && verticalBar_) {
      scrollCorner->SetPosition(W - SV, H - SH, kInvalNone);
      scrollCorner->SetSize(SV, SH, kInvalNone);
    } else {
      PutOffView(scrollCorner);
    }
  }

  // Each box is shown only while the minimum leaves room for a split.
  int32_t position = 0, maximum = 0, page = 0;
  if (verticalBar_) {
    int32_t box = 0;
    // The minimum must be below half the height, rounded down: with a minimum of 100 the box is
    // hidden at 200 and 201 and appears at 202.
    if (vSplitBox_ && (minimumHeight_ == kNoMinimum || minimumHeight_ < (H >> 1))) {
      vSplitBox_->SetPosition(W - SV, vch, kInvalNone);
      vSplitBox_->SetSize(SV, kPaneBarThickness, kInvalNone);
      box = kPaneBarThickness;
    } else {
      PutOffView(vSplitBox_);
    }
    verticalBar_->SetPosition(W - SV, box + vch, kInvalNone);
    // With both bars, each reaches one unit further, into the corner. For H = 200, SH = 15, a box
    // of 5 and no companion, the height is 1 + 200 - 5 - 15 = 181, so the bar runs from 5 to 186
    // while the horizontal bar starts at 185.
    verticalBar_->SetSize(SV, (horizontalBar_ ? 1 : 0) + H - box - vch - SH - z.G, kInvalNone);
    content_->GetScrollInfoV(&position, &maximum, &page);
    PlaceBar(verticalBar_, position, maximum, page);
  }
  if (horizontalBar_) {
    int32_t box = 0;
    if (hSplitBox_ && (minimumWidth_ == kNoMinimum || minimumWidth_ < (W >> 1))) {
      hSplitBox_->SetPosition(hcw, H - SH, kInvalNone);
      hSplitBox_->SetSize(kPaneBarThickness, SH, kInvalNone);
      box = kPaneBarThickness;
    } else {
      PutOffView(hSplitBox_);
    }
    horizontalBar_->SetPosition(box + hcw, H - SH, kInvalNone);
    horizontalBar_->SetSize((verticalBar_ ? 1 : 0) + W - box - hcw - SV - z.G, SH, kInvalNone);
    content_->GetScrollInfoH(&position, &maximum, &page);
    PlaceBar(horizontalBar_, position, maximum, page);
  }
}

void VPane::LayoutBorders(const LeafSizes& z) {
  const int32_t W = z.W, H = z.H, T = z.T, L = z.L, R = z.R, B = z.B, SH = z.SH, SV = z.SV;
  int32_t corners[kCornerCount][2];
  // Corners go first, since each border below starts or ends at a corner's edge when its
  // neighbouring border is missing.
  LayoutCorners(T, L, B, R, SV, SH, corners);
  // Where a border is missing, the corner beside it decides.
  if (VFrame* top = borders_[kTopBorder]; PanePartAvailable(top)) {
    // With a left border the top one starts at its width; without one, a corner shown there pushes
    // it along, and with neither it starts at 0.
    const int32_t x = L ? L : corners[kTopLeft][0];
    top->SetPosition(x, 0, kInvalNone);
    top->SetSize(W - x - SV - (R ? R : corners[kTopRight][0]), top->GetHeight(), kInvalNone);
  }
  if (VFrame* left = borders_[kLeftBorder]; PanePartAvailable(left)) {
    const int32_t y = T ? T : corners[kTopLeft][1];
    left->SetPosition(0, y, kInvalNone);
    left->SetSize(left->GetWidth(), H - y - SH - (B ? B : corners[kBottomLeft][1]), kInvalNone);
  }
  if (VFrame* bottom = borders_[kBottomBorder]; PanePartAvailable(bottom)) {
    const int32_t x = L ? L : corners[kBottomLeft][0];
    // Placed by the content's height, not from the lower edge: with T = 20 and CH = 155 it starts
    // at 175, right below the content.
    bottom->SetPosition(x, T + z.CH, kInvalNone);
    bottom->SetSize(W - (R ? R : corners[kBottomRight][0]) - x - SV, bottom->GetHeight(), kInvalNone);
  }
  if (VFrame* right = borders_[kRightBorder]; PanePartAvailable(right)) {
    const int32_t y = T ? T : corners[kTopRight][1];
    right->SetPosition(L + z.CW, y, kInvalNone);
    right->SetSize(right->GetWidth(), H - (B ? B : corners[kBottomRight][1]) - y - SH, kInvalNone);
  }
}

// ---- scrolling

void VPane::ScrollContentByRedraw(int32_t dx, int32_t dy) {
  // The content takes both steps; top and bottom borders follow only sideways, left and right ones
  // only up and down, to stay level with it.
  if (content_) content_->ScrollByRedraw(dx, dy);
  if (dx != 0)
    for (int16_t slot : {kTopBorder, kBottomBorder})
      if (VScrolledView* view = PaneScrolledPart(borders_[slot])) view->ScrollByRedraw(dx, 0);
  if (dy != 0)
    for (int16_t slot : {kLeftBorder, kRightBorder})
      if (VScrolledView* view = PaneScrolledPart(borders_[slot])) view->ScrollByRedraw(0, dy);
}

void VPane::DrawScrolled(VPort* port, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  // The base class moves the content first, then the scrolled borders take their part of the same
  // step on the same port.
  VScroller::DrawScrolled(port, dx, dy);
  struct Follower {
    int16_t slot;
    int32_t dx, dy;
  };
  const Follower followers[] = {
      {kTopBorder, dx, 0}, {kBottomBorder, dx, 0}, {kLeftBorder, 0, dy}, {kRightBorder, 0, dy}};
  for (const Follower& f : followers) {
    VScrolledView* view = PaneScrolledPart(borders_[f.slot]);
    if (!view) continue;
    if (f.dx == 0 && f.dy == 0) {
      // Nothing of it moves: it needs no drawing after the step.
      view->SetRedrawMark(false);
    } else if (view->IsVisible()) {
      // The origin is moved to the border's own coordinates with the step taken off: at x 50,
      // scrolled to 30, a step of 10 gives an offset of 10. It must be popped again before the
      // next border.
      port->PushOriginOffset(view->GetX() - view->GetScrollX() - f.dx, view->GetY() - view->GetScrollY() - f.dy);
      view->ScrollBy(port, f.dx, f.dy);
      port->PopOriginOffset();
    } else {
      // A border that cannot be seen has no pixels to shift, so it moves through the redraw path
      // instead.
      view->ScrollByRedraw(f.dx, f.dy);
    }
  }
}

// ---- splitting

void VPane::TakeOverParts(VPane* source) {
  // Read everything first: moving a child makes its old pane forget it.
  VScrolledView* content = source->content_;
  VScrollBar* hBar = source->horizontalBar_;
  VScrollBar* vBar = source->verticalBar_;
  VSplitBox* hBox = source->hSplitBox_;
  VSplitBox* vBox = source->vSplitBox_;
  VSplitBar* bar = source->splitBar_;
  VPane* first = source->firstPane_;
  VPane* second = source->secondPane_;
  VFrame* borders[kBorderCount];
  std::copy(std::begin(source->borders_), std::end(source->borders_), borders);

  // Child numbers start at 1, and taking the first one each time works because SetParent removes
  // it from the source. The pointers of this pane are overwritten afterwards and not freed, so it
  // must hold no parts of its own on entry.
  while (source->GetChildCount() > 0) {
    VFrame* child = source->GetChild(1);
    if (child == this) {
      // Only happens when this pane was made inside the source: keep it
      // there and move the rest.
      if (source->GetChildCount() == 1) break;
      // Moves this pane to the end of the list so that the next round finds another child at 1;
      // otherwise the loop would meet it forever.
      source->children_.RemoveAt(1, true);
      source->children_.Append(this);
      continue;
    }
    child->SetParent(this);
  }
  content_ = content, horizontalBar_ = hBar, verticalBar_ = vBar;
  hSplitBox_ = hBox, vSplitBox_ = vBox;
  splitBar_ = bar, firstPane_ = first, secondPane_ = second;
  std::copy(std::begin(borders), std::end(borders), borders_);
  // When the source was itself split, its sub-panes must now climb to this pane, as the source is
  // about to be deleted or reused.
  if (first) first->parentPane_ = this;
  if (second) second->parentPane_ = this;
  orientation_ = source->orientation_;
  hBoxWanted_ = source->hBoxWanted_, vBoxWanted_ = source->vBoxWanted_;
  minimumWidth_ = source->minimumWidth_, minimumHeight_ = source->minimumHeight_;
  std::copy(std::begin(source->cornerRules_), std::end(source->cornerRules_), cornerRules_);
  redrawChildren_ = source->redrawChildren_;

  // The source keeps no pointer to what it gave away, so it can be closed and deleted, or turned
  // into a split pane, without reaching the moved parts.
  source->content_ = nullptr, source->horizontalBar_ = nullptr, source->verticalBar_ = nullptr;
  source->hSplitBox_ = nullptr, source->vSplitBox_ = nullptr;
  source->splitBar_ = nullptr, source->firstPane_ = nullptr, source->secondPane_ = nullptr;
  std::fill(std::begin(source->borders_), std::end(source->borders_), nullptr);
}

void VPane::PrepareSplit() {
  auto* first = new VPane(this, false, false, false, false);
  if (!first) return;
  // Has to run before firstPane_ is set: it copies the source's firstPane_ too, and the new pane
  // would otherwise end up as its own sub-pane.
  first->TakeOverParts(this);
  firstPane_ = first;
  VMeasuringPort context;
  // The second pane is copied from the first, as this pane has no parts left by now. A failed copy
  // leaves null, which Split notices.
  secondPane_ = dynamic_cast<VPane*>(first->Duplicate(this, &context));
}

bool VPane::Split(int16_t orientation, int32_t position) {
  const bool above = orientation == 1;
  const int32_t extent = above ? height_ : width_;
  const int32_t minimum = above ? minimumHeight_ : minimumWidth_;
  // A pane without room for the bar is not split.
  if (IsSplit() || !content_ || position < 0 || extent < kPaneBarThickness) return false;
  // Both halves must be able to reach the minimum. Taking a bar of 4 and a minimum of 50, an
  // extent of 103 is refused, since 99 >> 1 = 49, and 104 passes.
  if (minimum != kNoMinimum && ((extent - kPaneBarThickness) >> 1) < minimum) return false;

  // Remembered because moving the parts to another parent can cost the focused view its focus.
  VFrame* focus = GetFocus();
  PrepareSplit();
  VSplitBar* bar = firstPane_ && secondPane_ ? new VSplitBar(this, orientation) : nullptr;
  if (!bar) {
    // Out of memory half way: put the parts back as they were.
    VPane* first = firstPane_;
    VPane* second = secondPane_;
    // Cleared before the panes are closed, and before TakeOverParts writes these members from the
    // first pane.
    firstPane_ = secondPane_ = nullptr;
    if (second) {
      second->Close();
      delete second;
    }
    if (first) {
      TakeOverParts(first);
      first->Close();
      delete first;
    }
    return false;
  }
  firstPane_->parentPane_ = this;
  secondPane_->parentPane_ = this;
  orientation_ = orientation;
  splitBar_ = bar;

  int32_t p = position;
  // Taking a bar of 4, an extent of 304 and a minimum of 50, a position of 290 becomes 304 - 50 -
  // 4 = 250, which leaves the second pane exactly 50.
  if (minimum != kNoMinimum) p = std::min(std::max(p, minimum), extent - minimum - kPaneBarThickness);
  // Neither sub-pane may come out with a negative size.
  p = std::clamp(p, 0, std::max(extent - kPaneBarThickness, 0));
  if (above) {
    splitBar_->SetPosition(0, p, kInvalNone);
    splitBar_->SetSize(width_, kPaneBarThickness, kInvalNone);
    firstPane_->SetPosition(0, 0, kInvalNone);
    firstPane_->SetSize(width_, p, kInvalNone);
    secondPane_->SetPosition(0, p + kPaneBarThickness, kInvalNone);
    secondPane_->SetSize(width_, height_ - p - kPaneBarThickness, kInvalNone);
    // The copy starts at the same scroll position as the first pane, so moving it on by p lets it
    // show about what was at that place before the split.
    secondPane_->ScrollContentBy(0, p, kInvalNative);
  } else {
    splitBar_->SetPosition(p, 0, kInvalNone);
    splitBar_->SetSize(kPaneBarThickness, height_, kInvalNone);
    firstPane_->SetPosition(0, 0, kInvalNone);
    firstPane_->SetSize(p, height_, kInvalNone);
    secondPane_->SetPosition(p + kPaneBarThickness, 0, kInvalNone);
    secondPane_->SetSize(width_ - p - kPaneBarThickness, height_, kInvalNone);
    secondPane_->ScrollContentBy(p, 0, kInvalNative);
  }
  const bool active = IsHilited();
  // The sub-panes are new, so they have to be told whether the window is active.
  firstPane_->SetWindowActive(active);
  secondPane_->SetWindowActive(active);
  if (focus && GetFocus() != focus) focus->RequestFocus();
  Invalidate(kInvalNative);
  return true;
}

void VPane::Unsplit(bool removeFirst) {
  if (!IsSplit()) return;
  VFrame* focus = GetFocus();
  VSplitBar* bar = splitBar_;
  splitBar_ = nullptr;
  bar->Close();
  delete bar;
  VPane* removed = removeFirst ? firstPane_ : secondPane_;
  VPane* kept = removeFirst ? secondPane_ : firstPane_;
  // Cleared before anything is deleted; TakeOverParts fills them again if the kept pane was itself
  // split, and this pane then stays split one level higher.
  firstPane_ = secondPane_ = nullptr;

  // The content that stays takes over the default target and the focus
  // from the content that goes.
  VPane* leaf = kept;
  while (leaf && leaf->IsSplit()) leaf = leaf->firstPane_;
  // The heir is the first leaf of the side that stays, which may be split several levels deep.
  VScrolledView* content = leaf ? leaf->content_ : nullptr;
  // Worked out while the removed pane still exists; afterwards the focus pointer may refer to a
  // deleted view and only this flag may be asked.
  const bool focusGoes = focus && removed && IsAncestor(removed, focus, false);
  if (content && removed) {
    VFrame* target = GetDefaultTarget();
    if (target && IsAncestor(removed, target, false)) content->MakeDefaultTarget();
    if (focusGoes) content->RequestFocus();
  }
  if (removed) {
    // Follows the handover of target and focus, so that neither points into the pane being
    // deleted.
    removed->Close();
    delete removed;
  }
  if (kept) {
    // Moves the parts up into this pane, which leaves the kept pane an empty shell to delete.
    TakeOverParts(kept);
    kept->Close();
    delete kept;
  }
  // A focus that was in the removed pane is gone with it.
  if (focus && !focusGoes && GetFocus() != focus) focus->RequestFocus();
  // The parts still have the sizes of the smaller pane and must be fitted to the full one.
  Layout(kInvalNative);
  Invalidate(kInvalDrawNow);
}

void VPane::MoveSplit(int32_t delta) {
  if (!IsSplit() || !firstPane_ || !secondPane_) return;
  const bool above = orientation_ == 1;
  const int32_t minimum = above ? minimumHeight_ : minimumWidth_;
  const int32_t e1 = above ? firstPane_->height_ : firstPane_->width_;
  const int32_t e2 = above ? secondPane_->height_ : secondPane_->width_;
  if (minimum != kNoMinimum) {
    // With a first pane of 100 and a minimum of 40, a delta of -80 is held at -60. To the other
    // side, the second pane's size sets the limit in the same way.
    if (delta < 0) delta = std::max(delta, minimum - e1);
    else delta = std::min(delta, e2 - minimum);
  }
  // Neither sub-pane may come out with a negative size.
  const int32_t first = std::clamp(e1 + delta, 0, e1 + e2);
  if (above) {
    firstPane_->SetSize(width_, first, kInvalNone);
    // Only the position changes, as a move leaves the bar's length and thickness alone.
    splitBar_->SetPosition(0, first, kInvalNone);
    secondPane_->SetPosition(0, first + kPaneBarThickness, kInvalNone);
    secondPane_->SetSize(width_, height_ - (first + kPaneBarThickness), kInvalNone);
  } else {
    firstPane_->SetSize(first, height_, kInvalNone);
    splitBar_->SetPosition(first, 0, kInvalNone);
    secondPane_->SetPosition(first + kPaneBarThickness, 0, kInvalNone);
    secondPane_->SetSize(width_ - (first + kPaneBarThickness), height_, kInvalNone);
  }
  Invalidate(kInvalDrawNow);
}

// ---- dragging the handles

void VPane::DragSplitBar(VMouseEvent* event) {
  if (!splitBar_ || !event) return;
  const bool above = orientation_ == 1;
  VMouseEvent down(*event);
  // The press comes in the bar's coordinates, while the dragger works in those of this pane.
  down.Offset(splitBar_->GetX(), splitBar_->GetY());
  const int32_t at = above ? splitBar_->GetY() : splitBar_->GetX();
  const int32_t extent = above ? height_ : width_;
  VSplitterDragger dragger(this, down, at, 0, extent - kPaneBarThickness, orientation_);
  dragger.Track();
  const int32_t delta = dragger.GetMovement();
  // A press that ends where it began changes nothing.
  if (delta == 0 || !splitBar_) return;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  GetMinimumPaneSizes(&left, &top, &right, &bottom);
  const int32_t before = above ? top : left;
  const int32_t after = above ? bottom : right;
  const int32_t barAt = above ? splitBar_->GetY() : splitBar_->GetX();
  const int32_t barSize = above ? splitBar_->GetHeight() : splitBar_->GetWidth();
  const int32_t space = extent - barAt - barSize;
  // A pane dragged below its limit is closed instead of resized, and the sign of the drag names
  // it: with the bar at 100 and a limit of 16, a delta of -90 would leave 10, so the first pane
  // goes.
  if (barAt + delta < before || space - delta < after) Unsplit(delta < 0);
  else MoveSplit(delta);
}

void VPane::DragSplitBox(VSplitBox* box, VMouseEvent* event) {
  if (!box || !event || !content_) return;
  const int16_t orientation = box->GetOrientation();
  const bool above = orientation == 1;
  VMouseEvent down(*event);
  down.Offset(box->GetX(), box->GetY());
  const int32_t at = above ? box->GetY() : box->GetX();
  // The drag ends at the content's far edge, not the pane's, so the handle does not run over the
  // scroll bar.
  const int32_t end = above ? content_->GetY() + content_->GetHeight() : content_->GetX() + content_->GetWidth();
  VSplitterDragger dragger(this, down, at, 0, end - kPaneBarThickness, orientation);
  dragger.Track();
  const int32_t moved = dragger.GetMovement();
  // A movement no longer than the handle is thick counts as a click and leaves the pane whole.
  // Split moves the box into the first sub-pane, so this pane no longer holds it afterwards.
  if (moved > kPaneBarThickness) Split(orientation, moved);
}

// ---- messages

bool VPane::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // Clears the pointers before the message is passed on, and has no return of its own: the message
  // still reaches the base class below.
  if (code == kMsgFrameLeaving && sender && sender != this) ForgetChild(sender);
  // A sub-pane leaves layout and focus questions of its own parts to the
  // pane it belongs to.
  if (parentPane_ && sender != parentPane_ && (code == kMsgContentChanged || code == kMsgFocusedContent))
    return parentPane_->HandleMessage(this, code, value);
  switch (code) {
    case kMsgContentChanged:
      if (IsSplit()) {
        // Passing this pane as sender makes the sub-pane answer by itself; with another sender it
        // would send the message straight back up.
        if (firstPane_) firstPane_->HandleMessage(this, code, value);
        if (secondPane_) secondPane_->HandleMessage(this, code, value);
      } else {
        Layout(kInvalNative);
      }
      return true;
    case kMsgSplitBoxDown:
      // Only this pane's own boxes start a drag, which also makes the cast valid; for these
      // messages the value carries the mouse event.
      if (sender == hSplitBox_ || sender == vSplitBox_)
        DragSplitBox(static_cast<VSplitBox*>(sender), reinterpret_cast<VMouseEvent*>(value));
      return true;
    case kMsgSplitBarDown:
      DragSplitBar(reinterpret_cast<VMouseEvent*>(value));
      return true;
    case kMsgSplitBarDoubleClick:
      // A double click on the bar closes the first pane, so the lower or right one stays.
      Unsplit(true);
      return true;
    case kMsgFocusedContent: {
      auto* out = reinterpret_cast<VScrolledView**>(value);
      if (!out) return true;
      *out = nullptr;
      if (!IsSplit()) {
        if (content_ && content_->IsFocused()) *out = content_;
        return true;
      }
      if (firstPane_) firstPane_->HandleMessage(this, code, value);
      // The second side is asked only while nothing was found, since its own handling starts by
      // setting the result to null and would wipe out a hit from the first.
      if (!*out && secondPane_) secondPane_->HandleMessage(this, code, value);
      return true;
    }
    default:
      return VScroller::HandleMessage(sender, code, value);
  }
}

// ---- copying

VFrame* VPane::Duplicate(VView* newParent, VPort* port) {
  // The constructor makes the bars and boxes afresh from these flags, and CopyFrom then adds the
  // content and borders.
  auto* copy = new VPane(newParent, verticalBar_ != nullptr, horizontalBar_ != nullptr, vBoxWanted_ != 0,
                         hBoxWanted_ != 0);
  if (copy) copy->CopyFrom(newParent, this, port);
  return copy;
}

void VPane::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  // The frame's own copy only: the parts are copied one by one below, the
  // bars and boxes were made by the constructor.
  VFrame::CopyFrom(newParent, source, port);
  auto* pane = dynamic_cast<VPane*>(source);
  // A source that is not a pane gives only its frame properties.
  if (!pane) return;
  // Each copy is made with this pane as parent, so the two panes share no view and can be deleted
  // independently.
  for (int16_t slot = 0; slot < kBorderCount; ++slot)
    if (VFrame* border = pane->borders_[slot]) borders_[slot] = border->Duplicate(this, port);
  if (pane->content_) content_ = dynamic_cast<VScrolledView*>(pane->content_->Duplicate(this, port));
  redrawChildren_ = pane->redrawChildren_;
  minimumWidth_ = pane->minimumWidth_, minimumHeight_ = pane->minimumHeight_;
  hBoxWanted_ = pane->hBoxWanted_, vBoxWanted_ = pane->vBoxWanted_;
  std::copy(std::begin(pane->cornerRules_), std::end(pane->cornerRules_), cornerRules_);
}
