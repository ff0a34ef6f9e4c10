// Reading chart document streams: the fixture document in both byte orders
// reads to the same objects, records and links; versions, old heads and
// flags; the errors and what a failed read leaves (nothing); every cut of
// the stream fails cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_reader.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "tests/chart/document/chart_stream_builder.h"

using namespace chart_layout;

namespace {

// Copies the bytes into a new handle that the caller frees. An empty vector gives a handle of size
// 0, and the copy is skipped because data() of an empty vector may be null.
Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// Owns a zeroed document for the length of one test. The zeros make every handle in it null before
// the read, so the tests can tell what a read put there. The destructor also runs after a failed
// read, and it disposes of the contents before it frees the record that holds their handles.
struct Doc {
  ChartDocument* d = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
  ~Doc() {
    DisposeChartContents(d);
    std::free(d);
  }
  // Returns the reader's error code, 0 for success. The stream's handle is freed before the caller
  // looks at the document, so whatever the tests inspect afterwards has to live in blocks of the
  // document's own.
  int16_t Read(const std::vector<uint8_t>& bytes) {
    Handle h = HandleOf(bytes);
    const int16_t e = ReadChartDocument(d, h, 0);
    FreeHandle(h);
    return e;
  }
};

// Writes n bytes as hexadecimal. Each offset in slots marks a 4-byte handle slot whose bytes are
// written as ee, because handle values differ between two reads of the same document: with slots
// {52}, bytes 52 to 55 are masked.
std::string Hex(const uint8_t* p, int32_t n, std::initializer_list<int32_t> slots = {}) {
  std::string out;
  char b[4];
  for (int32_t i = 0; i < n; ++i) {
    bool inSlot = false;
    for (int32_t s : slots) inSlot |= i >= s && i < s + 4;
    std::snprintf(b, sizeof b, "%02x", inSlot ? 0xEE : p[i]);
    out += b;
  }
  return out;
}
// A null handle gives "none" and an empty block gives an empty string, so the two do not compare
// equal.
std::string HexOf(Handle h, std::initializer_list<int32_t> slots = {}) {
  return h == nullptr ? "none" : Hex(Bytes(h), HandleByteSize(h), slots);
}

// Declared ahead because groups nest: DescribeObject calls DescribeList for a group's members, and
// that calls DescribeObject again.
void DescribeList(std::ostream& out, Handle list);

// The items of a text list hold handles, so such a list cannot be dumped whole: its header, the
// first two bytes of each item and the block behind the item's handle are written instead. Other
// lists hold plain values and are dumped as they are. Null is tested first, before the list is
// asked for its type.
void DescribeValues(std::ostream& out, Handle values) {
  if (values == nullptr || ValueListType(values) != kValueText) {
    out << " values " << HexOf(values);
    return;
  }
  out << " texts " << Hex(Bytes(values), kValueListHeader);
  for (int32_t n = 1; n <= ValueListCount(values); ++n)
    out << " " << Hex(ValueItemAddress(values, n), 2) << "["
        << HexOf(SlotHandle(ValueItemAddress(values, n) + kTextItemHandle)) << "]";
}

// Dumps the record with its handle slots masked, then writes the blocks behind them by content. A
// handle slot left out of the mask would put an address into the text and make equal documents
// differ; one that is masked but not followed would hide a difference.
void DescribeChart(std::ostream& out, Handle chart) {
  uint8_t* p = Bytes(chart);
  out << " chart " << HexOf(chart, {136, 174, 286, 314, 318, 322, 326, 330, 370, 374, 384, 546, 572, 598, 610, 628, 640});
  for (int32_t at : {314, 318, 370, 374, 384, 546, 572, 598, 610, 628, 640}) out << " " << at << ":" << HexOf(SlotHandle(p + at));
  Handle entries = SlotHandle(p + kChartLegend + kLegendEntries);
  out << " legend " << StyleListCount(entries);
  // Legend entries, series and value items are all numbered from 1, so these loops run up to and
  // including the count.
  for (int16_t n = 1; n <= StyleListCount(entries); ++n) {
    uint8_t* entry = StyleItem(entries, n, kLegendEntryBytes);
    out << " " << Hex(entry, kLegendEntryBytes, {kLegendEntryText}) << "["
        << HexOf(SlotHandle(entry + kLegendEntryText)) << "]";
  }
  Handle series = SlotHandle(p + kChartSeriesList);
  for (int16_t n = 1; n <= SeriesCount(series); ++n) {
    out << " series " << S16(SeriesEntry(series, n), 0) << " " << HexOf(SlotHandle(SeriesEntry(series, n) + kSeriesName));
    DescribeValues(out, SeriesValues(series, n));
  }
  DescribeValues(out, SlotHandle(p + kChartCategories));
  DescribeValues(out, SlotHandle(p + kChartSeriesNames));
}

// The first byte of an object is its kind. Each case masks the handle slots of that kind and then
// follows them.
void DescribeObject(std::ostream& out, Handle object) {
  uint8_t* p = Bytes(object);
  out << "\nobject " << int32_t(p[0]) << " ";
  switch (p[0]) {
    case kTextKind: {
      out << HexOf(object, {52, 56});
      TextEditRecord* te = ObjectTextEdit(object);
      out << " text " << std::string(*te->hText, size_t(te->teLength)) << " just " << te->just;
      // Each run is written with the style it points to and not with its index, so two texts match
      // even if their style tables are ordered differently.
      for (const TextEditRun& run : te->runs) {
        const TextEditStyle& s = te->styleTable[size_t(run.styleIndex)].style;
        out << " run " << run.start << "/" << s.font << "/" << int32_t(s.face) << "/" << s.size << "/" << s.color.red;
      }
      Handle refs = SlotHandle(p + kTextReferences);
      for (int16_t n = 1; n <= ListCount(refs); ++n) out << " ref " << HexOf(ListEntry(refs, n));
      break;
    }
    case kPictureKind:
      out << HexOf(object, {54}) << " picture " << HexOf(SlotHandle(p + kPictureHandle));
      break;
    case kChartKind:
      out << HexOf(object, {30});
      DescribeChart(out, SlotHandle(p + kChartRecordSlot));
      break;
    case kImageKind:
      out << HexOf(object, {52}) << " pixels " << HexOf(SlotHandle(p + kImagePixels));
      break;
    case kPolygonKind:
      out << HexOf(object, {60}) << " points " << HexOf(SlotHandle(p + kPolygonPoints));
      break;
    case kGroupKind:
      out << HexOf(object, {30}) << " {";
      DescribeList(out, SlotHandle(p + kGroupMemberList));
      out << "}";
      break;
    default:
      // Kinds without a case of their own are dumped unmasked. A kind that gains a handle slot
      // needs a case, or its address ends up in the text.
      out << HexOf(object);
  }
}

void DescribeList(std::ostream& out, Handle list) {
  for (int16_t n = 1; n <= ListCount(list); ++n) DescribeObject(out, ListEntry(list, n));
}

// Turns a whole document into text, so that two documents can be compared as strings and a
// mismatch shows where they part. Linked objects are written by id, since their handles differ
// from one read to the next.
std::string Describe(ChartDocument* d) {
  std::ostringstream out;
  out << "settings " << Hex(d->settings, kChartSettingsBytes) << "\nprint " << HexOf(d->printRecord);
  DescribeList(out, d->objects);
  for (Handle link = d->links; link != nullptr; link = NextLink(link)) {
    out << "\nlink " << Hex(Bytes(link), 36) << " ->";
    Handle objects = SlotHandle(SlotIn(link, kLinkObjects));
    for (int16_t n = 1; n <= ListCount(objects); ++n) out << " " << ObjectId(ListEntry(objects, n));
  }
  return out.str();
}

std::string FixturePath(const char* name) { return std::string(QZ_CHART_FIXTURES) + "/" + name; }

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, which
// the comparison with the built document reports as a difference.
std::vector<uint8_t> LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The committed fixtures (the fuzz corpus) are the builder's documents.
TEST(ChartReader, CommittedFixturesAreTheBuiltDocuments) {
  const std::pair<const char*, bool> fixtures[] = {{"document_native.ctdc", false}, {"document_big.ctdc", true}};
  for (const auto& [name, big] : fixtures) {
    const std::vector<uint8_t> built = chart_fixture::Document(big);
    // With the variable set, the files are rewritten from the builder first, so the comparison
    // below then checks only that the write succeeded.
    if (std::getenv("QZ_UPDATE_GOLDEN") != nullptr) {
      std::ofstream(FixturePath(name), std::ios::binary).write(reinterpret_cast<const char*>(built.data()),
                                                               std::streamsize(built.size()));
    }
    EXPECT_EQ(LoadFile(FixturePath(name)), built) << name;
  }
  // The two orders start with the signature's bytes as stored.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LoadFile(FixturePath("document_native.ctdc")).data()), 4), "CDTC");
  // The signature is a four-byte value, so storing it low byte first turns CTDC into CDTC. The
  // first four bytes are therefore enough to tell the two orders apart.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LoadFile(FixturePath("document_big.ctdc")).data()), 4), "CTDC");
}

TEST(ChartReader, BothByteOrdersReadToTheSameDocument) {
  Doc native, big;
  ASSERT_EQ(native.Read(LoadFile(FixturePath("document_native.ctdc"))), 0);
  ASSERT_EQ(big.Read(LoadFile(FixturePath("document_big.ctdc"))), 0);
  // One comparison covers the settings, the print record, the objects with their nested blocks,
  // and the links.
  EXPECT_EQ(Describe(native.d), Describe(big.d));
  EXPECT_EQ(native.d->stream.version, 9);
  EXPECT_FALSE(big.d->stream.swap);  // cleared after the read
}

TEST(ChartReader, FieldsOfTheReadDocument) {
  Doc doc;
  // The big-endian form is used, so on a little-endian machine every multi-byte field checked
  // below had to be reversed at its proper width.
  ASSERT_EQ(doc.Read(chart_fixture::Document(true)), 0);
  ChartDocument* d = doc.d;
  EXPECT_EQ(CurrentTool(d), 3);
  EXPECT_EQ(DefaultChartType(d), 2);
  // Offset 169 is not a multiple of four: the settings are packed, so their fields are read
  // through helpers at byte offsets and not through a struct.
  EXPECT_EQ(S32(d->settings, 169), 42);
  EXPECT_EQ(std::memcmp(d->settings + 129, "\x10\x20\x30\x40", 4), 0);  // a colour is never reversed
  EXPECT_EQ(S16(d->settings, 133 + 14), 512);
  EXPECT_EQ(S16(Bytes(d->printRecord), 10), 0);
  EXPECT_EQ(S16(Bytes(d->printRecord), 12), 792);
  ASSERT_EQ(ListCount(d->objects), 9);

  Handle text = ListEntry(d->objects, 1);
  EXPECT_EQ(ObjectFlags(text), 0x0004);  // selected, 0x10 and the top bits cleared
  EXPECT_EQ(S32(Bytes(text), 12), 4096);
  EXPECT_EQ(S32(Bytes(text), 8), 5);
  TextEditRecord* te = ObjectTextEdit(text);
  ASSERT_NE(te, nullptr);
  EXPECT_EQ(te->just, kTextEditAlignLeft);
  EXPECT_EQ(te->teLength, 11);
  ASSERT_EQ(te->runs.size(), 2u);
  // Runs start at character offsets from 0: in this text of 11 characters the first run covers 0
  // to 5 and the second 6 to 10.
  EXPECT_EQ(te->runs[1].start, 6);
  EXPECT_EQ(te->styleTable[size_t(te->runs[1].styleIndex)].style.font, 4);
  EXPECT_EQ(te->styleTable[size_t(te->runs[1].styleIndex)].style.color.red, 0xFFFF);

  Handle picture = ListEntry(d->objects, 2);
  EXPECT_EQ(S16(Bytes(picture), 28), 30);
  EXPECT_EQ(Bytes(picture)[1], 13);
  // Stored big-endian; in memory the size word and frame are this machine's,
  // as the layer's own pictures hold them, so the picture has its frame.
  Rect frame{};
  ASSERT_TRUE(PictureFrameRect(SlotHandle(SlotIn(picture, kPictureHandle)), &frame));
  EXPECT_EQ(frame.bottom, 10);
  EXPECT_EQ(frame.right, 10);

  Handle chart = SlotHandle(SlotIn(ListEntry(d->objects, 3), kChartRecordSlot));
  ASSERT_NE(chart, nullptr);
  uint8_t* c = Bytes(chart);
  EXPECT_EQ(HandleByteSize(chart), kChart2DBytes);
  // Reversed as two 16-bit halves, the same bytes would read 0x00030002, so this value shows that
  // the field was treated as one 32-bit number.
  EXPECT_EQ(S32(c, 4), 0x00020003);  // one element code
  EXPECT_EQ(S16(c, 36), 2);
  // The reals in this test have exact binary forms, so a mismatch means a wrong offset or byte
  // order and not rounding.
  EXPECT_DOUBLE_EQ(Real(c, 48), 1.5);
  EXPECT_DOUBLE_EQ(Real(c, 68), -2.25);
  EXPECT_DOUBLE_EQ(Real(c, 112), 100.0);
  EXPECT_DOUBLE_EQ(Real(c, kChartCrossingValue), 4.25);
  EXPECT_EQ(c[kChartTips + kTipValueFormat + kFormatDateCode], 0);
  EXPECT_EQ(S16(c, kChartDepthH), -10);
  EXPECT_EQ(c[kChartCategoryStep], 0);
  Handle values = SeriesValues(SlotHandle(c + kChartSeriesList), 1);
  EXPECT_EQ(ValueListItemSize(values), 8);
  EXPECT_DOUBLE_EQ(Real(ValueItemAddress(values, 3), 0), -3.0);
  Handle names = SlotHandle(c + kChartSeriesNames);
  EXPECT_EQ(S16(ValueItemAddress(names, 2), 0), -8);
  // Adding kTitleBytes steps over the first title record to the second.
  Handle title = SlotHandle(c + kChart2DTitles + kTitleBytes + kTitleText);
  EXPECT_EQ(std::string(*title, 4), "Year");

  Handle image = ListEntry(d->objects, 4);
  EXPECT_EQ(Bytes(image)[kImageTemporary], 0);
  EXPECT_EQ(S16(Bytes(image), kImageDepth), 1);
  EXPECT_EQ(S16(Bytes(image), kImageRowBytes), 2);
  // Two bytes per row and four in all make two rows of at most 16 one-bit pixels.
  EXPECT_EQ(S32(Bytes(image), kImageByteSize), 4);
  EXPECT_EQ(S32(Bytes(image), 82), 7);

  Handle rectangle = ListEntry(d->objects, 5);
  // Lengths are in units of 1024: 768 is three quarters of a unit, and the corner of 20480 below
  // is 20 units.
  EXPECT_EQ(S16(Bytes(rectangle), kShapeLineWidth), 768);
  EXPECT_EQ(S32(Bytes(rectangle), kRectangleCorner), 20480);
  Handle arc = ListEntry(d->objects, 7);
  EXPECT_EQ(S16(Bytes(arc), 78), -180);
  Handle points = SlotHandle(SlotIn(ListEntry(d->objects, 6), kPolygonPoints));
  EXPECT_EQ(S16(Bytes(points), 0), 3);
  // A point list is a 2-byte count followed by 4-byte coordinates, two to a point, so index 2 is
  // the first coordinate of the second point.
  EXPECT_EQ(S32(Bytes(points), 2 + 4 * 2), -4096);

  // Links reach objects inside groups.
  ASSERT_NE(d->links, nullptr);
  Handle second = NextLink(d->links);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(NextLink(second), nullptr);
  EXPECT_EQ(U32(Bytes(d->links), 0), 0x50494354u);
  Handle linked = SlotHandle(SlotIn(second, kLinkObjects));
  EXPECT_EQ(ObjectId(ListEntry(linked, 1)), 11);
  // With true the search goes into groups and finds the very handle the link holds, not a copy.
  // With false it looks at the top level only and misses object 11.
  EXPECT_EQ(FindObjectById(true, 11, d->objects), ListEntry(linked, 1));
  EXPECT_EQ(FindObjectById(false, 11, d->objects), nullptr);
}

TEST(ChartReader, VersionSevenAndOldHeads) {
  Doc v7, v9;
  ASSERT_EQ(v7.Read(chart_fixture::Document(false, 7)), 0);
  ASSERT_EQ(v9.Read(chart_fixture::Document(false, 9)), 0);
  EXPECT_EQ(Describe(v7.d), Describe(v9.d));  // the 16 extra bytes per entry are dropped
  Doc old;
  ASSERT_EQ(old.Read(chart_fixture::Document(false, 9, true, false, 126)), 0);
  // With this 126-byte head both step fields read as 1, whereas the full document gives 0 for the
  // category step.
  uint8_t* c = Bytes(SlotHandle(SlotIn(ListEntry(old.d->objects, 3), kChartRecordSlot)));
  EXPECT_EQ(c[kChartCategoryStep], 1);
  EXPECT_EQ(c[kChartSeriesStep], 1);
  Doc empty;
  ASSERT_EQ(empty.Read(chart_fixture::Document(false, 9, false)), 0);
  EXPECT_EQ(ListCount(empty.d->objects), 0);
  EXPECT_EQ(empty.d->links, nullptr);
}

TEST(ChartReader, ErrorsAndWhatAFailedReadLeaves) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t error;
  };
  std::vector<uint8_t> badSignature = chart_fixture::Document(false);
  // The first byte now fits neither CTDC nor CDTC, so no byte order can be chosen.
  badSignature[0] = 'X';
  std::vector<uint8_t> cut = chart_fixture::Document(false);
  // The stream ends with the second link's object ids, so losing three bytes breaks the last id.
  // By then the objects have been read, which makes this the case where a failed read has the most
  // to take back.
  cut.resize(cut.size() - 3);
  const Case cases[] = {
      {"bad signature", badSignature, kChartNotDocument},
      {"version 6", chart_fixture::Document(false, 6), kChartVersionTooOld},
      {"version 10", chart_fixture::Document(true, 10), kChartVersionTooNew},
      {"cut short", cut, kChartReadPastEnd},
      {"missing link id", chart_fixture::Document(true, 9, true, true), kChartMissingLinkObject},
      {"empty", {}, kChartReadPastEnd},
  };
  // Counted before the first document is read and again after the last is disposed of, so a block
  // left behind by any case shows up in the total.
  const int32_t before = GuardedChartHandleCount();
  for (const Case& c : cases) {
    Doc doc;
    EXPECT_EQ(doc.Read(c.bytes), c.error) << c.what;
    EXPECT_EQ(doc.d->objects, nullptr) << c.what;
    EXPECT_EQ(doc.d->links, nullptr) << c.what;
    EXPECT_EQ(doc.d->printRecord, nullptr) << c.what;
  }
  EXPECT_EQ(GuardedChartHandleCount(), before);
}

// Every prefix of the document fails with 1001 and leaves nothing; every
// single damaged byte reads or fails without leaving a block behind.
TEST(ChartReader, EveryCutAndDamagedByteFailsCleanly) {
  const std::vector<uint8_t> whole = chart_fixture::Document(true);
  const int32_t before = GuardedChartHandleCount();
  // Starts with the empty stream and goes up in steps of 7 to keep the test quick. Each prefix is
  // shorter than the whole, so success is never right.
  for (size_t n = 0; n < whole.size(); n += 7) {
    Doc doc;
    const std::vector<uint8_t> prefix(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    ASSERT_EQ(doc.Read(prefix), kChartReadPastEnd) << n;
    ASSERT_EQ(doc.d->objects, nullptr);
  }
  for (size_t n = 0; n < whole.size(); ++n) {
    for (uint8_t v : {uint8_t(0xFF), uint8_t(0x80)}) {
      std::vector<uint8_t> damaged = whole;
      // Exclusive-or with a non-zero value always changes the byte. 0xFF flips all its bits, while
      // 0x80 flips only the top one, which can turn a small count or length into a negative or
      // very large one.
      damaged[n] ^= v;
      Doc doc;
      // Some damage goes unnoticed, for example in a colour, so a successful read is accepted
      // here. Only a failed one must leave no object list.
      if (doc.Read(damaged) != 0) {
        ASSERT_EQ(doc.d->objects, nullptr) << n;
      }
    }
  }
  EXPECT_EQ(GuardedChartHandleCount(), before);
}

namespace {

// The fixture's parts behind an embedded header, after some picture bytes.
std::vector<uint8_t> EmbeddedBlock(bool big, int32_t version = 9) {
  const std::vector<uint8_t> whole = chart_fixture::Document(big);
  // A document without objects consists of the 14-byte stream header, the settings part and two
  // 2-byte counts of zero. Taking off the header and the counts leaves the length of the settings
  // part.
  const size_t settings = chart_fixture::Document(big, 9, false).size() - 14 - 4;  // less both empty counts
  // A 2-byte count, then two links of 36 bytes, each with a 2-byte count and its 4-byte ids: one
  // id in the first and two in the second, 90 bytes in all.
  const size_t links = 2 + (36 + 2 + 4) + (36 + 2 + 8);
  const size_t objects = whole.size() - 14 - settings - links;
  std::vector<uint8_t> out = {'P', 'I', 'C', 'T', 'd', 'a', 't', 'a'};
  chart_fixture::Block header(64, big);
  // The signature is copied as bytes already in the wanted order; the numbers go through P32,
  // which writes them in the block's order.
  std::memcpy(header.bytes.data(), big ? "CTDC" : "CDTC", 4);
  header.P32(4, uint32_t(version));
  header.P32(8, uint32_t(64 + whole.size() - 14));
  // From here on come pairs of offset and length for the settings, the objects and the links.
  // Offsets count from the start of this 64-byte header and not from the start of the block, so
  // the 8 bytes in front do not enter into them.
  header.P32(12, 64);
  header.P32(16, uint32_t(settings));
  header.P32(20, uint32_t(64 + settings));
  header.P32(24, uint32_t(objects));
  header.P32(28, uint32_t(64 + settings + objects));
  header.P32(32, uint32_t(links));
  out.insert(out.end(), header.bytes.begin(), header.bytes.end());
  out.insert(out.end(), whole.begin() + 14, whole.end());
  out.push_back(0xAB);  // what follows the embedded document stays
  return out;
}

}  // namespace

TEST(ChartReader, EmbeddedDocumentsInEitherOrder) {
  Doc reference;
  ASSERT_EQ(reference.Read(chart_fixture::Document(false)), 0);
  for (bool big : {false, true}) {
    Doc doc;
    Handle block = HandleOf(EmbeddedBlock(big));
    Handle objects = nullptr, links = nullptr;
    ASSERT_EQ(ReadEmbeddedChartFromBlock(doc.d, block, &objects, &links), 0) << big;
    EXPECT_EQ(ListCount(objects), 9);
    EXPECT_EQ(Hex(doc.d->settings, kChartSettingsBytes), Hex(reference.d->settings, kChartSettingsBytes));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(ObjectId(ListEntry(SlotHandle(SlotIn(NextLink(links), kLinkObjects)), 2)), 12);
    EXPECT_EQ(FindObjectById(true, 12, objects), ListEntry(SlotHandle(SlotIn(NextLink(links), kLinkObjects)), 2));
    EXPECT_EQ(doc.d->objects, nullptr);  // the document's own list is left alone
    // The links' lists hold handles of the objects, so the links go first.
    DisposeLinks(&links);
    DisposeChartObjectList(doc.d, &objects);
    // Without a document only the objects are read.
    ASSERT_EQ(ReadEmbeddedChartFromBlock(nullptr, block, &objects, &links), 0);
    EXPECT_EQ(ListCount(objects), 9);
    EXPECT_EQ(links, nullptr);
    DisposeChartObjectList(nullptr, &objects);
    ASSERT_EQ(RemoveEmbeddedChart(block), 0);
    // Only the 8 bytes in front and the one behind are left, closed up so that the last byte has
    // moved to index 8.
    EXPECT_EQ(HandleByteSize(block), 9);
    EXPECT_EQ(uint8_t((*block)[8]), 0xAB);
    FreeHandle(block);
  }
  struct Case {
    std::vector<uint8_t> bytes;
    int16_t error;
  };
  std::vector<uint8_t> cut = EmbeddedBlock(false);
  // Leaves one byte less than the 64-byte header after the 8 leading bytes.
  cut.resize(8 + 63);
  std::vector<uint8_t> overlong = EmbeddedBlock(false);
  // The header still gives the full lengths, which now reach past the end of the block. This is
  // reported as not being a document, unlike a plain stream that is cut short.
  overlong.resize(overlong.size() - 200);
  const Case cases[] = {{{'n', 'o', 'n', 'e'}, kChartNotDocument},
                        {cut, kChartNotDocument},
                        {EmbeddedBlock(true, 6), kChartVersionTooOld},
                        {EmbeddedBlock(false, 10), kChartVersionTooNew},
                        {overlong, kChartNotDocument}};
  for (const Case& c : cases) {
    Doc doc;
    Handle block = HandleOf(c.bytes);
    Handle objects = nullptr, links = nullptr;
    EXPECT_EQ(ReadEmbeddedChartFromBlock(doc.d, block, &objects, &links), c.error);
    EXPECT_EQ(objects, nullptr);
    EXPECT_EQ(links, nullptr);
    FreeHandle(block);
  }
}
