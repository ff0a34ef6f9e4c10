// The editor views of a quick-report area: QRListView shows a list report as
// the grid of qr_grid.h, QRCrossView a cross-table report as the fixed 3 x 3
// grid; both under a ruler, both derived from QREditorView, which keeps the
// selection, the in-place cell editor, the pending commit and the
// window-level commands (2000-2008, 2500-2504).
//
// Points given to Click, CursorAt and the drag operations are in content
// coordinates, ruler included (the grid starts at the ruler's height); the
// framework's mouse events reach the views in those coordinates.
//
// Messages (Message): editing commands are first offered to the area's
// command method and run by DoCommand only when it does not take them; 3000
// from the cell editor makes 3001 pending, delivered at the next idle turn,
// which commits the edited text through the cell's painter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/views/frames/vscrolled_view.h"
#include "quickreport/editor/qr_grid.h"
#include "quickreport/editor/qr_ruler.h"

class QRCellEditor;
class QRDocument;
class QuickReportArea;
struct QRBorderSet;

// Message numbers of the editor.
constexpr int32_t kQRCommitRequest = 3000;
constexpr int32_t kQRCommitEdit = 3001;
constexpr int32_t kQRFormatSubMenu = -14910;

// Who shows a context menu and answers the chosen item (0: none, or
// already delivered). The default is the framework's pop-up ('XMNU' 14906
// with the items put in) at the point; its choice reaches the view as a
// message from the menu.
// test seam; default: the framework's pop-up.
using QRContextMenuRunner = int32_t (*)(QREditorView* view, const std::vector<int32_t>& items, int32_t x,
                                        int32_t y);
void SetQRContextMenuRunner(QRContextMenuRunner runner);  // null: the default

class QREditorView : public VScrolledView {
 public:
  QREditorView(QuickReportArea* area, VView* parent, bool withEditor);
  ~QREditorView() override;

  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  // The context gesture ends with the secondary button's release. A form
  // gives its area the press only, so the press follows the button to its
  // release (taking it) and then makes the context click; a release that
  // still comes for that press is not a second one.
  bool RightMouseDown(VMouseEvent& event) override;
  bool RightMouseUp(VMouseEvent& event) override;
  // The framework's drops: every kind the area takes part in; the feedback
  // follows the pointer (state 0 leaving), the drop stores the position.
  bool AcceptsDrop(void* data, int32_t kind, const VPoint& point) override;
  void DrawDropFeedback(VDropSite* site, int32_t kind, const VRect* rect, const VPoint& point, int16_t state,
                        VPort* port) override;
  void Drop(void* data, int32_t kind, const VPoint& point) override;
  int32_t HandleKey(VKeyEvent& event) override;
  void OnIdle(int16_t flag) override;
  void ScrollTo(int32_t sx, int32_t sy, bool notify, int16_t value) override;

  // The view's drawing into a port, the visible part given in content
  // coordinates.
  virtual void DrawContent(VPort* port, int32_t visibleWidth, int32_t visibleHeight) = 0;
  // A click (act) or a context click (not act) at a content point.
  virtual void Click(int32_t x, int32_t y, bool act, bool doubleClick) = 0;
  virtual bool Message(int32_t m) = 0;
  virtual bool DoCommand(int32_t command);
  virtual void UpdateMenus() = 0;
  virtual int32_t CursorAt(int32_t x, int32_t y) = 0;
  virtual void DragOver(int32_t x, int32_t y) = 0;
  virtual void DragLeft();
  virtual void Dropped(int32_t x, int32_t y);
  virtual int32_t ColumnWidth(int32_t column) = 0;
  virtual void SetColumnWidth(int32_t column, int32_t width) = 0;
  virtual void CommitEdit() = 0;
  virtual void ClearSelection() = 0;
  // The items of the context menu for a content point (0 a separator,
  // kQRFormatSubMenu the display-format sub-menu); empty: no menu.
  virtual std::vector<int32_t> ContextMenuItems(int32_t x, int32_t y) = 0;
  // A context click: selects as a click without act, updates the menus and,
  // when the area allows context menus and the point is not on a border,
  // shows the menu; the chosen item is sent as a message, then the
  // temporary items 3008-4008 are removed.
  void ContextClick(int32_t x, int32_t y);
  // Appends the display formats of a value type as items 3008 on (texts of
  // STR# 156, 74, 75, 73 or 148); answers the items.
  std::vector<int32_t> BuildDisplayFormatMenu(int16_t valueType);
  // The last clicked column (cleared by reading), else the highlighted one.
  int32_t LastClickedColumn();

  // Column-resize tracking: the column whose width follows the pointer
  // from the start point; each move sets its width.
  void BeginResize(int32_t column, int32_t x, int32_t y);
  void ResizeTo(int32_t x, int32_t y);
  int32_t ResizeColumn() const { return resizeColumn_; }
  // Follows the mouse from the press while the button is down (the
  // framework's tracking); a press already released only begins the resize.
  void TrackResize(int32_t column, int32_t x, int32_t y);

  void CloseEditor();
  QRCellEditor* Editor() const { return editor_; }
  // Places the editor over a cell rectangle (content coordinates) scrolling
  // the view as needed.
  void EditCell(QRRect rect, const std::string& text, const QRStyle& style);
  void ScrollIntoView(QRRect* rect);
  int32_t PendingMessage() const { return pending_; }
  // Runs the borders dialog over an initial set; true on OK with the result.
  bool RunBordersDialog(const QRBorderSet& initial, bool columns, bool rows, QRBorderSet* result);
  // The window-level menu states and the shared common part.
  void UpdateWindowMenus();
  void UpdateFormatMenus(bool hasSelection, bool merged, const QRStyle& format);
  bool FormatCommand(int32_t command, QRFormatChange* change);
  QRDocument* Report() const;
  QuickReportArea* Area() const { return area_; }

 protected:
  QuickReportArea* area_;
  int32_t highlighted_ = 0;
  int32_t previousHighlighted_ = 0;
  int32_t lastClicked_ = 0;
  uint8_t contextPressTaken_ = 0;
  QRCellEditor* editor_ = nullptr;  // a child of the view, deleted with it
  int32_t pending_ = 0;
  QRRuler ruler_;
  int32_t resizeColumn_ = -1;
  int32_t resizeStartWidth_ = 0;
  int32_t resizeStartX_ = 0;
  int32_t resizeStartY_ = 0;
  int32_t resizeWidth_ = 0;
};

class QRListView : public QREditorView {
 public:
  QRListView(QuickReportArea* area, VView* parent, bool withEditor);

  void DrawContent(VPort* port, int32_t visibleWidth, int32_t visibleHeight) override;
  void Click(int32_t x, int32_t y, bool act, bool doubleClick) override;
  bool Message(int32_t m) override;
  bool DoCommand(int32_t command) override;
  void UpdateMenus() override;
  int32_t CursorAt(int32_t x, int32_t y) override;
  void DragOver(int32_t x, int32_t y) override;
  void DragLeft() override;
  void Dropped(int32_t x, int32_t y) override;
  int32_t ColumnWidth(int32_t column) override;
  void SetColumnWidth(int32_t column, int32_t width) override;
  void CommitEdit() override;
  void ClearSelection() override;
  std::vector<int32_t> ContextMenuItems(int32_t x, int32_t y) override;

  void RebuildAndLayout();
  // With the checks of the language commands: false when out of range.
  bool SetSelection(int32_t firstColumn, int32_t firstLine, int32_t lastColumn, int32_t lastLine);
  const QRSelection& Selection() const { return selection_; }
  QRGrid& Grid() { return grid_; }
  bool CommonTotalBits(uint8_t* bits);
  void AddFormulaColumn(int32_t position);
  void EditColumnFormula(int32_t column);
  void BordersDialog();
  void BreakPropertiesDialog();
  int32_t HighlightedColumn() const { return highlighted_; }

 private:
  void Redraw();

  QRGrid grid_;
  QRSelection selection_;
};

class QRCrossView : public QREditorView {
 public:
  QRCrossView(QuickReportArea* area, VView* parent, bool withEditor);

  void DrawContent(VPort* port, int32_t visibleWidth, int32_t visibleHeight) override;
  void Click(int32_t x, int32_t y, bool act, bool doubleClick) override;
  bool Message(int32_t m) override;
  bool DoCommand(int32_t command) override;
  void UpdateMenus() override;
  int32_t CursorAt(int32_t x, int32_t y) override;
  void DragOver(int32_t x, int32_t y) override;
  void Dropped(int32_t x, int32_t y) override;
  int32_t ColumnWidth(int32_t column) override;
  void SetColumnWidth(int32_t column, int32_t width) override;
  void CommitEdit() override;
  void ClearSelection() override;
  std::vector<int32_t> ContextMenuItems(int32_t x, int32_t y) override;

  bool AcceptsDrop(void* data, int32_t kind, const VPoint& point) override;

  QRCrossGrid& Grid() { return grid_; }
  bool SelectCell(int32_t n);
  void BordersDialog();

 private:
  void Redraw();
  void CellTotalBits(uint8_t* bits, bool* any);

  QRCrossGrid grid_;
};
