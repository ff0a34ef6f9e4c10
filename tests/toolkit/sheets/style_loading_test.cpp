#include <string>

#include "foundation/resources/resource_values.h"
#include "platform/fs/catalog.h"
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
  // A current list of one record with the given id, or damaged: a record
  // area that no record size divides.
  static std::string CurrentList(int16_t id, bool damaged = false) {
    std::string list(4 + kStyleSheetRecordSize + (damaged ? 3 : 0), '\0');
    list[0] = 1;
    list[2] = char(kStyleSheetRecordSize & 0xFF);
    list[3] = char(kStyleSheetRecordSize >> 8);
    list[4 + kStyleIdOffset] = char(id);
    list[4 + kStyleVersionOffset] = kStyleSheetVersion;
    return list;
  }
  // An add-on file holding `list` as 'Stlx' 128 (none when empty), closed;
  // the structure is current again.
  FileSpec AddOn(const std::string& list) {
    const int16_t structure = RFCurrentFile();
    const int16_t file = Create(kStyleAddOnFileName);
    RFUseFile(file);
    if (!list.empty()) {
      EXPECT_EQ(RFAddResource(NewData(list), FourCC("Stlx"), 128), 0);
    }
    EXPECT_EQ(RFCloseFile(file, true), 0);
    RFUseFile(structure);
    return Spec(kStyleAddOnFileName);
  }
  static bool HasStyle(int16_t id) {
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    return StyleById(id, &font, &size, &face) != nullptr;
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

TEST_F(StyleLoading, TheAddOnFilesListTakesThePlaceOfTheStructures) {
  ASSERT_EQ(RFAddResource(NewData(CurrentList(3)), FourCC("Stlx"), 128), 0);
  const int16_t files = RFFileCount();
  const FileSpec none = Spec("None.RSR");
  ASSERT_EQ(CopyAddOnStyleSheets(&none), 0);  // no add-on: nothing
  FileSpec addOn = AddOn(CurrentList(9));
  ASSERT_EQ(CopyAddOnStyleSheets(&addOn), 0);
  EXPECT_EQ(RFFileCount(), files);  // the add-on is closed again
  ASSERT_NE(LoadStyleSheets(), nullptr);
  EXPECT_TRUE(HasStyle(9));
  EXPECT_FALSE(HasStyle(3));
  EXPECT_EQ(RFCountResources(FourCC("Stlx"), 0), 1);
}

TEST_F(StyleLoading, AnAddOnWithoutASoundListChangesNothing) {
  ASSERT_EQ(RFAddResource(NewData(CurrentList(3)), FourCC("Stlx"), 128), 0);
  for (const std::string& list : {std::string(), CurrentList(9, true)}) {
    FileSpec addOn = AddOn(list);
    EXPECT_EQ(CopyAddOnStyleSheets(&addOn), 0);
    SetStyleSheets(nullptr);
    ASSERT_NE(LoadStyleSheets(), nullptr);
    EXPECT_TRUE(HasStyle(3)) << list.size();
    EXPECT_FALSE(HasStyle(9)) << list.size();
    EXPECT_EQ(DeleteFileFromSpec(&addOn), 0);
  }
}

}  // namespace
