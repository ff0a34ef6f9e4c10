/*
 * Checks the helpers that read and convert form values: a variable object's value with its state
 * and change mark, tagged values as longs, array and menu texts, digits in texts, handle trailers
 * and the custom settings resource. Shell and host services are replaced by lambdas working on the
 * globals below, which hold the running process's number, the text a dialog answers and the last
 * list shown. FormValues compares the live handle count before and after each test, so a test must
 * dispose of the objects and values it makes. CustomSettingsTest uses a resource file in a sandbox
 * instead.
 */
#include "forms/runtime/form_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/resources/res_files.h"
#include "forms/model/form_object.h"
#include "forms/refresh/event_levels.h"
#include "framework/root/vmem_pool.h"
#include "language/values/array_value.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/testkit/sandbox.h"
#include "tests/forms/form_test_bytes.h"

namespace {

int16_t gValuesProcess = 3;
std::string gDialogText;
std::vector<std::string> gShownSizes;

TaggedValue Longint(int32_t n) {
  TaggedValue v{};
  v.tag = kTagLongint;
  SetValueLongint(&v, n);
  return v;
}

class FormValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ShellDialogServices shell{};
    shell.GetProcessFields = [](ProcessFields* f) { f->number = gValuesProcess; };
    // Answers in Pascal form, a length byte and then the characters, so gDialogText may hold 255
    // at most.
    shell.DlgGetText = [](FormDialog, const char*, StringPtr text) {
      text[0] = uint8_t(gDialogText.size());
      std::memcpy(text + 1, gDialogText.data(), gDialogText.size());
    };
    InstallShellDialogServices(&shell);
    FormProcessHost host{};
    host.dlgSetValue = [](FormDialog, const char* object, const TaggedValue* value) {
      ASSERT_STREQ(object, "size");
      gShownSizes.clear();
      // Runs up to and including the size because element 0 lies outside the count: an array of 12
      // elements gives 13 texts.
      for (int32_t i = 0; i <= ValueArraySize(value); ++i) {
        Str255 s = {0};
        ValueArrayGetText(value, i, 255, s);
        gShownSizes.emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
      }
    };
    InstallFormProcessHost(&host);
    handlesBefore_ = LiveHandleCount();
  }
  void TearDown() override {
    // Variables own handles, so both tables are emptied before the count is compared. This also
    // keeps one test's variables from the next.
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    EXPECT_EQ(LiveHandleCount(), handlesBefore_);
    InstallShellDialogServices(nullptr);
    InstallFormProcessHost(nullptr);
  }
  static Handle VariableObjectNamed(const char* name, bool interprocess) {
    Handle object = NewVariableObject(nullptr);
    auto* record = reinterpret_cast<VariableObject*>(*object);
    SetP(record->variableName, name);
    record->interprocess = interprocess ? 1 : 0;
    return object;
  }
  int32_t handlesBefore_ = 0;
};

TEST_F(FormValues, ObjectValueStateAndChangeMarksPerProcess) {
  const TaggedValue five = Longint(5);
  SetProcessVariable(reinterpret_cast<ConstStringPtr>("\x02vN"), &five);
  const TaggedValue six = Longint(6);
  SetInterprocessVariable(reinterpret_cast<ConstStringPtr>("\x02gN"), &six);
  Handle local = VariableObjectNamed("vN", false);
  Handle shared = VariableObjectNamed("gN", true);

  TaggedValue value;
  // Each flag starts as the opposite of what the first read should give, so a call that failed to
  // write one would be noticed.
  bool state = true, interprocess = true, changed = false;
  ASSERT_TRUE(GetObjectValue(local, &value, &state, &interprocess, &changed, true));
  EXPECT_EQ(ValueAsLong(&value), 5);
  EXPECT_FALSE(state);
  EXPECT_FALSE(interprocess);
  EXPECT_TRUE(changed);
  // A process variable's change belongs to the event level: reading keeps
  // it, the level's own marks clearing ends it.
  ASSERT_TRUE(GetObjectValue(local, &value, &state, &interprocess, &changed, true));
  EXPECT_TRUE(changed);
  // Only this ends the change seen for vN; the two reads before it both reported it, although they
  // passed true as the last argument.
  ClearLevelMarks(reinterpret_cast<ConstStringPtr>("\x02vN"));
  ASSERT_TRUE(GetObjectValue(local, &value, nullptr, nullptr, &changed, false));
  EXPECT_FALSE(changed);

  // Interprocess: the running process's bit; a process above 31 always sees a change.
  ASSERT_TRUE(GetObjectValue(shared, &value, &state, &interprocess, &changed, true));
  EXPECT_EQ(ValueAsLong(&value), 6);
  EXPECT_TRUE(interprocess);
  EXPECT_TRUE(changed);
  // Unlike vN's mark, the one on gN was used up by the read above, so process 3 sees the change
  // once.
  ASSERT_TRUE(GetObjectValue(shared, &value, &state, &interprocess, &changed, true));
  EXPECT_FALSE(changed);
  gValuesProcess = 40;
  ASSERT_TRUE(GetObjectValue(shared, &value, &state, &interprocess, &changed, true));
  EXPECT_TRUE(changed);
  ASSERT_TRUE(GetObjectValue(shared, &value, &state, &interprocess, &changed, true));
  EXPECT_TRUE(changed);
  // SetUp does not reset the number, so it is put back here for the tests that follow.
  gValuesProcess = 3;

  // The state flag is the sign bit of the variable's attribute word.
  const int32_t at = FindInVariableTable(ProcessVariableTable(), reinterpret_cast<ConstStringPtr>("\x02vN"));
  ASSERT_GT(at, 0);
  Handle variable = VariableEntry(ProcessVariableTable(), at);
  // The flag is or-ed into the word, which leaves the variable's other attributes alone.
  SetVariableAttributes(variable, uint16_t(VariableAttributes(variable) | kVariableDisabled));
  ASSERT_TRUE(GetObjectValue(local, &value, &state, nullptr, nullptr, false));
  EXPECT_TRUE(state);

  // A lock held by the caller is kept.
  LockHandle(local);
  ASSERT_TRUE(GetObjectValue(local, &value, nullptr, nullptr, nullptr, false));
  EXPECT_TRUE(GetHandleFlags(local) & kHandleLocked);
  UnlockHandle(local);
  // The other direction: an object that came in unlocked must not be left locked by the read.
  GetObjectValue(local, &value, nullptr, nullptr, nullptr, false);
  EXPECT_FALSE(GetHandleFlags(local) & kHandleLocked);

  ASSERT_EQ(0, DisposeObjectChain(local, false));
  ASSERT_EQ(0, DisposeObjectChain(shared, false));
}

TEST_F(FormValues, MissingVariableAndOtherKindsAreUndefined) {
  Handle missing = VariableObjectNamed("vNone", false);
  // Starts as a longint, so the undefined tag checked below must have been written by the call.
  TaggedValue value = Longint(1);
  bool changed = false, state = true;
  EXPECT_FALSE(GetObjectValue(missing, &value, &state, nullptr, &changed, true));
  EXPECT_EQ(value.tag, kTagUndefined);
  EXPECT_TRUE(changed);  // no change mark to go by
  EXPECT_FALSE(state);
  // An object that is no variable has no value to read; neither has a null handle, and both answer
  // false.
  Handle box = NewShapeObject(2);
  value = Longint(1);
  EXPECT_FALSE(GetObjectValue(box, &value, nullptr, nullptr, nullptr, false));
  EXPECT_EQ(value.tag, kTagUndefined);
  EXPECT_FALSE(GetObjectValue(nullptr, &value, nullptr, nullptr, nullptr, false));
  ASSERT_EQ(0, DisposeObjectChain(missing, false));
  ASSERT_EQ(0, DisposeObjectChain(box, false));
}

TEST_F(FormValues, ValueAsLongByTag) {
  struct Case {
    uint8_t tag;
    double number;
    int32_t expected;
  };
  // Reals are cut towards zero (-2.7 gives -2), held at the int32 limits (1e12 gives INT32_MAX)
  // and give 0 for NaN. A boolean counts as 0 even when it is true, as the loop sets it to 1.
  const Case cases[] = {
      {kTagReal, -2.7, -2},        {kTagReal, 2.7, 2},          {kTagReal, 1e12, INT32_MAX},
      {kTagReal, -1e12, INT32_MIN}, {kTagReal, NAN, 0},          {kTagLongint, -70000, -70000},
      {kTagInteger, -300, -300},   {kTagBoolean, 1, 0},         {kTagUndefined, 0, 0},
  };
  for (const Case& c : cases) {
    TaggedValue v{};
    v.tag = c.tag;
    if (c.tag == kTagReal) SetValueReal(&v, c.number);
    if (c.tag == kTagLongint) SetValueLongint(&v, int32_t(c.number));
    if (c.tag == kTagInteger) SetValueInteger(&v, int16_t(c.number));
    if (c.tag == kTagBoolean) SetValueBoolean(&v, 1);
    EXPECT_EQ(ValueAsLong(&v), c.expected) << int(c.tag) << " " << c.number;
  }
  TaggedValue array{};
  ASSERT_TRUE(NewArrayValue(&array, kTagLongintArray, 0));
  for (int i = 0; i < 3; ++i) ValueArrayAppendNumber(&array, 10 + i);
  SetValueArrayCurrent(&array, 2);
  // An array gives the index of its current element, not that element's number: the second one
  // appended is 11, but the answer is 2.
  EXPECT_EQ(ValueAsLong(&array), 2);
  ClearValue(&array);
}

TEST_F(FormValues, FirstTextOfArraysAndTheFontSizeMenu) {
  for (uint8_t tag : {kTagTextArray, kTagFixedStringArray}) {
    TaggedValue array{};
    ASSERT_TRUE(NewArrayValue(&array, tag, 20));
    ValueArrayAppendText(&array, reinterpret_cast<ConstStringPtr>("\x03one"));
    SetValueArrayCurrent(&array, 1);
    // Fills element 0 and also moves the current element from 1 back to 0, so the new text becomes
    // the selected one.
    ASSERT_EQ(SetArrayFirstText(reinterpret_cast<ConstStringPtr>("\x04zero"), &array), 0);
    Str255 s = {0};
    ValueArrayGetText(&array, 0, 255, s);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s + 1), s[0]), "zero");
    EXPECT_EQ(ValueArrayCurrent(&array), 0);
    ClearValue(&array);
  }
  TaggedValue number = Longint(1);
  // A value that is not an array is refused with error 52.
  EXPECT_EQ(SetArrayFirstText(reinterpret_cast<ConstStringPtr>("\x01x"), &number), 52);

  // The size passed in comes first, as element 0, and the fixed choices follow from element 1. 11
  // is not among them, so it shows up once.
  ASSERT_EQ(FillFontSizeMenu(nullptr, "size", 11), 0);
  EXPECT_EQ(gShownSizes, (std::vector<std::string>{"11", "6", "8", "9", "10", "12", "14", "16", "18",
                                                   "20", "22", "24", "36"}));
}

TEST_F(FormValues, DigitsAndTrailingNumbers) {
  // Characters other than digits are skipped and do not end the number, so 1, 2 and 3 join to 123.
  gDialogText = "1a2b3";
  EXPECT_EQ(DialogTextDigits(nullptr, "n"), 123);
  gDialogText = "";
  EXPECT_EQ(DialogTextDigits(nullptr, "n"), 0);
  // 65537 is 65536 + 1, and the low 16 bits leave 1.
  gDialogText = "x65537";
  EXPECT_EQ(DialogTextDigits(nullptr, "n"), 1);  // 16 bits

  struct Case {
    const char* text;
    int32_t value, power;
  };
  // Digits are taken from the end of the text, and the power is ten to the number taken: "a01"
  // gives 1 and 100, while "12a" ends in a letter and gives 0 and 1. Of ten digits only the last
  // nine count, so "x1234567890" loses its leading 1 and the power stays within an int32.
  const Case cases[] = {{"Field12", 12, 100}, {"Field", 0, 1}, {"", 0, 1},
                        {"12a", 0, 1},        {"7", 7, 10},   {"a01", 1, 100},
                        {"x1234567890", 234567890, 1000000000}};
  for (const Case& c : cases) {
    Str255 text;
    SetP(text, c.text);
    int32_t value = -1, power = -1;
    TrailingNumber(text, &value, &power);
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(power, c.power) << c.text;
  }
}

TEST_F(FormValues, HandleTrailerAndSmallConstants) {
  Handle h = AllocZeroedHandle(10);
  // The trailer is the last six bytes: the 32-bit number and then the 16-bit one, each low byte
  // first. The four bytes before it keep their zeros.
  ASSERT_TRUE(SetHandleTrailer(h, 0x0102, 0x0A0B0C0D));
  const std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + 10);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0x02, 0x01}));
  // Five bytes cannot hold the six of a trailer, so the call has to refuse.
  ResizeHandle(h, 5);
  EXPECT_FALSE(SetHandleTrailer(h, 1, 1));
  FreeHandle(h);
  // The two masks differ only in bits 1 and 3, which the second has and the first lacks.
  EXPECT_EQ(DefaultEventMask(0, true), 0x009801F0u);
  EXPECT_EQ(DefaultEventMask(3, false), 0x009801FAu);
  EXPECT_EQ(AlwaysMinusOne(), -1);
}

// The program's own resources: a resource file of the sandbox, current.
class CustomSettingsTest : public SandboxTest {
 protected:
  void SetUp() override {
    // The literal is split after the length byte because C is a hex digit and would otherwise be
    // read as part of the escape. 0x0f is the 15 characters of the path.
    const ConstStringPtr name = reinterpret_cast<ConstStringPtr>("\x0f" "C:\\Program.rsrc");
    CreateResourceFile(name);
    file_ = OpenResourceFile(name);
    ASSERT_GT(file_, 0);
    // AddResourceEntry in the test names no file, so the new one has to be the current file.
    SelectResourceFile(file_);
  }
  void TearDown() override {
    // The settings are let go while their resource file is still open.
    ReleaseCustomSettings();
    CloseResourceFile(file_);
  }
  int16_t file_ = -1;
};

TEST_F(CustomSettingsTest, PaddedToNinetyTwoBytesAndDroppedWhenMissing) {
  // A missing resource is not an error: the result is 0 and CustomSettings stays null, so callers
  // have to test the handle.
  EXPECT_EQ(LoadCustomSettings(), 0);
  EXPECT_EQ(CustomSettings, nullptr);
  Handle data = AllocHandle(40);
  std::memset(*data, 0xAB, 40);
  // The resource map now refers to this handle, so resizing and refilling it later changes what
  // the next load finds.
  AddResourceEntry(data, FourCC("CUST"), 0, nullptr);
  ASSERT_EQ(LoadCustomSettings(), 0);
  ASSERT_NE(CustomSettings, nullptr);
  ASSERT_EQ(HandleByteSize(CustomSettings), 92);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*CustomSettings);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 40), std::vector<uint8_t>(40, 0xAB));
  // The 40 stored bytes are followed by 52 zeros to reach 92, so a short resource leaves no stray
  // bytes in the rest.
  EXPECT_EQ(std::vector<uint8_t>(bytes + 40, bytes + 92), std::vector<uint8_t>(52, 0));
  // A larger resource keeps all its bytes.
  ResizeHandle(data, 120);
  std::memset(*data, 0x11, 120);
  ASSERT_EQ(LoadCustomSettings(), 0);
  ASSERT_EQ(HandleByteSize(CustomSettings), 120);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(*CustomSettings)[119], 0x11);
  // Taken out of the map first, which makes the handle the test's own again to free.
  RemoveResourceEntry(data);
  FreeHandle(data);
  // Loading without the resource also drops the settings of the earlier load instead of keeping
  // them.
  ASSERT_EQ(LoadCustomSettings(), 0);
  EXPECT_EQ(CustomSettings, nullptr);
}

}  // namespace
