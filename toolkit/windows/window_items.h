// What the toolkit window's files share: the widget pointers of the item
// list, rectangle tests, and the operations of widget classes that live in
// other folders, reached by kind.
//
// Widgets are no stream items, so the window's ObjectArray does not own them
// itself: the window deletes them (last first) when it goes.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "platform/tbx/text_edit.h"
#include "toolkit/widgets/widget.h"

class ToolkitWindow;

// The edit field's SetEditActive and text-edit record, and the picture's and
// icon's SetResourceId: their folders install these with
// InstallWidgetClassHooks; a null routine does nothing (or answers null).
struct WidgetClassHooks {
  void (*setEditActive)(Widget* editField, bool flag);
  TextEditRecord* (*textEditOf)(Widget* editField);
  void (*setResourceId)(Widget* pictureOrIcon, int16_t id);
};
void InstallWidgetClassHooks(const WidgetClassHooks* hooks);
const WidgetClassHooks& WidgetClasses();

namespace toolkit_items {

int32_t Count(const ToolkitWindow& window);
// Null for an empty entry or an index outside the list.
Widget* At(const ToolkitWindow& window, int32_t index);
void Store(ToolkitWindow& window, int32_t index, Widget* widget);
// Clears every pointer of the window that names the widget (focus, tracked
// item, edit field, drag, attached scroll bars), before the widget is
// destroyed.
void Forget(ToolkitWindow& window, Widget* widget);

bool PointInItemRect(Point p, const Rect& r);
bool ItemRectsMeet(const Rect& a, const Rect& b);
bool SameRect(const Rect& a, const Rect& b);

}  // namespace toolkit_items
