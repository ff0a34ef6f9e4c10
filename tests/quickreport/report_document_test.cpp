// Report documents: the bytes written, their chunks as Python's chunk
// module walks them, reading back, files of the other byte order, damaged
// chunks, the older versions and saving over an old document.
#include <sys/stat.h>

#include "foundation/resources/iff_context.h"
#include "framework/core/io/vhandle_stream.h"
#include "quickreport/documents/qr_document_format.h"
#include "tests/quickreport/report_fixture.h"

namespace {

// Chunk files built by hand in either byte order.
class ChunkBytes {
 public:
  // The byte order is fixed when the builder is made and every number it writes goes through u16
  // and u32, so the same chain of calls gives a big-endian or a little-endian file.
  explicit ChunkBytes(bool big) : big_(big) {}
  ChunkBytes& u8(uint8_t v) {
    data.push_back(char(v));
    return *this;
  }
  // Chooses which half goes out first: 0x1234 is written 12 34 when big_ is set and 34 12
  // otherwise. u32 splits its value the same way, so 0x00010000 becomes 00 01 00 00 or 00 00 01
  // 00.
  ChunkBytes& u16(uint16_t v) { return big_ ? u8(uint8_t(v >> 8)).u8(uint8_t(v)) : u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
  ChunkBytes& u32(uint32_t v) { return big_ ? u16(uint16_t(v >> 16)).u16(uint16_t(v)) : u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
  // "FORM" packs with F in the top byte, so a little-endian file holds MROF, the spelling the
  // signature test looks for. The casts to uint8_t keep a char of 0x80 or above from spreading its
  // sign over the other bytes.
  ChunkBytes& id(const char* four) {  // ids are numbers too: reversed in little-endian files
    return u32(uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
               uint8_t(four[3]));
  }
  ChunkBytes& raw(const std::string& bytes) {
    data += bytes;
    return *this;
  }
  // A string chunk of 8-bit text in the given set.
  ChunkBytes& str(const std::string& text, uint32_t set = 0) { return u32(uint32_t(text.size())).u32(set).raw(text); }
  // The length is in bytes, not characters, and 2 takes the place of the 8-bit set number. Going
  // through u16 swaps each code unit with the file's byte order.
  ChunkBytes& uni(const std::u16string& text) {
    u32(uint32_t(text.size() * 2)).u32(2);
    for (char16_t c : text) u16(c);
    return *this;
  }
  // The size field counts the body alone. An odd body gets a zero byte after it that the size
  // leaves out: a 13-byte body is written with size 13 and takes 14 bytes, so a reader has to
  // round up to find the next chunk.
  ChunkBytes& chunk(const char* name, const ChunkBytes& body) {
    id(name).u32(uint32_t(body.data.size())).raw(body.data);
    if (body.data.size() % 2) u8(0);
    return *this;
  }
  // The four-byte type is part of the body, so a group's size is four more than that of its
  // children. The children arrive already encoded and must come from a builder of the same byte
  // order.
  ChunkBytes& form(const char* type, const ChunkBytes& children) {
    ChunkBytes body(big_);
    body.id(type).raw(children.data);
    return chunk("FORM", body);
  }
  // Gives an empty builder of the same byte order, which keeps nested bodies in step with the file
  // around them.
  ChunkBytes make() const { return ChunkBytes(big_); }
  std::string data;

 private:
  bool big_;
};

// The length of 4 is passed because the signature holds a zero byte: built from the bare literal,
// the string would stop after two bytes. These four bytes are the same for both byte orders; the
// difference begins with the group's id.
std::string Document(const ChunkBytes& report) { return std::string("\x80\x1A\x00\x02", 4) + report.data; }

class ReportDocumentTest : public ReportTest {
 protected:
  // Saves into a handle that starts empty and returns its bytes. The stream was given the address
  // of the handle variable, so the inner block ends its life before the bytes are copied out and
  // the handle is freed. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  std::string Write(QRDocument* doc) {
    Handle bytes = AllocHandle(0);
    {
      VHandleStream stream(&bytes);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      EXPECT_EQ(WriteReportDocument(doc, &stream), 0);
    }
    std::string out(*bytes, size_t(HandleByteSize(bytes)));
    FreeHandle(bytes);
    return out;
  }
  // Returns the reader's own error instead of checking it, so that tests of damaged files can
  // compare exact codes. As in Write, the stream is gone before its handle is freed.
  int32_t Read(QRDocument* doc, const std::string& file) {
    Handle bytes = AllocHandle(int32_t(file.size()));
    std::memcpy(*bytes, file.data(), file.size());
    int32_t err;
    {
      VHandleStream stream(&bytes);
      EXPECT_EQ(stream.OpenForRead(), 0);
      err = ReadReportDocument(doc, &stream);
      (void)stream.CloseRead();
    }
    FreeHandle(bytes);
    return err;
  }
  // A report of every kind of source, border and band the format holds.
  std::unique_ptr<QRDocument> FullReport() {
    auto doc = NewReport({"[Sales]Region", "[Sales]Amount * 2", "[Sales]Units"});
    // A sort entry is a column number counted from 1 and may be negative, so -3 names the column
    // at index 2. Two entries make two break levels, and with the grand total each column needs
    // three break lines.
    doc->SetSortList({1, -3});
    // The byte 0x8E lies outside ASCII, so a text that was converted on one of the two ways would
    // no longer compare equal.
    doc->SetBreakText(0, 0, "##C \x8E");
    doc->SetBreakTotals(1, 2, kTotalSum | kTotalAverage);
    doc->SetBreakAction(1, 12);
    doc->SetLineHidden(2, true);
    doc->SetColumnWidth(2, 80);
    // This column is put together by hand, not through InsertFormulaColumn, so its three break
    // lines are sized here to match the two sort levels and the grand total set up above.
    auto var = std::make_unique<QRColumn>(doc.get());
    var->source = std::make_unique<QRVariableSource>("vTotal");
    var->title = "Total";
    var->breakLines.resize(3);
    doc->AppendColumn(std::move(var));
    // One border has the colour -1 and the other a real RGB value, so that both forms have to
    // survive the file.
    QRBorderSet borders;
    borders.borders[kBorderTop] = MakeBorder(2, -1);
    borders.borders[kBorderLeft] = MakeBorder(4, 0x123456);
    doc->SetBorders(0, kLineTitle, borders);
    doc->SetBorders(1, 1, borders);
    doc->headerTexts[0] = "Left";
    doc->footerTexts[2] = "Page";
    doc->headerHeight = 40;
    // Four different values, one of them negative, show up a swapped pair or a lost sign when they
    // are read back.
    doc->margins[0] = 1, doc->margins[1] = 2, doc->margins[2] = 3, doc->margins[3] = -4;
    // The picture has 25 bytes, each with its own value, so a lost or shifted byte changes the
    // comparison of files.
    QRPicture picture;
    for (int i = 0; i < 25; ++i) picture.data.push_back(uint8_t(i));
    doc->SetBandPicture(true, 2, picture);
    auto html = std::make_unique<QRHtmlDestination>(doc.get(), "out.html");
    html->SetTemplate(u"<p>\u00E9<!--#QZQRRow--><!--/#QZQRRow--></p>");
    doc->destination = std::move(html);
    return doc;
  }
};

// Byte positions: signature 0 to 3, group id 4 to 7, group size 8 to 11, group type 12 to 15, then
// the version chunk up to byte 27. That is why 28 bytes are required before anything is picked
// out.
TEST_F(ReportDocumentTest, TheFileBeginsWithItsSignatureAndVersionChunk) {
  auto doc = FullReport();
  const std::string file = Write(doc.get());
  ASSERT_GE(file.size(), 28u);
  EXPECT_EQ(file.substr(0, 8), std::string("\x80\x1A\x00\x02MROF", 8));
  uint32_t size;
  std::memcpy(&size, file.data() + 8, 4);
  // The group's size leaves out the 12 bytes before its body: the signature, the id and the size
  // field itself.
  EXPECT_EQ(size, file.size() - 12);
  // The version chunk is its reversed id, the length 4 and the number 0x00010000, low byte first.
  EXPECT_EQ(file.substr(12, 16), std::string("TPERsreV\x04\x00\x00\x00\x00\x00\x01\x00", 16));
}

TEST_F(ReportDocumentTest, PythonsChunkModuleWalksTheChunksInOrder) {
  QZ_REQUIRE_PROGRAM("python3", "python3");
  // One column with one sort entry keeps the listing short, yet still gives two Brek groups: the
  // level of the entry and the grand total.
  auto doc = NewReport({"[Sales]City"});
  doc->SetSortList({1});
  doc->destination = std::make_unique<QRTextFileDestination>(doc.get(), "x.txt");
  const std::string file = Write(doc.get());
  {
    // The walker is another process, so the bytes go to a real file, which is closed before the
    // command runs so that nothing stays in the stdio buffer.
    std::FILE* f = std::fopen(Path("walk.qzqr").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  int status = -1;
  const std::string walk =
      Run("python3 '" + std::string(QR_GOLDEN_DIR) + "/../tools/chunk_walk.py' '" + Path("walk.qzqr") + "'", &status);
  EXPECT_EQ(status, 0);
  // The indentation shows the nesting, and the sizes are without padding. Some can be checked by
  // hand: Mrgn 16 is four 4-byte numbers, Strs 24 is three empty strings of 8 bytes (length and
  // set), Sort 2 is one 16-bit entry, and the Info 13 in Brek is an empty string, totals (2),
  // hidden (1) and break action (2).
  EXPECT_EQ(walk,
            "FORM REPT\n"
            "  Vers 4\n  Mrgn 16\n"
            "  FORM Head\n    Heit 2\n    Strs 24\n    Font 34\n"
            "  FORM Futr\n    Heit 2\n    Strs 24\n    Font 34\n"
            "  Info 13\n  Sort 2\n"
            "  FORM Col \n    Tfon 34\n    Lfon 34\n    Info 28\n"
            "    FORM Brek\n      Font 34\n      Info 13\n      Brdr 30\n"
            "    FORM Brek\n      Font 34\n      Info 13\n      Brdr 30\n"
            "    Fild 12\n    TBrd 30\n    Brdr 30\n"
            "  Outp 6\n");
}

// Equal bytes cover everything the writer puts out, but they would also match if a value were left
// out of the file altogether. The getters after the comparison check that the values really
// arrived in the copy.
TEST_F(ReportDocumentTest, AReportReadBackWritesTheSameBytes) {
  auto doc = FullReport();
  const std::string file = Write(doc.get());
  QRDocument copy(&area_, kSales);
  ASSERT_EQ(Read(&copy, file), 0);
  EXPECT_EQ(copy.modified, 0);
  EXPECT_EQ(Write(&copy), file);
  ASSERT_EQ(copy.ColumnCount(), 4);
  EXPECT_EQ(copy.sortList, (std::vector<int16_t>{1, -3}));
  EXPECT_EQ(copy.GetBreakText(0, 0), "##C \x8E");
  EXPECT_EQ(copy.GetBreakAction(1), 12);
  EXPECT_TRUE(copy.GetLineHidden(2));
  EXPECT_EQ(copy.Column(2)->width, 80);
  QRBorderSet borders;
  ASSERT_TRUE(copy.GetBorders(0, kLineTitle, &borders));
  EXPECT_EQ(BorderColour(borders.borders[kBorderTop]), -1);
  EXPECT_EQ(BorderColour(borders.borders[kBorderLeft]), 0x123456);
  // The formula keeps its number as well as its text; the model tests show that the number also
  // names the variable that takes the formula's value.
  EXPECT_EQ(copy.Column(1)->source->FormulaNumber(), 1);
  std::string text;
  // The formula was entered as "[Sales]Amount * 2" and comes back without the spaces, so its text
  // is not kept letter for letter as it was typed.
  copy.GetSourceText(1, &text, false);
  EXPECT_EQ(text, "[Sales]Amount*2");
  EXPECT_EQ(copy.destination->GetTemplate(), u"<p>\u00E9<!--#QZQRRow--><!--/#QZQRRow--></p>");
  EXPECT_EQ(copy.headerPicture.data.size(), 25u);
  EXPECT_EQ(copy.margins[3], -4);
}

TEST_F(ReportDocumentTest, NoColumnsAndNoDestinationWriteTheFixedChunksOnly) {
  QRDocument doc(&area_, kSales);
  // A new document starts with a printer destination, which would write an Outp chunk; it has to
  // go for the list of ids to end at Info.
  doc.destination.reset();
  const std::string file = Write(&doc);
  // After the signature, the group header and its type: the chunks' ids.
  std::vector<std::string> ids;
  // Starts after the 4-byte signature and the group's id, size and type (12 bytes). Groups are
  // stepped over whole, so ids inside them are not listed.
  for (size_t at = 16; at + 8 <= file.size();) {
    // Reads the four id bytes backwards: the first reverse iterator stands on byte at + 3 and the
    // range ends after byte at, which turns sreV into Vers.
    ids.push_back(std::string(file.rbegin() + ptrdiff_t(file.size() - at - 4), file.rbegin() + ptrdiff_t(file.size() - at)));
    uint32_t size;
    std::memcpy(&size, file.data() + at + 4, 4);
    // Moves past the id and size (8 bytes), the body and the padding byte of an odd body: a
    // 13-byte Info is stepped over with 8 + 13 + 1 = 22.
    at += 8 + size + (size & 1);
  }
  // The two FORM entries are the header and footer bands. Sort is missing because the sort list is
  // empty.
  EXPECT_EQ(ids, (std::vector<std::string>{"Vers", "Mrgn", "FORM", "FORM", "Info"}));
}

// A document of a big-endian writer: numbers and UTF-16 swapped, Mac and
// ANSI texts as they are.
TEST_F(ReportDocumentTest, AFileOfTheOtherByteOrderReads) {
  ChunkBytes b(true);
  // One style serves the header and the column's data lines. By the checks below, 10 is the size,
  // 9 the alignment, and the two numbers after the font name are the background and the alternate
  // background.
  ChunkBytes style = b.make();
  style.u32(0x0000FF).u16(3).u16(10).u16(9).u16(1).str("Courier").u32(0xEEEEEE).u32(0x00FF00);
  ChunkBytes head = b.make();
  // The first text is in set 0 and must keep its byte 0x8E; the third is in set 1, where the same
  // letter is 0xE9, and has to be converted.
  head.chunk("Heit", b.make().u16(30))
      .chunk("Strs", b.make().str("L\x8E").str("").str("R\xE9", 1))
      .chunk("Font", style);
  ChunkBytes brek = b.make();
  // The values in order: text, total bits, hidden flag and break action. The checks on
  // breakLines[0] below follow them.
  brek.chunk("Info", b.make().str("#").u16(kTotalSum).u8(1).u16(7));
  ChunkBytes column = b.make();
  // The column is sparse on purpose: it has no Tfon or border chunks, and the Info of its second
  // Brek stops after the totals. The read still has to succeed and give two break lines.
  column.chunk("Info", b.make().u16(50).u8(0).u8(0).u8(1).u8(0).str("City").str(""))
      .chunk("Lfon", style)
      .form("Brek", brek)
      .form("Brek", b.make().chunk("Info", b.make().str("Grand").u16(0)))
      .chunk("Fild", b.make().u32(kSales).u32(kCity).u32(0));
  ChunkBytes report = b.make();
  // The margins are 5, 6, 7, 8 so that the stored order can be seen: the third number, 7, lands in
  // margins[1]. The sort entry -1 goes through uint16_t and must come back negative.
  report.chunk("Vers", b.make().u32(0x10000))
      .chunk("Mrgn", b.make().u32(5).u32(6).u32(7).u32(8))
      .form("Head", head)
      .chunk("Info", b.make().u32(0).u32(kSales).u32(2).u8(1))
      .chunk("Sort", b.make().u16(uint16_t(-1)))
      .form("Col ", column)
      .chunk("Outp", b.make().u32(kHtmlDestination).uni(u"<b>\u00FC</b>"));
  QRDocument doc(&area_, kSales);
  ASSERT_EQ(Read(&doc, Document(b.make().form("REPT", report))), 0);
  EXPECT_EQ(doc.headerHeight, 30);
  EXPECT_EQ(doc.margins[0], 5);
  EXPECT_EQ(doc.margins[1], 7);  // stored in the order 0, 2, 1, 3
  EXPECT_EQ(doc.headerTexts[0], "L\x8E");
  EXPECT_EQ(doc.headerTexts[2], "R\x8E");  // ANSI e-acute is the Mac set's 0x8E
  EXPECT_EQ(doc.headerStyle.size, 10);
  EXPECT_EQ(doc.headerStyle.alignment, 9);
  EXPECT_EQ(doc.headerStyle.background, 0xEEEEEE);
  EXPECT_EQ(doc.headerStyle.alternateBackground, 0x00FF00);
  EXPECT_EQ(doc.sortList, (std::vector<int16_t>{-1}));
  ASSERT_EQ(doc.ColumnCount(), 1);
  QRColumn* c = doc.Column(0);
  EXPECT_EQ(c->title, "City");
  EXPECT_EQ(c->width, 50);
  EXPECT_EQ(c->dataStyle.fontName, "Courier");
  ASSERT_EQ(c->breakLines.size(), 2u);
  EXPECT_EQ(c->breakLines[0].totalBits, kTotalSum);
  EXPECT_EQ(c->breakLines[0].hidden, 1);
  EXPECT_EQ(c->breakLines[0].breakAction, 7);
  // The cast proves that a Fild chunk builds a field source; another kind of source would give
  // null here.
  auto* field = dynamic_cast<QRFieldSource*>(c->source.get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Field(), kCity);
  ASSERT_NE(doc.destination, nullptr);
  EXPECT_EQ(doc.destination->GetTemplate(), u"<b>\u00FC</b>");
}

TEST_F(ReportDocumentTest, DamagedChunksGiveTheirErrors) {
  ChunkBytes b(false);
  // Builds a report that is sound apart from what the case adds: a valid Info for Sales, then the
  // extra report chunks, then a Col group if there are column chunks. The error can then come only
  // from the damaged part.
  auto withColumn = [&](const ChunkBytes& columnChunks, const ChunkBytes& reportChunks = ChunkBytes(false)) {
    ChunkBytes report = b.make();
    report.chunk("Info", b.make().u32(0).u32(kSales).u32(1).u8(1)).raw(reportChunks.data);
    if (!columnChunks.data.empty()) report.form("Col ", columnChunks);
    return Document(b.make().form("REPT", report));
  };
  struct Case {
    const char* name;
    std::string file;
    int32_t error;
  };
  // The faults are in the numbers. One picture claims 12 bytes and has them, but that is too few
  // for a picture's head; the other claims 400 and has 30. Table 99 and field 40 go beyond the
  // three tables and the five fields of Sales. The last file claims a group of 0xFFFF bytes and
  // ends after four.
  const Case cases[] = {
      {"a picture shorter than its head",
       Document(b.make().form("REPT", b.make().form("Head", b.make().chunk("PICT", b.make().u16(0).u32(12).raw("0123456789AB"))))),
       -8},
      {"a picture past its chunk",
       Document(b.make().form("REPT", b.make().form("Head", b.make().chunk("PICT", b.make().u16(0).u32(400).raw(std::string(30, 'p')))))),
       -8},
      {"a table out of range", Document(b.make().form("REPT", b.make().chunk("Info", b.make().u32(0).u32(99).u32(1).u8(1)))), -1},
      {"a field out of range", withColumn(b.make().chunk("Fild", b.make().u32(kSales).u32(40).u32(0))), -7},
      {"a break line before any column", Document(b.make().form("REPT", b.make().form("Brek", b.make()))), -7},
      {"an unknown destination", withColumn(ChunkBytes(false), b.make().chunk("Outp", b.make().u32(2599))), -9},
      {"a string longer than its chunk", withColumn(b.make().chunk("Info", b.make().u16(5).u32(0).u32(9999).u32(0))), -8},
      {"a count past the stream", std::string("\x80\x1A\x00\x02MROF\xFF\xFF\x00\x00TPER", 16), -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document for each case keeps what one failed read left behind out of the next.
    QRDocument doc(&area_, kSales);
    EXPECT_EQ(Read(&doc, c.file), c.error);
  }
}

TEST_F(ReportDocumentTest, SortEntriesThatNameNoColumnAreDropped) {
  ChunkBytes b(false);
  ChunkBytes column = b.make();
  column.chunk("Fild", b.make().u32(kSales).u32(kCity).u32(0));
  ChunkBytes report = b.make();
  // Sort stands before the columns in the file, so its entries can be judged only once the columns
  // are read. With two columns, 0 and 9 name nothing and go, while 2 and -1 stay in their order.
  report.chunk("Info", b.make().u32(0).u32(kSales).u32(1).u8(1))
      .chunk("Sort", b.make().u16(0).u16(2).u16(uint16_t(-1)).u16(9))
      .form("Col ", column)
      .form("Col ", column);
  QRDocument doc(&area_, kSales);
  ASSERT_EQ(Read(&doc, Document(b.make().form("REPT", report))), 0);
  EXPECT_EQ(doc.sortList, (std::vector<int16_t>{2, -1}));
  // Each column gets the break lines of the two levels and the grand total.
  EXPECT_EQ(doc.breakLineCount, 3);
  // The file has no Brek group, so the reader has to make these lines itself, and from the two
  // entries that were kept: counting the four stored ones would give five.
  for (auto& c : doc.columns) EXPECT_EQ(c->breakLines.size(), 3u);
}

// Versions 0 and 1: a big-endian header of 834 bytes, then each column's
// record and its break records.
class LegacyDocumentTest : public ReportDocumentTest {
 protected:
  // Writes the high byte first whatever the machine's order: 33 becomes 00 21 and -1 becomes FF
  // FF. The value is made unsigned before the shift so that the sign is not drawn in.
  static void Put16(std::string* s, size_t at, int16_t v) {
    (*s)[at] = char(uint16_t(v) >> 8);
    (*s)[at + 1] = char(v);
  }
  // A length byte followed by the text.
  static void PutText(std::string* s, size_t at, const std::string& text) {
    (*s)[at] = char(text.size());
    // Replaces as many bytes as it puts in, so the record keeps its length and the fixed offsets
    // after the text still hold.
    s->replace(at + 1, text.size(), text);
  }
  // Fills the places the test checks and leaves the rest zero: the heights at 0 and 2, the flags
  // at 22, the number of columns at 28, and the header and footer texts at 114 and 524.
  static std::string Header(int16_t columns, int16_t flags) {
    std::string h(834, '\0');
    Put16(&h, 0, 33);
    Put16(&h, 2, 44);
    Put16(&h, 22, flags);
    Put16(&h, 28, columns);
    PutText(&h, 114, "Left head");
    PutText(&h, 524, "Right foot");
    Put16(&h, 610, 1);
    Put16(&h, 650, 1);
    h[698] = 0x02;  // bit 1: the detail line hidden
    Put16(&h, 704, 2);
    return h;
  }
  // A column record in the layout of version 1 (194 bytes).
  static std::string Column(const std::string& title, bool field, int16_t fieldNumber, const std::string& formula) {
    // Places checked later: title at 0, title size at 54, the field flag at 114, formula text at
    // 120, field number at 154 and width at 172.
    std::string r(194, '\0');
    PutText(&r, 0, title);
    Put16(&r, 54, 14);
    r[114] = field ? 1 : 0;
    r[115] = 1;
    PutText(&r, 120, formula);
    Put16(&r, 154, fieldNumber);
    Put16(&r, 172, 60);
    r[190] = 0;  // repeat values off
    r[191] = 1;  // hidden
    return r;
  }
  // A break record has 112 bytes, with its text at the start and the total bits in byte 59.
  static std::string Break(const std::string& text, uint8_t bits) {
    std::string r(112, '\0');
    PutText(&r, 0, text);
    r[59] = char(bits);
    return r;
  }
  // The version 0 record is the same without bytes 132 to 151, which makes it 174 bytes long
  // instead of 194. The field number moves from 154 to 134 and the width from 172 to 152.
  static std::string OldLayout(const std::string& record) { return record.substr(0, 132) + record.substr(152, 42); }
};

TEST_F(LegacyDocumentTest, VersionsZeroAndOneRead) {
  const std::string breaks = Break("#", kTotalCount) + Break("All", 0);
  // An empty formula stream in file order: marker, 0 bytes used, size; then the end token.
  std::string tokens(18, '\0');
  tokens[5] = 18;
  tokens[16] = 8;
  // The two bytes in front are the stream's length, 0x0012 = 18, high byte first. One stream
  // follows the column records because just one of the two columns is a formula.
  const std::string formula = std::string("\x00\x12", 2) + tokens;
  struct Case {
    const char* name;
    std::string file;
    uint8_t repeat, hidden;
  };
  const std::string v1 = Header(2, -1) + Column("City", true, kCity, "") + breaks +
                         Column("Calc", false, 0, "C12") + breaks + formula;
  const std::string v0 = Header(2, -1) + OldLayout(Column("City", true, kCity, "")) + breaks +
                         OldLayout(Column("Calc", false, 0, "C12")) + breaks + formula;
  // The column records are the same throughout and hold the hidden flag 1. With the header's flags
  // at 0 that flag must not be taken over, so the last case expects 0; it puts a new 834-byte
  // header before the rest of v1.
  const Case cases[] = {
      {"version 1", std::string("\x80\x1A\x00\x01", 4) + v1, 0, 1},
      {"version 0, no signature", v0, 0, 1},
      {"version 3 read as version 1", std::string("\x80\x1A\x00\x03", 4) + v1, 0, 1},
      {"flags not kept", std::string("\x80\x1A\x00\x01", 4) + Header(2, 0) + v1.substr(834), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRDocument doc(&area_, kSales);
    ASSERT_EQ(Read(&doc, c.file), 0);
    EXPECT_EQ(doc.headerHeight, 33);
    EXPECT_EQ(doc.footerHeight, 44);
    EXPECT_EQ(doc.headerTexts[0], "Left head");
    EXPECT_EQ(doc.footerTexts[2], "Right foot");
    EXPECT_EQ(doc.sortList, (std::vector<int16_t>{1}));
    ASSERT_EQ(doc.ColumnCount(), 2);
    QRColumn* city = doc.Column(0);
    EXPECT_EQ(city->title, "City");
    EXPECT_EQ(city->titleStyle.size, 14);
    EXPECT_EQ(city->width, 60);
    EXPECT_EQ(city->detailLineHidden, 1);
    EXPECT_EQ(city->repeatValues, c.repeat);
    EXPECT_EQ(city->hidden, c.hidden);
    ASSERT_EQ(city->breakLines.size(), 2u);
    EXPECT_EQ(city->breakLines[0].totalBits, kTotalCount);
    EXPECT_EQ(city->breakLines[1].text, "All");
    ASSERT_NE(dynamic_cast<QRFieldSource*>(city->source.get()), nullptr);
    // The number 12 comes from the formula text "C12" in the record.
    EXPECT_EQ(doc.Column(1)->source->FormulaNumber(), 12);
  }
}

TEST_F(LegacyDocumentTest, AShortHeaderFailsAndAShortColumnKeepsTheColumnsRead) {
  QRDocument doc(&area_, kSales);
  // 100 bytes cannot hold the 834-byte header, so there is nothing to keep and the read reports an
  // error.
  EXPECT_EQ(Read(&doc, std::string("\x80\x1A\x00\x01", 4) + std::string(100, '\0')), -3);
  // The header promises three columns, but after the first and its two break records only 50 bytes
  // are left, less than a column record. The read ends without an error and keeps that one column.
  const std::string file = std::string("\x80\x1A\x00\x01", 4) + Header(3, -1) + Column("City", true, kCity, "") +
                           Break("#", 0) + Break("", 0) + std::string(50, '\0');
  ASSERT_EQ(Read(&doc, file), 0);
  EXPECT_EQ(doc.ColumnCount(), 1);
}

TEST_F(ReportDocumentTest, AFailedSaveKeepsTheOldDocument) {
  auto doc = FullReport();
  ASSERT_EQ(SaveReportDocumentAs(doc.get(), "sales.qzqr"), 0);
  EXPECT_EQ(doc->modified, 0);
  const std::string saved = FileText("sales.qzqr");
  QRDocument reopened(&area_, kSales);
  ASSERT_EQ(OpenReportDocument(&reopened, "sales.qzqr"), 0);
  EXPECT_EQ(Write(&reopened), saved);
  // The temporary file cannot be made: the save fails, the old file stays.
  ASSERT_EQ(mkdir(Path("sales.qzqr.saving").c_str(), 0700), 0);
  doc->SetColumnTitle(0, "Changed");
  EXPECT_NE(SaveReportDocument(doc.get()), 0);
  EXPECT_EQ(FileText("sales.qzqr"), saved);
  // The edit is not on disk, so the document must still count as changed after the failed save.
  EXPECT_EQ(doc->modified, 1);
}

}  // namespace

namespace {

// Adds nothing of its own; it gives these tests a separate suite name while they use the helpers
// of ReportDocumentTest.
class DocumentOperationsTest : public ReportDocumentTest {};

TEST_F(DocumentOperationsTest, RevertReadsTheFileAgainAndPreviewKeepsTheDestination) {
  // Gives the preview records to work on; the saving and reverting before it do not need them.
  AddSales();
  auto doc = FullReport();
  ASSERT_EQ(SaveReportDocumentAs(doc.get(), "keep.qzqr"), 0);
  doc->SetColumnTitle(0, "Changed");
  EXPECT_EQ(doc->modified, 1);
  ASSERT_EQ(RevertReportDocument(doc.get()), 0);
  EXPECT_EQ(doc->GetColumnTitle(0), "Region");
  EXPECT_EQ(doc->modified, 0);
  // Taken after the revert, which reads the document anew and may replace its destination. The
  // preview must then leave this very object in place, not an equal one.
  QRDestination* own = doc->destination.get();
  PreviewReport(doc.get());
  EXPECT_EQ(doc->destination.get(), own);
  EXPECT_EQ(doc->reportOption1, 1);
  EXPECT_FALSE(OnDisk("out.html"));  // the preview writes nothing here
  // A file that is not there gives an error and leaves the document without columns.
  QRDocument missing(&area_, kSales);
  EXPECT_NE(OpenReportDocument(&missing, "nothing.qzqr"), 0);
  EXPECT_EQ(missing.ColumnCount(), 0);
}

}  // namespace
