/*
 * Shows a stopped method in a window with source, call chain, expression and object panes, and
 * returns the command chosen there. InstallToolkitDebuggerFront registers the maker; a
 * ToolkitFront then opens a DebuggerWindow at the saved layout, ShowMethod fills the panes for
 * each stop, and RunModalLoop waits for modalResult. Buttons, command keys and the close box meet
 * in HandleCommand, which records the process commands and carries out the pane commands itself.
 * Hide stores the layout and watch set with the process, where the next window finds them.
 */
#include "debugger/debugger_toolkit_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "debugger/call_chain.h"
#include "debugger/call_chain_pane.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/debugger_layout.h"
#include "debugger/watch_tree.h"
#include "foundation/resources/method_lines_view.h"
#include "foundation/text/dialog_services.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

// The buttons, left to right: their pictures and commands.
constexpr int16_t kButtonCommands[kDebuggerButtonCount] = {kDebugNoTrace, kDebugAbort, kDebugSaveLayout,
                                                          kDebugStepOver, kDebugTrace, kDebugTraceNewProcess,
                                                          kDebugReturnToCaller};

// Function keys by their key codes, and the Command letters they stand for.
struct KeyCommand {
  int16_t keyCode;
  char letter;
};
constexpr KeyCommand kFunctionKeys[] = {{0x78, 'E'}, {0x63, '3'}, {0x76, 'S'}, {0x6D, 'S'}, {0x60, 'R'},
                                        {0x61, 'K'}, {0x62, 'U'}, {0x64, 'T'}, {0x65, '*'}};
// Function keys share this one character, so HandleKey tells them apart by key code.
constexpr int16_t kFunctionKeyCharacter = 16;

// Starts 400 wide and 300 high. The DebuggerWindow constructor replaces it with the bounds it is
// given; later moves of the window are not noted here.
Rect gLastBounds{60, 60, 360, 460};

// The window in the debug manager's refresh broadcast.
class RefreshLink : public ExplorerPane {
 public:
  explicit RefreshLink(DebuggerWindow* window) : window_(window) {}
  // The debug manager holds this small object, not the window, so it must be unregistered before
  // either goes.
  void Message(int32_t message) override { window_->HandleMessage(0, message, 0, 0); }

 private:
  DebuggerWindow* window_;
};

std::unique_ptr<RefreshLink>& LinkOf(DebuggerWindow* window);

struct LinkEntry {
  DebuggerWindow* window;
  std::unique_ptr<RefreshLink> link;
};
std::vector<LinkEntry>& Links() {
  static std::vector<LinkEntry> links;
  return links;
}
// Finds the window's entry or adds one with an empty link. The reference points into the vector
// and holds only until an entry is added or erased.
std::unique_ptr<RefreshLink>& LinkOf(DebuggerWindow* window) {
  for (LinkEntry& e : Links())
    if (e.window == window) return e.link;
  Links().push_back(LinkEntry{window, nullptr});
  return Links().back().link;
}
void DropLink(DebuggerWindow* window) {
  std::vector<LinkEntry>& links = Links();
  for (size_t i = 0; i < links.size(); ++i)
    if (links[i].window == window) {
      // Unregistering comes first, because erasing the entry destroys the link the manager knows.
      if (TheDebugManager() != nullptr) TheDebugManager()->UnregisterPane(links[i].link.get());
      links.erase(links.begin() + int32_t(i));
      return;
    }
}

}  // namespace

DebuggerWindow::DebuggerWindow(const Rect& bounds, int16_t first, int16_t second, int16_t third)
    : initialBounds(bounds) {
  proportions[0] = first;
  proportions[1] = second;
  proportions[2] = third;
  gLastBounds = bounds;
  std::unique_ptr<RefreshLink>& link = LinkOf(this);
  // The slot is filled before registration, so the manager gets the address of the finished link.
  link = std::make_unique<RefreshLink>(this);
  if (TheDebugManager() != nullptr) TheDebugManager()->RegisterPane(link.get());
}

DebuggerWindow::~DebuggerWindow() { DropLink(this); }

void DebuggerWindow::GetDefaultBounds(Rect* rect, int16_t* width, int16_t* height) {
  *rect = gLastBounds;
  *width = 400;
  *height = 300;
}

namespace {

// Returns null when the widget was not made or its Init failed, and deletes it in the second case.
// Callers must therefore test each pane before use.
Widget* Adopt(ToolkitWindow* window, Widget* widget, Rect r) {
  if (widget != nullptr && widget->Init(window, &r, true, nullptr, nullptr, -1) < 0) {
    delete widget;
    return nullptr;
  }
  return widget;
}

}  // namespace

// Splits the area below the button strip with bars 5 pixels thick. For a port 300 high and 400
// wide with all proportions at 50, below is 30, mainTop 30 + 135 = 165, verticalLeft 200 and
// rightTop 30 + 67 = 97. The vertical bar ends at the main one, and the right bar starts at the
// vertical one.
void DebuggerWindow::SeparatorRects(const Rect& p, Rect* main, Rect* vertical, Rect* right) const {
  const int32_t width = p.right - p.left;
  const int32_t below = p.top + kDebuggerStripHeight;
  const int16_t mainTop = int16_t(below + (p.bottom - below) * proportions[0] / 100);
  const int16_t verticalLeft = int16_t(p.left + width * proportions[1] / 100);
  const int16_t rightTop = int16_t(below + (mainTop - below) * proportions[2] / 100);
  *main = Rect{mainTop, p.left, int16_t(mainTop + 5), p.right};
  *vertical = Rect{int16_t(below), verticalLeft, mainTop, int16_t(verticalLeft + 5)};
  *right = Rect{rightTop, verticalLeft, int16_t(rightTop + 5), p.right};
}

void DebuggerWindow::PlaceAtProportions() {
  // Needs all three separators: one that failed to be made leaves the whole arrangement as it is.
  if (toolboxWindow == nullptr || mainSeparator == nullptr || verticalSeparator == nullptr ||
      rightSeparator == nullptr)
    return;
  Rect main, vertical, right;
  SeparatorRects(toolboxWindow->port.portRect, &main, &vertical, &right);
  mainSeparator->SetBounds(&main, false);
  verticalSeparator->SetBounds(&vertical, false);
  rightSeparator->SetBounds(&right, false);
  Changed();
}

int16_t DebuggerWindow::BuildItems(const Rect* portRect) {
  const Rect p = *portRect;
  Rect main, vertical, right;
  // Only the separators start at their real places; the other widgets below get provisional
  // rectangles.
  SeparatorRects(p, &main, &vertical, &right);
  const Rect small{0, 0, 10, 10};

  headerBackground = Adopt(this, NewWidgetOfKind(kKindRect), small);
  source = static_cast<MethodSourcePane*>(Adopt(this, new MethodSourcePane, small));
  // The same pane under two pointers, one with its own type for the calls made here. The chain,
  // expression and object panes are kept the same way, so each pair must change together.
  sourcePane = source;
  // A bar's kind follows its shape when it is made.
  sourceVerticalBar = Adopt(this, new ScrollBarWidget, Rect{0, 0, 60, 16});
  sourceHorizontalBar = Adopt(this, new ScrollBarWidget, Rect{0, 0, 16, 60});
  if (source != nullptr) {
    if (sourceVerticalBar != nullptr) source->AttachVerticalBar(sourceVerticalBar);
    if (sourceHorizontalBar != nullptr) source->AttachHorizontalBar(sourceHorizontalBar);
  }
  chainPane = static_cast<CallChainPane*>(Adopt(this, new CallChainPane, Rect{0, 0, 60, 60}));
  upperLeftPane = chainPane;
  expressions = static_cast<WatchTree*>(Adopt(this, new WatchTree(true), Rect{0, 0, 60, 60}));
  upperRightPane = expressions;
  objects = static_cast<WatchTree*>(Adopt(this, new WatchTree(false), Rect{0, 0, 60, 60}));
  lowerRightPane = objects;
  mainSeparator = static_cast<SeparatorWidget*>(Adopt(this, NewWidgetOfKind(kKindSeparator), main));
  verticalSeparator = static_cast<SeparatorWidget*>(Adopt(this, NewWidgetOfKind(kKindSeparator), vertical));
  rightSeparator = static_cast<SeparatorWidget*>(Adopt(this, NewWidgetOfKind(kKindSeparator), right));
  for (int32_t i = 0; i < kDebuggerButtonCount; ++i) {
    // The abort button gets the address of its slot, because the slot itself is filled only after
    // the button has been adopted.
    Widget* button = kButtonCommands[i] == kDebugAbort
                         ? new AbortButton(kDebuggerButtonPictures[i], kButtonCommands[i], &buttons[i])
                         : new PixmapButton(kDebuggerButtonPictures[i], kButtonCommands[i], -1, -1);
    buttons[i] = Adopt(this, button, Rect{0, 0, 22, 22});
  }
  int32_t index = 0;
  const Rect label{0, 0, 14, 400};
  firstHeaderText = NewStaticText(&label, true, frameLabel, nullptr, &index);
  // The index counts from 0 and is stored one higher, so ShowMethodInDebugger can take 0 as no
  // item.
  labelItem = int16_t(index + 1);
  secondHeaderText = NewStaticText(&label, true, reasonText, nullptr, &index);
  reasonItem = int16_t(index + 1);
  if (objects != nullptr) objects->rows.DefaultRows();
  // Works on the expressions tree made above, so it cannot run earlier.
  RestoreWatchSet();
  return 0;
}

void DebuggerWindow::RestoreWatchSet() {
  DebugProcessState* process = CurrentDebugState();
  if (expressions != nullptr && process != nullptr && process->watchSet != nullptr)
    expressions->rows.RestoreRows(process->watchSet);
}

bool DebuggerWindow::DoCommand(intptr_t sender, int32_t reference, int32_t value) {
  // A button is known by its address as sender, and its reference is then the command. Other
  // senders go to the base class.
  for (Widget* button : buttons)
    if (reinterpret_cast<intptr_t>(button) == sender) return HandleCommand(reference, 0, 0);
  return DebuggerWindowPanes::DoCommand(sender, reference, value);
}

bool DebuggerWindow::HandleNotify(CommandTarget* sender, int32_t code, int32_t value, intptr_t data) {
  if ((code == kDebugShowFrame || code == kDebugWatchItem) && data != 0) return HandleCommand(code, 0, data);
  return DebuggerWindowPanes::HandleNotify(sender, code, value, data);
}

bool DebuggerWindow::HandleCommand(int32_t command, int32_t length, intptr_t object) {
  switch (command) {
    // These are only recorded: RunModalLoop returns the number, and ApplyDebuggerCommand acts on
    // it once the loop is over.
    case kDebugAbort:
    case kDebugTrace:
    case kDebugTraceNewProcess:
    case kDebugReturnToCaller:
    case kDebugStepOver:
    case kDebugNoTrace: modalResult = command; return true;
    case kDebugShowFrame:
      // No stop goes along, so the reason text comes from the call chain alone.
      if (object != 0) ShowMethodInDebugger(reinterpret_cast<MethodContext*>(object), nullptr);
      return true;
    case kDebugWatchItem:
      if (object != 0 && expressions != nullptr) {
        expressions->rows.AddItem(reinterpret_cast<ExplorerItem*>(object));
        expressions->Invalidate();
      }
      return true;
    case kDebugWatchText:
      if (object != 0) {
        // The text handle is taken over with the command and freed below even when it is not
        // added, for instance when length is 0 or larger than the handle.
        Handle text = reinterpret_cast<Handle>(object);
        if (expressions != nullptr && length > 0 && HandleByteSize(text) >= length)
          expressions->rows.AddExpression(reinterpret_cast<const uint8_t*>(*text), length);
        FreeHandle(text);
        if (expressions != nullptr) expressions->Invalidate();
      }
      return true;
    case kDebugRefreshPanes:
      for (WatchTree* tree : {expressions, objects})
        if (tree != nullptr) {
          tree->rows.RefreshRows(1);
          tree->Invalidate();
        }
      return true;
    case kDebugWatchSelection:
      if (source != nullptr && expressions != nullptr) {
        // The selection arrives in a handle of its own, which is freed here after use; null means
        // there is nothing to add.
        Handle text = source->view.DragData(FourCC("text"));
        if (text != nullptr) {
          expressions->rows.AddExpression(reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text));
          FreeHandle(text);
          expressions->Invalidate();
        }
      }
      return true;
    // True also writes the structure file, whereas Hide passes false and keeps the data in memory.
    case kDebugSaveLayout: SaveDebuggerState(true); return true;
    default: return true;
  }
}

// Brings function keys and Command keys to one letter, then to a command. False means the key is
// not a shortcut, and KeyDown passes it to the base class.
bool DebuggerWindow::HandleKey(int16_t character, int16_t keyCode, int16_t modifiers) {
  char letter = 0;
  if (character == kFunctionKeyCharacter) {
    for (const KeyCommand& key : kFunctionKeys)
      if (key.keyCode == keyCode) letter = key.letter;
    if (letter == 0) return false;
  } else if (modifiers & kCommandKey) {
    // Lower case is folded, so Command-t and Command-T both trace; digits and signs pass
    // unchanged.
    letter = char(character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character);
  } else {
    return false;
  }
  switch (letter) {
    // Answers true so that the key is used up and does not reach a pane.
    case 'E': return true;  // nothing
    case '3': return HandleCommand(kDebugSaveLayout, 0, 0);
    case 'S': return HandleCommand(kDebugStepOver, 0, 0);
    case 'R': return HandleCommand(kDebugNoTrace, 0, 0);
    case 'K': return HandleCommand(kDebugAbort, 0, 0);
    case 'U': return HandleCommand(kDebugReturnToCaller, 0, 0);
    case 'T': return HandleCommand(kDebugTrace, 0, 0);
    case '*': return HandleCommand(kDebugRefreshPanes, 0, 0);
    case 'D': return HandleCommand(kDebugWatchSelection, 0, 0);
    case 'A': SelectAll(); return true;
    case 'C': Copy(); return true;
    case 'V': Paste(); return true;
    case 'X': Cut(); return true;
    default: return false;
  }
}

void DebuggerWindow::KeyDown(const EventRecord* event) {
  if (event == nullptr) return;
  // A key that arrives while the window is not the active one only brings it forward; the key
  // itself is dropped.
  if (toolboxWindow != nullptr && toolboxWindow->hilited == 0) {
    if (DialogServices().SelectProcessWindow != nullptr)
      DialogServices().SelectProcessWindow(toolboxWindow);
    else
      SelectWindowRecord(toolboxWindow);
    return;
  }
  // The character is the message's low byte and the key code the next one: 0x7810 gives character
  // 16 and key code 0x78, which kFunctionKeys turns into E.
  const int16_t character = int16_t(event->message & 0xFF);
  const int16_t keyCode = int16_t((event->message >> 8) & 0xFF);
  if (!HandleKey(character, keyCode, int16_t(event->modifiers))) DebuggerWindowPanes::KeyDown(event);
}

bool DebuggerWindow::KeyNotHandled(int16_t character, int16_t modifiers) {
  switch (character) {
    case '\t':
      if (modifiers & kShiftKey)
        FocusPrevious();
      else
        FocusNext();
      return true;
    // Return ends with a result of its own instead of a button's command.
    case '\r': modalResult = kDebugKeepTrace; return true;
    default: return false;  // Escape too
  }
}

bool DebuggerWindow::MenuCommand(int16_t menuId, int16_t item, int16_t modifiers) {
  // Menu 1 belongs to the base class. Any other menu first brings the window forward, and one
  // outside kDebuggerEditMenus is then used up without effect.
  if (menuId == 1) return DebuggerWindowPanes::MenuCommand(menuId, item, modifiers);
  if (toolboxWindow != nullptr && DialogServices().SelectProcessWindow != nullptr)
    DialogServices().SelectProcessWindow(toolboxWindow);
  bool editMenu = false;
  for (int16_t menu : kDebuggerEditMenus) editMenu = editMenu || menu == menuId;
  if (!editMenu) return true;
  switch (item) {
    case 3: Cut(); break;
    case 4: Copy(); break;
    case 5: Paste(); break;
    case 6: Clear(); break;
    case 7: SelectAll(); break;
    default: break;
  }
  return true;
}

// Closing counts as the no trace command, so the process runs on and the loop gets a result.
void DebuggerWindow::CloseBox(const EventRecord*) { HandleCommand(kDebugNoTrace, 0, 0); }

void DebuggerWindow::WindowIdle() {
  DebugProcessState* process = CurrentDebugState();
  // There is no yield while the state's evaluating flag is set; without a state the yield still
  // takes place.
  if (process == nullptr || !process->evaluating) YieldIfDue();
  DebuggerWindowPanes::WindowIdle();
}

// Fills all panes for one method, at a stop or when another frame is chosen. A null context
// changes nothing.
void DebuggerWindow::ShowMethodInDebugger(MethodContext* context, const DebugStop* stop) {
  if (context == nullptr) return;
  CallChainEntry entry;
  bool renew = shownContext == nullptr;
  // The chain entry's sequence number is compared as well as the context, so the label is renewed
  // when the same context address belongs to a new call.
  if (CurrentCallChain().FindByMethod(context, &entry) && entry.sequence != shownSequence) {
    shownSequence = entry.sequence;
    renew = true;
  }
  shownContext = context;
  shownResource = context->resourceId;
  // Drops any earlier result, so showing another frame does not count as a command.
  modalResult = 0;
  if (source != nullptr) source->Show(context);
  for (WatchTree* tree : {expressions, objects})
    if (tree != nullptr) {
      tree->rows.SetWatchContext(context);
      tree->rows.RefreshRows(0);
      tree->Invalidate();
    }
  if (chainPane != nullptr) chainPane->RefillIfChanged();
  // The label is rebuilt only for a new entry, while the reason below is set each time.
  if (renew) {
    frameLabel[0] = 0;
    if (entry.frame != nullptr) entry.frame->GetLabel(frameLabel, 255, false);
    if (labelItem > 0) SetItemText(labelItem, frameLabel);
  }
  CurrentCallChain().GetReasonText(reasonText, 256);
  // The chain's own reason goes first; the stop's text is used only where that is empty. It is cut
  // at 255 bytes, the most a length byte can count.
  if (stop != nullptr && reasonText[0] == 0) {
    const size_t n = std::min<size_t>(stop->reason.size(), 255);
    std::memcpy(reasonText + 1, stop->reason.data(), n);
    reasonText[0] = uint8_t(n);
  }
  if (reasonItem > 0) SetItemText(reasonItem, reasonText);
}

void DebuggerWindow::SaveDebuggerState(bool write) {
  DebuggerLayout layout;
  // Stands in when there is no toolbox window to measure.
  layout.bounds = initialBounds;
  if (toolboxWindow != nullptr) {
    // LocalToGlobalPoint works in the current port, so this window's port is made current and the
    // former one put back afterwards.
    GrafPtr saved = CurrentPort();
    SetCurrentPort(&toolboxWindow->port);
    const Rect port = toolboxWindow->port.portRect;
    Point topLeft{port.top, port.left};
    Point bottomRight{port.bottom, port.right};
    LocalToGlobalPoint(&topLeft);
    LocalToGlobalPoint(&bottomRight);
    layout.bounds = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    if (mainSeparator != nullptr && verticalSeparator != nullptr && rightSeparator != nullptr) {
      // The splitters in the same global coordinates as the bounds.
      const int16_t dv = int16_t(topLeft.v - port.top), dh = int16_t(topLeft.h - port.left);
      // A main splitter at local 165, in a port whose top 0 lies at global 60, becomes 225. With a
      // global bottom of 360 that gives (225 - 90) x 100 / 270 = 50, the value it was placed with.
      ComputeProportions(&layout, int16_t(mainSeparator->bounds.top + dv), int16_t(verticalSeparator->bounds.left + dh),
                         int16_t(rightSeparator->bounds.top + dv));
      // Kept in the window as well, so that a later PlaceAtProportions uses the splitters' present
      // places.
      proportions[0] = layout.first;
      proportions[1] = layout.second;
      proportions[2] = layout.third;
    }
    SetCurrentPort(saved);
  } else {
    layout.first = proportions[0];
    layout.second = proportions[1];
    layout.third = proportions[2];
  }
  if (expressions != nullptr) layout.expressionsSetting = expressions->DisplaySetting();
  if (objects != nullptr) layout.objectsSetting = objects->DisplaySetting();
  // This handle and the layout's are both taken over by the call below, so neither is freed here.
  Handle watchSet = expressions != nullptr ? expressions->rows.SaveRows(false) : nullptr;
  (void)::SaveDebuggerState(WriteDebuggerLayout(layout), watchSet, write);
}

bool MethodSourcePane::ScrollRequest(int16_t part, int16_t current, int16_t* newValue, bool horizontal) {
  // A dragged thumb brings its target in newValue; the other parts start from the current
  // position. newValue is written only if the view scrolled.
  int16_t position = part == kPartThumb ? *newValue : current;
  if (!view.Scroll(part, &position, horizontal)) return false;
  *newValue = position;
  return true;
}

void MethodSourcePane::UpdateBars() {
  // With 100 lines and 30 visible the range is 0 to 70. A method shorter than the pane would give
  // a negative end, which max turns into 0.
  if (auto* bar = dynamic_cast<ScrollBarWidget*>(verticalBar))
    bar->SetRange(0, int16_t(std::max(0, view.lineCount - view.visibleCount)), view.visibleCount);
  // The page size is held at 1 or more even when the pane has no width yet.
  if (auto* bar = dynamic_cast<ScrollBarWidget*>(horizontalBar))
    bar->SetRange(0, view.maxHorizontalOffset, int16_t(std::max(1, bounds.right - bounds.left)));
}

// --- The front --------------------------------------------------------------

namespace {

class ToolkitFront : public DebuggerFront {
 public:
  explicit ToolkitFront(bool ignoreSaved) {
    DebuggerLayout layout;
    layout.bounds = gLastBounds;
    // The handle stays the process's and is only read here.
    Handle kept = ignoreSaved ? nullptr : LoadDebuggerState();
    const bool read = kept != nullptr && ReadDebuggerLayout(kept, &layout);
    if (!read) {
      // Without a usable record the window takes the last one's top left corner, but the standard
      // height of 300 and width of 400.
      layout = DebuggerLayout{};
      layout.bounds = Rect{gLastBounds.top, gLastBounds.left, int16_t(gLastBounds.top + 300),
                           int16_t(gLastBounds.left + 400)};
    }
    if (ignoreSaved) {
      // Has to happen before the window opens, because RestoreWatchSet would otherwise fill the
      // expressions from this set.
      DebugProcessState* process = CurrentDebugState();
      if (process != nullptr && process->watchSet != nullptr) {
        FreeHandle(process->watchSet);
        process->watchSet = nullptr;
      }
    }
    window_ = new DebuggerWindow(layout.bounds, layout.first, layout.second, layout.third);
    // The first byte is the length, 8. The literal is in two parts because D, e and b are hex
    // digits and would be read into the escape.
    static const uint8_t kTitle[] = "\x08" "Debugger";
    // Made invisible; ShowMethod brings it up once there is a stop to show.
    windowRecord_ = NewWindowRecord(nullptr, &layout.bounds, kTitle, false, 8, reinterpret_cast<WindowPtr>(-1), true, 0);
    // Leaves opened_ false; the maker sees this and deletes the front, and the destructor releases
    // what was made so far.
    if (windowRecord_ == nullptr || window_->Open(windowRecord_) != 0) return;
    // The trees exist only after BuildItems, so their settings wait until the window is open.
    if (read) {
      if (window_->expressions != nullptr) window_->expressions->SetDisplaySetting(layout.expressionsSetting);
      if (window_->objects != nullptr) window_->objects->SetDisplaySetting(layout.objectsSetting);
    }
    opened_ = true;
  }
  ~ToolkitFront() override {
    // The window goes before the record it was opened on.
    delete window_;
    if (windowRecord_ != nullptr) DisposeWindowRecord(windowRecord_);
  }
  void ShowMethod(const DebugStop& stop) override {
    if (!opened_) return;
    ShowWindowRecord(windowRecord_);
    SelectWindowRecord(windowRecord_);
    // A window the program's window calls made without a size until shown
    // gets its panes at the kept proportions of its first real size.
    if (!placed_ && windowRecord_->port.portRect.bottom > windowRecord_->port.portRect.top) {
      // InvalRect works on the current port, so the port is switched for the placement and then
      // restored.
      GrafPtr saved = CurrentPort();
      SetCurrentPort(&windowRecord_->port);
      window_->PlaceAtProportions();
      InvalRect(&windowRecord_->port.portRect);
      SetCurrentPort(saved);
      // Once only: at later stops the splitters stay where the user has dragged them.
      placed_ = true;
    }
    visible_ = true;
    window_->ShowMethodInDebugger(stop.context, &stop);
    RecordStop(stop);
  }
  int16_t RunModalLoop(bool* shift) override {
    *shift = false;
    if (!opened_) return kDebugNoTrace;
    // A result left from the last stop must not end this loop.
    window_->modalResult = 0;
    RunToolkitWindowModal(window_);
    *shift = (CurrentModifiers() & kShiftKey) != 0;
    const int32_t result = window_->modalResult;
    // A loop that ended without a command counts as no trace, so the process runs on.
    return result == 0 ? kDebugNoTrace : int16_t(result);
  }
  // The window goes out of sight: its layout and watch set stay with the
  // process for its next window. (Not when it is destroyed: that happens
  // while the process's debug state itself goes.)
  void Hide() override {
    // Saves only a window that was on screen, so a second Hide does not store it again.
    if (opened_ && visible_) window_->SaveDebuggerState(false);
    if (windowRecord_ != nullptr) HideWindowRecord(windowRecord_);
    visible_ = false;
  }
  bool Visible() const override { return visible_; }
  bool Opened() const { return opened_; }

 private:
  DebuggerWindow* window_ = nullptr;
  WindowPtr windowRecord_ = nullptr;
  bool opened_ = false;
  bool visible_ = false;
  bool placed_ = false;
};

DebuggerFront* ScriptedOrToolkit(MethodContext* context) {
  // A process that shows no dialogs gets the scripted front, so it does not wait for a user at a
  // window.
  if (!ProcessShowsDialogs()) return MakeScriptedFront(context);
  return MakeToolkitDebuggerFront(context);
}

}  // namespace

DebuggerFront* MakeToolkitDebuggerFront(MethodContext*) {
  // Shift held while the window is being made skips the saved layout and watch set. This is
  // separate from the Shift that RunModalLoop reads after a command.
  const bool shift = (CurrentModifiers() & kShiftKey) != 0;
  auto* front = new ToolkitFront(shift);
  // Null tells OpenDebuggerWindow that there is no window, and BreakIntoDebugger then lets the
  // process run on.
  if (!front->Opened()) {
    delete front;
    return nullptr;
  }
  return front;
}

void InstallToolkitDebuggerFront() { InstallDebuggerWindowMaker(ScriptedOrToolkit); }
