// Import and export tests: a structure with a table of every scalar type
// ("Kinds") beside the engine tests' two, an open data file, the running
// process's table states, the command library with the import/export
// service installed, and the framework's file objects over the sandbox's
// drive "C:".
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/core/io/vsystem.h"
#include "commands/dispatch/import_export_service.h"
#include "impexp/runs/import_export_runs.h"
#include "language/variables/ok_variable.h"
#include "impexp/runs/import_export_settings.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "platform/mem/handles.h"
#include "shell/processes/scheduler.h"
#include "shell/progress/progress.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"

// Builds a small database before each test and takes it apart in roughly the reverse order
// afterwards, so that runs work on real tables, storage and files. MakeRow gives predictable
// values, AddRow saves them through the table's record buffer and extends the selection, and
// ReadRow loads them back for ExpectSameRow to compare. Put and Get move raw bytes between a test
// and the folder that serves as drive C. ShownProgress places a StoppingProgress for the length of
// a scope, and that display notes its reports in static members. SetUp replaces process-wide state
// (gSystem, noYield, the current table states), which TearDown must put back.
class ImportExportTest : public LibraryMethodTest {
 protected:
  // The number the new table gets after the two of the base fixture; the loops over tables 1 to 3
  // here rely on it too.
  static constexpr int16_t kKinds = 3;
  // Kinds' fields.
  static constexpr int16_t kName = 1, kAmount = 2, kBorn = 3, kNotes = 4, kFlag = 5, kSmall = 6, kCount = 7,
                           kAt = 8;

  void SetUp() override {
    LibraryMethodTest::SetUp();
    Handle kinds = nullptr;
    ASSERT_EQ(CreateTable(&kinds, Rect{0, 0, 0, 0}), 0);
    // Fields are numbered in the order they are appended, so this sequence must match kName to
    // kAt.
    AppendFieldDescriptor(kinds, "Name", kFieldAlpha, 40);
    AppendFieldDescriptor(kinds, "Amount", kFieldReal, 0);
    AppendFieldDescriptor(kinds, "Born", kFieldDate, 0);
    AppendFieldDescriptor(kinds, "Notes", kFieldText, 0);
    AppendFieldDescriptor(kinds, "Flag", kFieldBoolean, 0);
    AppendFieldDescriptor(kinds, "Small", kFieldInteger, 0);
    AppendFieldDescriptor(kinds, "Count", kFieldLongint, 0);
    AppendFieldDescriptor(kinds, "At", kFieldTime, 0);
    // Needs the complete field list, so it comes after the last append and before the definitions
    // are saved.
    ComputeFieldOffsets(kinds);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    NameTable(kKinds, "Kinds");
    FileSpec data = Spec("Base.QZD");
    storage::StorageOptions options;
    options.syncMode = storage::kSyncNormal;  // no power cut to survive here
    ASSERT_EQ(storage::CreateDataStorage(&data, options), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    for (int16_t t = 1; t <= 3; ++t) {
      states_[t - 1] = NewTableState(t);
      ASSERT_NE(states_[t - 1], nullptr);
    }
    MakeTableStatesCurrent(states_);
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    InstallImportExport();
    // Progress reports do not hand the turn to a scheduler here.
    savedNoYield_ = noYield;
    noYield = 1;
    // The note outlives a single test; -1 marks that no alert has come yet, so a kind found later
    // stems from this test's run.
    ImportExportLastAlert().kind = -1;
  }
  void TearDown() override {
    InstallImportExportService(nullptr);
    noYield = savedNoYield_;
    delete gSystem;
    gSystem = savedSystem_;
    // Records are unloaded while the states are still current, and the states are disposed only
    // once they no longer are.
    for (int16_t t = 1; t <= 3; ++t) UnloadRecord(t);
    MakeTableStatesCurrent(nullptr);
    for (TableState*& s : states_) DisposeTableState(s);
    CloseDataDirectory();
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so the storage may never have
    // been opened.
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    LibraryMethodTest::TearDown();
  }

  struct Row {
    std::string name;
    double amount;
    DateRec born;
    std::string notes;
    bool flag;
    int16_t small;
    int32_t count;
    int32_t at;
  };

  // The same i gives the same row: i = 1 gives amount -1.75, small -99, count 1007 and at 38.
  // Amounts are multiples of 0.25, which a double holds exactly. For i from 0, small runs from
  // -100 to 199 and at from 1 to 86400, so the time is never zero. count fits its 32 bits up to i
  // = 2147483.
  static Row MakeRow(int32_t i) {
    Row r;
    r.name = "Name " + std::to_string(i);
    r.amount = i * 1.25 - 3;
    // The first part stays within 1 to 28, so the day exists in every month.
    r.born = DateRec{int16_t(1 + i % 28), int16_t(1 + i % 12), int16_t(1950 + i % 70)};
    r.notes = "note " + std::to_string(i);
    r.flag = i % 2 == 1;
    r.small = int16_t(i % 300 - 100);
    r.count = i * 1000 + 7;
    r.at = (i * 37) % 86400 + 1;
    return r;
  }

  // Saves a new record of Kinds and adds it to the selection.
  static void AddRow(const Row& r) {
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_EQ(GotoRecord(kNewRecord, kKinds), 0);
    Handle d = TableDescriptorOf(kKinds);
    RecordBuffer* b = CurrentTableState(kKinds)->recordBuffer;
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueTextBytes(&v, r.name.data(), int32_t(r.name.size()));
    ASSERT_EQ(SetFieldValue(d, b, kName, &v), 0);
    // The Name value is cleared here before v is used again, unlike the Notes value below, whose
    // handle passes to the record.
    ClearValue(&v);
    MakeRealValue(&v, r.amount);
    ASSERT_EQ(SetFieldValue(d, b, kAmount, &v), 0);
    MakeDateValue(&v, r.born);
    ASSERT_EQ(SetFieldValue(d, b, kBorn, &v), 0);
    MakeUndefinedValue(&v);
    SetValueTextBytes(&v, r.notes.data(), int32_t(r.notes.size()));
    ASSERT_EQ(SetFieldValue(d, b, kNotes, &v), 0);  // the record takes the handle
    MakeBooleanValue(&v, r.flag);
    ASSERT_EQ(SetFieldValue(d, b, kFlag, &v), 0);
    MakeIntegerValue(&v, r.small);
    ASSERT_EQ(SetFieldValue(d, b, kSmall, &v), 0);
    MakeLongintValue(&v, r.count);
    ASSERT_EQ(SetFieldValue(d, b, kCount, &v), 0);
    MakeTimeValue(&v, r.at);
    ASSERT_EQ(SetFieldValue(d, b, kAt, &v), 0);
    ASSERT_EQ(SaveNewRecord(kKinds), 0);
    // The record number and the selection size are taken before the record is unloaded and the
    // selection changes.
    const int32_t record = CurrentTableState(kKinds)->currentRecord;
    const int32_t size = CurrentTableState(kKinds)->recordCount;
    UnloadRecord(kKinds);
    // Positions count from 0: with 2 records selected the size becomes 3 and the new record goes
    // to position 2.
    ASSERT_EQ(SetSelectionSize(kKinds, size + 1), 0);
    ASSERT_EQ(SetSelectedRecord(size, kKinds, record), 0);
  }

  // Selected record i of Kinds read back.
  static Row ReadRow(int32_t position) {
    // Zeroed, so that a missing record buffer gives an empty row. The checks here are EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    Row r{};
    int32_t record = GetSelectedRecord(position, kKinds);
    EXPECT_EQ(GotoRecord(record, kKinds), 0);
    Handle d = TableDescriptorOf(kKinds);
    RecordBuffer* b = CurrentTableState(kKinds)->recordBuffer;
    if (!b) return r;
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(d, b, kName, &v));
    r.name = TextOf(v);
    EXPECT_EQ(0, GetFieldValue(d, b, kAmount, &v));
    r.amount = ValueAsNumber(&v);
    EXPECT_EQ(0, GetFieldValue(d, b, kBorn, &v));
    r.born = ValueDate(&v);
    EXPECT_EQ(0, GetFieldValue(d, b, kNotes, &v));
    r.notes = TextOf(v);
    EXPECT_EQ(0, GetFieldValue(d, b, kFlag, &v));
    r.flag = ValueBoolean(&v) != 0;
    EXPECT_EQ(0, GetFieldValue(d, b, kSmall, &v));
    r.small = int16_t(ValueAsNumber(&v));
    EXPECT_EQ(0, GetFieldValue(d, b, kCount, &v));
    r.count = int32_t(ValueAsNumber(&v));
    EXPECT_EQ(0, GetFieldValue(d, b, kAt, &v));
    r.at = ValueTime(&v);
    UnloadRecord(kKinds);
    return r;
  }
  static std::string TextOf(const TaggedValue& v) {
    // Text values carry a handle and a length of their own; the rest go through a string whose
    // first byte is its length, hence at most 255 characters in 256 bytes.
    if (v.tag == kTagText) {
      Handle h = ValueTextHandle(&v);
      return h ? std::string(*h, ValueTextLength(&v)) : std::string();
    }
    uint8_t s[256] = {};
    GetValueString(&v, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  static void ExpectSameRow(const Row& a, const Row& b) {
    EXPECT_EQ(a.name, b.name);
    // Allows a few units in the last place, as a format may carry the number as decimal text. The
    // row's name is added to tell which row differs.
    EXPECT_DOUBLE_EQ(a.amount, b.amount) << a.name;
    EXPECT_EQ(a.born.day, b.born.day) << a.name;
    EXPECT_EQ(a.born.month, b.born.month) << a.name;
    EXPECT_EQ(a.born.year, b.born.year) << a.name;
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.flag, b.flag) << a.name;
    EXPECT_EQ(a.small, b.small) << a.name;
    EXPECT_EQ(a.count, b.count) << a.name;
    EXPECT_EQ(a.at, b.at) << a.name;
  }

  int32_t Ok() { return CurrentLanguageState()->okValue; }
  std::string Document() {
    TaggedValue v;
    GetProcessVariable(P("DOCUMENT"), &v);
    return Text(v);
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    return sandbox_.WriteFile("C/" + name, bytes);
  }
  std::string Get(const std::string& name) { return Sandbox::ReadFile(sandbox_.Path("C/" + name)); }
  // True for a folder of that name as well, since only the success of stat counts.
  bool OnDisk(const std::string& name) {
    struct stat st;
    return stat(sandbox_.Path("C/" + name).c_str(), &st) == 0;
  }

  ConverterFixture converter_;
  VSystem* savedSystem_ = nullptr;
  uint8_t savedNoYield_ = 0;
  // Table t has slot t - 1; slots that SetUp does not fill stay null.
  TableState* states_[kMaxTables] = {};
};

// The display of a run's progress as a user sees it: every report counted,
// the titles and kinds noted, and the stop button pressed at report stopAt
// (0: never).
class StoppingProgress : public ProgressIndicator {
 public:
  // The title is a length byte and 4 characters. The hex escape ends at the t, which is no hex
  // digit; a title starting with a to f or a digit would be drawn into it.
  StoppingProgress() : ProgressIndicator(reinterpret_cast<const uint8_t*>("\x04test"), 0, kProgressEveryUpdate) {}
  void Report(bool) override {
    ++reports;
    lastCurrent = current;
    lastMaximum = maximum;
    // Tested for equality, so the stop is requested once: with stopAt 2000, report 1999 passes and
    // report 2000 sets the flag.
    if (stopAt > 0 && reports == stopAt) progressStopRequested = 1;
  }
  void Restart(ConstStringPtr t, uint8_t k, uint32_t) override {
    // The interval the run asks for is dropped in favour of the one the constructor uses, so the
    // report count does not depend on it.
    ProgressIndicator::Restart(t, k, kProgressEveryUpdate);
    kinds.push_back(k);
    titles.push_back(std::string(reinterpret_cast<const char*>(t + 1), t[0]));
  }
  // Static, so a test can read the notes without a pointer to the display, even after
  // ShownProgress has ended.
  static inline int32_t reports = 0;
  static inline int32_t stopAt = 0;
  // Not reset by ShownProgress: this and lastMaximum keep the values of an earlier run until the
  // next report.
  static inline int32_t lastCurrent = 0;
  static inline int32_t lastMaximum = 0;
  static inline std::vector<uint8_t> kinds;
  static inline std::vector<std::string> titles;
};

// Puts the display in place as an outer progress of the test, so the run's
// start nests inside it.
class ShownProgress {
 public:
  // The notes are reset before the display goes in, so they cover this scope alone. Two such
  // scopes must not overlap, as they share the notes and the level is set to 1 outright.
  explicit ShownProgress(int32_t stopAt) {
    StoppingProgress::reports = 0;
    StoppingProgress::stopAt = stopAt;
    StoppingProgress::kinds.clear();
    StoppingProgress::titles.clear();
    ProcessProgress& state = CurrentProcessProgress();
    state.level = 1;
    state.object = new StoppingProgress();
    ++progressStartCount;
  }
  ~ShownProgress() {
    ProgressEnd();
    // A stop requested in this scope would otherwise still stand when the next run starts.
    progressStopRequested = 0;
  }
};
