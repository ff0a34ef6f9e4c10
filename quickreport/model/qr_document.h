// The report model: a QRDocument holds its columns (QRColumn), each with one
// QRBreakLine per break level, the styles and texts of the header and footer
// bands, the sort list and the destination the report runs into.
//
// Lines are numbered -1 title, -2 detail, 1..n break lines (break line k
// holds level k-1: 0 innermost, n-1 the grand total) and -3 for the last
// break line; style rows 0 title, 1 detail, 2.. break line row-2, 1000 the
// header band and 1001 the footer band. Columns are 0-based here.
//
// Sort entries are plus or minus the 1-based column number (minus:
// descending). A list report has one break line per sort entry plus the
// grand total in every column (breakLineCount); a cross-table has three
// columns of three break lines each.
//
// Ownership: the document owns its columns, destination and band pictures;
// a column owns its source, its values and its break lines. Operations given
// a column or line out of range do nothing and answer 0 or an empty text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quickreport/model/qr_borders.h"
#include "quickreport/model/qr_sources.h"
#include "quickreport/model/qr_style.h"

class QRDestination;
class QROwnerArea;
class QRDocument;
class VPort;
class VValue;

constexpr int16_t kLineTitle = -1;
constexpr int16_t kLineDetail = -2;
constexpr int16_t kLineLastBreak = -3;
constexpr int16_t kStyleRowTitle = 0;
constexpr int16_t kStyleRowDetail = 1;
constexpr int16_t kStyleRowHeader = 1000;
constexpr int16_t kStyleRowFooter = 1001;

constexpr int32_t kListReport = 0;
constexpr int32_t kCrossTableReport = 1;
constexpr int32_t kHiddenColumnX = -10000;
constexpr int16_t kMaxShortText = 63;

// The built-in format list of a source type (75 dates, 73 times, 148
// pictures); 0 when the type has none.
int16_t FormatListOfType(int16_t type);
// Items of a string list of the program's resources; 0 when it is missing.
int16_t StringListCount(int16_t list);
// The text cut to the model's 63 characters.
std::string ShortText(const std::string& text);

struct QRBreakLine {
  std::string text;  // Mac set, at most 63 characters; codes of the run
  QRStyle style;
  uint8_t totalBits = 0;
  uint8_t hidden = 0;
  QRAccumulator accumulator;
  int16_t breakAction = 0;
  QRBorderSet borders;

  QRBreakLine() = default;
  QRBreakLine(const std::string& text, const QRStyle& style);
  QRBreakLine(uint8_t totalBits, const QRStyle& style);
};

struct QRPicture {
  std::vector<uint8_t> data;  // the picture's bytes; empty: no picture
};

class QRColumn {
 public:
  explicit QRColumn(QRDocument* document);
  ~QRColumn();
  QRColumn(const QRColumn&) = delete;
  QRColumn& operator=(const QRColumn&) = delete;

  // The width in use again from the column's texts (automatic width) or
  // its set width; the run's values deleted.
  void ResetForDisplay();
  void DeleteValues();

  QRBorderSet titleBorders;
  QRBorderSet detailBorders;
  std::string title;
  std::unique_ptr<QRSource> source;
  QRStyle titleStyle;
  QRStyle dataStyle;
  int32_t x = 0;
  int16_t titleHeight = 0;
  int16_t width = 0;
  int16_t widthInUse = -1;  // -1: to be computed
  int16_t layout[4] = {2, 2, 1, 1};
  std::string format;
  std::unique_ptr<VValue> currentValue;
  std::unique_ptr<VValue> previousValue;
  uint8_t autoWidth = 1;
  uint8_t extraFlag = 0;
  uint8_t repeatValues = 1;
  uint8_t hidden = 0;
  uint8_t valueChanged = 0;
  uint8_t titleLineHidden = 0;
  uint8_t detailLineHidden = 0;
  uint8_t sorted = 0;
  std::vector<QRBreakLine> breakLines;
  std::vector<QRBreakLine> savedBreakLines;
  QRDocument* document = nullptr;
};

class QRDocument {
 public:
  QRDocument(QROwnerArea* area, int16_t table);
  ~QRDocument();
  QRDocument(const QRDocument&) = delete;
  QRDocument& operator=(const QRDocument&) = delete;

  void ResetReport();
  void SetReportKind(int32_t kind);
  // Sets modified, counts the change (structural ones in both counters) and
  // redraws the area.
  void NotifyChange(bool structural);
  void RefreshRecordCount();
  Handle GetTableDefinition() const;

  // Formats (for display in the editor, or for output) and measures.
  void GetColumnFormat(int16_t column, int16_t line, std::string* out, bool forDisplay) const;
  void ComputeColumnWidth(int16_t column);
  void ComputeTextWidth(int16_t column);
  int16_t ComputeTitleHeight(int16_t column);
  int16_t GetBreakLineHeight(int16_t column, int16_t level) const;
  // The alignment a line shows when its style says 0.
  int16_t DefaultAlignment(int16_t column, int16_t styleRow) const;
  // The style of a column's style row; null out of range.
  const QRStyle* StyleOfRow(int16_t column, int16_t row) const;
  QRStyle* MutableStyleOfRow(int16_t column, int16_t row);
  // The run's step for one column: the current value becomes the previous
  // one and the source gives the new one; the value-changed flag compares
  // them (false without a previous value, true when only that exists).
  void LoadColumnValue(int16_t column, Handle tableDefinition);
  // The value's text in the column's format for the line (output form).
  std::string ValueText(const VValue* value, int16_t column, int16_t line) const;
  // A cell's text: the format of the row's line, none for a text value
  // outside the detail row (break texts are already formatted).
  std::string CellText(const VValue* value, int16_t column, int16_t rowKind) const;

  // ---- editing ----
  // A field source for a lone field reference, else a formula source
  // numbered `number` (the next of the counter when 0 or less); null when
  // the text does not parse. Texts in the Mac set or UTF-16.
  std::unique_ptr<QRSource> MakeSourceFromText(const std::string& text, int16_t number);
  std::unique_ptr<QRSource> MakeSourceFromText(const std::u16string& text, int16_t number);
  void InsertFormulaColumn(int16_t position, const std::string& formula);
  void DeleteColumn(int16_t column);
  void MoveColumn(int16_t column, bool toRight);
  QRSource* GetColumnSource(int16_t column) const;
  void GetSourceText(int16_t column, std::string* out, bool asLabel) const;
  int16_t GetColumnType(int16_t column) const;
  void SetSourceFromText(int16_t column, const std::string& text);
  void SetSourceFromText(int16_t column, const std::u16string& text);
  std::string GetColumnTitle(int16_t column) const;
  void SetColumnTitle(int16_t column, const std::string& title);
  int16_t GetColumnWidth(int16_t column);
  void SetColumnWidth(int16_t column, int16_t width);
  bool GetAutoWidth(int16_t column) const;
  void SetColumnFormat(int16_t column, const std::string& format);
  void SetColumnHidden(int16_t column, bool hidden);
  bool GetColumnHidden(int16_t column) const;
  void SetRepeatValues(int16_t column, bool repeat);
  bool GetRepeatValues(int16_t column) const;
  int16_t GetDataRowHeight(int16_t column) const;
  int16_t GetTitleHeight(int16_t column) const;
  uint8_t GetBreakTotals(int16_t column, int16_t level) const;
  void SetBreakTotals(int16_t column, int16_t level, uint8_t bits);
  std::string GetBreakText(int16_t column, int16_t level) const;
  void SetBreakText(int16_t column, int16_t level, const std::string& text);
  bool GetLineHidden(int16_t line) const;
  void SetLineHidden(int16_t line, bool hidden);
  int16_t GetBreakAction(int16_t line) const;
  void SetBreakAction(int16_t line, int16_t value);
  bool GetBorders(int16_t column, int16_t line, QRBorderSet* out) const;
  void SetBorders(int16_t column, int16_t line, const QRBorderSet& set);
  void CopyLineFlags(int16_t target);
  bool GetColumnStyle(QRStyle* out, int16_t column, int16_t row) const;
  void SetColumnStyle(int16_t column, int16_t row, const QRStyle& style);
  // Sets the row's font, size, face and colour on the port; answers the
  // alignment (its default when the style says 0).
  int16_t ApplyCellStyle(VPort* port, int16_t column, int16_t row, int32_t* background,
                         int32_t* alternate) const;
  QRStyle GetBandStyle(bool header) const { return header ? headerStyle : footerStyle; }
  void SetBandStyle(bool header, const QRStyle& style);
  const QRPicture& GetBandPicture(bool header, int32_t* alignment) const;
  void SetBandPicture(bool header, int32_t alignment, const QRPicture& picture);
  int16_t GetSortEntry(int16_t position) const;
  void SetSortList(const std::vector<int16_t>& entries);

  int16_t ColumnCount() const { return int16_t(columns.size()); }
  QRColumn* Column(int16_t index) const;
  // The break line of a signed line number (1..n, -3 the last); null else.
  QRBreakLine* LineOf(QRColumn* column, int16_t line) const;
  void AppendColumn(std::unique_ptr<QRColumn> column);
  // Numbers the formulas still at -1, from the last column to the first.
  void NumberFormulas();

  std::vector<std::unique_ptr<QRColumn>> columns;
  std::unique_ptr<QRDestination> destination;
  std::string documentPath;  // POSIX path of the document's file; empty: none
  int32_t structureVersion = 0;
  int32_t contentVersion = 0;
  int32_t currentRow = 0;
  int32_t recordCount = 0;
  int16_t margins[4] = {0, 0, 0, 0};
  int16_t headerHeight = 25;
  int16_t footerHeight = 25;
  int16_t table = 1;
  int16_t breakLineCount = 1;
  int16_t heightUnits = 0;
  int16_t formulaCounter = 0;
  int32_t kind = kListReport;
  QRStyle headerStyle;
  QRStyle footerStyle;
  std::vector<int16_t> sortList;
  uint8_t bandFrame = 1;
  uint8_t modified = 0;
  uint8_t loading = 0;
  uint8_t reportOption1 = 1;
  uint8_t running = 0;
  std::string headerTexts[3];
  std::string footerTexts[3];
  QRPicture headerPicture;
  QRPicture footerPicture;
  int32_t headerPictureAlignment = 1;
  int32_t footerPictureAlignment = 1;
  QROwnerArea* ownerArea = nullptr;

 private:
  void Redraw();
  void InsertDefaultBreakLines(QRColumn* column, int16_t count);
};
