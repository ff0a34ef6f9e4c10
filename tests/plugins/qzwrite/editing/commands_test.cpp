// The area's commands on its document: the command handler's table (edit
// commands, attributes, the size control, the user's filter and handler
// methods, the document check, the colour dialog), and the area's menu
// states and status texts over its command items and bars.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/entry_param_block.h"
#include "framework/core/io/vclipboard.h"
#include "framework/core/values/vlong.h"
#include "framework/views/docks/vtoolbar.h"
#include "framework/views/frames/vcommand.h"
#include "platform/tbx/colour_picker.h"
#include "platform/ui/clipboard_store.h"
#include "platform/ui/input.h"
#include "plugins/qzwrite/editing/qzwrite_callbacks.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/editing/editing_fixture.h"
#include "tests/plugins/testhost/plugin_testhost.h"

namespace qzwrite_commands_test {

constexpr int16_t kBase = 12100;

class QZWriteCommandsTest : public QZWriteEditingTest {
 protected:
  void SetUp() override {
    QZWriteEditingTest::SetUp();
    savedClipboard_ = gClipboard;
    gClipboard = new VClipboard();
    ClipboardClear();
    QZWriteDocument::RegisterClipboardTypes();
  }
  void TearDown() override {
    area_.reset();
    QZWriteDocument::UnregisterClipboardTypes();
    ClipboardClear();
    delete gClipboard;
    gClipboard = savedClipboard_;
    QZWriteEditingTest::TearDown();
  }
  // The document with an area whose command items are 1 to 1035.
  QZWritePlugIn* MakeArea(const std::u16string& text = kText) {
    setup_.hasArea = true;
    Make(text);
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, nullptr, kBase);
    for (int32_t number = 1; number <= QZWritePlugIn::kLastCommand; ++number) area_->AddCommand(number, nullptr);
    area_->SetDocument(document_.get());
    return area_.get();
  }
  bool Run(int32_t command) { return document_->QZWriteDoEditCommand(command); }
  bool Enabled(int32_t command) { return area_->GetCommands()->Get(command)->IsEnabled(); }
  std::u16string ItemText(int32_t command) {
    VStr<255> text;
    area_->GetCommands()->Get(command)->GetValueText(&text);
    return QZWriteStringText(text);
  }
  std::u16string ItemTitle(int32_t command) {
    return QZWriteStringText(*area_->GetCommands()->Get(command)->GetTitleString());
  }

  std::unique_ptr<QZWritePlugIn> area_;
  VClipboard* savedClipboard_ = nullptr;
};

TEST_F(QZWriteCommandsTest, EditCommandsActOnTheTextAndUnknownNumbersAnswerFalse) {
  MakeArea();
  // Cut, then paste at the start: the word moves.
  Engine()->SetSelection(0, 6);
  EXPECT_TRUE(Run(3));
  EXPECT_EQ(Text(), u"big world|abcdef|abcdef");
  Engine()->SetSelection(9, 9);
  EXPECT_TRUE(Run(5));
  EXPECT_EQ(Text(), u"big worldhello |abcdef|abcdef");
  // Undo and redo the paste.
  EXPECT_TRUE(Run(1));
  EXPECT_EQ(Text(), u"big world|abcdef|abcdef");
  EXPECT_TRUE(Run(2));
  EXPECT_EQ(Text(), u"big worldhello |abcdef|abcdef");
  // Copy keeps the text; clear removes it without touching the clipboard.
  Engine()->SetSelection(0, 3);
  EXPECT_TRUE(Run(4));
  EXPECT_TRUE(Run(6));
  EXPECT_EQ(Text(), u" worldhello |abcdef|abcdef");
  Engine()->SetSelection(0, 0);
  EXPECT_TRUE(Run(5));
  EXPECT_EQ(Text(), u"big worldhello |abcdef|abcdef");
  // Select all; 11 does nothing; numbers that are no command.
  EXPECT_TRUE(Run(7));
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>(0, Engine()->GetLength())));
  const std::u16string before = Text();
  EXPECT_TRUE(Run(11));
  EXPECT_EQ(Text(), before);
  for (int32_t unknown : {0, 8, 9, 100, 330, 1003, 1030, 1036, -5}) EXPECT_FALSE(Run(unknown)) << unknown;
}

TEST_F(QZWriteCommandsTest, SelectAllOnAnEmptyTextAndCommandsWithoutAnArea) {
  Make(u"");
  EXPECT_TRUE(Run(7));
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>(0, 0)));
  // Without an area the area's commands and the controls do nothing.
  for (int32_t command : {102, 310, 331, 530, 1001, 1002, 49}) EXPECT_TRUE(Run(command)) << command;
  EXPECT_EQ(Text(), u"");
}

TEST_F(QZWriteCommandsTest, CopyRulerPutsTheParagraphFormatOnTheClipboard) {
  MakeArea();
  Engine()->SetSelection(0, 0);
  EXPECT_TRUE(Run(712));  // centred
  EXPECT_TRUE(Run(701));
  Handle ruler = ClipboardGetData(0x7152756C);  // 'qRul'
  ASSERT_NE(ruler, nullptr);
  gMemoryMgr->DisposeHandle(ruler);
  Engine()->SetSelection(17, 17);
  EXPECT_EQ(Engine()->GetProperty(32), 0);
  EXPECT_TRUE(Run(702));
  Engine()->SetSelection(17, 17);
  EXPECT_EQ(Engine()->GetProperty(32), 1);
}

TEST_F(QZWriteCommandsTest, AttributeCommandsSetTheirCodes) {
  MakeArea();
  struct Case {
    int32_t command;
    int16_t code;
    int32_t value;
  } cases[] = {
      {502, 0, 1},         {523, 4, 2},         {525, 4, 4},   {602, 9, 0x000000}, {607, 9, 0xFF9933},
      {617, 10, 0xB3B3FF}, {628, 10, -1},       {664, 13, 0x666666}, {713, 32, 2},  {722, 33, 15},
      {1024, 34, 108},     {1027, 34, 118},     {1009, 41, 1},  {1011, 44, 0},      {673, 38, 0xB3B3FF},
  };
  for (const Case& c : cases) {
    Engine()->SetSelection(0, 5);
    EXPECT_TRUE(Run(c.command)) << c.command;
    Engine()->SetSelection(0, 5);
    EXPECT_EQ(Engine()->GetProperty(c.code), c.value) << c.command;
  }
  // Bold again turns it off.
  EXPECT_TRUE(Run(502));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(0), 0);
}

TEST_F(QZWriteCommandsTest, SuperscriptOnSubscriptTextMakesSuperscriptAndClearsTheOtherCheck) {
  MakeArea();
  Engine()->SetSelection(0, 5);
  area_->SetCommandCheck(507, true);
  EXPECT_TRUE(Run(507));
  Engine()->SetSelection(0, 5);
  ASSERT_EQ(Engine()->GetProperty(5), 2);
  area_->SetCommandCheck(506, true);  // the click's check
  EXPECT_TRUE(Run(506));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(5), 1);
  EXPECT_FALSE(area_->GetCommandCheck(507));
}

TEST_F(QZWriteCommandsTest, TheSizeControlIsLimitedTo255AndSetBack) {
  MakeArea();
  area_->SetControlValue(1001, 300);
  Engine()->SetSelection(0, 5);
  EXPECT_TRUE(Run(1001));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(8), 255);
  EXPECT_EQ(area_->GetControlValue(1001), 255);
  EXPECT_TRUE(document_->IsSizeChanged());
  area_->SetControlValue(1001, 18);
  EXPECT_TRUE(Run(1001));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(8), 18);
}

TEST_F(QZWriteCommandsTest, FilterAndHandlerMethodsRunFirstUnlessALanguageCommandHoldsTheDocument) {
  MakeArea();
  std::vector<int32_t> seen;
  bool stop = true;
  document_->CommandMethods().filter.method = [&](int32_t command) {
    seen.push_back(command);
    // A command run from inside the method does not run the method again.
    if (command == 7) document_->QZWriteDoEditCommand(11);
    return stop;
  };
  Engine()->SetSelection(0, 0);
  EXPECT_TRUE(Run(7));
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>(0, 0)));
  EXPECT_EQ(seen, (std::vector<int32_t>{7}));
  // A false answer lets the command run.
  stop = false;
  EXPECT_TRUE(Run(7));
  EXPECT_EQ(Selection().second, Engine()->GetLength());
  // The package's handler takes the command when the document has none.
  QZWriteCommandMethods package;
  int32_t handled = 0;
  package.handler.method = [&](int32_t command) { return handled = command, false; };
  document_->SetPackageCommandMethods(&package);
  Engine()->SetSelection(0, 0);
  EXPECT_TRUE(Run(8));  // a handler makes even an unknown number done
  EXPECT_EQ(handled, 8);
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>(0, 0)));
  // Neither runs during a language command.
  seen.clear();
  handled = 0;
  document_->SetInLanguageCommand(true);
  EXPECT_TRUE(Run(7));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(Selection().second, Engine()->GetLength());
  document_->SetInLanguageCommand(false);
  document_->SetPackageCommandMethods(nullptr);
}

TEST_F(QZWriteCommandsTest, TheDocumentCheckReportsItsCode) {
  MakeArea();
  std::vector<int16_t> reported;  // what the package's error reporting got
  area_->SetErrorReporting([&reported](int16_t code) { reported.push_back(code); });
  EXPECT_TRUE(Run(49));
  EXPECT_EQ(area_->GetReportedError(), 0);
  // A run naming a style sheet the document does not have.
  Engine()->SetSelection(0, 5);
  document_->RelayoutBefore();
  Engine()->SetProperty(15, 77);
  document_->RelayoutAfter();
  EXPECT_TRUE(Run(49));
  EXPECT_EQ(area_->GetReportedError(), 1097);
  EXPECT_EQ(reported, (std::vector<int16_t>{0, 1097}));
}

bool AnswerBlue(ConstStringPtr, const RGBColor&, RGBColor* chosen, void*) {
  *chosen = RGBColor{0, 0, 0xFFFF};
  return true;
}
bool Cancel(ConstStringPtr, const RGBColor&, RGBColor*, void*) { return false; }

TEST_F(QZWriteCommandsTest, ColourCommandsAskTheColourDialog) {
  MakeArea();
  Engine()->SetSelection(0, 5);
  SetColourPickerResponder(Cancel, nullptr);
  EXPECT_TRUE(Run(613));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(9), 0);
  SetColourPickerResponder(AnswerBlue, nullptr);
  EXPECT_TRUE(Run(613));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(9), 0xFF0000);
  EXPECT_TRUE(Run(683));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(38), 0xFF0000);
  SetColourPickerResponder(nullptr, nullptr);
}

TEST_F(QZWriteCommandsTest, ToggleCommandMarkShowsWhatAClickWould) {
  MakeArea();
  document_->ToggleCommandMark(502);
  EXPECT_TRUE(area_->GetCommandCheck(502));
  document_->ToggleCommandMark(502);
  EXPECT_FALSE(area_->GetCommandCheck(502));
  document_->ToggleCommandMark(1012);
  document_->ToggleCommandMark(1024);
  EXPECT_TRUE(area_->GetCommandCheck(1012) && area_->GetCommandCheck(1024));
  document_->ToggleCommandMark(1021);
  EXPECT_FALSE(area_->GetCommandCheck(1012) || area_->GetCommandCheck(1024));
  document_->ToggleCommandMark(7);
  EXPECT_FALSE(area_->GetCommandCheck(7));
}

TEST_F(QZWriteCommandsTest, PermissionsOutrankTheEnabledStates) {
  MakeArea();
  // Outside 1 to 1035 nothing changes.
  area_->SetMenuItemPermitted(0, 0);
  area_->SetMenuItemPermitted(1036, 0);
  EXPECT_TRUE(area_->IsMenuItemPermitted(1));
  EXPECT_TRUE(Enabled(1) && Enabled(1035));
  area_->SetMenuItemPermitted(502, 0);
  EXPECT_FALSE(Enabled(502));
  area_->SetReadOnlyMenus(0);
  area_->SetMenuItemEnabled(502, 1);
  EXPECT_FALSE(Enabled(502));
  // A forbidden command chosen does nothing.
  Engine()->SetSelection(0, 5);
  EXPECT_TRUE(area_->DoCommand(nullptr, 502, 0));
  Engine()->SetSelection(0, 5);
  EXPECT_EQ(Engine()->GetProperty(0), 0);
  area_->SetReadOnlyMenus(1);
  EXPECT_FALSE(Enabled(503));
  area_->SetMenuItemPermitted(502, 1);
  EXPECT_TRUE(Enabled(502));  // at once, also while read-only
}

TEST_F(QZWriteCommandsTest, TheGroupsApplyOnceAndLeaveTheEditCommandsAlone) {
  MakeArea();
  area_->SetReadOnlyMenus(1);
  for (int32_t command : {105, 220, 404, 530, 702, 1000, 1028}) EXPECT_FALSE(Enabled(command)) << command;
  for (int32_t command : {1, 5, 7, 101, 403, 701}) EXPECT_TRUE(Enabled(command)) << command;
  area_->SetMenuItemEnabled(105, 1);
  area_->SetReadOnlyMenus(1);
  EXPECT_TRUE(Enabled(105));
  area_->SetNotEnterableMenus(1);
  for (int32_t command : {101, 102, 110, 303, 330, 801}) EXPECT_FALSE(Enabled(command)) << command;
  area_->SetReadOnlyMenus(0);
  area_->SetNotEnterableMenus(0);
  EXPECT_TRUE(Enabled(404) && Enabled(801));
}

TEST_F(QZWriteCommandsTest, ForbiddingABarCommandTakesItsBarsOutOfTheChooser) {
  MakeArea();
  std::vector<VToolbar*> palettes;
  for (int16_t id = kBase + 2; id <= kBase + 5; ++id) palettes.push_back(new VToolbar(area_.get(), id));
  auto* formatting = new VToolbar(area_.get(), int16_t(kBase + 1));
  palettes.push_back(formatting);
  for (VToolbar* bar : palettes) area_->InsertBar(bar, kDockTop, 0, 0, false);
  palettes.pop_back();
  area_->SetMenuItemPermitted(311, 0);
  for (VToolbar* bar : palettes) EXPECT_TRUE(bar->IsListed());
  EXPECT_TRUE(formatting->IsListed());
  area_->SetMenuItemPermitted(330, 0);
  for (VToolbar* bar : palettes) EXPECT_FALSE(bar->IsListed());
  EXPECT_TRUE(formatting->IsListed());
  area_->SetMenuItemPermitted(332, 1);
  EXPECT_TRUE(palettes[1]->IsListed());
  area_->SetMenuItemPermitted(310, 0);
  EXPECT_FALSE(formatting->IsListed());
}

// The bar commands and the document's bar properties show and hide the
// same bars, and the commands' check marks follow what is shown.
TEST_F(QZWriteCommandsTest, BarCommandsShowTheirBarsAndCheckTheirItems) {
  MakeArea();
  const struct {
    int32_t command;
    int16_t selector, bar;
  } bars[] = {{310, 10, kBase + 1}, {320, 9, kBase + 6}, {331, 11, kBase + 2},
              {332, 12, kBase + 3}, {333, 13, kBase + 4}, {334, 14, kBase + 5}};
  std::vector<VToolbar*> made;
  for (const auto& b : bars) {
    made.push_back(new VToolbar(area_.get(), b.bar));
    area_->InsertBar(made.back(), kDockTop, 0, 0, false);
    made.back()->SetShown(false);
  }
  double value = -1;
  for (size_t i = 0; i < std::size(bars); ++i) {
    SCOPED_TRACE(bars[i].command);
    for (bool shown : {true, false}) {
      EXPECT_TRUE(Run(bars[i].command));
      EXPECT_EQ(made[i]->IsShown(), shown);
      EXPECT_EQ(area_->GetCommandCheck(bars[i].command), shown);
      ASSERT_EQ(document_->GetProperty(bars[i].selector, &value), 0);
      EXPECT_EQ(value, shown ? 1 : 0);
    }
  }
  // 335 to 338 only hide; the property shows.
  ASSERT_EQ(document_->SetProperty(12, 1), 0);
  EXPECT_TRUE(made[3]->IsShown());
  EXPECT_TRUE(area_->GetCommandCheck(332));
  EXPECT_TRUE(Run(336));
  EXPECT_TRUE(Run(336));
  EXPECT_FALSE(made[3]->IsShown());
  EXPECT_FALSE(area_->GetCommandCheck(332));
  // An area that may not be entered shows the second tool bar only.
  area_->SetNotEnterableMenus(1);
  for (int16_t selector = 9; selector <= 14; ++selector) ASSERT_EQ(document_->SetProperty(selector, 1), 0);
  EXPECT_TRUE(made[1]->IsShown());
  for (size_t i : {0u, 2u, 3u, 4u, 5u}) EXPECT_FALSE(made[i]->IsShown()) << bars[i].command;
  EXPECT_EQ(document_->SetProperty(10, 2), 1080);
  // Without an area nothing is shown and a set does nothing.
  area_.reset();
  ASSERT_EQ(document_->SetProperty(9, 1), 0);
  ASSERT_EQ(document_->GetProperty(9, &value), 0);
  EXPECT_EQ(value, 0);
}

TEST_F(QZWriteCommandsTest, StatusTextsFollowTheCaretAndThePages) {
  MakeArea(u"ab|cd|ef");
  // Three pages.
  for (int32_t at : {6, 3}) {
    Engine()->SetSelection(at, at);
    document_->InsertBreak(qzobj::kPageBreak);
  }
  ASSERT_EQ(document_->GetPages()->GetCount(), 3);
  document_->Params().firstPageNumber_ = 5;
  Engine()->SetSelection(1, 1);
  area_->UpdateStatus(true);
  EXPECT_EQ(ItemText(1003), u"5\t1/3");
  EXPECT_EQ(ItemText(1004), u"1, 2");
  // The freeze command's title: the empty-selection one (no texts here).
  EXPECT_EQ(ItemTitle(804), u"");
  Engine()->SetSelection(Engine()->GetLength(), Engine()->GetLength());
  area_->UpdateStatus(true);
  EXPECT_EQ(ItemText(1003), u"7\t3/3");
  EXPECT_EQ(ItemText(1004), u"1, 3");
  // Typing only marks the texts; they come on an idle pass after the tick.
  Engine()->SetSelection(0, 0);
  document_->TypeChar(u'x');
  area_->Idle(100);
  area_->Idle(101);
  EXPECT_EQ(ItemText(1003), u"7\t3/3");
  area_->Idle(102);
  EXPECT_EQ(ItemText(1003), u"5\t1/3");
  EXPECT_EQ(ItemText(1004), u"1, 2");
}

// The package's user methods, each call written as name(values); the
// method's answer is `answer` (0: none). The host answers the free stack.
class RecordingCallbacks : public QZWriteCallbacks {
 public:
  RecordingCallbacks() : QZWriteCallbacks(nullptr, kBase), host_(::ScriptedHost::Unscripted::kNotServed) {
    host_.FreeStack(64000);
    savedEntry_ = gHostEntry;
    gHostEntry = ::ScriptedHost::Entry();
  }
  ~RecordingCallbacks() override { gHostEntry = savedEntry_; }
  VValue* RunMethod(const VString* name, const VValue* const* values, int32_t count) override {
    std::string call;
    for (char16_t c : QZWriteStringText(*name)) call += char(c);
    for (int32_t i = 0; i < count; ++i) call += (i ? ";" : "(") + std::to_string(values[i]->GetLong());
    calls.push_back(call + ")");
    if (inside) inside();
    return answer != 0 ? new VLong(answer) : nullptr;
  }
  void Register(QZWriteMethodSlot& slot, const char16_t* name) {
    VStr<31> text;
    text.SetUniCString(name);
    slot.Register(&text);
  }
  ::ScriptedHost& Host() { return host_; }

  std::vector<std::string> calls;
  std::function<void()> inside;
  int32_t answer = 0;

 private:
  ::ScriptedHost host_;
  HostEntryProc savedEntry_ = nullptr;
};

TEST(QZWriteMenuCodesTest, LookupsTakeTheFirstPair) {
  const struct {
    int32_t command, code;
  } byCommand[] = {{110, 106}, {755, 423}, {613, 419}, {407, 701}, {7, 208}, {20, 114}, {11, 0}, {0, 0}};
  for (const auto& c : byCommand) EXPECT_EQ(QZWriteCallbacks::MenuCodeOfCommand(c.command), c.code) << c.command;
  const struct {
    int32_t code, command;
  } byCode[] = {{106, 110}, {703, 407}, {9801, 755}, {9908, 613}, {713, 804}, {405, 0}, {0, 0}};
  for (const auto& c : byCode) EXPECT_EQ(QZWriteCallbacks::CommandOfMenuCode(c.code), c.command) << c.code;
}

// The menu path as the package wires it: the menu method, else the command
// method, takes the command, which the area then does not run.
TEST_F(QZWriteCommandsTest, MenuAndCommandMethodsTakeTheAreasCommands) {
  MakeArea();
  RecordingCallbacks callbacks;
  QZWriteLanguageMethods& own = document_->LanguageMethods();
  document_->CommandMethods().filter.method = [&](int32_t command) {
    return callbacks.CallMenuMethod(&own.menu, 5, command) || callbacks.CallCommandMethod(&own.command, 5, command);
  };
  win::SetLockKeys(true, false);
  callbacks.Register(callbacks.MenuMethod(), u"Menus");
  Engine()->SetSelection(0, 0);
  EXPECT_TRUE(area_->DoCommand(nullptr, 7, 0));  // select all, code 208
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>(0, 0)));
  EXPECT_EQ(callbacks.CurrentCallbackCommand(), 7);
  // The document's own method comes first; a command without a menu code
  // goes to the command method.
  callbacks.Register(own.menu, u"DocMenus");
  callbacks.Register(callbacks.CommandMethod(), u"Commands");
  EXPECT_TRUE(area_->DoCommand(nullptr, 7, 0));
  EXPECT_TRUE(area_->DoCommand(nullptr, 11, 0));
  EXPECT_EQ(callbacks.calls, (std::vector<std::string>{"Menus(5;208;1024)", "DocMenus(5;208;1024)", "Commands(5;11)"}));
  win::SetLockKeys(false, false);
  // A short stack calls nothing and the command is still not run.
  callbacks.calls.clear();
  callbacks.Host().FreeStack(1000);
  EXPECT_TRUE(area_->DoCommand(nullptr, 7, 0));
  EXPECT_TRUE(callbacks.calls.empty());
  EXPECT_EQ(Selection(), (std::pair<int32_t, int32_t>(0, 0)));
  callbacks.Host().FreeStack(64000);
  // Removed, and not during a language command: the command runs.
  own.menu.Register(nullptr);
  callbacks.MenuMethod().Register(nullptr);
  callbacks.CommandMethod().Register(nullptr);
  EXPECT_TRUE(area_->DoCommand(nullptr, 7, 0));
  EXPECT_EQ(Selection().second, Engine()->GetLength());
  callbacks.Register(callbacks.MenuMethod(), u"Menus");
  document_->SetInLanguageCommand(true);
  Engine()->SetSelection(0, 0);
  EXPECT_TRUE(area_->DoCommand(nullptr, 7, 0));
  document_->SetInLanguageCommand(false);
  EXPECT_EQ(Selection().second, Engine()->GetLength());
  EXPECT_TRUE(callbacks.calls.empty());
}

// Event methods: the area's for the event, the area's for all, the global
// one for the event, the global one for all; a method that raises its own
// event again reaches the next one.
TEST_F(QZWriteCommandsTest, TheFirstFreeEventMethodTakesTheEvent) {
  RecordingCallbacks callbacks;
  QZWriteEventMethods area;
  EXPECT_FALSE(callbacks.CallEventMethod(&area, 9, 2, 0));
  callbacks.Register(callbacks.EventMethods().slots[0], u"GlobalAll");
  callbacks.Register(callbacks.EventMethods().slots[3], u"GlobalTwo");
  callbacks.Register(area.slots[0], u"AreaAll");
  callbacks.Register(area.slots[3], u"AreaTwo");
  int depth = 0;
  callbacks.inside = [&] {
    if (++depth < 5) callbacks.CallEventMethod(&area, 9, 2, depth);
  };
  EXPECT_FALSE(callbacks.CallEventMethod(&area, 9, 2, 0));  // no answer: not handled
  EXPECT_EQ(callbacks.calls, (std::vector<std::string>{"AreaTwo(9;0;0;0;2;0)", "AreaAll(9;0;0;0;2;1)",
                                                       "GlobalTwo(9;0;0;0;2;2)", "GlobalAll(9;0;0;0;2;3)"}));
  callbacks.inside = nullptr;
  callbacks.calls.clear();
  // Another event skips the area's and the global method of event 2; an
  // answer handles it; outside 0 to 10 nothing is called.
  callbacks.answer = 1;
  EXPECT_TRUE(callbacks.CallEventMethod(&area, 9, 0, 65));
  EXPECT_TRUE(callbacks.CallEventMethod(nullptr, 0, 10, 0));
  EXPECT_FALSE(callbacks.CallEventMethod(&area, 9, 11, 0));
  EXPECT_EQ(callbacks.calls, (std::vector<std::string>{"AreaAll(9;0;0;0;0;65)", "GlobalAll(0;0;0;0;10;0)"}));
  // A typed character reaches the method in the host's set: e acute is
  // 0x8E there; other events pass their value as it is.
  ConverterFixture converter;
  ASSERT_EQ(converter.Status(), 0);
  callbacks.calls.clear();
  EXPECT_TRUE(callbacks.CallEventMethod(nullptr, 3, 0, 0xE9));
  EXPECT_TRUE(callbacks.CallEventMethod(nullptr, 3, 9, 0xE9));
  EXPECT_EQ(callbacks.calls, (std::vector<std::string>{"GlobalAll(3;0;0;0;0;142)", "GlobalAll(3;0;0;0;9;233)"}));
}

}  // namespace qzwrite_commands_test
