// StreamItem: a toolkit object that reads and writes its contents on an
// ItemStream. Handle arrays are stream items, and an ObjectArray streams each
// of its objects through these two operations.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"

class ItemStream;

class StreamItem : public VObject {
 public:
  ~StreamItem() override;
  // The context is the reader's own (passed through unchanged). Both answer
  // 0 or an error; the base has nothing to transfer.
  virtual int32_t ReadItems(ItemStream* stream, void* context);
  virtual int32_t WriteItems(ItemStream* stream);
};
