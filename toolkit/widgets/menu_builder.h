// MenuBuilder: a pop-up menu (id 992) filled from a string list, whose items
// may open ready-made sub-menus: fonts, sizes, styles, colours, named values
// and display formats.
//
// An item whose text equals an entry of string list 658 (compared from the
// last entry to the first) names sub-menu code = that entry's number; it is
// shown without its first character and opens the sub-menu. PopUp answers the
// choice and, in *choiceKind, the code of the sub-menu it came from (0 the
// main menu, -1 a size item that is no number).
//
// The builder owns its main menu and every sub-menu it made (subMenus does
// not own them by itself: the destructor takes them out of the menu list and
// disposes them). A display-format choice is a block the caller frees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/memory/handle_array.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"
#include "platform/tbx/menus.h"

// Sub-menu codes (entries of string list 658), also the choice kinds.
constexpr int16_t kSubMenuFonts = 1;
constexpr int16_t kSubMenuSizes = 2;
constexpr int16_t kSubMenuStyles = 3;
constexpr int16_t kSubMenuColours = 4;
constexpr int16_t kSubMenuNamedValues = 5;
constexpr int16_t kSubMenuFormats = 6;

constexpr int16_t kBuilderMenuId = 992;
constexpr int16_t kSubMenuCodeList = 658;
constexpr int16_t kFormatsMenuId = 248;

// The structure's named display formats ('STQZ' 0), each as "|name" (Mac
// set), in their order; empty without the resource.
std::vector<std::string> NamedDisplayFormats();

// The debugger's named values (its value groups): BuildValueGroupMenus makes
// one menu per group (ids from firstMenuId), adds each to menus and answers
// the first; ValueGroupChoice answers the value of a menu selection in those
// menus, 0 for any other. Until the debugger installs them the named-values
// sub-menu cannot be made.
struct ValueGroupMenuServices {
  MenuHandle (*BuildValueGroupMenus)(int16_t firstMenuId, HandleArray* menus);
  int32_t (*ValueGroupChoice)(HandleArray* menus, int32_t menuSelection);
};
// Null removes them.
// test seam; default: none: no value group menus.
void InstallValueGroupMenuServices(const ValueGroupMenuServices* services);

class MenuBuilder : public VObject {
 public:
  MenuBuilder();
  ~MenuBuilder() override;
  MenuBuilder(const MenuBuilder&) = delete;
  MenuBuilder& operator=(const MenuBuilder&) = delete;

  void Fill(int16_t listId);
  // Builds the sub-menu of the code (any other code attaches `given`, which
  // becomes the builder's to dispose),
  // attaches it to item `item` of the main menu (key 0x1B, mark = its id)
  // and inserts it into the menu list as hierarchical; null when it could
  // not be made.
  MenuHandle AddSubMenu(int16_t code, int16_t item, MenuHandle given = nullptr);
  // where is local to the current port. Answers 0 without a main menu or
  // when nothing was chosen.
  intptr_t PopUp(Point where, int16_t* choiceKind);
  // 0 when no entry of list 658 equals the text.
  int16_t FindSubMenuCode(ConstStringPtr text);
  void FillFormats(MenuHandle menu, int16_t item, MenuHandle subMenu, int16_t family);

  MenuHandle mainMenu = nullptr;
  HandleArray subMenus;  // MenuHandle entries, growing 4 at a time
  int16_t listId = 0;
  uint8_t valueType = 12;
  int16_t formatItem = 0;
  int16_t formatMenuBase = 230;
  MenuHandle fontMenu = nullptr;
  MenuHandle sizeMenu = nullptr;
  MenuHandle styleMenu = nullptr;
  MenuHandle colourMenu = nullptr;
  MenuHandle namedValuesMenu = nullptr;
  MenuHandle formatMenu = nullptr;

 private:
  void PrepareFormats();
  // Remembers the menu, hangs it from the item and makes it hierarchical;
  // false (the menu disposed) when it cannot be remembered.
  bool AttachSubMenu(MenuHandle parent, int16_t item, MenuHandle menu);
  intptr_t ChoiceOf(intptr_t result, int16_t* choiceKind);

  HandleArray valueGroupMenus_;  // the named-values menus, for their choice
};
