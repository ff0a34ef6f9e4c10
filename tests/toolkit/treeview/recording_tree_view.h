// For the tree-view wrapper's tests: a small control registered as
// "SysTreeView32" that keeps a tree of items, answers the tree-view messages
// the wrapper sends, sends its parent the notifications a tree view sends
// (asking for callback texts, expanding and collapsing, deleting) and logs
// every message it sees. Items are numbered 1, 2, ... as handles; rows are
// 16 pixels tall in the order of the shown items.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/tree_view.h"

struct RecordingTreeView {
  struct Item {
    intptr_t parent = 0;  // 0 the root
    std::vector<intptr_t> children;
    std::string text;
    bool callbackText = false;
    win::UINT state = 0;
    int32_t children_declared = 0;
    win::LPARAM parameter = 0;
  };
  std::map<intptr_t, Item> items;
  std::vector<intptr_t> top;
  intptr_t nextId = 1;
  intptr_t caret = 0;
  int32_t indent = 19;
  int32_t textRequests = 0;
  std::vector<win::UINT> log;
  std::vector<bool> redraw;  // the WM_SETREDRAW values seen

  static inline std::map<win::HWND, RecordingTreeView> controls;

  static void Register() {
    controls.clear();
    win::WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = win::kTreeViewClassName;
    win::RegisterClassA(&wc);
  }
  static RecordingTreeView& Of(win::HWND hwnd) { return controls[hwnd]; }
  static intptr_t Id(win::HTREEITEM item) { return reinterpret_cast<intptr_t>(item); }
  static win::HTREEITEM Handle(intptr_t id) { return reinterpret_cast<win::HTREEITEM>(id); }

  std::vector<intptr_t>& Siblings(intptr_t parent) { return parent ? items[parent].children : top; }
  intptr_t Relative(intptr_t id, win::WPARAM code) {
    using namespace win;
    if (code == TVGN_ROOT) return top.empty() ? 0 : top[0];
    if (code == TVGN_CARET) return caret;
    if (code == TVGN_CHILD) {
      const std::vector<intptr_t>& list = (id == 0 || id == Id(TVI_ROOT)) ? top : items[id].children;
      return list.empty() ? 0 : list[0];
    }
    if (!items.count(id)) return 0;
    if (code == TVGN_PARENT) return items[id].parent;
    std::vector<intptr_t>& list = Siblings(items[id].parent);
    auto at = std::find(list.begin(), list.end(), id);
    if (code == TVGN_NEXT) return at + 1 < list.end() ? at[1] : 0;
    if (code == TVGN_PREVIOUS) return at > list.begin() ? at[-1] : 0;
    return 0;
  }
  std::string TextOf(win::HWND hwnd, intptr_t id) {
    Item& item = items[id];
    if (!item.callbackText) return item.text;
    char buffer[64] = {};
    win::NMTVDISPINFOA info{};
    info.hdr = {hwnd, 0, win::UINT(win::TVN_GETDISPINFOA)};
    info.item.mask = win::TVIF_TEXT;
    info.item.hItem = Handle(id);
    info.item.pszText = buffer;
    info.item.cchTextMax = int32_t(sizeof buffer);
    info.item.lParam = item.parameter;
    ++textRequests;
    win::SendMessageA(win::GetParent(hwnd), win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&info));
    return buffer;
  }
  // Paints: every item's text is fetched as a real control does to draw it.
  void Paint(win::HWND hwnd) {
    for (intptr_t id = Relative(0, win::TVGN_ROOT); id; id = DepthNext(id)) TextOf(hwnd, id);
  }
  intptr_t DepthNext(intptr_t id) {
    if (intptr_t child = Relative(id, win::TVGN_CHILD)) return child;
    for (intptr_t at = id; at; at = items[at].parent)
      if (intptr_t next = Relative(at, win::TVGN_NEXT)) return next;
    return 0;
  }
  // The item of the row at a client y, all items counting as shown.
  intptr_t ItemAtY(int32_t y) {
    int32_t index = 0;
    for (intptr_t id = Relative(0, win::TVGN_ROOT); id; id = DepthNext(id), ++index)
      if (y >= index * 16 && y < index * 16 + 16) return id;
    return 0;
  }
  win::LRESULT Notify(win::HWND hwnd, int32_t code, intptr_t id, win::UINT action = 0) {
    win::NMTREEVIEWA tree{};
    tree.hdr = {hwnd, 0, win::UINT(code)};
    tree.action = action;
    tree.itemNew.hItem = tree.itemOld.hItem = Handle(id);
    tree.itemNew.lParam = tree.itemOld.lParam = items[id].parameter;
    return win::SendMessageA(win::GetParent(hwnd), win::WM_NOTIFY, 0, reinterpret_cast<win::LPARAM>(&tree));
  }
  // Expands or collapses as a click on the item's button does.
  void Toggle(win::HWND hwnd, intptr_t id) {
    using namespace win;
    const bool expand = !(items[id].state & TVIS_EXPANDED);
    const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    if (Notify(hwnd, TVN_ITEMEXPANDINGA, id, action)) return;
    items[id].state ^= TVIS_EXPANDED;
    Notify(hwnd, TVN_ITEMEXPANDEDA, id, action);
  }
  void Delete(win::HWND hwnd, intptr_t id) {
    std::vector<intptr_t> children = items[id].children;
    for (intptr_t child : children) Delete(hwnd, child);
    Notify(hwnd, win::TVN_DELETEITEMA, id);
    std::vector<intptr_t>& list = Siblings(items[id].parent);
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
    items.erase(id);
    if (caret == id) caret = 0;
  }

  static win::LRESULT Proc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    using namespace win;
    RecordingTreeView& c = Of(hwnd);
    c.log.push_back(message);
    switch (message) {
      case WM_SETREDRAW: c.redraw.push_back(wParam != 0); return 0;
      case WM_PAINT: c.Paint(hwnd); ValidateRect(hwnd, nullptr); return 0;
      case TVM_INSERTITEMA: {
        auto* insert = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        const intptr_t parent = insert->hParent == TVI_ROOT ? 0 : Id(insert->hParent);
        if (parent && !c.items.count(parent)) return 0;
        const intptr_t id = c.nextId++;
        Item& item = c.items[id];
        item.parent = parent;
        item.callbackText = insert->item.pszText == LPSTR_TEXTCALLBACKA;
        if (!item.callbackText && insert->item.pszText) item.text = insert->item.pszText;
        item.state = insert->item.state & insert->item.stateMask;
        if (insert->item.mask & TVIF_CHILDREN) item.children_declared = insert->item.cChildren;
        item.parameter = insert->item.lParam;
        std::vector<intptr_t>& list = c.Siblings(parent);
        const intptr_t after = Id(insert->hInsertAfter);
        auto at = std::find(list.begin(), list.end(), after);
        if (insert->hInsertAfter == TVI_FIRST) list.insert(list.begin(), id);
        else if (at == list.end()) list.push_back(id);
        else list.insert(at + 1, id);
        return reinterpret_cast<LRESULT>(Handle(id));
      }
      case TVM_DELETEITEM: {
        if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) {
          std::vector<intptr_t> all = c.top;
          for (intptr_t id : all) c.Delete(hwnd, id);
          return 1;
        }
        if (!c.items.count(Id(reinterpret_cast<HTREEITEM>(lParam)))) return 0;
        c.Delete(hwnd, Id(reinterpret_cast<HTREEITEM>(lParam)));
        return 1;
      }
      case TVM_GETCOUNT: return LRESULT(c.items.size());
      case TVM_GETINDENT: return c.indent;
      case TVM_SETINDENT: c.indent = int32_t(wParam); return 1;
      case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(Handle(c.Relative(Id(reinterpret_cast<HTREEITEM>(lParam)), wParam)));
      case TVM_SELECTITEM: c.caret = Id(reinterpret_cast<HTREEITEM>(lParam)); return 1;
      case TVM_GETITEMA: {
        auto* item = reinterpret_cast<TVITEMA*>(lParam);
        const intptr_t id = Id(item->hItem);
        if (!c.items.count(id)) return 0;
        Item& kept = c.items[id];
        item->state = (kept.state | (c.caret == id ? TVIS_SELECTED : 0)) & item->stateMask;
        item->lParam = kept.parameter;
        item->iImage = 0;
        item->iSelectedImage = 0;
        item->cChildren = kept.children.empty() ? kept.children_declared : 1;
        if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
          const std::string text = c.TextOf(hwnd, id);
          const size_t n = std::min(text.size(), size_t(item->cchTextMax - 1));
          std::memcpy(item->pszText, text.data(), n);
          item->pszText[n] = 0;
        }
        return 1;
      }
      case TVM_SETITEMA: {
        auto* item = reinterpret_cast<const TVITEMA*>(lParam);
        const intptr_t id = Id(item->hItem);
        if (!c.items.count(id)) return 0;
        if (item->mask & TVIF_PARAM) c.items[id].parameter = item->lParam;
        if ((item->mask & TVIF_TEXT) && item->pszText) {
          c.items[id].text = item->pszText;
          c.items[id].callbackText = false;
        }
        return 1;
      }
      case TVM_GETITEMRECT: {
        auto* box = reinterpret_cast<RECT*>(lParam);
        intptr_t id;
        std::memcpy(&id, box, sizeof id);
        int32_t index = 0;
        for (intptr_t at = c.Relative(0, TVGN_ROOT); at && at != id; at = c.DepthNext(at)) ++index;
        *box = RECT{20, index * 16, 80, index * 16 + 16};
        return 1;
      }
      case TVM_HITTEST: {
        auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
        hit->hItem = Handle(c.ItemAtY(hit->pt.y));
        hit->flags = !hit->hItem ? TVHT_NOWHERE : hit->pt.x < 20 ? TVHT_ONITEMBUTTON : TVHT_ONITEMLABEL;
        return reinterpret_cast<LRESULT>(hit->hItem);
      }
      case WM_LBUTTONDOWN: {
        // On an item's button (left of x 20) it expands or collapses;
        // elsewhere on an item it selects it.
        const intptr_t id = c.ItemAtY(GET_Y_LPARAM(lParam));
        if (!id) return 0;
        if (GET_X_LPARAM(lParam) < 20) c.Toggle(hwnd, id);
        else c.caret = id;
        return 0;
      }
      case WM_LBUTTONDBLCLK_FOR_TESTS: {
        NMHDR header{hwnd, 0, UINT(NM_DBLCLK)};
        SendMessageA(GetParent(hwnd), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        return 0;
      }
      default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
  }
  // A message of the tests' own: the control reports a double click.
  static constexpr win::UINT WM_LBUTTONDBLCLK_FOR_TESTS = win::WM_USER + 900;
};
