// Data entry, the record check, the linked-record question, the edit
// commands and the command states through the program's form run time: the
// handler table filled as the program fills it, a front window over the
// entry check tables, text typed into the entry editor by the scripted
// keyboard and its filter, and every step reached through FormHandleEvent
// (validate 34, accept 19, page requests, menu command 36, the menu states
// before each event, the refresh after it).
#include <cstring>
#include <string>
#include <vector>

#include "forms/actions/command_states.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/editing/edit_commands.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/entry_filter.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/model/object_options.h"
#include "forms/refresh/event_levels.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"
#include "language/values/array_value.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/rsrc/module_resources.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/events.h"
#include "platform/tbx/menus.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "platform/ui/clipboard_store.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/endtoend/program_form_reset.h"
#include "tests/forms/method_lines.h"

namespace {

constexpr int16_t kJoinEnterFlags = 0x0C00;  // enterable and modifiable field definition flags

class EntryJoinRun : public EntryCheckTest {
 protected:
  void SetUp() override {
    EntryCheckTest::SetUp();
    for (const char* town : {"Rome", "Oslo"}) SaveTown(town);
    for (int16_t field = kName; field <= kFree; ++field)
      FieldSet16(TableDescriptorOf(kEntries), field, kFieldFlags,
                 int16_t(FieldGet16(TableDescriptorOf(kEntries), field, kFieldFlags) | kJoinEnterFlags));
    UnloadRecord(kEntries);
    RecordBuffer* buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(TableDescriptorOf(kEntries), &buffer), 0);
    InstallCurrentRecord(kEntries, kNewRecord, buffer, false);
    // The form is handed its header: the stored-form open stays out.
    InstallProgramFormHandlersForGivenForms();
    static FormShellHooks forms{};
    forms = FormShellHooks{};
    forms.processNumber = [] { return int16_t(1); };
    InstallFormShellHooks(&forms);
    InstallEventLevelReader();
    ClearClipboard();
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    // The mandatory alert's list stays loaded once read, and what the first
    // form window makes for good (the run time's caches) is made, before
    // the handles in use are counted.
    Str255 warm;
    GetIndexedString(warm, kMandatoryMessagesList, kMandatoryLeadItem);
    Open(JoinForm({{}, {JoinField(kName, 0)}}));
    Send(kFormEventClose);
    delete form_;
    form_ = nullptr;
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(CurrentEventLevel(), 0);
    if (form_) {
      Send(kFormEventClose);
      delete form_;
      form_ = nullptr;
    }
    ForgetProgramFormHandlers();
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    SetAutomaticRelations(0, 0);
    UnloadRecord(kTowns);
    (void)SetSelectionSize(kTowns, 0);  // tear-down, after the checks
    RestoreRelatedTables();
    FreeRelatedRecordList();
    ClearClipboard();
    // The window was made before the handles in use were counted: the
    // form's close gave back everything else it took.
    const int32_t before = LiveHandleCount();
    if (window_) DisposeWindowRecord(window_);
    handles_ -= before - LiveHandleCount();
    EntryCheckTest::TearDown();
  }

  // A method written as lines; answers its id.
  static int16_t JoinMethod(const std::vector<std::string>& lines) {
    return SaveMethodLines(lines);
  }
  // Objects of the form (the close frees them).
  static Handle JoinField(int16_t field, int16_t top) {
    Handle h = NewFieldObject(nullptr);
    ObjectAs<FieldObject>(h)->fieldNumber = field;
    ObjectHead(h)->rect = Rect{top, 10, int16_t(top + 20), 200};
    return h;
  }
  static Handle JoinActive(uint8_t type, const char* name, int16_t top, int16_t action = 0) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->displayType = type;
    v->action = action;
    SetP(v->variableName, name);
    v->head.rect = Rect{top, 10, int16_t(top + 20), 200};
    v->fontNumber = 21;
    v->fontSize = 12;
    return h;
  }
  // The object's options with an entry filter text.
  static void GiveFilter(Handle object, const char* filter) {
    Handle options = NewObjectOptions();
    const int32_t at = int32_t(offsetof(ObjectOptions, longText));
    const int32_t n = int32_t(std::strlen(filter));
    ResizeHandle(options, at + 1 + n);
    uint8_t* p = reinterpret_cast<uint8_t*>(*options) + at;
    p[0] = uint8_t(n);
    std::memcpy(p + 1, filter, size_t(n));
    ObjectAs<FieldObject>(object)->options = BitsFromHandle(options);
  }
  static Handle JoinForm(const std::vector<std::vector<Handle>>& pages) {
    Handle header = NewFormHeader(int16_t(pages.size() - 1));
    for (size_t p = 0; p < pages.size(); ++p) {
      for (size_t i = 0; i + 1 < pages[p].size(); ++i) ObjectHead(pages[p][i])->next = BitsFromHandle(pages[p][i + 1]);
      if (pages[p].empty()) continue;
      ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
      ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
    }
    return header;
  }
  // A form window over Entries' current record showing page 1.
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
    form_->contentRect = Rect{0, 0, 400, 500};
    form_->requestedSelStart = form_->requestedSelEnd = -1;
    Send(kFormEventOpen);
  }
  // Sends the event; answers its message (the answer of 19 and 34).
  int32_t Send(int16_t kind, int32_t message = 0) {
    EventRecord event{};
    event.kind = kind;
    event.message = message;
    FormHandleEvent(form_, &event);
    return int32_t(event.message);
  }
  // The object takes the focus with an empty editor under its filter, and
  // the user types the text through the scripted keyboard.
  void TypeInto(Handle object, const std::string& typed) {
    DisposeEntryEditor(form_);
    const Rect r = ObjectHead(object)->rect;
    TextEditRecord* editor = NewEntryArea(&r, 0, 12, 0, 0, 0, 0);
    ASSERT_NE(editor, nullptr);
    form_->entryObject = object;
    form_->entryEditor = reinterpret_cast<Handle>(editor);
    const uint64_t options = ObjectHead(object)->kind == kObjField ? ObjectAs<FieldObject>(object)->options
                                                                    : ObjectAs<VariableObject>(object)->options;
    if (options) form_->entryFilter = BuildEntryFilter(HandleFromBits(options), nullptr);
    InputScript input;
    input.Type(typed);
    for (size_t n = 0; n < typed.size(); ++n) {
      EventRecord key{};
      ASSERT_TRUE(WaitForEvent(EventMaskOf(kKeyDown), &key, 10, nullptr)) << typed;
      FilterEntryKey(int16_t(key.message & 0xFF), editor, int16_t(key.modifiers), form_->entryFilter);
    }
    if (ObjectHead(object)->kind == kObjField) ObjectAs<FieldObject>(object)->modified = 1;
    else ObjectAs<VariableObject>(object)->modified = 1;
  }
  std::string EditorText() const {
    auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor);
    if (!editor) return "no editor";
    Handle text = TextEditTextHandle(editor);
    return text ? std::string(*text, *text + editor->teLength) : std::string();
  }
  // The alerts shown since the last call, each by its message.
  std::vector<std::string> Alerts() {
    std::vector<std::string> alerts;
    for (size_t i = seen_; i < shell_->forms.size(); ++i)
      alerts.push_back(shell_->forms[i] == "attention" ? shell_->texts["mess0"] : "form " + shell_->forms[i]);
    seen_ = shell_->forms.size();
    return alerts;
  }
  static int32_t Longint(int16_t field) {
    const TaggedValue v = FieldValue(field);
    return v.tag == kTagLongint ? ValueLongint(&v) : -1;
  }
  static std::string Text(const char* name) {
    const TaggedValue v = Variable(name);
    if (v.tag != kTagText) return "tag " + std::to_string(v.tag);
    Handle h = ValueTextHandle(&v);
    return h ? std::string(*h, *h + ValueTextLength(&v)) : std::string();
  }
  static std::string TownOf() {
    const TableState* state = CurrentTableState(kTowns);
    if (state->currentRecord < 0 || state->recordBuffer == nullptr) return "none";
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kTowns), state->recordBuffer, 1, &v));
    return Str(ValueString(&v));
  }

  WindowPtr window_ = nullptr;
  FormWindow* form_ = nullptr;
  size_t seen_ = 0;
};

// --- Focus, leaving and the record check ----------------------------------

class EntryJoinFocus : public EntryJoinRun {
 protected:
  void SetUp() override {
    EntryJoinRun::SetUp();
    Handle entries = TableDescriptorOf(kEntries);
    FieldSet16(entries, kTotal, kFieldFlags, int16_t(FieldGet16(entries, kTotal, kFieldFlags) | kFieldMandatory));
    // Town relates automatically to Towns and offers to create a town.
    FieldSet16(entries, kTown, kFieldFlags, int16_t(FieldGet16(entries, kTown, kFieldFlags) | kRelationAutomaticOne));
    FieldSet16(entries, kTown, kFieldRelationOptions, int16_t(kFieldOffersCreation));
    name_ = JoinField(kName, 0);
    total_ = JoinField(kTotal, 30);
    ObjectAs<FieldObject>(total_)->options = BitsFromHandle(NewObjectOptions());
    town_ = JoinField(kTown, 60);
    note_ = JoinActive(0, "vNote", 90);
    TaggedValue empty;
    MakeUndefinedValue(&empty);
    empty.tag = kTagText;
    SetVariable("vNote", empty);
    Open(JoinForm({{}, {name_, total_, town_, note_}}));
  }
  Handle name_ = nullptr, total_ = nullptr, town_ = nullptr, note_ = nullptr;
};

TEST_F(EntryJoinFocus, TypedValuesAreCheckedWhereTheFocusLeavesAndTheRecordOnAccept) {
  // An alpha field and a text variable: accepted in place, stored, the
  // focus kept.
  TypeInto(name_, "Ann");
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  EXPECT_EQ(Alpha(kName), "Ann");
  EXPECT_EQ(form_->entryObject, name_);
  TypeInto(note_, "hello");
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  EXPECT_EQ(Text("vNote"), "hello");
  EXPECT_TRUE(Alerts().empty());

  // A longint above its maximum is refused: the alert, the focus and the
  // typed text kept, the record unchanged; accepting the record is
  // refused before the record is checked.
  SetRangeReal(&OptionsOf(total_)->rangeMax, kRangeReal, 10);
  TypeInto(total_, "20");
  EXPECT_EQ(Send(kFormEventValidateEntry), 0);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{Message(kChoiceMessagesList, kAboveMaximumItem, "10")}));
  EXPECT_EQ(form_->entryObject, total_);
  EXPECT_EQ(EditorText(), "20");
  EXPECT_EQ(Longint(kTotal), 0);
  form_->closeRequested = 1;
  EXPECT_EQ(Send(kFormEventValidateQuery), 1);
  EXPECT_EQ(Alerts().size(), 1u);  // the refusal again, no record check
  EXPECT_EQ(form_->entryObject, total_);

  // Accepting with the mandatory longint empty: the focus leaves, then the
  // alert names the field and the record stays open.
  TypeInto(note_, "again");
  form_->closeRequested = 1;
  EXPECT_EQ(Send(kFormEventValidateQuery), 1);
  EXPECT_EQ(Text("vNote"), "again");
  const std::vector<std::string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  const std::string lead = Message(kMandatoryMessagesList, kMandatoryLeadItem) + "Total" +
                           Message(kMandatoryMessagesList, kMandatoryAfterFieldItem);
  EXPECT_EQ(alerts[0].substr(0, lead.size()), lead);
  const std::string end = Message(kMandatoryMessagesList, kMandatoryEndItem);
  EXPECT_EQ(alerts[0].substr(alerts[0].size() - end.size()), end);
  EXPECT_EQ(form_->closeRequested, 0);

  // With a value it is accepted.
  TypeInto(total_, "7");
  form_->closeRequested = 1;
  EXPECT_EQ(Send(kFormEventValidateQuery), 0);
  EXPECT_EQ(Longint(kTotal), 7);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(form_->closeRequested, 1);
}

TEST_F(EntryJoinFocus, AMissingTownAsksToCreateItAndTheAnswerDecides) {
  // A town that exists is loaded, nothing asked.
  TypeInto(town_, "Oslo");
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  EXPECT_EQ(TownOf(), "Oslo");
  EXPECT_TRUE(Alerts().empty());

  // A missing one asks, naming the table; cancelled, the value is refused
  // and the editor emptied.
  shell_->cancel = true;
  TypeInto(town_, "Paris");
  EXPECT_EQ(Send(kFormEventValidateEntry), 0);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"form CreateLinkedRecord"}));
  EXPECT_EQ(shell_->texts["mess0"], "Towns");
  EXPECT_EQ(EditorText(), "");
  EXPECT_EQ(form_->entryObject, town_);

  // Accepted, and the new record accepted in its entry: the town is saved
  // with the typed name.
  shell_->cancel = false;
  static LinkedRecordServices linked{};
  static std::vector<int16_t> entered;
  entered.clear();
  linked = LinkedRecordServices{};
  linked.enterRecord = [](FormWindow*, int16_t table, uint8_t) {
    entered.push_back(table);
    return true;
  };
  InstallLinkedRecordEntry(&linked);
  TypeInto(town_, "Paris");
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"form CreateLinkedRecord"}));
  EXPECT_EQ(entered, std::vector<int16_t>{kTowns});
  EXPECT_EQ(Alpha(kTown), "Paris");
  EXPECT_EQ(CountRecords(kTowns), 3);
  EXPECT_EQ(TownOf(), "Paris");
}

// The run time leaves the focus before it turns the page: a refused value
// keeps the page, the focus and the typed text; an accepted one lets the
// page turn and the focus go.
TEST_F(EntryJoinRun, ARefusedValueKeepsThePage) {
  Handle total = JoinField(kTotal, 0);
  ObjectAs<FieldObject>(total)->options = BitsFromHandle(NewObjectOptions());
  SetRangeReal(&OptionsOf(total)->rangeMax, kRangeReal, 10);
  Open(JoinForm({{}, {total}, {JoinField(kName, 0)}}));
  TypeInto(total, "20");
  form_->requestedPageNumber = 2;
  Send(kFormEventServeRequests);
  EXPECT_EQ(form_->currentPage, 1);
  EXPECT_EQ(form_->entryObject, total);
  EXPECT_EQ(EditorText(), "20");
  EXPECT_EQ(Alerts(), (std::vector<std::string>{Message(kChoiceMessagesList, kAboveMaximumItem, "10")}));
  EXPECT_EQ(Longint(kTotal), 0);
  TypeInto(total, "9");
  form_->requestedPageNumber = 2;
  Send(kFormEventServeRequests);
  EXPECT_EQ(form_->currentPage, 2);
  EXPECT_EQ(form_->entryObject, nullptr);
  EXPECT_EQ(Longint(kTotal), 9);
  EXPECT_TRUE(Alerts().empty());
}

// A combo box's typed text goes to element 0 of its array when the run
// time confirms it; the array keeps its choices.
TEST_F(EntryJoinRun, AComboBoxsTypedTextBecomesElementZero) {
  TaggedValue array{};
  InitTextArray(&array);
  for (const char* t : {"\x05" "Alpha", "\x04" "Beta"}) ValueArrayAppendText(&array, reinterpret_cast<ConstStringPtr>(t));
  SetValueArrayCurrent(&array, 2);
  SetVariable("vCombo", array);
  Handle combo = JoinActive(25, "vCombo", 0);
  Open(JoinForm({{}, {combo}}));
  TypeInto(combo, "Gamma");
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  const TaggedValue after = Variable("vCombo");
  ASSERT_EQ(after.tag, kTagTextArray);
  EXPECT_EQ(ValueArrayCount(&after), 2);
  Str255 text;
  ValueArrayGetText(&after, 0, 255, text);
  EXPECT_EQ(Str(text), "Gamma");
  ValueArrayGetText(&after, 2, 255, text);
  EXPECT_EQ(Str(text), "Beta");
  EXPECT_EQ(ValueArrayCurrent(&after), 2);
  EXPECT_TRUE(Alerts().empty());
  // Accepting the record leaves it with the text typed since.
  TextEditSetText("Delta", 5, reinterpret_cast<TextEditRecord*>(form_->entryEditor));
  ActiveData(combo)->modified = 1;
  EXPECT_EQ(Send(kFormEventValidateQuery), 0);
  EXPECT_EQ(form_->entryObject, nullptr);
  EXPECT_EQ(form_->entryEditor, nullptr);
  const TaggedValue left = Variable("vCombo");
  ValueArrayGetText(&left, 0, 255, text);
  EXPECT_EQ(Str(text), "Delta");
  EXPECT_EQ(ValueArrayCount(&left), 2);
}

// A data change method that assigns the field being left: the value it
// stored is the record's, the field keeps its modified mark, and the run
// time's refresh puts the stored text into the editor.
TEST_F(EntryJoinRun, AMethodThatChangesTheFieldLeftIsShownInItsEditor) {
  // The saved method stays with the structure; the form gives back the
  // rest, its code read included.
  const int32_t unsaved = LiveHandleCount();
  const int16_t method = JoinMethod({"[Entries]Name:=[Entries]Name+\"!\""});
  handles_ += LiveHandleCount() - unsaved;
  Handle name = JoinField(kName, 0);
  ObjectAs<FieldObject>(name)->methodId = method;
  ObjectAs<FieldObject>(name)->eventMask = uint32_t(1) << kEventDataChange;
  Open(JoinForm({{}, {name}}));
  for (const std::string typed : {"Ann", "Bob"}) {
    TypeInto(name, typed);
    EXPECT_EQ(Send(kFormEventValidateEntry), 1);
    EXPECT_EQ(Alpha(kName), typed + "!");
    EXPECT_EQ(ObjectAs<FieldObject>(name)->modified, 1);
    EXPECT_EQ(EditorText(), typed + "!");
    EXPECT_EQ(CurrentEventLevel(), 0);
  }
}

// The linked-record question through the program's own dialog forms (the
// forms compiled from the shell's sources) over the real form dialogs:
// Escape, which every modal loop takes as cancel, refuses the typed town;
// Return, with the key stand-in the keyboard routing will replace, accepts
// it, and closes the alert of a missing mandatory value.
class EntryJoinDialogs : public EntryJoinFocus {
 protected:
  void SetUp() override {
    EntryJoinFocus::SetUp();
    program_ = OpenProgramResources();
    ASSERT_GT(program_, 0);
    static ShellDialogServices services{};
    services = DialogServices();
    services.DlgNew = DlgNew;
    services.DlgSetText = DlgSetText;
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
    services.GetMainScreenRect = [](Rect* r, bool) { *r = Rect{0, 0, 600, 800}; };
    InstallShellDialogServices(&services);
    static DialogShellHooks hooks{};
    hooks = DialogShellHooks{};
    hooks.canShowDialogs = [] { return true; };
    InstallDialogShellHooks(&hooks);
    static LinkedRecordServices linked{};
    linked = LinkedRecordServices{};
    linked.enterRecord = [](FormWindow*, int16_t, uint8_t) { return true; };
    InstallLinkedRecordEntry(&linked);
    // What the first dialog makes for good (the layer's menu list and the
    // like) is made before the handles in use are counted.
    const int32_t before = LiveHandleCount();
    for (const char* form : {"CreateLinkedRecord", "attention"}) {
      DialogRecord* warm = DlgOpen(form, &WideOpenRect, 1, 5, 0, nullptr, 0);
      ASSERT_NE(warm, nullptr) << form;
      DlgClose(warm);
    }
    ReleaseCreateForm();
    handles_ += LiveHandleCount() - before;
  }
  static void ReleaseCreateForm() {
    for (const char* name : {"\x12" "CreateLinkedRecord", "\x09" "attention"})
      if (Handle h = FetchNamedResource(FourCC("FOQZ"), reinterpret_cast<ConstStringPtr>(name))) ReleaseResourceData(h);
  }
  void TearDown() override {
    // What the dialog loaded from the program's file goes back with it.
    ReleaseCreateForm();
    if (program_ > 0) CloseResourceFile(program_);
    InstallDialogShellHooks(nullptr);
    EntryJoinFocus::TearDown();
  }
  static void Key(uint8_t character) { ASSERT_EQ(0, PostEventRecord(kKeyDown, KeyMessage(character, 0))); }
  int16_t program_ = -1;
};

TEST_F(EntryJoinDialogs, TheQuestionIsAnsweredByTheKeys) {
  TypeInto(town_, "Paris");
  Key(0x1B);
  EXPECT_EQ(Send(kFormEventValidateEntry), 0);
  EXPECT_EQ(EditorText(), "");
  EXPECT_EQ(CountRecords(kTowns), 2);
  EXPECT_EQ(DialogNestingDepth, 0);

  static FormRunHandlers run{};
  run = FormRun();
  run.key = [](FormEventContext* c) {
    if (uint8_t(c->event->message & 0xFF) == 0x0D) FormAcceptEntry(c->formWindow);
  };
  InstallFormRunHandlers(&run);
  TypeInto(town_, "Paris");
  Key(0x0D);
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  EXPECT_EQ(CountRecords(kTowns), 3);
  EXPECT_EQ(TownOf(), "Paris");
  EXPECT_EQ(DialogNestingDepth, 0);

  // The missing mandatory value's alert is the program's "attention" form,
  // closed by Return; the record stays open.
  form_->closeRequested = 1;
  Key(0x0D);
  EXPECT_EQ(Send(kFormEventValidateQuery), 1);
  EXPECT_EQ(form_->closeRequested, 0);
  EXPECT_EQ(DialogNestingDepth, 0);
}

// --- Edit commands and the Edit menu --------------------------------------

class EntryJoinEdit : public EntryJoinRun {
 protected:
  void SetUp() override {
    EntryJoinRun::SetUp();
    menu_ = NewMenuRecord(kEditMenuId, reinterpret_cast<ConstStringPtr>("\x04" "Edit"));
    AppendMenuItems(menu_, reinterpret_cast<ConstStringPtr>("\x2D" "Undo;-;Cut;Copy;Paste;Clear;Select All;-;Show"));
    InsertMenuIntoBar(menu_, 0);
    name_ = JoinField(kName, 0);
    total_ = JoinField(kTotal, 30);
    GiveFilter(total_, "&9");
    Open(JoinForm({{}, {name_, total_}}));
  }
  void TearDown() override {
    RemoveMenuFromBar(kEditMenuId);
    DisposeMenuRecord(menu_);
    EntryJoinRun::TearDown();
  }
  int32_t Command(int16_t item) { return Send(kFormEventMenuCommand, (int32_t(kEditMenuId) << 16) | item); }
  // The items enabled, in the menu's order (undo, cut, copy, paste, clear,
  // select all, show clipboard).
  std::string Enabled() const {
    std::string out;
    for (int16_t item : {kEditItemUndo, kEditItemCut, kEditItemCopy, kEditItemPaste, kEditItemClear,
                         kEditItemSelectAll, kEditItemShowClipboard})
      out += IsMenuItemEnabled(menu_, item) ? '1' : '0';
    return out;
  }
  MenuHandle menu_ = nullptr;
  Handle name_ = nullptr, total_ = nullptr;
};

TEST_F(EntryJoinEdit, CommandsReachTheEditorAndTheMenuFollows) {
  TypeInto(name_, "ab12");
  auto* editor = reinterpret_cast<TextEditRecord*>(form_->entryEditor);
  TextEditSelect(0, 4, editor);
  // The menu states step before the next event: a selection to copy, no
  // undo copy yet.
  Send(kFormEventIdle);
  const std::string before = Enabled();
  EXPECT_EQ(before[1], '1') << before;  // cut
  EXPECT_EQ(before[2], '1') << before;  // copy
  Command(kEditItemCopy);

  // A paste into the digits-filtered longint keeps only the digits.
  TypeInto(total_, "9");
  Command(kEditItemPaste);
  EXPECT_EQ(EditorText(), "912");
  EXPECT_EQ(Send(kFormEventValidateEntry), 1);
  EXPECT_EQ(Longint(kTotal), 912);

  // Clear with no selection empties the text; undo twice gives it back,
  // then takes it away again.
  TextEditSelect(1, 1, reinterpret_cast<TextEditRecord*>(form_->entryEditor));
  Command(kEditItemClear);
  EXPECT_EQ(EditorText(), "");
  Send(kFormEventIdle);
  EXPECT_EQ(Enabled()[0], '1') << Enabled();  // undo
  Command(kEditItemUndo);
  EXPECT_EQ(EditorText(), "912");
  Command(kEditItemUndo);
  EXPECT_EQ(EditorText(), "");
  Command(kEditItemUndo);
  EXPECT_EQ(EditorText(), "912");

  // With no focus nothing is there to cut, copy or clear.
  DisposeEntryEditor(form_);
  form_->entryObject = nullptr;
  Send(kFormEventIdle);
  const std::string none = Enabled();
  EXPECT_EQ(none.substr(1, 2), "00") << none;
  EXPECT_EQ(none[6], '1') << none;  // show clipboard
}

// A paste that adds lines to a text field with a scroll bar brings the bar
// up to date through the run time's menu command: its maximum follows the
// lines, and an undo brings it back.
TEST_F(EntryJoinRun, APasteIntoAScrolledTextMovesItsBar) {
  Handle memo = JoinField(kMemo, 0);
  GiveFilter(memo, "");
  reinterpret_cast<ObjectOptions*>(*HandleFromBits(ObjectAs<FieldObject>(memo)->options))->optionC = 1;
  // The page shown is prepared with its bars.
  Open(JoinForm({{}, {JoinField(kName, 0)}, {memo}}));
  form_->requestedPageNumber = 2;
  Send(kFormEventServeRequests);
  ASSERT_EQ(form_->currentPage, 2);
  auto bar = [&] {
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<FieldObject>(memo)->scrollBar));
  };
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(GetControlRecordMaximum(bar()), 0);
  TypeInto(memo, "top");
  const std::string lines = "one\rtwo\rthree\rfour\rfive\rsix";
  ASSERT_EQ(WriteClipboard(int32_t(lines.size()), OSType(0x54455854), lines.data()), 0);
  Send(kFormEventMenuCommand, (int32_t(kEditMenuId) << 16) | kEditItemPaste);
  EXPECT_EQ(EditorText(), "top" + lines);
  const int16_t grown = GetControlRecordMaximum(bar());
  EXPECT_GT(grown, 0);
  Send(kFormEventMenuCommand, (int32_t(kEditMenuId) << 16) | kEditItemUndo);
  EXPECT_EQ(EditorText(), "top");
  EXPECT_LT(GetControlRecordMaximum(bar()), grown);
}

// --- Command states through the refresh -----------------------------------

TEST_F(EntryJoinRun, ANextPageButtonIsDisabledOnTheLastPageOnly) {
  Handle next = JoinActive(kActivePushButton, "bNext", 200, kActionNextPage);
  Handle first = JoinField(kName, 0);
  Handle second = JoinField(kCode, 0);
  Open(JoinForm({{next}, {first}, {second}}));
  const auto disabled = [] {
    uint8_t name[64];
    SetP(name, "bNext");
    TaggedValue value;
    Handle variable = ReadVariableIn(ProcessVariableTable(), name, &value);
    return variable && (VariableAttributes(variable) & kVariableDisabled) != 0;
  };
  form_->needsRefresh = 1;
  Send(kFormEventRefresh);
  EXPECT_FALSE(disabled());
  form_->requestedPageNumber = 2;
  Send(kFormEventServeRequests);
  ASSERT_EQ(form_->currentPage, 2);
  EXPECT_TRUE(disabled());
  form_->requestedPageNumber = 1;
  Send(kFormEventServeRequests);
  ASSERT_EQ(form_->currentPage, 1);
  EXPECT_FALSE(disabled());
}

}  // namespace
