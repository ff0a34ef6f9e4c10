// Report runs over a selection of a real data file through the host's own
// call-back: break levels with their footers and headers, totals at every
// level, plain text and HTML into a handle and into a file, compared with
// hand-written goldens; the HTML as xmllint and chromium read it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "platform/base/endian.h"
#include "commands/dispatch/dispatch_command.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "platform/gfx/png_io.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/gfx/surface_compare.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/qd/port.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/print/print_jobs.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/window_records.h"
#include "framework/core/host/entry_codes.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/outside_programs.h"
#include "platform/testkit/program_output.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "platform/fs/file_meta.h"
#include "platform/fs/win_file_dialogs.h"
#include "plugins/vtpro/editor/vt_preview.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_output_commands.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_run.h"
#include "plugins/vtpro/entry/vt_system_dialogs.h"
#include "platform/config/virtual_printers.h"
#include "plugins/vtpro/model/vt_storage.h"
#include "plugins/vtpro/model/vt_text_block.h"
#include "tests/engine/queries/queries_fixture.h"

namespace {

const char* const kGoldens = QZ_VTPRO_GOLDENS;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PName(uint8_t* out, const std::string& s) {
  out[0] = uint8_t(s.size());
  std::memcpy(out + 1, s.data(), s.size());
}

Handle BytesHandle(const std::string& s) {
  Handle h = AllocHandle(int32_t(s.size()));
  std::memcpy(*h, s.data(), s.size());
  return h;
}

// A text block of a script and the HTML before, after and in place of a value.
Handle Extras(const std::string& before, const std::string& after, const std::string& replacement = "",
              const std::string& script = "") {
  Handle parts[4] = {BytesHandle(script), BytesHandle(before), BytesHandle(after), BytesHandle(replacement)};
  Handle block = nullptr;
  EXPECT_EQ(VTPackTextBlock(&block, parts, false), 0);
  return block;
}

class VTRunTest : public QueriesTest {
 protected:
  // Sections used here: the band of each runs from the marker above.
  static constexpr int16_t kHeader1 = 1, kHeader2 = 2, kFooter2 = 12, kFooter1 = 13;

  void SetUp() override {
    QueriesTest::SetUp();
    InitLanguageState(CurrentLanguageState());
    kept_ = gVTHostCallBack;
    gVTHostCallBack = HostEntryDispatch;
    ASSERT_EQ(VTInitPackage(&package_), 0);
    context_ = VTNewOffscreenArea(package_);
    ASSERT_NE(context_, nullptr);
    VTReportDocument* d = VTDoc(VTContext(context_)->document);
    const VTRect page = {0, 0, 2000, 600};
    std::memcpy(*d->printRecord + 8, &page, sizeof page);
    std::memcpy(*d->printRecord + 16, &page, sizeof page);
    d->usePaperRect = 1;
    d->dataSourceKind = 1;
    d->sourceValue = kPeople;
    VTSectionTable* t = VTSections(d->sectionTable);
    for (VTSectionRecord& r : t->records) r.sectionActive = 0;
    // Marker tops: each band is 20 high.
    const int16_t order[] = {0, kHeader1, kHeader2, kVTDetailSection, kFooter2, kFooter1, kVTSummarySection, kVTPageFooter};
    for (int16_t i = 0; i < 8; ++i) {
      VTSectionRecord& r = t->records[order[i]];
      r.sectionActive = 1;
      r.printSection = 1;
      r.pageBreakMode = 1;
      r.printWhen = 1;
      r.markerRect = {int16_t(20 * (i + 1)), 0, int16_t(20 * (i + 1) + 4), 40};
    }
    // Level 1 watches the notes, level 2 the birth date.
    Watch(kHeader1, kNotesText);
    Watch(kHeader2, kBorn);
  }
  void TearDown() override {
    VTDisposeAreaContext(context_);
    VTDisposePackage(package_);
    gVTHostCallBack = kept_;
    ClearVariableTable(&CurrentLanguageState()->variables);
    QueriesTest::TearDown();
  }

  void Watch(int16_t section, int16_t field) {
    VTSectionRecord& r = VTSections(VTDoc(VTContext(context_)->document)->sectionTable)->records[section];
    r.printWhen = 2;
    r.breakSourceKind = 1;
    r.breakTableNumber = kPeople;
    r.breakFieldNumber = field;
  }

  // Ten people in four groups by notes, with birth dates that split the
  // groups further.
  void LoadStaff() {
    const struct {
      const char* name;
      double salary;
      int16_t day;
      const char* notes;
    } staff[] = {{"Ann", 10, 1, "North"}, {"Bob", 20, 1, "North"}, {"Cy", 30, 2, "South"},  {"Dee", 40, 3, "South"},
                 {"Eve", 50, 3, "South"}, {"Fay", 60, 4, "East"},  {"Gus", 70, 4, "East"},   {"Hal", 80, 4, "East"},
                 {"Ivy\rLee", 90, 5, "West"}, {"Jo\xC9", 100, 6, "West"}};
    ASSERT_EQ(RunDirectoryScope([&] {
                for (const auto& s : staff) {
                  Person p{s.name, s.salary, s.day, 1, 1990, s.notes, {}};
                  std::vector<uint8_t> form = Stored(p);
                  int32_t record = kNewRecord;
                  if (OSErr err = SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()))) return err;
                }
                return OSErr(0);
              }),
              0);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
  }

  int32_t Add(int32_t kind, VTRect bounds, int16_t field = 0, int32_t flags = 0, int16_t mode = 0) {
    VTObjectRecord o;
    VTAttributeBlock defaults{};
    PName(defaults.fontName, "Arial");
    VTInitObjectRecord(&o, defaults);
    o.kind = kind;
    o.bounds = bounds;
    o.tableNumber = field ? kPeople : 0;
    o.fieldNumber = field;
    o.objectFlags = flags;
    o.recordMode = mode;
    return VTAppendObject(VTDoc(VTContext(context_)->document)->objectList, o);
  }
  VTObjectRecord* Object(int32_t slot) { return VTObjectAt(VTDoc(VTContext(context_)->document)->objectList, slot); }
  int32_t AddText(VTRect bounds, const std::string& text) {
    const int32_t slot = Add(kVTText, bounds);
    Object(slot)->contentHandle = BytesHandle(text);
    return slot;
  }

  // The staff report: a title, the group's notes and a label in the two
  // break headers, name and salary per person, sums (and the group's
  // average) in the footers, minimum, maximum and sum in the summary.
  void BuildStaffReport() {
    AddText({4, 10, 14, 100}, "Staff");
    Add(kVTField, {24, 10, 34, 100}, kNotesText);
    AddText({44, 10, 54, 100}, "Group");
    Add(kVTField, {64, 10, 74, 100}, kName);
    Add(kVTField, {64, 110, 74, 200}, kSalary);
    Add(kVTField, {84, 110, 94, 200}, kSalary, kVTShowComputedValue, 1);
    Add(kVTField, {104, 110, 114, 200}, kSalary, kVTShowComputedValue, 1);
    Add(kVTField, {104, 210, 114, 300}, kSalary, kVTShowComputedValue, 3);
    Add(kVTField, {124, 210, 134, 300}, kSalary, kVTShowComputedValue, 4);
    Add(kVTField, {124, 10, 134, 100}, kSalary, kVTShowComputedValue, 2);
    Add(kVTField, {124, 110, 134, 200}, kSalary, kVTShowComputedValue, 1);
    AddText({144, 10, 154, 100}, "page end");
    VTAreaContext* c = VTContext(context_);
    c->textScope = 1;
    c->includeStaticText = 1;
  }

  std::string RunToHandle() {
    Handle out = nullptr;
    EXPECT_EQ(VTRunToHandle(context_, &out), 0);
    EXPECT_EQ(VTContext(context_)->runRecord, nullptr);
    std::string bytes = out ? std::string(*out, size_t(HandleByteSize(out))) : std::string();
    if (out) FreeHandle(out);
    return bytes;
  }

  void SetText(const std::string& name, const std::string& text) {
    uint8_t n[256];
    PName(n, name);
    TaggedValue v;
    std::memset(&v, 0, sizeof v);
    SetValueTextBytes(&v, text.data(), int32_t(text.size()));
    SetProcessVariable(n, &v);
  }
  void SetReal(const std::string& name, double x) {
    uint8_t n[256];
    PName(n, name);
    TaggedValue v;
    MakeRealValue(&v, x);
    SetProcessVariable(n, &v);
  }
  double Real(const std::string& name) {
    uint8_t n[256];
    PName(n, name);
    TaggedValue v;
    GetProcessVariable(n, &v);
    double x = 0;
    std::memcpy(&x, v.payload, 8);
    return x;
  }

  double Number(const std::string& name) {
    uint8_t n[256];
    PName(n, name);
    TaggedValue v;
    GetProcessVariable(n, &v);
    if (v.tag == kTagLongint) return ValueLongint(&v);
    if (v.tag == kTagReal) return ValueReal(&v);
    ADD_FAILURE() << name << " kind " << int(v.tag);
    return 0;
  }

  HostEntryProc kept_ = nullptr;
  Handle package_ = nullptr;
  Handle context_ = nullptr;
};

TEST_F(VTRunTest, PlainTextOfBreaksAndTotalsIntoAHandleAndAFileMatchesTheGolden) {
  LoadStaff();
  BuildStaffReport();
  const std::string golden = ReadFile(std::string(kGoldens) + "/staff_plain.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(RunToHandle(), golden);

  const std::string path = sandbox_.Path("C/staff.txt");
  uint8_t p[256];
  PName(p, "C:\\staff.txt");
  int16_t volume = -1;
  ASSERT_EQ(VTRunToTextFile(context_, p, &volume, 0), 0);
  int status = -1;
  const std::string diff =
      testkit::RunProgram("diff '" + std::string(kGoldens) + "/staff_plain.txt' '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << diff;
}

TEST_F(VTRunTest, DelimitersAreTheLowBytesAndAZeroFieldDelimiterWritesNul) {
  LoadStaff();
  Add(kVTField, {64, 10, 74, 100}, kName);
  Add(kVTField, {64, 110, 74, 200}, kSalary);
  SelectRecords({0, 1});
  VTContext(context_)->fieldDelimiter = 0x100;  // the low byte: 0
  VTContext(context_)->recordDelimiter = 0x10A;
  EXPECT_EQ(RunToHandle(), std::string("Ann\0" "10\0\n" "Bob\0" "20\0\n", 16));
}

TEST_F(VTRunTest, AnEmptySelectionPrintsTheHeadersAndTheSummaryOnly) {
  LoadStaff();
  BuildStaffReport();
  SelectRecords({});
  // Headers of both levels once (no record: the notes are empty), no
  // detail or footer; the summary's minimum and maximum of no value are
  // empty, its sum 0.
  EXPECT_EQ(RunToHandle(), "Staff\t\r\t\rGroup\t\r\t0\t\t\r");
}

TEST_F(VTRunTest, TotalsGoToTheRecordVariablesAndAnAverageOfNoValueIsNaN) {
  LoadStaff();
  // Level 0 only (no break level): a sum and an average written to variables.
  for (int16_t s : {kHeader1, kHeader2, kFooter1, kFooter2})
    VTSections(VTDoc(VTContext(context_)->document)->sectionTable)->records[s].sectionActive = 0;
  const int32_t sum = Add(kVTField, {64, 10, 74, 100}, kSalary, kVTRecordTotals, 1);
  PName(Object(sum)->recordVariable, "vSum");
  const int32_t average = Add(kVTVariable, {64, 110, 74, 200}, 0, kVTRecordTotals, 3);
  PName(Object(average)->objectName, "vRate");
  PName(Object(average)->recordVariable, "vAverage");
  SetReal("vRate", 2.5);
  SetReal("vSum", -1);
  SetReal("vAverage", -1);
  EXPECT_EQ(RunToHandle(), "10\t2.5\t\r20\t2.5\t\r30\t2.5\t\r40\t2.5\t\r50\t2.5\t\r60\t2.5\t\r70\t2.5\t\r80\t2.5\t\r90\t2.5\t\r100\t2.5\t\r");
  EXPECT_EQ(Real("vSum"), 550);
  EXPECT_EQ(Real("vAverage"), 2.5);
  SelectRecords({});
  (void)RunToHandle();
  EXPECT_EQ(Real("vSum"), 0);
  EXPECT_TRUE(std::isnan(Real("vAverage"))) << Real("vAverage");
}

TEST_F(VTRunTest, HTMLWritesHeadPartsFontTagsMarkersAndFootAndReadsInBrowsers) {
  LoadStaff();
  SelectRecords({0, 8, 9});
  VTAreaContext* c = VTContext(context_);
  c->outputOptions = kVTOutputHTML;
  c->textScope = 2;
  VTPackageGlobals* g = VTPackage(package_);
  PName(g->htmlHeadName, "vHead");
  PName(g->htmlFootName, "vFoot");
  SetText("vHead", "<html><head><title>Staff</title></head><body><table>\r");
  SetText("vFoot", "</table></body></html>\r");
  SetText("vClass", "name");
  VTSectionTable* t = VTSections(VTDoc(c->document)->sectionTable);
  t->records[kVTDetailSection].sectionExtras = Extras("<tr>\r", "</tr>\r");
  t->records[kVTSummarySection].sectionExtras = Extras("<!-- summary -->", "<!-- done -->");
  t->records[kHeader1].sectionExtras = Extras("<!-- group -->", "never");
  const int32_t name = Add(kVTField, {64, 10, 74, 100}, kName);
  Object(name)->extrasHandle = Extras("<td class='<%vClass%>'><%vNothing%>", "</td>");
  const int32_t salary = Add(kVTField, {64, 110, 74, 200}, kSalary);
  Object(salary)->extrasHandle = Extras("<td><font color='blue'>", "</td><!-- <% -->");
  // A variable without a name: no value.
  Object(Add(kVTVariable, {64, 210, 74, 300}))->extrasHandle = Extras("<td><font size='2'>", "</td>");
  const std::string out = RunToHandle();
  const std::string golden = ReadFile(std::string(kGoldens) + "/staff.html");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(out, golden);

  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  QZ_REQUIRE_PROGRAM("chromium", "chromium");
  const std::string path = sandbox_.Path("C/staff.html");
  {
    std::ofstream f(path, std::ios::binary);
    f << out;
  }
  int status = -1;
  const std::string lint = testkit::RunProgram("xmllint --html --noout '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lint, "");
  const std::string dom = testkit::RunProgram(
      "chromium --headless --no-sandbox --disable-gpu --user-data-dir='" + sandbox_.Path("chromium") +
          "' --dump-dom 'file://" + path + "' 2>/dev/null",
      &status);
  EXPECT_EQ(status, 0);
  const size_t ann = dom.find("Ann"), ivy = dom.find("Ivy"), jo = dom.find("Jo...");
  ASSERT_NE(ann, std::string::npos) << dom;
  ASSERT_NE(ivy, std::string::npos) << dom;
  ASSERT_NE(jo, std::string::npos) << dom;
  EXPECT_LT(ann, ivy);
  EXPECT_LT(ivy, jo);
}

TEST_F(VTRunTest, MarkersExpandInOnePassWithoutLimits) {
  SetText("vA", "<%vB%>");
  SetText("vB", "b");
  const std::string longName(300, 'x');
  const std::string longValue(600, 'v');
  SetText("vLong", longValue);
  const struct {
    std::string in, out;
  } cases[] = {
      {"a<%vA%>c", "a<%vB%>c"},          // a replacement is never rescanned
      {"<%vB%><%vB%>\r", "bb"},          // every marker; CRs go
      {"x<%vB", "x<%vB"},                // an unclosed marker stays text
      {"<%" + longName + "%>y", "y"},    // a name past 255 characters has no value
      {"[<%vLong%>]", "[" + longValue + "]"},
      {std::string(700, 'p') + "<%vB%>", std::string(700, 'p') + "b"},
  };
  for (const auto& k : cases) {
    uint8_t* out = nullptr;
    int32_t n = 0;
    VTExpandMarkers(reinterpret_cast<const uint8_t*>(k.in.data()), int32_t(k.in.size()), &out, &n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), k.out) << k.in.substr(0, 40);
    delete[] out;
  }
}

// A begun handle run positioned on the first record, for band tests.
class VTBandTest : public VTRunTest {
 protected:
  void SetUp() override {
    VTRunTest::SetUp();
    LoadStaff();
    out_ = AllocHandle(0);
  }
  void TearDown() override {
    VTEndRun(context_, 1);
    FreeHandle(out_);
    VTRunTest::TearDown();
  }
  // The detail band's items, laid out.
  std::vector<VTBandItem> Detail() {
    EXPECT_EQ(VTBeginRun(context_, kVTRunHandle, 0), 1);
    VTRun(VTContext(context_)->runRecord)->outputHandle = out_;
    VTRun(VTContext(context_)->runRecord)->recordIndex = 1;
    VTRun(VTContext(context_)->runRecord)->currentSection = kVTDetailSection;
    VTFirstRecord(kPeople, 0, 0);
    Handle items = VTBuildBandItems(context_, kVTDetailSection, true);
    VTComputeItemValues(context_, items);
    VTLayoutBand(context_, items);
    std::vector<VTBandItem> out;
    if (items) {
      out.assign(reinterpret_cast<VTBandItem*>(*items), reinterpret_cast<VTBandItem*>(*items) + VTBandItemCount(items));
      for (VTBandItem& i : out) {
        values_.push_back(i.value ? std::string(*i.value, size_t(HandleByteSize(i.value))) : std::string("<none>"));
        i.value = nullptr;
      }
    }
    VTFreeBandItems(items);
    return out;
  }
  Handle out_ = nullptr;
  std::vector<std::string> values_;
};

TEST_F(VTBandTest, ARepeatedFieldStacksOneItemPerSelectedRecord) {
  SelectRecords({0, 1, 2});
  const int32_t slot = Add(kVTField, {64, 10, 74, 100}, kName, kVTRepeat | kVTUseVOffset);
  Object(slot)->vOffset = 2;
  const std::vector<VTBandItem> items = Detail();
  ASSERT_EQ(items.size(), 3u);
  for (int16_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[size_t(i)].repeatNumber, i + 1);
    EXPECT_EQ(items[size_t(i)].liveRect.top, 64 + 12 * i);
    EXPECT_EQ(items[size_t(i)].liveRect.bottom, 74 + 12 * i);
  }
  EXPECT_EQ(values_, (std::vector<std::string>{"Ann", "Bob", "Cy"}));
}

TEST_F(VTBandTest, AnEmptyReplaceEmptyRowObjectRemovesItsRowAndPullsTheNextUp) {
  Add(kVTVariable, {62, 10, 68, 100}, 0, kVTReplaceEmptyRow);  // no name: empty
  AddText({62, 110, 68, 200}, "beside");
  AddText({70, 10, 76, 100}, "below");
  const std::vector<VTBandItem> items = Detail();
  ASSERT_EQ(items.size(), 3u);
  // Object order (the first object first) in a drawing run or by option;
  // here the position order of a text run: the row, then the one below.
  EXPECT_EQ(items[0].finished, 1);
  EXPECT_EQ(items[1].finished, 1);
  EXPECT_EQ(items[2].finished, 0);
  EXPECT_EQ(items[2].liveRect.top, 62);
  EXPECT_EQ(items[2].liveRect.bottom, 68);
}

TEST_F(VTBandTest, AGrowVFrameGrowsByItsWrappedTextsGrowth) {
  const int32_t frame = Add(kVTRectangle, {61, 5, 79, 300}, 0, kVTGrowV);
  const int32_t text = AddText({64, 10, 74, 100}, std::string(400, 'w').replace(0, 400, std::string(80, 'a') + std::string(
      " words that wrap over several lines of a narrow object in its font and then some more words to wrap")));
  Object(text)->objectFlags = kVTPrintVarDepth;
  Object(text)->fontSize = 10;
  const std::vector<VTBandItem> items = Detail();
  ASSERT_EQ(items.size(), 2u);
  const VTBandItem& f = items[0].objectIndex == frame ? items[0] : items[1];
  const VTBandItem& t = items[0].objectIndex == text ? items[0] : items[1];
  const int16_t growth = int16_t(t.liveRect.bottom - 74);
  EXPECT_GT(growth, 20);
  EXPECT_EQ(t.liveRect.top, 64);
  EXPECT_EQ(f.liveRect.bottom - 79, growth);
}

TEST_F(VTRunTest, ABandCutByThePageContinuesWithTheItemsNotYetWritten) {
  LoadStaff();
  SelectRecords({0, 1, 2});
  VTReportDocument* d = VTDoc(VTContext(context_)->document);
  const VTRect page = {0, 0, 150, 600};
  std::memcpy(*d->printRecord + 8, &page, sizeof page);
  std::memcpy(*d->printRecord + 16, &page, sizeof page);
  VTSectionTable* t = VTSections(d->sectionTable);
  for (int16_t s : {kHeader1, kHeader2, kFooter1, kFooter2}) t->records[s].sectionActive = 0;
  // Header 0-20, detail 20-100, summary 100-120, footer 120-140: a body of
  // 130 holds the header, one detail and 30 of the next.
  t->records[0].markerRect.top = 20;
  t->records[kVTDetailSection].markerRect.top = 100;
  t->records[kVTSummarySection].markerRect.top = 120;
  t->records[kVTPageFooter].markerRect.top = 140;
  Add(kVTField, {22, 10, 32, 100}, kName);
  Add(kVTField, {90, 10, 98, 100}, kSalary);
  VTContext(context_)->textScope = 1;
  PName(VTPackage(package_)->runVariableNames[kVTRunPage], "vPage");
  PName(VTPackage(package_)->runVariableNames[kVTRunRecord], "vRecord");
  PName(VTPackage(package_)->runVariableNames[kVTRunArea], "vArea");
  EXPECT_EQ(RunToHandle(), "\rAnn\t10\t\rBob\t20\t\rCy\t30\t\r\r");
  // Three pages: the header and a detail and a part, the rest of it and
  // the last detail, the summary.
  EXPECT_EQ(Number("vPage"), 3);
  EXPECT_EQ(Number("vRecord"), 3);
  EXPECT_EQ(Number("vArea"), double(VTContext(context_)->reference));
}

TEST_F(VTRunTest, CommandPeriodStopsATextRunWithoutItsFootTextAndOKStays1) {
  LoadStaff();
  Add(kVTField, {64, 10, 74, 100}, kName);
  VTContext(context_)->outputOptions = kVTOutputHTML;
  PName(VTPackage(package_)->htmlHeadName, "vHead");
  PName(VTPackage(package_)->htmlFootName, "vFoot");
  SetText("vHead", "<p>");
  SetText("vFoot", "</p>");
  SetReal("OK", 0);
  VTPostCommandKey('.');
  EXPECT_EQ(RunToHandle(), "<p>");
  EXPECT_EQ(Real("OK"), 1);
  // The cancel is spent: the next run is whole.
  EXPECT_EQ(RunToHandle().substr(0, 3), "<p>");
  EXPECT_EQ(RunToHandle().substr(RunToHandle().size() - 4), "</p>");
}

// The three-page layout of the continued band, with a rectangle drawn on
// its left and bottom edges in each detail band.
class VTPicturesTest : public VTRunTest {
 protected:
  void SetUp() override {
    VTRunTest::SetUp();
    LoadStaff();
    SelectRecords({0, 1, 2});
    VTReportDocument* d = VTDoc(VTContext(context_)->document);
    const VTRect page = {0, 0, 150, 300};
    std::memcpy(*d->printRecord + 8, &page, sizeof page);
    std::memcpy(*d->printRecord + 16, &page, sizeof page);
    VTSectionTable* t = VTSections(d->sectionTable);
    for (int16_t s : {kHeader1, kHeader2, kFooter1, kFooter2}) t->records[s].sectionActive = 0;
    t->records[0].markerRect.top = 20;
    t->records[kVTDetailSection].markerRect.top = 100;
    t->records[kVTSummarySection].markerRect.top = 120;
    t->records[kVTPageFooter].markerRect.top = 140;
    Add(kVTField, {22, 10, 32, 100}, kName);
    Add(kVTField, {90, 10, 98, 100}, kSalary);
    const int32_t box = Add(kVTRectangle, {40, 10, 60, 100}, 0, 1 | 8);
    Object(box)->lineWidth = 2;
  }
  // The picture as a PICT file holds it: 512 bytes of header, then the
  // picture with its size and frame words big-endian.
  static std::string PictFile(Handle picture) {
    std::string bytes(*picture, size_t(HandleByteSize(picture)));
    for (size_t i = 0; i + 1 < 10 && i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return std::string(512, '\0') + bytes;
  }
};

// Page 1 played back: the header's name, the rectangle of record 1 with its
// left and bottom edges only, the first detail's salary.
void ExpectFirstPage(Handle picture) {
  GrafPtr kept = CurrentPort();
  GrafPtr world = nullptr;
  const Rect bounds = {0, 0, 150, 300};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  EraseRectArea(&bounds);
  ASSERT_EQ(DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &bounds), 0);
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  auto black = [&](int32_t h, int32_t v) { return (pixels->PixelAt(h, v) & gfx::kColorMask) == gfx::MakeColor(0, 0, 0); };
  EXPECT_TRUE(black(10, 50));   // left edge
  EXPECT_TRUE(black(50, 59));   // bottom edge
  EXPECT_FALSE(black(50, 40));  // no top edge
  EXPECT_FALSE(black(99, 50));  // no right edge
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_VTPRO_GOLDENS, QZ_PLUGINS_IMAGES, "pictures_page1", {8, 40}));
  SetCurrentPort(kept);
  DisposeOffscreenWorld(world);
}

TEST_F(VTPicturesTest, ARunWithoutANameAnswersItsPageCount) {
  SetReal("OK", 0);
  EXPECT_EQ(VTRunToPictures(context_, reinterpret_cast<const uint8_t*>("\0"), 4), 3);
  EXPECT_EQ(Number("OK"), 1);
  EXPECT_EQ(VTContext(context_)->runRecord, nullptr);
}

TEST_F(VTPicturesTest, ARunIntoAPictureArrayFillsItWithPicturesThatDecode) {
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  uint8_t name[32];
  PName(name, "aPages");
  TaggedValue array;
  std::memset(&array, 0, sizeof array);
  array.tag = kTagPictureArray;
  Handle elements = AllocZeroedHandle(int32_t(sizeof(Handle)));
  std::memcpy(array.payload + 4, &elements, sizeof elements);
  SetProcessVariable(name, &array);
  uint8_t text[32];
  PName(text, "vText");
  SetText("vText", "no pictures");
  EXPECT_EQ(VTRunToPictures(context_, text, 4), -8002);

  EXPECT_EQ(VTRunToPictures(context_, name, 4), 0);
  EXPECT_EQ(Number("OK"), 1);
  TaggedValue pages;
  GetProcessVariable(name, &pages);
  ASSERT_EQ(pages.tag, kTagPictureArray);
  int32_t count = 0;
  std::memcpy(&count, pages.payload, 4);
  ASSERT_EQ(count, 3);
  Handle stored;
  std::memcpy(&stored, pages.payload + 4, sizeof stored);
  for (int32_t i = 1; i <= count; ++i) {
    SCOPED_TRACE(i);
    Handle picture;
    std::memcpy(&picture, *stored + i * int32_t(sizeof(Handle)), sizeof picture);
    ASSERT_NE(picture, nullptr);
    uint16_t size;
    std::memcpy(&size, *picture, 2);
    EXPECT_EQ(size, uint16_t(HandleByteSize(picture)));
    const std::string path = sandbox_.Path("C/page" + std::to_string(i) + ".pict");
    {
      std::ofstream f(path, std::ios::binary);
      f << PictFile(picture);
    }
    int status = -1;
    const std::string info = testkit::RunProgram("identify -format '%m %wx%h' 'PICT:" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_EQ(info.substr(0, 5), "PICT ") << info;
    int16_t frame[4];
    std::memcpy(frame, *picture + 2, sizeof frame);
    EXPECT_EQ(frame[2] - frame[0], 150);
    EXPECT_EQ(frame[3] - frame[1], 300);
    if (i == 1) ExpectFirstPage(picture);
  }
}

TEST_F(VTRunTest, ThirtyLinesWithRoomForTenDrawTenAndContinueAtTheEleventh) {
  ASSERT_EQ(VTBeginRun(context_, kVTRunPictures, 0), 1);
  VTRunRecord* run = VTRun(VTContext(context_)->runRecord);
  GrafPtr kept = CurrentPort();
  SetCurrentPort(run->world);
  const int32_t slot = AddText({64, 10, 74, 500}, "");
  VTObjectRecord o = *Object(slot);
  o.fontSize = 10;
  FontInfo metrics{};
  int16_t font = 0;
  FontNumberByName(o.fontName, &font);
  SetTextFont(font);
  SetTextSize(10);
  GetFontMetrics(&metrics);
  const int16_t line = int16_t(metrics.ascent + metrics.descent + metrics.leading);
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + (i < 30 ? "\r" : "");
  VTBandItem item{};
  item.value = BytesHandle(text);
  const VTRect r = {100, 10, int16_t(100 + 30 * line), 500};
  // Room for lines 0 to 9: line 10's descent passes the body.
  run->currentSection = kVTDetailSection;
  run->bodyBottom = int16_t(r.top + 10 * line + metrics.ascent + metrics.descent - 1);
  const int16_t need = VTDrawItemText(context_, o, &item, r);
  EXPECT_EQ(item.linesDone, 10);
  EXPECT_EQ(item.finished, 0);
  EXPECT_EQ(need, run->bodyBottom + line - (r.top + 10 * line + metrics.ascent));
  // The next page: the band moved up by what was printed.
  run->bodyBottom = 2000;
  const VTRect next = {int16_t(r.top - 10 * line), r.left, int16_t(r.bottom - 10 * line), r.right};
  EXPECT_EQ(VTDrawItemText(context_, o, &item, next), 0);
  EXPECT_EQ(item.finished, 1);
  FreeHandle(item.value);
  SetCurrentPort(kept);
  VTEndRun(context_, 1);
}

// The run-start variables: today's date and the time from the host's own
// expressions, and the area's reference.
TEST_F(VTRunTest, ARunSetsTheStartDateTimeAndAreaVariables) {
  uint8_t date[32], time[32], area[32];
  PName(date, "VTP_Date");
  PName(time, "VTP_Time");
  PName(area, "VTP_Area");
  // The package names the variables (none by default).
  VTPackageGlobals* package = VTPackage(package_);
  std::memcpy(package->runVariableNames[kVTRunDate], date, sizeof date);
  std::memcpy(package->runVariableNames[kVTRunTime], time, sizeof time);
  std::memcpy(package->runVariableNames[kVTRunArea], area, sizeof area);
  TaggedValue v;
  MakeDateValue(&v, DateRec{});
  SetProcessVariable(date, &v);
  MakeTimeValue(&v, -1);
  SetProcessVariable(time, &v);
  SetReal("VTP_Area", 0);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // As in the server: the host's command names (the expressions' texts)
  // in the chain and its commands to run them.
  const int16_t program = OpenProgramResources();
  ASSERT_GT(program, 0);
  InstallCommandLibrary();
  SetCommandYield([] {});
  ASSERT_EQ(VTBeginRun(context_, kVTRunHandle, 0), 1);
  VTEndRun(context_, 1);
  SetCommandYield(nullptr);
  InstallBuiltInCommandDispatcher(nullptr);
  CloseResourceFile(program);
  GetProcessVariable(date, &v);
  ASSERT_EQ(v.tag, kTagDate);
  const DateRec today = ValueDate(&v);
  EXPECT_EQ(today.year, local.tm_year + 1900);
  EXPECT_EQ(today.month, local.tm_mon + 1);
  EXPECT_EQ(today.day, local.tm_mday);
  GetProcessVariable(time, &v);
  ASSERT_EQ(v.tag, kTagTime);
  EXPECT_GE(ValueTime(&v), 0);
  EXPECT_LT(ValueTime(&v), 24 * 3600);
  EXPECT_EQ(Number("VTP_Area"), double(VTContext(context_)->reference));
}

// Drawing tests on the world of a begun pictures run (the fixture's page).
class VTDrawTest : public VTRunTest {
 protected:
  void SetUp() override {
    VTRunTest::SetUp();
    ASSERT_EQ(VTBeginRun(context_, kVTRunPictures, 0), 1);
    run_ = VTRun(VTContext(context_)->runRecord);
    kept_ = CurrentPort();
    SetCurrentPort(run_->world);
    pixels_ = PortSurface(run_->world);
  }
  void TearDown() override {
    SetCurrentPort(kept_);
    VTEndRun(context_, 1);
    VTRunTest::TearDown();
  }
  gfx::Color At(int32_t h, int32_t v) const { return pixels_->PixelAt(h, v) & gfx::kColorMask; }
  int32_t Count(const Rect& r, gfx::Color c) const { return gfx::CountPixelsOfColor(*pixels_, r, c); }
  // The smallest rectangle holding every black pixel.
  Rect BlackBox() const {
    Rect box{32767, 32767, -32768, -32768};
    for (int32_t v = 0; v < pixels_->Height(); ++v)
      for (int32_t h = 0; h < pixels_->Width(); ++h)
        if (At(h, v) == gfx::kBlack) {
          box.top = int16_t(std::min<int32_t>(box.top, v));
          box.left = int16_t(std::min<int32_t>(box.left, h));
          box.bottom = int16_t(std::max<int32_t>(box.bottom, v + 1));
          box.right = int16_t(std::max<int32_t>(box.right, h + 1));
        }
    return box;
  }
  void Clear() {
    const Rect all = run_->world->portRect;
    ClipToRect(&all);
    VTSetWhiteBackground();
    EraseRectArea(&all);
  }
  VTRunRecord* run_ = nullptr;
  GrafPtr kept_ = nullptr;
  const gfx::Surface* pixels_ = nullptr;
};

// On a colour page a fill takes the back colour; in black and white a white
// object erases what lies under it and any other is patterned in black.
TEST_F(VTDrawTest, FillsFollowTheColourOfThePage) {
  VTObjectRecord o = *Object(Add(kVTRectangle, {10, 10, 30, 50}));
  o.objectFlags = 0;
  o.fillPattern = 1;
  const Rect inside{12, 12, 28, 48};
  const int32_t area = 16 * 36;
  const gfx::Color red = gfx::MakeColor(255, 0, 0);
  const struct {
    int16_t colour;
    VTRGB back;
    gfx::Color onlyColour;  // every pixel inside, or 0 for black and white
  } cases[] = {{1, {65535, 0, 0}, red}, {0, {65535, 0, 0}, 0}, {0, {65535, 65535, 65535}, gfx::kWhite}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    Clear();
    const Rect under{10, 10, 30, 50};
    FillRectPattern(&under, &gfx::kBlackPattern);
    run_->colorOutput = c.colour;
    o.backColor = c.back;
    VTDrawShape(context_, o, {10, 10, 30, 50});
    if (c.onlyColour != 0) {
      EXPECT_EQ(Count(inside, c.onlyColour), area);
    } else {
      EXPECT_EQ(Count(inside, red), 0);
      EXPECT_GT(Count(inside, gfx::kBlack), 0);
      EXPECT_EQ(Count(inside, gfx::kBlack) + Count(inside, gfx::kWhite), area);
    }
  }
}

// A picture of a 20 x 10 black block placed in a box of 100 x 40 by each
// mode; a larger one is fitted into the box and never enlarged.
TEST_F(VTDrawTest, PicturesArePlacedInTheirBoxByTheirMode) {
  auto block = [&](int16_t h, int16_t w) {
    const Rect frame{0, 0, h, w};
    PicHandle pic = OpenPictureRecording(&frame);
    PaintRectArea(&frame);
    ClosePictureRecording();
    return reinterpret_cast<Handle>(pic);
  };
  Handle small = block(10, 20), large = block(80, 100);
  const VTRect box = {100, 100, 140, 200};
  const struct {
    Handle picture;
    int16_t mode;
    Rect placed;
  } cases[] = {
      {small, 0, {100, 100, 110, 120}}, {small, 1, {115, 140, 125, 160}}, {small, 2, {100, 100, 140, 200}},
      {small, 3, {100, 100, 110, 120}}, {large, 3, {100, 100, 140, 150}}, {large, 4, {100, 125, 140, 175}},
      {large, 0, {100, 100, 140, 200}},  // natural size, cut by the box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Clear();
    VTDrawItemPicture(context_, c.mode, box, c.picture);
    const Rect got = BlackBox();
    EXPECT_EQ(got.top, c.placed.top);
    EXPECT_EQ(got.left, c.placed.left);
    EXPECT_EQ(got.bottom, c.placed.bottom);
    EXPECT_EQ(got.right, c.placed.right);
  }
  FreeHandle(small);
  FreeHandle(large);
}

// In the page footer a rule that reaches above the footer band starts one
// pixel above where the page's body ended, clipped from there.
TEST_F(VTDrawTest, AFooterRuleReachingUpStartsWhereTheBodyEnded) {
  VTSectionTable* t = VTSections(VTDoc(VTContext(context_)->document)->sectionTable);
  const int16_t footerTop = t->records[kVTSummarySection].markerRect.top;  // the footer's band starts here
  const int16_t footerHeight = VTSectionHeight(context_, kVTPageFooter);
  Add(kVTLine, {int16_t(footerTop - 30), 300, int16_t(footerTop + 10), 301});
  Clear();
  run_->bodyBottom = 500;
  run_->footerHeight = footerHeight;
  run_->cursorY = 200;
  VTPrintBand(context_, kVTPageFooter);
  EXPECT_EQ(run_->cursorY, 200);
  const Rect got = BlackBox();
  EXPECT_EQ(got.left, 300);
  EXPECT_EQ(got.top, 199);
  // The rule's bottom lies 10 below the footer band's top (page y 500).
  EXPECT_EQ(got.bottom, 500 + 10 + 1);
}

// Picture values of a variable and of an array element come back as copies
// flagged as pictures; a picture object flagged to follow its value's depth
// grows to the fitted height.
TEST_F(VTDrawTest, PictureValuesAreCopiedAndGrowTheirItem) {
  const Rect frame{0, 0, 60, 30};
  PicHandle pic = OpenPictureRecording(&frame);
  PaintRectArea(&frame);
  ClosePictureRecording();
  uint8_t name[32], arrayName[32];
  PName(name, "vPicture");
  PName(arrayName, "aPictures");
  TaggedValue v;
  std::memset(&v, 0, sizeof v);
  v.tag = kTagPicture;
  SetValueDataHandle(&v, VTDuplicate(pic));
  SetValueDataSize(&v, uint32_t(HandleByteSize(pic)));
  SetProcessVariable(name, &v);
  TaggedValue array;
  std::memset(&array, 0, sizeof array);
  array.tag = kTagPictureArray;
  Handle elements = AllocZeroedHandle(3 * int32_t(sizeof(Handle)));
  Handle second = VTDuplicate(pic);
  std::memcpy(*elements + 2 * sizeof(Handle), &second, sizeof second);
  const int32_t two = 2;
  std::memcpy(array.payload, &two, 4);
  std::memcpy(array.payload + 4, &elements, sizeof elements);
  SetProcessVariable(arrayName, &array);
  for (int32_t element : {0, 2}) {
    SCOPED_TRACE(element);
    double real = -1;
    int16_t picture = 0;
    Handle got = VTVariableValue(context_, element ? arrayName : name, element, nullptr, true, &real, &picture);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(picture, 1);
    EXPECT_EQ(HandleByteSize(got), HandleByteSize(pic));
    EXPECT_EQ(std::memcmp(*got, *pic, size_t(HandleByteSize(pic))), 0);
    FreeHandle(got);
  }
  double real;
  int16_t picture = 0;
  EXPECT_EQ(VTVariableValue(context_, arrayName, 3, nullptr, true, &real, &picture), nullptr);
  // A 60 x 30 picture fitted into a 40 x 100 box is 40 high: no growth;
  // stretched (mode 2) it keeps the box; at its natural size it grows by 20.
  const int32_t slot = Add(kVTVariable, {20, 10, 60, 110}, 0, kVTPrintVarDepth);
  PName(Object(slot)->objectName, "vPicture");
  run_->currentSection = kVTDetailSection;
  for (const auto& [mode, growth] : std::vector<std::pair<int16_t, int16_t>>{{3, 0}, {4, 0}, {0, 20}}) {
    SCOPED_TRACE(mode);
    Object(slot)->modeIndex = mode;
    Handle items = VTBuildBandItems(context_, kVTDetailSection, true);
    VTComputeItemValues(context_, items);
    VTLayoutBand(context_, items);
    ASSERT_EQ(VTBandItemCount(items), 1);
    const VTBandItem item = *reinterpret_cast<VTBandItem*>(*items);
    EXPECT_EQ(item.isPicture, 1);
    EXPECT_EQ(item.growV, growth);
    EXPECT_EQ(item.liveRect.bottom, 60 + growth);
    VTFreeBandItems(items);
  }
  FreeHandle(pic);
}

// A host whose information flags carry bit 28 (a host with a screen for
// the progress window); it keeps the windows bound to the process.
std::vector<void*> gBoundWindows;
void HostWithProgress(int16_t code, EntryParamBlock* block) {
  HostEntryDispatch(code, block);
  const int16_t c = code < 0 ? int16_t(-code) : code;
  if (c == EX_HOST_INFO) block->long1 |= 0x10000000;
  if (c == EX_WINDOW_PROCESS_SET) gBoundWindows.push_back(block->handle);
}

// A run opens its progress window in front and binds it to the process;
// it is gone after the run. A run told not to show progress opens none.
TEST_F(VTPicturesTest, ARunShowsItsProgressInAWindowOfItsOwn) {
  // The plug-in's own resources: the window and its texts.
  const std::string image = ReadFile(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR");
  ASSERT_FALSE(image.empty());
  const int16_t own =
      OpenResourceImage(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()), "VTPro.RSR");
  ASSERT_GT(own, 0);
  gVTHostCallBack = HostWithProgress;
  gBoundWindows.clear();
  EXPECT_EQ(VTRunToPictures(context_, reinterpret_cast<const uint8_t*>("\0"), 0), 3);
  ASSERT_EQ(gBoundWindows.size(), 1u);
  EXPECT_FALSE(IsLiveWindow(static_cast<WindowPtr>(gBoundWindows[0])));
  // The page box sits left of the bar inside the window.
  const VTRect box = VTContext(context_)->previewPageRect;
  EXPECT_GT(box.bottom, box.top);
  EXPECT_GT(box.right, box.left);
  gBoundWindows.clear();
  EXPECT_EQ(VTRunToPictures(context_, reinterpret_cast<const uint8_t*>("\0"), 4), 3);
  EXPECT_TRUE(gBoundWindows.empty());
  gVTHostCallBack = HostEntryDispatch;
  CloseResourceFile(own);
}

// The bar: outlined, the done part blue and the rest white (style 2); in
// the grey of style 0 the rest is pale blue.
TEST_F(VTDrawTest, TheProgressBarFillsItsShareOfTheInside) {
  const VTRect bar = {10, 10, 18, 112};  // inside 100 wide
  const Rect inside{11, 11, 17, 111};
  const gfx::Color blue = gfx::ColorFromRGB16(0, 0, 0xDDDD), pale = gfx::ColorFromRGB16(0xCCCC, 0xCCCC, 0xFFFF);
  const gfx::Color grey = gfx::ColorFromRGB16(0x4444, 0x4444, 0x4444);
  const struct {
    int32_t percent;
    int16_t style;
    gfx::Color done, rest;
    int32_t width;  // of the done part: (100 + 2) x percent / 100, at most 100
  } cases[] = {{0, 2, blue, gfx::kWhite, 0}, {50, 2, blue, gfx::kWhite, 51}, {100, 2, blue, gfx::kWhite, 100},
               {25, 0, grey, pale, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    Clear();
    VTShowProgress(bar, c.percent, 1, c.style);
    EXPECT_EQ(Count(Rect{10, 10, 11, 112}, gfx::kBlack), 102);  // the top edge
    EXPECT_EQ(Count(inside, c.done), 6 * c.width);
    EXPECT_EQ(Count(inside, c.rest), 6 * (100 - c.width));
  }
}

// A preview run's status goes over the area's palette row, with no stop
// hint under its bar, and only while the palette is shown; "page 2 of 3"
// while the preview lags behind the pages made; the page count over the
// same row.
TEST_F(VTDrawTest, APreviewShowsItsStatusAndPageCountInThePaletteRow) {
  const std::string image = ReadFile(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR");
  ASSERT_FALSE(image.empty());
  const int16_t own =
      OpenResourceImage(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()), "VTPro.RSR");
  ASSERT_GT(own, 0);
  VTAreaContext* c = VTContext(context_);
  const GrafPtr areaPort = c->port;
  const int16_t mode = run_->runMode, palette = c->showPalette;
  const VTRect inner = c->innerRect, bar = run_->progressRect;
  c->port = run_->world;
  c->innerRect = {0, 0, 200, 400};
  run_->progressRect = {30, 100, 38, 200};
  run_->runMode = kVTRunPreview;
  run_->recordIndex = 3;
  run_->recordCount = 10;
  const gfx::Color grey = gfx::ColorFromRGB16(0xDDDD, 0xDDDD, 0xDDDD);
  const Rect status{1, 100, 29, 397};
  const auto area = [](const Rect& r) { return int32_t(r.bottom - r.top) * (r.right - r.left); };
  const auto textWidth = [&] {
    int16_t right = 0;
    for (int16_t h = status.left; h < status.right; ++h)
      if (Count(Rect{status.top, h, status.bottom, int16_t(h + 1)}, gfx::kBlack) > 0) right = h;
    return right - status.left;
  };
  c->showPalette = 0;
  Clear();
  VTDrawRunStatus(context_);
  EXPECT_EQ(Count(run_->world->portRect, gfx::kWhite), area(run_->world->portRect));

  c->showPalette = 1;
  run_->pageNumber = 3;
  run_->pageShown = 3;
  Clear();
  VTDrawRunStatus(context_);
  EXPECT_GT(Count(status, grey), area(status) * 8 / 10);
  EXPECT_EQ(Count(Rect{1, 97, 29, 400}, grey), Count(status, grey));  // 3 short of the right edge
  EXPECT_GT(Count(Rect{30, 100, 31, 200}, gfx::kBlack), 90);          // the bar's top edge
  EXPECT_EQ(Count(Rect{38, 0, 200, 400}, gfx::kBlack), 0);            // no stop hint
  const int32_t samePage = textWidth();
  run_->pageShown = 2;
  Clear();
  VTDrawRunStatus(context_);
  EXPECT_GT(textWidth(), samePage);  // "Page 2 of 3" is the longer text

  Clear();
  VTDrawPageCountStatus(context_);
  EXPECT_GT(Count(status, grey), area(status) * 8 / 10);
  EXPECT_GT(Count(status, gfx::kBlack), 0);
  EXPECT_EQ(Count(Rect{30, 100, 38, 200}, gfx::kBlack), 0);  // the bar is left alone

  run_->runMode = mode;
  run_->progressRect = bar;
  c->showPalette = palette;
  c->innerRect = inner;
  c->port = areaPort;
  CloseResourceFile(own);
}

TEST_F(VTPicturesTest, AnArrayOfMoreThan99PagesGetsEveryPage) {
  VTReportDocument* d = VTDoc(VTContext(context_)->document);
  d->dataSourceKind = 2;  // a fixed count: no records loaded
  d->sourceValue = 120;
  VTSections(d->sectionTable)->records[kVTDetailSection].pageBreakMode = 3;
  uint8_t name[32];
  PName(name, "aPages");
  TaggedValue array;
  std::memset(&array, 0, sizeof array);
  array.tag = kTagPictureArray;
  Handle elements = AllocZeroedHandle(int32_t(sizeof(Handle)));
  std::memcpy(array.payload + 4, &elements, sizeof elements);
  SetProcessVariable(name, &array);
  EXPECT_EQ(VTRunToPictures(context_, name, 4), 0);
  TaggedValue pages;
  GetProcessVariable(name, &pages);
  int32_t count = 0;
  std::memcpy(&count, pages.payload, 4);
  EXPECT_EQ(count, 120);
  Handle stored;
  std::memcpy(&stored, pages.payload + 4, sizeof stored);
  ASSERT_GE(HandleByteSize(stored), 121 * int32_t(sizeof(Handle)));
  for (int32_t i = 1; i <= count; ++i) {
    Handle picture;
    std::memcpy(&picture, *stored + i * int32_t(sizeof(Handle)), sizeof picture);
    EXPECT_NE(picture, nullptr) << i;
  }
}

}  // namespace

// Print runs to "QZ PDF": the three-page layout with a page header on every
// page and a page footer on the first only.
class VTPrintTest : public VTPicturesTest {
 protected:
  void SetUp() override {
    VTPicturesTest::SetUp();
    AddText({4, 10, 14, 100}, "Staff list");
    AddText({124, 10, 134, 100}, "first footer");
    VTSections(VTDoc(VTContext(context_)->document)->sectionTable)->records[kVTPageFooter].printWhen = 3;
    SetPrintDialogResponder(nullptr, nullptr);
  }
  void TearDown() override {
    SetPrintDialogResponder(nullptr, nullptr);
    VTPicturesTest::TearDown();
  }
  Handle PrintRecord() { return VTDoc(VTContext(context_)->document)->printRecord; }
  void SetJobLastPage(int16_t page) { std::memcpy(*PrintRecord() + 64, &page, 2); }
  static int32_t PdfPages(const std::string& file) {
    const std::string info = testkit::ProgramOutput("pdfinfo '" + file + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }
  static std::string PageText(const std::string& file, int32_t page) {
    const std::string n = std::to_string(page);
    return testkit::ProgramOutput("pdftotext -f " + n + " -l " + n + " '" + file + "' -");
  }
};

TEST_F(VTPrintTest, AThreePageRunPrintsEveryPageWithItsHeaderAndTheFirstPageFooter) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  SetReal("OK", 0);
  EXPECT_EQ(VTRunToPrinter(context_, 0), 0);
  EXPECT_EQ(Number("OK"), 1);
  EXPECT_EQ(VTContext(context_)->runRecord, nullptr);
  EXPECT_FALSE(PrintDriverIsOpen());
  const std::string file = print::LastJobFile();
  ASSERT_EQ(PdfPages(file), 3);
  std::string all;
  for (int32_t page = 1; page <= 3; ++page) {
    const std::string text = PageText(file, page);
    EXPECT_NE(text.find("Staff list"), std::string::npos) << page;
    EXPECT_EQ(text.find("first footer") != std::string::npos, page == 1) << page;
    all += text;
  }
  // The records in order.
  const size_t ann = all.find("Ann"), cy = all.find("Cy");
  EXPECT_NE(ann, std::string::npos);
  EXPECT_NE(cy, std::string::npos);
  EXPECT_LT(ann, cy);
}

// Page 1 as a viewer shows it: the header, the first record's box with its
// left and bottom edges only (a point wide at the printer's dots), the
// first footer.
TEST_F(VTPrintTest, TheFirstPrintedPageMatchesItsReviewedImage) {
  QZ_REQUIRE_PROGRAM("pdftoppm", "poppler-utils");
  ASSERT_EQ(VTRunToPrinter(context_, 0), 0);
  const std::string png = sandbox_.Path("C/page");
  testkit::ProgramOutput("pdftoppm -r 72 -png -f 1 -l 1 -singlefile '" + print::LastJobFile() + "' '" + png + "'");
  gfx::Surface drawn;
  ASSERT_EQ(gfx::ReadPngFile((png + ".png").c_str(), &drawn), 0);
  testkit::GoldenOptions tolerance;
  tolerance.channelThreshold = 48;
  tolerance.pixelBudget = 150;
  EXPECT_TRUE(testkit::MatchesGolden(drawn, kGoldens, QZ_PLUGINS_IMAGES, "printed_page1", tolerance));
}

TEST_F(VTPrintTest, TheJobsLastPageStopsTheRunAndItsDialogGoesToTheResponder) {
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  SetJobLastPage(2);
  EXPECT_EQ(VTRunToPrinter(context_, 0), 0);
  EXPECT_EQ(PdfPages(print::LastJobFile()), 2);
  // Asked for the job dialog: no one answers, so the run cannot begin.
  SetJobLastPage(0);
  SetReal("OK", 1);
  EXPECT_EQ(VTRunToPrinter(context_, kVTShowJobDialog), kVTCannotRun);
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_FALSE(PrintDriverIsOpen());
  // A responder that chooses page 1 to 1 confirms.
  SetPrintDialogResponder(
      [](int32_t dialog, Handle record, void*) {
        const int16_t one = 1;
        std::memcpy(*record + 62, &one, 2);
        std::memcpy(*record + 64, &one, 2);
        return dialog == kPrintJobDialog;
      },
      nullptr);
  EXPECT_EQ(VTRunToPrinter(context_, kVTShowJobDialog), 0);
  EXPECT_EQ(PdfPages(print::LastJobFile()), 1);
  EXPECT_EQ(VTPageSetupDialog(context_), 0);  // the style dialog is declined
}

TEST_F(VTPrintTest, CommandPeriodStopsAPrintRunWith128AndOK0) {
  SetReal("OK", 1);
  VTPostCommandKey('.');
  EXPECT_EQ(VTRunToPrinter(context_, 0), kVTUserCancelled);
  EXPECT_EQ(Number("OK"), 0);
  EXPECT_EQ(VTContext(context_)->runRecord, nullptr);
  EXPECT_FALSE(PrintDriverIsOpen());
  // The cancel is spent: the next run prints.
  EXPECT_EQ(VTRunToPrinter(context_, 0), 0);
}

TEST_F(VTPrintTest, ValidationReportsWhatItChangedAndAChangedRecordStopsACheckedRun) {
  Handle record = PrintRecord();
  EXPECT_EQ(VTPrintSettingsChanged(nullptr), 0);
  // The fixture's record is a sound one: 150 x 300 inside its paper.
  int16_t version = 3, resolution = 72;
  std::memcpy(*record, &version, 2);
  std::memcpy(*record + 4, &resolution, 2);
  std::memcpy(*record + 6, &resolution, 2);
  EXPECT_EQ(VTPrintSettingsChanged(record), 0);
  EXPECT_EQ(VTRunToPrinter(context_, kVTCheckPrintSettings), 0);
  // A page outside its paper is not one: it becomes the default set-up.
  const VTRect paper = {0, 0, 100, 100};
  std::memcpy(*record + 16, &paper, sizeof paper);
  EXPECT_EQ(VTPrintSettingsChanged(record), 1);
  VTRect page;
  std::memcpy(&page, *record + 8, sizeof page);
  EXPECT_GT(page.bottom, 600);
  EXPECT_EQ(VTPrintSettingsChanged(record), 0);
  // The first validation's change stops a checked run (no one confirms it).
  version = 0;
  std::memcpy(*record, &version, 2);
  EXPECT_EQ(VTRunToPrinter(context_, kVTCheckPrintSettings), kVTCannotRun);
}

// The stored-report commands, each on a BLOB of the fixture's report.
namespace {

std::string StoredOutputBytes(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

Handle StoredOutputBlob(Handle context) {
  Handle blob = nullptr;
  EXPECT_EQ(VTStoreReportInBlob(VTContext(context)->document, &blob), 0);
  return blob;
}

int32_t StoredOutputCall(int32_t (*command)(const VTCommandCall&), Handle package, std::vector<void*> params,
                         Handle context = nullptr) {
  return command(VTCommandCall{params.data(), package, context});
}

// The section switches of the report a BLOB holds.
std::vector<int16_t> StoredOutputSwitches(Handle package, Handle blob) {
  Handle area = VTNewOffscreenArea(package);
  Handle copy = VTDuplicate(blob);
  VTSwapPictureHeader(copy);
  EXPECT_EQ(VTReadReport(VTContext(area)->document, copy, 0, VTPackage(package)->defaultSectionLabels), 0);
  FreeHandle(copy);
  std::vector<int16_t> out;
  for (const VTSectionRecord& r : VTSections(VTDoc(VTContext(area)->document)->sectionTable)->records)
    out.push_back(r.printSection);
  VTDisposeAreaContext(area);
  return out;
}

}  // namespace

TEST_F(VTRunTest, TheRecordSourceOfAStoredReportIsReadSetAndSavedBack) {
  Handle blob = StoredOutputBlob(context_);
  const struct {
    int16_t code;
    int32_t number;
    const char* name;
    int32_t result;
    int16_t codeBack;
    int32_t numberBack;
    const char* nameBack;
    bool saved;
  } cases[] = {
      {0, 99, "junk", 0, 1, kPeople, "", false},           // read only
      {1, 0x10003, "junk", 0, 1, 3, "", true},             // the low 16 bits
      {2, 25, "", 0, 2, 25, "", true},
      {4, 7, "vCount", 0, 4, 0, "vCount", true},
      {8, 0, "aNames", 0, 8, 0, "aNames", true},
      {8, 0, "aVeryLongArrayNameOfMoreThan31Chars", 0, 8, 0, "aVeryLongArrayNameOfMoreThan31C", true},
      {-1, 5, "x", kVTCancelled, -1, 5, "x", false},       // the dialog, not answered
      {3, 5, "x", -8007, 3, 5, "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string before = StoredOutputBytes(blob);
    int16_t code = c.code;
    int32_t number = c.number;
    uint8_t name[256];
    PName(name, c.name);
    EXPECT_EQ(StoredOutputCall(VTSourceOfBlobCommand, package_, {&blob, &code, &number, name}), c.result);
    EXPECT_EQ(code, c.codeBack);
    EXPECT_EQ(number, c.numberBack);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), c.nameBack);
    EXPECT_EQ(StoredOutputBytes(blob) != before, c.saved);
    // Read back again from the BLOB as it now is.
    int16_t again = 0;
    int32_t n = 0;
    uint8_t nm[256] = {0};
    ASSERT_EQ(StoredOutputCall(VTSourceOfBlobCommand, package_, {&blob, &again, &n, nm}), 0);
    if (c.result == 0) {
      EXPECT_EQ(again, c.codeBack);
    }
  }
  Handle none = nullptr;
  int16_t code = 0;
  int32_t number = 0;
  uint8_t name[256] = {0};
  EXPECT_EQ(StoredOutputCall(VTSourceOfBlobCommand, package_, {&none, &code, &number, name}), kVTEmptyBlob);
  FreeHandle(blob);
}

TEST_F(VTRunTest, TheRecordSourceOfAnAreaChangesItsReportButNotThroughTheDialog) {
  VTReportDocument* d = VTDoc(VTContext(context_)->document);
  VTContext(context_)->modified = 0;
  int16_t code = 2;
  int32_t number = 12;
  uint8_t name[256] = {0};
  EXPECT_EQ(StoredOutputCall(VTSourceOfAreaCommand, package_, {nullptr, &code, &number, name}, context_), 0);
  d = VTDoc(VTContext(context_)->document);
  EXPECT_EQ(d->dataSourceKind, 2);
  EXPECT_EQ(d->sourceValue, 12);
  EXPECT_EQ(VTContext(context_)->modified, 1);
  code = -1;
  EXPECT_EQ(StoredOutputCall(VTSourceOfAreaCommand, package_, {nullptr, &code, &number, name}, context_), kVTCancelled);
  EXPECT_EQ(VTDoc(VTContext(context_)->document)->dataSourceKind, 2);
  code = 0;
  number = 99;
  PName(name, "stale");
  EXPECT_EQ(StoredOutputCall(VTSourceOfAreaCommand, package_, {nullptr, &code, &number, name}, context_), 0);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(name[0], 0);
}

TEST_F(VTRunTest, StoredReportsWriteTextAndHTMLFilesAndBLOBsEqualToTheGoldens) {
  LoadStaff();
  BuildStaffReport();
  // Sections the report stores as off still print: a mask of 0 is all.
  VTSections(VTDoc(VTContext(context_)->document)->sectionTable)->records[kVTDetailSection].printSection = 0;
  Handle blob = StoredOutputBlob(context_);
  const std::string plain = ReadFile(std::string(kGoldens) + "/staff_plain.txt");
  ASSERT_FALSE(plain.empty());
  uint8_t path[256];
  PName(path, "C:\\stored.txt");
  int32_t flags = 4, mask = 0;
  int16_t field = 9, record = 13, positionOrder = 1;
  ASSERT_EQ(StoredOutputCall(VTTextFileCommand, package_, {&blob, path, &flags, &mask, &field, &record, &positionOrder}),
            0);
  const std::string file = sandbox_.Path("C/stored.txt");
  EXPECT_EQ(ReadFile(file), plain);
  OSType type = 0, creator = 0;
  GetTypeAndCreator(file, &type, &creator);
  EXPECT_EQ(creator, FourCC("R*ch"));
  EXPECT_EQ(type, VTPackage(package_)->textFileType);

  // The same into a BLOB of its own, made at 4096 bytes and cut.
  Handle out = nullptr;
  int32_t blobFlags = 4 | 8;
  EXPECT_EQ(StoredOutputCall(VTTextToBlobCommand, package_, {&blob, &out, &blobFlags, &mask, &field, &record}), 0);
  EXPECT_EQ(StoredOutputBytes(out), plain);
  FreeHandle(out);
  FreeHandle(blob);

  // An empty path asks for the file: a cancel, then a choice whose full
  // path comes back.
  win::ClearFileDialogAnswers();
  PName(path, "C:\\folder\\offered.txt");
  flags = 1 | 4;
  Handle again = StoredOutputBlob(context_);
  EXPECT_EQ(StoredOutputCall(VTTextFileCommand, package_, {&again, path, &flags, &mask, &field, &record, &positionOrder}),
            kVTCancelled);
  EXPECT_EQ(win::LastFileDialogRequest().file, "offered.txt");
  win::QueueFileDialogAnswer("C:\\chosen.txt", 1);
  EXPECT_EQ(StoredOutputCall(VTTextFileCommand, package_, {&again, path, &flags, &mask, &field, &record, &positionOrder}),
            0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path) + 1, path[0]), "C:\\chosen.txt");
  EXPECT_EQ(ReadFile(sandbox_.Path("C/chosen.txt")), plain);
  win::ClearFileDialogAnswers();
  Handle empty = nullptr;
  EXPECT_EQ(StoredOutputCall(VTTextFileCommand, package_, {&empty, path, &flags, &mask, &field, &record, &positionOrder}),
            kVTEmptyBlob);
  FreeHandle(again);
}

TEST_F(VTRunTest, StoredReportsWriteHTMLWithTheHeadAndFootTexts) {
  LoadStaff();
  SelectRecords({0, 8, 9});
  VTAreaContext* c = VTContext(context_);
  VTPackageGlobals* g = VTPackage(package_);
  PName(g->htmlHeadName, "vHead");
  PName(g->htmlFootName, "vFoot");
  SetText("vHead", "<html><head><title>Staff</title></head><body><table>\r");
  SetText("vFoot", "</table></body></html>\r");
  SetText("vClass", "name");
  VTSectionTable* t = VTSections(VTDoc(c->document)->sectionTable);
  t->records[kVTDetailSection].sectionExtras = Extras("<tr>\r", "</tr>\r");
  t->records[kVTSummarySection].sectionExtras = Extras("<!-- summary -->", "<!-- done -->");
  t->records[kHeader1].sectionExtras = Extras("<!-- group -->", "never");
  const int32_t name = Add(kVTField, {64, 10, 74, 100}, kName);
  Object(name)->extrasHandle = Extras("<td class='<%vClass%>'><%vNothing%>", "</td>");
  const int32_t salary = Add(kVTField, {64, 110, 74, 200}, kSalary);
  Object(salary)->extrasHandle = Extras("<td><font color='blue'>", "</td><!-- <% -->");
  Object(Add(kVTVariable, {64, 210, 74, 300}))->extrasHandle = Extras("<td><font size='2'>", "</td>");
  Handle blob = StoredOutputBlob(context_);
  const std::string golden = ReadFile(std::string(kGoldens) + "/staff.html");
  ASSERT_FALSE(golden.empty());

  uint8_t path[256];
  PName(path, "C:\\stored.html");
  int32_t flags = 2, mask = 0;
  int16_t positionOrder = 1;
  ASSERT_EQ(StoredOutputCall(VTHTMLFileCommand, package_, {&blob, path, &flags, &mask, &positionOrder}), 0);
  const std::string file = sandbox_.Path("C/stored.html");
  EXPECT_EQ(ReadFile(file), golden);
  QZ_REQUIRE_PROGRAM("xmllint", "libxml2-utils");
  int status = -1;
  const std::string lint = testkit::RunProgram("xmllint --html --noout '" + file + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << lint;

  // Into a BLOB that already holds something: HTML by the flags.
  Handle out = AllocHandle(10);
  int32_t blobFlags = 1 | 2 | 8;
  int16_t field = 0, record = 13;
  EXPECT_EQ(StoredOutputCall(VTTextToBlobCommand, package_, {&blob, &out, &blobFlags, &mask, &field, &record}), 0);
  EXPECT_EQ(StoredOutputBytes(out), golden);
  FreeHandle(out);
  FreeHandle(blob);
}

TEST_F(VTPrintTest, StoredReportsPrintTheirMaskedSectionsAndCountTheirPages) {
  QZ_REQUIRE_PROGRAM("pdftotext", "poppler-utils");
  Handle blob = StoredOutputBlob(context_);
  const std::string before = StoredOutputBytes(blob);
  const struct {
    int32_t mask;
    bool header, names;
  } cases[] = {
      {1 | (1 << 15), true, false},  // page header and footer only
      {1 << 7, false, true},         // the detail only
      {0, true, true},               // as stored
      {-1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    int32_t options = 4, mask = c.mask;
    ASSERT_EQ(StoredOutputCall(VTPrintBlobCommand, package_, {&blob, &options, &mask}), 0);
    const std::string file = print::LastJobFile();
    const std::string text = testkit::ProgramOutput("pdftotext '" + file + "' -");
    EXPECT_EQ(text.find("Staff list") != std::string::npos, c.header);
    EXPECT_EQ(text.find("Ann") != std::string::npos, c.names);
  }
  EXPECT_EQ(StoredOutputBytes(blob), before);
  int32_t options = 4, mask = 0;
  EXPECT_EQ(StoredOutputCall(VTPageCountCommand, package_, {&blob, &options, &mask}), 3);

  // A stored switch that is off stays off with a mask of 0.
  VTSections(VTDoc(VTContext(context_)->document)->sectionTable)->records[kVTDetailSection].printSection = 0;
  Handle off = StoredOutputBlob(context_);
  ASSERT_EQ(StoredOutputCall(VTPrintBlobCommand, package_, {&off, &options, &mask}), 0);
  EXPECT_EQ(testkit::ProgramOutput("pdftotext '" + print::LastJobFile() + "' -").find("Ann"), std::string::npos);
  EXPECT_EQ(StoredOutputSwitches(package_, off)[kVTDetailSection], 0);

  // Pictures: a name of another kind is refused before anything runs.
  uint8_t text[32];
  PName(text, "vText");
  SetText("vText", "no pictures");
  const std::string offBefore = StoredOutputBytes(off);
  EXPECT_EQ(StoredOutputCall(VTPicturesCommand, package_, {&off, text, &options, &mask}), -8002);
  EXPECT_EQ(StoredOutputBytes(off), offBefore);
  Handle none = nullptr;
  for (auto command : {VTPrintBlobCommand, VTPageCountCommand})
    EXPECT_EQ(StoredOutputCall(command, package_, {&none, &options, &mask}), kVTEmptyBlob);
  FreeHandle(off);
  FreeHandle(blob);
}

TEST_F(VTPrintTest, PageSetUpAndThePrinterCheckSaveTheStoredReportBack) {
  Handle record = PrintRecord();
  int16_t version = 3, resolution = 72;
  std::memcpy(*record, &version, 2);
  std::memcpy(*record + 4, &resolution, 2);
  std::memcpy(*record + 6, &resolution, 2);
  Handle blob = StoredOutputBlob(context_);
  EXPECT_EQ(StoredOutputCall(VTCheckPrinterCommand, package_, {&blob}), 1);
  // A page outside its paper is brought up to date, and saved so.
  const VTRect paper = {0, 0, 100, 100};
  std::memcpy(*record + 16, &paper, sizeof paper);
  Handle stale = StoredOutputBlob(context_);
  EXPECT_EQ(StoredOutputCall(VTCheckPrinterCommand, package_, {&stale}), 0);
  EXPECT_EQ(StoredOutputCall(VTCheckPrinterCommand, package_, {&stale}), 1);

  // The set-up dialog declined leaves the BLOB; confirmed, it is saved.
  const std::string before = StoredOutputBytes(blob);
  EXPECT_EQ(StoredOutputCall(VTPageSetupCommand, package_, {&blob}), kVTCancelled);
  EXPECT_EQ(StoredOutputBytes(blob), before);
  SetPrintDialogResponder(
      [](int32_t dialog, Handle printRecord, void*) {
        const int16_t landscape = 2;
        std::memcpy(*printRecord + 2, &landscape, 2);
        return dialog == kPrintStyleDialog;
      },
      nullptr);
  EXPECT_EQ(StoredOutputCall(VTPageSetupCommand, package_, {&blob}), 1);
  EXPECT_NE(StoredOutputBytes(blob), before);
  Handle none = nullptr;
  for (auto command : {VTCheckPrinterCommand, VTPageSetupCommand})
    EXPECT_EQ(StoredOutputCall(command, package_, {&none}), kVTEmptyBlob);
  FreeHandle(stale);
  FreeHandle(blob);
}

// The default printer is switched for a job and put back; a refused name
// leaves it as it was.
TEST_F(VTPrintTest, TheDefaultPrinterSwitchesAmongTheServersPrintersAndComesBack) {
  auto current = [] {
    char name[255] = {};
    uint32_t room = sizeof name;
    return print::GetDefaultPrinterName(name, &room) ? std::string(name) : std::string();
  };
  ASSERT_EQ(current(), "QZ PDF");
  char previous[255];
  std::memset(previous, 'x', sizeof previous);
  VTSwitchDefaultPrinter(reinterpret_cast<ConstStringPtr>("\x00"), previous);
  EXPECT_EQ(previous[0], 0);
  EXPECT_EQ(current(), "QZ PDF");

  const struct {
    const char* name;
    int32_t check;
    const char* after;
  } cases[] = {
      {"\x0DQZ PostScript", 0, "QZ PostScript"},
      {"\x0Dqz postscript", 0, "QZ PostScript"},  // kept under its listed name
      {"\x07No Such", 1801, "QZ PDF"},            // refused: unchanged
      {"\x06QZ PDF", 0, "QZ PDF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + 1);
    const ConstStringPtr name = reinterpret_cast<ConstStringPtr>(c.name);
    EXPECT_EQ(VTCheckPrinterName(name), c.check);
    EXPECT_EQ(current(), "QZ PDF");
    VTSwitchDefaultPrinter(name, previous);
    EXPECT_STREQ(previous, "QZ PDF");
    EXPECT_EQ(current(), c.after);
    EXPECT_EQ(VTRestoreDefaultPrinter(previous), 1);
    EXPECT_EQ(current(), "QZ PDF");
  }
  // A job on the switched printer is a PostScript one.
  VTSwitchDefaultPrinter(reinterpret_cast<ConstStringPtr>("\x0DQZ PostScript"), previous);
  EXPECT_EQ(VTRunToPrinter(context_, 4), 0);
  const std::string job = print::LastJobFile();
  EXPECT_EQ(job.substr(job.size() - 3), ".ps");
  VTRestoreDefaultPrinter(previous);
}

// A preview run keeps its pages in a cache of the temporary folder and
// browses them: made lazily, shown from the cache, the buttons following.
TEST_F(VTPicturesTest, APreviewCachesItsPagesAndBrowsesThem) {
  QZ_REQUIRE_PROGRAM("identify", "imagemagick");
  char cachePath[600];
  VTPreviewCachePath(context_, cachePath, sizeof cachePath);
  std::string posix;
  FileSpec spec;
  ASSERT_EQ(VTBeginRun(context_, kVTRunPreview, 0), 1);
  ASSERT_EQ(PathToFileSpec(cachePath, &spec), 0);
  ASSERT_EQ(NativePathOfSpec(&spec, &posix), 0);
  OSType type = 0, creator = 0;
  GetTypeAndCreator(posix, &type, &creator);
  EXPECT_EQ(type, FourCC("PICT"));
  EXPECT_EQ(creator, FourCC("????"));

  VTRunPage(context_);
  const VTRunRecord* run = VTRun(VTContext(context_)->runRecord);
  EXPECT_EQ(run->pageNumber, 1);
  EXPECT_EQ(run->pageShown, 1);
  auto buttons = [&] {
    const int16_t* b = VTContext(context_)->previewButtons;
    return std::vector<int16_t>(b, b + 6);
  };
  auto shown = [&] { return VTRun(VTContext(context_)->runRecord)->pageShown; };
  auto made = [&] { return VTRun(VTContext(context_)->runRecord)->pageNumber; };
  EXPECT_EQ(buttons(), (std::vector<int16_t>{0, 0, 1, 0, 1, 1}));
  // Command-up on page 1: the first-page button is off, nothing happens.
  EventRecord key{};
  key.message = 30;
  key.modifiers = 0x100;
  EXPECT_TRUE(VTPreviewKey(key, context_));
  EXPECT_EQ(shown(), 1);

  const struct {
    void (*step)(Handle);
    int16_t shownAfter, madeAfter;
  } steps[] = {
      {VTPreviewNextPage, 2, 2},      // made now
      {VTPreviewNextPage, 3, 3},
      {VTPreviewFirstPage, 1, 3},
      {VTPreviewNextPage, 2, 3},      // from the cache
      {VTPreviewLastPage, 3, 3},
      {VTPreviewPreviousPage, 2, 3},
  };
  for (const auto& s : steps) {
    s.step(context_);
    EXPECT_EQ(shown(), s.shownAfter);
    EXPECT_EQ(made(), s.madeAfter);
  }
  EXPECT_EQ(buttons()[kVTFirstPageButton], 1);
  EXPECT_EQ(buttons()[kVTLastPageButton], 1);
  // A page missing from the cache leaves the shown one.
  EXPECT_EQ(VTShowCachedPage(context_, 9), 0);
  EXPECT_EQ(shown(), 2);

  // Page 3 of the cache as a picture file: the decoder reads it whole.
  const int16_t kept = CurrentResourceFile();
  SelectResourceFile(VTRun(VTContext(context_)->runRecord)->previewCacheFile);
  Handle stored = FetchResourceFromCurrent(FourCC("PICT"), 3);
  ASSERT_NE(stored, nullptr);
  const std::string file = sandbox_.Path("C/cached3.pict");
  {
    std::ofstream f(file, std::ios::binary);
    f << std::string(512, '\0') << std::string(*stored, size_t(HandleByteSize(stored)));
  }
  ReleaseResourceData(stored);
  SelectResourceFile(kept);
  int status = -1;
  const std::string kind = testkit::RunProgram("identify -format '%m %wx%h' 'PICT:" + file + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << kind;
  EXPECT_EQ(kind.substr(0, 5), "PICT ") << kind;
  // Its frame, big-endian: the page's 150 by 300.
  const std::string bytes = ReadFile(file).substr(512);
  ASSERT_GE(bytes.size(), 10u);
  const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(LoadBE16(head + 6) - LoadBE16(head + 2), 150);
  EXPECT_EQ(LoadBE16(head + 8) - LoadBE16(head + 4), 300);

  // Command-P prints the page shown, and only it.
  QZ_REQUIRE_PROGRAM("pdfinfo", "poppler-utils");
  key.message = 'p';
  EXPECT_TRUE(VTPreviewKey(key, context_));
  EXPECT_FALSE(PrintDriverIsOpen());
  const std::string info = testkit::ProgramOutput("pdfinfo '" + print::LastJobFile() + "'");
  const size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  EXPECT_EQ(std::stoi(info.substr(pages + 6)), 1) << info;

  // Escape in a preview in its own window asks for the window to close.
  VTContext(context_)->ownWindow = 1;
  VTContext(context_)->closeValue = 1;
  VTContext(context_)->closeRequest = 0;
  key.message = 27;
  key.modifiers = 0;
  EXPECT_TRUE(VTPreviewKey(key, context_));
  EXPECT_EQ(VTContext(context_)->closeRequest, 1);

  // The run's end takes the cache away.
  VTEndRun(context_, 1);
  EXPECT_FALSE(std::ifstream(posix).good());
}

// Into the preview and out by Escape: the run begins with its first page
// in the cache and ends with the design view, its cache gone.
TEST_F(VTPicturesTest, ThePreviewModeRunsItsFirstPageAndEscapeEndsIt) {
  char cachePath[600];
  VTPreviewCachePath(context_, cachePath, sizeof cachePath);
  VTEnterPreviewMode(context_, 2);
  VTAreaContext* c = VTContext(context_);
  ASSERT_EQ(c->viewMode, kVTPreviewView);
  EXPECT_EQ(c->previewZoom, 2);
  EXPECT_EQ(c->showMenuStrip, 0);
  ASSERT_NE(c->runRecord, nullptr);
  EXPECT_EQ(VTRun(c->runRecord)->pageNumber, 1);
  FileSpec spec;
  std::string posix;
  ASSERT_EQ(PathToFileSpec(cachePath, &spec), 0);
  ASSERT_EQ(NativePathOfSpec(&spec, &posix), 0);
  EXPECT_TRUE(std::ifstream(posix).good());
  // Zooms by key and by click: outside the whole page nothing happens.
  EventRecord key{};
  key.message = '-';
  EXPECT_TRUE(VTPreviewKey(key, context_));
  EXPECT_EQ(VTContext(context_)->previewZoom, 1);
  EXPECT_EQ(VTContext(context_)->showHScroll, 0);
  const VTRect page = VTContext(context_)->previewPageRect;
  ASSERT_LT(page.left, page.right);
  VTPreviewClick(Point{int16_t(page.bottom + 5), int16_t(page.right + 5)}, context_);
  EXPECT_EQ(VTContext(context_)->previewZoom, 1);
  VTPreviewClick(Point{int16_t((page.top + page.bottom) / 2), int16_t((page.left + page.right) / 2)}, context_);
  EXPECT_EQ(VTContext(context_)->previewZoom, 2);
  EXPECT_EQ(VTContext(context_)->showHScroll, 1);
  const VTRect content = VTContext(context_)->contentRect;
  VTPreviewClick(Point{int16_t(content.top + 1), int16_t(content.left + 1)}, context_);
  EXPECT_EQ(VTContext(context_)->previewZoom, 1);
  key.message = '+';
  EXPECT_TRUE(VTPreviewKey(key, context_));
  EXPECT_EQ(VTContext(context_)->previewZoom, 2);
  EXPECT_EQ(VTContext(context_)->hScroll[1], 0);
  key.message = 27;
  EXPECT_TRUE(VTPreviewKey(key, context_));
  c = VTContext(context_);
  EXPECT_EQ(c->viewMode, kVTDesignView);
  EXPECT_EQ(c->runRecord, nullptr);
  EXPECT_FALSE(std::ifstream(posix).good());
}
