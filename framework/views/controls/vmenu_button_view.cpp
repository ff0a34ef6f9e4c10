#include "framework/views/controls/vmenu_button_view.h"

#include <algorithm>

#include "framework/views/controls/simple_items.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/port/vport.h"

namespace {
constexpr int16_t kPartMenuFace = 8;
constexpr int16_t kTitleFont = 1;
// What a button on a vertical bar leaves of the bar's width.
constexpr int32_t kVerticalBarMargin = 8;
}  // namespace

VMenuButtonView::VMenuButtonView(VView* parent, VPort* port, VResFileBase* file, int16_t id, VCommand* command)
    : VControlView(parent, 0) {
  SetPosition(0, 0, kInvalNone);
  SetSize(0, 0, kInvalNone);
  ControlResource resource(file, kMenuButtonKind, id);
  if (!resource.Exists()) {
    BindCommand(command);
    return;
  }
  BindCommand(command ? command : GetAttachedObject(resource.Command()));
  VStr<255> title;
  resource.Title(20, &title);
  SetName(&title);
  int32_t height = 2;
  if (port) {
    const int16_t look = GetEffectiveLookIndex();
    if (look >= 0) port->SetLook(look);
    VStr<8> space;
    space.SetCString(" ", 1);
    naturalWidth_ = int16_t(std::min<int32_t>(
        INT16_MAX, 4 * SystemFontTextWidth(port, kTitleFont, &space) + SystemFontTextWidth(port, kTitleFont, &title)));
    height = SystemFontLineHeight(port, kTitleFont) + 2;
  }
  SetSize(naturalWidth_, height, kInvalNone);
  // The toolbar lays the button out.
  SetPosition(0, 0, kInvalNone);
  menuKind_ = ResType(resource.Long(56));
  menuFile_ = file;
  menuId_ = resource.Word(60);
  menu_ = MakeControlMenu(menuKind_, this, port, GetCommandNumber(), menuFile_, menuId_);
  ownsMenu_ = menu_ ? 1 : 0;
}

void VMenuButtonView::RebuildMenu() {
  if (ownsMenu_) delete menu_;
  menu_ = nullptr;
  ownsMenu_ = 0;
  if (!menuKind_) return;
  VPort* port = AcquirePort();
  menu_ = MakeControlMenu(menuKind_, this, port, GetCommandNumber(), menuFile_, menuId_);
  if (port) ReleasePort();
  ownsMenu_ = menu_ ? 1 : 0;
  if (menu_ && look_ >= 0) menu_->SetLook(look_);
}

VMenuButtonView::~VMenuButtonView() {
  if (ownsMenu_) delete menu_;
  menu_ = nullptr;
}

void VMenuButtonView::Draw(VPort* port) {
  if (drawStyle_ >= 2) return;
  int16_t state = 0;
  if (drawStyle_ == 0) state = (!command_ || !controlEnabled_) ? kStateDisabled : int16_t(CommandLong());
  DrawLookPart(port, kPartMenuFace, state, GetName(), nullptr, 0);
}

bool VMenuButtonView::MouseDown(VMouseEvent&) {
  if (!command_) return true;
  NoteClicked();
  DeletionWatch watch(this);
  // Every view of the command shows the button pressed, this one too.
  command_->SetLongValue(nullptr, kValuePressed, kInvalNative);
  if (watch.Gone()) return true;
  Redraw();
  int32_t x = 0, y = 0;
  GetScreenOrigin(&x, &y);
  if (OpensRight(popupSide_)) x += width_;
  else y += height_;
  if (!PopUpHeldMenu(menu_, ownsMenu_, x, y, watch)) return true;
  if (!command_) return true;
  command_->SetLongValue(nullptr, 0, kInvalNative);
  if (watch.Gone()) return true;
  Redraw();
  return true;
}

VFrame* VMenuButtonView::Duplicate(VView* newParent, VPort* port) {
  return DuplicateControl(new VMenuButtonView(newParent), newParent, this, port);
}

void VMenuButtonView::CopyFrom(VView* newParent, VFrame* source, VPort* port) {
  VControlView::CopyFrom(newParent, source, port);
  auto* other = dynamic_cast<VMenuButtonView*>(source);
  if (!other) return;
  if (ownsMenu_) delete menu_;
  menu_ = other->menu_;  // shared: the source owns it
  ownsMenu_ = 0;
  menuKind_ = other->menuKind_;
  menuFile_ = other->menuFile_;
  menuId_ = other->menuId_;
  naturalWidth_ = other->naturalWidth_;
}

void VMenuButtonView::SetLook(int16_t index) {
  VControlView::SetLook(index);
  if (menu_) menu_->SetLook(index);
}

void VMenuButtonView::SetPopupSide(uint8_t side) {
  if (side == popupSide_) return;
  popupSide_ = side;
  int32_t width = naturalWidth_;
  if (OpensRight(side) && parent_) width = parent_->GetWidth() - kVerticalBarMargin;
  width = std::max(width, int32_t(naturalWidth_));
  if (width != width_) SetSize(width, height_, kInvalNative);
}
