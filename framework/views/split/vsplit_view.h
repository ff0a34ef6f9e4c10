// VSplitView: a view divided into a grid of panes (VSplitPane), pane
// columns side by side and pane rows one above the other, separated by
// separators of a common thickness that one VSplitSeparators frame, lying
// over the whole view, draws and drags. All panes of a pane column scroll
// together horizontally, all panes of a pane row vertically.
//
// Invariants: the panes cover the view exactly apart from the separators:
// pane (c, r) spans from the end of column separator c - 1 (or 0) to column
// separator c (or the view's width), and likewise vertically. The separator
// frame keeps column count - 1 column separators and row count - 1 row
// separators in ascending order. Columns and rows are 1-based; an empty view
// has counts 0 until SetFirstPane.
//
// Ownership: the panes are the view's children and are also listed in the
// pane list, whose release deletes them; the separator frame is a child
// too. Rows and columns come only from SplitPane and go only through
// RemoveSeparator, which renumber the panes.
#pragma once

#include <cstdint>

#include "framework/core/values/vchain_list.h"
#include "framework/views/frames/vview.h"

class VBooleanArray;
class VPort;
class VSplitPane;
class VSplitSeparators;
class VWordArray;


class VSplitView : public VView {
 public:
  explicit VSplitView(VView* parent, const VRect* bounds = nullptr);
  ~VSplitView() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  void Close() override;

  // Mode 2 moves pixels at once through the live port (or one acquired);
  // other modes only move the contents' origins.
  virtual void ScrollPane(int32_t dx, int32_t dy, int16_t column, int16_t row, int16_t mode);
  // Answers true when a new pane row (rows) or column was made at position
  // pixels from the start of pane row (column) index.
  virtual bool SplitPane(bool rows, int16_t index, int32_t position, bool adjust, bool fixed);
  virtual int32_t AdjustSplitPosition(bool rows, int16_t index, int32_t position);
  virtual void SeparatorsChanged();
  virtual void RemoveSeparator(bool rows, int16_t index);
  virtual void GetMinimumPaneSizes(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right,
                                   int32_t* bottom);
  virtual void SetActivePane(VSplitPane* pane);

  void SetFirstPane(VSplitPane* pane, bool relayout);
  // The same operations under the names the framework core uses:
  // SetSize; the panes following a size change from the previous size
  // (0 x 0: the panes' extent); RemoveSeparator; GetMinimumPaneSizes.
  void Resize(int32_t newWidth, int32_t newHeight, int16_t mode) { SetSize(newWidth, newHeight, mode); }
  void Relayout(int32_t previousWidth, int32_t previousHeight) {
    ResizePanes(previousWidth, previousHeight, kInvalNative);
  }
  void RemoveRowOrColumn(bool rows, int16_t index) { RemoveSeparator(rows, index); }
  void GetPaneMargins(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    GetMinimumPaneSizes(column, row, left, top, right, bottom);
  }
  // One column and one row, the first pane at (1, 1) and active; with
  // relayout it takes the whole view.
  void Reset(bool relayout);
  VSplitPane* GetPane(int16_t column, int16_t row) const;
  VSplitPane* GetActivePane() const { return GetPane(activeColumn_, activeRow_); }
  void ActivatePane(int16_t column, int16_t row);
  bool IsActivePane(const VSplitPane* pane) const;
  // Of pane (column, 1) and (1, row); 0 when there is none.
  int32_t GetColumnWidth(int16_t column) const;
  int32_t GetRowHeight(int16_t row) const;
  void SetColumnWidth(int16_t column, int32_t width);
  void SetRowHeight(int16_t row, int32_t height);
  // Index count + 1 (one past the last separator) is the last column (row).
  bool IsColumnFixed(int16_t index) const;
  void SetColumnFixed(int16_t index, bool flag);
  bool IsRowFixed(int16_t index) const;
  void SetRowFixed(int16_t index, bool flag);
  bool IsColumnScrollLocked(int16_t column) const;
  bool IsRowScrollLocked(int16_t row) const;
  void SetColumnScrollLocked(int16_t column, bool flag);
  void SetRowScrollLocked(int16_t row, bool flag);
  void SetHorizontalBars(bool flag, bool relayout);
  void SetVerticalBars(bool flag, bool relayout);
  bool HasHorizontalBars() const;
  bool HasVerticalBars() const;
  void SetRowSplitBox(int16_t row, bool flag, bool relayout);
  void SetColumnSplitBox(int16_t column, bool flag, bool relayout);
  bool GetRowSplitBox(int16_t row) const;
  bool GetColumnSplitBox(int16_t column) const;
  void GetPanesExtent(int32_t* right, int32_t* bottom) const;
  int16_t GetThickness() const { return thickness_; }
  void SetThickness(int16_t thickness);
  void ScrollPaneBy(VSplitPane* pane, int32_t dx, int32_t dy);
  void AddPane(VSplitPane* pane);
  bool HasPane(const VSplitPane* pane) const;
  void LayoutPanes();

  int16_t GetPaneColumnCount() const { return columnCount_; }
  int16_t GetPaneRowCount() const { return rowCount_; }
  int16_t GetActiveColumn() const { return activeColumn_; }
  int16_t GetActiveRow() const { return activeRow_; }
  int16_t GetMinimumPaneSize() const { return minimumPaneSize_; }
  void SetMinimumPaneSize(int16_t size) { minimumPaneSize_ = size; }
  bool GetIncrementalScrolling() const { return incremental_ != 0; }
  void SetIncrementalScrolling(bool flag) { incremental_ = flag ? 1 : 0; }
  VSplitSeparators* GetSeparators() const { return separators_; }
  const VChainListPtrOf<VSplitPane*>& GetPanes() const { return panes_; }

 protected:
  // The scroll-bar thickness of the view's look (metric 2).
  int32_t ScrollBarThickness();
  // Message -976: the separator at position (negated for a row) moves by
  // delta pixels, or goes when a pane would fall below its minimum.
  void MoveSeparator(int32_t packedPosition, int32_t delta);
  // Message -978: a split box of a pane was pressed.
  void DragSplitBox(VFrame* box, VMouseEvent* event);
  // The panes follow a size change from the old width and height (both 0:
  // the panes' extent).
  void ResizePanes(int32_t oldWidth, int32_t oldHeight, int16_t mode);
  // Resizing the columns (rows) from the old extent to the new one.
  void ResizeTracks(bool rows, int32_t oldExtent, int32_t newExtent);

  VSplitSeparators* separators_ = nullptr;
  VChainListPtrOf<VSplitPane*> panes_;
  int16_t columnCount_ = 0;
  int16_t rowCount_ = 0;
  int16_t activeColumn_ = 0;
  int16_t activeRow_ = 0;
  int16_t thickness_ = 5;
  // Every side of every pane keeps at least this; the grid sets 16.
  int16_t minimumPaneSize_ = 16;
  VPort* livePort_ = nullptr;
  uint8_t incremental_ = 0;

 private:
  void ScrollPanesInPort(VPort* port, int32_t dx, int32_t dy, int16_t column, int16_t row);
  void ScrollPanesByRedraw(int32_t dx, int32_t dy, int16_t column, int16_t row);
  // The separator at a position, 1-based; 0 when none.
  int32_t SeparatorIndex(bool rows, int32_t position) const;
  int32_t SeparatorPosition(bool rows, int32_t index) const;
  void SetSeparatorPosition(bool rows, int32_t index, int32_t position);
  int16_t TrackCount(bool rows) const { return rows ? rowCount_ : columnCount_; }
  VSplitPane* FirstPaneMade(bool rows, int16_t index) const;
  // Pane (index, 1) or (1, index).
  VSplitPane* FirstPaneOf(bool rows, int16_t index) const;
};
