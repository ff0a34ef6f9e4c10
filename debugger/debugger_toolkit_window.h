// DebuggerWindow: the toolkit window a traced process stops in, one per
// process. Its header strip holds the seven buttons, the running frame's
// label and the stop's reason; below are the call chain pane, the
// expressions pane (the user's watch list, kept as 'dbws') and the objects
// pane (the explorer's default categories), and across the bottom the
// stopped method's lines with the current one marked. The panes' places
// are DebuggerWindowPanes'; the layout is kept per user (debugger_layout.h).
//
// Its modal loop runs on the stopped process's own stack; the buttons, the
// function keys and the close box end it with the command that goes on
// (1 abort, 2 trace, 3 trace into a new process, 4 return to caller, 5 step
// over, 8 no trace); the other commands edit the window:
//   9  show the frame of the given method context    10 watch the given item
//   11 watch the expression of the given text        24 refresh the panes
//   26 watch the method view's selected text          34 save the layout
// Keys: F8 trace, F5 no trace, F6 abort, F7 return to caller, F4 and F10
// step over, F3 save the layout, F9 refresh; Command-T, -R, -K, -U, -S the
// same; Return, when the focused pane leaves it, ends the loop with 3 (the
// trace stays as it is).
#pragma once

#include <cstdint>

#include "debugger/debugger_window.h"
#include "foundation/resources/method_lines_view.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "toolkit/toolkit.h"

class CallChainPane;
class WatchTree;
struct MethodContext;

// The method's lines: a user item over the method view.
class MethodSourcePane : public UserItem {
 public:
  MethodSourcePane() : view(&record) {}
  void Show(MethodContext* context) {
    record.lines.clear();
    if (context != nullptr && context->statements != nullptr) {
      const int32_t slots = HandleByteSize(context->statements) / int32_t(sizeof(Handle));
      for (int32_t s = 0; s < context->statementCount && s < slots; ++s)
        record.lines.push_back(reinterpret_cast<Handle*>(*context->statements)[s]);
    }
    record.currentLine = context != nullptr ? context->currentStatement : 1;
    view.SetMethod(&record);
    Place();
    Invalidate();
  }
  void SetBounds(const Rect* rect, bool redraw) override {
    UserItem::SetBounds(rect, redraw);
    Place();
  }
  void DrawContent() override { view.DrawAll(); }
  // The scroll bars move the view's lines; their ranges follow the view.
  bool ScrollRequest(int16_t part, int16_t current, int16_t* newValue, bool horizontal) override;
  void UpdateBars();
  void Place() {
    record.drawRect = bounds;
    record.textRect = bounds;
    view.Resize();
    UpdateBars();
  }

  MethodRecord record;
  MethodLinesView view;
};

// The edit menus whose items 3-7 act on the focused pane.
constexpr int16_t kDebuggerEditMenus[] = {259, 262};

// The abort button: an icon button that forgets itself in its window when
// it goes.
class AbortButton : public PixmapButton {
 public:
  AbortButton(int16_t iconId, int32_t reference, Widget** slot)
      : PixmapButton(iconId, reference, -1, -1), slot_(slot) {}
  ~AbortButton() override {
    if (slot_ != nullptr && *slot_ == this) *slot_ = nullptr;
  }

 private:
  Widget** slot_;
};

// Window commands besides the stop's.
constexpr int32_t kDebugShowFrame = 9;
constexpr int32_t kDebugWatchItem = 10;
constexpr int32_t kDebugWatchText = 11;
constexpr int32_t kDebugRefreshPanes = 24;
constexpr int32_t kDebugWatchSelection = 26;
constexpr int32_t kDebugSaveLayout = 34;
// The modal loop's end code that goes on with the trace as it is.
constexpr int16_t kDebugKeepTrace = 3;

class DebuggerWindow : public DebuggerWindowPanes {
 public:
  // Bounds in global coordinates and the three splitter percentages.
  DebuggerWindow(const Rect& bounds, int16_t first, int16_t second, int16_t third);
  ~DebuggerWindow() override;

  int16_t BuildItems(const Rect* portRect) override;
  // The separators at the kept proportions of the port rectangle, and the
  // panes laid out between them.
  void SeparatorRects(const Rect& portRect, Rect* main, Rect* vertical, Rect* right) const;
  void PlaceAtProportions();
  void GetDefaultBounds(Rect* rect, int16_t* width, int16_t* height) override;
  bool DoCommand(intptr_t sender, int32_t reference, int32_t value) override;
  bool HandleNotify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) override;
  // A key while the window is not the active one only brings it to the
  // front; otherwise the window's keys, then the focused pane's.
  void KeyDown(const EventRecord* event) override;
  // Tab and Shift-Tab move the focus, Return ends the stop with 3; Escape
  // is left alone (it would cancel, which here would abort).
  bool KeyNotHandled(int16_t character, int16_t modifiers) override;
  // Menu 1 as the toolkit window has it; any other brings the window to the
  // front, and items 3-7 of the edit menus (259, 262) cut, copy, paste,
  // clear and select all in the focused pane.
  bool MenuCommand(int16_t menuId, int16_t item, int16_t modifiers) override;
  void CloseBox(const EventRecord* event) override;
  void WindowIdle() override;

  // A window edit or a stop's command (which ends the modal loop); true.
  bool HandleCommand(int32_t command, int32_t length, intptr_t object);
  // The key as the window maps it; false for a key left to the panes.
  bool HandleKey(int16_t character, int16_t keyCode, int16_t modifiers);
  void ShowMethodInDebugger(MethodContext* context, const DebugStop* stop);
  // The layout and watch set into the process (and the file with write).
  void SaveDebuggerState(bool write);
  // The expressions pane's rows from the process's watch set.
  void RestoreWatchSet();

  int16_t proportions[3] = {50, 50, 50};
  Rect initialBounds{0, 0, 0, 0};
  MethodContext* shownContext = nullptr;
  int16_t shownResource = 0;
  int32_t shownSequence = -1;
  CallChainPane* chainPane = nullptr;
  WatchTree* expressions = nullptr;
  WatchTree* objects = nullptr;
  MethodSourcePane* source = nullptr;
  Str255 frameLabel = {0};
  Str255 reasonText = {0};
  // The frame label and reason's item numbers (1-based) for SetItemText.
  int16_t labelItem = 0;
  int16_t reasonItem = 0;
};

// The front over a DebuggerWindow in a window of the layer; the program
// makes one for each stopped process that shows dialogs. Hiding it keeps
// the window's layout and watch set in the process.
DebuggerFront* MakeToolkitDebuggerFront(MethodContext* context);
// The program's maker: the window where the process shows dialogs, else
// the scripted front.
void InstallToolkitDebuggerFront();
