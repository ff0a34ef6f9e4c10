// The call-back as a plug-in meets it: TestPack.so, loaded by the host, calls
// HostEntryDispatch through the address it received at its initialisation,
// from inside the shared object. A method runs a plug-in command that makes,
// saves, finds and reads a record, reads and writes variables and evaluates
// a formula; a table of entry codes with their parameters and answers, and
// the malformed blocks the host must refuse, go through the plug-in's export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/text/date_text.h"
#include "language/parser/formula_parse.h"
#include "language/interpreter/command_calls.h"
#include "language/interpreter/executor.h"
#include "language/tokens/symbols.h"
#include "language/values/value_ops.h"
#include "platform/config/registry.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/print_driver.h"
#include "platform/tbx/text_edit.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"
#include "tests/commands/records/record_commands_fixture.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/plugins/host/testpack/testpack_log.h"

namespace {

// Writes a Pascal string: the length in the first byte, then the characters, with no zero after
// them. The length has one byte, so the text may have at most 255 characters, and the field must
// have room for them and the length.
void PutText(uint8_t* field, const std::string& s) {
  field[0] = uint8_t(s.size());
  std::memcpy(field + 1, s.data(), s.size());
}
// The reverse of PutText: it copies just as many characters as the length byte says, so whatever
// lies behind them in the field plays no part in a comparison. The bytes 3, 'Z', 'e', 'd' give
// "Zed".
std::string Of(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

class PluginRoadTest : public TestPackRoadTest {
 protected:
  // The tests below count on exactly six people, all selected: the selection size they expect is
  // 6, position 6 is the first one past the end, and six steps forward from the first record leave
  // none current.
  void PrepareDatabase() override {
    LoadPeople(6);
    ASSERT_EQ(SelectAllRecords(kPeople), 0);
  }
  void SetUp() override {
    TestPackRoadTest::SetUp();
    // An ASSERT that fails inside the base SetUp returns only from that function. Without this
    // check the export would be looked up even though the set-up had failed.
    if (HasFatalFailure()) return;
    // The export is looked up by its name and called at once. What is kept is the address of the
    // plug-in's log, so a test runs the command first and reads the fields through this pointer
    // afterwards.
    seen_ = PackExport<const TestPackLog* (*)()>("TestPackSeen")();
    ASSERT_NE(seen_, nullptr);
  }

  const TestPackLog* seen_ = nullptr;
};

// The one test here that goes through the language: a method line calls the plug-in's command, the
// plug-in calls the host back, and the test compares what the plug-in noted in its log with what
// the host holds afterwards.
TEST_F(PluginRoadTest, ACommandWorksOnRecordsVariablesAndFormulasThroughTheCallBack) {
  TaggedValue factor;
  // With vFactor at 4 the formula below gives 4 * 2 + 0.5 = 8.5. The variable is a longint and the
  // result a real, so the two tags checked further down differ.
  MakeLongintValue(&factor, 4);
  SetProcessVariable(dispatch_test::PStr("vFactor"), &factor);
  // The formula goes to the command as quoted text, so it is the plug-in that has it evaluated,
  // through the call-back. The line ends with a carriage return.
  RunMethod("vOut:=PackRoundTrip(1;\"vFactor*2+0.5\")\r");
  ASSERT_EQ(TakeError(), 0);

  const TestPackTrip& trip = seen_->trip;
  // Without at least one noted call the loop below would check nothing and still pass. The code
  // that belongs to an error is printed with it, to show which step of the round trip failed.
  ASSERT_GT(trip.calls, 0);
  for (int32_t i = 0; i < trip.calls; ++i) EXPECT_EQ(trip.errors[i], 0) << "code " << trip.codes[i];
  EXPECT_EQ(trip.selected, 1);
  EXPECT_EQ(Of(trip.name), "Zed");
  EXPECT_EQ(trip.salary, 12.5);
  EXPECT_GT(trip.storedBytes, 0);
  EXPECT_EQ(trip.factorTag, kTagLongint);
  EXPECT_EQ(trip.factor, 4);
  EXPECT_EQ(trip.resultTag, kTagReal);
  EXPECT_EQ(trip.result, 8.5);
  // The same 8.5 is checked twice because it takes two roads: trip.result is what the plug-in
  // received from the host, vOut is what the command handed back to the method.
  EXPECT_EQ(NumberOf("vOut"), 8.5);       // the command's result came back
  EXPECT_EQ(NumberOf("vFromPack"), 1);    // the variable the plug-in set

  // The record is in the data file: seven people now, one of them Zed.
  ASSERT_EQ(SelectAllRecords(kPeople), 0);
  EXPECT_EQ(State(kPeople)->recordCount, 7);
}

// One entry code sent by the plug-in: what it sets in the block before, and
// what it checks after, with the error it expects.
struct EntryCase {
  const char* what;
  int16_t code;
  // May be null for a code that needs no input. The block then goes out zeroed except for its
  // error field.
  std::function<void(EntryParamBlock*)> in;
  int16_t error;
  // May be null too. It runs whatever the error was, so a refused case can also check that its
  // output fields were left alone.
  std::function<void(const EntryParamBlock*)> out;
};

// The cases run in the order of the table on one database, and the current record carries over
// from one to the next. "first record" therefore has to stand before the record number and the
// field reads, which expect record 0 and the first person.
TEST_F(PluginRoadTest, EntryCodesAnswerWithTheirValuesAndErrors) {
  const int16_t people = kPeople;
  const std::string firstName = people_[0].name;
  // Static, so that the lambdas can use it without capturing it. The host fills it with routine
  // addresses when the block's long1 holds its address; the test compares the first two.
  static void* slots[6];
  const std::vector<EntryCase> cases = {
      // Records and selections.
      {"selection size", EX_SELECTION_SIZE, [&](EntryParamBlock* b) { b->first = people; }, 0,
       [](const EntryParamBlock* b) { EXPECT_EQ(b->long1, 6); }},
      {"first record, then its number", EX_RECORD_FIRST, [&](EntryParamBlock* b) { b->first = people; }, 0, nullptr},
      {"record number", EX_RECORD_NUMBER, [&](EntryParamBlock* b) { b->first = people; }, 0,
       [](const EntryParamBlock* b) { EXPECT_EQ(b->record, 0); }},
      {"read the alpha field", EX_FIELD_GET,
       [&](EntryParamBlock* b) {
         // A field is named by its table in first and its number in second. The answer puts the
         // field's type in long1 and the value in the member that suits the type: text2 for an
         // alpha, date for a date, value.real for a real.
         b->first = people;
         b->second = 1;
       },
       0,
       [&](const EntryParamBlock* b) {
         EXPECT_EQ(b->long1, kFieldAlpha);
         EXPECT_EQ(Of(b->text2), firstName);
       }},
      {"read the date field", EX_FIELD_GET,
       [&](EntryParamBlock* b) {
         b->first = people;
         b->second = 3;
       },
       0,
       [&](const EntryParamBlock* b) {
         // The date is three 16-bit numbers, 6 bytes, with the day first and the year third. They
         // are copied out rather than read through a cast pointer.
         int16_t date[3];
         std::memcpy(date, b->date, 6);
         EXPECT_EQ(date[0], people_[0].day);
         EXPECT_EQ(date[2], people_[0].year);
       }},
      {"table count", EX_TABLE_COUNT, nullptr, 0, [](const EntryParamBlock* b) { EXPECT_EQ(b->long1, 2); }},
      {"field properties", EX_FIELD_PROPERTIES,
       [&](EntryParamBlock* b) {
         b->first = people;
         b->second = 2;
       },
       0, [](const EntryParamBlock* b) { EXPECT_EQ(b->long1, kFieldReal); }},
      {"position after the last", EX_RECORD_GOTO_SELECTED,
       [&](EntryParamBlock* b) {
         // Positions in the selection count from 0: six records take 0 to 5, so 6 is the first
         // position that does not exist.
         b->first = people;
         b->record = 6;
       },
       kHostBadRecord, nullptr},
      {"record slot below 0", EX_RECORD_GOTO,
       [&](EntryParamBlock* b) {
         b->first = people;
         b->record = -1;
       },
       kHostBadRecord, nullptr},
      // Bad table and field numbers.
      {"table 0", EX_RECORD_CREATE, [](EntryParamBlock* b) { b->first = 0; }, kHostBadTable, nullptr},
      {"table past the count", EX_SELECTION_SIZE, [](EntryParamBlock* b) { b->first = 3; }, kHostBadTable, nullptr},
      {"negative table", EX_FIELD_GET,
       [](EntryParamBlock* b) {
         // The field number is a valid one, so only the table can be the reason for the refusal.
         b->first = -2;
         b->second = 1;
       },
       kHostBadTable, nullptr},
      {"field 0", EX_FIELD_GET,
       [&](EntryParamBlock* b) {
         // Field numbers start at 1, so 0 is refused just as 40 is, which lies past the last
         // field.
         b->first = people;
         b->second = 0;
       },
       kHostBadField, nullptr},
      {"field past the count", EX_FIELD_SET,
       [&](EntryParamBlock* b) {
         b->first = people;
         b->second = 40;
       },
       kHostBadField, nullptr},
      {"pointer to field -1", EX_POINTER_MAKE,
       [&](EntryParamBlock* b) {
         // On refusal the handle has to stay null, so the caller is left with nothing to free.
         b->first = people;
         b->second = -1;
       },
       kHostBadField, [](const EntryParamBlock* b) { EXPECT_EQ(b->handle, nullptr); }},
      {"bitmaps of table 7", EX_TABLE_BITMAPS_SYNC, [](EntryParamBlock* b) { b->first = 7; }, kHostBadTable, nullptr},
      // Wrong kinds change nothing and answer what the code documents.
      {"aggregate of kind 5", EX_ENTRY_EVALUATE,
       [&](EntryParamBlock* b) {
         // The 99 is there to be overwritten: an unknown kind of aggregate is no error but answers
         // 0, and on a zeroed field that could not be told from doing nothing.
         b->first = people;
         b->second = 2;
         b->long1 = 5;
         b->value.real = 99;
       },
       0, [](const EntryParamBlock* b) { EXPECT_EQ(b->value.real, 0); }},
      {"table access of kind 3", EX_TABLE_STATE,
       [&](EntryParamBlock* b) {
         // Here the unknown kind shows the opposite answer: no error, and long1 comes back with
         // the 3 that was sent.
         b->first = people;
         b->long1 = 3;
       },
       0, [](const EntryParamBlock* b) { EXPECT_EQ(b->long1, 3); }},
      {"value of type 7 as text", EX_VALUE_TO_TEXT,
       [](EntryParamBlock* b) {
         // The text is put in beforehand so that leaving it alone can be seen. An untouched empty
         // field would look the same as one the host had emptied.
         b->long1 = 7;
         PutText(b->text2, "kept");
       },
       0, [](const EntryParamBlock* b) { EXPECT_EQ(Of(b->text2), "kept"); }},
      // Null texts and addresses, negative sizes.
      {"formula text without a handle", EX_FORMULA_EVALUATE_TEXT, nullptr, -50, nullptr},
      {"formula tokens without a handle", EX_FORMULA_TOKENIZE, nullptr, -50,
       [](const EntryParamBlock* b) { EXPECT_EQ(b->long1, 0); }},
      {"compare without texts", EX_TEXT_COMPARE, [](EntryParamBlock* b) { b->long3 = 2; }, -50, nullptr},
      {"conversion routines without slots", EX_CONVERSION_ROUTINES, nullptr, -50, nullptr},
      {"a handle of -5 bytes", EX_HANDLE_MANAGE,
       [](EntryParamBlock* b) {
         // Operation 1 makes a handle of long2 bytes. A negative size is refused before a handle
         // reaches the block.
         b->long1 = 1;
         b->long2 = -5;
       },
       -50, [](const EntryParamBlock* b) { EXPECT_EQ(b->handle, nullptr); }},
      {"read of an address the host never handed out", EX_MEMORY_READ,
       [](EntryParamBlock* b) { b->long1 = reinterpret_cast<intptr_t>(b); }, -1, nullptr},
      {"close of a window that does not exist", EX_WINDOW_DISPOSE, [](EntryParamBlock* b) { b->handle = b; }, -1, nullptr},
      // Language services.
      {"conversion routines", EX_CONVERSION_ROUTINES, [](EntryParamBlock* b) { b->long1 = reinterpret_cast<intptr_t>(slots); }, 0,
       [](const EntryParamBlock*) {
         // The slots must hold the addresses of the host's own two functions, in this order: text
         // to date first, date to text second.
         EXPECT_EQ(slots[0], reinterpret_cast<void*>(&TextToDate));
         EXPECT_EQ(slots[1], reinterpret_cast<void*>(&DateToText));
       }},
      {"compiled reference without compiled code", EX_COMPILED_REFERENCE, [](EntryParamBlock* b) { PutText(b->text, "vFactor"); }, -1,
       [](const EntryParamBlock* b) { EXPECT_EQ(Of(b->text), "vFactor"); }},
      {"process flag of a number outside the table", EX_PROCESS_FLAG_GET,
       [](EntryParamBlock* b) {
         // The flag starts at 9, so the expected 0 has to be written by the host even though the
         // process number is outside its table.
         b->long1 = 30000;
         b->flag = 9;
       },
       0, [](const EntryParamBlock* b) { EXPECT_EQ(b->flag, 0); }},
      {"peek with mask 0", EX_EVENT_PEEK, [](EntryParamBlock* b) { b->flag = 9; }, 0,
       [](const EntryParamBlock* b) { EXPECT_EQ(b->flag, 0); }},
      // A code no family serves, and codes outside the range.
      {"a code without a case", 65, nullptr, -1, nullptr},
      {"code 0", 0, nullptr, -1, nullptr},
      {"code 585", 585, nullptr, -1, nullptr},
  };
  for (const EntryCase& c : cases) {
    // Each case gets a block of its own, so fields set by one case cannot leak into the next. Only
    // the state of the database is shared.
    EntryParamBlock b{};
    b.error = 12345;  // what a careless package leaves there
    // An empty std::function throws when it is called, hence the test here and the one before out.
    if (c.in) c.in(&b);
    EXPECT_EQ(send_(c.code, &b), c.error) << c.what;
    // The host marks the block as entered for refused codes too, such as 0 and 585. EXPECT is used
    // instead of ASSERT so that one failing case does not hide the later ones.
    EXPECT_EQ(b.entered, 1) << c.what;
    if (c.out) c.out(&b);
  }
}

TEST_F(PluginRoadTest, NoCurrentRecordAnswers4004AndSetsNothing) {
  EntryParamBlock b{};
  b.first = kPeople;
  // From the first record five steps reach the sixth, and the sixth step goes past it. The
  // selection still has its six records, but none of them is current.
  ASSERT_EQ(send_(EX_RECORD_FIRST, &b), 0);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(send_(EX_RECORD_NEXT, &b), 0);  // past the sixth record: none is current
  for (int16_t code : {EX_FIELD_GET, EX_FIELD_SET}) {
    EntryParamBlock f{};
    f.first = kPeople;
    f.second = 2;
    // Field 2 is the real field. The 77 must survive both codes: a read without a record may not
    // clear the member, and a write may not change it.
    f.value.real = 77;
    EXPECT_EQ(send_(code, &f), kHostNoRecord) << code;
    EXPECT_EQ(f.value.real, 77) << code;
  }
  EntryParamBlock data{};
  data.first = kPeople;
  EXPECT_EQ(send_(EX_RECORD_DATA_GET, &data), 0);  // no record: no handle, no error
  EXPECT_EQ(data.handle, nullptr);
}

// One block is used for the whole life of the text handle. long1 selects the operation (1 new, 2
// free, 3 resize, 4 size, 5 lock, 7 state), and the handle that operation 1 puts in the block is
// the input of those that follow.
TEST_F(PluginRoadTest, HandlesComeFromTheHostAndGoBackToIt) {
  EntryParamBlock b{};
  b.long1 = 1;  // new
  b.long2 = 12;
  ASSERT_EQ(send_(EX_HANDLE_MANAGE, &b), 0);
  ASSERT_NE(b.handle, nullptr);
  Handle h = static_cast<Handle>(b.handle);
  // Nine characters go in without a zero after them. The tokenizer below receives only the handle,
  // so the handle's size is the text's length, and the resize from 12 to 9 keeps three stray bytes
  // out of the formula.
  std::memcpy(*h, "vFactor+1", 9);
  b.long1 = 3;  // resize to the text
  b.long2 = 9;
  ASSERT_EQ(send_(EX_HANDLE_MANAGE, &b), 0);
  b.long1 = 4;
  ASSERT_EQ(send_(EX_HANDLE_MANAGE, &b), 0);
  EXPECT_EQ(b.long2, 9);
  b.long1 = 5;  // lock: the data's address
  ASSERT_EQ(send_(EX_HANDLE_MANAGE, &b), 0);
  // A handle points to a pointer, so *h is the data's present address. It is read after the lock,
  // and the resize before it may have moved the data.
  EXPECT_EQ(reinterpret_cast<char*>(b.long3), *h);
  b.long1 = 7;
  ASSERT_EQ(send_(EX_HANDLE_MANAGE, &b), 0);
  // The state is a single byte with the lock in its highest bit. Read as a signed number it is
  // below 0 whenever that bit is set: 0x80 is -128.
  EXPECT_LT(b.long2, 0);  // the locked bit is the sign of the byte
  b.long1 = 6;
  ASSERT_EQ(send_(EX_HANDLE_MANAGE, &b), 0);

  // The text made into tokens (82), run by 84 into a value record.
  TaggedValue factor;
  // With vFactor at 41 the text "vFactor+1" has to give 42 once its tokens are run.
  MakeLongintValue(&factor, 41);
  SetProcessVariable(dispatch_test::PStr("vFactor"), &factor);
  EntryParamBlock t{};
  t.handle = h;
  // The tokens come back in long1 as a new handle, while the text stays in its own. The caller
  // then holds two handles, and both are freed in the loop further down.
  ASSERT_EQ(send_(EX_FORMULA_TOKENIZE, &t), 0);
  ASSERT_NE(t.long1, 0);
  Handle tokens = reinterpret_cast<Handle>(t.long1);
  EntryParamBlock c{};  // already in the current format: left as it is
  c.handle = tokens;
  EXPECT_EQ(send_(EX_FORMULA_CONVERT, &c), 0);
  TaggedValue result;
  // The host writes the result into this record through the address in long1, so it is made a
  // valid, undefined value before it is passed. The test clears it once the number has been
  // compared.
  MakeUndefinedValue(&result);
  EntryParamBlock run{};
  run.handle = tokens;
  run.long1 = reinterpret_cast<intptr_t>(&result);
  ASSERT_EQ(send_(EX_FORMULA_EVALUATE_TOKENS, &run), 0);
  EXPECT_EQ(ValueAsNumber(&result), 42);
  ClearValue(&result);

  // A head of an older version cannot be converted.
  Handle old = AllocZeroedHandle(40);
  // The four-letter mark is held as a 32-bit number with its lowest byte first, so 'TOKN' lies in
  // memory as N, K, O, T. The version follows at offset 4, and everything else in the 40 bytes is
  // zero.
  std::memcpy(*old, "NKOT", 4);  // 'TOKN' in machine order
  int32_t version = 1280;
  std::memcpy(*old + 4, &version, 4);
  // The block from the successful conversion is used again with another handle. The tokens are not
  // lost by this, since the variable tokens still holds them for the loop below.
  c.handle = old;
  EXPECT_EQ(send_(EX_FORMULA_CONVERT, &c), -50);
  FreeHandle(old);

  // Both handles go back through the call-back, not through FreeHandle. After a free the host sets
  // the block's handle to null, so the block does not keep the address of a handle that is gone.
  for (Handle mine : {h, tokens}) {
    EntryParamBlock f{};
    f.long1 = 2;
    f.handle = mine;
    ASSERT_EQ(send_(EX_HANDLE_MANAGE, &f), 0);
    EXPECT_EQ(f.handle, nullptr);
  }
  // An address that is no handle of the host is refused.
  uint8_t notAHandle[64] = {};
  // A buffer on the stack stands in for a bad address. Unlike a successful free, the refusal
  // leaves the address in the block.
  EntryParamBlock wrong{};
  wrong.long1 = 2;
  wrong.handle = notAHandle;
  EXPECT_EQ(send_(EX_HANDLE_MANAGE, &wrong), -109);
  EXPECT_EQ(wrong.handle, notAHandle);
  // Without a handle the other operations do nothing.
  EntryParamBlock none{};
  // Operation 4 would write the size to long2. The 5 put there shows that without a handle it
  // writes nothing and still answers 0.
  none.long1 = 4;
  none.long2 = 5;
  EXPECT_EQ(send_(EX_HANDLE_MANAGE, &none), 0);
  EXPECT_EQ(none.long2, 5);
}

// Walks through the first four people and compares their kids with the loaded data, then tries
// numbers that lead to no value. The second part depends on where the first one stops.
TEST_F(PluginRoadTest, SubrecordsOfTheCurrentRecord) {
  // The loop ends at position 3, so the fourth person stays the current record. The table of cases
  // after it relies on that and on this person having three kids.
  for (int32_t position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    const Person& person = people_[size_t(position)];
    EntryParamBlock go{};
    go.first = kPeople;
    go.record = position;
    ASSERT_EQ(send_(EX_RECORD_GOTO_SELECTED, &go), 0);
    EntryParamBlock count{};
    count.first = kPeople;
    count.second = kKids;
    ASSERT_EQ(send_(EX_SUBRECORD_COUNT, &count), 0);
    EXPECT_EQ(count.long1, intptr_t(person.kids.size()));
    for (size_t k = 0; k < person.kids.size(); ++k) {
      // Two blocks are needed because long1 works in both directions: it carries the subfield's
      // number in and the value's type out, so a block cannot be sent again without setting it
      // anew.
      EntryParamBlock name{}, age{};
      name.first = age.first = kPeople;
      name.second = age.second = kKids;
      // Subrecords count from 1, while the vector of kids counts from 0: kids[0] is subrecord 1.
      name.long2 = age.long2 = intptr_t(k + 1);
      name.long1 = kChild;
      age.long1 = kAge;
      ASSERT_EQ(send_(EX_SUBRECORD_FIELD_GET, &name), 0);
      ASSERT_EQ(send_(EX_SUBRECORD_FIELD_GET, &age), 0);
      EXPECT_EQ(name.long1, kFieldAlpha);
      EXPECT_EQ(Of(name.text2), person.kids[k].name);
      EXPECT_EQ(age.long1, kFieldLongint);
      // The type in long1 tells where the value is: an alpha arrives in text2, a longint in
      // objectValue.
      EXPECT_EQ(age.objectValue, person.kids[k].age);
    }
  }
  // The fourth person's three kids: beyond the last, a field the subtable lacks, a
  // field that is no subtable field, and the numbers that are refused.
  const struct {
    int16_t table, field;
    intptr_t subfield, subrecord;
    int16_t error;
    // What long1 holds afterwards. Where the table and field are accepted but there is no such
    // value, as with subrecord 4 of three or subrecord 0, the error is 0 and the type 5. Where
    // they are refused, long1 keeps the subfield that was sent, kChild.
    intptr_t type;
  } cases[] = {{kPeople, kKids, kChild, 4, 0, 5},   {kPeople, kKids, 9, 1, 0, 5},
               {kPeople, kKids, kChild, 0, 0, 5},   {kPeople, kName, 1, 1, 0, 5},
               {kPeople, 40, kChild, 1, kHostBadField, kChild}, {3, kKids, kChild, 1, kHostBadTable, kChild}};
  for (const auto& c : cases) {
    EntryParamBlock b{};
    b.first = c.table;
    b.second = c.field;
    b.long1 = c.subfield;
    b.long2 = c.subrecord;
    EXPECT_EQ(send_(EX_SUBRECORD_FIELD_GET, &b), c.error) << c.field << " " << c.subfield << " " << c.subrecord;
    EXPECT_EQ(b.long1, c.type) << c.field << " " << c.subfield << " " << c.subrecord;
  }
  // Counting the subrecords of a field that is no subtable is not an error; the answer is simply
  // 0.
  EntryParamBlock plain{};
  plain.first = kPeople;
  plain.second = kName;
  ASSERT_EQ(send_(EX_SUBRECORD_COUNT, &plain), 0);
  EXPECT_EQ(plain.long1, 0);

  EntryParamBlock none{};  // no current record
  none.first = kPeople;
  ASSERT_EQ(send_(EX_RECORD_FIRST, &none), 0);
  // Six steps from the first record leave none current, as in the test for error 4004. The count
  // is then an error, which sets it apart from the 0 of a record without kids.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(send_(EX_RECORD_NEXT, &none), 0);
  none.second = kKids;
  EXPECT_EQ(send_(EX_SUBRECORD_COUNT, &none), kHostNoRecord);
}

TEST_F(PluginRoadTest, UserNamesAndTheStructureFilesPlace) {
  // Builds an account that is all zeros except for its name, a Pascal string at kAccountName. The
  // caller receives a new handle.
  auto account = [](const char* name) {
    Handle h = AllocZeroedHandle(kUserAccountSize);
    (*h)[kAccountName] = char(std::strlen(name));
    std::memcpy(*h + kAccountName + 1, name, std::strlen(name));
    return h;
  };
  PositiveUsers = {account("Designer"), account("Ann")};
  NegativeUsers = {account("Gone")};
  EntryParamBlock users{};
  ASSERT_EQ(send_(EX_USER_NAMES, &users), 0);
  ASSERT_NE(users.handle, nullptr);
  // long1 counts the users of the first list and long2 those of the second. The names follow in
  // that order in one handle, each in a field of 32 bytes: three names make 96 bytes, and "Gone"
  // starts at 64.
  EXPECT_EQ(users.long1, 2);
  EXPECT_EQ(users.long2, 1);
  Handle names = static_cast<Handle>(users.handle);
  ASSERT_EQ(HandleByteSize(names), 3 * 32);
  const auto* at = reinterpret_cast<const uint8_t*>(*names);
  EXPECT_EQ(Of(at), "Designer");
  EXPECT_EQ(Of(at + 32), "Ann");
  EXPECT_EQ(Of(at + 64), "Gone");
  FreeHandle(names);  // the plug-in's
  ReleaseUsersAndGroups();

  EntryParamBlock place{};
  ASSERT_EQ(send_(EX_STRUCTURE_FILE_LOCATION, &place), 0);
  EXPECT_EQ(Of(place.text), "Base.QZB");
  EXPECT_NE(place.long1, 0);  // a working directory for the folder
  EXPECT_EQ(place.second, StructureFileSpec.volume);  // the volume at +2
  EXPECT_EQ(place.record, StructureFileSpec.folderId);
  char path[64];
  // The buffer is filled with 'x' so that the zero after the path has to come from the host.
  // Without it, building the string below would read on through the filler.
  std::memset(path, 'x', sizeof path);
  // The path is optional: the tag in long2 asks for it, long3 gives the buffer's address, and
  // long4 holds the buffer's size going in and the path's length coming out.
  place.long2 = FourCC("PATH");
  place.long3 = reinterpret_cast<intptr_t>(path);
  place.long4 = sizeof path;
  ASSERT_EQ(send_(EX_STRUCTURE_FILE_LOCATION, &place), 0);
  EXPECT_EQ(std::string(path), "C:\\");
  // The length leaves out the closing zero: the path has three characters, so the buffer needs at
  // least 4 bytes.
  EXPECT_EQ(place.long4, 3);
  place.long4 = 3;  // no room for the zero after the path: refused, not cut
  EXPECT_EQ(send_(EX_STRUCTURE_FILE_LOCATION, &place), -50);
  // The buffer still held the path of the call before, so this zero was written by the refused
  // call. The caller finds an empty string, not half a path.
  EXPECT_EQ(path[0], 0);
}

// Code 430: the installation's registered owner and organisation, into the
// two 256-byte fields whose addresses the plug-in gives at +272 and +276.
TEST_F(PluginRoadTest, TheRegisteredOwnerComesThroughTheCallBack) {
  Str255 owner, organisation;
  // The fill gives both fields a length byte of 120, so an empty answer has to be written by the
  // host and cannot be left over.
  std::memset(owner, 'x', sizeof owner);
  std::memset(organisation, 'x', sizeof organisation);
  EntryParamBlock none{};
  // This block also serves as the pattern for the later calls, which copy it to get the same two
  // addresses.
  none.long1 = reinterpret_cast<intptr_t>(owner);
  none.long2 = reinterpret_cast<intptr_t>(organisation);
  ASSERT_EQ(send_(EX_REGISTERED_OWNER, &none), 0);
  EXPECT_EQ(owner[0], 0);
  EXPECT_EQ(organisation[0], 0);  // no setup key: both empty
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyExA(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\QZ\\Setup", 0, nullptr, 0, win::KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
            0);
  // The size of a registry string includes its closing zero: five letters make 6 bytes, and the
  // three of the owner's name make 4. The value names must be spelled exactly as here, since the
  // host finds the values under these names.
  win::RegSetValueExA(key, "RegistredOrganisation", 0, win::REG_SZ, reinterpret_cast<const uint8_t*>("Kelvo"), 6);
  EntryParamBlock noOwner = none;
  ASSERT_EQ(send_(EX_REGISTERED_OWNER, &noOwner), 0);
  EXPECT_EQ(organisation[0], 0) << "without an owner the organisation stays empty";
  win::RegSetValueExA(key, "RegistredOwner", 0, win::REG_SZ, reinterpret_cast<const uint8_t*>("Ann"), 4);
  win::RegCloseKey(key);
  EntryParamBlock block = none;
  ASSERT_EQ(send_(EX_REGISTERED_OWNER, &block), 0);
  EXPECT_EQ(Of(owner), "Ann");
  EXPECT_EQ(Of(organisation), "Kelvo");
  EXPECT_EQ(block.text[0], 0) << "nothing but the two fields is written";
  EntryParamBlock ownerOnly{};
  ownerOnly.long1 = reinterpret_cast<intptr_t>(owner);
  // The owner is emptied again, since the name left by the call before would satisfy the check
  // even if this call wrote nothing. long2 stays 0, so there is no address for the organisation.
  owner[0] = 0;
  EXPECT_EQ(send_(EX_REGISTERED_OWNER, &ownerOnly), 0);  // no field for the organisation: the owner alone
  EXPECT_EQ(Of(owner), "Ann");
}

// Every code of the record, structure, language, process and backup
// families sent with an empty block (table 0, no handles, no names): none
// crashes the server, and only those that report "not found" for an empty
// name or window answer -1.
TEST_F(PluginRoadTest, EveryFamilyCodeSurvivesAnEmptyBlock) {
  // The codes run in this order on one running host, and what one of them changes is still there
  // for the next. The print driver's opening codes therefore stand before the one that closes it.
  std::vector<int16_t> codes = {
      EX_RECORD_CREATE, EX_RECORD_SAVE, EX_RECORD_NEXT, EX_RECORD_PREVIOUS, EX_RECORD_GOTO_SELECTED,
      EX_SELECTION_SIZE, EX_SELECTION_DELETE, EX_RECORD_FIRST, EX_SELECTION_SORT, EX_SELECTION_QUERY,
      EX_SELECTION_BEFORE, EX_SELECTION_AFTER, EX_RECORD_DATA_GET, EX_RECORD_DATA_SET, EX_SET_FROM_SELECTION,
      EX_SET_USE, EX_RECORD_LOCKED, EX_RECORD_READONLY_SET,
      EX_RECORD_LOAD, EX_RECORD_RELOAD_A, EX_RECORD_RELOAD_B, EX_TRUE_RESULT, EX_RECORD_SELECTED_NUMBER,
      EX_RECORD_NUMBER, EX_SET_ADD_RECORD, EX_SET_CREATE, EX_SET_CLEAR, EX_RECORD_GOTO, EX_TABLE_BITMAPS_SYNC,
      EX_SELECTION_TO_ARRAYS, EX_NAMED_SELECTION_USE, EX_NAMED_SELECTION_CLEAR, EX_RELATE_THROUGH_PATH,
      EX_RELATE_SELECTION,
      EX_TABLE_COUNT, EX_FIELD_COUNT, EX_TABLE_PROPERTIES, EX_FIELD_PROPERTIES, EX_FIELD_GET, EX_FIELD_SET,
      EX_FIELD_RELATION, EX_VIEW_DEFINED, EX_TABLE_STATE,
      EX_VALUE_GET, EX_VALUE_SET, EX_FORMULA_EXECUTE_TEXT, EX_FORMULA_EVALUATE_TEXT, EX_VALUE_TO_TEXT,
      EX_FIELD_FROM_NAME, EX_TEXT_COMPARE, EX_TEXT_TO_VALUE, EX_FORMULA_EXECUTE_TOKENS,
      EX_FORMULA_EVALUATE_TOKENS, EX_FORMULA_TO_TEXT_EDIT, EX_METHOD_FIND, EX_METHOD_EXECUTE,
      EX_VALUE_GET_TOKENIZED, EX_VALUE_SET_TOKENIZED, EX_FORMULA_CONVERT, EX_FORMULA_TO_TEXT,
      EX_CONVERSION_ROUTINES, EX_USER_NAME, EX_COMMAND_BY_NAME, EX_COMMAND_NAME, EX_METHOD_ID, EX_METHOD_NAME,
      EX_ENTRY_EVALUATE, EX_POINTER_MAKE, EX_VARIABLE_DECLARE, EX_COMPILED_REFERENCE,
      EX_PROCESS_NEW, EX_PROCESS_PAUSE, EX_PROCESS_RESUME, EX_PROCESS_DELAY, EX_WINDOW_OWNER_PROCESS,
      EX_PROCESS_CURRENT, EX_WINDOW_PROCESS_SET, EX_PROCESS_SCHEDULE, EX_PROCESS_INFO, EX_PROCESS_COUNT,
      EX_PROCESS_TO_FRONT, EX_PROCESS_YIELD, EX_TRAP_PATCHES_SET, EX_TRAP_PATCHES_RESTORE,
      EX_TRAP_PATCHES_ALL_RESTORE, EX_TRAP_PATCHES_ALL_SET, EX_PROCESS_NEW_LOCAL,
      EX_EVENT_POST, EX_EVENT_WAIT, EX_EVENT_PEEK, EX_WINDOW_DISPOSE, EX_USER_NUMBER, EX_PROCESS_FLAG_GET,
      EX_WINDOW_PROCESS_FLAG_SET, EX_FALSE_RESULT, EX_PRINTER_DRIVER_TRY_OPEN, EX_PRINTER_DRIVER_OPEN,
      EX_PRINTER_DRIVER_CLOSE,
      EX_TERMINATE_PROCESS, EX_LOG_RECORD_REPLAY, EX_StartBackup, EX_LOG_OPEN, EX_LOGGED_FIELD_VALUE,
      Ex_GetLogInfo, EX_StartBackupDiffere, EX_BACKUP_END, EX_LOG_FILE_OPEN_NAMED, EX_BACKUP_STATE,
      EX_LOGGED_FIELD_TYPE, EX_LOGGED_FIELD_VALUE_RAW, EX_LOG_FILE_CREATE_IN, EX_StartIntegral,
      EX_PROCESSES_SUSPEND, EX_PROCESSES_RESUME,
  };
  // No patch routine, no window, no name, no process to end (the scheduler).
  const std::vector<int16_t> notFound = {
      EX_TERMINATE_PROCESS, EX_WINDOW_PROCESS_SET, EX_TRAP_PATCHES_SET, EX_TRAP_PATCHES_ALL_SET,
      EX_WINDOW_DISPOSE, EX_WINDOW_PROCESS_FLAG_SET, EX_COMPILED_REFERENCE,
  };
  for (int16_t code : codes) {
    EntryParamBlock b{};
    send_(code, &b);
    const bool missing = std::find(notFound.begin(), notFound.end(), code) != notFound.end();
    // The other codes may well answer an error for table 0 or a missing handle. They fail the test
    // only if they answer -1, which is kept for the codes in notFound.
    if (missing) {
      EXPECT_EQ(b.error, -1) << code;
    } else {
      EXPECT_NE(b.error, -1) << code;
    }
    // Some codes hand something over even for an empty block. What lies in the handle field
    // depends on the code: the first two give a plain handle, the formula code a text edit record,
    // which has a disposal of its own.
    if (b.handle && (code == EX_RECORD_DATA_GET || code == EX_POINTER_MAKE)) FreeHandle(static_cast<Handle>(b.handle));
    if (b.handle && code == EX_FORMULA_TO_TEXT_EDIT) TextEditDispose(static_cast<TextEditRecord*>(b.handle));
    if (code == EX_StartBackup || code == EX_StartBackupDiffere) {
      EXPECT_EQ(b.error, -50) << code;  // no routine: nothing suspended
    }
  }
  // The list sends EX_StartIntegral after EX_BACKUP_END, so the end is sent once more here, before
  // the test finishes. Its answer is not checked.
  EntryParamBlock resume{};
  send_(EX_BACKUP_END, &resume);
  // Takes away an error the codes above may have left pending.
  TakeError();
  // 558 opened the print driver and 557 closed it again: nothing is left
  // open for the tests that follow.
  EXPECT_FALSE(PrintDriverIsOpen());
}

}  // namespace
