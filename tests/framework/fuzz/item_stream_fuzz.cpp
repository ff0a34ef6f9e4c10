// Fuzz target: the toolkit's item stream over any bytes. The first byte
// chooses the medium (odd: one that cannot tell how many bytes it has left,
// so that handles grow as their bytes arrive; even: the handle stream) and
// the transfers, two bits each, read after the stream header: a
// 16-bit value, a 32-bit value, a rectangle, then by the next byte a short
// text (into a destination of a maximum the byte gives) or a handle. Every
// transfer answers 0 or an error; a text never passes its maximum, a handle
// read is the caller's and is freed; the stream never claims more bytes
// left than the input holds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/memory/item_handle_stream.h"
#include "framework_fuzz_world.h"
#include "platform/mem/handles.h"

namespace {

// A medium over bytes in memory that cannot tell what it holds.
class BlindStream : public ItemStream {
 public:
  BlindStream(const uint8_t* bytes, int32_t size) : bytes_(bytes), size_(size) {}
  OSErr Read(void* destination, int32_t count) override {
    const int32_t left = size_ - position;
    const int32_t moved = count < 0 ? 0 : (count < left ? count : left);
    if (moved > 0) std::memcpy(destination, bytes_ + position, size_t(moved));
    position += moved;
    lastCount = moved;
    return moved == count ? 0 : -39;
  }
  OSErr Write(const void*, int32_t) override { return -1; }
  int32_t Consumed() const { return position; }

 private:
  const uint8_t* bytes_;
  int32_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  FrameworkFuzzBegin(bytes, size);
  {
    Handle data = AllocHandle(int32_t(size - 1));
    FrameworkFuzzMust(data != nullptr, "no handle");
    if (size > 1) std::memcpy(*data, bytes + 1, size - 1);
    ItemHandleStream handleStream;
    handleStream.SetHandle(data);
    const int32_t total = int32_t(size - 1);
    BlindStream blindStream(bytes + 1, total);
    const bool blind = bytes[0] & 1;
    ItemStream& stream = blind ? static_cast<ItemStream&>(blindStream) : handleStream;
    if (stream.BeginReading() == 0) {
      uint32_t plan = bytes[0] >> 1;
      for (int step = 0; step < 64; ++step, plan = plan * 5 + 1) {
        if (!blind)
          FrameworkFuzzMust(stream.BytesLeft() >= 0 && stream.BytesLeft() <= total, "bytes left out of range");
        if (blind) FrameworkFuzzMust(blindStream.Consumed() <= total, "a read past the medium");
        OSErr err = 0;
        switch (plan % 4) {
          case 0: {
            int16_t v = 0;
            err = stream.ReadShort(&v);
            break;
          }
          case 1: {
            int32_t v = 0;
            err = stream.ReadLong(&v);
            break;
          }
          case 2: {
            Rect r{};
            err = stream.ReadRect(&r);
            break;
          }
          default: {
            uint8_t maximum = 0;
            if (stream.ReadBytes(&maximum, 1) != 0) break;
            if (maximum & 1) {
              Handle h = reinterpret_cast<Handle>(intptr_t(1));
              err = stream.ReadHandle(&h);
              FrameworkFuzzMust(err == 0 || h == nullptr, "a handle given with an error");
              if (h) {
                FrameworkFuzzMust(HandleByteSize(h) <= total, "a handle longer than the stream");
                FreeHandle(h);
              }
            } else {
              uint8_t text[257];
              std::memset(text, 0xAA, sizeof text);
              const int16_t most = int16_t(maximum >> 1);
              err = stream.ReadPString(text, most);
              if (err == 0) FrameworkFuzzMust(text[0] <= most, "a text past its maximum");
              FrameworkFuzzMust(text[256] == 0xAA, "a text written past its destination");
            }
            break;
          }
        }
        if (err != 0 || (!blind && stream.BytesLeft() == 0)) break;
      }
    }
  }
  FrameworkFuzzEnd();
  return 0;
}
