// A form over a real database run through the program's form run time: the
// handler table filled as the program fills it, a window, and the entry
// check tables (Entries with its Town related to Towns, People with its
// subtable). Opening prepares the variables and lists, typed values are
// checked over the open window, a method at an event refreshes exactly what
// it changed, a page change prepares the new page and the close frees
// everything the form held.
#include <string>
#include <vector>

#include "forms/drawing/active_object_fields.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/object_options.h"
#include "forms/refresh/event_levels.h"
#include "forms/refresh/value_refresh.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_runner.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/subrows/subform_rows.h"
#include "forms/entry/entry_filter.h"
#include "language/parser/formula_parse.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"
#include "language/values/array_value.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/window_records.h"
#include "tests/forms/checks/entry_check_fixture.h"
#include "tests/forms/endtoend/program_form_handlers.h"
#include "tests/forms/method_lines.h"

namespace {

class FormWindowRun : public EntryCheckTest {
 protected:
  using Drawn = std::vector<std::string>;
  static inline Drawn drawn_;

  void SetUp() override {
    EntryCheckTest::SetUp();
    for (const char* town : {"Rome", "Oslo", "Rotterdam"}) SaveTown(town);
    SaveEntry("A1");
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
    // The refresh's drawing calls are noted, each object by its field or
    // its variable's name.
    RefreshDrawing drawing{};
    drawing.drawField = [](Handle field, Handle, RecordBuffer*, FormWindow*) {
      drawn_.push_back("F" + std::to_string(ObjectAs<FieldObject>(field)->fieldNumber));
    };
    drawing.drawActive = [](Handle object, Handle) {
      const uint8_t* n = ObjectAs<VariableObject>(object)->variableName;
      drawn_.push_back(std::string(reinterpret_cast<const char*>(n + 1), n[0]));
    };
    drawing.invalidate = [](FormWindow*, const Rect&) {};
    InstallRefreshDrawing(&drawing);
    drawn_.clear();
    const Rect bounds{40, 40, 440, 540};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    EXPECT_EQ(CurrentEventLevel(), 0);
    InstallRefreshDrawing(nullptr);
    InstallFormRunHandlers(nullptr);
    InstallFormShellHooks(nullptr);
    ResetFormRunState(0);
    ForgetRelated();
    ClearVariableTable(&InterprocessVariables);
    if (window_) DisposeWindowRecord(window_);
    if (recordsChanged_) {
      // The fixture counts the handles from the tables' state the test left.
      ClearVariableTable(&CurrentLanguageState()->variables);
      if (area_) TextEditDispose(area_);
      area_ = nullptr;
      FreshRecord();
      handles_ = LiveHandleCount();
    }
    EntryCheckTest::TearDown();
  }

  // No town current or selected, and Towns free to be loaded again.
  static void ForgetRelated() {
    SetAutomaticRelations(0, 0);
    UnloadRecord(kTowns);
    ASSERT_EQ(0, SetSelectionSize(kTowns, 0));
    RestoreRelatedTables();
    FreeRelatedRecordList();
  }
  static std::string CurrentTown() {
    const TableState* state = CurrentTableState(kTowns);
    if (state->currentRecord < 0 || state->recordBuffer == nullptr) return "none";
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kTowns), state->recordBuffer, 1, &v));
    return Str(ValueString(&v));
  }
  // A method written as lines; answers its id.
  static int16_t Method(const std::vector<std::string>& lines) {
    return SaveMethodLines(lines);
  }
  // Objects of the form: not in objects_, the close frees them.
  static Handle FieldAt(int16_t field, int16_t top) {
    Handle h = NewFieldObject(nullptr);
    ObjectAs<FieldObject>(h)->fieldNumber = field;
    ObjectHead(h)->rect = Rect{top, 10, int16_t(top + 20), 200};
    return h;
  }
  static Handle ActiveAt(uint8_t type, const char* name, int16_t top, int16_t choiceList = 0) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->displayType = type;
    SetP(v->variableName, name);
    v->head.rect = Rect{top, 10, int16_t(top + 40), 200};
    v->fontNumber = 21;
    v->fontSize = 12;
    if (choiceList) {
      Handle options = NewObjectOptions();
      reinterpret_cast<ObjectOptions*>(*options)->choiceList = choiceList;
      v->options = BitsFromHandle(options);
    }
    return h;
  }
  static Handle Form(const std::vector<std::vector<Handle>>& pages) {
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
  FormWindow* OpenForm(Handle header) {
    auto* form = new FormWindow{};
    form->window = window_;
    form->table = TableDescriptorOf(kEntries);
    form->tableNumber = kEntries;
    form->record = Record(kEntries);
    form->recordNumber = kNewRecord;
    form->formHeader = header;
    form->objects = FormPageObjects(header, 1);
    form->currentPage = 1;
    form->opened = 1;
    form->contentRect = Rect{0, 0, 400, 500};
    form->requestedSelStart = form->requestedSelEnd = -1;
    Send(form, kFormEventOpen);
    return form;
  }
  static void Send(FormWindow* form, int16_t kind) {
    EventRecord event{};
    event.kind = kind;
    FormHandleEvent(form, &event);
  }
  // The typed text checked over the open window.
  Outcome Type(FormWindow* form, Handle object, const std::string& text) {
    const size_t shown = shell_->forms.size();
    shell_->texts.clear();
    drawn_.clear();
    const uint8_t accepted = CheckEnteredValue(form->objects, form->table, form->table, Record(kEntries),
                                               Record(kEntries), object, 0, form->recordNumber, kEntries, kEntries,
                                               Area(text), nullptr, 0, form);
    std::vector<std::string> alerts;
    for (size_t i = shown; i < shell_->forms.size(); ++i)
      alerts.push_back(shell_->forms[i] == "attention" ? shell_->texts["mess0"] : "form " + shell_->forms[i]);
    return {accepted != 0, alerts};
  }
  static std::string Describe(const char* name) {
    const TaggedValue v = Variable(name);
    if (v.tag == kTagReal) return "real " + std::to_string(int(ValueReal(&v)));
    if (v.tag != kTagTextArray) return "tag " + std::to_string(v.tag);
    std::string out = "texts " + std::to_string(ValueArrayCurrent(&v)) + " [";
    for (int32_t i = 1; i <= ValueArrayCount(&v); ++i) {
      Str255 s;
      ValueArrayGetText(&v, i, 255, s);
      out += (i > 1 ? "," : "") + Str(s);
    }
    return out + "]";
  }
  static ControlHandle BarOf(Handle object) {
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<VariableObject>(object)->scrollBar));
  }

  // The objects of the test form: page 1 the fields Name (the method's, at a
  // click), Town and Code, the variable vNote, a check box, and a pop-up, a
  // hierarchical list and a scrollable area from choice list 600; page 2 a
  // scrollable area of 20 rows with its bar.
  struct TestForm {
    Handle header, name, town, code, note, tree, more;
  };
  static TestForm BuildForm(int16_t method) {
    TestForm f{};
    f.name = FieldAt(1, 0);
    ObjectAs<FieldObject>(f.name)->methodId = method;
    ObjectAs<FieldObject>(f.name)->eventMask = uint32_t(1) << kEventClick;
    f.town = FieldAt(11, 30);
    f.code = FieldAt(10, 60);
    f.note = ActiveAt(0, "vNote", 90, 0);
    Handle choices = ActiveAt(kActiveScrollableArea, "vChoices", 290, 600);
    Handle box = ActiveAt(kActiveCheckBox, "vBox", 140, 0);
    Handle menu = ActiveAt(kActivePopupMenu, "vMenu", 190, 600);
    f.tree = ActiveAt(kActiveHierarchicalList, "vTree", 240, 600);
    f.more = ActiveAt(kActiveScrollableArea, "vMore", 10, 0);
    ObjectAs<VariableObject>(f.more)->hasScrollBar = 1;
    f.header = Form({{}, {f.name, f.town, f.code, f.note, box, menu, f.tree, choices}, {f.more}});
    return f;
  }

  WindowPtr window_ = nullptr;
  bool recordsChanged_ = false;
};


TEST_F(FormWindowRun, OpenEnterRefreshTurnThePageAndClose) {
  const int16_t method = Method({"vNote:=vNote+1", "[Entries]Name:=\"Ann\""});
  ChoiceList(600, {"One", "Two"});
  const auto real = [](double x) {
    TaggedValue v;
    MakeRealValue(&v, x);
    return v;
  };
  SetVariable("vBox", real(1));
  SetVariable("vNote", real(0));
  SetVariable("vMore", [] {
    TaggedValue v;
    MakeUndefinedValue(&v);
    InitTextArray(&v);
    for (int i = 0; i < 20; ++i) ValueArrayAppendText(&v, reinterpret_cast<ConstStringPtr>("\x01x"));
    return v;
  }());
  const TestForm f = BuildForm(method);
  FormWindow* form = OpenForm(f.header);

  // Opening: the button variable reset, the pop-up and the area filled, the
  // list built.
  EXPECT_EQ(Describe("vBox"), "real 0");
  EXPECT_EQ(Describe("vMenu"), "texts 1 [One,Two]");
  EXPECT_EQ(Describe("vChoices"), "texts 0 [One,Two]");
  const TaggedValue reference = Variable("vTree");
  HList* list = HListFromToken(uint32_t(ValueToLongint(&reference)));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ObjectShownList(f.tree), list);
  EXPECT_EQ(CurrentEventLevel(), 0);

  // A method at a click changes one variable and one field: exactly those
  // two are drawn, and the level closes.
  drawn_.clear();
  RunFormEvent(form->table, Record(kEntries), method, 0, -1, f.name, kEventClick, nullptr, form);
  EXPECT_EQ(drawn_, (Drawn{"F1", "vNote"}));
  EXPECT_EQ(Alpha(kName), "Ann");
  EXPECT_EQ(CurrentEventLevel(), 0);

  // Typed values checked over the open window (the marks of the method's
  // fields go as each event's methods start): an exact town and a
  // wildcard one load their record; a duplicate code is refused and
  // changes nothing. The edited field shows its value in its entry area:
  // nothing else is drawn.
  ClearEventChangeBits(Record(kEntries));
  FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldFlags, int16_t(0x0040));
  Outcome out = Type(form, f.town, "Oslo");
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(Alpha(kTown), "Oslo");
  EXPECT_EQ(CurrentTown(), "Oslo");
  EXPECT_EQ(drawn_, Drawn{});
  FieldSet16(TableDescriptorOf(kEntries), kTown, kFieldRelationOptions, int16_t(0x8000));
  ForgetRelated();
  out = Type(form, f.town, "Rot");
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(Alpha(kTown), "Rot@");
  EXPECT_EQ(CurrentTown(), "Rotterdam");
  EXPECT_EQ(drawn_, Drawn{});
  out = Type(form, f.code, "A1");
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(out.alerts, (std::vector<std::string>{Message(kRecordMessagesList, kDuplicateValueItem, "Code")}));
  EXPECT_EQ(Alpha(kCode), "");
  EXPECT_EQ(Alpha(kTown), "Rot@");
  EXPECT_EQ(drawn_, Drawn{});
  // A variable above its maximum is refused and keeps its value.
  ObjectAs<VariableObject>(f.note)->options = BitsFromHandle(NewObjectOptions());
  SetRangeReal(&OptionsOf(f.note)->rangeMax, kRangeReal, 10);
  out = Type(form, f.note, "20");
  EXPECT_FALSE(out.accepted);
  EXPECT_EQ(out.alerts, (std::vector<std::string>{Message(kChoiceMessagesList, kAboveMaximumItem, "10")}));
  EXPECT_EQ(Describe("vNote"), "real 1");
  out = Type(form, f.note, "7");
  EXPECT_TRUE(out.accepted);
  EXPECT_EQ(Describe("vNote"), "real 7");
  EXPECT_EQ(drawn_, Drawn{});
  EXPECT_EQ(CurrentEventLevel(), 0);

  // Page 2 prepares its area with its bar.
  form->requestedPageNumber = 2;
  Send(form, kFormEventServeRequests);
  EXPECT_EQ(form->currentPage, 2);
  ASSERT_NE(BarOf(f.more), nullptr);
  EXPECT_GT(BarOf(f.more)->maximum, 0);
  Send(form, kFormEventClose);
  EXPECT_FALSE(HListIsLive(list));
  EXPECT_EQ(form->objectControls, nullptr);
  delete form;

  // Once the records and caches are as the first run left them, a second
  // run of the same form gives back every handle it took.
  SetVariable("vBox", real(1));
  const int32_t handles = LiveHandleCount();
  const TestForm again = BuildForm(method);
  form = OpenForm(again.header);
  RunFormEvent(form->table, Record(kEntries), method, 0, -1, again.name, kEventClick, nullptr, form);
  form->requestedPageNumber = 2;
  Send(form, kFormEventServeRequests);
  EXPECT_EQ(form->currentPage, 2);
  Send(form, kFormEventClose);
  delete form;
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(CurrentEventLevel(), 0);
  // What stays is the tables' own (the records the entries changed and
  // loaded, the method's code read).
  recordsChanged_ = true;
}

}  // namespace
