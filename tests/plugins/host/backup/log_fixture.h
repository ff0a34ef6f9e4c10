// Log tests' fixture: the records fixture's data file with the engine's log
// hook points reaching the log, and readers of the log file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <csignal>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/data_segments.h"
#include "platform/base/endian.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_file_dialogs.h"
#include "plugins/host/backup/log_file.h"
#include "tests/engine/records/records_fixture.h"


// The engine's log hook points reach the log as the server's host does.
class LoggingHost : public FakeEngineHost {
 public:
  void LogWrite(int16_t kind, const void* data, int32_t length, int16_t table, int32_t record) override {
    LogWriteRecord(uint8_t(kind), data, length, table, record);
  }
  void LogWriteInScope(int16_t kind, const void* data, int32_t length, int16_t table, int32_t record) override {
    LogWriteRecordInScope(uint8_t(kind), data, length, table, record);
  }
  // A kill between a scope's commit and the log's header: the header is
  // left unwritten while `dropHeader` is set.
  void LogScopeEnded(bool committed) override {
    // A process killed at this point: its scope committed, the log's
    // header was not written.
    if (killAtScopeEnd) raise(SIGKILL);
    if (!dropHeader) ::LogScopeEnded(committed);
  }
  bool dropHeader = false;
  bool killAtScopeEnd = false;
};

inline Str63 kLogName = {8, 'B', 'a', 's', 'e', '.', 'Q', 'Z', 'L'};

struct RecordHead {
  uint32_t marker;
  uint8_t kind;
  int32_t record;
  int16_t table;
  int32_t length;
};

class LogFileTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    InstallEngineHost(&logging_);
    DataFileSpec = Spec("Base.QZD");
    ASSERT_EQ(LogOpenAtStart(), 0);
    ASSERT_EQ(LogFileRef, 0);
  }
  void TearDown() override {
    win::ClearFileDialogAnswers();
    LogCloseQuietly();
    LogFileSpec = FileSpec{};
    RecordsTest::TearDown();
  }
  std::string Log() { return Bytes("Base.QZL"); }
  static LogFileHeader HeaderOf(const std::string& bytes) {
    LogFileHeader h{};
    if (bytes.size() >= 36) DecodeLogHeader(reinterpret_cast<const uint8_t*>(bytes.data()), &h);
    return h;
  }
  static RecordHead HeadAt(const std::string& bytes, uint32_t at) {
    auto p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return {LoadBE32(p), p[8], int32_t(LoadBE32(p + 14)), int16_t(LoadBE16(p + 18)), int32_t(LoadBE32(p + 20))};
  }
  // Walks the records after the table list: their kinds in order.
  static std::vector<int> KindsAfterTableList(const std::string& bytes) {
    std::vector<int> kinds;
    LogFileHeader h = HeaderOf(bytes);
    uint32_t at = 36;
    // The table list's length is not in its head: find the next marker.
    auto next = [&](uint32_t from) {
      for (uint32_t i = from; i + 4 <= bytes.size(); ++i)
        if (LoadBE32(reinterpret_cast<const uint8_t*>(bytes.data()) + i) == kLogRecordMarker) return i;
      return uint32_t(bytes.size());
    };
    at = next(at + 24);
    while (at + 24 <= bytes.size()) {
      RecordHead head = HeadAt(bytes, at);
      // Cache flushes come and go with the engine's timing.
      if (head.kind != kLogKindFlushBegins && head.kind != kLogKindFlushEnds) kinds.push_back(head.kind);
      at += 24 + uint32_t(head.length);
      if (head.kind == kLogKindTablesChanged || head.kind == kLogKindTableList) at = next(at);
    }
    EXPECT_LE(h.lastRecordOffset + 24, bytes.size());
    return kinds;
  }
  // Records in the file, walked from offset 36.
  static uint32_t Count(const std::string& bytes) {
    uint32_t n = 0;
    for (size_t i = 36; i + 4 <= bytes.size(); ++i)
      if (LoadBE32(reinterpret_cast<const uint8_t*>(bytes.data()) + i) == kLogRecordMarker) ++n;
    return n;
  }
  static uint64_t DataCounter() {
    auto p = reinterpret_cast<const uint8_t*>(*DataDirectory);
    return (uint64_t(LoadLE32(p + 14)) << 32) | LoadLE32(p + 18);
  }
  static uint32_t DataIdentity() { return LoadLE32(reinterpret_cast<const uint8_t*>(*DataDirectory) + 8); }

  LoggingHost logging_;
};
