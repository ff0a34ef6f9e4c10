// A chart document's menus and tools on the package's hidden area: the
// enabled items worked out from the selection, the View menu, menu choices
// reaching the area's user method (as a call text for older hosts) or the
// menu's handler, chart types changed from the menus and data read again
// from a table, the tool strip's sticky tools with a stand-in creator, the
// text tool's zoom rule, and the help key.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/chart_data_sources.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_globals.h"
#include "chart/chart_menu_choices.h"
#include "chart/chart_menu_state.h"
#include "chart/chart_tools.h"
#include "chart/chart_tracking.h"
#include "chart/document/chart_arrange.h"
#include "chart/chart_window_events.h"
#include "chart/engine/chart_drawing.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_geometry.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_shapes.h"
#include "chart/document/chart_text_bridge.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_view.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "foundation/memory/tagged_value.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/events.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "platform/ui/win_help.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace {

struct MenusToolsArray {
  MenusToolsArray(uint8_t tag, std::vector<double> numbers) {
    NewArrayValue(&value, tag, 0);
    for (double n : numbers) ValueArrayAppendNumber(&value, n);
  }
  MenusToolsArray(uint8_t tag, std::vector<std::string> texts) {
    NewArrayValue(&value, tag, 0);
    for (const std::string& t : texts) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&value, s);
    }
  }
  ~MenusToolsArray() { ClearValue(&value); }
  MenusToolsArray(const MenusToolsArray&) = delete;
  MenusToolsArray& operator=(const MenusToolsArray&) = delete;
  TaggedValue value{};
};

// What the stand-ins saw.
struct MenusToolsSeen {
  std::vector<int16_t> handled;  // menu indexes whose handler ran
  std::vector<std::string> forms;
  int32_t made = 0;
  std::string executed;          // the last text of code 30
};
MenusToolsSeen gMenusToolsSeen;

int16_t MenusToolsHandler(ChartDocument*, int16_t index, int32_t) {
  gMenusToolsSeen.handled.push_back(index);
  return 0;
}
int16_t MenusToolsForm(ChartDocument*, Handle, const char* form, int16_t axis) {
  gMenusToolsSeen.forms.push_back(std::string(form) + ":" + std::to_string(axis));
  return 0;
}
// The creator: a plain rectangle 100 x 50 points at the page's corner.
int16_t MenusToolsMakeRectangle(ChartDocument* d, Point, Handle* object) {
  if (*object != nullptr) DisposeChartObject(d, object);
  ++gMenusToolsSeen.made;
  return NewRectangleObject(d, ObjectRect{0, 0, -51200, 102400}, 0, object);
}
void MenusToolsKeepText(EntryParamBlock* b) {
  Handle h = static_cast<Handle>(b->handle);
  gMenusToolsSeen.executed = h == nullptr ? "" : std::string(*h, size_t(HandleByteSize(h)));
}
void MenusToolsOneTable(EntryParamBlock* b) { b->long1 = 1; }
void MenusToolsVisible(EntryParamBlock* b) { b->long1 = 0; }
void MenusToolsNoRecords(EntryParamBlock* b) { b->long1 = 0; }

class ChartMenusTools : public ::testing::Test {
 protected:
  void SetUp() override {
    gMenusToolsSeen = {};
    ResetChartEditing();
    ChartEditing().menuHandler = MenusToolsHandler;
    ChartEditing().runChartForm = MenusToolsForm;
    ChartEditing().dragNewObject = MenusToolsMakeRectangle;
    host_.answers[EX_FORMULA_EXECUTE_TEXT] = MenusToolsKeepText;
    host_.answers[EX_ALERT] = [](EntryParamBlock*) {};
    host_.answers[EX_CONFIRM] = [](EntryParamBlock* b) { b->long2 = 1; };
    // The hidden document, made on its first use.
    gChart = package_.globals();
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override { ResetChartEditing(); }

  // A 2-D column chart (type 1) of arrays, its object.
  Handle AddChart(int16_t type = 1) {
    MenusToolsArray categories(kTagTextArray, std::vector<std::string>{"a", "b"});
    MenusToolsArray names(kTagTextArray, std::vector<std::string>{"s"});
    MenusToolsArray values(kTagRealArray, std::vector<double>{7, 8});
    int32_t area = -1;
    int16_t orientation = 2;
    const intptr_t id =
        package_.Command(27, {&area, &type, &orientation, &categories.value, &names.value, &values.value});
    gChart = package_.globals();
    return FindObjectById(false, int32_t(id), d_->objects);
  }
  Handle AddRectangle() {
    Handle object = nullptr;
    EXPECT_EQ(NewRectangleObject(d_, ObjectRect{0, 0, -10240, 10240}, 0, &object), 0);
    EXPECT_EQ(AppendToChartObjectList(object, d_->objects), 0);
    return object;
  }
  void SelectOnly(std::vector<Handle> objects) {
    SetListSelected(false, d_->objects);
    for (Handle o : objects) SetObjectSelected(true, o);
    RefreshMenus(d_, true);
  }
  bool Enabled(int16_t menu, int16_t item) { return (d_->enable[menu].defaultMask >> item & 1u) != 0; }

  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
};

TEST_F(ChartMenusTools, MenusFollowTheSelection) {
  // Nothing on the page, nothing selected.
  if (d_->objects == nullptr) {
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
  }
  RefreshMenus(d_, true);
  for (int16_t item : {3, 4, 6, 7}) EXPECT_FALSE(Enabled(3, item)) << "Edit item " << item;
  EXPECT_TRUE(Enabled(19, 0));
  EXPECT_FALSE(Enabled(15, 0));
  EXPECT_FALSE(Enabled(25, 0));

  Handle chart = AddChart();
  ASSERT_NE(chart, nullptr);
  Handle rectangle = AddRectangle();
  SelectOnly({chart});
  for (int16_t item : {3, 4, 6, 7}) EXPECT_TRUE(Enabled(3, item)) << "Edit item " << item;
  EXPECT_TRUE(Enabled(15, 0));
  EXPECT_TRUE(Enabled(5, 1));
  EXPECT_FALSE(Enabled(25, 6));  // for several objects only
  SelectOnly({chart, rectangle});
  EXPECT_FALSE(Enabled(15, 0));
  EXPECT_TRUE(Enabled(19, 0));   // the rectangle's fill
  EXPECT_TRUE(Enabled(25, 6));
  // A text being edited keeps Edit item 7 off.
  d_->editingText = rectangle;
  RefreshMenus(d_, true);
  EXPECT_FALSE(Enabled(3, 7));
  d_->editingText = nullptr;
}

TEST_F(ChartMenusTools, TheViewMenuShowsBothScrollBarsWhenOneWasHidden) {
  struct Case {
    uint8_t h, v;
    bool shown;
  };
  for (const Case& c : {Case{0, 1, true}, Case{1, 0, true}, Case{0, 0, true}, Case{1, 1, false}}) {
    HorizontalBarShown(d_) = c.h;
    VerticalBarShown(d_) = c.v;
    d_->modified = 0;
    ViewMenuHandler(d_, 4);
    EXPECT_EQ(HorizontalBarShown(d_) != 0, c.shown);
    EXPECT_EQ(VerticalBarShown(d_) != 0, c.shown);
    EXPECT_EQ(d_->modified, 1);
    EXPECT_EQ((d_->enable[18].marks >> 4 & 1u) != 0, c.shown);  // a menu of several marks
  }
}

TEST_F(ChartMenusTools, TheStyleMenusMarkTheCurrentStyle) {
  struct Case {
    int16_t size, style, justification;
    uint32_t styleMarks;
    uint32_t justificationItem;
  };
  const int16_t sizes = MenuItemCount(gChart->menus[9]);
  for (const Case& c : {Case{12, 0, 0, 1u << 1, 1}, Case{13, 3, -1, (1u << 2) | (1u << 3), 3},
                        Case{32767, int16_t(0x8000), 1, 0, 2}, Case{9, 16, 7, 1u << 6, 0}}) {
    ChartTextMarks marks{};
    marks.size = c.size;
    marks.style = c.style;
    marks.justification = c.justification;
    RefreshTextMenus(d_, marks);
    Str255 text;
    ReadMenuItemText(gChart->menus[9], int16_t(d_->enable[9].marks), text);
    // No item of that size: the last one, Other.
    if (c.size == 12 || c.size == 9) EXPECT_EQ(std::stoi(std::string(text + 1, text + 1 + text[0])), c.size);
    else EXPECT_EQ(int16_t(d_->enable[9].marks), sizes);
    EXPECT_EQ(d_->enable[10].marks, c.styleMarks) << c.style;
    EXPECT_EQ(d_->enable[12].marks, c.justificationItem);
  }
  struct Width {
    int32_t width;
    uint32_t item;
  };
  for (const Width& w : {Width{256, 1}, Width{6144, 5}, Width{300, 6}, Width{-1, 0}}) {
    const uint8_t pen[14] = {1, 0, 0, 0, 0, 0, 1, 0};
    RefreshPenMenus(d_, pen, w.width, 2);
    EXPECT_EQ(d_->enable[23].marks, w.item) << w.width;
    EXPECT_EQ(d_->enable[21].marks, 3u);
    EXPECT_EQ(d_->enable[24].marks, 3u);
  }
  const uint8_t none[14] = {};
  RefreshFillMenus(d_, none);
  EXPECT_EQ(d_->enable[19].marks, 1u);
}

TEST_F(ChartMenusTools, ActionCodesOfTheMenus) {
  struct Case {
    int16_t index, item;
    int32_t code;
  };
  for (const Case& c : {Case{1, 3, 50003}, Case{2, 1, 1001}, Case{2, 3, 1013}, Case{2, 9, 0}, Case{2, 14, 1012},
                        Case{2, 15, 0}, Case{3, 4, 2004}, Case{5, 1, 4001}, Case{5, 6, 0}, Case{5, 11, 4014},
                        Case{5, 3, 0}, Case{18, 4, 17004}})
    EXPECT_EQ(ActionCode(c.index, c.item, d_), c.code) << c.index << "/" << c.item;
  Handle chart = AddChart();
  SelectOnly({chart});
  EXPECT_EQ(ActionCode(5, 6, d_), 4008);
}

TEST_F(ChartMenusTools, ChoicesGoToTheUserMethodUnlessTheLanguageMadeThem) {
  PString("Totals", d_->userMethod);
  host_.methodNumber = 12;
  const uint32_t token = d_->reference;
  d_->reference = 7;
  // From the menu bar: the method gets (area, action, modifiers), the
  // handler does not run.
  gChart->actionOrigin = kChartSourceMenu;
  EXPECT_TRUE(RunMenuChoice(d_, (14503 << 16) | 4));
  EXPECT_EQ(host_.methodArguments, (std::vector<std::string>{"7", "2004", "0"}));
  EXPECT_TRUE(gMenusToolsSeen.handled.empty());
  // From the language: the handler, even with a user method.
  gChart->actionOrigin = kChartSourceCommand;
  host_.methodArguments.clear();
  EXPECT_TRUE(RunMenuChoice(d_, (14503 << 16) | 4));
  EXPECT_EQ(gMenusToolsSeen.handled, (std::vector<int16_t>{3}));
  EXPECT_TRUE(host_.methodArguments.empty());
  // Not the document's menu, and an index outside the table.
  EXPECT_FALSE(RunMenuChoice(d_, (300 << 16) | 1));
  EXPECT_EQ(MenuChoiceHandler(d_, 26, 1), kChartMenuNotHandled);
  d_->reference = token;
}

// Command 19 runs the menu's handler, with a user method set or not; a menu
// whose commands are not there yet says so.
TEST_F(ChartMenusTools, TheLanguagesMenuCommandRunsTheHandler) {
  ResetChartEditing();
  PString("Totals", d_->userMethod);
  host_.methodNumber = 12;
  HorizontalBarShown(d_) = 0;
  VerticalBarShown(d_) = 1;
  int32_t area = -1;
  struct Case {
    int32_t code;
    int32_t error;
  };
  // The language's codes are the action codes: View is 17, Draw 5.
  for (const Case& c : {Case{17004, 0}, Case{5001, 55}}) {
    const int16_t menu = int16_t(c.code / 1000 + 1);
    d_->enable[menu].defaultMask |= 1u | 1u << (c.code % 1000);
    gChart->defaultMasks[menu] |= 1u | 1u << (c.code % 1000);
    package_.Command(19, {&area, const_cast<int32_t*>(&c.code)});
    EXPECT_EQ(package_.LastError(), c.error) << c.code;
    gChart = package_.globals();
  }
  EXPECT_EQ(HorizontalBarShown(d_), 1);
  EXPECT_EQ(host_.Count(EX_METHOD_EXECUTE), 0);
}

TEST_F(ChartMenusTools, OlderHostsGetTheCallAsATextOfTheMethodsNameAndNumbers) {
  gChart->hostVersion = 1103;
  gChart->actionOrigin = kChartSourceMenu;
  const uint32_t token = d_->reference;
  d_->reference = 7;
  InputScript input;
  input.KeyDown(win::VK_SHIFT);
  (void)PollModifiers();
  struct Case {
    const char* name;
    int32_t number;
    const char* text;
  };
  // A name that is no project method's is never run as text.
  for (const Case& c : {Case{"Totals", 3, "Totals(7;1001;2)"}, Case{"ALERT(\"x\")", 0, ""}}) {
    PString(c.name, d_->userMethod);
    host_.methodNumber = c.number;
    gMenusToolsSeen.executed.clear();
    EXPECT_EQ(MenuChoiceHandler(d_, 2, (14502 << 16) | 1), 0);
    EXPECT_EQ(gMenusToolsSeen.executed, c.text);
  }
  input.KeyUp(win::VK_SHIFT);
  (void)PollModifiers();
  d_->reference = token;
  EXPECT_TRUE(gMenusToolsSeen.handled.empty());
}

TEST_F(ChartMenusTools, ChartTypeCodesOfTheMenus) {
  for (int16_t item = 1; item <= 7; ++item)
    EXPECT_EQ(MenuItemOfChartType(ChartTypeOfMenuItem(true, item)), item);
  EXPECT_EQ(MenuItemOfChartType(5), 3);
  EXPECT_EQ(ChartTypeOfMenuItem(true, 8), 0);
  EXPECT_EQ(ChartTypeOfMenuItem(false, 6), 105);
  EXPECT_EQ(ChartTypeOfMenuItem(false, 7), 0);
  struct Case {
    int16_t type, index;
  };
  for (const Case& c : {Case{1, 1}, Case{8, 8}, Case{100, 9}, Case{105, 14}})
  {
    EXPECT_EQ(ChartTypeIndex(c.type), c.index);
    EXPECT_EQ(ChartTypeOfIndex(c.index), c.type);
  }
  for (int16_t odd : {0, 9, 99, 106}) EXPECT_EQ(ChartTypeIndex(odd), 0);
  EXPECT_EQ(ChartTypeOfIndex(15), 0);
  for (int16_t t = 0; t <= 12; ++t) {
    const bool chartable = t == 0 || t == 1 || t == 2 || t == 4 || t == 6 || t == 8 || t == 9 || t == 11;
    EXPECT_EQ(IsChartableFieldType(t), chartable) << t;
  }
  EXPECT_EQ(NumericFieldKind(8), 1);
  EXPECT_EQ(NumericFieldKind(4), 2);
  EXPECT_EQ(NumericFieldKind(3), 0);
}

TEST_F(ChartMenusTools, TheChartMenuChangesTheTypeOrMakesANewChart) {
  // No chart selected: item 1 is New chart (the creation form, not there).
  ChartMenuHandler(d_, 1);
  EXPECT_EQ(ListCount(d_->objects), 0);
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  Handle record = SlotHandle(SlotIn(chart, kChartRecordSlot));
  SelectOnly({chart});
  d_->modified = 0;
  const int32_t confirms = host_.Count(EX_CONFIRM);
  // Its own type: nothing happens and nothing is asked.
  d_->settings[852 - 763] = 1;
  EXPECT_EQ(ChangeChartObjectType(d_, 1, chart), 0);
  ChartMenuHandler(d_, 1000 + 1);
  EXPECT_EQ(d_->modified, 0);
  EXPECT_EQ(host_.Count(EX_CONFIRM), confirms);
  // Item 4 of the 2-D sub-menu is type 6, asked first.
  ChartMenuHandler(d_, 1000 + 4);
  EXPECT_EQ(Bytes(record)[kChartType], 6);
  EXPECT_EQ(host_.Count(EX_CONFIRM), confirms + 1);
  EXPECT_EQ(d_->modified, 1);
  // The axis, grid and titles menus open their forms for the 2-D axes.
  AxisMenuHandler(d_, 2);
  GridMenuHandler(d_, 1);
  TitlesMenuHandler(d_, 2);
  GridMenuHandler(d_, 3);
  EXPECT_EQ(gMenusToolsSeen.forms,
            (std::vector<std::string>{"ct_2DAxisValues:1", "ct_GridLines:0", "ct_Titles:1"}));
}

// The creation form's stand-in: a copy of a chart's series with two
// categories and a series name.
Handle gMenusToolsSource = nullptr;
int16_t gMenusToolsType = 2, gMenusToolsVariant = 2, gMenusToolsNames = 1;
int16_t MenusToolsCreation(ChartDocument* d, int16_t* type, int16_t* variant, Handle* series, Handle* categories,
                           Handle* names) {
  *type = gMenusToolsType;
  *variant = gMenusToolsVariant;
  const uint8_t* r = reinterpret_cast<const uint8_t*>(*gMenusToolsSource);
  *series = *categories = *names = nullptr;
  if (int16_t e = DuplicateSeriesList(d, SlotHandle(r + kChartSeriesList), series)) return e;
  if (int16_t e = NewValueList(d, 20, kValueAlpha, 2, categories)) return e;
  return NewValueList(d, 20, kValueAlpha, gMenusToolsNames, names);
}

TEST_F(ChartMenusTools, NewChartTakesItsVariantsDefaults) {
  Handle source = AddChart(1);
  ASSERT_NE(source, nullptr);
  gMenusToolsSource = SlotHandle(SlotIn(source, kChartRecordSlot));
  ChartEditing().graphCreation = MenusToolsCreation;
  struct Case {
    int16_t type, variant, typeAfter;
  };
  for (const Case& c : {Case{2, 2, 2}, Case{4, 2, 5}, Case{1, 6, 1}}) {
    gMenusToolsType = c.type;
    gMenusToolsVariant = c.variant;
    const int16_t before = ListCount(d_->objects);
    d_->notifyState = 0;
    // The info button with no chart selected makes one.
    SetListSelected(false, d_->objects);
    ComputeToolRects(d_);
    InfoButtonClick(d_, Point{int16_t(d_->toolRects[7].top + 1), int16_t(d_->toolRects[7].left + 1)});
    ASSERT_EQ(ListCount(d_->objects), before + 1) << c.type;
    Handle made = ListEntry(d_->objects, before + 1);
    const uint8_t* r = Bytes(SlotHandle(SlotIn(made, kChartRecordSlot)));
    EXPECT_EQ(r[kChartType], c.typeAfter);
    EXPECT_EQ(d_->notifyState, 5);
    if (c.type == 2) {
      EXPECT_EQ(S16(r, 336), -10);
      EXPECT_EQ(S16(r, 338), 10);
      EXPECT_EQ(Real(r, 388), (Real(r, 68) + Real(r, 78)) / 2);
    }
    if (c.type == 1) {
      EXPECT_EQ(r[644], 1);
      EXPECT_EQ(r[645], 2);
    }
  }
  // Cancelled: nothing made, nothing shown.
  ChartEditing().graphCreation = [](ChartDocument*, int16_t*, int16_t*, Handle* s, Handle* c, Handle* n) -> int16_t {
    *s = *c = *n = nullptr;
    return 20;
  };
  const int16_t count = ListCount(d_->objects);
  const int32_t alerts = host_.Count(EX_ALERT);
  EXPECT_EQ(NewChart(d_), 20);
  EXPECT_EQ(ListCount(d_->objects), count);
  EXPECT_EQ(host_.Count(EX_ALERT), alerts);
}

// A 3-D chart made by New chart takes the flag of its variant in its type's
// own part (after the 938-byte common part); variant 1 keeps the type's own
// defaults.
TEST_F(ChartMenusTools, New3DChartsTakeTheirVariantsFlags) {
  // Two series of two categories: enough for every 3-D type.
  MenusToolsArray categories(kTagTextArray, std::vector<std::string>{"a", "b"});
  MenusToolsArray names(kTagTextArray, std::vector<std::string>{"s", "t"});
  MenusToolsArray values(kTagRealArray, std::vector<double>{7, 8, 9, 10});
  int32_t area = -1;
  int16_t type = 1, orientation = 2;
  const intptr_t id = package_.Command(27, {&area, &type, &orientation, &categories.value, &names.value, &values.value});
  gChart = package_.globals();
  Handle source = FindObjectById(false, int32_t(id), d_->objects);
  ASSERT_NE(source, nullptr);
  gMenusToolsSource = SlotHandle(SlotIn(source, kChartRecordSlot));
  ChartEditing().graphCreation = MenusToolsCreation;
  gMenusToolsNames = 2;
  struct Case {
    int16_t type, variant;
    int32_t at;
    bool wide;  // a 16-bit field
    int32_t expected;
  };
  const Case cases[] = {
      {100, 1, 944, false, 0}, {100, 2, 944, false, 1},  // column: tops only
      {103, 1, 939, false, 1}, {103, 2, 939, false, 1},  // surface: tops only (its own default is on)
      {104, 1, 938, false, 0}, {104, 2, 938, false, 1},  // triangle: flipped
      {105, 1, 938, true, 0},  {105, 2, 938, true, 1},   // spike: square markers
      {101, 2, 938, false, 0},                           // line: no variant flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " v" + std::to_string(c.variant));
    gMenusToolsType = c.type;
    gMenusToolsVariant = c.variant;
    SetListSelected(false, d_->objects);
    const int16_t before = ListCount(d_->objects);
    ASSERT_EQ(NewChart(d_), 0);
    ASSERT_EQ(ListCount(d_->objects), before + 1);
    Handle record = SlotHandle(SlotIn(ListEntry(d_->objects, before + 1), kChartRecordSlot));
    const uint8_t* r = Bytes(record);
    EXPECT_EQ(r[kChartType], c.type);
    ASSERT_GE(HandleByteSize(record), c.at + (c.wide ? 2 : 1));
    EXPECT_EQ(c.wide ? S16(r, c.at) : r[c.at], c.expected);
  }
  gMenusToolsNames = 1;
}

// Menu 13 is in no menu bar: it is shown under a temporary id from 80, which
// it gives back afterwards.
TEST_F(ChartMenusTools, TheChartTypePopUpChangesTheType) {
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  SelectOnly({chart});
  MenuResponder responder;
  responder.ChoosePopUpItem(5);
  gChart->actionOrigin = 0;
  ChartTypePopUp(d_, chart, Point{40, 40});
  ASSERT_EQ(responder.Questions().size(), 1u);
  EXPECT_EQ(responder.Questions()[0].question.menu, gChart->menus[13]);
  EXPECT_EQ(MenuRecordId(gChart->menus[13]), 14513);
  EXPECT_EQ(FindMenuById(kFirstTemporaryMenuId), nullptr);
  EXPECT_EQ(Bytes(SlotHandle(SlotIn(chart, kChartRecordSlot)))[kChartType], 3);  // item 5: type 3
  EXPECT_EQ(gChart->actionOrigin, kChartSourceMenu);
  // No choice: nothing changes.
  ChartTypePopUp(d_, chart, Point{40, 40});
  EXPECT_EQ(Bytes(SlotHandle(SlotIn(chart, kChartRecordSlot)))[kChartType], 3);
}

TEST_F(ChartMenusTools, ARefreshReadsTheTableOrLeavesTheChartAlone) {
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  Handle record = SlotHandle(SlotIn(chart, kChartRecordSlot));
  Handle series = SlotHandle(Bytes(record) + kChartSeriesList);
  const Handle values = SeriesValues(series, 1);
  // Source table 0 (a chart of arrays): left alone, no question, no host call.
  const size_t calls = host_.calls.size();
  d_->modified = 0;
  EXPECT_EQ(UpdateChartData(d_, true, chart), 0);
  EXPECT_EQ(host_.calls.size(), calls);
  EXPECT_EQ(d_->modified, 0);
  // A table whose selection is empty: 65 and the old data kept.
  host_.answers[EX_TABLE_COUNT] = MenusToolsOneTable;
  host_.answers[EX_TABLE_PROPERTIES] = MenusToolsVisible;
  host_.answers[EX_SELECTION_SIZE] = MenusToolsNoRecords;
  Put16(Bytes(record), kChartSourceTable, 1);
  SetSeriesSource(series, 1, 2);
  EXPECT_EQ(UpdateChartData(d_, false, chart), 65);
  EXPECT_EQ(SlotHandle(Bytes(record) + kChartSeriesList), series);
  EXPECT_EQ(SeriesValues(series, 1), values);
  EXPECT_EQ(ValueListCount(values), 2);
  EXPECT_EQ(d_->modified, 0);
}

TEST_F(ChartMenusTools, ADoubleClickOnAShapeToolKeepsItChosen) {
  if (d_->objects == nullptr) {
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
  }
  struct Case {
    bool doubleClick;
    int16_t toolAfter;
  };
  for (const Case& c : {Case{true, 3}, Case{false, 0}}) {
    ToolStripReleased(d_, 0, false);
    ToolStripReleased(d_, 3, c.doubleClick);
    ASSERT_EQ(CurrentTool(d_), 3);
    for (int n = 0; n < 2 && CurrentTool(d_) == 3; ++n) CreateWithTool(d_, 1);
    EXPECT_EQ(CurrentTool(d_), c.toolAfter);
  }
  // Two rectangles with the sticky tool, one without; the last is selected.
  EXPECT_EQ(gMenusToolsSeen.made, 3);
  EXPECT_EQ(ListCount(d_->objects), 3);
  EXPECT_EQ(CountSelected(d_->objects), 1);
  EXPECT_EQ(d_->lastActionKind, 5);
  // A disabled tool is not under the mouse; the language's own masks
  // disable tools too when they are in use.
  d_->ownMasksInUse = 1;
  d_->enable[0].ownMask = ~(1u << 5);
  ApplyDocumentMenus(d_);
  EXPECT_EQ(d_->toolEnabled[5], 0);
  EXPECT_EQ(d_->toolEnabled[4], 1);
  d_->ownMasksInUse = 0;
  ApplyDocumentMenus(d_);
  EXPECT_EQ(d_->toolEnabled[5], 1);
  ComputeToolRects(d_);
  const Point onTool4{int16_t(d_->toolRects[4].top + 2), int16_t(d_->toolRects[4].left + 2)};
  EXPECT_EQ(ToolAtPoint(d_, onTool4), 4);
  SetToolEnabled(d_, 4, true);
  EXPECT_EQ(ToolAtPoint(d_, onTool4), -1);
  ToolStripReleased(d_, ToolAtPoint(d_, onTool4), false);
  EXPECT_EQ(CurrentTool(d_), 0);
}

// The Edit menu's first item follows the pending step: a new object can be
// undone, and once undone the item redoes it.
TEST_F(ChartMenusTools, TheUndoItemFollowsThePendingStep) {
  d_->active = 1;
  UpdateUndoItem(d_);
  EXPECT_FALSE(Enabled(3, 1));
  ToolStripReleased(d_, 3, false);
  CreateWithTool(d_, 1);
  ASSERT_EQ(d_->undo.kind, kChartUndoNewObjects);
  UpdateUndoItem(d_);
  EXPECT_TRUE(Enabled(3, 1));
  Str255 text;
  ReadMenuItemText(gChart->menus[3], 1, text);
  EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "Undo");
  d_->undo.inEffect = 0;
  UpdateUndoItem(d_);
  ReadMenuItemText(gChart->menus[3], 1, text);
  EXPECT_EQ(std::string(text + 1, text + 1 + text[0]), "Redo");
  d_->undo.inEffect = 1;
  FinishUndo(d_);
  UpdateUndoItem(d_);
  EXPECT_FALSE(Enabled(3, 1));
  d_->active = 0;
}

TEST_F(ChartMenusTools, TheArrowSelectsWhatIsUnderItAndDragsIt) {
  static int32_t drags = 0;
  drags = 0;
  ChartEditing().dragSelection = [](ChartDocument*, Point) -> int16_t {
    ++drags;
    return 0;
  };
  if (d_->objects == nullptr) {
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
  }
  Handle rectangle = nullptr;
  ASSERT_EQ(NewRectangleObject(d_, ObjectRect{0, 0, -102400, 102400}, 0, &rectangle), 0);
  uint8_t* fill = reinterpret_cast<uint8_t*>(*rectangle) + kShapeFill;
  fill[0] = 1;  // filled, so that its inside is hit
  ASSERT_EQ(AppendToChartObjectList(rectangle, d_->objects), 0);
  ToolStripReleased(d_, kArrowTool, false);
  Point inside, away;
  DocXYToPixel(d_, 51200, -51200, &inside);
  DocXYToPixel(d_, 512000, -512000, &away);
  ContentClick(d_, inside);
  EXPECT_EQ(CountSelected(d_->objects), 1);
  EXPECT_EQ(drags, 1);
  ASSERT_NE(d_->selection, nullptr);
  // A click away with the button already up: no marquee, nothing selected.
  ContentClick(d_, away);
  EXPECT_EQ(CountSelected(d_->objects), 0);
  EXPECT_EQ(d_->selection, nullptr);
  EXPECT_EQ(drags, 1);
}

TEST_F(ChartMenusTools, TheTextToolActsOnlyAtFullSize) {
  if (d_->objects == nullptr) {
    ASSERT_EQ(NewChartObjectList(0, &d_->objects), 0);
  }
  const Rect view{0, 0, 100, 200};
  TextEditRecord* te = NewStyledText(&view, &view);
  ASSERT_NE(te, nullptr);
  TextEditInsert("Sales", 5, te);  // an empty text would leave when its editing ends
  Handle text = nullptr;
  ASSERT_EQ(NewTextObject(d_, te, ObjectRect{0, 0, -102400, 204800}, &text), 0);
  ASSERT_EQ(AppendToChartObjectList(text, d_->objects), 0);
  ToolStripReleased(d_, kTextTool, false);
  ASSERT_EQ(CurrentTool(d_), kTextTool);
  // At 200 %: neither the text under the mouse nor a new one.
  SetChartZoom(d_, 0x20000);
  for (int32_t x : {20480, 1024000}) {
    Point at;
    DocXYToPixel(d_, x, -20480, &at);
    ContentClick(d_, at);
  }
  EXPECT_EQ(d_->editingText, nullptr);
  EXPECT_EQ(ListCount(d_->objects), 1);
  EXPECT_EQ(CountSelected(d_->objects), 0);
  // At 100 %: the text is taken into editing; a click away from it makes a
  // new one, 200 points square from the click.
  SetChartZoom(d_, 0x10000);
  Point at;
  DocXYToPixel(d_, 20480, -20480, &at);
  ContentClick(d_, at);
  EXPECT_EQ(d_->editingText, text);
  EXPECT_EQ(CountSelected(d_->objects), 1);
  DocXYToPixel(d_, 1024000, -20480, &at);
  ContentClick(d_, at);
  ASSERT_EQ(ListCount(d_->objects), 2);
  Handle made = ListEntry(d_->objects, 2);
  EXPECT_EQ(ObjectKind(made), kTextKind);
  EXPECT_EQ(d_->editingText, made);
  EXPECT_EQ(CountSelected(d_->objects), 1);
  const ObjectRect bounds = GetStoredBounds(made);
  EXPECT_EQ(bounds.right - bounds.left, 204800);
  EXPECT_EQ(d_->lastActionKind, 5);
  d_->editingText = nullptr;
}

TEST_F(ChartMenusTools, TheRulersZeroPointAndTheScrollBarsPlaces) {
  d_->innerRect = Rect{10, 20, 210, 320};
  d_->scrollBarWidth = 16;
  HorizontalBarShown(d_) = VerticalBarShown(d_) = 1;
  Rect content;
  AreaContentRect(d_, &content);
  const int32_t x0 = d_->view.rulerZeroX, y0 = d_->view.rulerZeroY;
  // Outside the content both ways: nothing moves.
  SetRulerOrigin(false, Point{int16_t(content.bottom + 5), int16_t(content.right + 5)}, d_);
  EXPECT_EQ(d_->view.rulerZeroX, x0);
  EXPECT_EQ(d_->view.rulerZeroY, y0);
  // Inside across only: x moves, y stays.
  const Point inside{int16_t(content.bottom + 5), int16_t(content.left + 40)};
  SetRulerOrigin(false, inside, d_);
  EXPECT_EQ(d_->view.rulerZeroX, PixelHToDocX(d_, inside.h) - d_->view.pageLeft);
  EXPECT_EQ(d_->view.rulerZeroY, y0);
  SetRulerOrigin(true, inside, d_);
  EXPECT_EQ(d_->view.rulerZeroX, 0);
  EXPECT_EQ(d_->view.rulerZeroY, 0);

  const Rect c{10, 20, 210, 320};
  const Rect plain = HorizontalScrollBarRect(d_, c, false);
  EXPECT_EQ(plain.left, 19);
  EXPECT_EQ(plain.top, 195);
  EXPECT_EQ(plain.right - plain.left, 288);
  EXPECT_EQ(plain.bottom - plain.top, 16);
  const Rect zoomed = HorizontalScrollBarRect(d_, c, true);
  EXPECT_EQ(zoomed.left, 51);
  EXPECT_EQ(zoomed.right - zoomed.left, 224);
  const Rect vertical = VerticalScrollBarRect(d_, c);
  EXPECT_EQ(vertical.left, 305);
  EXPECT_EQ(vertical.top, 9);
  EXPECT_EQ(vertical.bottom - vertical.top, 187);
}

TEST_F(ChartMenusTools, WithoutAHelpFileTheHelpKeyBeeps) {
  win::ResetHelpCalls();
  const int32_t beeps = BeepCount();
  EXPECT_FALSE(ChartHelpKey(d_));
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(win::HelpCallCount(), 0);
}

TEST_F(ChartMenusTools, MenuKeysAreFoundOnlyWhereEnabled) {
  // Any key equivalent of the package's menus, looked up in both cases.
  int16_t menu = 0, item = 0;
  uint8_t key = 0;
  for (int16_t m = 1; m <= kChartMenuCount && key == 0; ++m) {
    Handle real = gChart->menus[m];
    for (int16_t i = 1; real != nullptr && i <= MenuItemCount(real) && key == 0; ++i) {
      const uint8_t k = GetMenuItemKey(real, i);
      if (k > ' ' && k != 27) key = k, menu = m, item = i;
    }
  }
  if (key == 0) GTEST_SKIP() << "the menus have no key equivalents";
  int16_t foundMenu = 0, foundItem = 0;
  SetMenuItemEnabled(d_, menu, item, true);
  SetMenuItemEnabled(d_, menu, 0, true);
  EXPECT_TRUE(FindMenuKey(d_, uint8_t(std::tolower(key)), &foundMenu, &foundItem));
  EXPECT_EQ(foundMenu, menu);
  EXPECT_EQ(foundItem, item);
  SetMenuItemEnabled(d_, menu, item, false);
  EXPECT_TRUE(FindMenuKey(d_, key, &foundMenu, &foundItem));
  EXPECT_EQ(foundMenu, 0);
  EXPECT_FALSE(FindMenuKey(d_, 0x7F, &foundMenu, &foundItem));
}

// A document in a window of its own, its tool strip shown, with the package
// started: the mouse comes from a scripted input through the window's events.
class ChartToolStripWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    gChart = package_.globals();
    const Rect bounds{80, 100, 380, 500};
    static const uint8_t kTitle[] = {5, 'C', 'h', 'a', 'r', 't'};
    window_ = NewWindowRecord(nullptr, &bounds, kTitle, true, 0, reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    window_->windowKind = kChartWindowKind;
    SetCurrentPort(&window_->port);
    d_ = static_cast<ChartDocument*>(std::calloc(1, sizeof(ChartDocument)));
    d_->displayMode = kChartOwnWindow;
    d_->ownWindow = reinterpret_cast<Handle>(window_);
    InitChartDisplay(d_, &window_->port.portRect);
    ToolStripShown(d_) = 1;
    for (uint8_t& enabled : d_->toolEnabled) enabled = 1;
    ComputeToolRects(d_);
    ResetChartClicks();
    ChartEditing().dragNewObject = MenusToolsMakeRectangle;
    Drain();
  }
  void TearDown() override {
    ResetChartEditing();
    DisposeDocumentContents(d_);
    DisposeChartHandle(d_->printRecord);
    ForgetChartDrawingState(d_);
    std::free(d_);
    DisposeWindowRecord(window_);
    Drain();
  }
  static void Drain() {
    EventRecord e;
    while (WaitForEvent(kEveryEvent, &e, 0, nullptr)) {
      if (e.kind == kUpdateEvent) {
        auto w = reinterpret_cast<WindowPtr>(e.message);
        BeginWindowUpdate(w);
        EndWindowUpdate(w);
      }
    }
  }
  // A click at the window's local point, taken by the window's events.
  void ClickAt(Point local) {
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&local);
    const win::POINT at = GlobalToScreen(local);
    input_.Click(at.x, at.y);
    EventRecord e{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    WindowMouseDown(d_, &e);
    Drain();
  }
  // A press at one local point, the mouse moved to the other and released
  // there, taken by the window's events.
  void DragAt(Point from, Point to) {
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&from);
    LocalToGlobalPoint(&to);
    const win::POINT p = GlobalToScreen(from), q = GlobalToScreen(to);
    input_.Press(p.x, p.y);
    input_.MoveTo((p.x + q.x) / 2, (p.y + q.y) / 2);
    input_.MoveTo(q.x, q.y);
    input_.Release(q.x, q.y);
    EventRecord e{};
    ASSERT_TRUE(WaitForEvent(EventMaskOf(kMouseDown), &e, 0, nullptr));
    WindowMouseDown(d_, &e);
    Drain();
    ResetChartClicks();
  }
  Point ToolCentre(int16_t tool) const {
    const Rect& r = d_->toolRects[tool];
    return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
  }

  FakeHost host_;
  ChartPackage package_{&host_};
  WindowPtr window_ = nullptr;
  ChartDocument* d_ = nullptr;
  InputScript input_;
};

// Two clicks on the rectangle tool make it sticky: after one rectangle it
// stays chosen; one click chooses it for one rectangle only.
TEST_F(ChartToolStripWindow, ADoubleClickOnToolThreeMakesItSticky) {
  const Point inContent{int16_t(d_->layout.contentRect.top + 40), int16_t(d_->layout.contentRect.left + 40)};
  ClickAt(ToolCentre(3));
  ClickAt(ToolCentre(3));
  ASSERT_EQ(CurrentTool(d_), 3);
  EXPECT_EQ(ToolLocked(d_), 1);
  ClickAt(inContent);
  EXPECT_EQ(CurrentTool(d_), 3);
  EXPECT_EQ(ListCount(d_->objects), 1);
  // A single click later (past the double-click time): one use only.
  ResetChartClicks();
  ClickAt(ToolCentre(0));
  ResetChartClicks();
  ClickAt(ToolCentre(3));
  EXPECT_EQ(ToolLocked(d_), 0);
  ResetChartClicks();
  ClickAt(inContent);
  EXPECT_EQ(ListCount(d_->objects), 2);
  EXPECT_EQ(CurrentTool(d_), 0);
  // A disabled tool is not chosen.
  SetToolEnabled(d_, 4, true);
  ResetChartClicks();
  ClickAt(ToolCentre(4));
  EXPECT_EQ(CurrentTool(d_), 0);
  EXPECT_EQ(input_.CancelsTyped(), 0);
}

// The arrow's marquee through the window: a drag straight down (no width)
// selects nothing; a drag around the rectangle selects it.
TEST_F(ChartToolStripWindow, AMarqueeWithoutWidthSelectsNothing) {
  // The rectangle from 40 to 80 pixels into the content; the drags from 20
  // to 120 (or straight down from 20).
  const Rect& content = d_->layout.contentRect;
  DocPoint topLeft, bottomRight;
  PixelPointToDoc(d_, PackPoint(Point{int16_t(content.top + 40), int16_t(content.left + 40)}), &topLeft);
  PixelPointToDoc(d_, PackPoint(Point{int16_t(content.top + 80), int16_t(content.left + 80)}), &bottomRight);
  Handle rectangle = nullptr;
  ASSERT_EQ(NewRectangleObject(d_, ObjectRect{topLeft.y, topLeft.x, bottomRight.y, bottomRight.x}, 0, &rectangle), 0);
  ASSERT_EQ(AddObjectToChart(d_, rectangle), 0);
  const Point a{int16_t(content.top + 20), int16_t(content.left + 20)};
  const Point b{int16_t(content.top + 120), int16_t(content.left + 120)};
  struct Case {
    Point to;
    int32_t selected;
  };
  for (const Case& c : {Case{Point{b.v, a.h}, 0}, Case{b, 1}}) {
    SetListSelected(false, d_->objects);
    RebuildSelection(d_);
    DragAt(a, c.to);
    EXPECT_EQ(CountSelected(d_->objects), c.selected) << c.to.h;
    EXPECT_EQ(CurrentTool(d_), kArrowTool);
  }
  EXPECT_EQ(input_.CancelsTyped(), 0);
  EXPECT_FALSE(IsButtonDown());
}

// The window's own editing: the rectangle tool sizes a rectangle by a drag
// of the scripted mouse, then the arrow drags it 30 pixels right and 10 down.
TEST_F(ChartToolStripWindow, TheRectangleToolMakesAnObjectAndTheArrowDragsIt) {
  InstallChartTracking();
  const Rect& content = d_->layout.contentRect;
  const auto in = [&](int h, int v) { return Point{int16_t(content.top + v), int16_t(content.left + h)}; };
  ClickAt(ToolCentre(3));
  ResetChartClicks();
  DragAt(in(40, 40), in(100, 70));
  ASSERT_EQ(ListCount(d_->objects), 1);
  Handle made = ListEntry(d_->objects, 1);
  EXPECT_EQ(ObjectKind(made), kRectangleKind);
  int32_t width = 0, height = 0;
  GetObjectSize(made, &width, &height);
  EXPECT_EQ(width, 60 * 1024);
  EXPECT_EQ(height, 30 * 1024);
  EXPECT_EQ(CurrentTool(d_), kArrowTool);
  const ObjectRect before = GetStoredBounds(made);
  // The arrow selects it and drags it.
  DragAt(in(60, 50), in(90, 60));
  const ObjectRect after = GetStoredBounds(made);
  EXPECT_EQ(after.left - before.left, 30 * 1024);
  EXPECT_EQ(after.top - before.top, -10 * 1024);
  EXPECT_EQ(d_->undo.kind, kChartUndoMove);
  EXPECT_EQ(input_.CancelsTyped(), 0);
  EXPECT_FALSE(IsButtonDown());
}

}  // namespace
