// The editor's menus and commands: the area's command table, which mirrors
// the items of the editor's menus with their states; the menu strip's
// tracking and the Command-key look-up; the command handler with the
// statements a report may bind to an item and the area's event method
// calls; the view switches; the shift of a report's content; and the
// clipboard of report objects.
//
// A command is the 32-bit value menu id << 16 | item.
//
// Bound statements are host code stored with the area (set by the
// language): they run in the host with the same trust as the report's
// own scripts.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "plugins/vtpro/model/vt_report.h"

constexpr int16_t kVTAboutMenu = 18000, kVTFileMenu = 18001, kVTEditMenu = 18002, kVTViewMenu = 18003,
                  kVTReportMenu = 18004, kVTSectionsMenu = 220, kVTScriptsMenu = 221, kVTUnitsMenu = 222;
constexpr uint8_t kVTCheckMark = 18;

// One entry of the command table (`VTCommandTable`: a 32-bit count, then
// the entries). A title entry has item 0 and an empty text.
struct VTCommandEntry {
  uint8_t itemText[32];
  uint8_t statements[32];
  int32_t commandNumber;
  int16_t menuId, item, enabled, mark, menuIndex, submenuIndex;
};
static_assert(sizeof(VTCommandEntry) == 80, "a command entry is 80 bytes");

// Built at the area's creation from the package's menus: the five title
// entries, the items of the strip's menus, then those of the submenus.
void VTBuildCommandTable(Handle context);
void VTFreeCommandTable(Handle context);
int32_t VTCommandCount(Handle context);
// Entry `index`; null past the end.
VTCommandEntry* VTCommandAt(Handle context, int32_t index);
// The index of the first matching entry, 0 when none.
int32_t VTFindCommandEntry(Handle context, int16_t menuId, int16_t item);
void VTGetCommandState(Handle context, int16_t menuId, int16_t item, bool* found, StringPtr text, int16_t* enabled,
                       int16_t* mark);
// Sets an entry's enabled state or mark, counting the package's menu stamp.
void VTSetCommandEnabled(Handle context, int16_t menuId, int16_t item, bool enabled);
void VTSetCommandMark(Handle context, int16_t menuId, int16_t item, uint8_t mark);
// The package's menus take the table's texts, states and marks.
void VTRefreshMenuItems(Handle context);

// The command of a Command-key shortcut, 0 when none.
int32_t VTFindMenuShortcut(uint8_t character, uint16_t modifiers, Handle context);
void VTFlashMenuTitle(int32_t command, Handle context);
// The mouse went down in the menu strip (window point `where`).
void VTTrackMenuStrip(Handle context, Point where);
// The chosen command, or a value not above 0xFFFF for none.
int32_t VTPopUpStripMenu(Handle context, VTRect title, int16_t menuIndex);
// 1 when handled, 0 for an unknown menu.
int16_t VTDoMenuCommand(Handle context, int32_t command, int16_t direct);

// View switches: each stores its value, marks its item and counts the
// menu stamp.
void VTSetOrigin(Handle context, int16_t usePaperRect);
void VTSetUnit(Handle context, int16_t unit);
void VTSetRulersShown(Handle context, int16_t shown);
// The document's and the area's switches by their menu item of menu
// 18003 (7 grid ... 19 source names).
void VTSetViewSwitch(Handle context, int16_t item, int16_t value);
void VTRefreshScriptMarks(Handle context, int16_t which);
void VTRefreshSectionMenu(Handle context);
void VTShiftReport(Handle context, int16_t dh, int16_t dv, bool objects, bool sections, bool guides);

// The clipboard: 'sVT2' the objects container in machine order; a 'PICT'
// or a 'TEXT' pastes as a new object at (10, 10).
int16_t VTCopyObjects(Handle context);
void VTCutObjects(Handle context);
void VTPasteObjects(Handle context);
