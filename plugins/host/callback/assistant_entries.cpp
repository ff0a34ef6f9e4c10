// Entry code 552: the connection assistant on behalf of a plug-in. It is
// shown until it is cancelled or its choice resolves; the block then holds
// the server's name at +10, zero-terminated (empty after a cancel), and at
// +266 the address of the host's variable that holds the address of a
// 256-byte block with the chosen address, zero-terminated (-1 after a
// cancel). The host owns the block: it lasts until the next call of this
// code, which frees it, so a plug-in reads it and never frees it.
#include <cstring>

#include "network/network.h"
#include "platform/mem/handles.h"
#include "plugins/host/callback/entry_families.h"

namespace {

constexpr int32_t kAddressCopyBytes = 256;
constexpr intptr_t kNoChoice = -1;

intptr_t gChosenAddress = kNoChoice;

void ForgetChoice() {
  if (gChosenAddress != kNoChoice) FreeBlock(reinterpret_cast<Ptr>(gChosenAddress));
  gChosenAddress = kNoChoice;
}

// A length-prefixed text as a zero-terminated one in `to` (at least 256 bytes).
void PutZeroTerminated(uint8_t* to, const uint8_t* text) {
  std::memcpy(to, text + 1, text[0]);
  to[text[0]] = 0;
}

}  // namespace

bool ConnectionAssistantEntry(int16_t code, EntryParamBlock* block) {
  if (code != EX_CONNECTION_ASSISTANT) return false;
  ForgetChoice();
  block->handle = &gChosenAddress;
  uint8_t name[256] = {}, address[256] = {};
  const bool chosen = RunConnectionAssistant(name, address);
  PutZeroTerminated(block->text, name);  // emptied by a cancel
  if (!chosen) return true;
  Ptr copy = AllocBlock(kAddressCopyBytes);
  if (!copy) {
    block->error = LastMemoryError() ? LastMemoryError() : OSErr(-108);
    return true;
  }
  std::memset(copy, 0, kAddressCopyBytes);
  PutZeroTerminated(reinterpret_cast<uint8_t*>(copy), address);
  gChosenAddress = reinterpret_cast<intptr_t>(copy);
  return true;
}
