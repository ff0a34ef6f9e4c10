// VPtrStack: a stack of fixed-size items in one handle of the framework's
// memory manager (gMemoryMgr).
//
// The handle is made at the first push, grows by ten items whenever a push
// finds it full, never shrinks, and stays locked while it exists, so pushes
// and pops touch only the locked block. Popping and Clear only lower the
// count. The subclasses fix the item size: VByteStack 1, VShortStack 2,
// VLongStack 4, VDoubleStack 8.
//
// Each push and pop moves one item of its own width into the low bytes of a
// slot; a width larger than the item size is refused (the push answers as a
// failure, the pop answers 0), as is a push for which no memory is left: the
// count then stays as it was. Push and Pop carry pointers, so they need
// pointer-sized items (a VPtrStack made with sizeof(void*)).
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class VPtrStack : public VObject {
 public:
  explicit VPtrStack(int32_t itemSize);
  VPtrStack(const VPtrStack&) = delete;
  VPtrStack& operator=(const VPtrStack&) = delete;
  ~VPtrStack() override;  // unlocks and disposes the handle

  // The pushes answer the new count (unchanged on failure); PushByte answers
  // the address of the items (null on failure).
  int32_t Push(void* item);
  void* PushByte(uint8_t item);
  int32_t PushShort(int16_t item);
  int32_t PushLong(int32_t item);
  int32_t PushDouble(double item);
  // The last item, or null / 0 / 0.0 when the stack is empty.
  void* Pop();
  int32_t PopLong();
  uint8_t PopByte();
  int16_t PopShort();
  double PopDouble();

  bool IsEmpty() const { return count_ == 0; }
  void Clear() { count_ = 0; }  // the memory is kept
  // Grows the handle by ten items when the count has passed the capacity.
  bool Reserve();

 private:
  bool PushItem(const void* item, int32_t width);
  bool PopItem(void* item, int32_t width);
  template <typename T>
  bool PushOf(T item);
  template <typename T>
  T PopOf();

  Handle handle_ = nullptr;
  char* items_ = nullptr;  // the locked block of the handle
  int32_t itemSize_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;  // in items
};

class VByteStack : public VPtrStack {
 public:
  VByteStack() : VPtrStack(1) {}
};

class VShortStack : public VPtrStack {
 public:
  VShortStack() : VPtrStack(2) {}
};

class VLongStack : public VPtrStack {
 public:
  VLongStack() : VPtrStack(4) {}
};

class VDoubleStack : public VPtrStack {
 public:
  VDoubleStack() : VPtrStack(8) {}
};
