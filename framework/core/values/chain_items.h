// VChainItems: the untyped nodes of a chain list, and VChainCursor, the walk
// of a chain iterator.
//
// Each item sits in a node of its own (previous, next, item) from the C++
// heap, between a head and a tail. Items are at most pointer-sized; lookups
// by item compare the item's bytes. A node that cannot be allocated leaves
// the list as it was and the adding call answers 0.
//
// Adding with no-duplicates set first looks the item up: when it is there
// (and is not the all-zero item) the answer is the item itself, widened to a
// pointer-sized number, and nothing is added.
#pragma once

#include <cstdint>

class VListBase;

struct VChainNode {
  VChainNode* previous;
  VChainNode* next;
  alignas(8) unsigned char item[8];
};

class VChainItems {
 public:
  static constexpr int32_t kMaxItemSize = 8;

  explicit VChainItems(int32_t itemSize) : itemSize_(itemSize) {}
  // Frees every node; releases no item.
  virtual ~VChainItems();
  VChainItems(const VChainItems&) = delete;
  VChainItems& operator=(const VChainItems&) = delete;

  int32_t GetCount() const { return count_; }
  bool GetNoDuplicates() const { return noDuplicates_ != 0; }
  void SetNoDuplicates(bool flag) { noDuplicates_ = flag ? 1 : 0; }
  VChainNode* GetHead() const { return head_; }
  VChainNode* GetTail() const { return tail_; }

  // Both answer the new node, or the item found by the duplicate test.
  intptr_t Prepend(const void* item);
  intptr_t Push(const void* item);
  // The item lands after the n-th node (n <= 0: first, n >= count: last).
  // Answers the new count, or the item found by the duplicate test.
  intptr_t InsertAt(const void* item, int32_t n);
  // After (before) the first node holding the reference; last when absent.
  intptr_t InsertAfter(const void* item, const void* reference);
  intptr_t InsertBefore(const void* item, const void* reference);

  VChainNode* NodeAt(int32_t position) const;
  // First node holding the item, and its position (0 when absent).
  VChainNode* NodeOf(const void* item, int32_t* position) const;
  bool GetAt(int32_t position, void* out) const;
  void SetAt(const void* item, int32_t position);
  // Copies the item of the node into out; false for no node.
  bool ItemOf(const VChainNode* node, void* out) const;

  // Outside 1..count answers the position; else the new count.
  int32_t RemoveAt(VListBase& list, int32_t position, bool keep);
  // Answers the new count.
  int32_t RemoveItem(VListBase& list, const void* item, bool keep);
  // Releases from the head unless keep.
  void RemoveAll(VListBase& list, bool keep);

 private:
  // True when no-duplicates is set and the item is listed; *found then
  // holds its bytes.
  bool FindDuplicate(const void* item, intptr_t* found) const;
  // A new node after the given one (null: first); answers the node, or 0
  // when there is no memory.
  intptr_t LinkNew(const void* item, VChainNode* after);
  // LinkNew unless the duplicate test finds the item, which is answered.
  intptr_t Add(const void* item, VChainNode* after);
  void Link(VChainNode* node, VChainNode* after);
  void Unlink(VChainNode* node);

  VChainNode* head_ = nullptr;
  VChainNode* tail_ = nullptr;
  int32_t count_ = 0;
  int32_t itemSize_;
  uint8_t noDuplicates_ = 0;
};

// Place of a chain iterator: before the first item (a marker node), on a
// node, or off the ends (no node, index 0). Each step copies the item it
// lands on into out and answers whether there was one.
class VChainCursor {
 public:
  virtual ~VChainCursor() = default;

  void Start(const VChainItems* items);
  bool Next(void* out);
  bool Current(void* out);
  bool Previous(void* out);
  bool First(void* out);
  bool Last(void* out);
  // Walks from the head with the list's own comparison.
  VChainNode* Seek(const VListBase& list, const void* item);
  void SetIndex(int32_t index);
  int32_t GetIndex() const { return index_; }

 private:
  bool Land(VChainNode* node, int32_t index, void* out);

  const VChainItems* items_ = nullptr;
  VChainNode* node_ = nullptr;
  int32_t index_ = -1;
};
