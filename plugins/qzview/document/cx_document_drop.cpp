// Drags over the sheet: where a drop would land (the drop code and its
// target cell), its feedback drawn by inversion, the scrolling of a pane
// near its edges, and the filters the mouse and key handling asks first.
#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzview/document/cx_document.h"

namespace {

// The right and bottom edges are excluded: x 10 with width 20 holds 10 to 29. Two areas side by
// side therefore do not both claim a point on their border.
bool RectHolds(const VRect& r, const VPoint& p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool RectsMeet(const VRect& a, const VRect& b) {
  // Rectangles that merely touch do not meet, and an empty one meets nothing.
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
         a.y < b.y + b.height && b.y < a.y + a.height;
}

VRect Grown(const VRect& r, const CXDocument::DropSource& s) {
  return VRect(r.x - s.left, r.y - s.top, r.width + s.left + s.right, r.height + s.top + s.bottom);
}

// The three sets share no bit, so the single bit from ChosenKind falls into one of them at most.
// Bit 1 is in none and leads to no target.
constexpr uint32_t kCellKinds = 2 | 4 | 8 | 1024;
constexpr uint32_t kRowKinds = 16 | 32 | 64;
constexpr uint32_t kColumnKinds = 128 | 256 | 512;

// The highest bit present in both sets, from 1024 down to 1; 0 for none.
uint32_t ChosenKind(uint32_t dragged, uint32_t accepted) {
  // With 18 dragged and 22 accepted the common bits are 16 and 2, and 16 is taken.
  for (uint32_t bit = 1024; bit >= 1; bit >>= 1)
    if (dragged & accepted & bit) return bit;
  return 0;
}

// A pane's area in the sheet view's coordinates.
VRect AreaRect(VSplitPane* pane, VGridAreaView* area) {
  return VRect(pane->GetX() + area->GetX(), pane->GetY() + area->GetY(), area->GetWidth(), area->GetHeight());
}

}  // namespace

bool CXDocument::FindDropTarget(uint32_t dragged, uint32_t accepted, const DropSource* source, VRect* feedback,
                                const VPoint& point, int16_t phase, bool scrollingPass) {
  // The panes are searched for the one under the point, and dropMode_ then decides which marks are
  // possible: 1 gives bars between cells, rows or columns, 2 gives whole ones, and other values
  // give bars near the edges and whole ones in the middle. The result goes to drop_ and to the
  // drawn mark.
  if (phase != 1) {
    // A new drag: a mark left by the last one goes first.
    if (drop_.feedbackCode != 0) DrawDropFeedback(0, phase, VRect(), 0, 0);
    // The reset forgets the mark's rectangle, so the mark has to be inverted away before it.
    drop_ = DropState{};
  }
  const uint32_t kind = ChosenKind(dragged, accepted);
  VRect target;
  uint8_t code = 0;
  int32_t targetColumn = 0, targetRow = 0;
  bool inside = false;
  for (int16_t pr = 1; pr <= GetPaneRowCount() && !inside; ++pr) {
    for (int16_t pc = 1; pc <= GetPaneColumnCount() && !inside; ++pc) {
      VSplitPane* pane = GetPane(pc, pr);
      VGridAreaView* cells = AreaOf(pane, kGridCellsArea);
      if (!cells) continue;
      const VRect content = AreaRect(pane, cells);
      if (scrollingPass) {
        // This pass wants a point outside the area but within the source's margins around it. It
        // scrolls one pane and returns without choosing a target.
        if (!source || !RectHolds(Grown(content, *source), point) || RectHolds(content, point)) continue;
        // The pane scrolls by 20 pixels toward the point.
        int32_t dx = 0, dy = 0;
        if (point.x < content.x) dx = -20;
        else if (point.y < content.y) dy = -20;
        else if (point.y >= content.y + content.height) dy = 20;
        else dx = 20;
        // One direction is scrolled per call, with left tried before up, down and right. From a
        // scroll of 12, a step left gives -8, which becomes 0.
        const int32_t sx = std::max(0, cells->GetScrollX() + dx), sy = std::max(0, cells->GetScrollY() + dy);
        cells->ScrollTo(sx, sy, true, 0);
        return feedback && RectsMeet(*feedback, content);
      }
      // The header strips of the first pane row and column take lines.
      VGridAreaView* columnHeader = pr == 1 ? AreaOf(pane, kGridColumnHeaderArea) : nullptr;
      VGridAreaView* rowHeader = pc == 1 ? AreaOf(pane, kGridRowHeaderArea) : nullptr;
      // The point in sheet offsets: x 130 in an area at 50 scrolled by 200 gives 280. cellRect
      // goes the opposite way, back to the view's coordinates.
      const int32_t h = point.x - content.x + cells->GetScrollX(), v = point.y - content.y + cells->GetScrollY();
      auto cellRect = [&](int32_t column, int32_t row) {
        return VRect(GetColumnOffset(column, true) - cells->GetScrollX() + content.x,
                     GetRowOffset(row, true) - cells->GetScrollY() + content.y, GetColumnWidth(column, true),
                     GetRowHeight(row, true));
      };
      auto rowsRule = [&](int32_t row, const VRect& cell) {
        const VRect across(content.x, cell.y, content.width, cell.height);
        // Outside modes 1 and 2 the outer quarters choose a bar and the middle chooses the row. In
        // a row 20 high, the first 5 pixels target the row itself with a bar, the last 5 target
        // row + 1, and the 10 between them take the whole row.
        const int32_t quarter = cell.height / 4;
        const bool below = point.y >= cell.y + cell.height / 2;
        auto bar = [&](bool bottom) {
          code = 5;
          targetRow = bottom ? row + 1 : row;
          target = VRect(content.x, (bottom ? cell.y + cell.height : cell.y) - 2, content.width, 4);
        };
        if (dropMode_ == 1) bar(below && row < GetRowCount());
        else if (dropMode_ == 2) code = 6, targetRow = row, target = across;
        else if (point.y < cell.y + quarter) bar(false);
        else if (point.y >= cell.y + cell.height - quarter) bar(true);
        else code = 6, targetRow = row, target = across;
      };
      auto columnsRule = [&](int32_t column, const VRect& cell, bool pastEnd) {
        const VRect down(cell.x, content.y, cell.width, content.height);
        const int32_t quarter = cell.width / 4;
        const bool right = point.x >= cell.x + cell.width / 2;
        auto bar = [&](bool after) {
          code = 7;
          targetColumn = after ? column + 1 : column;
          target = VRect((after ? cell.x + cell.width : cell.x) - 2, content.y, 4, content.height);
        };
        if (dropMode_ == 1) bar(right);
        else if (dropMode_ == 2) {
          if (!pastEnd) code = 8, targetColumn = column, target = down;
        } else if (point.x < cell.x + quarter) bar(false);
        else if (point.x >= cell.x + cell.width - quarter) bar(true);
        else code = 8, targetColumn = column, target = down;
      };
      if (columnHeader && RectHolds(AreaRect(pane, columnHeader), point)) {
        // Set before the kind is tested: a strip under the point ends the search even if the kind
        // does not suit it, and code 0 then clears the mark.
        inside = true;
        if (!(kind & kColumnKinds)) break;
        int32_t column = VGrid::ColumnAt(h, true);
        // Past the end the last column stands in. The point lies right of it, so the bar comes
        // after it: with 10 columns the target is 11. In mode 2 there is no target.
        const bool pastEnd = column == 0;
        if (pastEnd) column = GetColumnCount();
        if (column >= 1) columnsRule(column, cellRect(column, 1), pastEnd && dropMode_ == 2);
        break;
      }
      if (rowHeader && RectHolds(AreaRect(pane, rowHeader), point)) {
        inside = true;
        if (!(kind & kRowKinds)) break;
        int32_t row = VGrid::RowAt(v, true);
        if (row == 0) row = GetRowCount();
        if (row >= 1) rowsRule(row, cellRect(1, row));
        break;
      }
      if (!RectHolds(content, point)) continue;
      inside = true;
      const int32_t column = VGrid::ColumnAt(h, true), row = VGrid::RowAt(v, true);
      VRect cell;
      if (column && row) cell = cellRect(column, row);
      else if (row) {
        // After the last column: the strip right of it at the row.
        const VRect last = cellRect(GetColumnCount(), row);
        cell = VRect(last.x + last.width, last.y, content.x + content.width - last.x - last.width, last.height);
      } else if (column) {
        const VRect last = cellRect(column, GetRowCount());
        cell = VRect(last.x, last.y + last.height, last.width, content.y + content.height - last.y - last.height);
      }
      targetColumn = column, targetRow = row;
      if (kind & kCellKinds) {
        // Columns are tested before rows, so a corner goes to a column bar. In a cell of 80 by 20
        // the outer 20 pixels left and right give column bars, then the outer 5 above and below
        // give row bars, and the 40 by 10 in the middle takes the cell.
        const int32_t qx = cell.width / 4, qy = cell.height / 4;
        auto columnBar = [&](bool right) {
          code = 3;
          if (right) ++targetColumn;
          target = VRect((right ? cell.x + cell.width : cell.x) - 2, cell.y, 4, cell.height);
        };
        auto rowBar = [&](bool bottom) {
          code = 2;
          if (bottom) ++targetRow;
          target = VRect(cell.x, (bottom ? cell.y + cell.height : cell.y) - 2, cell.width, 4);
        };
        if (dropMode_ == 2) {
          if (column && row) code = 4, target = cell;
        } else if (!column && row) {
          targetColumn = GetColumnCount();
          const VRect last = cellRect(GetColumnCount(), row);
          // Right of the last column the bar sits on that column's edge and the target is one past
          // the count; below the last row the same is done with rows.
          code = 3, targetColumn = GetColumnCount() + 1;
          target = VRect(last.x + last.width - 2, last.y, 4, last.height);
        } else if (column && !row) {
          const VRect last = cellRect(column, GetRowCount());
          code = 2, targetRow = GetRowCount() + 1;
          target = VRect(last.x, last.y + last.height - 2, last.width, 4);
        } else if (!column && !row) {
          code = 0;
        } else if (point.x < cell.x + qx) {
          columnBar(false);
        } else if (point.x >= cell.x + cell.width - qx) {
          columnBar(true);
        } else if (dropMode_ == 1) {
          columnBar(point.x >= cell.x + cell.width / 2);
        } else if (point.y < cell.y + qy) {
          rowBar(false);
        } else if (point.y >= cell.y + cell.height - qy) {
          rowBar(true);
        } else {
          code = 4, target = cell;
        }
      } else if (kind & kRowKinds) {
        if (row) rowsRule(row, cell);
      } else if (kind & kColumnKinds) {
        if (column) columnsRule(column, cell, false);
        else if (dropMode_ != 2 && row) columnsRule(GetColumnCount(), cellRect(GetColumnCount(), row), true);
      }
    }
  }
  if (!inside) {
    // The scrolling pass is tried once; its own call arrives with scrollingPass set and cannot
    // repeat it.
    if (source && source->HasMargins() && !scrollingPass)
      return FindDropTarget(dragged, accepted, source, feedback, point, 1, true);
    DrawDropFeedback(0, 1, VRect(), 0, 0);
    return false;
  }
  drop_.code = code;
  drop_.column = code ? targetColumn : 0;
  drop_.row = code ? targetRow : 0;
  if (feedback) *feedback = code ? target : VRect();
  DrawDropFeedback(code, 1, code ? target : VRect(), drop_.column, drop_.row);
  return code != 0;
}

bool CXDocument::CanDropAt(const DropSource* source, uint32_t kinds, const VRect& rect) {
  auto meets = [&](bool grown) {
    for (int16_t pr = 1; pr <= GetPaneRowCount(); ++pr)
      for (int16_t pc = 1; pc <= GetPaneColumnCount(); ++pc) {
        VSplitPane* pane = GetPane(pc, pr);
        VGridAreaView* cells = AreaOf(pane, kGridCellsArea);
        if (!cells) continue;
        const VRect content = AreaRect(pane, cells);
        if (RectsMeet(rect, grown ? Grown(content, *source) : content)) return true;
        if (VGridAreaView* top = AreaOf(pane, kGridColumnHeaderArea); top && (kinds & kColumnKinds) &&
                                                                         RectsMeet(rect, AreaRect(pane, top)))
          return true;
        if (VGridAreaView* side = AreaOf(pane, kGridRowHeaderArea); side && (kinds & kRowKinds) &&
                                                                       RectsMeet(rect, AreaRect(pane, side)))
          return true;
      }
    return false;
  };
  // The plain areas are tried first. The grown ones use the source's margins, so the source has to
  // be tested before that call.
  if (meets(false)) return true;
  return source && source->HasMargins() && meets(true);
}

void CXDocument::DrawDropFeedback(uint8_t code, int16_t, const VRect& rect, int32_t column, int32_t row) {
  drop_.column = column, drop_.row = row;
  // An unchanged mark is left alone; inverting it away and back would give the same pixels with a
  // flicker.
  const bool same = code == drop_.feedbackCode && rect.x == drop_.feedback.x && rect.y == drop_.feedback.y &&
                    rect.width == drop_.feedback.width && rect.height == drop_.feedback.height;
  if (same) return;
  VPort* port = AcquirePort();
  if (!port) {
    drop_.feedbackCode = code, drop_.feedback = rect;
    return;
  }
  // A 2-pixel frame inverted (inset by 3 for code 1); bars 4 pixels thick
  // come out filled.
  auto invert = [&](uint8_t mark, const VRect& r) {
    // Mark 0 draws nothing, so a call with code 0 just removes the old mark.
    if (mark == 0 || r.width < 1 || r.height < 1) return;
    VRect outer = r;
    if (mark == 1) outer = VRect(r.x + 3, r.y + 3, r.width - 6, r.height - 6);
    if (outer.width < 1 || outer.height < 1) return;
    VRegion frame;
    frame.SetToShape(outer);
    if (outer.width > 4 && outer.height > 4)
      frame.SubtractFrom(VRect(outer.x + 2, outer.y + 2, outer.width - 4, outer.height - 4));
    port->InvertRegion(frame);
  };
  // The old mark is inverted with the code and rectangle it was drawn with, which is why both are
  // kept; other values would leave parts of it behind.
  invert(drop_.feedbackCode, drop_.feedback);
  invert(code, rect);
  ReleasePort();
  drop_.feedbackCode = code, drop_.feedback = rect;
}

// --- filters -------------------------------------------------------------------------------

uint32_t CXDocument::MouseBits(int16_t clicks, bool control, bool alt, bool shift) {
  // Each modifier adds its own bit, with a higher one for two or more clicks: a double click with
  // control and shift gives 256 + 1024 = 1280. Without modifiers the result is 8 or 16, so it is
  // not 0.
  const bool multiple = clicks >= 2;
  uint32_t bits = 0;
  if (control) bits |= multiple ? 256 : 128;
  if (alt) bits |= multiple ? 64 : 32;
  if (shift) bits |= multiple ? 1024 : 512;
  return bits ? bits : (multiple ? 16 : 8);
}

namespace {

uint32_t EventBits(const VMouseEvent& event) {
  return CXDocument::MouseBits(event.GetClickCount(), event.IsCommandKey(), event.IsOptionKey(), event.IsShiftKey());
}

}  // namespace

// One common bit is enough: a click with control and shift passes if the mask has just the bit for
// control.
bool CXDocument::EditClickAllowed(const VMouseEvent& event) const { return (EventBits(event) & editMask_) != 0; }

bool CXDocument::TypingClickAllowed(const VMouseEvent& event) const {
  return (EventBits(event) & typingMask_) != 0;
}

bool CXDocument::EditKeyAllowed(int32_t keyCode) const {
  // The key bits 1, 2 and 4 lie below those of MouseBits, so keys and clicks can share one mask. A
  // key not named here is allowed.
  if (keyCode >= 142 && keyCode <= 145) return (editMask_ & 1) != 0;
  if (keyCode == 9) return (editMask_ & 2) != 0;
  if (keyCode == 13) return (editMask_ & 4) != 0;
  return true;
}

bool CXDocument::TypingKeyAllowed(int32_t keyCode, bool refused, bool hasCharacter) const {
  // A refusal counts before everything else, and a key with a character is judged by bit 1 alone,
  // whatever its code.
  if (refused) return false;
  if (hasCharacter) return (typingMask_ & 1) != 0;
  if (keyCode == 152) return (typingMask_ & 2) != 0;
  return true;
}

bool CXDocument::ActionAllowed(const VMouseEvent& event, int32_t action, int32_t column, int32_t row) const {
  if (action <= 0 || (EventBits(event) & actionClickMask_) == 0 || column < 1 || row < 1) return false;
  // Indexed by the action, 1 to 10, hence the range test before the lookup. One common bit is
  // enough: action 8 tests 12 and passes with either 8 or 4 in the mask.
  static constexpr uint32_t kTested[11] = {0, 124, 108, 72, 908, 780, 520, 14, 12, 8, 126};
  if (action > 10) return false;
  return (actionMask_ & kTested[action]) != 0;
}

bool CXDocument::AcceptsDataKind(FourCharCode kind) {
  return kind == FourCC("PICT") || kind == FourCC("CLRX") || kind == FourCC("TEXT");
}

int32_t CXDocument::CursorAt(int32_t x, int32_t y) const {
  // The position is in sheet offsets. The ends are exclusive: in a sheet 500 wide, 499 is inside
  // and 500 gives 0.
  if (GetColumnCount() < 1 || GetRowCount() < 1 || x < 0 || y < 0) return 0;
  if (x >= GetColumnEnd(GetColumnCount(), true) || y >= GetRowEnd(GetRowCount(), true)) return 0;
  return 12256;
}
