// A closed drop-down, pop-up menu or combo box: its keys and type-ahead, the
// wheel steps, the pop-up menu built from the array, the combo box's text and
// arrow, and the closed objects drawn (golden image).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/entry/entry_area.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/menu_responder.h"
#include "platform/tbx/text_edit.h"
#include "tests/forms/dropdowns/drop_down_fixture.h"

namespace {

// Elements count from 1, so "pe" is 2, the separator is 5 and "zebra" is 6. "pe" comes before
// "peach" because the type-ahead cases need a text that is also the beginning of the next one.
const std::vector<std::string> kFruit = {"apple", "pe", "peach", "pear", "-", "zebra"};

class DropDownObject : public DropDownTest {
 public:
  // A Rect is top, left, bottom, right, so this object is 20 pixels high, 150 wide and ends at
  // 170; the arrow and text numbers further down are worked out from these edges.
  Handle Closed(uint8_t type = 21, int16_t look = 1) { return DropDown(type, Rect{10, 20, 30, 170}, "choice", look); }
};

// The type-ahead results fit one rule: take the first element that sorts after the typed letters.
// "p" gives "pe" (2); "pe" equals element 2 and is not after it, so it gives "peach" (3); "e"
// alone gives "pe" again; "zz" has nothing after it and leaves no choice (0).
TEST_F(DropDownObject, KeysStepAndTypeAheadOverTheChoices) {
  struct Case {
    const char* name;
    int16_t current;
    std::vector<std::pair<uint8_t, uint32_t>> keys;  // character, ticks after the start
    uint8_t used;
    int16_t after;
  } cases[] = {
      {"down arrow", 1, {{31, 0}}, 1, 2},
      {"right arrow", 1, {{29, 0}}, 1, 2},
      {"down passes over the separator", 4, {{31, 0}}, 1, 6},
      {"up from the first stays", 1, {{30, 0}}, 1, 1},
      {"left arrow", 3, {{28, 0}}, 1, 2},
      {"backspace is not used", 3, {{8, 0}}, 0, 3},
      {"delete is not used", 3, {{127, 0}}, 0, 3},
      {"p then e within 45 ticks passes over pe", 1, {{'p', 0}, {'e', 45}}, 1, 3},
      {"a pause over 45 ticks restarts", 1, {{'p', 0}, {'e', 46}}, 1, 2},
      {"z", 1, {{'z', 0}}, 1, 6},
      {"nothing after zz", 3, {{'z', 0}, {'z', 1}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTexts("choice", kFruit, c.current);
    Handle object = Closed();
    const uint32_t start = CurrentTicks() + 1000;
    uint8_t used = 0;
    for (const auto& [character, after] : c.keys) {
      const EventRecord key = KeyEvent(character, start + after);
      used = DropDownKey(object, &key);
    }
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(Current("choice"), c.after);
    Advance(100);
  }
}

TEST_F(DropDownObject, AComboBoxKeyStepCopiesTheChoiceToElementZero) {
  SetTexts("choice", kFruit, 1);
  // Type 25 keeps its own text in element 0, apart from the choices. A step has to change both the
  // current element and that text, or the box would go on showing the old one.
  Handle object = Closed(25);
  const EventRecord key = KeyEvent(31, CurrentTicks());
  EXPECT_EQ(DropDownKey(object, &key), 1);
  EXPECT_EQ(Current("choice"), 2);
  EXPECT_EQ(Element("choice", 0), "pe");
}

// The two directions end differently: a step up that finds only a separator falls back to 0, no
// choice, while a step down from the last element keeps it.
TEST_F(DropDownObject, WheelStepsMoveToTheNearestSelectableChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> texts;
    int16_t current;
    bool up;
    int16_t after;
  } cases[] = {
      {"up on the first changes nothing", kFruit, 1, true, 1},
      {"up with no choice changes nothing", kFruit, 0, true, 0},
      {"up", kFruit, 3, true, 2},
      {"up over a separator", {"one", "-", "three"}, 3, true, 1},
      {"up with only a separator above clears the choice", {"-", "two"}, 2, true, 0},
      {"down over a separator", kFruit, 4, false, 6},
      {"down on the last changes nothing", kFruit, 6, false, 6},
      {"down with no choice takes the first", kFruit, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTexts("choice", c.texts, c.current);
    Handle object = Closed();
    // The steps take no arguments and work on the state this call sets up, so it has to come
    // first. After a step, the row and the array's current element must agree again.
    PrepareDropDownStep(object);
    EXPECT_EQ(DropObject, object);
    EXPECT_EQ(DropCurrentRow, c.current);
    EXPECT_EQ(DropRowCount, int16_t(c.texts.size()));
    c.up ? DropStepPrevious() : DropStepNext();
    EXPECT_EQ(Current("choice"), c.after);
    EXPECT_EQ(DropCurrentRow, c.after);
  }
}

// The largest array the steps count: a step down from its last choice has
// nowhere to go, and a step up from there reaches the one before.
TEST_F(DropDownObject, StepsFromTheLastOfTheLargestArrayStayInIt) {
  struct Case {
    bool up;
    int16_t after;
  } cases[] = {{false, INT16_MAX}, {true, INT16_MAX - 1}};
  // 32767 is the highest 16-bit position; one more, kept in that type, would wrap to -32768. The
  // step down therefore has to stay put, and the step up reaches 32766.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.up ? "up" : "down");
    TaggedValue array{};
    ASSERT_TRUE(DeclareArray(&array, kTagInteger, INT16_MAX, true, 0));
    SetValueArrayCurrent(&array, INT16_MAX);
    Set("choice", array);
    Handle object = Closed();
    PrepareDropDownStep(object);
    c.up ? DropStepPrevious() : DropStepNext();
    EXPECT_EQ(Current("choice"), c.after);
  }
}

TEST_F(DropDownObject, PrepareCountsRowsOfTheListHeight) {
  // Thirty elements with 12 current make both results differ from the array's own numbers: 120 /
  // 12 gives 10 rows, not 30, and the step goes from 0 to 1, not from 12 to 13.
  SetTexts("choice", Numbered(30), 12);
  Handle combo = Closed(25);
  PrepareDropDownStep(combo);
  EXPECT_EQ(DropRowHeight, 12);
  EXPECT_EQ(DropRowCount, 10);   // 120 pixels
  EXPECT_EQ(DropCurrentRow, 0);  // a combo box starts from no choice
  DropStepNext();
  EXPECT_EQ(Current("choice"), 1);
}

TEST_F(DropDownObject, ThePopUpMenuShowsEveryTextAsItIs) {
  // In the classic menu item syntax a semicolon parts items, an opening parenthesis dims one and a
  // slash gives it a command key. The empty text has to keep its place too, or item 4 would no
  // longer be element 4.
  SetTexts("choice", {"a;b", "(dim", "x/y", "", "last"}, 2);
  Handle object = Closed(5);
  {
    MenuResponder responder;
    responder.ChoosePopUpItem(4);
    EXPECT_EQ(PopUpArrayMenu(object), 1);
    ASSERT_EQ(responder.Questions().size(), 1u);
    const MenuResponder::Asked& asked = responder.Questions().back();
    EXPECT_EQ(asked.itemCount, 5);  // one item per element, whatever its characters
    ASSERT_EQ(asked.marks.size(), 5u);
    EXPECT_EQ(asked.marks[1], 0x12);  // the current element checked
    EXPECT_EQ(asked.question.where.v, 10 + kFormTop);
    EXPECT_EQ(asked.question.where.h, 20 + kFormLeft);
  }
  EXPECT_EQ(Current("choice"), 4);
  EXPECT_EQ(FindMenuById(kArrayMenuId), nullptr);  // removed and disposed
  {
    MenuResponder responder;
    responder.ChoosePopUpItem(0);
    EXPECT_EQ(PopUpArrayMenu(object), 0);
  }
  EXPECT_EQ(Current("choice"), 4);
  SetTexts("choice", {}, 0);
  {
    MenuResponder responder;
    EXPECT_EQ(PopUpArrayMenu(object), 0);
    EXPECT_TRUE(responder.Questions().empty());
  }
}

// The menu holds at most 255 choices; a current element beyond them is
// not one of its items and marks none.
TEST_F(DropDownObject, ThePopUpMenuOfALargeArrayShowsItsFirst255Choices) {
  struct Case {
    int16_t current;
    int16_t marked;  // 0: no item marked
    int16_t choose, after;
  } cases[] = {{200, 200, 255, 255}, {280, 0, 0, 280}, {255, 255, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    SetTexts("choice", Numbered(300), c.current);
    Handle object = Closed(5);
    MenuResponder responder;
    responder.ChoosePopUpItem(c.choose);
    EXPECT_EQ(PopUpArrayMenu(object), c.choose > 0 ? 1 : 0);
    ASSERT_EQ(responder.Questions().size(), 1u);
    const MenuResponder::Asked& asked = responder.Questions().back();
    EXPECT_EQ(asked.itemCount, 255);
    // Marks count from 0 and items from 1. When marked is 0, no i + 1 can equal it, so the same
    // comparison demands that all 255 marks are clear.
    for (size_t i = 0; i < asked.marks.size(); ++i)
      EXPECT_EQ(asked.marks[i] != 0, int16_t(i + 1) == c.marked) << "item " << i + 1;
    EXPECT_EQ(Current("choice"), c.after);
  }
}

TEST_F(DropDownObject, ComboTextGoesToAndFromElementZero) {
  const Rect area{0, 0, 20, 140};
  TextEditRecord* editor = NewEntryArea(&area, 4, 10, 0, 0, 0, 0);
  ASSERT_NE(editor, nullptr);
  SetTexts("choice", {"red", "green"}, 1);
  Handle object = Closed(25);
  {
    TaggedValue array = Get("choice");
    // Element 0 becomes "green" although the array was set up with "red" as its current element,
    // so a load that read the current choice instead of element 0 would be noticed.
    CopyElementToFirst(&array, 2);
    Str255 n;
    SetP(n, "choice");
    SetProcessVariable(n, &array);  // the same handles: the old value is not freed
  }
  LoadComboEntryText(object, editor, nullptr);
  Str255 text;
  EnteredTextWithoutFilter(nullptr, editor, text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "green");

  // The typed text is converted to the array's kind: 3.6 rounds to 4, -2.5 rounds away from zero
  // to -3, and 99999 is held at 32767, the highest integer element.
  struct Case {
    uint8_t kind;
    int16_t stringLength;
    const char* typed;
    double number;     // numbers: the element
    const char* text;  // texts
  } cases[] = {
      {kTagReal, 0, "12.5", 12.5, nullptr},
      {kTagInteger, 0, "3.6", 4, nullptr},
      {kTagInteger, 0, "99999", 32767, nullptr},
      {kTagLongint, 0, "-2.5", -3, nullptr},
      {kTagText, 0, "blue", 0, "blue"},
      {kTagFixedString, 5, "turquoise", 0, "turqu"},  // cut to the element size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TaggedValue array{};
    ASSERT_TRUE(DeclareArray(&array, c.kind, 3, true, c.stringLength));
    Set("choice", array);
    ActiveData(object)->modified = 0;
    Str255 typed;
    SetP(typed, c.typed);
    FillEntryArea(typed + 1, typed[0], editor, nullptr);
    StoreComboEntryText(nullptr, editor, object);
    EXPECT_EQ(ActiveData(object)->modified, 1);
    TaggedValue stored = Get("choice");
    if (c.text) EXPECT_EQ(Element("choice", 0), c.text);
    else EXPECT_DOUBLE_EQ(ValueArrayGetNumber(&stored, 0), c.number);
    ActiveData(object)->modified = 0;
    // The flag marks a changed element, not a call. It has to stay 0 even where the conversion
    // altered what was typed, as with "3.6" stored as 4 or "turquoise" stored as "turqu".
    StoreComboEntryText(nullptr, editor, object);  // the same text again
    EXPECT_EQ(ActiveData(object)->modified, 0);
  }
  TextEditDispose(editor);
}

TEST_F(DropDownObject, TheArrowPartAndTheTextRectangle) {
  struct Case {
    uint8_t type;
    int16_t look;
    int16_t arrow;
  } cases[] = {{21, 3, 16}, {25, 3, 16}, {25, 4, 25}, {25, 5, 25}, {26, 5, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " look " << c.look);
    Handle object = Closed(c.type, c.look);
    FormOriginH = 5;  // the click is local to the window
    // With the origin at 5 the right edge is 170 + 5 = 175. For a 16-pixel arrow 159 and 174 hit,
    // while 158 and 175 miss: the left edge belongs to the part, the right edge does not.
    EXPECT_EQ(ComboArrowHit(object, nullptr, int16_t(175 - c.arrow)), 1);
    EXPECT_EQ(ComboArrowHit(object, nullptr, int16_t(174 - c.arrow)), 0);
    EXPECT_EQ(ComboArrowHit(object, nullptr, 174), 1);
    EXPECT_EQ(ComboArrowHit(object, nullptr, 175), 0);
    FormOriginH = 0;
    Rect text;
    // The text is set in by 2 pixels on each side and also gives up the arrow's width: its right
    // edge is 170 - 2 - 16 = 152, or 143 with the 25-pixel arrow.
    ComboTextRect(object, &text);
    EXPECT_EQ(text.top, 12);
    EXPECT_EQ(text.left, 22);
    EXPECT_EQ(text.bottom, 28);
    EXPECT_EQ(text.right, 168 - c.arrow);
  }
}

TEST_F(DropDownObject, ClosedObjectsShowTheirChoice) {
  SetTexts("choice", {"Monday", "Tuesday", "A choice far too long for the object"}, 2);
  SetTexts("long", {"A choice far too long for the object"}, 1);
  TaggedValue combo{};
  InitTextArray(&combo);
  Str255 p;
  SetP(p, "typed");
  ValueArrayAppendText(&combo, p);
  {
    // A combo box takes its text from element 0, which appending does not fill: the append above
    // made element 1.
    TaggedValue zero{};
    SetValueText(&zero, p);
    SetArrayElement(&combo, 0, -1, &zero);
    ClearValue(&zero);
  }
  Set("combo", combo);
  Handle list = DropDown(21, Rect{10, 10, 30, 150}, "choice", 3);
  Handle cut = DropDown(21, Rect{40, 10, 60, 150}, "long", 3);
  Handle classicCombo = DropDown(25, Rect{70, 10, 90, 150}, "combo", 3);
  Handle lookCombo = DropDown(25, Rect{100, 10, 120, 150}, "combo", 5);
  Handle right = DropDown(26, Rect{130, 10, 150, 150}, "choice", 2);
  ActiveData(right)->justification = 9;
  Handle focused = DropDown(26, Rect{160, 10, 180, 150}, "choice", 2);
  form_.entryObject = focused;
  Handle bang = DropDown(21, Rect{190, 10, 210, 150}, "choice", 3, "!");
  for (Handle object : {list, cut, classicCombo, lookCombo, right, focused, bang}) DrawDropDownObject(object, nullptr);
  form_.entryObject = nullptr;
  EXPECT_TRUE(testkit::MatchesGolden(*PortSurface(&window_->port),
                                     (std::filesystem::path(__FILE__).parent_path() / "golden").string(),
                                     QZ_FORMS_IMAGES, "drop_down_closed", testkit::GoldenOptions{8, 40}));
}

}  // namespace
