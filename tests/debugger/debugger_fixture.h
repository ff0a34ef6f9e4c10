// Debugger tests' fixture: the executor's structure with project methods
// written from text, the debugger attached to the executor as the program
// attaches it, the TRACE command, and a front that logs each stop, reads
// one watch expression in the stopped method and answers scripted commands.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "debugger/call_chain.h"
#include "debugger/debug_manager.h"
#include "debugger/debug_state.h"
#include "debugger/method_location.h"
#include "debugger/process_evaluation.h"
#include "debugger/value_text.h"
#include "foundation/memory/handle_list_disposal.h"
#include "tests/language/interpreter/executor_fixture.h"

class DebuggerTest : public ExecutorTest {
 protected:
  static constexpr int16_t kTraceCommandNumber = 157;
  static constexpr int16_t kAlertCommandNumber = 41;

  void SetUp() override {
    ExecutorTest::SetUp();
    InstallCommandDispatcher(Commands);
    manager_ = CreateDebugManager();
    AttachDebugger();
    InstallHandleListHandOver(DebugForgetCode);
    InstallDesignAccessCheck([] { return designAccess(); });
    InstallDebuggerWindowMaker([](MethodContext*) -> DebuggerFront* { return new TestFront; });
    designAccess() = true;
    script().clear();
    stops().clear();
    watches().clear();
    watch().clear();
  }
  void TearDown() override {
    InstallDebuggerWindowMaker(nullptr);
    InstallDesignAccessCheck(nullptr);
    InstallHandleListHandOver(nullptr);
    DisposeDebugManager();
    DetachDebugger();
    ExecutorTest::TearDown();
  }

  // TRACE reaches the debugger as the command library's TRACE does; every
  // other command is the executor fixture's.
  static int16_t Commands(TokenStream block, int32_t start, int32_t end, TaggedValue* result) {
    Token command;
    int32_t at = start;
    ReadToken(block, &command, &at);
    if (TokenNumber(command) == kTraceCommandNumber) {
      CurrentDebugHooks().setTraceFlag(true);
      return 0;
    }
    return DeclareLongintArray(block, start, end, result);
  }

  class TestFront : public DebuggerFront {
   public:
    void ShowMethod(const DebugStop& stop) override {
      stops().push_back(StopLogLine(stop));
      title() = stop.title;
      if (watch().empty()) return;
      TokenStream tokens = ParseTextToTokens(nullptr, Bytes(watch()), int32_t(watch().size()));
      TaggedValue value;
      int16_t error = EvaluateInProcess(CurrentCallChain().TopRunning(), tokens, &value);
      Str255 text;
      TaggedValueToText(&value, -1, text, 255, kValueTextNoQuotes);
      watches().push_back(error != 0 ? "error " + std::to_string(error)
                                     : std::string(reinterpret_cast<const char*>(text + 1), text[0]));
      ClearValue(&value);
      DisposeTokenStream(tokens);
    }
    int16_t RunModalLoop(bool* shift) override {
      *shift = false;
      if (script().empty()) return kDebugNoTrace;
      std::string step = script().front();
      script().pop_front();
      *shift = step.back() == 's';
      return int16_t(std::stoi(step));
    }
    void Hide() override {}
    bool Visible() const override { return true; }
  };

  static bool& designAccess() {
    static bool on = true;
    return on;
  }
  static std::deque<std::string>& script() {
    static std::deque<std::string> steps;
    return steps;
  }
  static std::vector<std::string>& stops() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::vector<std::string>& watches() {
    static std::vector<std::string> values;
    return values;
  }
  static std::string& title() {
    static std::string text;
    return text;
  }
  static std::string& watch() {
    static std::string text;
    return text;
  }

  static int16_t MethodId(const char* name) {
    int16_t number = FindMethodByName(ProjectMethods, ProjectMethodCount, P(name), 1);
    MethodEntry entry;
    EXPECT_TRUE(number > 0 && GetMethodEntry(ProjectMethods, number, &entry)) << name;
    return entry.id;
  }
  // A set breakpoint on a statement of a project method.
  int32_t Breakpoint(const char* method, int16_t statement) {
    ProjectMethodLocation location(MethodId(method), true);
    return manager_->AddBreakpoint(&location, statement, true);
  }
  // "Method | statement | reason" of each stop.
  static std::vector<std::string> Stops() {
    std::vector<std::string> brief;
    for (const std::string& line : stops()) {
      size_t first = line.find(" | ");
      size_t last = line.rfind(" | ");
      brief.push_back(line.substr(first + 3, last - first - 3));
    }
    return brief;
  }

  // A loop of ten whose fourth statement counts the turns.
  static void LoopMethod() {
    Methods({{"Loop", Lines({"$i:=0", "While ($i<10)", "$i:=$i+1", "vHits:=$i", "End while"})}});
  }
  // Outer calls Callee at its second statement.
  static void CallingMethods() {
    Methods({{"Callee", Lines({"vA:=1", "vB:=2"})}, {"Outer", Lines({"vX:=1", "Callee", "vY:=2"})}});
  }

  DebugManager* manager_ = nullptr;
};
