// A host for plug-in tests that need what the real host cannot give: an old
// host version, the client-data selectors -205 to -207 with the answers a
// test chooses, a short stack, a host this program is not (a client
// workstation, a single-user program), host failures the real server cannot
// be made to give. Everything it is not told to answer goes to the real
// host's entry (PackageHostEntry), or, made with Unscripted::kNotServed, is
// refused with kHostCodeNotServed as an unknown code is; every call is
// recorded. A scripted answer finds the block's error set to 0.
//
// Usage: a test makes one ScriptedHost, scripts what it needs, and hands
// Entry() to a plug-in as the call-back of an init block it builds itself
// (ScriptedHost::InitBlock), or calls the plug-in's exports with blocks it
// lays out. Only one ScriptedHost lives at a time (the entry is a plain
// function).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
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
  enum class Unscripted { kRealHost, kNotServed };

  explicit ScriptedHost(Unscripted rest = Unscripted::kRealHost);
  ~ScriptedHost();
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  // The call-back to hand to a plug-in.
  static HostEntryProc Entry();
  // An init block as the host builds it, with the scripted entry.
  PackInitBlock InitBlock(uint32_t hostVersion = kPackHostVersion) const;

  // The code is answered by the script instead of the real host.
  void Answer(int16_t code, Reply reply) { answers_[code < 0 ? int16_t(-code) : code] = std::move(reply); }
  void On(int16_t code, Reply reply) { Answer(code, std::move(reply)); }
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
  // The codes of the calls, in order.
  std::vector<int16_t> Codes() const;
  bool Saw(int16_t code) const { return FirstCall(code) >= 0; }
  // The position of the first call of the code, -1 when none.
  int32_t FirstCall(int16_t code) const;

  // A host flags word as this server writes it: the word's bytes most
  // significant first, with the bits given (counted from the least
  // significant bit of that word).
  static intptr_t FlagsWord(std::initializer_list<int32_t> bits);

 private:
  static void Dispatch(int16_t code, EntryParamBlock* block);

  Unscripted rest_;
  std::map<int16_t, Reply> answers_;
  std::vector<Call> calls_;
};
