#include "framework/views/controls/vchooser_view.h"

#include <string>
#include <vector>

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/controls/vcontrol_menu.h"
#include "framework/views/controls/vdrop_down_view.h"
#include "framework/views/controls/vedit_field_view.h"
#include "framework/views/controls/vmenu_button_view.h"
#include "framework/views/port/vport.h"
#include "platform/rsrc/resource_files.h"
#include "tests/framework/views/controls/text_controls_fixture.h"

namespace {

// The menus the controls ask for, as the menus' maker would make them:
// each records what was made and where it popped up; a pop-up chooses the
// item value set beforehand, telling the owner as a menu does.
struct MenuLog {
  struct Made {
    ResType kind;
    int32_t command;
    int16_t menuId;
  };
  std::vector<Made> made;
  std::vector<std::string> popups;
  int32_t live = 0;
  int32_t choose = -1;          // the item value a pop-up chooses; -1 none
  int32_t valueAtPopUp = 0;     // the command's value while the menu was up
  int32_t marked = -1;
};
MenuLog* gLog = nullptr;

class FakeMenu : public VControlMenu {
 public:
  FakeMenu(VFrame* owner, int32_t command) : owner_(owner), command_(command) { ++gLog->live; }
  ~FakeMenu() override { --gLog->live; }
  void SetLook(int16_t) override {}
  int16_t PopUp(int32_t x, int32_t y) override {
    gLog->popups.push_back(std::to_string(x) + "," + std::to_string(y));
    gLog->valueAtPopUp = owner_->GetCommandLong(command_);
    if (gLog->choose < 0) return 0;
    owner_->HandleMessage(nullptr, command_, gLog->choose);
    // As a real menu takes its items down after the choice.
    return command_ != 0 ? 1 : 0;
  }
  void MarkItemWithValue(int32_t value) override { gLog->marked = value; }
  bool TitleOfItemWithValue(int32_t value, VString* out) override {
    out->SetCString(value == 0 ? "None" : "", 1);
    return value == 0;
  }

 private:
  VFrame* owner_;
  int32_t command_;
};

VControlMenu* MakeFake(ResType kind, VFrame* owner, VPort*, int32_t command, VResFileBase*, int16_t menuId) {
  gLog->made.push_back({kind, command, menuId});
  return new FakeMenu(owner, command);
}

class ChooserTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    gLog = &log_;
    keptMaker_ = GetControlMenuMaker();
    InstallControlMenuMaker(&MakeFake);
  }
  void TearDown() override {
    InstallControlMenuMaker(keptMaker_);
    gLog = nullptr;
    ControlsTest::TearDown();
  }
  // The control drawn with the rest of the root.
  void DrawAll() {
    VPort* port = root_->AcquirePort();
    root_->DrawIfVisible(port);
    root_->ReleasePort();
  }
  // The screen origin of the control plus (dx, dy), as a pop-up point.
  static std::string ScreenAt(VFrame* control, int32_t dx, int32_t dy) {
    int32_t x = 0, y = 0;
    control->GetScreenOrigin(&x, &y);
    return std::to_string(x + dx) + "," + std::to_string(y + dy);
  }
  static void Delete(VFrame* frame) {
    frame->Close();
    delete frame;
  }
  MenuLog log_;
  ControlMenuMaker keptMaker_ = nullptr;
};

TEST_F(ChooserTest, AColourValueShowsItsSwatchAndAChoiceBeyondTheNamesFallsBackToTheColour) {
  VCommand* command = panel_->Add(60);
  auto* chooser = new VColorChooserView(panel_, nullptr, file_, 680, nullptr);
  chooser->SetPosition(10, 10, kInvalNone);
  EXPECT_EQ(chooser->GetCommand(), command);
  EXPECT_EQ(chooser->GetWidth(), 30);
  auto* names = new VStringArray();
  VStr<31> name;
  for (const char* n : {"Red", "Green"}) name.SetCString(n, 1), names->AppendString(&name, false);
  command->SetChoices(names, false);
  VRect swatch;
  chooser->SwatchRect(&swatch);
  const int32_t cx = 10 + swatch.x + swatch.width / 2, cy = 10 + swatch.y + swatch.height / 2;
  // A colour, and a colour choice beyond the two names: painted as the
  // value's low 24 bits (a COLORREF), seen as 0xRRGGBB on the screen.
  for (int32_t value : {0x3366CC, 0x1000005}) {
    command->SetLongValue(nullptr, value, kInvalNone);
    DrawAll();
    const uint32_t ref = uint32_t(value) & 0xFFFFFF;
    EXPECT_EQ(Pixel(cx, cy), ((ref & 0xFF) << 16) | (ref & 0xFF00) | (ref >> 16)) << std::hex << value;
  }
  Delete(chooser);
}

TEST_F(ChooserTest, ClickingAColourOrPatternChooserPopsAMenuForItsCommandBelowIt) {
  panel_->Add(60);
  auto* colour = new VColorChooserView(panel_, nullptr, file_, 680, nullptr);
  auto* pattern = new VPatternChooserView(panel_, nullptr, file_, 680, nullptr);
  colour->SetPosition(10, 10, kInvalNone);
  pattern->SetPosition(60, 10, kInvalNone);
  ClickOn(colour);
  ClickOn(pattern);
  ASSERT_EQ(log_.made.size(), 2u);
  EXPECT_EQ(log_.made[0].kind, kMenuColours);
  EXPECT_EQ(log_.made[1].kind, kMenuPatterns);
  EXPECT_EQ(log_.made[1].command, 60);
  EXPECT_EQ(log_.popups, (std::vector<std::string>{ScreenAt(colour, 0, 20), ScreenAt(pattern, 0, 20)}));
  EXPECT_EQ(log_.live, 0) << "each palette menu is deleted after its pop-up";
  // Disabled or without command: no menu.
  panel_->commands[60]->SetEnabled(false, kInvalNone);
  ClickOn(colour);
  auto* bare = new VColorChooserView(panel_, nullptr, file_, 1, nullptr);
  EXPECT_EQ(PlaceOf(*bare), "0,0 20x20");
  bare->SetPosition(100, 10, kInvalNone);
  ClickOn(bare);
  EXPECT_EQ(log_.made.size(), 2u);
  for (VFrame* f : {static_cast<VFrame*>(colour), static_cast<VFrame*>(pattern), static_cast<VFrame*>(bare)})
    Delete(f);
}

TEST_F(ChooserTest, ALineChooserMarksTheCurrentWidthAndTakesTheChosenOne) {
  VCommand* command = panel_->Add(61);
  auto* line = new VLineChooserView(panel_, nullptr, file_, 681, nullptr);
  line->SetPosition(10, 10, kInvalNone);
  EXPECT_EQ(command->GetLongValue(), 1) << "a command without value starts at 1";
  ASSERT_EQ(log_.made.size(), 1u);
  EXPECT_EQ(log_.made[0].kind, kMenuItems);
  EXPECT_EQ(log_.made[0].menuId, 682);
  EXPECT_EQ(std::string("None"), [&] {
    std::string s;
    for (int32_t i = 1; i <= line->GetNoneText()->GetLength(); ++i) s += char(line->GetNoneText()->GetUniChar(i));
    return s;
  }());
  log_.choose = 6;
  ClickOn(line);
  EXPECT_EQ(log_.marked, 1);
  EXPECT_EQ(log_.popups, std::vector<std::string>{ScreenAt(line, 0, 20)});
  EXPECT_EQ(command->GetLongValue(), 6);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int32_t, intptr_t>>{{61, 0}}));
  // A copy shares the menu; the original still owns it.
  VFrame* copy = line->Duplicate(panel_, nullptr);
  EXPECT_EQ(static_cast<VLineChooserView*>(copy)->GetMenu(), line->GetMenu());
  Delete(copy);
  EXPECT_EQ(log_.live, 1);
  Delete(line);
  EXPECT_EQ(log_.live, 0);
}

TEST_F(ChooserTest, ALineIsAsWideAsTheValueUpToTheSwatchHeightLessTwo) {
  VCommand* command = panel_->Add(61);
  command->SetLongValue(nullptr, 10, kInvalNone);
  auto* line = new VLineChooserView(panel_, nullptr, file_, 681, nullptr);
  line->SetPosition(10, 10, kInvalNone);
  // (button height, line width): swatches of 14 and 10 pixels.
  for (auto [height, width] : {std::pair<int32_t, int32_t>{20, 10}, {16, 8}}) {
    line->SetSize(40, height, kInvalNone);
    ClearScreen();
    DrawAll();
    VRect swatch;
    line->SwatchRect(&swatch);
    int32_t dark = 0;
    for (int32_t v = swatch.y; v < swatch.y + swatch.height; ++v) dark += Pixel(10 + swatch.x + 5, 10 + v) == 0 ? 1 : 0;
    EXPECT_EQ(dark, width) << height;
  }
  Delete(line);
}

TEST_F(ChooserTest, AMenuButtonShowsPressedWhileItsMenuIsUpAndOpensBelowOrRightOfIt) {
  VCommand* command = panel_->Add(70);
  VPort* port = root_->AcquirePort();
  auto* button = new VMenuButtonView(panel_, port, file_, 690, nullptr);
  root_->ReleasePort();
  ASSERT_EQ(log_.made.size(), 1u);
  EXPECT_EQ(log_.made[0].kind, kMenuColours);
  EXPECT_EQ(button->GetCommand(), command);
  const int32_t natural = button->GetNaturalWidth();
  EXPECT_GT(natural, 0);
  EXPECT_EQ(button->GetWidth(), natural);
  button->SetPosition(10, 10, kInvalNone);
  ClickOn(button);
  EXPECT_EQ(log_.valueAtPopUp, kValuePressed);
  EXPECT_EQ(command->GetLongValue(), 0);
  // On a vertical bar (the panel here, 200 wide) the button takes the
  // bar's width less 8 and opens to its right.
  button->SetPopupSide(1);
  EXPECT_EQ(button->GetWidth(), kWidth - 8);
  ClickOn(button);
  button->SetPopupSide(kPopupBelow);
  EXPECT_EQ(button->GetWidth(), natural);
  EXPECT_EQ(log_.popups, (std::vector<std::string>{ScreenAt(button, 0, button->GetHeight()),
                                                    ScreenAt(button, kWidth - 8, 0)}));
  // A copy shares the menu.
  VFrame* copy = button->Duplicate(panel_, nullptr);
  EXPECT_EQ(static_cast<VMenuButtonView*>(copy)->GetMenu(), button->GetMenu());
  EXPECT_FALSE(static_cast<VMenuButtonView*>(copy)->OwnsMenu());
  Delete(copy);
  Delete(button);
  EXPECT_EQ(log_.live, 0);
}

TEST_F(ChooserTest, AMenuButtonRebuildsItsMenuOfTheSameKindAndACopyThenOwnsItsOwn) {
  panel_->Add(70);
  auto* button = new VMenuButtonView(panel_, nullptr, file_, 690, nullptr);
  auto* copy = static_cast<VMenuButtonView*>(button->Duplicate(panel_, nullptr));
  for (VMenuButtonView* b : {button, copy}) b->RebuildMenu();
  ASSERT_EQ(log_.made.size(), 3u);
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(log_.made[i].kind, log_.made[0].kind);
    EXPECT_EQ(log_.made[i].command, 70);
  }
  EXPECT_TRUE(button->OwnsMenu());
  EXPECT_TRUE(copy->OwnsMenu());
  EXPECT_NE(copy->GetMenu(), button->GetMenu());
  EXPECT_EQ(log_.live, 2) << "the first menu went with the rebuild";
  // A rebuild from the command of the menu's own choice: the menu ends its
  // pop-up, then goes.
  log_.choose = 3;
  button->SetPosition(10, 10, kInvalNone);
  button->SetSize(60, 20, kInvalNone);
  copy->SetPosition(10, 40, kInvalNone);
  root_->onMessage = [&](int32_t code) {
    if (code == 70) button->RebuildMenu();
  };
  ClickOn(button);
  root_->onMessage = nullptr;
  EXPECT_EQ(log_.made.size(), 4u);
  EXPECT_EQ(log_.live, 2);
  // A button made without its resource has no menu to rebuild.
  auto* bare = new VMenuButtonView(panel_, nullptr, file_, 1, nullptr);
  bare->RebuildMenu();
  EXPECT_EQ(bare->GetMenu(), nullptr);
  for (VFrame* f : {static_cast<VFrame*>(copy), static_cast<VFrame*>(button), static_cast<VFrame*>(bare)}) Delete(f);
  EXPECT_EQ(log_.live, 0);
}

// A command that deletes its control when a menu choice reaches it: the
// menu still ends its pop-up, then goes with the control.
TEST_F(ChooserTest, AMenuOutlivesItsPopUpWhenTheChoiceDeletesItsControl) {
  panel_->Add(70);
  panel_->Add(61);
  VPort* port = root_->AcquirePort();
  VFrame* controls[] = {new VMenuButtonView(panel_, port, file_, 690, nullptr),
                        new VLineChooserView(panel_, nullptr, file_, 681, nullptr)};
  root_->ReleasePort();
  for (VFrame* control : controls) {
    SCOPED_TRACE(control->GetKind() == kMenuButtonKind ? "menu button" : "line chooser");
    control->SetPosition(10, 10, kInvalNone);
    log_.choose = 6;
    bool deleted = false;
    root_->onMessage = [&](int32_t code) {
      if (deleted || (code != 70 && code != 61)) return;
      deleted = true;
      Delete(control);
    };
    ClickOn(control);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(log_.popups.size(), 1u);
    log_.popups.clear();
  }
  root_->onMessage = nullptr;
  EXPECT_EQ(log_.live, 0);
}

}  // namespace

namespace {

// The text controls and choosers in each look: a row per look; columns: an
// edit field with text, disabled, flat; a drop-down with its value,
// disabled, flat; colour choosers with a colour, the second named choice
// and no value; pattern choosers with the none text and the first pattern;
// line choosers of width 10 in a 20- and a 12-pixel-high button; a menu
// button up, pressed and disabled.
class TextControlSheetTest : public SurfaceViewsTest {};

TEST_F(TextControlSheetTest, EditFieldsDropDownsChoosersAndMenuButtonsPerLook) {
  VResFile* keptFile = gHostResFile;
  gHostResFile = new VResFile(CurrentResourceFile());  // the patterns and the none text
  const int32_t cell = 62, rowHeight = 26, columns = 16;
  Draw(cell * columns + 2, rowHeight * 5 + 2);
  VPort port(dc_, true);
  auto* panel = new CommandPanel(nullptr);
  panel->SetSize(cell * columns, rowHeight * 5, kInvalNone);
  VCommand* text = panel->Add(1, "Text");
  VCommand* colour = panel->Add(2, "Colour");
  VCommand* number = panel->Add(3, "Number");
  VCommand* menu = panel->Add(4, "Menu");
  auto* names = new VStringArray();
  VStr<31> name;
  for (const char* n : {"Red", "Green"}) name.SetCString(n, 1), names->AppendString(&name, false);
  colour->SetChoices(names, false);
  VStr<255> value;
  value.SetCString("Kiwi", 1);
  VStr<255> title;
  title.SetCString("Font", 1);
  for (int16_t look = 0; look < 5; ++look) {
    int32_t x = 1;
    const int32_t y = 1 + look * rowHeight;
    auto drawAt = [&](VControlView* control, int32_t height, uint8_t style, bool enabled) {
      control->SetSize(cell - 4, height, kInvalNone);
      control->SetDrawStyle(style);
      control->GetCommand()->SetEnabled(enabled, kInvalNone);
      control->EnableControl(enabled, kInvalNone);
      control->SetLook(look);
      port.SetLook(look);
      port.PushOriginOffset(x, y);
      control->Draw(&port);
      port.PopOriginOffset();
      x += cell;
    };
    for (auto [style, enabled] : {std::pair<uint8_t, bool>{0, true}, {0, false}, {1, true}}) {
      text->SetStringValue(nullptr, &value, kInvalNone);
      VEditFieldView field(panel);
      field.SetCommand(1);
      drawAt(&field, 20, style, enabled);
    }
    for (auto [style, enabled] : {std::pair<uint8_t, bool>{0, true}, {0, false}, {1, true}}) {
      text->SetStringValue(nullptr, &value, kInvalNone);
      VDropDownView drop(panel);
      drop.SetCommand(1);
      drawAt(&drop, 20, style, enabled);
    }
    for (int32_t v : {0x2080F0, 0x1000002, -1}) {
      if (v < 0) colour->ClearValue(nullptr, kInvalNone);
      else colour->SetLongValue(nullptr, v, kInvalNone);
      VColorChooserView chooser(panel, &port, nullptr, 0, colour);
      drawAt(&chooser, 20, 0, true);
    }
    for (int32_t v : {1, 2}) {
      number->SetLongValue(nullptr, v, kInvalNone);
      VPatternChooserView chooser(panel, &port, nullptr, 0, number);
      drawAt(&chooser, 20, 0, true);
    }
    for (int32_t height : {20, 12}) {
      number->SetLongValue(nullptr, 10, kInvalNone);
      VLineChooserView chooser(panel, &port, nullptr, 0, number);
      drawAt(&chooser, height, 0, true);
    }
    for (auto [v, enabled] : {std::pair<int32_t, bool>{0, true}, {kValuePressed, true}, {0, false}}) {
      menu->SetLongValue(nullptr, v, kInvalNone);
      VMenuButtonView button(panel, &port, nullptr, 0, menu);
      button.SetName(&title);
      drawAt(&button, 18, 0, enabled);
    }
  }
  delete panel;
  delete gHostResFile;
  gHostResFile = keptFile;
  EXPECT_TRUE(Matches("text_controls_and_choosers"));
}

}  // namespace
