// Chart documents: one record per chart the package shows or computes, kept
// in a locked handle, all of them in the package list (gChart->firstDocument,
// linked through each record's `next`). At most one is current.
//
// The language and the host know a document by its reference: a 32-bit token
// of the layer's RefTable registered when the document joins the list and
// released when it leaves; -1 means the package's default document. A token
// is only a way to find a handle: membership of the package list stays the
// test of validity, and a stale token finds nothing (error 1).
//
// Fields are named and ordered by their byte offsets in the package's record
// (comments). The stored settings block (offsets 763-1524) stays a byte array
// for the document codec; the accessors below name the bytes of it that the
// package reads.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/qd/port.h"

struct TextEditRecord;
struct ControlRecord;

constexpr int32_t kChartSettingsBytes = 762;
constexpr int32_t kChartDefaultReference = -1;
constexpr int16_t kChartNotOpen = 1;  // the reference is not an open chart area
constexpr int16_t kChartNoWindow = 60;

enum ChartDisplayMode : uint8_t {
  kChartFull = 0,
  kChartReduced = 1,
  kChartOwnWindow = 2,
  kChartImage = 3,
  kChartOffscreen = 4,
};

// One entry of the enable table: the tools (entry 0) or menu 14500 + k.
struct ChartEnableEntry {
  uint32_t defaultMask;
  uint32_t ownMask;
  uint32_t marks;
};

// The read state of a document stream (chart/document/chart_reader.h).
struct ChartStream {
  Handle source;      // null when reading a file
  int16_t fileRef;
  int32_t position;   // handle source
  int32_t size;
  int16_t error;      // the first error; every later read answers it
  int32_t version;    // the document version read
  bool swap;          // the stream is in the other byte order
};

// The write state of a document stream (chart/document/chart_writer.h),
// kept for the time of one write.
struct ChartOutput {
  int16_t error;      // the first error; every later write does nothing
  int16_t fileRef;    // the file written when handle is null
  Handle handle;      // the handle written, or null
  int32_t position;   // handle: where the next bytes go
  int32_t capacity;   // handle: its size, grown in steps of 1024
};

// The view transform's matrix: (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct ChartMatrix {
  uint8_t identity;  // non-zero when the matrix is the identity
  int32_t a, b, c, d, tx, ty;  // Fixed
};

// The view transform (chart/document/chart_view.h).
struct ChartViewState {
  int16_t penWidth;       // document units, the width last set
  int16_t pixelOriginH;   // where the document origin is shown
  int16_t pixelOriginV;
  int32_t docOriginX;     // the document point shown at the pixel origin
  int32_t docOriginY;
  int32_t zoom;           // Fixed, 0x10000 = 100 %
  int32_t hFactor;        // zoom << 6
  int32_t vFactor;
  ChartMatrix matrix;
  int16_t halfPen;        // (pixel pen size - 1) / 2
  int16_t penSuspension;  // negative while pen scaling is suspended
  uint8_t recordingPicture;  // drawn into a picture
  // The grid: its origin is (page left + ruler zero x, page top - ruler zero y).
  uint8_t snapToGrid;
  int32_t gridStep;       // document units, at least 1
  int32_t pageLeft;
  int32_t pageTop;
  int32_t rulerZeroX;
  int32_t rulerZeroY;
};

// The rulers (chart/document/chart_rulers.h): their rectangles, the
// limits inside which a marker is drawn, the markers last drawn (pixels)
// and the unit: each labelled step adds labelStep to the label and is
// stepLength document units long, divided into `subdivisions`.
struct ChartRulerState {
  Rect horizontalRect;
  Rect verticalRect;
  int16_t horizontalLimits[2];  // left, right
  int16_t verticalLimits[2];    // top, bottom
  int16_t horizontalMarker;
  int16_t verticalMarker;
  int32_t labelStep;
  int32_t stepLength;
  int16_t subdivisions;
};

// The one pending undo step (chart/document/chart_selection.h): its kind
// (0 none), whether it is in effect (1) or undone (0), the saved object
// list, and the cells of the value (8), data (9) and text (10) steps.
struct ChartUndoStep {
  uint8_t kind;
  uint8_t inEffect;
  Handle savedList;
  Handle values;
  Handle data;
  uint8_t textMode;
  uint8_t textStarted;
  int16_t textSelectionEnd;
  TextEditRecord* textRecord;
  Handle textHandles;
  // Kinds 4-7 and 11-12: the numbers of the step (move: dh, dv; rotate:
  // the angle; resize: the former bounds; line end: the former centre v, h,
  // then the end's former v, h; order: the direction); kind 8: the code of
  // the saved attribute, the values one block per object of the saved list.
  int32_t numbers[4];
  int16_t vertex;
  int16_t attributeCode;
  // Kind 8: the number of each saved value's object (32-bit each), so that
  // an object gone since is skipped. Kind 10: the text step has ended (a
  // later key begins a new one).
  Handle valueObjects;
  uint8_t textEnded;
};

// The parts the view is cut into and its state (chart/chart_view_geometry.h):
// the part of the area visible in its window, the content, the rulers'
// corner box, the page frame and shadow flags, the zoom-to-fit flag,
// auto-scroll and the table of remembered view positions.
struct ChartViewLayout {
  Rect visibleRect;
  Rect contentRect;
  Rect cornerBox;
  uint8_t pageFrameShown;
  uint8_t pageShadowShown;
  uint8_t zoomedToFit;
  uint8_t autoScroll;
  Handle positions;
};

struct ChartDocument {
  Handle next;                   // 0: next document of the package list
  uint8_t firstEventDone;        // 4
  uint8_t external;              // 5: area of a window the language opened
  uint8_t active;                // 6
  uint8_t offscreen;             // 8: command 10 or the default document
  uint8_t ownWindowRequest;      // 9
  uint8_t displayMode;           // 10: ChartDisplayMode
  int16_t formPage;              // 12
  int16_t table;                 // 14: table of the form holding the area
  int16_t areaField;             // 16: -1 until looked up
  GrafPtr hostPort;              // 18
  Handle ownWindow;              // 22
  ControlRecord* verticalBar;    // 28
  ControlRecord* horizontalBar;  // 32
  Rect innerRect;                // 36: the area's window rectangle
  int16_t scrollBarWidth;        // 16 (0 reads 16), or 13 in a form area
  int16_t keyboardScript;        // the last keyboard script seen
  GrafPtr offscreenWindow;       // 44: drawing port, or null
  int32_t imageRemaining;        // 48: -1 not computed
  int32_t imagePrinted;          // 52
  uint8_t name[256];             // 56: PString
  Rect areaRect;                 // 320
  uint8_t windowBox;             // 432
  uint8_t ownMasksInUse;         // 433
  ChartEnableEntry enable[26];   // 440
  uint8_t drawsDirect;           // 762
  uint8_t settings[kChartSettingsBytes];  // 763-1524: the stored document settings
  int16_t notifyState;           // 1528: 0 none, 1 created, 2 closing, 3 activated, 4 deactivated
  int32_t notifyMask;            // 1530: bit n-1 reports state n
  uint8_t userMethod[32];        // 1534: PString, at most 31 characters
  Handle objects;                // the top-level object list
  Handle selection;              // the selection group (its members are shared)
  Handle editingText;            // the text object being edited, or null
  Handle printRecord;            // 120 bytes, or null
  Handle links;                  // the first link of the chain, or null
  ChartStream stream;
  ChartOutput output;
  // The document's own file while one is open: its reference (0 none), its
  // volume and its name.
  int16_t fileRef;
  int16_t fileVolume;
  uint8_t fileName[256];         // PString
  ChartViewState view;
  ChartRulerState rulers;
  // Text editing's scratch text with its field runs, the edited text's
  // selection when typing began and the stretch typed since
  // (chart/document/chart_text_objects.h).
  TextEditRecord* scratchText;
  Handle scratchRuns;
  int16_t typingSelection[2];
  int16_t typedStretch[2];
  Handle singleObject1566;       // 1566
  Handle singleObject1570;       // 1570
  uint8_t needsRedraw;           // an object changed: the next update draws again
  uint8_t showNames;             // dynamic objects drawn as frames with their names
  int16_t drawingMode;           // negative: objects drawn as their boxes only
  uint8_t blackAndWhite;         // patterns instead of colours
  uint8_t minimumPenWidth;       // no stroke thinner than 2048 units
  uint8_t printing;              // set while the document prints
  uint8_t outputDestination;     // 3 while printing
  uint8_t modified;              // 1846
  uint8_t changedSinceAutoSave;  // 1847
  Handle block1892;              // 1892
  int16_t stripMenus[26];        // the menu ids of indexes 1-25
  // The menu strip (chart/chart_area_frame.h): start and end of titles
  // 2..7 from the area's left edge (1930), then the title being tracked and
  // the temporary id of strip menu n while it is inserted (1978).
  int16_t titlePositions[8][2];
  int16_t stripTemporary[26];
  uint8_t scrollBarsRedraw;      // 2044
  uint8_t sourceFlags[2];        // 2579, 2580
  uint8_t windowMadeByFrame;     // 2581
  uint32_t reference;            // the document's token
  // Selection and undo (chart/document/chart_selection.h).
  ChartUndoStep undo;
  uint8_t linksStale;            // the links ask to be refreshed
  uint8_t linksChanged;          // a link lost objects
  uint8_t markStyle;             // how selection marks are drawn
  int16_t lastActionKind;        // 0 at each event
  uint8_t menusDirty;            // the menus are brought up to date after the event
  // A document window's loop (chart/chart_window_events.h): it runs while
  // set; the kind of the front window last seen; where the window was
  // before it was zoomed out.
  uint8_t runLoop;
  int16_t lastFrontKind;
  Rect unzoomedRect;
  uint32_t changeMask;           // what changed since the menus were updated
  ChartViewLayout layout;
  // Tools (chart/chart_tools.h).
  uint8_t toolEnabled[7];        // 1: the tool can be chosen
  Rect toolRects[8];             // tools 0-6 and the info button
  uint8_t rulersLocked;          // the rulers' zero point stays where it is
  int32_t lastMouseDownX;        // document units
  int32_t lastMouseDownY;
  // In a window of its own (chart/chart_own_window.h): what the document
  // was in its area, the host windows it hid (a 16-bit count and window
  // pointers, or null) and the menu bar it replaced.
  uint8_t activeBeforeWindow;
  uint8_t modeBeforeWindow;
  Handle hiddenWindows;
  Handle hostMenuBar;
  GrafPtr hostPortBeforeWindow;
  Rect areaRectBeforeWindow;
  Rect visibleRectBeforeWindow;
  // Duplicating (chart/chart_clipboard.h): set after a duplicate until a
  // selection is set; the offset the last duplicate moved by.
  uint8_t duplicated;
  int32_t duplicateDx;
  int32_t duplicateDy;
  // The help line and the hover tips (chart/chart_cursor.h): the help
  // line's text, the tip waiting for the mouse to rest (empty: none), the
  // rectangle the mouse rests in (pixels) since the tick, the chart record
  // and element under it, and whether a tip has set the cursor already.
  uint8_t helpLine[256];
  uint8_t pendingTip[256];
  Rect hoverRect;
  uint32_t hoverStart;
  Handle hoverRecord;
  int32_t hoverElement;
  uint8_t cursorSet;
};

// Bytes of the settings block, by document offset.
inline uint8_t& EditingAllowed(ChartDocument* d) { return d->settings[849 - 763]; }
inline uint8_t& MenuStripShown(ChartDocument* d) { return d->settings[855 - 763]; }
inline uint8_t& HorizontalBarShown(ChartDocument* d) { return d->settings[856 - 763]; }
inline uint8_t& VerticalBarShown(ChartDocument* d) { return d->settings[857 - 763]; }
inline uint8_t& InfoBoxShown(ChartDocument* d) { return d->settings[858 - 763]; }
inline uint8_t& ToolStripShown(ChartDocument* d) { return d->settings[859 - 763]; }
inline uint8_t& VerticalRulerShown(ChartDocument* d) { return d->settings[860 - 763]; }
inline uint8_t& HorizontalRulerShown(ChartDocument* d) { return d->settings[861 - 763]; }
inline uint8_t& AskToSave(ChartDocument* d) { return d->settings[1523 - 763]; }
inline uint8_t& ZoomBoxShown(ChartDocument* d) { return d->settings[863 - 763]; }
// Set: changing a 2-D chart's type asks first.
inline uint8_t& ConfirmTypeChanges(ChartDocument* d) { return d->settings[852 - 763]; }
// Set when a tool chosen by a command stays chosen after one use.
inline uint8_t& ToolLocked(ChartDocument* d) { return d->settings[868 - 763]; }
// The page: the drawing area (1/1024 point, top the larger y), the page
// size (1/1024 point), the document scale (16.16) and the page order (1
// across first, 0 down first), kept with the stored settings.
struct ChartArea {
  int32_t top, left, bottom, right;
};
ChartArea DrawingArea(const ChartDocument* d);
void SetDrawingArea(ChartDocument* d, const ChartArea& area);
void GetPageSize(const ChartDocument* d, int32_t* width, int32_t* height);
void SetPageSize(ChartDocument* d, int32_t width, int32_t height);
int32_t DocumentScale(const ChartDocument* d);  // 0 reads 1.0
void SetDocumentScale(ChartDocument* d, int32_t scale);
inline uint8_t& PageOrderAcross(ChartDocument* d) { return d->settings[99]; }
// Set: field runs show their fields' values; clear: the references.
inline uint8_t& ItemDisplayMode(ChartDocument* d) { return d->settings[102]; }
// The page margins in pixels at 100 %: left, right, top, bottom.
int16_t PageMargin(const ChartDocument* d, int32_t which);
void SetPageMargin(ChartDocument* d, int32_t which, int16_t pixels);
// The last id given to an object of the document (the next one added gets
// a larger one, TakeNextObjectId); ids are never given twice.
int32_t NextObjectId(const ChartDocument* d);
void SetNextObjectId(ChartDocument* d, int32_t id);
int16_t CurrentTool(const ChartDocument* d);
void SetCurrentTool(ChartDocument* d, int16_t tool);
int16_t DefaultChartType(const ChartDocument* d);
void SetDefaultChartType(ChartDocument* d, int16_t type);

// The record of a document handle (it stays locked while it exists).
inline ChartDocument* DocumentRecord(Handle h) {
  return h == nullptr ? nullptr : reinterpret_cast<ChartDocument*>(*h);
}

bool IsChartDocument(Handle h);
// Makes h current when it is in the list; otherwise clears the current
// document and answers false.
bool SelectChartDocument(Handle h);
void LinkChartDocument(Handle h);
void UnlinkChartDocument(Handle h);
// The handle a reference names (-1: the default document, made on first
// use); null for a stale or unknown one, and null when it left the list.
Handle ChartDocumentOfReference(int32_t reference);

// The document of a chart area's creation event: `creation` is the event's
// 32-bit value (-1: an area of a window the language opened, else the low 16
// bits are the form's table) and `imageFlag` its 16-bit value (0: image
// mode). An unnamed area of a form gets none (*out null, answer 0). Errors:
// the memory error.
OSErr NewAreaChartDocument(const Rect* area, ConstStringPtr name, int32_t creation, int16_t imageFlag, Handle* out);
// The display every new document starts with: mode, inner rectangle and
// the view flags.
void SetUpAreaDisplay(ChartDocument* d);
// An off-screen document (command 10): linked and current. Errors: the
// memory error, 60 without an off-screen window.
OSErr NewOffscreenChartDocument(Handle* out);
// The package's default document, made on the first call; null when it
// cannot be made.
Handle DefaultChartDocument();
// The area rectangle, inset by the frame and the strip (not in reduced mode).
Rect InnerAreaRect(const ChartDocument* d);
// A hidden window far outside every screen; 60 when it cannot be made.
int16_t MakeOffscreenWindow(ChartDocument* d);
void DisposeOffscreenWindow(ChartDocument* d);
// Closes the current document's display, unlinks it and clears the current
// document. The record itself stays for the caller to dispose.
void CloseChartDocumentWindow(ChartDocument* d);
// Disposes what a document holds and the document itself (it must be
// unlinked already).
void DisposeChartDocument(Handle h);
