/*
 * Stands between a plug-in and the real host, recording each call made while a scripted host is
 * active and answering the codes a test has scripted. The entry is a plain function without a
 * context argument, so it reaches the active host through one file-level pointer. Codes without an
 * answer are refused or passed on to the real host, as the constructor's argument says.
 */
#include "tests/plugins/testhost/plugin_testhost.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "plugins/host/loader/package_calls.h"

namespace {

ScriptedHost* gScripted = nullptr;

}  // namespace

ScriptedHost::ScriptedHost(Unscripted rest) : rest_(rest) { gScripted = this; }

ScriptedHost::~ScriptedHost() {
  // A host constructed later may have taken the pointer over, and it must stay active.
  if (gScripted == this) gScripted = nullptr;
}

HostEntryProc ScriptedHost::Entry() { return &ScriptedHost::Dispatch; }

PackInitBlock ScriptedHost::InitBlock(uint32_t hostVersion) const {
  return PackInitBlock{hostVersion, 20, 3, Entry(), 0};
}

void ScriptedHost::Dispatch(int16_t code, EntryParamBlock* block) {
  const int16_t plain = int16_t(std::abs(code));
  if (!gScripted) {
    if (PackageHostEntry) PackageHostEntry(code, block);
    return;
  }
  // The flag is copied before any answer runs, since an answer may change the block.
  gScripted->calls_.push_back({plain, block ? block->flag : uint8_t(0)});
  auto scripted = gScripted->answers_.find(plain);
  if (scripted != gScripted->answers_.end()) {
    // Cleared first, so that an answer can still set an error of its own.
    if (block) block->error = 0;
    scripted->second(block);
    return;
  }
  if (gScripted->rest_ == Unscripted::kNotServed) {
    if (block) block->error = kHostCodeNotServed;
    return;
  }
  if (PackageHostEntry) PackageHostEntry(code, block);
}

void ScriptedHost::HostVersion(int32_t version) {
  Answer(EX_HOST_INFO, [version](EntryParamBlock* block) {
    // The rest as the real host says it, the version as scripted.
    if (PackageHostEntry) PackageHostEntry(EX_HOST_INFO, block);
    // Set after the real host's answer, which would otherwise overwrite it.
    block->long2 = version;
  });
}

void ScriptedHost::FreeStack(int32_t bytes) {
  Answer(EX_STACK_CHECK, [bytes](EntryParamBlock* block) {
    // Where the host writes the free bytes (+276); +272 holds the minimum.
    block->long2 = bytes;
    block->error = 0;
  });
}

std::vector<int16_t> ScriptedHost::Codes() const {
  std::vector<int16_t> codes;
  for (const Call& c : calls_) codes.push_back(c.code);
  return codes;
}

intptr_t ScriptedHost::FlagsWord(std::initializer_list<int32_t> bits) {
  uint32_t word = 0;
  for (int32_t b : bits) word |= 1u << b;
  // Bit 0 gives the bytes 0, 0, 0, 1, which a little-endian machine reads back as 0x01000000.
  const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
  uint32_t stored;
  std::memcpy(&stored, bytes, 4);
  return intptr_t(stored);
}

int32_t ScriptedHost::FirstCall(int16_t code) const {
  // Codes are recorded as absolute values, so a negative code is not found here.
  for (size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].code == code) return int32_t(i);
  return -1;
}

ScriptedHost::ClientDataBlock ScriptedHost::ClientData(int32_t key, int16_t key16, int32_t length) {
  ClientDataBlock block{};
  std::memcpy(block.bytes, &key, 4);
  std::memcpy(block.bytes + 4, &key16, 2);
  // The length starts at byte 6, which is not aligned for 32 bits, hence the byte copies.
  std::memcpy(block.bytes + 6, &length, 4);
  return block;
}

int32_t ScriptedHost::ClientDataBlock::Length() const {
  int32_t length = 0;
  std::memcpy(&length, bytes + 6, 4);
  return length;
}
