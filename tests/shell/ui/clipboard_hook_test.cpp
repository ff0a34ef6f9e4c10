/*
 * Exercises the hook that links the scrap to the Windows clipboard, mostly by calling it directly
 * and once through the scrap's own calls. The hook's first argument picks the action: 0 reads, 1
 * writes, 2 reports a changed format and -1 drops the cached picture. Data goes in on one side and
 * is compared byte for byte on the other. The hook, the scrap record and the clipboard are global
 * state, so the fixture resets them around the tests that use it.
 */
#include "shell/ui/clipboard_hook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/win_clipboard.h"
#include "shell/ui/emulation_globals.h"

namespace {

class ClipboardHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::ResetWinClipboard();
    ResetClipboardHook();
    TheScrapRecord = {};
    // Counted after the resets, so that handles freed by them do not distort the baseline.
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // Both resets must come before the counts, because blocks the clipboard or the hook still
    // holds would otherwise show up as leaks.
    ResetClipboardHook();
    win::ResetWinClipboard();
    EXPECT_EQ(win::LiveMetafileCount(), 0);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  // The length goes by pointer because the same parameter carries the result length or an error
  // when reading.
  static int32_t Write(OSType type, const std::string& bytes) {
    int32_t length = int32_t(bytes.size());
    return ClipboardHook(1, 0, nullptr, nullptr, type, bytes.data(), &length);
  }
  // Reads through the hook into a fresh handle; "" and the length when not found.
  static std::string Read(uint32_t format, OSType type, int32_t* length, int32_t* found) {
    Handle h = AllocHandle(0);
    *found = ClipboardHook(0, format, nullptr, h, type, nullptr, length);
    std::string out = *found ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
    FreeHandle(h);
    return out;
  }
  // The raw block as other programs would see it. The handle stays the clipboard's, so it is
  // copied from and not freed.
  static std::string Block(uint32_t format) {
    Handle h = win::GetClipboardData(format);
    return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string();
  }
  int32_t handles_ = 0;
};

TEST_F(ClipboardHookTest, TextLineEndsAndCharacterSets) {
  ASSERT_EQ(Write(FourCC("TEXT"), "a\rb"), 1);
  // The lone CR becomes CR LF and a zero is added, so 3 bytes become 5. The explicit length keeps
  // that final zero in the expected string.
  EXPECT_EQ(Block(win::CF_TEXT), std::string("a\r\nb\0", 5));
  EXPECT_EQ(TheScrapRecord.changeCount, 1);
  // The record holds the length of the scrap's own bytes, not that of the 5-byte block on the
  // clipboard.
  EXPECT_EQ(TheScrapRecord.size, 3);
  EXPECT_EQ(TheScrapRecord.state, 1);
  EXPECT_EQ(TheScrapRecord.flag, 1);
  int32_t length = 0, found = 0;
  EXPECT_EQ(Read(win::CF_TEXT, FourCC("TEXT"), &length, &found), "a\rb");
  EXPECT_EQ(length, 3);
  // The length alone: up to the zero.
  EXPECT_EQ(ClipboardHook(0, win::CF_TEXT, nullptr, nullptr, FourCC("TEXT"), nullptr, &length), 1);
  // Without a handle to fill, the count is of the unconverted "a\r\nb", where the line end is
  // still two bytes. The converted read above gave 3.
  EXPECT_EQ(length, 4);
  // A CR LF already there stays one line end; Mac characters change set.
  ASSERT_EQ(Write(FourCC("TEXT"), "x\r\ny\x8A"), 1);
  // 0x8A is a-umlaut in Mac Roman and 0xE4 is the same letter in the Windows set. Reading it back
  // below restores 0x8A, but the CR LF returns as a lone CR.
  EXPECT_EQ(Block(win::CF_TEXT), std::string("x\r\ny\xE4\0", 6));
  EXPECT_EQ(Read(win::CF_TEXT, FourCC("TEXT"), &length, &found), "x\ry\x8A");
}

TEST_F(ClipboardHookTest, RichTextAndPrivateTypes) {
  const std::string rtf = "{\\rtf1 hello\r\n}";
  ASSERT_EQ(Write(FourCC("RTF "), rtf), 1);
  // Registered names ignore case, so this finds the format the hook wrote to despite the small
  // letters.
  const uint32_t rtfFormat = win::RegisterClipboardFormatA("rich text format");
  EXPECT_EQ(Block(rtfFormat), rtf);
  int32_t length = 0, found = 0;
  EXPECT_EQ(Read(rtfFormat, FourCC("RTF "), &length, &found), rtf);

  // A type never seen gets "MAC styl" once, and the same format after.
  const uint32_t styl = ClipboardFormatForType(FourCC("styl"));
  char name[32];
  ASSERT_GT(win::GetClipboardFormatNameA(styl, name, sizeof name), 0);
  EXPECT_STREQ(name, "MAC styl");
  EXPECT_EQ(ClipboardFormatForType(FourCC("styl")), styl);
  EXPECT_EQ(TypeForClipboardFormat(styl), FourCC("styl"));
  EXPECT_NE(ClipboardFormatForType(FourCC("snd ")), styl);
  ASSERT_EQ(Write(FourCC("styl"), std::string("\0\1style", 7)), 1);
  // A private type's block starts with its length as four little-endian bytes: 7, then the 7 bytes
  // themselves, 11 in all. The length is needed because a global block may be larger than its
  // data. Reading strips it again.
  EXPECT_EQ(Block(styl), std::string("\7\0\0\0\0\1style", 11));
  EXPECT_EQ(Read(styl, FourCC("styl"), &length, &found), std::string("\0\1style", 7));
  // Another type under that format is not served.
  EXPECT_EQ(Read(styl, FourCC("snd "), &length, &found), "");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(length, -102);
}

TEST_F(ClipboardHookTest, MissingDataIsNotFound) {
  int32_t length = 0, found = 1;
  // Each format is asked for with the type it converts to, so the miss comes from absent data and
  // not from a mismatched pair.
  for (uint32_t format : {win::CF_TEXT, win::CF_METAFILEPICT, win::RegisterClipboardFormatA("Rich Text Format")}) {
    const OSType type = format == win::CF_TEXT ? FourCC("TEXT") : format == win::CF_METAFILEPICT ? FourCC("PICT") : FourCC("RTF ");
    Read(format, type, &length, &found);
    EXPECT_EQ(found, 0) << format;
    EXPECT_EQ(length, -102) << format;
  }
}

TEST_F(ClipboardHookTest, MetafileTravelsInsideAPictureAndComesBackUnchanged) {
  std::vector<uint8_t> metafile(64000);
  for (size_t i = 0; i < metafile.size(); ++i) metafile[i] = uint8_t(i * 7 + 3);
  const win::HMETAFILE mf = win::SetMetaFileBitsEx(uint32_t(metafile.size()), metafile.data());
  // The record is four 32-bit fields: mapping mode, width, height and the metafile's handle. At
  // 1440 twips an inch and 96 pixels an inch, 1440 by 720 becomes the 96 by 48 frame checked
  // below.
  Handle record = AllocHandle(16);
  StoreLE32(*record, 6);  // twips
  StoreLE32(*record + 4, 1440);
  StoreLE32(*record + 8, 720);
  StoreLE32(*record + 12, mf);
  ASSERT_TRUE(win::SetClipboardData(win::CF_METAFILEPICT, record));

  int32_t length = 0, found = 0;
  const std::string picture = Read(win::CF_METAFILEPICT, FourCC("PICT"), &length, &found);
  ASSERT_EQ(found, 1);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(picture.data());
  const int32_t size = int32_t(picture.size());
  EXPECT_EQ(PictureNativeKind(p, size), 3);
  // Header comment: 'QZ05' "St", frame 96 x 48 pixels, 64000 bytes, kind 3.
  EXPECT_EQ(std::memcmp(p + 58, "QZ05St", 6), 0);
  EXPECT_EQ(LoadBE16(p + 68), 48);
  EXPECT_EQ(LoadBE16(p + 70), 96);
  EXPECT_EQ(LoadBE32(p + 72), 64000u);
  // Two data comments of 32000 bytes, then the end comment and the end.
  int32_t at = 78;
  for (int piece = 0; piece < 2; ++piece) {
    EXPECT_EQ(LoadBE16(p + at), 0x00A1);
    EXPECT_EQ(LoadBE16(p + at + 2), 100);
    // The comment's length counts its 6-byte signature as well as the 32000 bytes of data. The
    // step below adds 6 more for the opcode, the comment kind and the length word.
    EXPECT_EQ(LoadBE16(p + at + 4), 32006);
    EXPECT_EQ(std::memcmp(p + at + 6, "QZ05EP", 6), 0);
    at += 6 + 32006;
  }
  EXPECT_EQ(std::memcmp(p + at + 6, "QZ05En", 6), 0);
  // The end comment is 6 bytes of head and 6 of signature, so the closing opcode sits 12 bytes on.
  // Nothing may follow its two bytes.
  EXPECT_EQ(LoadBE16(p + at + 12), 0x00FF);
  EXPECT_EQ(at + 14, size);

  // Written back, the metafile goes out byte for byte.
  win::EmptyClipboard();
  ASSERT_EQ(Write(FourCC("PICT"), picture), 1);
  Handle back = win::GetClipboardData(win::CF_METAFILEPICT);
  ASSERT_NE(back, nullptr);
  // The mode comes back as 1, pixels, so the extents are the frame's 96 and 48 and not the 1440
  // and 720 twips that went in. The metafile's own bits are what stays unchanged.
  EXPECT_EQ(LoadLE32(*back), 1u);
  EXPECT_EQ(LoadLE32(*back + 4), 96u);
  EXPECT_EQ(LoadLE32(*back + 8), 48u);
  std::vector<uint8_t> again(64000);
  ASSERT_EQ(win::GetMetaFileBitsEx(LoadLE32(*back + 12), uint32_t(again.size()), again.data()), 64000u);
  EXPECT_EQ(again, metafile);
  // The "Mac-PICT" written from the scrap has its length first; read back
  // it is the picture alone.
  const uint32_t macPict = win::RegisterClipboardFormatA("Mac-PICT");
  EXPECT_EQ(LoadLE32(*win::GetClipboardData(macPict)), uint32_t(size));
  EXPECT_EQ(Read(macPict, FourCC("PICT"), &length, &found), picture);
  ASSERT_NE(ClipboardPictureCache, nullptr);
  // Action -1 releases the cached picture, which the reads and writes above left behind.
  EXPECT_EQ(ClipboardHook(-1, 0, nullptr, nullptr, 0, nullptr, &length), 0);
  EXPECT_EQ(ClipboardPictureCache, nullptr);
}

TEST_F(ClipboardHookTest, EnhancedMetafileAndDamagedPictures) {
  std::vector<uint8_t> emf(100, 0);
  StoreLE32(&emf[0], 1);
  StoreLE32(&emf[8], 10);   // bounds left, top, right, bottom
  StoreLE32(&emf[12], 20);
  StoreLE32(&emf[16], 110);
  StoreLE32(&emf[20], 220);
  StoreLE32(&emf[40], 0x464D4520u);
  emf[99] = 0x5A;  // an odd piece still comes back whole
  // Only 99 of the 100 bytes are kept, which makes the size odd. The 0x5A lies just past the end
  // and must not turn up in the data.
  const win::ClipboardEnhMetafile e = win::KeepEnhMetafileBits(99, emf.data());
  ASSERT_NE(e, 0u);
  Handle block = AllocHandle(4);
  StoreLE32(*block, e);
  ASSERT_TRUE(win::SetClipboardData(win::CF_ENHMETAFILE, block));
  // Changed before the main started: the next read converts first.
  int32_t length = 0, found = 0;
  // The notice returns 0 and leaves a pending mark; the conversion itself waits for the read
  // below, which clears the mark.
  EXPECT_EQ(ClipboardHook(2, win::CF_ENHMETAFILE, nullptr, nullptr, 0, nullptr, &length), 0);
  EXPECT_TRUE(PendingPictureConversion);
  const std::string picture = Read(win::CF_ENHMETAFILE, FourCC("PICT"), &length, &found);
  EXPECT_FALSE(PendingPictureConversion);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(picture.data());
  ASSERT_EQ(PictureNativeKind(p, int32_t(picture.size())), 4);
  EXPECT_EQ(LoadBE16(p + 64), 20);   // top
  EXPECT_EQ(LoadBE16(p + 66), 10);   // left
  EXPECT_EQ(LoadBE16(p + 68), 220);  // bottom
  EXPECT_EQ(LoadBE16(p + 70), 110);  // right
  std::vector<uint8_t> data;
  ASSERT_TRUE(PictureNativeData(p, int32_t(picture.size()), &data));
  EXPECT_EQ(data, std::vector<uint8_t>(emf.begin(), emf.begin() + 99));
  // A piece missing: no native data, and no metafile is made from it.
  std::string cut = picture;
  // The header now promises 100 bytes while the data comments still hold 99.
  StoreBE32(reinterpret_cast<uint8_t*>(&cut[72]), 100);
  EXPECT_FALSE(PictureNativeData(reinterpret_cast<const uint8_t*>(cut.data()), int32_t(cut.size()), &data));
  win::EmptyClipboard();
  EXPECT_EQ(Write(FourCC("PICT"), cut), 0);
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_ENHMETAFILE));
  // Too short or without the signature: a plain picture.
  EXPECT_EQ(PictureNativeKind(p, 70), 0);
  EXPECT_EQ(PictureNativeKind(reinterpret_cast<const uint8_t*>(std::string(100, 'x').data()), 100), 0);
}

TEST_F(ClipboardHookTest, TheScrapGoesThroughTheHook) {
  // The hook is installed globally, so it must be taken out again at the end of the test, or later
  // scrap calls would still reach it.
  SetScrapHook(ClipboardHook);
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(3, FourCC("TEXT"), "a\rb"), 0);
  EXPECT_EQ(Block(win::CF_TEXT), std::string("a\r\nb\0", 5));
  // A type that only the system's clipboard holds joins the scrap when read.
  const uint32_t styl = ClipboardFormatForType(FourCC("styl"));
  Handle block = AllocHandle(7);
  // The same layout the hook writes for private types: length 3, then the bytes. The read must
  // return 3 and not 7.
  std::memcpy(*block, "\3\0\0\0xyz", 7);
  ASSERT_TRUE(win::SetClipboardData(styl, block));
  Handle into = AllocHandle(0);
  int32_t offset = 0;
  EXPECT_EQ(ReadClipboard(into, FourCC("styl"), &offset), 3);
  EXPECT_EQ(std::string(*into, 3), "xyz");
  // No format holds this type, so the read returns the same -102 that the hook reports.
  EXPECT_EQ(ReadClipboard(into, FourCC("zzzz"), &offset), -102);
  FreeHandle(into);
  // Emptying the scrap empties the system's clipboard.
  ClearClipboard();
  EXPECT_FALSE(win::IsClipboardFormatAvailable(win::CF_TEXT));
  SetScrapHook(nullptr);
}

TEST(MetafileFrames, MappingModes) {
  // The modes differ in their unit. In mode 2, tenths of a millimetre, 254 is one inch or 96
  // pixels and 508 is 192; in mode 5, thousandths of an inch, 500 is 48. Modes 7, 8 and 9 with
  // these extents give an empty frame.
  struct Case {
    int32_t mode, x, y;
    int16_t height, width;
  } cases[] = {
      {1, 300, 200, 200, 300},   {2, 254, 508, 192, 96},     {4, 100, 200, 192, 96},
      {5, 1000, 500, 48, 96},    {6, 1440, 720, 48, 96},     {3, 2540, 5080, 192, 96},
      {8, 2540, -5, 0, 0},       {7, 0, 100, 0, 0},          {9, 100, 100, 0, 0},
  };
  for (const Case& c : cases) {
    // Filled with nines so that the zeros expected below must really have been written. The order
    // is top, left, bottom, right.
    int16_t frame[4] = {9, 9, 9, 9};
    MetafileFrame(c.mode, c.x, c.y, frame);
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[1], 0);
    EXPECT_EQ(frame[2], c.height) << c.mode;
    EXPECT_EQ(frame[3], c.width) << c.mode;
  }
}

TEST_F(ClipboardHookTest, ChangesAfterTheMainStarted) {
  ClipboardMainStarted = true;
  int32_t length = 0;
  // The cases run in order on one record, so "changes" is the running count after each notice. The
  // bitmap notice returns 1 yet leaves the count at 2.
  struct Case {
    uint32_t format;
    int32_t result;
    int16_t changes;
  } cases[] = {{win::CF_TEXT, 1, 1}, {win::CF_DSPTEXT, 1, 2}, {win::CF_BITMAP, 1, 2}, {win::CF_PALETTE, 0, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClipboardHook(2, c.format, nullptr, nullptr, 0, nullptr, &length), c.result) << c.format;
    EXPECT_EQ(TheScrapRecord.changeCount, c.changes) << c.format;
  }
  EXPECT_EQ(TheScrapRecord.size, 100);
  EXPECT_FALSE(PendingPictureConversion);
  EXPECT_EQ(RenderClipboardFormat(0), 0);
}

}  // namespace
