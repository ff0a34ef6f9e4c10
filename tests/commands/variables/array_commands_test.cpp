/*
 * Runs the array commands one at a time, by command number and without a parser, and checks what
 * they leave in the process variables. A test fills variables through the fixture's setters,
 * chains the parameters onto a Call in the order the command takes them, runs it, and reads the
 * variable back with Get, Numbers or Texts. Failures show in LastRuntimeError, which keeps its
 * value between calls, so tests set it to 0 or use TakeError before the next expected error.
 * Several tests are one sequence in which each command starts from the array the last one left.
 */
#include "commands/variables/array_commands.h"

#include "foundation/memory/array_elements.h"
#include "language/variables/pointer_value.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "tests/commands/dispatch/dispatch_fixture.h"

namespace dispatch_test {
namespace {

// Command numbers.
constexpr int16_t kArrayString = 218;
constexpr int16_t kArrayReal = 219;
constexpr int16_t kArrayInteger = 220;
constexpr int16_t kArrayLongint = 221;
constexpr int16_t kArrayText = 222;
constexpr int16_t kArrayBoolean = 223;
constexpr int16_t kArrayDate = 224;
constexpr int16_t kCopyArray = 226;
constexpr int16_t kInsertElement = 227;
constexpr int16_t kDeleteElement = 228;
constexpr int16_t kSortArray = 229;
constexpr int16_t kFindInArray = 230;
constexpr int16_t kArrayPicture = 279;
constexpr int16_t kArrayPointer = 280;
constexpr int16_t kMultiSortArray = 718;

TaggedValue RealValue(double d) {
  TaggedValue v;
  MakeRealValue(&v, d);
  return v;
}

// A direction or other keyword given in a command's parameters.
Token* Keyword(uint8_t code) {
  // The tokens are static because a Call is handed a pointer that must outlive this function.
  // There is one slot for each uint8_t code, so a call can hold > and < at once without one
  // overwriting the other.
  static Token tokens[256];
  Token* t = &tokens[code];
  InitToken(t, kTokenOperator);
  t->second = 1;
  SetTokenCode(t, code);
  return t;
}

class ArrayCommandTest : public DispatchTest {
 protected:
  // Starts from an array of size 0 and appends, so the first text becomes element 1 and element 0
  // stays empty.
  static void SetTexts(const std::string& name, const std::vector<std::string>& texts) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    EXPECT_EQ(ResizeArrayValue(&v, kTagTextArray, 0, 0), 0);
    for (const std::string& text : texts) ValueArrayAppendText(&v, PStr(text));
    Set(name, v);
  }
};

// elementSize is what ElementSizeOf reports. It is 0 for booleans, so it cannot serve as a
// distance between elements there.
struct DeclareCase {
  const char* what;
  int16_t command;
  uint8_t tag;
  int32_t elementSize;
};

TEST_F(ArrayCommandTest, EachDeclarationMakesItsArrayWithElementZero) {
  const DeclareCase cases[] = {
      {"real", kArrayReal, kTagRealArray, 8},         {"integer", kArrayInteger, kTagIntegerArray, 2},
      {"longint", kArrayLongint, kTagLongintArray, 4}, {"text", kArrayText, kTagTextArray, kTextElementSize},
      {"boolean", kArrayBoolean, kTagBooleanArray, 0}, {"date", kArrayDate, kTagDateArray, 6},
      {"picture", kArrayPicture, kTagPictureArray, kPictureElementSize},
      {"pointer", kArrayPointer, kTagPointerArray, kPointerTargetSize},
  };
  for (const DeclareCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases use the same variable, so from the second case on this declaration also replaces a
    // five-element array of another type.
    Call none;
    none.Var("a").Long(0).Run(c.command);
    TaggedValue a = Get("a");
    EXPECT_EQ(a.tag, c.tag);
    // The size does not count element 0, so a fresh array of size 0 is still an array with its own
    // tag.
    EXPECT_EQ(ValueArraySize(&a), 0);
    EXPECT_EQ(ElementSizeOf(&a), c.elementSize);

    Call five;
    five.Var("a").Value(RealValue(5.9)).Run(c.command);  // sizes are truncated
    a = Get("a");
    EXPECT_EQ(ValueArraySize(&a), 5);
    EXPECT_EQ(HeldCount(&a), 5);
  }
  EXPECT_EQ(LastRuntimeError, 0);
}

TEST_F(ArrayCommandTest, StringArrayLengthIsHeldTo1To255AndSizedEven) {
  const struct {
    int32_t length;
    // The element is the held length plus one byte, rounded up to even: 80 gives 81 and then 82,
    // 81 gives 82 at once, 300 is held to 255 and gives 256, and 0 and -7 are held to 1 and give
    // 2.
    int32_t elementSize;
  } cases[] = {{0, 2}, {300, 256}, {80, 82}, {81, 82}, {-7, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Call call;
    // ARRAY STRING is the one declaration here whose first parameter is a length; the variable and
    // the size follow it.
    call.Long(c.length).Var("s").Long(3).Run(kArrayString);
    TaggedValue s = Get("s");
    EXPECT_EQ(s.tag, kTagFixedStringArray);
    EXPECT_EQ(StringElementSize(&s), c.elementSize);
    EXPECT_EQ(ValueArraySize(&s), 3);
  }
}

TEST_F(ArrayCommandTest, RedeclaringKeepsWhatStaysAndReleasesWhatIsDropped) {
  SetTexts("t", {"item1", "item2", "item3", "item4"});
  // Smaller: the dropped texts are released (the leak checker watches).
  Call smaller;
  smaller.Var("t").Long(2).Run(kArrayText);
  EXPECT_EQ(Texts("t"), (std::vector<std::string>{"item1", "item2"}));
  // Larger again: the new elements are empty.
  Call larger;
  larger.Var("t").Long(3).Run(kArrayText);
  // The third element is empty and not item3, so shrinking really dropped the text instead of only
  // lowering the count.
  EXPECT_EQ(Texts("t"), (std::vector<std::string>{"item1", "item2", ""}));
  // Another type replaces the array.
  Call other;
  other.Var("t").Long(1).Run(kArrayLongint);
  EXPECT_EQ(Get("t").tag, kTagLongintArray);
  // A negative size does nothing.
  Call negative;
  negative.Var("t").Long(-1).Run(kArrayReal);
  EXPECT_EQ(Get("t").tag, kTagLongintArray);
}

TEST_F(ArrayCommandTest, SecondSizeMakesTwoDimensionsAndKeepsRowsOnResize) {
  Call declare;
  declare.Var("m").Long(2).Long(3).Run(kArrayLongint);
  TaggedValue m = Get("m");
  ASSERT_EQ(m.tag, kTagArray2D);
  EXPECT_EQ(ValueArraySize(&m), 2);
  // The loop starts at 0 because row 0 is a full row too, with the same three columns as the
  // others.
  for (int32_t i = 0; i <= 2; ++i) {
    TaggedValue row = LoadRow(ElementAddress(&m, i));
    EXPECT_EQ(row.tag, kTagLongintArray);
    EXPECT_EQ(ValueArraySize(&row), 3);
  }
  TaggedValue seven;
  MakeLongintValue(&seven, 7);
  // Writes through the value that Get answered, with no call to store it back: the 7 is found in
  // the variable after the next declaration, so m shares its elements with the variable.
  ASSERT_EQ(SetArrayElement(&m, 1, 2, &seven), 0);
  Call grow;
  grow.Var("m").Long(3).Long(5).Run(kArrayLongint);
  // Fetched again so that the checks look at the variable as the resize left it and not at the
  // value read before.
  m = Get("m");
  EXPECT_EQ(ValueArraySize(&m), 3);
  TaggedValue row1 = LoadRow(ElementAddress(&m, 1));
  EXPECT_EQ(ValueArraySize(&row1), 5);
  EXPECT_EQ(ValueArrayGetNumber(&row1, 2), 7);
  TaggedValue row3 = LoadRow(ElementAddress(&m, 3));
  EXPECT_EQ(ValueArraySize(&row3), 5);
}

TEST_F(ArrayCommandTest, AnArrayThatRunsOutOfMemoryIsLeftUndefined) {
  SetTexts("t", {"old"});
  SetLongArray("m", {1, 2});
  // Room for a few rows but not for all of them.
  SetMemoryBudget(MemoryInUse() + 40000);
  // A million texts cannot fit in 40000 bytes at all. The longint rows below take 4000 * 4 = 16000
  // bytes each, so two fit and the command fails with some rows already made.
  Call one;
  one.Var("t").Long(1000000).Run(kArrayText);
  const int16_t first = TakeError();
  Call rows;
  rows.Var("m").Long(10).Long(4000).Run(kArrayLongint);
  const int16_t second = TakeError();
  // The errors are kept in locals so that the budget can go back to -1 before the checks; a failed
  // check then cannot leave the limit on for later tests.
  SetMemoryBudget(-1);
  EXPECT_EQ(first, qzerr::kMemFull);
  EXPECT_EQ(second, qzerr::kMemFull);
  // The old contents go as well: neither the text nor the two numbers survive a failed
  // declaration.
  EXPECT_EQ(Get("t").tag, kTagUndefined);
  EXPECT_EQ(Get("m").tag, kTagUndefined);
}

TEST_F(ArrayCommandTest, InsertAndDeleteClampToTheArray) {
  SetLongArray("a", {1, 2, 3, 4, 5});
  Call append;
  append.Var("a").Long(10).Run(kInsertElement);  // count + 5: appended at 6
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 2, 3, 4, 5, 0}));
  Call insert;
  // Two elements at position 2: the 2 that stood there moves to position 4 with everything after
  // it.
  insert.Var("a").Long(2).Long(2).Run(kInsertElement);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 0, 0, 2, 3, 4, 5, 0}));
  Call tail;
  tail.Var("a").Long(7).Long(10).Run(kDeleteElement);  // count - 1: two go
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 0, 0, 2, 3, 4}));
  Call one;
  // Without a count, one element goes.
  one.Var("a").Long(2).Run(kDeleteElement);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 0, 2, 3, 4}));
  Call negative;
  // A negative position does nothing and raises no error, unlike position 0, which gives error 53
  // in the next test.
  negative.Var("a").Long(-1).Run(kDeleteElement);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Numbers("a").size(), 5u);
}

TEST_F(ArrayCommandTest, ElementCommandErrors) {
  const struct {
    const char* what;
    int16_t command;
    int32_t position;
    int16_t error;
  } cases[] = {
      {"delete past the end", kDeleteElement, 4, 53},
      {"delete element 0", kDeleteElement, 0, 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LastRuntimeError = 0;
    SetLongArray("a", {1, 2, 3});
    Call call;
    call.Var("a").Long(c.position).Run(c.command);
    EXPECT_EQ(LastRuntimeError, c.error);
    EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 2, 3}));
  }
  LastRuntimeError = 0;
  SetLong("n", 4);
  Call notArray;
  notArray.Var("n").Long(1).Run(kInsertElement);
  EXPECT_EQ(LastRuntimeError, 52);
  TaggedValue n = Get("n");
  EXPECT_EQ(ValueLongint(&n), 4);
}

TEST_F(ArrayCommandTest, AnIndexOnAVariableThatIsNoArrayLeavesItAlone) {
  const struct {
    const char* what;
    // A plain function pointer is enough since the lambdas capture nothing.
    void (*build)(Call&);
    int16_t number;
  } cases[] = {
      {"declare", [](Call& c) { c.Var("t", 2).Long(3); }, kArrayLongint},
      {"declare two dimensions", [](Call& c) { c.Var("t", 2).Long(3).Long(2); }, kArrayText},
      {"insert", [](Call& c) { c.Var("t", 1).Long(1); }, kInsertElement},
      {"sort", [](Call& c) { c.Var("t", 1); }, kSortArray},
      {"copy onto", [](Call& c) { c.Var("a").Var("t", 1); }, kCopyArray},
  };
  SetLongArray("a", {1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set afresh for each case, so a command that did change t cannot affect the next one.
    SetText("t", "kept");
    Call call;
    c.build(call);
    call.Run(c.number);
    EXPECT_EQ(TakeError(), 52);
    EXPECT_EQ(TextOf(Get("t")), "kept");
  }
}

TEST_F(ArrayCommandTest, FindChecksTheValueAgainstTheArray) {
  SetLongArray("a", {4, 8, 4, 9});
  Call found;
  // The third parameter is the first position searched: from 2 the match at 1 is passed over and
  // the 4 at position 3 is answered. No result type is asked for, so the result is read as a real.
  found.Var("a").Long(4).Long(2).Run(kFindInArray);
  EXPECT_EQ(ValueReal(&found.result()), 3);
  Call missing;
  // A real is accepted against a longint array. Not found is -1 and no error.
  missing.Var("a").Value(RealValue(5)).Run(kFindInArray, kTagLongint);
  EXPECT_EQ(ValueLongint(&missing.result()), -1);
  EXPECT_EQ(LastRuntimeError, 0);

  TaggedValue date;
  MakeDateValue(&date, DateRec{1, 2, 2000});
  Call wrong;
  wrong.Var("a").Value(date).Run(kFindInArray, kTagLongint);
  EXPECT_EQ(LastRuntimeError, 54);
  // Even when the types do not match, the result is set to -1 and not left undefined.
  EXPECT_EQ(ValueLongint(&wrong.result()), -1);

  LastRuntimeError = 0;
  Call texts;
  texts.Var("t").Long(2).Run(kArrayText);
  TaggedValue alpha;
  MakeAlphaValue(&alpha, PStr(""));
  Call byAlpha;  // a constant arrives as alpha
  // Both texts are empty and so is element 0, yet the answer is 1: the search starts at the first
  // real element.
  byAlpha.Var("t").Value(alpha).Run(kFindInArray, kTagLongint);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(ValueLongint(&byAlpha.result()), 1);
}

TEST_F(ArrayCommandTest, SortReordersFurtherArraysInParallel) {
  SetLongArray("k", {3, 1, 2});
  SetTexts("n", {"a", "b", "c"});
  Call up;
  up.Var("k").Var("n").Run(kSortArray);
  EXPECT_EQ(Numbers("k"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Texts("n"), (std::vector<std::string>{"b", "c", "a"}));
  Call down;
  // The direction follows the first array, which alone decides the order; n is only carried along.
  down.Var("k").Raw(Keyword(kOpLess)).Var("n").Run(kSortArray);
  EXPECT_EQ(Numbers("k"), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(Texts("n"), (std::vector<std::string>{"a", "c", "b"}));

  // Named twice, sorted once.
  SetLongArray("t", {2, 3, 1});
  Call twice;
  // The values need a three-way rotation. Moving the elements a second time would turn 1, 2, 3
  // into 3, 1, 2, so a repeat would show.
  twice.Var("t").Var("t").Run(kSortArray);
  EXPECT_EQ(Numbers("t"), (std::vector<double>{1, 2, 3}));

  SetLong("x", 1);
  Call notArray;
  notArray.Var("k").Var("x").Run(kSortArray);
  EXPECT_EQ(LastRuntimeError, 52);
  // k was left descending, so an ascending sort would be visible: the arrays are all checked
  // before any element moves.
  EXPECT_EQ(Numbers("k"), (std::vector<double>{3, 2, 1}));
}

TEST_F(ArrayCommandTest, SortingARowLeavesTheOtherRows) {
  Call declare;
  declare.Var("m").Long(2).Long(3).Run(kArrayLongint);
  TaggedValue m = Get("m");
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t i = 1; i <= 3; ++i) {
      TaggedValue e;
      // Fills the rows in falling order, 9, 8, 7 and 19, 18, 17, so a sorted row differs from an
      // untouched one.
      MakeLongintValue(&e, 10 * r - i);
      SetArrayElement(&m, r, i, &e);
    }
  Call sort;
  sort.Var("m", 1).Run(kSortArray);
  m = Get("m");
  TaggedValue row1 = LoadRow(ElementAddress(&m, 1));
  TaggedValue row2 = LoadRow(ElementAddress(&m, 2));
  EXPECT_EQ(ValueArrayGetNumber(&row1, 1), 7);
  EXPECT_EQ(ValueArrayGetNumber(&row1, 3), 9);
  EXPECT_EQ(ValueArrayGetNumber(&row2, 1), 19);
}

TEST_F(ArrayCommandTest, MultiSortByKeywords) {
  SetLongArray("a", {2, 1, 2, 1});
  SetLongArray("b", {1, 5, 3, 4});
  SetLongArray("c", {10, 20, 30, 40});
  Call call;
  // Each keyword applies to the array before it, and c has none, so it only follows. The two 1s in
  // a are ordered by b falling, 5 then 4, which brings 20 and 40 to the front of c.
  call.Var("a").Raw(Keyword(kOpGreater)).Var("b").Raw(Keyword(kOpLess)).Var("c").Run(kMultiSortArray);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 1, 2, 2}));
  EXPECT_EQ(Numbers("b"), (std::vector<double>{5, 4, 3, 1}));
  EXPECT_EQ(Numbers("c"), (std::vector<double>{20, 40, 30, 10}));
}

TEST_F(ArrayCommandTest, MultiSortByPointersAndDirections) {
  SetLongArray("a", {2, 1, 2});
  SetLongArray("b", {1, 5, 3});
  Call pointers;
  pointers.Var("p").Long(2).Run(kArrayPointer);
  TaggedValue p = Get("p");
  for (int32_t i = 1; i <= 2; ++i) {
    TaggedValue ptr;
    MakeVariablePointer(&ptr, kScopeProcess, PStr(i == 1 ? "a" : "b"), -1);
    // The -1 stands where a two-dimensional array takes its column. The element stays usable after
    // ptr is cleared, so the array does not depend on ptr.
    SetArrayElement(&p, i, -1, &ptr);
    ClearValue(&ptr);
  }
  SetProcessVariable(PStr("p"), &p);
  // One direction for each pointer, in the same order: -1 sorts a falling and 1 sorts b rising
  // among equal values of a.
  SetLongArray("d", {-1, 1});
  Call call;
  call.Var("p").Var("d").Run(kMultiSortArray);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{2, 2, 1}));
  EXPECT_EQ(Numbers("b"), (std::vector<double>{1, 3, 5}));
}

TEST_F(ArrayCommandTest, MultiSortErrors) {
  // Builds p anew with exactly one pointer for each name, since the number of pointers is compared
  // with the number of directions.
  auto pointersTo = [](const std::vector<std::string>& names) {
    Call declare;
    declare.Var("p").Long(int32_t(names.size())).Run(kArrayPointer);
    TaggedValue p = Get("p");
    for (size_t i = 0; i < names.size(); ++i) {
      TaggedValue ptr;
      MakeVariablePointer(&ptr, kScopeProcess, PStr(names[i]), -1);
      SetArrayElement(&p, int32_t(i + 1), -1, &ptr);
      ClearValue(&ptr);
    }
    SetProcessVariable(PStr("p"), &p);
  };
  SetLongArray("a", {2, 1});
  SetLongArray("b", {1, 2});
  SetLongArray("three", {1, 2, 3});
  SetLong("x", 1);
  pointersTo({"a", "b"});
  const struct {
    const char* what;
    std::vector<std::string> pointers;
    std::vector<int32_t> directions;
    int16_t error;
  } byPointer[] = {
      {"direction 2", {"a", "b"}, {1, 2}, 78},
      {"fewer directions", {"a", "b"}, {1}, 74},
      {"undefined target", {"a", "nothing"}, {1, 1}, 75},
      {"no array", {"a", "x"}, {1, 1}, 76},
  };
  for (const auto& c : byPointer) {
    SCOPED_TRACE(c.what);
    LastRuntimeError = 0;
    pointersTo(c.pointers);
    SetLongArray("d", c.directions);
    Call call;
    call.Var("p").Var("d").Run(kMultiSortArray);
    EXPECT_EQ(LastRuntimeError, c.error);
    // Sorting would give 1, 2, so the unchanged order shows that a refused call moves nothing.
    EXPECT_EQ(Numbers("a"), (std::vector<double>{2, 1}));
  }
  LastRuntimeError = 0;
  SetText("d", "no");
  Call textDirections;
  // p still points to a and x from the last case. The error is 73 and not 76, so the type of the
  // directions is checked before the targets.
  textDirections.Var("p").Var("d").Run(kMultiSortArray);
  EXPECT_EQ(LastRuntimeError, 73);

  const struct {
    const char* what;
    void (*build)(Call&);
    // An array list without any direction is refused with 78, the same error as for a keyword that
    // is no direction. Without parameters the error is 52.
    int16_t error;
  } byKeyword[] = {
      {"no criterion", [](Call& c) { c.Var("a").Var("b"); }, 78},
      {"sizes differ", [](Call& c) { c.Var("a").Raw(Keyword(kOpGreater)).Var("three"); }, 74},
      {"not an array", [](Call& c) { c.Var("a").Raw(Keyword(kOpGreater)).Var("x"); }, 76},
      {"bad keyword", [](Call& c) { c.Var("a").Raw(Keyword(kOpMultiply)); }, 78},
      {"nothing", [](Call&) {}, 52},
  };
  for (const auto& c : byKeyword) {
    SCOPED_TRACE(c.what);
    LastRuntimeError = 0;
    Call call;
    c.build(call);
    call.Run(kMultiSortArray);
    EXPECT_EQ(LastRuntimeError, c.error);
    EXPECT_EQ(Numbers("a"), (std::vector<double>{2, 1}));
  }
}

TEST_F(ArrayCommandTest, CopyDuplicatesTheSourceOverAnyDestination) {
  SetTexts("t", {"shared?"});
  SetLongArray("dest", {1, 2, 3});
  Call copy;
  // The destination's longints give way to a text array; its old type and size do not matter.
  copy.Var("t").Var("dest").Run(kCopyArray);
  EXPECT_EQ(Texts("dest"), (std::vector<std::string>{"shared?"}));
  // The copy owns its texts: clearing the source leaves it intact.
  Call again;
  again.Var("t").Long(0).Run(kArrayText);
  EXPECT_EQ(Texts("dest"), (std::vector<std::string>{"shared?"}));
  // Onto itself: nothing is lost.
  Call self;
  self.Var("dest").Var("dest").Run(kCopyArray);
  EXPECT_EQ(Texts("dest"), (std::vector<std::string>{"shared?"}));

  SetLong("x", 1);
  Call notArray;
  notArray.Var("x").Var("dest").Run(kCopyArray);
  EXPECT_EQ(LastRuntimeError, 52);
  // A source that is no array is refused before the destination is touched, so its one text is
  // still there.
  EXPECT_EQ(Texts("dest").size(), 1u);
}

}  // namespace
}  // namespace dispatch_test
