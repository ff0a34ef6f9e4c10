/*
 * Plays the part of the system's modal menu loop from queued scripts. Hover points gather in
 * pending_ until a call that names the choice moves the whole script to the queue; Run takes one
 * script per menu, whether the tracker callback or OpenBarMenu started it. Run sends the opening
 * messages, lays out the items, paints them in a window of its own, plays the hovers, settles the
 * choice, copies the pixels and closes. That order matters: the window may still change its menu
 * during the opening messages, and the pixels must be read before the menu's window is destroyed.
 */
#include "platform/testkit/native_menu_responder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/system_settings.h"

namespace {

constexpr int32_t kTextRowHeight = 19;
constexpr int32_t kSeparatorHeight = 9;
constexpr int32_t kTextMargin = 4;
// The class name Windows gives its own menu windows.
constexpr const char* kMenuWindowClass = "#32768";

// One item through both layout passes: rect first holds only a size (width in right, height in
// bottom), then the item's place in the menu's window.
struct LaidItem {
  win::MENUITEMINFOA info{};
  std::string text;
  win::RECT rect{0, 0, 0, 0};
};

win::MENUITEMINFOA ReadItem(win::HMENU menu, int32_t position, std::string* text) {
  char buffer[512] = {};
  win::MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU | win::MIIM_CHECKMARKS |
               win::MIIM_TYPE | win::MIIM_DATA;
  info.dwTypeData = buffer;
  info.cch = sizeof buffer;
  win::GetMenuItemInfoA(menu, win::UINT(position), 1, &info);
  *text = buffer;
  // The buffer ends with this call, so the pointer to it must not travel on in the returned copy;
  // the text goes back through `text` instead.
  info.dwTypeData = nullptr;
  return info;
}

bool IsOwnerDrawn(const win::MENUITEMINFOA& info) { return (info.fType & win::MFT_OWNERDRAW) != 0; }
bool IsSeparator(const win::MENUITEMINFOA& info) { return (info.fType & win::MFT_SEPARATOR) != 0; }
bool BeginsColumn(const win::MENUITEMINFOA& info) {
  return (info.fType & (win::MFT_MENUBARBREAK | win::MFT_MENUBREAK)) != 0;
}

// The text without the tab that parts it from its shortcut, and the shortcut.
void SplitShortcut(const std::string& text, std::string* label, std::string* shortcut) {
  // "Save\tCtrl+S" gives "Save" and "Ctrl+S"; without a tab the whole text is the label and the
  // shortcut is empty.
  const size_t tab = text.find('\t');
  *label = text.substr(0, tab);
  *shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The result depends on the font selected in dc, so the measuring and drawing contexts must hold
// the same one for the columns to fit.
int32_t TextWidth(win::HDC dc, const std::string& text) {
  win::SIZE size{0, 0};
  win::GetTextExtentPoint32A(dc, text.data(), int32_t(text.size()), &size);
  return size.cx;
}

void FillArea(win::HDC dc, const win::RECT& r, win::COLORREF color) {
  win::HBRUSH brush = win::CreateSolidBrush(color);
  win::FillRect(dc, &r, brush);
  win::DeleteObject(brush);
}

void DrawCheck(win::HDC dc, const LaidItem& item, win::COLORREF color) {
  const int32_t mark = win::GetSystemMetrics(win::SM_CXMENUCHECK);
  const int32_t top = item.rect.top + (item.rect.bottom - item.rect.top - mark) / 2;
  const int32_t left = item.rect.left;
  if (item.info.hbmpChecked) {
    // A one-bit bitmap: black bits are the mark.
    win::BITMAP bm{};
    win::GetObjectA(item.info.hbmpChecked, sizeof bm, &bm);
    win::HDC source = win::CreateCompatibleDC(dc);
    win::HGDIOBJ old = win::SelectObject(source, item.info.hbmpChecked);
    // A copy from a one-bit source paints its 0 bits in the target's text colour and its 1 bits in
    // the target's background colour, so both are set on dc before the copy.
    win::SetTextColor(dc, color);
    win::SetBkColor(dc, win::GetSysColor(win::COLOR_MENU));
    win::BitBlt(dc, left + (mark - bm.bmWidth) / 2, top + (mark - bm.bmHeight) / 2, bm.bmWidth,
                bm.bmHeight, source, 0, 0, win::SRCCOPY);
    // The bitmap is the menu's, not ours: it is taken out of the temporary context and left alive.
    win::SelectObject(source, old);
    win::DeleteDC(source);
    return;
  }
  win::HPEN pen = win::CreatePen(0, 1, color);
  win::HGDIOBJ old = win::SelectObject(dc, pen);
  // The same tick is drawn twice, the second time one pixel lower, which makes the stroke two
  // pixels high.
  for (int32_t i = 0; i < 2; ++i) {
    win::MoveToEx(dc, left + 3, top + 5 + i, nullptr);
    win::LineTo(dc, left + 5, top + 7 + i);
    win::LineTo(dc, left + 10, top + 2 + i);
  }
  win::SelectObject(dc, old);
  win::DeleteObject(pen);
}

// shortcutColumn is an offset from the item's own left edge, not a position in the window, so one
// value serves every column of the menu.
void DrawTextItem(win::HDC dc, const LaidItem& item, bool selected, int32_t shortcutColumn) {
  const bool grayed = (item.info.fState & win::MFS_GRAYED) != 0;
  FillArea(dc, item.rect, win::GetSysColor(selected ? win::COLOR_HIGHLIGHT : win::COLOR_MENU));
  if (IsSeparator(item.info)) {
    const int32_t mid = (item.rect.top + item.rect.bottom) / 2;
    FillArea(dc, win::RECT{item.rect.left + 1, mid - 1, item.rect.right - 1, mid},
             win::GetSysColor(win::COLOR_BTNSHADOW));
    FillArea(dc, win::RECT{item.rect.left + 1, mid, item.rect.right - 1, mid + 1},
             win::GetSysColor(win::COLOR_BTNHIGHLIGHT));
    return;
  }
  const win::COLORREF ink = grayed ? win::GetSysColor(win::COLOR_GRAYTEXT)
                                   : win::GetSysColor(selected ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_MENUTEXT);
  if (item.info.fState & win::MFS_CHECKED) DrawCheck(dc, item, ink);
  std::string label, shortcut;
  SplitShortcut(item.text, &label, &shortcut);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, ink);
  win::TEXTMETRICA metrics{};
  win::GetTextMetricsA(dc, &metrics);
  const int32_t y = item.rect.top + (item.rect.bottom - item.rect.top - metrics.tmHeight) / 2;
  const int32_t textLeft = item.rect.left + win::GetSystemMetrics(win::SM_CXMENUCHECK) + kTextMargin;
  win::TextOutA(dc, textLeft, y, label.data(), int32_t(label.size()));
  if (!shortcut.empty())
    win::TextOutA(dc, item.rect.left + shortcutColumn, y, shortcut.data(), int32_t(shortcut.size()));
  if (item.info.hSubMenu) {
    win::TextOutA(dc, item.rect.right - kTextMargin - TextWidth(dc, ">"), y, ">", 1);
  }
}

void DrawOwnerItem(win::HWND hwnd, win::HMENU menu, win::HDC dc, const LaidItem& item, bool selected,
                   win::UINT action) {
  win::DRAWITEMSTRUCT dis{};
  dis.CtlType = win::ODT_MENU;
  dis.itemID = item.info.wID;
  dis.itemAction = action;
  dis.itemState = (selected ? win::ODS_SELECTED : 0) |
                  ((item.info.fState & win::MFS_GRAYED) ? win::ODS_GRAYED | win::ODS_DISABLED : 0) |
                  ((item.info.fState & win::MFS_CHECKED) ? win::ODS_CHECKED : 0);
  // For menus this field carries the menu handle in place of a window, as WM_DRAWITEM defines it.
  dis.hwndItem = reinterpret_cast<win::HWND>(menu);
  dis.hDC = dc;
  dis.rcItem = item.rect;
  dis.itemData = item.info.dwItemData;
  win::SendMessageA(hwnd, win::WM_DRAWITEM, 0, reinterpret_cast<win::LPARAM>(&dis));
}

// Right and bottom edges are outside the rectangle, so neighbours never both match: with rows 0 to
// 19 and 19 to 38, y = 19 belongs to the second. Answers -1 when no item is hit.
int32_t ItemAt(const std::vector<LaidItem>& items, win::POINT p) {
  for (size_t i = 0; i < items.size(); ++i) {
    const win::RECT& r = items[i].rect;
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return int32_t(i);
  }
  return -1;
}

bool Choosable(const LaidItem& item) {
  return !IsSeparator(item.info) && !item.info.hSubMenu && !(item.info.fState & win::MFS_GRAYED);
}

}  // namespace

NativeMenuResponder::NativeMenuResponder() { win::SetMenuTracker(&NativeMenuResponder::Track, this); }

NativeMenuResponder::~NativeMenuResponder() { win::SetMenuTracker(nullptr, nullptr); }

void NativeMenuResponder::HoverAt(int32_t x, int32_t y) { pending_.hovers.push_back(win::POINT{x, y}); }

void NativeMenuResponder::ChoosePosition(int32_t position) {
  pending_.choice = Choice::kPosition;
  pending_.position = position;
  scripts_.push_back(pending_);
  pending_ = Script{};
}

void NativeMenuResponder::ChooseHovered() {
  pending_.choice = Choice::kHovered;
  scripts_.push_back(pending_);
  pending_ = Script{};
}

void NativeMenuResponder::ChooseThrough(std::vector<int32_t> positions) {
  pending_.choice = Choice::kThrough;
  pending_.through = std::move(positions);
  scripts_.push_back(pending_);
  pending_ = Script{};
}

void NativeMenuResponder::Cancel() {
  pending_.choice = Choice::kNone;
  scripts_.push_back(pending_);
  pending_ = Script{};
}

int32_t NativeMenuResponder::Track(win::HMENU menu, win::UINT, int32_t x, int32_t y, win::HWND hwnd,
                                   void* context) {
  return static_cast<NativeMenuResponder*>(context)->Run(menu, x, y, hwnd, false);
}

int32_t NativeMenuResponder::OpenBarMenu(win::HWND window, int32_t title) {
  win::HMENU bar = win::GetMenu(window);
  win::HMENU menu = bar && title >= 0 ? win::GetSubMenu(bar, title) : nullptr;
  if (!menu) return win::kMenuTrackCancelled;
  win::RECT frame{0, 0, 0, 0};
  win::GetWindowRect(window, &frame);
  const int32_t chosen = Run(menu, frame.left, frame.top, window, true);
  // Posted rather than sent, so the command is handled from the message queue after the menu loop
  // has ended. The identifier is cut to its low 16 bits, and the zero high word marks the command
  // as coming from a menu.
  if (chosen != win::kMenuTrackCancelled) win::PostMessageA(window, win::WM_COMMAND, win::WPARAM(uint16_t(chosen)), 0);
  return chosen;
}

int32_t NativeMenuResponder::Run(win::HMENU menu, int32_t x, int32_t y, win::HWND hwnd, bool bar) {
  // The script leaves the queue before any message goes out, so a handler that opens another
  // pop-up meanwhile takes the next script, not this one. With an empty queue the default script
  // has no hovers and chooses nothing.
  Script script;
  if (!scripts_.empty()) {
    script = scripts_.front();
    scripts_.pop_front();
  }
  Shown shown;
  shown.menu = menu;
  shown.where = win::POINT{x, y};

  // wParam of the loop's start and end: 1 for a pop-up, 0 for a bar's menu.
  const win::WPARAM popup = bar ? 0 : 1;
  win::SendMessageA(hwnd, win::WM_ENTERMENULOOP, popup, 0);
  if (bar) win::SendMessageA(hwnd, win::WM_INITMENU, reinterpret_cast<win::WPARAM>(win::GetMenu(hwnd)), 0);
  // Must come before the items are counted and read below: a window may add, dim or check items in
  // answer to this message, and the layout should show the result.
  win::SendMessageA(hwnd, win::WM_INITMENUPOPUP, reinterpret_cast<win::WPARAM>(menu), 0);

  // Layout: each item measured (owner-drawn ones by the window), in columns.
  win::HDC measure = win::CreateCompatibleDC(nullptr);
  win::HGDIOBJ oldFont = win::SelectObject(measure, win::GetStockObject(win::DEFAULT_GUI_FONT));
  const int32_t check = win::GetSystemMetrics(win::SM_CXMENUCHECK);
  std::vector<LaidItem> items(size_t(std::max(0, win::GetMenuItemCount(menu))));
  int32_t labelColumn = 0, shortcutColumn = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    LaidItem& item = items[i];
    item.info = ReadItem(menu, int32_t(i), &item.text);
    int32_t width = 0, height = 0;
    if (IsSeparator(item.info)) {
      height = kSeparatorHeight;
    } else if (IsOwnerDrawn(item.info)) {
      // Width and height start at 0 and stay so if the window does not fill them in. The check
      // mark's width is added to the answer, so the item ends up wider than the window asked for.
      win::MEASUREITEMSTRUCT mis{win::ODT_MENU, 0, item.info.wID, 0, 0, item.info.dwItemData};
      win::SendMessageA(hwnd, win::WM_MEASUREITEM, 0, reinterpret_cast<win::LPARAM>(&mis));
      ++shown.measured;
      width = int32_t(mis.itemWidth) + check;
      height = int32_t(mis.itemHeight);
    } else {
      std::string label, shortcut;
      SplitShortcut(item.text, &label, &shortcut);
      labelColumn = std::max(labelColumn, TextWidth(measure, label));
      shortcutColumn = std::max(shortcutColumn, TextWidth(measure, shortcut));
      height = kTextRowHeight;
    }
    item.rect = win::RECT{0, 0, width, height};
  }
  // Text items share one width across the whole menu. With a check width of 13, labels up to 60
  // and shortcuts up to 30, shortcuts start at 13 + 4 + 60 + 26 = 103 and the width is 103 + 30 +
  // 13 = 146. Without shortcuts the gap falls away: 77 and 90.
  const int32_t shortcutLeft = check + kTextMargin + labelColumn + (shortcutColumn ? 2 * check : 0);
  const int32_t textWidth = shortcutLeft + shortcutColumn + check;
  int32_t left = 0, top = 0, columnWidth = 0, menuWidth = 0, menuHeight = 0;
  size_t columnStart = 0;
  // Gives the items from columnStart up to end their left and right edges. This has to wait until
  // the column is complete, because its widest item sets the width of all of them, separators
  // included.
  auto closeColumn = [&](size_t end) {
    for (size_t k = columnStart; k < end; ++k) {
      items[k].rect.left = left;
      items[k].rect.right = left + columnWidth;
    }
    left += columnWidth;
    menuWidth = left;
    columnWidth = 0;
    top = 0;
    columnStart = end;
  };
  // Second pass: sizes become positions. Heights 19, 9 and 19 give tops 0, 19 and 28 and a menu 47
  // high; if the third item begins a column its top is 0 and the menu is 28 high, the taller of
  // the two columns.
  for (size_t i = 0; i < items.size(); ++i) {
    LaidItem& item = items[i];
    if (i > 0 && BeginsColumn(item.info)) closeColumn(i);
    const int32_t height = item.rect.bottom;
    const int32_t width = IsOwnerDrawn(item.info) ? item.rect.right : IsSeparator(item.info) ? 0 : textWidth;
    columnWidth = std::max(columnWidth, width);
    item.rect.top = top;
    item.rect.bottom = top + height;
    top += height;
    menuHeight = std::max(menuHeight, top);
  }
  // No break follows the last column, so it is closed here; without this its items would keep
  // their first-pass edges and menuWidth would leave it out.
  closeColumn(items.size());
  win::SelectObject(measure, oldFont);
  win::DeleteDC(measure);
  for (const LaidItem& item : items) {
    shown.items.push_back(item.rect);
    shown.states.push_back(item.info.fState);
  }

  // The open menu: a window in front of every other.
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = &win::DefWindowProcA;
  wc.lpszClassName = kMenuWindowClass;
  win::RegisterClassA(&wc);  // kept from an earlier pop-up when it fails
  // An empty menu has size 0 by 0, so each side is raised to at least 1 for the window, and again
  // for the image below.
  win::HWND window = win::CreateWindowExA(0, kMenuWindowClass, "", win::WS_POPUP | win::WS_VISIBLE, x, y,
                                          std::max(1, menuWidth), std::max(1, menuHeight), nullptr,
                                          nullptr, nullptr, nullptr);
  win::HDC dc = window ? win::GetDC(window) : nullptr;
  int32_t hot = -1;
  auto drawItem = [&](int32_t index, bool selected, win::UINT action) {
    // Index -1 stands for no item, so the hover loop can pass the old hot item unchecked. Without
    // a window nothing is drawn, yet the script still runs and can choose.
    if (!dc || index < 0) return;
    // Selected anew for each item, since an owner-drawn item's handler works on this same context
    // and may leave another font in it.
    win::SelectObject(dc, win::GetStockObject(win::DEFAULT_GUI_FONT));
    const LaidItem& item = items[size_t(index)];
    if (IsOwnerDrawn(item.info)) {
      DrawOwnerItem(hwnd, menu, dc, item, selected, action);
      ++shown.drawn;
    } else {
      DrawTextItem(dc, item, selected, shortcutLeft);
    }
  };
  if (dc) {
    FillArea(dc, win::RECT{0, 0, menuWidth, menuHeight}, win::GetSysColor(win::COLOR_MENU));
    for (size_t i = 0; i < items.size(); ++i) drawItem(int32_t(i), false, win::ODA_DRAWENTIRE);
  }

  // Item rectangles start at 0, so this point hits none: a script that chooses the hovered item
  // without any hover chooses nothing.
  win::POINT lastHover{-1, -1};
  for (const win::POINT& p : script.hovers) {
    lastHover = p;
    win::POINT screen = p;
    if (window) win::ClientToScreen(window, &screen);
    win::SetCursorPos(screen.x, screen.y);
    const int32_t now = ItemAt(items, p);
    // Only a change of item redraws, the old one plain and then the new one selected, while the
    // idle message goes out for every point. For three owner-drawn items hovered at 0, 0 and 2,
    // drawn ends at 3 + 1 + 2 = 6 and idles at 3.
    if (now != hot) {
      drawItem(hot, false, win::ODA_SELECT);
      if (now >= 0 && !IsSeparator(items[size_t(now)].info)) drawItem(now, true, win::ODA_SELECT);
      hot = now;
    }
    win::SendMessageA(hwnd, win::WM_ENTERIDLE, win::MSGF_MENU, reinterpret_cast<win::LPARAM>(window));
    ++shown.idles;
  }

  int32_t chosen = win::kMenuTrackCancelled;
  int32_t index = script.choice == Choice::kPosition ? script.position
                  : script.choice == Choice::kHovered ? ItemAt(items, lastHover)
                                                      : -1;
  if (index >= 0 && size_t(index) < items.size() && Choosable(items[size_t(index)]))
    chosen = int32_t(items[size_t(index)].info.wID);
  if (script.choice == Choice::kThrough && !script.through.empty()) {
    win::HMENU at = menu;
    // Walks every position but the last: {2, 0, 1} goes to the sub-menu of item 2, then to that of
    // its item 0, and the choice is item 1 there. A position without a sub-menu gives null and
    // ends the walk with nothing chosen. The sub-menus are not opened or drawn, and no message is
    // sent for them.
    for (size_t k = 0; at && k + 1 < script.through.size(); ++k) at = win::GetSubMenu(at, script.through[k]);
    const int32_t last = script.through.back();
    if (at && last >= 0 && last < win::GetMenuItemCount(at)) {
      LaidItem item;
      item.info = ReadItem(at, last, &item.text);
      if (Choosable(item)) chosen = int32_t(item.info.wID);
    }
  }

  // What the menu showed is kept before it closes.
  gfx::Surface* surface = nullptr;
  win::POINT origin{0, 0};
  gfx::Region visible;
  if (window && win::NativeDrawTarget(window, &surface, &origin, &visible) &&
      image_.Create(std::max(1, menuWidth), std::max(1, menuHeight)) == 0) {
    // origin is where the window's client area starts on the surface, so the copy begins at the
    // menu's own top-left whatever its place on screen.
    for (int32_t v = 0; v < menuHeight; ++v)
      for (int32_t h = 0; h < menuWidth; ++h)
        image_.SetPixelAt(h, v, surface->PixelAt(origin.x + h, origin.y + v));
  }
  if (dc) win::ReleaseDC(window, dc);
  if (window) win::DestroyWindow(window);
  win::SendMessageA(hwnd, win::WM_EXITMENULOOP, popup, 0);
  shown.chosen = chosen;
  // Added only when the run is over, so a pop-up opened by a handler during this one comes earlier
  // in the list.
  shown_.push_back(shown);
  return chosen;
}
