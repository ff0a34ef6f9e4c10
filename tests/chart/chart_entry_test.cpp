// The chart package through its entry, against a fake host: start-up,
// off-screen areas by reference, the last error shared and per process, and
// the error method.
#include <gtest/gtest.h>

#include "chart/chart_document.h"
#include "chart/chart_memory.h"
#include "platform/tbx/menus.h"
#include "tests/chart/fake_host.h"

namespace {

const std::string kNotOpen = "The reference is not an open chart area.";

TEST(ChartEntryTest, StartUpFillsTheDefaultsAndATooOldHostLeavesThePackageSilent) {
  {
    FakeHost host;
    ChartPackage package(&host);
    ChartGlobals* g = package.globals();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->started, 1);
    EXPECT_EQ(g->hostVersion, 0x0706);
    EXPECT_NE(g->processErrors, nullptr);
    EXPECT_EQ(g->sourceFlags[0], 1);
    EXPECT_EQ(g->sourceFlags[1], 1);
    EXPECT_EQ(g->basicColours[1], 205);  // red
    // No 'DPRF': zero preferences and the title suffix "(CT)".
    EXPECT_EQ(g->displayPrefs[0], 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(g->displayPrefs + 3), g->displayPrefs[2]), "(CT)");
    // The strip takes its measures from the default GUI font.
    EXPECT_GT(g->strip.size, 0);
    EXPECT_GT(g->strip.gap, 0);
    EXPECT_GT(g->strip.baseline, 1);
    EXPECT_GT(g->strip.height, g->strip.baseline + 1);
    // The menus are loaded; menu 25 is disabled whole, menu 3's first item.
    ASSERT_NE(g->menus[3], nullptr);
    EXPECT_FALSE(IsMenuItemEnabled(g->menus[3], 1));
    EXPECT_EQ(g->defaultMasks[3] & 2u, 2u);  // kept before the item was dimmed
    ASSERT_NE(g->menus[25], nullptr);
    EXPECT_EQ(MenuEnableMask(g->menus[25]) & 1u, 0u);
    EXPECT_EQ(g->toolSlots[3].id, 14503);
    EXPECT_EQ(g->toolSlots[2].inUse, 2);
    EXPECT_EQ(g->multiMark[10], 1);
  }
  FakeHost old;
  old.version = 1316;
  ChartPackage package(&old);
  ASSERT_NE(package.globals(), nullptr);
  EXPECT_EQ(package.globals()->started, 0);
  EXPECT_EQ(package.globals()->defaultsSet, 0);  // no defaults filled
  // A command does nothing: the preset result stands.
  EXPECT_EQ(package.Command(10, {}, 77), 77);
  EXPECT_EQ(package.globals()->firstDocument, nullptr);
}

TEST(ChartEntryTest, OffscreenAreasAreMadeAndClosedByReference) {
  const int32_t handlesBefore = GuardedChartHandleCount();
  {
    FakeHost host;
    ChartPackage package(&host);
    int32_t reference = int32_t(package.Command(10, {}));
    EXPECT_NE(reference, 0);
    EXPECT_EQ(package.LastError(), 0);
    const int32_t kept = reference;
    EXPECT_EQ(package.Command(11, {&reference}, 5), 0);
    EXPECT_EQ(reference, 0);
    EXPECT_EQ(package.LastError(), 0);
    // The default document (-1) is off-screen too, but command 11 leaves it.
    int32_t defaultReference = -1;
    EXPECT_EQ(package.Command(11, {&defaultReference}), 0);
    EXPECT_EQ(defaultReference, -1);
    EXPECT_EQ(package.LastError(), 0);
    // The closed reference is stale: error 1 with its text.
    int32_t stale = kept;
    package.Command(11, {&stale});
    std::string text;
    EXPECT_EQ(package.LastError(&text), 1);
    EXPECT_EQ(text, kNotOpen);
    EXPECT_EQ(stale, kept);
    // An area left open is disposed at teardown.
    reference = int32_t(package.Command(10, {}));
    EXPECT_NE(reference, 0);
  }
  EXPECT_EQ(GuardedChartHandleCount(), handlesBefore);
}

TEST(ChartEntryTest, TheErrorMethodReceivesTheAreaTheCodeAndTheText) {
  FakeHost host;
  host.methodNumber = 7;
  ChartPackage package(&host);
  Str255 name;
  PString("ChartError", name);
  package.Command(14, {name});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(package.globals()->errorMethod + 1), 10), "ChartError");
  int32_t reference = int32_t(package.Command(10, {}));
  int32_t copy = reference;
  package.Command(11, {&reference});
  EXPECT_EQ(host.Count(EX_METHOD_EXECUTE), 0);  // no error, no call
  package.Command(11, {&copy});
  ASSERT_EQ(host.Count(EX_METHOD_EXECUTE), 1);
  EXPECT_EQ(host.methodArguments, (std::vector<std::string>{"0", "1", kNotOpen}));
  const EntryParamBlock* find = host.Last(EX_METHOD_FIND);
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(find->text + 1), find->text[0]), "ChartError");
  // An empty name turns the method off.
  PString("", name);
  package.Command(14, {name});
  package.Command(11, {&copy});
  EXPECT_EQ(host.Count(EX_METHOD_EXECUTE), 1);
}

TEST(ChartEntryTest, ANestedCommandLeavesTheOuterCurrentDocumentSelected) {
  FakeHost host;
  host.methodNumber = 7;
  ChartPackage package(&host);
  int32_t outer = int32_t(package.Command(10, {}));
  int32_t closed = int32_t(package.Command(10, {}));
  int32_t stale = closed;
  package.Command(11, {&closed});
  Handle outerDocument = ChartDocumentOfReference(outer);
  ASSERT_TRUE(SelectChartDocument(outerDocument));
  // The error method of the failing command makes another area, which
  // becomes current inside the nested call only.
  int32_t inner = 0;
  host.method = [&] { inner = int32_t(package.Command(10, {})); };
  Str255 name;
  PString("ChartError", name);
  package.Command(14, {name});
  package.Command(11, {&stale});
  EXPECT_NE(inner, 0);
  EXPECT_EQ(host.methodArguments[0], std::to_string(outer));
  EXPECT_EQ(package.globals()->currentDocument, outerDocument);
  EXPECT_EQ(package.globals()->entryDepth, 0);
}

TEST(ChartEntryTest, LastErrorPrefersTheCallingProcessesOwnFailure) {
  FakeHost host;
  ChartPackage package(&host);
  int32_t reference = int32_t(package.Command(10, {}));
  int32_t stale = reference;
  package.Command(11, {&reference});
  host.process = 4;
  package.Command(11, {&stale});  // fails in process 4
  host.process = 5;
  int32_t fresh = int32_t(package.Command(10, {}));  // succeeds in process 5
  EXPECT_NE(fresh, 0);
  EXPECT_EQ(package.LastError(), 0);  // process 5: the shared last error
  host.process = 4;
  EXPECT_EQ(package.LastError(), 1);  // process 4: its own
  // A success in process 4 removes its entry.
  int32_t defaultReference = -1;
  package.Command(11, {&defaultReference});
  EXPECT_EQ(package.LastError(), 0);
  host.process = 6;
  package.Command(11, {&stale});
  host.process = 5;
  EXPECT_EQ(package.LastError(), 1);  // the shared one: process 6's failure
}

TEST(ChartEntryTest, AnOlderHostKeepsOneLastErrorForAllProcesses) {
  // A host old enough to have no table cannot start the package (it needs
  // 1317): the table is taken away from a started one.
  FakeHost old;
  old.version = 1317;
  ChartPackage package(&old);
  ASSERT_EQ(package.globals()->started, 1);
  DisposeChartHandle(package.globals()->processErrors);
  package.globals()->processErrors = nullptr;
  int32_t reference = int32_t(package.Command(10, {}));
  int32_t stale = reference;
  package.Command(11, {&reference});
  old.process = 4;
  package.Command(11, {&stale});
  old.process = 5;
  package.Command(11, {&reference});  // variable 0: not open either
  EXPECT_EQ(package.LastError(), 1);
  int32_t fresh = int32_t(package.Command(10, {}));
  EXPECT_NE(fresh, 0);
  old.process = 4;
  EXPECT_EQ(package.LastError(), 0);
}

TEST(ChartEntryTest, NumbersWithoutAHandlerDoNothingAndAreNotErrors) {
  FakeHost host;
  ChartPackage package(&host);
  int32_t area = 12345;
  for (int16_t command : {int16_t(1), int16_t(122), int16_t(499), int16_t(501)}) {
    EXPECT_EQ(package.Command(command, {&area}, 9), 9) << command;
    EXPECT_EQ(package.LastError(), 0) << command;
  }
}

}  // namespace
