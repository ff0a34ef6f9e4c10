/*
 * Walks paged lists and frees the objects held by the stack and the queue. The iterator keeps only
 * a position, and once that is 0 both directions answer null until First or Last resets it. Queue
 * nodes link themselves behind the tail, and Clear empties the queue through RemoveHead.
 */
#include "framework/views/lists/item_lists.h"

VObjectStack::~VObjectStack() {
  while (!IsEmpty()) delete static_cast<VObject*>(Pop());
}

VObject* VPagedListIterator::Next() {
  if (!list_ || position_ == 0) return nullptr;
  if (position_ == INT32_MAX) {  // nothing lies beyond the last position
    position_ = 0;
    return nullptr;
  }
  // -1 stands before the first item, so the search starts at 1; the position found comes back in
  // at.
  int32_t at = position_ < 0 ? 1 : position_ + 1;
  VObject* item = list_->SeekFrom(&at);
  position_ = item ? at : 0;
  return item;
}

VObject* VPagedListIterator::Previous() {
  if (!list_ || position_ == 0) return nullptr;
  if (position_ == 1) {
    position_ = 0;
    return nullptr;
  }
  int32_t at = position_ < 0 ? INT32_MAX : position_;
  VObject* item = nullptr;
  if (position_ < 0) {
    // From the end: the item at the last position itself counts.
    item = list_->ItemAt(INT32_MAX);
    if (!item) item = list_->SeekBefore(&at);
  } else {
    item = list_->SeekBefore(&at);
  }
  position_ = item ? at : 0;
  return item;
}

VPagedListIterator* NewIterator(const VPagedList* list) { return new VPagedListIterator(list); }

VPtrQueueNode::VPtrQueueNode(VObject* value, VPtrQueueNode* previous) : value_(value) {
  if (previous) previous->next_ = this;
}

VPtrQueueNode* VPtrQueue::Append(VObject* value) {
  auto* node = new VPtrQueueNode(value, tail_);
  if (!node) return nullptr;
  tail_ = node;
  if (!head_) head_ = node;
  ++count_;
  return node;
}

VObject* VPtrQueue::RemoveHead() {
  if (!head_) return nullptr;
  VPtrQueueNode* node = head_;
  head_ = node->next_;
  // A tail left pointing at the deleted node would be linked to by the next Append.
  if (!head_) tail_ = nullptr;
  --count_;
  VObject* value = node->value_;
  delete node;
  return value;
}

void VPtrQueue::Clear() {
  while (head_) delete RemoveHead();
}
