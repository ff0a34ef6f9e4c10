// Export by form through the program's wiring: a stored output form's field
// and variable objects, in their order, are the columns.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "forms/elements/element_pages.h"
#include "forms/loading/form_loading.h"
#include "foundation/resources/res_access.h"
#include "language/variables/variables.h"
#include "platform/base/endian.h"
#include "shell/wiring/program_wiring.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/impexp/impexp_fixture.h"

namespace {

// The form's resource is stored under this number, and the table's form entry names the same one;
// the two must agree for the form to be found.
constexpr int16_t kOutputFormResource = 20001;

class WiredImportExportTest : public ImportExportTest {
 protected:
  void SetUp() override {
    ImportExportTest::SetUp();
    WireProgram(ProgramWiring{});
  }

  // [Kinds]Count, the shown variable vLabel, a button, then [Kinds]Name, as
  // the table's only form.
  static void StoreOutputForm() {
    FormElementPages form;
    // Page 0 stays empty; the objects all go on page 1.
    form.pages.assign(2, nullptr);
    auto field = [&](int16_t number, const char* name) {
      auto* e = new FieldElement(nullptr);
      e->fieldNumber = number;
      e->rect = Rect{10, 10, 30, 100};
      SetP(e->name, name);
      AppendElement(&form.pages[1], e, nullptr);
    };
    auto variable = [&](int32_t type, const char* name) {
      auto* e = new VariableElement(nullptr);
      e->displayType = type;
      e->rect = Rect{40, 10, 60, 100};
      SetP(e->name, name);
      SetP(e->variableName, name);
      AppendElement(&form.pages[1], e, nullptr);
    };
    // The order of these four calls is the order of the exported columns. The button adds none, so
    // four objects give three columns.
    field(kCount, "Count");
    variable(1, "vLabel");
    variable(2, "bOK");
    field(kName, "Name");
    Handle h = nullptr;
    ASSERT_EQ(WriteFormElements(form, &h), 0);
    // The new resource goes to the file in use, so the structure file is selected for the moment
    // and the previous one put back.
    const int16_t previous = RFUseFile(StructureFileRefNum);
    ASSERT_EQ(RFAddResource(h, kFormResourceType, kOutputFormResource), 0);
    RFUseFile(previous);
    Handle list = TableFormList(TableDescriptorOf(kKinds));
    ASSERT_NE(list, nullptr);
    // The resize can move the block, so *list is read afresh after it. Clearing it all drops the
    // entries it held.
    ResizeHandle(list, kFormListHeadSize + kFormEntrySize);
    std::memset(*list, 0, size_t(HandleByteSize(list)));
    StoreLE16(*list, 1);
    uint8_t* entry = reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize;
    SetP(entry + 4, "Output");
    StoreLE16(entry + 36, uint16_t(kOutputFormResource));
  }
};

TEST_F(WiredImportExportTest, TheOutputFormGivesTheColumnsInItsOrder) {
  StoreOutputForm();
  // This is the form's place in the table's list, counted from 1, not its resource number.
  ProcessTableInfo(kKinds)->outputForm = 1;
  TaggedValue label;
  MakeUndefinedValue(&label);
  SetValueTextBytes(&label, "shown", 5);
  SetProcessVariable(P("vLabel"), &label);  // the variable takes the handle
  AddRow(MakeRow(1));
  AddRow(MakeRow(2));
  Run(Lines({"EXPORT TEXT([Kinds];\"form.txt\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Ok(), 1);
  // Row 1 has Count 1007 and row 2 has 2007, while vLabel repeats the same text in both.
  EXPECT_EQ(Get("form.txt"), "1007\tshown\tName 1\r\n2007\tshown\tName 2\r\n");
}

}  // namespace
