// VValueSingle: a value holding one datum, reached through its data pointer.
//
// A class with storage of its own keeps its contents in the object and points
// the data pointer there; its InMem twin points it at memory the caller owns,
// so the value reads and writes some other structure's field in place. All
// behaviour goes through the pointer, so each pair shares every operation but
// construction. A null data pointer means no storage: reads give zeros.
#pragma once

#include "framework/core/values/vvalue.h"

class VValueSingle : public VValue {
 public:
  explicit VValueSingle(void* data, uint8_t nullFlag = 0) : VValue(nullFlag), data_(data) {}
  ~VValueSingle() override;

  bool IsSingle() const override;

  void* GetDataAddress() const { return data_; }

 protected:
  void SetDataAddress(void* data) { data_ = data; }

 private:
  void* data_;
};
