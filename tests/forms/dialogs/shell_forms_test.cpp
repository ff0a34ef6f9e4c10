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
#include "platform/qd/port.h"
#include "platform/tbx/controls.h"
#include "tests/framework/core/object/framework_memory.h"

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
    // The program's file may stay open for later tests: what the forms
    // loaded from it goes back first.
    for (const char* name : {"\x0c" "PassBootList", "\x0e" "PassBootNoList", "\x0d" "Server Window",
                             "\x0c" "Cache Window", "\x0a" "ServerQuit", "\x14" "Shutting Down Server"})
      if (Handle h = FetchNamedResource(FourCC("FOQZ"), reinterpret_cast<ConstStringPtr>(name))) ReleaseResourceData(h);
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

// Drawn as the program draws it: the run time's drawing steps, the objects by kind.
class ShellFormDrawing : public ShellForms {
 protected:
  void SetUp() override {
    ShellForms::SetUp();
    StartGraphics();
    InitStandardColours();
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    FillFormDrawingHandlers(&run);
    run.drawFormObjects = [](Handle objects, FormWindow* form) {
      DrawFormObjects(nullptr, nullptr, objects, true, true, form, false, nullptr);
    };
    InstallFormRunHandlers(&run);
  }
  void TearDown() override {
    EndGraphics();  // the looks live in this test's pool
    ShellForms::TearDown();
  }
  ::testing::AssertionResult Golden(DialogRecord* d, const char* name) {
    return testkit::MatchesGolden(*PortSurface(&d->window->port), QZ_DIALOGS_GOLDEN, QZ_FORMS_IMAGES, name,
                                  testkit::GoldenOptions{8, 40});
  }
  FrameworkMemory memory_;
};

TEST_F(ShellFormDrawing, LoginWithThreeUsers) {
  HList users{};
  HListInit(&users, 0, 255);
  users.minRowHeight = 18;
  users.fontNumber = 21;
  users.fontSize = 12;
  for (const char* name : {"Administrator", "Designer", "Guest"}) {
    Str255 text;
    text[0] = uint8_t(std::strlen(name));
    std::memcpy(text + 1, name, text[0]);
    HListAppendItem(&users, text, 0, 0, 0, 0, 1, 0, 0, &users.firstItem, &users.lastItem);
  }
  DialogRecord* d = DlgNew();
  TaggedValue list{};
  list.tag = kTagLongint;
  SetValueLongint(&list, int32_t(users.token));
  InsertVariable(&d->variables, 1, reinterpret_cast<ConstStringPtr>("\x08" "listpass"), &list);
  ASSERT_EQ(DlgOpen("PassBootList", &kDialogEmptyRect, 1, 5, 0, d, 0), d);
  Handle object = FindFormObjectByName(d->objects, reinterpret_cast<ConstStringPtr>("\x08" "listpass"));
  ASSERT_NE(object, nullptr);
  // The list as the run time sets it up in its window.
  SetCurrentPort(&d->window->port);
  users.objectRect = ObjectHead(object)->rect;
  HListPrepareDisplay(&users, 0, nullptr, nullptr, 0, nullptr);
  HListSelectItem(&users, users.firstItem, false, 0);
  DlgRedraw(d);
  EXPECT_TRUE(Golden(d, "pass_boot_list"));
  if (ControlHandle bar = reinterpret_cast<ControlHandle>(users.scrollBar)) DisposeControlRecord(bar);
  users.scrollBar = nullptr;
  DlgClose(d);
  HListDispose(&users);
}

}  // namespace
