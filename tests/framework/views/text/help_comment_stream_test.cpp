/*
 * Sends help comments through memory handles and back, and checks the error code each kind of
 * damaged stream gives. Written turns a content into bytes and Read turns bytes into a content, so
 * a test can inspect or alter single bytes in between. Both tests lean on one layout: signature at
 * 0, version at 4, styles length at 8, the styles from 12, then text length, text and 16 bytes of
 * selection. A change to that layout moves the offsets written out here.
 */
#include "framework/views/text/help_comment_stream.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/base/endian.h"
#include "platform/tbx/text_edit.h"
#include "tests/framework/core/strings/converter_fixture.h"

namespace {

class HelpCommentStreamTest : public ::testing::Test {
 protected:
  std::vector<uint8_t> Written(const HelpCommentContent& content) {
    Handle handle = nullptr;
    std::vector<uint8_t> bytes;
    {
      // The stream fills the handle through its address, and is closed and destroyed with this
      // block before the handle is locked.
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      EXPECT_EQ(WriteHelpComment(&stream, content), 0);
      stream.CloseWrite(true);
    }
    const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
    // Copied while the handle is locked, because data points into memory that DisposeHandle gives
    // up.
    bytes.assign(data, data + gMemoryMgr->GetHandleSize(handle));
    gMemoryMgr->UnlockHandle(handle);
    gMemoryMgr->DisposeHandle(handle);
    return bytes;
  }
  int16_t Read(const std::vector<uint8_t>& bytes, bool anyHelp, HelpCommentContent* out) {
    Handle handle = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
    int16_t err = 0;
    {
      // The block ends the stream before its handle is disposed; err stands outside to outlive it.
      VHandleStream stream(&handle);
      stream.OpenForRead();
      err = ReadHelpComment(&stream, anyHelp, out);
      stream.CloseRead();
    }
    gMemoryMgr->DisposeHandle(handle);
    return err;
  }
  ConverterFixture converter_;
};

TEST_F(HelpCommentStreamTest, WhatIsWrittenReadsBackAndTheFaceMovesOutOfThePadByte) {
  // The style's second value is the face and its third the pad byte. This run has face 0 and pad 1
  // and must come back with face 1; the next has face 2 and pad 0 and must keep 2.
  StyleScrapEntry run{0, 12, 9, TextEditStyle{3, 0, 1, 12, RGBColor{0, 0, 0}}};  // face in the pad byte
  StyleScrapEntry second{2, 12, 9, TextEditStyle{3, 2, 0, 10, RGBColor{0, 0, 0xFFFF}}};
  HelpCommentContent content;
  content.styles = EncodeStyleScrap({run, second});
  content.text = {'a', 'b', 'c'};
  content.selectionStart = 1, content.selectionEnd = 3;
  const std::vector<uint8_t> bytes = Written(content);
  ASSERT_EQ(bytes.size(), size_t(8 + 4 + content.styles.size() + 4 + 3 + 16));
  EXPECT_EQ(LoadLE32(bytes.data()), kHelpCommentSignature);
  EXPECT_EQ(LoadLE32(bytes.data() + 4), 128u);
  EXPECT_EQ(LoadLE32(bytes.data() + bytes.size() - 16), 0u) << "the selection point is written as 0";

  HelpCommentContent back;
  ASSERT_EQ(Read(bytes, false, &back), 0);
  EXPECT_EQ(back.text, content.text);
  EXPECT_EQ(back.selectionStart, 1);
  EXPECT_EQ(back.selectionEnd, 3);
  EXPECT_TRUE(back.hasSelection);
  std::vector<StyleScrapEntry> runs;
  ASSERT_TRUE(DecodeStyleScrap(back.styles.data(), int32_t(back.styles.size()), &runs));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].style.face, 1);
  EXPECT_EQ(runs[1].style.face, 2);
  EXPECT_EQ(runs[1].start, 2);
}

TEST_F(HelpCommentStreamTest, DamagedStreamsAreRefusedWithTheirCode) {
  HelpCommentContent content;
  content.text = {'x', 'y'};
  content.styles = EncodeStyleScrap({StyleScrapEntry{0, 12, 9, TextEditStyle{3, 0, 0, 12, RGBColor{0, 0, 0}}}});
  const std::vector<uint8_t> good = Written(content);
  HelpCommentContent other = content;
  other.signature = FourCC("HEXY");
  const std::vector<uint8_t> otherSignature = Written(other);

  std::vector<uint8_t> badVersion = good;
  // The version is stored low byte first, so this byte alone turns 128 into 127.
  badVersion[4] = 127;
  std::vector<uint8_t> textPastEnd = good;
  // Overwrites the text length, which follows the styles: 4000 is claimed where two letters stand.
  StoreLE32(textPastEnd.data() + 8 + 4 + content.styles.size(), 4000);
  std::vector<uint8_t> scrapCountPastBlock = good;
  // The scrap's count has its high byte first, unlike the stream's own fields, so 0 and 9 read as
  // 9. The block's length stays right, which leaves the count as the only damage.
  scrapCountPastBlock[12] = 0, scrapCountPastBlock[13] = 9;  // nine runs in a block of one
  std::vector<uint8_t> cutBeforeSelection(good.begin(), good.end() - 16);

  // Version 127 is tried with any help allowed, so anyHelp must not waive the version check.
  struct Case {
    const std::vector<uint8_t>* bytes;
    bool anyHelp;
    int16_t err;
    const char* what;
  } const cases[] = {
      {&otherSignature, false, kHelpCommentBadSignature, "another signature, 'HECO' asked"},
      {&otherSignature, true, 0, "another help signature, any asked"},
      {&badVersion, true, kHelpCommentBadVersion, "version 127"},
      {&textPastEnd, false, kHelpCommentBadLength, "a text block past the end"},
      {&scrapCountPastBlock, false, kHelpCommentBadStyles, "a scrap counting more runs than it holds"},
      {&cutBeforeSelection, false, 0, "cut before the selection"},
  };
  for (const Case& c : cases) {
    HelpCommentContent back;
    EXPECT_EQ(Read(*c.bytes, c.anyHelp, &back), c.err) << c.what;
  }
  HelpCommentContent cut;
  ASSERT_EQ(Read(cutBeforeSelection, false, &cut), 0);
  // A missing selection is no error; the flag tells it apart from one that was read.
  EXPECT_FALSE(cut.hasSelection);
  EXPECT_EQ(cut.text, content.text);
}

}  // namespace
