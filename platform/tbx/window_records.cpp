/*
 * Pairs each window record with a native window and keeps the records in one front-first list,
 * which decides order, liveness and which window is in front. The public calls for creating,
 * showing, hiding, selecting, updating and invalidating go through the trap table to the Layer
 * routines, so a replaced routine sees them. A change of order, place or visibility is made in the
 * list and the native window, then RefreshAllPorts renews the drawing areas and, where the front
 * may change, FollowFront moves highlight, focus and activation. Update regions are kept in global
 * coordinates, ports in local ones.
 */
#include "platform/tbx/window_records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/layer_traps.h"
#include "platform/text/charsets.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/tree_view.h"

// The layer's private half of a window. It outlives LayerCloseWindow and is deleted by
// DisposeWindowRecord, which still needs the token and the storage flag after the close.
struct WindowState {
  win::HWND native = nullptr;
  gfx::Surface view;        // the content's pixels inside the native surface
  gfx::Region savedVis;     // visible region kept during an update
  bool updating = false;
  // Set when the record was allocated here; storage given by the caller is never freed.
  bool ownsStorage = false;
  uint32_t token = 0;       // 0 until WindowToken asks for one
};

namespace {

// Being in frontFirst is what makes a record live, and hidden windows keep their place in it.
struct WindowList {
  std::vector<WindowPtr> frontFirst;
  win::HWND desk = nullptr;
};

WindowList& List() {
  static WindowList l;
  return l;
}

bool HasTitleBar(int16_t d) { return !(d == 1 || d == 2 || d == 3 || d == kBorderlessDefinition || d == 255); }
bool HasGrowBox(int16_t d) { return d == 0 || d == 8; }
bool HasZoomBox(int16_t d) { return d == 8 || d == 12; }

win::DWORD StyleFor(int16_t d, bool goAway) {
  // With a desk, windows are its children; without one they are top-level popups. The desk
  // therefore has to be set before the first window is made.
  win::DWORD s = (List().desk ? win::WS_CHILD : win::WS_POPUP) | win::WS_CLIPSIBLINGS |
                 win::WS_CLIPCHILDREN;
  if (HasTitleBar(d)) {
    s |= win::WS_CAPTION;
    if (goAway) s |= win::WS_SYSMENU;
    if (HasZoomBox(d)) s |= win::WS_MAXIMIZEBOX;
  } else if (d == 1) {
    s |= win::WS_DLGFRAME;
  } else if (d != 255 && d != kBorderlessDefinition) {
    s |= win::WS_BORDER;
  }
  return s;
}

// Where the client area sits inside the window rectangle, and the size the
// frame adds.
void FrameOf(win::HWND native, win::POINT* offset, win::POINT* extra) {
  // A window 208 by 134 at 100,100 whose client area is 200 by 100 and starts at 104,130 gives
  // offset 4,30 and extra 8,34.
  win::RECT wr, cr;
  win::GetWindowRect(native, &wr);
  win::GetClientRect(native, &cr);
  win::POINT o{0, 0};
  win::ClientToScreen(native, &o);
  *offset = win::POINT{o.x - wr.left, o.y - wr.top};
  *extra = win::POINT{(wr.right - wr.left) - cr.right, (wr.bottom - wr.top) - cr.bottom};
}

Rect GlobalContentRect(WindowPtr w) {
  win::RECT cr;
  // The client rectangle starts at 0,0, so its right and bottom are the width and height.
  win::GetClientRect(w->state->native, &cr);
  win::POINT o{0, 0};
  win::ClientToScreen(w->state->native, &o);
  Point g = ScreenToGlobal(o);
  return Rect{g.v, g.h, int16_t(g.v + cr.bottom), int16_t(g.h + cr.right)};
}

// Points the port at the content's pixels and its visible part.
void RefreshPort(WindowPtr w) {
  WindowState& st = *w->state;
  Rect content = GlobalContentRect(w);
  win::RECT wr;
  win::GetWindowRect(st.native, &wr);
  Point wtl = ScreenToGlobal(win::POINT{wr.left, wr.top});
  w->contRgn->SetRect(content);
  w->strucRgn->SetRect(Rect{wtl.v, wtl.h, int16_t(wtl.v + (wr.bottom - wr.top)),
                            int16_t(wtl.h + (wr.right - wr.left))});
  gfx::Surface* surface = nullptr;
  win::POINT origin{0, 0};
  gfx::Region vis;
  if (!win::NativeDrawTarget(st.native, &surface, &origin, &vis)) {
    // Without a surface to draw on, the visible region is emptied so that port drawing has nowhere
    // to land.
    w->port.visRegion->SetEmpty();
    return;
  }
  // The origin is clamped to the surface before a row address is formed from it, and the size is
  // cut to what remains to the right and below.
  int32_t left = std::clamp<int32_t>(origin.x, 0, surface->Width());
  int32_t top = std::clamp<int32_t>(origin.y, 0, surface->Height());
  int32_t width = std::min<int32_t>(content.right - content.left, surface->Width() - left);
  int32_t height = std::min<int32_t>(content.bottom - content.top, surface->Height() - top);
  // The area lies inside the target surface, so the view's only error (a
  // size past its rows) cannot arise.
  (void)st.view.View(surface->Row(top) + left, std::max(0, width), std::max(0, height),
                     surface->RowPixels());
  // The program may have moved its port's origin, so the corner is noted before the surface is
  // attached and set again afterwards. SetPortOrigin works on the current port, which is why the
  // port is switched and then put back.
  Point localTopLeft{w->port.portRect.top, w->port.portRect.left};
  GrafPtr saved = CurrentPort();
  AttachPortSurface(&w->port, &st.view, Point{content.top, content.left});
  SetCurrentPort(&w->port);
  SetPortOrigin(localTopLeft.h, localTopLeft.v);
  SetCurrentPort(saved);
  // Moves the region from surface to local coordinates: with left 4 and a local left edge of 10, x
  // 4 becomes 10. During an update it is also cut by the region already in the port, so a refresh
  // then cannot widen the update's area.
  vis.Offset(localTopLeft.h - left, localTopLeft.v - top);
  *w->port.visRegion = st.updating ? gfx::SectRegions(vis, *w->port.visRegion) : vis;
}

void RefreshAllPorts() {
  // All windows are renewed, since moving or hiding one changes what can be seen of the others.
  for (WindowPtr w : List().frontFirst) RefreshPort(w);
}

// Hilites and activate events follow the front window.
void FollowFront(WindowPtr oldFront) {
  // Callers note the old front window before they change the list or a visible flag; noted later,
  // it would equal the new one and nothing would be posted.
  WindowPtr now = LayerFrontWindow();
  if (now == oldFront) return;
  // The old front window may be gone by now, so it is looked up in the list before it is written
  // to.
  if (oldFront && IsLiveWindowRecord(oldFront)) oldFront->hilited = 0;
  if (now) now->hilited = 1;
  // Typing goes to the front window.
  win::SetFocus(now ? now->state->native : nullptr);
  PostActivation(oldFront && IsLiveWindowRecord(oldFront) ? oldFront : nullptr, now);
}

void SetTitleHandle(WindowPtr w, ConstStringPtr title) {
  // The first byte of the title is its length, so n + 1 bytes are stored. A null title is stored
  // as a single zero byte.
  uint8_t n = title ? title[0] : 0;
  if (!w->titleHandle) w->titleHandle = AllocHandle(n + 1);
  else ResizeHandle(w->titleHandle, n + 1);
  if (!w->titleHandle || !*w->titleHandle) return;
  std::memcpy(*w->titleHandle, title ? title : reinterpret_cast<const unsigned char*>("\0"),
              size_t(n) + 1);
  std::string native(reinterpret_cast<const char*>(title ? title + 1 : title), n);
  // Just the copy for the native caption is converted; the handle keeps the program's own bytes
  // for GetWindowTitle.
  TextToNative(native.data(), native.data(), n);
  win::SetWindowTextA(w->state->native, native.c_str());
}

}  // namespace

// Compares addresses without reading the record, so it can also answer for a pointer whose record
// has been freed.
bool IsLiveWindowRecord(WindowPtr window) {
  const auto& l = List().frontFirst;
  return window && std::find(l.begin(), l.end(), window) != l.end();
}

win::HWND LayerDeskWindow() { return List().desk; }
void SetLayerDeskWindow(win::HWND desk) { List().desk = desk; }

win::POINT GlobalToScreen(Point p) {
  // Global coordinates are those of the desk's client area, or of the screen when there is no
  // desk. Point holds v before h, while the native point holds x before y.
  win::POINT s{p.h, p.v};
  if (List().desk) win::ClientToScreen(List().desk, &s);
  return s;
}

Point ScreenToGlobal(win::POINT p) {
  if (List().desk) win::ScreenToClient(List().desk, &p);
  return Point{int16_t(p.y), int16_t(p.x)};
}

WindowPtr LayerNewWindow(void* storage, const Rect* bounds, ConstStringPtr title, bool visible,
                         int16_t definition, WindowPtr behind, bool goAwayFlag, intptr_t refCon) {
  if (!bounds) return nullptr;
  // The program may have named the native form of this window: a child of
  // the desk, or a window of the screen owned by the program's frame.
  win::DWORD style = StyleFor(definition, goAwayFlag);
  win::HWND parent = List().desk;
  NextWindowStyleRecord next{};
  if (TakeEmulationOptionRecord(1, kNextWindowStyleOption, &next, int32_t(sizeof next))) {
    const bool child = (next.style & win::WS_CHILD) != 0;
    // A child style needs a desk to be the parent. Without one the record is ignored and the style
    // worked out above stays.
    if (!child || List().desk) {
      style = next.style;
      if (!child) parent = win::IsWindow(next.owner) ? next.owner : nullptr;
    }
  }
  win::HWND native = win::CreateWindowExA(0, LayerWindowClassName(), "", style,
                                          bounds->left, bounds->top, bounds->right - bounds->left,
                                          bounds->bottom - bounds->top, parent, nullptr,
                                          nullptr, nullptr);
  if (!native) return nullptr;
  auto* w = static_cast<WindowPtr>(storage ? storage : std::calloc(1, sizeof(WindowRecord)));
  if (!w) {
    // The native window already exists here, so it is destroyed before giving up.
    win::DestroyWindow(native);
    return nullptr;
  }
  w->state = new WindowState;
  w->state->native = native;
  w->state->ownsStorage = storage == nullptr;
  OpenColorPortRecord(&w->port);
  w->windowKind = kUserWindowKind;
  w->goAwayFlag = goAwayFlag;
  w->definition = definition;
  w->refCon = refCon;
  w->strucRgn = new gfx::Region;
  w->contRgn = new gfx::Region;
  w->updateRgn = new gfx::Region;
  // Place the content where asked: the frame lies around it.
  win::POINT offset, extra;
  // The frame can be measured only once the window exists. With offset 4,30 and extra 8,34,
  // content of 200 by 100 asked for at 50,60 makes a window of 208 by 134 at 46,30.
  FrameOf(native, &offset, &extra);
  win::POINT at{bounds->left, bounds->top};  // parent client = global
  if (!(style & win::WS_CHILD)) at = GlobalToScreen(Point{bounds->top, bounds->left});
  win::SetWindowPos(native, nullptr, at.x - offset.x, at.y - offset.y,
                    bounds->right - bounds->left + extra.x, bounds->bottom - bounds->top + extra.y,
                    win::SWP_NOZORDER);
  WindowPtr oldFront = LayerFrontWindow();
  auto& l = List().frontFirst;
  // The value -1 asks for the front. Null, or a window not in the list, puts the new one at the
  // back, so behind is read only when it was found.
  if (behind == reinterpret_cast<WindowPtr>(intptr_t(-1))) {
    l.insert(l.begin(), w);
  } else {
    auto it = std::find(l.begin(), l.end(), behind);
    bool atBack = it == l.end() || !behind;
    win::HWND after = atBack ? win::HWND_BOTTOM : behind->state->native;
    l.insert(atBack ? l.end() : it + 1, w);
    win::SetWindowPos(native, after, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  }
  SetTitleHandle(w, title);
  if (visible) {
    // The flag has to be set before FollowFront, because LayerFrontWindow passes over windows
    // without it. The native call shows the window without activating it; activation is posted by
    // FollowFront.
    w->visible = 1;
    win::ShowWindow(native, win::SW_SHOWNA);
  }
  RefreshAllPorts();
  FollowFront(oldFront);
  return w;
}

WindowPtr NewWindowRecord(void* storage, const Rect* bounds, ConstStringPtr title, bool visible,
                          int16_t definition, WindowPtr behind, bool goAwayFlag, intptr_t refCon) {
  return ToolboxTrap<NewWindowProc>(trap::kNewWindow)(storage, bounds, title, visible, definition,
                                                     behind, goAwayFlag, refCon);
}

void LayerCloseWindow(WindowPtr w) {
  if (!IsLiveWindowRecord(w)) return;
  WindowPtr oldFront = LayerFrontWindow();
  auto& l = List().frontFirst;
  // Leaves the list before the native window is destroyed, so messages sent during the destruction
  // no longer find the record through WindowFromNative.
  l.erase(std::find(l.begin(), l.end(), w));
  ForgetActivation(w);
  win::DestroyWindow(w->state->native);
  ClosePortRecord(&w->port);
  delete w->strucRgn;
  delete w->contRgn;
  delete w->updateRgn;
  w->strucRgn = w->contRgn = w->updateRgn = nullptr;
  if (w->titleHandle) FreeHandle(w->titleHandle);
  w->titleHandle = nullptr;
  RefreshAllPorts();
  // A closed front window is passed as null, so no deactivation is posted for it. The state stays
  // allocated for DisposeWindowRecord.
  FollowFront(oldFront == w ? nullptr : oldFront);
}

void DisposeWindowRecord(WindowPtr window) {
  if (!IsLiveWindowRecord(window)) return;
  // Noted before the close, as the state is needed afterwards to release the token and decide
  // whether the storage is freed.
  WindowState* st = window->state;
  ToolboxTrap<WindowProc>(trap::kCloseWindow)(window);
  if (IsLiveWindowRecord(window)) return;  // a patch kept it open
  if (st->token) GlobalRefTable().Release(st->token);
  window->state = nullptr;
  bool owned = st->ownsStorage;
  delete st;
  if (owned) std::free(window);
}

void LayerShowWindow(WindowPtr w) {
  if (!IsLiveWindowRecord(w) || w->visible) return;
  WindowPtr oldFront = LayerFrontWindow();
  w->visible = 1;
  win::ShowWindow(w->state->native, win::SW_SHOWNA);
  RefreshAllPorts();
  FollowFront(oldFront);
}

void LayerHideWindow(WindowPtr w) {
  if (!IsLiveWindowRecord(w) || !w->visible) return;
  WindowPtr oldFront = LayerFrontWindow();
  w->visible = 0;
  win::ShowWindow(w->state->native, win::SW_HIDE);
  // Whatever waited to be redrawn is dropped, as a hidden window gets no update.
  w->updateRgn->SetEmpty();
  RefreshAllPorts();
  FollowFront(oldFront);
}

void LayerSelectWindow(WindowPtr w) {
  if (!IsLiveWindowRecord(w)) return;
  WindowPtr oldFront = LayerFrontWindow();
  auto& l = List().frontFirst;
  // A hidden window can be selected too: it moves to the head of the list but does not become the
  // front window until it is shown.
  l.erase(std::find(l.begin(), l.end(), w));
  l.insert(l.begin(), w);
  win::BringWindowToTop(w->state->native);
  RefreshAllPorts();
  FollowFront(oldFront);
}

WindowPtr LayerFrontWindow() {
  for (WindowPtr w : List().frontFirst) {
    if (w->visible) return w;
  }
  return nullptr;
}

void PlaceWindowBehind(WindowPtr w, WindowPtr behind) {
  if (!IsLiveWindowRecord(w) || w == behind) return;
  WindowPtr oldFront = LayerFrontWindow();
  auto& l = List().frontFirst;
  l.erase(std::find(l.begin(), l.end(), w));
  // Searched after the erase, which would have made an earlier iterator invalid. A behind that is
  // not in the list means the front here, whereas LayerNewWindow puts such a window at the back.
  auto it = std::find(l.begin(), l.end(), behind);
  if (behind == reinterpret_cast<WindowPtr>(intptr_t(-1)) || it == l.end()) {
    l.insert(l.begin(), w);
    win::BringWindowToTop(w->state->native);
  } else {
    l.insert(it + 1, w);
    win::SetWindowPos(w->state->native, behind->state->native, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  }
  RefreshAllPorts();
  FollowFront(oldFront);
}

bool IsLiveWindow(WindowPtr w) { return w && IsLiveWindowRecord(w); }

uint32_t WindowToken(WindowPtr w) {
  if (!IsLiveWindow(w)) return 0;
  // Registered at the first request and kept until disposal, so repeated calls answer the same
  // token.
  if (!w->state->token) w->state->token = GlobalRefTable().Register(w);
  return w->state->token;
}

WindowPtr WindowFromToken(uint32_t token) {
  auto* w = static_cast<WindowPtr>(GlobalRefTable().Lookup(token));
  // The record found is checked against the list as well, so a window that has been closed answers
  // null.
  return IsLiveWindow(w) ? w : nullptr;
}

void PostWindowActivation(WindowPtr deactivated, WindowPtr activated) {
  PostActivation(IsLiveWindow(deactivated) ? deactivated : nullptr,
                 IsLiveWindow(activated) ? activated : nullptr);
}

void ShowWindowRecord(WindowPtr w) { ToolboxTrap<WindowProc>(trap::kShowWindow)(w); }
void HideWindowRecord(WindowPtr w) { ToolboxTrap<WindowProc>(trap::kHideWindow)(w); }
void SelectWindowRecord(WindowPtr w) { ToolboxTrap<WindowProc>(trap::kSelectWindow)(w); }
WindowPtr FrontWindow() { return ToolboxTrap<FrontWindowProc>(trap::kFrontWindow)(); }

WindowPtr FirstWindowRecord() {
  auto& l = List().frontFirst;
  // The links are rebuilt from the list on each call; a chain walked after a later change of order
  // still shows the old one.
  for (size_t i = 0; i < l.size(); ++i) l[i]->nextWindow = i + 1 < l.size() ? l[i + 1] : nullptr;
  return l.empty() ? nullptr : l.front();
}

void MoveWindowRecord(WindowPtr w, int16_t h, int16_t v, bool front) {
  if (!IsLiveWindowRecord(w)) return;
  win::POINT offset, extra;
  FrameOf(w->state->native, &offset, &extra);
  win::POINT at{h, v};  // parent client = global
  // A child is placed in its parent's client coordinates, which are the global ones; any other
  // window needs screen coordinates.
  if (!(win::GetWindowLongA(w->state->native, win::GWL_STYLE) & win::WS_CHILD)) {
    at = GlobalToScreen(Point{v, h});
  }
  win::SetWindowPos(w->state->native, nullptr, at.x - offset.x, at.y - offset.y, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOZORDER);
  if (front) SelectWindowRecord(w);
  RefreshAllPorts();
}

void ResizeWindowRecord(WindowPtr w, int16_t width, int16_t height, bool update) {
  if (!IsLiveWindowRecord(w)) return;
  win::POINT offset, extra;
  FrameOf(w->state->native, &offset, &extra);
  win::SetWindowPos(w->state->native, nullptr, 0, 0, width + extra.x, height + extra.y,
                    win::SWP_NOMOVE | win::SWP_NOZORDER);
  // Without update the whole client area is marked as painted, including anything that was already
  // waiting there.
  if (!update) win::ValidateRect(w->state->native, nullptr);
  RefreshAllPorts();
}

void SetWindowTitle(WindowPtr w, ConstStringPtr title) {
  if (IsLiveWindowRecord(w)) SetTitleHandle(w, title);
}

void GetWindowTitle(WindowPtr w, StringPtr title) {
  // Set first, so a window that is gone or has no title answers an empty string. The buffer needs
  // room for the length byte and up to 255 characters.
  title[0] = 0;
  if (!IsLiveWindowRecord(w) || !w->titleHandle || !*w->titleHandle) return;
  std::memcpy(title, *w->titleHandle, size_t(uint8_t((*w->titleHandle)[0])) + 1);
}

intptr_t WindowReference(WindowPtr w) { return w ? w->refCon : 0; }
void SetWindowReference(WindowPtr w, intptr_t value) {
  if (w) w->refCon = value;
}

win::HWND NativeWindowHandle(WindowPtr w) {
  return IsLiveWindowRecord(w) ? w->state->native : nullptr;
}

win::HWND CreateNativeTreeView(win::DWORD extendedStyle, win::DWORD style, int32_t left, int32_t top,
                               int32_t width, int32_t height, win::HWND parent) {
  return win::CreateWindowExA(extendedStyle, win::kTreeViewClassName, "", style, left, top, width, height,
                              parent, nullptr, nullptr, nullptr);
}

WindowPtr WindowFromNative(win::HWND hwnd) {
  for (WindowPtr w : List().frontFirst) {
    if (w->state->native == hwnd) return w;
  }
  return nullptr;
}

int16_t FindWindowPart(Point point, WindowPtr* window) {
  if (window) *window = nullptr;
  // The menu bar's strip is tested before any window, so a window reaching into it is not hit
  // there.
  if (point.v >= 0 && point.v < kMenuBarHeight) return kInMenuBar;
  win::POINT screen = GlobalToScreen(point);
  win::HWND hit = win::WindowFromPoint(screen);
  WindowPtr w = nullptr;
  // The point may lie on a control inside a window, so the parents are climbed until one belongs
  // to a record.
  for (win::HWND h = hit; h && !w; h = win::GetParent(h)) w = WindowFromNative(h);
  if (!w) return hit && hit != List().desk ? kInSystemWindow : kInDesk;
  if (window) *window = w;
  int32_t ht = int32_t(win::SendMessageA(w->state->native, win::WM_NCHITTEST, 0,
                                         win::MAKELPARAM(screen.x, screen.y)));
  Rect c = GlobalContentRect(w);
  switch (ht) {
    case win::HTCLIENT:
      // The grow box is the square at the lower right of the content, and is compared in global
      // coordinates like the point.
      if (HasGrowBox(w->definition) && point.h >= c.right - kGrowBoxSide &&
          point.v >= c.bottom - kGrowBoxSide) {
        return kInGrow;
      }
      return kInContent;
    case win::HTCLOSE: return kInGoAway;
    case win::HTMAXBUTTON: return w->spareFlag ? kInZoomIn : kInZoomOut;
    default:
      // The native codes from HTLEFT to HTBOTTOMRIGHT are the sizing edges and corners. They count
      // as growing for definitions with a grow box and as dragging for the others.
      if (ht >= win::HTLEFT && ht <= win::HTBOTTOMRIGHT && HasGrowBox(w->definition)) return kInGrow;
      return kInDrag;
  }
}

WindowPtr FindUpdateWindow() {
  // Searched from the front, so when several windows wait the frontmost visible one is answered
  // first.
  for (WindowPtr w : List().frontFirst) {
    if (w->visible && !w->updateRgn->IsEmpty()) return w;
  }
  return nullptr;
}

void LayerBeginUpdate(WindowPtr w) {
  if (!IsLiveWindowRecord(w) || w->state->updating) return;
  // The native window may have replaced its pixels since the port last
  // looked (a resize or minimise made outside the toolbox): draw on the
  // current ones.
  RefreshPort(w);
  WindowState& st = *w->state;
  // Saved before the region is narrowed, so that LayerEndUpdate has the full one to put back.
  st.savedVis = *w->port.visRegion;
  gfx::Region local = *w->updateRgn;
  const Rect& b = w->port.portBits.bounds;
  // Adding the bounds' corner turns global into local: with bounds.left at -100, global 130
  // becomes 30. LocalToGlobal subtracts the same corner.
  local.Offset(b.left, b.top);
  *w->port.visRegion = gfx::SectRegions(st.savedVis, local);
  // Emptied at the start, not the end, so areas invalidated while the program draws are kept for
  // the next update.
  w->updateRgn->SetEmpty();
  st.updating = true;
}

void LayerEndUpdate(WindowPtr w) {
  if (!IsLiveWindowRecord(w) || !w->state->updating) return;
  // Cleared before RefreshPort, which would otherwise cut the fresh visible region by the one in
  // the port.
  w->state->updating = false;
  *w->port.visRegion = w->state->savedVis;
  RefreshPort(w);
}

void BeginWindowUpdate(WindowPtr w) { ToolboxTrap<WindowProc>(trap::kBeginUpdate)(w); }
void EndWindowUpdate(WindowPtr w) { ToolboxTrap<WindowProc>(trap::kEndUpdate)(w); }

namespace {

WindowPtr CurrentWindow() {
  auto* w = reinterpret_cast<WindowPtr>(CurrentPort());
  // The current port need not belong to a window; one whose address is not in the list gives null,
  // and the invalidating calls then do nothing.
  return IsLiveWindowRecord(w) ? w : nullptr;
}

gfx::Region LocalToGlobal(WindowPtr w, gfx::Region r) {
  const Rect& b = w->port.portBits.bounds;
  r.Offset(-b.left, -b.top);
  return r;
}

}  // namespace

void LayerInvalRgn(RgnHandle region) {
  WindowPtr w = CurrentWindow();
  // The added area is cut to the content region, so parts of the rectangle outside the window
  // never ask for an update.
  if (!w || !region) return;
  *w->updateRgn = gfx::UnionRegions(*w->updateRgn,
                                    gfx::SectRegions(LocalToGlobal(w, *region), *w->contRgn));
}

void LayerInvalRect(const Rect* rect) {
  if (!rect) return;
  gfx::Region r(*rect);
  LayerInvalRgn(&r);
}

void InvalRect(const Rect* rect) { ToolboxTrap<RectProc>(trap::kInvalRect)(rect); }
void InvalRgn(RgnHandle region) { ToolboxTrap<RegionProc>(trap::kInvalRgn)(region); }

void ValidateRectArea(const Rect* rect) {
  WindowPtr w = CurrentWindow();
  if (!w || !rect) return;
  *w->updateRgn = gfx::DiffRegions(*w->updateRgn, LocalToGlobal(w, gfx::Region(*rect)));
}

// For the paint handler: the native update region joins the window's,
// erased where it was invalidated with erasing.
void TakeNativeUpdate(WindowPtr w) {
  gfx::Region r = win::NativeUpdateRegion(w->state->native);
  // Both regions are read before ValidateRegion, which takes the area out of the native update
  // region. Without validating, the system would go on sending paint messages.
  const gfx::Region toErase = win::NativeEraseRegion(w->state->native);
  win::ValidateRegion(w->state->native, r);
  gfx::Region vis = *w->port.visRegion;
  const Rect& pr = w->port.portRect;
  vis.Offset(-pr.left, -pr.top);  // into view (client) coordinates
  gfx::Region erase = gfx::SectRegions(toErase, vis);
  for (int32_t i = 0; i < erase.RectCount(); ++i) {
    // The fill covers whatever the clip lets through, so the clip is set to each rectangle in turn
    // and opened to the whole view again after the loop.
    w->state->view.SetClip(erase.RectAt(i));
    w->state->view.Fill(gfx::kWhite);
  }
  w->state->view.SetClip(w->state->view.Bounds());
  Rect c = GlobalContentRect(w);
  // The native region is in client coordinates, so it is moved by the content's corner to join the
  // global update region.
  r.Offset(c.left, c.top);
  *w->updateRgn = gfx::UnionRegions(*w->updateRgn, r);
}

void DisposeAllWindowRecords() {
  while (!List().frontFirst.empty()) DisposeWindowRecord(List().frontFirst.front());
  // Cleared last, because the port refreshes made while windows are disposed still convert
  // coordinates through the desk.
  List().desk = nullptr;
}
