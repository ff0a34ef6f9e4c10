// Form variables and lists at load: the reset of a form's variables at
// open, list objects filled from their text lists and choice lists,
// hierarchical lists built from choice lists, the preparation of a band of
// objects with their scroll bars, and the run time's calls at open, at a
// page change and at close.
#include "forms/loadvars/form_variables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "forms/drawing/active_object_fields.h"
#include "forms/lists/choice_list.h"
#include "forms/lists/hlist.h"
#include "forms/model/form_object.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_event_context.h"
#include "forms/runtime/form_geometry.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_object_services.h"
#include "forms/runtime/form_window.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/tbx/controls.h"
#include "platform/tbx/layer_start.h"
#include "platform/tbx/window_records.h"
#include "platform/ui/native_windows.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/forms/loadvars/variable_values.h"
#include "toolkit/ports/port_geometry.h"
#include "tests/foundation/resources/res_fixture.h"

namespace form_variables_tests {

using Bytes8 = std::vector<uint8_t>;

// Appends the high byte first, so 1 becomes the bytes 0, 1 on whatever machine the test runs. The
// stored choice list is read in this order, unlike the text list of WithTextList, whose count is
// in native order.
void Put16(Bytes8* b, uint16_t v) { b->insert(b->end(), {uint8_t(v >> 8), uint8_t(v)}); }

// A stored choice list: its top-level texts, the first with a sublist of
// one item when asked.
Bytes8 ChoiceListBytes(const std::vector<std::string>& texts, bool firstHasSubList) {
  // The bytes are a 44-byte header, then for each item the word 1 and a 50-byte record, and the
  // word 0 where a level ends. {"One", "Two"} with a sublist gives header, One, Inner, 0, Two, 0,
  // which is 44 + 3 * 52 + 2 * 2 = 204 bytes.
  Bytes8 b(44, 0);
  b[36] = 255;
  // Within a record, byte 10 is the text's length, the text starts at byte 11 and byte 46 says
  // whether a sublist follows. A text may have at most 35 characters, or it would run into byte
  // 46.
  auto item = [&](const std::string& text, bool subList) {
    Put16(&b, 1);
    Bytes8 record(50, 0);
    record[10] = uint8_t(text.size());
    std::copy(text.begin(), text.end(), record.begin() + 11);
    record[46] = subList ? 1 : 0;
    b.insert(b.end(), record.begin(), record.end());
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    const bool sub = firstHasSubList && i == 0;
    item(texts[i], sub);
    // The sublist comes straight after its parent's record and is closed by its own 0 word.
    // Without that word the next top-level text would be read as another item of the sublist.
    if (sub) {
      item("Inner", false);
      Put16(&b, 0);
    }
  }
  Put16(&b, 0);
  return b;
}

TaggedValue Real(double x) {
  TaggedValue v;
  MakeRealValue(&v, x);
  return v;
}
TaggedValue Longint(int32_t n) {
  TaggedValue v;
  MakeLongintValue(&v, n);
  return v;
}
// The value is made undefined before the text is stored, so that SetValueText never meets
// uninitialised fields. The buffer holds a length byte and at most 63 characters.
TaggedValue Text(const char* text) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  uint8_t p[64];
  SetP(p, text);
  SetValueText(&v, p);
  return v;
}
// The elements are appended first and the current one is set last. `current` counts from 1, and 0
// means that no element is selected.
TaggedValue TextArray(std::initializer_list<const char*> texts, int16_t current) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  InitTextArray(&v);
  for (const char* t : texts) {
    uint8_t p[64];
    SetP(p, t);
    ValueArrayAppendText(&v, p);
  }
  SetValueArrayCurrent(&v, current);
  return v;
}

// What a value is, for comparisons: "real 0", "longint 7", "text abc",
// "texts 2 [One,Two]" (the current element, then the elements).
std::string Describe(const TaggedValue& v) {
  switch (v.tag) {
    case kTagUndefined: return "undefined";
    // std::to_string writes six decimals and three characters are kept, so 0 reads "0.0" and 3
    // reads "3.0". Values of ten and more, or negative ones, would lose their decimals, so
    // expectations stay with one-digit reals.
    case kTagReal: return "real " + std::to_string(ValueReal(&v)).substr(0, 3);
    case kTagLongint: return "longint " + std::to_string(ValueLongint(&v));
    case kTagEightByte: return "eight " + std::to_string(ValueEightByteHigh(&v)) + ":" + std::to_string(ValueEightByteLow(&v));
    case kTagText: {
      Str255 s;
      // The string comes back with its length in byte 0 and the characters from byte 1, without a
      // terminating zero, hence the explicit length here.
      GetValueString(&v, s);
      return "text " + std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    }
    case kTagTextArray: {
      std::string out = "texts " + std::to_string(ValueArrayCurrent(&v)) + " [";
      for (int32_t i = 1; i <= ValueArrayCount(&v); ++i) {
        Str255 s;
        ValueArrayGetText(&v, i, 255, s);
        out += (i > 1 ? "," : "") + std::string(reinterpret_cast<const char*>(s + 1), s[0]);
      }
      return out + "]";
    }
    default: return "tag " + std::to_string(v.tag);
  }
}

// Gives each test an open structure file, a real window and an empty form over it. The tests build
// objects, chains and variables with the helpers, and TearDown frees them in dependency order and
// checks that no handle is left over.
class FormLoadVariables : public ResFileTest {
 protected:
  void SetUp() override {
    ResFileTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(0, StartToolboxEmulation(512000));
    StructureFileRefNum = Create("Base.4DB");
    ForgetChoiceListDirectory();
    // The baseline for the leak check is taken once the toolbox and the structure file are up but
    // before the window exists. Whatever the window and the test allocate must therefore be gone
    // again when TearDown compares.
    handles_ = LiveHandleCount();
    const Rect bounds{40, 40, 440, 540};
    // The title is split after \x04 because F is a hexadecimal digit: written as one literal, the
    // escape would swallow it and the length byte would be wrong. The window pointer of -1 asks
    // for a place in front of all other windows.
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x04""Form"), true, 0,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    // The font calls below work on the current port, so the window's port has to be made current
    // first.
    SetCurrentPort(&window_->port);
    SetTextFont(21);
    SetTextSize(12);
    FontInfo info{};
    GetFontMetrics(&info);
    // The height of one text line in font 21 at 12 points, the font that Active gives its objects.
    // Tests size areas in multiples of it, so that the number of visible rows is known whatever
    // the font's real metrics are.
    line_ = int16_t(info.ascent + info.descent + info.leading);
    form_.window = window_;
  }
  void TearDown() override {
    // The controls go first, while both the window they belong to and the objects that point at
    // them still exist. The objects' lists follow, then the objects, the variables and last the
    // window.
    ReleaseBandControls(&form_);
    form_.objects = nullptr;
    for (Handle chain : chains_) {
      // The lists are reached through the objects of the chain, so they have to be released before
      // the chain is disposed.
      ReleaseObjectLists(chain);
      (void)DisposeObjectList(chain);  // tear-down, after the checks
    }
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    // The language state outlives the test, so a flag left set by a test that stopped early would
    // change the results of the next one.
    CurrentLanguageState()->variablesSwapped = 0;
    DisposeWindowRecord(window_);
    ForgetChoiceListDirectory();
    // The choice lists read stay loaded with their file: they go first.
    for (int16_t id : stored_) {
      if (Handle h = RFFindLoadedResource(kChoiceListType, id)) {
        // A resource has to be detached from its file before its handle is freed. Otherwise the
        // map would still refer to the freed handle when the file closes.
        EXPECT_EQ(RFDetachResource(h), 0);
        FreeHandle(h);
      }
    }
    // This holds only if the test gave back everything it allocated. The resource map's own
    // records are the exception, and StoreChoiceList has already added them to the baseline.
    EXPECT_EQ(LiveHandleCount(), handles_);
    ResFileTest::TearDown();
    StructureFileRefNum = 0;
    StopToolboxEmulation();
    win::ResetNativeWindows();
  }

  void StoreChoiceList(int16_t id, const std::vector<std::string>& texts, bool subList = false) {
    const Bytes8 b = ChoiceListBytes(texts, subList);
    // The count is taken before the data handle is made, so the difference below includes that
    // handle and it is subtracted again: TearDown frees it. If adding the resource makes two
    // records, the difference is 3 and the baseline rises by 2.
    const int32_t before = LiveHandleCount();
    Handle h = NewData(std::string(b.begin(), b.end()));
    ASSERT_EQ(RFAddResource(h, kChoiceListType, id), 0);
    stored_.push_back(id);
    // The map's own records of the new resource stay until the file closes.
    handles_ += LiveHandleCount() - before - 1;
  }

  // Makes an object that belongs to no chain yet. The caller has to pass it to Form or Chain, or
  // push it to chains_, or its handle is missed by TearDown and the leak check fails. Rectangles
  // are top, left, bottom, right.
  Handle Active(uint8_t type, const char* name, Rect rect = Rect{20, 20, 40, 120}) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->displayType = type;
    SetP(v->variableName, name);
    v->head.rect = rect;
    v->fontNumber = 21;
    v->fontSize = 12;
    return h;
  }
  static void WithChoiceList(Handle object, int16_t id) {
    Handle options = NewObjectOptions();
    reinterpret_cast<ObjectOptions*>(*options)->choiceList = id;
    // The handle is kept in the object as an integer. The test does not free it itself, so it has
    // to go with the object when the chain is disposed.
    ObjectAs<VariableObject>(object)->options = BitsFromHandle(options);
  }
  static void WithTextList(Handle object, std::initializer_list<const char*> texts) {
    Bytes8 b(2, 0);
    const int16_t count = int16_t(texts.size());
    // The count is copied in native byte order. Each text follows as a length byte and its
    // characters, so {"Red", "Blue"} takes 2 + 4 + 5 = 11 bytes.
    std::memcpy(b.data(), &count, 2);
    for (const char* t : texts) {
      b.push_back(uint8_t(std::strlen(t)));
      b.insert(b.end(), t, t + std::strlen(t));
    }
    Handle h = AllocHandle(int32_t(b.size()));
    std::memcpy(*h, b.data(), b.size());
    ObjectAs<VariableObject>(object)->defaultStyle = BitsFromHandle(h);
  }
  // A form header over the given page chains (page 0 first); the header
  // and its objects are freed at the end of the test.
  Handle Form(const std::vector<std::vector<Handle>>& pages) {
    // The header is made for the highest page number, not for the number of chains: three chains
    // are page 0, page 1 and page 2, and the argument is 2.
    Handle header = NewFormHeader(int16_t(pages.size() - 1));
    for (size_t p = 0; p < pages.size(); ++p) {
      // Links each object to the one after it. The bound is written as i + 1 < size because size -
      // 1 would wrap round to a huge number for an empty page.
      for (size_t i = 0; i + 1 < pages[p].size(); ++i)
        ObjectHead(pages[p][i])->next = BitsFromHandle(pages[p][i + 1]);
      // An empty page keeps the first and last that NewFormHeader gave it, and front() and back()
      // are never called on an empty vector.
      if (pages[p].empty()) continue;
      ObjectAs<FormHeader>(header)->pages[p].first = BitsFromHandle(pages[p].front());
      ObjectAs<FormHeader>(header)->pages[p].last = BitsFromHandle(pages[p].back());
    }
    chains_.push_back(header);
    return header;
  }
  // One chain without a header, freed at the end.
  Handle Chain(std::initializer_list<Handle> objects) { return Form({objects}); }
  // Chain returns the header that Form made, while the preparing functions want an object, so the
  // tests pass its result through here to get the first object of page 0.
  Handle FirstOf(Handle header) { return HandleFromBits(ObjectAs<FormHeader>(header)->pages[0].first); }

  // Replaces the variable's value, releasing the old one.
  static void Set(const char* name, TaggedValue v, bool interprocess = false) {
    uint8_t p[64];
    SetP(p, name);
    TaggedValue old = VariableValue(name, interprocess);
    // The old value is released unless it is an array with the same tag and the same elements as
    // the new one. A test may read an array, change its current element and store it back, and
    // that copy shares its elements with the stored value: releasing them would leave the variable
    // with freed memory.
    if (old.tag != v.tag || old.tag < kTagRealArray || ValueArrayElements(&old) != ValueArrayElements(&v))
      ClearValue(&old);
    if (interprocess) SetInterprocessVariable(p, &v);
    else SetProcessVariable(p, &v);
  }
  static std::string Var(const char* name, bool interprocess = false) { return Describe(VariableValue(name, interprocess)); }
  static Handle VariableHandle(const char* name, bool interprocess = false) {
    uint8_t p[64];
    SetP(p, name);
    VariableTable* table = interprocess ? &InterprocessVariables : ProcessVariableTable();
    const int32_t n = FindInVariableTable(table, p);
    // The table's positions count from 1, and a name that is not found gives no positive position
    // and so a null handle here.
    return n > 0 ? VariableEntry(table, n) : nullptr;
  }

  // Prepares a chain over the band into the form window's control list.
  void Prepare(Handle first, int16_t top, int16_t bottom, bool reset) {
    // Controls of an earlier call are released before the form is pointed at another chain. This
    // lets a test call Prepare repeatedly and count only the controls of the last call.
    ReleaseBandControls(&form_);
    form_.objects = first;
    PrepareBandObjects(first, &form_.objectControls, &form_.objectControlCount, top, bottom, &form_.noButtons, reset,
                       false, &form_);
  }
  // The object stores its control as an integer, and 0 comes back as a null pointer, which the
  // tests read as "no scroll bar".
  static ControlHandle ControlOf(Handle object) {
    return reinterpret_cast<ControlHandle>(static_cast<uintptr_t>(ObjectAs<VariableObject>(object)->scrollBar));
  }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  int16_t line_ = 0;
  // What TearDown disposes: form headers made by Form and, in some tests, single objects that
  // stand without a header.
  std::vector<Handle> chains_;
  std::vector<int16_t> stored_;
  // The number of live handles expected at the end. It rises when a choice list is stored, by the
  // records the resource map keeps.
  int32_t handles_ = 0;
};

// --- Reset at open -----------------------------------------------------------

TEST_F(FormLoadVariables, OpeningResetsButtonLikeObjectsByValueKindAndSwappedFlag) {
  // Without the swapped flag a number goes to 0 in its own kind, and a text or an undefined value
  // becomes the real 0. With the flag a real keeps its value, but a text is still replaced,
  // because a button-like object needs a number.
  struct Case {
    const char* what;
    TaggedValue before;
    bool swapped;
    std::string after;
  } cases[] = {
      {"real 1", Real(1), false, "real 0.0"},
      {"real 1 swapped", Real(1), true, "real 1.0"},
      {"text", Text("abc"), false, "real 0.0"},
      {"text swapped", Text("abc"), true, "real 0.0"},
      {"longint 7", Longint(7), false, "longint 0"},
      {"undefined", TaggedValue{kTagUndefined, 0, {}}, false, "real 0.0"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle box = Active(kActiveCheckBox, "vBox");
    Handle header = Form({{box}});
    // The undefined case stores nothing, so that the reset meets a variable that has not been
    // given a value at all.
    if (c.before.tag != kTagUndefined) Set("vBox", c.before);
    CurrentLanguageState()->variablesSwapped = c.swapped ? 1 : 0;
    ResetFormVariables(&header);
    EXPECT_EQ(Var("vBox"), c.after);
    CurrentLanguageState()->variablesSwapped = 0;
    // The cases share one variable name, so the table is emptied to keep a value or its kind from
    // reaching the next case.
    ClearVariableTable(ProcessVariableTable());
  }
}

TEST_F(FormLoadVariables, OpeningReachesEveryPageAndEveryResetTypeButNotOthers) {
  Handle button = Active(kActivePushButton, "vButton");
  Handle radio = Active(kActiveRadioButton, "vRadio");
  Handle entered = Active(kActiveEntered, "vEntered");
  Handle state = Active(19, "vState");
  Handle header = Form({{button}, {radio, entered}, {state}});
  for (const char* name : {"vButton", "vRadio", "vEntered", "vState"}) Set(name, Real(1));
  // The vState variable first gets a real like the others and is then given an eight-byte value of
  // 3 and 4. The reset has to clear both halves and keep the kind, hence "eight 0:0" and not "real
  // 0.0".
  TaggedValue eight{};
  eight.tag = kTagEightByte;
  SetValueEightByteHigh(&eight, 3);
  SetValueEightByteLow(&eight, 4);
  Set("vState", eight);
  ResetFormVariables(&header);
  EXPECT_EQ(Var("vButton"), "real 0.0");
  EXPECT_EQ(Var("vRadio"), "real 0.0");
  EXPECT_EQ(Var("vState"), "eight 0:0");
  EXPECT_EQ(Var("vEntered"), "real 1.0");  // an entered variable keeps its value

  // Nothing for a missing header or a chain without one.
  ResetFormVariables(nullptr);
  // A pointer to a null handle is a different case from the null pointer before it: the first
  // needs a check of the argument, the second a check of what it points to.
  Handle none = nullptr;
  ResetFormVariables(&none);
  Handle plain = Active(kActiveCheckBox, "vPlain");
  // The object itself is the head of this chain, so there is no form header from which the pages
  // could be read. The reset has to notice that and leave the variable alone.
  chains_.push_back(plain);
  Set("vPlain", Real(1));
  ResetFormVariables(&plain);
  EXPECT_EQ(Var("vPlain"), "real 1.0");
}

TEST_F(FormLoadVariables, TheResetClearsTheDisabledMarkAndMarksAProcessVariableOnlyBelowLevel32) {
  // The reader is a lambda without captures, which can still read a static local. Changing the
  // level in the loop therefore reaches the installed reader.
  static int16_t level = 0;
  SetEventLevelReader([] { return level; });
  Handle local = Active(kActiveCheckBox, "vLocal");
  Handle shared = Active(kActiveCheckBox, "vShared");
  ObjectAs<VariableObject>(shared)->interprocess = 1;
  Handle header = Form({{local, shared}});
  // One level on each side of the limit of 32: at 3 the process variable is marked as changed, at
  // 40 it is not. The interprocess variable is marked at both.
  for (int16_t l : {int16_t(3), int16_t(40)}) {
    SCOPED_TRACE(l);
    level = l;
    Set("vLocal", Real(1));
    Set("vShared", Real(1), true);
    // The change words are cleared after the values are stored, so that a mark found later can
    // only come from the reset and not from Set.
    SetVariableChangeWord(VariableHandle("vLocal"), 0);
    SetVariableChangeWord(VariableHandle("vShared", true), 0);
    SetVariableAttributes(VariableHandle("vLocal"), kVariableDisabled);
    ResetFormVariables(&header);
    EXPECT_EQ(VariableAttributes(VariableHandle("vLocal")) & kVariableDisabled, 0);
    // The always-mark switch is on: only the process variable's store ignores it.
    EXPECT_EQ(VariableChangeWord(VariableHandle("vLocal")), l < 32 ? kVariableChanged : 0u);
    EXPECT_EQ(VariableChangeWord(VariableHandle("vShared", true)), kVariableChanged);
  }
  // The reader is shared by the whole program, so it is taken out again before another test asks
  // for the level.
  SetEventLevelReader(nullptr);
}

TEST_F(FormLoadVariables, OpeningPutsScrollableAreasAndTextScrollBarsBackToTheirStart) {
  Handle arrayArea = Active(kActiveScrollableArea, "vRows");
  Handle numberArea = Active(kActiveScrollableArea, "vRow");
  Handle text = Active(kActiveEntered, "vText");
  const Rect bar{0, 0, 100, 16};
  // The control starts at value 5 in a range of 0 to 10, so a return to 0 can be seen. It is made
  // by hand because this test resets the form without preparing a band.
  ControlHandle control = NewControlRecord(window_, &bar, reinterpret_cast<ConstStringPtr>(""), true, 5, 0, 10,
                                           kScrollBarDefinition, 0);
  ObjectAs<VariableObject>(text)->scrollBar = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(control));
  ObjectAs<VariableObject>(text)->scrollOffset = 48;
  Handle header = Form({{arrayArea, numberArea, text}});
  Set("vRows", TextArray({"a", "b", "c"}, 2));
  Set("vRow", Text("x"));
  ResetFormVariables(&header);
  // For an array only the selection is reset, from row 2 to 0, and the elements stay. The other
  // area holds a text, which the reset replaces with the number 0.
  EXPECT_EQ(Var("vRows"), "texts 0 [a,b,c]");
  EXPECT_EQ(Var("vRow"), "real 0.0");
  EXPECT_EQ(GetControlRecordValue(control), 0);
  EXPECT_EQ(ObjectAs<VariableObject>(text)->scrollOffset, 0);

  // With swapped variables an array keeps its row.
  Set("vRows", TextArray({"a", "b"}, 2));
  CurrentLanguageState()->variablesSwapped = 1;
  ResetFormVariables(&header);
  EXPECT_EQ(Var("vRows"), "texts 2 [a,b]");
  // The object lets go of the control before it is disposed, so that TearDown finds no pointer to
  // a freed control in the object.
  ObjectAs<VariableObject>(text)->scrollBar = 0;
  DisposeControlRecord(control);
}

// --- Lists ---------------------------------------------------------------------

TEST_F(FormLoadVariables, ListObjectsTakeTheTextsOfTheirListWithTheCurrentElementKeptWhereItFits) {
  // The first item has a sublist with "Inner" in it. The expected values below show only One and
  // Two, so the texts are taken from the top level alone.
  StoreChoiceList(400, {"One", "Two"}, true);
  // A current element of 3 in a new list of 2 goes to the last element with a choice list but to 0
  // with a text list. At 0 the drop-down moves to 1 while the pop-up stays at 0. A variable that
  // was no array starts at 1.
  struct Case {
    const char* what;
    uint8_t type;
    bool textList;  // else the choice list
    TaggedValue before;
    std::string after;
  } cases[] = {
      {"pop-up at 3, choice list of 2", 5, false, TextArray({"a", "b", "c"}, 3), "texts 2 [One,Two]"},
      {"pop-up at 3, text list of 2", 5, true, TextArray({"a", "b", "c"}, 3), "texts 0 [Red,Blue]"},
      {"pop-up at 1, text list of 2", 5, true, TextArray({"a"}, 1), "texts 1 [Red,Blue]"},
      {"drop-down at 0", 21, false, TextArray({"a"}, 0), "texts 1 [One,Two]"},
      {"pop-up at 0", 5, false, TextArray({"a"}, 0), "texts 0 [One,Two]"},
      {"drop-down undefined", 21, false, TaggedValue{kTagUndefined, 0, {}}, "texts 1 [One,Two]"},
      {"pop-up undefined", 5, false, TaggedValue{kTagUndefined, 0, {}}, "texts 1 [One,Two]"},
      {"second drop-down a real", 26, false, Real(4), "texts 1 [One,Two]"},
      {"area of a text list", 6, true, Real(1), "texts 1 [Red,Blue]"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle object = Active(c.type, "vList");
    chains_.push_back(object);
    WithChoiceList(object, 400);
    // The object now has both lists, and the expected Red and Blue show that the text list wins
    // over the choice list.
    if (c.textList) WithTextList(object, {"Red", "Blue"});
    if (c.before.tag != kTagUndefined) Set("vList", c.before);
    FillListFromChoiceList(object);
    EXPECT_EQ(Var("vList"), c.after);
    ClearVariableTable(ProcessVariableTable());
  }
}

TEST_F(FormLoadVariables, ListsAreLeftAloneWithoutAListSwappedOrWhenTheChoiceListFails) {
  StoreChoiceList(401, {"One"});
  struct Case {
    const char* what;
    uint8_t type;
    int16_t choice;  // 0: no options at all
    bool swapped;
  } cases[] = {
      {"no options", 5, 0, false},      {"choice list -1", 5, -1, false},  {"missing choice list", 21, 999, false},
      {"swapped with a value", 5, 401, true}, {"not a list type", 3, 401, false},
      {"type 16 takes no choice list texts", 16, 401, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle object = Active(c.type, "vList");
    chains_.push_back(object);
    // With 0 the object has no options handle at all. With -1 it has one that names no list, so
    // the two cases take different paths to the same result.
    if (c.choice != 0) WithChoiceList(object, c.choice);
    // The variable holds a text that no stored list contains. Any fill, even one that gave an
    // empty list, would show in the comparison.
    Set("vList", TextArray({"kept"}, 1));
    CurrentLanguageState()->variablesSwapped = c.swapped ? 1 : 0;
    FillListFromChoiceList(object);
    EXPECT_EQ(Var("vList"), "texts 1 [kept]");
    CurrentLanguageState()->variablesSwapped = 0;
    ClearVariableTable(ProcessVariableTable());
  }
  // Swapped, an undefined variable is still filled.
  Handle object = Active(5, "vFresh");
  chains_.push_back(object);
  WithChoiceList(object, 401);
  CurrentLanguageState()->variablesSwapped = 1;
  FillListFromChoiceList(object);
  EXPECT_EQ(Var("vFresh"), "texts 1 [One]");
}

TEST_F(FormLoadVariables, ADamagedTextListGivesTheTextsThatAreThere) {
  Handle object = Active(5, "vList");
  chains_.push_back(object);
  WithTextList(object, {"Red", "Blue"});
  Handle list = HandleFromBits(ObjectAs<VariableObject>(object)->defaultStyle);
  const int16_t claimed = 9;  // more texts than the bytes hold
  std::memcpy(*list, &claimed, 2);
  // The 11 bytes become 9: the count, the length and text of Red, and for Blue a length of 4 with
  // only two characters behind it. A text that would run past the end is dropped whole, and the
  // claimed count of 9 is not trusted.
  ResizeHandle(list, HandleByteSize(list) - 2);  // "Blue" cut short
  FillListFromChoiceList(object);
  EXPECT_EQ(Var("vList"), "texts 1 [Red]");
}

TEST_F(FormLoadVariables, HierarchicalListsAreBuiltOnceFromTheChoiceListAndNamedByTheVariable) {
  StoreChoiceList(402, {"Fruit", "Nuts"}, true);
  Handle list = Active(kActiveHierarchicalList, "vTree");
  Handle popup = Active(kActiveHierarchicalPopup, "vMenu");
  Handle header = Form({{list, popup}});
  WithChoiceList(list, 402);
  WithChoiceList(popup, 402);
  // Goes through the chain from its first object, so the list and the pop-up menu are both built
  // by this one call.
  FillObjectLists(FirstOf(header));
  const TaggedValue reference = VariableValue("vTree");
  ASSERT_EQ(reference.tag, kTagLongint);
  // The variable does not hold the list itself but its token as a longint, and the token leads
  // back to the live list.
  HList* built = HListFromToken(uint32_t(ValueLongint(&reference)));
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built, ObjectOwnList(list));
  EXPECT_EQ(built->maxTextLength, 31);
  ASSERT_NE(built->firstItem, nullptr);
  EXPECT_NE(HItem(built->firstItem)->firstChild, 0u);  // the sublist is kept
  // Both objects use choice list 402, yet each gets a list of its own, so changing one does not
  // change the other.
  EXPECT_NE(ObjectOwnList(popup), built);

  // Again: the live list is reused and named again.
  Set("vTree", Longint(0));
  PrepareHListObject(list);
  EXPECT_EQ(ObjectOwnList(list), built);
  EXPECT_EQ(Var("vTree"), "longint " + std::to_string(built->token));

  // Swapped with a value: nothing; without a choice list: nothing.
  CurrentLanguageState()->variablesSwapped = 1;
  // 5 stands for a value carried over by the swap. Overwriting it with the object's own token
  // would lose the reference the variable came with.
  Set("vTree", Longint(5));
  PrepareHListObject(list);
  EXPECT_EQ(Var("vTree"), "longint 5");
  CurrentLanguageState()->variablesSwapped = 0;
  Handle bare = Active(kActiveHierarchicalList, "vBare");
  chains_.push_back(bare);
  PrepareHListObject(bare);
  EXPECT_EQ(Var("vBare"), "undefined");
  EXPECT_EQ(ObjectOwnList(bare), nullptr);

  // A choice list that cannot be loaded: the variable keeps its value and
  // no list is kept for the object.
  Handle missing = Active(kActiveHierarchicalPopup, "vMissing");
  chains_.push_back(missing);
  WithChoiceList(missing, 999);
  Set("vMissing", Longint(5));
  PrepareHListObject(missing);
  EXPECT_EQ(Var("vMissing"), "longint 5");
  EXPECT_EQ(ObjectOwnList(missing), nullptr);
}

// --- A band of objects -----------------------------------------------------

TEST_F(FormLoadVariables, AScrollableAreaOfFortyRowsShowingTenGetsAScrollBarWithMaximumThirty) {
  // The area is ten lines high, so 40 rows leave 40 - 10 = 30 positions to scroll to, which is the
  // maximum expected below.
  Handle area = Active(kActiveScrollableArea, "vRows", Rect{10, 10, int16_t(10 + 10 * line_), 200});
  ObjectAs<VariableObject>(area)->hasScrollBar = 1;
  // The state word holds the first visible row of an area. It starts at 7 here so that the reset
  // to 0 shows in the word as well as in the bar's value.
  SetActiveStateWord(area, 7);
  Handle first = Chain({area});
  TaggedValue rows;
  MakeUndefinedValue(&rows);
  InitTextArray(&rows);
  for (int i = 0; i < 40; ++i) ValueArrayAppendText(&rows, reinterpret_cast<ConstStringPtr>("\x01x"));
  SetValueArrayCurrent(&rows, 12);
  Set("vRows", rows);
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, true);
  ControlHandle bar = ControlOf(area);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(form_.objectControlCount, 1);
  EXPECT_EQ(ObjectControlAt(&form_, 0), bar);
  EXPECT_EQ(bar->maximum, 30);
  EXPECT_EQ(bar->minimum, 0);
  EXPECT_EQ(bar->value, 0);
  EXPECT_EQ(bar->definition, kScrollBarDefinition);
  // The control carries its object's handle, so code that is given only the control can get back
  // to the object.
  EXPECT_EQ(bar->refCon, reinterpret_cast<intptr_t>(area));
  EXPECT_TRUE(IsRunTimeControl(bar));
  // The bar lies inside the object's rectangle at its right edge and takes its width away from the
  // rows.
  EXPECT_EQ(bar->rect.left, 200 - ScrollBarWidth());
  EXPECT_EQ(bar->rect.right, 200);
  EXPECT_EQ(ActiveStateWord(area), 0);
  const TaggedValue now = VariableValue("vRows");
  EXPECT_EQ(ValueArrayCurrent(&now), 0);

  // Shown again without the reset: the row and the first visible row stay.
  ReleaseBandControls(&form_);
  // Releasing the controls also clears the field in the object, so the object does not keep a
  // pointer to a disposed control while it is not shown.
  EXPECT_EQ(ControlOf(area), nullptr);
  SetActiveStateWord(area, 4);
  const TaggedValue again = VariableValue("vRows");
  // This copy shares its elements with the stored variable. Set recognises that and does not
  // release them before storing the copy.
  TaggedValue at5 = again;
  SetValueArrayCurrent(&at5, 5);
  Set("vRows", at5);
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  ASSERT_NE(ControlOf(area), nullptr);
  // The new bar takes its value from the state word, so the area comes back scrolled to where it
  // was.
  EXPECT_EQ(ControlOf(area)->value, 4);
  const TaggedValue kept = VariableValue("vRows");
  EXPECT_EQ(ValueArrayCurrent(&kept), 5);
}

TEST_F(FormLoadVariables, AnAreaInVariableModeCountsTheRowsOfItsNumberedVariable) {
  Handle area = Active(kActiveScrollableArea, "vPick", Rect{10, 10, int16_t(10 + 4 * line_), 200});
  ObjectAs<VariableObject>(area)->hasScrollBar = 1;
  Handle first = Chain({area});
  Set("vPick", Real(3));
  // In this mode the variable whose name ends in 0 gives the number of rows. The sign and the
  // fraction are dropped, so -9.4 means 9 rows, and with four lines visible the maximum is 9 - 4 =
  // 5.
  Set("vPick0", Real(-9.4));
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  ASSERT_NE(ControlOf(area), nullptr);
  EXPECT_EQ(ControlOf(area)->maximum, 5);
  EXPECT_EQ(Var("vPick"), "real 3.0");
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, true);
  EXPECT_EQ(Var("vPick"), "real 0.0");

  // A count beyond every row and a rectangle upside down: the bar's
  // maximum stops at the largest a control holds.
  ObjectHead(area)->rect = Rect{60, 10, 20, 200};
  // 1e12 does not fit a 32-bit integer either, and converting such a real directly is undefined in
  // C++. It has to be limited before it is turned into a count.
  Set("vPick0", Real(1e12));
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  ASSERT_NE(ControlOf(area), nullptr);
  EXPECT_EQ(ControlOf(area)->maximum, 32767);

  // An area without the flag gets no control.
  ObjectAs<VariableObject>(area)->hasScrollBar = 0;
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, true);
  EXPECT_EQ(ControlOf(area), nullptr);
  EXPECT_EQ(form_.objectControlCount, 0);
}

TEST_F(FormLoadVariables, AnInterprocessAreaGivesTheProcessVariableOfItsNameAValueOfItsOwn) {
  // Both variables are freed at the end: they must not share the text.
  Handle area = Active(kActiveScrollableArea, "vPick");
  ObjectAs<VariableObject>(area)->interprocess = 1;
  Handle first = Chain({area});
  Set("vPick", Text("row"), true);
  Set("vPick", Text("old"));
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  EXPECT_EQ(Var("vPick", true), "text row");
  EXPECT_EQ(Var("vPick"), "text row");
  const TaggedValue shared = VariableValue("vPick", true), own = VariableValue("vPick");
  // Equal texts are not enough: the handles must differ, because clearing each variable table
  // frees the text its variable holds.
  EXPECT_NE(ValueTextHandle(&shared), ValueTextHandle(&own));
  // With the reset both become 0: the interprocess text is not left freed.
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, true);
  EXPECT_EQ(Var("vPick", true), "real 0.0");
  EXPECT_EQ(Var("vPick"), "real 0.0");
}

TEST_F(FormLoadVariables, OnlyObjectsStrictlyInsideTheBandArePrepared) {
  // The band 100 to 200: boxes touching either limit are outside it.
  Handle above = Active(kActiveCheckBox, "vAbove", Rect{90, 10, 110, 50});
  Handle onTop = Active(kActiveCheckBox, "vOnTop", Rect{100, 10, 120, 50});
  Handle inside = Active(kActiveCheckBox, "vInside", Rect{101, 10, 199, 50});
  Handle onBottom = Active(kActiveCheckBox, "vOnBottom", Rect{150, 10, 200, 50});
  Handle outsideArea = Active(kActiveScrollableArea, "vOut", Rect{300, 10, 360, 200});
  ObjectAs<VariableObject>(outsideArea)->hasScrollBar = 1;
  Handle first = Chain({above, onTop, inside, onBottom, outsideArea});
  // A prepared check box turns a text into the number 0, so a text that is still there shows that
  // the object was passed over.
  for (const char* name : {"vAbove", "vOnTop", "vInside", "vOnBottom"}) Set(name, Text("t"));
  Set("vOut", Text("kept"));
  Prepare(FirstOf(first), 100, 200, false);
  EXPECT_EQ(Var("vAbove"), "text t");
  EXPECT_EQ(Var("vOnTop"), "text t");
  EXPECT_EQ(Var("vInside"), "real 0.0");
  EXPECT_EQ(Var("vOnBottom"), "text t");
  // An area outside the band keeps its value and gets an empty bar beside it.
  EXPECT_EQ(Var("vOut"), "text kept");
  ControlHandle bar = ControlOf(outsideArea);
  ASSERT_NE(bar, nullptr);
  // The area is 300 to 360 high and ends at 200 on the right. The bar reaches 2 beyond it at top
  // and bottom, 298 to 362, and is 16 wide, 184 to 200. Its maximum of 0 leaves nothing to scroll,
  // but it still counts as one of the form's controls.
  EXPECT_EQ(bar->rect.top, 298);
  EXPECT_EQ(bar->rect.left, 184);
  EXPECT_EQ(bar->rect.bottom, 362);
  EXPECT_EQ(bar->rect.right, 200);
  EXPECT_EQ(bar->maximum, 0);
  EXPECT_EQ(form_.objectControlCount, 1);
}

TEST_F(FormLoadVariables, AListDisplayPreparesItsDetailBandMovedToTheFirstRow) {
  Handle header = Active(kActiveCheckBox, "vHead", Rect{10, 10, 40, 50});
  Handle detail = Active(kActiveCheckBox, "vDetail", Rect{60, 10, 90, 50});
  Handle area = Active(kActiveScrollableArea, "vRows", Rect{55, 60, 95, 200});
  ObjectAs<VariableObject>(area)->hasScrollBar = 1;
  Handle first = Chain({header, detail, area});
  Set("vHead", Text("h"));
  Set("vDetail", Text("d"));
  // In list mode the band runs from the header's bottom to the detail's bottom, here 50 to 100.
  // The box at 10 to 40 is therefore outside and keeps its text, and the box at 60 to 90 is
  // prepared.
  form_.listMode = 1;
  form_.listHeaderBottom = 50;
  form_.listDetailBottom = 100;
  form_.listContentRect = Rect{200, 0, 400, 500};
  form_.objects = FirstOf(first);
  PrepareShownPage(&form_, true);
  EXPECT_EQ(Var("vHead"), "text h");
  EXPECT_EQ(Var("vDetail"), "real 0.0");
  ASSERT_NE(ControlOf(area), nullptr);
  // The detail band starts at 50 in the form but at 200 in the window, a move of 150. The area
  // from 55 to 95 so gets its bar from 205 to 245.
  EXPECT_EQ(ControlOf(area)->rect.top, 205);
  EXPECT_EQ(ControlOf(area)->rect.bottom, 245);
}

TEST_F(FormLoadVariables, TheNoButtonsFlagAndTheValuesOfAPageShownAgain) {
  Handle box = Active(kActiveCheckBox, "vBox");
  Handle indicator = Active(22, "vLevel");
  Handle first = Chain({box, indicator});
  Set("vBox", Longint(1));
  Set("vLevel", Text("x"));
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  // The flag is 1 when the band had no button. The check box and the indicator do not count as
  // one, while the default button in the second chain turns it back to 0.
  EXPECT_EQ(form_.noButtons, 1);
  EXPECT_EQ(Var("vBox"), "longint 1");  // a number keeps its value
  EXPECT_EQ(Var("vLevel"), "real 0.0");

  Handle button = Active(kActiveDefaultButton, "vOK");
  Handle withButton = Chain({button});
  SetActiveStateWord(button, 3);
  Prepare(FirstOf(withButton), kWholeBandTop, kWholeBandBottom, true);
  EXPECT_EQ(form_.noButtons, 0);
  EXPECT_EQ(ActiveStateWord(button), 0);
}

TEST_F(FormLoadVariables, APageSelectorFollowsThePageShown) {
  Handle selector = Active(kActivePopupMenu, "vPages");
  // With this action the current element follows the page number and is held to the number of
  // elements: page 5 selects the third of three, page 2 the second. This happens on each
  // preparation, also without the reset.
  ObjectAs<VariableObject>(selector)->action = 15;
  Handle first = Chain({selector});
  form_.currentPage = 5;
  Set("vPages", TextArray({"a", "b", "c"}, 1));
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  EXPECT_EQ(Var("vPages"), "texts 3 [a,b,c]");
  form_.currentPage = 2;
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  EXPECT_EQ(Var("vPages"), "texts 2 [a,b,c]");
}

TEST_F(FormLoadVariables, HierarchicalListsAreAttachedAndSetUpInTheWindowWithTheirControl) {
  StoreChoiceList(403, {"Fruit", "Nuts"});
  Handle tree = Active(kActiveHierarchicalList, "vTree", Rect{10, 10, 110, 210});
  Handle other = Active(kActiveHierarchicalList, "vTree", Rect{120, 10, 220, 210});
  Handle popup = Active(kActiveHierarchicalPopup, "vTree", Rect{230, 10, 250, 210});
  WithChoiceList(tree, 403);
  Handle first = Chain({tree, other, popup});
  // The list has to be built and named by the variable before the band is prepared, because
  // preparing attaches the list that the variable names.
  PrepareHListObject(tree);
  HList* list = ObjectOwnList(tree);
  ASSERT_NE(list, nullptr);
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, true);
  EXPECT_EQ(ObjectShownList(tree), list);
  EXPECT_EQ(list->ownerObject, tree);
  EXPECT_EQ(list->objectRect.top, 10);
  EXPECT_EQ(list->fontNumber, 21);
  EXPECT_EQ(list->displayed, 1);
  ASSERT_NE(list->scrollBar, nullptr);
  // One control is known in three places: the list, the object and the form's control list. They
  // have to agree, or releasing the page's controls would leave one of them with a disposed bar.
  EXPECT_EQ(ControlOf(tree), reinterpret_cast<ControlHandle>(list->scrollBar));
  EXPECT_EQ(ObjectControlAt(&form_, 0), ControlOf(tree));
  // A second object finds the list owned by the first: it shows none.
  EXPECT_EQ(ObjectShownList(other), nullptr);
  EXPECT_EQ(ObjectShownList(popup), nullptr);

  // The controls go with the page; the list forgets its bar.
  ReleaseBandControls(&form_);
  EXPECT_EQ(ControlOf(tree), nullptr);
  // The list outlives the page's controls, so its own pointer to the bar must be cleared too and
  // not only the object's.
  EXPECT_EQ(list->scrollBar, nullptr);
}

// After a change of value the refresh makes an object's list again: the
// list shown rebuilds its rows when it asks for it, a list the variable now
// names is attached with the object's look, the bar joins the control list
// once, and a drop-down's cached list is marked for rebuilding.
TEST_F(FormLoadVariables, AChangedListObjectRebuildsOrAttachesItsBoundList) {
  StoreChoiceList(403, {"Fruit", "Nuts"});
  StoreChoiceList(404, {"Red"});
  Handle tree = Active(kActiveHierarchicalList, "vTree", Rect{10, 10, 110, 210});
  Handle popup = Active(kActiveHierarchicalPopup, "vPop", Rect{230, 10, 250, 210});
  Handle drop = Active(21, "vDrop");
  WithChoiceList(tree, 403);
  WithChoiceList(popup, 404);
  Handle first = Chain({tree, popup, drop});
  PrepareHListObject(tree);
  PrepareHListObject(popup);
  HList* list = ObjectOwnList(tree);
  ASSERT_NE(list, nullptr);
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, true);
  ASSERT_EQ(ObjectShownList(tree), list);
  ASSERT_EQ(form_.objectControlCount, 1);
  // The list shown asks for a rebuild: its rows are made again.
  const int32_t rebuilt = list->rebuildCount;
  HListMarkForRebuild(list);
  RebuildObjectList(&form_, tree);
  // The rows are made again exactly once, and the mark is cleared. If it stayed set, each later
  // refresh would repeat the work.
  EXPECT_EQ(list->rebuildCount, rebuilt + 1);
  EXPECT_EQ(list->needsRebuild, 0);
  // Moved and not asking: it takes the object's look again; its bar stays
  // in the control list once.
  ObjectHead(tree)->rect = Rect{20, 10, 120, 210};
  RebuildObjectList(&form_, tree);
  EXPECT_EQ(list->objectRect.top, 20);
  EXPECT_EQ(form_.objectControlCount, 1);
  // A list shown without a selected row is given none.
  list->currentRow = 0;
  RebuildObjectList(&form_, tree);
  EXPECT_EQ(list->currentRow, 0);
  // The variable names another list: that one is shown.
  HList* other = ObjectOwnList(popup);
  ASSERT_NE(other, nullptr);
  // The variable now names the list built for the pop-up, so the tree's bound list is no longer
  // the one it shows.
  Set("vTree", Longint(int32_t(other->token)));
  // A list that already has an owner is not attached to a second object, so the pop-up's claim is
  // taken away before the tree is refreshed.
  other->ownerObject = nullptr;
  RebuildObjectList(&form_, tree);
  EXPECT_EQ(ObjectShownList(tree), other);
  EXPECT_EQ(other->ownerObject, tree);
  EXPECT_EQ(list->ownerObject, nullptr);  // the list shown before is free again
  EXPECT_EQ(list->scrollBar, nullptr);     // its bar stays the window's
  // The old list lets go of its bar, but the control stays in the form's control list until the
  // band is released. With the new list's bar that makes two.
  EXPECT_EQ(form_.objectControlCount, 2);
  EXPECT_EQ(ControlOf(tree), reinterpret_cast<ControlHandle>(other->scrollBar));
  // A drop-down's cached list is marked, not dropped.
  HList* cached = new HList;
  HListInit(cached, 0, 255);
  // The mark is cleared by hand, so that finding it set afterwards proves that the refresh set it.
  cached->needsRebuild = 0;
  ObjectAs<VariableObject>(drop)->areaObject = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cached));
  RebuildObjectList(&form_, drop);
  EXPECT_EQ(ObjectShownList(drop), cached);
  EXPECT_EQ(cached->needsRebuild, 1);
  ReleaseBandControls(&form_);
}

TEST_F(FormLoadVariables, ADropDownListLosesItsCachedList) {
  Handle drop = Active(21, "vDrop");
  Handle first = Chain({drop});
  HList* cached = new HList;
  HListInit(cached, 0, 255);
  ObjectAs<VariableObject>(drop)->areaObject = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cached));
  SetActiveStateWord(drop, 2);
  Prepare(FirstOf(first), kWholeBandTop, kWholeBandBottom, false);
  // Preparing the band disposes the cached list, unlike the refresh, which only marks it. The test
  // therefore must not delete it itself.
  EXPECT_FALSE(HListIsLive(cached));
  EXPECT_EQ(ObjectShownList(drop), nullptr);
  // The word goes to 0 although no reset was asked for. A scrollable area, by contrast, keeps its
  // word in that case.
  EXPECT_EQ(ActiveStateWord(drop), 0);
}

TEST_F(FormLoadVariables, PreparingValuesBeforeDrawingNeedsAnOpenDatabase) {
  Handle box = Active(kActiveCheckBox, "vBox");
  Handle first = Chain({box});
  Set("vBox", Text("x"));
  const int16_t base = StructureFileRefNum;
  // With a reference number of 0 no structure file is open, and the call must answer false before
  // it touches any variable. The number is kept aside and put back for the second half.
  StructureFileRefNum = 0;
  EXPECT_FALSE(PrepareObjectValues(FirstOf(first), nullptr, nullptr));
  EXPECT_EQ(Var("vBox"), "text x");
  StructureFileRefNum = base;
  EXPECT_TRUE(PrepareObjectValues(FirstOf(first), nullptr, nullptr));
  EXPECT_EQ(Var("vBox"), "real 0.0");
}

// --- The run time's calls ------------------------------------------------------

TEST_F(FormLoadVariables, TheRunTimePreparesAtOpenAndAtEachPageAndReleasesAtClose) {
  // The page handler is a lambda without captures, so the form header it needs has to be static.
  static Handle pageTwo = nullptr;
  static Handle header = nullptr;
  FormRunHandlers run{};
  // The handler only changes the page number and the object chain. Releasing the old page's
  // controls and preparing the new page's is left to the run time, which is what this test
  // observes.
  run.goToPage = [](FormEventContext* c, int16_t page) {
    c->formWindow->currentPage = page;
    c->formWindow->objects = FormPageObjects(header, page);
  };
  InstallFormRunHandlers(&run);
  // As a dialog's form the close stores no window position in the file.
  FormShellHooks shell{};
  shell.inDialogContext = [] { return true; };
  InstallFormShellHooks(&shell);
  StoreChoiceList(404, {"One", "Two"});
  Handle box = Active(kActiveCheckBox, "vBox");
  Handle menu = Active(kActivePopupMenu, "vMenu");
  WithChoiceList(menu, 404);
  // Two lines are visible and the array has five elements, which gives the maximum of 5 - 2 = 3
  // checked below.
  Handle area = Active(kActiveScrollableArea, "vRows", Rect{10, 10, int16_t(10 + 2 * line_), 200});
  ObjectAs<VariableObject>(area)->hasScrollBar = 1;
  Handle tree = Active(kActiveHierarchicalList, "vTree", Rect{100, 10, 200, 200});
  WithChoiceList(tree, 404);
  pageTwo = Active(kActiveScrollableArea, "vMore", Rect{10, 210, 50, 400});
  ObjectAs<VariableObject>(pageTwo)->hasScrollBar = 1;
  Handle choices = Active(kActiveScrollableArea, "vChoices", Rect{300, 10, 340, 200});
  WithChoiceList(choices, 404);
  Handle drop = Active(21, "vDrop", Rect{350, 10, 370, 200});
  WithChoiceList(drop, 404);
  // The check box is on page 0 while the form opens on page 1, so its return to 0 shows that the
  // reset goes beyond the page shown.
  header = Form({{box}, {menu, area, tree, choices, drop}, {pageTwo}});
  chains_.clear();  // the close frees the form
  Set("vBox", Real(1));
  Set("vRows", TextArray({"a", "b", "c", "d", "e"}, 4));

  FormWindow* form = new FormWindow{};
  form->window = window_;
  form->formHeader = header;
  form->objects = FormPageObjects(header, 1);
  form->currentPage = 1;
  form->opened = 1;
  form->requestedSelStart = form->requestedSelEnd = -1;
  EventRecord event{};
  event.kind = kFormEventOpen;
  FormHandleEvent(form, &event);
  EXPECT_EQ(Var("vBox"), "real 0.0");
  // The menu keeps the first element that filling the list selects. The area named vChoices is
  // filled in the same way, but preparing the page with the reset then puts it back to 0.
  EXPECT_EQ(Var("vMenu"), "texts 1 [One,Two]");
  EXPECT_EQ(Var("vRows"), "texts 0 [a,b,c,d,e]");
  EXPECT_EQ(Var("vChoices"), "texts 0 [One,Two]");  // an area starts with no row selected
  EXPECT_EQ(Var("vDrop"), "texts 1 [One,Two]");
  const TaggedValue reference = VariableValue("vTree");
  HList* list = HListFromToken(uint32_t(ValueToLongint(&reference)));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ObjectShownList(tree), list);
  ASSERT_NE(ControlOf(area), nullptr);
  EXPECT_EQ(ControlOf(area)->maximum, 3);
  EXPECT_EQ(form->objectControlCount, 2);  // the area's bar and the list's

  // Page 2: the old controls go, the new page's come.
  form->requestedPageNumber = 2;
  event = EventRecord{};
  event.kind = kFormEventServeRequests;
  FormHandleEvent(form, &event);
  EXPECT_EQ(form->currentPage, 2);
  EXPECT_EQ(ControlOf(area), nullptr);
  EXPECT_NE(ControlOf(pageTwo), nullptr);
  EXPECT_EQ(form->objectControlCount, 1);

  // The close disposes the controls, the lists and the form.
  event = EventRecord{};
  event.kind = kFormEventClose;
  FormHandleEvent(form, &event);
  // The close frees the lists and the form with its objects, but not the FormWindow itself. This
  // is why its fields can still be read below and the test deletes it.
  EXPECT_FALSE(HListIsLive(list));
  EXPECT_EQ(form->objectControls, nullptr);
  delete form;
  // The handlers and hooks are installed for the whole program, so they are withdrawn before the
  // local structures they came from go out of scope.
  InstallFormRunHandlers(nullptr);
  InstallFormShellHooks(nullptr);
}

}  // namespace form_variables_tests
