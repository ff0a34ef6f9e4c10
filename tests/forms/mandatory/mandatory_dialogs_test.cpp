// The program's forms of the mandatory-field dialogs, run through the real
// form dialogs: each opens by its name with the objects its callers set,
// the question and the alerts answer as the keys choose, and the question
// is drawn (golden image).
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "forms/mandatory/mandatory_fields.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/runtime/form_geometry.h"
#include "foundation/text/alerts.h"
#include "platform/qd/port.h"
#include "platform/testkit/golden_images.h"
#include "tests/forms/dialogs/program_forms_fixture.h"
#include "tests/framework/core/object/framework_memory.h"

namespace {

const char* const kMandatoryForms[] = {"CreateLinkedRecord", "attention", "areyousur"};

// The folder is found by cutting this source's path at its last slash, so
// ".../mandatory/mandatory_dialogs_test.cpp" gives ".../mandatory/golden". The path is the one the
// compiler was given; a relative one resolves against the working directory.
std::string MandatoryGoldenFolder() {
  const std::string file = __FILE__;
  return file.substr(0, file.rfind('/')) + "/golden";
}

class MandatoryDialogs : public ProgramFormsTest {
 protected:
  MandatoryDialogs() : ProgramFormsTest(std::vector<std::string>(std::begin(kMandatoryForms), std::end(kMandatoryForms))) {}

  void SetUp() override {
    ProgramFormsTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the failure has to
    // be looked for here before going on.
    if (HasFatalFailure()) return;
    // The form dialogs of the shell, with a screen.
    static ShellDialogServices services{};
    // The table is static because its address is installed below and has to outlive SetUp. Copying
    // the base table again for each test keeps changes from an earlier test out of it.
    services = DialogServices();
    services.DlgNew = DlgNew;
    services.DlgSetText = DlgSetText;
    // The lambdas hold no captures, so they convert to plain function pointers; they bridge the
    // FormDialog of the services and the DialogRecord pointer of the dialog calls.
    services.DlgOpen = [](const char* form, const Rect* rect, int16_t type, int16_t definition, int16_t closeBox,
                          DialogRecord* record, int16_t hidden) -> FormDialog {
      return DlgOpen(form, rect, type, definition, closeBox, record, hidden);
    };
    services.DlgModalDialog = [](FormDialog dialog, StringPtr hit, uint8_t* cancelled, void* filter) -> int16_t {
      return DlgModalDialog(static_cast<DialogRecord*>(dialog), hit, cancelled, filter);
    };
    services.DlgClose = [](FormDialog dialog) { DlgClose(static_cast<DialogRecord*>(dialog)); };
    services.DlgFreeRecord = DlgFreeRecord;
    services.GetProcessFields = [](ProcessFields* f) {
      *f = ProcessFields{};
      f->number = 1;
      f->noDialog = 0;
    };
    InstallShellDialogServices(&services);
    // Counted last, so that handles still held by the steps above belong to the baseline.
    handles_ = LiveHandleCount();
  }
};

TEST_F(MandatoryDialogs, EachFormOpensByItsNameWithTheObjectsItsCallersUse) {
  struct Case {
    const char* form;
    std::vector<std::string> objects;
  } cases[] = {
      {"CreateLinkedRecord", {"mess0", "bOK", "bCancel"}},
      {"attention", {"mess0", "bOK"}},
      {"areyousur", {"bOK", "bCancel"}},
  };
  for (const Case& c : cases) {
    DialogRecord* d = DlgOpen(c.form, &kDialogEmptyRect, 1, 5, 0, nullptr, 1);
    ASSERT_NE(d, nullptr) << c.form;
    const std::set<std::string> names = ObjectNames(d);
    // Only the listed names are required; a form with further objects still passes.
    for (const std::string& o : c.objects) EXPECT_TRUE(names.count(o)) << c.form << ": " << o;
    DlgClose(d);
  }
}

TEST_F(MandatoryDialogs, TheQuestionAndTheConfirmationAnswerAsTheKeysChoose) {
  // Keys are given before each call, because the dialog runs and is answered inside it: "a" leads
  // to true, "c" to false.
  Keys("a");
  EXPECT_TRUE(AskCreateLinkedRecord(3));
  Keys("c");
  EXPECT_FALSE(AskCreateLinkedRecord(3));
  Keys("a");
  EXPECT_TRUE(AreYouSure());
  Keys("c");
  EXPECT_FALSE(AreYouSure());
  Keys("a");
  AlertDialog(reinterpret_cast<ConstStringPtr>("\x05" "Hello"));
}

class MandatoryDialogDrawing : public MandatoryDialogs {
 protected:
  void SetUp() override {
    MandatoryDialogs::SetUp();
    StartProgramDrawing();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the drawing ends before the base fixture is torn down.
    EndGraphics();
    MandatoryDialogs::TearDown();
  }
  // As a member it exists before SetUp runs and until after TearDown.
  FrameworkMemory memory_;
};

TEST_F(MandatoryDialogDrawing, TheQuestionNamesTheTableAndTheAlertWrapsItsMessage) {
  struct Case {
    const char* form;
    std::string text;
    const char* golden;
  } cases[] = {
      {"CreateLinkedRecord", "Towns", "create_linked_record"},
      {"attention", "A value is required in the field \"Child\" of the subtable Kids.", "missing_value_alert"},
  };
  for (const Case& c : cases) {
    Str255 text;
    // A Str255 starts with its length byte: "Towns" is stored as 5 followed by its letters from
    // index 1, so a text may have at most 255 bytes.
    text[0] = uint8_t(c.text.size());
    std::memcpy(text + 1, c.text.data(), c.text.size());
    // The record is made before the form is opened so that "mess0" already has its text; DlgOpen
    // must then answer this same record.
    DialogRecord* d = DlgNew();
    DlgSetText(d, "mess0", text);
    ASSERT_EQ(DlgOpen(c.form, &WideOpenRect, 1, 5, 0, d, 0), d) << c.form;
    SetCurrentPort(&d->window->port);
    DlgRedraw(d);
    // Compared before DlgClose, while the window whose port holds the drawn pixels is still open.
    EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&d->window->port), MandatoryGoldenFolder(), QZ_FORMS_IMAGES,
                                       c.golden, testkit::GoldenOptions{8, 40}));
    DlgClose(d);
  }
}

}  // namespace
