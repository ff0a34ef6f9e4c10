// The control cells of a stored document, read field by field and written
// back in the same form.
#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/values/vboolean.h"
#include "plugins/qzview/document/cx_kept_records.h"

#include <algorithm>
#include <climits>

#include "framework/framework.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_values.h"
#include "framework/core/values/vboolean.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vlong.h"
#include "framework/core/values/vreal.h"
#include "framework/views/port/voffscreen_ports.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/view/cx_control_views.h"

namespace {

// Keeps a sheet cell's control in step with a host variable, in both directions. Refresh reads the
// variable into the cell's command holder by the binding's kind, and StoreControlValue takes what
// the holder has and writes it back. Array variables are handled as a whole record: fetched,
// changed locally, written back and released. Attached makes the view once the cell sits in a
// sheet, and the destructor closes the views still listed. The binding says which variable and
// element are meant, and the holder is the state that the refresh and store paths share.
constexpr int16_t kHostBooleanArray = 22;
// Controls redraw at once when their value changes.
constexpr int16_t kControlRedraw = kInvalNative;

// Element 0 of an array record as a value of the elements' kind; null for
// arrays of another kind.
VValue* ElementZero(const TaggedValue* record) {
  switch (record->tag) {
    case kTagRealArray: return new VReal(ArrayGetReal(record, 0));
    // Both integer kinds become a long value, so a combo box gets one number type for either
    // array.
    case kTagIntegerArray:
    case kTagLongintArray: return new VLong(ArrayGetLong(record, 0));
    case kTagDateArray: {
      auto* date = new VDate();
      date->SetDate(ArrayGetDate(record, 0));
      return date;
    }
    case kTagTextArray:
    case kTagFixedStringArray: {
      auto* text = new VUniString();
      ArrayGetText(record, 0, text);
      return text;
    }
    case kTagBooleanArray: return new VBoolean(ArrayGetBoolean(record, 0));
    default: return nullptr;
  }
}

// The value into element 0 by the array's type; nothing for another type.
void PutElementZero(TaggedValue* record, const VValue* value) {
  switch (record->tag) {
    case kTagRealArray: ArraySetReal(record, 0, value->GetReal()); break;
    case kTagIntegerArray: ArraySetWord(record, 0, value->GetWord()); break;
    case kTagLongintArray: ArraySetLong(record, 0, value->GetLong()); break;
    case kTagDateArray: {
      // Starts as a zero date, so the array gets a defined value even where GetDate leaves the
      // record alone.
      VDateRecord date{0, 0, 0};
      value->GetDate(&date);
      ArraySetDate(record, 0, date);
      break;
    }
    case kTagTextArray:
    case kTagFixedStringArray: {
      VUniString text;
      value->GetString(&text, nullptr);
      ArraySetText(record, 0, &text);
      break;
    }
    case kTagBooleanArray: ArraySetBoolean(record, 0, value->GetBoolean()); break;
    default: break;
  }
}

}  // namespace

CXKeptControlCell::CXKeptControlCell(int32_t column, int32_t row, const CXControlBinding& binding)
    : CXLinkedCell(column, row), binding_(binding), holder_(std::make_unique<VCommand>(binding.command)) {}

CXKeptControlCell::CXKeptControlCell(int32_t column, int32_t row, VStream* stream) : CXLinkedCell(column, row) {
  // The binding has to be read first: the holder is made from the command that the record brings
  // in.
  binding_.ReadKindAndRecord(stream);
  holder_ = std::make_unique<VCommand>(binding_.command);
}

CXKeptControlCell::CXKeptControlCell(const CXKeptControlCell& other)
    : CXLinkedCell(other), binding_(other.binding_), holder_(std::make_unique<VCommand>(other.binding_.command)) {
  if (VValue* value = other.holder_->GetValue()) holder_->SetValue(nullptr, value, false, 0);
  // The choices are cloned so that the two cells' holders do not share one array, whose current
  // index is the selection of each.
  if (VValue* items = other.holder_->GetChoices()) holder_->SetChoices(items->Clone(), false);
}

CXKeptControlCell::~CXKeptControlCell() {
  // A grid disposing the cell has taken its views already; a cell deleted
  // out of the grid still lists them, and they point at it.
  std::vector<VFrame*> views;
  // The list counts from 1. The local copy keeps the views reachable after ForgetViews, so closing
  // and deleting them does not depend on the cell's own list.
  for (int32_t i = 1; i <= GetViews().GetCount(); ++i) views.push_back(GetViews().GetAt(i));
  ForgetViews();
  for (VFrame* view : views) {
    view->Close();
    delete view;
  }
}

void CXKeptControlCell::Attached(VGrid* grid, int32_t column, int32_t row) {
  CXLinkedCell::Attached(grid, column, row);
  // Null when the grid is not a sheet document; the cell is then attached but gets no view.
  auto* sheet = dynamic_cast<CXDocument*>(grid);
  // A cell moved within the sheet keeps its views; they follow its place.
  if (!sheet || GetViews().GetCount() > 0) return;
  VMeasuringPort port;
  CXControlCell* view = CXControlCell::Make(nullptr, sheet, this, &port);
  if (!view) return;
  sheet->SetCellView(column, row, view, false, true);
  // A sheet without cells areas (a model only) shows no control.
  if (GetViews().IndexOf(view) == 0) delete view;
}

bool CXKeptControlCell::Register(int32_t areaReference, CXSheetDocument*) {
  return VHostBridge::WatchVariable(areaReference, Token(), HostCurrentProcess(), &binding_.name, binding_.scope);
}

void CXKeptControlCell::Refresh(CXSheetDocument* document) {
  // The holder is filled before the base class refresh runs, so whatever that does next finds the
  // new value.
  switch (binding_.kind) {
    case kCXPopupControl: RefreshList(); break;
    case kCXComboControl: RefreshCombo(); break;
    default: RefreshValue(); break;
  }
  CXLinkedCell::Refresh(document);
}

void CXKeptControlCell::RefreshValue() {
  VValue* value = nullptr;
  // Element -1 binds the whole variable; any other number picks one element of a boolean array.
  if (binding_.element == -1) {
    value = VHostBridge::GetVariableValue(&binding_.name, binding_.scope);
  } else {
    TaggedValue record{};
    if (VHostBridge::GetVariableRecord(&binding_.name, binding_.scope, &record)) {
      // Element 0 counts as an element, so an array of 3 takes 0 to 3. With element 4, or an array
      // of another kind, value stays null and the holder is given no value.
      if (record.tag == kHostBooleanArray && binding_.element >= 0 && binding_.element <= ArrayCount(&record))
        value = new VBoolean(ArrayGetBoolean(&record, binding_.element));
      ReleaseHostValue(&record);
    }
  }
  // A value of kind none is turned into null, so that the holder sees a single form of "no value".
  if (value && value->GetValueKind() == kValueKindNone) {
    delete value;
    value = nullptr;
  }
  holder_->SetValue(nullptr, value, true, kControlRedraw);
}

void CXKeptControlCell::RefreshList() {
  VValue* items = VHostBridge::GetVariableValue(&binding_.name, binding_.scope);
  // Only an array gives items (the framework's arrays answer IsSingle too).
  if (items && !items->IsArray()) {
    delete items;
    items = nullptr;
  }
  holder_->SetChoices(items, false);
  // Asked only after SetChoices, because SelectedItem reads the current index from the holder's
  // new choices and not from the host variable.
  const int32_t selected = SelectedItem();
  if (selected >= 1) holder_->SelectChoice(nullptr, selected, kControlRedraw);
  else holder_->ClearValue(nullptr, kControlRedraw);
}

void CXKeptControlCell::RefreshCombo() {
  VValue* items = nullptr;
  VValue* text = nullptr;
  TaggedValue record{};
  if (VHostBridge::GetVariableRecord(&binding_.name, binding_.scope, &record)) {
    if (IsArrayTag(&record)) {
      // Items and text are both taken while the record is held, before it is released below. If
      // the variable is missing or not an array, both stay null, which clears the list and the
      // text.
      items = HostValueToValue(&record, false);
      text = ElementZero(&record);
    }
    ReleaseHostValue(&record);
  }
  holder_->SetChoices(items, false);
  holder_->SetValue(nullptr, text, true, kControlRedraw);
}

int32_t CXKeptControlCell::SelectedItem() const {
  const auto* items = dynamic_cast<const VArrayValue*>(holder_->GetChoices());
  if (!items) return 0;
  const int32_t selected = items->GetCurrentIndex();
  // An index outside the items counts as no choice: with 4 items, 4 is returned as it is, while 6
  // or -1 gives 0.
  return selected >= 1 && selected <= items->GetCount() ? selected : 0;
}

bool CXKeptControlCell::StoreValue(VValue* value) {
  // Takes ownership at once, so each early return below also deletes the value.
  std::unique_ptr<VValue> owned(value);
  if (!value || binding_.kind > kCXCheckBoxControl) return false;
  if (binding_.element == -1) return VHostBridge::SetVariableValue(value, &binding_.name, binding_.scope, 0);
  TaggedValue record{};
  if (!VHostBridge::GetVariableRecord(&binding_.name, binding_.scope, &record)) return false;
  bool stored = false;
  if (record.tag == kHostBooleanArray && binding_.element >= 0 && binding_.element <= ArrayCount(&record)) {
    // Only the local record changes here. The host variable follows when the whole record is
    // written back, and stored keeps the result of that write.
    ArraySetBoolean(&record, binding_.element, value->GetBoolean());
    stored = VHostBridge::SetVariableRecord(&record, &binding_.name, binding_.scope);
  }
  ReleaseHostValue(&record);
  return stored;
}

bool CXKeptControlCell::StoreControlValue() {
  if (binding_.kind <= kCXCheckBoxControl) {
    const VValue* value = holder_->GetValue();
    // StoreValue deletes what it is given, so it gets a clone and the holder keeps its own value.
    return value && StoreValue(value->Clone());
  }
  TaggedValue record{};
  if (!VHostBridge::GetVariableRecord(&binding_.name, binding_.scope, &record)) return false;
  bool stored = false;
  if (IsArrayTag(&record)) {
    if (binding_.kind == kCXComboControl)
      if (const VValue* value = holder_->GetValue()) PutElementZero(&record, value);
    // Runs for pop-ups and combo boxes alike, and writes 0 when nothing is chosen. The element
    // number is 16 bits wide, so a choice of 40000 is stored as 32767 instead of wrapping to a
    // negative number.
    SetArrayCurrentElement(&record, int16_t(std::min(SelectedItem(), int32_t(INT16_MAX))));
    stored = VHostBridge::SetVariableRecord(&record, &binding_.name, binding_.scope);
  }
  ReleaseHostValue(&record);
  return stored;
}

VString* CXKeptControlCell::MakeReferenceText(bool, const CXSheetDocument* document) {
  auto* text = new VStr<255>();
  // The prefix goes in before the variable's name, and only when a document is given to supply it.
  if (binding_.scope == kCXInterprocessVariable && document) document->InterprocessPrefix(text);
  VUniString variable;
  binding_.VariableText(&variable);
  text->AppendString(&variable);
  return text;
}

CXCell* CXReadStoredCell(FourCharCode tag, int32_t column, int32_t row, VStream* stream) {
  // The tag has already been taken from the stream, so the constructor goes on with the binding's
  // record right behind it.
  if (tag == kCXControlCellTag) return new CXKeptControlCell(column, row, stream);
  return CXCell::ReadCell(tag, column, row, stream);
}
