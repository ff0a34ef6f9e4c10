// The program's command tables held against the commands as a method writes
// them (tests/wiring/data/command_calls.txt): each command's name is the
// name table's item for its number and finds that number again, the
// program's wiring gives it a routine, and each of its calls gets past the
// command's syntax and reaches the dispatcher as that command. The routines
// do not run here: a recording dispatcher stands in for them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/command_calls.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/parser/method_names.h"
#include "language/tokens/symbols.h"
#include "shell/wiring/program_wiring.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

struct ListedCommand {
  int16_t number = 0;
  std::string name;
  std::vector<std::string> calls;
  bool noRoutineYet = false;
};

std::vector<ListedCommand> ReadCommandList(const char* path) {
  std::vector<ListedCommand> list;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == ' ') {
      const std::string call = line.substr(line.find_first_not_of(' '));
      if (list.empty()) continue;
      if (call[0] == '?')
        list.back().noRoutineYet = true;
      else
        list.back().calls.push_back(call);
      continue;
    }
    const size_t space = line.find(' ');
    ListedCommand c;
    c.number = int16_t(std::stoi(line.substr(0, space)));
    c.name = line.substr(space + 1);
    list.push_back(c);
  }
  return list;
}

std::string Spelled(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

std::vector<int16_t> gTableCalls;

void TableRecordingDispatcher(void**, int16_t) {
  gTableCalls.push_back(CurrentCommandNumber);
  if (CurrentCommandResult) MakeLongintValue(CurrentCommandResult, 0);
}

class CommandTableTest : public LibraryMethodTest {
 protected:
  void SetUp() override {
    LibraryMethodTest::SetUp();
    WireProgram(ProgramWiring{});
    InstallBuiltInCommandDispatcher(TableRecordingDispatcher);
    gTableCalls.clear();
  }
  // What the calls' value parameters read; each would reach the recorder
  // if it were a function call, so these are all plain values.
  static void PresetValues() {
    SetVariableTo("vT", [](TaggedValue* v) { SetValueText(v, P("t")); });
    SetVariableTo("vRef", [](TaggedValue* v) { SetValueText(v, P("0000000100000001")); });
    for (const char* name : {"vN", "vList", "vDoc", "vH", "vV", "vB", "vUsage", "vCount", "vLine",
                             "vColumn", "vObject"})
      SetVariableTo(name, [](TaggedValue* v) { MakeLongintValue(v, 1); });
    SetVariableTo("vBlob", [](TaggedValue* v) {
      Handle h = AllocZeroedHandle(4);
      v->tag = kTagBlob;
      SetValueDataSize(v, 4);
      SetValueDataHandle(v, h);
    });
  }
  // The problem that stops the call, empty when it reached the command.
  static std::string Call(int16_t number, const std::string& line) {
    gTableCalls.clear();
    LastRuntimeError = 0;
    PresetValues();
    const std::string text = Lines({line});
    Handle blocks = nullptr;
    std::vector<LineProblem> problems;
    if (ParseMethodText(nullptr, Bytes(text), int32_t(text.size()), &blocks, &problems) != 0 ||
        !problems.empty()) {
      DisposeStatementBlocks(blocks);
      return "the parser refuses it (" + std::to_string(problems.empty() ? 0 : problems[0].code) + ")";
    }
    DisposeStatementBlocks(blocks);
    Run(text);
    std::string problem;
    if (LastRuntimeError != 0)
      problem = "error " + std::to_string(LastRuntimeError);
    else if (gTableCalls.empty() || gTableCalls.back() != number)
      problem = "it does not reach command " + std::to_string(number);
    LastRuntimeError = 0;
    return problem;
  }
};

TEST_F(CommandTableTest, EveryListedCommandIsNamedServedAndCallableAsWritten) {
  const std::vector<ListedCommand> list = ReadCommandList(QZ_COMMAND_CALLS);
  ASSERT_GT(list.size(), 500u);
  for (const ListedCommand& c : list) {
    Str255 name;
    CommandName(c.number, name);
    EXPECT_EQ(Spelled(name), c.name) << "command " << c.number << " in the name table";
    EXPECT_EQ(FindCommandByName(P(c.name.c_str())), c.number) << c.name << " by its name";
    if (c.noRoutineYet)
      EXPECT_EQ(CommandImplementationOf(c.number), nullptr) << c.name << " has a routine now: drop its mark";
    else
      EXPECT_NE(CommandImplementationOf(c.number), nullptr) << c.name << " has no routine";
    for (const std::string& line : c.calls) {
      const std::string problem = Call(c.number, line);
      EXPECT_EQ(problem, "") << c.name << ": " << line;
    }
  }
}

// A name in the table reaches its own number and no other: two commands of
// one name would leave one of them unreachable.
TEST_F(CommandTableTest, EveryNameInTheTableFindsItsOwnNumber) {
  for (int16_t n = kFirstCommandNumber; n <= kLastCommandNumber; ++n) {
    Str255 name;
    CommandName(n, name);
    if (name[0] == 0 || CommandIsHidden(n)) continue;
    EXPECT_EQ(FindCommandByName(name), n) << Spelled(name);
  }
}

// Calls the syntax must refuse, before anything runs: a statement where a
// value goes, and the parts of a repeated group given short.
TEST_F(CommandTableTest, CallsOutsideTheSyntaxStopBeforeTheCommand) {
  const struct {
    const char* line;
    int16_t error;
  } kRefused[] = {
      {"SET QUERY LIMIT(vN:=2)", kErrParameterKind},
      {"QUERY BY INDEX([People]Name;=;\"A\";[People]Name)", kErrParametersMissing},
      {"QUERY BY INDEX([People]Name;=;\"A\";[People]Name;<=)", kErrParametersMissing},
      {"IS VARIABLE POINTER(->vT;1)", kErrTooManyParameters},
      {"LAST SUBRECORD(\"Kids\")", kErrParameterKind},
  };
  for (const auto& row : kRefused) {
    SCOPED_TRACE(row.line);
    const std::string problem = Call(0, row.line);
    EXPECT_EQ(problem, "error " + std::to_string(row.error));
    EXPECT_TRUE(gTableCalls.empty());
  }
}

}  // namespace
