// Field designations in chart text read through the language's parser over
// an open structure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "chart/chart_memory.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_text_references.h"
#include "tests/engine/structure/engine_fixture.h"
#include "tests/language/tokens/program_symbols.h"

namespace {

// Opened once for the whole suite and shared by its tests.
ProgramSymbols gReferenceSymbols;

class ChartReferenceFields : public EngineTest {
 protected:
  static void SetUpTestSuite() { gReferenceSymbols.Open(); }
  static void TearDownTestSuite() { gReferenceSymbols.Close(); }
  void SetUp() override {
    EngineTest::SetUp();
    FileSpec spec = Spec("Base.QZB");
    ASSERT_EQ(CreateStructureFile(&spec), 0);
    Handle items = nullptr;
    ASSERT_EQ(CreateTable(&items, Rect{0, 0, 0, 0}), 0);
    // Fields are numbered in the order they are appended, so Name is 1 and Price is 2, as the
    // cases below expect. The offsets are computed once both fields are there and before the
    // definitions are saved.
    AppendFieldDescriptor(items, "Name", kFieldAlpha, 40);
    AppendFieldDescriptor(items, "Price", kFieldReal, 0);
    ComputeFieldOffsets(items);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    uint8_t* at = reinterpret_cast<uint8_t*>(*TableNames);
    // The first table's name, written as a length byte of 5 and five characters. The parser needs
    // it to recognise [Items].
    at[0] = 5;
    std::memcpy(at + 1, "Items", 5);
  }
};

}  // namespace

TEST_F(ChartReferenceFields, OnlyAnExistingFieldMakesAFieldReference) {
  struct Case {
    const char* text;
    int16_t table, field;
  };
  // Without the package's globals an older host is assumed: other text
  // names a variable.
  const Case cases[] = {
      {"[Items]Price", 1, 2},
      {"[items]name", 1, 1},
      {"[Items]Cost", kReferenceOtherTable, kReferenceVariable},
      {"[Items]Price+1", kReferenceOtherTable, kReferenceVariable},
      {"Price", kReferenceOtherTable, kReferenceVariable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t text[256];
    // The text is passed with its length in front and no terminator. "[Items]Price+1" starts with
    // a valid field, but it is an expression as a whole and so gives no field reference.
    text[0] = uint8_t(std::strlen(c.text));
    std::memcpy(text + 1, c.text, text[0]);
    Handle reference = nullptr;
    ASSERT_EQ(NewReferenceFromText(text, &reference), 0);
    EXPECT_EQ(ReferenceTable(reference), c.table);
    EXPECT_EQ(ReferenceField(reference), c.field);
    DisposeChartHandle(reference);
  }
}
