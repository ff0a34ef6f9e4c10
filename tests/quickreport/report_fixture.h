// Quick-report tests: the parser's structure with a third table, Sales
// (Region, City, Amount, Units, At), an open data file with the running
// process's table states, the framework's system object and text
// converter, and a fake owner area that counts redraws.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/rsrc/resources.h"
#include "framework/core/io/vsystem.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variables.h"
#include "quickreport/model/qr_document.h"
#include "quickreport/model/qr_fonts.h"
#include "quickreport/model/qr_owner_area.h"
#include "quickreport/output/qr_destinations.h"
#include "quickreport/output/qr_html_destination.h"
#include "quickreport/run/qr_run.h"
#include "shell/processes/scheduler.h"
#include "tests/commands/dispatch/library_method_fixture.h"
#include "tests/framework/core/strings/converter_fixture.h"

// Stands in for the area that owns a report. It lets every command through except the one whose
// number a test puts in disabled, and it keeps the report kinds in the order they were announced,
// so kinds.back() is the latest.
class FakeArea : public QROwnerArea {
 public:
  void Redraw(int16_t) override { ++redraws; }
  bool CommandEnabled(int16_t command) override { return command != disabled; }
  void ReportKindChanged(int32_t kind) override { kinds.push_back(kind); }
  int16_t ResourceContext() override { return -1; }
  int32_t redraws = 0;
  int16_t disabled = 0;
  std::vector<int32_t> kinds;
};

// Sets up a database with an empty Sales table for each test. Records come from AddSales, which
// tests call themselves when they need data.
class ReportTest : public LibraryMethodTest {
 protected:
  static constexpr int16_t kSales = 3;
  // Field numbers count from 1 in the order SetUp appends the descriptors. A field inserted there
  // moves the numbers after it, and these constants must follow.
  static constexpr int16_t kRegion = 1, kCity = 2, kAmount = 3, kUnits = 4, kAt = 5;

  struct Sale {
    const char* region;
    const char* city;  // Mac set
    double amount;
    int32_t units;
    int32_t at;  // seconds
  };

  void SetUp() override {
    // The base fixture comes first because the steps below add to the structure it has built;
    // Sales becomes table 3 after its two tables.
    LibraryMethodTest::SetUp();
    // The language's copy of the program's resources stands above the
    // converter's: it gets the framework's byte-order conversion too, so the
    // converter's tables read the same from either copy.
    if (Handle page = FetchResource(FourCC("TEXT"), 14900)) SetResourceSwapProc(HomeResourceFile(page), SwapRsrcProc);
    converter_ = std::make_unique<ConverterFixture>();
    ASSERT_EQ(converter_->Status(), 0);
    Handle sales = nullptr;
    ASSERT_EQ(CreateTable(&sales, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(sales, "Region", kFieldAlpha, 20);
    AppendFieldDescriptor(sales, "City", kFieldAlpha, 20);
    AppendFieldDescriptor(sales, "Amount", kFieldReal, 0);
    AppendFieldDescriptor(sales, "Units", kFieldLongint, 0);
    AppendFieldDescriptor(sales, "At", kFieldTime, 0);
    // The offsets depend on the full list of fields, so they are computed after the last one is
    // appended and before the definitions are saved.
    ComputeFieldOffsets(sales);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    NameTable(kSales, "Sales");
    FileSpec data = Spec("Base.QZD");
    storage::StorageOptions options;
    options.syncMode = storage::kSyncNormal;
    ASSERT_EQ(storage::CreateDataStorage(&data, options), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    // Table numbers count from 1 and the array from 0, hence t - 1. The entries beyond the third
    // stay null.
    for (int16_t t = 1; t <= 3; ++t) {
      states_[t - 1] = NewTableState(t);
      ASSERT_NE(states_[t - 1], nullptr);
    }
    MakeTableStatesCurrent(states_);
    // The system object and noYield are globals shared by the whole test program, so their old
    // values are kept for TearDown to put back.
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    savedNoYield_ = noYield;
    noYield = 1;
  }
  void TearDown() override {
    ReleaseReportMeasuringPort();
    noYield = savedNoYield_;
    delete gSystem;
    gSystem = savedSystem_;
    // The order matters from here on: records are unloaded while the table states are still
    // current, the states are detached before they are disposed of, and the data directory is
    // closed before the storage under it.
    for (int16_t t = 1; t <= 3; ++t) UnloadRecord(t);
    MakeTableStatesCurrent(nullptr);
    for (TableState*& s : states_) DisposeTableState(s);
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    converter_.reset();
    LibraryMethodTest::TearDown();
  }

  // Passes the text's bytes as they are, so a city such as "Z\x9Frich" goes in already in the Mac
  // set. A failed ASSERT leaves just this helper, not the test that called it.
  static void SetAlpha(Handle d, RecordBuffer* b, int16_t field, const char* text) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueTextBytes(&v, text, int32_t(std::strlen(text)));
    ASSERT_EQ(SetFieldValue(d, b, field, &v), 0);
    ClearValue(&v);
  }

  // Saves a new record of Sales and adds it to the selection.
  static void AddSale(const Sale& s) {
    ASSERT_EQ(GotoRecord(kNewRecord, kSales), 0);
    Handle d = TableDescriptorOf(kSales);
    RecordBuffer* b = CurrentTableState(kSales)->recordBuffer;
    SetAlpha(d, b, kRegion, s.region);
    SetAlpha(d, b, kCity, s.city);
    TaggedValue v;
    MakeRealValue(&v, s.amount);
    ASSERT_EQ(SetFieldValue(d, b, kAmount, &v), 0);
    MakeLongintValue(&v, s.units);
    ASSERT_EQ(SetFieldValue(d, b, kUnits, &v), 0);
    MakeTimeValue(&v, s.at);
    ASSERT_EQ(SetFieldValue(d, b, kAt, &v), 0);
    ASSERT_EQ(SaveNewRecord(kSales), 0);
    // The record number and the old count are read before the record is unloaded. The selection
    // then grows by one and the new record takes the last place, which has index size: the first
    // sale goes to index 0 of a selection of 1.
    const int32_t record = CurrentTableState(kSales)->currentRecord;
    const int32_t size = CurrentTableState(kSales)->recordCount;
    UnloadRecord(kSales);
    ASSERT_EQ(SetSelectionSize(kSales, size + 1), 0);
    ASSERT_EQ(SetSelectedRecord(size, kSales, record), 0);
  }

  // Six sales over three regions, in no order; "Z\x9Frich" is Zurich with a
  // u umlaut in the Mac set.
  static void AddSales() {
    // Other tests rely on this order: the first record is Rome with 20, and the second is Oslo
    // with 10.5, which a doubled amount turns into 21.
    const Sale sales[] = {
        {"South", "Rome", 20, 5, 3600},  {"North", "Oslo", 10.5, 3, 60},   {"East", "Z\x9Frich", 8, 2, 90},
        {"North", "Bergen", 7, 2, 30},   {"South", "Milan", 1.25, 1, 600}, {"North", "Oslo", 4.5, 1, 120},
    };
    for (const Sale& s : sales) AddSale(s);
  }

  static std::vector<int32_t> Selection(int16_t table) {
    // The record numbers of a table's selection in their present order, so a test can see what a
    // sort or a run did to it.
    std::vector<int32_t> records;
    for (int32_t i = 0; i < CurrentTableState(table)->recordCount; ++i) records.push_back(GetSelectedRecord(i, table));
    return records;
  }

  std::unique_ptr<QRDocument> NewReport(std::vector<std::string> fields) {
    auto doc = std::make_unique<QRDocument>(&area_, kSales);
    // Each column is inserted at the current end, so the columns keep the order of the list. A
    // plain field such as "[Sales]City" becomes a field source, other text a formula.
    for (size_t i = 0; i < fields.size(); ++i) doc->InsertFormulaColumn(int16_t(i), fields[i]);
    return doc;
  }

  static std::string Golden(const std::string& name) { return Sandbox::ReadFile(std::string(QR_GOLDEN_DIR) + "/" + name); }
  std::string Path(const std::string& name) { return sandbox_.Path("C/" + name); }
  int32_t Ok() { return CurrentLanguageState()->okValue; }
  std::string FileText(const std::string& name) { return Sandbox::ReadFile(Path(name)); }
  bool OnDisk(const std::string& name) { return access(Path(name).c_str(), F_OK) == 0; }

  // Runs a command line; its standard output.
  static std::string Run(const std::string& command, int* status = nullptr) {
    // If the command cannot be started, the result is empty and status is left alone, so callers
    // should set it to a failing value first, as the walker test does with -1.
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // pclose gives the wait status, not the bare exit code. Comparing it with 0 is sound; other
    // values need the WEXITSTATUS family.
    const int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
  }

  // The documents keep a pointer to this area. As a member of the fixture it outlives the
  // documents that a test holds in local variables.
  FakeArea area_;
  std::unique_ptr<ConverterFixture> converter_;
  VSystem* savedSystem_ = nullptr;
  uint8_t savedNoYield_ = 0;
  TableState* states_[kMaxTables] = {};
};
