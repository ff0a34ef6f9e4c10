/*
 * Lays a sheet's formulas and cell names out as placed lines, then draws them one page at a time.
 * The cell walk and the exported names feed the same placer, so the names go on from the page
 * where the formulas stop. Drawing picks its lines out of the whole vector by page number. The
 * tops come from the line height given at layout and the rectangles' height from the port, so both
 * need the same font.
 */
#include "plugins/qzview/view/cx_formula_listing.h"

#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/typed_arrays.h"
#include "framework/core/values/vstring_array.h"
#include "framework/views/port/vport.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_formula_cell.h"

namespace cx_formula_listing_internal {

std::u16string Units(const VString& text) {
  std::u16string units(size_t(text.GetLength()), u'\0');
  if (!units.empty()) text.GetUniChars(units.data(), 0, int32_t(units.size()));
  return units;
}

std::u16string Label(int32_t column, int32_t row) {
  VUniString name;
  CXDocument::ColumnName(column, &name);
  std::u16string label = Units(name);
  for (char c : std::to_string(row)) label += char16_t(c);
  return label + u" :";
}

// Places lines one under the other, page by page.
class Pages {
 public:
  Pages(int32_t lineHeight, int32_t pageHeight) : line_(lineHeight), page_(pageHeight) {}
  void Add(std::vector<CXListingLine>* lines, std::u16string label, std::u16string text) {
    // With lines of 12 on a page of 30, tops run 0 and 12; the third line would end at 36 and
    // opens page 2 at top 0. The test on top_ keeps a page lower than one line from being left
    // empty.
    if (top_ > 0 && top_ + line_ > page_) ++number_, top_ = 0;
    lines->push_back(CXListingLine{number_, top_, std::move(label), std::move(text)});
    top_ += line_;
  }
  // The gap may run past the page's end; the next Add then starts a new page at 0 and the rest of
  // the gap is dropped.
  void Skip(int32_t count) { top_ += count * line_; }

 private:
  int32_t line_, page_;
  int32_t number_ = 1;
  int32_t top_ = 0;
};

}  // namespace cx_formula_listing_internal

using namespace cx_formula_listing_internal;

std::vector<CXListingLine> CXLayFormulaListing(CXDocument* document, int32_t lineHeight, int32_t pageHeight) {
  std::vector<CXListingLine> lines;
  if (!document || lineHeight < 1) return lines;
  Pages pages(lineHeight, pageHeight);
  int32_t lastColumn = 0, lastRow = 0;
  // A sheet without used cells skips the walk, yet its names are still listed below.
  if (document->GetUsedExtent(&lastColumn, &lastRow, nullptr) && lastColumn > 0 && lastRow > 0) {
    document->ForEachCell(1, 1, lastColumn, lastRow, [&](CXCell* cell, int32_t column, int32_t row) {
      const auto* formula = dynamic_cast<const CXFormulaCell*>(cell);
      if (!formula) return false;
      VUniString text;
      formula->GetFormulaText(document, column, row, &text);
      pages.Add(&lines, Label(column, row), Units(text));
      return false;
    });
  }
  VStringArray names;
  VLongArray columns, rows;
  document->Names().Export(&names, &columns, &rows);
  const int32_t count = names.GetCount();
  if (count > 0) pages.Skip(2);
  // The three arrays count from 1 and share the index: entry i is one name with its column and
  // row.
  for (int32_t i = 1; i <= count; ++i) {
    VUniString name;
    names.GetString(&name, nullptr, i);
    pages.Add(&lines, Label(columns.GetLong(i), rows.GetLong(i)), Units(name));
  }
  return lines;
}

void CXDrawListingPage(VPort* port, const std::vector<CXListingLine>& lines, int32_t page, int32_t width) {
  if (!port || width < 1) return;
  VUniString indentation;
  indentation.SetCString("AAAA9999 :  ", 1);
  const int32_t indent = int32_t(port->GetTextWidth(indentation));
  const int32_t height = port->GetLineHeight();
  for (const CXListingLine& line : lines) {
    if (line.page != page) continue;
    VUniString label, text;
    label.SetUniAt(line.label.data(), 0, int32_t(line.label.size()));
    text.SetUniAt(line.text.data(), 0, int32_t(line.text.size()));
    port->DrawTextInRect(label, 0, 0, 0, line.top, indent, height, true);
    // A width no larger than the indentation leaves room for the labels alone, so the text is left
    // out.
    if (width > indent) port->DrawTextInRect(text, 0, 0, indent, line.top, width - indent, height, true);
  }
}
