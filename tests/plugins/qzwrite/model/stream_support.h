// Streams in memory for the word processor's model tests: the bytes a writer
// puts out in either byte order, and a reader run over given bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"

namespace qzwrite_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Written(bool bigEndian, const std::function<void(VStream*)>& write) {
  Handle handle = nullptr;
  Bytes bytes;
  {
    VHandleStream stream(&handle);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    stream.SetByteOrder(kOrderLittle, bigEndian ? kOrderBig : kOrderLittle);
    write(&stream);
    EXPECT_EQ(stream.GetError(), 0);
    stream.CloseWrite(true);
  }
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  bytes.assign(data, data + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->DisposeHandle(handle);
  return bytes;
}

// Runs the reader over the bytes from a stream that starts in the machine's
// order; answers the stream's error after it.
inline int16_t ReadFrom(const Bytes& bytes, const std::function<void(VStream*)>& read) {
  Handle handle = gMemoryMgr->NewHandleFromBytes(bytes.data(), int32_t(bytes.size()));
  int16_t error = 0;
  {
    VHandleStream stream(&handle);
    stream.OpenForRead();
    read(&stream);
    error = stream.GetError();
    stream.CloseRead();
  }
  gMemoryMgr->DisposeHandle(handle);
  return error;
}

// A number's bytes in either order.
inline Bytes Num(uint32_t value, int32_t width, bool bigEndian) {
  Bytes bytes;
  for (int32_t i = width - 1; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
  if (!bigEndian) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

inline Bytes Cat(std::initializer_list<Bytes> runs) {
  Bytes all;
  for (const auto& run : runs) all.insert(all.end(), run.begin(), run.end());
  return all;
}

// A four-character code in either order.
inline Bytes Tag(const char* text, bool bigEndian) {
  Bytes bytes(text, text + 4);
  if (!bigEndian) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

}  // namespace qzwrite_test
