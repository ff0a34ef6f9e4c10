// Form windows run whole through FormHandleEvent for the activation, idle,
// page and scroll bar tests: the entry check tests' structure (Entries with
// a field of each type) and its current new record, the program's handler
// table with the activation handlers in it, a visible front window holding
// the form, object methods run through the interpreter, a shell whose
// activation answers each test sets, and the plug-in area events noted.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "forms/activation/form_activation.h"
#include "forms/focus/page_focus.h"
#include "forms/loading/form_loading.h"
#include "forms/model/form_object.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "foundation/resources/resource_values.h"
#include "platform/tbx/cursors.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/text_edit.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/forms/form_test_objects.h"
#include "tests/forms/method_lines.h"

class ActivationRun : public EntryCheckTest {
 protected:
  static constexpr int16_t kEnterFlags = 0x0C00;  // enterable and modifiable field definition flags

  // What the shell answers, set by each test. The area events are noted by
  // kind (-1 for the cursor call).
  struct Answers {
    int32_t stackLeft = 100000;
    bool outsideCall = false;
    FormWindow* stackTop = nullptr;
    bool stackHook = false;  // the shell reports a window stack
    std::vector<std::pair<int16_t, EventRecord>> areaEvents;
    int32_t windowFlushes = 0;  // window-list changes handed to the layer
  };
  static Answers& answers() {
    static Answers a;
    return a;
  }

  void SetUp() override {
    EntryCheckTest::SetUp();
    answers() = Answers{};
    for (int16_t field = kName; field <= kFree; ++field)
      FieldSet16(TableDescriptorOf(kEntries), field, kFieldFlags,
                 int16_t(FieldGet16(TableDescriptorOf(kEntries), field, kFieldFlags) | kEnterFlags));
    UnloadRecord(kEntries);
    RecordBuffer* buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(TableDescriptorOf(kEntries), &buffer), 0);
    InstallCurrentRecord(kEntries, kNewRecord, buffer, false);
    // The form is handed its header: the stored-form open stays out.
    InstallProgramFormHandlersForGivenForms();
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    shell.stackSpaceLeft = [] { return answers().stackLeft; };
    shell.takeOutsideCall = [] {
      const bool pending = answers().outsideCall;
      answers().outsideCall = false;
      return pending;
    };
    shell.stackTopFormWindow = [] { return answers().stackTop; };
    shell.areaWantsEvents = [](Handle) { return true; };
    shell.flushWindowChanges = [] { ++answers().windowFlushes; };
    shell.sendAreaEventRecord = [](Handle, const EventRecord* record, int16_t mode) -> intptr_t {
      answers().areaEvents.push_back({mode == kAreaCallCursor ? int16_t(-1) : record->kind, *record});
      return 0;
    };
    InstallFormShellHooks(&shell);
    InstallEventLevelReader();
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    UseVirtualClock(true);
    // What the first form window makes for good (the run time's caches) is
    // made before the handles in use are counted.
    Open(Form({{}, {Field(kName, 0)}}));
    Close();
    // The cursors stay loaded once read.
    LoadCursorResource(1);
    for (int16_t id : {kCursorListEditing, kCursorSplitterHorizontal, kCursorSplitterVertical, kCursorFormWaitsBehind})
      EmuGetResource(FourCC("CURS"), id);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    Close();
    UseVirtualClock(false);
    ForgetProgramFormHandlers();
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    const int32_t before = LiveHandleCount();
    if (window_) DisposeWindowRecord(window_);
    handles_ -= before - LiveHandleCount();
    EntryCheckTest::TearDown();
  }

  // Objects of the form (the close frees them).
  static Handle Field(int16_t field, int16_t top, int16_t method = 0, uint32_t mask = 0) {
    Handle h = NewFieldObject(nullptr);
    FieldObject* f = ObjectAs<FieldObject>(h);
    f->fieldNumber = field;
    f->methodId = method;
    f->eventMask = mask;
    f->fontNumber = 21;
    f->fontSize = 12;
    f->enterable = 1;
    f->modifiable = 1;
    f->head.rect = Rect{top, 10, int16_t(top + 20), 200};
    return h;
  }
  static Handle Active(uint8_t type, const char* name, int16_t top, int16_t method = 0, uint32_t mask = 0) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->displayType = type;
    v->methodId = method;
    v->eventMask = mask;
    SetP(v->variableName, name);
    v->head.rect = Rect{top, 10, int16_t(top + 20), 200};
    v->fontNumber = 21;
    v->fontSize = 12;
    v->enterable = type == 0 ? 1 : 0;
    v->modifiable = v->enterable;
    return h;
  }
  // A header whose page n chains pages[n].
  static Handle Form(const std::vector<std::vector<Handle>>& pages) { return ChainedFormHeader(pages); }
  static constexpr uint32_t Bit(int n) { return uint32_t(1) << n; }

  // A form window over Entries' current record showing page 1, opened.
  void Open(Handle header) {
    form_ = new FormWindow{};
    form_->window = window_;
    form_->table = TableDescriptorOf(kEntries);
    form_->tableNumber = kEntries;
    form_->record = Record(kEntries);
    form_->recordNumber = kNewRecord;
    form_->formHeader = header;
    form_->objects = FormPageObjects(header, 1);
    form_->currentPage = 1;
    form_->opened = 1;
    form_->entryAllowed = 1;
    form_->windowRect = window_->port.portRect;
    form_->contentRect = Rect{0, 0, 400, 500};
    form_->layoutRect = window_->port.portRect;
    form_->requestedSelStart = form_->requestedSelEnd = -1;
    form_->requestedPageNumber = -1;
    // The form heads the process's window stack.
    answers().stackTop = form_;
    Send(kFormEventOpen);
  }
  void Close() {
    if (!form_) return;
    for (Handle* bar : {&form_->vScrollBar, &form_->hScrollBar})
      if (*bar) DisposeControlRecord(reinterpret_cast<ControlHandle>(*bar));
    form_->vScrollBar = form_->hScrollBar = nullptr;
    Send(kFormEventClose);
    if (answers().stackTop == form_) answers().stackTop = nullptr;
    delete form_;
    form_ = nullptr;
  }
  // The window's own scroll bars over the form (the layout's places).
  void GiveScrollBars(int16_t maximum) {
    const Rect port = window_->port.portRect;
    const Rect v{-1, int16_t(port.right - 15), int16_t(port.bottom - 14), int16_t(port.right + 1)};
    const Rect h{int16_t(port.bottom - 15), -1, int16_t(port.bottom + 1), int16_t(port.right - 14)};
    form_->vScrollBar = reinterpret_cast<Handle>(
        NewControlRecord(window_, &v, reinterpret_cast<ConstStringPtr>(""), true, 0, 0, maximum, kScrollBarDefinition, 0));
    form_->hScrollBar = reinterpret_cast<Handle>(
        NewControlRecord(window_, &h, reinterpret_cast<ConstStringPtr>(""), true, 0, 0, maximum, kScrollBarDefinition, 0));
    form_->withScrollBars = 1;
    form_->contentRect = Rect{0, 0, int16_t(port.bottom - 15), int16_t(port.right - 15)};
  }
  // Sends the event; answers its message.
  intptr_t Send(int16_t kind, intptr_t message = 0, uint16_t modifiers = 0) {
    EventRecord event{};
    event.kind = kind;
    event.message = message;
    event.modifiers = modifiers;
    FormHandleEvent(form_, &event);
    return event.message;
  }
  void Activate(bool on) {
    Send(kActivateEvent, reinterpret_cast<intptr_t>(window_), on ? kModifierActivate : 0);
  }
  // A method adding one to the variable; the saved method stays with the
  // structure.
  int16_t Counter(const char* name) {
    const int32_t before = LiveHandleCount();
    const int16_t id = SaveMethodLines({std::string(name) + ":=" + name + "+1"});
    handles_ += LiveHandleCount() - before;
    return id;
  }
  // The form method, run for the events of the mask.
  void GiveFormMethod(int16_t method, uint32_t mask) {
    ObjectAs<FormHeader>(form_->formHeader)->eventMask = mask;
    form_->formCode = LoadFormCCQZ(method, &form_->formCodeCount, nullptr);
    form_->formCodeId = method;
  }
  static int32_t Count(const char* name) {
    const TaggedValue v = Variable(name);
    return v.tag == kTagReal ? int32_t(ValueReal(&v)) : v.tag == kTagLongint ? ValueLongint(&v) : 0;
  }
  static void SetCount(const char* name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    SetVariable(name, v);
  }
  std::string EditorText() const {
    auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor);
    if (!editor) return "no editor";
    Handle text = TextEditTextHandle(editor);
    return text ? std::string(*text, *text + editor->teLength) : std::string();
  }
  static int32_t AreaEventsOf(int16_t event) {
    int32_t n = 0;
    for (const auto& e : answers().areaEvents) n += e.first == event ? 1 : 0;
    return n;
  }

  // The window's pending update taken, as an update would.
  void ValidWindowContent() {
    BeginWindowUpdate(window_);
    EndWindowUpdate(window_);
  }
  // The screen point of a point local to the window (the window's port is
  // left current).
  win::POINT ScreenOf(Point local) {
    SetCurrentPort(&window_->port);
    LocalToGlobalPoint(&local);
    return GlobalToScreen(local);
  }
  // The scripted mouse moved over a point local to the window.
  void MoveMouseOver(InputScript& input, Point local) {
    const win::POINT at = ScreenOf(local);
    input.MoveTo(at.x, at.y);
  }
  // The event loop takes the moves before its idle pass.
  void TakeMouseMoves() {
    EventRecord moved;
    for (int n = 0; n < 20 && WaitForEvent(kEveryEvent, &moved, 0, nullptr); ++n)
      if (moved.kind == kUpdateEvent) ValidWindowContent();
  }
  // A fresh event context for the form.
  FormEventContext* Context() {
    event_ = EventRecord{};
    InitFormEventContext(&context_, form_, &event_);
    return &context_;
  }

  WindowPtr window_ = nullptr;
  FormWindow* form_ = nullptr;
  EventRecord event_{};
  FormEventContext context_{};
};
