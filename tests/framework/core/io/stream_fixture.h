// Streams under test: framework memory, the object streams installed, and
// helpers to see what a handle holds or to read given bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/io/object_streams.h"
#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/object/framework_memory.h"

using ByteList = std::vector<uint8_t>;

inline ByteList HandleBytes(Handle h) {
  ByteList out;
  int32_t size = HandleByteSize(h);
  if (size > 0) out.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + size);
  return out;
}

// Refuses transfers above a byte count and records every question.
class LimitGuard : public VStreamSizeGuard {
 public:
  explicit LimitGuard(int32_t limit) : limit_(limit) {}
  bool RefuseTransfer(int32_t byteCount) override {
    asked.push_back(byteCount);
    return byteCount > limit_;
  }
  std::vector<int32_t> asked;

 private:
  int32_t limit_;
};

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallObjectStreams(); }
  void TearDown() override {
    writer_.reset();
    reader_.reset();
    SetObjectStreamMakers(nullptr, nullptr);
    SetMemoryBudget(-1);
    if (handle_) FreeHandle(handle_);
  }

  // A handle stream open for writing with the given orders.
  VHandleStream& Writer(int16_t source, int16_t target) {
    writer_ = std::make_unique<VHandleStream>(&handle_);
    writer_->SetByteOrder(source, target);
    EXPECT_EQ(writer_->OpenForWrite(), 0);
    return *writer_;
  }
  // Closes the writer with trim and answers what it wrote.
  ByteList Written() {
    EXPECT_EQ(writer_->CloseWrite(true), 0);
    return HandleBytes(handle_);
  }
  // A block stream open for reading over the bytes with the given orders.
  VBlockStream& Reader(const ByteList& bytes, int16_t source, int16_t target) {
    data_ = bytes;
    reader_ = std::make_unique<VBlockStream>(data_.data(), int32_t(data_.size()));
    reader_->SetByteOrder(source, target);
    EXPECT_EQ(reader_->OpenForRead(), 0);
    return *reader_;
  }

  FrameworkMemory memory_;
  Handle handle_ = nullptr;
  ByteList data_;
  std::unique_ptr<VHandleStream> writer_;
  std::unique_ptr<VBlockStream> reader_;
};
