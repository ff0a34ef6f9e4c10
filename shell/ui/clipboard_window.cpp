/*
 * Keeps one window that shows the clipboard's picture, or its text when there is no picture.
 * ShowClipboardWindow makes it and ties its kind to a callback; ClipboardWindowEvent then turns
 * the messages it gets into drawing, bringing forward or closing. RefreshClipboardWindow compares
 * the scrap's change count with the one last noted and only invalidates, so the redraw comes later
 * with an update event. The window, the picture being drawn and the port to return to are shared
 * by the drawing and closing code, and CloseClipboardWindow clears all three.
 */
#include "shell/ui/clipboard_window.h"

#include <algorithm>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/mem/handles.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/window_kinds.h"
#include "shell/ui/emulation_globals.h"

namespace {

constexpr int16_t kTitleList = 71;
constexpr int16_t kTitleItem = 6;
constexpr int16_t kDocumentWithGrowBox = 8;
constexpr int16_t kGrowRoom = 16;
constexpr int16_t kSystemFont = 0;
constexpr int16_t kTextSize = 12;

WindowPtr clipboardWindow = nullptr;
// Set only while DrawClipboardWindow handles a picture; CloseClipboardWindow frees it if it is
// still set.
Handle drawnPicture = nullptr;
GrafPtr previousPort = nullptr;
int16_t lastChangeCount = 0;

// The text wrapped to the rectangle's width, a line at a time, breaking at
// carriage returns and between words (a word wider than a line is cut).
void DrawWrappedText(const uint8_t* text, int32_t length, const Rect& box) {
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t lineHeight = int16_t(info.ascent + info.descent + info.leading);
  const int16_t width = int16_t(box.right - box.left);
  int16_t baseline = int16_t(box.top + info.ascent);
  int32_t at = 0;
  // The test uses the top of the line, so a last line that fits only in part is still drawn.
  while (at < length && baseline - info.ascent < box.bottom) {
    int32_t end = at;
    int32_t lastBreak = -1;
    while (end < length && text[end] != '\r' &&
           MeasureTextRun(text, int16_t(at), int16_t(end + 1 - at)) <= width) {
      if (text[end] == ' ') lastBreak = end;
      ++end;
    }
    int32_t next = end;
    // The break falls after the last space, which stays on the upper line. With room for 8
    // characters, "hello world" stops at 8, has its space at 5, draws "hello " and goes on at 6.
    if (end < length && text[end] != '\r' && lastBreak >= at) next = end = lastBreak + 1;
    if (end == at && end < length && text[end] != '\r') next = end = at + 1;  // at least one character
    MovePenTo(box.left, baseline);
    DrawTextRun(text, int16_t(at), int16_t(end - at));
    // Skips the carriage return that ended the line. Two in a row give an empty line, because the
    // baseline still moves down.
    at = next < length && text[next] == '\r' ? next + 1 : next;
    baseline = int16_t(baseline + lineHeight);
  }
}

// InvalRect works on the current port, hence the switch and the return. The window must exist.
void InvalidateWholeWindow() {
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&clipboardWindow->port);
  const Rect all = clipboardWindow->port.portRect;
  InvalRect(&all);
  SetCurrentPort(saved);
}

int32_t ClipboardKindCallback(WindowPtr, intptr_t, int16_t message, ConstStringPtr, void* data) {
  return ClipboardWindowEvent(message, static_cast<const EventRecord*>(data));
}

}  // namespace

WindowPtr ClipboardWindow() { return clipboardWindow; }

void ShowClipboardWindow() {
  if (clipboardWindow) {
    SetWindowProcess(clipboardWindow, CurrentProcessNumber());
    BringWindowForward(clipboardWindow);
    return;
  }
  Str255 title;
  GetIndexedString(title, kTitleList, kTitleItem);
  const Rect bounds{50, 50, 250, 400};
  // The position of -1 asks for a place in front of all other windows.
  clipboardWindow = NewProcessWindow(&bounds, 0, title, true, kDocumentWithGrowBox, int16_t(GetNextWindowKind()),
                                     reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
  if (!clipboardWindow) return;
  // The test keeps a later showing from registering the kind a second time.
  if (FindWindowKindIndex(kClipboardWindowKind) == 0) {
    RegisterWindowKind(kClipboardWindowKind, nullptr, ClipboardKindCallback, 0);
  }
  SetWindowKind(clipboardWindow, kClipboardWindowKind);
  // Noted here so that the next refresh does not redraw contents that are about to be drawn.
  lastChangeCount = TheScrapRecord.changeCount;
  InvalidateWholeWindow();
  DrawClipboardWindow();
}

void RefreshClipboardWindow() {
  if (TheScrapRecord.changeCount == lastChangeCount) return;
  lastChangeCount = TheScrapRecord.changeCount;
  if (clipboardWindow) InvalidateWholeWindow();
}

void DrawClipboardWindow() {
  if (!clipboardWindow) return;
  previousPort = CurrentPort();
  BeginWindowUpdate(clipboardWindow);
  SetCurrentPort(&clipboardWindow->port);
  Rect box = clipboardWindow->port.portRect;
  box.right = int16_t(box.right - kGrowRoom);
  box.bottom = int16_t(box.bottom - kGrowRoom);
  EraseRectArea(&box);
  // A picture wins over text, even when it then cannot be read; the text is not tried in that
  // case.
  if (ClipboardHasType(FourCC("PICT"))) {
    drawnPicture = AllocHandle(0);
    // Ten bytes are the size word and the four frame words, the least needed to read the frame
    // below.
    if (drawnPicture && ReadClipboardType(drawnPicture, FourCC("PICT")) >= 10) {
      // The picture's own origin does not matter: its frame starts at the box.
      int16_t frame[4];
      std::memcpy(frame, *drawnPicture + 2, 8);
      // A frame of top 20, left 30, bottom 120, right 230 is drawn 200 wide and 100 high from the
      // box's corner, unscaled.
      const Rect at{box.top, box.left, int16_t(box.top + frame[2] - frame[0]),
                    int16_t(box.left + frame[3] - frame[1])};
      (void)DrawPictureGuarded(reinterpret_cast<PicHandle>(drawnPicture), &at);  // keeps what it drew
    }
    if (drawnPicture) FreeHandle(drawnPicture);
    drawnPicture = nullptr;
  } else if (ClipboardHasType(FourCC("TEXT"))) {
    Handle text = AllocHandle(0);
    const int32_t length = text ? ReadClipboardType(text, FourCC("TEXT")) : 0;
    if (length > 0) {
      SetTextFont(kSystemFont);
      SetTextSize(kTextSize);
      SetTextStyle(0);
      // The wrapping code casts offsets to 16 bits, so the limit of 32700 must stay below 32768.
      DrawWrappedText(reinterpret_cast<const uint8_t*>(*text), std::min(length, kClipboardTextLimit), box);
    }
    if (text) FreeHandle(text);
  }
  EndWindowUpdate(clipboardWindow);
  SetCurrentPort(previousPort);
}

// Returns 1 when the message was dealt with and 0 when it was not.
int32_t ClipboardWindowEvent(int16_t message, const EventRecord* event) {
  switch (message) {
    case 1: {
      if (!event || !clipboardWindow) return 0;
      if (event->kind == kUpdateEvent) {
        DrawClipboardWindow();
        return 1;
      }
      if (event->kind != kMouseDown) return 0;
      // A click on the window while it is behind only brings it forward; it does not also act on
      // the part hit.
      if (FrontWindow() != clipboardWindow) {
        BringWindowForward(clipboardWindow);
        return 1;
      }
      WindowPtr hit = nullptr;
      const int16_t part = FindWindowPart(event->point, &hit);
      if (hit != clipboardWindow) return 0;
      if (part == kInGoAway) {
        CloseClipboardWindow();
      } else if (part == kInZoomIn || part == kInZoomOut) {
        DrawClipboardWindow();
      } else if (part == kInDrag || part == kInGrow) {
        // Dragging and growing follow the mouse in the layer; without a
        // screen the window keeps its place and is drawn again.
        DrawClipboardWindow();
      }
      return 1;
    }
    case 2:
      CloseClipboardWindow();
      return 1;
    case 4:
      DrawClipboardWindow();
      return 1;
    default:
      return 0;
  }
}

void CloseClipboardWindow() {
  if (!clipboardWindow) return;
  WindowPtr w = clipboardWindow;
  // Cleared before the window is torn down, so a draw or event call arriving meanwhile finds no
  // window and returns.
  clipboardWindow = nullptr;
  if (drawnPicture) FreeHandle(drawnPicture);
  drawnPicture = nullptr;
  UnregisterWindow(w);
  DisposeWindowRecord(w);
  if (previousPort && previousPort != &w->port) SetCurrentPort(previousPort);
  previousPort = nullptr;
}
