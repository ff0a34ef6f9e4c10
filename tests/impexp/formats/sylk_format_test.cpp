// SYLK documents through the commands: an export whose cells gnumeric's
// ssconvert reads as written, a SYLK that ssconvert writes (with its format
// lines) imported back, and the probe of the document's first and last
// lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "tests/impexp/formats/format_run_fixture.h"

namespace {

class SylkFormatTest : public FormatRunTest {
 protected:
  void SetUp() override {
    FormatRunTest::SetUp();
    rows_ = {MakeRow(1), MakeRow(2), Row{"a;b \"c\"", 1e6, {9, 9, 2024}, "", false, 0, -2147483647, 1}};
    for (const Row& r : rows_) AddRow(r);
  }
  void ImportBack(const std::string& name) {
    ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
    Run(Lines({"IMPORT SYLK([Kinds];\"" + name + "\")"}));
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 1);
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, int32_t(rows_.size()));
  }
  std::vector<Row> rows_;
};

TEST_F(SylkFormatTest, AnExportReadsInSsconvertWithTheSameCellsAndImportsBack) {
  Run(Lines({"EXPORT SYLK([Kinds];\"out.slk\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(Ok(), 1);
  const std::string bytes = Get("out.slk");
  EXPECT_EQ(bytes.substr(0, bytes.find("C;Y2;")),
            "ID;PQZ Server 7.0.6\r\n"
            "C;Y1;X1;K\"Name 1\"\r\nC;X2;K-1.75\r\nC;X3;K\"02/02/1951\"\r\nC;X4;K\"note 1\"\r\n"
            "C;X5;K\"True\"\r\nC;X6;K-99\r\nC;X7;K1007\r\nC;X8;K\"00:00:38\"\r\n");
  // A ";" inside a value is doubled; an empty text is an empty K.
  EXPECT_NE(bytes.find("C;Y3;X1;K\"a;;b \"c\"\"\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("C;X4;K\r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "E\r\n");

  if (const std::string missing = testkit::MissingProgram("ssconvert", "gnumeric"); missing.empty()) {
    int status = 0;
    const std::string out = Ssconvert("out.slk", "out.csv", "Gnumeric_stf:stf_csv", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(Get("out.csv"),
              "\"Name 1\",-1.75,02/02/1951,\"note 1\",True,-99,1007,00:00:38\n"
              "\"Name 2\",-0.5,03/03/1952,\"note 2\",False,-98,2007,00:01:15\n"
              "\"a;b \"\"c\"\"\",1000000,09/09/2024,,False,0,-2147483647,00:00:01\n");
  } else {
    ADD_FAILURE() << missing << ": the cells were not checked";
  }
  ImportBack("out.slk");
  for (int32_t i = 0; i < 3; ++i) ExpectSameRow(ReadRow(i), rows_[size_t(i)]);
}

// ssconvert writes its format lines (F, P, B, O) for every row before the
// values; those lines name rows but carry no value.
TEST_F(SylkFormatTest, ASylkWrittenBySsconvertImportsBack) {
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  Run(Lines({"EXPORT SYLK([Kinds];\"out.slk\")"}));
  ASSERT_EQ(Ok(), 1);
  int status = 0;
  const std::string out = Ssconvert("out.slk", "gnumeric.slk", "Gnumeric_sylk:sylk", &status);
  ASSERT_EQ(status, 0) << out;
  ASSERT_NE(Get("gnumeric.slk").find("\nF;"), std::string::npos);
  ImportBack("gnumeric.slk");
  for (int32_t i = 0; i < 3; ++i) ExpectSameRow(ReadRow(i), rows_[size_t(i)]);
}

TEST_F(SylkFormatTest, TheDocumentMustOpenWithIdAndEndWithTheLineE) {
  const struct {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"no final E line", "ID;P\r\nC;Y1;X1;K\"x\"\r\n", false},
      {"E without a line end", "ID;P\r\nC;Y1;X1;K\"x\"\r\nE", false},
      {"no ID line", "C;Y1;X1;K\"x\"\r\nE\r\n", false},
      {"CR LF", "ID;P\r\nC;Y1;X2;K2.5\r\nE\r\n", true},
      {"CR", "ID;P\rC;Y1;X2;K2.5\rE\r", true},
      {"LF, written on Linux", "ID;P\nC;Y1;X2;K2.5\nE\n", true},
  };
  int32_t records = CountRecords(kKinds);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("in.slk", c.bytes);
    ImportExportLastAlert().kind = -1;
    Run(Lines({"IMPORT SYLK([Kinds];\"in.slk\")"}));
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), c.read ? 1 : 0);
    EXPECT_EQ(ImportExportLastAlert().kind, c.read ? -1 : kAlertCannotOpen);
    if (!c.read) {
      EXPECT_EQ(CountRecords(kKinds), records);
      continue;
    }
    // The one cell, in column 2, went to the second field; the first
    // column has no value.
    EXPECT_EQ(CountRecords(kKinds), ++records);
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, 1);
    EXPECT_EQ(ReadRow(0).name, "");
    EXPECT_EQ(ReadRow(0).amount, 2.5);
  }
}

// On platform 2 (the default) texts go out in the Windows character set:
// the system's e acute (142) is written as 233 and read back as 142.
TEST_F(SylkFormatTest, AccentedLettersTravelInTheWindowsCharacterSet) {
  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  Row accented = MakeRow(5);
  accented.name = "caf\x8e";
  accented.notes = "cr\x8fme";
  AddRow(accented);
  Run(Lines({"EXPORT SYLK([Kinds];\"accents.slk\")"}));
  ASSERT_EQ(Ok(), 1);
  EXPECT_NE(Get("accents.slk").find("K\"caf\xe9\""), std::string::npos);
  rows_ = {accented};
  ImportBack("accents.slk");
  ExpectSameRow(ReadRow(0), accented);
}

}  // namespace
