/*
 * Opens report areas in their own windows by evaluating a call written in the host's language,
 * then finds the new area by the reference the call returns. The linked preview builds on this:
 * editor and preview point at each other and share menus and source lists, while the preview gets
 * its own copy of the command table. A window opened from a BLOB can also be run here by a modal
 * loop, which handles the window frame and passes other events to the area until a close is
 * requested. Since calls out can change or end an area, contexts are looked up again through their
 * handles and checked for being live.
 */
#include "plugins/vtpro/editor/vt_area_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/foundation.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/qd/regions.h"
#include "platform/tbx/window_records.h"
#include "platform/tbx/window_tracking.h"
#include "platform/tbx/window_zoom.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

constexpr int16_t kVTHostCommandNames = 8, kVTPackageWindowCommand = 309;
constexpr int16_t kVTCommandNameList = 1, kVTAreaCommandItem = 1;
constexpr int16_t kVTPreviewItem = 14, kVTCloseItem = 3;
constexpr int16_t kVTLinkedTextItem = 9, kVTUnlinkedTextItem = 8;
constexpr int16_t kVTPreviewWindowKind = 8;
constexpr int16_t kVTToolBarDrop = 36;
constexpr int32_t kVTPreviewCommand = 110;

// A title inside the call's quotes: its quotes would end the text early,
// so they are left out.
void VTAppendQuoted(StringPtr out, ConstStringPtr text) {
  VTAppendCText(out, "\"");
  // out is a Pascal string whose length byte cannot pass 255, so a longer text is cut there. The
  // title A"B is appended as "AB".
  for (int i = 1; i <= text[0] && out[0] < 255; ++i)
    if (text[i] != '"') out[++out[0]] = text[i];
  VTAppendCText(out, "\"");
}

}  // namespace

// Arguments go in the order left, top, right, bottom, kind, title, area name, and kind 0 becomes
// 8. Kind 0 with title Report at 10, 40, 500, 400 gives the command name and then
// (10;40;500;400;8;"Report"; followed by the quoted area name.
void VTAreaWindowCall(int16_t kind, ConstStringPtr title, int16_t left, int16_t top, int16_t right, int16_t bottom,
                      StringPtr out) {
  GetListString(out, kVTHostCommandNames, kVTPackageWindowCommand);
  // Five 16-bit numbers take at most 6 characters apiece, which with the punctuation makes 36,
  // well within the buffer.
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "(%d;%d;%d;%d;%d;", left, top, right, bottom, kind == 0 ? 8 : kind);
  VTAppendCText(out, numbers);
  VTAppendQuoted(out, title);
  VTAppendCText(out, ";");
  Str255 area;
  VTPluginString(area, kVTCommandNameList, kVTAreaCommandItem);
  VTAppendQuoted(out, area);
  VTAppendCText(out, ")");
}

Handle VTOpenAreaWindow(Handle package, int16_t kind, ConstStringPtr title, int16_t left, int16_t top, int16_t right,
                        int16_t bottom, bool useRect) {
  // The placeholder is one pixel in size; VTOpenPreview moves and sizes the window afterwards.
  if (!useRect) {
    left = 0;
    top = 20;
    right = 1;
    bottom = 21;
  }
  Str255 call;
  VTAreaWindowCall(kind, title, left, top, right, bottom, call);
  // The handle holds the characters without the length byte. It stays ours and is freed after the
  // call, whether or not the evaluation succeeded.
  Handle text = AllocHandle(call[0]);
  if (text == nullptr) return nullptr;
  std::memcpy(*text, call + 1, call[0]);
  TaggedValue result;
  std::memset(&result, 0, sizeof result);
  result.tag = kTagLongint;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = text;
  b.long1 = reinterpret_cast<intptr_t>(&result);
  const int16_t error = VTSendHost(EX_FORMULA_EVALUATE_TEXT, &b);
  FreeHandle(text);
  // The reference may come back as a long or as a real and is narrowed to 32 unsigned bits at the
  // end. A long of -2 and a real of 4294967294 therefore name the same area.
  int64_t reference = 0;
  if (error == 0 && result.tag == kTagLongint) {
    int32_t n;
    std::memcpy(&n, result.payload, 4);
    reference = n;
  } else if (error == 0 && result.tag == kTagReal) {
    double d;
    std::memcpy(&d, result.payload, 8);
    // The range check comes before the conversion because converting a real too large for the
    // integer type is undefined; NaN fails the comparison too and leaves 0.
    if (std::fabs(d) < 4294967296.0) reference = int64_t(d);
  }
  // Cleared after the payload has been copied out, and also when the result was of a type not
  // accepted above.
  ClearValue(&result);
  if (reference == 0) return nullptr;
  return VTFindAreaContext(package, uint32_t(reference));
}

int16_t VTHostToolBarShown() {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  if (VTSendHost(EX_SERVER_WINDOW_INFO, &b) != 0) return 0;
  return b.long1 != 0 ? 1 : 0;
}

void VTSetPreviewMenuText(Handle context, bool linked) {
  const int32_t index = VTFindCommandEntry(context, kVTFileMenu, kVTPreviewItem);
  if (index == 0) return;
  Str255 text;
  VTPluginString(text, kVTPluginStrings, linked ? kVTLinkedTextItem : kVTUnlinkedTextItem);
  if (text[0] == 0) return;
  VTCommandEntry* e = VTCommandAt(context, index);
  if (e == nullptr) return;
  // The text is cut to 31 characters, and the field is zeroed first so that nothing of a longer
  // earlier text remains behind the new one.
  const uint8_t length = std::min<uint8_t>(text[0], 31);
  std::memset(e->itemText, 0, sizeof e->itemText);
  e->itemText[0] = length;
  std::memcpy(e->itemText + 1, text + 1, length);
  VTPackage(VTContext(context)->package)->currentMenuStamp += 1;
}

// Links are set before the settings are copied, and the window is moved into place last, when the
// preview is already complete.
Handle VTOpenPreview(Handle context, ConstStringPtr title, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  VTAreaContext* c = VTContext(context);
  if (c->linkedPreview != nullptr || c->linkedEditor != nullptr) return nullptr;
  Handle package = c->package;
  Handle preview = VTOpenAreaWindow(package, kVTPreviewWindowKind, title, 0, 0, 0, 0, false);
  // An area that turned out to be the editor itself would otherwise be linked to itself.
  if (preview == nullptr || preview == context) return nullptr;
  // c was taken before the window call and is not used after it; both contexts are fetched through
  // their handles from here on.
  VTContext(context)->linkedPreview = preview;
  VTContext(preview)->linkedEditor = VTContext(context)->selfHandle ? VTContext(context)->selfHandle : context;
  // Done before the command table is duplicated, so the copy already carries the linked wording.
  // The call for the preview matters when that duplication fails and it keeps its own table.
  VTSetPreviewMenuText(context, true);
  VTSetPreviewMenuText(preview, true);
  (void)VTCopyToTwin(context, preview);

  VTAreaContext* e = VTContext(context);
  VTAreaContext* p = VTContext(preview);
  p->eraseBackground = 1;
  p->takesKeys = e->takesKeys;
  p->showMenuStrip = e->showMenuStrip;
  p->showPreviewButton = e->showPreviewButton;
  p->showPalette = e->showPalette;
  p->showVScroll = e->showVScroll;
  p->showHScroll = e->showHScroll;
  p->focusStyle = e->focusStyle;
  p->leaveKey = e->leaveKey;
  p->areaOptions = e->areaOptions;
  p->menuStamp = e->menuStamp;
  p->drawingEnabled = 1;
  std::memcpy(p->eventMethodName, e->eventMethodName, sizeof p->eventMethodName);
  std::memcpy(p->objectMethodName, e->objectMethodName, sizeof p->objectMethodName);
  p->objectMethodMark = e->objectMethodMark;

  // The menus and lists are the editor's: the preview's own go first. A
  // linked context never frees them.
  VTDisposeStructureMap(&p->fieldSourceList);
  VTFreeHandle(&p->variableSourceList);
  if (p->tableMenu) DisposeMenuRecord(p->tableMenu);
  for (Handle& m : p->tableSubmenus)
    if (m) DisposeMenuRecord(m);
  if (p->variablesMenu) DisposeMenuRecord(p->variablesMenu);
  for (Handle& m : p->variablesSubmenus)
    if (m) DisposeMenuRecord(m);
  // From here both contexts hold the same handles, not copies. The disposals above have to come
  // first: run after these assignments, they would destroy the editor's menus.
  p->tableMenu = e->tableMenu;
  std::memcpy(p->tableSubmenus, e->tableSubmenus, sizeof p->tableSubmenus);
  p->variablesMenu = e->variablesMenu;
  std::memcpy(p->variablesSubmenus, e->variablesSubmenus, sizeof p->variablesSubmenus);
  p->fieldSourceList = e->fieldSourceList;
  p->variableSourceList = e->variableSourceList;

  // The editor's command table, with the close item on: the preview lives
  // in a window of its own.
  Handle table = VTDuplicate(e->commandTable);
  // The old table is freed only once the duplicate exists, so without memory the preview still has
  // a table, though not the editor's.
  if (table != nullptr) {
    VTFreeHandle(&VTContext(preview)->commandTable);
    VTContext(preview)->commandTable = table;
    VTSetCommandEnabled(preview, kVTFileMenu, kVTCloseItem, true);
  }
  VTPackage(package)->currentMenuStamp += 1;

  // The window in place.
  p = VTContext(preview);
  if (p->port != nullptr) {
    WindowPtr window = reinterpret_cast<WindowPtr>(p->port);
    // 1535 is 0x5FF, so from version 0x600 on the window is hidden while it is moved and sized,
    // and shown again below.
    if (VTHostVersion() > 1535) HideWindowRecord(window);
    MoveWindowRecord(window, left, top, false);
    // A rectangle with its edges equal or reversed still gives a window one pixel wide or high.
    ResizeWindowRecord(window, int16_t(std::max(right - left, 1)), int16_t(std::max(bottom - top, 1)), true);
    ShowWindowRecord(window);
    SelectWindowRecord(window);
  }
  return preview;
}

// Three cases: an editor with a preview closes it, a preview asks its editor to close it, and an
// area with no link opens one. Event 12 goes out before a close and event 11 after a successful
// opening.
void VTTogglePreview(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->linkedPreview != nullptr) {
    if (c->eventMethodName[0] != 0) VTCallEventMethod(c->eventMethodName, c->reference, 12, 0);
    // The event method has run in between, so the pointer is taken again before the context is
    // read.
    c = VTContext(context);
    if (c->eventMethodOption > 0) VTPostCommandKey(uint8_t(c->eventMethodOption));
    VTCloseLinkedPreview(context);
    return;
  }
  if (c->linkedEditor != nullptr) {
    if (c->eventMethodName[0] != 0) VTCallEventMethod(c->eventMethodName, c->reference, 12, 0);
    // The link is read again after the event method, and the editor must still be live before it
    // is written to. The preview is not closed here; the flag leaves that to the editor.
    Handle editor = VTContext(context)->linkedEditor;
    if (editor != nullptr && VTIsLiveAreaContext(VTContext(context)->package, editor))
      VTContext(editor)->closePreviewPending = 1;
    return;
  }
  VTPackageGlobals* g = VTPackage(c->package);
  // Recomputed at each opening; without a main device the rectangle stored earlier is used. A
  // screen of 1440 by 900 at the origin gives left 10, top 40, right 1424, bottom 884.
  if (const GDevice* screen = MainDisplayDevice()) {
    const Rect& r = screen->pixels.bounds;
    g->defaultWindowRect[0] = int16_t(r.left + 10);
    g->defaultWindowRect[1] = int16_t(r.top + 40);
    g->defaultWindowRect[2] = int16_t(r.right - 16);
    g->defaultWindowRect[3] = int16_t(r.bottom - 16);
  }
  int16_t left = g->defaultWindowRect[0], top = g->defaultWindowRect[1];
  int16_t right = g->defaultWindowRect[2], bottom = g->defaultWindowRect[3];
  // With the tool bar shown, a top of 40 becomes 76. Only the local copy changes, so the drop does
  // not add up in the stored rectangle.
  if (VTHostToolBarShown()) top = int16_t(top + kVTToolBarDrop);
  Str255 title;
  // The area's own title comes first, then the package name if that option is set, then the title
  // of the window the area is in, and the package name again when that is empty.
  if (c->windowTitle[0] != 0) {
    VTCopyText(title, c->windowTitle);
  } else if (g->titleFromPackageName == 1) {
    VTCopyText(title, g->packageName);
  } else {
    title[0] = 0;
    if (c->port != nullptr) GetWindowTitle(reinterpret_cast<WindowPtr>(c->port), title);
    if (title[0] == 0) VTCopyText(title, g->packageName);
  }
  const int32_t contentWidth = c->offscreenRect.right - c->offscreenRect.left;
  // Narrows the window to the page. With left 10, right 1424 and content 600 wide, 600 is below
  // 1371, so right becomes 659.
  if (contentWidth < right - left - 43) right = int16_t(left + contentWidth + 49);
  Handle preview = VTOpenPreview(context, title, left, top, right, bottom);
  if (preview != nullptr && VTContext(context)->eventMethodName[0] != 0)
    VTCallEventMethod(VTContext(context)->eventMethodName, VTContext(context)->reference, 11,
                      int32_t(VTContext(preview)->reference));
}

// The state at the start is drawn at once, the loop redraws only when the mouse crosses the edge,
// and the position read after the release decides whether the command runs.
void VTTrackPreviewButton(Handle context) {
  const VTAreaContext* c = VTContext(context);
  if (!c->showMenuStrip || !c->showPreviewButton) return;
  const VTRect r = VTPreviewButtonRect(*c);
  const int16_t h = int16_t(c->innerRect.right - 12), v = int16_t(c->innerRect.top + 4);
  auto inside = [&](Point p) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; };
  Point mouse;
  GetMousePoint(&mouse);
  bool pressed = inside(mouse);
  VTDrawPreviewButton(h, v, pressed, 0);
  while (MouseStillDown()) {
    GetMousePoint(&mouse);
    if (inside(mouse) != pressed) {
      pressed = !pressed;
      VTDrawPreviewButton(h, v, pressed, 0);
    }
  }
  GetMousePoint(&mouse);
  // Drawn released before the command runs, since the command may open or close a window.
  VTDrawPreviewButton(h, v, false, 0);
  if (!inside(mouse)) return;
  for (int32_t i = 1; i < VTCommandCount(context); ++i) {
    // The command is found by its number, so its place in the menus does not matter. Menu id and
    // item are packed as a menu choice: menu 2, item 14 is passed as 0x0002000E.
    const VTCommandEntry* e = VTCommandAt(context, i);
    if (e == nullptr || e->commandNumber != kVTPreviewCommand) continue;
    (void)VTDoMenuCommand(context, (int32_t(e->menuId) << 16) | e->item, 0);
    return;
  }
}

namespace {

constexpr int16_t kVTModalEventMask = 0x16A;  // mouse-down, key-down, auto-key, update, activate
constexpr int32_t kVTModalSleep = 6;
constexpr int16_t kVTGrowLimit = 16000;
// Kinds the loop writes into an event before handing it to VTAreaEvent, in place of the window
// event that caused them.
constexpr int16_t kVTResizedEvent = 25, kVTActivateAreaEvent = 21, kVTDeactivateAreaEvent = 22;
constexpr int16_t kVTFlaggedProcessEvent = 33;

Rect VTWindowContent(WindowPtr window) {
  Rect r{};
  RegionBounds(window->contRgn, &r);
  return r;
}

void VTScheduleTurn() {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  (void)VTSendHost(EX_PROCESS_SCHEDULE, &b);
}

// The window's user and standard states while the loop runs it.
struct VTZoomStates {
  Rect user, standard;
};

void VTPlaceWindow(WindowPtr window, const Rect& r) {
  MoveWindowRecord(window, r.left, r.top, false);
  ResizeWindowRecord(window, int16_t(std::max(r.right - r.left, 1)), int16_t(std::max(r.bottom - r.top, 1)), true);
}

// A mouse-down of the modal loop: true when the event goes on to the
// area (`event` may be changed for it).
bool VTModalMouseDown(Handle context, WindowPtr own, EventRecord* event, VTZoomStates* zoom) {
  WindowPtr window = nullptr;
  const int16_t part = FindWindowPart(event->point, &window);
  switch (part) {
    case kInDesk:
      SysBeep(10);
      return true;
    case kInSystemWindow:
      return true;
    case kInMenuBar: {
      // The high word is the menu and the low word the item. Menu 1, item 1 opens the about
      // dialog; other choices just beep, as the menus cannot be used while the loop runs.
      const int32_t choice = MenuSelection(event->point, own ? NativeWindowHandle(own) : nullptr);
      if (choice == ((1 << 16) | 1)) (void)VTAboutDialog(VTContext(context)->package);
      else if (choice != 0) SysBeep(10);
      HighlightMenuTitle(0);
      return true;
    }
    case kInContent:
      if (window != own) return false;
      // The port has to be set before the conversion, which works in the current port's
      // coordinates; the area's rectangles are compared with local points.
      SetCurrentPort(&own->port);
      GlobalToLocalPoint(&event->point);
      return true;
    case kInDrag: {
      // The region is reshaped to its bounds less 4 on each side, serves as the drag's limit, and
      // is freed here.
      RgnHandle desk = DesktopRegion();
      Rect bounds{};
      RegionBounds(desk, &bounds);
      bounds = {int16_t(bounds.top + 4), int16_t(bounds.left + 4), int16_t(bounds.bottom - 4),
                int16_t(bounds.right - 4)};
      SetRectRegion(desk, &bounds);
      const int32_t offset = DragRegionOutline(window->strucRgn, event->point, desk);
      FreeRegion(desk);
      if (offset != 0 && offset != kDragAbandoned) {
        const Rect content = VTWindowContent(window);
        // The low word is the horizontal offset and the high word the vertical one, each narrowed
        // to 16 bits to keep its sign: 0xFFF60005 moves the window 5 right and 10 up.
        MoveWindowRecord(window, int16_t(content.left + int16_t(offset & 0xFFFF)),
                         int16_t(content.top + int16_t(offset >> 16)), false);
      }
      return false;
    }
    case kInGrow: {
      if (window != own) return false;
      const Rect limits{1, 1, kVTGrowLimit, kVTGrowLimit};
      const int32_t size = TrackGrowBox(own, event->point, &limits);
      if (size != 0) ResizeWindowRecord(own, int16_t(size & 0xFFFF), int16_t(size >> 16), true);
      // The size set by hand becomes the user state, and the changed kind makes the loop
      // invalidate the whole area.
      zoom->user = VTWindowContent(own);
      event->kind = kVTResizedEvent;
      return true;
    }
    case kInGoAway:
      // closeValue is 2 while VTRunAreaWindow is at work, the very value its loop waits for in
      // closeRequest.
      if (window == own && TrackCloseBox(own, event->point))
        VTContext(context)->closeRequest = VTContext(context)->closeValue;
      return false;
    case kInZoomIn:
    case kInZoomOut: {
      if (window != own || !TrackZoomBox(own, event->point, part)) return false;
      const Rect now = VTWindowContent(own);
      // The part names the direction: zoom-out goes to the standard state, zoom-in back to the
      // user state.
      const bool toStandard = part == kInZoomOut;
      if (toStandard) zoom->user = now;
      else zoom->standard = now;
      VTPlaceWindow(own, toStandard ? zoom->standard : zoom->user);
      SetWindowZoomState(own, toStandard ? 1 : 0, 0);
      event->kind = kVTResizedEvent;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void VTRunAreaWindow(Handle context) {
  VTAreaContext* c = VTContext(context);
  auto* own = reinterpret_cast<WindowPtr>(c->port);
  // Without a window of its own there is nothing to run (and nothing
  // could ever close it).
  if (own == nullptr || !IsLiveWindow(own)) return;
  const Handle package = c->package;
  int32_t data = int32_t(c->reference);
  // Replaces the 1 that the BLOB command set; with that value the close box would not end this
  // loop.
  c->closeValue = 2;
  SelectWindowRecord(own);
  SetCurrentPort(&own->port);
  VTZoomStates zoom{VTWindowContent(own), VTWindowContent(own)};
  // The area is checked for being live before its context is read; in another order the last test
  // could read a context already gone.
  while (VTIsLiveAreaContext(package, context) && IsLiveWindow(own) && VTContext(context)->closeRequest != 2) {
    EventRecord event{};
    // A wait without an event still goes on as a null event, so the area is called at regular
    // intervals.
    if (!VTWaitEvent(kVTModalEventMask, &event, kVTModalSleep)) event.kind = kNullEvent;
    // A process the host flags (it is to stop) ends the loop rather than
    // spin on answers that come at once.
    if (event.kind == kVTFlaggedProcessEvent) break;
    bool pass = true;
    switch (event.kind) {
      case kMouseDown: pass = VTModalMouseDown(context, own, &event, &zoom); break;
      case kKeyDown:
      case kAutoKey:
        // A key pressed while the area is inactive is not delivered; it brings the window to the
        // front instead.
        pass = VTContext(context)->active != 0;
        if (!pass) SelectWindowRecord(own);
        break;
      case kUpdateEvent: pass = reinterpret_cast<WindowPtr>(event.message) == own; break;
      case kActivateEvent: {
        const bool activating = (event.modifiers & kActiveFlag) != 0;
        // Another window being activated reaches the area as its own deactivation; another window
        // being deactivated does not concern it and is dropped.
        if (reinterpret_cast<WindowPtr>(event.message) == own)
          event.kind = activating ? kVTActivateAreaEvent : kVTDeactivateAreaEvent;
        else if (activating)
          event.kind = kVTDeactivateAreaEvent;
        else
          pass = false;
        break;
      }
      default: break;
    }
    // Checked again because handling the event may already have ended the area or its window.
    if (pass && VTIsLiveAreaContext(package, context) && IsLiveWindow(own)) {
      SetCurrentPort(&own->port);
      const Rect area = own->port.portRect;
      if (event.kind == kVTResizedEvent) InvalRect(&area);
      VTAreaEvent(&event, &area, reinterpret_cast<ConstStringPtr>("\x00"), &data, package, false);
    }
    // Runs on each pass, also for events not handed on, so the host's scheduler gets a turn
    // between them.
    VTScheduleTurn();
  }
  if (!VTIsLiveAreaContext(package, context)) return;
  c = VTContext(context);
  if (c->drawingEnabled && IsLiveWindow(own)) {
    HideWindowRecord(own);
    c->drawingEnabled = 0;
  }
  // The loop's process owns the window: it closes it now, as no other
  // process could while it goes on with its method.
  VTCloseAreaWindowNow(context);
  VTScheduleTurn();
}

// Parameters are the BLOB, left, top, right, bottom, kind, title and flags, numbered from 0. Flags
// 3 asks for pendingPreview 2 and a modal run that returns 0; flags 0 sets pendingPreview 1 and
// returns the reference at once.
int32_t VTOpenWindowFromBlobCommand(const VTCommandCall& call) {
  Handle* slot = static_cast<Handle*>(call.params[0]);
  if (*slot == nullptr || HandleByteSize(*slot) == 0) return kVTEmptyBlob;
  auto shortParam = [&](int i) { return *static_cast<const int16_t*>(call.params[i]); };
  // Copied before the window opens, so the report does not depend on what the host's call does to
  // the caller's BLOB. The copy is freed on both ways out below.
  Handle copy = VTDuplicate(*slot);
  if (copy == nullptr) return kVTNoMemory;
  Handle area = VTOpenAreaWindow(call.package, shortParam(5), static_cast<ConstStringPtr>(call.params[6]),
                                 shortParam(1), shortParam(2), shortParam(3), shortParam(4), true);
  if (area == nullptr) {
    FreeHandle(copy);
    return kVTNotAnArea;
  }
  const int16_t flags = shortParam(7);
  // Applied before the BLOB replaces the area's contents and again afterwards, so these settings
  // hold whatever the replacement did to them.
  auto settle = [&] {
    VTAreaContext* c = VTContext(area);
    c->pendingPreview = (flags & 2) ? 2 : 1;
    c->ownWindow = 1;
    c->showPreviewButton = 0;
    c->closeValue = 1;
  };
  settle();
  int32_t reference = int32_t(VTContext(area)->reference);
  void* params[2] = {&reference, &copy};
  (void)VTReplaceAreaFromBlob(VTCommandCall{params, call.package, area});
  settle();
  FreeHandle(copy);
  if (!(flags & 1)) return reference;
  VTRunAreaWindow(area);
  return 0;
}
