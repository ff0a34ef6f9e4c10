// The editor's menus and commands: command table, strip tracking, Command
// keys, the command handler and the view switches.
#include "plugins/vtpro/editor/vt_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/time/clock.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_draw.h"
#include "plugins/vtpro/editor/vt_edit_links.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_guides.h"
#include "plugins/vtpro/editor/vt_markers.h"
#include "plugins/vtpro/editor/vt_scrolling.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_text.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

// The package's menu array holds the strip menus in slots 0 to 4. Slots 14 to 21 are read as
// submenus when the command table is built; items of menus in other slots get no table entry.
constexpr int16_t kStripMenus = 5, kFirstSubmenuSlot = 14, kLastSubmenuSlot = 21;
// An item with this key value opens a submenu, and its mark byte then holds the submenu's id
// instead of a check mark. Code that reads or writes marks has to test for this key first.
constexpr uint8_t kHierarchicalKey = 27;
// The shift mask joins the bits for the left (0x0200) and right (0x2000) Shift keys, so either one
// counts as Shift.
constexpr uint16_t kMenuCommandMask = 0x0100, kMenuShiftMask = 0x2200;
constexpr int32_t kEventMenuBefore = 40, kEventMenuAfter = 41;
constexpr int16_t kResultAlertItem = 41, kNewTitleList = 15001, kNewTitleItem = 53;

// A command packs the menu id into the high word and the item into the low word: 0x46510003 is
// item 3 of menu 18001. A value above 0xFFFF therefore names a real menu.
inline int16_t MenuOfCommand(int32_t command) { return int16_t(command >> 16); }
inline int16_t ItemOfCommand(int32_t command) { return int16_t(command & 0xFFFF); }

// The stamp belongs to the package, which areas share, while an area's context keeps the stamp it
// last synchronised with. Raising it makes VTTrackMenuStrip write the command table into the menus
// before the next tracking.
void BumpMenuStamp(Handle context) { ++VTPackage(VTContext(context)->package)->currentMenuStamp; }

// The package slot of a menu id, -1 when the package has none.
int16_t MenuSlotOf(Handle package, int16_t id) {
  for (int16_t i = 0; i < 32; ++i) {
    Handle m = VTPackage(package)->menus[i];
    if (m != nullptr && MenuRecordId(m) == id) return i;
  }
  return -1;
}

// The table is a 4-byte count followed by packed entries. With a count of 2 the handle grows to
// room for 3, the entry goes in at 4 + 2 * size, and the count becomes 3. The count is written
// last, so a failed resize leaves the old table consistent. *table is read anew after the resize
// because the block may have moved.
bool AppendCommandEntry(Handle table, const VTCommandEntry& entry) {
  int32_t count;
  std::memcpy(&count, *table, 4);
  ResizeHandle(table, int32_t(4 + sizeof(VTCommandEntry) * (count + 1)));
  if (LastMemoryError() != 0) return false;
  std::memcpy(*table + 4 + sizeof(VTCommandEntry) * count, &entry, sizeof entry);
  ++count;
  std::memcpy(*table, &count, 4);
  return true;
}

void AppendMenuEntries(Handle package, Handle table, int16_t slot) {
  MenuHandle menu = VTPackage(package)->menus[slot];
  if (menu == nullptr) return;
  const int16_t id = MenuRecordId(menu);
  const int16_t items = MenuItemCount(menu);
  for (int16_t item = 1; item <= items; ++item) {
    menu = VTPackage(package)->menus[slot];
    VTCommandEntry e{};
    Str255 text;
    ReadMenuItemText(menu, item, text);
    // itemText is a length byte plus at most 31 characters, so longer menu texts are cut.
    e.itemText[0] = uint8_t(std::min<int>(text[0], 31));
    std::memcpy(e.itemText + 1, text + 1, e.itemText[0]);
    e.commandNumber = VTMenuCommandNumber((int32_t(id) << 16) | item);
    e.menuId = id;
    e.item = item;
    e.enabled = IsMenuItemEnabled(menu, item) ? 1 : 0;
    e.menuIndex = slot;
    e.submenuIndex = -1;
    if (GetMenuItemKey(menu, item) == kHierarchicalKey) {
      // The mark of a hierarchical item names its submenu's id.
      e.submenuIndex = MenuSlotOf(package, GetMenuItemMark(menu, item));
    } else {
      // Submenu items skip this and keep mark 0, so the submenu's id never appears in the table as
      // a check mark.
      e.mark = GetMenuItemMark(menu, item);
    }
    // Entries added before a failed append stay in the table and remain usable.
    if (!AppendCommandEntry(table, e)) return;
  }
}

// The strip's title boxes by menu: box n of the strip for menu 18000 + n,
// null rectangles for the menus the strip does not show.
void StripTitleRects(Handle context, VTRect titles[kStripMenus]) {
  // `at` counts the boxes used up, which differs from the menu number when the emblem is hidden:
  // menu 0 then gets a null rectangle without taking a box, and menu 1 gets boxes[0]. Menu 4 does
  // take its box before showFourthMenu blanks it.
  const VTAreaContext& c = *VTContext(context);
  VTRect boxes[5]{};
  const bool emblem = c.showAboutMenu != 0;
  const int16_t n = VTMenuTitleBoxes(VTMenuStripRect(c), emblem, boxes);
  int16_t at = 0;
  for (int16_t m = 0; m < kStripMenus; ++m) {
    titles[m] = VTRect{0, 0, 0, 0};
    if (m == 0 && !emblem) continue;
    if (at < n) titles[m] = boxes[at];
    ++at;
    if (m == 4 && !VTContext(context)->showFourthMenu) titles[m] = VTRect{0, 0, 0, 0};
  }
}

// Right and bottom edges are outside, so a point on the border of two adjoining titles belongs to
// one of them, and a null rectangle contains no point.
bool InTitle(Point p, VTRect r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// Inverting the same box twice restores it, so callers pair their calls.
void InvertTitle(VTRect r) {
  const Rect box = VTQDRect(r);
  InvertRectArea(&box);
}

// This asks for a redraw but leaves `modified` alone; commands that change the report set that
// flag themselves.
void MarkViewChanged(Handle context) {
  VTAreaContext* c = VTContext(context);
  c->contentDirty = c->contentChanged = 1;
}

// The margins noted before a change of the page area, compared after it:
// the content follows when the user agrees.
void FollowMargins(Handle context, int16_t left0, int16_t top0) {
  // The caller reads the margins, changes the page area and has the page metrics recomputed before
  // coming here, otherwise both readings agree and nothing follows. If the left margin goes from
  // 20 to 0, the content shifts by 0 - 20 = -20.
  int16_t left, top;
  VTGetMargins(context, &left, &top);
  if (left == left0 && top == top0) return;
  // The three choices start switched on and go to the dialog by address, so its answer decides
  // which kinds of content move.
  bool objects = true, sections = true, guides = true;
  if (VTAskAdjustContent(context, &objects, &sections, &guides) != 1) return;
  // The content keeps its place on the paper: it moves as the origin does.
  VTShiftReport(context, int16_t(left - left0), int16_t(top - top0), objects, sections, guides);
}

void ShowResultAlert(int32_t code) {
  Str255 text;
  VTPluginString(text, kVTPluginStrings, kResultAlertItem);
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", code);
  Str255 out{};
  // Copies the text and puts the decimal code in place of each "^0": "Code ^0" with -43 gives
  // "Code -43". A caret followed by something else is copied as it stands, the i < text[0] test
  // keeps the look-ahead within the string, and output stops at 255 characters.
  for (int i = 1; i <= text[0]; ++i) {
    if (text[i] == '^' && i < text[0] && text[i + 1] == '0') {
      for (int k = 0; k < n && out[0] < 255; ++k) out[++out[0]] = uint8_t(digits[k]);
      ++i;
    } else if (out[0] < 255) {
      out[++out[0]] = text[i];
    }
  }
  VTShowAlert(out);
}

void QueryOrSort(Handle context, int16_t code) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  EntryParamBlock b;
  VTClearParamBlock(&b);
  // The stored source value is used only when the data source kind is 1; otherwise the host is
  // given 1.
  b.first = d->dataSourceKind == 1 ? d->sourceValue : int16_t(1);
  // The host call may leave another port current, so the port is noted here and restored
  // afterwards.
  GrafPtr port = CurrentPort();
  (void)VTSendHost(code, &b);
  SetCurrentPort(port);
}

// The object method gets the first chance. When it returns 0 the editing is done and just the menu
// marks need refreshing; otherwise the script is unpacked, its first part is edited in the dialog,
// and the parts are packed and stored again. `which` is 1 for the start script, 2 for the step
// script, and any other value means the end script.
void EditReportScript(Handle context, int16_t which) {
  if (VTCallObjectMethod(context, 5, which, nullptr) == 0) {
    VTRefreshScriptMarks(context, 0);
    return;
  }
  Handle* slot = nullptr;
  VTReportDocument* d = VTDoc(VTContext(context)->document);
  slot = which == 1 ? &d->startScript : which == 2 ? &d->stepScript : &d->endScript;
  Handle script = *slot;
  Handle parts[4] = {};
  if (VTUnpackTextBlock(&script, parts) == 0) {
    Handle edited = nullptr;
    if (VTAskScript(context, int16_t(which + 2), parts[0], &edited) == 1) {
      VTSetTextPart(parts, edited);
      VTFreeHandle(&edited);
      VTContext(context)->modified = 1;
    }
    // Packing runs after a cancelled dialog too, which puts the unedited parts back together.
    if (VTPackTextBlock(&script, parts, false) == 0) {
      // The document is a relocatable block and the calls above may have moved it, so the slot's
      // address is worked out again before the store.
      d = VTDoc(VTContext(context)->document);
      slot = which == 1 ? &d->startScript : which == 2 ? &d->stepScript : &d->endScript;
      *slot = script;
    }
    for (Handle& p : parts) VTFreeHandle(&p);
  }
  VTRefreshScriptMarks(context, 0);
}

// Returns a result code: VTDoMenuCommand shows an alert for it unless it is 0 or kVTCancelled.
// Items without a case, such as separators, return 0.
int32_t FileCommand(Handle context, int16_t item) {
  VTAreaContext* c = VTContext(context);
  switch (item) {
    case 1: {
      const int16_t error = VTReplaceDocument(context);
      // Replacing the document may move the context block, so the pointer is fetched again before
      // use.
      c = VTContext(context);
      if (error == 0 && c->ownWindow == 3) {
        Str255 title;
        VTPluginString(title, kNewTitleList, kNewTitleItem);
        c->windowTitle[0] = uint8_t(std::min<int>(title[0], 31));
        std::memcpy(c->windowTitle + 1, title + 1, c->windowTitle[0]);
        VTShowFileNameAsTitle(context);
        // Cleared as the last step, so the fresh document and its new title do not count as a
        // change.
        VTContext(context)->modified = 0;
      }
      return 0;
    }
    case 2: {
      Str255 path{};
      int16_t volume = 0;
      return VTLoadReportFile(context, path, &volume);
    }
    // This only raises a flag; the area is not closed while the command is still running.
    case 3: c->closeRequest = 1; return 0;
    case 5: case 6: {
      Str255 path;
      // The name is copied with its length byte because c->fileName lies in a relocatable block
      // that the save may move. Items 5 and 6 share the path and differ in the last argument, 0 or
      // 1.
      std::memcpy(path, c->fileName, size_t(c->fileName[0]) + 1);
      return VTSaveReportFile(context, path, item == 6 ? 1 : 0);
    }
    case 8: return VTAskTextOutput(context);
    case 10: VTEnterPreview(context); return 0;
    case 11: {
      int16_t left0, top0;
      VTGetMargins(context, &left0, &top0);
      if (VTPageSetupDialog(context) == 1) {
        // The metrics must be recomputed before FollowMargins, which reads the new margins and
        // compares them with the pair noted before the dialog.
        VTComputePageMetrics(VTDoc(VTContext(context)->document));
        c = VTContext(context);
        VTUpdateScrollRanges(c);
        c->hScrollDirty = c->vScrollDirty = c->hRulerDirty = c->vRulerDirty = 1;
        FollowMargins(context, left0, top0);
      }
      VTMakeOffscreen(context);
      c = VTContext(context);
      c->contentChanged = 1;
      c->modified = 1;
      return 0;
    }
    case 12: return VTRunToPrinter(context, 3);
    case 14: VTToggleLinkedPreview(context); return 0;
    default: return 0;
  }
}

// Commands here call out to code that may move memory, so the context is fetched again through
// VTContext after such calls instead of using the first pointer.
void EditCommand(Handle context, int16_t item) {
  VTAreaContext* c = VTContext(context);
  switch (item) {
    case 1: {
      const int16_t done = VTUndoLast(context);
      c = VTContext(context);
      c->contentDirty = c->contentChanged = done;
      if (done == 1) c->modified = 1;
      return;
    }
    case 3: VTCutObjects(context); return;
    case 4: (void)VTCopyObjects(context); return;
    case 5: VTPasteObjects(context); return;
    case 6:
      if (VTDeleteSelected(context) > 0) MarkViewChanged(context);
      return;
    case 8: VTSelectAllObjects(context); MarkViewChanged(context); return;
    case 10:
      if (VTDuplicateSelection(context)) {
        MarkViewChanged(context);
        VTContext(context)->modified = 1;
      }
      return;
    case 11: case 12: case 13: VTEditSelectedObject(context, item); return;
    case 16: {
      const int16_t position = VTAskSectionPosition(context);
      // The dialog's answer is used directly as the arranging mode; a value outside 1 to 4 leaves
      // the tabs where they are.
      if (position >= 1 && position <= 4) VTArrangeSectionTabs(context, position);
      return;
    }
    case 17: {
      // The dialog edits a copy, so cancelling leaves the report's table untouched. The undo
      // snapshot is taken after confirmation but before the swap, so it records the old sections;
      // if it fails, the swap does not happen.
      Handle copy = VTCopySectionTable(VTDoc(c->document)->sectionTable);
      if (copy != nullptr && VTAskSectionList(context, 1, copy) == 1 &&
          VTSaveUndoSnapshot(context, kVTUndoSections) != 0) {
        VTSectionTable* t = VTSections(copy);
        // The order counts: compacting moves active break sections to new numbers, and placing the
        // new markers works from neighbouring sections, so it needs the final numbering.
        VTFreeInactiveSectionExtras(t);
        VTCompactBreakSections(t);
        VTPlaceActivatedBreakMarkers(t);
        VTReportDocument* d = VTDoc(VTContext(context)->document);
        VTDisposeSectionTable(d->sectionTable);
        d->sectionTable = copy;
        // The document now owns the copy. Setting it to null keeps the disposal below from freeing
        // the table in use; after a cancel or a failed snapshot the copy is still set and is freed
        // there.
        copy = nullptr;
        VTRefreshSectionMenu(context);
      }
      if (copy != nullptr) VTDisposeSectionTable(copy);
      MarkViewChanged(context);
      VTContext(context)->modified = 1;
      return;
    }
    case 19: case 20: case 21: case 22:
      // Items 19 to 22 become arrangements 1 to 4, so item 20 passes 2.
      if (VTArrangeSelection(context, int16_t(item - 18))) {
        MarkViewChanged(context);
        VTContext(context)->modified = 1;
      }
      return;
    default: return;
  }
}

// The toggles pass the opposite of the current state, and VTSetViewSwitch uses the same item
// numbers to find the field and the menu mark. Moving an item in this menu means changing both
// switches.
void ViewCommand(Handle context, int16_t item) {
  VTAreaContext* c = VTContext(context);
  switch (item) {
    case 1: case 2: {
      int16_t left0, top0;
      VTGetMargins(context, &left0, &top0);
      VTSetOrigin(context, item == 1 ? 1 : 0);
      // VTSetOrigin has already recomputed the page metrics, so the margins compared here are the
      // new ones.
      FollowMargins(context, left0, top0);
      VTMakeOffscreen(context);
      return;
    }
    case 4: VTSetRulersShown(context, c->showRulers ? 0 : 1); return;
    case 7: VTSetViewSwitch(context, item, VTDoc(c->document)->showGrid ? 0 : 1); return;
    case 9: VTSetViewSwitch(context, item, VTDoc(c->document)->guidesShown ? 0 : 1); return;
    case 10: VTSetViewSwitch(context, item, VTDoc(c->document)->guidesLocked ? 0 : 1); return;
    case 12: VTSetViewSwitch(context, item, VTDoc(c->document)->sectionBarsShown ? 0 : 1); return;
    case 13: VTSetViewSwitch(context, item, VTDoc(c->document)->sectionsLocked ? 0 : 1); return;
    case 15: VTSetViewSwitch(context, item, VTDoc(c->document)->showMargins ? 0 : 1); return;
    case 17: VTSetViewSwitch(context, item, VTDoc(c->document)->showObjectFrames ? 0 : 1); return;
    case 18: VTSetViewSwitch(context, item, c->showObjectNumbers ? 0 : 1); return;
    case 19: VTSetViewSwitch(context, item, c->showSourceNames ? 0 : 1); return;
    default: return;
  }
}

void ReportCommand(Handle context, int16_t item) {
  switch (item) {
    case 1:
      // Bit 1 of areaOptions (value 2) turns the dialog's last argument from 1 to 0.
      if (VTAskRecordSource(context, (VTContext(context)->areaOptions & 2) ? 0 : 1) == 1) VTContext(context)->modified = 1;
      return;
    case 2: QueryOrSort(context, EX_SELECTION_QUERY); return;
    case 3: QueryOrSort(context, EX_SELECTION_SORT); return;
    case 5: {
      Handle copy = VTCopySectionTable(VTDoc(VTContext(context)->document)->sectionTable);
      if (copy == nullptr) return;
      // One of the two tables is disposed on either path: the old one when the dialog is
      // confirmed, the copy when it is not.
      if (VTAskSectionList(context, 0, copy) == 1) {
        VTReportDocument* d = VTDoc(VTContext(context)->document);
        VTDisposeSectionTable(d->sectionTable);
        d->sectionTable = copy;
        VTContext(context)->modified = 1;
      } else {
        VTDisposeSectionTable(copy);
      }
      return;
    }
    default: return;
  }
}

}  // namespace

// Rebuilds the context's table from the package's menus. The five title entries come first with
// item 0, so their index equals their strip slot, and the menu items follow. This order matters
// because VTFindCommandEntry returns 0 for "not found": index 0 is always the About title, so a
// real item never gets that index.
void VTBuildCommandTable(Handle context) {
  VTFreeCommandTable(context);
  // Four zeroed bytes make an empty table: a count of 0 and no entries.
  Handle table = AllocZeroedHandle(4);
  if (table == nullptr) return;
  const Handle package = VTContext(context)->package;
  for (int16_t m = 0; m < kStripMenus; ++m) {
    VTCommandEntry title{};
    title.menuId = int16_t(kVTAboutMenu + m);
    title.enabled = 1;
    title.menuIndex = m;
    title.submenuIndex = -1;
    if (!AppendCommandEntry(table, title)) break;
  }
  for (int16_t slot = 0; slot < kStripMenus; ++slot) AppendMenuEntries(package, table, slot);
  for (int16_t slot = kFirstSubmenuSlot; slot <= kLastSubmenuSlot; ++slot) AppendMenuEntries(package, table, slot);
  // The table is attached once it is filled, so lookups never see a half-built one.
  VTContext(context)->commandTable = table;
}

void VTFreeCommandTable(Handle context) { VTFreeHandle(&VTContext(context)->commandTable); }

int32_t VTCommandCount(Handle context) {
  Handle t = VTContext(context)->commandTable;
  if (t == nullptr || HandleByteSize(t) < 4) return 0;
  int32_t count;
  std::memcpy(&count, *t, 4);
  // The stored count is limited to the entries that fit in the handle: a count of 12 in a block
  // with room for 10 gives 10. Handles shorter than the count itself give 0.
  return std::clamp<int32_t>(count, 0, int32_t((HandleByteSize(t) - 4) / sizeof(VTCommandEntry)));
}

// The result points into a relocatable block. Use it at once or copy the entry, since a call that
// moves memory or rebuilds the table makes it stale.
VTCommandEntry* VTCommandAt(Handle context, int32_t index) {
  if (index < 0 || index >= VTCommandCount(context)) return nullptr;
  return reinterpret_cast<VTCommandEntry*>(*VTContext(context)->commandTable + 4) + index;
}

// Searches from the front, so the first match wins. A missing entry and the About title both give
// 0, which is why callers treat an index of 0 or less as "none". Item 0 finds a menu's title
// entry.
int32_t VTFindCommandEntry(Handle context, int16_t menuId, int16_t item) {
  const int32_t count = VTCommandCount(context);
  for (int32_t i = 0; i < count; ++i) {
    const VTCommandEntry* e = VTCommandAt(context, i);
    if (e->menuId == menuId && e->item == item) return i;
  }
  return 0;
}

// When the entry is missing, only *found is written. The other outputs may be null if not wanted;
// `text` needs room for 32 bytes.
void VTGetCommandState(Handle context, int16_t menuId, int16_t item, bool* found, StringPtr text, int16_t* enabled,
                       int16_t* mark) {
  const int32_t at = VTFindCommandEntry(context, menuId, item);
  *found = at > 0;
  if (!*found) return;
  const VTCommandEntry* e = VTCommandAt(context, at);
  if (text) {
    text[0] = uint8_t(std::min<int>(e->itemText[0], 31));
    std::memcpy(text + 1, e->itemText + 1, text[0]);
  }
  if (enabled) *enabled = e->enabled;
  if (mark) *mark = e->mark;
}

// Changes the table alone; the menu itself catches up when the strip is next tracked. With item 0
// it switches a whole title, which VTFindMenuShortcut honours by skipping that menu.
void VTSetCommandEnabled(Handle context, int16_t menuId, int16_t item, bool enabled) {
  const int32_t at = VTFindCommandEntry(context, menuId, item);
  if (at <= 0) return;
  VTCommandAt(context, at)->enabled = enabled ? 1 : 0;
  BumpMenuStamp(context);
}

// A mark set on an item that opens a submenu stays in the table, because VTRefreshMenuItems does
// not write it to the menu.
void VTSetCommandMark(Handle context, int16_t menuId, int16_t item, uint8_t mark) {
  const int32_t at = VTFindCommandEntry(context, menuId, item);
  if (at <= 0) return;
  VTCommandAt(context, at)->mark = mark;
  BumpMenuStamp(context);
}

// Copies text, enabled state and mark from this context's table into the package's menus. Items
// without a table entry keep what they have.
void VTRefreshMenuItems(Handle context) {
  const Handle package = VTContext(context)->package;
  for (int16_t slot = 0; slot < 32; ++slot) {
    MenuHandle menu = VTPackage(package)->menus[slot];
    if (menu == nullptr) continue;
    const int16_t id = MenuRecordId(menu), items = MenuItemCount(menu);
    for (int16_t item = 1; item <= items; ++item) {
      const int32_t at = VTFindCommandEntry(context, id, item);
      if (at <= 0) continue;
      // The entry is copied because the menu calls below may move memory and leave a pointer into
      // the table stale.
      VTCommandEntry e = *VTCommandAt(context, at);
      e.itemText[0] = uint8_t(std::min<int>(e.itemText[0], 31));
      menu = VTPackage(package)->menus[slot];
      WriteMenuItemText(menu, item, e.itemText);
      if (e.enabled) UndimMenuItem(menu, item);
      else DimMenuItem(menu, item);
      // The mark of a submenu item is the submenu's id; overwriting it would cut the item off from
      // its submenu.
      if (GetMenuItemKey(menu, item) != kHierarchicalKey) SetMenuItemMark(menu, item, uint8_t(e.mark));
    }
  }
}

// Returns the packed command of the first enabled item with this key, or 0. The About menu and the
// submenus are not searched.
int32_t VTFindMenuShortcut(uint8_t character, uint16_t modifiers, Handle context) {
  if (!(modifiers & kMenuCommandMask)) return 0;
  uint8_t small, capital;
  if (character >= 'a' && character <= 'z') {
    small = character;
    capital = uint8_t(character - 32);
  } else {
    capital = character;
    small = uint8_t(character + 32);
  }
  // For letters, the case stored as the item's key tells whether Shift is needed: a capital is
  // Command alone, a small letter is Command-Shift. The typed case is ignored, so 's' with Command
  // looks for 'S', and with Shift added for 's'.
  const uint8_t wanted = (modifiers & kMenuShiftMask) ? small : capital;
  const Handle package = VTContext(context)->package;
  for (int16_t slot = 1; slot < kStripMenus; ++slot) {
    const int16_t id = int16_t(kVTAboutMenu + slot);
    const int32_t title = VTFindCommandEntry(context, id, 0);
    // A disabled title turns off the shortcuts of its whole menu.
    if (title > 0 && VTCommandAt(context, title)->enabled == 0) continue;
    MenuHandle menu = VTPackage(package)->menus[slot];
    if (menu == nullptr) continue;
    const int16_t items = MenuItemCount(menu);
    for (int16_t item = 1; item <= items; ++item) {
      const uint8_t key = GetMenuItemKey(menu, item);
      if (key == kHierarchicalKey || key == 0 || key != wanted) continue;
      const int32_t at = VTFindCommandEntry(context, id, item);
      // The enabled state comes from the table, not the menu, since the menu may not have been
      // refreshed since the last change.
      if (at <= 0 || VTCommandAt(context, at)->enabled == 0) continue;
      return (int32_t(id) << 16) | item;
    }
  }
  return 0;
}

void VTFlashMenuTitle(int32_t command, Handle context) {
  const VTAreaContext& c = *VTContext(context);
  const int16_t m = int16_t(MenuOfCommand(command) - kVTAboutMenu);
  if (!c.showMenuStrip || m < 0 || m >= kStripMenus) return;
  VTRect titles[kStripMenus];
  StripTitleRects(context, titles);
  // Titles the strip does not show have null rectangles and are not flashed.
  if (titles[m].right <= titles[m].left) return;
  InvertTitle(titles[m]);
  // Five ticks, about a twelfth of a second, keep the inverted title visible.
  DelayTicks(5);
  InvertTitle(titles[m]);
}

// Shows the menu under its title and returns the packed choice, whose menu id may be that of the
// submenu. Title boxes are local coordinates, so the area's port has to be current for the
// conversion to screen coordinates.
int32_t VTPopUpStripMenu(Handle context, VTRect title, int16_t menuIndex) {
  const Handle package = VTContext(context)->package;
  MenuHandle menu = VTPackage(package)->menus[menuIndex];
  if (menu == nullptr) return 0;
  const int16_t id = MenuRecordId(menu);
  const int16_t submenu = id == kVTEditMenu ? kVTSectionsMenu : id == kVTViewMenu ? kVTUnitsMenu
                        : id == kVTReportMenu ? kVTScriptsMenu : int16_t(0);
  const int16_t subSlot = submenu ? MenuSlotOf(package, submenu) : int16_t(-1);
  // The menu and its submenu have to be in the menu list while the pop-up runs, or the submenu
  // could not open. Both are taken out again by id before returning.
  InsertHierarchicalMenu(menu);
  if (subSlot >= 0) InsertHierarchicalMenu(VTPackage(package)->menus[subSlot]);
  Point where{int16_t(title.bottom + 1), int16_t(title.left + 1)};
  LocalToGlobalPoint(&where);
  const int32_t choice = PopUpMenuChoice(menu, where, 1, VTSystemFontNumber(), -9, false);
  // A click on the strip that closed the menu is not a new click.
  EventRecord up{}, down{};
  // EventAvailable only looks at the queue. The two events are removed only if the click lies in
  // the strip; a click elsewhere stays queued and keeps its effect.
  if (EventAvailable(EventMaskOf(kMouseUp), &up) && EventAvailable(EventMaskOf(kMouseDown), &down)) {
    Point local = down.point;
    GlobalToLocalPoint(&local);
    if (InTitle(local, VTMenuStripRect(*VTContext(context)))) {
      (void)NextEvent(EventMaskOf(kMouseUp), &up);
      (void)NextEvent(EventMaskOf(kMouseDown), &down);
    }
  }
  if (subSlot >= 0) RemoveMenuFromBar(submenu);
  RemoveMenuFromBar(id);
  return choice;
}

void VTTrackMenuStrip(Handle context, Point where) {
  VTAreaContext* c = VTContext(context);
  if (!c->showMenuStrip) return;
  VTPackageGlobals* g = VTPackage(c->package);
  // The menus are shared but each context has its own table, so they may hold another area's
  // state. With the package at 7 and this area at 5, the table is written out and both become 8;
  // an area still at 7 then differs and rewrites the menus on its own next click.
  if (c->menuStamp != g->currentMenuStamp) {
    VTRefreshMenuItems(context);
    g = VTPackage(VTContext(context)->package);
    ++g->currentMenuStamp;
    VTContext(context)->menuStamp = g->currentMenuStamp;
  }
  VTRect titles[kStripMenus];
  StripTitleRects(context, titles);
  int16_t shown = -1;
  int32_t chosen = 0;
  Point mouse = where;
  bool first = true;
  // The first pass uses the click's own point, so a short click works even if the button is
  // already up. In a do loop `continue` goes on to the MouseStillDown test, so resting on one
  // title does not reopen its menu and releasing the button ends the loop.
  do {
    if (!first) GetMousePoint(&mouse);
    first = false;
    int16_t under = -1;
    for (int16_t m = 0; m < kStripMenus; ++m)
      if (titles[m].right > titles[m].left && InTitle(mouse, titles[m])) under = m;
    if (under == shown) continue;
    if (shown >= 0) InvertTitle(titles[shown]);
    shown = under;
    if (shown < 0) continue;
    InvertTitle(titles[shown]);
    chosen = VTPopUpStripMenu(context, titles[shown], shown);
    if (chosen > 0xFFFF) break;
  } while (MouseStillDown());
  // One title at most is inverted at a time; it is restored before the command runs, which may
  // open a dialog or change the strip.
  if (shown >= 0) InvertTitle(titles[shown]);
  if (chosen > 0xFFFF) (void)VTDoMenuCommand(context, chosen, 0);
}

// Calls the event method, then runs either the statements attached to the entry or the built-in
// command, shows an alert for a failing result and calls the event method again. Attached
// statements replace the built-in command and return before the second call. A non-zero `direct`
// bypasses them. Returns 0 only for an unknown menu.
int16_t VTDoMenuCommand(Handle context, int32_t command, int16_t direct) {
  const int16_t menu = MenuOfCommand(command), item = ItemOfCommand(command);
  const int32_t number = VTMenuCommandNumber(command);
  auto callEventMethod = [&](int32_t event) {
    const VTAreaContext& c = *VTContext(context);
    if (c.eventMethodName[0] == 0) return;
    // The name is copied out of the context, which may move or change while the method runs.
    uint8_t name[32];
    std::memcpy(name, c.eventMethodName, sizeof name);
    VTCallEventMethod(name, c.reference, event, number);
  };
  callEventMethod(kEventMenuBefore);
  if (direct == 0) {
    const int32_t at = VTFindCommandEntry(context, menu, item);
    if (at > 0 && VTCommandAt(context, at)->statements[0] > 0) {
      // A copy: the statements may change the table while they run.
      uint8_t statements[32];
      std::memcpy(statements, VTCommandAt(context, at)->statements, sizeof statements);
      // Limits the length to the 31 characters the local buffer holds after its length byte.
      statements[0] = uint8_t(std::min<int>(statements[0], 31));
      Handle text = AllocHandle(statements[0]);
      if (text != nullptr) {
        std::memcpy(*text, statements + 1, statements[0]);
        VTRunStatements(text);
        FreeHandle(text);
      }
      return 1;
    }
  }
  int32_t result = 0;
  switch (menu) {
    case kVTAboutMenu: (void)VTAboutDialog(VTContext(context)->package); break;
    case kVTFileMenu: result = FileCommand(context, item); break;
    case kVTEditMenu: EditCommand(context, item); break;
    case kVTViewMenu: ViewCommand(context, item); break;
    case kVTReportMenu: ReportCommand(context, item); break;
    // Sections count from 0 and menu items from 1, so item 1 edits section 0, matching
    // VTRefreshSectionMenu.
    case kVTSectionsMenu: (void)VTEditSectionOptions(context, int16_t(item - 1)); break;
    case kVTScriptsMenu:
      if (item >= 1 && item <= 3) EditReportScript(context, item);
      break;
    case kVTUnitsMenu:
      if (item >= 1 && item <= 3) VTSetUnit(context, item);
      break;
    default: SysBeep(10); return 0;
  }
  if (result != 0 && result != kVTCancelled) ShowResultAlert(result);
  callEventMethod(kEventMenuAfter);
  return 1;
}

void VTSetOrigin(Handle context, int16_t usePaperRect) {
  VTAreaContext* c = VTContext(context);
  VTReportDocument* d = VTDoc(c->document);
  d->usePaperRect = usePaperRect;
  c->hScrollDirty = c->vScrollDirty = c->hRulerDirty = c->vRulerDirty = 1;
  c->contentDirty = c->contentChanged = c->modified = 1;
  // The metrics depend on usePaperRect, so they are computed after it is set; FollowMargins relies
  // on that.
  VTComputePageMetrics(d);
  VTSetCommandMark(context, kVTViewMenu, 1, usePaperRect == 1 ? kVTCheckMark : 0);
  VTSetCommandMark(context, kVTViewMenu, 2, usePaperRect == 0 ? kVTCheckMark : 0);
}

void VTSetRulersShown(Handle context, int16_t shown) {
  VTAreaContext* c = VTContext(context);
  c->showRulers = shown;
  // Before the area is set up there is no layout to redo, so just the flags and the mark change.
  // Otherwise the layout comes first, and the offscreen and the scroll ranges follow from it.
  if (c->setUp) {
    VTLayoutArea(c, false);
    VTMakeOffscreen(context);
    VTUpdateScrollRanges(VTContext(context));
  }
  c = VTContext(context);
  c->hScrollDirty = c->vScrollDirty = c->hRulerDirty = c->vRulerDirty = 1;
  c->contentDirty = c->contentChanged = 1;
  VTSetCommandMark(context, kVTViewMenu, 4, shown ? kVTCheckMark : 0);
}

// `unit` doubles as the item number in the units menu, so exactly one of the three items ends up
// checked when it is 1 to 3.
void VTSetUnit(Handle context, int16_t unit) {
  VTAreaContext* c = VTContext(context);
  VTReportDocument* d = VTDoc(c->document);
  VTSetUnitKind(d, unit);
  c->hRulerDirty = c->vRulerDirty = 1;
  c->contentDirty = c->contentChanged = 1;
  VTComputePageMetrics(d);
  for (int16_t item = 1; item <= 3; ++item)
    VTSetCommandMark(context, kVTUnitsMenu, item, item == unit ? kVTCheckMark : 0);
}

void VTSetViewSwitch(Handle context, int16_t item, int16_t value) {
  VTAreaContext* c = VTContext(context);
  VTReportDocument* d = VTDoc(c->document);
  int16_t* field = nullptr;
  // `always` redraws even when the value stays the same. `quiet` is for the two locks, which need
  // no redraw. The menu mark is set in either case.
  bool always = false, quiet = false;
  switch (item) {
    case 7: field = &d->showGrid; break;
    case 9: field = &d->guidesShown; break;
    case 10: field = &d->guidesLocked; quiet = true; break;
    case 12: field = &d->sectionBarsShown; break;
    case 13: field = &d->sectionsLocked; quiet = true; break;
    case 15: field = &d->showMargins; break;
    case 17: field = &d->showObjectFrames; always = true; break;
    case 18: field = &c->showObjectNumbers; always = true; break;
    case 19: field = &c->showSourceNames; always = true; break;
    default: return;
  }
  // `field` points into a relocatable block, so it is read and written here before other calls are
  // made.
  const bool changed = *field != value;
  *field = value;
  if (!quiet && (always || changed)) c->contentDirty = c->contentChanged = 1;
  VTSetCommandMark(context, kVTViewMenu, item, value ? kVTCheckMark : 0);
}

// Checks the menu item of a script that has content; `which` picks one script, 0 refreshes all
// three. A script counts as filled when one of its first three parts is not empty, and the fourth
// is not considered.
void VTRefreshScriptMarks(Handle context, int16_t which) {
  for (int16_t s = 1; s <= 3; ++s) {
    if (which != 0 && which != s) continue;
    VTReportDocument* d = VTDoc(VTContext(context)->document);
    Handle script = s == 1 ? d->startScript : s == 2 ? d->stepScript : d->endScript;
    bool any = false;
    if (script != nullptr) {
      Handle parts[4] = {};
      if (VTUnpackTextBlock(&script, parts) == 0) {
        for (int p = 0; p < 3; ++p) any = any || (parts[p] != nullptr && HandleByteSize(parts[p]) > 0);
        // Unpacking was needed just to look at the parts, so they are packed again and the
        // resulting handle is stored through a freshly fetched document pointer.
        if (VTPackTextBlock(&script, parts, false) == 0) {
          d = VTDoc(VTContext(context)->document);
          (s == 1 ? d->startScript : s == 2 ? d->stepScript : d->endScript) = script;
        }
        for (Handle& p : parts) VTFreeHandle(&p);
      }
    }
    VTSetCommandMark(context, kVTScriptsMenu, s, any ? kVTCheckMark : 0);
  }
}

void VTRefreshSectionMenu(Handle context) {
  const VTReportDocument* d = VTDoc(VTContext(context)->document);
  if (d->sectionTable == nullptr) return;
  for (int16_t s = 0; s < kVTSectionCount; ++s) {
    // The table is looked up anew in each pass, so no reference is carried over from one section
    // to the next.
    const VTSectionTable& t = *VTSections(VTDoc(VTContext(context)->document)->sectionTable);
    const int32_t at = VTFindCommandEntry(context, kVTSectionsMenu, int16_t(s + 1));
    if (at <= 0) continue;
    VTCommandEntry* e = VTCommandAt(context, at);
    e->enabled = t.records[s].sectionActive ? 1 : 0;
    const uint8_t* label = t.labels[s].text;
    e->itemText[0] = uint8_t(std::min<int>(label[0], 31));
    std::memcpy(e->itemText + 1, label + 1, e->itemText[0]);
    // 0xC9 is the ellipsis in Mac Roman. It is added when there is room: a 4-character label
    // becomes 5 long, a 30-character one fills the text to 31, and one of 31 or more goes without.
    if (label[0] <= 30) e->itemText[++e->itemText[0]] = 0xC9;
  }
  BumpMenuStamp(context);
}

// Moves the chosen kinds of content by dh and dv. Active section markers shift vertically only,
// top and bottom alike, so their height stays the same. Redraw and modified flags are set when
// something counted as changed.
void VTShiftReport(Handle context, int16_t dh, int16_t dv, bool objects, bool sections, bool guides) {
  bool changed = false;
  VTReportDocument* d = VTDoc(VTContext(context)->document);
  if (sections && d->sectionTable != nullptr) {
    for (VTSectionRecord& r : VTSections(d->sectionTable)->records) {
      if (!r.sectionActive) continue;
      r.markerRect.top = int16_t(r.markerRect.top + dv);
      r.markerRect.bottom = int16_t(r.markerRect.bottom + dv);
      changed = true;
    }
  }
  if (guides && d->guideList != nullptr) {
    const int32_t count = VTGuideCount(d->guideList);
    for (int32_t i = 0; i < count; ++i) {
      int16_t vh[2];
      // The list is a 4-byte count followed by pairs of 16-bit values, vertical first. A non-zero
      // first value makes it a guide at that height, moved by dv; otherwise a non-zero second
      // value is moved by dh. With dv = 5, the pair (10, 0) becomes (15, 0), while (0, 0) is left
      // alone.
      std::memcpy(vh, *d->guideList + 4 + 4 * i, 4);
      if (vh[0] != 0 && dv != 0) {
        vh[0] = int16_t(vh[0] + dv);
        changed = true;
      } else if (vh[1] != 0 && vh[0] == 0 && dh != 0) {
        vh[1] = int16_t(vh[1] + dh);
        changed = true;
      }
      std::memcpy(*d->guideList + 4 + 4 * i, vh, 4);
    }
  }
  if (objects && VTMoveAllObjects(context, dh, dv)) changed = true;
  if (changed) {
    // The context is fetched after VTMoveAllObjects, which may have moved it.
    VTAreaContext* c = VTContext(context);
    c->contentDirty = c->contentChanged = c->modified = 1;
  }
}
