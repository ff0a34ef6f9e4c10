#include "toolkit/widgets_static/widget_kinds.h"

#include "foundation/text/command_target.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_lists/list_view_widget.h"
#include "toolkit/widgets_static/pixmap_button.h"
#include "toolkit/widgets_static/static_widgets.h"
#include "toolkit/widgets_text/edit_text.h"
#include "toolkit/widgets_text/static_text.h"
#include "toolkit/windows/window_items.h"

namespace {

template <typename T>
CommandTarget* Make() {
  return new T();  // VObject's allocation answers null when memory runs out
}

// A selectable single-column list, a native tree view when one serves.
CommandTarget* MakeListView() { return new ListViewWidget(nullptr, 2, kListSelectable, false); }
// No icon, reference 0, no tip.
CommandTarget* MakePixmapButton() { return new PixmapButton(0, 0, -1, -1); }

void SetEditActive(Widget* field, bool flag) {
  if (auto* edit = dynamic_cast<EditText*>(field)) edit->SetEditActive(flag);
}

TextEditRecord* TextEditOf(Widget* field) {
  auto* edit = dynamic_cast<EditText*>(field);
  return edit ? edit->textEdit : nullptr;
}

void SetResourceId(Widget* widget, int16_t id) {
  if (auto* picture = dynamic_cast<PictureWidget*>(widget)) picture->SetResourceId(id);
  else if (auto* icon = dynamic_cast<IconWidget*>(widget)) icon->SetResourceId(id);
}

}  // namespace

void InstallToolkitWidgetKinds() {
  const WidgetClassHooks hooks{&SetEditActive, &TextEditOf, &SetResourceId};
  InstallWidgetClassHooks(&hooks);
  InstallItemKindMaker(kKindStaticText, &Make<StaticText>);
  InstallItemKindMaker(kKindEditText, &Make<EditText>);
  InstallItemKindMaker(kKindPicture, &Make<PictureWidget>);
  InstallItemKindMaker(kKindIcon, &Make<IconWidget>);
  InstallItemKindMaker(kKindLine, &Make<LineWidget>);
  InstallItemKindMaker(kKindRect, &Make<RectWidget>);
  InstallItemKindMaker(kKindPopupMenu, &Make<PopupMenuWidget>);
  InstallItemKindMaker(kKindUserItem, &Make<UserItem>);
  InstallItemKindMaker(kKindList, &Make<ListBox>);
  InstallItemKindMaker(kKindListView, &MakeListView);
  InstallItemKindMaker(kKindSeparator, &Make<SeparatorWidget>);
  InstallItemKindMaker(kKindPixmapButton, &MakePixmapButton);
}
