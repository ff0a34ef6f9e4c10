/*
 * Follows a style list from the old record layout to lookup: conversion builds a new list of
 * current records, fonts are resolved to numbers, the list is installed, and styles are then found
 * by id through a one-entry cache. The old list is written byte by byte, which pins the layout:
 * the id is at offset 32 in both forms, while the font blocks start at 34 in old records and 36 in
 * current ones. The installed list is shared state, so a test that replaces it has to restore it.
 */
#include "toolkit/sheets/style_sheets.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"
#include "toolkit/sheets/counted_array.h"

namespace {

// Writes a length byte and the text without a terminator, so the destination needs strlen + 1
// bytes and the text may have at most 255.
void PutPString(uint8_t* at, const char* text) {
  at[0] = uint8_t(std::strlen(text));
  std::memcpy(at + 1, text, at[0]);
}

// A font block: name, size and face; the number is left for the resolver.
void PutFontBlock(uint8_t* block, const char* name, uint8_t size, uint8_t face) {
  // Clearing first leaves the font number 0 and no stray bytes after a short name.
  std::memset(block, 0, kFontBlockSize);
  PutPString(block, name);
  block[kFontBlockSizeOffset] = size;
  block[kFontBlockFaceOffset] = face;
}

// An old list as the structure's "Styl" resource holds it: head, then
// 238-byte records of name, id and three font blocks.
Handle OldStyleList() {
  Handle h = AllocZeroedHandle(kCountedArrayHead + 2 * kOldStyleSheetRecordSize);
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  StoreLE16(p, 2);
  StoreLE16(p + 2, uint16_t(kOldStyleSheetRecordSize));
  const char* names[] = {"Body", "Title"};
  for (int i = 0; i < 2; ++i) {
    uint8_t* rec = p + kCountedArrayHead + i * kOldStyleSheetRecordSize;
    PutPString(rec, names[i]);
    StoreLE16(rec + 32, uint16_t(10 + i));
    // Sizes differ between blocks and records (9, 10, 12, then 10, 11, 13), so a misplaced block
    // shows up.
    PutFontBlock(rec + 34, "Geneva", uint8_t(9 + i), 0);
    PutFontBlock(rec + 34 + kFontBlockSize, "Helvetica", uint8_t(10 + i), 1);
    PutFontBlock(rec + 34 + 2 * kFontBlockSize, "Arial", uint8_t(12 + i), uint8_t(2 + i));
  }
  return h;
}

TEST(StyleSheets, OldListConvertsToCurrentRecords) {
  int64_t before = HandleMemoryInUse();
  Handle old = OldStyleList();
  EXPECT_FALSE(IsCurrentStyleList(old));
  Handle list = ConvertStyleList(old);
  ASSERT_NE(list, nullptr);
  // An old list yields a new handle and stays the caller's to free, but a current list comes back
  // as itself. Callers must compare the handles before freeing both.
  ASSERT_NE(list, old);
  EXPECT_TRUE(IsCurrentStyleList(list));
  EXPECT_EQ(ConvertStyleList(list), list);
  ASSERT_EQ(CountedItemCount(list), 2);
  EXPECT_EQ(CountedItemSize(list), kStyleSheetRecordSize);
  EXPECT_EQ(HandleByteSize(list), kCountedArrayHead + 2 * kStyleSheetRecordSize);
  for (int i = 0; i < 2; ++i) {
    uint8_t* rec = CountedItem(list, i);
    const uint8_t* oldRec =
        reinterpret_cast<uint8_t*>(*old) + kCountedArrayHead + i * kOldStyleSheetRecordSize;
    // The 2-byte version goes in at offset 34 and moves the blocks to 36. With 68-byte blocks, 34
    // + 3 * 68 is 238 and 36 + 5 * 68 is 376.
    EXPECT_EQ(std::memcmp(rec, oldRec, 34), 0) << "name and id";
    EXPECT_EQ(LoadLE16(rec + kStyleVersionOffset), kStyleSheetVersion);
    EXPECT_EQ(std::memcmp(rec + 36, oldRec + 34, 3 * kFontBlockSize), 0) << "blocks 1 to 3";
    EXPECT_EQ(std::memcmp(rec + 36 + 3 * kFontBlockSize, rec + 36, kFontBlockSize), 0)
        << "block 4 is block 1";
    EXPECT_EQ(std::memcmp(rec + 36 + 4 * kFontBlockSize, rec + 36 + 2 * kFontBlockSize,
                          kFontBlockSize), 0)
        << "block 5 is block 3";
  }
  FreeHandle(list);
  FreeHandle(old);
  EXPECT_EQ(HandleMemoryInUse(), before);
}

TEST(StyleSheets, ListShapes) {
  EXPECT_EQ(ConvertStyleList(nullptr), nullptr);
  // Neither 376 nor 238 bytes a record.
  Handle odd = AllocZeroedHandle(kCountedArrayHead + 100);
  EXPECT_FALSE(IsCurrentStyleList(odd));
  EXPECT_EQ(ConvertStyleList(odd), nullptr);
  FreeHandle(odd);
  // 238 x 376 bytes fit both sizes: the versions decide.
  int32_t both = int32_t(kOldStyleSheetRecordSize) * kStyleSheetRecordSize;
  Handle ambiguous = AllocZeroedHandle(kCountedArrayHead + both);
  // The head is still all zero, so the shape is judged by byte length and version fields, not by
  // the stored count or item size.
  EXPECT_FALSE(IsCurrentStyleList(ambiguous));
  uint8_t* p = reinterpret_cast<uint8_t*>(*ambiguous) + kCountedArrayHead;
  for (int32_t at = 0; at < both; at += kStyleSheetRecordSize) StoreLE16(p + at + 34, 5);
  EXPECT_TRUE(IsCurrentStyleList(ambiguous));
  FreeHandle(ambiguous);
}

TEST(StyleSheets, LookupUsesCurrentBlockAndOneEntryCache) {
  Handle old = OldStyleList();
  Handle list = ConvertStyleList(old);
  FreeHandle(old);
  // Title's block 5 names its font by number: length byte 0xF5 is font -11.
  uint8_t* title = CountedItem(list, 1);
  title[36 + 4 * kFontBlockSize] = 0xF5;
  // Must run before the lookups, which return font numbers, while the blocks so far hold only
  // names or the numeric form.
  ResolveStyleFonts(list);
  Handle previous = SetStyleSheets(list);

  int16_t font, size;
  uint8_t face;
  int16_t arial = 0;
  unsigned char arialName[] = "\x05" "Arial";
  FontNumberByName(arialName, &arial);
  ASSERT_NE(StyleById(10, &font, &size, &face), nullptr);
  EXPECT_EQ(font, arial);
  EXPECT_EQ(size, 12);
  EXPECT_EQ(face, 2);
  int32_t hits = StyleCacheHits();
  StyleById(10, &font, &size, &face);
  EXPECT_EQ(StyleCacheHits(), hits + 1);

  ASSERT_NE(StyleById(11, &font, &size, &face), nullptr);
  // Only block 5 was changed, so -11 proves that the lookup reads it and not block 3, from which
  // it was copied.
  EXPECT_EQ(font, -11);
  EXPECT_EQ(size, 13);

  // Installing a list (even the same one) clears the cache.
  SetStyleSheets(list);
  hits = StyleCacheHits();
  StyleById(11, &font, &size, &face);
  // Style 11 was also the last one found before the reinstall, so a surviving cache entry would
  // have counted a hit here.
  EXPECT_EQ(StyleCacheHits(), hits);

  // A failed lookup still sets the outputs, to font 1, size 0 and face 0, overwriting the previous
  // style's values.
  EXPECT_EQ(StyleById(99, &font, &size, &face), nullptr);
  EXPECT_EQ(font, 1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(StyleById(-1, &font, &size, &face), nullptr);
  EXPECT_EQ(font, 1);

  // The earlier list goes back before this one is freed, so the installed handle never refers to
  // released memory.
  SetStyleSheets(previous);
  FreeHandle(list);
}

}  // namespace
