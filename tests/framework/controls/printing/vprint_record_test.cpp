#include "framework/controls/printing/vprint_record.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/io/vhandle_stream.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/host_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

std::string BytesOf(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

// Writes the record into a new handle in the given data byte order.
Handle Written(VPrintRecord& record, int16_t dataOrder) {
  Handle h = nullptr;
  VHandleStream out(&h);
  out.OpenForWrite();
  out.SetByteOrder(kOrderLittle, dataOrder);
  EXPECT_EQ(record.WriteToStream(&out, 0), 0);
  out.CloseWrite(true);
  return h;
}

int32_t ReadBack(VPrintRecord& record, Handle h, int16_t dataOrder) {
  VHandleStream in(&h);
  in.OpenForRead();
  in.SetByteOrder(dataOrder, kOrderLittle);
  int32_t code = record.ReadFromStream(&in, 0);
  in.CloseRead();
  return code;
}

PrintSettings A4Settings() {
  PrintSettings s;
  s.paperCode = 9;
  s.landscape = 0;
  s.paperWidth = 21000, s.paperHeight = 29700;
  s.marginLeft = 1000, s.marginRight = 1100, s.marginTop = 1200, s.marginBottom = 1300;
  s.scale = 100;
  s.resolutionX = s.resolutionY = 300;
  return s;
}

// The printing host: code 558 names no main process, so opening without a
// check always works; 91 says this is process 2.
class PrintRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gHostEntry;
    gHostEntry = &FakeHost::Entry;
    host_.answers[558] = [](EntryParamBlock* b) { b->long1 = 0; };
    host_.answers[556] = [this](EntryParamBlock* b) { b->long1 = mainProcess_; };
    host_.answers[557] = [](EntryParamBlock*) {};
    host_.answers[91] = [](EntryParamBlock* b) { b->long1 = 2; };
  }
  void TearDown() override { gHostEntry = saved_; }

  int32_t CountOf(int16_t code) const {
    int32_t n = 0;
    for (int16_t c : host_.SentCodes()) n += (c == code || c == -code);
    return n;
  }

  FrameworkMemory memory_;
  FakeHost host_;
  HostEntryProc saved_ = nullptr;
  int32_t mainProcess_ = 1;
};

TEST_F(PrintRecordTest, SettingsChunkHasItsFixedBytesInEitherOrder) {
  VPrintRecord record;
  record.SetSettings(A4Settings());
  Handle big = Written(record, kOrderBig);
  const std::string expected =
      std::string("XPRI\0\0\0\3UPRI", 12) + std::string("\0\x09\0\0", 4) +
      std::string("\0\0\x52\x08\0\0\x74\x04", 8) +                   // 21000, 29700
      std::string("\0\0\x03\xE8\0\0\x04\x4C\0\0\x04\xB0\0\0\x05\x14", 16) +  // margins l, r, t, b
      std::string("\0\x64\x01\x2C\x01\x2C", 6);                      // scale, resolutions
  EXPECT_EQ(BytesOf(big), expected);

  // Read with the wrong order first: the swapped tag switches the stream.
  for (int16_t order : {kOrderBig, kOrderLittle}) {
    VPrintRecord copy;
    EXPECT_EQ(ReadBack(copy, big, order), verr::kNoValidPrinter) << order;  // no printer behind it
    PrintSettings s;
    copy.GetSettings(&s);
    EXPECT_TRUE(SameSettings(s, A4Settings())) << order;
    EXPECT_EQ(s.resolutionX, 300);
  }
  FreeHandle(big);
}

TEST_F(PrintRecordTest, ReadingAnswersItsCodesAndLosesNothingOnBadInput) {
  VPrintRecord record;
  EXPECT_EQ(record.ReadFromStream(nullptr, 0), -3);

  Handle junk = AllocHandle(8);
  std::memcpy(*junk, "PICT\0\0\0\3", 8);
  EXPECT_EQ(ReadBack(record, junk, kOrderBig), verr::kNotPrintRecord);
  FreeHandle(junk);

  // An unknown chunk ends the list as success; the stored blocks are kept
  // and written again.
  VPrintRecord source;
  source.SetSettings(A4Settings());
  Handle h = Written(source, kOrderBig);
  std::string bytes = BytesOf(h) + std::string("CPRI\0\0\0\3abcZZZZ", 15);
  ResizeHandle(h, int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  EXPECT_EQ(ReadBack(record, h, kOrderBig), verr::kNoValidPrinter);
  EXPECT_EQ(BytesOf(record.StoredBlock(kPrintOtherChunk)), "abc");
  Handle again = Written(record, kOrderBig);
  EXPECT_EQ(BytesOf(again), bytes.substr(0, bytes.size() - 4));
  FreeHandle(again);

  // A chunk cut short is a failure: the record goes back to its defaults.
  ResizeHandle(h, 20);
  EXPECT_EQ(ReadBack(record, h, kOrderBig), verr::kEndOfChunks);
  EXPECT_EQ(record.GetPaperCode(), -1);
  EXPECT_EQ(record.StoredBlock(kPrintOtherChunk), nullptr);
  FreeHandle(h);

  // A count beyond any sane block is refused, not allocated.
  Handle huge = AllocHandle(20);
  std::memcpy(*huge, "XPRI\0\0\0\3MPRI\x7F\xFF\xFF\xFFxxxx", 20);
  EXPECT_EQ(ReadBack(record, huge, kOrderBig), verr::kNotPrintRecord);
  FreeHandle(huge);
}

TEST_F(PrintRecordTest, ScaleConvertsEveryMeasureByOldOverNew) {
  struct Case {
    int16_t from, to;
    int32_t width, margin;  // expected paper width and left margin afterwards
    int16_t scale;
  } cases[] = {
      {100, 50, 42000, 2000, 50},   // halving the scale doubles what fits
      {50, 100, 10500, 500, 100},   // and back: not zeroed by an integer quotient
      {100, 100, 21000, 1000, 100}, // unchanged
      {100, 0, 21000, 1000, 100},   // ignored
      {100, 300, 7000, 333, 300},   // truncated
  };
  for (const Case& c : cases) {
    VPrintRecord record;
    PrintSettings s = A4Settings();
    s.scale = c.from;
    record.SetSettings(s);
    record.SetScale(c.to);
    PrintSettings after;
    record.GetSettings(&after);
    EXPECT_EQ(after.paperWidth, c.width) << c.from << "->" << c.to;
    EXPECT_EQ(after.marginLeft, c.margin) << c.from << "->" << c.to;
    EXPECT_EQ(after.scale, c.scale);
  }

  VPrintRecord half;
  half.SetSettings(A4Settings());
  half.SetScale(50);
  int32_t w = 0, h = 0, l = 0, t = 0, r = 0, b = 0;
  half.GetPaperSizeScaled(&w, &h);
  EXPECT_EQ(w, 21000);
  half.GetScaledMargins(&l, &t, &r, &b);
  EXPECT_EQ(l, 1000);
  half.SetScaledMargins(500, 600, 700, 800);
  half.GetMargins(&l, &t, &r, &b);
  EXPECT_EQ(l, 1000);
  EXPECT_EQ(b, 1600);
}

TEST_F(PrintRecordTest, ResetRoundsMarginsPastTheBordersToFiveMillimetres) {
  VPrintRecord record;
  PrintSettings s = A4Settings();
  s.marginLeft = s.marginRight = s.marginTop = s.marginBottom = 0;
  s.minLeft = 423, s.minTop = 0, s.minRight = 635, s.minBottom = 1000;
  record.SetMargins(0, 0, 0, 0);
  record.SetSettings(s);
  record.Reset();
  int32_t l = 0, t = 0, r = 0, b = 0;
  record.GetMargins(&l, &t, &r, &b);
  EXPECT_EQ(l, 500);
  EXPECT_EQ(t, 500);
  EXPECT_EQ(r, 1000);
  EXPECT_EQ(b, 1500);
  EXPECT_EQ(record.GetPaperCode(), -1);
  EXPECT_TRUE(record.MarginsWithinLimits());
}

TEST_F(PrintRecordTest, DriverOpensNestAndCloseOnce) {
  VPrintRecord record;
  mainProcess_ = 1;  // another process holds the main role: the host opened it
  EXPECT_TRUE(record.OpenDriver(true));
  EXPECT_TRUE(record.OpenDriver(true));
  record.CloseDriver();
  EXPECT_EQ(CountOf(557), 0);
  record.CloseDriver();
  EXPECT_EQ(CountOf(557), 1);
  record.CloseDriver();  // unpaired: nothing
  EXPECT_EQ(CountOf(557), 1);
  EXPECT_EQ(record.DriverOpenCount(), 0);

  mainProcess_ = 2;  // this process is the main one: not opened, nothing to close
  EXPECT_FALSE(record.OpenDriver(true));
  EXPECT_EQ(record.DriverOpenCount(), 0);
}

TEST_F(PrintRecordTest, PrintSettingsScaleTheirMeasuresAndNestJobs) {
  VPrintSettings settings;
  PrintSettings s = A4Settings();
  s.paperWidth = 1000;
  s.scale = 50;
  settings.SetSettings(s);
  int32_t w = 0, h = 0;
  settings.GetPaperSizeScaled(&w, &h);
  EXPECT_EQ(w, 500);
  EXPECT_EQ(settings.WriteToStream(nullptr, 0), -3);
  // A large stored measure scales without its product overflowing.
  s.paperWidth = 2000000000;
  settings.SetSettings(s);
  settings.GetPaperSizeScaled(&w, &h);
  EXPECT_EQ(w, 1000000000);

  // Two jobs nest: one main-process call, at the second end.
  mainProcess_ = 1;
  EXPECT_TRUE(settings.BeginJob(true));
  EXPECT_TRUE(settings.BeginJob(true));
  settings.EndJob();
  EXPECT_EQ(CountOf(557), 0);
  settings.EndJob();
  EXPECT_EQ(CountOf(557), 1);
}

TEST_F(PrintRecordTest, SettersOfTheRangeClearValidityAndSnapshotsCompare) {
  PrintSettings a = A4Settings(), b = A4Settings();
  b.marginLeft += 99;  // the same to the millimetre
  EXPECT_TRUE(SameSettings(a, b));
  b.marginLeft += 1;
  EXPECT_FALSE(SameSettings(a, b));

  VPrintRecord record;
  record.SetSettings(a);
  record.TakeSnapshot();
  EXPECT_TRUE(record.SettingsMatchSnapshot());
  record.SetScale(50);
  EXPECT_FALSE(record.SettingsMatchSnapshot());
  record.SetLastPage(4);
  EXPECT_EQ(record.LastPage(), 4);
  EXPECT_FALSE(record.IsValid());
}

}  // namespace
