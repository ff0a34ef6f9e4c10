#include "commands/variables/array_commands.h"

#include "language/values/array_storage.h"
#include "language/variables/pointer_value.h"
#include "platform/mem/handles.h"
#include "tests/commands/variables/command_call.h"

namespace {

class ArrayCommandTest : public CommandTest {};

struct DeclareCase {
  const char* what;
  CommandImplementation command;
  uint8_t tag;
  int32_t elementSize;
};

TEST_F(ArrayCommandTest, EachDeclarationMakesItsArrayWithElementZero) {
  const DeclareCase cases[] = {
      {"real", CMD_ARRAY_REAL, kTagRealArray, 8},         {"integer", CMD_ARRAY_INTEGER, kTagIntegerArray, 2},
      {"longint", CMD_ARRAY_LONGINT, kTagLongintArray, 4}, {"text", CMD_ARRAY_TEXT, kTagTextArray, kTextElementSize},
      {"boolean", CMD_ARRAY_BOOLEAN, kTagBooleanArray, 0}, {"date", CMD_ARRAY_DATE, kTagDateArray, 6},
      {"picture", CMD_ARRAY_PICTURE, kTagPictureArray, kPictureElementSize},
      {"pointer", CMD_ARRAY_POINTER, kTagPointerArray, kPointerTargetSize},
  };
  for (const DeclareCase& c : cases) {
    SCOPED_TRACE(c.what);
    CommandCall none;
    none.Var("a").Long(0).Run(c.command);
    TaggedValue a = Get("a");
    EXPECT_EQ(a.tag, c.tag);
    EXPECT_EQ(ValueArraySize(&a), 0);
    EXPECT_EQ(ElementSizeOf(&a), c.elementSize);

    CommandCall five;
    five.Var("a").Real(5.9).Run(c.command);  // sizes are truncated
    a = Get("a");
    EXPECT_EQ(ValueArraySize(&a), 5);
    EXPECT_EQ(HeldCount(&a), 5);
  }
  EXPECT_EQ(LastRuntimeError, 0);
}

TEST_F(ArrayCommandTest, StringArrayLengthIsHeldTo1To255AndSizedEven) {
  const struct {
    int32_t length;
    int32_t elementSize;
  } cases[] = {{0, 2}, {300, 256}, {80, 82}, {81, 82}, {-7, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    CommandCall call;
    call.Long(c.length).Var("s").Long(3).Run(CMD_ARRAY_STRING);
    TaggedValue s = Get("s");
    EXPECT_EQ(s.tag, kTagFixedStringArray);
    EXPECT_EQ(StringElementSize(&s), c.elementSize);
    EXPECT_EQ(ValueArraySize(&s), 3);
  }
}

TEST_F(ArrayCommandTest, RedeclaringKeepsWhatStaysAndReleasesWhatIsDropped) {
  CommandCall declare;
  declare.Var("t").Long(4).Run(CMD_ARRAY_TEXT);
  TaggedValue t = Get("t");
  for (int32_t i = 1; i <= 4; ++i) {
    TaggedValue e;
    MakeUndefinedValue(&e);
    SetValueText(&e, PStr("item" + std::to_string(i)));
    ASSERT_EQ(SetArrayElement(&t, i, -1, &e), 0);
    ClearValue(&e);
  }
  SetProcessVariable(PStr("t"), &t);
  // Smaller: the dropped texts are released (the leak checker watches).
  CommandCall smaller;
  smaller.Var("t").Long(2).Run(CMD_ARRAY_TEXT);
  EXPECT_EQ(Texts("t"), (std::vector<std::string>{"item1", "item2"}));
  // Larger again: the new elements are empty.
  CommandCall larger;
  larger.Var("t").Long(3).Run(CMD_ARRAY_TEXT);
  EXPECT_EQ(Texts("t"), (std::vector<std::string>{"item1", "item2", ""}));
  // Another type replaces the array.
  CommandCall other;
  other.Var("t").Long(1).Run(CMD_ARRAY_LONGINT);
  EXPECT_EQ(Get("t").tag, kTagLongintArray);
  // A negative size does nothing.
  CommandCall negative;
  negative.Var("t").Long(-1).Run(CMD_ARRAY_REAL);
  EXPECT_EQ(Get("t").tag, kTagLongintArray);
}

TEST_F(ArrayCommandTest, SecondSizeMakesTwoDimensionsAndKeepsRowsOnResize) {
  CommandCall declare;
  declare.Var("m").Long(2).Long(3).Run(CMD_ARRAY_LONGINT);
  TaggedValue m = Get("m");
  ASSERT_EQ(m.tag, kTagArray2D);
  EXPECT_EQ(ValueArraySize(&m), 2);
  for (int32_t i = 0; i <= 2; ++i) {
    TaggedValue row = LoadRow(ElementAddress(&m, i));
    EXPECT_EQ(row.tag, kTagLongintArray);
    EXPECT_EQ(ValueArraySize(&row), 3);
  }
  TaggedValue seven;
  MakeLongintValue(&seven, 7);
  ASSERT_EQ(SetArrayElement(&m, 1, 2, &seven), 0);
  CommandCall grow;
  grow.Var("m").Long(3).Long(5).Run(CMD_ARRAY_LONGINT);
  m = Get("m");
  EXPECT_EQ(ValueArraySize(&m), 3);
  TaggedValue row1 = LoadRow(ElementAddress(&m, 1));
  EXPECT_EQ(ValueArraySize(&row1), 5);
  EXPECT_EQ(ValueArrayGetNumber(&row1, 2), 7);
  TaggedValue row3 = LoadRow(ElementAddress(&m, 3));
  EXPECT_EQ(ValueArraySize(&row3), 5);
}

TEST_F(ArrayCommandTest, InsertAndDeleteClampToTheArray) {
  SetLongArray("a", {1, 2, 3, 4, 5});
  CommandCall append;
  append.Var("a").Long(10).Run(CMD_INSERT_ELEMENT);  // count + 5: appended at 6
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 2, 3, 4, 5, 0}));
  CommandCall insert;
  insert.Var("a").Long(2).Long(2).Run(CMD_INSERT_ELEMENT);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 0, 0, 2, 3, 4, 5, 0}));
  CommandCall tail;
  tail.Var("a").Long(7).Long(10).Run(CMD_DELETE_ELEMENT);  // count - 1: two go
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 0, 0, 2, 3, 4}));
  CommandCall one;
  one.Var("a").Long(2).Run(CMD_DELETE_ELEMENT);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 0, 2, 3, 4}));
  CommandCall negative;
  negative.Var("a").Long(-1).Run(CMD_DELETE_ELEMENT);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Numbers("a").size(), 5u);
}

TEST_F(ArrayCommandTest, ElementCommandErrors) {
  const struct {
    const char* what;
    CommandImplementation command;
    int32_t position;
    int16_t error;
  } cases[] = {
      {"delete past the end", CMD_DELETE_ELEMENT, 4, 53},
      {"delete element 0", CMD_DELETE_ELEMENT, 0, 53},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LastRuntimeError = 0;
    SetLongArray("a", {1, 2, 3});
    CommandCall call;
    call.Var("a").Long(c.position).Run(c.command);
    EXPECT_EQ(LastRuntimeError, c.error);
    EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 2, 3}));
  }
  LastRuntimeError = 0;
  SetLong("n", 4);
  CommandCall notArray;
  notArray.Var("n").Long(1).Run(CMD_INSERT_ELEMENT);
  EXPECT_EQ(LastRuntimeError, 52);
  TaggedValue n = Get("n");
  EXPECT_EQ(ValueLongint(&n), 4);
}

TEST_F(ArrayCommandTest, FindChecksTheValueAgainstTheArray) {
  SetLongArray("a", {4, 8, 4, 9});
  CommandCall found;
  found.Var("a").Long(4).Long(2).Run(CMD_FIND_IN_ARRAY);
  EXPECT_EQ(ValueReal(&found.result()), 3);
  CommandCall missing;
  missing.Var("a").Real(5).Run(CMD_FIND_IN_ARRAY, kTagLongint);
  EXPECT_EQ(ValueLongint(&missing.result()), -1);
  EXPECT_EQ(LastRuntimeError, 0);

  TaggedValue date;
  MakeDateValue(&date, DateRec{1, 2, 2000});
  CommandCall wrong;
  wrong.Var("a").Value(date).Run(CMD_FIND_IN_ARRAY, kTagLongint);
  EXPECT_EQ(LastRuntimeError, 54);
  EXPECT_EQ(ValueLongint(&wrong.result()), -1);

  LastRuntimeError = 0;
  CommandCall texts;
  texts.Var("t").Long(2).Run(CMD_ARRAY_TEXT);
  TaggedValue alpha;
  MakeAlphaValue(&alpha, PStr(""));
  CommandCall byAlpha;  // a constant arrives as alpha
  byAlpha.Var("t").Value(alpha).Run(CMD_FIND_IN_ARRAY, kTagLongint);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(ValueLongint(&byAlpha.result()), 1);
}

TEST_F(ArrayCommandTest, SortReordersFurtherArraysInParallel) {
  SetLongArray("k", {3, 1, 2});
  CommandCall names;
  names.Var("n").Long(3).Run(CMD_ARRAY_TEXT);
  TaggedValue n = Get("n");
  for (int32_t i = 1; i <= 3; ++i) {
    TaggedValue e;
    MakeUndefinedValue(&e);
    SetValueText(&e, PStr(std::string("abc").substr(size_t(i - 1), 1)));
    SetArrayElement(&n, i, -1, &e);
    ClearValue(&e);
  }
  SetProcessVariable(PStr("n"), &n);
  CommandCall up;
  up.Var("k").Var("n").Run(CMD_SORT_ARRAY);
  EXPECT_EQ(Numbers("k"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Texts("n"), (std::vector<std::string>{"b", "c", "a"}));
  CommandCall down;
  down.Var("k").Keyword(kOpLess).Var("n").Run(CMD_SORT_ARRAY);
  EXPECT_EQ(Numbers("k"), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(Texts("n"), (std::vector<std::string>{"a", "c", "b"}));

  SetLong("x", 1);
  CommandCall notArray;
  notArray.Var("k").Var("x").Run(CMD_SORT_ARRAY);
  EXPECT_EQ(LastRuntimeError, 52);
  EXPECT_EQ(Numbers("k"), (std::vector<double>{3, 2, 1}));
}

TEST_F(ArrayCommandTest, SortingARowLeavesTheOtherRows) {
  CommandCall declare;
  declare.Var("m").Long(2).Long(3).Run(CMD_ARRAY_LONGINT);
  TaggedValue m = Get("m");
  for (int32_t r = 1; r <= 2; ++r)
    for (int32_t i = 1; i <= 3; ++i) {
      TaggedValue e;
      MakeLongintValue(&e, 10 * r - i);
      SetArrayElement(&m, r, i, &e);
    }
  CommandCall sort;
  sort.Var("m", 1).Run(CMD_SORT_ARRAY);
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
  CommandCall call;
  call.Var("a").Keyword(kOpGreater).Var("b").Keyword(kOpLess).Var("c").Run(CMD_MULTI_SORT_ARRAY);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{1, 1, 2, 2}));
  EXPECT_EQ(Numbers("b"), (std::vector<double>{5, 4, 3, 1}));
  EXPECT_EQ(Numbers("c"), (std::vector<double>{20, 40, 30, 10}));
}

TEST_F(ArrayCommandTest, MultiSortByPointersAndDirections) {
  SetLongArray("a", {2, 1, 2});
  SetLongArray("b", {1, 5, 3});
  CommandCall pointers;
  pointers.Var("p").Long(2).Run(CMD_ARRAY_POINTER);
  TaggedValue p = Get("p");
  for (int32_t i = 1; i <= 2; ++i) {
    TaggedValue ptr;
    MakeVariablePointer(&ptr, kScopeProcess, PStr(i == 1 ? "a" : "b"), -1);
    SetArrayElement(&p, i, -1, &ptr);
    ClearValue(&ptr);
  }
  SetProcessVariable(PStr("p"), &p);
  SetLongArray("d", {-1, 1});
  CommandCall call;
  call.Var("p").Var("d").Run(CMD_MULTI_SORT_ARRAY);
  EXPECT_EQ(LastRuntimeError, 0);
  EXPECT_EQ(Numbers("a"), (std::vector<double>{2, 2, 1}));
  EXPECT_EQ(Numbers("b"), (std::vector<double>{1, 3, 5}));
}

TEST_F(ArrayCommandTest, MultiSortErrors) {
  auto pointersTo = [](const std::vector<std::string>& names) {
    CommandCall declare;
    declare.Var("p").Long(int32_t(names.size())).Run(CMD_ARRAY_POINTER);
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
    CommandCall call;
    call.Var("p").Var("d").Run(CMD_MULTI_SORT_ARRAY);
    EXPECT_EQ(LastRuntimeError, c.error);
    EXPECT_EQ(Numbers("a"), (std::vector<double>{2, 1}));
  }
  LastRuntimeError = 0;
  SetText("d", "no");
  CommandCall textDirections;
  textDirections.Var("p").Var("d").Run(CMD_MULTI_SORT_ARRAY);
  EXPECT_EQ(LastRuntimeError, 73);

  const struct {
    const char* what;
    void (*build)(CommandCall&);
    int16_t error;
  } byKeyword[] = {
      {"no criterion", [](CommandCall& c) { c.Var("a").Var("b"); }, 78},
      {"sizes differ", [](CommandCall& c) { c.Var("a").Keyword(kOpGreater).Var("three"); }, 74},
      {"not an array", [](CommandCall& c) { c.Var("a").Keyword(kOpGreater).Var("x"); }, 76},
      {"bad keyword", [](CommandCall& c) { c.Var("a").Keyword(kOpMultiply); }, 78},
      {"nothing", [](CommandCall&) {}, 52},
  };
  for (const auto& c : byKeyword) {
    SCOPED_TRACE(c.what);
    LastRuntimeError = 0;
    CommandCall call;
    c.build(call);
    call.Run(CMD_MULTI_SORT_ARRAY);
    EXPECT_EQ(LastRuntimeError, c.error);
    EXPECT_EQ(Numbers("a"), (std::vector<double>{2, 1}));
  }
}

TEST_F(ArrayCommandTest, CopyDuplicatesTheSourceOverAnyDestination) {
  CommandCall declare;
  declare.Var("t").Long(1).Run(CMD_ARRAY_TEXT);
  TaggedValue t = Get("t");
  TaggedValue e;
  MakeUndefinedValue(&e);
  SetValueText(&e, PStr("shared?"));
  SetArrayElement(&t, 1, -1, &e);
  ClearValue(&e);
  SetLongArray("dest", {1, 2, 3});
  CommandCall copy;
  copy.Var("t").Var("dest").Run(CMD_COPY_ARRAY);
  EXPECT_EQ(Texts("dest"), (std::vector<std::string>{"shared?"}));
  // The copy owns its texts: clearing the source leaves it intact.
  CommandCall again;
  again.Var("t").Long(0).Run(CMD_ARRAY_TEXT);
  EXPECT_EQ(Texts("dest"), (std::vector<std::string>{"shared?"}));
  // Onto itself: nothing is lost.
  CommandCall self;
  self.Var("dest").Var("dest").Run(CMD_COPY_ARRAY);
  EXPECT_EQ(Texts("dest"), (std::vector<std::string>{"shared?"}));

  SetLong("x", 1);
  CommandCall notArray;
  notArray.Var("x").Var("dest").Run(CMD_COPY_ARRAY);
  EXPECT_EQ(LastRuntimeError, 52);
  EXPECT_EQ(Texts("dest").size(), 1u);
}

}  // namespace
