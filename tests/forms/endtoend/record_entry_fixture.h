// A record entered by a user, end to end: a method run by the interpreter
// calls ADD RECORD (or MODIFY RECORD) through the command library, whose
// record window service is the forms' own (as the program installs it);
// the window shows the table's default input form, authored here and
// stored in the structure, through the program's form handlers; the user
// is the scripted keyboard and mouse on the virtual clock. The shell's
// alerts and dialogs are the entry check fixture's recording shell.
//
// The input form of Entries (resource 9101, page 1), top to bottom:
//   Name  (field 1, alpha)              Day  (field 5, date)
//   bSet  (button, its method sets [Entries]Code to "Pressed")
//   Free  (field 12, choice list 600: the picker "GetEnumList" opens on entry)
//   vPick (drop-down list of choice list 601; its method copies the choice
//          into [Entries]Memo)
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/higher_services.h"
#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "forms/loading/form_loading.h"
#include "forms/model/object_options.h"
#include "forms/opening/form_opening.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_values.h"
#include "forms/runtime/form_window.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/date_text.h"
#include "framework/root/vmem_pool.h"
#include "framework/views/looks/vlooks.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/tokens/method_store.h"
#include "language/variables/runtime_error.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/forms/method_lines.h"
#include "toolkit/colour/standard_colours.h"

class RecordEntry : public EntryCheckTest {
 protected:
  static constexpr int16_t kFormResource = 9101;
  static constexpr int16_t kPickerList = 600;
  static constexpr int16_t kDropDownList = 601;
  // The database's accept key in these tests: command-S (the layer's
  // control key is the command key); cancel is Escape.
  static constexpr uint16_t kAcceptCharacter = 's';

  // Where an object of the form lies (form coordinates).
  static constexpr Rect kNameRect{10, 10, 30, 200};
  static constexpr Rect kDayRect{40, 10, 60, 200};
  static constexpr Rect kButtonRect{70, 10, 90, 120};
  static constexpr Rect kFreeRect{100, 10, 120, 200};
  static constexpr Rect kPickRect{130, 10, 150, 200};

  void SetUp() override {
    gMemPool = &pool_;
    EntryCheckTest::SetUp();
    UseVirtualClock(true);
    stack_.clear();
    checks_ = 0;
    atCheck_ = nullptr;
    atOpen_ = nullptr;
    atIdle_ = nullptr;
    atKey_ = nullptr;
    beforeKey_ = nullptr;
    openForm_ = nullptr;
    endings_.clear();
    listToken_ = 0;
    StartGraphics();
    InitStandardColours();
    InstallProgramFormHandlers();
    // Without the keyboard no record window would ever end.
    if (!FormRun().key) GTEST_SKIP() << "the program's form handlers take no keys";
    static FormRunHandlers run{};
    run = FormRun();
    // The validate query (event 19) runs when the user accepted, before the
    // save: the test looks at the form there.
    // The test looks at the form after the open and at every idle pass.
    programOpen_ = run.open;
    run.open = [](FormEventContext* c) {
      openForm_ = c->formWindow;
      programOpen_(c);
      if (atOpen_) atOpen_(c->formWindow);
    };
    programIdle_ = run.idle;
    run.idle = [](FormEventContext* c) {
      if (programIdle_) programIdle_(c);
      if (atIdle_) atIdle_(c->formWindow);
    };
    // Event 70 is sent once the form asked to end: how it ended.
    programAreas_ = run.areasRefresh;
    run.areasRefresh = [](FormEventContext* c) {
      endings_.push_back(std::to_string(c->formWindow->endReason) + (c->formWindow->cancelled ? " cancelled" : ""));
      openForm_ = nullptr;
      if (programAreas_) programAreas_(c);
    };
    programKey_ = run.key;
    run.key = [](FormEventContext* c) {
      if (beforeKey_) beforeKey_(c->formWindow);
      programKey_(c);
      if (atKey_) atKey_(c->formWindow);
    };
    programCheck_ = run.checkRecord;
    run.checkRecord = [](FormEventContext* c) {
      ++checks_;
      if (atCheck_) atCheck_(c->formWindow);
      return programCheck_ ? programCheck_(c) : true;
    };
    InstallFormRunHandlers(&run);
    static FormShellHooks shell{};
    shell = FormShell();
    shell.processNumber = [] { return int16_t(1); };
    shell.processWindow = [] { return stack_.empty() ? window_ : stack_.back(); };
    shell.windowStackTop = [](WindowPtr* top, int16_t* flag, int32_t* depth) -> int16_t {
      *flag = 0;
      *depth = int32_t(stack_.size());
      *top = stack_.empty() ? nullptr : stack_.back();
      return stack_.empty() ? int16_t(-1) : int16_t(0);
    };
    shell.pushProcessWindow = [](WindowPtr w) {
      stack_.push_back(w);
      return true;
    };
    // The record window heads the process's window stack while it is open.
    shell.windowStackCount = [] { return int16_t(openForm_ ? 1 : 0); };
    shell.windowStackIndex = [](WindowPtr w) { return int16_t(openForm_ && openForm_->window == w ? 1 : 0); };
    shell.stackedFormWindow = [](int16_t index) { return index == 1 ? openForm_ : nullptr; };
    shell.stackedCloseMethod = [](int16_t, StringPtr name) { name[0] = 0; };
    // The window's menus, disabled while the form is open.
    shell.currentFormPort = [] { return window_; };
    shell.saveAndDisableMenus = [](FormWindow*) { return SaveMenuBarStates(); };
    shell.restoreMenuStates = RestoreMenuBarStates;
    shell.headsProcessStack = [](FormWindow*) { return true; };
    shell.closeProcessWindows = [](int16_t level) {
      while (int32_t(stack_.size()) >= level && !stack_.empty()) {
        DisposeWindowRecord(stack_.back());
        stack_.pop_back();
      }
    };
    InstallFormShellHooks(&shell);
    static ResourceValueServices resources{};
    resources = ResourceValueServices{};
    resources.structureFile = [] { return StructureFileRefNum; };
    InstallResourceValueServices(&resources);
    // The picker's list reaches the test as the dialog's "MyEnumList".
    static FormProcessHost host{};
    host = FormProcessHost{};
    host.dlgSetValue = [](FormDialog, const char* object, const TaggedValue* value) {
      if (std::string(object) == "MyEnumList") listToken_ = ValueLongint(value);
    };
    InstallFormProcessHost(&host);
    savedKeys_ = KeySettings;
    KeySettings = FormKeySettings{0, 0, kAcceptCharacter, kCommandKey, 27, 0};

    // The fields may be entered and changed in forms.
    for (int16_t field = kName; field <= kFree; ++field)
      FieldSet16(TableDescriptorOf(kEntries), field, kFieldFlags,
                 int16_t(FieldGet16(TableDescriptorOf(kEntries), field, kFieldFlags) | 0x0C00));
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 8,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), true, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    // The closes keep the window's position for the user in the form's
    // "POSW" resource: made here, so that they only ever fill it.
    const int16_t previous = RFUseFile(StructureFileRefNum);
    for (int16_t id : {int16_t(0), kFormResource}) ASSERT_EQ(RFAddResource(AllocZeroedHandle(0), FourCC("POSW"), id), 0);
    RFUseFile(previous);

    InstallCommandLibrary();
    SetCommandYield([] {});
    static CommandHigherServices higher{};
    higher = CommandHigher();
    const RecordWindowEntries entries = RecordWindowEntryPoints();
    higher.runRecordWindow = entries.runRecordWindow;
    higher.runListWindow = entries.runListWindow;
    higher.inRecordWindow = entries.inRecordWindow;
    InstallCommandHigherServices(&higher);
    InitMethodContext(&context_);
    previousContext_ = EnterContext(&context_);
    // The layer's menu list made afresh (a test that made menus may have
    // left some), before the handles in use are counted: the open asks it.
    ResetMenuManager();
    MenuAtIndex(1);
    // What the first record window of the program loads for good (the
    // cursors, the looks' parts, the fonts' tables) and what the data file
    // keeps once a record was accepted and selected alone: one record
    // added and accepted here, then deleted.
    StoreInputForm(Objects{});
    {
      InputScript in;
      Accept(in);
      EXPECT_EQ(RunMethod({"ADD RECORD([Entries])", "SELECT ALL([Entries])", "DELETE SELECTION([Entries])"}), 0);
    }
    FreshRecord();
    endings_.clear();
    ClearVariableTable(&CurrentLanguageState()->variables);  // the form's variables
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    RestoreContext(previousContext_);
    ReleaseMethodContext(&context_);
    InstallCommandHigherServices(nullptr);
    InstallBuiltInCommandDispatcher(nullptr);
    SetCommandYield(nullptr);
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    KeySettings = savedKeys_;
    atCheck_ = nullptr;
    atOpen_ = nullptr;
    atIdle_ = nullptr;
    atKey_ = nullptr;
    beforeKey_ = nullptr;
    ForgetProgramFormHandlers();
    InstallFormShellHooks(nullptr);
    InstallFormProcessHost(nullptr);
    InstallResourceValueServices(nullptr);
    ResetFormRunState(0);
    ResetFormRunState(1);
    (void)SetSelectionSize(kEntries, 0);  // tear-down, after the checks
    for (WindowPtr w : stack_) DisposeWindowRecord(w);
    stack_.clear();
    // The process's window was made before the handles in use were counted.
    const int32_t before = LiveHandleCount();
    if (window_) DisposeWindowRecord(window_);
    window_ = nullptr;
    handles_ -= before - LiveHandleCount();
    EndGraphics();
    UseVirtualClock(false);
    EntryCheckTest::TearDown();
    gMemPool = nullptr;
  }

  // The objects of the input form, each given as an element; the form is
  // stored as Entries' only input form, the default one.
  struct Objects {
    int16_t buttonMethod = 0;
    int16_t pickMethod = 0;
    int16_t formMethod = 0;  // the form's own method (0 none) and its events
    uint32_t formEvents = 0;
    bool defaultButton = false;  // bSet is the form's default button (type 28)
    bool multiLineName = false;  // Name is a text field (Memo) of three lines
    int16_t bottom = 0;  // a rectangle down to there makes the form that tall (0 none)
  };
  void StoreInputForm(const Objects& o) {
    const int32_t before = LiveHandleCount();
    StoreFormResource(o);
    Handle list = TableFormList(TableDescriptorOf(kEntries));
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, 1);      // one form
    StoreLE16(*list + 2, 1);  // the default input form is the first
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize;
    SetP(entry + 4, "Input");
    StoreLE16(entry + 36, kFormResource);
    StoreLE16(entry + 44, uint16_t(o.formMethod));
    handles_ += LiveHandleCount() - before;  // the form's resource stays loaded
  }
  static void StoreFormResource(const Objects& o) {
    FormElementPages form;
    form.pages.assign(2, nullptr);
    form.properties.eventMask = o.formEvents;
    auto field = [&](int16_t number, const Rect& r, const char* name, int16_t choices) {
      auto* e = new FieldElement(nullptr);
      e->fieldNumber = number;
      e->rect = r;
      e->fontNumber = 21;
      e->fontSize = 12;
      SetP(e->name, name);
      if (choices) {
        e->options = NewObjectOptions();
        reinterpret_cast<ObjectOptions*>(*e->options)->choiceList = choices;
      }
      AppendElement(&form.pages[1], e, nullptr);
    };
    auto variable = [&](int32_t type, const Rect& r, const char* name, int16_t method, int16_t choices) {
      auto* e = new VariableElement(nullptr);
      e->displayType = type;
      e->rect = r;
      e->fontNumber = 21;
      e->fontSize = 12;
      SetP(e->name, name);
      SetP(e->variableName, name);
      e->methodId = method;
      e->eventMask = uint32_t(1) << kEventClick;
      if (choices) {
        e->options = NewObjectOptions();
        reinterpret_cast<ObjectOptions*>(*e->options)->choiceList = choices;
      }
      AppendElement(&form.pages[1], e, nullptr);
    };
    if (o.multiLineName)
      field(kMemo, Rect{kNameRect.top, kNameRect.left, int16_t(kNameRect.top + 48), kNameRect.right}, "Name", 0);
    else
      field(kName, kNameRect, "Name", 0);
    field(kDay, kDayRect, "Day", 0);
    variable(o.defaultButton ? 28 : 2, kButtonRect, "bSet", o.buttonMethod, 0);
    field(kFree, kFreeRect, "Free", kPickerList);
    variable(21, kPickRect, "vPick", o.pickMethod, kDropDownList);
    if (o.bottom) {
      auto* e = new RectElement(nullptr);
      e->rect = Rect{int16_t(o.bottom - 10), 10, o.bottom, 40};
      SetP(e->name, "Bottom");
      AppendElement(&form.pages[1], e, nullptr);
    }
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    if (Handle old = RFGetResource(kFormResourceType, kFormResource, false)) {
      ASSERT_EQ(0, RFRemoveResource(old));
    }
    ASSERT_EQ(RFAddResource(h, kFormResourceType, kFormResource), 0);
    RFUseFile(previous);
  }

  // A method of an object or of the form, saved in the structure (its
  // resource stays loaded: the handles in use are counted from here).
  int16_t Method(const std::vector<std::string>& lines) {
    const int32_t before = LiveHandleCount();
    const int16_t id = SaveMethodLines(lines);
    handles_ += LiveHandleCount() - before;
    return id;
  }

  // Runs the lines as a method of the process; answers the run-time error
  // it ended with.
  static int16_t RunMethod(const std::vector<std::string>& lines) {
    return RunMethodLines(lines);
  }
  static double Number(const char* name) {
    const TaggedValue v = Variable(name);
    switch (v.tag) {
      case kTagReal: return ValueReal(&v);
      case kTagLongint: return ValueLongint(&v);
      case kTagInteger: return ValueInteger(&v);
      default: return -99999;
    }
  }

  // A global point of the window at (h, v) of its content.
  static win::POINT At(int16_t h, int16_t v) {
    const Rect content = window_->contRgn->Bounds();
    return GlobalToScreen(Point{int16_t(content.top + v), int16_t(content.left + h)});
  }
  static win::POINT Inside(const Rect& r) { return At(int16_t(r.left + 5), int16_t((r.top + r.bottom) / 2)); }
  static void ClickOn(InputScript& in, const Rect& r) {
    const win::POINT p = Inside(r);
    in.Click(p.x, p.y);
  }
  static void Backspaces(InputScript& in, int n) {
    for (int i = 0; i < n; ++i) in.Key(win::VK_BACK);
  }
  static void Accept(InputScript& in) { in.Key('S', InputScript::kControl); }

  // The stored values of a record, read back from the engine.
  struct Stored {
    std::string name, code, free, memo;
    DateRec day;
  };
  static Stored StoredRecord(int32_t record) {
    Stored s{};
    UnloadRecord(kEntries);
    EXPECT_EQ(GotoRecord(record, kEntries), 0);
    RecordBuffer* buffer = CurrentTableState(kEntries)->recordBuffer;
    auto text = [&](int16_t field) {
      TaggedValue v;
      EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kEntries), buffer, field, &v));
      std::string out;
      if (v.tag == kTagAlpha) out = Str(ValueString(&v));
      else if (v.tag == kTagText) {
        Str255 t;
        GetValueString(&v, t);
        out = Str(t);
      }
      ClearValue(&v);
      return out;
    };
    s.name = text(kName);
    s.code = text(kCode);
    s.free = text(kFree);
    s.memo = text(kMemo);
    TaggedValue day;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kEntries), buffer, kDay, &day));
    s.day = ValueDate(&day);
    UnloadRecord(kEntries);
    return s;
  }
  // The HList of the picker's list.
  static HList* PickerList() { return HListFromToken(uint32_t(listToken_)); }

  static ::testing::AssertionResult Golden(FormWindow* form, const char* name) {
    return testkit::MatchesGolden(*PortSurface(&form->window->port), GoldenFolder(), QZ_FORMS_IMAGES, name,
                                  testkit::GoldenOptions{8, 40});
  }
  // An absolute folder: the tests run in a sandbox folder of their own.
  static std::string GoldenFolder() { return QZ_ENDTOEND_GOLDEN; }

  VMemPool pool_;
  MethodContext context_{};
  MethodContext* previousContext_ = nullptr;
  FormKeySettings savedKeys_{};
  static inline std::vector<WindowPtr> stack_;
  static inline WindowPtr window_ = nullptr;
  static inline int32_t checks_ = 0;
  static inline std::function<void(FormWindow*)> atCheck_, atOpen_, atIdle_, atKey_;
  static inline std::function<void(FormWindow*)> beforeKey_;  // as a key arrives, before the form takes it
  static inline void (*programKey_)(FormEventContext*) = nullptr;
  static inline bool (*programCheck_)(FormEventContext*) = nullptr;
  static inline void (*programOpen_)(FormEventContext*) = nullptr;
  static inline void (*programIdle_)(FormEventContext*) = nullptr;
  static inline void (*programAreas_)(FormEventContext*) = nullptr;
  static inline std::vector<std::string> endings_;
  static inline int32_t listToken_ = 0;
  static inline bool warmedUp_ = false;
  static inline FormWindow* openForm_ = nullptr;
};
