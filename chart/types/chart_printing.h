// Printing a chart document page by page on the layer's print driver
// (platform/tbx/print_driver.h: the default printer, "QZ PDF" here),
// optionally once per record of a table's selection; applying a new page
// setup to the drawing area; and the two small document dialogs of printing
// and closing.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/display_devices.h"

constexpr int16_t kChartPrintStopped = 20;  // the user stopped printing
// Pages that go into one printing document before it is sent.
constexpr int32_t kChartPagesPerPrintDocument = 128;

// The page-setup dialog on the print record; when accepted the document's
// page size follows the paper and the drawing area is fitted to it. False
// when cancelled (or without a driver).
bool ChartPageSetup(ChartDocument* document, Handle printRecord);
// The largest drawing extent for the scale (16.16), at most 3584000.
int32_t MaxDrawingExtent(int32_t scale);
// The drawing area centred on the origin at the size; objects move with it.
void ResizeDrawingArea(ChartDocument* document, int32_t width, int32_t height);

// Prints the pages of the print record's range that an object touches (the
// range descending when its first page is above its last), once per copy,
// and with a merge table (above 0) once per record of its selection, the
// table's record put back afterwards. 0, the printing error, or 20 when the
// user stopped printing.
OSErr PrintChartDocument(ChartDocument* document, bool showProgress, int16_t mergeTable, Handle objects);
// Page n (from 1) of a drawing `across` pages wide and `down` pages high:
// its area of the drawing, and where a drawing smaller than the page is
// placed on it (half the difference, in pixels).
struct ChartPagePlace {
  ChartArea area;
  int16_t offsetH, offsetV;
  bool centred;
};
ChartPagePlace PagePlacement(ChartDocument* document, int32_t page, int32_t across, int32_t down);
// The screen that the area's small windows open on (the placement
// preference), or null: the main screen.
const GDevice* ChooseWindowScreen(ChartDocument* document);
// The progress text: the document's name, or with a pass count the record
// number and the count.
void PrintProgressText(ChartDocument* document, int32_t record, int32_t records, StringPtr text);

// ct_MergeSelection: the table whose records a merge print goes through.
// True unless cancelled; *table becomes the chosen one.
bool ChartMergeSelectionDialog(ChartDocument* document, int16_t* table);
// ct_SaveChanges: 1 save, 2 cancel, 3 discard, 0 otherwise.
int16_t ChartSaveChangesDialog(ChartDocument* document, bool canCancel);
