// Find and replace through their forms: the area's starting switches, the
// Replace dialog's two buttons, the switches read back, and Cancel that
// leaves the document as it was.
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"

#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/editing/qzwrite_find_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"

namespace {

using qzwrite_form_dialogs::FormEntry;

class QZWriteFindDialogsTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<FormEntry> Forms() const override {
    return {{12146, "wrReplace"}, {12145, "wrFind"}, {12141, "wrStyleSheets"}};
  }
};

TEST_F(QZWriteFindDialogsTest, NewAreaSearchesWithWrapAroundOnly) {
  QZWriteFindReplace find(document_.get());
  const QZWriteFindReplaceParameters& p = find.Parameters();
  EXPECT_TRUE(p.wrapAround);
  EXPECT_FALSE(p.wholeWord);
  EXPECT_FALSE(p.caseSensitive);
  EXPECT_FALSE(p.replaceAll);
  EXPECT_TRUE(p.findText.empty());
  for (int16_t code = 0; code <= qzattr::kTabChange; ++code) {
    EXPECT_EQ(p.findStates.Get(code), 0) << code;
    EXPECT_EQ(p.replaceStates.Get(code), 0) << code;
  }
}

// The texts go through the combo boxes and back; the button decides how
// many matches are replaced; closing without a button replaces nothing.
TEST_F(QZWriteFindDialogsTest, ReplaceButtonsReplaceOnceOrEverywhere) {
  struct Case {
    const char* what;
    std::vector<const char*> clicks;
    bool accepted;
    const char16_t* text;
  } cases[] = {
      {"butReplace", {"butReplace"}, true, u"dog cat cat"},
      {"butAll", {"butAll"}, true, u"dog dog dog"},
      {"whole word checked, then all", {"chkFullWord", "butAll"}, true, u"dog dog dog"},
      {"cancel", {"bCancel"}, false, u"cat cat cat"},
      {"nothing clicked", {}, false, u"cat cat cat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The twin stays untouched: written at the same moment, its stream is
    // what the document's must be after a cancel (the infos carry the time).
    QZWriteDocument twin(QZWriteDocument::Setup{});
    twin.LoadParts();
    qzwrite_test::FillText(twin.GetBody(), u"cat cat cat");
    twin.RecomputeLines();
    document_ = std::make_unique<QZWriteDocument>(QZWriteDocument::Setup{});
    document_->LoadParts();
    Load(u"cat cat cat");
    document_->GetBody()->SetSelection(0, 0);
    twin.GetBody()->SetSelection(0, 0);
    QZWriteFindReplace find(document_.get());
    find.Parameters().findText = u"cat";
    find.Parameters().replaceText = u"dog";
    std::vector<Point> points;
    for (const char* object : c.clicks) points.push_back(ObjectPoint("wrReplace", object));
    bool accepted = false;
    {
      InputScript script;
      for (const Point& point : points) script.Click(point.h, point.v);
      accepted = find.ReplaceCommand();
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(BodyText(), c.text);
    if (!c.accepted) {
      EXPECT_EQ(Native(), NativeOf(&twin));
      EXPECT_FALSE(find.Parameters().wholeWord);
    }
    if (c.accepted) {
      EXPECT_EQ(find.Parameters().findText, u"cat");
      EXPECT_EQ(find.Parameters().replaceText, u"dog");
      EXPECT_EQ(find.FindHistory(), std::vector<std::u16string>{u"cat"});
      EXPECT_EQ(find.ReplaceHistory(), std::vector<std::u16string>{u"dog"});
    }
  }
}

// The Find dialog's switches come back as checked; accepted, the next
// match is selected at once.
TEST_F(QZWriteFindDialogsTest, FindReadsTheSwitchesAndFindsTheNextMatch) {
  Load(u"Cat cat");
  document_->GetBody()->SetSelection(0, 0);
  QZWriteFindReplace find(document_.get());
  find.Parameters().findText = u"cat";
  const Point caseBox = ObjectPoint("wrFind", "chkCaseSensitive");
  const Point wrapBox = ObjectPoint("wrFind", "chkWrap");
  const Point ok = ObjectPoint("wrFind", "bOK");
  {
    InputScript script;
    script.Click(caseBox.h, caseBox.v);
    script.Click(wrapBox.h, wrapBox.v);
    script.Click(ok.h, ok.v);
    EXPECT_TRUE(find.FindCommand());
  }
  EXPECT_TRUE(find.Parameters().caseSensitive);
  EXPECT_FALSE(find.Parameters().wrapAround);
  int32_t start = 0, end = 0;
  document_->GetBody()->GetSelection(&start, &end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 7);
  // Nothing more after it without wrap around: a beep, the selection kept.
  const int32_t beeps = BeepCount();
  EXPECT_FALSE(find.FindNext());
  EXPECT_EQ(BeepCount(), beeps + 1);
}

// The menu commands reach the area's dialogs through the document's
// command handler; the host flag takes each dialog's answer.
TEST_F(QZWriteFindDialogsTest, AreaCommandsRunTheDialogs) {
  Load(u"cat cat cat");
  document_->GetBody()->SetSelection(0, 0);
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, 12100);
  area.SetDocument(document_.get());
  ASSERT_NE(area.GetFindReplace(), nullptr);
  EXPECT_TRUE(area.GetFindReplace()->Parameters().wrapAround);
  area.GetFindReplace()->Parameters().findText = u"cat";
  area.GetFindReplace()->Parameters().replaceText = u"dog";
  EXPECT_TRUE(document_->QZWriteDoEditCommand(211));  // replace once, no dialog
  EXPECT_EQ(BodyText(), u"dog cat cat");
  const Point all = ObjectPoint("wrReplace", "butAll");
  {
    InputScript script;
    script.Click(all.h, all.v);
    EXPECT_TRUE(document_->QZWriteDoEditCommand(210));
  }
  EXPECT_TRUE(document_->GetHostFlag());
  EXPECT_EQ(BodyText(), u"dog dog dog");
  {
    InputScript idle;  // the manager closed without a button
    EXPECT_TRUE(document_->QZWriteDoEditCommand(755));
  }
  EXPECT_FALSE(document_->GetHostFlag());
  area.SetDocument(nullptr);
}

TEST_F(QZWriteFindDialogsTest, HistoryKeepsTheLastTextFirstAndOnce) {
  std::vector<std::u16string> history;
  for (const char16_t* text : {u"a", u"b", u"", u"a"}) QZWriteFindReplace::Remember(&history, text);
  EXPECT_EQ(history, (std::vector<std::u16string>{u"a", u"b"}));
}

}  // namespace
