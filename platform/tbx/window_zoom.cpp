/*
 * Keeps a zoom state and attribute bits for each window in a map beside the window records, and
 * follows a click on a title bar box to its release. Reads and writes share one lookup, which
 * first sweeps out windows that are no longer live; only writes create an entry, so a window never
 * written to reads as zeros.
 */
#include "platform/tbx/window_zoom.h"

#include <map>

#include "platform/tbx/events.h"
#include "platform/tbx/layer_traps.h"

namespace {

struct ZoomState {
  int16_t on = 0;
  int32_t value = 0;
  uint32_t attributes = 0;
};

std::map<WindowPtr, ZoomState>& States() {
  static std::map<WindowPtr, ZoomState> states;
  return states;
}

// Entries of windows that are gone are dropped before any use, so that a
// new window at a freed address starts clean.
ZoomState* StateOf(WindowPtr window, bool create) {
  auto& states = States();
  // erase returns the iterator after the removed entry, so the sweep never steps from an invalid
  // one.
  for (auto it = states.begin(); it != states.end();)
    it = IsLiveWindowRecord(it->first) ? std::next(it) : states.erase(it);
  if (!window || !IsLiveWindowRecord(window)) return nullptr;
  auto it = states.find(window);
  if (it != states.end()) return &it->second;
  return create ? &states[window] : nullptr;
}

}  // namespace

void SetWindowZoomState(WindowPtr window, int16_t on, int32_t value) {
  if (ZoomState* s = StateOf(window, true)) {
    s->on = on;
    s->value = value;
  }
}

int16_t GetWindowZoomState(WindowPtr window, int32_t* value) {
  ZoomState* s = StateOf(window, false);
  if (value) *value = s ? s->value : 0;
  return s ? s->on : 0;
}

uint32_t GetWindowAttributes(WindowPtr window) {
  ZoomState* s = StateOf(window, false);
  return s ? s->attributes : 0;
}

void SetWindowAttributes(WindowPtr window, uint32_t attributes) {
  if (ZoomState* s = StateOf(window, true)) s->attributes = attributes;
}

bool TrackZoomBox(WindowPtr window, Point start, int16_t part) {
  (void)start;
  while (MouseStillDown()) {
  }
  Point p;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(nullptr);
  GetMousePoint(&p);
  SetCurrentPort(saved);
  WindowPtr hit = nullptr;
  // FindWindowPart is the left operand, so `hit` is filled in before it is compared.
  return FindWindowPart(p, &hit) == part && hit == window;
}
