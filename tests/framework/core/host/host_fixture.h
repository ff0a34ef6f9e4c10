// A recording host for the bridge's tests: every call is kept with the code
// as sent and a copy of the block as it arrived; a few codes are answered
// from a table the test fills. Codes it does not serve answer -1, and a
// negative code is taken as positive, as the real host does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "framework/core/host/entry_param_block.h"

struct RecordedCall {
  int16_t sentCode;
  EntryParamBlock block;
};

class FakeHost {
 public:
  FakeHost() { current_ = this; }
  // A bridge made on this host's entry leaves the entry installed; once the
  // host is gone the program has no host, as before the first one.
  ~FakeHost() {
    if (current_ != this) return;
    current_ = nullptr;
    if (gHostEntry == &FakeHost::Entry) gHostEntry = nullptr;
  }

  std::vector<RecordedCall> calls;
  std::map<int16_t, std::function<void(EntryParamBlock*)>> answers;

  static void Entry(int16_t code, EntryParamBlock* block) {
    FakeHost* host = current_;
    block->entered = 1;
    block->error = 0;
    RecordedCall call{code, *block};
    host->calls.push_back(call);
    int16_t positive = code < 0 ? int16_t(-code) : code;
    auto it = host->answers.find(positive);
    if (positive < 1 || positive > kLastEntryCode || it == host->answers.end()) {
      block->error = kHostCodeNotServed;
      return;
    }
    it->second(block);
  }

  std::vector<int16_t> SentCodes() const {
    std::vector<int16_t> codes;
    for (const RecordedCall& c : calls) codes.push_back(c.sentCode);
    return codes;
  }

 private:
  static inline FakeHost* current_ = nullptr;
};
