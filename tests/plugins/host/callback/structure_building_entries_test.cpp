// Structure building as a plug-in does it: TestPack.so, run from a method,
// creates a structure file (346), adds tables, a subtable, fields and a
// relation (349 to 351) through the call-back; the server then opens that
// file as its database and a method stores and relates records in it. The
// refusals of those codes leave the file's bytes as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "language/interpreter/executor.h"
#include "language/parser/formula_parse.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "platform/mod/modules.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "plugins/host/callback/entry_dispatch.h"
#include "plugins/host/loader/package_calls.h"
#include "plugins/host/loader/package_loader.h"
#include "plugins/host/loader/plugin_host_install.h"
#include "shell/start/application_main.h"
#include "tests/commands/records/record_commands_fixture.h"
#include "tests/language/tokens/program_symbols.h"
#include "tests/plugins/host/callback/testpack_road_fixture.h"
#include "tests/plugins/host/testpack/testpack_log.h"

namespace fs = std::filesystem;

namespace {

// Tests here run the plug-in through a method and then read built_, the plug-in's own record of
// its calls. The record keeps the two file references after the method ends, so a test that goes
// on to open the built file must call ClosePackFiles first.
class StructureBuildingRoadTest : public TestPackRoadTest {
 protected:
  // A failed ASSERT in the base SetUp leaves only that function, so the check for a fatal failure
  // is what stops this one from asking a package that did not load for its export. The export is a
  // function; it is called at once and only the record's address is kept.
  void SetUp() override {
    TestPackRoadTest::SetUp();
    if (HasFatalFailure()) return;
    built_ = PackExport<const TestPackBuild* (*)()>("TestPackBuilt")();
    ASSERT_NE(built_, nullptr);
  }
  // The files the plug-in left open, closed as its close code would.
  void ClosePackFiles() {
    // A reference that is not above 0 stands for no open file and is passed over. The two files
    // have different closing calls. built_ is not changed here, so a second call would close the
    // same references again.
    if (built_->file > 0) RFCloseFile(built_->file, true);
    if (built_->toolbox > 0) CloseResourceFile(built_->toolbox);
  }
  std::string FileBytes(const std::string& name) { return Bytes(name); }

  const TestPackBuild* built_ = nullptr;
};

// The server's own tables put aside while a test works in the built database.
struct BuiltDatabase {
  // Table t has its state in slot t - 1. Slots without a table stay null from the initializer,
  // which lets the clean-up run over the whole array.
  TableState* states[kMaxTables] = {};
  TableState** saved = nullptr;
};

TEST_F(StructureBuildingRoadTest, APluginBuildsAStructureThatTheServerOpensAndUses) {
  // Four backslashes in this source become two in the method's text. The second argument, 0 here
  // and 1 in the test of the 256th table, chooses what the plug-in builds.
  RunMethod("vFailed:=PackBuildStructure(\"C:\\\\Shop.QZB\";0)\r");
  ASSERT_EQ(TakeError(), 0);
  EXPECT_EQ(NumberOf("vFailed"), 0);
  ASSERT_GT(built_->file, 0);
  EXPECT_GT(built_->toolbox, 0);

  // Each call's code, error and answer (+0 of 349, +2 of 350) in order.
  struct Step {
    int16_t code, error, answer;
  };
  // Field numbers start again at 1 in each definition, so the answers run 1 2 3 for Customers,
  // then 1 2 for its subtable Visits, 1 2 for Orders and 1 2 for Products. The relation calls
  // answer the file they were given, also when they are refused. One creation, three tables, nine
  // fields and three relations make 16 steps.
  const std::vector<Step> steps = {
      {EX_STRUCTURE_FILE_CREATE, 0, built_->file}, {EX_STRUCTURE_TABLE_ADD, 0, 1},
      {EX_STRUCTURE_TABLE_ADD, 0, 2}, {EX_STRUCTURE_TABLE_ADD, 0, 3},
      {EX_STRUCTURE_FIELD_ADD, 0, 1}, {EX_STRUCTURE_FIELD_ADD, 0, 2}, {EX_STRUCTURE_FIELD_ADD, 0, 3},  // Customers: Name, Number, Visits
      {EX_STRUCTURE_FIELD_ADD, 0, 1}, {EX_STRUCTURE_FIELD_ADD, 0, 2},               // Visits: When, Note
      {EX_STRUCTURE_FIELD_ADD, 0, 1}, {EX_STRUCTURE_FIELD_ADD, 0, 2},               // Orders: Customer, Amount
      {EX_STRUCTURE_FIELD_ADD, 0, 1}, {EX_STRUCTURE_FIELD_ADD, 0, 2},               // Products: Title, Notes
      {EX_STRUCTURE_RELATION_SET, 0, built_->file}, {EX_STRUCTURE_RELATION_SET, kHostBadField, built_->file},
      {EX_STRUCTURE_RELATION_SET, kHostBadField, built_->file}};
  // The count must match before the loop, or the loop would compare entries the plug-in never
  // wrote.
  ASSERT_EQ(built_->calls, int32_t(steps.size()));
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(built_->codes[i], steps[i].code) << i;
    EXPECT_EQ(built_->errors[i], steps[i].error) << i;
    EXPECT_EQ(built_->answers[i], steps[i].answer) << i;
  }
  // The plug-in's references are given up before the server opens the same file below.
  ClosePackFiles();
  EXPECT_TRUE(fs::exists(sandbox_.Path("C/Shop.RSR")));

  // The server opens the file as its database.
  CloseData(true);
  // Data goes before structure, as in the clean-up at the end, and the shop's structure is opened
  // only when the test database's is closed.
  ASSERT_EQ(CloseStructureFile(), 0);
  FileSpec shop = Spec("Shop.QZB");
  ASSERT_EQ(OpenStructureFile(&shop), 0);
  ASSERT_EQ(TableCount(), 3);
  Str255 name;
  TableName(2, name);
  // A Str255 has its length in byte 0 and no terminator, so the text is taken from byte 1 with
  // that length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Orders");
  Handle customers = TableDescriptorOf(1);
  ASSERT_EQ(DescriptorFieldCount(customers), 3);
  // Visits is field 3 of Customers. A subtable has a definition of its own with its own field
  // numbers, so field 1 of it is When, a date.
  Handle visits = SubtableDescriptor(customers, 3);
  ASSERT_NE(visits, nullptr);
  EXPECT_EQ(DescriptorFieldCount(visits), 2);
  EXPECT_EQ(FieldTypeOf(visits, 1), kFieldDate);
  Handle orders = TableDescriptorOf(2);
  // Customer, field 1 of Orders, points to table 1 and field 2, which is Number of Customers: the
  // one relation that was accepted.
  EXPECT_EQ(FieldGet16(orders, 1, kFieldRelatedTable), 1);
  EXPECT_EQ(FieldGet16(orders, 1, kFieldRelatedField), 2);
  EXPECT_EQ(DescGet16(orders, kDescDataSize), 4 + 10);  // a long integer and a real
  // The box grew with its two fields and holds the widest name.
  EXPECT_EQ(DescGet16(orders, kDescBox + 4) - DescGet16(orders, kDescBox), 2 * 13 + 16 + 14);
  EXPECT_EQ(DescGet16(orders, kDescBox + 2), 200);

  FileSpec data = Spec("Shop.QZD");
  // The plug-in built a structure only, so the data file is created here, after the structure is
  // open.
  ASSERT_EQ(storage::CreateDataStorage(&data, Options()), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  BuiltDatabase db;
  // One state for each table of the shop. A failed ASSERT here leaves CurrentTableStates as it
  // was, because the swap comes after the loop.
  for (int16_t t = 1; t <= 3; ++t) ASSERT_NE(db.states[t - 1] = NewTableState(t), nullptr);
  db.saved = CurrentTableStates;
  // From here until the pointer is put back, methods work on the shop's tables.
  CurrentTableStates = db.states;

  // The orders hold Customer 7, 8 and 7, and the last one is current when the related ones are
  // selected, so 2 can be told from all three and from the current one alone. Ann is saved after
  // Bob; FIRST and NEXT bring her back as the current customer, and her subrecord is counted only
  // after that.
  RunMethod(
      "NEW RECORD([Customers])\r[Customers]Name:=\"Bob\"\r[Customers]Number:=8\rSAVE RECORD([Customers])\r"
      "NEW RECORD([Customers])\r[Customers]Name:=\"Ann\"\r[Customers]Number:=7\r"
      "CREATE SUBRECORD([Customers]Visits)\r[Customers]Visits'Note:=\"first call\"\rSAVE RECORD([Customers])\r"
      "NEW RECORD([Orders])\r[Orders]Customer:=7\r[Orders]Amount:=12.5\rSAVE RECORD([Orders])\r"
      "NEW RECORD([Orders])\r[Orders]Customer:=8\r[Orders]Amount:=3\rSAVE RECORD([Orders])\r"
      "NEW RECORD([Orders])\r[Orders]Customer:=7\r[Orders]Amount:=1\rSAVE RECORD([Orders])\r"
      "SELECT RELATED BY FIELD([Orders]Customer)\r"
      "vOrders:=RECORDS IN SELECTION([Orders])\r"
      "SELECT ALL([Customers])\r"
      "vCustomers:=RECORDS IN SELECTION([Customers])\r"
      "FIRST RECORD([Customers])\rNEXT RECORD([Customers])\r"
      "vVisits:=RECORDS IN SUBTABLE([Customers]Visits)\rFIRST SUBRECORD([Customers]Visits)\r"
      "vNote:=[Customers]Visits'Note\r");
  EXPECT_EQ(TakeError(), 0);
  EXPECT_EQ(NumberOf("vCustomers"), 2);
  EXPECT_EQ(NumberOf("vOrders"), 2);  // Ann's two orders
  EXPECT_EQ(NumberOf("vVisits"), 1);  // her visit, read back from the data file
  TaggedValue note;
  GetProcessVariable(dispatch_test::PStr("vNote"), &note);
  Str255 noteText;
  GetValueString(&note, noteText);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(noteText + 1), noteText[0]), "first call");

  // db lives on the stack, so the global pointer must be put back before the test returns, and
  // before the states it points to are disposed.
  CurrentTableStates = db.saved;
  for (TableState*& s : db.states) DisposeTableState(s);
  CloseData(true);
  ASSERT_EQ(CloseStructureFile(), 0);
  // The fixture's own database is opened again, so that its tear-down finds the files it started
  // with.
  ASSERT_EQ(OpenBoth(), 0);
}

TEST_F(StructureBuildingRoadTest, The256thTableIsRefused) {
  // With 1 the plug-in adds tables until one is refused, and records the last number it got and
  // the error that followed.
  RunMethod("vFailed:=PackBuildStructure(\"C:\\\\Full.QZB\";1)\r");
  ASSERT_EQ(TakeError(), 0);
  EXPECT_EQ(NumberOf("vFailed"), 0);
  EXPECT_EQ(built_->lastTable, 255);
  EXPECT_EQ(built_->fullError, kHostBadTable);
  ClosePackFiles();
  // Every table is there: the file opens as a structure of 255 tables.
  CloseData(true);
  ASSERT_EQ(CloseStructureFile(), 0);
  FileSpec full = Spec("Full.QZB");
  ASSERT_EQ(OpenStructureFile(&full), 0);
  EXPECT_EQ(TableCount(), 255);
  // No data file was made for this structure, so there is only the structure to close before the
  // fixture's files come back.
  ASSERT_EQ(CloseStructureFile(), 0);
  ASSERT_EQ(OpenBoth(), 0);
}

// One refused call: how the block is filled, and the error it answers.
struct RefusalCase {
  const char* what;
  int16_t code;
  // Fills a zeroed block. It is given the built file's reference, which the cases about another
  // file leave unused.
  std::function<void(EntryParamBlock*, int16_t file)> in;
  int16_t error;
};

// Writes a length byte and the characters, with no terminator and no check of the room: s must fit
// the field behind that byte and be no longer than 255.
void BuildPut(uint8_t* field, const std::string& s) {
  field[0] = uint8_t(s.size());
  std::memcpy(field + 1, s.data(), s.size());
}

TEST_F(StructureBuildingRoadTest, RefusalsAnswerTheirErrorAndChangeNothing) {
  RunMethod("vFailed:=PackBuildStructure(\"C:\\\\Refuse.QZB\";0)\r");
  ASSERT_EQ(NumberOf("vFailed"), 0);
  const int16_t file = built_->file;
  // The file is the shop structure again: table 1 with three fields, the third a subtable, and
  // tables 2 and 3 with two fields each. The numbers below lie just outside those ranges or on a
  // field of the wrong kind.
  const std::vector<RefusalCase> cases = {
      {"table in an unknown file", EX_STRUCTURE_TABLE_ADD, [](EntryParamBlock* b, int16_t) { b->first = 999; }, -4},
      {"table in the open database's structure", EX_STRUCTURE_TABLE_ADD,
       [](EntryParamBlock* b, int16_t) {
         b->first = StructureFileRefNum;
         BuildPut(b->text, "T");
       },
       kHostCodeNotServed},
      {"table name of 32 characters", EX_STRUCTURE_TABLE_ADD,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         // The length byte says 32 and all 32 characters are there, so it is the service that
         // refuses the name and not the helper that shortens it.
         BuildPut(b->text, std::string(32, 'x'));
       },
       -50},
      {"field of table 0", EX_STRUCTURE_FIELD_ADD,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         BuildPut(b->text, "F");
         b->long1 = 0;
       },
       kHostBadTable},
      {"field of table 4", EX_STRUCTURE_FIELD_ADD,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         BuildPut(b->text, "F");
         // The structure has tables 1 to 3, so 0 and 4 are the nearest numbers on either side.
         b->long1 = 4;
       },
       kHostBadTable},
      {"field +2 that is no subtable", EX_STRUCTURE_FIELD_ADD,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         BuildPut(b->text, "F");
         b->long1 = 1;
         // +2 asks for a field inside the subtable at that field number. Field 1 of table 1 is
         // Name, a plain field; only field 3 could take fields.
         b->second = 1;
       },
       kHostBadRecord},
      {"field +2 past the fields", EX_STRUCTURE_FIELD_ADD,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         BuildPut(b->text, "F");
         b->long1 = 1;
         b->second = 4;
       },
       kHostBadRecord},
      {"field of an unknown type", EX_STRUCTURE_FIELD_ADD,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         BuildPut(b->text, "F");
         b->long1 = 1;
         b->long2 = 5;
       },
       -50},
      {"relation from table 0", EX_STRUCTURE_RELATION_SET,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         b->long1 = 0;
         b->long2 = 1;
         // long1 and long2 name the field the relation starts from, long3 and long4 the table and
         // field it leads to.
         b->long3 = 1;
         b->long4 = 1;
       },
       kHostBadTable},
      {"relation to table 4", EX_STRUCTURE_RELATION_SET,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         b->long1 = 2;
         b->long2 = 1;
         b->long3 = 4;
         b->long4 = 1;
       },
       kHostBadTable},
      {"relation of a subtable field", EX_STRUCTURE_RELATION_SET,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         b->long1 = 1;
         // Field 3 of table 1 is the subtable Visits. The target, field 1 of table 2, exists, so
         // the refusal is about the starting field.
         b->long2 = 3;
         b->long3 = 2;
         b->long4 = 1;
       },
       kHostBadField},
      {"relation to field 0", EX_STRUCTURE_RELATION_SET,
       [](EntryParamBlock* b, int16_t f) {
         b->first = f;
         b->long1 = 2;
         b->long2 = 1;
         b->long3 = 1;
         b->long4 = 0;
       },
       kHostBadField},
  };
  // The bytes and the handle count are taken once, before the loop. Since each case is compared
  // with the same start, a change made by one case would show in those after it too.
  const std::string before = FileBytes("Refuse.QZB");
  const int32_t handles = LiveHandleCount();
  for (const RefusalCase& c : cases) {
    EntryParamBlock b{};
    c.in(&b, file);
    EXPECT_EQ(send_(c.code, &b), c.error) << c.what;
    // +0 goes in as the file and comes out as the table number, so 0 shows that the input was
    // overwritten on a refusal. For fields the same holds of +2: the case that sends 4 gets 0
    // back.
    if (c.code == EX_STRUCTURE_TABLE_ADD) {
      EXPECT_EQ(b.first, 0) << c.what;
    }
    if (c.code == EX_STRUCTURE_FIELD_ADD) {
      EXPECT_EQ(b.second, 0) << c.what;
    }
    EXPECT_EQ(FileBytes("Refuse.QZB"), before) << c.what;
  }
  EXPECT_EQ(LiveHandleCount(), handles);  // a refusal keeps nothing

  // A definition takes 101 fields; the 102nd is refused.
  for (int16_t n = 3; n <= 101; ++n) {
    // Products, table 3, already has Title and Notes, so the first field added here is number 3
    // and 99 calls bring it to 101. The ASSERTs stop at the first failure, because later numbers
    // depend on it.
    EntryParamBlock b{};
    b.first = file;
    BuildPut(b.text, "P" + std::to_string(n));
    b.long1 = 3;
    b.long2 = kFieldLongint;
    ASSERT_EQ(send_(EX_STRUCTURE_FIELD_ADD, &b), 0) << n;
    ASSERT_EQ(b.second, n);
  }
  // The accepted fields changed the file, so the next refusal needs a new picture of its bytes.
  const std::string full = FileBytes("Refuse.QZB");
  EntryParamBlock b{};
  b.first = file;
  BuildPut(b.text, "P102");
  b.long1 = 3;
  EXPECT_EQ(send_(EX_STRUCTURE_FIELD_ADD, &b), kHostBadField);
  EXPECT_EQ(b.second, 0);
  EXPECT_EQ(FileBytes("Refuse.QZB"), full);

  // A path where a file stands already creates nothing.
  EntryParamBlock again{};
  // Here the block's handle is the plain address of a C string, not a memory handle.
  char path[] = "C:\\Refuse.QZB";
  again.handle = path;
  send_(EX_STRUCTURE_FILE_CREATE, &again);
  // Both references come back as -1, so a caller has no file to close after a failed creation.
  EXPECT_EQ(again.first, -1);
  EXPECT_EQ(again.second, -1);
  EXPECT_NE(again.error, 0);
  // A path with no terminator within its bound is never read past.
  std::vector<char> endless(4096, 'a');
  EntryParamBlock unbounded{};
  unbounded.handle = endless.data();
  EXPECT_EQ(send_(EX_STRUCTURE_FILE_CREATE, &unbounded), -50);
  EXPECT_EQ(unbounded.first, -1);
  // The refused creations handed out no references, so the plug-in's two files are all there is to
  // close.
  ClosePackFiles();
}

}  // namespace
