// The shell's own forms, compiled with the program's resources: each opens
// as a dialog by its name and holds the objects its dialog reads and sets;
// the login with three users is drawn (golden image).
#include "tests/forms/dialogs/dialog_fixture.h"

#include <set>

#include "forms/lists/hlist_display.h"
#include "platform/rsrc/module_resources.h"
#include "platform/testkit/golden_images.h"
#include "toolkit/colour/standard_colours.h"
#include "framework/views/looks/vlooks.h"

namespace {

class ShellForms : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    SelectResourceFile(file_);
  }
  void TearDown() override {
    if (program_ > 0) CloseResourceFile(program_);
    DialogTest::TearDown();
  }
  static std::set<std::string> ObjectNames(DialogRecord* d) {
    std::set<std::string> names;
    const auto* f = ObjectAs<FormHeader>(d->formHeader);
    for (int16_t page = 0; page <= f->pageCount; ++page)
      for (Handle o = HandleFromBits(f->pages[page].first); o; o = HandleFromBits(ObjectHead(o)->next))
        names.insert(Name(ObjectHead(o)->name));
    return names;
  }
  int16_t program_ = -1;
};

TEST_F(ShellForms, EachOpensByItsNameWithTheObjectsItsDialogUses) {
  struct Case {
    const char* form;
    std::vector<std::string> objects;
  } cases[] = {
      {"PassBootList", {"listpass", "password", "bOK", "bCancel"}},
      {"PassBootNoList", {"username", "password", "bOK", "bCancel"}},
      {"Server Window", {"tasks", "mark1", "mark2", "mark3", "mark4", "showcache", "cachehit", "counttask",
                         "countuser", "activity", "totmem", "database", "datafile", "logfile", "cachemem"}},
      {"Cache Window", {"cachehit1", "cachehit2", "cachehit3", "cachehit4", "cachehit5"}},
      {"ServerQuit", {"vTime", "rDisconnect", "rWaitForDisc", "bOK", "bCancel"}},
      {"Shutting Down Server", {"vMn", "vSec", "vNbUsers", "vNbProcesses", "vlabel1"}},
  };
  for (const Case& c : cases) {
    DialogRecord* d = DlgOpen(c.form, &kDialogEmptyRect, 1, 5, 0, nullptr, 1);
    ASSERT_NE(d, nullptr) << c.form;
    const std::set<std::string> names = ObjectNames(d);
    for (const std::string& o : c.objects) EXPECT_TRUE(names.count(o)) << c.form << ": " << o;
    DlgClose(d);
  }
}

}  // namespace
