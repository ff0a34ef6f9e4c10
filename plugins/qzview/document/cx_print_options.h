// The sheet's print settings (margins, print ranges, repeated titles, the
// six header and footer texts with their attributes, five options) and the
// operations on lists of ranges that the print ranges, the stored selection
// and the other range lists of a document share: their stream form and how
// they follow inserted and deleted columns and rows.
//
// Ranges are CXRange (left column, top row, right column, bottom row); a
// right column or bottom row of 2147483647 runs to the end and stays so
// through every insertion and deletion.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_attributes.h"
#include "plugins/qzview/model/cx_base.h"

class CXSheetDocument;
class VPort;

using CXRangeList = std::vector<CXRange>;

// The range moved by the offsets; a right column or bottom row that runs to
// the end stays there.
CXRange CXOffsetRange(const CXRange& range, int32_t columns, int32_t rows);

// Columns (rows) inserted: a range starting at or before `at` keeps its
// start and grows when it reaches `at`; one starting after it moves.
void InsertColumnsInRanges(CXRangeList* list, int32_t at, int32_t count);
void InsertRowsInRanges(CXRangeList* list, int32_t at, int32_t count);
// Columns (rows) at..at + count - 1 deleted: ranges shrink or move back;
// those that lay wholly inside the deleted lines are removed.
void DeleteColumnsInRanges(CXRangeList* list, int32_t at, int32_t count);
void DeleteRowsInRanges(CXRangeList* list, int32_t at, int32_t count);

// 16-bit version 1, 32-bit count, the ranges. Reading appends; a newer
// version throws 24, a count the stream cannot hold the damage code.
void WriteRangeList(const CXRangeList& list, VStream* stream);
void ReadRangeList(CXRangeList* list, VStream* stream);

class CXPrintOptions {
 public:
  enum Text { kHeaderLeft, kHeaderCentre, kHeaderRight, kFooterLeft, kFooterCentre, kFooterRight, kTextCount };

  CXPrintOptions();
  virtual ~CXPrintOptions();
  CXPrintOptions(const CXPrintOptions& other) : CXPrintOptions() { *this = other; }
  CXPrintOptions& operator=(const CXPrintOptions& other);

  // An empty (or null) text makes the member absent.
  void SetText(Text which, const VString* text);
  // False, the text emptied, when the member is absent.
  bool GetText(Text which, VString* text) const;
  bool HasText(Text which) const { return texts_[which] != nullptr; }
  // Whether any present text holds the page-count placeholder "#P".
  bool UsesPageCount() const;
  // The height of the header (footer) band: 0 when its three texts are
  // absent, else the port's line height once the header and footer
  // attributes, resolved for the document, are applied to it.
  int16_t HeaderHeight(const CXSheetDocument* document, VPort* port) const;
  int16_t FooterHeight(const CXSheetDocument* document, VPort* port) const;

  void Write(VStream* stream) const;
  // Throws 24 for a newer version; what was read before stays.
  void Read(VStream* stream);

  CXCellAttributes attributes;
  CXRangeList ranges;
  int16_t leftMargin = 16, topMargin = 16, rightMargin = 16, bottomMargin = 16;
  int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
  uint8_t printHeaders = 0;
  uint8_t centre = 0;
  uint8_t usedPartOnly = 0;
  uint8_t separatorLines = 1;
  uint8_t printGrid = 1;

 private:
  std::unique_ptr<VUniString> texts_[kTextCount];
};
