// Running a quick report over the current selection of its table: sorting,
// break rows and totals (list reports) or the cells of a cross-table, every
// cell handed to the document's destination.
//
// The caller's selection survives the run: it is kept as the named
// selection "_%__QR_SEL__%_" for the time of the run and made current again
// at its end. OK is 1 unless a destination reports a file it could not
// write. A document already running refuses a second run.
//
// Levels: with n sort entries, level 0 is the innermost group (the last
// sort entry), n-1 the outermost and n the grand total; break line c of
// every column holds what level c's row shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quickreport/model/qr_style.h"
#include "quickreport/output/qr_destinations.h"

class QRDocument;
class VValue;

extern const unsigned char kRunSelectionName[];  // "_%__QR_SEL__%_"

void RunReport(QRDocument* document);
bool CanRunReport(int32_t records, QRDocument* document);
// The table whose selection the run walks: the report's, or the table its
// columns reach through relations; -1 when a column has no source or two
// paths disagree. The master's selection is carried along the path.
int16_t FindMasterTable(QRDocument* document);

// One cell of a break row: the totals of the line, or its text with the
// codes replaced ('#' the group's value, "##k" column k's, "##S" "##A"
// "##N" "##X" "##C" the line's totals).
QRValueList ExpandBreakText(QRDocument* document, int16_t column, QRBreakLine* line, const std::string& valueText);
// The totals the bits ask for, in the order sum, average, minimum, maximum,
// count; none when nothing was counted, but the count (0) all the same.
QRValueList MakeTotalValues(const QRAccumulator& accumulator, uint8_t bits, int16_t dataType);

// The cross-table's data: axis values of column 2 and rows of column 1, each
// in the order first met, with the totals of column 3 where they meet.
struct QRCrossRow {
  std::unique_ptr<VValue> value;
  int32_t width = 0;
  std::vector<QRAccumulator> cells;  // one per axis value
  QRAccumulator rowTotal;
};

struct QRCrossTable {
  std::vector<std::unique_ptr<VValue>> axisValues;
  std::vector<QRCrossRow> rows;
  int32_t axisCount = 0;
  int16_t fixedWidth = -1;
  int16_t sortDirection = 0;

  void CollectCrossValue(const VValue* first, const VValue* axis, const VValue* data);
  // The index of the entry equal to the value, appended when new; -1 when
  // the value cannot be copied.
  int32_t FindOrAddCrossColumn(const VValue* value);
  int32_t FindOrAddCrossRow(const VValue* value);
  QRAccumulator GetCrossCell(int32_t axis, int32_t row) const;
  QRAccumulator GetRowTotal(int32_t row) const;
  void SortRows();
};
