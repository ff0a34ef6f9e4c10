// A document whose type names no format is probed: SYLK, DIF, DBF and QZIE
// exports are each recognised under a name that tells nothing, and a text
// falls through them to the text formats.
#include <gtest/gtest.h>

#include <string>
#include <xercesc/util/PlatformUtils.hpp>

#include "framework/core/files/vfile.h"
#include "impexp/runs/import_export_column.h"
#include "tests/impexp/formats/format_run_fixture.h"

namespace {

class FormatDetectionTest : public FormatRunTest {
 protected:
  void SetUp() override {
    FormatRunTest::SetUp();
    xercesc::XMLPlatformUtils::Initialize();
  }
  void TearDown() override {
    xercesc::XMLPlatformUtils::Terminate();
    FormatRunTest::TearDown();
  }
};

TEST_F(FormatDetectionTest, AnUntypedDocumentIsProbedForEachFormat) {
  AddRow(MakeRow(1));
  AddRow(MakeRow(2));
  const struct {
    uint8_t kind;
    const char* name;
  } exports[] = {{kFormatSylk, "a.slk"}, {kFormatDif, "a.dif"}, {kFormatDbf, "a.dbf"}, {kFormatQzie, "a.qzie"}};
  for (const auto& e : exports) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(ExportAs(e.kind, e.name), 1);
    Put("probe", Get(e.name));
    ImportExportSettings s(0);
    s.tableNumber = kKinds;
    ASSERT_TRUE(s.OpenImportFile(new VFile(P("C:\\probe"), 0, kImportExportCreator, 1), false));
    EXPECT_EQ(s.format, e.kind);
    int32_t columns = 0;
    for (ImportExportColumn* c = s.importColumns; c; c = c->next) ++columns;
    EXPECT_EQ(columns, 8);
    s.CloseFile();
  }
  Put("probe", "x\ty\r\nz\tw\r\n");
  ImportExportSettings s(1);
  s.tableNumber = kKinds;
  ASSERT_TRUE(s.OpenImportFile(new VFile(P("C:\\probe"), 0, kImportExportCreator, 1), false));
  EXPECT_LE(s.format, kFormatFixed);
  s.CloseFile();
}

}  // namespace
