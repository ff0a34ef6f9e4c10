// The chart-wide presentation forms (legend, value labels, tips, axis
// titles, grid lines, 3-D view, depth) on charts of the package's hidden
// area, run through the host's dialog codes answered by a scripted host:
// what each form opens with, what the user's clicks and typing change while
// it runs, what acceptance writes into the chart record and that a
// cancelled form (previews included) leaves the record as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_data_sources.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_globals.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/engine/chart_create_commands.h"
#include "chart/engine/chart_drawing.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_record.h"
#include "chart/engine/chart_settings_commands.h"
#include "chart/forms/chart_object_dialogs.h"
#include "chart/forms/chart_presentation_forms.h"
#include "foundation/memory/tagged_value.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/testkit/golden_images.h"
#include "tests/chart/fake_host.h"

using namespace chart_layout;

namespace presentation_forms_test {

// The form the scripted host shows: every object's number, text, list
// lines, dimming and enterability by name, and the user's turns. A turn is
// what the user does (clicks, typing) and the object hit it reports; a
// script that runs out cancels.
struct ShownForm {
  // One answer to a modal call. A turn that has not ended leaves the form running, so the form
  // asks again and gets the next turn; this is how a script checks what the form did in response
  // to an earlier hit.
  struct Turn {
    std::function<void()> act;
    std::string hit;
    bool ended = false, cancelled = false;
  };
  std::string name, title;
  int opened = 0, closed = 0;
  std::map<std::string, int32_t> numbers;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, int16_t> filledFrom;  // the resource a list was filled from
  std::map<std::string, int> enabled, enterable, redrawn;
  // Taken from the form's own host calls: the dialog when it opens, the area routine when an
  // object is set up, and the filter at each modal call. They are 0 until then.
  intptr_t filter = 0, areaRoutine = 0, dialog = 0;
  std::deque<Turn> turns;

  using Filter = void (*)(intptr_t, EventRecord*, const char*, int16_t);
  // Calls the form's filter as the host would, with no event record. Before the first modal call
  // there is no filter and nothing happens, so events belong inside a turn's action.
  void Event(const char* object, int16_t formEvent) {
    if (filter != 0) reinterpret_cast<Filter>(filter)(dialog, nullptr, object, formEvent);
  }
  // Typing into an entry: a data change.
  void Type(const std::string& object, int32_t value) {
    // The number is stored before the event goes out, because the filter reads the entry back
    // through the host and must find the new value.
    numbers[object] = value;
    Event(object.c_str(), 20);
  }
  // Sends no event, unlike Type: the form finds the new text when it next asks for it, after a hit
  // or on acceptance.
  void TypeText(const std::string& object, const std::string& text) { texts[object] = text; }
  // A click: a radio button of the "vrb" group goes on and turns the others
  // off, a check box flips, a slider takes the value; then the click event.
  void Click(const std::string& object, int32_t value = 0) {
    // A search that may match only at position 0 is a test for a prefix. With "vrb5" the eight
    // buttons are cleared first and then number 5 is set, so one button of the group stays on.
    if (object.rfind("vrb", 0) == 0) {
      for (int k = 1; k <= 8; ++k) numbers["vrb" + std::to_string(k)] = 0;
      numbers[object] = 1;
    } else if (object.rfind("rul", 0) == 0) {
      numbers[object] = value;
    } else {
      numbers[object] = numbers[object] ? 0 : 1;
    }
    // The event follows the change of state, so the filter sees the object as it is after the
    // click.
    Event(object.c_str(), 4);
  }
  // The host's area routine asked to serve an event of "us1", as the host
  // calls it for an area whose "us1#" variable holds the chart's key.
  int32_t AreaEvent(int16_t event, const Rect& area) {
    // The form must have registered the package's own routine key; the routine behind it is then
    // called directly.
    EXPECT_EQ(areaRoutine, kChartUserAreaKey);
    EventRecord record{};
    record.kind = event;
    // The area's name is passed with a leading length byte, here 3, and no closing zero.
    const uint8_t name[] = {3, 'u', 's', '1'};
    int32_t data = 0;
    ChartUserAreaRoutine(&data, name, &area, &record);
    // The routine answers through the record's message. The record starts zeroed, so 0 also comes
    // back when the routine leaves the message alone.
    return int32_t(record.message);
  }
};

// The host answers below capture nothing and reach the form of the running test through this
// pointer. SetUp sets it and TearDown clears it, so no dialog code may be answered outside a test.
ShownForm* gForm = nullptr;

// Object names arrive as zero-terminated strings, while most other texts carry a length byte in
// front; Name and Text must not be exchanged.
std::string Name(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }
std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p) + 1, p[0]); }
// The text must fit 255 characters, the most its length byte can state, and the target must have
// room for one byte more than the text.
void PutText(const std::string& s, uint8_t* p) {
  p[0] = uint8_t(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

// Installs an answer for each dialog code the forms use. The setters write into the maps of gForm
// and the getters read from them, so what a form sets, what a turn changes and what the form reads
// back are the same values.
void Answer(FakeHost& host) {
  host.answers[EX_DIALOG_NEW] = [](EntryParamBlock* b) { b->long1 = 901; };
  host.answers[EX_DIALOG_CONTEXT_ENTER] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_CONTEXT_LEAVE] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_OPEN] = [](EntryParamBlock* b) {
    ++gForm->opened;
    gForm->name = reinterpret_cast<const char*>(b->text);
    gForm->title = Text(b->text2);
    b->long1 = gForm->dialog = 77;
  };
  host.answers[EX_DIALOG_CLOSE] = [](EntryParamBlock*) { ++gForm->closed; };
  host.answers[EX_DIALOG_LONG_SET] = [](EntryParamBlock* b) { gForm->numbers[Name(b)] = int32_t(b->objectValue); };
  // An object the form has not set reads as 0, because looking it up in the map creates it with
  // that value.
  host.answers[EX_DIALOG_LONG_GET] = [](EntryParamBlock* b) { b->objectValue = gForm->numbers[Name(b)]; };
  host.answers[EX_DIALOG_TEXT_SET] = [](EntryParamBlock* b) { gForm->texts[Name(b)] = Text(b->text); };
  host.answers[EX_DIALOG_TEXT_GET] = [](EntryParamBlock* b) { PutText(gForm->texts[Name(b)], b->text); };
  host.answers[EX_DIALOG_OBJECT_ENABLE] = [](EntryParamBlock* b) { gForm->enabled[Name(b)] = b->flag; };
  host.answers[EX_DIALOG_OBJECT_FLAG] = [](EntryParamBlock* b) { gForm->enterable[Name(b)] = b->flag; };
  host.answers[EX_DIALOG_OBJECT_REDRAW] = [](EntryParamBlock* b) { ++gForm->redrawn[Name(b)]; };
  host.answers[EX_DIALOG_OBJECT_SETUP] = [](EntryParamBlock* b) { gForm->areaRoutine = b->long2; };
  host.answers[EX_DIALOG_UPDATE_BEGIN] = [](EntryParamBlock*) {};
  host.answers[EX_DIALOG_UPDATE_END] = [](EntryParamBlock*) {};
  // The resource itself is not read: its number is noted and the list is left empty, so tests
  // check which menu was asked for and not its lines.
  host.answers[EX_DIALOG_ARRAY_FROM_RESOURCE] = [](EntryParamBlock* b) {
    gForm->filledFrom[Name(b)] = int16_t(b->long3);
    gForm->lists[Name(b)].clear();
  };
  host.answers[EX_DIALOG_STRING_ARRAY_NEW] = [](EntryParamBlock* b) { gForm->lists[Name(b)].clear(); };
  host.answers[EX_DIALOG_ARRAY_TEXT_SET] = [](EntryParamBlock* b) {
    std::vector<std::string>& list = gForm->lists[Name(b)];
    const std::string text = Text(b->text).substr(0, 80);  // the host's lines hold 80 characters
    const int32_t n = int32_t(b->long2);
    if (n < 1 || n > int32_t(list.size())) list.push_back(text);
    else list[size_t(n - 1)] = text;
  };
  host.answers[EX_DIALOG_ARRAY_TEXT_GET] = [](EntryParamBlock* b) {
    const std::vector<std::string>& list = gForm->lists[Name(b)];
    const int32_t n = int32_t(b->long2);
    PutText(n >= 1 && n <= int32_t(list.size()) ? list[size_t(n - 1)] : "", b->text);
  };
  host.answers[EX_DIALOG_ARRAY_SIZE] = [](EntryParamBlock* b) { b->long2 = int32_t(gForm->lists[Name(b)].size()); };
  // A pattern with '@' matches by what stands before it: "vrb@" compares three characters and so
  // accepts a hit on "vrb7". Without '@' the whole name must be equal.
  host.answers[EX_DIALOG_HIT_IS] = [](EntryParamBlock* b) {
    const std::string hit = Text(b->text), pattern = Name(b);
    const size_t at = pattern.find('@');
    bool same = hit == pattern;
    if (at != std::string::npos)
      same = hit.size() >= at && hit.compare(0, at, pattern, 0, at) == 0;
    b->flag = same ? 1 : 0;
  };
  // Plays one turn. The filter is noted before the action runs, since the action may send events
  // through it, and the hit and flags are written after the action, so nothing it triggers can
  // come between them and the form.
  host.answers[EX_DIALOG_MODAL] = [](EntryParamBlock* b) {
    ShownForm* f = gForm;
    f->filter = b->long2;
    ShownForm::Turn t;
    if (f->turns.empty()) {
      // An exhausted script ends and cancels the form, so a form that asks more often than the
      // test expects cannot loop for ever.
      t.ended = t.cancelled = true;
    } else {
      // The turn is copied and taken off the queue before it acts, so the action does not depend
      // on the queue any more.
      t = f->turns.front();
      f->turns.pop_front();
    }
    if (t.act) t.act();
    PutText(t.hit, b->text2);
    b->flag = t.cancelled ? 1 : 0;
    b->flag2 = t.ended ? 1 : 0;
  };
}

// An array value for the chart command, filled from numbers or texts and cleared when it goes out
// of scope. Copying is forbidden because two copies would clear the same value twice.
struct Array {
  Array(uint8_t tag, std::vector<double> numbers) {
    NewArrayValue(&value, tag, 0);
    for (double n : numbers) ValueArrayAppendNumber(&value, n);
  }
  Array(uint8_t tag, std::vector<std::string> texts) {
    NewArrayValue(&value, tag, 0);
    for (const std::string& t : texts) {
      Str255 s;
      PString(t, s);
      ValueArrayAppendText(&value, s);
    }
  }
  ~Array() { ClearValue(&value); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  TaggedValue value{};
};

// The two flags keep their defaults, so a turn made this way leaves the form open and the script
// must go on with a further turn or let the form cancel.
ShownForm::Turn Do(std::function<void()> act, std::string hit = "") { return {std::move(act), std::move(hit)}; }
ShownForm::Turn Hit(std::string hit) { return {nullptr, std::move(hit)}; }
// The flags are ended, then cancelled: acceptance ends without cancelling, while kCancel sets
// both.
const ShownForm::Turn kOK{nullptr, "bOK", true, false};
const ShownForm::Turn kCancel{nullptr, "bCancel", true, true};

// Gives each test a package on the scripted host and the default chart document. A test queues
// turns in form_, runs a form and then reads the chart record; assigning a fresh ShownForm to
// form_ between runs keeps gForm valid, because the object stays in place.
class PresentationFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gForm = &form_;
    Answer(host_);
    gChart = package_.globals();
    d_ = DocumentRecord(DefaultChartDocument());
    ASSERT_NE(d_, nullptr);
  }
  void TearDown() override { gForm = nullptr; }

  // A chart of the type over two series of three values, made by the
  // language's command on the hidden area; its object.
  Handle AddChart(int16_t type, std::vector<std::string> names = {"North", "South"}) {
    Array categories(kTagTextArray, std::vector<std::string>{"a", "b", "c"});
    Array series(kTagTextArray, names);
    // The values are laid out series after series, each series one higher than the one before: two
    // series give 3, 5, 4, 4, 6, 5.
    std::vector<double> numbers;
    for (size_t s = 0; s < names.size(); ++s)
      for (double v : {3.0, 5.0, 4.0}) numbers.push_back(v + double(s));
    Array values(kTagRealArray, numbers);
    int32_t area = -1;
    int16_t orientation = 2;
    const intptr_t id = package_.Command(27, {&area, &type, &orientation, &categories.value, &series.value, &values.value});
    // Set again after the command, so that the forms the tests call directly work on this
    // package's globals whatever the command left behind.
    gChart = package_.globals();
    Handle object = FindObjectById(false, int32_t(id), d_->objects);
    EXPECT_NE(object, nullptr) << "type " << type;
    return object;
  }
  static Handle Record(Handle object) { return SlotHandle(SlotIn(object, kChartRecordSlot)); }
  // A plain pointer into the record's block. The tests fetch it again after a form has run,
  // because a handle's block may move when it is resized.
  static uint8_t* R(Handle object) { return Bytes(Record(object)); }
  // Copies the record's own bytes, including its slots. A text kept in another block is covered
  // only as far as its slot is, so a test that cares about the text reads it as well.
  static std::vector<uint8_t> Snapshot(Handle object) {
    Handle r = Record(object);
    return std::vector<uint8_t>(Bytes(r), Bytes(r) + HandleByteSize(r));
  }
  static std::string SlotText(const uint8_t* slot) {
    Handle h = SlotHandle(slot);
    return h == nullptr ? std::string("<none>") : std::string(*h, size_t(HandleByteSize(h)));
  }
  // Entries count from 1, in the order of the series names given to AddChart.
  static std::string LegendText(Handle object, int16_t n) {
    return SlotText(StyleItem(SlotHandle(R(object) + kChartLegend + kLegendEntries), n, kLegendEntryBytes) +
                    kLegendEntryText);
  }

  // The order of the members matters: the package is built on the host and so comes after it, and
  // is destroyed before it.
  ShownForm form_;
  FakeHost host_;
  ChartPackage package_{&host_};
  ChartDocument* d_ = nullptr;
};

// Each case stores a pair of places, opens the form, clicks another button and accepts. The button
// lit at opening shows how the pair is read; the stored pair and flag show how a button is written
// back.
TEST_F(PresentationFormsTest, TheLegendPlaceButtonsStoreTheirPairAndTheStackedFlag) {
  struct Case {
    uint8_t h, v;          // stored before
    int32_t openedButton;  // the button set at opening (0: none)
    int clicked;
    uint8_t storedH, storedV, stacked;
  };
  // Button 7 stands for (3, 3), so the first two cases open with it; clicking 5 then stores (2, 5)
  // and clicking 2 stores (1, 2). The stacked flag follows the button clicked and not the place
  // stored before.
  const Case cases[] = {
      {3, 3, 7, 5, 2, 5, 0},  // centred below: not stacked
      {3, 3, 7, 2, 1, 2, 1},
      {2, 1, 1, 8, 3, 2, 1},
      {1, 4, 4, 1, 2, 1, 0},
      {2, 3, 0, 6, 3, 4, 1},  // a pair no button stands for opens with none
  };
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << int(c.h) << ", " << int(c.v) << ") then button " << c.clicked);
    form_ = {};
    // The legend starts hidden, so the later check that it is shown proves that the click on a
    // place button turned it on.
    R(chart)[kChartLegend + kLegendShown] = 0;
    R(chart)[kChartLegend + kLegendHPlace] = c.h;
    R(chart)[kChartLegend + kLegendVPlace] = c.v;
    const std::string button = "vrb" + std::to_string(c.clicked);
    int32_t openedWith = -1;
    form_.turns = {Do(
                       [&] {
                         // Set to 0 when the turn runs: a result of -1 would mean the form was
                         // never shown, 0 that it opened with no button lit.
                         openedWith = 0;
                         for (int k = 1; k <= 8; ++k)
                           if (form_.numbers["vrb" + std::to_string(k)] != 0) openedWith = k;
                         form_.Click(button);
                       },
                       button),
                   kOK};
    EXPECT_EQ(RunLegendForm(d_, chart), 0);
    EXPECT_EQ(form_.name, "ct_Legend");
    EXPECT_EQ(form_.title, "Legend");
    EXPECT_EQ(openedWith, c.openedButton);
    EXPECT_EQ(form_.numbers["vDisplay"], 1);  // a place button shows the legend
    const uint8_t* l = R(chart) + kChartLegend;
    EXPECT_EQ(l[kLegendHPlace], c.storedH);
    EXPECT_EQ(l[kLegendVPlace], c.storedV);
    EXPECT_EQ(l[kLegendStacked], c.stacked);
    EXPECT_EQ(l[kLegendShown], 1);
    EXPECT_EQ(form_.closed, 1);
  }
  // The box turned on clears the place's button, turned off sets it; the
  // place itself stays.
  form_ = {};
  // Hidden with a place stored: the form opens with button 7 lit although the legend is off. Two
  // clicks on the box bring it back to hidden, so acceptance must write the same state again.
  R(chart)[kChartLegend + kLegendShown] = 0;
  R(chart)[kChartLegend + kLegendHPlace] = 3;
  R(chart)[kChartLegend + kLegendVPlace] = 3;
  form_.turns = {Do(
                     [&] {
                       EXPECT_EQ(form_.numbers["vrb7"], 1);
                       form_.Click("vDisplay");
                     },
                     "vDisplay"),
                 Do(
                     [&] {
                       EXPECT_EQ(form_.numbers["vrb7"], 0);
                       form_.Click("vDisplay");
                     },
                     "vDisplay"),
                 Do([&] { EXPECT_EQ(form_.numbers["vrb7"], 1); }), kOK};
  EXPECT_EQ(RunLegendForm(d_, chart), 0);
  EXPECT_EQ(R(chart)[kChartLegend + kLegendShown], 0);
  EXPECT_EQ(R(chart)[kChartLegend + kLegendHPlace], 3);
  EXPECT_EQ(R(chart)[kChartLegend + kLegendVPlace], 3);

  // Place 0 (no button chosen) is stored as (0, 0).
  form_ = {};
  // The pair (2, 3) belongs to no button, so the form opens with place 0. Accepting without a
  // click writes that back as (0, 0), and the old pair is not kept.
  R(chart)[kChartLegend + kLegendHPlace] = 2;
  R(chart)[kChartLegend + kLegendVPlace] = 3;
  form_.turns = {kOK};
  EXPECT_EQ(RunLegendForm(d_, chart), 0);
  EXPECT_EQ(R(chart)[kChartLegend + kLegendHPlace], 0);
  EXPECT_EQ(R(chart)[kChartLegend + kLegendVPlace], 0);
}

TEST_F(PresentationFormsTest, AnEditedLegendLineReplacesItsSeriesTextAndCancellingKeepsEveryText) {
  // One hundred characters, more than the 80 a line of the host's list holds, so the form sees a
  // shortened copy of this text.
  const std::string longName(100, 'L');
  Handle chart = AddChart(1, {"North", "South", longName});
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(LegendText(chart, 3), longName);
  // The texts as lines, nothing selected, "vChange" dimmed; a selected
  // line's text goes to "vTitle" and "vChange" is offered.
  std::vector<std::string> opened;
  form_.turns = {Do(
                     [&] {
                       opened = form_.lists["vList"];
                       EXPECT_EQ(form_.enabled["vChange"], 0);
                       EXPECT_EQ(form_.numbers["vList"], 0);
                       form_.numbers["vList"] = 2;
                     },
                     "vList"),
                 Do(
                     [&] {
                       EXPECT_EQ(form_.texts["vTitle"], "South");
                       EXPECT_EQ(form_.enabled["vChange"], 1);
                       form_.TypeText("vTitle", "Southern");
                     },
                     "vChange"),
                 kOK};
  // Cleared so that the check after the run shows the form marking the document itself.
  d_->modified = 0;
  EXPECT_EQ(RunLegendForm(d_, chart), 0);
  // The third line must be the first 80 characters, which proves that the later check on the whole
  // text meets a line that really was cut.
  EXPECT_EQ(opened, (std::vector<std::string>{"North", "South", longName.substr(0, 80)}));
  EXPECT_EQ(LegendText(chart, 1), "North");
  EXPECT_EQ(LegendText(chart, 2), "Southern");
  // A line that only shows the start of a longer text leaves it whole.
  EXPECT_EQ(LegendText(chart, 3), longName);
  EXPECT_EQ(d_->modified, 1);

  // Cancelled after an edit: every text stays.
  form_ = {};
  // The edit reaches the list through "vChange" before the form is cancelled, so this shows that
  // list edits wait for acceptance.
  form_.turns = {Do([&] { form_.numbers["vList"] = 1; }, "vList"),
                 Do([&] { form_.TypeText("vTitle", "Nord"); }, "vChange"), kCancel};
  const std::vector<uint8_t> kept = Snapshot(chart);
  EXPECT_EQ(RunLegendForm(d_, chart), kChartCancelled);
  EXPECT_EQ(Snapshot(chart), kept);
  // Read separately, since the snapshot compares the record's bytes and not the characters held in
  // the entry's own block.
  EXPECT_EQ(LegendText(chart, 1), "North");
}

TEST_F(PresentationFormsTest, ValueLabelMenusOpenAtTheStoredCodeAndStoreTheChosenOne) {
  struct Case {
    int16_t type;
    uint8_t stored;
    int32_t openedItem, chosenItem;
    uint8_t storedAfter;
    int16_t menu;
  };
  // Item and code differ and depend on the chart type. For the pie, code 4 opens item 2, and
  // choosing item 3 stores code 7. In the last row no item fits the code, and leaving item 0
  // chosen keeps code 7.
  const Case cases[] = {
      {6, 4, 2, 3, 7, 14553},  // pie: items 0, 4, 7, 1
      {6, 5, 1, 4, 1, 14553},  // a code without an item opens item 1
      {8, 10, 4, 6, 8, 14563},
      {1, 3, 4, 7, 6, 14552},
      {1, 7, 0, 0, 7, 14552},  // code 7 on the other types: no item, kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " code " << int(c.stored));
    form_ = {};
    Handle chart = AddChart(c.type);
    ASSERT_NE(chart, nullptr);
    R(chart)[kChartLabelPosition] = c.stored;
    // Stays -1 if the turn never runs, which no case expects.
    int32_t opened = -1;
    form_.turns = {Do([&] {
                     opened = form_.numbers["vPosition"];
                     form_.numbers["vPosition"] = c.chosenItem;
                     form_.numbers["vOrient"] = 4;  // item 4 is code 2
                   }),
                   kOK};
    EXPECT_EQ(RunValueLabelsForm(d_, chart), 0);
    EXPECT_EQ(form_.name, "ct_Values");
    // The menu resource is chosen by chart type: types 6, 8 and 1 each ask for a different one.
    EXPECT_EQ(form_.filledFrom["vPosition"], c.menu);
    EXPECT_EQ(opened, c.openedItem);
    EXPECT_EQ(R(chart)[kChartLabelPosition], c.storedAfter);
    EXPECT_EQ(R(chart)[kChartLabelOrientation], 2);
  }
}

TEST_F(PresentationFormsTest, TheFormatListChoosesTheStoredTextAndAStandardLineFillsTheText) {
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  uint8_t own[] = "\x06" "#,##0!";
  ASSERT_EQ(FormatCodesFromText(nullptr, own, R(chart) + kChartLabelDateCode), 0);
  // Line 20 is the 19th standard format, date format 1.
  std::vector<std::string> lines;
  form_.turns = {Do(
                     [&] {
                       lines = form_.lists["vFormat"];
                       EXPECT_EQ(form_.numbers["vFormat"], 1);  // a text of its own: line 1
                       EXPECT_EQ(form_.texts["vName"], "#,##0!");
                       form_.numbers["vFormat"] = 20;
                     },
                     "vFormat"),
                 kOK};
  EXPECT_EQ(RunValueLabelsForm(d_, chart), 0);
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[19], Text(ChartFormatName(19)));
  EXPECT_EQ(form_.texts["vName"], lines[19]);
  EXPECT_EQ(R(chart)[kChartLabelDateCode], 1);
  // Both parts must agree: the date code as a number and the text of the chosen line.
  EXPECT_EQ(SlotText(R(chart) + kChartLabelFormat), lines[19]);

  // Reopened, the standard line is chosen; line 1 empties the text.
  form_ = {};
  form_.turns = {Do(
                     [&] {
                       // The form finds the line again from what was stored, so the choice
                       // survives closing and opening.
                       EXPECT_EQ(form_.numbers["vFormat"], 20);
                       form_.numbers["vFormat"] = 1;
                     },
                     "vFormat"),
                 kOK};
  EXPECT_EQ(RunValueLabelsForm(d_, chart), 0);
  EXPECT_EQ(form_.texts["vName"], "");
  EXPECT_EQ(R(chart)[kChartLabelDateCode], 0);
  EXPECT_EQ(SlotText(R(chart) + kChartLabelFormat), "");
}

TEST_F(PresentationFormsTest, ThreeDChartsHaveNoValueLabelOrDepthFormAndTwoDNoViewForm) {
  Handle column3D = AddChart(100);
  Handle column = AddChart(1);
  ASSERT_NE(column3D, nullptr);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(RunValueLabelsForm(d_, column3D), kChartNotServed);
  EXPECT_EQ(RunDepthForm(d_, column3D), kChartNotServed);
  EXPECT_EQ(Run3DViewForm(d_, column), kChartNotServed);
  // Axes count from 0. A two-dimensional chart has axes 0 and 1, so 2 is refused; a 3-D chart also
  // has axis 2, so 3 is the first one refused there.
  EXPECT_EQ(RunAxisTitleForm(d_, 2, column), kChartBadAxis);
  EXPECT_EQ(RunGridLinesForm(d_, 3, column3D), kChartBadAxis);
  // The refusals come before the host is asked for a dialog, so there is no form to close either.
  EXPECT_EQ(form_.opened, 0);
}

TEST_F(PresentationFormsTest, TheTipFormFollowsTheValueBoxAndTheChartsType) {
  Handle column = AddChart(1);
  ASSERT_NE(column, nullptr);
  uint8_t* tips = R(column) + kChartTips;
  // The contents are bits: 1 is the category and 4 the value. Switching "vVal" off leaves 5 - 4 =
  // 1.
  tips[kTipContents] = 1 | 4;
  tips[kTipDisplay] = 2;
  tips[kTipMode] = 1;
  tips[kTipToolBar] = 0;
  // Switching the value off dims its objects at once; accepting keeps the
  // category and drops member 4.
  form_.turns = {Do(
                     [&] {
                       EXPECT_EQ(form_.enabled["vFormat"], 1);
                       // Menu items count from 1 and the stored numbers from 0: a stored 2 opens
                       // item 3, and choosing mode item 3 below stores 2.
                       EXPECT_EQ(form_.numbers["vDisplay"], 3);
                       form_.Click("vVal");
                     },
                     "vVal"),
                 Do([&] {
                   EXPECT_EQ(form_.enabled["vDisplay"], 0);
                   EXPECT_EQ(form_.enabled["vFormat"], 0);
                   EXPECT_EQ(form_.enterable["vName"], 0);
                   form_.Click("vInTB");
                   form_.numbers["vMode"] = 3;
                 }),
                 kOK};
  EXPECT_EQ(RunTipsForm(d_, column), 0);
  EXPECT_EQ(form_.name, "ct_Tips");
  EXPECT_EQ(form_.title, "Tips");
  EXPECT_EQ(form_.filledFrom["vDisplay"], 14566);
  // The pointer is fetched again, because the one taken before the form ran may no longer point
  // into the record.
  tips = R(column) + kChartTips;
  EXPECT_EQ(tips[kTipContents], 1);
  EXPECT_EQ(tips[kTipToolBar], 1);
  EXPECT_EQ(tips[kTipMode], 2);
  EXPECT_EQ(tips[kTipDisplay], 2);

  // Every box off: contents 0.
  form_ = {};
  // The record still holds 1 from the run before, so one click on the category turns the last box
  // off.
  form_.turns = {Do([&] { form_.Click("vCat"); }), kOK};
  EXPECT_EQ(RunTipsForm(d_, column), 0);
  EXPECT_EQ(R(column)[kChartTips + kTipContents], 0);

  // An XY chart: its own form, the X value's format shown, one display item.
  Handle xy = AddChart(8);
  ASSERT_NE(xy, nullptr);
  // The literal is split because the escape would otherwise take the digits that follow it as part
  // of the same hexadecimal number.
  uint8_t xFormat[] = "\x04" "0.00";
  ASSERT_EQ(FormatCodesFromText(nullptr, xFormat, R(xy) + kChartTips + kTipSecondFormat), 0);
  // With bit 4 set the value box opens ticked, which is why the X format's entry is enterable
  // below.
  R(xy)[kChartTips + kTipContents] = 4;
  form_ = {};
  form_.turns = {Do([&] {
                   EXPECT_EQ(form_.texts["vXName"], "0.00");
                   form_.TypeText("vXName", "0.0");
                 }),
                 kOK};
  // The caller asks for the common name "ct_Tips"; the form opened for an XY chart is nevertheless
  // "ct_TipsXY".
  EXPECT_EQ(RunPresentationForm(d_, xy, "ct_Tips", 0), 0);
  EXPECT_EQ(form_.name, "ct_TipsXY");
  EXPECT_EQ(form_.filledFrom["vDisplay"], 14567);
  EXPECT_EQ(form_.enterable["vXName"], 1);
  EXPECT_EQ(SlotText(R(xy) + kChartTips + kTipSecondFormat + kFormatHandle), "0.0");
  // A menu with one display item leaves item 1 chosen, stored as 0.
  EXPECT_EQ(R(xy)[kChartTips + kTipDisplay], 0);

  // A 3-D column chart: the plain form with the single display item.
  Handle column3D = AddChart(100);
  ASSERT_NE(column3D, nullptr);
  form_ = {};
  form_.turns = {kCancel};
  const std::vector<uint8_t> kept = Snapshot(column3D);
  EXPECT_EQ(RunTipsForm(d_, column3D), kChartCancelled);
  EXPECT_EQ(form_.name, "ct_Tips");
  EXPECT_EQ(form_.filledFrom["vDisplay"], 14567);
  // Counting does not create an entry in the map, so 0 proves that the form did not touch the X
  // format's list.
  EXPECT_EQ(form_.lists.count("vXFormat"), 0u);
  EXPECT_EQ(Snapshot(column3D), kept);
}

TEST_F(PresentationFormsTest, AnAxisTitleIsStoredAndAnEmptyTextRemovesIt) {
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  // The title blocks follow one another in the order of the axes, so axis 1 starts one block past
  // the first.
  const int32_t value = kChart2DTitles + kTitleBytes;
  form_.turns = {Do([&] {
                   EXPECT_EQ(form_.texts["vTitle"], "Value axis");
                   EXPECT_EQ(form_.texts["vName"], "");
                   form_.TypeText("vName", "Sales");
                   // The position is stored one lower than its item, 3 becoming 2, while the
                   // orientation goes through a table of codes in which item 3 happens to be code
                   // 3.
                   form_.numbers["vPos"] = 3;
                   form_.numbers["vOrient"] = 3;  // item 3 is code 3
                 }),
                 kOK};
  EXPECT_EQ(RunPresentationForm(d_, chart, "ct_Titles", 1), 0);
  EXPECT_EQ(form_.name, "ct_Titles");
  // The position menu depends on which way the chart lies, since the value axis then runs along
  // another side.
  EXPECT_EQ(form_.filledFrom["vPos"], IsChartHorizontal(d_, Record(chart)) ? 14556 : 14557);
  EXPECT_EQ(SlotText(R(chart) + value + kTitleText), "Sales");
  EXPECT_EQ(R(chart)[value + kTitlePosition], 2);
  EXPECT_EQ(R(chart)[value + kTitleOrientation], 3);

  form_ = {};
  form_.turns = {Do([&] {
                   EXPECT_EQ(form_.texts["vName"], "Sales");
                   EXPECT_EQ(form_.numbers["vPos"], 3);
                   form_.TypeText("vName", "");
                 }),
                 kOK};
  EXPECT_EQ(RunAxisTitleForm(d_, 1, chart), 0);
  // Removing a title clears its slot altogether, unlike the value label's format, which keeps an
  // empty text.
  EXPECT_EQ(SlotHandle(R(chart) + value + kTitleText), nullptr);

  // The X axis of an XY chart and a 3-D chart's axes.
  struct Heading {
    int16_t type, axis;
    const char* text;
    int16_t menu;
  };
  // A menu of -1 means that the case does not check the position menu.
  for (const Heading& h : {Heading{8, 0, "X axis", -1}, Heading{100, 1, "Value axis", 14559},
                           Heading{100, 2, "Series axis", 14560}}) {
    Handle other = AddChart(h.type);
    ASSERT_NE(other, nullptr);
    form_ = {};
    // No turns are queued, so the form opens, fills its objects and is cancelled at the first
    // modal call; its heading can still be read afterwards.
    EXPECT_EQ(RunAxisTitleForm(d_, h.axis, other), kChartCancelled);
    EXPECT_EQ(form_.texts["vTitle"], h.text);
    if (h.menu > 0) {
      EXPECT_EQ(form_.filledFrom["vPos"], h.menu);
    }
  }
}

TEST_F(PresentationFormsTest, GridLineBoxesShowAndStoreTheAxisLines) {
  Handle chart = AddChart(100);
  ASSERT_NE(chart, nullptr);
  // The 3-D series axis (the third block).
  const int32_t at = kChart3DGrids + 2 * kGridBytes;
  // One box starts on and the other off, and both are clicked. Storing the boxes in each other's
  // place would leave 1 and 0, so the expected 0 and 1 also check that they are kept apart.
  R(chart)[at + kGridMajorShown] = 1;
  R(chart)[at + kGridMinorShown] = 0;
  form_.turns = {Do([&] {
                   EXPECT_EQ(form_.numbers["vMajor"], 1);
                   EXPECT_EQ(form_.numbers["vMinor"], 0);
                   EXPECT_EQ(form_.texts["vTitle"], "Series axis");
                   form_.Click("vMajor");
                   form_.Click("vMinor");
                 }),
                 kOK};
  d_->modified = 0;
  EXPECT_EQ(RunPresentationForm(d_, chart, "ct_GridLines", 2), 0);
  EXPECT_EQ(R(chart)[at + kGridMajorShown], 0);
  EXPECT_EQ(R(chart)[at + kGridMinorShown], 1);
  EXPECT_EQ(d_->modified, 1);

  form_ = {};
  // The click turns the box on in the form, and the record must still hold 0 after the cancel.
  form_.turns = {Do([&] { form_.Click("vMajor"); }), kCancel};
  EXPECT_EQ(RunGridLinesForm(d_, 2, chart), kChartCancelled);
  EXPECT_EQ(R(chart)[at + kGridMajorShown], 0);
}

// Adds an offscreen world as the current port, so the samples the forms draw can be compared with
// stored pictures.
class PresentationPreviewTest : public PresentationFormsTest {
 protected:
  static constexpr Rect kWorld{0, 0, 160, 240};
  void SetUp() override {
    PresentationFormsTest::SetUp();
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &kWorld, nullptr, nullptr, 0), 0);
    SetCurrentWorld(world_, nullptr);
    // A new world is erased first, so that pixels the sample leaves alone have a known value in
    // the comparison.
    EraseRectArea(&kWorld);
  }
  void TearDown() override {
    // The drawing state is dropped while the world still exists, then the world is disposed of,
    // and the base class clears gForm last.
    ForgetChartDrawingState(nullptr);
    DisposeOffscreenWorld(world_);
    PresentationFormsTest::TearDown();
  }
  bool Golden(const char* name) {
    return testkit::MatchesGolden(*PortSurface(world_), QZ_CHART_GOLDEN, QZ_CHART_IMAGES, name);
  }
  GrafPtr world_ = nullptr;
};

// The entries and sliders of the form must follow each other through its filter, and the sample
// must use their values without writing them into the record.
TEST_F(PresentationPreviewTest, TheViewFormsPreviewFollowsTheEntriesAndCancelKeepsTheRecord) {
  Handle chart = AddChart(100);
  ASSERT_NE(chart, nullptr);
  // Angles are stored in 16.16 degrees, so 25 << 16 opens the entry at 25.
  Put32(R(chart), kChartRotation, 25 << 16);
  Put32(R(chart), kChartElevation, 10 << 16);
  const std::vector<uint8_t> kept = Snapshot(chart);
  // Typing 45 moves "rulh" and redraws the sample at once; moving "rulv"
  // puts its value into "vVert". The sample is drawn and the record stays.
  form_.turns = {Do([&] {
                   EXPECT_EQ(form_.numbers["vHoriz"], 25);
                   EXPECT_EQ(form_.numbers["rulv"], 10);
                   form_.Type("vHoriz", 45);
                   EXPECT_EQ(form_.numbers["rulh"], 45);
                   // Each change asks for one redraw of the sample: one after the entry, two after
                   // the slider.
                   EXPECT_EQ(form_.redrawn["us1"], 1);
                   form_.Click("rulv", 30);
                   EXPECT_EQ(form_.numbers["vVert"], 30);
                   EXPECT_EQ(form_.redrawn["us1"], 2);
                   ASSERT_NE(form_.areaRoutine, 0);
                   // Erased just before the sample is asked for, so the picture compared later
                   // holds this one drawing, made with 45 and 30.
                   EraseRectArea(&kWorld);
                   // Event 6 draws the sample and leaves the message at 0, whereas event 3 is
                   // answered with 102.
                   EXPECT_EQ(form_.AreaEvent(6, kWorld), 0);
                   EXPECT_EQ(form_.AreaEvent(3, kWorld), 102);
                 }),
                 kCancel};
  EXPECT_EQ(RunPresentationForm(d_, chart, "ct_3DView", 0), kChartCancelled);
  EXPECT_EQ(form_.title, "3-D view");
  // The whole record is compared, so a preview that wrote its angles there and failed to restore
  // them would be caught.
  EXPECT_EQ(Snapshot(chart), kept);
  // The sample seen from 45 degrees round and 30 up.
  EXPECT_TRUE(Golden("chart_3d_view_preview"));

  // Accepted: the angles as typed, in 16.16 degrees.
  form_ = {};
  form_.turns = {Do([&] {
                   form_.Type("vHoriz", 45);
                   form_.Click("rulv", 30);
                 }),
                 kOK};
  EXPECT_EQ(Run3DViewForm(d_, chart), 0);
  // 45 << 16 is 2949120: whole degrees stand in the upper half and the fraction stays 0.
  EXPECT_EQ(S32(R(chart), kChartRotation), 45 << 16);
  EXPECT_EQ(S32(R(chart), kChartElevation), 30 << 16);
}

// Checks the sample in two ways: through the form's area routine with the values typed, and
// through direct calls with depths given as arguments.
TEST_F(PresentationPreviewTest, TheDepthSampleDrawsFromTheEntries) {
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  Put16(R(chart), kChartDepthH, -10);
  Put16(R(chart), kChartDepthV, 10);
  const std::vector<uint8_t> kept = Snapshot(chart);
  const Rect area{0, 0, 160, 240};
  form_.turns = {Do([&] {
                   EXPECT_EQ(form_.numbers["vHoriz"], -10);
                   form_.Type("vHoriz", 0);
                   form_.Type("vVert", 0);
                   EXPECT_EQ(form_.redrawn["us1"], 2);
                   // This event comes before the erase, so anything it might draw cannot reach the
                   // compared picture.
                   EXPECT_EQ(form_.AreaEvent(1, area), 102);
                   EraseRectArea(&kWorld);
                   EXPECT_EQ(form_.AreaEvent(6, area), 0);
                 }),
                 kCancel};
  EXPECT_EQ(RunPresentationForm(d_, chart, "ct_Depth", 0), kChartCancelled);
  EXPECT_EQ(form_.title, "Depth");
  EXPECT_EQ(Snapshot(chart), kept);
  // A depth of 0 both ways: flat bars.
  EXPECT_TRUE(Golden("chart_depth_preview_flat"));

  // The world is erased before each direct drawing, as the samples share it. The two calls use
  // depths of opposite sign, which lead to different pictures.
  EraseRectArea(&kWorld);
  DrawDepthPreview(area, 12, -8);
  EXPECT_TRUE(Golden("chart_depth_preview_deep"));
  EraseRectArea(&kWorld);
  DrawDepthPreview(area, -12, 8);
  EXPECT_TRUE(Golden("chart_depth_preview_left"));

  form_ = {};
  form_.turns = {Do([&] {
                   form_.Type("vHoriz", 6);
                   // Far below the 16-bit field's range. Cutting off the upper bits would store
                   // -70000 + 65536 = -4464; the form must store the lowest value instead.
                   form_.Type("vVert", -70000);
                 }),
                 kOK};
  EXPECT_EQ(RunDepthForm(d_, chart), 0);
  EXPECT_EQ(S16(R(chart), kChartDepthH), 6);
  EXPECT_EQ(S16(R(chart), kChartDepthV), -32768);  // out of the field's range: its end
}

TEST_F(PresentationFormsTest, TheChartMenuOpensTheFormsThroughItsDefaultCalls) {
  // Puts the editing calls back to their defaults, so that the menu handlers reach the real forms.
  ResetChartEditing();
  Handle chart = AddChart(1);
  ASSERT_NE(chart, nullptr);
  // The handlers take no chart and work on the selection, so this chart must be the one object
  // selected.
  SetListSelected(false, d_->objects);
  SetObjectSelected(true, chart);
  struct Item {
    void (*handler)(ChartDocument*, int32_t);
    int16_t item;
    const char* form;
  };
  for (const Item& i : {Item{ChartMenuHandler, 5, "ct_Legend"}, Item{ChartMenuHandler, 6, "ct_Depth"},
                        Item{ChartMenuHandler, 7, "ct_Values"}, Item{ChartMenuHandler, 8, "ct_Tips"},
                        Item{GridMenuHandler, 2, "ct_GridLines"}, Item{TitlesMenuHandler, 1, "ct_Titles"}}) {
    // The fresh form has no turns, so each form opened cancels at once; its name and one closing
    // are all that is checked.
    form_ = {};
    i.handler(d_, i.item);
    EXPECT_EQ(form_.name, i.form);
    EXPECT_EQ(form_.closed, 1);
  }
}

}  // namespace presentation_forms_test
