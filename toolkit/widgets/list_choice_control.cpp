/*
 * Keeps a list of value and id pairs with one current index, and offers the current pair in two
 * ways: as an allocated block when asked by message, and as a notification to the owner's handler
 * when a target is set. Both go through CurrentItem, so the default value is substituted in the
 * same way for each.
 */
#include "toolkit/widgets/list_choice_control.h"

#include <cstring>

#include "platform/mem/handles.h"

ListChoiceControl::ListChoiceControl(int32_t defaultValue)
    : choices_(int16_t(sizeof(ListChoice)), 4, 0), defaultValue_(defaultValue) {}

ListChoiceControl::~ListChoiceControl() = default;

bool ListChoiceControl::CurrentItem(ListChoice* item) {
  if (current_ < 0 || current_ >= choices_.GetCount()) return false;
  choices_.GetAt(current_, item);
  // Only the caller's copy is changed; the stored choice keeps its 0.
  if (item->value == 0) item->value = defaultValue_;
  return true;
}

bool ListChoiceControl::HandleMessage(intptr_t message, intptr_t answer, intptr_t c, intptr_t d) {
  if (message != kChoiceMessage) return CommandTarget::HandleMessage(message, answer, c, d);
  Ptr* block = reinterpret_cast<Ptr*>(answer);
  // Cleared before anything can fail, so a caller that tests the Ptr never sees a stale value.
  if (block != nullptr) *block = nullptr;
  ListChoice item{};
  if (!CurrentItem(&item) || block == nullptr) return false;
  Ptr made = AllocBlock(kChoiceBlockBytes);
  if (made == nullptr) return false;
  // The fields are copied one by one to offsets 0 and 4, because the struct may carry padding that
  // the 6-byte block has no room for.
  std::memcpy(made, &item.value, 4);
  std::memcpy(made + 4, &item.id, 2);
  *block = made;
  return true;
}

bool ListChoiceControl::Hit(Point where, int16_t modifiers) {
  if (!Widget::Hit(where, modifiers)) return false;
  if (ownerFlag_ != nullptr) *ownerFlag_ = 0;
  return true;
}

void ListChoiceControl::SetObject(CommandTarget* object) {
  if (object != nullptr) {
    // Starts null, so an object that does not answer the message leaves nothing to free.
    Ptr answer = nullptr;
    object->HandleMessage(kChoiceMessage, reinterpret_cast<intptr_t>(&answer), 0, 0);
    if (answer != nullptr) FreeBlock(answer);
  }
  object_ = object;
}

void ListChoiceControl::SetTarget(CommandTarget* target) {
  target_ = target;
  ListChoice item{};
  if (target_ == nullptr || ownerHandler_ == nullptr || !CurrentItem(&item)) return;
  // Going through uint16_t stops a negative id from spreading its sign: id 5 gives 0x00050000 and
  // id -1 gives 0xFFFF0000.
  ownerHandler_->Notify(this, kChoiceMessage, int32_t(uint32_t(uint16_t(item.id)) << 16), item.value);
}

int32_t ListChoiceControl::ChoiceReserved() { return 0; }

int32_t ListChoiceControl::AddChoice(int32_t value, int16_t id) {
  const ListChoice item{value, id};
  return choices_.Add(&item);
}

void ListChoiceControl::SetCurrentChoice(int32_t index) {
  // The index is checked against the present list, so choices must be added before one is made
  // current.
  current_ = index >= 0 && index < choices_.GetCount() ? index : -1;
}

void ListChoiceControl::SetOwnerHandler(CommandTarget* handler, uint8_t* pendingFlag) {
  ownerHandler_ = handler;
  ownerFlag_ = pendingFlag;
}
