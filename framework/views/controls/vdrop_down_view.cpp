#include "framework/views/controls/vdrop_down_view.h"

#include <algorithm>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vtext_converter.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vfield_editor.h"
#include "framework/core/views/vkey_event.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/port/vport.h"
#include "framework/views/frames/vscroller.h"
#include "framework/views/text/vtext_area.h"
#include "framework/views/text/vtext_field.h"
#include "platform/tbx/events.h"
#include "platform/time/clock.h"

namespace {

constexpr int32_t kDropWidth = 60, kDropHeight = 20;
constexpr int32_t kItemsOffset = 68, kItemSlot = 66;
constexpr uint8_t kFlagEditable = 0x80, kFlagSorted = 0x10;
constexpr int16_t kValueFont = 5;
constexpr int16_t kListFill = 27;
constexpr int32_t kFontListSize = 10;
// Ticks between two scroll steps while the mouse is held above or below.
constexpr uint32_t kScrollStepTicks = 2;

// The choices as an array (null when the command has none).
VArrayValue* ChoicesOf(const VCommand* command) {
  return command ? dynamic_cast<VArrayValue*>(command->GetChoices()) : nullptr;
}

// The text with the framework's wildcard appended: a prefix pattern.
void PrefixPattern(const VString* text, VString* out) {
  out->SetString(text);
  out->AppendUniChar(gTextConverter ? gTextConverter->GetWildcard() : u'@');
}

// Stores the text as the command's value without telling anyone.
void StoreTextQuietly(VCommand* command, const VString* text) {
  VValue* value = command->GetValue();
  if (value && value->GetValueKind() == kValueKindString) {
    auto* stored = static_cast<VString*>(value);
    stored->SetString(text);
    if (stored->GetLength() == text->GetLength()) return;
  }
  command->SetValue(nullptr, text->Clone(), true, kInvalNone);
}

// The list's choices made from the resource's items.
VValue* ChoicesFromItems(const ControlResource& resource, VResFileBase* file, ResType kind, int32_t count) {
  auto item = [&](int32_t i, VString* out) { resource.Title(kItemsOffset + kItemSlot * i, out, kItemSlot); };
  VStr<255> text;
  switch (kind) {
    case FourCC("LONG"): {
      auto* list = new VLongArray();
      for (int32_t i = 0; i < count; ++i) item(i, &text), list->AppendLong(text.GetLong(), false);
      return list;
    }
    case FourCC("REAL"): {
      auto* list = new VRealArray();
      for (int32_t i = 0; i < count; ++i) item(i, &text), list->AppendReal(text.GetReal(), false);
      return list;
    }
    case FourCC("TEXT"): {
      auto* list = new VStringArray();
      for (int32_t i = 0; i < count; ++i) item(i, &text), list->AppendString(&text, false);
      return list;
    }
    case FourCC("STR#"): {
      if (count < 1 || !file) return nullptr;
      item(0, &text);
      int32_t id = text.GetLong();
      if (id == 0) id = file->GetNamedResourceIdV(FourCC("STR#"), &text);
      auto* list = new VStringArray();
      if (id >= INT16_MIN && id <= INT16_MAX) list->ReplaceFromResource(file, int16_t(id));
      return list;
    }
    case FourCC("RES#"): {
      if (count < 1 || !file) return nullptr;
      item(0, &text);
      ResType type = 0;
      for (int32_t i = 1; i <= 4; ++i) type = (type << 8) | (i <= text.GetLength() ? uint8_t(text.GetUniChar(i)) : 0x20);
      auto* list = new VStringArray();
      const int16_t n = file->CountResources(type);
      VStr<255> name;
      for (int16_t i = 1; i <= n; ++i) {
        file->GetResourceNameById(&name, type, file->GetIndexedResourceId(type, i));
        list->AppendString(&name, false);
      }
      return list;
    }
    default:
      return nullptr;
  }
}

}  // namespace

int16_t DropDownRowHeight() { return int16_t(4 + ScreenPixelsPerInchY() * 10 / 72); }

// ---- the base

VDropDownBase::VDropDownBase(VView* parent) : VPopupOwnerView(parent, 0) {}

VDropDownBase::~VDropDownBase() {
  PopupLoopOwnerGoing(this);
  DeleteTextField();
}

void VDropDownBase::DeleteTextField() {
  if (!textField_) return;
  VTextField* field = textField_;
  textField_ = nullptr;
  field->Close();
  delete field;
}

void VDropDownBase::SetSize(int32_t newWidth, int32_t newHeight, int16_t mode) {
  VPopupOwnerView::SetSize(newWidth, newHeight, mode);
  if (!textField_) return;
  VRect text;
  TextRect(&text);
  textField_->SetPosition(text.x, text.y, kInvalNone);
  textField_->SetSize(text.width, text.height, kInvalNone);
}

void VDropDownBase::Draw(VPort* port) {
  VRect arrow, text;
  ArrowRect(&arrow);
  TextRect(&text);
  if (drawStyle_ == 1) {
    DrawLookPart(port, kPartEditFrame, 0, nullptr, 0);
    DrawLookPart(port, kPartDropArrow, 0, &arrow, 0);
    DrawValue(port, text);
    return;
  }
  if (drawStyle_ >= 2) return;
  const int16_t state = controlEnabled_ ? 0 : kStateDisabled;
  VRect frame(0, 0, width_, height_);
  if (!boxed_) frame = VRect(-1, -1, width_ + 2, height_ + 2);
  DrawLookPart(port, kPartEditFrame, state, &frame, 0);
  DrawLookPart(port, kPartDropArrow, state, &arrow, 0);
  if (!textField_) DrawValue(port, text);
}

bool VDropDownBase::MouseDown(VMouseEvent& event) {
  if (IsHidden() || !controlEnabled_ || !IsShown() || !command_) return true;
  accepted = 0;
  if (!focused_ && !RequestFocus()) return true;
  if (textField_ && textField_->ContainsPoint(event)) {
    const int32_t dx = textField_->GetX(), dy = textField_->GetY();
    event.Offset(-dx, -dy);
    const bool answer = textField_->MouseDown(event);
    event.Offset(dx, dy);
    return answer;
  }
  VRect arrow;
  ArrowRect(&arrow);
  if (HasChoices() && (!IsEditable() || arrow.Contains(event))) ShowPopup(event);
  return true;
}

void VDropDownBase::LoseFocus(VFrame* newFocus) {
  VPopupOwnerView::LoseFocus(newFocus);
  if (textField_) textField_->LoseFocus(newFocus);
  DeleteTextField();
  if (IsShown()) Invalidate(kInvalNative);
}

void VDropDownBase::TakeFocus() {
  VPopupOwnerView::TakeFocus();
  if (IsEditable()) {
    if (!textField_) CreateEditor();
    if (textField_) textField_->TakeFocus();
  }
  cancelled = accepted = 0;
}

bool VDropDownBase::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  switch (code) {
    case kMessageApplyChoice:
      ApplyChoice();
      Invalidate(kInvalDrawNow);
      return true;
    case kMessageClosePopup:
      running = 0;
      return true;
    default:
      break;
  }
  if (code >= kEditCut && code <= kEditSelectAll && textField_) return textField_->HandleMessage(sender, code, value);
  return VPopupOwnerView::HandleMessage(sender, code, value);
}

void VDropDownBase::OnWindowActivated(bool) { running = 0; }

void VDropDownBase::Close() {
  if (textField_) textField_->LoseFocus(nullptr);
  DeleteTextField();
  // An open list belongs to the running loop, which deletes its window
  // when it ends: it is told to end rather than have the window go under it.
  running = 0;
  VPopupOwnerView::Close();
}

bool VDropDownBase::CanPasteType(uint32_t type) { return textField_ && textField_->CanPasteType(type); }

int32_t VDropDownBase::GetEditFlags() { return textField_ ? textField_->GetEditFlags() : 0; }

bool VDropDownBase::HandlesUndo() { return textField_ && textField_->HandlesUndo(); }

int32_t VDropDownBase::PopupWidth(int32_t) { return width_ - 4; }

void VDropDownBase::ArrowRect(VRect* rect) {
  VLook* look = GetLook();
  int32_t a = look ? look->GetItemMetric(6) : 0;
  if (a <= 0) a = 16;
  *rect = VRect(width_ - a, 2, a - 2, height_ - 4);
}

void VDropDownBase::TextRect(VRect* rect) {
  VRect arrow;
  ArrowRect(&arrow);
  const int32_t a = width_ - arrow.x;
  if (boxed_) *rect = VRect(3, 2, width_ - a - 3, height_ - 4);
  else *rect = VRect(1, 1, width_ - a - 1, height_ - 2);
}

int32_t VDropDownBase::RunPopupLoop(VMouseEvent& event) { return ::RunPopupLoop(this, event); }

VFrame* VDropDownBase::GetEditPart() { return textField_; }

// ---- the drop-down list

VDropDownView::VDropDownView(VView* parent) : VDropDownBase(parent) { rowHeight_ = DropDownRowHeight(); }

VDropDownView::VDropDownView(VView* parent, VPort*, VResFileBase* file, int16_t id, VCommand* command)
    : VDropDownBase(parent) {
  rowHeight_ = DropDownRowHeight();
  SetPosition(0, 0, kInvalNone);
  SetSize(kDropWidth, kDropHeight, kInvalNone);
  ControlResource resource(file, kDropDownKind, id);
  if (!resource.Exists()) return;
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  VStr<255> title;
  resource.Title(20, &title);
  SetName(&title);
  fieldEditor_ = MakeFieldEditor(resource.Word(56));
  const ResType kind = ResType(resource.Long(58));
  SetVisibleRows(resource.Byte(62));
  const uint8_t flags = resource.Byte(63);
  editable_ = (flags & kFlagEditable) ? 1 : 0;
  // Only the items the resource holds count.
  const int32_t room = std::max(0, (resource.Size() - kItemsOffset) / kItemSlot);
  const int32_t count = std::clamp(int32_t(resource.Word(64)), int32_t(0), room);
  PlaceFromResource(resource, kDropWidth, kDropHeight);
  if (!command_) return;

  VValue* choices = nullptr;
  bool shared = false;
  if (kind == FourCC("FNTT") || kind == FourCC("FONT")) {
    choices = gSystem ? gSystem->GetFontList(kind == FourCC("FONT")) : nullptr;
    shared = true;
    fontList_ = 1;
  } else {
    choices = ChoicesFromItems(resource, file, kind, count);
  }
  if (!choices) {
    // Other kinds: the title is the first value.
    command_->SetStringValue(this, &title, kInvalNone);
    return;
  }
  auto* array = static_cast<VArrayValue*>(choices);
  if ((flags & kFlagSorted) && !shared) array->SetKeepSorted(true);
  command_->SetChoices(choices, shared);
  if (array->GetCount() < 1) return;
  array->SetCurrentIndex(1);
  VStr<255> first;
  array->GetString(&first, nullptr, 1);
  command_->SetStringValue(this, &first, kInvalNone);
}

VDropDownView::~VDropDownView() {
  DeleteTextField();
  delete fieldEditor_;
}

int32_t VDropDownView::ChoiceCount() const {
  VArrayValue* array = ChoicesOf(command_);
  return array ? array->GetCount() : 0;
}

void VDropDownView::ChoiceText(int32_t index, VString* out) const {
  out->Empty(false);
  VArrayValue* array = ChoicesOf(command_);
  if (array && index >= 1 && index <= array->GetCount()) array->GetString(out, nullptr, index);
}

bool VDropDownView::HasChoices() { return ChoiceCount() > 0; }

int32_t VDropDownView::PopupHeight(int32_t limit) {
  if (rowHeight_ <= 0) return 0;
  const int32_t rows = std::min<int32_t>(limit / rowHeight_, std::min<int32_t>(ChoiceCount(), visibleRows_));
  return rowHeight_ * std::max(rows, int32_t(0));
}

bool VDropDownView::HandleWheel(VMouseEvent& event) {
  // The list scrolls by whole rows (ConstrainScrollV): a notch is a row.
  if (listView_ && listView_->GetParent())
    listView_->GetParent()->HandleMessage(listView_, kMessageScrollBy, -int32_t(event.GetWheelCount()));
  return true;
}

int32_t VDropDownView::HandleKey(VKeyEvent& event) {
  if (IsClosing() || !IsShown()) return 1;
  SetTipState(kTipDone);
  accepted = 0;
  switch (event.GetKeyCode()) {
    case kFwKeyTab: {
      // The command may delete the drop-down (its window closed).
      DeletionWatch watch(this);
      Commit();
      if (!watch.Gone()) running = 0;
      return 1;
    }
    case kFwKeyReturn:
    case kFwKeyEnter:
      if (turns != 0) {
        acceptPending_ = 1;
        running = 0;
      } else {
        Commit();
      }
      return 0;
    case kFwKeyHome: case kFwKeyEnd: case kFwKeyPageUp: case kFwKeyPageDown: case kFwKeyUp: case kFwKeyDown:
      if (!popup && HasChoices()) {
        // Opened from the keyboard: the loop runs until the list closes.
        VMouseEvent away(-32000, -32000, CurrentTicks(), false, false, false, false, false, 1, 0);
        ShowPopup(away);
      } else if (listView_) {
        listView_->HandleKey(event);
      }
      return 0;
    case kFwKeyCancel:
      cancelled = 1;
      running = 0;
      return 0;
    default:
      break;
  }
  // In the pop-up loop a key's character follows its code: the control
  // characters (Return, Tab, Escape) were handled by their codes already.
  if (event.GetKeyCode() == 0 && event.GetCharacter() < 0x20) return 0;
  if (textField_) {
    const int32_t answer = textField_->HandleKey(event);
    if (answer == 0 && listView_) {
      cancelled = 0;
      VUniString typed, pattern;
      textField_->GetText(&typed);
      PrefixPattern(&typed, &pattern);
      if (VArrayValue* array = ChoicesOf(command_)) {
        const int32_t row = array->Find(&pattern, 1, true, kFindEqual);
        if (row > 0) listView_->SelectRow(row);
      }
    }
    return answer;
  }
  if (listView_) return listView_->HandleKey(event);
  return 1;
}

void VDropDownView::TakeFocus() {
  VDropDownBase::TakeFocus();
  if (textField_) textField_->SelectAll();
}

bool VDropDownView::CanLoseFocus() { return cancelled ? true : Commit(); }

bool VDropDownView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (code >= kEditUndo && code <= kEditSelectAll && textField_) return textField_->HandleMessage(sender, code, value);
  return VDropDownBase::HandleMessage(sender, code, value);
}

int32_t VDropDownView::GetCursorAt(VMouseEvent& event) {
  if (!IsEditable()) return 0;
  VRect text;
  TextRect(&text);
  return text.Contains(event) ? kTextCursorNumber : 0;
}

VFrame* VDropDownView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VDropDownView(newParent), newParent, this, port);
}

void VDropDownView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VDropDownBase::CopyFrom(newParent, source, port);
  auto* other = dynamic_cast<VDropDownView*>(source);
  if (!other) return;
  editable_ = other->editable_;
  boxed_ = other->boxed_;
  visibleRows_ = other->visibleRows_;
  rowHeight_ = other->rowHeight_;
  fontList_ = other->fontList_;
}

void VDropDownView::DrawValue(VPort* port, const VRect& rect) {
  if (drawStyle_ == 1) {
    VStr<8> empty;
    DrawLookPart(port, kPartListItem, 0, &empty, &rect, 0);
    return;
  }
  if (!command_) return;
  VUniString text;
  command_->GetValueText(&text);
  if (text.GetLength() == 0) return;
  if (fontList_) {
    port->SetFontName(&text);
    port->SetTextSize(kFontListSize, 0);
  } else {
    port->UseSystemFont(kValueFont);
  }
  DrawLookPart(port, kPartListItem, controlEnabled_ ? 0 : kStateDisabled, &text, &rect, 0);
}

void VDropDownView::FillPopup(VPopupWindow* window) {
  const VRect bounds(0, 0, window->GetWidth(), window->GetHeight());
  scroller_ = new VScroller(window, true, false, &bounds);
  listView_ = new VDropListView(scroller_, this, fontList_ != 0);
  scroller_->SetContent(listView_, true);
  listView_->UpdateContentSize(true);
}

void VDropDownView::PopupClosed() {
  // The scroller goes with the list it holds.
  if (scroller_) {
    VScroller* scroller = scroller_;
    scroller_ = nullptr;
    listView_ = nullptr;
    scroller->Close();
    delete scroller;
  }
  listView_ = nullptr;
}

void VDropDownView::ShowPopup(VMouseEvent& event) {
  if (!parent_ || !command_) return;
  if (textField_) textField_->SetSelection(0, 0);
  VArrayValue* array = ChoicesOf(command_);
  if (!array) return;
  int32_t remembered = command_->GetValue() ? command_->IndexOfChoice(nullptr) : 1;
  if (remembered < 1) remembered = 1;
  array->SetCurrentIndex(remembered);
  acceptPending_ = 0;
  DeletionWatch watch(this);
  RunPopupLoop(event);
  if (watch.Gone()) return;
  if (acceptPending_) {
    acceptPending_ = 0;
    Commit();
    if (watch.Gone()) return;
  } else if (cancelled) {
    // The remembered choice comes back, its text too: arrow keys in the
    // list put their rows into the value on the way.
    if ((array = ChoicesOf(command_)) != nullptr) {
      array->SetCurrentIndex(remembered);
      if (command_->GetValue()) ApplyChoice();
    }
  } else if (!accepted) {
    accepted = 1;
    array = ChoicesOf(command_);
    if (command_ && array && array->GetCurrentIndex() >= 1) {
      VUniString text;
      ChoiceText(array->GetCurrentIndex(), &text);
      command_->SetStringValue(this, &text, kInvalNative);
      if (parent_) parent_->HandleMessage(this, command_->GetNumber(), 0);
      if (watch.Gone()) return;
    }
  }
  if (parent_) Invalidate(kInvalNative);
}

void VDropDownView::CreateEditor() {
  if (textField_) return;
  VRect text;
  TextRect(&text);
  textField_ = new VTextField(this, &text);
  textField_->SetEditor(fieldEditor_, false);
  VUniString value;
  if (command_) command_->GetValueText(&value);
  textField_->SetText(&value);
  textField_->SetChanged(false);
}

void VDropDownView::ApplyChoice() {
  PrepareCommandValue();
  VArrayValue* array = ChoicesOf(command_);
  if (!array || array->GetCurrentIndex() < 1) return;
  VUniString text;
  ChoiceText(array->GetCurrentIndex(), &text);
  StoreTextQuietly(command_, &text);
  if (!textField_) return;
  textField_->SetText(&text);
  textField_->SelectAll();
  textField_->SetChanged(true);
}

void VDropDownView::PrepareCommandValue() {
  if (!command_) return;
  VValue* value = command_->GetValue();
  if (value && value->GetValueKind() == kValueKindString) return;
  VUniString text;
  if (value) {
    command_->GetValueText(&text);
  } else if (VArrayValue* array = ChoicesOf(command_)) {
    ChoiceText(std::max(array->GetCurrentIndex(), int32_t(1)), &text);
  }
  command_->SetStringValue(this, &text, kInvalNative);
}

void VDropDownView::SetFieldEditor(VFieldEditor* editor) {
  if (editor == fieldEditor_) return;
  if (textField_) textField_->SetEditor(editor, false);
  delete fieldEditor_;
  fieldEditor_ = editor;
}

bool VDropDownView::Commit() {
  SetTipState(kTipDone);
  if (!command_) return true;
  accepted = 1;
  PrepareCommandValue();
  DeletionWatch watch(this);
  if (!textField_) {
    const bool answer = parent_ ? parent_->HandleMessage(this, command_->GetNumber(), 0) : true;
    if (!watch.Gone()) Invalidate(kInvalNative);
    return answer;
  }
  if (!textField_->IsChanged()) return true;
  return CommitFieldText(textField_);
}

// ---- the list in the pop-up

VDropListView::VDropListView(VScroller* scroller, VDropDownView* owner, bool fontList)
    : VScrolledView(scroller), owner_(owner), fontList_(fontList ? 1 : 0) {
  rowHeight_ = owner ? owner->GetRowHeight() : DropDownRowHeight();
  if (rowHeight_ <= 0) rowHeight_ = DropDownRowHeight();
}

VDropListView::~VDropListView() = default;

int32_t VDropListView::GetCurrentRow() const {
  VArrayValue* array = owner_ ? ChoicesOf(owner_->GetCommand()) : nullptr;
  return array ? current_ : 0;
}

void VDropListView::UpdateContentSize(bool select) {
  const int32_t count = owner_ ? owner_->ChoiceCount() : 0;
  const int32_t content = count * rowHeight_;
  SetContentHeight(content, false, 0);
  if (auto* scroller = dynamic_cast<VScroller*>(parent_)) scroller->SetVerticalBar(content > height_, true);
  if (!select) return;
  VArrayValue* array = owner_ ? ChoicesOf(owner_->GetCommand()) : nullptr;
  if (array) SelectRow(std::max(array->GetCurrentIndex(), int32_t(1)));
}

void VDropListView::Draw(VPort* port) {
  int32_t sx = 0, sy = 0;
  GetScrollPosition(&sx, &sy);
  port->SetFillColor(kListFill);
  port->SetPenColor(kListFill);
  port->FillFrameRectValues(sx, sy, width_, height_);
  const int32_t count = owner_ ? owner_->ChoiceCount() : 0;
  VUniString text;
  for (int32_t row = 1; row <= count; ++row) {
    const int32_t top = rowHeight_ * (row - 1);
    if (top + rowHeight_ < sy - rowHeight_ || top > sy + height_ + rowHeight_) continue;
    owner_->ChoiceText(row, &text);
    if (fontList_) {
      port->SetFontName(&text);
      port->SetTextSize(kFontListSize, 0);
    } else {
      port->UseSystemFont(kValueFont);
    }
    const VRect rect(0, top, width_, rowHeight_);
    DrawLookPart(port, kPartListItem, row == current_ ? kValuePressed : 0, &text, &rect, 0);
  }
}

void VDropListView::SelectRow(int32_t row) {
  const int32_t count = owner_ ? owner_->ChoiceCount() : 0;
  if (row < 1 || row > count || row == current_) return;
  current_ = row;
  if (VArrayValue* array = ChoicesOf(owner_->GetCommand())) array->SetCurrentIndex(row);
  int32_t sx = 0, sy = 0;
  GetScrollPosition(&sx, &sy);
  const int32_t top = rowHeight_ * (row - 1);
  int32_t distance = 0;
  if (top < sy) distance = top - sy;
  else if (top + rowHeight_ > sy + height_) distance = top + rowHeight_ - (sy + height_);
  if (distance != 0 && parent_) {
    parent_->HandleMessage(this, kMessageScrollBy, distance);
    return;
  }
  Invalidate(kInvalDrawNow);
}

void VDropListView::MouseWithin(VMouseEvent& event) {
  if (rowHeight_ <= 0 || event.y < 0) return;
  SelectRow(event.y / rowHeight_ + 1);
}

bool VDropListView::MouseDown(VMouseEvent& event) {
  uint32_t lastStep = 0;
  bool stepped = false;
  // The point of the click counts even when the button is up again by the
  // time it is looked at.
  do {
    int32_t mx = 0, my = 0;
    GetMousePosition(&mx, &my);
    int32_t sx = 0, sy = 0;
    GetScrollPosition(&sx, &sy);
    const int32_t inView = my - sy;
    const uint32_t now = CurrentTicks();
    if (inView < 0 || inView >= height_) {
      if ((!stepped || now - lastStep >= kScrollStepTicks) && parent_) {
        parent_->HandleMessage(this, kMessageScrollBy, inView < 0 ? -rowHeight_ : rowHeight_);
        lastStep = now, stepped = true;
      }
    } else {
      VMouseEvent within(event);
      within.Set(mx, my);
      MouseWithin(within);
    }
  } while (IsButtonDown());
  return MouseUp(event);
}

bool VDropListView::MouseUp(VMouseEvent&) {
  if (owner_) owner_->HandleMessage(this, kMessageClosePopup, 0);
  return true;
}

int32_t VDropListView::HandleKey(VKeyEvent& event) {
  const int32_t count = owner_ ? owner_->ChoiceCount() : 0;
  int32_t sx = 0, sy = 0;
  GetScrollPosition(&sx, &sy);
  const uint16_t code = event.GetKeyCode();
  switch (code) {
    case kFwKeyHome:
      if (parent_) parent_->HandleMessage(this, kMessageScrollBy, -sy);
      return 0;
    case kFwKeyEnd:
      if (parent_) parent_->HandleMessage(this, kMessageScrollBy, std::max(0, count * rowHeight_ - height_) - sy);
      return 0;
    case kFwKeyPageUp:
      if (parent_) parent_->HandleMessage(this, kMessageScrollBy, -GetPageStepV(true));
      return 0;
    case kFwKeyPageDown:
      if (parent_) parent_->HandleMessage(this, kMessageScrollBy, GetPageStepV(false));
      return 0;
    case kFwKeyUp:
    case kFwKeyDown: {
      if (count < 1) return 0;
      int32_t row = current_;
      if (code == kFwKeyUp) row = row < 1 ? count : row - 1;
      else row = row < 1 ? 1 : row + 1;
      SelectRow(std::clamp(row, int32_t(1), count));
      if (owner_) owner_->HandleMessage(this, kMessageApplyChoice, 0);
      return 0;
    }
    default:
      break;
  }
  const char16_t character = event.GetCharacter();
  if (code == 0 && character != 0 && !event.IsCommandKey() && character != kFwKeyTab &&
      character != kFwKeyReturn) {
    const uint32_t now = CurrentTicks();
    if (now - lastKeyTicks_ > kTypeAheadTicks) typeAhead_.Empty(false);
    lastKeyTicks_ = now;
    // The text stops at 255 characters: later keys search with what it holds.
    if (typeAhead_.GetLength() < kTypeAheadLimit) typeAhead_.AppendUniChar(character);
    int32_t row = 0;
    for (int32_t caseSensitive : {1, 0}) {
      row = FindPrefix(&typeAhead_, current_ + 1, caseSensitive == 0);
      if (row == 0) row = FindPrefix(&typeAhead_, 1, caseSensitive == 0);
      if (row != 0) break;
    }
    if (row != 0) {
      SelectRow(row);
      if (owner_) owner_->HandleMessage(this, kMessageApplyChoice, 0);
    }
    return 0;
  }
  typeAhead_.Empty(false);
  return 1;
}

int32_t VDropListView::ConstrainScrollV(int32_t delta) {
  if (rowHeight_ <= 0) return delta;
  if (delta > 0 && delta <= rowHeight_) return rowHeight_;
  if (delta < 0 && delta >= -rowHeight_) return -rowHeight_;
  return delta / rowHeight_ * rowHeight_;
}

int32_t VDropListView::FindPrefix(const VString* prefix, int32_t from, bool loose) const {
  const int32_t count = owner_ ? owner_->ChoiceCount() : 0;
  VUniString pattern, text;
  PrefixPattern(prefix, &pattern);
  for (int32_t row = std::max(from, int32_t(1)); row <= count; ++row) {
    owner_->ChoiceText(row, &text);
    if (text.CompareTo(&pattern, loose ? 0 : 1) == 0) return row;
  }
  return 0;
}
