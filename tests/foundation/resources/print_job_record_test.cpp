#include "foundation/resources/print_job_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/tbx/print_driver.h"
#include "platform/testkit/sandbox.h"

namespace {

Handle PrintRecord() {
  Handle h = AllocHandle(kPrintRecordBytes);
  for (int32_t i = 0; i < kPrintRecordBytes; ++i) (*h)[i] = char(i);
  StoreLE16(*h + 4, 72);   // vertical resolution
  StoreLE16(*h + 6, 144);  // horizontal resolution
  StoreLE16(*h + 62, 2);
  StoreLE16(*h + 64, 5);
  StoreLE16(*h + 66, 3);
  return h;
}

double Real64(const char* p) {
  uint64_t bits = LoadLE64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string JobBytes(Handle h) { return std::string(*h, size_t(HandleByteSize(h))); }

TEST(PrintJobRecord, NewRecordDescribesThePrintRecord) {
  Handle record = PrintRecord();
  Handle job = NewPrintJobRecord(0, record);
  ASSERT_NE(job, nullptr);
  ASSERT_EQ(HandleByteSize(job), 186);
  const char* p = *job;
  EXPECT_EQ(LoadLE32(p), 66u);
  EXPECT_EQ(LoadLE16(p + 4), 1);
  EXPECT_EQ(LoadLE32(p + 16), 3u);
  EXPECT_EQ(LoadLE32(p + 20), 2u);
  EXPECT_EQ(LoadLE32(p + 24), 5u);
  EXPECT_EQ(Real64(p + 40), 72.0);
  EXPECT_EQ(Real64(p + 48), 144.0);
  EXPECT_EQ(std::string(p + 56, 8), std::string(*record + 8, 8));
  for (int32_t zero : {6, 10, 14, 28, 30, 34, 38}) EXPECT_EQ(LoadLE16(p + zero), 0) << zero;
  EXPECT_EQ(p[64], 0);
  EXPECT_EQ(std::string(p + 66, 120), JobBytes(record));
  FreeHandle(job);
  EXPECT_EQ(NewPrintJobRecord(0, nullptr), nullptr);
  FreeHandle(record);
}

TEST(PrintJobRecord, SwapTwiceGivesTheRecordBackAndTurnsNumbers) {
  Handle record = PrintRecord();
  Handle job = NewPrintJobRecord(0, record);
  const std::string before = JobBytes(job);
  SwapPrintJobRecord(job);
  EXPECT_EQ(LoadBE32(*job), 66u);
  EXPECT_EQ(LoadBE16(*job + 4), 1);
  EXPECT_EQ(LoadBE32(*job + 16), 3u);
  EXPECT_EQ(LoadBE16(*job + 66 + 66), 3) << "copies inside the print record";
  EXPECT_EQ(LoadBE16(*job + 66 + 118), LoadLE16(*record + 118)) << "last private word";
  EXPECT_EQ((*job)[66 + 30], (*record)[30]) << "bytes stay";
  SwapPrintJobRecord(job);
  EXPECT_EQ(JobBytes(job), before);
  FreeHandle(job);
  FreeHandle(record);
}

TEST(PrintJobRecord, WithoutTheMarkerOnlyTheFirstFieldTurns) {
  Handle record = PrintRecord();
  Handle job = NewPrintJobRecord(0, record);
  StoreLE16(*job + 4, 2);
  SwapPrintJobRecord(job);
  EXPECT_EQ(LoadBE32(*job), 66u);
  EXPECT_EQ(LoadLE32(*job + 16), 3u);
  FreeHandle(job);
  FreeHandle(record);
}

TEST(PrintRecord, ResetAndCopyFromABlock) {
  Handle record = PrintRecord();
  ResetPrintJob(record);
  EXPECT_EQ(LoadLE16(*record + 62), 0);
  EXPECT_EQ(LoadLE16(*record + 64), 0);
  EXPECT_EQ(LoadLE16(*record + 66), 1);

  std::string block(8 + kPrintRecordBytes, 'z');
  StoreLE32(block.data(), 8);
  block[8] = 'A';
  Ptr start = block.data();
  EXPECT_TRUE(CopyPrintRecordFromBlock(record, &start));
  EXPECT_EQ(JobBytes(record), block.substr(8));
  EXPECT_FALSE(CopyPrintRecordFromBlock(nullptr, &start));
  StoreLE32(block.data(), uint32_t(-4));
  EXPECT_FALSE(CopyPrintRecordFromBlock(record, &start));
  FreeHandle(record);
}

TEST(PrintDriverTest, OneOpenPerProcessAndItsCloseOnly) {
  Sandbox sandbox;  // its Windows folder gets the default printer
  ASSERT_FALSE(PrintDriverIsOpen());
  BeginPrintDriver();
  EXPECT_TRUE(PrintDriverIsOpen());
  EXPECT_EQ(PrintLastError(), 0);
  BeginPrintDriver();  // the owner again: no second open
  EndPrintDriver();
  EXPECT_FALSE(PrintDriverIsOpen());
  EndPrintDriver();  // no owner: nothing to close
  EXPECT_EQ(PrintLastError(), 0);
}

}  // namespace
