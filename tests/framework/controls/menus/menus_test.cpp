// Framework menus: reading 'XMNU', marks, choosing, self-drawn scrolling, and
// the colour, pattern and font menus, with a view owner that answers
// commands and logs what it hears.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/controls/menus/vfont_menu.h"
#include "framework/controls/menus/vgrid_menus.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/controls/menus/vmenu_registration.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_res_file.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/values/vstring_array.h"
#include "framework/root/swap_rsrc.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/frames/vframe.h"
#include "framework/views/geometry/vicon.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/base/endian.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/native_menu_responder.h"
#include "platform/ui/native_windows.h"
#include "platform/rsrc/resource_files.h"
#include "platform/ui/native_menus.h"
// The controls' reference images stand in for the views'.
#define QZ_VIEWS_GOLDEN QZ_CONTROLS_GOLDEN
#define QZ_VIEWS_IMAGES QZ_CONTROLS_IMAGES
#include "tests/framework/views/views_fixture.h"
#include "tests/framework/controls/menus/menu_owner_view.h"

namespace {

// Every test starts from an owner without commands and an empty menu file, and is charged in
// teardown with any pool bytes it did not give back, so menus and items made in a test must be
// gone by its end.
class MenusTest : public MenuWorldTest {
 protected:
  void SetUp() override {
    // The base goes first, so that the byte count taken at the start of MakeMenuWorld already
    // includes what the base allocated and only later allocations count against the menus.
    ViewsTest::SetUp();
    MakeMenuWorld();
  }
  void TearDown() override {
    // Mark icons and registrations outlive a single menu, so they are released here by hand,
    // before the byte count is compared.
    FreeMenuMarkIcons();
    FreeMenuRegistry();
    FreeMenuWorld();
    // This has to stand between the two teardowns: before FreeMenuWorld the world's own objects
    // would still be counted, and after the base's teardown the count would no longer match the
    // moment it was first taken.
    EXPECT_EQ(gMemPool->GetUsedBytes(), usedBefore_) << "menu memory left behind";
    ViewsTest::TearDown();
  }
  // A made handle file keeps what it is given in machine order: the stored
  // bytes go through the framework's swapping as a loaded resource does.
  void AddMenu(int16_t id, std::vector<uint8_t> bytes) {
    // The swap works in place, which is why the bytes are taken by value: the caller's vector
    // stays as stored.
    SwapRsrcProc(1, FourCC("XMNU"), int32_t(bytes.size()), reinterpret_cast<Ptr>(bytes.data()));
    // A failed ASSERT in a helper leaves only the helper; the calling test would go on with the
    // menu absent.
    ASSERT_EQ(file_->AddResource(FourCC("XMNU"), id, nullptr, bytes.data(), int32_t(bytes.size())), id);
  }

};

// Item numbers start at 1 and are given only to items that were made: of the six specs the fifth
// is dropped, so "Colour", the sixth, becomes item 5 and item 6 is null.
TEST_F(MenusTest, ReadsItemsByKindAndSkipsUnknownKinds) {
  owner_->Add(100);
  owner_->Add(1);
  owner_->Add(2);
  owner_->Add(3);
  AddMenu(128, MenuBytes("Edit", 100,
                         {{"Bold", 0, 1, "TEXT", 0x80, 7},
                          {"", 0, 0, "LINE", 0, 0},
                          {"", 0, 2, "NAME", 0, -3},
                          {"129", 0, 0, "HIER", 0, 0},
                          {"Odd", 0, 3, "XXXX", 0, 0},
                          {"Colour", 0, 3, "HCOL", 0, 0}}));
  {
    // The command argument is 0 here, so the menu takes its command, 100, from the stored menu.
    VMenu menu(owner_, port_, 0, file_, 128);
    EXPECT_EQ(menu.GetCommand(), owner_->commands[100]);
    ASSERT_EQ(menu.GetItemCount(), 5);  // 'XXXX' made none
    // The flags byte 0x80 of "Bold" has bit 7 set, which makes the item show its command's value.
    EXPECT_TRUE(menu.GetItem(1)->ShowsValue());
    EXPECT_EQ(menu.GetItem(1)->GetValue(), 7);
    EXPECT_TRUE(menu.GetItem(2)->IsSeparator());
    EXPECT_FALSE(menu.GetItem(2)->IsSelectable());
    // MenuBytes stores -3 as the 16-bit 0xFFFD; read without its sign it would come out as 65533.
    EXPECT_EQ(menu.GetItem(3)->GetValue(), -3);  // signed, widened
    // HasSubMenu answers from the item's kind alone, so it can be true while the pointer is null;
    // a caller has to test the pointer before using it.
    ASSERT_TRUE(menu.GetItem(4)->HasSubMenu());
    EXPECT_EQ(static_cast<VMenuSubItem*>(menu.GetItem(4))->GetSubMenuIfAny(), nullptr)
        << "a 'HIER' item without command has no sub-menu";
    EXPECT_TRUE(menu.GetItem(5)->HasSubMenu());
    EXPECT_EQ(menu.GetItem(6), nullptr);
    char title[32];
    menu.GetTitle()->GetCString(title, sizeof title, 1);
    EXPECT_STREQ(title, "Edit");
  }
  {
    // A missing resource is no error for the constructor: it leaves a usable menu with no items.
    VMenu missing(owner_, port_, 0, file_, 999);
    EXPECT_EQ(missing.GetItemCount(), 0);
  }
}

TEST_F(MenusTest, HierarchicalItemTakesItsSubMenusTitle) {
  owner_->Add(5);
  owner_->Add(6);
  // The text of a 'HIER' item is not shown: "201" is the id of the 'XMNU' to open as its sub-menu,
  // and the shown text is that menu's title.
  AddMenu(200, MenuBytes("Top", 0, {{"201", 0, 5, "HIER", 0, 0}}));
  AddMenu(201, MenuBytes("Sizes", 5, {{"Large", 0, 6, "TEXT", 0, 0}}));
  VMenu menu(owner_, port_, 0, file_, 200);
  auto* item = static_cast<VMenuHierItem*>(menu.GetItem(1));
  ASSERT_NE(item->GetSubMenuIfAny(), nullptr);
  VStr<255> text;
  item->GetText(&text);
  char chars[32];
  text.GetCString(chars, sizeof chars, 1);
  EXPECT_STREQ(chars, "Sizes");
  // The search goes by command number: 5 is the command of the 'HIER' item and of menu 201 alike.
  EXPECT_EQ(menu.FindItemWithSubMenu(5), item);
  // Command 6 occurs only inside the sub-menu, so finding it proves that the search goes down a
  // level.
  EXPECT_EQ(menu.FindItemDeep(6), static_cast<VMenu*>(item->GetSubMenuIfAny())->GetItem(1));

  // Menus that name each other (or themselves) as sub-menus: the item that
  // would open a menu already open above it gets no sub-menu.
  AddMenu(210, MenuBytes("Loop", 0, {{"211", 0, 5, "HIER", 0, 0}, {"210", 0, 5, "HIER", 0, 0}}));
  // The chain is 210 to 211 and back to 210. The first step is allowed, the step back is refused;
  // item 2 of menu 210 names its own menu and is refused at once. Without that rule the chain
  // would have no end.
  AddMenu(211, MenuBytes("Back", 5, {{"210", 0, 5, "HIER", 0, 0}}));
  VMenu loop(owner_, port_, 0, file_, 210);
  auto* down = static_cast<VMenuHierItem*>(loop.GetItem(1));
  ASSERT_NE(down->GetSubMenuIfAny(), nullptr);
  auto* back = static_cast<VMenuHierItem*>(static_cast<VMenu*>(down->GetSubMenuIfAny())->GetItem(1));
  EXPECT_EQ(back->GetSubMenuIfAny(), nullptr);
  EXPECT_EQ(static_cast<VMenuHierItem*>(loop.GetItem(2))->GetSubMenuIfAny(), nullptr);
}

TEST_F(MenusTest, MarksFollowOwnValueAndRadioGroup) {
  VCommand* own = owner_->Add(1);
  // Put into the map directly, since Add can only make a command from its number; the owner's
  // destructor deletes it like the others.
  VCommand* leader = owner_->commands[10] = new VCommand(10, nullptr, true);
  VCommand* first = owner_->Add(11);
  VCommand* second = owner_->Add(12);
  // The group is linked from both sides: the member knows its leader, and the leader lists its
  // members.
  for (VCommand* member : {first, second}) member->SetLeader(leader), leader->AddMember(member);
  VMenu menu(owner_, port_, 0, nullptr, 0);
  VStr<255> empty;
  // An item adds itself to the menu passed to its constructor and is not deleted by the test. This
  // one and the plain one share command 1 and differ only in SetShowsValue.
  auto* ownItem = new VMenuTextItem(&menu, 1, &empty, nullptr);
  ownItem->SetShowsValue(true);
  auto* plain = new VMenuTextItem(&menu, 1, &empty, nullptr);
  auto* firstItem = new VMenuTextItem(&menu, 11, &empty, nullptr);
  auto* secondItem = new VMenuTextItem(&menu, 12, &empty, nullptr);

  struct Case { int32_t value; int16_t mark; };
  // Only 1 gives a check and only 2 the mixed mark; 5 is there to show that a value other than
  // zero is not enough.
  for (Case c : {Case{1, kCheckMark}, Case{2, kMixedMark}, Case{0, kNoMark}, Case{5, kNoMark}}) {
    own->SetLongValue(nullptr, c.value, 0);
    EXPECT_EQ(ownItem->CurrentMarkKind(), c.mark) << "own value " << c.value;
    EXPECT_EQ(plain->CurrentMarkKind(), kNoMark) << "an item without bit 7 shows no value";
  }
  // A leader's value is the number of the member that is on: 12 checks the item of command 12 and
  // leaves that of 11 bare. Neither item was told to show its value, so group marks do not depend
  // on that flag.
  leader->SetLongValue(nullptr, 12, 0);
  EXPECT_EQ(firstItem->CurrentMarkKind(), kNoMark);
  EXPECT_EQ(secondItem->CurrentMarkKind(), kCheckMark);
  // The mixed value names no member, so both items of the group show the mixed mark.
  leader->SetLongValue(nullptr, kGroupMixed, 0);
  EXPECT_EQ(firstItem->CurrentMarkKind(), kMixedMark);
  EXPECT_EQ(secondItem->CurrentMarkKind(), kMixedMark);
}

TEST_F(MenusTest, ChoosingTogglesOwnValueOrSetsGroupMember) {
  owner_->Add(100);
  VCommand* toggle = owner_->Add(1);
  VCommand* leader = owner_->commands[10] = new VCommand(10, nullptr, true);
  VCommand* member = owner_->Add(11);
  member->SetLeader(leader);
  leader->AddMember(member);
  AddMenu(128, MenuBytes("M", 100,
                         {{"Toggle", 0, 1, "TEXT", 0x80, 42},
                          {"Member", 0, 11, "TEXT", 0, 9},
                          {"Nothing", 0, 77, "TEXT", 0x80, 1}}));
  VMenu menu(owner_, port_, 0, file_, 128);
  // Setting the value directly logs nothing at the owner; the expected list below holds only what
  // Choose sent.
  toggle->SetLongValue(nullptr, 1, 0);
  // The toggle goes from 1 to 0 and then back to 1, yet both messages read "1:42": they carry the
  // item's stored value, not the command's new one.
  menu.Choose(1);
  EXPECT_EQ(toggle->GetLongValue(), 0);
  menu.Choose(1);
  EXPECT_EQ(toggle->GetLongValue(), 1);
  // For a group member the message goes out under the leader's number with the item's value, hence
  // "10:9" and not "11:9".
  menu.Choose(2);
  EXPECT_EQ(member->GetLongValue(), 1);
  menu.Choose(3);  // no command: never chosen
  EXPECT_EQ(owner_->heard, (std::vector<std::string>{"1:42", "1:42", "10:9"}));
}

TEST_F(MenusTest, BaseChooseStoresTheIndex) {
  VCommand* command = owner_->Add(30);
  VPatternMenu menu(owner_, 30);
  // The qualified name calls the base version without virtual dispatch. The index 4 goes into the
  // command, while the message itself carries 0.
  menu.VMenuBase::Choose(4);
  EXPECT_EQ(command->GetLongValue(), 4);
  EXPECT_EQ(owner_->heard, (std::vector<std::string>{"30:0"}));
}

TEST_F(MenusTest, SelfDrawnMenuScrollsByThreeInTheOuterHalfOfAStrip) {
  owner_->Add(100);
  // Without a file the menu starts empty and takes its command from the argument; the loop below
  // fills it.
  VMenu menu(owner_, port_, 100, nullptr, 0);
  VStr<255> text;
  text.SetAnsiCString("Item");
  for (int32_t i = 0; i < 20; ++i) new VMenuTextItem(&menu, 0, &text, nullptr);
  new VMenuSeparator(&menu);
  // The height is both input and output: the room there is goes in, the height to use comes out.
  int32_t width = 0, height = 120;
  menu.Measure(port_, &width, &height);
  const int32_t row = menu.GetArrowRowHeight();
  ASSERT_GT(row, 0);
  EXPECT_LE(height, 120);
  // A separator is half a row high, so 20 text items and one separator make 20.5 rows.
  EXPECT_EQ(menu.GetTotalHeight(), 20 * row + row / 2);
  const int32_t h = 120;
  // Each Track call over a strip scrolls one step, and no item is hot there, so it answers 0. The
  // first visible item goes from 1 to 4.
  EXPECT_EQ(menu.Track(port_, width, h, 5, h - 1, 0), 0);  // outer half of the bottom strip
  EXPECT_EQ(menu.GetFirstVisible(), 4);
  EXPECT_EQ(menu.GetArrowState(), 2);
  // One pixel below the strip's upper edge is still its inner half, so the step is one item, from
  // 4 to 5.
  menu.Track(port_, width, h, 5, h - row + 1, 0);  // inner half: one item
  EXPECT_EQ(menu.GetFirstVisible(), 5);
  // The top strip: 4 items above, the outer half goes back 3.
  menu.Track(port_, width, h, 5, 0, 0);
  EXPECT_EQ(menu.GetFirstVisible(), 2);
  // A full step from 2 would reach -1; the scroll stops at item 1.
  menu.Track(port_, width, h, 5, 0, 0);
  EXPECT_EQ(menu.GetFirstVisible(), 1);  // only one remained
  // A hot item is the one under the mouse; out of the menu, none.
  EXPECT_EQ(menu.Track(port_, width, h, 5, row + 1, 0), 2);
  // The last argument is the item that was hot until now, here the 2 answered by the call before.
  EXPECT_EQ(menu.Track(port_, width, h, -1, 5, 2), 0);

  // Rows taller in all than 16 bits hold still scroll.
  VMenu tall(owner_, port_, 0, nullptr, 0);
  while (tall.GetItemCount() * row <= INT16_MAX) new VMenuTextItem(&tall, 0, &text, nullptr);
  // With rows of 16, say, the loop stops at 2048 items: 2047 rows make 32752, which still fits,
  // and 2048 make 32768, which would turn negative in a signed 16-bit number. The total is held at
  // 32767 instead.
  int32_t room = 10 * row;
  tall.Measure(port_, &width, &room);
  EXPECT_EQ(tall.GetTotalHeight(), INT16_MAX);
  // The bottom strip must still respond: the scroll goes from 1 to 4 as in the short menu.
  tall.Track(port_, width, room, 5, room - 1, 0);
  EXPECT_EQ(tall.GetFirstVisible(), 4);
}

TEST_F(MenusTest, SeparatorIsNeverHot) {
  owner_->Add(100);
  owner_->Add(1);
  AddMenu(128, MenuBytes("M", 100, {{"", 0, 0, "LINE", 0, 0}, {"A", 0, 1, "TEXT", 0, 0}}));
  VMenu menu(owner_, port_, 0, file_, 128);
  int32_t width = 0, height = 500;
  menu.Measure(port_, &width, &height);
  // The separator comes first and takes the top pixels, so a point at y 1 hits it and answers 0.
  // It still counts in the numbering: the item just below it is 2.
  EXPECT_EQ(menu.Track(port_, width, height, 3, 1, 0), 0);
  EXPECT_EQ(menu.Track(port_, width, height, 3, menu.GetItem(1)->GetHeight() + 1, 0), 2);
}

TEST_F(MenusTest, ColourMenuGeometryAndChoices) {
  VCommand* command = owner_->Add(40);
  auto* names = new VStringArray();
  VStr<31> name;
  name.SetAnsiCString("Ink");
  names->AppendString(&name, false);
  name.SetAnsiCString("Paper");
  names->AppendString(&name, false);
  command->SetChoices(names, false);
  VColorMenu menu(owner_, 40);
  struct Case { bool small; int32_t width; int32_t gridHeight; };
  // Both sizes get the same two named rows below the grid, so the height must exceed the fixed
  // part: 194 for the normal size, 131 for the small one.
  for (Case c : {Case{false, 162, 162 + 32}, Case{true, 113, 113 + 18}}) {
    menu.SetSmall(c.small);
    int32_t w = 0, h = 0;
    menu.Measure(port_, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_GT(h, c.gridHeight) << "the named rows add to the height";
  }
  menu.SetSmall(false);
  menu.Choose(1);  // no palette before it is built: nothing
  EXPECT_TRUE(owner_->heard.empty());
  // Building the native menu makes the palette that Choose reads, and DestroyNative drops it
  // again, so colours can be chosen only between the two calls.
  menu.BuildNative(port_, true, false);
  ASSERT_NE(menu.GetPalette(), nullptr);
  menu.Choose(1);
  EXPECT_EQ(uint32_t(command->GetLongValue()), 0x00FFFFFFu);
  menu.Choose(1);  // the same colour again: no message
  menu.Choose(2);
  EXPECT_EQ(uint32_t(command->GetLongValue()), 0x00CCFFFFu) << "0x00BBGGRR of entry 2";
  // Numbers above 256 are the named choices: 258 is the second, "Paper". It is stored as 0xFF in
  // the top byte with the choice's number below, which keeps it apart from plain colours, whose
  // top byte is 0.
  menu.Choose(256 + 2);
  EXPECT_EQ(uint32_t(command->GetLongValue()), 0xFF000002u);
  // Five calls of Choose gave three messages: the one before the palette and the repeated white
  // sent none.
  EXPECT_EQ(owner_->heard.size(), 3u);
  int32_t w = 0, h = 0;
  menu.Measure(port_, &w, &h);
  EXPECT_EQ(menu.Track(port_, w, h, 0, 0, 0), 1);
  // The grid has 16 cells a row, so the second cell of the second row is 16 + 2 = 18.
  EXPECT_EQ(menu.Track(port_, w, h, 10, 10, 1), 18);
  // The first named row follows the 256 cells and is therefore 257.
  EXPECT_EQ(menu.Track(port_, w, h, 5, 162 + 32 + 4 + 1, 18), 257);
  EXPECT_EQ(menu.Track(port_, w, h, 500, 5, 257), 0);
  // Natively one owner-drawn item carrying the menu's holder, identifier 0.
  ASSERT_EQ(win::GetMenuItemCount(menu.GetNativeMenu()), 1);
  win::MENUITEMINFOA info{};
  info.cbSize = 48;
  // GetMenuItemInfo fills in only the fields that the mask asks for, so each field checked below
  // needs its flag here.
  info.fMask = win::MIIM_TYPE | win::MIIM_DATA | win::MIIM_ID;
  win::GetMenuItemInfoA(menu.GetNativeMenu(), 0, true, &info);
  EXPECT_EQ(info.fType, win::MFT_OWNERDRAW);
  EXPECT_EQ(info.wID, 0u);
  EXPECT_EQ(info.dwItemData, reinterpret_cast<uintptr_t>(menu.GetItemData()));
  menu.DestroyNative(true);
  EXPECT_EQ(menu.GetPalette(), nullptr);
  EXPECT_EQ(MenuRegistrationCount(), 0);
}

TEST_F(MenusTest, PatternMenuGeometryAndFirstCell) {
  VCommand* command = owner_->Add(50);
  VPatternMenu menu(owner_, 50);
  int32_t w = 0, h = 0;
  menu.Measure(port_, &w, &h);
  // Six cells of 26 by 18 each way and a border of one pixel all round: 6 * 26 + 2 = 158 and 6 *
  // 18 + 2 = 110.
  EXPECT_EQ(w, 158);
  EXPECT_EQ(h, 110);
  int32_t x, y, rw, rh;
  // Cell 8 is the second in the second row, so it starts one cell and the border in: 1 + 26 = 27
  // and 1 + 18 = 19.
  menu.GetItemRect(8, &x, &y, &rw, &rh);
  EXPECT_EQ(x, 27);
  EXPECT_EQ(y, 19);
  EXPECT_EQ(rw, 26);
  EXPECT_EQ(rh, 18);
  EXPECT_EQ(menu.Track(port_, w, h, 5, 5, 0), 0) << "nothing tracks before the patterns are loaded";
  menu.BuildNative(port_, true, false);
  uint8_t rows[8];
  // Of the 36 cells the first shows an icon, which leaves 35 patterns; asking for one more answers
  // false.
  EXPECT_TRUE(menu.GetPattern(35, rows));
  EXPECT_FALSE(menu.GetPattern(36, rows));
  EXPECT_EQ(menu.Track(port_, w, h, 30, 20, 0), 8);
  menu.Choose(1);
  EXPECT_EQ(command->GetLongValue(), 1);
  menu.DrawContent(port_, w, h);
  ASSERT_NE(menu.GetCellIcon(), nullptr);
  EXPECT_NE(menu.GetCellIcon()->GetData(), nullptr) << "cell 1 shows its icon";
  menu.DestroyNative(true);
}

TEST_F(MenusTest, FontMenuTakesFirstFontAndChecksOne) {
  {
    // Before the lists are loaded the menu is empty; built for a bar again
    // and again it still listens to its command once.
    VCommand* command = owner_->Add(61);
    VFontMenu empty(owner_, 61, true);
    // The second build must not add a second bridge to the command, or it would be told of each
    // change twice.
    empty.BuildNative(port_, false, true);
    empty.BuildNative(port_, false, true);
    EXPECT_EQ(command->GetMenuBridges().GetCount(), 1);
    empty.DestroyNative(true);
    EXPECT_EQ(command->GetMenuBridges().GetCount(), 0);
  }
  // The empty menu above has to be tested before this call, since the lists stay loaded in the
  // system object for the rest of the test.
  gSystem->LoadFontLists();
  VStringArray* fonts = gSystem->GetFontList(true);
  ASSERT_NE(fonts, nullptr);
  // Two fonts are needed because the test chooses item 2 further down.
  ASSERT_GE(fonts->GetCount(), 2);
  VCommand* command = owner_->Add(60);
  // The number 3 names no font, so building the menu replaces it with the name of the first font.
  // The command keeps its font as text, and CurrentIndex answers that name's place in the list.
  command->SetLongValue(nullptr, 3, 0);
  VFontMenu menu(owner_, 60, true);
  EXPECT_EQ(menu.GetItemCount(), fonts->GetCount());
  menu.BuildNative(port_, true, false);
  VStr<255> first, value;
  fonts->GetString(&first, nullptr, 1);
  command->GetValueText(&value);
  EXPECT_EQ(value.CompareTo(&first, 0), 0);
  EXPECT_EQ(menu.CurrentIndex(), 1);
  // Natively one plain item per font, the current one checked alone.
  auto checkedItems = [&]() {
    std::vector<int32_t> checked;
    for (int32_t i = 0; i < win::GetMenuItemCount(menu.GetNativeMenu()); ++i) {
      win::MENUITEMINFOA info{};
      info.cbSize = 48;
      info.fMask = win::MIIM_STATE;
      win::GetMenuItemInfoA(menu.GetNativeMenu(), win::UINT(i), true, &info);
      // Native positions start at 0 and the menu's items at 1, hence the added one.
      if (info.fState & win::MFS_CHECKED) checked.push_back(i + 1);
    }
    return checked;
  };
  ASSERT_EQ(win::GetMenuItemCount(menu.GetNativeMenu()), fonts->GetCount());
  EXPECT_EQ(checkedItems(), std::vector<int32_t>{1});
  menu.Choose(2);
  EXPECT_EQ(menu.CurrentIndex(), 2);
  menu.UpdateNative();
  EXPECT_EQ(checkedItems(), std::vector<int32_t>{2});
  // Only Choose was heard: taking the first font during the build sent no message. The message
  // carries 0, so the listener has to read the font from the command.
  EXPECT_EQ(owner_->heard, (std::vector<std::string>{"60:0"}));
  // Each native item holds one registration, and DestroyNative must give all of them back.
  EXPECT_EQ(MenuRegistrationCount(), fonts->GetCount());
  menu.DestroyNative(true);
  EXPECT_EQ(MenuRegistrationCount(), 0);
  int32_t w = 0, h = 1000;
  menu.Measure(port_, &w, &h);
  EXPECT_GT(w, 12);
}

// An open self-drawn menu after the mouse rested low in the bottom strip
// (scrolled by 3, both strips shown) and then over an item: check, mixed,
// disabled and hot rows, a separator, the frame.
TEST_F(MenusTest, OpenSelfDrawnMenuGolden) {
  owner_->Add(100);
  for (int32_t n = 1; n <= 12; ++n) owner_->Add(n);
  // These values give "Bold" and "Outline" a check and "Italic" the mixed mark, since those items
  // carry flag 0x80; the disabled command 6 dims "Shadow".
  owner_->commands[1]->SetLongValue(nullptr, 1, 0);
  owner_->commands[2]->SetLongValue(nullptr, 2, 0);
  owner_->commands[5]->SetLongValue(nullptr, 1, 0);
  owner_->commands[6]->SetEnabled(false, 0);
  std::vector<MenuItemSpec> items = {{"Top", 0, 12, "TEXT", 0, 0},    {"Rulers", 0, 11, "TEXT", 0, 0},
                                     {"Grid", 0, 10, "TEXT", 0, 0},   {"Bold", 0, 1, "TEXT", 0x80, 0},
                                     {"Italic", 0, 2, "TEXT", 0x80, 0}, {"", 0, 0, "LINE", 0, 0},
                                     {"Outline", 0, 5, "TEXT", 0x80, 0}, {"Shadow", 0, 6, "TEXT", 0, 0},
                                     {"Plain", 0, 7, "TEXT", 0, 0},   {"Wide", 0, 8, "TEXT", 0, 0},
                                     {"Narrow", 0, 9, "TEXT", 0, 0}};
  AddMenu(128, MenuBytes("Style", 100, items));
  VMenu menu(owner_, port_, 0, file_, 128);
  gfx::Surface surface;
  const int32_t height = 100;
  // The frame takes one pixel on each side, so the content has 98 of the 100 pixels; the width
  // gets the same 2 added below.
  int32_t width = 0, fitting = height - 2;
  menu.Measure(port_, &width, &fitting);
  width = std::max(width, menu.GetTotalWidth()) + 2;
  ASSERT_EQ(surface.Create(width, height, gfx::kWhite), 0);
  win::HDC dc = gdi::CreateSurfaceDC(&surface);
  {
    VPort port(dc, true);
    port.SetLook(2);
    port.UseSystemFont(0);
    const int32_t w = width - 2, h = height - 2;
    menu.DrawFrame(&port, width, height);
    // The content is drawn and tracked in its own coordinates from 0; the offset moves it inside
    // the frame and must be popped again.
    port.PushOriginOffset(1, 1);
    menu.DrawContent(&port, w, h);
    const int32_t row = menu.GetArrowRowHeight();
    // Nothing redraws the menu after the two Track calls, so the reference image also shows that
    // Track itself paints the scrolled rows, the strips and the hot item.
    menu.Track(&port, w, h, 10, h - 1, 0);
    EXPECT_EQ(menu.GetFirstVisible(), 4);
    // The top strip takes the first row's height, so the point just below it hits the first
    // visible item, 4, which is "Bold".
    EXPECT_EQ(menu.Track(&port, w, h, 10, row + 2, 0), 4) << "the first row under the top strip";
    port.PopOriginOffset();
  }
  win::DeleteDC(dc);
  EXPECT_TRUE(testkit::MatchesGolden(surface, QZ_MENUS_GOLDEN, QZ_CONTROLS_IMAGES, "open_self_drawn_menu"));
}

// A pop-up opens at the point, or to its left by the menu's total width when
// shifted; the scripted choice reaches the owner, and the native menu goes.
TEST_F(MenusTest, PopUpShiftedOpensLeftOfThePointAndAppliesTheChoice) {
  win::ResetNativeWindows();
  win::WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &win::DefWindowProcA;
  windowClass.lpszClassName = "MenusTestFrame";
  win::RegisterClassA(&windowClass);
  win::HWND frame = win::CreateWindowExA(0, "MenusTestFrame", "QZ", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0,
                                         640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  owner_->Add(100);
  owner_->Add(1);
  owner_->Add(2);
  AddMenu(128, MenuBytes("M", 100, {{"Open", 0, 1, "TEXT", 0, 5}, {"Close", 0, 2, "TEXT", 0, 6}}));
  {
    VMenu menu(owner_, port_, 0, file_, 128);
    NativeMenuResponder responder;
    // The scripted position starts at 0, so 1 picks "Close", command 2 with value 6, heard as
    // "2:6". The cancelled pop-up after it adds nothing to the log.
    responder.ChoosePosition(1);
    menu.PopUp(300, 40, true);
    responder.Cancel();
    menu.PopUp(300, 40, false);
    ASSERT_EQ(responder.Pops().size(), 2u);
    ASSERT_GT(menu.GetTotalWidth(), 0);
    // For a menu 60 wide, say, the shifted pop-up opens at 300 - 60 = 240.
    EXPECT_EQ(responder.Pops()[0].where.x, 300 - menu.GetTotalWidth());
    EXPECT_EQ(responder.Pops()[1].where.x, 300);
    EXPECT_EQ(owner_->heard, (std::vector<std::string>{"2:6"}));
    EXPECT_EQ(menu.GetNativeMenu(), nullptr);
    EXPECT_EQ(MenuRegistrationCount(), 0);
  }
  {
    // A view's pop-up: the asked-for item shows checked, the choice reaches
    // the view and answers the item; the menu is gone after.
    NativeMenuResponder responder;
    responder.ChoosePosition(0);
    // Item numbers start at 1 here: the 2 asks for a check on "Close", and the answer 1 is "Open",
    // picked at native position 0.
    EXPECT_EQ(PopUpFrameMenu(owner_, file_, 128, 20, 30, 2, true), 1);
    ASSERT_EQ(responder.Pops().size(), 1u);
    EXPECT_EQ(responder.Pops()[0].states, (std::vector<win::UINT>{0, win::MFS_CHECKED}));
    EXPECT_EQ(responder.Pops()[0].where.x, 20);
    EXPECT_EQ(owner_->heard.back(), "1:5");
    EXPECT_EQ(MenuRegistrationCount(), 0);
    EXPECT_EQ(win::LiveMenuCount(), 0);
    // The views reach it through VFrame::PopUpMenu.
    responder.Cancel();
    EXPECT_EQ(owner_->PopUpMenu(nullptr, 128, 0, 0, 0, false), 0);
    // The answer 0 alone could also mean that nothing opened; the second recorded pop-up shows
    // that the menu did open and was cancelled.
    EXPECT_EQ(responder.Pops().size(), 2u);
  }
  win::DestroyWindow(frame);
  win::ResetNativeWindows();
}

}  // namespace

#include "framework/controls/menus/control_menus.h"
#include "framework/views/controls/vcontrol_menu.h"

namespace {

// The menus of the menu buttons and choosers, by the kind they name.
TEST_F(MenusTest, ControlsGetTheMenuOfTheirKindAndAnItemMenuMarksAndNamesItsItems) {
  EXPECT_EQ(GetControlMenuMaker(), &MakeMenuOfControl) << "installed with the native bridge";
  owner_->Add(61);
  for (ResType kind : {kMenuSystemFonts, kMenuOtherFonts, kMenuColours, kMenuPatterns}) {
    // These kinds build their own content, so they need neither a file nor a resource id. The
    // caller owns the menu it gets and deletes it.
    VControlMenu* menu = MakeControlMenu(kind, owner_, port_, 61, nullptr, 0);
    EXPECT_NE(menu, nullptr);
    delete menu;
  }
  EXPECT_EQ(MakeControlMenu(FourCC("ABCD"), owner_, port_, 61, file_, 0), nullptr);
  // Unlike the VMenu constructor, which accepts a missing resource and stays empty, the maker
  // answers null. This must run before menu 140 is added below.
  EXPECT_EQ(MakeControlMenu(kMenuItems, owner_, port_, 61, file_, 140), nullptr) << "no such 'XMNU'";

  win::ResetNativeWindows();
  win::WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &win::DefWindowProcA;
  windowClass.lpszClassName = "ControlMenusFrame";
  win::RegisterClassA(&windowClass);
  win::HWND frame = win::CreateWindowExA(0, "ControlMenusFrame", "QZ", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0,
                                         640, 480, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(frame, nullptr);
  owner_->Add(1);
  // The three items share command 1 and differ only in value, so the title and the mark can be
  // found only by value.
  AddMenu(140, MenuBytes("Lines", 61,
                         {{"None", 0, 1, "TEXT", 0, 0}, {"Thin", 0, 1, "TEXT", 0, 1}, {"Thick", 0, 1, "TEXT", 0, 4}}));
  VControlMenu* lines = MakeControlMenu(kMenuItems, owner_, port_, 61, file_, 140);
  ASSERT_NE(lines, nullptr);
  VStr<255> title;
  // Zero is a value like any other here and finds "None"; whether an item was found is told by the
  // result, which is false for 9.
  EXPECT_TRUE(lines->TitleOfItemWithValue(0, &title));
  char text[32];
  title.GetCString(text, sizeof text, 1);
  EXPECT_STREQ(text, "None");
  EXPECT_FALSE(lines->TitleOfItemWithValue(9, &title));
  // Value 4 belongs to the third item, so the pop-up below must show the check there and nowhere
  // else.
  lines->MarkItemWithValue(4);
  {
    NativeMenuResponder responder;
    responder.ChoosePosition(1);
    lines->PopUp(20, 30);
    ASSERT_EQ(responder.Pops().size(), 1u);
    EXPECT_EQ(responder.Pops()[0].states, (std::vector<win::UINT>{0, 0, win::MFS_CHECKED}));
    EXPECT_EQ(owner_->heard.back(), "1:1") << "the chosen item's value reaches the owner";
  }
  // The menu was made with the fixture's owner and port, so it has to go before the teardown frees
  // them.
  delete lines;
  EXPECT_EQ(win::LiveMenuCount(), 0);
  win::DestroyWindow(frame);
  win::ResetNativeWindows();
}

}  // namespace
