// The object-value accessor: an active object's variable read and written
// by its scope, values converted to the type the variable holds, and the
// orientation of sliders and state objects.
#include "forms/loadvars/object_value_access.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/model/form_object.h"
#include "language/values/value_ops.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"
#include "platform/mem/handles.h"
#include "tests/forms/form_test_bytes.h"
#include "tests/forms/loadvars/variable_values.h"

namespace object_value_access_tests {

// Exercises the accessor that stands between a form object and the variable it names, against the
// real process and interprocess tables. Tests keep the objects they make in one list, fill
// variables through Set, then check what the accessor reads, writes and answers. The teardown
// disposes the objects and empties both tables before it compares the live handle count with the
// one taken at set-up, so a leaked text or object fails the test too.
class ObjectValueAccess : public ::testing::Test {
 protected:
  void SetUp() override { handles_ = LiveHandleCount(); }
  void TearDown() override {
    for (Handle h : objects_) (void)DisposeObjectChain(h, false);
    ClearVariableTable(ProcessVariableTable());
    ClearVariableTable(&InterprocessVariables);
    EXPECT_EQ(LiveHandleCount(), handles_);
  }
  Handle Active(uint8_t type, const char* name, bool interprocess = false) {
    Handle h = NewVariableObject(nullptr);
    VariableObject* v = ObjectAs<VariableObject>(h);
    v->displayType = type;
    v->interprocess = interprocess ? 1 : 0;
    SetP(v->variableName, name);
    objects_.push_back(h);
    return h;
  }
  static void Set(const char* name, TaggedValue v) {
    uint8_t p[64];
    SetP(p, name);
    SetProcessVariable(p, &v);
  }
  std::vector<Handle> objects_;
  int32_t handles_ = 0;
};

TEST_F(ObjectValueAccess, WritesConvertToTheVariablesTypeOrTakeTheValueAsItIs) {
  uint8_t text[8];
  SetP(text, "abc");
  struct Case {
    const char* what;
    uint8_t heldTag;  // 5: no variable yet
    TaggedValue written;
    uint8_t tagAfter;
  };
  TaggedValue real;
  MakeRealValue(&real, 2.0);
  TaggedValue longint;
  MakeLongintValue(&longint, 9);
  Case cases[] = {
      {"longint takes a real", kTagLongint, real, kTagLongint},
      {"real takes a longint", kTagReal, longint, kTagReal},
      {"text takes a longint as it is", kTagText, longint, kTagLongint},
      {"no variable takes the value", kTagUndefined, real, kTagReal},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle object = Active(3, "vValue");
    TaggedValue held;
    MakeUndefinedValue(&held);
    // The held number is 1 while the cases write 2 and 9, so a write that did nothing would show
    // in the value read back.
    if (c.heldTag == kTagLongint) MakeLongintValue(&held, 1);
    if (c.heldTag == kTagReal) MakeRealValue(&held, 1);
    if (c.heldTag == kTagText) SetValueText(&held, text);
    if (c.heldTag != kTagUndefined) Set("vValue", held);
    ObjectValueAccessor accessor(object, nullptr);
    // The number is taken before the write, because a write can leave the given value undefined,
    // as the field object test below shows.
    const double number = ValueAsNumber(&c.written);
    accessor.WriteObjectValue(&c.written);
    TaggedValue now;
    EXPECT_TRUE(accessor.ReadObjectValue(&now));
    EXPECT_EQ(now.tag, c.tagAfter);
    EXPECT_EQ(ValueAsNumber(&now), number);
    // The cases share one variable name, and the last one needs it to be absent.
    ClearVariableTable(ProcessVariableTable());
  }
}

TEST_F(ObjectValueAccess, TheScopeFollowsTheInterprocessFlagAndOtherObjectsHaveNoValue) {
  Handle shared = Active(2, "vShared", true);
  ObjectValueAccessor(shared, nullptr).WriteObjectLongint(44);
  EXPECT_EQ(VariableValue("vShared", true).tag, kTagLongint);
  EXPECT_EQ(VariableValue("vShared", false).tag, kTagUndefined);

  Handle field = NewFieldObject(nullptr);
  objects_.push_back(field);
  ObjectValueAccessor accessor(field, nullptr);
  TaggedValue v;
  EXPECT_FALSE(accessor.ReadObjectValue(&v));
  // A failed read still sets the value to undefined, so the tag can be looked at even then.
  EXPECT_EQ(v.tag, kTagUndefined);
  uint8_t text[8];
  SetP(text, "gone");
  TaggedValue given;
  MakeUndefinedValue(&given);
  SetValueText(&given, text);
  accessor.WriteObjectValue(&given);  // released, nothing assigned
  EXPECT_EQ(given.tag, kTagUndefined);
}

TEST_F(ObjectValueAccess, SlidersAndStateObjectsHaveAnOrientation) {
  // Rect runs top, left, bottom, right: {0, 0, 100, 20} is 100 high and 20 wide, hence tall. The
  // 30 by 30 square answers 0, so height must exceed width. Type 29 has an orientation with action
  // 0, while type 2 has one with action 16 and none with 0.
  struct Case {
    uint8_t type;
    uint8_t action;
    Rect rect;
    bool has;
    uint8_t tall;
  } cases[] = {
      {29, 0, {0, 0, 100, 20}, true, 1},  {29, 0, {0, 0, 20, 100}, true, 0}, {2, 16, {0, 0, 50, 10}, true, 1},
      {28, 16, {0, 0, 10, 50}, true, 0},  {2, 0, {0, 0, 50, 10}, false, 0},  {3, 16, {0, 0, 50, 10}, false, 0},
      {18, 16, {0, 0, 30, 30}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.action));
    Handle object = Active(c.type, "vSlider");
    ObjectAs<VariableObject>(object)->action = c.action;
    ObjectHead(object)->rect = c.rect;
    // 9 is neither answer, so the cases without an orientation also prove that 0 is written.
    uint8_t tall = 9;
    EXPECT_EQ(ObjectValueAccessor(object, nullptr).ObjectOrientation(&tall), c.has);
    EXPECT_EQ(tall, c.tall);
  }
  EXPECT_FALSE(ObjectHasOrientation(nullptr, nullptr));
}

}  // namespace object_value_access_tests
