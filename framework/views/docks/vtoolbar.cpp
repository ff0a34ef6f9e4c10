/*
 * Builds a bar's items from a resource or from another bar, and arranges them as a row, a column
 * or, when floating, wrapped rows. SetSize works out a docked bar's size with the measuring
 * methods and LayoutItems then places the children, so both must count the same items. A floating
 * bar stays hidden in its dock while a copy of it sits in a window of another process. Messages
 * that cross over wait in pendingMessage_ until the original's OnIdle answers them in the owner
 * process. While itemsOff_ is set, adding a child does not lay the bar out and Idle does nothing.
 */
#include "framework/views/docks/vtoolbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/core/host/frame_messages.h"
#include "framework/core/host/host_processes.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/host/vprocess_window.h"
#include "framework/core/io/vres_file_base.h"
#include "framework/core/views/vframe_message.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/controls/vchooser_view.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/controls/vedit_field_view.h"
#include "framework/views/controls/vmenu_button_view.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/docks/vdock_view.h"
#include "framework/views/docks/vtoolbar_window_view.h"
#include "platform/base/endian.h"
#include "platform/base/types.h"

namespace {

// Room around the items and the smallest thickness of a bar.
constexpr int32_t kBarMargin = 4;
// One side's share of kBarMargin: 2 before the items and 2 after them make the 4.
constexpr int32_t kItemInset = 2;
constexpr int32_t kMinRowHeight = 16;
constexpr int32_t kMinColumnWidth = 24;
constexpr int32_t kMinWrappedHeight = 24;
// The grip's thickness and what it takes of a row or a column.
constexpr int32_t kGripThickness = 8;
// The 8 of the grip and 2 more.
constexpr int32_t kGripLength = 10;
// A spacer's length, and its height while a floating bar's rows are found.
constexpr int32_t kSpacerLength = 8;
constexpr int32_t kSpacerWrapHeight = 22;
// Where the items left out of a layout go.
constexpr int32_t kAway = 1000;
// The shape the floating-size search looks for, wide to high.
constexpr double kFloatingRatio = 1.33;
constexpr int32_t kTrialStep = 5;
// Look elements of a bar.
constexpr int16_t kPartBarBackground = 0;
constexpr int16_t kPartSeparator = 15;
constexpr int16_t kPartBarFrame = 16;
// The codes a floating bar's window hands over to the owner process.
constexpr int32_t kMsgNotHandedOver = 209;

const VRect kEmptyBounds(0, 0, 0, 0);

// False for a floating bar as well as for the left and right edges, so callers that take false for
// a column must test for floating first.
bool IsHorizontalPosition(uint8_t position) { return position == kDockTop || position == kDockBottom; }

// Goes by the class, which covers separators and plain gaps alike.
bool IsSpacer(VFrame* frame) { return dynamic_cast<VToolbarSpacer*>(frame) != nullptr; }

}  // namespace

// ---- spacer

namespace {
const VRect kSpacerBounds(0, 0, 8, 8);
}  // namespace

VToolbarSpacer::VToolbarSpacer(VView* bar, bool separator) : VFrame(bar, &kSpacerBounds) {
  separator_ = separator ? 1 : 0;
}

void VToolbarSpacer::Draw(VPort* port) {
  if (separator_) DrawLookPart(port, kPartSeparator, 0, nullptr, 0);
}

// The same kind for a separator and a plain gap; separator_ alone tells them apart.
uint32_t VToolbarSpacer::GetKind() { return FourCC("XSPC"); }

// The separator flag goes through the constructor; CopyFrom then takes over the rest of the frame.
VFrame* VToolbarSpacer::Duplicate(VView* newParent, VPort* port) {
  auto* copy = new VToolbarSpacer(newParent, separator_ != 0);
  copy->CopyFrom(newParent, this, port);
  return copy;
}

// ---- items

VFrame* MakeBarItem(VView* bar, VPort* port, VResFileBase* resFile, uint32_t kind, int16_t id,
                    bool forStatusBar) {
  // The bar is passed as the parent, so callers do not add the result to the children themselves.
  // An unknown kind gives null, which BuildItems takes as a cue to ask the dock.
  switch (kind) {
    case FourCC("XBUT"): {
      auto* button = new VButtonView(bar, port, resFile, id, nullptr);
      button->SetToolbarStyle(true);
      return button;
    }
    case FourCC("XCHK"):
      return new VCheckBoxView(bar, port, resFile, id, nullptr);
    case FourCC("XICO"):
      return new VStateIconView(bar, port, resFile, id, nullptr);
    case FourCC("XKLI"):
      return new VKeyLockView(bar, port, resFile, id, nullptr);
    case FourCC("XTXT"):
      return new VLabelView(bar, port, resFile, id, nullptr);
    case FourCC("XSPC"):
      return new VToolbarSpacer(bar, true);
    case FourCC("XTSP"):
      return new VToolbarSpacer(bar, false);
    case FourCC("XMBU"):
      return new VMenuButtonView(bar, port, resFile, id, nullptr);
    case FourCC("XCCH"):
      return new VColorChooserView(bar, port, resFile, id, nullptr);
    case FourCC("XEDT"):
      return new VEditFieldView(bar, port, resFile, id, nullptr);
    case FourCC("XDRP"):
      return new VDropDownView(bar, port, resFile, id, nullptr);
    // The pattern and line-width choosers are toolbar items only.
    case FourCC("XPCH"):
      return forStatusBar ? nullptr : new VPatternChooserView(bar, port, resFile, id, nullptr);
    case FourCC("XLCH"):
      return forStatusBar ? nullptr : new VLineChooserView(bar, port, resFile, id, nullptr);
    default:
      break;
  }
  return nullptr;
}

// ---- construction

VToolbar::VToolbar(VDockView* dock, int16_t resourceId)
    : VView(dock, &kEmptyBounds), ownerProcess_(HostCurrentProcess()), dock_(dock), resourceId_(resourceId) {
  // SaveState looks a menu bar up by id_ and other bars by resourceId_, so both start with the
  // same id.
  id_ = resourceId;
}

// dock_ is null unless the parent is itself a dock view, so a copy without a dock cannot answer
// handed-over messages in OnIdle.
VToolbar::VToolbar(ForCopy, VView* parent, int32_t ownerProcess)
    : VView(parent, &kEmptyBounds), ownerProcess_(ownerProcess), dock_(dynamic_cast<VDockView*>(parent)) {}

// Without the resource the bar stays empty and is not inserted in the dock. Insertion comes last,
// when the items, the place and the shown flag are settled.
VToolbar::VToolbar(VDockView* dock, VPort* port, VResFileBase* resFile, int16_t id) : VToolbar(dock, id) {
  ControlResource resource(resFile, FourCC("XBAR"), id);
  if (!resource.Exists()) return;
  const uint8_t flags = ReadHead(resource);
  stretch_ = (flags & 0x10) ? 1 : 0;
  // Each new item arrives through AddChild, which would otherwise lay out the half-built bar every
  // time.
  itemsOff_ = kItemsBuilding;
  BuildItems(port, resFile, resource, 42);
  itemsOff_ = 0;
  LayoutItems();
  SetShown((flags & 0x80) != 0);
  // The same bit sets both flags; they part later, since floating hides the bar but leaves it
  // available.
  SetAvailable((flags & 0x80) != 0);
  if (dock_) dock_->InsertBar(this, position_, x_, y_, false);
}

VToolbar::~VToolbar() {
  // An OnIdle call of this bar may still be on the stack, inside a command that deletes the bar.
  // Its watch goes stale here, so it returns without touching the members again.
  VCallWatch::MarkAllStale(&watch_);
  // A sender waiting in the window's process is let go.
  AbandonHandOver();
  CloseFloatingWindow();
  if (dock_) dock_->ForgetBar(this);
}

// Reads byte 0 as the position, byte 1 as the flags, the place at 2 and 6 and the name at 10. The
// flags are returned because the caller needs bits 4 and 7.
uint8_t VToolbar::ReadHead(const ControlResource& resource) {
  position_ = resource.Byte(0);
  // A position past the bottom edge floats, as the dock treats it.
  if (position_ > kDockBottom) position_ = kDockFloating;
  // Held to 16 bits as the items' places are: drawing and layout add them
  // to origins, which must not overflow.
  auto held = [](int32_t v) { return std::clamp(v, int32_t(INT16_MIN), int32_t(INT16_MAX)); };
  // position_ must be set by now, as SetPosition consults it. A stored place of 100000 becomes
  // 32767.
  SetPosition(held(resource.Long(2)), held(resource.Long(6)), kInvalNative);
  const uint8_t flags = resource.Byte(1);
  movable_ = (flags & 0x20) ? 1 : 0;
  flag6_ = (flags & 0x40) ? 1 : 0;
  VStr<255> name;
  resource.Title(10, &name);
  // An empty title leaves the name unset.
  if (name.GetLength() > 0) SetName(&name);
  return flags;
}

VGripView* VToolbar::MakeGrip() {
  // The grip must be the first child, because CopyFrom finds it again by that place; BuildItems
  // therefore calls this before it makes any item.
  if (grip_) return grip_;
  grip_ = new VGripView(this);
  if (position_ == kDockFloating) {
    grip_->SetPosition(kAway, kAway, kInvalNone);
  } else if (IsHorizontalPosition(position_)) {
    grip_->SetPosition(kItemInset, kItemInset, kInvalNone);
    grip_->SetSize(kGripThickness, std::max(height_ - kBarMargin, 0), kInvalNone);
  } else {
    grip_->SetPosition(kItemInset, kItemInset, kInvalNone);
    grip_->SetSize(std::max(width_ - kBarMargin, 0), kGripThickness, kInvalNone);
  }
  return grip_;
}

void VToolbar::BuildItems(VPort* port, VResFileBase* resFile, const ControlResource& resource, int32_t countOffset) {
  MakeGrip();
  // A fixed bar gets a grip too, only hidden, so the first child is the grip in either case.
  if (!movable_) grip_->SetShown(false);
  // A count past the data reads only the entries the resource holds.
  const int32_t first = countOffset + 2;
  // With the count at 42 the entries start at 44: a resource of 70 bytes holds 26 / 6 = 4 of them,
  // whatever larger count it states.
  const int32_t count = std::clamp(int32_t(resource.Word(countOffset)), 0, std::max(resource.Size() - first, 0) / 6);
  int32_t group = 0;  // the group command of the radio group being built
  VButtonView* previous = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const auto kind = uint32_t(resource.Long(first + 6 * i));
    const int16_t id = resource.Word(first + 6 * i + 4);
    if (kind == FourCC("XGRP")) {
      // The entry makes no item; its id is the command for the buttons that follow. Clearing
      // previous keeps the new run from being linked to an earlier one.
      group = id, previous = nullptr;
      continue;
    }
    VFrame* item = MakeBarItem(this, port, resFile, kind, id, false);
    // The dock gets a chance at kinds MakeBarItem does not know. A tab entry has no meaning in a
    // toolbar and is passed over.
    if (!item && kind != FourCC("XTAB") && dock_) item = dock_->CreateCustomItem(this, port, resFile, kind, id);
    // A custom item that happens to be a button does not join a group, since the kind must match
    // as well.
    auto* button = kind == FourCC("XBUT") ? dynamic_cast<VButtonView*>(item) : nullptr;
    if (group != 0 && button) {
      // Consecutive buttons after the group entry share the group command.
      button->SetGroup(group);
      // The run is a doubly linked chain whose first button has no previous one.
      button->SetPrevious(previous);
      if (previous) previous->SetNext(button);
      previous = button;
    } else {
      // Anything but a button ends the run. For a group entry 500, two buttons, a spacer and a
      // button, the first two share 500 and the last stands alone.
      group = 0, previous = nullptr;
    }
  }
}

// ---- sizes

bool VToolbar::Counts(VFrame* child) {
  // Children left out here get neither length nor place in a docked bar's layout.
  if (child == GetLayoutExtra()) return false;
  if (child == grip_) return movable_ != 0;
  return true;
}

// 4 + the items' lengths along the bar, 10 for a movable bar's grip and 8
// for each spacer after the first item. A column leaves out the layout extra.
int32_t VToolbar::ItemsLength(bool column) {
  // A movable row with items of 20 and 30 and a spacer between them takes 4 + 10 + 20 + 8 + 30 =
  // 72.
  int32_t length = kBarMargin;
  bool anyItem = false;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (column && child == GetLayoutExtra()) continue;
    if (child == grip_) {
      if (movable_) length += kGripLength;
      continue;
    }
    if (IsSpacer(child)) {
      // A leading spacer adds nothing, because LayoutItems moves it out of sight.
      if (anyItem) length += kSpacerLength;
      continue;
    }
    anyItem = true;
    length += column ? child->GetHeight() : child->GetWidth();
  }
  return length;
}

int32_t VToolbar::GetRowLength() { return ItemsLength(false); }

int32_t VToolbar::GetColumnLength() { return ItemsLength(true); }

int32_t VToolbar::GetRowHeight() {
  int32_t tallest = 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    // Grip and spacers are stretched to the tallest item later, so their present height must not
    // count.
    if (child == grip_ || child == GetLayoutExtra() || IsSpacer(child)) continue;
    tallest = std::max(tallest, child->GetHeight());
  }
  return std::max(tallest + kBarMargin, kMinRowHeight);
}

int32_t VToolbar::GetColumnWidth() {
  int32_t widest = 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    // The layout extra does count for the width, although a column's length leaves it out.
    if (child == grip_ || IsSpacer(child)) continue;
    widest = std::max(widest, child->GetWidth());
  }
  return std::max(widest + kBarMargin, kMinColumnWidth);
}

// Changes the spacers' size as it measures, so a layout must follow before the bar is drawn. At
// width 60, items of 30, 20 and 20, all 20 high, wrap before the third: 4 + 20 + 20 and 2 between
// the rows give 46.
int32_t VToolbar::GetWrappedHeight(int32_t width) {
  int32_t x = kItemInset, rowHeight = 0, total = kBarMargin, rows = 1;
  bool rowEmpty = true;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    VFrame* child = children_.GetAt(i);
    if (!Counts(child)) continue;
    if (IsSpacer(child)) child->SetSize(kSpacerLength, kSpacerWrapHeight, kInvalNone);
    // The first item never wraps, so an item wider than the bar does not leave an empty row before
    // it.
    if (!rowEmpty && x + child->GetWidth() > width - kBarMargin) {
      total += rowHeight;
      ++rows;
      x = kItemInset, rowHeight = 0;
    }
    x += child->GetWidth();
    rowHeight = std::max(rowHeight, child->GetHeight());
    rowEmpty = false;
  }
  total += rowHeight + 2 * (rows - 1);
  return std::max(total, kMinWrappedHeight);
}

namespace {

// How far a shape is from the one looked for.
double RatioDistance(int32_t w, int32_t h) { return std::fabs(double(w) / double(std::max(h, 1)) - kFloatingRatio); }

}  // namespace

void VToolbar::GetFloatingSize(int32_t* floatWidth, int32_t* floatHeight) {
  // No grip while floating.
  const uint8_t keptMovable = movable_;
  // Makes Counts and ItemsLength leave the grip out. Both ways out of this method must put the old
  // value back.
  movable_ = 0;
  // A menu bar floats as narrow as its widest item allows; no shape is searched for.
  if (IsMenuBar()) {
    *floatWidth = GetColumnWidth();
    *floatHeight = GetWrappedHeight(*floatWidth);
    movable_ = keptMovable;
    return;
  }
  const int32_t columnWidth = GetColumnWidth();
  // The widest row when the items wrap at the width n.
  auto widestAt = [&](int32_t n) {
    // Follows the wrapping without touching the children. With n = 50, items of 20, 20, a spacer
    // and 20, the first row closes at 44 because the spacer would make 52, and the spacer is
    // dropped at the break.
    int32_t widest = 0, row = kBarMargin;
    bool rowEmpty = true;
    for (int32_t i = 1; i <= children_.GetCount(); ++i) {
      VFrame* child = children_.GetAt(i);
      if (!Counts(child)) continue;
      const bool spacer = IsSpacer(child);
      const int32_t w = spacer ? kSpacerLength : child->GetWidth();
      if (row + w <= n) {
        if (spacer && rowEmpty) continue;
        row += w, rowEmpty = false;
        continue;
      }
      widest = std::max(widest, row);
      row = kBarMargin, rowEmpty = true;
      if (!spacer) row += w, rowEmpty = false;
    }
    // May exceed n, since a single item can be wider than the trial width.
    return std::max(std::max(widest, row), columnWidth);
  };
  // The search starts from all items in one row and goes on to ever narrower shapes.
  int32_t w = GetRowLength();
  int32_t h = GetWrappedHeight(w);
  int32_t bestW = w, bestH = h;
  for (;;) {
    int32_t n = w - kTrialStep, widest = w;
    while (n > 0) {
      widest = widestAt(n);
      // Trial widths that leave the widest row as it was give no new shape; the first one that
      // narrows it is tried. As w shrinks in each round, the search ends.
      if (widest < w) break;
      n -= kTrialStep;
    }
    if (n <= 0) break;
    w = widest;
    h = GetWrappedHeight(w);
    // A shape of 120 by 30 is 2.67 away from the ratio and one of 64 by 46 only 0.06, so the
    // second wins. On a tie the wider shape stays.
    if (RatioDistance(w, h) < RatioDistance(bestW, bestH)) bestW = w, bestH = h;
  }
  *floatWidth = bestW, *floatHeight = bestH;
  movable_ = keptMovable;
}

// ---- frame behaviour

void VToolbar::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  // A bar with a parent mostly ignores the size asked for: docked, it is worked out from the items
  // or the dock's width. Floating, the request holds, and 0 by 0 asks for the best shape.
  if (!parent_) {
    VView::SetSize(newWidth, newHeight, mode);
    return;
  }
  int32_t w = newWidth, h = newHeight;
  if (IsMenuBar()) w = std::max(w, GetColumnWidth());
  if (position_ == kDockFloating) {
    if (newWidth == 0 && newHeight == 0) GetFloatingSize(&w, &h);
  } else if (IsHorizontalPosition(position_)) {
    w = stretch_ && dock_ ? dock_->GetWidth() : GetRowLength();
    h = GetRowHeight();
  } else {
    w = GetColumnWidth();
    h = GetColumnLength();
  }
  // With the size unchanged there is neither a new layout nor a redraw.
  if (w == width_ && h == height_) return;
  VView::SetSize(w, h, kInvalNone);
  // Must follow the new size, as the floating layout wraps at width_.
  LayoutItems();
  Invalidate(mode);
}

int32_t VToolbar::SetPosition(int32_t newX, int32_t newY, int16_t mode) {
  // A stretched row starts at the dock's left edge whatever x is asked for, and follows the dock's
  // width when that has changed.
  if (stretch_ && dock_ && IsHorizontalPosition(position_)) {
    if (width_ != dock_->GetWidth()) VView::SetSize(dock_->GetWidth(), height_, kInvalNone);
    newX = 0;
  }
  return VView::SetPosition(newX, newY, mode);
}

void VToolbar::Draw(VPort* port) {
  DrawLookPart(port, kPartBarBackground, 0, nullptr, 0);
  DrawLookPart(port, kPartBarFrame, 0, nullptr, 0);
}

void VToolbar::SetShown(bool flag) {
  // While the bar floats, showing and hiding concern the window; the original in the dock stays
  // hidden.
  if (floatingWindow_) {
    floatingWindow_->SetShown(flag);
    return;
  }
  VFrame::SetShown(flag);
}

bool VToolbar::IsVisible() { return floatingWindow_ ? floatingWindow_->IsVisible() : VView::IsVisible(); }

void VToolbar::AddChild(VFrame* frame) {
  VView::AddChild(frame);
  if (!itemsOff_) LayoutItems();
}

void VToolbar::SetDockPosition(uint8_t position) {
  // Remembers where the bar came from; SaveState and ReturnToDock use it for a floating bar.
  previousPosition_ = position_;
  position_ = position;
}

// Places the children within the present size and does not change the bar's own.
void VToolbar::LayoutItems() {
  if (position_ == kDockFloating) {
    // Two passes over the same rows: their heights first, then the places.
    std::vector<int32_t> rowHeights;
    int32_t x = kItemInset, rowHeight = 0;
    bool rowEmpty = true;
    // Walks the rows and reports each child with its row, top and x. An x of -1 marks a spacer
    // that would open a row, and a null child ends a row, for which place returns the next row's
    // top.
    auto visit = [&](auto place) {
      x = kItemInset, rowEmpty = true;
      size_t row = 0;
      int32_t top = kItemInset;
      for (int32_t i = 1; i <= children_.GetCount(); ++i) {
        VFrame* child = children_.GetAt(i);
        if (child == grip_ || child == GetLayoutExtra()) continue;
        const bool spacer = IsSpacer(child);
        if (!rowEmpty && x + child->GetWidth() + kItemInset > width_) {
          top = place(nullptr, row, top, 0);
          ++row, x = kItemInset, rowEmpty = true;
        }
        if (spacer && rowEmpty) {
          place(child, row, top, -1);
          continue;
        }
        place(child, row, top, x);
        x += child->GetWidth();
        rowEmpty = false;
      }
      // The last row is closed as well, or its height would be missing from rowHeights.
      place(nullptr, row, top, 0);
    };
    for (int32_t i = 1; i <= children_.GetCount(); ++i) {
      // The walk reads the spacers' widths to find the breaks, so they must be 8 before the first
      // pass; a column layout may have left them wider.
      if (IsSpacer(children_.GetAt(i))) children_.GetAt(i)->SetSize(kSpacerLength, children_.GetAt(i)->GetHeight(), kInvalNone);
    }
    // First pass: the tallest item of each row (a null child ends a row).
    visit([&](VFrame* child, size_t, int32_t top, int32_t at) {
      if (!child) {
        rowHeights.push_back(rowHeight);
        rowHeight = 0;
        return top;
      }
      // Spacers are stretched to the row's height in the second pass, so they have no say in it.
      if (at >= 0 && !IsSpacer(child)) rowHeight = std::max(rowHeight, child->GetHeight());
      return top;
    });
    // The widths have not changed in between, so this pass breaks the rows at the same children as
    // the first.
    visit([&](VFrame* child, size_t row, int32_t top, int32_t at) {
      const int32_t height = row < rowHeights.size() ? rowHeights[row] : 0;
      if (!child) return top + height + kItemInset;
      if (at < 0) {
        child->SetPosition(kAway, kAway, kInvalNone);
      } else if (IsSpacer(child)) {
        child->SetSize(kSpacerLength, height, kInvalNone);
        child->SetPosition(at, top, kInvalNone);
      } else {
        // Centred in the row: an item of 16 in a row of 22 goes 3 below the top.
        child->SetPosition(at, top + (height - child->GetHeight()) / 2, kInvalNone);
      }
      return top;
    });
  } else if (IsHorizontalPosition(position_)) {
    int32_t tallest = 0;
    for (int32_t i = 1; i <= children_.GetCount(); ++i) {
      VFrame* child = children_.GetAt(i);
      if (child == grip_ || child == GetLayoutExtra() || IsSpacer(child)) continue;
      tallest = std::max(tallest, child->GetHeight());
    }
    int32_t x = kItemInset;
    bool anyItem = false;
    for (int32_t i = 1; i <= children_.GetCount(); ++i) {
      VFrame* child = children_.GetAt(i);
      if (!Counts(child)) continue;
      if (child == grip_) {
        // Sized before it is placed, so that the centring below puts it at the inset; the same
        // holds for spacers.
        grip_->SetSize(kGripThickness, tallest, kInvalNone);
      } else if (IsSpacer(child)) {
        if (!anyItem) {
          // A spacer before the first item separates nothing. It takes no length here, in
          // agreement with ItemsLength.
          child->SetPosition(kAway, kAway, kInvalNone);
          continue;
        }
        child->SetSize(kSpacerLength, tallest, kInvalNone);
      } else {
        anyItem = true;
      }
      child->SetPosition(x, (tallest - child->GetHeight()) / 2 + kItemInset, kInvalNone);
      // Items stand edge to edge; gaps come from spacers alone.
      x += child->GetWidth();
    }
  } else {
    const int32_t inner = GetColumnWidth() - kBarMargin;
    int32_t y = kItemInset;
    bool anyItem = false;
    for (int32_t i = 1; i <= children_.GetCount(); ++i) {
      VFrame* child = children_.GetAt(i);
      if (!Counts(child)) continue;
      if (child == grip_) {
        grip_->SetSize(inner, kGripThickness, kInvalNone);
      } else if (IsSpacer(child)) {
        if (!anyItem) {
          child->SetPosition(kAway, kAway, kInvalNone);
          continue;
        }
        child->SetSize(inner, kSpacerLength, kInvalNone);
      } else {
        anyItem = true;
      }
      // Items in a column are lined up at the left and not centred.
      child->SetPosition(kItemInset, y, kInvalNone);
      y += child->GetHeight();
    }
  }
}

// ---- state

void VToolbar::SaveState(VResFileBase* resFile) {
  if (!resFile) return;
  const uint32_t type = IsMenuBar() ? FourCC("XMBA") : FourCC("XBAR");
  const int16_t id = IsMenuBar() ? int16_t(id_) : resourceId_;
  uint8_t flag = 0;
  Handle resource = resFile->GetResource(type, id, &flag);
  if (!resource) return;
  auto* data = static_cast<uint8_t*>(resFile->LockResourceData(resource));
  // The head written here ends at byte 10; shorter data is left as it is.
  if (data && resFile->GetResourceSize(resource) >= 10) {
    // Uses available_ and not the shown flag, which Float clears on the bar that stays in the
    // dock.
    data[1] = uint8_t((data[1] & 0x7F) | (available_ ? 0x80 : 0));
    // A floating bar is kept at its docked place.
    const bool floating = position_ == kDockFloating;
    data[0] = floating ? previousPosition_ : position_;
    StoreLE32(data + 2, uint32_t(floating ? dockedX_ : x_));
    StoreLE32(data + 6, uint32_t(floating ? dockedY_ : y_));
  }
  if (data) resFile->UnlockResourceData(resource);
  if (data) resFile->WriteResourceNow(resource);
  resFile->ReleaseResourceHandle(resource);
}

// ---- mouse

bool VToolbar::DispatchMouse(VMouseEvent& event) {
  // The children work on a copy, so RightMouseDown gets the event with its coordinates untouched.
  VMouseEvent copy(event);
  if (VView::DispatchMouse(copy)) return true;
  if (event.IsSecondary() && !event.IsButtonUp()) return RightMouseDown(event);
  return false;
}

bool VToolbar::RightMouseDown(VMouseEvent& event) {
  // A fixed docked bar and an unlisted bar have no menu of their own, and the click stays
  // unhandled.
  if ((position_ != kDockFloating && !movable_) || !listed_) return false;
  PopUpMenu(gHostResFile, position_ == kDockFloating ? kFloatingBarMenu : kDockedBarMenu, event.x, event.y, 1);
  return true;
}

// ---- messages

bool VToolbar::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code == kMsgToolbarDrag) {
    // Without an event, an item asks for the focus: toolbar items never
    // take it.
    if (value == 0) return false;
    // A fixed bar takes the message and does nothing, so it goes no further.
    if (!movable_) return true;
    // The value is the address of the sender's mouse event, which must stay alive until the drag
    // returns.
    if (dock_) dock_->DragBar(this, *reinterpret_cast<VMouseEvent*>(value));
    return true;
  }
  if (code == kMsgHideBar && position_ != kDockFloating) {
    if (dock_) {
      SetShown(false);
      // Clearing available_ as well is what lets SaveState record the bar as hidden.
      SetAvailable(false);
      dock_->Layout();
    }
    HandleMessage(this, kMsgToolbarsChanged, 0);
    return true;
  }
  return VView::HandleMessage(sender, code, value);
}

bool VToolbar::HandOver(VFrame* sender, int32_t code, intptr_t value) {
  // The message is left in pendingMessage_ for the owner's OnIdle; a non-zero reply comes back as
  // true.
  return SendFrameMessageAcrossProcesses(&pendingMessage_, &handOverDepth_, sender, code, value) != 0;
}

// A message can be waiting or already being answered, and both kinds of sender must be released.
// Clearing the pointers also tells a running OnIdle that its message is gone.
void VToolbar::AbandonHandOver() {
  if (pendingMessage_) pendingMessage_->Abandon();
  if (answering_) answering_->Abandon();
  if (pendingMessage_ || answering_) handOverDepth_ = 0;  // the sender no longer counts itself
  pendingMessage_ = answering_ = nullptr;
}

void VToolbar::OnIdle(int16_t flag) {
  if (position_ == kDockFloating && dock_ && pendingMessage_) {
    VFrameMessage* message = pendingMessage_;
    // Taken out of the slot before it is handled, so a nested idle during the command does not
    // answer it twice.
    pendingMessage_ = nullptr;
    answering_ = message;
    VFrame* sender = nullptr;
    int32_t code = 0;
    intptr_t value = 0;
    message->GetAll(&sender, &code, &value);
    uint8_t answer = 0;
    // The close box and the return requests are the bar's own: they never
    // reach the dock's container (which would take -994 for its window).
    const bool returns = code == kMsgHideBar || code == kMsgDockBarShown || code == kMsgClose;
    if (!returns) {
      // The command may close the dock and this bar with it: the message is
      // then abandoned and the sender has deleted it.
      VCallWatch watch(&watch_);
      answer = dock_->HandleMessage(sender, code, value) ? 1 : 0;
      // The bar may be deleted by now, so this test must come before any use of a member.
      if (watch.Stale()) return;
    }
    if (answering_ != message) return;  // abandoned meanwhile
    answering_ = nullptr;
    // The message is not used after the reply, since its sender is then free to leave. The sender
    // counts as 1 in handOverDepth_ and this call makes it 2; the loop below waits until the
    // sender has taken itself off.
    message->SetReply(answer);
    // The window's process reads the answer and leaves before anything
    // else crosses.
    ++handOverDepth_;
    while (handOverDepth_ > 1) YieldToHost(-1);
    --handOverDepth_;
    // Done only after the sender has left, because this deletes the window the message came from.
    if (returns) ReturnToDock(code == kMsgDockBarShown);
  }
  VView::OnIdle(flag);
}

void VToolbar::ReturnToDock(bool shown) {
  // With the window gone, SetShown below reaches the bar itself again.
  CloseFloatingWindow();
  if (!dock_) return;
  dock_->RemoveBar(this, false);
  if (shown) SetShown(true);
  // Goes back to the edge and place that Float noted before it overwrote them.
  dock_->InsertBar(this, previousPosition_, dockedX_, dockedY_, false);
  HandleMessage(this, kMsgToolbarsChanged, 0);
}

void VToolbar::Idle(int16_t flag) {
  // Handed-over messages wait as well while the items are off.
  if (itemsOff_) return;
  // A hidden bar still answers its floating window's messages.
  if (hidden_ || !shown_) {
    OnIdle(flag);
    return;
  }
  VView::Idle(flag);
}

void VToolbar::Close() {
  // The window goes before the bar's own children are closed.
  CloseFloatingWindow();
  VView::Close();
}

// ---- copies

VToolbar* VToolbar::MakeCopy(VView* parent, int32_t ownerProcess, VPort* port) {
  // VMenuBarToolbar has its own version, so Float and Duplicate get a copy of the bar's real
  // class.
  auto* copy = new VToolbar(ForCopy{}, parent, ownerProcess);
  copy->CopyFrom(parent, this, port);
  return copy;
}

VFrame* VToolbar::Duplicate(VView* newParent, VPort* port) { return MakeCopy(newParent, ownerProcess_, port); }

void VToolbar::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  auto* bar = dynamic_cast<VToolbar*>(source);
  // Holds back the layout while the base class copies the children; one layout follows at the end.
  itemsOff_ = kItemsBuilding;
  if (bar) {
    position_ = bar->position_;
    available_ = bar->available_;
    listed_ = bar->listed_;
    flag6_ = bar->flag6_;
    stretch_ = bar->stretch_;
    movable_ = bar->movable_;
    previousPosition_ = bar->previousPosition_;
    dockedX_ = bar->dockedX_, dockedY_ = bar->dockedY_;
    resourceId_ = bar->resourceId_;
  }
  VView::CopyFrom(newParent, source, port);
  // Relies on the grip being the first child; anything else there leaves grip_ null.
  grip_ = dynamic_cast<VGripView*>(children_.GetAt(1));
  itemsOff_ = bar ? bar->itemsOff_ : 0;
  // The building state is not inherited, as nothing would clear it in the copy, which would then
  // neither idle nor lay out new children.
  if (itemsOff_ == kItemsBuilding) itemsOff_ = 0;
  LayoutItems();
}

// ---- floating

void VToolbar::Float(int32_t screenX, int32_t screenY) {
  // A bar already floating is left alone. One that merely has the floating position, with no
  // window and not hidden, still goes on to get its window.
  if (position_ == kDockFloating && (floatingWindow_ || hidden_)) return;
  VProcessWindow* process = dock_ ? dock_->GetFloatingWindowProcessCreating() : nullptr;
  // The docked position and place must be noted before the lines below replace them.
  previousPosition_ = position_;
  dockedX_ = x_, dockedY_ = y_;
  position_ = kDockFloating;
  VView::SetPosition(screenX, screenY, kInvalNone);
  if (process) {
    floatingWindow_ = new VToolbarWindowView(this);
    // A dock without a focus manager leaves the window its own.
    if (VFocusManager* manager = dock_->GetFocusManager()) floatingWindow_->SetFocusManager(manager);
    process->AddFrame(floatingWindow_);
    VToolbar* copy = MakeCopy(floatingWindow_, process->GetProcessNumber(), nullptr);
    // The copy is moved by its window, so its grip is turned off before the floating size is
    // measured.
    copy->movable_ = 0;
    if (copy->grip_) copy->grip_->SetShown(false);
    copy->position_ = kDockFloating;
    int32_t floatWidth = 0, floatHeight = 0;
    copy->GetFloatingSize(&floatWidth, &floatHeight);
    if (VString* name = GetName()) floatingWindow_->SetName(name);
    // The window takes the screen position and the copy fills it from 0, 0.
    floatingWindow_->SetPosition(screenX, screenY, kInvalNone);
    floatingWindow_->SetSize(floatWidth, floatHeight, kInvalNone);
    copy->VView::SetPosition(0, 0, kInvalNone);
    // The base call keeps exactly this size. It does not arrange the items as the bar's own
    // SetSize would, so LayoutItems follows.
    copy->VView::SetSize(floatWidth, floatHeight, kInvalNone);
    copy->LayoutItems();
    copy->VFrame::SetShown(true);
    floatingWindow_->SetShown(true);
  }
  // The bar stays in the dock, hidden, while its copy floats.
  VView::SetSize(0, height_, kInvalNone);
  // Called on VFrame because the bar's own SetShown would now hide the floating window instead.
  VFrame::SetShown(false);
  SetHidden(true);
  // Comes last, when the window, its copy and the hidden bar are all set up.
  if (process) process->Resume();
}

void VToolbar::CloseFloatingWindow() {
  if (!floatingWindow_) return;
  VToolbarWindowView* window = floatingWindow_;
  // Cleared first, so that a call back into the bar during Close finds no window and cannot delete
  // it a second time.
  floatingWindow_ = nullptr;
  window->Close();
  delete window;
}

void VToolbar::SetItemsOff(bool flag) {
  // Besides the drawing, this stops the bar's idle work and the layout on AddChild until the items
  // are turned on again.
  itemsOff_ = flag ? 1 : 0;
  for (int32_t i = 1; i <= children_.GetCount(); ++i) {
    // The passive state: an item draws nothing while the bars are off.
    auto* item = dynamic_cast<VControlView*>(children_.GetAt(i));
    if (item && item->IsToolbarItem()) item->SetDrawStyle(flag ? 2 : 0);
  }
}
