// The creation form of a new chart and the small link, reference and
// format forms, run by a scripted dialog host over a real table of three
// people (name, salary, birth date): the pairs of an XY chart and the
// message that asks for a partner, the X, Y and Z targets filled in turn,
// the type checks, styles kept or reset by the gallery, formulas and
// clipboard columns in the series list, cancelling, command 500 making the
// chosen chart; links merged by name or listed in chain order, the field
// and format choosers, and a clipboard table read without changing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_data_sources.h"
#include "chart/chart_entry.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_text_table.h"
#include "chart/forms/chart_creation_dialog.h"
#include "chart/forms/chart_link_dialogs.h"
#include "language/tokens/symbols.h"
#include "platform/gfx/surface.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/golden_images.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/pack_init_block.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/ui/clipboard_store.h"
#include "tests/chart/forms/scripted_dialogs.h"
#include "tests/chart/engine/chart_people_fixture.h"

using namespace chart_layout;
using scripted_dialogs::Dialogs;
using scripted_dialogs::Step;

namespace {

// The code that the creation form, command 500 and NewChart return when the form ends without OK.
constexpr int16_t kChartCancelledForm = 20;

// Tests queue their steps first and then run the form, which consumes them in order; when the
// steps run out, the form is cancelled. Expectations placed inside a step see the form while it is
// open, and those after Run see its results.
class CreationFormTest : public ChartPeopleTest {
 protected:
  void SetUp() override {
    ChartPeopleTest::SetUp();
    // The records are saved and selected up front because the series are built from them. Three
    // people share two names, which is why grouping by name gives two categories throughout.
    ASSERT_EQ(SaveChartPeople(), 0);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
    ClearClipboard();
    dialogs_.next = HostEntryDispatch;
    // Must be set before kPackInit hands over Dialogs::Entry, a plain function that finds its
    // script through this pointer.
    Dialogs::Current() = &dialogs_;
    program_ = OpenProgramResources();
    // Formulas are read with the language's symbols.
    ASSERT_EQ(LoadLanguageSymbols(), 0);
    PackInitBlock init{kPackHostVersion, 20, 3, Dialogs::Entry, 0};
    ChartAreaEntry(kPackInit, &init, &data_, nullptr);
    ASSERT_NE(data_, nullptr);
    // Asked for after kPackInit, which sets up data_ and the globals that the default document
    // belongs to.
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override {
    // The plug-in is torn down while the scripted host and the program's resources are still in
    // place, the reverse of the order in SetUp.
    ChartAreaEntry(kPackTeardown, nullptr, &data_, nullptr);
    Dialogs::Current() = nullptr;
    // TearDown also runs after a SetUp that stopped early; program_ is then still -1 and there is
    // nothing to close.
    if (program_ >= 0) CloseResourceFile(program_);
    ClearClipboard();
    QueriesTest::TearDown();
  }
  // The user action runs first and the hit is reported to the form after it, so the form finds the
  // objects already changed. An empty hit is used for steps that just act or check.
  void Queue(std::function<void()> user, const std::string& hit = "") { dialogs_.steps.push_back({user, hit}); }
  void Hit(const std::string& hit) { dialogs_.steps.push_back({nullptr, hit}); }
  // The two flags end the form as accepted; a cancelling step passes true for both.
  void Accept() { dialogs_.steps.push_back({nullptr, "vOK", true, false}); }
  // The gallery's type button, then the data page.
  void ChooseType(char letter) {
    Hit(std::string("type") + letter);
    // Select changes the tab's value, and the "vTab" hit is what makes the form act on it. Page 1
    // is the gallery, 2 the styles and 3 the data.
    Queue([this] { dialogs_.Select("vTab", 3); }, "vTab");
  }
  void DoubleClickField(int32_t line) {
    Queue([this, line] { dialogs_.DoubleClick("vListF", line); });
  }
  // Runs the form; the lists are kept for the test and freed at its end.
  int16_t Run(ChartCreationChoice* choice) {
    return ChartCreationDialog(d_, choice, &series_, &categories_, &names_);
  }
  // Runs after cancelled forms and failed setups too, when all three handles are still null.
  ~CreationFormTest() override {
    DisposeSeriesList(nullptr, &series_);
    DisposeValueList(&categories_);
    DisposeValueList(&names_);
  }
  // Looking up a name the form has not touched adds an empty object, so a misspelt name reads as
  // disabled or empty instead of failing.
  int32_t Enabled(const std::string& name) { return dialogs_.objects[name].enabled; }
  std::string Text(const std::string& name) { return dialogs_.objects[name].text; }
  // Reads the wording from the string list, so the tests depend on the message's index and not on
  // its text.
  std::string Message(int16_t item) {
    Str255 s;
    GetIndexedString(s, 14512, item);
    return ToText(s);
  }
  // A source is a field number for table data, a column number for clipboard data, and 0 for a
  // formula. Series are numbered from 1.
  std::vector<int16_t> Sources() {
    std::vector<int16_t> out;
    for (int16_t s = 1; s <= SeriesCount(series_); ++s) out.push_back(S16(SeriesEntry(series_, s), kSeriesSource));
    return out;
  }
  std::vector<double> Values(int16_t s) {
    std::vector<double> out;
    Handle list = SeriesValues(series_, s);
    for (int32_t n = 1; n <= ValueListCount(list); ++n) out.push_back(GetSeriesValue(nullptr, 0, n, list));
    return out;
  }

  Dialogs dialogs_;
  Handle data_ = nullptr;
  int16_t program_ = -1;
  ChartDocument* d_ = nullptr;
  Handle series_ = nullptr, categories_ = nullptr, names_ = nullptr;
};

TEST_F(CreationFormTest, XYPairsAskForTheirPartnerBeforeOKIsOffered) {
  ChooseType('E');
  DoubleClickField(1);  // the name: X
  // The series of an XY chart come in pairs, so one field in the X list leaves a pair open and
  // must keep OK off.
  DoubleClickField(2);  // salary: the X list
  // Set at the end of the queued step. If the form ended before reaching that step, its
  // expectations would be skipped without a failure, and this flag shows it.
  bool checked = false;
  Queue([&] {
    EXPECT_EQ(Enabled("vOK"), 0);
    EXPECT_EQ(Text("vMessage"), Message(21));
    // The double-click is handled before it returns, so the lines after it already see the
    // completed pair.
    dialogs_.DoubleClick("vListF", 3);  // birth date: its Y partner
    EXPECT_EQ(Enabled("vOK"), 1);
    EXPECT_EQ(Text("vMessage"), "");
    checked = true;
  });
  Accept();
  ChartCreationChoice choice;
  choice.table = kPeople;
  ASSERT_EQ(Run(&choice), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialogs_.openedName, "ct_GraphCreation");
  EXPECT_EQ(choice.type, 8);
  EXPECT_EQ(choice.x, kName);
  // The series alternate X1, Y1.
  EXPECT_EQ(Sources(), (std::vector<int16_t>{kSalary, kBorn}));
  EXPECT_EQ(Values(1), (std::vector<double>{4, 2}));  // grouped by name
  EXPECT_EQ(ValueListCount(categories_), 2);
}

TEST_F(CreationFormTest, ThreeDTargetsFillInTurnAndTheLastOneIsReplaced) {
  ChooseType('G');
  for (int32_t line : {1, 2, 3}) DoubleClickField(line);
  Queue([&] {
    EXPECT_EQ(Text("vXAxis"), "[Table1]Name");
    EXPECT_EQ(Text("vYAxis"), "[Table1]Salary");
    EXPECT_EQ(Text("vZAxis"), "[Table1]Born");
    // With all three targets filled, a fourth field has no free place and replaces Z: Born gives
    // way to Salary, which Y holds as well. The same field may thus serve two targets.
    dialogs_.DoubleClick("vListF", 2);
  });
  Accept();
  ChartCreationChoice choice;
  choice.table = kPeople;
  ASSERT_EQ(Run(&choice), 0);
  EXPECT_EQ(Text("vZAxis"), "[Table1]Salary");
  EXPECT_EQ(choice.type, 100);
  EXPECT_EQ((std::vector<int16_t>{choice.x, choice.y, choice.z}), (std::vector<int16_t>{kName, kSalary, kSalary}));
  // One category per name, one series per salary.
  EXPECT_EQ(ValueListCount(categories_), 2);
  // The three salaries differ, so there are three series although there are just two names.
  EXPECT_EQ(SeriesCount(series_), 3);
}

TEST_F(CreationFormTest, ATargetRefusesAFieldOfTheWrongTypeAndADropChoosesItsTarget) {
  ChooseType('C');  // pie: its value must be a number
  DoubleClickField(1);
  // Name has taken X, so the date is offered to Y. It is refused and Y stays empty, which keeps OK
  // off.
  DoubleClickField(3);  // a date
  Queue([&] {
    EXPECT_EQ(Text("vYAxis"), "");
    EXPECT_EQ(Enabled("vOK"), 0);
    // A drop names its own target, so it does not depend on which one is next in turn.
    dialogs_.Drop("vListF", 2, "vYAxis");
    EXPECT_EQ(Text("vYAxis"), "[Table1]Salary");
  });
  Accept();
  ChartCreationChoice choice;
  choice.table = kPeople;
  ASSERT_EQ(Run(&choice), 0);
  EXPECT_EQ(Sources(), (std::vector<int16_t>{kSalary}));
}

// Every picture the gallery and the style page show is in the program's
// resources and draws: one row per type, its styles left to right.
TEST_F(CreationFormTest, EveryGalleryAndStylePictureDraws) {
  // The order within a row is the order of the styles, not of the numbers, so 14580 stands before
  // 14569.
  const std::vector<std::vector<int16_t>> rows = {
      {14550, 14551, 14552, 14553, 14554, 14555},
      {14556, 14557, 14558, 14559, 14560, 14561, 14562, 14563},
      {14564}, {14565, 14566, 14567}, {14568}, {14580, 14569},
      {14570, 14571}, {14572}, {14573}, {14574, 14575}, {14576, 14577}, {14578, 14579}};
  // Twelve rows of 36 and up to eight columns of 52 make a world 432 high and 416 wide. Each
  // picture is drawn 48 by 32, leaving a margin of 2 around it.
  const Rect bounds{0, 0, int16_t(rows.size() * 36), 8 * 52};
  GrafPtr world = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < rows[r].size(); ++k) {
      Handle picture = FetchResource(FourCC("PICT"), rows[r][k]);
      ASSERT_NE(picture, nullptr) << rows[r][k];
      const int16_t top = int16_t(r * 36 + 2), left = int16_t(k * 52 + 2);
      const Rect at{top, left, int16_t(top + 32), int16_t(left + 48)};
      EXPECT_EQ(DrawPictureInRect(reinterpret_cast<PicHandle>(picture), &at), 0) << rows[r][k];
    }
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(world), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, "chart_creation_pictures"));
  DisposeOffscreenWorld(world);
}

TEST_F(CreationFormTest, TheGalleryResetsAStyleTheNewTypeLacks) {
  struct Case {
    const char* what;
    char first, second;
    int16_t style, kept;
  };
  // The area type has no style 5, so it falls back to 1. The column type does have a style 3, so
  // the line chart's choice survives the change.
  const Case cases[] = {{"column style 5, then area", 'A', 'D', 5, 1}, {"area, then column", 'D', 'A', 1, 1},
                        {"line style 3, then column", 'B', 'A', 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Button values from the previous case would otherwise still be there when this one is
    // checked.
    dialogs_.objects.clear();
    Hit(std::string("type") + c.first);
    Queue([this] { dialogs_.Select("vTab", 2); }, "vTab");
    // '@' comes just before 'A', so style 5 becomes '@' + 5 = 'E' and the button "stylE".
    Hit(std::string("styl") + char('@' + c.style));
    Queue([this] { dialogs_.Select("vTab", 1); }, "vTab");
    Hit(std::string("type") + c.second);
    ChartCreationChoice choice;
    // No step accepts, so the form is cancelled when the script runs out. The choice still carries
    // the style, which is what the test reads.
    EXPECT_EQ(Run(&choice), kChartCancelledForm);
    EXPECT_EQ(choice.style, c.kept);
    if (c.kept == 1 && c.style != 1) {  // the button of the style left goes off
      EXPECT_EQ(dialogs_.objects[std::string("styl") + char('@' + c.style)].value, 0);
      EXPECT_EQ(dialogs_.objects["stylA"].value, 1);
    }
  }
}

TEST_F(CreationFormTest, CancellingGivesTwentyAndNoLists) {
  // The first pass cancels by button after a field has been chosen, the second by an empty script.
  // Both must leave the three lists null.
  for (bool scripted : {true, false}) {
    SCOPED_TRACE(scripted);
    if (scripted) {
      DoubleClickField(1);
      dialogs_.steps.push_back({nullptr, "vCancel", true, true});
    }
    ChartCreationChoice choice;
    EXPECT_EQ(Run(&choice), kChartCancelledForm);
    EXPECT_EQ(series_, nullptr);
    EXPECT_EQ(categories_, nullptr);
    EXPECT_EQ(names_, nullptr);
  }
  EXPECT_EQ(dialogs_.closed, 2);
}

TEST_F(CreationFormTest, AClipboardColumnReachesTheSeriesAsItsNumber) {
  // Three columns with a title row and two data rows. The extra line ends must not count as rows,
  // nor be stripped from the clipboard itself.
  const std::string table = "Who\tSold\tKept\rx\t1\t2\ry\t3\t4\r\r\n";
  // An empty clipboard, a single column, and titles with no row under them: in each case the
  // clipboard box must stay disabled.
  for (const char* unusable : {"", "one column\r1\r", "a\tb\r"}) {
    SCOPED_TRACE(unusable);
    ClearClipboard();
    if (*unusable) {
      ASSERT_EQ(WriteClipboard(int32_t(std::strlen(unusable)), FourCC("TEXT"), unusable), 0);
    }
    ChartCreationChoice choice;
    EXPECT_EQ(Run(&choice), kChartCancelledForm);
    EXPECT_EQ(Enabled("vClip"), 0);
  }
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(int32_t(table.size()), FourCC("TEXT"), table.data()), 0);
  ChooseType('A');
  // Once the box is on, the field list shows the column titles in place of the table's fields, and
  // the table list is disabled.
  Queue([this] { dialogs_.Toggle("vClip"); }, "vClip");
  Queue([&] {
    EXPECT_EQ(dialogs_.Texts("vListF"), (std::vector<std::string>{"Who", "Sold", "Kept"}));
    dialogs_.DoubleClick("vListF", 1);
    dialogs_.DoubleClick("vListF", 3);
  });
  Accept();
  ChartCreationChoice choice;
  ASSERT_EQ(Run(&choice), 0);
  EXPECT_EQ(Enabled("vClip"), 1);
  EXPECT_EQ(Enabled("vListT"), 0);
  EXPECT_TRUE(choice.fromClipboard);
  // The series keeps the column number, 3 for "Kept", whose cells 2 and 4 are the values checked
  // next.
  EXPECT_EQ(Sources(), (std::vector<int16_t>{3}));
  EXPECT_EQ(Values(1), (std::vector<double>{2, 4}));
  EXPECT_EQ(ValueListCount(categories_), 2);
  // The clipboard keeps its own text, line ends and all.
  Handle text = AllocHandle(0);
  int32_t offset = 0;
  EXPECT_EQ(ReadClipboard(text, FourCC("TEXT"), &offset), int32_t(table.size()));
  EXPECT_EQ(std::string(*text, size_t(HandleByteSize(text))), table);
  FreeHandle(text);
}

TEST_F(CreationFormTest, AThreeDChartCrossTabulatesClipboardColumns) {
  const std::string table = "Region\tYear\tAmount\rN\t96\t1\rS\t96\t2\rN\t97\t4\rN\t96\t8\r";
  ASSERT_EQ(WriteClipboard(int32_t(table.size()), FourCC("TEXT"), table.data()), 0);
  ChooseType('J');
  Queue([this] { dialogs_.Toggle("vClip"); }, "vClip");
  for (int32_t line : {1, 2, 3}) DoubleClickField(line);
  Accept();
  ChartCreationChoice choice;
  ASSERT_EQ(Run(&choice), 0);
  EXPECT_EQ(choice.type, 103);
  EXPECT_EQ((std::vector<int16_t>{choice.x, choice.y, choice.z}), (std::vector<int16_t>{1, 2, 3}));
  // Regions N and S by years 96 and 97; N in 96 adds 1 and 8.
  EXPECT_EQ(ValueListCount(categories_), 2);
  ASSERT_EQ(SeriesCount(series_), 2);
  // Each series is one year, with its values in region order. For 96, N has 1 + 8 = 9 and S has 2.
  // For 97, N has 4 and S has no row, which gives 0 and not a missing value.
  EXPECT_EQ(Values(1), (std::vector<double>{9, 2}));
  EXPECT_EQ(Values(2), (std::vector<double>{4, 0}));
}

TEST_F(CreationFormTest, AFormulaSeriesIsFieldZeroWithItsText) {
  ChooseType('A');
  DoubleClickField(1);
  dialogs_.formula = "1+1";
  Hit("vFormula");
  bool checked = false;
  Queue([&] {
    EXPECT_EQ(dialogs_.Texts("vListYAxis"), (std::vector<std::string>{"1+1"}));
    // The Y list has a parallel list of references, where a formula is marked -1. The two must
    // stay the same length, so a deletion has to remove the line from both.
    EXPECT_EQ(dialogs_.objects["vListYRefs"].numbers, (std::vector<int32_t>{-1}));
    EXPECT_EQ(Enabled("vOK"), 1);
    // A selected line is deleted from both lists.
    dialogs_.Select("vListYAxis", 1);
  }, "vDelList");
  Queue([&] {
    EXPECT_EQ(dialogs_.Texts("vListYAxis").size(), 0u);
    EXPECT_EQ(dialogs_.objects["vListYRefs"].numbers.size(), 0u);
    EXPECT_EQ(Enabled("vOK"), 0);
    // This step also presses the formula button again once the list is empty, so the accepted form
    // has exactly one series.
    checked = true;
  }, "vFormula");
  Accept();
  ChartCreationChoice choice;
  choice.table = kPeople;
  // Kept in a variable so that the flag is checked before a failing error code stops the test.
  const int16_t error = Run(&choice);
  EXPECT_TRUE(checked);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(SeriesCount(series_), 1);
  const uint8_t* entry = SeriesEntry(series_, 1);
  // The -1 used in the form's reference list becomes source 0 in the series.
  EXPECT_EQ(S16(entry, kSeriesSource), 0);
  Handle formula = SlotHandle(entry + kSeriesName);
  ASSERT_NE(formula, nullptr);
  // The formula is stored as bare characters with neither length byte nor terminator, so its
  // length comes from the handle's size.
  EXPECT_EQ(std::string(*formula, size_t(HandleByteSize(formula))), "1+1");
  // The formula is worked out for each record and summed by group: two records share one name,
  // giving 2 + 2 = 4, and the other name has one, giving 2.
  EXPECT_EQ(Values(1), (std::vector<double>{4, 2}));  // 2 a record, grouped by name
}

TEST_F(CreationFormTest, CommandFiveHundredMakesTheChosenChart) {
  ChooseType('D');
  DoubleClickField(1);
  DoubleClickField(2);
  Accept();
  int32_t area = -1;
  int16_t table = kPeople;
  // Parameters are passed by address, with a null closing the array.
  void* parameters[] = {&area, &table, nullptr};
  intptr_t result = -1;
  ChartAreaEntry(500, parameters, &data_, &result);
  EXPECT_EQ(result, 0);
  ChartGlobals* g = reinterpret_cast<ChartGlobals*>(*data_);
  // The command puts its chart on the default document recorded in the globals, so the test looks
  // there.
  ChartDocument* hidden = DocumentRecord(g->defaultDocument);
  ASSERT_NE(hidden, nullptr);
  ASSERT_EQ(ListCount(hidden->objects), 1);
  // The page's list holds objects, and the chart's own record hangs from a slot inside the object,
  // hence the two steps.
  Handle chart = SlotHandle(SlotIn(ListEntry(hidden->objects, 1), kChartRecordSlot));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(::Bytes(chart)[0], 1);  // an area chart
  EXPECT_EQ(S16(::Bytes(chart), kChartSourceTable), kPeople);
  EXPECT_EQ(ValueListCount(SlotHandle(::Bytes(chart) + kChartCategories)), 2);
  // With nothing scripted the form cancels and no chart is made.
  result = -1;
  ChartAreaEntry(500, parameters, &data_, &result);
  EXPECT_EQ(result, kChartCancelledForm);
  EXPECT_EQ(ListCount(hidden->objects), 1);
}

TEST_F(CreationFormTest, TheChartMenusNewChartRunsTheFormOnTheFirstTable) {
  ChooseType('B');
  DoubleClickField(1);
  DoubleClickField(2);
  Hit("vTab");  // any tab but the styles goes back to the gallery
  // Choosing the same type again after visiting the data page must not drop the fields already
  // picked; the two categories checked below depend on them.
  Hit("typeB");
  Accept();
  ASSERT_EQ(NewChart(d_, false), 0);
  ASSERT_EQ(ListCount(d_->objects), 1);
  Handle chart = SlotHandle(SlotIn(ListEntry(d_->objects, 1), kChartRecordSlot));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(::Bytes(chart)[0], 4);  // a line chart
  EXPECT_EQ(ValueListCount(SlotHandle(::Bytes(chart) + kChartCategories)), 2);
  // Cancelled: nothing more on the page.
  EXPECT_EQ(NewChart(d_, false), kChartCancelledForm);
  EXPECT_EQ(ListCount(d_->objects), 1);
}

// Links: objects subscribing by name, the document's published chain.
class LinkFormTest : public CreationFormTest {
 protected:
  // A plain rectangle becomes a subscriber by carrying a name and a source type. It is returned
  // unplaced, so a test can put it on the page or into a group.
  Handle Subscriber(uint32_t type, const std::string& name) {
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{10240, 0, 0, 10240}, 0, &object), 0);
    ObjectName n{};
    n.type = type;
    PString(name, n.name);
    EXPECT_EQ(SetObjectName(object, &n), 0);
    return object;
  }
  void Publish(uint32_t type, const std::string& name) {
    Handle link = nullptr;
    // The block is sized for the length of the name, so the link must be created with the same
    // name that SetLinkName then writes.
    ASSERT_EQ(NewChartLink(int32_t(name.size()), &link), 0);
    Str255 s;
    PString(name, s);
    SetLinkName(s, link);
    // The type goes into the first four bytes, which the choosers give back as ChartHotLink::id.
    Put32(::Bytes(link), 0, type);
    // Added at the end of the document's chain, so the order of the Publish calls is the order in
    // which the links are listed. The link is not freed here.
    AppendLink(d_, link);
  }
  void ChooseLine(int32_t line) {
    Queue([this, line] { dialogs_.Select("vList", line); }, "vList");
    Accept();
  }
};

TEST_F(LinkFormTest, SubscriptionsMergeByNameInPageOrder) {
  Handle list = nullptr, group = nullptr;
  ASSERT_EQ(NewChartObjectList(0, &list), 0);
  // "sales" sits inside a group, so the form has to walk into groups to find it.
  ASSERT_EQ(AppendToChartObjectList(Subscriber(kLinkSourceText, "sales"), list), 0);
  ASSERT_EQ(NewGroupObject(d_, list, &group), 0);
  ASSERT_EQ(AddObjectToChart(d_, group), 0);
  // Differs from "sales" in case and in type, yet adds no line: names are compared without regard
  // to case, and the first one found gives both the spelling and the type shown.
  ASSERT_EQ(AddObjectToChart(d_, Subscriber(kLinkSourcePicture, "SALES")), 0);
  ASSERT_EQ(AddObjectToChart(d_, Subscriber(kLinkSourcePicture, "Costs")), 0);
  bool offered = false;
  Queue([&] {
    EXPECT_EQ(dialogs_.Texts("vList"), (std::vector<std::string>{"sales", "Costs"}));
    EXPECT_EQ(dialogs_.Texts("vTyp"), (std::vector<std::string>{"TTR ", "PICT"}));
    // Nothing is selected when the form opens, so OK is off until ChooseLine picks a line.
    EXPECT_EQ(Enabled("vOK"), 0);
    offered = true;
  });
  ChooseLine(1);
  ChartHotLink chosen{};
  ASSERT_TRUE(ChooseSubscribedLink(d_, kLinkChooserRemoveSubscribers, &chosen));
  EXPECT_TRUE(offered);
  EXPECT_EQ(dialogs_.openedName, "ct_HLChoose");
  EXPECT_EQ(dialogs_.title, "Remove subscribers");
  EXPECT_EQ(uint32_t(chosen.id), kLinkSourceText);
  EXPECT_EQ(ToText(chosen.name), "sales");
}

TEST_F(LinkFormTest, PublishedLinksShowInChainOrderAndLineTwoIsTaken) {
  Publish(kLinkSourcePicture, "First");
  Publish(kLinkSourceText, "Second");
  Publish(kLinkSourcePicture, "Third");
  // A picture subscriber that shares the name of a published text link. The chooser goes by the
  // published chain, so it adds no line and the type that comes back is still text.
  ASSERT_EQ(AddObjectToChart(d_, Subscriber(kLinkSourcePicture, "Second")), 0);
  Queue([&] { EXPECT_EQ(dialogs_.Texts("vList"), (std::vector<std::string>{"First", "Second", "Third"})); });
  ChooseLine(2);
  ChartHotLink chosen{};
  ASSERT_TRUE(ChoosePublishedLink(d_, kLinkChooserAddToLink, &chosen));
  EXPECT_EQ(uint32_t(chosen.id), kLinkSourceText);
  EXPECT_EQ(ToText(chosen.name), "Second");
  // No line chosen: OK stays off and only cancelling ends it; nothing is written.
  ChartHotLink untouched{};
  untouched.id = 9;
  Queue([this] { dialogs_.Select("vList", 0); }, "vList");
  Queue([&] { EXPECT_EQ(Enabled("vOK"), 0); });
  EXPECT_FALSE(ChoosePublishedLink(d_, kLinkChooserRemoveLink, &untouched));
  EXPECT_EQ(untouched.id, 9);
}

TEST_F(LinkFormTest, PublishNameMustNotBeEmpty) {
  for (const char* typed : {"Prices", ""}) {
    SCOPED_TRACE(typed);
    // Just the text changes and no hit is reported, so the form has to read the name when it is
    // accepted.
    Queue([&, typed] { dialogs_.objects["vName"].text = typed; });
    Accept();
    Str255 name = {3, 'o', 'l', 'd'};
    // An empty name counts as no answer even though OK was pressed: the result is false and the
    // caller's "old" stays.
    EXPECT_EQ(AskPublishName(name), *typed != 0);
    EXPECT_EQ(ToText(name), *typed ? typed : "old");
  }
  EXPECT_EQ(dialogs_.openedName, "ct_HLPublish");
}

TEST_F(LinkFormTest, FieldChooserOffersOKOnlyWithAField) {
  bool checked = false;
  Queue([&] {
    EXPECT_EQ(Enabled("vOK"), 0);
    // A subtable field is never taken.
    const std::vector<std::string> fields = dialogs_.Texts("vListFields");
    const auto kids = std::find(fields.begin(), fields.end(), "Kids");
    ASSERT_NE(kids, fields.end());
    // find gives a position from 0 while list lines count from 1, hence the added one.
    dialogs_.Select("vListFields", int32_t(kids - fields.begin()) + 1);
  }, "vListFields");
  Queue([&] {
    EXPECT_EQ(Enabled("vOK"), 0);
    dialogs_.Select("vListFields", 2);
  }, "vListFields");
  Queue([&] {
    EXPECT_EQ(Enabled("vOK"), 1);
    dialogs_.Select("vListTables", 1);
  }, "vListTables");
  Queue([&] {
    // The table picked is the only one checked in the result, yet the field must be chosen again:
    // keeping the old number could point at a different field of the new table.
    EXPECT_EQ(Enabled("vOK"), 0);  // a new table forgets the field
    dialogs_.Select("vListFields", 3);
    checked = true;
  }, "vListFields");
  Accept();
  int16_t table = 0, field = 0;
  ASSERT_TRUE(ChooseFieldReference(d_, true, &table, &field));
  EXPECT_TRUE(checked);
  EXPECT_EQ(table, kPeople);
  EXPECT_EQ(field, kBorn);
  // The second call has no script and cancels. A table still at -5 shows that nothing was written
  // to it.
  table = field = -5;
  EXPECT_FALSE(ChooseFieldReference(d_, false, &table, &field));
  EXPECT_EQ(table, -5);
}

TEST_F(LinkFormTest, FormatLinesGiveDateAndTimeCodes) {
  struct Case {
    int32_t line;
    int16_t date, time;
  };
  const Case cases[] = {{20, 2, 0}, {24, 6, 0}, {25, 0, 1}, {29, 0, 5}, {3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Queue([this, c] { dialogs_.Select("vList", c.line); }, "vList");
    Accept();
    int16_t date = -1, time = -1;
    Str255 text{};
    ASSERT_TRUE(AskReferenceFormat(d_, &date, &time, text));
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(time, c.time);
    EXPECT_EQ(ToText(text), dialogs_.Texts("vList")[size_t(c.line - 1)]);
  }
  // Typed over after choosing a date line; cancelling still clears the codes.
  Queue([this] { dialogs_.Select("vList", 19); }, "vList");
  Queue([this] { dialogs_.objects["vFormat"].text = "dd.mm"; });
  Accept();
  int16_t date = -1, time = -1;
  Str255 text{};
  ASSERT_TRUE(AskReferenceFormat(d_, &date, &time, text));
  EXPECT_EQ(ToText(text), "dd.mm");
  EXPECT_EQ(date, 1);
  // Set to -1 so that the zeros after cancelling can be seen to have been written. A caller must
  // not expect its earlier codes to survive a cancelled form.
  date = time = -1;
  EXPECT_FALSE(AskReferenceFormat(d_, &date, &time, text));
  EXPECT_EQ(date, 0);
  EXPECT_EQ(time, 0);
}

TEST(ClipboardChartTest, TheTableIsReadWithoutChangingItsText) {
  struct Case {
    const char* what;
    std::string text;
    int16_t x, column, error;
  };
  // The first row holds the titles, so two rows of data are left in the first case and none in the
  // last. X and column count from 1, which puts 3 and 4 past a table of two columns.
  const Case cases[] = {{"line ends at the end", "k\tv\ra\t1\rb\t2\r\n\r", 1, 2, 0},
                        {"a column past the table", "k\tv\ra\t1\r", 1, 3, kTextTableBadShape},
                        {"an X past the table", "k\tv\ra\t1\r", 4, 2, kTextTableBadShape},
                        {"a column of words", "k\tv\ra\tx\r", 1, 2, kTextTableHoldsText},
                        {"titles alone", "k\tv\r", 1, 2, kTextTableBadShape}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle text = AllocHandle(int32_t(c.text.size()));
    // The handle is exactly as long as the text, with no terminator, so the reader has to go by
    // its size.
    std::memcpy(*text, c.text.data(), c.text.size());
    Handle series = nullptr, categories = nullptr, names = nullptr;
    ASSERT_EQ(NewSeriesList(nullptr, 1, &series), 0);
    // The series must know its column before the call, which reads the values for the sources it
    // finds in the list.
    SetSeriesSource(series, 1, c.column);
    EXPECT_EQ(CreateChartFromClipboard(nullptr, text, c.x, series, &categories, &names), c.error);
    EXPECT_EQ(std::string(*text, size_t(HandleByteSize(text))), c.text);
    if (c.error == 0) {
      EXPECT_EQ(ValueListCount(categories), 2);
      EXPECT_EQ(ValueListCount(SeriesValues(series, 1)), 2);
    } else {
      // An error must leave no partial result: neither output list is made, and the series has no
      // values.
      EXPECT_EQ(categories, nullptr);
      EXPECT_EQ(names, nullptr);
      EXPECT_EQ(SeriesValues(series, 1), nullptr);
    }
    // The series list was made here, so it is freed here whatever the outcome. After an error the
    // other two handles are null when they reach their dispose calls.
    DisposeSeriesList(nullptr, &series);
    DisposeValueList(&categories);
    DisposeValueList(&names);
    FreeHandle(text);
  }
}

}  // namespace
