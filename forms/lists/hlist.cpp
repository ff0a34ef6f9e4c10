/*
 * Keeps trees of text items linked through next and firstChild, and flattens their open part into
 * a table with one handle per row. Most edits to a tree only set needsRebuild; HListRebuildRows
 * later walks the tree, writes each visited item's depth and parent, and fills the table from
 * which rows are looked up. An item may carry a whole other list as its sub-list, and its
 * firstChild then mirrors that list's firstItem, so code that changes the head of such a chain
 * must update both. Live lists stand in one global chain, and a sub-list pointer is checked
 * against it before it is followed. Disposal takes a list out of that chain before its items are
 * freed.
 */
#include "forms/lists/hlist.h"

#include "forms/lists/hlist_display.h"
#include "forms/lists/hlist_display_internal.h"

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/strings/text_search.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/text_compare.h"
#include "platform/base/ref_table.h"
#include "platform/mem/handles.h"

namespace {

// Head of the doubly linked chain, newest list first. A list's block must leave this chain before
// it is freed, or every later HListIsLive walk would read freed memory.
HList* gLiveLists = nullptr;

// Items hold handles and list pointers as 64-bit integers, which keeps the packed layout fixed;
// these helpers convert both ways.
Handle H(uint64_t bits) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(bits)); }
uint64_t B(Handle h) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)); }
HList* L(uint64_t bits) { return reinterpret_cast<HList*>(static_cast<uintptr_t>(bits)); }

Handle Next(Handle h) { return H(HItem(h)->next); }

// Size of a whole item block: the fixed part, the length byte and the room. A text of 10
// characters gives 64 + 1 + 36 = 101 bytes, one of 50 gives 64 + 1 + 51 = 116.
int32_t ItemBytes(int32_t textLength) {
  // Short texts get room for 36 characters; longer ones their own plus one.
  const int32_t room = textLength < 36 ? 36 : textLength + 1;
  return int32_t(offsetof(HListItem, text)) + 1 + room;
}

// Visits every item below first in depth-first order (each item before its
// children, children before the next sibling); stops when visit answers true.
template <typename Visit>
Handle FindDepthFirst(Handle first, Visit visit) {
  std::vector<Handle> stack;
  if (first != nullptr) stack.push_back(first);
  while (!stack.empty()) {
    Handle h = stack.back();
    stack.pop_back();
    // The links are read after the visit, so visit may change an item but must not free it.
    if (visit(h)) return h;
    // The sibling is pushed first so that the child is popped first, which finishes a subtree
    // before the next sibling.
    if (Next(h) != nullptr) stack.push_back(Next(h));
    if (H(HItem(h)->firstChild) != nullptr) stack.push_back(H(HItem(h)->firstChild));
  }
  return nullptr;
}

// The in-place editor stores its text in the item it edits as it closes.
void CloseEditor(HList* list) {
  if (list->editRecord != nullptr) HListCloseEdit(list);
}

// Collapsing the children of a closed item (explicit stack).
void CollapseChildren(Handle parent, Handle first) {
  // Goes further down only through sub-lists marked for rebuild. Plain grandchildren keep their
  // expanded flags until their own parent is handled.
  std::vector<std::pair<Handle, Handle>> work{{parent, first}};
  while (!work.empty()) {
    auto [p, h] = work.back();
    work.pop_back();
    for (; h != nullptr; h = Next(h)) {
      HListItem* item = HItem(h);
      // The rebuild gives no frame to a closed item's children, so their parent link is written
      // here.
      item->parent = B(p);
      if (item->firstChild != 0) item->expanded = 0;
      HList* sub = L(item->subList);
      if (sub == nullptr) continue;
      if (!HListIsLive(sub)) {
        // firstChild mirrored the chain of a list that is gone, so both links go together.
        item->subList = 0;
        item->firstChild = 0;
      } else if (sub->needsRebuild) {
        item->firstChild = B(sub->firstItem);
        // The mark is cleared once the chain is queued, so a sub-list that leads back to itself is
        // entered only once.
        work.emplace_back(h, sub->firstItem);
        sub->rowCount = 0;
        sub->needsRebuild = 0;
      }
    }
  }
}

bool AppendRow(HList* list, Handle item) {
  // The table has no counter of its own: its byte size is the offset of the next row.
  const int32_t size = HandleByteSize(list->rowTable);
  // Room doubles, so a long rebuild does not copy the table at every row.
  if (size >= 64 && (size & (size - 1)) == 0) ReserveHandleRoom(list->rowTable, size * 2);
  ResizeHandle(list->rowTable, size + int32_t(sizeof(uint64_t)));
  if (LastMemoryError() != 0) return false;
  const uint64_t bits = B(item);
  // The block's address is read after the resize, which may have moved it.
  std::memcpy(*list->rowTable + size, &bits, sizeof bits);
  return true;
}

void LinkAfterLast(Handle* first, Handle* last, Handle h) {
  // The last slot is read only once the chain has a first item, so both may start as null.
  if (*first == nullptr) {
    *first = h;
  } else {
    HItem(*last)->next = B(h);
  }
  *last = h;
}

// Frees a chain and what hangs below it; sub-lists by the rule asked.
void DisposeChain(HList* list, Handle first, bool disposeSubLists) {
  // An editor over one of these items goes first, unstored: its item's block
  // is freed here and may come back as another item.
  Handle edited = list != nullptr ? hlist_display::EditedItem(list) : nullptr;
  std::vector<Handle> work{first};
  std::vector<HList*> subLists;
  while (!work.empty()) {
    Handle h = work.back();
    work.pop_back();
    while (h != nullptr) {
      if (h == edited) {
        HListCancelEdit(list);
        edited = nullptr;
      }
      HListItem* item = HItem(h);
      // The link lives in the block about to be freed, so it is read first.
      const Handle following = Next(h);
      HList* sub = L(item->subList);
      if (sub == nullptr) {
        // Plain children belong to the item and are freed with it. Null may be pushed here; the
        // inner loop then ends at once.
        work.push_back(H(item->firstChild));
      } else if (disposeSubLists && HListIsLive(sub)) {
        // The children are the sub-list's: they go with it.
        subLists.push_back(sub);
      }
      FreeHandle(h);
      h = following;
    }
  }
  for (HList* sub : subLists) {
    // Tested again because two items can carry the same sub-list, or disposing an earlier one may
    // already have disposed this one.
    if (!HListIsLive(sub)) continue;
    HListDispose(sub);
    // HListDispose leaves the list's own block alone, so it is freed here. A list hung below an
    // item must therefore be a block that FreeBlock accepts, not a static or a member.
    FreeBlock(reinterpret_cast<Ptr>(sub));
  }
}

}  // namespace

HList* HListInit(HList* list, uint8_t centreOnDisplay, int16_t maxTextLength) {
  // Wipes the chain links too, so the block must not be a list that is still live.
  std::memset(static_cast<void*>(list), 0, sizeof(HList));
  list->magic = kHListMagic;
  list->displayKind = 1;
  list->acceptButton = 1;
  list->thirdButton = 3;
  list->expandButton = 2;
  list->inDialog = 1;
  list->active = 1;
  list->doubleClickExpands = 1;
  // Makes the first HListUpdateRows build a table, even for an empty list.
  list->needsRebuild = 1;
  list->backColor = -4;
  list->maxTextLength = maxTextLength;
  list->centreOnDisplay = centreOnDisplay;
  list->nextList = gLiveLists;
  if (gLiveLists != nullptr) gLiveLists->previousList = list;
  gLiveLists = list;
  list->token = GlobalRefTable().Register(list);
  return list;
}

// Compares addresses before reading anything, so the pointer may be to a block already freed. The
// cost grows with the number of live lists.
bool HListIsLive(const void* pointer) {
  if (pointer == nullptr) return false;
  for (HList* l = gLiveLists; l != nullptr; l = l->nextList) {
    if (l == pointer) return l->magic == kHListMagic;
  }
  return false;
}

HList* HListFromToken(uint32_t token) {
  auto* list = static_cast<HList*>(GlobalRefTable().Lookup(token));
  return HListIsLive(list) ? list : nullptr;
}

bool HListIsListToken(int32_t reference) { return HListFromToken(uint32_t(reference)) != nullptr; }

bool HListClaim(HList* list, uint32_t token) {
  // An unowned list can be claimed, and its owner may claim it again. With owner 5, a claim by 5
  // succeeds and one by 7 fails until HListRelease.
  if (!HListIsLive(list) || (list->ownerToken != 0 && list->ownerToken != token)) return false;
  list->ownerToken = token;
  return true;
}

HList* HListRelease(HList* list) {
  if (!HListIsLive(list)) return nullptr;
  list->ownerToken = 0;
  return list;
}

// The new item is not linked anywhere: the caller must link it or free it. Null means there was no
// memory, though the list is marked for rebuild all the same.
Handle HListNewItem(HList* list, ConstStringPtr text, int16_t id, int16_t badge, int32_t key, uint64_t rowProc,
                    uint8_t acceptable, uint8_t thirdFlag, uint8_t style) {
  list->needsRebuild = 1;
  Str255 cut;
  // Copies just the length byte and its characters, since the source may be shorter than a full
  // Str255.
  std::memcpy(cut, text, size_t(text[0]) + 1);
  PStrTruncate(cut, list->maxTextLength);
  // Sized after the cut. The zeroed block is what makes the links null, the item closed and its
  // reference 0.
  Handle h = AllocZeroedHandle(ItemBytes(cut[0]));
  if (h == nullptr) return nullptr;
  HListItem* item = HItem(h);
  item->id = id;
  item->badge = badge;
  item->key = key;
  item->rowProc = rowProc;
  item->acceptable = acceptable;
  item->thirdFlag = thirdFlag;
  item->style = style;
  std::memcpy(item->text, cut, size_t(cut[0]) + 1);
  return h;
}

// The slots are the caller's, so the same call can grow the list's own chain or one to be hung
// below an item. On failure neither slot changes.
Handle HListAppendItem(HList* list, ConstStringPtr text, int16_t id, int16_t badge, int32_t key, uint64_t rowProc,
                       uint8_t acceptable, uint8_t thirdFlag, uint8_t style, Handle* firstSlot, Handle* lastSlot) {
  Handle h = HListNewItem(list, text, id, badge, key, rowProc, acceptable, thirdFlag, style);
  if (h == nullptr) return nullptr;
  if (*firstSlot == nullptr) {
    *firstSlot = h;
  } else if (*lastSlot != nullptr) {
    HItem(*lastSlot)->next = B(h);
  }
  *lastSlot = h;
  return h;
}

// Null is returned both for a target that heads its chain and for one not in the tree; found tells
// them apart. parentSlot is written only for a target below another item, so callers preset it to
// null.
Handle HListFindPredecessor(Handle firstItem, Handle target, Handle* parentSlot, bool* found) {
  *found = false;
  // Each stack entry: a chain and the item whose children it is.
  std::vector<std::pair<Handle, Handle>> work{{firstItem, nullptr}};
  while (!work.empty()) {
    auto [h, parent] = work.back();
    work.pop_back();
    Handle previous = nullptr;
    for (; h != nullptr; previous = h, h = Next(h)) {
      if (h == target) {
        *found = true;
        if (parent != nullptr) *parentSlot = parent;
        return previous;
      }
      if (HItem(h)->firstChild != 0) work.emplace_back(H(HItem(h)->firstChild), h);
    }
  }
  return nullptr;
}

void HListInsertBefore(HList* list, Handle before, Handle item) {
  Handle parent = nullptr;
  bool found = false;
  Handle previous = HListFindPredecessor(list->firstItem, before, &parent, &found);
  HItem(item)->next = B(before);
  // A predecessor is tested first because parent is also set for later children. Only the head of
  // a child chain is reached from the parent's firstChild.
  if (previous != nullptr) {
    HItem(previous)->next = B(item);
  } else if (parent != nullptr) {
    HItem(parent)->firstChild = B(item);
    HList* sub = L(HItem(parent)->subList);
    if (HListIsLive(sub)) sub->firstItem = item;
  } else if (list->firstItem == before) {
    list->firstItem = item;
  }
  list->needsRebuild = 1;
}

void HListRemoveItem(HList* list, Handle item, bool disposeSubLists) {
  if (item == nullptr) return;
  Handle parent = nullptr;
  bool found = false;
  Handle previous = HListFindPredecessor(list->firstItem, item, &parent, &found);
  if (!found) return;  // not in this list: nothing of it is touched
  if (previous != nullptr) {
    HItem(previous)->next = HItem(item)->next;
  } else if (parent != nullptr) {
    HItem(parent)->firstChild = HItem(item)->next;
  } else {
    list->firstItem = H(HItem(item)->next);
  }
  // Disposal frees a whole chain, so the item is cut from its following siblings first; otherwise
  // they would be freed with it.
  HItem(item)->next = 0;
  // A sub-list whose chain this was keeps its own ends: its last item may
  // be the one going.
  if (parent != nullptr) {
    HList* sub = L(HItem(parent)->subList);
    if (HListIsLive(sub)) {
      // The new head must be in place before HListLastTopItem, which walks from firstItem.
      sub->firstItem = H(HItem(parent)->firstChild);
      sub->lastItem = HListLastTopItem(sub);
      sub->needsRebuild = 1;
    }
  }
  if (disposeSubLists) {
    HListDisposeItems(list, item);
  } else {
    HListDisposeItemsKeepSubLists(list, item);
  }
  list->lastItem = HListLastTopItem(list);
  // The old row table still holds the freed handle, so HListUpdateRows must run before rows are
  // read again.
  list->needsRebuild = 1;
}

void HListSetItemText(HList* list, Handle item, ConstStringPtr text) {
  Str255 cut;
  std::memcpy(cut, text, size_t(text[0]) + 1);
  PStrTruncate(cut, list->maxTextLength);
  // The handle keeps its value while its block changes size, so links and row entries to this item
  // stay valid. If the resize fails, the old text stays.
  ResizeHandle(item, ItemBytes(cut[0]));
  if (LastMemoryError() != 0) return;
  std::memcpy(HItem(item)->text, cut, size_t(cut[0]) + 1);
  list->needsRebuild = 1;
}

Handle HListFindByRef(HList* list, int32_t reference, bool exact) {
  // Without exact, reference 0 means the last top-level item. With exact it finds the first item
  // whose reference is 0, as it is in a new item.
  if (reference == 0 && !exact) return list->lastItem;
  return FindDepthFirst(list->firstItem, [&](Handle h) { return HItem(h)->reference == reference; });
}

// Among duplicates the first in depth-first order wins. kHListAnyId leaves the id out of the test.
Handle HListFindByIdAndKey(Handle firstItem, int32_t key, int16_t id) {
  return FindDepthFirst(firstItem, [&](Handle h) {
    return HItem(h)->key == key && (id == kHListAnyId || HItem(h)->id == id);
  });
}

Handle HListFindItem(Handle firstItem, bool (*match)(Handle item, const void* data), const void* data) {
  return FindDepthFirst(firstItem, [&](Handle h) { return match(h, data); });
}

Handle HListRowItem(HList* list, int16_t row) {
  if (list->rowTable == nullptr || row < 1 || row > list->rowCount) return nullptr;
  // Row 3 needs 24 bytes and is read at offset 16. rowCount alone is not enough: a sub-list's
  // count is set by the list that shows it, whose table holds those rows.
  if (int32_t(row) * int32_t(sizeof(uint64_t)) > HandleByteSize(list->rowTable)) return nullptr;
  uint64_t bits;
  std::memcpy(&bits, *list->rowTable + (row - 1) * int32_t(sizeof bits), sizeof bits);
  return H(bits);
}

Handle HListCurrentItem(HList* list) { return HListRowItem(list, list->currentRow); }

Handle HListLastTopItem(HList* list) {
  Handle last = list->firstItem;
  while (last != nullptr && Next(last) != nullptr) last = Next(last);
  return last;
}

bool HListGetExpanded(Handle item) { return HItem(item)->expanded != 0; }
// Marks nothing, since only the item is known here; the caller must call HListMarkForRebuild for
// the rows to follow. The same holds for HListCollapseItem.
void HListSetExpanded(Handle item, bool expanded) { HItem(item)->expanded = expanded ? 1 : 0; }
int16_t HListGetDepth(Handle item) { return HItem(item)->depth; }

void HListCollapseItem(Handle item) {
  HItem(item)->expanded = 0;
  FindDepthFirst(H(HItem(item)->firstChild), [](Handle h) {
    HItem(h)->expanded = 0;
    // Answering false keeps the walk going through the whole subtree.
    return false;
  });
}

// Opens the ancestors of the target but not the target itself. changed is only ever set to true,
// so the caller presets it; when the target is not found, nothing is opened.
bool HListExpandPathTo(Handle firstItem, Handle target, bool* changed) {
  // Each entry: a chain and the index of its parent in the path.
  struct Level {
    Handle item;
    int32_t parent;
  };
  std::vector<Level> path;
  std::vector<Level> work{{firstItem, -1}};
  while (!work.empty()) {
    Level level = work.back();
    work.pop_back();
    for (Handle h = level.item; h != nullptr; h = Next(h)) {
      if (h == target) {
        // Climbs by index, since the vector may move as it grows. For C below B below A, path
        // holds A with parent -1 and B with parent 0; C's level has parent 1, so B and then A are
        // opened.
        for (int32_t p = level.parent; p >= 0; p = path[size_t(p)].parent) {
          HListItem* ancestor = HItem(path[size_t(p)].item);
          if (!ancestor->expanded) *changed = true;
          ancestor->expanded = 1;
        }
        return true;
      }
      if (HItem(h)->firstChild != 0) {
        path.push_back({h, level.parent});
        work.push_back({H(HItem(h)->firstChild), int32_t(path.size() - 1)});
      }
    }
  }
  return false;
}

void HListMarkForRebuild(HList* list) { list->needsRebuild = 1; }

void HListRebuildRows(HList* list) {
  if (!list->keepEditOnRebuild) CloseEditor(list);
  list->hasChildRows = 0;
  if (list->rowTable != nullptr) FreeHandle(list->rowTable);
  list->rowTable = AllocHandle(0);
  int32_t counter = 0;
  // One level of the walk: a chain partly done, with the rows counted in it and below it.
  struct Frame {
    Handle cur;
    Handle chainFirst;
    int16_t depth;
    Handle parent;
    HList* sub;  // the parent's live sub-list, told its rows at the end
    int32_t count = 0;
    bool anyChildren = false;
  };
  std::vector<Frame> frames;
  frames.push_back({list->firstItem, list->firstItem, 0, nullptr, nullptr});
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.cur == nullptr) {
      if (f.anyChildren) {
        // One item with children flags all its siblings, which is known only at the end of the
        // chain.
        for (Handle h = f.chainFirst; h != nullptr; h = Next(h)) HItem(h)->groupHasChildren = 1;
      }
      // Copied out because the pop destroys the frame f refers to.
      const int32_t added = f.count;
      HList* sub = f.sub;
      frames.pop_back();
      if (sub != nullptr) {
        sub->rowCount = int16_t(added);
        sub->needsRebuild = 0;
      }
      // Nested rows count for each level above. A sub-list of 3 items, one open with 2 plain
      // children, gets a rowCount of 3 + 2 = 5.
      if (!frames.empty()) frames.back().count += added;
      continue;
    }
    const Handle h = f.cur;
    // Moved on before any child frame is pushed, so the walk resumes at the next sibling when that
    // frame ends.
    f.cur = Next(h);
    HListItem* item = HItem(h);
    item->depth = f.depth;
    item->parent = B(f.parent);
    ++counter;
    if (list->rowTable != nullptr && !AppendRow(list, h)) {
      // Without memory the table is dropped, but the walk goes on to set depths and counts.
      // HListRowItem then answers null, and the next HListUpdateRows tries again.
      FreeHandle(list->rowTable);
      list->rowTable = nullptr;
    }
    ++f.count;
    HList* sub = L(item->subList);
    // Picks up items that a sub-list gained while this item still had no children.
    if (item->firstChild == 0 && HListIsLive(sub) && sub->firstItem != nullptr) item->firstChild = B(sub->firstItem);
    if (item->firstChild != 0) {
      list->hasChildRows = 1;
      f.anyChildren = true;
    }
    item->groupHasChildren = 0;
    if (item->firstChild == 0 && sub == nullptr) continue;
    // A pop-up menu shows all levels, so expanded counts only for the row display.
    const bool open = item->expanded != 0 || list->displayKind == 0;
    bool walk = true;
    HList* liveSub = nullptr;
    if (sub != nullptr) {
      if (!HListIsLive(sub)) {
        item->subList = 0;
        item->firstChild = 0;
        continue;
      }
      liveSub = sub;
      // A marked sub-list is handled even below a closed item, to refresh the mirrored head and
      // settle its children; an unmarked one is walked only when it is open.
      if (sub->needsRebuild) {
        item->firstChild = B(sub->firstItem);
      } else {
        walk = open;
      }
    }
    if (!walk || item->firstChild == 0) continue;
    const int16_t depth = f.depth;
    if (open) {
      // f may move when frames grows: nothing of it is used after this.
      frames.push_back({H(item->firstChild), H(item->firstChild), int16_t(depth + 1), h, liveSub});
    } else {
      CollapseChildren(h, H(item->firstChild));
      if (liveSub != nullptr) {
        liveSub->rowCount = 0;
        liveSub->needsRebuild = 0;
      }
    }
  }
  // Rows are numbered in 16 bits: with 40,000 rows the count stops at 32,767.
  list->rowCount = int16_t(counter > 0x7FFF ? 0x7FFF : counter);
  list->needsRebuild = 0;
  ++list->rebuildCount;
}

bool HListUpdateRows(HList* list) {
  // A missing table counts as stale only when there are items, so an empty list is not rebuilt at
  // every call.
  if (list->needsRebuild || (list->firstItem != nullptr && list->rowTable == nullptr)) {
    HListRebuildRows(list);
    return true;
  }
  return false;
}

bool HListSelectItem(HList* list, Handle item, bool expand, int32_t scrollRequest) {
  bool changed = false;
  // The ancestors are opened first, because an item below a closed one has no row to select. An
  // item not in this list leaves the current row as it was.
  if (item == nullptr || !HListExpandPathTo(list->firstItem, item, &changed)) return false;
  if (changed) list->needsRebuild = 1;
  if (expand && HItem(item)->firstChild != 0 && !HItem(item)->expanded) {
    HItem(item)->expanded = 1;
    list->needsRebuild = 1;
  }
  HListUpdateRows(list);
  // Stays 0, meaning no current item, when the item's row cannot be found in the table.
  list->currentRow = 0;
  // 32-bit: a full table of 32,767 rows ends the walk.
  for (int32_t row = 1; row <= list->rowCount; ++row) {
    if (HListRowItem(list, int16_t(row)) == item) {
      list->currentRow = int16_t(row);
      break;
    }
  }
  if (!list->keepEditOnRebuild) CloseEditor(list);
  // Repeating the last request does not scroll again, while -1 always does. The stored value
  // starts at 0, so a request of 0 on a new list does not scroll.
  if (scrollRequest != list->lastScrollRequest || scrollRequest == -1) HListScrollToCurrent(list, false);
  list->lastScrollRequest = scrollRequest;
  return true;
}

bool HListSelectByText(HList* list, ConstStringPtr text, bool expand) {
  // Closed branches are searched too; HListSelectItem then opens the way to the match.
  Handle found = FindDepthFirst(list->firstItem, [&](Handle h) {
    return NameCompare(HItem(h)->text, text) == kTextsEqual;
  });
  return found != nullptr && HListSelectItem(list, found, expand, -1);
}

bool HListSelectByKey(HList* list, int32_t key, int16_t id, Handle item, bool expand) {
  // The item is a hint that saves the search when it still fits. Its block is read before it is
  // known to be in the list, so it must be null or a valid handle.
  if (item != nullptr && HItem(item)->key == key && (id == kHListAnyId || HItem(item)->id == id) &&
      HListSelectItem(list, item, expand, -1)) {
    return true;
  }
  Handle found = HListFindByIdAndKey(list->firstItem, key, id);
  return found != nullptr && HListSelectItem(list, found, expand, -1);
}

namespace {

// Strict: equal texts answer false both ways, which stops the scans in SortHandles at the pivot.
bool SortsBefore(Handle a, Handle b, bool ascending) {
  const int16_t order = NameCompare(HItem(a)->text, HItem(b)->text);
  return ascending ? order == kTextBefore : order == kTextAfter;
}

// Hoare's quicksort on the middle element, with its own stack of ranges.
void SortHandles(std::vector<Handle>& items, bool ascending) {
  std::vector<std::pair<int32_t, int32_t>> ranges{{0, int32_t(items.size()) - 1}};
  while (!ranges.empty()) {
    auto [low, high] = ranges.back();
    ranges.pop_back();
    if (low >= high) continue;
    // Held by value, as swaps may move the pivot's slot. For C, A, B the pivot is A: the first
    // pass swaps C and A, leaving i = 1 and j = 0, and the range 1 to 2 then puts B before C.
    // Equal texts may change their order.
    const Handle pivot = items[size_t((low + high) / 2)];
    int32_t i = low, j = high;
    while (i <= j) {
      while (SortsBefore(items[size_t(i)], pivot, ascending)) ++i;
      while (SortsBefore(pivot, items[size_t(j)], ascending)) --j;
      if (i <= j) {
        std::swap(items[size_t(i)], items[size_t(j)]);
        ++i;
        --j;
      }
    }
    ranges.emplace_back(low, j);
    ranges.emplace_back(i, high);
  }
}

Handle SortChain(Handle first, bool ascending) {
  std::vector<Handle> items;
  for (Handle h = first; h != nullptr; h = Next(h)) items.push_back(h);
  if (items.size() < 2) return first;
  SortHandles(items, ascending);
  // Only the links change, not the blocks. The head may be another item afterwards, so the caller
  // must store the result.
  for (size_t i = 0; i + 1 < items.size(); ++i) HItem(items[i])->next = B(items[i + 1]);
  HItem(items.back())->next = 0;
  return items.front();
}

}  // namespace

void HListSort(HList* list, bool ascending) {
  // Closed before sorting, so that the text it stores is the one compared.
  CloseEditor(list);
  // Kept as a handle, since the row numbers are about to change.
  Handle current = HListCurrentItem(list);
  list->needsRebuild = 1;
  list->firstItem = SortChain(list->firstItem, ascending);
  std::vector<Handle> work{list->firstItem};
  while (!work.empty()) {
    Handle h = work.back();
    work.pop_back();
    for (; h != nullptr; h = Next(h)) {
      HListItem* item = HItem(h);
      if (item->firstChild == 0) continue;
      const Handle sorted = SortChain(H(item->firstChild), ascending);
      HItem(h)->firstChild = B(sorted);
      HList* sub = L(HItem(h)->subList);
      if (HListIsLive(sub)) {
        sub->firstItem = sorted;
        sub->lastItem = HListLastTopItem(sub);
        sub->needsRebuild = 1;
      }
      work.push_back(sorted);
    }
  }
  list->lastItem = HListLastTopItem(list);
  // A list whose rows were never built keeps just its mark and is built when first needed.
  if (list->rowTable != nullptr) {
    HListRebuildRows(list);
    if (current != nullptr) HListSelectItem(list, current, false, -1);
  }
}

Handle HListCopyItems(Handle firstItem) {
  Handle result = nullptr;
  // Each entry: a source chain and the copy whose children it becomes.
  std::vector<std::pair<Handle, Handle>> work{{firstItem, nullptr}};
  while (!work.empty()) {
    auto [source, copyParent] = work.back();
    work.pop_back();
    Handle first = nullptr, last = nullptr;
    for (Handle h = source; h != nullptr; h = Next(h)) {
      // CloneHandle replaces the handle it is given with the clone's, so it gets a copy and h
      // stays on the source.
      Handle copy = h;
      // Its children are left out with it, as they are queued only after a successful clone.
      if (CloneHandle(&copy) != 0) continue;  // an item that cannot be copied is left out
      HListItem* c = HItem(copy);
      c->next = 0;
      c->parent = 0;
      c->subList = 0;
      // The clone's link still leads to the source's children. It is taken as the next chain to
      // copy and then cleared, so the two trees share no items.
      const Handle children = H(c->firstChild);
      c->firstChild = 0;
      LinkAfterLast(&first, &last, copy);
      if (children != nullptr) work.emplace_back(children, copy);
    }
    if (copyParent != nullptr) {
      HItem(copyParent)->firstChild = B(first);
    } else {
      result = first;
    }
  }
  return result;
}

HList* HListCopy(HList* source, HList* destination) {
  if (!HListIsLive(source) || !HListIsLive(destination)) return nullptr;
  // The destination is emptied first, so it must not be the source itself. It keeps its own
  // settings; only items are copied, and a sub-list's children become plain ones.
  HListClear(destination);
  destination->firstItem = HListCopyItems(source->firstItem);
  destination->lastItem = HListLastTopItem(destination);  // appends go after the copied items
  return destination;
}

void HListClear(HList* list) {
  if (!HListIsLive(list)) return;
  CloseEditor(list);
  if (list->rowTable != nullptr) FreeHandle(list->rowTable);
  list->rowTable = nullptr;
  const Handle first = list->firstItem;
  // Emptied before the items are freed, so calls made during the disposal find no chain of freed
  // blocks.
  list->firstItem = list->lastItem = nullptr;
  DisposeChain(list, first, !list->keepSubLists);
  list->lastScrollRequest = 0;
  list->rowCount = 0;
  list->needsRebuild = 1;
}

// Frees what the list holds but not its block, which is returned for the owner to free. Null means
// it was not live, so a second call does nothing.
HList* HListDispose(HList* list) {
  if (!HListIsLive(list)) return nullptr;
  CloseEditor(list);
  // Out of the chain first, so a sub-list that leads back here is not
  // disposed twice.
  if (list->previousList != nullptr) {
    list->previousList->nextList = list->nextList;
  } else {
    gLiveLists = list->nextList;
  }
  if (list->nextList != nullptr) list->nextList->previousList = list->previousList;
  // From here on the token no longer leads to this list.
  GlobalRefTable().Release(list->token);
  list->token = 0;
  HListFreeOwnScrollBar(list);
  if (list->rowTable != nullptr) FreeHandle(list->rowTable);
  list->rowTable = nullptr;
  list->needsRebuild = 0;
  const Handle first = list->firstItem;
  list->firstItem = list->lastItem = nullptr;
  list->magic = 0;
  DisposeChain(list, first, !list->keepSubLists);
  list->nextList = list->previousList = nullptr;
  list->displayed = 0;
  return list;
}

// Frees firstItem and all siblings after it, with what hangs below them. The caller must first
// unlink the chain from its list or parent.
void HListDisposeItems(HList* list, Handle firstItem) { DisposeChain(list, firstItem, true); }

void HListDisposeItemsKeepSubLists(HList* list, Handle firstItem) { DisposeChain(list, firstItem, false); }
