// Documents of more records than one batch holds: a table of scalar fields
// (its records moved through the engine's array transfer) exported to each
// of DIF, SYLK, DBF and QZIE and imported back whole and in order.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "tests/impexp/formats/format_run_fixture.h"

namespace {

class FormatBatchesTest : public FormatRunTest {
 protected:
  static constexpr int16_t kNotesTable = 2;  // Id (longint), Title (alpha 80)
  static std::string Field(int32_t position, int16_t field) {
    EXPECT_EQ(GotoRecord(GetSelectedRecord(position, kNotesTable), kNotesTable), 0);
    RecordBuffer* b = CurrentTableState(kNotesTable)->recordBuffer;
    if (!b) return "(none)";
    TaggedValue v;
    EXPECT_EQ(0, GetFieldValue(TableDescriptorOf(kNotesTable), b, field, &v));
    const std::string text = v.tag == kTagLongint ? std::to_string(ValueLongint(&v)) : TextOf(v);
    UnloadRecord(kNotesTable);
    return text;
  }
};

TEST_F(FormatBatchesTest, ManyRecordsGoOutAndComeBackInOrder) {
  constexpr int32_t kRows = 457;
  std::string text;
  for (int32_t i = 0; i < kRows; ++i) text += std::to_string(i * 3 - 700) + "\tTitle " + std::to_string(i) + "\r\n";
  Put("notes.txt", text);
  Run(Lines({"IMPORT TEXT([Notes];\"notes.txt\")"}));
  ASSERT_EQ(Ok(), 1);
  ASSERT_EQ(CountRecords(kNotesTable), kRows);
  const struct {
    uint8_t kind;
    const char* name;
  } formats[] = {{kFormatDif, "n.dif"}, {kFormatSylk, "n.slk"}, {kFormatDbf, "n.dbf"}, {kFormatQzie, "n.qzie"}};
  for (const auto& f : formats) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(SelectAllRecords(kNotesTable), 0);
    ASSERT_EQ(SetSelectionSize(kNotesTable, kRows), 0);
    ASSERT_EQ(ExportAs(f.kind, f.name, kNotesTable), 1);
    ASSERT_EQ(SetSelectionSize(kNotesTable, 0), 0);
    ASSERT_EQ(ImportAs(f.kind, f.name, kNotesTable), 1);
    ASSERT_EQ(CurrentTableState(kNotesTable)->recordCount, kRows);
    for (int32_t i : {0, 199, 200, 201, kRows - 1}) {
      EXPECT_EQ(Field(i, 1), std::to_string(i * 3 - 700)) << i;
      EXPECT_EQ(Field(i, 2), "Title " + std::to_string(i)) << i;
    }
  }
}

}  // namespace
