/*
 * Fills the item-kind registry with one argument-free maker per widget kind and gives the windows
 * three hooks that reach edit fields, pictures and icons through plain Widget pointers. The makers
 * only construct a widget; its text, style and place in a window are set later by whoever asked
 * for it.
 */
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
CommandTarget* MakeWidget() {
  return new T();  // VObject's allocation answers null when memory runs out
}

// A selectable single-column list, a native tree view when one serves.
CommandTarget* MakeListViewWidget() { return new ListViewWidget(nullptr, 2, kListSelectable, false); }
// No icon, reference 0, no tip.
CommandTarget* MakePixmapButtonWidget() { return new PixmapButton(0, 0, -1, -1); }

// The cast gives null for a null pointer or a widget of another class, so a wrong widget is passed
// over; the two hooks below rely on the same test.
void HookSetEditActive(Widget* field, bool flag) {
  if (auto* edit = dynamic_cast<EditText*>(field)) edit->SetEditActive(flag);
}

// Null means either that the widget is no edit field or that the field has no record yet.
TextEditRecord* HookTextEditOf(Widget* field) {
  auto* edit = dynamic_cast<EditText*>(field);
  return edit ? edit->textEdit : nullptr;
}

void HookSetResourceId(Widget* widget, int16_t id) {
  if (auto* picture = dynamic_cast<PictureWidget*>(widget)) picture->SetResourceId(id);
  else if (auto* icon = dynamic_cast<IconWidget*>(widget)) icon->SetResourceId(id);
}

}  // namespace

void InstallToolkitWidgetKinds() {
  // A local is enough here, because InstallWidgetClassHooks copies the three pointers.
  const WidgetClassHooks hooks{&HookSetEditActive, &HookTextEditOf, &HookSetResourceId};
  InstallWidgetClassHooks(&hooks);
  InstallItemKindMaker(kKindStaticText, &MakeWidget<StaticText>);
  InstallItemKindMaker(kKindEditText, &MakeWidget<EditText>);
  InstallItemKindMaker(kKindPicture, &MakeWidget<PictureWidget>);
  InstallItemKindMaker(kKindIcon, &MakeWidget<IconWidget>);
  InstallItemKindMaker(kKindLine, &MakeWidget<LineWidget>);
  InstallItemKindMaker(kKindRect, &MakeWidget<RectWidget>);
  InstallItemKindMaker(kKindPopupMenu, &MakeWidget<PopupMenuWidget>);
  InstallItemKindMaker(kKindUserItem, &MakeWidget<UserItem>);
  InstallItemKindMaker(kKindList, &MakeWidget<ListBox>);
  // This kind and the pixmap button need constructor arguments, so each has its own maker in place
  // of the template.
  InstallItemKindMaker(kKindListView, &MakeListViewWidget);
  InstallItemKindMaker(kKindSeparator, &MakeWidget<SeparatorWidget>);
  InstallItemKindMaker(kKindPixmapButton, &MakePixmapButtonWidget);
}
