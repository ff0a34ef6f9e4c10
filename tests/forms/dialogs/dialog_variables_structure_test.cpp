// The fillers of table and field names, over the engine fixture's two
// tables ("Table1": Name, Salary, Born, Notes, Photo, Kids; "Table2": Id, Title).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/dialogs/dialog_record.h"
#include "forms/dialogs/dialog_variables.h"
#include "language/values/array_value.h"
#include "language/variables/variable_table.h"
#include "platform/mem/handles.h"
#include "tests/engine/structure/engine_fixture.h"

class DialogNameFillers : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    AddTwoTables();
    dialog_ = DlgNew();
  }
  void TearDown() override {
    DlgFreeRecord(dialog_);
    UserStructureView.clear();
    EngineTest::TearDown();
  }
  std::vector<std::string> Names() {
    TaggedValue v;
    DlgGetValue(dialog_, "aNames", &v);
    std::vector<std::string> out;
    if (v.tag != kTagTextArray) return {"(no text array)"};
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 e;
      ValueArrayGetText(&v, i, 255, e);
      out.emplace_back(reinterpret_cast<const char*>(e + 1), e[0]);
    }
    return out;
  }
  using List = std::vector<std::string>;
  DialogRecord* dialog_ = nullptr;
};

TEST_F(DialogNameFillers, FieldNamesLeaveOutHiddenFieldsAndFilteredTypes) {
  FieldSet16(TableDescriptorOf(1), 4, kFieldFlags, int16_t(kFieldInvisible));  // Notes hidden
  struct Case {
    int16_t table;
    const char* filter;
    List want;
  } cases[] = {
      {1, nullptr, {"Name", "Salary", "Born", "Photo", "Kids"}},
      {1, "", {"Name", "Salary", "Born", "Photo", "Kids"}},
      {1, "\x01", {"Name", "Born", "Photo", "Kids"}},  // no reals
      {1, "\x04\x1E", {"Name", "Salary", "Kids"}},      // no dates, no BLOBs
      {2, nullptr, {"Id", "Title"}},
      {0, nullptr, {}},
      {3, nullptr, {}},
  };
  for (const Case& c : cases) {
    DlgFillFieldNames(dialog_, "aNames", c.table, false, c.filter);
    EXPECT_EQ(Names(), c.want) << c.table << " " << (c.filter ? c.filter[0] : -1);
  }
  // The user view's order, or every shown field of a whole table.
  UserStructureView = {{2, true, {}}, {1, false, {3, 1}}};
  DlgFillFieldNames(dialog_, "aNames", 1, true, nullptr);
  EXPECT_EQ(Names(), (List{"Born", "Name"}));
  DlgFillFieldNames(dialog_, "aNames", 2, true, nullptr);
  EXPECT_EQ(Names(), (List{"Id", "Title"}));
  DlgFillFieldNames(dialog_, "aNames", 1, false, nullptr);  // not asked: table order
  EXPECT_EQ(Names().size(), 5u);
}

TEST_F(DialogNameFillers, TableNamesLeaveOutHiddenTables) {
  DlgFillTableNames(dialog_, "aNames", false);
  EXPECT_EQ(Names(), (List{"Table1", "Table2"}));
  DlgFillTableNames(dialog_, "aNames", true);  // no view: as not asked
  EXPECT_EQ(Names(), (List{"Table1", "Table2"}));
  (*StructureHeader)[HeaderEntryOffset(1) + kEntryInvisible] = 1;
  DlgFillTableNames(dialog_, "aNames", false);
  EXPECT_EQ(Names(), (List{"Table2"}));
  (*StructureHeader)[HeaderEntryOffset(1) + kEntryInvisible] = 0;
  // In the view: its order; a table whose fields are all hidden is left out.
  UserStructureView = {{2, true, {}}, {1, true, {}}};
  DlgFillTableNames(dialog_, "aNames", true);
  EXPECT_EQ(Names(), (List{"Table2", "Table1"}));
  FieldSet16(TableDescriptorOf(2), 1, kFieldFlags, int16_t(kFieldInvisible));
  FieldSet16(TableDescriptorOf(2), 2, kFieldFlags, int16_t(kFieldInvisible));
  DlgFillTableNames(dialog_, "aNames", true);
  EXPECT_EQ(Names(), (List{"Table1"}));
}
