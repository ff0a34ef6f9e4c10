// Data entry focus over the entry check tables (Entries, Towns): which
// objects take the focus by click and by Tab, the value check when the
// focus leaves an object (a refused value keeps it), the data change
// method's effect on the modified flag, leaving a related subform row, the
// record-modified flag, the window's keyboard mark and the date style of an
// entered date.
#include <cstring>
#include <string>
#include <vector>

#include "forms/entry/entry_filter.h"
#include "forms/focus/data_entry.h"
#include "forms/focus/entry_objects.h"
#include "forms/mandatory/mandatory_fields.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/runtime_tables.h"
#include "language/interpreter/assignment_notes.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"
#include "forms/entry/entry_area.h"
#include "platform/tbx/events.h"
#include "platform/tbx/window_records.h"
#include "platform/testkit/input_script.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/method_lines.h"

namespace {

// Two bits: 0x0400 lets a field be entered, 0x0800 lets it be changed in a record that already
// exists. With 0x0400 alone the field opens only while the form's recordNumber is kNewRecord,
// which several tests below rely on.
constexpr int16_t kEnterFlags = 0x0C00;  // enterable and modifiable field definition flags

// Fixture for a form on a new Entries record, built by hand instead of being opened from a stored
// form. Tests pick an object, call Focus to type into it, then call LeaveEntry or
// ValidateEntryInPlace with context_, which ties form_ and event_ together. DataEntryRow adds a
// subform row on top of this.
class DataEntryFocus : public EntryCheckTest {
 protected:
  void SetUp() override {
    EntryCheckTest::SetUp();
    static FormRunHandlers run{};
    // The table is static because its address is handed to InstallFormRunHandlers below and has to
    // stay valid after SetUp returns. Static storage outlives a test, so it is emptied here first,
    // and no handler set by an earlier test remains.
    run = FormRunHandlers{};
    AddFormEventHandlers(&run);
    AddDataEntryHandlers(&run);
    // The entry editor is the text edit record itself.
    run.deactivateTextEditor = [](Handle editor) { TextEditDeactivate(reinterpret_cast<TextEditRecord*>(editor)); };
    run.disposeTextEditor = [](Handle editor) { TextEditDispose(reinterpret_cast<TextEditRecord*>(editor)); };
    // DisposeEntryFilter takes the address of a handle and nulls it. The hook receives the handle
    // by value, so only the lambda's own copy becomes null and whoever calls the hook has to clear
    // its field itself.
    run.disposeEntryFilter = [](Handle filter) { DisposeEntryFilter(&filter); };
    InstallFormRunHandlers(&run);
    static FormShellHooks shell{};
    shell = FormShellHooks{};
    shell.processNumber = [] { return int16_t(1); };
    InstallFormShellHooks(&shell);
    InstallAssignmentTracking();
    // The flags are OR-ed in so that the other bits of each field's definition survive. The loop
    // counts on the field numbers from kName to kFree being consecutive.
    for (int16_t field = kName; field <= kFree; ++field)
      FieldSet16(TableDescriptorOf(kEntries), field, kFieldFlags,
                 int16_t(FieldGet16(TableDescriptorOf(kEntries), field, kFieldFlags) | kEnterFlags));
    FieldSet16(TableDescriptorOf(kTowns), 1, kFieldFlags,
               int16_t(FieldGet16(TableDescriptorOf(kTowns), 1, kFieldFlags) | kEnterFlags));
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    form_.window = window_;
    form_.table = TableDescriptorOf(kEntries);
    form_.tableNumber = kEntries;
    form_.record = Record(kEntries);
    // A new record also opens fields that lack the 0x0800 flag. Tests of the rule for existing
    // records set recordNumber to 0 for that part.
    form_.recordNumber = kNewRecord;
    form_.entryAllowed = 1;
    form_.contentRect = Rect{0, 0, 400, 500};
    form_.currentPage = 1;
    InitFormEventContext(&context_, &form_, &event_);
    FormChanges = FormChangeTrackers{};
    // The baseline is taken last, so that what SetUp itself allocated is not counted against the
    // test. The window is part of this baseline, which TearDown has to correct when it disposes of
    // the window.
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    // An accepted LeaveEntry has already nulled entryEditor. An editor remains here when the value
    // was refused, or when the test checked the entry in place or never left it.
    if (form_.entryEditor) TextEditDispose(reinterpret_cast<TextEditRecord*>(form_.entryEditor));
    form_.entryEditor = nullptr;
    // Both hook tables are static and their lambdas belong to this fixture, so they are taken out
    // before the next test runs. InstallAssignmentNotes(nullptr) undoes InstallAssignmentTracking
    // in the same way.
    InstallAssignmentNotes(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    InstallTableInUseTest(nullptr);
    ResetFormRunState(0);
    FormChanges = FormChangeTrackers{};
    for (int16_t table : {kEntries, kTowns}) SetTableReadOnly(table, false);
    // The window was made before the handles in use were counted.
    const int32_t before = LiveHandleCount();
    if (window_) DisposeWindowRecord(window_);
    // Lowers the baseline by the number of handles the window gave back. If the count falls from
    // 105 to 100, handles_ drops by 5 as well, so the difference between the two still shows just
    // what the test itself left behind.
    handles_ -= before - LiveHandleCount();
    EntryCheckTest::TearDown();
  }

  // A method written as lines; answers its id.
  static int16_t FocusMethod(const std::vector<std::string>& lines) {
    return SaveMethodLines(lines);
  }
  // The object gets the focus with an empty editor, and the user types the
  // text (letters and digits) through the scripted keyboard and the entry
  // filter.
  void Focus(Handle object, const std::string& typed) {
    // A second Focus in one test, as in the loops over cases, releases the editor of the first.
    // The form's entryEditor field is the one owner of the record.
    if (form_.entryEditor) TextEditDispose(reinterpret_cast<TextEditRecord*>(form_.entryEditor));
    Rect r{0, 0, 20, 200};
    auto* editor = TextEditNewStyled(&r, &r);
    form_.entryObject = object;
    form_.entryEditor = reinterpret_cast<Handle>(editor);
    {
      // The script lives in an inner block, so it is gone before the text is compared and before
      // the caller goes on to leave the entry.
      InputScript input;
      input.Type(typed);
      for (size_t n = 0; n < typed.size(); ++n) {
        EventRecord key{};
        ASSERT_TRUE(WaitForEvent(EventMaskOf(kKeyDown), &key, 10, nullptr)) << typed;
        // The low byte of the message is the character. The key goes straight to the filter and
        // the editor, past the form's own key handling, so nothing on this path marks the object
        // as changed.
        FilterEntryKey(int16_t(key.message & 0xFF), editor, int16_t(key.modifiers), form_.entryFilter);
      }
    }
    // Each typed character must have reached the editor, so a text that form_.entryFilter would
    // cut fails here. ASSERT returns from Focus alone: the calling test still runs on after the
    // failure.
    ASSERT_EQ(EditorText(), typed);
    // FilterEntryKey is given neither the form nor the object, so the modified byte is set by
    // hand, in the record that fits the object's kind. An accepted LeaveEntry sets it back to 0.
    if (ObjectHead(object)->kind == kObjField) ObjectAs<FieldObject>(object)->modified = 1;
    else ObjectAs<VariableObject>(object)->modified = 1;
  }
  // The text block has no terminator, so its end comes from teLength. An editor without a text
  // handle gives an empty string.
  std::string EditorText() const {
    auto* editor = reinterpret_cast<TextEditRecord*>(form_.entryEditor);
    Handle text = TextEditTextHandle(editor);
    return text ? std::string(*text, *text + editor->teLength) : std::string();
  }
  // With moving true the question is whether Tab reaches the object, with false whether a click
  // does. Tab is the stricter of the two. When isBoolean is given, it is filled in even if the
  // answer is no.
  bool Enterable(Handle object, bool moving, bool* isBoolean = nullptr) {
    return ObjectIsEnterable(form_.table, object, moving, &form_, nullptr, isBoolean);
  }
  static TaggedValue Longint(int32_t n) {
    TaggedValue v{};
    MakeLongintValue(&v, n);
    return v;
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  EventRecord event_{};
  FormEventContext context_{};
};

TEST_F(DataEntryFocus, BooleanFieldIsReachedByTabOnlyWhenEnterableAndModifiable) {
  Handle done = FieldObjectOf(kDone);
  struct Case {
    uint8_t enterable, modifiable;
    bool byTab;
  };
  // The four cases cover both bytes in full: Tab needs both set, while a click reaches the field
  // with neither. The byte fields belong to the form object and are separate from the 0x0400 and
  // 0x0800 flags of the field definition, which SetUp turned on.
  for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, true}}) {
    ObjectAs<FieldObject>(done)->enterable = c.enterable;
    ObjectAs<FieldObject>(done)->modifiable = c.modifiable;
    bool isBoolean = false;
    EXPECT_EQ(Enterable(done, true, &isBoolean), c.byTab) << int(c.enterable) << int(c.modifiable);
    EXPECT_TRUE(isBoolean);
    EXPECT_TRUE(Enterable(done, false)) << "a click reaches it";
  }
}

TEST_F(DataEntryFocus, FieldRulesFollowTheDefinitionTheTableAndTheOptions) {
  Handle name = FieldObjectOf(kName, true);
  ObjectAs<FieldObject>(name)->modifiable = 1;
  Handle descriptor = TableDescriptorOf(kEntries);
  ASSERT_TRUE(Enterable(name, true));

  // Without the modifiable flag of its definition, only in a new record.
  FieldSet16(descriptor, kName, kFieldFlags, int16_t(0x0400));
  EXPECT_TRUE(Enterable(name, false));
  // Record number 0 is an existing record. The field now has 0x0400 without 0x0800, so the click
  // that was accepted in the new record two lines above is refused.
  form_.recordNumber = 0;
  EXPECT_FALSE(Enterable(name, false));
  form_.recordNumber = kNewRecord;
  FieldSet16(descriptor, kName, kFieldFlags, 0);
  EXPECT_FALSE(Enterable(name, false)) << "not enterable by definition";
  FieldSet16(descriptor, kName, kFieldFlags, kEnterFlags);

  // Out of the entry order, hidden, locked or on a read-only table: never.
  OptionsOf(name)->entryOrder = 0;
  EXPECT_FALSE(Enterable(name, false));
  OptionsOf(name)->entryOrder = 1;
  form_.fieldsLocked = 1;
  EXPECT_FALSE(Enterable(name, false));
  form_.fieldsLocked = 0;
  SetTableReadOnly(kEntries, true);
  EXPECT_FALSE(Enterable(name, false));
  EXPECT_FALSE(Enterable(name, true));
  SetTableReadOnly(kEntries, false);
  EXPECT_TRUE(Enterable(name, false));
}

TEST_F(DataEntryFocus, WithoutEntryAllowedOnlyPluginAreasTakeTheFocus) {
  Handle name = FieldObjectOf(kName);
  Handle note = VariableObjectOf("vNote");
  // Display type 11 makes this variable object a plug-in area. Its variable is set like that of
  // vNote, so the two differ in type and not in whether a variable exists.
  Handle area = VariableObjectOf("vArea", 11);
  SetVariable("vNote", Longint(1));
  SetVariable("vArea", Longint(0));
  for (Handle o : {note, area}) {
    ObjectAs<VariableObject>(o)->enterable = 1;
    ObjectAs<VariableObject>(o)->modifiable = 1;
  }
  ObjectAs<FieldObject>(name)->modifiable = 1;
  EXPECT_TRUE(Enterable(name, true));
  EXPECT_TRUE(Enterable(note, true));
  form_.entryAllowed = 0;
  EXPECT_FALSE(Enterable(name, false));
  EXPECT_FALSE(Enterable(note, false));
  EXPECT_TRUE(Enterable(area, true));
  // For an area as for a field, the modifiable byte matters to Tab alone: without it a click still
  // works, even in a form that allows no entry.
  ObjectAs<VariableObject>(area)->modifiable = 0;
  EXPECT_FALSE(Enterable(area, true)) << "Tab needs the modifiable byte";
  EXPECT_TRUE(Enterable(area, false));
}

TEST_F(DataEntryFocus, ActiveObjectsNeedTheirVariable) {
  Handle note = VariableObjectOf("vNote");
  ObjectAs<VariableObject>(note)->enterable = 1;
  EXPECT_FALSE(Enterable(note, false)) << "no such variable";
  SetVariable("vNote", Longint(3));
  EXPECT_TRUE(Enterable(note, false));
  // The indicator, type 12, is bound to the same name as note, which exists by now. The refusal
  // therefore comes from the type and not from a missing variable.
  Handle indicator = VariableObjectOf("vNote", 12);
  ObjectAs<VariableObject>(indicator)->enterable = 1;
  EXPECT_FALSE(Enterable(indicator, false)) << "indicators never";
  // While a list is being edited, the variable object that was accepted a few lines above is
  // refused.
  form_.listEditing = 1;
  EXPECT_FALSE(Enterable(note, false));
}

TEST_F(DataEntryFocus, ClicksAndTheFocusByKind) {
  Handle name = FieldObjectOf(kName, true);
  Handle note = VariableObjectOf("vNote", 0, true);
  Handle area = NewSubformObject();
  Handle text = NewTextObject(kObjText);
  struct Case {
    const char* what;
    Handle object;
    bool click, hold;
  };
  // Runs one table of expectations against the objects as they stand. Accepting a click and being
  // able to hold the focus are separate questions, and the rounds below include objects that
  // answer yes to just one of them.
  auto check = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(ObjectAcceptsClick(c.object, &context_), c.click) << c.what;
      EXPECT_EQ(ObjectCanHoldFocus(c.object), c.hold) << c.what;
    }
  };
  check({{"field", name, true, true}, {"variable", note, true, true}, {"area", area, false, false},
         {"text", text, false, false}});
  // Out of the entry order: a field takes no click, and holds the focus
  // only with its enterable byte; an active object still takes clicks.
  OptionsOf(name)->entryOrder = 0;
  OptionsOf(note)->entryOrder = 0;
  // Without this value the area took neither clicks nor the focus in the first round; with it the
  // area does both.
  ObjectAs<SubformObject>(area)->subformWord = kSubformRowsSelectable;
  check({{"field", name, false, false}, {"variable", note, true, false}, {"area", area, true, true}});
  ObjectAs<FieldObject>(name)->enterable = 1;
  // For a variable object linkedEntry does what the enterable byte does for a field: it allows the
  // focus although entryOrder is 0. The last round also shows that list mode takes the click away
  // from the subform area but leaves it able to hold the focus.
  ObjectAs<VariableObject>(note)->linkedEntry = 1;
  form_.listMode = 1;
  check({{"field", name, false, true}, {"variable", note, true, true}, {"area in a list", area, false, true}});
  form_.listMode = 0;
  // A runByte1 of 1 hides the object, and this outweighs the variable's acceptance of clicks seen
  // in each round above.
  ObjectHead(note)->runByte1 = 1;
  EXPECT_FALSE(ObjectAcceptsClick(note, &context_)) << "hidden";
  ASSERT_EQ(0, DisposeObjectList(area));
  ASSERT_EQ(0, DisposeObjectList(text));
}

TEST_F(DataEntryFocus, MarkingTheEntryModifiedUpdatesItsTextScrollBar) {
  // A static counter can be changed by a lambda without a capture. It outlives the test, hence the
  // reset on the next line.
  static int updates;
  updates = 0;
  InstallTextScrollBarUpdate([](FormEventContext*, Handle, Handle, Handle) { ++updates; });
  Handle memo = FieldObjectOf(kMemo, true);
  Focus(memo, "one");
  ObjectAs<FieldObject>(memo)->modified = 0;
  MarkEntryModified(&context_);
  EXPECT_EQ(ObjectAs<FieldObject>(memo)->modified, 1);
  EXPECT_EQ(form_.dataChanged, 1);
  EXPECT_EQ(updates, 0) << "no bar asked for";
  OptionsOf(memo)->optionC = 1;
  // The address of the counter serves as a non-zero scroll-bar value; the installed lambda ignores
  // its arguments and never looks behind it. It must go back to 0 before the object is released,
  // since no control exists there.
  ObjectAs<FieldObject>(memo)->scrollBar = BitsFromHandle(reinterpret_cast<Handle>(&updates));
  MarkEntryModified(&context_);
  EXPECT_EQ(updates, 1);
  ObjectAs<FieldObject>(memo)->scrollBar = 0;
  InstallTextScrollBarUpdate(nullptr);
}

TEST_F(DataEntryFocus, TheWalkFindsTheNextEnterableObjectBothWays) {
  // Name (enterable), Memo (hidden), Total (enterable), chained in that order.
  Handle name = FieldObjectOf(kName);
  Handle memo = FieldObjectOf(kMemo);
  Handle total = FieldObjectOf(kTotal);
  for (Handle o : {name, memo, total}) ObjectAs<FieldObject>(o)->modifiable = 1;
  ObjectHead(memo)->runByte1 = 1;
  ObjectHead(name)->next = BitsFromHandle(memo);
  ObjectHead(memo)->next = BitsFromHandle(total);
  form_.objects = name;
  // The search starts at the hidden memo. Forwards it passes on to total, backwards to name. The
  // start object itself is a candidate, so a search from total answers total, and when nothing
  // enterable lies ahead the answer is null.
  EXPECT_EQ(FindEnterableObject(form_.table, name, memo, true, &form_), total);
  EXPECT_EQ(FindEnterableObject(form_.table, name, memo, false, &form_), name);
  EXPECT_EQ(FindEnterableObject(form_.table, name, total, true, &form_), total) << "the start counts";
  ObjectAs<FieldObject>(total)->modifiable = 0;
  EXPECT_EQ(FindEnterableObject(form_.table, name, memo, true, &form_), nullptr);

  // The current page's own objects come first.
  ObjectAs<FieldObject>(total)->modifiable = 1;
  // Page 1 is current and begins at the hidden memo, so with false the first enterable object is
  // total. With true the answer is name, which lies before memo in the chain. The header is made
  // by the test, so it is detached from the form and freed here.
  Handle header = NewFormHeader(1);
  ObjectAs<FormHeader>(header)->pages[0].first = BitsFromHandle(name);
  ObjectAs<FormHeader>(header)->pages[1].first = BitsFromHandle(memo);
  form_.formHeader = header;
  EXPECT_EQ(FirstEnterableObject(&form_, false), total);
  EXPECT_EQ(FirstEnterableObject(&form_, true), name);
  form_.formHeader = nullptr;
  FreeHandle(header);
  // The links were made by hand. They are cut so that no object leads to another when the objects
  // are released one by one.
  ObjectHead(name)->next = 0;
  ObjectHead(memo)->next = 0;
}

TEST_F(DataEntryFocus, ARefusedValueKeepsTheFocusAndChangesNothing) {
  // A longint out of range typed into a field, a number above the maximum
  // of its options into a variable.
  Handle total = FieldObjectOf(kTotal);
  Handle count = VariableObjectOf("vCount", 0, true);
  // The maximum of 10 makes 42 a refusal for the variable. The field needs no range of its own:
  // 99999999999 is above 2147483647, the largest longint.
  SetRangeReal(&OptionsOf(count)->rangeMax, kRangeReal, 10);
  SetField(kTotal, Longint(7));
  SetVariable("vCount", Longint(7));
  struct Case {
    Handle object;
    const char* typed;
  };
  for (const Case c : {Case{total, "99999999999"}, Case{count, "42"}}) {
    Focus(c.object, c.typed);
    // The handle is kept so that the check below can tell a surviving editor from a new one
    // holding the same text. The refusal must leave the very same editor in place, with
    // leavingEntry back at 0 so that a later attempt can start afresh.
    Handle editor = form_.entryEditor;
    const size_t alerts = shell_->forms.size();
    EXPECT_FALSE(LeaveEntry(true, &context_)) << c.typed;
    EXPECT_EQ(form_.entryObject, c.object);
    EXPECT_EQ(form_.entryEditor, editor);
    EXPECT_EQ(EditorText(), c.typed);
    EXPECT_EQ(form_.leavingEntry, 0);
    EXPECT_EQ(shell_->forms.size(), alerts + 1) << "the refusal is told";
  }
  // Both started at 7. The typed text stays in the editor for correction, but neither the record
  // nor the variable has taken it over.
  const TaggedValue field = FieldValue(kTotal);
  EXPECT_EQ(ValueLongint(&field), 7);
  const TaggedValue v = Variable("vCount");
  EXPECT_EQ(ValueLongint(&v), 7);
}

// A refused related value keeps the focus and leaves the record as it was:
// the town typed before and its changed marks; declined, the field's text
// is emptied, cancelled in its entry, it stays.
TEST_F(DataEntryFocus, ARefusedLinkedRecordKeepsTheFocusAndTheEarlierValue) {
  Handle entries = TableDescriptorOf(kEntries);
  // The town field now loads a related record by itself and offers to create one when none
  // matches. No Paris was saved in this test, so typing it brings up the CreateLinkedRecord form
  // recorded by shell_.
  FieldSet16(entries, kTown, kFieldFlags, int16_t(kRelationAutomaticOne | kEnterFlags));
  FieldSet16(entries, kTown, kFieldRelationOptions, int16_t(kFieldOffersCreation));
  Handle town = FieldObjectOf(kTown);
  struct Case {
    const char* name;
    bool declined;
    const char* editor;
  };
  for (const Case c : {Case{"declined", true, ""}, Case{"entry cancelled", false, "Paris"}}) {
    SetField(kTown, AlphaValue("Oslo"));
    // SetField marks the field as changed. The marks are cleared here so that FieldChanged, asked
    // after the refusal, reports only what LeaveEntry left behind.
    ForgetRecordChanges(entries, Record(kEntries));
    // True declines the offer to create the town, and the editor is emptied. False lets the
    // creation form go ahead without a saved town, and the editor keeps Paris. The record still
    // says Oslo either way.
    shell_->cancel = c.declined;
    Focus(town, "Paris");
    EXPECT_FALSE(LeaveEntry(true, &context_)) << c.name;
    EXPECT_EQ(form_.entryObject, town) << c.name;
    EXPECT_EQ(EditorText(), c.editor) << c.name;
    ASSERT_FALSE(shell_->forms.empty());
    EXPECT_EQ(shell_->forms.back(), "CreateLinkedRecord") << c.name;
    EXPECT_EQ(Alpha(kTown), "Oslo") << c.name;
    EXPECT_FALSE(FieldChanged(Record(kEntries), kTown)) << c.name;
    // The related look-up's list of records is the engine's until released.
    FreeRelatedRecordList();
  }
  // A text field gets its own text back; the block the check stored goes.
  FieldSet16(entries, kMemo, kFieldFlags, int16_t(kRelationAutomaticOne | kEnterFlags));
  FieldSet16(entries, kMemo, kFieldRelationOptions, int16_t(kFieldOffersCreation));
  FieldSet16(entries, kMemo, kFieldRelatedTable, kTowns);
  FieldSet16(entries, kMemo, kFieldRelatedField, 1);
  TaggedValue memo{};
  memo.tag = kTagText;
  // Text values keep their characters in a block of their own, with the length held apart: 8 bytes
  // for Old memo, without a terminator. The kept value is compared through the same length further
  // down.
  Handle text = AllocHandle(8);
  std::memcpy(*text, "Old memo", 8);
  SetValueTextLength(&memo, 8);
  SetValueTextHandle(&memo, text);
  SetField(kMemo, memo);
  shell_->cancel = true;
  Handle memoObject = FieldObjectOf(kMemo);
  Focus(memoObject, "Paris");
  EXPECT_FALSE(LeaveEntry(true, &context_));
  const TaggedValue kept = FieldValue(kMemo);
  ASSERT_NE(ValueTextHandle(&kept), nullptr);
  EXPECT_EQ(std::string(*ValueTextHandle(&kept), *ValueTextHandle(&kept) + ValueTextLength(&kept)), "Old memo");
  FreeRelatedRecordList();
}

// The check's related load marks the town table in the engine's table mask
// (tables in use); leaving the object puts the mask back, so the next typed
// town loads its record again.
TEST_F(DataEntryFocus, ATypedRelatedValueLeavesTheTablesInUseAsTheyWere) {
  SaveTown("Oslo");
  SaveTown("Rome");
  Handle entries = TableDescriptorOf(kEntries);
  FieldSet16(entries, kTown, kFieldFlags, int16_t(kRelationAutomaticOne | kEnterFlags));
  uint8_t before[kTableMaskBytes];
  // The mask is copied before any entry and compared after each one. Had the first entry left its
  // table marked, the second would not load its town, which is why two towns are typed.
  GetTableMask(before);
  Handle town = FieldObjectOf(kTown);
  for (const char* typed : {"Oslo", "Rome"}) {
    Focus(town, typed);
    EXPECT_TRUE(LeaveEntry(true, &context_)) << typed;
    uint8_t after[kTableMaskBytes];
    GetTableMask(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof after), 0) << typed;
    // An unchanged mask does not show that the look-up ran. The record loaded in Towns must also
    // carry the town just typed, so Rome has to replace the Oslo record from the first pass.
    const TableState* state = CurrentTableState(kTowns);
    ASSERT_TRUE(state && state->recordBuffer) << typed;
    TaggedValue v;
    ASSERT_EQ(0, GetFieldValue(TableDescriptorOf(kTowns), state->recordBuffer, 1, &v));
    EXPECT_EQ(Str(ValueString(&v)), typed);
  }
  // The look-ups leave a loaded record, a selection and a list of related records behind. They are
  // given back here, before the handles are counted.
  UnloadRecord(kTowns);
  ASSERT_EQ(0, SetSelectionSize(kTowns, 0));
  FreeRelatedRecordList();
}

TEST_F(DataEntryFocus, AnAcceptedValueIsStoredAndTheFocusReleased) {
  Handle total = FieldObjectOf(kTotal);
  Focus(total, "42");
  // 42 fits a longint, so the path refused in the earlier test now runs to its end: the value is
  // stored, object and editor are cleared, and the modified byte drops to 0.
  EXPECT_TRUE(LeaveEntry(true, &context_));
  EXPECT_EQ(form_.entryObject, nullptr);
  EXPECT_EQ(form_.entryEditor, nullptr);
  EXPECT_EQ(form_.lastEntryObject, nullptr);
  EXPECT_EQ(ObjectAs<FieldObject>(total)->modified, 0);
  EXPECT_EQ(form_.refreshed, 1);
  const TaggedValue field = FieldValue(kTotal);
  EXPECT_EQ(ValueLongint(&field), 42);
}

TEST_F(DataEntryFocus, AListBeingEditedKeepsTheTypedTextPerField) {
  form_.listEditing = 1;
  // One handle for each field, with field n in slot n - 1, zeroed so that an untouched field reads
  // as null. The slots are read and written with memcpy because the block is plain bytes.
  form_.listFieldTexts = AllocZeroedHandle(int32_t(kFree * sizeof(Handle)));
  Handle town = FieldObjectOf(kTown);
  auto slot = [&](int16_t field) {
    Handle text;
    std::memcpy(&text, *form_.listFieldTexts + (field - 1) * int32_t(sizeof(Handle)), sizeof text);
    return text ? std::string(*text, *text + HandleByteSize(text)) : std::string("none");
  };
  for (const char* typed : {"Ann", "Bo"}) {  // the second replaces the first
    Focus(town, typed);
    EXPECT_TRUE(ValidateEntryInPlace(&context_));
    EXPECT_EQ(slot(kTown), typed);
  }
  EXPECT_EQ(slot(kName), "none");
  EXPECT_EQ(Alpha(kTown), "") << "the record waits for the row's save";
  // The texts put into the slots belong to the list, and here the test stands at its end. Each
  // non-null one must be freed before the block that holds the handles, or the handles would be
  // lost with it.
  for (int16_t field = 1; field <= kFree; ++field) {
    Handle text;
    std::memcpy(&text, *form_.listFieldTexts + (field - 1) * int32_t(sizeof(Handle)), sizeof text);
    if (text) FreeHandle(text);
  }
  FreeHandle(form_.listFieldTexts);
  form_.listFieldTexts = nullptr;
}

TEST_F(DataEntryFocus, ButtonsAndListsLeaveWithoutACheck) {
  struct Case {
    uint8_t type;
    uint8_t inList;
  };
  for (const Case c : {Case{2, 0}, Case{4, 0}, Case{28, 0}, Case{23, 1}}) {
    Handle object = VariableObjectOf("vButton", c.type);
    SetActivationState(object, 1);
    // The object counts as modified, so the absence of a check cannot be put down to an unchanged
    // value. The activation state is set to 1 for the same kind of reason: leaving resets it for
    // types 2, 4 and 28, while type 23 inside a list keeps it.
    ObjectAs<VariableObject>(object)->modified = 1;
    form_.entryObject = object;
    form_.lastEntryObject = object;
    form_.entryInList = c.inList;
    EXPECT_TRUE(LeaveEntry(true, &context_)) << int(c.type);
    EXPECT_EQ(form_.entryObject, nullptr) << int(c.type);
    EXPECT_EQ(form_.lastEntryObject, nullptr);
    EXPECT_EQ(form_.entryInList, 0);
    EXPECT_EQ(ActivationState(object), c.type == 23 ? 1 : 0) << int(c.type);
    EXPECT_TRUE(shell_->forms.empty()) << "nothing was checked";
  }
}

TEST_F(DataEntryFocus, TheFormEventsReachTheChecks) {
  // Validate-entry (34) answers the check in place, the validate query (19)
  // whether the entry could be left.
  Handle total = FieldObjectOf(kTotal);
  form_.objects = total;
  form_.opened = 1;
  Focus(total, "99999999999");
  event_ = EventRecord{};
  event_.kind = kFormEventValidateEntry;
  // The answer comes back in message, and the two events use opposite senses. For validate-entry 0
  // means refused, so it starts at 1 to prove that the handler wrote to it. For the query 1 means
  // refused and 0 means the entry was left.
  event_.message = 1;
  FormHandleEvent(&form_, &event_);
  EXPECT_EQ(event_.message, 0);
  event_ = EventRecord{};
  event_.kind = kFormEventValidateQuery;
  FormHandleEvent(&form_, &event_);
  EXPECT_EQ(event_.message, 1) << "refused: the record is not accepted";
  EXPECT_EQ(form_.entryObject, total);
  // The refused text is replaced in the editor that is still open. 12 is accepted, and the query
  // then does more than answer: it stores the entry and releases the focus.
  TextEditSetText("12", 2, reinterpret_cast<TextEditRecord*>(form_.entryEditor));
  event_ = EventRecord{};
  event_.kind = kFormEventValidateQuery;
  FormHandleEvent(&form_, &event_);
  EXPECT_EQ(event_.message, 0);
  EXPECT_EQ(form_.entryObject, nullptr);
}

TEST_F(DataEntryFocus, TheDataChangeMethodDecidesTheModifiedFlag) {
  struct Case {
    bool field;  // the Total field, else the variable vCount
    const char* line;
    uint8_t modifiedAfter;
  };
  // Focus sets modified to 1 before each check. It stays 1 when the method assigns the focused
  // object's own field or variable, and falls to 0 when the method assigns something else, such as
  // vOther or another field of Entries.
  const std::vector<Case> cases = {
      {false, "vCount:=vCount+1", 1},
      {false, "vOther:=1", 0},
      {false, "[Entries]Total:=5", 0},
      {true, "[Entries]Total:=[Entries]Total+1", 1},
      {true, "[Entries]Count:=1", 0},
      {true, "vCount:=1", 0},
  };
  std::vector<int16_t> methods;
  for (const Case& c : cases) methods.push_back(FocusMethod({c.line}));
  // Saving methods allocates handles that outlive the test, so the baseline is taken again after
  // the last one is saved. Taken any earlier, it would count them as leaks.
  handles_ = LiveHandleCount();  // the saved methods stay loaded
  SetVariable("vCount", Longint(0));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Handle object = c.field ? FieldObjectOf(kTotal) : VariableObjectOf("vCount");
    if (c.field) {
      ObjectAs<FieldObject>(object)->methodId = methods[i];
      // The mask has one bit for each event number, so the object's method answers the data change
      // event and no other.
      ObjectAs<FieldObject>(object)->eventMask = uint32_t(1) << kEventDataChange;
    } else {
      ObjectAs<VariableObject>(object)->methodId = methods[i];
      ObjectAs<VariableObject>(object)->eventMask = uint32_t(1) << kEventDataChange;
    }
    Focus(object, "41");
    EXPECT_TRUE(ValidateEntryInPlace(&context_)) << c.line;
    const uint8_t modified =
        c.field ? ObjectAs<FieldObject>(object)->modified : ObjectAs<VariableObject>(object)->modified;
    EXPECT_EQ(modified, c.modifiedAfter) << c.line;
    EXPECT_EQ(form_.entryObject, object) << "in place: the focus stays";
  }
  // A field of the form's own table compares as table 0 either way.
  Handle total = FieldObjectOf(kTotal);
  ObjectAs<FieldObject>(total)->tableNumber = kEntries;
  FormChanges = FormChangeTrackers{};
  // The trackers are filled as if a method had just assigned field kTotal of table 0. Object and
  // tracker may name the form's table differently and still match, but the same field number in
  // Towns is a different field.
  FormChanges.field = kTotal;
  FormChanges.table = 0;
  EXPECT_FALSE(ObjectNotTouchedByMethod(total, &context_));
  FormChanges.table = kTowns;
  EXPECT_TRUE(ObjectNotTouchedByMethod(total, &context_));
}

TEST_F(DataEntryFocus, AnInterprocessAssignmentIsNotedByItsBareName) {
  // These are Pascal strings whose first byte is the length: 9 with the two-character prefix, 8
  // with the one-byte prefix, 7 for the bare name. All three must be noted as the same 7
  // characters.
  for (const char* assigned : {"\x09<>vShared", "\x08\xD7vShared", "\x07vShared"}) {
    FormChanges = FormChangeTrackers{};
    CurrentAssignmentNotes().variableAssigned(reinterpret_cast<ConstStringPtr>(assigned));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(FormChanges.name + 1), FormChanges.name[0]), "vShared")
        << assigned + 1;
  }
}

// Adds a subform area with one row whose record in Towns is new, filled with Bergen and not yet
// saved, with the focus already in the row's field. The tests can then see from the table whether
// leaving saved the row.
class DataEntryRow : public DataEntryFocus {
 protected:
  void SetUp() override {
    DataEntryFocus::SetUp();
    area_ = NewSubformObject();
    ObjectAs<SubformObject>(area_)->subformTable = -kTowns;
    ObjectHead(area_)->rect = Rect{100, 10, 300, 400};
    SubformEntry entry{};
    entry.areaObject = area_;
    entry.table = TableDescriptorOf(kTowns);
    entry.rowHeight = 20;
    entry.currentRow = 0;
    ASSERT_EQ(GotoRecord(kNewRecord, kTowns), 0);
    const TaggedValue v = AlphaValue("Bergen");
    ASSERT_EQ(SetFieldValue(TableDescriptorOf(kTowns), CurrentTableState(kTowns)->recordBuffer, 1, &v), 0);
    // Shares the record buffer that Towns has loaded and does not copy it. Unloading the record
    // therefore has to clear rowRecord too, which the first test below checks.
    entry.rowRecord = CurrentTableState(kTowns)->recordBuffer;
    form_.subforms = AllocZeroedHandle(int32_t(sizeof(SubformEntry)));
    // The handle's block is an array of SubformEntry records with one element. GetSubformEntry
    // counts from 1, so index 1 reads this element.
    std::memcpy(*form_.subforms, &entry, sizeof entry);
    form_.subformCount = 1;
    form_.entrySubform = area_;
    // The row's Town, focused with nothing typed.
    town_ = NewFieldObject(nullptr);
    ObjectAs<FieldObject>(town_)->fieldNumber = 1;
    ObjectHead(town_)->rect = Rect{0, 0, 20, 100};
    // Focus is not called here: there is no editor, and the modified byte is left unset. Tests
    // that need a typed value call Focus with town_ themselves.
    form_.entryObject = town_;
  }
  void TearDown() override {
    // The row's record, the subform list and both objects were made by this fixture and are
    // released before the base class finishes and the handles are compared.
    UnloadRecord(kTowns);
    FreeHandle(form_.subforms);
    (void)DisposeObjectList(town_);  // tear-down, after the checks
    (void)DisposeObjectList(area_);
    DataEntryFocus::TearDown();
  }
  bool BergenSaved() {
    const TaggedValue v = AlphaValue("Bergen");
    return FindRelatedRecord(&v, 1, kTowns) >= 0;
  }
  Handle area_ = nullptr;
  Handle town_ = nullptr;
};

TEST_F(DataEntryRow, LeavingTheRowSavesAndUnloadsItsRecord) {
  // With true the row is left along with the object: its record is saved and unloaded, and its
  // entry goes back to currentRow -1 with no record.
  EXPECT_TRUE(LeaveEntry(true, &context_));
  EXPECT_TRUE(BergenSaved());
  EXPECT_EQ(CurrentTableState(kTowns)->loaded, 0);
  SubformEntry entry;
  ASSERT_TRUE(GetSubformEntry(&form_, 1, &entry));
  EXPECT_EQ(entry.currentRow, -1);
  EXPECT_EQ(entry.rowRecord, nullptr);
  EXPECT_EQ(form_.entrySubform, nullptr);
  EXPECT_EQ(form_.entryObject, nullptr);
}

TEST_F(DataEntryRow, ACancelledFormNeitherSavesNorUnloadsTheRow) {
  // A cancelled form still gives up the focus, but the row keeps its number and its loaded record,
  // and Bergen does not reach the table.
  form_.cancelled = 1;
  EXPECT_TRUE(LeaveEntry(true, &context_));
  EXPECT_FALSE(BergenSaved());
  EXPECT_EQ(CurrentTableState(kTowns)->loaded, 1);
  SubformEntry entry;
  ASSERT_TRUE(GetSubformEntry(&form_, 1, &entry));
  EXPECT_EQ(entry.currentRow, 0);
  EXPECT_EQ(form_.entryObject, nullptr);
}

TEST_F(DataEntryRow, LeavingTheObjectAloneKeepsTheRow) {
  // False releases the object and stops there: entrySubform still names the area, so moving to
  // another field of the same row does not save it.
  EXPECT_TRUE(LeaveEntry(false, &context_));
  EXPECT_FALSE(BergenSaved());
  EXPECT_EQ(form_.entrySubform, area_);
  EXPECT_EQ(form_.entryObject, nullptr);
}

TEST_F(DataEntryFocus, TheRecordModifiedFlagIsSetAndNeverCleared) {
  SaveEntry("B7");
  ASSERT_EQ(GotoRecord(0, kEntries), 0);
  form_.record = CurrentTableState(kEntries)->recordBuffer;
  ComputeRecordModified(&form_);
  EXPECT_EQ(form_.recordModified, 0) << "a record just loaded";
  SetField(kName, AlphaValue("Ann"));
  // The record pointer is fetched again after each load or change, because ComputeRecordModified
  // reads the record through form_.record.
  form_.record = Record(kEntries);
  ComputeRecordModified(&form_);
  EXPECT_EQ(form_.recordModified, 1);
  FreshRecord();
  ASSERT_EQ(GotoRecord(0, kEntries), 0);
  form_.record = CurrentTableState(kEntries)->recordBuffer;
  ComputeRecordModified(&form_);
  EXPECT_EQ(form_.recordModified, 1) << "only ever set";
  form_.recordModified = 0;
  // Any non-null value says that the focus is in a subform, and here the form's own address is
  // used. It is nulled again before the test ends, since it is no real handle.
  form_.entrySubform = reinterpret_cast<Handle>(&form_);
  ComputeRecordModified(&form_);
  EXPECT_EQ(form_.recordModified, 1) << "the focus is in a subform";
  form_.entrySubform = nullptr;
  FreshRecord();
  form_.record = Record(kEntries);
}

TEST_F(DataEntryFocus, TheWindowTakesKeysWhenSomethingCanBeEntered) {
  static int16_t kind;
  static std::vector<int> marks;
  marks.clear();
  // This table replaces the one installed in SetUp for the rest of the test, so processNumber is
  // unset here. The two hooks below supply the window kind and record each mark made.
  static FormShellHooks shell{};
  shell = FormShellHooks{};
  shell.windowEntryKind = [](WindowPtr) { return kind; };
  shell.setWindowEntryFlag = [](WindowPtr, uint8_t flag) { marks.push_back(flag); };
  InstallFormShellHooks(&shell);
  Handle total = FieldObjectOf(kTotal);
  form_.objects = total;
  kind = 2;
  UpdateWindowKeyInput(&form_);
  ObjectAs<FieldObject>(total)->modifiable = 1;
  UpdateWindowKeyInput(&form_);
  form_.listMode = 1;
  UpdateWindowKeyInput(&form_);
  form_.listMode = 0;
  kind = 1;
  UpdateWindowKeyInput(&form_);
  // Of the four calls two leave a mark: 0 while the field cannot be modified, then 1 once it can.
  // The calls in list mode and with window kind 1 add none, and takesKeyInput stays at 1 from the
  // second call.
  EXPECT_EQ(marks, (std::vector<int>{0, 1}));
  EXPECT_EQ(form_.takesKeyInput, 1);
}

// An entry filter of placeholder runs [first, last] (-1 -1: a set of
// allowed characters without a mask).
Handle FocusFilter(const std::vector<std::pair<int16_t, int16_t>>& runs) {
  const int32_t size = int32_t(sizeof(EntryFilterHead) + runs.size() * sizeof(EntryFilterRun));
  Handle h = AllocZeroedHandle(size);
  EntryFilterHead head{int16_t(runs.size()), 0};
  std::memcpy(*h, &head, sizeof head);
  for (size_t i = 0; i < runs.size(); ++i) {
    EntryFilterRun run{};
    run.first = runs[i].first;
    run.last = runs[i].second;
    std::memcpy(*h + sizeof head + i * sizeof run, &run, sizeof run);
  }
  return h;
}

TEST(DateEntryStyle, FollowsThePatternOrTheDisplayFormat) {
  struct Case {
    std::vector<std::pair<int16_t, int16_t>> runs;  // empty: no filter
    std::string format;
    int16_t style;
  };
  // A mask with positions decides over the format: runs 0-1, 3-4 and 6-9 give 8 positions and
  // style 7, while 6-7 as the last run gives 6 and style 4, even with format byte 7. Without such
  // a mask the format decides, by its value if it is one character and by its length if longer: 7
  // and 15 characters give 7, 18 give 4.
  const std::vector<Case> cases = {
      {{}, "", 4},
      {{}, std::string(1, '\x07'), 7},
      {{}, std::string(1, '\x0F'), 7},
      {{}, std::string(1, '\x03'), 4},
      {{}, "dd.mm.y", 7},           // seven characters
      {{}, "ddd, dd month yyyy", 4},  // eighteen
      {{}, std::string(15, 'x'), 7},
      {{{0, 1}, {3, 4}, {6, 9}}, "", 7},  // 2 + 2 + 4 positions
      {{{0, 1}, {3, 4}, {6, 7}}, std::string(1, '\x07'), 4},
      {{{-1, -1}}, std::string(1, '\x07'), 7},  // allowed characters only
  };
  for (const Case& c : cases) {
    Handle filter = c.runs.empty() ? nullptr : FocusFilter(c.runs);
    // A length byte followed by the characters, with no terminator. An empty format is a length of
    // 0, and the check after the loop passes null in its place; both give style 4 without a
    // filter.
    Str255 format;
    format[0] = uint8_t(c.format.size());
    std::memcpy(format + 1, c.format.data(), c.format.size());
    EXPECT_EQ(DateEntryStyle(filter, format), c.style) << c.format << " runs " << c.runs.size();
    if (filter) FreeHandle(filter);
  }
  EXPECT_EQ(DateEntryStyle(nullptr, nullptr), 4);
}

}  // namespace

namespace {

TEST_F(DataEntryRow, ARowFieldFollowsTheRowsTable) {
  Handle towns = TableDescriptorOf(kTowns);
  const int16_t flags = FieldGet16(towns, 1, kFieldFlags);
  ObjectAs<FieldObject>(town_)->modifiable = 1;
  EXPECT_TRUE(ObjectIsEnterable(towns, town_, true, &form_, nullptr, nullptr));
  // The form's table is Entries, but the field is judged by the descriptor passed in, that of
  // Towns. Making Towns read-only is therefore enough to refuse even a click.
  SetTableReadOnly(kTowns, true);
  EXPECT_FALSE(ObjectIsEnterable(towns, town_, false, &form_, nullptr, nullptr));
  SetTableReadOnly(kTowns, false);
  // The new-record rule of a field that cannot be modified is the form's
  // table's alone.
  form_.recordNumber = 0;
  // Clears 0x0800 and sets 0x0400, with the form on existing record 0. A field of Entries would be
  // refused in this state, the row's field is not. The saved flags go back into the descriptor at
  // the end.
  FieldSet16(towns, 1, kFieldFlags, int16_t((flags & ~0x0800) | 0x0400));
  EXPECT_TRUE(ObjectIsEnterable(towns, town_, true, &form_, nullptr, nullptr));
  FieldSet16(towns, 1, kFieldFlags, flags);
}

}  // namespace

namespace {

TEST_F(DataEntryRow, AValueTypedInTheRowIsStoredInTheRowsRecordBeforeItIsSaved) {
  // Typing gives the row an editor and a modified value on top of the Bergen already in its
  // buffer. The value has to be stored before the row is saved: the other way round, the table
  // would hold Bergen and Lima would be lost with the unloaded record.
  Focus(town_, "Lima");
  EXPECT_TRUE(LeaveEntry(true, &context_));
  const TaggedValue lima = AlphaValue("Lima");
  EXPECT_GE(FindRelatedRecord(&lima, 1, kTowns), 0);
  EXPECT_FALSE(BergenSaved());
  EXPECT_EQ(form_.entryEditor, nullptr);
  EXPECT_EQ(ObjectAs<FieldObject>(town_)->modified, 0);
}

}  // namespace
