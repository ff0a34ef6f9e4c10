// The rest of the item-stack family over the framework core's VPtrStack
// and VPagedList: a stack that owns its objects, an iterator over a paged
// list, and a chained queue of owned objects.
#pragma once

#include <cstdint>

#include "framework/core/object/vpaged_list.h"
#include "framework/core/object/vptr_stack.h"

// Pointer-wide items; destroying the stack pops and deletes every object.
class VObjectStack : public VPtrStack {
 public:
  VObjectStack() : VPtrStack(int32_t(sizeof(void*))) {}
  ~VObjectStack() override;
};

// Position -1 before the first item, 0 once the walk has ended, otherwise
// the position of the current item.
class VPagedListIterator : public VObject {
 public:
  explicit VPagedListIterator(const VPagedList* list) : list_(list), position_(list ? -1 : 0) {}
  VObject* Next();
  VObject* Previous();
  VObject* First() {
    position_ = list_ ? -1 : 0;
    return Next();
  }
  VObject* Last() {
    position_ = list_ ? -1 : 0;
    return Previous();
  }
  int32_t GetIndex() const { return position_ < 0 ? 0 : position_; }
  VObject* Current() const { return position_ > 0 && list_ ? list_->ItemAt(position_) : nullptr; }

 private:
  const VPagedList* list_;
  int32_t position_;
};

// The caller deletes it.
VPagedListIterator* NewIterator(const VPagedList* list);

class VPtrQueueNode : public VObject {
 public:
  // Links itself after the previous node when one is given.
  VPtrQueueNode(VObject* value, VPtrQueueNode* previous);
  VObject* GetValue() const { return value_; }
  VPtrQueueNode* GetNext() const { return next_; }

 private:
  friend class VPtrQueue;
  VObject* value_;
  VPtrQueueNode* next_ = nullptr;
};

// Owns its values: Clear and the destructor delete them.
class VPtrQueue : public VObject {
 public:
  VPtrQueue() = default;
  VPtrQueue(const VPtrQueue&) = delete;
  VPtrQueue& operator=(const VPtrQueue&) = delete;
  ~VPtrQueue() override { Clear(); }
  // Null when no memory is left (the value is then not taken).
  VPtrQueueNode* Append(VObject* value);
  // The head's value, which the caller now owns; null when empty.
  VObject* RemoveHead();
  void Clear();
  int32_t GetCount() const { return count_; }

 private:
  VPtrQueueNode* head_ = nullptr;
  VPtrQueueNode* tail_ = nullptr;
  int32_t count_ = 0;
};
