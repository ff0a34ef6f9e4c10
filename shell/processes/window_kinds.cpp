/*
 * Maps a window's four-character kind to a registered routine and sends that window's messages
 * there. A window's table entry keeps the kind code and a registry index, which
 * SendWindowKindMessage turns back into a callback. A changed or closed message can then also show
 * or hide whole groups of windows. InitWindowKinds has to run before other registrations, because
 * index 0 doubles as the fallback for unknown kinds. The remaining helpers track clicks, draw,
 * grow and zoom the current form window, stop a process and free nested field buffers.
 */
#include "shell/processes/window_kinds.h"

#include <vector>

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "platform/gfx/raster_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/shapes.h"
#include "platform/time/clock.h"
#include "shell/processes/process_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_services.h"
#include "shell/processes/process_waits.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"

namespace {

struct KindEntry {
  uint32_t kind;
  WindowKindCallback callback;
  int16_t rect[4];  // right, bottom, left, top
  uint8_t broadcast;
};

// Window entries store positions in this vector, so kinds are only appended or cleared all
// together; removing one from the middle would redirect the windows of later kinds.
std::vector<KindEntry> kindRegistry;

// Attaching one of these kinds also marks the window's entry as a design window.
constexpr uint32_t kDesignKinds[] = {FourCC("FORM"), FourCC("ORGA"), FourCC("PASS"), FourCC("PROC"),
                                     FourCC("SRCH"), FourCC("STRU"), FourCC("TASK")};

// Null stands both for a window without an entry and for an entry whose kind code is 0, so callers
// need a single test.
WindowEntry* KindEntryOf(WindowPtr window) {
  WindowEntry* entry = nullptr;
  FindWindowEntry(window, false, &entry);
  return entry && entry->kindCode ? entry : nullptr;
}

bool IsDesignKind(uint32_t kind) {
  for (uint32_t k : kDesignKinds) {
    if (k == kind) return true;
  }
  return false;
}

// Top and left edges count as inside, bottom and right do not: a rectangle from 10 to 20 holds 10
// through 19.
bool PtInside(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// One pass of the group rule; true when a window changed.
bool GroupPass(int32_t value) {
  bool changed = false;
  for (int16_t i = 1; i <= WindowEntryCount(); ++i) {
    WindowEntry* e = WindowEntryAt(i);
    // Windows without a kind, or with group value 0, are left out of the rule and keep their
    // visibility.
    if (!e->kindCode || e->groupValue == 0) continue;
    WindowPtr w = e->window;
    // With value 5, a hidden window of group 5 is shown and a visible one of group 7 is hidden.
    // The hiddenByGroup mark records that this rule did the hiding.
    if (e->groupValue == value && !w->visible) {
      e->hiddenByGroup = 0;
      ShowProcessWindow(w);
      changed = true;
    } else if (e->groupValue != value && w->visible) {
      HideWindowRecord(w);
      e->hiddenByGroup = 1;
      changed = true;
    }
  }
  return changed;
}

}  // namespace

void InitWindowKinds() {
  // The dialog kind goes in right after the clearing so that it gets index 0, the one
  // FindWindowKindIndex answers for an unknown kind.
  kindRegistry.clear();
  RegisterWindowKind(kDialogWindowKindCode, nullptr, DialogKindCallback, 0);
}

// Duplicates are not merged: a kind registered twice has two entries, and lookups by kind find the
// earlier one.
void RegisterWindowKind(uint32_t kind, const Rect* rect, WindowKindCallback callback, uint8_t broadcast) {
  KindEntry e{kind, callback, {0, 0, 0, 0}, broadcast};
  if (rect) {
    e.rect[0] = rect->right;
    e.rect[1] = rect->bottom;
    e.rect[2] = rect->left;
    e.rect[3] = rect->top;
  }
  kindRegistry.push_back(e);
}

// An answer of 0 means either the first kind or no match, so it can't be used to test whether a
// kind is registered.
int16_t FindWindowKindIndex(uint32_t kind) {
  for (size_t i = 0; i < kindRegistry.size(); ++i) {
    if (kindRegistry[i].kind == kind) return int16_t(i);
  }
  return 0;
}

int16_t WindowKindCount() { return int16_t(kindRegistry.size()); }

// The index is resolved here, once. A kind registered after this call leaves the window on index 0
// until its kind is set again. The design mark is only ever set here, so attaching another kind
// later does not take it away.
void AttachWindowKind(WindowPtr window, uint32_t kind, int32_t groupValue) {
  WindowEntry* entry = nullptr;
  if (!FindWindowEntry(window, false, &entry)) return;
  entry->kindUpdate = KindUpdateCallback;
  entry->kindClick = KindClickCallback;
  entry->groupValue = groupValue;
  entry->kindIndex = FindWindowKindIndex(kind);
  entry->kindCode = kind;
  if (IsDesignKind(kind)) entry->designWindow = 1;
}

// Group value 0 keeps the window out of the show and hide passes.
void SetWindowKind(WindowPtr window, uint32_t kind) { AttachWindowKind(window, kind, 0); }

// Changes only the code and index; the update and click callbacks, the group value and the design
// mark stay as they were.
void SetWindowKindCode(WindowPtr window, uint32_t kind) {
  WindowEntry* entry = nullptr;
  if (!FindWindowEntry(window, false, &entry)) return;
  entry->kindIndex = FindWindowKindIndex(kind);
  entry->kindCode = kind;
}

uint32_t GetWindowKindCode(WindowPtr window) {
  WindowEntry* entry = KindEntryOf(window);
  return entry ? entry->kindCode : 0;
}

WindowKindCallback GetWindowKindCallback(const WindowEntry* entry) {
  if (!entry || !entry->kindCode || kindRegistry.empty()) return nullptr;
  // The cast turns a negative index into a huge one, so -1 as well as an index past the end falls
  // back to entry 0. That entry exists because an empty registry has already returned null.
  const size_t index = size_t(entry->kindIndex) < kindRegistry.size() ? size_t(entry->kindIndex) : 0;
  return kindRegistry[index].callback;
}

// The answer says whether the window has a kind, not what the routine returned, and it is true
// even when the kind's callback is null.
bool SendWindowKindMessage(int16_t message, ConstStringPtr text, WindowPtr window, void* data) {
  WindowEntry* entry = KindEntryOf(window);
  if (!entry) return false;
  // Read before the callback runs, because the callback may change or close the window; the entry
  // is not touched after it. A window without a group uses its kind code as the value.
  const int32_t group = entry->groupValue ? entry->groupValue : int32_t(entry->kindCode);
  if (WindowKindCallback callback = GetWindowKindCallback(entry)) {
    callback(window, WindowReference(window), message, text, data);
  }
  if (message == kKindChangedMessage) {
    // Bringing one group forward hides the windows of the other groups, so this is left alone
    // while the application is in the background.
    if (!ApplicationInBackground()) ShowGroup(group);
  } else if (message == kKindClosedMessage) {
    WindowPtr front = FrontVisibleWindow();
    // No group has value 0, so this hides every grouped window once the front window is missing or
    // has no kind.
    if (!(front && GetWindowKindCode(front))) ShowGroup(0);
  }
  return true;
}

// Makes up an update event for the window, so that a kind routine gets updates in the same form as
// other events. The port is switched around the call so that drawing lands in this window.
void KindUpdateCallback(WindowPtr window) {
  EventRecord update{};
  update.kind = kUpdateEvent;
  update.message = reinterpret_cast<intptr_t>(window);
  update.ticks = CurrentTicks();
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&window->port);
  SendWindowKindMessage(kKindUpdateMessage, nullptr, window, &update);
  SetCurrentPort(saved);
}

void KindClickCallback(const EventRecord* event) {
  // Stays null when the point is over no window, and the click is then dropped.
  WindowPtr window = nullptr;
  FindWindowPart(event->point, &window);
  if (window) SendWindowKindMessage(kKindEventMessage, nullptr, window, const_cast<EventRecord*>(event));
}

int32_t KindActivate(WindowPtr window, const EventRecord* event) {
  return SendWindowKindMessage(kKindEventMessage, nullptr, window, const_cast<EventRecord*>(event)) ? 1 : 0;
}

int32_t DialogKindCallback(WindowPtr, intptr_t, int16_t, ConstStringPtr, void*) { return 0; }

// The visitor stops the walk by answering true, and that window is returned. The next link is read
// after the visitor returns, so a visitor must not dispose of a window it lets pass.
WindowPtr ForEachKindWindow(KindWindowVisitor visitor, void* data) {
  for (WindowPtr w = FirstWindowRecord(); w; w = w->nextWindow) {
    WindowEntry* entry = KindEntryOf(w);
    if (entry && visitor(entry, w, data)) return w;
  }
  return nullptr;
}

// Matches the group value, not the kind code. The lambda has to be captureless to serve as a plain
// function pointer, so the value travels through the data pointer.
WindowPtr FindWindowOfKind(int32_t groupValue) {
  return ForEachKindWindow(
      [](WindowEntry* e, WindowPtr, void* data) { return e->groupValue == *static_cast<int32_t*>(data); },
      &groupValue);
}

void BroadcastKindMessage() {
  // Design windows whose window object asks for it join once the design
  // windows exist; until then the registry's flag decides.
  for (int16_t i = 1; i <= WindowEntryCount(); ++i) {
    WindowEntry* e = WindowEntryAt(i);
    if (!e->kindCode) continue;
    // Same fallback as in GetWindowKindCallback: a window of an unregistered kind follows the
    // broadcast flag of entry 0. The range test after it covers an empty registry, where even 0 is
    // out of range.
    const size_t index = size_t(e->kindIndex) < kindRegistry.size() ? size_t(e->kindIndex) : 0;
    if (index < kindRegistry.size() && kindRegistry[index].broadcast) {
      SendWindowKindMessage(kKindBroadcastMessage, nullptr, e->window, nullptr);
    }
  }
}

// Showing or hiding one window can affect others, so passes repeat until one finds nothing to
// change.
void ShowGroup(int32_t groupValue) {
  while (GroupPass(groupValue)) {
  }
}

// -1 is meant to match no window, so every visible window with another nonzero group value is
// hidden.
void HideGroups() { ShowGroup(-1); }

// When restoring, oldValue is compared with the saved value and newValue is ignored. After (5, 9,
// false) a window of group 5 has group 9 with 5 saved; (5, 0, true) gives it 5 again. Visibility
// does not change until the next ShowGroup.
void ReplaceWindowGroup(int32_t oldValue, int32_t newValue, bool restore) {
  for (int16_t i = 1; i <= WindowEntryCount(); ++i) {
    WindowEntry* e = WindowEntryAt(i);
    if (!restore && e->groupValue == oldValue) {
      e->savedGroupValue = e->groupValue;
      e->groupValue = newValue;
    } else if (restore && e->savedGroupValue == oldValue) {
      e->groupValue = e->savedGroupValue;
      e->savedGroupValue = 0;
    }
  }
}

bool TrackRectClick(const Rect* rect, Point start) {
  // Mirrors what is on the screen. Inverting twice restores the pixels, so the rectangle may be
  // inverted only when this value flips.
  bool inverted = false;
  auto follow = [&](Point p) {
    const bool in = PtInside(p, *rect);
    if (in != inverted) {
      InvertRectArea(rect);
      inverted = in;
    }
  };
  // The starting point is handled before the loop, so a click released at once still goes through
  // the highlight.
  follow(start);
  Point p = start;
  while (MouseStillDown()) {
    GetMousePoint(&p);
    follow(p);
  }
  // The mouse may have moved since the last pass of the loop: this last point decides the answer,
  // while the inverted flag decides whether the highlight must be undone.
  GetMousePoint(&p);
  if (inverted) InvertRectArea(rect);
  return PtInside(p, *rect);
}

void InvalCurrentWindow(WindowPtr window) {
  if (!window) return;
  GrafPtr saved = CurrentPort();
  // InvalRect works on the current port, so the window's port has to be current for the call.
  SetCurrentPort(&window->port);
  InvalRect(&window->port.portRect);
  SetCurrentPort(saved);
}

WindowPtr CurrentFormWindow() {
  ProcessContext* c = CurrentProcessContext;
  auto* w = c ? static_cast<WindowPtr>(c->forms.currentForm) : nullptr;
  // The stored pointer may outlast its window, so it is checked against the live windows before
  // use.
  return IsLiveWindow(w) ? w : nullptr;
}

void DrawGrowBox() {
  WindowPtr w = CurrentFormWindow();
  if (!w) return;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(&w->port);
  gfx::Region clip;
  GetClipRegion(&clip);
  PenState pen;
  SavePenState(&pen);
  const Rect& pr = w->port.portRect;
  // For a port rectangle 200 wide and 100 high at the origin, the box is top 85, left 185, bottom
  // 100, right 200, and the inner square is 89, 189, 98, 198.
  const Rect box{int16_t(pr.bottom - kGrowBoxSide), int16_t(pr.right - kGrowBoxSide), pr.bottom, pr.right};
  ClipToRect(&box);
  ResetPen();
  // The box and the small square of its lower right corner.
  OutlineRect(&box);
  const Rect inner{int16_t(box.top + 4), int16_t(box.left + 4), int16_t(box.bottom - 2), int16_t(box.right - 2)};
  OutlineRect(&inner);
  // Pen and clip belong to the window's port, so they are put back before the port is switched.
  RestorePenState(&pen);
  SetClipRegion(&clip);
  SetCurrentPort(saved);
}

ControlHandle RedrawVisibleControl(ControlHandle control) {
  if (control && control->visible) DrawControlRecord(control);
  return control;
}

void DimControl(ControlHandle control, bool dim) {
  if (control) HiliteControlRecord(control, dim ? kControlInactive : 0);
}

bool ControlHasMarkerTitle(ControlHandle control) {
  if (!control) return false;
  // The leading 3 is the length byte of a Pascal string, so a longer title that starts with the
  // same bytes does not match.
  static const uint8_t kMarker[] = {3, 0xC5, 0xB9, 0xBE};
  return std::memcmp(control->title, kMarker, sizeof(kMarker)) == 0;
}

void DrawIconButton(const Rect* rect, bool pushed) {
  if (!rect) return;
  PicHandle picture = FetchResource(FourCC("PICT"), pushed ? 400 : 401);
  // Ten bytes are the two before the frame plus the frame's four 16-bit numbers; a shorter
  // resource is not read.
  if (picture && *picture && HandleByteSize(picture) >= 10) {
    int16_t frame[4];  // top, left, bottom, right, machine order in memory
    std::memcpy(frame, *picture + 2, sizeof(frame));
    const int16_t width = int16_t(frame[3] - frame[1]);
    const int16_t height = int16_t(frame[2] - frame[0]);
    // A picture 20 wide in a rectangle from 0 to 30 starts at 5. One 40 wide starts at -5 and
    // sticks out equally on both sides.
    const int16_t left = int16_t(rect->left + (rect->right - rect->left - width) / 2);
    const int16_t top = int16_t(rect->top + (rect->bottom - rect->top - height) / 2);
    const Rect at{top, left, int16_t(top + height), int16_t(left + width)};
    (void)DrawPictureInRect(picture, &at);  // a damaged picture keeps what it drew
  }
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  SetPenMode(gfx::kPatCopy);
  // Drawn after the picture, so the outline stays on top where the two overlap.
  OutlineRect(rect);
  RestorePenState(&pen);
}

namespace {

bool GrowTo(WindowPtr w, const EventRecord* event, const Rect& limits) {
  if (!w || !event) return false;
  const int32_t size = TrackWindowGrow(w, event->point, &limits);
  if (size == 0) return false;
  // The low word is the width and the high word the height: 0x00C80140 gives 320 by 200. A result
  // of 0 means the size did not change.
  ResizeWindowRecord(w, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
  InvalCurrentWindow(w);
  return true;
}

Rect ZoomedArea() {
  const Rect screen = MainScreenRect();
  // On a 640 by 480 screen at the origin the area runs from 3 to 635 across and down to 476; its
  // top leaves room for the menu bar and the window's frame.
  return Rect{int16_t(screen.top + MenuBarHeight() + FrameTopOffset() + 2), int16_t(screen.left + 3),
              int16_t(screen.bottom - 4), int16_t(screen.right - 5)};
}

}  // namespace

bool GrowCurrentWindow(const EventRecord* event, const Rect* limits) {
  // Only left and top are taken from the caller's limits; the largest size stays kLargestGrowSize
  // both ways.
  Rect l{0, 0, kLargestGrowSize, kLargestGrowSize};
  if (limits) {
    l.left = limits->left;
    l.top = limits->top;
  }
  return GrowTo(CurrentFormWindow(), event, l);
}

bool GrowCurrentWindowLimited(const EventRecord* event, int16_t minWidth, int16_t maxWidth, int16_t minHeight,
                              int16_t maxHeight) {
  // Rect lists top, left, bottom, right, so heights and widths alternate here.
  return GrowTo(CurrentFormWindow(), event, Rect{minHeight, minWidth, maxHeight, maxWidth});
}

void ZoomCurrentWindow(Rect* rect) {
  WindowPtr w = CurrentFormWindow();
  if (!w || !rect) return;
  const Rect current = w->contRgn->Bounds();
  const Rect zoomed = ZoomedArea();
  // Only an exact match counts as zoomed; a window one pixel off is zoomed again and its rectangle
  // overwrites the caller's. The caller therefore has to keep the same rectangle between two
  // calls.
  const bool fills = std::memcmp(&current, &zoomed, sizeof(Rect)) == 0;
  const Rect target = fills ? *rect : zoomed;
  if (!fills) *rect = current;
  if (std::memcmp(&target, &current, sizeof(Rect)) == 0) return;
  MoveWindowRecord(w, target.left, target.top, false);
  ResizeWindowRecord(w, int16_t(target.right - target.left), int16_t(target.bottom - target.top), true);
  InvalCurrentWindow(w);
}

void StopProcessAndWait(int16_t process) {
  ProcessRecord* r = LiveProcessRecord(process);
  if (!r) return;
  // Process numbers can be used again. The generation keeps the loop and the kill from taking a
  // new process under the same number for the one being stopped.
  const uint32_t generation = r->generation;
  ProcessContext* saved = CurrentProcessContext;
  if (GetSuspendingProcess() == process) SetSuspendingProcess(0);
  ResumeProcess(process);
  DelayProcess(process, 0);
  if (r->context) r->context->abortRequested = 1;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ticks.
  const uint32_t start = CurrentTicks();
  auto running = [&] {
    ProcessRecord* now = LiveProcessRecord(process);
    return now && now->generation == generation;
  };
  while (running() && CurrentTicks() - start < kStopProcessTicks) Yield();
  if (running()) KillProcess(process, false);
  // Other processes ran during the yields, so the caller's context is put back before returning.
  SwitchProcessContext(saved);
}

namespace {

// A damaged structure (subtables nested in a cycle) ends the walk at the
// nesting bound instead of recursing without end.
void FreeFieldHandles(Handle definition, Handle buffers, int32_t depth) {
  if (!buffers) return;
  if (definition && *buffers && depth < kMaxSubtableNesting) {
    const int32_t slots = HandleByteSize(buffers) / int32_t(sizeof(Handle));
    // The smaller of the two counts wins: a block with room for three handles under a five-field
    // definition is read for fields 1 to 3 only.
    const int16_t fields = int16_t(std::min<int32_t>(DescriptorFieldCount(definition), slots));
    for (int16_t field = 1; field <= fields; ++field) {
      Handle h = nullptr;
      std::memcpy(&h, *buffers + size_t(field - 1) * sizeof(Handle), sizeof(Handle));
      if (!h) continue;
      if (FieldTypeOf(definition, field) == kSubtableFieldType) {
        // The nested call ends by freeing h itself, so h must not be freed again here.
        FreeFieldHandles(SubtableDescriptor(definition, field), h, depth + 1);
      } else {
        FreeHandle(h);
      }
    }
  }
  // Reached also without a definition or at the nesting bound; the block is then freed without
  // looking at its slots.
  FreeHandle(buffers);
}

}  // namespace

void FreeSubtableBuffers(Handle definition, Handle buffers) { FreeFieldHandles(definition, buffers, 0); }

// Windows that still carry a kind get a null callback from here on.
void DisposeWindowKinds() { kindRegistry.clear(); }
