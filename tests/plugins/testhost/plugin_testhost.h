// A host for plug-in tests that need what the real host cannot give: an old
// host version, the client-data selectors -205 to -207 with the answers a
// test chooses, a short stack. Everything it is not told to answer goes to
// the real host's entry (PackageHostEntry), and every call is recorded.
//
// Usage: a test makes one ScriptedHost, scripts what it needs, and hands
// Entry() to a plug-in as the call-back of an init block it builds itself
// (ScriptedHost::InitBlock), or calls the plug-in's exports with blocks it
// lays out. Only one ScriptedHost lives at a time (the entry is a plain
// function).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "plugins/host/loader/pack_init_block.h"

class ScriptedHost {
 public:
  struct Call {
    int16_t code;  // without its wire sign
    uint8_t flag;  // +8 as sent
  };
  using Reply = std::function<void(EntryParamBlock* block)>;

  ScriptedHost();
  ~ScriptedHost();
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  // The call-back to hand to a plug-in.
  static HostEntryProc Entry();
  // An init block as the host builds it, with the scripted entry.
  PackInitBlock InitBlock(uint32_t hostVersion = kPackHostVersion) const;

  // The code is answered by the script instead of the real host.
  void Answer(int16_t code, Reply reply) { answers_[code] = std::move(reply); }
  // Entry code 56 answers this version (its low 16 bits are the number).
  void HostVersion(int32_t version);
  // Entry code 255 (free stack) answers this many bytes.
  void FreeStack(int32_t bytes);

  // The block of the client-data selectors -205 to -207: a 32-bit key at
  // +0, a 16-bit key at +4, a 32-bit length at +6.
  struct ClientDataBlock {
    uint8_t bytes[10];
    int32_t Length() const;
  };
  static ClientDataBlock ClientData(int32_t key, int16_t key16, int32_t length);

  const std::vector<Call>& Calls() const { return calls_; }
  // The position of the first call of the code, -1 when none.
  int32_t FirstCall(int16_t code) const;

 private:
  static void Dispatch(int16_t code, EntryParamBlock* block);

  std::map<int16_t, Reply> answers_;
  std::vector<Call> calls_;
};
