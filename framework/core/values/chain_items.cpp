/*
 * Keeps small items as raw bytes in a doubly linked chain and walks it with a cursor. An adding
 * call runs the duplicate test before it allocates and links a node; a removing call unlinks, lets
 * the list release the item unless told to keep it, then frees the node. Head, tail and count must
 * change together, so single nodes go in and out only through Link and Unlink. The cursor borrows
 * its node pointer, so that node must still exist when the next step reads it.
 */
#include "framework/core/values/chain_items.h"

#include <cstring>
#include <new>

#include "framework/core/values/vlist.h"

namespace {

// The cursor's place before the first item; never dereferenced.
VChainNode* const kBeforeFirst = reinterpret_cast<VChainNode*>(intptr_t(-1));

intptr_t NodeAnswer(const VChainNode* node) { return reinterpret_cast<intptr_t>(node); }

}  // namespace

VChainItems::~VChainItems() {
  for (VChainNode* node = head_; node;) {
    VChainNode* next = node->next;
    delete node;
    node = next;
  }
}

// A null after means the front. The old links are read before they are overwritten: putting X
// after A in A, B takes B from A->next, then points B back and A forward to X. Where a neighbour
// is missing, head_ or tail_ is set instead, so the first node of an empty chain becomes both.
void VChainItems::Link(VChainNode* node, VChainNode* after) {
  node->previous = after;
  node->next = after ? after->next : head_;
  if (node->next) {
    node->next->previous = node;
  } else {
    tail_ = node;
  }
  if (after) {
    after->next = node;
  } else {
    head_ = node;
  }
  ++count_;
}

void VChainItems::Unlink(VChainNode* node) {
  if (node->previous) {
    node->previous->next = node->next;
  } else {
    head_ = node->next;
  }
  if (node->next) {
    node->next->previous = node->previous;
  } else {
    tail_ = node->previous;
  }
  --count_;
}

bool VChainItems::FindDuplicate(const void* item, intptr_t* found) const {
  static const unsigned char kZero[kMaxItemSize] = {};
  // The all-zero item may be listed repeatedly; as a found duplicate its answer would be 0, the
  // same as a failed allocation.
  if (!noDuplicates_ || std::memcmp(item, kZero, size_t(itemSize_)) == 0) return false;
  if (!NodeOf(item, nullptr)) return false;
  *found = 0;
  // Only itemSize_ bytes are copied, so the zero set above fills the rest of the answer for
  // narrower items.
  std::memcpy(found, item, size_t(itemSize_));
  return true;
}

intptr_t VChainItems::LinkNew(const void* item, VChainNode* after) {
  VChainNode* node = new (std::nothrow) VChainNode{};
  if (!node) return 0;
  std::memcpy(node->item, item, size_t(itemSize_));
  Link(node, after);
  return NodeAnswer(node);
}

intptr_t VChainItems::Add(const void* item, VChainNode* after) {
  intptr_t found;
  return FindDuplicate(item, &found) ? found : LinkNew(item, after);
}

intptr_t VChainItems::Prepend(const void* item) { return Add(item, nullptr); }

intptr_t VChainItems::Push(const void* item) { return Add(item, tail_); }

intptr_t VChainItems::InsertAt(const void* item, int32_t n) {
  intptr_t found;
  if (FindDuplicate(item, &found)) return found;
  VChainNode* after = n <= 0 ? nullptr : n >= count_ ? tail_ : NodeAt(n);
  // The node from LinkNew only tells success from failure here. With three items, n = 2 links
  // after the second node and answers 4.
  return LinkNew(item, after) ? count_ : 0;
}

intptr_t VChainItems::InsertAfter(const void* item, const void* reference) {
  VChainNode* at = NodeOf(reference, nullptr);
  return at ? Add(item, at) : Push(item);
}

intptr_t VChainItems::InsertBefore(const void* item, const void* reference) {
  VChainNode* at = NodeOf(reference, nullptr);
  // The first node has no previous, and Add takes that null as the front of the chain.
  return at ? Add(item, at->previous) : Push(item);
}

VChainNode* VChainItems::NodeAt(int32_t position) const {
  if (position < 1 || position > count_) return nullptr;
  VChainNode* node = head_;
  for (int32_t i = 1; i < position; ++i) node = node->next;
  return node;
}

VChainNode* VChainItems::NodeOf(const void* item, int32_t* position) const {
  int32_t index = 1;
  for (VChainNode* node = head_; node; node = node->next, ++index) {
    if (std::memcmp(node->item, item, size_t(itemSize_)) == 0) {
      if (position) *position = index;
      return node;
    }
  }
  if (position) *position = 0;
  return nullptr;
}

bool VChainItems::ItemOf(const VChainNode* node, void* out) const {
  if (!node) return false;
  std::memcpy(out, node->item, size_t(itemSize_));
  return true;
}

bool VChainItems::GetAt(int32_t position, void* out) const { return ItemOf(NodeAt(position), out); }

void VChainItems::SetAt(const void* item, int32_t position) {
  VChainNode* node = NodeAt(position);
  if (node) std::memcpy(node->item, item, size_t(itemSize_));
}

int32_t VChainItems::RemoveAt(VListBase& list, int32_t position, bool keep) {
  VChainNode* node = NodeAt(position);
  if (!node) return position;
  Unlink(node);
  // The count is already lowered when the release runs, and the node is freed afterwards because
  // the item's bytes live in it.
  if (!keep) list.ReleaseItem(node->item);
  delete node;
  return count_;
}

int32_t VChainItems::RemoveItem(VListBase& list, const void* item, bool keep) {
  VChainNode* node = NodeOf(item, nullptr);
  if (!node) return count_;
  Unlink(node);
  if (!keep) list.ReleaseItem(node->item);
  delete node;
  return count_;
}

void VChainItems::RemoveAll(VListBase& list, bool keep) {
  VChainNode* node = head_;
  // The list is emptied before the first release, so a ReleaseItem that looks back at it meets no
  // node about to be freed.
  head_ = tail_ = nullptr;
  count_ = 0;
  while (node) {
    VChainNode* next = node->next;
    if (!keep) list.ReleaseItem(node->item);
    delete node;
    node = next;
  }
}

void VChainCursor::Start(const VChainItems* items) {
  items_ = items;
  // The marker is set only when there is a list, which is why the steps that test for it use
  // items_ unchecked.
  node_ = items ? kBeforeFirst : nullptr;
  index_ = -1;
}

bool VChainCursor::Land(VChainNode* node, int32_t index, void* out) {
  node_ = node;
  // A null node forces index 0 whatever the caller computed: Next on the last of three items
  // passes 4, but 0 is stored.
  index_ = node ? index : 0;
  return items_ && items_->ItemOf(node, out);
}

bool VChainCursor::Next(void* out) {
  if (node_ == kBeforeFirst) return Land(items_->GetHead(), 1, out);
  return Land(node_ ? node_->next : nullptr, index_ + 1, out);
}

bool VChainCursor::Current(void* out) {
  if (node_ == kBeforeFirst) return Land(items_->GetHead(), 1, out);
  return items_ && items_->ItemOf(node_, out);
}

bool VChainCursor::Previous(void* out) {
  if (node_ == kBeforeFirst) return Land(items_->GetTail(), items_->GetCount(), out);
  return Land(node_ ? node_->previous : nullptr, index_ - 1, out);
}

bool VChainCursor::First(void* out) { return Land(items_ ? items_->GetHead() : nullptr, 1, out); }

bool VChainCursor::Last(void* out) {
  return Land(items_ ? items_->GetTail() : nullptr, items_ ? items_->GetCount() : 0, out);
}

VChainNode* VChainCursor::Seek(const VListBase& list, const void* item) {
  int32_t index = 1;
  for (VChainNode* node = items_ ? items_->GetHead() : nullptr; node; node = node->next, ++index) {
    if (list.ItemsEqual(node->item, item)) {
      node_ = node;
      index_ = index;
      return node;
    }
  }
  node_ = nullptr;
  index_ = 0;
  return nullptr;
}

void VChainCursor::SetIndex(int32_t index) {
  if (index == -1) {
    Start(items_);
    return;
  }
  node_ = items_ ? items_->NodeAt(index) : nullptr;
  index_ = node_ ? index : 0;
}
