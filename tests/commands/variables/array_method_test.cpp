// A method that works with arrays, run through the whole path: the parser,
// the interpreter's parse of each command's parameters and the command
// library's real commands.
#include <gtest/gtest.h>

#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

// Reads arrays back after a whole method has run, so a test can compare all the elements at once.
class ArrayMethodTest : public LibraryMethodTest {
 protected:
  static std::vector<std::string> Elements(const char* name) {
    TaggedValue v;
    GetProcessVariable(P(name), &v);
    std::vector<std::string> out;
    // Goes from 0 to the size inclusive, so the list has one entry more than the array's size and
    // begins with element 0.
    for (int32_t i = 0; i <= ValueArraySize(&v); ++i) {
      TaggedValue e;
      GetArrayElement(&v, i, -1, &e);
      // Numbers are cut to whole ones: 2.5 is listed as "2".
      out.push_back(e.tag == kTagText || e.tag == kTagFixedString ? Text(e) : std::to_string(int(Number(e))));
      ClearValue(&e);
    }
    return out;
  }
};

TEST_F(ArrayMethodTest, DeclaresFillsSortsSearchesTypesAndClears) {
  // The sort gives 10, 20, 30, 40 and carries the texts to a, b, c, d, so 40 is found at 4 and b
  // at 2, but not from 3 on. The falling sort then makes d, c, b, a, and deleting two from
  // position 1 leaves b, a.
  Run(Lines({
      "ARRAY LONGINT(aL;4)",
      "aL{1}:=30",
      "aL{2}:=10",
      "aL{3}:=40",
      "aL{4}:=20",
      "ARRAY TEXT(aT;4)",
      "aT{1}:=\"c\"",
      "aT{2}:=\"a\"",
      "aT{3}:=\"d\"",
      "aT{4}:=\"b\"",
      "SORT ARRAY(aL;aT)",
      "vAt40:=FIND IN ARRAY(aL;40)",
      "vAtB:=FIND IN ARRAY(aT;\"b\")",
      "vFromThree:=FIND IN ARRAY(aT;\"b\";3)",
      "SORT ARRAY(aT;<)",
      "INSERT ELEMENT(aL;2)",
      "DELETE ELEMENT(aT;1;2)",
      "ARRAY STRING(5;aS;2)",
      "aS{1}:=\"longer than five\"",
      "vTypeL:=TYPE(aL)",
      "vTypeT:=TYPE(aT)",
      "vTypeS:=TYPE(aS)",
      "vTypeElement:=TYPE(aS{1})",
      "CLEAR VARIABLE(aL)",
      "vTypeCleared:=TYPE(aL)",
      "vSize:=SIZE OF ARRAY(aT)",
  }));
  // Stops here on an error, because the method ends at the failing line and the variables after it
  // would never be set.
  ASSERT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Variable("vAt40"), 4);
  EXPECT_EQ(Variable("vAtB"), 2);
  EXPECT_EQ(Variable("vFromThree"), -1);
  EXPECT_EQ(Elements("aT"), (std::vector<std::string>{"", "b", "a"}));
  EXPECT_EQ(Elements("aS"), (std::vector<std::string>{"", "longe", ""}));
  EXPECT_EQ(Variable("vTypeL"), kTagLongintArray);
  EXPECT_EQ(Variable("vTypeT"), kTagTextArray);
  EXPECT_EQ(Variable("vTypeS"), kTagFixedStringArray);
  EXPECT_EQ(Variable("vTypeElement"), kTagFixedString);
  EXPECT_EQ(Variable("vTypeCleared"), kTagUndefined);
  EXPECT_EQ(Variable("vSize"), 2);
}

TEST_F(ArrayMethodTest, ResizingKeepsElementsAndAWrongSearchStopsTheMethod) {
  Run(Lines({
      "ARRAY REAL(aR;3)",
      "aR{3}:=2.5",
      "ARRAY REAL(aR;5)",
      "INSERT ELEMENT(aR;1)",
      "vRan:=1",
      "vAt:=FIND IN ARRAY(aR;!01/02/03!)",
      "vRan:=2",
  }));
  EXPECT_EQ(LastRuntimeError, 54);
  // The failed search ends the method, so the line that sets vRan to 2 never runs.
  EXPECT_EQ(Variable("vRan"), 1);
  // The 2.5 stays at 3 through the resize and moves to 4 with the insertion, which also brings the
  // size to 6.
  EXPECT_EQ(Elements("aR"), (std::vector<std::string>{"0", "0", "0", "0", "2", "0", "0"}));
}

TEST_F(ArrayMethodTest, DeclarationsAndMultiSortFromAMethod) {
  Run(Lines({
      "vR:=3.6",
      "vS:=\"abc\"",
      "DECLARE LONGINT(vR;vNew)",
      "DECLARE STRING(2;vS)",
      "$l:=5",
      "<>vI:=5",
      "DECLARE TEXT($l;<>vI)",
      "vLocalType:=TYPE($l)",
      "vInterType:=TYPE(<>vI)",
      "ARRAY LONGINT(aA;4)",
      "ARRAY LONGINT(aB;4)",
      "ARRAY TEXT(aC;4)",
      "ARRAY LONGINT(aD;4)",
      "aA{1}:=2",
      "aA{2}:=1",
      "aA{3}:=2",
      "aA{4}:=1",
      "aB{1}:=1",
      "aB{2}:=5",
      "aB{3}:=3",
      "aB{4}:=4",
      "aC{1}:=\"w\"",
      "aC{2}:=\"x\"",
      "aC{3}:=\"y\"",
      "aC{4}:=\"z\"",
      "MULTI SORT ARRAY(aA;>;aB;<;aC)",
      "MULTI SORT ARRAY(aC;aA;>;aD;aB;<)",  // already in that order: nothing moves
      "ARRAY POINTER(aP;2)",
      "aP{1}:=->aB",
      "aP{2}:=->aC",
      "ARRAY LONGINT(aD;2)",
      "aD{1}:=1",
      "aD{2}:=0",
      "MULTI SORT ARRAY(aP;aD)",
      // No process 9: nothing happens, but the lists parse.
      "SET PROCESS VARIABLE(9;vA;1;vB;\"b\")",
      "GET PROCESS VARIABLE(9;vA;vX;vB;vY)",
      "COPY VARIABLES TO PROCESS(9;vA;vX;vB;vY)",
  }));
  ASSERT_EQ(LastRuntimeError, 0);
  TaggedValue r, n, s;
  GetProcessVariable(P("vR"), &r);
  GetProcessVariable(P("vNew"), &n);
  GetProcessVariable(P("vS"), &s);
  EXPECT_EQ(r.tag, kTagLongint);
  // 3.6 becomes 4: declaring an existing real as a longint converts its value by rounding and does
  // not reset it.
  EXPECT_EQ(ValueLongint(&r), 4);
  EXPECT_EQ(n.tag, kTagLongint);
  EXPECT_EQ(s.tag, kTagFixedString);
  EXPECT_EQ(Text(s), "ab");
  // The type is taken inside the method, since the local $l cannot be read as a process variable
  // afterwards.
  EXPECT_EQ(Variable("vLocalType"), kTagText);
  EXPECT_EQ(Variable("vInterType"), kTagText);
  // Interprocess variables belong to no single process, so <>vI is removed here before another
  // test can meet it.
  ClearVariableTable(&InterprocessVariables);
  EXPECT_EQ(Elements("aA"), (std::vector<std::string>{"0", "1", "1", "2", "2"}));
  // Sorted by aB alone, aC carried along.
  EXPECT_EQ(Elements("aB"), (std::vector<std::string>{"0", "1", "3", "4", "5"}));
  // The first sort leaves x, z, y, w. The pointer sort orders aB as 1, 3, 4, 5 and takes the texts
  // along as w, y, z, x; direction 0 marks aC as carried only. aA has no pointer in aP and keeps
  // the order of the first sort.
  EXPECT_EQ(Elements("aC"), (std::vector<std::string>{"", "w", "y", "z", "x"}));
}

}  // namespace
