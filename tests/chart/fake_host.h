// A host for the chart package under test: it answers the few entry codes
// the package's start-up and commands ask (version, process, methods, stack)
// and keeps a copy of every block it is sent.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_entry.h"
#include "chart/chart_globals.h"
#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_codes.h"
#include "framework/core/host/entry_param_block.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "plugins/host/loader/pack_init_block.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"

struct FakeHost {
  struct Call {
    int16_t code;
    EntryParamBlock block;
  };
  std::vector<Call> calls;
  uint16_t version = 0x0706;
  int32_t process = 1;
  int32_t methodNumber = 0;  // what code 117 answers
  // The parameters of the last method run (code 118), as longints and text.
  std::vector<std::string> methodArguments;
  std::map<int16_t, void (*)(EntryParamBlock*)> answers;
  // Run as the method of code 118 (after its arguments are kept).
  std::function<void()> method;

  static FakeHost*& Current() {
    static FakeHost* host = nullptr;
    return host;
  }
  static void Entry(int16_t code, EntryParamBlock* block) { Current()->Serve(code, block); }

  void Serve(int16_t code, EntryParamBlock* block) {
    const int16_t served = code < 0 ? int16_t(-code) : code;
    calls.push_back({served, *block});
    switch (served) {
      case EX_HOST_INFO: block->long2 = version; return;
      case EX_PROCESS_CURRENT: block->long1 = process; return;
      case EX_METHOD_FIND: block->long1 = methodNumber; return;
      case EX_METHOD_EXECUTE:
        RecordArguments(block);
        if (method) method();
        return;
      default: break;
    }
    auto it = answers.find(served);
    if (it != answers.end()) it->second(block);
    else block->error = kHostCodeNotServed;
  }

  void RecordArguments(EntryParamBlock* block) {
    methodArguments.clear();
    if (block->handle == nullptr) return;
    auto* values = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(block->handle));
    for (int32_t i = 1; i <= int32_t(block->long2); ++i) {
      const TaggedValue* v = values + i;
      if (v->tag == kTagLongint) methodArguments.push_back(std::to_string(ValueLongint(v)));
      else if (v->tag == kTagFixedString) {
        const auto* text = reinterpret_cast<const char*>(v) + 4;
        methodArguments.push_back(std::string(text + 1, uint8_t(text[0])));
      } else {
        methodArguments.push_back("?");
      }
    }
  }

  int Count(int16_t code) const {
    int n = 0;
    for (const Call& c : calls) n += c.code == code;
    return n;
  }
  const EntryParamBlock* Last(int16_t code) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->code == code) return &it->block;
    return nullptr;
  }
};

// The package initialised against a fake host, torn down at the end.
class ChartPackage {
 public:
  explicit ChartPackage(FakeHost* host) : host_(host) {
    program_ = OpenProgramResources();
    FakeHost::Current() = host;
    PackInitBlock init{kPackHostVersion, 20, 3, FakeHost::Entry, 0};
    ChartAreaEntry(kPackInit, &init, &data_, nullptr);
  }
  ~ChartPackage() {
    ChartAreaEntry(kPackTeardown, nullptr, &data_, nullptr);
    FakeHost::Current() = nullptr;
    if (program_ >= 0) CloseResourceFile(program_);
  }
  ChartPackage(const ChartPackage&) = delete;
  ChartPackage& operator=(const ChartPackage&) = delete;

  // A command with its parameters' addresses; answers the result slot,
  // preset to `preset`.
  intptr_t Command(int16_t number, std::vector<void*> parameters, intptr_t preset = 0) {
    parameters.push_back(nullptr);
    intptr_t result = preset;
    ChartAreaEntry(number, parameters.data(), &data_, &result);
    return result;
  }
  // Command 13: the code, and its text.
  int32_t LastError(std::string* text = nullptr) {
    Str255 buffer = {0};
    const int32_t code = int32_t(Command(13, {buffer}));
    if (text) *text = std::string(reinterpret_cast<char*>(buffer + 1), buffer[0]);
    return code;
  }
  Handle data() const { return data_; }
  ChartGlobals* globals() const { return data_ ? reinterpret_cast<ChartGlobals*>(*data_) : nullptr; }

 private:
  FakeHost* host_;
  Handle data_ = nullptr;
  int16_t program_ = -1;
};

inline std::string ToText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

inline void PString(const std::string& s, unsigned char* out) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

// Takes every waiting event, each window's update answered as drawn.
inline void DrainChartTestEvents() {
  EventRecord e;
  while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
    if (e.kind != kUpdateEvent) continue;
    auto w = reinterpret_cast<WindowPtr>(e.message);
    BeginWindowUpdate(w);
    EndWindowUpdate(w);
  }
}
