/*
 * Puts its own routines in place of twelve Toolbox window and cursor traps, so that windows of
 * several processes can share one screen. The replacements add kind, owner, activation and menu
 * bar handling, and call the saved routines for the actual window work. Routines that may change
 * the front document note it beforehand and compare it afterwards. InstallWindowTrapPatches must
 * have filled layerWindowTraps before a replacement runs, and RemoveWindowTrapPatches puts the
 * saved routines back.
 */
#include "shell/processes/window_traps.h"

#include "foundation/foundation.h"

#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/trap_table.h"
#include "shell/processes/menu_bar_context.h"
#include "shell/processes/process_record.h"
#include "shell/processes/process_windows.h"
#include "shell/processes/scheduler.h"

namespace {

using NewWindowTrap = WindowPtr (*)(void*, const Rect*, ConstStringPtr, bool, int16_t, WindowPtr, bool, intptr_t);
using WindowTrap = void (*)(WindowPtr);
using FrontWindowTrap = WindowPtr (*)();
using RectTrap = void (*)(const Rect*);
using RegionTrap = void (*)(RgnHandle);
using CursorTrap = void (*)(const Cursor*);

// The replacements call the layer through these pointers; going through the trap table would bring
// them back to themselves.
struct SavedWindowTraps {
  bool installed = false;
  NewWindowTrap newWindow = nullptr;
  NewWindowTrap newColorWindow = nullptr;
  WindowTrap close = nullptr;
  WindowTrap show = nullptr;
  WindowTrap hide = nullptr;
  WindowTrap select = nullptr;
  FrontWindowTrap front = nullptr;
  WindowTrap beginUpdate = nullptr;
  WindowTrap endUpdate = nullptr;
  RectTrap invalRect = nullptr;
  RegionTrap invalRgn = nullptr;
  CursorTrap setCursor = nullptr;
};
SavedWindowTraps layerWindowTraps;
// True only while the layer's creation routine runs, so that a front window request made from
// inside it can be told apart.
bool creatingWindow = false;
bool emulatedDefinitions = false;

// Each range is one window definition with its sixteen variation codes: 720 is 16 × 45 and 1984 is
// 16 × 124.
bool IsFloatingDefinition(int16_t d) { return (d >= 720 && d <= 735) || (d >= 1984 && d <= 1999); }

// A kind set in advance wins over everything, then the float flag or a floating definition; only
// after that does the definition number decide.
int32_t KindForNewWindow(int16_t definition) {
  if (const int32_t next = GetNextWindowKind()) return next;
  if (NextWindowFlag(1) || IsFloatingDefinition(definition)) return kFloatingWindow;
  if (definition == 1 || definition == 5) return kModalWindow;
  if (definition == 255) return kTipsWindowKind;
  return kDocumentWindow;
}

int16_t GlobalContentTop(WindowPtr w) { return w->contRgn->Bounds().top; }

// After the front document window changed: the layer hands out the
// activation pair, the new front is activated unless it floats, and the
// menu bar follows.
void FollowFrontDocument(WindowPtr before) {
  WindowPtr now = FrontDocumentWindow();
  // Callers must fetch `before` ahead of their change. When the front document is still the same,
  // no activation is posted and the menu bar stays.
  if (now == before) return;
  PostWindowActivation(before, now);
  if (now && GetWindowKindOf(now) != kFloatingWindow) ActivateWindow(now, false, false);
  SwitchMenuBarToFrontWindow();
}

WindowPtr CreateWindow(NewWindowTrap layerRoutine, void* storage, const Rect* bounds, ConstStringPtr title,
                       bool visible, int16_t definition, WindowPtr behind, bool goAwayFlag, intptr_t refCon) {
  if (!bounds || !layerRoutine) return nullptr;
  // A copy, because the rectangle may be shifted and the caller's must stay as it is.
  Rect place = *bounds;
  const bool exempt = GetNextWindowKind() == kTipsWindowKind || definition == 255;
  // Keeps a new window clear of the tool window. Top and bottom move by the same amount, so the
  // height is unchanged; tips windows stay where they were asked for.
  if (ToolWindow() && !exempt && place.top < kToolWindowClearance) {
    place.top = int16_t(place.top + kToolWindowShift);
    place.bottom = int16_t(place.bottom + kToolWindowShift);
  }
  // Windows of these definitions take a short path: the caller's visibility and position go
  // through unchanged, the window is registered with kind 0, and no activation or menu bar change
  // follows.
  if (emulatedDefinitions && definition >= 2016 && definition <= 2031) {
    creatingWindow = true;
    WindowPtr w = layerRoutine(storage, &place, title, visible, definition, behind, goAwayFlag, refCon);
    creatingWindow = false;
    if (!w) return nullptr;
    w->windowKind = kEmulatedDefinitionWindowKind;
    RegisterWindow(0, w, currentProcess);
    return w;
  }
  // Has to come before the flags are taken, because the choice of kind looks at the pending float
  // flag.
  const int32_t kind = KindForNewWindow(definition);
  uint8_t floats = 0;
  TakeNextWindowFlags(&floats, nullptr);
  // A caller asking for the front gets the front of its kind's layer.
  const bool wantsFront = behind == reinterpret_cast<WindowPtr>(intptr_t(-1));
  WindowPtr position = wantsFront ? WindowInsertPosition(kind) : behind;
  WindowPtr beforeDocument = FrontDocumentWindow();
  creatingWindow = true;
  // Created hidden whatever the caller asked, so that its kind and owner are registered before it
  // can appear.
  WindowPtr w = layerRoutine(storage, &place, title, false, definition, position, goAwayFlag, refCon);
  creatingWindow = false;
  if (!w) {
    // The pending kind was meant for this window; left set, it would apply to the next one.
    SetNextWindowKind(0);
    return nullptr;
  }
  if (floats) w->windowKind = kGroupedWindowKind;
  RegisterWindow(kind, w, currentProcess);
  ProcessRecord* owner = GetProcessRecord(currentProcess);
  // Uses the saved routine, so the checks in PatchedShowWindow are not run. A window of a hidden
  // process stays hidden even when the caller wanted it visible.
  if (visible && !(owner && owner->hidden)) layerWindowTraps.show(w);
  FollowFrontDocument(beforeDocument);
  // The position is still -1 only when the window really went in front of all others. One placed
  // behind a higher layer is not activated here.
  if (w->visible && position == reinterpret_cast<WindowPtr>(intptr_t(-1))) ActivateWindow(w, false, false);
  if (kind != kTipsWindowKind) RefreshWindowHighlights();
  return w;
}

// Shares CreateWindow with the color variant; the two differ only in the saved routine that makes
// the record.
WindowPtr PatchedNewWindow(void* storage, const Rect* bounds, ConstStringPtr title, bool visible, int16_t definition,
                           WindowPtr behind, bool goAwayFlag, intptr_t refCon) {
  return CreateWindow(layerWindowTraps.newWindow, storage, bounds, title, visible, definition, behind, goAwayFlag,
                      refCon);
}

WindowPtr PatchedNewColorWindow(void* storage, const Rect* bounds, ConstStringPtr title, bool visible,
                                int16_t definition, WindowPtr behind, bool goAwayFlag, intptr_t refCon) {
  return CreateWindow(layerWindowTraps.newColorWindow, storage, bounds, title, visible, definition, behind,
                      goAwayFlag, refCon);
}

void PatchedShowWindow(WindowPtr w) {
  if (!IsLiveWindow(w)) return;
  // These windows go straight to the layer, without the owner and position checks below.
  if (w->windowKind == kEmulatedDefinitionWindowKind) {
    layerWindowTraps.show(w);
    return;
  }
  // Cleared before the checks, so the mark is gone even when the window stays hidden.
  SetShowPending(w, false);
  WindowEntry* entry = nullptr;
  FindWindowEntry(w, false, &entry);
  ProcessRecord* owner = GetProcessRecord(entry ? entry->process : 0);
  // Two cases stay hidden: the owner process is hidden, or the content top lies above
  // kParkedWindowTop.
  if ((owner && owner->hidden) || GlobalContentTop(w) < kParkedWindowTop) return;
  WindowPtr before = FrontDocumentWindow();
  layerWindowTraps.show(w);
  FollowFrontDocument(before);
}

void PatchedHideWindow(WindowPtr w) {
  if (!IsLiveWindow(w)) return;
  WindowPtr before = FrontDocumentWindow();
  // When the front document is about to vanish, the next visible window behind it is selected
  // first, through the saved routine and so without the kind order of PatchedSelectWindow.
  if (w == before) {
    for (WindowPtr next = w->nextWindow; next; next = next->nextWindow) {
      if (next->visible) {
        layerWindowTraps.select(next);
        break;
      }
    }
  }
  layerWindowTraps.hide(w);
  WindowEntry* entry = nullptr;
  if (FindWindowEntry(w, false, &entry) && entry->active) {
    // Cleared before a successor is chosen, so the hidden window no longer counts as active.
    entry->active = 0;
    ActivateAfterClose();
  }
  FollowFrontDocument(before);
}

void PatchedSelectWindow(WindowPtr w) {
  if (!IsLiveWindow(w)) return;
  WindowPtr before = FrontDocumentWindow();
  const int32_t kind = GetWindowKindOf(w);
  // A window of kind 0 takes no part in the layers, so the layer's own selection is enough.
  if (kind == 0) {
    layerWindowTraps.select(w);
  } else {
    // Not in front of the windows of a higher kind.
    WindowPtr behind = reinterpret_cast<WindowPtr>(intptr_t(-1));
    for (WindowPtr x = FirstWindowRecord(); x; x = x->nextWindow) {
      if (x == w) continue;
      if (x == ServerMainWindow()) break;
      const int32_t k = GetWindowKindOf(x);
      // Walks from the front and stops at the first visible window of an equal or lower nonzero
      // kind number. Selecting a window of kind 3 with kinds 5 and 2 in front of it passes 5,
      // stops at 2 and places it right behind 5. Hidden windows and those of kind 0 are passed
      // over. Stopping at once leaves -1, the very front.
      if (x->visible && k != 0 && k <= kind) break;
      behind = x;
    }
    PlaceWindowBehind(w, behind);
  }
  // Floating windows come forward without taking the activation from the document or dialog in
  // use.
  if (kind != kFloatingWindow) ActivateWindow(w, false, false);
  FollowFrontDocument(before);
}

// Nothing is left of a closed window in the table, the queues or the marks,
// so a new window at the same address never inherits its owner; nor in a
// process's saved port, which the process would draw into once switched in.
void PatchedCloseWindow(WindowPtr w) {
  // Held until the successor is active. There is no early return in between, so the count goes up
  // and down in pairs.
  ++noInterrupt;
  // Asked now, because the record can't be read once the layer has closed the window.
  const bool emulated = IsLiveWindow(w) && w->windowKind == kEmulatedDefinitionWindowKind;
  WindowPtr before = FrontDocumentWindow();
  // Runs while the window still exists; the layer's close comes after the table and the saved
  // ports have let go of it.
  ForgetClosingWindow(w);
  if (w) {
    for (int16_t n = 1; n <= ProcessRecordCount(); ++n)
      if (ProcessRecord* r = GetProcessRecord(n); r && r->port == &w->port) r->port = nullptr;
  }
  layerWindowTraps.close(w);
  if (!emulated) {
    WindowPtr now = FrontDocumentWindow();
    if (now != before && now && now->visible) {
      now->hilited = 1;
      // The outgoing side is null because the closed window can no longer receive a deactivation.
      PostWindowActivation(nullptr, now);
      SwitchMenuBarToProcess(GetWindowProcess(now));
    }
  }
  ActivateAfterClose();
  --noInterrupt;
}

WindowPtr PatchedFrontWindow() { return ProcessFrontWindow(layerWindowTraps.front(), creatingWindow); }

void PatchedInvalRgn(RgnHandle region) {
  // The current port need not belong to a window; only when the live check passes is it used as
  // one. Other ports, and a null region, go to the layer unchanged.
  auto* w = reinterpret_cast<WindowPtr>(CurrentPort());
  if (!region || !IsLiveWindow(w)) {
    layerWindowTraps.invalRgn(region);
    return;
  }
  gfx::Region global = *region;
  // Turns local into global coordinates on a copy: with port bounds starting at left -100, the
  // region moves 100 to the right.
  global.Offset(-w->port.portBits.bounds.left, -w->port.portBits.bounds.top);
  // The layer's routine is the fallback for when InvalWindowArea did not take the area.
  if (!InvalWindowArea(w, global)) layerWindowTraps.invalRgn(region);
}

// Goes through the region version so that both share one path; the saved rectangle routine is kept
// only to be put back.
void PatchedInvalRect(const Rect* rect) {
  if (!rect) return;
  gfx::Region r(*rect);
  PatchedInvalRgn(&r);
}

void PatchedBeginUpdate(WindowPtr w) {
  // Noted before the layer's routine changes the window's update state.
  NoteUpdateBegins(w);
  layerWindowTraps.beginUpdate(w);
}

void PatchedEndUpdate(WindowPtr w) {
  NoteUpdateEnds(w);
  layerWindowTraps.endUpdate(w);
}

// A process sets the cursor only over its own windows: the floating window
// under the mouse decides, else the front input window.
void PatchedSetCursor(const Cursor* cursor) {
  WindowPtr under = WindowUnderMouse();
  WindowPtr deciding = under && GetWindowKindOf(under) == kFloatingWindow ? under : FrontInputWindow();
  // With no deciding window any process may set the cursor. A call from a process that does not
  // own the deciding window is dropped silently.
  if (!deciding || GetWindowProcess(deciding) == currentProcess) layerWindowTraps.setCursor(cursor);
}

// The table holds one general pointer type, so the compiler can't check signatures here: each
// routine must match exactly the type its trap is called with.
template <typename Fn>
void Put(uint16_t number, Fn routine) {
  SetTrapRoutine(number, TrapKind::kToolboxTrap, reinterpret_cast<TrapRoutine>(routine));
}

}  // namespace

void InstallWindowTrapPatches() {
  // A second pass would save the replacements as if they were the layer's routines, and each would
  // then call itself.
  if (layerWindowTraps.installed) return;
  // Collected in a local first, so that giving up halfway leaves both the trap table and the saved
  // set untouched.
  SavedWindowTraps t;
  t.newWindow = ToolboxTrap<NewWindowTrap>(trap::kNewWindow);
  t.newColorWindow = ToolboxTrap<NewWindowTrap>(trap::kNewColorWindow);
  t.close = ToolboxTrap<WindowTrap>(trap::kCloseWindow);
  t.show = ToolboxTrap<WindowTrap>(trap::kShowWindow);
  t.hide = ToolboxTrap<WindowTrap>(trap::kHideWindow);
  t.select = ToolboxTrap<WindowTrap>(trap::kSelectWindow);
  t.front = ToolboxTrap<FrontWindowTrap>(trap::kFrontWindow);
  t.beginUpdate = ToolboxTrap<WindowTrap>(trap::kBeginUpdate);
  t.endUpdate = ToolboxTrap<WindowTrap>(trap::kEndUpdate);
  t.invalRect = ToolboxTrap<RectTrap>(trap::kInvalRect);
  t.invalRgn = ToolboxTrap<RegionTrap>(trap::kInvalRgn);
  t.setCursor = ToolboxTrap<CursorTrap>(trap::kSetCursor);
  // Every routine is needed: a layer without one keeps its own behaviour.
  if (!t.newWindow || !t.newColorWindow || !t.close || !t.show || !t.hide || !t.select || !t.front ||
      !t.beginUpdate || !t.endUpdate || !t.invalRect || !t.invalRgn || !t.setCursor) {
    return;
  }
  t.installed = true;
  // Stored before the first Put, because a replacement may be called as soon as it is in the
  // table.
  layerWindowTraps = t;
  SetLayerUpdateRoutines(t.beginUpdate, t.endUpdate);
  Put(trap::kNewWindow, &PatchedNewWindow);
  Put(trap::kNewColorWindow, &PatchedNewColorWindow);
  Put(trap::kCloseWindow, &PatchedCloseWindow);
  Put(trap::kShowWindow, &PatchedShowWindow);
  Put(trap::kHideWindow, &PatchedHideWindow);
  Put(trap::kSelectWindow, &PatchedSelectWindow);
  Put(trap::kFrontWindow, &PatchedFrontWindow);
  Put(trap::kBeginUpdate, &PatchedBeginUpdate);
  Put(trap::kEndUpdate, &PatchedEndUpdate);
  Put(trap::kInvalRect, &PatchedInvalRect);
  Put(trap::kInvalRgn, &PatchedInvalRgn);
  Put(trap::kSetCursor, &PatchedSetCursor);
}

void RemoveWindowTrapPatches() {
  if (!layerWindowTraps.installed) return;
  // A reference, not a copy, so the saved set may be cleared only after the last routine is back
  // in the table.
  const SavedWindowTraps& t = layerWindowTraps;
  Put(trap::kNewWindow, t.newWindow);
  Put(trap::kNewColorWindow, t.newColorWindow);
  Put(trap::kCloseWindow, t.close);
  Put(trap::kShowWindow, t.show);
  Put(trap::kHideWindow, t.hide);
  Put(trap::kSelectWindow, t.select);
  Put(trap::kFrontWindow, t.front);
  Put(trap::kBeginUpdate, t.beginUpdate);
  Put(trap::kEndUpdate, t.endUpdate);
  Put(trap::kInvalRect, t.invalRect);
  Put(trap::kInvalRgn, t.invalRgn);
  Put(trap::kSetCursor, t.setCursor);
  // Also resets `installed`, which allows a later installation to read the table afresh.
  layerWindowTraps = SavedWindowTraps{};
  SetLayerUpdateRoutines(nullptr, nullptr);
  FreeInvalList();
  creatingWindow = false;
}

// Changes the float flag alone; the second flag is read and handed back as it was.
void SetNextWindowFloats(bool floats) { SetNextWindowFlags(floats ? 1 : 0, NextWindowFlag(2)); }
// Takes effect for windows created from now on with definitions 2016 to 2031.
void SetEmulatedDefinitions(bool on) { emulatedDefinitions = on; }
