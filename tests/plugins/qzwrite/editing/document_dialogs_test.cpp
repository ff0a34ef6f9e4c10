// The document's information, preferences, statistics and go-to-page
// dialogs and the hyperlink and HTML expression dialogs through the
// program's host chain: the forms compiled from their texts, scripted
// clicks, typing and pop-up choices; what an accepted dialog changes, and a
// cancelled one (or one left without input) changing nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vres_file.h"
#include "framework/plugin/vpicture_holder.h"
#include "framework/root/swap_rsrc.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/qzwrite/editing/qzwrite_document_dialogs.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"

namespace qzwrite_document_dialogs_test {

// The resource ids here are offsets from this number: the string list 12108 is kBase + 8, 12211 is
// kBase + 111 and 12221 is kBase + 121, the three offsets the last test looks up in the built
// file.
constexpr int16_t kBase = 12100;

// Copies the text into a std::string, so that comparisons go by content and a failed one prints
// both texts.
std::string Text(const VString* text) {
  char out[512];
  text->GetCString(out, sizeof out, 0);
  return out;
}

// A click on an object (a pop-up then chooses `item`), or typing over the
// field clicked last (object null).
struct Input {
  // With an object set, the step is a click and `text` is ignored. With a null object, `text` must
  // be given, because Script passes it on to be typed.
  const char* object;
  const char* text = nullptr;
  // Zero means that no pop-up choice is queued. Items count from 1, so item 2 of the unit pop-up
  // gives unit 1.
  int16_t item = 0;
};

// Adds the string lists and the text source the dialogs need to the base fixture, and two ways to
// run a dialog: RunSteps on a dialog object, and Command through a menu command of the document.
class QZWriteDocumentDialogsTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<qzwrite_form_dialogs::FormEntry> Forms() const override {
    return {{12153, "wrGotoPage"},          {12150, "wrDocumentInformations"}, {12151, "wrDocumentPreferences"},
            {12152, "wrDocumentStatistics"}, {12154, "wrHTMLexpression"},       {12155, "wrHyperLink"}};
  }
  void SetUp() override {
    FormDialogTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be tested
    // here before `file_` is used.
    if (HasFatalFailure()) return;
    AddStringList(12108, {"Centimetres", "Inches", "Pixels"});
    AddStringList(12114, {" cm", " in", " px"});
    AddStringList(12211, {"Document"});
    AddStringList(12221, {"Right page", "Left page"});
    // The lists are added to the file first, then the file is wrapped, and only then is the
    // wrapper made the text source.
    resources_ = std::make_unique<VResFile>(file_);
    SetQZWriteTextSource(resources_.get(), kBase);
  }
  void TearDown() override {
    // The text source was given a plain pointer to `resources_`, so it is taken away before the
    // object is destroyed. The base class is torn down last, the reverse of SetUp. This also runs
    // after a SetUp that stopped early, when `resources_` is still null.
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    FormDialogTest::TearDown();
  }

  // Only queues the input; nothing happens until a dialog runs. Both `script` and `menus` must
  // therefore still exist while the dialog is open.
  static void Script(const char* form, const std::vector<Input>& steps, InputScript* script, MenuResponder* menus) {
    for (const Input& s : steps) {
      // The choice is queued before the click that opens the pop-up, so that the answer is ready
      // when the menu asks for it.
      if (s.item != 0) menus->ChoosePopUpItem(s.item);
      if (s.object) {
        const Point p = ObjectPoint(form, s.object);
        script->Click(p.h, p.v);
      } else {
        // What the field shows is deleted first, from its end.
        for (int32_t i = 0; i < 16; ++i) script->Key(win::VK_RIGHT);
        // Sixteen steps right and sixteen deletions clear a field of up to 16 characters, enough
        // for the longest text replaced here. In a longer one, old characters would remain beside
        // the typed text.
        for (int32_t i = 0; i < 16; ++i) script->Key(win::VK_BACK);
        script->Type(s.text);
      }
    }
  }
  // True means the dialog was accepted. With no steps the tests expect false, the same as for a
  // click on butCancel. A refused entry also ends this way, since no input follows the refused
  // butOK.
  static bool RunSteps(VDialQZ* dialog, const char* form, const std::vector<Input>& steps) {
    InputScript script;
    MenuResponder menus;
    Script(form, steps, &script, &menus);
    return dialog->DoModal(0);
  }
  // A menu command of the area with the scripted input.
  bool Command(QZWritePlugIn* area, int32_t command, const char* form, const std::vector<Input>& steps) {
    // The flag starts at the opposite of what the run should leave: false when there is input, so
    // that a true result must come from the command, and true when there is none, so that a false
    // result must too.
    document_->SetHostFlag(steps.empty());
    {
      InputScript script;
      MenuResponder menus;
      Script(form, steps, &script, &menus);
      // The command counts as handled even when its dialog is cancelled; acceptance is reported
      // through the host flag alone.
      EXPECT_TRUE(document_->QZWriteDoEditCommand(command));
    }
    (void)area;
    // The area is not used directly: the command goes to `document_`, so a test must first attach
    // its area with SetDocument.
    return document_->GetHostFlag();
  }

  // Owned by the fixture, while the text source refers to it by plain pointer; it has to live
  // until TearDown clears that source.
  std::unique_ptr<VResFile> resources_;
};

// The values the statistics dialog shows, read as it loads them.
class ShownStatistics : public QZWriteDocumentStatisticsDialog {
 public:
  using QZWriteDocumentStatisticsDialog::QZWriteDocumentStatisticsDialog;
  // Keyed by object name. Values read at loading stand under the plain name, and those read after
  // a click under the name with " after". Looking up a missing name gives 0.
  std::map<std::string, int32_t> shown;

 protected:
  // The base class loads first; reading the objects before that would not give the loaded figures.
  bool LoadValues() override {
    const bool ok = QZWriteDocumentStatisticsDialog::LoadValues();
    for (const char* name : {"vNbChars", "vNbWords", "vNbParagraphs", "vNbPictures", "vNbPageBreaks", "vNbPages",
                             "vUndoBuffer", "vPictCache"})
      shown[name] = GetObjectLong(name);
    return ok;
  }
  // The base class handles the click first, so the values read are the ones it leaves. Each
  // further hit overwrites them, and the last one is what a test sees.
  void ObjectHit(const char* name, int16_t option) override {
    QZWriteDocumentStatisticsDialog::ObjectHit(name, option);
    shown["vUndoBuffer after"] = GetObjectLong("vUndoBuffer");
    shown["vPictCache after"] = GetObjectLong("vPictCache");
  }
};

// The record is all zeros, as the tests need only the object's presence in the text. A failing
// ASSERT_EQ leaves this helper but not the test that called it.
void InsertPicture(QZWriteEngine* engine) {
  const uint8_t payload[kPictureRecord] = {};
  ASSERT_EQ(engine->InsertObject(qzobj::kPicture, payload, kPictureRecord, kPictureRecord, false), 0);
}

// The rows fix how counting works. In "one|two\tthree" the bar makes a paragraph break, and break
// and tab count as characters: 3 + 1 + 3 + 1 + 5 = 13. A leading space gives " a" two words, an
// empty body has no words but one paragraph, and pictures add neither characters nor words.
TEST_F(QZWriteDocumentDialogsTest, StatisticsCountTheBodyOnly) {
  struct Case {
    const char* what;
    std::u16string body;
    int32_t pictures;  // inserted after the text
    int32_t characters, words, paragraphs;
  } cases[] = {
      {"empty body", u"", 0, 0, 0, 1},
      {"a, space, b", u"a b", 0, 3, 2, 1},
      {"space, a", u" a", 0, 2, 2, 1},
      {"pictures only", u"", 2, 0, 0, 1},
      {"two paragraphs with a tab", u"one|two\tthree", 0, 13, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new document, so no text or picture of the row before is counted.
    document_ = std::make_unique<QZWriteDocument>(QZWriteDocument::Setup{});
    document_->LoadParts();
    Load(c.body);
    for (int32_t i = 0; i < c.pictures; ++i) InsertPicture(document_->GetBody());
    // Header and footer text is never counted.
    qzwrite_test::FillText(document_->GetHeaderFooter(0), u"header words here");
    // The pictures and the header text went straight into the engines, so the lines are recomputed
    // before the dialog reads its figures.
    document_->RecomputeLines();
    ShownStatistics dialog(nullptr, document_.get());
    // Without input the dialog is not accepted, but the figures were already recorded while it
    // loaded.
    EXPECT_FALSE(RunSteps(&dialog, "wrDocumentStatistics", {}));
    EXPECT_EQ(dialog.shown["vNbChars"], c.characters);
    EXPECT_EQ(dialog.shown["vNbWords"], c.words);
    EXPECT_EQ(dialog.shown["vNbParagraphs"], c.paragraphs);
    EXPECT_EQ(dialog.shown["vNbPictures"], c.pictures);
    EXPECT_EQ(dialog.shown["vNbPages"], 1);
  }
}

// The two buttons empty the undo list and the picture caches.
TEST_F(QZWriteDocumentDialogsTest, StatisticsButtonsEmptyUndoAndPictureCaches) {
  Load(u"abc");
  QZWriteEngine* body = document_->GetBody();
  // Typing at the end of "abc" puts something into the undo list, which the first button is to
  // empty.
  body->SetSelection(3, 3);
  document_->TypeChar(u'd');
  InsertPicture(body);
  auto holder = std::make_unique<VPictureHolder>(nullptr);
  const uint8_t bytes[40] = {1, 2, 3};
  ASSERT_TRUE(holder->SetData(bytes, 40, 107));
  int32_t at = 0;
  while (body->ItemAt(at).kind != QZWriteEngine::Item::kObject) at += body->ItemAt(at).size;
  // The loop above steps from item to item by size until it meets the picture, so it relies on
  // InsertPicture having succeeded. The holder passes to the engine, and its 40 bytes become the
  // document's picture cache size.
  ASSERT_GT(body->HoldPicture(at, std::move(holder)), 0);
  EXPECT_EQ(document_->PictureCacheSize(), 40);
  const int32_t undoBytes = document_->GetUndo()->GetLogEnd();
  ASSERT_GT(undoBytes, 0);
  {
    ShownStatistics dialog(nullptr, document_.get());
    EXPECT_TRUE(RunSteps(&dialog, "wrDocumentStatistics", {{"bClearUndoBuffer"}, {"butOK"}}));
    EXPECT_EQ(dialog.shown["vUndoBuffer"], undoBytes);
    EXPECT_EQ(dialog.shown["vUndoBuffer after"], 0);
    // The cache still holds 40 bytes, so the undo button leaves the pictures alone. A value other
    // than 0 also proves that the click was recorded.
    EXPECT_EQ(dialog.shown["vPictCache after"], 40);
  }
  EXPECT_FALSE(document_->GetUndo()->CanUndo());
  ShownStatistics dialog(nullptr, document_.get());
  EXPECT_TRUE(RunSteps(&dialog, "wrDocumentStatistics", {{"bClearPictureCache"}, {"butOK"}}));
  EXPECT_EQ(dialog.shown["vPictCache"], 40);
  EXPECT_EQ(dialog.shown["vPictCache after"], 0);
  // Emptying the cache drops the holder only. The picture object stays in the text and is still
  // counted, and `at` is still its position.
  EXPECT_EQ(body->GetPictureHolder(at), nullptr);
  EXPECT_EQ(body->Statistics().pictures, 1);
}

// Three pages from page 5: 5 to 7 are offered, others refused.
TEST_F(QZWriteDocumentDialogsTest, GotoPageOffersTheDocumentsPages) {
  Load(u"a^b^c");
  // With numbering from 5, the three pages made by the two "^" breaks run from 5 to 5 + 3 - 1 = 7.
  // The dialog works with these shown numbers, not with indexes from 0.
  document_->Params().firstPageNumber_ = 5;
  ASSERT_EQ(document_->GetPages()->GetCount(), 3);
  struct Case {
    const char* what;
    std::vector<Input> steps;
    bool accepted;
    int32_t page;
  } cases[] = {
      {"the current page", {{"butOK"}}, true, 5},
      {"the last page", {{"vPage"}, {nullptr, "7"}, {"butOK"}}, true, 7},
      {"after the last page", {{"vPage"}, {nullptr, "8"}, {"butOK"}}, false, 5},
      {"before the first page", {{"vPage"}, {nullptr, "4"}, {"butOK"}}, false, 5},
      {"cancelled", {{"vPage"}, {nullptr, "6"}, {"butCancel"}}, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteGotoPageDialog dialog(nullptr, document_.get());
    EXPECT_EQ(dialog.Minimum(), 5);
    EXPECT_EQ(dialog.Maximum(), 7);
    EXPECT_EQ(RunSteps(&dialog, "wrGotoPage", c.steps), c.accepted);
    // The page is compared only after acceptance; in the other rows the page column is not used.
    if (c.accepted) {
      EXPECT_EQ(dialog.GetPage(), c.page);
    }
  }
  // Through menu command 807: the selection at the start of the page.
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, kBase);
  area.SetDocument(document_.get());
  EXPECT_TRUE(Command(&area, 807, "wrGotoPage", {{"vPage"}, {nullptr, "7"}, {"butOK"}}));
  int32_t start = -1, end = -1, lines = 0, characters = 0, bytes = 0;
  document_->GetBody()->GetSelection(&start, &end);
  // Page 7 is index 7 - 5 = 2, so the characters before index 2 give the expected position.
  document_->GetPages()->CountsBefore(2, 0, &lines, &characters, &bytes);
  // Without this, a selection left at 0 could match a count of 0 and the next two checks would
  // prove nothing.
  EXPECT_GT(characters, 0);
  EXPECT_EQ(start, characters);
  EXPECT_EQ(end, characters);
  EXPECT_FALSE(Command(&area, 807, "wrGotoPage", {}));
}

TEST_F(QZWriteDocumentDialogsTest, HyperlinkDialogKeepsOneTextPerKind) {
  struct Case {
    const char* what;
    uint8_t kind;  // of the link given (255: a new one)
    const char* target;
    std::vector<Input> steps;
    bool accepted;
    uint8_t kindAfter;
    const char* targetAfter;
    int32_t parameter;
  } cases[] = {
      {"new link", 255, "", {{"butOK"}}, true, 0, "", 0},
      {"new link, URL kind", 255, "", {{"rb2"}, {"butOK"}}, true, 1, "http://www.", 0},
      {"URL kept through kind 2", 1, "http://a", {{"rb3"}, {"rb2"}, {"butOK"}}, true, 1, "http://a", 0},
      {"file typed", 1, "http://a", {{"rb3"}, {"vPath"}, {nullptr, "docs"}, {"butOK"}}, true, 2, "docs", 0},
      {"method with reference", 255, "", {{"vMethode"}, {nullptr, "Go"}, {"vRef"}, {"butOK"}}, true, 0, "Go", 1},
      {"cancelled", 1, "http://a", {{"rb3"}, {"butCancel"}}, false, 1, "http://a", 0},
      {"no input", 2, "docs", {}, false, 2, "docs", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteHyperlink link;
    link.SetKind(c.kind);
    VUniString target;
    target.SetCString(c.target, 0);
    link.SetTarget(&target);
    QZWriteHyperlinkDialog dialog(nullptr, &link);
    if (c.kind == 255) {
      EXPECT_EQ(dialog.Working().GetKind(), 0);
      EXPECT_EQ(Text(dialog.KindText(1)), "http://www.");
    }
    EXPECT_EQ(RunSteps(&dialog, "wrHyperLink", c.steps), c.accepted);
    // The dialog edits a working copy, so after a cancelled run the caller's link still has the
    // kind it was given.
    EXPECT_EQ(link.GetKind(), c.accepted ? c.kindAfter : c.kind);
    EXPECT_EQ(Text(link.GetTarget()), c.targetAfter);
    EXPECT_EQ(link.GetParameter(), c.parameter);
  }
}

// The file chosen for a link to a file, in place of the system's dialog.
class LocatingHyperlink : public QZWriteHyperlinkDialog {
 public:
  using QZWriteHyperlinkDialog::QZWriteHyperlinkDialog;
  // Counts the requests, so that a test can tell a button that did nothing from one whose answer
  // was dropped.
  int32_t asked = 0;

 protected:
  bool ChooseFile(VString* path) override {
    ++asked;
    path->SetCString("C:\\docs\\plan.qwr", 0);
    return true;
  }
};

TEST_F(QZWriteDocumentDialogsTest, HyperlinkLocatesAFileForKindTwoOnly) {
  struct Case {
    const char* what;
    std::vector<Input> steps;
    int32_t asked;
    uint8_t kind;
    const char* target;
  } cases[] = {
      {"kind 2", {{"rb3"}, {"butLocate"}, {"butOK"}}, 1, 2, "C:\\docs\\plan.qwr"},
      {"kind 1", {{"rb2"}, {"butLocate"}, {"butOK"}}, 0, 1, "http://www."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QZWriteHyperlink link;
    LocatingHyperlink dialog(nullptr, &link);
    EXPECT_TRUE(RunSteps(&dialog, "wrHyperLink", c.steps));
    EXPECT_EQ(dialog.asked, c.asked);
    EXPECT_EQ(link.GetKind(), c.kind);
    EXPECT_EQ(Text(link.GetTarget()), c.target);
  }
}

// Menu commands 413 and 414 put a new field at the selection's end, or
// replace the one the selection begins with; a cancelled one changes
// nothing.
TEST_F(QZWriteDocumentDialogsTest, FieldCommandsInsertOrReplaceTheField) {
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, kBase);
  area.SetDocument(document_.get());
  Load(u"ab");
  QZWriteEngine* body = document_->GetBody();
  body->SetSelection(0, 2);
  // The raw bytes are compared as well as the outcome, so that a cancelled command cannot leave
  // even an empty field behind.
  const std::vector<uint8_t> before = body->GetBytes();
  EXPECT_FALSE(Command(&area, 413, "wrHyperLink", {{"rb2"}, {"butCancel"}}));
  EXPECT_FALSE(Command(&area, 414, "wrHTMLexpression", {}));
  EXPECT_TRUE(body->GetBytes() == before);

  EXPECT_TRUE(Command(&area, 413, "wrHyperLink", {{"rb2"}, {"butOK"}}));
  // Fields do not show up in BodyText, so the text stays "ab" and the inserted link is seen
  // through the statistics.
  EXPECT_EQ(BodyText(), u"ab");
  EXPECT_EQ(body->Statistics().hyperlinks, 1);
  // The link stands after "ab": edited there, it is replaced.
  body->SetSelection(2, 3);
  EXPECT_TRUE(Command(&area, 413, "wrHyperLink", {{"rb3"}, {"vPath"}, {nullptr, "docs"}, {"butOK"}}));
  EXPECT_EQ(body->Statistics().hyperlinks, 1);
  // The link takes up one position, 2 to 3. The selection is set again because the read below
  // looks at the field the selection begins with, whatever the command left selected.
  body->SetSelection(2, 3);
  QZWriteHyperlink link;
  ASSERT_TRUE(body->GetHyperlinkAtSelection(&link));
  EXPECT_EQ(link.GetKind(), 2);
  EXPECT_EQ(Text(link.GetTarget()), "docs");

  // An empty selection at 0 has no field to replace, so the expression is inserted before "ab".
  // Selecting 0 to 1 afterwards covers just that field, and the next command 414 replaces it,
  // which keeps the count at 1.
  body->SetSelection(0, 0);
  EXPECT_TRUE(Command(&area, 414, "wrHTMLexpression", {{"vTitle"}, {nullptr, "hr"}, {"butOK"}}));
  EXPECT_EQ(body->Statistics().htmlExpressions, 1);
  body->SetSelection(0, 1);
  {
    uint16_t first = 0;
    VUniString shown;
    ASSERT_TRUE(body->GetExportExpressionAtSelection(&first, &shown));
    EXPECT_EQ(Text(&shown), "hr");
  }
  EXPECT_TRUE(Command(&area, 414, "wrHTMLexpression", {{"vTitle"}, {nullptr, "br"}, {"butOK"}}));
  EXPECT_EQ(body->Statistics().htmlExpressions, 1);
  body->SetSelection(0, 1);
  uint16_t kind = 0;
  VUniString text;
  ASSERT_TRUE(body->GetExportExpressionAtSelection(&kind, &text));
  EXPECT_EQ(kind, qzobj::kHtmlExpression);
  EXPECT_EQ(Text(&text), "br");
  EXPECT_EQ(BodyText(), u"ab");
}

// The document is marked modified only by a real difference: clicking into a field and accepting
// leaves it unmodified, while a new title or a changed lock marks it. Title and subject start with
// the same text, and the subject must stay "Old" in every row.
TEST_F(QZWriteDocumentDialogsTest, InformationDialogSavesTextsAndLock) {
  struct Case {
    const char* what;
    std::vector<Input> steps;
    bool accepted, modified;
    const char* title;
    uint8_t locked;
  } cases[] = {
      {"nothing changed", {{"butOK"}}, true, false, "Old", 0},
      {"a field clicked only", {{"vSubject"}, {"butOK"}}, true, false, "Old", 0},
      {"title typed", {{"vTitle"}, {nullptr, "New"}, {"butOK"}}, true, true, "New", 0},
      {"locked", {{"vLocked"}, {"butOK"}}, true, true, "Old", 1},
      {"cancelled", {{"vTitle"}, {nullptr, "New"}, {"vLocked"}, {"butCancel"}}, false, false, "Old", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each row starts unlocked and unmodified, so a change accepted in one row
    // cannot show up in the next.
    document_ = std::make_unique<QZWriteDocument>(QZWriteDocument::Setup{});
    document_->LoadParts();
    document_->Infos().title.SetCString("Old", 0);
    document_->Infos().subject.SetCString("Old", 0);
    QZWriteDocumentInformationsDialog dialog(nullptr, document_.get());
    EXPECT_EQ(RunSteps(&dialog, "wrDocumentInformations", c.steps), c.accepted);
    EXPECT_EQ(document_->IsModified(), c.modified);
    EXPECT_EQ(Text(&document_->Infos().title), c.title);
    EXPECT_EQ(Text(&document_->Infos().subject), "Old");
    EXPECT_EQ(document_->Infos().locked, c.locked);
  }
  // Menu command 801: an accepted lock makes the area's menus read-only.
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, kBase);
  area.SetDocument(document_.get());
  EXPECT_FALSE(Command(&area, 801, "wrDocumentInformations", {{"vLocked"}, {"butCancel"}}));
  EXPECT_FALSE(area.IsReadOnlyMenus());
  EXPECT_TRUE(Command(&area, 801, "wrDocumentInformations", {{"vLocked"}, {"butOK"}}));
  EXPECT_TRUE(area.IsReadOnlyMenus());
  // The click toggles the lock stored by the previous command, so the same steps now unlock the
  // document and the menus become writable again.
  EXPECT_TRUE(Command(&area, 801, "wrDocumentInformations", {{"vLocked"}, {"butOK"}}));
  EXPECT_FALSE(area.IsReadOnlyMenus());
}

// The binding margin shown in the unit chosen while the dialog is open.
class ShownBinding : public QZWriteDocumentPreferencesDialog {
 public:
  using QZWriteDocumentPreferencesDialog::QZWriteDocumentPreferencesDialog;
  double binding = -1;

 protected:
  // Read after the base class has handled the hit, when a new unit has already converted the
  // field: 96 pixels then show as 1.0 inch.
  void ObjectHit(const char* name, int16_t option) override {
    QZWriteDocumentPreferencesDialog::ObjectHit(name, option);
    binding = GetObjectReal("vBinding");
  }
};

TEST_F(QZWriteDocumentDialogsTest, PreferencesHoldLengthsAndApplyOnAcceptance) {
  QZWriteDocParams& params = document_->Params();
  params.unit_ = 0;
  params.binding_ = 96;  // one inch at 96 pixels an inch
  int32_t minimum = 0, maximum = 0;
  params.GetBindingLimits(params.GetPaperWidth(), &minimum, &maximum);
  // The starting binding has to lie below the maximum, or the row that is cut to the limit could
  // not be told from an unchanged one.
  ASSERT_GT(maximum, 96);
  const QZWriteDocParams original = params;
  struct Case {
    const char* what;
    std::vector<Input> steps;
    bool accepted;
    int32_t unit, binding, firstPage;
    uint8_t firstPageSide, widows, facing;
  } cases[] = {
      {"unit to inches", {{"droUnit", nullptr, 2}, {"butOK"}}, true, 1, 96, 1, 1, 1, 0},
      {"binding in centimetres", {{"vBinding"}, {nullptr, "2"}, {"butOK"}}, true, 0, 75, 1, 1, 1, 0},
      {"binding too wide", {{"droUnit", nullptr, 3}, {"vBinding"}, {nullptr, "9000"}, {"butOK"}}, true, 2, maximum,
       1, 1, 1, 0},
      {"first page number", {{"vFirstPage"}, {nullptr, "12"}, {"butOK"}}, true, 0, 96, 12, 1, 1, 0},
      {"left first page, facing, no widows",
       {{"droFirstPage", nullptr, 2}, {"ckbOppositePages"}, {"ckbWidowsOrphans"}, {"butOK"}}, true, 0, 96, 1, 0, 0,
       1},
      {"cancelled", {{"droUnit", nullptr, 2}, {"ckbWidowsOrphans"}, {"vBinding"}, {nullptr, "5"}, {"butCancel"}},
       false, 0, 96, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    document_->StartNewDocument();
    // Earlier rows changed the parameters, so unit 0 and binding 96 are put back after the new
    // document is started. This assignment must not count as a modification, as the cancelled row
    // expects an unmodified document.
    document_->Params() = original;
    ShownBinding dialog(nullptr, document_.get());
    EXPECT_EQ(RunSteps(&dialog, "wrDocumentPreferences", c.steps), c.accepted);
    if (c.unit == 1) {
      EXPECT_DOUBLE_EQ(dialog.binding, 1.0);  // shown in inches at once
    }
    const QZWriteDocParams& now = document_->Params();
    // Each accepted row changes at least one parameter, so here modified and accepted agree;
    // accepting without a change is tested separately below.
    EXPECT_EQ(document_->IsModified(), c.accepted);
    EXPECT_EQ(now.unit_, c.unit);
    EXPECT_EQ(now.binding_, c.binding);
    EXPECT_EQ(now.firstPageNumber_, c.firstPage);
    EXPECT_EQ(now.firstPageSide_, c.firstPageSide);
    EXPECT_EQ(now.widowControl_, c.widows);
    EXPECT_EQ(now.facingPages_, c.facing);
  }
  // Menu command 105 without input changes nothing; accepted unchanged,
  // the document is not marked changed.
  QZWritePlugIn area(nullptr, nullptr, nullptr, nullptr, kBase);
  area.SetDocument(document_.get());
  document_->StartNewDocument();
  document_->Params() = original;
  EXPECT_FALSE(Command(&area, 105, "wrDocumentPreferences", {}));
  EXPECT_TRUE(document_->Params().Equals(original));
  EXPECT_FALSE(document_->IsModified());
  EXPECT_TRUE(Command(&area, 105, "wrDocumentPreferences", {{"butOK"}}));
  EXPECT_FALSE(document_->IsModified());
}

// The shipped resource file holds the six forms under their names and the
// lists the preferences fill their pop-ups and tab control from.
TEST_F(QZWriteDocumentDialogsTest, TheBuiltResourcesHoldTheFormsAndLists) {
  std::ifstream image(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const int16_t refNum = OpenResourceImageBelow(bytes.data(), uint32_t(bytes.size()), "QZWrite");
  ASSERT_GT(refNum, 0);
  // Closes the image however the test ends. It is declared after `bytes` and before `built`, so
  // `built` is destroyed first and the image bytes are still there when the file is closed.
  struct CloseImage {
    int16_t number;
    ~CloseImage() { CloseResourceFile(number); }
  } closeImage{refNum};
  VResFile built(refNum);
  // Set before the first resource is read from the file, so that the reads below already go
  // through it.
  SetResourceSwapProc(refNum, SwapRsrcProc);
  // The names in the loop must stay in id order, as the id simply counts up from 12150 to 12155.
  int16_t id = 12150;
  for (const char* form : {"wrDocumentInformations", "wrDocumentPreferences", "wrDocumentStatistics", "wrGotoPage",
                           "wrHTMLexpression", "wrHyperLink"}) {
    VStr<255> name;
    built.GetResourceNameById(&name, FourCC("FOQZ"), id++);
    EXPECT_EQ(Text(&name), form);
  }
  struct List {
    int16_t offset, items;
  } lists[] = {{8, 3}, {111, 1}, {121, 2}};
  // Goes one item past the expected end: in the list at kBase + 8, items 1 to 3 must have text and
  // item 4 must be empty. A list that is too long fails as well as one that is too short.
  for (const List& list : lists)
    for (int16_t item = 1; item <= list.items + 1; ++item) {
      VStr<255> text;
      built.GetIndString(&text, int16_t(kBase + list.offset), item);
      EXPECT_EQ(text.GetLength() > 0, item <= list.items) << list.offset << " " << item;
    }
}

}  // namespace qzwrite_document_dialogs_test
