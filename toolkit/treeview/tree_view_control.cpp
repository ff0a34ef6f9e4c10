// The tree-view wrapper. The control sends its notifications to its parent
// window; while one of the control's own calls runs, the parent's procedure
// is replaced by the wrapper's notification handler (and put back after), so
// that the notifications sent during the call reach the owner procedure.
#include "toolkit/treeview/tree_view_control.h"

#include <algorithm>
#include <cstring>

#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/text/charsets.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/window_classes.h"

using namespace win;

namespace {

constexpr DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
constexpr UINT kInsertMask = TVIF_TEXT | TVIF_STATE | TVIF_PARAM;

// The parent's own procedure while the handler stands in for it; nested
// calls save and restore it.
WNDPROC g_parentProc = nullptr;

LRESULT NotificationHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WrapperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT PassToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_parentProc) return CallWindowProcA(g_parentProc, hwnd, message, wParam, lParam);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TreeViewControl* WrapperOf(HWND hwnd) {
  if (!hwnd || GetWindowLongA(hwnd, GWL_WNDPROC) != reinterpret_cast<intptr_t>(&WrapperProc)) return nullptr;
  return reinterpret_cast<TreeViewControl*>(GetWindowLongA(hwnd, GWL_USERDATA));
}

// A Mac text of `length` bytes into `out` in the Windows set, cut to the
// control's limit; answers the length written.
int32_t ToNativeText(const char* text, int32_t length, char* out) {
  length = std::clamp(length, 0, kTreeViewTextMax);
  if (text && length > 0) TextToNative(text, out, length);
  out[length] = 0;
  return length;
}

ListOwnerBlock BlockOf(TreeViewControl* self, HTREEITEM item, LPARAM parameter) {
  ListOwnerBlock block{};
  block.row = self->RowOfItem(item);
  block.info.value1 = int32_t(parameter);
  return block;
}

LRESULT HandleNotification(TreeViewControl* self, NMHDR* header) {
  const int32_t code = int32_t(header->code);
  switch (code) {
    case TVN_ENDLABELEDITA: {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
      if (!info->item.pszText) return 0;
      TVITEMA item{};
      item.mask = TVIF_TEXT | TVIF_HANDLE;
      item.hItem = info->item.hItem;
      item.pszText = info->item.pszText;
      SendMessageA(self->nativeWindow, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      return 1;
    }
    case TVN_BEGINLABELEDITA: {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
      ListOwnerBlock block = BlockOf(self, info->item.hItem, info->item.lParam);
      self->GetRowInfo(block.row, &block.info);
      const int32_t before = block.info.value1;
      const bool refused = self->NotifyOwner(&block, kListEditFirst);
      if (block.info.value1 != before) {
        TVITEMA item{};
        item.mask = TVIF_PARAM | TVIF_HANDLE;
        item.hItem = info->item.hItem;
        item.lParam = block.info.value1;
        SendMessageA(self->nativeWindow, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
      }
      return refused ? 1 : 0;
    }
    case TVN_DELETEITEMA: {
      auto* tree = reinterpret_cast<NMTREEVIEWA*>(header);
      ListOwnerBlock block = BlockOf(self, tree->itemOld.hItem, tree->itemOld.lParam);
      self->NotifyOwner(&block, kListRowDeleted);
      self->ForgetItem(tree->itemOld.hItem);
      return 0;
    }
    case TVN_BEGINDRAGA: {
      auto* tree = reinterpret_cast<NMTREEVIEWA*>(header);
      self->dragRow = self->RowOfItem(tree->itemNew.hItem);
      self->dragStarted = 1;
      return 0;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDINGA: {
      auto* tree = reinterpret_cast<NMTREEVIEWA*>(header);
      self->doubleClicked = 0;
      self->dragStarted = 0;
      ListOwnerBlock block = BlockOf(self, tree->itemNew.hItem, tree->itemNew.lParam);
      if (code == TVN_ITEMEXPANDEDA) {
        if (tree->action == TVE_COLLAPSE) self->NotifyOwner(&block, kListCollapsed);
        return 0;
      }
      return tree->action == TVE_EXPAND && self->NotifyOwner(&block, kListWillExpand) ? 1 : 0;
    }
    case TVN_SETDISPINFOA: {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
      if (!(info->item.mask & TVIF_TEXT) || !info->item.pszText) return 0;
      char text[kTreeViewTextMax + 1];
      const int32_t length = int32_t(strnlen(info->item.pszText, kTreeViewTextMax));
      TextFromNative(info->item.pszText, text, length);
      text[length] = 0;
      ListOwnerBlock block = BlockOf(self, info->item.hItem, info->item.lParam);
      block.info.text = text;
      block.info.textLength = int16_t(length);
      self->NotifyOwner(&block, kListStoreText);
      return 0;
    }
    case TVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
      if (!(info->item.mask & TVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
      char first[kListOwnerTextRoom + 1] = {};
      char second[kListOwnerTextRoom + 1] = {};
      ListOwnerBlock block = BlockOf(self, info->item.hItem, info->item.lParam);
      block.info.text = first;
      block.info.secondText = second;
      const bool filled = self->NotifyOwner(&block, kListNeedTexts);
      int32_t length = filled ? std::clamp<int32_t>(block.info.textLength, 0, kListOwnerTextRoom) : 0;
      length = std::min(length, info->item.cchTextMax - 1);
      if (length > 0) TextToNative(first, info->item.pszText, length);
      info->item.pszText[length] = 0;
      return 0;
    }
    case NM_DBLCLK:
      self->doubleClicked = 1;
      return 0;
    default:
      return -1;  // not one of ours
  }
}

LRESULT NotificationHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (TreeViewControl* self = WrapperOf(header->hwndFrom)) {
      LRESULT answer = HandleNotification(self, header);
      if (answer != -1) return answer;
    }
  }
  return PassToParent(hwnd, message, wParam, lParam);
}

LRESULT WrapperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TreeViewControl*>(GetWindowLongA(hwnd, GWL_USERDATA));
  if (!self || !self->previousProc) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_LBUTTONDOWN) {
    self->doubleClicked = 0;
    self->dragStarted = 0;
  }
  HWND parent = GetParent(hwnd);
  const intptr_t current = GetWindowLongA(parent, GWL_WNDPROC);
  const bool swap = parent && current != reinterpret_cast<intptr_t>(&NotificationHandler);
  WNDPROC outer = g_parentProc;
  if (swap) {
    g_parentProc = reinterpret_cast<WNDPROC>(current);
    SetWindowLongA(parent, GWL_WNDPROC, reinterpret_cast<intptr_t>(&NotificationHandler));
  }
  WNDPROC previous = self->previousProc;  // the call may destroy the window
  LRESULT answer = CallWindowProcA(previous, hwnd, message, wParam, lParam);
  if (swap) {
    SetWindowLongA(parent, GWL_WNDPROC, current);
    g_parentProc = outer;
  }
  return answer;
}

}  // namespace

namespace {
int8_t g_treeViewAvailable = -1;  // not asked yet
}  // namespace

bool TreeViewAvailable() {
  if (g_treeViewAvailable < 0) g_treeViewAvailable = FindWindowClass(kTreeViewClassName) != nullptr ? 1 : 0;
  return g_treeViewAvailable == 1;
}

void ForgetTreeViewAvailability() { g_treeViewAvailable = -1; }

// VObject's allocation answers null when memory runs out.
TreeViewControl* NewTreeViewControl() { return new TreeViewControl(); }

TreeViewControl::~TreeViewControl() {
  if (dragRegion) FreeRegion(dragRegion);
  if (!nativeWindow) return;
  ShowWindow(nativeWindow, SW_HIDE);
  DestroyWindow(nativeWindow);
  nativeWindow = nullptr;
}

LRESULT TreeViewControl::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  return nativeWindow ? SendMessageA(nativeWindow, message, wParam, lParam) : 0;
}

HTREEITEM TreeViewControl::ItemOfRow(int32_t row) const {
  if (row == -1) return TVI_ROOT;
  if (row < 1 || row > int32_t(items_.size())) return nullptr;
  return items_[size_t(row - 1)];
}

int32_t TreeViewControl::RowOfItem(HTREEITEM item) {
  if (!item) return -1;
  if (item == TVI_ROOT) return -1;
  auto found = rows_.find(item);
  if (found != rows_.end()) return found->second;
  items_.push_back(item);
  const int32_t row = int32_t(items_.size());
  rows_.emplace(item, row);
  return row;
}

void TreeViewControl::ForgetItem(HTREEITEM item) {
  auto found = rows_.find(item);
  if (found == rows_.end()) return;
  items_[size_t(found->second - 1)] = nullptr;
  rows_.erase(found);
}

void TreeViewControl::Attach(WindowPtr w) {
  window = w;
  HWND parent = w ? NativeWindowHandle(w) : nullptr;
  if (!parent || nativeWindow) return;
  const DWORD style = (styleFlags & kListEditable) ? kTreeStyle | TVS_EDITLABELS : kTreeStyle;
  nativeWindow = CreateNativeTreeView(0, style, bounds.left, bounds.top, bounds.right - bounds.left,
                                      bounds.bottom - bounds.top, parent);
  if (!nativeWindow) return;
  previousProc = reinterpret_cast<WNDPROC>(GetWindowLongA(nativeWindow, GWL_WNDPROC));
  SetWindowLongA(nativeWindow, GWL_USERDATA, reinterpret_cast<intptr_t>(this));
  SetWindowLongA(nativeWindow, GWL_WNDPROC, reinterpret_cast<intptr_t>(&WrapperProc));
}

int32_t TreeViewControl::InsertRow(int32_t parent, int32_t previous, const ListRowInfo* info) {
  if (!nativeWindow || !info) return -1;
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent == -1 ? TVI_ROOT : ItemOfRow(parent);
  insert.hInsertAfter = previous == -1 ? nullptr : ItemOfRow(previous);
  if (!insert.hParent) return -1;
  TVITEMA& item = insert.item;
  item.mask = kInsertMask;
  if (info->flags & (kInfoHasChildren | kInfoDeclaredChildren)) {
    item.mask |= TVIF_CHILDREN;
    item.cChildren = 1;
  }
  if (info->flags & kInfoExpanded) {
    item.state = TVIS_EXPANDED;
    item.stateMask = TVIS_EXPANDED;
  }
  char text[kTreeViewTextMax + 1];
  if (info->text) {
    ToNativeText(info->text, info->textLength, text);
    item.pszText = text;
  } else {
    item.pszText = LPSTR_TEXTCALLBACKA;
  }
  item.lParam = info->value1;
  auto created = reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  return created ? RowOfItem(created) : -1;
}

void TreeViewControl::SetBounds(const Rect* rect) {
  if (!rect) return;
  bounds = *rect;
  if (nativeWindow)
    SetWindowPos(nativeWindow, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// The control's rectangle of the parent is the control's own window: it is
// invalidated and painted at once.
void TreeViewControl::Draw(bool) {
  if (!nativeWindow) return;
  InvalidateRect(nativeWindow, nullptr, 0);
  UpdateWindow(nativeWindow);
}

void TreeViewControl::RevealRow(int32_t row, bool) {
  if (HTREEITEM item = ItemOfRow(row)) Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

int32_t TreeViewControl::CountRows() { return int32_t(Send(TVM_GETCOUNT, 0, 0)); }

bool TreeViewControl::Click(Point, uint16_t, bool* started) {
  if (started) *started = dragStarted != 0;
  if (!dragStarted) WaitMouseRelease();
  return doubleClicked != 0;
}

int32_t TreeViewControl::GetRelative(int32_t row, int16_t relation) {
  static constexpr WPARAM kNative[8] = {TVGN_CARET, TVGN_CHILD, TVGN_PARENT, TVGN_ROOT,
                                        TVGN_NEXT,  TVGN_PREVIOUS, TVGN_NEXTVISIBLE, TVGN_PREVIOUSVISIBLE};
  auto next = [&](WPARAM code, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  };
  if (relation == kDragRow) return dragRow;
  if (relation == kNextExisting) {
    // Depth-first: the first child, else the next sibling, else the next
    // sibling of the nearest ancestor that has one. From -1: the first item.
    if (row == -1) return RowOfItem(next(TVGN_ROOT, nullptr));
    HTREEITEM item = ItemOfRow(row);
    if (!item) return -1;
    if (HTREEITEM child = next(TVGN_CHILD, item)) return RowOfItem(child);
    for (HTREEITEM at = item; at; at = next(TVGN_PARENT, at))
      if (HTREEITEM sibling = next(TVGN_NEXT, at)) return RowOfItem(sibling);
    return -1;
  }
  if (relation < 0 || relation > 7) return -1;
  HTREEITEM item = ItemOfRow(row);
  if (!item && row != -1) return -1;
  if (item == TVI_ROOT && relation != kFirstChild) item = nullptr;
  return RowOfItem(next(kNative[relation], item));
}

int32_t TreeViewControl::HitTest(Point point, int16_t* part) {
  TVHITTESTINFO hit{};
  hit.pt = POINT{point.h - bounds.left, point.v - bounds.top};
  auto item = reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (part) {
    *part = kListHitNone;
    if (hit.flags & TVHT_ONITEMLABEL) *part = kListHitText;
    else if (hit.flags & TVHT_ONITEMBUTTON) *part = kListHitExpand;
    else if (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMSTATEICON)) *part = kListHitIcon;
  }
  return item ? RowOfItem(item) : -1;
}

bool TreeViewControl::GetRowInfo(int32_t row, ListRowInfo* info) {
  HTREEITEM handle = ItemOfRow(row);
  if (!info || !handle || handle == TVI_ROOT || !nativeWindow) return false;
  TVITEMA item{};
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  item.hItem = handle;
  item.stateMask = TVIS_SELECTED | TVIS_EXPANDED;
  char text[kTreeViewTextMax + 1] = {};
  // As for every list of the protocol, a text buffer holds kListOwnerTextRoom bytes.
  const bool wantsText = info->text != nullptr;
  if (wantsText) {
    item.mask |= TVIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kListOwnerTextRoom + 1;
  }
  if (!Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return false;
  info->flags = 0;
  if (item.state & TVIS_SELECTED) info->flags |= kInfoSelected;
  if (item.state & TVIS_EXPANDED) info->flags |= kInfoExpanded;
  if (item.cChildren > 0) info->flags |= kInfoHasChildren;
  info->value1 = int32_t(item.lParam);
  info->value2 = item.iImage - 1;
  info->value3 = item.iSelectedImage - 1;
  if (wantsText) {
    const int32_t length = int32_t(strnlen(text, size_t(item.cchTextMax - 1)));
    TextFromNative(text, info->text, length);
    info->textLength = int16_t(length);
  }
  return true;
}

void TreeViewControl::SetRowInfo(int32_t row, const ListRowInfo* info) {
  HTREEITEM handle = ItemOfRow(row);
  if (!info || !handle || handle == TVI_ROOT) return;
  TVITEMA item{};
  item.mask = TVIF_HANDLE | TVIF_PARAM;
  item.hItem = handle;
  item.lParam = info->value1;
  char text[kTreeViewTextMax + 1];
  if (info->text) {
    item.mask |= TVIF_TEXT;
    ToNativeText(info->text, info->textLength, text);
    item.pszText = text;
  }
  Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

bool TreeViewControl::Key(int16_t character, uint16_t) {
  switch (character) {
    case 9: return false;
    case 3: case 8: case 13: case 27: case 127: return (styleFlags & kListEditable) != 0;
    default: return true;
  }
}

void TreeViewControl::DeleteRow(int32_t row) {
  if (HTREEITEM item = ItemOfRow(row)) Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

void TreeViewControl::Activate(bool active) {
  if (!nativeWindow) return;
  HWND target = active ? nativeWindow : GetParent(nativeWindow);
  if (target && GetFocus() != target) SetFocus(target);
}

void TreeViewControl::BeginUpdate(bool end) {
  if (!end) {
    if (updateLevel++ == 0) Send(WM_SETREDRAW, 0, 0);
    return;
  }
  if (updateLevel == 0) return;  // an end without a beginning
  if (--updateLevel == 0) Send(WM_SETREDRAW, 1, 0);
}

bool TreeViewControl::BeginDrag(Point point) {
  if (!nativeWindow) return false;
  InvalidateRect(nativeWindow, nullptr, 0);
  UpdateWindow(nativeWindow);
  SetCapture(GetParent(nativeWindow));
  return StartDragOutline(point);
}

void TreeViewControl::DragTo(Point point) { MoveDragOutline(point); }

void TreeViewControl::EndDrag() {
  EndDragOutline();
  ReleaseCapture();
}

int16_t TreeViewControl::GetIndent() { return int16_t(Send(TVM_GETINDENT, 0, 0)); }

void TreeViewControl::SetIndent(int16_t indent) { Send(TVM_SETINDENT, WPARAM(indent), 0); }

bool TreeViewControl::GetRowRegion(int32_t row, RgnHandle region) {
  HTREEITEM item = ItemOfRow(row);
  if (!region || !item || item == TVI_ROOT || !nativeWindow) return false;
  RECT box{};
  std::memcpy(&box, &item, sizeof item);  // the message takes the item in the rectangle's place
  if (!Send(TVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&box))) return false;
  Rect r{int16_t(box.top + bounds.top), int16_t(box.left + bounds.left), int16_t(box.bottom + bounds.top),
         int16_t(box.right + bounds.left)};
  SetRectRegion(region, &r);
  return true;
}
