// Building a toolkit window's items: the "DITL" item list, the "Item" style
// and the "DLOG" size, and the creation operation of each item type.
//
// "DITL" and "DLOG" are read big-endian as stored. The "Item" style is one
// resource with the empty name, read as stored too: sixteen-bit big-endian
// fields, the face in the low byte of its field:
//   0 font (-1 the application's), 2 size (-1 the application's), 4 face,
//   6 value, 8 maxLength, 10 justification, 12 foreColor, 14 backColor,
//   16 styleValueA, 18 styleValueB, 20 tag.
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/dialog_resources.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/widgets/kind_registry.h"
#include "toolkit/widgets_controls/control_widgets.h"
#include "toolkit/windows/toolkit_window.h"
#include "toolkit/windows/window_items.h"

namespace {

// Same value as the Resource Manager's resNotFound, so a caller can handle it like that error.
constexpr int16_t kResourceNotFound = -192;
// A "DITL" whose entries run past its bytes.
constexpr int16_t kItemListDamaged = -199;
// Eleven fields of two bytes: the last one starts at offset 20 and ends at 22. GetItemStyle
// refuses anything shorter, as it would read past the end.
constexpr int32_t kItemStyleBytes = 22;
// A "DLOG" begins with its bounds as top, left, bottom and right, two bytes each. Nothing after
// them is read here.
constexpr int32_t kDlogRectBytes = 8;

// Picture ids of the picture items that are drawn as shapes.
constexpr int16_t kEtchedRectPicture = 825;
constexpr bool IsLinePicture(int16_t id) { return id == 824 || id == 826 || id == 828; }

// Init of a new widget as the window's last item. A widget that Init did not
// add has no owner: it is destroyed and the answer is null (index -1).
Widget* InitNewItem(ToolkitWindow* window, Widget* widget, const Rect* rect, bool isEnabled, const void* data,
                    const ItemStyle* style, int32_t* index) {
  // The index is left untouched on this path, so a caller that relies on -1 sets it beforehand, as
  // BuildFromDITL does.
  if (!widget) return nullptr;
  const int32_t at = widget->Init(window, rect, isEnabled, data, style, -1);
  if (index) *index = at;
  // From a successful Init on, the window's list owns the widget. Deleting it is right only for a
  // negative answer; after any other the list would keep a dangling pointer.
  if (at < 0) {
    delete widget;
    return nullptr;
  }
  return widget;
}

// `data` reaches Init unchanged: a PString title for static text, an empty text for edit fields,
// and null for pictures, icons, shapes and user items.
Widget* InitOfKind(ToolkitWindow* window, FourCharCode kind, const Rect* rect, bool isEnabled, const void* data,
                   const ItemStyle* style, int32_t* index) {
  return InitNewItem(window, window->NewItemOfKind(kind), rect, isEnabled, data, style, index);
}

const uint8_t kEmptyText[1] = {0};

}  // namespace

// Fills the style from the shared resource, or with defaults when that is missing or too short. In
// the second case the colours already in the style survive, so the caller must set them first;
// BuildFromDITL does so by starting from DefaultItemStyle.
bool ToolkitWindow::GetItemStyle(int16_t, ItemStyle* style) {
  if (!style) return false;
  const uint8_t emptyName[1] = {0};
  Handle resource = FetchNamedResource(FourCC("Item"), emptyName);
  // A handle can exist while its master pointer is null because the data is not in memory, so both
  // levels are tested before the size.
  if (!resource || !*resource || HandleByteSize(resource) < kItemStyleBytes) {
    // Taken before the assignment below, which overwrites the whole style, colours included.
    const int32_t fore = style->foreColor, back = style->backColor;
    *style = DefaultItemStyle();
    style->font = ShellGlobals.defaultFontNumber;
    style->size = ShellGlobals.defaultFontSize;
    style->face = 0;
    style->value = 0;
    style->maxLength = -1;
    style->hasMaxLength = 0;
    style->justification = 0;
    style->styleValueA = style->styleValueB = -1;
    style->tag = 0;
    style->foreColor = fore;  // the colours stay as they were
    style->backColor = back;
    return false;
  }
  const char* p = *resource;
  // The signed cast turns a stored FFFF into -1, which the font and size tests depend on. `p`
  // points into the handle's block, so nothing that could move memory may be called until the last
  // field has been read.
  auto field = [p](int32_t offset) { return int16_t(LoadBE16(p + offset)); };
  style->font = field(0) == -1 ? ShellGlobals.defaultFontNumber : field(0);
  style->size = field(2) == -1 ? ShellGlobals.defaultFontSize : field(2);
  // A stored 0x0103 gives face 3, bold and italic; the high byte is dropped.
  style->face = uint8_t(field(4) & 0xFF);
  style->value = field(6);
  style->maxLength = field(8);
  // Only a positive length counts as a limit: 32 sets the flag, while 0 and -1 clear it, although
  // maxLength keeps the stored number.
  style->hasMaxLength = style->maxLength > 0 ? 1 : 0;
  style->justification = field(10);
  style->foreColor = field(12);
  style->backColor = field(14);
  style->styleValueA = field(16);
  style->styleValueB = field(18);
  style->tag = field(20);
  return true;
}

int16_t ToolkitWindow::GetResourceId() { return 0; }
void ToolkitWindow::WillBuildItems() {}
int16_t ToolkitWindow::BuildItems(const Rect* portRect) { return BuildFromDITL(GetResourceId(), portRect); }
void ToolkitWindow::ItemsBuilt(const Rect*) {}

void ToolkitWindow::GetDefaultBounds(Rect* rect, int16_t* width, int16_t* height) {
  if (rect) *rect = Rect{0, 0, 0, 0};
  int16_t w = 200, h = 200;
  const int16_t id = GetResourceId();
  // Id 0 stands for no dialog and keeps the size of 200 by 200, as does a resource too short to
  // hold its bounds.
  Handle dlog = id != 0 ? FetchResource(FourCC("DLOG"), id) : nullptr;
  if (dlog && *dlog && HandleByteSize(dlog) >= kDlogRectBytes) {
    const char* p = *dlog;
    // Bounds of top 40, left 60, bottom 240 and right 380 give a height of 200 here and a width of
    // 320 below.
    h = int16_t(int16_t(LoadBE16(p + 4)) - int16_t(LoadBE16(p)));
    w = int16_t(int16_t(LoadBE16(p + 6)) - int16_t(LoadBE16(p + 2)));
  }
  if (width) *width = w;
  if (height) *height = h;
}

// Parses the whole list before making any widget, so a damaged list leaves the window's items as
// they were. An entry that yields no widget is skipped and the answer is still 0. Widgets are
// appended, so a second call adds a second set. The boxes are used as stored; the port rectangle
// plays no part.
int16_t ToolkitWindow::BuildFromDITL(int16_t resourceId, const Rect*) {
  Handle list = FetchResource(FourCC("DITL"), resourceId);
  if (!list) return kResourceNotFound;
  std::vector<DialogItemEntry> entries;
  if (!ReadDialogItemList(list, &entries)) return kItemListDamaged;
  bool editFieldSeen = false;
  int16_t itemNumber = 0;
  for (const DialogItemEntry& entry : entries) {
    ++itemNumber;  // every entry counts, made or not
    Str255 title;
    // Builds a PString: length byte first, then the characters. This relies on the text having at
    // most 255 bytes, the most that the one-byte length in a "DITL" can state.
    title[0] = uint8_t(entry.text.size());
    std::memcpy(title + 1, entry.text.data(), entry.text.size());
    // The top bit of the type marks a disabled item and the other seven give its kind: 0x84 is a
    // disabled push button, 0x04 an enabled one.
    const bool isEnabled = (entry.type & 0x80) == 0;
    ItemStyle style = DefaultItemStyle();
    GetItemStyle(itemNumber, &style);
    // Icons and pictures name their resource in the first word of the data.
    const bool hasId = entry.text.size() >= 2;
    // The bytes 03 39 give 825, the etched rectangle. With fewer than two bytes there is no id,
    // and the icon and picture cases below make nothing.
    const int16_t id = hasId ? int16_t(LoadBE16(entry.text.data())) : int16_t(0);
    const Rect* r = &entry.box;
    int32_t index = -1;
    switch (entry.type & 0x7F) {
      case 0: NewUserItem(r, isEnabled, &style, &index); break;
      case 4: NewPushButton(r, isEnabled, title, &style, &index); break;
      case 5: NewCheckBox(r, isEnabled, title, &style, &index); break;
      case 6: NewRadioButton(r, isEnabled, title, &style, &index); break;
      case 8: NewStaticText(r, isEnabled, title, &style, &index); break;
      case 16: {
        Widget* field = NewEditText(r, isEnabled, &style, &index);
        // The first edit field that was really made becomes the active one. A field that failed
        // does not count, so the next one gets its turn.
        if (field && !editFieldSeen) SetActiveEditField(field);
        editFieldSeen = editFieldSeen || field;
        break;
      }
      case 32:
        if (hasId) NewIcon(r, isEnabled, id, &style, &index);
        break;
      case 64:
        if (!hasId) break;
        // Picture 825 becomes a rectangle, 824, 826 and 828 become lines, and any other id, such
        // as 128, stays a picture.
        if (id == kEtchedRectPicture)
          NewRectItem(r, isEnabled, &style, &index);
        else if (IsLinePicture(id))
          NewLineItem(r, isEnabled, &style, &index);
        else
          NewPicture(r, isEnabled, id, &style, &index);
        break;
      default: break;  // resource controls and the other types make nothing
    }
  }
  return 0;
}

Widget* ToolkitWindow::NewPushButton(const Rect* rect, bool isEnabled, ConstStringPtr title, const ItemStyle* style,
                                     int32_t* index) {
  return InitNewItem(this, new PushButton(), rect, isEnabled, title, style, index);
}

Widget* ToolkitWindow::NewCheckBox(const Rect* rect, bool isEnabled, ConstStringPtr title, const ItemStyle* style,
                                   int32_t* index) {
  return InitNewItem(this, new CheckBox(), rect, isEnabled, title, style, index);
}

Widget* ToolkitWindow::NewRadioButton(const Rect* rect, bool isEnabled, ConstStringPtr title,
                                      const ItemStyle* style, int32_t* index) {
  return InitNewItem(this, new RadioButton(), rect, isEnabled, title, style, index);
}

Widget* ToolkitWindow::NewScrollBar(const Rect* rect, bool isEnabled, int32_t, int16_t minimum, int16_t maximum,
                                    int32_t* index) {
  // The cast holds because InitNewItem answers either the very pointer it was given or null.
  auto* bar = static_cast<ScrollBarWidget*>(
      InitNewItem(this, new ScrollBarWidget(), rect, isEnabled, nullptr, nullptr, index));
  if (bar) bar->SetMinMax(minimum, maximum);
  return bar;
}

Widget* ToolkitWindow::NewStaticText(const Rect* rect, bool isEnabled, ConstStringPtr title,
                                     const ItemStyle* style, int32_t* index) {
  return InitOfKind(this, kKindStaticText, rect, isEnabled, title, style, index);
}

// The field starts out empty: the text of its "DITL" entry is not passed on. Use SetItemText to
// fill it afterwards.
Widget* ToolkitWindow::NewEditText(const Rect* rect, bool isEnabled, const ItemStyle* style, int32_t* index) {
  return InitOfKind(this, kKindEditText, rect, isEnabled, kEmptyText, style, index);
}

// The id is set through the widget registry after Init, so Init cannot depend on it. If no
// setResourceId is registered, the widget is still made and answered, but without its id.
Widget* ToolkitWindow::NewPicture(const Rect* rect, bool isEnabled, int16_t pictureId, const ItemStyle* style,
                                  int32_t* index) {
  Widget* widget = InitOfKind(this, kKindPicture, rect, isEnabled, nullptr, style, index);
  if (widget && WidgetClasses().setResourceId) WidgetClasses().setResourceId(widget, pictureId);
  return widget;
}

// The parameter hides the window's member of the same name, which belongs to the minimised window
// and is not touched here.
Widget* ToolkitWindow::NewIcon(const Rect* rect, bool isEnabled, int16_t iconId, const ItemStyle* style,
                               int32_t* index) {
  Widget* widget = InitOfKind(this, kKindIcon, rect, isEnabled, nullptr, style, index);
  if (widget && WidgetClasses().setResourceId) WidgetClasses().setResourceId(widget, iconId);
  return widget;
}

Widget* ToolkitWindow::NewRectItem(const Rect* rect, bool isEnabled, const ItemStyle* style, int32_t* index) {
  return InitOfKind(this, kKindRect, rect, isEnabled, nullptr, style, index);
}

// The widget gets only its rectangle and style, not the picture id that selected it, so 824, 826
// and 828 all arrive here alike.
Widget* ToolkitWindow::NewLineItem(const Rect* rect, bool isEnabled, const ItemStyle* style, int32_t* index) {
  return InitOfKind(this, kKindLine, rect, isEnabled, nullptr, style, index);
}

Widget* ToolkitWindow::NewUserItem(const Rect* rect, bool isEnabled, const ItemStyle* style, int32_t* index) {
  return InitOfKind(this, kKindUserItem, rect, isEnabled, nullptr, style, index);
}
