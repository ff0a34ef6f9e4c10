// The editors the sheet opens over a cell: the text editor's keys (which it
// keeps, which go to the sheet), its growing by a line, the content put in
// and taken out, the formula-entry flag; the picture editor's commands,
// keys and blinking corner marks. Keys come from the scripted keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "framework/core/host/entry_param_block.h"
#include "framework/core/host/host_language.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/value_kinds.h"
#include "framework/core/values/vreal.h"
#include "framework/core/views/vkey_event.h"
#include "framework/views/looks/vlooks.h"
#include "framework/views/text/vtext_area.h"
#include "framework/views/windows/vwindow.h"
#include "platform/gdi/gdi.h"
#include "platform/mem/handles.h"
#include "platform/gfx/surface.h"
#include "platform/qd/port.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "platform/ui/native_windows.h"
#include "plugins/qzview/area/cx_plugin.h"
#include "plugins/qzview/document/cx_document.h"
#include "plugins/qzview/view/cx_cell_editor.h"
#include "plugins/qzview/view/cx_picture_editor.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzview_cell_editor_test {

std::string Utf8(const VString& text) {
  VMacString mac;
  mac.SetString(&text);
  std::string out(size_t(mac.GetLength()), '\0');
  mac.GetBytes(out.data(), int32_t(out.size()));
  return out;
}

class CellEditorTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 160;
  static constexpr int16_t kLeft = 10, kTop = 10, kRight = 290, kBottom = 150;
  static constexpr int32_t kColumn = 2, kRow = 2;

  void SetUp() override {
    StartGraphics();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    UseVirtualClock(true);
    ClipboardClear();
    savedEntry_ = gHostEntry;
    gHostEntry = ScriptedHost::Entry();
    window_ = new VWindow(static_cast<VFrame*>(nullptr), kWindowKindDocument, false, false, false);
    window_->SetPosition(40, 60, kInvalNone);
    window_->SetSize(kWidth, kHeight, kInvalNone);
    window_->SetShown(true);
    SetCurrentPort(&window_->GetWindowRecord()->port);
    area_ = new CXPlugIn(nullptr, Block(kAreaCreated));
    area_->HandleAreaEvent(Block(kAreaCreated));
    slot_ = reinterpret_cast<intptr_t>(area_);
    ASSERT_NE(Sheet(), nullptr);
    area_->HandleAreaEvent(Block(kAreaActivate, 0, 0, 0, 1));
    Sheet()->SetColumnWidth(48, 0, false);
    Sheet()->ColumnsChanged(false);
    Sheet()->SetCurrentCell(kColumn, kRow);
    ASSERT_NE(Sheet()->GetActiveArea(), nullptr);
  }
  void TearDown() override {
    delete area_;
    ClipboardClear();
    gHostEntry = savedEntry_;
    UseVirtualClock(false);
    DiscardEvents(kEveryEvent);
    DisposeAllWindowRecords();
    StopToolboxEmulation();
    win::ResetNativeWindows();
    EndGraphics();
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

  // The frame the sheet places at a cell, holding the editor.
  VView* CellFrame(int32_t row = kRow) {
    VGridAreaView* area = Sheet()->GetActiveArea();
    auto* frame = new VView(area, nullptr);
    frame->SetPosition(Sheet()->GetColumnOffset(kColumn, true), Sheet()->GetRowOffset(row, true), kInvalNone);
    frame->SetSize(Sheet()->GetColumnWidth(kColumn, true), Sheet()->GetRowHeight(row, true), kInvalNone);
    return frame;
  }
  CXCellEditor* OpenEditor(const std::string& text, int32_t row = kRow) {
    VView* frame = CellFrame(row);
    auto* editor = new CXCellEditor(frame, Sheet());
    editor->SetPosition(0, 0, kInvalNone);
    editor->SetSize(frame->GetWidth(), frame->GetHeight(), kInvalNone);
    editor->RequestFocus();
    editor->TakeFocus();
    VUniString value;
    value.SetCString(text.c_str(), 1);
    CXCellAttributes attributes;
    Sheet()->EffectiveAttributes(kColumn, row, &attributes);
    editor->Put(Sheet(), attributes, &value);
    return editor;
  }
  // The key typed on the scripted keyboard, handed to the editor as the
  // window's key handling would; the last answer.
  int32_t Press(VFrame* editor, int32_t virtualKey, uint32_t modifiers = InputScript::kNone) {
    {
      InputScript script;
      script.Key(virtualKey, modifiers);
    }
    int32_t answer = -1;
    EventRecord record{};
    while (NextEvent(int16_t(EventMaskOf(kKeyDown) | EventMaskOf(kAutoKey)), &record)) {
      VKeyEvent event(record);
      answer = editor->HandleKey(event);
    }
    DiscardEvents(kEveryEvent);
    return answer;
  }
  static std::string Text(CXCellEditor* editor) {
    VUniString text;
    editor->GetText(&text, false);
    return Utf8(text);
  }

  ConverterFixture framework_;
  ScriptedHost host_{ScriptedHost::Unscripted::kNotServed};
  HostEntryProc savedEntry_ = nullptr;
  VWindow* window_ = nullptr;
  CXPlugIn* area_ = nullptr;
  AreaEventRecord record_{};
  Rect rect_{};
  Str31 name_{5, 'S', 'h', 'e', 'e', 't'};
  intptr_t slot_ = 0;
  AreaEventBlock block_{};
};

// The editor registers with the sheet, which then answers that the current
// cell (and only it) is being edited; gone, the sheet forgets it.
TEST_F(CellEditorTest, TheSheetKnowsTheOpenEditor) {
  EXPECT_FALSE(Sheet()->IsEditingCell(kColumn, kRow));
  CXCellEditor* editor = OpenEditor("abc");
  EXPECT_EQ(Sheet()->CellEditor(), editor);
  EXPECT_TRUE(Sheet()->IsEditingCell(kColumn, kRow));
  EXPECT_FALSE(Sheet()->IsEditingCell(kColumn + 1, kRow));
  delete editor->GetParent();
  EXPECT_EQ(Sheet()->CellEditor(), nullptr);
  EXPECT_FALSE(Sheet()->IsEditingCell(kColumn, kRow));
}

// An editor still open when the area goes goes with it, without touching
// the sheet after it is gone.
TEST_F(CellEditorTest, AnOpenEditorGoesWithTheArea) {
  (void)OpenEditor("abc");
  delete area_;
  area_ = nullptr;
  slot_ = 0;
}

// Return by the sheet's setting: a return the setting asks for inserts a
// line and grows the editor and its frame by one line; any other return
// goes to the sheet and leaves the text alone.
TEST_F(CellEditorTest, ReturnInsertsALineOnlyWithTheModifierTheSettingAsks) {
  struct Case {
    const char* name;
    int16_t setting;
    uint32_t modifiers;
    bool inserts;
  };
  const Case cases[] = {
      {"setting 0: always the sheet", 0, InputScript::kNone, false},
      {"setting 1: always a line", 1, InputScript::kNone, true},
      {"setting 2 with control", 2, InputScript::kControl, true},
      {"setting 2 plain", 2, InputScript::kNone, false},
      {"setting 3 with shift", 3, InputScript::kShift, true},
      {"setting 3 plain", 3, InputScript::kNone, false},
      {"setting 3 with control only", 3, InputScript::kControl, false},
      {"setting 4 with alt", 4, InputScript::kAlt, true},
      {"setting 4 with shift", 4, InputScript::kShift, false},
      {"unknown setting", 7, InputScript::kShift, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet()->SetReturnKeySetting(c.setting);
    CXCellEditor* editor = OpenEditor("ab");
    editor->SetSelection(2, 2);
    const int32_t height = editor->GetHeight(), frameHeight = editor->GetParent()->GetHeight();
    int32_t answer = 0;
    if (c.modifiers == InputScript::kControl) {
      // The keyboard gives no key for control-return: the command-return
      // the framework's key event stands for.
      VKeyEvent commandReturn(u'\r', 13, 1, 0, 0);
      answer = editor->HandleKey(commandReturn);
    } else {
      answer = Press(editor, win::VK_RETURN, c.modifiers);
    }
    EXPECT_EQ(answer, c.inserts ? 0 : 1);
    EXPECT_EQ(Text(editor), c.inserts ? "ab\r" : "ab");
    if (c.inserts) {
      EXPECT_GT(editor->GetHeight(), height);
      EXPECT_EQ(editor->GetParent()->GetHeight() - frameHeight, editor->GetHeight() - height);
    } else {
      EXPECT_EQ(editor->GetHeight(), height);
    }
    delete editor->GetParent();
  }
}

// Near the bottom of the visible grid the line is inserted but the editor
// keeps its height.
TEST_F(CellEditorTest, ReturnDoesNotGrowTheEditorPastTheVisibleGrid) {
  Sheet()->SetReturnKeySetting(3);
  VGridAreaView* area = Sheet()->GetActiveArea();
  int32_t row = 1;
  while (Sheet()->GetRowOffset(row + 1, true) + Sheet()->GetRowHeight(row + 1, true) <= area->GetHeight()) ++row;
  CXCellEditor* editor = OpenEditor("ab", row);
  editor->SetSelection(2, 2);
  const int32_t height = editor->GetHeight();
  EXPECT_EQ(Press(editor, win::VK_RETURN, InputScript::kShift), 0);
  EXPECT_EQ(Text(editor), "ab\r");
  EXPECT_EQ(editor->GetHeight(), height);
  delete editor->GetParent();
}

// Arrows at the ends of the text leave the editor in an area edited in
// place unless the arrow setting keeps them; elsewhere they move the caret.
// An area editing in its own window keeps them, and arms no key event.
TEST_F(CellEditorTest, ArrowsAtTheTextsEndsGoToTheSheetBySetting) {
  struct Case {
    const char* name;
    int16_t mode;
    int16_t setting;
    int32_t virtualKey;
    int16_t caret;
    int32_t answer;
    int16_t after;
  };
  const Case cases[] = {
      {"left at the start leaves", kAreaModeInPlace, 0, win::VK_LEFT, 0, 1, 0},
      {"left in the middle moves", kAreaModeInPlace, 0, win::VK_LEFT, 2, 0, 1},
      {"right at the end leaves", kAreaModeInPlace, 0, win::VK_RIGHT, 4, 1, 4},
      {"right in the middle moves", kAreaModeInPlace, 0, win::VK_RIGHT, 2, 0, 3},
      {"setting 1 keeps left at the start", kAreaModeInPlace, 1, win::VK_LEFT, 0, 0, 0},
      {"setting 1 lets up at the start go", kAreaModeInPlace, 1, win::VK_UP, 0, 1, 0},
      {"setting 2 keeps down at the end", kAreaModeInPlace, 2, win::VK_DOWN, 4, 0, 4},
      {"setting 2 lets right at the end go", kAreaModeInPlace, 2, win::VK_RIGHT, 4, 1, 4},
      {"setting 3 keeps all", kAreaModeInPlace, 3, win::VK_UP, 0, 0, 0},
      {"own window: left at the start stays", kAreaModeOwnWindow, 0, win::VK_LEFT, 0, 0, 0},
      {"own window: right at the end stays", kAreaModeOwnWindow, 0, win::VK_RIGHT, 4, 0, 4},
      {"own window: the key event is not armed", kAreaModeOwnWindow, 0, 'X', 2, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    area_->SetMode(c.mode);
    Sheet()->SetKeyEventFlag(false);
    Sheet()->SetArrowKeySetting(c.setting);
    CXCellEditor* editor = OpenEditor("abcd");
    editor->SetSelection(c.caret, c.caret);
    EXPECT_EQ(Press(editor, c.virtualKey), c.answer);
    EXPECT_EQ(editor->GetSelectionStart(), c.after);
    EXPECT_EQ(Sheet()->KeyEventFlag(), c.mode == kAreaModeInPlace && c.answer == 0);
    delete editor->GetParent();
  }
  area_->SetMode(kAreaModeInPlace);
}

// Tab and command keys go to the sheet; characters and the delete keys are
// the editor's.
TEST_F(CellEditorTest, TabAndCommandKeysGoToTheSheet) {
  CXCellEditor* editor = OpenEditor("ab");
  editor->SetSelection(2, 2);
  EXPECT_EQ(Press(editor, win::VK_TAB), 1);
  EXPECT_EQ(Press(editor, 'C', InputScript::kControl), 1);
  EXPECT_EQ(Text(editor), "ab");
  EXPECT_EQ(Press(editor, 'X'), 0);
  EXPECT_EQ(Press(editor, win::VK_BACK), 0);
  EXPECT_EQ(Press(editor, win::VK_BACK), 0);
  EXPECT_EQ(Text(editor), "a");
  delete editor->GetParent();
}

// In an area edited in place the first key only arms the key event; a key
// the sheet takes disarms it again, so the next key is not offered first.
TEST_F(CellEditorTest, TheSheetsKeysDisarmTheKeyEvent) {
  // The area's key event gets the current cell and the key's code.
  std::vector<std::string> events;
  host_.Answer(117, [](EntryParamBlock* b) { b->long1 = 1; });
  host_.Answer(118, [&](EntryParamBlock* b) {
    auto* records = reinterpret_cast<TaggedValue*>(*static_cast<Handle>(b->handle));
    events.push_back(std::to_string(int32_t(ValueAsNumber(&records[2]))) + ":" +
                     std::to_string(int32_t(ValueAsNumber(&records[4]))) + "," +
                     std::to_string(int32_t(ValueAsNumber(&records[5]))) + "," +
                     std::to_string(int32_t(ValueAsNumber(&records[6]))));
  });
  VStr<31> name;
  name.SetCString("OnSheet", 1);
  Sheet()->SetEventMethod(kCXEventEditorKey, new VHostMethod(&name));
  CXCellEditor* editor = OpenEditor("ab");
  editor->SetSelection(1, 1);
  EXPECT_FALSE(Sheet()->KeyEventFlag());
  EXPECT_EQ(Press(editor, 'X'), 0);
  EXPECT_TRUE(Sheet()->KeyEventFlag());
  EXPECT_EQ(Press(editor, 'Y'), 0) << "no event method: the key stays with the editor";
  EXPECT_EQ(Text(editor), "axyb");
  EXPECT_EQ(Press(editor, win::VK_TAB), 1);
  EXPECT_FALSE(Sheet()->KeyEventFlag());
  EXPECT_EQ(Press(editor, 'Z'), 0);
  EXPECT_EQ(events, std::vector<std::string>({"6:2,2,121", "6:2,2,9"})) << "the first key after each disarm is not offered";
  delete editor->GetParent();
}

// Set up from the cell: its size and style word reach the whole text.
TEST_F(CellEditorTest, TheCellsSizeAndStyleReachTheText) {
  CXCellEditor* editor = OpenEditor("styled");
  CXCellAttributes attributes;
  Sheet()->EffectiveAttributes(kColumn, kRow, &attributes);
  attributes.text.size = 18;
  attributes.text.styleWord = CXMacStyleToStyleWord(1 | 2);
  editor->SetUpFromCell(attributes);
  TextEditRecord* te = editor->GetRecord();
  TextEditSelect(0, 6, te);
  int16_t mode = int16_t(kTextEditFace | kTextEditSize);
  TextEditStyle style{};
  EXPECT_TRUE(TextEditContinuousStyle(&mode, &style, te));
  EXPECT_EQ(style.size, 18);
  EXPECT_EQ(style.face, 1 | 2);
  delete editor->GetParent();
}

// A cell whose attributes name one of the document's input filters edits
// behind it: a letter where the mask wants digits is refused and stays with
// the editor, a digit is typed.
TEST_F(CellEditorTest, TheCellsInputFilterSitsBetweenKeysAndText) {
  VUniString mask;
  mask.SetCString("&9###", 1);
  const uint16_t number = Sheet()->InputFilters().NumberFor(&mask);
  CXCellEditor* editor = OpenEditor("");
  CXCellAttributes attributes;
  Sheet()->EffectiveAttributes(kColumn, kRow, &attributes);
  attributes.filterId = int16_t(number);
  editor->SetUpFromCell(attributes);
  ASSERT_NE(editor->Filter(), nullptr);
  EXPECT_EQ(Press(editor, 'A'), 0);
  EXPECT_EQ(Text(editor).find_first_of("aA"), std::string::npos) << Text(editor);
  EXPECT_EQ(Press(editor, '7'), 0);
  EXPECT_NE(Text(editor).find('7'), std::string::npos) << Text(editor);
  attributes.filterId = int16_t(number + 1);
  CXCellEditor* plain = OpenEditor("");
  plain->SetUpFromCell(attributes);
  EXPECT_EQ(plain->Filter(), nullptr) << "a filter the document does not have";
  delete plain->GetParent();
  delete editor->GetParent();
}

// The content: a text goes in as it is, a number in the cell's numeric
// format; Take gives the text, or nothing for an empty editor.
TEST_F(CellEditorTest, PutShowsValuesInTheCellsFormatsAndTakeGivesTheText) {
  VUniString pattern;
  pattern.SetCString("###,##0.00", 1);
  const int16_t format = Sheet()->Formats()->Add(&pattern);
  CXCellEditor* editor = OpenEditor("");
  CXCellAttributes attributes;
  Sheet()->EffectiveAttributes(kColumn, kRow, &attributes);
  attributes.formats.numeric = format;
  VReal number(1234.5);
  editor->Put(Sheet(), attributes, &number);
  EXPECT_EQ(Text(editor), "1,234.50");
  VUniString text;
  text.SetCString("1234.5", 1);
  editor->Put(Sheet(), attributes, &text);
  EXPECT_EQ(Text(editor), "1234.5") << "a text is not formatted";
  std::unique_ptr<VValue> taken(editor->Take());
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(taken->GetValueKind(), kValueKindString);
  EXPECT_EQ(Utf8(*static_cast<VString*>(taken.get())), "1234.5");
  editor->ClearText(true);
  EXPECT_EQ(editor->Take(), nullptr);
  delete editor->GetParent();
}

// "=" as the first character sets the formula-entry flag; once the text
// no longer begins with it the flag is cleared.
TEST_F(CellEditorTest, AnEqualsSignFirstSetsTheFormulaEntryFlag) {
  CXCellEditor* editor = OpenEditor("");
  VKeyEvent equals(u'=', '=', 0, 0, 0);
  EXPECT_EQ(editor->HandleKey(equals), 0);
  EXPECT_TRUE(Sheet()->IsFormulaEntry());
  EXPECT_EQ(Press(editor, '1'), 0);
  EXPECT_TRUE(Sheet()->IsFormulaEntry());
  editor->SetSelection(0, 1);
  EXPECT_EQ(Press(editor, 'A'), 0);
  EXPECT_EQ(Text(editor), "a1");
  EXPECT_FALSE(Sheet()->IsFormulaEntry());
  editor->SetSelection(1, 1);
  EXPECT_EQ(editor->HandleKey(equals), 0);
  EXPECT_FALSE(Sheet()->IsFormulaEntry()) << "an = after the start is text";
  delete editor->GetParent();
}

// ---- the picture editor

class PictureEditorTest : public CellEditorTest {
 protected:
  void SetUp() override {
    CellEditorTest::SetUp();
    frame_ = CellFrame();
    editor_ = new CXPictureEditor(frame_, Sheet());
    editor_->SetPosition(0, 0, kInvalNone);
    editor_->SetSize(41, 31, kInvalNone);
  }
  void TearDown() override {
    delete frame_;
    CellEditorTest::TearDown();
  }
  static VPICTPicture* Picture() {
    // Size word and frame (20 by 30), then the end opcode.
    const uint8_t bytes[] = {14, 0, 0, 0, 0, 0, 20, 0, 30, 0, 0, 0, 0x00, 0xFF};
    return new VPICTPicture(bytes, int32_t(sizeof bytes));
  }
  void PutPicture() {
    std::unique_ptr<VPICTPicture> picture(Picture());
    CXCellAttributes attributes;
    editor_->Put(Sheet(), attributes, picture.get());
  }
  // The editor's pixels in the window.
  gfx::Surface Pixels() {
    gfx::Surface* surface = nullptr;
    win::POINT origin{};
    gfx::Region visible;
    gfx::Surface shot;
    EXPECT_EQ(shot.Create(editor_->GetWidth() + 2, editor_->GetHeight() + 2, gfx::kWhite), 0);
    if (!win::NativeDrawTarget(window_->GetNativeHandle(), &surface, &origin, &visible)) return shot;
    const int32_t x = editor_->GetOriginX() - 1, y = editor_->GetOriginY() - 1;
    for (int32_t v = 0; v < shot.Height(); ++v)
      for (int32_t h = 0; h < shot.Width(); ++h) shot.SetPixelAt(h, v, surface->PixelAt(origin.x + x + h, origin.y + y + v));
    return shot;
  }
  static bool Same(const gfx::Surface& a, const gfx::Surface& b) {
    for (int32_t v = 0; v < a.Height(); ++v)
      for (int32_t h = 0; h < a.Width(); ++h)
        if (a.PixelAt(h, v) != b.PixelAt(h, v)) return false;
    return true;
  }
  void Blink(bool forced) {
    VPort* port = editor_->AcquirePort();
    ASSERT_NE(port, nullptr);
    editor_->Blink(port, forced);
    editor_->ReleasePort();
  }

  VView* frame_ = nullptr;
  CXPictureEditor* editor_ = nullptr;
};

// The size asked is applied one pixel smaller; paste only without a
// picture, all four commands with one; after a paste all four.
TEST_F(PictureEditorTest, CommandsFollowThePicture) {
  EXPECT_EQ(editor_->GetWidth(), 40);
  EXPECT_EQ(editor_->GetHeight(), 30);
  EXPECT_EQ(editor_->GetEditFlags(), 16);
  PutPicture();
  EXPECT_EQ(editor_->GetEditFlags(), 60);
  EXPECT_FALSE(editor_->IsChanged());
  EXPECT_EQ(editor_->Take(), nullptr) << "nothing changed, nothing to give";
  EXPECT_TRUE(editor_->CanPasteType(kCXPictureType));
  EXPECT_FALSE(editor_->CanPasteType(kTextPasteType));

  EXPECT_TRUE(editor_->HandleMessage(nullptr, kEditCut, 0));
  EXPECT_EQ(editor_->GetEditFlags(), 16);
  EXPECT_TRUE(editor_->IsEmpty());
  EXPECT_TRUE(editor_->HandleMessage(nullptr, kEditPaste, 0));
  EXPECT_EQ(editor_->GetEditFlags(), 60);
  EXPECT_FALSE(editor_->IsEmpty());
  EXPECT_TRUE(editor_->IsChanged());
  ASSERT_NE(editor_->Picture(), nullptr);
  EXPECT_EQ(editor_->Picture()->GetWidth(), 30);
}

// Paste with nothing on the clipboard changes nothing; undo and redo are
// answered and do nothing.
TEST_F(PictureEditorTest, PasteWithoutAPictureKeepsTheEditorAsItWas) {
  EXPECT_TRUE(editor_->HandleMessage(nullptr, kEditPaste, 0));
  EXPECT_EQ(editor_->GetEditFlags(), 16);
  EXPECT_FALSE(editor_->IsChanged());
  PutPicture();
  EXPECT_TRUE(editor_->HandleMessage(nullptr, kEditUndo, 0));
  EXPECT_TRUE(editor_->HandleMessage(nullptr, kEditCopy, 0));
  EXPECT_EQ(editor_->GetEditFlags(), 60);
  EXPECT_FALSE(editor_->IsChanged());
  std::unique_ptr<VPICTPicture> copied(ClipboardGetPicture());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetHeight(), 20);
}

// Clear leaves an empty picture that Take hands over (changed is set); the
// editor then holds none.
TEST_F(PictureEditorTest, ClearLeavesAnEmptyPictureThatTakeGivesBack) {
  PutPicture();
  EXPECT_TRUE(editor_->HandleMessage(nullptr, kEditClear, 0));
  EXPECT_TRUE(editor_->IsChanged());
  EXPECT_TRUE(editor_->IsEmpty());
  EXPECT_EQ(editor_->GetEditFlags(), 16);
  std::unique_ptr<VValue> taken(editor_->Take());
  ASSERT_NE(taken, nullptr);
  ASSERT_EQ(taken->GetValueKind(), kValueKindPicture);
  EXPECT_FALSE(static_cast<VPicture*>(taken.get())->HasData());
  EXPECT_EQ(editor_->Picture(), nullptr);
  EXPECT_EQ(editor_->Take(), nullptr);
}

// Keys: tab, return and enter go to the sheet; arrows by the arrow
// setting; delete keys stay; other keys stay unless command is held.
TEST_F(PictureEditorTest, KeysGoToTheSheetBySetting) {
  struct Case {
    uint16_t code;
    uint8_t command;
    int16_t setting;
    int32_t answer;
  };
  const Case cases[] = {
      {9, 0, 3, 1},   {13, 0, 3, 1},  {152, 0, 3, 1}, {142, 0, 0, 1}, {143, 0, 1, 0}, {142, 0, 2, 1},
      {144, 0, 2, 0}, {145, 0, 1, 1}, {145, 0, 3, 0}, {149, 1, 0, 0}, {150, 0, 0, 0}, {'a', 0, 0, 0},
      {'a', 1, 0, 1},
  };
  for (const Case& c : cases) {
    Sheet()->SetArrowKeySetting(c.setting);
    VKeyEvent event(c.code < 128 ? char16_t(c.code) : 0, c.code, c.command, 0, 0);
    EXPECT_EQ(editor_->HandleKey(event), c.answer) << "key " << c.code << " setting " << c.setting;
  }
}

// The corner marks blink on the caret time of the virtual clock; they are
// drawn by inversion, so the second blink gives the pixels back.
TEST_F(PictureEditorTest, CornerMarksBlinkOnTheCaretTimeAndTwiceLeaveThePixels) {
  PutPicture();
  VPort* port = window_->AcquirePort();
  ASSERT_NE(port, nullptr);
  window_->DrawIfVisible(port);
  window_->ReleasePort();
  const gfx::Surface before = Pixels();

  Blink(false);
  EXPECT_FALSE(editor_->MarksShown()) << "the caret time has not passed";
  AdvanceClock(int64_t(CaretBlinkTicks()) * 1000000 / 60 + 1000);
  editor_->Idle(0);
  EXPECT_TRUE(editor_->MarksShown());
  const gfx::Surface marked = Pixels();
  EXPECT_FALSE(Same(before, marked)) << "the marks show";
  // The corners changed, the middle did not.
  EXPECT_NE(marked.PixelAt(2, 2), before.PixelAt(2, 2));
  EXPECT_EQ(marked.PixelAt(20, 15), before.PixelAt(20, 15));

  editor_->Idle(0);
  EXPECT_TRUE(editor_->MarksShown()) << "too soon for the next blink";
  Blink(true);
  EXPECT_FALSE(editor_->MarksShown());
  EXPECT_TRUE(Same(before, Pixels())) << "drawn twice, the marks are gone";
}

}  // namespace qzview_cell_editor_test
