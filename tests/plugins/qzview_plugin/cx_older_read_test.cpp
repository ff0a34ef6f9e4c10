// Documents of the sheet's earlier generation, built here byte by byte in
// both byte orders and read through the storage commands: the sheet's size,
// its settings, cells, styles, names, objects and print settings; the
// refusals of a damaged file, each of which leaves the sheet as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vreal.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_styles.h"
#include "plugins/qzview/package/cx_package.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_older_test {

// Numbers in the file's byte order.
class Out {
 public:
  explicit Out(bool big) : big_(big) {}
  Out& U8(uint8_t v) {
    bytes += char(v);
    return *this;
  }
  Out& U16(uint16_t v) { return Put(v, 2); }
  Out& U32(uint32_t v) { return Put(v, 4); }
  Out& Tag(const char* t) {
    return U32(uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
               uint8_t(t[3]));
  }
  Out& Raw(const std::string& raw) {
    bytes += raw;
    return *this;
  }
  // A range: top, left (0-based), bottom, right (1-based).
  Out& Range(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right) {
    return U16(top).U16(left).U16(bottom).U16(right);
  }
  Out& Pascal(const std::string& text) { return U8(uint8_t(text.size())).Raw(text); }
  std::string bytes;

 private:
  Out& Put(uint64_t v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) bytes += char(big_ ? v >> (8 * (n - 1 - i)) : v >> (8 * i));
    return *this;
  }
  bool big_;
};

// 2 + 3 in the older formula code: the operator, then its two operands as
// 10-byte extended reals.
std::string SumFormula() {
  const std::string two("\x02\x40\x00\x80\x00\x00\x00\x00\x00\x00\x00", 11);
  const std::string three("\x02\x40\x00\xC0\x00\x00\x00\x00\x00\x00\x00", 11);
  return "+" + two + three;
}

// An older document: every chunk present, each one replaceable by a test.
struct OlderFile {
  // Versions before 15 have shorter attribute fields, before 10 a 16-bit
  // cell count, before 9 shorter objects without a field link, before 5 no
  // OUTP chunk.
  explicit OlderFile(bool big, int32_t version = 15)
      : big(big), version(version), recordLength(version >= 15 ? 490 : 478) {
    chunks["CDIM"] = O().U16(1).U16(0).U16(1).U16(36).bytes;  // column B: 36 points
    chunks["LDIM"] = "";
    chunks["SEL "] = O().U16(1).U16(0).Range(1, 1, 3, 3).bytes;  // B2:C3
    chunks["PARA"] = O().U16(1).U16(0).Range(0, 0, 8190, 256).bytes;
    chunks["OARA"] = O().U16(1).U16(0).Range(0, 0, 1, 1).bytes;  // A1
    texts = O().Pascal("7").Pascal("07").Pascal("abc").Pascal(SumFormula()).Pascal("far").Pascal("'q").bytes;
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, int32_t>> cells = {
        {{0, 0}, 0}, {{0, 1}, 2}, {{0, 2}, 5}, {{1, 0}, int32_t(0x80000000u | 9)},
        {{9000, 0}, 33}, {{8189, 255}, 33}, {{2, 0}, -1}, {{3, 0}, 37}};
    Out data = O();
    if (version > 9) data.U32(uint32_t(cells.size())).U16(0);
    else data.U16(uint16_t(cells.size())).U16(0);
    for (const auto& [at, reference] : cells)
      data.U16(at.first).U16(at.second).U16(0).U32(uint32_t(reference)).U32(0).U32(0);
    chunks["DATA"] = data.bytes;
    // One style "Money": attributes (20 bytes), then six format numbers,
    // the first the format text 0 of FMT#.
    Out style = O();
    style.U16(1).U16(0).Pascal("Money").U16(0xFFFF).U16(0xFFFF).U8(1).U8(0).U32(0x000000FF);
    if (version >= 15) style.U32(0xFFFFFFFF);
    style.U8(0).U8(0).U16(0);
    if (version >= 15) style.U16(0);
    style.U16(40).U16(0).U16(0).U16(0).U16(0).U16(0);
    chunks["FMT "] = style.bytes;
    chunks["FMTR"] = O().U16(1).U16(0).Range(0, 0, 2, 2).U16(1).bytes;  // A1:B2
    chunks["FMT#"] = O().Pascal("#,##0.00").bytes;
    chunks["NAM#"] = O().Pascal("total").Pascal("Cost").bytes;
    chunks["NAME"] = O().U16(1).U16(0).U32(0).U16(1).U16(2).bytes;  // C2
    chunks["LINK"] = "";
    chunks["CRNM"] = O().U16(1).U16(0).U32(6).U16(0xFFFF).U16(1).bytes;  // column B
    // A type-6 object, a bottom line under B2:C3 and a picture at D5.
    Out objects = O();
    objects.U16(3).U16(0);
    const size_t entry = version >= 9 ? 28 : 24;
    objects.Range(0, 0, 1, 1).U8(0).U8(6).Raw(std::string(entry - 10, '\x55'));
    objects.Range(1, 1, 3, 3).U8(1).U8(4).U32(0x000000FF).U8(1).U8(0).Raw(std::string(entry - 16, '\0'));
    objects.Range(4, 3, 6, 5).U8(0).U8(7).U32(0).U32(0x00020000).U32(0x00010000).U16(0);
    if (version >= 9) objects.U16(0).U16(0);
    chunks["OBJS"] = objects.bytes;
    picture = O().U16(12).U16(0).U16(0).U16(72).U16(144).Raw(std::string("\x11\x01\xFF\x00", 4)).bytes;
    header = O().Pascal("Page #P").bytes;
    chunks["OUTP"] = "";
  }
  Out O() const { return Out(big); }

  std::string Build() const {
    Out out = O();
    out.Raw(signature.empty() ? O().Tag("QZss").bytes : signature).U32(second);
    std::string rec(size_t(recordLength), '\0');
    auto place = [&](size_t at, const std::string& value) {
      if (at + value.size() <= rec.size()) rec.replace(at, value.size(), value);
    };
    place(0, O().U16(uint16_t(version)).bytes);
    place(62, O().U16(20).U16(40).bytes);
    // The six attribute fields; the background only from version 15 on.
    const bool recent = version >= 15;
    auto fields = [&](uint16_t size) {
      Out out = O();
      out.U16(0xFFFF).U16(size).U8(0).U8(0).U32(0xFFFFFFFF);
      if (recent) out.U32(0xFFFFFFFF);
      return out;
    };
    // Offsets of the latest layout, less 4 per shorter attribute block before.
    auto shifted = [&](size_t at, size_t blocks) { return recent ? at : at - 4 * blocks; };
    place(66, fields(10).bytes);
    place(shifted(220, 1), O().U16(4).U16(2).bytes);  // current cell C5
    place(shifted(300, 1), fields(12).U8(0).bytes);
    place(shifted(316, 2), O().U16(54).U16(18).bytes);                   // 54 and 18 points
    place(shifted(320, 2), O().U8(0x02 | 0x04 | 0x10).bytes);             // grid, print headers, used part
    place(shifted(328, 2), O().U32(0x00402000).U32(0xFFFFFFFF).U32(0xFFFFFFFF).bytes);
    place(shifted(444, 2), O().U16(36).U16(72).U16(36).U16(18).bytes);   // top, left, bottom, right
    place(shifted(476, 2), fields(9).bytes);
    if (recordLength == 630) place(490 + 137, std::string(1, '\0'));
    out.Tag(recordTag.c_str()).U32(uint32_t(rec.size())).Raw(rec);
    auto chunk = [&](const char* tag, const std::string& data) { out.Tag(tag).U32(uint32_t(data.size())).Raw(data); };
    for (const char* tag : {swapSizes ? "LDIM" : "CDIM", swapSizes ? "CDIM" : "LDIM", "SEL ", "PARA", "OARA"})
      chunk(tag, chunks.at(tag));
    chunk("STR#", texts);
    for (const char* tag : {"DATA", "FMT ", "FMTR", "FMT#", "NAM#", "NAME", "LINK", "CRNM", "OBJS"})
      chunk(tag, chunks.at(tag));
    chunk("PICT", picture);
    chunk("HDR ", header);
    for (int32_t i = 0; i < 5; ++i) chunk("HDR ", "");
    if (version > 4) chunk("OUTP", chunks.at("OUTP"));
    out.Raw(trailer);
    return out.bytes;
  }

  bool big;
  std::string signature;
  uint32_t second = 0;
  std::string recordTag = "REC ";
  bool swapSizes = false;
  int32_t version;
  int32_t recordLength;
  std::map<std::string, std::string> chunks;
  std::string texts, picture, header, trailer;
};

class OlderDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
    area_ = package_->MakeOffscreenArea();
    token_ = int32_t(package_->AreaToken(area_));
  }
  void TearDown() override {
    package_.reset();
    gHostEntry = savedEntry_;
  }
  CXDocument* Sheet() { return area_->Document(); }
  // Command 13 on the bytes as a BLOB: the code it raised.
  int32_t Load(const std::string& bytes) {
    Handle blob = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*blob, bytes.data(), bytes.size());
    std::vector<void*> block{&token_, &blob};
    intptr_t unused = 0;
    package_->DoCommand(13, block.data(), &unused);
    FreeHandle(blob);
    return package_->LastError();
  }
  // Command 37 on the bytes as a file of the older type: the code it raised.
  int32_t Open(const std::string& bytes) {
    Str255 name{};
    const std::string path = "C:\\older.qzss";
    name[0] = uint8_t(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    FileSpec location{};
    (void)MakeFileSpec(0, 0, name, &location);
    (void)DeleteFileFromSpec(&location);
    EXPECT_EQ(CreateFileFromSpec(&location, FourCC("QZSD"), FourCC("QZss"), 0), 0);
    int16_t file = 0;
    EXPECT_EQ(OpenDataForkFromSpec(&location, 3, &file), 0);
    int32_t count = int32_t(bytes.size());
    EXPECT_EQ(FSWrite(file, &count, bytes.data()), 0);
    EXPECT_EQ(FSClose(file), 0);
    std::vector<void*> block{&token_, name, &flag_};
    intptr_t unused = 0;
    package_->DoCommand(37, block.data(), &unused);
    return package_->LastError();
  }
  std::string TextAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    if (!value || value->GetValueKind() != kValueKindString) return "<none>";
    VUniString text;
    value->GetString(&text, nullptr);
    std::string out;
    for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
    return out;
  }
  double RealAt(int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(Sheet()->GetCellValue(column, row));
    return value && value->GetValueKind() != kValueKindString ? value->GetReal() : -1;
  }
  bool Locked(int32_t column, int32_t row) {
    CXCellAttributes attributes;
    Sheet()->ResolveAttributes(&attributes, column, row, true);
    return attributes.locked == 1;
  }

  ConverterFixture framework_;
  Sandbox sandbox_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  CXPlugIn* area_ = nullptr;
  int32_t token_ = 0;
  int16_t flag_ = 0;
};

TEST_F(OlderDocumentTest, EitherByteOrderAndEveryLayoutGiveTheSameSheet) {
  for (auto [big, version] : {std::pair{true, 15}, {false, 15}, {true, 9}, {false, 4}}) {
    SCOPED_TRACE(std::string(big ? "big-endian, version " : "little-endian, version ") + std::to_string(version));
    ASSERT_EQ(Load(OlderFile(big, version).Build()), 0);
    CXDocument* sheet = Sheet();
    EXPECT_EQ(sheet->GetColumnCount(), 256);
    EXPECT_EQ(sheet->GetRowCount(), 8190);
    // Values: a lone digit, a number through the number reading, a text;
    // the formula 2 + 3; the last cell kept, the one at row 9000 dropped.
    EXPECT_EQ(RealAt(1, 1), 7);
    EXPECT_EQ(RealAt(2, 1), 7);
    EXPECT_EQ(TextAt(3, 1), "abc");
    EXPECT_EQ(RealAt(1, 2), 5);
    EXPECT_EQ(TextAt(256, 8190), "far");
    EXPECT_EQ(sheet->CellAt(1, 3), nullptr);
    EXPECT_EQ(TextAt(1, 4), "'q");
    // Sizes and settings of the fixed part; points become pixels at 96 dpi.
    EXPECT_EQ(sheet->GetColumnHeaderHeight(), 20);
    EXPECT_EQ(sheet->GetRowHeaderWidth(), 40);
    EXPECT_EQ(sheet->GetColumnWidth(1, false), 72);
    EXPECT_EQ(sheet->GetColumnWidth(2, false), 48);
    EXPECT_EQ(sheet->GetRowHeight(1, false), 24);
    int32_t column = 0, row = 0;
    sheet->GetCurrentCell(&column, &row);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 5);
    const CXDocumentStore& store = sheet->Store();
    EXPECT_EQ(store.display.horizontalColour, 0x009F8F7F);
    EXPECT_EQ(store.print.printHeaders, 1);
    EXPECT_EQ(store.print.centre, 0);
    EXPECT_EQ(store.print.usedPartOnly, 1);
    EXPECT_EQ(store.print.topMargin, 48);
    EXPECT_EQ(store.print.leftMargin, 96);
    EXPECT_EQ(store.print.rightMargin, 24);
    EXPECT_EQ(store.print.separatorLines, 1);
    // The whole-sheet print range stands for none.
    EXPECT_TRUE(store.print.ranges.empty());
    VUniString text;
    EXPECT_TRUE(store.print.GetText(CXPrintOptions::kHeaderLeft, &text));
    EXPECT_FALSE(store.print.HasText(CXPrintOptions::kFooterRight));
    // The style with its number format, laid over A1:B2.
    VUniString money;
    money.SetCString("Money", 1);
    const uint16_t style = sheet->StyleList().FindByName(&money);
    ASSERT_NE(style, kCXNoStyle);
    CXCellAttributes styled;
    ASSERT_TRUE(sheet->StyleList().GetAttributes(style, &styled));
    VUniString format;
    ASSERT_TRUE(sheet->Formats()->TextOf(styled.formats.numeric, &format));
    EXPECT_EQ(format.GetLength(), 8);
    CXCellAttributes at;
    sheet->ResolveAttributes(&at, 2, 2, false);
    EXPECT_EQ(at.styleId, int16_t(style));
    // Only the open area A1 is unprotected.
    EXPECT_FALSE(Locked(1, 1));
    EXPECT_TRUE(Locked(2, 2));
    // The cell name and the column label.
    int32_t named = 0, namedRow = 0;
    VUniString total;
    total.SetCString("total", 1);
    EXPECT_TRUE(sheet->CellOfName(&total, &named, &namedRow));
    EXPECT_EQ(named, 3);
    EXPECT_EQ(namedRow, 2);
    VUniString label;
    sheet->HeaderLabel(true, 2, &label);
    EXPECT_EQ(label.GetLength(), 4);
    // The type-6 object is passed over: the line and the picture follow.
    EXPECT_EQ(store.borders.HorizontalLineAt(2, 4).type, 1);
    ASSERT_EQ(store.pictures.GetCount(), 1);
    const CXPictureObject* picture = store.pictures.GetAt(1);
    EXPECT_EQ(picture->column, 4);
    EXPECT_EQ(picture->row, 5);
    EXPECT_EQ(picture->width, 384);
    EXPECT_EQ(picture->height, 96);
    EXPECT_TRUE(picture->locked);
  }
}

TEST_F(OlderDocumentTest, TheLatestRecordAndAPrintRangeAreTaken) {
  for (bool big : {true, false}) {
    OlderFile file(big);
    file.recordLength = 630;
    file.chunks["PARA"] = file.O().U16(1).U16(0).Range(1, 0, 4, 2).bytes;
    ASSERT_EQ(Load(file.Build()), 0);
    const CXPrintOptions& print = Sheet()->Store().print;
    EXPECT_EQ(print.separatorLines, 0);
    ASSERT_EQ(print.ranges.size(), 1u);
    EXPECT_EQ(print.ranges[0], (CXRange{1, 2, 2, 4}));
  }
  // A file of the older type opens into the area, and the conversion
  // notice is due.
  package_->SetLoadedOlderDocument(false);
  EXPECT_EQ(Open(OlderFile(false).Build()), 0);
  EXPECT_EQ(TextAt(3, 1), "abc");
  EXPECT_TRUE(package_->LoadedOlderDocument());
}

TEST_F(OlderDocumentTest, ADamagedFileIsRefusedAndTheSheetStays) {
  struct Case {
    const char* what;
    void (*damage)(OlderFile*);
    int32_t code;
  };
  const Case cases[] = {
      {"foreign signature", [](OlderFile* f) { f->signature = "ABCD"; }, 21},
      {"second word not 0", [](OlderFile* f) { f->second = 1; }, 21},
      {"text offset past STR#",
       [](OlderFile* f) {
         Out data = f->O();
         data.U32(1).U16(0).U16(0).U16(0).U16(0).U32(uint32_t(f->texts.size())).U32(0).U32(0);
         f->chunks["DATA"] = data.bytes;
       },
       25},
      {"a text running past STR#", [](OlderFile* f) { f->texts[f->texts.size() - 3] = 'Z'; }, 25},
      {"no record", [](OlderFile* f) { f->recordTag = "REX "; }, 25},
      {"DATA count past its chunk", [](OlderFile* f) { f->chunks["DATA"].replace(0, 4, f->O().U32(500).bytes); }, 25},
      {"name offset past NAM#", [](OlderFile* f) { f->chunks["NAME"] = f->O().U16(1).U16(0).U32(40).U16(1).U16(1).bytes; },
       25},
      {"format index past FMT#", [](OlderFile* f) { f->chunks["FMT#"] = ""; }, 25},
      {"chunk out of order", [](OlderFile* f) { f->swapSizes = true; }, 25},
      // The skipped object becomes a second picture, with no chunk of its own.
      {"picture chunk missing", [](OlderFile* f) { f->chunks["OBJS"][13] = 7; }, 25},
  };
  for (bool big : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(42)));
      OlderFile file(big);
      c.damage(&file);
      EXPECT_EQ(Open(file.Build()), c.code);
      EXPECT_EQ(RealAt(1, 1), 42);
    }
  }
}

// SYLK from a BLOB: whatever the BLOB holds, the command raises nothing,
// and a BLOB that is no SYLK leaves the sheet.
TEST_F(OlderDocumentTest, SylkFromABlobRaisesNothing) {
  Sheet()->CommitCellValue(1, 1, new CXValueCell(new VReal(42)));
  for (const std::string& bytes : {std::string("no sylk at all"), OlderFile(true).Build(), std::string()}) {
    Handle blob = bytes.empty() ? nullptr : AllocHandle(int32_t(bytes.size()));
    if (blob) std::memcpy(*blob, bytes.data(), bytes.size());
    std::vector<void*> block{&token_, &blob};
    intptr_t unused = 0;
    package_->DoCommand(2000, block.data(), &unused);
    EXPECT_EQ(package_->LastError(), 0);
    EXPECT_EQ(RealAt(1, 1), 42);
    if (blob) FreeHandle(blob);
  }
}

}  // namespace qzview_older_test
