// Live controls in the sheet's cells, against interprocess variables the
// scripted host keeps: what each kind shows, what a click with the scripted
// mouse writes back, the host's 108 and the method queued with the cell's
// place; the views following their cells (split panes, removal, a document
// read back) and the sheet drawn with one control of each kind.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_arrays.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/varray_value.h"
#include "framework/views/controls/vcheck_box_view.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/document/cx_kept_records.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_cell_editor.h"
#include "plugins/qzview/view/cx_control_views.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_control_views_test {

std::string Utf8(const VString& text) {
  VMacString mac;
  mac.SetString(&text);
  std::string out(size_t(mac.GetLength()), '\0');
  mac.GetBytes(out.data(), int32_t(out.size()));
  return out;
}

// The host's interprocess variables: boolean and text arrays (element 0
// first, then the current element) and plain numbers.
struct Variables {
  std::map<std::string, std::vector<bool>> flags;
  std::map<std::string, std::vector<std::string>> texts;
  std::map<std::string, int16_t> selected;
  std::map<std::string, int32_t> numbers;
  std::vector<std::string> written;  // the names written, in order
};

class ControlViewsTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 160;
  static constexpr int16_t kLeft = 10, kTop = 10, kRight = 290, kBottom = 150;

  void SetUp() override {
    StartGraphics();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    // The controls read the mouse through the system object.
    if (!gSystem) ownSystem_.reset(gSystem = new VSystem());
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    ScriptVariables();
    host_.Answer(108, [this](EntryParamBlock*) { ++changes_; });
    host_.Answer(117, [](EntryParamBlock* b) { b->long1 = 1; });
    host_.Answer(118, [this](EntryParamBlock* b) {
      auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
      std::string call;
      for (int32_t i = 1; i <= 3; ++i) call += std::to_string(int32_t(ValueAsNumber(&records[i]))) + ",";
      const uint8_t* text = ValueString(&records[4]);
      calls_.push_back(call + std::string(reinterpret_cast<const char*>(text) + 1, text[0]));
    });
    package_ = std::make_unique<CXPackage>(0x700, &version_, nullptr);
    window_ = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    window_->SetPosition(40, 60, kInvalNone);
    window_->SetSize(kWidth, kHeight, kInvalNone);
    window_->SetShown(true);
    SetCurrentPort(&window_->GetWindowRecord()->port);
    area_ = new CXPlugIn(package_.get(), Block(kAreaCreated));
    area_->HandleAreaEvent(Block(kAreaCreated));
    slot_ = reinterpret_cast<intptr_t>(area_);
    ASSERT_NE(Sheet(), nullptr);
    area_->HandleAreaEvent(Block(kAreaActivate, 0, 0, 0, 1));
    Sheet()->SetColumnWidth(56, 0, false);
    Sheet()->ColumnsChanged(false);
    Sheet()->ShowCurrentCellFrame(false);
  }
  void TearDown() override {
    delete area_;
    package_.reset();
    gHostEntry = savedEntry_;
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    if (ownSystem_) gSystem = nullptr;
    ownSystem_.reset();
    EndGraphics();
  }

  void ScriptVariables() {
    auto named = [](const EntryParamBlock* b) {
      return std::string(reinterpret_cast<const char*>(b->text) + 1, b->text[0]);
    };
    host_.Answer(125, [this, named](EntryParamBlock* b) {
      auto* out = static_cast<TaggedValue*>(b->handle);
      const std::string name = named(b);
      if (auto flags = vars_.flags.find(name); flags != vars_.flags.end()) {
        out->tag = kTagBooleanArray;
        ASSERT_TRUE(ArrayResize(out, int32_t(flags->second.size()) - 1));
        for (size_t i = 0; i < flags->second.size(); ++i) ArraySetBoolean(out, int32_t(i), flags->second[i]);
      } else if (auto texts = vars_.texts.find(name); texts != vars_.texts.end()) {
        out->tag = kTagTextArray;
        ASSERT_TRUE(ArrayResize(out, int32_t(texts->second.size()) - 1));
        for (size_t i = 0; i < texts->second.size(); ++i) {
          VUniString text;
          text.SetCString(texts->second[i].c_str(), 1);
          ArraySetText(out, int32_t(i), &text);
        }
        SetArrayCurrentElement(out, vars_.selected[name]);
      } else if (auto number = vars_.numbers.find(name); number != vars_.numbers.end()) {
        out->tag = kTagLongint;
        SetValueLongint(out, number->second);
      } else {
        b->error = -1;
      }
    });
    host_.Answer(126, [this, named](EntryParamBlock* b) {
      const auto* in = static_cast<const TaggedValue*>(b->handle);
      const std::string name = named(b);
      vars_.written.push_back(name);
      if (auto flags = vars_.flags.find(name); flags != vars_.flags.end()) {
        for (size_t i = 0; i < flags->second.size(); ++i) flags->second[i] = ArrayGetBoolean(in, int32_t(i));
      } else if (auto texts = vars_.texts.find(name); texts != vars_.texts.end()) {
        for (size_t i = 0; i < texts->second.size(); ++i) {
          VUniString text;
          ArrayGetText(in, int32_t(i), &text);
          texts->second[i] = Utf8(text);
        }
        vars_.selected[name] = ArrayCurrentElement(in);
      }
    });
  }

  AreaEventBlock* Block(int16_t kind, int16_t h = 0, int16_t v = 0, int16_t modifiers = 0, intptr_t when = 0) {
    record_ = AreaEventRecord{};
    record_.kind = kind;
    record_.when = when;
    record_.where = Point{v, h};
    record_.modifiers = modifiers;
    rect_ = Rect{kTop, kLeft, kBottom, kRight};
    block_ = AreaEventBlock{&record_, &rect_, name_, &slot_};
    return &block_;
  }
  CXDocument* Sheet() const { return area_->Document(); }

  // A control made as the language makes it: kind, variable text, method
  // and title.
  CXControlCell* Control(int32_t column, int32_t row, int32_t kind, const char* variable, const char* method = "",
                         const char* title = "") {
    VUniString variableText, methodText, titleText;
    variableText.SetCString(variable, 1);
    methodText.SetCString(method, 1);
    titleText.SetCString(title, 1);
    Sheet()->SetControlCell(column, row, kind, &titleText, &variableText, &methodText);
    return dynamic_cast<CXControlCell*>(Sheet()->GetCellView(column, row, nullptr));
  }
  // The frame an editor of the current cell (A1) sits in.
  VView* EditorFrame() {
    const VRect bounds(0, 0, Sheet()->GetColumnWidth(1, true), Sheet()->GetRowHeight(1, true));
    return new VView(Sheet()->GetActiveArea(), &bounds);
  }
  CXKeptControlCell* GridCell(int32_t column, int32_t row) {
    return dynamic_cast<CXKeptControlCell*>(Sheet()->CellAt(column, row));
  }
  // A click in the middle of a cell with the scripted mouse: the host takes
  // the press and hands it to the area, whose control tracks the release.
  void Click(int32_t column, int32_t row, bool right = false) {
    int32_t sx = 0, sy = 0;
    area_->GetScreenOrigin(&sx, &sy);
    const int32_t h = kLeft + Sheet()->GetX() + Sheet()->GetRowHeaderWidth() + Sheet()->GetColumnOffset(column, true) + 20;
    const int32_t v = kTop + Sheet()->GetY() + Sheet()->GetColumnHeaderHeight() + Sheet()->GetRowOffset(row, true) + 8;
    InputScript script;
    const int32_t button = right ? win::VK_RBUTTON : win::VK_LBUTTON;
    script.Press(sx + h - kLeft, sy + v - kTop, button);
    script.Release(sx + h - kLeft, sy + v - kTop, button);
    EventRecord press{};
    ASSERT_TRUE(NextEvent(int16_t(EventMaskOf(kMouseDown)), &press));
    area_->HandleAreaEvent(Block(kAreaMouseDown, int16_t(h), int16_t(v), int16_t(press.modifiers)));
    DiscardEvents(kEveryEvent);
  }
  void Update() {
    WindowPtr record = window_->GetWindowRecord();
    SetCurrentPort(&record->port);
    InvalRect(&record->port.portRect);
    BeginWindowUpdate(record);
    area_->HandleAreaEvent(Block(kAreaUpdate));
    EndWindowUpdate(record);
  }
  gfx::Surface Shot() {
    gfx::Surface shot;
    EXPECT_EQ(shot.Create(kWidth, kHeight, gfx::kWhite), 0);
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    if (!win::NativeDrawTarget(window_->GetNativeHandle(), &surface, &origin, &visible)) return shot;
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h) shot.SetPixelAt(h, v, surface->PixelAt(origin.x + h, origin.y + v));
    return shot;
  }
  static std::string HolderText(const VCommand* holder) {
    VUniString text;
    holder->GetValueText(&text);
    return Utf8(text);
  }

  ConverterFixture framework_;
  std::unique_ptr<VSystem> ownSystem_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  VWindow* window_ = nullptr;
  CXPlugIn* area_ = nullptr;
  AreaEventRecord record_{};
  Rect rect_{};
  Str31 name_{5, 'S', 'h', 'e', 'e', 't'};
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
  Variables vars_;
  int32_t changes_ = 0;
  std::vector<std::string> calls_;
};

// A check box on element 3 of a boolean array shows it; a click ends the
// open cell edit (its text goes into the current cell), writes element 3
// alone, tells the host and queues the method with the area's token, the
// cell's column and row and the variable.
TEST_F(ControlViewsTest, ACheckBoxOnAnArrayElementShowsItAndAClickWritesItAndQueuesTheMethod) {
  vars_.flags["aFlags"] = {false, false, false, true, false};
  CXControlCell* view = Control(2, 3, kCXCheckBoxControl, "<>aFlags{3}", "OnFlag", "Flag");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetControlKind(), kCXCheckBoxControl);
  EXPECT_EQ(view->GetKind(), kCXControlViewKind);
  auto* box = dynamic_cast<VCheckBoxView*>(view->Control());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetCommand(), GridCell(2, 3)->Holder());
  EXPECT_EQ(box->GetCommandNumber(), kCXControlCommand);
  EXPECT_EQ(view->FindValueHolder(kCXControlCommand), GridCell(2, 3)->Holder());
  EXPECT_EQ(box->GetCommand()->GetLongValue(), 1);
  // The control takes the cell's size.
  EXPECT_EQ(box->GetWidth(), Sheet()->GetColumnWidth(2, true));
  EXPECT_EQ(box->GetHeight(), Sheet()->GetRowHeight(3, true));

  Sheet()->SetCurrentCell(1, 1);
  auto* frame = EditorFrame();
  auto* editor = new CXCellEditor(frame, Sheet());
  VUniString typed;
  typed.SetCString("typed", 1);
  editor->SetText(&typed, true);

  Click(2, 3);
  EXPECT_EQ(Sheet()->CellEditor(), nullptr) << "the click ended the edit";
  std::unique_ptr<VValue> entered(Sheet()->GetCellValue(1, 1));
  ASSERT_NE(entered, nullptr);
  EXPECT_EQ(Utf8(*static_cast<VString*>(entered.get())), "typed");
  delete frame;

  EXPECT_EQ(vars_.flags["aFlags"], (std::vector<bool>{false, false, false, false, false}));
  EXPECT_EQ(vars_.written, std::vector<std::string>{"aFlags"});
  EXPECT_EQ(changes_, 1);
  // The call ran once the click's event was done.
  EXPECT_EQ(area_->QueuedCalls(), 0);
  const auto token = int32_t(package_->AreaToken(area_));
  ASSERT_NE(token, 0);
  EXPECT_EQ(calls_, std::vector<std::string>{std::to_string(token) + ",2,3,<>aFlags"});
}

// A click on a radio button that is on leaves it on; a check box toggles;
// a box without a method is written and queues nothing.
TEST_F(ControlViewsTest, ClicksByKind) {
  struct Case {
    const char* name;
    int32_t kind;
    const char* variable;  // element 1 is on, element 2 off
    const char* method;
    bool after;
    int32_t queued;
  };
  const Case cases[] = {
      {"a radio button that is on stays on", kCXRadioButtonControl, "<>aFlags{1}", "OnRadio", true, 1},
      {"a radio button that is off turns on", kCXRadioButtonControl, "<>aFlags{2}", "OnRadio", true, 1},
      {"a check box that is on turns off", kCXCheckBoxControl, "<>aFlags{1}", "OnBox", false, 1},
      {"a check box that is off turns on", kCXCheckBoxControl, "<>aFlags{2}", "OnBox", true, 1},
      {"a check box without a method", kCXCheckBoxControl, "<>aFlags{1}", "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vars_.flags["aFlags"] = {false, true, false};
    vars_.written.clear();
    calls_.clear();
    CXControlCell* view = Control(3, 2, c.kind, c.variable, c.method, "X");
    ASSERT_NE(view, nullptr);
    Click(3, 2);
    const size_t element = c.variable[std::strlen(c.variable) - 2] == '1' ? 1 : 2;
    EXPECT_EQ(vars_.flags["aFlags"][element], c.after);
    EXPECT_EQ(vars_.flags["aFlags"][3 - element], element == 2) << "the other element is left alone";
    EXPECT_EQ(vars_.written.size(), 1u);
    EXPECT_EQ(int32_t(calls_.size()), c.queued);
  }
  // A right click is not the control's: nothing is written and no method
  // runs (the sheet's own click handling then decides about an open edit).
  vars_.written.clear();
  calls_.clear();
  Sheet()->SetCurrentCell(1, 1);
  auto* frame = EditorFrame();
  (void)new CXCellEditor(frame, Sheet());
  Click(3, 2, true);
  EXPECT_TRUE(vars_.written.empty());
  EXPECT_TRUE(calls_.empty());
  delete frame;
}

// Pop-ups show an array's elements and its selected element; anything but
// an array shows no items, a missing variable nothing at all. A choice is
// written as the array's selected element.
TEST_F(ControlViewsTest, APopupShowsAnArrayAndWritesItsChoice) {
  vars_.texts["aFruit"] = {"", "Apple", "Pear", "Plum"};
  vars_.selected["aFruit"] = 2;
  vars_.numbers["vCount"] = 7;
  struct Case {
    const char* variable;
    int32_t items;
    const char* shown;
  };
  const Case cases[] = {{"<>aFruit", 3, "Pear"}, {"<>vCount", 0, ""}, {"<>aMissing", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    CXControlCell* view = Control(2, 2, kCXPopupControl, c.variable, "OnFruit");
    ASSERT_NE(view, nullptr);
    auto* list = dynamic_cast<VDropDownView*>(view->Control());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsEditable());
    EXPECT_EQ(list->ChoiceCount(), c.items);
    EXPECT_EQ(HolderText(GridCell(2, 2)->Holder()), c.shown);
  }
  CXControlCell* view = Control(2, 2, kCXPopupControl, "<>aFruit", "OnFruit");
  auto* list = dynamic_cast<VDropDownView*>(view->Control());
  ASSERT_NE(GridCell(2, 2)->Holder()->GetChoices(), nullptr);
  // The list's choice as the drop-down leaves it, then its commit.
  static_cast<VArrayValue*>(GridCell(2, 2)->Holder()->GetChoices())->SetCurrentIndex(3);
  list->ApplyChoice();
  EXPECT_TRUE(list->Commit());
  EXPECT_EQ(vars_.selected["aFruit"], 3);
  EXPECT_EQ(vars_.texts["aFruit"][0], "") << "a pop-up leaves element 0 alone";
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(area_->QueuedCalls(), 1);
}

// A combo box over a text array shows element 0 as its text; the text typed
// goes into element 0 and its choice into the selected element.
TEST_F(ControlViewsTest, AComboBoxWritesItsTextIntoElementZeroAndItsChoice) {
  vars_.texts["aNames"] = {"Ann", "Ann", "Bob", "Cy"};
  vars_.selected["aNames"] = 1;
  CXControlCell* view = Control(2, 4, kCXComboControl, "<>aNames", "OnName");
  ASSERT_NE(view, nullptr);
  auto* combo = dynamic_cast<VDropDownView*>(view->Control());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(combo->IsEditable());
  EXPECT_EQ(combo->ChoiceCount(), 3);
  VCommand* holder = GridCell(2, 4)->Holder();
  EXPECT_EQ(HolderText(holder), "Ann");
  ASSERT_NE(holder->GetChoices(), nullptr);
  static_cast<VArrayValue*>(holder->GetChoices())->SetCurrentIndex(2);
  VUniString text;
  text.SetCString("Bobby", 1);
  holder->SetStringValue(nullptr, &text, kInvalNone);
  EXPECT_TRUE(combo->Commit());
  EXPECT_EQ(vars_.texts["aNames"], (std::vector<std::string>{"Bobby", "Ann", "Bob", "Cy"}));
  EXPECT_EQ(vars_.selected["aNames"], 2);
  ASSERT_EQ(area_->QueuedCalls(), 1);
  area_->RunDeferredCalls();
  EXPECT_EQ(calls_, std::vector<std::string>{std::to_string(package_->AreaToken(area_)) + ",2,4,<>aNames"});
}

// Every cells area shows the control (a split pane gets a copy bound to the
// same holder); taking the control out removes its views; a document read
// back shows its controls again.
TEST_F(ControlViewsTest, ViewsFollowTheirCells) {
  vars_.flags["aFlags"] = {false, true};
  CXControlCell* first = Control(1, 1, kCXCheckBoxControl, "<>aFlags{1}", "", "On");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(Sheet()->SplitPane(true, 1, 60, false, false));
  CXKeptControlCell* cell = GridCell(1, 1);
  ASSERT_EQ(cell->GetViews().GetCount(), 2);
  auto* copy = dynamic_cast<CXControlCell*>(cell->GetViews().GetAt(2));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, first);
  EXPECT_EQ(copy->GetControlKind(), kCXCheckBoxControl);
  ASSERT_NE(copy->Control(), nullptr);
  EXPECT_EQ(copy->Control()->GetCommand(), cell->Holder());
  Sheet()->RemoveSeparator(true, 1);
  EXPECT_EQ(cell->GetViews().GetCount(), 1);

  Handle data = nullptr;
  {
    VHandleStream stream(&data);
    ASSERT_EQ(stream.OpenForWrite(), 0);
    ASSERT_EQ(Sheet()->WriteDocument(&stream, false), 0);
    stream.CloseWrite(true);
  }
  VUniString none;
  Sheet()->SetControlCell(1, 1, kCXNoControl, &none, &none, &none);
  EXPECT_EQ(Sheet()->CellAt(1, 1), nullptr);
  EXPECT_EQ(Sheet()->GetCellView(1, 1, nullptr), nullptr);
  {
    VHandleStream stream(&data);
    ASSERT_EQ(stream.OpenForRead(), 0);
    Sheet()->ReadDocument(&stream);
  }
  FreeHandle(data);
  auto* read = dynamic_cast<CXControlCell*>(Sheet()->GetCellView(1, 1, nullptr));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetControlKind(), kCXCheckBoxControl);
}

// One control of each kind in cells, drawn by the window's update.
TEST_F(ControlViewsTest, TheSheetShowsEachKindOfControl) {
  vars_.flags["aFlags"] = {false, true, true};
  vars_.texts["aFruit"] = {"Fig", "Apple", "Pear"};
  vars_.selected["aFruit"] = 2;
  Sheet()->SetRowHeight(22, 0, false);
  Sheet()->RowsChanged(false);
  ASSERT_NE(Control(1, 1, kCXButtonControl, "<>vGo", "", "Go"), nullptr);
  // The toggles' marks are pictures of the look, which this test's process
  // does not have: their titles show.
  ASSERT_NE(Control(2, 1, kCXRadioButtonControl, "<>aFlags{1}", "", "One"), nullptr);
  ASSERT_NE(Control(3, 1, kCXCheckBoxControl, "<>aFlags{2}", "", "Two"), nullptr);
  ASSERT_NE(Control(1, 3, kCXPopupControl, "<>aFruit"), nullptr);
  ASSERT_NE(Control(3, 3, kCXComboControl, "<>aFruit"), nullptr);
  Update();
  EXPECT_TRUE(testkit::MatchesGolden(Shot(), QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, "sheet_control_cells"));
}

}  // namespace qzview_control_views_test
