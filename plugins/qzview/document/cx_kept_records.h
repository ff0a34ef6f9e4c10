// Cells that hold a control keep the control's binding
// (cx_control_cell.h), which the language sets and reads, and show the live
// control (view/cx_control_views.h) in every cells area of the sheet.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vvalue.h"
#include "framework/views/frames/vcommand.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_control_cell.h"

class VStream;

// A cell that holds a control's binding. It is linked like a variable cell:
// the host watches the variable for it, and on every change the value comes
// into the cell's value holder (the command, 10000, that the control
// reports with): a button, radio button or check box shows the variable or
// one element of a boolean array; a pop-up shows an array's elements as its
// items and its selected element as the choice; a combo box shows them too,
// with element 0 as its text.
//
// Once in a sheet's grid the cell places its control view in the sheet's
// cells areas; the views are the cell's (its view list) and go with it.
class CXKeptControlCell : public CXLinkedCell {
 public:
  CXKeptControlCell(int32_t column, int32_t row, const CXControlBinding& binding);
  // Reads the record after its tag: 25 for a control kind outside 1 to 5,
  // 24 for a newer version, 26 for damage.
  CXKeptControlCell(int32_t column, int32_t row, VStream* stream);
  CXKeptControlCell(const CXKeptControlCell& other);
  // Views still listed (the cell was taken out of the grid) go first.
  ~CXKeptControlCell() override;

  CXCell* Clone() const override { return new CXKeptControlCell(*this); }
  // In a sheet without a view of its own yet, the cell places one.
  void Attached(VGrid* grid, int32_t column, int32_t row) override;
  void Write(VStream* stream) override { binding_.WriteToStream(stream); }
  bool HasControl(const CXSheetDocument*) const override { return true; }
  int16_t GetLinkKind() const override { return 4; }
  bool Register(int32_t areaReference, CXSheetDocument* document) override;
  // The variable's value into the holder, then the cell redrawn.
  void Refresh(CXSheetDocument* document) override;
  // Buttons, radio buttons and check boxes: the value into the variable, or
  // into the element of a boolean array (a variable that is missing or of
  // another type is left alone). Deletes the value.
  bool StoreValue(VValue* value) override;
  // What the user set in the control into the variable: the holder's value
  // (kinds 1 to 3, as StoreValue); a pop-up's choice as the array's
  // selected element; a combo box's text into element 0 (by the array's
  // type) and its choice as the selected element. False when nothing was
  // written (no value, a missing variable, not an array).
  bool StoreControlValue();
  VString* MakeReferenceText(bool view, const CXSheetDocument* document) override;

  int32_t ControlKind() const { return binding_.kind; }
  const VUniString& Title() const { return binding_.title; }
  const CXControlBinding& Binding() const { return binding_; }
  // The value the control shows: null when there is none.
  VCommand* Holder() const { return holder_.get(); }

 private:
  void RefreshValue();
  void RefreshList();
  void RefreshCombo();
  // The holder's choice among its items (1-based), 0 for none.
  int32_t SelectedItem() const;

  CXControlBinding binding_;
  std::unique_ptr<VCommand> holder_;
};

// The cell of a record whose tag was just read: the model's cell kinds and
// the kept control cell; null for a tag of no known kind.
CXCell* CXReadStoredCell(FourCharCode tag, int32_t column, int32_t row, VStream* stream);
