#include "framework/core/system/toolbox_shims.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/pictures/picture_kinds.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/menus.h"
#include "platform/ui/clipboard_store.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

bool SameRect(const Rect& r, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return r.top == top && r.left == left && r.bottom == bottom && r.right == right;
}

Handle PrintRecord() {
  Handle h = NewPrintRecord();
  auto* p = reinterpret_cast<uint8_t*>(*h);
  StoreLE16(p + 4, 72);    // vertical resolution
  StoreLE16(p + 6, 144);   // horizontal resolution
  const int16_t page[4] = {-18, -18, 774, 594};
  const int16_t paper[4] = {0, 0, 792, 612};
  for (int i = 0; i < 4; ++i) {
    StoreLE16(p + 8 + 2 * i, uint16_t(page[i]));
    StoreLE16(p + 16 + 2 * i, uint16_t(paper[i]));
  }
  StoreLE16(p + 24, 0x0301);  // device word
  StoreLE16(p + 26, 792);
  StoreLE16(p + 28, 612);
  StoreLE16(p + 62, 2);
  StoreLE16(p + 64, 9);
  StoreLE32(p + 70, 0x1234);
  return h;
}

TEST(ToolboxShims, PrintRecordFields) {
  Handle record = PrintRecord();
  Rect r;
  GetPageRect(record, &r);
  EXPECT_TRUE(SameRect(r, -18, -18, 774, 594));
  GetPaperRect(record, &r);
  EXPECT_TRUE(SameRect(r, 0, 0, 792, 612));
  GetPageSizeRect(record, &r);
  EXPECT_TRUE(SameRect(r, 0, 0, 792, 612));
  EXPECT_EQ(GetHorizontalResolution(record), 144);
  EXPECT_EQ(GetVerticalResolution(record), 72);
  EXPECT_EQ(GetFirstPage(record), 2);
  EXPECT_EQ(GetLastPage(record), 9);
  EXPECT_TRUE(IsDeviceKind3(record));

  SetPrintIdleProc(record, 0xBEEF);
  EXPECT_EQ(LoadLE32(*record + 70), 0xBEEFu);
  RestorePrintIdleProc(record);
  EXPECT_EQ(LoadLE32(*record + 70), 0x1234u);

  uint8_t copy[120];
  CopyPrintRecord(record, copy);
  EXPECT_EQ(std::memcmp(copy, *record, 120), 0);
  EXPECT_EQ(GetHandleFlags(record) & kHandleLocked, 0);  // state put back
  Handle again = NewPrintRecordFrom(copy);
  EXPECT_EQ(std::memcmp(*again, copy, 120), 0);
  ClearPrintRecord(copy);
  EXPECT_EQ(copy[62], 0);
  FreeHandle(again);
  FreeHandle(record);

  GetPageRect(nullptr, &r);
  EXPECT_TRUE(SameRect(r, 0, 0, 0, 0));
  EXPECT_EQ(GetLastPage(nullptr), 0);
  EXPECT_TRUE(IsDeviceKind3(nullptr));
  Handle tiny = AllocZeroedHandle(10);  // too short for its fields
  EXPECT_EQ(GetFirstPage(tiny), 0);
  EXPECT_FALSE(IsDeviceKind3(tiny));
  FreeHandle(tiny);
}

TEST(ToolboxShims, MenuTitlesMoveTheRestOfTheRecord) {
  std::string record(14, 'h');
  record += std::string("\x03" "Old", 4) + "items";
  Handle menu = AllocHandle(int32_t(record.size()));
  std::memcpy(*menu, record.data(), record.size());

  auto title = [&](const char* text) {
    Str255 p;
    p[0] = uint8_t(std::strlen(text));
    std::memcpy(p + 1, text, p[0]);
    EXPECT_EQ(SetMenuTitle(menu, p), 0);
    return std::string(*menu, size_t(HandleByteSize(menu)));
  };
  EXPECT_EQ(title("Longer"), std::string(14, 'h') + "\x06" "Longer" + "items");
  EXPECT_EQ(title("X"), std::string(14, 'h') + "\x01" "X" + "items");
  FreeHandle(menu);

  Handle bad = AllocZeroedHandle(14);
  EXPECT_EQ(SetMenuTitle(bad, reinterpret_cast<ConstStringPtr>("\x01" "A")), -50);
  **bad = 0;
  ResizeHandle(bad, 16);
  (*bad)[14] = char(200);  // a title longer than the record
  EXPECT_EQ(SetMenuTitle(bad, reinterpret_cast<ConstStringPtr>("\x01" "A")), -50);
  FreeHandle(bad);
}

TEST(ToolboxShims, SubmenusAreHierarchicalItemsNamingTheirMenu) {
  MenuHandle menu = NewMenuRecord(300, reinterpret_cast<ConstStringPtr>("\x04" "Edit"));
  MenuHandle sub = NewMenuRecord(42, reinterpret_cast<ConstStringPtr>("\x04" "More"));
  AppendMenuItems(menu, reinterpret_cast<ConstStringPtr>("\x03" "A;B"));
  AttachSubmenu(menu, 1, 7);
  EXPECT_EQ(GetMenuItemKey(menu, 1), 27);
  EXPECT_EQ(GetMenuItemMark(menu, 1), 7);
  InsertSubmenu(menu, 2, sub);
  EXPECT_EQ(GetMenuItemMark(menu, 2), 42);
  EXPECT_EQ(FindMenuById(42), sub) << "the pop-ups find it in the current list";
  InsertSubmenu(menu, 2, nullptr);
  EXPECT_EQ(GetMenuItemMark(menu, 2), 42) << "no sub-menu changes nothing";
  RemoveMenuFromBar(42);
  DisposeMenuRecord(sub);
  DisposeMenuRecord(menu);
}

TEST(ToolboxShims, ChainedBlocks) {
  Handle third = AllocZeroedHandle(16);
  Handle second = AllocZeroedHandle(16);
  Handle first = AllocZeroedHandle(16);
  std::memcpy(*first, &second, sizeof second);
  std::memcpy(*second, &third, sizeof third);
  int32_t count = 0;
  EXPECT_EQ(CountChainedBlocks(first, &count), 0);
  EXPECT_EQ(count, 3);
  Handle found = nullptr;
  EXPECT_EQ(GetChainedBlock(first, 3, &found), 0);
  EXPECT_EQ(found, third);
  EXPECT_EQ(GetChainedBlock(first, 4, &found), -50);
  EXPECT_EQ(GetChainedBlock(first, 0, &found), -50);
  for (Handle h : {first, second, third}) FreeHandle(h);
}

TEST(ToolboxShims, HandlesClipboardAndSmallHelpers) {
  Handle h = AllocHandle(4);
  std::memcpy(*h, "abcd", 4);
  {
    HandleLocker lock(h);
    EXPECT_NE(GetHandleFlags(h) & kHandleLocked, 0);
  }
  EXPECT_EQ(GetHandleFlags(h) & kHandleLocked, 0);
  Handle copy = CloneHandleChecked(h);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, h);
  EXPECT_EQ(std::memcmp(*copy, "abcd", 4), 0);
  EXPECT_EQ(CloneHandleChecked(nullptr), nullptr);
  DisposeHandleVar(&copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(DisposeHandleChecked(h), 0);

  ClearClipboard();
  EXPECT_LT(ClipboardDataLength(FourCC("TEXT")), 0);
  ASSERT_EQ(WriteClipboard(5, FourCC("TEXT"), "hello"), 0);
  EXPECT_TRUE(ClipboardHasType(FourCC("TEXT")));
  EXPECT_EQ(ClipboardDataLength(FourCC("TEXT")), 5);
  DoClearClipboard();
  EXPECT_FALSE(ClipboardHasType(FourCC("TEXT")));

  char out[8] = {};
  int32_t length = 3;
  EXPECT_FALSE(CopyIfSameKind("hello", 5, 1, out, &length, 2));
  EXPECT_TRUE(CopyIfSameKind("hello", 5, 1, out, &length, 1));
  EXPECT_EQ(length, 3);
  EXPECT_EQ(std::string(out), "hel");

  EXPECT_EQ(SetFlagB(7), 7);
  EXPECT_EQ(GetFlagB(), 0);
  EXPECT_EQ(SetFlagB(1), 1);
  EXPECT_EQ(GetFlagB(), 1);
  uint8_t word[4] = {1, 2, 3, 4};
  Swap16(word);
  EXPECT_EQ(word[0], 2);
  Swap32(word);
  EXPECT_EQ(LoadBE32(word), 0x04030102u);
  EXPECT_EQ(GetWindowTopOffset(), 30);
}

TEST(ToolboxShims, PictureFrames) {
  FrameworkMemory memory;
  uint8_t bytes[12] = {};
  const int16_t frame[4] = {1, 2, 30, 40};
  for (int i = 0; i < 4; ++i) StoreLE16(bytes + 2 + 2 * i, uint16_t(frame[i]));
  VPICTPicture picture(bytes, 12);
  Rect r{9, 9, 9, 9};
  GetPictureFrame(&picture, &r);
  EXPECT_TRUE(SameRect(r, 1, 2, 30, 40));
  VPICTPicture empty;
  r = Rect{9, 9, 9, 9};
  GetPictureFrame(&empty, &r);
  EXPECT_TRUE(SameRect(r, 9, 9, 9, 9));
}

}  // namespace
