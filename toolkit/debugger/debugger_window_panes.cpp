/*
 * Lays out a debugger window from its port rectangle and turns the breakpoints-changed message
 * into a redraw of the source pane. Layout runs from Changed and works in dependency order: the
 * main separator first, then the vertical one, which ends at it, then the right one, which starts
 * at the vertical one. The panes come last and take their edges from the separators' placed
 * bounds. Notifications try HandleMessage before the base class.
 */
#include "toolkit/debugger/debugger_window_panes.h"

namespace {

// A rectangle from 32-bit sums, cut to the 16-bit coordinates of a port.
Rect DebuggerBox(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

int16_t DebuggerWidth(const Rect& r) { return int16_t(r.right - r.left); }
int16_t DebuggerHeight(const Rect& r) { return int16_t(r.bottom - r.top); }

void DebuggerPlace(Widget* widget, const Rect& r) { widget->SetBounds(&r, false); }

}  // namespace

DebuggerWindowPanes::DebuggerWindowPanes() { sizeLimits = Rect{200, 200, 10000, 10000}; }

// LayoutPanes uses these pointers without further checks, so a widget added to the layout must be
// added here too.
bool DebuggerWindowPanes::PanesExist() const {
  if (!headerBackground || !sourcePane || !sourceVerticalBar || !sourceHorizontalBar ||
      !upperRightPane || !lowerRightPane || !upperLeftPane || !mainSeparator ||
      !verticalSeparator || !rightSeparator || !firstHeaderText || !secondHeaderText)
    return false;
  for (Widget* button : buttons)
    if (!button) return false;
  return true;
}

void DebuggerWindowPanes::Changed() { LayoutPanes(); }

bool DebuggerWindowPanes::Notify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) {
  if (HandleMessage(reinterpret_cast<intptr_t>(sender), code, value, data)) return true;
  return ToolkitWindow::Notify(sender, code, value, data);
}

bool DebuggerWindowPanes::HandleMessage(intptr_t sender, intptr_t message, intptr_t value1,
                                        intptr_t value2) {
  // Only the low 32 bits of the message are compared.
  if (int32_t(message) != kBreakpointsChangedMessage)
    return ToolkitWindow::HandleMessage(sender, message, value1, value2);
  // The message may arrive before the source pane is set; it still counts as handled.
  if (sourcePane) sourcePane->Invalidate();
  return true;
}

void DebuggerWindowPanes::LayoutPanes() {
  if (!toolboxWindow || !PanesExist()) return;
  const Rect port = toolboxWindow->port.portRect;
  const int32_t T = port.top, L = port.left, B = port.bottom, R = port.right;

  headerRect = DebuggerBox(T, L, T + kDebuggerHeaderHeight, R);
  DebuggerPlace(headerBackground, headerRect);

  // The main separator keeps its height unless the window's bottom has come
  // within 20 pixels of it.
  Rect main = mainSeparator->bounds;
  // With B = 300 a separator at 290 moves to 280 and becomes one pixel high. Making the window
  // larger again does not move it back.
  if (main.top > B - 20) main = DebuggerBox(B - 20, main.left, B - 19, main.right);
  main.left = int16_t(L);
  main.right = int16_t(R);
  DebuggerPlace(mainSeparator, main);
  // The upper limit of 55 leaves 20 pixels below the 35-pixel header.
  mainSeparator->dragLimits = DebuggerBox(T + 55, L, B, R);
  // Read back after placing, so that everything below follows where the separator really is.
  const int32_t MT = mainSeparator->bounds.top, MB = mainSeparator->bounds.bottom;

  Rect vertical = verticalSeparator->bounds;
  vertical.top = int16_t(T + kDebuggerHeaderHeight);
  vertical.bottom = int16_t(MT);
  if (vertical.left > R - 10) {
    vertical.left = int16_t(R - 10);
    vertical.right = int16_t(R - 9);
  }
  DebuggerPlace(verticalSeparator, vertical);
  verticalSeparator->dragLimits = DebuggerBox(T + kDebuggerHeaderHeight, L + 10, MT, R - 10);
  const int32_t VL = verticalSeparator->bounds.left, VR = verticalSeparator->bounds.right;

  Rect right = rightSeparator->bounds;
  right.left = int16_t(VR);
  right.right = int16_t(R);
  // Keeps the separator from 40 pixels below the window's top to 5 above the main one. The top
  // limit is tested first and wins when there is no room for both.
  if (right.top <= T + 40) {
    right.top = int16_t(T + 40);
    right.bottom = int16_t(T + 41);
  } else if (right.bottom >= MT - 5) {
    right.top = int16_t(MT - 5);
    right.bottom = int16_t(MT - 4);
  }
  DebuggerPlace(rightSeparator, right);
  rightSeparator->dragLimits = DebuggerBox(T + 40, VR, MT - 5, R);
  const int32_t RT = rightSeparator->bounds.top, RB = rightSeparator->bounds.bottom;

  // The source pane and its bars follow the window's right and bottom; the
  // bars reach one pixel past the window's edges.
  DebuggerPlace(sourcePane, DebuggerBox(MB, L, B - 15, R - 15));
  // The two bars share their border lines but leave the corner from (R - 14, B - 14) onwards to
  // neither, where a grow box can sit.
  DebuggerPlace(sourceVerticalBar, DebuggerBox(MB, R - 15, B - 14, R + 1));
  DebuggerPlace(sourceHorizontalBar, DebuggerBox(B - 15, L - 1, B + 1, R - 14));

  // Every button takes the first one's size, centred in the header's height;
  // a gap of 5 pixels follows the third.
  const int32_t W = DebuggerWidth(buttons[0]->bounds), H = DebuggerHeight(buttons[0]->bounds);
  const int32_t top = T + (kDebuggerHeaderHeight - H) / 2;
  for (int32_t i = 0; i < kDebuggerButtonCount; ++i) {
    // With L = 0 and W = 24 the lefts are 4, 28 and 52, then 81 instead of 76 because of the gap.
    const int32_t left = L + 4 + (i >= 3 ? 5 : 0) + i * W;
    DebuggerPlace(buttons[i], DebuggerBox(top, left, top + H, left + W));
  }
  // The right edge of the last button: 9 + 7 * 24 = 177 for the same numbers. Both texts start 20
  // pixels after it.
  const int32_t E = L + 9 + kDebuggerButtonCount * W;

  // The texts keep their own width and height; only their position is set. The second hangs 2
  // pixels below the first, so the first must be placed before it.
  const Rect first = firstHeaderText->bounds;
  DebuggerPlace(firstHeaderText,
                DebuggerBox(T + 2, E + 20, T + 2 + DebuggerHeight(first), E + 20 + DebuggerWidth(first)));
  const Rect second = secondHeaderText->bounds;
  const int32_t secondTop = firstHeaderText->bounds.bottom + 2;
  DebuggerPlace(secondHeaderText, DebuggerBox(secondTop, E + 20, secondTop + DebuggerHeight(second),
                                              E + 20 + DebuggerWidth(second)));

  // The upper panes keep 6 pixels from the header, the window's sides and
  // every separator.
  DebuggerPlace(upperLeftPane, DebuggerBox(T + 41, L + 6, MT - 6, VL - 6));
  DebuggerPlace(upperRightPane, DebuggerBox(T + 41, VR + 6, RT - 6, R - 6));
  DebuggerPlace(lowerRightPane, DebuggerBox(RB + 6, VR + 6, MT - 6, R - 6));
}
