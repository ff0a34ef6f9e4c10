// Mandatory values: the empty rule by type, the record check with its
// subrecords, the check of field objects on every page, the accept handler
// and the alert of a form that could not be loaded.
#include "forms/model/form_object.h"
#include "forms/runtime/form_host.h"
#include "language/variables/runtime_error.h"
#include "tests/forms/mandatory/mandatory_fixture.h"

namespace {

class MandatoryFields : public MandatoryTest {
 protected:
  // A field object of `field` (of the form's table unless `table` is given)
  // whose options ask for a value when `asks`, in the entry order unless
  // `outOfOrder`.
  Handle AskingObject(int16_t field, bool asks, bool outOfOrder = false, uint8_t table = 0) {
    Handle h = NewFieldObject(nullptr);
    ObjectAs<FieldObject>(h)->fieldNumber = field;
    ObjectAs<FieldObject>(h)->tableNumber = table;
    ObjectAs<FieldObject>(h)->options = BitsFromHandle(NewObjectOptions());
    auto* o = reinterpret_cast<ObjectOptions*>(*HandleFromBits(ObjectAs<FieldObject>(h)->options));
    o->optionB = asks ? 1 : 0;
    o->entryOrder = outOfOrder ? 0 : 1;
    return h;
  }
  // The form's header with these page chains (page 0 first); page 0's last
  // object is linked on to page 1 as a page shown would be.
  void SetPages(const std::vector<std::vector<Handle>>& pages) {
    Handle header = NewFormHeader(int16_t(pages.size() - 1));
    for (size_t p = 0; p < pages.size(); ++p) {
      for (size_t i = 0; i + 1 < pages[p].size(); ++i) ObjectHead(pages[p][i])->next = BitsFromHandle(pages[p][i + 1]);
      if (pages[p].empty()) continue;
      ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
      ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
    }
    form_.formHeader = header;
  }
  void LinkPageZeroTo(int16_t page) {
    const auto* f = ObjectAs<FormHeader>(form_.formHeader);
    ObjectHead(HandleFromBits(f->pages[0].last))->next = f->pages[page].first;
  }
  void UnlinkPageZero() {
    const auto* f = ObjectAs<FormHeader>(form_.formHeader);
    ObjectHead(HandleFromBits(f->pages[0].last))->next = 0;
  }
};

TEST_F(MandatoryFields, EachTypeHasItsEmptyValue) {
  Handle memo = AllocHandle(1);
  **memo = 'm';
  TaggedValue text;
  MakeUndefinedValue(&text);
  text.tag = kTagText;
  SetValueTextLength(&text, 1);
  SetValueTextHandle(&text, memo);
  TaggedValue real, count, total, day, at, big, done;
  MakeRealValue(&real, 0.5);
  count.tag = kTagInteger;
  SetValueInteger(&count, -1);
  MakeLongintValue(&total, 7);
  day.tag = kTagDate;
  SetValueDate(&day, DateRec{0, 0, 2000});  // a year alone is a value
  at.tag = kTagTime;
  SetValueTime(&at, 1);
  big.tag = kTagEightByte;
  SetValueEightByteLow(&big, 0);
  SetValueEightByteHigh(&big, 1);
  done.tag = kTagBoolean;
  SetValueBoolean(&done, 0);
  struct Case {
    int16_t field;
    TaggedValue filled;  // a value that is not empty
    bool neverEmpty;
  } cases[] = {
      {kName, AlphaValue("N"), false}, {kAmount, real, false}, {kCount, count, false},
      {kTotal, total, false},          {kDay, day, false},     {kAt, at, false},
      {kMemo, text, false},            {kBig, big, false},     {kDone, done, true},  // false is a value
  };
  for (const Case& c : cases) {
    TaggedValue out;
    EXPECT_EQ(FieldValueIsEmpty(c.field, &out, TableDescriptorOf(kEntries), Record(kEntries)), !c.neverEmpty)
        << c.field;
    SetField(c.field, c.filled);  // the record takes the memo's handle
    EXPECT_FALSE(FieldValueIsEmpty(c.field, &out, TableDescriptorOf(kEntries), Record(kEntries))) << c.field;
  }
  // Subtable and BLOB fields are never empty; neither is a field that is not there.
  TaggedValue out;
  for (const int16_t field : {int16_t(5), kKids, int16_t(0), int16_t(99)})
    EXPECT_FALSE(FieldValueIsEmpty(field, &out, TableDescriptorOf(kPeople), Record(kPeople))) << field;
  EXPECT_FALSE(FieldValueIsEmpty(1, &out, TableDescriptorOf(kPeople), nullptr));
}

TEST_F(MandatoryFields, AnEmptyMandatoryFieldIsNamedInTheAlertAndBooleansNeverBlock) {
  SetFlags(TableDescriptorOf(kEntries), kDone, kFieldMandatory);
  EXPECT_FALSE(CheckMandatoryFields(&form_, &context_));  // a boolean is never empty
  SetFlags(TableDescriptorOf(kEntries), kAmount, kFieldMandatory);
  SetFlags(TableDescriptorOf(kEntries), kTown, kFieldMandatory);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
  // The first field missing stops the walk.
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + MissingValueAlert("Amount", OfTable("Entries"))});
  EXPECT_EQ(MissingValueAlert("Amount", OfTable("Entries")),
            "A value is required in the field \"Amount\" of the table [Entries].");
  TaggedValue amount;
  MakeRealValue(&amount, 2);
  SetField(kAmount, amount);
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + MissingValueAlert("Town", OfTable("Entries"))});
  SetField(kTown, AlphaValue("Oslo"));
  EXPECT_FALSE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{});
}

TEST_F(MandatoryFields, NothingIsCheckedWhileFieldsAreLockedOrAListIsShown) {
  SetFlags(TableDescriptorOf(kEntries), kName, kFieldMandatory);
  for (uint8_t FormWindow::*flag : {&FormWindow::fieldsLocked, &FormWindow::listMode, &FormWindow::listEditing}) {
    form_.*flag = 1;
    EXPECT_FALSE(CheckMandatoryFields(&form_, &context_));
    form_.*flag = 0;
  }
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
}

TEST_F(MandatoryFields, EverySubrecordIsCheckedAndTheAlertNamesTheSubtableField) {
  form_.table = TableDescriptorOf(kPeople);
  form_.tableNumber = kPeople;
  form_.record = Record(kPeople);
  SetFlags(Kids(), 1, kFieldMandatory);
  EXPECT_FALSE(CheckMandatoryFields(&form_, &context_));  // no subrecords
  SetKids({"Ann", "Bob"});
  EXPECT_FALSE(CheckMandatoryFields(&form_, &context_));
  ClearKids();
  SetKids({"Ann", "Bob", ""});
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + MissingValueAlert("Child", OfSubtable("Kids"))});
  // A field of the record itself that comes first is found first.
  SetFlags(TableDescriptorOf(kPeople), 1, kFieldMandatory);
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + MissingValueAlert("Name", OfTable("People"))});
  ClearKids();
}

TEST_F(MandatoryFields, ObjectsThatAskForAValueAreCheckedOnEveryPage) {
  Handle name = AskingObject(kName, true);
  Handle other = AskingObject(kAmount, false);
  Handle outOfOrder = AskingObject(kCount, true, true);
  Handle town = AskingObject(kTown, true);
  Handle people = AskingObject(1, true, false, kPeople);  // an object of another table
  SetPages({{other, outOfOrder}, {}, {people}, {name, town}});
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + MissingValueAlert("Name", OfTable("People"))});
  SetText(TableDescriptorOf(kPeople), Record(kPeople), 1, "Eve");
  // Page 0 linked on to the page shown is still walked by its own chain.
  LinkPageZeroTo(3);
  EXPECT_TRUE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + MissingValueAlert("Name", OfTable("Entries"))});
  const Handle linked = HandleFromBits(ObjectHead(outOfOrder)->next);
  EXPECT_EQ(linked, name);  // the page shown stays linked as it was
  SetField(kName, AlphaValue("N"));
  SetField(kTown, AlphaValue("Rome"));
  EXPECT_FALSE(CheckMandatoryFields(&form_, &context_));
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  UnlinkPageZero();
}

TEST_F(MandatoryFields, AcceptingARecordWithAValueMissingKeepsItOpen) {
  FormRunHandlers run{};
  AddMandatoryFieldHandlers(&run);
  ASSERT_NE(run.checkRecord, nullptr);
  SetFlags(TableDescriptorOf(kEntries), kName, kFieldMandatory);
  form_.closeRequested = 1;
  EXPECT_FALSE(run.checkRecord(&context_));
  EXPECT_EQ(form_.closeRequested, 0);
  EXPECT_EQ(Shown().size(), 1u);
  SetField(kName, AlphaValue("N"));
  form_.closeRequested = 1;
  EXPECT_TRUE(run.checkRecord(&context_));
  EXPECT_EQ(form_.closeRequested, 1);
}

TEST_F(MandatoryFields, AFormThatCouldNotBeLoadedIsReported) {
  RuntimeErrorCode = 0;
  ReportFormNotLoaded();
  EXPECT_EQ(Shown(), std::vector<std::string>{"attention: " + Message(kFormOpenMessagesList, kFormNotLoadedItem)});
  EXPECT_EQ(Message(kFormOpenMessagesList, kFormNotLoadedItem), "The form could not be loaded.");
  EXPECT_EQ(RuntimeErrorCode, -9988);
  RuntimeErrorCode = 0;
}

}  // namespace
