/*
 * Reads and writes table data as SYLK text, one cell to a line on export. ReadHeader accepts a
 * file by its last and first lines, ReadColumns derives the columns and a record estimate from the
 * first row, and ReadRow gathers the lines of a row into one record. Rows have no end mark, so
 * ReadRow stops at a value of a later row and moves the reader back to that line. lastRow_ carries
 * the row number between lines and calls, as a line may leave it out.
 */
#include "impexp/formats/sylk_format.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "impexp/formats/dif_format.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"

namespace {

constexpr int32_t kSylkMaxColumns = 511;

// One field of a cell line: its letter and its value (a doubled ";" made
// single, the quotes of a quoted value dropped), and whether the value was
// quoted.
struct SylkField {
  char letter = 0;
  std::string value;
  bool quoted = false;
};

// The fields of a line after its record type. A value runs to the next ";"
// that is not doubled; a quoted value loses its outer quotes only, as
// spreadsheets keep the quotes inside.
std::vector<SylkField> SylkFields(const std::string& line) {
  std::vector<SylkField> fields;
  // Starts past the record type letter. The line C;Y2;K"a;;b" gives Y with 2 and K with a;b, the
  // second marked as quoted.
  size_t i = 1;
  while (i < line.size()) {
    if (line[i] != ';') {
      ++i;
      continue;
    }
    ++i;
    if (i >= line.size()) break;
    SylkField field;
    field.letter = line[i++];
    while (i < line.size()) {
      if (line[i] == ';') {
        if (i + 1 < line.size() && line[i + 1] == ';') {
          field.value.push_back(';');
          i += 2;
          continue;
        }
        break;
      }
      field.value.push_back(line[i++]);
    }
    if (!field.value.empty() && field.value[0] == '"') {
      // Kept after the quotes are gone because ReadColumns guesses a type for quoted values only.
      field.quoted = true;
      field.value.erase(0, 1);
      if (!field.value.empty() && field.value.back() == '"') field.value.pop_back();
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

bool SylkHasValue(const std::vector<SylkField>& fields) {
  for (const SylkField& f : fields)
    if (f.letter == 'K') return true;
  return false;
}

// Characters other than digits are passed over and an empty text gives 0. The limit keeps the
// result below 1000000000, so it cannot overflow.
int32_t SylkNumber(const std::string& text) {
  int32_t value = 0;
  for (char c : text)
    if (c >= '0' && c <= '9' && value < 100000000) value = value * 10 + (c - '0');
  return value;
}

bool SylkIsCellLine(const std::string& line) { return !line.empty() && (line[0] == 'C' || line[0] == 'F'); }

bool SylkIsEndLine(const std::string& line) { return line == "E"; }

}  // namespace

bool SylkFormat::ReadSylkLine(std::string* line) {
  if (!ReadDocumentLine(this, line)) return false;
  // The writer's texts went out in the Windows character set on platform 2.
  FromWindows(reinterpret_cast<uint8_t*>(line->data()), int32_t(line->size()));
  return true;
}

int16_t SylkFormat::ReadHeader() {
  const int32_t start = ReaderPosition();
  uint8_t tail[5] = {0};
  bool ends = false;
  if (fileSize >= 3) {
    // The bytes are placed at the end of tail, so tail[2] to tail[4] hold the file's last three
    // for either size. The patterns are an E line between CR, CR LF or LF line ends.
    const int32_t n = fileSize >= 5 ? 5 : 3;
    MoveReader(fileSize - n);
    if (ReadRawBytes(tail + 5 - n, n)) {
      ends = (tail[2] == 13 && tail[3] == 'E' && tail[4] == 13) ||
             (tail[0] == 13 && tail[1] == 10 && tail[2] == 'E' && tail[3] == 13 && tail[4] == 10) ||
             (tail[2] == 10 && tail[3] == 'E' && tail[4] == 10);
    }
  }
  MoveReader(start);
  if (!ends) return kNotThisFormat;
  std::string first;
  if (!ReadDocumentLine(this, &first) || first.compare(0, 3, "ID;") != 0) {
    MoveReader(start);
    return kNotThisFormat;
  }
  dataStart = ReaderPosition();
  return 0;
}

int16_t SylkFormat::ReadColumns() {
  batchStart = kNoBatch;
  nextRecord = 0;
  MoveReader(dataStart);
  int32_t y = 0, x = 1, columns = 0;
  int32_t end = dataStart;
  int16_t result = 0;
  std::string line;
  for (;;) {
    // Taken before each line, so after the loop it is the start of the line that stopped the scan,
    // and end - dataStart is the size of the first row.
    end = ReaderPosition();
    if (!ReadSylkLine(&line)) break;
    if (SylkIsEndLine(line)) {
      result = kEndOfDocument;
      break;
    }
    if (!SylkIsCellLine(line)) continue;
    const std::vector<SylkField> fields = SylkFields(line);
    // Lines without a value (formats) only move the position.
    const bool valued = SylkHasValue(fields);
    bool otherRow = false;
    for (const SylkField& f : fields) {
      if (f.letter == 'Y') {
        y = SylkNumber(f.value);
        x = 1;
      }
      if (valued && y > 1) {
        otherRow = true;
        break;
      }
      if (f.letter == 'X') x = SylkNumber(f.value);
      if (f.letter == 'K' && x >= 1 && x <= kSylkMaxColumns) {
        // A cell left empty before this one still holds its place.
        for (; columns < x - 1; ++columns) settings->AppendImportColumnAtEnd(kFieldAlpha, nullptr, 0);
        // With one column so far and a value at X4, the loop adds two alpha columns and the fourth
        // is typed from its value. A column that exists already keeps its type.
        if (columns == x - 1) {
          uint8_t type = kFieldReal;
          if (f.quoted) {
            Str255 text;
            text[0] = uint8_t(f.value.size() > 255 ? 255 : f.value.size());
            std::memcpy(text + 1, f.value.data(), text[0]);
            type = GuessType(text);
          }
          settings->AppendImportColumnAtEnd(type, nullptr, 0);
          ++columns;
        }
        ++x;
      }
    }
    if (otherRow) break;
  }
  // With 10000 bytes of data and a first row of 100 bytes this gives -100, an estimate. A count
  // above 0 is kept.
  if (recordCount < 1 && end > dataStart) recordCount = -((fileSize - dataStart) / (end - dataStart));
  lastRow_ = 0;
  MoveReader(dataStart);
  return result;
}

// Storing and skipping share this path, so both track rows and count records alike. A row missing
// from the file becomes an empty record: when record 1 is done and Y4 comes next, two calls return
// at once for rows 2 and 3, and the one after them reads the cells.
int16_t SylkFormat::ReadRow(bool store) {
  const int32_t index = nextRecord - batchStart;
  const int32_t row = nextRecord + 1;
  // After a rewind the row of the earlier pass would make a first line without a Y look like a
  // later row.
  if (ReaderPosition() == dataStart) lastRow_ = 0;
  ImportExportColumn* column = settings->importColumns;
  bool seen = false;
  std::string line;
  for (;;) {
    const int32_t lineStart = ReaderPosition();
    if (!ReadSylkLine(&line) || SylkIsEndLine(line)) {
      // The last record counts only if a line with a value was met, so trailing format lines add
      // none.
      if (seen) ++nextRecord;
      recordCount = nextRecord;
      return kEndOfDocument;
    }
    if (!SylkIsCellLine(line)) continue;
    const std::vector<SylkField> fields = SylkFields(line);
    // The row is settled before any field is used, as it decides whether the line belongs to this
    // record. The old one is kept because a line of a later row is read again.
    const int32_t rowBefore = lastRow_;
    for (const SylkField& f : fields)
      if (f.letter == 'Y') lastRow_ = SylkNumber(f.value);
    if (!SylkHasValue(fields)) continue;  // a format line
    if (lastRow_ > row) {
      // The line opens a later row: this record ends before it.
      lastRow_ = rowBefore;
      MoveReader(lineStart);
      ++nextRecord;
      GrowEstimate();
      return 0;
    }
    seen = true;
    for (const SylkField& f : fields) {
      if (f.letter == 'Y') {
        column = settings->importColumns;
      } else if (f.letter == 'X') {
        const int32_t x = SylkNumber(f.value);
        column = settings->importColumns;
        // An X past the last column leaves column null, and values there are dropped until another
        // X or Y sets it.
        for (int32_t k = 1; column && k < x; ++k) column = column->next;
      } else if (f.letter == 'K') {
        if (store && column && !f.value.empty())
          column->StoreText(reinterpret_cast<const uint8_t*>(f.value.data()), int32_t(f.value.size()), index, false);
        if (column) column = column->next;
      }
    }
  }
}

int16_t SylkFormat::ReadRecord() { return ReadRow(true); }

int16_t SylkFormat::SkipRecord() { return ReadRow(false); }

// --- Writing --------------------------------------------------------------------

bool SylkFormat::WriteHeader() {
  Str255 producer;
  ImportExportProducerText(producer);
  return WriteBytes("ID;P", 4) && WriteText(producer + 1, producer[0]) && WriteLineEnd();
}

namespace {

// A ";" inside a value is doubled: a single one would end the field.
std::string SylkQuoted(const char* bytes, int32_t count) {
  std::string quoted = "\"";
  for (int32_t i = 0; i < count; ++i) {
    quoted.push_back(bytes[i]);
    if (bytes[i] == ';') quoted.push_back(';');
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

bool SylkFormat::WriteQuoted(const char* bytes, int32_t count) {
  const std::string quoted = SylkQuoted(bytes, count);
  return WriteText(reinterpret_cast<const uint8_t*>(quoted.data()), int32_t(quoted.size()));
}

bool SylkFormat::WriteCellValue(ImportExportColumn* c, int32_t n) {
  Str255 text;
  Handle handle = nullptr;
  int32_t length = 0;
  c->GetValueText(text, n, &handle, &length, false, false);
  switch (c->type) {
    case kFieldAlpha: case kFieldDate: case kFieldBoolean: case kFieldTime: case 24:
      return WriteQuoted(reinterpret_cast<const char*>(text + 1), text[0]);
    case kFieldReal: {
      // Only the first comma becomes a point: 3,5 goes out as 3.5.
      for (int32_t i = 1; i <= text[0]; ++i) {
        if (text[i] == ',') {
          text[i] = '.';
          break;
        }
      }
      return WriteBytes(text + 1, text[0]);
    }
    case kFieldInteger: case kFieldLongint: case kFieldInteger64: return WriteBytes(text + 1, text[0]);
    case kFieldText:
      // Without a handle the cell stays empty after K, and ReadRow stores nothing for an empty
      // value.
      if (!handle) return true;
      return WriteQuoted(*handle, length);
    default: return true;  // pictures, BLOBs, subtables: nothing after K
  }
}

bool SylkFormat::WriteRecord(int32_t n) {
  int32_t x = 1;
  bool ok = true;
  for (ImportExportColumn* c = settings->exportColumns; c && ok; c = c->next, ++x) {
    // Only the first cell names the row, which the reader keeps for the cells after it. With
    // batchStart 200 and n 4 it is Y205.
    char head[48];
    const int length = x == 1 ? std::snprintf(head, sizeof head, "C;Y%d;X1;K", int(batchStart + n + 1))
                              : std::snprintf(head, sizeof head, "C;X%d;K", int(x));
    ok = WriteBytes(head, length) && WriteCellValue(c, n) && WriteLineEnd();
  }
  return ok;
}

// ReadHeader looks for this E line in the file's last bytes, so nothing may be written after it.
bool SylkFormat::WriteFooter() { return WriteBytes("E", 1) && WriteLineEnd(); }
