// Hierarchical lists: trees of text items with a table of visible rows.
//
// A list is a fixed block owned by its creator; HListInit links it into the
// chain of live lists and gives it a 32-bit token (the platform's RefTable),
// which is what the language holds as a longint. A token is a list only
// while the list is live: a stale token answers null. Items are relocatable
// blocks viewed in place (packed, checked below). Every walk over the tree
// keeps its own stack, so a list nested 10,000 levels deep by a method does
// not reach the process stack's limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct TextEditRecord;

constexpr uint32_t kHListMagic = 0x44AA41BBu;
constexpr int16_t kHListAnyId = int16_t(0x8018);

struct HList {
  uint32_t magic;
  uint8_t displayKind;  // 1 rows, 0 pop-up menu
  uint8_t hasChildRows;
  HList* nextList;
  HList* previousList;
  Handle firstItem;
  Handle lastItem;
  int32_t expandPictureBase;
  int16_t expandPictureWidth;
  int16_t expandPictureHeight;
  int16_t minRowHeight;
  int16_t maxTextLength;
  uint8_t pictureLook;
  uint8_t appearanceSet;
  uint8_t keepSubLists;
  uint8_t displayed;
  uint8_t inDialog;
  int16_t dialogItem;
  int16_t acceptButton;
  int16_t thirdButton;
  int16_t expandButton;
  uint32_t ownerToken;
  void* ownerObject;
  Handle scrollBar;
  int16_t rowCount;
  int16_t firstVisibleRow;
  int16_t pageRows;
  int16_t currentRow;
  int32_t lastScrollRequest;
  Rect frameRect;
  Rect objectRect;
  Rect contentRect;
  uint32_t lastClickTicks;
  Handle rowTable;  // one item handle per row
  int32_t rebuildCount;
  uint8_t needsRebuild;
  uint8_t active;
  TextEditRecord* editRecord;  // the in-place editor, owned by the list
  int32_t editedRow;
  uint8_t editAllowed;
  uint8_t filterOn;
  uint8_t filterSet[32];
  uint8_t doubleClickExpands;
  uint8_t doubleClickEdits;
  int16_t fontNumber;
  int16_t fontSize;
  int32_t foreColor;
  int32_t backColor;
  int16_t rowHeight;
  int16_t fontAscent;
  int16_t fontDescent;
  int16_t fontWidest;
  int16_t fontLeading;
  uint8_t userChanged;
  uint8_t centreOnDisplay;
  uint8_t keepEditOnRebuild;
  uint32_t token;  // the reference the language holds
  // The scroll bar is one HListPrepareDisplay made, not one handed in: the
  // list frees it when disposed unless its display's owner took it over.
  uint8_t ownsScrollBar;
};

#pragma pack(push, 1)
struct HListItem {
  int16_t badge;
  int32_t reference;
  int16_t id;
  int32_t pictureRef;
  int32_t key;
  uint64_t rowProc;
  uint64_t next;        // item handles
  uint64_t firstChild;
  uint64_t parent;
  uint64_t subList;     // HList*
  uint8_t style;
  uint8_t acceptable;
  uint8_t enterable;
  uint8_t thirdFlag;
  int16_t depth;
  uint8_t groupHasChildren;
  uint8_t expanded;
  uint8_t text[1];  // PString
};
#pragma pack(pop)
static_assert(offsetof(HListItem, badge) == 0);
static_assert(offsetof(HListItem, reference) == 2);
static_assert(offsetof(HListItem, id) == 6);
static_assert(offsetof(HListItem, pictureRef) == 8);
static_assert(offsetof(HListItem, key) == 12);
static_assert(offsetof(HListItem, rowProc) == 16);
static_assert(offsetof(HListItem, next) == 24);
static_assert(offsetof(HListItem, firstChild) == 32);
static_assert(offsetof(HListItem, parent) == 40);
static_assert(offsetof(HListItem, subList) == 48);
static_assert(offsetof(HListItem, style) == 56);
static_assert(offsetof(HListItem, acceptable) == 57);
static_assert(offsetof(HListItem, enterable) == 58);
static_assert(offsetof(HListItem, thirdFlag) == 59);
static_assert(offsetof(HListItem, depth) == 60);
static_assert(offsetof(HListItem, groupHasChildren) == 62);
static_assert(offsetof(HListItem, expanded) == 63);
static_assert(offsetof(HListItem, text) == 64);
static_assert(sizeof(HListItem) == 65);

inline HListItem* HItem(Handle h) { return reinterpret_cast<HListItem*>(*h); }

HList* HListInit(HList* list, uint8_t centreOnDisplay, int16_t maxTextLength);
bool HListIsLive(const void* pointer);
// The live list of a token, or null.
HList* HListFromToken(uint32_t token);
bool HListClaim(HList* list, uint32_t token);
HList* HListRelease(HList* list);
Handle HListNewItem(HList* list, ConstStringPtr text, int16_t id, int16_t badge, int32_t key, uint64_t rowProc,
                    uint8_t acceptable, uint8_t thirdFlag, uint8_t style);
Handle HListAppendItem(HList* list, ConstStringPtr text, int16_t id, int16_t badge, int32_t key, uint64_t rowProc,
                       uint8_t acceptable, uint8_t thirdFlag, uint8_t style, Handle* firstSlot, Handle* lastSlot);
void HListInsertBefore(HList* list, Handle before, Handle item);
Handle HListFindPredecessor(Handle firstItem, Handle target, Handle* parentSlot, bool* found);
void HListRemoveItem(HList* list, Handle item, bool disposeSubLists);
void HListSetItemText(HList* list, Handle item, ConstStringPtr text);
Handle HListFindByRef(HList* list, int32_t reference, bool exact);
Handle HListFindByIdAndKey(Handle firstItem, int32_t key, int16_t id);
Handle HListCurrentItem(HList* list);
Handle HListLastTopItem(HList* list);
bool HListGetExpanded(Handle item);
void HListSetExpanded(Handle item, bool expanded);
int16_t HListGetDepth(Handle item);
void HListCollapseItem(Handle item);
bool HListExpandPathTo(Handle firstItem, Handle target, bool* changed);
bool HListSelectItem(HList* list, Handle item, bool expand, int32_t scrollRequest);
bool HListSelectByText(HList* list, ConstStringPtr text, bool expand);
bool HListSelectByKey(HList* list, int32_t key, int16_t id, Handle item, bool expand);
void HListRebuildRows(HList* list);
void HListMarkForRebuild(HList* list);
bool HListUpdateRows(HList* list);
void HListSort(HList* list, bool ascending);
Handle HListCopyItems(Handle firstItem);
HList* HListCopy(HList* source, HList* destination);
void HListClear(HList* list);
HList* HListDispose(HList* list);
void HListDisposeItems(HList* list, Handle firstItem);
void HListDisposeItemsKeepSubLists(HList* list, Handle firstItem);
// The first item from firstItem on, in depth-first order (each item before
// its children, children before the next sibling), that match accepts; null
// when none.
Handle HListFindItem(Handle firstItem, bool (*match)(Handle item, const void* data), const void* data);
// The row's item (1-based), null outside the table.
Handle HListRowItem(HList* list, int16_t row);
// The language's test of a list reference: a live list's token.
bool HListIsListToken(int32_t reference);
