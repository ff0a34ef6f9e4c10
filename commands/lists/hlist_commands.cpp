/*
 * Carries out the language commands on hierarchical lists and on stored choice lists, and binds
 * them to their command numbers. The language holds a list as a number, its token; a handler turns
 * that into an HList, finds an item by reference or takes the current one, and then changes the
 * list or writes results back through parameters. Structure and rows are kept apart: a change
 * marks the list or rebuilds it, and the handlers that work with row positions bring the rows up
 * to date first. Choice-list commands load or save through a list, which is temporary when the
 * array commands are given a name.
 */
#include "commands/lists/hlist_commands.h"

#include <algorithm>
#include <cstring>

#include "commands/dispatch/array_parameters.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/lists/language_lists.h"
#include "forms/forms.h"
#include "foundation/text/error_reporting.h"
#include "language/language.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr int16_t kMsgChoiceListLoad = 62;
constexpr int16_t kMsgChoiceListSave = 77;
constexpr OSErr kChoiceListLocked = 9957;
constexpr int32_t kChoiceListNameMax = 30;
constexpr int32_t kKeepSubList = -1;
constexpr int16_t kAppearanceOneIcon = 140;
constexpr int16_t kAppearanceTwoIcon = 138;

// Handlers ask this after reading a text or sizing an array, to give up before they act on a value
// that failed to arrive.
bool HListRaised() { return LastRuntimeError != 0; }

int32_t ListLong(CommandFrame* f, int16_t n) {
  // The 0 set here is what the caller gets if the reader stores nothing.
  int32_t v = 0;
  CommandParamWholeNumber(f, n, &v);
  return v;
}

bool ListFlag(CommandFrame* f, int16_t n) {
  const TaggedValue* v = CommandParamValue(f, n);
  // A Boolean is read as such; another value counts as a number, so 0 is false and 2 is true.
  if (v && v->tag == kTagBoolean) return CommandParamBoolean(f, n) != 0;
  return ListLong(f, n) != 0;
}

// The item of a reference, or the current one for "*".
Handle ItemOfParam(HList* list, CommandFrame* f, int16_t n) {
  // Done before both ways of finding the item, so that the search runs over children brought in
  // line with their sub-lists. A null result makes the callers leave the list as it is.
  SyncSubListChildren(list);
  if (CommandParamIsKeyword(f, n)) return HListCurrentItem(list);
  return HListFindByRef(list, ListLong(f, n), true);
}

// The optional sub-list of parameter n (a live list of ours that may hang
// there) given to the item, expanded by parameter n + 1.
void GiveSubList(HList* list, Handle item, CommandFrame* f, int16_t n) {
  if (n > f->count) return;
  HList* sub = HListFromToken(uint32_t(ListLong(f, n)));
  // Without parameter n + 1 the sub-list is attached closed.
  const bool expanded = n + 1 <= f->count && ListFlag(f, n + 1);
  // The item's own sub-list given again only opens or closes it.
  if (sub && HItem(item)->subList == static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sub))) {
    HListSetExpanded(item, expanded);
    list->needsRebuild = 1;
    return;
  }
  // A reference to no list, or to one that may not hang here, leaves the item without a change and
  // raises nothing here.
  if (!sub || !CanAttachSubList(list, sub)) return;
  AttachSubList(list, item, sub, expanded);
}

// Makes an item that is not yet linked into the list; the caller has to place it. Null when no
// item could be made.
Handle NewEnterableItem(HList* list, CommandFrame* f, int16_t textParam, int16_t refParam) {
  Str255 text;
  CommandParamText(f, textParam, text);
  Handle item = HListNewItem(list, text, 0, 0, 0, 0, 0, 0, 0);
  if (!item) return nullptr;
  HItem(item)->reference = ListLong(f, refParam);
  HItem(item)->enterable = 1;
  return item;
}

void CMD_NEW_HLIST(CommandFrame* f) {
  HList* list = NewLanguageList();
  // The token is the value that HListFromToken later turns back into the list; 0 stands for no
  // list.
  SetResultLong(f, list ? int32_t(list->token) : 0);
}

void CMD_HLIST_APPEND_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Str255 text;
  CommandParamText(f, 2, text);
  if (HListRaised()) return;
  // Both ends of the top-level chain are handed over, so the new item goes in as the last one at
  // that level.
  Handle item = HListAppendItem(list, text, 0, 0, 0, 0, 0, 0, 0, &list->firstItem, &list->lastItem);
  if (!item) return;
  HItem(item)->reference = ListLong(f, 3);
  HItem(item)->enterable = 1;
  GiveSubList(list, item, f, 4);
}

void CMD_HLIST_INSERT_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Handle before = ItemOfParam(list, f, 2);
  if (!before) return;
  // The item is complete before it is linked in front of the other one, so a failure up to here
  // leaves the list unchanged.
  Handle item = NewEnterableItem(list, f, 3, 4);
  if (!item) return;
  HListInsertBefore(list, before, item);
  GiveSubList(list, item, f, 5);
  HListRebuildRows(list);
}

void CMD_HLIST_SET_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Handle item = ItemOfParam(list, f, 2);
  if (!item) return;
  Str255 text;
  CommandParamText(f, 3, text);
  if (HListRaised()) return;
  HListSetItemText(list, item, text);
  HItem(item)->reference = ListLong(f, 4);
  // Parameter 5 has three cases: 0 takes the sub-list away, -1 keeps it, and another number is a
  // list to attach. Leaving it out keeps the sub-list too.
  if (f->count >= 5) {
    const int32_t sub = ListLong(f, 5);
    if (sub == 0) {
      // The item's own children go; a sub-list keeps living under its
      // reference, only no longer here.
      HList* held = reinterpret_cast<HList*>(static_cast<uintptr_t>(HItem(item)->subList));
      Handle children = reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(item)->firstChild));
      // Both pointers were read above because they are zeroed here, yet still decide what is
      // disposed of.
      HItem(item)->subList = 0;
      HItem(item)->firstChild = 0;
      HItem(item)->expanded = 0;
      // Children are freed only when no live list holds them. Under a live sub-list they belong to
      // that list, and freeing them would leave it with dead handles.
      if (!HListIsLive(held) && children) HListDisposeItems(list, children);
    } else if (sub != kKeepSubList) {
      GiveSubList(list, item, f, 5);
    }
  }
  list->needsRebuild = 1;
  HListRebuildRows(list);
}

void CMD_HLIST_DELETE_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Handle item = ItemOfParam(list, f, 2);
  if (!item) return;
  // Only the presence of a third parameter counts; its value is not read.
  HListRemoveItem(list, item, f->count >= 3);
  HListRebuildRows(list);
}

void CMD_CLEAR_HLIST(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  // Set before the disposal, which is the last use of the list. As with deleting an item, the
  // second parameter only has to be there.
  if (f->count >= 2) list->keepSubLists = 1;
  DisposeLanguageList(list);
}

void CMD_COPY_HLIST(CommandFrame* f) {
  HList* source = CommandParamList(f, 1);
  if (!source) return SetResultLong(f, 0);
  SyncSubListChildren(source);
  // The copy gets the source's text limit, so both lists hold texts of the same length.
  HList* copy = NewLanguageList(source->maxTextLength);
  if (!copy) return SetResultLong(f, 0);
  HListCopy(source, copy);
  SetResultLong(f, int32_t(copy->token));
}

void CMD_GET_HLIST_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  // rowCount and the row lookup below depend on current rows, so this comes before the position is
  // checked.
  HListUpdateRows(list);
  const int32_t position = ListLong(f, 2);
  // A position outside 1 to rowCount leaves the caller's variables as they were. The check also
  // comes before the narrowing to 16 bits.
  if (position < 1 || position > list->rowCount) return;
  Handle item = HListRowItem(list, int16_t(position));
  if (!item) return;
  SetParamVariableLong(f, 3, HItem(item)->reference);
  if (f->count >= 4) SetParamVariablePString(f, 4, HItem(item)->text);
  if (f->count >= 5) {
    HList* sub = reinterpret_cast<HList*>(static_cast<uintptr_t>(HItem(item)->subList));
    // The stored pointer may outlast its list, so it is tested before its token is read.
    if (!HListIsLive(sub)) sub = nullptr;
    Handle children = reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(item)->firstChild));
    if (!sub && children) {
      // Children known only by their first item become a list the item keeps.
      sub = NewLanguageList(list->maxTextLength);
      if (sub) {
        // The new list takes over the existing chain; no item is copied. firstItem has to be set
        // first, because HListLastTopItem looks for the end in this same list. Storing the list in
        // the item means the next call finds it again and does not make a second one.
        sub->firstItem = children;
        sub->lastItem = HListLastTopItem(sub);
        HItem(item)->subList = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sub));
      }
    }
    SetParamVariableLong(f, 5, sub ? int32_t(sub->token) : 0);
  }
  if (f->count >= 6) SetParamVariableBoolean(f, 6, HItem(item)->expanded);
}

void CMD_SELECTED_HLIST_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (list) HListUpdateRows(list);
  // 0 means that no row is selected, or that there is no list.
  SetResultLong(f, list ? list->currentRow : 0);
}

void CMD_COUNT_HLIST_ITEMS(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (list) HListUpdateRows(list);
  SetResultLong(f, list ? list->rowCount : 0);
}

void CMD_SELECT_HLIST_ITEM(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  HListUpdateRows(list);
  const int32_t position = ListLong(f, 2);
  // Position 0 is accepted and clears the selection. With 5 rows, 0 to 5 are taken, while -1 and 6
  // change nothing.
  if (position >= 0 && position <= list->rowCount) list->currentRow = int16_t(position);
}

void CMD_SELECT_HLIST_ITEM_BY_REF(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Handle item = ItemOfParam(list, f, 2);
  if (item) HListSelectItem(list, item, false, -1);
}

// Searches the rows from the top. Rows count from 1, which leaves 0 free to mean that the item has
// no row.
int16_t RowOf(HList* list, Handle item) {
  for (int16_t row = 1; row <= list->rowCount; ++row)
    if (HListRowItem(list, row) == item) return row;
  return 0;
}

void CMD_HLIST_ITEM_POSITION(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return SetResultLong(f, 0);
  Handle item = ItemOfParam(list, f, 2);
  if (!item) return SetResultLong(f, 0);
  HListUpdateRows(list);
  int16_t row = RowOf(list, item);
  // An item without a row is selected for a moment, so that currentRow gives its position. The
  // position is read before the former selection is put back, since that overwrites currentRow.
  // With no former selection, currentRow returns to 0.
  if (row == 0) {
    Handle previous = HListCurrentItem(list);
    HListSelectItem(list, item, false, list->lastScrollRequest);
    row = list->currentRow;
    if (previous) HListSelectItem(list, previous, false, list->lastScrollRequest);
    else list->currentRow = 0;
  }
  SetResultLong(f, row);
}

void CMD_HLIST_ITEM_PARENT(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return SetResultLong(f, 0);
  Handle item = ItemOfParam(list, f, 2);
  Handle parent = nullptr;
  bool found = false;
  if (item) HListFindPredecessor(list->firstItem, item, &parent, &found);
  // An item that was not found and one without a parent both give 0.
  SetResultLong(f, found && parent ? HItem(parent)->reference : 0);
}

void CMD_SET_HLIST_ITEM_PROPERTIES(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Handle item = ItemOfParam(list, f, 2);
  if (!item) return;
  HItem(item)->enterable = ListFlag(f, 3) ? 1 : 0;
  // The style is kept in eight bits, so 257 would be stored as 1.
  HItem(item)->style = uint8_t(ListLong(f, 4));
  HItem(item)->pictureRef = ListLong(f, 5);
  // Only marks the list; the rows are not rebuilt here.
  list->needsRebuild = 1;
}

void CMD_GET_HLIST_ITEM_PROPERTIES(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Handle item = ItemOfParam(list, f, 2);
  if (!item) return;
  SetParamVariableBoolean(f, 3, HItem(item)->enterable);
  if (f->count >= 4) SetParamVariableLong(f, 4, HItem(item)->style);
  if (f->count >= 5) SetParamVariableLong(f, 5, HItem(item)->pictureRef);
}

void CMD_SET_HLIST_PROPERTIES(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  const int32_t appearance = ListLong(f, 2);
  // Appearance 1 stores look 1 and appearance 2 stores look 0. Another nonzero number leaves the
  // look alone but still counts as an appearance being set; 0 changes neither.
  if (appearance == 1 || appearance == 2) list->pictureLook = appearance == 1 ? 1 : 0;
  if (appearance != 0) list->appearanceSet = 1;
  // A given icon parameter goes before the default of the appearance, even when it is 0:
  // appearance 1 alone sets the base to 140, but appearance 1 with icon 0 keeps the former base.
  if (f->count >= 3) {
    if (const int32_t icon = ListLong(f, 3); icon != 0) list->expandPictureBase = icon;
  } else if (appearance == 1 || appearance == 2) {
    list->expandPictureBase = appearance == 1 ? kAppearanceOneIcon : kAppearanceTwoIcon;
  }
  if (f->count >= 4) list->minRowHeight = int16_t(ListLong(f, 4));
  // The flag is stored the other way round: true turns expanding by double-click off.
  // CMD_GET_HLIST_PROPERTIES turns it back when reading.
  if (f->count >= 5) list->doubleClickExpands = ListFlag(f, 5) ? 0 : 1;
  list->needsRebuild = 1;
}

void CMD_GET_HLIST_PROPERTIES(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  SetParamVariableLong(f, 2, list->pictureLook ? 1 : 2);
  if (f->count >= 3) SetParamVariableLong(f, 3, list->expandPictureBase);
  if (f->count >= 4) SetParamVariableLong(f, 4, list->minRowHeight);
  if (f->count >= 5) SetParamVariableLong(f, 5, list->doubleClickExpands ? 0 : 1);
}

void CMD_SORT_HLIST(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  const Token* order = CommandParamToken(f, 2);
  // Only the "less than" operator as second parameter sorts downwards; another token, or none,
  // sorts upwards.
  const bool descending = f->count >= 2 && order && order->kind == kTokenOperator && TokenCode(*order) == kOpLess;
  SyncSubListChildren(list);
  HListSort(list, !descending);
}

void CMD_REDRAW_HLIST(CommandFrame* f) {
  int32_t reference = 0;
  // The reference is read from a variable, not through CommandParamList, because the same variable
  // is written again at the end.
  if (!GetParamVariableLong(f, 1, &reference)) return;
  HList* list = HListFromToken(uint32_t(reference));
  if (!list) return RaiseCommandError(kErrNoList, f);
  HListMarkForRebuild(list);
  HListUpdateRows(list);
  // Storing the variable again marks it changed: the forms showing it draw
  // the list anew.
  SetParamVariableLong(f, 1, reference);
}

// A choice-list name from a text parameter, cut as the commands cut it.
void ChoiceListName(CommandFrame* f, int16_t n, Str255 name, int32_t limit) {
  CommandParamText(f, n, name);
  // Only the length byte is lowered; the characters beyond it stay in the buffer but no longer
  // count.
  if (name[0] > limit) name[0] = uint8_t(limit);
}

// The stored lists carry no lock of their own, and no list of the system
// lives among them here: every list may be written.
bool ChoiceListLocked(ConstStringPtr) { return false; }

// Makes an empty choice list of that name; its id, or 0.
int16_t NewChoiceList(ConstStringPtr name) {
  HList* empty = NewLanguageList();
  if (!empty) return 0;
  int16_t id = 0, index = 0;
  // The record is a header with zero counts and two more zero bytes.
  Handle bytes = AllocZeroedHandle(kListFileHeaderBytes + 2);
  if (bytes) {
    ListFileHeader header{0, 0, 0};
    EncodeListFileHeader(header, reinterpret_cast<uint8_t*>(*bytes));
    AddChoiceList(bytes, name, &id, &index);
    // An index still 0 means that the list was not added, so the handle is still ours to free.
    // After a successful add it must not be freed here.
    if (index == 0) {
      FreeHandle(bytes);
      id = 0;
    }
  }
  DisposeLanguageList(empty);
  return id;
}

void CMD_LOAD_CHOICE_LIST(CommandFrame* f) {
  Str255 name;
  ChoiceListName(f, 1, name, kListRecordTextMax);
  if (HListRaised()) return SetResultLong(f, 0);
  const int16_t id = ChoiceListIdByName(name);
  // A name with no stored list gives 0 and raises nothing here, unlike a load that fails below.
  if (id <= 0) return SetResultLong(f, 0);
  HList* list = NewLanguageList();
  if (!list) return SetResultLong(f, 0);
  const OSErr err = HListLoadChoiceList(id, list, false);
  if (err != 0) {
    // The list is disposed of before the error is raised; its token was never handed out, so
    // nothing else could free it.
    DisposeLanguageList(list);
    SetResultLong(f, 0);
    return RaiseError(kMsgChoiceListLoad, err);
  }
  SetResultLong(f, int32_t(list->token));
}

void CMD_SAVE_CHOICE_LIST(CommandFrame* f) {
  HList* list = CommandParamList(f, 1);
  if (!list) return;
  Str255 name;
  ChoiceListName(f, 2, name, kListRecordTextMax);
  if (HListRaised()) return;
  int16_t id = ChoiceListIdByName(name);
  if (id > 0 && ChoiceListLocked(name)) return RaiseError(kMsgChoiceListSave, kChoiceListLocked);
  // A new name first gets an empty choice list, because saving needs an id. If that fails, id
  // stays 0 and the save is reported as out of memory.
  if (id <= 0) id = NewChoiceList(name);
  SyncSubListChildren(list);
  const OSErr err = id > 0 ? SaveChoiceList(id, list) : OSErr(qzerr::kMemFull);
  if (err != 0) RaiseError(kMsgChoiceListSave, err);
}

// The list a choice-list command names by reference (a number) or by name
// (a text, loaded into *temporary when load is set).
struct ListTarget {
  HList* list = nullptr;
  // Set only for a list made here, where it equals list. It decides whether the command saves and
  // disposes of the list or leaves it to the caller.
  HList* temporary = nullptr;
  Str255 name = {0};
};

// The type of the value decides, not its content: the text "12" is a name, the number 12 a
// reference. A parameter without a value counts as a name.
bool NamesByReference(CommandFrame* f, int16_t n) {
  const TaggedValue* v = CommandParamValue(f, n);
  return v && (v->tag == kTagLongint || v->tag == kTagReal || v->tag == kTagInteger);
}

void CMD_ARRAY_TO_CHOICE_LIST(CommandFrame* f) {
  // Cleared first, so that each early return below leaves OK at 0.
  SetOKValue(0);
  ListTarget target;
  if (NamesByReference(f, 2)) {
    target.list = CommandParamList(f, 2);
    if (!target.list) return;
  } else {
    ChoiceListName(f, 2, target.name, kChoiceListNameMax);
    if (HListRaised()) return;
    target.list = target.temporary = NewLanguageList();
    if (!target.list) return;
  }
  const int32_t count = GetTextArrayParam(f, 1);
  TaggedValue numbers{};
  // The -1 lies below each position, so without a number array the items are numbered by position.
  const int32_t numberCount = f->count >= 3 ? GetNumericArrayParam(f, 3, &numbers) : -1;
  if (count >= 0 && !HListRaised()) {
    // The old items go only after the arrays were read without an error, so a failed read leaves
    // the list as it was.
    HListClear(target.list);
    for (int32_t i = 1; i <= count; ++i) {
      Str255 text;
      GetTextArrayElement(i, text);
      Handle item = HListAppendItem(target.list, text, 0, 0, 0, 0, 0, 0, 0, &target.list->firstItem,
                                    &target.list->lastItem);
      if (!item) break;
      // Positions past the end of the number array fall back to the position itself: with 3 texts
      // and the numbers 10 and 20, the references become 10, 20 and 3.
      HItem(item)->reference = i <= numberCount ? GetNumericArrayElement(&numbers, i) : i;
      HItem(item)->enterable = 1;
    }
    SetOKValue(1);
  }
  // A list given by reference is changed in place and is not saved; only one named by text goes to
  // the stored choice lists.
  if (target.temporary) {
    if (count >= 0 && !HListRaised()) {
      int16_t id = ChoiceListIdByName(target.name);
      if (id > 0 && ChoiceListLocked(target.name)) {
        RaiseError(kMsgChoiceListSave, -kChoiceListLocked);
      } else {
        if (id <= 0) id = NewChoiceList(target.name);
        const OSErr err = id > 0 ? SaveChoiceList(id, target.list) : OSErr(qzerr::kMemFull);
        if (err != 0) RaiseError(kMsgChoiceListSave, err);
      }
    }
    // No path returns between making the temporary list and this line, so it is freed on errors
    // too.
    DisposeLanguageList(target.temporary);
  }
}

void CMD_CHOICE_LIST_TO_ARRAY(CommandFrame* f) {
  ListTarget source;
  OSErr loadError = 0;
  if (NamesByReference(f, 1)) {
    source.list = CommandParamList(f, 1);
    if (!source.list) return;
  } else {
    ChoiceListName(f, 1, source.name, kChoiceListNameMax);
    if (HListRaised()) return;
    source.list = source.temporary = NewLanguageList();
    if (!source.list) return;
    const int16_t id = ChoiceListIdByName(source.name);
    // The error is only kept for now. Raising it here would set the runtime error and skip the
    // steps below that fill and store the arrays.
    loadError = id > 0 ? HListLoadChoiceList(id, source.list, false) : OSErr(qzerr::kResourceNotFound);
  }
  int32_t count = 0;
  // Follows the top-level chain only, so items in sub-lists are not counted or copied. The count
  // comes first because the arrays are sized before they are filled.
  for (Handle h = source.list->firstItem; h; h = reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->next)))
    ++count;
  SizeTextArrayParam(f, 2, count);
  TaggedValue numbers{};
  const bool withNumbers = f->count >= 3;
  // A failure is raised (seen below), or the parameter is no variable and nothing is stored.
  if (!HListRaised() && withNumbers) (void)SizeNumericArrayParam(f, 3, count, &numbers);
  // Sizing may have failed; then nothing is written or stored, but the temporary list below is
  // still freed.
  if (!HListRaised()) {
    int32_t i = 0;
    for (Handle h = source.list->firstItem; h;
         h = reinterpret_cast<Handle>(static_cast<uintptr_t>(HItem(h)->next))) {
      // Raised before use, as array elements count from 1.
      ++i;
      SetTextArrayElement(i, HItem(h)->text);
      if (withNumbers) SetNumericArrayElement(&numbers, i, HItem(h)->reference);
    }
    StoreTextArrayParam(f, 2);
    if (withNumbers && !HListRaised()) StoreNumericArrayParam(f, 3, &numbers);
  }
  if (source.temporary) DisposeLanguageList(source.temporary);
  // Raised last, and only when no other error came up meanwhile, so the earlier one is not
  // replaced.
  if (loadError != 0 && !HListRaised()) RaiseError(kMsgChoiceListLoad, loadError);
}

}  // namespace

// Ties each command number to its handler. The handlers lie in the unnamed namespace, so this
// table is their only way out of here: a new command needs a line in it, and a wrong number would
// run another command's code.
void RegisterHListCommands() {
  SetCommandImplementation(375, CMD_NEW_HLIST);
  SetCommandImplementation(376, CMD_HLIST_APPEND_ITEM);
  SetCommandImplementation(625, CMD_HLIST_INSERT_ITEM);
  SetCommandImplementation(385, CMD_HLIST_SET_ITEM);
  SetCommandImplementation(624, CMD_HLIST_DELETE_ITEM);
  SetCommandImplementation(377, CMD_CLEAR_HLIST);
  SetCommandImplementation(626, CMD_COPY_HLIST);
  SetCommandImplementation(378, CMD_GET_HLIST_ITEM);
  SetCommandImplementation(379, CMD_SELECTED_HLIST_ITEM);
  SetCommandImplementation(380, CMD_COUNT_HLIST_ITEMS);
  SetCommandImplementation(381, CMD_SELECT_HLIST_ITEM);
  SetCommandImplementation(630, CMD_SELECT_HLIST_ITEM_BY_REF);
  SetCommandImplementation(629, CMD_HLIST_ITEM_POSITION);
  SetCommandImplementation(633, CMD_HLIST_ITEM_PARENT);
  SetCommandImplementation(386, CMD_SET_HLIST_ITEM_PROPERTIES);
  SetCommandImplementation(631, CMD_GET_HLIST_ITEM_PROPERTIES);
  SetCommandImplementation(387, CMD_SET_HLIST_PROPERTIES);
  SetCommandImplementation(632, CMD_GET_HLIST_PROPERTIES);
  SetCommandImplementation(391, CMD_SORT_HLIST);
  SetCommandImplementation(382, CMD_REDRAW_HLIST);
  SetCommandImplementation(383, CMD_LOAD_CHOICE_LIST);
  SetCommandImplementation(384, CMD_SAVE_CHOICE_LIST);
  SetCommandImplementation(287, CMD_ARRAY_TO_CHOICE_LIST);
  SetCommandImplementation(288, CMD_CHOICE_LIST_TO_ARRAY);
}
