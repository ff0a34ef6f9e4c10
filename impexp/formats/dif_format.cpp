/*
 * Reads and writes DIF spreadsheets, a text format whose data is a run of two-line pairs. On
 * import, ReadHeader finds where the data begins, ReadColumns derives the columns from the first
 * record and rewinds, and then ReadRecord or SkipRecord takes one vector at a time.
 * ReadVectorStart and ReadVectorValues hand over to each other through the reader's position:
 * whichever meets a mark meant for the other moves back in front of it. Export writes the header,
 * the records and a closing EOD pair in that order.
 */
#include "impexp/formats/dif_format.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "impexp/runs/import_export_column.h"
#include "impexp/runs/import_export_settings.h"

namespace {

constexpr int16_t kDifProducerList = 1001;
constexpr int16_t kDifProducerItem = 7;
constexpr uint8_t kDifQuote = '"';

// Platform 2 writes the DOS code page 850: every byte above 127 of the
// system's (Mac) character set moves to the code page 850 byte of the same
// character, and the characters that one set has and the other lacks are
// paired in order, so that a file read back gives the bytes written. The
// accented letters are the ones DOS readers rely on; a partial table would
// leave the others as code page 850 characters of another meaning.
constexpr uint8_t kDifMacToDos[128] = {
    142, 143, 128, 144, 165, 153, 154, 160, 133, 131, 132, 198, 134, 135, 130, 138,  //
    136, 137, 161, 141, 140, 139, 164, 162, 149, 147, 148, 228, 163, 151, 150, 129,  //
    158, 248, 189, 156, 245, 171, 244, 225, 169, 184, 172, 239, 249, 176, 146, 157,  //
    177, 241, 178, 179, 190, 230, 180, 185, 186, 187, 188, 166, 167, 191, 145, 155,  //
    168, 173, 170, 192, 159, 193, 194, 174, 175, 195, 255, 183, 199, 229, 196, 197,  //
    200, 201, 202, 203, 204, 205, 246, 206, 152, 207, 208, 209, 217, 218, 219, 220,  //
    221, 250, 223, 231, 232, 182, 210, 181, 211, 212, 214, 215, 216, 222, 224, 226,  //
    236, 227, 233, 234, 235, 213, 237, 240, 238, 242, 243, 251, 247, 252, 253, 254,  //
};

// Bytes below 128 are the same in both sets and stay untouched.
void DifToDos(std::string* text) {
  for (char& c : *text) {
    if (uint8_t(c) >= 128) c = char(kDifMacToDos[uint8_t(c) - 128]);
  }
}

void DifFromDos(std::string* text) {
  // Built on the first call and then kept. Entry i holding the value v puts 128 + i at index v -
  // 128, so the table above must hold no value below 128, and a repeated one would lose a
  // character on the way back.
  static const auto kDosToMac = [] {
    std::array<uint8_t, 128> table{};
    for (int32_t i = 0; i < 128; ++i) table[size_t(kDifMacToDos[i] - 128)] = uint8_t(128 + i);
    return table;
  }();
  for (char& c : *text) {
    if (uint8_t(c) >= 128) c = char(kDosToMac[size_t(uint8_t(c) - 128)]);
  }
}

bool DifIsNumberColumn(uint8_t type) {
  return type == kFieldReal || type == kFieldInteger || type == kFieldLongint || type == kFieldInteger64;
}

bool DifIsLetterColumn(uint8_t type) { return type == kFieldAlpha || type == kFieldText || type == 24; }

// The signed decimal number of a text, its other characters skipped.
int32_t DifNumberOf(const std::string& text) {
  int32_t value = 0;
  bool negative = false, digits = false;
  for (char c : text) {
    // A minus counts only before the first digit, so "-1" gives -1 and "1-2" gives 12. A text
    // without digits gives 0.
    if (c == '-' && !digits) negative = true;
    else if (c >= '0' && c <= '9') {
      digits = true;
      // Digits stop being added once the value has nine of them, so the largest result is
      // 999999999 and the number cannot overflow: "1234567890" gives 123456789.
      if (value < 100000000) value = value * 10 + (c - '0');
    }
  }
  return negative ? -value : value;
}

constexpr size_t kDifLineMaximum = 32767;

}  // namespace

// Appends the version to the indexed string, one hexadecimal digit for each part: a low half of
// 0x0654 gives "6.5.4". The room left in the 255 bytes of a Pascal string limits what is copied.
void ImportExportProducerText(StringPtr text) {
  GetIndexedString(text, kDifProducerList, kDifProducerItem);
  const uint32_t version = kImportExportHostVersion & 0xFFFF;
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%X.%X.%X", unsigned((version >> 8) & 0xF),
                              unsigned((version >> 4) & 0xF), unsigned(version & 0xF));
  const int32_t room = 255 - text[0];
  const int32_t k = n < room ? n : room;
  std::memcpy(text + 1 + text[0], digits, size_t(k));
  text[0] = uint8_t(text[0] + k);
}

// Takes CR, LF or CR LF as a line end. The result is false only when no byte was left, so an empty
// line is still a line, and a last line without an end is returned too.
bool ReadDocumentLine(ImportExportFormat* format, std::string* line) {
  line->clear();
  uint8_t byte = 0;
  bool any = false;
  while (format->ReadByte(&byte)) {
    any = true;
    if (byte == 13) {
      format->SkipLineFeed();
      return true;
    }
    if (byte == 10) return true;
    // A longer line is still read to its end, with the excess dropped, so that the next call
    // starts on the next line.
    if (line->size() < kDifLineMaximum) line->push_back(char(byte));
  }
  return any;
}

// --- Reading --------------------------------------------------------------------

namespace {

struct DifPair {
  int32_t indicator = 0;
  std::string number;
  std::string text;
};

// A number is "0,12.5" followed by "V": indicator 0, number "12.5", text "V". A string is "1,0"
// followed by the quoted text. An indicator of -1 marks BOT or EOD.
bool DifReadPair(ImportExportFormat* f, DifPair* pair) {
  std::string first;
  if (!ReadDocumentLine(f, &first)) return false;
  const size_t comma = first.find(',');
  pair->indicator = DifNumberOf(first.substr(0, comma));
  pair->number = comma == std::string::npos ? std::string() : first.substr(comma + 1);
  return ReadDocumentLine(f, &pair->text);
}

// The text of a string value: the outer quotes dropped. Quotes inside stay
// as they are, as spreadsheets write and read them.
std::string DifUnquote(const std::string& line) {
  size_t from = 0, to = line.size();
  if (to > 0 && line[0] == kDifQuote) from = 1;
  // Compared with from, not with 0, so that a line of one lone quote gives an empty text and the
  // same quote is not dropped twice.
  if (to > from && line[to - 1] == kDifQuote) --to;
  return line.substr(from, to - from);
}

std::string DifTrim(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
  while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
  return text.substr(from, to - from);
}

}  // namespace

// Header items come as three lines: topic, numbers and text. Topics other than those tested are
// read and passed over. On failure the reader returns to where it started, with the end of the
// document reported for a file that stops short.
int16_t DifFormat::ReadHeader() {
  columnCount = 0;
  const int32_t start = ReaderPosition();
  bool first = true, vectors = false, tuples = false;
  int32_t vectorCount = 0, tupleCount = 0;
  for (;;) {
    std::string topic, value, text;
    if (!ReadDocumentLine(this, &topic)) {
      MoveReader(start);
      return kEndOfDocument;
    }
    topic = DifTrim(topic);
    // Another document is refused on its first line.
    if (first && topic != "TABLE") {
      MoveReader(start);
      return kNotThisFormat;
    }
    first = false;
    if (!ReadDocumentLine(this, &value) || !ReadDocumentLine(this, &text)) {
      MoveReader(start);
      return kEndOfDocument;
    }
    const size_t comma = value.find(',');
    const int32_t d = DifNumberOf(comma == std::string::npos ? value : value.substr(comma + 1));
    if (topic == "VECTORS") {
      vectors = true;
      vectorCount = d;
    } else if (topic == "TUPLES") {
      tuples = true;
      tupleCount = d;
    } else if (topic == "DATA") {
      break;
    }
  }
  if (!vectors || !tuples) {
    MoveReader(start);
    return kNotThisFormat;
  }
  // The two lines after DATA were consumed before the loop ended, so this is the start of the
  // first data pair.
  dataStart = ReaderPosition();
  // Which count is the records' depends on the writer: the larger is the
  // estimate, made exact at EOD.
  const int32_t estimate = vectorCount > tupleCount ? vectorCount : tupleCount;
  // A negative count marks an estimate: 3 vectors and 100 tuples give -100.
  recordCount = estimate > 0 ? -estimate : 0;
  columnCount = int16_t(tuples ? tupleCount : 0);
  return 0;
}

bool DifFormat::ReadVectorStart() {
  for (;;) {
    const int32_t at = ReaderPosition();
    DifPair pair;
    if (!DifReadPair(this, &pair)) return false;
    if (pair.indicator != -1) continue;  // a stray value outside a vector
    const std::string word = DifTrim(pair.text);
    if (word == "BOT") return true;
    if (word == "EOD") {
      // Moving back before EOD makes further calls meet it again, so they keep reporting the end
      // and do not run on into whatever follows.
      MoveReader(at);
      return false;
    }
  }
}

// Values go to the columns in order. Those beyond the last column are read and counted but not
// stored, and a short vector leaves the remaining columns without a value.
int32_t DifFormat::ReadVectorValues(bool store) {
  ImportExportColumn* column = settings->importColumns;
  const int32_t index = nextRecord - batchStart;
  const bool dos = settings->platform == 2;
  int32_t values = 0;
  for (;;) {
    const int32_t at = ReaderPosition();
    DifPair pair;
    if (!DifReadPair(this, &pair)) break;
    if (pair.indicator == -1) {
      // This pair opens the next vector or ends the data, so it is left for ReadVectorStart.
      MoveReader(at);
      break;
    }
    ++values;
    if (store && column) {
      if (pair.indicator == 0) {
        std::string number = DifTrim(pair.number);
        // A logical value: its number with TRUE or FALSE, read as the
        // language's word by a boolean field.
        const std::string kind = DifTrim(pair.text);
        if ((kind == "TRUE" || kind == "FALSE") && column->source &&
            column->source->SourceFieldType() == kFieldBoolean) {
          Str255 word;
          BooleanToText(kind == "TRUE" ? 1 : 0, word);
          number.assign(reinterpret_cast<const char*>(word + 1), word[0]);
        }
        column->StoreText(reinterpret_cast<const uint8_t*>(number.data()), int32_t(number.size()), index, false);
      } else if (pair.indicator == 1) {
        std::string text = DifUnquote(pair.text);
        if (dos) DifFromDos(&text);
        column->StoreText(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), index, false);
      }
    }
    // The column advances even when nothing was stored, for instance for an unknown indicator, so
    // that later values keep their places.
    if (column) column = column->next;
  }
  return values;
}

int16_t DifFormat::EndOfDocument() {
  recordCount = nextRecord;
  return kEndOfDocument;
}

// Only the first vector decides: a value with indicator 0 makes a real column, others make alpha
// ones. The count taken from the header is replaced by the number of values found. The reader then
// goes back, as that vector is also the first record.
int16_t DifFormat::ReadColumns() {
  batchStart = kNoBatch;
  nextRecord = 0;
  MoveReader(dataStart);
  columnCount = 0;
  if (ReadVectorStart()) {
    for (;;) {
      const int32_t at = ReaderPosition();
      DifPair pair;
      if (!DifReadPair(this, &pair)) break;
      if (pair.indicator == -1) {
        MoveReader(at);
        break;
      }
      settings->AppendImportColumnAtEnd(pair.indicator == 0 ? uint8_t(kFieldReal) : uint8_t(kFieldAlpha), nullptr,
                                        0);
      ++columnCount;
    }
  }
  MoveReader(dataStart);
  return 0;
}

int16_t DifFormat::ReadRecord() {
  if (!ReadVectorStart()) return EndOfDocument();
  ReadVectorValues(true);
  ++nextRecord;
  GrowEstimate();
  return 0;
}

int16_t DifFormat::SkipRecord() {
  if (!ReadVectorStart()) return EndOfDocument();
  // The values are read but not kept. nextRecord still has to rise, since ReadVectorValues derives
  // the row to store in from it.
  ReadVectorValues(false);
  ++nextRecord;
  GrowEstimate();
  return 0;
}

// --- Writing --------------------------------------------------------------------

bool DifFormat::WriteLine(const char* text) {
  return WriteBytes(text, int32_t(std::strlen(text))) && WriteLineEnd();
}

bool DifFormat::WriteHeader() {
  Str255 producer;
  ImportExportProducerText(producer);
  int32_t columns = 0;
  for (ImportExportColumn* c = settings->exportColumns; c; c = c->next) ++columns;
  // The count may be a negative estimate; the file gets its absolute value, and ReadHeader treats
  // that as an estimate again.
  const int32_t records = recordCount < 0 ? -recordCount : recordCount;
  char vectors[24], tuples[24];
  std::snprintf(vectors, sizeof vectors, "0,%d", int(records));
  std::snprintf(tuples, sizeof tuples, "0,%d", int(columns));
  const uint8_t quote = kDifQuote;
  return WriteLine("TABLE") && WriteLine("0,1") && WriteBytes(&quote, 1) && WriteText(producer + 1, producer[0]) &&
         WriteBytes(&quote, 1) && WriteLineEnd() && WriteLine("VECTORS") && WriteLine(vectors) &&
         WriteLine("\"\"") && WriteLine("TUPLES") && WriteLine(tuples) && WriteLine("\"\"") &&
         WriteLine("DATA") && WriteLine("0,0") && WriteLine("\"\"");
}

// A record is a BOT pair followed by one pair for each export column. The loop stops at the first
// failed write.
bool DifFormat::WriteRecord(int32_t n) {
  bool ok = WriteLine("-1,0") && WriteLine("BOT");
  const bool dos = settings->platform == 2;
  for (ImportExportColumn* c = settings->exportColumns; c && ok; c = c->next) {
    Str255 text;
    Handle handle = nullptr;
    int32_t length = 0;
    c->GetValueText(text, n, &handle, &length, false, false);
    if (DifIsNumberColumn(c->type)) {
      std::string number(reinterpret_cast<const char*>(text + 1), text[0]);
      for (char& ch : number)
        if (ch == ',') ch = '.';
      // An empty number is written as 0, so that a digit follows the comma. With the decimal comma
      // replaced, "12,5" goes out as "0,12.5".
      if (number.empty()) number = '0';
      number = "0," + number;
      ok = WriteLine(number.c_str()) && WriteLine("V");
      continue;
    }
    std::string value = handle ? std::string(*handle, size_t(length))
                               : std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    if (dos && DifIsLetterColumn(c->type)) DifToDos(&value);
    // Inner quotes are not doubled, which matches DifUnquote: it takes off the outer pair alone,
    // so a value holding quotes comes back as it was.
    const std::string quoted = "\"" + value + "\"";
    ok = WriteLine("1,0") && WriteText(reinterpret_cast<const uint8_t*>(quoted.data()), int32_t(quoted.size())) &&
         WriteLineEnd();
  }
  return ok;
}

// ReadVectorStart needs this pair to recognize the end of the records.
bool DifFormat::WriteFooter() { return WriteLine("-1,0") && WriteLine("EOD"); }
