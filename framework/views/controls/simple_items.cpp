#include "framework/views/controls/simple_items.h"

#include <algorithm>
#include <cmath>

#include "framework/core/io/vres_file_base.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/ui/input.h"

namespace {

constexpr int32_t kItemWidth = 60, kItemHeight = 20;
constexpr int32_t kGripCursor = 9001;
// Text colours by index: enabled and disabled.
constexpr int16_t kTextColour = 25, kDimTextColour = 29;
constexpr int32_t kStatusBox = 160;

// The icon placed at x and centred in the height.
void PlaceIcon(VIcon* icon, int32_t x, int32_t height) {
  icon->x = x;
  icon->y = (height - icon->height) / 2;
}

// The title at 22 becomes the item's name; the item is at least as wide as
// the title and as high as a line in system font 5.
void PlaceTitledItem(VControlView* item, const ControlResource& resource, VPort* port) {
  VStr<255> title;
  resource.Title(22, &title);
  item->SetName(&title);
  const int32_t width = std::max(resource.Width(), SystemFontTextWidth(port, 5, &title));
  const int32_t height = std::max(resource.Height(), SystemFontLineHeight(port, 5));
  item->SetPosition(resource.X(), resource.Y(), kInvalNone);
  item->SetSize(width ? width : kItemWidth, height ? height : kItemHeight, kInvalNone);
}

}  // namespace

int32_t SystemFontTextWidth(VPort* port, int16_t font, VString* text) {
  if (!port || !text || text->GetLength() == 0) return 0;
  port->UseSystemFont(font);
  return int32_t(std::ceil(port->GetTextWidth(*text)));
}

int32_t SystemFontLineHeight(VPort* port, int16_t font) {
  if (!port) return 0;
  port->UseSystemFont(font);
  return port->GetLineHeight();
}

// ---- grip

void VGripView::Draw(VPort* port) {
  if (drawStyle_ < 2) DrawLookPart(port, kPartGrip, 0, nullptr, 0);
}

bool VGripView::MouseDown(VMouseEvent& event) {
  HandleMessage(this, kMsgToolbarDrag, reinterpret_cast<intptr_t>(&event));
  return true;
}

int32_t VGripView::GetCursorAt(VMouseEvent&) { return kGripCursor; }

VFrame* VGripView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VGripView(newParent), newParent, this, port);
}

// ---- label

VLabelView::VLabelView(VView* parent, VPort*, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  ControlResource resource(file, FourCC("XTXT"), id);
  SetSize(kItemWidth, kItemHeight, kInvalNone);
  SetPosition(0, 0, kInvalNone);
  if (!resource.Exists()) return;
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  columnWidth_ = resource.Word(22);
  PlaceFromResource(resource, kItemWidth, kItemHeight);
}

void VLabelView::Draw(VPort* port) {
  if (drawStyle_ >= 2) return;
  DrawLookPart(port, kPartBackground, 0, nullptr, 0);
  DrawLookPart(port, kPartSunkenBox, 0, nullptr, 0);
  if (drawStyle_ == 1 || !command_ || !command_->GetValue()) return;
  VStr<255> text;
  command_->GetValueText(&text);
  if (text.GetLength() == 0) return;
  port->SetTextColor(controlEnabled_ ? kTextColour : kDimTextColour);
  port->UseSystemFont(1);
  // Each tab starts the next column.
  VStr<255> segment;
  int32_t column = 0;
  const int32_t length = text.GetLength();
  for (int32_t i = 1; i <= length + 1; ++i) {
    const char16_t c = i <= length ? text.GetUniChar(i) : u'\t';
    if (c != u'\t') {
      segment.AppendUniChar(c);
      continue;
    }
    if (segment.GetLength() > 0) {
      port->MoveTextTo(double(columnWidth_) * column + 5, height_ - 3, true);
      port->DrawString(segment);
    }
    segment.Empty(false);
    ++column;
  }
}

VFrame* VLabelView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VLabelView(newParent), newParent, this, port);
}

void VLabelView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  if (auto* label = dynamic_cast<VLabelView*>(source)) columnWidth_ = label->columnWidth_;
}

// ---- state icon

VStateIconView::VStateIconView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  ControlResource resource(file, FourCC("XICO"), id);
  SetSize(kItemWidth, kItemHeight, kInvalNone);
  SetPosition(0, 0, kInvalNone);
  if (!resource.Exists()) return;
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  PlaceTitledItem(this, resource, port);
  // Pairs that the data do not hold are not counted.
  const int32_t count = std::clamp<int32_t>(resource.Word(54), 0, std::max(0, (resource.Size() - 56) / 4));
  values_.SetCount(count, true);
  icons_.SetCount(count, true);
  for (int32_t i = 0; i < count; ++i) {
    values_.SetWord(resource.Word(56 + 4 * i), i + 1);
    icons_.SetWord(resource.Word(58 + 4 * i), i + 1);
  }
  needsRefresh_ = 1;
}

VStateIconView::~VStateIconView() {
  if (ownsIcon_) delete icon_;
}

int16_t VStateIconView::CurrentIconId() const {
  if (!command_) return 0;
  const int16_t value = int16_t(command_->GetLongValue());
  for (int32_t i = 1; i <= values_.GetCount(); ++i)
    if (values_.GetWord(i) == value) return icons_.GetWord(i);
  return 0;
}

void VStateIconView::LookUpIcon(VPort* port) {
  if (ownsIcon_) delete icon_;
  icon_ = nullptr;
  ownsIcon_ = 0;
  needsRefresh_ = 0;
  const int16_t id = CurrentIconId();
  if (id == 0) return;
  icon_ = new VIcon(port, nullptr, id);
  ownsIcon_ = 1;
}

void VStateIconView::Draw(VPort* port) {
  if (drawStyle_ >= 2) return;
  VString* title = GetName();
  const bool hasTitle = title && title->GetLength() > 0;
  if (needsRefresh_ || (drawStyle_ == 1 && !icon_)) LookUpIcon(port);
  const int32_t iconWidth = icon_ ? icon_->width : 0;
  const VRect titleRect(iconWidth + 4, 0, std::max(0, width_ - iconWidth - 4), height_);
  if (drawStyle_ == 1) {
    DrawLookPart(port, kPartBackground, 0, nullptr, 0);
    if (icon_) {
      PlaceIcon(icon_, 0, height_);
      port->DrawIcon(*icon_, 0);
    }
    if (hasTitle) DrawLookPart(port, kPartButtonTitle, 0, title, &titleRect, 0);
    return;
  }
  const bool disabled = !command_ || !controlEnabled_;
  const int16_t state = disabled ? kStateDisabled : int16_t(CommandLong());
  DrawLookPart(port, kPartBackground, state, title, nullptr, 0);
  DrawLookPart(port, kPartSunkenBox, 0, nullptr, 0);
  if (icon_) {
    PlaceIcon(icon_, hasTitle ? 0 : (width_ - icon_->width) / 2, height_);
    if (disabled) {
      port->DrawIconDimmed(*icon_);
    } else {
      if (state == 2) port->DrawIconShadowed(*icon_);
      port->DrawIcon(*icon_, 0);
    }
  }
  if (hasTitle) DrawLookPart(port, kPartButtonTitle, state, title, &titleRect, 0);
}

VFrame* VStateIconView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VStateIconView(newParent), newParent, this, port);
}

void VStateIconView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  auto* item = dynamic_cast<VStateIconView*>(source);
  if (!item) return;
  values_.Assign(&item->values_);
  icons_.Assign(&item->icons_);
  needsRefresh_ = 1;
}

// ---- key-lock light

VKeyLockView::VKeyLockView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  ControlResource resource(file, FourCC("XKLI"), id);
  SetSize(kItemWidth, kItemHeight, kInvalNone);
  SetPosition(0, 0, kInvalNone);
  if (!resource.Exists()) return;
  keyKind_ = resource.Command();
  BindCommand(command ? command : GetAttachedObject(keyKind_));
  PlaceTitledItem(this, resource, port);
  lastState_ = ReadKeyState() ? 1 : 0;
}

bool VKeyLockView::ReadKeyState() const {
  const int32_t key = keyKind_ == kKeyLockNum ? win::VK_NUMLOCK : win::VK_CAPITAL;
  return (win::GetKeyState(key) & 1) != 0;
}

void VKeyLockView::Draw(VPort* port) {
  if (drawStyle_ >= 2) return;
  lastState_ = ReadKeyState() ? 1 : 0;
  DrawLookPart(port, kPartLight, lastState_ ? 0 : kStateDisabled, GetName(), nullptr, 0);
}

void VKeyLockView::OnIdle(int16_t busy) {
  VControlView::OnIdle(busy);
  if (ReadKeyState() != (lastState_ != 0)) {
    lastState_ = lastState_ ? 0 : 1;
    Invalidate(kInvalNative);
  }
}

VFrame* VKeyLockView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VKeyLockView(newParent), newParent, this, port);
}

void VKeyLockView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  if (auto* light = dynamic_cast<VKeyLockView*>(source)) keyKind_ = light->keyKind_, lastState_ = light->lastState_;
}

// ---- status line

VStatusLine::VStatusLine(VView* parent, VPort* port, VResFileBase* file, int16_t listId, int16_t index,
                         VObject* linked)
    : VControlView(parent, 0), linked_(linked) {
  if (file) file->GetIndString(&text_, listId, index);
  if (port) port->SetTextColor(kTextColour);
  SetSize(SystemFontTextWidth(port, 1, &text_) + kStatusBox + 9, height_, kInvalNone);
}

void VStatusLine::Draw(VPort* port) {
  if (drawStyle_ >= 2) return;
  DrawLookPart(port, kPartBackground, 0, nullptr, 0);
  if (drawStyle_ == 1) {
    DrawLookPart(port, kPartSunkenBox, 0, nullptr, 0);
    return;
  }
  const VRect box(1, 1, kStatusBox, height_ - 4);
  DrawLookPart(port, kPartSunkenBox, 0, &box, 0);
  const VRect fill(1, 2, fillWidth_, height_ - 6);
  if (fillWidth_ > 0) DrawLookPart(port, kPartProgress, 0, &fill, 0);
  port->SetTextColor(kTextColour);
  port->UseSystemFont(1);
  port->MoveTextTo(kStatusBox + 4, height_ - 6, true);
  port->DrawString(text_);
}

void VStatusLine::SetFull() {
  fillWidth_ = kStatusBox - 2;
  if (IsShown()) Invalidate(kInvalDrawNow);
}

VFrame* VStatusLine::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VStatusLine(newParent, nullptr, nullptr, 0, 0, linked_), newParent, this, port);
}

void VStatusLine::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  auto* line = dynamic_cast<VStatusLine*>(source);
  if (!line) return;
  first_ = line->first_, fillWidth_ = line->fillWidth_, third_ = line->third_;
  linked_ = line->linked_;
  text_.SetString(&line->text_);
}
