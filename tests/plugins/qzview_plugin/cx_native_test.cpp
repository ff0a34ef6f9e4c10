// The sheet's stored document: a full sheet written, read and written again
// to the same bytes on the virtual clock; a document built here byte by
// byte, in both byte orders, read and written back; the refusals (a foreign
// tag, a newer version, a document cut short or with counts and section
// ends that do not fit) that leave the sheet as it was; the print settings
// and range lists; the numbered text lists.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vreal.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_kept_records.h"
#include "plugins/qzview/document/cx_numbered_list.h"
#include "plugins/qzview/document/cx_print_options.h"
#include "framework/views/port/voffscreen_ports.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_native_test {

// Units count from 1 up to and including GetLength(). Each one is cut down to a single char, so
// the result matches the text only while its characters stay within ASCII, as the texts in these
// tests do.
std::string Utf8(const VString& text) {
  std::string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out += char(text.GetUniChar(i));
  return out;
}

VUniString Text(const char* text) {
  VUniString out;
  out.SetCString(text, 1);
  return out;
}

// Bytes of a handle stream's data.
std::string BytesOf(Handle data) {
  // A null handle gives an empty string. Otherwise the bytes are copied out of the block, so the
  // string stays valid after the handle is freed.
  if (!data) return {};
  return std::string(reinterpret_cast<const char*>(*data), size_t(HandleByteSize(data)));
}

// A document built by hand from the layout, in either byte order.
class Bytes {
 public:
  // The byte order is fixed for the whole document here. Put and PatchU32 both follow it, so one
  // chain of calls yields either twin of a document.
  explicit Bytes(bool big) : big_(big) {}
  Bytes& U8(uint8_t v) {
    out_ += char(v);
    return *this;
  }
  Bytes& U16(uint16_t v) { return Put(v, 2); }
  Bytes& U32(uint32_t v) { return Put(v, 4); }
  // The first character goes into the highest byte, so a big-endian document shows the tag as
  // written and a little-endian one shows it reversed: "CLRX" is stored as X R L C. The searches
  // for "LAVV", "IPSV" or "CCXC" further down rely on that.
  Bytes& Tag(const char* t) { return U32(uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
                                         uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3])); }
  // The bits of the double are copied into an integer first, so its eight bytes go through Put and
  // follow the byte order like any other number.
  Bytes& Real(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    return Put(bits, 8);
  }
  // A text value: length, character set 2, the units and a 0.
  Bytes& Text(const char* text) {
    // The length leaves out the closing 0, while the loop below runs to n inclusive and writes it.
    // "Q" therefore takes 4 + 4 + 2 * 2 = 12 bytes, and an empty text takes the 4 bytes of its
    // length alone.
    const auto n = uint32_t(std::strlen(text));
    U32(n);
    if (n == 0) return *this;
    U32(2);
    for (uint32_t i = 0; i <= n; ++i) U16(uint8_t(text[i]));
    return *this;
  }
  // An attribute record: locked 1, hidden 0, the rest inheriting, with a
  // text colour and a numeric format of its own.
  Bytes& Attributes(bool version) {
    // The record is 62 bytes long, or 64 with the leading version number. Most places in the
    // document store it with the version, the print settings without it.
    if (version) U16(1);
    U8(1).U8(0).U8(2).U8(2).U8(2).U8(0).U16(0xFFFF).U16(0xFFFF);
    U32(0xFFFFFFFF).U32(0xFFFFFFFF).U16(0xFFFF).U16(255).U16(0xAAA8);
    U32(0x000000FF).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(0xFFFFFFFF);
    U8(255).U8(255).U8(255).U8(0);
    return U16(257).U16(0xFFFF).U16(0xFFFF).U16(0xFFFF).U16(0xFFFF);
  }
  // Doubles as the offset of the next byte to be written, which is how callers remember the place
  // of a length they fill in later.
  int32_t Size() const { return int32_t(out_.size()); }
  // Overwrites four bytes that were already written, in the document's byte order, and adds none.
  // Callers write a U32(0) first, remember where it stood and patch it once the size of what
  // follows is known.
  void PatchU32(int32_t at, uint32_t v) {
    for (int32_t i = 0; i < 4; ++i)
      out_[size_t(at + i)] = char(big_ ? v >> (8 * (3 - i)) : v >> (8 * i));
  }
  const std::string& Str() const { return out_; }

 private:
  Bytes& Put(uint64_t v, int32_t width) {
    // Big-endian takes the highest byte of the width first, little-endian the lowest. 0x0102 with
    // a width of 2 gives 01 02 or 02 01.
    for (int32_t i = 0; i < width; ++i) out_ += char(big_ ? v >> (8 * (width - 1 - i)) : v >> (8 * i));
    return *this;
  }
  bool big_;
  std::string out_;
};

// The modification date and time of a document whose information holds the
// title "Q" and four empty texts: after the header (8), the version (2), the
// title (4 + 4 + 4), four empty texts (16), the creation date and time (10).
constexpr size_t kStampAt = 8 + 2 + 12 + 16 + 10;
// Year, month and day at 2 bytes each and the seconds of the day at 4, the same form as the
// creation stamp before it.
constexpr size_t kStampSize = 10;

// The fixture: one real in B3 with attributes, a name, a font, an input
// filter, a column of its own width and a hidden one, print settings with a
// header text, two panes, page breaks and the sheet preferences.
// With `kept`, also linked rows (a field and an array link), a control cell
// in C4 and a picture without an image over B2. Older format versions
// leave out what they did not have: header texts before 2, the cells'
// attribute markers before 4.
std::string Fixture(bool big, bool kept = false, uint32_t version = 9) {
  Bytes b(big);
  // Tag and version fill the first 8 bytes. Tests that damage the version patch offset 4, and
  // those that want header damage left out start at offset 8.
  b.Tag("CLRX").U32(version);
  b.U16(1).Text("Q").Text("").Text("").Text("").Text("");
  b.U16(2024).U16(5).U16(17).U32(3600);  // created
  b.U16(2024).U16(5).U16(18).U32(7200);  // modified
  b.U32(4).U32(10);                        // columns, rows
  // Sizes are stored at 15 units to the pixel: 300 / 15 = 20 and 750 / 15 = 50. The default column
  // width 1620 gives 108, and the 2250 of column 2 gives 150.
  b.U16(300).U16(750);                     // header height 20, width 50 px
  b.U32(1620).U32(255);                    // 108 and 17 px
  b.U32(0);                                // not restricted
  // A count of 2, then for each column its number, its width and a byte telling whether it is
  // shown.
  b.U32(2).U32(2).U32(2250).U8(1).U32(3).U32(1620).U8(0);  // columns 2 (150 px) and 3 (hidden)
  if (version >= 2) b.U32(1).U32(1).Text("Key");  // column header texts
  b.U32(0);                                // row sizes
  if (version >= 2) b.U32(0);              // row header texts
  if (kept) {
    b.Tag("DYNR").U16(1).U32(1).U32(5).U32(2).U32(2);
    b.Tag("DYNF").U16(1).U32(1).U16(2).U16(2).U16(3).U16(0);
    b.Tag("DYNA").U16(1).U32(2).U16(1).Text("aPrices");
  } else {
    b.U32(0);                              // no linked rows
  }
  // This count has to agree with the records that follow, since nothing else tells the reader
  // where the cells end. The control cell in C4 is the second one.
  b.U32(kept ? 2 : 1);                     // the cells
  // The record's length counts its own four bytes, as the mark is taken before the placeholder: 4
  // + 4 + 4 + 4 + 2 + 4 + 8 = 30 for this real.
  const int32_t cellAt = b.Size();
  b.U32(0).U32(2).U32(3).Tag("VVAL").U16(1).U32(5).Real(2.5);
  b.PatchU32(cellAt, uint32_t(b.Size() - cellAt));
  if (version >= 4) {
    // Marker 1 announces an attribute record. Its length again includes the length field itself, 4
    // + 64 = 68 bytes.
    b.U8(1);
    const int32_t attributesAt = b.Size();
    b.U32(0).Attributes(true);
    b.PatchU32(attributesAt, uint32_t(b.Size() - attributesAt));
  }
  if (kept) {
    const int32_t controlAt = b.Size();
    // Column 3, row 4. The binding is stored as one text, "aFlags{3}", and comes back split into
    // the name aFlags and the element 3. The 2 after the tag is the control's kind and the next 2
    // its version, which the refusal cases change.
    b.U32(0).U32(3).U32(4).Tag("CXCC").U32(2).U16(2).U16(1).Text("aFlags{3}").Text("OnFlag").U32(10000).U8('T').Text("yes");
    b.PatchU32(controlAt, uint32_t(b.Size() - controlAt));
    // Marker 0: the control has no attributes of its own, so no record follows.
    if (version >= 4) b.U8(0);
  }
  b.U16(2).U32(1).U32(2).U32(3).Text("price");  // names
  b.U16(1).U16(256).U32(0);                     // display formats
  b.U16(1).U32(0).U32(0);                       // borders
  b.Attributes(true);                           // document defaults
  b.U16(1).U32(0);                              // stored selection
  // Version 1, next number to hand out 2, one entry; then its number 1 and its length 5. The
  // numbered text lists share this form.
  b.U16(1).U16(2).U32(1).U16(1).U16(5);         // fonts: 1 "Arial"
  for (char c : std::string("Arial")) b.U16(uint8_t(c));
  // An entry has a fixed size whatever its text: the length, the characters and zeros up to 62
  // units. For "Arial" that is 1 + 5 + 56 units, 124 bytes.
  for (int32_t i = 6; i < 62; ++i) b.U16(0);
  b.U16(1).U16(2).U32(1).U16(1).U16(3).U16('#').U16('#').U16('9');  // filters: 1 "##9"
  for (int32_t i = 4; i < 62; ++i) b.U16(0);
  if (kept) {
    // Version 1 and a count of 1, then the picture's own version 2, its cell B2, width and height,
    // and after four flag bytes the offsets 15 and 30. The refusal cases find this record by the
    // byte pattern of these numbers.
    b.U16(1).U32(1).U16(2).U32(2).U32(2).U32(1500).U32(750).U8(1).U8(0).U8(1).U8(0).U32(15).U32(30);
    b.U32(0).U32(0);                            // no link, no image
  } else {
    b.U16(1).U32(0);                            // pictures
  }
  b.U32(0);                                     // no print record
  b.U16(1).U16(20).U16(16).U16(16).U16(16).U8(1).U8(0).U8(1).U8(0).U8(0);
  // Four longs, then the print ranges as a list of their own with version 1 and a count: here one
  // range over the whole sheet, columns 1 to 4 and rows 1 to 10.
  b.U32(0).U32(0).U32(0).U32(0).U16(1).U32(1).U32(1).U32(1).U32(4).U32(10);
  // Stored without the leading version, unlike the other attribute records of this document.
  b.Attributes(false);
  b.U32(8).U32(2).Text("#P").U32(0).U32(0).U32(0).U32(0).U32(0);  // header left "#P"
  b.U16(1).U32(0);                              // attribute ranges
  b.U16(1).U16(1).U32(0);                       // named styles
  b.U8(1).U8(0).U8(1).U8(1).U8(0).U8(0).U32(0xC0C0C0).U32(0xC0C0C0);
  b.U8(1).U8(0).U8(1).U8(1).U8(1).U8(1);
  b.Attributes(true);                           // header defaults
  b.U32(1).U32(2).U32(3).U32(2).U32(3);         // selection B3
  b.U32(2).U32(3);                              // current cell
  // Writes a tagged section. Its second field is the absolute position in the document at which
  // the section ends, not a length, so it is patched with b.Size() as it stands after the body.
  // The cell records above use a length instead.
  auto section = [&](const char* tag, auto body) {
    b.Tag(tag);
    const int32_t endAt = b.Size();
    b.U32(0);
    body();
    b.PatchU32(endAt, uint32_t(b.Size()));
  };
  // Two pane sizes, 100 and 200, then three sets of flags. Each set is a count of 2 and one byte
  // holding the two bits.
  section("VSPI", [&] { b.U32(2).U32(2).U16(100).U16(200).U32(2).U8(1).U32(2).U8(0).U32(2).U8(2); });
  section("HSPI", [&] { b.U32(0); });
  section("COLB", [&] { b.U32(1).U32(3); });
  section("ROWB", [&] { b.U32(2).U32(4).U32(8); });
  section("PRFS", [&] { b.U8(1).U8(0).U8(1).U8(0); });
  // These six zero longs, 24 bytes in all, close the document. The refusal test cuts exactly that
  // many bytes off the end.
  for (int32_t i = 0; i < 6; ++i) b.U32(0);
  return b.Str();
}

// Each test gets a new sheet with defaults, a scripted host in place of the real entry point and a
// virtual clock. All three globals it touches, the host entry, gSystem and the clock mode, are put
// back in TearDown so that one test can't affect the next.
class NativeDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    // A system object left by other code is used as it is. The flag records who made it, so
    // TearDown deletes just the one created here.
    if (!gSystem) {
      gSystem = new VSystem();
      ownSystem_ = true;
    }
    clockWasVirtual_ = VirtualClockOn();
    UseVirtualClock(true);
    // The time is set before the document exists. Two writes within a test then carry the same
    // modification stamp, without which comparing whole documents byte for byte would fail.
    SetVirtualUnixTime(1717000000);
    document_ = std::make_unique<CXDocument>(nullptr, nullptr);
    document_->NewDocumentDefaults();
  }
  void TearDown() override {
    // The document goes first, while the system object and the scripted host it was built under
    // are still in place.
    document_.reset();
    UseVirtualClock(clockWasVirtual_);
    if (ownSystem_) {
      delete gSystem;
      gSystem = nullptr;
    }
    gHostEntry = savedEntry_;
  }

  // Writes the document into a handle that starts out null and gives back a copy of the bytes. The
  // inner block ends the stream's life before the handle it points to is freed.
  static std::string Write(CXDocument* document, bool reduced = false) {
    Handle data = nullptr;
    std::string bytes;
    {
      VHandleStream stream(&data);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      EXPECT_EQ(document->WriteDocument(&stream, reduced), 0);
      stream.CloseWrite(true);
      bytes = BytesOf(data);
    }
    FreeHandle(data);
    return bytes;
  }
  // The code the read raised, 0 when none.
  static int32_t Read(CXDocument* document, const std::string& bytes) {
    // The stream isn't told the byte order, so the document has to find it from the bytes
    // themselves. That is why the same helper serves both twins of a fixture.
    Handle data = AllocHandle(int32_t(bytes.size()));
    // An empty document makes a handle of size 0, which has nothing to copy.
    if (!bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
    int32_t code = 0;
    {
      VHandleStream stream(&data);
      EXPECT_EQ(stream.OpenForRead(), 0);
      // A refusal arrives as a thrown error. It is turned into a number here so the stream is
      // closed and the handle freed on this path too; an exception of another type passes through
      // and fails the test.
      try {
        document->ReadDocument(&stream);
      } catch (const CXLanguageErrorKind& error) {
        code = error.code;
      }
      stream.CloseRead();
    }
    FreeHandle(data);
    return code;
  }
  // The value handed out belongs to the caller, so the unique_ptr frees it. -1 stands for a cell
  // without a value, which means a test can't use -1 as a real cell content.
  double RealAt(CXDocument* document, int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(document->GetCellValue(column, row));
    return value ? value->GetReal() : -1;
  }
  // A cell without a value gives an empty text, so this helper can't tell a missing cell from an
  // empty string.
  std::string TextAt(CXDocument* document, int32_t column, int32_t row) {
    std::unique_ptr<VValue> value(document->GetCellValue(column, row));
    VUniString text;
    if (value) value->GetString(&text, nullptr);
    return Utf8(text);
  }

  // Members are built in the order they are declared and destroyed in reverse, so the framework
  // fixture is up before the host and the document and outlives both.
  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  bool ownSystem_ = false;
  bool clockWasVirtual_ = false;
  std::unique_ptr<CXDocument> document_;
};

// Equal bytes alone would not notice something that the writer leaves out both times. The checks
// after the second write therefore look up single values in the sheet that was read.
TEST_F(NativeDocumentTest, AFullSheetWritesReadsAndWritesTheSameBytes) {
  CXDocument* d = document_.get();
  d->CommitCellValue(1, 1, new CXValueCell(new VReal(1.5)));
  auto* text = new VUniString();
  text->SetCString("abc", 1);
  d->CommitCellValue(2, 2, new CXValueCell(text));
  CXCellAttributes own;
  // After Clear the record inherits throughout; the two fields set next are its only values of its
  // own.
  own.Clear();
  own.locked = 1;
  own.text.textColour.first = 0x0000FF;
  auto* shared = new CXSharedAttributes(own);
  d->CommitCellValue(3, 3, new CXEmptyCell(shared));
  // Gives up the reference the test held. The cell keeps the attributes alive through its own, so
  // this has to come after the cell was built.
  CXSharedAttributes::Release(shared);
  d->SetCell(4, 1, new CXFieldCell(4, 1, 2, 3), true);
  VUniString variable = Text("vPrice");
  d->SetCell(5, 1, new CXVariableCell(5, 1, &variable), true);
  VUniString name = Text("total");
  d->AddCellName(1, 1, &name);
  VUniString font = Text("Arial"), format = Text("0.00"), style = Text("Heading");
  d->Fonts()->Add(&font);
  d->Formats()->Add(&format);
  const_cast<CXStyleList*>(d->Styles())->Add(&style);
  VUniString filter = Text("##########AAAAAAAAAA9999999999@@");  // 32 characters
  ASSERT_EQ(filter.GetLength(), 32);
  // The first filter of a new sheet gets number 1, which is the number looked up again in the
  // sheet that was read.
  d->InputFilters().NumberFor(&filter);
  d->Borders().SetHorizontal(CXRange{1, 2, 3, 2}, CXBorderLine::FromColour(1, 0x00FF00));
  d->PrintOptions().leftMargin = 30;
  d->PrintOptions().ranges.push_back(CXRange{1, 1, 5, 20});
  VUniString header = Text("Page #P");
  d->PrintOptions().SetText(CXPrintOptions::kHeaderCentre, &header);
  d->Store().printRecord = std::make_unique<VPrintRecord>();
  d->Store().paneRows.sizes = {120, 300};
  // Both panes are covered by each of the three flag sets; 0x02 below sets the second bit of the
  // two and leaves the first clear.
  d->Store().paneRows.flagCounts[0] = d->Store().paneRows.flagCounts[1] = d->Store().paneRows.flagCounts[2] = 2;
  for (auto& bits : d->Store().paneRows.flagBits) bits = {0x02};
  d->Store().columnBreaks = {3};
  d->Store().rowBreaks = {10, 20};
  d->Store().autoRecompute = 0;
  d->SetRowsResizable(false);
  d->SetColumnWidth(150, 2, false);
  // Hiding a column gives it a record of its own even though its width was not changed. The record
  // holds the default width of 108, as checked after reading.
  d->SetColumnShown(6, false, false);
  d->SetRowHeight(40, 7, false);
  VGridRange selected(2, 2, 3, 4);
  d->Select(&selected, 0, 2, 2, false);

  const std::string first = Write(d);
  // The length is given because the literal contains zero bytes and would otherwise end at the
  // first one. The bytes are the reversed tag, version 9 as a long and the information's version
  // 1.
  const std::string start("\x58\x52\x4C\x43\x09\x00\x00\x00\x01\x00", 10);
  ASSERT_EQ(first.substr(0, 10), start);

  CXDocument read(nullptr, nullptr);
  ASSERT_EQ(Read(&read, first), 0);
  EXPECT_EQ(Write(&read), first);

  EXPECT_EQ(RealAt(&read, 1, 1), 1.5);
  EXPECT_EQ(TextAt(&read, 2, 2), "abc");
  ASSERT_NE(read.CellAt(3, 3), nullptr);
  EXPECT_EQ(read.CellAt(3, 3)->Attributes()->Attributes().text.textColour.first, 0x0000FF);
  EXPECT_TRUE(read.CellAt(4, 1)->IsField());
  EXPECT_TRUE(read.CellAt(5, 1)->IsVariable());
  int32_t column = 0, row = 0;
  EXPECT_TRUE(read.CellOfName(&name, &column, &row));
  // Folds two numbers into one comparison: column 1 and row 1 give 101. This stays unambiguous as
  // long as the row is below 100.
  EXPECT_EQ(column * 100 + row, 101);
  VUniString kept;
  EXPECT_TRUE(read.InputFilters().GetText(1, &kept));
  EXPECT_EQ(Utf8(kept), Utf8(filter));
  EXPECT_EQ(read.GetColumnWidth(2, false), 150);
  EXPECT_FALSE(read.IsColumnShown(6));
  ASSERT_NE(read.ColumnRecord(6), nullptr);
  EXPECT_EQ(read.ColumnRecord(6)->GetWidth(), 108);  // the default, now its own
  EXPECT_FALSE(read.GetRowsResizable());
  // Follows from the "#P" in the centre header set above.
  EXPECT_TRUE(read.PrintOptions().UsesPageCount());
  EXPECT_EQ(read.Store().rowBreaks, (std::vector<int32_t>{10, 20}));
}

TEST_F(NativeDocumentTest, ABuiltDocumentWritesBackAndItsBigEndianTwinReadsTheSame) {
  const std::string little = Fixture(false);
  const std::string big = Fixture(true);
  // Writing puts in a new modification stamp, so the one stored in the fixture can't come back.
  // Both sides get zeros there, as many as were removed, which keeps all other offsets and the
  // total size unchanged.
  auto stampless = [](std::string bytes) {
    if (bytes.size() > kStampAt + kStampSize) bytes.replace(kStampAt, kStampSize, kStampSize, '\0');
    return bytes;
  };
  for (const std::string* bytes : {&little, &big}) {
    SCOPED_TRACE(bytes == &little ? "little-endian" : "big-endian");
    CXDocument read(nullptr, nullptr);
    ASSERT_EQ(Read(&read, *bytes), 0);
    EXPECT_EQ(RealAt(&read, 2, 3), 2.5);
    EXPECT_EQ(read.GetColumnCount(), 4);
    EXPECT_EQ(read.GetRowCount(), 10);
    EXPECT_EQ(read.GetColumnWidth(2, false), 150);
    EXPECT_FALSE(read.IsColumnShown(3));
    EXPECT_EQ(read.GetColumnHeaderHeight(), 20);
    EXPECT_EQ(read.CellAt(2, 3)->Attributes()->Attributes().formats.numeric, 257);
    EXPECT_EQ(read.PrintOptions().topMargin, 16);
    EXPECT_EQ(read.PrintOptions().leftMargin, 20);
    EXPECT_EQ(read.Store().paneRows.sizes, (std::vector<int16_t>{100, 200}));
    EXPECT_EQ(read.Store().rowBreaks, (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(Utf8(read.Information().Text(0)), "Q");
    // 203 means column 2, row 3: the current cell B3.
    EXPECT_EQ(read.GetCurrentColumn() * 100 + read.GetCurrentRow(), 203);
    const std::string written = Write(&read);
    // The big-endian document is compared with the little-endian bytes as well. A sheet doesn't
    // keep the byte order it was read in.
    EXPECT_EQ(stampless(written), stampless(little));
    EXPECT_EQ(written.size(), little.size());
  }
}

// Documents of older format versions read what they hold: version 1 no
// header texts, version 3 header texts, neither the cells' attributes.
TEST_F(NativeDocumentTest, OlderFormatVersionsReadWithoutWhatTheyLacked) {
  const struct {
    uint32_t version;
    const char* header;
    bool attributes;
  } cases[] = {{1, "", false}, {3, "Key", false}, {4, "Key", true}, {9, "Key", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    CXDocument read(nullptr, nullptr);
    // The fixture leaves out the parts the version lacks. If the reader expected one of them all
    // the same, it would take the following bytes for it and lose its place.
    ASSERT_EQ(Read(&read, Fixture(false, false, c.version)), 0);
    EXPECT_EQ(RealAt(&read, 2, 3), 2.5);
    EXPECT_EQ(read.CellAt(2, 3)->Attributes() != nullptr, c.attributes);
    VUniString header;
    read.GetHeaderText(true, 1, &header);
    EXPECT_EQ(Utf8(header), c.header);
    EXPECT_EQ(Utf8(read.Information().Text(0)), "Q");
    // The row breaks come late in the document, so reading them right shows that the reader was
    // still in step after the parts left out.
    EXPECT_EQ(read.Store().rowBreaks, (std::vector<int32_t>{4, 8}));
  }
}

TEST_F(NativeDocumentTest, LinkedRowsPicturesAndControlsAreKeptAsStored) {
  auto stampless = [](std::string bytes) {
    if (bytes.size() > kStampAt + kStampSize) bytes.replace(kStampAt, kStampSize, kStampSize, '\0');
    return bytes;
  };
  const std::string little = Fixture(false, true);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    CXDocument read(nullptr, nullptr);
    ASSERT_EQ(Read(&read, Fixture(big, true)), 0);
    ASSERT_NE(read.Store().linkedRows, nullptr);
    const auto& links = read.Store().linkedRows->Links();
    ASSERT_EQ(links.size(), 2u);
    ASSERT_TRUE(links[0]->IsFieldLink());
    // The cast relies on the assertion just before it, which ends the test if the link is of
    // another kind.
    EXPECT_EQ(static_cast<const CXFieldColumnLink*>(links[0].get())->Field(), 3);
    ASSERT_TRUE(links[1]->IsArrayLink());
    EXPECT_EQ(Utf8(static_cast<const CXArrayColumnLink*>(links[1].get())->Name()), "aPrices");
    // The cast gives null for any other cell class, so the assertion below checks the type as well
    // as the presence of the cell.
    auto* control = dynamic_cast<CXKeptControlCell*>(read.CellAt(3, 4));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Utf8(control->Title()), "yes");
    EXPECT_EQ(Utf8(control->Binding().name), "aFlags");
    EXPECT_EQ(control->Binding().element, 3);
    EXPECT_EQ(Utf8(control->Binding().method), "OnFlag");
    // Marker 0 was stored, so the control comes back with no attributes at all, not with an empty
    // record.
    EXPECT_EQ(control->Attributes(), nullptr);
    ASSERT_EQ(read.Store().pictures.GetCount(), 1);
    // 1500 and 750 twips, 15 and 30 twips of offset.
    EXPECT_EQ(read.Store().pictures.GetAt(1)->width, 100);
    // 750 / 15 = 50, and the offset of 30 gives 2 in the same way.
    EXPECT_EQ(read.Store().pictures.GetAt(1)->height, 50);
    EXPECT_EQ(read.Store().pictures.GetAt(1)->offsetY, 2);
    // The stored cell lies under the linked column, which shows the array.
    ASSERT_NE(read.CellAt(2, 3), nullptr);
    EXPECT_TRUE(read.CellAt(2, 3)->IsValue());
    EXPECT_TRUE(read.IsInLinkedRows(2, 3));
    EXPECT_EQ(stampless(Write(&read)), stampless(little));
  }
  // What cannot be kept, or is newer, is refused whole.
  auto replaced = [&](const std::string& from, const std::string& to) {
    // Works on a new copy of the good document each time and changes the first match. The
    // replacements used here have the size of what they replace, so record lengths and section
    // ends still fit and the changed field alone causes the refusal.
    std::string bytes = little;
    const size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
  };
  // Version 2, column 2, row 2 and the width 1500 as 0xDC 0x05. A pattern this long is needed
  // because short runs such as 02 00 occur in many other places.
  const std::string pictureRecord("\x02\0\x02\0\0\0\x02\0\0\0\xDC\x05\0\0", 14);
  // A version above the known one gives 24 and an unknown kind gives 25. In the last case the link
  // field changes from 0 to 1, so the reader looks for a link record where none is stored and
  // reports damage with 18.
  const struct {
    const char* name;
    std::string bytes;
    int32_t code;
  } refusals[] = {
      {"a control of kind 6", replaced(std::string("CCXC\x02\0\0\0", 8), std::string("CCXC\x06\0\0\0", 8)), 25},
      {"a control of version 3",
       replaced(std::string("CCXC\x02\0\0\0\x02\0", 10), std::string("CCXC\x02\0\0\0\x03\0", 10)), 24},
      {"linked rows of version 2", replaced(std::string("RNYD\x01\0", 6), std::string("RNYD\x02\0", 6)), 24},
      {"a link of no known kind", replaced("ANYD", "XNYD"), 25},
      {"a picture of version 3", replaced(pictureRecord, std::string("\x03", 1) + pictureRecord.substr(1)), 24},
      {"a picture whose link is no link record",
       replaced(std::string("\x0F\0\0\0\x1E\0\0\0\0\0\0\0", 12),
                std::string("\x0F\0\0\0\x1E\0\0\0\x01\0\0\0", 12)),
       18},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    CXDocument read(nullptr, nullptr);
    EXPECT_EQ(Read(&read, r.bytes), r.code);
  }
}

TEST_F(NativeDocumentTest, RefusedDocumentsLeaveTheSheetAsItWas) {
  const std::string good = Fixture(false);
  // Puts a long over four bytes of a copy, lowest byte first, because the document it copies is
  // the little-endian one.
  auto withLong = [&](size_t at, uint32_t value) {
    std::string bytes = good;
    for (int32_t i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(value >> (8 * i));
    return bytes;
  };
  // The tag of the first cell follows its row, its column and its record length, and the count
  // stands before those: four fields of 4 bytes, so 16 bytes back.
  const size_t cellsCountAt = good.find(std::string("LAVV", 4)) - 4 - 4 - 4 - 4;
  // The end position of the first section, which lies right after its tag.
  const size_t firstSectionEnd = good.find(std::string("IPSV", 4)) + 4;
  // 20 means the bytes are no such document, 24 that the version is too new, 18 that the content
  // is damaged. The cut at the count plus 20 bytes falls right after the first cell's tag: count,
  // length, column, row and tag are there, the value is not.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"foreign tag", std::string("TEXT") + good.substr(4), 20},
      {"empty", std::string(), 20},
      {"version 10", withLong(4, 10), 24},
      {"version far above, compared unsigned", withLong(4, 0x80000000u), 24},
      {"cut in the cells", good.substr(0, cellsCountAt + 20), 18},
      {"cut in the lists", good.substr(0, good.size() / 2), 18},
      {"cut in the sections", good.substr(0, firstSectionEnd + 6), 18},
      {"cut before the end marker", good.substr(0, good.size() - 24), 18},
      {"a cell count past the bytes", withLong(cellsCountAt, 0x7FFFFFFF), 18},
      {"a negative cell count", withLong(cellsCountAt, 0xFFFFFFFF), 18},
      {"a section ending before its start", withLong(firstSectionEnd, 4), 18},
      {"a section ending past the stream", withLong(firstSectionEnd, 0x01000000), 18},
  };
  // Two marks the fixture would wipe out: a value in A1, which it leaves empty, and the width of
  // column 5, which it doesn't have.
  document_->CommitCellValue(1, 1, new CXValueCell(new VReal(42)));
  document_->SetColumnWidth(77, 5, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases read into the same sheet, so a change left behind by one of them would also show
    // in those after it.
    EXPECT_EQ(Read(document_.get(), c.bytes), c.code);
    EXPECT_EQ(document_->LastError(), c.code);
    EXPECT_EQ(RealAt(document_.get(), 1, 1), 42);
    EXPECT_EQ(document_->GetColumnWidth(5, false), 77);
    // 2048 is the column count of a new sheet; the fixture would have set 4.
    EXPECT_EQ(document_->GetColumnCount(), 2048);
  }
  // The same document whole replaces the sheet.
  EXPECT_EQ(Read(document_.get(), good), 0);
  // A read that succeeds replaces the sheet and doesn't merge into it: the old value in A1 is
  // gone.
  EXPECT_EQ(document_->CellAt(1, 1), nullptr);
  EXPECT_EQ(RealAt(document_.get(), 2, 3), 2.5);
}

// Every cut and a run of changed bytes: the read either takes the document
// or raises one of the reader's codes, and a refused one leaves the sheet.
TEST_F(NativeDocumentTest, DamagedCopiesNeverLoadHalfADocument) {
  document_->CommitCellValue(1, 1, new CXValueCell(new VReal(42)));
  // Every cut of both fixtures; the changed bytes in the first only (a
  // changed column count makes each such sheet slow to dispose of).
  for (bool kept : {false, true}) {
    const std::string good = Fixture(false, kept);
    auto check = [&](const std::string& bytes) {
      // The sheet is shared by all the damaged copies. When one is accepted, its content has
      // replaced the mark in A1, so a new sheet with 42 is made for the next copy.
      const int32_t code = Read(document_.get(), bytes);
      if (code == 0) {
        document_ = std::make_unique<CXDocument>(nullptr, nullptr);
        document_->NewDocumentDefaults();
        document_->CommitCellValue(1, 1, new CXValueCell(new VReal(42)));
        return;
      }
      EXPECT_TRUE(code == 18 || code == 20 || code == 24 || code == 25) << code;
      EXPECT_EQ(RealAt(document_.get(), 1, 1), 42);
      EXPECT_EQ(document_->GetColumnCount(), 2048);
    };
    // Cuts fall every 11 bytes and start at 0, so the empty document is among them.
    for (size_t cut = 0; cut < good.size(); cut += 11) {
      SCOPED_TRACE(cut);
      check(good.substr(0, cut));
    }
    // A fixed seed makes the sequence of changes the same in each run, so a failure can be
    // repeated; the trace shows the offset.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < (kept ? 0 : 120); ++i) {
      seed = seed * 1103515245u + 12345u;
      std::string bytes = good;
      // Offsets start at 8, past the tag and version, because damage there would be refused before
      // the rest is looked at. The remainder keeps the offset inside the document.
      const size_t at = 8 + (seed >> 8) % (good.size() - 8);
      // The value combined with the byte lies between 1 and 255 and is never 0, so the byte really
      // changes.
      bytes[at] = char(bytes[at] ^ char(1 + (seed >> 3) % 255));
      SCOPED_TRACE(at);
      check(bytes);
    }
  }
}

TEST_F(NativeDocumentTest, TheReducedFormKeepsItsDisplayLimitsAndNoRecordLengths) {
  document_->CommitCellValue(2, 2, new CXValueCell(new VReal(7)));
  document_->Store().lastShownColumn = 12;
  document_->Store().display.areaOption = 3;
  const std::string reduced = Write(document_.get(), true);
  // The reduced form has a tag of its own, stored reversed like the others. ReadDocument gets no
  // flag for it and has to tell the two forms apart by that tag.
  EXPECT_EQ(reduced.substr(0, 4), "ATLC");
  CXDocument read(nullptr, nullptr);
  ASSERT_EQ(Read(&read, reduced), 0);
  EXPECT_EQ(RealAt(&read, 2, 2), 7);
  EXPECT_EQ(read.Store().lastShownColumn, 12);
  EXPECT_EQ(read.Store().display.areaOption, 3);
  // The same sheet can be written in either form after it was read, whichever form it came from.
  EXPECT_EQ(Write(&read, true), reduced);
  // The full form adds the restriction flag and the cell's record length,
  // and leaves out the area option and the two display limits.
  EXPECT_EQ(Write(&read, false).size(), reduced.size() + 4 + 4 - 1 - 8);
}

TEST_F(NativeDocumentTest, AFormulaCellIsWrittenAndReadBackWithItsTextAndValue) {
  document_->CommitCellValue(1, 1, new CXValueCell(new VReal(2)));
  VUniString formula = Text("=A1*3");
  CXCell* made = nullptr;
  // Builds the cell for B1 from the text, and the assertion that follows makes sure the leading
  // "=" turned it into a formula and not a text value.
  document_->MakeCellFromValue(2, 1, new VUniString(&formula), &made, false);
  ASSERT_TRUE(made && made->IsFormula());
  document_->CommitCellValue(2, 1, made);
  // A1 holds 2, so the formula gives 2 * 3 = 6.
  EXPECT_EQ(RealAt(document_.get(), 2, 1), 6);
  const std::string bytes = Write(document_.get(), false);
  CXDocument read(nullptr, nullptr);
  ASSERT_EQ(Read(&read, bytes), 0);
  CXCell* cell = read.CellAt(2, 1);
  ASSERT_TRUE(cell && cell->IsFormula());
  VStr<255> text;
  // The text is asked for with the document and the cell's place as arguments. The cast relies on
  // the IsFormula check above.
  static_cast<CXFormulaCell*>(cell)->GetFormulaText(&read, 2, 1, &text);
  EXPECT_EQ(Utf8(text), "=A1*3");
  EXPECT_EQ(RealAt(&read, 2, 1), 6);
  EXPECT_EQ(Write(&read, false), bytes);
}

// --- blocks of cells -------------------------------------------------------------

// The block of B3:C4 of BlockSheet: the fonts "Courier" (a new sheet's)
// and "Arial", the attribute range over the block naming style 1, the
// cells B3 (1.5, locked, style 1, font 2), B4 ("x", no attributes of its own) and C3 (2.5, as B3: marker 2), a
// line over row 3 and one under the block, and the style table.
std::string BlockFixture(bool big) {
  Bytes b(big);
  // A text in a field of fixed size: its length, its characters, then zeros until the given number
  // of units is reached, the length included. "Money" with 42 units is 1 + 5 + 36, or 84 bytes.
  auto fixed = [&](const char* text, int32_t units) {
    const auto n = int32_t(std::strlen(text));
    b.U16(uint16_t(n));
    for (int32_t i = 0; i < n; ++i) b.U16(uint8_t(text[i]));
    for (int32_t i = n + 1; i < units; ++i) b.U16(0);
  };
  // The same record as Bytes::Attributes, with just the fields that vary here as arguments. 2 in a
  // flag byte, 0xFFFF and 0xFFFFFFFF stand for values that are inherited.
  auto attributes = [&](bool version, uint16_t style, uint16_t font, uint8_t locked, uint32_t back) {
    if (version) b.U16(1);
    b.U8(locked).U8(2).U8(2).U8(2).U8(2).U8(0).U16(style).U16(0xFFFF);
    b.U32(back).U32(0xFFFFFFFF).U16(font).U16(255).U16(0xAAA8);
    for (int32_t i = 0; i < 6; ++i) b.U32(0xFFFFFFFF);
    b.U8(255).U8(255).U8(255).U8(0);
    for (int32_t i = 0; i < 5; ++i) b.U16(0xFFFF);
  };
  b.Tag("CLRX").U32(9);
  // Places in a block count from 0 at its top left cell, so B3:C4 becomes 0, 0 to 1, 1. This lets
  // the block be pasted anywhere.
  b.U32(1).U32(0).U32(0).U32(1).U32(1);
  b.U16(1).U16(3).U32(2).U16(1);
  fixed("Courier", 62);
  b.U16(2);
  fixed("Arial", 62);
  b.Tag("SPOS");
  // Holds the absolute position of the style table, which is written last. It is patched once that
  // place is known, and points just behind the table's tag.
  const int32_t positionAt = b.Size();
  b.U32(0);
  b.Tag("STYL").U32(1).U32(0).U32(0).U32(1).U32(1);
  attributes(false, 1, 0xFFFF, 2, 0x00FF00);
  b.Tag("DATA").U32(3);
  // Unlike the cells of a full document, those of a block have no record length in front.
  b.U32(0).U32(0).Tag("VVAL").U16(1).U32(5).Real(1.5).U8(1);
  attributes(true, 1, 2, 1, 0xFFFFFFFF);
  b.U32(0).U32(1).Tag("VVAL").U16(1).U32(8).U32(2).Text("x").U8(0);
  // Marker 2 says the attributes are those stored before, here the ones of B3, and so no record
  // follows.
  b.U32(1).U32(0).Tag("VVAL").U16(1).U32(5).Real(2.5).U8(2);
  b.Tag("REDG").U32(2);
  // Rows of lines also count from 0, and a line lies above its row. The line over sheet row 3 is
  // row 0; the one under row 4 belongs to row 5 and is 5 - 3 = 2. The colour is stored lowest byte
  // first, so 0x0000FF gives 255, 0, 0.
  b.U32(0).U32(0).U32(1).U32(0).U8(1).U8(255).U8(0).U8(0);
  b.U32(0).U32(2).U32(1).U32(2).U8(2).U8(0).U8(0).U8(255);
  b.Tag("CEDG").U32(0);
  b.Tag("SYSH");
  const int32_t tableAt = b.Size();
  b.PatchU32(positionAt, uint32_t(tableAt));
  b.U32(0).U32(1).U16(1);
  fixed("Money", 42);
  attributes(false, 0xFFFF, 0xFFFF, 2, 0x0000FF);
  // The table starts with its own absolute end position, filled in after its last byte was
  // written.
  b.PatchU32(tableAt, uint32_t(b.Size()));
  return b.Str();
}

class CellBlockTest : public NativeDocumentTest {
 protected:
  // Also makes the top left cell of the range the current one, through the last two numbers passed
  // to Select.
  static void SelectRange(CXDocument* d, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    VGridRange range(left, top, right, bottom);
    d->Select(&range, 0, left, top, false);
  }
  // The block of the selection, in the byte order asked.
  static std::string Copy(CXDocument* d, bool big = false) {
    Handle data = nullptr;
    std::string bytes;
    {
      VHandleStream stream(&data);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      // A block is read and written in the order the stream is set to, and the stream has to be
      // open first. Paste makes the same call, so both sides agree.
      if (big) stream.SetByteOrder(kOrderBig, kOrderLittle);
      EXPECT_EQ(d->WriteCellStream(&stream), 0);
      stream.CloseWrite(true);
      bytes = BytesOf(data);
    }
    FreeHandle(data);
    return bytes;
  }
  // Pastes with every part taken unless asked otherwise; answers what the
  // read answered, or the code it raised.
  static int32_t Paste(CXDocument* d, const std::string& bytes, bool big = false, bool values = true,
                       bool formulas = true, bool attributes = true, bool borders = true) {
    Handle data = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*data, bytes.data(), bytes.size());
    int32_t code = 0;
    {
      VHandleStream stream(&data);
      EXPECT_EQ(stream.OpenForRead(), 0);
      if (big) stream.SetByteOrder(kOrderBig, kOrderLittle);
      try {
        // The number answered and the code raised share one variable. A result of 0 therefore says
        // that no error came back, not that anything was pasted.
        code = d->ReadCellStream(&stream, values, formulas, attributes, borders, false);
      } catch (const CXLanguageErrorKind& error) {
        code = error.code;
      }
      stream.CloseRead();
    }
    FreeHandle(data);
    return code;
  }
  // B3:C4 as BlockFixture describes it.
  void BlockSheet(CXDocument* d) {
    VUniString arial = Text("Arial"), money = Text("Money");
    // Becomes number 2, because a new sheet already has "Courier" as number 1.
    const int16_t font = d->Fonts()->Add(&arial);
    CXCellAttributes style;
    style.Clear();
    style.background.first = 0x0000FF;
    CXStyleList* styles = const_cast<CXStyleList*>(d->Styles());
    const uint16_t id = styles->Add(&money);
    styles->SetAttributes(id, style);
    CXCellAttributes range;
    range.Clear();
    range.styleId = int16_t(id);
    range.background.first = 0x00FF00;
    d->AttributeRanges()->SetRange(d, CXCellAttributes(), CXRange{2, 3, 3, 4}, range);
    CXCellAttributes own;
    own.Clear();
    own.locked = 1;
    own.styleId = int16_t(id);
    own.text.fontId = font;
    for (int32_t column : {2, 3}) {
      auto* cell = new CXValueCell(new VReal(column == 2 ? 1.5 : 2.5));
      // Each cell gets a shared record of its own with equal contents, yet the block stores the
      // second as marker 2 and not as another full record.
      auto* shared = new CXSharedAttributes(own);
      cell->SetAttributes(shared);
      CXSharedAttributes::Release(shared);
      d->CommitCellValue(column, 3, cell);
    }
    VUniString x = Text("x");
    d->CommitCellValue(2, 4, new CXValueCell(new VUniString(&x)));
    // Runs from column 1 to 4, wider than the selection, so the copy has to clip it to columns 2
    // and 3.
    d->Borders().SetHorizontal(CXRange{1, 3, 4, 3}, CXBorderLine::FromColour(1, 0x0000FF));
    // Row 5 is outside the selection, but the line above it is the lower edge of row 4 and has to
    // be copied with the block.
    d->Borders().SetHorizontal(CXRange{2, 5, 3, 5}, CXBorderLine::FromColour(2, 0xFF0000));
    // Outside the block: not copied.
    d->CommitCellValue(4, 3, new CXValueCell(new VReal(9)));
    SelectRange(d, 2, 3, 3, 4);
  }
};

TEST_F(CellBlockTest, ABlockHasItsLayoutInEitherByteOrderAndPastesItsParts) {
  BlockSheet(document_.get());
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const std::string bytes = Copy(document_.get(), big);
    EXPECT_EQ(bytes, BlockFixture(big));
    // Into a sheet that knows another font first: the names decide.
    CXDocument target(nullptr, nullptr);
    target.NewDocumentDefaults();
    VUniString times = Text("Times");
    // "Times" takes number 2 in this sheet, the number "Arial" has in the block. Taking over the
    // number without looking at the name would give the pasted cells the wrong font.
    target.Fonts()->Add(&times);
    // B3 lands on E10, so everything moves 3 columns to the right and 7 rows down.
    target.SetCurrentCell(5, 10);
    ASSERT_EQ(Paste(&target, BlockFixture(big), big), 0);
    EXPECT_EQ(RealAt(&target, 5, 10), 1.5);
    EXPECT_EQ(RealAt(&target, 6, 10), 2.5);
    EXPECT_EQ(TextAt(&target, 5, 11), "x");
    // This would be the place of D3, which lay outside the selection.
    EXPECT_EQ(target.CellAt(7, 10), nullptr);
    const CXCellAttributes& first = target.CellAt(5, 10)->Attributes()->Attributes();
    const CXCellAttributes& second = target.CellAt(6, 10)->Attributes()->Attributes();
    EXPECT_TRUE(first.Equals(second));
    EXPECT_EQ(first.locked, 1);
    VStr<63> fontName;
    ASSERT_TRUE(target.Fonts()->TextOf(first.text.fontId, &fontName));
    EXPECT_EQ(Utf8(fontName), "Arial");
    VUniString money = Text("Money");
    const uint16_t style = target.Styles()->FindByName(&money);
    ASSERT_NE(style, kCXNoStyle);
    EXPECT_EQ(first.styleId, int16_t(style));
    // F11 is where C4 went. C4 has no cell in the block, so the attribute range is looked up here
    // without one.
    const CXRangeAttributes* range = target.AttributeRanges()->FindAt(6, 11);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->attributes.background.first, 0x00FF00);
    EXPECT_EQ(range->attributes.styleId, int16_t(style));
    EXPECT_EQ(target.Borders().HorizontalLineAt(5, 10).type, 1);
    EXPECT_EQ(target.Borders().HorizontalLineAt(6, 12).type, 2);
    // The source line began at column 1, which would be column 4 here; it was clipped away when
    // the block was copied.
    EXPECT_FALSE(target.Borders().HorizontalLineAt(4, 10).IsDefined());
  }
}

TEST_F(CellBlockTest, TheFlagsChooseThePartsAndAFormulaGivesItsValueAlone) {
  BlockSheet(document_.get());
  VUniString formula = Text("=B3*2");
  CXCell* made = nullptr;
  document_->MakeCellFromValue(3, 4, new VUniString(&formula), &made, false);
  ASSERT_TRUE(made && made->IsFormula());
  document_->CommitCellValue(3, 4, made);
  ASSERT_EQ(RealAt(document_.get(), 3, 4), 3);
  const std::string bytes = Copy(document_.get());
  // Each row gives the four paste flags and what should be found afterwards. In the row with
  // formulas alone C2 gives 0: the reference to B3 moved up two rows with its cell and now points
  // to B1, which stays empty because no values were pasted.
  const struct {
    const char* name;
    bool values, formulas, attributes, borders;
    double b1;   // -1: no value
    bool formula;  // C2 holds a formula
    double c2;
    bool attributed, lined;
  } cases[] = {
      {"everything", true, true, true, true, 1.5, true, 3, true, true},
      {"values", true, false, false, false, 1.5, false, 3, false, false},
      {"formulas", false, true, false, false, -1, true, 0, false, false},
      {"attributes and borders", false, false, true, true, -1, false, -1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CXDocument target(nullptr, nullptr);
    target.NewDocumentDefaults();
    // A value in B2, inside the area the block will cover, to see whether it is replaced or stays.
    target.CommitCellValue(2, 2, new CXValueCell(new VReal(7)));
    // The block goes from B3 to B1, so C4 with the formula ends up in C2.
    target.SetCurrentCell(2, 1);
    ASSERT_EQ(Paste(&target, bytes, false, c.values, c.formulas, c.attributes, c.borders), 0);
    EXPECT_EQ(RealAt(&target, 2, 1), c.b1);
    CXCell* c2 = target.CellAt(3, 2);
    EXPECT_EQ(c2 && c2->IsFormula(), c.formula);
    EXPECT_EQ(RealAt(&target, 3, 2), c.c2);
    // B2 lies in the block: the pasted text replaces the old value;
    // without values it stays.
    if (c.values) EXPECT_EQ(TextAt(&target, 2, 2), "x");
    else EXPECT_EQ(RealAt(&target, 2, 2), 7);
    CXCell* b1 = target.CellAt(2, 1);
    EXPECT_EQ(b1 && b1->Attributes() && b1->Attributes()->Attributes().locked == 1, c.attributed);
    EXPECT_EQ(target.Borders().HorizontalLineAt(2, 1).IsDefined(), c.lined);
  }
}

// A pasted look that needs taller rows raises them when the sheet's rows
// may change their height and the attributes are pasted; never otherwise.
TEST_F(CellBlockTest, PastedAttributesRaiseResizableRows) {
  CXCellAttributes big;
  big.Clear();
  big.text.size = 40;
  VUniString word = Text("Big");
  auto* cell = new CXValueCell(new VUniString(&word));
  auto* shared = new CXSharedAttributes(big);
  cell->SetAttributes(shared);
  CXSharedAttributes::Release(shared);
  document_->CommitCellValue(1, 1, cell);
  SelectRange(document_.get(), 1, 1, 1, 1);
  const std::string bytes = Copy(document_.get());
  // The row grows only if both conditions hold, so each of the two is switched off once while the
  // other stays on.
  const struct {
    bool resizable, attributes, grows;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.resizable) + std::to_string(c.attributes));
    CXDocument target(nullptr, nullptr);
    target.NewDocumentDefaults();
    target.SetRowsResizable(c.resizable);
    target.SetCurrentCell(2, 3);
    // Measured before the paste and compared with row 4 as well, which got no cell and has to keep
    // this height.
    const int32_t before = target.GetRowHeight(3, false);
    ASSERT_EQ(Paste(&target, bytes, false, true, true, c.attributes, true), 0);
    EXPECT_EQ(TextAt(&target, 2, 3), "Big");
    EXPECT_EQ(target.GetRowHeight(3, false) > before, c.grows);
    EXPECT_EQ(target.GetRowHeight(4, false), before);
  }
}

TEST_F(CellBlockTest, ThePasteGoesOnceTiledOrIntoAnEqualShapeAndRefusesTheRest) {
  // The digits name the source cell, column first: 34 comes from column 3, row 4. A value found
  // after a paste thus tells where it was taken from.
  for (int32_t column = 3; column <= 5; ++column)
    for (int32_t row = 4; row <= 6; ++row)
      document_->CommitCellValue(column, row, new CXValueCell(new VReal(column * 10 + row)));
  SelectRange(document_.get(), 3, 4, 5, 6);
  const std::string threeByThree = Copy(document_.get());
  SelectRange(document_.get(), 3, 4, 4, 5);
  const std::string twoByTwo = Copy(document_.get());
  int32_t alerts = 0, questions = 0;
  bool goOn = false;
  host_.Answer(EX_ALERT, [&](EntryParamBlock*) { ++alerts; });
  // The question is answered through long2, 1 to go on and 0 to stop. Both lambdas count their
  // calls, so the test can also show when nothing was asked.
  host_.Answer(EX_CONFIRM, [&](EntryParamBlock* b) {
    ++questions;
    b->long2 = goOn ? 1 : 0;
  });

  // Once at the current cell.
  CXDocument target(nullptr, nullptr);
  target.NewDocumentDefaults();
  target.SetCurrentCell(10, 1);
  ASSERT_EQ(Paste(&target, threeByThree), 0);
  EXPECT_EQ(RealAt(&target, 10, 1), 34);
  EXPECT_EQ(RealAt(&target, 12, 3), 56);
  EXPECT_EQ(target.CellAt(13, 1), nullptr);
  // After the paste the filled area is selected, not just the cell it started from.
  ASSERT_EQ(target.GetSelection().GetCount(), 1);
  const VGridRange* filled = target.GetSelection().GetAt(1);
  EXPECT_EQ(std::vector<int32_t>({filled->left, filled->top, filled->right, filled->bottom}),
            std::vector<int32_t>({10, 1, 12, 3}));

  // Tiled: six tiles over 4 x 6.
  SelectRange(&target, 1, 10, 4, 15);
  ASSERT_EQ(Paste(&target, twoByTwo), 0);
  // Column and row repeat with a period of 2 from the top left of the selection. Column 4, row 13
  // gives (3 + 1) * 10 + 4 + 1 = 45.
  for (int32_t column = 1; column <= 4; ++column)
    for (int32_t row = 10; row <= 15; ++row)
      EXPECT_EQ(RealAt(&target, column, row), (3 + (column - 1) % 2) * 10 + 4 + (row - 10) % 2) << column << row;
  EXPECT_EQ(alerts, 0);

  // 3 x 3 is no multiple of 2 x 2: refused with the alert.
  SelectRange(&target, 20, 1, 22, 3);
  ASSERT_EQ(Paste(&target, twoByTwo), 0);
  // A shape that doesn't fit is reported by the alert. Paste itself still answers 0, so the
  // counter and the empty cell below are what show the refusal.
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(target.CellAt(20, 1), nullptr);

  // 20 x 20 asks first: no pastes nothing, yes pastes.
  SelectRange(&target, 30, 1, 49, 20);
  EXPECT_EQ(Paste(&target, twoByTwo), 0);
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(target.CellAt(30, 1), nullptr);
  goOn = true;
  EXPECT_EQ(Paste(&target, twoByTwo), 0);
  EXPECT_EQ(questions, 2);
  // The far corner: 19 columns and 19 rows from the start are both odd, so it gets the lower right
  // cell of the block, 45.
  EXPECT_EQ(RealAt(&target, 49, 20), 45);
}

TEST_F(CellBlockTest, ForeignNewerAndDamagedBlocksPasteNothing) {
  BlockSheet(document_.get());
  const std::string good = Copy(document_.get());
  std::string newer = good;
  // Offset 4 is the low byte of the version in a little-endian block, so this makes it version 10.
  newer[4] = 10;
  CXDocument target(nullptr, nullptr);
  target.NewDocumentDefaults();
  target.CommitCellValue(2, 3, new CXValueCell(new VReal(42)));
  target.SetCurrentCell(2, 3);
  // A foreign tag and an empty block both give 208, while the newer version next is passed over
  // with 0 and no error. The mark of 42 shows that none of the three pasted anything.
  EXPECT_EQ(Paste(&target, Fixture(false).replace(0, 4, "TEXT")), 208);
  EXPECT_EQ(Paste(&target, std::string()), 208);
  EXPECT_EQ(Paste(&target, newer), 0);
  EXPECT_EQ(RealAt(&target, 2, 3), 42);
  // Every cut: a whole block or the damage code, and then the sheet is
  // untouched.
  for (size_t cut = 8; cut < good.size(); cut += 7) {
    // Cuts start behind the tag and version, so it is the content that runs short and not the
    // header.
    SCOPED_TRACE(cut);
    const int32_t code = Paste(&target, good.substr(0, cut));
    if (code != 0) {
      EXPECT_EQ(code, 18);
      EXPECT_EQ(RealAt(&target, 2, 3), 42);
    } else {
      // An accepted block has overwritten the mark, so it is put back before the next cut.
      target.CommitCellValue(2, 3, new CXValueCell(new VReal(42)));
      target.SetCurrentCell(2, 3);
    }
  }
}

// --- ranges and print settings ---------------------------------------------------

TEST(SheetRangeListTest, InsertedAndDeletedLinesMoveGrowShrinkAndRemoveRanges) {
  // The largest int32_t marks a range that runs to the end of the sheet. It has to stay as it is:
  // adding to it would overflow, and taking from it would turn the range into one with a fixed
  // end.
  constexpr int32_t kEnd = 2147483647;
  struct Case {
    const char* name;
    bool insert;
    // Inserting 2 at 3 stretches 3..5 to 3..7, since a range that starts at that line grows, while
    // 4..5 moves to 6..7. Deleting 3..4 shrinks 2..6 to 2..4, drops 3..4 altogether and moves 6..9
    // to 4..7.
    int32_t at, count;
    CXRangeList before, after;
  } cases[] = {
      {"insert 2 at 3", true, 3, 2, {{3, 1, 5, 1}, {4, 1, 5, 1}, {1, 1, 2, 1}}, {{3, 1, 7, 1}, {6, 1, 7, 1}, {1, 1, 2, 1}}},
      {"insert keeps the end", true, 3, 2, {{2, 1, kEnd, 1}, {9, 1, kEnd, 1}}, {{2, 1, kEnd, 1}, {11, 1, kEnd, 1}}},
      {"delete 3..4", false, 3, 2, {{2, 1, 6, 1}, {3, 1, 6, 1}, {3, 1, 4, 1}, {1, 1, 2, 1}, {6, 1, 9, 1}},
       {{2, 1, 4, 1}, {3, 1, 4, 1}, {1, 1, 2, 1}, {4, 1, 7, 1}}},
      {"delete covers the right end", false, 3, 5, {{1, 1, 4, 1}, {4, 1, 6, 1}}, {{1, 1, 2, 1}}},
      {"delete keeps the end", false, 3, 2, {{2, 1, kEnd, 1}, {3, 1, kEnd, 1}, {8, 1, kEnd, 1}},
       {{2, 1, kEnd, 1}, {3, 1, kEnd, 1}, {6, 1, kEnd, 1}}},
      {"delete to the end of the sheet", false, 3, kEnd, {{1, 1, 9, 1}, {5, 1, 9, 1}}, {{1, 1, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The functions change the list in place, so they work on a copy and the case stays intact for
    // the rows below.
    CXRangeList columns = c.before;
    c.insert ? InsertColumnsInRanges(&columns, c.at, c.count) : DeleteColumnsInRanges(&columns, c.at, c.count);
    EXPECT_EQ(columns, c.after);
    // Rows follow the same rules on top and bottom.
    CXRangeList rows, expected;
    // Swaps left with top and right with bottom. The row functions are then checked against the
    // same table, turned on its side.
    for (const CXRange& r : c.before) rows.push_back(CXRange{r.top, r.left, r.bottom, r.right});
    for (const CXRange& r : c.after) expected.push_back(CXRange{r.top, r.left, r.bottom, r.right});
    c.insert ? InsertRowsInRanges(&rows, c.at, c.count) : DeleteRowsInRanges(&rows, c.at, c.count);
    EXPECT_EQ(rows, expected);
  }
}

class SheetPrintOptionsTest : public ::testing::Test {
 protected:
  ConverterFixture framework_;
};

TEST_F(SheetPrintOptionsTest, DefaultsTextsAndTheStreamForm) {
  CXPrintOptions options;
  EXPECT_EQ(options.leftMargin + options.topMargin + options.rightMargin + options.bottomMargin, 64);
  EXPECT_EQ(options.separatorLines + options.printGrid, 2);
  EXPECT_EQ(options.printHeaders + options.centre + options.usedPartOnly, 0);
  VUniString text = Text("Sales"), empty;
  options.SetText(CXPrintOptions::kFooterRight, &text);
  options.SetText(CXPrintOptions::kHeaderLeft, &text);
  // Setting an empty text takes the earlier one away, and HasText answers false afterwards.
  options.SetText(CXPrintOptions::kHeaderLeft, &empty);
  EXPECT_FALSE(options.HasText(CXPrintOptions::kHeaderLeft));
  EXPECT_FALSE(options.UsesPageCount());
  // Only the footer has a text: no header band.
  CXDocument document(nullptr, nullptr);
  document.NewDocumentDefaults();
  VMeasuringPort port;
  EXPECT_EQ(options.HeaderHeight(&document, &port), 0);
  EXPECT_GT(options.FooterHeight(&document, &port), 0);
  // Offsets keep the end of a range that runs to the end.
  EXPECT_EQ(CXOffsetRange(CXRange{2, 3, 2147483647, 5}, 4, -1), (CXRange{6, 2, 2147483647, 4}));
  EXPECT_EQ(CXOffsetRange(CXRange{2, 3, 4, 5}, 0, 0), (CXRange{2, 3, 4, 5}));
  options.ranges = {{1, 1, 3, 3}, {5, 5, 2147483647, 9}};
  options.firstRow = 1;
  options.lastRow = 2;

  Handle data = nullptr;
  VHandleStream out(&data);
  ASSERT_EQ(out.OpenForWrite(), 0);
  options.Write(&out);
  out.CloseWrite(true);
  const std::string bytes = BytesOf(data);
  // version, four margins, five flags (separator lines first), four lines.
  EXPECT_EQ(bytes.substr(0, 15), std::string("\x01\x00\x10\x00\x10\x00\x10\x00\x10\x00\x01\x00\x01\x00\x00", 15));
  // Reads from the same handle, which stays allocated for the changed copy further down.
  VHandleStream in(&data);
  ASSERT_EQ(in.OpenForRead(), 0);
  CXPrintOptions read;
  read.Read(&in);
  in.CloseRead();
  EXPECT_EQ(read.ranges, options.ranges);
  EXPECT_EQ(read.lastRow, 2);
  VUniString got;
  EXPECT_TRUE(read.GetText(CXPrintOptions::kFooterRight, &got));
  EXPECT_EQ(Utf8(got), "Sales");
  EXPECT_FALSE(read.GetText(CXPrintOptions::kHeaderLeft, &got));
  EXPECT_EQ(got.GetLength(), 0);

  // A range list of version 2 is refused.
  std::string newer = bytes;
  // The low byte of the range list's version: 2 for the settings' version, 8 for the margins, 5
  // for the flags and 16 for the four lines come before it.
  newer[2 + 8 + 5 + 16] = 2;
  // The changed bytes have the same size as the block, so they can be copied over it.
  std::memcpy(*data, newer.data(), newer.size());
  VHandleStream again(&data);
  ASSERT_EQ(again.OpenForRead(), 0);
  int32_t code = 0;
  try {
    read.Read(&again);
  } catch (const CXLanguageErrorKind& error) {
    code = error.code;
  }
  // Reached whether or not the read raised an error, so the stream is closed before the handle is
  // freed.
  again.CloseRead();
  EXPECT_EQ(code, 24);
  FreeHandle(data);
}

TEST_F(SheetPrintOptionsTest, NumberedListsHandOutNumbersOnceAndKeepThemAcrossAStream) {
  CXNumberedTextList list;
  // Positions count from 1, and 0 means not found.
  EXPECT_EQ(list.FindByNumber(1), 0);
  VUniString a = Text("##.##"), b = Text("AAA"), c = Text("999");
  EXPECT_EQ(list.NumberFor(&a), 1);
  EXPECT_EQ(list.NumberFor(&b), 2);
  // A text already in the list gets its old number back and adds no entry, so the next number is
  // still 3.
  EXPECT_EQ(list.NumberFor(&a), 1);
  EXPECT_EQ(list.NextNumber(), 3);
  // Number 2 is taken by "AAA". The call answers the position of that entry and doesn't store the
  // new text, as the search below confirms.
  EXPECT_EQ(list.InsertSorted(2, &c), 2);  // duplicates refused: its position
  EXPECT_EQ(list.FindByText(&c), 0);

  CXNumberedTextList copy;
  Handle data = nullptr;
  VHandleStream out(&data);
  ASSERT_EQ(out.OpenForWrite(), 0);
  list.WriteTo(&out);
  out.CloseWrite(true);
  // Version, next number and count take 8 bytes, and each entry takes its number and 62 units: 8 +
  // 2 * 126 = 260. The size doesn't depend on how long the texts are.
  EXPECT_EQ(HandleByteSize(data), 2 + 2 + 4 + 2 * (2 + 124));
  VHandleStream in(&data);
  ASSERT_EQ(in.OpenForRead(), 0);
  copy.ReadFrom(&in);
  in.CloseRead();
  FreeHandle(data);
  EXPECT_EQ(copy.Count(), 2);
  // The next number is stored in the stream and read back along with the entries.
  EXPECT_EQ(copy.NextNumber(), 3);
  EXPECT_EQ(copy.NumberFor(&c), 3);  // never a number handed out before
  VUniString got;
  EXPECT_TRUE(copy.GetText(2, &got));
  EXPECT_EQ(Utf8(got), "AAA");
}

}  // namespace qzview_native_test
