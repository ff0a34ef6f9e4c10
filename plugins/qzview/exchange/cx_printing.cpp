// Printing a sheet (see cx_printing.h): CXDocument::Print and its layout.
#include "plugins/qzview/exchange/cx_printing.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/host_services.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "framework/views/port/vmetafile_port.h"
#include "framework/views/port/voffscreen_ports.h"
#include "framework/views/port/vport.h"
#include "platform/gdi/gdi.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_text_layout.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_formula_listing.h"
#include "plugins/qzview/view/cx_sheet_overlays.h"

namespace {

void PrintAppendText(std::u16string* out, const VString& text) {
  for (int32_t i = 1; i <= text.GetLength(); ++i) out->push_back(text.GetUniChar(i));
}

// An int32_t needs at most 11 characters and the terminator, which fits the buffer.
void PrintAppendNumber(std::u16string* out, int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", int(number));
  for (const char* d = digits; *d; ++d) out->push_back(char16_t(*d));
}

}  // namespace

// Replaces each "#" and the letter after it: "Page #p of #P" on page 2 of 5 gives "Page 2 of 5".
// Case matters, as "#D" and "#d" are different texts. A null text leaves out empty.
void ExpandHeaderText(VString* out, const VString* text, const CXHeaderValues& values, int32_t page,
                      int32_t pageCount) {
  out->Empty(false);
  if (!text) return;
  std::u16string expanded;
  const int32_t length = text->GetLength();
  // Positions count from 1.
  for (int32_t i = 1; i <= length; ++i) {
    const char16_t c = text->GetUniChar(i);
    if (c != '#') {
      expanded.push_back(c);
      continue;
    }
    if (i == length) break;  // a lone "#" at the end goes
    // The character after "#" is consumed whether or not it is known, so "##" and "#x" both vanish
    // from the result.
    switch (text->GetUniChar(++i)) {
      case 'D': PrintAppendText(&expanded, values.dateLong); break;
      case 'd': PrintAppendText(&expanded, values.dateShort); break;
      case 'c': PrintAppendText(&expanded, values.dateNumber); break;
      case 'H': PrintAppendText(&expanded, values.timeLong); break;
      case 'h': PrintAppendText(&expanded, values.timeShort); break;
      case 'F': PrintAppendText(&expanded, values.name); break;
      case 'P': PrintAppendNumber(&expanded, pageCount); break;
      case 'p': PrintAppendNumber(&expanded, page); break;
      default: break;
    }
  }
  out->SetUniCString(expanded.c_str());
}

std::vector<int32_t> CXLineBands(int32_t first, int32_t last, int32_t free, const std::vector<int32_t>& sizes,
                                 const std::vector<bool>& breaks, const std::vector<bool>& kept) {
  std::vector<int32_t> bands;
  int64_t used = 0;
  for (int32_t line = first; line <= last; ++line) {
    const size_t at = size_t(line - first);
    // Kept lines neither open a band nor use up space here, since the caller has already taken
    // their size out of free. If every line is kept, the result is empty.
    if (kept[at]) continue;
    const int64_t size = sizes[at];
    // The first line opens a band whatever its size or break, so no empty page comes before it,
    // and a line larger than free still gets a band.
    if (bands.empty()) {
      bands.push_back(line);
      used = size;
      continue;
    }
    if ((breaks[at] && line != bands.back()) || used + size >= free) {
      bands.push_back(line);
      used = size;
    } else {
      used += size;
    }
  }
  return bands;
}

namespace {

constexpr int16_t kPrintEmptyRangeQuestion = 21;
constexpr int32_t kPrintNoColour = int32_t(0xDFFFFFFF);
constexpr int32_t kPrintWhite = 0x00FFFFFF;

// Layout is in screen pixels, so the resolution comes from a memory context compatible with the
// screen. 96 stands in when there is no context or no usable answer.
int32_t PrintScreenDpi() {
  win::HDC screen = win::CreateCompatibleDC(nullptr);
  const int32_t dpi = screen ? win::GetDeviceCaps(screen, win::LOGPIXELSX) : 96;
  if (screen) win::DeleteDC(screen);
  return dpi > 0 ? dpi : 96;
}

// 1/100 mm to pixels, taken to the whole millimetre first.
int32_t PrintHundredthsToPixels(int32_t value, int32_t dpi) {
  // At 96 dpi, 21000 becomes 210 mm and then 793.7, cut to 793 pixels.
  const int32_t mm = (value + 50) / 100;
  return int32_t(mm * dpi * 0.1 * 0.39370078740157477);
}

// The result is a whole number of millimetres: 40 pixels at 96 dpi are 10.58 mm, which gives 1100.
int32_t PrintPixelsToHundredths(int32_t pixels, int32_t dpi) {
  const double mm = pixels * 2.54 / dpi * 10;
  return int32_t(mm + 0.5) * 100;
}

// Fills the date and time texts once for a job, so all its pages show the same moment. The long
// date uses English month names, and the short one puts the day first.
void PrintDateTexts(CXHeaderValues* values) {
  VDate date;
  VHour time(0);
  if (gSystem) gSystem->GetCurrentDateTime(&date, &time);
  VDateRecord day{};
  date.GetDate(&day);
  char text[64];
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  // A month outside 1 to 12 gives an empty name instead of reading past the table.
  const char* month = day.month >= 1 && day.month <= 12 ? kMonths[day.month - 1] : "";
  std::snprintf(text, sizeof text, "%d %s %d", int(day.day), month, int(day.year));
  values->dateLong.SetCString(text, 1);
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", int(day.day), int(day.month), int(day.year % 100));
  values->dateShort.SetCString(text, 1);
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(day.year), int(day.month), int(day.day));
  values->dateNumber.SetCString(text, 1);
  ValueToTimeText(time.GetTime(), 1, &values->timeLong);
  ValueToTimeText(time.GetTime(), 2, &values->timeShort);
}

}  // namespace

// The paper in pixels and the margins as laid out: the settings' margins
// scaled by the record's scale, never inside the printer's unprintable
// border.
struct CXPrintFrame {
  int32_t width = 0, height = 0;
  // These are distances from the paper's edges, not coordinates: the right edge of the print area
  // is width - right.
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

namespace {

CXPrintFrame PrintFrameOf(VPrintRecord* record, const CXPrintOptions& options, int32_t dpi) {
  CXPrintFrame frame;
  // The margins grow as the scale shrinks: at scale 50, k is 2 and a margin of 20 pixels is laid
  // out as 40. A scale of 0 or below counts as 100.
  const double k = record->GetScale() > 0 && record->GetScale() != 100 ? 100.0 / record->GetScale() : 1.0;
  int32_t paperW = 0, paperH = 0;
  record->GetPaperSize(&paperW, &paperH);
  frame.width = PrintHundredthsToPixels(paperW, dpi);
  frame.height = PrintHundredthsToPixels(paperH, dpi);
  int32_t ul = 0, ut = 0, ur = 0, ub = 0;
  record->GetMinMargins(&ul, &ut, &ur, &ub);
  // The larger value wins: with an unprintable border of 5 pixels, a margin of 3 becomes 6, while
  // one of 40 stays 40.
  frame.left = std::max(PrintHundredthsToPixels(ul, dpi) + 1, int32_t(k * options.leftMargin));
  frame.top = std::max(PrintHundredthsToPixels(ut, dpi) + 1, int32_t(k * options.topMargin));
  frame.right = std::max(PrintHundredthsToPixels(ur, dpi) + 1, int32_t(k * options.rightMargin));
  frame.bottom = std::max(PrintHundredthsToPixels(ub, dpi) + 1, int32_t(k * options.bottomMargin));
  return frame;
}

}  // namespace

// Works out what is left for the cells of one page once margins, header, footer, row and column
// headers and repeated title lines are taken off. Print and ScreenPageLengths both use it, so the
// page lengths shown on screen follow the same sums as the printed pages. The free sizes can be
// negative when the margins and titles fill the paper.
CXDocument::CXPrintSpace CXDocument::PrintSpace(const CXPrintFrame& frame) {
  const CXPrintOptions& options = store_.print;
  CXPrintSpace space;
  const bool headers = options.printHeaders != 0;
  // Header sizes are divided by the zoom because the page is laid out unzoomed; a factor of 0 or
  // less counts as 1.
  const double zoom = ZoomFactor() > 0 ? ZoomFactor() : 1.0;
  space.rowHeaderW = headers ? int32_t(GetRowHeaderWidth(true) / zoom) : 0;
  space.columnHeaderH = headers ? int32_t(GetColumnHeaderHeight(true) / zoom) : 0;
  int32_t keptColumnsW = 0, keptRowsH = 0;
  if (options.firstColumn > 0)
    for (int32_t c = options.firstColumn; c <= std::min(options.lastColumn, GetColumnCount()); ++c)
      keptColumnsW += PrintLineSize(true, c);
  if (options.firstRow > 0)
    for (int32_t r = options.firstRow; r <= std::min(options.lastRow, GetRowCount()); ++r)
      keptRowsH += PrintLineSize(false, r);
  VMeasuringPort measure;
  // A measuring port is enough for the heights, so this needs no open printer.
  space.headerH = options.HeaderHeight(this, &measure);
  space.footerH = options.FooterHeight(this, &measure);
  space.freeW = frame.width - frame.left - frame.right - 6 - keptColumnsW - space.rowHeaderW;
  space.freeH = frame.height - space.footerH - space.headerH - frame.bottom - frame.top - 6 - keptRowsH -
                space.columnHeaderH;
  return space;
}

CXPageLengths CXDocument::ScreenPageLengths() {
  // The pages the printer would fill: the print record's paper (one is
  // made with the printer's defaults when the sheet has none yet).
  VPrintRecord* record = MakePrintRecord();
  const CXPrintSpace space = PrintSpace(PrintFrameOf(record, store_.print, PrintScreenDpi()));
  // A negative length is returned as 0. Print uses the unclamped value, where CXLineBands then
  // gives each line a band of its own.
  return CXPageLengths{std::max(space.freeW, int32_t(0)), std::max(space.freeH, int32_t(0))};
}

// The document owns the record and keeps it, so paper and dialog choices carry over to the next
// job. Callers must not delete the pointer.
VPrintRecord* CXDocument::MakePrintRecord() {
  if (!printRecord_) printRecord_ = std::make_unique<VWinPrintRecord>();
  return printRecord_.get();
}

// Uses the same size calls as DrawPrintPart and PrintPage, so a band takes as much room when drawn
// as it did when laid out.
int32_t CXDocument::PrintLineSize(bool columns, int32_t line) {
  return columns ? GetColumnWidth(line, true) : GetRowHeight(line, true);
}

// Gathers size, page break and title state for each line, then leaves the splitting to
// CXLineBands. Index 0 of each list is line first, as that function expects.
std::vector<int32_t> CXDocument::PrintBands(bool columns, int32_t first, int32_t last, int32_t free) {
  const CXPrintOptions& options = store_.print;
  const int32_t keptFirst = columns ? options.firstColumn : options.firstRow;
  const int32_t keptLast = columns ? options.lastColumn : options.lastRow;
  std::vector<int32_t> sizes;
  std::vector<bool> breaks, kept;
  for (int32_t line = first; line <= last; ++line) {
    sizes.push_back(PrintLineSize(columns, line));
    breaks.push_back(HasPageBreak(columns, line));
    // A first title line of 0 or below means there are no titles, so no line is marked as kept.
    kept.push_back(keptFirst > 0 && line >= keptFirst && line <= keptLast);
  }
  return CXLineBands(first, last, free, sizes, breaks, kept);
}

void CXDocument::DrawPrintPart(VPort* port, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x,
                               int32_t y) {
  // An empty part draws nothing, which happens when the title lines start beyond the sheet's last
  // line.
  if (right < left || bottom < top) return;
  const int32_t width = GetColumnEnd(right, true) - GetColumnOffset(left, true);
  const int32_t height = GetRowEnd(bottom, true) - GetRowOffset(top, true);
  const int32_t sheetX = GetColumnOffset(left, true), sheetY = GetRowOffset(top, true);
  // The part's first cell at (x, y): the cells at their sheet offsets.
  port->PushOriginOffset(x - sheetX, y - sheetY);
  // The clip keeps the part from painting over its neighbours on the page. Clip and origin are
  // restored below in reverse order.
  port->SaveClip(false);
  port->ClipToRect(VRect(sheetX, sheetY, width, height), true);
  (void)FillBackgrounds(port, VRect(sheetX, sheetY, width, height));
  // Backgrounds come first so the cells draw over them. The position advances before the index, so
  // it grows by the size of the line just drawn.
  for (int32_t r = top, cy = sheetY; r <= bottom; cy += GetRowHeight(r, true), ++r)
    for (int32_t c = left, cx = sheetX; c <= right; cx += GetColumnWidth(c, true), ++c)
      DrawCell(port, nullptr, nullptr, c, r, cx, cy, GetColumnWidth(c, true), GetRowHeight(r, true), 1, 1, false);
  port->RestoreClip();
  port->PopOriginOffset();
}

// Prints the sheet or, with singlePage above 0 and a picture pointer, draws that one page into a
// picture. Ranges are cut into row and column bands, each pair of bands is one page, and PrintPage
// draws the pages chosen. Returns the number of pages drawn, which is 0 after a cancelled dialog.
// From OpenDriverNow on, each return must close the driver first.
int32_t CXDocument::Print(bool pageSetup, bool printDialog, int32_t singlePage, VEMFPicture** picture) {
  // Cleared before anything can return, so the caller sees null unless a picture was made.
  if (picture) *picture = nullptr;
  CXPrintOptions& options = store_.print;
  // 1. The ranges to print: the print ranges, or the content of the sheet.
  CXRangeList ranges = options.ranges;
  bool wholeSheet = false;
  // Done before the driver is opened, so the error for an empty sheet leaves nothing to close.
  if (ranges.empty()) {
    int32_t lastColumn = 0, lastRow = 0;
    if (!GetContentExtent(&lastColumn, &lastRow, nullptr) || lastColumn < 1 || lastRow < 1)
      RaiseError(kCXErrorNothingToPrint);
    ranges.push_back(CXRange{1, 1, lastColumn, lastRow});
    wholeSheet = true;
  }
  // 2. The print record, kept from one job to the next.
  VPrintRecord* record = MakePrintRecord();
  if (!record->OpenDriverNow()) return 0;
  const int32_t dpi = PrintScreenDpi();
  // 3. Page setup.
  if (pageSetup) {
    // The options keep margins in pixels and the record in 1/100 mm, so they are converted on the
    // way in and back again. A cancelled dialog returns before the options are touched.
    record->SetMargins(PrintPixelsToHundredths(options.leftMargin, dpi), PrintPixelsToHundredths(options.topMargin, dpi),
                       PrintPixelsToHundredths(options.rightMargin, dpi),
                       PrintPixelsToHundredths(options.bottomMargin, dpi));
    if (!record->PageSetupDialog()) {
      record->CloseDriverNow();
      return 0;
    }
    int32_t l = 0, t = 0, r = 0, b = 0;
    record->GetMargins(&l, &t, &r, &b);
    options.leftMargin = int16_t(PrintHundredthsToPixels(l, dpi));
    options.topMargin = int16_t(PrintHundredthsToPixels(t, dpi));
    options.rightMargin = int16_t(PrintHundredthsToPixels(r, dpi));
    options.bottomMargin = int16_t(PrintHundredthsToPixels(b, dpi));
    SetModified();
  }
  // 4, 5. The page in pixels, the margins scaled, never inside the
  // printer's unprintable border.
  const CXPrintFrame frame = PrintFrameOf(record, options, dpi);
  const int32_t W = frame.width, H = frame.height;
  const int32_t left = frame.left, top = frame.top, right = frame.right, bottom = frame.bottom;
  // 6. Geometry.
  const int32_t rightEdge = W - right;
  // The centre lies midway between the margins, not on the paper: width 800, left 100 and right 50
  // give 100 + 650 / 2 = 425.
  const int32_t centreX = left + (W - left - right) / 2;
  const CXPrintSpace space = PrintSpace(frame);
  const int32_t rowHeaderW = space.rowHeaderW, columnHeaderH = space.columnHeaderH;
  const int32_t headerH = space.headerH, footerH = space.footerH;
  const int32_t freeW = space.freeW, freeH = space.freeH;
  // 7. The bands of every range; the count when it is needed.
  struct Layout {
    // Both lists hold the first line of each band; the last band ends with the range itself, so
    // range must be the trimmed one.
    CXRange range;
    std::vector<int32_t> rows, columns;
  };
  std::vector<Layout> layouts;
  int32_t emptyAnswer = -1;  // -1 not asked, 0 dropped, 1 kept
  // The loop works on a copy, so the trimming below does not change the print ranges stored in the
  // document.
  for (CXRange range : ranges) {
    // An open-ended range follows the sheet's present size. The others are cut to it, and one
    // lying wholly outside is skipped.
    if (range.right == kCXLastLine) range.right = GetColumnCount();
    if (range.bottom == kCXLastLine) range.bottom = GetRowCount();
    range.right = std::min(range.right, GetColumnCount());
    range.bottom = std::min(range.bottom, GetRowCount());
    if (range.right < range.left || range.bottom < range.top) continue;
    int32_t usedColumn = 0, usedRow = 0;
    const bool content = GetContentExtent(&usedColumn, &usedRow, &range) && usedColumn >= 1 && usedRow >= 1;
    if (!content) {
      if (emptyAnswer < 0) {
        VStr<255> question;
        PluginString(kCXMessageList, kPrintEmptyRangeQuestion, &question);
        // The question is put at most once a job and the answer holds for every empty range. With
        // no question text available, empty ranges are kept.
        emptyAnswer = question.GetLength() == 0 || HostConfirm(&question) ? 1 : 0;
      }
      if (emptyAnswer == 0) continue;
    } else if (wholeSheet || options.usedPartOnly) {
      // Trims to the used cells but leaves at least the first column: from 3 to 10 with 5 used
      // last gives 3 to 5.
      range.right = std::min(range.right, std::max(range.left, usedColumn));
      range.bottom = std::min(range.bottom, std::max(range.top, usedRow));
    }
    Layout layout{range, PrintBands(false, range.top, range.bottom, freeH),
                  PrintBands(true, range.left, range.right, freeW)};
    // A range made up entirely of title rows or title columns has no bands of its own, so it adds
    // no page.
    if (layout.rows.empty() || layout.columns.empty()) continue;
    layouts.push_back(std::move(layout));
  }
  int32_t pages = 0;
  // Three row bands and two column bands make six pages.
  for (const Layout& layout : layouts) pages += int32_t(layout.rows.size() * layout.columns.size());
  // When none of these asks for the count, the document keeps -1 and PrintPage receives -1 as
  // well.
  const bool counted = printDialog || singlePage > 0 || options.UsesPageCount();
  // 8. The count the document keeps.
  pageCount_ = counted ? pages : -1;
  // 9. The pages to print.
  int32_t firstPage = 1, lastPage = pages;
  // A single page skips the dialog and the record's page range. A number beyond the last page
  // matches nothing below, so no page is drawn and the picture stays null.
  if (singlePage > 0) {
    firstPage = lastPage = singlePage;
  } else {
    if (printDialog) {
      // The dialog starts from the full range, -1 standing for the last page, not from the choice
      // made for an earlier job.
      record->SetFirstPage(1);
      record->SetLastPage(-1);
    }
    record->SetPageCount(pages);
    if (printDialog) {
      if (!record->PrintDialog(area_)) {
        record->CloseDriverNow();
        return 0;
      }
      SetModified();
    }
    firstPage = std::max(1, record->FirstPage());
    lastPage = record->LastPage();
    // The record gets -1 back instead of this job's page total, so the kept record does not hold
    // on to a number tied to the present layout.
    if (lastPage < 0 || lastPage > pages) {
      lastPage = pages;
      record->SetLastPage(-1);
    }
    // A first page past the end falls back to the last one: pages 9 to 12 of a 4-page job print
    // page 4.
    if (lastPage < firstPage) firstPage = lastPage;
  }
  // Must come before gridShown is replaced below, as this return does not restore it.
  if (layouts.empty()) {
    record->CloseDriverNow();
    return 0;
  }
  // 10, 11. The grid as printed; the placeholders; the printer's document.
  const uint8_t gridShown = store_.display.gridShown;
  // The drawing code reads the display setting, so the print option takes its place for the job.
  // No return may be added between here and the restoring line, or the screen would keep the
  // printed grid setting.
  store_.display.gridShown = options.printGrid;
  CXHeaderValues values;
  PrintDateTexts(&values);
  // The same name serves as the header placeholder "#F" and as the title of the print job; without
  // an area it stays empty.
  if (area_) values.name.SetString(area_->GetAreaName());
  // One page for a picture: a picture port of the paper's size, erased.
  std::unique_ptr<VMetafilePort> picturePort;
  VPort* port = nullptr;
  if (picture && singlePage > 0) {
    picturePort = std::make_unique<VMetafilePort>(nullptr, 0, 0, W, H, true);
    picturePort->SetBackRGB(kPrintWhite);
    picturePort->EraseRect(0, 0, W, H);
    port = picturePort.get();
  } else {
    port = record->StartDocument(&values.name);
  }
  // Set for the whole drawing phase and cleared at the end, even when no port could be had.
  printing_ = 1;
  int32_t printed = 0;
  if (port) {
    // Counts every page of the job, skipped ones too, so printing pages 3 to 4 still shows 3 and 4
    // in the headers.
    int32_t page = 0;
    // Stops the row and column loops of this range and keeps those of later ranges from starting.
    bool ended = false;
    for (const Layout& layout : layouts) {
      for (size_t rb = 0; rb < layout.rows.size() && !ended; ++rb) {
        const int32_t rowFirst = layout.rows[rb];
        // Bands at 1, 3 and 5 in a range ending at 5 give rows 1 to 2, 3 to 4, and 5. Columns
        // change fastest, so pages run across the sheet before going down.
        const int32_t rowLast = rb + 1 < layout.rows.size() ? layout.rows[rb + 1] - 1 : layout.range.bottom;
        for (size_t cb = 0; cb < layout.columns.size() && !ended; ++cb) {
          const int32_t columnFirst = layout.columns[cb];
          const int32_t columnLast =
              cb + 1 < layout.columns.size() ? layout.columns[cb + 1] - 1 : layout.range.right;
          ++page;
          if (page < firstPage || page > lastPage) continue;
          // The first page is already there once the document starts, so NextPage is called only
          // between pages. A page it refuses is not counted.
          if (printed > 0 && !picturePort && !record->NextPage()) {
            ended = true;
            break;
          }
          ++printed;
          PrintPage(port, CXRange{columnFirst, rowFirst, columnLast, rowLast}, values, page,
                    counted ? pages : -1, left, top, rightEdge, centreX, H, bottom, headerH, footerH, rowHeaderW,
                    columnHeaderH, freeW, freeH);
        }
      }
    }
    if (picturePort)
      *picture = printed > 0 ? picturePort->MakePicture() : nullptr;
    else
      record->EndDocument();
  }
  // 13. The end of the job.
  store_.display.gridShown = gridShown;
  printing_ = 0;
  record->CloseDriverNow();
  return printed;
}

// Prints the sheet's formulas as a text listing, sharing the record, margins and page-range rules
// of Print but not its bands. Returns the number of pages printed, 0 when the dialog is cancelled
// or the listing is empty.
int32_t CXDocument::PrintFormulas() {
  VPrintRecord* record = MakePrintRecord();
  if (!record->OpenDriverNow()) return 0;
  // Nothing prints unless the print dialog is confirmed.
  if (!record->PrintDialog(area_)) {
    record->CloseDriverNow();
    return 0;
  }
  SetModified();
  const CXPrintOptions& options = store_.print;
  const CXPrintFrame frame = PrintFrameOf(record, options, PrintScreenDpi());
  VMeasuringPort measure;
  const int32_t headerH = options.HeaderHeight(this, &measure);
  const int32_t footerH = options.FooterHeight(this, &measure);
  const int32_t freeW = frame.width - frame.left - frame.right - 6;
  const int32_t freeH = frame.height - frame.top - frame.bottom - 6 - headerH - footerH;
  const std::vector<CXListingLine> lines = CXLayFormulaListing(this, measure.GetLineHeight(), freeH);
  // The last line's page number serves as the page total.
  const int32_t pages = lines.empty() ? 0 : lines.back().page;
  int32_t firstPage = std::max(1, record->FirstPage()), lastPage = record->LastPage();
  if (lastPage < 0 || lastPage > pages) lastPage = pages;
  if (lastPage < firstPage) firstPage = lastPage;
  int32_t printed = 0;
  VStr<255> name;
  if (area_) name.SetString(area_->GetAreaName());
  // An empty listing starts no document, so no blank job reaches the printer.
  VPrinterPort* port = pages > 0 ? record->StartDocument(&name) : nullptr;
  if (port) {
    printing_ = 1;
    for (int32_t page = std::max(firstPage, 1); page <= lastPage; ++page) {
      if (printed > 0 && !record->NextPage()) break;
      ++printed;
      // Moves the origin to the left margin just below the header band, so the listing page is
      // drawn relative to that point.
      port->PushOriginOffset(frame.left, frame.top + headerH);
      CXDrawListingPage(port, lines, page, freeW);
      port->PopOriginOffset();
    }
    record->EndDocument();
    printing_ = 0;
  }
  record->CloseDriverNow();
  return printed;
}

// Draws one page: header and footer bands, then row and column headers, then the cells with
// repeated titles. rightEdge is a coordinate, while bottom is the width of the bottom margin.
// Sizes must come from the same PrintSpace result that produced the block, or the cells could run
// into the footer.
void CXDocument::PrintPage(VPort* port, const CXRange& block, const CXHeaderValues& values, int32_t page,
                           int32_t pageCount, int32_t left, int32_t top, int32_t rightEdge, int32_t centreX,
                           int32_t paperH, int32_t bottom, int32_t headerH, int32_t footerH, int32_t rowHeaderW,
                           int32_t columnHeaderH, int32_t freeW, int32_t freeH) {
  CXPrintOptions& options = store_.print;
  ++printPass_;
  // 1, 2. The header and footer bands.
  CXCellAttributes resolved;
  options.attributes.Resolve(this, &resolved, true, 0);
  // first names the left text of the band; the centre and right texts must follow it directly in
  // the enumeration, as they are reached by adding 1 and 2.
  const auto band = [&](int32_t y, int32_t height, CXPrintOptions::Text first, int32_t separatorY) {
    // A band without height draws neither texts nor separator line.
    if (height <= 0) return;
    CXApplyTextStyle(resolved.text, this, port, true, 1, false);
    const int32_t background = resolved.background.first;
    // White and the no-colour values need no fill, so the paper is left as it is.
    if (background != kPrintNoColour && background != kPrintWhite && background != -1) {
      port->SetBackRGB(uint32_t(background));
      port->EraseRect(left, y, rightEdge - left, height - 1);
    }
    if (options.separatorLines) {
      port->SetPenColor(10);
      port->SetPenWidth(1.0);
      port->DrawLine(left, separatorY, rightEdge, separatorY);
    }
    for (int32_t i = 0; i < 3; ++i) {
      VStr<255> text, expanded;
      if (!options.GetText(CXPrintOptions::Text(first + i), &text)) continue;
      ExpandHeaderText(&expanded, &text, values, page, pageCount);
      // Left text from the left margin, the centre one about the page's
      // centre, the right one up to the right edge.
      const int32_t width = rightEdge - left;
      // All three texts share the full width and differ by the alignment i passes on, so long ones
      // can overlap. With left 100, right edge 750 and centre 425, the centre box also starts at
      // 100.
      const VRect box = i == 1 ? VRect(centreX - width / 2, y, width, height) : VRect(left, y, width, height);
      port->DrawTextBox(expanded, int16_t(i), 1, box);
    }
  };
  band(top, headerH, CXPrintOptions::kHeaderLeft, top + headerH);
  // The footer's line lies above its text, the header's below. With paper height 1100, bottom
  // margin 50 and footer 30, the line is at 1020 and the text starts at 1021.
  band(paperH - bottom - footerH + 1, footerH, CXPrintOptions::kFooterLeft, paperH - bottom - footerH);
  // 3. The block's origin.
  int32_t blockW = GetColumnEnd(block.right, true) - GetColumnOffset(block.left, true);
  int32_t blockH = GetRowEnd(block.bottom, true) - GetRowOffset(block.top, true);
  // Titles repeat only on pages that start after them. Bands never open on a title row, so with
  // titles in rows 1 to 2 the first band starts at 3 and shows them as repeated. A block starting
  // above the titles draws them in their normal place.
  const bool keptRows = options.firstRow > 0 && block.top > options.firstRow;
  const bool keptColumns = options.firstColumn > 0 && block.left > options.firstColumn;
  const int32_t keptRowLast = std::min(options.lastRow, GetRowCount());
  const int32_t keptColumnLast = std::min(options.lastColumn, GetColumnCount());
  // Stays 0 when no titles repeat, so the positions below can add it without a test.
  const int32_t keptH = keptRows ? GetRowEnd(keptRowLast, true) - GetRowOffset(options.firstRow, true) : 0;
  const int32_t keptW = keptColumns ? GetColumnEnd(keptColumnLast, true) - GetColumnOffset(options.firstColumn, true) : 0;
  int32_t x = left, y = top + headerH;
  if (options.centre) {
    x += std::max(0, (rowHeaderW + keptW + freeW - blockW) / 2);
    y += std::max(0, (columnHeaderH + keptH + freeH - blockH) / 2);
  }
  // 5. Headers.
  if (rowHeaderW > 0 || columnHeaderH > 0) {
    // y is captured after centring, so the header cells move with the block. The index -1 takes
    // the place of a row here and of a column in the row headers.
    const auto columnHeader = [&](int32_t c, int32_t at) {
      DrawColumnHeaderCell(port, nullptr, nullptr, c, -1, at, y, GetColumnWidth(c, true), columnHeaderH, 0, 0);
    };
    const auto rowHeader = [&](int32_t r, int32_t at) {
      DrawRowHeaderCell(port, nullptr, nullptr, -1, r, x, at, rowHeaderW, GetRowHeight(r, true), 0, 0);
    };
    // Title columns come first and then the block's own, the same order as the cells below, so
    // each header stands over its column.
    int32_t at = x + rowHeaderW;
    if (keptColumns)
      for (int32_t c = options.firstColumn; c <= keptColumnLast; ++c) columnHeader(c, at), at += GetColumnWidth(c, true);
    for (int32_t c = block.left; c <= block.right; ++c) columnHeader(c, at), at += GetColumnWidth(c, true);
    at = y + columnHeaderH;
    if (keptRows)
      for (int32_t r = options.firstRow; r <= keptRowLast; ++r) rowHeader(r, at), at += GetRowHeight(r, true);
    for (int32_t r = block.top; r <= block.bottom; ++r) rowHeader(r, at), at += GetRowHeight(r, true);
  }
  const int32_t cellsX = x + rowHeaderW, cellsY = y + columnHeaderH;
  // Without headers, the grid's first lines above and left of the block.
  if (rowHeaderW == 0 && columnHeaderH == 0 && store_.display.gridShown &&
      (store_.display.horizontalLines || store_.display.verticalLines)) {
    // The lines span titles and block together and lie one pixel outside the first cells, where no
    // neighbouring cell would draw them.
    const int32_t w = keptW + blockW, h = keptH + blockH;
    port->SetPenWidth(1.0);
    if (store_.display.horizontalLines) {
      port->SetPenRGB(uint32_t(store_.display.horizontalColour));
      port->SetPenPattern(store_.display.horizontalPattern);
      port->DrawLine(cellsX - 1, cellsY - 1, cellsX + w - 1, cellsY - 1);
    }
    if (store_.display.verticalLines) {
      port->SetPenRGB(uint32_t(store_.display.verticalColour));
      port->SetPenPattern(store_.display.verticalPattern);
      port->DrawLine(cellsX - 1, cellsY - 1, cellsX - 1, cellsY + h - 1);
    }
    // Set back to a fixed pattern so the cells drawn next do not start with the grid's.
    port->SetPenPattern(5);
  }
  // 6. The four parts: titles by titles, titles by the page's columns, the
  // page's rows by titles, the page's rows by its columns.
  if (keptRows && keptColumns)
    DrawPrintPart(port, options.firstColumn, options.firstRow, keptColumnLast, keptRowLast, cellsX, cellsY);
  if (keptRows) DrawPrintPart(port, block.left, options.firstRow, block.right, keptRowLast, cellsX + keptW, cellsY);
  if (keptColumns)
    DrawPrintPart(port, options.firstColumn, block.top, keptColumnLast, block.bottom, cellsX, cellsY + keptH);
  // With title columns 80 wide and cellsX at 50, the page's own cells start at 130; without titles
  // they start at cellsX and cellsY.
  DrawPrintPart(port, block.left, block.top, block.right, block.bottom, cellsX + keptW, cellsY + keptH);
}
