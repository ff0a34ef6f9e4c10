// The area's small dialogs and the language dialog through the program's
// host chain: the forms of the plug-in's resources (compiled from their
// texts), opened by the host's dialog codes and answered by scripted
// clicks; input that runs out closes a dialog as cancelled.
#include <gtest/gtest.h>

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
#include "framework/core/io/vres_file.h"
#include "framework/core/io/vsystem.h"
#include "framework/root/swap_rsrc.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resource_swap.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzwrite/editing/qzwrite_language_dialog.h"
#include "plugins/qzwrite/editing/qzwrite_plugin.h"
#include "plugins/qzwrite/editing/qzwrite_small_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/dialogs/dialog_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/framework/core/strings/converter_fixture.h"
#include "tests/plugins/qzwrite/model/stream_support.h"
#include "tests/plugins/host/callback/form_dialog_chain_fixture.h"
#include "framework/core/values/vhour.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/menu_responder.h"
#include "plugins/qzwrite/editing/qzwrite_insert_dialogs.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "tests/plugins/qzwrite/editing/form_dialog_fixture.h"
#include "engine/engine.h"
#include "plugins/qzwrite/editing/qzwrite_mailing_dialog.h"
#include "tests/engine/queries/queries_fixture.h"
#include "tests/plugins/qzwrite/editing/built_string_lists.h"

namespace qzwrite_small_dialogs_test {

constexpr int16_t kBase = 12100;

std::string SmallDialogText(const VString& text) {
  char out[512];
  text.GetCString(out, sizeof out, 0);
  return out;
}

// A 'STR#' list: a big-endian count, then the texts with their lengths.
std::vector<uint8_t> SmallDialogStrings(const std::vector<std::string>& texts) {
  std::vector<uint8_t> bytes = {uint8_t(texts.size() >> 8), uint8_t(texts.size())};
  for (const std::string& t : texts) {
    bytes.push_back(uint8_t(t.size()));
    bytes.insert(bytes.end(), t.begin(), t.end());
  }
  return bytes;
}

// 16-bit numbers in this machine's order, as the resource file hands the
// language table to the plug-in.
std::vector<uint8_t> SmallDialogWords(const std::vector<int16_t>& words) {
  std::vector<uint8_t> bytes(words.size() * 2);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

class QZWriteSmallDialogsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    int16_t id = 12110;
    for (const char* form : {"wrAbout", "wrPaperSize", "wrConvert", "wrRepair", "wrLanguage"}) {
      std::ifstream in(std::string(QZ_QZWRITE_FORMS) + "/" + form + ".qzform");
      std::stringstream text;
      text << in.rdbuf();
      ASSERT_FALSE(text.str().empty()) << form;
      ASSERT_NO_FATAL_FAILURE(AddForm(id++, form, text.str()));
    }
    chain_.Install();
    // The first dialog through the program's handlers sets up what the
    // run time keeps for good.
    {
      InputScript idle;
      QZWritePaperChangeDialog warm;
      warm.DoModal(0);
    }
    QZWriteSwitches().Reset();
    resources_ = std::make_unique<VResFile>(file_);
  }
  void TearDown() override {
    area_.reset();
    document_.reset();
    resources_.reset();
    chain_.Remove();
    QZWriteSwitches().Reset();
    // The run time keeps what its first dialog made; the forms go with the file.
    CloseResourceFile(file_);
    file_ = -1;
    handles_ = LiveHandleCount();
    DialogTest::TearDown();
  }

  // Where the form's object is on the screen once the form is open; a
  // list's row `row` (1-based) of rows `rowHeight` high.
  static Point ObjectPoint(const char* form, const char* object, int32_t row = 0) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Point{0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    EXPECT_LT(r.left, r.right) << object;
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    if (row > 0) return Point{int16_t(content.top + r.top + 6 + (row - 1) * kRowHeight), int16_t(content.left + r.left + 20)};
    return Point{int16_t(content.top + (r.top + r.bottom) / 2), int16_t(content.left + r.left + 6)};
  }
  struct Step {
    const char* object;
    int32_t row = 0;
  };
  static void Queue(InputScript* script, const char* form, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      const Point p = ObjectPoint(form, s.object, s.row);
      script->Click(p.h, p.v);
    }
  }

  // A new document, and an area on it with the test's resources.
  void MakeArea() {
    area_.reset();
    QZWriteDocument::Setup setup;
    setup.resolution = 96;
    document_ = std::make_unique<QZWriteDocument>(setup);
    document_->LoadParts();
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, resources_.get(), kBase);
    area_->SetDocument(document_.get());
  }
  // The stored document, stamped at one fixed time (each write stamps its
  // modification time, and a dialog's waits move the clock on).
  qzwrite_test::Bytes Stream() {
    const bool virtualClock = VirtualClockOn();
    UseVirtualClock(true);
    SetVirtualUnixTime(1798675200);
    bool written = false;
    qzwrite_test::Bytes bytes =
        qzwrite_test::Written(false, [&](VStream* s) { written = document_->WriteNative(s, false, false); });
    EXPECT_TRUE(written);
    UseVirtualClock(virtualClock);
    return bytes;
  }

  static constexpr int32_t kRowHeight = 13;
  FormDialogChain chain_;
  std::unique_ptr<VResFile> resources_;
  std::unique_ptr<QZWriteDocument> document_;
  std::unique_ptr<QZWritePlugIn> area_;
};

// The about box: "vVersion" shows the short text of 'vers' 1 and keeps the
// form's text without one; "vPrefFile" shows the path given.
class AboutProbe : public QZWriteAboutDialog {
 public:
  using QZWriteAboutDialog::QZWriteAboutDialog;
  std::string version, prefs;

 protected:
  bool LoadValues() override {
    const bool answer = QZWriteAboutDialog::LoadValues();
    VStr<255> text;
    GetObjectText("vVersion", &text);
    version = SmallDialogText(text);
    GetObjectText("vPrefFile", &text);
    prefs = SmallDialogText(text);
    return answer;
  }
};

TEST_F(QZWriteSmallDialogsTest, TheAboutBoxShowsTheShortVersionText) {
  VStr<255> path;
  path.SetCString("C:\\Base\\QZWrite Prefs.RSR", 1);
  {
    AboutProbe dialog(resources_.get(), &path);
    InputScript none;
    dialog.DoModal(0);
    EXPECT_EQ(dialog.version, "");
    EXPECT_EQ(dialog.prefs, "C:\\Base\\QZWrite Prefs.RSR");
  }
  AddBytes(FourCC("vers"), 1, "", {6, 0x60, 0x80, 0, 0, 0, 3, '6', '.', '6', 7, 'Q', 'Z', 'W', ' ', '6', '.', '6'});
  AboutProbe dialog(resources_.get(), nullptr);
  InputScript script;
  Queue(&script, "wrAbout", {{"butOK"}});
  EXPECT_TRUE(dialog.DoModal(0));
  EXPECT_EQ(dialog.version, "6.6");
  EXPECT_EQ(dialog.prefs, "");
}

// The paper question answers by its buttons, cancel when nothing is clicked.
TEST_F(QZWriteSmallDialogsTest, ThePaperQuestionAnswersByItsButtons) {
  const struct {
    const char* button;
    int16_t answer;
  } cases[] = {{"butYes", 0}, {"butNo", 1}, {"butCancel", 2}, {nullptr, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "nothing");
    QZWritePaperChangeDialog dialog;
    InputScript script;
    if (c.button) Queue(&script, "wrPaperSize", {{c.button}});
    dialog.DoModal(0);
    EXPECT_EQ(dialog.Answer(), c.answer);
  }
}

// The conversion question: cancelled, the document is not opened and the
// question stays; accepted without its box it is asked again; accepted
// with it, the switch goes off and the Prefs file keeps 'CONV' 12100,
// which alone keeps the question away in a later run of the plug-in.
TEST_F(QZWriteSmallDialogsTest, TheConversionQuestionKeepsItsAnswerInThePrefsFile) {
  VStr<63> path;
  path.SetCString("C:\\QZWrite Prefs", 1);
  auto prefs = std::make_unique<VResFile>(&path, true);
  ASSERT_TRUE(prefs->IsOpen());
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool goOn, switchOn, marked;
  } cases[] = {
      {"nothing clicked", {}, false, true, false},
      {"cancel with the box", {{"ckbAlwaysConvert"}, {"butCancel"}}, false, true, false},
      {"convert", {{"butOK"}}, true, true, false},
      {"asked again, always", {{"ckbAlwaysConvert"}, {"butOK"}}, true, false, true},
      {"not asked any more", {}, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InputScript script;
    Queue(&script, "wrConvert", c.steps);
    EXPECT_EQ(QZWriteMayConvertOlder(prefs.get(), kBase), c.goOn);
    EXPECT_EQ(QZWriteSwitches().askBeforeConverting, c.switchOn);
    EXPECT_EQ(prefs->HasResource(kQZWriteConvertedMark, kBase), c.marked);
  }
  // The plug-in loaded again: the mark on disk answers for the switch.
  prefs.reset();
  QZWriteSwitches().Reset();
  prefs = std::make_unique<VResFile>(&path, false);
  ASSERT_TRUE(prefs->IsOpen());
  EXPECT_TRUE(prefs->HasResource(kQZWriteConvertedMark, kBase));
  InputScript none;
  EXPECT_TRUE(QZWriteMayConvertOlder(prefs.get(), kBase));
  EXPECT_EQ(none.CancelsTyped(), 0) << "no dialog ran";
  // Without a Prefs file the question is asked, and cancelled.
  EXPECT_FALSE(QZWriteMayConvertOlder(nullptr, kBase));
}

// The repair notice: shown while the switch is on; accepted with its box,
// the switch goes off.
TEST_F(QZWriteSmallDialogsTest, TheRepairNoticeCanBeTurnedOff) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    bool switchOn;
  } cases[] = {
      {"closed without a click", {}, true},
      {"box checked, not accepted", {{"ckbAlwaysRepair"}}, true},
      {"OK", {{"butOK"}}, true},
      {"box and OK", {{"ckbAlwaysRepair"}, {"butOK"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InputScript script;
    Queue(&script, "wrRepair", c.steps);
    QZWriteShowRepairNotice();
    EXPECT_EQ(QZWriteSwitches().offerRepair, c.switchOn);
  }
  InputScript none;
  QZWriteShowRepairNotice();
  EXPECT_EQ(none.CancelsTyped(), 0) << "no notice once turned off";
}

// The language command (806, from the menu): the list shows the names, the document's code
// chosen; accepted, the chosen code becomes the document's, marked changed
// only when it differs; a code the table lacks opens with nothing chosen
// and stays; cancelled, the stored document is byte for byte the same.
TEST_F(QZWriteSmallDialogsTest, TheLanguageCommandSetsTheDocumentsCode) {
  AddBytes(FourCC("STR#"), kBase + 15, "", SmallDialogStrings({"English", "German", "French"}));
  AddBytes(FourCC("LGCD"), kBase, "", SmallDialogWords({3, 1033, 1031, 1036}));
  const struct {
    const char* what;
    int16_t before;
    std::vector<Step> steps;
    int16_t after;
    bool accepted, modified;
  } cases[] = {
      {"nothing clicked", 1031, {}, 1031, false, false},
      {"another row, cancelled", 1031, {{"ListLanguage", 3}, {"butCancel"}}, 1031, false, false},
      {"first row", 1031, {{"ListLanguage", 1}, {"butOK"}}, 1033, true, true},
      {"third row", 1033, {{"ListLanguage", 3}, {"butOK"}}, 1036, true, true},
      {"the same language", 1036, {{"ListLanguage", 3}, {"butOK"}}, 1036, true, false},
      {"a code not listed", 77, {{"butOK"}}, 77, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeArea();
    document_->Params().language_ = c.before;
    const qzwrite_test::Bytes stored = Stream();
    InputScript script;
    Queue(&script, "wrLanguage", c.steps);
    EXPECT_TRUE(area_->DoCommand(nullptr, 806, 0));
    EXPECT_EQ(document_->Params().language_, c.after);
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    EXPECT_EQ(document_->IsModified(), c.modified);
    if (!c.modified) {
      EXPECT_EQ(Stream(), stored);
    }
  }
}

// The item shown chosen is the document's code; without the table the
// dialog does not open.
TEST_F(QZWriteSmallDialogsTest, TheLanguageDialogNeedsItsTable) {
  AddBytes(FourCC("STR#"), kBase + 15, "", SmallDialogStrings({"English", "German"}));
  MakeArea();
  document_->Params().language_ = 1031;
  {
    QZWriteLanguageDialog dialog(document_.get(), resources_.get(), kBase);
    InputScript none;
    EXPECT_FALSE(dialog.DoModal(0));
    EXPECT_EQ(none.CancelsTyped(), 0) << "not opened";
  }
  AddBytes(FourCC("LGCD"), kBase, "", SmallDialogWords({2, 1033, 1031}));
  QZWriteLanguageDialog dialog(document_.get(), resources_.get(), kBase);
  InputScript script;
  Queue(&script, "wrLanguage", {{"butOK"}});
  EXPECT_TRUE(dialog.DoModal(0));
  EXPECT_EQ(dialog.InitialItem(), 2);
  EXPECT_EQ(document_->Params().language_, 1031);
  EXPECT_FALSE(document_->IsModified());
}

// The shipped resource file: the five forms under their names, as many
// language names as codes, and the about box's version.
TEST_F(QZWriteSmallDialogsTest, TheBuiltResourcesHoldTheFormsTheLanguagesAndTheVersion) {
  std::ifstream image(std::string(QZ_BUILT_PLUGINS) + "/QZWrite.RSR", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(image)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const int16_t refNum = OpenResourceImageBelow(bytes.data(), uint32_t(bytes.size()), "QZWrite");
  ASSERT_GT(refNum, 0);
  // Out of the chain before its bytes go, however the test ends.
  struct CloseImage {
    int16_t number;
    ~CloseImage() { CloseResourceFile(number); }
  } closeImage{refNum};
  {
    VResFile built(refNum);
    SetResourceSwapProc(refNum, SwapRsrcProc);
    int16_t id = 12110;
    for (const char* form : {"wrAbout", "wrPaperSize", "wrConvert", "wrRepair", "wrLanguage"}) {
      VStr<255> name;
      built.GetResourceNameById(&name, FourCC("FOQZ"), id++);
      EXPECT_EQ(SmallDialogText(name), form);
    }
    // The table is read as the file holds it (most significant byte first).
    Handle table = built.GetResource(FourCC("LGCD"), kBase, nullptr);
    ASSERT_NE(table, nullptr);
    const auto* codes = static_cast<const uint8_t*>(built.LockResourceData(table));
    const int32_t count = codes[0] << 8 | codes[1];
    EXPECT_EQ(built.GetResourceSize(table), 2 + 2 * count);
    built.UnlockResourceData(table);
    built.ReleaseResourceHandle(table);
    EXPECT_GT(count, 1);
    for (int16_t item = 1; item <= count + 1; ++item) {
      VStr<255> name;
      built.GetIndString(&name, kBase + QZWriteLanguageDialog::kNamesOffset, item);
      EXPECT_EQ(name.GetLength() > 0, item <= count) << item;
    }
    AboutProbe dialog(&built, nullptr);
    InputScript none;
    dialog.DoModal(0);
    EXPECT_EQ(dialog.version, "6.6");
  }
}

}  // namespace qzwrite_small_dialogs_test

// The date and time, page number and mail merge table dialogs: the
// pop-ups' lists from the built plug-in's resources, scripted clicks and
// pop-up choices, and what the area's commands then insert.
namespace qzwrite_insert_dialogs_test {

using qzwrite_form_dialogs::FormEntry;

constexpr int16_t kBase = 12100;
constexpr int32_t kRowHeight = 13;

// A click on an object (a list's row when row is not 0; a pop-up then
// chooses item).
struct Hit {
  const char* object;
  int32_t row = 0;
  int16_t item = 0;
};

class QZWriteInsertDialogsTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<FormEntry> Forms() const override {
    return {{12160, "wrInsertDateTime"}, {12161, "wrInsertPageNumber"}, {12162, "wrMailing"}};
  }
  void SetUp() override {
    // The plug-in's lists the dialogs read, copied from the built file
    // into the test's (lookups stop there).
    FormDialogTest::SetUp();
    if (HasFatalFailure()) return;
    const qzwrite_test::StringListBytes lists = qzwrite_test::BuiltStringLists(
        kBase, {QZWriteInsertPageNumberDialog::kStylesList, QZWriteInsertPageNumberDialog::kKindsList,
                QZWriteInsertDateTimeDialog::kNoneList});
    SelectResourceFile(file_);
    ASSERT_EQ(lists.size(), 3u);
    for (const auto& [id, bytes] : lists) AddBytes(FourCC("STR#"), id, "", bytes);
    resources_ = std::make_unique<VResFile>(file_);
    SetQZWriteTextSource(resources_.get(), kBase);
    area_ = std::make_unique<QZWritePlugIn>(nullptr, nullptr, nullptr, resources_.get(), kBase);
    area_->SetDocument(document_.get());
    virtualClock_ = VirtualClockOn();
    UseVirtualClock(true);
  }
  void TearDown() override {
    UseVirtualClock(virtualClock_);
    area_.reset();
    SetQZWriteTextSource(nullptr, 0);
    resources_.reset();
    FormDialogTest::TearDown();
  }

  // A new document of the text for the area (the fixture's Load adds to
  // what a document holds).
  void Fresh(const std::u16string& text) {
    area_->SetDocument(nullptr);
    NewDocument();
    area_->SetDocument(document_.get());
    Load(text);
  }
  static Point HitPoint(const char* form, const Hit& hit) {
    if (hit.row == 0) return ObjectPoint(form, hit.object);
    const Point first = FirstRowPoint(form, hit.object);
    return Point{int16_t(first.v + (hit.row - 1) * kRowHeight), first.h};
  }
  // The hits queued, then the command or the dialog run.
  template <typename Run>
  static auto Scripted(const char* form, const std::vector<Hit>& hits, Run run) {
    std::vector<Point> points;
    for (const Hit& hit : hits) points.push_back(HitPoint(form, hit));
    InputScript script;
    MenuResponder menus;
    for (size_t i = 0; i < hits.size(); ++i) {
      if (hits[i].item != 0) menus.ChoosePopUpItem(hits[i].item);
      script.Click(points[i].h, points[i].v);
    }
    return run();
  }
  // The current text's field object at its start, read through the
  // engine's readers (the whole text selected), the selection kept.
  uint16_t DateFormatAtStart() {
    QZWriteEngine* engine = document_->GetCurrent();
    engine->SetSelection(0, engine->GetLength());
    uint16_t format = 0xFFFF;
    engine->GetDateTimeFormatAtSelection(&format);
    return format;
  }
  uint32_t PageWordAtStart() {
    QZWriteEngine* engine = document_->GetCurrent();
    engine->SetSelection(0, engine->GetLength());
    uint32_t word = 0;
    engine->GetPageNumberWordAtSelection(&word);
    return word;
  }
  // The stored document, stamped at one fixed time (a dialog's waits move
  // the clock on).
  qzwrite_test::Bytes Stamped() {
    SetVirtualUnixTime(1798675200);
    return Native();
  }
  static std::string Plain(const std::u16string& text) { return std::string(text.begin(), text.end()); }
  static std::string DateTimeText(int16_t dateFormat, int16_t timeFormat, int32_t seconds) {
    VDateRecord date{};
    int32_t now = 0;
    QZWriteTodayAndNow(&date, &now);
    VStr<255> text;
    QZWriteFormatDateTime(date, seconds, dateFormat, timeFormat, &text);
    return Plain(QZWriteStringText(text));
  }
  static int32_t Now() {
    VHour now(0);
    now.SetToNow();
    return now.GetTime();
  }

  bool virtualClock_ = false;
  std::unique_ptr<VResFile> resources_;
  std::unique_ptr<QZWritePlugIn> area_;
};

// The area's insert date or time command: what each choice inserts, and a
// cancel or no choice at all leaving the document as it was.
TEST_F(QZWriteInsertDialogsTest, DateAndTimeChoicesInsertTextOrAnUpdatingObject) {
  struct Case {
    const char* what;
    std::vector<Hit> hits;
    bool accepted;
    int16_t dateFormat, timeFormat;  // of the text inserted
    uint16_t object;                 // the object's format word, 0: none
  } cases[] = {
      {"both lists on item 1", {{"ListDate", 1}, {"ListHour", 1}, {"butOK"}}, true, 0, 0, 0},
      {"as it opens: date format 5", {{"butOK"}}, true, 5, 0, 0},
      {"date only", {{"ListDate", 2}, {"ListHour", 1}, {"butOK"}}, true, 1, 0, 0},
      {"time only", {{"ListDate", 1}, {"ListHour", 3}, {"butOK"}}, true, 0, 2, 0},
      {"both", {{"ListDate", 3}, {"ListHour", 4}, {"butOK"}}, true, 2, 3, 0},
      {"updating object", {{"ListDate", 4}, {"ListHour", 2}, {"chkAutoUpdate"}, {"butOK"}}, true, 0, 0, 0x0301},
      {"box ticked twice", {{"ListDate", 2}, {"chkAutoUpdate"}, {"chkAutoUpdate"}, {"butOK"}}, true, 1, 0, 0},
      {"cancelled", {{"ListDate", 2}, {"butCancel"}}, false, 0, 0, 0},
      {"no input", {}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(u"");
    const qzwrite_test::Bytes before = Stamped();
    document_->SetHostFlag(!c.accepted);
    const int32_t from = Now();
    Scripted("wrInsertDateTime", c.hits, [&] {
      area_->RunAreaCommand(401);
      return 0;
    });
    const int32_t to = Now();
    EXPECT_EQ(document_->GetHostFlag(), c.accepted);
    const std::string body = Plain(BodyText());
    if (!c.accepted) {
      EXPECT_EQ(Stamped(), before);
      continue;
    }
    EXPECT_EQ(DateFormatAtStart(), c.object != 0 ? c.object : 0x0500);
    if (c.dateFormat == 0 && c.timeFormat == 0) {
      EXPECT_EQ(body, "");
      continue;
    }
    // The time is the one of the dialog's opening, between the two reads.
    bool found = false;
    for (int32_t s = from; s <= to && !found; ++s) found = body == DateTimeText(c.dateFormat, c.timeFormat, s);
    EXPECT_TRUE(found) << body;
    ASSERT_FALSE(body.empty());
    EXPECT_NE(body.front(), ' ');
    EXPECT_NE(body.back(), ' ');
  }
}

// A date-time object at the selection's start opens the dialog on its
// formats, with the preview of both.
class DateTimeProbe : public QZWriteInsertDateTimeDialog {
 public:
  using QZWriteInsertDateTimeDialog::QZWriteInsertDateTimeDialog;
  int32_t dateItem = -1, timeItem = -1;
  std::string preview;

 protected:
  bool LoadValues() override {
    const bool answer = QZWriteInsertDateTimeDialog::LoadValues();
    if (dateItem < 0) {
      dateItem = GetObjectLong("ListDate");
      timeItem = GetObjectLong("ListHour");
      VStr<255> text;
      GetObjectText("vPreview", &text);
      const std::u16string units = QZWriteStringText(text);
      preview.assign(units.begin(), units.end());
    }
    return answer;
  }
};

TEST_F(QZWriteInsertDialogsTest, TheDialogOpensOnTheFormatsOfTheObjectAtTheSelection) {
  Fresh(u"");
  QZWriteEngine* engine = document_->GetCurrent();
  VDateRecord date{};
  int32_t seconds = 0;
  QZWriteTodayAndNow(&date, &seconds);
  document_->RelayoutBefore();
  ASSERT_EQ(engine->InsertDateTimeObject(date, seconds, 0x0302), 0);
  document_->RelayoutAfter();
  EXPECT_EQ(DateFormatAtStart(), 0x0302);
  uint16_t format = 0;
  engine->GetDateTimeFormatAtSelection(&format);
  DateTimeProbe dialog(area_.get(), document_.get(), format);
  InputScript none;
  EXPECT_FALSE(dialog.DoModal(0));
  EXPECT_EQ(dialog.dateItem, 4);
  EXPECT_EQ(dialog.timeItem, 3);
  VStr<255> expected;
  dialog.GetPreview(&expected);
  const std::string text = Plain(QZWriteStringText(expected));
  EXPECT_EQ(dialog.preview, text);
  EXPECT_EQ(text, DateTimeText(3, 0, 0) + " " + DateTimeText(0, 2, dialog.GetSeconds()));
}

// The page-number word: its style and count bit shown, the choices read
// back with the other bits kept, and the object the area inserts.
class PageNumberProbe : public QZWriteInsertPageNumberDialog {
 public:
  using QZWriteInsertPageNumberDialog::QZWriteInsertPageNumberDialog;
  int32_t style = -1, kind = -1;

 protected:
  bool LoadValues() override {
    const bool answer = QZWriteInsertPageNumberDialog::LoadValues();
    style = GetObjectLong("droFormat");
    kind = GetObjectLong("droNumberOrTotal");
    return answer;
  }
};

TEST_F(QZWriteInsertDialogsTest, PageNumberWordsOpenOnTheirStyleAndKindAndKeepTheOtherBits) {
  struct Case {
    const char* what;
    uint32_t word;
    std::vector<Hit> hits;
    int32_t style, kind;  // shown on opening
    bool accepted;
    uint32_t value;       // read back
  } cases[] = {
      {"page count, lower roman", 0x30000101u, {{"butOK"}}, 4, 2, true, 0x30000101u},
      {"to upper letters and the number", 0x30000101u, {{"droFormat", 0, 3}, {"droNumberOrTotal", 0, 1}, {"butOK"}},
       4, 2, true, 0x20000100u},
      {"decimal number to the count", 0u, {{"droNumberOrTotal", 0, 2}, {"butOK"}}, 1, 1, true, 1u},
      {"upper roman", 0x40000000u, {{"droFormat", 0, 5}, {"butOK"}}, 5, 1, true, 0x40000000u},
      {"cancelled", 0x10000000u, {{"droFormat", 0, 5}, {"butCancel"}}, 2, 1, false, 0x10000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageNumberProbe dialog(area_.get(), c.word);
    EXPECT_EQ(Scripted("wrInsertPageNumber", c.hits, [&] { return dialog.DoModal(0); }), c.accepted);
    EXPECT_EQ(dialog.style, c.style);
    EXPECT_EQ(dialog.kind, c.kind);
    EXPECT_EQ(dialog.GetValue(), c.value);
  }
}

TEST_F(QZWriteInsertDialogsTest, ThePageNumberCommandInsertsTheChosenObjectOrNothing) {
  // On an empty text: a decimal page count.
  Fresh(u"");
  Scripted("wrInsertPageNumber", {{"droNumberOrTotal", 0, 2}, {"butOK"}}, [&] {
    area_->RunAreaCommand(402);
    return 0;
  });
  EXPECT_TRUE(document_->GetHostFlag());
  EXPECT_EQ(PageWordAtStart(), 1u);
  // On that object: the dialog opens on it; the new one replaces it.
  Scripted("wrInsertPageNumber", {{"droFormat", 0, 2}, {"butOK"}}, [&] {
    area_->RunAreaCommand(402);
    return 0;
  });
  EXPECT_EQ(PageWordAtStart(), 0x10000001u);
  EXPECT_EQ(document_->GetCurrent()->GetLength(), 1);
  // Cancelled: nothing changes and the flag is cleared.
  const qzwrite_test::Bytes before = Stamped();
  Scripted("wrInsertPageNumber", {{"droFormat", 0, 5}, {"butCancel"}}, [&] {
    area_->RunAreaCommand(402);
    return 0;
  });
  EXPECT_FALSE(document_->GetHostFlag());
  EXPECT_EQ(Stamped(), before);
}

}  // namespace qzwrite_insert_dialogs_test

// The mail merge table dialog over the query tests' database (People and
// Notes) through the program's host chain: the tables' names the host
// lists, the chosen one found by name, its selection counted.
namespace qzwrite_mailing_dialog_test {

using qzwrite_form_dialogs::FormEntry;

// The database fixture, run inside the dialogs' fixture.
struct MailingDatabase : QueriesTest {
  using QueriesTest::kNotes;
  using QueriesTest::kPeople;
  using QueriesTest::LoadPeople;
  using QueriesTest::SelectRecords;
  using QueriesTest::SetUp;
  using QueriesTest::TearDown;
  void TestBody() override {}
};

// The host's query empties the selection it is asked about (this host has
// no query dialog of its own); the rest goes to the program's call-back.
int gMailingQueries = 0;
void MailingHostEntry(int16_t code, EntryParamBlock* block) {
  if ((code < 0 ? -code : code) == EX_SELECTION_QUERY) {
    ++gMailingQueries;
    EXPECT_EQ(SetSelectionSize(block->first, 0), 0);
    return;
  }
  HostEntryDispatch(code, block);
}

class MailingProbe : public QZWriteMailingDialog {
 public:
  using QZWriteMailingDialog::QZWriteMailingDialog;
  std::vector<std::string> tables;

 protected:
  bool LoadValues() override {
    for (int32_t item = 1; item <= 4; ++item) {
      VStr<255> name;
      GetObjectItemText("ListTables", item, &name);
      if (name.GetLength() == 0) break;
      const std::u16string units = QZWriteStringText(name);
      tables.emplace_back(units.begin(), units.end());
    }
    return QZWriteMailingDialog::LoadValues();
  }
};

class QZWriteMailingDialogTest : public qzwrite_form_dialogs::FormDialogTest {
 protected:
  std::vector<FormEntry> Forms() const override { return {{12162, "wrMailing"}}; }
  void SetUp() override {
    FormDialogTest::SetUp();
    if (HasFatalFailure()) return;
    database_.SetUp();
    if (HasFatalFailure()) return;
    database_.LoadPeople(3);
    gHostEntry = MailingHostEntry;
    gMailingQueries = 0;
  }
  void TearDown() override {
    UserStructureView.clear();
    database_.TearDown();
    FormDialogTest::TearDown();
  }
  MailingDatabase database_;
};

TEST_F(QZWriteMailingDialogTest, TheHostsTablesAreListedAndTheChosenSelectionCounted) {
  constexpr int16_t kPeople = MailingDatabase::kPeople, kNotes = MailingDatabase::kNotes;
  const Point second = [] {
    Point p = FirstRowPoint("wrMailing", "ListTables");
    p.v = int16_t(p.v + 13);
    return p;
  }();
  struct Case {
    const char* what;
    std::vector<int32_t> people;  // People's selection
    bool view;                    // the user's view shows Notes first
    std::vector<Point> hits;
    bool accepted;
    int16_t table;
    int32_t records;
    int queries;
  } cases[] = {
      {"the first table as it opens", {0, 1, 2}, false, {ObjectPoint("wrMailing", "butOK")}, true, kPeople, 3, 0},
      {"the second table", {0, 1, 2}, false, {second, ObjectPoint("wrMailing", "butOK")}, true, kNotes, 0, 0},
      {"a first table without records", {}, false, {ObjectPoint("wrMailing", "butOK")}, true, kPeople, 0, 0},
      {"a query that empties the selection", {0, 2}, false,
       {ObjectPoint("wrMailing", "butFind"), ObjectPoint("wrMailing", "butOK")}, true, kPeople, 0, 1},
      {"a sort keeps the count", {0, 2}, false,
       {ObjectPoint("wrMailing", "butSort"), ObjectPoint("wrMailing", "butOK")}, true, kPeople, 2, 0},
      {"the view's second table is People", {1}, true, {second, ObjectPoint("wrMailing", "butOK")}, true, kPeople, 1,
       0},
      {"cancelled", {0}, false, {ObjectPoint("wrMailing", "butCancel")}, false, kPeople, 1, 0},
  };
  std::vector<std::string> physical;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailingDatabase::SelectRecords(c.people);
    UserStructureView.clear();
    if (c.view) UserStructureView = {{kNotes, false, {2}}, {kPeople, true, {}}};
    gMailingQueries = 0;
    MailingProbe dialog(nullptr);
    InputScript script;
    for (const Point& p : c.hits) script.Click(p.h, p.v);
    EXPECT_EQ(dialog.DoModal(0), c.accepted);
    EXPECT_EQ(script.CancelsTyped(), 0);
    ASSERT_EQ(dialog.tables.size(), 2u);
    // The view lists Notes before People.
    if (physical.empty()) physical = dialog.tables;
    const std::vector<std::string> listed =
        c.view ? std::vector<std::string>{physical[1], physical[0]} : physical;
    EXPECT_EQ(dialog.tables, listed);
    EXPECT_EQ(dialog.GetTable(), c.table);
    EXPECT_EQ(dialog.GetRecordCount(), c.records);
    EXPECT_EQ(gMailingQueries, c.queries);
  }
}

}  // namespace qzwrite_mailing_dialog_test
