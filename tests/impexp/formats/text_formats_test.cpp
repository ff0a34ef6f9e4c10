// The text formats on their own: how delimited and fixed-width files are
// read into columns and written from them, the guessing of a value's type,
// and the settings stream in both byte orders.
#include "impexp/formats/text_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "framework/core/files/vfile.h"
#include "framework/core/files/vfile_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "impexp/runs/import_export_column.h"
#include "language/variables/variables.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

using Records = std::vector<std::vector<std::string>>;

// Holds one settings object at a time in settings_, which the helpers share. Open makes it from a
// byte string, Columns appends import columns to it, and ReadAll runs the reader over the data and
// returns the texts by record and column. Open overwrites the pointer without freeing it, so a
// test that opens several files has to close, delete and null settings_ after each round. TearDown
// then releases whatever the last Open left.
class TextFormatsTest : public ImportExportTest {
 protected:
  void TearDown() override {
    if (settings_) {
      settings_->CloseFile();
      delete settings_;
    }
    ImportExportTest::TearDown();
  }

  // Opens the bytes as an import file of delimited or fixed-width text.
  ImportExportFormat* Open(const std::string& bytes, uint8_t kind, uint8_t platform = 2) {
    Put("in.txt", bytes);
    settings_ = new ImportExportSettings(1);
    // The tests below rely on the platform for their record end: 2 goes with CR LF records, 1 with
    // CR records. They set no record end themselves.
    settings_->platform = platform;
    settings_->format = kind;
    settings_->ResetDelimiters();
    settings_->file = new VFile("C:\\in.txt", FourCC("TEXT"), kImportExportCreator, 1);
    VFileStream* stream = new VFileStream(settings_->file, 0);
    settings_->stream = stream;
    EXPECT_EQ(stream->OpenForRead(), 0);
    settings_->formatObject = NewTextFormat(kind, settings_, int32_t(bytes.size()));
    return settings_->formatObject;
  }
  // n import columns that keep their texts (bound to variables).
  void Columns(int32_t n, int16_t width = 0) {
    for (int32_t i = 0; i < n; ++i) {
      ImportExportColumn* c = settings_->AppendImportColumnAtEnd(kFieldAlpha, nullptr, width);
      // Binds column i to a process variable named after its index: v0, v1 and so on.
      ColumnSource source(0, 0, P(("v" + std::to_string(i)).c_str()));
      c->SetSource(&source);
    }
  }
  // Every record of the file, read from the data start.
  Records ReadAll(ImportExportFormat* f) {
    // The reader goes back to the data start and both counters to zero, so that record r of the
    // file lands in slot r of the column arrays, where the second loop looks for it.
    f->MoveReader(f->dataStart);
    f->batchStart = 0;
    f->nextRecord = 0;
    int16_t result = 0;
    // Reads one batch at most. A file of kColumnArraySize records or more would stop the loop
    // before the end is met, and the check of recordCount below needs that end.
    while (result == 0 && f->nextRecord < kColumnArraySize) {
      const int32_t before = f->nextRecord;
      result = f->ReadRecord();
      // A read that reports success without moving nextRecord would otherwise loop forever.
      if (f->nextRecord == before) break;
    }
    Records records;
    for (int32_t r = 0; r < f->nextRecord; ++r) {
      std::vector<std::string> values;
      for (ImportExportColumn* c = settings_->importColumns; c; c = c->next) {
        Str255 text;
        Handle h = nullptr;
        int32_t length = 0;
        // The type is changed only after the records were read, so reading still used the type the
        // test had set. From here on the column stays a text column, and a test that wants the
        // guessed types has to collect them before calling ReadAll.
        c->type = kFieldText;
        c->GetValueText(text, r, &h, &length, false, false);
        values.push_back(h ? std::string(*h, size_t(length)) : std::string());
      }
      records.push_back(values);
    }
    EXPECT_EQ(f->recordCount, f->nextRecord);  // exact once the end is met
    return records;
  }

  ImportExportSettings* settings_ = nullptr;
};

// Each case pairs a file with the records expected of it. In the last one CR ends the records:
// "a\tb" stops at the first CR, the LF inside "c\nd" vanishes to give "cd", and the LF after the
// next CR is dropped too instead of starting an empty record, which leaves three records.
TEST_F(TextFormatsTest, DelimitedRecordsEndAtTheirDelimitersOnly) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t columns;
    uint8_t platform;
    Records expected;
  } cases[] = {
      {"a short line fills the last column empty", "a\tb\t\r\n", 3, 2, {{"a", "b", ""}}},
      {"fields beyond the columns are dropped", "a\tb\t\r\n", 2, 2, {{"a", "b"}}},
      {"an empty line inside is a record of empty values", "a\tb\r\n\r\nc\td\r\n", 2, 2,
       {{"a", "b"}, {"", ""}, {"c", "d"}}},
      {"an empty line at the end is no record", "a\tb\r\n\r\n", 2, 2, {{"a", "b"}}},
      {"the last line needs no record end", "a\tb\r\nc\td", 2, 2, {{"a", "b"}, {"c", "d"}}},
      {"a lone CR stays in the text with CR LF records", "a\tb\r\nc\rd\te\r\n", 2, 2,
       {{"a", "b"}, {"c\rd", "e"}}},
      {"CR records take CR LF too and drop lone LFs", "a\tb\rc\nd\te\r\nf\tg\r", 2, 1,
       {{"a", "b"}, {"cd", "e"}, {"f", "g"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportExportFormat* f = Open(c.bytes, kFormatDelimited, c.platform);
    ASSERT_EQ(f->ReadHeader(), 0);
    // Reading the header must leave the platform as Open set it, even where the text holds the
    // other kind of line end.
    EXPECT_EQ(settings_->platform, c.platform);
    Columns(c.columns);
    EXPECT_EQ(ReadAll(f), c.expected);
    // Released here because the next round's Open replaces the pointer. It is nulled so that
    // TearDown does not delete it a second time.
    settings_->CloseFile();
    delete settings_;
    settings_ = nullptr;
  }
}

TEST_F(TextFormatsTest, LongFieldsAreReadWholeUpToTheirLimit) {
  // 300 bytes are more than the 255 a Str255 can hold, and 40000 are more than one field takes, so
  // the two values test both limits.
  const std::string medium(300, 'm');
  const std::string huge(40000, 'h');
  ImportExportFormat* f = Open(medium + "\tx\r\n" + huge + "\r\n", kFormatDelimited);
  ASSERT_EQ(f->ReadHeader(), 0);
  Columns(2);
  Records records = ReadAll(f);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (std::vector<std::string>{medium, "x"}));
  // A field stops at 32767 bytes; the rest is the next column's value.
  EXPECT_EQ(records[1][0], huge.substr(0, 32767));
  // The remaining 40000 - 32767 = 7233 bytes arrive in the second column although no delimiter
  // stands between the two parts.
  EXPECT_EQ(records[1][1], huge.substr(32767));
}

// A record's text of 32768 bytes or more comes with the length 0xFFFF,
// which means "the handle's size": the column hands out the whole text and
// never a length beyond the bytes it holds.
TEST_F(TextFormatsTest, ATextOfAnyLengthIsHandedOutWhole) {
  // The file's content plays no part here; Open is called for the settings object that the column
  // is appended to.
  Open("", kFormatDelimited);
  ImportExportColumn* c = settings_->AppendImportColumnAtEnd(kFieldText, nullptr, 0);
  const struct {
    int32_t size;
    uint16_t recorded;
  } cases[] = {{100, 100}, {40000, 0xFFFF}, {70000, 0xFFFF}, {20, 500}};
  // The recorded length is an unsigned 16-bit number, so 70000 could not be stored in it at all.
  // The last case goes the other way: 500 is recorded for a handle of 20 bytes, and 20 must come
  // out.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.size);
    Handle text = AllocHandle(k.size);
    ASSERT_NE(text, nullptr);
    std::memset(*text, 'q', size_t(k.size));
    TaggedValue v;
    v.tag = kTagText;
    SetValueTextLength(&v, k.recorded);
    SetValueTextHandle(&v, text);
    c->StoreValue(&v, 0);
    // The source handle is gone before the value is read back, so the check below also shows that
    // the column does not depend on it.
    FreeHandle(text);
    Str255 shown;
    Handle h = nullptr;
    int32_t length = -1;
    c->GetValueText(shown, 0, &h, &length, false, false);
    ASSERT_NE(h, nullptr);
    // 0xFFFF stands for the whole handle, giving 40000 and 70000. Any other recorded length counts
    // only as far as the handle reaches: min(20, 500) = 20.
    EXPECT_EQ(length, std::min<int32_t>(k.size, k.recorded == 0xFFFF ? k.size : k.recorded));
    EXPECT_LE(length, HandleByteSize(h));
  }
}

// Record numbers start at 0 and the lines start at bytes 0, 3, 605 and 608. The 600-byte line
// makes sure that a record longer than a Str255 still counts as one.
TEST_F(TextFormatsTest, SeekingCountsRecordsWhateverTheirLength) {
  ImportExportFormat* f = Open("a\r\n" + std::string(600, 'x') + "\r\nc\r\nd\r\n", kFormatDelimited);
  ASSERT_EQ(f->ReadHeader(), 0);
  Columns(1);
  EXPECT_EQ(f->SeekRecord(2), 0);
  EXPECT_EQ(f->nextRecord, 2);
  // With batchStart equal to the record's number, record 2 is stored in slot 0 of the column,
  // which is the slot read below.
  f->batchStart = 2;
  EXPECT_EQ(f->ReadRecord(), 0);
  Str255 text;
  Handle h = nullptr;
  int32_t length = 0;
  // The value is taken from the Str255 here, while ReadAll passes false as the fifth argument and
  // takes it from the handle.
  settings_->importColumns->GetValueText(text, 0, &h, &length, true, false);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "c");
  // Back to an earlier record: from the data start again.
  EXPECT_EQ(f->SeekRecord(1), 0);
  // Record 1 begins after "a\r\n", at byte 3.
  EXPECT_EQ(f->ReaderPosition(), 3);
  EXPECT_EQ(f->SeekRecord(9), kEndOfDocument);
  // Running past the last record is what makes the count exact: four lines, four records.
  EXPECT_EQ(f->recordCount, 4);
}

TEST_F(TextFormatsTest, AnEndStringMatchIsNotRetriedFromTheMismatchedByte) {
  ImportExportFormat* f = Open("xaab\tz\r\n", kFormatDelimited);
  ASSERT_EQ(f->ReadHeader(), 0);
  // Set after ReadHeader and before any record is read. This replaces the tab as the field end, so
  // the tab in the line is ordinary text, and the NULs close the two-character string.
  std::memcpy(settings_->fieldEnd, "ab\0\0", 4);
  Columns(2);
  // "a a b": on the second a the match starts over with the next byte.
  EXPECT_EQ(ReadAll(f), (Records{{"xaab\tz", ""}}));
}

// The first line gives the names and the line after it the types: "Bo" is alpha, "-1.5" real and
// "10:30:00" a time. The types have to be taken from a data line, since the heading words would
// all be guessed as alpha.
TEST_F(TextFormatsTest, ColumnsComeFromTheFirstRecordWithTheirTypes) {
  ImportExportFormat* f = Open("Name\tAmount\tWhen\r\nBo\t-1.5\t10:30:00\r\nAl\t2\t01:00:00\r\n", kFormatDelimited);
  ASSERT_EQ(f->ReadHeader(), 0);
  settings_->writeColumnNames = 1;
  settings_->firstLine = 2;
  ASSERT_EQ(settings_->ResetImport(), 0);
  std::vector<std::pair<std::string, uint8_t>> columns;
  for (ImportExportColumn* c = settings_->importColumns; c; c = c->next)
    columns.push_back({std::string(reinterpret_cast<const char*>(c->name + 1), c->name[0]), c->type});
  EXPECT_EQ(columns, (std::vector<std::pair<std::string, uint8_t>>{
                         {"Name", kGuessAlpha}, {"Amount", kGuessReal}, {"When", kGuessTime}}));
  // "Name\tAmount\tWhen\r\n" is 4 + 1 + 6 + 1 + 4 + 2 = 18 bytes, so the data starts right behind
  // the heading.
  EXPECT_EQ(f->dataStart, 18);
  EXPECT_LT(f->recordCount, 0);  // an estimate until the end is read
}

// Looking like a date is not enough: 02/31/2021 and 31/02/2021 name no real day whether the month
// or the day is read first, so both stay alpha. The open file only supplies the format object, and
// its content is not used.
TEST_F(TextFormatsTest, GuessingAValueTypeFromItsText) {
  ImportExportFormat* f = Open("x\r\n", kFormatDelimited);
  const struct {
    const char* text;
    uint8_t type;
  } cases[] = {
      {"7", kGuessReal},     {"-1.5", kGuessReal},   {"12,345", kGuessReal},  {"-12", kGuessAlpha},
      {"12 345", kGuessAlpha}, {"True", kGuessBoolean}, {"10:30:00", kGuessTime}, {"01/02/2020", kGuessDate},
      {"02/31/2021", kGuessAlpha}, {"31/02/2021", kGuessAlpha}, {"abc", kGuessAlpha}, {"", kGuessAlpha},
  };
  for (const auto& c : cases) EXPECT_EQ(f->GuessType(P(c.text)), c.type) << c.text;
}

TEST_F(TextFormatsTest, AFixedWidthFileHasAtLeast102EqualLines) {
  // Builds n lines in total, the given first one included. "Title" with n = 102 is therefore a
  // title and 101 equal lines, which is still accepted.
  auto lines = [](int32_t n, const std::string& first) {
    std::string text = first + "\r\n";
    for (int32_t i = 1; i < n; ++i) text += "abc  12\r\n";
    return text;
  };
  const struct {
    const char* what;
    std::string bytes;
    int16_t result;
    int32_t firstLine;
  } cases[] = {
      {"101 lines", lines(101, "abc  12"), kEndOfDocument, 1},
      {"102 lines", lines(102, "abc  12"), 0, 1},
      {"a title line of its own length", lines(102, "Title"), 0, 2},
      {"one line of another length", lines(60, "abc  12") + "abc\r\n" + lines(50, "abc  12"), kNotThisFormat, 1},
      {"control characters", lines(102, "abc  12").replace(20, 1, "\x01"), kNotThisFormat, 1},
  };
  // The line of another length is the 61st, well inside the file, so it cannot pass as a title.
  // The control character at byte 20 falls in the third line, as each line takes 9 bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportExportFormat* f = Open(c.bytes, kFormatFixed);
    EXPECT_EQ(f->ReadHeader(), c.result);
    EXPECT_EQ(settings_->firstLine, c.firstLine);
    // The reader is back at the first byte whatever the result, so a later read does not start in
    // the middle of the file.
    EXPECT_EQ(f->ReaderPosition(), 0);
    settings_->CloseFile();
    delete settings_;
    settings_ = nullptr;
  }
}

// Each line is 6 bytes of name and 4 of number, "Bo    " and "0042", and 102 lines are the fewest
// that ReadHeader accepts. The widths are set by hand because no ResetImport derives them here.
TEST_F(TextFormatsTest, FixedWidthRecordsAreReadByWidth) {
  std::string text;
  for (int32_t i = 0; i < 102; ++i) text += "Bo    0042\r\n";
  ImportExportFormat* f = Open(text, kFormatFixed);
  ASSERT_EQ(f->ReadHeader(), 0);
  Columns(2, 0);
  settings_->importColumns->width = 6;
  settings_->importColumns->next->width = 4;
  settings_->importColumns->next->type = kFieldLongint;
  // The zeros that fill up the number are padding under this setting, and "0042" is expected back
  // as "42".
  settings_->numberPad[0] = '0';
  Records records = ReadAll(f);
  ASSERT_EQ(records.size(), 102u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"Bo", "42"}));
}

// The heading is padded to the same 20 characters as the data lines, so its length does not give
// it away as a title; writeColumnNames is what makes it a line of names. A column runs from the
// start of its name to the start of the next: "Name" and six spaces make 10, as do "Count" and
// five.
TEST_F(TextFormatsTest, FixedWidthNamesGiveTheColumnsTheirWidths) {
  std::string text = "Name      Count     \r\n";
  for (int32_t i = 0; i < 102; ++i) text += "Bo        42        \r\n";
  ImportExportFormat* f = Open(text, kFormatFixed);
  ASSERT_EQ(f->ReadHeader(), 0);
  settings_->writeColumnNames = 1;
  ASSERT_EQ(settings_->ResetImport(), 0);
  std::vector<std::tuple<std::string, int16_t, uint8_t>> columns;
  for (ImportExportColumn* c = settings_->importColumns; c; c = c->next)
    columns.push_back({std::string(reinterpret_cast<const char*>(c->name + 1), c->name[0]), c->width, c->type});
  EXPECT_EQ(columns, (std::vector<std::tuple<std::string, int16_t, uint8_t>>{{"Name", 10, kGuessAlpha},
                                                                             {"Count", 10, kGuessReal}}));
  // 20 characters and CR LF.
  EXPECT_EQ(f->dataStart, 22);
  EXPECT_LT(f->recordCount, 0);  // an estimate from the line length
  int32_t i = 0;
  // ReadAll needs columns that keep their texts, so the ones found by ResetImport are bound to
  // variables first, as Columns does for its own.
  for (ImportExportColumn* c = settings_->importColumns; c; c = c->next, ++i) {
    ColumnSource source(0, 0, P(("f" + std::to_string(i)).c_str()));
    c->SetSource(&source);
  }
  Records records = ReadAll(f);
  ASSERT_EQ(records.size(), 102u);
  EXPECT_EQ(records[101][0], "Bo");
}

// A fixed-width record written from variable columns.
class FixedWidthWriteTest : public ImportExportTest {
 protected:
  // Runs the writer without a file: each value goes into a process variable, a column bound to
  // that variable takes it, and the record is written into a memory handle whose bytes are
  // returned. The variable has to be set before TakeFromRecord picks up its value.
  std::string Written(const std::vector<std::tuple<uint8_t, int16_t, TaggedValue>>& columns) {
    ImportExportSettings s(1);
    s.format = kFormatFixed;
    s.ResetDelimiters();
    s.numberPad[0] = '0';
    s.alphaPad[0] = '.';
    s.datePad[0] = '_';
    FixedWidthTextFormat writer(&s);
    // The writer is built directly here, so the length of the record end is filled in by hand.
    writer.recordEndLength = DelimiterLength(s.recordEnd);
    ImportExportColumn** tail = &s.exportColumns;
    int32_t i = 0;
    for (const auto& [type, width, value] : columns) {
      const std::string name = "w" + std::to_string(i++);
      SetProcessVariable(P(name.c_str()), &value);
      ColumnSource source(0, 0, P(name.c_str()));
      *tail = new ImportExportColumn(&writer, source);
      (*tail)->type = type;
      (*tail)->width = width;
      (*tail)->TakeFromRecord(0, 0);
      // tail points at the link to fill next, first exportColumns and then the next field of the
      // column just added, which keeps the columns in the order given.
      tail = &(*tail)->next;
    }
    Handle h = nullptr;
    VHandleStream stream(&h);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    writer.writer = &stream;
    EXPECT_TRUE(writer.WriteRecord(0));
    // The stream is closed before the handle is measured and copied.
    stream.CloseWrite(true);
    std::string bytes(*h, size_t(HandleByteSize(h)));
    FreeHandle(h);
    return bytes;
  }
  static TaggedValue Long(int32_t v) {
    TaggedValue t;
    MakeLongintValue(&t, v);
    return t;
  }
  static TaggedValue Alpha(const char* text) {
    TaggedValue t;
    MakeUndefinedValue(&t);
    SetValueText(&t, P(text));
    return t;
  }
};

// Numbers are filled on the left with numberPad and texts on the right with alphaPad: 42 in width
// 6 gets four zeros, "ab" in width 5 gets three dots. A text that is too long keeps its first
// characters, "abcdef" in width 3 giving "abc". Nothing separates the columns, and the record end
// follows the last one.
TEST_F(FixedWidthWriteTest, ShortValuesArePaddedByTypeAndLongOnesCut) {
  EXPECT_EQ(Written({{kFieldLongint, 6, Long(42)}}), "000042\r\n");
  EXPECT_EQ(Written({{kFieldLongint, 10, Long(123)}}), "0000000123\r\n");
  EXPECT_EQ(Written({{kFieldAlpha, 3, Alpha("abcdef")}}), "abc\r\n");
  EXPECT_EQ(Written({{kFieldAlpha, 10, Alpha("twelve chars")}}), "twelve cha\r\n");
  EXPECT_EQ(Written({{kFieldAlpha, 5, Alpha("ab")}, {kFieldLongint, 4, Long(7)}}), "ab...0007\r\n");
}

// The settings stream.
class SettingsStreamTest : public ImportExportTest {
 protected:
  static std::string Bytes(ImportExportSettings* s) {
    Handle h = nullptr;
    VHandleStream stream(&h);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    EXPECT_EQ(s->WriteToStream(&stream), 0);
    stream.CloseWrite(true);
    std::string bytes(*h, size_t(HandleByteSize(h)));
    FreeHandle(h);
    return bytes;
  }
  static int16_t Read(const std::string& bytes, ImportExportSettings* s) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    VHandleStream stream(&h);
    EXPECT_EQ(stream.OpenForRead(), 0);
    int16_t err = s->ReadFromStream(&stream);
    stream.CloseRead();
    FreeHandle(h);
    return err;
  }
  // Puts the high byte first whatever the machine's own order: 0x0102 becomes 01 02.
  static void Big16(std::string* b, int16_t v) { b->push_back(char(v >> 8)), b->push_back(char(v)); }
  static void Big32(std::string* b, int32_t v) { Big16(b, int16_t(v >> 16)), Big16(b, int16_t(v)); }
  // The length counts the text alone, without the character set or the closing NUL. "Head" takes 4
  // + 4 + 4 + 1 = 13 bytes, while an empty string is just its zero length.
  static void BigString(std::string* b, const std::string& text) {
    Big32(b, int32_t(text.size()));
    if (text.empty()) return;
    Big32(b, 0);  // the Mac character set
    *b += text;
    b->push_back('\0');
  }
};

TEST_F(SettingsStreamTest, SettingsComeBackAsTheyWereWritten) {
  ImportExportSettings s(0);
  s.tableNumber = kKinds;
  s.format = kFormatFixed;
  s.formNumber = 4;
  s.alphaPad[0] = '.';
  std::memcpy(s.fieldEnd, ";\0\0\0", 4);
  std::memcpy(s.recordEnd, "\r\n\0\0", 4);
  s.writeColumnNames = 1;
  s.writeLineNumbers = 1;
  s.firstLine = 3;
  std::memcpy(s.title, "\x05Title", 6);
  s.importMode = 2;
  // One column of each kind: a field known by table and field number, and a variable known by its
  // name.
  ColumnSource field(kKinds, kAmount, nullptr), variable(0, 0, P("vTotal"));
  s.exportColumns = new ImportExportColumn(nullptr, field);
  s.exportColumns->next = new ImportExportColumn(nullptr, variable);
  s.exportColumns->width = 12;
  // A Pascal string: the length byte 4, then the four characters.
  std::memcpy(s.exportColumns->displayFormat, "\x04###0", 5);
  s.exportColumns->next->dateTimeFormat = 5;
  const std::string bytes = Bytes(&s);
  // Low bytes come first: 0xF0010706 as 06 07 01 F0, version 2 as 02 00, then the byte that tells
  // the order. The explicit length 7 is needed because the text holds a NUL.
  EXPECT_EQ(bytes.substr(0, 7), std::string("\x06\x07\x01\xF0\x02\x00\x02", 7));

  ImportExportSettings back(0);
  ASSERT_EQ(Read(bytes, &back), 0);
  EXPECT_EQ(back.tableNumber, kKinds);
  EXPECT_EQ(back.format, kFormatFixed);
  EXPECT_EQ(back.formNumber, 4);
  EXPECT_EQ(back.alphaPad[0], '.');
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.fieldEnd), 4), std::string(";\0\0\0", 4));
  EXPECT_EQ(back.writeColumnNames, 1);
  EXPECT_EQ(back.writeLineNumbers, 1);
  EXPECT_EQ(back.firstLine, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.title + 1), back.title[0]), "Title");
  EXPECT_EQ(back.importMode, 2);
  EXPECT_EQ(back.settingsLoaded, 1);
  ASSERT_NE(back.exportColumns, nullptr);
  ASSERT_NE(back.exportColumns->source, nullptr);
  EXPECT_EQ(back.exportColumns->source->field, kAmount);
  EXPECT_EQ(back.exportColumns->width, 12);
  EXPECT_EQ(back.exportColumns->displayFormat[0], 4);
  ASSERT_NE(back.exportColumns->next, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back.exportColumns->next->source->name + 1), 6), "vTotal");
  EXPECT_EQ(back.exportColumns->next->dateTimeFormat, 5);
  // Written again, the same bytes.
  EXPECT_EQ(Bytes(&back), bytes);
}

TEST_F(SettingsStreamTest, TheOtherByteOrderReadsTheSameAndAThirdVersionIsRefused) {
  auto fixture = [](int16_t version) {
    std::string b;
    Big32(&b, int32_t(0xF0010706));
    Big16(&b, version);
    b.push_back('\x01');          // written in the other byte order
    Big16(&b, kKinds);            // table
    b.push_back('\x01');          // fixed width
    Big16(&b, 0), Big16(&b, 7);   // saved form, form
    b.push_back('\x02');
    // Six strings of four bytes each, filled up with NULs; '*', '0' and ',' are checked below as
    // alphaPad, numberPad and the field end. The literals are split because a "0" straight after
    // "\0" would be read as part of the same octal escape.
    b += std::string("*\0\0\0" "0\0\0\0" " \0\0\0" ",\0\0\0" "\r\0\0\0" "\0\0\0\0", 24);
    // The length is given because the text begins with a NUL and would otherwise come out empty.
    b += std::string("\0\x01\x01\0\0\0\x01\x01\0\x01\x01\0", 12);
    Big32(&b, 2);                 // first line
    BigString(&b, "Head");
    b.push_back('\0');            // fast arrays
    Big16(&b, 1);                 // import mode
    BigString(&b, "");
    BigString(&b, "C:\\data.txt");
    // Only version 2 has this byte. A reader that expected it in version 1 too would take the
    // first byte of the column count for it.
    if (version == 2) b.push_back('\0');  // no XML block
    Big16(&b, 0);                 // no columns
    return b;
  };
  for (int16_t version : {1, 2}) {
    SCOPED_TRACE(version);
    ImportExportSettings s(0);
    ASSERT_EQ(Read(fixture(version), &s), 0);
    EXPECT_EQ(s.tableNumber, kKinds);
    EXPECT_EQ(s.format, kFormatFixed);
    EXPECT_EQ(s.formNumber, 7);
    EXPECT_EQ(s.alphaPad[0], '*');
    EXPECT_EQ(s.numberPad[0], '0');
    EXPECT_EQ(s.fieldEnd[0], ',');
    EXPECT_EQ(s.platform, 1);
    EXPECT_EQ(s.allRecords, 1);
    EXPECT_EQ(s.writeColumnNames, 1);
    EXPECT_EQ(s.firstLine, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.title + 1), s.title[0]), "Head");
    EXPECT_EQ(s.importMode, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s.documentPath + 1), s.documentPath[0]), "C:\\data.txt");
  }
  ImportExportSettings s(0);
  // The last alert is shared state, so it is set to -1 first; the kind found afterwards then comes
  // from this read.
  ImportExportLastAlert().kind = -1;
  EXPECT_EQ(Read(fixture(3), &s), kAlertSettingsVersion);
  EXPECT_EQ(ImportExportLastAlert().kind, kAlertSettingsVersion);
  EXPECT_EQ(s.tableNumber, 0);
  EXPECT_EQ(s.firstLine, 1);
}

}  // namespace
