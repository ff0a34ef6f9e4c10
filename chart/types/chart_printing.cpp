/*
 * Splits a drawing into pages, prints them through the print driver and runs the dialogs around
 * that. PrintChartDocument works out a grid of pages, takes the range from the print record, and
 * for each merge record, copy and page gets the area from PagePlacement, skips it when
 * PageHasObjects finds nothing there, and otherwise has DrawPrintedPage draw it. It borrows the
 * document's scale, view and printing flags, so once they are changed errors run through one
 * variable down to the part that puts them back. Drawing areas count 1024 units to a pixel and
 * grow upwards; port rectangles count pixels and grow downwards.
 */
#include "chart/types/chart_printing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chart/chart_dialogs.h"
#include "chart/chart_globals.h"
#include "chart/chart_host.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/print_driver.h"

using namespace chart_layout;

namespace {

constexpr int16_t kPrintingTexts = 14512;
constexpr int16_t kPrintingProgressDocument = 8;
constexpr int16_t kPrintingProgressRecord = 9;
constexpr int16_t kPrintingSaveChangesText = 12;
constexpr int16_t kPrintingMergeCountText = 13;
constexpr int16_t kPrintingFormTitles = 14507;
constexpr int16_t kPrintingMergeTitle = 29;
// Drawing units in one pixel, which on paper is one point: an inch of 72 points is 73728 units.
constexpr int32_t kPrintingPixel = 1024;
constexpr uint8_t kPrintingQuote = '"';
constexpr int16_t kPrintingDialogWindow = 5;  // movable modal
constexpr int16_t kPrintingProgressWindow = 14514;

// The print record's 16-bit word at an offset.
int16_t PrintRecordWord(Handle record, int32_t at) { return S16(Bytes(record), at); }

// Any visible object of the list (groups through their members) touching
// the area.
bool PageHasObjects(ChartDocument* d, Handle list, const DocRect& area) {
  // The visibility test comes before the descent, so a hidden group hides its members as well. A
  // group's own frame is not tested, so a group without visible members in the area does not make
  // the page print.
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr || !IsObjectVisible(object)) continue;
    if (ObjectKind(object) == kGroupKind) {
      if (PageHasObjects(d, SlotHandle(SlotIn(object, kGroupMemberList)), area)) return true;
    } else if (ObjectIntersects(d, object, &area)) {
      return true;
    }
  }
  return false;
}

// Replaces the first "^n" of the text by the value.
void ReplacePrintMarker(StringPtr text, char marker, ConstStringPtr value) {
  // Stops one short of the length, because the marker needs a second character at i + 1. A text
  // without the marker is left as it was.
  for (int32_t i = 1; i < text[0]; ++i) {
    if (text[i] != '^' || text[i + 1] != uint8_t(marker)) continue;
    // The result is built aside because a value longer than the two marker characters would
    // overwrite the tail before it is copied. With marker '0' and value "12", "No. ^0 of ^1"
    // becomes "No. 12 of ^1".
    uint8_t out[256];
    int32_t n = 0;
    auto put = [&](uint8_t c) {
      // Characters past 255 are dropped, since the length has to fit the one byte in front of the
      // text.
      if (n < 255) out[++n] = c;
    };
    for (int32_t k = 1; k < i; ++k) put(text[k]);
    for (int32_t k = 1; k <= value[0]; ++k) put(value[k]);
    for (int32_t k = i + 2; k <= text[0]; ++k) put(text[k]);
    out[0] = uint8_t(n);
    // Copies the length byte and the characters, up to 256 bytes, so the caller's buffer must be a
    // full Str255.
    std::memcpy(text, out, size_t(n) + 1);
    return;
  }
}

// Writes a length-prefixed string without a closing zero. The longest value, -2147483648, takes 11
// characters and fits the 16-byte buffer with its terminator.
void PrintNumberText(int32_t value, StringPtr text) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", value);
  text[0] = uint8_t(n);
  std::memcpy(text + 1, digits, size_t(n));
}

// The page's objects on the print port: the document's origin at the page
// area, clipped to the drawing when it is smaller than the page.
void DrawPrintedPage(ChartDocument* d, const ChartPagePlace& place, Handle objects, const Rect& page) {
  // The two origins together fix the mapping: the area's top left corner falls on the page corner
  // moved by the centring offsets.
  SetDocOrigin(d, place.area.left, place.area.top);
  SetPixelOrigin(d, int16_t(page.left + place.offsetH), int16_t(page.top + place.offsetV));
  if (place.centred) {
    // Top minus bottom is the positive height here, because the drawing's vertical axis points up.
    // The clip keeps objects that stick out of a small drawing from printing in the blank margin
    // around it.
    const Rect clip{int16_t(page.top + place.offsetV), int16_t(page.left + place.offsetH),
                    int16_t(page.top + place.offsetV + (place.area.top - place.area.bottom) / kPrintingPixel),
                    int16_t(page.left + place.offsetH + (place.area.right - place.area.left) / kPrintingPixel)};
    ClipToRect(&clip);
  }
  const DocRect area{place.area.top, place.area.left, place.area.bottom, place.area.right};
  DrawObjectsInRect(d, &area, objects);
  // The narrowed clip would otherwise stay on the port after this page's objects are drawn.
  if (place.centred) ClipToRect(&page);
}

// The part of the global rectangle on the screen, in pixels.
int64_t ScreenShare(const GDevice* screen, const Rect& r) {
  const Rect& b = screen->pixels.bounds;  // right and bottom inclusive
  // The 1 is added because the screen's right and bottom count as part of it: on a screen with
  // bounds 0 to 1919, a rectangle from 1900 to 2000 shares 20 columns.
  const int64_t width = std::min<int32_t>(r.right, b.right + 1) - std::max<int32_t>(r.left, b.left);
  const int64_t height = std::min<int32_t>(r.bottom, b.bottom + 1) - std::max<int32_t>(r.top, b.top);
  // Both sides are tested before multiplying, since two negative overlaps would give a positive
  // product for a screen that lies diagonally apart.
  return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

// Reduces the placement preference to one rectangle in global pixels and picks the screen that
// shows the largest part of it. Null comes back with a single display, an unknown placement, no
// selection for placement 4, or a rectangle that lies on no screen.
const GDevice* ChooseWindowScreen(ChartDocument* d) {
  GDevice* first = FirstDisplayDevice();
  if (first == nullptr || NextDisplayDevice(first) == nullptr || gChart == nullptr) return nullptr;
  const uint8_t placement = gChart->windowPlacement;
  Rect r{};
  GrafPtr local = nullptr;  // the port whose coordinates r is in
  switch (placement) {
    case 1:
    case 2:
      r = d->innerRect;
      local = d->hostPort;
      break;
    case 3: {
      if (d->outputDestination == 2) return nullptr;
      Point mouse{};
      const GrafPtr kept = CurrentPort();
      SetCurrentPort(nullptr);
      GetMousePoint(&mouse);  // global without a port
      SetCurrentPort(kept);
      // A single pixel at the pointer, so that it has an area to share with the screen it is on.
      // It is global already, which is why local stays null in this case.
      r = Rect{mouse.v, mouse.h, int16_t(mouse.v + 1), int16_t(mouse.h + 1)};
      break;
    }
    case 4:
      if (d->selection == nullptr) return nullptr;
      r = GetObjectPixelFrame(d, d->selection);
      // The margin of 5 pixels gives flat objects an area too: a horizontal line whose top equals
      // its bottom becomes 10 pixels high and can be matched to a screen.
      r = Rect{int16_t(r.top - 5), int16_t(r.left - 5), int16_t(r.bottom + 5), int16_t(r.right + 5)};
      local = d->hostPort;
      break;
    default: return nullptr;
  }
  if (local != nullptr) {
    // The conversion to global coordinates works on the current port, so the host port is made
    // current for it and the caller's port is put back.
    const GrafPtr kept = CurrentPort();
    SetCurrentPort(local);
    Point topLeft{r.top, r.left}, bottomRight{r.bottom, r.right};
    LocalToGlobalPoint(&topLeft);
    LocalToGlobalPoint(&bottomRight);
    SetCurrentPort(kept);
    r = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  }
  const GDevice* best = nullptr;
  int64_t most = 0;
  for (GDevice* screen = first; screen != nullptr; screen = NextDisplayDevice(screen)) {
    const int64_t share = ScreenShare(screen, r);
    // The comparison is strict, so with equal shares the screen met first wins, and a share of 0
    // never selects a screen.
    if (share > most) most = share, best = screen;
  }
  return best;
}

int32_t MaxDrawingExtent(int32_t scale) {
  // Scales below 1.0 count as 1.0, so shrinking the view does not enlarge the limit. The sums are
  // 64-bit because the shift by 16 leaves the 32-bit range.
  const int64_t s = std::max<int64_t>(scale, 0x10000);
  const int64_t product = (int64_t(0x48000) * s) >> 16;  // 4.5 x s
  const int64_t quotient = ((int64_t(2147483647) - product) << 16) / s;
  // At scale 1.0 the quotient is 2147188735 and the cap of 3584000 units, 3500 pixels, decides.
  // The quotient falls below the cap once the scale passes about 553.
  return int32_t(std::min<int64_t>(quotient, 3584000));
}

// Rebuilds the area around the origin and shifts the objects by the same amount as the top left
// corner, so they keep their distance from that corner when the area grows or shrinks.
void ResizeDrawingArea(ChartDocument* d, int32_t width, int32_t height) {
  const ChartArea old = DrawingArea(d);
  if (old.right - old.left == width && old.top - old.bottom == height) return;
  d->needsRedraw = 1;
  ChartArea area{};
  // The right edge is derived from the left one, so an odd size is kept exactly: a width of 5
  // gives -2 to 3. The vertical edges work the same way.
  area.left = -(width / 2);
  area.right = area.left + width;
  area.top = height / 2;
  area.bottom = area.top - height;
  MoveObjects(d, area.left - old.left, area.top - old.top, d->objects);
  // The view moves with the objects, so that the page stays where it was
  // shown.
  SetDocOrigin(d, d->view.docOriginX + (area.left - old.left), d->view.docOriginY + (area.top - old.top));
  SetDrawingArea(d, area);
  // The view keeps its own copy of the page corner, which has to follow the new area.
  d->view.pageLeft = area.left;
  d->view.pageTop = area.top;
}

// Runs the style dialog on the record and carries an accepted paper size into the document. The
// driver is closed before the answer is looked at, so cancelling closes it as well.
bool ChartPageSetup(ChartDocument* d, Handle printRecord) {
  if (printRecord == nullptr) return false;
  PrintOpenDriver();
  if (PrintLastError() != 0) return false;
  const bool accepted = PrintStyleDialog(printRecord);
  PrintCloseDriver();
  if (!accepted) return false;
  // Set for any accepted dialog, even when the paper size stays the same, since the record may
  // hold other changed settings.
  d->modified = 1;
  d->changedSinceAutoSave = 1;
  // The paper around the printable page, in points.
  const int32_t width = (PrintRecordWord(printRecord, 22) - PrintRecordWord(printRecord, 18)) * kPrintingPixel;
  // Words 16, 18, 20 and 22 are used as top, left, bottom and right. Paper 612 points wide gives
  // 626688 units.
  const int32_t height = (PrintRecordWord(printRecord, 20) - PrintRecordWord(printRecord, 16)) * kPrintingPixel;
  int32_t oldWidth = 0, oldHeight = 0;
  GetPageSize(d, &oldWidth, &oldHeight);
  // With an unchanged paper size the drawing area is left alone, so a size set in another way
  // survives a visit to the dialog.
  if (width != oldWidth || height != oldHeight) {
    SetPageSize(d, width, height);
    const int32_t extent = MaxDrawingExtent(DocumentScale(d));
    ResizeDrawingArea(d, std::min(width, extent), std::min(height, extent));
  }
  d->needsRedraw = 1;
  return true;
}

// Turns a page number into a row and a column and from there into an area. With 3 across and 2
// down, page 5 is row 1, column 1 in across order, but row 0, column 2 in down order, both counted
// from 0.
ChartPagePlace PagePlacement(ChartDocument* d, int32_t page, int32_t across, int32_t down) {
  const ChartArea drawing = DrawingArea(d);
  int32_t pageWidth = 0, pageHeight = 0;
  GetPageSize(d, &pageWidth, &pageHeight);
  int32_t row = 0, column = 0;
  if (PageOrderAcross(d) != 0) {
    row = (page - 1) / across;
    column = (page - 1) % across;
  } else {
    column = (page - 1) / down;
    row = (page - 1) % down;
  }
  // Starts from the whole drawing without offsets. Each direction is then settled by itself: a
  // drawing larger than the page is cut into page-sized steps, a smaller one keeps its extent and
  // is centred.
  ChartPagePlace place{drawing, 0, 0, false};
  const int32_t width = drawing.right - drawing.left, height = drawing.top - drawing.bottom;
  if (width > pageWidth) {
    // The first page begins one pixel outside the drawing's left edge, and each column starts one
    // page width after the last.
    place.area.left = drawing.left - kPrintingPixel + column * pageWidth;
    place.area.right = place.area.left + pageWidth;
  } else {
    // Half of the spare room in whole pixels: a drawing of 500 pixels on a page of 612 is moved by
    // 56. One centred direction is enough to set the flag, which turns on the clip in
    // DrawPrintedPage.
    place.offsetH = int16_t((pageWidth - width) / kPrintingPixel / 2);
    place.centred = true;
  }
  if (height > pageHeight) {
    // The same pixel outside the edge is added here and rows are subtracted, because the vertical
    // axis points up.
    place.area.top = drawing.top + kPrintingPixel - row * pageHeight;
    place.area.bottom = place.area.top - pageHeight;
  } else {
    place.offsetV = int16_t((pageHeight - height) / kPrintingPixel / 2);
    place.centred = true;
  }
  return place;
}

void PrintProgressText(ChartDocument* d, int32_t record, int32_t records, StringPtr text) {
  // A record count of 0 or less stands for a plain print without merging.
  if (records <= 0) {
    GetIndexedString(text, kPrintingTexts, kPrintingProgressDocument);
    ReplacePrintMarker(text, '0', d->name);
    return;
  }
  GetIndexedString(text, kPrintingTexts, kPrintingProgressRecord);
  Str255 number;
  PrintNumberText(record, number);
  ReplacePrintMarker(text, '0', number);
  PrintNumberText(records, number);
  ReplacePrintMarker(text, '1', number);
}

OSErr PrintChartDocument(ChartDocument* d, bool showProgress, int16_t mergeTable, Handle objects) {
  const ChartArea drawing = DrawingArea(d);
  int32_t pageWidth = 0, pageHeight = 0;
  GetPageSize(d, &pageWidth, &pageHeight);
  // Checked before the driver is opened, so this return has nothing to undo; the sizes are
  // divisors below.
  if (pageWidth <= 0 || pageHeight <= 0) return -50;
  // At least one unit, so an empty drawing still counts as one page and the range can be clamped
  // to 1 through total.
  const int64_t width = std::max<int64_t>(1, int64_t(drawing.right) - drawing.left);
  const int64_t height = std::max<int64_t>(1, int64_t(drawing.top) - drawing.bottom);
  // Rounds up: 1300 wide on pages of 612 takes 3 pages across.
  const int32_t across = int32_t((width + pageWidth - 1) / pageWidth);
  const int32_t down = int32_t((height + pageHeight - 1) / pageHeight);
  const int32_t total = across * down;

  PrintOpenDriver();
  if (OSErr e = PrintLastError()) return e;
  Handle record = d->printRecord;
  bool ownRecord = false;
  if (record == nullptr) {
    // A document without a print record gets a temporary one with the driver's defaults, which is
    // freed after printing and not stored in the document.
    record = AllocZeroedHandle(kPrintDriverRecordBytes);
    if (record == nullptr) {
      PrintCloseDriver();
      return -108;
    }
    ownRecord = true;
    PrintDefault(record);
  }
  // The range as the record asks, before the printing layer checks it (it
  // would raise a last page below the first).
  const int32_t storedFirst = PrintRecordWord(record, kPrintJobFirstPage);
  const int32_t storedLast = PrintRecordWord(record, kPrintJobLastPage);
  int32_t first = storedFirst, last = storedLast;
  // A first page of 0 means from the start, and a last page of 0 beside it means all pages. With 5
  // pages, 0 and 0 give 1 to 5, and 0 and 3 give 1 to 3.
  if (first == 0) {
    first = 1;
    if (last == 0) last = total;
  }
  first = std::clamp(first, 1, total);
  last = std::clamp(last, 1, total);
  // The direction comes from the stored numbers, before clamping. A range of 5 to 2 is swapped to
  // 2 and 5 for the loop and printed as 5, 4, 3, 2.
  const bool descending = storedFirst > storedLast;
  if (descending) std::swap(first, last);
  (void)PrintValidate(record);
  const bool spooled = Bytes(record)[kPrintJobLoop] == 1;
  // A spooled job makes one pass over the pages here; otherwise the copies are made by repeating
  // the pages, at least once.
  const int32_t copies = spooled ? 1 : std::max<int32_t>(1, PrintRecordWord(record, kPrintJobCopies));

  // The document's state while printing.
  const uint8_t keptPrinting = d->printing, keptDestination = d->outputDestination;
  const int32_t keptScale = DocumentScale(d);
  const ChartViewState keptView = d->view;
  d->printing = 1;
  d->outputDestination = 3;
  SetDocumentScale(d, 0x10000);
  SetChartZoom(d, 0x10000);
  const GrafPtr savedPort = CurrentPort();

  // The progress window, titled with the document's name; printing goes on
  // without it when it cannot be opened.
  WindowPtr progressWindow = nullptr;
  if (showProgress) {
    progressWindow = OpenChartDialogWindow(d, ChooseWindowScreen(d), kPrintingProgressWindow, nullptr);
    if (progressWindow != nullptr) SetWindowTitle(progressWindow, d->name);
  }

  OSErr error = 0;
  // Keeps the first error: later calls leave it in place, and the result tells whether work may go
  // on.
  auto check = [&]() {
    if (error == 0) error = PrintLastError();
    return error == 0;
  };
  GrafPtr port = PrintOpenDocument(record);
  // A missing port without a driver error still needs an error of its own, or the loops would draw
  // without a port.
  if (port == nullptr && check()) error = kPrintJobFailed;
  // A merge makes one pass for each selected record, and an empty selection makes none. The
  // selected record is remembered because stepping through the selection moves it.
  int32_t passes = 1, keptRecord = 0;
  if (error == 0 && mergeTable > 0) {
    (void)ChartSelectedRecordNumber(mergeTable, &keptRecord);
    (void)ChartSelectionSize(mergeTable, &passes);
    (void)ChartFirstRecord(mergeTable);
  }
  int32_t pagesInDocument = 0;
  bool refreshed = false;
  Str255 progress;
  for (int32_t pass = 1; pass <= passes && error == 0; ++pass) {
    PrintProgressText(d, pass, mergeTable > 0 ? passes : 0, progress);
    if (progressWindow != nullptr) SetDialogItemText(progressWindow, 1, progress);
    // Fields are refreshed on every pass so that they show the record just reached. A change in
    // them is a change to the document and marks it as modified.
    if (RefreshFieldContents(d, 0, objects)) {
      refreshed = true;
      d->modified = 1;
      d->changedSinceAutoSave = 1;
    }
    for (int32_t copy = 1; copy <= copies && error == 0; ++copy) {
      for (int32_t step = 0; step <= last - first && error == 0; ++step) {
        const int32_t page = descending ? last - step : first + step;
        const ChartPagePlace place = PagePlacement(d, page, across, down);
        const DocRect area{place.area.top, place.area.left, place.area.bottom, place.area.right};
        // Pages without objects are left out and do not count towards the limit below.
        if (!PageHasObjects(d, objects, area)) continue;
        // After 128 pages the printing document is closed, sent when spooled, and a new one is
        // opened on the same record. The port is set to null at once so that the closing code
        // below does not close it twice if an error follows.
        if (pagesInDocument == kChartPagesPerPrintDocument) {
          PrintCloseDocument(port);
          port = nullptr;
          if (!check()) break;
          if (spooled) {
            PrintSpoolFile(record);
            if (!check()) break;
          }
          port = PrintOpenDocument(record);
          if (port == nullptr || !check()) break;
          pagesInDocument = 0;
        }
        PrintOpenPage(port);
        if (!check()) break;
        SetCurrentPort(port);
        MovePenTo(-32000, -32000);
        DrawLineTo(-32000, -32000);
        DrawPrintedPage(d, place, objects, port->portRect);
        PrintClosePage(port);
        ++pagesInDocument;
        check();
      }
    }
    // Moves on only between passes, so the last record is not stepped past.
    if (mergeTable > 0 && pass < passes && error == 0) {
      (void)ChartNextRecord(mergeTable);
      check();
    }
  }
  if (mergeTable > 0 && passes > 0) (void)ChartGotoSelectedRecord(mergeTable, keptRecord);
  if (port != nullptr) {
    PrintCloseDocument(port);
    check();
    // The last document is sent only when nothing has failed, so an aborted job does not reach the
    // printer through the spool file.
    if (spooled && error == 0) {
      PrintSpoolFile(record);
      check();
    }
  }
  PrintCloseDriver();
  if (ownRecord) FreeHandle(record);
  d->printing = keptPrinting;
  d->outputDestination = keptDestination;
  SetDocumentScale(d, keptScale);
  d->view = keptView;
  CloseChartDialogWindow(progressWindow);
  SetCurrentPort(savedPort);
  // The screen still shows the old field contents.
  if (refreshed) d->needsRedraw = 1;
  // The user's abort gets its own code, so callers can tell it from a printing failure.
  return error == kPrintAborted ? OSErr(kChartPrintStopped) : error;
}

// Works on a local choice and writes *table only on acceptance, so cancelling or a dialog that
// does not open leaves the caller's table as it was.
bool ChartMergeSelectionDialog(ChartDocument* d, int16_t* table) {
  Str255 title, message, zero = {1, '0'};
  GetIndexedString(title, kPrintingFormTitles, kPrintingMergeTitle);
  GetIndexedString(message, kPrintingTexts, kPrintingMergeCountText);
  ReplacePrintMarker(message, '0', zero);
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgFillTableList(record, "vList", *table, false);
  ChartDlgSetText(record, "vMessage", message);
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen("ct_MergeSelection", title, &anywhere, 5, kPrintingDialogWindow, 0, record);
  if (dialog == 0) return false;
  ChartDlgBeginUpdate(dialog);
  // The three buttons start disabled; each event in the loop sets them again from the chosen
  // table.
  for (const char* name : {"vOK", "vSearch", "vSort"}) ChartDlgEnable(dialog, name, 0);
  ChartDlgEndUpdate(dialog);
  int16_t chosen = *table;
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    // The list counts the visible tables, so its value has to be translated into a table number.
    if (ChartDlgHitIs(hit, "vList")) chosen = ChartTableFromVisibleIndex(int16_t(ChartDlgGetLong(dialog, "vList")));
    else if (ChartDlgHitIs(hit, "vSort") && chosen > 0) (void)ChartSortTable(chosen);
    else if (ChartDlgHitIs(hit, "vSearch") && chosen > 0) (void)ChartQueryTable(chosen);
    int32_t count = 0;
    // Read again after every event, because a search can change the selection; the message and the
    // sort button follow this count.
    if (chosen > 0) (void)ChartSelectionSize(chosen, &count);
    Str255 number;
    PrintNumberText(count, number);
    GetIndexedString(message, kPrintingTexts, kPrintingMergeCountText);
    ReplacePrintMarker(message, '0', number);
    ChartDlgSetText(dialog, "vMessage", message);
    ChartDlgEnable(dialog, "vOK", chosen > 0);
    ChartDlgEnable(dialog, "vSearch", chosen > 0);
    ChartDlgEnable(dialog, "vSort", count > 0);
  }
  ChartDlgClose(dialog);
  if (cancelled) return false;
  *table = chosen;
  return true;
}

int16_t ChartSaveChangesDialog(ChartDocument* d, bool canCancel) {
  Str255 message;
  GetIndexedString(message, kPrintingTexts, kPrintingSaveChangesText);
  auto put = [&](uint8_t c) {
    // Stops at 255 characters, so a long document name can push the closing quote and question
    // mark out of the message.
    if (message[0] < 255) message[++message[0]] = c;
  };
  put(' ');
  put(kPrintingQuote);
  for (int32_t k = 1; k <= d->name[0]; ++k) put(d->name[k]);
  put(kPrintingQuote);
  put('?');
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgSetText(record, "vMessage", message);
  ChartDlgLeaveContext(record, context);
  const Rect anywhere{0, 0, 0, 0};
  const uint8_t noTitle[1] = {0};
  const ChartDialog dialog = ChartDlgOpen("ct_SaveChanges", noTitle, &anywhere, 1, kPrintingDialogWindow, 0, record);
  if (dialog == 0) return 0;
  if (!canCancel) ChartDlgEnable(dialog, "vCancel", 0);
  Str255 hit = {0};
  uint8_t cancelled = 0;
  // The body is empty because no item needs work while the dialog is open; hit is left with the
  // name of the item that ended it.
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
  }
  ChartDlgClose(dialog);
  // The answer comes from that last item alone. 0 covers any other ending as well as a dialog that
  // did not open.
  if (ChartDlgHitIs(hit, "vOk")) return 1;
  if (ChartDlgHitIs(hit, "vCancel")) return 2;
  if (ChartDlgHitIs(hit, "vDiscard")) return 3;
  return 0;
}
