// ItemStream: the interface toolkit's byte stream, as the foundation uses it.
//
// A subclass supplies Read and Write over its medium (and keeps the error,
// last count and position up to date); the typed transfers here convert
// 32-bit values explicitly: little-endian (machine order) normally,
// big-endian when the swap flag is set. Errors are the medium's 16-bit codes.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class ItemStream : public VObject {
 public:
  ItemStream() = default;
  ~ItemStream() override;

  virtual OSErr Read(void* destination, int32_t count) = 0;
  virtual OSErr Write(const void* data, int32_t count) = 0;

  // The stream header: the swap flag, a 0 byte and the format version
  // (16-bit, big-endian when the flag is set). Reading takes the flag and
  // the version from the stream.
  virtual OSErr BeginReading();
  virtual OSErr BeginWriting();
  virtual OSErr EndReading() { return 0; }
  virtual OSErr EndWriting() { return 0; }

  OSErr WriteLong(const int32_t* value);
  // *value is stored only when the read succeeded.
  OSErr ReadLong(int32_t* value);

  uint8_t SwapFlag() const { return swap_; }
  void SetSwapFlag(uint8_t swap) { swap_ = swap; }
  int16_t Version() const { return version_; }

 protected:
  int32_t error_ = 0;
  int32_t lastCount_ = 0;  // bytes moved by the last transfer
  int32_t position_ = 0;
  int16_t version_ = 5;    // format version written by a stream's header
  uint8_t swap_ = 0;
};
