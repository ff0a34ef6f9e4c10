// Mandatory field tests' fixture: the entry check tests' structure (Entries
// with its Town related to Towns, People with its subtable Kids) and a
// recording shell, with a form window of Entries on a hidden window whose
// focused object may hold an editor, and the alerts shown in order.
#pragma once

#include <string>
#include <vector>

#include "forms/mandatory/mandatory_fields.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_window.h"
#include "language/interpreter/executor.h"
#include "language/values/value_ops.h"
#include "tests/forms/checks/entry_check_fixture.h"

class MandatoryTest : public EntryCheckTest {
 protected:
  static constexpr int16_t kPeople = 1;
  static constexpr int16_t kKids = 6;  // People's subtable field: 1 Child, 2 Age

  void SetUp() override {
    EntryCheckTest::SetUp();
    // The message lists stay loaded once read; the window goes with the test.
    Str255 warm;
    for (const int16_t list : {kMandatoryMessagesList, kFormOpenMessagesList, kLinkedRecordAccessList})
      GetIndexedString(warm, list, 1);
    handles_ = LiveHandleCount();
    const Rect bounds{40, 40, 340, 440};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04" "Form"), false, 0, nullptr,
                              false, 0);
    ASSERT_NE(window_, nullptr);
    windowHandles_ = LiveHandleCount() - handles_;
    form_ = FormWindow{};
    form_.window = window_;
    form_.table = TableDescriptorOf(kEntries);
    form_.tableNumber = kEntries;
    form_.record = Record(kEntries);
    form_.currentPage = 1;
    form_.contentRect = Rect{0, 0, 300, 400};
    form_.windowRect = form_.contentRect;
    event_ = EventRecord{};
    InitFormEventContext(&context_, &form_, &event_);
    WatchDialogs();
  }
  void TearDown() override {
    form_.entryEditor = nullptr;  // the fixture's area
    if (form_.formHeader) {
      (void)DisposeObjectChain(form_.formHeader, true);
      form_.formHeader = nullptr;
    }
    InstallProcessPort(nullptr);
    DisposeWindowRecord(window_);
    // People's record goes back to an empty one, with whatever kids it held.
    UnloadRecord(kPeople);
    RecordBuffer* people = nullptr;
    EXPECT_EQ(NewRecordBuffer(TableDescriptorOf(kPeople), &people), 0);
    InstallCurrentRecord(kPeople, kNoRecord, people, false);
    EntryCheckTest::TearDown();
  }

  // The dialogs shown since the last call, each as its form and the text
  // of its "mess0" while it ran: "attention: message".
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (size_t i = seen_; i < shell_->forms.size(); ++i)
      out.push_back(shell_->forms[i] + ": " + (i - seen_ < dialogTexts_.size() ? dialogTexts_[i - seen_] : "?"));
    seen_ = shell_->forms.size();
    dialogTexts_.clear();
    return out;
  }
  // Notes "mess0" as each dialog runs (the texts map keeps the last only).
  void WatchDialogs() {
    watched_ = this;
    shell_->inside = [] { watched_->NoteDialog(); };
  }
  void NoteDialog() {
    dialogTexts_.push_back(shell_->texts["mess0"]);
    shell_->inside = [] { watched_->NoteDialog(); };
  }

  // The alert of list 146 as its pieces put it together.
  static std::string MissingValueAlert(const std::string& field, const std::string& tablePart) {
    return Message(kMandatoryMessagesList, 1) + field + Message(kMandatoryMessagesList, 2) + tablePart +
           Message(kMandatoryMessagesList, 5);
  }
  static std::string OfTable(const std::string& table) { return Message(kMandatoryMessagesList, 4) + "[" + table + "]"; }
  static std::string OfSubtable(const std::string& field) { return Message(kMandatoryMessagesList, 3) + field; }

  static void SetFlags(Handle table, int16_t field, uint16_t flags) {
    FieldSet16(table, field, kFieldFlags, int16_t(flags));
  }
  static void SetText(Handle table, RecordBuffer* record, int16_t field, const std::string& text) {
    TaggedValue v = AlphaValue(text);
    ASSERT_EQ(SetFieldValue(table, record, field, &v), 0);
  }

  // People's record holds kids with these names as its Kids.
  static Handle Kids() { return SubtableDescriptor(TableDescriptorOf(kPeople), kKids); }
  static void SetKids(const std::vector<std::string>& names) {
    RecordBuffer* first = nullptr;
    RecordBuffer* last = nullptr;
    for (const std::string& name : names) {
      RecordBuffer* kid = nullptr;
      ASSERT_EQ(NewRecordBuffer(Kids(), &kid), 0);
      SetText(Kids(), kid, 1, name);
      (last ? last->next : first) = kid;
      last = kid;
    }
    TaggedValue chain;
    MakeUndefinedValue(&chain);
    chain.tag = kTagSubtable;
    std::memcpy(chain.payload, &first, sizeof first);
    ASSERT_EQ(SetFieldValue(TableDescriptorOf(kPeople), Record(kPeople), -kKids, &chain), 0);
  }
  static void ClearKids() {
    TaggedValue chain;
    ASSERT_EQ(GetFieldValue(TableDescriptorOf(kPeople), Record(kPeople), kKids, &chain), 0);
    RecordBuffer* kid = nullptr;
    std::memcpy(&kid, chain.payload, sizeof kid);
    while (kid) {
      RecordBuffer* next = kid->next;
      DisposeRecordBuffer(Kids(), kid);
      kid = next;
    }
    RecordBuffer* none = nullptr;
    std::memcpy(chain.payload, &none, sizeof none);
    ASSERT_EQ(SetFieldValue(TableDescriptorOf(kPeople), Record(kPeople), -kKids, &chain), 0);
  }

  // Counts the handles in use from here, the window's aside (it goes before
  // the count is checked).
  void Recount() { handles_ = LiveHandleCount() - windowHandles_; }

  WindowPtr window_ = nullptr;
  int32_t windowHandles_ = 0;
  FormWindow form_{};
  EventRecord event_{};
  FormEventContext context_{};
  size_t seen_ = 0;
  std::vector<std::string> dialogTexts_;
  static inline MandatoryTest* watched_ = nullptr;
};
