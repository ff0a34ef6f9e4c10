/*
 * Edits host expressions through VEngineObjectDialog and checks what ends up in the record. The
 * fake host keeps the form as a map of named objects, which the dialog fills and reads through
 * host calls, and it plays the user by taking one entry of turns per pass of the modal loop. The
 * beforeTurn hook changes the form just before a turn is reported, as typing would. The lists of
 * formats come from a resource file that SetUp writes and publishes through gHostResFile, so it
 * must be open before a dialog is built.
 */
#include "framework/core/host/vengine_object_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/host/vhost_expression.h"
#include "framework/core/io/vres_file.h"
#include "platform/mem/handles.h"
#include "tests/framework/core/host/dialog_fixture.h"

namespace {

// A form object of the fake host: a value, a text and list items.
struct FormObject {
  intptr_t value = 0;
  std::string text;
  std::vector<std::string> items;
};

// One turn of the modal loop: the object hit with its option, whether the
// dialog then ends, and whether it ends cancelled.
struct Turn {
  std::string name;
  int16_t option;
  uint8_t finished;
  uint8_t cancelled;
};

// Builds the data of a string list: a two-byte count, high byte first, then each item behind its
// length byte. {"Upper", "Lower"} becomes 00 02 05 Upper 05 Lower, 14 bytes. An item can have at
// most 255 characters, as its length must fit one byte.
std::string FormatList(const std::vector<std::string>& items) {
  std::string data;
  data += char(items.size() >> 8);
  data += char(items.size() & 0xFF);
  for (const std::string& item : items) data += char(item.size()) + item;
  return data;
}

// Object names arrive zero-terminated in text2, unlike the texts read by FormText, which start
// with a length byte.
std::string FormObjectName(const EntryParamBlock* b) { return reinterpret_cast<const char*>(b->text2); }
std::string FormText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// These are field numbers, not types. SetUp maps them to the host's type numbers, so field 3 has
// type 4 and field 5 has type 3.
constexpr int16_t kDateField = 3;
constexpr int16_t kTextField = 4;
constexpr int16_t kPictureField = 5;

class EngineObjectDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Write("formats.RSR", {
                             {"STR#", 156, FormatList({"Upper", "Lower"}), ""},
                             {"STR#", 74, FormatList({"###", "#,##0"}), ""},
                             {"STR#", 73, FormatList({"Short", "Long", "Abbreviated"}), ""},
                             {"STR#", 148, FormatList({"HH:MM", "HH:MM:SS"}), ""},
                             {"STR#", 450, FormatList({"Yes;No"}), ""},
                         });
    // The path is given without the extension of the file just written.
    Text path("C:\\formats");
    file_ = std::make_unique<VResFile>(&path, false);
    ASSERT_TRUE(file_->IsOpen());
    // The global outlives the test, so its former value is kept for TearDown to put back.
    savedFile_ = gHostResFile;
    gHostResFile = file_.get();

    fieldTypes = {{kDateField, 4}, {kTextField, 2}, {kPictureField, 3}};
    // 208 and 207 set and get an object's value, 212 and 211 its text. Using the map's operator[]
    // creates an object on first use, so no form has to be declared.
    host_.answers[208] = [this](EntryParamBlock* b) { form[FormObjectName(b)].value = b->objectValue; };
    host_.answers[207] = [this](EntryParamBlock* b) { b->objectValue = form[FormObjectName(b)].value; };
    host_.answers[212] = [this](EntryParamBlock* b) { form[FormObjectName(b)].text = FormText(b->text); };
    host_.answers[211] = [this](EntryParamBlock* b) { PutP(b->text, form[FormObjectName(b)].text.c_str()); };
    host_.answers[228] = [this](EntryParamBlock* b) { form[FormObjectName(b)].items.clear(); };
    host_.answers[229] = [this](EntryParamBlock* b) {
      auto& items = form[FormObjectName(b)].items;
      // Positions count from 1. Writing position 3 of an empty list first grows it to three items,
      // the first two empty.
      if (items.size() < size_t(b->long2)) items.resize(size_t(b->long2));
      items[size_t(b->long2 - 1)] = FormText(b->text);
    };
    host_.answers[218] = [this](EntryParamBlock* b) {
      const auto& items = form[FormObjectName(b)].items;
      // A position outside the list answers an empty text rather than reading past the end.
      PutP(b->text, b->long2 >= 1 && size_t(b->long2) <= items.size() ? items[size_t(b->long2 - 1)].c_str() : "");
    };
    host_.answers[233] = [this](EntryParamBlock* b) { page = int32_t(b->long2); };
    // Fields without an entry count as type 1.
    host_.answers[12] = [this](EntryParamBlock* b) { b->long1 = fieldTypes.count(b->second) ? fieldTypes[b->second] : 1; };
    host_.answers[301] = [this](EntryParamBlock* b) { b->long1 = viewDefined; };
    // The user's view numbers are the physical ones + 10, and back.
    host_.answers[383] = [](EntryParamBlock* b) { b->first = int16_t(b->first + 10), b->second = int16_t(b->second + 10); };
    host_.answers[303] = [](EntryParamBlock* b) { b->first = int16_t(b->first - 10), b->second = int16_t(b->second - 10); };
    host_.answers[263] = [this](EntryParamBlock* b) { bound = {b->first, b->second}; };
    // Keeps the callback together with its value, so that a test can call it later the way the
    // host would.
    host_.answers[221] = [this](EntryParamBlock* b) {
      routine = reinterpret_cast<AreaEventProc>(b->handle);
      routineValue = b->objectValue;
    };
    host_.answers[238] = [this](EntryParamBlock* b) { b->first = picked.first, b->second = picked.second; };
    host_.answers[185] = [](EntryParamBlock* b) { b->handle = HandleOf("Sum(x)"); };
    host_.answers[82] = [this](EntryParamBlock*) {};
    host_.answers[82] = [](EntryParamBlock* b) { b->long1 = reinterpret_cast<intptr_t>(HandleOf("new tokens")); };
    host_.answers[248] = [this](EntryParamBlock* b) {
      // One switch controls both parts of the answer: at 0 the editor reports nothing and returns
      // no text.
      b->long1 = editorAnswers;
      b->handle = editorAnswers ? HandleOf("x+1") : nullptr;
    };
    host_.answers[203] = [this](EntryParamBlock* b) {
      // When the turns run out the dialog is cancelled, so a test with too few turns ends instead
      // of looping forever.
      Turn turn = turns.empty() ? Turn{"", 0, 1, 1} : turns.front();
      if (!turns.empty()) turns.pop_front();
      if (beforeTurn) beforeTurn(turn);
      // Set before the dialog handles the turn; for a list hit it is the position picked, counting
      // from 1.
      option = turn.option;
      PutP(b->text2, turn.name.c_str());
      b->flag2 = turn.finished;
      b->flag = turn.cancelled;
    };
  }
  void TearDown() override {
    // The global is restored before the file is destroyed, so it never points to a deleted object.
    gHostResFile = savedFile_;
    file_.reset();
    DialogTest::TearDown();
  }

  // A field reference with a display format and two indexes.
  std::unique_ptr<VHostExpression> FieldRecord(int16_t table, int16_t field) {
    // The text format and both indexes are filled on purpose, so a test can tell which of them an
    // edit cleared and which it left alone.
    auto record = std::make_unique<VHostExpression>();
    record->SetTable(table);
    record->SetField(field);
    Text format("Upper");
    record->SetFormat(&format);
    record->SetDateFormat(2);
    record->SetTimeFormat(1);
    return record;
  }
  std::unique_ptr<VHostExpression> FormulaRecord() {
    auto record = std::make_unique<VHostExpression>(HandleOf("old tokens"), false);
    record->SetDateFormat(2);
    return record;
  }

  std::unique_ptr<VResFile> file_;
  VResFile* savedFile_ = nullptr;
  std::map<std::string, FormObject> form;
  std::map<int16_t, int32_t> fieldTypes;
  std::deque<Turn> turns;
  std::function<void(const Turn&)> beforeTurn;
  std::pair<int16_t, int16_t> bound{0, 0};
  std::pair<int16_t, int16_t> picked{0, 0};
  AreaEventProc routine = nullptr;
  intptr_t routineValue = 0;
  int32_t page = 0;
  intptr_t viewDefined = 0;
  intptr_t editorAnswers = 1;
};

// The list of a date field holds the date formats alone, so position 3 is also the date index.
// Saving it clears the other two formats, which were "Upper" and time index 1.
TEST_F(EngineObjectDialogTest, ADateFieldKeepsThePickedFormatAsItsIndex) {
  auto record = FieldRecord(2, kDateField);
  turns = {{"vFormats", 3, 0, 0}, {"bOK", 0, 1, 0}};
  EXPECT_TRUE(VHostBridge::EditEngineObject(record.get()));
  EXPECT_EQ(form["vFormats"].items, (std::vector<std::string>{"Short", "Long", "Abbreviated"}));
  EXPECT_EQ(form["vFormat"].text, "Abbreviated");
  EXPECT_EQ(bound, std::make_pair(int16_t(2), kDateField));
  EXPECT_EQ(page, 0);  // a field: the first page stays
  EXPECT_EQ(record->GetDateFormat(), 3);
  EXPECT_EQ(record->GetTimeFormat(), 0);
  EXPECT_EQ(Ascii(*record->GetFormat()), "");
  EXPECT_EQ(record->GetTable(), 2);
  EXPECT_EQ(record->GetField(), kDateField);
}

// A formula has no field type to narrow the list, so all five lists are joined in a fixed order: 2
// + 2 + 3 + 2 + 1 = 10 items. The position alone tells a date or time from a plain format.
TEST_F(EngineObjectDialogTest, FormulaModeListsEveryFormatAndSplitsDatesFromTimes) {
  auto record = FormulaRecord();
  // The first time format, typed: time index 1, the date index kept.
  beforeTurn = [this](const Turn& turn) {
    // Changes the text before the dialog sees the hit, as if the user had typed it.
    if (turn.name == "vFormat") form["vFormat"].text = "HH:MM";
  };
  turns = {{"vFormat", 0, 0, 0}, {"bOK", 0, 1, 0}};
  EXPECT_TRUE(EditHostExpression(record.get()));
  EXPECT_EQ(page, 2);
  EXPECT_EQ(form["vFormats"].items, (std::vector<std::string>{"Upper", "Lower", "###", "#,##0", "Short", "Long",
                                                              "Abbreviated", "HH:MM", "HH:MM:SS", "Yes;No"}));
  // The typed text is found at position 8. Seven items precede the times, so the time index is 8 -
  // 7 = 1.
  EXPECT_EQ(form["vFormats"].value, 8);
  EXPECT_EQ(record->GetTimeFormat(), 1);
  EXPECT_EQ(record->GetDateFormat(), 2);
  EXPECT_EQ(Ascii(*record->GetFormat()), "");
  EXPECT_EQ(record->GetTable(), 0);
  ASSERT_NE(record->GetTokens(), nullptr);
  EXPECT_EQ(std::string(*record->GetTokens(), HandleByteSize(record->GetTokens())), "old tokens");

  // A plain format picked: kept as text, both indexes cleared.
  turns = {{"vFormats", 3, 0, 0}, {"bOK", 0, 1, 0}};
  // Starts from the record just saved, with both indexes set, so the zeros below show that a plain
  // format clears them.
  EXPECT_TRUE(EditHostExpression(record.get()));
  EXPECT_EQ(Ascii(*record->GetFormat()), "###");
  EXPECT_EQ(record->GetTimeFormat(), 0);
  EXPECT_EQ(record->GetDateFormat(), 0);
}

TEST_F(EngineObjectDialogTest, IndexesStayInsideTheirLists) {
  // Formula mode: the boolean format lies past the times; it is no time.
  auto formula = FormulaRecord();
  // Position 10 minus the seven items before the times gives 3, but there are only two time
  // formats, so the pick must be kept as text.
  turns = {{"vFormats", 10, 0, 0}, {"bOK", 0, 1, 0}};
  EXPECT_TRUE(EditHostExpression(formula.get()));
  EXPECT_EQ(Ascii(*formula->GetFormat()), "Yes;No");
  EXPECT_EQ(formula->GetTimeFormat(), 0);
  EXPECT_EQ(formula->GetDateFormat(), 0);

  // A stored date index beyond the date list selects nothing; picks outside
  // the list shown change nothing.
  auto record = FieldRecord(2, kDateField);
  record->SetDateFormat(9);
  // The date list has three items, so 0 and 4 lie just outside at either end. Unlike a valid pick,
  // they leave the time index and the text as they were.
  turns = {{"vFormats", 0, 0, 0}, {"vFormats", 4, 0, 0}, {"bOK", 0, 1, 0}};
  EXPECT_TRUE(EditHostExpression(record.get()));
  EXPECT_EQ(form["vFormats"].value, 0);
  EXPECT_EQ(record->GetDateFormat(), 9);
  EXPECT_EQ(record->GetTimeFormat(), 1);
  EXPECT_EQ(Ascii(*record->GetFormat()), "Upper");
}

// The dialog works on its own copies: the form shows the change, but the record is written only
// when the dialog is accepted.
TEST_F(EngineObjectDialogTest, CancelLeavesTheRecordAsItWas) {
  auto record = FieldRecord(2, kTextField);
  beforeTurn = [this](const Turn& turn) {
    if (turn.name == "vFormat") form["vFormat"].text = "Lower";
  };
  turns = {{"vFormat", 0, 0, 0}, {"vTab", 2, 0, 0}, {"bCancel", 0, 1, 1}};
  EXPECT_FALSE(EditHostExpression(record.get()));
  EXPECT_EQ(Ascii(*record->GetFormat()), "Upper");
  EXPECT_EQ(record->GetDateFormat(), 2);
  EXPECT_EQ(record->GetTimeFormat(), 1);
  EXPECT_EQ(record->GetTable(), 2);
  EXPECT_EQ(record->GetField(), kTextField);
  EXPECT_EQ(form["vFormats"].items.size(), 10u);  // the second page showed them all
  // The typed "Lower" survives the change of page and is selected at its place in the full list.
  EXPECT_EQ(form["vFormats"].value, 2);
}

TEST_F(EngineObjectDialogTest, TheFormulaEditorReplacesTheFormulaOnlyWhenItAnswers) {
  auto record = FormulaRecord();
  editorAnswers = 0;
  beforeTurn = [this](const Turn& turn) {
    if (turn.name == "bOK") editorAnswers = 1;
  };
  // The first bEdit gets no answer from the editor. The unfinished bOK turn is there only to let
  // beforeTurn switch the editor on, so the second bEdit brings the new formula.
  turns = {{"bEdit", 0, 0, 0}, {"bOK", 0, 0, 0}, {"bEdit", 0, 0, 0}, {"bOK", 0, 1, 0}};
  EXPECT_TRUE(EditHostExpression(record.get()));
  EXPECT_EQ(form["vFormula"].text, "x+1");
  ASSERT_NE(record->GetTokens(), nullptr);
  EXPECT_EQ(std::string(*record->GetTokens(), HandleByteSize(record->GetTokens())), "new tokens");
}

TEST_F(EngineObjectDialogTest, APickInTheFieldListRefillsTheFormatsAndIsAcknowledged) {
  auto record = FieldRecord(2, kDateField);
  picked = {2, kPictureField};
  std::unique_ptr<VEngineObjectDialog> dialog(new VEngineObjectDialog(nullptr, record.get()));
  beforeTurn = [&](const Turn&) {
    // The host calls the list's routine as the user picks a field.
    ASSERT_NE(routine, nullptr);
    // The value registered with the routine identifies the dialog. The call after it, with a value
    // one higher, must be ignored, which is why 238 and 425 are each counted once.
    routine(nullptr, "vFields", routineValue, 0);
    routine(nullptr, "vFields", routineValue + 1, 0);  // no such dialog: nothing
  };
  turns = {{"", 0, 1, 0}};
  const size_t before = host_.calls.size();
  EXPECT_TRUE(dialog->DoModal(0));
  const std::vector<int16_t> codes = CodesFrom(before);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), -238), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), -425), 1);
  EXPECT_TRUE(form["vFormats"].items.empty());  // a picture has no formats
  EXPECT_EQ(form["vFormats"].value, 0);
  EXPECT_EQ(record->GetField(), kPictureField);
  // With no formats to pick from, nothing replaces the old text, although the new field is saved.
  EXPECT_EQ(Ascii(*record->GetFormat()), "Upper");
}

TEST_F(EngineObjectDialogTest, NumbersBelowOneBecomeOneInTheUsersView) {
  auto record = FieldRecord(0, -4);
  viewDefined = 1;
  VEngineObjectDialog dialog(nullptr, record.get());
  // Both numbers are first raised to 1, then converted to the user's view: 1 + 10 = 11.
  EXPECT_EQ(dialog.GetTable(), 11);
  EXPECT_EQ(dialog.GetField(), 11);
  // Without a field the record holds a formula: the first page is chosen.
  turns = {{"vTab", 1, 0, 0}, {"bOK", 0, 1, 0}};
  EXPECT_TRUE(dialog.DoModal(0));
  EXPECT_EQ(page, 2);
  // The form is bound in the user's numbers, while the record below gets 11 - 10 = 1 again.
  EXPECT_EQ(bound, std::make_pair(int16_t(11), int16_t(11)));
  // Saved back in the physical numbers.
  EXPECT_EQ(record->GetTable(), 1);
  EXPECT_EQ(record->GetField(), 1);
}

// A missing field falls back to field 1 of the same table, as 2/9 does. A missing table resets
// both numbers, so 7/3 becomes 1/1 although field 3 exists elsewhere. The last valid pair, 3/5,
// stays.
TEST_F(EngineObjectDialogTest, AFieldThatNoLongerExistsStartsOnTheFirst) {
  // Three tables of five fields each.
  host_.answers[9] = [](EntryParamBlock* b) { b->long1 = 3; };
  // A table outside 1 to 3 reports no fields.
  host_.answers[10] = [](EntryParamBlock* b) { b->long1 = b->first >= 1 && b->first <= 3 ? 5 : 0; };
  const struct {
    int16_t table, field, shownTable, shownField;
  } cases[] = {{2, kDateField, 2, kDateField}, {2, 9, 2, 1}, {7, kDateField, 1, 1}, {3, 5, 3, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.table << "/" << c.field);
    auto record = FieldRecord(c.table, c.field);
    VEngineObjectDialog dialog(nullptr, record.get());
    EXPECT_EQ(dialog.GetTable(), c.shownTable);
    EXPECT_EQ(dialog.GetField(), c.shownField);
  }
}

}  // namespace
