// VCellGridView: a scrolled view that shows the items of a list as equal
// cells, row after row, with a selection driven by the mouse and the keys.
// Subclasses draw the cells (DrawCell).
//
// Layout: columns = view width / cell width (at least 1); rows =
// ceil(item count / columns); item n (1-based) sits in column (n - 1) mod
// columns and row (n - 1) / columns. The vertical scroll range is rows x
// cell height; the content width follows the view.
//
// Selection: 1-based index, 0 for none; only 0 .. item count is ever
// stored. With the select-first flag (set at construction) a newly attached
// list gets cell 1 selected and a click outside the cells clears the
// selection; without it such a click changes nothing.
//
// Messages: the selection message (new index, 0 for none) and the
// activation message (selected index) go to the parent; 0 sends nothing.
//
// Ownership: the list stays the caller's; the view only reads it and must
// be given another list (or none) before the list goes.
#pragma once

#include <cstdint>

#include "framework/core/values/vlist.h"
#include "framework/views/frames/vscrolled_view.h"

class VKeyEvent;
class VMouseEvent;
class VPort;

class VCellGridView : public VScrolledView {
 public:
  using Item = intptr_t;

  VCellGridView(VView* parent, int16_t cellWidth, int16_t cellHeight, VListOf<Item>* list, int32_t selectionMessage,
                int32_t activationMessage);
  ~VCellGridView() override;

  // Scrolls to the origin, takes the list (null: no list, no scroll range)
  // and clears the selection.
  void SetList(VListOf<Item>* list);
  // Then selects cell 1 without scrolling when the select-first flag is set.
  void SetListAndSelectFirst(VListOf<Item>* list);
  void SetCellSize(int16_t width, int16_t height);
  // Nothing without a list, for the index already selected, or for an
  // index outside 0 .. item count. With scroll, the cell's row is brought
  // into view. Shown: the old cell is redrawn plain and the new one
  // highlighted (DrawCell with highlight-only) before the index is stored.
  void SelectCell(int32_t index, bool scroll);
  // Selects the item's first position in the list (0 when absent).
  void SelectItem(Item item, bool scroll);

  int32_t GetSelected() const { return selected_; }
  // The list's item at the selection; 0 when none.
  Item GetSelectedItem() const;
  void GetCellSize(int16_t* width, int16_t* height) const;
  void GetLayout(int32_t* rows, int32_t* columns) const;
  int32_t GetItemCount() const { return list_ ? list_->GetCount() : 0; }
  VListOf<Item>* GetList() const { return list_; }
  bool GetSelectFirst() const { return selectFirst_ != 0; }
  void SetSelectFirst(bool flag) { selectFirst_ = flag ? 1 : 0; }
  int32_t GetSelectionMessage() const { return selectionMessage_; }
  int32_t GetActivationMessage() const { return activationMessage_; }
  // The cell (1-based) under a point in content coordinates; 0 when none.
  int32_t CellAt(int32_t x, int32_t y) const;

  // A change of size updates the vertical scroll range.
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  // The cell height; the view height rounded up to whole cells.
  int32_t GetLineStepV(bool towardsStart) override;
  int32_t GetPageStepV(bool towardsStart) override;
  // Every cell of the rows that meet the visible area.
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  // 0 for the keys the grid handles (also without a list), 1 otherwise.
  int32_t HandleKey(VKeyEvent& event) override;

  // Draws one cell with the port's origin at the cell's corner. Drawing
  // calls it with highlight-only clear; SelectCell with it set, to toggle
  // the highlight without drawing the cell again.
  virtual void DrawCell(VPort* port, Item item, bool selected, bool highlightOnly) = 0;

 protected:
  int32_t ColumnCount() const;
  int32_t RowCount() const;
  // The content offset of a row (0-based).
  int32_t RowTop(int32_t row) const;
  // Sets the vertical scroll range from the layout.
  void UpdateScrollRange();
  // Key changes: selects with scrolling and tells the parent.
  void ChangeSelection(int32_t index);
  void TellParentOf(int32_t message, int32_t value);

  int16_t cellWidth_ = 0;
  int16_t cellHeight_ = 0;
  int32_t selected_ = 0;
  uint8_t selectFirst_ = 1;
  VListOf<Item>* list_ = nullptr;
  int32_t selectionMessage_ = 0;
  int32_t activationMessage_ = 0;
};
