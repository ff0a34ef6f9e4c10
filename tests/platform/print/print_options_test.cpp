/*
 * Checks the lists of printer information and the single print options, both kept in an option
 * record. Lists come back as blocks that the caller frees, with their element count and element
 * size. For options, one accepted setting is followed by refused ones, and reading the record
 * afterwards shows that nothing changed.
 */
#include "platform/print/print_options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/mem/handles.h"
#include "platform/print/paper_codes.h"

namespace {

TEST(PrintOptionsTest, ListsHaveTheirElementSizesAndBadListsAreRefused) {
  PrintOptionRecord record;
  int32_t count = 0, size = 0;
  Ptr block = nullptr;
  // Names cut to the element size asked for, each ending with a zero.
  size = 4;
  ASSERT_EQ(GetPrinterInfoList(&record, 1, &count, &block, &size), 0);
  ASSERT_GT(count, 60);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(BlockByteSize(block), count * 4);
  // Four bytes hold three letters and the closing zero.
  EXPECT_EQ(std::string(block), "Let");
  FreeBlock(block);
  // Codes and sizes keep their own sizes whatever is asked; they agree.
  size = 64;
  ASSERT_EQ(GetPrinterInfoList(&record, -2, &count, &block, &size), 0);
  EXPECT_EQ(size, 2);
  int16_t code = 0;
  // Entry 8 of the two-byte codes; the sizes below are read at entry 8 too, eight bytes each, so
  // both describe the same paper.
  std::memcpy(&code, block + 2 * 8, 2);
  FreeBlock(block);
  ASSERT_EQ(GetPrinterInfoList(&record, -3, &count, &block, &size), 0);
  EXPECT_EQ(size, 8);
  int32_t width = 0, height = 0, w = 0, h = 0;
  std::memcpy(&width, block + 8 * 8, 4);
  std::memcpy(&height, block + 8 * 8 + 4, 4);
  win::PaperCodeSize(code, &w, &h);
  // The list's unit is ten times coarser and the division drops the rest: 2159 would become 215.
  EXPECT_EQ(width, w / 10);
  EXPECT_EQ(height, h / 10);
  FreeBlock(block);
  size = 0;
  EXPECT_EQ(GetPrinterInfoList(&record, 3, &count, &block, &size), -50);
  EXPECT_EQ(count, 0);
  // The pointer still held the block freed above, so a refused call must clear it.
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(GetPrinterInfoList(nullptr, 1, &count, &block, &size), -50);
}

TEST(PrintOptionsTest, RefusedValuesKeepTheRecord) {
  PrintOptionRecord record;
  ASSERT_EQ(SetPrintOption(&record, 1, 5, 0), 1);
  EXPECT_EQ(SetPrintOption(&record, 1, 24, 0), 0);  // a code without a sheet
  EXPECT_EQ(SetPrintOption(&record, 1, 0, 2970), 0);
  // 40000 does not fit a signed 16-bit field, whose largest value is 32767.
  EXPECT_EQ(SetPrintOption(&record, 1, 40000, 2970), 0);
  EXPECT_EQ(SetPrintOption(&record, 2, 3, 0), 0);
  EXPECT_EQ(SetPrintOption(&record, 5, 7, 0), 0);  // not one of the listed sources
  EXPECT_EQ(SetPrintOption(&record, 100, 0, 0, "No such printer"), 0);
  EXPECT_EQ(SetPrintOption(&record, 100, 0, 0, nullptr), 0);
  EXPECT_EQ(SetPrintOption(&record, 10, 1, 0), 0);
  int32_t v1 = 0, v2 = 0;
  ASSERT_EQ(GetPrintOption(&record, 1, &v1, &v2), 1);
  EXPECT_EQ(v1, 5);
  EXPECT_EQ(v2, 0);
  ASSERT_EQ(GetPrintOption(&record, 2, &v1, &v2), 1);
  // Never set successfully here, so this is the value a new record starts with.
  EXPECT_EQ(v1, 1);
  std::string printer;
  ASSERT_EQ(GetPrintOption(&record, 100, &v1, &v2, &printer), 1);
  EXPECT_EQ(printer, "QZ PDF");
  EXPECT_EQ(GetPrintOption(&record, 13, &v1, &v2), 0);
}

}  // namespace
