// Entry check tests' fixture: the parser tests' structure with two more
// tables, an open data file and a current record of every table, a port for
// the entry areas, a shell whose alerts are recorded, and a check that the
// handles in use come back to where they were.
//   3 Entries  1 Name (alpha 10), 2 Amount (real), 3 Count (integer),
//              4 Total (longint), 5 Day (date), 6 At (time), 7 Memo (text),
//              8 Big (8-byte number), 9 Done (boolean), 10 Code (alpha 20,
//              unique index), 11 Town (alpha 20, related to Towns' Town),
//              12 Free (alpha without a declared length: 80)
//   4 Towns    1 Town (alpha 20, indexed)
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/checks/entry_checks.h"
#include "tests/forms/form_internals.h"
#include "forms/lists/choice_list.h"
#include "foundation/text/date_text.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/message_texts.h"
#include "foundation/text/time_text.h"
#include "language/variables/language_state.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/port.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/native_windows.h"
#include "tests/foundation/strings/pstring_test_util.h"
#include "tests/foundation/text/dialog_fake_shell.h"
#include "tests/language/interpreter/eval_fixture.h"

class EntryCheckTest : public ParserTest {
 protected:
  static constexpr int16_t kEntries = 3;
  static constexpr int16_t kTowns = 4;
  enum : int16_t {
    kName = 1, kAmount, kCount, kTotal, kDay, kAt, kMemo, kBig, kDone, kCode, kTown, kFree,
  };

  void SetUp() override {
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    ParserTest::SetUp();
    Handle entries = nullptr;
    ASSERT_EQ(CreateTable(&entries, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(entries, "Name", kFieldAlpha, 10);
    AppendFieldDescriptor(entries, "Amount", kFieldReal, 0);
    AppendFieldDescriptor(entries, "Count", kFieldInteger, 0);
    AppendFieldDescriptor(entries, "Total", kFieldLongint, 0);
    AppendFieldDescriptor(entries, "Day", kFieldDate, 0);
    AppendFieldDescriptor(entries, "At", kFieldTime, 0);
    AppendFieldDescriptor(entries, "Memo", kFieldText, 0);
    AppendFieldDescriptor(entries, "Big", kFieldInteger64, 0);
    AppendFieldDescriptor(entries, "Done", kFieldBoolean, 0);
    AppendFieldDescriptor(entries, "Code", kFieldAlpha, 20);
    AppendFieldDescriptor(entries, "Town", kFieldAlpha, 20);
    AppendFieldDescriptor(entries, "Free", kFieldAlpha, 0);
    FieldSet16(entries, kCode, kFieldFlags, int16_t(kFieldIndexed | kFieldUnique));
    FieldSet16(entries, kTown, kFieldRelatedTable, kTowns);
    FieldSet16(entries, kTown, kFieldRelatedField, 1);
    ComputeFieldOffsets(entries);
    Handle towns = nullptr;
    ASSERT_EQ(CreateTable(&towns, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(towns, "Town", kFieldAlpha, 20);
    FieldSet16(towns, 1, kFieldFlags, int16_t(kFieldIndexed));
    ComputeFieldOffsets(towns);
    NameTable(3, "Entries");
    NameTable(4, "Towns");
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    FileSpec data = Spec("Base.QZD");
    storage::StorageOptions options;
    ASSERT_EQ(storage::CreateDataStorage(&data, options), 0);
    ASSERT_EQ(OpenDataDirectory(), 0);
    records_.Install(kTowns);
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kEntries), kCode));
    ASSERT_EQ(0, QueueIndexBuild(TableDescriptorOf(kTowns), 1));
    ASSERT_EQ(IndexingProcessEntry(), 0);
    ClearVariableTable(&CurrentLanguageState()->variables);
    InitLanguageState(CurrentLanguageState());
    ForgetChoiceListDirectory();

    Rect bounds{0, 0, 200, 300};
    ASSERT_EQ(NewOffscreenWorld(&world_, 32, &bounds, nullptr, nullptr, 0), 0);
    GetCurrentWorld(&savedPort_, &savedDevice_);
    SetCurrentWorld(world_, nullptr);
    shell_ = new FakeShell();
    // The two-digit year window is worked out once and kept.
    Str255 warm;
    const DateRec date{1, 1, 2000};
    DateToText(&date, warm, 4);
    // The message lists stay loaded once read.
    for (int16_t list : {kDateMessagesList, kRecordMessagesList, kNumberMessagesList, kChoiceMessagesList,
                         kTimeMessagesList, kTimeWordsList})
      GetIndexedString(warm, list, 1);
    handles_ = LiveHandleCount();
  }
  void TearDown() override {
    for (Handle h : objects_) (void)DisposeObjectList(h);
    objects_.clear();
    if (area_) TextEditDispose(area_);
    area_ = nullptr;
    ClearVariableTable(&CurrentLanguageState()->variables);
    FreshRecord();
    EXPECT_EQ(LiveHandleCount(), handles_);
    delete shell_;
    SetCurrentWorld(savedPort_, savedDevice_);
    DisposeOffscreenWorld(world_);
    ForgetChoiceListDirectory();
    records_.Remove();
    CloseDataDirectory();
    if (storage::DataStorageOpen()) (void)storage::CloseDataStorage(true);
    ParserTest::TearDown();
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  static std::string Str(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
  static std::vector<uint8_t> P(const std::string& s) {
    std::vector<uint8_t> p(s.size() + 1);
    p[0] = uint8_t(s.size());
    std::memcpy(p.data() + 1, s.data(), s.size());
    return p;
  }
  // Item `item` of list `list` with its "^" replaced by `value` (when given).
  static std::string Message(int16_t list, int16_t item, const std::string& value = "\x01") {
    Str255 text;
    GetIndexedString(text, list, item);
    if (value == "\x01") return Str(text);
    Str255 out;
    PStrSubstCaret(out, text, P(value).data());
    return Str(out);
  }

  // A field object of Entries' field, its options made when asked.
  Handle FieldObjectOf(int16_t field, bool withOptions = false) {
    Handle h = NewFieldObject(nullptr);
    ObjectAs<FieldObject>(h)->fieldNumber = field;
    ObjectHead(h)->rect = Rect{0, 0, 20, 100};
    if (withOptions) ObjectAs<FieldObject>(h)->options = BitsFromHandle(NewObjectOptions());
    objects_.push_back(h);
    return h;
  }
  // An active object bound to a process variable.
  Handle VariableObjectOf(const char* name, uint8_t displayType = 0, bool withOptions = false) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    SetP(v->variableName, name);
    v->displayType = displayType;
    ObjectHead(h)->rect = Rect{0, 0, 20, 100};
    if (withOptions) v->options = BitsFromHandle(NewObjectOptions());
    objects_.push_back(h);
    return h;
  }
  static ObjectOptions* OptionsOf(Handle object) {
    const uint64_t bits = ObjectHead(object)->kind == kObjField ? ObjectAs<FieldObject>(object)->options
                                                                : ObjectAs<VariableObject>(object)->options;
    return reinterpret_cast<ObjectOptions*>(*HandleFromBits(bits));
  }

  // The entry area holding `text`.
  TextEditRecord* Area(const std::string& text) {
    if (area_ == nullptr) {
      Rect r{0, 0, 20, 200};
      area_ = TextEditNewStyled(&r, &r);
    }
    TextEditSetText(text.data(), int32_t(text.size()), area_);
    return area_;
  }

  struct Outcome {
    bool accepted;
    std::vector<std::string> alerts;  // the messages shown
  };
  // Ends the entry of `text` into an object of Entries' record (the object
  // alone on its page).
  Outcome Enter(Handle object, const std::string& text, uint8_t checksOff = 0, int32_t recordNumber = kNewRecord,
                Handle filter = nullptr) {
    const size_t shown = shell_->forms.size();
    shell_->texts.clear();
    std::vector<std::string> alerts;
    shell_->inside = nullptr;
    const uint8_t accepted =
        CheckEnteredValue(object, TableDescriptorOf(kEntries), TableDescriptorOf(kEntries), Record(kEntries),
                          Record(kEntries), object, checksOff, recordNumber, kEntries, kEntries, Area(text), filter,
                          0, nullptr);
    for (size_t i = shown; i < shell_->forms.size(); ++i)
      alerts.push_back(shell_->forms[i] == "attention" ? shell_->texts["mess0"] : "form " + shell_->forms[i]);
    return {accepted != 0, alerts};
  }

  static RecordBuffer* Record(int16_t table) { return records_.Record(table); }
  static TaggedValue FieldValue(int16_t field) {
    TaggedValue v;
    EXPECT_EQ(GetFieldValue(TableDescriptorOf(kEntries), Record(kEntries), field, &v), 0);
    return v;
  }
  static TaggedValue AlphaValue(const std::string& text) {
    TaggedValue v{};
    v.tag = kTagAlpha;
    SetValueStringLength(&v, uint16_t(text.size()));
    std::memcpy(ValueString(&v), P(text).data(), text.size() + 1);
    return v;
  }
  static std::string Alpha(int16_t field) {
    const TaggedValue v = FieldValue(field);
    return v.tag == kTagAlpha ? Str(ValueString(&v)) : "not alpha";
  }
  static void SetField(int16_t field, TaggedValue v) {
    ASSERT_EQ(SetFieldValue(TableDescriptorOf(kEntries), Record(kEntries), field, &v), 0);
  }
  static void SetVariable(const char* name, const TaggedValue& v) {
    uint8_t p[64];
    SetP(p, name);
    SetProcessVariable(p, &v);
  }
  static TaggedValue Variable(const char* name) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue v;
    GetProcessVariable(p, &v);
    return v;
  }

  // A choice list of `id` whose items are texts; an item "a>b" holds the
  // sublist item b under a.
  // The saved list's resource stays loaded: the handles in use are counted
  // from here on.
  void ChoiceList(int16_t id, const std::vector<std::string>& items) {
    HList list;
    HListInit(&list, 0, 255);
    for (const std::string& item : items) {
      const size_t split = item.find('>');
      std::vector<uint8_t> text = P(item.substr(0, split));
      Handle h = HListAppendItem(&list, text.data(), 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
      if (split != std::string::npos) {
        std::vector<uint8_t> child = P(item.substr(split + 1));
        Handle first = nullptr, last = nullptr;
        HListAppendItem(&list, child.data(), 0, 0, 0, 0, 0, 0, 0, &first, &last);
        HItem(first)->parent = BitsFromHandle(h);
        HItem(h)->firstChild = BitsFromHandle(first);
      }
    }
    ASSERT_EQ(SaveChoiceList(id, &list), 0);
    HListDispose(&list);
    handles_ = LiveHandleCount();
  }

  // Saves a record of Towns with its name, leaving none current.
  static void SaveTown(const char* town) {
    ASSERT_EQ(GotoRecord(kNewRecord, kTowns), 0);
    const TaggedValue v = AlphaValue(town);
    ASSERT_EQ(SetFieldValue(TableDescriptorOf(kTowns), CurrentTableState(kTowns)->recordBuffer, 1, &v), 0);
    ASSERT_EQ(SaveNewRecord(kTowns), 0);
    UnloadRecord(kTowns);
  }
  // Saves a record of Entries with its code; answers its number.
  static int32_t SaveEntry(const std::string& code) {
    EXPECT_EQ(GotoRecord(kNewRecord, kEntries), 0);
    const TaggedValue v = AlphaValue(code);
    EXPECT_EQ(SetFieldValue(TableDescriptorOf(kEntries), CurrentTableState(kEntries)->recordBuffer, kCode, &v), 0);
    EXPECT_EQ(SaveNewRecord(kEntries), 0);
    const int32_t record = CurrentTableState(kEntries)->currentRecord;
    FreshRecord();
    return record;
  }
  // The tests enter into an empty record buffer of their own.
  static void FreshRecord() {
    UnloadRecord(kEntries);
    RecordBuffer* buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(TableDescriptorOf(kEntries), &buffer), 0);
    InstallCurrentRecord(kEntries, kNoRecord, buffer, false);
  }

  GrafPtr world_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  DeviceHandle savedDevice_ = nullptr;
  FakeShell* shell_ = nullptr;
  TextEditRecord* area_ = nullptr;
  std::vector<Handle> objects_;
  int32_t handles_ = 0;
  static inline CurrentRecords records_;
};
