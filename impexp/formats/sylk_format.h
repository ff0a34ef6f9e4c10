// SYLK (kind 3): one line per cell, records as rows (Y) and fields as
// columns (X). The writer produces "ID;P" and the producer, one "C" line
// per value, and "E"; the reader takes the K values of "C" and "F" lines
// and skips everything else.
//
// A document qualifies when its first line begins with "ID;" and it ends
// with the line "E" and a line end (CR, CR LF or LF). Lines without a K
// value (formats, which spreadsheets write for every row before the
// values) only set the current row. A line without Y belongs to the
// current row; a row number that jumps makes the rows between empty
// records, and one that goes back stays in the current record. The
// columns are the cells of row 1, by their X (a gap gives an alpha
// column). A ";" inside a value is doubled; quotes inside a quoted value
// stay as they are. On platform 2 texts are written in the Windows
// character set and read back from it.
#pragma once

#include <cstdint>
#include <string>

#include "impexp/formats/import_export_format.h"

class SylkFormat : public ImportExportFormat {
 public:
  using ImportExportFormat::ImportExportFormat;
  int16_t ReadHeader() override;
  int16_t ReadColumns() override;
  int16_t SkipRecord() override;
  int16_t ReadRecord() override;
  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;
  bool WriteFooter() override;

 private:
  // A line, from the Windows character set on platform 2.
  bool ReadSylkLine(std::string* line);
  // Reads the lines of one row, storing its values when asked.
  int16_t ReadRow(bool store);
  bool WriteCellValue(ImportExportColumn* column, int32_t n);
  bool WriteQuoted(const char* bytes, int32_t count);

  int32_t lastRow_ = 0;  // the row of the last line that named one
};
