// The stored report on fixtures written by hand: round trips, the stored
// forms of texts, the older record sizes, damaged chunks, and cut and
// bit-flipped copies read under the sanitizers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_storage.h"
#include "plugins/vtpro/model/vt_text_block.h"
#include "tests/plugins/vtpro/vtpro_fixture.h"

namespace {

Handle HandleOf(const std::string& bytes) {
  Handle h = AllocHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A text block in memory order of the four parts.
Handle Block(const std::string& p1, const std::string& p2 = "", const std::string& p3 = "",
             const std::string& p4 = "") {
  Handle parts[4] = {HandleOf(p1), HandleOf(p2), HandleOf(p3), HandleOf(p4)};
  Handle block = nullptr;
  EXPECT_EQ(VTPackTextBlock(&block, parts, false), 0);
  return block;
}

// Part `n` (0-based) of a block in either order, as stored.
std::string PartOf(const std::string& block, int n) {
  const auto* p = reinterpret_cast<const uint8_t*>(block.data());
  const bool big = LoadBE32(p) == kVTTextBlockMarker;
  size_t at = kVTTextBlockHead;
  for (int i = 0; i < n; ++i) at += big ? LoadBE32(p + 4 + 4 * i) : LoadLE32(p + 4 + 4 * i);
  const uint32_t length = big ? LoadBE32(p + 4 + 4 * n) : LoadLE32(p + 4 + 4 * n);
  return block.substr(at, length);
}

std::string ChunkOf(const std::string& container, const StoredChunk& c) { return container.substr(c.offset, c.length); }

// A report with every kind of part: objects with texts and a picture,
// guides, scripts, a section text and the two print extras.
Handle RichReport() {
  Handle report = VTNewReport(false, nullptr);
  VTReportDocument* d = VTDoc(report);
  d->sourceName[0] = 6;
  std::memcpy(d->sourceName + 1, "\xD7vRows", 6);
  d->dataSourceKind = 3;
  VTSetUnitKind(d, 2);
  VTAttributeBlock defaults{};
  defaults.fontName[0] = 5;
  std::memcpy(defaults.fontName + 1, "Arial", 5);
  defaults.fontSize = 10;
  VTObjectRecord r;
  VTInitObjectRecord(&r, defaults);
  r.kind = kVTText;
  r.bounds = {10, 20, 30, 120};
  r.contentHandle = HandleOf("hello");
  r.extrasHandle = Block("a\r\nb", "<b>", "</b>");
  VTAppendObject(d->objectList, r);
  VTInitObjectRecord(&r, defaults);
  r.kind = kVTPicture;
  r.contentHandle = HandleOf(std::string("\x00\x12\x00\x01\x00\x02\x00\x03\x00\x04picture", 17));
  r.extrasHandle = HandleOf("plain");  // no marker: a plain text
  VTAppendObject(d->objectList, r);
  VTInitObjectRecord(&r, defaults);
  r.kind = kVTField;
  r.tableNumber = 1;
  r.fieldNumber = 2;
  r.objectFlags = 0x800;
  VTAppendObject(d->objectList, r);
  ResizeHandle(d->guideList, 12);
  d = VTDoc(report);
  const int32_t guides[3] = {2, 0x00000064, 0x00C80000};
  std::memcpy(*d->guideList, guides, 12);
  d->startScript = Block("<>x\r\ny");
  d->endScript = Block("end");
  VTSections(d->sectionTable)->records[7].sectionExtras = Block("s\r\n<>t\ru");
  d->printExtraA = HandleOf("AAAA");
  // Labels as a read leaves them: measured.
  VTMeasureSectionLabels(VTSections(d->sectionTable));
  return report;
}

std::string Written(Handle report) {
  Handle stored = nullptr;
  EXPECT_EQ(VTWriteReport(report, &stored), 0);
  const std::string bytes = BytesOf(stored);
  if (stored) FreeHandle(stored);
  return bytes;
}

// Reads stored bytes into a new report; answers the reader's error.
int16_t ReadInto(Handle report, const std::string& bytes) {
  Handle stored = HandleOf(bytes);
  const int16_t err = VTReadReport(report, stored, 0, nullptr);
  EXPECT_EQ(BytesOf(stored), bytes) << "the reader changed the container";
  FreeHandle(stored);
  return err;
}

TEST(VTStorageTest, WritingThenReadingIsTheIdentity) {
  Handle report = RichReport();
  const std::string stored = Written(report);
  const std::vector<StoredChunk> chunks = StoredDirectory(stored);
  std::vector<uint16_t> types;
  for (const StoredChunk& c : chunks) types.push_back(c.type);
  EXPECT_EQ(types, (std::vector<uint16_t>{2, 5, 3, 10, 12, 9, 13, 1}));

  Handle back = VTNewReport(false, nullptr);
  ASSERT_EQ(ReadInto(back, stored), 0);
  EXPECT_TRUE(Written(back) == stored) << "a second write differs";
  const VTReportDocument* d = VTDoc(back);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d->sourceName + 1), d->sourceName[0]), "\xD7vRows");
  EXPECT_EQ(d->unitStep, 28.346456692913385);
  EXPECT_EQ(VTObjects(d->objectList)->capacity, 3);
  const VTObjectRecord* text = VTObjectAt(d->objectList, 0);
  EXPECT_EQ(BytesOf(text->contentHandle), "hello");
  EXPECT_EQ(text->bounds.right, 120);
  EXPECT_EQ(PartOf(BytesOf(text->extrasHandle), 0), "a\r\nb");
  EXPECT_EQ(PartOf(BytesOf(text->extrasHandle), 2), "</b>");
  EXPECT_EQ(BytesOf(VTObjectAt(d->objectList, 1)->contentHandle).substr(0, 2), std::string("\x00\x12", 2));
  EXPECT_EQ(PartOf(BytesOf(VTObjectAt(d->objectList, 1)->extrasHandle), 0), "plain");
  EXPECT_EQ(VTObjectAt(d->objectList, 2)->order, 3);
  EXPECT_EQ(PartOf(BytesOf(d->startScript), 0), "<>x\r\ny");
  EXPECT_EQ(d->stepScript, nullptr);
  EXPECT_EQ(BytesOf(d->printExtraA), "AAAA");
  EXPECT_EQ(BytesOf(d->guideList), BytesOf(VTDoc(report)->guideList));

  // The exchange swap of a report value, twice, is no change.
  Handle value = HandleOf(stored);
  VTSwapPictureHeader(value);
  EXPECT_TRUE(BytesOf(value) != stored);
  VTSwapPictureHeader(value);
  EXPECT_TRUE(BytesOf(value) == stored);
  FreeHandle(value);
  VTDisposeReport(report);
  VTDisposeReport(back);
}

TEST(VTStorageTest, TextsTakeTheirStoredForms) {
  Handle report = RichReport();
  const std::string stored = Written(report);
  const std::vector<StoredChunk> top = StoredDirectory(stored);
  // Scripts: CR LF becomes CR and "<>" the byte 215.
  EXPECT_EQ(PartOf(ChunkOf(stored, top[3]), 0), "\xD7x\ry");
  // Object texts alike, with their heads big-endian.
  const std::string objects = ChunkOf(stored, top[1]);
  const std::vector<StoredChunk> inner = StoredDirectory(objects);
  ASSERT_EQ(inner.size(), 5u);  // content, text, picture, plain text, then the list
  EXPECT_EQ(LoadBE32(objects.data() + inner[1].offset), kVTTextBlockMarker);
  EXPECT_EQ(PartOf(ChunkOf(objects, inner[1]), 0), "a\rb");
  // A picture's head is big-endian in storage: its size word swapped.
  EXPECT_EQ(ChunkOf(objects, inner[2]).substr(0, 2), std::string("\x12\x00", 2));
  // Section texts keep CR LF and "<>"; lone CRs became CR LF.
  const std::string sections = ChunkOf(stored, top[2]);
  const std::vector<StoredChunk> secs = StoredDirectory(sections);
  ASSERT_EQ(secs.size(), 2u);
  EXPECT_EQ(PartOf(ChunkOf(sections, secs[0]), 0), "s\r\n<>t\r\nu");
  EXPECT_EQ(secs[1].length, 1728u);
  VTDisposeReport(report);
}

TEST(VTStorageTest, TheClipboardFormKeepsTheMachinesOrder) {
  Handle report = RichReport();
  Handle clip = nullptr;
  ASSERT_EQ(VTWriteObjectList(VTDoc(report)->objectList, false, &clip), 0);
  const std::string bytes = BytesOf(clip);
  EXPECT_EQ(LoadLE32(bytes.data()), 5u);  // the directory too
  const uint32_t listAt = LoadLE32(bytes.data() + 4 + 12 * 4);
  EXPECT_EQ(LoadLE32(bytes.data() + listAt), 3u);  // capacity
  // Text parts convert as in storage; only the byte order differs.
  const uint32_t textAt = LoadLE32(bytes.data() + 4 + 12 * 1);
  EXPECT_EQ(LoadLE32(bytes.data() + textAt), kVTTextBlockMarker);
  Handle list = nullptr;
  ASSERT_EQ(VTReadObjectList(clip, false, &list), 0);
  EXPECT_TRUE(BytesOf(clip) == bytes);
  ASSERT_EQ(VTObjects(list)->capacity, 3);
  EXPECT_EQ(BytesOf(VTObjectAt(list, 0)->contentHandle), "hello");
  EXPECT_EQ(PartOf(BytesOf(VTObjectAt(list, 0)->extrasHandle), 0), "a\r\nb");
  EXPECT_EQ(BytesOf(VTObjectAt(list, 1)->contentHandle).substr(0, 2), std::string("\x00\x12", 2));
  EXPECT_EQ(VTObjectAt(list, 2)->fieldNumber, 2);
  VTDisposeObjectList(list);
  FreeHandle(clip);
  VTDisposeReport(report);
}

TEST(VTStorageTest, ReadingKeepsOrClearsWhatTheStoredReportLacks) {
  Handle plain = VTNewReport(false, nullptr);
  const std::string stored = Written(plain);
  // No objects: one chunk, the 16-byte head of capacity 0.
  const std::vector<StoredChunk> top = StoredDirectory(stored);
  const std::vector<StoredChunk> inner = StoredDirectory(ChunkOf(stored, top[1]));
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].length, 16u);

  Handle rich = RichReport();
  ASSERT_EQ(ReadInto(rich, stored), 0);
  EXPECT_EQ(VTDoc(rich)->startScript, nullptr);
  EXPECT_EQ(VTDoc(rich)->endScript, nullptr);
  EXPECT_EQ(BytesOf(VTDoc(rich)->printExtraA), "AAAA");
  EXPECT_EQ(VTObjects(VTDoc(rich)->objectList)->capacity, 0);
  VTDisposeReport(plain);
  VTDisposeReport(rich);
}

TEST(VTStorageTest, OlderHeadersAreMovedUpToTheirPlaces) {
  for (int32_t size : {110, 102}) {
    SCOPED_TRACE(size);
    std::string old(size_t(size), 0);
    for (int32_t i = 0; i < size; ++i) old[size_t(i)] = char(i);
    old[0] = 5;
    VTReportDocument doc{};
    ASSERT_EQ(VTLoadReportHeader(reinterpret_cast<const uint8_t*>(old.data()), size, &doc), 0);
    uint8_t out[kVTHeaderBytes];
    VTStoreReportHeader(doc, out);
    // Bytes 16 on now lie at 32 on (48 to 75 and 118 on are handle fields).
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out) + 32, 16), old.substr(16, 16));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out) + 76, size - 16 - 60), old.substr(60, size_t(size - 16 - 60)));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), old.substr(0, 16));
  }
  std::string old118(130, 7);
  old118[0] = 3;
  VTReportDocument doc{};
  ASSERT_EQ(VTLoadReportHeader(reinterpret_cast<const uint8_t*>(old118.data()), 118, &doc), 0);
  EXPECT_EQ(doc.showObjectFrames, 0x0707);
  for (int32_t size : {0, 100, 125, 127})
    EXPECT_EQ(VTLoadReportHeader(reinterpret_cast<const uint8_t*>(old118.data()), size, &doc), kVTDamaged) << size;
}

// An objects container of one stored list of `record`-byte records.
Handle OldObjects(int32_t recordBytes, const std::string& record, int32_t count = 1) {
  std::string list(16, 0);
  StoreBE32(&list[0], uint32_t(count));
  StoreBE32(&list[4], 0);
  StoreBE32(&list[8], uint32_t(count - 1));
  StoreBE32(&list[12], uint32_t(-1));
  for (int32_t i = 0; i < count; ++i) list += record.substr(0, size_t(recordBytes));
  Handle c = VTNewChunkContainer();
  EXPECT_EQ(VTAppendChunk(&c, list.data(), int32_t(list.size()), kVTChunkObjectList, nullptr), 0);
  EXPECT_TRUE(VTSwapDirectory(c, kVTToStorage));
  return c;
}

TEST(VTStorageTest, OldObjectRecordsWidenAndOtherSizesAreDamaged) {
  std::string record(218, 0);
  record.replace(0, 4, "\x03" "abc");
  record.replace(32, 4, "\x03#.#");
  record.replace(64, 5, "\x04" "Font");  // the font name, 32 bytes earlier than now
  StoreBE16(&record[140], 10);            // bounds.top
  StoreBE32(&record[148], kVTField);      // kind
  StoreBE16(&record[178], uint16_t(-1));  // next
  StoreBE16(&record[180], uint16_t(-1));  // prev
  StoreBE16(&record[184], 7);             // tableNumber
  Handle c = OldObjects(218, record);
  Handle list = nullptr;
  ASSERT_EQ(VTReadObjectList(c, true, &list), 0);
  const VTObjectRecord* r = VTObjectAt(list, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->objectName), 4), "\x03" "abc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->displayFilter), 4), "\x03#.#");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->displayFilter) + 32, 32), std::string(32, '\0'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->fontName), 5), "\x04" "Font");
  EXPECT_EQ(r->bounds.top, 10);
  EXPECT_EQ(r->kind, kVTField);
  EXPECT_EQ(r->tableNumber, 7);
  VTDisposeObjectList(list);
  FreeHandle(c);

  // Records of 234 bytes have no known layout; a size no record count gives
  // is damaged; so is a chain that loops.
  std::string long_record(250, 0);
  StoreBE16(&long_record[210], 0);  // next: itself
  for (auto [bytes, count] : {std::pair{234, 1}, std::pair{100, 1}, std::pair{250, 1}}) {
    Handle bad = OldObjects(bytes, long_record, count);
    Handle none = nullptr;
    EXPECT_EQ(VTReadObjectList(bad, true, &none), kVTDamaged) << bytes;
    EXPECT_EQ(none, nullptr);
    FreeHandle(bad);
  }
}

TEST(VTStorageTest, ADamagedChunkIsSkippedAndTheRestRead) {
  Handle report = RichReport();
  std::string stored = Written(report);
  // The guides' chunk now begins beyond the end.
  StoreBE32(&stored[4], uint32_t(stored.size() + 10));
  Handle back = VTNewReport(false, nullptr);
  EXPECT_EQ(ReadInto(back, stored), kVTDamaged);
  EXPECT_EQ(VTObjects(VTDoc(back)->objectList)->capacity, 3);
  EXPECT_EQ(VTDoc(back)->sourceName[0], 6);
  EXPECT_EQ(HandleByteSize(VTDoc(back)->guideList), 4);  // the old empty list stays
  // A section table of a size no table has: damaged, the rest read.
  std::string tables = Written(report);
  const std::vector<StoredChunk> top = StoredDirectory(tables);
  StoreBE32(&tables[top[2].offset + 4 + 12 * 1 + 4], 1000);
  EXPECT_EQ(ReadInto(back, tables), kVTDamaged);
  EXPECT_EQ(BytesOf(VTDoc(back)->printExtraA), "AAAA");
  // A count outside 0 to 2500 leaves the container unread.
  std::string counted = tables;
  StoreBE32(&counted[0], 2501);
  EXPECT_EQ(ReadInto(back, counted), kVTDamaged);
  VTDisposeReport(report);
  VTDisposeReport(back);
}

TEST(VTStorageTest, AListNeedingMoreThan2500ChunksIsRefusedWhole) {
  Handle list = VTNewObjectList();
  VTObjectRecord r;
  VTInitObjectRecord(&r, VTAttributeBlock{});
  for (int i = 0; i < 1250; ++i) {
    r.kind = kVTText;
    r.contentHandle = HandleOf("t");
    r.extrasHandle = Block("x");
    ASSERT_GE(VTAppendObject(list, r), 0);
  }
  Handle out = nullptr;
  EXPECT_EQ(VTWriteObjectList(list, true, &out), kVTTooManyChunks);
  EXPECT_EQ(out, nullptr);
  VTDisposeObjectList(list);
}

TEST(VTStorageTest, LineEndsAndMarksConvertEachWay) {
  struct Case {
    const char* name;
    std::string in;
    int16_t direction;
    std::string out;
  } cases[] = {
      {"to memory", "a\rb\r\nc\r", kVTToMemory, "a\r\nb\r\nc\r\n"},
      {"to storage", "a\r\nb\nc", kVTToStorage, "a\rb\nc"},
      {"ends at zero", std::string("a\rb\0c\r", 6), kVTToMemory, "a\r\nb"},
  };
  for (const Case& c : cases) {
    Handle h = HandleOf(c.in);
    VTConvertLineEnds(h, c.direction);
    EXPECT_EQ(BytesOf(h), c.out) << c.name;
    FreeHandle(h);
  }
  // Past 32767 bytes too.
  Handle big = HandleOf(std::string(40000, '\r'));
  VTConvertLineEnds(big, kVTToMemory);
  EXPECT_EQ(HandleByteSize(big), 80000);
  FreeHandle(big);
  Handle marks = HandleOf("<><>x<\xD7>");
  VTConvertIPMarks(marks, kVTToStorage);
  EXPECT_EQ(BytesOf(marks), "\xD7\xD7x<\xD7>");
  VTConvertIPMarks(marks, kVTToMemory);
  EXPECT_EQ(BytesOf(marks), "<><>x<<>>");
  FreeHandle(marks);
}

TEST(VTStorageTest, TextBlocksTakeAnyHandleAndRefusePartsPastTheirEnd) {
  Handle parts[4];
  Handle plain = HandleOf("just text");
  EXPECT_EQ(VTUnpackTextBlock(&plain, parts), 9);
  EXPECT_EQ(BytesOf(parts[0]), "just text");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(HandleByteSize(parts[i]), 0);
  VTFreeTextParts(parts);
  FreeHandle(plain);
  Handle none = nullptr;
  EXPECT_EQ(VTUnpackTextBlock(&none, parts), 0);
  VTFreeTextParts(parts);
  FreeHandle(none);
  // A head whose second part runs past the end.
  Handle cut = Block("abc", "defg");
  ResizeHandle(cut, HandleByteSize(cut) - 2);
  EXPECT_EQ(VTUnpackTextBlock(&cut, parts), kVTDamaged);
  FreeHandle(cut);
}

TEST(VTStorageTest, CutAndFlippedCopiesNeverReadOutside) {
  Handle report = RichReport();
  const std::string stored = Written(report);
  VTDisposeReport(report);
  std::mt19937 random(20261228);
  Handle target = VTNewReport(false, nullptr);
  for (int round = 0; round < 10000; ++round) {
    std::string copy = stored;
    if (round % 2 == 0) {
      copy.resize(random() % stored.size());
    } else {
      for (int flips = 1 + int(random() % 4); flips > 0; --flips)
        copy[random() % copy.size()] ^= char(1u << (random() % 8));
    }
    Handle h = HandleOf(copy);
    (void)VTReadReport(target, h, 0, nullptr);
    FreeHandle(h);
  }
  // Whatever was read is a report that writes and reads again.
  const std::string again = Written(target);
  Handle back = VTNewReport(false, nullptr);
  EXPECT_EQ(ReadInto(back, again), 0);
  VTDisposeReport(back);
  VTDisposeReport(target);
}

}  // namespace
