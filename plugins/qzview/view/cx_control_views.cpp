/*
 * Builds the live control inside a control cell's view and carries user changes back out to the
 * variable, the host and the cell's method. Make picks the view class from the cell's kind and
 * then has it build its framework control, which reaches its value holder by the holder's command
 * number. A change comes up through HandleMessage into DoCommand, which stores the value first,
 * then notifies the host and queues the method. Copies of a view share the same sheet and grid
 * cell; only the control is duplicated.
 */
#include "plugins/qzview/view/cx_control_views.h"

#include "framework/core/host/entry_param_block.h"
#include "framework/core/values/vlong.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/vbutton_view.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/port/vport.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_kept_records.h"

namespace {

// The host is told of every user change of a control; no answer is read.
constexpr int16_t kControlChangedCode = 108;

// The name as the language writes it: "$" for a local, the interprocess
// prefix for an interprocess variable, no element.
VValue* VariableArgument(const CXControlBinding& binding, const CXDocument* sheet) {
  auto* text = new VStr<255>();
  if (binding.scope == kCXLocalVariable) text->SetCString("$", 1);
  if (binding.scope == kCXInterprocessVariable) {
    if (sheet) sheet->InterprocessPrefix(text);
    else text->SetCString("<>", 1);
  }
  // The prefix has to be in place before the name is appended. A local variable named total gives
  // "$total"; a scope that is neither local nor interprocess gives the bare name.
  text->AppendString(&binding.name);
  return text;
}

}  // namespace

// The control is not made here: MakeControl is pure virtual in this class, so it can only run once
// the derived view is fully constructed. Make calls BuildControl for that.
CXControlCell::CXControlCell(VView* parent, CXDocument* sheet, CXKeptControlCell* cell)
    : VView(parent, nullptr), sheet_(sheet), cell_(cell) {}

CXControlCell::~CXControlCell() = default;

CXControlCell* CXControlCell::Make(VView* parent, CXDocument* sheet, CXKeptControlCell* cell, VPort* port) {
  if (!cell) return nullptr;
  CXControlCell* view = nullptr;
  switch (cell->ControlKind()) {
    case kCXButtonControl: view = new CXButtonCell(parent, sheet, cell); break;
    case kCXRadioButtonControl: view = new CXRadioButtonCell(parent, sheet, cell); break;
    case kCXCheckBoxControl: view = new CXCheckBoxCell(parent, sheet, cell); break;
    case kCXPopupControl: view = new CXPopupCell(parent, sheet, cell); break;
    case kCXComboControl: view = new CXComboCell(parent, sheet, cell); break;
    default: return nullptr;
  }
  // A view whose MakeControl returned null is still returned, so Control() may be null on a view
  // made here.
  view->BuildControl(port);
  return view;
}

void CXControlCell::BuildControl(VPort* port) {
  control_ = MakeControl(port);
  if (!control_) return;
  // The control fills the whole view from its top left corner, and SetSize keeps it that way
  // later.
  control_->SetPosition(0, 0, kInvalNone);
  control_->SetSize(width_, height_, kInvalNone);
}

void CXControlCell::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  // The control is resized with kInvalNone, so the caller's redraw mode is applied once, by the
  // view.
  if (control_) control_->SetSize(newWidth, newHeight, kInvalNone);
  VView::SetSize(newWidth, newHeight, mode);
}

void CXControlCell::Draw(VPort* port) {
  port->SetBackColor(0);
  port->EraseRect(0, 0, width_ - 1, height_ - 1);
}

bool CXControlCell::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  // Without a cell or a holder no code can match, and each message takes the view's normal path.
  const VCommand* holder = cell_ ? cell_->Holder() : nullptr;
  if (holder && code == holder->GetNumber()) return DoCommand(sender, code, value);
  return VView::HandleMessage(sender, code, value);
}

bool CXControlCell::DispatchMouse(VMouseEvent& event) {
  if (!event.IsSecondary() && sheet_ && sheet_->CellEditor()) {
    // The edit's value replaces the current cell: never this view's own,
    // which would go with it in the middle of its click.
    int32_t column = 0, row = 0, currentColumn = 0, currentRow = 0;
    (void)sheet_->FindViewCell(this, &column, &row);
    sheet_->GetCurrentCell(&currentColumn, &currentRow);
    // With an edit open in column 2, row 5, a click on a control in column 3, row 5 ends it, while
    // a click on one in column 2, row 5 leaves it open. In both cases the click then goes on to
    // the control.
    if (column != currentColumn || row != currentRow) sheet_->EndCellEditing();
  }
  return VView::DispatchMouse(event);
}

VCommand* CXControlCell::GetAttachedObject(int32_t id) {
  VCommand* holder = cell_ ? cell_->Holder() : nullptr;
  if (holder && id == holder->GetNumber()) return holder;
  return VView::GetAttachedObject(id);
}

// MakeEmpty gives a view of the same class, and CopyFrom brings the control in with the children.
// Calling BuildControl here as well would leave two controls in the copy.
VFrame* CXControlCell::Duplicate(VView* newParent, VPort* port) {
  CXControlCell* copy = MakeEmpty(newParent);
  copy->CopyFrom(newParent, this, port);
  return copy;
}

void CXControlCell::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  // The view's copy duplicates the control, which binds the same holder.
  VView::CopyFrom(newParent, source, port);
  // The copy must point at its own child, not at the source's control. Children count from 1; the
  // search stops at the first one that is a control, and the pointer stays null if there is none.
  control_ = nullptr;
  for (int32_t i = 1; i <= GetChildCount() && !control_; ++i) control_ = dynamic_cast<VControlView*>(GetChild(i));
}

bool CXControlCell::StoreValue() { return cell_ && cell_->StoreControlValue(); }

bool CXControlCell::DoCommand(VFrame* sender, int32_t command, intptr_t value) {
  const VCommand* holder = cell_ ? cell_->Holder() : nullptr;
  if (!holder || command != holder->GetNumber()) return VView::HandleMessage(sender, command, value);
  (void)StoreValue();
  // The value is stored before this point, so the host and the queued method both find the new one
  // in the variable. The notification goes out even when StoreValue wrote nothing.
  EntryParamBlock block;
  ClearEntryBlock(&block);
  (void)SendHostCode(kControlChangedCode, &block);
  // The cell's place now: the grid knows which of its cells lists the view.
  int32_t column = 0, row = 0;
  if (sheet_) (void)sheet_->FindViewCell(this, &column, &row);
  // The cell cannot be null here, since the holder checked at the top was reached through it.
  const CXControlBinding& binding = cell_->Binding();
  CXPlugIn* area = sheet_ ? sheet_->Area() : nullptr;
  // A cell without a method is still a handled command: the value was stored and the host told, so
  // the answer is true.
  if (!area || binding.method.GetLength() == 0) return true;
  // The call is queued on the area instead of being run inside the control's own message handling.
  // The arguments are added in the order the method receives them.
  auto* call = new CXDeferredCall(&binding.method);
  call->AddArgument(new VLong(sheet_->HostAreaReference()));
  call->AddArgument(new VLong(column));
  call->AddArgument(new VLong(row));
  call->AddArgument(VariableArgument(binding, sheet_));
  area->QueueCall(call);
  return true;
}

// ---- the five kinds

int32_t CXButtonCell::GetControlKind() const { return kCXButtonControl; }
CXControlCell* CXButtonCell::MakeEmpty(VView* parent) { return new CXButtonCell(parent, Sheet(), GridCell()); }
VControlView* CXButtonCell::MakeControl(VPort* port) {
  VStr<255> title(&GridCell()->Title());
  // The push button is given the holder directly; the other kinds get only its number through
  // SetCommand.
  return new VPushButton(this, port, nullptr, &title, GridCell()->Holder());
}

namespace {

VControlView* CheckControl(VCheckControl* control, CXKeptControlCell* cell) {
  // This number ties the control to its holder: GetAttachedObject answers the holder for it, and
  // HandleMessage recognizes a change by it.
  control->SetCommand(cell->Holder()->GetNumber());
  VStr<255> title(&cell->Title());
  control->SetName(&title);
  return control;
}

VControlView* DropDown(VDropDownView* control, CXKeptControlCell* cell, bool editable) {
  // This flag is the only difference between the pop-up, which passes false, and the combo box,
  // which passes true.
  control->SetEditable(editable);
  control->SetCommand(cell->Holder()->GetNumber());
  VStr<255> title(&cell->Title());
  control->SetName(&title);
  return control;
}

}  // namespace

int32_t CXRadioButtonCell::GetControlKind() const { return kCXRadioButtonControl; }
CXControlCell* CXRadioButtonCell::MakeEmpty(VView* parent) {
  return new CXRadioButtonCell(parent, Sheet(), GridCell());
}
VControlView* CXRadioButtonCell::MakeControl(VPort*) { return CheckControl(new VRadioButtonView(this), GridCell()); }

int32_t CXCheckBoxCell::GetControlKind() const { return kCXCheckBoxControl; }
CXControlCell* CXCheckBoxCell::MakeEmpty(VView* parent) { return new CXCheckBoxCell(parent, Sheet(), GridCell()); }
VControlView* CXCheckBoxCell::MakeControl(VPort*) { return CheckControl(new VCheckBoxView(this), GridCell()); }

int32_t CXPopupCell::GetControlKind() const { return kCXPopupControl; }
CXControlCell* CXPopupCell::MakeEmpty(VView* parent) { return new CXPopupCell(parent, Sheet(), GridCell()); }
VControlView* CXPopupCell::MakeControl(VPort*) { return DropDown(new VDropDownView(this), GridCell(), false); }

int32_t CXComboCell::GetControlKind() const { return kCXComboControl; }
CXControlCell* CXComboCell::MakeEmpty(VView* parent) { return new CXComboCell(parent, Sheet(), GridCell()); }
VControlView* CXComboCell::MakeControl(VPort*) { return DropDown(new VDropDownView(this), GridCell(), true); }
