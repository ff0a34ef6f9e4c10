// The document's stored stream: its layout as the bytes show it, a write
// after a read giving the same bytes, a preview in front, a stream from a
// big-endian machine built here from the layout, and damaged streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "platform/base/endian.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/sandbox.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"

namespace qzwrite_native_test {

using qzwrite_test::Bytes;
using qzwrite_test::Written;

constexpr uint32_t kENG = QZWriteTag("wENG");
constexpr uint32_t kINF = QZWriteTag("wINF");
constexpr uint32_t kABCD = QZWriteTag("abcd");

// One entry of a stored collection, as its header says.
struct StoredEntry {
  uint32_t type;
  int16_t id;
  uint16_t attributes;
  std::string name;
  Bytes data;
};

// Offsets of a little-endian stream without a preview.
constexpr size_t kBodyHeaderAt = 12, kBlockSizeAt = 33, kBlockAt = 37;

// Reads a little-endian block: a 12-byte head with the count at 8, then entries with a 48-byte
// header each. In it are the marker at 0, type at 4, name at 8, data length at 40, id at 44 and
// attributes at 46.
std::vector<StoredEntry> EntriesOfBlock(const uint8_t* block, size_t size) {
  std::vector<StoredEntry> entries;
  if (size < 12) return entries;
  const uint32_t count = LoadLE32(block + 8);
  size_t at = 12;
  // Ends at the count or when no whole header is left, whichever comes first, so a count that is
  // too high does not lead past the block.
  for (uint32_t k = 0; k < count && at + 48 <= size; ++k) {
    EXPECT_EQ(LoadLE32(block + at), 0x8E8EA1A1u);
    StoredEntry e;
    e.type = LoadLE32(block + at + 4);
    // The byte at 8 holds the name's length and the characters follow it, without an end mark.
    e.name.assign(reinterpret_cast<const char*>(block + at + 9), block[at + 8]);
    const uint32_t length = LoadLE32(block + at + 40);
    e.id = int16_t(LoadLE16(block + at + 44));
    e.attributes = LoadLE16(block + at + 46);
    e.data.assign(block + at + 48, block + at + 48 + length);
    entries.push_back(e);
    // Data is padded to a multiple of 4: 5 bytes take up 8, so the next header is 56 bytes on. The
    // stored length stays 5.
    at += 48 + (length + 3) / 4 * 4;
  }
  return entries;
}

// Uses the fixed offsets above, so it works only on a stream written without a preview.
std::vector<StoredEntry> EntriesOfStream(const Bytes& stream) {
  const uint32_t n = LoadLE32(stream.data() + kBlockSizeAt);
  return EntriesOfBlock(stream.data() + kBlockAt, n);
}

// A text's stored bytes in the other byte order: characters and property
// records only.
Bytes SwappedText(const Bytes& text) {
  Bytes out = text;
  for (size_t at = 0; at + 2 <= out.size();) {
    // The value is read from the copy before the same two bytes are overwritten. Reading after the
    // store would give it swapped and spoil the test for zero.
    const uint16_t unit = LoadLE16(out.data() + at);
    StoreBE16(out.data() + at, unit);
    // A unit other than zero is a character of two bytes. Zero opens a record of 8 bytes: the
    // zero, a 2-byte code and a 4-byte value, each field swapped by its own size.
    if (unit != 0) {
      at += 2;
      continue;
    }
    const uint16_t code = LoadLE16(out.data() + at + 2);
    EXPECT_LT(code, qzobj::kFirstObject) << "the fixture swaps no objects";
    StoreBE16(out.data() + at + 2, code);
    StoreBE32(out.data() + at + 4, LoadLE32(out.data() + at + 4));
    at += 8;
  }
  return out;
}

class QZWriteNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartGraphics();
    // The global is replaced for each test and put back in TearDown(), so other tests find the one
    // they had.
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    setup_.resolution = 96;
  }
  void TearDown() override {
    // The documents go first, while the system object and the graphics they were made under still
    // exist.
    documents_.clear();
    delete gSystem;
    gSystem = savedSystem_;
    EndGraphics();
  }
  // The fixture owns the document. The pointer stays valid until TearDown(), so one test can hold
  // several.
  QZWriteDocument* Make() {
    documents_.push_back(std::make_unique<QZWriteDocument>(setup_));
    documents_.back()->LoadParts();
    return documents_.back().get();
  }
  // Typed at the end of a text; '|' ends a paragraph.
  static void Type(QZWriteDocument* doc, QZWriteEngine* engine, const std::u16string& text) {
    doc->SetActiveText(engine);
    for (char16_t c : text) {
      engine->SetSelection(engine->GetLength(), engine->GetLength());
      // Each insertion stands between the two relayout calls. The error is checked only after the
      // second one, so a failed insertion does not leave the pair open.
      doc->RelayoutBefore();
      const int16_t error = c == u'|' ? engine->InsertParagraphEnd() : engine->InsertChar(c);
      doc->RelayoutAfter();
      ASSERT_EQ(error, 0);
    }
    // Returns to the body after typing in a header or footer, so the next step does not find that
    // text active.
    doc->EditBody();
  }
  // A document with a body, a header and a footer, its options changed and
  // an unknown chunk.
  QZWriteDocument* Sample() {
    QZWriteDocument* doc = Make();
    Type(doc, doc->GetBody(), u"First paragraph|Second one, a little longer.|End");
    Type(doc, doc->GetHeaderFooter(QZWriteDocument::kHeader), u"Header");
    Type(doc, doc->GetHeaderFooter(QZWriteDocument::kFirstFooter), u"Footer of page 1");
    // This and the lock below are set so that the reading tests can tell restored values from
    // those of a new document.
    doc->Params().columns_ = 2;
    doc->Infos().locked = 1;
    const uint8_t unknown[5] = {1, 2, 3, 4, 5};
    // Five bytes, not a multiple of 4, so the padding after a chunk is exercised too. The answer 7
    // shows that the free id was taken as asked.
    EXPECT_EQ(doc->GetChunks()->AddNamedChunk(kABCD, 7, u"kept", unknown, 5), 7);
    // Both ends differ from 0 and from each other, so they can be recognised in the body header
    // and after a read.
    doc->GetBody()->SetSelection(3, 9);
    return doc;
  }
  static Bytes Write(QZWriteDocument* doc, bool picture = false, bool blank = false) {
    bool written = false;
    // The first argument selects the byte order: false gives a little-endian stream, true a
    // big-endian one.
    Bytes bytes = Written(false, [&](VStream* s) { written = doc->WriteNative(s, picture, blank); });
    EXPECT_TRUE(written);
    return bytes;
  }
  static int16_t Read(QZWriteDocument* doc, const Bytes& bytes) {
    // Starts at a value that is not success, so a reader that did not run cannot pass for a good
    // read.
    int16_t code = -1;
    qzwrite_test::ReadFrom(bytes, [&](VStream* s) { code = doc->ReadNative(s, false); });
    return code;
  }

  Sandbox sandbox_;  // the virtual clock: 'wINF' stamps the same time
  ConverterFixture converter_;
  VSystem* savedSystem_ = nullptr;
  QZWriteDocument::Setup setup_;
  std::vector<std::unique_ptr<QZWriteDocument>> documents_;
};

TEST_F(QZWriteNativeTest, TheStreamStartsWithTheMarkerLengthsBodyHeaderAndBlock) {
  QZWriteDocument* doc = Sample();
  const Bytes bytes = Write(doc);
  ASSERT_GT(bytes.size(), kBlockAt + 12);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x00, 0x00, 0x8E, 0x8F}));
  const uint32_t length = LoadLE32(bytes.data() + 4);
  // The same length is stored twice, right after the marker.
  EXPECT_EQ(LoadLE32(bytes.data() + 8), length);
  // Tags are numbers, so a little-endian stream shows their letters backwards: "wENG" appears as
  // "GNEw".
  EXPECT_EQ(std::string(bytes.begin() + kBodyHeaderAt, bytes.begin() + kBodyHeaderAt + 8), "GNEw6010");
  EXPECT_EQ(LoadLE32(bytes.data() + kBodyHeaderAt + 12), 3u);  // selection start
  EXPECT_EQ(LoadLE32(bytes.data() + kBodyHeaderAt + 16), 9u);
  const uint32_t blockSize = LoadLE32(bytes.data() + kBlockSizeAt);
  // The length covers the 21 bytes of the body header, the 4 of the block size and the block. The
  // body's text follows outside it.
  EXPECT_EQ(length, 21 + 4 + blockSize);
  EXPECT_EQ(std::string(bytes.begin() + kBlockAt, bytes.begin() + kBlockAt + 8), "SERV0010");

  // Ordered by unsigned type, then signed id; each header and footer text
  // once, the unknown chunk with its name and data.
  const std::vector<StoredEntry> entries = EntriesOfStream(bytes);
  // Strictly ascending, so this also rules out two entries with the same type and id.
  for (size_t k = 1; k < entries.size(); ++k) {
    const bool ordered = entries[k - 1].type < entries[k].type ||
                         (entries[k - 1].type == entries[k].type && entries[k - 1].id < entries[k].id);
    EXPECT_TRUE(ordered) << k;
  }
  std::vector<std::pair<uint32_t, int16_t>> keys;
  for (const StoredEntry& e : entries) keys.emplace_back(e.type, e.id);
  const std::vector<std::pair<uint32_t, int16_t>> expected = {
      {kABCD, 7}, {kENG, 0}, {kENG, 1}, {kENG, 2}, {kENG, 3}, {kENG, 4}, {kENG, 5}, {QZWriteTag("wFNT"), 0},
      {kINF, 0}, {QZWriteTag("wPIX"), 0}, {QZWriteTag("wPRM"), 0}, {QZWriteTag("wPRT"), 0},
      {kQZWriteStyleSheetChunk, 1}};
  EXPECT_EQ(keys, expected);
  // 'abcd' sorts before the types starting with 'w', so the unknown chunk comes first, although
  // its id is 7.
  EXPECT_EQ(entries[0].name, "kept");
  EXPECT_EQ(entries[0].data, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(entries.back().name, "Normal");
  // The texts' chunks are in the block, not in the collection.
  EXPECT_EQ(doc->GetChunks()->CountChunks(kENG), 0);

  // A longer content before: the stream ends where the document does.
  Handle handle = nullptr;
  {
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    // 500 bytes longer than the document. If writing did not cut the stream at its end, the rest
    // of this filler would remain and the size below would be too large.
    const Bytes junk(bytes.size() + 500, 0x5A);
    stream.WriteBytes(junk.data(), int32_t(junk.size()));
    stream.SetPosition(0);
    EXPECT_TRUE(doc->WriteNative(&stream, false, false));
    stream.CloseWrite(true);
  }
  EXPECT_EQ(gMemoryMgr->GetHandleSize(handle), int32_t(bytes.size()));
  // The handle outlives the stream that filled it, so the test frees it itself.
  gMemoryMgr->DisposeHandle(handle);
}

// A 20 x 10 picture: a red field in a black frame.
VPICTPicture* NativeSamplePicture() {
  // Recording needs a current port, so a temporary one is opened and the previous one restored
  // afterwards. Otherwise later drawing would go to a port that no longer exists.
  GrafPtr saved = CurrentPort();
  GrafPort port{};
  OpenColorPortRecord(&port);
  // The order is top, left, bottom, right: 10 high and 20 wide.
  const Rect frame{0, 0, 10, 20};
  PicHandle pic = OpenPictureRecording(&frame);
  RGBColor red{0xFFFF, 0, 0}, black{0, 0, 0};
  SetForeRGB(&red);
  PaintRectArea(&frame);
  SetForeRGB(&black);
  OutlineRect(&frame);
  // Only drawing between the opening and this call gets into the picture, and the port has to stay
  // open until then.
  ClosePictureRecording();
  ClosePortRecord(&port);
  SetCurrentPort(saved);
  return new VPICTPicture(reinterpret_cast<Handle>(pic), true);
}

TEST_F(QZWriteNativeTest, AWriteAfterAReadGivesTheSameBytes) {
  QZWriteDocument* doc = Sample();
  // A picture on every page.
  QZWritePagePicture at;
  at.x = 30, at.y = 40, at.page = -1;
  ASSERT_EQ(doc->PagePictures().AddPicture(doc->GetChunks(), NativeSamplePicture(), at), 0);
  const Bytes first = Write(doc);
  QZWriteDocument* copy = Make();
  ASSERT_EQ(Read(copy, first), 0);
  EXPECT_EQ(copy->GetBody()->GetBytes(), doc->GetBody()->GetBytes());
  EXPECT_EQ(copy->GetHeaderFooter(QZWriteDocument::kFirstFooter)->GetBytes(),
            doc->GetHeaderFooter(QZWriteDocument::kFirstFooter)->GetBytes());
  EXPECT_EQ(copy->Params().columns_, 2);
  EXPECT_EQ(copy->Infos().locked, 1);
  ASSERT_EQ(copy->PagePictures().GetCount(), 1);
  EXPECT_EQ(copy->PagePictures().At(0).x, 30);
  // The picture returned belongs to the caller, so it is held in a smart pointer.
  std::unique_ptr<VPicture> picture(
      QZWritePicturesInPage::GetPicture(copy->GetChunks(), copy->PagePictures().At(0)));
  ASSERT_NE(picture, nullptr);
  int32_t start = 0, end = 0;
  copy->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 9);
  // Read, the texts' chunks leave the collection; the unknown one stays.
  EXPECT_EQ(copy->GetChunks()->CountChunks(kENG), 0);
  EXPECT_TRUE(copy->GetChunks()->HasChunk(kABCD, 7));
  // Compares whole streams, so a difference in any field, chunk order or padding byte shows,
  // including fields not checked one by one above.
  EXPECT_EQ(Write(copy), first);
}

TEST_F(QZWriteNativeTest, APreviewInFrontIsPassedByItsSizeWord) {
  // Blank and drawn: the marker stands where the picture's first word says
  // (modulo 65536), and three zero words end the stream.
  for (bool blank : {true, false}) {
    SCOPED_TRACE(blank);
    QZWriteDocument* doc = Sample();
    const Bytes plain = Write(doc);
    const Bytes bytes = Write(doc, true, blank);
    ASSERT_GT(bytes.size(), plain.size() + 6);
    // The stream is the picture, the document and 6 bytes of trailer, so the picture's size is
    // what remains.
    const size_t picture = bytes.size() - plain.size() - 6;
    // The word has 16 bits, so a picture of 65536 bytes or more shows only the remainder of its
    // size.
    EXPECT_EQ(LoadLE16(bytes.data()), uint16_t(picture % 65536));
    EXPECT_EQ(Bytes(bytes.begin() + std::ptrdiff_t(picture), bytes.end() - 6), plain);
    EXPECT_EQ(Bytes(bytes.end() - 6, bytes.end()), Bytes(6, 0));
    QZWriteDocument* copy = Make();
    ASSERT_EQ(Read(copy, bytes), 0);
    EXPECT_EQ(copy->GetBody()->GetBytes(), doc->GetBody()->GetBytes());
  }

  // A preview of 70000 bytes: 4464 leads to garbage, 65536 further on to
  // the document, read without the trailer.
  QZWriteDocument* doc = Sample();
  const Bytes plain = Write(doc);
  // Filler that does not contain the marker, so a reader looking at the wrong place does not find
  // a document there.
  Bytes bytes(70000, 0xA5);
  StoreLE16(bytes.data(), uint16_t(70000 % 65536));
  bytes.insert(bytes.end(), plain.begin(), plain.end());
  bytes.insert(bytes.end(), 6, 0);
  QZWriteDocument* copy = Make();
  ASSERT_EQ(Read(copy, bytes), 0);
  EXPECT_EQ(copy->GetBody()->GetBytes(), doc->GetBody()->GetBytes());
  // The preview and its trailer are not carried over: a write without a picture gives the plain
  // document.
  EXPECT_EQ(Write(copy), plain);
}

TEST_F(QZWriteNativeTest, AStreamFromABigEndianMachineReads) {
  QZWriteDocument* doc = Sample();
  // Each chunk as its writer puts it in a big-endian stream.
  const auto big = [](const std::function<void(VStream*)>& write) { return Written(true, write); };
  // The style sheets are kept as they were stored, in their writer's order.
  QZWriteStyleSheet standard;
  ASSERT_TRUE(standard.Load(doc, doc->GetChunks(), 1));
  const Bytes sheet = big([&](VStream* s) { standard.Write(s); });
  // The big-endian sheet replaces the document's own before the expected bytes are taken in the
  // next step. Since a sheet is passed on as stored, both streams then hold the same bytes for it.
  ASSERT_TRUE(doc->GetChunks()->PutChunk(kQZWriteStyleSheetChunk, 1, sheet.data(), int32_t(sheet.size())));
  const Bytes little = Write(doc);
  // The header goes through the big-endian stream, which turns its fields itself. The text is
  // written little-endian and turned afterwards by SwappedText().
  const auto text = [&](QZWriteEngine* engine) {
    Bytes head = big([&](VStream* s) { engine->WriteHeader(s); });
    const Bytes body = SwappedText(Written(false, [&](VStream* s) { engine->WriteBody(s); }));
    head.insert(head.end(), body.begin(), body.end());
    return head;
  };
  struct Chunk {
    const char* type;
    int16_t id;
    std::string name;
    Bytes data;
  };
  // Deliberately not in sorted order. The final comparison thus also shows that writing sorts the
  // chunks again.
  std::vector<Chunk> chunks = {
      {"wPRM", 0, "", big([&](VStream* s) { doc->Params().WriteTo(s); })},
      {"wINF", 0, "", big([&](VStream* s) { doc->Infos().WriteTo(s); })},
      {"wFNT", 0, "", big([&](VStream* s) { doc->GetFontTable()->WriteTo(s); })},
      {"wPIX", 0, "", big([](VStream* s) {
         s->PutLong(int32_t(QZWriteTag("wPIX")));
         s->PutLong(int32_t(QZWriteTag("B102")));
         s->PutLong(0);
       })},
      {"wPRT", 0, "", big([&](VStream* s) {
         s->PutLong(int32_t(QZWriteTag("wPRT")));
         s->PutLong(int32_t(QZWriteTag("0100")));
         doc->GetPrintRecord()->WriteToStream(s, 0);
       })},
      {"wSTL", 1, "Normal", sheet},
      {"abcd", 7, "kept", {1, 2, 3, 4, 5}},
  };
  // The id of a header or footer text is its index, from 0 up.
  for (int16_t i = 0; i < QZWriteDocument::kHeaderFooterCount; ++i)
    chunks.push_back({"wENG", i, "", text(doc->GetHeaderFooter(i))});
  Bytes block(12, 0);
  StoreBE32(block.data(), 0x56524553);
  StoreBE32(block.data() + 4, QZWriteTag("0100"));
  StoreBE32(block.data() + 8, uint32_t(chunks.size()));
  for (const Chunk& c : chunks) {
    Bytes head(48, 0);
    StoreBE32(head.data(), 0x8E8EA1A1);
    // Reads the four letters as a big-endian number, the first letter highest.
    StoreBE32(head.data() + 4, LoadBE32(c.type));
    head[8] = uint8_t(c.name.size());
    std::memcpy(head.data() + 9, c.name.data(), c.name.size());
    // The length without padding. The attributes at 46 stay 0 from the initial fill.
    StoreBE32(head.data() + 40, uint32_t(c.data.size()));
    StoreBE16(head.data() + 44, uint16_t(c.id));
    block.insert(block.end(), head.begin(), head.end());
    block.insert(block.end(), c.data.begin(), c.data.end());
    // Fills up to a multiple of 4: 5 bytes get 3 zeros. The outer remainder turns 4 into 0 when
    // nothing is missing.
    block.insert(block.end(), (4 - c.data.size() % 4) % 4, 0);
  }
  // The last two marker bytes are swapped against the little-endian 8E 8F. The eight zeros after
  // them are the two lengths, filled in once the block is there.
  Bytes stream = {0x00, 0x00, 0x8F, 0x8E, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes header = big([&](VStream* s) { doc->GetBody()->WriteHeader(s); });
  ASSERT_EQ(header.size(), 21u);
  stream.insert(stream.end(), header.begin(), header.end());
  stream.insert(stream.end(), 4, 0);
  StoreBE32(stream.data() + stream.size() - 4, uint32_t(block.size()));
  stream.insert(stream.end(), block.begin(), block.end());
  // Has to happen before the text is appended, because the length leaves out the text. The 12 are
  // the marker and the two lengths themselves.
  StoreBE32(stream.data() + 4, uint32_t(stream.size() - 12));
  StoreBE32(stream.data() + 8, uint32_t(stream.size() - 12));
  const Bytes body = SwappedText(Written(false, [&](VStream* s) { doc->GetBody()->WriteBody(s); }));
  stream.insert(stream.end(), body.begin(), body.end());

  QZWriteDocument* copy = Make();
  ASSERT_EQ(Read(copy, stream), 0);
  EXPECT_EQ(copy->GetBody()->GetBytes(), doc->GetBody()->GetBytes());
  EXPECT_EQ(copy->GetHeaderFooter(QZWriteDocument::kHeader)->GetBytes(),
            doc->GetHeaderFooter(QZWriteDocument::kHeader)->GetBytes());
  EXPECT_EQ(copy->Params().columns_, 2);
  // Written again on this machine: the bytes of the document written here.
  EXPECT_EQ(Write(copy), little);
}

// Refuses every transfer from the given count of bytes on.
class RefuseLarge : public VStreamSizeGuard {
 public:
  explicit RefuseLarge(int32_t limit) : limit_(limit) {}
  // The limit itself is refused too. With 200, transfers of up to 199 bytes pass and larger ones
  // fail.
  bool RefuseTransfer(int32_t byteCount) override { return byteCount >= limit_; }

 private:
  int32_t limit_;
};

TEST_F(QZWriteNativeTest, AFailedWriteLeavesNoTextChunkBehind) {
  QZWriteDocument* doc = Sample();
  Handle handle = nullptr;
  {
    VHandleStream stream(&handle);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    RefuseLarge guard(200);  // the block
    stream.SetSizeGuard(&guard);
    EXPECT_FALSE(doc->WriteNative(&stream, false, false));
    // The guard is destroyed before the stream, as it was declared later, so the stream must let
    // go of it first. It also must not interfere with closing.
    stream.SetSizeGuard(nullptr);
    stream.CloseWrite(true);
  }
  gMemoryMgr->DisposeHandle(handle);
  // Writing puts the texts into the collection for a time. A failure halfway must take them out
  // again, as a complete write does.
  EXPECT_EQ(doc->GetChunks()->CountChunks(kENG), 0);
  int32_t texts = 0;
  for (const StoredEntry& e : EntriesOfStream(Write(doc))) texts += e.type == kENG ? 1 : 0;
  // The next write holds each text just once, so nothing is left over from the failed one.
  EXPECT_EQ(texts, QZWriteDocument::kHeaderFooterCount);
}

TEST_F(QZWriteNativeTest, DamagedStreamsAnswerTheirCodes) {
  QZWriteDocument* sample = Sample();
  const Bytes good = Write(sample);
  const Bytes stored = sample->GetBody()->GetBytes();
  // What the body looks like when a read has already replaced the old text but could not load a
  // new one.
  const Bytes empty = Make()->GetBody()->GetBytes();
  const size_t blockSize = LoadLE32(good.data() + kBlockSizeAt);
  const size_t bodyAt = kBlockAt + blockSize;
  // The entry header of the first chunk of a type in the stream.
  const auto entryAt = [&](uint32_t type) {
    size_t at = kBlockAt + 12;
    // Steps over header and padded data, as EntriesOfBlock() does. If the type is missing, the
    // result lies at or near the block's end, so ask only for types the sample holds.
    while (at + 48 <= bodyAt && LoadLE32(good.data() + at + 4) != type)
      at += 48 + (LoadLE32(good.data() + at + 40) + 3) / 4 * 4;
    return at;
  };
  // Each case damages a fresh copy, so the changes do not add up.
  const auto changed = [&](const std::function<void(Bytes*)>& change) {
    Bytes b = good;
    change(&b);
    return b;
  };
  const struct {
    const char* what;
    Bytes bytes;
    // In these cases 1032 means that no document was found, and 1015 that one was found but its
    // lengths, tags or chunks do not hold together.
    int16_t code;
    int body;  // 0 the document's own, 1 a new empty one's, 2 the stored one's
  } cases[] = {
      {"empty", {}, 1032, 0},
      {"garbage", Bytes(300, 0xC3), 1032, 0},
      {"zeros", Bytes(300, 0), 1032, 0},
      {"a size word past the end", changed([](Bytes* b) { StoreLE16(b->data(), 0x7777); }), 1032, 0},
      {"L = 4", changed([](Bytes* b) { StoreLE32(b->data() + 4, 4); }), 1015, 0},
      {"L past the end", changed([](Bytes* b) { StoreLE32(b->data() + 4, 0x7FFFFFF0); }), 1015, 0},
      {"negative L", changed([](Bytes* b) { StoreLE32(b->data() + 4, 0x80000000u); }), 1015, 0},
      {"another header tag", changed([](Bytes* b) { (*b)[kBodyHeaderAt] = 'X'; }), 1015, 1},
      {"a block past the end", changed([](Bytes* b) { StoreLE32(b->data() + kBlockSizeAt, 0x40000000); }), 1015,
       1},
      {"a negative block size", changed([](Bytes* b) { StoreLE32(b->data() + kBlockSizeAt, 0xFFFFFFF0u); }), 1015,
       1},
      {"no collection tag", changed([](Bytes* b) { (*b)[kBlockAt] = 'X'; }), 1015, 1},
      {"no 'wINF'", changed([&](Bytes* b) { StoreLE32(b->data() + entryAt(kINF) + 4, QZWriteTag("wINX")); }), 1015,
       1},
      {"a chunk past the block",
       changed([&](Bytes* b) { StoreLE32(b->data() + entryAt(kINF) + 40, 0x01000000); }), 1015, 1},
      {"a count beyond the entries", changed([](Bytes* b) { StoreLE32(b->data() + kBlockAt + 8, 0x7FFFFFFF); }), 0,
       2},
      {"a text chunk cut short",
       changed([&](Bytes* b) { StoreLE32(b->data() + entryAt(kENG) + 40, 6); }), 1015, 1},
      {"the body cut off", Bytes(good.begin(), good.begin() + std::ptrdiff_t(bodyAt)), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteDocument* doc = Make();
    Type(doc, doc->GetBody(), u"keep");
    // Indexed by the case's body field. The old text survives errors found before the body header
    // is read; after that an empty text takes its place. It is taken before the read, which may
    // change it.
    const Bytes texts[3] = {doc->GetBody()->GetBytes(), empty, stored};
    EXPECT_EQ(Read(doc, c.bytes), c.code);
    EXPECT_EQ(doc->GetBody()->GetBytes(), texts[c.body]);
  }
  // Every cut of the stream reads as some answer, never past its end.
  QZWriteDocument* doc = Make();
  // One document takes all the reads in turn, so each cut also meets what the previous one left
  // behind.
  for (size_t size = 0; size < good.size(); size += 5) {
    const int16_t code = Read(doc, Bytes(good.begin(), good.begin() + std::ptrdiff_t(size)));
    EXPECT_TRUE(code == 0 || code == 1015 || code == 1032 || code == 1097) << size << ": " << code;
  }
}

TEST_F(QZWriteNativeTest, ARepairedTextAnswers1097) {
  QZWriteDocument* doc = Make();
  Type(doc, doc->GetBody(), u"abc");
  Bytes bytes = Write(doc);
  // The 'b' of the body, at the end of the stream, becomes a control code.
  ASSERT_GE(bytes.size(), 4u);
  // The body's text is the last part of the stream, so searching backwards meets its 'b' before
  // any in the chunks. The low byte comes first, hence the 0 after it.
  size_t at = bytes.size() - 2;
  while (at > 0 && !(bytes[at] == 'b' && bytes[at + 1] == 0)) --at;
  ASSERT_GT(at, kBlockAt);
  bytes[at] = 0x01;
  QZWriteDocument* copy = Make();
  // A repair is reported by a code of its own, but the text is loaded all the same.
  EXPECT_EQ(Read(copy, bytes), 1097);
  const Bytes text = copy->GetBody()->GetBytes();
  // The control code has become a question mark and the characters on either side are unchanged.
  // The last 'c' is only the low byte of its unit.
  const Bytes mended = {'a', 0, '?', 0, 'c'};
  EXPECT_NE(std::search(text.begin(), text.end(), mended.begin(), mended.end()), text.end());
}

// The collection in its stored form: chunks from a block of the other byte
// order are handed over as stored; written again, the headers are this
// machine's, the attributes kept.
TEST_F(QZWriteNativeTest, TheCollectionKeepsChunkDataAsStored) {
  Bytes block(12, 0);
  StoreBE32(block.data(), 0x56524553);
  StoreBE32(block.data() + 4, QZWriteTag("0102"));
  StoreBE32(block.data() + 8, 3);
  const struct {
    const char* type;
    int16_t id;
    uint16_t attributes;
  } stored[] = {{"wPRM", 0, 0}, {"abcd", -3, 0x1234}, {"abcd", 2, 0}};
  for (const auto& s : stored) {
    // Header and four bytes of data, already a multiple of 4, so no padding is needed here.
    Bytes head(48 + 4, 0);
    StoreBE32(head.data(), 0x8E8EA1A1);
    StoreBE32(head.data() + 4, LoadBE32(s.type));
    StoreBE32(head.data() + 40, 4);
    StoreBE16(head.data() + 44, uint16_t(s.id));
    StoreBE16(head.data() + 46, s.attributes);
    // Lies in the block as the bytes 1, 2, 3, 4. If the collection turned the data round, the
    // checks below would find 4, 3, 2, 1.
    StoreBE32(head.data() + 48, 0x01020304);
    block.insert(block.end(), head.begin(), head.end());
  }
  Handle handle = gMemoryMgr->NewHandleFromBytes(block.data(), int32_t(block.size()));
  QZWriteChunkCollection chunks(handle);
  ASSERT_TRUE(chunks.IsOpen());
  // Ids are compared as signed numbers: -3 comes before 2, where an unsigned comparison would put
  // it last.
  EXPECT_EQ(chunks.ChunkIds(kABCD), (std::vector<int16_t>{-3, 2}));
  Handle data = chunks.GetChunk(QZWriteTag("wPRM"), 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(*data), reinterpret_cast<uint8_t*>(*data) + 4), (Bytes{1, 2, 3, 4}));
  // GetChunk() gave out a handle that the test has to free. The bytes were copied for the
  // comparison above.
  gMemoryMgr->DisposeHandle(data);
  ASSERT_TRUE(chunks.WriteBlock());
  // The pointer is valid only while the handle is locked. The entries copy their data, so they can
  // be checked after unlocking.
  const auto* out = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(chunks.GetBlock()));
  const std::vector<StoredEntry> entries = EntriesOfBlock(out, size_t(gMemoryMgr->GetHandleSize(chunks.GetBlock())));
  // The version tag of the block that was read is kept; it is not replaced by "0100".
  EXPECT_EQ(LoadLE32(out + 4), QZWriteTag("0102"));
  gMemoryMgr->UnlockHandle(chunks.GetBlock());
  ASSERT_EQ(entries.size(), 3u);
  // The 'abcd' chunks were stored after 'wPRM' and come first once written.
  EXPECT_EQ(entries[0].type, kABCD);
  EXPECT_EQ(entries[0].id, -3);
  EXPECT_EQ(entries[0].attributes, 0x1234);
  EXPECT_EQ(entries[1].id, 2);
  EXPECT_EQ(entries[2].type, QZWriteTag("wPRM"));
  for (const StoredEntry& e : entries) EXPECT_EQ(e.data, (Bytes{1, 2, 3, 4}));

  // Add never replaces: a used id draws another from 1 to 32000.
  const uint8_t one = 1;
  const int16_t id = chunks.AddChunk(kABCD, &one, 1);
  EXPECT_GE(id, 1);
  EXPECT_LE(id, 32000);
  EXPECT_NE(id, 2);
  // Id 2 is taken, so another one is drawn. The name is cut to 31 characters, which fit between
  // the length byte at 8 and the data length at 40.
  const int16_t again = chunks.AddNamedChunk(kABCD, 2, u"a name longer than thirty-one characters", &one, 1);
  EXPECT_NE(again, 2);
  EXPECT_EQ(chunks.GetChunkName(kABCD, again), u"a name longer than thirty-one c");
}

}  // namespace qzwrite_native_test
