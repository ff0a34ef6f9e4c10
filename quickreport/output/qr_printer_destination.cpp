/*
 * Prints a report through a printer port: Begin opens the job and measures the page, cells wait in
 * row_ until EndRow draws them at y_, and End closes the job. BeginPage draws the header band and
 * sets y_ below it; EndPage draws the footer band. The document's lengths are in points, and
 * Points turns them into port units with the factor set in Begin. A non-null record_ marks an open
 * job, and port_ is dropped together with it.
 */
#include <algorithm>
#include <ctime>

#include "debugger/debug_state.h"
#include "framework/controls/printing/vwin_print_record.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/vvalue.h"
#include "framework/views/port/vport.h"
#include "language/language.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "quickreport/editor/qr_painters.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/model/qr_fonts.h"
#include "quickreport/output/qr_destinations.h"

namespace {

constexpr int32_t kPageBreakAction = 30000;
constexpr int32_t kCellInset = 2;

// The band text with its codes: #P the page, #H the time, #D the date.
std::string ExpandBandCodes(const std::string& text, int32_t page) {
  std::string out;
  // The clock is read once per text, so #H and #D agree. A # without a known code is copied and
  // the scan goes on at the next character: on page 3, "##P" gives "#3".
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#' && i + 1 < text.size()) {
      char buffer[32];
      const char code = text[i + 1];
      if (code == 'P') {
        out += std::to_string(page);
        ++i;
        continue;
      }
      if (code == 'H') {
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &parts);
        out += buffer;
        ++i;
        continue;
      }
      if (code == 'D') {
        std::strftime(buffer, sizeof buffer, "%d/%m/%Y", &parts);
        out += buffer;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The settings of the record as stored bytes (empty when the stream fails).
std::vector<uint8_t> StoredSettings(VWinPrintRecord* record) {
  // The stream sets the handle through its address, and the inner block ends the stream's life
  // before the handle is freed.
  Handle h = nullptr;
  std::vector<uint8_t> bytes;
  {
    VHandleStream out(&h);
    out.OpenForWrite();
    const bool written = record->WriteToStream(&out, 0) == 0;
    out.CloseWrite(true);
    if (written && h != nullptr) bytes.assign(*h, *h + HandleByteSize(h));
  }
  if (h != nullptr) FreeHandle(h);
  return bytes;
}

// A print record on the stored settings; null with the reading's code.
VWinPrintRecord* RecordOfSettings(const std::vector<uint8_t>& bytes, int32_t* code) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (h == nullptr) {
    *code = -108;
    return nullptr;
  }
  std::copy(bytes.begin(), bytes.end(), *h);
  VWinPrintRecord* record = nullptr;
  {
    VHandleStream in(&h);
    in.OpenForRead();
    record = new VWinPrintRecord(&in, code);
    in.CloseRead();
  }
  FreeHandle(h);
  // The constructor reports failure through the code and still leaves an object, which has to be
  // deleted. A record that is returned belongs to the caller.
  if (*code != 0) {
    delete record;
    return nullptr;
  }
  return record;
}

}  // namespace

QRPrinterDestination::QRPrinterDestination(QRDocument* document) : QRDestination(document) {}

// Ends a job the run left open, so that the record is freed and the debugger flag restored.
QRPrinterDestination::~QRPrinterDestination() {
  if (record_ != nullptr) End();
}

const std::vector<uint8_t>* QRPrinterDestination::GetPrintRecord() const {
  return printRecord_.empty() ? nullptr : &printRecord_;
}

// Rounds to the nearest unit: at 96 dots per inch the factor is 1.333, so 10 points give 13 and 11
// give 15.
int32_t QRPrinterDestination::Points(int32_t points) const { return int32_t(points * pixelsPerPoint_ + 0.5); }

// Works on a record of its own, so no job is needed. A4, 21000 by 29700 hundredths of a
// millimetre, gives 595 by 842 points. On false the results are not set.
bool QRPrinterDestination::PagePoints(int32_t* width, int32_t* height) const {
  int32_t code = 0;
  VWinPrintRecord* record = printRecord_.empty() ? new VWinPrintRecord() : RecordOfSettings(printRecord_, &code);
  if (record == nullptr) return false;
  int32_t w = 0, h = 0;  // hundredths of a millimetre
  record->GetPaperSize(&w, &h);
  delete record;
  if (w <= 0 || h <= 0) return false;
  *width = int32_t(w * 72.0 / 2540.0 + 0.5);
  *height = int32_t(h * 72.0 / 2540.0 + 0.5);
  return true;
}

bool QRPrinterDestination::SetUpPage() {
  int32_t code = 0;
  VWinPrintRecord* record = printRecord_.empty() ? new VWinPrintRecord() : RecordOfSettings(printRecord_, &code);
  if (record == nullptr) record = new VWinPrintRecord();  // damaged settings: the dialog starts afresh
  bool changed = false;
  if (record->PageSetupDialog()) {
    std::vector<uint8_t> bytes = StoredSettings(record);
    // The comparison has to come before the move. Accepting the dialog without a change answers
    // false, and settings that could not be written leave the old ones in place.
    changed = !bytes.empty() && bytes != printRecord_;
    if (!bytes.empty()) printRecord_ = std::move(bytes);
  }
  delete record;
  return changed;
}

bool QRPrinterDestination::Begin() {
  page_ = 0;
  forceNewPage_ = false;
  if (printRecord_.empty()) {
    record_ = new VWinPrintRecord();
  } else {
    // Stored settings that cannot be read start no job: OK 0.
    int32_t code = 0;
    record_ = RecordOfSettings(printRecord_, &code);
    if (record_ == nullptr) {
      SetOKValue(0);
      return false;
    }
  }
  VMacString name;
  const std::string title = "Quick report";
  name.SetFromBytes(title.data(), 0, int32_t(title.size()), kCharSetMac);
  port_ = record_->StartDocument(&name);
  // The failing exits leave record_ null, so a later End does nothing. A document that started
  // without giving a port is ended before its record is deleted.
  if (port_ == nullptr || !record_->IsPrinting()) {
    if (record_->IsPrinting()) record_->EndDocument();
    delete record_;
    record_ = nullptr;
    port_ = nullptr;
    SetOKValue(0);
    return false;
  }
  win::HDC dc = record_->GetPrinterDC();
  double sx = 1, sy = 1;
  port_->GetDeviceScale(&sx, &sy);
  // The point factor comes from the screen's resolution, not the printer's; without a screen
  // context 96 is assumed. The printer's own figures below are divided by the port's scale: 4800
  // dots at a scale of 6.25 make 768 units.
  win::HDC screen = win::CreateCompatibleDC(nullptr);
  const int32_t screenY = screen ? win::GetDeviceCaps(screen, win::LOGPIXELSY) : 96;
  if (screen) win::DeleteDC(screen);
  pixelsPerPoint_ = screenY / 72.0;
  left_ = int32_t(win::GetDeviceCaps(dc, win::PHYSICALOFFSETX) / sx);
  top_ = int32_t(win::GetDeviceCaps(dc, win::PHYSICALOFFSETY) / sy);
  width_ = int32_t(win::GetDeviceCaps(dc, win::HORZRES) / sx);
  height_ = int32_t(win::GetDeviceCaps(dc, win::VERTRES) / sy);
  // Report formulas run while the job is open: no stop in the debugger.
  if (DebugProcessState* state = CurrentDebugState()) {
    savedTraceAllowed_ = state->traceAllowed;
    state->traceAllowed = 0;
  }
  return true;
}

void QRPrinterDestination::End() {
  if (record_ == nullptr) return;
  // The page has to be closed first, because its footer is drawn on port_ while the job is still
  // open.
  if (pageOpen_) EndPage();
  record_->EndDocument();
  delete record_;
  record_ = nullptr;
  port_ = nullptr;
  if (DebugProcessState* state = CurrentDebugState()) state->traceAllowed = savedTraceAllowed_;
}

bool QRPrinterDestination::BeginPage() {
  if (record_ == nullptr) return false;
  // The first page uses the sheet StartDocument opened, so NextPage is called from the second on.
  // Counting before DrawBand makes #P show the new page's number, and clearing forceNewPage_ stops
  // NeedsNewPage from asking again.
  if (page_ > 0 && !record_->NextPage()) return false;
  ++page_;
  pageOpen_ = true;
  forceNewPage_ = false;
  DrawBand(true);
  y_ = top_ + Points(document_->headerHeight);
  return true;
}

void QRPrinterDestination::EndPage() {
  if (!pageOpen_) return;
  DrawBand(false);
  pageOpen_ = false;
}

// A band without height shows nothing, not even its frame. The index of a text doubles as its
// side: 0 left, 1 centre, 2 right. The footer is placed up from the bottom of the printable area,
// whatever y_ is.
void QRPrinterDestination::DrawBand(bool header) {
  const int32_t bandHeight = Points(header ? document_->headerHeight : document_->footerHeight);
  if (bandHeight <= 0) return;
  const int32_t y = header ? top_ : top_ + height_ - bandHeight;
  const std::string* texts = header ? document_->headerTexts : document_->footerTexts;
  SetBandTextStyle(port_, header ? document_->headerStyle : document_->footerStyle);
  for (int16_t i = 0; i < 3; ++i) {
    if (texts[i].empty()) continue;
    DrawTextInRect(port_, ExpandBandCodes(texts[i], page_), i, 1, left_ + 4, y, width_ - 8, bandHeight);
  }
  int32_t alignment = 1;
  const QRPicture& picture = document_->GetBandPicture(header, &alignment);
  double sx = 1, sy = 1;
  port_->GetDeviceScale(&sx, &sy);
  DrawBandPicture(port_, picture, alignment, header, left_, y, width_, bandHeight, pixelsPerPoint_, sx, sy);
  if (document_->bandFrame) {
    port_->SetPenRGB(0);
    port_->SetPenPattern(6);
    port_->SetPenWidth(1);
    port_->FrameRectValues(left_, y, width_, bandHeight);
  }
}

// Titles have a list of their own, so drawing them on a new page leaves a data row waiting in row_
// untouched.
void QRPrinterDestination::BeginTitleRow() { titles_.clear(); }

void QRPrinterDestination::WriteTitleCell(const std::string& text, int16_t column, int16_t, bool, bool) {
  titles_.push_back(PendingCell{text, column, kStyleRowTitle});
}

// Results are in points, with the inset counted on both sides. A column without a style leaves
// them unset, so the caller should give them a value first.
void QRPrinterDestination::MeasureTitleCell(const std::string& text, int16_t column, int16_t, int32_t* width,
                                            int32_t* height) {
  const QRStyle* style = document_->StyleOfRow(column, kStyleRowTitle);
  if (style == nullptr) return;
  *width = ReportTextWidth(*style, text) + 2 * kCellInset;
  *height = ReportLineHeight(*style) + 2 * kCellInset;
}

void QRPrinterDestination::EndTitleRow() {
  DrawRow(titles_);
  titles_.clear();
}

void QRPrinterDestination::BeginRow(int16_t rowKind) {
  row_.clear();
  rowKind_ = rowKind;
}

// A repeated value is queued with empty text, not left out, so its cell still gets background and
// borders. Values are joined by carriage returns, which RowHeight counts as lines.
void QRPrinterDestination::WriteCell(QRValueList values, int16_t column, int16_t rowKind, bool sameAsBefore) {
  std::string text;
  if (!sameAsBefore) {
    for (const auto& v : values) {
      if (!v) continue;
      if (!text.empty()) text += '\r';
      text += document_->CellText(v.get(), column, rowKind);
    }
  }
  const int16_t styleRow = rowKind <= 1 ? kStyleRowDetail : rowKind;
  row_.push_back(PendingCell{text, column, styleRow});
}

void QRPrinterDestination::MeasureCell(QRValueList values, int16_t column, int16_t rowKind, bool, int32_t* width,
                                       int32_t* height) {
  const int16_t styleRow = rowKind <= 1 ? kStyleRowDetail : rowKind;
  const QRStyle* style = document_->StyleOfRow(column, styleRow);
  if (style == nullptr) return;
  // The widest value sets the width and the number of non-null values the height, with one line at
  // least: three values at line height 12 give 3 * 12 + 4 = 40.
  int32_t w = 0, lines = 0;
  for (const auto& v : values) {
    if (!v) continue;
    w = std::max(w, ReportTextWidth(*style, document_->CellText(v.get(), column, rowKind)));
    ++lines;
  }
  *width = w + 2 * kCellInset;
  *height = ReportLineHeight(*style) * std::max(lines, int32_t(1)) + 2 * kCellInset;
}

// Gives port units, unlike MeasureCell. The tallest cell decides: two lines of 12 points with
// insets make 28 points, or 37 units at 96 dots per inch. A row without styled cells has height 0.
int32_t QRPrinterDestination::RowHeight(const std::vector<PendingCell>& row) const {
  int32_t h = 0;
  for (const PendingCell& c : row) {
    const QRStyle* style = document_->StyleOfRow(c.column, c.styleRow);
    if (style == nullptr) continue;
    const int32_t lines = 1 + int32_t(std::count(c.text.begin(), c.text.end(), '\r'));
    h = std::max(h, Points(ReportLineHeight(*style) * lines + 2 * kCellInset));
  }
  return h;
}

// Gives the bottom edge the waiting row would have, so the run can decide on a new page before
// EndRow draws it.
int32_t QRPrinterDestination::CurrentPosition() { return y_ + RowHeight(row_); }

// A pending page-break action wins over the position. A position exactly on the lower edge still
// fits.
bool QRPrinterDestination::NeedsNewPage(int32_t position) {
  if (forceNewPage_) return true;
  return position > top_ + height_;
}

void QRPrinterDestination::DrawRow(const std::vector<PendingCell>& row) {
  if (port_ == nullptr || row.empty()) return;
  const int32_t h = RowHeight(row);
  for (const PendingCell& c : row) {
    QRColumn* column = document_->Column(c.column);
    if (column == nullptr) continue;
    int32_t x = left_;
    // Widths are rounded one by one, as w is below, so neighbouring cells meet without a gap: at a
    // factor of 1.333, columns of 50 and 30 points start the third at 67 + 40 = 107. Hidden
    // columns take no room.
    for (int16_t i = 0; i < c.column; ++i) {
      QRColumn* before = document_->Column(i);
      if (!before->hidden) x += Points(std::max<int32_t>(before->widthInUse, 0));
    }
    const int32_t w = Points(std::max<int32_t>(column->widthInUse, 0));
    int32_t background = 0xFFFFFF, alternate = -1;
    const int16_t side = JustificationSide(document_->ApplyCellStyle(port_, c.column, c.styleRow, &background, &alternate));
    if ((background & 0xFFFFFF) != 0xFFFFFF) {
      port_->SetFillPattern(6);
      port_->SetFillRGB(uint32_t(background) & 0xFFFFFF);
      port_->PaintRect(x, y_, w, h);
    }
    DrawTextInRect(port_, c.text, side, 0, x + kCellInset, y_ + kCellInset, w - 2 * kCellInset, h - kCellInset);
    QRBorderSet borders;
    const int16_t line = c.styleRow == kStyleRowTitle ? kLineTitle
                         : c.styleRow == kStyleRowDetail ? kLineDetail
                                                         : int16_t(c.styleRow - 1);
    // Borders come after fill and text, so the cell's own background does not cover them.
    if (document_->GetBorders(c.column, line, &borders)) {
      const QRBorder none = MakeBorder(0, 0);
      DrawHorizontalBorder(borders.borders[kBorderTop], port_, x, x + w, y_, none, none);
      DrawHorizontalBorder(borders.borders[kBorderBottom], port_, x, x + w, y_ + h, none, none);
      DrawVerticalBorder(borders.borders[kBorderLeft], port_, y_, y_ + h, x, none, none);
      DrawVerticalBorder(borders.borders[kBorderRight], port_, y_, y_ + h, x + w, none, none);
    }
  }
  y_ += h;
}

void QRPrinterDestination::EndRow() {
  if (!pageOpen_) return;
  DrawRow(row_);
  row_.clear();
  // The action runs after the row is drawn, so its space falls below the row. Row kind 3 means
  // level 1; columns are searched from the right, and the first with a nonzero action for that
  // level decides.
  if (rowKind_ >= 2) {
    // A break row: the action of its level (the last column that has one).
    const int16_t level = int16_t(rowKind_ - 2);
    for (int16_t i = int16_t(document_->ColumnCount() - 1); i >= 0; --i) {
      QRColumn* c = document_->Column(i);
      if (level < int16_t(c->breakLines.size()) && c->breakLines[size_t(level)].breakAction != 0) {
        BreakAction(c->breakLines[size_t(level)].breakAction);
        break;
      }
    }
  }
  // Reset so that a second EndRow does not run the action again.
  rowKind_ = 0;
}

// A page break just sets a flag, which takes effect when the run asks NeedsNewPage. A value of -25
// on a height of 1000 units adds 250; the product is formed in 64 bits so that it cannot overflow.
void QRPrinterDestination::BreakAction(int16_t value) {
  if (value >= kPageBreakAction) forceNewPage_ = true;
  else if (value > 0) y_ += Points(value);
  else if (value < 0) y_ += int32_t(int64_t(height_) * -value / 100);
}

void QRPrinterDestination::AddBreakSpace(int16_t value) { BreakAction(value); }
