// Pagination of a body's lines by their heights: breaks, columns, the first
// page's own height and widow and orphan control.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "tests/framework/core/object/framework_memory.h"

namespace qzwrite_pages_test {

class Document : public QZWritePageContext {
 public:
  int32_t first = 100, others = 100, columns = 1;
  bool widows = false;
  int32_t BodyHeight(int32_t page) const override { return page == 0 ? first : others; }
  int32_t ColumnCount() const override { return columns; }
  bool WidowControl() const override { return widows; }
};

// A line: height, flags; each covers 2 characters in 4 bytes.
struct Line {
  int16_t height;
  uint16_t flags;
};

class PagesTest : public ::testing::Test {
 protected:
  std::vector<int32_t> Paginate(const std::vector<Line>& lines) {
    // The old table was given a raw pointer to the old lines, so it goes before they are replaced.
    pages_.reset();
    lines_ = std::make_unique<QZWriteLines>(nullptr, nullptr, 0, 20);
    for (const Line& l : lines) {
      QZWriteLineRecord r;
      r.Height = l.height;
      r.flags = l.flags;
      r.Size = 4;
      r.nbchars = 2;
      // Inserting at the current count appends, which keeps the lines in the order given.
      EXPECT_TRUE(lines_->InsertLine(r, lines_->GetCount()));
    }
    pages_ = std::make_unique<QZWritePages>(&document_, lines_.get());
    pages_->Paginate(0);
    std::vector<int32_t> counts;
    int32_t total = 0;
    for (int32_t p = 0; p < pages_->GetCount(); ++p) {
      const QZWritePageRecord& r = pages_->LockRecords()[p];
      counts.push_back(r.lines);
      total += r.lines;
      int32_t inColumns = 0;
      // The per-column counts must add up to the page's own count; a line lost at a column break
      // would show here.
      for (int16_t c : r.columnLines) inColumns += c;
      EXPECT_EQ(inColumns, r.lines) << "page " << p;
      EXPECT_EQ(r.bytes, 4 * r.lines);
    }
    EXPECT_EQ(total, lines_->GetCount());
    return counts;
  }

  // Declared first, so it is destroyed last; likewise the table below goes before the lines it
  // points to.
  FrameworkMemory memory_;
  Document document_;
  std::unique_ptr<QZWriteLines> lines_;
  std::unique_ptr<QZWritePages> pages_;
};

constexpr uint16_t kLast = qzline::kLastOfParagraph;

TEST_F(PagesTest, LinesFillPagesByHeight) {
  // Seven lines of 20 in paragraphs of four and three show the control: five fit in 100, but the
  // fifth opens the second paragraph, so it moves on and 5 and 2 become 4 and 3.
  struct Case {
    const char* name;
    int32_t first, others;
    bool widows;
    std::vector<Line> lines;
    std::vector<int32_t> pages;
  } cases[] = {
      {"empty body still has a page", 100, 100, false, {}, {0}},
      {"a line taller than the body stands alone", 100, 100, false, {{150, 0}, {20, kLast}}, {1, 1}},
      {"page break in the last line leaves a last empty page", 100, 100, false,
       {{20, 0}, {20, 0}, {20, kLast | qzline::kPageBreak}}, {3, 0}},
      {"a different first page", 60, 100, false, std::vector<Line>(10, {20, 0}), {3, 5, 2}},
      {"without control a paragraph's first line ends the page", 100, 100, false,
       {{20, 0}, {20, 0}, {20, 0}, {20, kLast}, {20, 0}, {20, 0}, {20, kLast}}, {5, 2}},
      {"a first line alone at the bottom moves along", 100, 100, true,
       {{20, 0}, {20, 0}, {20, 0}, {20, kLast}, {20, 0}, {20, 0}, {20, kLast}}, {4, 3}},
      {"a last line alone at the top takes the one before", 100, 100, true,
       {{20, 0}, {20, 0}, {20, kLast}, {20, 0}, {20, 0}, {20, kLast}}, {4, 2}},
      {"pages of two lines are not adjusted", 40, 40, true, {{20, 0}, {20, kLast}, {20, 0}, {20, kLast}}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    document_.first = c.first;
    document_.others = c.others;
    document_.widows = c.widows;
    EXPECT_EQ(Paginate(c.lines), c.pages);
  }
  // Page 1 keeps its own height apart; the table then holds the others'.
  document_.first = 60;
  document_.others = 100;
  // The counts are not compared here: widow control is still on from the last case, and just the
  // stored height matters.
  Paginate(std::vector<Line>(10, {20, 0}));
  EXPECT_EQ(pages_->GetBodyHeight(), 100);
}

TEST_F(PagesTest, ColumnsAndTheirBreaks) {
  document_.columns = 2;
  const uint16_t column = qzline::kColumnBreak;
  // A column break in the second column starts a new page.
  EXPECT_EQ(Paginate({{20, column}, {20, 0}, {20, column}, {20, kLast}}), (std::vector<int32_t>{3, 1}));
  // The first break ends column 0 after one line, the second ends column 1 after two, and the
  // fourth line opens page 2.
  EXPECT_EQ(pages_->GetColumnLines(0, 0), 1);
  EXPECT_EQ(pages_->GetColumnLines(0, 1), 2);
  // Overflowing lines fill the second column before a new page.
  document_.first = document_.others = 40;
  EXPECT_EQ(Paginate(std::vector<Line>(5, {20, 0})), (std::vector<int32_t>{4, 1}));
  int32_t lines = 0, chars = 0, bytes = 0;
  // A height of 40 takes two lines of 20 per column, so page 0 holds four lines, or 16 bytes, and
  // its second column starts after two lines, or 4 characters.
  pages_->CountsBefore(1, 0, &lines, &chars, &bytes);
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(bytes, 16);
  pages_->CountsBefore(0, 1, &lines, &chars, &bytes);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(chars, 4);
  // A position at a column's end belongs to the next column; stacked
  // columns add their heights to the page's top.
  int32_t start = 0, top = 0, first = 0, before = 0, col = 0;
  EXPECT_EQ(pages_->FindPage(8, true, &start, &top, &first, &before, &col), 0);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(start, 8);
  EXPECT_EQ(top, 40);
  EXPECT_EQ(pages_->FindPage(16, false, &start, &top, &first, &before, &col), 1);
  EXPECT_EQ(first, 4);
  // These answers are one-based and follow characters, not bytes: page one holds four lines of
  // two, so 8 is still on it and 9 is on page two. 99 lies past the body's ten characters and
  // gives the last page.
  EXPECT_EQ(pages_->PageOfPosition(8), 1);
  EXPECT_EQ(pages_->PageOfPosition(9), 2);
  EXPECT_EQ(pages_->PageOfPosition(99), 2);
}

TEST_F(PagesTest, RepaginatingFromAPageKeepsThoseBefore) {
  document_.first = 60;
  const std::vector<int32_t> whole = Paginate(std::vector<Line>(12, {20, 0}));
  const int32_t kept = pages_->LockRecords()[0].lines;
  // Lines and heights are unchanged, so starting again at the second page must give the same 3, 5
  // and 4 lines.
  pages_->Paginate(1);
  ASSERT_EQ(pages_->GetCount(), int32_t(whole.size()));
  EXPECT_EQ(pages_->LockRecords()[0].lines, kept);
  for (size_t p = 0; p < whole.size(); ++p) EXPECT_EQ(pages_->LockRecords()[p].lines, whole[p]);
  // A table that cannot grow keeps fewer pages.
  pages_->SetRecordLimit(2);
  pages_->Paginate(0);
  EXPECT_EQ(pages_->GetCount(), 2);
}

}  // namespace qzwrite_pages_test
