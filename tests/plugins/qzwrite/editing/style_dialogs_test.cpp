// The style sheet dialogs through their forms: the editor's name limit and
// buttons, the manager's new, edit and delete buttons over a document's
// style sheets, the apply-again question and the chooser of a style sheet.
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"

#include <string>

#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/editing/qzwrite_style_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace {

using qzwrite_form_dialogs::FormEntry;

// Each test drives real forms with scripted clicks. Run or DoModal returns once the dialog has
// closed, so the checks read the dialog object and the document afterwards.
class QZWriteStyleDialogsTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  // Pairs each form's number with the name that the tests pass to Run, ObjectPoint and
  // FirstRowPoint.
  std::vector<FormEntry> Forms() const override {
    return {{12143, "wrStyleModified"}, {12140, "wrEditStyle"}, {12141, "wrStyleSheets"},
            {12142, "wrNewStyle"},      {12144, "wrChooseStyle"}};
  }
  // A style sheet setting bold (and, for paragraphs, centred) stored under
  // the name; its number.
  int16_t AddStyle(const std::u16string& name, bool paragraphs = true) {
    // An attribute counts as set by the style sheet only through its state, so each value is
    // stored together with a state of 1. Clearing the state alone drops the attribute again, as
    // the re-application test does with bold.
    QZWriteStyleSheet sheet;
    sheet.SetAppliesToParagraphs(paragraphs);
    sheet.Attributes().Set(qzattr::kBold, 1);
    sheet.States().SetState(qzattr::kBold, 1);
    sheet.Attributes().Set(32, 1);
    sheet.States().SetState(32, 1);
    int16_t number = 0;
    // The check is a non-fatal one because a gtest ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(sheet.Store(document_.get(), document_->GetChunks(), name, &number, -1));
    return number;
  }
  // Counts the standard style sheet too: a fresh document gives 1, and the first added style sheet
  // makes it 2 and takes list position 2.
  int32_t StyleCount() const { return int32_t(document_->GetStyleNumbers().size()); }
};

// A manager whose sub-dialogs are scripted, and which notes the list's
// selection each time it loads.
class ScriptedManager : public QZWriteStyleSheetDialog {
 public:
  // The preselected item is a list position counted from 1, not a style sheet number; 0 leaves the
  // opening selection to the base class.
  ScriptedManager(QZWriteDocument* document, int32_t preselect)
      : QZWriteStyleSheetDialog(document, 12100), preselect_(preselect) {}
  int32_t newRuns = 0, editorRuns = 0, applyQuestions = 0;
  bool editorAccepts = true, applyAnswer = true;
  // One entry for each load of the list, holding the selected position. The size tells how often
  // the list was filled, and the last entry where the selection ended.
  std::vector<int32_t> loads;
  // The name as the manager proposed it, noted before RunEditor appends its "x".
  std::u16string editorName;

 protected:
  bool PrepareDialog() override {
    (void)QZWriteStyleSheetDialog::PrepareDialog();
    if (preselect_ > 0) SelectOnOpen(preselect_);
    return true;
  }
  bool LoadValues() override {
    // The base class fills the list first, so the position noted next is the one that holds after
    // the load.
    const bool loaded = QZWriteStyleSheetDialog::LoadValues();
    loads.push_back(GetObjectLong("ListStyles"));
    return loaded;
  }
  // Accepts at once without showing a form, so a click on the new button goes straight on to
  // RunEditor.
  bool RunNewDialog(QZWriteStyleSheet* sheet) override {
    ++newRuns;
    sheet->Reset();
    return true;
  }
  // Changes the style sheet and the name even when it is going to report a cancel. A manager that
  // kept either after a cancel would then fail the "editor cancelled" case, which expects the name
  // "A" and no italic.
  bool RunEditor(QZWriteStyleSheet* sheet, std::u16string* name, bool) override {
    ++editorRuns;
    editorName = *name;
    sheet->Attributes().Set(qzattr::kItalic, 1);
    sheet->States().SetState(qzattr::kItalic, 1);
    *name += u"x";
    return editorAccepts;
  }
  bool AskApplyAgain() override {
    ++applyQuestions;
    return applyAnswer;
  }

 private:
  int32_t preselect_;
};

// The name holds at most 31 characters. Typing 40 letters keeps the first 31 and beeps once in
// all, not once for each of the nine refused; exactly 31 letters give no beep.
TEST_F(QZWriteStyleDialogsTest, EditorCutsTheNameAndClearsAttributes) {
  struct Case {
    const char* what;
    std::vector<const char*> clicks;
    std::string typed;  // into the name after its click
    bool accepted;
    size_t nameLength;
    int32_t beeps;
    // Whether bold is still set after the clicks. This and the name length are not checked in the
    // cancel row, where the loop moves on early.
    bool setsBold;
  } cases[] = {
      {"40 letters", {"vStyleName", "bOK"}, std::string(40, 'a'), true, 31, 1, true},
      {"31 letters", {"vStyleName", "bOK"}, std::string(31, 'b'), true, 31, 0, true},
      {"none, then OK", {"butNone", "bOK"}, "", true, 0, 0, false},
      {"none, revert, OK", {"butNone", "butRevert", "bOK"}, "", true, 0, 0, true},
      {"cancel", {"butNone", "bCancel"}, "", false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteStyleSheet sheet;
    // Bold is set at the start so that the none button has something to clear and the revert
    // button something to bring back.
    sheet.Attributes().Set(qzattr::kBold, 1);
    sheet.States().SetState(qzattr::kBold, 1);
    // The name starts empty, so the length checked below counts typed letters alone.
    QZWriteEditStyleSheetDialog editor(document_.get(), sheet, u"", true, 12100);
    std::vector<Point> points;
    for (const char* object : c.clicks) points.push_back(ObjectPoint("wrEditStyle", object));
    // BeepCount is a running total, so the test compares the difference and not the count itself.
    const int32_t beeps = BeepCount();
    bool accepted = false;
    {
      // The whole input is queued before DoModal, which does not return until the form closes. The
      // inner block ends the script's life before the results are checked.
      InputScript script;
      for (size_t i = 0; i < points.size(); ++i) {
        script.Click(points[i].h, points[i].v);
        // Typing follows the first click only, so rows that type must click the name field first
        // and a closing button after it.
        if (i == 0 && !c.typed.empty()) script.Type(c.typed);
      }
      accepted = editor.DoModal(0);
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(BeepCount() - beeps, c.beeps);
    if (!accepted) continue;
    EXPECT_EQ(editor.GetName().size(), c.nameLength);
    if (!c.typed.empty()) {
      // The typed text is one repeated letter, so the expected name is that letter 31 times.
      EXPECT_EQ(editor.GetName(), std::u16string(c.nameLength, char16_t(c.typed[0])));
    }
    EXPECT_EQ(editor.GetStyleSheet().States().Get(qzattr::kBold), c.setsBold ? 1 : 0);
  }
}

// One click on the box turns the use of tab stops on for a style sheet that had none, and the name
// passed in comes back untouched.
TEST_F(QZWriteStyleDialogsTest, EditorTabStopsBoxSwitchesTheirUse) {
  QZWriteStyleSheet sheet;  // applies to paragraphs, no tab stops
  QZWriteEditStyleSheetDialog editor(document_.get(), sheet, u"Body", true, 12100);
  EXPECT_TRUE(Run(&editor, "wrEditStyle", {{"ckbUseTabulations", ""}, {"bOK", ""}}));
  EXPECT_TRUE(editor.GetStyleSheet().SetsTabs());
  EXPECT_EQ(editor.GetName(), u"Body");
}

// The new button: refused with a beep at 256 style sheets; else the new
// and editor dialogs run and the style sheet is stored and selected.
TEST_F(QZWriteStyleDialogsTest, NewButtonAddsUntilTheDocumentIsFull) {
  for (int32_t full : {0, 1}) {
    SCOPED_TRACE(full ? "256 style sheets" : "one style sheet");
    // A new document for each pass, so that both start from the standard style sheet alone and
    // unmodified.
    document_ = std::make_unique<QZWriteDocument>(QZWriteDocument::Setup{});
    document_->LoadParts();
    if (full)
      while (StyleCount() < 256) {
        // Starts at "sb", because the count is already 1, and repeats after 26 names. Reaching 256
        // therefore relies on style sheets of the same name being stored as separate ones.
        AddStyle(u"s" + std::u16string(1, char16_t('a' + StyleCount() % 26)));
      }
    const int32_t before = StyleCount();
    const int32_t beeps = BeepCount();
    ScriptedManager manager(document_.get(), 1);
    EXPECT_TRUE(Run(&manager, "wrStyleSheets", {{"butNew", ""}, {"bOK", ""}}));
    EXPECT_EQ(BeepCount() - beeps, full ? 1 : 0);
    EXPECT_EQ(manager.newRuns, full ? 0 : 1);
    EXPECT_EQ(manager.editorRuns, full ? 0 : 1);
    EXPECT_EQ(StyleCount(), before + (full ? 0 : 1));
    // In the full pass 255 style sheets were stored directly and the document still counts as
    // unmodified, so it is the manager that marks the change, not the storing.
    EXPECT_EQ(document_->IsModified(), !full);
    if (full) continue;
    // The editor is offered "Style 1", and the document keeps what the editor handed back, "Style
    // 1x".
    EXPECT_EQ(manager.editorName, u"Style 1");
    // A new style sheet goes to the end of the list, so its position equals the new count, here 2.
    const int16_t added = document_->GetListItem(StyleCount());
    EXPECT_EQ(document_->GetStyleSheetName(added), u"Style 1x");
    EXPECT_EQ(manager.loads.back(), StyleCount());
  }
}

// Deleting: the standard style sheet stays; the last item's deletion
// selects the new last item; text that used it takes the standard one.
TEST_F(QZWriteStyleDialogsTest, DeleteKeepsTheStandardAndMovesTheSelection) {
  // With the standard style sheet at position 1, A sits at 2 and B at 3.
  const int16_t a = AddStyle(u"A");
  const int16_t b = AddStyle(u"B");
  Load(u"one two");
  document_->GetBody()->SetSelection(0, 3);
  // B is put on the word "one", so that the second row deletes a style sheet in use.
  ASSERT_EQ(document_->ApplyStyleSheet(b), 0);
  struct Case {
    const char* what;
    int32_t position;
    int32_t count;
    int32_t selected;
  } cases[] = {
      {"standard", 1, 3, 1},
      {"last", 3, 2, 2},
  };
  // The rows share one document and their order matters: the refused deletion leaves three style
  // sheets, and the next row deletes the third and leaves two.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedManager manager(document_.get(), c.position);
    EXPECT_TRUE(Run(&manager, "wrStyleSheets", {{"butDelete", ""}, {"bOK", ""}}));
    EXPECT_EQ(StyleCount(), c.count);
    EXPECT_EQ(manager.loads.back(), c.selected);
  }
  // A keeps its position 2, while the deleted B is no longer listed and gives 0.
  EXPECT_EQ(document_->StyleSheetIndex(a), 2);
  EXPECT_EQ(document_->StyleSheetIndex(b), 0);
  EXPECT_FALSE(document_->UsesAttributeValue(qzattr::kStyleSheet, b));
  // Nothing can be undone after the deletion, so an undo cannot put the deleted number back on the
  // text.
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
}

// Editing: the apply question only when text uses the style sheet, and
// its answer decides whether that text takes the change.
TEST_F(QZWriteStyleDialogsTest, EditAsksToApplyAgainOnlyWhenTextUsesIt) {
  struct Case {
    const char* what;
    bool used, editorAccepts, answer;
    int32_t questions;
    int32_t italic;  // of the styled text afterwards
  } cases[] = {
      {"unused", false, true, true, 0, 0},
      {"used, applied again", true, true, true, 1, 1},
      {"used, left", true, true, false, 1, 0},
      {"editor cancelled", true, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_ = std::make_unique<QZWriteDocument>(QZWriteDocument::Setup{});
    document_->LoadParts();
    // A style sheet that does not apply to paragraphs, so applying it below affects the selected
    // word and not the whole paragraph.
    const int16_t number = AddStyle(u"A", false);
    Load(u"one two");
    if (c.used) {
      document_->GetBody()->SetSelection(0, 3);
      ASSERT_EQ(document_->ApplyStyleSheet(number), 0);
    }
    // The manager selects by position, so the style sheet's number is first turned into its place
    // in the list.
    ScriptedManager manager(document_.get(), document_->StyleSheetIndex(number));
    manager.editorAccepts = c.editorAccepts;
    manager.applyAnswer = c.answer;
    EXPECT_TRUE(Run(&manager, "wrStyleSheets", {{"butEdit", ""}, {"bOK", ""}}));
    EXPECT_EQ(manager.applyQuestions, c.questions);
    // The new name is stored whenever the editor accepts, even if the text is then left as it was;
    // the question governs only the text.
    EXPECT_EQ(document_->GetStyleSheetName(number), c.editorAccepts ? u"Ax" : u"A");
    // The first character lies inside the styled word "one", so its italic shows whether the
    // change reached the text.
    document_->GetBody()->SetSelection(0, 1);
    EXPECT_EQ(document_->GetBody()->GetProperty(qzattr::kItalic), c.italic);
  }
}

// The answer follows rbChoice1, however the dialog closes.
TEST_F(QZWriteStyleDialogsTest, ApplyAgainAnswerFollowsTheFirstChoice) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool answer;
  } cases[] = {
      {"nothing clicked", {}, true},
      {"cancel", {{"bCancel", ""}}, true},
      {"second choice, OK", {{"rbChoice2", ""}, {"bOK", ""}}, false},
      {"second, then first, cancel", {{"rbChoice2", ""}, {"rbChoice1", ""}, {"bCancel", ""}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dialog for each row: the first choice is on at the start, which is why closing without
    // touching a choice still answers true.
    QZWriteApplyStyleSheetDialog dialog;
    (void)Run(&dialog, "wrStyleModified", c.steps);
    EXPECT_EQ(dialog.Answer(), c.answer);
  }
}

TEST_F(QZWriteStyleDialogsTest, NewDialogStartsEmptyOrFromTheSelection) {
  Load(u"one two");
  document_->GetBody()->SetSelection(0, 3);
  // Bold on the selected word gives the second choice something to take over; the first choice
  // must ignore it.
  ASSERT_EQ(document_->GetBody()->SetProperty(qzattr::kBold, 1), 0);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int32_t bold;
    uint8_t boldState;
  } cases[] = {
      {"empty", {{"bOK", ""}}, 0, 0},
      {"from the selection", {{"rbChoice2", ""}, {"bOK", ""}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteNewStyleSheetDialog dialog(document_.get());
    EXPECT_TRUE(Run(&dialog, "wrNewStyle", c.steps));
    EXPECT_EQ(dialog.GetStyleSheet().Attributes().Get(qzattr::kBold), c.bold);
    EXPECT_EQ(dialog.GetStyleSheet().States().Get(qzattr::kBold), c.boldState);
    EXPECT_TRUE(dialog.GetStyleSheet().AppliesToParagraphs());
    // Either way of starting gives an ordinary style sheet for paragraphs, never the standard one.
    EXPECT_FALSE(dialog.GetStyleSheet().IsStandard());
  }
}

// The chooser starts on the style sheet of attribute 15 when its flag is
// set, else on none; a hit on a row names that style sheet.
TEST_F(QZWriteStyleDialogsTest, ChooserNamesTheChosenStyleSheet) {
  const int16_t a = AddStyle(u"A");
  struct Case {
    const char* what;
    bool flagged;     // attribute 15 = A with its flag at the start
    bool clickFirst;  // a click on the first row ("Normal", number 1)
    // The flag tells a real choice from a default. With the flag clear the value still reads 1,
    // the same as after a click on the first row, so the value means something only when the flag
    // is 1.
    uint8_t flag;
    int32_t value;
  } cases[] = {
      {"flag clear, OK", false, false, 0, 1},
      {"flag clear, first row", false, true, 1, 1},
      {"flag set, OK", true, false, 1, a},
      {"flag set, first row", true, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteProperties properties;
    // All flags start clear; the flagged rows raise the one for the style sheet.
    QZWritePropertiesStates states(false);
    if (c.flagged) {
      properties.Set(qzattr::kStyleSheet, a);
      states.SetState(qzattr::kStyleSheet, 1);
    }
    QZWriteChooseStyleSheetDialog dialog(document_.get(), properties, states);
    const Point row = FirstRowPoint("wrChooseStyle", "listStyleSheet");
    const Point ok = ObjectPoint("wrChooseStyle", "bOK");
    {
      InputScript script;
      // In the "flag clear, first row" case the click does not change the value, which is 1
      // already, but it does raise the flag.
      if (c.clickFirst) script.Click(row.h, row.v);
      script.Click(ok.h, ok.v);
      EXPECT_TRUE(dialog.DoModal(0));
    }
    EXPECT_EQ(dialog.GetStates().Get(qzattr::kStyleSheet), c.flag);
    EXPECT_EQ(dialog.GetProperties().Get(qzattr::kStyleSheet), c.value);
  }
}

// The import button refills the list from the document, which is marked
// changed; an import that chose nothing changes nothing.
TEST_F(QZWriteStyleDialogsTest, ImportButtonRefillsTheList) {
  for (bool chosen : {false, true}) {
    SCOPED_TRACE(chosen ? "imported" : "nothing chosen");
    document_ = std::make_unique<QZWriteDocument>(QZWriteDocument::Setup{});
    document_->LoadParts();
    // No preselection here, so the positions noted are the manager's own.
    ScriptedManager manager(document_.get(), 0);
    int32_t imports = 0;
    // The hook stands in for the import itself. Its result tells the manager whether anything came
    // in, and so whether to mark the document and load the list again.
    manager.importStyleSheets = [&] {
      ++imports;
      if (chosen) AddStyle(u"Imported");
      return chosen;
    };
    EXPECT_TRUE(Run(&manager, "wrStyleSheets", {{"butImport", ""}, {"bOK", ""}}));
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(document_->IsModified(), chosen);
    // The first load is the one at opening; a second follows only after an import that brought
    // something.
    EXPECT_EQ(manager.loads.size(), chosen ? 2u : 1u);
    EXPECT_EQ(manager.loads.back(), 1);
  }
}

// Through the manager's document operations: the names, positions, the
// proposed name and the re-application.
TEST_F(QZWriteStyleDialogsTest, DocumentListsNamesAndReappliesStyleSheets) {
  const int16_t a = AddStyle(u"A", false);
  EXPECT_EQ(document_->ListStyleSheetNames(), (std::vector<std::u16string>{u"Normal", u"A"}));
  EXPECT_EQ(document_->GetListItem(2), a);
  // A position past the end of the list gives 0 and not an error.
  EXPECT_EQ(document_->GetListItem(3), 0);
  EXPECT_EQ(document_->StyleSheetIndex(a), 2);
  EXPECT_EQ(document_->NewStyleSheetName(), u"Style 1");
  // Each call moves on to the next number, even though nothing was stored under "Style 1".
  EXPECT_EQ(document_->NewStyleSheetName(), u"Style 2");
  Load(u"one two three");
  document_->GetBody()->SetSelection(4, 7);
  ASSERT_EQ(document_->ApplyStyleSheet(a), 0);
  // The style sheet changes: italic instead of bold.
  QZWriteStyleSheet sheet;
  // Loads the stored style sheet, changes the copy and writes it back under the same number, so
  // text carrying that number still refers to it.
  ASSERT_TRUE(sheet.Load(document_.get(), document_->GetChunks(), a));
  sheet.States().SetState(qzattr::kBold, 0);
  sheet.Attributes().Set(qzattr::kItalic, 1);
  sheet.States().SetState(qzattr::kItalic, 1);
  ASSERT_TRUE(sheet.Update(document_.get(), document_->GetChunks(), a, u""));
  // The selection is moved away from the styled word, to show that re-applying finds the text by
  // its style sheet and leaves the selection where it was.
  document_->GetBody()->SetSelection(0, 0);
  EXPECT_EQ(document_->ReapplyStyleSheet(a, false), 0);
  int32_t start = 0, end = 0;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  std::string italic;
  // Reads the 13 characters of "one two three" one at a time into a string of digits; only
  // positions 4 to 6, the word "two", may be 1.
  for (int32_t p = 0; p < 13; ++p) {
    document_->GetBody()->SetSelection(p, p + 1);
    italic += char('0' + document_->GetBody()->GetProperty(qzattr::kItalic));
  }
  EXPECT_EQ(italic, "0000111000000");
  EXPECT_EQ(document_->ReapplyStyleSheet(999, true), 0);  // no run carries it
  // Number 1 is the standard style sheet, which cannot be deleted.
  EXPECT_FALSE(document_->DeleteStyleSheet(1));
  EXPECT_TRUE(document_->DeleteStyleSheet(a));
  // Once its style sheet is deleted, the number gives error 1075, where the same call returned 0
  // before.
  EXPECT_EQ(document_->ReapplyStyleSheet(a, false), 1075);
}

}  // namespace
