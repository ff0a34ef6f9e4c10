#include <string>

#include "foundation/resources/resource_values.h"
#include "tests/foundation/resources/res_fixture.h"
#include "toolkit/sheets/counted_array.h"
#include "toolkit/sheets/style_sheets.h"

namespace {

class StyleLoading : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    SetStyleSheets(nullptr);
    Create("Base.QZB");
  }
  void TearDown() override {
    SetStyleSheets(nullptr);
    ResFileTest::TearDown();
  }
  // An old list: a counted head and one 238-byte record whose three font
  // blocks are told apart by their sizes 9, 10 and 12.
  static std::string OldList() {
    std::string list(4 + kOldStyleSheetRecordSize, '\0');
    list[0] = 1;                                   // count (machine order)
    list[2] = char(kOldStyleSheetRecordSize & 0xFF);
    list[3] = char(kOldStyleSheetRecordSize >> 8);
    std::string& r = list;
    r[4] = 5;
    r.replace(5, 5, "Title");
    r[4 + 32] = 7;                                 // id 7
    const int sizes[3] = {9, 10, 12};
    for (int b = 0; b < 3; ++b) {
      size_t block = 4 + kOldStyleBlockOffset + size_t(b) * kFontBlockSize;
      r[block] = 5;
      r.replace(block + 1, 5, "Times");
      r[block + kFontBlockSizeOffset] = char(sizes[b]);
    }
    return list;
  }
};

TEST_F(StyleLoading, AnOldListBecomesTheStructuresCurrentOne) {
  ASSERT_EQ(RFAddResource(NewData(OldList()), FourCC("Styl"), 128), 0);
  Handle list = LoadStyleSheets();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CountedItemSize(list), kStyleSheetRecordSize);
  ASSERT_EQ(CountedItemCount(list), 1);
  const uint8_t* record = CountedItem(list, 0);
  EXPECT_EQ(LoadLE16(record + kStyleVersionOffset), kStyleSheetVersion);
  auto sizeOfBlock = [&](int b) { return record[kStyleBlockOffset + (b - 1) * kFontBlockSize + kFontBlockSizeOffset]; };
  EXPECT_EQ(sizeOfBlock(1), 9);
  EXPECT_EQ(sizeOfBlock(3), 12);
  EXPECT_EQ(sizeOfBlock(4), 9);   // block 4 is block 1
  EXPECT_EQ(sizeOfBlock(5), 12);  // block 5 is block 3
  // Kept in the structure as 'Stlx' 128, and cached.
  EXPECT_EQ(RFGetResource(FourCC("Stlx"), 128, false), list);
  EXPECT_EQ(LoadStyleSheets(), list);
  int16_t font = 0, size = 0;
  uint8_t face = 0;
  EXPECT_NE(StyleById(7, &font, &size, &face), nullptr);
  EXPECT_EQ(size, 12);
}

TEST_F(StyleLoading, AnotherFilesListWhileItsDialogIsOpen) {
  ASSERT_EQ(RFAddResource(NewData(OldList()), FourCC("Stl#"), 300), 0);
  Handle previous = CurrentStyleSheets();
  Handle loaded = nullptr;
  EXPECT_EQ(LoadStyleSheetsFrom(300, &loaded), previous);
  ASSERT_NE(loaded, nullptr);  // converted: the caller's copy
  EXPECT_EQ(CurrentStyleSheets(), loaded);
  SetStyleSheets(previous);
  FreeHandle(loaded);
  // No such list: nothing changes.
  EXPECT_EQ(LoadStyleSheetsFrom(301, &loaded), previous);
  EXPECT_EQ(loaded, nullptr);
}

}  // namespace
