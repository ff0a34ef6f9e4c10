/*
 * Makes, finds, attaches and disposes the hierarchical lists that methods own, and turns them into
 * BLOB bytes and back. The table behind Made decides which lists are ours: NewLanguageList enters
 * a list with its token, and IsLanguageList compares both before a block is freed or a list
 * attached. Tree work goes through WalkItems, which follows live sub-lists. Disposal first
 * detaches the list from its holders, so that no item of our lists keeps an address about to be
 * freed.
 */
#include "commands/lists/language_lists.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "commands/dispatch/command_parameters.h"
#include "forms/forms.h"
#include "foundation/memory/mem_stream.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"

namespace {

constexpr uint8_t kBlobListTag[4] = {'B', 'L', 'L', 'S'};
constexpr uint8_t kBlobListTagReversed[4] = {'S', 'L', 'L', 'B'};

// Our lists and the token each had when made: an address that comes back
// for another list (another token) is not ours.
std::unordered_map<const HList*, uint32_t>& Made() {
  static std::unordered_map<const HList*, uint32_t> made;
  return made;
}

Handle ItemHandle(uint64_t bits) { return reinterpret_cast<Handle>(static_cast<uintptr_t>(bits)); }
uint64_t ItemBits(Handle h) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)); }
// The link is a bare address and may outlive the list it names: test it with HListIsLive before
// following it. Comparing addresses needs no such test.
HList* SubListOf(Handle item) { return reinterpret_cast<HList*>(static_cast<uintptr_t>(HItem(item)->subList)); }

// Each item of the tree below first, children through live sub-lists too;
// stops when visit answers true. Lists met twice are walked once.
template <typename Visit>
bool WalkItems(Handle first, Visit visit) {
  // The stack holds first items of levels still to be walked, so a deep tree costs heap rather
  // than call stack. The item's links are read after visit returns, so a visitor may clear them,
  // as DetachEverywhere does, and the walk then doesn't go below that item.
  std::vector<Handle> stack;
  std::vector<const HList*> seen;
  if (first) stack.push_back(first);
  while (!stack.empty()) {
    Handle h = stack.back();
    stack.pop_back();
    for (; h != nullptr; h = ItemHandle(HItem(h)->next)) {
      if (visit(h)) return true;
      HList* sub = SubListOf(h);
      Handle children = ItemHandle(HItem(h)->firstChild);
      if (sub && HListIsLive(sub)) {
        bool again = false;
        for (const HList* s : seen) again = again || s == sub;
        if (again) continue;
        seen.push_back(sub);
        // The sub-list's own first item wins over the stored firstChild, which falls behind when
        // the sub-list's start changes.
        children = sub->firstItem;
      }
      if (children) stack.push_back(children);
    }
  }
  return false;
}

void DetachEverywhere(HList* sub) {
  for (auto& [made, token] : Made()) {
    HList* list = const_cast<HList*>(made);
    // The table can still hold lists already freed; this test must come before firstItem is read.
    if (list == sub || !IsLanguageList(list)) continue;
    WalkItems(list->firstItem, [&](Handle h) {
      if (SubListOf(h) == sub) {
        HItem(h)->subList = 0;
        HItem(h)->firstChild = 0;
        HItem(h)->expanded = 0;
        list->needsRebuild = 1;
      }
      return false;
    });
  }
}

}  // namespace

namespace {

// Sub-lists freed with their item leave their entry behind: the table is
// swept of entries that name no live list of ours once it has doubled.
void SweepMade() {
  // The threshold follows the survivors: with 100 entries left after a sweep the next comes at
  // 200, and never below 64, so the cost per new list stays small.
  static size_t sweptAt = 64;
  if (Made().size() < sweptAt) return;
  for (auto it = Made().begin(); it != Made().end();) {
    if (HListIsLive(it->first) && it->first->token == it->second) ++it;
    else it = Made().erase(it);
  }
  sweptAt = std::max<size_t>(64, Made().size() * 2);
}

}  // namespace

HList* NewLanguageList(int16_t maxTextLength) {
  SweepMade();
  auto* list = reinterpret_cast<HList*>(AllocBlock(int32_t(sizeof(HList))));
  if (!list) return nullptr;
  HListInit(list, 0, maxTextLength);
  list->keepSubLists = 0;
  // Assignment replaces an entry left by a freed list at the same address, so the new token
  // counts.
  Made()[list] = list->token;
  return list;
}

bool IsLanguageList(const HList* list) {
  if (!HListIsLive(list)) return false;
  auto it = Made().find(list);
  return it != Made().end() && it->second == list->token;
}

void DisposeLanguageList(HList* list) {
  if (!HListIsLive(list)) return;
  DetachEverywhere(list);
  // A live list that is not in the table belongs to the forms: it loses its items, but its block
  // stays.
  if (!IsLanguageList(list)) {
    HListClear(list);
    return;
  }
  Made().erase(list);
  // Sub-lists that go with it leave the table too: their blocks are freed
  // by the disposal.
  std::vector<const HList*> gone;
  // The sub-lists are gathered before HListDispose, since afterwards there are no items left to
  // find them by. Those still live after the disposal keep their entry.
  if (!list->keepSubLists) {
    WalkItems(list->firstItem, [&](Handle h) {
      if (HList* sub = SubListOf(h); sub && HListIsLive(sub)) gone.push_back(sub);
      return false;
    });
  }
  HListDispose(list);
  FreeBlock(reinterpret_cast<Ptr>(list));
  for (const HList* sub : gone)
    if (!HListIsLive(sub)) Made().erase(sub);
}

// An unreadable parameter and a token without a list end alike: error 68 and null, so callers need
// only test the result.
HList* CommandParamList(CommandFrame* frame, int16_t n) {
  int32_t reference = 0;
  HList* list = CommandParamWholeNumber(frame, n, &reference) ? HListFromToken(uint32_t(reference)) : nullptr;
  if (!list) RaiseCommandError(kErrNoList, frame);
  return list;
}

void SyncSubListChildren(HList* list) {
  WalkItems(list->firstItem, [](Handle h) {
    if (HList* sub = SubListOf(h); sub && HListIsLive(sub)) HItem(h)->firstChild = ItemBits(sub->firstItem);
    return false;
  });
}

bool CanAttachSubList(HList* list, HList* sub) {
  if (!IsLanguageList(sub) || sub == list) return false;
  // A list below itself would make every walk endless.
  if (WalkItems(sub->firstItem, [&](Handle h) { return SubListOf(h) == list; })) return false;
  // The search covers list itself as well, so a sub-list that hangs under one of its items can't
  // be attached there a second time. One holder per sub-list keeps disposal from reaching the same
  // block twice.
  for (auto& [made, token] : Made()) {
    if (!IsLanguageList(made)) continue;
    if (WalkItems(made->firstItem, [&](Handle h) { return SubListOf(h) == sub; })) return false;
  }
  return true;
}

// Checks nothing itself: CanAttachSubList must have agreed first, and sub must be live because its
// first item is read here.
void AttachSubList(HList* list, Handle item, HList* sub, bool expanded) {
  HItem(item)->subList = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sub));
  HItem(item)->firstChild = ItemBits(sub->firstItem);
  HListSetExpanded(item, expanded);
  list->needsRebuild = 1;
}

Handle ListBlobBytes(HList* list, OSErr* error) {
  SyncSubListChildren(list);
  MemStream stream;
  MemStreamOpen(&stream, 1, 1);
  uint8_t header[kListFileHeaderBytes];
  EncodeListFileHeader(ListFileHeader{list->expandPictureBase, list->editAllowed, list->minRowHeight}, header);
  OSErr err = MemStreamWrite(&stream, kBlobListTag, 4);
  if (err == 0) err = MemStreamWrite(&stream, header, kListFileHeaderBytes);
  if (err == 0) err = WriteHListItems(&stream, list->firstItem);
  Handle bytes = err == 0 ? MemStreamTrim(&stream) : nullptr;
  // A trim that yields no handle without a recorded stream error is reported as lack of memory, so
  // null always comes with an error set.
  if (err == 0 && !bytes) err = stream.firstError != 0 ? stream.firstError : qzerr::kMemFull;
  if (err != 0) MemStreamDispose(&stream);
  *error = err;
  return err == 0 ? bytes : nullptr;
}

HList* ReadListBlob(Handle bytes, int32_t offset, int32_t* end) {
  if (!bytes || offset < 0) return nullptr;
  const int32_t size = HandleByteSize(bytes);
  // Subtracting after the first test avoids the overflow that adding to a large offset could
  // cause. With the 44-byte header, at least 48 bytes must remain.
  if (offset > size || size - offset < 4 + kListFileHeaderBytes) return nullptr;
  const uint8_t* at = reinterpret_cast<const uint8_t*>(*bytes) + offset;
  if (std::memcmp(at, kBlobListTag, 4) != 0 && std::memcmp(at, kBlobListTagReversed, 4) != 0) return nullptr;
  uint8_t header[kListFileHeaderBytes];
  // Copied out now because at points into the handle's block, which may move once the calls below
  // allocate.
  std::memcpy(header, at + 4, kListFileHeaderBytes);
  HList* list = NewLanguageList();
  if (!list) return nullptr;
  // The stream reads the BLOB's own bytes; it is not ours to dispose.
  MemStream stream;
  MemStreamOpenOnHandleAt(&stream, 1, bytes, offset + 4 + kListFileHeaderBytes);
  OSErr err = 0;
  Handle last = nullptr;
  Handle first = ReadHListItems(list, &stream, &last, &err);
  if (err != 0) {
    DisposeLanguageList(list);
    return nullptr;
  }
  // The header and items go into the list only after the whole stream was read; on failure *end
  // keeps its old value.
  const ListFileHeader h = DecodeListFileHeader(header);
  list->expandPictureBase = h.expandPictureBase;
  list->editAllowed = h.editAllowed;
  list->minRowHeight = h.minRowHeight;
  list->firstItem = first;
  list->lastItem = last;
  list->needsRebuild = 1;
  *end = MemStreamReadPos(&stream);
  return list;
}
