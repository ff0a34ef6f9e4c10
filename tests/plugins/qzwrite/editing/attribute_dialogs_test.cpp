// The attribute dialogs an area puts in for the style sheet editor: its
// font, paragraph, border and tab stop buttons open the real dialogs on the
// edited style sheet, and only an accepted dialog changes it. The paragraph
// dialog the area runs chooses "any other" bullet with the special character
// dialog. The buttons are pressed on an editor that is not itself running:
// the test host does not end a dialog opened from another one's loop.
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"

#include <string>
#include <vector>

#include "plugins/qzwrite/editing/qzwrite_attribute_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_style_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace {

using qzwrite_form_dialogs::FormEntry;

// A click on an object of a form.
struct FormClick {
  const char* form;
  const char* object;
};

class QZWriteAttributeDialogsTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<FormEntry> Forms() const override {
    return {{12140, "wrEditStyle"}, {12130, "wrChooseFont"}, {12122, "wrParagraphs"},
            {12120, "wrBorders"},   {12132, "wrTabulations"}, {12131, "wrSpecialChar"}};
  }
  // The clicks queued, then the run; its answer.
  template <typename RunIt>
  static bool Clicking(const std::vector<FormClick>& clicks, RunIt run) {
    std::vector<Point> points;
    for (const FormClick& c : clicks) points.push_back(ObjectPoint(c.form, c.object));
    InputScript script;
    for (const Point& p : points) script.Click(p.h, p.v);
    return run();
  }
  // A style sheet for paragraphs that sets bold and no borders, with its
  // tab stops in use.
  static QZWriteStyleSheet BoldSheet() {
    QZWriteStyleSheet sheet;
    sheet.Attributes().Set(qzattr::kBold, 1);
    for (int16_t code : {qzattr::kBold, qzattr::kLeftBorder, qzattr::kRightBorder,
                         qzattr::kTopBorder, qzattr::kBottomBorder, qzattr::kTabChange})
      sheet.States().SetState(code, 1);
    return sheet;
  }
};

// The editor with its buttons pressed from the test.
class EditorProbe : public QZWriteEditStyleSheetDialog {
 public:
  using QZWriteEditStyleSheetDialog::QZWriteEditStyleSheetDialog;
  void Press(const char* button) { ObjectHit(button, 0); }
};

TEST_F(QZWriteAttributeDialogsTest, EditorButtonsRunTheDialogsOnTheEditedSheet) {
  struct Case {
    const char* what;
    const char* button;
    std::vector<FormClick> clicks;
    int16_t code;  // the attribute looked at (-1: the tab stops' count)
    int32_t value, state;
  } cases[] = {
      {"font, bold turned off", "butCharacters", {{"wrChooseFont", "chkBold"}, {"wrChooseFont", "butOK"}},
       qzattr::kBold, 0, 1},
      {"font cancelled", "butCharacters", {{"wrChooseFont", "chkBold"}, {"wrChooseFont", "butCancel"}},
       qzattr::kBold, 1, 1},
      {"font left without input", "butCharacters", {{"wrChooseFont", "chkBold"}}, qzattr::kBold, 1, 1},
      {"paragraph, the alignment switched on", "butParagraphs",
       {{"wrParagraphs", "useAlignment"}, {"wrParagraphs", "butOK"}}, qzattr::kAlignment, 0, 1},
      {"paragraph cancelled", "butParagraphs", {{"wrParagraphs", "useAlignment"}, {"wrParagraphs", "butCancel"}},
       qzattr::kAlignment, 0, 0},
      {"borders, the left side", "butBorders", {{"wrBorders", "chkLeft"}, {"wrBorders", "butOK"}},
       qzattr::kLeftBorder, 1, 1},
      {"borders cancelled", "butBorders", {{"wrBorders", "chkLeft"}, {"wrBorders", "butCancel"}},
       qzattr::kLeftBorder, 0, 1},
      {"tab stops, one added", "butTabulations", {{"wrTabulations", "butAdd"}, {"wrTabulations", "butOK"}}, -1, 1,
       1},
      {"tab stops cancelled", "butTabulations", {{"wrTabulations", "butAdd"}, {"wrTabulations", "butCancel"}}, -1,
       0, 1},
  };
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, 12100);
  area.SetDocument(document_.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorProbe editor(document_.get(), BoldSheet(), u"Body", true, 12100);
    Clicking(c.clicks, [&] {
      editor.Press(c.button);
      return true;
    });
    const QZWriteStyleSheet& edited = editor.GetStyleSheet();
    if (c.code < 0) {
      EXPECT_EQ(edited.Tabs().GetCount(), c.value);
      EXPECT_EQ(edited.States().Get(qzattr::kTabChange), c.state);
    } else {
      EXPECT_EQ(edited.Attributes().Get(c.code), c.value);
      EXPECT_EQ(edited.States().Get(c.code), c.state);
    }
    // What the sub-dialog was not about stays as it was.
    if (c.code != qzattr::kBold) {
      EXPECT_EQ(edited.Attributes().Get(qzattr::kBold), 1);
      EXPECT_EQ(edited.States().Get(qzattr::kBold), 1);
    }
  }
}

// The dialogs go with the last area: the editor's buttons then act as
// cancelled.
TEST_F(QZWriteAttributeDialogsTest, TheDialogsLastAsLongAsAnArea) {
  const QZWriteAttributeDialogs& dialogs = QZWriteAttributeDialogs::Shared();
  EXPECT_FALSE(dialogs.attributes);
  {
    QZWritePlugIn first(nullptr, nullptr, nullptr, nullptr, 12100);
    {
      QZWritePlugIn second(nullptr, nullptr, nullptr, nullptr, 12100);
      EXPECT_TRUE(dialogs.attributes && dialogs.tabs);
    }
    EXPECT_TRUE(dialogs.attributes && dialogs.tabs) << "the first area is still there";
  }
  EXPECT_FALSE(dialogs.attributes);
  EXPECT_FALSE(dialogs.tabs);
  EditorProbe editor(document_.get(), BoldSheet(), u"Body", true, 12100);
  Clicking({{"wrChooseFont", "chkBold"}, {"wrChooseFont", "butOK"}}, [&] {
    editor.Press("butCharacters");
    return true;
  });
  EXPECT_EQ(editor.GetStyleSheet().Attributes().Get(qzattr::kBold), 1);
}

// The paragraph dialog of the area (command 752) with its bullet chooser
// asked from the test: the special character dialog runs on the first
// character and answers it when accepted; the host flag takes the answer.
class BulletProbe : public QZWriteBulletParagraphDialog {
 public:
  using QZWriteBulletParagraphDialog::QZWriteBulletParagraphDialog;
  bool Ask(uint8_t first, uint16_t* chosen) { return ChooseBullet(first, chosen); }
};

TEST_F(QZWriteAttributeDialogsTest, OtherBulletRunsTheSpecialCharacterDialog) {
  struct Case {
    const char* what;
    std::vector<FormClick> clicks;
    bool accepted;
  } cases[] = {
      {"accepted", {{"wrSpecialChar", "butOK"}}, true},
      {"cancelled", {{"wrSpecialChar", "butCancel"}}, false},
      {"no input left", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BulletProbe dialog(nullptr, document_.get(), QZWriteProperties(), QZWritePropertiesStates());
    document_->SetHostFlag(!c.accepted);
    uint16_t chosen = 0;
    EXPECT_EQ(Clicking(c.clicks, [&] { return dialog.Ask('u', &chosen); }), c.accepted);
    EXPECT_EQ(chosen, c.accepted ? u'u' : 0);
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
  }
}

}  // namespace

