// The border, columns, paragraph and interline dialogs through the
// program's host chain: the forms compiled from their texts, the pop-ups'
// lists from the built plug-in's resources, scripted clicks, typing and
// pop-up choices; what an accepted dialog applies to the document, and a
// cancelled one leaving the document's stored bytes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "framework/core/host/vdial_qz.h"
#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vhandle_stream.h"
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/core/object/vmemory_mgr.h"
#include "platform/rsrc/resource_files.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/colour_picker.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/editing/qzwrite_border_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_paragraph_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"
#include "tests/plugins/qzwrite/editing/built_string_lists.h"

namespace qzwrite_layout_dialogs_test {

// The resource base for the plug-in's string lists. Reading the lists, setting the text source and
// building the plug-in object all use it, and they must agree or the pop-ups' lists are not found.
constexpr int16_t kBase = 12100;

// One step: a click on the object (a pop-up then chooses `item`), or
// typing (object null).
struct Step {
  // Null for a typing step, which then goes to the field clicked by the step before.
  const char* object;
  // Read only when object is null, and such a step must set it.
  const char* text = nullptr;
  // 0 means that no pop-up is involved; otherwise the item's number, counted from 1.
  int16_t item = 0;
};

// Writes the document into a memory handle and returns a copy of the bytes, so that two states of
// a document can be compared whole, including parts no getter reaches.
std::vector<uint8_t> NativeBytes(QZWriteDocument* document) {
  Handle handle = nullptr;
  std::vector<uint8_t> bytes;
  {
    // Stands in a block of its own, so the stream is closed and gone before its handle is locked
    // and read.
    VHandleStream stream(&handle);
    EXPECT_EQ(stream.OpenForWrite(), 0);
    EXPECT_TRUE(document->WriteNative(&stream, false, false));
    stream.CloseWrite(true);
  }
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  // The bytes are copied while the handle is locked, as the pointer counts only until it is
  // unlocked.
  bytes.assign(data, data + gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  // The handle was created for this call and nothing else refers to it once the bytes are copied.
  gMemoryMgr->DisposeHandle(handle);
  // Every writing stamps the information record ('wINF': tag, version,
  // created and modified dates of 6 bytes, their times of 4) with the
  // time it was written: the stamps are left out of the comparison.
  for (size_t at = 0; at + 28 <= bytes.size(); ++at) {
    // The tag is looked for in both byte orders, and at every offset, as its place in the stored
    // bytes is not fixed here.
    if (std::memcmp(&bytes[at], "FNIw", 4) != 0 && std::memcmp(&bytes[at], "wINF", 4) != 0) continue;
    // Tag and version take 8 bytes and the created date 6, so the modified date is at 14 to 19.
    // The created time follows at 20 and the modified time at 24 to 27. Only the two modified
    // stamps are zeroed; the created ones are still compared.
    std::fill(bytes.begin() + long(at + 14), bytes.begin() + long(at + 20), 0);
    std::fill(bytes.begin() + long(at + 24), bytes.begin() + long(at + 28), 0);
  }
  return bytes;
}

// The stored bytes unchanged; else where they first differ.
void ExpectSameBytes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  // Ends at the first differing byte, or at the end of the shorter one when it is the beginning of
  // the other.
  size_t at = 0;
  while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
  std::string around;
  // Shows up to 16 pairs, before/after, from 8 bytes ahead of the difference. The check for at < 8
  // keeps the unsigned subtraction from wrapping.
  for (size_t i = at < 8 ? 0 : at - 8; i < at + 8 && i < before.size() && i < after.size(); ++i)
    around += std::to_string(before[i]) + "/" + std::to_string(after[i]) + " ";
  EXPECT_TRUE(before == after) << "sizes " << before.size() << " and " << after.size() << ", first difference at "
                               << at << ": " << around;
}

// Runs each dialog from its form, with clicks and typing scripted in advance. SetUp puts the forms
// and the string lists into one resource file, MakeDocument gives a document to work on, and Run
// turns a list of steps into input and answers whether the dialog was accepted.
class QZWriteLayoutDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A fatal failure in the base only leaves the base's own function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    // The forms get consecutive resource numbers, 12120 to 12123 in the order of the list.
    int16_t id = 12120;
    for (const char* form : {"wrBorders", "wrColumns", "wrParagraphs", "wrInterlineSize"}) {
      std::ifstream in(std::string(QZ_QZWRITE_FORMS) + "/" + form + ".qzform");
      std::stringstream text;
      text << in.rdbuf();
      // A file that cannot be opened reads as an empty text, so this also catches a wrong path.
      ASSERT_FALSE(text.str().empty()) << form;
      // AddForm may fail fatally inside; the macro makes that stop SetUp too.
      ASSERT_NO_FATAL_FAILURE(AddForm(id++, form, text.str()));
    }
    // The plug-in's string lists the dialogs fill their pop-ups from,
    // copied into the test's file: lookups stop there.
    const qzwrite_test::StringListBytes lists = qzwrite_test::BuiltStringLists(kBase, {13, 14, 21, 23, 220, 221});
    // Selected after the lists have been read, so that the test's own file is the current one when
    // they are added.
    SelectResourceFile(file_);
    // One for each number asked for above; a list missing from the built resources would otherwise
    // show up later as a pop-up with no items.
    ASSERT_EQ(lists.size(), 6u);
    for (const auto& [id, bytes] : lists) AddBytes(FourCC("STR#"), id, "", bytes);
    resources_ = std::make_unique<VResFile>(file_);
    // The text source gets a bare pointer, so resources_ has to stay alive until TearDown sets the
    // source back to null.
    SetQZWriteTextSource(resources_.get(), kBase);
    chain_.Install();
    MakeDocument();
    // The first dialog through the program's handlers sets up what the
    // run time keeps for good.
    {
      // A script without steps: with no input to wait for, the dialog ends as cancelled.
      InputScript idle;
      QZWriteInterlineDialog warm(nullptr, 10);
      warm.DoModal(0);
    }
  }
  void TearDown() override {
    // Things are taken down from the user to the used: the document first, then the picker and the
    // host chain, then the text source, and only then the resource object and its file.
    document_.reset();
    SetColourPickerResponder(nullptr, nullptr);
    chain_.Remove();
    // Detached before resources_ is reset, so the source never holds a pointer to a deleted
    // object.
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    CloseResourceFile(file_);
    // The file is closed already, so its number must not be left for the base's TearDown to use.
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  // Three paragraphs, all selected, lengths shown in pixels.
  void MakeDocument() {
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    document_->Params().unit_ = 2;
    QZWriteEngine* engine = document_->GetCurrent();
    for (char16_t c : std::u16string(u"first|second|third")) {
      // Each insertion stands between RelayoutBefore and RelayoutAfter, like the attribute changes
      // made directly on the engine further down.
      document_->RelayoutBefore();
      if (c == u'|')
        engine->InsertParagraphEnd();
      else
        engine->InsertChar(c);
      document_->RelayoutAfter();
      int32_t s = 0, e = 0;
      engine->GetSelection(&s, &e);
      // Collapses whatever selection the insertion leaves to its end, so the next character goes
      // after it.
      engine->SetSelection(e, e);
    }
    SelectAll();
  }
  void SelectAll() {
    QZWriteEngine* engine = document_->GetCurrent();
    engine->SetSelection(0, engine->GetLength());
  }
  // Reads an attribute through the selection: a caret is put at the position, the engine is asked,
  // and then everything is selected again. The selection held before the call is lost unless it
  // was the whole text.
  int32_t ParagraphValue(int32_t position, int16_t code) {
    QZWriteEngine* engine = document_->GetCurrent();
    engine->SetSelection(position, position);
    const int32_t value = engine->GetProperty(code);
    SelectAll();
    return value;
  }

  // Opens the form just to measure it and returns the place to click in screen coordinates. This
  // relies on the dialog under test opening at the same place as the one opened here.
  static Point ObjectPoint(const char* form, const char* object) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    // An empty rectangle points to a misspelt or hidden object, which would make the click miss
    // without a word.
    EXPECT_LT(r.left, r.right) << object;
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    // Halfway down the object but only 6 from its left edge, so that a check box is hit on its box
    // and a field before its text. The object's rectangle is relative to the window's content,
    // whose place on the screen is added.
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.left + 6)};
  }
  // The field clicked at its left holds the caret at its start: what it
  // shows is deleted before the typing.
  static void TypeOver(InputScript* script, const char* text) {
    script->Key(win::VK_END);
    for (int32_t i = 0; i < 12; ++i) script->Key(win::VK_BACK);
    script->Type(text);
  }
  static bool Run(VDialQZ* dialog, const char* form, const std::vector<Step>& steps) {
    std::vector<Point> points;
    // Measured before the script exists, because measuring opens and closes the form, and that
    // must not use up any of the scripted input.
    for (const Step& s : steps) points.push_back(s.object ? ObjectPoint(form, s.object) : Point{0, 0});
    // Script and menu answers have to live until DoModal returns, since the dialog takes its input
    // from them while it runs.
    InputScript script;
    MenuResponder menus;
    for (size_t i = 0; i < steps.size(); ++i) {
      // The choice is queued before the click that opens the pop-up; several pop-ups take their
      // choices in the order of the steps.
      if (steps[i].item != 0) menus.ChoosePopUpItem(steps[i].item);
      if (steps[i].object)
        script.Click(points[i].h, points[i].v);
      else
        TypeOver(&script, steps[i].text);
    }
    // True when the dialog was accepted, false when it was cancelled or the script ran out.
    return dialog->DoModal(0);
  }

  // Owned here but also known to the text source by a bare pointer, which TearDown clears first.
  std::unique_ptr<VResFile> resources_;
  FormDialogChain chain_;
  std::unique_ptr<QZWriteDocument> document_;
};

// Stands in for the colour picker. The 16-bit green 0x8080 comes back from the dialog as the 8-bit
// 0x80, hence the expected colour 0x008000.
bool AnswerGreen(ConstStringPtr, const RGBColor&, RGBColor* chosen, void*) {
  *chosen = RGBColor{0, 0x8080, 0};
  return true;
}

// What the border dialog gives back after the scripted hits, and what the
// accepted attributes do to the three paragraphs.
TEST_F(QZWriteLayoutDialogsTest, BorderDialogHitsSetTheAttributesToApply) {
  // The style buttons are numbered from 1 and the attribute from 0, so ls8 gives 7. A typed
  // spacing of 300 is held to 255. "None" does not reset the values: the top border is still 1,
  // but its state is 0, and the state decides what is applied.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    int16_t code;          // an attribute the dialog gives back
    int32_t value;         // its value
    uint8_t state;         // and its state
  } cases[] = {
      {"spacing typed above 255", {{"vBorderSpacing"}, {nullptr, "300"}, {"butOK"}}, true, qzattr::kBorderSpacing,
       255, 1},
      {"all sides", {{"chkAll"}, {"butOK"}}, true, qzattr::kTopBorder, 1, 1},
      {"one side", {{"chkLeft"}, {"butOK"}}, true, qzattr::kLeftBorder, 1, 1},
      {"line style", {{"ls8"}, {"butOK"}}, true, qzattr::kBorderStyle, 7, 1},
      {"line colour", {{"popLineColor", nullptr, 5}, {"butOK"}}, true, qzattr::kBorderColor, 0xFF9933, 1},
      {"no background", {{"popBackBorderColor", nullptr, 11}, {"butOK"}}, true, qzattr::kParaBackColor, -1, 1},
      {"another colour", {{"popLineColor", nullptr, 12}, {"butOK"}}, true, qzattr::kBorderColor, 0x008000, 1},
      {"default after a style", {{"ls8"}, {"butDefault"}, {"butOK"}}, true, qzattr::kBorderStyle, 0, 1},
      {"revert after a style", {{"ls8"}, {"butRevert"}, {"butOK"}}, true, qzattr::kBorderStyle, 0, 1},
      {"none", {{"chkAll"}, {"butNone"}, {"butOK"}}, true, qzattr::kTopBorder, 1, 0},
      {"cancelled", {{"chkAll"}, {"butCancel"}}, false, qzattr::kTopBorder, 1, 1},
      {"nothing typed", {}, false, qzattr::kTopBorder, 0, 1},
  };
  // Needed by the row that chooses item 12 of the line colours, which asks the picker; TearDown
  // removes the responder.
  SetColourPickerResponder(AnswerGreen, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDocument();
    const std::vector<uint8_t> before = NativeBytes(document_.get());
    QZWriteEngine* engine = document_->GetCurrent();
    // Built from the values and the states of the whole selection, as MakeDocument leaves all
    // three paragraphs selected.
    QZWriteBorderDialog dialog(nullptr, document_.get(), engine->Selection(), engine->States());
    EXPECT_EQ(Run(&dialog, "wrBorders", c.steps), c.accepted);
    // Checked for cancelled dialogs too: the object keeps what was clicked, so it is the caller
    // who must not apply it.
    EXPECT_EQ(dialog.Attributes().Get(c.code), c.value);
    EXPECT_EQ(dialog.States().Get(c.code), c.state);
    if (!c.accepted) {
      ExpectSameBytes(before, NativeBytes(document_.get()));
      continue;
    }
    EXPECT_EQ(QZWriteBorderDialog::ApplyToSelection(document_.get(), dialog), 0);
    // With the state at 0 applying runs without an error but leaves the document as it was,
    // although the value itself is 1.
    if (c.state == 0) {
      ExpectSameBytes(before, NativeBytes(document_.get()));
    } else if (c.code != qzattr::kTopBorder) {
      // Attributes other than the top border go to each of the three paragraphs alike.
      for (int32_t position : {0, 7, 14}) EXPECT_EQ(ParagraphValue(position, c.code), c.value) << position;
    } else {
      // The box goes round the group: top on the first, bottom on the last.
      EXPECT_EQ(ParagraphValue(0, qzattr::kTopBorder), 1);
      // The middle paragraph has no top border of its own, or a line would run between the
      // paragraphs of one box.
      EXPECT_EQ(ParagraphValue(7, qzattr::kTopBorder), 0);
      EXPECT_EQ(ParagraphValue(14, qzattr::kBottomBorder), 1);
      EXPECT_EQ(ParagraphValue(0, qzattr::kLeftBorder), 1);
    }
  }
}

// Mixed sides load as 2 and are left alone; the spacing field is
// disabled with "#" when the paragraphs differ.
TEST_F(QZWriteLayoutDialogsTest, BorderDialogLeavesMixedSidesAlone) {
  QZWriteEngine* engine = document_->GetCurrent();
  // Only the first paragraph gets the border and the spacing, which makes both mixed once
  // everything is selected.
  engine->SetSelection(0, 0);
  document_->RelayoutBefore();
  ASSERT_EQ(engine->SetProperty(qzattr::kLeftBorder, 1), 0);
  ASSERT_EQ(engine->SetProperty(qzattr::kBorderSpacing, 20), 0);
  document_->RelayoutAfter();
  SelectAll();
  // State 0 says that the paragraphs differ. If this did not hold, the dialog would open in the
  // ordinary way and the test would prove nothing.
  ASSERT_EQ(engine->States().Get(qzattr::kLeftBorder), 0);
  QZWriteBorderDialog dialog(nullptr, document_.get(), engine->Selection(), engine->States());
  // The typed 300 goes to a disabled field and must have no effect, while the style is clicked so
  // that there is one change to apply.
  EXPECT_TRUE(Run(&dialog, "wrBorders", {{"vBorderSpacing"}, {nullptr, "300"}, {"ls2"}, {"butOK"}}));
  EXPECT_EQ(dialog.States().Get(qzattr::kLeftBorder), 0);
  EXPECT_EQ(dialog.States().Get(qzattr::kBorderSpacing), 0);
  EXPECT_EQ(QZWriteBorderDialog::ApplyToSelection(document_.get(), dialog), 0);
  // Each paragraph keeps the side it had: 1 on the first, 0 on the second.
  EXPECT_EQ(ParagraphValue(0, qzattr::kLeftBorder), 1);
  EXPECT_EQ(ParagraphValue(7, qzattr::kLeftBorder), 0);
  // A freshly made attribute set holds the default, so neither the first paragraph's 20 nor the
  // typed 300 has come through.
  EXPECT_EQ(ParagraphValue(7, qzattr::kBorderSpacing), QZWriteProperties().Get(qzattr::kBorderSpacing));
  // The clicked ls2 gives style 1, which reaches the second paragraph as well, so the dialog was
  // really applied.
  EXPECT_EQ(ParagraphValue(7, qzattr::kBorderStyle), 1);
}

// The column count, the spacing held to what the page allows, the width
// turned into a spacing, the separator; one column disables the fields.
TEST_F(QZWriteLayoutDialogsTest, ColumnsDialogHoldsTheSpacingToThePage) {
  // Refers into the present document, which the loop below replaces. What the table needs is
  // copied out of it before that, and the loop reads the new document's parameters instead.
  QZWriteDocParams& params = document_->Params();
  const int32_t text = params.GetColumnWidth(true);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    int16_t columns;
    // The widest depends on the count, so it is worked out in the loop after the count has been
    // applied.
    int32_t spacing;  // -1: the widest the page allows for the count
    uint8_t separator;
  } cases[] = {
      {"two columns", {{"droNbColumns", nullptr, 2}, {"butOK"}}, true, 2, params.columnSpacing_, 0},
      {"spacing typed", {{"droNbColumns", nullptr, 2}, {"vColSpacing"}, {nullptr, "50"}, {"butOK"}}, true, 2, 50, 0},
      {"spacing too wide", {{"droNbColumns", nullptr, 3}, {"vColSpacing"}, {nullptr, "5000"}, {"butOK"}}, true, 3,
       -1, 0},
      {"separator", {{"droNbColumns", nullptr, 2}, {"VerticalSeparator"}, {"butOK"}}, true, 2, params.columnSpacing_,
       1},
      {"one column: separator disabled", {{"VerticalSeparator"}, {"butOK"}}, true, 1, params.columnSpacing_, 0},
      {"cancelled", {{"droNbColumns", nullptr, 4}, {"butCancel"}}, false, 1, params.columnSpacing_, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDocument();
    const std::vector<uint8_t> before = NativeBytes(document_.get());
    QZWriteColumnsDialog dialog(nullptr, document_.get());
    EXPECT_EQ(Run(&dialog, "wrColumns", c.steps), c.accepted);
    if (!c.accepted) {
      ExpectSameBytes(before, NativeBytes(document_.get()));
      continue;
    }
    // Unlike the border dialog, this one writes to the document it was given and needs no
    // selection.
    dialog.ApplyToDocument();
    const QZWriteDocParams& now = document_->Params();
    EXPECT_EQ(now.columns_, c.columns);
    int32_t minimum = 0, maximum = 0;
    // Asked after applying, so that the limits are those of the new column count.
    now.GetColumnSpacingLimits(0, &minimum, &maximum);
    EXPECT_EQ(now.columnSpacing_, c.spacing < 0 ? maximum : c.spacing);
    EXPECT_EQ(now.columnSeparator_, c.separator);
  }
  // A width is turned into the spacing that gives it, held to what the
  // page allows.
  MakeDocument();
  // The width sums below are for two columns.
  document_->Params().columns_ = 2;
  // Never shown; only its arithmetic is used.
  QZWriteColumnsDialog dialog(nullptr, document_.get());
  int32_t minimum = 0, maximum = 0;
  document_->Params().GetColumnSpacingLimits(0, &minimum, &maximum);
  // Two columns of 250 leave text - 500 between them. Two of text / 2 leave the odd pixel, text %
  // 2. A width of the whole text would need a negative spacing and is held to that same least. A
  // width of 10 would need text - 20, more than the page allows, so the maximum is given.
  struct Width {
    int32_t width, spacing;
  } widths[] = {{250, text - 500}, {text, text % 2}, {text / 2, text % 2}, {10, maximum}};
  for (const Width& w : widths) EXPECT_EQ(dialog.SpacingForWidth(w.width), w.spacing) << w.width;
}

// The switches say what is applied; indents are held to the column's
// width; "None" applies nothing.
TEST_F(QZWriteLayoutDialogsTest, ParagraphDialogAppliesTheSwitchedAttributes) {
  // Taken from the document made in SetUp; those made in the loop have the same settings and so
  // the same width.
  const int32_t w = document_->TextColumnWidth(document_->GetCurrent());
  // Alignments are numbered from 0 and items from 1, so item 3 gives 2. An interline typed in
  // lines is kept in tenths, 2 becoming 20, and 50 lines are held to 100. An indent of 900 is cut
  // so that 50 of the column's width remain for the text. Clicking useAlignment first turns the
  // switch off, and the choice made after it does not count.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool accepted;
    int16_t code;
    int32_t value;
    uint8_t state;
  } cases[] = {
      {"alignment", {{"droAlignment", nullptr, 3}, {"butOK"}}, true, qzattr::kAlignment, 2, 1},
      {"alignment switched off", {{"useAlignment"}, {"droAlignment", nullptr, 3}, {"butOK"}}, true,
       qzattr::kAlignment, 0, 0},
      {"bullet", {{"droBullet", nullptr, 4}, {"butOK"}}, true, qzattr::kBullet, 108, 1},
      {"interline", {{"vInterline"}, {nullptr, "2"}, {"butOK"}}, true, qzattr::kInterline, 20, 1},
      {"interline held", {{"vInterline"}, {nullptr, "50"}, {"butOK"}}, true, qzattr::kInterline, 100, 1},
      {"first-line indent typed", {{"vFirstIndent"}, {nullptr, "20"}, {"butOK"}}, true, qzattr::kFirstIndent, 20,
       1},
      {"left indent too large", {{"vLeftIndent"}, {nullptr, "900"}, {"butOK"}}, true, qzattr::kLeftIndent, w - 50, 1},
      {"right indent too large", {{"vRightIndent"}, {nullptr, "900"}, {"butOK"}}, true, qzattr::kRightIndent, w - 50,
       1},
      {"default", {{"droAlignment", nullptr, 4}, {"butDefault"}, {"butOK"}}, true, qzattr::kAlignment, 0, 1},
      {"none", {{"droAlignment", nullptr, 4}, {"butNone"}, {"butOK"}}, true, qzattr::kAlignment, 3, 0},
      {"cancelled", {{"droAlignment", nullptr, 4}, {"butCancel"}}, false, qzattr::kAlignment, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDocument();
    const std::vector<uint8_t> before = NativeBytes(document_.get());
    QZWriteEngine* engine = document_->GetCurrent();
    QZWriteParagraphDialog dialog(nullptr, document_.get(), engine->Selection(), engine->States());
    EXPECT_EQ(Run(&dialog, "wrParagraphs", c.steps), c.accepted);
    EXPECT_EQ(dialog.Properties().Get(c.code), c.value);
    EXPECT_EQ(dialog.States().Get(c.code), c.state);
    if (!c.accepted) {
      ExpectSameBytes(before, NativeBytes(document_.get()));
      continue;
    }
    EXPECT_EQ(QZWriteParagraphDialog::ApplyToSelection(document_.get(), dialog), 0);
    // Picks out the "none" row, where nothing at all is applied. The row with the alignment
    // switched off also has state 0, but its value is 0 and the other attributes keep their
    // switches, so only the alignment is checked there.
    if (c.state == 0 && c.code == qzattr::kAlignment && c.value != 0) {
      ExpectSameBytes(before, NativeBytes(document_.get()));
    } else {
      for (int32_t position : {0, 7, 14})
        EXPECT_EQ(ParagraphValue(position, c.code), c.state ? c.value : 0) << position;
    }
  }
}

// The indent limits of the current attributes: the least wins over the
// most; a first-line indent of -20 with no left indent is raised to 0.
TEST_F(QZWriteLayoutDialogsTest, ParagraphIndentLimits) {
  const int32_t w = document_->TextColumnWidth(document_->GetCurrent());
  // At least 50 of the width w is kept for text. The most is w - 50 less the other indents, where
  // a negative first-line indent counts as nothing: with left 60 and first 20 the right one may
  // reach w - 130, with first -20 it may reach w - 110. The least keeps the first line inside the
  // column: a first-line indent of -30 needs a left indent of 30, and a left indent of 60 allows
  // one down to -60.
  struct Case {
    int32_t left, first, right;
    int16_t code;
    int32_t minimum, maximum;
  } cases[] = {
      {0, 0, 0, qzattr::kLeftIndent, 0, w - 50},
      {0, -30, 40, qzattr::kLeftIndent, 30, w - 90},
      {0, 0, 0, qzattr::kFirstIndent, 0, w - 50},
      {60, 0, 10, qzattr::kFirstIndent, -60, w - 120},
      {60, 20, 0, qzattr::kRightIndent, 0, w - 130},
      {60, -20, 0, qzattr::kRightIndent, 0, w - 110},
  };
  for (const Case& c : cases) {
    QZWriteProperties properties;
    properties.Set(qzattr::kLeftIndent, c.left);
    properties.Set(qzattr::kFirstIndent, c.first);
    properties.Set(qzattr::kRightIndent, c.right);
    // Not run, as the limits follow from the given attributes and the column width alone.
    QZWriteParagraphDialog dialog(nullptr, document_.get(), properties, QZWritePropertiesStates());
    int32_t minimum = 0, maximum = 0;
    dialog.IndentLimits(c.code, &minimum, &maximum);
    EXPECT_EQ(minimum, c.minimum) << c.code << " " << c.left << " " << c.first;
    EXPECT_EQ(maximum, c.maximum) << c.code << " " << c.left << " " << c.first;
  }
}

// Indents not uniform over the selection open with all three switches
// off; ticking "useIndent" takes them all. A typed indent below its least
// is raised to it.
TEST_F(QZWriteLayoutDialogsTest, ParagraphIndentSwitchesGoTogether) {
  QZWriteProperties properties;
  // A hanging indent: the first line starts 30 to the left of the others, so the left indent may
  // not fall below 30.
  properties.Set(qzattr::kFirstIndent, -30);
  properties.Set(qzattr::kLeftIndent, 30);
  QZWritePropertiesStates mixed;
  // Only the first-line indent is marked as differing, and that is enough to open all three
  // indents switched off.
  mixed.SetState(qzattr::kFirstIndent, 0);
  struct Case {
    const char* what;
    // Null stands for a selection in which all attributes are uniform.
    const QZWritePropertiesStates* states;
    std::vector<Step> steps;
    uint8_t state;
    int32_t left;
  } cases[] = {
      {"mixed", &mixed, {{"butOK"}}, 0, 30},
      {"mixed, then ticked", &mixed, {{"useIndent"}, {"butOK"}}, 1, 30},
      {"left below -first", nullptr, {{"vLeftIndent"}, {nullptr, "10"}, {"butOK"}}, 1, 30},
      {"left above it", nullptr, {{"vLeftIndent"}, {nullptr, "40"}, {"butOK"}}, 1, 40},
  };
  const QZWritePropertiesStates all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteParagraphDialog dialog(nullptr, document_.get(), properties, c.states ? *c.states : all);
    EXPECT_TRUE(Run(&dialog, "wrParagraphs", c.steps));
    // The loop relies on the three indents having consecutive codes with left as the lowest and
    // right as the highest.
    for (int16_t code = qzattr::kLeftIndent; code <= qzattr::kRightIndent; ++code)
      EXPECT_EQ(dialog.States().Get(code), c.state) << code;
    EXPECT_EQ(dialog.Properties().Get(qzattr::kLeftIndent), c.left);
    // The first-line indent is not what gives way: a left indent typed as 10 is raised to 30
    // instead.
    EXPECT_EQ(dialog.Properties().Get(qzattr::kFirstIndent), -30);
  }
}

// A dialog whose bullet chooser answers or is cancelled.
class BulletAnswering : public QZWriteParagraphDialog {
 public:
  using QZWriteParagraphDialog::QZWriteParagraphDialog;
  // Replaces the chooser, so the test can see what it is opened with. On a cancel it leaves chosen
  // untouched and returns false.
  bool ChooseBullet(uint8_t first, uint16_t* chosen) override {
    asked = first;
    if (answer == 0) return false;
    *chosen = answer;
    return true;
  }
  // 0 plays the part of a cancelled chooser.
  uint16_t answer = 0;
  // Wider than the byte it records, so -1 can mean that the chooser was never opened.
  int32_t asked = -1;
};

// Item 8 asks for any other character with the low byte of the bullet;
// cancelled, that low byte stays.
TEST_F(QZWriteLayoutDialogsTest, OtherBulletAsksForACharacter) {
  QZWriteProperties properties;
  // The high byte 0x01 is there to show that it is dropped: the chooser is opened with 0x75.
  properties.Set(qzattr::kBullet, 0x0175);
  for (uint16_t answer : {uint16_t(0), uint16_t(0xF0A7)}) {
    BulletAnswering dialog(nullptr, document_.get(), properties, QZWritePropertiesStates());
    dialog.answer = answer;
    EXPECT_TRUE(Run(&dialog, "wrParagraphs", {{"droBullet", nullptr, 8}, {"butOK"}}));
    EXPECT_EQ(dialog.asked, 0x75);
    // A chosen character comes back with all its 16 bits, 0xF0A7. After a cancel the bullet is
    // 0x75 and not the 0x0175 the dialog started from.
    EXPECT_EQ(dialog.Properties().Get(qzattr::kBullet), answer == 0 ? 0x75 : answer);
  }
}

// The interline typed in lines comes back in tenths, held to 1 to 10
// lines; cancelled keeps the value given.
TEST_F(QZWriteLayoutDialogsTest, InterlineDialogAnswersTenths) {
  // The dialog starts at 15 tenths, one and a half lines. Typing 0 gives the least, 10, and typing
  // 40 gives the most, 100. The row without steps ends like a cancel.
  struct Case {
    std::vector<Step> steps;
    bool accepted;
    int32_t value;
  } cases[] = {
      {{{"butOK"}}, true, 15},
      {{{"vInterline"}, {nullptr, "3"}, {"butOK"}}, true, 30},
      {{{"vInterline"}, {nullptr, "0"}, {"butOK"}}, true, 10},
      {{{"vInterline"}, {nullptr, "40"}, {"butOK"}}, true, 100},
      {{{"butCancel"}}, false, 15},
      {{}, false, 15},
  };
  for (const Case& c : cases) {
    QZWriteInterlineDialog dialog(nullptr, 15);
    EXPECT_EQ(Run(&dialog, "wrInterlineSize", c.steps), c.accepted);
    EXPECT_EQ(dialog.GetValue(), c.value);
  }
}

// The area's commands open the dialogs: the host flag takes the answer; an
// accepted dialog is applied, one left without input changes nothing.
TEST_F(QZWriteLayoutDialogsTest, AreaCommandsRunTheDialogs) {
  // Given the same base as the text source, since the dialogs it opens look up the same string
  // lists.
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, kBase);
  area.SetDocument(document_.get());
  // The four rows without steps come first and must leave the document alone. The accepted ones
  // then add up on the same document, which is not made anew between rows, and the results are
  // checked together after the loop.
  struct Case {
    int32_t command;
    const char* form;
    std::vector<Step> steps;
    bool accepted;
  } cases[] = {
      {754, "wrBorders", {}, false},
      {756, "wrColumns", {}, false},
      {752, "wrParagraphs", {}, false},
      {724, "wrInterlineSize", {}, false},
      {754, "wrBorders", {{"chkAll"}, {"butOK"}}, true},
      {756, "wrColumns", {{"droNbColumns", nullptr, 3}, {"butOK"}}, true},
      {752, "wrParagraphs", {{"droAlignment", nullptr, 2}, {"butOK"}}, true},
      {724, "wrInterlineSize", {{"vInterline"}, {nullptr, "2"}, {"butOK"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SelectAll();
    const std::vector<uint8_t> before = NativeBytes(document_.get());
    // Set to the opposite of the expected answer, so that the check below passes only if the
    // command has written the flag itself.
    document_->SetHostFlag(!c.accepted);
    std::vector<Point> points;
    // As in Run, the places are measured before the script starts.
    for (const Step& s : c.steps) points.push_back(s.object ? ObjectPoint(c.form, s.object) : Point{0, 0});
    {
      InputScript script;
      MenuResponder menus;
      for (size_t i = 0; i < c.steps.size(); ++i) {
        if (c.steps[i].item != 0) menus.ChoosePopUpItem(c.steps[i].item);
        if (c.steps[i].object)
          script.Click(points[i].h, points[i].v);
        else
          TypeOver(&script, c.steps[i].text);
      }
      // The command counts as handled even when its dialog is cancelled; only the host flag tells
      // the two apart.
      EXPECT_TRUE(document_->QZWriteDoEditCommand(c.command));
      // A script that runs out types one cancel to end the dialog. With OK clicked there must be
      // none, or the dialog did not close when it should have.
      EXPECT_EQ(script.CancelsTyped(), c.accepted ? 0 : 1);
    }
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    if (!c.accepted) ExpectSameBytes(before, NativeBytes(document_.get()));
  }
  EXPECT_EQ(ParagraphValue(0, qzattr::kTopBorder), 1);
  EXPECT_EQ(document_->Params().columns_, 3);
  // Item 2 of the alignments is value 1.
  EXPECT_EQ(ParagraphValue(7, qzattr::kAlignment), 1);
  EXPECT_EQ(ParagraphValue(7, qzattr::kInterline), 20);
  // The plug-in object lets go of the document before either of them is destroyed.
  area.SetDocument(nullptr);
}

}  // namespace qzwrite_layout_dialogs_test
