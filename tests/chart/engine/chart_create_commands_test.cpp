// The chart-making commands through the package's entry: a chart of arrays
// in the hidden area (its series, its place on the page, its picture), the
// checks in their order with nothing left behind, the stack guard, and
// charts of a real table's records and of a cross-tabulation read through
// the host's call-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_entry.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_object_drawing.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "engine/engine.h"
#include "foundation/memory/tagged_value.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/pack_init_block.h"
#include "shell/processes/process_record.h"
#include "shell/processes/scheduler.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"
#include "tests/chart/engine/chart_people_fixture.h"

using namespace chart_layout;

namespace {

// An array value of the test's, released at the end.
struct ArrayArg {
  // Only the fixed-string tag gives a non-zero third argument, 20. The other array tags pass 0.
  explicit ArrayArg(uint8_t tag) { NewArrayValue(&value, tag, tag == kTagFixedStringArray ? 20 : 0); }
  // The delegated constructor has already made the array when the loop runs, so the destructor
  // releases it even if an append throws. Numbers arrive as doubles whatever the tag, and the
  // array takes them in order.
  ArrayArg(uint8_t tag, std::vector<double> numbers) : ArrayArg(tag) {
    for (double n : numbers) ValueArrayAppendNumber(&value, n);
  }
  ArrayArg(uint8_t tag, std::vector<std::string> texts) : ArrayArg(tag) {
    // Each text goes through a Pascal string, whose length byte limits it to 255 bytes.
    for (const std::string& t : texts) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&value, s);
    }
  }
  ~ArrayArg() { ClearValue(&value); }
  // Copying is barred because two copies would both clear the same value in their destructors.
  ArrayArg(const ArrayArg&) = delete;
  ArrayArg& operator=(const ArrayArg&) = delete;
  TaggedValue value{};
};

// Items count from 1, so the loop includes the count itself. An empty list gives an empty vector,
// and comparing the result with an expected vector therefore checks the number of values as well
// as the values.
std::vector<double> ListNumbers(Handle list) {
  std::vector<double> out;
  for (int32_t n = 1; n <= ValueListCount(list); ++n) out.push_back(GetSeriesValue(nullptr, 0, n, list));
  return out;
}
// Reads both ways a list keeps text. An alpha item is a Pascal string in place, with its length in
// byte 0; any other item is taken as a handle plus a 16-bit length. A missing item gives "?" and
// an item without a handle gives "", so a failed expectation tells the two apart.
std::string ListText(Handle list, int32_t n) {
  const uint8_t* item = ValueItemAddress(list, n);
  if (item == nullptr) return "?";
  if (ValueListType(list) == kValueAlpha) return std::string(reinterpret_cast<const char*>(item) + 1, item[0]);
  Handle h = SlotHandle(item + kTextItemHandle);
  return h == nullptr ? "" : std::string(*h, size_t(S16(item, kTextItemLength)));
}

// The stack the host reports to code 255 (and its error when short).
int32_t gStackLeft = 1 << 20;
void AnswerStack(EntryParamBlock* block) {
  block->long2 = gStackLeft;
  // long1 carries the bytes asked for. With 17999 left and 18000 asked, the block gets error
  // -9996; with exactly 18000 left there is no error.
  if (gStackLeft < block->long1) block->error = -9996;
}

class ChartArraysCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The figure is a global that the stack test lowers, so it is put back before each test.
    gStackLeft = 1 << 20;
    host_.answers[255] = AnswerStack;
  }
  // Command 27 on an area with 16-bit type and orientation.
  intptr_t FromArrays(int32_t area, int16_t type, int16_t orientation, TaggedValue* categories, TaggedValue* names,
                      TaggedValue* values) {
    // 12345 stands where the checks test passes kChartNoValueResult. When the stack test gets
    // kChartNoValueResult back from here, that answer cannot simply be this argument returned.
    return package_.Command(27, {&area, &type, &orientation, categories, names, values}, 12345);
  }
  // The tests name the hidden area as -1 in a command and find its document here, through the
  // package's default document.
  ChartDocument* Hidden() { return DocumentRecord(package_.globals()->defaultDocument); }

  FakeHost host_;
  ChartPackage package_{&host_};
};

// Three categories and two series names need 3 x 2 = 6 values. They are taken series by series:
// the first three belong to 1996 and the next three to 1997.
TEST_F(ChartArraysCommandTest, SeriesTakeTheirRunOfValuesAndTheChartIsDrawnOnThePage) {
  ArrayArg categories(kTagTextArray, std::vector<std::string>{"North", "South", "East"});
  ArrayArg names(kTagTextArray, std::vector<std::string>{"1996", "1997"});
  ArrayArg values(kTagRealArray, std::vector<double>{30, 45, 20, 40, 25, 35});
  const intptr_t id = FromArrays(-1, 1, 2, &categories.value, &names.value, &values.value);
  ASSERT_EQ(package_.LastError(), 0);
  ASSERT_GT(id, 0);
  ChartDocument* d = Hidden();
  ASSERT_NE(d, nullptr);
  // The command's result is the object's id, which is how a caller finds the chart again in the
  // document's list.
  Handle object = FindObjectById(false, int32_t(id), d->objects);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(ObjectKind(object), kChartKind);
  EXPECT_EQ(d->notifyState, 5);
  EXPECT_EQ(d->modified, 1);
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(::Bytes(chart)[kChartType], 1);
  Handle series = SlotHandle(::Bytes(chart) + kChartSeriesList);
  // A fatal check, because the lines below read series 1 and 2 by number.
  ASSERT_EQ(SeriesCount(series), 2);
  EXPECT_EQ(ListNumbers(SeriesValues(series, 1)), (std::vector<double>{30, 45, 20}));
  EXPECT_EQ(ListNumbers(SeriesValues(series, 2)), (std::vector<double>{40, 25, 35}));
  Handle categoryList = SlotHandle(::Bytes(chart) + kChartCategories);
  ASSERT_EQ(ValueListType(categoryList), kValueText);
  EXPECT_EQ(ListText(categoryList, 1) + ListText(categoryList, 3), "NorthEast");
  EXPECT_EQ(ListText(SlotHandle(::Bytes(chart) + kChartSeriesNames), 2), "1997");
  // The record was given the area's content (under its tool zone) less 10
  // pixels on each side, and the object takes the record's drawn bounds at
  // full size.
  const Rect content = d->layout.contentRect;
  const Rect frame = RectAt(::Bytes(chart), kChartFrameRect);
  // The 20 is the 10-pixel margin taken twice: content 400 wide would give a frame 380 wide.
  EXPECT_EQ(frame.right - frame.left, content.right - content.left - 20);
  EXPECT_EQ(frame.top, content.top + 10);
  const Rect drawn = RectAt(::Bytes(chart), kChartBoundsRect);
  const ObjectRect bounds = GetStoredBounds(object);
  // Object bounds count 1024 units to the pixel, so a drawn width of 300 pixels is stored as
  // 307200.
  EXPECT_EQ(bounds.right - bounds.left, (drawn.right - drawn.left) * 1024);
  // Object bounds have their vertical axis pointing up, so top is the larger number. In a Rect
  // bottom is the larger, hence the swapped subtraction.
  EXPECT_EQ(bounds.top - bounds.bottom, (drawn.bottom - drawn.top) * 1024);

  // A second chart gets the next id.
  const intptr_t second = FromArrays(-1, 1, 2, &categories.value, &names.value, &values.value);
  EXPECT_EQ(second, id + 1);

  // The page as the area shows it: the chart the command made, laid out
  // in the frame it was given.
  const Rect area = d->areaRect;
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  // The port is remembered before the world becomes current, so that it can be put back before the
  // world is disposed of. Disposing first would leave the current port pointing at a world that is
  // gone.
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  // Clears the new world's pixels first, so the compared picture does not depend on what its
  // memory held.
  EraseRectArea(&area);
  // Only the first chart's object is passed, although the document now holds two.
  DrawObject(d, object);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_area_made_by_command"));
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
}

TEST_F(ChartArraysCommandTest, ChecksAnswerInOrderAndLeaveNothingBehind) {
  ArrayArg three(kTagLongintArray, std::vector<double>{1, 2, 3});
  ArrayArg two(kTagTextArray, std::vector<std::string>{"a", "b"});
  ArrayArg six(kTagRealArray, std::vector<double>{1, 2, 3, 4, 5, 6});
  ArrayArg five(kTagRealArray, std::vector<double>{1, 2, 3, 4, 5});
  ArrayArg none(kTagRealArray);
  ArrayArg texts(kTagTextArray, std::vector<std::string>{"1", "2", "3", "4", "5", "6"});
  ArrayArg pictures(kTagPictureArray);
  // The hidden area exists before the count, so failing calls must leave
  // the count where it was.
  (void)FromArrays(-1, 80, 2, &three.value, &two.value, &six.value);
  const int32_t handles = GuardedChartHandleCount();
  struct Case {
    const char* what;
    int32_t area;
    int16_t type, orientation;
    TaggedValue *categories, *names, *values;
    int16_t error;
  };
  // The picture array is empty too, yet it answers 35 while the empty real array answers 27: the
  // element type is judged before the count. The six texts have the right count, so their 35 is
  // for type alone. With no series, 3 x 0 = 0 values agree with the empty array, so that 29 comes
  // from the missing series; five values against 3 x 2 = 6 give 29 as well.
  const Case cases[] = {
      {"type 80 cannot be made", -1, 80, 2, &three.value, &two.value, &six.value, 31},
      {"no type 9", -1, 9, 2, &three.value, &two.value, &six.value, 31},
      {"orientation 0", -1, 1, 0, &three.value, &two.value, &six.value, 32},
      {"orientation 4", -1, 1, 4, &three.value, &two.value, &six.value, 32},
      {"categories of pictures", -1, 1, 2, &pictures.value, &two.value, &six.value, 35},
      {"no category", -1, 1, 2, &none.value, &two.value, &six.value, 27},
      {"no series", -1, 1, 2, &three.value, &none.value, &none.value, 29},
      {"values of texts", -1, 1, 2, &three.value, &two.value, &texts.value, 35},
      {"five values for six", -1, 1, 2, &three.value, &two.value, &five.value, 29},
      {"an area that is not open", 4242, 1, 2, &three.value, &two.value, &six.value, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const while the command takes addresses of plain variables, so each row is
    // copied into locals first.
    int32_t area = c.area;
    int16_t type = c.type, orientation = c.orientation;
    const intptr_t result =
        package_.Command(27, {&area, &type, &orientation, c.categories, c.names, c.values}, kChartNoValueResult);
    EXPECT_EQ(result, kChartNoValueResult);
    EXPECT_EQ(package_.LastError(), c.error);
    // Counting inside the loop ties a handle left behind to the row named in the trace.
    EXPECT_EQ(GuardedChartHandleCount(), handles);
  }
  // One check after the loop covers all the refused calls, since a chart made by any of them would
  // still be in the list.
  EXPECT_EQ(ListCount(Hidden()->objects), 0);
}

// Asked to read its data again, the user's refusal answers 20; a yes on a
// chart of arrays (no table) leaves it as it was.
TEST_F(ChartArraysCommandTest, ReloadingAsksFirstWhenToldTo) {
  ArrayArg categories(kTagTextArray, std::vector<std::string>{"x", "y"});
  ArrayArg names(kTagTextArray, std::vector<std::string>{"s"});
  ArrayArg values(kTagRealArray, std::vector<double>{7, 8});
  int32_t id = int32_t(FromArrays(-1, 2, 2, &categories.value, &names.value, &values.value));
  ASSERT_GT(id, 0);
  // Static variables can be used by the host's answer without a capture, so the loop below can
  // change the reply and read the question after the answer is installed.
  static std::string asked;
  static bool yes = false;
  // The question comes in long1 as the address of a Pascal string, and the user's reply goes back
  // in long2, 1 for yes and 0 for no.
  host_.answers[EX_CONFIRM] = [](EntryParamBlock* b) {
    const uint8_t* text = reinterpret_cast<const uint8_t*>(b->long1);
    asked.assign(reinterpret_cast<const char*>(text + 1), text[0]);
    b->long2 = yes ? 1 : 0;
  };
  int32_t area = -1;
  int16_t ask = 1;
  for (bool answer : {false, true}) {
    yes = answer;
    // Cleared in each round, so the second round cannot pass on the question left from the first.
    asked.clear();
    package_.Command(29, {&area, &id, &ask});
    EXPECT_EQ(package_.LastError(), answer ? 0 : 20);
    EXPECT_FALSE(asked.empty());
  }
  Handle object = FindObjectById(false, id, Hidden()->objects);
  ASSERT_NE(object, nullptr);
  Handle chart = SlotHandle(SlotIn(object, kChartRecordSlot));
  // Read after both the refusal and the yes, so neither may have altered the values.
  EXPECT_EQ(ListNumbers(SeriesValues(SlotHandle(::Bytes(chart) + kChartSeriesList), 1)), (std::vector<double>{7, 8}));
}

TEST_F(ChartArraysCommandTest, ANearlyFullStackStopsTheCreationCommands) {
  ArrayArg three(kTagLongintArray, std::vector<double>{1, 2, 3});
  ArrayArg two(kTagTextArray, std::vector<std::string>{"a", "b"});
  ArrayArg six(kTagRealArray, std::vector<double>{1, 2, 3, 4, 5, 6});
  int32_t area = -1;
  int16_t table = 1;
  // One byte under the limit. Together with the 18000 further down this pins the guard to "less
  // than 18000" and not "18000 or less".
  gStackLeft = 17999;
  EXPECT_EQ(FromArrays(-1, 1, 2, &three.value, &two.value, &six.value), kChartNoValueResult);
  // The host's -9996 seen as an unsigned 16-bit number: 65536 - 9996 = 55540.
  EXPECT_EQ(uint16_t(package_.LastError()), 55540);
  // Command 500 reports the same shortage differently: the error is its result and the last error
  // stays 0, whereas command 27 returns no value and sets the last error.
  EXPECT_EQ(package_.Command(500, {&area, &table}), -9996);
  EXPECT_EQ(package_.LastError(), 0);
  gStackLeft = 18000;
  EXPECT_GT(FromArrays(-1, 1, 2, &three.value, &two.value, &six.value), 0);
  // A host without forms opens none: the creation form answers as a cancel.
  EXPECT_EQ(package_.Command(500, {&area, &table}), kChartCancelled);
}

TEST(ChartFieldElementTest, ElementsNamingFieldsAreReadAsSixteenBits) {
  struct Case {
    uint8_t tag;
    double element;
    int16_t field;
  };
  const Case cases[] = {{kTagRealArray, 2.6, 3},          {kTagRealArray, 2.5, 3},      {kTagRealArray, -2.5, -3},
                        {kTagRealArray, 40000.0, 32767},   {kTagRealArray, -1e9, -32768}, {kTagLongintArray, 70000, 32767},
                        {kTagLongintArray, -70000, -32768}, {kTagIntegerArray, 12, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    ArrayArg a(c.tag, std::vector<double>{c.element});
    EXPECT_EQ(FieldNumberOfElement(&a.value, 1), c.field);
  }
}

// The package over the real host and a table of three people: names a, b,
// a with salaries 1, 2, 3 and three different birth dates.
class ChartRecordsCommandTest : public ChartPeopleTest {
 protected:
  // The records are saved and selected before the package starts. Its init call fills data_, the
  // handle that every later call hands back to the entry. If a check here fails the test body is
  // skipped, but TearDown still runs.
  void SetUp() override {
    ChartPeopleTest::SetUp();
    ASSERT_EQ(SaveChartPeople(), 0);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    program_ = OpenProgramResources();
    PackInitBlock init{kPackHostVersion, 20, 3, HostEntryDispatch, 0};
    ChartAreaEntry(kPackInit, &init, &data_, nullptr);
    ASSERT_NE(data_, nullptr);
  }
  // The package is torn down first, then the resource file is closed, and the base fixture goes
  // last. program_ stays -1 when SetUp stopped before opening the file, and the close is then
  // skipped.
  void TearDown() override {
    ChartAreaEntry(kPackTeardown, nullptr, &data_, nullptr);
    if (program_ >= 0) CloseResourceFile(program_);
    QueriesTest::TearDown();
  }
  // A null pointer is added after the last parameter to end the list. The result starts at 0,
  // which is what comes back if a command writes none.
  intptr_t Run(int16_t command, std::vector<void*> parameters) {
    parameters.push_back(nullptr);
    intptr_t result = 0;
    ChartAreaEntry(command, parameters.data(), &data_, &result);
    return result;
  }
  // Command 13 fills the text buffer and returns the code. Only the code is kept, cut to 16 bits,
  // so negative host errors keep their sign.
  int16_t LastError() {
    Str255 text;
    return int16_t(Run(13, {text}));
  }
  // Follows the package's handle anew on each call, since the block behind a handle can move
  // between commands. An id with no object gives null, which callers check before reading the
  // record.
  Handle ChartOf(intptr_t id) {
    ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*data_);
    Handle object = FindObjectById(false, int32_t(id), DocumentRecord(g->defaultDocument)->objects);
    return object == nullptr ? nullptr : SlotHandle(SlotIn(object, kChartRecordSlot));
  }
  // Command 26 with a series array.
  intptr_t FromRecords(int16_t group, int16_t table, int16_t categoryField, TaggedValue* fields) {
    int32_t area = -1;
    int16_t type = 1, orientation = 2;
    return Run(26, {&area, &type, &orientation, &group, &table, &categoryField, fields});
  }

  Handle data_ = nullptr;
  int16_t program_ = -1;
};

TEST_F(ChartRecordsCommandTest, RecordsMakeAChartGroupedByCategoryOrOnePerRecord) {
  ArrayArg salary(kTagIntegerArray, std::vector<double>{kSalary});
  const intptr_t grouped = FromRecords(1, kPeople, kName, &salary.value);
  ASSERT_EQ(LastError(), 0);
  Handle chart = ChartOf(grouped);
  ASSERT_NE(chart, nullptr);
  Handle categories = SlotHandle(::Bytes(chart) + kChartCategories);
  ASSERT_EQ(ValueListCount(categories), 2);
  EXPECT_EQ(ListText(categories, 1) + ListText(categories, 2), "ab");
  // Grouping adds up the salaries per name: a has 1 + 3 = 4 and b has 2.
  EXPECT_EQ(ListNumbers(SeriesValues(SlotHandle(::Bytes(chart) + kChartSeriesList), 1)), (std::vector<double>{4, 2}));
  EXPECT_EQ(ListText(SlotHandle(::Bytes(chart) + kChartSeriesNames), 1), "Salary");
  EXPECT_EQ(S16(::Bytes(chart), kChartSourceTable), kPeople);

  const intptr_t plain = FromRecords(0, kPeople, kName, &salary.value);
  ASSERT_EQ(LastError(), 0);
  EXPECT_EQ(plain, grouped + 1);
  // Ungrouped, the second a is not joined to the first, so the three salaries stand in record
  // order.
  EXPECT_EQ(ListNumbers(SeriesValues(SlotHandle(::Bytes(ChartOf(plain)) + kChartSeriesList), 1)),
            (std::vector<double>{1, 2, 3}));
}

TEST_F(ChartRecordsCommandTest, RecordChecksRefuseTablesFieldsAndArrays) {
  ArrayArg salary(kTagIntegerArray, std::vector<double>{kSalary});
  (void)FromRecords(1, kPeople, kName, &salary.value);  // the hidden area exists before the count
  const int32_t handles = GuardedChartHandleCount();
  ArrayArg empty(kTagRealArray);
  ArrayArg texts(kTagTextArray, std::vector<std::string>{"2"});
  // 2.6 rounds to 3, so this array is used below to show that a fractional element still names a
  // field.
  ArrayArg rounded(kTagRealArray, std::vector<double>{2.6});  // field 3, a date: values may be dates
  ArrayArg tooFar(kTagRealArray, std::vector<double>{40000.0});
  ArrayArg notes(kTagLongintArray, std::vector<double>{kNotesText});
  struct Case {
    const char* what;
    int16_t table, categoryField;
    TaggedValue* fields;
    int16_t error;
  };
  // The text array holds "2", which looks like a field number, but its type alone refuses it with
  // 35. 40000.0 is held to 32767, and as the table has no such field the answer is 7, the same as
  // for category field 0.
  const Case cases[] = {
      {"table 0", 0, kName, &salary.value, 6},
      {"a table past the last", 99, kName, &salary.value, 6},
      {"category field 0", kPeople, 0, &salary.value, 7},
      {"a subtable gives no categories", kPeople, kKids, &salary.value, 33},
      {"a text array", kPeople, kName, &texts.value, 35},
      {"no series field", kPeople, kName, &empty.value, 29},
      {"40000.0 is field 32767", kPeople, kName, &tooFar.value, 7},
      {"text gives no values", kPeople, kName, &notes.value, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FromRecords(1, c.table, c.categoryField, c.fields), kChartNoValueResult);
    EXPECT_EQ(LastError(), c.error);
    EXPECT_EQ(GuardedChartHandleCount(), handles);
  }
  EXPECT_GT(FromRecords(1, kPeople, kName, &rounded.value), 0);
  EXPECT_EQ(LastError(), 0);
  // An empty selection: 65, and nothing made.
  SelectRecords({});
  // Counted again because the chart made just above keeps handles of its own, so the earlier count
  // no longer applies.
  const int32_t before = GuardedChartHandleCount();
  EXPECT_EQ(FromRecords(1, kPeople, kName, &salary.value), kChartNoValueResult);
  EXPECT_EQ(LastError(), 65);
  EXPECT_EQ(GuardedChartHandleCount(), before);
}

TEST_F(ChartRecordsCommandTest, AProcessWithItsStackNearlyUsedMakesNoChart) {
  // The running process's stack ends 12000 bytes below this frame: the
  // host's own answer to code 255 is below the 18000 bytes asked for.
  volatile char here = 0;
  ProcessRecord process;
  // The stack grows downwards, so the room left is the distance from the current frame down to
  // stackLow. Deeper calls are left with less than these 12000 bytes.
  process.stackLow = const_cast<char*>(&here) - 12000;
  ProcessRecord* const saved = runningRecord;
  // The record is a local of this test, so runningRecord must not point at it once the test
  // returns. The results are kept in variables and the saved record is put back before anything is
  // judged.
  runningRecord = &process;
  ArrayArg salary(kTagIntegerArray, std::vector<double>{kSalary});
  const intptr_t made = FromRecords(1, kPeople, kName, &salary.value);
  const int16_t error = LastError();
  int32_t area = -1;
  int16_t table = kPeople;
  const intptr_t form = Run(500, {&area, &table});
  const int16_t formError = LastError();
  runningRecord = saved;
  EXPECT_EQ(made, kChartNoValueResult);
  EXPECT_EQ(uint16_t(error), 55540);
  EXPECT_EQ(form, -9996);
  EXPECT_EQ(formError, 0);
  // With the whole stack again the same call makes its chart.
  EXPECT_GT(FromRecords(1, kPeople, kName, &salary.value), 0);
}

TEST_F(ChartRecordsCommandTest, ACrossTabulationMakesOneSeriesPerDistinctValue) {
  int32_t area = -1;
  int16_t type = 1, orientation = 2, flag = 0, table = kPeople;
  int16_t categoryField = kName, seriesField = kBorn, valueField = kSalary;
  // Both flags are 0 and share one variable. The three fields follow the table in the order
  // category, series, value.
  const intptr_t id = Run(28, {&area, &type, &orientation, &flag, &flag, &table, &categoryField, &seriesField,
                               &valueField});
  ASSERT_EQ(LastError(), 0);
  Handle chart = ChartOf(id);
  ASSERT_NE(chart, nullptr);
  Handle categories = SlotHandle(::Bytes(chart) + kChartCategories);
  EXPECT_EQ(ListText(categories, 1) + ListText(categories, 2), "ab");
  Handle series = SlotHandle(::Bytes(chart) + kChartSeriesList);
  // The three people have three different birth dates, and each distinct date becomes a series.
  ASSERT_EQ(SeriesCount(series), 3);
  // Each series has one value per name, a then b. A salary lands where its record's name and date
  // meet, and a pair without a record gives 0: the first person, a with 1, makes {1, 0}.
  EXPECT_EQ(ListNumbers(SeriesValues(series, 1)), (std::vector<double>{1, 0}));
  EXPECT_EQ(ListNumbers(SeriesValues(series, 2)), (std::vector<double>{0, 2}));
  EXPECT_EQ(ListNumbers(SeriesValues(series, 3)), (std::vector<double>{3, 0}));
  // The value field must give numbers: a name does not.
  valueField = kName;
  EXPECT_EQ(Run(28, {&area, &type, &orientation, &flag, &flag, &table, &categoryField, &seriesField, &valueField}),
            kChartNoValueResult);
  EXPECT_EQ(LastError(), 34);
}

// Command 29 reads a chart's records again as the chart was made: grouped
// by category, one category per record, or cross-tabulated; a chart of
// arrays has no table and stays as it is.
TEST_F(ChartRecordsCommandTest, AChartReadsItsRecordsAgainAsItWasMade) {
  ArrayArg salary(kTagIntegerArray, std::vector<double>{kSalary});
  // All four charts are made before the table changes, so whatever differs after command 29 comes
  // from reading again.
  const intptr_t grouped = FromRecords(1, kPeople, kName, &salary.value);
  const intptr_t plain = FromRecords(0, kPeople, kName, &salary.value);
  int32_t area = -1;
  int16_t type = 1, orientation = 2, flag = 0, table = kPeople;
  int16_t categoryField = kName, seriesField = kBorn, valueField = kSalary;
  const intptr_t crossed = Run(28, {&area, &type, &orientation, &flag, &flag, &table, &categoryField, &seriesField,
                                    &valueField});
  ArrayArg categories(kTagTextArray, std::vector<std::string>{"x", "y"});
  ArrayArg names(kTagTextArray, std::vector<std::string>{"s"});
  ArrayArg values(kTagRealArray, std::vector<double>{7, 8});
  const intptr_t arrays = Run(27, {&area, &type, &orientation, &categories.value, &names.value, &values.value});
  ASSERT_EQ(LastError(), 0);
  // Adds a fourth record named b with salary 5. Its birth date is new to the table, so the
  // cross-tabulated chart must gain a series as well as a value.
  ASSERT_EQ(RunDirectoryScope([&] {
              Person p = MakePerson(40);
              p.name = "b";
              p.salary = 5;
              std::vector<uint8_t> form = Stored(p);
              int32_t record = kNewRecord;
              return SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()));
            }),
            0);
  // The selection is taken again after the save so that it includes the new record.
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  // With 0 no question is put to the user, unlike the 1 used in the test of the refusal.
  int16_t ask = 0;
  for (intptr_t id : {grouped, plain, crossed, arrays}) {
    int32_t chart = int32_t(id);
    Run(29, {&area, &chart, &ask});
    EXPECT_EQ(LastError(), 0) << id;
  }
  // Looks the chart and its series list up afresh for each use, because reading again may have
  // replaced the lists.
  auto seriesOf = [&](intptr_t id) { return SlotHandle(::Bytes(ChartOf(id)) + kChartSeriesList); };
  // a stays at 1 + 3 = 4, while b becomes 2 + 5 = 7.
  EXPECT_EQ(ListNumbers(SeriesValues(seriesOf(grouped), 1)), (std::vector<double>{4, 7}));
  EXPECT_EQ(ListText(SlotHandle(::Bytes(ChartOf(grouped)) + kChartSeriesNames), 1), "Salary");
  EXPECT_EQ(ListNumbers(SeriesValues(seriesOf(plain), 1)), (std::vector<double>{1, 2, 3, 5}));
  ASSERT_EQ(SeriesCount(seriesOf(crossed)), 4);
  // The new date belongs to b alone, so a has 0 and b has 5.
  EXPECT_EQ(ListNumbers(SeriesValues(seriesOf(crossed), 4)), (std::vector<double>{0, 5}));
  EXPECT_EQ(ListNumbers(SeriesValues(seriesOf(arrays), 1)), (std::vector<double>{7, 8}));
  // A reference that is not a chart is refused before anything is read.
  int32_t none = 999;
  Run(29, {&area, &none, &ask});
  EXPECT_EQ(LastError(), 12);
}

// A polar chart of the table's records on the hidden area: each record a
// point whose radius and angle are its salary (1, 2, 3, 120 and 240),
// drawn off-screen as the area shows it.
TEST_F(ChartRecordsCommandTest, RecordsMakeAPolarChartOnTheHiddenArea) {
  ASSERT_EQ(RunDirectoryScope([&] {
              for (int32_t salary : {120, 240}) {
                Person p = MakePerson(salary);
                p.name = "c";
                p.salary = salary;
                std::vector<uint8_t> form = Stored(p);
                int32_t record = kNewRecord;
                // The lambda stops at the first failed save and hands its error out to the check.
                // Both returns must have the same type for the lambda's result type to be deduced,
                // which is why the last one is written OSErr(0).
                if (OSErr err = SaveStoredForm(kPeople, &record, form.data(), int32_t(form.size()))) return err;
              }
              return OSErr(0);
            }),
            0);
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  // The salary field is named twice so that one number serves as both radius and angle.
  ArrayArg pair(kTagIntegerArray, std::vector<double>{kSalary, kSalary});
  int32_t area = -1;
  // Group 0 keeps every record as its own point. Grouped by name, the two records called c would
  // merge into 120 + 240 = 360.
  int16_t type = 7, orientation = 2, group = 0, table = kPeople, category = kName;
  const intptr_t id = Run(26, {&area, &type, &orientation, &group, &table, &category, &pair.value});
  ASSERT_EQ(LastError(), 0);
  Handle chart = ChartOf(id);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(::Bytes(chart)[kChartType], 7);
  ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*data_);
  ChartDocument* d = DocumentRecord(g->defaultDocument);
  Handle object = FindObjectById(false, int32_t(id), d->objects);
  const Rect page = d->areaRect;
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &page, nullptr, nullptr, 0), 0);
  const GrafPtr saved = CurrentPort();
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&page);
  DrawObject(d, object);
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES,
                                     "chart_polar_made_by_command"));
  SetCurrentPort(saved);
  DisposeOffscreenWorld(world);
}

}  // namespace
