// The font, special character and tab stop dialogs through the program's
// host chain: the area's commands (751, 409, 753) open the plug-in's forms
// (compiled from their texts) on a document, scripted clicks, typing and
// pop-up choices answer them, and the document shows what was applied. A
// cancelled dialog leaves the document's stored form as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/values/vstring_array.h"
#include "framework/core/views/vmouse_event.h"
#include "framework/views/port/voffscreen_ports.h"
#include "platform/gdi/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/testkit/golden_images.h"
#include "platform/tbx/cursors.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/qzwrite/editing/qzwrite_font_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_select_char_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_tabulations_dialog.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"
// The window fixture of the frames' tests; its pictures would be this
// folder's.
#define QZ_VIEWS_GOLDEN QZ_QZWRITE_EDITING_GOLDEN
#define QZ_VIEWS_IMAGES QZ_PLUGINS_IMAGES
#include "tests/framework/views/frames/frames_fixture.h"

namespace {

constexpr int16_t kListBase = 12100;


// One step of a script: a click on the object (on its first line for a
// list; a pop-up then chooses `item`), a click at `at` inside it, or typing.
struct Step {
  const char* object;  // null: type the text
  const char* text = nullptr;
  int16_t item = 0;
  Point at{-1, -1};  // v, h inside the object
  bool twice = false;
};

class QZWriteCharTabDialogsTest : public FormDialogChainTest {
 protected:
  std::string FormsFolder() const override { return QZ_QZWRITE_FORMS; }
  std::vector<std::pair<int16_t, const char*>> Forms() const override {
    return {{12130, "wrChooseFont"}, {12131, "wrSpecialChar"}, {12132, "wrTabulations"}};
  }
  void SetUp() override {
    FormDialogChainTest::SetUp();
    if (HasFatalFailure()) return;
    // The lists the font dialog fills its pop-ups and sizes from.
    AddBytes(FourCC("STR#"), kListBase + 9, "", StringList({"None", "Single", "Words", "Double", "Dotted"}));
    AddBytes(FourCC("STR#"), kListBase + 124, "", StringList({"9", "10", "12", "14", "18", "24"}));
    const std::vector<std::string> colours = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "Other"};
    for (int16_t list = 12330; list <= 12332; ++list) AddBytes(FourCC("STR#"), list, "", StringList(colours));
    AddBytes(FourCC("STR#"), 12333, "", StringList({"1", "2", "3", "Other"}));
  }
  void TearDown() override {
    area_.reset();
    document_.reset();
    FormDialogChainTest::TearDown();
  }

  // A document of one paragraph in an area; the whole text selected.
  QZWriteDocument* Make(const std::u16string& text, int32_t unit = 0) {
    area_.reset();
    QZWriteDocument::Setup setup;
    setup.hasArea = true;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    document_->Params().unit_ = unit;
    QZWriteEngine* engine = document_->GetCurrent();
    document_->RelayoutBefore();
    (void)engine->InsertString(text);
    document_->RelayoutAfter();
    document_->GetUndo()->Reset(false);
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, nullptr, kListBase);
    area_->SetDocument(document_.get());
    SelectAll();
    return document_.get();
  }
  QZWriteEngine* Engine() const { return document_->GetCurrent(); }
  void SelectAll() { Engine()->SetSelection(0, Engine()->GetLength()); }
  void Select(int32_t start, int32_t end) { Engine()->SetSelection(start, end); }
  // A character attribute on part of the text, as the format commands set it.
  void SetAttribute(int32_t start, int32_t end, int16_t code, int32_t value) {
    Select(start, end);
    document_->SetCharAttribute(code, value);
    document_->GetUndo()->Reset(false);
  }
  std::u16string Text() const {
    std::u16string text;
    Engine()->WriteText(&text, false, false);
    return text;
  }
  // The document's stored form. Each write stamps the information record
  // ('wINF', either byte order) with its own date and time: the dates and
  // times after its tag and version are blanked.
  std::vector<uint8_t> Stored() {
    std::vector<uint8_t> bytes = StoredOnce();
    for (const char* mark : {"wINF0100", "FNIw0010"}) {
      for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], mark, 8) != 0) continue;
        for (size_t k = i + 8; k < i + 8 + 48 && k < bytes.size(); ++k) bytes[k] = 0;
      }
    }
    return bytes;
  }
  std::vector<uint8_t> StoredOnce() {
    Handle handle = nullptr;
    std::vector<uint8_t> bytes;
    {
      VHandleStream stream(&handle);
      EXPECT_EQ(stream.OpenForWrite(), 0);
      EXPECT_TRUE(document_->WriteNative(&stream, false, false));
      stream.CloseWrite(true);
    }
    const int32_t size = gMemoryMgr->GetHandleSize(handle);
    bytes.assign(reinterpret_cast<uint8_t*>(*handle), reinterpret_cast<uint8_t*>(*handle) + size);
    gMemoryMgr->DisposeHandle(handle);
    return bytes;
  }

  static Point ObjectPoint(const char* form, const Step& step) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, step.object, &r);
    EXPECT_LT(r.left, r.right) << step.object;
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    if (step.at.h >= 0) return Point{int16_t(content.top + r.top + step.at.v), int16_t(content.left + r.left + step.at.h)};
    // A field is clicked at its right end, after its text.
    if (step.object[0] == 'v') return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.right - 3)};
    const bool list = std::strncmp(step.object, "List", 4) == 0;
    const int16_t v = int16_t(content.top + (list ? r.top + 6 : (r.top + r.bottom) / 2));
    return Point{v, int16_t(content.left + r.left + 6)};
  }
  // The command run with the steps queued; the document's host flag.
  bool Run(int32_t command, const char* form, const std::vector<Step>& steps) {
    std::vector<Point> points;
    for (const Step& s : steps) points.push_back(s.object ? ObjectPoint(form, s) : Point{0, 0});
    InputScript script;
    MenuResponder menus;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].item != 0) menus.ChoosePopUpItem(steps[i].item);
      if (steps[i].object) {
        script.Click(points[i].h, points[i].v);
        if (steps[i].twice) script.Click(points[i].h, points[i].v);
      } else {
        script.Type(steps[i].text);
      }
    }
    document_->SetHostFlag(!document_->GetHostFlag());
    EXPECT_TRUE(document_->QZWriteDoEditCommand(command));
    return document_->GetHostFlag();
  }

  std::unique_ptr<QZWriteDocument> document_;
  std::unique_ptr<QZWritePlugIn> area_;
};

// ---------------------------------------------------------------------------
// Font dialog (command 751) on "abcdef" whose first half is bold 14 and
// second half plain 10: size, boldness and face mixed on the whole text.

TEST_F(QZWriteCharTabDialogsTest, FontDialogWritesBackTheAttributesItChanged) {
  using namespace qzattr;
  struct Expect {
    int32_t start, end;
    int16_t code;
    int32_t value;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    std::vector<Expect> expected;
  } cases[] = {
      {"a size of 0 becomes 1", {{"vSize"}, {nullptr, "\b\b\b\b0"}, {"butOK"}}, true, {{0, 6, kSize, 1}}},
      {"a size of 300 becomes 255", {{"vSize"}, {nullptr, "\b\b\b\b300"}, {"butOK"}}, true, {{0, 6, kSize, 255}}},
      {"mixed boldness left mixed keeps each character's",
       {{"butOK"}},
       true,
       {{0, 3, kBold, 1}, {3, 6, kBold, 0}, {0, 3, kSize, 14}, {3, 6, kSize, 10}}},
      {"a mixed check box clicked is set", {{"chkItalic"}, {"butOK"}}, true, {{0, 6, kItalic, 1}, {0, 3, kSize, 14}}},
      {"subscript", {{"rbSubScript"}, {"butOK"}}, true, {{0, 6, kVertical, 2}}},
      {"small capitals", {{"brSmallCapitals"}, {"butOK"}}, true, {{0, 6, kCapitals, 2}}},
      {"underline kind from its item", {{"droUnderline", nullptr, 4}, {"butOK"}}, true, {{0, 6, kUnderline, 3}}},
      {"text colour item 1 is red", {{"popTextColor", nullptr, 1}, {"butOK"}}, true, {{0, 6, kColor, 0x0000FF}}},
      {"background item 11 is none", {{"popBackColor", nullptr, 11}, {"butOK"}}, true, {{0, 6, kBackColor, -1}}},
      {"underline colour item 11 follows the text", {{"popUnderlineColor", nullptr, 11}, {"butOK"}}, true,
       {{0, 6, kUnderlineColor, -1}}},
      {"shadow colour item 2 is grey", {{"popShadowColor", nullptr, 2}, {"butOK"}}, true, {{0, 6, kShadowColor, 0x999999}}},
      {"default makes every attribute the plain one", {{"butDefault"}, {"butOK"}}, true,
       {{0, 6, kBold, 0}, {0, 6, kSize, 12}}},
      {"revert after a change", {{"vSize"}, {nullptr, "\b\b\b\b40"}, {"butRevert"}, {"butOK"}}, true,
       {{0, 3, kSize, 14}, {3, 6, kSize, 10}}},
      {"cancelled", {{"chkItalic"}, {"butCancel"}}, false, {{0, 6, kItalic, 0}}},
      {"no input left", {}, false, {{0, 6, kItalic, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(u"abcdef");
    SetAttribute(0, 3, kBold, 1);
    SetAttribute(0, 3, kSize, 14);
    SetAttribute(3, 6, kSize, 10);
    SelectAll();
    const std::vector<uint8_t> before = Stored();
    EXPECT_EQ(Run(751, "wrChooseFont", c.steps), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(Stored(), before) << "a cancelled dialog changes nothing";
    }
    for (const Expect& e : c.expected) {
      Select(e.start, e.end);
      EXPECT_TRUE(Engine()->IsUniform(e.code)) << e.code << " over " << e.start << "-" << e.end;
      EXPECT_EQ(Engine()->GetProperty(e.code), e.value) << e.code << " over " << e.start << "-" << e.end;
    }
  }
}

// "None" makes every attribute mixed: accepted, it changes nothing.
TEST_F(QZWriteCharTabDialogsTest, FontDialogWithNothingUniformChangesNothing) {
  Make(u"abcdef");
  SetAttribute(0, 3, qzattr::kBold, 1);
  SelectAll();
  const std::vector<uint8_t> before = Stored();
  EXPECT_TRUE(Run(751, "wrChooseFont", {{"popTextColor", nullptr, 1}, {"butNone"}, {"butOK"}}));
  EXPECT_EQ(Stored(), before);
}

// A long font name is shown cut, with one continuation mark.
TEST_F(QZWriteCharTabDialogsTest, FontDialogShowsALongFontNameCut) {
  class Probe : public QZWriteFontDialog {
   public:
    using QZWriteFontDialog::QZWriteFontDialog;
    std::u16string shown;

   protected:
    bool LoadValues() override {
      const bool loaded = QZWriteFontDialog::LoadValues();
      VStr<255> text;
      GetObjectText("vFont", &text);
      shown = QZWriteStringText(text);
      return loaded;
    }
  };
  Make(u"abc");
  const std::u16string name = u"Thirty Characters Long Font Nm";
  ASSERT_EQ(name.size(), 30u);
  document_->SetCharAttribute(qzattr::kFont, document_->GetFontTable()->GetFontIndex(name));
  Probe dialog(nullptr, document_.get(), Engine()->Selection(), Engine()->States(), kListBase);
  {
    InputScript none;
    EXPECT_FALSE(dialog.DoModal(0));
  }
  EXPECT_EQ(dialog.shown, name.substr(0, 22) + u"\u2026");
}

// ---------------------------------------------------------------------------
// Special character dialog (command 409): a click in the grid chooses the
// cell's code, OK (or a double click) inserts it in place of the selection.

TEST_F(QZWriteCharTabDialogsTest, SpecialCharacterCommandInsertsTheChosenCharacter) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    std::u16string text;
  } cases[] = {
      {"OK without a choice: the first code, a space", {{"butOK"}}, true, u"x z"},
      {"cancelled", {{"butCancel"}}, false, u"xyz"},
      {"no input left", {}, false, u"xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(u"xyz");
    Select(1, 2);
    const std::vector<uint8_t> before = Stored();
    EXPECT_EQ(Run(409, "wrSpecialChar", c.steps), c.accepted);
    EXPECT_EQ(Text(), c.text);
    if (!c.accepted) {
      EXPECT_EQ(Stored(), before);
    }
  }
  // The character takes the dialog's font; what is typed next keeps the
  // text's own.
  Make(u"xyz");
  Select(1, 2);
  const int32_t plain = Engine()->GetProperty(qzattr::kFont);
  ASSERT_TRUE(area_->InsertSpecialCharacter(u"Symbol", u'A'));
  EXPECT_EQ(Text(), u"xAz");
  const int32_t symbol = document_->GetFontTable()->GetFontIndex(u"Symbol");
  EXPECT_NE(symbol, plain);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kFont), plain) << "the typing font after the character";
  Select(1, 2);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kFont), symbol);
  Select(2, 3);
  EXPECT_EQ(Engine()->GetProperty(qzattr::kFont), plain);
}

// The grid as the host's user object holds it: a press in a cell chooses
// its code (shown in "vAsciiCode"), a double click accepts; a press on the
// grid's outer edge changes nothing. Characters go in and out as UTF-16.
TEST_F(QZWriteCharTabDialogsTest, SpecialCharacterGridChoosesTheCodeUnderThePress) {
  class Probe : public QZWriteSelectCharDialog {
   public:
    using QZWriteSelectCharDialog::QZWriteSelectCharDialog;
    int32_t x = 0, y = 0;
    int16_t clicks = 1;
    int32_t shownCode = -1;

   protected:
    bool LoadValues() override {
      const bool loaded = QZWriteSelectCharDialog::LoadValues();
      QZWriteCharDisplayer grid(nullptr, this, GetFontName(), GetCode());
      VMouseEvent press(x, y, 0, false, false, false, false, false, clicks, 0);
      EXPECT_TRUE(grid.MouseDown(press));
      EXPECT_EQ(grid.GetCode(), GetCode());
      shownCode = GetObjectLong("vAsciiCode");
      return loaded;
    }
  };
  auto cell = [](int code) { return std::pair<int32_t, int32_t>{2 + 18 * ((code - 32) % 32) + 9, 2 + 18 * ((code - 32) / 32) + 9}; };
  struct Case {
    const char* what;
    std::pair<int32_t, int32_t> at;
    int16_t clicks;
    std::vector<Step> steps;
    bool accepted;
    char16_t character;
  } cases[] = {
      {"a cell, then OK", cell('A'), 1, {{"butOK"}}, true, u'A'},
      {"the last cell, in the Mac set", cell(0xA5), 1, {{"butOK"}}, true, u'\u2022'},
      {"the outer edge: the first code kept", {1, 40}, 1, {{"butOK"}}, true, u' '},
      {"a cell, then cancel", cell('A'), 1, {{"butCancel"}}, false, u'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Point> points;
    for (const Step& s : c.steps) points.push_back(ObjectPoint("wrSpecialChar", s));
    Probe dialog(nullptr, u"Times New Roman", u' ', false, nullptr);
    dialog.x = c.at.first;
    dialog.y = c.at.second;
    dialog.clicks = c.clicks;
    {
      InputScript script;
      for (const Point& p : points) script.Click(p.h, p.v);
      EXPECT_EQ(dialog.DoModal(0), c.accepted);
    }
    EXPECT_EQ(dialog.GetCharacter(), c.character);
    EXPECT_EQ(dialog.shownCode, QZWriteSelectCharDialog::MacCode(c.character));
  }
  // The font pop-up offers the area's fonts on the dialog's font (item 0
  // when it has no such name).
  class FontProbe : public QZWriteSelectCharDialog {
   public:
    using QZWriteSelectCharDialog::QZWriteSelectCharDialog;
    int32_t item = -1;

   protected:
    bool LoadValues() override {
      const bool loaded = QZWriteSelectCharDialog::LoadValues();
      item = GetObjectLong("droFont");
      return loaded;
    }
  };
  VStringArray fonts;
  fonts.SetCount(2, true);
  for (const auto& [i, name] : {std::pair<int32_t, const char*>{1, "Arial"}, {2, "Symbol"}}) {
    VUniString text = QZWriteMakeString(std::u16string(name, name + std::strlen(name)));
    fonts.SetFromString(&text, i);
  }
  for (const auto& [font, item] : {std::pair<std::u16string, int32_t>{u"Symbol", 2}, {u"Nowhere", 0}}) {
    FontProbe dialog(nullptr, font, u' ', false, &fonts);
    InputScript none;
    EXPECT_FALSE(dialog.DoModal(0));
    EXPECT_EQ(dialog.item, item);
  }
  // A bullet in the Mac set comes back as the same unit.
  QZWriteSelectCharDialog bullet(nullptr, u"Wingdings", u'\u2022', true, nullptr);
  EXPECT_EQ(bullet.GetCode(), 0xA5);
  EXPECT_EQ(bullet.GetCharacter(), u'\u2022');
}

// The grid of a font: 32 x 7 cells of the codes 32 to 255, the chosen one
// ('A') painted, as reviewed.
class QZWriteCharGridDrawTest : public FramesTest {};

TEST_F(QZWriteCharGridDrawTest, TheCharacterGridDrawsAsReviewed) {
  VOffscreenPort port(580, 130, 32);
  ASSERT_NE(port.GetDC(), nullptr);
  port.SetLook(3);  // the dialogs' look, as the form's window gives it
  port.SetFillRGB(0xFFFFFF);
  port.PaintRect(0, 0, 580, 130);
  QZWriteCharDisplayer grid(nullptr, nullptr, u"DejaVu Sans", uint8_t('A'));
  grid.SetSize(579, 129, 0);
  grid.Draw(&port);
  win::GdiFlush();
  const gfx::Surface* surface = win::DeviceSurface(port.GetDC());
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*surface, QZ_QZWRITE_EDITING_GOLDEN, QZ_PLUGINS_IMAGES, "qzwrite_char_grid"));
}

TEST(QZWriteCharGridTest, PressesOutsideTheCellsChooseNothing) {
  struct Case {
    int32_t x, y;
    bool chosen;
    int code;
  } cases[] = {{2, 2, true, 32},     {577, 127, true, 255}, {20, 2, true, 33}, {2, 20, true, 64},
               {1, 10, false, 0},    {10, 1, false, 0},     {578, 10, false, 0}, {10, 128, false, 0}};
  for (const Case& c : cases) {
    uint8_t code = 0;
    EXPECT_EQ(QZWriteCharDisplayer::CodeAt(c.x, c.y, &code), c.chosen) << c.x << "," << c.y;
    if (c.chosen) {
      EXPECT_EQ(code, c.code) << c.x << "," << c.y;
    }
  }
}

// ---------------------------------------------------------------------------
// Tab stops dialog (command 753) on the paragraph's stops.

// The tab dialog of the area's command, with what the user types into
// "vPosition" entered as the field's value when the list's choice has
// filled it (a step {"vPosition", "3"}).
class TabDialogProbe : public QZWriteTabulationsDialog {
 public:
  using QZWriteTabulationsDialog::QZWriteTabulationsDialog;
  double typed = -1;

 protected:
  void ObjectHit(const char* name, int16_t option) override {
    QZWriteTabulationsDialog::ObjectHit(name, option);
    if (typed >= 0 && std::strcmp(name, "ListTabs") == 0) (void)SetObjectReal("vPosition", typed);
  }
};

TEST_F(QZWriteCharTabDialogsTest, TabStopsDialogSetsMovesAndClearsStops) {
  struct Stop {
    double at;  // in the unit
    uint8_t kind, leader;
  };
  struct Case {
    const char* what;
    int32_t unit;
    std::vector<Stop> start;
    std::vector<Step> steps;
    bool accepted;
    std::vector<Stop> expected;
    int32_t beeps;
  } cases[] = {
      {"added at 0 on an empty list: 1 cm", 0, {}, {{"butAdd"}, {"butOK"}}, true, {{1, 1, 0}}, 0},
      {"added at 0 on an empty list: 0.5 inch", 1, {}, {{"butAdd"}, {"butOK"}}, true, {{0.5, 1, 0}}, 0},
      {"added at 0 on an empty list: 10 pixels", 2, {}, {{"butAdd"}, {"butOK"}}, true, {{10, 1, 0}}, 0},
      {"added where a stop is: next after the last", 0, {}, {{"butAdd"}, {"butAdd"}, {"butOK"}}, true,
       {{1, 1, 0}, {2, 1, 0}}, 0},
      {"added at a typed position", 0, {{1, 1, 0}},
       {{"ListTabs"}, {"vPosition", "4"}, {"butAdd"}, {"butOK"}}, true,
       {{1, 1, 0}, {4, 1, 0}}, 0},
      {"moved", 0, {{1, 3, 46}, {2, 1, 0}},
       {{"ListTabs"}, {"vPosition", "3"}, {"butSet"}, {"butOK"}}, true,
       {{2, 1, 0}, {3, 3, 46}}, 0},
      {"moved onto another stop: a beep", 0, {{1, 1, 0}, {2, 1, 0}},
       {{"ListTabs"}, {"vPosition", "2"}, {"butSet"}, {"butOK"}}, true,
       {{1, 1, 0}, {2, 1, 0}}, 1},
      {"moved past the text: kept at its width", 0, {{1, 1, 0}},
       {{"ListTabs"}, {"vPosition", "900"}, {"butSet"}, {"butOK"}}, true,
       {{-1, 1, 0}}, 0},
      {"kind and leader of the chosen stop", 0, {{1, 1, 0}},
       {{"ListTabs"}, {"arbRight"}, {"brbDotted"}, {"butOK"}}, true, {{1, 3, 46}}, 0},
      {"a custom leader starts as a star", 0, {{1, 4, 0}}, {{"ListTabs"}, {"brbCustom"}, {"butOK"}}, true,
       {{1, 4, 42}}, 0},
      {"the only stop removed: a new one is left aligned", 0, {{1, 3, 95}},
       {{"ListTabs"}, {"butRemove"}, {"butAdd"}, {"butOK"}}, true, {{1, 1, 0}}, 0},
      {"no stop chosen: kind changes nothing", 0, {{1, 1, 0}}, {{"arbRight"}, {"butOK"}}, true, {{1, 1, 0}}, 0},
      {"cancelled", 0, {{1, 1, 0}}, {{"ListTabs"}, {"butRemove"}, {"butCancel"}}, false, {{1, 1, 0}}, 0},
      {"no input left", 0, {{1, 1, 0}}, {}, false, {{1, 1, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(u"one\ttwo", c.unit);
    const QZWriteDocParams& params = document_->Params();
    const int32_t width = document_->TextColumnWidth(nullptr);
    auto pixels = [&](double at) { return at < 0 ? width : params.UnitsToPixels(at); };
    if (!c.start.empty()) {
      QZWriteTabs tabs;
      for (const Stop& s : c.start) tabs.SetTab(MakeTab(int16_t(pixels(s.at)), s.kind, s.leader));
      document_->RelayoutBefore();
      ASSERT_EQ(Engine()->SetTabs(tabs), 0);
      document_->RelayoutAfter();
      document_->GetUndo()->Reset(false);
      SelectAll();
    }
    const std::vector<uint8_t> before = Stored();
    const int32_t beeps = BeepCount();
    double typed = -1;
    std::vector<Step> steps;
    for (const Step& s : c.steps) {
      if (s.object && s.text) typed = std::atof(s.text);
      if (!s.object || !s.text) steps.push_back(s);
    }
    QZWriteTabs tabs;
    if (typed < 0) {
      EXPECT_EQ(Run(753, "wrTabulations", steps), c.accepted);
      SelectAll();
      tabs.CopyFrom(Engine()->SelectionTabs());
    } else {
      std::vector<Point> points;
      for (const Step& s : steps) points.push_back(ObjectPoint("wrTabulations", s));
      TabDialogProbe dialog(nullptr, -1, Engine()->SelectionTabs(), document_.get());
      dialog.typed = typed;
      InputScript script;
      for (const Point& p : points) script.Click(p.h, p.v);
      EXPECT_EQ(dialog.DoModal(0), c.accepted);
      tabs.CopyFrom(dialog.GetTabs());
    }
    EXPECT_EQ(BeepCount() - beeps, c.beeps);
    ASSERT_EQ(tabs.GetCount(), int32_t(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const uint32_t stop = tabs.GetAt(int32_t(i));
      EXPECT_EQ(TabPosition(stop), pixels(c.expected[i].at)) << i;
      EXPECT_EQ(TabKind(stop), c.expected[i].kind) << i;
      EXPECT_EQ(TabLeader(stop), c.expected[i].leader) << i;
    }
    if (!c.accepted) {
      EXPECT_EQ(Stored(), before);
    }
  }
}

}  // namespace
