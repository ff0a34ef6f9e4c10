// VSplitPane: one cell of a split view (VSplitView): a pane without bars or
// boxes of its own at first, that knows its pane column and row (1-based)
// and leaves scrolling, live ports and split-box drags to its split view,
// which keeps all panes of a column (row) scrolling together.
//
// A scroll lock makes the pane's bar of that direction inactive (drawn,
// deaf to the mouse) and takes its split box away until unlocked.
#pragma once

#include <cstdint>

#include "framework/views/split/vpane.h"

class VSplitView;

class VSplitPane : public VPane {
 public:
  explicit VSplitPane(VView* parent, const VRect* bounds = nullptr);
  ~VSplitPane() override;

  void SetHorizontalBar(bool flag, bool relayout) override;
  void SetVerticalBar(bool flag, bool relayout) override;
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  // Registers the copy with the split view it is made in.
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;

  // The split view around the pane (its parent), null when none.
  VSplitView* GetSplitView() const;
  // Whether the split view counts this pane as its active one.
  bool IsActivePane() const;

  int16_t GetPaneColumn() const { return column_; }
  int16_t GetPaneRow() const { return row_; }
  void SetPaneColumn(int16_t column) { column_ = column; }
  void SetPaneRow(int16_t row) { row_ = row; }
  void SetPlace(int16_t column, int16_t row) { column_ = column, row_ = row; }
  bool IsHorizontalScrollLocked() const { return hLocked_ != 0; }
  bool IsVerticalScrollLocked() const { return vLocked_ != 0; }
  void SetHorizontalScrollLocked(bool flag);
  void SetVerticalScrollLocked(bool flag);

 private:
  void SetScrollLocked(bool horizontal, bool flag);

  int16_t column_ = 1;
  int16_t row_ = 1;
  uint8_t hLocked_ = 0;
  uint8_t vLocked_ = 0;
  uint8_t hBoxSaved_ = 0;
  uint8_t vBoxSaved_ = 0;
};
