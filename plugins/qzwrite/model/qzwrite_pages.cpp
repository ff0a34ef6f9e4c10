/*
 * Fills pages with the lines of the line table by height, then answers where a page, a column or a
 * position starts. Paginate builds the records, handing each finished page to AppendPage; the
 * queries add up their totals in page order and read single lines only to split a page between its
 * columns. No record holds a line index, so the records must follow the line table without gaps,
 * and changed lines need a new Paginate.
 */
#include "plugins/qzwrite/model/qzwrite_pages.h"

#include <new>

#include "plugins/qzwrite/model/qzwrite_lines.h"

QZWritePages::QZWritePages(const QZWritePageContext* document, const QZWriteLines* lines)
    : document_(document), lines_(lines) {
  records_.reserve(20);
}

QZWritePages::~QZWritePages() = default;

bool QZWritePages::AppendPage(const QZWritePageRecord& record) {
  if (limit_ >= 0 && GetCount() >= limit_) return false;
  try {
    records_.push_back(record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Paginate compares each line with bodyHeight_, so setting it here makes the height of page
  // index 1 count as soon as the first page is closed.
  if (records_.size() == 1) bodyHeight_ = document_->BodyHeight(1);
  return true;
}

int32_t QZWritePages::LinesBefore(int32_t pageCount) const {
  int32_t lines = 0;
  for (int32_t p = 0; p < pageCount && p < GetCount(); ++p) lines += records_[size_t(p)].lines;
  return lines;
}

void QZWritePages::Paginate(int32_t firstPage) {
  if (firstPage < 0) firstPage = 0;
  if (firstPage > GetCount()) firstPage = GetCount();
  bodyHeight_ = document_->BodyHeight(firstPage);
  int32_t columns = document_->ColumnCount();
  if (columns < 1) columns = 1;
  if (columns > kQZWriteMaxColumns) columns = kQZWriteMaxColumns;
  const bool widows = document_->WidowControl();
  records_.resize(size_t(firstPage));
  const QZWriteLineRecord* lines = lines_->LockRecords();
  const int32_t count = lines_->GetCount();
  QZWritePageRecord page;
  int32_t column = 0, inColumn = 0, used = 0;
  auto add = [&](QZWritePageRecord* to, const QZWriteLineRecord& line, int32_t sign) {
    to->lines += sign;
    to->height += sign * line.Height;
    to->characters += sign * line.nbchars;
    to->bytes += sign * line.Size;
  };
  // The columns not reached get 0, which CountsBefore and FindPage take as the end of the page's
  // columns. It runs before AppendPage, since that copies the record.
  auto closeColumns = [&]() {
    page.columnLines[column] = int16_t(inColumn);
    for (int32_t c = column + 1; c < kQZWriteMaxColumns; ++c) page.columnLines[c] = 0;
  };
  auto isLast = [&](int32_t i) { return (lines[i].flags & qzline::kLastOfParagraph) != 0; };
  for (int32_t i = LinesBefore(firstPage); i < count; ++i) {
    const QZWriteLineRecord& line = lines[i];
    const int32_t h = line.Height;
    if (used + h > bodyHeight_) {
      // Move the line before along when this one would stand alone at the
      // top of the next column, or the one before alone at the bottom.
      const bool moveBefore = widows && page.lines > 2 && inColumn >= 2 && !isLast(i - 1) &&
                              (isLast(i) || (i >= 2 && isLast(i - 2)));
      if (moveBefore) {
        --inColumn;
        const QZWriteLineRecord& before = lines[i - 1];
        if (column + 1 < columns) {
          page.columnLines[column] = int16_t(inColumn);
          ++column;
        } else {
          closeColumns();
          // The line before was already counted on the page being closed, so its totals move to
          // the new one. A move between columns of one page leaves the totals alone.
          add(&page, before, -1);
          AppendPage(page);
          page = QZWritePageRecord();
          add(&page, before, 1);
          column = 0;
        }
        inColumn = 2;
        used = before.Height + h;
      } else {
        if (column + 1 < columns) {
          page.columnLines[column] = int16_t(inColumn);
          ++column;
        } else {
          closeColumns();
          // A first line taller than the body leaves no empty page before it.
          if (page.lines > 0 || page.characters > 0) AppendPage(page);
          page = QZWritePageRecord();
          column = 0;
        }
        inColumn = 1;
        // A line taller than the body is still placed, alone in its column: used is then past the
        // limit and the next line goes further on.
        used = h;
      }
    } else {
      ++inColumn;
      used += h;
    }
    add(&page, line, 1);
    if ((line.flags & qzline::kPageBreak) != 0 ||
        ((line.flags & qzline::kColumnBreak) != 0 && column + 1 >= columns)) {
      closeColumns();
      AppendPage(page);
      page = QZWritePageRecord();
      column = inColumn = used = 0;
    } else if ((line.flags & qzline::kColumnBreak) != 0) {
      page.columnLines[column] = int16_t(inColumn);
      ++column;
      inColumn = used = 0;
    }
  }
  // The page being filled is handed over even when empty, so a text without lines, or a page break
  // on the last line, ends in a page with no lines.
  closeColumns();
  AppendPage(page);
  lines_->UnlockRecords();
}

void QZWritePages::CountsBefore(int32_t page, int32_t column, int32_t* lineCount, int32_t* characters,
                                int32_t* bytes) const {
  *lineCount = *characters = *bytes = 0;
  for (int32_t p = 0; p < page && p < GetCount(); ++p) {
    *lineCount += records_[size_t(p)].lines;
    *characters += records_[size_t(p)].characters;
    *bytes += records_[size_t(p)].bytes;
  }
  if (page < 0 || page >= GetCount()) return;
  const QZWritePageRecord& r = records_[size_t(page)];
  const int32_t columns = document_->ColumnCount();
  int32_t add = 0;
  for (int32_t c = 0; c < column && c < kQZWriteMaxColumns; ++c) {
    // Stops at the last column that holds lines. With 3 columns of 5, 3 and 0 lines, asking for
    // column 2 adds only 5, the start of column 1.
    if (c >= columns - 1 || c + 1 >= kQZWriteMaxColumns || r.columnLines[c + 1] == 0) break;
    add += r.columnLines[c];
  }
  const QZWriteLineRecord* lines = lines_->LockRecords();
  for (int32_t i = *lineCount; i < *lineCount + add && i < lines_->GetCount(); ++i) {
    *characters += lines[i].nbchars;
    *bytes += lines[i].Size;
  }
  *lineCount += add;
  lines_->UnlockRecords();
}

int32_t QZWritePages::FindPage(int32_t position, bool stacked, int32_t* pageStart, int32_t* pageTop,
                               int32_t* firstLine, int32_t* charactersBefore, int32_t* column) const {
  *pageStart = *pageTop = *firstLine = *charactersBefore = *column = 0;
  int32_t page = 0;
  // The last page is not passed, so it takes positions beyond the end. With pages of 100 and 80
  // bytes, positions 100 and 500 both give page 1.
  while (page < GetCount() - 1 && position >= *pageStart + records_[size_t(page)].bytes) {
    *pageStart += records_[size_t(page)].bytes;
    *firstLine += records_[size_t(page)].lines;
    *charactersBefore += records_[size_t(page)].characters;
    ++page;
  }
  if (GetCount() == 0 || document_->ColumnCount() <= 1) return page;
  const QZWritePageRecord& r = records_[size_t(page)];
  const QZWriteLineRecord* lines = lines_->LockRecords();
  const int32_t columns = document_->ColumnCount() < kQZWriteMaxColumns ? document_->ColumnCount()
                                                                        : kQZWriteMaxColumns;
  int32_t line = *firstLine;
  for (int32_t c = 0; c < columns - 1 && r.columnLines[c + 1] != 0; ++c) {
    int32_t bytes = 0, chars = 0, height = 0;
    for (int32_t i = line; i < line + r.columnLines[c] && i < lines_->GetCount(); ++i) {
      bytes += lines[i].Size;
      chars += lines[i].nbchars;
      height += lines[i].Height;
    }
    if (position < *pageStart + bytes) break;
    *pageStart += bytes;
    *charactersBefore += chars;
    *firstLine += r.columnLines[c];
    if (stacked) *pageTop += height;
    line += r.columnLines[c];
    *column = c + 1;
  }
  lines_->UnlockRecords();
  return page;
}

// Counts characters where FindPage counts bytes, and a page's end still belongs to it: with 100
// and 80 characters, 100 gives 1 and 101 gives 2. An empty table gives 0.
int32_t QZWritePages::PageOfPosition(int32_t position) const {
  int32_t characters = 0;
  for (int32_t p = 0; p < GetCount(); ++p) {
    characters += records_[size_t(p)].characters;
    if (characters >= position) return p + 1;
  }
  return GetCount();
}

int32_t QZWritePages::GetColumnLines(int32_t page, int32_t column) const {
  if (page < 0 || page >= GetCount() || column < 0 || column >= kQZWriteMaxColumns) return 0;
  return records_[size_t(page)].columnLines[column];
}
