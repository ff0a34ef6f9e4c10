/*
 * Runs two modal dialogs over a temporary HList loaded from a 'List' resource: one picks a row's
 * text, the other edits the items and saves them. Both open a form through the shell's dialog
 * services, then loop on DlgModalDialog and act on the name of the object hit. Edits stay in the
 * temporary list until SaveChoiceList writes them, so cancelling just drops it. The picker can
 * hand over to the editor, but only after closing its own dialog and freeing its list.
 */
#include "forms/lists/choice_list_dialogs.h"

#include <cstring>

#include "engine/engine.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/res_access.h"

namespace {

constexpr uint8_t kTabKey = 9;
// The window kinds the shell gives the two dialogs' windows.
constexpr int16_t kEditorWindowKind = 4;
constexpr int16_t kPickerWindowKind = 6;
constexpr uint8_t kReturnKey = 13;

// Compares a PString with a C string: length byte first, then the bytes, so case counts and a mere
// prefix does not match.
bool Named(ConstStringPtr hit, const char* name) {
  const size_t n = std::strlen(name);
  return hit[0] == n && std::memcmp(hit + 1, name, n) == 0;
}

bool ListExists(int16_t id) {
  CurrentFile structure(StructureFileRefNum);
  return RFResourceExists(kChoiceListType, id, false);
}

// These four services are called without a further check, so both dialogs must ask here first. The
// remaining ones are optional and tested where they are used.
bool DialogsAvailable() {
  const ShellDialogServices& d = DialogServices();
  return ProcessShowsDialogs() && d.DlgNew && d.DlgOpen && d.DlgModalDialog && d.DlgClose;
}

void Enable(FormDialog dialog, const char* object, bool enabled) {
  if (DialogServices().DlgEnableObject) DialogServices().DlgEnableObject(dialog, object, enabled);
}

// The form object receives the list's token as a long integer, not a pointer to the HList.
void SetListObject(FormDialog dialog, const HList* list) {
  TaggedValue value{};
  value.tag = kTagLongint;
  SetValueLongint(&value, int32_t(list->token));
  DialogSetValue(dialog, "MyEnumList", &value);
}

void SetEntryText(FormDialog dialog, ConstStringPtr text) {
  TaggedValue value{};
  value.tag = kTagAlpha;
  SetValueStringLength(&value, 80);
  std::memcpy(ValueString(&value), text, size_t(text[0]) + 1);
  DialogSetValue(dialog, "EnumList", &value);
}

// Rows are brought up to date before the current item is looked up. The text is copied, so it
// outlives the list; without a current item it is empty.
void RowText(HList* list, StringPtr text) {
  text[0] = 0;
  HListUpdateRows(list);
  Handle item = HListCurrentItem(list);
  if (item != nullptr) std::memcpy(text, HItem(item)->text, size_t(HItem(item)->text[0]) + 1);
}

// A fresh list loaded from 'List' id, as both dialogs show it.
HList* LoadForDialog(int16_t id) {
  // The caller owns the result and must end it with DisposeList. Passing true takes over the
  // stored edit permission, which the picker needs for "bModify".
  HList* list = new HList;
  HListInit(list, 0, 255);
  list->keepSubLists = 1;
  list->inDialog = 0;
  // A list that does not load stays empty in the dialog, as a new one.
  (void)HListLoadChoiceList(id, list, true);
  return list;
}

void DisposeList(HList* list) {
  HListDispose(list);
  delete list;
}

// Opens the form with the list's name in "mess0" and the list in
// "MyEnumList"; null when it does not open.
FormDialog OpenListDialog(const char* form, int16_t kind, int16_t id, HList* list) {
  const ShellDialogServices& d = DialogServices();
  // The empty name makes GetChoiceListResource look it up from the id; the returned handle is not
  // needed. The id is passed as a copy because that call takes a pointer to it.
  Str255 name = {0};
  int16_t asked = id;
  uint8_t purgeable = 0;
  GetChoiceListResource(name, &asked, &purgeable);
  DialogRecord* record = d.DlgNew();
  if (d.DlgSetText) d.DlgSetText(record, "mess0", name);
  if (d.SetNextWindowKind) d.SetNextWindowKind(kind);
  FormDialog dialog = d.DlgOpen(form, nullptr, 1, 5, 0, record, 0);
  if (dialog != nullptr) SetListObject(dialog, list);
  return dialog;
}

// An empty item that may be typed into.
Handle NewEmptyItem(HList* list) {
  // The item is not part of any chain yet; the caller has to link it.
  const uint8_t empty[1] = {0};
  Handle item = HListNewItem(list, empty, 0, 0, 0, 0, 1, 1, 0);
  if (item != nullptr) HItem(item)->enterable = 1;
  return item;
}

// A newly linked item has no row until the rows are rebuilt, so the flag and the update must come
// before the selection.
void ShowAndSelect(HList* list, Handle item) {
  list->needsRebuild = 1;
  HListUpdateRows(list);
  HListSelectItem(list, item, false, 0);
}

void InsertItem(HList* list) {
  Handle item = NewEmptyItem(list);
  if (item == nullptr) return;
  HListUpdateRows(list);
  // With 5 rows and current row 3 the item goes before row 3. Row 1, or a row number outside the
  // list, means before the first item.
  Handle before = list->currentRow >= 2 && list->currentRow <= list->rowCount ? HListCurrentItem(list)
                                                                                : list->firstItem;
  if (before == nullptr) {
    list->firstItem = list->lastItem = item;
  } else {
    HListInsertBefore(list, before, item);
  }
  ShowAndSelect(list, item);
}

void AppendItem(HList* list) {
  Handle item = NewEmptyItem(list);
  if (item == nullptr) return;
  HListUpdateRows(list);
  // The last row may lie in an expanded sub-list. The new item then becomes a sibling at that
  // level, and list->lastItem, which tracks the top level, stays as it is.
  Handle last = HListRowItem(list, list->rowCount);
  if (last == nullptr) {
    list->firstItem = list->lastItem = item;
  } else {
    // The new item takes over the old link before it is overwritten; the other way round, whatever
    // followed would be lost.
    HItem(item)->next = HItem(last)->next;
    HItem(last)->next = reinterpret_cast<uint64_t>(item);
    if (last == list->lastItem) list->lastItem = item;
  }
  ShowAndSelect(list, item);
}

}  // namespace

bool ChoiceListDialogFilter(FormDialog, const EventRecord* event, ConstStringPtr hitObject, uint8_t* cancelled) {
  if (event->kind != kKeyDown && event->kind != kAutoKey) return false;
  // The low byte of the message is the character code. Tab cancels from any object, Return accepts
  // only on the list; other keys return false and leave *cancelled alone.
  const uint8_t key = uint8_t(event->message & 0xFF);
  if (key == kTabKey) {
    *cancelled = 1;
    return true;
  }
  if (key == kReturnKey && hitObject != nullptr && Named(hitObject, "MyEnumList")) {
    *cancelled = 0;
    return true;
  }
  return false;
}

bool PickChoiceListItem(int16_t id, StringPtr chosen) {
  chosen[0] = 0;
  if (!ListExists(id)) return false;
  if (!DialogsAvailable()) return false;
  const ShellDialogServices& d = DialogServices();
  HList* list = LoadForDialog(id);
  FormDialog dialog = OpenListDialog("GetEnumList", kPickerWindowKind, id, list);
  if (dialog == nullptr) {
    DisposeList(list);
    return false;
  }
  Enable(dialog, "GetEnumList", false);
  if (list->editAllowed == 0) Enable(dialog, "bModify", false);
  Str255 hit = {0};
  uint8_t cancelled = 0;
  bool modify = false;
  while (true) {
    // Cleared for each pass, so that a name from an earlier pass cannot match again.
    hit[0] = 0;
    const int16_t ended =
        d.DlgModalDialog(dialog, hit, &cancelled, reinterpret_cast<void*>(&ChoiceListDialogFilter));
    // Tested before the end conditions, so a "bModify" that also ends the dialog is still
    // remembered.
    if (Named(hit, "bModify")) {
      modify = true;
      break;
    }
    if (ended != 0 || cancelled) break;
  }
  bool result = false;
  if (!cancelled) {
    // Copied before DisposeList below frees the items.
    RowText(list, chosen);
    result = true;
  }
  // The permission is read while the list still exists. Without it, a hit on "bModify" counts as a
  // plain pick of the current row.
  modify = modify && list->editAllowed != 0;
  d.DlgClose(dialog);
  DisposeList(list);
  if (modify) {
    // A copy, since EditChoiceList sets the id to -1 when the list is gone. The editor's answer
    // and text replace those of the pick.
    int16_t same = id;
    return EditChoiceList(&same, chosen);
  }
  return result;
}

bool EditChoiceList(int16_t* id, StringPtr text) {
  text[0] = 0;
  // Only a list that does not exist turns the id into -1; other failures return false and keep it.
  if (!ListExists(*id)) {
    *id = -1;
    return false;
  }
  if (!DialogsAvailable()) return false;
  const ShellDialogServices& d = DialogServices();
  HList* list = LoadForDialog(*id);
  FormDialog dialog = OpenListDialog("ModifyEnumList", kEditorWindowKind, *id, list);
  if (dialog == nullptr) {
    DisposeList(list);
    return false;
  }
  // An empty list gets one blank item, so that there is a row to type into.
  if (list->firstItem == nullptr) {
    Handle item = NewEmptyItem(list);
    if (item != nullptr) list->firstItem = list->lastItem = item;
  }
  if (StructureReadOnly) Enable(dialog, "bOk", false);
  Str255 hit = {0};
  uint8_t cancelled = 0;
  while (true) {
    Enable(dialog, "bAppend", true);
    hit[0] = 0;
    const int16_t ended =
        d.DlgModalDialog(dialog, hit, &cancelled, reinterpret_cast<void*>(&ChoiceListDialogFilter));
    if (ended != 0 || cancelled) break;
    // Leaves the loop with cancelled still 0, so the steps below treat it like accepting.
    if (FormProcessEnding()) break;
    Str255 row;
    if (Named(hit, "bInsert") || Named(hit, "bAppend")) {
      // The text being typed belongs to the row it was typed in, not to the
      // new one; the new row is then typed into in place.
      HListCloseEdit(list);
      if (Named(hit, "bInsert")) {
        InsertItem(list);
      } else {
        AppendItem(list);
      }
      // The list gets the focus before its new row is opened for typing.
      if (d.DlgSelectObject) d.DlgSelectObject(dialog, "MyEnumList");
      HListBeginEdit(list);
    } else if (Named(hit, "bSort") || Named(hit, "bDelete") || Named(hit, "EnumList")) {
      // A hit on "EnumList" changes nothing in the list; like sorting and deleting, it ends by
      // showing the current row's text in that field again.
      if (Named(hit, "bSort")) {
        HListSort(list, true);
      } else if (Named(hit, "bDelete")) {
        // The current item is found through the rows, so they must match the chains before one is
        // removed.
        HListUpdateRows(list);
        HListRemoveItem(list, HListCurrentItem(list), false);
      }
      HListUpdateRows(list);
      RowText(list, row);
      SetEntryText(dialog, row);
    }
  }
  // Accepting while a row is typed into keeps what was typed.
  if (!cancelled) HListCloseEdit(list);
  // Filled even on cancel, when the answer is false, and read before the list is freed.
  RowText(list, text);
  bool result = false;
  if (!cancelled) {
    // Return on the list accepts even while "bOk" is disabled: a read-only
    // structure is never written, and an unsaved list is not answered as saved.
    result = !StructureReadOnly && SaveChoiceList(*id, list) == 0;
  }
  d.DlgClose(dialog);
  DisposeList(list);
  return result;
}
