// Columns from forms, through the forms' services with a stand-in form: an
// output form of a field and a variable its form method sets for each
// record, and an input form that binds the file's columns in its own order.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "impexp/runs/form_columns.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

class FormColumnsTest : public ImportExportTest {
 protected:
  void SetUp() override {
    ImportExportTest::SetUp();
    static const ImportExportFormServices services = {InputForm, OutputForm, LoadForm, RunMethods};
    InstallImportExportFormServices(&services);
    methodRuns = 0;
  }
  void TearDown() override {
    InstallImportExportFormServices(nullptr);
    ImportExportTest::TearDown();
  }

  static int16_t InputForm(int16_t table) { return table == kKinds ? 3 : 0; }
  static int16_t OutputForm(int16_t table) { return table == kKinds ? 2 : 0; }
  // Form 2: [Kinds]Name, a button, then the variable vLabel shown.
  // Form 3: [Kinds]Count, the entered variable vSeen, [Kinds]Name.
  static bool LoadForm(int16_t table, int16_t form, bool (*visit)(const FormColumnObject&, void*), void* ref) {
    FormColumnObject name{1, 0, kName, {0}, 0, 0, {0}, 0};
    FormColumnObject button{0, 0, 0, {0}, 2, 0, {0}, 0};
    FormColumnObject label{0, 0, 0, {0}, 1, kTagText, {0}, 0};
    std::memcpy(label.variableName, "\x06vLabel", 7);
    FormColumnObject count{1, kKinds, kCount, {0}, 0, 0, {0}, 0};
    FormColumnObject seen{0, 0, 0, {0}, 0, kTagText, {0}, 0};
    std::memcpy(seen.variableName, "\x05vSeen", 6);
    if (form == 2) return visit(name, ref) && visit(button, ref) && visit(label, ref);
    if (form == 3) return visit(count, ref) && visit(seen, ref) && visit(name, ref);
    return false;
  }
  // The form method: vLabel := "label " + the record's count.
  static void RunMethods(int16_t table, int16_t form) {
    ++methodRuns;
    TaggedValue count;
    ASSERT_EQ(0, GetFieldValue(TableDescriptorOf(table), CurrentTableState(table)->recordBuffer, kCount, &count));
    const std::string text = "label " + std::to_string(ValueLongint(&count));
    TaggedValue v;
    MakeUndefinedValue(&v);
    SetValueTextBytes(&v, text.data(), int32_t(text.size()));
    SetProcessVariable(P("vLabel"), &v);  // the variable takes the handle
  }
  static inline int32_t methodRuns = 0;
};

TEST_F(FormColumnsTest, AnOutputFormGivesTheColumnsAndRunsItsMethodsPerRecord) {
  AddRow(MakeRow(1));
  AddRow(MakeRow(2));
  Run(Lines({"EXPORT TEXT([Kinds];\"form.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  EXPECT_EQ(Get("form.txt"), "Name 1\tlabel 1007\r\nName 2\tlabel 2007\r\n");
  EXPECT_EQ(methodRuns, 2);
}

TEST_F(FormColumnsTest, AnInputFormBindsTheFileColumnsInItsOrder) {
  Put("in.txt", "41\tfirst\tAl\r\n42\tsecond\tBo\r\n");
  Run(Lines({"IMPORT TEXT([Kinds];\"in.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kKinds), 2);
  EXPECT_EQ(ReadRow(1).name, "Bo");
  EXPECT_EQ(ReadRow(1).count, 42);
  // A variable column takes each record's value in turn.
  TaggedValue seen;
  GetProcessVariable(P("vSeen"), &seen);
  EXPECT_EQ(Text(seen), "second");
}

TEST_F(FormColumnsTest, AVariableColumnKeepsNoValueOfTheRecordsBeforeTheLast) {
  std::string lines;
  for (int32_t i = 0; i < 40; ++i) lines += std::to_string(i) + "\tvalue " + std::to_string(i) + "\tAl\r\n";
  Put("in.txt", lines);
  // The first run makes the variables and loads what stays loaded.
  Run(Lines({"IMPORT TEXT([Kinds];\"in.txt\")"}));
  ASSERT_EQ(Ok(), 1);
  ASSERT_EQ(DeleteSelection(kKinds), 0);
  const int64_t memory = HandleMemoryInUse();
  const int32_t handles = LiveHandleCount();
  Run(Lines({"IMPORT TEXT([Kinds];\"in.txt\")"}));
  ASSERT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kKinds), 40);
  ASSERT_EQ(DeleteSelection(kKinds), 0);
  EXPECT_EQ(LiveHandleCount(), handles);
  EXPECT_EQ(HandleMemoryInUse(), memory);
  TaggedValue seen;
  GetProcessVariable(P("vSeen"), &seen);
  EXPECT_EQ(Text(seen), "value 39");
}

}  // namespace
