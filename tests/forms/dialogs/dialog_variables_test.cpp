// Dialog variables and objects by name: reads over every value tag, the
// array setters, the fillers, and the object walks (showing, enabling,
// rectangles) on a small two-page form made in the test.
#include "forms/dialogs/dialog_variables.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "forms/dialogs/dialog_objects.h"
#include "forms/lists/hlist.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"

namespace dialog_variables_test {

// Byte 0 holds the length and there is no terminator, so the string is built from pointer and
// count; zero bytes inside the text would survive.
std::string Text(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// Builds the length-prefixed form the dialog calls take. The length is one byte, so pass at most
// 255 characters: 300 would be stored as 44 with all 300 characters behind it. A pointer from
// PS(...).data() lasts only until the end of the statement; keep the vector if the pointer is
// needed longer.
std::vector<uint8_t> PS(const std::string& s) {
  std::vector<uint8_t> out(1, uint8_t(s.size()));
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

// Makes an object with two names, since some calls look objects up by object name and others by
// variable name. The caller owns the handle. The pointer v goes into the handle's block, so
// nothing that allocates or resizes should come between taking it and the last write.
Handle ActiveObject(const char* objectName, const char* variable, Rect rect) {
  Handle h = NewVariableObject(nullptr);
  VariableObject* v = ObjectAs<VariableObject>(h);
  v->head.name[0] = uint8_t(std::strlen(objectName));
  std::memcpy(v->head.name + 1, objectName, v->head.name[0]);
  v->variableName[0] = uint8_t(std::strlen(variable));
  std::memcpy(v->variableName + 1, variable, v->variableName[0]);
  v->head.rect = rect;
  return h;
}

}  // namespace dialog_variables_test

using namespace dialog_variables_test;

// Gives a test an empty dialog record and checks at the end that as many handles are live as
// before it. A test that needs objects calls MakeForm itself; the others work on variables alone.
// Whatever else a test allocates it must free or hand over before it returns, or the check in
// TearDown fails.
class DialogVariables : public ::testing::Test {
 protected:
  // The count is taken before DlgNew, so the record's own handles are part of the balance too.
  void SetUp() override {
    handles_ = LiveHandleCount();
    dialog_ = DlgNew();
  }
  // The form goes first, and DisposeForm clears formHeader, so DlgFreeRecord gets a record without
  // a form. The handle count can be compared only after both.
  void TearDown() override {
    if (dialog_->formHeader) DisposeForm();
    DlgFreeRecord(dialog_);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  // Page 0: "bOK" (vOK) and "bCancel" (vCancel); page 1: "fName" (vName).
  void MakeForm() {
    // pageCount is 1 although two entries are filled below: page 0 is not counted, so page 1 is
    // the last one and page 2 does not exist.
    Handle header = NewFormHeader(1);
    ObjectAs<FormHeader>(header)->pageCount = 1;
    // Rect is top, left, bottom, right: this button is 20 high and 70 wide.
    Handle ok = ActiveObject("bOK", "vOK", Rect{10, 10, 30, 80});
    Handle cancel = ActiveObject("bCancel", "vCancel", Rect{10, 90, 30, 160});
    Handle name = ActiveObject("fName", "vName", Rect{40, 10, 60, 200});
    // Objects of a page are chained through next, and the page entry holds the first and the last
    // of the chain. On page 1 the single field is both.
    ObjectHead(ok)->next = BitsFromHandle(cancel);
    ObjectAs<FormHeader>(header)->pages[0] = FormPageEntry{BitsFromHandle(ok), BitsFromHandle(cancel)};
    ObjectAs<FormHeader>(header)->pages[1] = FormPageEntry{BitsFromHandle(name), BitsFromHandle(name)};
    dialog_->formHeader = header;
    objects_ = {ok, cancel, name};
  }
  // Goes by objects_, not by the page chains, so an object that a test links into a page itself
  // has to be freed by that test. The options handle is stored as bits inside the object and must
  // be freed before it; zero bits mean the object has none.
  void DisposeForm() {
    for (Handle h : objects_) {
      if (Handle options = HandleFromBits(ObjectAs<VariableObject>(h)->options)) FreeHandle(options);
      FreeHandle(h);
    }
    FreeHandle(dialog_->formHeader);
    dialog_->formHeader = nullptr;
  }
  // Looks through the handle at each call and returns a copy, so a rectangle saved before a call
  // can be compared with the one after it.
  Rect RectOf(int i) { return ObjectHead(objects_[size_t(i)])->rect; }
  // Fills the array by appending (element -1), then selects an element by changing the value read
  // back and storing it again. A current of 0 selects none of the texts.
  void SetTextArray(const char* name, std::vector<std::string> texts, int16_t current) {
    DlgNewTextArray(dialog_, name);
    for (const std::string& t : texts) DlgArraySetText(dialog_, name, -1, PS(t).data());
    TaggedValue v;
    DlgGetValue(dialog_, name, &v);
    SetValueArrayCurrent(&v, current);
    DlgSetValue(dialog_, name, &v, false);
  }

  DialogRecord* dialog_ = nullptr;
  std::vector<Handle> objects_;
  int32_t handles_ = 0;
};

// Stores one variable of each kind, then runs all the getters over all the names. A getter asked
// for a kind the variable does not hold gives zero or an empty text; arrays answer with their
// selected element.
TEST_F(DialogVariables, ReadsOverEveryValueTag) {
  TaggedValue v;
  // A negative fraction tells truncation from rounding down: -2.7 has to read as the long -2, not
  // -3.
  MakeRealValue(&v, -2.7);
  DlgSetValue(dialog_, "vReal", &v, true);
  DlgSetLong(dialog_, "vLong", 7);
  DlgSetText(dialog_, "vText", PS("abc").data());
  SetTextArray("aText", {"one", "two", "three"}, 2);
  // The declared length is 3, so "abcdef" reads back as "abc". Setting the long 1 afterwards
  // selects element 1; without it there would be no selected text to read.
  DlgNewStringArray(dialog_, "aFixed", 3);
  DlgArraySetText(dialog_, "aFixed", -1, PS("abcdef").data());
  DlgSetLong(dialog_, "aFixed", 1);
  MakeFixedStringValue(&v, PS("fix").data(), 10);
  DlgSetValue(dialog_, "vFixed", &v, true);
  const DateRec date{4, 5, 2026};
  DlgSetDate(dialog_, "vDate", &date);
  DlgSetTime(dialog_, "vTime", 3600);
  MakeRealValue(&v, 1e12);
  DlgSetValue(dialog_, "vHuge", &v, true);
  MakeRealValue(&v, -3e9);
  DlgSetValue(dialog_, "vLow", &v, true);

  struct Case {
    const char* name;
    int32_t asLong;
    double asReal;
    std::string asText;
    int32_t asTime;
    bool isDate;
  } cases[] = {
      {"vReal", -2, -2.7, "", 0, false},
      {"vLong", 7, 7.0, "", 0, false},
      {"vText", 0, 0.0, "abc", 0, false},
      {"aText", 2, 0.0, "two", 0, false},  // the selected element
      {"aFixed", 1, 0.0, "abc", 0, false},  // at most the declared length
      {"vFixed", 0, 0.0, "fix", 0, false},
      {"vDate", 0, 0.0, "", 0, true},
      {"vTime", 0, 0.0, "", 3600, false},
      // Outside the 32-bit range: the language's out-of-range number.
      {"vHuge", INT32_MIN, 1e12, "", 0, false},
      {"vLow", INT32_MIN, -3e9, "", 0, false},
      {"vMissing", 0, 0.0, "", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DlgGetLong(dialog_, c.name), c.asLong) << c.name;
    // Starts from a value no case expects, so a getter that leaves its output alone on a missing
    // or unsuitable variable fails. The date below starts at 1, 1, 1 for the same reason.
    double real = 99;
    DlgGetReal(dialog_, c.name, &real);
    EXPECT_EQ(real, c.asReal) << c.name;
    Str255 text;
    DlgGetText(dialog_, c.name, text);
    EXPECT_EQ(Text(text), c.asText) << c.name;
    // The handle belongs to the caller and is freed below. Null is accepted as an empty text;
    // otherwise the length is the handle's size, with no length byte in front.
    Handle h = DlgGetTextHandle(dialog_, c.name);
    EXPECT_EQ(h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(), c.asText) << c.name;
    if (h) FreeHandle(h);
    EXPECT_EQ(DlgGetTime(dialog_, c.name), c.asTime) << c.name;
    DateRec d{1, 1, 1};
    DlgGetDate(dialog_, c.name, &d);
    EXPECT_EQ(d.year, c.isDate ? 2026 : 0) << c.name;
  }
  // A read of a missing name creates nothing; a write creates it.
  TaggedValue missing;
  DlgGetValue(dialog_, "vMissing", &missing);
  EXPECT_EQ(missing.tag, kTagUndefined);
  // Ten names were written above. The getters also ran on "vMissing", so an eleventh entry would
  // mean that a read had created it.
  EXPECT_EQ(dialog_->variables.count, 10);
}

TEST_F(DialogVariables, SettersReplaceTheOldValueAndArraysKeepTheirContents) {
  DlgSetText(dialog_, "v", PS("a first text").data());
  DlgSetText(dialog_, "v", PS("a second").data());  // the first is released
  // DlgSetTextHandle takes ownership, so the test must not free h; the handle count in TearDown
  // would show both a leak and a missing release. A null handle stores an empty text.
  Handle h = AllocHandle(3);
  std::memcpy(*h, "xyz", 3);
  DlgSetTextHandle(dialog_, "v", h);  // taken over
  Str255 text;
  DlgGetText(dialog_, "v", text);
  EXPECT_EQ(Text(text), "xyz");
  DlgSetTextHandle(dialog_, "v", nullptr);
  DlgGetText(dialog_, "v", text);
  EXPECT_EQ(Text(text), "");

  // On an array variable the number setters move the selection and leave tag and elements alone:
  // 1, then 2, then 1.9 cut to 1, which selects "one" again.
  SetTextArray("a", {"one", "two"}, 1);
  DlgSetLong(dialog_, "a", 2);
  DlgSetReal(dialog_, "a", 1.9);  // truncated
  TaggedValue array;
  DlgGetValue(dialog_, "a", &array);
  EXPECT_EQ(array.tag, kTagTextArray);
  EXPECT_EQ(ValueArrayCurrent(&array), 1);
  EXPECT_EQ(ValueArraySize(&array), 2);
  DlgGetText(dialog_, "a", text);
  EXPECT_EQ(Text(text), "one");
  DlgSetLong(dialog_, "a", 2);
  DlgGetText(dialog_, "a", text);
  EXPECT_EQ(Text(text), "two");
  DlgSetLong(dialog_, "a", 70000);  // the current element is a 16-bit number
  // The number is held to the 16-bit range, not cut to its low bits, which would give 4464. It is
  // not checked against the count either: this array has two elements.
  EXPECT_EQ(DlgGetLong(dialog_, "a"), 32767);
  // Reals no integer can hold: held to the ends; not a number is the lowest.
  DlgSetReal(dialog_, "a", 1e12);
  EXPECT_EQ(DlgGetLong(dialog_, "a"), 32767);
  DlgSetReal(dialog_, "a", std::nan(""));
  EXPECT_EQ(DlgGetLong(dialog_, "a"), -32768);
  // Longint elements follow the same rule with 32-bit ends: -1e300 is held to the lowest longint,
  // and not-a-number becomes that value too.
  DlgNewLongArray(dialog_, "big");
  DlgArraySetReal(dialog_, "big", -1, -1e300);
  DlgArraySetReal(dialog_, "big", -1, std::nan(""));
  TaggedValue big;
  DlgGetValue(dialog_, "big", &big);
  ASSERT_EQ(ValueArraySize(&big), 2);
  EXPECT_EQ(ValueArrayGetNumber(&big, 1), -2147483648.0);
  EXPECT_EQ(ValueArrayGetNumber(&big, 2), -2147483648.0);
}

// The cases build on one another: each starts from the array the one before it left, so their
// order matters.
TEST_F(DialogVariables, ArraySettersSetInsideTheCountAndAppendOutsideIt) {
  SetTextArray("a", {"one", "two"}, 0);
  struct Case {
    int32_t element;
    const char* text;
    std::vector<std::string> after;  // elements 1..count
  } cases[] = {
      {2, "TWO", {"one", "TWO"}},
      {3, "three", {"one", "TWO", "three"}},  // one past the count
      {9, "four", {"one", "TWO", "three", "four"}},
      {-1, "five", {"one", "TWO", "three", "four", "five"}},
      {0, "zero", {"one", "TWO", "three", "four", "five"}},  // element 0 is set, not appended
  };
  // An element past the count adds exactly one element and leaves no gap: 9 on an array of three
  // makes element 4. Element 0 lies outside 1..count, so its write does not show in the list read
  // back here.
  for (const Case& c : cases) {
    DlgArraySetText(dialog_, "a", c.element, PS(c.text).data());
    TaggedValue v;
    DlgGetValue(dialog_, "a", &v);
    std::vector<std::string> got;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 e;
      ValueArrayGetText(&v, i, 255, e);
      got.push_back(Text(e));
    }
    EXPECT_EQ(got, c.after) << c.element;
  }
  // Numbers convert to the array's type; reals are truncated for longints.
  DlgNewLongArray(dialog_, "n");
  // The array goes from {5} to {5, -2} to {8, -2}: two appends, then element 1 is replaced.
  DlgArraySetLong(dialog_, "n", -1, 5);
  DlgArraySetReal(dialog_, "n", -1, -2.7);
  DlgArraySetReal(dialog_, "n", 1, 8.9);
  TaggedValue n;
  DlgGetValue(dialog_, "n", &n);
  ASSERT_EQ(ValueArraySize(&n), 2);
  EXPECT_EQ(ValueArrayGetNumber(&n, 1), 8);
  EXPECT_EQ(ValueArrayGetNumber(&n, 2), -2);
  // The last argument is the element the search starts at, and a start of 0 still finds element 1.
  // Searching for 8 from element 2 gives -1, since the only 8 lies before it.
  EXPECT_EQ(ArrayFindLong(&n, -2, 1), 2);
  EXPECT_EQ(ArrayFindReal(&n, 8.5, 0), 1);  // 8.5 becomes the longint 8
  EXPECT_EQ(ArrayFindLong(&n, 8, 2), -1);
  // A number the element type cannot hold matches no element (1000000 is
  // 16960 once cut to 16 bits).
  TaggedValue shorts{};
  ASSERT_TRUE(NewArrayValue(&shorts, kTagIntegerArray, 0));
  ValueArrayAppendNumber(&shorts, 1);
  ValueArrayAppendNumber(&shorts, 16960);
  EXPECT_EQ(ArrayFindLong(&shorts, 16960, 1), 2);
  EXPECT_EQ(ArrayFindLong(&shorts, 1000000, 1), -1);
  EXPECT_EQ(ArrayFindReal(&shorts, 1e30, 1), -1);
  // This array was made by the test and is not a dialog variable, so nothing else would release
  // it.
  ClearValue(&shorts);
  // Text setters on a number array and anything on a non-array change nothing.
  DlgArraySetText(dialog_, "n", -1, PS("x").data());
  DlgSetText(dialog_, "t", PS("plain").data());
  DlgArraySetText(dialog_, "t", -1, PS("x").data());
  DlgArrayDelete(dialog_, "t", 1, 1);
  Str255 text;
  DlgGetText(dialog_, "t", text);
  EXPECT_EQ(Text(text), "plain");
  DlgGetValue(dialog_, "n", &n);
  EXPECT_EQ(ValueArraySize(&n), 2);
  // Deleting and finding texts ("@" in the searched text).
  DlgArrayDelete(dialog_, "a", 2, 2);
  // Deleting two elements from element 2 on takes out "TWO" and "three" and leaves {"one", "four",
  // "five"}; "fi@" then matches "five" at 3.
  TaggedValue a;
  DlgGetValue(dialog_, "a", &a);
  EXPECT_EQ(ValueArraySize(&a), 3);
  EXPECT_EQ(ArrayFindText(&a, PS("fi@").data(), 1), 3);
  EXPECT_EQ(ArrayFindText(&a, PS("nothing").data(), 1), -1);
}

TEST_F(DialogVariables, FillersBuildANewTextArray) {
  // Four lines of tab-separated cells with uneven widths. The empty third line yields no element
  // in any mode, and the last line counts although no line end follows it.
  const std::string text = "a\tb\tc\r\n1\t2\r\n\r\nx";
  struct Case {
    int16_t mode;
    std::vector<std::string> want;
  } cases[] = {
      {0, {"a\tb\tc", "1\t2", "x"}},
      {1, {"a", "1", "x"}},
      {2, {"a\t1\tx", "b\t2\t", "c\t\t"}},
      {3, {"a", "b", "c"}},
  };
  Handle h = AllocHandle(int32_t(text.size()));
  std::memcpy(*h, text.data(), text.size());
  // Mode 0 takes whole lines, 1 the first cell of each line, 2 the columns and 3 the cells of the
  // first line. In mode 2 a short line gives empty cells, so column 3 is "c" followed by two tabs.
  // Refilling the same name replaces the earlier array, and the source handle stays the caller's.
  for (const Case& c : cases) {
    DlgFillFromText(dialog_, "f", h, c.mode);
    TaggedValue v;
    DlgGetValue(dialog_, "f", &v);
    ASSERT_EQ(v.tag, kTagTextArray);
    std::vector<std::string> got;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) {
      Str255 e;
      ValueArrayGetText(&v, i, 255, e);
      got.push_back(Text(e));
    }
    EXPECT_EQ(got, c.want) << c.mode;
  }
  FreeHandle(h);
  // Elements are cut at 255 characters.
  const std::string line(300, 'q');
  h = AllocHandle(int32_t(line.size()));
  std::memcpy(*h, line.data(), line.size());
  DlgFillFromText(dialog_, "f", h, 0);
  FreeHandle(h);
  Str255 e;
  DlgSetLong(dialog_, "f", 1);
  DlgGetText(dialog_, "f", e);
  EXPECT_EQ(e[0], 255);
}

// A hidden object is shifted by -10000 in both directions and marked in runByte1. The mark makes
// repeated calls harmless: without it a second hide would shift to -20000, and a second show would
// push the object away from its place.
TEST_F(DialogVariables, HidingMovesAnObjectOffOnceAndShowingPutsItBack) {
  MakeForm();
  const Rect placed = RectOf(2);
  DlgShowObject(dialog_, "vName", false);
  DlgShowObject(dialog_, "vName", false);
  EXPECT_EQ(RectOf(2).left, placed.left - 10000);
  EXPECT_EQ(RectOf(2).bottom, placed.bottom - 10000);
  EXPECT_EQ(ObjectHead(objects_[2])->runByte1, 1);
  // The rectangle getter reports the shifted place while the object is hidden, here a top of 40 -
  // 10000 = -9960.
  Rect r;
  DlgGetVariableRect(dialog_, "vName", &r);
  EXPECT_EQ(r.top, placed.top - 10000);
  DlgShowObject(dialog_, "vName", true);
  DlgShowObject(dialog_, "vName", true);
  EXPECT_EQ(RectOf(2).left, placed.left);
  EXPECT_EQ(RectOf(2).top, placed.top);
  EXPECT_EQ(ObjectHead(objects_[2])->runByte1, 0);

  // "b@" reaches both buttons by object name, and not the field.
  DlgShowNamedObject(dialog_, "b@", false);
  EXPECT_EQ(ObjectHead(objects_[0])->runByte1, 1);
  EXPECT_EQ(ObjectHead(objects_[1])->runByte1, 1);
  EXPECT_EQ(ObjectHead(objects_[2])->runByte1, 0);
  // The field is already showing, so this also covers a pattern that meets hidden and shown
  // objects together; just the hidden ones may move.
  DlgShowObject(dialog_, "v@", true);  // by variable name, every page
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ObjectHead(objects_[size_t(i)])->runByte1, 0) << i;
  EXPECT_EQ(RectOf(1).left, 90);

  DlgGetObjectRect(dialog_, "bCancel", &r);
  EXPECT_EQ(r.left, 90);
  // r still holds the rectangle of "bCancel", whose right is 160, so reading 0 shows that a name
  // without an object clears the output.
  DlgGetObjectRect(dialog_, "none", &r);
  EXPECT_EQ(r.right, 0);
  const Rect moved{1, 2, 3, 4};
  DlgSetObjectRect(dialog_, "fName", &moved);
  EXPECT_EQ(RectOf(2).right, 4);
}

// No form is made here: the enabled state belongs to the variable, so the variable has to exist
// first. One without an entry counts as not enabled.
TEST_F(DialogVariables, EnablingFlipsTheVariablesDisabledBit) {
  DlgSetLong(dialog_, "vOK", 0);
  EXPECT_TRUE(DlgIsObjectEnabled(dialog_, "vOK"));
  DlgEnableObject(dialog_, "vOK", false);
  EXPECT_FALSE(DlgIsObjectEnabled(dialog_, "vOK"));
  DlgEnableObject(dialog_, "vOK", true);
  EXPECT_TRUE(DlgIsObjectEnabled(dialog_, "vOK"));
  DlgEnableObject(dialog_, "vNone", false);  // creates nothing
  EXPECT_FALSE(DlgIsObjectEnabled(dialog_, "vNone"));
  EXPECT_EQ(dialog_->variables.count, 1);
  // A table a running method has chosen does not hide the dialog's.
  VariableTable chosen{nullptr, 0};
  // The current table is shared state and points at a local here. It has to be put back before
  // this test ends, or later code would use a dead table.
  VariableTable* previous = SetCurrentVariableTable(&chosen);
  EXPECT_TRUE(DlgIsObjectEnabled(dialog_, "vOK"));
  DlgEnableObject(dialog_, "vOK", false);
  EXPECT_FALSE(DlgIsObjectEnabled(dialog_, "vOK"));
  SetCurrentVariableTable(previous);
  // Asked again with the earlier table back, to show that the change went into the dialog's own
  // table.
  EXPECT_FALSE(DlgIsObjectEnabled(dialog_, "vOK"));
}

// Types 0 and 1 are the enterable and the locked form of an entry field, and changing between them
// needs the object's options. A button has no such pair, so locking it disables its variable
// instead.
TEST_F(DialogVariables, EntryPropertiesFollowTheEntryType) {
  MakeForm();
  VariableObject* name = ObjectAs<VariableObject>(objects_[2]);
  name->displayType = 0;
  ObjectAs<VariableObject>(objects_[0])->displayType = 2;  // a button
  ObjectAs<VariableObject>(objects_[1])->displayType = 1;  // not enterable, no options
  DlgSetObjectFlag(dialog_, "vName", false);
  // The pointer is taken from the handle again after a call that changes the object, as the block
  // behind a handle can move.
  name = ObjectAs<VariableObject>(objects_[2]);
  EXPECT_EQ(name->displayType, 1);
  EXPECT_EQ(name->enterable, 0);
  EXPECT_NE(uint64_t(name->options), 0u);
  DlgSetObjectFlag(dialog_, "vCancel", true);  // left unchanged: no options
  EXPECT_EQ(ObjectAs<VariableObject>(objects_[1])->displayType, 1);
  EXPECT_EQ(uint64_t(ObjectAs<VariableObject>(objects_[1])->options), 0u);
  // This works for "vName" because locking it above gave it options, which "vCancel" still lacks.
  DlgSetObjectFlag(dialog_, "vName", true);
  EXPECT_EQ(ObjectAs<VariableObject>(objects_[2])->displayType, 0);

  // Locking page 1 locks its field; page 0's button is not on it.
  DlgSetLong(dialog_, "vOK", 0);
  // The last argument is true to lock and false to unlock. A locked field also gets the back
  // colour -2, and unlocking sets it to 0x00FFFFFF.
  DlgSetPageObjectsEnterable(dialog_, 1, true);
  name = ObjectAs<VariableObject>(objects_[2]);
  EXPECT_EQ(name->displayType, 1);
  EXPECT_EQ(int32_t(name->backColor), -2);
  EXPECT_TRUE(DlgIsObjectEnabled(dialog_, "vOK"));
  DlgSetPageObjectsEnterable(dialog_, 0, true);  // the button's variable is disabled
  EXPECT_FALSE(DlgIsObjectEnabled(dialog_, "vOK"));
  DlgSetPageObjectsEnterable(dialog_, 2, false);  // no such page: nothing
  EXPECT_EQ(ObjectAs<VariableObject>(objects_[2])->displayType, 1);
  DlgSetPageObjectsEnterable(dialog_, 1, false);
  EXPECT_EQ(int32_t(ObjectAs<VariableObject>(objects_[2])->backColor), 0x00FFFFFF);

  // Titles grow and shrink the record; formats and styles go to the options.
  DlgSetObjectTitle(dialog_, "vOK", PS("Continue").data());
  EXPECT_EQ(Text(ObjectAs<VariableObject>(objects_[0])->displayFormat), "Continue");
  DlgSetObjectTitle(dialog_, "vOK", PS("Go").data());
  // displayFormat ends the record, so the handle is just long enough for the title: one length
  // byte and two characters for "Go".
  EXPECT_EQ(HandleByteSize(objects_[0]), int32_t(offsetof(VariableObject, displayFormat)) + 3);
  // With false the name is an object name, with true a variable name.
  DlgSetObjectLabel(dialog_, "bCancel", false, PS("Stop").data());
  EXPECT_EQ(Text(ObjectAs<VariableObject>(objects_[1])->displayFormat), "Stop");
  DlgSetObjectFormat(dialog_, "vName", PS("###").data());
  Handle options = HandleFromBits(ObjectAs<VariableObject>(objects_[2])->options);
  EXPECT_EQ(Text(reinterpret_cast<ObjectOptions*>(*options)->longText), "###");
  const uint8_t setting[12] = {1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  DlgSetObjectStyle(dialog_, "vName", setting, false);
  options = HandleFromBits(ObjectAs<VariableObject>(objects_[2])->options);
  // The twelve bytes are copied unchanged to the place starting at rangeMax. The comparison runs
  // over the fields behind it as well, so their order and packing in ObjectOptions matter.
  EXPECT_EQ(std::memcmp(&reinterpret_cast<ObjectOptions*>(*options)->rangeMax, setting, 12), 0);
}

// Two numbers are stored in two places: the first in a variable named after the object's with "#"
// added, the second in the area itself. The variable is written even when the object is no package
// area and the call returns false.
TEST_F(DialogVariables, ListReferencesGoToPackageAreas) {
  MakeForm();
  ObjectAs<VariableObject>(objects_[2])->displayType = 11;
  EXPECT_TRUE(DlgSetListReference(dialog_, "vName", 4, 77));
  EXPECT_EQ(DlgGetListReference(dialog_, "vName"), 77);
  EXPECT_EQ(DlgGetLong(dialog_, "vName#"), 4);
  EXPECT_FALSE(DlgSetListReference(dialog_, "vOK", 5, 78));  // no package area
  EXPECT_EQ(DlgGetListReference(dialog_, "vOK"), 0);
  EXPECT_EQ(DlgGetLong(dialog_, "vOK#"), 5);
  int32_t reference = -1;
  int16_t value = -1;
  Str255 text;
  // The outputs are reset on failure as well: reference goes from -1 to 0.
  EXPECT_FALSE(DlgGetListSelection(dialog_, "vName", &reference, &value, text));  // no list
  EXPECT_EQ(reference, 0);
}

// The variable holds the list's token, a number, not a pointer. The list itself is a local that
// the test owns.
TEST_F(DialogVariables, TheSelectedRowOfAListVariable) {
  HList list;
  HListInit(&list, 0, 255);
  for (const char* text : {"Ann", "Bob"}) {
    // Value and reference both come from the first letter, so a mixed-up row or field shows: "Bob"
    // has value 66 and reference 1066.
    Handle item = HListAppendItem(&list, PS(text).data(), int16_t(text[0]), 0, 0, 0, 0, 0, 0, &list.firstItem,
                                  &list.lastItem);
    HItem(item)->reference = 1000 + text[0];
  }
  // Rows are worked out from the items, so this must follow the appends before a row can be
  // selected. Rows count from 1.
  HListUpdateRows(&list);
  DlgSetLong(dialog_, "listpass", int32_t(list.token));
  int32_t reference = 0;
  int16_t value = 0;
  Str255 text;
  EXPECT_FALSE(DlgGetListSelection(dialog_, "listpass", &reference, &value, text));  // no row selected
  list.currentRow = 2;
  ASSERT_TRUE(DlgGetListSelection(dialog_, "listpass", &reference, &value, text));
  EXPECT_EQ(reference, 1000 + 'B');
  EXPECT_EQ(value, 'B');
  EXPECT_EQ(Text(text), "Bob");
  list.currentRow = 3;  // past the rows
  EXPECT_FALSE(DlgGetListSelection(dialog_, "listpass", &reference, &value, text));
  // The text still held "Bob" from the successful call, so a failed one has to empty it.
  EXPECT_EQ(Text(text), "");
  HListDispose(&list);
  // The variable still holds the token of the disposed list. The token no longer leads to a list,
  // so the call returns false.
  EXPECT_FALSE(DlgGetListSelection(dialog_, "listpass", &reference, &value, text));  // a stale reference
}

// A list the dialog makes from texts and references, and gives back: the
// variable then holds 0; a list of the caller's is never disposed by it.
TEST_F(DialogVariables, AListMadeFromRowsIsTheDialogsUntilReleased) {
  const std::vector<std::string> names = {"Admin", "bea", "Designer"};
  std::vector<ConstStringPtr> rows;
  // Owns the bytes that rows points into. It must stay unchanged and alive until the second
  // DlgSetList, which uses the same pointers.
  std::vector<std::vector<uint8_t>> texts;
  for (const std::string& n : names) texts.push_back(PS(n.c_str()));
  for (const auto& t : texts) rows.push_back(t.data());
  const int32_t references[] = {2, -11, 1};
  DlgSetList(dialog_, "listpass", rows.data(), references, 3);
  HList* list = HListFromToken(uint32_t(DlgGetLong(dialog_, "listpass")));
  ASSERT_NE(list, nullptr);
  HListUpdateRows(list);
  EXPECT_EQ(list->rowCount, 3);
  list->currentRow = 2;
  int32_t reference = 0;
  int16_t value = 0;
  Str255 text;
  ASSERT_TRUE(DlgGetListSelection(dialog_, "listpass", &reference, &value, text));
  EXPECT_EQ(reference, -11);
  EXPECT_EQ(Text(text), "bea");
  // Saved now because the next DlgSetList disposes of the list, after which the pointer must not
  // be read.
  const uint32_t token = list->token;
  DlgSetList(dialog_, "listpass", rows.data(), references, 1);  // the first list goes
  EXPECT_EQ(HListFromToken(token), nullptr);
  DlgReleaseList(dialog_, "listpass");
  EXPECT_EQ(DlgGetLong(dialog_, "listpass"), 0);
  DlgReleaseList(dialog_, "listpass");  // nothing left: nothing happens

  // A list whose token was put in with DlgSetLong was not made by the dialog. Releasing must leave
  // it findable, and the test disposes of it.
  HList mine;
  HListInit(&mine, 0, 255);
  DlgSetLong(dialog_, "listpass", int32_t(mine.token));
  DlgReleaseList(dialog_, "listpass");
  EXPECT_EQ(HListFromToken(mine.token), &mine);
  HListDispose(&mine);
}

TEST_F(DialogVariables, FontsTextsAndRectanglesOfObjects) {
  MakeForm();
  DlgSetText(dialog_, "vName", PS("shown").data());
  DlgSetObjectFont(dialog_, "vName", 1, 22, 14, 8);
  const VariableObject* name = ObjectAs<VariableObject>(objects_[2]);
  EXPECT_EQ(int(name->fontNumber), 22);
  EXPECT_EQ(int(name->fontSize), 14);
  EXPECT_EQ(name->textStyle, 1);
  EXPECT_EQ(name->justification, 8);
  uint8_t style = 0, fourth = 0;
  int16_t font = 0, size = 0;
  DlgGetObjectFont(dialog_, "vName", &style, &font, &size, &fourth);
  EXPECT_EQ(font, 22);
  EXPECT_EQ(size, 14);
  // Here the objects' variable names are the patterns: "v@" matches none
  // of them, and an object named by a pattern matches the given name.
  font = -1;
  // font starts at -1 and must stay so: when no object matches, the getter does not write it.
  DlgGetObjectFont(dialog_, "v@", &style, &font, &size, &fourth);
  EXPECT_EQ(font, -1);
  // Renames the variable of the first button to the pattern "v@": length 2, then the two
  // characters. Any name starting with "v" now matches it, so "vAnything" finds font 5.
  ObjectAs<VariableObject>(objects_[0])->variableName[0] = 2;
  std::memcpy(ObjectAs<VariableObject>(objects_[0])->variableName + 1, "v@", 2);
  ObjectAs<VariableObject>(objects_[0])->fontNumber = 5;
  DlgGetObjectFont(dialog_, "vAnything", &style, &font, &size, &fourth);
  EXPECT_EQ(font, 5);

  // Every object of the name the bound object has gets the rectangle.
  const Rect moved{100, 100, 120, 180};
  DlgSetVariableObjectRect(dialog_, "vName", &moved);
  EXPECT_EQ(RectOf(2).left, 100);
  EXPECT_EQ(RectOf(2).right, 180);
  DlgSetObjectRect(dialog_, "b@", &moved);
  EXPECT_EQ(RectOf(0).top, 100);
  EXPECT_EQ(RectOf(1).top, 100);
}

TEST_F(DialogVariables, PictureArraysCopyWhatTheyAreGiven) {
  DlgNewPictureArray(dialog_, "aPictures");
  Handle picture = AllocHandle(10);
  std::memset(*picture, 7, 10);
  // The array keeps its own copy. That is why the same handle can be given twice and freed
  // straight afterwards. One append and one replacement leave a single element.
  DlgArraySetPicture(dialog_, "aPictures", -1, picture);
  DlgArraySetPicture(dialog_, "aPictures", 1, picture);  // replaces element 1
  FreeHandle(picture);  // still the caller's
  const int16_t ids[] = {32000, 32001};  // no such pictures: nothing appended
  DlgArrayAppendPictures(dialog_, "aPictures", 2, ids);
  TaggedValue v;
  DlgGetValue(dialog_, "aPictures", &v);
  EXPECT_EQ(v.tag, kTagPictureArray);
  EXPECT_EQ(ValueArraySize(&v), 1);
  // The array helpers by value tag.
  TaggedValue array;
  MakeUndefinedValue(&array);
  ASSERT_TRUE(NewArrayValue(&array, kTagTextArray, 0));
  TaggedValue item;
  MakeUndefinedValue(&item);
  SetValueText(&item, PS("x").data());
  EXPECT_TRUE(ArrayAppendValue(&array, &item));
  // The appended text stays the caller's, so it is cleared here before item is used for a number.
  ClearValue(&item);
  MakeLongintValue(&item, 3);
  EXPECT_FALSE(ArrayAppendValue(&array, &item));  // a number is no text
  MakeUndefinedValue(&item);
  EXPECT_FALSE(ArrayAppendValue(&array, &item));  // no undefined values
  EXPECT_EQ(ValueArraySize(&array), 1);
  ClearValue(&array);
  ASSERT_TRUE(NewArrayValue(&array, kTagLongintArray, 0));
  // Kinds of number may mix: a real is accepted by a longint array, while a text array refused the
  // longint above.
  MakeRealValue(&item, 2.0);
  EXPECT_TRUE(ArrayAppendValue(&array, &item));
  EXPECT_EQ(ValueArrayGetNumber(&array, 1), 2);
  ClearValue(&array);
}

TEST_F(DialogVariables, StaticTextsTakeLabelsAndEvaluateTheirReferencesAgain) {
  MakeForm();
  // The label is not in objects_, so DisposeForm does not free it; the end of this test does.
  Handle label = NewTextObject(kObjText);
  ObjectHead(label)->name[0] = 6;
  std::memcpy(ObjectHead(label)->name + 1, "tTitle", 6);
  const std::string designed = "Hi <vName>!";
  Handle text = AllocHandle(int32_t(designed.size()));
  std::memcpy(*text, designed.data(), designed.size());
  // Static text is kept as bare characters in its own handle with the length beside it, unlike the
  // length-prefixed names.
  ObjectAs<TextObject>(label)->text = BitsFromHandle(text);
  ObjectAs<TextObject>(label)->textLength = int16_t(designed.size());
  // Both links are needed: next puts the label behind "bCancel" in the chain of page 0, and the
  // page entry must name it as the last object.
  ObjectHead(objects_[1])->next = BitsFromHandle(label);
  ObjectAs<FormHeader>(dialog_->formHeader)->pages[0].last = BitsFromHandle(label);
  // Fetches handle and length anew at each call, since a refresh or a new label may replace the
  // text.
  auto shown = [&] {
    Handle t = HandleFromBits(ObjectAs<TextObject>(label)->text);
    return std::string(*t, size_t(ObjectAs<TextObject>(label)->textLength));
  };

  DlgSetText(dialog_, "vName", PS("Ann").data());
  DlgRefreshStaticText(dialog_, "tTitle");
  EXPECT_EQ(shown(), "Hi Ann!");
  DlgSetText(dialog_, "vName", PS("Bob").data());
  DlgRefreshStaticText(dialog_, "tTitle");  // from the designed text again
  // Had the second refresh started from "Hi Ann!", there would be no reference left to evaluate
  // and the text would still say Ann.
  EXPECT_EQ(shown(), "Hi Bob!");
  DlgSetObjectLabel(dialog_, "tTitle", false, PS("Plain").data());
  EXPECT_EQ(shown(), "Plain");
  DlgSetObjectLabel(dialog_, "vName", true, PS("Field title").data());  // an active object: its title
  EXPECT_EQ(Text(ObjectAs<VariableObject>(objects_[2])->displayFormat), "Field title");

  // Back to the designed text before the record goes.
  int16_t length = 0;
  // Hands the saved designed text to the test, or null if there is none. The shown text is a
  // handle of its own and must be freed while the label can still be read. The chain of page 0
  // keeps pointing at the label afterwards, so no call that walks the page may follow.
  Handle source = TakeSavedSourceText(label, &length);
  FreeHandle(HandleFromBits(ObjectAs<TextObject>(label)->text));
  if (source) FreeHandle(source);
  FreeHandle(label);
}
