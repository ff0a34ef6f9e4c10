// CXControlCell: the live control a control cell shows in the sheet. The
// grid cell (CXKeptControlCell) keeps the binding and the value holder; each
// cells area of the sheet shows one of these views in that cell, and the
// view owns the framework control inside it (a push button, a radio button,
// a check box, or a drop-down as a pop-up list or a combo box).
//
// The control finds its value holder through the view (command 10000 is the
// grid cell's holder) and reports a user change with that number. The view
// then writes the value back to the variable, tells the host (entry code
// 108), and queues the cell's method with four arguments: the area's token,
// the cell's column and row, and the variable's name with its scope prefix.
//
// Lifetime: the views belong to the grid cell's view list and go when the
// grid disposes the cell (or when the cell is deleted while out of the
// grid). A view never outlives its grid cell, so it keeps a plain pointer.
#pragma once

#include <cstdint>

#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/frames/vview.h"

class CXDocument;
class CXKeptControlCell;
class VMouseEvent;
class VPort;

// The kind every control cell's view reports.
constexpr uint32_t kCXControlViewKind = FourCC("CXCC");

class CXControlCell : public VView {
 public:
  CXControlCell(VView* parent, CXDocument* sheet, CXKeptControlCell* cell);
  ~CXControlCell() override;
  CXControlCell(const CXControlCell&) = delete;
  CXControlCell& operator=(const CXControlCell&) = delete;

  // The control first, without redrawing; then the view.
  void SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) override;
  uint32_t GetKind() override { return kCXControlViewKind; }
  // The background (colour 0) over width - 1 by height - 1; the control
  // draws itself as a child.
  void Draw(VPort* port) override;
  // A user change of the control (its command number) goes to DoCommand.
  bool HandleMessage(VFrame* sender, int32_t code, intptr_t value) override;
  // A click that is not a right click ends the sheet's cell edit first.
  bool DispatchMouse(VMouseEvent& event) override;
  // Command 10000 answers the grid cell's holder; any other the parent's.
  VCommand* GetAttachedObject(int32_t id) override;
  VCommand* FindValueHolder(int32_t command) { return GetAttachedObject(command); }
  // A view of the same kind over the same grid cell, its control cloned.
  VFrame* Duplicate(VView* newParent, VPort* port) override;
  void CopyFrom(VView* newParent, VFrame* source, VPort* port) override;
  CXControlCell* Clone(VView* newParent, VPort* port) {
    return static_cast<CXControlCell*>(Duplicate(newParent, port));
  }

  // Command 10000: store, 108, the method queued; true. Other commands go
  // to the view's own handling.
  bool DoCommand(VFrame* sender, int32_t command, intptr_t value);
  // The holder's state into the variable; false when nothing was written.
  bool StoreValue();
  virtual int32_t GetControlKind() const = 0;

  VControlView* Control() const { return control_; }
  CXKeptControlCell* GridCell() const { return cell_; }
  CXDocument* Sheet() const { return sheet_; }

  // The view of the grid cell's kind with its control (measured on the
  // port, which may be null); null for a kind outside 1 to 5.
  static CXControlCell* Make(VView* parent, CXDocument* sheet, CXKeptControlCell* cell, VPort* port);

 protected:
  // A view of this class without a control (Duplicate copies the source's).
  virtual CXControlCell* MakeEmpty(VView* parent) = 0;
  // The control, bound to the holder, titled from the binding.
  virtual VControlView* MakeControl(VPort* port) = 0;
  void BuildControl(VPort* port);

 private:
  CXDocument* sheet_;
  CXKeptControlCell* cell_;
  VControlView* control_ = nullptr;  // a child: the view deletes it
};

class CXButtonCell : public CXControlCell {
 public:
  using CXControlCell::CXControlCell;
  int32_t GetControlKind() const override;

 protected:
  CXControlCell* MakeEmpty(VView* parent) override;
  VControlView* MakeControl(VPort* port) override;
};

// A click on a radio button that is on leaves it on.
class CXRadioButtonCell : public CXControlCell {
 public:
  using CXControlCell::CXControlCell;
  int32_t GetControlKind() const override;

 protected:
  CXControlCell* MakeEmpty(VView* parent) override;
  VControlView* MakeControl(VPort* port) override;
};

// A click toggles; a mixed state becomes off.
class CXCheckBoxCell : public CXControlCell {
 public:
  using CXControlCell::CXControlCell;
  int32_t GetControlKind() const override;

 protected:
  CXControlCell* MakeEmpty(VView* parent) override;
  VControlView* MakeControl(VPort* port) override;
};

// A drop-down list: the array's elements are the items, its selected
// element the value.
class CXPopupCell : public CXControlCell {
 public:
  using CXControlCell::CXControlCell;
  int32_t GetControlKind() const override;

 protected:
  CXControlCell* MakeEmpty(VView* parent) override;
  VControlView* MakeControl(VPort* port) override;
};

// An editable drop-down: the items as the pop-up's, the text is element 0.
class CXComboCell : public CXControlCell {
 public:
  using CXControlCell::CXControlCell;
  int32_t GetControlKind() const override;

 protected:
  CXControlCell* MakeEmpty(VView* parent) override;
  VControlView* MakeControl(VPort* port) override;
};
