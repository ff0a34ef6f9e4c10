// The body of an outgoing HTTP message as a list of parts: streams written in
// place, and caller buffers (large Base64 texts) sent without being copied.
// Text parts in the internal (Mac) character set are converted to UTF-8 once,
// before the total length is known; other parts go out unchanged.
//
// Contract:
// - The list owns its streams and converted texts; a buffer part is released
//   by the list (its release function, else freed as a pointer block) unless
//   `keep` is set.
// - Part data stays valid until the list is destroyed or converted again.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "framework/root/vobject.h"
#include "platform/base/types.h"

constexpr int32_t kPartSentAsIs = 0;
constexpr int32_t kPartToConvert = 1;
constexpr int32_t kPartConverted = 2;

using BodyPartRelease = void (*)(void* buffer);

struct HttpBodyPart {
  int32_t kind = 0;       // 1 stream part, 0 buffer part
  bool keep = false;
  MemStream stream = {};
  const void* buffer = nullptr;
  int32_t length = 0;
  BodyPartRelease release = nullptr;
  int32_t state = kPartSentAsIs;
  Handle converted = nullptr;
  HttpBodyPart* next = nullptr;
};

class HttpBodyParts : public VObject {
 public:
  HttpBodyParts() = default;
  ~HttpBodyParts() override;

  // An empty stream part at the end; null when memory runs out.
  MemStream* AddStreamPart(int32_t state);
  // False (the buffer then stays the caller's) when memory runs out.
  bool AddBufferPart(const void* buffer, int32_t length, int32_t state, bool keep, BodyPartRelease release);
  HttpBodyPart* FirstPart() const { return first_; }
  static HttpBodyPart* NextPart(const HttpBodyPart* part) { return part ? part->next : nullptr; }
  static void PartData(const HttpBodyPart* part, const void** bytes, int32_t* length);
  int32_t TotalLength() const;
  // Every part still to convert goes to UTF-8; -108 when memory runs out
  // (the parts converted so far stay converted).
  OSErr ConvertPartsToUtf8();

 private:
  void ReleaseSource(HttpBodyPart* part);
  HttpBodyPart* first_ = nullptr;
  HttpBodyPart* last_ = nullptr;
};
