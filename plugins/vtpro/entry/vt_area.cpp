/*
 * Creates, sets up, mirrors and disposes of report areas, and closes their windows through a queue
 * that helper processes empty. A context is built locked and registered last; set-up then takes
 * the port, depth and rectangle, lays the area out and makes the off-screen world that Begin and
 * End switch to and from. An editor and its preview hold unowned links to each other, so a link is
 * checked against the package's area list before it is followed. Code that must survive a window's
 * close keeps the package and reference and looks the area up again, since the close may dispose
 * of it.
 */
#include "plugins/vtpro/entry/vt_area.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/time/clock.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_scrolling.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"

namespace {

constexpr int16_t kPreviewFileItem = 28;  // of the plug-in strings: "^0" the reference
// previewState[4..10]: the design view's seven editor flags (strip, menu
// keys, palette, preview button, both scroll bars, rulers), kept while the
// area shows its preview.
constexpr int kSavedDesignFlags = 4;

// With `by` 3 the rectangle (0, 0, 100, 100) becomes (3, 3, 97, 97).
VTRect Inset(VTRect r, int16_t by) {
  return {int16_t(r.top + by), int16_t(r.left + by), int16_t(r.bottom - by), int16_t(r.right - by)};
}

// Whether `h` is a live context of the package, found without reading it:
// a link may outlive the area it names.
bool IsLiveArea(Handle package, Handle h) {
  if (package == nullptr || h == nullptr) return false;
  Handle areas = VTPackage(package)->areaList;
  const int32_t size = areas ? HandleByteSize(areas) : 0;
  // The list is packed 4-byte tokens; each is resolved to its context and only the addresses are
  // compared, so `h` itself is not dereferenced. Spare bytes at the end that do not fill an entry
  // are ignored.
  for (int32_t at = 0; at + 4 <= size; at += 4) {
    uint32_t entry;
    std::memcpy(&entry, *areas + at, 4);
    if (VTAreaOfToken(entry) == h) return true;
  }
  return false;
}

// An off-screen world answers with its own depth. Any other port gets the main screen's depth,
// whichever screen its window is on, or 8 when there is no main device.
int16_t PortDepth(GrafPtr port) {
  if (IsOffscreenWorld(port)) return OffscreenDepth(port);
  const GDevice* screen = MainDisplayDevice();
  return screen ? screen->pixels.pixelSize : 8;
}

// Each field is nulled once its menu is gone, so a second call finds nothing to release. Disposal
// calls this only when no live twin still uses the menus.
void FreeMenus(VTAreaContext* c) {
  if (c->tableMenu) DisposeMenuRecord(c->tableMenu);
  c->tableMenu = nullptr;
  for (Handle& m : c->tableSubmenus) {
    if (m) DisposeMenuRecord(m);
    m = nullptr;
  }
  if (c->variablesMenu) DisposeMenuRecord(c->variablesMenu);
  c->variablesMenu = nullptr;
  for (Handle& m : c->variablesSubmenus) {
    if (m) DisposeMenuRecord(m);
    m = nullptr;
  }
}

}  // namespace

Handle VTNewAreaContext(const EventRecord& creation, VTRect areaRect, ConstStringPtr areaName, Handle package,
                        bool pageSetUp) {
  // The zero fill matters: fields not assigned below start as 0 or null, and the clean-up paths
  // test menus for null.
  Handle context = AllocZeroedHandle(int32_t(sizeof(VTAreaContext)));
  if (context == nullptr || package == nullptr) {
    if (context) FreeHandle(context);
    return nullptr;
  }
  // Stays locked until VTDisposeAreaContext, so `c` remains valid across the calls below.
  LockHandle(context);
  VTAreaContext* c = VTContext(context);
  c->selfHandle = context;
  c->package = package;
  VTPushResourceFile(package);
  // The printer's defaults come bracketed for the host (VTPrinterDefaults).
  c->document = VTNewReport(pageSetUp, VTPackage(package)->defaultSectionLabels);
  // Reference 0 stands for either failure, a missing report or a missing token, so one test covers
  // both. The area is not registered yet, so there is no list entry to remove.
  c->reference = c->document ? VTNewAreaToken(context) : 0;
  if (c->reference == 0) {
    VTPopResourceFile(package);
    VTDisposeReport(c->document);
    FreeHandle(context);
    return nullptr;
  }
  if (areaName) VTCopyText(c->areaName, areaName);
  // Provisional: VTSetUpArea recomputes it from the rectangle it is given.
  c->innerRect = Inset(areaRect, 3);

  c->viewMode = kVTDesignView;
  c->focusTime = c->lastClickTime = CurrentTicks();
  c->showMenuStrip = c->menuKeysEnabled = c->showPalette = c->showPreviewButton = 1;
  c->showVScroll = c->showHScroll = c->showRulers = 1;
  c->drawingEnabled = c->redrawAll = 1;
  c->defaultForeColor = c->lastForeColor = {0, 0, 0};
  c->defaultBackColor = c->lastBackColor = {65535, 65535, 65535};
  c->defaultFramePattern = c->defaultFillPattern = c->lastFramePattern = c->lastFillPattern = 1;
  c->takesKeys = 1;
  c->focusStyle = 4;
  c->leaveKey = 9;
  c->deepColor = 1;
  c->eraseBackground = 1;
  c->defaultFontSize = c->lastFontSize = 9;
  c->defaultLineWidth = c->lastLineWidth = 2;
  c->defaultTextAlign = c->lastTextAlign = 1;
  c->deletePreviewCache = 1;
  c->showSourceNames = 1;
  c->modified = 2;
  c->fieldDelimiter = 9;
  c->recordDelimiter = 13;
  c->textScope = 2;
  c->lastDuplicate = -1;
  c->showFourthMenu = c->optionScriptEdit = 1;
  c->showAboutMenu = 1;
  c->reliefValue = 2;
  c->commandListOptions = 5;
  c->structureOptions = 321;
  // One behind the package: the shared menus take this area's states at
  // its first pop-up.
  c->menuStamp = VTPackage(package)->currentMenuStamp - 1;

  // The tick count doubles as a code. -1 gives a window of its own, with the port taken as
  // captured and formTable -1; -2 leaves the port to be captured by VTSetUpArea; a form's table 5
  // arrives as plain 5.
  const int32_t time = int32_t(creation.ticks);
  c->displayOnly = creation.message == -1;
  c->editable = creation.modifiers == 1;
  c->ownWindow = time == -1 ? 1 : 0;
  c->portCaptured = time != -2;
  c->formTable = int16_t(time & 0xFFFF);

  // Each area's preview cache is named after its own reference.
  uint8_t number[16];
  // The largest reference, 4294967295, has ten digits, so with its terminator it takes 11 of these
  // 12 bytes, and with a length byte 11 of the 16 in `number`.
  char digits[12];
  const int n = std::snprintf(digits, sizeof digits, "%u", c->reference);
  number[0] = uint8_t(n);
  std::memcpy(number + 1, digits, size_t(n));
  VTPluginString(c->previewFileName, kVTPluginStrings, kPreviewFileItem);
  // Both strings start with a length byte, 2 for the pattern. For reference 57 the "^0" in the
  // name becomes "57".
  VTReplaceInText(c->previewFileName, reinterpret_cast<ConstStringPtr>("\x02^0"), number);

  // The preview button opens a linked preview, which an area in a window
  // of its own does not offer.
  c->showPreviewButton = c->ownWindow ? 0 : 1;

  c->port = CurrentPort();
  // Holds until set-up, which replaces it only when the port has deep colour.
  c->colorDepth = 8;
  VTCopyText(c->scriptMethodName, VTPackage(package)->defaultScriptMethod);
  VTPopResourceFile(package);
  VTBuildCommandTable(context);
  VTRefreshSectionMenu(context);
  // An empty structure map (its menus come at first use) and the variables
  // menu of the built-in entries.
  VTClearStructureMenus(context);
  VTClearVariableMenus(context);
  VTContext(context)->fieldSourceList = VTNewStructureMap(0);
  (void)VTVariablesMenuFromArray(context, reinterpret_cast<ConstStringPtr>("\x00"));
  c = VTContext(context);
  // Comes last because registration makes the area findable by others; before it the context must
  // be complete. On failure each piece made above is released by hand, including the variables
  // menu that was just built.
  if (VTRegisterArea(package, c->reference) != 0) {
    VTReleaseAreaToken(c->reference);
    VTDisposeReport(c->document);
    VTFreeCommandTable(context);
    VTDisposeStructureMap(&c->fieldSourceList);
    VTFreeVariableList(&c->variableSourceList);
    FreeMenus(c);
    FreeHandle(context);
    return nullptr;
  }
  return context;
}

Handle VTNewOffscreenArea(Handle package) {
  // Not in a form, no window, no editor: the creation record of zeros.
  const EventRecord creation{};
  // The zero record yields an area that is neither editable nor display-only, has no window of its
  // own, form table 0, and a port that counts as captured.
  return VTNewAreaContext(creation, {0, 0, 100, 100}, reinterpret_cast<ConstStringPtr>("\x00"), package, true);
}

// May run more than once: VTReplaceDocument calls it again for an area already set up. The port is
// captured only the first time.
void VTSetUpArea(Handle context, VTRect areaRect) {
  VTAreaContext* c = VTContext(context);
  if (!c->portCaptured) {
    c->port = CurrentPort();
    c->portCaptured = 1;
    if (c->ownWindow && c->port) {
      GrafPtr kept = CurrentPort();
      SetCurrentPort(c->port);
      const Rect r{areaRect.top, areaRect.left, areaRect.bottom, areaRect.right};
      EraseRectArea(&r);
      SetCurrentPort(kept);
    }
  }
  c->deepColor = VTIsDeepColorPort(c->port) ? 1 : 0;
  if (c->deepColor) c->colorDepth = PortDepth(c->port);
  // Rulers and the preview button are not touched here; only these editor parts and the scroll
  // bars go off.
  if (c->displayOnly || !c->editable) {
    c->eraseBackground = c->takesKeys = 0;
    c->showMenuStrip = c->menuKeysEnabled = c->showPalette = 0;
    c->showVScroll = c->showHScroll = 0;
  }
  c->areaRect = areaRect;
  c->innerRect = Inset(areaRect, 3);
  // Must precede VTMakeOffscreen, which returns at once while this is 0. The layout must precede
  // it too, because in design view the world is made at least as large as contentRect.
  c->setUp = 1;
  VTLayoutArea(c, c->viewMode == kVTPreviewView);
  if (c->viewMode == kVTDesignView) VTMakeOffscreen(context);
  VTApplyDocumentSettings(context);
  for (int i = 0; i < 4; ++i) c->hScroll[i] = c->vScroll[i] = 0;
  // A report loaded before the port was captured had no ranges yet.
  VTUpdateScrollRanges(c);
  // Reached without a world in preview view, where the call above is skipped, or when that first
  // attempt failed.
  if (c->offscreen == nullptr) VTMakeOffscreen(context);
  VTToolDefaults(context);
}

void VTApplyDocumentSettings(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->document == nullptr) return;
  // Kept here and put back at the end, so that applying a report's own settings does not alter its
  // changed mark.
  const int16_t modified = c->modified;
  // A copy, not a pointer: a setter below that writes to the document cannot alter the values
  // still waiting to be applied.
  const VTReportDocument d = *VTDoc(c->document);
  VTSetOrigin(context, d.usePaperRect);
  VTSetUnit(context, d.unitKind);
  // Paired with `values` by position, so item 12 receives sectionBarsShown. A new switch needs an
  // entry at the same place in both arrays. Item 19 is set separately because its value lives in
  // the context, not in the document.
  constexpr int16_t kSwitchItems[] = {7, 9, 10, 12, 13, 15, 17};
  const int16_t values[] = {d.showGrid, d.guidesShown, d.guidesLocked, d.sectionBarsShown, d.sectionsLocked,
                            d.showMargins, d.showObjectFrames};
  for (size_t i = 0; i < std::size(kSwitchItems); ++i) VTSetViewSwitch(context, kSwitchItems[i], values[i]);
  VTSetViewSwitch(context, 19, VTContext(context)->showSourceNames);
  VTRefreshSectionMenu(context);
  VTRefreshScriptMarks(context, 0);
  c = VTContext(context);
  c->modified = modified;
  c->contentChanged = 1;
  c->redrawAll = 1;
}

int16_t VTReplaceDocument(Handle context) {
  VTAreaContext* c = VTContext(context);
  // Made before the old report is released, so a failure can return with the area unchanged.
  Handle fresh = VTNewReport(true, VTPackage(c->package)->defaultSectionLabels);
  if (fresh == nullptr) return kVTNoMemory;
  c = VTContext(context);
  // Drawing stays off while the report is swapped. The former value is restored at the end, so a
  // caller that had already turned drawing off keeps it off.
  const int16_t drawing = c->drawingEnabled;
  c->drawingEnabled = 0;
  VTDisposeReport(c->document);
  c->document = fresh;
  // The snapshot was of the old report.
  VTDisposeUndo(context);
  c = VTContext(context);
  if (c->setUp) {
    VTRect r = c->areaRect;
    // A window of its own may have changed size since set-up, so its port's present rectangle is
    // used instead of the remembered one.
    if (c->ownWindow && c->port) {
      const Rect& p = c->port->portRect;
      r = {p.top, p.left, p.bottom, p.right};
    }
    VTSetUpArea(context, r);
    c->fileName[0] = 0;
  }
  c->redrawAll = 1;
  c->drawingEnabled = drawing;
  // Set after VTSetUpArea, because VTApplyDocumentSettings puts back the value it found, which was
  // the old report's.
  c->modified = 2;
  return 0;
}

bool VTIsLiveAreaContext(Handle package, Handle h) { return IsLiveArea(package, h); }

void VTLeavePreview(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->viewMode != kVTPreviewView) return;
  // The order fixes which slot holds which flag: showPalette, index 2, is in previewState[6], and
  // showRulers fills the last slot, 10. VTCopyToTwin uses the same order, so the lists must change
  // together.
  int16_t* const flags[7] = {&c->showMenuStrip, &c->menuKeysEnabled, &c->showPalette, &c->showPreviewButton,
                             &c->showVScroll, &c->showHScroll, &c->showRulers};
  for (int i = 0; i < 7; ++i) *flags[i] = c->previewState[kSavedDesignFlags + i];
  c->viewMode = kVTDesignView;
  // The flags are restored first, so that the layout works with the editor parts that are coming
  // back.
  VTLayoutArea(c, true);
  c->contentChanged = c->redrawAll = 1;
  // The preview's run and its page cache end with it.
  VTEndRun(context, 1);
}

void VTDisposeAreaContext(Handle context) {
  if (context == nullptr) return;
  VTAreaContext* c = VTContext(context);
  c->drawingEnabled = 0;
  // Set when a live twin exists in either direction. This context then leaves the menus and lists
  // alone; the twin that goes last has no live link any more and frees them.
  bool shared = false;
  if (IsLiveArea(c->package, c->linkedPreview)) {
    VTAreaContext* p = VTContext(c->linkedPreview);
    p->drawingEnabled = 0;
    // Cleared before the close is requested. When no helper can be started the request disposes of
    // the preview right here, and with the link still set that disposal would reach back into this
    // half-released editor.
    p->linkedEditor = nullptr;
    VTCloseLinkedPreview(context);
    // Holds even if the preview is already gone: with its link cleared, it released the shared
    // menus and lists itself.
    shared = true;
  }
  if (IsLiveArea(c->package, c->linkedEditor)) {
    // Closed while in front: the preview's report goes back to its editor.
    if (c->port != nullptr && reinterpret_cast<GrafPtr>(FrontWindow()) == c->port)
      (void)VTCopyToTwin(context, c->linkedEditor);
    VTContext(c->linkedEditor)->linkedPreview = nullptr;
    shared = true;
  }
  c->linkedPreview = c->linkedEditor = nullptr;

  VTEndRun(context, 1);
  VTDisposeUndo(context);
  c = VTContext(context);
  VTDisposeReport(c->document);
  c->document = nullptr;
  if (!shared) {
    VTDisposeStructureMap(&c->fieldSourceList);
    VTFreeHandle(&c->variableSourceList);
    FreeMenus(c);
  }
  // Not shared between twins, so it is freed in both cases.
  VTFreeHandle(&c->commandTable);
  if (c->offscreen) DisposeOffscreenWorld(c->offscreen);
  c->offscreen = nullptr;

  // A tip remembered for this area would be matched by a later one made at
  // the same address.
  if (VTPackage(c->package)->tipArea == context) VTPackage(c->package)->tipArea = nullptr;
  // The list entry goes before the token and the memory, so that no lookup through the list can
  // reach a context being freed.
  VTUnregisterArea(c->package, c->reference);
  VTReleaseAreaToken(c->reference);
  UnlockHandle(context);
  FreeHandle(context);
}

void VTMakeOffscreen(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (!c->setUp || c->port == nullptr || c->document == nullptr) return;
  // Remembered for the choice of depth below, as the old world is released before the new one is
  // made; the two do not take up memory together.
  const bool held = c->offscreen != nullptr;
  if (held) DisposeOffscreenWorld(c->offscreen);
  c->offscreen = nullptr;
  c->parkedPicture = nullptr;  // its recording ended with the world
  GrafPtr kept = CurrentPort();
  SetCurrentPort(c->port);
  const VTReportDocument* doc = VTDoc(c->document);
  const bool design = c->viewMode == kVTDesignView;
  VTRect r;
  if (design && !doc->usePaperRect) {
    r = VTPageRect(doc->printRecord);
  } else {
    // Moves the paper to the origin: top and left -18, bottom 774 and right 594 become (0, 0, 792,
    // 612).
    const VTRect paper = VTPaperRect(doc->printRecord);
    r = {0, 0, int16_t(paper.bottom - paper.top), int16_t(paper.right - paper.left)};
  }
  if (design) {
    // Room around the page for what is drawn beside it.
    r.right = int16_t(r.right + 16);
    r.bottom = int16_t(r.bottom + 16);
    const int16_t contentWidth = int16_t(c->contentRect.right - c->contentRect.left);
    const int16_t contentHeight = int16_t(c->contentRect.bottom - c->contentRect.top);
    // A page of (0, 0, 730, 552) has grown to 746 by 568 here. With a content zone 600 high and
    // 800 wide, the width rises to 800 and the height stays 746.
    if (r.right - r.left < contentWidth) r.right = int16_t(r.left + contentWidth);
    if (r.bottom - r.top < contentHeight) r.bottom = int16_t(r.top + contentHeight);
  }
  c->offscreenRect = r;
  // The same size as offscreenRect but starting at 0, 0, whatever origin the page rectangle had.
  const Rect bounds{0, 0, int16_t(r.bottom - r.top), int16_t(r.right - r.left)};
  GrafPtr world = nullptr;
  // The retry at 8 bits is made only if more was asked for and no world was held on entry. A
  // rebuild that fails leaves `offscreen` null, so the next call may fall back.
  if (NewOffscreenWorld(&world, c->colorDepth, &bounds, nullptr, nullptr, 0) != 0 && c->colorDepth > 8 && !held)
    (void)NewOffscreenWorld(&world, 8, &bounds, nullptr, nullptr, 0);
  // A new world is white: erased already.
  c->offscreen = world;
  SetCurrentPort(kept);
}

void VTBeginOffscreen(Handle context) {
  VTAreaContext* c = VTContext(context);
  // Without a world, Begin and End both do nothing and the current port stays as it was.
  if (c->offscreen == nullptr) return;
  // There is one saved port and device per context, so Begin and End must be paired and not
  // nested: a second Begin would save the world itself as the port to return to.
  GetCurrentWorld(&c->savedPort, &c->savedDevice);
  LockOffscreenPixels(OffscreenPixels(c->offscreen));
  SetCurrentWorld(c->offscreen, nullptr);
  if (c->parkedPicture) {
    ResumePictureRecording(c->offscreen, c->parkedPicture);
    c->parkedPicture = nullptr;
  }
}

void VTEndOffscreen(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (c->offscreen == nullptr) return;
  // Parked while the world is still current; the next Begin takes the recording up again.
  if (c->offscreen->pictureSave) c->parkedPicture = ParkPictureRecording(c->offscreen);
  SetCurrentWorld(c->savedPort, c->savedDevice);
  UnlockOffscreenPixels(OffscreenPixels(c->offscreen));
  c->savedPort = nullptr;
  c->savedDevice = nullptr;
}

int16_t VTCopyToTwin(Handle source, Handle destination) {
  if (source == nullptr || destination == nullptr || source == destination) return 0;
  // The report travels in its written form: source to container, container into the destination's
  // existing document. The document handle of each twin stays its own.
  Handle container = nullptr;
  int16_t err = VTWriteReport(VTContext(source)->document, &container);
  if (err != 0 || container == nullptr) {
    VTFreeHandle(&container);
    SysBeep(1);
    return err != 0 ? err : kVTNoMemory;
  }
  VTAreaContext* d = VTContext(destination);
  // An error here does not stop the copy. The view state still follows, and the error is reported
  // by the beep and the result at the end.
  err = VTReadReport(d->document, container, 0, VTPackage(d->package)->defaultSectionLabels);
  FreeHandle(container);
  VTAreaContext* s = VTContext(source);
  d = VTContext(destination);
  d->fileVolume = s->fileVolume;
  VTCopyText(d->fileName, s->fileName);
  // Only one twin can undo: the snapshot moves.
  VTDisposeUndo(destination);
  d = VTContext(destination);
  // The destination's own snapshot was released first, since these assignments overwrite its
  // handle. Clearing the source's fields leaves one owner, so the snapshot is freed once.
  d->undoSnapshot = s->undoSnapshot;
  d->undoKind = s->undoKind;
  s->undoSnapshot = nullptr;
  s->undoKind = 0;
  d->defaultFramePattern = s->defaultFramePattern;
  d->defaultFillPattern = s->defaultFillPattern;
  d->defaultForeColor = s->defaultForeColor;
  d->defaultBackColor = s->defaultBackColor;
  d->defaultLineWidth = s->defaultLineWidth;
  d->defaultTextAlign = s->defaultTextAlign;
  d->defaultFontStyle = s->defaultFontStyle;
  d->defaultFontSize = s->defaultFontSize;
  VTCopyText(d->defaultFont, s->defaultFont);
  d->modified = s->modified;
  d->eraseFirst = d->redrawAll = 1;
  if (d->viewMode == kVTDesignView) d->contentChanged = 1;

  int16_t* const sFlags[7] = {&s->showMenuStrip, &s->menuKeysEnabled, &s->showPalette, &s->showPreviewButton,
                              &s->showVScroll, &s->showHScroll, &s->showRulers};
  int16_t* const dFlags[7] = {&d->showMenuStrip, &d->menuKeysEnabled, &d->showPalette, &d->showPreviewButton,
                              &d->showVScroll, &d->showHScroll, &d->showRulers};
  // Twins in the same view copy both the live flags and the saved ones. From design to preview,
  // the live flags go into the preview's saved slots, leaving its display alone until
  // VTLeavePreview restores them. From preview to design, the saved flags become the live ones.
  if (s->viewMode == d->viewMode) {
    d->takesKeys = s->takesKeys;
    for (int i = 0; i < 7; ++i) {
      *dFlags[i] = *sFlags[i];
      d->previewState[kSavedDesignFlags + i] = s->previewState[kSavedDesignFlags + i];
    }
  } else if (s->viewMode == kVTDesignView) {
    for (int i = 0; i < 7; ++i) d->previewState[kSavedDesignFlags + i] = *sFlags[i];
  } else {
    for (int i = 0; i < 7; ++i) *dFlags[i] = s->previewState[kSavedDesignFlags + i];
  }
  d->focusStyle = s->focusStyle;
  d->leaveKey = s->leaveKey;
  d->areaOptions = s->areaOptions;
  d->currentTool = s->currentTool;

  // `d` is used across the layout call, so the handle must not move. Only a lock taken here is
  // undone; a context locked since its creation stays locked.
  const bool wasLocked = (GetHandleFlags(destination) & 0x80) != 0;
  if (!wasLocked) LockHandle(destination);
  if (d->setUp) {
    VTLayoutArea(d, false);
    VTMakeOffscreen(destination);
  }
  if (!wasLocked) UnlockHandle(destination);
  if (err != 0) SysBeep(1);
  return err;
}

void VTCloseLinkedPreview(Handle context) {
  VTAreaContext* c = VTContext(context);
  if (IsLiveArea(c->package, c->linkedPreview)) VTRequestClose(c->linkedPreview);
}

namespace {

// The close requests not yet taken: a queue, so that two requests made
// before a helper ran each get their window closed and their area freed.
struct CloseRequest {
  Handle package;
  // The reference, not the context's handle, is queued: the area may be disposed of before a
  // helper runs, and a stale reference then simply finds nothing.
  uint32_t reference;
};
std::deque<CloseRequest> gCloseRequests;

void Yield(int32_t times) {
  for (int32_t i = 0; i < times; ++i) {
    EntryParamBlock b;
    VTClearParamBlock(&b);
    // Without the turn the loop only comes round sooner.
    (void)VTSendHost(EX_PROCESS_YIELD, &b);
  }
}

void CloseHostWindow(uint32_t reference) {
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // The field carries the number itself, widened to pointer size; it is not an address.
  b.handle = reinterpret_cast<void*>(uintptr_t(reference));
  // A window the host no longer has is closed already.
  (void)VTSendHost(EX_WINDOW_CLOSE, &b);
}

// The editor to give the report back to: a preview's editor when the
// preview's window is in front (or right behind a front "ToolBar").
uint32_t EditorToUpdate(Handle context) {
  const VTAreaContext* c = VTContext(context);
  if (!IsLiveArea(c->package, c->linkedEditor) || c->port == nullptr) return 0;
  WindowPtr front = FrontWindow();
  if (front == nullptr) return 0;
  bool inFront = reinterpret_cast<GrafPtr>(front) == c->port;
  if (!inFront) {
    uint8_t title[256];
    GetWindowTitle(front, title);
    // The title starts with its length, so this matches exactly seven characters, case included.
    if (title[0] == 7 && std::memcmp(title + 1, "ToolBar", 7) == 0) {
      // The list's links are brought up to date by walking it from its head.
      WindowPtr w = FirstWindowRecord();
      while (w != nullptr && w != front) w = w->nextWindow;
      inFront = w != nullptr && reinterpret_cast<GrafPtr>(w->nextWindow) == c->port;
    }
  }
  // Returns a reference because the caller yields to other processes before using it, and the
  // editor may be gone by then.
  return inFront ? VTContext(c->linkedEditor)->reference : 0;
}

}  // namespace

void VTRequestClose(Handle context) {
  if (context == nullptr) return;
  VTAreaContext* c = VTContext(context);
  c->closeRequest = 0;
  c->drawingEnabled = 0;
  // Here the window is closed with nothing queued and no helper started, and the context is not
  // disposed of by this function.
  if (VTHostVersion() < 0x680 || VTPackage(c->package)->tearingDown) {
    CloseHostWindow(c->reference);
    return;
  }
  // Queued before the process is started, so that the helper finds its request however soon it
  // runs.
  gCloseRequests.push_back({c->package, c->reference});
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.handle = reinterpret_cast<void*>(&VTCloseWindowHelper);
  b.long3 = -16384;  // the host takes the stack size's magnitude
  // The length byte 0x18 is 24, the characters of the name; 25 bytes copy both and leave out the
  // terminator.
  std::memcpy(b.text2, "\x18$VTP Close Window Helper", 25);
  // Success needs both a zero error and a positive process number.
  const bool started = VTSendHost(EX_PROCESS_NEW_LOCAL, &b) == 0 && b.long1 > 0;
  // A helper that could not be started leaves nothing queued for later.
  if (!started && !gCloseRequests.empty()) {
    // The newest entry is the one pushed above; older ones belong to helpers already started. The
    // window is then closed at once and the area looked up again, as the close may have disposed
    // of it.
    const CloseRequest request = gCloseRequests.back();
    gCloseRequests.pop_back();
    CloseHostWindow(request.reference);
    if (Handle alive = VTFindAreaContext(request.package, request.reference)) VTDisposeAreaContext(alive);
  }
}

void VTCloseAreaWindowNow(Handle context) {
  if (context == nullptr) return;
  VTAreaContext* c = VTContext(context);
  // Taken out of the context beforehand, because `c` may point to freed memory once the window is
  // closed.
  const Handle package = c->package;
  const uint32_t reference = c->reference;
  c->closeRequest = 0;
  c->drawingEnabled = 0;
  CloseHostWindow(reference);
  // The host's close may have disposed of the area already.
  if (Handle alive = VTFindAreaContext(package, reference)) VTDisposeAreaContext(alive);
}

void VTCloseWindowHelper() {
  // Each helper serves one request, the oldest. The queue can be empty when VTDropCloseRequests
  // ran after the helper was started; the process then just ends.
  if (!gCloseRequests.empty()) {
    const CloseRequest request = gCloseRequests.front();
    gCloseRequests.pop_front();
    uint32_t editor = 0;
    // Must be decided before the window closes, since afterwards another window is in front. It
    // stays 0 when there is no editor to update.
    if (Handle context = VTFindAreaContext(request.package, request.reference)) editor = EditorToUpdate(context);
    Yield(3);
    CloseHostWindow(request.reference);
    Yield(9);
    // Other processes may have disposed of either area meanwhile.
    if (Handle alive = VTFindAreaContext(request.package, request.reference)) {
      // The report is handed back before the disposal below, which releases it.
      if (Handle twin = VTFindAreaContext(request.package, editor)) (void)VTCopyToTwin(alive, twin);
      VTDisposeAreaContext(alive);
      Yield(3);
    }
  }
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // This process ends here whatever the host answers.
  (void)VTSendHost(EX_TERMINATE_PROCESS, &b);
}

int32_t VTPendingCloseRequests() { return int32_t(gCloseRequests.size()); }
// Forgets the requests without closing their windows.
void VTDropCloseRequests() { gCloseRequests.clear(); }

int32_t VTStructureMapCount(Handle map) {
  if (map == nullptr) return 0;
  // A count of 12 in a handle with room for 10 entries gives 10, and a negative count gives 0. A
  // handle smaller than the head makes `room` negative; raising it to 0 keeps the upper bound of
  // std::clamp from falling below the lower, which it does not allow.
  const int32_t room = (HandleByteSize(map) - int32_t(sizeof(VTStructureMapHead))) / int32_t(sizeof(VTStructureMapEntry));
  return std::clamp(reinterpret_cast<const VTStructureMapHead*>(*map)->count, 0, std::max(room, 0));
}

int32_t VTVariableCount(Handle list) {
  if (list == nullptr) return 0;
  // The head takes 4 bytes and an entry 108 with its padding, so a 220-byte handle has room for 2
  // entries and a stored count of 5 is cut to 2.
  const int32_t room = (HandleByteSize(list) - int32_t(sizeof(VTVariableListHead))) / int32_t(sizeof(VTVariableEntry));
  return std::clamp(reinterpret_cast<const VTVariableListHead*>(*list)->count, 0, std::max(room, 0));
}
