// The login dialog (72) as the program runs it: the database's forms
// "Login" and "LoginList", made by the form compiler, in the resource file
// beside the structure; the command opens, drives and closes them through
// the host's own dialog codes and the forms' run time, with clicks and keys
// fed to the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables_entries.h"
#include "forms/runtime/form_host.h"
#include "foundation/memory/array_elements.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/text/dialog_services.h"
#include "framework/core/host/entry_codes.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/layer_start.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/native_windows.h"
#include "plugins/host/callback/dialog_entries.h"
#include "plugins/host/callback/dialog_variable_entries.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/qzopen/commands.h"
#include "plugins/qzopen/qzopen_host.h"
#include "plugins/qzopen/value_storage.h"
#include "shell/wiring/screen_wiring.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/language/interpreter/executor_fixture.h"
#include "toolkit/ports/port_geometry.h"
#include "tools/formcomp/form_compiler.h"

namespace {

constexpr const char* kLoginForm = R"(form "Login" size 320 140
page 0
page 1
  variable "eName" 20 108 36 304 var "vName" type 0
  variable "ePassword" 56 108 72 304 var "vPassword" type 0
  variable "bCancel" 104 136 124 216 var "bCancel" type 2 action 1
  variable "bOK" 104 224 124 304 var "bOK" type 28 action 2
)";

constexpr const char* kLoginListForm = R"(form "Login" size 320 240
page 0
page 1
  variable "lUsers" 20 108 132 304 var "vUserList" type 6
  variable "ePassword" 152 108 168 304 var "vPassword" type 0
  variable "bCancel" 200 136 220 216 var "bCancel" type 2 action 1
  variable "bOK" 200 224 220 304 var "bOK" type 28 action 2
)";

// What the host saw of the form opened: its name and the elements of
// "vUserList" then; run with the dialog once it is open.
std::string gOpenedForm;
int32_t gListed = -1;
std::function<void(intptr_t)> gOpened;

// The code the host refuses (out of memory) from its `gRefusedFrom`th call
// on; none when 0.
constexpr int16_t kRefusal = -108;
int16_t gRefusedCode = 0;
int32_t gRefusedFrom = 1;
int32_t gRefusedCalls = 0;

void Host(int16_t code, EntryParamBlock* b) {
  if (gRefusedCode != 0 && (code == gRefusedCode || code == -gRefusedCode) && ++gRefusedCalls >= gRefusedFrom) {
    b->error = kRefusal;
    return;
  }
  HostEntryDispatch(code, b);
  if ((code == EX_DIALOG_OPEN || code == -EX_DIALOG_OPEN) && b->error == 0 && b->long1 != 0) {
    auto* d = reinterpret_cast<DialogRecord*>(b->long1);
    gOpenedForm.assign(reinterpret_cast<const char*>(d->formName + 1), d->formName[0]);
    EntryParamBlock size{};
    size.long1 = b->long1;
    std::memcpy(size.text2, "vUserList", 10);
    HostEntryDispatch(EX_DIALOG_ARRAY_SIZE, &size);
    gListed = size.error == 0 ? int32_t(size.long2) : -1;
    if (gOpened) gOpened(b->long1);
  }
}

class QZOpenLoginFormTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    const ConstStringPtr path = reinterpret_cast<ConstStringPtr>("\x0B" "C:\\Base.RSR");
    CreateResourceFile(path);
    forms_ = OpenResourceFile(path);
    ASSERT_GT(forms_, 0);
    ASSERT_NO_FATAL_FAILURE(AddForm(30100, "\x05" "Login", kLoginForm));
    ASSERT_NO_FATAL_FAILURE(AddForm(30101, "\x09" "LoginList", kLoginListForm));
    static DialogShellHooks hooks{};
    hooks = DialogShellHooks{};
    hooks.canShowDialogs = [] { return true; };
    InstallDialogShellHooks(&hooks);
    static ShellDialogServices services{};
    services = ShellDialogServices{};
    services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
    InstallShellDialogServices(&services);
    InstallProgramFormHandlers();
    static DialogEntryServices entries{};
    FillDialogEntryServices(&entries);
    InstallDialogEntryServices(&entries);
    InstallDialogVariableEntryFamily(DialogVariableEntry);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.stackSpaceLeft = []() -> int32_t { return 1 << 20; };
    InstallFormShellHooks(&shell);
    qzopen::KeepHost(Host);
  }
  void TearDown() override {
    qzopen::KeepHost(nullptr);
    gOpened = nullptr;
    gRefusedCode = 0;
    ClearValue(&names_);
    if (forms_ > 0) CloseResourceFile(forms_);
    InstallFormShellHooks(nullptr);
    InstallDialogVariableEntryFamily(nullptr);
    InstallDialogEntryServices(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallShellDialogServices(nullptr);
    InstallDialogShellHooks(nullptr);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    ExecutorTest::TearDown();
  }
  static void AddForm(int16_t id, const char* name, const char* text) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileFormText(text, &bytes, &error)) << error;
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    AddResourceEntry(h, FourCC("FOQZ"), id, reinterpret_cast<ConstStringPtr>(name));
  }
  // A text array of the names.
  void Names(std::initializer_list<const char*> listed) {
    ClearValue(&names_);
    const int32_t n = int32_t(listed.size());
    ASSERT_EQ(NewArrayStorage(&names_, kTagTextArray, n, ArrayElementSize(kTagTextArray, 0)), 0);
    SetValueArrayCount(&names_, n);
    int32_t i = 0;
    for (const char* name : listed) {
      TaggedValue v;
      Str255 text;
      text[0] = uint8_t(std::strlen(name));
      std::memcpy(text + 1, name, text[0]);
      qzopen::SetAlphaValue(&v, text);
      ASSERT_EQ(qzopen::StoreArrayElement(&names_, ++i, qzopen::FormatTexts{}, &v), 0);
    }
  }
  // The screen point of an object of an open dialog, `down` pixels below
  // its top when given.
  static Point At(intptr_t dialog, const char* name, int16_t down = -1) {
    auto* d = reinterpret_cast<DialogRecord*>(dialog);
    Rect object, content;
    DlgGetObjectRect(d, name, &object);
    GetPortGlobalRect(&d->window->port, &content);
    const int16_t v = down < 0 ? int16_t((object.top + object.bottom) / 2) : int16_t(object.top + down);
    return Point{int16_t(content.top + v), int16_t(content.left + (object.left + object.right) / 2)};
  }
  // Command 72 with the first parameter; the outputs start as "old".
  int16_t Login(TaggedValue* first) {
    user_[0] = password_[0] = 3;
    std::memcpy(user_ + 1, "old", 3);
    std::memcpy(password_ + 1, "old", 3);
    gOpenedForm.clear();
    gListed = -1;
    void* at[] = {first, user_, password_};
    return qzopen::RunCommand(72, qzopen::Params{at});
  }
  static std::string Of(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

  int16_t forms_ = -1;
  TaggedValue names_{};
  uint8_t user_[256] = {}, password_[256] = {};
};

TEST_F(QZOpenLoginFormTest, TypedPickedOrCancelledAsTheFormsTakeIt) {
  TaggedValue number{};
  number.tag = kTagLongint;
  TaggedValue none{};
  Names({"Ada", "Bob", "Cy"});
  ASSERT_EQ(NewArrayStorage(&none, kTagTextArray, 0, ArrayElementSize(kTagTextArray, 0)), 0);
  InputScript script;
  const auto typeInto = [&](intptr_t d, const char* object, const char* text) {
    const Point p = At(d, object);
    script.Click(p.h, p.v);
    script.Type(text);
  };
  struct Case {
    const char* name;
    TaggedValue* first;
    std::function<void(intptr_t)> answer;
    int16_t result;
    const char* form;
    int32_t listed;
    const char* user;
    const char* password;
  } cases[] = {
      {"typed and Return", &number,
       [&](intptr_t d) {
         typeInto(d, "eName", "ann");
         script.Key(win::VK_TAB);
         script.Type("pw 1");
         script.Key(win::VK_RETURN);
       },
       0, "Login", -1, "ann", "pw 1"},
      {"second name picked, OK clicked", &names_,
       [&](intptr_t d) {
         const Point row = At(d, "lUsers", 24);
         script.Click(row.h, row.v);
         typeInto(d, "ePassword", "pw");
         const Point ok = At(d, "bOK");
         script.Click(ok.h, ok.v);
       },
       0, "LoginList", 3, "Bob", "pw"},
      {"no name picked", &names_,
       [&](intptr_t d) {
         typeInto(d, "ePassword", "pw");
         const Point ok = At(d, "bOK");
         script.Click(ok.h, ok.v);
       },
       0, "LoginList", 3, "", "pw"},
      {"Escape", &names_,
       [&](intptr_t d) {
         typeInto(d, "ePassword", "pw");
         script.Key(win::VK_ESCAPE);
       },
       10147, "LoginList", 3, "", ""},
      {"Cancel clicked after typing", &number,
       [&](intptr_t d) {
         typeInto(d, "eName", "ann");
         typeInto(d, "ePassword", "pw");
         const Point cancel = At(d, "bCancel");
         script.Click(cancel.h, cancel.v);
       },
       10147, "Login", -1, "", ""},
      {"empty array", &none,
       [&](intptr_t d) {
         typeInto(d, "eName", "cy");
         script.Key(win::VK_RETURN);
       },
       0, "Login", -1, "cy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gOpened = c.answer;
    EXPECT_EQ(Login(c.first), c.result);
    EXPECT_EQ(gOpenedForm, c.form);
    EXPECT_EQ(gListed, c.listed);
    EXPECT_EQ(Of(user_), c.user);
    EXPECT_EQ(Of(password_), c.password);
    EXPECT_EQ(DialogNestingDepth, 0);
  }
  EXPECT_EQ(script.CancelsTyped(), 0);
  ClearValue(&none);
}

// Without the form the command opens nothing and leaves nothing behind.
TEST_F(QZOpenLoginFormTest, NoFormLoginIsRefused) {
  CloseResourceFile(forms_);
  forms_ = -1;
  TaggedValue number{};
  number.tag = kTagLongint;
  const int32_t handles = LiveHandleCount();
  EXPECT_EQ(Login(&number), 10143);
  EXPECT_EQ(Of(user_), "");
  EXPECT_EQ(Of(password_), "");
  EXPECT_EQ(gOpenedForm, "");
  EXPECT_EQ(LiveHandleCount(), handles);
}

// A dialog call the host refuses fails the command: before the form opens
// the dialog cannot be shown (10143), nothing is left open and the record
// made for it goes; a password the host would not wipe from the open form
// is not handed out, and the command answers the host's error. No refusal
// leaves a handle behind.
TEST_F(QZOpenLoginFormTest, ARefusedDialogCallFailsTheLogin) {
  TaggedValue number{};
  number.tag = kTagLongint;
  Names({"Ada", "Bob"});
  InputScript script;
  const auto typed = [&](intptr_t d) {
    const Point p = At(d, "eName");
    script.Click(p.h, p.v);
    script.Type("ann");
    script.Key(win::VK_TAB);
    script.Type("pw");
    script.Key(win::VK_RETURN);
  };
  struct Case {
    const char* name;
    int16_t code;
    int32_t from;
    TaggedValue* first;
    int16_t result;
    const char* form;
  } cases[] = {
      {"no dialog record", EX_DIALOG_NEW, 1, &number, 10143, ""},
      {"name variable", EX_DIALOG_TEXT_SET, 1, &number, 10143, ""},
      {"password variable", EX_DIALOG_TEXT_SET, 2, &number, 10143, ""},
      {"no name list", EX_DIALOG_STRING_ARRAY_NEW, 1, &names_, 10143, ""},
      {"second name", EX_DIALOG_ARRAY_TEXT_SET, 2, &names_, 10143, ""},
      {"password not wiped", EX_DIALOG_TEXT_SET, 3, &number, kRefusal, "Login"},
  };
  // The first dialog shown makes what the toolbox keeps until it stops (the
  // system cursors among them): one login first, so that each case counts
  // only the handles it leaves behind.
  gOpened = typed;
  ASSERT_EQ(Login(&number), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRefusedCode = c.code;
    gRefusedFrom = c.from;
    gRefusedCalls = 0;
    gOpened = typed;
    const int32_t handles = LiveHandleCount();
    EXPECT_EQ(Login(c.first), c.result);
    EXPECT_EQ(gOpenedForm, c.form);
    EXPECT_EQ(Of(user_), "");
    EXPECT_EQ(Of(password_), "");
    EXPECT_EQ(DialogNestingDepth, 0);
    EXPECT_EQ(LiveHandleCount(), handles);
  }
}

}  // namespace
