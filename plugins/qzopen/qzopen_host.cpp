#include "plugins/qzopen/qzopen_host.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

namespace qzopen {
namespace {

HostEntryProc gHost = nullptr;

constexpr uint8_t kInterprocessMark = 0xD7;
constexpr uint32_t kRealCode = 0x7265616C;  // 'real'
constexpr int32_t kTextRoom = 255;

// The name without its interprocess mark; true when it had one.
bool StripInterprocess(ConstStringPtr name, Str255 out) {
  int32_t skip = 0;
  if (name[0] >= 1 && name[1] == kInterprocessMark) skip = 1;
  else if (name[0] >= 2 && name[1] == '<' && name[2] == '>') skip = 2;
  out[0] = uint8_t(name[0] - skip);
  std::memcpy(out + 1, name + 1 + skip, out[0]);
  return skip > 0;
}

int16_t VariableCall(int16_t plain, int16_t tokenized, ConstStringPtr name, void* value, bool force) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  const bool interprocess = StripInterprocess(name, block.text);
  block.handle = value;
  return CallHost(interprocess || force ? tokenized : plain, &block);
}

}  // namespace

void KeepHost(HostEntryProc host) { gHost = host; }
bool HasHost() { return gHost != nullptr; }

int16_t CallHost(int16_t code, EntryParamBlock* block) {
  if (gHost == nullptr) return kHostCodeNotServed;
  block->error = 0;
  gHost(HostWireCode(code), block);
  return block->error;
}

void IdleSchedule(int32_t) {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  (void)CallHost(EX_PROCESS_SCHEDULE, &block);
}

bool HostReferencesCompact() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  if (CallHost(EX_HOST_INFO, &block) != 0) return false;
  // The flags word (+272) as the host lays it out, byte by byte: bit 4
  // counted from the high bit of its first byte.
  uint8_t flags[sizeof block.long1];
  std::memcpy(flags, &block.long1, sizeof flags);
  return (flags[0] & (0x80 >> 4)) != 0;
}

bool HostRealsAreDoubles() {
  EntryParamBlock block;
  ClearEntryBlock(&block);
  block.objectValue = intptr_t(int32_t(kRealCode));
  if (CallHost(EX_REAL_FORMAT, &block) != 0) return true;
  return block.shortValue == 8;
}

int16_t VariableGet(ConstStringPtr name, void* value, bool force) {
  return VariableCall(EX_VALUE_GET, EX_VALUE_GET_TOKENIZED, name, value, force);
}

int16_t VariableSet(ConstStringPtr name, void* value, bool force) {
  return VariableCall(EX_VALUE_SET, EX_VALUE_SET_TOKENIZED, name, value, force);
}

uint32_t CoarseTicks() { return CurrentMilliseconds() / 16; }

int32_t PTextToLong(StringPtr text) {
  text[text[0] + 1 <= kTextRoom ? text[0] + 1 : kTextRoom] = 0;
  return int32_t(std::strtol(reinterpret_cast<const char*>(text + 1), nullptr, 10));
}

double PTextToReal(StringPtr text) {
  text[text[0] + 1 <= kTextRoom ? text[0] + 1 : kTextRoom] = 0;
  const double value = std::strtod(reinterpret_cast<const char*>(text + 1), nullptr);
  return value > 0 ? value : 0;
}

void PTextCopyMax(ConstStringPtr text, StringPtr out, int32_t maximum) {
  const int32_t n = text[0] < maximum ? text[0] : (maximum < 0 ? 0 : maximum);
  std::memmove(out + 1, text + 1, size_t(n));
  out[0] = uint8_t(n);
}

int32_t PTextFind(ConstStringPtr pattern, ConstStringPtr text) {
  if (pattern[0] == 0) return 1;
  for (int32_t at = 1; at + pattern[0] - 1 <= text[0]; ++at)
    if (std::memcmp(text + at, pattern + 1, pattern[0]) == 0) return at;
  return 0;
}

void PTextConcat(StringPtr out, std::initializer_list<ConstStringPtr> parts) {
  Str255 joined{};
  for (ConstStringPtr part : parts) {
    const int32_t n = part[0] < kTextRoom - joined[0] ? part[0] : kTextRoom - joined[0];
    std::memcpy(joined + 1 + joined[0], part + 1, size_t(n));
    joined[0] = uint8_t(joined[0] + n);
  }
  std::memcpy(out, joined, size_t(joined[0]) + 1);
}

OSErr PTextToHandle(ConstStringPtr text, Handle* out, int32_t* size) {
  *out = AllocHandle(text[0]);
  if (*out == nullptr) return -108;
  std::memcpy(**out, text + 1, text[0]);
  *size = text[0];
  return 0;
}

void HandleToPText(Handle handle, StringPtr out, int32_t maximum) {
  int32_t n = handle ? HandleByteSize(handle) : 0;
  if (n > maximum) n = maximum;
  if (n > kTextRoom) n = kTextRoom;
  if (n > 0) std::memcpy(out + 1, *handle, size_t(n));
  out[0] = uint8_t(n < 0 ? 0 : n);
}

}  // namespace qzopen
