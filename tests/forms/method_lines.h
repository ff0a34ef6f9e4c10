// A method written as lines, parsed and saved in the structure as a 'CCQZ'
// resource for the form tests that give objects and forms their methods, or
// run at once as a method of the process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/error_reporting.h"
#include "language/interpreter/executor.h"
#include "language/parser/formula_parse.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variables.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"

// The lines parsed into statement blocks (the caller's); a line that does
// not parse fails the test and sets `parsed` false.
inline Handle MethodLinesBlocks(const std::vector<std::string>& lines, bool* parsed) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  EXPECT_EQ(
      ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &blocks, &problems),
      0);
  EXPECT_TRUE(problems.empty()) << text << " line " << (problems.empty() ? 0 : problems[0].line) << " code "
                                << (problems.empty() ? 0 : problems[0].code);
  *parsed = problems.empty();
  return blocks;
}

// Answers the method's id; a line that does not parse fails the test.
inline int16_t SaveMethodLines(const std::vector<std::string>& lines) {
  bool parsed = false;
  Handle blocks = MethodLinesBlocks(lines, &parsed);
  int16_t id = 0;
  EXPECT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
  DisposeStatementBlocks(blocks);
  return id;
}

// Runs the lines as a method (of the form window `window`; none when null)
// and answers the run-time error it ended with, cleared for the next run. A
// line that does not parse fails the test, and nothing runs: -1.
inline int16_t RunMethodLines(const std::vector<std::string>& lines, void* window = nullptr) {
  bool parsed = false;
  Handle blocks = MethodLinesBlocks(lines, &parsed);
  if (!parsed) {
    DisposeStatementBlocks(blocks);
    return -1;
  }
  Handle result = AllocZeroedHandle(kTaggedValueSize);
  MakeUndefinedValue(reinterpret_cast<TaggedValue*>(*result));
  ExecuteMethod(blocks, int16_t(StatementCount(blocks)), nullptr, nullptr, nullptr, 0, 0, 0, window, 0, result, 0);
  ClearValue(reinterpret_cast<TaggedValue*>(*result));
  FreeHandle(result);
  DisposeStatementBlocks(blocks);
  const int16_t error = LastRuntimeError;
  LastRuntimeError = 0;
  RuntimeErrorCode = 0;
  return error;
}

// The value of the process variable `name` a method left (undefined when
// there is none).
inline TaggedValue ProcessVariableNamed(const char* name) {
  Str255 n;
  n[0] = uint8_t(std::strlen(name));
  std::memcpy(n + 1, name, n[0]);
  TaggedValue v;
  MakeUndefinedValue(&v);
  GetProcessVariable(n, &v);
  return v;
}
