/*
 * Hands out the front for a stopped process through a replaceable maker, and keeps the script, the
 * stop log and the line sink behind it. With the default maker, showing a stop records it and the
 * modal loop answers with the next step of the script. The script and the log are single objects
 * shared by all scripted fronts, so steps are used up in the order in which the loops run,
 * whichever process they serve.
 */
#include "debugger/debugger_window.h"

#include <cstdlib>
#include <deque>
#include <sstream>

#include "platform/base/install_slots.h"

namespace {

constexpr size_t kMostLogLines = 1000;

struct ScriptStep {
  int16_t command;
  bool shift;
};

std::deque<ScriptStep>& Script() {
  static std::deque<ScriptStep> script;
  return script;
}

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

StopLineSink gSink = nullptr;

class ScriptedFront : public DebuggerFront {
 public:
  void ShowMethod(const DebugStop& stop) override {
    RecordStop(stop);
    visible_ = true;
  }
  int16_t RunModalLoop(bool* shift) override {
    *shift = false;
    if (Script().empty()) return 8;
    // Copied before the pop, which destroys the queue's element.
    ScriptStep step = Script().front();
    Script().pop_front();
    *shift = step.shift;
    return step.command;
  }
  void Hide() override { visible_ = false; }
  bool Visible() const override { return visible_; }

 private:
  bool visible_ = false;
};

DebuggerWindowMaker gMaker = MakeScriptedFront;

}  // namespace

void RecordStop(const DebugStop& stop) {
  std::vector<std::string>& log = Log();
  if (log.size() >= kMostLogLines) log.erase(log.begin());
  log.push_back(StopLogLine(stop));
  // The sink gets a reference to the line held in the log, good only until the log changes; a sink
  // that keeps the text must copy it.
  if (gSink != nullptr) gSink(log.back());
}

DebuggerFront* MakeScriptedFront(MethodContext*) { return new ScriptedFront; }

static InstallSlot windowMakerSlot("InstallDebuggerWindowMaker", SlotNeed::kTestSeam);
void InstallDebuggerWindowMaker(DebuggerWindowMaker maker) {
  windowMakerSlot.Fill(maker != nullptr);
  // Null brings the scripted front back, so gMaker is never null and MakeDebuggerWindow calls it
  // unchecked.
  gMaker = maker != nullptr ? maker : MakeScriptedFront;
}

DebuggerFront* MakeDebuggerWindow(MethodContext* context) { return gMaker(context); }

static InstallSlot stopLineSinkSlot("InstallStopLineSink", SlotNeed::kTestSeam);
void InstallStopLineSink(StopLineSink sink) {
  stopLineSinkSlot.Fill(sink != nullptr);
  gSink = sink;
}

void SetDebuggerScript(const std::string& script) {
  Script().clear();
  std::istringstream words(script);
  std::string word;
  while (words >> word) {
    // atoi stops at the first character that is no digit, so "8s" gives command 8 with shift set;
    // a word without leading digits gives command 0.
    ScriptStep step{int16_t(std::atoi(word.c_str())), word.back() == 's' || word.back() == 'S'};
    Script().push_back(step);
  }
}

const std::vector<std::string>& DebuggerStopLog() { return Log(); }
void ClearDebuggerStopLog() { Log().clear(); }

std::string StopLogLine(const DebugStop& stop) {
  std::string chain;
  for (const std::string& label : stop.chain) chain += (chain.empty() ? "" : " < ") + label;
  return stop.processName + " | " + stop.method + " | " + std::to_string(stop.statement) + " | " + stop.reason +
         " | " + chain;
}
