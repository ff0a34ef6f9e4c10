/*
 * Places dialogs on a screen, opens them with reset storage, turns error codes into alert text and
 * runs a pop-up menu item drawn in a dialog. PlaceDialogResource passes a resource's bounds
 * through PlaceOnScreen and writes the result back into the loaded resource. ChartErrorAlert gets
 * its text from ChartErrorMessage and hands it to the host through ChartAlert. A pop-up's state is
 * a ChartPopupItem inside a Handle, which NewPopupItem makes, the other pop-up functions reach
 * through PopupRecord, and DisposePopupItem frees. Drawing and text measuring use the current
 * port, so the dialog's port has to be set first.
 */
#include "chart/chart_alerts.h"

#include <cstring>

#include "chart/chart_dialogs.h"
#include "chart/chart_dispatch.h"
#include "chart/chart_globals.h"
#include "chart/chart_toolbox.h"
#include "foundation/text/message_strings.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/text/number_text.h"
#include "platform/time/clock.h"
#include "platform/text/script_system.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/ui/system_settings.h"

namespace {

constexpr int16_t kMainScreenAllowance = 12;
constexpr int16_t kDialogFrameGrowth = 8;
constexpr int16_t kChartCancelledCode = 20;
constexpr int32_t kButtonFaceColour = 15;  // the system colour index

// The file system's codes and their item of STR# 14520.
struct SystemErrorItem {
  int16_t code;
  int16_t item;
};
// Item 1 is absent here because ChartErrorMessage uses it for codes not in the table. As an
// example, -43 gives item 8.
constexpr SystemErrorItem kSystemErrorItems[] = {
    {-42, 2},  {-34, 3},  {-44, 4},  {-47, 5},  {-39, 6},   {-49, 7},   {-43, 8},
    {-45, 9},  {-35, 10}, {-37, 11}, {-46, 12}, {-61, 13},  {-120, 14}, {-36, 15},
    {-19, 16}, {-53, 17}, {-48, 18}, {-54, 19}, {-108, 20}, {-109, 21},
};

// Sets main before the early returns, so the fallback to the chart's own screen bounds counts as
// the main screen. A null device means the main display.
Rect AlertScreenBounds(const GDevice* device, bool* main) {
  *main = true;
  if (gChart != nullptr && !gChart->colourAvailable) return gChart->screenBounds;
  const GDevice* screen = device != nullptr ? device : MainDisplayDevice();
  if (screen == nullptr) return gChart != nullptr ? gChart->screenBounds : Rect{0, 0, 0, 0};
  *main = screen == MainDisplayDevice();
  // A device's bounds hold their right and bottom pixels.
  Rect r = screen->pixels.bounds;
  ++r.bottom;
  ++r.right;
  return r;
}

}  // namespace

// Centres the rectangle across the screen and puts a third of the spare height above it, keeping
// its size. On a 1024 x 768 main screen at the origin, a 400 x 200 rectangle gets top 12 + (756 -
// 200) / 3 = 197 and left 312. One taller than the free height starts one pixel below the
// allowance, at 13.
void PlaceOnScreen(const GDevice* device, Rect* rect) {
  bool main = true;
  const Rect screen = AlertScreenBounds(device, &main);
  const int32_t allowance = main ? kMainScreenAllowance : 0;
  const int32_t height = rect->bottom - rect->top, width = rect->right - rect->left;
  const int32_t free = screen.bottom - screen.top - allowance;
  const int32_t top = screen.top + allowance + (height > free ? 1 : (free - height) / 3);
  const int32_t left = screen.left + (screen.right - screen.left - width) / 2;
  rect->top = int16_t(top);
  rect->left = int16_t(left);
  rect->bottom = int16_t(top + height);
  rect->right = int16_t(left + width);
}

// The result stays an empty rectangle when the type is neither of the two, or the resource is
// absent or shorter than the four 16-bit big-endian bounds at its head.
void PlaceDialogResource(const GDevice* device, ResType type, int16_t id, Rect* rect) {
  *rect = Rect{0, 0, 0, 0};
  if (type != FourCC("DLOG") && type != FourCC("ALRT")) return;
  Handle h = FetchResource(type, id);
  if (h == nullptr || *h == nullptr || HandleByteSize(h) < 8) return;
  auto* p = reinterpret_cast<uint8_t*>(*h);
  Rect r{int16_t(LoadBE16(p)), int16_t(LoadBE16(p + 2)), int16_t(LoadBE16(p + 4)), int16_t(LoadBE16(p + 6))};
  // The window frame is counted while placing and taken off again afterwards. Content 200 high is
  // placed as 216: on the 768-high main screen the frame's top is 12 + 180 = 192 and the content's
  // top 200.
  r.top = int16_t(r.top - kDialogFrameGrowth);
  r.left = int16_t(r.left - kDialogFrameGrowth);
  r.bottom = int16_t(r.bottom + kDialogFrameGrowth);
  r.right = int16_t(r.right + kDialogFrameGrowth);
  PlaceOnScreen(device, &r);
  r.top = int16_t(r.top + kDialogFrameGrowth);
  r.left = int16_t(r.left + kDialogFrameGrowth);
  r.bottom = int16_t(r.bottom - kDialogFrameGrowth);
  r.right = int16_t(r.right - kDialogFrameGrowth);
  // Changes the loaded resource's bytes in place. The position depends only on size and screen, so
  // placing it again on the same screen gives the same bounds.
  StoreBE16(p, uint16_t(r.top));
  StoreBE16(p + 2, uint16_t(r.left));
  StoreBE16(p + 4, uint16_t(r.bottom));
  StoreBE16(p + 6, uint16_t(r.right));
  *rect = r;
}

// A failed fetch can leave the resource error at 0. Then -192 (resource not found) is returned, so
// a missing resource does not read as success.
OSErr DialogResourcesExist(int16_t id) {
  if (FetchResource(FourCC("DLOG"), id) == nullptr) return LastResourceError() != 0 ? LastResourceError() : OSErr(-192);
  if (FetchResource(FourCC("DITL"), id) == nullptr) return LastResourceError() != 0 ? LastResourceError() : OSErr(-192);
  return 0;
}

WindowPtr OpenChartDialog(const GDevice* device, int16_t id, ChartDialogStorage* storage) {
  // Has to come before the window is opened, because the window is given storage->record to use;
  // clearing later would wipe it. If opening fails, the storage is left in this cleared state.
  if (storage != nullptr) *storage = ChartDialogStorage{};
  WindowPtr dialog = OpenChartDialogWindow(nullptr, device, id, storage != nullptr ? &storage->record : nullptr);
  if (dialog == nullptr) return nullptr;
  SetCurrentPort(&dialog->port);
  if (storage != nullptr) {
    storage->lastKey = 0;
    storage->defaultItem = 1;
    // Sets every bit, so all items start out enabled.
    std::memset(storage->itemEnabled, 0xFF, sizeof storage->itemEnabled);
    storage->timeout = 0;
    storage->timeoutStart = int32_t(CurrentTicks());
    storage->iconId = -1;
  }
  return dialog;
}

void CloseChartDialog(WindowPtr dialog) { CloseChartDialogWindow(dialog); }

// The colour holds red in its lowest byte. Multiplying by 257 spreads 0..255 over the full 16
// bits: 0x80 becomes 0x8080 and 255 becomes 65535.
void ColorRefToRGB(uint32_t colour, RGBColor* rgb) {
  rgb->red = uint16_t((colour & 0xFF) * 257);
  rgb->green = uint16_t(((colour >> 8) & 0xFF) * 257);
  rgb->blue = uint16_t(((colour >> 16) & 0xFF) * 257);
}

// Replaces pure magenta pixels with the button face colour and keeps their top byte. The pixels
// hold red above blue, the reverse of the system colour, so the value is reassembled.
void FixDialogPixels(uint32_t* pixels, int32_t count) {
  RGBColor face{};
  ColorRefToRGB(win::GetSysColor(kButtonFaceColour), &face);
  const uint32_t replacement = uint32_t(face.red >> 8) << 16 | uint32_t(face.green >> 8) << 8 | (face.blue >> 8);
  for (int32_t i = 0; i < count; ++i)
    if ((pixels[i] & 0xFFFFFF) == 0xFF00FF) pixels[i] = (pixels[i] & 0xFF000000u) | replacement;
}

void FixDialogColourTable(RGBColor* entries, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (entries[i].red == 65535 && entries[i].blue == 65535 && entries[i].green != 0) {
      ColorRefToRGB(win::GetSysColor(kButtonFaceColour), &entries[i]);
      return;
    }
  }
}

void EnableDialogControl(WindowPtr dialog, int16_t item, bool enable) {
  // For a control, 0 is the active state and 255 the inactive one.
  SetDialogItemHilite(dialog, item, enable ? 0 : 255);
}

// Returns 1 only when a confirm alert is accepted. A note returns 2 once shown, and any other
// alert number shows nothing and also returns 2.
int16_t ChartAlert(ChartDocument*, int16_t alert, ConstStringPtr text) {
  if (alert == kChartConfirmAlert) return ChartHostConfirm(text) ? 1 : 2;
  if (alert == kChartNoteAlert) ChartHostAlert(text);
  return 2;
}

int16_t ChartAlertItem(ChartDocument* document, int16_t alert, int16_t item) {
  Str255 text;
  GetIndexedString(text, kChartAlertStrings, item);
  return ChartAlert(document, alert, text);
}

// Tries the chart's own codes, then the system table, then a general text with the number
// appended. The buffer must hold a full Pascal string: a length byte and 255 characters.
void ChartErrorMessage(int16_t code, StringPtr text) {
  text[0] = 0;
  if (code >= 1 && code <= kChartLastErrorText) {
    ChartErrorText(code, text);
    return;
  }
  for (const SystemErrorItem& e : kSystemErrorItems) {
    if (e.code != code) continue;
    GetIndexedString(text, kChartSystemErrorTexts, e.item);
    return;
  }
  GetIndexedString(text, kChartSystemErrorTexts, 1);
  Str255 number;
  NumberToString(code, number);
  // Keeps the length byte from overflowing: after 253 characters, only two of a longer number are
  // copied.
  const int32_t n = text[0] + number[0] > 255 ? 255 - text[0] : number[0];
  std::memcpy(text + 1 + text[0], number + 1, size_t(n));
  text[0] = uint8_t(text[0] + n);
}

void ChartErrorAlert(ChartDocument* document, int16_t code) {
  if (code == 0 || code == kChartCancelledCode) return;
  Str255 text;
  ChartErrorMessage(code, text);
  (void)ChartAlert(document, kChartNoteAlert, text);
}

namespace {

constexpr int16_t kPopupArrowIcon = 14515;
constexpr int16_t kPopupArrowWidth = 16;
constexpr int16_t kPopupMenuExtra = 21;
constexpr int16_t kPopupNoTextItem = 11;
constexpr int16_t kEllipsisCharacter = 2;
constexpr int16_t kChartCharacterList = 14510;
constexpr int16_t kChartFileTextsList = 14512;
constexpr gfx::Pattern kPopupGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

// The pointer is good only while the handle's block stays where it is, so don't keep it across
// calls that may move memory.
ChartPopupItem* PopupRecord(Handle item) {
  return item == nullptr || *item == nullptr ? nullptr : reinterpret_cast<ChartPopupItem*>(*item);
}

// The title (label), text and arrow rectangles within the item's.
void PlacePopupParts(ChartPopupItem* p, const Rect& whole) {
  p->itemRect = whole;
  p->titleRect = whole;
  // Without a label the title rectangle has no width and the text part fills the whole item. For
  // 10..210 with a label of 60, the title is 10..70, the text 70..210 and the arrow 194..210;
  // right to left, they are 150..210, 10..150 and 10..26.
  const int16_t label = p->noLabel ? 0 : p->labelWidth;
  if (p->rightToLeft) {
    p->titleRect.left = int16_t(whole.right - label);
    p->itemRect.right = p->titleRect.left;
    p->arrowRect = Rect{whole.top, p->itemRect.left, whole.bottom, int16_t(p->itemRect.left + kPopupArrowWidth)};
  } else {
    p->titleRect.right = int16_t(whole.left + label);
    p->itemRect.left = p->titleRect.right;
    p->arrowRect = Rect{whole.top, int16_t(p->itemRect.right - kPopupArrowWidth), whole.bottom, p->itemRect.right};
  }
}

}  // namespace

// Returns null when allocation fails. The menu handle is stored as given, and DisposePopupItem
// frees the record without it.
Handle NewPopupItem(Handle menu, int16_t item, const Rect* rect, int16_t labelWidth, bool fixedWidth, bool noLabel) {
  Handle h = AllocZeroedHandle(int32_t(sizeof(ChartPopupItem)));
  if (h == nullptr) return nullptr;
  ChartPopupItem* p = PopupRecord(h);
  p->menu = menu;
  p->current = item;
  p->labelWidth = labelWidth;
  p->noLabel = noLabel;
  p->enabled = 1;
  p->rightToLeft = SystemTextDirection() != 0;
  Rect whole = *rect;
  if (!noLabel && !fixedWidth && menu != nullptr) {
    int16_t width = 0, height = 0;
    GetMenuSize(menu, &width, &height);
    const int32_t wanted = labelWidth + width + kPopupMenuExtra;
    // The item is narrowed to fit its menu but not widened. A label of 60 and a menu of 80 want
    // 161, so a 200-wide rectangle shrinks, keeping the edge where the label sits.
    if (wanted < rect->right - rect->left) {
      if (p->rightToLeft) whole.left = int16_t(rect->right - wanted);
      else whole.right = int16_t(rect->left + wanted);
    }
  }
  PlacePopupParts(p, whole);
  return h;
}

void DisposePopupItem(Handle* item) {
  if (*item != nullptr) FreeHandle(*item);
  *item = nullptr;
}

// An item number outside the menu, or an empty item, gives the stock text from the string list.
void PopupItemText(Handle item, int16_t width, StringPtr text) {
  text[0] = 0;
  const ChartPopupItem* p = PopupRecord(item);
  if (p == nullptr) return;
  if (p->menu != nullptr && p->current > 0 && p->current <= MenuItemCount(p->menu))
    ReadMenuItemText(p->menu, p->current, text);
  if (text[0] == 0) GetIndexedString(text, kChartFileTextsList, kPopupNoTextItem);
  if (MeasureTextRun(text + 1, 0, text[0]) <= width) return;
  const uint8_t ellipsis = uint8_t(CharFromList(kEllipsisCharacter, kChartCharacterList));
  // Each pass drops one more character and writes the ellipsis after the rest. The last pass tries
  // the ellipsis alone; if even that is too wide, the text ends up empty.
  while (text[0] > 0) {
    --text[0];
    text[text[0] + 1] = ellipsis;
    if (MeasureTextRun(text + 1, 0, int16_t(text[0] + 1)) <= width) {
      ++text[0];
      return;
    }
  }
}

void DrawPopupItem(Handle item) {
  const ChartPopupItem* p = PopupRecord(item);
  if (p == nullptr) return;
  Rect box = p->itemRect;
  // Leaves one pixel at the right and bottom, so the shadow falls inside itemRect and is erased
  // with it.
  --box.right;
  --box.bottom;
  EraseRectArea(&p->itemRect);
  OutlineRect(&box);
  // The one-pixel shadow below and right.
  MovePenTo(int16_t(box.left + 1), box.bottom);
  DrawLineTo(box.right, box.bottom);
  DrawLineTo(box.right, int16_t(box.top + 1));
  PlotSmallIcon(kPopupArrowIcon, &p->arrowRect, 0);
  Str255 text;
  // Leaves four pixels on either side of the text: an item 140 wide has 116 for it.
  const int16_t room = int16_t(p->itemRect.right - p->itemRect.left - kPopupArrowWidth - 8);
  PopupItemText(item, room, text);
  const int16_t h = p->rightToLeft ? int16_t(p->arrowRect.right + 4) : int16_t(p->itemRect.left + 4);
  MovePenTo(h, int16_t(box.bottom - 4));
  DrawTextRun(text + 1, 0, text[0]);
  if (p->dimmed || !p->enabled) {
    PenState pen;
    SavePenState(&pen);
    SetPenPattern(&kPopupGrey);
    SetPenMode(11);  // bit clear: the grey over the item
    PaintRectArea(&p->itemRect);
    RestorePenState(&pen);
  }
}

// Returns the chosen item number, or 0 when the pop-up cannot be used or nothing was chosen. The
// choice holds the menu in its high word and the item in its low word.
int16_t TrackPopupItem(Handle item) {
  ChartPopupItem* p = PopupRecord(item);
  if (p == nullptr || p->menu == nullptr || !p->enabled || p->dimmed) return 0;
  SetMenuItemCheck(p->menu, p->current, true);
  Point where{p->itemRect.top, p->itemRect.left};
  LocalToGlobalPoint(&where);
  const int32_t choice = PopUpMenuChoice(p->menu, where, p->current, 0, 0, false);
  // Fetched again because the block may have moved while the menu was tracked.
  p = PopupRecord(item);
  // Must come before current changes; otherwise the old item would keep its check mark.
  SetMenuItemCheck(p->menu, p->current, false);
  const int16_t chosen = int16_t(choice & 0xFFFF);
  if (choice >> 16 != 0 && chosen > 0) p->current = chosen;
  DrawPopupItem(item);
  return choice >> 16 != 0 ? chosen : 0;
}

// Stores the number without redrawing, as do the other setters below; DrawPopupItem shows the
// change.
void SetPopupCurrent(Handle item, int16_t current) {
  if (ChartPopupItem* p = PopupRecord(item)) p->current = current;
}
int16_t PopupCurrent(Handle item) {
  const ChartPopupItem* p = PopupRecord(item);
  return p == nullptr ? 0 : p->current;
}
void SetPopupLabelWidth(Handle item, int16_t width) {
  ChartPopupItem* p = PopupRecord(item);
  if (p == nullptr) return;
  p->labelWidth = width;
  // Joins the title and text parts back into the whole item, then splits it at the new width. A
  // title 10..70 and text 70..210 become 10..90 and 90..210 for a width of 80.
  Rect whole = p->itemRect;
  if (p->rightToLeft) whole.right = p->titleRect.right;
  else whole.left = p->titleRect.left;
  PlacePopupParts(p, whole);
}
int16_t PopupLabelWidth(Handle item) {
  const ChartPopupItem* p = PopupRecord(item);
  return p == nullptr ? 0 : p->labelWidth;
}
void SetPopupEnabled(Handle item, bool enabled) {
  if (ChartPopupItem* p = PopupRecord(item)) p->enabled = enabled;
}
// Kept apart from enabled, so clearing one does not undo the other. Either one greys the item and
// stops TrackPopupItem.
void SetPopupDimmed(Handle item, bool dimmed) {
  if (ChartPopupItem* p = PopupRecord(item)) p->dimmed = dimmed;
}
