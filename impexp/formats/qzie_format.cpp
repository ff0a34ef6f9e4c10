/*
 * Reads and writes QZIE files for import and export runs. On import ReadHeader checks the head and
 * keeps the column descriptors, ReadColumns turns them into import columns, and records are then
 * taken in order from dataStart. ReadColumns relies on the columns_, headerRecords_ and dataStart
 * that ReadHeader left. On export the head announces a record count, written_ counts the records
 * that followed, and WriteFooter corrects the head when the two differ.
 */
#include "impexp/formats/qzie_format.h"

#include <cstring>

#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

constexpr int32_t kQzieHeadSize = 20;
// Three 4-byte numbers and two single bytes come before the count: 4 + 4 + 4 + 1 + 1 = 14.
// WriteFooter seeks to this offset.
constexpr int32_t kQzieRecordCountAt = 14;
constexpr int32_t kQzieMaxColumns = 511;
constexpr uint16_t kQzieMaxText = 32767;

}  // namespace

// --- Reading --------------------------------------------------------------------

int16_t QzieFormat::ReadHeader() {
  batchStart = kNoBatch;
  nextRecord = 0;
  columns_.clear();
  MoveReader(0);
  uint8_t head[kQzieHeadSize];
  // A refusal drops the descriptors gathered so far and rewinds, so nothing of a half-read head
  // stays behind.
  auto refuse = [&]() -> int16_t {
    columns_.clear();
    MoveReader(0);
    return kNotThisFormat;
  };
  if (!ReadRawBytes(head, kQzieHeadSize)) return refuse();
  if (LoadLE32(head) != FourCC("QZIE") || LoadLE32(head + 8) != kQzieFormatVersion) return refuse();
  const int32_t records = int32_t(LoadLE32(head + kQzieRecordCountAt));
  const int32_t count = LoadLE16(head + 18);
  if (records < 0 || count > kQzieMaxColumns) return refuse();
  for (int32_t i = 0; i < count; ++i) {
    ColumnInfo info = {};
    uint8_t type[2];
    if (!ReadRawBytes(info.name, 1) || !ReadRawBytes(info.name + 1, info.name[0]) || !ReadRawBytes(type, 2))
      return refuse();
    info.type = LoadLE16(type);
    columns_.push_back(info);
  }
  dataStart = ReaderPosition();
  // Every record takes at least its 4-byte length.
  if (int64_t(records) * 4 > int64_t(fileSize) - dataStart) return refuse();
  swapValues = head[12] == 0 ? 1 : 0;
  headerRecords_ = records;
  MoveReader(12);
  return 0;
}

int16_t QzieFormat::ReadColumns() {
  batchStart = kNoBatch;
  nextRecord = 0;
  // The count is taken as exact: ReadBodyLength stops there even when more bytes follow.
  recordCount = headerRecords_;
  for (const ColumnInfo& info : columns_) settings->AppendImportColumnAtEnd(uint8_t(info.type), info.name, 0);
  MoveReader(dataStart);
  return 0;
}

bool QzieFormat::ReadBodyLength(int32_t* length) {
  uint8_t bytes[4];
  if (nextRecord >= recordCount || !ReadRawBytes(bytes, 4)) return false;
  *length = int32_t(LoadLE32(bytes));
  // A stored length of 0x80000000 or more turns negative and is refused. The position is already
  // past the length bytes, so the difference is what is left for the body.
  return *length >= 0 && *length <= fileSize - ReaderPosition();
}

// The last record is stored and counted like the others but already answers kEndOfDocument. A body
// that cannot be read gives the same answer, with nextRecord unchanged and recordCount lowered to
// it.
int16_t QzieFormat::ReadRecord() {
  int32_t length = 0;
  if (!ReadBodyLength(&length)) {
    recordCount = nextRecord;
    return kEndOfDocument;
  }
  // An empty body still asks for one byte, so a null handle means a failed allocation and not an
  // empty record.
  Handle body = AllocHandle(length > 0 ? length : 1);
  if (body && !ReadRawBytes(reinterpret_cast<uint8_t*>(*body), length)) {
    FreeHandle(body);
    recordCount = nextRecord;
    return kEndOfDocument;
  }
  // Without memory for the body the record's values stay undefined.
  if (!body) MoveReader(ReaderPosition() + length);
  MemStream values;
  MemStreamOpenOnHandleWithLength(&values, swapValues, body, body ? length : 0);
  const int32_t index = nextRecord - batchStart;
  for (ImportExportColumn* c = settings->importColumns; c; c = c->next) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    // A value that cannot be read ends this record's values only; the whole body has left the
    // file, so the next record still starts at the right place.
    if (MemStreamReadValue(&values, &v) != 0) break;
    c->StoreValue(&v, index);
    ClearValue(&v);
  }
  MemStreamDispose(&values);
  ++nextRecord;
  if (nextRecord == recordCount) return kEndOfDocument;
  GrowEstimate();
  return 0;
}

// Unlike ReadRecord this answers 0 for the last record too; the call after it reports the end.
int16_t QzieFormat::SkipRecord() {
  int32_t length = 0;
  if (!ReadBodyLength(&length)) {
    recordCount = nextRecord;
    return kEndOfDocument;
  }
  MoveReader(ReaderPosition() + length);
  ++nextRecord;
  GrowEstimate();
  return 0;
}

// --- Writing --------------------------------------------------------------------

bool QzieFormat::WriteHeader() {
  written_ = 0;
  int32_t count = 0;
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) ++count;
  if (count > kQzieMaxColumns) return false;
  uint8_t head[kQzieHeadSize] = {};
  StoreLE32(head, FourCC("QZIE"));
  StoreLE32(head + 4, kImportExportHostVersion);
  StoreLE32(head + 8, kQzieFormatVersion);
  head[12] = 1;
  head[13] = 0;
  // An estimate is held as a negative number, so -120 is announced as 120.
  StoreLE32(head + kQzieRecordCountAt, uint32_t(recordCount < 0 ? -recordCount : recordCount));
  StoreLE16(head + 18, uint16_t(count));
  if (!WriteBytes(head, kQzieHeadSize)) return false;
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) {
    Str255 name;
    c->GetName(name);
    uint8_t type[2];
    StoreLE16(type, c->type);
    if (!WriteBytes(name, name[0] + 1) || !WriteBytes(type, 2)) return false;
  }
  return true;
}

// The values are gathered in memory because their length goes before them; a value that fails
// therefore leaves nothing of its record in the file.
bool QzieFormat::WriteRecord(int32_t n) {
  MemStream values;
  MemStreamOpen(&values, 0, 1);
  bool ok = true;
  for (ImportExportColumn* c = settings->exportColumns; c && ok; c = c->next) {
    TaggedValue v;
    c->GetValue(&v, n);
    // 16-bit integers have no payload of their own in the value stream.
    if (v.tag == kTagInteger) MakeRealValue(&v, ValueInteger(&v));
    // A text's length is read back as a signed 16-bit number: a longer text
    // would lose the rest of the record, so it is cut.
    if (v.tag == kTagText && ValueTextLength(&v) > kQzieMaxText) SetValueTextLength(&v, kQzieMaxText);
    ok = MemStreamWriteValue(&values, &v) == 0;
    ClearValue(&v);
    if (EngineError != 0) ok = false;
  }
  if (ok) {
    const int32_t length = MemStreamLength(&values);
    uint8_t bytes[4];
    StoreLE32(bytes, uint32_t(length));
    ok = WriteBytes(bytes, 4) && (length == 0 || WriteBytes(MemStreamLock(&values), length));
  }
  MemStreamDispose(&values);
  if (ok) ++written_;
  return ok;
}

bool QzieFormat::WriteFooter() {
  // If 120 records were announced and 97 written, 97 replaces the head's count and the writer
  // returns to where it was.
  const int32_t announced = recordCount < 0 ? -recordCount : recordCount;
  if (written_ == announced || !writer) return writer != nullptr;
  const int32_t at = writer->GetPosition();
  uint8_t count[4];
  StoreLE32(count, uint32_t(written_));
  return writer->SetPosition(kQzieRecordCountAt) == 0 && WriteBytes(count, 4) && writer->SetPosition(at) == 0;
}
