/*
 * Checks two things: what a number stored into a tagged value does to the type already there, and
 * which events plug-in areas receive, in what order and with what data. The area tests run against
 * hooks that log into the shared vector sent and answer the context event from contextAnswer.
 * SetUp resets both, because the hooks are lambdas without captures and can reach only such
 * variables. The three areas are linked as A, B and C, so an entry like "B 16 value 7" names the
 * receiver, the event and the value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/forms/form_internals.h"
#include "framework/core/host/entry_param_block.h"
#include "language/values/value_ops.h"
#include "platform/mem/handles.h"
#include "tests/forms/form_test_bytes.h"

namespace {

TEST(FormNumbers, AWrittenNumberKeepsTheVariablesType) {
  struct Case {
    const char* what;
    uint8_t tag;
    int32_t number;
    uint8_t tagAfter;
    double read;  // an eight-byte number: its upper half
  };
  const Case cases[] = {
      {"longint", kTagLongint, -7, kTagLongint, -7},
      {"eight-byte number in its upper half", kTagEightByte, 5, kTagEightByte, 5},
      {"negative eight-byte number", kTagEightByte, -5, kTagEightByte, -5},
      {"integer becomes a real", kTagInteger, 70000, kTagReal, 70000},
      {"real", kTagReal, 12, kTagReal, 12},
      {"boolean becomes a real", kTagBoolean, 3, kTagReal, 3},
      {"text released, becomes a real", kTagText, 4, kTagReal, 4},
      {"undefined becomes a real", kTagUndefined, 9, kTagReal, 9},
  };
  // Counted before any value is made, so a text handle that survived the store would show up as a
  // difference after the loop.
  const int32_t handles = LiveHandleCount();
  for (const Case& c : cases) {
    TaggedValue v;
    MakeUndefinedValue(&v);
    switch (c.tag) {
      case kTagLongint: MakeLongintValue(&v, 1); break;
      case kTagInteger: MakeIntegerValue(&v, 1); break;
      case kTagReal: MakeRealValue(&v, 1); break;
      case kTagBoolean: MakeBooleanValue(&v, false); break;
      // The text starts with its length byte. The literal is split because a, b and c are hex
      // digits, and "\x03abc" would be read as one long escape.
      case kTagText: SetValueText(&v, reinterpret_cast<ConstStringPtr>("\x03" "abc")); break;
      case kTagEightByte:
        v.tag = kTagEightByte;
        // Both halves get a known content first. After storing 5 the upper half must read 5 and
        // the lower half 0, so the 77 has to be overwritten and not merely ignored.
        SetValueEightByteHigh(&v, 0);
        SetValueEightByteLow(&v, 77);  // what was there goes
        break;
      default: break;
    }
    // Set to a nonzero value so that the check below shows the store leaves it alone, even where
    // the tag changes.
    v.flag = 1;
    StoreFormNumber(&v, c.number);
    EXPECT_EQ(v.tag, c.tagAfter) << c.what;
    EXPECT_EQ(v.flag, 1) << c.what;
    if (v.tag == kTagEightByte) {
      EXPECT_EQ(ValueEightByteHigh(&v), c.read) << c.what;
      EXPECT_EQ(ValueEightByteLow(&v), 0) << c.what;
    } else {
      EXPECT_EQ(ValueAsNumber(&v), c.read) << c.what;
    }
  }
  EXPECT_EQ(LiveHandleCount(), handles);
}

std::vector<std::string> sent;
intptr_t contextAnswer = 0;

class PluginAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    contextAnswer = 0;
    FormShellHooks shell{};
    // A font size of 99 is the test's own mark for an area that takes no events. SetUp gives 12,
    // so every area takes them until a test changes one.
    shell.areaWantsEvents = [](Handle area) { return ObjectAs<VariableObject>(area)->fontSize != 99; };
    shell.sendAreaEvent = [](Handle area, int16_t event, const void* data) -> intptr_t {
      // The name is a length byte followed by the characters, hence the start at +1 and the count
      // from element 0.
      std::string name(reinterpret_cast<const char*>(ObjectHead(area)->name + 1), ObjectHead(area)->name[0]);
      std::string what = name + " " + std::to_string(event);
      // The event number decides what data points to. Events other than 16 and 602 are logged by
      // number alone, and their data is not touched.
      if (event == 16) what += " value " + std::to_string(static_cast<const AreaValueEvent*>(data)->value);
      if (event == 602) what += " code " + std::to_string(static_cast<const AreaContext*>(data)->code);
      sent.push_back(what);
      // Only the context event gets the answer chosen by the test, so a value such as 1536 can't
      // also come back as the reply to event 16.
      if (event == 602) return contextAnswer;
      return 0;
    };
    shell.areaQueryFlag = [](Handle) { return uint8_t(1); };
    InstallFormShellHooks(&shell);
    for (const char* name : {"A", "B", "C"}) {
      Handle h = NewVariableObject(nullptr);
      SetP(ObjectHead(h)->name, name);
      VariableObject* v = ObjectAs<VariableObject>(h);
      // The font, size, justification and colour values all differ, so a context record with two
      // of them swapped fails its test.
      v->displayType = 10;
      v->fontNumber = 3;
      v->fontSize = 12;
      v->justification = 2;
      v->foreColor = 0x112233;
      v->backColor = 0x445566;
      // Linking comes before push_back, while areas_.back() is still the previous area. The list
      // runs A, B, C, which the case with scope -1 depends on.
      if (!areas_.empty()) ObjectHead(areas_.back())->next = BitsFromHandle(h);
      areas_.push_back(h);
    }
  }
  void TearDown() override {
    (void)DisposeObjectList(areas_.front());  // tear-down, after the checks
    InstallFormShellHooks(nullptr);
  }
  std::vector<Handle> areas_;
};

TEST_F(PluginAreas, TheContextRecordDescribesTheArea) {
  AreaContext record;
  // The expected values have three sources: the settings made in SetUp, the areaQueryFlag hook for
  // queryFlag, and the function itself for code, data and dataSize. The background colour has to
  // appear in both of its places.
  FillAreaContext(areas_[0], &record);
  EXPECT_EQ(record.code, 1542);
  EXPECT_EQ(record.fontNumber, 3);
  EXPECT_EQ(record.fontSize, 12);
  EXPECT_EQ(record.justification, 2);
  EXPECT_EQ(record.foreColor, 0x112233);
  EXPECT_EQ(record.backColor, 0x445566);
  EXPECT_EQ(record.backColorAgain, 0x445566);
  EXPECT_EQ(record.data, nullptr);
  EXPECT_EQ(record.dataSize, 0);
  EXPECT_EQ(record.queryFlag, 1);
}

TEST_F(PluginAreas, AValueReachesTheAreaAfterItsContext) {
  struct Case {
    const char* what;
    intptr_t answer;
    int16_t scope;
    std::vector<std::string> sent;
  };
  // The reply to 602 steers what follows: 0 leads straight to the value, 2304 puts event 607 in
  // between, and 1536 ends the exchange without a value. Scope 0 stays with the given area, while
  // -1 goes on along the list.
  const Case cases[] = {
      {"plain", 0, 0, {"A 602 code 1542", "A 16 value 7"}},
      {"asked again", 2304, 0, {"A 602 code 1542", "A 607", "A 16 value 7"}},
      {"no value wanted", 1536, 0, {"A 602 code 1542"}},
      {"the areas after it too", 0, -1,
       {"A 602 code 1542", "A 16 value 7", "B 602 code 1542", "B 16 value 7", "C 602 code 1542", "C 16 value 7"}},
  };
  for (const Case& c : cases) {
    sent.clear();
    contextAnswer = c.answer;
    SendAreaValueEvent(areas_[0], 7, 0, 0, c.scope);
    EXPECT_EQ(sent, c.sent) << c.what;
  }
  // An area whose plug-in takes no events is passed by.
  sent.clear();
  ObjectAs<VariableObject>(areas_[1])->fontSize = 99;
  SendAreaValueEvent(areas_[1], 7, 0, 0, 0);
  EXPECT_TRUE(sent.empty());
}

// A package without the area messages gets no context but still its value
// (the set-up of an area goes this way); with no test of the events wanted
// every area is told.
TEST_F(PluginAreas, AnAreaWithoutTheContextStillTakesItsValue) {
  // Starts from the hooks already installed and changes two of them, so the logging sendAreaEvent
  // stays in place.
  FormShellHooks shell = FormShell();
  shell.areaTakesContext = [](Handle area) { return ObjectAs<VariableObject>(area)->fontSize != 98; };
  shell.areaWantsEvents = nullptr;
  InstallFormShellHooks(&shell);
  // Only A is marked, so A gets event 16 alone while B and C get 602 first. contextAnswer is still
  // 0, so no value is held back.
  ObjectAs<VariableObject>(areas_[0])->fontSize = 98;
  SendAreaValueEvent(areas_[0], 7, 0, 0, -1);
  const std::vector<std::string> expected = {"A 16 value 7", "B 602 code 1542", "B 16 value 7", "C 602 code 1542",
                                             "C 16 value 7"};
  EXPECT_EQ(sent, expected);
}

}  // namespace
