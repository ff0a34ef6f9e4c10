// Evaluator tests' fixture: the parser tests' structure (People: Name alpha,
// Salary real, Born date, Notes text, Photo BLOB, Kids subtable of Child and
// Age; Notes: Id, Title) with a current record of each table, and a clean
// language state. Formulas are parsed from their text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_table.h"
#include "tests/language/parser/parser_fixture.h"

// Table states of the running process for tables 1..count, each with an
// empty current record, made the current ones until Remove.
class CurrentRecords {
 public:
  void Install(int16_t count) {
    for (int16_t table = 1; table <= count; ++table) {
      states_[table - 1] = NewTableState(table);
      ASSERT_TRUE(states_[table - 1]);
    }
    MakeTableStatesCurrent(states_);
    for (int16_t table = 1; table <= count; ++table) {
      RecordBuffer* buffer = nullptr;
      ASSERT_EQ(NewRecordBuffer(TableDescriptorOf(table), &buffer), 0);
      InstallCurrentRecord(table, kNoRecord, buffer, false);
    }
  }
  void Remove() {
    MakeTableStatesCurrent(nullptr);
    for (TableState*& state : states_) {
      DisposeTableState(state);
      state = nullptr;
    }
  }
  RecordBuffer* Record(int16_t table) { return states_[table - 1]->recordBuffer; }

 private:
  TableState* states_[kMaxTables] = {};
};

class EvalTest : public ParserTest {
 protected:
  static constexpr int16_t kPeople = 1;
  static constexpr int16_t kNotes = 2;

  void SetUp() override {
    ParserTest::SetUp();
    ResetLanguage();
    records_.Install(kNotes);
  }
  void TearDown() override {
    InstallEvalHooks(nullptr);
    ResetLanguage();
    records_.Remove();
    ParserTest::TearDown();
  }
  static void ResetLanguage() {
    ClearVariableTable(&CurrentLanguageState()->variables);
    ClearVariableTable(&InterprocessVariables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
  }

  // A parsed line; the stream is freed with the object.
  struct Line {
    TokenStream tokens = nullptr;
    Line(const std::string& text, Handle context) {
      int16_t err = ParseFormula(context, &tokens, reinterpret_cast<const uint8_t*>(text.data()),
                                 int32_t(text.size()), 0);
      EXPECT_EQ(err, 0) << text;
    }
    ~Line() { DisposeTokenStream(tokens); }
  };

  // The value of a formula as "tag:text" (see Show), or "error N".
  static std::string Eval(const std::string& formula, Handle context = nullptr) {
    Line line(formula, context);
    TaggedValue v;
    int16_t err = EvaluateExpression(line.tokens, 0, -1, &v);
    std::string shown = err ? "error " + std::to_string(err) : Show(v);
    ClearValue(&v);
    LastRuntimeError = 0;
    return shown;
  }
  // Runs an assignment line: 0 or the error.
  static int16_t Assign(const std::string& text, Handle context = nullptr) {
    Line line(text, context);
    int16_t err = ExecuteAssignment(line.tokens, 0, -1);
    LastRuntimeError = 0;
    return err;
  }

  // A short form of a value: "real 3.5", "long 7", "text ab", "bool 1",
  // "date 2/1/2005", "time 3660", "undefined".
  static std::string Show(const TaggedValue& v) {
    switch (v.tag) {
      case kTagReal: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "real %.10g", ValueReal(&v));
        return buffer;
      }
      case kTagLongint: return "long " + std::to_string(ValueLongint(&v));
      case kTagInteger: return "int " + std::to_string(ValueInteger(&v));
      case kTagTime: return "time " + std::to_string(ValueTime(&v));
      case kTagBoolean: return "bool " + std::to_string(int(ValueBoolean(&v)));
      case kTagDate: {
        DateRec d = ValueDate(&v);
        return "date " + std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
      }
      case kTagText: {
        Handle h = ValueTextHandle(&v);
        return "text " + (h ? std::string(*h, *h + ValueTextLength(&v)) : std::string());
      }
      case kTagAlpha:
      case kTagFixedString: {
        ConstStringPtr s = ValueString(&v);
        return "text " + std::string(reinterpret_cast<const char*>(s + 1), s[0]);
      }
      case kTagUndefined: return "undefined";
      default: return "tag " + std::to_string(v.tag);
    }
  }

  static TaggedValue Text(const std::string& s) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueTextBytes(&v, s.data(), int32_t(s.size()));
    return v;
  }
  static TaggedValue Real(double d) {
    TaggedValue v;
    MakeRealValue(&v, d);
    return v;
  }
  static TaggedValue Long(int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    return v;
  }

  Handle People() { return people_; }
  RecordBuffer* Record(int16_t table) { return records_.Record(table); }

  CurrentRecords records_;
};
