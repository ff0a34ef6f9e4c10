// QZWritePages: the page table of a document's body. It spreads the lines
// of the body's line table over pages and, within a page, over its columns,
// by their heights alone, honouring page and column breaks, the first
// page's own body height and, when asked, widow and orphan control.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/root/vobject.h"

class QZWriteLines;

constexpr int32_t kQZWriteMaxColumns = 10;

// What pagination needs of the document.
class QZWritePageContext {
 public:
  virtual ~QZWritePageContext() = default;
  // The height a column may fill on page index p (0 the first page).
  virtual int32_t BodyHeight(int32_t page) const = 0;
  virtual int32_t ColumnCount() const = 0;
  virtual bool WidowControl() const = 0;
};

struct QZWritePageRecord {
  int32_t lines = 0;
  int32_t height = 0;
  int32_t characters = 0;
  int32_t bytes = 0;
  int16_t columnLines[kQZWriteMaxColumns] = {};
};

class QZWritePages : public VObject {
 public:
  QZWritePages(const QZWritePageContext* document, const QZWriteLines* lines);
  ~QZWritePages() override;
  QZWritePages(const QZWritePages&) = delete;
  QZWritePages& operator=(const QZWritePages&) = delete;

  // Keeps the pages before firstPage and lays out the lines after them.
  void Paginate(int32_t firstPage);
  // False (nothing appended) when the table cannot grow.
  bool AppendPage(const QZWritePageRecord& record);
  int32_t LinesBefore(int32_t pageCount) const;
  void CountsBefore(int32_t page, int32_t column, int32_t* lines, int32_t* characters, int32_t* bytes) const;
  // The page holding a byte position, where that page (and, with several
  // columns, the column) starts; stacked adds the heights of the columns
  // passed to the page top, as when columns stand one below the other.
  int32_t FindPage(int32_t position, bool stacked, int32_t* pageStart, int32_t* pageTop, int32_t* firstLine,
                   int32_t* charactersBefore, int32_t* column) const;
  // 1-based.
  int32_t PageOfPosition(int32_t position) const;
  int32_t GetColumnLines(int32_t page, int32_t column) const;
  const QZWritePageRecord* LockRecords() const { return records_.data(); }
  void UnlockRecords() const {}
  int32_t GetCount() const { return int32_t(records_.size()); }
  int32_t GetBodyHeight() const { return bodyHeight_; }
  // The most pages the table may hold (-1: no limit).
  void SetRecordLimit(int32_t limit) { limit_ = limit; }

 private:
  const QZWritePageContext* document_;
  const QZWriteLines* lines_;
  int32_t bodyHeight_ = 0;
  std::vector<QZWritePageRecord> records_;
  int32_t limit_ = -1;
};
