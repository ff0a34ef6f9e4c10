// Windows for the drag tests: shown in front, and a window's local point
// as a point on the screen.
#pragma once

#include <gtest/gtest.h>

#include "platform/qd/port.h"
#include "platform/tbx/window_records.h"

inline WindowPtr NewDragWindow(const Rect& bounds) {
  WindowPtr w = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x01W"), true, 4,
                                reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
  EXPECT_NE(w, nullptr);
  return w;
}

inline Point ScreenPoint(WindowPtr w, int16_t v, int16_t h) {
  GrafPtr saved = nullptr;
  GetCurrentPort(&saved);
  SetCurrentPort(&w->port);
  Point p{v, h};
  LocalToGlobalPoint(&p);
  SetCurrentPort(saved);
  return p;
}
