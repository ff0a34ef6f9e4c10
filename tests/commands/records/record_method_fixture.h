// Record commands run from method texts over the People data file: the
// parser reads the text with the program's syntax, the interpreter runs it
// and the command library's dispatcher calls the commands.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "commands/records/table_parameters.h"
#include "engine/engine.h"
#include "platform/mem/handles.h"
#include "shell/processes/process_context.h"
#include "language/interpreter/executor.h"
#include "language/parser/formula_parse.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "language/values/value_ops.h"
#include "tests/commands/records/record_commands_fixture.h"
#include "tests/forms/method_lines.h"
#include "tests/language/tokens/program_symbols.h"

class RecordMethodTest : public RecordCommandsTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;
  void SetUp() override {
    RecordCommandsTest::SetUp();
    NameTable(kPeople, "People");
    NameTable(kNotes, "Notes");
    RestoreContext(previous_);  // methods run in a context of their own
    formulaHost_.process = kFirst;
    InstallEngineHost(&formulaHost_);
  }
  void TearDown() override {
    InstallEngineHost(&host);
    previous_ = EnterContext(&context_);
    CurrentCommandBlock()->defaultTable = 0;
    RecordCommandsTest::TearDown();
  }
  static void NameTable(int16_t table, const char* name) {
    uint8_t* at = reinterpret_cast<uint8_t*>(*TableNames) + kTableNameSize * (table - 1);
    at[0] = uint8_t(std::strlen(name));
    std::memcpy(at + 1, name, at[0]);
  }

  // Runs the lines as a method; answers the run-time error it ended with.
  static int16_t Run(const std::vector<std::string>& lines) {
    return RunMethodLines(lines);
  }

  static TaggedValue Value(const char* name) {
    return ProcessVariableNamed(name);
  }
  static double Number(const char* name) {
    TaggedValue v = Value(name);
    switch (v.tag) {
      case kTagReal: return ValueReal(&v);
      case kTagLongint: return ValueLongint(&v);
      case kTagInteger: return ValueInteger(&v);
      case kTagBoolean: return ValueBoolean(&v);
      default: ADD_FAILURE() << name << " tag " << int(v.tag); return -99999;
    }
  }
  static std::string Text(const char* name) {
    TaggedValue v = Value(name);
    uint8_t s[256] = {};
    GetValueString(&v, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  // The name of person r as the table holds it.
  std::string NameOf(int32_t record) const { return people_[size_t(record)].name; }
  // The process that runs, for both hosts.
  void RunAs(int16_t process) {
    RecordCommandsTest::RunAs(process);
    formulaHost_.process = process;
  }

  // Formulas of queries and sorts by formula run through the interpreter, as
  // the shell's host does.
  struct FormulaHost : SwitchingHost {
    OSErr EvaluateFormula(Handle tokens, int16_t table, int32_t record, TaggedValue* result) override {
      Handle descriptor = TableDescriptorOf(table);
      if (OSErr err = PushRecord(table)) return err;
      OSErr err = GotoRecord(record, table);
      if (err == 0) {
        const int16_t saved = LastRuntimeError;
        LastRuntimeError = 0;
        err = Interpret(descriptor, CurrentRecordForFields(descriptor), nullptr, tokens, 0, result);
        LastRuntimeError = saved;
      }
      EXPECT_EQ(0, PopRecord(table));
      return err;
    }
  };
  FormulaHost formulaHost_;
};
