/*
 * Builds a strip of buttons from the icon tables of the installed menus, draws it, tracks the
 * mouse over it and shows one tip window at a time. ToolBar holds the button array and a copy of
 * the menu list it was built from; ToolBarIdleCheck compares that copy with the menu bar, then
 * rebuilds the array or refreshes the enabled flags. Such changes set redrawStamp, which
 * DrawToolBar clears. ToolBarClick turns a completed click into a tagged event that GetToolEntryId
 * reads back as menu and item. ToolBarEvent runs the tips, with TipDue deciding when the mouse has
 * rested long enough.
 */
#include "toolkit/toolbar/tool_bar.h"
#include "platform/base/install_slots.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/text/dialog_services.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/bit_copy.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"
#include "platform/time/clock.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/icons/resource_cache.h"
#include "toolkit/ports/shell_globals.h"
#include "toolkit/text/wrapped_text.h"

ToolBarState ToolBar = {};
WindowPtr ToolBarWindow = nullptr;
TipsState Tips = {nullptr, {0, 0, 0, 0}, {0}, {-1000, -1000}, 0, 0, kTipDelayTicks, 0};

namespace {

// An item with this key value opens a submenu; its mark then holds the submenu's menu ID.
constexpr uint8_t kSubmenuKey = 27;
constexpr int16_t kTipTopOnMainDisplay = 20;

// A copy of the installed callbacks. Either may be null, so each is tested before it is called.
ToolBarShell gShell = {};

// The window list may close the strip or the tips window with the windows of
// an ending process: a window it closed is never touched again.
bool StripLive() { return ToolBarWindow != nullptr && IsLiveWindow(ToolBarWindow); }
void ForgetClosedTip() {
  if (Tips.window != nullptr && !IsLiveWindow(Tips.window)) Tips.window = nullptr;
}

// Reads the handle anew at each call. A pointer kept across BuildToolBar or ToolBarClose would
// point into a freed block.
ToolButton* Buttons() { return ToolBar.buttons ? reinterpret_cast<ToolButton*>(*ToolBar.buttons) : nullptr; }

// Top and left belong to the area, bottom and right do not, so areas that only share an edge never
// both match.
bool Inside(Point p, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return p.v >= top && p.v < bottom && p.h >= left && p.h < right;
}

bool InRect(Point p, const Rect& r) { return Inside(p, r.top, r.left, r.bottom, r.right); }

uint32_t StampNow() {
  const uint32_t now = CurrentTicks();
  // A stamp of 0 means that no redraw is waiting, so tick 0 is stored as 1.
  return now == 0 ? 1 : now;
}

void MarkForRedraw() {
  // The first stamp is kept, so it tells how long the oldest undrawn change has been waiting.
  if (ToolBar.redrawStamp == 0) ToolBar.redrawStamp = StampNow();
}

// Item n's bit of the enable flags; items past 31 are always enabled, and
// no item number is negative.
bool ItemBit(uint32_t mask, int16_t item) { return item > 31 || (item >= 0 && (mask >> item & 1) != 0); }

Point MouseGlobal() {
  Point p;
  GetMousePoint(&p);
  LocalToGlobalPoint(&p);
  return p;
}

// The point in the tool bar window's local coordinates.
Point ToStrip(Point global) {
  Point p = global;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  // The conversion uses the current port, so the strip is made current for it. Callers check
  // StripLive first.
  SetCurrentPort(reinterpret_cast<GrafPtr>(ToolBarWindow));
  GlobalToLocalPoint(&p);
  SetCurrentPort(saved);
  return p;
}

// Compares the number, order and identity of the menu handles, not what the menus contain. An item
// that is merely enabled or disabled therefore causes no rebuild; ToolBarIdleCheck handles that
// separately.
bool SameMenus(Handle copy) {
  if (copy == nullptr) return false;
  int16_t n = 0;
  while (MenuAtIndex(int16_t(n + 1)) != nullptr) ++n;
  const int32_t size = HandleByteSize(copy);
  if (size < kMenuListHeaderBytes) return false;
  const int16_t kept = int16_t(LoadLE16(*copy));
  if (kept != n || size < kMenuListHeaderBytes + n * int32_t(sizeof(Handle))) return false;
  for (int16_t i = 0; i < n; ++i) {
    Handle menu;
    std::memcpy(&menu, *copy + kMenuListHeaderBytes + i * sizeof(Handle), sizeof(Handle));
    if (menu != MenuAtIndex(int16_t(i + 1))) return false;
  }
  return true;
}

// Entries of a 'Micn' the bytes hold (a damaged count is cut to them).
int32_t IconCount(Handle icons) {
  if (icons == nullptr || *icons == nullptr) return 0;
  const int32_t size = HandleByteSize(icons);
  if (size < 2) return 0;
  // A table of 14 bytes has room for (14 - 2) / 4 = 3 entries, so a stored count of 5 becomes 3
  // and a negative one 0.
  return std::clamp<int32_t>(int16_t(LoadBE16(*icons)), 0, (size - 2) / 4);
}

// The item's text from 'MENU' menuId: id, width, height, definition,
// filler (2 each), enable flags (4), the title, then per item its text and
// four bytes (icon, key, mark, style) up to an empty text. False when there
// is no such resource or it ends before the item.
bool MenuResourceItemText(int16_t menuId, int16_t item, StringPtr text) {
  Handle menu = FetchResource(kMenuResourceType, menuId);
  if (menu == nullptr || *menu == nullptr) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*menu);
  const int32_t size = HandleByteSize(menu);
  int32_t at = 14;
  if (at >= size) return false;
  at += 1 + bytes[at];
  for (int16_t i = 1; at < size && bytes[at] != 0; ++i) {
    const int32_t length = bytes[at];
    // The text and its four trailing bytes must both lie inside the resource before either is
    // used.
    if (at + 1 + length + 4 > size) return false;
    if (i == item) {
      text[0] = uint8_t(length);
      std::memcpy(text + 1, bytes + at + 1, size_t(length));
      return true;
    }
    // An item named "Open" takes 1 + 4 + 4 = 9 bytes.
    at += 1 + length + 4;
  }
  return false;
}

void ButtonTipText(const ToolButton& b, StringPtr text) {
  text[0] = 0;
  // The resource's text comes first; the live menu is asked only when the resource lacks the item.
  // If neither has it, the text stays empty and no tip is shown.
  if (MenuResourceItemText(b.menuId, b.item, text)) return;
  if (MenuHandle menu = FindMenuById(b.menuId)) ReadMenuItemText(menu, b.item, text);
}

void ShowButtonTip(Point global) {
  const Point p = ToStrip(global);
  const ToolButton* buttons = Buttons();
  for (int16_t i = 0; i < ToolBar.count; ++i) {
    const ToolButton& b = buttons[i];
    // The area that starts a tip is smaller than the button, but the hot rectangle below is the
    // whole button, so small movements near the edge do not close the tip. Disabled buttons get
    // tips too.
    if (!b.isButton || !Inside(p, kToolButtonTop, int16_t(b.left + 2), 22, int16_t(b.right - 4))) continue;
    Str255 text;
    ButtonTipText(b, text);
    if (text[0] == 0) return;
    GrafPtr saved = nullptr;
    GetCurrentPort(&saved);
    SetCurrentPort(reinterpret_cast<GrafPtr>(ToolBarWindow));
    const Rect hot{kToolButtonTop, b.left, kToolButtonBottom, b.right};
    // Called with the strip as the current port, because the hot rectangle is in its local
    // coordinates. The two zeros ask for a place beside the mouse.
    ShowToolTip(text, &hot, 0, 0);
    SetCurrentPort(saved);
    return;
  }
}

void DrawTipText() {
  if (Tips.window == nullptr) return;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(reinterpret_cast<GrafPtr>(Tips.window));
  const Rect all = Tips.window->port.portRect;
  EraseRectArea(&all);
  // No font is set here: ShowToolTip has already set it in this window's port.
  const Rect text{2, all.left, all.bottom, all.right};
  DrawWrappedText(Tips.text + 1, Tips.text[0], text, 0);
  SetCurrentPort(saved);
}

// The application's list font, as the shell keeps it for the toolkit.
void SetListFont() {
  SetTextFont(ShellGlobals.defaultFontNumber);
  SetTextSize(ShellGlobals.defaultFontSize > 0 ? ShellGlobals.defaultFontSize : 12);
}

// Where the tip goes: fully on the main display (the only one the shell
// reports), below the menu bar.
void PlaceOnDisplay(Rect* r) {
  const Rect screen = MainScreenRect();
  const int16_t width = int16_t(r->right - r->left), height = int16_t(r->bottom - r->top);
  int16_t h = r->left, v = r->top;
  if (screen.right > screen.left && screen.bottom > screen.top) {
    if (h + width > screen.right) h = int16_t(screen.right - width);
    if (v + height > screen.bottom) v = int16_t(screen.bottom - height);
    // The left edge is corrected after the right one, so a tip wider than the screen still shows
    // its beginning. With a right edge at 1024, a 200-pixel tip at 900 moves to 824.
    if (h < screen.left) h = screen.left;
  }
  const int16_t top = int16_t(std::max<int>(screen.top, 0) + kTipTopOnMainDisplay);
  // Applied last, so the minimum top wins over the bottom limit for a very tall tip.
  if (v < top) v = top;
  *r = Rect{v, h, int16_t(v + height), int16_t(h + width)};
}

void DrawGrooves(const Rect& all) {
  const ToolButton* buttons = Buttons();
  for (int16_t i = 0; i < ToolBar.count; ++i) {
    if (!buttons[i].isButton) continue;
    int16_t j = int16_t(i + 1);
    while (j < ToolBar.count && !buttons[j].isButton) ++j;
    if (j == ToolBar.count) break;
    // Gaps and submenu items lie between: the next button is what counts.
    const int16_t iconEnd = int16_t(buttons[i].left + 20);
    const int16_t next = buttons[j].left;
    if (next - iconEnd <= kToolGapWidth) continue;
    // Halfway between the icon's end and the next button: with buttons at 0 and 40 the icon ends
    // at 20 and the groove is at 30. The dark line here and the light one at h + 1 look engraved.
    const int16_t h = int16_t((iconEnd + next) / 2);
    SetForeColorRef(SystemColorAt(kSysButtonShadow));
    MovePenTo(h, int16_t(all.top + 5));
    DrawLineTo(h, int16_t(all.bottom - 5));
    SetForeColorRef(SystemColorAt(kSysButtonHighlight));
    MovePenTo(int16_t(h + 1), int16_t(all.top + 5));
    DrawLineTo(int16_t(h + 1), int16_t(all.bottom - 5));
  }
}

// Draws in the current port, which must be the strip or a buffer with the same coordinates. Only
// real buttons may be passed, because a submenu entry's icon field holds a menu handle instead of
// an icon number.
void DrawButtonInPort(const ToolButton& b, int16_t state) {
  const Rect face{kToolButtonTop, b.left, kToolButtonBottom, b.right};
  SetBackColorRef(SystemColorAt(kSysButtonFace));
  EraseRectArea(&face);
  if (state != kToolFlat) {
    const PackedBGR topLeft = SystemColorAt(state == kToolPressed ? kSysButtonShadow : kSysButtonHighlight);
    const PackedBGR bottomRight = SystemColorAt(state == kToolPressed ? kSysButtonHighlight : kSysButtonShadow);
    SetForeColorRef(topLeft);
    MovePenTo(face.left, int16_t(face.bottom - 1));
    DrawLineTo(face.left, face.top);
    DrawLineTo(int16_t(face.right - 1), face.top);
    SetForeColorRef(bottomRight);
    // The pen is still at the top right corner from the lines above, so these two strokes complete
    // the frame.
    DrawLineTo(int16_t(face.right - 1), int16_t(face.bottom - 1));
    DrawLineTo(face.left, int16_t(face.bottom - 1));
  }
  const int16_t shift = state == kToolPressed ? 1 : 0;
  PixmapRef icon(int16_t(b.icon), false);
  int16_t w = 0, h = 0;
  icon.GetSize(&w, &h);
  const Rect at{int16_t(8 + shift), int16_t(b.left + 2 + shift), int16_t(8 + shift + h), int16_t(b.left + 2 + shift + w)};
  icon.Draw(at, b.enabled == 0, false);
  // A groove may share the button's last column: it is drawn again over it.
  DrawGrooves(reinterpret_cast<GrafPtr>(ToolBarWindow)->portRect);
  SetForeColorRef(SystemColorAt(kSysButtonText));
}

}  // namespace

static InstallSlot toolBarShellSlot("InstallToolBarShell", SlotNeed::kRequired);
void InstallToolBarShell(const ToolBarShell* shell) {
  toolBarShellSlot.Fill(shell != nullptr);
  gShell = shell ? *shell : ToolBarShell{};
}

Handle FindMenuIcons(int16_t menuId) { return FetchResource(kMenuIconsType, menuId); }

const ToolButton* ToolButtons() { return Buttons(); }

// Works in two passes: the first counts the entries of all menus so that the array is allocated
// once, the second fills it and lays it out from left to right. If the allocation fails, count is
// 0 and the strip has no buttons.
void BuildToolBar() {
  int16_t menus = 0;
  int32_t entries = 0;
  while (MenuHandle menu = MenuAtIndex(int16_t(menus + 1))) {
    entries += IconCount(FindMenuIcons(MenuRecordId(menu)));
    ++menus;
  }
  entries = std::min<int32_t>(entries, INT16_MAX);  // the count is 16-bit
  if (ToolBar.buttons) FreeHandle(ToolBar.buttons);
  ToolBar.buttons = entries > 0 ? AllocZeroedHandle(int32_t(entries * sizeof(ToolButton))) : nullptr;
  ToolBar.count = ToolBar.buttons ? int16_t(entries) : 0;
  // The hovered value is derived from count, so an old one would name a different button after a
  // rebuild.
  ToolBar.hovered = 0;
  int16_t x = 0, previousMenu = 0;
  int32_t n = 0;
  for (int16_t m = 1; m <= menus && n < ToolBar.count; ++m) {
    MenuHandle menu = MenuAtIndex(m);
    const int16_t menuId = MenuRecordId(menu);
    Handle icons = FindMenuIcons(menuId);
    const int32_t count = IconCount(icons);
    const uint32_t mask = MenuEnableMask(menu);
    for (int32_t e = 0; e < count && n < ToolBar.count; ++e) {
      const uint8_t* entry = reinterpret_cast<const uint8_t*>(*icons) + 2 + 4 * e;
      ToolButton& b = Buttons()[n++];
      b.menuId = menuId;
      b.item = int16_t(LoadBE16(entry));
      b.icon = int16_t(LoadBE16(entry + 2));
      b.enabled = ItemBit(mask, b.item) ? 1 : 0;
      // A damaged table's negative item number takes a gap's place.
      const bool submenu = b.item > 0 && GetMenuItemKey(menu, b.item) == kSubmenuKey;
      b.isButton = b.item > 0 && !submenu ? 1 : 0;
      // For a submenu entry the field holds the submenu's handle, or null when no such menu is
      // found.
      if (submenu) b.icon = reinterpret_cast<intptr_t>(FindMenuById(GetMenuItemMark(menu, b.item)));
      if (!b.isButton) {
        b.left = x;
        b.right = int16_t(x + kToolGapWidth);
        x = b.right;
        continue;
      }
      // Extra space goes before the first real button of each menu. Gaps do not update
      // previousMenu, so leading gaps do not use it up.
      if (menuId != previousMenu) x = int16_t(x + kToolMenuSpacing);
      previousMenu = menuId;
      b.left = x;
      b.right = int16_t(x + kToolButtonWidth);
      x = int16_t(x + kToolButtonStep);
    }
    // The entries have been copied into the array, so the table may be purged until it is fetched
    // again.
    if (icons) AllowHandlePurge(icons);
  }
  if (ToolBar.menuList) FreeHandle(ToolBar.menuList);
  // Taken from the same menus the array was built from; SameMenus compares against it at the next
  // check.
  ToolBar.menuList = CopyMenuList();
  MarkForRedraw();
}

void ToolBarIdleCheck() {
  // The checking flag keeps a nested call from rebuilding the array while this one is walking it.
  if (!StripLive() || ToolBar.checking) return;
  const uint32_t now = CurrentTicks();
  const int32_t since = int32_t(now - ToolBar.lastCheck);
  // The signed difference survives the tick counter wrapping: from 0xFFFFFFFB to 5 is 10. The
  // second test lets the check run again if lastCheck lies far ahead of the clock.
  if (since < int32_t(kToolBarCheckTicks) && since > -int32_t(kToolBarCheckTicks)) return;
  ToolBar.checking = 1;
  ToolBar.lastCheck = now;
  if (!SameMenus(ToolBar.menuList)) {
    BuildToolBar();
  } else {
    for (int16_t i = 0; i < ToolBar.count; ++i) {
      ToolButton& b = Buttons()[i];
      MenuHandle menu = FindMenuById(b.menuId);
      if (menu == nullptr || b.item <= 0) continue;
      const uint32_t mask = MenuEnableMask(menu);
      // Bit 0 stands for the whole menu. Item 40 has no bit of its own, so it is disabled only
      // when bit 0 is clear.
      const uint8_t enabled = (mask & 1) != 0 && ItemBit(mask, b.item) ? 1 : 0;
      if (enabled != b.enabled) {
        b.enabled = enabled;
        MarkForRedraw();
      }
    }
  }
  ToolBar.checking = 0;
}

void DrawToolBar() {
  if (!StripLive()) return;
  GrafPtr saved = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&saved, &savedDevice);
  GrafPtr strip = reinterpret_cast<GrafPtr>(ToolBarWindow);
  const Rect all = strip->portRect;
  GrafPtr buffer = nullptr;
  // Drawing into a buffer first avoids flicker. If it cannot be made, the strip is drawn directly
  // and the copy below is skipped.
  if (NewOffscreenWorld(&buffer, 32, &all, nullptr, nullptr, 0) != 0) buffer = nullptr;
  SetCurrentWorld(buffer ? buffer : strip, nullptr);
  SetBackColorRef(SystemColorAt(kSysButtonFace));
  EraseRectArea(&all);
  SetForeColorRef(SystemColorAt(kSysButtonShadow));
  MovePenTo(all.left, all.top);
  DrawLineTo(int16_t(all.right - 1), all.top);
  SetForeColorRef(SystemColorAt(kSysButtonHighlight));
  MovePenTo(all.left, int16_t(all.top + 1));
  DrawLineTo(int16_t(all.right - 1), int16_t(all.top + 1));
  for (int16_t i = 0; i < ToolBar.count; ++i) {
    const ToolButton& b = Buttons()[i];
    if (!b.isButton) continue;
    // hovered counts from the end: with 5 entries, index 1 is stored as 4, and index 4 as 1. This
    // leaves 0 free to mean that no button is hovered.
    const bool hovered = ToolBar.hovered == ToolBar.count - i;
    DrawButtonInPort(b, hovered ? kToolRaised : kToolFlat);
  }
  if (buffer) {
    // The strip becomes current before the buffer is disposed, so a disposed world is never left
    // as the current one.
    SetCurrentWorld(strip, nullptr);
    PortColorPair colours;
    SavePortColors(&colours);
    CopyBitmapArea(OffscreenPixels(buffer), &strip->portBits, &all, &all, 0, nullptr);
    RestorePortColors(&colours);
    DisposeOffscreenWorld(buffer);
  }
  SetCurrentWorld(saved, savedDevice);
  ToolBar.redrawStamp = 0;
}

void DrawToolButton(int16_t index, int16_t state) {
  // The range test matters to ToolBarHover, which may pass an index that no longer names an entry.
  if (!StripLive() || index < 0 || index >= ToolBar.count || !Buttons()[index].isButton) return;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(reinterpret_cast<GrafPtr>(ToolBarWindow));
  DrawButtonInPort(Buttons()[index], state);
  SetCurrentPort(saved);
}

void ToolBarHover(const EventRecord* event) {
  if (!StripLive()) return;
  const Point p = ToStrip(event->point);
  // The old button is released first. If the mouse is still inside it, hovered stays set and the
  // search below is not reached, so one button at most is raised.
  if (ToolBar.hovered != 0) {
    const int16_t index = int16_t(ToolBar.count - ToolBar.hovered);
    const ToolButton* b = index >= 0 && index < ToolBar.count ? &Buttons()[index] : nullptr;
    if (b == nullptr || !Inside(p, kToolButtonTop, b->left, kToolButtonBottom, b->right)) {
      DrawToolButton(index, kToolFlat);
      ToolBar.hovered = 0;
    }
  }
  // Mouse-down and update events may clear a highlight but never start one.
  if (event->kind == kMouseDown || event->kind == kUpdateEvent || ToolBar.hovered != 0) return;
  for (int16_t i = 0; i < ToolBar.count; ++i) {
    const ToolButton& b = Buttons()[i];
    if (b.isButton && b.enabled && Inside(p, kToolButtonTop, b.left, kToolButtonBottom, b.right)) {
      DrawToolButton(i, kToolRaised);
      ToolBar.hovered = int16_t(ToolBar.count - i);
      return;
    }
  }
}

void ToolBarClick(EventRecord* event) {
  if (!StripLive()) return;
  const Point down = ToStrip(event->point);
  int16_t index = -1;
  for (int16_t i = 0; i < ToolBar.count; ++i) {
    const ToolButton& b = Buttons()[i];
    if (Inside(down, kToolButtonTop, b.left, kToolButtonBottom, int16_t(b.right - 1))) {
      index = i;
      break;
    }
  }
  if (index < 0 || !Buttons()[index].enabled || !Buttons()[index].isButton) return;
  // A copy, so tracking does not depend on the array staying in place while the mouse is held
  // down.
  const ToolButton b = Buttons()[index];
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(reinterpret_cast<GrafPtr>(ToolBarWindow));
  DrawButtonInPort(b, kToolPressed);
  bool inside = true;
  while (MouseStillDown()) {
    Point p;
    // The strip is the current port, so the point is already in the button's coordinates.
    GetMousePoint(&p);
    const bool now = Inside(p, kToolButtonTop, b.left, kToolButtonBottom, int16_t(b.right - 1));
    if (now != inside) DrawButtonInPort(b, now ? kToolPressed : kToolFlat);
    inside = now;
  }
  Point up;
  GetMousePoint(&up);
  inside = Inside(up, kToolButtonTop, b.left, kToolButtonBottom, int16_t(b.right - 1));
  if (inside) {
    DrawButtonInPort(b, kToolRaised);
    ToolBar.hovered = int16_t(ToolBar.count - index);
    event->kind = kMouseDown;
    event->message = intptr_t(kToolEventMessage);
    // Menu in the high word, item in the low one: menu 130, item 4 gives 130 x 65536 + 4 =
    // 8519684. The ticks field carries it, and the message marks the event as the tool bar's. A
    // release outside leaves the event unchanged.
    event->ticks = uint32_t(b.menuId) << 16 | uint16_t(b.item);
    event->point = Point{-1, -1};
  } else {
    DrawButtonInPort(b, kToolFlat);
  }
  SetCurrentPort(saved);
}

// Gives tool bar clicks and ordinary menu choices the same form of answer. Without a menuSelection
// callback, other events give 0.
int32_t GetToolEntryId(const EventRecord* event) {
  if (event->message == intptr_t(kToolEventMessage)) return int32_t(event->ticks);
  return gShell.menuSelection ? gShell.menuSelection(event->point) : 0;
}

void ToolBarClose() {
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  // The strip's pixels go back to the frame once, and only when there was a
  // strip, even one the window list closed.
  const bool hadStrip = ToolBarWindow != nullptr;
  if (hadStrip) {
    // The strip is about to be disposed, so it must not be made the current port again at the end.
    if (saved == reinterpret_cast<GrafPtr>(ToolBarWindow)) saved = nullptr;
    if (IsLiveWindow(ToolBarWindow)) DisposeWindowRecord(ToolBarWindow);
    ToolBarWindow = nullptr;
  }
  if (hadStrip && gShell.moveFrameWindowTop) gShell.moveFrameWindowTop(-kToolBarStripHeight);
  if (ToolBar.menuList) FreeHandle(ToolBar.menuList);
  ToolBar.menuList = nullptr;
  // The buttons go with the strip; the next strip rebuilds them.
  if (ToolBar.buttons) FreeHandle(ToolBar.buttons);
  ToolBar.buttons = nullptr;
  ToolBar.count = 0;
  ToolBar.hovered = 0;
  ToolBar.redrawStamp = 0;
  if (saved) SetCurrentPort(saved);
}

// Must be called with the port that hot belongs to. Nothing happens while tips are off, a tip is
// already open or the mouse button is down.
void ShowToolTip(ConstStringPtr text, const Rect* hot, int16_t h, int16_t v) {
  ForgetClosedTip();
  if (Tips.off || Tips.window != nullptr || IsButtonDown()) return;
  Point topLeft{hot->top, hot->left}, bottomRight{hot->bottom, hot->right};
  LocalToGlobalPoint(&topLeft);
  LocalToGlobalPoint(&bottomRight);
  Tips.hot = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  if (h == 0 && v == 0) {
    const Point mouse = MouseGlobal();
    h = int16_t(mouse.h + 16);
    v = int16_t(mouse.v + 16);
  }
  // The text is kept in Tips because DrawTipText needs it again at later update events.
  Tips.text[0] = text[0];
  std::memcpy(Tips.text + 1, text + 1, text[0]);
  // Made hidden first, so the text is measured in the window's own port.
  static const uint8_t kTitle[] = {4, 'T', 'i', 'p', 's'};
  Rect bounds{v, h, int16_t(v + 1), int16_t(h + 1)};
  if (DialogServices().SetNextWindowKind) DialogServices().SetNextWindowKind(kTipWindowKind);
  Tips.window = NewWindowRecord(nullptr, &bounds, kTitle, false, 2, reinterpret_cast<WindowPtr>(intptr_t(-1)),
                                false, 0);
  if (Tips.window == nullptr) return;
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(reinterpret_cast<GrafPtr>(Tips.window));
  SetListFont();
  int16_t width = 0, height = 0;
  MeasureWrappedPString(Tips.text, &width, &height, kTipWrapWidth);
  SetCurrentPort(saved);
  // The measured width already includes one extra pixel: a 59-pixel line measures 60 and gives a
  // window 64 wide.
  bounds = Rect{v, h, int16_t(v + height), int16_t(h + width + 4)};
  PlaceOnDisplay(&bounds);
  // Size and place are set while the window is still hidden, so it never appears at its one-pixel
  // starting size.
  ResizeWindowRecord(Tips.window, int16_t(bounds.right - bounds.left), int16_t(bounds.bottom - bounds.top), false);
  MoveWindowRecord(Tips.window, bounds.left, bounds.top, true);
  ShowWindowRecord(Tips.window);
  DrawTipText();
  Tips.shownTime = CurrentTicks();
}

// With suppress, moveTime lies 100000 ticks ahead, so TipDue stays false until the mouse moves and
// sets it to the present. Without it, the tracked point is reset, so the next TipDue sees a move
// and starts a new wait.
void HideToolTip(bool suppress) {
  ForgetClosedTip();
  if (Tips.window != nullptr) {
    DisposeWindowRecord(Tips.window);
    Tips.window = nullptr;
  }
  if (!suppress) Tips.tracked = Point{-1000, -1000};
  Tips.moveTime = CurrentTicks() + (suppress ? 100000u : 0u);
}

bool ToolTipsOn() { return Tips.off == 0; }
void SetToolTipsOn(bool on) { Tips.off = on ? 0 : 1; }

// Has a side effect: a changed mouse position is recorded and restarts the wait. At least one
// later call with the mouse at rest is needed. With delay 0 and a move seen at tick 100, the tip
// is due from tick 101.
bool TipDue() {
  ForgetClosedTip();
  const Point mouse = MouseGlobal();
  const uint32_t now = CurrentTicks();
  if (mouse.h != Tips.tracked.h || mouse.v != Tips.tracked.v) {
    Tips.tracked = mouse;
    Tips.moveTime = now;
    return false;
  }
  return Tips.window == nullptr && int32_t(now - Tips.moveTime) > int32_t(Tips.delay);
}

void ToolBarEvent(const EventRecord* event) {
  ForgetClosedTip();
  switch (event->kind) {
    case kMouseDown:
    case kKeyDown:
    case kAutoKey:
      HideToolTip(true);
      // A click or key press brings back the full delay, which drops to 0 once a tip has been up.
      Tips.delay = kTipDelayTicks;
      return;
    case kUpdateEvent:
      if (Tips.window != nullptr && event->message == reinterpret_cast<intptr_t>(Tips.window)) {
        // The begin and end calls clear the window's update area; without them the same update
        // event would keep coming back.
        BeginWindowUpdate(Tips.window);
        DrawTipText();
        EndWindowUpdate(Tips.window);
        return;
      }
      break;
    default:
      break;
  }
  if (Tips.window != nullptr) {
    // After one tip has been shown, the next button's tip needs hardly any wait.
    Tips.delay = 0;
    if (CurrentTicks() - Tips.shownTime > kTipLifeTicks) {
      // An expired tip is closed with suppress, so it does not reopen over a mouse that has not
      // moved.
      HideToolTip(true);
    } else if (!InRect(MouseGlobal(), Tips.hot)) {
      HideToolTip(false);
    }
    return;
  }
  if (!StripLive() || !TipDue()) return;
  const Point mouse = MouseGlobal();
  WindowPtr under = nullptr;
  FindWindowPart(mouse, &under);
  // A tip starts only when the strip itself is the window under the mouse, not when another window
  // covers it.
  if (under == ToolBarWindow) ShowButtonTip(mouse);
}

void ToolBarStub() {}

// Nothing to undo: BuildToolBar looks the icons up by menu ID each time.
void UnregisterMenuIcons(int16_t) {}

void ResetToolBar() {
  HideToolTip(false);
  if (ToolBar.buttons) FreeHandle(ToolBar.buttons);
  if (ToolBar.menuList) FreeHandle(ToolBar.menuList);
  // Clearing the state drops both handles, so they are freed just before. The strip window and the
  // installed callbacks are left as they are.
  ToolBar = ToolBarState{};
  Tips.delay = kTipDelayTicks;
  Tips.off = 0;
}
