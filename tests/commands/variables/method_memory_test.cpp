// Ownership of values through the whole path (parser, interpreter, command
// library): every kind of value assigned over and over, arrays grown and
// shrunk, texts built, parameters passed, methods called recursively. A run
// gives back every handle it took: a second run of the same method ends with
// exactly the handles and bytes the first left (the process variables it
// made), and locals leave nothing at all. Under QZ_HANDLE_DEBUG=1 the same
// runs go to LeakSanitizer (see CMakeLists.txt).
#include <gtest/gtest.h>

#include "platform/mem/handles.h"
#include "tests/commands/dispatch/library_method_fixture.h"

namespace {

class MethodMemoryTest : public LibraryMethodTest {
 protected:
  struct InUse {
    int64_t bytes;
    int32_t handles;
    bool operator==(const InUse& o) const { return bytes == o.bytes && handles == o.handles; }
  };
  static InUse Now() { return {HandleMemoryInUse(), LiveHandleCount()}; }
  static void RunClean(const std::string& text) {
    LastRuntimeError = 0;
    TaggedValue result = Run(text);
    ClearValue(&result);
    ASSERT_EQ(LastRuntimeError, 0) << text;
  }
};

struct MemoryCase {
  const char* what;
  std::vector<std::string> lines;
};

const MemoryCase kMemoryCases[] = {
    {"scalars of every kind in a loop",
     {"For ($i;1;50)", "$r:=$i*1.5", "$l:=$i", "$d:=!01/02/03!+$i", "$h:=?01:02:03?+$i", "$b:=($i>3)",
      "vR:=$r", "vB:=$b", "End for"}},
    {"texts assigned and built", {"$u:=\"\"", "vU:=\"\"", "For ($i;1;60)", "$t:=\"abc\"", "vT:=\"abcdef\"", "$u:=$u+\"xy\"",
                                  "vU:=vU+vT", "vS:=vU+$t", "End for"}},
    {"pointers, characters and a text through a pointer",
     {"vText:=\"hello\"", "For ($i;1;30)", "$p:=->vText", "$p->:=\"world\"+$p->", "vText[[1]]:=\"W\"",
      "End for"}},
    {"arrays grown, shrunk, filled and cleared",
     {"For ($i;1;20)", "ARRAY TEXT(aT;$i)", "aT{$i}:=\"element\"+\"s\"", "ARRAY LONGINT(aL;$i*3)",
      "aL{1}:=$i", "INSERT ELEMENT(aT;1;2)", "DELETE ELEMENT(aT;1)", "End for", "ARRAY TEXT(aT;2)",
      "ARRAY TEXT(aT;0)", "ARRAY REAL(aR;5)", "COPY ARRAY(aR;aR2)", "ARRAY TEXT(aT2;3;4)",
      "aT2{1}{2}:=\"two\"", "CLEAR VARIABLE(aL)"}},
    {"declarations over values of other kinds",
     {"vTD:=7.6", "DECLARE LONGINT(vTD)", "$x:=\"text\"", "DECLARE TEXT($x)", "For ($i;1;20)",
      "vTD:=7.6", "$x:=$x+\"y\"", "End for", "$ld:=1", "DECLARE TEXT($ld)", "DECLARE REAL($ld)", "$ld:=2"}},
    {"parameters passed and results returned", {"For ($i;1;20)", "vTwice:=Twice(\"ab\"+\"cd\")", "End for"}},
    {"methods called recursively", {"vFact:=Fact(12)", "vRep:=Repeat(\"ab\";5)"}},
};

TEST_F(MethodMemoryTest, EveryRunGivesBackWhatItTook) {
  Methods({{"Twice", Lines({"$0:=$1+$1", "$x:=$1"})},
           {"Fact", Lines({"If ($1<=1)", "$0:=1", "Else", "$0:=$1*Fact($1-1)", "End if"})},
           {"Repeat", Lines({"If ($2<=0)", "$0:=\"\"", "Else", "$0:=$1+Repeat($1;$2-1)", "End if"})}});
  for (const MemoryCase& c : kMemoryCases) {
    SCOPED_TRACE(c.what);
    const std::string text = Lines(c.lines);
    RunClean(text);
    const InUse afterFirst = Now();
    RunClean(text);
    EXPECT_EQ(Now().bytes, afterFirst.bytes);
    EXPECT_EQ(Now().handles, afterFirst.handles);
  }
  EXPECT_EQ(Variable("vFact"), 479001600);
  TaggedValue repeated;
  GetProcessVariable(P("vRep"), &repeated);
  EXPECT_EQ(Text(repeated), "ababababab");
}

TEST_F(MethodMemoryTest, LocalsLeaveNothingBehind) {
  RunClean(Lines({"$t:=\"warm up\"", "ARRAY TEXT($a;2)"}));
  const InUse before = Now();
  RunClean(Lines({"$t:=\"\"", "For ($i;1;100)", "$t:=$t+\"ab\"", "$s:=\"x\"", "ARRAY TEXT($a;$i)", "$a{$i}:=$t",
                  "$p:=->$t", "End for", "ARRAY TEXT($a;1)", "$b:=$a{1}"}));
  EXPECT_EQ(Now().bytes, before.bytes);
  EXPECT_EQ(Now().handles, before.handles);
}

}  // namespace
