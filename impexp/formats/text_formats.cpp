/*
 * Turns delimited or fixed-width text into typed columns and batches of records, and writes such
 * records back as text. On import, ReadColumns finds where the data starts, builds or types the
 * columns from the first lines and estimates the record count; ReadRecord then stores one line at
 * a time at BatchIndex. The fixed-width class judges the document in ReadHeader first, and its
 * line length feeds the estimate. nextRecord counts the records passed, and recordCount holds a
 * negative estimate until the document's end gives the real number. On export, a header, the
 * records and a footer go out in that order, each answering false when a write fails.
 */
#include "impexp/formats/text_formats.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"

namespace {

// The most bytes the length byte of a Str255 can count. The field buffers have one byte more.
constexpr int32_t kFieldBytes = 255;
constexpr int32_t kMaxImportColumns = 511;
// Limit for measuring each of the first two lines. The lines after them are read with kFieldBytes,
// so a document whose lines are longer than 255 bytes does not qualify as fixed-width.
constexpr int32_t kFixedLineProbe = 1024;
constexpr int32_t kFixedLinesChecked = 100;
constexpr int16_t kRunMessages = 440;
constexpr int16_t kLineNumberHeading = 9;
constexpr int32_t kLineNumberWidth = 8;

void LineNumberHeading(StringPtr text) { GetIndexedString(text, kRunMessages, kLineNumberHeading); }

// Skips n lines, stopping at the end of the document: the count comes from
// the settings' first line, which a settings BLOB may give as any number.
void TextSkipLinesToEnd(ImportExportFormat* format, int64_t n) {
  int32_t start = 0, count = 0;
  // A zero or negative n skips nothing. BeginColumns relies on this: with firstLine 1 it passes
  // -1.
  for (int64_t i = 0; i < n && format->ReaderPosition() < format->fileSize; ++i) format->SkipLine(&start, &count, 0);
}

}  // namespace

// --- Delimited text ---------------------------------------------------------------

void DelimitedTextFormat::StoreField(ImportExportColumn* column, const uint8_t* bytes, int32_t count, int16_t stop) {
  // A field that filled 255 bytes without meeting a delimiter still has bytes waiting in the
  // reader. ReadLongField gets the count already taken, not the bytes, and is called even when
  // column is null.
  if (stop == kStopFull && count >= kFieldBytes) {
    ReadLongField(column, BatchIndex(), count);
    return;
  }
  if (column) column->StoreText(bytes, count, BatchIndex(), false);
}

int32_t DelimitedTextFormat::BeginColumns() {
  batchStart = kNoBatch;
  recordCount = 0;
  MoveReader(0);
  nextRecord = 0;
  // Held in 64 bits so that the subtractions below cannot overflow, whatever number the settings
  // give.
  const int64_t first = settings->firstLine;
  if (settings->writeColumnNames) TextSkipLinesToEnd(this, first - 2);
  // Example without a names line: firstLine 3 gives 2 lines to skip. A firstLine of 0 or less
  // gives 0.
  return int32_t(std::clamp<int64_t>(first - 1, 0, INT32_MAX));
}

// The width is ignored here: a delimited cell ends at a delimiter, or is cut at 255 bytes so that
// its length fits text[0].
bool DelimitedTextFormat::ReadColumnCell(int32_t, StringPtr text, int32_t* count, int16_t* stop) {
  uint8_t field[kFieldBytes + 1];
  const bool more = ReadField(field, count, stop, kFieldBytes, settings->fieldEnd, settings->recordEnd);
  text[0] = uint8_t(*count);
  std::memcpy(text + 1, field, size_t(*count));
  // The rest of a long field is no cell of its own.
  int32_t start = 0, rest = 0;
  // Scanning the rest replaces the kStopFull in stop with the way the cell really ended, which
  // callers need to notice the end of the record. The count stays at the 255 bytes kept in text.
  if (*stop == kStopFull) ScanField(&start, &rest, stop, 0x7FFF, settings->fieldEnd, settings->recordEnd);
  return more;
}

int16_t DelimitedTextFormat::ReadColumns() {
  int32_t skip = BeginColumns();
  if (settings->writeColumnNames) {
    ReadColumnNames();
    --skip;
  }
  TextSkipLinesToEnd(this, skip);
  // Must be set after the last skip and before ReadFirstRow, which measures the first data line
  // from here.
  dataStart = ReaderPosition();
  return ReadFirstRow();
}

// The names line: a column for each name, alpha until the first row says
// otherwise. A fixed-width line ends at its first empty cell, a delimited
// one may hold empty names; a fixed-width column is as wide as its name.
void DelimitedTextFormat::ReadColumnNames() {
  const bool padded = PaddedCells();
  Str255 name;
  int32_t count = 0, columns = 0;
  int16_t stop = 0;
  bool more = true;
  do {
    more = ReadColumnCell(kFieldBytes, name, &count, &stop);
    // In delimited text "a,,b" gives three columns, the second without a name; the line gives no
    // columns when the document ends before a first byte.
    if (count == 0 && (padded || (!more && columns == 0))) break;
    // For padded cells count is the bytes taken before the padding was dropped, so the column's
    // width covers the padding too.
    const int16_t width = padded ? int16_t(count) : 0;
    ImportExportColumn* c = settings->AppendImportColumnAtEnd(kFieldAlpha, name, width);
    if (c) c->width = width;
    ++columns;
  } while (more && stop != kStopEndB && columns < kMaxImportColumns);
  // An empty cell or the column limit can stop the loop in the middle of a fixed-width line. The
  // rest is skipped so that the data begins at a line start.
  if (padded && more && stop != kStopEndB) {
    int32_t start = 0;
    SkipLine(&start, &count, 0);
  }
}

// The first data line gives the named columns their types, or makes the
// columns when no names line came; then the record count is estimated from
// the line's length.
int16_t DelimitedTextFormat::ReadFirstRow() {
  ImportExportSettings* s = settings;
  Str255 text;
  int32_t count = 0;
  int16_t stop = 0;
  bool more = true;
  int16_t result = 0;
  if (s->writeColumnNames) {
    for (ImportExportColumn* c = s->importColumns; c; c = c->next) {
      more = ReadColumnCell(kFieldBytes, text, &count, &stop);
      // The type is set before the end is tested, because the last cell of a document without a
      // final record end still counts. Columns beyond a short line keep the alpha type they were
      // made with.
      c->type = GuessType(text);
      if (!more) {
        result = kEndOfDocument;
        break;
      }
      if (stop == kStopEndB) break;
    }
  } else {
    int32_t columns = 0;
    do {
      more = ReadColumnCell(kFieldBytes, text, &count, &stop);
      if (!more && count == 0) {
        result = kEndOfDocument;
        break;
      }
      if (count > 0) {
        s->AppendImportColumnAtEnd(GuessType(text), nullptr, 0);
        // An empty cell closed by a delimiter is still a column, though nothing tells its type:
        // "1,,x" gives three columns, the middle one alpha. An empty first line gives one alpha
        // column.
        ++columns;
      } else if (stop == kStopEndA || stop == kStopEndB) {
        s->AppendImportColumnAtEnd(kFieldAlpha, nullptr, 0);
        ++columns;
      }
      if (!more) {
        result = kEndOfDocument;
        break;
      }
    } while (stop != kStopEndB && columns < kMaxImportColumns);
  }
  // p is the length of the first data line with its end. With 10000 bytes in the file, dataStart
  // 200 and p 49, the estimate is 9800 / 49 = 200, stored as -200. The test for p above 0 also
  // prevents a division by zero.
  const int32_t p = ReaderPosition() - dataStart;
  if (recordCount < 1 && p > 0) recordCount = -((fileSize - dataStart) / p);
  MoveReader(0);
  return result;
}

int16_t DelimitedTextFormat::SkipRecord() {
  // The whole line, whatever its length: seeking counts records.
  int32_t start = 0, count = 0;
  int16_t stop = 0;
  bool more = true;
  do {
    // The record end is passed as the first delimiter set and there is no second, so field ends
    // inside the line are passed over like other bytes.
    more = ScanField(&start, &count, &stop, 0x7FFFFFFF, settings->recordEnd, nullptr);
  } while (more && stop == kStopFull);
  if (!more) {
    if (recordCount < 0 || ReaderPosition() == start) {
      recordCount = nextRecord;
    } else {
      ++nextRecord;
      GrowEstimate();
    }
    return kEndOfDocument;
  }
  ++nextRecord;
  GrowEstimate();
  return 0;
}

int16_t DelimitedTextFormat::ReadRecord() {
  ImportExportSettings* s = settings;
  uint8_t field[kFieldBytes + 1];
  int32_t count = 0;
  int16_t stop = 0;
  ImportExportColumn* column = s->importColumns;
  bool more = ReadField(field, &count, &stop, kFieldBytes, s->fieldEnd, s->recordEnd);
  if (count == 0) {
    if (!more) {
      FinishRecordRead(true);
      return kEndOfDocument;
    }
    if (stop == kStopEndB) {
      // An empty line: a record of empty values, unless it ends the file.
      int32_t at = ReaderPosition();
      uint8_t byte = 0;
      // Reading one byte ahead tells an empty record from a blank line that ends the file. With CR
      // as record end, "1", CR, "2", CR, CR gives two records, not three.
      if (!ReadByte(&byte)) {
        recordCount = nextRecord;
        return kEndOfDocument;
      }
      // The byte read ahead belongs to the next record and has to be read again.
      MoveReader(at);
      for (ImportExportColumn* c = column; c; c = c->next) c->StoreText(field, 0, BatchIndex(), false);
      FinishRecordRead(false);
      return 0;
    }
  }
  StoreField(column, field, count, stop);
  if (column) column = column->next;
  while (more && stop != kStopEndB) {
    more = ReadField(field, &count, &stop, kFieldBytes, s->fieldEnd, s->recordEnd);
    // The document ended right after a field end, as in "a,": there is no further field to store,
    // and the loop below gives the remaining columns empty values.
    if (!more && count == 0 && stop == kStopFull) break;
    if (column) {
      StoreField(column, field, count, stop);
      column = column->next;
    } else if (stop == kStopFull) {
      // Fields beyond the last column are dropped, long ones whole.
      int32_t start = 0;
      // stop is overwritten with the end of the dropped field. Without that, a record end closing
      // a long surplus field would go unnoticed and the next line would be read into this record.
      ScanField(&start, &count, &stop, 0x7FFF, s->fieldEnd, s->recordEnd);
    }
  }
  // A line with fewer fields than columns still gives the remaining columns a value for this
  // record, an empty one.
  for (; column; column = column->next) column->StoreText(field, 0, BatchIndex(), false);
  ++nextRecord;
  // A last line without a record end is a full record. Here kEndOfDocument comes with a stored
  // record, unlike the return for a blank last line above, which leaves nextRecord unchanged.
  if (!more) {
    recordCount = nextRecord;
    return kEndOfDocument;
  }
  // Below 1 the count is still an estimate and is refined from the average so far. After 50
  // records, with dataStart 100 and the reader at 5100, a record takes 100 bytes; a file of 20100
  // bytes then gives -200. The estimate is kept from falling below the records already read.
  if (recordCount < 1) {
    if (-recordCount < nextRecord) {
      recordCount = -nextRecord;
    } else {
      const int32_t perRecord = (ReaderPosition() - dataStart) / nextRecord;
      if (perRecord > 0) recordCount = -((fileSize - dataStart) / perRecord);
      if (-recordCount < nextRecord) recordCount = -nextRecord;
    }
  }
  return 0;
}

// Answers true when there is no title to write, so both WriteHeader methods need to test only for
// a failed write.
bool DelimitedTextFormat::WriteTitleLine() {
  if (!settings->writeTitle) return true;
  return WriteText(settings->title + 1, settings->title[0]) && WriteBytes(settings->recordEnd, recordEndLength);
}

bool DelimitedTextFormat::WriteHeader() {
  ImportExportSettings* s = settings;
  if (!WriteTitleLine()) return false;
  if (!s->writeColumnNames) return true;
  bool ok = true;
  if (s->writeLineNumbers) {
    Str255 heading;
    LineNumberHeading(heading);
    ok = WriteText(heading + 1, heading[0]) && WriteBytes(s->fieldEnd, fieldEndLength);
  }
  for (ImportExportColumn* c = s->exportColumns; c && ok; c = c->next) {
    Str255 name;
    c->GetName(name);
    ok = WriteText(name + 1, name[0]);
    // Field ends go between names, not after the last one; WriteRecord places them the same way,
    // so header and records have the same number of fields.
    if (ok && c->next) ok = WriteBytes(s->fieldEnd, fieldEndLength);
  }
  return ok && WriteBytes(s->recordEnd, recordEndLength);
}

bool DelimitedTextFormat::WriteRecord(int32_t n) {
  ImportExportSettings* s = settings;
  if (s->writeLineNumbers) {
    char number[16];
    // n is the index in the batch, so batchStart carries the numbering on: with batchStart 1000,
    // record 0 of the batch is number 1001.
    const int32_t length = std::snprintf(number, sizeof number, "%d", int(batchStart + n + 1));
    AppendValueBytes(reinterpret_cast<const uint8_t*>(number), length);
    AppendBytes(s->fieldEnd, fieldEndLength);
  }
  for (ImportExportColumn* c = s->exportColumns; c; c = c->next) {
    Str255 text;
    Handle handle = nullptr;
    int32_t length = 0;
    // The value comes back either through handle with length, or in text with its own length byte.
    // The handle is used when it is set, and it is not released here.
    c->GetValueText(text, n, &handle, &length, false, false);
    if (handle) AppendValueBytes(reinterpret_cast<const uint8_t*>(*handle), length);
    else AppendValueBytes(text + 1, text[0]);
    if (c->next) AppendBytes(s->fieldEnd, fieldEndLength);
  }
  AppendBytes(s->recordEnd, recordEndLength);
  // The whole record has been gathered by the Append calls; this write is the one whose failure is
  // reported.
  return WritePending();
}

bool DelimitedTextFormat::WriteFooter() { return WriteBytes(settings->fileEnd, fileEndLength); }

// --- Fixed-width text ---------------------------------------------------------------

int16_t FixedWidthTextFormat::ReadHeader() {
  dataStart = ReaderPosition();
  const int32_t start = dataStart;
  ImportExportFormat::ReadHeader();
  // Restores the start after the base class's ReadHeader, so the checks and moves below do not
  // depend on what it did to dataStart.
  dataStart = start;
  int32_t at = 0, first = 0, second = 0;
  int16_t stop = 0;
  ScanField(&at, &first, &stop, kFixedLineProbe, settings->recordEnd, nullptr);
  bool more = ScanField(&at, &second, &stop, kFixedLineProbe, settings->recordEnd, nullptr);
  // The second line sets the length to compare with, since the first may be a heading of another
  // length.
  lineLength = second;
  // The record end is the first delimiter set here, so kStopEndA means the line ended. A second
  // line without a record end within the probe rules the format out.
  if (stop != kStopEndA) {
    MoveReader(dataStart);
    return kNotThisFormat;
  }
  int16_t result = 0;
  bool control = false;
  uint8_t line[kFieldBytes + 1];
  for (int32_t i = 0; i < kFixedLinesChecked; ++i) {
    int32_t count = 0;
    more = ReadField(line, &count, &stop, kFieldBytes, settings->recordEnd, nullptr);
    if (!more && count == 0) {
      result = kEndOfDocument;
      break;
    }
    if (count != lineLength) {
      result = kNotThisFormat;
      break;
    }
    for (int32_t k = 0; k < count; ++k) control = control || line[k] < 32;
    if (!more && i < kFixedLinesChecked - 1) {
      result = kEndOfDocument;
      break;
    }
  }
  if (result == 0 && control) result = kNotThisFormat;
  MoveReader(dataStart);
  if (result == 0 && first != lineLength) settings->firstLine = 2;
  return result;
}

bool FixedWidthTextFormat::ReadColumnCell(int32_t width, StringPtr text, int32_t* count, int16_t* stop) {
  uint8_t field[kFieldBytes + 1];
  const bool more = ReadPaddedField(field, count, stop, width, settings->fieldEnd, settings->recordEnd);
  // Padding is dropped from the text but stays in count. A cell of padding alone therefore gives
  // an empty text with a count above 0, and does not look like the empty cell that ends the line.
  int32_t n = *count;
  while (n > 0 && field[n - 1] == settings->alphaPad[0]) --n;
  text[0] = uint8_t(n);
  std::memcpy(text + 1, field, size_t(n));
  return more;
}

int16_t FixedWidthTextFormat::ReadFirstRow() {
  ImportExportSettings* s = settings;
  Str255 text;
  int32_t count = 0;
  int16_t stop = 0;
  bool more = true;
  if (s->writeColumnNames) {
    for (ImportExportColumn* c = s->importColumns; c; c = c->next) {
      more = ReadColumnCell(c->width > 0 ? c->width : kFieldBytes, text, &count, &stop);
      c->type = GuessType(text);
      if (!more || stop == kStopEndB) break;
    }
  } else {
    int32_t columns = 0;
    do {
      more = ReadColumnCell(kFieldBytes, text, &count, &stop);
      if (count == 0) break;
      ImportExportColumn* c = s->AppendImportColumnAtEnd(GuessType(text), nullptr, int16_t(count));
      if (c) c->width = int16_t(count);
      ++columns;
    } while (more && stop != kStopEndB && columns < kMaxImportColumns);
  }
  // Needs the lineLength that ReadHeader measured; while it is 0 there is no estimate. With 4000
  // bytes of data and lines of 40 the count becomes -100.
  recordCount = lineLength > 0 ? -((fileSize - dataStart) / lineLength) : 0;
  MoveReader(dataStart);
  return 0;
}

// Types the columns afresh from the first data line, using the widths they have now. Columns that
// are not reached keep their types.
int16_t FixedWidthTextFormat::GuessColumnTypes() {
  MoveReader(dataStart);
  for (ImportExportColumn* c = settings->importColumns; c; c = c->next) {
    Str255 text;
    int32_t count = 0;
    int16_t stop = 0;
    const bool more = ReadColumnCell(c->width > 0 ? c->width : kFieldBytes, text, &count, &stop);
    c->type = GuessType(text);
    if (stop != kStopEndA || !more) break;
  }
  return 0;
}

int16_t FixedWidthTextFormat::ReadRecord() {
  ImportExportSettings* s = settings;
  uint8_t field[kFieldBytes + 1];
  bool more = true;
  bool lineEnded = false;
  bool filledLast = false;
  int32_t taken = 0;  // bytes of this record
  for (ImportExportColumn* c = s->importColumns; c; c = c->next) {
    int32_t count = 0;
    int16_t stop = kStopFull;
    // Columns after a line that ended early take empty values.
    if (!lineEnded && more) {
      // Columns are cut by width alone, as no field end is passed; the record end, now the first
      // set, reports as kStopEndA. The width is capped at what the field buffer holds.
      more = ReadField(field, &count, &stop, c->width > 0 ? (c->width > kFieldBytes ? kFieldBytes : c->width) : kFieldBytes,
                       s->recordEnd, nullptr);
      if (stop == kStopEndA) lineEnded = true;
      // The record end counts as a byte taken, so an empty line is a record of empty values and
      // not taken for the end of the file.
      taken += count + (stop == kStopEndA ? 1 : 0);
    }
    if (!more && taken == 0) {
      // The file ended before this record began: no record.
      recordCount = nextRecord;
      return kEndOfDocument;
    }
    int32_t n = count;
    // Texts are padded on the right and other values on the left, as WriteRecord pads them, so
    // each loses padding on that side. With "*" as numberPad, "**42" is stored as "42".
    if (c->type == kFieldAlpha || c->type == kFieldText)
      while (n > 0 && field[n - 1] == s->alphaPad[0]) --n;
    int32_t from = 0;
    if (c->type != kFieldAlpha && c->type != kFieldText)
      while (from < n && (field[from] == s->numberPad[0] || field[from] == s->datePad[0])) ++from;
    c->StoreText(field + from, n - from, BatchIndex(), false);
    filledLast = !lineEnded && stop == kStopFull;
    if (!more) break;
  }
  // The last column was filled before the line ended, so at least the record end is still unread.
  // With one column of width 10, a line of 12 bytes stores 10 and skips 2.
  if (more && !lineEnded && filledLast) {
    int32_t start = 0, count = 0;
    int16_t stop = 0;
    do {
      more = ScanField(&start, &count, &stop, 0x7FFFFFFF, s->recordEnd, nullptr);
    } while (more && stop == kStopFull);
  }
  if (!more) {
    ++nextRecord;
    recordCount = nextRecord;
    return kEndOfDocument;
  }
  ++nextRecord;
  GrowEstimate();
  return 0;
}

bool FixedWidthTextFormat::WriteHeader() {
  ImportExportSettings* s = settings;
  if (!WriteTitleLine()) return false;
  if (!s->writeColumnNames) return true;
  bool ok = true;
  const uint8_t pad = s->alphaPad[0];
  // Pads a heading up to the column's width but does not shorten a longer one. It stops at the
  // first failed write through the shared ok.
  auto padTo = [&](int32_t have, int32_t want) {
    for (int32_t i = have; i < want && ok; ++i) ok = WriteBytes(&pad, 1);
  };
  if (s->writeLineNumbers) {
    Str255 heading;
    LineNumberHeading(heading);
    ok = WriteText(heading + 1, heading[0]);
    padTo(heading[0], kLineNumberWidth);
    ok = ok && WriteBytes(s->fieldEnd, fieldEndLength);
  }
  for (ImportExportColumn* c = s->exportColumns; c && ok; c = c->next) {
    Str255 name;
    c->GetName(name);
    ok = WriteText(name + 1, name[0]);
    padTo(name[0], c->width);
    if (ok && c->next) ok = WriteBytes(s->fieldEnd, fieldEndLength);
  }
  return ok && WriteBytes(s->recordEnd, recordEndLength);
}

bool FixedWidthTextFormat::WriteRecord(int32_t n) {
  ImportExportSettings* s = settings;
  if (s->writeLineNumbers) {
    char number[16];
    const int32_t length = std::snprintf(number, sizeof number, "%d", int(batchStart + n + 1));
    // Line numbers are right-aligned in 8 bytes: 42 gets six pad bytes before it.
    AppendFill(s->numberPad[0], kLineNumberWidth - length);
    AppendBytes(number, length);
    AppendBytes(s->fieldEnd, fieldEndLength);
  }
  for (ImportExportColumn* c = s->exportColumns; c; c = c->next) {
    Str255 text;
    Handle handle = nullptr;
    int32_t length = 0;
    c->GetValueText(text, n, &handle, &length, false, false);
    const uint8_t* bytes = handle ? reinterpret_cast<const uint8_t*>(*handle) : text + 1;
    if (!handle) length = text[0];
    // A value longer than the column is cut at its end, so pad does not go below 0 for a column
    // with a width.
    const int32_t cut = length < c->width ? length : c->width;
    const int32_t pad = c->width - cut;
    // Texts are padded after the value, numbers, dates, Booleans and times before it. In a column
    // of width 6 the integer 1234 gets two numberPad bytes first.
    switch (c->type) {
      case kFieldAlpha: case 24: case kFieldText:
        AppendValueBytes(bytes, cut);
        AppendFill(s->alphaPad[0], pad);
        break;
      case kFieldReal: case kFieldInteger: case kFieldLongint: case kFieldInteger64:
        AppendFill(s->numberPad[0], pad);
        AppendValueBytes(bytes, cut);
        break;
      case kFieldDate: case kFieldBoolean: case kFieldTime:
        AppendFill(s->datePad[0], pad);
        AppendValueBytes(bytes, cut);
        break;
      default: break;  // pictures, BLOBs, subtables: nothing, not even padding
    }
    if (c->next) AppendBytes(s->fieldEnd, fieldEndLength);
  }
  AppendBytes(s->recordEnd, recordEndLength);
  return WritePending();
}
