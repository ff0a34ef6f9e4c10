/*
 * Carries what the import and export formats share: buffered reading, splitting text into fields
 * and lines, moving among records, and writing through a character table. With a reader the object
 * imports: Refill fills one read-ahead, and the field and line readers share its position, so
 * going back is done by MoveReader and not on the stream. Without a reader it exports:
 * RewindRecords counts the records and LoadNextExportRecord fills the columns' batch elements.
 * Output is written at once or gathered in a pending buffer that WritePending sends. Both
 * directions count with nextRecord and recordCount.
 */
#include "impexp/formats/import_export_format.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "impexp/runs/form_columns.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"
#include "impexp/support/character_maps.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr int32_t kLongFieldMaximum = 32767;
constexpr int32_t kShortField = 255;
constexpr int32_t kCrLfProbe = 65536;

// The running match of one end string: a mismatch goes back to its start
// without trying the current byte again.
struct EndMatcher {
  const uint8_t* end;
  uint8_t length;
  uint8_t at = 0;
  EndMatcher(const uint8_t* e) : end(e), length(e ? DelimiterLength(e) : 0) {}
  bool Step(uint8_t byte) {
    // A null or empty end string has length 0 and matches nothing.
    if (length == 0) return false;
    if (byte == end[at]) {
      if (++at == length) return true;
    } else {
      at = 0;
    }
    return false;
  }
};

}  // namespace

// An end string has at most 4 bytes and stops at a zero byte, so one that uses all 4 needs no
// closing zero.
uint8_t DelimiterLength(const uint8_t* bytes) {
  uint8_t n = 0;
  while (n < 4 && bytes[n] != 0) ++n;
  return n;
}

ImportExportFormat::ImportExportFormat(ImportExportSettings* s) : settings(s) {}

// The reader is what makes this an import: methods such as NextRecord and SeekRecord take a null
// reader to mean an export.
ImportExportFormat::ImportExportFormat(ImportExportSettings* s, int32_t size)
    : settings(s), reader(s ? s->stream : nullptr), fileSize(size) {}

// The order of the tests decides: the first batch has 50 records even with pictures, and later
// ones with both pictures and texts have 20.
int32_t ImportExportFormat::BatchSize() const {
  if (firstBatch) return 50;
  if (hasPictureColumns) return 20;
  if (hasTextColumns) return 50;
  return 200;
}

// --- Reading ------------------------------------------------------------------

bool ImportExportFormat::Refill() {
  if (!reader) return false;
  // The new block starts where the old one ended, so this has to come before cacheFill_ is
  // replaced.
  cacheStart_ += cacheFill_;
  cacheAt_ = 0;
  int32_t count = kCacheSize;
  int16_t err = reader->Read(cache_, &count);
  cacheFill_ = count < 0 ? 0 : count;
  // Reaching the end of the data is no error. Any other code is remembered in lastReadError, while
  // the bytes that did arrive are still used.
  if (err != 0 && err != verr::kEndOfData) lastReadError = 1;
  // Every byte taken from the file goes through the process's import map
  // once, before any reader looks at it.
  ApplyCharacterMap(ProcessImportMap(), cache_, cacheFill_);
  return cacheFill_ > 0;
}

void ImportExportFormat::MoveReader(int32_t position) {
  // An empty read-ahead says nothing of where the stream stands (another
  // format object may have read it to its end): the stream is moved.
  if (cacheFill_ > 0 && position >= cacheStart_ && position <= cacheStart_ + cacheFill_) {
    // With cacheStart_ 1000 and cacheFill_ 500, the positions 1000 to 1500 need no access to the
    // stream; 1500 just leaves the read-ahead used up, and the next read refills it.
    cacheAt_ = position - cacheStart_;
    return;
  }
  if (reader) reader->SetPosition(position);
  cacheStart_ = position;
  cacheFill_ = 0;
  cacheAt_ = 0;
}

// A request may span several refills. On false the buffer already holds the bytes up to the end of
// the file, but their number is not told.
bool ImportExportFormat::ReadRawBytes(uint8_t* buffer, int32_t n) {
  while (n > 0) {
    if (cacheAt_ >= cacheFill_ && !Refill()) return false;
    int32_t k = cacheFill_ - cacheAt_;
    if (k > n) k = n;
    std::memcpy(buffer, cache_ + cacheAt_, size_t(k));
    cacheAt_ += k;
    buffer += k;
    n -= k;
  }
  return true;
}

void ImportExportFormat::FromWindows(uint8_t* bytes, int32_t count) const {
  if (settings && settings->platform == 2 && count > 0) TextFromNative(bytes, bytes, count);
}

// Reads one field up to end A, end B or maximum kept bytes. The end string is not counted, and a
// line feed that completes neither end is dropped. Without a buffer the bytes are only counted.
// False means that the data ran out; count then still holds the bytes of a last field without an
// end, so a caller has to look at it too.
bool ImportExportFormat::TakeField(uint8_t* buffer, int32_t* count, int16_t* stop, int32_t maximum,
                                   const uint8_t* endA, const uint8_t* endB, int16_t pad) {
  *count = 0;
  *stop = kStopFull;
  if (maximum <= 0) return true;
  EndMatcher a(endA), b(endB);
  int32_t pads = 0;
  uint8_t byte = 0, last = 0;
  bool more = true;
  if (pad < 0) {
    // No fill (a delimited file's fields): the steps of the general loop
    // below, run over the read-ahead in place; every byte of an import's
    // file passes here.
    // A byte of neither end nor a line feed only resets both matchers and
    // is kept: runs of such bytes are taken whole.
    bool special[256] = {};
    special[kLF] = true;
    for (int32_t k = 0; k < a.length; ++k) special[a.end[k]] = true;
    for (int32_t k = 0; k < b.length; ++k) special[b.end[k]] = true;
    int32_t n = 0;
    for (bool done = false; !done;) {
      if (cacheAt_ >= cacheFill_ && !Refill()) {
        more = false;
        break;
      }
      const uint8_t* at = cache_ + cacheAt_;
      const uint8_t* const end = cache_ + cacheFill_;
      while (at < end) {
        const uint8_t* const run = at;
        // Bounded by the read-ahead and by the room left, so the copy cannot pass maximum.
        const uint8_t* const limit = at + std::min<int64_t>(end - at, maximum - n);
        while (at < limit && !special[*at]) ++at;
        if (at > run) {
          if (buffer) std::memcpy(buffer + n, run, size_t(at - run));
          n += int32_t(at - run);
          // A byte outside both end strings breaks a match begun before the run.
          a.at = 0;
          b.at = 0;
          last = at[-1];
          if (n >= maximum) {
            done = true;
            break;
          }
          continue;
        }
        const uint8_t next = *at++;
        last = next;
        if (a.Step(next)) {
          // All but the last byte of the end string were stored as they came. For the end CR LF,
          // CR was counted and LF completes the match, so one byte is taken off.
          n -= a.length - 1;
          *stop = kStopEndA;
          done = true;
          break;
        }
        if (b.Step(next)) {
          n -= b.length - 1;
          *stop = kStopEndB;
          done = true;
          break;
        }
        if (next == kLF) continue;
        if (buffer) buffer[n] = next;
        if (++n >= maximum) {
          done = true;
          break;
        }
      }
      // The inner loop runs on its own pointer; the shared position has to follow before a refill,
      // SkipLineFeed or the next field uses it.
      cacheAt_ = int32_t(at - cache_);
    }
    *count = n;
  } else {
    for (;;) {
      if (!ReadByte(&byte)) {
        more = false;
        break;
      }
      last = byte;
      if (a.Step(byte)) {
        *count -= a.length - 1;
        *stop = kStopEndA;
        break;
      }
      if (b.Step(byte)) {
        *count -= b.length - 1;
        *stop = kStopEndB;
        break;
      }
      if (byte == kLF) continue;
      if (pad >= 0 && *count > 0 && byte == pad) ++pads;
      if (buffer) buffer[*count] = byte;
      ++*count;
      if (pads >= 3) {
        // Three fill characters end a padded field; the fill that follows
        // belongs to it and the first other byte to the next field.
        while (*count < maximum) {
          const int32_t at = ReaderPosition();
          if (!ReadByte(&byte)) {
            more = false;
            break;
          }
          if (byte != pad) {
            MoveReader(at);
            break;
          }
          if (buffer) buffer[*count] = byte;
          ++*count;
        }
        *stop = kStopEndA;
        break;
      }
      if (*count >= maximum) break;
    }
  }
  if (*count < 0) *count = 0;
  // A CR may be the first half of CR LF. The line feed is taken as well, so that it is not left in
  // front of the next field.
  if (more && last == kCR) SkipLineFeed();
  // Converted last, so the end strings above were compared with the bytes before conversion.
  if (buffer) FromWindows(buffer, *count);
  return more;
}

bool ImportExportFormat::ReadField(uint8_t* buffer, int32_t* count, int16_t* stop, int32_t maximum,
                                   const uint8_t* endA, const uint8_t* endB) {
  return TakeField(buffer, count, stop, maximum, endA, endB, -1);
}

// Finds a field's start and length without storing it, which lets ReadLongField size its handle
// first.
bool ImportExportFormat::ScanField(int32_t* start, int32_t* count, int16_t* stop, int32_t maximum,
                                   const uint8_t* endA, const uint8_t* endB) {
  *start = ReaderPosition();
  return TakeField(nullptr, count, stop, maximum, endA, endB, -1);
}

bool ImportExportFormat::ReadPaddedField(uint8_t* buffer, int32_t* count, int16_t* stop, int32_t maximum,
                                         const uint8_t* endA, const uint8_t* endB) {
  return TakeField(buffer, count, stop, maximum, endA, endB, settings ? settings->alphaPad[0] : ' ');
}

// Only a CR ends the line; line feeds are dropped. A line longer than maximum is cut there, and
// the next call goes on with its rest.
bool ImportExportFormat::ReadLine(uint8_t* buffer, int32_t* count, int32_t maximum) {
  *count = 0;
  uint8_t byte = 0;
  while (*count < maximum) {
    if (!ReadByte(&byte)) return false;
    if (byte == kCR) {
      SkipLineFeed();
      break;
    }
    if (byte == kLF) continue;
    buffer[(*count)++] = byte;
  }
  if (settings && settings->format != kFormatDif) FromWindows(buffer, *count);
  return true;
}

// A maximum of zero or less sets no limit. The first byte of the record end closes the line as a
// CR does. Line feeds are passed but not counted, so count can be smaller than the distance moved.
void ImportExportFormat::SkipLine(int32_t* start, int32_t* count, int32_t maximum) {
  *start = ReaderPosition();
  *count = 0;
  const uint8_t endFirst = settings ? settings->recordEnd[0] : kCR;
  uint8_t byte = 0;
  while (maximum <= 0 || *count < maximum) {
    if (!ReadByte(&byte)) return;
    if (byte == kCR || (endFirst != 0 && byte == endFirst)) {
      SkipLineFeed();
      return;
    }
    if (byte != kLF) ++*count;
  }
}

bool ImportExportFormat::ReadChars(uint8_t* buffer, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!ReadByte(&buffer[i])) return false;
  return true;
}

// Looks one byte ahead and goes back if it is no line feed. At the end of the file there is
// nothing to give back.
void ImportExportFormat::SkipLineFeed() {
  int32_t at = ReaderPosition();
  uint8_t byte = 0;
  if (ReadByte(&byte) && byte != kLF) MoveReader(at);
}

// Judges by the first CR within 65536 bytes: true if a line feed follows it. A file with line
// feeds alone answers false. The reader goes back to where it stood, so no data is lost to the
// caller.
bool ImportExportFormat::DetectCrLf() {
  int32_t at = ReaderPosition();
  uint8_t byte = 0;
  bool found = false, crlf = false;
  for (int32_t i = 0; i < kCrLfProbe && ReadByte(&byte); ++i) {
    if (byte == kCR) {
      found = true;
      break;
    }
  }
  if (found && ReadByte(&byte)) crlf = byte == kLF;
  MoveReader(at);
  return crlf && !lastReadError;
}

// Reads a field of which the caller has already taken alreadyRead bytes. One pass counts the rest
// and a second, from the field's start, fills a handle of the right size: 255 bytes taken and 745
// counted make 1000. The reader ends after the scanned part even when no handle could be had, so
// reading goes on from the same place.
void ImportExportFormat::ReadLongField(ImportExportColumn* column, int32_t index, int32_t alreadyRead) {
  const int32_t fieldStart = ReaderPosition() - alreadyRead;
  int32_t start = 0, count = 0;
  int16_t stop = 0;
  // The bytes already taken count against the limit, which keeps the whole value within 32767.
  ScanField(&start, &count, &stop, kLongFieldMaximum - alreadyRead, settings->fieldEnd, settings->recordEnd);
  const int32_t after = ReaderPosition();
  const int32_t total = alreadyRead + count;
  MoveReader(fieldStart);
  Handle h = AllocHandle(total > 0 ? total : 1);
  if (!h) {
    MoveReader(after);
    return;
  }
  int32_t stored = 0;
  uint8_t byte = 0;
  // Bytes 10 were not counted: read until the count is stored.
  while (stored < total && ReadByte(&byte)) {
    if (byte == kLF) continue;
    (*h)[stored++] = char(byte);
  }
  FromWindows(reinterpret_cast<uint8_t*>(*h), stored);
  if (column) column->StoreTextHandle(h, stored, index, false);
  else FreeHandle(h);
  MoveReader(after);
}

// Tries number, boolean, time and date in this order and falls back to text. Booleans and times
// are converted and written out again, and are accepted only when the result equals the text.
uint8_t ImportExportFormat::GuessType(ConstStringPtr text) const {
  const int32_t n = text[0];
  const uint8_t numberPad = settings ? settings->numberPad[0] : ' ';
  if (n > 0) {
    bool allowed = true;
    for (int32_t i = 1; i <= n && allowed; ++i) {
      uint8_t c = text[i];
      allowed = (c >= '0' && c <= '9') || c == '-' || c == ',' || c == '.' || c == ' ' || c == numberPad;
    }
    // Goes back over the digits before the last character. In "1.234" it stops at the point, so
    // the text is a number; in "2024-05-17" it stops at a hyphen, so the text goes on to the later
    // tests.
    int32_t at = n - 1;
    while (at >= 1 && text[at] >= '0' && text[at] <= '9') --at;
    if (allowed && (at < 1 || text[at] == '.' || text[at] == ',')) return kGuessReal;
  }
  {
    Str255 word;
    int16_t b = 0;
    TextToBoolean(text, &b);
    BooleanToText(b, word);
    if (n > 0 && ComparePStrTextMode1(word, text) == kTextsEqual) return kGuessBoolean;
  }
  {
    int32_t seconds = 0;
    TextToTime(text, &seconds);
    // seconds starts at 0, and 0 is not taken as a time.
    if (seconds != 0) {
      for (int16_t format = 0; format <= 5; ++format) {
        Str255 again;
        TimeToText(seconds, again, format);
        if (ComparePStrTextMode1(again, text) == kTextsEqual) return kGuessTime;
      }
    }
  }
  {
    DateRec date = {0, 0, 0};
    TextToDate(text, &date);
    if (date.day != 0 && date.month != 0 && date.year != 0 && IsValidDate(&date)) return kGuessDate;
  }
  return kGuessAlpha;
}

// A count below zero is an estimate, its size being the number expected. With -100 and nextRecord
// at 101 it becomes -101, so the estimate is not smaller than what was read; a positive count is
// left alone.
void ImportExportFormat::GrowEstimate() {
  if (recordCount <= 0 && -recordCount < nextRecord) recordCount = -nextRecord;
}

void ImportExportFormat::FinishRecordRead(bool atEnd) {
  if (atEnd && recordCount < 0) {
    // The end turns the estimate into the real count: -100 becomes 80 if 80 records were read.
    recordCount = nextRecord;
    return;
  }
  if (atEnd && recordCount == 0) {
    recordCount = nextRecord;
    return;
  }
  ++nextRecord;
  GrowEstimate();
}

// --- Positioning ----------------------------------------------------------------

int16_t ImportExportFormat::NextRecord() { return reader ? ReadRecord() : LoadNextExportRecord(); }

int16_t ImportExportFormat::ReadHeader() {
  // Delimited text's line-end detection; it accepts every file.
  const uint8_t found = DetectCrLf() ? 2 : 1;
  // The delimiters are reset only when the platform changes, so those already set stay if the file
  // agrees with the settings.
  if (settings && found != settings->platform) {
    settings->platform = found;
    settings->ResetDelimiters();
  }
  // RewindRecords and SeekRecord return to this position, so it has to be the first byte of the
  // first record.
  dataStart = ReaderPosition();
  return 0;
}

int16_t ImportExportFormat::ReadColumns() {
  if (reader) {
    batchStart = kNoBatch;
    nextRecord = 0;
  } else {
    RewindRecords();
    nextRecord = 0;
  }
  return 0;
}

int16_t ImportExportFormat::RewindRecords() {
  if (reader) {
    MoveReader(dataStart);
    batchStart = kNoBatch;
    nextRecord = 0;
    return 0;
  }
  const int16_t table = settings ? settings->tableNumber : 0;
  // A table number outside 1 to TableCount() gives no state, and both counts become 0.
  TableState* state = table > 0 && table <= TableCount() ? CurrentTableState(table) : nullptr;
  // Records made in the open transaction are counted apart and have to be added.
  tableRecordCount = state ? CountRecords(table) + (InTransaction() ? state->newTransactionRecords : 0) : 0;
  recordCount = !state ? 0 : settings->allRecords ? tableRecordCount : state->recordCount;
  batchStart = kNoBatch;
  nextRecord = 0;
  return 0;
}

int16_t ImportExportFormat::SeekRecord(int32_t n) {
  if (!reader) {
    nextRecord = n;
    return 0;
  }
  // Records are found only by reading forward, so going back restarts at the data: from 10 to 7
  // means skipping 7 records from the first. The loop relies on SkipRecord to advance nextRecord
  // or answer nonzero.
  if (n < nextRecord || n == 0) {
    MoveReader(dataStart);
    nextRecord = 0;
  }
  int16_t result = 0;
  while (nextRecord < n && (result = SkipRecord()) == 0) {
  }
  return result;
}

// Steps back by one record. It starts at byte 0 with the header and passes the records through
// NextRecord: from 5, it reads 4 again. The answer is 0 even if the records end early.
int16_t ImportExportFormat::SeekRecordBefore() {
  if (nextRecord <= 1) return 0;
  const int32_t target = nextRecord - 1;
  MoveReader(0);
  ReadHeader();
  MoveReader(dataStart);
  nextRecord = 0;
  while (nextRecord < target && NextRecord() == 0) {
  }
  return 0;
}

int16_t ImportExportFormat::LoadNextExportRecord() {
  const int16_t table = settings->tableNumber;
  const int32_t total = recordCount < 0 ? -recordCount : recordCount;
  if (nextRecord >= total) return kEndOfDocument;
  const int32_t record = GetSelectedRecord(nextRecord, table);
  const OSErr loaded = record >= 0 ? GotoRecord(record, table) : kRecordNotFound;
  // A record that fails its checks stops the run with its error; only one
  // that is gone (deleted since the selection was made) leaves a row empty.
  if (loaded != 0 && loaded != kRecordNotFound) {
    EngineError = loaded;
    UnloadRecord(table);
    return loaded;
  }
  if (loaded == 0) {
    SetSelectionPosition(table, nextRecord);
    const ImportExportFormServices& forms = ImportExportForms();
    // Runs before the columns take their values, so they see what the methods changed in the
    // record.
    if (settings->useForm && forms.runFormEventMethods) forms.runFormEventMethods(table, settings->formNumber);
    // Elements are numbered within the batch: record 250 of a batch that starts at 200 goes to
    // element 50. batchStart therefore has to be set before this call.
    for (ImportExportColumn* c = settings->exportColumns; c; c = c->next)
      c->TakeFromRecord(table, nextRecord - batchStart);
  } else {
    // The arrays outlive their batch: a record that cannot be loaded gives
    // empty values, not those of an earlier batch.
    for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) c->EmptyElement(nextRecord - batchStart);
  }
  UnloadRecord(table);
  // A record that is gone counts too, which keeps the later rows in their places.
  ++nextRecord;
  return 0;
}

// --- Writing --------------------------------------------------------------------

bool ImportExportFormat::WriteBytes(const void* bytes, int32_t count) {
  // Writing 0 bytes succeeds even without a writer; a negative count, or bytes without a writer,
  // fail.
  if (!writer || count <= 0) return count == 0;
  return writer->WriteBytes(bytes, count) == 0;
}

bool ImportExportFormat::WriteLineEnd() {
  static const uint8_t crlf[2] = {kCR, kLF};
  return WriteBytes(crlf, settings && settings->platform == 2 ? 2 : 1);
}

bool ImportExportFormat::WriteTab() {
  static const uint8_t tab = 9;
  // Written past the export table, which would turn the tab into a space when it is the field end.
  return WriteBytes(&tab, 1);
}

// Builds one table that does the work of three steps, so that each byte of a value costs a single
// lookup. It is kept until one of the things it was made from changes. The batch is among them:
// the map is compared by address only, so changes inside it are picked up with the next batch.
const uint8_t* ImportExportFormat::ExportTable() {
  const uint8_t fieldFirst = settings ? settings->fieldEnd[0] : 0;
  const uint8_t recordFirst = settings ? settings->recordEnd[0] : 0;
  const uint8_t toWindows = settings && settings->platform == 2 && settings->format != kFormatDif ? 1 : 0;
  const uint8_t* map = ProcessExportMap();
  if (exportTableMade_ && fieldFirst == tableFieldEnd_ && recordFirst == tableRecordEnd_ &&
      toWindows == tableToWindows_ && map == tableMap_ && batchStart == tableBatch_)
    return exportTable_;
  for (int32_t c = 0; c < 256; ++c) {
    // A delimiter inside a value would split it on reading, so the first byte of either end string
    // becomes a space.
    const bool delimiter = (fieldFirst != 0 && c == fieldFirst) || (recordFirst != 0 && c == recordFirst);
    exportTable_[c] = delimiter ? uint8_t(' ') : uint8_t(c);
  }
  // Both calls work on the table's results, not its indices, so the order matters: the export map
  // sees bytes that are already converted.
  if (toWindows) TextToNative(exportTable_, exportTable_, 256);
  ApplyCharacterMap(map, exportTable_, 256);
  exportTableMade_ = true;
  tableFieldEnd_ = fieldFirst;
  tableRecordEnd_ = recordFirst;
  tableToWindows_ = toWindows;
  tableMap_ = map;
  tableBatch_ = batchStart;
  return exportTable_;
}

bool ImportExportFormat::WriteText(const uint8_t* bytes, int32_t count) {
  if (count <= 0) return true;
  const uint8_t* table = ExportTable();
  uint8_t chunk[4096];
  for (int32_t done = 0; done < count;) {
    // The values are mapped in a local copy, leaving the caller's bytes alone: 10000 bytes go out
    // as 4096, 4096 and 1808.
    int32_t n = count - done < int32_t(sizeof chunk) ? count - done : int32_t(sizeof chunk);
    for (int32_t i = 0; i < n; ++i) chunk[i] = table[bytes[done + i]];
    if (!WriteBytes(chunk, n)) return false;
    done += n;
  }
  return true;
}

// Reserves count bytes at the end of the pending output. The vector at least doubles when it
// grows: 90 bytes used of 100 and 20 more give a size of 200. Growing may move the storage, so the
// pointer holds only until the next call. count must not be negative, which the callers here
// check.
uint8_t* ImportExportFormat::PendingRoom(int32_t count) {
  const size_t need = pendingLength_ + size_t(count);
  if (need > pending_.size()) pending_.resize(std::max(need, 2 * pending_.size()));
  uint8_t* at = pending_.data() + pendingLength_;
  pendingLength_ = need;
  return at;
}

void ImportExportFormat::AppendValueBytes(const uint8_t* bytes, int32_t count) {
  if (count <= 0) return;
  const uint8_t* table = ExportTable();
  uint8_t* out = PendingRoom(count);
  for (int32_t i = 0; i < count; ++i) out[i] = table[bytes[i]];
}

// Adds the bytes unmapped, unlike AppendValueBytes, so a delimiter passed here stays as it is.
void ImportExportFormat::AppendBytes(const void* bytes, int32_t count) {
  if (count > 0) std::memcpy(PendingRoom(count), bytes, size_t(count));
}

void ImportExportFormat::AppendFill(uint8_t byte, int32_t count) {
  if (count > 0) std::memset(PendingRoom(count), byte, size_t(count));
}

// The length goes back to 0 even when the write fails, so the same bytes are not sent twice; the
// storage is kept for the next output. With nothing pending it answers true.
bool ImportExportFormat::WritePending() {
  const bool ok = WriteBytes(pending_.data(), int32_t(pendingLength_));
  pendingLength_ = 0;
  return ok;
}
