// Writing chart document streams: the sizes and head of an empty document;
// a document of every object kind, every chart type and two links written,
// read and written again the same; a foreign-order stream written back in
// this machine's order; reals, missing and empty blocks; the appenders and
// what a failed write leaves; files rewritten and replaced safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/document/chart_writer.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/types/chart_3d_types.h"
#include "chart/types/chart_area.h"
#include "chart/types/chart_column.h"
#include "chart/types/chart_line.h"
#include "chart/types/chart_picture.h"
#include "chart/types/chart_pie.h"
#include "chart/types/chart_polar.h"
#include "chart/types/chart_xy.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/file_meta.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"
#include "tests/chart/document/chart_stream_builder.h"

using namespace chart_layout;

namespace {

using Bytes_ = std::vector<uint8_t>;

struct WrittenDoc {
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  ~WrittenDoc() {
    DisposeChartContents(d);
    std::free(d);
  }
  int16_t Read(const Bytes_& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    const int16_t e = ReadChartDocument(d, h, 0);
    FreeHandle(h);
    return e;
  }
  Bytes_ Write(int16_t* error = nullptr) {
    Handle h = AllocHandle(0);
    const int16_t e = SaveDocument(d, h, 0);
    if (error != nullptr) *error = e;
    Bytes_ out(*h, *h + HandleByteSize(h));
    FreeHandle(h);
    return out;
  }
};

Bytes_ HexBytes(const std::string& text) {
  Bytes_ out;
  for (size_t i = 0; i + 1 < text.size(); i += 3) out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  return out;
}

Bytes_ Slice(const Bytes_& b, size_t at, size_t n) {
  return Bytes_(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
}

Handle NewObject(ChartDocument* d, int32_t kind) {
  Handle object = nullptr;
  EXPECT_EQ(NewChartObject(d, kind, &object), 0);
  return object;
}

}  // namespace

TEST(ChartWriter, EmptyDocumentSizeAndHead) {
  WrittenDoc doc;
  int16_t e = -1;
  Bytes_ bytes = doc.Write(&e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(bytes.size(), 786u);
  EXPECT_EQ(Slice(bytes, 0, 18), HexBytes("43 44 54 43 09 00 00 00 01 00 00 00 00 00 FA 02 00 00 "));
  EXPECT_EQ(Slice(bytes, 780, 6), HexBytes("00 00 00 00 00 00 "));  // the settings' end, no print record, no objects, no links
  doc.d->printRecord = NewChartHandle(120);
  std::memcpy(*doc.d->printRecord, "\x03\x00\x04\x00", 4);
  bytes = doc.Write(&e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(bytes.size(), 906u);
  EXPECT_EQ(Slice(bytes, 780, 6), HexBytes("78 00 03 00 04 00 "));
  // What the writer gives, the reader takes.
  WrittenDoc back;
  ASSERT_EQ(back.Read(bytes), 0);
  EXPECT_EQ(back.Write(), bytes);
}

// The fixture holds every object kind (a text with a reference, a picture,
// a chart, an image, shapes, a group in a group) and two links; charts of
// every type code join it.
TEST(ChartWriter, EveryKindWrittenReadAndWrittenAgainTheSame) {
  // The chart types, which write and read their own parts.
  struct Types {
    Types() {
      InstallAreaChartType(), InstallColumnChartType(), InstallLineChartType(), InstallPictureChartType();
      InstallPieChartType(), InstallPolarChartType(), InstallXYChartType(), Install3DChartTypes();
    }
    ~Types() {
      RemoveAreaChartType(), RemoveColumnChartType(), RemoveLineChartType(), RemovePictureChartType();
      RemovePieChartType(), RemovePolarChartType(), RemoveXYChartType(), Remove3DChartTypes();
    }
  } types;
  WrittenDoc doc;
  ASSERT_EQ(doc.Read(chart_fixture::Document(false)), 0);
  const Rect frame{0, 0, 200, 300};
  for (int16_t type : {1, 2, 3, 4, 5, 6, 7, 8, 80, 100, 101, 102, 103, 104, 105}) {
    SCOPED_TRACE(type);
    Handle chart = nullptr;
    ASSERT_EQ(CreateSampleChart(doc.d, type, &frame, &chart), 0);
    Handle object = NewObject(doc.d, kChartKind);
    SetSlotHandle(SlotIn(object, kChartRecordSlot), chart);
    ASSERT_EQ(AppendToChartObjectList(object, doc.d->objects), 0);
  }
  // The column chart's own part with options of its own: read back by the
  // type, not lost.
  Handle column = SlotHandle(SlotIn(ListEntry(doc.d->objects, 9 + 2), kChartRecordSlot));
  const Bytes_ options = HexBytes("00 00 00 00 01 02 23 00 3C 00 ");
  Handle part = NewChartHandle(10);
  std::memcpy(*part, options.data(), 10);
  ASSERT_EQ(LoadChartPart(doc.d, part, column), 0);
  DisposeChartHandle(part);
  // Reading lays every chart out by its type; from then on the document
  // writes the same bytes each time round.
  int16_t e = -1;
  const Bytes_ first = doc.Write(&e);
  ASSERT_EQ(e, 0);
  WrittenDoc laidOut;
  ASSERT_EQ(laidOut.Read(first), 0);
  const Bytes_ second = laidOut.Write(&e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(second.size(), first.size());
  WrittenDoc again;
  ASSERT_EQ(again.Read(second), 0);
  EXPECT_EQ(ListCount(again.d->objects), 9 + 15);
  ASSERT_NE(again.d->links, nullptr);
  EXPECT_NE(NextLink(again.d->links), nullptr);
  EXPECT_EQ(again.Write(&e), second);
  ASSERT_EQ(e, 0);
  part = nullptr;
  ASSERT_EQ(SaveChartPart(again.d, &part, SlotHandle(SlotIn(ListEntry(again.d->objects, 9 + 2), kChartRecordSlot))), 0);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Bytes_(*part, *part + HandleByteSize(part)), options);
  DisposeChartHandle(part);
}

// The stream written in the other byte order comes back in this machine's:
// the same bytes as the native one gives.
TEST(ChartWriter, ForeignOrderStreamWrittenBackInTheMachinesOrder) {
  WrittenDoc big, native;
  ASSERT_EQ(big.Read(chart_fixture::Document(true)), 0);
  ASSERT_EQ(native.Read(chart_fixture::Document(false)), 0);
  const Bytes_ written = big.Write();
  EXPECT_EQ(written, native.Write());
  // Same layout as the native fixture: it differs only where the fixture
  // stores slots and flags that mean nothing in a file.
  const Bytes_ fixture = chart_fixture::Document(false);
  ASSERT_EQ(written.size(), fixture.size());
  EXPECT_EQ(Slice(written, 0, 900), Slice(fixture, 0, 900));
}

TEST(ChartWriter, RealsAreWrittenAsExtended80AndKeptInMemory) {
  WrittenDoc doc;
  Handle chart = nullptr;
  const Rect frame{0, 0, 100, 100};
  ASSERT_EQ(CreateSampleChart(doc.d, 1, &frame, &chart), 0);
  PutReal(Bytes(chart), 48, 1.5);
  PutReal(Bytes(chart), 388, 1.5);
  Handle object = NewObject(doc.d, kChartKind);
  SetSlotHandle(SlotIn(object, kChartRecordSlot), chart);
  ASSERT_EQ(NewChartObjectList(0, &doc.d->objects), 0);
  ASSERT_EQ(AppendToChartObjectList(object, doc.d->objects), 0);
  const Bytes_ bytes = doc.Write();
  const Bytes_ real = HexBytes("3F FF C0 00 00 00 00 00 00 00 ");
  // Header, settings, no print record, the count, the object's length and
  // record, the 2-D byte and the head's length.
  const size_t head = 14 + 766 + 2 + 2 + 4 + size_t(ObjectRecordSize(kChartKind)) + 1 + 2;
  EXPECT_EQ(Slice(bytes, head + 48, 10), real);
  size_t found = 0;
  for (size_t at = head + 226; at + 10 <= bytes.size(); ++at) found += Slice(bytes, at, 10) == real;
  EXPECT_EQ(found, 1u);  // the 2-D tail's real
  EXPECT_DOUBLE_EQ(Real(Bytes(chart), 48), 1.5);
  EXPECT_DOUBLE_EQ(Real(Bytes(chart), 388), 1.5);
  WrittenDoc back;
  ASSERT_EQ(back.Read(bytes), 0);
  uint8_t* c = Bytes(SlotHandle(SlotIn(ListEntry(back.d->objects, 1), kChartRecordSlot)));
  EXPECT_DOUBLE_EQ(Real(c, 48), 1.5);
  EXPECT_DOUBLE_EQ(Real(c, 388), 1.5);
}

TEST(ChartWriter, MissingAndEmptyBlocks) {
  WrittenDoc doc;
  Handle list = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &list), 0);
  Handle image = NewObject(doc.d, kImageKind);  // no pixels: -1
  Handle picture = NewObject(doc.d, kPictureKind);
  SetSlotHandle(SlotIn(picture, kPictureHandle), NewChartHandle(0));  // empty: 0
  Handle text = NewObject(doc.d, kTextKind);  // an empty reference item: its length alone
  Handle references = nullptr;
  ASSERT_EQ(NewHandleList(1, &references), 0);
  SetSlotHandle(Bytes(references) + 2, NewChartHandle(0));
  SetSlotHandle(SlotIn(text, kTextReferences), references);
  for (Handle object : {image, picture, text}) ASSERT_EQ(AppendToChartObjectList(object, list), 0);
  Handle out = AllocHandle(3);
  int32_t length = 0;
  ASSERT_EQ(AppendObjects(out, doc.d, &length, list), 0);
  ASSERT_EQ(HandleByteSize(out), 3 + length);
  const Bytes_ bytes(*out + 3, *out + HandleByteSize(out));
  size_t at = 2 + 4 + size_t(ObjectRecordSize(kImageKind));
  EXPECT_EQ(Slice(bytes, at, 4), HexBytes("FF FF FF FF "));
  at += 4 + 4 + size_t(ObjectRecordSize(kPictureKind));
  EXPECT_EQ(Slice(bytes, at, 4), HexBytes("00 00 00 00 "));
  at += 4 + 4 + size_t(ObjectRecordSize(kTextKind));
  // The text record, no characters, no runs, one empty item.
  EXPECT_EQ(Slice(bytes, at + 18, 12), HexBytes("00 00 00 00 00 00 00 00 01 00 00 00 "));
  EXPECT_EQ(bytes.size(), at + 30);
  FreeHandle(out);
  DisposeChartObjectList(doc.d, &list);
}

TEST(ChartWriter, WriteBytesAndTheAppendersOnErrors) {
  WrittenDoc doc;
  // Empty writes are refused and stop the rest.
  Handle h = AllocHandle(0);
  doc.d->output = ChartOutput{};
  doc.d->output.handle = h;
  WriteBytes(doc.d, 0, "x");
  EXPECT_EQ(doc.d->output.error, kChartEmptyWrite);
  WriteBytes(doc.d, 1, "x");
  EXPECT_EQ(doc.d->output.position, 0);
  // The handle grows by 1024 bytes at a time.
  doc.d->output = ChartOutput{};
  doc.d->output.handle = h;
  WriteBytes(doc.d, 3, "abc");
  EXPECT_EQ(HandleByteSize(h), 1024);
  std::vector<char> more(1100, 'z');
  WriteBytes(doc.d, 1100, more.data());
  EXPECT_EQ(HandleByteSize(h), 2048);
  EXPECT_EQ(doc.d->output.position, 1103);
  doc.d->output = ChartOutput{};
  FreeHandle(h);

  // A piece that fails gives the handle back at its former size.
  Handle scrap = AllocHandle(5);
  std::memcpy(*scrap, "head.", 5);
  Handle list = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &list), 0);
  ASSERT_EQ(AppendToChartObjectList(NewObject(doc.d, kRectangleKind), list), 0);
  ASSERT_EQ(AppendToChartObjectList(NewObject(doc.d, kChartKind), list), 0);  // no record to write
  int32_t length = -1;
  EXPECT_EQ(AppendObjects(scrap, doc.d, &length, list), kChartNotDocument);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(HandleByteSize(scrap), 5);
  EXPECT_EQ(std::memcmp(*scrap, "head.", 5), 0);
  DisposeChartObjectList(doc.d, &list);
  // The scrap's pieces: header, settings with the print record, links.
  uint8_t header[64] = {};
  EXPECT_EQ(BeginChartScrap(nullptr, scrap), -50);
  ASSERT_EQ(BeginChartScrap(header, scrap), 0);
  EXPECT_EQ(Bytes_(*scrap + 5, *scrap + 13), HexBytes("43 44 54 43 09 00 00 00 "));
  ASSERT_EQ(AppendSettings(scrap, doc.d, &length), 0);
  EXPECT_EQ(length, 4 + 762 + 2);
  ASSERT_EQ(AppendHotLinks(scrap, doc.d, &length), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(HandleByteSize(scrap), 5 + 64 + 768 + 2);
  FreeHandle(scrap);
}

TEST(ChartWriter, ValuesWithoutAConversionBufferFailWithTheMemoryError) {
  WrittenDoc doc;
  ASSERT_EQ(doc.Read(chart_fixture::Document(false)), 0);
  // Room enough that the output never grows: the first block the write
  // asks for is the buffer of the first series' reals.
  Handle out = AllocHandle(100000);
  SetMemoryBudget(MemoryInUse());
  const int16_t e = SaveDocument(doc.d, out, 0);
  SetMemoryBudget(-1);
  EXPECT_EQ(e, -108);
  FreeHandle(out);
}

class ChartWriterFiles : public SandboxTest {
 protected:
  static std::string Name() { return "C:\\chart.qzct"; }
  std::string Path() const { return sandbox_.Path("C/chart.qzct"); }
  static Bytes_ P(const std::string& s) {
    Bytes_ p(1, uint8_t(s.size()));
    p.insert(p.end(), s.begin(), s.end());
    return p;
  }
  WrittenDoc doc_;
  void SetUp() override { ASSERT_EQ(doc_.Read(chart_fixture::Document(false)), 0); }
};

TEST_F(ChartWriterFiles, SavingOverALongerFileLeavesNoTail) {
  sandbox_.WriteFile("C/chart.qzct", std::string(20000, 'x'));
  int16_t file = 0;
  ASSERT_EQ(OpenFileByName(P(Name()).data(), 0, 3, &file), 0);
  ASSERT_EQ(SaveDocument(doc_.d, nullptr, file), 0);
  (void)FSClose(file);
  const std::string stored = Sandbox::ReadFile(Path());
  EXPECT_EQ(Bytes_(stored.begin(), stored.end()), doc_.Write());
}

TEST_F(ChartWriterFiles, SaveAsReplacesAFileAndAFailureLeavesTheOldOne) {
  sandbox_.WriteFile("C/chart.qzct", std::string(20000, 'x'));
  const Bytes_ name = P(Name());
  int16_t file = 0;
  ASSERT_EQ(SaveDocumentAs(doc_.d, name.data(), 0, &file), 0);
  ASSERT_NE(file, 0);
  (void)FSClose(file);
  std::string stored = Sandbox::ReadFile(Path());
  EXPECT_EQ(Bytes_(stored.begin(), stored.end()), doc_.Write());
  OSType type = 0, creator = 0;
  GetTypeAndCreator(Path(), &type, &creator);
  EXPECT_EQ(type, FourCC("CTDC"));
  EXPECT_EQ(creator, FourCC("QZ06"));
  // A write that fails part-way (the disk full after a few pieces).
  const std::string before = stored;
  for (int32_t after : {0, 3, 40}) {
    FailFileCallsAtOpen(".qzsave~", true, -34, 1000, after);
    EXPECT_EQ(SaveDocumentAs(doc_.d, name.data(), 0, &file), -34) << after;
    EXPECT_EQ(file, 0);
    EXPECT_EQ(Sandbox::ReadFile(Path()), before) << after;
    EXPECT_TRUE(Sandbox::ReadFile(Path() + ".qzsave~").empty());
  }
  // Saving as the document's own open file: that one is closed, the new one
  // taken.
  ASSERT_EQ(OpenFileByName(name.data(), 0, 3, &doc_.d->fileRef), 0);
  std::memcpy(doc_.d->fileName, name.data(), name.size());
  const int16_t old = doc_.d->fileRef;
  ASSERT_EQ(SaveDocumentAs(doc_.d, name.data(), 0, &file), 0);
  EXPECT_EQ(doc_.d->fileRef, file);
  int32_t eof = 0;
  EXPECT_NE(GetEOF(old, &eof), 0);  // closed
  (void)FSClose(file);
  doc_.d->fileRef = 0;
}
