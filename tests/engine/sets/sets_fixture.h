// Sets tests' fixture: two processes over the two-table structure, with
// helpers to select records and to name things.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "../records/process_tables_fixture.h"
#include "engine/selections/current_selection.h"
#include "engine/sets/named_sets.h"

class SetsTest : public ProcessTablesTest {
 protected:
  void TearDown() override {
    ReleaseProcessNamedRecords(kFirst);
    ReleaseProcessNamedRecords(kSecond);
    ProcessTablesTest::TearDown();
  }
  // A length-prefixed name kept alive by the fixture.
  ConstStringPtr Name(const std::string& text) {
    names_.push_back(std::string(1, char(text.size())) + text);
    return reinterpret_cast<ConstStringPtr>(names_.back().c_str());
  }
  static void Select(int16_t table, const std::vector<int32_t>& records) {
    ASSERT_EQ(SetSelectionSize(table, int32_t(records.size())), 0);
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(SetSelectedRecord(int32_t(i), table, records[i]), 0);
  }
  std::vector<int32_t> Selected(int16_t table) {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < State(table)->recordCount; ++i) records.push_back(GetSelectedRecord(i, table));
    return records;
  }

 private:
  std::deque<std::string> names_;  // a deque keeps each name in place
};
