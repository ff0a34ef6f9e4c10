// DebuggerWindowPanes: the part of the debugger's window that places its
// panes, separators, header buttons and texts, and that answers the
// debugger's breakpoints-changed message. The debugger's window class
// derives from it, builds the widgets below (before the first layout) and
// adds everything else.
//
// The toolkit's layout hook is ToolkitWindow::Changed (run when the window is
// attached, after a grow-box resize or a zoom, and after a separator was
// dragged); here it runs LayoutPanes. A message sent through Notify reaches
// HandleMessage first; what it leaves unhandled goes the toolkit's way
// (HandleNotify), so the widgets' own notifications still arrive.
//
// Geometry is in the window's local coordinates, read afresh from the port
// rectangle at every layout. The separators' positions are the layout's only
// memory between calls: they keep their distance from the window's top and
// left and are pushed in only when the window gets too small for them.
//
// The widgets are the window's (its item list owns them); the pointers here
// only name them, in the order the window holds them.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "toolkit/widgets/widget.h"
#include "toolkit/widgets_static/static_widgets.h"
#include "toolkit/windows/toolkit_window.h"

// The debugger's message that the breakpoints changed: the source pane is
// redrawn at the next update.
constexpr int32_t kBreakpointsChangedMessage = 4242;

// The header strip's height and the header buttons' pictures, left to right.
constexpr int16_t kDebuggerHeaderHeight = 35;
constexpr int32_t kDebuggerButtonCount = 7;
constexpr int16_t kDebuggerButtonPictures[kDebuggerButtonCount] = {856, 853, 10002, 855,
                                                                  854, 876, 863};

class DebuggerWindowPanes : public ToolkitWindow {
 public:
  // Size limits of at least 200 by 200 and at most 10000 by 10000 pixels.
  DebuggerWindowPanes();

  // Places every widget below for the current port rectangle. Nothing while
  // one of them is missing.
  virtual void LayoutPanes();
  // Message 4242 invalidates the source pane and answers true; any other
  // message answers false and does nothing.
  bool HandleMessage(intptr_t sender, intptr_t message, intptr_t value1, intptr_t value2) override;

  // The toolkit's paths into the two operations above.
  void Changed() override;
  bool Notify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) override;

  Rect headerRect = {0, 0, 0, 0};
  Widget* headerBackground = nullptr;  // 'Rect'
  Widget* sourcePane = nullptr;        // 'code'
  Widget* sourceVerticalBar = nullptr;
  Widget* sourceHorizontalBar = nullptr;
  Widget* upperRightPane = nullptr;
  Widget* lowerRightPane = nullptr;   // a list
  Widget* upperLeftPane = nullptr;    // a list
  SeparatorWidget* mainSeparator = nullptr;      // across, above the source pane
  SeparatorWidget* verticalSeparator = nullptr;  // left of the two right-hand panes
  SeparatorWidget* rightSeparator = nullptr;     // between the two right-hand panes
  Widget* buttons[kDebuggerButtonCount] = {};    // 'Pixb', in kDebuggerButtonPictures order
  Widget* firstHeaderText = nullptr;   // 'sTxt'
  Widget* secondHeaderText = nullptr;  // 'sTxt'

 private:
  bool PanesExist() const;
};
