/*
 * Builds the bar's two item groups from a resource, centres them on one row and runs the progress
 * line in front of the left group. The constructor fills the groups first, takes the height from
 * the tallest item, lays the items out and then hands the finished bar to the dock. BeginProgress,
 * AdvanceProgress and EndProgress work on one line at a time, and without a line the last two do
 * nothing. The group lists do not own their frames, so RemoveChild must keep them and
 * progressLine_ in step with the children.
 */
#include "framework/views/docks/vstatus_bar.h"

#include <algorithm>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/docks/vdelayed_progress.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vtoolbar.h"
#include "platform/base/types.h"

namespace {

// Height of a bar without its resource, and the room below and above items.
constexpr int32_t kMissingHeight = 26;
// The room of 5 splits into 3 above (kItemTop) and 2 below: a tallest item of 20 makes a bar of 25
// and sits at 3 to 23.
constexpr int32_t kItemRoom = 5;
constexpr int32_t kItemTop = 3;
// The right group's room from the right edge: at the window's grow-box
// corner, and elsewhere; the gap between items; the left group's start.
constexpr int32_t kCornerRoom = 20;
constexpr int32_t kEdgeRoom = 4;
constexpr int32_t kItemGap = 4;
constexpr int16_t kTopLineColour = 21;

int32_t Tallest(const VChainListOf<VFrame*>& items) {
  int32_t tallest = 0;
  for (int32_t i = 1; i <= items.GetCount(); ++i) tallest = std::max(tallest, items.GetAt(i)->GetHeight());
  return tallest;
}

}  // namespace

// Unlike the resource constructor, this one does not call SetStatusBar.
VStatusBar::VStatusBar(VDockView* dock, int32_t height) : VView(dock, nullptr), dock_(dock) {
  VView::SetSize(width_, height, kInvalNone);
  VView::SetPosition(0, dock ? dock->GetHeight() - height : 0, kInvalNone);
}

VStatusBar::VStatusBar(VDockView* dock, VPort* port, VResFileBase* resFile, int16_t id)
    : VView(dock, nullptr), dock_(dock) {
  id_ = id;
  ControlResource resource(resFile, FourCC("XBAR"), id);
  int32_t height = kMissingHeight;
  bool shown = true;
  if (resource.Exists()) {
    shown = (resource.Byte(1) & 0x80) != 0;
    // Entries are 6 bytes from offset 44, a four-byte kind and a two-byte id. The count is held to
    // what the data can carry: 56 bytes hold two entries, so a count of 9 reads two, and a
    // negative count reads none.
    const int32_t count = std::clamp(int32_t(resource.Word(42)), 0, std::max(resource.Size() - 44, 0) / 6);
    bool right = false;
    for (int32_t i = 0; i < count; ++i) {
      const auto kind = uint32_t(resource.Long(44 + 6 * i));
      const int16_t itemId = resource.Word(48 + 6 * i);
      if (kind == FourCC("XTAB")) {
        right = true;
        continue;
      }
      // Null for kinds a status bar does not take; such entries are skipped without leaving a gap.
      VFrame* item = MakeBarItem(this, port, resFile, kind, itemId, true);
      if (item) (right ? rightItems_ : leftItems_).Append(item);
    }
    height = std::max(Tallest(leftItems_), Tallest(rightItems_)) + kItemRoom;
  }
  VView::SetSize(dock ? dock->GetWidth() : width_, height, kInvalNone);
  VView::SetPosition(0, dock ? dock->GetHeight() - height : 0, kInvalNone);
  LayoutItems();
  VFrame::SetShown(shown);
  if (dock_) dock_->SetStatusBar(this);
}

VStatusBar::~VStatusBar() {
  // Walked from the end, so the places still to visit stay valid even if a watcher leaves the list
  // while it forgets the bar.
  for (int32_t i = progressWatchers_.GetCount(); i >= 1; --i) progressWatchers_.GetAt(i)->ForgetStatusBar();
  progressWatchers_.RemoveAll(true);
  // The items go with the children; the line is one of them.
  progressLine_ = nullptr;
  if (dock_) dock_->ForgetBar(this);
}

// Deleting an item comes through here too, which is how EndProgress gets its line out of the
// group.
void VStatusBar::RemoveChild(VFrame* frame) {
  VView::RemoveChild(frame);
  leftItems_.RemoveItem(frame, true);
  rightItems_.RemoveItem(frame, true);
  if (frame == progressLine_) progressLine_ = nullptr;
}

void VStatusBar::LayoutItems() {
  const int32_t tallest = std::max(Tallest(leftItems_), Tallest(rightItems_));
  // The right group is placed first and limits the left one. With a width of 200 at the window
  // corner, a right item of 30 goes to 150 and left items must end by 146.
  int32_t limit = width_ - (IsAtWindowCorner() ? kCornerRoom : kEdgeRoom);
  for (int32_t i = 1; i <= rightItems_.GetCount(); ++i) {
    VFrame* item = rightItems_.GetAt(i);
    limit -= item->GetWidth();
    // The limit then stays below the left group's start, so no left item is placed either. Items
    // that find no room keep their former position.
    if (limit < kEdgeRoom) break;
    item->SetPosition(limit, (tallest - item->GetHeight()) / 2 + kItemTop, kInvalNative);
    limit -= kItemGap;
  }
  int32_t x = kEdgeRoom;
  for (int32_t i = 1; i <= leftItems_.GetCount(); ++i) {
    VFrame* item = leftItems_.GetAt(i);
    if (x + item->GetWidth() > limit) break;
    item->SetPosition(x, (tallest - item->GetHeight()) / 2 + kItemTop, kInvalNative);
    x += item->GetWidth() + kItemGap;
  }
}

void VStatusBar::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VView::SetSize(newWidth, newHeight, kInvalNone);
  LayoutItems();
  Invalidate(mode);
}

void VStatusBar::Draw(VPort* port) {
  DrawLookPart(port, 0, 0, nullptr, 0);
  port->SetPenColor(kTopLineColour);
  port->DrawLine(-1, 0, width_ + 1, 0);
}

// The event counts as handled and the children are not asked.
bool VStatusBar::DispatchMouse(VMouseEvent&) { return true; }

void VStatusBar::SetItemsOff(bool flag) {
  itemsOff_ = flag ? 1 : 0;
  for (const VChainListOf<VFrame*>* group : {&rightItems_, &leftItems_}) {
    for (int32_t i = 1; i <= group->GetCount(); ++i) {
      auto* item = dynamic_cast<VControlView*>(group->GetAt(i));
      if (item && item->IsToolbarItem()) item->SetDrawStyle(flag ? 2 : 0);
    }
  }
}

void VStatusBar::SaveState(VResFileBase* resFile) {
  if (!resFile) return;
  uint8_t flag = 0;
  Handle resource = resFile->GetResource(FourCC("XBAR"), int16_t(id_), &flag);
  if (!resource) return;
  auto* data = static_cast<uint8_t*>(resFile->LockResourceData(resource));
  // Bit 7 of the second byte is the flag the constructor reads; the other seven bits are kept, so
  // 0x35 becomes 0xB5 for a shown bar.
  if (data && resFile->GetResourceSize(resource) >= 2) data[1] = uint8_t((data[1] & 0x7F) | (shown_ ? 0x80 : 0));
  if (data) {
    resFile->UnlockResourceData(resource);
    resFile->WriteResourceNow(resource);
  }
  resFile->ReleaseResourceHandle(resource);
}

// ---- progress

void VStatusBar::BeginProgress(int32_t maximum, int16_t listId, int16_t index, VObject* linked) {
  // A line still running is ended first, which also shows the left items again before they are
  // hidden below.
  EndProgress();
  for (int32_t i = 1; i <= leftItems_.GetCount(); ++i) leftItems_.GetAt(i)->SetShown(false);
  VPort* port = AcquirePort();
  progressLine_ = new VStatusLine(this, port, gHostResFile, listId, index, linked);
  if (port) ReleasePort();
  if (!progressLine_) return;
  progressLine_->SetSize(progressLine_->GetWidth(), std::max(height_ - kItemRoom, 0), kInvalNone);
  leftItems_.InsertAt(progressLine_, 0);
  progressValue_ = 0;
  progressMaximum_ = maximum;
  nextThreshold_ = 0;
  LayoutItems();
}

void VStatusBar::EndProgress() {
  if (!progressLine_) return;
  // Kept in a local because the delete clears progressLine_ through RemoveChild.
  VStatusLine* line = progressLine_;
  line->Close();
  delete line;  // leaves the children and the group
  progressLine_ = nullptr;
  for (int32_t i = 1; i <= leftItems_.GetCount(); ++i) leftItems_.GetAt(i)->SetShown(true);
  LayoutItems();
  Invalidate(kInvalNative);
}

bool VStatusBar::AddProgressWatcher(VDelayedProgress* progress) { return progressWatchers_.Append(progress) != 0; }

void VStatusBar::RemoveProgressWatcher(VDelayedProgress* progress) { progressWatchers_.RemoveItem(progress, true); }

void VStatusBar::AdvanceProgress(int32_t delta) {
  if (!progressLine_) return;
  // Summed in 64 bits and held to the 32-bit range, so a huge delta cannot wrap around.
  progressValue_ = int32_t(std::clamp(int64_t(progressValue_) + delta, int64_t(INT32_MIN), int64_t(INT32_MAX)));
  // A negative delta lowers the value but never shrinks the lit part, as the threshold stays where
  // it was.
  if (progressValue_ <= nextThreshold_) return;
  // A maximum of 0 or less lights nothing (and divides by nothing).
  if (progressMaximum_ <= 0) {
    // No 32-bit value exceeds this, so later calls return at the test above.
    nextThreshold_ = INT32_MAX;
    return;
  }
  progressValue_ = std::clamp(progressValue_, 0, progressMaximum_);
  const auto lit = int32_t(int64_t(progressValue_) * kProgressSteps / progressMaximum_);
  // With a maximum of 1000, the value 7 lights 7 * 158 / 1000 = 1 step and sets the threshold to
  // 2000 / 158 = 12; the next redraw comes at 13.
  nextThreshold_ = int32_t(int64_t(progressMaximum_) * (lit + 1) / kProgressSteps);
  progressLine_->SetFillWidth(lit);
  if (progressLine_->IsVisible()) progressLine_->Invalidate(kInvalDrawNow);
}
