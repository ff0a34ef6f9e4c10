#include "platform/tbx/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_messages.h"
#include "platform/testkit/menu_responder.h"
#include "platform/time/clock.h"
#include "platform/ui/native_menus.h"
#include "platform/ui/native_windows.h"
#include "tbx_fixture.h"

namespace {

using MenusTest = TbxTest;

std::string ItemText(MenuHandle m, int16_t item) {
  Str255 t;
  ReadMenuItemText(m, item, t);
  return std::string(reinterpret_cast<char*>(t + 1), t[0]);
}

TEST_F(MenusTest, AppendReadsMetacharactersAndWriteDoesNot) {
  MenuHandle m = NewMenuRecord(300, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MenuRecordId(m), 300);
  AppendMenuItems(m, reinterpret_cast<ConstStringPtr>("\x18" "Open/O;(Close;(-;Check!x"));
  ASSERT_EQ(MenuItemCount(m), 4);
  struct Case { int16_t item; const char* text; bool enabled; uint8_t key, mark; } cases[] = {
      {1, "Open", true, 'O', 0}, {2, "Close", false, 0, 0}, {3, "-", false, 0, 0}, {4, "Check", true, 0, 'x'}};
  for (const Case& c : cases) {
    EXPECT_EQ(ItemText(m, c.item), c.text) << c.item;
    EXPECT_EQ(IsMenuItemEnabled(m, c.item), c.enabled) << c.item;
    EXPECT_EQ(GetMenuItemKey(m, c.item), c.key) << c.item;
    EXPECT_EQ(GetMenuItemMark(m, c.item), c.mark) << c.item;
  }
  WriteMenuItemText(m, 1, reinterpret_cast<ConstStringPtr>("\x04" "(a;b"));
  EXPECT_EQ(ItemText(m, 1), "(a;b");
  // Removing item 2 moves the enable bits of the later items down.
  RemoveMenuItem(m, 2);
  EXPECT_EQ(MenuItemCount(m), 3);
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));  // the separator
  EXPECT_TRUE(IsMenuItemEnabled(m, 3));
  DimMenuItem(m, 0);
  EXPECT_FALSE(IsMenuItemEnabled(m, 0));
  EXPECT_TRUE(IsMenuItemEnabled(m, 40));  // past 31: always
  DisposeMenuRecord(m);
}

TEST_F(MenusTest, TheBarAndItsContexts) {
  MenuHandle a = NewMenuRecord(1, nullptr), b = NewMenuRecord(2, nullptr), c = NewMenuRecord(3, nullptr);
  InsertMenuIntoBar(a, 0);
  InsertMenuIntoBar(c, 0);
  InsertMenuIntoBar(b, 3);  // before menu 3
  InsertMenuIntoBar(a, 0);  // already there: stays first
  EXPECT_EQ(MenuAtIndex(1), a);
  EXPECT_EQ(MenuAtIndex(2), b);
  EXPECT_EQ(MenuAtIndex(3), c);
  EXPECT_EQ(MenuAtIndex(4), nullptr);
  Handle copy = CopyMenuList();
  Handle layer = CurrentMenuContext();
  RemoveMenuFromBar(2);
  EXPECT_EQ(FindMenuById(2), nullptr);
  SetMenuContext(copy);
  EXPECT_EQ(FindMenuById(2), b);  // the copy kept its own order
  ClearMenuList();
  EXPECT_EQ(MenuAtIndex(1), nullptr);
  SetMenuContext(layer);
  EXPECT_EQ(MenuAtIndex(2), c);
  FreeHandle(copy);
  ClearMenuList();
  for (MenuHandle m : {a, b, c}) DisposeMenuRecord(m);
}


ConstStringPtr MenuPString(const char* s) { return reinterpret_cast<ConstStringPtr>(s); }

TEST_F(MenusTest, PopUpChoicesComeFromTheResponderAndOnlyChoosableItemsCount) {
  MenuHandle m = NewMenuRecord(400, MenuPString("\x05" "Sizes"));
  AppendMenuItems(m, MenuPString("\x0c" "9;(10;12;-;14"));
  SetMenuItemMark(m, 3, 'x');
  Point where;
  where.v = 30;
  where.h = 40;
  EXPECT_EQ(PopUpMenuChoice(m, where, 3, 3, 12, false), 0);  // no responder: nothing chosen
  MenuResponder responder;
  struct Case { int32_t answer; bool ofShownMenu; int32_t choice; const char* why; } cases[] = {
      {1, true, (400 << 16) | 1, "an enabled item"},
      {2, true, 0, "a dimmed item"},
      {4, true, 0, "the separator"},
      {6, true, 0, "past the last item"},
      {0, true, 0, "dismissed"},
      {(401 << 16) | 1, false, 0, "another menu's id"},
  };
  for (const Case& c : cases) {
    if (c.ofShownMenu) responder.ChoosePopUpItem(int16_t(c.answer)); else responder.AnswerPopUp(c.answer);
    EXPECT_EQ(PopUpMenuChoice(m, where, 3, 3, 12, false), c.choice) << c.why;
  }
  // With the whole menu dimmed nothing is chosen.
  DimMenuItem(m, 0);
  responder.ChoosePopUpItem(1);
  EXPECT_EQ(PopUpMenuChoice(m, where, 1, 3, 12, false), 0);
  UndimMenuItem(m, 0);
  // The marked item carries the check while shown, then gets its own mark back.
  responder.ChoosePopUpItem(5);
  EXPECT_EQ(PopUpMenuChoice(m, where, 3, 4, 10, true), (400 << 16) | 5);
  const MenuResponder::Asked& last = responder.Questions().back();
  EXPECT_EQ(last.question.where.h, 40);
  EXPECT_EQ(last.question.where.v, 30);
  EXPECT_EQ(last.question.item, 3);
  EXPECT_EQ(last.question.font, 4);
  EXPECT_EQ(last.question.size, 10);
  ASSERT_EQ(last.itemCount, 5);
  EXPECT_EQ(last.marks[2], 0x12);
  EXPECT_EQ(last.marks[0], 0);
  EXPECT_EQ(GetMenuItemMark(m, 3), 'x');
  DisposeMenuRecord(m);
}

TEST_F(MenusTest, KeyChoicesSearchTheBarInOrderIgnoringCase) {
  MenuHandle file = NewMenuRecord(1, MenuPString("\x04" "File"));
  AppendMenuItems(file, MenuPString("\x10" "New/N;Open/O;Sub"));
  SetMenuItemKey(file, 3, 27);  // a sub-menu's mark, not a key
  MenuHandle edit = NewMenuRecord(2, MenuPString("\x04" "Edit"));
  AppendMenuItems(edit, MenuPString("\x13" "(Undo/Z;Copy/C;Re/n"));
  InsertMenuIntoBar(file, 0);
  InsertMenuIntoBar(edit, 0);
  struct Case { uint8_t key; int32_t choice; } cases[] = {
      {'o', (1 << 16) | 2}, {'O', (1 << 16) | 2}, {'c', (2 << 16) | 2},
      {'n', (1 << 16) | 1},   // the first menu in the bar wins
      {'z', 0},               // its item is dimmed
      {'q', 0}, {27, 0}, {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuKeyChoice(c.key, false, false), c.choice) << int(c.key);
  DimMenuItem(file, 0);
  EXPECT_EQ(MenuKeyChoice('o', false, false), 0);
  // A responder's answer stands over the bar; it sees shift and option.
  MenuResponder responder;
  responder.AnswerKey((7 << 16) | 3);
  EXPECT_EQ(MenuKeyChoice('c', true, true), (7 << 16) | 3);
  EXPECT_TRUE(responder.Questions().back().question.shift);
  EXPECT_TRUE(responder.Questions().back().question.option);
  EXPECT_EQ(MenuKeyChoice('c', false, false), (2 << 16) | 2);  // nothing queued: the bar
  ClearMenuList();
  DisposeMenuRecord(file);
  DisposeMenuRecord(edit);
}

}  // namespace

namespace {

struct NativeLook {
  std::vector<win::UINT> states;
  int32_t subItems = -1;
  win::UINT answer = 0;
};

// Reads the native menu the pop-up shows and chooses the second item of the
// sub-menu at position 3.
int32_t InspectingTracker(win::HMENU menu, win::UINT, int32_t, int32_t, win::HWND, void* context) {
  auto* look = static_cast<NativeLook*>(context);
  for (int32_t p = 0; p < win::GetMenuItemCount(menu); ++p) {
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_STATE | win::MIIM_TYPE;
    win::GetMenuItemInfoA(menu, win::UINT(p), 1, &info);
    look->states.push_back(info.fType == win::MFT_SEPARATOR ? 0xFFFF : info.fState);
  }
  win::HMENU sub = win::GetSubMenu(menu, 3);
  look->subItems = win::GetMenuItemCount(sub);
  return int32_t(win::GetMenuItemID(sub, 1));
}

TEST_F(MenusTest, ANativePopUpShowsTheRecordWithItsSubMenuAndAnswersTheChoice) {
  win::ResetNativeWindows();
  MenuHandle m = NewMenuRecord(300, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  MenuHandle sub = NewMenuRecord(9, reinterpret_cast<ConstStringPtr>("\x04" "More"));
  AppendMenuItems(m, reinterpret_cast<ConstStringPtr>("\x0F" "Open;(Close;-;M"));
  AppendMenuItems(sub, reinterpret_cast<ConstStringPtr>("\x03" "A;B"));
  SetMenuItemKey(m, 4, 27);
  SetMenuItemMark(m, 4, 9);
  InsertMenuIntoBar(sub, 0);
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = &win::DefWindowProcA;
  wc.lpszClassName = "PopUpOwner";
  win::RegisterClassA(&wc);
  win::HWND window = win::CreateWindowExA(0, "PopUpOwner", "", win::WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                          nullptr, nullptr, nullptr);
  EXPECT_EQ(PopUpNativeMenuChoice(m, Point{5, 5}, 1, window), 0) << "no screen: nothing chosen";
  NativeLook look;
  win::SetMenuTracker(&InspectingTracker, &look);
  EXPECT_EQ(PopUpNativeMenuChoice(m, Point{5, 5}, 1, window), (9 << 16) | 2);
  win::SetMenuTracker(nullptr, nullptr);
  EXPECT_EQ(look.states, (std::vector<win::UINT>{win::MFS_CHECKED, win::MFS_GRAYED, 0xFFFF, 0}));
  EXPECT_EQ(look.subItems, 2);
  EXPECT_EQ(win::LiveMenuCount(), 0) << "the native menus go with the pop-up";
  RemoveMenuFromBar(9);
  DisposeMenuRecord(sub);
  DisposeMenuRecord(m);
  win::ResetNativeWindows();
}

// Without a responder a pop-up goes to the display as a native menu over
// the desk; what the display chooses is the answer, checked as any other.
TEST_F(MenusTest, APopUpNoResponderAnswersGoesToTheDisplay) {
  win::ResetNativeWindows();
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = &win::DefWindowProcA;
  wc.lpszClassName = "PopUpDesk";
  win::RegisterClassA(&wc);
  win::HWND desk =
      win::CreateWindowExA(0, "PopUpDesk", "", win::WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  const win::HWND previousDesk = LayerDeskWindow();
  SetLayerDeskWindow(desk);
  MenuHandle m = NewMenuRecord(300, reinterpret_cast<ConstStringPtr>("\x04" "File"));
  MenuHandle sub = NewMenuRecord(9, reinterpret_cast<ConstStringPtr>("\x04" "More"));
  AppendMenuItems(m, reinterpret_cast<ConstStringPtr>("\x0F" "Open;(Close;-;M"));
  AppendMenuItems(sub, reinterpret_cast<ConstStringPtr>("\x03" "A;B"));
  SetMenuItemKey(m, 4, 27);
  SetMenuItemMark(m, 4, 9);
  InsertMenuIntoBar(sub, 0);
  EXPECT_EQ(PopUpMenuChoice(m, Point{5, 5}, 1, 0, 12, true), 0) << "no display: nothing chosen";
  NativeLook look;
  win::SetMenuTracker(&InspectingTracker, &look);
  EXPECT_EQ(PopUpMenuChoice(m, Point{5, 5}, 1, 0, 12, true), (9 << 16) | 2);
  DimMenuItem(sub, 2);
  EXPECT_EQ(PopUpMenuChoice(m, Point{5, 5}, 1, 0, 12, true), 0) << "a dimmed item is no choice";
  win::SetMenuTracker(nullptr, nullptr);
  EXPECT_EQ(GetMenuItemMark(m, 1), 0) << "the check mark goes with the pop-up";
  SetLayerDeskWindow(previousDesk);
  RemoveMenuFromBar(9);
  DisposeMenuRecord(sub);
  DisposeMenuRecord(m);
  win::ResetNativeWindows();
}

// The bar as one pop-up: a title per menu in bar order, a dimmed menu
// dimmed without its items; the chosen item of a menu is its command.
struct BarLook {
  std::vector<std::string> titles;
  std::vector<bool> dimmed, withItems;
};

int32_t BarTracker(win::HMENU menu, win::UINT, int32_t, int32_t, win::HWND, void* context) {
  auto* look = static_cast<BarLook*>(context);
  for (int32_t p = 0; p < win::GetMenuItemCount(menu); ++p) {
    char text[64] = {};
    win::MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_STATE | win::MIIM_TYPE | win::MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    win::GetMenuItemInfoA(menu, win::UINT(p), 1, &info);
    look->titles.push_back(text);
    look->dimmed.push_back((info.fState & win::MFS_GRAYED) != 0);
    look->withItems.push_back(info.hSubMenu != nullptr);
  }
  // The third item of the last menu.
  return int32_t(win::GetMenuItemID(win::GetSubMenu(menu, win::GetMenuItemCount(menu) - 1), 2));
}

TEST_F(MenusTest, TheBarPopsUpAsOneMenuWhoseItemsAreItsCommands) {
  win::ResetNativeWindows();
  win::WNDCLASSA wc{};
  wc.lpfnWndProc = &win::DefWindowProcA;
  wc.lpszClassName = "BarOwner";
  win::RegisterClassA(&wc);
  win::HWND window =
      win::CreateWindowExA(0, "BarOwner", "", win::WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  BarLook look;
  win::SetMenuTracker(&BarTracker, &look);
  EXPECT_EQ(MenuBarChoice(Point{10, 5}, window), 0) << "an empty bar chooses nothing";
  MenuHandle file = NewMenuRecord(400, MenuPString("\x04" "File"));
  MenuHandle data = NewMenuRecord(403, MenuPString("\x04" "Data"));
  MenuHandle clients = NewMenuRecord(401, MenuPString("\x07" "Clients"));
  AppendMenuItems(file, MenuPString("\x04" "Quit"));
  AppendMenuItems(data, MenuPString("\x08" "Segments"));
  AppendMenuItems(clients, MenuPString("\x0B" "Drop;-;Show"));
  DimMenuItem(data, 0);
  for (MenuHandle m : {file, data, clients}) InsertMenuIntoBar(m, 0);
  EXPECT_EQ(MenuBarChoice(Point{10, 5}, window), (401 << 16) | 3);
  EXPECT_EQ(look.titles, (std::vector<std::string>{"File", "Data", "Clients"}));
  EXPECT_EQ(look.dimmed, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(look.withItems, (std::vector<bool>{true, false, true}));
  // A dimmed item is no command, even when the loop answers it.
  DimMenuItem(clients, 3);
  EXPECT_EQ(MenuBarChoice(Point{10, 5}, window), 0);
  win::SetMenuTracker(nullptr, nullptr);
  EXPECT_EQ(MenuBarChoice(Point{10, 5}, window), 0) << "no screen: nothing chosen";
  EXPECT_EQ(win::LiveMenuCount(), 0) << "the native menus go with the pop-up";
  for (int16_t id : {400, 403, 401}) RemoveMenuFromBar(id);
  for (MenuHandle m : {file, data, clients}) DisposeMenuRecord(m);
  win::ResetNativeWindows();
}

// A command chosen in a native menu reaches the program as a choice in the
// bar: the layer keeps it and posts a mouse-down in the bar, at whose point
// the menu selection hands it out, once; a dimmed item is no command.
TEST_F(MenusTest, ACommandKeptFromANativeMenuIsTheChoiceOfTheClickItPosts) {
  MenuHandle edit = NewMenuRecord(3, MenuPString("\x04" "Edit"));
  AppendMenuItems(edit, MenuPString("\x0E" "Undo;Cut;Copy"));
  InsertMenuIntoBar(edit, 0);
  struct Case {
    const char* what;
    int16_t dimmed;  // 0: none
    int32_t choice;
  } cases[] = {{"an enabled item", 0, (3 << 16) | 2}, {"a dimmed item", 2, 0}};
  for (const Case& c : cases) {
    if (c.dimmed) DimMenuItem(edit, c.dimmed);
    ASSERT_EQ(LayerMenuCommand(nullptr, 0x0302, 1), 1) << c.what;
    EventRecord click{};
    ASSERT_TRUE(NextEvent(kEveryEvent, &click)) << c.what;
    EXPECT_EQ(click.kind, kMouseDown) << c.what;
    EXPECT_EQ(FindWindowPart(click.point, nullptr), kInMenuBar) << c.what;
    EXPECT_EQ(MenuSelection(click.point, nullptr), c.choice) << c.what;
    EXPECT_EQ(MenuSelection(click.point, nullptr), 0) << c.what << ": handed out once";
  }
  // Asking only whether it is a toolbox command keeps nothing and posts
  // nothing.
  EXPECT_EQ(LayerMenuCommand(nullptr, 0x0301, 0), 1);
  EventRecord none{};
  EXPECT_FALSE(NextEvent(kEveryEvent, &none));
  RemoveMenuFromBar(3);
  DisposeMenuRecord(edit);
}

// Hierarchical menus are found by id and open from an item (key 27, the id
// as the mark) at any depth, but never join the bar.
TEST_F(MenusTest, HierarchicalMenusAnswerFromAnyDepthOutsideTheBar) {
  MenuHandle top = NewMenuRecord(500, MenuPString("\x00"));
  MenuHandle middle = NewMenuRecord(40, MenuPString("\x00"));
  MenuHandle leaf = NewMenuRecord(41, MenuPString("\x00"));
  AppendMenuItems(top, MenuPString("\x04" "Open"));
  AppendMenuItems(middle, MenuPString("\x04" "Deep"));
  AppendMenuItems(leaf, MenuPString("\x06" "Chosen"));
  SetMenuItemKey(top, 1, 27);
  SetMenuItemMark(top, 1, 40);
  SetMenuItemKey(middle, 1, 27);
  SetMenuItemMark(middle, 1, 41);
  InsertHierarchicalMenu(top);
  InsertHierarchicalMenu(middle);
  InsertHierarchicalMenu(leaf);
  InsertHierarchicalMenu(leaf);  // once only
  EXPECT_TRUE(IsHierarchicalMenu(leaf));
  EXPECT_EQ(FindMenuById(41), leaf);
  EXPECT_EQ(MenuAtIndex(1), nullptr);

  MenuResponder responder;
  const Point where{10, 10};
  responder.AnswerPopUp((41 << 16) | 1);
  EXPECT_EQ(PopUpMenuChoice(top, where, 0, 0, 0, false), (41 << 16) | 1);
  // Unhooked from its parent, the leaf can no longer answer.
  SetMenuItemKey(middle, 1, 0);
  responder.AnswerPopUp((41 << 16) | 1);
  EXPECT_EQ(PopUpMenuChoice(top, where, 0, 0, 0, false), 0);

  RemoveMenuFromBar(41);
  EXPECT_EQ(FindMenuById(41), nullptr);
  DisposeMenuRecord(middle);  // disposing takes it out too
  EXPECT_EQ(FindMenuById(40), nullptr);
  DisposeMenuRecord(leaf);
  DisposeMenuRecord(top);
  EXPECT_EQ(FindMenuById(500), nullptr);
}

// A 'MENU' resource: the id stored in it, its title, enable flags and the
// items' key, mark and style bytes; a separator is dimmed; a damaged tail
// drops only the items past it.
TEST_F(MenusTest, MenusAreReadFromMenuResources) {
  const uint8_t fileName[] = "\x0B" "C:\\menus.rs";
  CreateResourceFile(fileName);
  const int16_t file = OpenResourceFile(fileName);
  ASSERT_GT(file, 0);
  const std::vector<uint8_t> whole = {0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFB,
                                      3, 'T', 'i', 't', 1, 'A', 0, 'K', 'm', 1, 1, '-', 0, 0, 0, 0,
                                      1, 'B', 0, 0, 0, 0, 0};
  std::vector<uint8_t> damaged(whole.begin(), whole.begin() + 33);  // B's bytes cut short
  const std::vector<uint8_t> noTitle = {0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 'x'};
  int16_t id = 600;
  for (const std::vector<uint8_t>* bytes : {&whole, static_cast<const std::vector<uint8_t>*>(&damaged), &noTitle}) {
    Handle h = AllocHandle(int32_t(bytes->size()));
    std::memcpy(*h, bytes->data(), bytes->size());
    AddResourceEntry(h, FourCC("MENU"), id++, nullptr);
  }
  MenuHandle m = NewMenuFromResource(600);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MenuRecordId(m), 7);
  Str255 title;
  GetMenuTitle(m, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Tit");
  ASSERT_EQ(MenuItemCount(m), 3);
  EXPECT_EQ(ItemText(m, 1), "A");
  EXPECT_EQ(GetMenuItemKey(m, 1), 'K');
  EXPECT_EQ(GetMenuItemMark(m, 1), 'm');
  EXPECT_EQ(GetMenuItemStyle(m, 1), 1);
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));  // bit 2 clear, and a separator
  EXPECT_TRUE(IsMenuItemEnabled(m, 3));
  DisposeMenuRecord(m);

  MenuHandle cut = NewMenuFromResource(601);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(MenuItemCount(cut), 2);
  DisposeMenuRecord(cut);
  EXPECT_EQ(NewMenuFromResource(602), nullptr);
  EXPECT_EQ(NewMenuFromResource(603), nullptr);  // none
  CloseResourceFile(file);
}

}  // namespace

namespace defined_menu {

// A definition that notes each message and, for choose, takes the item as
// the tens of the point's horizontal offset in its 100 x 20 rectangle.
std::vector<int16_t>& Messages() {
  static std::vector<int16_t> m;
  return m;
}
Rect gPlaced{};
void NotingDefinition(int16_t message, MenuHandle menu, Rect* rect, Point point, int16_t* item) {
  Messages().push_back(message);
  switch (message) {
    case kMenuSizeMessage: SetMenuSize(menu, 100, 20); break;
    case kMenuPopUpMessage:
      *rect = Rect{point.v, point.h, int16_t(point.v + 20), int16_t(point.h + 100)};
      gPlaced = *rect;
      break;
    case kMenuChooseMessage: {
      const bool inside = point.h >= rect->left && point.h < rect->right && point.v >= rect->top &&
                          point.v < rect->bottom;
      *item = inside ? int16_t((point.h - rect->left) / 10 + 1) : int16_t(0);
      break;
    }
    default: break;
  }
}

}  // namespace defined_menu

TEST_F(MenusTest, AMenuWithADefinitionSizesPlacesDrawsAndChoosesAtTheMouse) {
  using namespace defined_menu;
  Messages().clear();
  UseVirtualClock(true);
  WindowPtr under = Document(Rect{40, 40, 340, 440});
  ASSERT_NE(under, nullptr);
  MenuHandle m = NewMenuRecord(2578, nullptr);
  Handle definition = NewMenuDefinitionHandle(&NotingDefinition);
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(HandleByteSize(definition), kMenuDefinitionBytes);
  EXPECT_EQ(MenuDefinitionRoutine(definition), &NotingDefinition);
  SetMenuDefinition(m, definition);
  EXPECT_EQ(GetMenuDefinition(m), definition);

  // Pressed at the pop-up's corner, released over its fourth tenth.
  const Point where{50, 60};
  const win::POINT press = GlobalToScreen(Point{52, 62});
  const win::POINT release = GlobalToScreen(Point{55, 95});
  input_.Press(press.x, press.y);
  input_.MoveTo(release.x, release.y);
  input_.Release(release.x, release.y);
  EventRecord down{};
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
  EXPECT_EQ(PopUpMenuChoice(m, where, 1, 0, 0, true), (2578 << 16) | 4);
  ASSERT_GE(Messages().size(), 4u);
  EXPECT_EQ(Messages()[0], kMenuSizeMessage);
  EXPECT_EQ(Messages()[1], kMenuPopUpMessage);
  EXPECT_EQ(Messages()[2], kMenuDrawMessage);
  EXPECT_EQ(Messages().back(), kMenuChooseMessage);
  EXPECT_EQ(gPlaced.left, 60);
  EXPECT_EQ(gPlaced.top, 50);
  int16_t width = 0, height = 0;
  GetMenuSize(m, &width, &height);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 20);

  // Released outside it: nothing chosen.
  EventRecord e{};
  while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
    if (e.kind == kUpdateEvent) {
      BeginWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
      EndWindowUpdate(reinterpret_cast<WindowPtr>(e.message));
    }
  }
  const win::POINT away = GlobalToScreen(Point{200, 300});
  input_.Press(press.x, press.y);
  input_.MoveTo(away.x, away.y);
  input_.Release(away.x, away.y);
  ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &down, 10, nullptr));
  EXPECT_EQ(PopUpMenuChoice(m, where, 1, 0, 0, true), 0);

  DisposeMenuRecord(m);
  FreeHandle(definition);
  DisposeWindowRecord(under);
  UseVirtualClock(false);
}

TEST_F(MenusTest, ADefinitionHandleIsReadOnlyWhenSound) {
  Handle shortOne = AllocZeroedHandle(6);
  EXPECT_EQ(MenuDefinitionRoutine(shortOne), nullptr);
  Handle unmarked = AllocZeroedHandle(kMenuDefinitionBytes);
  EXPECT_EQ(MenuDefinitionRoutine(unmarked), nullptr);
  EXPECT_EQ(MenuDefinitionRoutine(nullptr), nullptr);
  // A menu with a handle that holds no routine is an ordinary one: its
  // pop-up goes to the responder, and without one chooses nothing.
  MenuHandle m = NewMenuRecord(2579, nullptr);
  SetMenuDefinition(m, unmarked);
  EXPECT_EQ(PopUpMenuChoice(m, Point{10, 10}, 1, 0, 0, false), 0);
  DisposeMenuRecord(m);
  FreeHandle(shortOne);
  FreeHandle(unmarked);
}
