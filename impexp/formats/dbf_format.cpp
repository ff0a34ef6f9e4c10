/*
 * Moves table records between a DBF file and the columns held in settings. On import, ReadHeader
 * must succeed first, since it fills fields_, dbfRecordSize and dataStart, on which ReadColumns
 * and TakeRecord rely; ReadRecord and SkipRecord both run through TakeRecord, so position and
 * count advance alike. On export the order is WriteHeader, WriteRecord for the records, then
 * WriteFooter, and DbfShapeOf gives header and records the same field widths. Both directions
 * share the character tables that EnsureFilters loads.
 */
#include "impexp/formats/dbf_format.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

constexpr int16_t kDbfExportFilter = 431;
constexpr int16_t kDbfImportFilter = 432;
constexpr int32_t kDbfHeaderSize = 32;
constexpr int32_t kDbfDescriptorSize = 32;
constexpr uint8_t kDbfHeaderEnd = 13;
constexpr uint8_t kDbfFileEnd = 26;
constexpr uint8_t kDbfLive = ' ';
constexpr int32_t kDbfMaxFields = 511;
constexpr int32_t kDbfLongintLength = 11;
// Dates written with this format keep their century.
constexpr int16_t kDbfDateFormat = 7;

struct DbfColumnShape {
  uint8_t letter;
  uint8_t length;
  uint8_t decimals;
};

// WriteHeader sums these lengths into the record size and WriteRecord pads to them, so both must
// get the same answer for a column; a width changed between the two calls would shift the fields
// that follow.
DbfColumnShape DbfShapeOf(const ImportExportColumn* c) {
  switch (c->type) {
    case kFieldAlpha: case 24: {
      int32_t length = c->ExportWidth();
      if (length <= 0) length = 80;
      // The descriptor holds the length in one byte, so a width of 300 is cut to 254 before the
      // cast, which would otherwise turn it into 44.
      if (length > 254) length = 254;
      return {'C', uint8_t(length), 0};
    }
    case kFieldTime: return {'C', 8, 0};
    case kFieldText: return {'C', 80, 0};
    case kFieldReal: return {'F', 16, 2};
    case kFieldInteger: return {'N', 10, 0};
    case kFieldLongint: return {'N', uint8_t(kDbfLongintLength), 0};
    case kFieldInteger64: return {'N', 20, 0};
    case kFieldDate: return {'D', 8, 0};
    case kFieldBoolean: return {'L', 1, 0};
    default: return {'C', 0, 0};  // pictures and BLOBs hold nothing
  }
}

bool DbfIsTextColumn(uint8_t type) { return type == kFieldAlpha || type == kFieldText || type == 24; }

// Spaces and zero bytes both count as padding. A field of padding alone gives an empty string,
// because the two ends stop where they meet.
std::string DbfTrimmed(const uint8_t* bytes, int32_t length, bool leading) {
  int32_t from = 0, to = length;
  if (leading)
    while (from < to && (bytes[from] == ' ' || bytes[from] == 0)) ++from;
  while (to > from && (bytes[to - 1] == ' ' || bytes[to - 1] == 0)) --to;
  return std::string(reinterpret_cast<const char*>(bytes + from), size_t(to - from));
}

// Returns -1 as soon as a byte is not a digit, so a blank date part is told apart from a real 0.
// Callers pass 2 or 4 digits, which cannot overflow the value.
int32_t DbfDigits(const uint8_t* bytes, int32_t count) {
  int32_t value = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return -1;
    value = value * 10 + (bytes[i] - '0');
  }
  return value;
}

}  // namespace

// --- Filters ------------------------------------------------------------------

void DbfFormat::EnsureFilters() {
  if (filtersLoaded_) return;
  // Set before the lookups, so that a missing resource is looked for once and not again for each
  // string.
  filtersLoaded_ = true;
  Handle out = FetchResource(FourCC("CFLT"), kDbfExportFilter);
  if (out && *out && HandleByteSize(out) >= 256) {
    std::memcpy(exportFilter_, *out, 256);
    hasExportFilter_ = true;
  }
  Handle in = FetchResource(FourCC("CFLT"), kDbfImportFilter);
  if (in && *in && HandleByteSize(in) >= 256) {
    std::memcpy(importFilter_, *in, 256);
    hasImportFilter_ = true;
  } else if (hasExportFilter_) {
    // The inverse of the export table, later entries winning; the bytes no
    // entry reaches stay themselves.
    for (int32_t i = 0; i < 256; ++i) importFilter_[i] = uint8_t(i);
    // If 200 and 210 both export as 65, then 65 is imported as 210, since the higher index is
    // stored last.
    for (int32_t i = 0; i < 256; ++i) importFilter_[exportFilter_[i]] = uint8_t(i);
    hasImportFilter_ = true;
  }
}

bool DbfFormat::WriteFiltered(const uint8_t* bytes, int32_t count, bool stopAtZero) {
  EnsureFilters();
  uint8_t chunk[256];
  // Kept outside the chunk loop, so that a zero met in one chunk of 256 bytes still blanks the
  // chunks after it.
  bool ended = false;
  for (int32_t done = 0; done < count;) {
    const int32_t n = count - done < 256 ? count - done : 256;
    for (int32_t i = 0; i < n; ++i) {
      uint8_t c = hasExportFilter_ ? exportFilter_[bytes[done + i]] : bytes[done + i];
      if (ended) c = 0;
      if (stopAtZero && c == 0) ended = true;
      chunk[i] = c;
    }
    if (!WriteBytes(chunk, n)) return false;
    done += n;
  }
  return true;
}

// Being const it cannot load the tables itself: EnsureFilters must have run, or the bytes stay as
// they are.
void DbfFormat::Filter(uint8_t* bytes, int32_t count) const {
  if (!hasImportFilter_) return;
  for (int32_t i = 0; i < count; ++i) bytes[i] = importFilter_[bytes[i]];
}

// --- Reading --------------------------------------------------------------------

int16_t DbfFormat::ReadHeader() {
  MoveReader(0);
  fields_.clear();
  uint8_t head[kDbfHeaderSize];
  // A refusal leaves no half-read fields behind and puts the reader back at the start of the file.
  auto refuse = [&]() -> int16_t {
    fields_.clear();
    MoveReader(0);
    return kNotThisFormat;
  };
  if (!ReadRawBytes(head, kDbfHeaderSize)) return refuse();
  if (int8_t(head[0]) < 3) return refuse();
  const uint32_t records = LoadLE32(head + 4);
  const int32_t headerSize = LoadLE16(head + 8);
  const int32_t recordSize = LoadLE16(head + 10);
  // Every size the header gives must fit in the file before it is used.
  if (headerSize < kDbfHeaderSize + 1 || headerSize > fileSize || recordSize < 1) return refuse();
  // Computed in 64 bits, since the record count may use 32 bits and the record size 16, and their
  // product would overflow 32.
  if (int64_t(headerSize) + int64_t(records) * recordSize > int64_t(fileSize)) return refuse();
  int32_t position = kDbfHeaderSize, lengths = 0;
  for (;;) {
    if (position >= headerSize) return refuse();
    uint8_t descriptor[kDbfDescriptorSize];
    // One byte is read first because the list ends with a single byte, not with a whole
    // descriptor. If it is not the end mark, it is the first byte of the name and the other 31
    // follow.
    if (!ReadRawBytes(descriptor, 1)) return refuse();
    if (descriptor[0] == kDbfHeaderEnd) break;
    if (position + kDbfDescriptorSize > headerSize || int32_t(fields_.size()) >= kDbfMaxFields) return refuse();
    if (!ReadRawBytes(descriptor + 1, kDbfDescriptorSize - 1)) return refuse();
    FieldInfo info = {};
    std::memcpy(info.name, descriptor, 11);
    info.name[11] = 0;
    info.letter = descriptor[11];
    info.length = descriptor[16];
    info.decimals = descriptor[17];
    lengths += info.length;
    fields_.push_back(info);
    position += kDbfDescriptorSize;
  }
  // The extra 1 is the deletion byte. This check keeps TakeRecord inside its buffer, since it
  // steps through the record by these lengths without testing them again: fields of 10 and 8 need
  // a record size of at least 19.
  if (lengths + 1 > recordSize) return refuse();
  columnCount = int16_t(fields_.size());
  dbfRecordSize = uint16_t(recordSize);
  headerRecords_ = records;
  // Records start where the header size says, even if the end mark came earlier.
  dataStart = headerSize;
  recordCount = int32_t(records);
  return 0;
}

int16_t DbfFormat::ReadColumns() {
  batchStart = kNoBatch;
  nextRecord = 0;
  EnsureFilters();
  for (const FieldInfo& info : fields_) {
    uint8_t name[12];
    std::memcpy(name, info.name, 12);
    Filter(name, 11);
    Str255 text;
    text[0] = 0;
    // The end of the name is sought in the unfiltered bytes, as the table might map some other
    // byte to 0 or 0 to something else. text[0] is the Pascal length and serves as the index too.
    while (text[0] < 11 && info.name[text[0]] != 0) {
      text[text[0] + 1] = name[text[0]];
      ++text[0];
    }
    // Letters without a case below, 'C' among them, stay alpha. An N field of 11 without decimals
    // becomes a longint, while the N 20 written for an 8-byte number comes back as a real.
    uint8_t type = kFieldAlpha;
    switch (info.letter) {
      case 'D': type = kFieldDate; break;
      case 'F': type = kFieldReal; break;
      case 'L': type = kFieldBoolean; break;
      // Numbers longer than a longint's text hold more than a longint.
      case 'N': type = info.decimals > 0 || info.length > kDbfLongintLength ? kFieldReal : kFieldLongint; break;
      default: break;
    }
    settings->AppendImportColumnAtEnd(type, text, info.length);
  }
  MoveReader(dataStart);
  return 1;
}

// Reads on until a live record is found, and stores its fields when asked. The end can be reported
// together with a record, when that record is the last in the file, or without one, when only
// deleted records were left; took and nextRecord tell the two apart.
int16_t DbfFormat::TakeRecord(bool store, bool* took) {
  *took = false;
  const int32_t index = nextRecord - batchStart;
  std::vector<uint8_t> record(dbfRecordSize);
  for (;;) {
    // The physical index comes from the reader's position, not from nextRecord, which leaves
    // deleted records out. The division is sound because ReadHeader refuses a record size below 1.
    const int64_t physical = (int64_t(ReaderPosition()) - dataStart) / dbfRecordSize;
    if (physical >= int64_t(headerRecords_) || !ReadRawBytes(record.data(), dbfRecordSize)) {
      recordCount = nextRecord;
      return kEndOfDocument;
    }
    if (record[0] == kDbfLive) break;
  }
  if (store) {
    EnsureFilters();
    int32_t offset = 1;
    ImportExportColumn* c = settings->importColumns;
    // Fields and columns are paired by position, and the conversion follows the column's type, not
    // the letter in the file. Fields beyond the last column are dropped.
    for (size_t f = 0; f < fields_.size() && c; ++f, c = c->next) {
      uint8_t* bytes = record.data() + offset;
      const int32_t length = fields_[f].length;
      offset += length;
      std::string text;
      if (DbfIsTextColumn(c->type)) {
        Filter(bytes, length);
        // The padding of the fixed length is no part of the value.
        text = DbfTrimmed(bytes, length, false);
      } else if (c->type == kFieldDate) {
        // "20240315" gives year 2024, month 3 and day 15. A field that is short, blank or not
        // numeric leaves the text empty, and that empty text is still stored.
        const int32_t year = length >= 8 ? DbfDigits(bytes, 4) : -1;
        const int32_t month = length >= 8 ? DbfDigits(bytes + 4, 2) : -1;
        const int32_t day = length >= 8 ? DbfDigits(bytes + 6, 2) : -1;
        if (year >= 0 && month >= 0 && day >= 0) {
          DateRec date = {int16_t(day), int16_t(month), int16_t(year)};
          Str255 out;
          DateToText(&date, out, 0);
          text.assign(reinterpret_cast<const char*>(out + 1), out[0]);
        }
      } else if (c->type == kFieldBoolean) {
        // The letter is turned into the language's own word for true or false, as StoreText takes
        // text. Whatever is not T or Y in either case, a blank included, counts as false.
        const uint8_t b = length > 0 ? bytes[0] : 'F';
        Str255 word;
        BooleanToText(b == 'T' || b == 'Y' || b == 't' || b == 'y' ? 1 : 0, word);
        text.assign(reinterpret_cast<const char*>(word + 1), word[0]);
      } else {
        text = DbfTrimmed(bytes, length, true);
      }
      c->StoreText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), index, false);
    }
  }
  *took = true;
  ++nextRecord;
  const int64_t physical = (int64_t(ReaderPosition()) - dataStart) / dbfRecordSize;
  if (physical >= int64_t(headerRecords_)) {
    // The record read is the last: the count is now exact.
    recordCount = nextRecord;
    return kEndOfDocument;
  }
  GrowEstimate();
  return 0;
}

int16_t DbfFormat::ReadRecord() {
  bool took = false;
  return TakeRecord(true, &took);
}

int16_t DbfFormat::SkipRecord() {
  // A skip that reached the last record has still skipped it.
  bool took = false;
  const int16_t result = TakeRecord(false, &took);
  return took ? 0 : result;
}

// --- Writing --------------------------------------------------------------------

bool DbfFormat::WriteHeader() {
  EnsureFilters();
  written_ = 0;
  // The record size starts at 1 for the deletion byte that opens the record.
  int32_t columns = 0, recordSize = 1;
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) {
    // The numbers go out as plain numbers and dates as text that keeps
    // the century.
    if (c->type == kFieldReal || c->type == kFieldInteger || c->type == kFieldLongint || c->type == kFieldInteger64)
      c->displayFormat[0] = 0;
    if (c->type == kFieldDate) c->dateTimeFormat = kDbfDateFormat;
    recordSize += DbfShapeOf(c).length;
    ++columns;
  }
  // The record size has 16 bits in the header. The field limit also keeps the header size within
  // 16 bits: 511 fields give 32 * 511 + 33 = 16385.
  if (columns > kDbfMaxFields || recordSize > 0xFFFF) return false;
  uint8_t head[kDbfHeaderSize] = {};
  head[0] = 3;
  DateRecord today = {};
  SecondsToDateRecord(uint32_t(ReadUnixSeconds() + 2082844800LL), &today);
  head[1] = uint8_t(today.year >= 1900 ? today.year - 1900 : 0);
  head[2] = uint8_t(today.month);
  head[3] = uint8_t(today.day);
  // A negative recordCount is an estimate, so its absolute value is written for now; WriteFooter
  // corrects it if the records written differ.
  StoreLE32(head + 4, uint32_t(recordCount < 0 ? -recordCount : recordCount));
  StoreLE16(head + 8, uint16_t(kDbfDescriptorSize * columns + kDbfHeaderSize + 1));
  StoreLE16(head + 10, uint16_t(recordSize));
  if (!WriteBytes(head, kDbfHeaderSize)) return false;
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) {
    const DbfColumnShape shape = DbfShapeOf(c);
    Str255 name;
    c->GetName(name);
    uint8_t descriptor[kDbfDescriptorSize] = {};
    // At most 10 name bytes leave the eleventh as the closing 0. For a name of 2 bytes, the write
    // below sends descriptor bytes 2 to 31, so the letter still lands at offset 11.
    const int32_t n = name[0] < 10 ? name[0] : 10;
    if (!WriteFiltered(name + 1, n, true)) return false;
    descriptor[11] = shape.letter;
    descriptor[16] = shape.length;
    descriptor[17] = shape.decimals;
    // The name's bytes went out already: the rest of its 11 bytes are 0.
    if (!WriteBytes(descriptor + n, kDbfDescriptorSize - n)) return false;
  }
  const uint8_t end = kDbfHeaderEnd;
  return WriteBytes(&end, 1);
}

bool DbfFormat::WriteRecord(int32_t n) {
  const uint8_t live = kDbfLive;
  if (!WriteBytes(&live, 1)) return false;
  const uint8_t alphaPad = settings->alphaPad[0] ? settings->alphaPad[0] : ' ';
  const uint8_t numberPad = settings->numberPad[0] ? settings->numberPad[0] : ' ';
  std::string field;
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) {
    const DbfColumnShape shape = DbfShapeOf(c);
    const int32_t length = shape.length;
    // Such a column has a descriptor but takes no room in the record.
    if (length == 0) continue;
    field.assign(size_t(length), ' ');
    bool filtered = false;
    switch (shape.letter) {
      case 'C': {
        Str255 text;
        Handle handle = nullptr;
        int32_t count = 0;
        c->GetValueText(text, n, &handle, &count, false, false);
        // GetValueText hands back either a handle with its byte count or a short Pascal string, so
        // the length has to come from the same source as the bytes.
        const char* bytes = handle ? *handle : reinterpret_cast<const char*>(text + 1);
        if (!handle) count = text[0];
        if (count > length) count = length;
        field.assign(bytes, size_t(count));
        field.append(size_t(length - count), char(alphaPad));
        filtered = true;
        break;
      }
      case 'F': case 'N': {
        Str255 text;
        c->GetValueText(text, n, nullptr, nullptr, false, false);
        std::string number(reinterpret_cast<const char*>(text + 1), text[0]);
        for (char& ch : number)
          if (ch == ',') ch = '.';
        if (int32_t(number.size()) > length) number.resize(size_t(length));
        // Numbers are aligned to the right: "12,5" in an F field of 16 becomes 12 pad bytes and
        // then "12.5".
        field.assign(size_t(length) - number.size(), char(numberPad));
        field += number;
        break;
      }
      case 'D': {
        TaggedValue v;
        c->GetValue(&v, n);
        if (v.tag == kTagDate) {
          const DateRec date = ValueDate(&v);
          if (date.year > 0 && date.month > 0 && date.day > 0) {
            char digits[16];
            // The remainders hold the result to exactly 8 characters. A date that fails the test
            // above keeps the spaces set earlier, which TakeRecord reads back as an empty text.
            std::snprintf(digits, sizeof digits, "%04d%02d%02d", int(date.year % 10000), int(date.month % 100),
                          int(date.day % 100));
            field.assign(digits, 8);
          }
        }
        ClearValue(&v);
        break;
      }
      case 'L': {
        TaggedValue v;
        c->GetValue(&v, n);
        field.assign(1, v.tag == kTagBoolean && ValueBoolean(&v) ? 'T' : 'F');
        ClearValue(&v);
        break;
      }
      default: break;
    }
    // Only C fields pass through the character table, their padding included. Digits, dates and
    // the T or F go out unmapped, just as TakeRecord filters text columns alone.
    const bool ok = filtered ? WriteFiltered(reinterpret_cast<const uint8_t*>(field.data()), length, false)
                             : WriteBytes(field.data(), length);
    if (!ok) return false;
  }
  // Raised only after the whole record went out, so a record that failed midway is not counted.
  ++written_;
  return true;
}

bool DbfFormat::WriteFooter() {
  const uint8_t end = kDbfFileEnd;
  if (!WriteBytes(&end, 1) || !writer) return false;
  // The count describes the records the file holds, also after a stop.
  const int32_t announced = recordCount < 0 ? -recordCount : recordCount;
  if (written_ == announced) return true;
  // The count sits at offset 4 of the header. If 100 records were announced and 40 written, 40 is
  // stored there, and the writer then returns to the end of the file.
  const int32_t at = writer->GetPosition();
  uint8_t count[4];
  StoreLE32(count, uint32_t(written_));
  return writer->SetPosition(4) == 0 && WriteBytes(count, 4) && writer->SetPosition(at) == 0;
}
