// Dialog tests' fixture: a fresh layer and sandbox, a resource file of
// compiled test forms made current, the preferences file as the auxiliary
// resource file, a screen of 800 by 600, and a shell whose menu bar notes
// every dimming. Keys posted to the queue drive the forms run time's actions:
// 'a' accepts, 'c' cancels, 'r' grows the window by 10 pixels, 'h' sets the
// hit name "bOther".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "tests/forms/form_internals.h"
#include "foundation/resources/file_location_paths.h"
#include "foundation/resources/preferences_file.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/window_placement.h"
#include "framework/root/vmem_pool.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/events.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/sandbox.h"
#include "platform/ui/native_windows.h"
#include "toolkit/ports/port_geometry.h"
#include "tools/formcomp/form_compiler.h"

class DialogTest : public SandboxTest {
 protected:
  static inline std::vector<std::string> menuCalls;
  static inline bool screen = true;

  // Where an object of the form is on the screen when its dialog opens
  // (opened and closed again to read it); empty when the form does not open.
  static Rect ObjectOnScreen(const char* form, const char* object) {
    DialogRecord* d = DlgOpen(form, &kDialogEmptyRect, 1, 0, 0, nullptr, 0);
    EXPECT_NE(d, nullptr) << form;
    if (!d) return Rect{0, 0, 0, 0};
    Rect r{}, content{};
    DlgGetObjectRect(d, object, &r);
    GetPortGlobalRect(&d->window->port, &content);
    DlgClose(d);
    return Rect{int16_t(content.top + r.top), int16_t(content.left + r.left), int16_t(content.top + r.bottom),
                int16_t(content.left + r.right)};
  }

  void SetUp() override {
    gMemPool = &pool_;
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    menuCalls.clear();
    screen = true;
    FrameKeepsToolbar = 0;
    const ConstStringPtr name = reinterpret_cast<ConstStringPtr>("\x0d" "C:\\Forms.rsrc");
    CreateResourceFile(name);
    file_ = OpenResourceFile(name);
    ASSERT_GT(file_, 0);
    SelectResourceFile(file_);
    CreateResourceFile(reinterpret_cast<ConstStringPtr>("\x0c" "C:\\Prefs.RSR"));
    ASSERT_EQ(FileSpecFromPath("C:\\Prefs.RSR", &PrefsFileSpec), 0);
    InstallHooks();
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(DialogNestingDepth, 0);
    EXPECT_EQ(ModelessDialogs, nullptr);
    ClearVariableTable(&CurrentLanguageState()->variables);
    CloseResourceFile(file_);  // frees the test's resources
    EXPECT_EQ(LiveHandleCount(), handles_);  // every dialog's form, window and variables freed
    FrameKeepsToolbar = 1;
    InstallDialogShellHooks(nullptr);
    InstallShellDialogServices(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    gMemPool = nullptr;
  }

  static void InstallHooks() {
    static DialogShellHooks hooks{};
    hooks = DialogShellHooks{};
    hooks.canShowDialogs = [] { return screen; };
    static int bar = 0;
    hooks.retainMenuBar = [] { return static_cast<void*>(&bar); };
    hooks.releaseMenuBar = [](void*) {};
    hooks.barHasMenu = [](void*, int16_t menu) { return menu == 259; };
    hooks.disableAllExcept = [](void*, int16_t menu) { menuCalls.push_back("dim except " + std::to_string(menu)); };
    hooks.enableAll = [](void*) { menuCalls.push_back("undim"); };
    InstallDialogShellHooks(&hooks);
    static ShellDialogServices services{};
    services = ShellDialogServices{};
    services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
    InstallShellDialogServices(&services);
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    run.key = [](FormEventContext* c) {
      FormWindow* form = c->formWindow;
      switch (uint8_t(c->event->message & 0xFF)) {
        case 'a': FormAcceptEntry(form); break;
        case 'c': FormCancelEntry(form); break;
        case 'r': ResizeWindowRecord(form->window, int16_t(form->window->port.portRect.right + 10),
                                     form->window->port.portRect.bottom, false); break;
        case 'h': std::memcpy(form->objectName, "\x06" "bOther", 7); break;
        default: break;
      }
    };
    InstallFormRunHandlers(&run);
  }

  // Compiles the form text and stores it as 'FOQZ' id under its name.
  void AddForm(int16_t id, const char* name, const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(CompileFormText(text, &bytes, &error)) << error;
    AddBytes(FourCC("FOQZ"), id, name, bytes);
  }
  void AddBytes(ResType type, int16_t id, const char* name, const std::vector<uint8_t>& bytes) {
    Handle h = AllocHandle(int32_t(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    Str255 pname;
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    const int16_t current = CurrentResourceFile();
    SelectResourceFile(file_);
    AddResourceEntry(h, type, id, pname);
    SelectResourceFile(current);
  }
  // Keys for the run time's actions, taken by the next waits.
  static void Keys(const char* keys) {
    for (const char* k = keys; *k; ++k) ASSERT_EQ(0, PostEventRecord(kKeyDown, KeyMessage(uint8_t(*k), 0)));
  }
  static Rect GlobalContent(DialogRecord* d) {
    Rect r;
    GetPortGlobalRect(&d->window->port, &r);
    return r;
  }
  static std::string Name(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

  VMemPool pool_;
  int16_t file_ = -1;
  int32_t handles_ = 0;
};
