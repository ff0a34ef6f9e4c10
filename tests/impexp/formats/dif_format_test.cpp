// DIF documents through the commands: an export whose cells gnumeric's
// ssconvert reads as written, a DIF that ssconvert writes (its counts the
// other way round, LF line ends) imported back, the header's checks, and
// the accented letters of DOS code page 850.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/engine.h"
#include "tests/impexp/formats/format_run_fixture.h"

namespace {

class DifFormatTest : public FormatRunTest {
 protected:
  void SetUp() override {
    FormatRunTest::SetUp();
    rows_ = {MakeRow(1), MakeRow(2), Row{"say \"hi\"", 1e6, {9, 9, 2024}, "", false, 0, -2147483647, 1}};
    for (const Row& r : rows_) AddRow(r);
  }
  void ImportBack(const std::string& name) {
    ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
    Run(Lines({"IMPORT DIF([Kinds];\"" + name + "\")"}));
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), 1);
    ASSERT_EQ(CurrentTableState(kKinds)->recordCount, int32_t(rows_.size()));
  }
  std::vector<Row> rows_;
};

TEST_F(DifFormatTest, AnExportReadsInSsconvertWithTheSameCellsAndImportsBack) {
  Run(Lines({"EXPORT DIF([Kinds];\"out.dif\")"}));
  ASSERT_EQ(LastRuntimeError, 0);
  ASSERT_EQ(Ok(), 1);
  const std::string bytes = Get("out.dif");
  EXPECT_EQ(bytes.substr(0, bytes.find("\"Name 1\"")),
            "TABLE\r\n0,1\r\n\"QZ Server 7.0.6\"\r\nVECTORS\r\n0,3\r\n\"\"\r\nTUPLES\r\n0,8\r\n\"\"\r\n"
            "DATA\r\n0,0\r\n\"\"\r\n-1,0\r\nBOT\r\n1,0\r\n");
  EXPECT_NE(bytes.find("\"Name 1\"\r\n0,-1.75\r\nV\r\n1,0\r\n\"02/02/1951\"\r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "-1,0\r\nEOD\r\n");

  if (const std::string missing = testkit::MissingProgram("ssconvert", "gnumeric"); missing.empty()) {
    int status = 0;
    const std::string out = Ssconvert("out.dif", "out.csv", "Gnumeric_stf:stf_csv", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(Get("out.csv"),
              "\"Name 1\",-1.75,1951/02/02,\"note 1\",TRUE,-99,1007,00:00:38\n"
              "\"Name 2\",-0.5,1952/03/03,\"note 2\",FALSE,-98,2007,00:01:15\n"
              "\"say \"\"hi\"\"\",1000000,2024/09/09,,FALSE,0,-2147483647,00:00:01\n");
  } else {
    ADD_FAILURE() << missing << ": the cells were not checked";
  }
  ImportBack("out.dif");
  for (int32_t i = 0; i < 3; ++i) ExpectSameRow(ReadRow(i), rows_[size_t(i)]);
}

// ssconvert names the columns under VECTORS and the rows under TUPLES, ends
// its lines with LF, writes logical values as numbers with TRUE or FALSE,
// dates and times as day numbers (which are not compared here), and
// numbers with six significant digits.
TEST_F(DifFormatTest, ADifWrittenBySsconvertImportsBack) {
  QZ_REQUIRE_PROGRAM("ssconvert", "gnumeric");
  Run(Lines({"EXPORT DIF([Kinds];\"out.dif\")"}));
  ASSERT_EQ(Ok(), 1);
  int status = 0;
  const std::string out = Ssconvert("out.dif", "gnumeric.dif", "Gnumeric_dif:dif", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string written = Get("gnumeric.dif");
  ASSERT_NE(written.find("VECTORS\n0,8\n"), std::string::npos) << written.substr(0, 80);
  ImportBack("gnumeric.dif");
  for (int32_t i = 0; i < 3; ++i) {
    const Row r = ReadRow(i), &w = rows_[size_t(i)];
    EXPECT_EQ(r.name, w.name);
    EXPECT_EQ(r.amount, w.amount);
    EXPECT_EQ(r.notes, w.notes);
    EXPECT_EQ(r.flag, w.flag);
    EXPECT_EQ(r.small, w.small);
    // ssconvert writes numbers with six significant digits.
    EXPECT_NEAR(r.count, w.count, std::abs(double(w.count)) * 1e-5);
  }
}

TEST_F(DifFormatTest, TheHeaderOpensWithTableAndNamesBothCountsBeforeData) {
  const std::string record = "-1,0\r\nBOT\r\n1,0\r\n\"x\"\r\n0,2.5\r\nV\r\n-1,0\r\nEOD\r\n";
  const std::string table = "TABLE\r\n0,1\r\n\"\"\r\n", vectors = "VECTORS\r\n0,1\r\n\"\"\r\n",
                    tuples = "TUPLES\r\n0,2\r\n\"\"\r\n", data = "DATA\r\n0,0\r\n\"\"\r\n";
  const struct {
    const char* what;
    std::string bytes;
    bool read;
  } cases[] = {
      {"starting with VECTORS", vectors + table + tuples + data + record, false},
      {"without TUPLES", table + vectors + data + record, false},
      {"cut inside the header", table + vectors, false},
      {"TUPLES before VECTORS, another item between", table + tuples + "LABEL\r\n1,0\r\n\"a\"\r\n" + vectors + data +
                                                          record,
       true},
  };
  int32_t records = CountRecords(kKinds);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("in.dif", c.bytes);
    ImportExportLastAlert().kind = -1;
    Run(Lines({"IMPORT DIF([Kinds];\"in.dif\")"}));
    ASSERT_EQ(LastRuntimeError, 0);
    EXPECT_EQ(Ok(), c.read ? 1 : 0);
    EXPECT_EQ(ImportExportLastAlert().kind, c.read ? -1 : kAlertCannotOpen);
    if (c.read) ++records;
    EXPECT_EQ(CountRecords(kKinds), records);
  }
  EXPECT_EQ(ReadRow(0).name, "x");
  EXPECT_EQ(ReadRow(0).amount, 2.5);
}

// On platform 2 (the default) texts are written in code page 850: the
// system's e acute (142) as 130, and every other character above 127 as the
// code page 850 byte of the same character, so that outside readers see the
// letters written and an import gives back every byte.
TEST_F(DifFormatTest, TextsTravelAsCodePage850AndComeBackWhole) {
  ASSERT_EQ(SetSelectionSize(kKinds, 0), 0);
  Row accented = MakeRow(5);
  // café ç ÉÑúß in the system's character set.
  accented.name = "caf\x8e \x8d \x83\x84\x9c\xa7";
  accented.notes.clear();
  for (int c = 128; c <= 255; ++c) accented.notes += char(c);
  AddRow(accented);
  Run(Lines({"EXPORT DIF([Kinds];\"accents.dif\")"}));
  ASSERT_EQ(Ok(), 1);
  const std::string bytes = Get("accents.dif");
  EXPECT_NE(bytes.find("\"caf\x82 \x87 \x90\xa5\xa3\xe1\""), std::string::npos);
  // Each character has a byte of its own.
  const size_t notes = bytes.find("\"\x8e\x8f");
  ASSERT_NE(notes, std::string::npos);
  const std::string written = bytes.substr(notes + 1, 128);
  EXPECT_EQ(std::set<char>(written.begin(), written.end()).size(), 128u);
  // iconv reads the file as code page 850 (ssconvert reads DIF as ISO 8859-1).
  int status = 0;
  const std::string read = Shell("iconv -f CP850 -t UTF-8 '" + sandbox_.Path("C/accents.dif") + "'", &status);
  ASSERT_EQ(status, 0) << read;
  EXPECT_NE(read.find("\"caf\u00e9 \u00e7 \u00c9\u00d1\u00fa\u00df\"\r\n"), std::string::npos) << read;
  rows_ = {accented};
  ImportBack("accents.dif");
  EXPECT_EQ(ReadRow(0).name, accented.name);
  EXPECT_EQ(ReadRow(0).notes, accented.notes);
}

}  // namespace
