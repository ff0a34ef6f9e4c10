// An import commits its records 10000 at a time: a power cut at a write of
// a long import (the file layer dropping at random what was not synced)
// leaves, after the next open, whole commits of the file's first lines and
// nothing of the one in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "platform/fs/data_forks.h"
#include "platform/testkit/test_sizes.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

class ImportCommitsTest : public ImportExportTest {
 protected:
  static constexpr int32_t kCommit = 10000;
  static constexpr int32_t kLines = kCommit + 2000;

  // A new data file, or the one of that name again, synced at every commit
  // as a server's is.
  void OpenFullySynced(const std::string& name, bool create) {
    CloseDataDirectory();
    // The file of the case before, which a cut may have left unsound.
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    storage::StorageOptions full;
    full.syncMode = storage::kSyncFull;
    FileSpec data = Spec(name.c_str());
    ASSERT_EQ(create ? storage::CreateDataStorage(&data, full) : storage::OpenDataStorage(&data, full), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }
  // The import into a new data file with the power going off at write
  // `cut`, and the machine started again; whether the cut fell in the
  // import's writes.
  bool ImportCutAt(int16_t table, const std::string& command, int32_t cut, uint32_t seed,
                   int32_t* writes = nullptr) {
    const std::string file = "Cut" + std::to_string(++files_) + ".QZD";
    OpenFullySynced(file, true);
    RecordWritesSinceSync(true);
    ArmPowerCut(cut);
    Run(Lines({command}));
    const bool off = PowerIsOff();
    if (writes) *writes = WritesSinceArmed();
    if (InTransaction()) CancelTransaction();
    UnloadRecord(table);
    CloseDataDirectory();
    (void)storage::CloseDataStorage(true);  // the power is off: the cut decides
    PowerCut(seed);
    OpenFullySynced(file, false);
    return off;
  }
  // The writes of the whole import: counted on a run with the cut armed
  // past its end, so the last one is the cut at `writes - 1`.
  int32_t WritesOfImport(int16_t table, const std::string& command) {
    int32_t writes = 0;
    EXPECT_FALSE(ImportCutAt(table, command, INT32_MAX, 1, &writes));
    return writes;
  }
  // The longint field `field` of every record of a table, in increasing
  // order.
  static std::vector<int32_t> Keys(int16_t table, int16_t field) {
    std::vector<int32_t> keys;
    EXPECT_EQ(SelectAllRecords(table), 0);
    for (int32_t i = 0; i < CurrentTableState(table)->recordCount; ++i) {
      EXPECT_EQ(GotoRecord(GetSelectedRecord(i, table), table), 0);
      TaggedValue v;
      EXPECT_EQ(GetFieldValue(TableDescriptorOf(table), CurrentTableState(table)->recordBuffer, field, &v), 0);
      keys.push_back(ValueLongint(&v));
      UnloadRecord(table);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  static std::vector<int32_t> FirstLines(size_t n) {
    std::vector<int32_t> keys(n, 0);
    for (size_t i = 0; i < n; ++i) keys[i] = int32_t(i);
    return keys;
  }

  int32_t files_ = 0;
};

struct CutCase {
  const char* what;
  int16_t table;
  const char* name;   // in the import command
  int16_t keyField;   // the longint field that holds the line's number
  std::string (*line)(int32_t);
};

// A longint and an alpha field go through the engine's transfer a batch at
// a time; a table with a text (and a time) field stores record by record.
const CutCase kCutCases[] = {
    {"by arrays", 2, "Notes", 1, [](int32_t i) { return std::to_string(i) + "\tTitle " + std::to_string(i) + "\r\n"; }},
    {"record by record", 3, "Kinds", 7,
     [](int32_t i) {
       return "Name " + std::to_string(i) + "\t" + std::to_string(i) + ".25\t03/04/2001\tnote " + std::to_string(i) +
              "\t" + (i % 2 ? "True" : "False") + "\t" + std::to_string(i % 100) + "\t" + std::to_string(i) +
              "\t10:20:30\r\n";
     }},
};

TEST_F(ImportCommitsTest, APowerCutMidwayKeepsWholeCommitsOfTheFirstLinesOnly) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int32_t i = 0; i < kLines; ++i) text += c.line(i);
    Put("many.txt", text);
    const std::string command = std::string("IMPORT TEXT([") + c.name + "];\"many.txt\")";
    const int32_t writes = WritesOfImport(c.table, command);
    ASSERT_FALSE(HasFatalFailure());
    // Exact: a cut at the next write no longer falls in the import.
    ASSERT_FALSE(ImportCutAt(c.table, command, writes, 1));
    std::mt19937 random(20261228);
    // The last write first: the commits before it were answered.
    for (int32_t cut = 0; cut < TestSize(2, 20); ++cut) {
      const int32_t at = cut == 0 ? writes - 1 : int32_t(random() % uint32_t(writes));
      SCOPED_TRACE("cut at write " + std::to_string(at) + " of " + std::to_string(writes));
      ASSERT_TRUE(ImportCutAt(c.table, command, at, uint32_t(random())));
      ASSERT_FALSE(HasFatalFailure());
      const std::vector<int32_t> keys = Keys(c.table, c.keyField);
      if (Ok() == 1) {
        EXPECT_EQ(keys.size(), size_t(kLines));
      }
      EXPECT_TRUE(keys.size() % kCommit == 0 || keys.size() == size_t(kLines)) << keys.size() << " records";
      EXPECT_EQ(keys, FirstLines(keys.size()));
      if (cut == 0) {
        EXPECT_GE(keys.size(), size_t(kCommit));
      }
    }
  }
}

}  // namespace
