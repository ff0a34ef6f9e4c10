// Record windows over a real database: a selection of five Entries, a
// visible window that the process's window stack holds, and keys typed
// through the scripted keyboard on the virtual clock. The form's own steps
// are stand-ins: the open succeeds, the record-shown event keeps the form
// open (as showing another record does), and keys stand for the standard
// action buttons (t types a name, a accept, n next, p previous, f first,
// l last, d delete, x and Escape cancel).
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/loading/form_loading.h"
#include "forms/recordwindows/record_windows.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_window.h"
#include "framework/root/vmem_pool.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/resource_values.h"
#include "language/variables/language_state.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/testkit/input_script.h"
#include "platform/time/clock.h"
#include "forms/opening/form_opening.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"

namespace {

class RecordWindows : public EntryCheckTest {
 protected:
  struct Opened {
    int32_t recordNumber;
    uint8_t listMode;
    uint8_t entryAllowed;
  };
  static inline std::vector<Opened> opened_;
  static inline std::vector<int32_t> shown_;  // records shown again in the open form
  static inline std::vector<WindowPtr> stack_;
  static inline WindowPtr window_ = nullptr;
  static inline int16_t process_ = 1;
  static inline int32_t refusals_ = 0;  // validations still to refuse
  static inline int32_t keys_ = 0;
  static inline int32_t closesAsked_ = 0;

  void SetUp() override {
    gMemPool = &pool_;
    EntryCheckTest::SetUp();
    UseVirtualClock(true);
    opened_.clear();
    shown_.clear();
    stack_.clear();
    process_ = 1;
    refusals_ = 0;
    keys_ = 0;
    closesAsked_ = 0;
    static FormRunHandlers run{};
    run = FormRunHandlers{};
    run.open = OpenStandIn;
    run.recordLoaded = [](FormEventContext* c) {
      c->formWindow->closeRequested = 0;
      c->formWindow->cancelled = 0;
      shown_.push_back(c->formWindow->recordNumber);
    };
    run.checkRecord = [](FormEventContext*) { return refusals_-- <= 0; };
    run.key = RecordWindowsKey;
    InstallFormRunHandlers(&run);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return process_; };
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
    shell.closeProcessWindows = [](int16_t level) {
      ++closesAsked_;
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
    for (int16_t field = kName; field <= kFree; ++field)
      FieldSet16(TableDescriptorOf(kEntries), field, kFieldFlags,
                 int16_t(FieldGet16(TableDescriptorOf(kEntries), field, kFieldFlags) | 0x0C00));
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    records_.clear();
    for (int n = 0; n < 5; ++n) records_.push_back(SaveEntry("E" + std::to_string(n)));
    Select(records_);
    // The closes keep the window's position for the user in the form's
    // "POSW" resource: made here, so that they only ever fill it.
    const int16_t previous = RFUseFile(StructureFileRefNum);
    for (int16_t id : {int16_t(0), int16_t(9101)})
      ASSERT_EQ(RFAddResource(AllocZeroedHandle(0), FourCC("POSW"), id), 0);
    RFUseFile(previous);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    InstallResourceValueServices(nullptr);
    ResetFormRunState(0);
    SetTableReadOnly(kEntries, false);
    (void)SetSelectionSize(kEntries, 0);  // tear-down, after the checks
    for (WindowPtr w : stack_) DisposeWindowRecord(w);
    stack_.clear();
    // The process's window was made before the handles in use were counted.
    const int32_t before = LiveHandleCount();
    if (window_) DisposeWindowRecord(window_);
    window_ = nullptr;
    handles_ -= before - LiveHandleCount();
    UseVirtualClock(false);
    EntryCheckTest::TearDown();
    gMemPool = nullptr;
  }

  // The open's stand-in: a form of one field on page 1 (the close frees it).
  static void OpenStandIn(FormEventContext* c) {
    FormWindow* f = c->formWindow;
    f->opened = 1;
    Handle header = NewFormHeader(1);
    Handle field = NewFieldObject(nullptr);
    ObjectAs<FieldObject>(field)->fieldNumber = kName;
    ObjectHead(field)->rect = Rect{10, 10, 30, 200};
    ObjectAs<FormHeader>(header)->pages[1].first = BitsFromHandle(field);
    ObjectAs<FormHeader>(header)->pages[1].last = BitsFromHandle(field);
    f->formHeader = header;
    f->objects = FormPageObjects(header, 1);
    opened_.push_back({f->recordNumber, f->listMode, f->entryAllowed});
  }

  static void RecordWindowsKey(FormEventContext* c) {
    FormWindow* f = c->formWindow;
    ++keys_;
    const uint8_t k = uint8_t(c->event->message & 0xFF);
    auto end = [f](uint8_t reason, uint8_t cancelled) {
      f->closeRequested = 1;
      f->cancelled = cancelled;
      f->endReason = reason;
    };
    switch (k) {
      case 't': {
        const TaggedValue v = AlphaValue("typed");
        ASSERT_EQ(0, SetFieldValue(f->table, static_cast<RecordBuffer*>(f->record), kName, &v));
        break;
      }
      case 'S':  // data entry starts the automatic transaction
        ASSERT_EQ(0, StartTransaction());
        CurrentFormRunState()->subformTransaction = 1;
        break;
      case 'a': end(kEndAccept, 0); break;
      case 'n': end(kEndNextRecord, 0); break;
      case 'p': end(kEndPreviousRecord, 0); break;
      case 'f': end(kEndFirstRecord, 0); break;
      case 'l': end(kEndLastRecord, 0); break;
      case 'd': end(kEndDeleteRecord, 1); break;
      default: end(kEndCancel, 1); break;  // x, and the Escape of input run out
    }
  }

  static void Select(const std::vector<int32_t>& records) {
    ASSERT_EQ(SetSelectionSize(kEntries, int32_t(records.size())), 0);
    for (size_t i = 0; i < records.size(); ++i) ASSERT_EQ(SetSelectedRecord(int32_t(i), kEntries, records[i]), 0);
  }
  static std::vector<int32_t> Selection() {
    std::vector<int32_t> out;
    const TableState* s = CurrentTableState(kEntries);
    for (int32_t p = 0; p < s->recordCount; ++p) out.push_back(GetSelectedRecord(p, kEntries));
    return out;
  }
  // The stored name of a record; "gone" when it cannot be loaded.
  static std::string StoredName(int32_t record) {
    UnloadRecord(kEntries);
    if (GotoRecord(record, kEntries) != 0 || !CurrentTableState(kEntries)->loaded) return "gone";
    const std::string name = Alpha(kName);
    return name;
  }
  static std::string AlphaOfCurrent(int16_t field) {
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kEntries), CurrentTableState(kEntries)->recordBuffer, field, &v));
    return v.tag == kTagAlpha ? Str(ValueString(&v)) : "not alpha";
  }
  static std::string Alpha(int16_t field) { return AlphaOfCurrent(field); }

  // The record at the position shown in a record window while `keys` are
  // typed; answers the window's result.
  static uint8_t ShowAt(int32_t position, const std::string& keys, uint8_t entryAllowed = 1) {
    SetSelectionPosition(kEntries, position);
    UnloadRecord(kEntries);
    EXPECT_EQ(GotoRecord(GetSelectedRecord(position, kEntries), kEntries), 0);
    const TableState* s = CurrentTableState(kEntries);
    InputScript input;
    input.Type(keys);
    return OpenRecordWindow(nullptr, 0, TableDescriptorOf(kEntries), s->recordBuffer, s->currentRecord, kEntries,
                            entryAllowed, 0, 1);
  }

  // Form 1 of Entries, stored as resource 9101: one field object whose
  // rectangle ends at (bottom, right); the process's current input form.
  void StoreInputForm(int16_t bottom, int16_t right) {
    const int32_t before = LiveHandleCount();
    FormElementPages form;
    form.pages.assign(2, nullptr);
    auto* element = new FieldElement(nullptr);
    element->fieldNumber = kName;
    element->rect = Rect{10, 10, bottom, right};
    SetP(element->name, "Field1");
    AppendElement(&form.pages[1], element, nullptr);
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    if (Handle old = RFGetResource(kFormResourceType, 9101, false)) {
      ASSERT_EQ(0, RFRemoveResource(old));
    }
    ASSERT_EQ(RFAddResource(h, kFormResourceType, 9101), 0);
    RFUseFile(previous);
    Handle list = TableFormList(TableDescriptorOf(kEntries));
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, 1);
    StoreLE16(*list + 2, 1);
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize;
    SetP(entry + 4, "Input");
    StoreLE16(entry + 36, 9101);
    ProcessTableInfo(kEntries)->inputForm = 1;
    handles_ += LiveHandleCount() - before;  // the form's resource stays loaded
  }
  void SetPlacementOption() {
    const int32_t before = LiveHandleCount();
    const int16_t previous = RFUseFile(StructureFileRefNum);
    Handle h = AllocZeroedHandle(0);  // the option is its presence
    ASSERT_EQ(RFAddResource(h, FourCC("FCMP"), 0), 0);
    RFUseFile(previous);
    handles_ += LiveHandleCount() - before;
  }
  // The windows the placement opened closed, as the test's shell would.
  static void DropStack() {
    for (WindowPtr w : stack_) DisposeWindowRecord(w);
    stack_.clear();
  }
  static Rect ContentOf(WindowPtr w) { return w->contRgn->Bounds(); }

  VMemPool pool_;
  static inline std::vector<int32_t> records_;
};

// The navigation actions save the record, then show the record they ask
// for and keep the window open, or, when there is none, end it as accepted.
TEST_F(RecordWindows, NavigationSavesThenShowsTheNextRecordOrEndsAccepted) {
  struct Case {
    const char* name;
    int32_t start;
    const char* keys;
    uint8_t result;
    std::vector<int32_t> shownPositions;
  };
  const Case cases[] = {
      {"next on the last record", 4, "tn", 1, {}},
      {"next in the middle", 1, "tnx", 0, {2}},
      {"previous on the first record", 0, "tp", 1, {}},
      {"previous", 3, "tpx", 0, {2}},
      {"first", 3, "tfx", 0, {0}},
      {"last", 1, "tlx", 0, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    const int32_t startRecord = records_[size_t(c.start)];
    EXPECT_EQ(ShowAt(c.start, c.keys), c.result);
    std::vector<int32_t> expected;
    for (int32_t p : c.shownPositions) expected.push_back(records_[size_t(p)]);
    EXPECT_EQ(shown_, expected);
    if (!c.shownPositions.empty()) {
      EXPECT_EQ(CurrentTableState(kEntries)->position, c.shownPositions.back());
    }
    EXPECT_EQ(StoredName(startRecord), "typed");
    // Back to the stored names for the next case.
    const TaggedValue v = AlphaValue("");
    ASSERT_EQ(0, SetFieldValue(TableDescriptorOf(kEntries), CurrentTableState(kEntries)->recordBuffer, kName, &v));
    ASSERT_EQ(SaveRecord(kEntries), 0);
  }
  EXPECT_EQ(Selection(), records_);
}

TEST_F(RecordWindows, DeleteWithoutEntryKeepsTheWindowOpen) {
  EXPECT_EQ(ShowAt(2, "dx", 0), 0);
  EXPECT_EQ(keys_, 2);  // the cancel after the delete still reached the form
  EXPECT_EQ(Selection(), records_);
  EXPECT_EQ(StoredName(records_[2]), "");
}

TEST_F(RecordWindows, DeleteTakesTheRecordOutOfTheSelection) {
  EXPECT_EQ(ShowAt(2, "d"), 0);
  EXPECT_EQ(keys_, 1);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{records_[0], records_[1], records_[3], records_[4]}));
  EXPECT_EQ(StoredName(records_[2]), "gone");
}

// A selection of all records is a bitmap: the deleted record leaves it the
// same way, and no other with it.
TEST_F(RecordWindows, DeleteFromASelectionOfAllRecords) {
  ASSERT_EQ(SelectAllRecords(kEntries), 0);
  ASSERT_EQ(CurrentTableState(kEntries)->selectionBitmap, 1);
  EXPECT_EQ(ShowAt(2, "d"), 0);
  EXPECT_EQ(Selection(), (std::vector<int32_t>{records_[0], records_[1], records_[3], records_[4]}));
  EXPECT_EQ(StoredName(records_[2]), "gone");
}

TEST_F(RecordWindows, RefusedValidationKeepsTheFormOpenUntilAccepted) {
  refusals_ = 1;
  EXPECT_EQ(ShowAt(0, "taa"), 1);
  EXPECT_EQ(keys_, 3);
  EXPECT_EQ(StoredName(records_[0]), "typed");
}

// With automatic transactions the window validates the transaction it
// started on accept and cancels it on cancel; one that ran before the
// window opened is the caller's.
TEST_F(RecordWindows, AutomaticTransactionEndsWithTheWindowThatStartedIt) {
  (*StructureHeader)[kHeaderFlags] = char(uint8_t((*StructureHeader)[kHeaderFlags]) | 0x80);
  struct Case {
    const char* name;
    bool before;
    const char* keys;
    bool inTransactionAfter;
    const char* stored;
  };
  const Case cases[] = {
      {"accepted", false, "Sta", false, "typed"},
      {"cancelled", false, "Stx", false, ""},
      {"started before the window", true, "ta", true, "typed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      ASSERT_EQ(StartTransaction(), 0);
    }
    EXPECT_EQ(ShowAt(0, c.keys), c.stored[0] ? 1 : 0);
    EXPECT_EQ(InTransaction(), c.inTransactionAfter);
    EXPECT_EQ(CurrentFormRunState()->subformTransaction, 0);
    if (InTransaction()) {
      ASSERT_EQ(ValidateTransaction(), 0);
    }
    EXPECT_EQ(StoredName(records_[0]), c.stored);
    const TaggedValue v = AlphaValue("");
    ASSERT_EQ(0, SetFieldValue(TableDescriptorOf(kEntries), CurrentTableState(kEntries)->recordBuffer, kName, &v));
    ASSERT_EQ(SaveRecord(kEntries), 0);
  }
}

TEST_F(RecordWindows, CancelSavesNothing) {
  EXPECT_EQ(ShowAt(0, "tx"), 0);
  EXPECT_EQ(StoredName(records_[0]), "");
}

TEST_F(RecordWindows, AcceptedNewRecordIsSavedAndSelectedAlone) {
  UnloadRecord(kEntries);
  ASSERT_EQ(GotoRecord(kNewRecord, kEntries), 0);
  InputScript input;
  input.Type("ta");
  EXPECT_EQ(OpenRecordWindow(nullptr, 0, TableDescriptorOf(kEntries), CurrentTableState(kEntries)->recordBuffer,
                             kNewRecord, kEntries, 1, 0, 1),
            1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].recordNumber, kNewRecord);
  const std::vector<int32_t> selection = Selection();
  ASSERT_EQ(selection.size(), 1u);
  EXPECT_EQ(CurrentTableState(kEntries)->position, 0);
  EXPECT_EQ(StoredName(selection[0]), "typed");
}

// The linked record's caller saves it: the window only validates it.
TEST_F(RecordWindows, LinkedRecordEntryLeavesTheSaveToItsCaller) {
  UnloadRecord(kEntries);
  ASSERT_EQ(GotoRecord(kNewRecord, kEntries), 0);
  InputScript input;
  input.Type("ta");
  EXPECT_TRUE(RecordWindowEntryPoints().enterRecord(nullptr, kEntries, 1));
  EXPECT_EQ(CurrentTableState(kEntries)->currentRecord, kNewRecord);
  EXPECT_EQ(AlphaOfCurrent(kName), "typed");
  EXPECT_EQ(Selection(), records_);
}

TEST_F(RecordWindows, SelectionOfOneRecordOpensItDirectlyUnlessAskedNot) {
  struct Case {
    const char* name;
    uint8_t noShortcut;
    const char* keys;
    uint8_t listMode;
    int32_t recordNumber;
    int32_t ok;
  };
  const Case cases[] = {
      {"one record opened directly", 0, "a", 0, 2, 1},
      {"the list all the same", 1, "x", 1, kNewRecord, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    Select({records_[2]});
    InputScript input;
    input.Type(c.keys);
    RunSelectionWindow(kEntries, 1, c.noShortcut, 1);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].listMode, c.listMode);
    EXPECT_EQ(opened_[0].recordNumber, c.recordNumber == kNewRecord ? kNewRecord : records_[2]);
    EXPECT_EQ(opened_[0].entryAllowed, 1);
    EXPECT_EQ(CurrentLanguageState()->okValue, c.ok);
  }
}

// A host whose running process is 2: locks taken under it are another
// process's.
struct OtherProcessHost : FakeEngineHost {
  int16_t CurrentProcess() override { return 2; }
};

// A record another process holds is shown without entry and the lock is
// reported, whether the selection is displayed or modified; navigating onto
// one reports it too, and its changes are never reported saved.
TEST_F(RecordWindows, ARecordAnotherProcessHoldsIsShownWithoutEntryAndReported) {
  static std::vector<int16_t> holders;
  holders.clear();
  const RecordHooks saved = CurrentRecordHooks();
  static RecordHooks hooks{};
  hooks = saved;
  hooks.lockedNotice = [](int16_t, int16_t, int16_t, int16_t holder) { holders.push_back(holder); };
  InstallRecordHooks(&hooks);
  OtherProcessHost other;
  InstallEngineHost(&other);
  ASSERT_TRUE(LockRecord(kEntries, records_[2]));
  InstallEngineHost(&host_);

  for (uint8_t modify : {0, 1}) {
    SCOPED_TRACE(modify ? "modify" : "display");
    opened_.clear();
    holders.clear();
    Select({records_[2]});
    InputScript input;
    input.Type("x");
    RunSelectionWindow(kEntries, modify, 0, 1);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].recordNumber, records_[2]);
    EXPECT_EQ(opened_[0].entryAllowed, 0);
    EXPECT_EQ(holders, std::vector<int16_t>{2});
    UnloadRecord(kEntries);
  }

  // Next from position 1 shows the held record; typing into it and
  // accepting cannot save it, so the window stays open until cancelled.
  Select(records_);
  holders.clear();
  shown_.clear();
  keys_ = 0;
  EXPECT_EQ(ShowAt(1, "ntax"), 0);
  EXPECT_EQ(shown_, std::vector<int32_t>{records_[2]});
  EXPECT_EQ(holders, std::vector<int16_t>{2});
  EXPECT_EQ(keys_, 4);
  EXPECT_EQ(StoredName(records_[2]), "");
  UnloadRecord(kEntries);
  ResetRecordLocks();
  InstallRecordHooks(&saved);
}

TEST_F(RecordWindows, NoPlacementOptionUsesTheProcessWindow) {
  StoreInputForm(200, 300);
  EXPECT_FALSE(CompatibleWindowPlacement());
  EXPECT_EQ(ShowAt(0, "x"), 0);
  EXPECT_TRUE(stack_.empty());
}

// Process 5's window starts 20 pixels right and 40 down of (10, 45);
// processes 1 to 3 at the base; the cascade stops 10 pixels short of the
// screen's right and bottom edges (the fake shell's screen is 1024 by 768).
TEST_F(RecordWindows, PlacedWindowCascadesByProcess) {
  StoreInputForm(200, 300);
  SetPlacementOption();
  ASSERT_TRUE(CompatibleWindowPlacement());
  struct Case {
    int16_t process;
    Rect content;  // width 300 + 21, height 200 + 21
  };
  const Case cases[] = {
      {1, {45, 10, 266, 331}},
      {3, {45, 10, 266, 331}},
      {5, {85, 30, 306, 351}},
      {40, {537, 380, 758, 701}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process);
    process_ = c.process;
    DropStack();
    EXPECT_EQ(ShowAt(0, "x"), 0);
    ASSERT_EQ(stack_.size(), 1u);
    const Rect r = ContentOf(stack_.back());
    EXPECT_EQ(r.top, c.content.top);
    EXPECT_EQ(r.left, c.content.left);
    EXPECT_EQ(r.bottom, c.content.bottom);
    EXPECT_EQ(r.right, c.content.right);
  }
}

// The process's window parked off screen comes back, shown.
TEST_F(RecordWindows, ParkedHiddenWindowIsBroughtBackAndShown) {
  MoveWindowRecord(window_, 40 - 10000, 40 - 10000, false);
  HideWindowRecord(window_);
  EXPECT_EQ(ShowAt(0, "x"), 0);
  EXPECT_EQ(ContentOf(window_).top, 40);
  EXPECT_EQ(ContentOf(window_).left, 40);
  EXPECT_EQ(window_->visible, 1);
}

TEST_F(RecordWindows, NoScreenPlacesNoWindow) {
  StoreInputForm(200, 300);
  SetPlacementOption();
  shell_->screen = Rect{0, 0, 0, 0};
  EXPECT_EQ(ShowAt(0, "x"), 0);
  EXPECT_TRUE(stack_.empty());
}

// A window on top whose width is within 5 pixels is reused whatever its
// height; a wider form closes it first.
TEST_F(RecordWindows, WindowOnTopIsReusedWithinFivePixels) {
  SetPlacementOption();
  struct Case {
    const char* name;
    int16_t right, bottom;
    size_t pushed;
    int32_t closes;
  };
  const Case cases[] = {
      {"same size", 300, 200, 1, 0},
      {"5 wider and taller", 305, 400, 1, 0},
      {"6 wider", 306, 200, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropStack();
    closesAsked_ = 0;
    StoreInputForm(200, 300);
    ShowAt(0, "x");
    ASSERT_EQ(stack_.size(), 1u);
    WindowPtr first = stack_.back();
    StoreInputForm(c.bottom, c.right);
    ShowAt(0, "x");
    EXPECT_EQ(closesAsked_, c.closes);
    ASSERT_EQ(stack_.size(), 1u);
    EXPECT_EQ(stack_.back() == first, c.pushed == 1);
  }
}

TEST_F(RecordWindows, FormDialogNotFoundAnswersZero) {
  EXPECT_EQ(RunFormDialog(kEntries, reinterpret_cast<ConstStringPtr>("\x04" "None")), 0);
  EXPECT_TRUE(opened_.empty());
  StoreInputForm(200, 300);
  InputScript input;
  input.Type("a");
  EXPECT_EQ(RunFormDialog(kEntries, reinterpret_cast<ConstStringPtr>("\x05" "Input")), 1);
  ASSERT_EQ(opened_.size(), 1u);
}

// A process with no window of its own shows the dialog in the current
// port, unless that is the server's main window (a port parked off screen
// that nobody sees): then the dialog gets a window of its own.
TEST_F(RecordWindows, FormDialogNeverShowsInTheServersMainWindow) {
  StoreInputForm(200, 300);
  for (const bool serverPort : {true, false}) {
    SCOPED_TRACE(serverPort ? "the server's port" : "a window of the process");
    static bool serverPort_ = false;
    serverPort_ = serverPort;
    static FormShellHooks hooks{};
    hooks = FormShell();
    hooks.processWindow = [] { return stack_.empty() ? nullptr : stack_.back(); };
    hooks.serverMainWindow = [] { return serverPort_ ? window_ : nullptr; };
    InstallFormShellHooks(&hooks);
    SetCurrentPort(&window_->port);
    InputScript input;
    input.Type("a");
    EXPECT_EQ(RunFormDialog(kEntries, reinterpret_cast<ConstStringPtr>("\x05" "Input")), 1);
    ASSERT_EQ(stack_.size(), serverPort ? 1u : 0u);
    if (serverPort) {
      EXPECT_NE(stack_.back(), window_);
      EXPECT_TRUE(stack_.back()->visible);
    }
    DropStack();
  }
}

}  // namespace

namespace {

// A web process waits for the browser: a row chosen in the list opens its
// record, the browser's accept and cancel reach the form (here they end
// it), and no browser to wait for ends the window as cancelled.
class RecordWindowsWeb : public RecordWindows {
 protected:
  struct Answer {
    int16_t state;
    int32_t row;
  };
  static inline std::vector<Answer> answers_;
  static inline size_t next_ = 0;

  void SetUp() override {
    RecordWindows::SetUp();
    answers_.clear();
    next_ = 0;
    static FormShellHooks shell{};
    shell = FormShell();
    shell.webProcess = [] { return true; };
    shell.waitForWebForm = [](FormWindow*, int32_t* row) -> int16_t {
      if (next_ >= answers_.size()) return -1;
      *row = answers_[next_].row;
      return answers_[next_++].state;
    };
    shell.openWebForm = OpenStandIn;
    shell.closeWebForm = [](FormWindow* f) {
      FormPageObjects(f->formHeader, 0);
      ASSERT_EQ(0, DisposeObjectList(f->formHeader));
      f->formHeader = nullptr;
      f->objects = nullptr;
    };
    shell.webFormSubmitted = [](FormWindow* f) { FormAcceptEntry(f); };
    shell.webFormCancelled = [](FormWindow* f) { FormCancelEntry(f); };
    InstallFormShellHooks(&shell);
  }
};

TEST_F(RecordWindowsWeb, ChosenRowOpensItsRecordAndTheBrowserEndsTheList) {
  answers_ = {{6, 1}, {3, 0}, {14, 0}};
  RunSelectionWindow(kEntries, 1, 1, 1);
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].listMode, 1);
  EXPECT_EQ(opened_[1].listMode, 0);
  EXPECT_EQ(opened_[1].recordNumber, records_[1]);
  EXPECT_EQ(CurrentTableState(kEntries)->position, 1);
  EXPECT_EQ(CurrentLanguageState()->okValue, 0);
  EXPECT_EQ(next_, 3u);
}

TEST_F(RecordWindowsWeb, NoBrowserEndsTheRecordWindowCancelled) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    uint8_t result;
  };
  const Case cases[] = {
      {"nothing to wait for", {}, 0},
      {"accepted", {{3, 0}}, 1},
      {"cancelled", {{15, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_ = c.answers;
    next_ = 0;
    EXPECT_EQ(ShowAt(0, ""), c.result);
  }
}

}  // namespace

namespace {

// The open's own steps: the table's default input form is chosen and
// loaded, and the next record is shown in the same form.
TEST_F(RecordWindows, NextRecordThroughTheOpenedInputForm) {
  StoreInputForm(200, 300);
  InstallProgramFormHandlers();
  static FormRunHandlers run{};
  run = FormRun();
  AddOpeningHandlers(&run);
  run.key = RecordWindowsKey;
  InstallFormRunHandlers(&run);
  // What the first open and the first record shown load for good (the
  // form's font table, the cursors and the like) is counted from here;
  // later windows must give back all they take.
  const int32_t before = LiveHandleCount();
  EXPECT_EQ(ShowAt(0, "nx"), 0);
  UnloadRecord(kEntries);
  handles_ += LiveHandleCount() - before;
  EXPECT_EQ(ShowAt(3, "tnn"), 1);
  EXPECT_EQ(keys_, 5);
  EXPECT_EQ(CurrentTableState(kEntries)->position, 4);
  EXPECT_EQ(StoredName(records_[3]), "typed");
  EXPECT_EQ(StoredName(records_[4]), "");
  ForgetProgramFormHandlers();
}

}  // namespace
