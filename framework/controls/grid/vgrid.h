// VGrid: the framework's table control, a split view of rows and columns
// whose cells may hold views. The model: counts, the per-row and per-column
// attributes kept sparsely, the zoom, the mapping between indexes and
// pixels, insertion and deletion, and the cells. The view: panes whose
// areas (VGridAreaView) show the cells, column headers, row headers and
// footer, drawn in passes through overridable hooks, with the selection
// and the current cell marked by inversion.
//
// Conventions: rows and columns are numbered from 1; index 0 in a setter
// addresses the grid's defaults and 0 as a result means none. Sizes and
// limits are 16-bit pixel counts at zoom 1.0, -1 meaning "the grid's
// default". A zoomed size is the stored size times the zoom, truncated
// toward zero; zoomed offsets truncate after each addition, so a zoom of
// 1.0 leaves every number as it is. Indexes outside the grid are no error:
// offsets, sizes and hit tests answer 0.
//
// Records: a column (row) has a record in the paged list of column (row)
// records only while it holds a non-default attribute or a cell; an
// operation that leaves a record default removes and deletes it. Offsets
// and hit tests walk only the records and compute runs of default sizes
// arithmetically.
//
// Ownership: the grid owns its records; a record owns its cells; a cell
// owns the views in its list. A paged list deletes nothing when destroyed,
// so the grid disposes cells (hooks, then views closed and deleted) before
// it deletes records.
#pragma once

#include <cstdint>

#include "framework/core/object/vcall_watch.h"
#include "framework/core/object/vpaged_list.h"
#include "framework/core/values/vchain_list.h"
#include "framework/views/frames/vscrolled_view.h"
#include "framework/views/split/vsplit_view.h"
#include "platform/base/types.h"

class VArrayValue;
class VGrid;
class VMouseEvent;
class VPort;
class VRect;
class VRegion;
class VSplitPane;
class VString;

// The end of a range that runs to the last row or column, whatever the
// count.
constexpr int32_t kGridOpenEnd = 2147483647;
// Cell indexes of the cells around a column: its header and its footer (the
// row header is -1 too).
constexpr int32_t kGridHeaderIndex = -1;
constexpr int32_t kGridFooterIndex = -2;

// The views placed in one cell, at most one per pane area view.
class VGridCell : public VObject {
 public:
  VGridCell() = default;
  ~VGridCell() override = default;

  virtual bool IsEmpty();
  // Whether the grid may drop the cell when the current cell leaves it: an
  // empty one, unless a subclass keeps more than content in it.
  virtual bool CanDrop() { return IsEmpty(); }
  // After SetCell put the cell into the grid.
  virtual void Attached(VGrid* grid, int32_t column, int32_t row);
  // When the cell leaves the grid, and before it is disposed.
  virtual void Detached(VGrid* grid, int32_t column, int32_t row);
  // Right after Detached when the cell is disposed.
  virtual void Disposing(VGrid* grid, int32_t column, int32_t row);

  // Detached, Disposing, then every view taken out, closed and deleted. The
  // caller deletes the cell.
  void Dispose(VGrid* grid, int32_t column, int32_t row);
  // Takes every view out of the list without deleting it.
  void ForgetViews();
  VChainListOf<VFrame*>& GetViews() { return views_; }

 private:
  VChainListOf<VFrame*> views_;
};

// What a row and a column record share: the size (width or height), its
// limits and the shown flag.
class VGridTrack : public VObject {
 public:
  ~VGridTrack() override = default;
  // Nothing but default attributes, and no cell. A column first drops an
  // empty cells list.
  virtual bool IsDefault();

  int16_t size = -1;
  int16_t minimum = -1;
  int16_t maximum = -1;
  uint8_t shown = 1;
};

class VGridColumn : public VGridTrack {
 public:
  ~VGridColumn() override = default;
  bool IsDefault() override;

  int16_t GetWidth() const { return size; }
  VGridCell* GetCell(int32_t row) const;
  // The nearest cell above (below) the row, *row becoming its row; null
  // (row unchanged) when none.
  VGridCell* GetCellBefore(int32_t* row) const;
  VGridCell* GetCellAfter(int32_t* row) const;

  VGridCell* header = nullptr;  // cell index -1
  VGridCell* footer = nullptr;  // cell index -2
  VPagedList* cells = nullptr;  // by row; made on the first cell
};

class VGridRow : public VGridTrack {
 public:
  ~VGridRow() override = default;
  bool IsDefault() override;

  int16_t GetHeight() const { return size; }

  VGridCell* header = nullptr;
};

// A rectangle of cells; a right column or bottom row of kGridOpenEnd runs
// to the last one.
class VGridRange : public VObject {
 public:
  VGridRange() : VGridRange(0, 0, 0, 0) {}
  VGridRange(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
  VGridRange(const VGridRange& other) : VObject(), left(other.left), top(other.top), right(other.right), bottom(other.bottom) {}
  VGridRange& operator=(const VGridRange& other) {
    left = other.left, top = other.top, right = other.right, bottom = other.bottom;
    return *this;
  }
  ~VGridRange() override = default;
  bool IsEmpty() const { return right == 0 || bottom == 0 || right < left || bottom < top; }
  bool Equals(const VGridRange& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
  bool Contains(const VGridRange& other) const {
    return other.left >= left && other.right <= right && other.top >= top && other.bottom <= bottom;
  }
  bool ContainsCell(int32_t column, int32_t row) const {
    return column >= left && column <= right && row >= top && row <= bottom;
  }
  bool Overlaps(const VGridRange& other) const {
    return other.left <= right && other.right >= left && other.top <= bottom && other.bottom >= top;
  }
  // The common cells; empty (right 0) when the two do not overlap.
  VGridRange Intersection(const VGridRange& other) const;
  bool IsWholeRows() const { return left == 1 && right == kGridOpenEnd; }
  bool IsWholeColumns() const { return top == 1 && bottom == kGridOpenEnd; }
  bool IsEverything() const { return IsWholeRows() && IsWholeColumns(); }

  // Union with merging: the range's cells join the list, merged into as few
  // ranges as touching spans allow. The list gets copies; the range stays
  // the caller's.
  static void AddToList(const VGridRange& range, VChainListPtrOf<VGridRange*>& list);
  // Difference with splitting: the range's cells leave the list, ranges cut
  // by it split into the parts around it.
  static void SubtractFromList(const VGridRange& range, VChainListPtrOf<VGridRange*>& list);
  // Copies every range of from to the tail of to.
  static void CopyList(const VChainListOf<VGridRange*>& from, VChainListPtrOf<VGridRange*>& to);
  // n columns (rows) inserted at at; n deleted from first.
  void ShiftColumnsInserted(int32_t at, int32_t n) { ShiftInserted(&left, &right, at, n); }
  void ShiftRowsInserted(int32_t at, int32_t n) { ShiftInserted(&top, &bottom, at, n); }
  void ShiftColumnsDeleted(int32_t first, int32_t n) { ShiftDeleted(&left, &right, first, n); }
  void ShiftRowsDeleted(int32_t first, int32_t n) { ShiftDeleted(&top, &bottom, first, n); }

  // The cell range operations under their other names. Insertion grows a
  // range that starts before the insertion point and ends at or after it;
  // a range wholly deleted becomes (0, 0, 0, 0).
  void Set(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow) {
    left = firstColumn, top = firstRow, right = lastColumn, bottom = lastRow;
  }
  void CopyFrom(const VGridRange& other) { *this = other; }
  bool Intersects(const VGridRange& other) const { return Overlaps(other); }
  bool Differs(const VGridRange& other) const { return !Equals(other); }
  bool IsWhole() const { return IsEverything(); }
  // Larger first bounds, smaller last bounds; all four 0 when no cell is
  // left.
  void IntersectWith(const VGridRange& other);
  // Smaller first bounds, larger last bounds.
  void UnionWith(const VGridRange& other);
  void InsertColumns(int32_t at, int32_t count) { ShiftColumnsInserted(at, count); }
  void InsertRows(int32_t at, int32_t count) { ShiftRowsInserted(at, count); }
  void DeleteColumns(int32_t at, int32_t count);
  void DeleteRows(int32_t at, int32_t count);

  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;

 private:
  static void ShiftInserted(int32_t* start, int32_t* end, int32_t at, int32_t n);
  static void ShiftDeleted(int32_t* start, int32_t* end, int32_t first, int32_t n);
};

using VGridRangeList = VChainListPtrOf<VGridRange*>;
using VCellRange = VGridRange;

// What an area view shows in its pane; -1 when it is none of the pane's
// areas.
constexpr int16_t kGridNoArea = -1;
constexpr int16_t kGridCellsArea = 0;
constexpr int16_t kGridColumnHeaderArea = 1;
constexpr int16_t kGridRowHeaderArea = 2;
constexpr int16_t kGridFooterArea = 3;

// One area of a grid pane: the cells (the pane's content), the column
// headers (top border), the row headers (left border) or the footer
// (bottom border). Every area shows the same grid; the views placed in
// cells are its children, one per cell at most.
class VGridAreaView : public VScrolledView {
 public:
  VGridAreaView(VView* parent, VGrid* grid, const VRect* bounds = nullptr);
  ~VGridAreaView() override;

  // The stamp moves on, then the whole area is drawn.
  void Draw(VPort* port) override;
  // A copy for a new pane showing the same grid.
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  // Takes the first column and duplicates the views placed in cells.
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  // A view leaving the area leaves its cell too: cells hold raw pointers.
  void RemoveChild(VFrame* frame) override;

  VGrid* GetGrid() const { return grid_; }
  int32_t GetFirstColumn() const { return firstColumn_; }
  void SetFirstColumn(int32_t column) { firstColumn_ = column < 1 ? 1 : column; }
  int32_t GetDrawingStamp() const { return drawingStamp_; }
  // Which area of its pane the view is (kGrid...Area), asked of the pane in
  // the order content, top, bottom, left border.
  int16_t GetAreaKind() const;
  // The pane around the area; null when it stands elsewhere.
  VSplitPane* GetPane() const;
  // The grid is going: the area no longer reports to it.
  void ForgetGrid() { grid_ = nullptr; }

  // Mouse, resizing and scrolling
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  bool HandleWheel(VMouseEvent& event) override;
  int32_t GetCursorAt(VMouseEvent& event) override;
  bool WantsMouseMoved() override;
  void MouseMoved(VMouseEvent& event) override;
  bool DispatchMouse(VMouseEvent& event) override;
  int32_t GetLineStepV(bool towardsStart) override;
  int32_t GetLineStepH(bool towardsStart) override;
  int32_t ConstrainScrollV(int32_t delta) override;
  int32_t ConstrainScrollH(int32_t delta) override;
  void ScrollBy(VPort* port, int32_t dx, int32_t dy) override;
  void GetScrollInfoH(int32_t* position, int32_t* maximum, int32_t* page) override;
  void GetScrollInfoV(int32_t* position, int32_t* maximum, int32_t* page) override;
  // End of mouse, resizing and scrolling

 protected:
  // Moved on by every draw and scroll so that owners can tell.
  void BumpDrawingStamp() { ++drawingStamp_; }

 private:
  VGrid* grid_;
  int32_t firstColumn_ = 1;
  int32_t drawingStamp_;
};

// One direction of the grid: its count, extent, records and defaults.
struct VGridAxis {
  int32_t count = 0;
  int32_t extent = 0;
  VPagedList* records = nullptr;
  int16_t minimum = 0;
  int16_t maximum = 32000;
  int16_t defaultSize = 0;
  uint8_t resizable = 1;
  uint8_t borderFits = 1;
  uint8_t scrollWhole = 0;
  int16_t fill = 0;  // changes are spread over the following tracks
};

class VGrid : public VSplitView {
 public:
  // A grid without panes, for the model alone.
  VGrid(VView* parent, int32_t columnCount, int32_t rowCount, const VRect* bounds = nullptr);
  // The grid view: one pane with a cells area and the given scroll bars and
  // split boxes, the counts, then the header and footer areas.
  VGrid(VView* parent, bool verticalBar, bool horizontalBar, bool vSplitBox, bool hSplitBox, int32_t columnCount,
        int32_t rowCount, bool rowHeaders, bool columnHeaders, bool footer, const VRect* bounds = nullptr);
  ~VGrid() override;

  void Close() override;
  // With no headers every side has the minimum pane size; a scroll bar's
  // thickness on the last pane column and row, the header sizes on the
  // first.
  bool SplitPane(bool rows, int16_t index, int32_t position, bool adjust, bool fixed) override;
  void RemoveSeparator(bool rows, int16_t index) override;
  void GetMinimumPaneSizes(int16_t column, int16_t row, int32_t* left, int32_t* top, int32_t* right,
                           int32_t* bottom) override;

  // Header and footer areas. Sizes are unzoomed.
  void ShowColumnHeaders(bool flag, bool force);
  void ShowRowHeaders(bool flag, bool force);
  void ShowFooter(bool flag);
  void SetColumnHeaderHeight(int16_t height);
  void SetRowHeaderWidth(int16_t width);
  void SetFooterHeight(int16_t height);
  int16_t GetColumnHeaderHeight() const { return columnHeaderHeight_; }
  int16_t GetRowHeaderWidth() const { return rowHeaderWidth_; }
  int16_t GetFooterHeight() const { return footerHeight_; }
  // The header measures multiplied by the zoom and truncated when zoomed.
  int16_t GetColumnHeaderHeight(bool zoomed) const;
  int16_t GetRowHeaderWidth(bool zoomed) const;
  int16_t GetFooterHeight(bool zoomed) const;
  // A copy of the selection's range at the 1-based index; false outside
  // 1 .. the range count.
  bool GetSelectionRange(int32_t index, VGridRange* range) const;
  bool AreColumnHeadersShown() const;
  bool AreRowHeadersShown() const;
  bool IsFooterShown() const;
  // The area of a kind in a pane; null when the pane has none.
  static VGridAreaView* AreaOf(const VSplitPane* pane, int16_t kind);
  // The content area of the active pane (pane (1, 1) when none is active).
  VGridAreaView* GetActiveArea() const;

  // Views in cells. A view placed in a cell becomes a child of the area and
  // follows the cell's offset and size.
  void SetCellView(int32_t column, int32_t row, VFrame* view, bool activePaneOnly, bool deleteOld);
  void PlaceCellView(VGridAreaView* area, int32_t column, int32_t row, VFrame* view, bool deleteOld);
  VFrame* GetCellView(int32_t column, int32_t row, VGridAreaView* area) const;
  void SetColumnHeaderView(VGridAreaView* area, int32_t column, VFrame* view, bool deleteOld);
  void SetFooterView(VGridAreaView* area, int32_t column, VFrame* view, bool deleteOld);
  void SetRowHeaderView(VGridAreaView* area, int32_t row, VFrame* view, bool deleteOld);
  VFrame* GetColumnHeaderView(int32_t column, VGridAreaView* area) const;
  VFrame* GetFooterView(int32_t column, VGridAreaView* area) const;
  VFrame* GetRowHeaderView(int32_t row, VGridAreaView* area) const;
  void SetColumnHeaderViewInPanes(int32_t column, VFrame* view, bool deleteOld);
  void SetFooterViewInPanes(int32_t column, VFrame* view, bool deleteOld);
  void SetRowHeaderViewInPanes(int32_t row, VFrame* view, bool deleteOld);

  // Geometry and redraw.
  void GetCellRect(int32_t column, int32_t row, VRect* rect, bool zoomed) const;
  void GetColumnRect(int32_t column, VRect* rect) const;
  void GetRowRect(int32_t row, VRect* rect) const;
  void InvalidateCell(int32_t column, int32_t row, bool activePaneOnly, int16_t mode);
  void InvalidateColumn(int32_t column, bool activePaneOnly, int16_t mode);
  void InvalidateRow(int32_t row, bool activePaneOnly, int16_t mode);
  void InvalidateCurrentCell(bool activePaneOnly, int16_t mode);
  int32_t GetFirstVisibleColumn(int16_t paneColumn) const;
  int32_t GetLastVisibleColumn(int16_t paneColumn) const;
  int32_t GetFirstVisibleRow(int16_t paneRow) const;
  int32_t GetLastVisibleRow(int16_t paneRow) const;
  // The point is in window coordinates; 0 where no cell was found.
  void CellAtWindowPoint(const VPoint& point, int32_t* column, int32_t* row) const;
  void GetVisibleRange(VGridAreaView* area, VGridRange* range) const;
  // The update region is in the area's content coordinates; null draws
  // what the port's clip shows.
  void DrawArea(VGridAreaView* area, VPort* port, VRegion* update);

  // Marks drawn by inversion: drawing one twice removes it.
  // Adds to the region the rectangles (content coordinates) the ranges
  // cover in the area, clipped to it.
  void AddRangesRegion(VGridAreaView* area, const VGridRangeList& ranges, VRegion* region) const;
  // A frame 2 pixels wide astride the range's border in every pane's
  // content area.
  void DrawRangeOutline(const VGridRange& range);
  // Shows a selection change on screen: in every pane the old current-cell
  // frame goes, the changed ranges are inverted, the new frame comes.
  void RedrawSelectionChange(int32_t oldColumn, int32_t oldRow, int32_t newColumn, int32_t newRow,
                             const VGridRangeList& changed);

  // Drawing fields.
  int16_t GetDrawingOrder() const { return drawingOrder_; }
  void SetDrawingOrder(int16_t order) { drawingOrder_ = order; }
  int16_t GetPassCount() const { return passCount_; }
  void SetPasses(int16_t count, int16_t firstCellPass, int16_t lastCellPass) {
    passCount_ = count, firstCellPass_ = firstCellPass, lastCellPass_ = lastCellPass;
  }
  bool GetColumnsResizable() const { return columns_.resizable != 0; }
  void SetColumnsResizable(bool flag) { columns_.resizable = flag ? 1 : 0; }
  bool GetRowsResizable() const { return rows_.resizable != 0; }
  void SetRowsResizable(bool flag) { rows_.resizable = flag ? 1 : 0; }
  bool GetColumnBorderFits() const { return columns_.borderFits != 0; }
  void SetColumnBorderFits(bool flag) { columns_.borderFits = flag ? 1 : 0; }
  bool GetRowBorderFits() const { return rows_.borderFits != 0; }
  void SetRowBorderFits(bool flag) { rows_.borderFits = flag ? 1 : 0; }
  bool GetScrollByWholeColumns() const { return columns_.scrollWhole != 0; }
  void SetScrollByWholeColumns(bool flag) { columns_.scrollWhole = flag ? 1 : 0; }
  bool GetScrollByWholeRows() const { return rows_.scrollWhole != 0; }
  void SetScrollByWholeRows(bool flag) { rows_.scrollWhole = flag ? 1 : 0; }
  bool GetRubberBandShown() const { return rubberBandShown_ != 0; }
  void SetRubberBandShown(bool flag) { rubberBandShown_ = flag ? 1 : 0; }
  bool IsSelectionShown() const { return selectionShown_ != 0; }
  bool IsCurrentCellFrameShown() const { return currentFrameShown_ != 0; }

  // Drawing hooks. Begin and end hooks get the area, its origin and size;
  // cell hooks the cell's rectangle in the area. tag is 1 from DrawArea.
  virtual void BeginCellsPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v, int32_t width,
                              int32_t height, int16_t pass, int16_t tag);
  virtual void EndCellsPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v, int32_t width,
                            int32_t height, int16_t pass, int16_t tag);
  virtual void DrawCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row, int32_t x,
                        int32_t y, int32_t width, int32_t height, int16_t pass, int16_t tag, bool activePane);
  virtual void BeginColumnHeaderPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v,
                                     int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void EndColumnHeaderPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v,
                                   int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void DrawColumnHeaderCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row,
                                    int32_t x, int32_t y, int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void BeginFooterPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v,
                               int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void EndFooterPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v, int32_t width,
                             int32_t height, int16_t pass, int16_t tag);
  virtual void DrawFooterCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row, int32_t x,
                              int32_t y, int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void BeginRowHeaderPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v,
                                  int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void EndRowHeaderPass(VGridAreaView* area, VPort* port, VRegion* update, int32_t h, int32_t v,
                                int32_t width, int32_t height, int16_t pass, int16_t tag);
  virtual void DrawRowHeaderCell(VPort* port, VRegion* update, VSplitPane* pane, int32_t column, int32_t row,
                                 int32_t x, int32_t y, int32_t width, int32_t height, int16_t pass, int16_t tag);

  // Set-up hooks of new header and footer areas; nothing in the base.
  virtual void SetUpColumnHeaderArea(VGridAreaView* area);
  virtual void SetUpRowHeaderArea(VGridAreaView* area);
  virtual void SetUpFooterArea(VGridAreaView* area);

  // Mouse filters answer true to swallow the event; false in the base.
  virtual bool CellsMouseFilter(VGridAreaView* area, VMouseEvent& event);
  virtual bool ColumnHeaderMouseFilter(VGridAreaView* area, VMouseEvent& event);
  virtual bool RowHeaderMouseFilter(VGridAreaView* area, VMouseEvent& event);
  virtual bool FooterMouseFilter(VGridAreaView* area, VMouseEvent& event);
  // Click hooks with the cell under the click; empty in the base.
  virtual void CellsClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event);
  virtual void ColumnHeaderClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event);
  virtual void RowHeaderClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event);
  virtual void FooterClicked(VGridAreaView* area, int32_t column, int32_t row, VMouseEvent& event);
  // Mouse-moved hooks; empty in the base.
  virtual void CellsMouseMoved(VGridAreaView* area, VMouseEvent& event);
  virtual void ColumnHeaderMouseMoved(VGridAreaView* area, VMouseEvent& event);
  virtual void RowHeaderMouseMoved(VGridAreaView* area, VMouseEvent& event);
  virtual void FooterMouseMoved(VGridAreaView* area, VMouseEvent& event);
  // Cursor hooks giving a cursor number; 0 for the cells and the footer.
  virtual int32_t CellsCursor(VGridAreaView* area, VMouseEvent& event);
  virtual int32_t FooterCursor(VGridAreaView* area, VMouseEvent& event);

  // Inverts the region (content coordinates of the area) in the port.
  virtual void InvertSelectionRegion(VGridAreaView* area, const VGridRangeList& selection, VPort* port,
                                     VRegion* region);
  // Inverts a frame 2 pixels wide inside the cell's rectangle.
  virtual void DrawCurrentCellFrame(VPort* port, int32_t column, int32_t row, const VRect& cellRect);

  // Selection and current cell
  virtual void Select(const VGridRange* range, int16_t operation, int32_t column, int32_t row, bool redraw);
  virtual void SelectList(const VGridRangeList* list, int16_t operation, int32_t column, int32_t row,
                          bool redraw);
  // Only stores the current cell.
  virtual void StoreCurrentCell(int32_t column, int32_t row);
  void SelectCell(int32_t column, int32_t row, int16_t operation, int32_t currentColumn, int32_t currentRow,
                  bool redraw);
  void SelectBlock(int32_t column, int32_t columnCount, int32_t row, int32_t rowCount, int16_t operation,
                   int32_t currentColumn, int32_t currentRow, bool redraw);
  void SelectRows(int32_t first, int32_t count, int16_t operation, int32_t currentColumn, int32_t currentRow,
                  bool redraw);
  void SelectColumns(int32_t first, int32_t count, int16_t operation, int32_t currentColumn, int32_t currentRow,
                     bool redraw);
  void SelectAll(int32_t column, int32_t row, bool redraw);
  void SelectNone(int32_t column, int32_t row, bool redraw);
  void GoToCell(int32_t column, int32_t row, bool scroll, int16_t redrawMode);
  void SetCurrentCell(int32_t column, int32_t row);
  void SetCurrentCellAndFrame(int32_t column, int32_t row);
  void GetCurrentCell(int32_t* column, int32_t* row) const;
  bool IsCurrentCell(int32_t column, int32_t row) const;
  void MoveToNextCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode);
  void MoveToPreviousCell(bool across, bool scroll, bool skipHidden, int16_t redrawMode);
  void ShowSelection(bool flag);
  void ShowCurrentCellFrame(bool flag);
  void SetSelectionMode(int16_t mode);
  int16_t GetSelectionMode() const;
  bool GetSingleToggleDeselects() const;
  int16_t GetSelectionKind() const;
  bool IsCellSelected(int32_t column, int32_t row) const;
  bool IsRangeSelected(const VGridRange* range) const;
  bool IsColumnSelected(int32_t column) const;
  bool IsRowSelected(int32_t row) const;
  bool IsSelectionCurrentCell() const;
  bool IsRangeValid(const VGridRange* range) const;
  bool GetCurrentRange(VGridRange* range) const;
  int32_t GetSelectionLeft() const;
  int32_t GetSelectionTop() const;
  int32_t GetSelectionRight() const;
  int32_t GetSelectionBottom() const;
  bool SelectionReachesLastColumn() const;
  bool SelectionReachesLastRow() const;
  bool SelectionIsWholeColumns() const;
  bool SelectionIsWholeRows() const;
  void CopySelection(VGridRangeList* list) const;
  // kMemFull when an array cannot take one value per range: that array is
  // left as it was, the others are filled.
  OSErr GetSelectionArrays(VArrayValue* lefts, VArrayValue* tops, VArrayValue* rights, VArrayValue* bottoms) const;
  // A new region in window coordinates; null when the selection is empty.
  VRegion* GetSelectionRegion(VGridAreaView* area) const;
  void TrackSelection(VGridAreaView* area, VMouseEvent& event);
  // Ranges that lie wholly outside the counts go; the others are cut to
  // them (starts raised to 1, closed ends lowered to the counts).
  void ClipSelection();
  static void AddRangeToList(const VGridRange* range, VGridRangeList* list);
  static void SubtractRangeFromList(const VGridRange* range, VGridRangeList* list);
  // End of selection and current cell

  // Mouse, resizing and scrolling
  bool DispatchMouse(VMouseEvent& event) override;

  // Watches the grid while a mouse event goes through its panes: a hook,
  // filter or view in a cell may close or delete the grid, or split or join
  // its panes. Stale answers whether that happened; the dispatch must then
  // touch neither the grid nor its panes and areas.
  class MouseWatch : public VCallWatch {
   public:
    explicit MouseWatch(VGrid* grid) : VCallWatch(grid ? &grid->mouseWatch_ : nullptr) {}
  };

  virtual int32_t ConstrainRowScroll(VGridAreaView* area, int32_t distance);
  virtual int32_t ConstrainColumnScroll(VGridAreaView* area, int32_t distance);
  virtual int32_t ColumnHeaderCursor(VGridAreaView* area, VMouseEvent& event);
  virtual int32_t RowHeaderCursor(VGridAreaView* area, VMouseEvent& event);
  void ScrollToCurrentCell(int16_t mode, bool force, int16_t redrawMode);
  bool TrackColumnResize(VGridAreaView* area, VMouseEvent& event, int32_t* column, int32_t* width);
  bool TrackRowResize(VGridAreaView* area, VMouseEvent& event, int32_t* row, int32_t* height);
  // An area's width (height) changed by delta screen pixels while columns
  // (rows) fill it: the change is shared out over the shown tracks in
  // proportion to their sizes, within their limits, the last one taking the
  // rest; then the tracks changed (redraw).
  void SpreadAreaChange(bool rows, int32_t delta);
  // End of mouse, resizing and scrolling

  // Counts and structure.
  int32_t GetColumnCount() const { return columns_.count; }
  int32_t GetRowCount() const { return rows_.count; }
  void SetColumnCount(int32_t n, bool deleteViews);
  void SetRowCount(int32_t n, bool deleteViews);
  void AppendColumns(int32_t n, bool adjust) { InsertColumns(columns_.count + 1, n, adjust); }
  void AppendRows(int32_t n, bool adjust) { InsertRows(rows_.count + 1, n, adjust); }
  virtual void InsertColumns(int32_t at, int32_t n, bool adjust);
  virtual void InsertRows(int32_t at, int32_t n, bool adjust);
  virtual void DeleteColumns(int32_t first, int32_t n, bool deleteViews, bool adjust);
  virtual void DeleteRows(int32_t first, int32_t n, bool deleteViews, bool adjust);
  void DeleteColumn(int32_t column, bool deleteViews) { DeleteColumns(column, 1, deleteViews, true); }
  void DeleteRow(int32_t row, bool deleteViews) { DeleteRows(row, 1, deleteViews, true); }
  int32_t GetColumnExtent() const { return columns_.extent; }
  int32_t GetRowExtent() const { return rows_.extent; }

  // Sizes.
  void SetColumnWidth(int16_t width, int32_t column, bool redraw);
  void SetRowHeight(int16_t height, int32_t row, bool redraw);
  int32_t GetColumnWidth(int32_t column, bool zoomed) const;
  int32_t GetRowHeight(int32_t row, bool zoomed) const;
  void SetColumnLimits(int16_t minimum, int16_t maximum, int32_t column);
  void SetRowLimits(int16_t minimum, int16_t maximum, int32_t row);
  void GetColumnLimits(int32_t* minimum, int32_t* maximum, int32_t column, bool zoomed) const;
  void GetRowLimits(int32_t* minimum, int32_t* maximum, int32_t row, bool zoomed) const;
  void SetColumnShown(int32_t column, bool shown, bool redraw);
  void SetRowShown(int32_t row, bool shown, bool redraw);
  bool IsColumnShown(int32_t column) const;
  bool IsRowShown(int32_t row) const;
  // 1 all shown, 0 all hidden, 2 mixed.
  int32_t GetColumnsShownState(int32_t first, int32_t last) const;
  int32_t GetRowsShownState(int32_t first, int32_t last) const;
  int16_t GetDefaultColumnWidth() const { return columns_.defaultSize; }
  int16_t GetDefaultRowHeight() const { return rows_.defaultSize; }
  virtual int32_t GetFitColumnWidth(int32_t column, int32_t firstRow, int32_t lastRow);
  virtual int32_t GetFitRowHeight(int32_t row, int32_t firstColumn, int32_t lastColumn);
  int32_t GetColumnOffset(int32_t column, bool zoomed) const;
  int32_t GetRowOffset(int32_t row, bool zoomed) const;
  int32_t GetColumnEnd(int32_t column, bool zoomed) const;
  int32_t GetRowEnd(int32_t row, bool zoomed) const;
  int32_t ColumnAt(int32_t x, bool zoomed) const;
  int32_t RowAt(int32_t y, bool zoomed) const;
  void CellAt(int32_t x, int32_t y, int32_t* column, int32_t* row, bool zoomed) const;
  // 1 before the first, the extent past the last.
  void CellAtClamped(int32_t x, int32_t y, int32_t* column, int32_t* row, bool zoomed) const;
  void BeginBatch() { ++batchDepth_; }
  void EndBatch() { --batchDepth_; }
  // The row records' and every column cells list's largest index.
  void SetRowCapacity(int32_t n);

  // Cells.
  VGridCell* GetCell(int32_t column, int32_t row) const;
  VGridCell* GetOrCreateCell(int32_t column, int32_t row);
  // Answers the old cell when it is not disposed (the caller's then).
  VGridCell* SetCell(int32_t column, int32_t row, VGridCell* cell, bool disposeOld);
  void DropEmptyCell(int32_t column, int32_t row);
  virtual VGridCell* NewCell();
  virtual VGridCell* NewColumnHeaderCell();
  virtual VGridCell* NewFooterCell();
  virtual VGridCell* NewRowHeaderCell();
  VGridCell* GetColumnHeaderCell(int32_t column) const;
  VGridCell* GetFooterCell(int32_t column) const;
  VGridCell* GetRowHeaderCell(int32_t row) const;
  VGridCell* GetOrCreateColumnHeaderCell(int32_t column);
  VGridCell* GetOrCreateFooterCell(int32_t column);
  VGridCell* GetOrCreateRowHeaderCell(int32_t row);
  VGridCell* FindCellBefore(int32_t* column, int32_t row) const;
  VGridCell* FindCellAfter(int32_t* column, int32_t row) const;
  // Column 0, row -1 for a row header; row -1 (-2) for a column header
  // (footer).
  VGridCell* FindViewCell(VFrame* view, int32_t* column, int32_t* row) const;
  void ForgetView(VFrame* view);
  void DisposeAllCells();

  // Column letters: 1 A, 26 Z, 27 AA (bijective base 26); 0 empty.
  static void ColumnName(int32_t column, VString* name);
  // 0 for an empty text or any character outside A-Z (either case), or a
  // number past the 32-bit range.
  static int32_t ParseColumnName(const VString* name);
  // Letters then digits, either case: "B12" is column 2, row 12. False for
  // a digit before any letter, a letter after a non-zero digit, any other
  // character, or a number past the 32-bit range; "" is (0, 0).
  static bool ParseCellName(const VString* name, int32_t* column, int32_t* row);

  // Owners and derived classes read and set the zoom directly.
  double zoom = 1.0;

  int32_t GetCurrentColumn() const { return currentColumn_; }
  int32_t GetCurrentRow() const { return currentRow_; }
  void SetCurrentCellQuietly(int32_t column, int32_t row) { currentColumn_ = column, currentRow_ = row; }
  VChainListPtrOf<VGridRange*>& GetSelection() { return selection_; }
  int16_t GetColumnsFill() const { return columns_.fill; }
  void SetColumnsFill(int16_t flag) { columns_.fill = flag; }
  int16_t GetRowsFill() const { return rows_.fill; }
  void SetRowsFill(int16_t flag) { rows_.fill = flag; }
  bool GetRowsBeyondExtentKeepHeight() const { return rowsKeepHeight_ != 0; }
  void SetRowsBeyondExtentKeepHeight(bool flag) { rowsKeepHeight_ = flag ? 1 : 0; }
  bool GetExtentsFixed() const { return extentsFixed_ != 0; }
  void SetExtentsFixed(bool flag) { extentsFixed_ = flag ? 1 : 0; }
  void SetColumnExtent(int32_t extent) { columns_.extent = extent; }
  void SetRowExtent(int32_t extent) { rows_.extent = extent; }
  int16_t GetBatchDepth() const { return batchDepth_; }
  const VPagedList* GetColumnRecords() const { return columns_.records; }
  const VPagedList* GetRowRecords() const { return rows_.records; }

  // The grid's size or count changed: the content sizes and the views in
  // cells follow, the grid is invalidated.
  virtual void ColumnsChanged(bool redraw);
  virtual void RowsChanged(bool redraw);

 protected:
  // The area views spread their size changes over the tracks.
  friend class VGridAreaView;
  // Whether header areas are set up one column (row) at a time as they are
  // inserted; false in the base.
  virtual bool SetsUpColumnHeaders();
  virtual bool SetsUpRowHeaders();
  virtual bool SetsUpFooters();

  VGridColumn* ColumnRecord(int32_t column) const;
  VGridRow* RowRecord(int32_t row) const;
  VGridColumn* MakeColumnRecord(int32_t column);
  VGridRow* MakeRowRecord(int32_t row);
  // Removes and deletes the record at the index when it is default.
  void DropIfDefault(VGridAxis& axis, int32_t index);

  VGridAxis columns_;
  VGridAxis rows_;
  int32_t currentColumn_ = 0;
  int32_t currentRow_ = 0;
  VChainListPtrOf<VGridRange*> selection_;
  int16_t drawingOrder_ = 0;
  int16_t passCount_ = 1;
  int16_t firstCellPass_ = 1;
  int16_t lastCellPass_ = 1;
  uint8_t columnHeadersShown_ = 0;
  uint8_t footerShown_ = 0;
  int16_t columnHeaderHeight_ = 20;
  int16_t footerHeight_ = 20;
  uint8_t rowHeadersShown_ = 0;
  int16_t rowHeaderWidth_ = 50;
  int16_t selectionMode_ = 0;
  uint8_t singleToggleDeselects_ = 1;
  uint8_t selectionShown_ = 0;
  uint8_t currentFrameShown_ = 0;
  int16_t batchDepth_ = 0;
  uint8_t rubberBandShown_ = 1;
  uint8_t rowsKeepHeight_ = 0;
  uint8_t extentsFixed_ = 0;

 private:
  // Marks every mouse watch stale and forgets them.
  void StaleMouseWatches();
  VCallWatch* mouseWatch_ = nullptr;

  // The grid view's helpers.
  void DetachAreas();
  bool PaneShowsArea(const VSplitPane* pane, int16_t kind) const;
  int32_t AreaSize(int16_t kind) const;
  void ShowAreas(int16_t kind, bool flag);
  void ResizeAreas(int16_t kind);
  int32_t ContentExtent(bool rows) const;
  void FollowContentSize(VGridAreaView* area);
  void UpdateContentSizes(bool rows, bool redraw);
  VGridCell* CellAtAddress(int32_t column, int32_t row, bool create);
  VRect AddressRect(int32_t column, int32_t row) const;
  static VFrame* ViewInArea(VGridCell* cell, const VGridAreaView* area);
  void DropCellView(VGridAreaView* area, VFrame* old, bool deleteOld);
  void PlaceAtAddress(VGridAreaView* area, int32_t column, int32_t row, VFrame* view, bool deleteOld);
  void PlaceInPanes(int16_t kind, int32_t column, int32_t row, VFrame* view, bool deleteOld);
  void InvalidateInPanes(const VRect& rect, bool activePaneOnly, int16_t mode);
  void PassHook(bool begin, VGridAreaView* area, VPort* port, VRegion* update, int16_t kind, int32_t h, int32_t v,
                int32_t width, int32_t height, int16_t pass);
  void VisitCells(VGridAreaView* area, VPort* port, VRegion* update, int16_t kind, int32_t firstColumn,
                  int32_t lastColumn, int32_t firstRow, int32_t lastRow, int16_t pass);
  template <typename F>
  void InEveryCellsArea(VPort* port, F draw);

  bool IsRowsAxis(const VGridAxis& axis) const { return &axis == &rows_; }
  VGridTrack* Track(const VGridAxis& axis, int32_t index) const;
  VGridTrack* MakeTrack(VGridAxis& axis, int32_t index);
  void SetTrackSize(VGridAxis& axis, int16_t size, int32_t index, bool redraw);
  int32_t TrackSize(const VGridAxis& axis, int32_t index, bool zoomed) const;
  void SpreadChange(VGridAxis& axis, int32_t index, int32_t oldSize, int32_t newSize);
  void SetTrackLimits(VGridAxis& axis, int16_t minimum, int16_t maximum, int32_t index);
  void GetTrackLimits(const VGridAxis& axis, int32_t* minimum, int32_t* maximum, int32_t index, bool zoomed) const;
  void SetTrackShown(VGridAxis& axis, int32_t index, bool shown, bool redraw);
  bool IsTrackShown(const VGridAxis& axis, int32_t index) const;
  int32_t ShownState(const VGridAxis& axis, int32_t first, int32_t last) const;
  int32_t TrackOffset(const VGridAxis& axis, int32_t index, bool zoomed) const;
  int32_t TrackAt(const VGridAxis& axis, int32_t position, bool zoomed) const;
  int32_t Zoomed(int32_t size) const;
  void AxisChanged(VGridAxis& axis, bool redraw);
  void AdjustSelectionInserted(bool rows, int32_t at, int32_t n);
  void AdjustSelectionDeleted(bool rows, int32_t first, int32_t n);
  void DisposeColumnCells(VGridColumn* column, int32_t index);
  void DisposeCellsOfRows(VGridColumn* column, int32_t index, int32_t first, int64_t count);
  void DisposeRowHeader(VGridRow* record, int32_t row);
  void DisposeFrom(VGridAxis& axis, int32_t from);
  VGridCell* GetOrCreateAround(int32_t column, int32_t row);
};

// Column letters as spreadsheets name them (VGrid::ColumnName and
// VGrid::ParseColumnName): 1 A, 26 Z, 27 AA, 703 AAA; 0 the empty string.
inline void ColumnNumberToName(VString* name, int32_t number) { VGrid::ColumnName(number, name); }
// 0 for an empty text or any character that is not a letter.
inline int32_t ColumnNameToNumber(const VString* name) { return VGrid::ParseColumnName(name); }
