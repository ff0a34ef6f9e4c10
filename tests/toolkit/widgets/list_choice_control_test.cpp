// The list-choice control's 'crit' exchanges with other objects.
#include "toolkit/widgets/list_choice_control.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/mem/handles.h"

namespace {

// Records the 'crit' questions and notifications it gets; answers a block.
class Listener : public CommandTarget {
 public:
  bool HandleMessage(intptr_t message, intptr_t answer, intptr_t, intptr_t) override {
    if (message != kChoiceMessage) return false;
    ++asked;
    *reinterpret_cast<Ptr*>(answer) = AllocBlock(kChoiceBlockBytes);
    return true;
  }
  bool HandleNotify(CommandTarget*, int32_t code, int32_t value, intptr_t data) override {
    notifiedCode = code;
    notifiedValue = value;
    notifiedData = data;
    return true;
  }
  int asked = 0;
  int32_t notifiedCode = 0, notifiedValue = 0;
  intptr_t notifiedData = 0;
};

struct Offered {
  bool answered;
  int32_t value;
  int16_t id;
  bool blockMade;
};

Offered Ask(ListChoiceControl* control) {
  Ptr block = reinterpret_cast<Ptr>(control);  // overwritten
  Offered o{};
  o.answered = control->HandleMessage(kChoiceMessage, reinterpret_cast<intptr_t>(&block), 0, 0);
  o.blockMade = block != nullptr;
  if (block != nullptr) {
    EXPECT_EQ(BlockByteSize(block), kChoiceBlockBytes);
    std::memcpy(&o.value, block, 4);
    std::memcpy(&o.id, block + 4, 2);
    FreeBlock(block);
  }
  return o;
}

TEST(ListChoiceControl, OffersItsCurrentChoiceWithTheDefaultForAZeroValue) {
  ListChoiceControl control(77);
  control.AddChoice(5, 301);
  control.AddChoice(0, 302);
  Offered none = Ask(&control);
  EXPECT_FALSE(none.answered);
  EXPECT_FALSE(none.blockMade);

  control.SetCurrentChoice(0);
  Offered first = Ask(&control);
  EXPECT_TRUE(first.answered);
  EXPECT_EQ(first.value, 5);
  EXPECT_EQ(first.id, 301);

  control.SetCurrentChoice(1);
  Offered second = Ask(&control);
  EXPECT_EQ(second.value, 77);
  EXPECT_EQ(second.id, 302);

  control.SetCurrentChoice(2);  // past the list: no current choice
  EXPECT_FALSE(Ask(&control).answered);
  EXPECT_FALSE(control.HandleMessage(FourCC("othr"), 0, 0, 0));
  EXPECT_EQ(control.ChoiceReserved(), 0);
}

TEST(ListChoiceControl, AskedObjectsAndTargetsHearOfTheChoice) {
  ListChoiceControl control(9);
  control.AddChoice(0, 12);
  control.SetCurrentChoice(0);
  Listener object, owner, target;
  control.SetObject(&object);
  EXPECT_EQ(object.asked, 1);  // its answer block is the control's to free

  control.SetTarget(&target);  // no owner handler yet: nobody is told
  EXPECT_EQ(owner.notifiedCode, 0);
  uint8_t pending = 1;
  control.SetOwnerHandler(&owner, &pending);
  control.SetTarget(&target);
  EXPECT_EQ(owner.notifiedCode, int32_t(kChoiceMessage));
  EXPECT_EQ(owner.notifiedValue, 12 << 16);
  EXPECT_EQ(owner.notifiedData, 9);

  // The base control handles no press, so the flag stays.
  EXPECT_FALSE(control.Hit({0, 0}, 0));
  EXPECT_EQ(pending, 1);
}

}  // namespace
