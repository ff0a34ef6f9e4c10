// ListChoiceControl: a toolkit control holding a list of choices (each a
// 32-bit value and a 16-bit id) with one current choice, which it offers to
// other objects under the message 'crit'.
//
// HandleMessage ('crit', address of a Ptr): a new 6-byte block (AllocBlock,
// the caller frees it) holding the current choice's value (the control's
// default value when the choice's is 0) as a 32-bit value and its id as a
// 16-bit value, machine order, and true; with no current choice the Ptr is
// null and the answer false. Other messages go to CommandTarget.
#pragma once

#include <cstdint>

#include "foundation/memory/handle_array.h"
#include "toolkit/widgets/widget.h"

constexpr FourCharCode kChoiceMessage = FourCC("crit");
constexpr int32_t kChoiceBlockBytes = 6;

struct ListChoice {
  int32_t value;
  int16_t id;
};

class ListChoiceControl : public Widget {
 public:
  explicit ListChoiceControl(int32_t defaultValue);
  ~ListChoiceControl() override;

  bool HandleMessage(intptr_t message, intptr_t answer, intptr_t c, intptr_t d) override;
  // After a press the control handled, its owner's pending flag is cleared.
  bool Hit(Point where, int16_t modifiers) override;

  // Sends the object 'crit' first (its answer block is freed), then keeps it.
  virtual void SetObject(CommandTarget* object);
  // Keeps the target; with a target and a current choice, the owner's
  // handler is notified ('crit', id << 16, the value or the default).
  virtual void SetTarget(CommandTarget* target);
  // A shared slot of the control's family; answers 0.
  virtual int32_t ChoiceReserved();

  // -1 without room.
  int32_t AddChoice(int32_t value, int16_t id);
  // -1 (or any index outside the list) leaves no current choice.
  void SetCurrentChoice(int32_t index);
  int32_t CurrentChoice() const { return current_; }
  // The handler told of the current choice, and the owner's flag byte that a
  // handled press clears; both may be null.
  void SetOwnerHandler(CommandTarget* handler, uint8_t* pendingFlag);

 private:
  bool CurrentItem(ListChoice* item);

  HandleArray choices_;
  int32_t current_ = -1;
  int32_t defaultValue_;
  CommandTarget* object_ = nullptr;
  CommandTarget* target_ = nullptr;
  CommandTarget* ownerHandler_ = nullptr;
  uint8_t* ownerFlag_ = nullptr;
};
