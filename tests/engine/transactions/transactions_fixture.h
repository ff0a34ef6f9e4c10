// Transaction tests' fixture: the indexes fixture (two processes, Notes with
// a unique Id index and a Title index) behind a host that records the log
// records the engine writes and lets a test run other processes' work when
// a process yields.
#pragma once

#include <functional>
#include <vector>

#include "../indexes/indexes_fixture.h"
#include "engine/selections/current_selection.h"
#include "engine/transactions/transaction.h"
#include "engine/transactions/transaction_gates.h"
#include "platform/base/endian.h"

class TransactionsTest : public IndexesTest {
 protected:
  struct LogRecord {
    int16_t kind;
    int16_t table;
    int32_t record;
  };
  struct RecordingHost : FakeEngineHost {
    SwitchingHost* switching = nullptr;
    std::vector<LogRecord> log;
    std::function<void()> onYield;
    int32_t yields = 0;
    int16_t CurrentProcess() override { return switching->process; }
    void Yield() override {
      ++yields;
      if (onYield) onYield();
    }
    void LogWrite(int16_t kind, const void*, int32_t, int16_t table, int32_t record) override {
      log.push_back({kind, table, record});
    }
  };

  void SetUp() override {
    IndexesTest::SetUp();
    recording.switching = &host;
    InstallEngineHost(&recording);
    BuildNoteIndexes();
  }
  void TearDown() override {
    for (int16_t process : {kFirst, kSecond}) {
      RunAs(process);
      CancelTransaction();
    }
    IndexesTest::TearDown();
  }
  std::vector<int16_t> LogKinds() const {
    std::vector<int16_t> kinds;
    for (const LogRecord& r : recording.log) kinds.push_back(r.kind);
    return kinds;
  }
  static std::vector<int32_t> Selection(int16_t table) {
    std::vector<int32_t> records;
    for (int32_t p = 0; p < CurrentTableState(table)->recordCount; ++p) records.push_back(GetSelectedRecord(p, table));
    return records;
  }
  // Loads a note and answers its Id field (-1 when it cannot be loaded).
  static int32_t LoadedId(int32_t record) {
    if (GotoRecord(record, kNotes)) return -1;
    StoredRecordImage image;
    EXPECT_EQ(RecordBufferImage(TableDescriptorOf(kNotes), CurrentTableState(kNotes)->recordBuffer, &image), 0);
    UnloadRecord(kNotes);
    if (image.fields.empty() || image.fields[0].value.size() != 4) return -1;
    return int32_t(LoadLE32(image.fields[0].value.data()));
  }

  RecordingHost recording;
};
