// A record added and entered by a user, end to end (see the fixture): a
// method runs ADD RECORD; the user types, tabs, is refused a bad date and
// corrects it, picks a value in the choice-list picker, and accepts; the
// record is read back from the engine. A button whose method sets a field
// is clicked in a record window of its own.
#include "tests/forms/endtoend/record_entry_fixture.h"

namespace {

TEST_F(RecordEntry, AMethodAddsARecordThatTheUserEntersAndAccepts) {
  ChoiceList(kPickerList, {"One", "Two", "Three"});
  Objects o;
  StoreInputForm(o);
  // The bad date's alert, then the picker: the user chooses its second row.
  shell_->inside = [this] {
    shell_->inside = [] {
      HList* list = PickerList();
      ASSERT_NE(list, nullptr);
      HListUpdateRows(list);
      HListSelectItem(list, HListRowItem(list, 2), false, 0);
    };
  };
  std::vector<std::string> seen;
  FormWindow* shown = nullptr;
  atCheck_ = [&](FormWindow* form) {
    shown = form;
    seen.push_back(std::to_string(form->endReason));
    EXPECT_TRUE(Golden(form, "record_entry_before_accept"));
  };
  const size_t alertsBefore = shell_->forms.size();
  InputScript in;
  in.Type("Ann");
  in.Key(win::VK_TAB);
  in.Type("13 45 2020");
  in.Key(win::VK_TAB);  // refused: the focus stays on Day
  Backspaces(in, 12);
  in.Type("05 12 2020");
  ClickOn(in, kFreeRect);  // entering Free opens the picker
  Accept(in);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK", "vRecord:=RECORD NUMBER([Entries])"}), 0);

  EXPECT_EQ(Number("vOK"), 1);
  EXPECT_EQ(in.CancelsTyped(), 0);
  EXPECT_EQ(seen, std::vector<std::string>{std::to_string(kEndAccept)});
  (void)shown;
  // The alerts shown: the bad date, then the picker.
  std::vector<std::string> forms(shell_->forms.begin() + long(alertsBefore), shell_->forms.end());
  EXPECT_EQ(forms, (std::vector<std::string>{"attention", "GetEnumList"}));
  const TableState* state = CurrentTableState(kEntries);
  ASSERT_EQ(state->recordCount, 1);  // the saved record selected alone
  const int32_t record = GetSelectedRecord(0, kEntries);
  EXPECT_EQ(Number("vRecord"), record);
  const Stored s = StoredRecord(record);
  EXPECT_EQ(s.name, "Ann");
  EXPECT_EQ(s.free, "Two");
  DateRec expected{};
  TextToDate(reinterpret_cast<ConstStringPtr>("\x0a" "05 12 2020"), &expected);
  EXPECT_EQ(s.day.day, expected.day);
  EXPECT_EQ(s.day.month, expected.month);
  EXPECT_EQ(s.day.year, 2020);
  ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
  FreshRecord();
}

// The button's object method runs through the interpreter when the user
// clicks it; the field it set is saved with the accepted record.
TEST_F(RecordEntry, AButtonsMethodSetsAFieldOfTheAcceptedRecord) {
  Objects o;
  o.buttonMethod = Method({"[Entries]Code:=\"Pressed\""});
  StoreInputForm(o);
  InputScript in;
  ClickOn(in, kButtonRect);
  Accept(in);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])", "vOK:=OK"}), 0);
  EXPECT_EQ(Number("vOK"), 1);
  EXPECT_EQ(in.CancelsTyped(), 0);
  ASSERT_EQ(CurrentTableState(kEntries)->recordCount, 1);
  EXPECT_EQ(StoredRecord(GetSelectedRecord(0, kEntries)).code, "Pressed");
  ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
  FreshRecord();
}

// The drop-down list's values come from its object's choice list when the
// form opens: the first is chosen.
TEST_F(RecordEntry, ADropDownListShowsItsChoiceListWhenTheFormOpens) {
  ChoiceList(kDropDownList, {"Red", "Green", "Blue"});
  StoreInputForm(Objects{});
  int32_t size = -1, current = -1;
  std::string first;
  atOpen_ = [&](FormWindow*) {
    const TaggedValue v = Variable("vPick");
    if (v.tag == kTagTextArray) {
      size = ValueArraySize(&v);
      current = ValueArrayCurrent(&v);
      Str255 t;
      ValueArrayGetText(&v, 1, 255, t);
      first = Str(t);
    }
  };
  InputScript in;
  in.Key(win::VK_ESCAPE);
  ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(first, "Red");
  FreshRecord();
}

}  // namespace

namespace {

// The record shown by MODIFY RECORD, and by MODIFY SELECTION of a single
// record, is changed by the user and accepted: OK is 1 and the change is
// saved.
TEST_F(RecordEntry, AModifiedRecordAcceptedSetsOKAndIsSaved) {
  StoreInputForm(Objects{});
  for (const char* command : {"MODIFY RECORD([Entries])", "MODIFY SELECTION([Entries])"}) {
    SCOPED_TRACE(command);
    {
      InputScript in;
      in.Type("Ann");
      Accept(in);
      ASSERT_EQ(RunMethod({"ADD RECORD([Entries])"}), 0);
    }
    ASSERT_EQ(CurrentTableState(kEntries)->recordCount, 1);
    const int32_t record = GetSelectedRecord(0, kEntries);
    endings_.clear();
    InputScript in;
    Backspaces(in, 3);
    in.Type("Bob");
    Accept(in);
    ASSERT_EQ(RunMethod({command, "vOK:=OK"}), 0);
    EXPECT_EQ(Number("vOK"), 1);
    EXPECT_EQ(in.CancelsTyped(), 0);
    EXPECT_EQ(endings_, std::vector<std::string>{std::to_string(kEndAccept)});
    EXPECT_EQ(StoredRecord(record).name, "Bob");
    ASSERT_EQ(RunMethod({"SELECT ALL([Entries])", "DELETE SELECTION([Entries])"}), 0);
    ASSERT_EQ(0, SetSelectionSize(kEntries, 0));
    FreshRecord();
  }
}

}  // namespace
