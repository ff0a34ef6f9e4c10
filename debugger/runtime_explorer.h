// The runtime explorer: the administrator's window onto the running server,
// the form "RuntimeInfos" run as a modeless dialog. Its tab shows four pages
// (two while the database runs compiled code): the watch tree with the
// server's categories, the process viewer with the process buttons, the
// breakpoint list and the catch list. At most one explorer is open; the
// server window opens it, asks whether it is open and closes it.
//
// The lists are toolkit widgets kept by a pane host over the dialog's
// window, each placed at the rectangle of its form object ("xWatches",
// "xBreaks", "xCatches") and shown with its page; the process viewer is
// a framework area placed in "vZoneScript" (process_viewer_zone.h). The explorer hands each list the dialog's events
// that fall in it through ExplorerPaneEvent, as a form area's routine would.
//
// Placement: the structure's 'exru' of the current process's user
// (runtime_explorer_rules.h), read at creation and written at closing.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/form_dialog.h"
#include "debugger/runtime_explorer_rules.h"
#include "platform/base/types.h"
#include "toolkit/toolkit.h"

class BreakpointPane;
class CatchPane;
struct AreaEventRecord;
class ProcessViewer;
class ProcessViewerZone;
class WatchTree;

constexpr const char* kExplorerForm = "RuntimeInfos";
constexpr int16_t kExplorerPageTexts = 1107;  // STR#: the page labels
constexpr int16_t kExplorerAlerts = 540;      // STR#: item 1, a chosen process has ended
constexpr int32_t kExplorerPageValue = 519;   // + the page's number
// The process buttons by command (kProcessPause to kProcessAbort).
constexpr const char* kProcessButtons[] = {"bPause", "bResume",       "bTrace", "bHide",
                                           "bShow",  "bBringToFront", "bAbort"};

// The toolkit window object the explorer's lists live in: it keeps them
// over the dialog's window without taking the window's events, which the
// explorer hands on.
class ExplorerPaneHost : public ToolkitWindow {
 public:
  explicit ExplorerPaneHost(WindowPtr window) { toolboxWindow = window; }
  ~ExplorerPaneHost() override = default;
};

// A host area event for a list (the codes of the form's area events):
// 16 the pane, 20 focus query (101), 0 draw, 1 click and 2 double click at
// the point (301), 3 and 5 a key (301; with the command modifier 0x100,
// C, V and X copy, paste and cut), 6 new bounds then draw, 18 the mouse
// position (301), 21 and 22 (de)activation, 30-35 the edit commands -1,
// -2, -3, -4, -6, -5. Any other code comes back unchanged, as every code
// but 20 does without a pane.
struct ExplorerPaneEventBlock {
  int16_t code = 0;
  intptr_t result = 0;
  Point where{0, 0};  // the window's local coordinates
  int16_t modifiers = 0;
  int16_t character = 0;
  Rect rect{0, 0, 0, 0};
};
// Answers the event's result (the code itself when it is not handled).
intptr_t ExplorerPaneEvent(Widget* pane, ExplorerPaneEventBlock* block);

class RuntimeExplorer : public debugger::FormDialog {
 public:
  explicit RuntimeExplorer(bool inOwnProcess);
  ~RuntimeExplorer() override;

  void GetDefaultRect(Rect* rect) override;
  void BeforeOpen() override;
  void AfterOpen() override;
  int32_t ObjectHit(int16_t objectIndex, ConstStringPtr objectName, bool cancelled, bool* stop) override;
  void Closing(bool cancelled) override;
  bool BeforeEvent(EventRecord* event) override;
  void AfterEvent(const EventRecord* event) override;

  // The page shown (1 to 4).
  int16_t CurrentPage();
  void ShowPage(int16_t page);
  int16_t PageCount() const { return int16_t(pageLabels.size()); }
  // The list of the page shown, null on the process page.
  Widget* PaneOfPage(int16_t page) const;
  // The form object whose rectangle a page's list or viewer takes.
  static const char* AreaOfPage(int16_t page);
  // The pop-up's process of item n (1-based), 0 beyond its items.
  int16_t PopupProcess(int32_t item) const;
  // The processes' buttons enabled from the viewer's selection.
  void EnableProcessButtons();
  // The list and viewer of the page shown drawn into the window.
  void DrawPanes();
  // What a process button does to the viewer's selected process.
  void ProcessButton(int32_t command);
  // The pointer at a local point of the window at that tick: resting for 30
  // ticks on a history graph it shows the state of the sample under it in
  // the zone's tip (which goes when the pointer leaves the graph, or after
  // 300 ticks).
  void PointerAt(Point local, uint32_t now);
  // The window of the zone's tip while it is shown, else null.
  WindowPtr TipWindow() const;
  // An update event of the tip's window, drawn now: true when it was one.
  bool UpdateTip(const EventRecord* event);
  // The viewer of the zone, null before the window opens.
  ProcessViewer* Viewer() const;
  // An area event handed to the viewer's zone: true when the zone answers
  // that it used it.
  bool SendZoneEvent(AreaEventRecord* record);

  int32_t refreshRate = 2;
  int16_t chosenProcess = 0;
  std::vector<int16_t> pageLabels;  // each page's number, in tab order
  ProcessViewerZone* viewerZone = nullptr;
  int16_t processesSeen = 0;
  std::vector<int16_t> popupProcesses;  // element n - 1: the process of item n
  ExplorerPaneHost* paneHost = nullptr;
  bool ownProcess = false;
  int16_t storedPage = 1;
  Rect placedRect{0, 0, 0, 0};  // where the window was put (screen)
  bool compiled = false;

 private:
  void FillProcessPopup();
  void ChooseProcess(int16_t process);
  Widget* PaneAt(Point local) const;
  Widget* focusedPane_ = nullptr;
  uint32_t lastClickTicks_ = 0;
  Point lastClick_{-1000, -1000};
};

// Opens the explorer, or brings the open one to the front; nothing when the
// current process's user may not administer the server, while the server is
// busy or while an opening is under way. False when no explorer is open
// afterwards. In own process the explorer runs in a process of its own
// (named by item 8 of STR# 205) that ends when it closes.
bool OpenRuntimeExplorer(bool inOwnProcess);
bool RuntimeExplorerIsOpen();
void CloseRuntimeExplorer();
RuntimeExplorer* OpenExplorer();
// The explorer's shared lists (null while it is closed).
WatchTree* ExplorerWatchTree();
BreakpointPane* ExplorerBreakpointPane();
CatchPane* ExplorerCatchPane();
// The refresh rate last chosen, in seconds.
int32_t ExplorerRefreshRate();
