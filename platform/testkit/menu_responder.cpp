/*
 * Registers itself as the layer's one responder and answers from two first-in, first-out queues.
 * Key questions and pop-ups draw on separate queues, so answers may be queued without regard to
 * how the two kinds interleave.
 */
#include "platform/testkit/menu_responder.h"

MenuResponder::MenuResponder() { SetMenuResponder(&MenuResponder::Respond, this); }

MenuResponder::~MenuResponder() { SetMenuResponder(nullptr, nullptr); }

void MenuResponder::ChoosePopUpItem(int16_t item) { popUps_.push_back({true, item}); }

void MenuResponder::AnswerPopUp(int32_t choice) { popUps_.push_back({false, choice}); }

void MenuResponder::AnswerKey(int32_t choice) { keys_.push_back(choice); }

int32_t MenuResponder::Respond(const MenuQuestion& question, void* context) {
  auto* self = static_cast<MenuResponder*>(context);
  Asked asked{question, 0, {}};
  if (question.kind == MenuQuestion::kPopUp && question.menu) {
    asked.itemCount = MenuItemCount(question.menu);
    for (int16_t i = 1; i <= asked.itemCount; ++i) asked.marks.push_back(GetMenuItemMark(question.menu, i));
  }
  // Recorded before an answer is sought, so a declined question is kept too.
  self->asked_.push_back(asked);
  if (question.kind == MenuQuestion::kKey) {
    if (self->keys_.empty()) return kMenuQuestionDeclined;
    const int32_t choice = self->keys_.front();
    self->keys_.pop_front();
    return choice;
  }
  if (self->popUps_.empty()) return kMenuQuestionDeclined;
  const Answer answer = self->popUps_.front();
  self->popUps_.pop_front();
  if (!answer.itemOfShownMenu) return answer.value;
  if (answer.value == 0 || !question.menu) return 0;
  // The choice packs the menu's id in the high word and the item in the low one: id 5, item 3
  // gives 0x00050003.
  return (int32_t(MenuRecordId(question.menu)) << 16) | (answer.value & 0xFFFF);
}
