// Streams values into bytes and back for the value tests: the bytes a value
// writes (with or without its kind header) and the value ReadNewValue makes
// from bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/core/io/vblock_stream.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vvalue.h"
#include "tests/framework/core/object/framework_memory.h"

class ValueStreamFixture {
 public:
  // Big-endian data (source order machine, target order 1) unless asked.
  std::vector<uint8_t> Write(VObject* value, bool tagged, int16_t dataOrder = kOrderBig) {
    Handle handle = nullptr;
    VHandleStreamWriter writer(&handle, dataOrder);
    writer.error = writer.stream.WriteObject(value, tagged);
    std::vector<uint8_t> bytes = writer.Close();
    gMemoryMgr->DisposeHandle(handle);
    return bytes;
  }

  // ReadNewValue over the bytes, read in the given data order.
  VValue* ReadNew(const std::vector<uint8_t>& bytes, int16_t dataOrder = kOrderBig) {
    VBlockStream stream(bytes.data(), int32_t(bytes.size()));
    stream.OpenForRead();
    stream.SetByteOrder(dataOrder, kOrderLittle);
    VValue* value = stream.ReadNewValue();
    stream.CloseRead();
    return value;
  }

  // Reads the contents alone (tag 0) into an existing value; answers the
  // stream's error.
  int32_t ReadInto(VObject* value, const std::vector<uint8_t>& bytes, int16_t dataOrder = kOrderBig) {
    VBlockStream stream(bytes.data(), int32_t(bytes.size()));
    stream.OpenForRead();
    stream.SetByteOrder(dataOrder, kOrderLittle);
    int32_t error = value->ReadFromStream(&stream, 0);
    stream.CloseRead();
    return error;
  }

 private:
  struct VHandleStreamWriter {
    VHandleStreamWriter(Handle* handle, int16_t dataOrder) : stream(handle), handle(handle) {
      stream.OpenForWrite();
      stream.SetByteOrder(kOrderLittle, dataOrder);
    }
    std::vector<uint8_t> Close() {
      stream.CloseWrite(true);
      int32_t size = gMemoryMgr->GetHandleSize(*handle);
      const uint8_t* data = reinterpret_cast<const uint8_t*>(**handle);
      return std::vector<uint8_t>(data, data + size);
    }
    VHandleStream stream;
    Handle* handle;
    int32_t error = 0;
  };

  FrameworkMemory memory_;
};
