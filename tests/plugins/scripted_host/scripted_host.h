// A scripted call-back for plug-ins, standing in for hosts this program is
// not (a client workstation, a single-user program) and for host failures
// the real server cannot be made to give. Each entry code gets an answer
// from the test; the host sets `error` to 0 on entry and leaves -1 for a
// code with no answer, as the server does. Codes are taken by their
// absolute value and recorded in the order they came.
//
// One ScriptedHost is active at a time (the plug-in is handed the static
// Entry); it stops answering when it goes away.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "framework/core/host/entry_param_block.h"

class ScriptedHost {
 public:
  using Answer = std::function<void(EntryParamBlock*)>;

  ScriptedHost() { active_ = this; }
  ~ScriptedHost() { active_ = nullptr; }
  ScriptedHost(const ScriptedHost&) = delete;
  ScriptedHost& operator=(const ScriptedHost&) = delete;

  void On(int16_t code, Answer answer) { answers_[code < 0 ? int16_t(-code) : code] = std::move(answer); }
  const std::vector<int16_t>& Codes() const { return codes_; }
  bool Saw(int16_t code) const {
    for (int16_t c : codes_)
      if (c == code) return true;
    return false;
  }

  static void Entry(int16_t code, EntryParamBlock* block) {
    if (active_ == nullptr || block == nullptr) return;
    const int16_t c = code < 0 ? int16_t(-code) : code;
    active_->codes_.push_back(c);
    auto found = active_->answers_.find(c);
    if (found == active_->answers_.end()) {
      block->error = kHostCodeNotServed;
      return;
    }
    block->error = 0;
    found->second(block);
  }

  // A host flags word as this server writes it: the word's bytes most
  // significant first, with the bits given (counted from the least
  // significant bit of that word).
  static intptr_t FlagsWord(std::initializer_list<int32_t> bits) {
    uint32_t word = 0;
    for (int32_t b : bits) word |= 1u << b;
    const uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    uint32_t stored;
    std::memcpy(&stored, bytes, 4);
    return intptr_t(stored);
  }

 private:
  inline static ScriptedHost* active_ = nullptr;
  std::map<int16_t, Answer> answers_;
  std::vector<int16_t> codes_;
};
