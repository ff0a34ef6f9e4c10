#include "framework/views/controls/vchooser_view.h"

#include <algorithm>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/varray_value.h"
#include "framework/core/values/vlong.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/vport.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kChooserSize = 20;
constexpr int16_t kSwatchFont = 5;
constexpr int16_t kSwatchInk = 10;
constexpr uint8_t kEmptySwatch[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
constexpr uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

// ---- the chooser

VChooserView::VChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  SetPosition(0, 0, kInvalNone);
  SetSize(kChooserSize, kChooserSize, kInvalNone);
  // The pattern and line choosers are built from the colour chooser's type.
  ControlResource resource(file, kColorChooserKind, id);
  if (!resource.Exists()) {
    BindCommand(command);
    return;
  }
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  menuId_ = resource.Word(24);
  if (const int16_t iconId = resource.Word(22)) {
    icon_ = new VIcon(port, file, iconId);
    if (icon_->GetData()) {
      ownsIcon_ = 1;
    } else {
      delete icon_;
      icon_ = nullptr;
    }
  }
  int32_t width = resource.Width(), height = resource.Height();
  if (icon_) {
    if (width == 0) width = 2 * icon_->width + 6;
    height = icon_->height + 4;
  }
  SetPosition(resource.X(), resource.Y(), kInvalNone);
  SetSize(width ? width : kChooserSize, height ? height : kChooserSize, kInvalNone);
}

VChooserView::~VChooserView() {
  if (ownsIcon_) delete icon_;
  icon_ = nullptr;
}

void VChooserView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  auto* other = dynamic_cast<VChooserView*>(source);
  if (!other) return;
  if (ownsIcon_) delete icon_;
  icon_ = other->icon_;  // shared: the source keeps it
  ownsIcon_ = 0;
  menuId_ = other->menuId_;
}

void VChooserView::SwatchRect(VRect* rect) const {
  if (icon_) {
    const int32_t left = icon_->width + 5;
    *rect = VRect(left, 3, width_ - left - 3, height_ - 6);
  } else {
    *rect = VRect(3, 3, width_ - 6, height_ - 6);
  }
}

void VChooserView::Draw(VPort* port) {
  DrawLookPart(port, kPartPushButton, 0, nullptr, 0);
  if (!command_) return;
  VRect swatch;
  SwatchRect(&swatch);
  if (icon_) {
    icon_->x = 2, icon_->y = 2;
    port->DrawIcon(*icon_, controlEnabled_ ? 0 : 1);
    DrawSwatch(port, swatch);
    DrawLookPart(port, kPartSunkenBox, 0, &swatch, 0);
    return;
  }
  DrawSwatch(port, swatch);
}

void VChooserView::DrawEmptySwatch(VPort* port, const VRect& rect) {
  port->SetFillPatternBytes(kEmptySwatch);
  port->SetFillColor(2);
  port->SetBackColor(0);
  port->PaintRect(rect.x, rect.y, rect.width, rect.height);
  port->SetFillPatternBytes(kSolid);
}

void VChooserView::DrawCentredText(VPort* port, VString* text, const VRect& rect) {
  port->UseSystemFont(kSwatchFont);
  port->SetTextColor(kSwatchInk);
  port->DrawTextInVRect(*text, 1, 1, rect, true);
}

void VChooserView::MenuPoint(int32_t* screenX, int32_t* screenY) {
  GetScreenOrigin(screenX, screenY);
  *screenY += height_;
}

void VChooserView::PopUpPalette(ResType kind) {
  if (!command_ || !controlEnabled_) return;
  VPort* port = AcquirePort();
  VControlMenu* menu = MakeControlMenu(kind, this, port, command_->GetNumber(), nullptr, 0);
  if (port) ReleasePort();
  if (!menu) return;
  int32_t x = 0, y = 0;
  MenuPoint(&x, &y);
  DeletionWatch watch(this);
  menu->PopUp(x, y);
  delete menu;
  if (!watch.Gone()) Redraw();
}

// ---- colour

VColorChooserView::VColorChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id,
                                     VCommand* command)
    : VChooserView(parent, port, file, id, command) {}

bool VColorChooserView::MouseDown(VMouseEvent&) {
  NoteClicked();
  PopUpPalette(kMenuColours);
  return true;
}

VFrame* VColorChooserView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VColorChooserView(newParent), newParent, this, port);
}

void VColorChooserView::DrawSwatch(VPort* port, const VRect& rect) {
  if (!command_ || command_->IsValueNull()) {
    DrawEmptySwatch(port, rect);
    return;
  }
  const int32_t v = command_->GetLongValue();
  if (uint32_t(v) > uint32_t(kColourChoiceBase)) {
    // A named choice, when the command has that many.
    const int32_t n = v & kColourChoiceBase;
    auto* choices = dynamic_cast<VValueMultiple*>(command_->GetChoices());
    if (choices && n >= 1 && choices->GetCount() >= n) {
      VStr<255> text;
      choices->GetString(&text, nullptr, n);
      DrawCentredText(port, &text, rect);
      return;
    }
  }
  port->SetFillPatternBytes(kSolid);
  port->SetFillRGB(uint32_t(v) & 0xFFFFFF);
  port->PaintRect(rect.x, rect.y, rect.width, rect.height);
}

// ---- pattern

VPatternChooserView::VPatternChooserView(VView* parent) : VChooserView(parent) { TakePatternList(); }

VPatternChooserView::VPatternChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id,
                                         VCommand* command)
    : VChooserView(parent, port, file, id, command) {
  TakePatternList();
}

VPatternChooserView::~VPatternChooserView() {
  if (patterns_ && gHostResFile) gHostResFile->ReleaseResourceHandle(patterns_);
  patterns_ = nullptr;
}

void VPatternChooserView::TakePatternList() {
  if (gHostResFile) patterns_ = gHostResFile->GetResource(FourCC("PAT#"), kChooserPatternList, nullptr);
}

bool VPatternChooserView::MouseDown(VMouseEvent&) {
  NoteClicked();
  PopUpPalette(kMenuPatterns);
  return true;
}

VFrame* VPatternChooserView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VPatternChooserView(newParent), newParent, this, port);
}

void VPatternChooserView::DrawSwatch(VPort* port, const VRect& rect) {
  if (!command_ || command_->IsValueNull()) {
    DrawEmptySwatch(port, rect);
    return;
  }
  const int32_t v = command_->GetLongValue();
  if (v == 1) {
    VStr<255> none;
    if (gHostResFile) none.LoadString(gHostResFile, kChooserNoneText, nullptr);
    DrawCentredText(port, &none, rect);
    return;
  }
  // Pattern v - 1 of the list (1-based), only when the list holds it.
  uint8_t rows[8];
  const int32_t index = v - 1;
  const int32_t size = patterns_ && *patterns_ ? HandleByteSize(patterns_) : 0;
  const auto* data = size >= 2 ? reinterpret_cast<const uint8_t*>(*patterns_) : nullptr;
  if (!data || index < 1 || index > LoadBE16(data) || 2 + int64_t(index) * 8 > size) {
    DrawEmptySwatch(port, rect);
    return;
  }
  std::copy(data + 2 + (index - 1) * 8, data + 2 + index * 8, rows);
  port->SetFillPatternBytes(rows);
  port->SetFillColor(kSwatchInk);
  port->SetBackColor(0);
  port->PaintRect(rect.x, rect.y, rect.width, rect.height);
  port->SetPenColor(kSwatchInk);
  port->SetPenWidth(1);
  port->FrameRectValues(rect.x, rect.y, rect.width, rect.height);
  port->SetFillPatternBytes(kSolid);
  port->SetFillColor(kSwatchInk);
}

// ---- line width

VLineChooserView::VLineChooserView(VView* parent, VPort* port, VResFileBase* file, int16_t id,
                                   VCommand* command)
    : VChooserView(parent, port, file, id, command) {
  if (command_ && !command_->GetValue()) command_->SetValue(this, new VLong(1), true, kInvalNone);
  if (!command_) return;
  menu_ = MakeControlMenu(kMenuItems, this, port, command_->GetNumber(), file, menuId_);
  ownsMenu_ = menu_ ? 1 : 0;
  VStr<255> none;
  if (menu_ && menu_->TitleOfItemWithValue(0, &none)) noneText_.SetString(&none);
}

VLineChooserView::~VLineChooserView() {
  if (ownsMenu_) delete menu_;
  menu_ = nullptr;
}

bool VLineChooserView::MouseDown(VMouseEvent&) {
  NoteClicked();
  if (!command_ || !controlEnabled_ || !menu_) return true;
  menu_->MarkItemWithValue(CommandLong());
  int32_t x = 0, y = 0;
  MenuPoint(&x, &y);
  DeletionWatch watch(this);
  menuUp_ = 1;
  if (!PopUpHeldMenu(menu_, ownsMenu_, x, y, watch)) return true;
  menuUp_ = 0;
  return true;
}

bool VLineChooserView::HandleMessage(VFrame* sender, int32_t code, intptr_t value) {
  if (menuUp_ && !sender && value < 100 && command_) {
    // The menu's item value is the chosen width.
    command_->SetLongValue(this, int32_t(value), kInvalNative);
    Invalidate(kInvalDrawNow);
    return VChooserView::HandleMessage(this, command_->GetNumber(), 0);
  }
  return VChooserView::HandleMessage(sender, code, value);
}

VFrame* VLineChooserView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VLineChooserView(newParent), newParent, this, port);
}

void VLineChooserView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VChooserView::CopyFrom(newParent, source, port);
  auto* other = dynamic_cast<VLineChooserView*>(source);
  if (!other) return;
  if (ownsMenu_) delete menu_;
  menu_ = other->menu_;  // shared
  ownsMenu_ = 0;
  noneText_.SetString(&other->noneText_);
}

void VLineChooserView::DrawSwatch(VPort* port, const VRect& rect) {
  if (!command_ || command_->IsValueNull()) {
    DrawEmptySwatch(port, rect);
    return;
  }
  const int32_t v = command_->GetLongValue();
  if (v < 1) {
    DrawCentredText(port, &noneText_, rect);
    return;
  }
  const int32_t width = std::min(v, std::max(rect.height - 2, int32_t(1)));
  const int32_t middle = rect.y + rect.height / 2;
  port->SetPenColor(kSwatchInk);
  port->SetPenWidth(width);
  port->DrawLine(rect.x, middle, rect.x + rect.width - 1, middle);
  port->SetPenWidth(1);
}
