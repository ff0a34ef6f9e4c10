/*
 * Keeps a tree of windows in memory under one desktop record and drives them by calling their
 * window procedures directly. Handles are plain pointers, told from dead ones by the desktop's set
 * of live windows. A top-level window owns a pixel surface and its descendants draw into clipped
 * parts of it, so hiding, moving or closing a child has to mark its parent and the siblings behind
 * it for redrawing. Size, place and visibility changes send messages synchronously, and a
 * procedure may destroy its own window inside one, so liveness is tested again before the work
 * goes on.
 */
#include "platform/ui/native_windows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "platform/gfx/fonts.h"
#include "platform/gfx/text_run.h"
#include "platform/text/charsets.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_window.h"
#include "platform/ui/system_settings.h"
#include "platform/ui/window_classes.h"

namespace win {
namespace {

constexpr int32_t kCaptionHeight = 18;
// A single-line menu bar; the layer draws none, but callers lay out below it.
constexpr int32_t kMenuBarHeight = 19;
constexpr int32_t kMenuCheckSize = 13;
constexpr int32_t kSizingBorder = 4;
// How far past the screen a top-level window may reach on each side.
constexpr int32_t kMaxTrackMargin = 2 * kSizingBorder;
constexpr int32_t kButtonSide = 16;
constexpr gfx::Color kFrameColor = 0x808080;
constexpr gfx::Color kCaptionColor = 0x000080;
constexpr gfx::Color kCaptionTextColor = 0xFFFFFF;
constexpr gfx::Color kClientColor = 0xFFFFFF;

// The root is not a member of the live set, so LiveWindow answers null for the desktop. Functions
// that accept the desktop compare against its address separately.
struct Desktop {
  NativeWindow root;
  std::unordered_set<HWND> live;
};

// Built on first use. Top-level windows store the root's address as their parent, so the record
// must stay at one address for as long as windows exist.
Desktop& TheDesktop() {
  static Desktop d = [] {
    Desktop n;
    n.root.rect = RECT{0, 0, 1280, 1024};
    n.root.style = WS_VISIBLE;
    return n;
  }();
  return d;
}

// WS_CAPTION is made of the WS_BORDER and WS_DLGFRAME bits, so a captioned window has a border of
// at least 1. The sizing border wins when both kinds are set.
int32_t BorderOf(DWORD style) {
  if (style & WS_THICKFRAME) return kSizingBorder;
  if (style & (WS_BORDER | WS_DLGFRAME)) return 1;
  return 0;
}

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

// The gfx rectangle takes top before left and holds 16-bit values. Clamping keeps a far coordinate
// on its own side: 40000 becomes 32767, where a bare cast would wrap it to -25536.
Rect ToRect(const RECT& r) {
  auto c = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  return Rect{c(r.top), c(r.left), c(r.bottom), c(r.right)};
}

// Right and bottom edges are outside, so two windows that touch never both contain a point, and an
// empty rectangle contains none.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Climbs until the parent is the desktop. Given the desktop itself, whose parent is null, it
// answers null.
HWND TopLevelOf(HWND hwnd) {
  HWND desk = &TheDesktop().root;
  while (hwnd && hwnd->parent != desk) hwnd = hwnd->parent;
  return hwnd;
}

// Frame and caption of a top-level window, drawn into its own surface.
void DrawNonClient(NativeWindow& w) {
  // Child windows have no surface of their own, and a top-level window of zero width has nothing
  // to draw on.
  if (!w.surface.Width()) return;
  RECT c = ClientAreaOf(w);
  int32_t wd = Width(w.rect), ht = Height(w.rect);
  for (int32_t v = 0; v < ht; ++v) {
    // The client area's part of a row is left alone in one step.
    const bool clientRow = v >= c.top && v < c.bottom;
    for (int32_t h = 0; h < wd; ++h) {
      if (clientRow && h >= c.left && h < c.right) {
        // The loop's own increment then lands on c.right, the first frame pixel after the client
        // area.
        h = c.right - 1;
        continue;
      }
      // WS_CAPTION has two bits, so the mask is compared with the whole value; a plain WS_BORDER
      // window would pass a non-zero test.
      bool caption = (w.style & WS_CAPTION) == WS_CAPTION && v >= c.top - kCaptionHeight &&
                     v < c.top && h >= c.left && h < c.right;
      w.surface.SetPixelAt(h, v, caption ? kCaptionColor : kFrameColor);
    }
  }
  if ((w.style & WS_CAPTION) != WS_CAPTION || w.title.empty()) return;
  // The title, bold, in the caption's text colour, clipped to the caption.
  const gfx::Font* font = nullptr;
  if (gfx::FindFont("MS Sans Serif", 11, gfx::kBold, &font) != 0 || !font) return;
  std::u16string title;
  // Each byte becomes one UTF-16 unit. The cast to uint8_t keeps characters above 127 from
  // arriving as negative numbers.
  for (char ch : w.title) title.push_back(AnsiToUnicode(uint8_t(ch)));
  const gfx::FontMetrics m = gfx::GetFontMetrics(*font);
  const int32_t top = c.top - kCaptionHeight;
  // Centres the text's ascent plus descent in the caption. With ascent 11 and descent 3 the
  // baseline is (18 + 11 - 3) / 2 = 13 rows down, so the text spans rows 2 to 16 of 18.
  const int32_t baseline = top + (kCaptionHeight + m.ascent - m.descent) / 2;
  const gfx::Region caption(ToRect(RECT{c.left, top, c.right, c.top}));
  gfx::InkColors ink;
  ink.fore = kCaptionTextColor;
  ink.back = kCaptionColor;
  gfx::DrawTextRun(w.surface, *font, Point{int16_t(baseline), int16_t(c.left + 3)}, title,
                   gfx::kSrcOr, ink, &caption, true);
}

// A new surface of the window's size: the client pixels that lie in both
// the old and the new client area are kept, the rest of the client area is
// blank until the window draws it, and the frame is drawn anew (no old frame
// lines are left inside the content).
void SizeSurface(NativeWindow& w) {
  int32_t wd = std::max(0, Width(w.rect)), ht = std::max(0, Height(w.rect));
  // An unchanged size keeps the surface and its pixels, so nothing is redrawn here.
  if (w.surface.Width() == wd && w.surface.Height() == ht) return;
  gfx::Surface fresh;
  // If the new surface cannot be made, the old one stays in use. Its size still differs from the
  // window's, so a later call tries again.
  if (fresh.Create(wd, ht, kClientColor) != 0) return;
  const RECT now = ClientAreaOf(w);
  if (w.surface.Width() > 0) {
    // The old client area had the same insets (the style is unchanged).
    const RECT old{now.left, now.top, w.surface.Width() - (wd - now.right),
                   w.surface.Height() - (ht - now.bottom)};
    // The old edges come from the old surface size less the present insets: a window grown from
    // 150 to 200 wide with a border of 4 has now.right 196 and old.right 150 - (200 - 196) = 146,
    // so columns 4 to 145 are copied.
    const int32_t right = std::min(now.right, old.right), bottom = std::min(now.bottom, old.bottom);
    for (int32_t v = now.top; v < bottom; ++v) {
      if (right > now.left)
        std::memcpy(fresh.Row(v) + now.left, w.surface.Row(v) + now.left,
                    size_t(right - now.left) * sizeof(uint32_t));
    }
  }
  // The swap comes first because DrawNonClient paints into w.surface.
  w.surface = std::move(fresh);
  DrawNonClient(w);
}

// Takes the window out of its parent's list and keeps the order of the rest, which is the
// front-to-back order. The parent must not be null; the record itself is not freed.
void Unlink(HWND hwnd) {
  auto& kids = hwnd->parent->children;
  kids.erase(std::remove(kids.begin(), kids.end(), hwnd), kids.end());
}

// Exposes the area a child leaves or takes in its parent, which shares the
// top-level surface with it.
void InvalidateInParent(HWND hwnd) {
  // A top-level window draws on its own surface, so its moves spoil no other window's pixels.
  if (!IsTopLevel(hwnd) && hwnd->parent) AddToUpdate(hwnd->parent, hwnd->rect);
}

// The part of `area` (in the client coordinates of w's parent) that w and
// its visible children show must be drawn again.
void ExposeWindowArea(HWND w, const RECT& area) {
  // Clips the area to the window's rectangle; an empty result below ends this branch of the
  // recursion.
  const RECT r{std::max(area.left, w->rect.left), std::max(area.top, w->rect.top),
               std::min(area.right, w->rect.right), std::min(area.bottom, w->rect.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  const RECT c = ClientAreaOf(*w);
  // Shifts from the parent's client coordinates to w's own. For a window at left 10 with a border
  // of 1, dx is 11, so an area starting at 20 starts at 9 locally.
  const int32_t dx = w->rect.left + c.left, dy = w->rect.top + c.top;
  const RECT local{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
  AddToUpdate(w, local);
  for (HWND k : w->children) {
    if (k->style & WS_VISIBLE) ExposeWindowArea(k, local);
  }
}

// A child that goes away (closed, hidden or moved off) uncovers its place:
// the parent and the siblings behind it draw it again, so nothing of the
// child stays on the shared surface.
void UncoverChildPlace(HWND hwnd) {
  // Must run while the window is still marked visible and still has its old rectangle; once either
  // has changed, the place it covered can no longer be found.
  if (IsTopLevel(hwnd) || !hwnd->parent || !IsWindowVisible(hwnd)) return;
  InvalidateInParent(hwnd);
  auto& kids = hwnd->parent->children;
  auto it = std::find(kids.begin(), kids.end(), hwnd);
  if (it == kids.end()) return;
  // The list is front first, so the siblings after this one are those behind it. Those in front
  // were not covered by it and keep their pixels.
  for (++it; it != kids.end(); ++it) {
    if ((*it)->style & WS_VISIBLE) ExposeWindowArea(*it, hwnd->rect);
  }
}

void InvalidateWhole(HWND hwnd) {
  RECT c;
  GetClientRect(hwnd, &c);
  AddToUpdate(hwnd, c);
}

}  // namespace

// Looks the pointer up by value without reading through it, so a handle whose record has been
// freed can be passed in.
NativeWindow* LiveWindow(HWND hwnd) {
  return hwnd && TheDesktop().live.count(hwnd) ? hwnd : nullptr;
}

// Reads the record, so a non-null handle must be live or the desktop. The desktop itself has no
// parent and is not top-level.
bool IsTopLevel(HWND hwnd) { return hwnd && hwnd->parent == &TheDesktop().root; }

// A 200 by 100 window with a caption and a sizing border gets {4, 22, 196, 96}: 4 on each side and
// 18 more on top. A window smaller than its frame gets an empty area, not a negative one. A menu
// bar takes no room from it.
RECT ClientAreaOf(const NativeWindow& w) {
  int32_t b = BorderOf(w.style);
  int32_t cap = (w.style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0;
  RECT r{b, b + cap, Width(w.rect) - b, Height(w.rect) - b};
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  return r;
}

// Adds up each level's position and frame insets until the desktop is reached. The desktop's own
// origin is (0, 0).
POINT ClientOriginOnScreen(HWND hwnd) {
  POINT p{0, 0};
  for (HWND w = hwnd; w && w != &TheDesktop().root; w = w->parent) {
    RECT c = ClientAreaOf(*w);
    p.x += w->rect.left + c.left;
    p.y += w->rect.top + c.top;
  }
  return p;
}

// The root itself is not listed, and the results are appended to whatever the vector already
// holds.
void CollectWindows(HWND root, std::vector<HWND>* out) {
  for (HWND c : root->children) {
    out->push_back(c);
    CollectWindows(c, out);
  }
}

HWND GetDesktopWindow() { return &TheDesktop().root; }

// A top-level window is never larger than the screen and its frame, so a
// size read from damaged bytes cannot ask for gigabytes of pixels.
static int32_t TrackedSize(int32_t size, bool horizontal) {
  // On a 1280-wide desktop the limit is 1280 + 2 * 8 = 1296, so 100000 becomes 1296 and a negative
  // size becomes 0.
  return std::min(std::max(0, size), GetSystemMetrics(horizontal ? SM_CXMAXTRACK : SM_CYMAXTRACK));
}

// The window procedure gets WM_CREATE, WM_SIZE and WM_MOVE in that order, before the window is
// shown. The answer is null for an unknown class, a child without a live parent, a refused
// WM_CREATE, or a window its own procedure destroyed on the way.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style,
                     int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
  const WindowClass* wc = FindWindowClass(className);
  if (!wc) return nullptr;
  bool child = style & WS_CHILD;
  // The desktop is not in the live set, so it is refused as the parent of a WS_CHILD window.
  if (child && !LiveWindow(parent)) return nullptr;
  auto* w = new NativeWindow;
  w->windowClass = wc;
  w->title = title ? title : "";
  // Visibility is held back so that ShowWindow at the end sees a change, sends WM_SHOWWINDOW and
  // invalidates the window.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->parent = child ? parent : &TheDesktop().root;
  // For a window that is not a child, the parent argument names an owner: it goes down with that
  // owner but sits directly under the desktop.
  w->owner = child ? nullptr : LiveWindow(parent);
  if (!child) {
    width = TrackedSize(width, true);
    height = TrackedSize(height, false);
  }
  w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  w->proc = wc->info.lpfnWndProc;
  // For a child window the menu argument carries its numeric identifier, which GetDlgItem looks
  // for.
  w->id = child ? intptr_t(menu) : 0;
  w->instance = instance;
  // One slot stands for four bytes of the class's extra space, rounded up: 10 bytes give (10 + 3)
  // / 4 = 3 slots, all zero.
  w->extra.assign(size_t(wc->info.cbWndExtra + 3) / 4, 0);
  // The handle must be live before WM_CREATE, since SendMessageA drops messages to any other
  // handle.
  TheDesktop().live.insert(w);
  w->parent->children.insert(w->parent->children.begin(), w);
  if (!child) SizeSurface(*w);
  // An answer of -1 refuses the creation, and the half-made window is taken down through the
  // normal path, WM_DESTROY included.
  if (SendMessageA(w, WM_CREATE, 0, LPARAM(param)) == -1) {
    DestroyWindow(w);
    return nullptr;
  }
  if (!LiveWindow(w)) return nullptr;
  RECT c = ClientAreaOf(*w);
  SendMessageA(w, WM_SIZE, 0, MAKELPARAM(Width(c), Height(c)));
  SendMessageA(w, WM_MOVE, 0, MAKELPARAM(w->rect.left + c.left, w->rect.top + c.top));
  // Tests the style asked for, because the record's own copy had WS_VISIBLE removed.
  if (LiveWindow(w) && (style & WS_VISIBLE)) ShowWindow(w, SW_SHOW);
  return LiveWindow(w);
}

BOOL DestroyWindow(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  // The flag makes a second call from inside the WM_DESTROY handler do nothing, so the record is
  // torn down once.
  if (!w || w->destroying) return 0;
  w->destroying = true;
  // Comes before the message and the unlinking, while the window still has its place among its
  // siblings.
  UncoverChildPlace(w);
  // The window hears of its end before its children do; they are still present and live during
  // this message.
  SendMessageA(w, WM_DESTROY, 0, 0);
  while (!w->children.empty()) DestroyWindow(w->children.front());
  // Owned top-level windows go with their owner.
  std::vector<HWND> owned;
  // The owned windows are gathered first because each destruction changes the desktop's list. One
  // that went in the meantime is turned away by the live check.
  for (HWND t : TheDesktop().root.children) {
    if (t->owner == w) owned.push_back(t);
  }
  for (HWND t : owned) DestroyWindow(t);
  // The queue and the input state let go of the handle before its record is freed.
  DropMessagesFor(w);
  ForgetInputWindow(w);
  Unlink(w);
  // Removed from the live set before the delete, so LiveWindow cannot hand out a freed record.
  TheDesktop().live.erase(w);
  delete w;
  return 1;
}

BOOL IsWindow(HWND hwnd) { return LiveWindow(hwnd) != nullptr; }

// Each ancestor below the desktop must be visible too; a shown child of a hidden parent answers 0.
BOOL IsWindowVisible(HWND hwnd) {
  if (!LiveWindow(hwnd)) return 0;
  for (HWND w = hwnd; w && w != &TheDesktop().root; w = w->parent) {
    if (!(w->style & WS_VISIBLE)) return 0;
  }
  return 1;
}

// The desktop is not handed out as a parent: a top-level window answers its owner, which may be
// null.
HWND GetParent(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return nullptr;
  return IsTopLevel(w) ? w->owner : w->parent;
}

namespace {

constexpr int32_t kMinimisedWidth = 160;
constexpr int32_t kMinimisedHeight = 24;

// Switches between normal, maximised and minimised. The restored rectangle is saved only when
// leaving the normal state, so going from normal to maximised to minimised and back returns to the
// normal rectangle, not the maximised one. Other commands, and a state the window is already in,
// change nothing.
void PlaceForShow(NativeWindow* w, int32_t command) {
  const bool minimised = w->style & WS_MINIMIZE, maximised = w->style & WS_MAXIMIZE;
  const RECT now = w->rect;
  RECT target = now;
  if (command == SW_SHOWMAXIMIZED && !maximised) {
    if (!minimised) w->restored = now;
    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    RECT area{0, 0, 0, 0};
    // Top-level windows fill the desktop; a child fills its parent's client area.
    GetClientRect(w->parent, &area);
    target = area;
  } else if ((command == SW_MINIMIZE || command == 2 || command == 7) && !minimised) {
    // Commands 2 and 7 take this path along with SW_MINIMIZE.
    if (!maximised) w->restored = now;
    w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
    target = RECT{w->restored.left, w->restored.top, w->restored.left + kMinimisedWidth,
                  w->restored.top + kMinimisedHeight};
  } else if ((command == SW_RESTORE || command == SW_SHOWNORMAL) && (minimised || maximised)) {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    target = w->restored;
  } else {
    return;
  }
  // The style bits are already set here, so a WM_SIZE or WM_MOVE handler that asks IsIconic or
  // IsZoomed gets the new state.
  SetWindowPos(w, nullptr, target.left, target.top, Width(target), Height(target),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BOOL IsIconic(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  return w && (w->style & WS_MINIMIZE) ? 1 : 0;
}

// Answers whether the window was disabled before the call, not whether the call worked. No message
// is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? 1 : 0;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  return w && !(w->style & WS_DISABLED) ? 1 : 0;
}

BOOL IsZoomed(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? 1 : 0;
}

BOOL OpenIcon(HWND hwnd) { return IsIconic(hwnd) ? (ShowWindow(hwnd, SW_RESTORE), 1) : 0; }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || !placement) return 0;
  *placement = WINDOWPLACEMENT{};
  placement->length = sizeof(WINDOWPLACEMENT);
  // The saved rectangle has meaning only while one of these bits is set; otherwise the current one
  // is the normal placement.
  const bool changed = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  placement->showCmd = (w->style & WS_MINIMIZE) ? 2 : (w->style & WS_MAXIMIZE) ? 3 : 1;
  placement->rcNormalPosition = changed ? w->restored : w->rect;
  return 1;
}

// Answers the window's own earlier visible bit, whatever its ancestors show.
BOOL ShowWindow(HWND hwnd, int32_t command) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  BOOL was = (w->style & WS_VISIBLE) ? 1 : 0;
  // Runs even when visibility does not change, so a visible window can still be maximised or
  // restored. It sends messages, hence the live check after it.
  PlaceForShow(w, command);
  if (!LiveWindow(w)) return was;
  bool show = command != SW_HIDE;
  if (bool(was) == show) return was;
  // Sent before the bit changes, so the handler still sees the old visibility.
  SendMessageA(w, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (!LiveWindow(w)) return was;
  if (show) {
    w->style |= WS_VISIBLE;
    InvalidateWhole(w);
    InvalidateInParent(w);
  } else {
    // Must precede clearing WS_VISIBLE, because a window that is no longer visible uncovers
    // nothing.
    UncoverChildPlace(w);
    w->style &= ~WS_VISIBLE;
    // Pending painting is dropped; showing the window again invalidates all of it.
    w->update.SetEmpty();
  }
  return was;
}

// Works in a fixed order: stacking, then place and size, then the show and hide flags. Answers 0
// when the handle is dead or a handler destroyed the window on the way.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  UINT flags) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  if (IsTopLevel(w)) {
    cx = TrackedSize(cx, true);
    cy = TrackedSize(cy, false);
  }
  if (!(flags & SWP_NOZORDER)) {
    auto& kids = w->parent->children;
    // Taken out before the new position is looked up, so the iterator stays valid and the window
    // cannot be placed behind itself.
    Unlink(w);
    auto at = kids.begin();
    // HWND_BOTTOM is the number 1 and is only compared, never read through. A sibling puts the
    // window directly behind it; a handle not found in the list puts it in front.
    if (insertAfter == HWND_BOTTOM) {
      at = kids.end();
    } else if (insertAfter != HWND_TOP) {
      auto it = std::find(kids.begin(), kids.end(), insertAfter);
      at = it == kids.end() ? kids.begin() : it + 1;
    }
    kids.insert(at, w);
    InvalidateInParent(w);
  }
  bool moved = !(flags & SWP_NOMOVE) && (x != w->rect.left || y != w->rect.top);
  bool sized = !(flags & SWP_NOSIZE) && (cx != Width(w->rect) || cy != Height(w->rect));
  if (moved || sized) {
    // Marks the old place while w->rect still describes it; the new place is marked after the
    // messages.
    UncoverChildPlace(w);
    RECT r = w->rect;
    // The move keeps the size and the sizing then starts from the moved corner: {10, 10, 110, 60}
    // moved to (20, 20) is {20, 20, 120, 70}, and sized to 50 by 40 it is {20, 20, 70, 60}.
    if (moved) r = RECT{x, y, x + Width(r), y + Height(r)};
    if (sized) r.right = r.left + std::max(0, cx), r.bottom = r.top + std::max(0, cy);
    w->rect = r;
    RECT c = ClientAreaOf(*w);
    if (sized) {
      // The surface is resized before WM_SIZE, so a handler that draws at once finds the new
      // dimensions.
      if (IsTopLevel(w)) SizeSurface(*w);
      InvalidateWhole(w);
      SendMessageA(w, WM_SIZE, 0, MAKELPARAM(Width(c), Height(c)));
    }
    if (moved && LiveWindow(w)) {
      // A moved top-level window carries its surface with it. A child's pixels lie at the old
      // place on the shared surface, so it must be drawn again.
      if (!IsTopLevel(w)) InvalidateWhole(w);
      SendMessageA(w, WM_MOVE, 0, MAKELPARAM(r.left + c.left, r.top + c.top));
    }
    if (LiveWindow(w) && IsWindowVisible(w)) InvalidateInParent(w);
  }
  if (!LiveWindow(w)) return 0;
  if (flags & SWP_SHOWWINDOW) ShowWindow(w, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(w, SW_HIDE);
  return 1;
}

BOOL MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// A window's rectangle is stored relative to its parent's client area, so a child's needs the
// parent's screen origin added. The desktop is answered although it is not in the live set.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!rect) return 0;
  if (hwnd == &TheDesktop().root) return *rect = hwnd->rect, 1;
  if (!w) return 0;
  POINT o{0, 0};
  if (!IsTopLevel(w)) o = ClientOriginOnScreen(w->parent);
  *rect = RECT{w->rect.left + o.x, w->rect.top + o.y, w->rect.right + o.x, w->rect.bottom + o.y};
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return 0;
  if (hwnd == &TheDesktop().root) {
    *rect = RECT{0, 0, Width(hwnd->rect), Height(hwnd->rect)};
    return 1;
  }
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  RECT c = ClientAreaOf(*w);
  *rect = RECT{0, 0, Width(c), Height(c)};
  return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  if (!p || (!LiveWindow(hwnd) && hwnd != &TheDesktop().root)) return 0;
  POINT o = ClientOriginOnScreen(hwnd);
  p->x += o.x;
  p->y += o.y;
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  if (!p || (!LiveWindow(hwnd) && hwnd != &TheDesktop().root)) return 0;
  POINT o = ClientOriginOnScreen(hwnd);
  p->x -= o.x;
  p->y -= o.y;
  return 1;
}

// Null stands for the screen; other handles must be live or the desktop. From an origin of (100,
// 50) to one of (30, 20), the point (5, 5) becomes (75, 35), and the answer packs the shift of 70
// and 30.
int32_t MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a = from ? ClientOriginOnScreen(from) : POINT{0, 0};
  POINT b = to ? ClientOriginOnScreen(to) : POINT{0, 0};
  for (UINT i = 0; i < count; ++i) {
    points[i].x += a.x - b.x;
    points[i].y += a.y - b.y;
  }
  return int32_t(MAKELPARAM(a.x - b.x, a.y - b.y));
}

// Goes down one level at a time, taking the first child in front that holds the point, and answers
// the deepest window reached. Null means the point is on the bare desktop.
HWND WindowFromPoint(POINT p) {
  HWND found = nullptr;
  HWND level = &TheDesktop().root;
  POINT local = p;  // in `level`'s client coordinates
  for (;;) {
    HWND hit = nullptr;
    for (HWND c : level->children) {
      // Hidden and disabled windows are passed over, so the point falls through to whatever lies
      // behind them.
      if ((c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && Contains(c->rect, local)) {
        hit = c;
        break;
      }
    }
    if (!hit) return found;
    found = hit;
    RECT ca = ClientAreaOf(*hit);
    local.x -= hit->rect.left + ca.left;
    local.y -= hit->rect.top + ca.top;
    // A point on the window's frame belongs to that window; children live inside the client area
    // and are not searched.
    if (!Contains(RECT{0, 0, Width(ca), Height(ca)}, local)) return found;
    level = hit;
  }
}

// Searches top-level windows from the front. A null argument matches anything; the class is
// compared without regard to case, the title exactly.
HWND FindWindowA(const char* className, const char* title) {
  for (HWND t : TheDesktop().root.children) {
    if (className && !EqualAnsiIgnoringCase(t->windowClass->name, className)) continue;
    if (title && t->title != title) continue;
    return t;
  }
  return nullptr;
}

HWND GetTopChild(HWND parent) {
  HWND p = parent ? LiveWindow(parent) : &TheDesktop().root;
  // LiveWindow turned the desktop's handle into null, so it is put back here.
  if (parent == &TheDesktop().root) p = parent;
  return p && !p->children.empty() ? p->children.front() : nullptr;
}

HWND GetNextSibling(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return nullptr;
  auto& kids = w->parent->children;
  auto it = std::find(kids.begin(), kids.end(), w);
  return it != kids.end() && it + 1 != kids.end() ? *(it + 1) : nullptr;
}

// There is no separate record of the foreground window: it is the first visible one in the
// stacking order, so restacking or hiding changes the answer.
HWND GetForegroundWindow() {
  for (HWND w : TheDesktop().root.children) {
    if (w->style & WS_VISIBLE) return w;
  }
  return nullptr;
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

HWND GetTopWindow(HWND parent) { return GetTopChild(parent ? parent : GetDesktopWindow()); }

HWND GetAncestor(HWND hwnd, UINT flags) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || flags != GA_ROOT) return nullptr;
  while (w->parent && w->parent != &TheDesktop().root) w = w->parent;
  return w;
}

// Looks at direct children only and answers the frontmost when several share an identifier.
HWND GetDlgItem(HWND parent, int32_t id) {
  NativeWindow* w = LiveWindow(parent);
  if (!w) return nullptr;
  for (NativeWindow* child : w->children) {
    if (child->id == id) return child;
  }
  return nullptr;
}

int32_t GetClassNameA(HWND hwnd, char* buffer, int32_t size) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || !w->windowClass || !buffer || size <= 0) return 0;
  const std::string& name = w->windowClass->name;
  // One byte is kept for the closing zero, which the answer does not count: a buffer of 5 gets
  // "Butt" from "Button" and the answer is 4.
  const int32_t n = std::min<int32_t>(size - 1, int32_t(name.size()));
  std::memcpy(buffer, name.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  w->title = text ? text : "";
  // The caption shows the title, so a top-level window's frame is redrawn at once, without waiting
  // for WM_PAINT.
  if (IsTopLevel(w)) DrawNonClient(*w);
  return 1;
}

int32_t GetWindowTextA(HWND hwnd, char* buffer, int32_t size) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  int32_t n = std::min<int32_t>(size - 1, int32_t(w->title.size()));
  std::memcpy(buffer, w->title.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

intptr_t GetWindowLongA(HWND hwnd, int32_t index) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<intptr_t>(w->proc);
    case GWL_STYLE: return intptr_t(w->style);
    case GWL_EXSTYLE: return intptr_t(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_HINSTANCE: return intptr_t(w->instance);
    case GWL_USERDATA: return w->userData;
    default:
      // Byte indexes are turned into slots, so 8 reads slot 2. Negative indexes are refused before
      // the division, as -1 / 4 is 0 and would reach the first slot.
      if (index < 0 || size_t(index / 4) >= w->extra.size()) return 0;
      return w->extra[size_t(index / 4)];
  }
}

// Answers the value held before. Changing the style here only stores the bits: it sends no message
// and redraws nothing.
intptr_t SetWindowLongA(HWND hwnd, int32_t index, intptr_t value) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  intptr_t old = GetWindowLongA(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure is ignored and the present one stays.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_STYLE: w->style = DWORD(value); break;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
    case GWL_ID: w->id = value; break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_USERDATA: w->userData = value; break;
    default:
      if (index < 0 || size_t(index / 4) >= w->extra.size()) return 0;
      w->extra[size_t(index / 4)] = value;
  }
  return old;
}

// Calls the procedure directly and returns after it has finished. The window may be gone by then,
// so callers that go on using it must check again.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(w, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

namespace {

// Tries the client area first, then the sizing edges, then the caption. The border is 4 pixels
// deep, but corners reach 16 along each edge: at the top edge, x = 10 is the top left corner and x
// = 50 is the plain top.
int32_t HitTest(NativeWindow& w, POINT screen) {
  RECT wr;
  GetWindowRect(&w, &wr);
  if (!Contains(wr, screen)) return HTNOWHERE;
  POINT p{screen.x - wr.left, screen.y - wr.top};
  RECT c = ClientAreaOf(w);
  if (Contains(c, p)) return HTCLIENT;
  int32_t wd = Width(wr), ht = Height(wr);
  if (w.style & WS_THICKFRAME) {
    bool left = p.x < kSizingBorder, right = p.x >= wd - kSizingBorder;
    bool top = p.y < kSizingBorder, bottom = p.y >= ht - kSizingBorder;
    bool nearLeft = p.x < kButtonSide, nearRight = p.x >= wd - kButtonSide;
    bool nearTop = p.y < kButtonSide, nearBottom = p.y >= ht - kButtonSide;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  if ((w.style & WS_CAPTION) == WS_CAPTION && p.y >= c.top - kCaptionHeight && p.y < c.top) {
    // Distance from the caption's right end: 1 to 16 is the close button, 17 to 32 the maximise
    // button. The maximise button keeps this place even in a window without a system menu.
    int32_t fromRight = c.right - p.x;
    if ((w.style & WS_SYSMENU) && fromRight > 0 && fromRight <= kButtonSide) return HTCLOSE;
    if ((w.style & WS_MAXIMIZEBOX) && fromRight > kButtonSide && fromRight <= 2 * kButtonSide) {
      return HTMAXBUTTON;
    }
    return HTCAPTION;
  }
  return HTNOWHERE;
}

}  // namespace

namespace {

// A class brush below this value is a system colour: its index + 1.
constexpr uintptr_t kSystemColourBrushLimit = 0x100;

// The default painting of a window without painting of its own: the part
// of its update region invalidated with erasing takes the class's
// background colour where the window shows. Classes without a system-colour
// brush (a null brush among them) leave the pixels as they are.
void EraseClassBackground(NativeWindow* w) {
  const uintptr_t brush = reinterpret_cast<uintptr_t>(w->windowClass ? w->windowClass->info.hbrBackground : nullptr);
  if (brush == 0 || brush >= kSystemColourBrushLimit) return;
  gfx::Surface* surface = nullptr;
  POINT origin{0, 0};
  gfx::Region visible;
  if (!NativeDrawTarget(w, &surface, &origin, &visible)) return;
  // Areas invalidated without erasing are taken out, so their old pixels survive.
  gfx::Region erase = gfx::DiffRegions(w->update, w->keepBackground);
  // The update region is in client coordinates, while the visible region and the surface use the
  // top-level window's, so it must be shifted before they are combined.
  erase.Offset(int16_t(origin.x), int16_t(origin.y));
  erase = gfx::SectRegions(erase, visible);
  // Undoes the offset of one: brush value 6 means system colour 5.
  const COLORREF c = GetSysColor(int32_t(brush) - 1);
  // Swaps the red and blue bytes, since COLORREF keeps red lowest and the surface keeps it
  // highest: 0x102030 becomes 0x302010.
  const gfx::Color colour = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  for (int32_t i = 0; i < erase.RectCount(); ++i) {
    surface->SetClip(erase.RectAt(i));
    surface->Fill(colour);
  }
  // The surface is shared by the whole top-level window, so the clip is opened again for whoever
  // draws next.
  surface->SetClip(surface->Bounds());
}

}  // namespace

// Closing runs through a chain of messages: a button release on the close box sends WM_SYSCOMMAND,
// that sends WM_CLOSE, and that destroys the window. Each goes through the window's own procedure,
// which can stop it at any stage.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCHITTEST:
      return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_CLOSE:
      DestroyWindow(w);
      return 0;
    case WM_PAINT:
      EraseClassBackground(w);
      // Emptied after erasing, which reads both regions.
      w->update.SetEmpty();
      w->keepBackground.SetEmpty();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are masked off before the comparison, so 0xF063 still counts as
      // SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(w, WM_CLOSE, 0, 0);
      return 0;
    case WM_NCLBUTTONUP:
      if (int32_t(wParam) == HTCLOSE) SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;
    case WM_SETICON: {
      // The word parameter indexes a two-entry array, so anything but 0 or 1 is turned away first.
      if (wParam != ICON_SMALL && wParam != ICON_BIG) return 0;
      HICON previous = w->icons[wParam];
      w->icons[wParam] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return wParam == ICON_SMALL || wParam == ICON_BIG ? reinterpret_cast<LRESULT>(w->icons[wParam]) : 0;
    default:
      return 0;
  }
}

namespace {
bool gButtonsSwapped = false;
}  // namespace

void SetMouseButtonsSwapped(bool swapped) { gButtonsSwapped = swapped; }

int32_t GetSystemMetrics(int32_t index) {
  const RECT& d = TheDesktop().root.rect;
  switch (index) {
    case SM_SWAPBUTTON: return gButtonsSwapped ? 1 : 0;
    case SM_CXSCREEN: return Width(d);
    case SM_CYSCREEN: return Height(d);
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CYMENU: return kMenuBarHeight;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return kMenuCheckSize;
    // The margin is counted for both sides: 1280 + 2 * 8 = 1296.
    case SM_CXMAXTRACK: return Width(d) + 2 * kMaxTrackMargin;
    case SM_CYMAXTRACK: return Height(d) + 2 * kMaxTrackMargin;
    case SM_CXFULLSCREEN: return Width(d);
    case SM_CYFULLSCREEN: return Height(d) - kCaptionHeight;
    case 2: case 10: case 21: return 16;  // scroll bar arrows and thumb
    default: return 0;
  }
}

// Finds the surface a window draws on, where its client area starts there, and which part of it
// shows. All results are in the top-level window's surface coordinates, and null outputs are
// skipped. A window hidden by itself or by an ancestor answers false and leaves the outputs
// untouched.
bool NativeDrawTarget(HWND hwnd, gfx::Surface** surface, POINT* clientOrigin,
                      gfx::Region* visible) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w || !IsWindowVisible(w)) return false;
  HWND top = TopLevelOf(w);
  POINT origin = ClientOriginOnScreen(w);
  // The surface covers the whole top-level window, frame included, so the window's corner is
  // subtracted and not its client origin.
  origin.x -= top->rect.left;
  origin.y -= top->rect.top;
  RECT c = ClientAreaOf(*w);
  gfx::Region vis(ToRect(RECT{origin.x, origin.y, origin.x + Width(c), origin.y + Height(c)}));
  // Without this style the visible part includes the children's places, and the window can draw
  // over them.
  if (w->style & WS_CLIPCHILDREN) {
    for (HWND k : w->children) {
      if (!(k->style & WS_VISIBLE)) continue;
      vis = gfx::DiffRegions(vis, gfx::Region(ToRect(RECT{
          origin.x + k->rect.left, origin.y + k->rect.top,
          origin.x + k->rect.right, origin.y + k->rect.bottom})));
    }
  }
  // Up the chain: each ancestor's client area bounds the view, and siblings
  // in front of each window on the way cover it.
  for (HWND x = w; x != top; x = x->parent) {
    HWND p = x->parent;
    POINT po = ClientOriginOnScreen(p);
    po.x -= top->rect.left;
    po.y -= top->rect.top;
    RECT pc = ClientAreaOf(*p);
    vis = gfx::SectRegions(vis, gfx::Region(ToRect(RECT{po.x, po.y, po.x + Width(pc),
                                                        po.y + Height(pc)})));
    for (HWND s : p->children) {
      // Siblings are listed front first, so those before x cover it and the rest lie behind.
      if (s == x) break;
      if (!(s->style & WS_VISIBLE)) continue;
      vis = gfx::DiffRegions(vis, gfx::Region(ToRect(RECT{
          po.x + s->rect.left, po.y + s->rect.top, po.x + s->rect.right, po.y + s->rect.bottom})));
    }
  }
  if (surface) *surface = &top->surface;
  if (clientOrigin) *clientOrigin = origin;
  if (visible) *visible = vis;
  return true;
}

// Destroys the windows first, because their WM_DESTROY handlers still run and may use classes,
// menus, messages and input state. The front window is read anew each time, since destroying one
// may take its owned windows along.
void ResetNativeWindows(int32_t desktopWidth, int32_t desktopHeight) {
  Desktop& d = TheDesktop();
  while (!d.root.children.empty()) DestroyWindow(d.root.children.front());
  d.root.rect = RECT{0, 0, desktopWidth, desktopHeight};
  gButtonsSwapped = false;
  ForgetWindowClasses();
  ResetNativeMenus();
  ResetMessageQueue();
  ResetInputState();
}

}  // namespace win
