/*
 * Answers the host's events for one report area, from the creation of its context to its disposal.
 * VTAreaEvent finds the context by the reference in the caller's private data, locks its handle
 * for the event and passes the work to the key, focus, resize, drawing and field routines.
 * Handlers record changes as dirty flags in the shared VTAreaContext, and an idle event then runs
 * VTDrawArea, which draws the marked parts and clears the flags. The first idle event captures the
 * port and sets the area up, so an update that comes earlier leaves its flags waiting. For an area
 * on a form, VTFieldReport moves the report between the context and the record.
 */
#include "plugins/vtpro/editor/vt_area_events.h"

#include <algorithm>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/window_records.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_preview.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

// The masks are tested for a non-zero result, so either bit of 0x2200 (0x0200 or 0x2000, the left
// and the right shift key) counts as shift.
constexpr uint16_t kCommandKeys = 0x0100, kShiftKeys = 0x2200;
// Field types as the host reports them in `long1`; VTFieldReport leaves fields of other types
// alone.
constexpr uint8_t kPictureField = 3, kBlobField = 30;
constexpr int16_t kFailedStoreBeep = 20;
constexpr int32_t kObjectsChanged = 8;

enum : int16_t {
  kEventIdle = 0, kEventMouseDown = 1, kEventKeyDown = 3, kEventAutoKey = 5, kEventUpdate = 6, kEventCreated = 16, kEventClosed = 17,
  kEventCursor = 18, kEventKeysQuery = 20, kEventAreaPicture = 26, kEventActivate = 21, kEventDeactivate = 22, kEventResized = 24, kEventMoved = 25,
  kEventLoadRecord = 69, kEventStoreRecord = 70, kEventScrolled = 71
};

VTRect ToAreaRect(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }
// A negative `by` grows the rectangle. The area {0, 0, 100, 200} inset by 3 is {3, 3, 97, 197},
// and insetting that by -3 gives the area back, which is how the drawing code gets the outer frame
// from `innerRect`.
VTRect AreaInset(VTRect r, int by) {
  return {int16_t(r.top + by), int16_t(r.left + by), int16_t(r.bottom - by), int16_t(r.right - by)};
}
bool SameRect(VTRect a, VTRect b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Keeps the current port and puts it back.
class PortKeeper {
 public:
  // A null port leaves the current one in place; the destructor still sets back the port found
  // here, on every way out of the scope.
  explicit PortKeeper(GrafPtr port) : kept_(CurrentPort()) {
    if (port) SetCurrentPort(port);
  }
  ~PortKeeper() { SetCurrentPort(kept_); }
  PortKeeper(const PortKeeper&) = delete;
  PortKeeper& operator=(const PortKeeper&) = delete;

 private:
  GrafPtr kept_;
};

// Takes over a new area rectangle and marks everything for redrawing. The drawing itself waits for
// a later pass of VTDrawArea.
void Resize(Handle context, VTRect areaRect) {
  VTAreaContext* c = VTContext(context);
  // Move, resize and scroll events all come here, so an unchanged rectangle must end the work
  // before the erase and the new layout. `innerRect` is the area inset by 3, hence the same inset
  // in the comparison.
  if (SameRect(AreaInset(areaRect, 3), c->innerRect)) return;
  PortKeeper keep(c->port);
  if (c->port) {
    const Rect r{areaRect.top, areaRect.left, areaRect.bottom, areaRect.right};
    EraseRectArea(&r);
  }
  c->redrawAll = 1;
  c->areaRect = areaRect;
  c->innerRect = AreaInset(areaRect, 3);
  VTLayoutArea(c, true);
  // Design view shows its content from an offscreen, which is made again after the layout.
  // `contentChanged` has the next pass rebuild what goes in it.
  if (c->viewMode == kVTDesignView) {
    VTMakeOffscreen(context);
    c = VTContext(context);
    c->contentChanged = 1;
  }
  VTUpdateScrollRanges(c);
  if (c->viewMode == kVTPreviewView) VTFitPreviewPage(c);
}

// Moves (or with `resize` grows) every selected object; true when one moved.
Rect FocusRect(VTRect r) { return Rect{r.top, r.left, r.bottom, r.right}; }

// An area made in a window of its own: the window's title kept, the window
// brought to the package's default size when one is set.
void TakeOwnWindow(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->ownWindow = 2;
  // The front window is taken to be the area's own, so this has to run while the newly opened
  // window is still in front.
  WindowPtr window = FrontWindow();
  if (window == nullptr || !IsLiveWindow(window)) return;
  Str255 title;
  GetWindowTitle(window, title);
  // Pascal string: byte 0 is the length. It is cut to what `windowTitle` can hold beside its
  // length byte, and the copy below then takes length + 1 bytes.
  title[0] = uint8_t(std::min<int>(title[0], int(sizeof c->windowTitle) - 1));
  std::memcpy(c->windowTitle, title, size_t(title[0]) + 1);
  const VTPackageGlobals* g = VTPackage(c->package);
  // Both sizes must be set; with one of them zero the window keeps the size it has.
  if (g->defaultWindowWidth > 0 && g->defaultWindowHeight > 0)
    ResizeWindowRecord(window, g->defaultWindowWidth, g->defaultWindowHeight, true);
}

}  // namespace

void VTShowFileNameAsTitle(Handle context) {
  const VTAreaContext& c = *VTContext(context);
  if (c.windowTitle[0] == 0) return;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  VTCopyText(b.text, c.windowTitle);
  const uint8_t* suffix = VTPackage(c.package)->titleSuffix;
  // Title and suffix together stay within 247 characters, and the suffix is what gets cut: a title
  // of 240 leaves room for 7 characters of a 12-character suffix. A title already over the limit
  // gives a negative room, which becomes 0 below.
  const int room = 247 - b.text[0];
  const int n = std::min<int>(suffix[0], std::max(room, 0));
  std::memcpy(b.text + 1 + b.text[0], suffix + 1, size_t(n));
  b.text[0] = uint8_t(b.text[0] + n);
  // The host's block carries the area's reference number in its pointer field; it is a key, not an
  // address to follow.
  b.handle = reinterpret_cast<void*>(uintptr_t(c.reference));
  (void)VTSendHost(EX_WINDOW_RENAME, &b);
}

void VTDrawFocusFrame(Handle context) {
  VTAreaContext* c = VTContext(context);
  const int16_t style = c->focusStyle;
  if (style < 1 || style > 4 || c->port == nullptr) return;
  PortKeeper keep(c->port);
  // Grey needs colour and a depth of at least 8; otherwise the indicator is black. Style 4 is
  // black at every depth.
  const bool deep = c->deepColor && c->colorDepth >= 8;
  const RGBColor grey{43690, 43690, 43690}, black{0, 0, 0}, white{65535, 65535, 65535};
  SetForeRGB(deep && style != 4 ? &grey : &black);
  SetBackRGB(&white);
  ResetPen();
  const Pattern on = VTSystemPattern(1), off = VTSystemPattern(20);
  // Phase 0 is the inactive look. An active area with style 1 to 3 steps through 1, 2, 3, 4 and
  // back to 1, as `focusShown` 4 gives 4 % 4 + 1 = 1. Style 4 has no steps, just 1 for active and
  // 0 for inactive.
  int16_t phase = 0;
  if (style == 4) {
    phase = c->active ? 1 : 0;
  } else if (c->active) {
    phase = int16_t(c->focusShown % 4 + 1);
  }
  const VTRect content = c->contentRect;
  switch (style) {
    case 4: {
      SetPenSize(2, 2);
      SetPenPattern(phase ? &on : &off);
      const Rect r = FocusRect(AreaInset(c->innerRect, -3));
      OutlineRect(&r);
      break;
    }
    case 1: {
      // Each of the four phases has its own pattern, which makes the frame seem to move; styles 2
      // and 3 use just the parity of the phase and so blink.
      const Pattern moving = phase ? VTOwnPattern(phase) : off;
      SetPenPattern(&moving);
      const Rect r = FocusRect(AreaInset(content, -1));
      OutlineRect(&r);
      break;
    }
    case 2: {
      const Rect dot{int16_t(content.top - 2), int16_t(content.left - 2), content.top, content.left};
      FillRectPattern(&dot, phase % 2 ? &on : &off);
      break;
    }
    case 3: {
      SetPenPattern(phase % 2 ? &on : &off);
      MovePenTo(int16_t(content.left - 2), int16_t(content.bottom + 1));
      DrawLineTo(int16_t(content.right + 1), int16_t(content.bottom + 1));
      DrawLineTo(int16_t(content.right + 1), int16_t(content.top - 2));
      break;
    }
    default: break;
  }
  // The phase drawn is kept for the next step, and the time below starts the wait that VTAreaIdle
  // measures.
  c->focusShown = phase;
  SetPenPattern(&on);
  SetForeRGB(&black);
  c->focusTime = CurrentTicks();
}

void VTDrawArea(Handle context) {
  VTAreaContext* c = VTContext(context);
  // Leaving here keeps the dirty flags, so a pass refused while input is locked is made up for by
  // a later idle event.
  if (c->port == nullptr || c->drawingEnabled != 1 || c->inputLocked) return;
  PortKeeper keep(c->port);
  RgnHandle savedClip = NewRegion();
  GetClipRegion(savedClip);
  // The clip takes in the whole area, with the 3 units around `innerRect` where the frame of style
  // 4 lies. The caller's clip is put back at the end.
  const Rect frame = FocusRect(AreaInset(c->innerRect, -3));
  ClipToRect(&frame);
  VTDrawFocusFrame(context);
  c = VTContext(context);
  // Only a whole pass erases: a pass for some parts draws those alone, and
  // erasing the rest would leave the strip, tool bar and rulers blank.
  if (c->eraseBackground && c->redrawAll) {
    const VTRect e = c->eraseFirst ? AreaInset(c->innerRect, 1) : c->innerRect;
    const Rect r{e.top, e.left, e.bottom, e.right};
    EraseRectArea(&r);
  }
  if (c->redrawAll) {
    // A whole pass marks each part, since the tests for the scroll bars, rulers and content below
    // look at their own flags and not at `redrawAll`.
    c->menuStripDirty = c->paletteDirty = c->vScrollDirty = c->hScrollDirty = 1;
    c->hRulerDirty = c->vRulerDirty = c->contentDirty = 1;
  }
  const bool colour = c->deepColor != 0;
  const bool all = c->redrawAll != 0;
  if (c->showMenuStrip && (all || c->menuStripDirty)) {
    const bool strip = c->deepColor && c->colorDepth > 3;
    VTDrawMenuStrip(c->package, VTMenuStripRect(*c), strip, context);
    // The context is read again after calls that are given its handle, here and further down, so
    // that the pointer is current.
    c = VTContext(context);
    if (c->showPreviewButton)
      VTDrawPreviewButton(int16_t(c->innerRect.right - 12), int16_t(c->innerRect.top + 4), false, 0);
  }
  if (c->showPalette && (all || c->paletteDirty)) {
    if (c->viewMode == kVTDesignView) VTDrawToolBar(VTPaletteBandRect(*c), c->package, context, c->eraseFirst != 0);
    else VTDrawPaletteRow(context, c->eraseFirst != 0);
    c = VTContext(context);
  }
  if (c->showHScroll && c->hScrollDirty) {
    const VTRect b = c->hScrollRect;
    VTDrawHTrack(b, c->hScroll[3], colour, c->hScrollEnabled != 0);
    // The value 2 asks for the track alone; other non-zero values draw the two arrow buttons as
    // well.
    if (c->hScrollDirty != 2) {
      VTDrawArrowButton(b.left, b.top, c->hScrollEnabled != 0, false, kVTArrowLeft);
      VTDrawArrowButton(int16_t(b.right - 11), b.top, c->hScrollEnabled != 0, false, kVTArrowRight);
    }
  }
  if (c->showVScroll && c->vScrollDirty) {
    const VTRect b = c->vScrollRect;
    VTDrawVTrack(b, c->vScroll[3], colour, c->vScrollEnabled != 0);
    if (c->vScrollDirty != 2) {
      VTDrawArrowButton(b.left, b.top, c->vScrollEnabled != 0, false, kVTArrowUp);
      VTDrawArrowButton(b.left, int16_t(b.bottom - 11), c->vScrollEnabled != 0, false, kVTArrowDown);
    }
  }
  if (c->showRulers) {
    if (c->hRulerDirty) VTDrawHRuler(context);
    if (c->vRulerDirty) VTDrawVRuler(context);
    if (c->hRulerDirty || c->vRulerDirty) VTDrawRulerCorner(context);
  }
  c = VTContext(context);
  // `contentChanged` means the design has to be rebuilt, `contentDirty` that it has to be shown.
  // The rebuild comes first so that the new content is what gets shown.
  if (c->viewMode == kVTDesignView && c->contentChanged) VTRebuildContent(context);
  c = VTContext(context);
  if (c->contentDirty) {
    if (c->viewMode == kVTPreviewView) VTShowPreviewPage(context);
    else VTShowContent(context);
  }
  c = VTContext(context);
  // The flags are cleared after all drawing, so one set by a routine called during the pass is
  // wiped too. Whoever needs another pass must set its flag after VTDrawArea returns.
  c->menuStripDirty = c->paletteDirty = c->vScrollDirty = c->hScrollDirty = 0;
  c->hRulerDirty = c->vRulerDirty = c->contentDirty = 0;
  c->redrawAll = c->contentChanged = c->eraseFirst = 0;
  SetClipRegion(savedClip);
  FreeRegion(savedClip);
}

// The periodic work: a pending preview change first, then the focus indicator, then one drawing
// pass if something is marked.
void VTAreaIdle(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->displayOnly) return;
  if (c->closePreviewPending) {
    // The request is cleared before the call so that it is served once, and the context is not
    // touched after the call.
    c->closePreviewPending = 0;
    VTCloseLinkedPreview(context);
    return;
  }
  // Without a captured port there is nothing to draw in; VTAreaEvent captures it at the first idle
  // event.
  if (!c->portCaptured) return;
  PortKeeper keep(c->port);
  if (c->pendingPreview != 0) {
    // A report handed in while the area showed its preview, or a window
    // opened to preview: back to the preview at the zoom asked.
    const int16_t zoom = c->pendingPreview;
    c->pendingPreview = 0;
    VTEnterPreviewMode(context, zoom);
    c = VTContext(context);
  }
  // The unsigned difference stays right when the tick counter wraps round.
  const uint32_t since = CurrentTicks() - c->focusTime;
  if (c->active) {
    // With 60 ticks to the second, style 1 steps after more than 5 ticks and styles 2 and 3 after
    // more than 45, about three quarters of a second. The other styles get UINT32_MAX, which no
    // difference can exceed, so they are not redrawn by time.
    const uint32_t wait = c->focusStyle == 1 ? 5 : (c->focusStyle == 2 || c->focusStyle == 3) ? 45 : UINT32_MAX;
    if (since > wait) VTDrawFocusFrame(context);
  } else if (c->focusShown != 0) {
    // An inactive area whose indicator still shows an active phase is drawn once more; that
    // records phase 0 and ends the redrawing.
    VTDrawFocusFrame(context);
  }
  c = VTContext(context);
  // The ruler flags are not among these tests, so a ruler flag alone starts no pass. VTAreaKey,
  // for one, sets `contentDirty` along with `vRulerDirty`.
  if (c->redrawAll || c->paletteDirty || c->hScrollDirty || c->vScrollDirty || c->menuStripDirty ||
      c->contentDirty || c->contentChanged)
    VTDrawArea(context);
}

void VTActivateArea(Handle context) {
  // Each call of VTDrawFocusFrame steps the phase, so a repeated activation must not reach it.
  // `active` is set before the drawing because the frame reads it.
  if (VTContext(context)->active == 1) return;
  VTContext(context)->active = 1;
  VTDrawFocusFrame(context);
}

void VTDeactivateArea(Handle context) {
  if (VTContext(context)->active == 0) return;
  VTContext(context)->active = 0;
  VTDrawFocusFrame(context);
}

// The order of the tests decides who gets a key: page keys first in both views, then the preview
// for all else, then in design view escape, menu shortcuts, the leave key, delete and the arrows.
// Keys that match nothing are dropped without a change to the message.
void VTAreaKey(EventRecord* event, Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->inputLocked) return;
  const uint8_t character = uint8_t(event->message & 0xFF);
  const uint8_t keyCode = uint8_t((event->message >> 8) & 0xFF);
  const bool command = (event->modifiers & kCommandKeys) != 0;
  const bool shift = (event->modifiers & kShiftKeys) != 0;
  // Page keys scroll in both views.
  const int32_t page = std::max(0, (c->contentRect.bottom - c->contentRect.top) - 32);
  int32_t to = 0;
  bool pageKey = true;
  // Character and key code must both match, because control combinations give the same characters:
  // control-K also gives 11.
  if (character == 11 && keyCode == 116) to = c->vScroll[1] - page;
  else if (character == 12 && keyCode == 121) to = c->vScroll[1] + page;
  else if (character == 1 && keyCode == 115) to = 0;
  else if (character == 4 && keyCode == 119) to = c->vScroll[2];
  else pageKey = false;
  if (pageKey) {
    // `vScroll` holds minimum, position and maximum in 0, 1 and 2. The clamp lets the page sums
    // above run past either end.
    c->vScroll[1] = std::clamp(to, c->vScroll[0], c->vScroll[2]);
    VTUpdateScrollRanges(c);
    c->contentDirty = c->vRulerDirty = 1;
    c->vScrollDirty = std::max<int16_t>(c->vScrollDirty, 2);
    if (c->viewMode == kVTDesignView) c->contentChanged = 1;
    return;
  }
  if (c->viewMode == kVTPreviewView) {
    (void)VTPreviewKey(*event, context);
    return;
  }
  if (c->viewMode != kVTDesignView) return;
  if (character == 27) {
    VTResetTool(context);
    return;
  }
  if (command && (c->showMenuStrip || c->menuKeysEnabled)) {
    // A result of 0 means no menu item has this shortcut, and the key goes on to the tests below.
    if (const int32_t chosen = VTFindMenuShortcut(character, event->modifiers, context)) {
      VTFlashMenuTitle(chosen, context);
      (void)VTDoMenuCommand(context, chosen, 0);
      VTSyncPalette(context, true);
      VTUpdateScrollRanges(VTContext(context));
      return;
    }
    c = VTContext(context);
  }
  // Arrows (28 to 31) are let through with command held, since command makes them resize the
  // selection further down.
  if (command && (character < 28 || character > 31)) {
    event->message = kVTNotHandled;  // the host's own menus
    return;
  }
  // With no `leaveKey` set, 9 (tab) leaves the area. An area without a name keeps the focus and
  // swallows the key.
  if (!command && character == uint8_t(c->leaveKey ? c->leaveKey : 9)) {
    if (c->areaName[0] != 0) {
      VTDeactivateArea(context);
      event->message = shift ? kVTPreviousObject : kVTNextObject;
    }
    return;
  }
  if (character == 8) {
    if (VTDeleteSelected(context) > 0) VTSendObjectEvent(context, -1, kObjectsChanged);
    return;
  }
  if (character >= 28 && character <= 31) {
    // Shift with the left arrow gives `dh` -10 and `dv` 0: the selection moves 10 to the left, or
    // with command held is resized by -10 across.
    const int16_t step = shift ? 10 : 1;
    const int16_t dh = character == 28 ? -step : character == 29 ? step : 0;
    const int16_t dv = character == 30 ? -step : character == 31 ? step : 0;
    if (VTFirstSelected(context) < 0) return;
    const int16_t changed = command ? VTResizeObjects(context, dv, dh, kVTSelectedObjects)
                                    : VTMoveObjects(context, dv, dh, kVTSelectedObjects);
    if (changed) {
      c = VTContext(context);
      // Both flags are needed for the next idle event to rebuild and show the design; `modified`
      // is what lets the record's store event write the report.
      c->contentDirty = c->contentChanged = 1;
      c->modified = 1;
      VTSendObjectEvent(context, -1, kObjectsChanged);
    }
  }
}

// Builds the field's name, has the host turn it into table and field numbers, checks the field's
// type, then loads or stores. A name with no such field ends it quietly, so a form need not have
// one.
void VTFieldReport(Handle context, int16_t direction) {
  VTAreaContext* c = VTContext(context);
  if (c->areaName[0] == 0 || c->formTable <= 0) return;
  Str255 name;
  (void)VTFieldNameText(c->formTable, 0, name);
  // One character is held back for the underscore. With "[Orders]" (8) and an area named "Report"
  // (6) the room is 238 and the result is "[Orders]Report_", 15 long; an overlong area name is cut
  // to keep the whole within 247.
  const int room = 247 - name[0] - 1;
  const int n = std::min<int>(c->areaName[0], std::max(room, 0));
  std::memcpy(name + 1 + name[0], c->areaName + 1, size_t(n));
  name[0] = uint8_t(name[0] + n);
  name[++name[0]] = '_';

  EntryParamBlock b;
  VTClearParamBlock(&b);
  std::memcpy(b.text, name, size_t(name[0]) + 1);
  if (VTSendHost(EX_FIELD_FROM_NAME, &b) != 0 || b.first == 0 || b.second == 0) return;
  const int16_t table = b.first, field = b.second;
  // The block carries both the question and the answer, so the numbers are saved and the block
  // cleared before each new call.
  VTClearParamBlock(&b);
  b.first = table;
  b.second = field;
  if (VTSendHost(EX_FIELD_PROPERTIES, &b) != 0) return;
  if (b.long1 != kPictureField && b.long1 != kBlobField) return;

  if (direction == kVTFieldLoad) {
    VTClearParamBlock(&b);
    b.first = table;
    b.second = field;
    if (VTSendHost(EX_FIELD_GET, &b) != 0) return;
    Handle value = static_cast<Handle>(b.data);
    // An empty field leaves the report and its `modified` flag as they are.
    if (value == nullptr) return;
    int32_t reference = int32_t(VTContext(context)->reference);
    // The load goes through the same routine as the command, which takes its parameters as an
    // array of pointers: the area's reference, then the handle. The handle from the host stays
    // ours and is freed after the call.
    void* params[2] = {&reference, &value};
    const VTCommandCall call{params, VTContext(context)->package, context};
    (void)VTReplaceAreaFromBlob(call);
    FreeHandle(value);
    VTContext(context)->modified = 0;
    return;
  }
  Handle stored = nullptr;
  if (VTStoreReportInBlob(VTContext(context)->document, &stored) != 0 || stored == nullptr) {
    SysBeep(kFailedStoreBeep);
    return;
  }
  VTClearParamBlock(&b);
  b.first = table;
  b.second = field;
  b.flag = 1;  // the handle is handed over
  b.data = stored;
  b.dataSize = HandleByteSize(stored);
  // On success the host has the handle and it must not be freed here. On failure it is freed if
  // the block still holds it, and `modified` stays set, so the next store event tries again.
  if (VTSendHost(EX_FIELD_SET, &b) != 0) {
    if (b.data != nullptr) FreeHandle(static_cast<Handle>(b.data));
    SysBeep(kFailedStoreBeep);
    return;
  }
  VTContext(context)->modified = 0;
}

void VTAreaEvent(EventRecord* event, const Rect* areaRect, ConstStringPtr areaName, int32_t* privateData,
                 Handle package, bool viaWindow) {
  Handle context = VTFindAreaContext(package, uint32_t(*privateData));
  // Creation has no context yet and the form editor's picture needs none; for other events an
  // unknown reference is left to the host.
  if (context == nullptr && event->kind != kEventCreated && event->kind != kEventAreaPicture) {
    event->message = kVTNotHandled;
    return;
  }
  // Handling an event can bring another event to the same area. The inner call finds the handle
  // locked and leaves both the unlocking and the close request to the outer call, whose pointers
  // are still in use.
  bool lockedHere = false;
  if (context && !(GetHandleFlags(context) & kHandleLocked)) {
    LockHandle(context);
    lockedHere = true;
  }
  VTAreaContext* c = context ? VTContext(context) : nullptr;
  switch (event->kind) {
    case kEventIdle: {
      GrafPtr kept = CurrentPort();
      if (!c->portCaptured) {
        c->port = CurrentPort();
        c->portCaptured = 1;
        if (c->ownWindow && c->port) EraseRectArea(areaRect);
      }
      if (c->port) SetCurrentPort(c->port);
      // Set-up waits for the first idle event, when a port is at hand to work in. The title is
      // shown just for a window that is not the preview of a linked editor.
      if (!c->setUp) {
        if (c->ownWindow && c->linkedEditor == nullptr) {
          c->ownWindow = 3;
          VTShowFileNameAsTitle(context);
          c = VTContext(context);
        }
        VTSyncPalette(context, false);
        VTSetUpArea(context, ToAreaRect(*areaRect));
        VTSetRunStartVariables(context);
        VTSetPageNumberVariable(context, 1);
        VTSetRecordNumberVariable(context, 1);
        VTSetObjectNumberVariable(context, -1);
        c = VTContext(context);
      }
      VTAreaIdle(context);
      SetCurrentPort(kept);
      break;
    }
    case kEventMouseDown:
      if (c->active) VTAreaMouseDown(event, context);
      break;
    case kEventKeyDown:
    case kEventAutoKey: VTAreaKey(event, context); break;
    case kEventUpdate: {
      if (c->viewMode == kVTDesignView) c->contentChanged = 1;
      c->eraseFirst = c->redrawAll = 1;
      if (c->setUp) {
        // An update may come through a different port from the captured one, so the pass is drawn
        // in the current port and the area's own is put back afterwards.
        GrafPtr own = c->port, through = CurrentPort();
        c->port = through;
        VTDrawArea(context);
        c = VTContext(context);
        c->port = own;
        const bool other = own && through &&
                           (own->portRect.top != through->portRect.top || own->portRect.left != through->portRect.left ||
                            own->portRect.bottom != through->portRect.bottom ||
                            own->portRect.right != through->portRect.right);
        // The pass has just cleared `redrawAll`. It is set again so that the next idle event also
        // draws in the area's own port, when the ports differ in rectangle or the area has its own
        // window.
        if (c->ownWindow || other) c->redrawAll = 1;
      }
      break;
    }
    case kEventCreated: {
      EventRecord creation = *event;
      Handle made = VTNewAreaContext(creation, ToAreaRect(*areaRect), areaName, package, true);
      if (made == nullptr) {
        event->message = kVTNotHandled;
        return;
      }
      *privateData = int32_t(VTContext(made)->reference);
      UnlockHandle(made);
      if (VTContext(made)->formTable > 0) VTFieldReport(made, kVTFieldLoad);
      else if (VTContext(made)->ownWindow && viaWindow) TakeOwnWindow(made);
      return;
    }
    case kEventClosed: {
      // The method is called before the disposal because its name and the reference are read from
      // the context. The return skips the closing steps below, which would need it too.
      if (c->eventMethodName[0] != 0) VTCallEventMethod(c->eventMethodName, c->reference, 15, 0);
      VTDisposeAreaContext(context);
      *privateData = 0;
      return;
    }
    case kEventCursor: VTAreaCursor(event, context); break;
    case kEventKeysQuery: event->message = c->takesKeys ? kVTTakesKeys : 0; break;
    case kEventActivate:
    case kEventDeactivate: {
      if (!c->editable) break;
      if (!c->takesKeys) {
        event->message = kVTNotHandled;
        break;
      }
      const bool on = event->kind == kEventActivate;
      // With 1 in the message just the state changes: no frame is drawn and nothing is copied to
      // the twin.
      if (event->message == 1) {
        c->active = on ? 1 : 0;
        break;
      }
      if (!on) {
        // On losing the focus the area brings its linked twin up to date. The link alone is not
        // enough, as the twin may have been closed, so it is checked first. The event method gets
        // 13 when the twin is the preview and 14 when it is the editor.
        Handle twin = c->linkedPreview ? c->linkedPreview : c->linkedEditor;
        if (twin && VTIsLiveAreaContext(package, twin)) {
          (void)VTCopyToTwin(context, twin);
          c = VTContext(context);
          if (c->eventMethodName[0] != 0)
            VTCallEventMethod(c->eventMethodName, c->reference, c->linkedPreview ? 13 : 14, 0);
        }
      }
      if (on) VTActivateArea(context);
      else VTDeactivateArea(context);
      break;
    }
    case kEventResized:
    case kEventMoved:
    case kEventScrolled: Resize(context, ToAreaRect(*areaRect)); break;
    case kEventAreaPicture:
      // The form's table comes in the modifiers for this event.
      VTDrawAreaPicture(ToAreaRect(*areaRect), areaName, int16_t(event->modifiers), package);
      event->message = kVTPictureDrawn;
      break;
    case kEventLoadRecord:
      if (c->formTable > 0) VTFieldReport(context, kVTFieldLoad);
      break;
    case kEventStoreRecord:
      if (c->modified && c->formTable > 0) VTFieldReport(context, kVTFieldStore);
      break;
    default: event->message = kVTNotHandled; break;
  }
  // The event may have led to the disposal of the context, so it is checked before it is read or
  // unlocked.
  if (context == nullptr || !VTIsLiveAreaContext(package, context)) return;
  c = VTContext(context);
  int16_t request = 0;
  if (lockedHere) {
    // A request of 2 just stops the drawing and stays in place. Other requests are taken out of
    // the context and sent on below.
    if (c->closeRequest == 2) {
      c->drawingEnabled = 0;
    } else if (c->closeRequest != 0) {
      request = c->closeRequest;
      c->closeRequest = 0;
      c->drawingEnabled = 0;
    }
    UnlockHandle(context);
    // This comes last, after the unlocking, because the context may be gone once the close has
    // been asked for.
    if (request != 0) VTRequestClose(context);
  }
}
