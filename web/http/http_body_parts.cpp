#include "web/http/http_body_parts.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "foundation/memory/mem_wrappers.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"

HttpBodyParts::~HttpBodyParts() {
  for (HttpBodyPart* part = first_; part;) {
    HttpBodyPart* next = part->next;
    MemDisposeHandle(part->converted);
    ReleaseSource(part);
    delete part;
    part = next;
  }
}

void HttpBodyParts::ReleaseSource(HttpBodyPart* part) {
  if (part->kind == 1) {
    MemStreamDispose(&part->stream);
  } else if (part->buffer && !part->keep) {
    void* buffer = const_cast<void*>(part->buffer);
    if (part->release) part->release(buffer);
    else std::free(buffer);
  }
  part->buffer = nullptr;
  part->length = 0;
}

MemStream* HttpBodyParts::AddStreamPart(int32_t state) {
  HttpBodyPart* part = new (std::nothrow) HttpBodyPart;
  if (!part) return nullptr;
  part->kind = 1;
  part->state = state;
  MemStreamOpen(&part->stream, 0, 0);
  (last_ ? last_->next : first_) = part;
  last_ = part;
  return &part->stream;
}

bool HttpBodyParts::AddBufferPart(const void* buffer, int32_t length, int32_t state, bool keep,
                                  BodyPartRelease release) {
  HttpBodyPart* part = new (std::nothrow) HttpBodyPart;
  if (!part) return false;
  part->kind = 0;
  part->buffer = buffer;
  part->length = length < 0 ? 0 : length;
  part->state = state;
  part->keep = keep;
  part->release = release;
  (last_ ? last_->next : first_) = part;
  last_ = part;
  return true;
}

void HttpBodyParts::PartData(const HttpBodyPart* part, const void** bytes, int32_t* length) {
  *bytes = nullptr;
  *length = 0;
  if (!part) return;
  if (part->state == kPartConverted) {
    if (part->converted) {
      *bytes = *part->converted;
      *length = HandleByteSize(part->converted);
    }
  } else if (part->kind == 1) {
    *bytes = part->stream.handle ? *part->stream.handle : nullptr;
    *length = MemStreamLength(&part->stream);
  } else {
    *bytes = part->buffer;
    *length = part->length;
  }
}

int32_t HttpBodyParts::TotalLength() const {
  int64_t total = 0;
  for (const HttpBodyPart* part = first_; part; part = part->next) {
    const void* bytes;
    int32_t length;
    PartData(part, &bytes, &length);
    total += length;
  }
  return total > INT32_MAX ? INT32_MAX : int32_t(total);
}

OSErr HttpBodyParts::ConvertPartsToUtf8() {
  for (HttpBodyPart* part = first_; part; part = part->next) {
    if (part->state != kPartToConvert) continue;
    const void* bytes;
    int32_t length;
    PartData(part, &bytes, &length);
    const std::string utf8 = MacToUtf8(std::string_view(static_cast<const char*>(bytes), size_t(length)));
    Handle converted = MemNewHandleQuiet(int32_t(utf8.size()));
    if (!converted) return -108;
    if (!utf8.empty()) std::memcpy(*converted, utf8.data(), utf8.size());
    part->converted = converted;
    part->state = kPartConverted;
    ReleaseSource(part);
  }
  return 0;
}
