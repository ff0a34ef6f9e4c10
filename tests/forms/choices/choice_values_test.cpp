// The choices of array-bound objects: element texts by kind and format,
// enabled choices, hierarchical list references, copying to element 0, the
// walk over selectable choices and the type-ahead search.
#include "forms/choices/choice_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/drawing/active_object_drawing.h"
#include "forms/lists/hlist.h"
#include "foundation/text/date_text.h"
#include "language/values/array_value.h"
#include "tests/forms/drawing/drawing_fixture.h"

namespace {

class ChoiceValuesTest : public DrawingTest {
 protected:
  void SetUp() override {
    // The date texts load the system's date resources once, for good.
    const DateRec date{1, 1, 2000};
    Str255 text;
    for (int16_t format = 0; format < 16; ++format) DateToText(&date, text, format);
    DrawingTest::SetUp();
  }
  void TearDown() override {
    std::memset(TypeAheadText, 0, sizeof TypeAheadText);
    DrawingTest::TearDown();
  }
  // The choice's text as a string; "<none>" when GetChoiceItemText says no.
  std::string ChoiceText(Handle object, int16_t index, const TaggedValue* value, int32_t* picture = nullptr) {
    TaggedValue scratch;
    const uint8_t* text = nullptr;
    int16_t length = -7;
    const bool found = GetChoiceItemText(object, index, value, &scratch, &text, &length, picture);
    std::string s = found ? std::string(reinterpret_cast<const char*>(text), size_t(length)) : "<none>";
    if (!found) {
      EXPECT_EQ(length, 0);
    }
    ClearValue(&scratch);
    return s;
  }
  // A text array variable of the texts (element 0 holds "zero").
  static TaggedValue TextArray(std::vector<std::string> texts) {
    TaggedValue array{};
    InitTextArray(&array);
    for (const std::string& t : texts) {
      Str255 p;
      SetP(p, t.c_str());
      ValueArrayAppendText(&array, p);
    }
    TaggedValue zero{};
    Str255 p;
    SetP(p, "zero");
    SetValueText(&zero, p);
    SetArrayElement(&array, 0, -1, &zero);
    ClearValue(&zero);
    return array;
  }
  static TaggedValue BooleanArray(std::vector<bool> bits) {
    TaggedValue array{};
    DeclareArray(&array, kTagBoolean, int32_t(bits.size()), true, 0);
    for (size_t i = 0; i < bits.size(); ++i) SetElementBit(&array, int32_t(i + 1), bits[i]);
    return array;
  }
  // A live hierarchical list of the texts, every item at the top level.
  static void FillList(HList* list, std::vector<std::string> texts) {
    HListInit(list, 0, 255);
    int32_t picture = 0x10000;
    for (const std::string& t : texts) {
      Str255 p;
      SetP(p, t.c_str());
      Handle item = HListAppendItem(list, p, 0, 0, 0, 0, 0, 0, 0, &list->firstItem, &list->lastItem);
      HItem(item)->pictureRef = ++picture;
    }
    HListRebuildRows(list);
  }
  Handle Choices(const char* format = nullptr) { return Active(kActivePopupMenu, Rect{0, 0, 20, 100}, "choice", format); }
};

TEST_F(ChoiceValuesTest, ElementsShowByTheirKindAndTheObjectsFormat) {
  struct Case {
    const char* name;
    uint8_t kind;
    const char* format;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"longint", kTagLongint, nullptr, "42"},
      {"integer", kTagInteger, nullptr, "42"},
      {"real", kTagReal, nullptr, "42"},
      {"real formatted", kTagReal, "###0.00", "42.00"},
      {"longint formatted", kTagLongint, "0000", "0042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TaggedValue array{};
    ASSERT_TRUE(DeclareArray(&array, c.kind, 2, true, 0));
    TaggedValue n{};
    MakeLongintValue(&n, 42);
    ASSERT_EQ(SetArrayElement(&array, 2, -1, &n), 0);
    EXPECT_EQ(ChoiceText(Choices(c.format), 2, &array), c.expected);
    EXPECT_EQ(ChoiceText(Choices(c.format), 3, &array), "<none>");
    ClearValue(&array);
  }
}

TEST_F(ChoiceValuesTest, DatesAndTimesTakeTheFormatNumberFromTheFormat) {
  TaggedValue dates{};
  ASSERT_TRUE(DeclareArray(&dates, kTagDate, 1, true, 0));
  TaggedValue date{};
  date.tag = kTagDate;
  SetValueDate(&date, DateRec{24, 12, 2026});
  ASSERT_EQ(SetArrayElement(&dates, 1, -1, &date), 0);
  // A first character below 32 is the number, else the format's length.
  const std::string four = ChoiceText(Choices("\x04"), 1, &dates);
  EXPECT_FALSE(four.empty());
  EXPECT_EQ(ChoiceText(Choices("abcd"), 1, &dates), four);
  EXPECT_NE(ChoiceText(Choices("\x01"), 1, &dates), four);
  ClearValue(&dates);

  TaggedValue times{};
  ASSERT_TRUE(DeclareArray(&times, kTagTimeArray, 1, true, 0));
  TaggedValue time{};
  MakeLongintValue(&time, 3 * 3600 + 25 * 60);
  time.tag = kTagTime;
  ASSERT_EQ(SetArrayElement(&times, 1, -1, &time), 0);
  // Time format numbers count modulo 8.
  EXPECT_EQ(ChoiceText(Choices("\x09"), 1, &times), ChoiceText(Choices("\x01"), 1, &times));
  EXPECT_NE(ChoiceText(Choices("\x02"), 1, &times), ChoiceText(Choices("\x01"), 1, &times));
  ClearValue(&times);
}

TEST_F(ChoiceValuesTest, TextElementsAreShownInPlaceWithoutFormatOrWithTheBang) {
  TaggedValue array = TextArray({"alpha", "", "abcdef"});
  for (const char* format : {static_cast<const char*>(nullptr), "!"}) {
    SCOPED_TRACE(format ? format : "no format");
    Handle object = Choices(format);
    TaggedValue scratch;
    const uint8_t* text = nullptr;
    int16_t length = 0;
    ASSERT_TRUE(GetChoiceItemText(object, 1, &array, &scratch, &text, &length, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), size_t(length)), "alpha");
    // In the element read, not in the shared buffer.
    EXPECT_NE(text, ChoiceTextBuffer + 1);
    ClearValue(&scratch);
    EXPECT_EQ(ChoiceText(object, 2, &array), "");
  }
  EXPECT_EQ(IsBangFormat(Choices("!")), true);
  EXPECT_EQ(IsBangFormat(Choices("!!")), false);
  EXPECT_EQ(IsBangFormat(Choices()), false);
  // Any other format goes through the alphanumeric format.
  EXPECT_EQ(ChoiceText(Choices("###-###"), 3, &array), "abc-def");
  ClearValue(&array);
}

// A text element longer than a PString: given whole in place, cut to 255
// characters wherever a PString receives it, to 80 under a format.
TEST_F(ChoiceValuesTest, ATextLongerThan255IsCutWhereAPStringTakesIt) {
  TaggedValue array = TextArray({"short", "x"});
  const std::string longText = "b" + std::string(399, 'q');
  TaggedValue element{};
  SetValueTextBytes(&element, longText.data(), int32_t(longText.size()));
  ASSERT_EQ(SetArrayElement(&array, 2, -1, &element), 0);
  ClearValue(&element);
  Handle plain = Choices();
  EXPECT_EQ(ChoiceText(plain, 2, &array), longText);
  EXPECT_EQ(ChoiceText(Choices("!"), 2, &array), longText);
  // 81 places: the formatted text is the first 80 characters.
  const std::string places(81, '#');
  EXPECT_EQ(ChoiceText(Choices(places.c_str()), 2, &array), longText.substr(0, 80));
  SetValueArrayCurrent(&array, 2);
  Str255 text;
  ASSERT_TRUE(CurrentChoiceItemText(plain, &array, text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), longText.substr(0, 255));
  SetP(TypeAheadText, "a");
  EXPECT_EQ(FindItemByPrefix(&array, plain), 2);  // "b..." sorts before "short"
  ClearValue(&array);
}

TEST_F(ChoiceValuesTest, IndexZeroIsElementZeroAndPastTheCountIsNoChoice) {
  TaggedValue array = TextArray({"one", "two"});
  Handle object = Choices();
  EXPECT_EQ(ChoiceText(object, 0, &array), "zero");
  EXPECT_EQ(ChoiceText(object, 2, &array), "two");
  EXPECT_EQ(ChoiceText(object, 3, &array), "<none>");
  EXPECT_EQ(ChoiceText(object, -1, &array), "<none>");
  TaggedValue text{};
  Str255 p;
  SetP(p, "not a list");
  SetValueText(&text, p);
  EXPECT_EQ(ChoiceText(object, 1, &text), "<none>");
  ClearValue(&text);
  ClearValue(&array);
}

TEST_F(ChoiceValuesTest, NumbersNameHierarchicalListsWhileTheyAreLive) {
  Handle object = Choices();
  // No list yet: every positive choice exists and is empty.
  const TaggedValue none = LongValue(0);
  EXPECT_EQ(ChoiceText(object, 1, &none), "");
  EXPECT_EQ(ChoiceText(object, 40, &none), "");
  EXPECT_EQ(ChoiceText(object, 0, &none), "<none>");

  HList list;
  FillList(&list, {"red", "a text longer than thirty-five characters", "blue"});
  const TaggedValue live = LongValue(int32_t(list.token));
  const TaggedValue asReal = RealValue(double(list.token));
  int32_t picture = 0;
  EXPECT_EQ(ChoiceText(object, 1, &live, &picture), "red");
  EXPECT_EQ(picture, 0x10001);
  EXPECT_EQ(ChoiceText(object, 2, &asReal), "a text longer than thirty-five char");  // 35 characters
  EXPECT_EQ(ChoiceText(object, 4, &live), "<none>");
  EXPECT_EQ(ChoiceText(object, 0, &live), "<none>");
  const uint32_t token = list.token;
  HListDispose(&list);
  const TaggedValue dead = LongValue(int32_t(token));
  EXPECT_EQ(ChoiceText(object, 1, &dead), "<none>");
}

TEST_F(ChoiceValuesTest, TheUnderscoreArrayEnablesChoicesByItsBits) {
  Handle object = Choices();
  TaggedValue choices = TextArray({"a", "b", "c", "d"});
  Set("choice", choices);
  TaggedValue value;
  EXPECT_TRUE(ReadObjectArray(object, &value));
  EXPECT_EQ(ValueArrayCount(&value), 4);

  TaggedValue enabled;
  EXPECT_FALSE(ReadEnabledArray(object, &enabled));
  for (int16_t i = 1; i <= 4; ++i) EXPECT_TRUE(IsChoiceEnabled(&enabled, i));

  Set("choice_", BooleanArray({true, false, true}));
  ASSERT_TRUE(ReadEnabledArray(object, &enabled));
  EXPECT_TRUE(IsChoiceEnabled(&enabled, 1));
  EXPECT_FALSE(IsChoiceEnabled(&enabled, 2));
  EXPECT_TRUE(IsChoiceEnabled(&enabled, 3));
  EXPECT_TRUE(IsChoiceEnabled(&enabled, 4));  // past its three elements

  // An underscore variable of another kind enables every choice.
  SetLong("choice_", 0);
  EXPECT_FALSE(ReadEnabledArray(object, &enabled));
  EXPECT_TRUE(IsChoiceEnabled(&enabled, 2));
  // Only arrays of choice kinds are choices.
  Set("choice", BooleanArray({true}));
  EXPECT_FALSE(ReadObjectArray(object, &value));
}

TEST_F(ChoiceValuesTest, ACopiedElementIsElementZerosOwn) {
  TaggedValue array{};
  ASSERT_TRUE(DeclareArray(&array, kTagPicture, 3, true, 0));
  Handle picture = BlackPicture(8, 4);
  const std::vector<uint8_t> pictureBytes = Bytes(picture);
  std::memcpy(ElementAddress(&array, 3), &picture, sizeof picture);
  Handle old = BlackPicture(2, 2);
  std::memcpy(ElementAddress(&array, 0), &old, sizeof old);  // freed by the copy

  CopyElementToFirst(&array, 3);
  CopyElementToFirst(&array, 0);  // over itself: nothing
  CopyElementToFirst(&array, 4);  // past the count: nothing
  Handle first = nullptr;
  std::memcpy(&first, ElementAddress(&array, 0), sizeof first);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, picture);
  ASSERT_EQ(ValueArrayDelete(&array, 3, 1), 0);  // frees element 3's picture
  EXPECT_EQ(Bytes(first), pictureBytes);
  ClearValue(&array);

  // Texts likewise: the array frees both without sharing a handle.
  TaggedValue texts = TextArray({"one", "two"});
  CopyElementToFirst(&texts, 2);
  EXPECT_EQ(ChoiceText(Choices(), 0, &texts), "two");
  ASSERT_EQ(ValueArrayDelete(&texts, 2, 1), 0);
  EXPECT_EQ(ChoiceText(Choices(), 0, &texts), "two");
  ClearValue(&texts);

  TaggedValue numbers{};
  ASSERT_TRUE(DeclareArray(&numbers, kTagLongint, 2, true, 0));
  TaggedValue n = LongValue(7);
  SetArrayElement(&numbers, 2, -1, &n);
  CopyElementToFirst(&numbers, 2);
  EXPECT_EQ(ValueArrayGetNumber(&numbers, 0), 7);
  ClearValue(&numbers);
}

TEST_F(ChoiceValuesTest, SelectableChoicesSkipSeparatorsAndStopAtTheEnds) {
  Handle object = Choices();
  TaggedValue array = TextArray({"a", "-", "b", "-"});
  EXPECT_TRUE(IsSelectableItem(&array, object, 1));
  EXPECT_FALSE(IsSelectableItem(&array, object, 2));
  EXPECT_FALSE(IsSelectableItem(&array, object, 5));
  struct Case {
    int16_t from, step, expected;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 3}, {3, -1, 1}, {4, 1, 4}, {3, 1, 4}, {1, -1, 1}, {0, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.step);
    EXPECT_EQ(NextSelectableItem(object, &array, c.step, c.from), c.expected);
  }
  ClearValue(&array);
}

TEST_F(ChoiceValuesTest, TypedTextSelectsTheFirstChoiceSortingAfterIt) {
  Handle object = Choices();
  TaggedValue array = TextArray({"plum", "Pear", "pe", "apple", "peach"});
  struct Case {
    const char* typed;
    int16_t expected;
  };
  for (const Case& c : std::vector<Case>{{"p", 3}, {"pe", 5}, {"pea", 5}, {"pear", 1}, {"zz", 0}, {"", 4}}) {
    SCOPED_TRACE(c.typed);
    SetP(TypeAheadText, c.typed);
    EXPECT_EQ(FindItemByPrefix(&array, object), c.expected);
  }
  ClearValue(&array);

  HList list;
  FillList(&list, {"pear"});
  const TaggedValue live = LongValue(int32_t(list.token));
  SetP(TypeAheadText, "p");
  EXPECT_EQ(FindItemByPrefix(&live, object), 0);
  HListDispose(&list);
}

TEST_F(ChoiceValuesTest, TheDrawingShowsTheCurrentChoice) {
  const ActiveObjectRunTimeDrawing before = CurrentActiveObjectRunTimeDrawing();
  InstallChoiceItemTextDrawing();
  const ActiveObjectRunTimeDrawing drawing = CurrentActiveObjectRunTimeDrawing();
  ASSERT_NE(drawing.choiceItemText, nullptr);
  EXPECT_EQ(drawing.drawOwnType, before.drawOwnType);
  TaggedValue array = TextArray({"one", "two"});
  Str255 text;
  EXPECT_FALSE(drawing.choiceItemText(Choices(), &array, text));
  SetValueArrayCurrent(&array, 2);
  ASSERT_TRUE(drawing.choiceItemText(Choices(), &array, text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "two");
  ClearValue(&array);
  HList list;
  FillList(&list, {"red", "blue"});
  const TaggedValue live = LongValue(int32_t(list.token));
  EXPECT_FALSE(drawing.choiceItemText(Choices(), &live, text));  // no current item
  list.currentRow = 2;
  ASSERT_TRUE(drawing.choiceItemText(Choices(), &live, text));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "blue");
  HListDispose(&list);
  InstallActiveObjectRunTimeDrawing(&before);
}

}  // namespace
