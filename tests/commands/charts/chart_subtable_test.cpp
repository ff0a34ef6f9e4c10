// GRAPH over the subrecords of the current record: labels and series from
// subtable fields, and the errors of fields of the wrong kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/charts/chart_commands.h"
#include "engine/engine.h"
#include "tests/commands/charts/chart_recorder.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::Call;

class ChartSubtableTest : public RecordCommandsTest {
 protected:
  void SetUp() override {
    RecordCommandsTest::SetUp();
    LoadPeople(3);
    chart_test::gRecorder = &recorder_;
    InstallChartPackageEntry(chart_test::RecordChartCall, &data_);
    Person p = MakePerson(0);
    p.kids = {{"Ann", 4}, {"Ben", 7}};
    people_.push_back(p);
    const int32_t parent = SaveNew(kPeople, Stored(p));
    ASSERT_EQ(GotoRecord(parent, kPeople), 0);
    TaggedValue area;
    MakeLongintValue(&area, 5);
    SetProcessVariable(reinterpret_cast<ConstStringPtr>("\x05vArea"), &area);
  }
  void TearDown() override {
    InstallChartPackageEntry(nullptr, nullptr);
    chart_test::gRecorder = nullptr;
    RecordCommandsTest::TearDown();
  }
  // GRAPH(vArea; 1; labels field; series fields...) by direct call.
  std::vector<std::string> Graph(int16_t labels, const std::vector<Token>& series, int16_t* error) {
    recorder_.calls.clear();
    Token label = KidsField(labels);
    std::vector<Token> tokens = series;
    Call call;
    call.Var("vArea").Long(1).Raw(&label);
    for (Token& t : tokens) call.Raw(&t);
    call.Run(169);
    *error = TakeError();
    return recorder_.calls;
  }
  chart_test::ChartRecorder recorder_;
  Handle data_ = nullptr;
};

TEST_F(ChartSubtableTest, LabelsAndSeriesComeFromTheSubrecords) {
  int16_t error = 0;
  const std::vector<std::string> calls = Graph(kChild, {KidsField(kAge)}, &error);
  EXPECT_EQ(error, 0);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "27(5,2,2,[Ann Ben],[Age],[4 7])");
  EXPECT_EQ(calls.back(), "75(5,-1,0)");
  // Numbers as labels: a longint array.
  EXPECT_EQ(Graph(kAge, {KidsField(kAge)}, &error)[8], "27(5,2,2,[4 7],[Age],[4 7])");
}

TEST_F(ChartSubtableTest, FieldsOfTheWrongKindAreRefused) {
  Token plain;
  InitToken(&plain, kTokenField);
  SetTokenFieldRef(&plain, kSalary, kPeople, 0, nullptr);
  const struct {
    int16_t labels;
    std::vector<Token> series;
    int16_t error;
  } cases[] = {
      {kChild, {KidsField(kChild)}, 18},  // a text series
      {kChild, {plain}, 22},               // a series that is no subtable field
      {int16_t(9), {KidsField(kAge)}, 41}, // a labels field that is not there
  };
  for (const auto& c : cases) {
    int16_t error = 0;
    const std::vector<std::string> calls = Graph(c.labels, c.series, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(calls.size(), 8u);  // the area reset, no chart
  }
}

}  // namespace
