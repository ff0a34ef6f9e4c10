/*
 * Hands out messages for one thread and tracks what each window still has to draw. Posted messages
 * and converted input share one queue, while WM_PAINT is made on demand from the update regions
 * and is not stored. Each window has two regions: the update region, and within it the part whose
 * background is to be kept. Invalidating grows the first, validating shrinks both, and what is to
 * be erased is the difference.
 */
#include "platform/ui/message_queue.h"

#include <deque>
#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_window.h"
#include "platform/ui/native_windows.h"

namespace win {
namespace {

std::deque<MSG>& Posted() {
  static std::deque<MSG> queue;
  return queue;
}

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InFilter(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

// The field order changes to top, left, bottom, right, and each coordinate is narrowed to 16 bits.
Rect QueueToRect(const RECT& r) {
  return Rect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

HWND WindowNeedingPaint(HWND only) {
  std::vector<HWND> all;
  CollectWindows(GetDesktopWindow(), &all);
  for (HWND w : all) {
    if (only && w != only) continue;
    if (!w->update.IsEmpty() && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

char TypedCharacter(int32_t vk, bool shift, bool control, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return char(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out: either alone gives a capital, both together a
    // small letter. With Control, C gives 3 whatever their state.
    return (shift != caps) ? char(vk) : char(vk - 'A' + 'a');
  }
  if (control) return vk == VK_BACK ? 127 : 0;  // Ctrl+Backspace types delete
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_TAB: return 9;
    case VK_BACK: return 8;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

}  // namespace

void DropMessagesFor(HWND hwnd) {
  auto& q = Posted();
  // Erasing invalidates deque iterators, so the walk goes on from the one that erase returns.
  for (auto it = q.begin(); it != q.end();) it = it->hwnd == hwnd ? q.erase(it) : it + 1;
}

void ResetMessageQueue() { Posted().clear(); }

bool PostedMessagePending() { return !Posted().empty(); }

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted; such a message can be peeked, but DispatchMessageA answers 0 for
  // it.
  if (hwnd && !IsWindow(hwnd)) return 0;
  POINT pt{0, 0};
  GetCursorPos(&pt);
  Posted().push_back(MSG{hwnd, message, wParam, lParam, CurrentMilliseconds(), pt});
  return 1;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
  auto& q = Posted();
  for (auto it = q.begin(); it != q.end(); ++it) {
    if ((hwnd && it->hwnd != hwnd) || !InFilter(it->message, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (remove & PM_REMOVE) q.erase(it);
    return 1;
  }
  // Input becomes a queued message when it is first looked at, so the state it
  // carries changes once, whether the message is then removed or not.
  MSG in;
  while (InputPending()) {
    // A record that concerns no window is gone from the input queue by now, so the loop simply
    // tries the next one.
    if (!TakeInputMessage(&in)) continue;
    q.push_back(in);
    // Searching again puts the new message through the same filter. If it does not match, it stays
    // queued for a later call and the next record is taken; each round uses up input, so the
    // recursion ends.
    return PeekMessageA(msg, hwnd, filterMin, filterMax, remove);
  }
  if (!InFilter(WM_PAINT, filterMin, filterMax)) return 0;
  // Since a paint message is not in the queue, PM_REMOVE does not take it off: the same window is
  // answered until its region is validated or it is hidden.
  HWND dirty = WindowNeedingPaint(hwnd);
  if (!dirty) return 0;
  if (msg) {
    POINT pt{0, 0};
    GetCursorPos(&pt);
    *msg = MSG{dirty, WM_PAINT, 0, 0, CurrentMilliseconds(), pt};
  }
  return 1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  bool caps = GetKeyState(VK_CAPITAL) & 1;
  char c = TypedCharacter(int32_t(msg->wParam), shift, control, caps);
  // A key that types nothing gives 0 here, so no character message is queued.
  if (!c) return 0;
  UINT m = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Straight behind the key message, ahead of later input.
  Posted().push_front(MSG{msg->hwnd, m, WPARAM(uint8_t(c)), msg->lParam, msg->time, msg->pt});
  return 1;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Clips to the client area and marks the added part for erasing by taking it out of
// keepBackground. InvalidateRect puts it back when no erasing is wanted.
void AddToUpdate(HWND hwnd, const RECT& r) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return;
  RECT c;
  GetClientRect(w, &c);
  RECT s{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
         std::min(r.bottom, c.bottom)};
  if (s.left >= s.right || s.top >= s.bottom) return;
  w->update = gfx::UnionRegions(w->update, gfx::Region(QueueToRect(s)));
  w->keepBackground = gfx::DiffRegions(w->keepBackground, gfx::Region(QueueToRect(s)));
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  RECT c;
  GetClientRect(hwnd, &c);
  const RECT area = rect ? *rect : c;
  // An area invalidated without erasing keeps its pixels until it is drawn,
  // unless it is invalidated again with erasing.
  const gfx::Region keptBefore = w->keepBackground;
  const gfx::Region fresh = gfx::DiffRegions(gfx::Region(QueueToRect(area)), w->update);
  AddToUpdate(hwnd, area);
  // Only pixels not yet due become kept; those already due for erasing stay so. If x 0 to 50 is
  // due with erasing and 30 to 80 is invalidated without, then 50 to 80 is kept and 0 to 50 is
  // still erased.
  if (!erase) w->keepBackground = gfx::SectRegions(gfx::UnionRegions(keptBefore, fresh), w->update);
  return 1;
}

BOOL SetMessageQueue(int32_t size) { return size >= 1 ? 1 : 0; }

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  if (!rect) {
    w->update.SetEmpty();
  } else {
    w->update = gfx::DiffRegions(w->update, gfx::Region(QueueToRect(*rect)));
  }
  // Keeps keepBackground inside the update region; a leftover part would wrongly suppress erasing
  // when that area is invalidated again.
  w->keepBackground = gfx::SectRegions(w->keepBackground, w->update);
  return 1;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  const Rect& b = w->update.Bounds();
  if (rect) *rect = RECT{b.left, b.top, b.right, b.bottom};
  return !w->update.IsEmpty();
}

BOOL UpdateWindow(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return 0;
  // Goes straight to the window procedure, ahead of anything queued.
  if (!w->update.IsEmpty()) SendMessageA(hwnd, WM_PAINT, 0, 0);
  return 1;
}

gfx::Region NativeUpdateRegion(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  return w ? w->update : gfx::Region();
}

gfx::Region NativeEraseRegion(HWND hwnd) {
  NativeWindow* w = LiveWindow(hwnd);
  return w ? gfx::DiffRegions(w->update, w->keepBackground) : gfx::Region();
}

// Clips to the client area like AddToUpdate, and the added part is always to be erased.
void InvalidateRegion(HWND hwnd, const gfx::Region& region) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return;
  RECT c;
  GetClientRect(w, &c);
  const gfx::Region added = gfx::SectRegions(region, gfx::Region(QueueToRect(c)));
  w->update = gfx::UnionRegions(w->update, added);
  w->keepBackground = gfx::DiffRegions(w->keepBackground, added);
}

void ValidateRegion(HWND hwnd, const gfx::Region& region) {
  NativeWindow* w = LiveWindow(hwnd);
  if (!w) return;
  w->update = gfx::DiffRegions(w->update, region);
  w->keepBackground = gfx::SectRegions(w->keepBackground, w->update);
}

}  // namespace win
