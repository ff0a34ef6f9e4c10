/*
 * Routes the host's calls into the chart package: start-up, teardown, area events, picture
 * requests and commands. The globals live in a handle kept in the host's data slot; gChart is a
 * raw pointer into it, derived by Refresh on the way in and again after a handler has run. Events,
 * requests and commands also need the started flag, which Initialise sets when the start-up
 * succeeds. ChartAreaPicture is a second way in, without a selector, that records one document as
 * a picture.
 */
#include "chart/chart_entry.h"

#include "chart/chart_area_events.h"
#include "chart/chart_clipboard.h"
#include "chart/chart_dispatch.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/chart_startup.h"
#include "chart/chart_toolbox.h"
#include "chart/chart_types.h"
#include "chart/forms/chart_attribute_menus.h"
#include "chart/document/chart_object_drawing.h"
#include "foundation/foundation.h"
#include "platform/config/profiles.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/display_devices.h"
#include "platform/tbx/menus.h"
#include "plugins/host/loader/pack_init_block.h"

// Null until an entry finds globals in the data slot, and null again after teardown.
// OpenOffscreenPort uses it without a test, so it must be set before that call.
ChartGlobals* gChart = nullptr;

namespace {

constexpr int16_t kLastCommandSelector = 0x7FFF;
constexpr int16_t kAreaEventSelector = 1;
constexpr int16_t kFirstPictureRequest = -6;
constexpr int16_t kLastPictureRequest = -4;
constexpr int16_t kLeftOpenAlertList = 14510;
constexpr int16_t kLeftOpenAlertItem = 4;

bool EmptyArea(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

// A null slot, an empty slot and a handle without a block all give a null gChart, so callers need
// just one test.
void Refresh(Handle* data) {
  gChart = data != nullptr && *data != nullptr ? reinterpret_cast<ChartGlobals*>(**data) : nullptr;
}

void Initialise(void* block, Handle* data) {
  if (data == nullptr) return;
  Handle h = NewChartHandle(int32_t(sizeof(ChartGlobals)));
  *data = h;
  // The slot and gChart are filled before ChartPackageStart runs, so start-up code already works
  // on the new globals.
  Refresh(data);
  if (gChart == nullptr) return;
  if (block != nullptr) gChart->hostEntry = static_cast<PackInitBlock*>(block)->hostEntry;
  gChart->hostPort = CurrentPort();
  gChart->entryDepth = 0;
  if (ChartPackageStart(nullptr) == 0) gChart->started = 1;
}

void DisposeDocuments() {
  bool leftOpen = false;
  // Each round takes the head of the list, so the loop ends only because the unlink moves
  // firstDocument on. Unlinking also has to come before the disposal, or the list would still name
  // a disposed document.
  while (Handle h = gChart->firstDocument) {
    ChartDocument* d = DocumentRecord(h);
    gChart->currentDocument = h;
    if (d->offscreen && h != gChart->defaultDocument) leftOpen = true;
    UnlinkChartDocument(h);
    DisposeChartDocument(h);
  }
  gChart->currentDocument = nullptr;
  if (leftOpen) {
    // An area of command 10 that no command 11 closed: the method that made
    // it forgot it.
    Str255 text;
    GetIndexedString(text, kLeftOpenAlertList, kLeftOpenAlertItem);
    (void)AlertDialog(text);
  }
}

// Clearing the pointer makes a second call do nothing, which OpenOffscreenPort relies on when no
// port is open yet.
void ClosePort() {
  if (gChart->offscreenPort == nullptr) return;
  ClosePortRecord(gChart->offscreenPort);
  FreeBlock(reinterpret_cast<Ptr>(gChart->offscreenPort));
  gChart->offscreenPort = nullptr;
}

void Teardown(Handle* data) {
  Refresh(data);
  if (gChart == nullptr) return;
  ClearPrivateClipboard(nullptr);
  DisposeDocuments();
  ChartTypesStop();
  for (ChartToolSlot& slot : gChart->toolSlots)
    if (slot.inUse == 1) DisposeChartHandle(slot.objects);
  DisposeChartHandle(gChart->paletteColours);
  ClosePort();
  DisposeChartHandle(gChart->processErrors);
  gChart->colourListProc = gChart->customColourProc = gChart->lineWidthProc = nullptr;
  RemoveAttributeMenuDefinitions();
  for (int16_t k = 1; k <= kChartMenuCount; ++k) {
    if (gChart->menus[k] != nullptr) DisposeMenuRecord(gChart->menus[k]);
    gChart->menus[k] = nullptr;
  }
  // The handle is copied out and gChart cleared first, because the steps above still read the
  // globals and nothing may use them once the handle is disposed.
  Handle globals = *data;
  gChart = nullptr;
  UnlockChartHandle(globals);
  DisposeChartHandle(globals);
  *data = nullptr;
}

}  // namespace

bool MetricUnits() { return win::GetProfileIntA("intl", "iMeasure", 0) == 0; }

void OpenOffscreenPort() {
  const GrafPtr saved = CurrentPort();
  if (gChart->colourAvailable) {
    if (const GDevice* screen = DeepestScreen()) gChart->screenDepth = screen->pixels.pixelSize;
  }
  ClosePort();
  auto port = reinterpret_cast<GrafPtr>(AllocBlock(kPortRecordBytes));
  // Without memory the field stays null, as ClosePort left it.
  if (port != nullptr) {
    *port = GrafPort{};
    if (gChart->colourAvailable) OpenColorPortRecord(port);
    else OpenPortRecord(port);
    gChart->offscreenPort = port;
  }
  SetCurrentPort(saved);
}

void ChartAreaEntry(int16_t selector, void* block, Handle* data, intptr_t* result) {
  if (selector == kPackInit) {
    Initialise(block, data);
    return;
  }
  if (selector == kPackTeardown) {
    Teardown(data);
    return;
  }
  Refresh(data);
  if (gChart == nullptr) return;
  ++gChart->entryDepth;
  const Handle current = gChart->currentDocument;
  if (selector == kAreaEventSelector && gChart->started) {
    ChartAreaBlock area;
    if (ChartAreaBlockFrom(block, &area)) ChartAreaEvent(area);
  } else if (selector >= kFirstPictureRequest && selector <= kLastPictureRequest && gChart->started) {
    ChartPictureRequest(selector, block, result);
  } else if (selector >= 2 && selector <= kLastCommandSelector && gChart->started) {
    gChart->actionOrigin = kChartOriginCommand;
    ChartCommandDispatch(selector, static_cast<void**>(block), result);
  }
  // The handler may have run a teardown; without globals there is no depth left to lower.
  Refresh(data);
  if (gChart == nullptr) return;
  // An outer command on document A runs at depth 1; a command on B that its method calls runs at
  // depth 2, so A is selected again on the way out. At depth 1 the handler's own choice of
  // document stays.
  if (gChart->entryDepth > 1 && current != nullptr) (void)SelectChartDocument(current);
  --gChart->entryDepth;
}

Handle ChartAreaPicture(Handle* data, int32_t reference) {
  Refresh(data);
  if (gChart == nullptr || !gChart->started) return nullptr;
  const Handle current = gChart->currentDocument;
  Handle h = ChartDocumentOfReference(reference);
  ChartDocument* d = DocumentRecord(h);
  PicHandle picture = nullptr;
  if (d != nullptr) {
    // The area moved to the origin: top 40, left 10, bottom 240, right 310 becomes 0, 0, 200, 300.
    const Rect area{0, 0, int16_t(d->areaRect.bottom - d->areaRect.top), int16_t(d->areaRect.right - d->areaRect.left)};
    const GrafPtr saved = CurrentPort();
    GrafPtr world = nullptr;
    if (!EmptyArea(area) && NewOffscreenWorld(&world, 32, &area, nullptr, nullptr, 0) == 0) {
      SetCurrentWorld(world, nullptr);
      EraseRectArea(&area);
      picture = OpenPictureRecording(&area);
      if (picture != nullptr) {
        d->view.recordingPicture = 1;
        const DocRect everything{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
        DrawObjectsInRect(d, &everything, d->objects);
        d->view.recordingPicture = 0;
        ClosePictureRecording();
      }
      // The saved port comes back before the world is disposed, so the current port does not point
      // into a disposed world.
      SetCurrentPort(saved);
      DisposeOffscreenWorld(world);
    }
  }
  gChart->currentDocument = current;
  return picture;
}
