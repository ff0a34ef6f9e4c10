/*
 * Writes a chunked document through a handle stream, compares it byte for byte, and reads it back
 * through a block stream. ReadFile finds the outer form and hands it to ReportReader, which walks
 * the chunks and keeps their values in public fields for the tests. Further documents cover the
 * opposite byte order, damaged strings and a stream with no data.
 */
#include "foundation/resources/iff_chunk_stream.h"

#include <gtest/gtest.h>

#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "tests/framework/core/io/stream_fixture.h"

namespace {

using IffChunkStreamTest = StreamTest;

// Reads FORM 'QREP' { 'UNIS' string, 'MACS' string, 'NUMS' byte short long }.
class ReportReader : public IffChunkStream {
 public:
  using IffChunkStream::IffChunkStream;
  // Called with the form's context while ReadFile runs. It opens the group, takes chunks until
  // NextChunk gives no positive id, and closes the group on failure too, returning the first
  // error.
  int32_t HandleForm(IffContext* context) override {
    subtype = context->subtype;
    int32_t err = OpenGroup();
    int32_t id;
    // A chunk with an id not listed below is passed over: nothing is read from it and the next
    // turn moves on.
    while (err == kIffOk && (id = NextChunk()) > 0) {
      if (uint32_t(id) == FourCC("UNIS")) err = ReadString(&uni);
      if (uint32_t(id) == FourCC("MACS")) err = ReadString(&mac);
      if (uint32_t(id) == FourCC("NUMS")) {
        // The three values lie one after another without padding, so they must be read in this
        // order, and a failed read stops the rest.
        err = ReadBytes(&byte, 1);
        if (err == kIffOk) err = ReadShorts(&word, 1);
        if (err == kIffOk) err = ReadLongs(&longint, 1);
      }
    }
    // If err is still kIffOk, the loop ended because of id, so id has been set. End of group is
    // the normal finish; another value is an error to pass on.
    if (err == kIffOk && id != kIffEndOfGroup) err = id;
    CloseGroup();
    return err;
  }
  FourCharCode subtype = 0;
  VUniString uni;
  VMacString mac;
  uint8_t byte = 0;
  int16_t word = 0;
  int32_t longint = 0;
};

TEST_F(IffChunkStreamTest, DocumentWrittenAfterAHeadReadsBackEqual) {
  VHandleStream& out = Writer(kOrderLittle, kOrderLittle);
  // Four bytes ahead of the document, to show that it need not begin at position 0.
  ASSERT_EQ(out.Write("HEAD", 4), 0);
  VUniString uni;
  const char16_t text[] = {u'H', u'\u00e9', 0};
  uni.SetUniCString(text);
  VMacString mac;
  mac.SetMacCString("abc");
  IffChunkStream writer(&out);
  ASSERT_EQ(writer.OpenWriter(kIffUnknownSize), kIffOk);
  ASSERT_EQ(writer.StartGroup(kIffForm, kIffUnknownSize, FourCC("QREP")), kIffOk);
  // The size is not known in advance and has to be filled in at the end of the chunk: 4 for the
  // byte count, 4 for the character set and 4 for two UTF-16 units make the 12 expected below.
  EXPECT_EQ(writer.PutChunkHeader(FourCC("UNIS"), kIffUnknownSize), kIffOk);
  EXPECT_EQ(writer.WriteString(&uni), kIffOk);
  EXPECT_EQ(writer.PutChunkEnd(), kIffOk);
  // Here the size is given: 8 bytes ahead of the text and 3 of text. As 11 is odd, a zero byte
  // follows that the size leaves out.
  EXPECT_EQ(writer.PutChunkHeader(FourCC("MACS"), 11), kIffOk);
  EXPECT_EQ(writer.WriteString(&mac), kIffOk);
  EXPECT_EQ(writer.PutChunkEnd(), kIffOk);
  EXPECT_EQ(writer.PutChunkHeader(FourCC("NUMS"), 7), kIffOk);
  EXPECT_EQ(writer.WriteByte(7), kIffOk);
  EXPECT_EQ(writer.WriteShort(-2), kIffOk);
  EXPECT_EQ(writer.WriteLong(0x01020304), kIffOk);
  EXPECT_EQ(writer.PutChunkEnd(), kIffOk);
  EXPECT_EQ(writer.EndGroup(), kIffOk);
  ByteList bytes = Written();
  // Little-endian order turns the ids around too, so FORM appears as MROF. The form's 60 bytes are
  // 4 for the subtype, 8 + 12 for each string chunk with padding, and 8 + 8 for the numbers with
  // padding.
  const ByteList expected = {
      'H', 'E', 'A', 'D', 'M', 'R', 'O', 'F', 60, 0, 0, 0, 'P', 'E', 'R', 'Q',
      'S', 'I', 'N', 'U', 12, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 'H', 0, 0xE9, 0,
      'S', 'C', 'A', 'M', 11, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c', 0,
      'S', 'M', 'U', 'N', 7, 0, 0, 0, 7, 0xFE, 0xFF, 4, 3, 2, 1, 0};
  EXPECT_EQ(bytes, expected);

  VBlockStream& in = Reader(bytes, kOrderLittle, kOrderLittle);
  // Steps over HEAD, so that the reader meets the form first.
  ASSERT_EQ(in.SetPosition(4), 0);
  ReportReader reader(&in);
  EXPECT_EQ(reader.ReadFile(), kIffOk);
  EXPECT_EQ(reader.subtype, FourCC("QREP"));
  EXPECT_EQ(reader.uni.GetLength(), 2);
  EXPECT_EQ(reader.uni.GetUniChar(2), u'\u00e9');
  EXPECT_EQ(reader.mac.GetLength(), 3);
  EXPECT_EQ(reader.mac.GetUniChar(3), u'c');
  EXPECT_EQ(reader.byte, 7);
  EXPECT_EQ(reader.word, -2);
  EXPECT_EQ(reader.longint, 0x01020304);
}

// The stream is set to little-endian, but FORM lies in its plain order, and from that the reader
// must find out that numbers need reversing. The size 40 is 4 + (8 + 12) + (8 + 8).
TEST_F(IffChunkStreamTest, BigEndianDocumentIsReadReversed) {
  const ByteList bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'Q', 'R', 'E', 'P',
                          'U', 'N', 'I', 'S', 0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0, 2, 0, 'H', 0, 0xE9,
                          'M', 'A', 'C', 'S', 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  VBlockStream& in = Reader(bytes, kOrderLittle, kOrderLittle);
  ReportReader reader(&in);
  // Filled beforehand, so that the length of 0 below must come from reading the chunk and not from
  // a new string.
  reader.mac.SetMacCString("old");
  EXPECT_EQ(reader.ReadFile(), kIffOk);
  EXPECT_EQ(reader.subtype, FourCC("QREP"));
  EXPECT_EQ(reader.uni.GetUniChar(1), u'H');
  EXPECT_EQ(reader.uni.GetUniChar(2), u'\u00e9');
  EXPECT_EQ(reader.mac.GetLength(), 0);  // an empty count empties the string
}

TEST_F(IffChunkStreamTest, DamagedStringsAndEmptyStreamsAreRefused) {
  struct Case {
    const char* name;
    ByteList bytes;
    int32_t expected;
  };
  // Each case spoils one thing. The first claims 0x7F00FFFF bytes of text where the chunk has none
  // left. The second uses character set 9. The third gives one byte of UTF-16 text, which needs an
  // even count.
  const Case cases[] = {
      {"count beyond the chunk",
       {'M', 'R', 'O', 'F', 20, 0, 0, 0, 'P', 'E', 'R', 'Q', 'S', 'C', 'A', 'M', 8, 0, 0, 0,
        0xFF, 0xFF, 0, 0x7F, 0, 0, 0, 0},
       kIffPastChunk},
      {"unknown character set",
       {'M', 'R', 'O', 'F', 24, 0, 0, 0, 'P', 'E', 'R', 'Q', 'S', 'C', 'A', 'M', 10, 0, 0, 0,
        2, 0, 0, 0, 9, 0, 0, 0, 'a', 'b'},
       kIffMalformed},
      {"odd UTF-16 count",
       {'M', 'R', 'O', 'F', 22, 0, 0, 0, 'P', 'E', 'R', 'Q', 'S', 'I', 'N', 'U', 9, 0, 0, 0,
        1, 0, 0, 0, 2, 0, 0, 0, 'a', 0},
       kIffMalformed},
  };
  for (const Case& c : cases) {
    VBlockStream& in = Reader(c.bytes, kOrderLittle, kOrderLittle);
    ReportReader reader(&in);
    EXPECT_EQ(reader.ReadFile(), c.expected) << c.name;
  }
  // With no data, opening already fails, before any form is looked for.
  VBlockStream& empty = Reader(ByteList{}, kOrderLittle, kOrderLittle);
  IffChunkStream reader(&empty);
  EXPECT_EQ(reader.OpenReader(), kIffStreamError);
}

}  // namespace
