#include "chart/chart_document.h"

#include <cstring>

#include "chart/chart_files.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_toolbox.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_drawing.h"
#include "chart/forms/chart_common_values.h"
#include "platform/base/endian.h"
#include "platform/tbx/controls.h"
#include "platform/base/ref_table.h"
#include "platform/tbx/window_records.h"

namespace {

constexpr int32_t kToolOffset = 867 - 763;         // the current tool (a byte; 868 is the tool lock)
constexpr int32_t kChartTypeOffset = 882 - 763;    // 16-bit default chart type
constexpr int16_t kInitialChartType = 2;
constexpr int32_t kExternalArea = -1;
constexpr uint8_t kReducedSmallAreas = 0x10;  // bit of the display preferences' flag byte

bool ReducesSmallAreas() { return (gChart->displayPrefs[0] & kReducedSmallAreas) != 0; }

// Far outside every screen: the window only gives the document a port.
constexpr Rect kOffscreenBounds = {31000, 31000, 32000, 32000};

// Enable table: the tools keep everything on; each menu starts from the
// package's default mask.
void FillEnableTable(ChartDocument* d) {
  d->enable[0] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0};
  for (int16_t k = 1; k <= kChartMenuCount; ++k) d->enable[k] = {gChart->defaultMasks[k], 0xFFFFFFFFu, 0};
  // The menu table (menu 14500 + k) and the tools, all of them usable.
  for (int16_t k = 1; k <= kChartMenuCount; ++k) d->stripMenus[k] = int16_t(kChartFirstMenu - 1 + k);
  for (uint8_t& enabled : d->toolEnabled) enabled = 1;
  d->markStyle = 2;
  d->menusDirty = 1;
}

// The defaults a new document takes from the default document, when there
// is one: what was set on reference -1 before it was made.
void CopyFromDefault(ChartDocument* d) {
  const ChartDocument* source = DocumentRecord(gChart->defaultDocument);
  if (source == nullptr || source == d) return;
  d->notifyMask = source->notifyMask;
  std::memcpy(d->userMethod, source->userMethod, sizeof d->userMethod);
}

// The display state every document starts with (the view flags persist with
// the settings).
void InitialDisplayState(ChartDocument* d) {
  EditingAllowed(d) = 1;
  MenuStripShown(d) = 1;
  HorizontalBarShown(d) = 1;
  VerticalBarShown(d) = 1;
  InfoBoxShown(d) = 1;
  ToolStripShown(d) = 1;
  VerticalRulerShown(d) = 0;
  HorizontalRulerShown(d) = 0;
  // Rulers in inches of eight parts, no marker drawn yet.
  d->rulers.labelStep = 1;
  d->rulers.stepLength = 72 * 1024;
  d->rulers.subdivisions = 8;
  d->rulers.horizontalMarker = -32768;
  d->rulers.verticalMarker = -32768;
  SetCurrentTool(d, 0);
  SetDefaultChartType(d, kInitialChartType);
  InitObjectDefaults(d);
  AskToSave(d) = 1;
}

}  // namespace

namespace {
constexpr int32_t kPageWidthOffset = 61;
constexpr int32_t kPageHeightOffset = 65;
constexpr int32_t kDrawingAreaOffset = 69;  // top, left, bottom, right
constexpr int32_t kScaleOffset = 111;
}  // namespace

ChartArea DrawingArea(const ChartDocument* d) {
  const uint8_t* p = d->settings + kDrawingAreaOffset;
  return ChartArea{int32_t(LoadLE32(p)), int32_t(LoadLE32(p + 4)), int32_t(LoadLE32(p + 8)), int32_t(LoadLE32(p + 12))};
}
void SetDrawingArea(ChartDocument* d, const ChartArea& area) {
  uint8_t* p = d->settings + kDrawingAreaOffset;
  StoreLE32(p, uint32_t(area.top));
  StoreLE32(p + 4, uint32_t(area.left));
  StoreLE32(p + 8, uint32_t(area.bottom));
  StoreLE32(p + 12, uint32_t(area.right));
}
void GetPageSize(const ChartDocument* d, int32_t* width, int32_t* height) {
  *width = int32_t(LoadLE32(d->settings + kPageWidthOffset));
  *height = int32_t(LoadLE32(d->settings + kPageHeightOffset));
}
void SetPageSize(ChartDocument* d, int32_t width, int32_t height) {
  StoreLE32(d->settings + kPageWidthOffset, uint32_t(width));
  StoreLE32(d->settings + kPageHeightOffset, uint32_t(height));
}
int32_t DocumentScale(const ChartDocument* d) {
  const int32_t s = int32_t(LoadLE32(d->settings + kScaleOffset));
  return s == 0 ? 0x10000 : s;
}
void SetDocumentScale(ChartDocument* d, int32_t scale) { StoreLE32(d->settings + kScaleOffset, uint32_t(scale)); }

namespace {
constexpr int32_t kMarginsOffset = 53;
constexpr int32_t kNextIdOffset = 107;
}  // namespace

int16_t PageMargin(const ChartDocument* d, int32_t which) {
  if (which < 0 || which > 3) return 0;
  return int16_t(LoadLE16(d->settings + kMarginsOffset + 2 * which));
}
void SetPageMargin(ChartDocument* d, int32_t which, int16_t pixels) {
  if (which >= 0 && which <= 3) StoreLE16(d->settings + kMarginsOffset + 2 * which, uint16_t(pixels));
}
int32_t NextObjectId(const ChartDocument* d) { return int32_t(LoadLE32(d->settings + kNextIdOffset)); }
void SetNextObjectId(ChartDocument* d, int32_t id) { StoreLE32(d->settings + kNextIdOffset, uint32_t(id)); }

int16_t CurrentTool(const ChartDocument* d) { return d->settings[kToolOffset]; }
void SetCurrentTool(ChartDocument* d, int16_t tool) {
  if (tool < 0 || tool >= kChartToolSlots) return;
  d->settings[kToolOffset] = uint8_t(tool);
  ToolLocked(d) = 0;
}
int16_t DefaultChartType(const ChartDocument* d) { return int16_t(LoadLE16(d->settings + kChartTypeOffset)); }
void SetDefaultChartType(ChartDocument* d, int16_t type) {
  StoreLE16(d->settings + kChartTypeOffset, uint16_t(type));
}

bool IsChartDocument(Handle h) {
  if (h == nullptr || gChart == nullptr) return false;
  for (Handle d = gChart->firstDocument; d != nullptr; d = DocumentRecord(d)->next)
    if (d == h) return true;
  return false;
}

bool SelectChartDocument(Handle h) {
  if (!IsChartDocument(h)) {
    if (gChart != nullptr) gChart->currentDocument = nullptr;
    return false;
  }
  gChart->currentDocument = h;
  return true;
}

void LinkChartDocument(Handle h) {
  ChartDocument* record = DocumentRecord(h);
  record->next = nullptr;
  if (record->reference == 0) record->reference = GlobalRefTable().Register(h);
  Handle* link = &gChart->firstDocument;
  while (*link != nullptr) link = &DocumentRecord(*link)->next;
  *link = h;
}

void UnlinkChartDocument(Handle h) {
  if (h == nullptr) return;
  for (Handle* link = &gChart->firstDocument; *link != nullptr; link = &DocumentRecord(*link)->next) {
    if (*link != h) continue;
    ChartDocument* record = DocumentRecord(h);
    *link = record->next;
    record->next = nullptr;
    GlobalRefTable().Release(record->reference);
    record->reference = 0;
    return;
  }
}

Handle ChartDocumentOfReference(int32_t reference) {
  if (gChart == nullptr) return nullptr;
  if (reference == kChartDefaultReference) return DefaultChartDocument();
  auto h = static_cast<Handle>(GlobalRefTable().Lookup(uint32_t(reference)));
  return IsChartDocument(h) ? h : nullptr;
}

Rect InnerAreaRect(const ChartDocument* d) {
  Rect r = d->areaRect;
  if (d->displayMode == kChartReduced) return r;
  r.top = int16_t(r.top + 1);
  r.left = int16_t(r.left + 1);
  r.bottom = int16_t(r.bottom - 1);
  r.right = int16_t(r.right - 1);
  if (d->settings[855 - 763] != 0 && gChart->strip.height > 0) r.top = int16_t(r.top + gChart->strip.height);
  return r;
}

int16_t MakeOffscreenWindow(ChartDocument* d) {
  static const uint8_t kNoTitle[1] = {0};
  WindowPtr window = NewWindowRecord(nullptr, &kOffscreenBounds, kNoTitle, false, 0, nullptr, false, 0);
  if (window == nullptr) return kChartNoWindow;
  // The package's own: the process that happened to make it ends before
  // the area does (an area in an interprocess variable lives on).
  (void)ChartSetWindowProcess(window, 0);
  d->offscreenWindow = &window->port;
  return 0;
}

void DisposeOffscreenWindow(ChartDocument* d) {
  if (d->offscreenWindow == nullptr || d->offscreen || !d->drawsDirect) return;
  DisposeWindowRecord(reinterpret_cast<WindowPtr>(d->offscreenWindow));
  d->offscreenWindow = nullptr;
  d->windowMadeByFrame = 0;
}

OSErr NewAreaChartDocument(const Rect* area, ConstStringPtr name, int32_t creation, int16_t imageFlag, Handle* out) {
  *out = nullptr;
  const bool external = creation == kExternalArea;
  if (!external && (name == nullptr || name[0] == 0)) return 0;
  const int32_t width = area->right - area->left;
  const int32_t height = area->bottom - area->top;
  // Smaller areas than the minimum may open reduced (pixels).
  int16_t minimumWidth = 0, minimumHeight = 0;
  MinimumAreaSize(&minimumWidth, &minimumHeight);
  uint8_t mode = kChartFull;
  if (imageFlag == 0) mode = kChartImage;
  else if (!external && ReducesSmallAreas() && (height < minimumHeight || width < minimumWidth)) mode = kChartReduced;
  Handle h = NewChartHandle(int32_t(sizeof(ChartDocument)));
  if (h == nullptr) return -108;
  LinkChartDocument(h);
  gChart->currentDocument = h;
  ChartDocument* d = DocumentRecord(h);
  d->external = external;
  d->displayMode = mode;
  d->table = int16_t(creation & 0xFFFF);
  d->areaField = -1;
  d->hostPort = gChart->hostPort;
  if (name != nullptr) std::memcpy(d->name, name, size_t(name[0]) + 1);
  d->areaRect = *area;
  if (external) {
    d->areaRect.top = int16_t(d->areaRect.top - 1);
    d->areaRect.left = int16_t(d->areaRect.left - 1);
    d->areaRect.bottom = int16_t(d->areaRect.bottom + 1);
    d->areaRect.right = int16_t(d->areaRect.right + 1);
  }
  CopyFromDefault(d);
  d->imageRemaining = -1;
  d->windowBox = !external;
  d->sourceFlags[0] = gChart->sourceFlags[0];
  d->sourceFlags[1] = gChart->sourceFlags[1];
  FillEnableTable(d);
  SetUpAreaDisplay(d);
  *out = h;
  return 0;
}

// The view geometry's (chart_view_geometry.h, whose part codes clash with
// the foundation's names this file sees).
void ComputeContentRect(ChartDocument* document);
void ComputeRulerRects(ChartDocument* document);

void SetUpAreaDisplay(ChartDocument* d) {
  bool bare = false;
  if (d->displayMode == kChartReduced && (d->external || !ReducesSmallAreas())) {
    d->displayMode = kChartFull;
    bare = true;
  }
  InitialDisplayState(d);
  // A form area's scroll bars are 13 pixels thick (16 in a window of its own).
  if (d->displayMode <= kChartReduced) d->scrollBarWidth = 13;
  d->innerRect = InnerAreaRect(d);
  d->layout.visibleRect = d->areaRect;
  d->layout.autoScroll = 1;
  d->markStyle = 2;
  d->undo.inEffect = 1;
  // Shown at 100 %.
  ResetChartTransform(d);
  // The content lies under the tool zone and left of the scroll bars; the
  // document is shown from the content's top-left corner.
  ComputeRulerRects(d);
  ComputeContentRect(d);
  // The default page of the print record's page set-up: creation commands
  // work at once, and the page's top-left corner is shown at the content's.
  if (d->displayMode != kChartImage) EnsurePageSetup(d);
  if (bare) {
    MenuStripShown(d) = 0;
    HorizontalBarShown(d) = 0;
    VerticalBarShown(d) = 0;
    InfoBoxShown(d) = 0;
    ToolStripShown(d) = 0;
    d->innerRect = InnerAreaRect(d);
    ComputeRulerRects(d);
    ComputeContentRect(d);
  }
  if (d->external) ++gChart->untitledCount;
}

OSErr NewOffscreenChartDocument(Handle* out) {
  *out = nullptr;
  Handle h = NewChartHandle(int32_t(sizeof(ChartDocument)));
  if (h == nullptr) return -108;
  ChartDocument* d = DocumentRecord(h);
  d->sourceFlags[0] = gChart->sourceFlags[0];
  d->sourceFlags[1] = gChart->sourceFlags[1];
  const GrafPtr saved = CurrentPort();
  const int16_t error = MakeOffscreenWindow(d);
  SetCurrentPort(saved);
  if (error != 0) {
    DisposeChartHandle(h);
    return error;
  }
  LinkChartDocument(h);
  gChart->currentDocument = h;
  d->offscreen = 1;
  d->displayMode = kChartOffscreen;
  d->hostPort = saved;
  // The window lies outside every screen, so its port may show no pixels:
  // the area is the size the window was made with.
  d->areaRect = Rect{0, 0, int16_t(kOffscreenBounds.bottom - kOffscreenBounds.top),
                     int16_t(kOffscreenBounds.right - kOffscreenBounds.left)};
  d->imageRemaining = -1;
  CopyFromDefault(d);
  FillEnableTable(d);
  SetUpAreaDisplay(d);
  *out = h;
  return 0;
}

Handle DefaultChartDocument() {
  if (gChart == nullptr) return nullptr;
  if (gChart->defaultDocument != nullptr && IsChartDocument(gChart->defaultDocument)) return gChart->defaultDocument;
  const Handle current = gChart->currentDocument;
  Handle h = nullptr;
  if (NewOffscreenChartDocument(&h) != 0) return nullptr;
  gChart->defaultDocument = h;
  gChart->defaultDocumentMade = 1;
  // Making it on the way to a command leaves the caller's document current.
  if (current != nullptr) gChart->currentDocument = current;
  return h;
}

void CloseChartDocumentWindow(ChartDocument* d) {
  if (d->offscreenWindow != nullptr) {
    DisposeWindowRecord(reinterpret_cast<WindowPtr>(d->offscreenWindow));
    d->offscreenWindow = nullptr;
  }
  UnlinkChartDocument(gChart->currentDocument);
  gChart->currentDocument = nullptr;
}

void DisposeChartDocument(Handle h) {
  ChartDocument* d = DocumentRecord(h);
  if (d == nullptr) return;
  ForgetChartDrawingState(d);
  DisposeControlRecord(d->horizontalBar);
  DisposeControlRecord(d->verticalBar);
  d->horizontalBar = d->verticalBar = nullptr;
  if (d->offscreenWindow != nullptr) DisposeWindowRecord(reinterpret_cast<WindowPtr>(d->offscreenWindow));
  // The pending step holds the objects a deletion took out of the list.
  FinishUndo(d);
  DisposeChartContents(d);
  DisposeChartHandle(d->layout.positions);
  d->layout.positions = nullptr;
  DisposeChartHandle(d->singleObject1566);
  DisposeChartHandle(d->singleObject1570);
  DisposeChartHandle(d->block1892);
  if (gChart != nullptr && gChart->defaultDocument == h) gChart->defaultDocument = nullptr;
  UnlockChartHandle(h);
  DisposeChartHandle(h);
}
