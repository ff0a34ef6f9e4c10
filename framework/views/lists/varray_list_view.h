// VArrayListView: a scrolled view showing several array values side by
// side, each array a column and each element a row, all rows of one height.
// The arrays stay the model (the view owns none of them): the view reads
// their elements when drawing, uses their current element as the selected
// row, and tells its parent of clicks and keys with two commands (message
// code the command, value the current array), 0 meaning none.
//
// VCheckListView: the variant whose first column is a boolean array drawn
// as check boxes that a click or the space bar toggles.
#pragma once

#include <cstdint>

#include "framework/core/values/vchain_list.h"
#include "framework/views/docks/vcheck_list.h"
#include "framework/views/frames/vscrolled_view.h"

class VArrayValue;

class VArrayListView : public VScrolledView {
 public:
  static constexpr int16_t kDefaultRowHeight = 14;

  VArrayListView(VView* parent, int32_t selectionCommand, int32_t activationCommand);
  ~VArrayListView() override;

  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  void Draw(VPort* port) override;
  bool MouseDown(VMouseEvent& event) override;
  int32_t HandleKey(VKeyEvent& event) override;
  virtual void SetRowHeight(int16_t pixels);
  // Whether the click changed something beyond the selection.
  virtual bool CellClicked(VArrayValue* array, int32_t row, VArrayValue* previousArray, int32_t previousRow);

  // A flexible column's width follows the view when the content fits the
  // view's width.
  void AddColumn(VArrayValue* array, int16_t width, bool flexible);
  void RemoveColumn(VArrayValue* array);
  void RemoveAllColumns();
  // A 20-pixel fixed column and a flexible one taking the rest.
  void SetColumns(VArrayValue* first, VArrayValue* second);
  // Relayouts wait until the outermost EndUpdate, which makes one.
  void BeginUpdate() { ++updateNesting_; }
  void EndUpdate();
  // Makes the row current in every column and scrolls it into view.
  void SelectRow(int32_t row);
  void Relayout();

  int32_t CountColumns() const { return columns_.GetCount(); }
  VArrayValue* GetColumnArray(int32_t index) const;
  int16_t GetColumnWidth(int32_t index) const;
  VArrayValue* GetCurrentArray() const { return current_; }
  int16_t GetRowHeight() const { return rowHeight_; }
  // The largest element count of the columns' arrays.
  int32_t CountRows() const;
  int32_t GetSelectionCommand() const { return selectionCommand_; }
  int32_t GetActivationCommand() const { return activationCommand_; }

 protected:
  struct Column : VObject {
    VArrayValue* array = nullptr;
    int16_t width = 0;
    int32_t flexible = 0;
  };
  void SendCommand(int32_t command);
  VArrayValue* FirstArray() const;

  VChainListOf<Column*> columns_;
  VArrayValue* current_ = nullptr;
  int32_t selectionCommand_;
  int32_t activationCommand_;
  int16_t updateNesting_ = 0;
  int16_t rowHeight_ = kDefaultRowHeight;
};

class VCheckListView : public VArrayListView, public VCheckList {
 public:
  VCheckListView(VView* parent, int32_t selectionCommand, int32_t activationCommand);
  ~VCheckListView() override = default;

  int32_t HandleKey(VKeyEvent& event) override;
  // A click in the first column inverts the boolean at the row.
  bool CellClicked(VArrayValue* array, int32_t row, VArrayValue* previousArray, int32_t previousRow) override;
  // The flags in a 20-pixel column of check boxes, the names beside them.
  void Fill(VBooleanArray* flags, VStringArray* names) override;

 private:
  // The first column's array when it is boolean, else null.
  VArrayValue* BoxesArray() const;
};
