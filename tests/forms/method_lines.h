// A method written as lines, parsed and saved in the structure as a 'CCQZ'
// resource for the form tests that give objects and forms their methods.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "language/parser/formula_parse.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"

// Answers the method's id; a line that does not parse fails the test.
inline int16_t SaveMethodLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  Handle blocks = nullptr;
  std::vector<LineProblem> problems;
  EXPECT_EQ(
      ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &blocks, &problems),
      0);
  EXPECT_TRUE(problems.empty()) << text;
  int16_t id = 0;
  EXPECT_EQ(SaveFormCCQZ(StructureFileRefNum, &id, blocks, int16_t(StatementCount(blocks)), nullptr), 0);
  DisposeStatementBlocks(blocks);
  return id;
}
