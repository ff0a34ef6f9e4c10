// Form run-time tests' fixture: the parser tests' structure (People with its
// subtable Kids, Notes) with a current record of each table, methods written
// as text into 'CCQZ' resources, forms built in memory or stored as 'FOQZ',
// and the tables' form lists. Every command a method runs is noted with the
// event code, the subtable path depth and the record the method sees.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "tests/forms/form_internals.h"
#include "foundation/resources/res_access.h"
#include "framework/root/vmem_pool.h"
#include "foundation/resources/res_files.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/parser/line_parser.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "language/values/value_ops.h"
#include "language/variables/variables.h"
#include "foundation/memory/handle_list_disposal.h"
#include "platform/base/endian.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/language/interpreter/eval_fixture.h"
#include "tests/forms/method_lines.h"

class FormRunTest : public ParserTest {
 protected:
  static constexpr int16_t kPeople = 1;
  static constexpr int16_t kKids = 6;  // People's subtable field

  struct Seen {
    std::string command;
    int16_t event;
    int16_t depth;
    RecordBuffer* record;
  };

  void SetUp() override {
    gMemPool = &pool_;  // form elements are framework objects
    ParserTest::SetUp();
    ResetRunTime();
    records_.Install(2);
    InstallCommandDispatcher(NoteCommand);
    SetNumber("vLog", 0);
  }
  void TearDown() override {
    InstallCommandDispatcher(nullptr);
    InstallProcessPort(nullptr);
    ResetRunTime();
    records_.Remove();
    ParserTest::TearDown();
    gMemPool = nullptr;
  }
  // An empty data file, created and opened.
  void OpenEmptyDataFile() {
    FileSpec data = Spec("Base.QZD");
    storage::StorageOptions options;
    ASSERT_EQ(storage::CreateDataStorage(&data, options), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
  }
  // A hidden window of 400 by 300 holding a form of People on its first
  // page; the caller disposes of the window.
  void OpenPeopleForm(WindowPtr* window, FormWindow* form) {
    const Rect bounds{40, 40, 340, 440};
    *window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), false, 0, nullptr,
                              false, 0);
    ASSERT_NE(*window, nullptr);
    form->window = *window;
    form->table = People();
    form->tableNumber = kPeople;
    form->record = Record(kPeople);
    form->currentPage = 1;
  }
  // The layer started afresh and a visible window of it at `bounds` (global),
  // the current port, holding a form of People on its current record;
  // CloseShownPeopleForm disposes of the window and stops the layer.
  void ShowPeopleForm(const Rect& bounds, FormWindow* form) {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    form->window = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), true, 4,
                                   reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(form->window, nullptr);
    SetCurrentPort(&form->window->port);
    form->contentRect = form->window->port.portRect;
    form->table = People();
    form->tableNumber = kPeople;
    form->record = Record(kPeople);
  }
  static void CloseShownPeopleForm(FormWindow* form) {
    DisposeWindowRecord(form->window);
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }
  static void ResetRunTime() {
    ClearVariableTable(&CurrentLanguageState()->variables);
    InitLanguageState(CurrentLanguageState());
    LastRuntimeError = 0;
    RuntimeErrorCode = 0;
    MethodAbortCode = 0;
    ErrorMethodDepth = 0;
    ErrorMethodHandled = 0;
    ExecutionContext = nullptr;
    TableMethodInForms = 0;
    InstallFormShellHooks(nullptr);
    InstallFormRunHandlers(nullptr);
    ResetFormRunState(0);
    // The globals every form entry publishes: a later test starts unscrolled
    // and finds no form of an earlier one.
    FormOriginH = 0;
    FormOriginV = 0;
    CurrentFormTable = nullptr;
    CurrentFormObjects = nullptr;
    seen().clear();
  }

  static std::vector<Seen>& seen() {
    static std::vector<Seen> notes;
    return notes;
  }
  // BEEP is noted; ABORT stops the method with 2000.
  static int16_t NoteCommand(TokenStream block, int32_t start, int32_t, TaggedValue*) {
    Token command;
    int32_t at = start;
    ReadToken(block, &command, &at);
    Str255 name;
    CommandName(TokenNumber(command), name);
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    seen().push_back({text, ExecutionContext->phase, CurrentLanguageState()->subtablePathLength,
                      ExecutionContext->record});
    if (text == "ABORT") {
      LastRuntimeError = 2000;
      return 2000;
    }
    return 0;
  }

  // A method written as lines; answers its 'CCQZ' id.
  static int16_t Method(const std::vector<std::string>& lines) {
    return SaveMethodLines(lines);
  }
  // Appends the digit to vLog: the order in which methods ran.
  static int16_t Step(int digit, const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {"vLog:=vLog*10+" + std::to_string(digit)};
    lines.insert(lines.end(), more.begin(), more.end());
    return Method(lines);
  }

  static void SetNumber(const char* name, int32_t n) {
    TaggedValue v;
    MakeLongintValue(&v, n);
    uint8_t p[64];
    SetP(p, name);
    SetProcessVariable(p, &v);
  }
  static double Number(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue v;
    GetProcessVariable(p, &v);
    return v.tag == kTagReal ? ValueReal(&v) : v.tag == kTagLongint ? ValueLongint(&v) : -1;
  }

  // Objects of a form built in memory (top and bottom for the bands).
  static Handle Field(int16_t field, int16_t method, uint32_t mask, int16_t top = 0, int16_t bottom = 10) {
    Handle h = NewFieldObject(nullptr);
    FieldObject* f = ObjectAs<FieldObject>(h);
    f->fieldNumber = field;
    f->methodId = method;
    f->eventMask = mask;
    f->head.rect = Rect{top, 0, bottom, 50};
    return h;
  }
  static Handle Variable(const char* name, int16_t method, uint32_t mask) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    SetP(v->variableName, name);
    v->methodId = method;
    v->eventMask = mask;
    v->head.rect = Rect{0, 0, 10, 50};
    return h;
  }
  static Handle Subform(int16_t field, const char* listForm) {
    Handle h = NewSubformObject();
    ObjectAs<SubformObject>(h)->subformTable = field;
    SetP(ObjectAs<SubformObject>(h)->listFormName, listForm);
    return h;
  }
  // A header whose page n chains pages[n]; page 0 ends where the others start.
  static Handle Form(uint32_t mask, const std::vector<std::vector<Handle>>& pages) {
    Handle header = NewFormHeader(int16_t(pages.size() - 1));
    ObjectAs<FormHeader>(header)->eventMask = mask;
    for (size_t p = 0; p < pages.size(); ++p) {
      for (size_t i = 0; i < pages[p].size(); ++i)
        ObjectHead(pages[p][i])->next = i + 1 < pages[p].size() ? BitsFromHandle(pages[p][i + 1]) : 0;
      if (pages[p].empty()) continue;
      ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
      ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
    }
    return header;
  }

  struct ListedForm {
    const char* name;
    int16_t resource;
    int16_t method;
  };
  static void SetFormList(Handle table, const std::vector<ListedForm>& forms) {
    Handle list = TableFormList(table);
    ASSERT_NE(list, nullptr);
    ResizeHandle(list, kFormListHeadSize + int32_t(forms.size()) * kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, uint16_t(forms.size()));
    StoreLE16(*list + 2, 1);
    for (size_t i = 0; i < forms.size(); ++i) {
      uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + i * kFormEntrySize;
      SetP(entry + 4, forms[i].name);
      StoreLE16(entry + 36, uint16_t(forms[i].resource));
      StoreLE16(entry + 44, uint16_t(forms[i].method));
    }
  }

  // A stored form: one field object of `field` with a method, the header
  // taking `mask`.
  static void StoreForm(int16_t id, uint32_t mask, int16_t field, int16_t method, uint32_t fieldMask) {
    FormElementPages form;
    form.properties.eventMask = mask;
    form.pages.assign(2, nullptr);
    auto* element = new FieldElement(nullptr);
    element->fieldNumber = field;
    element->methodId = method;
    element->eventMask = fieldMask;
    element->rect = Rect{0, 0, 10, 50};
    SetP(element->name, "Field1");
    AppendElement(&form.pages[1], element, nullptr);
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, id), 0);
    RFUseFile(previous);
  }

  static RecordBuffer* Record(int16_t table) { return records_.Record(table); }
  static Handle People() { return TableDescriptorOf(kPeople); }

  // A field's value as text, "?" where it cannot be read; a text stored.
  static std::string FieldText(Handle table, const RecordBuffer* record, int16_t field) {
    TaggedValue value;
    MakeUndefinedValue(&value);
    if (GetFieldValue(table, record, field, &value) != 0) return "?";
    Str255 text;
    GetValueString(&value, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  static void SetFieldText(Handle table, RecordBuffer* record, int16_t field, const char* text) {
    TaggedValue value;
    uint8_t p[64];
    SetP(p, text);
    MakeAlphaValue(&value, p);
    ASSERT_EQ(SetFieldValue(table, record, field, &value), 0);
  }

  // Kids of People's record by their names (field 1), stored ones (no new
  // mark), chained as all subrecords and as the displayed ones.
  static Handle Kids() { return SubtableDescriptor(People(), kKids); }
  static std::vector<RecordBuffer*> MakeKids(const std::vector<const char*>& names) {
    std::vector<RecordBuffer*> kids;
    for (const char* name : names) {
      RecordBuffer* kid = nullptr;
      EXPECT_EQ(NewRecordBuffer(Kids(), &kid), 0);
      SetFieldText(Kids(), kid, 1, name);
      if (!kids.empty()) kids.back()->next = kids.back()->shown = kid;
      kids.push_back(kid);
    }
    RecordBuffer* first = kids.empty() ? nullptr : kids.front();
    SetKidsChain(first);
    EXPECT_EQ(SetSubtableDisplayChain(People(), Record(kPeople), kKids, &first), 0);
    return kids;
  }
  static void SetKidsChain(RecordBuffer* first) {
    TaggedValue chain;
    MakeUndefinedValue(&chain);
    chain.tag = kTagSubtable;
    std::memcpy(chain.payload, &first, sizeof first);
    EXPECT_EQ(SetFieldValue(People(), Record(kPeople), -kKids, &chain), 0);
  }
  // One kid held by People's record as its Kids and made its current
  // subrecord.
  static void MakeCurrentKid(RecordBuffer** kid) {
    ASSERT_EQ(NewRecordBuffer(Kids(), kid), 0);
    TaggedValue chain;
    MakeUndefinedValue(&chain);
    chain.tag = kTagSubtable;
    std::memcpy(chain.payload, kid, sizeof *kid);
    ASSERT_EQ(SetFieldValue(People(), Record(kPeople), kKids, &chain), 0);
    ASSERT_EQ(0, SetCurrentSubrecord(Record(kPeople), kKids, *kid));
  }
  // Frees the kids and the removed list, leaving the field empty.
  static void ClearKids() {
    for (RecordBuffer* chain : {::NthSubrecord(People(), Record(kPeople), kKids, 1),
                                DeletedSubrecordList(Record(kPeople), kKids)}) {
      while (chain) {
        RecordBuffer* next = chain->next;
        DisposeRecordBuffer(Kids(), chain);
        chain = next;
      }
    }
    ASSERT_EQ(0, SetDeletedSubrecordList(Record(kPeople), kKids, nullptr));
    ASSERT_EQ(0, SetCurrentSubrecord(Record(kPeople), kKids, nullptr));
    SetKidsChain(nullptr);
  }
  // The names along the chain of all subrecords and along the displayed one.
  static std::string AllKidNames() {
    std::string s;
    for (int32_t n = 1; n <= SubrecordCount(People(), Record(kPeople), kKids); ++n)
      s += FieldText(Kids(), ::NthSubrecord(People(), Record(kPeople), kKids, n), 1) + ",";
    return s;
  }
  static std::string ShownKidNames() {
    std::string s;
    RecordBuffer* r = nullptr;
    GetSubtableField(People(), Record(kPeople), kKids, &r);
    for (; r; r = r->shown) s += FieldText(Kids(), r, 1) + ",";
    return s;
  }

  static constexpr uint32_t Bit(int n) { return uint32_t(1) << n; }

  static inline CurrentRecords records_;
  VMemPool pool_;
};
