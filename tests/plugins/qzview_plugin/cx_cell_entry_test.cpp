// Entering cells through the area's own events, as the host delivers them:
// clicks and keys from the scripted display input select cells, open the
// in-cell editor, commit or cancel it, point at cells while a formula is
// typed, fit a column by its header border, and reach the area's key event.
// The entry bar shows the current cell and takes edits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cstdlib>
#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "framework/core/io/vres_file.h"
#include "framework/root/swap_rsrc.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vstring_array.h"
#include "framework/controls/menus/vmenu.h"
#include "framework/controls/menus/vmenu_items.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/controls/vcontrol_view.h"
#include "framework/views/frames/vcommand.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/native_menu_responder.h"
#include "platform/time/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/native_windows.h"
#include "plugins/qzview/area/cx_area_seams.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/model/cx_cell.h"
#include "plugins/qzview/model/cx_names.h"
#include "plugins/qzview/model/cx_styles.h"
#include "plugins/qzview/package/cx_package.h"
#include "plugins/qzview/view/cx_cell_editor.h"
#include "plugins/qzview/view/cx_entry_view.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_cell_entry_test {

std::string Utf8(const VString& text) {
  VMacString mac;
  mac.SetString(&text);
  std::string out(size_t(mac.GetLength()), '\0');
  mac.GetBytes(out.data(), int32_t(out.size()));
  return out;
}

class CellEntryTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 190;
  static constexpr int16_t kLeft = 10, kTop = 10, kRight = 290, kBottom = 180;

  void SetUp() override {
    StartGraphics();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    // Double clicks are counted by the system object.
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    // The plug-in's own texts, from its built resource file.
    const std::string path = std::string(QZ_BUILT_PLUGINS) + "/QZView.RSR";
    Str255 name{};
    name[0] = uint8_t(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    const int16_t file = OpenResourceFile(name);
    ASSERT_GT(file, 0) << path;
    // As the host's loader does: the plug-in's own types in the framework's
    // byte order.
    SetResourceSwapProc(file, SwapRsrcProc);
    resources_ = std::make_unique<VResFile>(file);
    package_ = std::make_unique<CXPackage>(0x700, &version_, resources_.get());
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
    Sheet()->SetColumnWidth(48, 0, false);
    Sheet()->ColumnsChanged(false);
  }
  void TearDown() override {
    delete area_;
    package_.reset();
    resources_.reset();
    delete gSystem;
    gSystem = savedSystem_;
    gHostEntry = savedEntry_;
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    EndGraphics();
  }

  AreaEventBlock* Block(int16_t kind, int16_t h = 0, int16_t v = 0, int16_t modifiers = 0, intptr_t when = 0,
                        intptr_t message = 0) {
    record_ = AreaEventRecord{};
    record_.kind = kind;
    record_.when = when;
    record_.message = message;
    record_.where = Point{v, h};
    record_.modifiers = modifiers;
    rect_ = Rect{kTop, kLeft, kBottom, kRight};
    block_ = AreaEventBlock{&record_, &rect_, name_, &slot_};
    return &block_;
  }
  CXDocument* Sheet() const { return area_->Document(); }

  // The window point of a point (dx, dy) inside a cell.
  void CellPoint(int32_t column, int32_t row, int32_t dx, int32_t dy, int32_t* h, int32_t* v) {
    *h = kLeft + Sheet()->GetX() + Sheet()->GetRowHeaderWidth() + Sheet()->GetColumnOffset(column, true) + dx;
    *v = kTop + Sheet()->GetY() + Sheet()->GetColumnHeaderHeight() + Sheet()->GetRowOffset(row, true) + dy;
  }
  // A press at a window point, moved to a second one and released there,
  // sent as the host's mouse-down; clicks far apart in time unless double.
  void Mouse(int32_t h, int32_t v, int32_t h2, int32_t v2, bool twice = false) {
    int32_t sx = 0, sy = 0;
    area_->GetScreenOrigin(&sx, &sy);
    for (int32_t i = 0; i < (twice ? 2 : 1); ++i) {
      when_ += i == 0 ? 1000 : 5;
      InputScript script;
      script.Press(sx + h - kLeft, sy + v - kTop);
      if (h2 != h || v2 != v) script.MoveTo(sx + h2 - kLeft, sy + v2 - kTop);
      script.Release(sx + h2 - kLeft, sy + v2 - kTop);
      area_->HandleAreaEvent(Block(kAreaMouseDown, int16_t(h), int16_t(v), 0, when_));
      area_->HandleAreaEvent(Block(kAreaMouseUp, int16_t(h2), int16_t(v2), 0, when_ + 1));
    }
  }
  void ClickCell(int32_t column, int32_t row, bool twice = false) {
    int32_t h = 0, v = 0;
    CellPoint(column, row, 10, 5, &h, &v);
    Mouse(h, v, h, v, twice);
  }
  void DragCells(int32_t column, int32_t row, int32_t column2, int32_t row2) {
    int32_t h = 0, v = 0, h2 = 0, v2 = 0;
    CellPoint(column, row, 10, 5, &h, &v);
    CellPoint(column2, row2, 10, 5, &h2, &v2);
    Mouse(h, v, h2, v2);
  }
  // The keys of the script, each handed to the area as the host's key event.
  void Keys(const std::function<void(InputScript&)>& play) {
    {
      InputScript script;
      play(script);
    }
    EventRecord record{};
    while (NextEvent(int16_t(EventMaskOf(kKeyDown) | EventMaskOf(kAutoKey)), &record)) {
      area_->HandleAreaEvent(Block(kAreaKeyDown, 0, 0, int16_t(record.modifiers), intptr_t(record.ticks),
                                   intptr_t(record.message)));
      area_->HandleAreaEvent(Block(kAreaKeyUp));
    }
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
  // A character the scripted keyboard has no key for, by its key code.
  void Char(char character, intptr_t macKey) {
    area_->HandleAreaEvent(Block(kAreaKeyDown, 0, 0, 0, 0, (macKey << 8) | uint8_t(character)));
    area_->HandleAreaEvent(Block(kAreaKeyUp));
  }
  void Type(const std::string& text) {
    Keys([&](InputScript& s) { s.Type(text); });
  }
  void Key(int32_t virtualKey, uint32_t modifiers = InputScript::kNone) {
    Keys([&](InputScript& s) { s.Key(virtualKey, modifiers); });
  }
  std::string CellText(int32_t column, int32_t row) {
    VUniString text;
    Sheet()->GetEditText(column, row, &text);
    return Utf8(text);
  }
  std::string EditorText() {
    auto* editor = static_cast<CXCellEditor*>(Sheet()->CellEditor());
    if (!editor) return "<none>";
    VUniString text;
    editor->GetText(&text, false);
    return Utf8(text);
  }
  void Put(int32_t column, int32_t row, const char* text) {
    auto* value = new VUniString();
    value->SetCString(text, 1);
    ASSERT_TRUE(Sheet()->CommitCellValue(column, row, value, false));
  }
  // The events a project method gets, as "event:column,row,extra"; the
  // method answers `swallow` for event 6.
  void WatchEvents(std::initializer_list<int32_t> kinds, bool swallow = false) {
    host_.Answer(117, [](EntryParamBlock* b) { b->long1 = 1; });
    host_.Answer(118, [this, swallow](EntryParamBlock* b) {
      auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
      const int32_t kind = int32_t(ValueAsNumber(&records[2]));
      events_.push_back(std::to_string(kind) + ":" + std::to_string(int32_t(ValueAsNumber(&records[4]))) + "," +
                        std::to_string(int32_t(ValueAsNumber(&records[5]))) + "," +
                        std::to_string(int32_t(ValueAsNumber(&records[6]))));
      if (swallow && kind == 6) {
        records[0].tag = kTagBoolean;
        SetValueBoolean(&records[0], 1);
      }
    });
    VStr<31> name;
    name.SetCString("OnSheet", 1);
    for (int32_t kind : kinds) Sheet()->SetEventMethod(kind, new VHostMethod(&name));
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  VSystem* savedSystem_ = nullptr;
  std::unique_ptr<VResFile> resources_;
  int32_t version_ = 0;
  std::unique_ptr<CXPackage> package_;
  VWindow* window_ = nullptr;
  CXPlugIn* area_ = nullptr;
  AreaEventRecord record_{};
  Rect rect_{};
  Str31 name_{5, 'S', 'h', 'e', 'e', 't'};
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
  intptr_t when_ = 0;
  std::vector<std::string> events_;
};

// A click selects a cell; typing opens the editor on it with the first
// letter; return commits the text and moves down.
TEST_F(CellEntryTest, AClickSelectsAndTypingCommitsWithReturn) {
  ClickCell(2, 3);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 2);
  EXPECT_EQ(Sheet()->GetCurrentRow(), 3);
  EXPECT_EQ(Sheet()->CellEditor(), nullptr) << "a single click opens no editor";
  Type("a");
  ASSERT_TRUE(Sheet()->IsEditingCell(2, 3));
  EXPECT_EQ(EditorText(), "a");
  Type("bc");
  Key(win::VK_RETURN);
  EXPECT_EQ(Sheet()->CellEditor(), nullptr);
  EXPECT_EQ(CellText(2, 3), "abc");
  EXPECT_EQ(Sheet()->GetCurrentRow(), 4);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 2);
  // Tab commits and moves along the row; a number is stored as a number.
  Type("12");
  Key(win::VK_TAB);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 3);
  ASSERT_NE(Sheet()->CellAt(2, 4), nullptr);
  EXPECT_EQ(Sheet()->GetCellKind(2, 4), kValueKindReal);
  // Undo with the editor open drops what is being typed and undoes the last
  // committed entry; redo brings that back.
  Type("7");
  ASSERT_NE(Sheet()->CellEditor(), nullptr);
  EXPECT_EQ(area_->DoAction(nullptr, 1, 0), 1);
  EXPECT_EQ(Sheet()->CellEditor(), nullptr);
  EXPECT_EQ(Sheet()->CellAt(3, 4), nullptr);
  EXPECT_EQ(Sheet()->CellAt(2, 4), nullptr);
  EXPECT_EQ(area_->DoAction(nullptr, 2, 0), 1);
  EXPECT_EQ(CellText(2, 4), "12");
}

// A double click opens the editor with the cell's text; escape closes it
// and leaves the cell as it was; a click on another cell commits.
TEST_F(CellEntryTest, ADoubleClickEditsTheTextAndEscapeRestoresIt) {
  Put(2, 2, "old");
  ClickCell(2, 2, true);
  ASSERT_TRUE(Sheet()->IsEditingCell(2, 2));
  EXPECT_EQ(EditorText(), "old");
  Type("new");
  EXPECT_NE(EditorText(), "old");
  Key(win::VK_ESCAPE);
  EXPECT_EQ(Sheet()->CellEditor(), nullptr);
  EXPECT_EQ(CellText(2, 2), "old");
  // Edited again, and committed by clicking elsewhere.
  ClickCell(2, 2, true);
  ASSERT_TRUE(Sheet()->IsEditingCell(2, 2));
  Keys([](InputScript& s) {
    s.Key(win::VK_END);
    s.Type("er");
  });
  ClickCell(4, 4);
  EXPECT_EQ(Sheet()->CellEditor(), nullptr);
  EXPECT_EQ(CellText(2, 2), "older");
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 4);
}

// While a formula is typed, clicks and drags over the cells put references
// at the caret, joined to what stands before them; the edited cell stays
// current and the formula is committed.
TEST_F(CellEntryTest, ClicksAndDragsPutReferencesIntoAFormula) {
  struct Case {
    const char* typed;
    int32_t column, row, column2, row2;
    const char* expected;
  } cases[] = {
      {"=", 2, 3, 2, 3, "=B3"},
      {"=A1", 2, 3, 2, 3, "=A1+B3"},
      {"=A1*", 2, 3, 3, 4, "=A1*B3:C4"},
      {"=", 2, 3, 3, 4, "=SUM(B3:C4)"},
  };
  for (const Case& c : cases) {
    ClickCell(1, 5);
    const std::string typed = c.typed;
    Char('=', 44);
    Type(typed.substr(1, typed.size() > 1 && typed.back() == '*' ? typed.size() - 2 : std::string::npos));
    if (typed.back() == '*') Char('*', 67);
    ASSERT_TRUE(Sheet()->IsEditingCell(1, 5)) << c.typed;
    ASSERT_TRUE(Sheet()->IsFormulaEntry()) << c.typed;
    DragCells(c.column, c.row, c.column2, c.row2);
    EXPECT_EQ(EditorText(), c.expected) << c.typed;
    EXPECT_TRUE(Sheet()->IsEditingCell(1, 5)) << "the edited cell stays current";
    Key(win::VK_RETURN);
    EXPECT_EQ(CellText(1, 5), c.expected) << c.typed;
    ASSERT_NE(Sheet()->CellAt(1, 5), nullptr);
    EXPECT_TRUE(Sheet()->CellAt(1, 5)->IsFormula()) << c.typed;
  }
}

// A formula that does not read is kept as an erroneous formula and the
// move goes on; tab at the end of a one-row selection wraps to its start.
TEST_F(CellEntryTest, ABrokenFormulaIsKeptAndTabWrapsInTheSelection) {
  ClickCell(1, 2);
  Char('=', 44);
  Type("1");
  Char('*', 67);
  Key(win::VK_RETURN);
  ASSERT_NE(Sheet()->CellAt(1, 2), nullptr);
  EXPECT_TRUE(Sheet()->CellAt(1, 2)->IsFormula());
  EXPECT_EQ(Sheet()->GetCurrentRow(), 3);
  DragCells(2, 4, 3, 4);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 2);
  Key(win::VK_TAB);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 3);
  Key(win::VK_TAB);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 2) << "the selection's next cell";
  EXPECT_EQ(Sheet()->GetCurrentRow(), 4);
}

// The character before the caret decides what joins a reference to it.
TEST_F(CellEntryTest, TheTextBeforeAReferenceDecidesItsJoin) {
  const std::pair<const char*, const char*> cases[] = {
      {"=A1", "+B3"}, {"=A1 ", "+B3"}, {"=SUM(", "B3"}, {"=1;", "B3"}, {"=A1|", "B3"}, {"=[x]", "+B3"},
      {"=1,", "+B3"}, {"=x<", "B3"},
  };
  for (const auto& [typed, expected] : cases) {
    VUniString text, before, after;
    text.SetCString(typed, 1);
    Sheet()->ReferenceInsertion(&text, VGridRange(2, 3, 2, 3), &before, &after);
    EXPECT_EQ(Utf8(before), expected) << typed;
    EXPECT_EQ(Utf8(after), "") << typed;
  }
}

// A double click on a column's right border fits the column: an empty one
// takes 108, one with a long text its text's width; event 4 answering true
// keeps the width.
TEST_F(CellEntryTest, ADoubleClickOnAColumnsBorderFitsIt) {
  auto border = [&](int32_t column, int32_t* h, int32_t* v) {
    *h = kLeft + Sheet()->GetX() + Sheet()->GetRowHeaderWidth() + Sheet()->GetColumnEnd(column, true) - 1;
    *v = kTop + Sheet()->GetY() + Sheet()->GetColumnHeaderHeight() / 2;
  };
  int32_t h = 0, v = 0;
  border(3, &h, &v);
  Mouse(h, v, h, v, true);
  EXPECT_EQ(Sheet()->GetColumnWidth(3, false), 108);
  Put(2, 2, "a much longer text than fits");
  border(2, &h, &v);
  Mouse(h, v, h, v, true);
  const int32_t fitted = Sheet()->GetColumnWidth(2, false);
  EXPECT_GT(fitted, 108);
  EXPECT_LT(fitted, 300);
}

// The area's key event: the first key arms it, the next ones are offered
// with the cell and the key; a method answering true swallows the arrows.
TEST_F(CellEntryTest, AKeyEventAnsweredTrueSwallowsTheArrows) {
  WatchEvents({6}, true);
  ClickCell(2, 2);
  Key(win::VK_DOWN);
  EXPECT_EQ(Sheet()->GetCurrentRow(), 3) << "the first key is not offered";
  Key(win::VK_DOWN);
  Key(win::VK_RIGHT);
  EXPECT_EQ(Sheet()->GetCurrentRow(), 3);
  EXPECT_EQ(Sheet()->GetCurrentColumn(), 2);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].substr(0, 6), "6:2,3,");
}

// The area's click, selection, double-click, cell-changed and current-cell
// events reach the method: a double click opens the editor without a new
// selection; return moves the current cell.
TEST_F(CellEntryTest, ClicksAndCommitsSendTheirAreaEvents) {
  WatchEvents({2, 4, 5, 8, 9});
  ClickCell(3, 2);
  EXPECT_EQ(events_, std::vector<std::string>({"2:3,2,0", "5:3,2,0"}));
  events_.clear();
  ClickCell(3, 2, true);
  Type("x");
  Key(win::VK_RETURN);
  EXPECT_EQ(events_, std::vector<std::string>({"2:3,2,0", "5:3,2,0", "4:3,2,0", "9:3,2,0", "5:3,3,0"}));
  events_.clear();
  Sheet()->SetCurrentCell(1, 1);
  EXPECT_EQ(events_, std::vector<std::string>({"8:1,1,0"}));
}

// The entry bar shows the current cell's text or formula, read-only on a
// locked cell; its edits reach the open editor and are committed into the
// cell.
TEST_F(CellEntryTest, TheEntryBarShowsAndTakesTheCurrentCell) {
  auto* bar = new CXFormulaBar(window_, Sheet());
  CXEntryView* entry = bar->EntryView();
  ASSERT_EQ(Sheet()->EntryBar(), entry);
  EXPECT_EQ(bar->BarHeight(), bar->LineHeight() + 6);
  Put(1, 1, "=2*3");
  ClickCell(1, 1);
  VUniString shown;
  entry->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown), "=2*3");
  EXPECT_FALSE(entry->IsReadOnly());
  EXPECT_EQ(entry->GetCursor(), kCXEditCursor);
  // Typed into the bar: the text is the cell's at the commit.
  Sheet()->SetEntryBarActive(true);
  VUniString typed;
  typed.SetCString("42", 1);
  entry->SetText(&typed, true);
  entry->TextChanged();
  Sheet()->EndEditing(false);
  EXPECT_EQ(Sheet()->GetCellKind(1, 1), kValueKindReal);
  // The cell editor and the bar share the text while the cell is edited.
  ClickCell(2, 1);
  Type("q");
  entry->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown), "q");
  Key(win::VK_ESCAPE);
  // Function templates land with the caret inside them.
  Sheet()->SetEntryBarActive(true);
  entry->SetText(&typed, true);
  entry->SetSelection(0, 0);
  ASSERT_TRUE(entry->InsertFromMenu(kCXFunctionMenu, 17));
  int16_t start = 0, end = 0;
  entry->GetSelection(&start, &end);
  entry->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown).substr(0, 4), "SUM(");
  EXPECT_LT(start, shown.GetLength());
  // No named cells: the names menu holds one disabled item.
  VUniString items[4];
  bool enabled = true;
  EXPECT_EQ(entry->NameMenuItems(items, 4, &enabled), 1);
  EXPECT_FALSE(enabled);
  entry->SetReadOnly(true);
  EXPECT_EQ(entry->GetCursor(), kCXReadOnlyCursor);
  entry->SetReadOnly(false);
  EXPECT_EQ(entry->GetCursor(), kCXEditCursor);
  delete bar;
  EXPECT_EQ(Sheet()->EntryBar(), nullptr);
}

// The host's structure for the entry view's fields menu: table 1 "People"
// with Name (alpha), Born (date, a type the menu leaves out), Salary (real)
// and a hidden field; table 2 "Logs" is hidden.
void ScriptPeopleStructure(ScriptedHost& host, int16_t tables) {
  auto pstring = [](EntryParamBlock* b, const char* text) {
    b->text[0] = uint8_t(std::strlen(text));
    std::memcpy(b->text + 1, text, b->text[0]);
  };
  host.Answer(9, [tables](EntryParamBlock* b) { b->long1 = tables; });
  host.Answer(10, [](EntryParamBlock* b) { b->long1 = b->first == 1 ? 4 : 2; });
  host.Answer(11, [pstring, tables](EntryParamBlock* b) {
    if (b->first < 1 || b->first > tables) {
      b->error = 4001;
      return;
    }
    pstring(b, b->first == 1 ? "People" : "Logs");
    b->long3 = b->first == 1 ? 1 : 0;
  });
  host.Answer(12, [pstring](EntryParamBlock* b) {
    static const struct { const char* name; int16_t type; intptr_t flags; } kFields[] = {
        {"Name", 0, 0}, {"Born", 4, 0}, {"Salary", 1, 0}, {"Secret", 0, 1 << 8}};
    if (b->first != 1 || b->second < 1 || b->second > 4) {
      b->error = 4003;
      return;
    }
    const auto& field = kFields[b->second - 1];
    pstring(b, field.name);
    b->long1 = field.type;
    b->long4 = field.flags;
  });
}

// A control-click on the entry bar opens its pop-up: a function lands with
// the caret inside its parentheses, a cell name and a host field at the
// caret. Functions first (SUM is the 17th), then the names and the fields
// sub-menus after a separator; the fields hang under their table.
TEST_F(CellEntryTest, ThePopUpInsertsAFunctionANameOrAField) {
  ScriptPeopleStructure(host_, 2);
  CXEntryView* entry = area_->EntryBar()->FormulaBar()->EntryView();
  VUniString total;
  total.SetCString("Total", 1);
  Sheet()->AddCellName(2, 3, &total);
  auto rightClick = [&] {
    int32_t sx = 0, sy = 0, ex = 0, ey = 0;
    area_->GetScreenOrigin(&sx, &sy);
    entry->GetScreenOrigin(&ex, &ey);
    const int32_t h = kLeft + ex - sx + 20, v = kTop + ey - sy + 4;
    when_ += 1000;
    InputScript script;
    script.Press(ex + 20, ey + 4);
    script.Release(ex + 20, ey + 4);
    area_->HandleAreaEvent(Block(kAreaMouseDown, int16_t(h), int16_t(v), int16_t(kControlKey), when_));
    area_->HandleAreaEvent(Block(kAreaMouseUp, int16_t(h), int16_t(v), int16_t(kControlKey), when_ + 1));
  };
  struct Case {
    std::vector<int32_t> through;
    const char* text;
    int16_t caret;
  };
  const Case cases[] = {
      {{16}, "=SUM(values)", 5},
      {{52, 0}, "=Total", 6},
      {{53, 0, 1}, "=[People]Salary", 15},
      {{53, 0, 2}, "=", 1},  // Born is not offered: there is no third field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Sheet()->SetEntryBarActive(true);
    VUniString start;
    start.SetCString("=", 1);
    entry->SetText(&start, true);
    entry->SetSelection(1, 1);
    {
      NativeMenuResponder responder;
      responder.ChooseThrough(c.through);
      rightClick();
      ASSERT_EQ(responder.Pops().size(), 1u);
    }
    VUniString shown;
    entry->GetText(&shown, false);
    EXPECT_EQ(Utf8(shown), c.text);
    int16_t from = 0, to = 0;
    entry->GetSelection(&from, &to);
    EXPECT_EQ(from, c.caret);
    Key(win::VK_ESCAPE);
  }
  // The fields menu holds the table's sub-menu, titled from the plug-in.
  VMenu* fields = entry->GetMenu(kCXFieldMenu);
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->GetItemCount(), 1);
  EXPECT_EQ(Utf8(*fields->GetTitle()), "Fields");
  EXPECT_EQ(entry->GetMenu(1003), nullptr);
}

// What the names and fields menus hold when there is nothing to insert:
// one disabled text each.
TEST_F(CellEntryTest, ThePopUpsEmptyMenusHoldOneDisabledText) {
  CXEntryView* entry = area_->EntryBar()->FormulaBar()->EntryView();
  auto only = [&](int16_t menu) {
    VMenu* m = entry->GetMenu(menu);
    if (!m || m->GetItemCount() != 1) return std::string("(not one item)");
    VMenuItem* item = m->GetItem(1);
    VStr<255> text;
    item->GetText(&text);
    return std::string(item->IsEnabled() ? "enabled " : "") + Utf8(text);
  };
  ScriptPeopleStructure(host_, 2);
  entry->BuildPopUp();
  EXPECT_EQ(only(kCXNameMenu), "No named cells");
  package_->SetFieldMenuOff(true);
  entry->BuildPopUp();
  EXPECT_EQ(only(kCXFieldMenu), "Fields are not available");
  // No table with fields: the notice in a form, nothing in its own window.
  package_->SetFieldMenuOff(false);
  ScriptPeopleStructure(host_, 0);
  ASSERT_EQ(area_->GetMode(), kAreaModeInPlace);
  entry->BuildPopUp();
  EXPECT_EQ(only(kCXFieldMenu), "No table with fields");
  area_->SetMode(kAreaModeOwnWindow);
  entry->BuildPopUp();
  EXPECT_EQ(entry->GetMenu(kCXFieldMenu)->GetItemCount(), 0);
  area_->SetMode(kAreaModeInPlace);
}

// A Japanese or Korean system gives the entry bar a font of its script at
// 12 points; any other system keeps the default font.
TEST_F(CellEntryTest, TheEntryBarsFontFollowsTheSystemLanguage) {
  const char* saved = std::getenv("LANG");
  const std::string kept = saved ? saved : "";
  struct Case {
    const char* lang;
    bool ownFont;  // else the default font
  };
  // The font's number is the family's; the family itself falls back to
  // whatever this machine has for the script.
  const Case cases[] = {{"ja_JP.UTF-8", true}, {"ko_KR.UTF-8", true}, {"en_US.UTF-8", false}};
  auto styleOf = [&](const char* lang) {
    setenv("LANG", lang, 1);
    auto* bar = new CXFormulaBar(window_, Sheet());
    const TextEditStyle style = bar->EntryView()->GetRecord()->styleTable.front().style;
    delete bar;
    return style;
  };
  const TextEditStyle plain = styleOf("C");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    const TextEditStyle style = styleOf(c.lang);
    if (c.ownFont) {
      EXPECT_NE(style.font, plain.font);
      EXPECT_EQ(style.size, 12);
    } else {
      EXPECT_EQ(style.font, plain.font);
      EXPECT_EQ(style.size, plain.size);
    }
  }
  if (saved) setenv("LANG", kept.c_str(), 1);
  else unsetenv("LANG");
}

// The area's own bar stands across its top with the sheet below it: it
// follows the area's width, gives its room back when hidden (and takes no
// text then), refreshes when shown, and its lower edge drags it taller.
TEST_F(CellEntryTest, TheAreasEntryBarStandsAboveTheSheet) {
  CXEntryBar* bar = area_->EntryBar();
  ASSERT_NE(bar, nullptr);
  CXFormulaBar* formula = bar->FormulaBar();
  EXPECT_EQ(Sheet()->EntryBar(), formula->EntryView());
  EXPECT_TRUE(area_->IsEntryBarShown());
  EXPECT_EQ(bar->GetY(), 0);
  EXPECT_EQ(bar->GetWidth(), area_->GetWidth());
  EXPECT_EQ(formula->GetWidth(), area_->GetWidth());
  EXPECT_EQ(bar->GetHeight(), formula->BarHeight());
  EXPECT_EQ(Sheet()->GetY(), formula->BarHeight());
  EXPECT_EQ(Sheet()->GetY() + Sheet()->GetHeight(), area_->GetHeight());

  Put(1, 1, "=2*3");
  Put(2, 1, "x");
  ClickCell(1, 1);
  VUniString shown;
  formula->EntryView()->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown), "=2*3");
  Update();
  EXPECT_TRUE(testkit::MatchesGolden(Shot(), QZ_QZVIEW_AREA_GOLDEN, QZ_PLUGINS_IMAGES, "sheet_with_entry_bar"));

  area_->SetSize(220, 120, kInvalNone);
  EXPECT_EQ(bar->GetWidth(), 220);
  EXPECT_EQ(formula->EntryView()->GetWidth(), 220 - 4);
  EXPECT_EQ(Sheet()->GetY() + Sheet()->GetHeight(), 120);

  area_->ShowEntryBar(false);
  EXPECT_EQ(Sheet()->GetY(), 0);
  ClickCell(2, 1);
  formula->EntryView()->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown), "=2*3");
  area_->ShowEntryBar(true);
  formula->EntryView()->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown), "x");
  EXPECT_EQ(Sheet()->GetY(), formula->BarHeight());

  // Three lines further down than the lower edge: four lines.
  const int32_t edge = kTop + formula->BarHeight() - 1;
  Mouse(kLeft + 40, edge, kLeft + 40, edge + 3 * formula->LineHeight());
  EXPECT_EQ(formula->LineCount(), 4);
  EXPECT_EQ(bar->GetHeight(), 4 * formula->LineHeight() + 6);
  EXPECT_EQ(Sheet()->GetY(), bar->GetHeight());
}

// The area's undo items and style pop-up follow the sheet's state.
TEST_F(CellEntryTest, TheUndoItemsAndTheStylePopUpFollowTheSheet) {
  // The area's own command list has them.
  for (int32_t number : {1, 2, 122, 195}) ASSERT_NE(area_->GetAttachedObject(number), nullptr) << number;
  auto title = [&](int32_t number) {
    VUniString text;
    area_->GetAttachedObject(number)->GetTitle(&text);
    return Utf8(text);
  };
  Sheet()->SetUndoState(173, nullptr);
  EXPECT_TRUE(area_->GetAttachedObject(122)->IsEnabled());
  EXPECT_NE(title(122).find("Column Width"), std::string::npos) << title(122);
  Sheet()->SetUndoState(0, nullptr);
  EXPECT_FALSE(area_->GetAttachedObject(122)->IsEnabled());
  VUniString nothing;
  Sheet()->PluginString(kCXCellTexts, 37, &nothing);
  EXPECT_EQ(title(122), Utf8(nothing));

  // The items name the next step of the undo list ('STR#' 12277, 12278).
  area_->RefreshControls(true);
  EXPECT_EQ(title(1), "Can't Undo");
  EXPECT_FALSE(area_->GetAttachedObject(1)->IsEnabled());
  auto* typed = new VUniString();
  typed->SetCString("12", 1);
  ASSERT_TRUE(Sheet()->CommitCellValue(1, 1, typed, false));
  area_->RefreshControls(true);
  EXPECT_EQ(title(1), "Undo Typing");
  EXPECT_EQ(title(2), "Can't Redo");
  EXPECT_TRUE(area_->GetAttachedObject(1)->IsEnabled());
  EXPECT_FALSE(area_->GetAttachedObject(2)->IsEnabled());
  EXPECT_EQ(area_->DoAction(nullptr, 1, 0), 1);
  EXPECT_EQ(title(1), "Can't Undo");
  EXPECT_EQ(title(2), "Redo Typing");
  EXPECT_TRUE(area_->GetAttachedObject(2)->IsEnabled());
  EXPECT_EQ(Sheet()->CellAt(1, 1), nullptr);

  VUniString typing;
  typing.SetCString("Typing", 1);
  Sheet()->RefreshUndoMenus(&typing, nullptr);
  EXPECT_EQ(title(1), "Typing");
  EXPECT_TRUE(area_->GetAttachedObject(1)->IsEnabled());
  EXPECT_FALSE(area_->GetAttachedObject(2)->IsEnabled());

  VUniString heading;
  heading.SetCString("Heading", 1);
  const uint16_t id = const_cast<CXStyleList*>(Sheet()->Styles())->Add(&heading);
  EXPECT_EQ(Sheet()->FindStyle(&heading), id);
  const auto* choices = static_cast<const VStringArray*>(area_->GetAttachedObject(195)->GetChoices());
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(choices->GetCount(), 2);
  VUniString second;
  choices->GetString(&second, nullptr, 2);
  EXPECT_EQ(Utf8(second), "Heading");

  // Whole lists replace the document's: ids and the next id come along, the
  // menu follows, and the document counts as modified.
  CXStyleList styles;
  VUniString body, note;
  body.SetCString("Body", 1);
  note.SetCString("Note", 1);
  (void)styles.Add(&body);
  styles.Remove(styles.Add(&note));
  const uint16_t noteId = styles.Add(&note);
  Sheet()->ClearModified();
  Sheet()->SetStyleList(styles);
  EXPECT_TRUE(Sheet()->IsModified());
  EXPECT_TRUE(Sheet()->IsChanged());
  EXPECT_EQ(Sheet()->FindStyle(&note), noteId);
  EXPECT_EQ(Sheet()->FindStyle(&heading), kCXNoStyle);
  EXPECT_EQ(Sheet()->Styles()->NextId(), styles.NextId());
  choices = static_cast<const VStringArray*>(area_->GetAttachedObject(195)->GetChoices());
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(choices->GetCount(), 3);
  Sheet()->SetStyleList(*Sheet()->Styles());
  EXPECT_EQ(Sheet()->Styles()->Count(), 2);

  FormatList formats;
  VUniString money;
  money.SetCString("#,##0.00 $", 1);
  const int16_t moneyId = formats.Add(&money);
  Sheet()->ClearModified();
  Sheet()->SetFormatList(formats);
  EXPECT_TRUE(Sheet()->IsModified());
  EXPECT_EQ(Sheet()->Formats()->IdOf(&money), moneyId);
  EXPECT_EQ(Sheet()->Formats()->NextId(), formats.NextId());
}

// A bar made for another window of the area starts as tall as this one and
// edits the same sheet.
TEST_F(CellEntryTest, ABarForAnotherWindowCopiesTheFirst) {
  CXFormulaBar* first = area_->EntryBar()->FormulaBar();
  first->SetLineCount(3);
  CXFormulaBar* copy = first->NewChild(window_);
  EXPECT_EQ(copy->LineCount(), 3);
  EXPECT_EQ(copy->GetHeight(), first->BarHeight());
  EXPECT_EQ(copy->EntryView()->Document(), Sheet());
  EXPECT_EQ(Sheet()->EntryBar(), copy->EntryView());
  delete copy;
  EXPECT_EQ(Sheet()->EntryBar(), nullptr);
}

// A cell drag goes to the host with the kind's flags; only a reported drop
// keeps its record and fires area event 10.
TEST_F(CellEntryTest, ACellDragReachesTheHostWithItsKindsFlags) {
  const std::pair<int16_t, uint16_t> flags[] = {{1, 16}, {6, 512}, {7, 2}, {9, 8}, {10, 288}, {0, 0}, {11, 0}};
  for (const auto& [kind, expected] : flags) EXPECT_EQ(CXDocument::CellDragFlags(kind), expected) << kind;
  WatchEvents({10});
  intptr_t answer = 0;
  std::vector<intptr_t> given;
  host_.Answer(180, [&](EntryParamBlock* b) {
    given.push_back(b->objectValue);
    b->long1 = answer;
  });
  const VRect rect(20, 30, 48, 17);
  EXPECT_FALSE(Sheet()->StartCellDrag(Sheet(), rect, 2, 3, 7));
  EXPECT_TRUE(events_.empty());
  answer = 0x4000;
  EXPECT_TRUE(Sheet()->StartCellDrag(Sheet(), rect, 2, 3, 1));
  EXPECT_EQ(given, (std::vector<intptr_t>{2, 16}));
  EXPECT_EQ(events_, std::vector<std::string>({"10:2,3,0"}));
  int32_t column = 0, row = 0;
  int16_t kind = 0;
  intptr_t drop = 0;
  Sheet()->GetLastDrag(&column, &row, &kind, &drop);
  EXPECT_EQ(drop, 0x4000);
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(Sheet()->StartCellDrag(Sheet(), rect, 2, 3, 12)) << "no such kind: nothing is asked";
  EXPECT_EQ(given.size(), 2u);
}

// The cell names' undo exchange: the saved names come back, the present
// ones are kept in their place.
TEST_F(CellEntryTest, RestoringCellNamesSwapsThemWithTheSavedOnes) {
  VUniString total, price;
  total.SetCString("Total", 1);
  price.SetCString("Price", 1);
  Sheet()->AddCellName(1, 1, &total);
  CXCellNameList saved;
  saved.Insert(2, 2, &price);
  Sheet()->RestoreCellNames(&saved);
  int32_t column = 0, row = 0;
  EXPECT_TRUE(Sheet()->CellOfName(&price, &column, &row));
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 2);
  EXPECT_FALSE(Sheet()->CellOfName(&total, &column, &row));
  EXPECT_TRUE(saved.Find(&total, &column, &row));
  EXPECT_FALSE(saved.Find(&price, &column, &row));
}

// The entry view's keys: tab and accept pass to the sheet, return by the
// document's setting, characters into the text unless read-only.
TEST_F(CellEntryTest, TheEntryViewsKeysFollowTheReturnSettingAndReadOnly) {
  auto* bar = new CXFormulaBar(window_, Sheet());
  CXEntryView* entry = bar->EntryView();
  (void)entry->RequestFocus();
  entry->TakeFocus();
  auto text = [&] {
    VUniString shown;
    entry->GetText(&shown, false);
    return Utf8(shown);
  };
  auto press = [&](char16_t character, uint16_t code, bool command = false, bool shift = false) {
    VKeyEvent key(character, code, uint8_t(command), 0, uint8_t(shift));
    return entry->HandleKey(key);
  };
  EXPECT_EQ(press(0, 9), 1);
  EXPECT_EQ(press(0, 152), 1);
  EXPECT_EQ(press(u'x', u'x'), 0);
  EXPECT_EQ(text(), "x");
  EXPECT_TRUE(entry->IsModified());
  const struct {
    int16_t setting;
    bool command, shift;
    int32_t answer;
  } returns[] = {{0, false, false, 1}, {1, false, false, 0}, {2, false, false, 1}, {2, true, false, 0},
                 {3, false, true, 0}, {3, true, false, 1}};
  for (const auto& r : returns) {
    Sheet()->SetReturnKeySetting(r.setting);
    const std::string before = text();
    EXPECT_EQ(press(13, 13, r.command, r.shift), r.answer) << r.setting;
    EXPECT_EQ(text().size(), before.size() + (r.answer == 0 ? 1 : 0)) << r.setting;
  }
  entry->SetReadOnly(true);
  const std::string kept = text();
  EXPECT_EQ(press(u'y', u'y'), 0);
  EXPECT_EQ(text(), kept) << "a read-only view takes no typing";
  delete bar;
}

// The bar's lower edge drag: above the top one line, far below eight.
TEST(FormulaBarLines, DragGivesOneToEightLines) {
  const struct {
    int32_t y;
    int16_t lines;
  } cases[] = {{-50, 1}, {0, 1}, {5, 1}, {11, 1}, {12, 1}, {18, 2}, {30, 3}, {1000, 8}};
  for (const auto& c : cases) EXPECT_EQ(CXFormulaBar::LinesForDrag(c.y, 0, 12), c.lines) << c.y;
}

// --- the area's actions and the states of its controls ------------------------------

// The dialogs the actions open, answered as a user would: each call is kept
// with what it was handed, and the next answer taken.
struct ActionDialogs {
  struct Answer {
    bool accepted;
    int32_t number;
    int32_t margins[4];
  };
  static ActionDialogs* current;
  std::vector<CXAreaDialogCall> asked;
  std::vector<Answer> answers;
  ActionDialogs() {
    current = this;
    CXSetAreaDialogRunner([](CXPlugIn*, CXAreaDialogCall* call) {
      ActionDialogs* self = current;
      self->asked.push_back(*call);
      if (self->answers.empty()) return false;
      const Answer answer = self->answers.front();
      self->answers.erase(self->answers.begin());
      call->number = answer.number;
      for (int32_t i = 0; i < 4; ++i) call->margins[i] = answer.margins[i];
      return answer.accepted;
    });
  }
  ~ActionDialogs() {
    CXSetAreaDialogRunner(nullptr);
    current = nullptr;
  }
  std::string Names() const {
    std::string names;
    for (const CXAreaDialogCall& call : asked) names += std::string(names.empty() ? "" : " ") + call.name;
    return names;
  }
};
ActionDialogs* ActionDialogs::current = nullptr;

class AreaActionTest : public CellEntryTest {
 protected:
  void Select(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Sheet()->SelectRange(VGridRange(left, top, right, bottom));
  }
  CXCellAttributes Look(int32_t column, int32_t row) {
    CXCellAttributes look;
    (void)Sheet()->ResolveAttributes(&look, column, row, true);
    return look;
  }
  bool Enabled(int32_t number) {
    VCommand* item = area_->GetAttachedObject(number);
    EXPECT_NE(item, nullptr) << number;
    return item && item->IsEnabled();
  }
};

// An installed method takes any action, the edit ones included, with the
// area, the number and the keys held; during a language command the
// built-in action runs instead.
TEST_F(AreaActionTest, AnInstalledMethodTakesTheActionOnlyOutsideCommands) {
  std::vector<std::vector<int32_t>> calls;
  host_.Answer(117, [](EntryParamBlock* b) { b->long1 = 1; });
  host_.Answer(118, [&calls](EntryParamBlock* b) {
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
    calls.push_back({int32_t(ValueAsNumber(&records[1])), int32_t(ValueAsNumber(&records[2])),
                     int32_t(ValueAsNumber(&records[3]))});
  });
  VStr<31> name;
  name.SetCString("OnAction", 1);
  for (int32_t action : {1, 231}) Sheet()->SetActionMethod(action, new VHostMethod(&name));
  Put(1, 1, "kept");
  Select(1, 1, 1, 1);

  const struct {
    std::vector<int32_t> held;
    bool capsLock;
    int32_t word;
  } keys[] = {{{}, false, 0},
              {{win::VK_CONTROL}, false, 0x100},
              {{win::VK_SHIFT, win::VK_MENU}, false, 0xA00},
              {{win::VK_CONTROL}, true, 0x500}};
  // The scripted keys reach the key state once the events are taken.
  auto play = [](const std::function<void(InputScript&)>& keys) {
    {
      InputScript script;
      keys(script);
    }
    win::MSG message{};
    while (win::TakeInputMessage(&message)) {
    }
  };
  auto capsLock = [](InputScript& script) {
    script.KeyDown(win::VK_CAPITAL);
    script.KeyUp(win::VK_CAPITAL);
  };
  for (const auto& k : keys) {
    calls.clear();
    play([&](InputScript& script) {
      if (k.capsLock) capsLock(script);
      for (int32_t key : k.held) script.KeyDown(key);
    });
    EXPECT_EQ(area_->DoAction(nullptr, 231, 0), 1);
    ASSERT_EQ(calls.size(), 1u) << k.word;
    EXPECT_EQ(calls[0], (std::vector<int32_t>{Sheet()->HostAreaReference(), 231, k.word}));
    play([&](InputScript& script) {
      for (int32_t key : k.held) script.KeyUp(key);
      if (k.capsLock) capsLock(script);
    });
  }
  EXPECT_EQ(CellText(1, 1), "kept") << "the method took the clear";
  calls.clear();
  EXPECT_EQ(area_->DoAction(nullptr, 1, 0), 1);
  EXPECT_EQ(calls.size(), 1u) << "undo goes to the method too";

  area_->BeginCommand();
  EXPECT_EQ(area_->DoAction(nullptr, 231, 0), 1);
  area_->EndCommand();
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(CellText(1, 1), "") << "the built-in clear ran";
}

// The format actions apply only their attribute to the selection, as one
// undo step, and leave their repeat number.
TEST_F(AreaActionTest, FormatActionsApplyTheirAttributeAndLeaveTheirRepeat) {
  const struct {
    int32_t command;
    intptr_t argument;
    int32_t (*read)(const CXCellAttributes&);
    int32_t value;
    int16_t repeat;
  } cases[] = {
      {80, 189, [](const CXCellAttributes& a) { return int32_t(a.horizontal); }, 0, 189},
      {80, 192, [](const CXCellAttributes& a) { return int32_t(a.horizontal); }, 3, 192},
      {81, 199, [](const CXCellAttributes& a) { return int32_t(a.formats.numeric); }, 3, 199},
      {81, 200, [](const CXCellAttributes& a) { return int32_t(a.formats.numeric); }, 7, 200},
      {81, 201, [](const CXCellAttributes& a) { return int32_t(a.formats.numeric); }, 5, 201},
      {183, 0, [](const CXCellAttributes& a) { return int32_t(a.hidden); }, 1, 184},
      {184, 0, [](const CXCellAttributes& a) { return int32_t(a.hidden); }, 0, 184},
      {185, 0, [](const CXCellAttributes& a) { return int32_t(a.locked); }, 1, 185},
      {186, 0, [](const CXCellAttributes& a) { return int32_t(a.locked); }, 0, 185},
  };
  for (const auto& c : cases) {
    Select(2, 2, 3, 3);
    const CXCellAttributes before = Look(3, 3);
    EXPECT_EQ(area_->DoAction(nullptr, c.command, c.argument), 1) << c.command << "/" << c.argument;
    EXPECT_EQ(c.read(Look(3, 3)), c.value) << c.command << "/" << c.argument;
    EXPECT_EQ(Look(3, 3).text.fontId, before.text.fontId) << "nothing else changes";
    EXPECT_EQ(Sheet()->UndoCode(), c.repeat) << c.command;
    Sheet()->Undo();
    EXPECT_EQ(c.read(Look(3, 3)), c.read(before)) << c.command << " undone";
  }
  // A number the buttons do not carry changes nothing.
  EXPECT_EQ(area_->DoAction(nullptr, 80, 193), 0);
  // The face buttons take their control's state; the repeat gives the same
  // record to the next selection, and keeps the remembered action.
  area_->GetAttachedObject(196)->SetLongValue(nullptr, 1, kInvalNone);
  Select(1, 1, 1, 1);
  EXPECT_EQ(area_->DoAction(nullptr, 196, 0), 1);
  EXPECT_EQ((Look(1, 1).text.styleWord >> 14) & 3, 1);
  EXPECT_EQ((Look(1, 1).text.styleWord >> 12) & 3, 0) << "italic is not given, so the default's";
  Select(4, 4, 4, 4);
  EXPECT_EQ(area_->DoAction(nullptr, 122, 0), 1);
  EXPECT_EQ((Look(4, 4).text.styleWord >> 14) & 3, 1);
  EXPECT_EQ(Sheet()->UndoCode(), 196);
  // Any other action forgets it.
  EXPECT_EQ(area_->DoAction(nullptr, 107, 0), 1);
  EXPECT_EQ(Sheet()->UndoCode(), 0);
  // A size outside 1 to 127 only beeps.
  area_->GetAttachedObject(194)->SetLongValue(nullptr, 200, kInvalNone);
  const uint16_t size = Look(4, 4).text.size;
  EXPECT_EQ(area_->DoAction(nullptr, 194, 0), 1);
  EXPECT_EQ(Look(4, 4).text.size, size);
}

// The font control names a font the sheet's table lacks: the table gains it
// and the cells take it; one Undo takes both back, Redo gives both again.
TEST_F(AreaActionTest, TheFontActionAddsTheFontAndUndoTakesItOut) {
  VStr<63> name;
  name.SetCString("Sheet Test Face", 0);
  ASSERT_LE(Sheet()->Fonts()->IdOf(&name), 0);
  const int32_t fonts = Sheet()->Fonts()->Count();
  Select(2, 2, 3, 3);
  const int16_t before = Look(3, 3).text.fontId;
  area_->GetAttachedObject(193)->SetStringValue(nullptr, &name, kInvalNone);
  EXPECT_EQ(area_->DoAction(nullptr, 193, 0), 1);
  const int16_t id = Sheet()->Fonts()->IdOf(&name);
  ASSERT_GT(id, 0);
  EXPECT_EQ(Look(3, 3).text.fontId, id);
  Sheet()->Undo();
  EXPECT_LE(Sheet()->Fonts()->IdOf(&name), 0);
  EXPECT_EQ(Sheet()->Fonts()->Count(), fonts);
  EXPECT_EQ(Look(3, 3).text.fontId, before);
  Sheet()->Redo();
  EXPECT_EQ(Sheet()->Fonts()->IdOf(&name), id);
  EXPECT_EQ(Look(3, 3).text.fontId, id);
}

// Fill, insert and delete on the one selected range; whole lines need no
// dialog, a block asks which way the cells go.
TEST_F(AreaActionTest, FillInsertAndDeleteActOnTheSelectedRange) {
  ActionDialogs dialogs;
  Put(1, 1, "x");
  Put(1, 2, "y");
  Select(1, 1, 1, 3);
  EXPECT_EQ(area_->DoAction(nullptr, 135, 0), 1) << "fill right on one column";
  EXPECT_EQ(Sheet()->CellAt(2, 1), nullptr);
  Select(1, 1, 3, 2);
  EXPECT_EQ(area_->DoAction(nullptr, 135, 0), 1);
  EXPECT_EQ(CellText(3, 1), "x");
  EXPECT_EQ(CellText(2, 2), "y");
  Sheet()->Undo();
  EXPECT_EQ(Sheet()->CellAt(3, 1), nullptr) << "one undo step";
  Select(1, 1, 1, 3);
  EXPECT_EQ(area_->DoAction(nullptr, 134, 0), 1);
  EXPECT_EQ(CellText(1, 3), "x");
  Sheet()->Undo();
  Sheet()->SelectNone(1, 1, false);
  EXPECT_EQ(area_->DoAction(nullptr, 134, 0), 0) << "nothing selected";

  // Delete on whole columns, insert on whole rows: no dialog.
  Put(3, 1, "c");
  const int32_t columns = Sheet()->GetColumnCount(), rows = Sheet()->GetRowCount();
  Sheet()->SelectColumns(2, 1, 0, 2, 1, false);
  EXPECT_EQ(area_->DoAction(nullptr, 136, 0), 1);
  EXPECT_EQ(Sheet()->GetColumnCount(), columns - 1);
  EXPECT_EQ(CellText(2, 1), "c");
  Sheet()->SelectRows(1, 1, 0, 1, 1, false);
  EXPECT_EQ(area_->DoAction(nullptr, 154, 0), 1);
  EXPECT_EQ(Sheet()->GetRowCount(), rows + 1);
  EXPECT_EQ(CellText(1, 2), "x");
  EXPECT_EQ(dialogs.Names(), "");

  // A block (A1:B2, "x" in A2, "y" below it): the dialog's answer moves the
  // cells, as one undo step; a cancel moves none.
  const struct {
    int32_t command;
    int32_t answer;
    bool accepted;
    const char* dialog;
    int32_t column, row;
    const char* text;
  } blocks[] = {{154, 3, true, "CXInsertCells", 1, 4, "x"}, {154, 4, true, "CXInsertCells", 3, 2, "x"},
                {136, 2, true, "CXDeleteCells", 1, 1, "y"}, {136, 1, true, "CXDeleteCells", 1, 2, ""},
                {136, 2, false, "CXDeleteCells", 1, 2, "x"}};
  for (const auto& b : blocks) {
    dialogs.asked.clear();
    dialogs.answers.push_back({b.accepted, b.answer, {}});
    Select(1, 1, 2, 2);
    EXPECT_EQ(area_->DoAction(nullptr, b.command, 0), 1);
    EXPECT_EQ(dialogs.Names(), b.dialog);
    EXPECT_EQ(CellText(b.column, b.row), b.text) << b.command << "/" << b.answer;
    if (b.accepted) Sheet()->Undo();
    EXPECT_EQ(CellText(1, 2), "x") << b.command << "/" << b.answer << " undone";
  }
  // Two ranges: none of these.
  Select(1, 1, 1, 1);
  const VGridRange second(3, 3, 3, 3);
  Sheet()->Select(&second, 1, 1, 1, false);
  for (int32_t command : {136, 154, 155, 156}) EXPECT_EQ(area_->DoAction(nullptr, command, 0), 0) << command;
}

// The controls follow the selection and the current cell, whatever their
// switches allow; a refresh asked for later comes 6 ticks on.
TEST_F(AreaActionTest, TheControlStatesFollowTheSelectionAndTheCurrentCell) {
  const VGridRange second(4, 4, 5, 5);
  const struct {
    const char* name;
    std::function<void()> setUp;
    std::vector<int32_t> on, off;
  } cases[] = {
      {"nothing selected", [&] { Sheet()->SelectNone(1, 1, false); },
       {179, 180, 181, 182},
       {106, 115, 131, 132, 133, 134, 135, 136, 154, 173, 174, 175, 176, 177, 178, 183, 184, 185, 186, 187, 189, 196,
        203, 230, 231, 234}},
      {"one range", [&] { Select(1, 1, 2, 2); }, {106, 115, 131, 132, 133, 134, 136, 154, 173, 183, 185, 189},
       {124, 184, 186, 107, 116, 129}},
      {"two ranges",
       [&] {
         Select(1, 1, 2, 2);
         Sheet()->Select(&second, 1, 1, 1, false);
       },
       {124, 106}, {131, 132, 133, 136, 154, 155, 156}},
      {"a hidden, locked current cell",
       [&] {
         Select(1, 1, 1, 1);
         CXCellAttributes look;
         look.hidden = 1;
         look.locked = 1;
         Sheet()->ApplyAttributesToSelection(look);
       },
       {184, 186}, {183, 185}},
      {"stored ranges, print ranges and a name",
       [&] {
         Select(1, 1, 1, 1);
         EXPECT_EQ(area_->DoAction(nullptr, 106, 0), 1);
         EXPECT_EQ(area_->DoAction(nullptr, 115, 0), 1);
         VUniString name;
         name.SetCString("Total", 1);
         Sheet()->AddCellName(1, 1, &name);
       },
       {107, 108, 116, 117, 129}, {}},
      {"a switch turned off", [&] { Sheet()->SwitchAction(132, false); }, {133}, {132}},
  };
  for (const auto& c : cases) {
    c.setUp();
    area_->RefreshControls(true);
    for (int32_t number : c.on) EXPECT_TRUE(Enabled(number)) << c.name << ": " << number;
    for (int32_t number : c.off) EXPECT_FALSE(Enabled(number)) << c.name << ": " << number;
  }
  Sheet()->SwitchAction(132, true);

  // Values: the alignment buttons, the face buttons, the page break items.
  Select(2, 2, 2, 2);
  Sheet()->SetCurrentCell(2, 2);
  EXPECT_EQ(area_->DoAction(nullptr, 80, 191), 1);
  EXPECT_EQ(area_->DoAction(nullptr, 211, 0), 1);
  area_->RefreshControls(true);
  const struct {
    int32_t number;
    int32_t value;
  } values[] = {{189, 0}, {190, 0}, {191, 1}, {192, 0}, {196, 0}, {144, 1}, {119, 1}, {139, 100}};
  for (const auto& v : values) EXPECT_EQ(area_->GetAttachedObject(v.number)->GetLongValue(), v.value) << v.number;
  VUniString title;
  area_->GetAttachedObject(211)->GetTitle(&title);
  EXPECT_EQ(Utf8(title), "Remove Column Page Break");
  area_->GetAttachedObject(212)->GetTitle(&title);
  EXPECT_EQ(Utf8(title), "Set Row Page Break");
  // The style control names the "no style" entry.
  VUniString style;
  area_->GetAttachedObject(195)->GetValueText(&style);
  VUniString none;
  Sheet()->PluginString(12260, 17, &none);
  EXPECT_EQ(Utf8(style), Utf8(none));

  // Later: due 6 ticks on, at the idle turn that reaches it. The clock is
  // stepped a tick at a time from just past a tick's start, whatever part of
  // a tick the earlier steps of this process left it at.
  const auto nextTick = [] {
    const uint32_t from = gSystem->GetTicks();
    while (gSystem->GetTicks() == from) AdvanceClock(1000);
  };
  nextTick();
  Sheet()->SelectNone(1, 1, false);
  EXPECT_EQ(area_->RefreshControls(false), 0);
  for (int32_t tick = 1; tick <= 6; ++tick) {
    nextTick();
    area_->HandleAreaEvent(Block(kAreaIdle));
    EXPECT_EQ(area_->IsRefreshPending(), tick < 6) << tick;
  }
  EXPECT_FALSE(Enabled(106));
}

// A menu chosen from the area's menu bar and a button of a bar run their
// actions on the sheet of a form's area.
TEST_F(AreaActionTest, AMenuChoiceAndABarButtonRunTheirActions) {
  auto click = [this](VFrame* frame) {
    int32_t ax = 0, ay = 0, fx = 0, fy = 0;
    area_->GetScreenOrigin(&ax, &ay);
    frame->GetScreenOrigin(&fx, &fy);
    const int32_t h = kLeft + fx - ax + 6, v = kTop + fy - ay + 6;
    Mouse(h, v, h, v);
  };
  auto control = [](VView* bar, int32_t number) -> VFrame* {
    for (int32_t i = 1; bar && i <= bar->GetChildCount(); ++i)
      if (auto* view = dynamic_cast<VControlView*>(bar->GetChild(i)); view && view->GetCommandNumber() == number)
        return view;
    return nullptr;
  };
  Put(2, 2, "abc");
  Select(2, 2, 2, 2);
  Sheet()->SetCurrentCell(2, 2);
  area_->RefreshControls(true);
  const int32_t sheetTop = Sheet()->GetY();

  // The alignment bar, shown by the bar command; its right button.
  EXPECT_FALSE(area_->IsBarShown(12003));
  EXPECT_EQ(area_->DoAction(nullptr, -994, 12003), 1);
  EXPECT_TRUE(area_->IsBarShown(12003));
  EXPECT_EQ(area_->GetAttachedObject(151)->GetLongValue(), 1) << "its switch is checked";
  VFrame* right = control(area_->FindBar(12003), 191);
  ASSERT_NE(right, nullptr);
  click(right);
  EXPECT_EQ(Look(2, 2).horizontal, 2);
  EXPECT_EQ(Sheet()->UndoCode(), 191);
  EXPECT_GT(Sheet()->GetY(), sheetTop) << "the sheet makes room for the bar";


  // The menu bar, shown: its Format menu, the second item (centre).
  ASSERT_TRUE(area_->ToggleBar(12007));
  ASSERT_NE(area_->GetMenuBar(), nullptr);
  VFrame* format = control(area_->GetMenuBar(), 15);
  ASSERT_NE(format, nullptr);
  {
    NativeMenuResponder responder;
    responder.ChoosePosition(1);
    click(format);
    EXPECT_EQ(responder.Pops().size(), 1u);
  }
  EXPECT_EQ(Look(2, 2).horizontal, 1);
  EXPECT_EQ(Sheet()->UndoCode(), 190);

  // Bar 12006 is the formula bar; the switch of the action hides it again.
  EXPECT_TRUE(area_->IsEntryBarShown());
  EXPECT_EQ(area_->DoAction(nullptr, -994, 12006), 1);
  EXPECT_FALSE(area_->IsEntryBarShown());
  EXPECT_EQ(area_->DoAction(nullptr, 141, 0), 1);
  EXPECT_TRUE(area_->IsEntryBarShown());
  EXPECT_EQ(area_->DoAction(nullptr, -994, 12009), 0) << "no such bar";
}

// Sizes and margins asked of their dialogs: an empty size changes nothing,
// the margins go in 1/100 mm and come back in whole millimetres.
TEST_F(AreaActionTest, SizeAndPageSetupDialogsChangeOnlyWhatTheyAnswer) {
  ActionDialogs dialogs;
  Select(2, 1, 3, 1);
  const int32_t width = Sheet()->GetColumnWidth(2, false);
  dialogs.answers.push_back({true, -1, {}});
  EXPECT_EQ(area_->DoAction(nullptr, 173, 0), 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(std::string(dialogs.asked[0].name), "CXColRowSize");
  EXPECT_EQ(dialogs.asked[0].number, width);
  EXPECT_EQ(dialogs.asked[0].kind, 1);
  EXPECT_EQ(Sheet()->GetColumnWidth(2, false), width);
  dialogs.answers.push_back({true, 60, {}});
  EXPECT_EQ(area_->DoAction(nullptr, 173, 0), 1);
  EXPECT_EQ(Sheet()->GetColumnWidth(3, false), 60);
  EXPECT_EQ(Sheet()->UndoCode(), 173);
  Sheet()->SetColumnWidth(80, 3, false);
  dialogs.answers.push_back({false, 0, {}});
  EXPECT_EQ(area_->DoAction(nullptr, 173, 0), 1);
  EXPECT_EQ(dialogs.asked.back().number, -1) << "the selected widths differ";

  // 16 pixels are 4.23 mm: 400; 1000 (10 mm) comes back as 37 pixels.
  dialogs.asked.clear();
  dialogs.answers.push_back({true, 0, {1000, 449, 450, 0}});
  EXPECT_EQ(area_->DoAction(nullptr, 110, 0), 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(dialogs.asked[0].margins[i], 400) << i;
  const CXPrintOptions& options = Sheet()->PrintOptions();
  EXPECT_EQ(options.leftMargin, 37);
  EXPECT_EQ(options.topMargin, 15) << "4 mm";
  EXPECT_EQ(options.rightMargin, 18) << "5 mm";
  EXPECT_EQ(options.bottomMargin, 0);
  dialogs.answers.push_back({false, 0, {0, 0, 0, 0}});
  EXPECT_EQ(area_->DoAction(nullptr, 110, 0), 1);
  EXPECT_EQ(Sheet()->PrintOptions().leftMargin, 37) << "a cancel keeps them";
}

// While the area's bar holds a formula being typed, a click on a cell puts
// its reference into the bar, which keeps the keys; the commit stores it.
TEST_F(CellEntryTest, AClickOnACellPointsTheBarsFormulaAtIt) {
  Put(1, 1, "=2");
  ClickCell(1, 1);
  CXEntryView* entry = area_->EntryBar()->FormulaBar()->EntryView();
  ASSERT_TRUE(entry->RequestFocus());
  entry->TakeFocus();
  ASSERT_TRUE(Sheet()->IsEntryBarActive());
  VUniString typed;
  typed.SetCString("=2*", 1);
  entry->SetText(&typed, true);
  entry->SetSelection(3, 3);
  entry->TextChanged();
  ClickCell(2, 3);
  VUniString shown;
  entry->GetText(&shown, false);
  EXPECT_EQ(Utf8(shown), "=2*B3");
  EXPECT_TRUE(Sheet()->IsEntryBarActive()) << "the bar keeps the keys";
  EXPECT_EQ(Sheet()->GetCurrentRow(), 1);
  Sheet()->EndEditing(false);
  EXPECT_EQ(CellText(1, 1), "=2*B3");
  // The sheet's undo shows the cell's former formula in the bar, its redo
  // the new one.
  ASSERT_TRUE(Sheet()->RequestFocus());
  const std::pair<int32_t, const char*> steps[] = {{1, "=2"}, {2, "=2*B3"}};
  for (const auto& [action, text] : steps) {
    EXPECT_EQ(area_->DoAction(nullptr, action, 0), 1);
    entry->GetText(&shown, false);
    EXPECT_EQ(Utf8(shown), text) << action;
  }
}

// A click on the outline of the selection hands the selected cells to the
// host as a drag (the cells' kind, the block's rectangle); inside the block,
// or with the action filter closed, the click moves the current cell.
TEST_F(CellEntryTest, AClickOnTheSelectionsOutlineDragsTheSelectedCells) {
  struct Drag {
    intptr_t flags, x, y;
  };
  std::vector<Drag> drags;
  host_.Answer(180, [&](EntryParamBlock* b) { drags.push_back({b->objectValue, b->long3, b->long4}); });
  uint32_t edit = 0, click = 0, typing = 0, action = 0;
  Sheet()->GetInteractionMasks(&edit, &click, &typing, &action);
  const struct {
    const char* what;
    int32_t column, row, dx, dy;
    uint32_t actionMask;
    bool drags;
  } cases[] = {
      {"1 px inside the left edge", 2, 2, 1, 8, action, true},
      {"on the bottom edge", 3, 3, 20, Sheet()->GetRowHeight(3, true) - 2, action, true},
      {"inside the block", 3, 3, 20, 8, action, false},
      {"the filter closed", 2, 2, 1, 8, 0, false},
  };
  for (const auto& c : cases) {
    drags.clear();
    Sheet()->SetInteractionMasks(edit, click, typing, c.actionMask);
    const VGridRange block(2, 2, 3, 3);
    Sheet()->Select(&block, 0, 2, 2, true);
    // Each case's click is a single one.
    AdvanceClock(2000000);
    int32_t h = 0, v = 0;
    CellPoint(c.column, c.row, c.dx, c.dy, &h, &v);
    Mouse(h, v, h, v);
    // The host's drag would take the press and the release; here they stay
    // queued.
    DiscardEvents(kEveryEvent);
    ASSERT_EQ(drags.size(), c.drags ? 1u : 0u) << c.what;
    if (c.drags) {
      EXPECT_EQ(drags[0].flags, 2) << c.what << ": cells";
      int32_t left = 0, top = 0;
      CellPoint(2, 2, 0, 0, &left, &top);
      EXPECT_EQ(drags[0].x, left) << c.what;
      EXPECT_EQ(drags[0].y, top) << c.what;
      EXPECT_TRUE(Sheet()->IsCellSelected(3, 3)) << c.what << ": the selection stays";
      EXPECT_TRUE(Sheet()->IsCellSelected(2, 2)) << c.what;
    } else {
      EXPECT_EQ(Sheet()->GetCurrentColumn(), c.column) << c.what << ": the click selects";
      EXPECT_EQ(Sheet()->GetCurrentRow(), c.row) << c.what;
    }
  }
}

// With rows that grow to their content, an entry in a larger font raises
// its row, and undo lowers it again; an entry in the sheet's own font
// leaves the row as it is, and so does a sheet whose rows keep their size.
TEST_F(CellEntryTest, AnEntryInALargerFontRaisesItsRow) {
  CXCellAttributes large;
  large.text.size = 24;
  Sheet()->ApplyAttributeSet(CXRange{2, 2, 2, 2}, large);
  Sheet()->ApplyAttributeSet(CXRange{3, 2, 3, 2}, large);
  const int32_t plain = Sheet()->GetRowHeight(2, false);
  ASSERT_TRUE(Sheet()->GetRowsResizable());
  ClickCell(1, 4);
  Type("small");
  Key(win::VK_RETURN);
  EXPECT_EQ(Sheet()->GetRowHeight(4, false), plain) << "the sheet's own font fits its rows";
  ClickCell(2, 2);
  Type("big");
  Key(win::VK_RETURN);
  ASSERT_EQ(CellText(2, 2), "big");
  const int32_t raised = Sheet()->GetRowHeight(2, false);
  EXPECT_GT(raised, plain + 10);
  EXPECT_EQ(area_->DoAction(nullptr, 1, 0), 1);
  EXPECT_EQ(CellText(2, 2), "");
  EXPECT_EQ(Sheet()->GetRowHeight(2, false), plain) << "one undo step takes the entry and the height";
  Sheet()->SetRowsResizable(false);
  ClickCell(3, 2);
  Type("big");
  Key(win::VK_RETURN);
  EXPECT_EQ(CellText(3, 2), "big");
  EXPECT_EQ(Sheet()->GetRowHeight(2, false), plain);
}

// A new sheet selects blocks of cells in mode 9; the area's option 0 is the
// grid's selection mode.
TEST_F(CellEntryTest, TheSelectionModeIsTheAreasOptionZero) {
  EXPECT_EQ(Sheet()->GetSelectionMode(), 9);
  EXPECT_EQ(area_->GetOption(0), 9);
  area_->SetOption(0, 7);
  EXPECT_EQ(Sheet()->GetSelectionMode(), 7);
  EXPECT_EQ(area_->GetOption(0), 7);
}

}  // namespace qzview_cell_entry_test
