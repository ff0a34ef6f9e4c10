// Clicks, keys, type-ahead, in-place editing and the dialog buttons of
// hierarchical lists.
//
// The in-place editor is a text-edit record over the current row's text; the
// item it edits is remembered beside it, so a close that comes after the
// current row moved (selecting, rebuilding) still stores the text in the item
// that was being edited, and not at all when that item left the list.
#include <algorithm>
#include <cstring>
#include <vector>

#include "forms/lists/hlist_display.h"
#include "forms/lists/hlist_display_internal.h"
#include "foundation/memory/bits.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/text_compare.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/string_lists.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/dialog_resources.h"
#include "platform/tbx/text_edit_selection_keys.h"
#include "platform/time/clock.h"

using namespace hlist_display;

namespace {

// Turns mouse and key events into changes of a list's current row, its expanded items and the text
// of one edited item. HListKey sends a key to EditingKey while an editor is open and to ListKey
// otherwise; HListClick first serves the scroll bar, then the open editor, then the rows. Both
// bring the rows up to date before using row numbers, because an edit or a toggle can change which
// item a row holds. Opening an editor sets the list's editRecord and adds an entry to gSessions,
// and DisposeEditor removes both together. Closing stores the text before disposing, while
// cancelling only disposes.
constexpr int16_t kHomeKey = 1;
constexpr int16_t kEndKey = 4;
constexpr int16_t kBackspaceKey = 8;
constexpr int16_t kPageUpKey = 11;
constexpr int16_t kPageDownKey = 12;
constexpr int16_t kReturnKey = 13;
constexpr int16_t kEnterKey = 3;
constexpr int16_t kEscapeKey = 27;
// The four arrow codes must stay consecutive from Left to Down: HListKey tests them as one range.
constexpr int16_t kLeftKey = 28;
constexpr int16_t kRightKey = 29;
constexpr int16_t kUpKey = 30;
constexpr int16_t kDownKey = 31;
constexpr int16_t kDeleteKey = 127;

// Three quarters of a second at 60 ticks a second; a longer gap between two keys starts a new
// search text.
constexpr uint32_t kTypeAheadPause = 45;  // ticks
constexpr uint8_t kTypeAheadLength = 10;  // characters
constexpr int16_t kButtonTitles = 70;     // string list: 3 "open", 4 "close"

// The item each open editor edits.
struct EditSession {
  HList* list;
  Handle item;
};
// Holds at most one entry per list, since HListBeginEdit refuses a list that already has an
// editor. Adding or erasing an entry can move the others, so a pointer from SessionOf must not be
// kept across either.
std::vector<EditSession> gSessions;

// The type-ahead buffer, shared by every list.
Str255 gTypeAhead = {0};
uint32_t gTypeAheadTicks = 0;

Handle ParentItem(Handle h) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->parent)); }
// Tests the tree, not the rows: a collapsed item with children answers true although none of them
// has a row.
bool HasChildItems(Handle h) { return HItem(h) != nullptr && HItem(h)->firstChild != 0; }

EditSession* SessionOf(const HList* list) {
  for (EditSession& s : gSessions) {
    if (s.list == list) return &s;
  }
  return nullptr;
}

// Must run whenever an editor goes away. SessionOf returns the first match, so an entry left
// behind would make the list's next editor store its text in the earlier item.
void EndSession(const HList* list) {
  gSessions.erase(std::remove_if(gSessions.begin(), gSessions.end(), [&](const EditSession& s) { return s.list == list; }),
                  gSessions.end());
}

// Searches from the list's first item, so an item counts even when a collapsed parent keeps it out
// of the rows.
bool InTree(HList* list, Handle item) {
  bool found = false;
  Handle parent = nullptr;
  HListFindPredecessor(list->firstItem, item, &parent, &found);
  return found;
}

// The editor's text as a string of at most 255 characters.
void EditorText(TextEditRecord* te, Str255 text) {
  // The length byte of a Str255 cannot hold more than 255, so a text of 300 bytes is stored as its
  // first 255.
  const int32_t n = std::min<int32_t>(te->teLength, 255);
  text[0] = uint8_t(n);
  if (n > 0) std::memcpy(text + 1, *TextEditTextHandle(te), size_t(n));
}

// Stores the editor's text in the item it edits; false when that item is gone.
bool StoreEditorText(HList* list) {
  EditSession* session = SessionOf(list);
  // The remembered handle is used only after it has been found in the tree again, because the item
  // may have been removed while its editor was open.
  if (list->editRecord == nullptr || session == nullptr || !InTree(list, session->item)) return false;
  Str255 text;
  EditorText(list->editRecord, text);
  HListSetItemText(list, session->item, text);
  return true;
}

// Drops the editor without storing anything; a caller that wants the text calls StoreEditorText
// first. Does nothing when no editor is open.
void DisposeEditor(HList* list) {
  TextEditRecord* te = list->editRecord;
  if (te == nullptr) return;
  // Taken before the record is disposed, as the rectangle lives inside it. The two extra pixels
  // match the margin in which clicks count as the editor's.
  const Rect area = Grown(te->viewRect, 2);
  list->editRecord = nullptr;
  EndSession(list);
  TextEditDispose(te);
  if (CurrentWindow() != nullptr) InvalRect(&area);
}

// Up, Down, Page Up, Page Down: the highlight moves to the new row.
void MoveCurrentRow(HList* list, int16_t row) {
  list->userChanged = 1;
  const int16_t old = list->currentRow;
  HListDrawRowState(list, old, false);
  list->currentRow = row;
  HListDrawRowState(list, row, true);
  HListScrollToCurrent(list, true);
  HListUpdateDialogButtons(list, CurrentWindow());
}

bool EnterableForEditing(HList* list) {
  const Handle item = HListCurrentItem(list);
  return item != nullptr && HItem(item)->enterable && list->editAllowed;
}

// The rows of the type-ahead's group: the current item's children when it is
// open, else its siblings. Rows deeper than the group are passed over (an
// open sibling's children), so every member of the group is seen.
void TypeAheadSearch(HList* list) {
  const Handle current = HListCurrentItem(list);
  if (current == nullptr) return;
  const Handle groupParent = (HasChildItems(current) && HItem(current)->expanded) ? current : ParentItem(current);
  // An open item's children follow it directly, so the scan can start one row below the parent;
  // for top-level items it starts at row 1. A parent without a row ends the search.
  const int16_t parentRow = groupParent == nullptr ? 0 : RowOfItem(list, groupParent);
  if (groupParent != nullptr && parentRow == 0) return;
  const int16_t groupDepth = groupParent == nullptr ? 0 : int16_t(HItem(groupParent)->depth + 1);
  int16_t best = 0;
  for (int32_t row = parentRow + 1; row <= list->rowCount; ++row) {
    const Handle h = HListRowItem(list, int16_t(row));
    // The order of these two tests matters: a deeper row also has another parent, and would end
    // the scan at the first open sibling if the parent were compared first.
    if (HItem(h)->depth > groupDepth) continue;
    if (ParentItem(h) != groupParent) break;
    // Picks the smallest text that does not sort before the typed one, whatever order the rows are
    // in. Typing "ca" among "dog", "cat" and "bird" selects "cat"; when every text sorts before
    // the typed one, the current row stays.
    if (NameCompare(HItem(h)->text, gTypeAhead) == kTextBefore) continue;
    if (best == 0 || NameCompare(HItem(h)->text, HItem(HListRowItem(list, best))->text) == kTextBefore) {
      best = int16_t(row);
    }
  }
  if (best == 0 || best == list->currentRow) return;
  HListDrawRowState(list, list->currentRow, false);
  list->currentRow = best;
  HListDrawRowState(list, best, true);
  HListScrollToCurrent(list, true);
}

void TypeAhead(HList* list, uint8_t character, uint32_t ticks) {
  // The difference is taken from the larger value, so an event stamped earlier than the last one
  // gives a small gap instead of wrapping to a huge unsigned number. With the last key at 1000, a
  // key at 1040 extends the text and one at 1046 starts afresh.
  const uint32_t gap = ticks >= gTypeAheadTicks ? ticks - gTypeAheadTicks : gTypeAheadTicks - ticks;
  if (gap > kTypeAheadPause) gTypeAhead[0] = 0;
  gTypeAheadTicks = ticks;
  // Once ten characters are held, further ones are ignored, yet each still renews the time above,
  // so the text is cleared only after a real pause.
  if (gTypeAhead[0] < kTypeAheadLength) gTypeAhead[++gTypeAhead[0]] = character;
  TypeAheadSearch(list);
  list->userChanged = 1;
}

bool InFilter(const HList* list, uint8_t character) {
  return BitTestFromEnd(list->filterSet, character, int32_t(sizeof list->filterSet));
}

// Returns true when the editor consumed the key, including one refused with a beep. textChanged is
// set only for deletions and accepted characters, not for caret movement, Return or Escape.
bool EditingKey(HList* list, int16_t key, uint16_t modifiers, bool* textChanged) {
  TextEditRecord* te = list->editRecord;
  switch (key) {
    case kHomeKey:
    case kEndKey:
    case kLeftKey:
    case kRightKey:
    case kUpKey:
    case kDownKey:
      HListScrollToCurrent(list, true);
      TextEditKeyWithSelection(key, int16_t(modifiers), te);
      return true;
    case kBackspaceKey:
    case kDeleteKey:
      HListScrollToCurrent(list, true);
      if (key == kDeleteKey) {
        // Forward delete: the character after an insertion point goes.
        if (te->selStart == te->selEnd) TextEditSelect(te->selStart, NextCharOffset(te->selStart, te), te);
        // An existing selection is deleted as it stands. With the caret at 3 before a one-byte
        // character, 3 to 4 has just been selected and goes.
        TextEditDelete(te);
        TextEditUpdate(&te->viewRect, te);
      } else {
        TextEditKeyWithSelection(key, int16_t(modifiers), te);
      }
      *textChanged = true;
      return true;
    case kPageUpKey:
    // Left untaken, so the page keys neither move the caret nor scroll the list while text is
    // being edited.
    case kPageDownKey:
      return false;
    case kReturnKey:
      // Return keeps the text, Escape below discards it; both end the editor, so te must not be
      // used afterwards.
      HListCloseEdit(list);
      return true;
    case kEscapeKey:
      HListCancelEdit(list);
      return true;
    default:
      if (key < 0 || key > 255) return false;
      // Tested before the control-character check, so with a filter on, a control code outside the
      // set beeps and is consumed, while without a filter it is returned as not taken.
      if (list->filterOn && !InFilter(list, uint8_t(key))) {
        SysBeep(8);
        return true;
      }
      if (key < 32) return false;
      TextEditKey(key, te);
      *textChanged = true;
      return true;
  }
}

// Runs only without an open editor and on up-to-date rows. A false answer means the list did not
// use the key, as with Up on the first row or Down on the last.
bool ListKey(HList* list, int16_t key, uint16_t modifiers, uint32_t ticks) {
  const int16_t current = list->currentRow;
  switch (key) {
    case kHomeKey:
      list->firstVisibleRow = 0;
      list->currentRow = list->rowCount > 0 ? 1 : 0;
      if (ControlHandle bar = ScrollBarOf(list)) SetControlRecordValue(bar, 0);
      HListDraw(list);
      return true;
    case kEndKey:
      // Puts the last row at the bottom: with 50 rows and 12 fitting, firstVisibleRow becomes 38
      // and rows 39 to 50 show. A list shorter than its rectangle stays at 0.
      list->firstVisibleRow = int16_t(std::max(0, list->rowCount - WholeRows(list)));
      list->currentRow = list->rowCount;
      if (ControlHandle bar = ScrollBarOf(list)) SetControlRecordValue(bar, list->firstVisibleRow);
      HListDraw(list);
      return true;
    case kPageUpKey:
      if (current < 2) return false;
      // Paging moves one row less than a page, so one row of context remains: with pageRows 10,
      // row 25 goes to 16 here and to 34 with Page Down. Both results are clamped to existing
      // rows.
      MoveCurrentRow(list, int16_t(std::max(1, current - list->pageRows + 1)));
      return true;
    case kPageDownKey:
      if (current >= list->rowCount) return false;
      MoveCurrentRow(list, int16_t(std::min<int32_t>(list->rowCount, current + list->pageRows - 1)));
      return true;
    case kReturnKey:
      if ((modifiers & kCommandKey) == 0 || !EnterableForEditing(list)) return false;
      HListBeginEdit(list);
      return true;
    case kLeftKey:
    case kRightKey: {
      const Handle item = HListCurrentItem(list);
      if (item == nullptr || !HasChildItems(item)) return false;
      // Left and Right do the same thing: either one opens a closed item and closes an open one.
      HListToggleCurrent(list);
      return true;
    }
    case kUpKey:
      if (list->rowCount == 0 || current == 1) return false;
      // With no current row, Up enters the list at its last row, and Down, adding 1 to 0, at its
      // first.
      MoveCurrentRow(list, current == 0 ? list->rowCount : int16_t(current - 1));
      return true;
    case kDownKey:
      if (list->rowCount == 0 || current >= list->rowCount) return false;
      MoveCurrentRow(list, int16_t(current + 1));
      return true;
    case kEscapeKey:
      return false;
    default:
      if (key < 32 || key > 255) return false;
      TypeAhead(list, uint8_t(key), ticks);
      return true;
  }
}

// Tracks a press on an item's expand picture (the picture appearance) until
// the button is released; true when it was released over the picture.
bool TrackExpandPicture(HList* list, Handle item, int16_t row) {
  Rect rowRect;
  Point pen;
  RowGeometry(list, row, &rowRect, &pen, false);
  // The area that reacts is two pixels narrower on each side than the picture column and as high
  // as the row; the rectangle used for drawing is separate and centres the picture vertically. A
  // 12-pixel picture in a 20-pixel row starts 4 pixels down.
  const Rect picture{rowRect.top, int16_t(list->contentRect.left + 2), rowRect.bottom,
                     int16_t(list->contentRect.left + list->expandPictureWidth - 2)};
  // The picture for an expanded item directly follows the one for a collapsed item, so the base
  // number must name the collapsed one.
  const int32_t reference = list->expandPictureBase + (HItem(item)->expanded ? 1 : 0);
  const Rect at{int16_t(rowRect.top + (list->rowHeight - list->expandPictureHeight) / 2), picture.left, rowRect.bottom,
                int16_t(picture.left + list->expandPictureWidth)};
  bool inside = true;
  DrawPictureRef(reference, &at, true, true);
  while (MouseStillDown()) {
    Point now{};
    GetMousePoint(&now);
    const bool in = InRect(now, picture);
    // Redraws only when the pointer crosses the edge, which avoids flicker while it moves inside
    // or outside.
    if (in != inside) {
      inside = in;
      EraseRectArea(&at);
      DrawPictureRef(reference, &at, true, inside);
    }
  }
  Point last{};
  // Read once more after the loop, since the pointer may have moved between the last pass and the
  // release; this position decides the answer.
  GetMousePoint(&last);
  inside = InRect(last, picture);
  EraseRectArea(&at);
  DrawPictureRef(reference, &at, true, false);
  return inside;
}

// A null title leaves the title alone. State and title are set only when they differ, so calling
// this after every row change does not redraw unchanged buttons.
void SetButton(WindowPtr dialog, int16_t item, bool enabled, ConstStringPtr title) {
  if (dialog == nullptr || item <= 0) return;
  int16_t type = 0;
  Rect box{};
  if (!GetDialogItem(dialog, item, &type, &box)) return;
  // The dialog's button is the control that covers the item's box; a plain
  // layer dialog has none, and only its item text follows.
  for (ControlHandle c = FirstWindowControl(dialog); c != nullptr; c = NextWindowControl(c)) {
    // The control is recognised by having exactly the item's rectangle; one that is off by a pixel
    // is not found, and the item's text is used instead.
    if (std::memcmp(&c->rect, &box, sizeof box) != 0) continue;
    const uint8_t hilite = enabled ? 0 : kControlInactive;
    if (c->hilite != hilite) HiliteControlRecord(c, hilite);
    // Comparing title[0] + 1 bytes includes the length byte, so "Open" and "Opened" count as
    // different.
    if (title != nullptr && std::memcmp(c->title, title, size_t(title[0]) + 1) != 0) SetControlTitleText(c, title);
    return;
  }
  if (title == nullptr) return;
  Str255 now;
  GetDialogItemText(dialog, item, now);
  if (std::memcmp(now, title, size_t(title[0]) + 1) != 0) SetDialogItemText(dialog, item, title);
}

}  // namespace

namespace hlist_display {

Handle EditedItem(const HList* list) {
  const EditSession* session = list->editRecord != nullptr ? SessionOf(list) : nullptr;
  return session != nullptr ? session->item : nullptr;
}

}  // namespace hlist_display

bool HListIsEditing(HList* list) { return list->editRecord != nullptr; }

// Does nothing without a current item or when an editor is already open. When the text-edit record
// cannot be made, the list stays as it was, because editRecord and the session are set only after
// that.
void HListBeginEdit(HList* list) {
  const Handle item = HListCurrentItem(list);
  if (item == nullptr || list->editRecord != nullptr) return;
  HListUpdateRows(list);  // a rebuild now, not one that closes the new editor
  // Scrolling comes before the geometry is taken, since the editor's rectangle is computed from
  // where the row then stands.
  HListScrollToCurrent(list, true);
  Rect rowRect;
  Point pen;
  RowGeometry(list, list->currentRow, &rowRect, &pen, true);
  Rect r{rowRect.top, pen.h, rowRect.bottom, int16_t(list->contentRect.right - 2)};
  if (!PictureLook(list) && list->hasChildRows) r.left = rowRect.left;
  // Deep indentation can push the text start past the right edge; the editor then still gets a
  // width of one pixel.
  if (r.right <= r.left) r.right = int16_t(r.left + 1);
  TextEditRecord* te = TextEditNewStyled(&r, &r);
  if (te == nullptr) return;
  TextEditStyle style{};
  style.font = list->fontNumber;
  style.size = list->fontSize;
  TextEditSetStyle(kTextEditFont | kTextEditSize | kTextEditFace, &style, false, te);
  const ConstStringPtr text = HItem(item)->text;
  TextEditSetText(text + 1, text[0], te);
  // The first line's baseline on the row's: leading + ascent below its top.
  if (!te->lineAscents.empty()) {
    // With leading 2, row ascent 12 and a first line ascent of 11, the text moves down 3 pixels.
    // Only destRect moves; viewRect, which clips and takes the clicks, stays on the row.
    const int16_t dv = int16_t(list->fontLeading + list->fontAscent - te->lineAscents[0]);
    te->destRect.top = int16_t(te->destRect.top + dv);
    te->destRect.bottom = int16_t(te->destRect.bottom + dv);
    TextEditRelayout(te);
  }
  list->editRecord = te;
  gSessions.push_back({list, item});
  TextEditSelect(0, te->teLength, te);
  TextEditActivate(te);
  HListDraw(list);
}

// Stores the text but leaves the editor open, unlike HListCloseEdit. The flag must be set before
// the rows are updated, as a rebuild would otherwise close the editor, and the former value is put
// back on every path.
void HListStoreEdit(HList* list) {
  const bool keep = list->keepEditOnRebuild;
  list->keepEditOnRebuild = 1;  // the text changed, not the rows
  if (StoreEditorText(list)) {
    HListUpdateRows(list);
    list->userChanged = 1;
  }
  list->keepEditOnRebuild = keep;
}

void* HListCloseEdit(HList* list) {
  if (list->editRecord == nullptr) return list->ownerObject;
  EditSession* session = SessionOf(list);
  // Copied out of the session because the item is still needed after the store, and DisposeEditor
  // erases the entry.
  const Handle item = session != nullptr ? session->item : nullptr;
  if (StoreEditorText(list)) {
    list->editedRow = RowOfItem(list, item);
    list->userChanged = 1;
  }
  // Runs even when nothing could be stored, so an editor whose item has left the list is closed as
  // well.
  DisposeEditor(list);
  return list->ownerObject;
}

void HListCancelEdit(HList* list) { DisposeEditor(list); }

bool HListEndEditOnEvent(HList* list, const EventRecord* event) {
  if (list->editRecord == nullptr) return false;
  if (event->kind == kMouseDown) {
    Point p = event->point;
    GlobalToLocalPoint(&p);
    // A click outside the whole list leaves the editor open, as does one in the editor or its
    // two-pixel margin; only a click elsewhere in the list ends the edit.
    if (!InRect(p, list->objectRect) || InRect(p, Grown(list->editRecord->viewRect, 2))) return false;
  } else if (event->kind == kKeyDown || event->kind == kAutoKey) {
    const int16_t key = int16_t(event->message & 0xFF);
    if (key != kReturnKey && key != kEnterKey) return false;
  } else {
    return false;
  }
  HListCloseEdit(list);
  return true;
}

void HListToggleCurrent(HList* list) {
  const Handle item = HListCurrentItem(list);
  if (item == nullptr) return;
  if (HItem(item)->expanded) {
    HListCollapseItem(item);
  } else if (HasChildItems(item)) {
    HListSetExpanded(item, true);
  }
  // The steps depend on each other: rows are rebuilt from the new expanded state, the scroll range
  // follows the new row count, and scrolling needs both. Scrolling is asked not to redraw because
  // the full draw comes right after.
  HListMarkForRebuild(list);
  HListUpdateRows(list);
  HListSetScrollRange(list);
  HListScrollToCurrent(list, false);
  HListDraw(list);
  HListUpdateDialogButtons(list, CurrentWindow());
}

bool HListKey(HList* list, const EventRecord* event, bool* textChanged) {
  *textChanged = false;
  if (!HListIsLive(list)) return false;
  int16_t key = int16_t(event->message & 0xFF);
  uint16_t modifiers = event->modifiers;
  // A message of -1 carries its character in the low byte of point.h and is treated as typed with
  // Command, so a 13 there opens the editor in ListKey.
  if (event->message == -1) {
    key = int16_t(uint16_t(event->point.h) & 0xFF);
    modifiers |= kCommandKey;
  }
  // Set before the key is handled, so these keys mark the list as changed even when it then
  // declines them.
  if (key == kReturnKey || key == kEscapeKey || (key >= kLeftKey && key <= kDownKey)) list->userChanged = 1;
  // Leaves before the row update below, since a rebuild would close the editor that is to receive
  // the key.
  if (list->editRecord != nullptr) return EditingKey(list, key, modifiers, textChanged);
  HListUpdateRows(list);
  return ListKey(list, key, modifiers, event->ticks);
}

bool HListClick(HList* list, const EventRecord* event, int16_t* itemHit) {
  if (!HListIsLive(list) || !list->active) return false;
  Point p = event->point;
  GlobalToLocalPoint(&p);
  if (ControlHandle bar = ScrollBarOf(list); bar != nullptr && InRect(p, bar->rect)) {
    *itemHit = int16_t(*itemHit + 2000);
    ControlHandle hit = nullptr;
    const int16_t part = FindControlPart(p, bar->owner, &hit);
    if (hit == bar) HListTrackScrollBar(list, event, bar, part);
    return false;
  }
  if (!InRect(p, list->frameRect)) return false;
  if (list->editRecord != nullptr) {
    if (InRect(p, Grown(list->editRecord->viewRect, 2))) {
      TextEditClick(p, (event->modifiers & kShiftKey) != 0, list->editRecord);
      return false;
    }
    // Closed before the rows are updated, so the clicked row is worked out after the edited text
    // has been stored.
    HListCloseEdit(list);
  }
  HListUpdateRows(list);
  if (list->rowHeight <= 0) return false;
  // With the content top at 20, rows 16 high and firstVisibleRow 5, a click at 53 gives 33 / 16 =
  // 2, then 2 + 5 + 1 = row 8.
  const int32_t row = (p.v - list->contentRect.top) / list->rowHeight + list->firstVisibleRow + 1;
  // The check against the top is needed because integer division rounds towards zero: a click 5
  // pixels above the content would otherwise count as the first visible row.
  if (p.v < list->contentRect.top || row > list->rowCount) return false;
  const Handle item = HListRowItem(list, int16_t(row));
  // Both clicks must fall on the same row. A click that toggles an item or is made with Command
  // does not record its time below, so it does not begin a double click.
  const bool twice = row == list->currentRow && event->ticks - list->lastClickTicks <= DoubleClickTicks();
  if (twice) {
    list->userChanged = 1;
    if (list->inDialog) {
      // In a dialog, a double click reports the accept button only for an acceptable item whose
      // style is 0; other items are toggled instead.
      if (HItem(item)->style != 0 || !HItem(item)->acceptable) {
        HListToggleCurrent(list);
      } else {
        *itemHit = list->acceptButton;
      }
    } else if (HasChildItems(item) && list->doubleClickExpands) {
      HListToggleCurrent(list);
    } else if (HItem(item)->enterable && list->editAllowed && list->doubleClickEdits) {
      HListBeginEdit(list);
      // Passes the click on to the new editor, so the caret lands where the user clicked instead
      // of the whole text staying selected.
      if (list->editRecord != nullptr) TextEditClick(p, false, list->editRecord);
      return false;
    }
    return true;
  }
  const int16_t depth = HItem(item)->depth;
  bool onPicture = false;
  if (PictureLook(list) && HasChildItems(item) && p.h >= list->contentRect.left + 2 &&
      p.h < list->contentRect.left + list->expandPictureWidth - 2) {
    // Tracking comes before the highlight moves, so releasing outside the picture leaves the
    // current row untouched as well.
    if (!TrackExpandPicture(list, item, int16_t(row))) return false;  // released outside: no change
    onPicture = true;
  }
  list->userChanged = 1;
  HListDrawRowState(list, list->currentRow, false);
  list->currentRow = int16_t(row);
  HListDrawRowState(list, list->currentRow, true);
  if ((event->modifiers & kCommandKey) == 0) {
    // Without pictures, each level takes one indent unit and the item's box stands in the column
    // of its depth. With the content at 10 and a unit of 16, the box at depth 2 covers 42 to 57.
    const bool inBoxColumn = !PictureLook(list) && (p.h - list->contentRect.left) / IndentUnit(list) == depth;
    if (HasChildItems(item) && (onPicture || inBoxColumn)) {
      HListToggleCurrent(list);
    } else {
      list->lastClickTicks = event->ticks;
    }
  } else if (!list->inDialog && HItem(item)->enterable && list->editAllowed) {
    HListBeginEdit(list);
  }
  HListUpdateDialogButtons(list, CurrentWindow());
  return false;
}

void HListUpdateDialogButtons(HList* list, WindowPtr dialog) {
  if (!list->inDialog || dialog == nullptr || !IsDialogRecord(dialog)) return;
  const Handle item = HListCurrentItem(list);
  // With no current item all three buttons are disabled, and the expand button keeps its last
  // title.
  if (item == nullptr) {
    SetButton(dialog, list->acceptButton, false, nullptr);
    SetButton(dialog, list->thirdButton, false, nullptr);
    SetButton(dialog, list->expandButton, false, nullptr);
    return;
  }
  Str255 title;
  GetListString(title, kButtonTitles, HItem(item)->expanded ? 4 : 3);
  SetButton(dialog, list->acceptButton, HItem(item)->acceptable != 0, nullptr);
  SetButton(dialog, list->thirdButton, HItem(item)->thirdFlag != 0, nullptr);
  // An empty string from the list is passed as null, so a missing title does not blank the button.
  SetButton(dialog, list->expandButton, HasChildItems(item), title[0] > 0 ? title : nullptr);
}
