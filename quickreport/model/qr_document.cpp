/*
 * Builds and resets the report model and measures its columns, titles and break lines in pixels. A
 * width in use of -1 asks for measuring: ResetForDisplay sets it, and the two width functions fill
 * it in for a column of automatic width. During a run LoadColumnValue shifts the current value to
 * the previous one and evaluates the source again; CellText then makes text of a value by way of
 * ValueText and GetColumnFormat. NotifyChange marks the report modified, raises the version
 * counters and redraws the area unless loading is set.
 */
#include "quickreport/model/qr_document.h"

#include <algorithm>

#include "engine/engine.h"
#include "foundation/text/message_strings.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/values/vvalue.h"
#include "platform/base/endian.h"
#include "platform/rsrc/resources.h"
#include "quickreport/model/qr_fonts.h"
#include "quickreport/model/qr_owner_area.h"
#include "quickreport/output/qr_destinations.h"

namespace {

constexpr int16_t kTotalNamesList = 135;
constexpr int16_t kDateFormatList = 75;
constexpr int16_t kTimeFormatList = 73;
constexpr int16_t kPictureFormatList = 148;
// The totals symbol drawn before each total name in the editor, in pixels.
constexpr int32_t kTotalsSymbolWidth = 10;
constexpr int32_t kTotalsSymbolHeight = 10;
constexpr int32_t kStringValueKind = 8;

// A Str255 keeps its length in byte 0 and its characters from byte 1. Zeroed beforehand, it reads
// as an empty text when nothing is filled in.
std::string IndexedText(int16_t list, int16_t item) {
  Str255 text{};
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Only the low five bits count, one for each total name: 0x25 gives 2, as its bit 5 is masked off.
int32_t CountBits(uint8_t bits) { return __builtin_popcount(bits & 0x1F); }

}  // namespace

// The answer 0 also tells SetColumnFormat that any text will do as a format, not just an item
// number.
int16_t FormatListOfType(int16_t type) {
  switch (type) {
    case 3: case 10: case 19: return kDateFormatList;
    case 4: case 17: return kTimeFormatList;
    case 11: return kPictureFormatList;
    default: return 0;
  }
}

std::string ShortText(const std::string& text) {
  return text.size() > size_t(kMaxShortText) ? text.substr(0, kMaxShortText) : text;
}

// The resource starts with its item count, read as two little-endian bytes; one too short to hold
// the count has no items.
int16_t StringListCount(int16_t list) {
  Handle h = FetchResource(FourCC("STR#"), list);
  if (h == nullptr || HandleByteSize(h) < 2) return 0;
  return int16_t(LoadLE16(*h));
}

QRBreakLine::QRBreakLine(const std::string& text_, const QRStyle& style_) : text(text_), style(style_) {}
QRBreakLine::QRBreakLine(uint8_t totalBits_, const QRStyle& style_) : style(style_), totalBits(totalBits_) {}

// ---- column ----

QRColumn::QRColumn(QRDocument* document_) : document(document_) {}
// Defined here, where VValue is a complete type: the header only declares it, and the unique_ptr
// members need the full type to delete their values.
QRColumn::~QRColumn() = default;

void QRColumn::DeleteValues() {
  currentValue.reset();
  previousValue.reset();
}

void QRColumn::ResetForDisplay() {
  DeleteValues();
  if (!autoWidth) {
    widthInUse = width;
    return;
  }
  // A column does not know its own index, so it looks itself up in the document. One that has not
  // been inserted yet keeps -1 and is measured later.
  widthInUse = -1;
  for (int16_t i = 0; document && i < document->ColumnCount(); ++i)
    if (document->Column(i) == this) document->ComputeColumnWidth(i);
}

// ---- document ----

QRDocument::QRDocument(QROwnerArea* area, int16_t table_) : table(table_), ownerArea(area) {
  RefreshRecordCount();
  destination = std::make_unique<QRPrinterDestination>(this);
  // This runs SetReportKind, so the area already gets ReportKindChanged from inside this
  // constructor.
  ResetReport();
}

// Kept out of the header for the same reason as the column's: QRDestination is only declared
// there.
QRDocument::~QRDocument() = default;

void QRDocument::Redraw() {
  if (ownerArea && !loading) ownerArea->Redraw(1);
}

// A structural change raises contentVersion as well, so watching that counter alone catches both
// sorts of change.
void QRDocument::NotifyChange(bool structural) {
  modified = 1;
  ++contentVersion;
  if (structural) ++structureVersion;
  Redraw();
}

void QRDocument::RefreshRecordCount() {
  // Tables are numbered from 1; the range is checked before the engine is asked, and a number
  // outside it gives a count of 0.
  TableState* state = table >= 1 && table <= TableCount() ? CurrentTableState(table) : nullptr;
  recordCount = state ? state->recordCount : 0;
}

Handle QRDocument::GetTableDefinition() const {
  return table >= 1 && table <= TableCount() ? TableDescriptorOf(table) : nullptr;
}

void QRDocument::ResetReport() {
  // Holds back redraws until the report is whole again. The former value is put back at the end,
  // so a reset inside a longer load does not end that load's silence.
  const uint8_t wasLoading = loading;
  loading = 1;
  columns.clear();
  sortList.clear();
  bandFrame = 1;
  running = 0;
  for (int16_t& m : margins) m = 0;
  headerHeight = footerHeight = 25;
  for (int i = 0; i < 3; ++i) headerTexts[i].clear(), footerTexts[i].clear();
  breakLineCount = 1;
  const int32_t wanted = kind;
  // No report kind is -1, so SetReportKind sees a change and rebuilds the break lines even when
  // the kind stays the same.
  kind = -1;
  SetReportKind(wanted);
  ++contentVersion;
  ++contentVersion;
  ++structureVersion;
  headerPicture.data.clear();
  footerPicture.data.clear();
  loading = wasLoading;
  Redraw();
  // Cleared last, so that a fresh report counts as unmodified whatever the steps above have set.
  modified = 0;
}

// A change of kind drops all columns and sort entries. A cross-table gets its three columns at
// once, still without sources; a list report starts empty, with the grand total as its only level.
void QRDocument::SetReportKind(int32_t newKind) {
  if (newKind != kind) {
    while (!columns.empty()) DeleteColumn(0);
    sortList.clear();
    if (newKind == kCrossTableReport) {
      breakLineCount = 3;
      while (columns.size() < 3) {
        auto column = std::make_unique<QRColumn>(this);
        InsertDefaultBreakLines(column.get(), 3);
        columns.push_back(std::move(column));
      }
    } else {
      breakLineCount = 1;
    }
  }
  kind = newKind;
  // The area is told even when the kind has not changed, and loading does not hold this call back.
  if (ownerArea) ownerArea->ReportKindChanged(kind);
}

QRColumn* QRDocument::Column(int16_t index) const {
  return index >= 0 && index < ColumnCount() ? columns[size_t(index)].get() : nullptr;
}

QRBreakLine* QRDocument::LineOf(QRColumn* column, int16_t line) const {
  if (column == nullptr || column->breakLines.empty()) return nullptr;
  if (line == kLineLastBreak) return &column->breakLines.back();
  if (line >= 1 && line <= int16_t(column->breakLines.size())) return &column->breakLines[size_t(line - 1)];
  return nullptr;
}

// Leaves the break lines, the version counters and the area alone: the caller must supply a column
// with breakLineCount lines and report the change itself.
void QRDocument::AppendColumn(std::unique_ptr<QRColumn> column) {
  column->document = this;
  columns.push_back(std::move(column));
}

// New lines go in at the front, the innermost end, so a grand total already there stays last.
void QRDocument::InsertDefaultBreakLines(QRColumn* column, int16_t count) {
  for (int16_t i = 0; i < count; ++i) column->breakLines.insert(column->breakLines.begin(), QRBreakLine());
}

// Leaves formulaCounter at the highest number met or given, from which MakeSourceFromText goes on
// counting.
void QRDocument::NumberFormulas() {
  formulaCounter = 0;
  for (int16_t i = ColumnCount() - 1; i >= 0; --i) {
    QRSource* s = Column(i)->source.get();
    if (s == nullptr || s->ChunkId() != kFormulaSourceChunk) continue;
    if (s->FormulaNumber() == -1)
      s->SetFormulaNumber(++formulaCounter);
    else if (s->FormulaNumber() > formulaCounter)
      formulaCounter = s->FormulaNumber();
  }
}

// ---- formats and measures ----

void QRDocument::GetColumnFormat(int16_t column, int16_t line, std::string* out, bool forDisplay) const {
  out->clear();
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  // A line outside the report leaves the format empty; CellText relies on this.
  if (line != kLineDetail && line != kLineTitle && !(line >= 0 && line < breakLineCount)) return;
  *out = c->format;
  // A single byte of value 1 to 9 is the number of a built-in format, not text: the digit '3' is
  // byte 51 and so passes as ordinary format text.
  if (out->size() != 1 || (*out)[0] < 1 || (*out)[0] > 9) return;
  const int16_t number = int16_t((*out)[0]);
  if (!forDisplay) {
    *out = std::to_string(number);
    return;
  }
  // The editor shows the built-in format's text from the resources, while output gets the bare
  // number: byte 3 becomes "3" there.
  const int16_t list = c->source ? FormatListOfType(c->source->ResultType()) : 0;
  *out = list ? IndexedText(list, number) : std::string();
}

std::string QRDocument::ValueText(const VValue* value, int16_t column, int16_t line) const {
  if (value == nullptr) return std::string();
  std::string format;
  GetColumnFormat(column, line, &format, false);
  VMacString formatText;
  formatText.SetFromBytes(format.data(), 0, int32_t(format.size()), kCharSetMac);
  VMacString text;
  value->GetString(&text, format.empty() ? nullptr : &formatText);
  // Leaves two bytes for each character and two spare; the resize below then cuts the buffer to
  // the bytes really written, or to nothing on a negative count.
  std::string bytes(size_t(text.GetLength()) * 2 + 2, '\0');
  const int32_t n = text.GetTextBytes(bytes.data(), int32_t(bytes.size()), kCharSetMac);
  bytes.resize(size_t(n > 0 ? n : 0));
  return bytes;
}

void QRDocument::LoadColumnValue(int16_t column, Handle tableDefinition) {
  QRColumn* c = Column(column);
  if (c == nullptr || !c->source) return;
  // Must come before Evaluate's result is stored, or the old value would be deleted and there
  // would be nothing to compare with.
  c->previousValue = std::move(c->currentValue);
  c->currentValue.reset(c->source->Evaluate(tableDefinition));
  if (c->previousValue && c->currentValue)
    c->valueChanged = c->currentValue->CompareTo(c->previousValue.get(), 0) != 0;
  else
    c->valueChanged = !c->currentValue && c->previousValue;
}

std::string QRDocument::CellText(const VValue* value, int16_t column, int16_t rowKind) const {
  if (value == nullptr) return std::string();
  const bool text = value->GetValueKind() == kStringValueKind;
  // -100 is no line of the report, so GetColumnFormat gives an empty format and a text value
  // outside row 1 is shown as it is.
  return ValueText(value, column, text && rowKind != 1 ? int16_t(-100) : int16_t(rowKind - 2));
}

void QRDocument::ComputeColumnWidth(int16_t column) {
  QRColumn* c = Column(column);
  if (c == nullptr) return;
  if (!c->autoWidth) {
    c->widthInUse = c->width;
    return;
  }
  // Already measured: whoever changes a text, style or format must set -1 first, as
  // ResetForDisplay does.
  if (c->widthInUse != -1) return;
  int32_t widest = ReportTextWidth(c->titleStyle, c->title);
  std::string text;
  GetSourceText(column, &text, true);
  widest = std::max(widest, ReportTextWidth(c->dataStyle, text));
  widest = std::max(widest, ReportTextWidth(c->dataStyle, c->format));
  for (const QRBreakLine& line : c->breakLines) {
    widest = std::max(widest, ReportTextWidth(line.style, line.text));
    // Room is kept for all five total names, whether or not the line has them switched on, so
    // switching one on needs no wider column.
    for (int16_t item = 1; item <= 5; ++item)
      widest = std::max(widest, ReportTextWidth(line.style, IndexedText(kTotalNamesList, item)) + kTotalsSymbolWidth);
  }
  // Four pixels of padding, then a cap so that a very long text cannot overflow the 16-bit width.
  c->widthInUse = int16_t(std::min<int32_t>(widest + 4, INT16_MAX));
}

// Measures just the title and the break texts, not the source label, format or total names. It
// shares widthInUse with ComputeColumnWidth, so whichever runs first after a reset decides the
// width.
void QRDocument::ComputeTextWidth(int16_t column) {
  QRColumn* c = Column(column);
  if (c == nullptr || !c->autoWidth || c->widthInUse != -1) return;
  int32_t widest = ReportTextWidth(c->titleStyle, c->title);
  for (const QRBreakLine& line : c->breakLines)
    if (!line.text.empty()) widest = std::max(widest, ReportTextWidth(line.style, line.text));
  c->widthInUse = int16_t(std::min<int32_t>(widest + 4, INT16_MAX));
}

int16_t QRDocument::ComputeTitleHeight(int16_t column) {
  QRColumn* c = Column(column);
  if (c == nullptr) return 0;
  const int32_t lineHeight = ReportLineHeight(c->titleStyle);
  int32_t lines = 1 + int32_t(std::count(c->title.begin(), c->title.end(), '\r'));
  if (!c->autoWidth && c->width > 0) {
    // A fixed width wraps each line at the column's edge.
    const int32_t width = ReportTextWidth(c->titleStyle, c->title);
    // Rounds up: a title 250 wide in a column of 100 takes (250 + 99) / 100 = 3 lines. Explicit
    // line breaks win when they give more.
    if (width > c->width) lines = std::max(lines, (width + c->width - 1) / c->width);
  }
  c->titleHeight = int16_t(lineHeight * lines + 3);
  return c->titleHeight;
}

int16_t QRDocument::GetBreakLineHeight(int16_t column, int16_t level) const {
  QRColumn* c = Column(column);
  if (c == nullptr || level < 0 || level >= int16_t(c->breakLines.size())) return 0;
  const QRBreakLine& line = c->breakLines[size_t(level)];
  const int32_t a = ReportLineHeight(line.style);
  if (line.text.empty() && line.totalBits == 0) return int16_t(a + 3);
  // Totals stack 10 pixels each: three totals beside a line height of 12 give max(12, 30) + 3 =
  // 33. A line with text ignores its totals here.
  if (line.text.empty()) return int16_t(std::max(a, kTotalsSymbolHeight * CountBits(line.totalBits)) + 3);
  return int16_t(a * (1 + int32_t(std::count(line.text.begin(), line.text.end(), '\r'))) + 3);
}

int16_t QRDocument::DefaultAlignment(int16_t column, int16_t styleRow) const {
  QRColumn* c = Column(column);
  if (c == nullptr || c->source == nullptr) return 0;
  // Break text is aligned as text even in a column whose source is numeric.
  if (styleRow >= 2 && styleRow - 2 < int16_t(c->breakLines.size()) && !c->breakLines[size_t(styleRow - 2)].text.empty())
    return 10;
  const int16_t type = c->source->ResultType();
  return type == 1 || type == 8 || type == 9 || type == 25 ? 9 : 10;
}

// The band rows are answered before the column is looked up, so they work with any column index,
// even in a report without columns.
const QRStyle* QRDocument::StyleOfRow(int16_t column, int16_t row) const {
  if (row == kStyleRowHeader) return &headerStyle;
  if (row == kStyleRowFooter) return &footerStyle;
  QRColumn* c = Column(column);
  if (c == nullptr) return nullptr;
  if (row == kStyleRowTitle) return &c->titleStyle;
  if (row == kStyleRowDetail) return &c->dataStyle;
  if (row >= 2 && row - 2 < int16_t(c->breakLines.size())) return &c->breakLines[size_t(row - 2)].style;
  return nullptr;
}

// Casting const away is sound because the method itself is not const, so the style belongs to a
// document that may be changed.
QRStyle* QRDocument::MutableStyleOfRow(int16_t column, int16_t row) {
  return const_cast<QRStyle*>(StyleOfRow(column, row));
}
