/*
 * Holds the cell grids behind the two report views: each cell is a painter that measures itself,
 * carries its selected flag and reads or writes its format in the report. Rebuild recreates the
 * list grid's painters when the report's structure version changes, and Layout measures again when
 * the content version changes. Hit tests and cell rectangles rely on the sizes Layout left in the
 * painters. Formatting and total commands act on the selected flags, so a selection must be
 * applied to the painters first. These commands change the report only; sizes follow at the next
 * Rebuild or Layout.
 */
#include "quickreport/editor/qr_grid.h"

#include <algorithm>

#include "quickreport/model/qr_document.h"
#include "quickreport/model/qr_fonts.h"

// Zero as first column or first line means the whole extent in that direction. With firstLine 0
// only the columns are tested, so firstColumn 2, lastColumn 3 covers both columns on all lines;
// with both zero every cell is contained.
bool QRSelection::Contains(int32_t k, int32_t g) const {
  if (Empty()) return false;
  if (firstLine > 0) {
    if (g < firstLine || g > lastLine) return false;
    return firstColumn == 0 || (k >= firstColumn && k <= lastColumn);
  }
  return firstColumn == 0 || (k >= firstColumn && k <= lastColumn);
}

// Builds the result in a copy and writes it back only if something differs, so callers can skip
// storing an unchanged format. Each field has a value meaning "leave alone": an empty font name, a
// size of 0 or less, a justification of -1000 or less, a color from 0x1000000 up, and -2 for the
// two backgrounds.
bool ApplyFormatChange(QRStyle* style, const QRFormatChange& change) {
  QRStyle next = *style;
  // Clearing comes before setting, so a bit in both masks ends up set: face 3 with clearFace 1 and
  // setFace 4 gives 6.
  next.face = uint8_t((style->face & ~change.clearFace) | change.setFace);
  if (!change.fontName.empty()) {
    const int16_t number = ReportFontNumber(change.fontName);
    if (number != style->fontNumber) {
      next.fontNumber = number;
      next.SetFontNameFromNumber();
      // The name normally comes from the font number; the requested name is kept when the number
      // yields none.
      if (next.fontName.empty()) next.fontName = change.fontName;
    }
  }
  if (change.size > 0) next.size = change.size;
  if (change.justification > -1000) next.alignment = change.justification;
  if (change.color < 0x1000000) next.color = change.color;
  if (change.background != -2) next.background = change.background;
  // Values below -1, other than the -2 that means no change, are stored as -1.
  if (change.alternate != -2) next.alternateBackground = change.alternate < -1 ? -1 : change.alternate;
  if (next == *style) return false;
  *style = next;
  return true;
}

// ---- list grid --------------------------------------------------------------

bool QRGrid::Rebuild(QRDocument* report, QRSelection* selection) {
  // With an unchanged structure the painters and their selected flags stay, and only the sizes may
  // need renewing.
  if (report->structureVersion == structureStamp_) {
    Layout(report);
    return false;
  }
  columns_.clear();
  const int32_t b = report->breakLineCount;
  for (int32_t k = 0; k <= report->ColumnCount(); ++k) {
    auto column = std::make_unique<QRGridColumn>();
    for (int32_t g = 0; g < b + 3; ++g) {
      std::unique_ptr<QRCellPainter> p;
      if (k == 0) p = std::make_unique<QRLabelPainter>();
      else if (g == 0) p = std::make_unique<QRSourcePainter>();
      else if (g == 1) p = std::make_unique<QRTitlePainter>();
      else if (g == 2) p = std::make_unique<QRDetailPainter>();
      else p = std::make_unique<QRTotalPainter>();
      column->painters.push_back(std::move(p));
    }
    columns_.push_back(std::move(column));
  }
  structureStamp_ = report->structureVersion;
  // A stamp that differs from the current content version forces the Layout below to measure the
  // new painters, even if the content itself did not change.
  layoutStamp_ = report->contentVersion - 1;
  // A selection reaching past the new last column or line is dropped whole, not trimmed. One that
  // still fits is applied again, since the new painters do not carry the old flags.
  if (selection != nullptr && !selection->Empty() &&
      (selection->lastColumn > report->ColumnCount() || selection->lastLine > b + 2) && ColumnCount() > 0 &&
      LineCount() > 0)
    selection->Clear();
  if (selection != nullptr) ApplySelection(selection);
  Layout(report);
  return true;
}

// Measures each painter, then evens out the sizes: all cells of a line get the greatest height and
// all cells of a column the greatest width. LineHeight depends on this, as it reads the height
// from column 0 alone.
void QRGrid::Layout(QRDocument* report) {
  if (report->contentVersion == layoutStamp_) return;
  layoutStamp_ = report->contentVersion;
  totalWidth_ = totalHeight_ = 0;
  for (int32_t k = 0; k < ColumnCount(); ++k) {
    QRGridColumn* column = columns_[size_t(k)].get();
    for (int32_t g = 0; g < LineCount(); ++g) {
      QRCellPainter* p = column->painters[size_t(g)].get();
      if (p == nullptr) continue;
      p->Measure(report, g, k - 1);
      column->width = p->width;
    }
  }
  for (int32_t g = 0; g < LineCount(); ++g) {
    int16_t h = 0;
    for (auto& column : columns_)
      if (QRCellPainter* p = column->painters[size_t(g)].get()) h = std::max(h, p->height);
    for (auto& column : columns_)
      if (QRCellPainter* p = column->painters[size_t(g)].get()) p->height = h;
    totalHeight_ += h;
  }
  for (auto& column : columns_) {
    int16_t w = 0;
    for (auto& p : column->painters)
      if (p) w = std::max(w, p->width);
    for (auto& p : column->painters)
      if (p) p->width = w;
    column->width = w;
    totalWidth_ += w;
  }
  // These 15 units belong to no column, so the total width is larger than the right edge ColumnX
  // gives for the last column.
  totalWidth_ += 15;
}

// For k equal to the column count this is the right edge of the last column.
int32_t QRGrid::ColumnX(int32_t k) const {
  int32_t x = 0;
  for (int32_t i = 0; i < k && i < ColumnCount(); ++i) x += columns_[size_t(i)]->width;
  return x;
}

int32_t QRGrid::ColumnWidth(int32_t k) const { return k >= 0 && k < ColumnCount() ? columns_[size_t(k)]->width : 0; }

int32_t QRGrid::LineHeight(int32_t g) const {
  if (columns_.empty() || g < 0 || g >= LineCount()) return 0;
  QRCellPainter* p = columns_[0]->painters[size_t(g)].get();
  return p ? p->height : 0;
}

int32_t QRGrid::LineY(int32_t g) const {
  int32_t y = 0;
  for (int32_t i = 0; i < g; ++i) y += LineHeight(i);
  return y;
}

QRCellPainter* QRGrid::Painter(int32_t k, int32_t g) const {
  QRGridColumn* column = Column(k);
  if (column == nullptr || g < 0 || g >= int32_t(column->painters.size())) return nullptr;
  return column->painters[size_t(g)].get();
}

// Zones are 1 inside, 2 left border, 4 right border, 8 top border and 16 bottom border, each
// border being 3 units deep. Column borders win over line borders. With widths 50 and 80, column 1
// spans 50 to 129 and x 127 gives zone 4. Right of the columns both indexes stay -1; below the
// lines the column is still reported, with line -1.
void QRGrid::HitTest(int32_t x, int32_t y, int32_t* column, int32_t* line, int32_t* zone) const {
  *column = *line = -1;
  *zone = 0;
  int32_t left = 0, hit = -1, hz = 0;
  for (int32_t k = 0; k < ColumnCount(); ++k) {
    const int32_t w = columns_[size_t(k)]->width;
    if (x >= left && x < left + w) {
      hit = k;
      // The edge between the label column and column 1 gives no border zone from either side.
      if (k > 1 && x < left + 3) hz = 2;
      else if (k >= 1 && x >= left + w - 3) hz = 4;
      break;
    }
    left += w;
  }
  if (hit < 0) return;
  *column = hit;
  int32_t top = 0;
  for (int32_t g = 0; g < LineCount(); ++g) {
    const int32_t h = LineHeight(g);
    if (y >= top && y < top + h) {
      *line = g;
      if (hz != 0) *zone = hz;
      else if (g > 1 && y < top + 3) *zone = 8;
      else if (g >= 1 && y >= top + h - 3) *zone = 16;
      else *zone = 1;
      return;
    }
    top += h;
  }
  *zone = hz;
}

// A positive result is the place for a new column, a negative one names the column under the
// point. Only the outer 10 units of a column mean insertion: for column 2 from 100 to 159, x 105
// gives 2, x 130 gives -2 and x 155 gives 3. The label column gives 1 throughout, so nothing goes
// before it; a point outside the columns gives the place after the last.
int32_t QRGrid::InsertionPoint(int32_t x) const {
  int32_t left = 0;
  for (int32_t k = 0; k < ColumnCount(); ++k) {
    const int32_t w = columns_[size_t(k)]->width;
    if (x >= left && x < left + w) {
      int32_t position;
      if (x < left + 10 || x >= left + w - 10) position = x < left + w / 2 ? k : k + 1;
      else position = -k;
      return position == 0 ? 1 : position;
    }
    left += w;
  }
  const int32_t n = ColumnCount();
  return n == 0 ? 1 : n;
}

QRRect QRGrid::CellRect(int32_t k, int32_t g) const {
  if (k < 0 || k >= ColumnCount() || g < 0 || g >= LineCount()) return QRRect{};
  return QRRect{ColumnX(k), LineY(g), ColumnWidth(k), LineHeight(g)};
}

void QRGrid::SetSelected(int32_t k, int32_t g, bool flag) {
  if (QRCellPainter* p = Painter(k, g)) p->selected = flag ? 1 : 0;
}

// Also writes to the selection: a whole-column or whole-line extent gets its last index from the
// current grid size. Then every painter's flag is set or cleared, which removes marks left by an
// earlier selection.
void QRGrid::ApplySelection(QRSelection* selection) {
  if (!selection->Empty()) {
    if (selection->firstColumn == 0) selection->lastColumn = ColumnCount() - 1;
    if (selection->firstLine == 0) selection->lastLine = LineCount() - 1;
  }
  for (int32_t k = 0; k < ColumnCount(); ++k)
    for (int32_t g = 0; g < LineCount(); ++g) SetSelected(k, g, selection->Contains(k, g));
}

// Starts from the first selected cell that has a format and merges the others into it. The label
// column and source line are left out. When the answer is false, format is untouched.
bool QRGrid::MergedFormat(QRDocument* report, QRStyle* format) const {
  bool any = false;
  for (int32_t k = 1; k < ColumnCount(); ++k) {
    for (int32_t g = 1; g < LineCount(); ++g) {
      QRCellPainter* p = Painter(k, g);
      QRStyle style;
      if (p == nullptr || !p->selected || !p->GetFormat(report, g, k - 1, &style)) continue;
      if (!any) *format = style;
      else MergeStyle(format, style);
      any = true;
    }
  }
  return any;
}

// Each cell's own format is read and changed, so cells that differ keep their differences in the
// attributes the change leaves alone.
bool QRGrid::ApplyFormat(QRDocument* report, const QRFormatChange& change) {
  bool changed = false;
  for (int32_t k = 1; k < ColumnCount(); ++k) {
    for (int32_t g = 1; g < LineCount(); ++g) {
      QRCellPainter* p = Painter(k, g);
      QRStyle style;
      if (p == nullptr || !p->selected || !p->GetFormat(report, g, k - 1, &style)) continue;
      if (ApplyFormatChange(&style, change)) {
        p->SetFormat(report, g, k - 1, style);
        changed = true;
      }
    }
  }
  return changed;
}

void QRGrid::ApplyTotalBits(QRDocument* report, uint8_t setBits, uint8_t clearBits) {
  for (int32_t k = 1; k < ColumnCount(); ++k) {
    for (int32_t g = 3; g < LineCount(); ++g) {
      QRCellPainter* p = Painter(k, g);
      if (p == nullptr || !p->selected) continue;
      const uint8_t old = report->GetBreakTotals(int16_t(k - 1), int16_t(g - 3));
      // Set bits win over cleared ones: old 5 with clearBits 4 and setBits 2 gives 3.
      const uint8_t next = uint8_t(setBits | (old & ~clearBits));
      if (next != old) report->SetBreakTotals(int16_t(k - 1), int16_t(g - 3), next);
    }
  }
}

bool QRGrid::CommonTotalBits(QRDocument* report, uint8_t* bits) const {
  bool any = false;
  // Starts with all five low bits and keeps those shared by every selected total cell: 3 and 6
  // leave 2. Without such a cell, bits is not written.
  uint8_t common = 0x1F;
  for (int32_t k = 1; k < ColumnCount(); ++k) {
    for (int32_t g = 3; g < LineCount(); ++g) {
      QRCellPainter* p = Painter(k, g);
      if (p == nullptr || !p->selected) continue;
      // A cell that shows a text of its own has no totals.
      const int16_t column = int16_t(k - 1), level = int16_t(g - 3);
      common &= report->GetBreakText(column, level).empty() ? report->GetBreakTotals(column, level) : uint8_t(0);
      any = true;
    }
  }
  if (any) *bits = common;
  return any;
}

void QRGrid::DeleteSelectedColumns(QRDocument* report) {
  for (int32_t k = ColumnCount() - 1; k >= 1; --k) {
    QRCellPainter* p = Painter(k, 0);
    if (p != nullptr && p->selected) report->DeleteColumn(int16_t(k - 1));
  }
}

void QRGrid::SetWidths(QRDocument* report, bool automatic, int32_t first, int32_t last) {
  for (int32_t k = std::max(first, int32_t(1)); k <= last && k < ColumnCount(); ++k) {
    // Minus one asks for an automatic width. Switching to a fixed width keeps the current
    // magnitude, so -80 becomes 80.
    const int16_t width = automatic ? int16_t(-1) : int16_t(std::abs(report->GetColumnWidth(int16_t(k - 1))));
    report->SetColumnWidth(int16_t(k - 1), width);
  }
}

void QRGrid::SetRepeatedValues(QRDocument* report, bool flag, int32_t first, int32_t last) {
  for (int32_t k = std::max(first, int32_t(1)); k <= last && k < ColumnCount(); ++k)
    report->SetRepeatValues(int16_t(k - 1), flag);
}

// ---- cross-table grid ---------------------------------------------------------

QRCrossGrid::QRCrossGrid() {
  painters_[0] = std::make_unique<QRCrossHeaderPainter>(-1);
  painters_[1] = std::make_unique<QRCrossHeaderPainter>(0);
  painters_[2] = std::make_unique<QRCrossCellPainter>(2, 0);
  painters_[3] = std::make_unique<QRCrossHeaderPainter>(1);
  painters_[4] = std::make_unique<QRCrossTotalPainter>(1, 1);
  painters_[5] = std::make_unique<QRCrossTotalPainter>(2, 1);
  painters_[6] = std::make_unique<QRCrossCellPainter>(0, 2);
  painters_[7] = std::make_unique<QRCrossTotalPainter>(1, 2);
  painters_[8] = std::make_unique<QRCrossTotalPainter>(1, 3);
}

// Answers true when it measured again, false when the content version was already laid out.
bool QRCrossGrid::Layout(QRDocument* report) {
  if (report->contentVersion == layoutStamp_) return false;
  layoutStamp_ = report->contentVersion;
  for (auto& p : painters_) p->Measure(report, 0, 0);
  totalWidth_ = totalHeight_ = 0;
  for (int32_t i = 0; i < 3; ++i) {
    int16_t w = 0;
    // An automatic or missing column takes its widest painter, but at least 40; a column with a
    // fixed width takes the stored value without that minimum.
    if (report->GetAutoWidth(int16_t(i)) || report->Column(int16_t(i)) == nullptr) {
      for (int32_t j = 0; j < 3; ++j) w = std::max(w, std::max(int16_t(0), painters_[size_t(j * 3 + i)]->width));
      w = std::max(w, int16_t(40));
    } else {
      w = report->Column(int16_t(i))->width;
    }
    for (int32_t j = 0; j < 3; ++j) painters_[size_t(j * 3 + i)]->width = w;
    totalWidth_ += w;
  }
  for (int32_t j = 0; j < 3; ++j) {
    int16_t h = 0;
    for (int32_t i = 0; i < 3; ++i) h = std::max(h, std::max(int16_t(0), painters_[size_t(j * 3 + i)]->height));
    for (int32_t i = 0; i < 3; ++i) painters_[size_t(j * 3 + i)]->height = h;
    totalHeight_ += h;
  }
  // The grand-total cell keeps no room until the cell beside it has totals.
  if (report->GetBreakTotals(2, 1) == 0) painters_[8]->width = painters_[8]->height = 0;
  return true;
}

// A height shared by two lines counts for the upper one. A column reaches 3 units past its right
// edge: with widths 60 and 80, x 62 is still column 0, zone 4, while x 64 is column 1, zone 1.
// Zone 2 therefore arises only in the first column.
void QRCrossGrid::HitTest(int32_t x, int32_t y, int32_t* cell, int32_t* zone) const {
  *cell = -1;
  *zone = 0;
  if (x < 0 || x >= totalWidth_ + 3 || y < 0 || y > totalHeight_) return;
  int32_t line = -1, sum = 0;
  for (int32_t j = 0; j < 3; ++j) {
    sum += painters_[size_t(j * 3)]->height;
    if (sum >= y) {
      line = j;
      break;
    }
  }
  if (line < 0) return;
  int32_t left = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t right = left + painters_[size_t(line * 3 + i)]->width;
    if (right + 3 >= x) {
      *cell = line * 3 + i;
      *zone = x <= left + 3 ? 2 : x < right - 3 ? 1 : 4;
      return;
    }
    left = right;
  }
}

// Insets the cell by one unit on each side and shifts the first column and line by one more. With
// widths 60, 80 and heights 20, 20, cell 4 gives x 61, y 21, width 78, height 18. Offsets are
// summed from the first line and column, which Layout never sets to zero for a missing grand
// total.
QRRect QRCrossGrid::CellRect(int32_t n) const {
  if (n < 0 || n > 8) return QRRect{};
  const int32_t i = n % 3, j = n / 3;
  int32_t x = 0, y = 0;
  for (int32_t c = 0; c < i; ++c) x += painters_[size_t(c)]->width;
  for (int32_t l = 0; l < j; ++l) y += painters_[size_t(l * 3)]->height;
  if (i == 0) x += 1;
  if (j == 0) y += 1;
  return QRRect{x + 1, y + 1, painters_[size_t(n)]->width - 2, painters_[size_t(n)]->height - 2};
}

// Cell 0 selects all cells but itself, and 7 and 8 are selected together. A negative number clears
// the selection. The answer tells whether any flag changed.
bool QRCrossGrid::SelectCell(int32_t n) {
  bool changed = false;
  for (int32_t c = 0; c < 9; ++c) {
    bool on;
    if (n == 0) on = c != 0;
    else if (n == 7 || n == 8) on = c == 7 || c == 8;
    else on = c == n;
    if (n < 0) on = false;
    if (painters_[size_t(c)]->selected != (on ? 1 : 0)) changed = true;
    painters_[size_t(c)]->selected = on ? 1 : 0;
  }
  return changed;
}

// The lowest selected index, not the clicked cell: after SelectCell(0) it is 1, after
// SelectCell(8) it is 7.
int32_t QRCrossGrid::FirstSelected() const {
  for (int32_t n = 0; n < 9; ++n)
    if (painters_[size_t(n)]->selected) return n;
  return -1;
}

void QRCrossGrid::SelectionBounds(int32_t* firstColumn, int32_t* lastColumn, int32_t* firstLine,
                                  int32_t* lastLine) const {
  *firstColumn = *lastColumn = *firstLine = *lastLine = -1;
  for (int32_t n = 0; n < 9; ++n) {
    if (!painters_[size_t(n)]->selected) continue;
    const int32_t c = n % 3, l = n / 3;
    if (*firstColumn < 0 || c < *firstColumn) *firstColumn = c;
    if (c > *lastColumn) *lastColumn = c;
    if (*firstLine < 0 || l < *firstLine) *firstLine = l;
    if (l > *lastLine) *lastLine = l;
  }
}

bool QRCrossGrid::ApplyFormat(QRDocument* report, const QRFormatChange& change) {
  bool changed = false;
  for (auto& p : painters_) {
    QRStyle style;
    if (!p->selected || !p->GetFormat(report, 0, 0, &style)) continue;
    if (ApplyFormatChange(&style, change)) {
      p->SetFormat(report, 0, 0, style);
      changed = true;
    }
  }
  return changed;
}

bool QRCrossGrid::MergedFormat(QRDocument* report, QRStyle* format) const {
  bool any = false;
  for (auto& p : painters_) {
    QRStyle style;
    if (!p->selected || !p->GetFormat(report, 0, 0, &style)) continue;
    if (!any) *format = style;
    else MergeStyle(format, style);
    any = true;
  }
  return any;
}
