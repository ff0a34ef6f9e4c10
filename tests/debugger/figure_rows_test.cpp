// The explorer's statistics and memory rows: the rows category 12 holds
// with and without the extended statistics, the per-second texts of the
// network and web figures, the heap census by owner tag with its reuse for
// two ticks, category 24 as the sum of its children, flagged blocks, the
// cache hit rates and a server memory of 0.
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "debugger/explorer_categories.h"
#include "debugger/list_calls.h"
#include "debugger/memory_items.h"
#include "debugger/statistics_items.h"
#include "debugger/watch_rows.h"
#include "engine/engine.h"
#include "foundation/memory/private_heap.h"
#include "platform/time/clock.h"
#include "tests/debugger/debugger_fixture.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/toolkit/framework_memory_scope.h"
#include "toolkit/widgets_lists/list_objects.h"

namespace figure_rows {
namespace {

// The first byte holds the length and the text starts at the second, so the string is built from
// that count, not from a terminating zero.
std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Both texts of one row, so that a single EXPECT_EQ can check label and value together through the
// defaulted comparison.
struct Texts {
  std::string label;
  std::string value;
  bool operator==(const Texts&) const = default;
};
// Takes over the caller's reference: the item is released once both texts are read, so a newly
// made item can be passed straight in but must not be used afterwards. An item to be drawn more
// than once has to be held in an ExplorerItemRef instead.
Texts Of(ExplorerItem* item, uint8_t flags = 0) {
  Str255 label = {0}, value = {0};
  item->GetLabel(label, 256, nullptr, flags);
  item->GetValueText(value, 256, nullptr, flags);
  item->Release();
  return {Str(label), Str(value)};
}

// What the fake network and web layers report.
NetworkTotals network{};
bool webUp = false;
int32_t webServed = 0;
// The fakes capture nothing and read namespace variables, so a test changes what the next drawing
// sees by assigning to those variables.
bool Totals(NetworkTotals* out) {
  *out = network;
  return true;
}
// 3725 seconds is 1 * 3600 + 2 * 60 + 5, which the uptime row must show as "01:02:05".
void WebStats(int32_t* requests, int32_t* seconds) {
  *requests = webServed;
  *seconds = 3725;
}
// 256 KB used of 1024 KB gives the "25% in use" expected of the cache row.
void WebCache(int32_t* entries, int32_t* used, int32_t* size) {
  *entries = 12;
  *used = 256 * 1024;
  *size = 1024 * 1024;
}
void WebConnections(int32_t* now, int32_t* most) {
  *now = 3;
  *most = 9;
}
// The initializers go by position, so their order must match the members of the structure. The
// table is installed by address and has static storage, so it outlives every test that installs
// it.
const ServerStatisticsSources kSources = {Totals, nullptr, [] { return webUp; }, WebStats, WebCache,
                                          WebConnections};

// Statistics rows over faked network and web layers. The extended statistics start switched on and
// time is moved by the tests, so rates come out exact.
class StatisticsRows : public DebuggerTest {
 protected:
  void SetUp() override {
    DebuggerTest::SetUp();
    memory_.Install();
    network = NetworkTotals{};
    // A million counter units a second: a selector time of 3000000 therefore stands for 3 seconds.
    network.frequency = 1000000;
    webUp = false;
    webServed = 0;
    InstallServerStatisticsSources(&kSources);
    SetExtendedStatistics(true);
    UseVirtualClock(true);
  }
  // The clock, the switch and the sources are global, so they are put back here; otherwise later
  // tests would run with the fakes.
  void TearDown() override {
    UseVirtualClock(false);
    SetExtendedStatistics(false);
    InstallServerStatisticsSources(nullptr);
    memory_.Restore();
    DebuggerTest::TearDown();
  }
  FrameworkMemoryScope memory_;
};

TEST_F(StatisticsRows, CategoryTwelveHoldsSeventeenRowsOrSixtyWithTheExtendedStatistics) {
  SetExtendedStatistics(false);
  auto rows = std::make_unique<WatchRows>(false);
  Rect r{0, 0, 200, 300};
  ListControlBase* list =
      ListCreate(ListCreation{kListStyleToolkitTree, &r, 107, nullptr, WatchRows::OwnerProc, rows.get()});
  rows->Attach(list);
  ExplorerItemRef category(NewCategory(12));
  const int32_t row = rows->AddItem(category.Get());
  // Counts by walking the siblings from the first child, whether the row is open or closed. The
  // first check relies on this, as the row has not been expanded yet.
  auto children = [&] {
    int32_t n = 0;
    for (int32_t c = ListGetRelative(list, row, kFirstChild); c != -1; c = ListGetRelative(list, c, kNextSibling)) ++n;
    return n;
  };
  EXPECT_EQ(children(), 17);
  // The switch changes the rows at the next refresh, open or not.
  SetExtendedStatistics(true);
  rows->RefreshRows(0);
  EXPECT_EQ(children(), 60);
  // Opening and closing the row must neither add its children a second time nor lose them.
  ListExpandRow(list, row, 1);
  ListExpandRow(list, row, 0);
  EXPECT_EQ(children(), 60);
  SetExtendedStatistics(false);
  rows->RefreshRows(0);
  EXPECT_EQ(children(), 17);
  // The rows go first because they are attached to the control and may still need it while they
  // are destroyed.
  rows.reset();
  ListDelete(list);
}

TEST_F(StatisticsRows, MemoryCategoriesOpenIntoTheirFiguresAndATableRowEach) {
  auto rows = std::make_unique<WatchRows>(false);
  Rect r{0, 0, 200, 300};
  ListControlBase* list =
      ListCreate(ListCreation{kListStyleToolkitTree, &r, 107, nullptr, WatchRows::OwnerProc, rows.get()});
  rows->Attach(list);
  // Reads the labels of a row's children. Each call needs info.text pointed at a buffer
  // beforehand, and the label is taken by the returned textLength.
  auto labels = [&](int32_t parent) {
    std::vector<std::string> out;
    for (int32_t c = ListGetRelative(list, parent, kFirstChild); c != -1; c = ListGetRelative(list, c, kNextSibling)) {
      char text[kListOwnerTextRoom];
      ListRowInfo info{};
      info.text = text;
      ListGetRowInfo(list, c, &info);
      out.emplace_back(text, size_t(info.textLength));
    }
    return out;
  };
  // With the switch off the category has four rows. Turning it on and refreshing must fill in the
  // other six at their places between them, while the row stays open.
  SetExtendedStatistics(false);
  ExplorerItemRef memory(NewCategory(14));
  const int32_t row = rows->AddItem(memory.Get());
  ListExpandRow(list, row, 1);
  EXPECT_EQ(labels(row), (std::vector<std::string>{"Cache hits", "Record cache maps", "Index caches", "Transactions"}));
  SetExtendedStatistics(true);
  rows->RefreshRows(0);
  const std::vector<std::string> all = labels(row);
  EXPECT_EQ(all, (std::vector<std::string>{"Cache hits", "Flagged blocks", "Table buffers", "Record cache maps",
                                           "Index caches", "Transactions", "Address caches", "Index pages",
                                           "Block lists", "Selections"}));
  // A table category: its group's hit rate, then a row per table.
  int32_t maps = ListGetRelative(list, row, kFirstChild);
  // Three steps from "Cache hits" pass "Flagged blocks" and "Table buffers" and end on "Record
  // cache maps"; the next sibling is "Index caches". These positions hold only with the ten rows
  // of the extended list.
  for (int i = 0; i < 3; ++i) maps = ListGetRelative(list, maps, kNextSibling);
  const int32_t indexes = ListGetRelative(list, maps, kNextSibling);
  ListExpandRow(list, indexes, 1);  // no rows of their own in this engine
  EXPECT_EQ(labels(indexes), (std::vector<std::string>{"Index hits"}));
  ListExpandRow(list, maps, 1);
  const std::vector<std::string> tables = labels(maps);
  ASSERT_EQ(int32_t(tables.size()), 1 + TableCount());
  EXPECT_EQ(tables[0], "Record hits");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the table's name open.
  EXPECT_EQ(tables[1].rfind("Record map of [", 0), 0u) << tables[1];
  rows.reset();
  ListDelete(list);
}

// Each total is divided by three: 300 requests give 100 /s, 37035 bytes give 12 345 /s with a
// space between the thousands, and 3 seconds spent in 30 calls give 1 000 ms/s and 10 calls.
TEST_F(StatisticsRows, NetworkFiguresAreThreeSecondTotalsShownPerSecond) {
  network.requests = 300;
  network.bytesReceived = 0;
  network.bytesSent = 3 * 12345;
  network.selectorTime[10] = 3000000;  // 3 s of counter time in three seconds
  network.selectorCalls[10] = 30;
  struct Case {
    int32_t kind;
    int16_t index;
    Texts expected;
  };
  // A total of zero shows as a dash, not as "0 /s". Selector 33 has no name, so its label ends
  // after the colon and the space.
  const Case cases[] = {
      {42, 0, {"Received Requests", "100 /s"}},
      {43, 0, {"Received Bytes", "-"}},
      {44, 0, {"Sent Bytes", "12 345 /s"}},
      {45, 10, {"Time in: c_Read", "1 000 ms/s (10 calls)"}},
      {45, 3, {"Time in: c_Publish", "-"}},
      {45, 33, {"Time in: ", "-"}},
      {46, 0, {"Time in: sch_Sheduler", "-"}},
      {46, 5, {"Time in: sch_ToolBar", "-"}},
  };
  for (const Case& c : cases) {
    const Texts got = Of(NewStatisticsItem(c.kind, c.index));
    EXPECT_EQ(got.label, c.expected.label) << c.kind << "/" << c.index;
    EXPECT_EQ(got.value, c.expected.value) << c.kind << "/" << c.index;
  }
  // Scheduler parts: nanoseconds of the main thread's clock.
  const int64_t sums[6] = {1500000000, 0, 0, 0, 0, 0};
  const int32_t counts[6] = {6, 0, 0, 0, 0, 0};
  // 1500000000 ns are 1500 ms; over three seconds that is 500 ms/s, and the 6 calls become 2.
  ReceiveSchedulerTimes(sums, counts);
  EXPECT_EQ(Of(NewStatisticsItem(46, 0)).value, "500 ms/s (2 calls)");
  // The switch off: the network figures are not counted.
  SetExtendedStatistics(false);
  // The fake still reports 300 requests, so the dash comes from the switch and not from an empty
  // total.
  EXPECT_EQ(Of(NewStatisticsItem(42, 0)).value, "-");
}

TEST_F(StatisticsRows, WebRowsShowDashesUntilTheServerRunsAndTheRateFromTheSecondDrawing) {
  // One item is held for the whole test because its rate is the difference between two drawings of
  // it.
  ExplorerItemRef rate(NewStatisticsItem(49, 0));
  auto value = [](ExplorerItem* item) {
    Str255 text = {0};
    item->GetValueText(text, 256, nullptr, 0);
    return Str(text);
  };
  for (int32_t kind : {47, 48, 50}) EXPECT_EQ(Of(NewStatisticsItem(kind, 0)).value, "-") << kind;
  AdvanceClock(1000000);
  // A second has passed since the clock was set up, but the server is still down, so there is no
  // rate to show.
  EXPECT_EQ(value(rate.Get()), "-");
  webUp = true;
  webServed = 1000;
  EXPECT_EQ(value(rate.Get()), "-");  // the first drawing with the server up
  webServed = 1300;
  AdvanceClock(1000000);
  // The count rose from 1000 to 1300 in one second, hence 300 /s beside the running total.
  EXPECT_EQ(value(rate.Get()), "1300 requests, 300 /s");
  EXPECT_EQ(value(rate.Get()), "-");  // no tick since the last drawing
  EXPECT_EQ(Of(NewStatisticsItem(47, 0)).value, "12 pages, 25% in use");
  EXPECT_EQ(Of(NewStatisticsItem(48, 0)).value, "01:02:05");
  EXPECT_EQ(Of(NewStatisticsItem(50, 0)).value, "3 now, 9 at most");
}

TEST_F(StatisticsRows, TheDestinationOfTheNextQueryAndTheProcessFlags) {
  auto context = std::make_unique<ProcessContext>();
  ProcessContext* saved = CurrentProcessContext;
  // The test runs on a context of its own and puts the saved pointer back at the end. Its checks
  // are EXPECTs, which carry on after a failure; an ASSERT would return early and leave the global
  // pointing at a destroyed context.
  CurrentProcessContext = context.get();
  context->engine.inTransaction = 1;
  // A length byte of 4 and four letters, copied without the terminating zero.
  std::memcpy(context->engine.query.name, "\004Ours", 5);
  struct Case {
    int16_t mode;
    std::string text;
    bool children;
  };
  // The two destinations that have a name show it and can be opened; the current selection and the
  // plain count have nothing below them.
  const Case cases[] = {
      {kDestinationSelection, "Current selection", false},
      {kDestinationSet, "Set Ours", true},
      {kDestinationNamedSelection, "Named selection Ours", true},
      {kDestinationCount, "Count only", false},
  };
  for (const Case& c : cases) {
    context->engine.query.destination = c.mode;
    ExplorerItemRef item(NewStatisticsItem(26, 0));
    Str255 text = {0};
    item.Get()->GetValueText(text, 256, nullptr, 0);
    EXPECT_EQ(Str(text), c.text);
    // Cleared for each case, so a children flag can only come from this InitRow call.
    ListRowInfo row{};
    item.Get()->InitRow(&row, nullptr);
    EXPECT_EQ((row.flags & kRowChildren) != 0, c.children) << c.mode;
  }
  EXPECT_EQ(Of(NewStatisticsItem(17, 0)), (Texts{"In transaction", "True"}));
  EXPECT_EQ(Of(NewStatisticsItem(22, 0)), (Texts{"Web process", "False"}));
  CurrentProcessContext = saved;
}

// A private heap of its own, a server memory the test sets and Shift up;
// the texts come from the program's resources.
class MemoryRows : public ::testing::Test {
 protected:
  static constexpr int32_t kAreaSize = 256 * 1024;
  // The resources are opened once for the whole suite, which is why the symbols are a static
  // member.
  static void SetUpTestSuite() { symbols_.Open(); }
  static void TearDownTestSuite() { symbols_.Close(); }
  static inline ProgramSymbols symbols_;
  void SetUp() override {
    memory_.Install();
    // The fixture overwrites the global heap pointer without saving it and sets it to null
    // afterwards, so it may only start when no heap is in place.
    ASSERT_EQ(PrivateHeap, nullptr);
    area_.assign(kAreaSize, 0);
    // The heap lives inside this vector's storage, so the vector must not be resized or reassigned
    // until the heap has been taken down.
    PrivateHeap = reinterpret_cast<Ptr>(area_.data());
    ASSERT_TRUE(HeapInit(kAreaSize));
    // With 100000 bytes a figure's percentage is bytes * 100 / 100000, cut to a whole number: 3500
    // bytes would show as 3%.
    serverBytes() = 100000;
    SetServerMemorySource([] { return serverBytes(); });
    // With the exact walk off, the figures come from the census of the heap's blocks, so no
    // processes are needed.
    SetExactWalkSource([] { return false; });
    UseVirtualClock(true);
    // A census kept from an earlier test would describe another heap and could still count as
    // fresh.
    ForgetMemoryCensus();
    hits() = {};
    SetHitCountSource([](int32_t group, uint32_t* h, uint32_t* r) {
      *h = hits()[size_t(group)][0];
      *r = hits()[size_t(group)][1];
    });
  }
  void TearDown() override {
    // The blocks are given back while their heap is still in place, before the pointer is cleared.
    for (Handle h : blocks_) HeapDisposeHandle(h);
    UseVirtualClock(false);
    SetExactWalkSource(nullptr);
    SetServerMemorySource(nullptr);
    SetExtendedStatistics(false);
    ForgetMemoryCensus();
    PrivateHeap = nullptr;
    HeapInit(0);
    SetHitCountSource(nullptr);
    memory_.Restore();
  }
  // Each block is recorded for TearDown to dispose of, so a test must not dispose of one itself.
  Handle Block(int32_t size, int16_t tag) {
    Handle h = HeapNewHandle(size, tag);
    EXPECT_NE(h, nullptr);
    EXPECT_GT(HeapBlockFootprint(h), 0);
    blocks_.push_back(h);
    return h;
  }
  // Hits and lookups of each group.
  static std::array<std::array<uint32_t, 2>, 6>& hits() {
    static std::array<std::array<uint32_t, 2>, 6> counts{};
    return counts;
  }
  static int64_t& serverBytes() {
    static int64_t bytes = 0;
    return bytes;
  }
  static std::string CategoryText(int32_t code, uint8_t flags = 0) {
    Str255 text = {0};
    MemoryCategoryText(code, text, 256, flags);
    return Str(text);
  }

  FrameworkMemoryScope memory_;
  std::vector<uint8_t> area_;
  std::vector<Handle> blocks_;
};

TEST_F(MemoryRows, TotalsAddTheirTagsAndTransactionsAreTheSumOfTheirChildren) {
  // Expected bytes are footprints, not the sizes asked for, because the census counts what a block
  // occupies in the heap. Tags 15 and 16 together make category 22.
  const int32_t leaves = HeapBlockFootprint(Block(1000, 15)) + HeapBlockFootprint(Block(500, 16));
  const int32_t levels = HeapBlockFootprint(Block(2000, 13));
  const int32_t selections = HeapBlockFootprint(Block(5000, 3));
  Block(100, 0);  // a work block belongs to no figure
  const MemoryFigure leafFigure = MemoryCategoryFigure(22);
  const MemoryFigure levelFigure = MemoryCategoryFigure(23);
  EXPECT_EQ(leafFigure.blocks, 2);
  EXPECT_EQ(leafFigure.bytes, leaves);
  EXPECT_EQ(levelFigure.blocks, 1);
  EXPECT_EQ(levelFigure.bytes, levels);
  const MemoryFigure sum = MemoryCategoryFigure(24);
  EXPECT_EQ(sum.blocks, 3);
  EXPECT_EQ(sum.bytes, leaves + levels);
  EXPECT_EQ(CategoryText(24), std::to_string((leaves + levels) * 100 / 100000) + "%");
  // The grand total: categories 15 to 21 (the selections here).
  const MemoryFigure all = MemoryCategoryFigure(14);
  // The transaction blocks with tags 13, 15 and 16 stay out of this total, so only the one
  // selection block is left.
  EXPECT_EQ(all.blocks, 1);
  EXPECT_EQ(all.bytes, selections);
  // The long form only with the switch on.
  EXPECT_EQ(CategoryText(21, kShowNumbers), std::to_string(selections * 100 / 100000) + "%");
  SetExtendedStatistics(true);
  Str255 size = {0};
  // The expected size comes from the program's own formatter, so the check is about the layout
  // around it and not the choice of unit.
  ByteSizeText(selections, size, 256);
  EXPECT_EQ(CategoryText(21, kShowNumbers),
            Str(size) + " (" + std::to_string(selections * 100 / 100000) + "%), 1 blocks");
}

TEST_F(MemoryRows, TheCensusIsReusedForTwoTicks) {
  Block(1000, 3);
  EXPECT_EQ(MemoryCategoryFigure(21).blocks, 1);
  Block(1000, 3);
  // 2 * 1000000 / 60 is 33333 microseconds, just within two ticks, so the second block is not seen
  // yet. The same step again makes 66666, and a new census finds both.
  AdvanceClock(2 * 1000000 / 60);
  EXPECT_EQ(MemoryCategoryFigure(21).blocks, 1);
  AdvanceClock(2 * 1000000 / 60);
  EXPECT_EQ(MemoryCategoryFigure(21).blocks, 2);
}

TEST_F(MemoryRows, AServerMemoryOfZeroGivesZeroPercentEverywhere) {
  // Selections, transactions and a locked block are all present, so the 0% below comes from the
  // server memory of zero and not from empty figures.
  Block(50000, 3);
  Block(1000, 15);
  HeapLockHandle(Block(300, 0));
  hits()[0] = {5, 10};
  serverBytes() = 0;
  for (int32_t code = 15; code <= 24; ++code) EXPECT_EQ(CategoryText(code), "0%") << code;
  // This category's text holds more than a percentage, so it is searched for the bracketed part
  // and not compared whole.
  EXPECT_NE(CategoryText(14).find("(0%)"), std::string::npos);
  for (int32_t kind : {30, 31, 33, 36, 38, 39, 40, 41}) EXPECT_EQ(Of(NewMemoryItem(kind, 1)).value, "0%") << kind;
  serverBytes() = 100000;
  // The same block shows its share as soon as the memory is known again, without forgetting the
  // census: the percentage is worked out at each drawing.
  EXPECT_EQ(CategoryText(21), std::to_string(HeapBlockFootprint(blocks_[0]) * 100 / 100000) + "%");
}

TEST_F(MemoryRows, FlaggedBlocksAndHitRates) {
  Handle locked = Block(1000, 0);
  Block(1000, 0);
  HeapLockHandle(locked);
  SetExtendedStatistics(true);
  const Texts flagged = Of(NewMemoryItem(36, 0), kShowNumbers);
  EXPECT_EQ(flagged.label, "Flagged blocks");
  EXPECT_NE(flagged.value.find("), 1 flagged"), std::string::npos) << flagged.value;
  // The clock has not moved since the last drawing, yet the count must fall to 0 at once, so
  // flagged blocks may not be served from a reused figure.
  HeapUnlockHandle(locked);
  EXPECT_NE(Of(NewMemoryItem(36, 0), kShowNumbers).value.find("), 0 flagged"), std::string::npos);
  // 1 hit in 3 lookups is cut to 33%. Group 1 keeps its zero counts and must give 0% without
  // dividing by them.
  hits()[0] = {1, 3};
  hits()[2] = {7, 7};
  struct Case {
    int32_t group;
    uint8_t flags;
    Texts expected;
  };
  const Case cases[] = {
      {0, 0, {"Cache hits", "33%"}},
      {0, kShowNumbers, {"Cache hits", "1 / 3 (33%)"}},
      {2, 0, {"Index hits", "100%"}},
      {1, 0, {"Record hits", "0%"}},  // no lookups
  };
  for (const Case& c : cases) {
    const Texts got = Of(NewMemoryItem(37, c.group), c.flags);
    EXPECT_EQ(got.label, c.expected.label) << c.group;
    EXPECT_EQ(got.value, c.expected.value) << c.group;
  }
}

}  // namespace
}  // namespace figure_rows
