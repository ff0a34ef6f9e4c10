// Selections into arrays and back, through the command library.
#include <string>
#include <vector>

#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "tests/commands/records/record_commands_fixture.h"

namespace {

using dispatch_test::Call;
using dispatch_test::PStr;

// Calls the array transfer commands by number with hand-built parameters, without going through
// method text. SetUp selects four of eight people in the order 6, 1, 4, 2, so a transfer that
// followed record order instead of selection order would show up. Element i of an array belongs to
// the i-th selected record, both when reading into arrays and when writing back. TakeError returns
// the pending error and clears it, so each check starts fresh.
class SelectionArraysTest : public RecordCommandsTest {
 protected:
  void SetUp() override {
    RecordCommandsTest::SetUp();
    LoadPeople(8);
    SelectRecords({6, 1, 4, 2});
  }
  static TaggedValue Get(const std::string& name) { return dispatch_test::ProcessVariable(name); }
  static std::vector<double> Numbers(const std::string& name) { return dispatch_test::ArrayNumbers(name); }
  static std::vector<std::string> Texts(const std::string& name) { return dispatch_test::ArrayTexts(name); }
  std::vector<double> Salaries(const std::vector<int32_t>& records) const {
    std::vector<double> out;
    for (int32_t r : records) out.push_back(people_[size_t(r)].salary);
    return out;
  }
};

TEST_F(SelectionArraysTest, WholeSelectionAndRanges) {
  Call all;
  all.Field(kPeople, kName).Var("aNames").Field(kPeople, kSalary).Var("aPay").Run(260);
  EXPECT_EQ(TakeError(), 0);
  std::vector<std::string> names;
  for (int32_t r : {6, 1, 4, 2}) names.push_back(people_[size_t(r)].name);
  EXPECT_EQ(Texts("aNames"), names);
  EXPECT_EQ(Numbers("aPay"), Salaries({6, 1, 4, 2}));

  Call range;
  // Positions count from 1 and the fraction of the end is dropped: 2 to 3.9 means positions 2 and
  // 3, which hold records 1 and 4.
  range.Long(2).Real(3.9).Field(kPeople, kSalary).Var("aPay").Run(368);
  EXPECT_EQ(Numbers("aPay"), Salaries({1, 4}));
  Call backwards;
  // A start beyond the end is no error; the variable becomes an array of size 0, replacing the two
  // salaries it held.
  backwards.Long(5).Long(3).Field(kPeople, kSalary).Var("aPay").Run(368);
  TaggedValue empty = Get("aPay");
  EXPECT_TRUE(IsArrayTag(empty.tag));
  EXPECT_EQ(ValueArraySize(&empty), 0);
}

TEST_F(SelectionArraysTest, SubtableFieldRaisesError2AndFillsNothing) {
  Call call;
  // The valid name pair comes first, yet aNames stays undefined, so the pairs must be checked
  // before the first array is filled.
  call.Field(kPeople, kName).Var("aNames").Field(kPeople, kKids).Var("aKids").Run(260);
  EXPECT_EQ(TakeError(), 2);
  EXPECT_EQ(Get("aNames").tag, kTagUndefined);
  EXPECT_EQ(Get("aKids").tag, kTagUndefined);

  // A field inside the subtable is refused in the same way as the subtable field itself.
  Token age = KidsField(kAge);
  Call inSubtable;
  inSubtable.Raw(&age).Var("aAges").Run(260);
  EXPECT_EQ(TakeError(), 2);
  EXPECT_EQ(Get("aAges").tag, kTagUndefined);
}

TEST_F(SelectionArraysTest, ArraysWrittenBackIntoTheRecords) {
  TaggedValue pay;
  MakeUndefinedValue(&pay);
  EXPECT_EQ(ResizeArrayValue(&pay, kTagRealArray, 0, 0), 0);
  // By selection order, 10.5 goes to record 6, 20.5 to record 1, 30.5 to record 4 and 40.5 to
  // record 2.
  for (double x : {10.5, 20.5, 30.5, 40.5}) ValueArrayAppendNumber(&pay, x);
  SetProcessVariable(PStr("aPay"), &pay);
  Call write;
  write.Var("aPay").Field(kPeople, kSalary).Run(261);
  EXPECT_EQ(TakeError(), 0);

  Call none;  // no pairs: the transfer still runs, with nothing to write
  none.Run(261);
  EXPECT_EQ(TakeError(), 0);

  // Reading back through a different selection shows that the values reached the records: 2 then 6
  // must give 40.5 then 10.5.
  SelectRecords({2, 6});
  Call read;
  read.Field(kPeople, kSalary).Var("aRead").Run(260);
  EXPECT_EQ(Numbers("aRead"), (std::vector<double>{40.5, 10.5}));
}

// The fixture gives the framework no block pool, so the current person's
// subtable state cannot be kept aside: the transfer refuses before writing
// and the command raises its memory failure.
TEST_F(SelectionArraysTest, AMemoryFailureOfTheTransferIsRaised) {
  TaggedValue pay;
  MakeUndefinedValue(&pay);
  EXPECT_EQ(ResizeArrayValue(&pay, kTagRealArray, 0, 0), 0);
  for (double x : {1.5, 2.5, 3.5, 4.5}) ValueArrayAppendNumber(&pay, x);
  SetProcessVariable(PStr("aPay"), &pay);
  // The test above writes the same way with no person loaded and succeeds; making record 6 current
  // is what gives the transfer subtable state to keep aside.
  ASSERT_EQ(GotoRecord(6, kPeople), 0);
  Call write;
  write.Var("aPay").Field(kPeople, kSalary).Run(261);
  EXPECT_EQ(TakeError(), qzerr::kMemFull);
  // The read-back then runs with no current person, as in the other tests.
  UnloadRecord(kPeople);
  Call read;
  read.Field(kPeople, kSalary).Var("aRead").Run(260);
  EXPECT_EQ(Numbers("aRead"), Salaries({6, 1, 4, 2})) << "no record was written";
}

}  // namespace
