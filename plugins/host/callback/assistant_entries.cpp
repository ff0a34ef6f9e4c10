// Entry code 552: the connection assistant on behalf of a plug-in. It is
// shown until it is cancelled or its choice resolves; the block then holds
// the server's name at +10 (empty after a cancel) and at +266 a new handle
// of 256 bytes holding the address as a length-prefixed text (none after a
// cancel), which the plug-in reads and frees.
#include <cstring>

#include "network/assistant/connection_assistant.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int16_t kConnectionAssistantCode = 552;
constexpr int32_t kAddressCopyBytes = 256;

}  // namespace

bool ConnectionAssistantEntry(int16_t code, EntryParamBlock* block) {
  if (code != kConnectionAssistantCode) return false;
  uint8_t name[256] = {}, address[256] = {};
  block->handle = nullptr;
  const bool chosen = RunConnectionAssistant(name, address);
  std::memcpy(block->text, name, size_t(name[0]) + 1);
  if (!chosen) return true;
  Handle copy = AllocHandle(kAddressCopyBytes);
  if (!copy) {
    block->error = -108;
    return true;
  }
  std::memset(*copy, 0, kAddressCopyBytes);
  std::memcpy(*copy, address, size_t(address[0]) + 1);
  block->handle = copy;
  return true;
}
