// The plain text formats: delimited text (kind 0), whose fields end with the
// settings' field end and records with the record end, and fixed-width text
// (kind 1), whose columns have widths and whose short values are padded.
// Text is neither quoted nor escaped: a delimiter inside an exported value
// becomes a space, and an imported field ends at the first delimiter.
//
// A field is at most 32767 bytes; what is left of a longer one is read as
// the next field. SkipRecord reads a line whole whatever its length, so
// seeking counts records, not 255-byte pieces.
#pragma once

#include <cstdint>

#include "impexp/formats/import_export_format.h"

class DelimitedTextFormat : public ImportExportFormat {
 public:
  using ImportExportFormat::ImportExportFormat;
  int16_t ReadColumns() override;
  int16_t SkipRecord() override;
  int16_t ReadRecord() override;
  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;
  bool WriteFooter() override;

 protected:
  // Stores a field in a column: through ReadLongField when it filled 255.
  void StoreField(ImportExportColumn* column, const uint8_t* bytes, int32_t count, int16_t stop);
  bool WriteTitleLine();
  // The start of ReadColumns: from the file's start, past the lines before
  // the names line when there is one; answers the lines before the data
  // (one fewer to skip when the names line is read).
  int32_t BeginColumns();
  int32_t BatchIndex() const { return nextRecord - batchStart; }
  // One cell of the lines before the records, at most `width` bytes: its
  // text as a string (a long delimited field's rest skipped, a fixed-width
  // cell's padding dropped), the bytes it took and how it ended. False at
  // the end of the document.
  virtual bool ReadColumnCell(int32_t width, StringPtr text, int32_t* count, int16_t* stop);
  // Whether cells are padded to their widths (fixed-width text).
  virtual bool PaddedCells() const { return false; }
  void ReadColumnNames();
  // The first data line's part of ReadColumns; answers its result.
  virtual int16_t ReadFirstRow();
};

class FixedWidthTextFormat : public DelimitedTextFormat {
 public:
  using DelimitedTextFormat::DelimitedTextFormat;
  int16_t ReadHeader() override;
  int16_t GuessColumnTypes() override;
  int16_t ReadRecord() override;
  bool WriteHeader() override;
  bool WriteRecord(int32_t n) override;

  int32_t lineLength = 0;

 protected:
  bool ReadColumnCell(int32_t width, StringPtr text, int32_t* count, int16_t* stop) override;
  bool PaddedCells() const override { return true; }
  int16_t ReadFirstRow() override;
};
