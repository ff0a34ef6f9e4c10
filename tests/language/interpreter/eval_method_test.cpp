// A whole method through the executor and the evaluator against an engine
// table: arrays, loops, conditions, locals, a field and the result.
#include "tests/language/interpreter/eval_fixture.h"
#include "tests/language/interpreter/executor_fixture.h"

// Gives the executor fixture one real table, number 3, with a single alpha field, so that a method
// text can name [Customers]Note and write to it.
class MethodWithFieldsTest : public ExecutorTest {
 protected:
  static constexpr int16_t kCustomers = 3;
  static constexpr int16_t kNote = 1;

  void SetUp() override {
    ExecutorTest::SetUp();
    Handle customers = nullptr;
    ASSERT_EQ(CreateTable(&customers, Rect{0, 0, 0, 0}), 0);
    AppendFieldDescriptor(customers, "Note", kFieldAlpha, 20);
    ASSERT_EQ(SaveTableDefinitions(0), 0);
    NameTable(kCustomers, "Customers");
    // The records go in last, once the table is defined and named, and TearDown takes them out
    // before the base class ends.
    records_.Install(kCustomers);
  }
  void TearDown() override {
    records_.Remove();
    ExecutorTest::TearDown();
  }
  std::string Note() {
    TaggedValue v;
    // Reads the field from the record itself, not through the language, so the check shows that
    // the method's assignment reached the record.
    EXPECT_EQ(GetFieldValue(TableDescriptorOf(kCustomers), records_.Record(kCustomers), kNote, &v), 0);
    return Text(v);
  }

  CurrentRecords records_;
};

TEST_F(MethodWithFieldsTest, TheMethodSumsIntoItsResultAndTheField) {
  const struct {
    const char* loop;
    double sum;
    const char* note;
  } cases[] = {
      {"For ($i;1;5)", 48, "ok"},
      {"For ($i;1;4)", 22, "bad"},  // 9+16, three -1 (aVals{5} stays 0)
  };
  // With five rounds the array holds 1, 4, 9, 16 and 25: 9+16+25 is 50, less one each for 1 and 4,
  // gives 48 and the "ok" branch.
  for (const auto& c : cases) {
    TaggedValue result = Run(Lines({
        "ARRAY LONGINT(aVals;5)",
        c.loop,
        "  aVals{$i}:=$i*$i",
        "End for",
        "$sum:=0",
        "$i:=1",
        "While ($i<=5)",
        "  If (aVals{$i}>4)",
        "    $sum:=$sum+aVals{$i}",
        "  Else",
        "    $sum:=$sum-1",
        "  End if",
        "  $i:=$i+1",
        "End while",
        "Case of",
        "  : ($sum=48)",
        "    [Customers]Note:=\"ok\"",
        "  Else",
        "    [Customers]Note:=\"bad\"",
        "End case",
        "$0:=$sum",
    }));
    EXPECT_EQ(LastRuntimeError, 0) << c.loop;
    EXPECT_EQ(Number(result), c.sum) << c.loop;
    EXPECT_EQ(Note(), c.note) << c.loop;
    ClearValue(&result);
  }
}
