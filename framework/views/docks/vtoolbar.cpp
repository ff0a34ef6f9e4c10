#include "framework/views/docks/vtoolbar.h"

#include <algorithm>

#include "framework/views/docks/vdock_view.h"

namespace {

// Room around the items and the smallest thickness of a bar.
constexpr int32_t kBarMargin = 4;
constexpr int32_t kMinRowHeight = 16;
constexpr int32_t kMinColumnWidth = 24;

const VRect kEmptyBounds(0, 0, 0, 0);

bool IsHorizontalPosition(uint8_t position) { return position == kDockTop || position == kDockBottom; }

}  // namespace

VToolbar::VToolbar(VDockView* dock, int16_t resourceId) : VView(dock, &kEmptyBounds), dock_(dock), resourceId_(resourceId) {
  id_ = resourceId;
}

VToolbar::~VToolbar() {
  if (dock_) dock_->ForgetBar(this);
}

int32_t VToolbar::GetRowLength() {
  int32_t length = kBarMargin;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) length += children_.GetAt(i)->GetWidth();
  return length;
}

int32_t VToolbar::GetRowHeight() {
  int32_t tallest = 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) tallest = std::max(tallest, children_.GetAt(i)->GetHeight());
  return std::max(tallest + kBarMargin, kMinRowHeight);
}

int32_t VToolbar::GetColumnWidth() {
  int32_t widest = 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) widest = std::max(widest, children_.GetAt(i)->GetWidth());
  return std::max(widest + kBarMargin, kMinColumnWidth);
}

int32_t VToolbar::GetColumnLength() {
  int32_t length = kBarMargin;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) length += children_.GetAt(i)->GetHeight();
  return length;
}

void VToolbar::GetFloatingSize(int32_t* floatWidth, int32_t* floatHeight) {
  *floatWidth = GetRowLength();
  *floatHeight = GetRowHeight();
}

void VToolbar::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  if (!parent_) {
    VView::SetSize(newWidth, newHeight, mode);
    return;
  }
  int32_t w = newWidth, h = newHeight;
  if (position_ == kDockFloating) {
    if (newWidth == 0 && newHeight == 0) GetFloatingSize(&w, &h);
  } else if (IsHorizontalPosition(position_)) {
    w = stretch_ && dock_ ? dock_->GetWidth() : GetRowLength();
    h = GetRowHeight();
  } else {
    w = GetColumnWidth();
    h = GetColumnLength();
  }
  if (w == width_ && h == height_) return;
  VView::SetSize(w, h, kInvalNone);
  Invalidate(mode);
}

int32_t VToolbar::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  if (stretch_ && dock_ && IsHorizontalPosition(position_)) {
    if (width_ != dock_->GetWidth()) VView::SetSize(dock_->GetWidth(), height_, kInvalNone);
    newX = 0;
  }
  return VView::SetPosition(newX, newY, mode);
}

void VToolbar::SetDockPosition(uint8_t position) {
  previousPosition_ = position_;
  position_ = position;
}

void VToolbar::Float(int32_t screenX, int32_t screenY) {
  if (position_ == kDockFloating && hidden_) return;
  previousPosition_ = position_;
  dockedX_ = x_, dockedY_ = y_;
  position_ = kDockFloating;
  SetPosition(screenX, screenY, kInvalNative);
  // The bar stays in the dock, hidden, while its copy floats.
  VView::SetSize(0, height_, kInvalNone);
  VFrame::SetShown(false);
  SetHidden(true);
}

void VToolbar::SetItemsOff(bool flag) { itemsOff_ = flag ? 1 : 0; }
