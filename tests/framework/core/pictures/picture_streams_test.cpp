/*
 * Streams pictures of several kinds to memory and back, feeds damaged bytes to the readers and
 * walks PICT data opcode by opcode. PictBuilder makes the big-endian source, AsPictureHandle turns
 * it into what a picture holds, and PictureStreams writes pictures into fresh handles whose bytes
 * are compared. PictScanner builds on that fixture for the length, search and normalising
 * functions of VPICTReader. The walk steps from one opcode to the next by the length of its data,
 * so a wrong length would throw off the opcodes after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/pict_reader.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/values/value_kinds.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "tests/framework/core/object/framework_memory.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace picture_streams_test {

// Big-endian picture bytes, built opcode by opcode.
struct PictBuilder {
  std::vector<uint8_t> b;
  PictBuilder& W(uint32_t v) {
    b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v));
    return *this;
  }
  PictBuilder& L(uint32_t v) { return W(v >> 16).W(v & 0xFFFF); }
  PictBuilder& Bytes(std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
    return *this;
  }
  PictBuilder& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // Size word and frame (0, 0, 4, 6), version 2 and its header.
  static PictBuilder Start() {
    PictBuilder p;
    // Five words of size and frame take 10 bytes, the version opcode with its data 4, and the
    // header opcode with its 24 bytes 26, so the first opcode added later starts at offset 40. The
    // size word stays 0.
    p.W(0).W(0).W(0).W(4).W(6).W(0x0011).W(0x02FF).W(0x0C00).Zeros(24);
    return p;
  }
  // A direct pixel map of 2 rows x 2 columns, 8 row bytes, packed rows.
  PictBuilder& DirectBits(uint16_t op, uint16_t componentSize) {
    // The high bit of 0x8008 marks a pixel map and the rest is the 8 row bytes. Everything up to
    // the component size has a fixed length, which puts that word 38 bytes after the start of the
    // opcode; the normalising test relies on this.
    W(op).L(0xFF).W(0x8008).W(0).W(0).W(2).W(2);
    W(0).W(4).L(0).L(0x480000).L(0x480000).W(16).W(32).W(3).W(componentSize).L(0).L(0).L(0);
    W(0).W(0).W(2).W(2).W(0).W(0).W(2).W(2).W(0);
    // Only opcode 0x009B carries a region between the transfer mode and the rows: its size 10
    // counts the size word and the four frame words.
    if (op == 0x009B) W(10).W(0).W(0).W(2).W(2);  // mask region
    // The count byte 2 covers the two bytes behind it, so a row takes three bytes and both rows
    // six; the whole 0x009A opcode comes to 76 bytes.
    for (int32_t row = 0; row < 2; ++row) Bytes({2, 0xFD, 7});  // count 2: six bytes of 7
    return *this;
  }
  PictBuilder& End() {
    // Opcodes start at even offsets, so an odd length is padded first.
    if (b.size() % 2) b.push_back(0);
    return W(0x00FF);
  }
  // The same bytes as a picture keeps them: header words in machine order.
  Handle AsPictureHandle() const {
    std::vector<uint8_t> copy = b;
    // Only the first five words, size and frame, are swapped; everything from offset 10 on stays
    // big-endian.
    for (size_t i = 0; i < 10; i += 2) StoreLE16(&copy[i], LoadBE16(&copy[i]));
    return gMemoryMgr->NewHandleFromBytes(copy.data(), int32_t(copy.size()));
  }
};

std::vector<uint8_t> PictStreamBytes(Handle h) {
  auto* p = reinterpret_cast<const uint8_t*>(*h);
  return std::vector<uint8_t>(p, p + gMemoryMgr->GetHandleSize(h));
}

class PictureStreams : public ::testing::Test {
 protected:
  // Writes with the tag (or none) into a new handle and answers its bytes.
  std::vector<uint8_t> Written(VPicture& picture, FourCharCode tag, int32_t* answer) {
    Handle out = nullptr;
    VHandleStream stream(&out);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    *answer = picture.WriteToStream(&stream, tag);
    stream.CloseWrite(true);
    std::vector<uint8_t> bytes = PictStreamBytes(out);
    gMemoryMgr->DisposeHandle(out);
    return bytes;
  }
  FrameworkMemory memory_;
};

TEST_F(PictureStreams, PictRoundTripsByteForByteWithItsHeaderInMachineOrder) {
  const PictBuilder source = PictBuilder::Start().DirectBits(0x009A, 8).End();
  VPICTPicture picture(source.AsPictureHandle(), true);
  const std::vector<uint8_t> before = PictStreamBytes(picture.GetData());
  int32_t answer = -1;
  const std::vector<uint8_t> tagged = Written(picture, kValueTag, &answer);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(PictStreamBytes(picture.GetData()), before) << "writing leaves the handle as it was";
  // The tag adds three 32-bit words before the 118 bytes of the picture: the value kind, the
  // picture kind 1 and the byte count.
  ASSERT_EQ(tagged.size(), 12 + source.b.size());
  EXPECT_EQ(LoadLE32(&tagged[0]), uint32_t(kValueKindPicture));
  EXPECT_EQ(LoadLE32(&tagged[4]), 1u);
  EXPECT_EQ(LoadLE32(&tagged[8]), uint32_t(source.b.size()));
  EXPECT_EQ(std::vector<uint8_t>(tagged.begin() + 12, tagged.end()), source.b) << "entirely big-endian";

  // Read back as a new value: the same bytes in memory, frame 4 x 6.
  VBlockStream in(tagged.data(), int32_t(tagged.size()));
  ASSERT_EQ(in.OpenForRead(), 0);
  std::unique_ptr<VValue> value(in.ReadNewValue());
  ASSERT_NE(value, nullptr);
  auto* read = dynamic_cast<VPICTPicture*>(value.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(PictStreamBytes(read->GetData()), before);
  EXPECT_EQ(read->GetWidth(), 6);
  EXPECT_EQ(read->GetHeight(), 4);

  // Hexadecimal text: big-endian upper-case pairs, read back to the same data.
  Handle hex = nullptr;
  VHandleStream text(&hex);
  ASSERT_EQ(text.OpenForWrite(), 0);
  EXPECT_EQ(picture.WriteHex(&text), 0);
  // WriteHex puts out digits only; ReadHex needs an end character, so the test adds one.
  text.WriteByte('#');
  text.CloseWrite(true);
  const std::vector<uint8_t> digits = PictStreamBytes(hex);
  EXPECT_EQ(std::string(digits.begin(), digits.begin() + 20), "00000000000000040006");
  VHandleStream back(&hex);
  ASSERT_EQ(back.OpenForRead(), 0);
  VPICTPicture fromHex;
  EXPECT_EQ(fromHex.ReadHex(&back, u'#', true), 0);
  EXPECT_EQ(PictStreamBytes(fromHex.GetData()), before);
  back.CloseRead();
  gMemoryMgr->DisposeHandle(hex);
}

TEST_F(PictureStreams, DamagedCountsAnswerTheErrorAndLoseNothingOfTheCaller) {
  // 20 promises more than the 3 bytes that follow, and the picture has let go of its old data by
  // then. -1 is refused before that, and two bytes cannot even form the 4-byte count, so in both
  // cases the old data stays.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t answer;
    bool keepsData;  // nothing was taken from the stream for the picture
  } cases[] = {
      {"count beyond the data", {20, 0, 0, 0, 1, 2, 3}, 200, false},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 218, true},
      {"no count at all", {1, 2}, 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle kept = gMemoryMgr->NewHandleFromBytes("abc", 3);
    VPICTPicture picture(kept, false);  // the caller's handle survives
    VBlockStream in(c.bytes.data(), int32_t(c.bytes.size()));
    ASSERT_EQ(in.OpenForRead(), 0);
    EXPECT_EQ(picture.ReadFromStream(&in, 0), c.answer);
    EXPECT_EQ(picture.HasData(), c.keepsData);
    EXPECT_EQ(PictStreamBytes(kept), (std::vector<uint8_t>{'a', 'b', 'c'}));
    // The picture only borrows this handle, so its destructor, which runs later, leaves it alone.
    gMemoryMgr->DisposeHandle(kept);
  }
  // A tagged QuickTime picture is written but not read: no value comes back.
  const std::vector<uint8_t> tagged = {10, 0, 0, 0, 105, 0, 0, 0, 2, 0, 0, 0, 1, 2};
  VBlockStream in(tagged.data(), int32_t(tagged.size()));
  ASSERT_EQ(in.OpenForRead(), 0);
  EXPECT_EQ(in.ReadNewValue(), nullptr);
}

TEST_F(PictureStreams, QuickTimeAndRawPicturesStreamOnlyAsTheirClassesAllow) {
  const uint8_t data[] = {1, 2, 3};
  VQTPicture qt(data, 3);
  int32_t answer = -1;
  EXPECT_EQ(Written(qt, 0, &answer), (std::vector<uint8_t>{3, 0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(answer, 0);
  const std::vector<uint8_t> counted = {1, 0, 0, 0, 9};
  VBlockStream in(counted.data(), int32_t(counted.size()));
  ASSERT_EQ(in.OpenForRead(), 0);
  // Refused before the count is read: the data and the stream position stay as they were, so the
  // same stream serves the raw picture next.
  EXPECT_EQ(qt.ReadFromStream(&in, 0), -2);
  EXPECT_EQ(PictStreamBytes(qt.GetData()), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(in.GetPosition(), 0);

  VRawPicture raw;
  EXPECT_EQ(raw.ReadFromStream(&in, 0), -2);
  EXPECT_TRUE(Written(raw, kValueTag, &answer).empty());
  EXPECT_EQ(answer, -2);
}

TEST_F(PictureStreams, MetafileSizeComesFromTheHeaderFrame) {
  // Frames are in hundredths of a millimetre and sizes in pixels at 96 to the inch: 2540 units are
  // one inch, or 96. Fractions round up: 27 * 96 / 2540 is about 1.02 and gives 2, while 26 comes
  // to 0.98 and gives 1. Only differences count, so a left edge of 100 changes nothing.
  struct Case {
    int32_t left, top, right, bottom;
    int32_t width, height;
  } cases[] = {{0, 0, 2540, 2540, 96, 96}, {100, 0, 2640, 1270, 96, 48}, {0, 0, 27, 26, 2, 1}};
  for (const Case& c : cases) {
    std::vector<uint8_t> header(88, 0);
    StoreLE32(&header[0], 1);
    StoreLE32(&header[4], 88);
    const int32_t frame[4] = {c.left, c.top, c.right, c.bottom};
    for (int32_t i = 0; i < 4; ++i) StoreLE32(&header[size_t(24 + 4 * i)], uint32_t(frame[i]));
    // This constructor keeps the header though its signature field is zero; the record checks
    // belong to SetFromBytes and ReadFromStream.
    VEMFPicture picture(gMemoryMgr->NewHandleFromBytes(header.data(), 88), true);
    int32_t w = 0, h = 0;
    picture.GetSize(&w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  // Four bytes end before the frame, so the size is 0 rather than a read past the data.
  VEMFPicture shortData(gMemoryMgr->NewHandleFromBytes("\1\0\0\0", 4), true);
  EXPECT_EQ(shortData.GetWidth(), 0);
}

// A small recorded metafile: a framed rectangle and a line.
std::vector<uint8_t> RecordedMetafileBits() {
  // 254 units are a tenth of an inch, 9.6 pixels, which rounds up to the width of 10 expected
  // later.
  const win::RECT frame{0, 0, 254, 254};
  win::HDC recording = win::CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
  if (!recording) return {};
  win::Rectangle(recording, 1, 1, 8, 6);
  win::MoveToEx(recording, 0, 9, nullptr);
  win::LineTo(recording, 9, 0);
  win::HENHMETAFILE metafile = win::CloseEnhMetaFile(recording);
  // The first call, without a buffer, answers the size needed; the second fills it.
  std::vector<uint8_t> bits(win::GetEnhMetaFileBits(metafile, 0, nullptr));
  win::GetEnhMetaFileBits(metafile, uint32_t(bits.size()), bits.data());
  win::DeleteEnhMetaFile(metafile);
  return bits;
}

// Metafile bytes, given or read from a stream, are checked record by record
// before the picture keeps them; damaged ones leave it empty with 600.
TEST_F(PictureStreams, DamagedMetafileBytesAreNeverKept) {
  const std::vector<uint8_t> good = RecordedMetafileBits();
  ASSERT_GT(good.size(), 100u);
  // The header's size field is also the offset of the next record, whose own size field lies 4
  // bytes further at first + 4.
  const uint32_t first = LoadLE32(&good[4]);  // the record after the header
  // A walk adds each record's size to its position: 0 would keep it on the spot, a huge size would
  // leave the data and 30 would break the 4-byte alignment. Cutting at first + 6 leaves six bytes
  // of a record whose type and size alone take eight.
  struct Case {
    const char* name;
    size_t at;  // 32-bit field changed, or the length kept when cut
    uint32_t value;
    bool cut;
  } cases[] = {
      {"not a header first", 0, 2, false},
      {"no signature", 40, 0, false},
      {"header size past the data", 4, 0x10000, false},
      {"record size not a multiple of 4", first + 4, 30, false},
      {"record size past the end", first + 4, 0x7FFFFFF0, false},
      {"record size 0", first + 4, 0, false},
      {"cut inside a record", first + 6, 0, true},
      {"header alone", first, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    if (c.cut) {
      bytes.resize(c.at);
    } else {
      StoreLE32(&bytes[c.at], c.value);
    }
    VEMFPicture picture;
    // Loaded with good data first, to show that a refused set also drops what was there.
    ASSERT_TRUE(picture.SetFromBytes(good.data(), int32_t(good.size())));
    EXPECT_FALSE(picture.SetFromBytes(bytes.data(), int32_t(bytes.size())));
    EXPECT_FALSE(picture.HasData()) << "the old metafile is released, the damaged one not kept";
    EXPECT_EQ(picture.GetFirstError(), 600);

    // The count matches the bytes that follow, so the stream read itself succeeds and the 600
    // comes from the record check.
    std::vector<uint8_t> counted(4);
    StoreLE32(counted.data(), uint32_t(bytes.size()));
    counted.insert(counted.end(), bytes.begin(), bytes.end());
    VBlockStream in(counted.data(), int32_t(counted.size()));
    ASSERT_EQ(in.OpenForRead(), 0);
    VEMFPicture read;
    EXPECT_EQ(read.ReadFromStream(&in, 0), 600);
    EXPECT_FALSE(read.HasData());
    EXPECT_EQ(read.GetLastError(), 600);
  }

  // Sound bytes are kept as given, also through a stream; none give an
  // empty picture without an error.
  VEMFPicture picture;
  ASSERT_TRUE(picture.SetFromBytes(good.data(), int32_t(good.size())));
  EXPECT_EQ(PictStreamBytes(picture.GetData()), good);
  EXPECT_EQ(picture.GetWidth(), 10);
  int32_t answer = -1;
  const std::vector<uint8_t> written = Written(picture, 0, &answer);
  EXPECT_EQ(answer, 0);
  VBlockStream in(written.data(), int32_t(written.size()));
  ASSERT_EQ(in.OpenForRead(), 0);
  VEMFPicture read;
  EXPECT_EQ(read.ReadFromStream(&in, 0), 0);
  EXPECT_EQ(PictStreamBytes(read.GetData()), good);
  EXPECT_TRUE(picture.SetFromBytes(nullptr, 0));
  EXPECT_FALSE(picture.HasData());
  EXPECT_EQ(picture.GetFirstError(), 0);
}

TEST_F(PictureStreams, TheDrawingCacheGoesWithTheData) {
  VPICTPicture picture(PictBuilder::Start().End().AsPictureHandle(), true);
  picture.SetDrawingCache(new VEMFPicture);
  EXPECT_NE(picture.GetDrawingCache(), nullptr);
  picture.SetData(nullptr, false);
  EXPECT_EQ(picture.GetDrawingCache(), nullptr);  // deleted: the leak check would see it
  picture.SetDrawingCache(new VEMFPicture);       // and the destructor deletes this one
}

// ---- the opcode scanner

class PictScanner : public PictureStreams {
 protected:
  // The length OpcodeDataLength answers for data following an opcode at
  // position 10 of the bytes.
  static int32_t LengthAfter(uint16_t op, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes(10, 0);
    bytes.push_back(uint8_t(op >> 8)), bytes.push_back(uint8_t(op));
    bytes.insert(bytes.end(), data.begin(), data.end());
    VBlockStream stream(bytes.data(), int32_t(bytes.size()));
    EXPECT_EQ(stream.OpenForRead(), 0);
    stream.SetPosition(12);
    const int32_t length = VPICTReader::OpcodeDataLength(&stream, op);
    EXPECT_EQ(stream.GetPosition(), 12) << "the stream is left where it stood";
    return length;
  }
};

TEST_F(PictScanner, OpcodeLengthsFixedAndMeasured) {
  // Lengths leave out the opcode word and include padding to an even count; -1 means unknown or
  // not fitting the data. 0x00A1 takes 2 + 2 + 5 = 9, padded to 10. 0x0028 takes 4 + 1 + 3 = 8.
  // The region size 10 counts its own word, so 1 cannot be valid. The pixel pattern takes 2 + 8 +
  // 6 = 16.
  struct Case {
    uint16_t op;
    std::vector<uint8_t> data;
    int32_t length;
  } cases[] = {
      {0x0011, {2, 0xFF}, 2},
      {0x0004, {1, 0}, 2},
      {0x002D, std::vector<uint8_t>(10), 10},
      {0x0065, {}, -1},                                     // unknown
      {0x0090, std::vector<uint8_t>(40), -1},               // unknown
      {0x0001, {0, 10, 0, 0, 0, 0, 0, 4, 0, 6}, 10},       // region by its size word
      {0x0001, {0, 1}, -1},                                 // a size that cannot hold itself
      {0x00A1, {0, 100, 0, 5, 1, 2, 3, 4, 5, 0}, 10},      // kind, length 5, pad
      {0x00A1, {0, 100, 0, 50, 1, 2}, -1},                  // runs past the data
      {0x0028, {0, 1, 0, 2, 3, 'a', 'b', 'c'}, 8},          // point, count 3
      {0x0029, {5, 2, 'a', 'b'}, 4},
      {0x002B, {1, 2, 1, 'x'}, 4},
      {0x00D0, {0, 0, 0, 2, 9, 9}, 6},
      {0x0C00, std::vector<uint8_t>(24), 24},
      {0x00FF, {}, 0},
      {0x0012, {0, 2, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0}, 16},  // RGB pixel pattern
  };
  for (const Case& c : cases) EXPECT_EQ(LengthAfter(c.op, c.data), c.length) << std::hex << c.op;

  // Pixel opcodes are walked through their headers, tables and rows.
  PictBuilder direct;
  direct.DirectBits(0x009A, 8);
  // LengthAfter writes the opcode itself, so the builder's first two bytes are left out: 74 of 76
  // bytes remain.
  EXPECT_EQ(LengthAfter(0x009A, std::vector<uint8_t>(direct.b.begin() + 2, direct.b.end())),
            int32_t(direct.b.size()) - 2);
  PictBuilder masked;
  masked.DirectBits(0x009B, 8);
  EXPECT_EQ(LengthAfter(0x009B, std::vector<uint8_t>(masked.b.begin() + 2, masked.b.end())),
            int32_t(masked.b.size()) - 2);
  // An indexed map: 4 row bytes (unpacked), a table of two entries, 2 rows.
  PictBuilder indexed;
  // The 96 bytes are 10 of row bytes and bounds, 36 for the rest of the map, 8 of table header, 16
  // of entries, 18 of rectangles and mode, and 8 of rows. The table header holds the last index,
  // 1, hence two entries, and rows under 8 bytes wide carry no count byte.
  indexed.W(0x8004).W(0).W(0).W(2).W(8).Zeros(36).L(0).W(0).W(1).Zeros(16).Zeros(18).Zeros(8);
  EXPECT_EQ(LengthAfter(0x0098, indexed.b), int32_t(indexed.b.size()));
  indexed.b.pop_back();
  EXPECT_EQ(LengthAfter(0x0098, indexed.b), -1) << "a row short";
}

TEST_F(PictScanner, FindOpcodeVisitsEachOccurrenceAndStopsAtTheEnd) {
  PictBuilder p = PictBuilder::Start();
  p.W(0x00A0).W(1);
  // This is 44 and second below is 130: searches answer the offset of the opcode word itself, and
  // each one goes on behind the last hit.
  const int32_t first = int32_t(p.b.size());
  p.W(0x00A1).W(100).W(4).Bytes({'Q', 'Z', '0', '5'});
  p.DirectBits(0x009A, 16);
  const int32_t second = int32_t(p.b.size());
  p.W(0x00A1).W(7).W(1).Bytes({0, 0});
  p.End();
  // In memory and as a file with its 512-byte header.
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile);
    std::vector<uint8_t> bytes = p.b;
    // The reader skips the file header but counts positions from the start of the stream, hence
    // the shift of 512.
    if (fromFile) bytes.insert(bytes.begin(), 512, 0xEE);
    const int32_t shift = fromFile ? 512 : 0;
    VBlockStream stream(bytes.data(), int32_t(bytes.size()));
    VPICTReader reader(&stream, fromFile);
    EXPECT_EQ(reader.FindOpcode(0x00A1), -1) << "closed";
    ASSERT_EQ(reader.Open(), 0);
    EXPECT_EQ(reader.Open(), 202);
    EXPECT_EQ(reader.FindOpcode(0x00A1), first + shift);
    EXPECT_EQ(reader.FindOpcode(0x00A1), second + shift);
    EXPECT_EQ(reader.FindOpcode(0x00A1), -1);
    reader.Close();
  }
  VPICTPicture picture(p.AsPictureHandle(), true);
  EXPECT_TRUE(VPICTReader::IsStamped(picture));
  EXPECT_FALSE(VPICTReader::HasQuickTimeData(picture));
  PictBuilder qt = PictBuilder::Start();
  // 0x8200 alone is enough: nothing but the end opcode follows it.
  qt.W(0x8200).End();
  VPICTPicture withQt(qt.AsPictureHandle(), true);
  EXPECT_TRUE(VPICTReader::HasQuickTimeData(withQt));
  EXPECT_FALSE(VPICTReader::IsStamped(withQt));
  VRawPicture raw(picture.GetData(), false);
  EXPECT_FALSE(VPICTReader::IsStamped(raw)) << "only PICT and QuickTime pictures";
}

TEST_F(PictScanner, NormalizeComponentSizesLowersOnlyDirectPixelMaps) {
  PictBuilder none = PictBuilder::Start();
  none.W(0x00A0).W(1).End();
  Handle plain = none.AsPictureHandle();
  const std::vector<uint8_t> before = PictStreamBytes(plain);
  EXPECT_FALSE(VPICTReader::NormalizeComponentSizes(plain));
  EXPECT_EQ(PictStreamBytes(plain), before);
  gMemoryMgr->DisposeHandle(plain);

  PictBuilder both = PictBuilder::Start();
  const size_t rect = both.b.size();
  both.DirectBits(0x009A, 16);
  const size_t rgn = both.b.size();
  both.DirectBits(0x009B, 16).End();
  Handle h = both.AsPictureHandle();
  // Changes the handle's bytes in place and answers whether it changed any, so a second run
  // answers false.
  EXPECT_TRUE(VPICTReader::NormalizeComponentSizes(h));
  const std::vector<uint8_t> after = PictStreamBytes(h);
  EXPECT_EQ(LoadBE16(&after[rect + 38]), 8);
  EXPECT_EQ(LoadBE16(&after[rgn + 38]), 8);
  EXPECT_FALSE(VPICTReader::NormalizeComponentSizes(h)) << "nothing above 8 is left";
  gMemoryMgr->DisposeHandle(h);
}

TEST_F(PictScanner, ReadersByKind) {
  VBlockStream stream(nullptr, 0);
  for (int32_t kind : {1, 105, 2, 3, 4, 5, 100, 101, 102, 103, 104, 106, 0, 107}) {
    std::unique_ptr<VPictureReader> reader(VPictureReader::NewForKind(kind, &stream, false));
    const bool expected = kind != 0 && kind != 107;
    ASSERT_EQ(reader != nullptr, expected) << kind;
    if (!reader) continue;
    EXPECT_EQ(reader->ReadPicture(), nullptr);
    EXPECT_EQ(reader->ReadAsPICT(), nullptr);
    // Readers for kinds other than 1 and 105 exist but refuse to open.
    if (kind != 1 && kind != 105) {
      EXPECT_EQ(reader->Open(), -2) << kind;
    }
  }
}

// Damaged pictures: every truncation and a sweep of single-byte changes.
// Each search ends, answers positions inside the data only, and moves on.
TEST_F(PictScanner, DamagedPicturesEndTheWalkSafely) {
  // Holds the shapes the walker has to measure: region, comment, pixel pattern, direct maps with
  // and without a mask region, and an indexed map.
  PictBuilder p = PictBuilder::Start();
  p.W(0x0001).W(10).W(0).W(0).W(4).W(6);
  p.W(0x00A1).W(100).W(4).Bytes({'Q', 'Z', '0', '5'});
  p.W(0x0012).W(1).Zeros(8).W(0x8002).W(0).W(0).W(2).W(2).Zeros(36).L(0).W(0).W(1).Zeros(16).Zeros(4);
  p.DirectBits(0x009A, 16).DirectBits(0x009B, 16);
  p.W(0x0098).W(0x8008).W(0).W(0).W(1).W(8).Zeros(36).L(0).W(0).W(0).Zeros(8).Zeros(18).Bytes({1, 0xF9, 3});
  p.End();
  auto sweep = [](const std::vector<uint8_t>& bytes) {
    for (uint16_t op : {uint16_t(0x00A1), uint16_t(0x009B), uint16_t(0x00FF)}) {
      VBlockStream stream(bytes.data(), int32_t(bytes.size()));
      VPICTReader reader(&stream, false);
      ASSERT_EQ(reader.Open(), 0);
      int32_t last = -1;
      // Each hit must lie beyond the last, which is what makes this loop finite, and both bytes of
      // the opcode must lie inside the data.
      for (int32_t found = reader.FindOpcode(op); found >= 0; found = reader.FindOpcode(op)) {
        ASSERT_GT(found, last);
        ASSERT_LT(found + 1, int32_t(bytes.size()));
        last = found;
      }
    }
    Handle h = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
    // The answer is not checked, since damage may leave a map to lower or not; the point is that
    // the walk ends. It writes into the handle's own copy.
    VPICTReader::NormalizeComponentSizes(h);
    gMemoryMgr->DisposeHandle(h);
  };
  // The whole picture walks to every occurrence.
  {
    VBlockStream stream(p.b.data(), int32_t(p.b.size()));
    VPICTReader reader(&stream, false);
    ASSERT_EQ(reader.Open(), 0);
    // 0x0098 is the last opcode before the end, so reaching it shows that the walk gets past all
    // the others and the sweep starts from a picture that can be walked.
    EXPECT_GT(reader.FindOpcode(0x0098), 0);
  }
  for (size_t cut = 0; cut < p.b.size(); ++cut) sweep(std::vector<uint8_t>(p.b.begin(), p.b.begin() + long(cut)));
  // Starts behind size and frame and changes one byte at a time in a fresh copy.
  for (size_t at = 10; at < p.b.size(); ++at)
    for (uint8_t value : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
      std::vector<uint8_t> damaged = p.b;
      damaged[at] = value;
      sweep(damaged);
    }
}

}  // namespace picture_streams_test
