#include "forms/drawing/active_object_drawing.h"

#include <gtest/gtest.h>

#include "forms/drawing/form_object_drawing.h"
#include "toolkit/looks/look_parts.h"
#include "toolkit/ports/port_geometry.h"
#include "forms/lists/hlist.h"
#include "forms/lists/hlist_display.h"
#include "language/values/array_value.h"
#include "platform/gfx/surface_compare.h"
#include "platform/testkit/golden_images.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "tests/forms/drawing/drawing_fixture.h"

namespace {

constexpr Rect kButton{20, 20, 40, 100};

// The references beside this file, made from the coordinates by
// golden/make_fixtures.py.
::testing::AssertionResult MatchesReference(const gfx::Surface& drawn, const char* name) {
  const std::string here = __FILE__;
  return testkit::MatchesGolden(drawn, here.substr(0, here.rfind('/')) + "/golden", QZ_FORMS_IMAGES, name);
}

class ActiveDrawing : public DrawingTest {
 protected:
  // The last part the look was handed for element `element`.
  const SeenPart* Last(int16_t element) {
    for (auto it = SeenParts().rbegin(); it != SeenParts().rend(); ++it)
      if (it->part.subKind == element) return &*it;
    return nullptr;
  }
};

TEST_F(ActiveDrawing, TheDefaultRingMovesToTheCurrentPushButton) {
  Handle push = Active(kActivePushButton, kButton, "bPush");
  Handle fallback = Active(kActiveDefaultButton, Rect{50, 20, 70, 100}, "bDefault");
  Handle check = Active(kActiveCheckBox, Rect{80, 20, 100, 100}, "cBox");
  struct Case {
    Handle current;
    bool pushRing, defaultRing;
  };
  const Case cases[] = {
      {nullptr, false, true},   // no current object: the default button rings
      {push, true, false},      // the push button is current: it takes the ring
      {fallback, false, true},  // the default button itself is current
      {check, false, true},     // another kind of object does not take it
  };
  for (const Case& c : cases) {
    SeenParts().clear();
    DrawActiveObject(push, c.current, false);
    DrawActiveObject(fallback, c.current, false);
    ASSERT_EQ(SeenParts().size(), 2u);
    const LookPart& p = SeenParts()[0].part;
    const LookPart& d = SeenParts()[1].part;
    EXPECT_EQ(p.subKind, kLookElementPushButton);
    EXPECT_EQ(p.kind, kLookDrawPart);
    EXPECT_EQ(p.bounds.left, kButton.left);
    EXPECT_EQ((p.state & kLookDefaultButton) != 0, c.pushRing);
    EXPECT_EQ((d.state & kLookDefaultButton) != 0, c.defaultRing);
    EXPECT_TRUE(p.state & kLookEnabled);
  }
}

TEST_F(ActiveDrawing, ButtonsShowFocusInAnActiveWindowAndLoseTheEnabledBitWhenDisabled) {
  Handle push = Active(kActivePushButton, kButton, "bPush");
  SetLong("bPush", 0);
  SetActiveStateWord(push, 1);
  DrawActiveObject(push, nullptr, false);
  EXPECT_TRUE(Last(kLookElementPushButton)->part.state & kLookFocused);
  window_.hilited = 0;
  DrawActiveObject(push, nullptr, false);
  EXPECT_FALSE(Last(kLookElementPushButton)->part.state & kLookFocused);
  Disable("bPush");
  DrawActiveObject(push, nullptr, false);
  EXPECT_FALSE(Last(kLookElementPushButton)->part.state & kLookEnabled);
  // The offset of a subform row moves the part with the object.
  SetFormDrawOffset(5, 7);
  DrawActiveObject(push, nullptr, false);
  SetFormDrawOffset(0, 0);
  EXPECT_EQ(Last(kLookElementPushButton)->part.bounds.top, kButton.top + 7);
  EXPECT_EQ(Last(kLookElementPushButton)->part.bounds.left, kButton.left + 5);
}

TEST_F(ActiveDrawing, CheckBoxAndRadioButtonValues) {
  Handle box = Active(kActiveCheckBox, kButton, "cBox");
  Handle radio = Active(kActiveRadioButton, Rect{50, 20, 70, 100}, "rRadio");
  struct Case {
    bool threeState;
    TaggedValue value;
    int16_t shown;
  };
  TaggedValue undefined{};
  undefined.tag = kTagUndefined;
  std::memset(undefined.payload, 0x5A, sizeof undefined.payload);  // stale bytes are not read
  TaggedValue eight{};
  eight.tag = kTagEightByte;
  SetValueEightByteLow(&eight, 3);
  SetValueEightByteHigh(&eight, 0);
  const Case cases[] = {
      // Three states: the value rounded, its low 16 bits, kept within 0 to 2.
      {true, RealValue(1.6), 2},   {true, RealValue(-1), 0}, {true, RealValue(7), 2},
      {true, LongValue(65537), 1}, {true, LongValue(1), 1},  {true, undefined, 0},
      // Two states: any number not zero is checked; an eight-byte number
      // needs both halves.
      {false, RealValue(0.0), 0},  {false, RealValue(0.25), 1}, {false, LongValue(3), 1},
      {false, eight, 0},           {false, undefined, 0},
  };
  for (const Case& c : cases) {
    for (Handle object : {box, radio}) {
      ActiveData(object)->typeByte1 = c.threeState ? 1 : 0;
      Set(object == box ? "cBox" : "rRadio", c.value);
      DrawActiveObject(object, nullptr, false);
      const int16_t element = object == box ? kLookElementCheckBox : kLookElementRadio;
      const SeenPart* seen = Last(element);
      ASSERT_NE(seen, nullptr);
      EXPECT_EQ(seen->part.value, c.shown) << int(c.value.tag) << " three-state " << c.threeState;
      EXPECT_EQ((seen->part.state & kLookThreeState) != 0, c.threeState);
    }
  }
}

TEST_F(ActiveDrawing, IndicatorsHandTheirValueAsARealAndLabelsAsFormat) {
  Handle bar = Active(12, Rect{20, 20, 40, 200}, "vBar", "0;100;10");
  Handle dial = Active(14, Rect{50, 20, 90, 100}, "vDial");
  SetLong("vBar", 40);
  DrawActiveObject(bar, nullptr, false);
  const SeenPart* seen = Last(kLookElementIndicator);
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->part.currentValue, 40.0);
  EXPECT_TRUE(seen->part.state & kLookValueSet);
  EXPECT_TRUE(seen->part.state & kLookEnabled);
  EXPECT_FALSE(seen->part.state & kLookFocused);
  EXPECT_EQ(seen->text, "0;100;10");
  // A value of no number kind: no number for the look, never stale bytes.
  SetText("vDial", "forty");
  Disable("vDial");
  DrawActiveObject(dial, nullptr, false);
  seen = Last(kLookElementIndicator + 2);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(seen->part.state & kLookValueSet);
  EXPECT_EQ(seen->part.currentValue, 0.0);
  EXPECT_FALSE(seen->part.state & kLookEnabled);
}

TEST_F(ActiveDrawing, PlugInAreasAreAskedToDrawByAnUpdateEvent) {
  static std::vector<std::pair<int16_t, intptr_t>> sent;
  sent.clear();
  FormShellHooks hooks{};
  hooks.sendAreaEvent = [](Handle, int16_t event, const void* data) -> intptr_t {
    sent.emplace_back(event, data ? *static_cast<const intptr_t*>(data) : 0);
    return 0;
  };
  InstallFormShellHooks(&hooks);
  Handle area = Active(kActivePluginArea, Rect{10, 10, 90, 200}, "vArea");
  DrawActiveObject(area, nullptr, false);
  DrawActiveObject(area, nullptr, true);  // skipped
  ActiveData(area)->kept7 = 1;             // draws itself
  DrawActiveObject(area, nullptr, false);
  InstallFormShellHooks(nullptr);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, kAreaUpdateEvent);
  EXPECT_EQ(sent[0].second, reinterpret_cast<intptr_t>(world_));
}

// --- Pixels -----------------------------------------------------------------

TEST_F(ActiveDrawing, APopUpMenuDrawsItsShadowAndFrameUnlessItsFormatIsBang) {
  const Rect r{20, 30, 50, 130};
  Handle menu = Active(kActivePopupMenu, r, "aMenu");
  // An array whose current element is past its count shows an erased area.
  TaggedValue array{};
  ASSERT_TRUE(NewArrayValue(&array, kTagTextArray, 0));
  Str255 item;
  SetP(item, "Red");
  ValueArrayAppendText(&array, item);
  ValueArrayAppendText(&array, item);
  SetValueArrayCurrent(&array, 5);
  Set("aMenu", array);
  DrawActiveObject(menu, nullptr, false);
  EXPECT_TRUE(MatchesReference(Pixels(), "empty_popup_menu"));
  Paint(Rect{0, 0, kHeight, kWidth}, 0xFFFFFF);
  DrawActiveObject(Active(kActivePopupMenu, r, "aMenu", "!"), nullptr, false);
  EXPECT_EQ(Ink(Rect{0, 0, kHeight, kWidth}), 0);
}

TEST_F(ActiveDrawing, APopUpMenuShowsTheCurrentElement) {
  Handle menu = Active(kActivePopupMenu, Rect{20, 30, 50, 130}, "aMenu");
  TaggedValue array{};
  ASSERT_TRUE(NewArrayValue(&array, kTagTextArray, 0));
  Str255 red;
  SetP(red, "Red");
  ValueArrayAppendText(&array, red);
  SetValueArrayCurrent(&array, 1);
  Set("aMenu", array);
  DrawActiveObject(menu, nullptr, false);
  EXPECT_GT(Ink(Rect{22, 32, 46, 126}), 10);  // the text inside the frame
}

TEST_F(ActiveDrawing, ValuesOfNoShownKindDrawAsAnEmptyWhiteArea) {
  const Rect r{20, 20, 60, 200};
  Handle shown = Active(kActiveShown, r, "vShown");
  Paint(r, 0x000000);
  TaggedValue block{};
  block.tag = kTagBlock;
  std::memset(block.payload, 0x41, 16);
  Set("vShown", block);
  DrawActiveObject(shown, nullptr, false);
  EXPECT_EQ(Ink(r), 0);
  // A missing variable too.
  Paint(r, 0x000000);
  SetP(ActiveData(shown)->variableName, "vNone");
  DrawActiveObject(shown, nullptr, false);
  EXPECT_EQ(Ink(r), 0);
  // A text is drawn.
  SetText("vNone", "Hello");
  DrawActiveObject(shown, nullptr, false);
  EXPECT_GT(Ink(r), 10);
}

TEST_F(ActiveDrawing, InvertedHighlightAndInvisibleButtons) {
  const Rect r{20, 20, 40, 60};
  Handle inverted = Active(kActiveInvertedButton, r, "bInv");
  SetLong("bInv", 1);
  DrawActiveObject(inverted, nullptr, false);
  EXPECT_EQ(ActiveStateWord(inverted), 1);
  EXPECT_EQ(ActiveHighlightMode(inverted), 2);  // decided once, on a white area
  EXPECT_EQ(Ink(r), (r.bottom - r.top) * (r.right - r.left));
  Paint(r, 0xFFFFFF);
  SetLong("bInv", 0);
  DrawActiveObject(inverted, nullptr, false);
  EXPECT_EQ(ActiveStateWord(inverted), 0);
  EXPECT_EQ(Ink(r), 0);

  // Disabled: a highlight button is dimmed, an invisible one left alone.
  Handle highlight = Active(kActiveHighlightButton, r, "bHigh");
  Handle invisible = Active(kActiveInvisibleButton, Rect{60, 20, 80, 60}, "bNone");
  SetLong("bHigh", 0);
  SetLong("bNone", 0);
  Disable("bHigh");
  Disable("bNone");
  Paint(Rect{0, 0, kHeight, kWidth}, 0x000000);
  DrawActiveObject(highlight, nullptr, false);
  DrawActiveObject(invisible, nullptr, false);
  EXPECT_TRUE(MatchesReference(Pixels(), "disabled_buttons"));
}

TEST_F(ActiveDrawing, NumberedVariablesBecomeRowsAndTheSelectedRowTakesTheHighlightColours) {
  const Rect r{10, 10, 10 + 4 * 20, 150};
  Handle list = Active(kActiveScrollableArea, r, "aColors");
  ActiveData(list)->lineHeight = 20;
  SetReal("aColors0", 3);
  SetText("aColors1", "Red");
  SetText("aColors2", "Green");
  SetText("aColors3", "Blue");
  SetReal("aColors", -2);  // made positive: the second row
  DrawActiveObject(list, nullptr, false);
  const uint32_t highlight = SystemColour(win::COLOR_HIGHLIGHT);
  const uint32_t highlightText = SystemColour(win::COLOR_HIGHLIGHTTEXT);
  for (int32_t row = 0; row < 4; ++row) {
    const Rect band{int16_t(r.top + row * 20), r.left, int16_t(r.top + (row + 1) * 20), r.right};
    int32_t back = 0, text = 0, other = 0;
    for (int32_t v = band.top; v < band.bottom; ++v)
      for (int32_t h = band.left; h < band.right; ++h) {
        const uint32_t p = Pixel(h, v);
        // Text edges are blends of the row's two colours.
        if (row == 1) {
          back += p == highlight;
          text += p == highlightText;
          other += !gfx::ColorBetween(p, highlight, highlightText);
        } else {
          back += p == 0xFFFFFF;
          text += p == 0x000000;
          other += !gfx::ColorBetween(p, 0xFFFFFF, 0x000000);
        }
      }
    EXPECT_EQ(other, 0) << "row " << row;
    if (row < 3) EXPECT_GT(text, 10) << "row " << row;
    else EXPECT_EQ(text, 0);  // only three variables
  }
}

TEST_F(ActiveDrawing, AListFromItsFirstVisibleRowDrawsOnlyTheRowsThatExist) {
  const Rect r{10, 10, 10 + 4 * 20, 150};
  Handle list = Active(kActiveScrollableArea, r, "aList");
  ActiveData(list)->lineHeight = 20;
  TaggedValue array{};
  ASSERT_TRUE(NewArrayValue(&array, kTagLongintArray, 0));
  for (int32_t i = 1; i <= 6; ++i) ValueArrayAppendNumber(&array, 100 + i);
  SetValueArrayCurrent(&array, 0);
  Set("aList", array);
  SetActiveStateWord(list, 5);
  Paint(r, 0x000000);
  DrawActiveObject(list, nullptr, false);
  EXPECT_GT(Ink(Rect{10, 10, 30, 150}), 10);  // element 6
  EXPECT_EQ(Ink(Rect{30, 10, 90, 150}), 0);   // erased, nothing drawn
}

TEST_F(ActiveDrawing, SelectedRowsAreRecolouredThroughAMask) {
  const Rect r{10, 10, 30, 60};
  Paint(Rect{10, 10, 30, 35}, 0x000000);  // "text" on the left, background on the right
  HighlightWithSystemColors(r, true, false);
  const uint32_t highlight = SystemColour(win::COLOR_HIGHLIGHT);
  const uint32_t highlightText = SystemColour(win::COLOR_HIGHLIGHTTEXT);
  EXPECT_EQ(Pixel(20, 20), highlightText);
  EXPECT_EQ(Pixel(50, 20), highlight);
  EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);  // outside the rectangle
  HighlightWithSystemColors(r, false, false);
  EXPECT_EQ(Pixel(20, 20), 0x000000u);
  EXPECT_EQ(Pixel(50, 20), 0xFFFFFFu);
  // Quick: selecting does nothing, deselecting erases.
  Paint(r, 0x000000);
  HighlightWithSystemColors(r, true, true);
  EXPECT_EQ(Pixel(20, 20), 0x000000u);
  HighlightWithSystemColors(r, false, true);
  EXPECT_EQ(Ink(r), 0);
}

// --- Texts and states ---------------------------------------------------------

TEST_F(ActiveDrawing, FormattedValueTexts) {
  Handle plain = Active(kActiveShown, kButton, "v");
  Handle masked = Active(kActiveShown, kButton, "v", "(###) ###");
  struct Case {
    Handle object;
    TaggedValue value;
    const char* text;  // null: no text
  };
  TaggedValue date{};
  date.tag = kTagDate;
  SetValueDate(&date, DateRec{0, 0, 0});
  TaggedValue fixed{};
  fixed.tag = kTagFixedString;
  SetValueStringLength(&fixed, 20);
  SetP(fixed.payload + 2, "555123");
  TaggedValue boolean{};
  boolean.tag = kTagBoolean;
  TaggedValue undefined{};
  undefined.tag = kTagUndefined;
  const Case cases[] = {
      {plain, LongValue(42), "42"}, {plain, RealValue(2.5), "2.5"}, {plain, fixed, "555123"},
      {masked, fixed, "(555) 123"}, {plain, boolean, nullptr},       {plain, undefined, nullptr},
  };
  for (const Case& c : cases) {
    int32_t length = -1;
    Ptr block = FormatObjectValueText(c.object, &c.value, &length);
    if (!c.text) {
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(length, 0);
      continue;
    }
    ASSERT_NE(block, nullptr) << c.text;
    EXPECT_EQ(std::string(block, size_t(length)), c.text);
    FreeBlock(block);
  }
  // A format longer than its record holds is no format: nothing is read
  // past the record.
  Handle damaged = Active(kActiveShown, kButton, "v");
  ActiveData(damaged)->displayFormat[0] = 200;
  int32_t shortLength = 0;
  Ptr plainText = FormatObjectValueText(damaged, &fixed, &shortLength);
  ASSERT_NE(plainText, nullptr);
  EXPECT_EQ(std::string(plainText, size_t(shortLength)), "555123");
  FreeBlock(plainText);

  // A choice list: the current item's text, nothing while none is current.
  TaggedValue choices{};
  ASSERT_TRUE(NewArrayValue(&choices, kTagTextArray, 0));
  for (const char* item : {"Red", "Green"}) {
    Str255 t;
    SetP(t, item);
    ValueArrayAppendText(&choices, t);
  }
  SetValueArrayCurrent(&choices, 2);
  int32_t chosen = 0;
  Ptr green = FormatObjectValueText(plain, &choices, &chosen);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(std::string(green, size_t(chosen)), "Green");
  FreeBlock(green);
  SetValueArrayCurrent(&choices, 0);
  EXPECT_EQ(FormatObjectValueText(plain, &choices, &chosen), nullptr);
  ClearValue(&choices);

  // A text without a format comes whole, beyond 255 characters.
  std::string longText(300, 'x');
  TaggedValue text{};
  text.tag = kTagText;
  Handle characters = AllocHandle(int32_t(longText.size()));
  std::memcpy(*characters, longText.data(), longText.size());
  SetValueTextLength(&text, uint16_t(longText.size()));
  SetValueTextHandle(&text, characters);
  int32_t length = 0;
  Ptr block = FormatObjectValueText(plain, &text, &length);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(length, 300);
  FreeBlock(block);
  FreeHandle(characters);
}

TEST_F(ActiveDrawing, DisabledMarksAndDropDownLists) {
  Handle box = Active(kActiveCheckBox, kButton, "cBox");
  EXPECT_FALSE(ActiveObjectIsDisabled(box));  // no variable
  SetLong("cBox", 1);
  EXPECT_FALSE(ActiveObjectIsDisabled(box));
  Disable("cBox");
  EXPECT_TRUE(ActiveObjectIsDisabled(box));

  Handle drop = Active(kActiveDropDownList, kButton, "aDrop");
  ActiveData(drop)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(1)));
  EXPECT_FALSE(ObjectIsDropDownList(drop));
  ActiveData(drop)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(LookRoutineFor(2)));
  EXPECT_TRUE(ObjectIsDropDownList(drop));
  ActiveData(drop)->displayType = 21;
  EXPECT_TRUE(ObjectIsDropDownList(drop));
  ActiveData(drop)->displayType = kActivePopupMenu;
  EXPECT_FALSE(ObjectIsDropDownList(drop));
}

TEST_F(ActiveDrawing, TheBorderShowsFocusByTheStateWordOutsideRowsInAnActiveWindow) {
  Handle object = Active(kActiveShown, kButton, "vShown");
  ActiveData(object)->borderStyle = 1;
  SetText("vShown", "x");
  struct Case {
    uint8_t type;
    int32_t stateWord;
    bool secondFlag, row, active, focus;
  };
  const Case cases[] = {
      {kActiveShown, 1, false, false, true, true},   {kActiveShown, 0, false, false, true, false},
      {kActiveShown, 1, false, true, true, false},   {kActiveShown, 1, false, false, false, false},
      {kActiveEntered, 1, false, false, true, false},  // an entered variable needs its second flag
      {kActiveEntered, 1, true, false, true, true},
  };
  for (const Case& c : cases) {
    ActiveData(object)->displayType = c.type;
    ActiveData(object)->entryByte2 = c.secondFlag ? 1 : 0;
    SetActiveStateWord(object, c.stateWord);
    SetFormRowBeingDrawn(c.row);
    window_.hilited = c.active ? 1 : 0;
    DrawActiveObject(object, nullptr, false);
    const SeenPart* border = Last(kLookElementBorder);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->part.objectType, c.type);
    EXPECT_EQ(border->part.value, 0);
    EXPECT_EQ((border->part.state & kLookFocused) != 0, c.focus) << int(c.type) << " " << c.stateWord;
  }
  SetFormRowBeingDrawn(false);
  // An entered variable with a text scroll bar: the border takes it in.
  ActiveData(object)->displayType = kActiveEntered;
  ActiveData(object)->scrollBar = 1;
  DrawActiveObject(object, nullptr, false);
  EXPECT_EQ(Last(kLookElementBorder)->part.bounds.right, kButton.right + ScrollBarWidth());
  ActiveData(object)->scrollBar = 0;
  // Type 29 is the look's element 17 and has no border.
  SeenParts().clear();
  ActiveData(object)->displayType = kActiveQueued;
  DrawActiveObject(object, nullptr, false);
  ASSERT_EQ(SeenParts().size(), 1u);
  EXPECT_EQ(SeenParts()[0].part.subKind, kLookElementQueued);
  // A hidden object draws nothing.
  SeenParts().clear();
  ObjectHead(object)->runByte1 = 1;
  DrawActiveObject(object, nullptr, false);
  EXPECT_TRUE(SeenParts().empty());
}

TEST_F(ActiveDrawing, AHierarchicalPopUpShowsTheCurrentItemOfItsLiveList) {
  HList list;
  HListInit(&list, 0, 255);
  Str255 text;
  SetP(text, "Apples");
  Handle first = HListAppendItem(&list, text, 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
  SetP(text, "Pears");
  Handle second = HListAppendItem(&list, text, 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(HListSelectItem(&list, second, false, 0));
  Handle popup = Active(kActiveHierarchicalPopup, kButton, "hPopup");
  // The text goes to the look with element 14.
  static std::vector<std::string> texts;
  texts.clear();
  LookRoutine recorder = [](LookPart* part) -> int32_t {
    if (part->kind == kLookDrawPart && part->subKind == kLookElementHListPopup && part->text)
      texts.emplace_back(reinterpret_cast<const char*>(part->text + 1), part->text[0]);
    return 0;
  };
  ActiveDrawWork work{};
  work.object = popup;
  work.rect = kButton;
  work.value = LongValue(int32_t(list.token));
  ActiveData(popup)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(recorder));
  DrawHListPopup(&work, false);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Pears");
  // A list that is no longer live gives an empty text.
  HListDispose(&list);
  DrawHListPopup(&work, true);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "");
  // "!" draws nothing.
  work.object = Active(kActiveHierarchicalPopup, kButton, "hPopup", "!");
  ActiveData(work.object)->lookProc = uint64_t(reinterpret_cast<uintptr_t>(recorder));
  DrawHListPopup(&work, false);
  EXPECT_EQ(texts.size(), 2u);
}

TEST_F(ActiveDrawing, PictureValuesArePlacedByTheirMode) {
  // A 20 x 10 picture in an object 60 x 40 at (20, 40); a 120 x 40 one for
  // the shrinking modes.
  const Rect object{20, 40, 60, 100};
  struct Case {
    const char* format;
    int16_t width, height;
    Rect inked;
  };
  const Case cases[] = {
      {"\x01", 20, 10, {35, 60, 45, 80}},    // centred at its own size
      {"\x04", 20, 10, {20, 40, 30, 60}},    // its own size from the top left
      {"\x02", 20, 10, {20, 40, 60, 100}},   // stretched
      {"\x05", 120, 40, {20, 40, 40, 100}},  // halved to fit the width
      {"\x06", 120, 40, {30, 40, 50, 100}},  // halved and centred
      {"xx", 20, 10, {20, 40, 60, 100}},     // a format of length 2: stretched
  };
  for (const Case& c : cases) {
    Handle shown = Active(kActiveShown, object, "vPicture", c.format);
    Handle picture = BlackPicture(c.width, c.height);
    TaggedValue v{};
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(HandleByteSize(picture)));
    SetValueDataHandle(&v, picture);
    Set("vPicture", v);
    Paint(Rect{0, 0, kHeight, kWidth}, 0xFFFFFF);
    DrawActiveObject(shown, nullptr, false);
    const Rect ink = InkBounds();
    EXPECT_EQ(ink.top, c.inked.top) << c.format;
    EXPECT_EQ(ink.left, c.inked.left) << c.format;
    EXPECT_EQ(ink.bottom, c.inked.bottom) << c.format;
    EXPECT_EQ(ink.right, c.inked.right) << c.format;
  }
  // A picture of size 0 draws only the background.
  TaggedValue empty{};
  empty.tag = kTagPicture;
  Set("vPicture", empty);
  Paint(object, 0x000000);
  DrawActiveObject(Active(kActiveShown, object, "vPicture", "\x02"), nullptr, false);
  EXPECT_EQ(Ink(object), 0);
}

TEST_F(ActiveDrawing, ListRowsPutNumbersRightAndTextsLeftUnlessTheObjectSaysOtherwise) {
  const Rect r{10, 10, 30, 150};
  Handle list = Active(kActiveScrollableArea, r, "aRows");
  ActiveData(list)->lineHeight = 20;
  struct Case {
    uint8_t tag;
    uint8_t justification;  // the object's byte: 0 by kind, else 10 + the justification
    bool right;
  };
  const Case cases[] = {
      {kTagLongintArray, 0, true}, {kTagTextArray, 0, false}, {kTagLongintArray, 10, false},
      {kTagTextArray, 9, true},
  };
  for (const Case& c : cases) {
    TaggedValue array{};
    ASSERT_TRUE(NewArrayValue(&array, c.tag, 0));
    if (c.tag == kTagTextArray) {
      Str255 t;
      SetP(t, "123");
      ValueArrayAppendText(&array, t);
    } else {
      ValueArrayAppendNumber(&array, 123);
    }
    Set("aRows", array);
    ActiveData(list)->justification = c.justification;
    Paint(r, 0xFFFFFF);
    DrawActiveObject(list, nullptr, false);
    const Rect ink = InkBounds();
    ASSERT_LT(ink.top, ink.bottom);
    if (c.right) {
      EXPECT_LE(ink.right, r.right - 1) << int(c.tag);  // its right end at right - 1
      EXPECT_GE(ink.right, r.right - 3) << int(c.tag);
    } else {
      EXPECT_LE(ink.left, r.left + 3) << int(c.tag);  // from the pen at left + 1
    }
  }
}

TEST_F(ActiveDrawing, PicturesOnBackgroundUseTheirStoredOriginAndTransferMode) {
  const Rect object{20, 40, 60, 100};
  struct Case {
    int16_t transfer;
    Rect inked;
    bool inverted;
  };
  // A 20 x 10 picture stored with its origin (v 5, h 10) from the object's
  // top left.
  const Case cases[] = {{0, {25, 50, 35, 70}, false}, {4, {25, 50, 35, 70}, true}};
  for (const Case& c : cases) {
    Handle picture = BlackPicture(20, 10);
    const int32_t size = HandleByteSize(picture);
    ResizeHandle(picture, size + 6);
    uint8_t* end = reinterpret_cast<uint8_t*>(*picture) + size;
    const uint8_t stored[6] = {0, 5, 0, 10, 0, uint8_t(c.transfer)};
    std::memcpy(end, stored, 6);
    TaggedValue v{};
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(size + 6));
    SetValueDataHandle(&v, picture);
    Set("vPicture", v);
    Paint(Rect{0, 0, kHeight, kWidth}, 0xFFFFFF);
    Paint(Rect{0, 0, 10, 10}, 0x000000);  // outside: left as it is
    DrawActiveObject(Active(kActiveShown, object, "vPicture", "\x03"), nullptr, false);
    EXPECT_EQ(Pixel(5, 5), 0x000000u);
    if (!c.inverted) {
      Paint(Rect{0, 0, 10, 10}, 0xFFFFFF);
      const Rect ink = InkBounds();
      EXPECT_EQ(ink.top, c.inked.top);
      EXPECT_EQ(ink.left, c.inked.left);
      EXPECT_EQ(ink.bottom, c.inked.bottom);
      EXPECT_EQ(ink.right, c.inked.right);
    } else {
      // Inverted afterwards: the picture white in a black rectangle.
      EXPECT_EQ(Pixel(60, 30), 0xFFFFFFu);
      EXPECT_EQ(Pixel(45, 22), 0x000000u);
      EXPECT_EQ(Pixel(95, 55), 0x000000u);
    }
  }
}

}  // namespace

namespace {

// A damaged length byte of the display format never lets a look read past
// the object's block: the look is then handed an empty format.
TEST_F(ActiveDrawing, TheLookIsHandedTheFormatOnlyAsFarAsTheObjectHoldsIt) {
  Str255 labels;
  SetP(labels, "On;Off");
  Handle field = NewFieldObject(labels);
  Handle active = Active(kActiveCheckBox, kButton, "cBox", "On;Off");
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* what;
    Handle object;
    uint8_t* format;
    void (*fill)(LookPartRecord*, Handle, const Rect&, int16_t);
  };
  const Case cases[] = {
      {"field", field, ObjectAs<FieldObject>(field)->displayFormat, FillFieldPart},
      {"active object", active, ActiveData(active)->displayFormat, FillActiveObjectPart},
  };
  for (const Case& c : cases) {
    LookPartRecord part;
    c.fill(&part, c.object, kButton, kLookElementBoolean);
    ASSERT_NE(part.text, nullptr) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(part.text + 1), part.text[0]), "On;Off") << c.what;
    c.format[0] = 200;  // far beyond the block's end
    c.fill(&part, c.object, kButton, kLookElementBoolean);
    ASSERT_NE(part.text, nullptr) << c.what;
    EXPECT_EQ(part.text[0], 0) << c.what;
  }
  FreeHandle(field);
}

}  // namespace

namespace {

// A hierarchical list (type 23, and type 24 in looks 1 and 2) draws itself
// through the list display when its value is a live list; a list that is no
// longer live draws nothing.
TEST_F(ActiveDrawing, AHierarchicalListInItsObjectDrawsItselfWhileLive) {
  HList list;
  HListInit(&list, 0, 255);
  list.fontNumber = 1;
  list.fontSize = 12;
  list.objectRect = Rect{20, 20, 80, 140};
  Str255 text;
  for (const char* item : {"Apples", "Pears"}) {
    SetP(text, item);
    HListAppendItem(&list, text, 0, 0, 0, 0, 0, 0, 0, &list.firstItem, &list.lastItem);
  }
  HListPrepareDisplay(&list, 0, nullptr, nullptr, 0, nullptr);
  const Rect all{0, 0, kHeight, kWidth};
  auto snapshot = [&] {
    std::vector<uint32_t> pixels;
    for (int16_t v = 0; v < kHeight; ++v)
      for (int16_t h = 0; h < kWidth; ++h) pixels.push_back(Pixel(h, v));
    return pixels;
  };
  Paint(all, 0xFFFFFF);
  HListDraw(&list);
  const std::vector<uint32_t> expected = snapshot();
  ASSERT_GT(Ink(list.contentRect), 0);

  SetLong("hList", int32_t(list.token));
  // The recording look counts as look 1, where a hierarchical pop-up shows
  // its list as well.
  for (uint8_t type : {kActiveHierarchicalList, kActiveHierarchicalPopup}) {
    Handle object = Active(type, list.objectRect, "hList");
    Paint(all, 0xFFFFFF);
    DrawActiveObject(object, nullptr, false);
    EXPECT_TRUE(snapshot() == expected) << int(type);
  }
  Handle object = Active(kActiveHierarchicalList, list.objectRect, "hList");
  HListDispose(&list);
  Paint(all, 0xFFFFFF);
  DrawActiveObject(object, nullptr, false);
  EXPECT_EQ(Ink(all), 0);
}

}  // namespace

namespace {

// A first visible row at the ends of its range shows no row: nothing
// overflows on the way to the elements.
TEST_F(ActiveDrawing, AFirstVisibleRowAtTheEndsOfItsRangeShowsNoRow) {
  const Rect r{10, 10, 10 + 4 * 20, 150};
  Handle list = Active(kActiveScrollableArea, r, "aList");
  ActiveData(list)->lineHeight = 20;
  TaggedValue array{};
  ASSERT_TRUE(NewArrayValue(&array, kTagLongintArray, 0));
  for (int32_t i = 1; i <= 3; ++i) ValueArrayAppendNumber(&array, 100 + i);
  Set("aList", array);
  for (int32_t first : {INT32_MAX, INT32_MIN}) {
    SetActiveStateWord(list, first);
    Paint(r, 0x000000);
    DrawActiveObject(list, nullptr, false);
    EXPECT_EQ(Ink(r), 0) << first;
  }
}

}  // namespace

namespace {

// The recolouring goes through the port's device context, which knows only
// the visible region: it keeps to the port's clip all the same.
TEST_F(ActiveDrawing, RecolouringKeepsToTheClip) {
  const Rect r{10, 10, 30, 60};
  const Rect clip{10, 10, 20, 60};
  RgnHandle saved = NewRegion();
  GetClipRegion(saved);
  RgnHandle region = NewRegion();
  SetRectRegion(region, &clip);
  SetClipRegion(region);
  HighlightWithSystemColors(r, true, false);
  SetClipRegion(saved);
  FreeRegion(region);
  FreeRegion(saved);
  EXPECT_EQ(Pixel(50, 15), SystemColour(win::COLOR_HIGHLIGHT));  // inside the clip
  EXPECT_EQ(Pixel(50, 25), 0xFFFFFFu);                            // below it: left alone
}

}  // namespace
