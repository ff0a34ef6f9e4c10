/*
 * Shows several arrays side by side as the columns of one scrolled list, a row being the same
 * index in each array. Changes to the columns or the view's size lead to Relayout, which fits the
 * widths and sets the content size that Draw and the scrolling rely on. Clicks and keys store the
 * row in the arrays as their current index, then report to the parent with a command and the
 * current array. VCheckListView adds boxes that toggle, through the CellClicked hook and the space
 * key.
 */
#include "framework/views/lists/varray_list_view.h"

#include <algorithm>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/port/vport.h"

namespace {

constexpr int16_t kListFillColor = 27;
constexpr int16_t kListFont = 5;
constexpr int16_t kHighlightedRow = -100;
constexpr int16_t kFixedColumnWidth = 20;
constexpr uint16_t kKeySpace = 32;

}  // namespace

VArrayListView::VArrayListView(VView* parent, int32_t selectionCommand, int32_t activationCommand)
    : VScrolledView(parent, nullptr), selectionCommand_(selectionCommand), activationCommand_(activationCommand) {}

VArrayListView::~VArrayListView() {
  // The records are deleted while the list still holds their pointers; RemoveAll then empties it.
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) delete columns_.GetAt(i);
  columns_.RemoveAll(true);
}

// Column indexes start at 1; outside the range the answer is null, which also makes FirstArray
// null for a view without columns.
VArrayValue* VArrayListView::GetColumnArray(int32_t index) const {
  return index >= 1 && index <= columns_.GetCount() ? columns_.GetAt(index)->array : nullptr;
}

int16_t VArrayListView::GetColumnWidth(int32_t index) const {
  return index >= 1 && index <= columns_.GetCount() ? columns_.GetAt(index)->width : 0;
}

VArrayValue* VArrayListView::FirstArray() const { return GetColumnArray(1); }

// The longest array sets the row count: columns of 3 and 7 elements give 7 rows. A column without
// an array adds none.
int32_t VArrayListView::CountRows() const {
  int32_t rows = 0;
  for (int32_t i = 1; i <= columns_.GetCount(); ++i)
    if (VArrayValue* array = columns_.GetAt(i)->array) rows = std::max(rows, array->GetCount());
  return rows;
}

void VArrayListView::AddColumn(VArrayValue* array, int16_t width, bool flexible) {
  auto* column = new Column();
  if (!column) return;
  column->array = array;
  column->width = width;
  column->flexible = flexible ? 1 : 0;
  // Append answering 0 means the record was not stored, so it is freed here and the layout stays
  // as it was.
  if (columns_.Append(column) == 0) {
    delete column;
    return;
  }
  if (!current_) current_ = array;
  Relayout();
}

// Removes the first column showing the array; a second column with the same array stays.
void VArrayListView::RemoveColumn(VArrayValue* array) {
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) {
    Column* column = columns_.GetAt(i);
    if (column->array != array) continue;
    columns_.RemoveAt(i, true);
    delete column;
    // Runs after RemoveAt, so FirstArray already sees the remaining columns and gives null when
    // none is left.
    if (current_ == array || !current_) current_ = FirstArray();
    Relayout();
    return;
  }
}

void VArrayListView::RemoveAllColumns() {
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) delete columns_.GetAt(i);
  columns_.RemoveAll(true);
  current_ = nullptr;
  Relayout();
}

void VArrayListView::SetColumns(VArrayValue* first, VArrayValue* second) {
  // The bracket holds back the Relayout that each call below asks for, so the view is laid out
  // once with both columns present.
  BeginUpdate();
  RemoveAllColumns();
  AddColumn(first, kFixedColumnWidth, false);
  // The second column gets the rest of the view: 180 of 200 pixels, or 0 when the view is narrower
  // than the first column.
  AddColumn(second, int16_t(std::clamp<int32_t>(width_ - kFixedColumnWidth, 0, INT16_MAX)), true);
  EndUpdate();
}

void VArrayListView::EndUpdate() {
  // The check keeps an unmatched call from driving the count below zero. Inside nested brackets
  // only the outermost end lays out.
  if (updateNesting_ > 0) --updateNesting_;
  if (updateNesting_ == 0) Relayout();
}

void VArrayListView::SetRowHeight(int16_t pixels) {
  // A row has at least one pixel: rows are found by dividing by the height.
  rowHeight_ = std::max<int16_t>(pixels, 1);
  Relayout();
}

// Does nothing inside an update bracket; EndUpdate calls it again. Fitting changes the column
// widths to suit the view, otherwise the content width follows the columns.
void VArrayListView::Relayout() {
  if (updateNesting_ > 0) return;
  int32_t total = 0;
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) total += columns_.GetAt(i)->width;
  if (GetFitWidth() && total != width_) {
    // Each flexible column takes a share of the difference in proportion to
    // its width; the last flexible one takes what is left, so the columns
    // fill the view.
    const int32_t difference = width_ - total;
    int32_t last = 0, given = 0;
    for (int32_t i = 1; i <= columns_.GetCount(); ++i)
      if (columns_.GetAt(i)->flexible) last = i;
    for (int32_t i = 1; i < last; ++i) {
      Column* column = columns_.GetAt(i);
      if (!column->flexible || total <= 0) continue;
      // With widths 20 (fixed), 60 and 120 in a view of 300, the difference is 100: the 60 column
      // gains 100 * 60 / 200 = 30 and the last one 100 - 30 = 70, so 20 + 90 + 190 fills the view.
      // The product is taken in 64 bits.
      const int32_t share = int32_t(int64_t(difference) * column->width / total);
      column->width = int16_t(std::clamp<int32_t>(column->width + share, 0, INT16_MAX));
      given += share;
    }
    if (last > 0) {
      Column* column = columns_.GetAt(last);
      // Taking the remainder instead of a share also absorbs the pixels lost to integer division.
      column->width = int16_t(std::clamp<int32_t>(column->width + difference - given, 0, INT16_MAX));
    }
  } else if (!GetFitWidth() && total != contentWidth_) {
    SetContentWidth(total, true, kInvalNative);
  }
  // Multiplied in 64 bits and capped, so a very long array cannot wrap to a negative height.
  SetContentHeight(int32_t(std::min<int64_t>(int64_t(CountRows()) * rowHeight_, INT32_MAX)), true, kInvalNative);
  Invalidate(kInvalNative);
}

void VArrayListView::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  // The base goes first because Relayout fits the columns to width_.
  VScrolledView::SetSize(newWidth, newHeight, mode);
  Relayout();
}

void VArrayListView::Draw(VPort* port) {
  if (!port) return;
  // The port stands at the content's origin: the visible area starts at the
  // scroll position.
  port->SetFillColor(kListFillColor);
  port->PaintRect(scrollX_, scrollY_, width_, height_);
  // Rows are counted from 1, and the range may take in a row just outside the view. With rows of
  // 20, scroll 50 and height 100 it runs from 2 to (50 + 20 + 100) / 20 = 8.
  const int32_t first = std::max(scrollY_ / rowHeight_, 1);
  const int32_t last = (scrollY_ + rowHeight_ + height_) / rowHeight_;
  int32_t x = 0;
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) {
    const Column* column = columns_.GetAt(i);
    VArrayValue* array = column->array;
    if (array) {
      const int32_t currentRow = array->GetCurrentIndex();
      // 0 matches no row, so nothing is highlighted when the current row is out of view.
      const int32_t highlighted = currentRow >= first && currentRow <= last ? currentRow : 0;
      const int32_t end = std::min(last, array->GetCount());
      if (array->GetElementKind() == kValueKindBoolean) {
        for (int32_t row = first; row <= end; ++row) {
          const VRect cell(x, (row - 1) * rowHeight_, column->width, rowHeight_);
          DrawLookPart(port, kControlPartCheckBox, array->GetBoolean(row) ? 1 : 0, nullptr, &cell, 0);
        }
      } else {
        port->UseSystemFont(kListFont);
        for (int32_t row = first; row <= end; ++row) {
          VStr<255> text;
          array->GetString(&text, nullptr, row);
          const VRect cell(x, (row - 1) * rowHeight_, column->width, rowHeight_);
          DrawLookPart(port, kPartListItem, row == highlighted ? kHighlightedRow : 0, &text, &cell, 0);
        }
      }
    }
    // Advances for a column without an array too, so later columns are drawn where MouseDown looks
    // for them.
    x += column->width;
  }
}

void VArrayListView::SendCommand(int32_t command) {
  // A command of 0 means none is sent.
  if (command != 0 && parent_) parent_->HandleMessage(this, command, reinterpret_cast<intptr_t>(current_));
}

bool VArrayListView::MouseDown(VMouseEvent& event) {
  if (columns_.GetCount() == 0) return true;
  // The activating click leaves the rows alone. Without an activation command a multiple click is
  // handled like a single one.
  if (event.IsMultiClick() && activationCommand_ != 0) {
    SendCommand(activationCommand_);
    return true;
  }
  VArrayValue* previousArray = current_;
  // Taken before current_ and the indexes change below, because CellClicked is given the previous
  // cell.
  const int32_t previousRow = previousArray ? previousArray->GetCurrentIndex() : 0;
  // With rows of 20 pixels, y 45 gives 45 / 20 + 1 = row 3.
  const int32_t row = event.y / rowHeight_ + 1;
  Column* clicked = nullptr;
  int32_t x = 0;
  for (int32_t i = 1; i <= columns_.GetCount() && !clicked; ++i) {
    Column* column = columns_.GetAt(i);
    if (event.x >= x && event.x < x + column->width) clicked = column;
    x += column->width;
  }
  if (clicked) current_ = clicked->array;
  bool changed = false;
  for (int32_t i = 1; i <= columns_.GetCount(); ++i) {
    VArrayValue* array = columns_.GetAt(i)->array;
    if (!array) continue;
    const int32_t before = array->GetCurrentIndex();
    array->SetCurrentIndex(row);
    // The index is read back rather than compared with row, since an array may stop at its end and
    // so not change at all.
    changed = changed || array->GetCurrentIndex() != before;
  }
  // Called whether or not the row changed, so clicking the selected row again still reaches the
  // hook.
  const bool cellChanged = clicked && clicked->array && CellClicked(clicked->array, row, previousArray, previousRow);
  if (!changed && !cellChanged) return true;
  Invalidate(kInvalNative);
  SendCommand(selectionCommand_);
  return true;
}

// Answers 0 for a key it has taken and 1 for one it leaves, including Return and Enter when there
// is no activation command.
int32_t VArrayListView::HandleKey(VKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case kFwKeyReturn:
    case kFwKeyEnter:
      if (activationCommand_ == 0) return 1;
      SendCommand(activationCommand_);
      return 0;
    case kFwKeyDown:
    case kFwKeyUp: {
      VArrayValue* first = FirstArray();
      if (!first) return 0;
      const int32_t index = first->GetCurrentIndex();
      int32_t row = index;
      // The first column sets the limits: Down stops at its last element and Up at row 1. At a
      // limit the key is still taken, but no command goes out.
      if (event.GetKeyCode() == kFwKeyDown && index < first->GetCount()) row = index + 1;
      if (event.GetKeyCode() == kFwKeyUp && index >= 2) row = index - 1;
      if (row != index) {
        SelectRow(row);
        SendCommand(selectionCommand_);
      }
      return 0;
    }
    default: return 1;
  }
}

// Hook for derived lists. Answering true makes MouseDown redraw and send the selection command
// even if no row changed.
bool VArrayListView::CellClicked(VArrayValue*, int32_t, VArrayValue*, int32_t) { return false; }

void VArrayListView::SelectRow(int32_t row) {
  for (int32_t i = 1; i <= columns_.GetCount(); ++i)
    if (VArrayValue* array = columns_.GetAt(i)->array) array->SetCurrentIndex(row);
  // The arrays stop at their ends, and so does the scroll; in 64 bits, so
  // that no row overflows.
  row = std::clamp(row, 0, CountRows());
  const int64_t top = (int64_t(row) - 1) * rowHeight_, bottom = int64_t(row) * rowHeight_;
  const int64_t visibleTop = scrollY_, visibleBottom = int64_t(scrollY_) + height_;
  if (top < visibleTop || bottom > visibleBottom) {
    // Row 8 of 20 pixels ends at 160, so in a 100-pixel view at scroll 0 the scroll goes to 60 and
    // the row sits at the bottom edge.
    const int64_t to = bottom < visibleTop ? top : bottom - height_;
    ScrollTo(scrollX_, int32_t(std::clamp<int64_t>(to, 0, INT32_MAX)), true, kInvalNative);
    return;
  }
  Invalidate(kInvalNative);
}

// ---- check list

VCheckListView::VCheckListView(VView* parent, int32_t selectionCommand, int32_t activationCommand)
    : VArrayListView(parent, selectionCommand, activationCommand) {}

// Only a boolean first column has boxes: another one (its boxes column
// removed) keeps its elements.
VArrayValue* VCheckListView::BoxesArray() const {
  VArrayValue* first = FirstArray();
  return first && first->GetElementKind() == kValueKindBoolean ? first : nullptr;
}

bool VCheckListView::CellClicked(VArrayValue* array, int32_t row, VArrayValue*, int32_t) {
  // Clicks in other columns and below the last box change nothing here; MouseDown may still report
  // the new row.
  if (!array || array != BoxesArray() || row < 1 || row > array->GetCount()) return false;
  array->SetBoolean(array->GetBoolean(row) ? 0 : 1, row);
  return true;
}

int32_t VCheckListView::HandleKey(VKeyEvent& event) {
  // A space counts by its key code or, when the event has no key code, by its character.
  const bool space = event.GetKeyCode() == kKeySpace || (event.GetKeyCode() == 0 && event.GetCharacter() == u' ');
  if (!space) return VArrayListView::HandleKey(event);
  VArrayValue* first = BoxesArray();
  // A click or a key gives every column the row, and a shorter column stops
  // at its last element: the row selected is the furthest current element.
  // A box column that stopped short has no box on that row.
  int32_t selected = 0;
  for (int32_t i = 1; i <= columns_.GetCount(); ++i)
    if (VArrayValue* array = columns_.GetAt(i)->array) selected = std::max(selected, array->GetCurrentIndex());
  const int32_t row = first ? first->GetCurrentIndex() : 0;
  // With 3 boxes and 5 names, selecting row 5 leaves the boxes at 3 and the names at 5; 3 is not
  // 5, so box 3 is not toggled by mistake.
  if (row >= 1 && row == selected) {
    first->SetBoolean(first->GetBoolean(row) ? 0 : 1, row);
    Invalidate(kInvalNative);
    SendCommand(selectionCommand_);
  }
  // The space key is taken even when no box was toggled.
  return 0;
}

// The flags must come first, because BoxesArray looks for boxes only in the first column.
void VCheckListView::Fill(VBooleanArray* flags, VStringArray* names) { SetColumns(flags, names); }
