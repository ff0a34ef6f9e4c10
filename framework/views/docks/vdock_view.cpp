#include "framework/views/docks/vdock_view.h"
#include "platform/base/install_slots.h"

#include <algorithm>

#include "framework/core/host/host_services.h"
#include "framework/core/host/vprocess_window.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/views/vframe_message.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/docks/vtoolbar_dragger.h"
#include "framework/views/docks/vtoolbars_dialog.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/port/vport.h"
#include "framework/views/windows/vwindow.h"
#include "platform/base/endian.h"

namespace {

DockBarMaker gDockBarMaker = &MakeStandardDockBar;

// A bar is kept at least this far from the far edge of the dock.
constexpr int32_t kFarEdgeRoom = 30;
// An earlier bar ending less than this past a bar's start lets it follow in
// the same row (or column).
constexpr int32_t kFollowRoom = 16;
// Room for the window's grow box.
constexpr int32_t kGrowBoxRoom = 17;
// What PlaceInnerView invalidates around the inner rectangle.
constexpr int32_t kInnerMargin = 2;
// A floating bar's window title.
constexpr int32_t kFloatingTitle = 14;
constexpr uint32_t kDockType = 0x58444F4B;  // 'XDOK'

// Overlapping or touching, as frames intersect.
bool Touches(int32_t ax, int32_t ay, int32_t aw, int32_t ah, const VFrame* b) {
  return ax <= b->GetX() + b->GetWidth() && b->GetX() <= ax + aw && ay <= b->GetY() + b->GetHeight() &&
         b->GetY() <= ay + ah;
}

// The far-edge limit of a coordinate: at most extent - 30 (0 when the
// extent is below 31), never negative.
int32_t LimitToFarEdge(int32_t value, int32_t extent) {
  const int32_t limit = extent < kFarEdgeRoom + 1 ? 0 : extent - kFarEdgeRoom;
  return std::max(std::min(value, limit), 0);
}

// Moves a bar's tentative place clear of each earlier bar of the same edge
// that it meets: along the edge behind an earlier bar that ends less than
// 16 pixels past the bar's start, else into the next row or column (below
// or above, right or left by the edge).
void SettleAmong(const VChainListOf<VToolbar*>& placed, uint8_t position, int32_t* bx, int32_t* by, int32_t bw,
                 int32_t bh) {
  const bool horizontal = position == kDockTop || position == kDockBottom;
  for (int32_t k = 1; k <= placed.GetCount(); ++k) {
    const VToolbar* earlier = placed.GetAt(k);
    if (!Touches(*bx, *by, bw, bh, earlier)) continue;
    const int32_t right = earlier->GetX() + earlier->GetWidth(), bottom = earlier->GetY() + earlier->GetHeight();
    if (horizontal) {
      if (right < *bx + kFollowRoom) {
        *bx = right + 1;
      } else {
        *by = position == kDockTop ? bottom : earlier->GetY() - bh;
      }
    } else if (bottom < *by + kFollowRoom) {
      *by = bottom + 1;
    } else {
      *bx = position == kDockLeft ? right : earlier->GetX() - bw;
    }
  }
}

bool HasGrowBox(VFrame* frame) {
  VFrame* window = frame->GetWindowFrame();
  WindowPtr record = window ? window->GetWindowRecord() : nullptr;
  // Window definitions 0 and 8 have a grow box.
  return record && (record->definition == 0 || record->definition == 8);
}

}  // namespace

static InstallSlot dockBarMakerSlot("InstallDockBarMaker", SlotNeed::kTestSeam);
void InstallDockBarMaker(DockBarMaker maker) {
  dockBarMakerSlot.Fill(maker != nullptr);
  gDockBarMaker = maker ? maker : &MakeStandardDockBar;
}

VDockView::VDockView(VView* parent, const VRect* bounds) : VView(parent, bounds) {
  topBars_.SetNoDuplicates(true);
  bottomBars_.SetNoDuplicates(true);
  leftBars_.SetNoDuplicates(true);
  rightBars_.SetNoDuplicates(true);
  floatingBars_.SetNoDuplicates(true);
}

VDockView::~VDockView() {
  VCallWatch::MarkAllStale(&watch_);
  DrainFloatingWindows();
  // The bars go while the dock is whole: each one leaves the lists as it is
  // deleted. What is left (the inner view) goes with the view.
  for (uint8_t position = kDockFloating; position <= kDockBottom; ++position) {
    VChainListOf<VToolbar*>& list = BarsAt(position);
    while (list.GetCount() > 0) {
      VToolbar* bar = list.GetFirst();
      list.RemoveAt(1, true);
      delete bar;
    }
  }
  delete statusBar_;
  statusBar_ = nullptr;
  // The menu bar and bars taken out of every list are still children that
  // would tell the dock of their going after it is no longer one.
  for (int32_t i = children_.GetCount(); i >= 1; --i) {
    if (i > children_.GetCount()) continue;
    VFrame* child = children_.GetAt(i);
    if (dynamic_cast<VToolbar*>(child) || dynamic_cast<VStatusBar*>(child)) delete child;
  }
  menuBar_ = nullptr;
}

VChainListOf<VToolbar*>& VDockView::BarsAt(uint8_t position) {
  switch (position) {
    case kDockLeft:
      return leftBars_;
    case kDockTop:
      return topBars_;
    case kDockRight:
      return rightBars_;
    case kDockBottom:
      return bottomBars_;
    default:
      return floatingBars_;
  }
}

const VChainListOf<VToolbar*>& VDockView::GetBars(uint8_t position) const {
  return const_cast<VDockView*>(this)->BarsAt(position);
}

int32_t VDockView::CountBars() const {
  return topBars_.GetCount() + bottomBars_.GetCount() + leftBars_.GetCount() + rightBars_.GetCount() +
         floatingBars_.GetCount();
}

void VDockView::ForgetBar(VFrame* bar) {
  for (uint8_t position = kDockFloating; position <= kDockBottom; ++position) {
    VChainListOf<VToolbar*>& list = BarsAt(position);
    for (int32_t i = list.GetCount(); i >= 1; --i) {
      if (static_cast<VFrame*>(list.GetAt(i)) == bar) list.RemoveAt(i, true);
    }
  }
  if (statusBar_ == bar) statusBar_ = nullptr, statusInset_ = 0;
  if (menuBar_ == bar) menuBar_ = nullptr;
}

void VDockView::RemoveChild(VFrame* frame) {
  if (frame && frame == innerView_) innerView_ = nullptr;
  VView::RemoveChild(frame);
}

// ---- loading

void VDockView::Load(VPort* port, VResFileBase* resFile, int16_t id) {
  id_ = id;
  if (!resFile) return;
  uint8_t flag = 0;
  Handle resource = resFile->GetResource(kDockType, id, &flag);
  if (!resource) return;
  const auto* data = static_cast<const uint8_t*>(resFile->LockResourceData(resource));
  const int32_t size = resFile->GetResourceSize(resource);
  if (data && size >= 6) {
    const auto menuBarId = int16_t(LoadLE16(data));
    const auto statusBarId = int16_t(LoadLE16(data + 2));
    int32_t count = int16_t(LoadLE16(data + 4));
    // A count past the resource's data reads only the ids it holds.
    count = std::max(0, std::min(count, (size - 6) / 2));
    if (gDockBarMaker) {
      if (menuBarId != 0) {
        menuBar_ = dynamic_cast<VToolbar*>(gDockBarMaker(this, port, resFile, VDockBarKind::kMenuBar, menuBarId));
      }
      if (statusBarId != 0) gDockBarMaker(this, port, resFile, VDockBarKind::kStatusBar, statusBarId);
      for (int32_t i = 0; i < count; ++i) {
        gDockBarMaker(this, port, resFile, VDockBarKind::kToolbar, int16_t(LoadLE16(data + 6 + 2 * i)));
      }
    }
  }
  if (data) resFile->UnlockResourceData(resource);
  resFile->ReleaseResourceHandle(resource);
  Layout();
}

// ---- layout

VRect VDockView::InnerRect() const {
  return VRect(leftInset_, topInset_, width_ - rightInset_ - leftInset_, height_ - bottomInset_ - topInset_);
}

void VDockView::LayoutTop() {
  // The earlier visible bars of the edge, in the order they were placed.
  VChainListOf<VToolbar*> placed;
  int32_t running = 0;
  for (int32_t i = 1; i <= topBars_.GetCount(); ++i) {
    VToolbar* bar = topBars_.GetAt(i);
    if (!bar->IsVisible()) continue;
    int32_t bx = LimitToFarEdge(bar->GetX(), width_), by = running;
    const int32_t bw = bar->GetWidth(), bh = bar->GetHeight();
    SettleAmong(placed, kDockTop, &bx, &by, bw, bh);
    bar->SetPosition(bx, by, kInvalNative);
    placed.Append(bar);
    topInset_ = std::max(topInset_, bar->GetY() + bh);
    running = std::max(running, bar->GetY());
  }
}

void VDockView::LayoutBottom(int32_t grow) {
  VChainListOf<VToolbar*> placed;
  int32_t running = statusInset_;
  bottomInset_ = statusInset_;
  for (int32_t i = 1; i <= bottomBars_.GetCount(); ++i) {
    VToolbar* bar = bottomBars_.GetAt(i);
    if (!bar->IsVisible()) continue;
    const int32_t bw = bar->GetWidth(), bh = bar->GetHeight();
    int32_t bx = bar->GetX(), by = height_ - bh - running;
    if (grow != 0) {
      if (bx + bw > width_ - grow) bx = width_ - grow - bw;
      bx = std::max(bx, 0);
    } else {
      bx = LimitToFarEdge(bx, width_);
    }
    SettleAmong(placed, kDockBottom, &bx, &by, bw, bh);
    bar->SetPosition(bx, by, kInvalNative);
    placed.Append(bar);
    bottomInset_ = std::max(bottomInset_, height_ - by);
    running = std::max(running, height_ - (by + bh));
  }
}

void VDockView::LayoutLeft() {
  VChainListOf<VToolbar*> placed;
  int32_t running = 0;
  for (int32_t i = 1; i <= leftBars_.GetCount(); ++i) {
    VToolbar* bar = leftBars_.GetAt(i);
    if (!bar->IsVisible()) continue;
    const int32_t bw = bar->GetWidth(), bh = bar->GetHeight();
    int32_t bx = running;
    int32_t by = std::max(std::min(bar->GetY(), height_ - bottomInset_ - kFarEdgeRoom), topInset_);
    SettleAmong(placed, kDockLeft, &bx, &by, bw, bh);
    bar->SetPosition(bx, by, kInvalNative);
    placed.Append(bar);
    leftInset_ = std::max(leftInset_, bx + bw);
    running = std::max(running, bx);
  }
}

void VDockView::LayoutRight(int32_t grow) {
  VChainListOf<VToolbar*> placed;
  int32_t running = 0;
  for (int32_t i = 1; i <= rightBars_.GetCount(); ++i) {
    VToolbar* bar = rightBars_.GetAt(i);
    if (!bar->IsVisible()) continue;
    const int32_t bw = bar->GetWidth(), bh = bar->GetHeight();
    int32_t bx = width_ - bw - running, by = bar->GetY();
    if (grow != 0 && bottomInset_ == 0 && by + bh > height_ - grow) by = height_ - grow - bh;
    by = std::max(std::min(by, height_ - bottomInset_ - kFarEdgeRoom), topInset_);
    SettleAmong(placed, kDockRight, &bx, &by, bw, bh);
    bar->SetPosition(bx, by, kInvalNative);
    placed.Append(bar);
    rightInset_ = std::max(rightInset_, width_ - bx);
    running = std::max(running, width_ - (bx + bw));
  }
}

void VDockView::Layout() {
  if (!IsVisible()) {
    layoutWhenShown_ = 1;
    return;
  }
  layoutWhenShown_ = 0;
  int32_t grow = HasGrowBox(this) ? kGrowBoxRoom : 0;
  statusInset_ = topInset_ = bottomInset_ = leftInset_ = rightInset_ = 0;
  bool statusTakenOut = false;
  if (statusBar_ && statusBar_->IsVisible()) {
    statusInset_ = statusBar_->GetHeight();
    statusBar_->SetSize(width_, statusBar_->GetHeight(), kInvalNative);
    statusBar_->SetPosition(0, height_ - statusBar_->GetHeight(), kInvalNative);
    VView::RemoveChild(statusBar_);
    statusTakenOut = true;
    grow = 0;
  }
  // Every docked bar leaves the child list for the layout and comes back in
  // the stacking order left, right, top, bottom.
  const uint8_t order[] = {kDockLeft, kDockRight, kDockTop, kDockBottom};
  for (uint8_t position : order) {
    VChainListOf<VToolbar*>& list = BarsAt(position);
    for (int32_t i = 1; i <= list.GetCount(); ++i) VView::RemoveChild(list.GetAt(i));
  }
  LayoutTop();
  LayoutBottom(grow);
  LayoutLeft();
  LayoutRight(grow);
  for (uint8_t position : order) {
    VChainListOf<VToolbar*>& list = BarsAt(position);
    for (int32_t i = 1; i <= list.GetCount(); ++i) AddChild(list.GetAt(i));
  }
  if (statusTakenOut) AddChild(statusBar_);
  layoutPending_ = 0;
  PlaceInnerView();
  Invalidate(kInvalNative);
}

void VDockView::PlaceInnerView() {
  if (!innerView_) return;
  if (CountBars() > 0 || statusBar_) {
    const VRect before(innerView_->GetX() - kInnerMargin, innerView_->GetY() - kInnerMargin,
                       innerView_->GetWidth() + 2 * kInnerMargin, innerView_->GetHeight() + 2 * kInnerMargin);
    InvalidateRect(before.x, before.y, before.width, before.height, kInvalNative);
    const VRect inner = InnerRect();
    innerView_->SetPosition(inner.x, inner.y, kInvalNone);
    innerView_->SetSize(inner.width, inner.height, kInvalNone);
    InvalidateRect(inner.x - kInnerMargin, inner.y - kInnerMargin, inner.width + 2 * kInnerMargin,
                   inner.height + 2 * kInnerMargin, kInvalNative);
  } else {
    innerView_->SetPosition(0, 0, kInvalNone);
    innerView_->SetSize(width_, height_, kInvalNone);
  }
}

void VDockView::SetInnerView(VView* view) {
  if (innerView_ && innerView_ != view) {
    VView* previous = innerView_;
    innerView_ = nullptr;
    previous->Close();
    delete previous;
  }
  innerView_ = view;
  PlaceInnerView();
}

void VDockView::SetDockedFrame(VView* view, bool relayout) {
  if (innerView_ && innerView_ != view) {
    VView* previous = innerView_;
    innerView_ = nullptr;
    previous->Close();
    delete previous;
  }
  if (view && view->GetParent() != this) view->SetParent(this);
  innerView_ = view;
  if (relayout) Layout();
}

void VDockView::OffsetDockedOrigin(int32_t dx, int32_t dy) {
  if (innerView_ && innerView_->IsScrolledView()) static_cast<VScrolledView*>(innerView_)->ScrollByRedraw(dx, dy);
}

void VDockView::Layout(int16_t mode) {
  Layout();
  Invalidate(mode);
}

bool VDockView::ScrollAndDraw(int32_t dx, int32_t dy) {
  VPort* port = AcquirePort();
  if (!port) return false;
  port->SaveClip(false);
  VRegion visible;
  GetVisibleRegion(&visible);
  port->SetClipRegion(visible, false);
  OffsetDockedOrigin(dx, dy);
  DrawIfVisible(port);
  port->RestoreClip();
  ReleasePort();
  return true;
}

void VDockView::Close() {
  if (ownPort_) HandleMessage(this, kMsgReleaseLivePort, 0);
  VView::Close();
}

VPort* VDockView::AcquirePort() { return ownPort_ ? ownPort_ : VView::AcquirePort(); }

void VDockView::ReleasePort() {
  if (!ownPort_) VView::ReleasePort();
}

VFrame* VDockView::GetWindowObject1() {
  auto* window = dynamic_cast<VWindow*>(GetWindowFrame());
  return window ? window->GetHostFrame() : nullptr;
}

VObject* VDockView::GetWindowObject2() {
  auto* window = dynamic_cast<VWindow*>(GetWindowFrame());
  return window ? window->GetController() : nullptr;
}

void VDockView::SetStatusBar(VStatusBar* bar) {
  if (statusBar_ && statusBar_ != bar) {
    VStatusBar* previous = statusBar_;
    statusBar_ = nullptr;
    previous->Close();
    delete previous;
  }
  statusBar_ = bar;
  Layout();
}

// ---- frame behaviour

void VDockView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VView::SetSize(newWidth, newHeight, kInvalNone);
  Layout();
  Invalidate(mode);
}

void VDockView::Draw(VPort* port) {
  if (barsOff_) return;
  DrawLookPart(port, 0, 0, nullptr, 0);
  DrawLookPart(port, 17, 0, nullptr, 0);
  if (CountBars() > 0 || statusBar_) {
    const VRect inner = InnerRect();
    DrawLookPart(port, 4, 0, &inner, 0);
  }
  if (bottomInset_ != statusInset_ && statusBar_) {
    const VRect line(-2, height_ - statusInset_, width_ + 4, 0);
    DrawLookPart(port, 1, 0, &line, 0);
  }
}

void VDockView::SetShown(bool flag) {
  if (IsShown() == flag) return;
  if (floatingProcess_) floatingProcess_->ShowWindows(flag);
  VView::SetShown(flag);
  if (flag && layoutWhenShown_) Layout();
}

bool VDockView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code == kMsgToolbarsDialog) {
    RunToolbarsDialog();
    return true;
  }
  // The dock's own port is its own business: the message goes no higher.
  if (code == kMsgReleaseLivePort && sender == this && ownPort_) {
    ownPort_ = nullptr;
    return true;
  }
  return VView::HandleMessage(sender, code, value);
}

void VDockView::OnIdle(int16_t flag) {
  if (floatingProcess_ && floatingProcess_->FrameCount() == 0) DrainFloatingWindows();
  VView::OnIdle(flag);
}

// The view's walk, stopped once the dock is gone: a floating bar answers its
// window's command in its idle turn, and the command may close the dock.
void VDockView::Idle(int16_t flag) {
  if (!IsVisible()) return;
  VCallWatch watch(&watch_);
  OnIdle(flag);
  if (watch.Stale()) return;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    children_.GetAt(i)->Idle(flag);
    if (watch.Stale()) return;
  }
  if (layoutPending_) Layout();
}

VFrame* VDockView::CreateCustomItem(VToolbar*, VPort*, VResFileBase*, uint32_t, int16_t) { return nullptr; }

// ---- bars

void VDockView::InsertBar(VToolbar* bar, uint8_t position, int32_t px, int32_t py, bool relayoutNow) {
  if (!bar) return;
  if (position != kDockFloating) {
    bar->SetDockPosition(position);
    bar->SetSize(0, 0, kInvalNative);
  }
  if (position == kDockFloating || position > kDockBottom) {
    bar->Float(px, py);
    floatingBars_.Append(bar);
  } else if (px == kAppendBarPlace && py == kAppendBarPlace) {
    bar->SetPosition(0, 0, kInvalNative);
    BarsAt(position).Append(bar);
  } else {
    bar->SetPosition(px, py, kInvalNative);
    // The sort key grows in list order: x (left), y (top), and the negated
    // right or bottom edge (right, bottom).
    auto key = [position](const VToolbar* b) {
      switch (position) {
        case kDockLeft:
          return b->GetX();
        case kDockTop:
          return b->GetY();
        case kDockRight:
          return -(b->GetX() + b->GetWidth());
        default:
          return -(b->GetY() + b->GetHeight());
      }
    };
    VChainListOf<VToolbar*>& list = BarsAt(position);
    int32_t before = 0;
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      if (key(list.GetAt(i)) > key(bar)) {
        before = i;
        break;
      }
    }
    if (before == 0) {
      list.Append(bar);
    } else {
      list.InsertAt(bar, before - 1);
    }
  }
  if (relayoutNow) {
    Layout();
  } else {
    layoutPending_ = 1;
  }
}

void VDockView::RemoveBar(VToolbar* bar, bool relayoutNow) {
  if (!bar) return;
  if (bar->GetDockPosition() == kDockFloating) bar->CloseFloatingWindow();
  BarsAt(bar->GetDockPosition()).RemoveItem(bar, true);
  if (relayoutNow) {
    Layout();
  } else {
    layoutPending_ = 1;
  }
}

VToolbar* VDockView::FindBar(int16_t id) {
  const uint8_t order[] = {kDockTop, kDockBottom, kDockLeft, kDockRight, kDockFloating};
  for (uint8_t position : order) {
    VChainListOf<VToolbar*>& list = BarsAt(position);
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      if (int16_t(list.GetAt(i)->GetId()) == id) return list.GetAt(i);
    }
  }
  return nullptr;
}

bool VDockView::IsBarAvailable(int16_t id) {
  VToolbar* bar = FindBar(id);
  return bar && bar->IsAvailable();
}

void VDockView::SetBarsOff(bool flag) {
  barsOff_ = flag ? 1 : 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (child == innerView_) continue;
    if (auto* bar = dynamic_cast<VToolbar*>(child)) {
      bar->SetItemsOff(flag);
    } else if (auto* status = dynamic_cast<VStatusBar*>(child)) {
      status->SetItemsOff(flag);
    }
  }
}

// ---- floating windows

VProcessWindow* VDockView::GetFloatingWindowProcess() { return floatingProcess_; }

VProcessWindow* VDockView::GetFloatingWindowProcessCreating() {
  if (floatingProcess_) return floatingProcess_;
  VStr<255> name;
  if (VString* own = GetName()) name.SetString(own);
  floatingProcess_ = new VProcessWindow(reinterpret_cast<intptr_t>(this), &name, kWindowProcessStack, false);
  if (floatingProcess_) floatingProcess_->Start();
  return floatingProcess_;
}

void VDockView::DrainFloatingWindows() {
  if (!floatingProcess_) return;
  // A window waiting for a bar's answer would never let its process end.
  for (int32_t i = 1; i <= floatingBars_.GetCount(); ++i) floatingBars_.GetAt(i)->AbandonHandOver();
  floatingProcess_->Stop();
  while (VFrameMessage* message = floatingProcess_->NextMessage()) {
    uint8_t answer = 0;
    if (message->GetMessage() != kMsgClose && parent_) {
      answer = parent_->HandleMessage(message->GetSender(), message->GetMessage(), message->GetArgument()) ? 1 : 0;
    }
    // The sender waits for the answer and deletes the message itself.
    message->SetReply(answer);
  }
  delete floatingProcess_;
  floatingProcess_ = nullptr;
}

// ---- dragging and the toolbars dialog come with their own helpers

void VDockView::DragBar(VToolbar* bar, VMouseEvent& event) {
  if (!bar) return;
  // The grab offset is the press in the bar; the drag runs in the dock.
  const int32_t grabX = event.x, grabY = event.y;
  VMouseEvent inDock(event);
  inDock.Offset(bar->GetX(), bar->GetY());

  int32_t floatWidth = 0, floatHeight = 0;
  bar->GetFloatingSize(&floatWidth, &floatHeight);
  floatHeight += kFloatingTitle;
  const int32_t rowThickness = bar->GetRowHeight(), columnThickness = bar->GetColumnWidth();
  const VPoint floating(floatWidth, floatHeight);
  const VPoint horizontal(std::min(width_ - leftInset_ - rightInset_, bar->GetRowLength()), rowThickness);
  const VPoint vertical(columnThickness, std::min(height_ - bottomInset_ - topInset_, bar->GetColumnLength()));
  const int32_t sideHeight = height_ - bottomInset_ - topInset_;
  const VRect zones[4] = {
      VRect(0, topInset_, columnThickness + leftInset_, sideHeight),
      VRect(0, 0, width_, topInset_ + rowThickness),
      VRect(width_ - rightInset_ - columnThickness, topInset_, columnThickness + rightInset_, sideHeight),
      VRect(0, height_ - bottomInset_ - rowThickness, width_, bottomInset_ + rowThickness),
  };
  Idle(1);
  const VRect barBounds(bar->GetX(), bar->GetY(), bar->GetWidth(), bar->GetHeight());
  VToolbarDragger dragger(this, inDock, barBounds, floating, horizontal, vertical, zones, bar->GetDockPosition());
  dragger.Track();
  const auto position = uint8_t(dragger.GetZone());

  int32_t px = 0, py = 0;
  if (position != kDockFloating) {
    int32_t dx = 0, dy = 0;
    dragger.GetDelta(&dx, &dy);
    px = inDock.x + dx - grabX;
    py = inDock.y + dy - grabY;
    if (position == bar->GetDockPosition() && px == bar->GetX() && py == bar->GetY()) return;
  } else {
    int32_t sx = 0, sy = 0;
    dragger.GetScreenPoint(&sx, &sy);
    px = sx - grabX;
    py = sy - grabY + kFloatingTitle;
    KeepInFloatingArea(floatWidth, floatHeight, &px, &py);
  }
  RemoveBar(bar, position != bar->GetDockPosition());
  InsertBar(bar, position, px - 2, py - 2, true);
}

void VDockView::KeepInFloatingArea(int32_t floatWidth, int32_t floatHeight, int32_t* px, int32_t* py) {
  uint8_t hostBarShown = 0;
  int16_t hostBarHeight = 0;
  ToolbarInfo(&hostBarShown, &hostBarHeight);
  Rect area{0, 0, 0, 0};
  if (gSystem) gSystem->GetScreenRect(&area);
  const int32_t areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  if (*px < 0) *px = 5;
  if (*py < 0) *py = hostBarShown ? 74 : 28;
  if (*px > areaWidth) *px = areaWidth - floatWidth;
  if (*py > areaHeight) *py = areaHeight - floatHeight + (hostBarShown ? 28 : 14);
}

namespace {

ToolbarsDialogRunner gToolbarsDialogRunner = nullptr;

bool RunFrameworkToolbarsDialog(VDockView*, VBooleanArray* flags, VStringArray* names) {
  VToolbarsDialog dialog(nullptr, flags, names);
  return dialog.DoModal(0);
}

}  // namespace

static InstallSlot toolbarsDialogRunnerSlot("InstallToolbarsDialogRunner", SlotNeed::kTestSeam);
void InstallToolbarsDialogRunner(ToolbarsDialogRunner runner) {
  toolbarsDialogRunnerSlot.Fill(runner != nullptr);
  gToolbarsDialogRunner = runner;
}

bool VDockView::RunToolbarsDialog() {
  // The listed bars, their names (the id as decimal text when a bar has
  // none) and their available flags, in parallel.
  VChainListOf<VToolbar*> bars;
  VBooleanArray flags;
  VStringArray names;
  const uint8_t order[] = {kDockTop, kDockLeft, kDockRight, kDockBottom, kDockFloating};
  for (uint8_t position : order) {
    VChainListOf<VToolbar*>& list = BarsAt(position);
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      VToolbar* bar = list.GetAt(i);
      if (!bar->IsListed()) continue;
      VString* name = bar->GetName();
      const int32_t added = name && name->GetLength() > 0 ? names.AppendString(name, false)
                                                           : names.AppendWord(int16_t(bar->GetId()), false);
      if (added == 0 || flags.AppendBoolean(bar->IsAvailable() ? 1 : 0, false) == 0) return true;
      bars.Append(bar);
    }
  }
  const bool accepted = (gToolbarsDialogRunner ? gToolbarsDialogRunner : RunFrameworkToolbarsDialog)(this, &flags, &names);
  if (accepted) {
    for (int32_t i = 1; i <= bars.GetCount(); ++i) {
      const bool flag = flags.GetBoolean(i);
      bars.GetAt(i)->SetShown(flag);
      bars.GetAt(i)->SetAvailable(flag);
    }
    Layout();
    HandleMessage(this, kMsgToolbarsChanged, 0);
  }
  return true;
}
