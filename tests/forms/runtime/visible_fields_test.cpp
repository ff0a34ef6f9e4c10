#include "forms/runtime/visible_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/dialog_services.h"
#include "forms/runtime/form_values.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/testkit/sandbox.h"

namespace {

int16_t gRunningProcess = 1;

// Three tables: Visits (table 1: a subtable field, a hidden field and two
// visible ones), Empty (2: only a subtable field and a hidden field) and
// Hidden (3: a visible field, but the table itself is hidden).
class VisibleFields : public SandboxTest {
 protected:
  void SetUp() override {
    gMemPool = &pool_;
    RFInit();
    FileSpec spec;
    (void)SpecFromNativePath("C:\\Visible.QZB", &spec);  // -43: not made yet, but the FileSpec names it
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    Handle visits = NewTable();
    AppendFieldDescriptor(visits, "Place", kFieldAlpha, 20);
    AppendFieldDescriptor(visits, "Kids", kFieldSubtable, 0);
    const int16_t secret = AppendFieldDescriptor(visits, "Secret", kFieldAlpha, 20);
    FieldSet16(visits, secret, kFieldFlags, int16_t(kFieldInvisible));
    AppendFieldDescriptor(visits, "When", kFieldDate, 0);
    ComputeFieldOffsets(visits);
    Handle empty = NewTable();
    AppendFieldDescriptor(empty, "Kids", kFieldSubtable, 0);
    const int16_t gone = AppendFieldDescriptor(empty, "Gone", kFieldLongint, 0);
    FieldSet16(empty, gone, kFieldFlags, int16_t(kFieldInvisible | kFieldIndexed));
    ComputeFieldOffsets(empty);
    Handle hidden = NewTable();
    AppendFieldDescriptor(hidden, "Code", kFieldLongint, 0);
    ComputeFieldOffsets(hidden);
    (*StructureHeader)[HeaderEntryOffset(3) + kEntryInvisible] = 1;
    ShellDialogServices shell{};
    shell.GetProcessFields = [](ProcessFields* f) { f->number = gRunningProcess; };
    InstallShellDialogServices(&shell);
    handlesBefore_ = LiveHandleCount();
  }
  void TearDown() override {
    ReleaseTableTitles();
    EXPECT_EQ(LiveHandleCount(), handlesBefore_);
    InstallShellDialogServices(nullptr);
    InstallFormProcessHost(nullptr);
    (void)CloseStructureFile();  // tear-down, after the checks
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    gMemPool = nullptr;
  }
  static Handle NewTable() {
    Handle table = nullptr;
    EXPECT_EQ(CreateTable(&table, Rect{0, 0, 0, 0}), 0);
    return table;
  }
  // Each table with its field numbers.
  static std::vector<std::pair<int16_t, std::vector<int16_t>>> Listed(bool registryOrder) {
    Handle list = nullptr;
    int16_t count = -1;
    EXPECT_EQ(BuildVisibleTableList(&list, &count, registryOrder), 0);
    std::vector<std::pair<int16_t, std::vector<int16_t>>> out;
    for (int16_t n = 0; n < count; ++n) {
      const TableFieldsEntry entry = VisibleTableEntry(list, n);
      EXPECT_EQ(HandleByteSize(entry.fields), 2 * (DescriptorFieldCount(TableDescriptorOf(entry.table)) + 1));
      std::vector<int16_t> fields;
      for (int16_t f = 1; f <= entry.fieldCount; ++f)
        fields.push_back(reinterpret_cast<const int16_t*>(*entry.fields)[f]);
      out.emplace_back(entry.table, fields);
    }
    DisposeTableFieldLists(list, count);
    return out;
  }
  VMemPool pool_;
  int32_t handlesBefore_ = 0;
};

using Tables = std::vector<std::pair<int16_t, std::vector<int16_t>>>;

TEST_F(VisibleFields, DefinitionOrderLeavesOutSubtableAndHiddenFieldsAndTables) {
  EXPECT_FALSE(TableHasNoVisibleField(1));
  EXPECT_TRUE(TableHasNoVisibleField(2));
  EXPECT_FALSE(TableHasNoVisibleField(3));
  EXPECT_TRUE(TableHasNoVisibleField(4));  // no such table
  EXPECT_TRUE(TableIsInvisible(3));
  EXPECT_FALSE(TableIsInvisible(1));
  EXPECT_EQ(Listed(false), (Tables{{1, {1, 4}}}));
  // Registry order asked for, but no registry: definition order.
  EXPECT_EQ(Listed(true), (Tables{{1, {1, 4}}}));
}

TEST_F(VisibleFields, RegistryOrderAndItsOwnHiddenFlagsDecide) {
  NewTableTitles();
  handlesBefore_ = LiveHandleCount();
  // The registry puts Hidden first, then Empty, then Visits with its fields
  // reordered and its hidden field shown; When is hidden by the registry.
  AddTitleEntry(3);
  AddTitleEntry(2)->fieldTitles = {{2, {0}, 1}};
  TitleEntry* visits = AddTitleEntry(1);
  visits->fieldTitles = {{3, {0}, 0}, {2, {0}, 0}, {1, {0}, 0}, {4, {0}, 1}, {9, {0}, 0}};
  EXPECT_EQ(Listed(true), (Tables{{1, {3, 1}}}));
  EXPECT_EQ(Listed(false), (Tables{{1, {1, 4}}}));

  // The shell's special process sees every registry entry, in its order.
  FormProcessHost host{};
  host.specialProcess = [] { return int16_t(7); };
  InstallFormProcessHost(&host);
  EXPECT_EQ(Listed(true), (Tables{{1, {3, 1}}}));
  gRunningProcess = 7;
  EXPECT_EQ(Listed(true), (Tables{{3, {}}, {2, {}}, {1, {3, 1}}}));
  gRunningProcess = 1;
}

TEST_F(VisibleFields, FieldNumbersOfADefinition) {
  Handle list = nullptr;
  int16_t count = 0;
  ASSERT_EQ(VisibleFieldNumbers(TableDescriptorOf(1), &list, &count, true), 0);
  ASSERT_EQ(HandleByteSize(list), 2 * 5);
  const int16_t* numbers = reinterpret_cast<const int16_t*>(*list);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::vector<int16_t>(numbers, numbers + 5), (std::vector<int16_t>{0, 1, 4, 0, 0}));
  FreeHandle(list);
}

}  // namespace
